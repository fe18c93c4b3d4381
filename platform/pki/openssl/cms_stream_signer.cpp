#include "platform/pki/openssl/cms_stream_signer.h"

#include "platform/pki/openssl/cms_signing.h"
#include "platform/pki/openssl/pki_error.h"

StreamSigner::StreamSigner(const KeyProfile& profile, bool detached)
    : m_detached(detached), m_cms(StartSignedData(profile, CMS_STREAM | (detached ? CMS_DETACHED : 0))) {
  if (m_detached) {
    // A detached SignedData streams its content into a sink: only the
    // digest is needed.
    m_chain.reset(Require(CMS_dataInit(m_cms.get(), nullptr)));
    return;
  }
  BioHandle output = WritingBio();
  m_chain.reset(Require(BIO_new_CMS(output.get(), m_cms.get())));
  // The chain now ends in the output and frees it with itself.
  m_output = output.release();
}

StreamSigner::~StreamSigner() = default;

void StreamSigner::write(ByteRange chunk) {
  if (!m_chain) throw PkiError(kPkiUnknownStream);
  const int length = static_cast<int>(chunk.size);
  if (length > 0 && BIO_write(m_chain.get(), chunk.data, length) != length) throw PkiError(kPkiCryptoFailure);
}

std::vector<uint8_t> StreamSigner::takeOutput() {
  if (m_output == nullptr) return {};
  return TakeBioBytes(*m_output);
}

std::vector<uint8_t> StreamSigner::finish() {
  if (!m_chain) throw PkiError(kPkiUnknownStream);
  BioHandle chain = std::move(m_chain);
  if (m_detached) {
    RequireSuccess(CMS_dataFinal(m_cms.get(), chain.get()));
    return CmsDer(*m_cms);
  }
  // Flushing writes the end of the content and the signer information.
  RequireSuccess(BIO_flush(chain.get()));
  std::vector<uint8_t> tail = TakeBioBytes(*m_output);
  m_output = nullptr;
  return tail;
}
