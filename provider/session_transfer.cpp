// Moving objects between the page and the provider: imports and exports.
#include "provider/session_value.h"
#include "provider/signer_identification.h"

void sessionValue::importObject(const std::vector<uint8_t>& data, uint32_t type) {
  prepareReadContext();
  import_param params{};
  params.type = type;
  mem_blk input = InputBlock(data);
  callChecked(PROVIDER_EXPORT(VCERT_ImportMem), m_context, &params, &input);
}

void sessionValue::exportObject(std::vector<uint8_t>& out, uint32_t type) {
  // Emptied before the calls that can throw, so a failed export does not leave the caller's
  // earlier bytes in place.
  out.clear();
  // This order is needed: with nothing cached, loadActiveCertificate throws when no context is
  // open, and the signer below dereferences the certificate it loads.
  prepareSignContext();
  loadActiveCertificate();
  SignerIdentification signer(*m_activeCertificate);
  export_param params{};
  params.type = type;
  // `params` points into `signer`, which must therefore outlive the export call.
  params.certificate = signer.id();
  mem_blk output{};
  callChecked(PROVIDER_EXPORT(VCERT_ExportMem), m_context, &params, &output);
  out = CopyBlock(output);
  freeProviderMemory(m_context, output.data);
}
