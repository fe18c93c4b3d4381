/*
 * Copies the test's plain structures into scripts that own their strings, so the test's memory may
 * go away after the call. Nulls stay distinct from empty values throughout.
 */
#include "scripts.h"

namespace fake_pki {

// The test comes first because building a std::string from a null address is undefined.
OptionalText ToScript(const char* text) { return text == nullptr ? std::nullopt : OptionalText(text); }

CertificateScript ToScript(const FakePkiCertificate& certificate) {
  CertificateScript script;
  script.flags = certificate.flags;
  script.issuer = ToScript(certificate.issuer);
  script.serialNumber = ToScript(certificate.serialNumber);
  script.subject = ToScript(certificate.subject);
  script.keyAlgorithm = ToScript(certificate.keyAlgorithm);
  script.keyDate = certificate.keyDate;
  script.extendedInfo = ToArrayScript<OptionalText>(certificate.extendedInfo, certificate.extendedInfoCount);
  if (certificate.block != nullptr) {
    // Built from address and length, so NUL bytes inside the block are kept.
    script.block.emplace(reinterpret_cast<const char*>(certificate.block), certificate.blockLength);
  }
  // Copied even when the block is null, so a script can pair a length with no data.
  script.blockLength = certificate.blockLength;
  return script;
}

SignerScript ToScript(const FakePkiSigner& signer) {
  SignerScript script;
  script.status = signer.status;
  if (signer.certificate != nullptr) script.certificate = ToScript(*signer.certificate);
  return script;
}

MessageSignerScript ToScript(const FakePkiMessageSigner& signer) {
  return {ToScript(signer.issuer), ToScript(signer.serialNumber)};
}

}  // namespace fake_pki
