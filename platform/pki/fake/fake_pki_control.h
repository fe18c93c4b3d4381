// The controls of the fake provider library. Tests reach them through the
// loader, like the provider exports, so they act on the very instance the
// plug-in loaded: they script its answers and read back how it was called.
//
// How the fake answers, unless scripted otherwise:
// - every export succeeds (0); contexts and stream handles are distinct
//   non-null addresses, valid until the next reset;
// - an output block holds "<export>#<n>" (the n-th call of that export),
//   except VCERT_GenRandom (count bytes, different on every call) and
//   VCERT_CreateXmlRequest (kFakePkiDefaultXmlRequest);
// - VCERT_FindCert and VCERT_CmsBlkDetVerifyMem report one default
//   certificate (kFakePkiDefault*), the latter with signer status 0;
//   VCERT_CmsBlkMsgInfMem reports flags 1 and one signer of it;
// - the profile list is {"My"}; the error text of a code is
//   "Fake provider error 0x<code>".
// Outputs are handed out only on success, except the verification result,
// which comes with every code (signers accompany failures). Any failure of a
// streamed step ends that stream, as does its final step.
// A call the fake cannot serve (a null, unknown or closed context, a null
// output, an unknown stream handle) is recorded as misuse and answered
// kFakePkiMisuse; other misuse (a release with another context, a second
// release, an output record that was not zero-filled) is recorded only.
#pragma once

#include <cstdint>

// Exported by the library that stands in for the provider, like its exports.
#if defined(VCERT_BUILDING_PROVIDER) && defined(_WIN32)
#define FAKE_PKI_CONTROL extern "C" __declspec(dllexport)
#elif defined(VCERT_BUILDING_PROVIDER)
#define FAKE_PKI_CONTROL extern "C" __attribute__((visibility("default")))
#else
#define FAKE_PKI_CONTROL extern "C"
#endif

// Texts are NUL-terminated Windows-1251. A null text or array in a script
// becomes a null address in the record handed out; counts are copied as given.
struct FakePkiCertificate {
  uint32_t flags;
  const char* issuer;
  const char* serialNumber;
  const char* subject;
  const char* keyAlgorithm;
  uint32_t keyDate;
  const char* const* extendedInfo;
  uint32_t extendedInfoCount;
  const uint8_t* block;
  uint32_t blockLength;
};

struct FakePkiSigner {
  uint32_t status;
  const FakePkiCertificate* certificate;
};

struct FakePkiMessageSigner {
  const char* issuer;
  const char* serialNumber;
};

// Every script takes `call`: 0 scripts every call of the export, n > 0 only
// its n-th call since the last reset (and wins over 0). Functions returning
// int answer 0 for a name that is not an export the script applies to.
FAKE_PKI_CONTROL void FakePki_Reset(void);
FAKE_PKI_CONTROL int FakePki_SetResult(const char* function, uint32_t call, uint32_t code);
// A null `data` leaves the output block untouched (null address, length 0).
FAKE_PKI_CONTROL int FakePki_SetOutput(const char* function, uint32_t call, const uint8_t* data, uint32_t length);
// A null `certificates` gives a find result with a null array.
FAKE_PKI_CONTROL void FakePki_SetFindResult(uint32_t call, const FakePkiCertificate* certificates, uint32_t count);
FAKE_PKI_CONTROL void FakePki_SetVerifyResult(uint32_t call, const FakePkiSigner* signers, uint32_t count);
FAKE_PKI_CONTROL void FakePki_SetMessageInfo(uint32_t call, uint32_t flags, const FakePkiMessageSigner* signers,
                                             uint32_t count);
FAKE_PKI_CONTROL void FakePki_SetProfiles(const char* const* names, uint32_t count);
// A null `text` brings back the default text of `code`.
FAKE_PKI_CONTROL void FakePki_SetErrorText(uint32_t code, const char* text);

// The call log: one line per call, "<export> ctx=<n> <argument>=<value>...",
// with contexts and streams numbered from 1 in the order they were opened
// ("ctx=none" for a failed opening), and VCERT_FreeMem naming the block it
// got back as "of=<export>#<n>".
// Lines and inputs stay valid until the log is cleared or the fake reset.
FAKE_PKI_CONTROL uint32_t FakePki_CallLogSize(void);
FAKE_PKI_CONTROL const char* FakePki_CallLogLine(uint32_t index);
// The `which`-th data block the logged call took in; 0 when there is none.
FAKE_PKI_CONTROL int FakePki_CallLogInput(uint32_t index, uint32_t which, const uint8_t** data, uint32_t* length);
FAKE_PKI_CONTROL void FakePki_ClearCallLog(void);

// What the plug-in did wrong, one line each: "<export>: <problem>".
FAKE_PKI_CONTROL uint32_t FakePki_MisuseLogSize(void);
FAKE_PKI_CONTROL const char* FakePki_MisuseLogLine(uint32_t index);

FAKE_PKI_CONTROL uint32_t FakePki_OpenContexts(void);
// Output blocks and find, verification and message results not yet released.
FAKE_PKI_CONTROL uint32_t FakePki_OutstandingAllocations(void);
FAKE_PKI_CONTROL uint32_t FakePki_OpenStreams(void);

// The answer to a call the fake refused as misuse.
constexpr uint32_t kFakePkiMisuse = 0xE0FA0001;

// The certificate the fake reports unless scripted otherwise.
constexpr char kFakePkiDefaultIssuer[] = "CN=Fake CA, O=Fake";
constexpr char kFakePkiDefaultSerialNumber[] = "0A1B2C3D";
constexpr char kFakePkiDefaultSubject[] = "CN=Fake User, O=Fake";
constexpr char kFakePkiDefaultKeyAlgorithm[] = "GOST R 34.10-2012";
constexpr uint32_t kFakePkiDefaultKeyDate = 1700000000;  // 2023-11-14 22:13:20 UTC
constexpr char kFakePkiDefaultExtendedInfo[] = "Fake extended information";
constexpr uint8_t kFakePkiDefaultBlock[] = {0x30, 0x03, 0x02, 0x01, 0x01};  // a well-formed DER sequence
constexpr char kFakePkiDefaultProfile[] = "My";
constexpr char kFakePkiDefaultXmlRequest[] =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
    "<pkiUser><CSPId>1</CSPId><KeyName>fake-key</KeyName><PublicKey>AAECAw==</PublicKey></pkiUser>";
