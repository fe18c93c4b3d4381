/*
 * Runs the life of a session's provider context. The constructor only borrows a temporary context
 * to make the id; the lasting one is opened through ensureContext when an operation first asks for
 * it. m_context and m_contextFlags together tell whether a context is open and in which mode, and
 * a read-mode context is closed and reopened when signing is needed.
 */
#include "provider/session_value.h"

#include "common/ardel_exception.h"
#include "common/base64.h"

namespace {

constexpr uint32_t kReadMode = 0x80000065;
constexpr uint32_t kSigningMode = 101;
constexpr uint32_t kReadModeBit = 0x80000000;
constexpr uint32_t kSessionIdBytes = 16;
const unsigned char kDefaultProfile[] = "My";

}  // namespace

sessionValue::sessionValue(const std::string& cryptoType, const std::string& profileCp1251)
    : cryptoSystemLibrary(cryptoType), m_profile(profileCp1251) {
  // The id comes from a temporary minimal context of its own, closed again
  // whatever happens.
  void* temporary = nullptr;
  vcert_result failure = callProvider(PROVIDER_EXPORT(VCERT_InitMinimal), &temporary);
  if (failure != 0) {
    recordFailedFunction();
  } else {
    mem_blk random{};
    failure = callProvider(PROVIDER_EXPORT(VCERT_GenRandom), temporary, kSessionIdBytes, &random);
    if (failure != 0) recordFailedFunction();
    // Tests the pointer, not `failure`, so a block handed back along with an error is freed too.
    if (random.data != nullptr) {
      m_id = Base64Encode(random.data, static_cast<int32_t>(random.length));
      freeProviderMemory(temporary, random.data);
    }
  }
  if (temporary != nullptr) callProvider(PROVIDER_EXPORT(VCERT_Uninitialize), temporary);
  // Thrown last, so the temporary context is already closed; the result of that closing call is
  // ignored and `failure` keeps the earlier error.
  if (failure != 0) throwProviderError(failure);
}

sessionValue::~sessionValue() {
  try {
    close();
  } catch (...) {
    // A library that lost its VCERT_Uninitialize export cannot be told from
    // a destructor; the context is given up.
  }
}

// An open context is kept whatever its mode; `flags` counts only when a new one is opened.
void sessionValue::ensureContext(uint32_t flags) {
  if (m_context != nullptr) return;
  const unsigned char* profile =
      m_profile.empty() ? kDefaultProfile : reinterpret_cast<const unsigned char*>(m_profile.c_str());
  callChecked(PROVIDER_EXPORT(VCERT_Initialize), profile, flags, &m_context);
  m_contextFlags = flags;
}

void sessionValue::prepareReadContext() { ensureContext(kReadMode); }

void sessionValue::prepareSignContext() {
  // The modes differ in the top bit alone: 0x80000065 has it, 101 (0x65) does not. The flags can
  // still say read mode after a failed reopening, hence the separate null check on m_context.
  if ((m_contextFlags & kReadModeBit) != 0) {
    if (m_context != nullptr) callProvider(PROVIDER_EXPORT(VCERT_Uninitialize), m_context);
    m_context = nullptr;
  }
  ensureContext(kSigningMode);
}

void sessionValue::loadActiveCertificate() {
  // A cached certificate is returned before the context is looked at, and it survives a switch to
  // signing mode.
  if (m_activeCertificate) return;
  if (m_context == nullptr) throw ArdelBadParamException();
  find_param params{};
  params.kind = 1;
  params.mask = 0x7FFFF;
  find_result result{};
  callChecked(PROVIDER_EXPORT(VCERT_FindCert), m_context, &params, &result);
  // Takes the first certificate found, while the result is still allocated.
  if (result.certificates != nullptr) m_activeCertificate = std::make_unique<CertificateInfo>(result.certificates[0]);
  callProvider(PROVIDER_EXPORT(VCERT_FreeFindResult), m_context, &result);
  // A provider that found nothing has no certificate to sign with.
  if (!m_activeCertificate) throw ArdelBadParamException();
}

void sessionValue::close() {
  if (m_context != nullptr) {
    void* context = m_context;
    // Cleared before the call, so a throw from it cannot leave a handle to be closed twice.
    m_context = nullptr;
    callProvider(PROVIDER_EXPORT(VCERT_Uninitialize), context);
  }
  m_activeCertificate.reset();
}
