// Verifying detached signatures and listing a message's signers.
#include <algorithm>

#include "platform/pki/openssl/cms_reading.h"
#include "platform/pki/openssl/export_support.h"

namespace {

// The memory behind a verify_result.
struct VerifyStorage {
  // Each record is allocated separately because `signers` holds pointers to them, which must
  // survive this vector growing.
  std::vector<std::unique_ptr<CertificateRecord>> records;
  std::vector<verify_signer> signers;
};

// The memory behind a cms_msginf; its array is never empty, so the result
// always has an address to be released by.
struct MessageInfoStorage {
  // The entries in `signers` point into these texts, so the descriptions must live as long and
  // stay unmodified.
  std::vector<CertificateDescription> descriptions;
  std::vector<msginf_signer> signers;
};

const unsigned char* RecordText(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.c_str());
}

}  // namespace

VCERT_API vcert_result VCERT_CmsBlkDetVerifyMem(void* context, verify_param*, mem_blk* content, mem_blk* signature,
                                                mem_blk*, verify_result* result) {
  return Guarded([&] {
    verify_result& out = Required(result);
    const ByteRange contentBytes = InputBytes(content);
    const ByteRange signatureBytes = InputBytes(signature);
    LockedContext locked(context);
    auto storage = std::make_unique<VerifyStorage>();
    bool allHold = true;
    for (SignerCheck& check : VerifySignature(contentBytes, signatureBytes)) {
      storage->records.push_back(std::make_unique<CertificateRecord>(std::move(check.signer)));
      // The record has to be stored first, because the signer entry takes its address from the
      // last element of `records`.
      storage->signers.push_back({check.status, storage->records.back()->record()});
      // A failed signer does not end the loop: the others are still checked and listed, each with
      // its own status. With statuses good, bad, good, the result has three entries and the call
      // answers kVcertSignerStatusDeferred.
      allHold = allHold && check.status == kPkiSuccess;
    }
    out.count = static_cast<uint32_t>(storage->signers.size());
    out.signers = storage->signers.data();
    // Moving the owner leaves the array where it is, so `out.signers` stays valid and is the
    // address VCERT_FreeVerifyResult releases by.
    locked->keep(out.signers, std::move(storage));
    // Like the provider, a failed signer is told through its status.
    return allHold ? kPkiSuccess : kVcertSignerStatusDeferred;
  });
}

VCERT_API void VCERT_FreeVerifyResult(void* context, verify_result* result) {
  GuardedRelease([&] {
    if (result == nullptr || result->signers == nullptr) return;
    if (LockedContext(context)->release(result->signers)) *result = verify_result{};
  });
}

VCERT_API vcert_result VCERT_CmsBlkMsgInfMem(void* context, mem_blk* message, cms_msginf* info, uint32_t) {
  return Guarded([&] {
    cms_msginf& out = Required(info);
    const ByteRange bytes = InputBytes(message);
    LockedContext locked(context);
    auto storage = std::make_unique<MessageInfoStorage>();
    storage->descriptions = MessageSigners(bytes);
    // A message without signers still gets an array of one blank entry, while the count below
    // comes from the descriptions and is 0. With three signers both are 3.
    storage->signers.resize(std::max<size_t>(storage->descriptions.size(), 1));
    for (size_t i = 0; i < storage->descriptions.size(); ++i) {
      // Pointers are taken once the descriptions are in their final place; growing or reassigning
      // that vector later would leave them dangling.
      storage->signers[i].issuer = RecordText(storage->descriptions[i].issuer);
      storage->signers[i].serialNumber = RecordText(storage->descriptions[i].serialNumber);
    }
    // The bit is added to the flags already in the caller's structure, while count and signers are
    // overwritten.
    out.flags |= 1;
    out.count = static_cast<uint32_t>(storage->descriptions.size());
    out.signers = storage->signers.data();
    locked->keep(out.signers, std::move(storage));
    return kPkiSuccess;
  });
}

VCERT_API void VCERT_CmsFreeMsgInf(void* context, cms_msginf* info) {
  GuardedRelease([&] {
    if (info == nullptr || info->signers == nullptr) return;
    // Resetting the structure after a confirmed release makes a second call with it return at the
    // null check.
    if (LockedContext(context)->release(info->signers)) *info = cms_msginf{};
  });
}
