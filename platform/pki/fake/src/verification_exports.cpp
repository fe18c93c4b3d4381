// Verifying signatures and naming a message's signers.
// A variant built with FAKE_PKI_WITHOUT_<export> lacks that export.
#include "defaults.h"
#include "describe.h"
#include "export_call.h"
#include "provider/provider_exports.h"
#include "record_builder.h"

using namespace fake_pki;

#ifndef FAKE_PKI_WITHOUT_VCERT_CmsBlkDetVerifyMem
// The result comes with every code: the provider reports signers alongside
// failures, and the plug-in must release them either way.
vcert_result VCERT_CmsBlkDetVerifyMem(void* context, verify_param* params, mem_blk* content, mem_blk* signature,
                                      mem_blk* reserved, verify_result* result) {
  // The call is logged and its arguments noted before any check, so a refused call still leaves
  // its note.
  ExportCall call("VCERT_CmsBlkDetVerifyMem", context);
  call.note(params ? "mode=" + std::to_string(params->mode) + " checks=" + std::to_string(params->checks)
                   : "params=null");
  call.note("content=" + BlockLength(content) + " signature=" + BlockLength(signature) +
            " reserved=" + BlockState(reserved));
  call.input(content);
  call.input(signature);
  // A refused call returns here before the result is touched; the output is tested only once the
  // context has passed.
  if (!call.contextUsable() || !call.takesOutput(result)) return kFakePkiMisuse;
  // The script is looked up by this call's number, so successive calls can answer differently; a
  // call with no entry gets the default signers.
  const auto* scripted = call.state().verifyResults.forCall(call.number());
  const ArrayScript<SignerScript> signers = scripted ? *scripted : DefaultVerifyResult();
  auto storage = std::make_unique<Arena>();
  result->count = signers.count;
  // The signers are built inside the arena and the result only points at them, so the arena must
  // reach handOut together with the result. Building has to come first, because the move leaves
  // storage empty.
  result->signers = BuildVerifySigners(*storage, signers);
  call.handOut(*result, std::move(storage));
  return call.result();
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_FreeVerifyResult
void VCERT_FreeVerifyResult(void* context, verify_result* result) {
  ExportCall call("VCERT_FreeVerifyResult", context);
  call.release(result);
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_CmsBlkMsgInfMem
vcert_result VCERT_CmsBlkMsgInfMem(void* context, mem_blk* message, cms_msginf* info, uint32_t value) {
  ExportCall call("VCERT_CmsBlkMsgInfMem", context);
  call.note("length=" + BlockLength(message) + " value=" + std::to_string(value));
  call.input(message);
  if (!call.contextUsable() || !call.takesOutput(info)) return kFakePkiMisuse;
  // The code is read before anything is filled in, because only a zero code yields message
  // information; on any other code this function leaves info unwritten. VCERT_CmsBlkDetVerifyMem
  // differs by filling its result whatever the code.
  const vcert_result code = call.result();
  if (code == 0) {
    const auto* scripted = call.state().messageInfos.forCall(call.number());
    const MessageInfoScript script = scripted ? *scripted : DefaultMessageInfo();
    auto storage = std::make_unique<Arena>();
    info->flags = script.flags;
    info->count = script.signers.count;
    info->signers = BuildMessageSigners(*storage, script.signers);
    call.handOut(*info, std::move(storage));
  }
  return code;
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_CmsFreeMsgInf
void VCERT_CmsFreeMsgInf(void* context, cms_msginf* info) {
  ExportCall call("VCERT_CmsFreeMsgInf", context);
  call.release(info);
}
#endif
