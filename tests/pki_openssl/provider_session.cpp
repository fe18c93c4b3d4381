#include "pki_openssl/provider_session.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32_t kSigningMode = 101;
constexpr uint32_t kBlockSigning = 8;
constexpr uint32_t kDetachedStreamSigning = 8;
// Numerically this is the detached value 8 with bit 0x20000 added.
constexpr uint32_t kAttachedStreamSigning = 0x20008;
constexpr uint32_t kExportRequest = 260;

// Eight hex digits with leading zeros, so code 5 reads 0x00000005. The longest text takes 27
// characters and its terminator, well inside the 64.
std::string FailureMessage(vcert_result code) {
  char text[64];
  std::snprintf(text, sizeof text, "provider failure 0x%08X", static_cast<unsigned>(code));
  return text;
}

void Check(vcert_result code) {
  if (code != 0) throw ProviderFailure(code);
}

// A view, not a copy: the vector must stay alive and unchanged in size while the block is in use.
// The const_cast is there because mem_blk has no const form, so this is for blocks the library
// only reads. The length field has 32 bits, which bounds the input.
mem_blk Input(const Bytes& bytes) {
  return mem_blk{static_cast<uint32_t>(bytes.size()), const_cast<uint8_t*>(bytes.data())};
}

std::string Text(const unsigned char* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

// Copies everything out of the record, so the result stays good after the library frees the
// record. Null texts and a null block become empty values.
CertificateTexts CopyCertificate(const certificate& record) {
  CertificateTexts texts;
  texts.issuer = Text(record.issuer);
  texts.serialNumber = Text(record.serialNumber);
  texts.subject = Text(record.subject);
  texts.keyAlgorithm = record.keyAlgorithm ? record.keyAlgorithm : "";
  texts.keyDate = record.keyDate;
  for (uint32_t i = 0; i < record.extendedInfoCount; ++i) texts.extendedInfo.push_back(record.extendedInfo[i]);
  if (record.block != nullptr) texts.block.assign(record.block, record.block + record.blockLength);
  return texts;
}

// A sign_param naming a copy of `signer`, valid while it lives.
class SigningParameters {
 public:
  SigningParameters(SignerName signer, uint32_t flags)
      : m_signer(std::move(signer)),
        m_id{0, 0, reinterpret_cast<const unsigned char*>(m_signer.issuer.c_str()),
             reinterpret_cast<const unsigned char*>(m_signer.serialNumber.c_str())},
        m_params{flags, &m_id} {}
  SigningParameters(const SigningParameters&) = delete;
  SigningParameters& operator=(const SigningParameters&) = delete;
  sign_param* get() { return &m_params; }
  cert_id* id() { return &m_id; }

 private:
  SignerName m_signer;
  cert_id m_id;
  sign_param m_params;
};

}  // namespace

ProviderFailure::ProviderFailure(vcert_result failure) : std::runtime_error(FailureMessage(failure)), code(failure) {}

// When loading fails the constructor throws, and the destructor then never runs, so FreeLibrary
// does not see a null module.
ProviderLibrary::ProviderLibrary(const wchar_t* fileName) : m_module(LoadLibraryW(fileName)) {
  if (m_module == nullptr) throw std::runtime_error("the provider library does not load");
}

ProviderLibrary::~ProviderLibrary() { FreeLibrary(m_module); }

std::string ProviderLibrary::errorText(vcert_result code, size_t bufferSize) const {
  // One byte more than the library is told of, filled with 0x7F as a guard. With a bufferSize of
  // 16 the guard is buffer[16], and any other value there afterwards means the library wrote too
  // far.
  std::vector<char> buffer(bufferSize + 1, '\x7F');
  char* answered = PKI_EXPORT(*this, VCERT_GetErrorText)(code, buffer.data(), bufferSize);
  if (answered != buffer.data()) throw std::runtime_error("VCERT_GetErrorText answered another buffer");
  if (buffer[bufferSize] != '\x7F') throw std::runtime_error("VCERT_GetErrorText wrote past the buffer");
  return buffer.data();
}

Bytes StreamOutputs::joined() const {
  Bytes all;
  for (const Bytes& step : steps) all.insert(all.end(), step.begin(), step.end());
  return all;
}

// If initialization fails, Check throws out of the constructor and the destructor does not run, so
// VCERT_Uninitialize is called only for contexts that were opened.
ProviderSession::ProviderSession(const ProviderLibrary& library, const std::string& profile) : m_library(library) {
  Check(PKI_EXPORT(m_library, VCERT_Initialize)(reinterpret_cast<const unsigned char*>(profile.c_str()),
                                                kSigningMode, &m_context));
}

ProviderSession::ProviderSession(const ProviderLibrary& library) : m_library(library) {
  Check(PKI_EXPORT(m_library, VCERT_InitMinimal)(&m_context));
}

