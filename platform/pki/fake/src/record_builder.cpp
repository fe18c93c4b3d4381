/*
 * Turns scripts into the record arrays that callers of the exports read. The three builders share
 * BuildArray and differ in the function that fills one record. Arrays, nested records and texts
 * come from the arena passed in, so the results are valid only as long as it lives.
 */
#include "record_builder.h"

namespace fake_pki {

namespace {

// An array of `script.count` records filled by `fill`, or null.
template <typename Record, typename Item, typename Fill>
Record* BuildArray(Arena& arena, const ArrayScript<Item>& script, Fill fill) {
  // The null array's count is not handled here; whoever fills the enclosing record copies it from
  // the script.
  if (!script.items) return nullptr;
  Record* records = arena.records<Record>(script.items->size());
  for (size_t i = 0; i < script.items->size(); ++i) fill((*script.items)[i], records[i]);
  return records;
}

void FillCertificate(Arena& arena, const CertificateScript& script, certificate& record) {
  record.flags = script.flags;
  record.issuer = arena.unsignedText(script.issuer);
  record.serialNumber = arena.unsignedText(script.serialNumber);
  record.subject = arena.unsignedText(script.subject);
  record.keyAlgorithm = arena.text(script.keyAlgorithm);
  record.keyDate = script.keyDate;
  record.extendedInfoCount = script.extendedInfo.count;
  // The records here are text addresses themselves, so the fill function takes a reference to the
  // pointer and sets it.
  record.extendedInfo = BuildArray<const char*>(
      arena, script.extendedInfo, [&](const OptionalText& text, const char*& entry) { entry = arena.text(text); });
  // The length is the scripted one, not the size of the bytes, so a null block can still report a
  // length of 5.
  record.blockLength = script.blockLength;
  record.block = script.block ? arena.bytes(*script.block) : nullptr;
}

}  // namespace

certificate* BuildCertificates(Arena& arena, const ArrayScript<CertificateScript>& script) {
  return BuildArray<certificate>(
      arena, script, [&](const CertificateScript& item, certificate& record) { FillCertificate(arena, item, record); });
}

verify_signer* BuildVerifySigners(Arena& arena, const ArrayScript<SignerScript>& script) {
  return BuildArray<verify_signer>(arena, script, [&](const SignerScript& item, verify_signer& record) {
    record.status = item.status;
    // Without a scripted certificate, record.record stays as the arena made it.
    if (item.certificate) {
      record.record = arena.records<certificate>(1);
      FillCertificate(arena, *item.certificate, *record.record);
    }
  });
}

msginf_signer* BuildMessageSigners(Arena& arena, const ArrayScript<MessageSignerScript>& script) {
  return BuildArray<msginf_signer>(arena, script, [&](const MessageSignerScript& item, msginf_signer& record) {
    record.issuer = arena.unsignedText(item.issuer);
    record.serialNumber = arena.unsignedText(item.serialNumber);
  });
}

}  // namespace fake_pki
