/*
 * Opens a minimal provider context and uses it either to list key profiles or to build an XML key
 * request. Both methods call initMinimal themselves, so no set-up call is needed first, and the
 * destructor closes the context. Provider failures surface as exceptions through the base class.
 */
#include "provider/minimum_function.h"

#include "common/text_conversion.h"

namespace {

constexpr uint32_t kProfileNameBytes = 512;
constexpr uint32_t kXmlRequestValue = 0x20;
constexpr uint32_t kRequestRecordFlags = 0x80;
constexpr uint32_t kRequestRecordValue = 28;

}  // namespace

minimumFunction::minimumFunction(const std::string& cryptoType) : cryptoSystemLibrary(cryptoType) {}

minimumFunction::~minimumFunction() {
  // Still null when the context was never opened.
  if (m_context == nullptr) return;
  try {
    callProvider(PROVIDER_EXPORT(VCERT_Uninitialize), m_context);
  } catch (...) {
    // A library that lost its VCERT_Uninitialize export cannot be told from
    // a destructor; the context is given up.
  }
  m_context = nullptr;
}

void minimumFunction::initMinimal() { callChecked(PROVIDER_EXPORT(VCERT_InitMinimal), &m_context); }

void minimumFunction::queryRegistryProfiles(std::vector<std::wstring>& out) {
  out.clear();
  initMinimal();
  for (uint32_t index = 0;; ++index) {
    // One byte more than the provider is told of, so the name always ends.
    unsigned char name[kProfileNameBytes + 1] = {};
    const vcert_result code =
        callProvider(PROVIDER_EXPORT(VCERT_QueryRegistryProfile), m_context, name, kProfileNameBytes, index);
    // The end code is non-zero too, so it must be tested before the failure check, or a complete
    // listing would end in an exception.
    if (code == kVcertNoMoreProfiles) return;
    if (code != 0) {
      recordFailedFunction();
      throwProviderError(code);
    }
    out.push_back(Cp1251ToWide(reinterpret_cast<const char*>(name)));
  }
}

void minimumFunction::makeXmlRequest(std::string& out) {
  out.clear();
  initMinimal();
  mem_blk output{};
  certificate request{};
  request.flags = kRequestRecordFlags;
  request.requestValue = kRequestRecordValue;
  callChecked(PROVIDER_EXPORT(VCERT_CreateXmlRequest), m_context, kXmlRequestValue, &request, &output);
  // The string was cleared above, so a success without data gives an empty request.
  if (output.data == nullptr) return;
  out.assign(reinterpret_cast<const char*>(output.data), output.length);
  freeProviderMemory(m_context, output.data);
}