ProviderSession::~ProviderSession() { PKI_EXPORT(m_library, VCERT_Uninitialize)(m_context); }

// Takes over a block the library allocated: copies it, then frees it on this context, so the
// caller must not touch block.data again. A null address with length 0 is an empty output and
// needs no freeing, while a block with an address is freed even when its length is 0.
Bytes ProviderSession::takeBlock(const mem_blk& block) const {
  if (block.data == nullptr) {
    if (block.length != 0) throw std::runtime_error("a block of length without an address");
    return {};
  }
  Bytes bytes(block.data, block.data + block.length);
  PKI_EXPORT(m_library, VCERT_FreeMem)(m_context, block.data);
  return bytes;
}

CertificateTexts ProviderSession::activeCertificate() const {
  find_param params{};
  params.kind = 1;
  params.mask = 0x7FFFF;
  find_result result{};
  Check(PKI_EXPORT(m_library, VCERT_FindCert)(m_context, &params, &result));
  if (result.certificates == nullptr) throw std::runtime_error("VCERT_FindCert answered no certificate");
  // The copy has to come before the release, which takes the record's memory away.
  CertificateTexts texts = CopyCertificate(result.certificates[0]);
  PKI_EXPORT(m_library, VCERT_FreeFindResult)(m_context, &result);
  // The release is expected to reset the pointer in the result as well, and this check holds the
  // library to it.
  if (result.certificates != nullptr) throw std::runtime_error("the find result was not released");
  return texts;
}

SignerName ProviderSession::activeSigner() const {
  const CertificateTexts active = activeCertificate();
  return {active.issuer, active.serialNumber};
}

Bytes ProviderSession::signBlock(const Bytes& data, bool detached) const {
  return signBlock(data, detached, activeSigner());
}

// Signs under the names given, without looking up the active certificate, so a caller can also try
// names that do not belong to the profile.
Bytes ProviderSession::signBlock(const Bytes& data, bool detached, const SignerName& signer) const {
  SigningParameters params(signer, kBlockSigning);
  mem_blk input = Input(data);
  mem_blk output{};
  if (detached) {
    mem_blk unused{};
    Check(PKI_EXPORT(m_library, VCERT_CmsBlkDetSignMem)(m_context, params.get(), &input, &unused, &output));
  } else {
    Check(PKI_EXPORT(m_library, VCERT_CmsBlkAttSignMem)(m_context, params.get(), &input, &output));
  }
  return takeBlock(output);
}

// Steps line up with library calls. For 20 bytes in chunks of 7 the pieces are 7, 7 and 6 bytes:
// an attached stream gives four steps (an empty one, two updates, the final), a detached one gives
// two (start and final). The chunk size must be above 0, or the offset would never advance.
StreamOutputs ProviderSession::signStream(const Bytes& data, size_t chunk, bool detached) const {
  SigningParameters params(activeSigner(), detached ? kDetachedStreamSigning : kAttachedStreamSigning);
  StreamOutputs outputs;
  void* stream = nullptr;
  // The second condition lets empty data through once, so a stream is started before the final
  // call.
  for (size_t offset = 0; offset < data.size() || stream == nullptr; offset += chunk) {
    // The piece lives for one round only, so the library must be done with it when the call
    // returns.
    const Bytes piece(data.begin() + static_cast<ptrdiff_t>(offset),
                      data.begin() + static_cast<ptrdiff_t>(std::min(data.size(), offset + chunk)));
    mem_blk input = Input(piece);
    mem_blk output{};
    if (stream == nullptr && detached) {
      Check(PKI_EXPORT(m_library, VCERT_CmsStrDetSignInitMem)(m_context, params.get(), &output, &stream));
      outputs.steps.push_back(takeBlock(output));
      Check(PKI_EXPORT(m_library, VCERT_CmsStrDetSignUpdateMem)(m_context, params.get(), &stream, &input));
    } else if (stream == nullptr) {
      Check(PKI_EXPORT(m_library, VCERT_CmsStrAttSignInitMem)(m_context, params.get(), &input, &stream));
      // The attached start call has no output block. The empty step keeps step i in line with
      // chunk i.
      outputs.steps.emplace_back();
    } else if (detached) {
      Check(PKI_EXPORT(m_library, VCERT_CmsStrDetSignUpdateMem)(m_context, params.get(), &stream, &input));
    } else {
      Check(PKI_EXPORT(m_library, VCERT_CmsStrAttSignUpdateMem)(m_context, params.get(), &stream, &input, &output));
      outputs.steps.push_back(takeBlock(output));
    }
  }
  mem_blk output{};
  if (detached) {
    Check(PKI_EXPORT(m_library, VCERT_CmsStrDetSignFinalMem)(m_context, params.get(), &stream, &output));
  } else {
    Check(PKI_EXPORT(m_library, VCERT_CmsStrAttSignFinalMem)(m_context, params.get(), &stream, &output));
  }
  outputs.steps.push_back(takeBlock(output));
  return outputs;
}

