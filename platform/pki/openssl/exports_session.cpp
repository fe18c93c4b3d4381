// Contexts, random bytes, released blocks, error texts and the profile list.
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/pki/openssl/cp1251_text.h"
#include "platform/pki/openssl/crypto_system.h"
#include "platform/pki/openssl/error_text.h"
#include "platform/pki/openssl/export_support.h"
#include "platform/pki/openssl/pki_folders.h"

namespace {

// More random bytes than anyone asks for at once is a caller's mistake.
constexpr uint32_t kMostRandomBytes = 1u << 20;

// `*context` is assigned last, so when opening throws, the null that both callers stored there
// beforehand is what the caller sees.
vcert_result OpenInto(void** context, std::optional<KeyProfile> profile) {
  *context = OpenContext(std::make_unique<ProviderContext>(std::move(profile)));
  return kPkiSuccess;
}

// The profile names as the caller reads them, in byte order.
std::vector<std::string> SortedProfileNames() {
  std::vector<std::string> names;
  for (const std::string& name : ProfileNames()) names.push_back(Utf8ToCp1251(name));
  // Sorting follows the conversion because the two encodings order letters differently: ё is B8 in
  // Windows-1251 and precedes А at C0, while in UTF-8 it is D1 91 and follows D0 90.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

VCERT_API vcert_result VCERT_InitMinimal(void** context) {
  return Guarded([&] {
    Required(context) = nullptr;
    crypto_system::Prepare();
    return OpenInto(context, std::nullopt);
  });
}

VCERT_API vcert_result VCERT_Initialize(const unsigned char* profile, uint32_t, void** context) {
  return Guarded([&] {
    Required(context) = nullptr;
    if (profile == nullptr) throw PkiError(kPkiBadProfileName);
    // Preparation precedes opening the profile, which parses the key and asks crypto_system
    // whether it accepts it.
    crypto_system::Prepare();
    return OpenInto(context, KeyProfile::Open(reinterpret_cast<const char*>(profile)));
  });
}

VCERT_API vcert_result VCERT_Uninitialize(void* context) {
  return Guarded([&] { return CloseContext(context) ? kPkiSuccess : kPkiUnknownContext; });
}

VCERT_API vcert_result VCERT_GenRandom(void* context, uint32_t count, mem_blk* out) {
  return Guarded([&] {
    LockedContext locked(context);
    // Exactly 1048576 bytes are still allowed and one more is refused. Checking before the
    // allocation bounds the memory used and keeps the later cast to int lossless.
    if (count > kMostRandomBytes) throw PkiError(kPkiInvalidArgument);
    std::vector<uint8_t> bytes(count);
    // A count of zero skips the generator, since an empty vector may have a null address, and
    // still hands out an empty block.
    if (count > 0) RequireSuccess(RAND_bytes(bytes.data(), static_cast<int>(count)));
    HandOut(*locked, std::move(bytes), out);
    return kPkiSuccess;
  });
}

VCERT_API void VCERT_FreeMem(void* context, void* data) {
  GuardedRelease([&] {
    if (data != nullptr) LockedContext(context)->release(data);
  });
}

VCERT_API char* VCERT_GetErrorText(vcert_result code, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return buffer;
  buffer[0] = '\0';
  try {
    const std::string text = Utf8ToCp1251(ErrorText(code));
    // One byte is kept for the terminator: a 20-byte text in an 8-byte buffer becomes its first 7
    // bytes and a zero. Windows-1251 has one byte per character, so the cut cannot split one.
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
  } catch (const std::exception&) {
    // The buffer keeps its empty text.
  }
  return buffer;
}

VCERT_API vcert_result VCERT_QueryRegistryProfile(void* context, unsigned char* name, uint32_t size, uint32_t index) {
  return Guarded([&] {
    LockedContext locked(context);
    // The list is rebuilt on each call, so a profile added or removed between calls can shift the
    // indexes that follow it.
    const std::vector<std::string> names = SortedProfileNames();
    // Running past the last name is the normal end of an enumeration, so it is returned before the
    // buffer is looked at.
    if (index >= names.size()) return kVcertNoMoreProfiles;
    const std::string& found = names[index];
    // The size must exceed the name's length to leave room for the terminator: a 5-byte name needs
    // 6.
    if (name == nullptr || size <= found.size()) throw PkiError(kPkiBufferTooSmall);
    std::memcpy(name, found.c_str(), found.size() + 1);
    return kPkiSuccess;
  });
}
