// The sizes a message may have, and what the host answers in place of one
// that is larger: it never cuts a message, it refuses it with an error reply.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace native_host {

// Browsers take at most 1 MiB in one message from a native-messaging host.
inline constexpr std::size_t kMaxMessageToPage = 1024 * 1024;
// More than the page has reason to send at once.
inline constexpr std::size_t kMaxMessageFromPage = 64 * 1024 * 1024;

struct Refusal {
  std::optional<std::string> toPage;    // the error reply to the page's request
  std::optional<std::string> toPlugin;  // the error reply to the plug-in's call
};

// For a message of the plug-in's over kMaxMessageToPage: a reply of the
// plug-in's fails the page's request, a call of the plug-in's fails there.
Refusal RefuseMessageToPage(std::string_view message);

// The error reply to a message of the page's over kMaxMessageFromPage.
std::string RefuseMessageFromPage(std::size_t size);

}  // namespace native_host