// Makes the calls of a stream's first chunk and drops the handle without a final call, so only the
// context can still reach the stream. The detached start output is still taken, because that block
// is the caller's to free.
void ProviderSession::abandonStream(const Bytes& firstChunk, bool detached) const {
  SigningParameters params(activeSigner(), detached ? kDetachedStreamSigning : kAttachedStreamSigning);
  mem_blk input = Input(firstChunk);
  void* stream = nullptr;
  if (detached) {
    mem_blk output{};
    Check(PKI_EXPORT(m_library, VCERT_CmsStrDetSignInitMem)(m_context, params.get(), &output, &stream));
    takeBlock(output);
    Check(PKI_EXPORT(m_library, VCERT_CmsStrDetSignUpdateMem)(m_context, params.get(), &stream, &input));
  } else {
    Check(PKI_EXPORT(m_library, VCERT_CmsStrAttSignInitMem)(m_context, params.get(), &input, &stream));
  }
}

VerifyOutcome ProviderSession::verify(const Bytes& content, const Bytes& signature) const {
  verify_param params{};
  params.mode = 1;
  params.checks = 7;
  mem_blk contentBlock = Input(content);
  mem_blk signatureBlock = Input(signature);
  verify_result result{};
  VerifyOutcome outcome;
  // The code is kept rather than checked, because a failing verification can still list signers
  // whose status the caller wants. The result starts zeroed, so the loop runs zero times if the
  // call fills nothing in.
  outcome.code = PKI_EXPORT(m_library, VCERT_CmsBlkDetVerifyMem)(m_context, &params, &contentBlock, &signatureBlock,
                                                                 nullptr, &result);
  for (uint32_t i = 0; i < result.count; ++i) {
    const verify_signer& signer = result.signers[i];
    outcome.signers.push_back({signer.status, signer.record ? CopyCertificate(*signer.record) : CertificateTexts{}});
  }
  PKI_EXPORT(m_library, VCERT_FreeVerifyResult)(m_context, &result);
  return outcome;
}

std::vector<SignerName> ProviderSession::messageSigners(const Bytes& message) const {
  mem_blk input = Input(message);
  cms_msginf info{};
  Check(PKI_EXPORT(m_library, VCERT_CmsBlkMsgInfMem)(m_context, &input, &info, 0));
  // Bit 0 of the flags must be set before the count and the signers are relied on.
  if ((info.flags & 1) == 0) throw std::runtime_error("the message information is not marked valid");
  std::vector<SignerName> signers;
  for (uint32_t i = 0; i < info.count; ++i) {
    signers.push_back({Text(info.signers[i].issuer), Text(info.signers[i].serialNumber)});
  }
  PKI_EXPORT(m_library, VCERT_CmsFreeMsgInf)(m_context, &info);
  return signers;
}

Bytes ProviderSession::exportRequest(const SignerName& signer) const {
  // Used here only for the cert_id it builds; the object must live until the export call returns
  // because params points into it.
  SigningParameters names(signer, 0);
  export_param params{kExportRequest, names.id()};
  mem_blk output{};
  Check(PKI_EXPORT(m_library, VCERT_ExportMem)(m_context, &params, &output));
  return takeBlock(output);
}

void ProviderSession::import(uint32_t type, const Bytes& data) const {
  import_param params{type, nullptr};
  mem_blk input = Input(data);
  Check(PKI_EXPORT(m_library, VCERT_ImportMem)(m_context, &params, &input));
}

std::string ProviderSession::xmlRequest() const {
  certificate request{};
  // These two values and the 0x20 below are the ones discovery_methods_test.cpp expects the
  // plug-in to pass for its own request.
  request.flags = 0x80;
  request.requestValue = 28;
  mem_blk output{};
  Check(PKI_EXPORT(m_library, VCERT_CreateXmlRequest)(m_context, 0x20, &request, &output));
  const Bytes xml = takeBlock(output);
  return std::string(xml.begin(), xml.end());
}

Bytes ProviderSession::random(uint32_t count) const {
  mem_blk output{};
  Check(PKI_EXPORT(m_library, VCERT_GenRandom)(m_context, count, &output));
  return takeBlock(output);
}

// Asks for index 0, 1, 2 and so on until a call fails. With two profiles the third call, index 2,
// ends the loop and its code goes to `end`, so the caller can tell the end of the list from
// another failure.
std::vector<std::string> ProviderSession::profileNames(vcert_result& end) const {
  std::vector<std::string> names;
  for (uint32_t index = 0;; ++index) {
    unsigned char name[512] = {};
    end = PKI_EXPORT(m_library, VCERT_QueryRegistryProfile)(m_context, name, sizeof name, index);
    if (end != 0) return names;
    names.push_back(reinterpret_cast<const char*>(name));
  }
}
