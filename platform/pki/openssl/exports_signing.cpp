// Block and streamed CMS signatures by the profile's key.
#include "platform/pki/openssl/cms_signing.h"
#include "platform/pki/openssl/cms_stream_signer.h"
#include "platform/pki/openssl/export_support.h"

namespace {

// The profile, once the caller has named its certificate as the signer.
const KeyProfile& Signer(ProviderContext& context, const sign_param* params) {
  const KeyProfile& profile = context.profile();
  profile.requireNamedBy(Required(params).certificate);
  return profile;
}

// `detached` is passed on to SignBlock, and it is all that separates the two block exports. The
// output block is filled after signing has succeeded, so a wrong certificate or a failed signature
// hands out nothing.
vcert_result SignBlockInto(void* context, const sign_param* params, const mem_blk* data, mem_blk* out,
                           bool detached) {
  LockedContext locked(context);
  const ByteRange bytes = InputBytes(data);
  HandOut(*locked, SignBlock(Signer(*locked, params), bytes, detached), out);
  return kPkiSuccess;
}

// A reference to the caller's own variable is returned, so starting a stream can store the handle
// there and finishing can clear it.
void*& StreamHandle(void** stream) { return Required(stream); }

// The stream `handle` names, of the kind the export serves.
StreamSigner& StreamOfKind(ProviderContext& context, void* handle, bool detached) {
  StreamSigner& signer = context.stream(handle);
  // A handle of the other kind is reported like an unknown one, and its stream stays open for the
  // exports that match it.
  if (signer.detached() != detached) throw PkiError(kPkiUnknownStream);
  return signer;
}

// Ends the stream whatever the outcome, handing out its last bytes.
vcert_result FinishStream(void* context, void** stream, mem_blk* out, bool detached) {
  LockedContext locked(context);
  void*& handle = StreamHandle(stream);
  // The output block and the stream's kind are checked before the stream is taken out of the
  // context, so a failure up to here leaves it open and the handle unchanged.
  Required(out);
  StreamOfKind(*locked, handle, detached);
  // From here the local pointer owns the signer. The handle is cleared before `finish` runs, so if
  // that or the handing out throws, the signer is destroyed and the caller holds no stale handle.
  std::unique_ptr<StreamSigner> signer = locked->endStream(handle);
  handle = nullptr;
  HandOut(*locked, signer->finish(), out);
  return kPkiSuccess;
}

}  // namespace

VCERT_API vcert_result VCERT_CmsBlkDetSignMem(void* context, sign_param* params, mem_blk* data, mem_blk*,
                                              mem_blk* out) {
  return Guarded([&] { return SignBlockInto(context, params, data, out, true); });
}

VCERT_API vcert_result VCERT_CmsBlkAttSignMem(void* context, sign_param* params, mem_blk* data, mem_blk* out) {
  return Guarded([&] { return SignBlockInto(context, params, data, out, false); });
}

VCERT_API vcert_result VCERT_CmsStrDetSignInitMem(void* context, sign_param* params, mem_blk* out, void** stream) {
  return Guarded([&] {
    LockedContext locked(context);
    void*& handle = StreamHandle(stream);
    auto signer = std::make_unique<StreamSigner>(Signer(*locked, params), true);
    // The signer's opening output goes to the caller before the stream is registered. If handing
    // it out fails, the signer dies with this call and no handle is given.
    HandOut(*locked, signer->takeOutput(), out);
    handle = locked->startStream(std::move(signer));
    return kPkiSuccess;
  });
}

VCERT_API vcert_result VCERT_CmsStrDetSignUpdateMem(void* context, sign_param*, void** stream, mem_blk* data) {
  return Guarded([&] {
    LockedContext locked(context);
    // There is no output block at this step, so nothing is taken from the signer here. The block
    // is checked before `write` is entered, so a bad one leaves the stream as it was.
    StreamOfKind(*locked, StreamHandle(stream), true).write(InputBytes(data));
    return kPkiSuccess;
  });
}

VCERT_API vcert_result VCERT_CmsStrDetSignFinalMem(void* context, sign_param*, void** stream, mem_blk* out) {
  return Guarded([&] { return FinishStream(context, stream, out, true); });
}

VCERT_API vcert_result VCERT_CmsStrAttSignInitMem(void* context, sign_param* params, mem_blk* data, void** stream) {
  return Guarded([&] {
    LockedContext locked(context);
    // The handle variable is checked before any signing work, because without it a started stream
    // could not be named again.
    void*& handle = StreamHandle(stream);
    const ByteRange first = InputBytes(data);
    auto signer = std::make_unique<StreamSigner>(Signer(*locked, params), false);
    // The first chunk's encoding waits in the signer for the next step.
    signer->write(first);
    handle = locked->startStream(std::move(signer));
    return kPkiSuccess;
  });
}

VCERT_API vcert_result VCERT_CmsStrAttSignUpdateMem(void* context, sign_param*, void** stream, mem_blk* data,
                                                    mem_blk* out) {
  return Guarded([&] {
    LockedContext locked(context);
    // This check must precede `write`, which changes the stream. A null block found afterwards
    // would leave the chunk already signed, and a caller repeating the call would add it twice.
    Required(out);
    StreamSigner& signer = StreamOfKind(*locked, StreamHandle(stream), false);
    signer.write(InputBytes(data));
    // Output is taken after each chunk, and the first call here also collects what the initial
    // chunk left in the signer.
    HandOut(*locked, signer.takeOutput(), out);
    return kPkiSuccess;
  });
}

VCERT_API vcert_result VCERT_CmsStrAttSignFinalMem(void* context, sign_param*, void** stream, mem_blk* out) {
  return Guarded([&] { return FinishStream(context, stream, out, false); });
}
