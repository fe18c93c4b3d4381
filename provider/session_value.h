// sessionValue: one session of the page on one key profile. It opens its
// provider context on first need, in read or signing mode, and reads the
// profile's certificate (the active certificate) once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "provider/certificate_info.h"
#include "provider/crypto_system_library.h"
#include "provider/signer_record.h"

class sessionValue : public cryptoSystemLibrary {
 public:
  // Loads the crypto system's library and makes the session id from 16
  // random bytes of the provider; opens no session context yet.
  sessionValue(const std::string& cryptoType, const std::string& profileCp1251);
  ~sessionValue() override;

  // prepareReadContext opens a read-mode context when none is open; a
  // signing context serves reading too.
  void prepareReadContext();
  // prepareSignContext makes sure the open context is in signing mode,
  // reopening a read-mode one.
  void prepareSignContext();
  // loadActiveCertificate reads the profile's certificate once; without an
  // open context it throws ArdelBadParamException.
  void loadActiveCertificate();

  std::string id() const { return m_id; }
  std::string profile() const { return m_profile; }
  bool hasContext() const { return m_context != nullptr; }
  const CertificateInfo* activeCertificate() const { return m_activeCertificate.get(); }

  // CMS operations (session_cms.cpp).

  // signBlock replaces `out` with a CMS signature over `length` bytes.
  void signBlock(const uint8_t* data, uint32_t length, std::vector<uint8_t>& out, bool detached);
  // signStreamChunk signs one chunk of a stream; `io` holds the chunk on
  // entry and this step's output on return. A null *handle marks the first
  // chunk; the caller keeps the handle and `detached` for the whole stream.
  void signStreamChunk(std::vector<uint8_t>& io, void** handle, bool detached);
  // finishStreamSign ends the stream; `out` receives the final output.
  void finishStreamSign(std::vector<uint8_t>& out, void** handle, bool detached);
  // verifyDetached returns when the provider accepts `signature` over
  // `content`, with `signer` set; otherwise it throws ArdelExceptionSignVerify.
  void verifyDetached(const std::vector<uint8_t>& content, const std::vector<uint8_t>& signature,
                      std::unique_ptr<SignerRecord>& signer);
  // messageSigners lists the signers a CMS message names, without subjects.
  void messageSigners(const std::vector<uint8_t>& cms, std::vector<std::unique_ptr<SignerRecord>>& out);

  // Transfers (session_transfer.cpp).

  // importObject gives `data` to the provider as an object of `type`.
  void importObject(const std::vector<uint8_t>& data, uint32_t type);
  // exportObject replaces `out` with the provider's export of `type` for the
  // active certificate.
  void exportObject(std::vector<uint8_t>& out, uint32_t type);

 private:
  void ensureContext(uint32_t flags);
  void close();

  std::string m_profile;
  void* m_context = nullptr;
  uint32_t m_contextFlags = 0;
  std::string m_id;
  std::unique_ptr<CertificateInfo> m_activeCertificate;
};
