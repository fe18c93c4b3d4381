// Verifying detached signatures and naming a message's signers.
#include "pki_openssl/pki_fixture.h"

namespace {

using VerificationTest = PkiTest;

// Openssl signs with the certificate and key from the profile's folder, so both signatures must
// lead to the same signer, the session's active certificate.
TEST_P(VerificationTest, AcceptsSignaturesOfItsOwnAndOfOpenSsl) {
  ProviderSession session(library, "My");
  const CertificateTexts active = session.activeCertificate();
  const Bytes data = SampleData();
  const std::string profile = machine.profileFolder(system(), "My").string();
  // Without -binary openssl would turn line ends into CR LF before hashing, and the signature
  // would not match the bytes in `data`.
  ASSERT_TRUE(openssl.run("cms", "-sign -binary -outform DER -in " + Quoted(openssl.write("data", data)) +
                                     " -signer " + Quoted(profile + "/certificate.cer") + " -inkey " +
                                     Quoted(profile + "/key.pem") + " -out " + Quoted(openssl.path("by-openssl"))));
  const struct {
    Bytes signature;
    const char* maker;
  } signatures[] = {
      {session.signBlock(data, true), "the library"},
      {openssl.read("by-openssl"), "openssl"},
  };
  // A context without a profile, to show that verifying needs none.
  ProviderSession reader(library);
  for (const auto& signed_ : signatures) {
    SCOPED_TRACE(signed_.maker);
    const VerifyOutcome outcome = reader.verify(data, signed_.signature);
    EXPECT_EQ(outcome.code, 0u);
    ASSERT_EQ(outcome.signers.size(), 1u);
    EXPECT_EQ(outcome.signers[0].status, 0u);
    EXPECT_EQ(outcome.signers[0].certificate.issuer, active.issuer);
    EXPECT_EQ(outcome.signers[0].certificate.serialNumber, active.serialNumber);
    EXPECT_EQ(outcome.signers[0].certificate.subject, active.subject);
  }
}

// The call's own code says only that the signers' statuses must be read; the reason stands in the
// status. The contents tried are one with a flipped bit in its fourth byte, one a byte longer and
// an empty one.
TEST_P(VerificationTest, AForgedSignerIsToldThroughItsStatus) {
  ProviderSession session(library, "My");
  const Bytes data = SampleData();
  const Bytes signature = session.signBlock(data, true);
  Bytes tampered = data;
  tampered[3] ^= 0x01;
  Bytes longer = data;
  longer.push_back('!');
  for (const Bytes& content : {tampered, longer, Bytes{}}) {
    const VerifyOutcome outcome = session.verify(content, signature);
    EXPECT_EQ(outcome.code, kVcertSignerStatusDeferred);
    ASSERT_EQ(outcome.signers.size(), 1u);
    EXPECT_NE(outcome.signers[0].status, 0u);
    // The status must be a reason of its own, not the general code repeated.
    EXPECT_NE(outcome.signers[0].status, kVcertSignerStatusDeferred);
    EXPECT_FALSE(library.errorText(outcome.signers[0].status).empty());
    // The signer is still named although the signature does not fit the content.
    EXPECT_EQ(outcome.signers[0].certificate.serialNumber, session.activeSigner().serialNumber);
    EXPECT_FALSE(openssl.verifiesCms(signature, &content));
  }
}

TEST_P(VerificationTest, RefusesWhatIsNoSignature) {
  ProviderSession session(library);
  // The signing session closes at the end of this statement. The signature is a copy, so it
  // outlives that context.
  const Bytes signature = ProviderSession(library, "My").signBlock(SampleData(), true);
  const Bytes cut(signature.begin(), signature.begin() + static_cast<ptrdiff_t>(signature.size() / 2));
  for (const Bytes& notSigned : {Bytes{}, AsBytes("not a signature"), cut}) {
    const VerifyOutcome outcome = session.verify(SampleData(), notSigned);
    EXPECT_NE(outcome.code, 0u);
    // Input that cannot be read as a signature must not look like a readable one with a bad
    // signer, which is the case in the test above.
    EXPECT_NE(outcome.code, kVcertSignerStatusDeferred);
    EXPECT_TRUE(outcome.signers.empty());
    // The failure has to come as a provider code: FailureCode catches ProviderFailure only, and
    // another exception would end the test.
    EXPECT_NE(FailureCode([&] { session.messageSigners(notSigned); }), 0u);
  }
}

TEST_P(VerificationTest, NamesTheSignersOfAMessage) {
  ProviderSession session(library, "My");
  const SignerName active = session.activeSigner();
  for (bool detached : {false, true}) {
    // Only the message is handed over, so the signer of a detached signature is named without its
    // content.
    const std::vector<SignerName> signers = session.messageSigners(session.signBlock(SampleData(), detached));
    ASSERT_EQ(signers.size(), 1u);
    EXPECT_EQ(signers[0].issuer, active.issuer);
    EXPECT_EQ(signers[0].serialNumber, active.serialNumber);
  }
}

INSTANTIATE_FOR_BOTH_SYSTEMS(VerificationTest);

}  // namespace
