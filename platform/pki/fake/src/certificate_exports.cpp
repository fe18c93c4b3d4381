// Finding, importing and exporting certificates.
// A variant built with FAKE_PKI_WITHOUT_<export> lacks that export.
#include "defaults.h"
#include "describe.h"
#include "export_call.h"
#include "provider/provider_exports.h"
#include "record_builder.h"

using namespace fake_pki;

#ifndef FAKE_PKI_WITHOUT_VCERT_FindCert
vcert_result VCERT_FindCert(void* context, find_param* params, find_result* result) {
  ExportCall call("VCERT_FindCert", context);
  // Noted before the checks, so the parameters of a refused call are noted too, and null ones are
  // never read.
  call.note(params ? "kind=" + std::to_string(params->kind) + " mask=" + Hex(params->mask) : "params=null");
  if (!call.contextUsable() || !call.takesOutput(result)) return kFakePkiMisuse;
  const vcert_result code = call.result();
  // A failure code leaves `result` unwritten and allocates nothing.
  if (code == 0) {
    const auto* scripted = call.state().findResults.forCall(call.number());
    auto storage = std::make_unique<Arena>();
    // Without a script for this call number, the answer is the single default certificate.
    result->certificates = BuildCertificates(*storage, scripted ? *scripted : DefaultFindResult());
    // The records just built lie in the arena, so its ownership goes along with the result;
    // freeing it at the end of this block would leave `certificates` dangling.
    call.handOut(*result, std::move(storage));
  }
  return code;
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_FreeFindResult
void VCERT_FreeFindResult(void* context, find_result* result) {
  ExportCall call("VCERT_FreeFindResult", context);
  call.release(result);
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_ImportMem
vcert_result VCERT_ImportMem(void* context, import_param* params, mem_blk* data) {
  ExportCall call("VCERT_ImportMem", context);
  call.note(params ? "type=" + std::to_string(params->type) +
                         " reserved=" + (params->reserved ? std::string("set") : std::string("null"))
                   : "params=null");
  call.note("length=" + BlockLength(data));
  // Taken in before the context is checked, so a test can inspect the data even of a refused call.
  call.input(data);
  if (!call.contextUsable()) return kFakePkiMisuse;
  // The data is not parsed: with a usable context, the answer is whatever code applies to this
  // call.
  return call.result();
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_ExportMem
vcert_result VCERT_ExportMem(void* context, export_param* params, mem_blk* out) {
  ExportCall call("VCERT_ExportMem", context);
  call.note(params ? "type=" + std::to_string(params->type) + " " + DescribeCertId(params->certificate)
                   : "params=null");
  // `params` only goes into the note; the certificate it names does not affect the block handed
  // out.
  return call.answerWithBlock(out);
}
#endif
