// The one exception of this library: a result code on its way to the caller.
#pragma once

#include <exception>

#include "platform/pki/openssl/error_codes.h"

class PkiError : public std::exception {
 public:
  explicit PkiError(vcert_result code) : m_code(code) {}
  vcert_result code() const { return m_code; }
  const char* what() const noexcept override { return "provider failure"; }

 private:
  vcert_result m_code;
};

// Require answers `value` when OpenSSL produced it, and throws `code` when
// it answered null.
template <class T>
T* Require(T* value, vcert_result code = kPkiCryptoFailure) {
  if (value == nullptr) throw PkiError(code);
  return value;
}

// RequireSuccess throws `code` unless OpenSSL answered a positive result.
inline void RequireSuccess(int result, vcert_result code = kPkiCryptoFailure) {
  if (result <= 0) throw PkiError(code);
}
