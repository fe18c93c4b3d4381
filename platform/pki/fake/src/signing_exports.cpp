// Block and streamed CMS signatures.
// A variant built with FAKE_PKI_WITHOUT_<export> lacks that export.
#include "describe.h"
#include "export_call.h"
#include "provider/provider_exports.h"

using namespace fake_pki;

namespace {

// A streamed step after the opening one: any failure, and the final step,
// end the stream.
template <typename Step>
vcert_result StreamStep(ExportCall& call, void** stream, StreamKind kind, bool final, Step step) {
  // This comes before the context test so that the stream is noted in the log even when the
  // context is bad.
  StreamSlot* slot = call.stream(stream, kind);
  // Misuse returns before the slot is touched, so a stream used with the wrong kind or context
  // stays open for its rightful caller.
  if (!call.contextUsable() || slot == nullptr) return kFakePkiMisuse;
  const vcert_result code = call.result();
  // The step hands out the output, if there is one, so a failed call gives the caller no block to
  // release.
  if (code == 0) step();
  // After a scripted failure in an update, a further call on the same stream is misuse, "used
  // after it ended".
  if (code != 0 || final) slot->open = false;
  return code;
}

// The context must have been checked by the caller, since contextId() would otherwise book the
// stream under 0.
vcert_result OpenStream(ExportCall& call, void** stream, StreamKind kind) {
  if (stream == nullptr) {
    call.misuse("null stream handle");
    return kFakePkiMisuse;
  }
  const vcert_result code = call.result();
  // On failure *stream is not written and no slot is added, so there is nothing to end.
  if (code == 0) {
    StreamSlot* slot = call.state().ledger.openStream(kind, call.contextId());
    *stream = slot;
    call.note("stream=" + std::to_string(slot->id));
  }
  return code;
}

}  // namespace

#ifndef FAKE_PKI_WITHOUT_VCERT_CmsBlkDetSignMem
vcert_result VCERT_CmsBlkDetSignMem(void* context, sign_param* params, mem_blk* data, mem_blk* reserved, mem_blk* out) {
  ExportCall call("VCERT_CmsBlkDetSignMem", context);
  // `reserved` is only logged, as "null", "zeroed" or "set", and does not affect the answer.
  call.note(DescribeSignParams(params) + " length=" + BlockLength(data) + " reserved=" + BlockState(reserved));
  // Recorded before the answer is chosen, so a test sees the data of failed calls too.
  call.input(data);
  return call.answerWithBlock(out);
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_CmsBlkAttSignMem
vcert_result VCERT_CmsBlkAttSignMem(void* context, sign_param* params, mem_blk* data, mem_blk* out) {
  ExportCall call("VCERT_CmsBlkAttSignMem", context);
  // The length and the bytes are logged separately: the line holds only the number, and input()
  // keeps the content.
  call.note(DescribeSignParams(params) + " length=" + BlockLength(data));
  call.input(data);
  return call.answerWithBlock(out);
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_CmsStrDetSignInitMem
vcert_result VCERT_CmsStrDetSignInitMem(void* context, sign_param* params, mem_blk* out, void** stream) {
  ExportCall call("VCERT_CmsStrDetSignInitMem", context);
  call.note(DescribeSignParams(params));
  // Context and output are checked before the stream is opened, so misuse of either leaves no open
  // stream behind.
  if (!call.contextUsable() || !call.takesOutput(out)) return kFakePkiMisuse;
  const vcert_result code = OpenStream(call, stream, StreamKind::Detached);
  // The block comes on top of the stream and needs its own release; ending the stream does not
  // give it back.
  if (code == 0) call.handOutBlock(out);
  return code;
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_CmsStrDetSignUpdateMem
vcert_result VCERT_CmsStrDetSignUpdateMem(void* context, sign_param* params, void** stream, mem_blk* data) {
  ExportCall call("VCERT_CmsStrDetSignUpdateMem", context);
  call.note(DescribeSignParams(params));
  // The step is empty because a detached update has no output. StreamStep adds the stream to the
  // line, so the length noted afterwards follows it, as in "stream=1 length=16".
  const vcert_result code = StreamStep(call, stream, StreamKind::Detached, false, [] {});
  call.note("length=" + BlockLength(data));
  call.input(data);
  return code;
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_CmsStrDetSignFinalMem
vcert_result VCERT_CmsStrDetSignFinalMem(void* context, sign_param* params, void** stream, mem_blk* out) {
  ExportCall call("VCERT_CmsStrDetSignFinalMem", context);
  call.note(DescribeSignParams(params));
  // A null output returns before StreamStep, so the stream is neither logged nor ended and the
  // final step can be called again.
  if (!call.takesOutput(out)) return kFakePkiMisuse;
  // `true` marks the final step, which ends the stream whether the result is 0 or a scripted
  // failure.
  return StreamStep(call, stream, StreamKind::Detached, true, [&] { call.handOutBlock(out); });
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_CmsStrAttSignInitMem
vcert_result VCERT_CmsStrAttSignInitMem(void* context, sign_param* params, mem_blk* data, void** stream) {
  ExportCall call("VCERT_CmsStrAttSignInitMem", context);
  call.note(DescribeSignParams(params) + " length=" + BlockLength(data));
  // An attached stream takes data from its opening call on, so this input is recorded ahead of
  // those of the updates.
  call.input(data);
  if (!call.contextUsable()) return kFakePkiMisuse;
  // No output block is involved here, unlike the detached opening.
  return OpenStream(call, stream, StreamKind::Attached);
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_CmsStrAttSignUpdateMem
vcert_result VCERT_CmsStrAttSignUpdateMem(void* context, sign_param* params, void** stream, mem_blk* data,
                                          mem_blk* out) {
  ExportCall call("VCERT_CmsStrAttSignUpdateMem", context);
  call.note(DescribeSignParams(params));
  if (!call.takesOutput(out)) return kFakePkiMisuse;
  // Each successful update may hand out a block of its own, and each is booked under its call
  // number, such as "VCERT_CmsStrAttSignUpdateMem#2".
  const vcert_result code = StreamStep(call, stream, StreamKind::Attached, false, [&] { call.handOutBlock(out); });
  call.note("length=" + BlockLength(data));
  // The data is recorded even if the step failed or the stream was misused, but not when `out` was
  // null.
  call.input(data);
  return code;
}
#endif

#ifndef FAKE_PKI_WITHOUT_VCERT_CmsStrAttSignFinalMem
vcert_result VCERT_CmsStrAttSignFinalMem(void* context, sign_param* params, void** stream, mem_blk* out) {
  ExportCall call("VCERT_CmsStrAttSignFinalMem", context);
  call.note(DescribeSignParams(params));
  if (!call.takesOutput(out)) return kFakePkiMisuse;
  // StreamKind::Attached makes a handle from the detached opening misuse here, and that stream
  // stays open.
  return StreamStep(call, stream, StreamKind::Attached, true, [&] { call.handOutBlock(out); });
}
#endif
