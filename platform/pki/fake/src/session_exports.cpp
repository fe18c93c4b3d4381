// Contexts, random bytes, memory, error texts, profiles and key requests.
// A variant built with FAKE_PKI_WITHOUT_<export> lacks that export.
#include <algorithm>
#include <cstring>

#include "defaults.h"
#include "describe.h"
#include "export_call.h"
#include "provider/provider_exports.h"

using namespace fake_pki;

namespace {

// Shared by both opening exports. The caller's address is checked before the scripts, so a null
// one is misuse even if a result is scripted.
vcert_result OpenContext(ExportCall& call, void** context) {
  if (context == nullptr) {
    call.misuse("null context address");
    return kFakePkiMisuse;
  }
  const vcert_result code = call.result();
  // A scripted failure opens no slot and leaves *context as it was.
  if (code == 0) {
    ContextSlot* slot = call.state().ledger.openContext();
    *context = slot;
    call.noteContext(*slot);
  } else {
    call.note("ctx=none");
  }
  return code;
}

// Copies `text` with its NUL, cut to fit `size` bytes.
void CopyText(const std::string& text, char* buffer, size_t size) {
  // Without this test, size - 1 would wrap round to a huge value.
  if (size == 0) return;
  // One byte is kept for the NUL: "hello" with size 4 becomes "hel" and a NUL.
  const size_t length = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

}  // namespace

#ifndef FAKE_PKI_WITHOUT_VCERT_InitMinimal
vcert_result VCERT_InitMinimal(void** context) {
  ExportCall call("VCERT_InitMinimal");
  return OpenContext(call, context);
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_Initialize
vcert_result VCERT_Initialize(const unsigned char* profile, uint32_t flags, void** context) {
  ExportCall call("VCERT_Initialize");
  // Opening comes before the note, so that the "ctx=none" of a failed call precedes the profile in
  // the log line.
  const vcert_result code = OpenContext(call, context);
  call.note("profile=" + TextOrNull(profile) + " flags=" + Hex(flags));
  return code;
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_Uninitialize
// Closes the context whatever the scripted result: the caller cannot retry.
vcert_result VCERT_Uninitialize(void* context) {
  ExportCall call("VCERT_Uninitialize", context);
  if (!call.contextUsable()) return kFakePkiMisuse;
  // The slot is looked up again because ExportCall keeps only a const pointer to it. It stays in
  // the ledger, so later use is reported as use after closing.
  call.state().ledger.findContext(context)->open = false;
  return call.result();
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_GenRandom
vcert_result VCERT_GenRandom(void* context, uint32_t count, mem_blk* out) {
  ExportCall call("VCERT_GenRandom", context);
  call.note("count=" + std::to_string(count));
  // The random bytes are drawn only when the call succeeds and no output is scripted, so other
  // calls do not advance the counter.
  return call.answerWithBlock(out, [&] { return call.state().randomBytes(count); });
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_FreeMem
void VCERT_FreeMem(void* context, void* data) {
  ExportCall call("VCERT_FreeMem", context);
  // Freeing null is logged but adds no misuse of its own; a bad context has already been recorded
  // by the constructor.
  if (data == nullptr) {
    call.note("data=null");
    return;
  }
  // The origin must be read before the release, which removes the entry it comes from.
  call.note("of=" + call.state().ledger.blockOrigin(data));
  if (call.contextUsable()) call.releaseBlock(data);
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_GetErrorText
char* VCERT_GetErrorText(vcert_result code, char* buffer, size_t size) {
  ExportCall call("VCERT_GetErrorText");
  call.note("code=" + Hex(code) + " size=" + std::to_string(size));
  if (buffer == nullptr) {
    call.misuse("null buffer");
    return nullptr;
  }
  const auto& texts = call.state().errorTexts;
  // A text scripted for this code wins over the default one, and either is cut to the buffer.
  const auto text = texts.find(code);
  CopyText(text == texts.end() ? DefaultErrorText(code) : text->second, buffer, size);
  return buffer;
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_QueryRegistryProfile
vcert_result VCERT_QueryRegistryProfile(void* context, unsigned char* name, uint32_t size, uint32_t index) {
  ExportCall call("VCERT_QueryRegistryProfile", context);
  call.note("size=" + std::to_string(size) + " index=" + std::to_string(index));
  if (!call.contextUsable()) return kFakePkiMisuse;
  const auto& profiles = call.state().profiles;
  const bool listed = index < profiles.size();
  // With two profiles, indexes 0 and 1 naturally give 0, and index 2 gives kVcertNoMoreProfiles,
  // which ends a caller's loop. A scripted result replaces either.
  const vcert_result code = call.result(listed ? 0 : kVcertNoMoreProfiles);
  // Both tests are needed: a script may force 0 for an index past the end, and then there is no
  // profile to copy and `name` is left alone.
  if (code == 0 && listed) {
    if (name == nullptr) {
      call.misuse("null name buffer");
      return kFakePkiMisuse;
    }
    CopyText(profiles[index], reinterpret_cast<char*>(name), size);
  }
  return code;
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_CreateXmlRequest
vcert_result VCERT_CreateXmlRequest(void* context, uint32_t value, certificate* request, mem_blk* out) {
  ExportCall call("VCERT_CreateXmlRequest", context);
  call.note("value=" + Hex(value));
  // `request` is only described in the log; the default answer does not depend on it.
  call.note(request ? "flags=" + Hex(request->flags) + " requestValue=" + std::to_string(request->requestValue)
                    : "request=null");
  return call.answerWithBlock(out, [] { return std::string(kFakePkiDefaultXmlRequest); });
}
#endif
