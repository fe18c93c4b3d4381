// The CMS operations of a session: block and streamed signing, detached
// verification and the signers of a message.
#include "common/ardel_exception.h"
#include "provider/session_value.h"
#include "provider/signer_identification.h"

namespace {

constexpr uint32_t kBlockSigning = 8;
constexpr uint32_t kDetachedStreamSigning = 8;
constexpr uint32_t kAttachedStreamSigning = 0x20008;
constexpr uint32_t kMessageInfoValid = 1;

// Streamed calls rebuild their parameters each time, so `detached` must stay the same from the
// first chunk to finishStreamSign.
uint32_t StreamFlags(bool detached) { return detached ? kDetachedStreamSigning : kAttachedStreamSigning; }

}  // namespace

void sessionValue::signBlock(const uint8_t* data, uint32_t length, std::vector<uint8_t>& out, bool detached) {
  out.clear();
  prepareSignContext();
  loadActiveCertificate();
  SigningParameters params(*m_activeCertificate, kBlockSigning);
  mem_blk input = InputBlock(data, length);
  mem_blk output{};
  if (detached) {
    mem_blk unused{};
    callChecked(PROVIDER_EXPORT(VCERT_CmsBlkDetSignMem), m_context, params.get(), &input, &unused, &output);
  } else {
    callChecked(PROVIDER_EXPORT(VCERT_CmsBlkAttSignMem), m_context, params.get(), &input, &output);
  }
  out = CopyBlock(output);
  freeProviderMemory(m_context, output.data);
}

void sessionValue::signStreamChunk(std::vector<uint8_t>& io, void** handle, bool detached) {
  // Read before any provider call, because the start call is given `handle` to fill in and the
  // branches below still need to know which chunk this is. Only the first chunk prepares the
  // context and loads the certificate; later ones rely on both staying in the session.
  const bool firstChunk = *handle == nullptr;
  if (firstChunk) {
    prepareSignContext();
    loadActiveCertificate();
  }
  SigningParameters params(*m_activeCertificate, StreamFlags(detached));
  mem_blk input = InputBlock(io);
  mem_blk output{};
  // The detached start call takes no data, so the first chunk needs an update as well; the
  // attached start takes the chunk itself. Over three attached chunks, the first returns an empty
  // `io` and the next two return what their updates put out. Detached, only the first can return
  // bytes, from the start call.
  if (detached && firstChunk) {
    callChecked(PROVIDER_EXPORT(VCERT_CmsStrDetSignInitMem), m_context, params.get(), &output, handle);
    // callChecked would throw before the start's output could be freed. The name is recorded first
    // because the free call would replace it in the library holder.
    const vcert_result code =
        callProvider(PROVIDER_EXPORT(VCERT_CmsStrDetSignUpdateMem), m_context, params.get(), handle, &input);
    if (code != 0) {
      recordFailedFunction();
      // The start's output is the provider's until handed back.
      if (output.length != 0) freeProviderMemory(m_context, output.data);
      throwProviderError(code);
    }
  } else if (detached) {
    callChecked(PROVIDER_EXPORT(VCERT_CmsStrDetSignUpdateMem), m_context, params.get(), handle, &input);
  } else if (firstChunk) {
    callChecked(PROVIDER_EXPORT(VCERT_CmsStrAttSignInitMem), m_context, params.get(), &input, handle);
  } else {
    callChecked(PROVIDER_EXPORT(VCERT_CmsStrAttSignUpdateMem), m_context, params.get(), handle, &input, &output);
  }
  // The input block points into `io`, so `io` can be emptied only once the provider has read it.
  io.clear();
  if (output.length != 0) {
    io = CopyBlock(output);
    freeProviderMemory(m_context, output.data);
  }
}

void sessionValue::finishStreamSign(std::vector<uint8_t>& out, void** handle, bool detached) {
  if (*handle == nullptr) throw ArdelBadParamException();
  SigningParameters params(*m_activeCertificate, StreamFlags(detached));
  mem_blk output{};
  if (detached) {
    callChecked(PROVIDER_EXPORT(VCERT_CmsStrDetSignFinalMem), m_context, params.get(), handle, &output);
  } else {
    callChecked(PROVIDER_EXPORT(VCERT_CmsStrAttSignFinalMem), m_context, params.get(), handle, &output);
  }
  // Cleared only after success: a failed finish leaves the caller's `out` as it was.
  out.clear();
  if (output.length != 0) {
    out = CopyBlock(output);
    freeProviderMemory(m_context, output.data);
  }
}

void sessionValue::verifyDetached(const std::vector<uint8_t>& content, const std::vector<uint8_t>& signature,
                                  std::unique_ptr<SignerRecord>& signer) {
  prepareReadContext();
  verify_param params{};
  params.mode = 1;
  params.checks = 7;
  mem_blk contentBlock = InputBlock(content);
  mem_blk signatureBlock = InputBlock(signature);
  verify_result result{};
  vcert_result code = callProvider(PROVIDER_EXPORT(VCERT_CmsBlkDetVerifyMem), m_context, &params, &contentBlock,
                                   &signatureBlock, static_cast<mem_blk*>(nullptr), &result);
  const verify_signer* first = result.count > 0 ? result.signers : nullptr;
  // With a single signer, the deferred code gives way to that signer's own status: status 0 turns
  // 0xE0700019 into an acceptance. With two signers the code stays and is thrown below.
  if (code == kVcertSignerStatusDeferred && result.count == 1 && first != nullptr) code = first->status;
  std::unique_ptr<SignerRecord> accepted;
  if (code == 0 && first != nullptr && first->record != nullptr) {
    const certificate& record = *first->record;
    accepted = std::make_unique<SignerRecord>(record.issuer, record.serialNumber, record.subject);
  }
  // Placed before the throws below so that a rejected signature also gets its result freed, and
  // after the signer has been read from it.
  callProvider(PROVIDER_EXPORT(VCERT_FreeVerifyResult), m_context, &result);
  if (code != 0) throw ArdelExceptionSignVerify(providerErrorText(code), code);
  // An acceptance that names no signer cannot be reported as one.
  if (!accepted) throw ArdelBadParamException();
  signer = std::move(accepted);
}

void sessionValue::messageSigners(const std::vector<uint8_t>& cms, std::vector<std::unique_ptr<SignerRecord>>& out) {
  out.clear();
  prepareReadContext();
  mem_blk message = InputBlock(cms);
  cms_msginf info{};
  callChecked(PROVIDER_EXPORT(VCERT_CmsBlkMsgInfMem), m_context, &message, &info, 0u);
  if ((info.flags & kMessageInfoValid) == 0) {
    // The throw bypasses the release at the end, so the info is freed here.
    callProvider(PROVIDER_EXPORT(VCERT_CmsFreeMsgInf), m_context, &info);
    throw ArdelBadParamException();
  }
  // A null signer array leaves `out` empty, whatever the count says. The records made here get an
  // issuer and serial number but no subject.
  if (info.signers != nullptr) {
    for (uint32_t i = 0; i < info.count; ++i) {
      out.push_back(std::make_unique<SignerRecord>(info.signers[i].issuer, info.signers[i].serialNumber));
    }
  }
  callProvider(PROVIDER_EXPORT(VCERT_CmsFreeMsgInf), m_context, &info);
}
