// Signatures the openssl command accepts, made in blocks and in streams.
#include "pki_openssl/pki_fixture.h"

namespace {

using SigningTest = PkiTest;

enum class Form { Block, Stream };

struct SigningCase {
  Form form;
  bool detached;
  const char* name;
};

// Both forms with and without the data inside; the name only labels a failure.
constexpr SigningCase kSigningCases[] = {
    {Form::Block, true, "detached block"},
    {Form::Block, false, "attached block"},
    {Form::Stream, true, "detached stream"},
    {Form::Stream, false, "attached stream"},
};

// One session makes all four signatures of a profile, so a signature that spoils the context for
// the next one shows up here too.
TEST_P(SigningTest, OpenSslAcceptsEverySignatureOfEveryProfile) {
  const Bytes data = SampleData();
  for (const char* profile : {"My", system().secondProfile}) {
    ProviderSession session(library, profile);
    for (const SigningCase& signing : kSigningCases) {
      SCOPED_TRACE(std::string(profile) + ": " + signing.name);
      // Chunks of 7 bytes make several updates of the stream.
      const Bytes signature = signing.form == Form::Block ? session.signBlock(data, signing.detached)
                                                          : session.signStream(data, 7, signing.detached).joined();
      Bytes carried;
      // A detached signature needs the data handed to openssl beside it. An attached one gets a
      // null pointer, and the data openssl extracts from it must equal the input.
      EXPECT_TRUE(openssl.verifiesCms(signature, signing.detached ? &data : nullptr, &carried));
      if (!signing.detached) {
        EXPECT_EQ(carried, data);
      }
    }
  }
}

// Several megabytes, to show the encoding leaves chunk by chunk rather than
// at the end, and that a detached stream holds nothing of the data.
TEST_P(SigningTest, StreamsHandOutTheirEncodingAsTheyGo) {
  constexpr size_t kChunk = 64 * 1024;
  // 96 full chunks and one of 123 bytes, so the attached stream has 98 steps: the empty first, 96
  // updates and the final.
  Bytes data(6 * 1024 * 1024 + 123);
  // A repeatable pattern that varies from byte to byte: 0, 247, 238 for the first three.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7919 >> 5);
  ProviderSession session(library, "My");

  const StreamOutputs attached = session.signStream(data, kChunk, false);
  ASSERT_GE(attached.steps.size(), 3u);
  EXPECT_TRUE(attached.steps.front().empty()) << "the first chunk has no output of its own";
  // Leaves out the first step, which is empty, and the last, which comes from the final call. The
  // limit of 135168 bytes leaves room for data held over from an earlier chunk but not for a
  // growing backlog.
  for (size_t step = 1; step + 1 < attached.steps.size(); ++step) {
    SCOPED_TRACE(step);
    EXPECT_FALSE(attached.steps[step].empty());
    EXPECT_LE(attached.steps[step].size(), 2 * kChunk + 4096);
  }
  Bytes carried;
  EXPECT_TRUE(openssl.verifiesCms(attached.joined(), nullptr, &carried));
  EXPECT_EQ(carried, data);

  const StreamOutputs detached = session.signStream(data, kChunk, true);
  ASSERT_EQ(detached.steps.size(), 2u) << "output comes from the start and the end alone";
  // Over 6 MiB went in, so a final step this small cannot contain the data.
  EXPECT_LE(detached.steps.back().size(), 16 * 1024u);
  EXPECT_TRUE(openssl.verifiesCms(detached.joined(), &data));
}

// The first two rows each change one name and keep the other, so both must be compared. The last
// row names a certificate that exists, but under another profile.
TEST_P(SigningTest, SignsOnlyAsTheProfileCertificate) {
  ProviderSession session(library, "My");
  const SignerName active = session.activeSigner();
  ProviderSession other(library, system().secondProfile);
  const SignerName foreign = other.activeSigner();
  const struct {
    SignerName signer;
    const char* why;
  } wrongSigners[] = {
      {{active.issuer, active.serialNumber + "00"}, "another serial number"},
      {{active.issuer + "X", active.serialNumber}, "another issuer"},
      {{"", ""}, "no names"},
      {foreign, "the other profile's certificate"},
  };
  for (const auto& wrong : wrongSigners) {
    SCOPED_TRACE(wrong.why);
    for (bool detached : {true, false}) {
      // FailureCode gives 0 when signing succeeds, so a signature made under a wrong name fails
      // the next check.
      const vcert_result code = FailureCode([&] { session.signBlock(SampleData(), detached, wrong.signer); });
      EXPECT_NE(code, 0u);
      EXPECT_FALSE(library.errorText(code).empty());
    }
  }
  ProviderSession minimal(library);
  // The signer is passed explicitly, so the failure comes from signing and not from looking up an
  // active certificate.
  EXPECT_NE(FailureCode([&] { minimal.signBlock(SampleData(), true, active); }), 0u) << "a context without a profile";
}

// Streams left unfinished belong to the context, which frees them on
// closing (the sanitizer build's leak checker watches).
TEST_P(SigningTest, ClosingTheContextEndsUnfinishedStreams) {
  ProviderSession session(library, "My");
  session.abandonStream(SampleData(), true);
  session.abandonStream(SampleData(), false);
  const Bytes data = SampleData();
  EXPECT_TRUE(openssl.verifiesCms(session.signBlock(data, true), &data)) << "the context still signs";
}

INSTANTIATE_FOR_BOTH_SYSTEMS(SigningTest);

}  // namespace
