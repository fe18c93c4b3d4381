/* FireWyrm: the plug-in library's JSON message binding. A host (such as a
 * native-messaging host) carries single-line UTF-8 JSON messages between the
 * page and the library; PROTOCOL.md beside this folder describes them. */
#ifndef FIREWYRM_H
#define FIREWYRM_H

#include <stddef.h>
#include <stdint.h>

/* The plug-in library exports these two, hidden visibility elsewhere. On
 * Windows its .def file names the exports. */
#if defined(_WIN32)
#define FIREWYRM_API
#else
#define FIREWYRM_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results of the exports and of delivery. */
#define FIREWYRM_OK 0
#define FIREWYRM_INVALID_ARGUMENT 1
#define FIREWYRM_ALREADY_INITIALIZED 2
#define FIREWYRM_NOT_INITIALIZED 3
/* The library failed: its factory could not be had, or it ran out of memory. */
#define FIREWYRM_FAILED 4

/* The host's: takes one message for the page. `message` holds `length` bytes
 * of UTF-8 (no terminating NUL) and is valid only during the call. Called on
 * the delivering thread, or on the thread where the plug-in settles an answer
 * later; never two at a time, never after FireWyrm_Finit returns. It must not
 * deliver from inside the call. */
typedef void (*FireWyrmSendFunction)(void* context, const char* message, size_t length);

/* The host's, optional: told, at most once during delivery and before the
 * plug-in acts on the message, that the library reads the message's bytes
 * no more, so that the host can free them then rather than after the call. */
typedef void (*FireWyrmMessageReadFunction)(void* token);

/* The library's: takes one message from the page. One at a time, never from
 * inside the send function. `read` (may be null) is called with `token` as
 * said above. Answers FIREWYRM_OK (a malformed message is answered by an
 * error message, not by the result), FIREWYRM_NOT_INITIALIZED or
 * FIREWYRM_FAILED. */
typedef int32_t (*FireWyrmDeliverFunction)(const char* message, size_t length, FireWyrmMessageReadFunction read,
                                           void* token);

/* Starts the binding: `send` and `context` carry its messages to the page,
 * and `*deliver` receives the function that carries the page's to it. One
 * binding at a time per process; FireWyrm_Finit ends it. */
FIREWYRM_API int32_t FireWyrm_Init(FireWyrmSendFunction send, void* context, FireWyrmDeliverFunction* deliver);
typedef int32_t (*FireWyrmInitFunction)(FireWyrmSendFunction, void*, FireWyrmDeliverFunction*);

/* Ends the binding: destroys every instance left, fails the plug-in's calls
 * that the page has not answered, and sends nothing more. */
FIREWYRM_API int32_t FireWyrm_Finit(void);
typedef int32_t (*FireWyrmFinitFunction)(void);

#ifdef __cplusplus
}
#endif

#endif
