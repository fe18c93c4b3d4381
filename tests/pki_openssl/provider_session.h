// A provider library loaded as the plug-in loads it (LoadLibraryW from the
// system directory, exports looked up by name), and a context on it whose
// calls copy their outputs and hand every block back.
#pragma once

#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "provider/provider_exports.h"

using Bytes = std::vector<uint8_t>;

class ProviderLibrary {
 public:
  explicit ProviderLibrary(const wchar_t* fileName);
  ~ProviderLibrary();
  ProviderLibrary(const ProviderLibrary&) = delete;
  ProviderLibrary& operator=(const ProviderLibrary&) = delete;

  template <class Function>
  Function* function(const char* name) const {
    // Through the generic function type, which any function pointer casts to.
    auto* found = reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(m_module, name)));
    if (found == nullptr) throw std::runtime_error(std::string("missing export ") + name);
    return found;
  }

  // The Windows-1251 text VCERT_GetErrorText writes for `code`.
  std::string errorText(vcert_result code, size_t bufferSize = 1024) const;

 private:
  HMODULE m_module;
};

// PKI_EXPORT(library, VCERT_Name) is the export, typed as declared.
#define PKI_EXPORT(library, name) (library).function<decltype(name)>(#name)

// A call that answered a failure code.
struct ProviderFailure : std::runtime_error {
  explicit ProviderFailure(vcert_result failure);
  vcert_result code;
};

// FailureCode runs `call` and answers the code it failed with, or 0.
template <class Call>
vcert_result FailureCode(Call call) {
  try {
    call();
  } catch (const ProviderFailure& failure) {
    return failure.code;
  }
  return 0;
}

struct CertificateTexts {
  std::string issuer;
  std::string serialNumber;
  std::string subject;
  std::string keyAlgorithm;
  uint32_t keyDate = 0;
  std::vector<std::string> extendedInfo;
  Bytes block;
};

// The signer a signature names, as VCERT_FindCert reports it.
struct SignerName {
  std::string issuer;
  std::string serialNumber;
};

struct VerifyOutcome {
  vcert_result code = 0;
  struct Signer {
    vcert_result status;
    CertificateTexts certificate;
  };
  std::vector<Signer> signers;
};

// Each step's output of a streamed signature, in order.
struct StreamOutputs {
  std::vector<Bytes> steps;
  Bytes joined() const;
};

class ProviderSession {
 public:
  // On the profile `profile` (Windows-1251) in signing mode.
  ProviderSession(const ProviderLibrary& library, const std::string& profile);
  // Without a profile.
  explicit ProviderSession(const ProviderLibrary& library);
  ~ProviderSession();
  ProviderSession(const ProviderSession&) = delete;
  ProviderSession& operator=(const ProviderSession&) = delete;

  void* context() const { return m_context; }

  CertificateTexts activeCertificate() const;
  SignerName activeSigner() const;

  Bytes signBlock(const Bytes& data, bool detached) const;
  Bytes signBlock(const Bytes& data, bool detached, const SignerName& signer) const;
  // Streams `data` in chunks of `chunk` bytes as the plug-in does.
  StreamOutputs signStream(const Bytes& data, size_t chunk, bool detached) const;
  // Starts a stream and leaves it unfinished.
  void abandonStream(const Bytes& firstChunk, bool detached) const;

  VerifyOutcome verify(const Bytes& content, const Bytes& signature) const;
  std::vector<SignerName> messageSigners(const Bytes& message) const;

  Bytes exportRequest(const SignerName& signer) const;
  void import(uint32_t type, const Bytes& data) const;
  std::string xmlRequest() const;
  Bytes random(uint32_t count) const;

  // Profile names by index until the call fails; `end` gets that code.
  std::vector<std::string> profileNames(vcert_result& end) const;

 private:
  Bytes takeBlock(const mem_blk& block) const;

  const ProviderLibrary& m_library;
  void* m_context = nullptr;
};
