// The fake provider library installed in the machine's system directory
// under a provider's file name, with typed access to its controls. The
// controls are reached through the loader, on the same file the plug-in
// loads, so they act on the instance the plug-in talks to; this object's
// own load keeps that instance alive between the plug-in's loads.
//
//   TemporaryMachine machine;
//   test_support::FakeProvider gost;  // zpki1.dll
//   gost.setResult("VCERT_FindCert", 0xE0000001, test_support::OnCall{2});
//   ... drive the plug-in ...
//   EXPECT_EQ(gost.calledFunctions(), (std::vector<std::string>{"VCERT_InitMinimal", ...}));
//   EXPECT_EQ(gost.problems(), "");
#pragma once

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/pki/fake/fake_pki_control.h"

struct HINSTANCE__;

namespace test_support {

enum class ProviderFile { Gost, Rsa };  // zpki1.dll, rpki1.dll

// The complete fake, or a variant lacking one export.
enum class FakeBuild { Complete, WithoutGetErrorText, WithoutFindCert };

// A text, or a null address.
using OptionalText = std::optional<std::string>;

// Limits a script to the n-th call of its export since the last reset;
// without it a script applies to every call not scripted singly.
struct OnCall {
  uint32_t number = 0;
};

// A certificate record; by default the one the fake reports unscripted.
struct FakeCertificate {
  uint32_t flags = 0;
  OptionalText issuer = kFakePkiDefaultIssuer;
  OptionalText serialNumber = kFakePkiDefaultSerialNumber;
  OptionalText subject = kFakePkiDefaultSubject;
  OptionalText keyAlgorithm = kFakePkiDefaultKeyAlgorithm;
  uint32_t keyDate = kFakePkiDefaultKeyDate;
  // nullopt: a null array. The count is the entries' unless given.
  std::optional<std::vector<OptionalText>> extendedInfo = std::vector<OptionalText>{kFakePkiDefaultExtendedInfo};
  std::optional<uint32_t> extendedInfoCount;
  // nullopt: a null block. The length is the bytes' unless given.
  OptionalText block = std::string(std::begin(kFakePkiDefaultBlock), std::end(kFakePkiDefaultBlock));
  std::optional<uint32_t> blockLength;
};

struct FakeSigner {
  uint32_t status = 0;
  std::optional<FakeCertificate> certificate = FakeCertificate{};  // nullopt: a null record
};

struct FakeMessageSigner {
  OptionalText issuer = kFakePkiDefaultIssuer;
  OptionalText serialNumber = kFakePkiDefaultSerialNumber;
};

class FakeProvider {
 public:
  // Installs the fake and loads it; throws std::runtime_error when it cannot.
  explicit FakeProvider(ProviderFile file = ProviderFile::Gost, FakeBuild build = FakeBuild::Complete);
  // Unloads it and removes the installed file.
  ~FakeProvider();
  FakeProvider(const FakeProvider&) = delete;
  FakeProvider& operator=(const FakeProvider&) = delete;

  // Scripts. A name that is no export they apply to throws std::invalid_argument.
  void reset();
  void setResult(const std::string& function, uint32_t code, OnCall call = {});
  // nullopt leaves the output block untouched (null address, length 0).
  void setOutput(const std::string& function, const OptionalText& bytes, OnCall call = {});
  // No certificates: a find result with a null array.
  void setFindResult(const std::vector<FakeCertificate>& certificates, OnCall call = {});
  void setVerifyResult(const std::vector<FakeSigner>& signers, OnCall call = {});
  void setMessageInfo(uint32_t flags, const std::vector<FakeMessageSigner>& signers, OnCall call = {});
  void setProfiles(const std::vector<std::string>& names);
  // nullopt brings back the default text of `code`.
  void setErrorText(uint32_t code, const OptionalText& text);

  // What the plug-in did.
  std::vector<std::string> callLog() const;
  std::vector<std::string> calledFunctions() const;
  // The `which`-th data block the logged call took in; throws std::out_of_range.
  std::string input(size_t call, size_t which = 0) const;
  std::string lastInput(const std::string& function, size_t which = 0) const;
  void clearCallLog();
  std::vector<std::string> misuse() const;

  uint32_t openContexts() const;
  uint32_t outstandingAllocations() const;
  uint32_t openStreams() const;
  // Empty when every context is closed, every answer released, every stream
  // ended and nothing misused; else what is not so.
  std::string problems() const;

  // A provider export for calling directly; null when the build lacks it.
  void* exportAddress(const char* name) const;
  const std::filesystem::path& installedFile() const { return m_installedFile; }

 private:
  template <typename Function>
  Function* control(const char* name) const;

  std::filesystem::path m_installedFile;
  HINSTANCE__* m_module = nullptr;
};

}  // namespace test_support
