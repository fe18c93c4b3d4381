// A signature made while the data streams through, holding no more than
// the chunk at hand: the data passes through the digest and, when attached,
// into the BER encoding, which leaves as each chunk is written.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pki/openssl/key_profile.h"
#include "platform/pki/openssl/openssl_bytes.h"

class StreamSigner {
 public:
  StreamSigner(const KeyProfile& profile, bool detached);
  ~StreamSigner();
  StreamSigner(const StreamSigner&) = delete;
  StreamSigner& operator=(const StreamSigner&) = delete;

  bool detached() const { return m_detached; }

  // Write signs the next chunk.
  void write(ByteRange chunk);

  // TakeOutput answers the encoding written since it was last called: for
  // a detached signature always nothing.
  std::vector<uint8_t> takeOutput();

  // Finish answers the rest: the whole signature when detached, the
  // encoding not yet taken when attached. The signer is spent afterwards.
  std::vector<uint8_t> finish();

 private:
  bool m_detached;
  CmsHandle m_cms;
  // The chain the data is written into. Attached, it ends in m_output, the
  // memory BIO each step drains; detached, in a sink.
  BioHandle m_chain;
  BIO* m_output = nullptr;
};
