// What every export shares: failures leave as their codes and nothing else
// escapes to the caller; the caller's arguments are checked, and output
// handed out through the context that keeps it.
#pragma once

#include <openssl/err.h>

#include <new>
#include <vector>

#include "platform/pki/openssl/pki_error.h"
#include "platform/pki/openssl/provider_context.h"

// Guarded runs `body`, which answers a result code, and answers its code
// or the code of what it threw. OpenSSL's error queue is left empty, as
// the next caller of OpenSSL in this thread expects.
template <class Body>
vcert_result Guarded(Body&& body) noexcept {
  vcert_result code = kPkiInternalError;
  try {
    code = body();
  } catch (const PkiError& error) {
    code = error.code();
  } catch (const std::bad_alloc&) {
    code = kPkiOutOfMemory;
  } catch (const std::exception&) {
    code = kPkiInternalError;
  }
  ERR_clear_error();
  return code;
}

// GuardedRelease runs `body` for an export that answers nothing: a failure
// to release leaves the object with its context, which frees it on closing.
template <class Body>
void GuardedRelease(Body&& body) noexcept {
  try {
    body();
  } catch (const std::exception&) {
  }
  ERR_clear_error();
}

// Required answers `*pointer`; null throws PkiError(kPkiInvalidArgument).
template <class T>
T& Required(T* pointer) {
  if (pointer == nullptr) throw PkiError(kPkiInvalidArgument);
  return *pointer;
}

// HandOut gives `bytes` to the caller as `out`, kept by `context` until
// VCERT_FreeMem; nothing is handed out as a null address of length 0.
void HandOut(ProviderContext& context, std::vector<uint8_t> bytes, mem_blk* out);
