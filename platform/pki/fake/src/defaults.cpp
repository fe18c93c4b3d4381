/*
 * Builds the answers for calls that have no script. The find, verification and message defaults
 * describe the same certificate, so issuer and serial number agree across them.
 */
#include "defaults.h"

#include <cstdio>

namespace fake_pki {

namespace {

template <typename Item>
ArrayScript<Item> One(Item item) {
  // The count is a separate value, not derived from the vector, so it has to be given to match the
  // single item.
  return {std::vector<Item>{std::move(item)}, 1};
}

}  // namespace

CertificateScript DefaultCertificate() {
  CertificateScript script;
  script.issuer = kFakePkiDefaultIssuer;
  script.serialNumber = kFakePkiDefaultSerialNumber;
  script.subject = kFakePkiDefaultSubject;
  script.keyAlgorithm = kFakePkiDefaultKeyAlgorithm;
  script.keyDate = kFakePkiDefaultKeyDate;
  script.extendedInfo = One<OptionalText>(std::string(kFakePkiDefaultExtendedInfo));
  // The size is passed explicitly because the block is binary data without a terminator.
  script.block.emplace(reinterpret_cast<const char*>(kFakePkiDefaultBlock), sizeof kFakePkiDefaultBlock);
  script.blockLength = sizeof kFakePkiDefaultBlock;
  return script;
}

ArrayScript<CertificateScript> DefaultFindResult() { return One(DefaultCertificate()); }

ArrayScript<SignerScript> DefaultVerifyResult() { return One(SignerScript{0, DefaultCertificate()}); }

MessageInfoScript DefaultMessageInfo() {
  return {1, One(MessageSignerScript{std::string(kFakePkiDefaultIssuer), std::string(kFakePkiDefaultSerialNumber)})};
}

std::string DefaultOutput(const std::string& function, uint32_t call) { return function + "#" + std::to_string(call); }

std::string DefaultErrorText(uint32_t code) {
  // The longest text takes 30 characters and a terminator, since the code is padded to eight
  // digits: 5 gives "Fake provider error 0x00000005".
  char text[40];
  std::snprintf(text, sizeof text, "Fake provider error 0x%08X", static_cast<unsigned>(code));
  return text;
}

}  // namespace fake_pki
