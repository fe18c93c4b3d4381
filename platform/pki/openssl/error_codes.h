// The result codes of this library. Its own failures lie in 0xE0D5F001 to
// 0xE0D5F0FF, apart from the two codes the plug-in reads as answers.
#pragma once

#include "provider/provider_exports.h"

constexpr vcert_result kPkiSuccess = 0;

constexpr vcert_result kPkiInvalidArgument = 0xE0D5F001;       // a null or malformed argument
constexpr vcert_result kPkiUnknownContext = 0xE0D5F002;        // not a context of ours, or closed
constexpr vcert_result kPkiBadProfileName = 0xE0D5F003;        // not a plain folder name
constexpr vcert_result kPkiProfileNotFound = 0xE0D5F004;       // no such profile
constexpr vcert_result kPkiProfileDamaged = 0xE0D5F005;        // key or certificate unreadable or of another system
constexpr vcert_result kPkiNoProfile = 0xE0D5F006;             // the context was opened without a profile
constexpr vcert_result kPkiCertificateMismatch = 0xE0D5F007;   // the named certificate is not the profile's
constexpr vcert_result kPkiMalformedData = 0xE0D5F008;         // data that does not parse
constexpr vcert_result kPkiUnsupportedType = 0xE0D5F009;       // an import or export type we do not know
constexpr vcert_result kPkiKeyMismatch = 0xE0D5F00A;           // a certificate for another key
constexpr vcert_result kPkiSignatureInvalid = 0xE0D5F00B;      // a signer's signature does not hold
constexpr vcert_result kPkiSignerCertificateMissing = 0xE0D5F00C;  // a signer whose certificate is not in the message
constexpr vcert_result kPkiUnknownStream = 0xE0D5F00D;         // not a stream of this context and kind
constexpr vcert_result kPkiBufferTooSmall = 0xE0D5F00E;        // the caller's buffer cannot hold the answer
constexpr vcert_result kPkiCryptoFailure = 0xE0D5F00F;         // OpenSSL refused an operation
constexpr vcert_result kPkiStorageFailure = 0xE0D5F010;        // a file could not be written
constexpr vcert_result kPkiOutOfMemory = 0xE0D5F011;
constexpr vcert_result kPkiInternalError = 0xE0D5F012;
constexpr vcert_result kPkiCryptoUnavailable = 0xE0D5F013;     // the crypto system's algorithms cannot be loaded
