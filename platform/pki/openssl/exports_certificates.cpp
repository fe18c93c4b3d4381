// The profile's certificate, requests for its key, and imports.
#include "platform/pki/openssl/certificate_request.h"
#include "platform/pki/openssl/export_support.h"
#include "platform/pki/openssl/store_import.h"
#include "platform/pki/openssl/xml_key_request.h"

namespace {

constexpr uint32_t kExportCertificateRequest = 260;

}  // namespace

VCERT_API vcert_result VCERT_FindCert(void* context, find_param* params, find_result* result) {
  return Guarded([&] {
    Required(params);
    find_result& out = Required(result);
    LockedContext locked(context);
    // The record gets its own heap allocation, so its address can be given to the caller and the
    // owner moved afterwards without moving the record.
    auto record = std::make_unique<CertificateRecord>(locked->profile().describe());
    out.unread = 0;
    out.certificates = record->record();
    // `keep` files the storage under the address just written to the caller's result.
    // VCERT_FreeFindResult passes that same address to `release`, so the two must stay equal.
    locked->keep(out.certificates, std::move(record));
    return kPkiSuccess;
  });
}

VCERT_API void VCERT_FreeFindResult(void* context, find_result* result) {
  GuardedRelease([&] {
    if (result == nullptr || result->certificates == nullptr) return;
    // The result is reset once `release` confirms the address. Otherwise it is left as the caller
    // passed it.
    if (LockedContext(context)->release(result->certificates)) *result = find_result{};
  });
}

VCERT_API vcert_result VCERT_ImportMem(void* context, import_param* params, mem_blk* data) {
  return Guarded([&] {
    const uint32_t type = Required(params).type;
    // A malformed block is refused before the context is locked or the profile or store is
    // touched.
    const ByteRange bytes = InputBytes(data);
    LockedContext locked(context);
    if (type == kImportProfileCertificate) {
      SetProfileCertificate(locked->profile(), bytes);
    } else {
      StoreObject(type, bytes);
    }
    return kPkiSuccess;
  });
}

VCERT_API vcert_result VCERT_ExportMem(void* context, export_param* params, mem_blk* out) {
  return Guarded([&] {
    const export_param& request = Required(params);
    LockedContext locked(context);
    if (request.type != kExportCertificateRequest) throw PkiError(kPkiUnsupportedType);
    const KeyProfile& profile = locked->profile();
    // The caller must name the profile's own certificate by issuer and serial number before a
    // request is built from its key.
    profile.requireNamedBy(request.certificate);
    HandOut(*locked, CertificateRequestDer(profile), out);
    return kPkiSuccess;
  });
}

VCERT_API vcert_result VCERT_CreateXmlRequest(void* context, uint32_t, certificate*, mem_blk* out) {
  return Guarded([&] {
    LockedContext locked(context);
    // The request takes nothing from the profile, and the number and certificate arguments are
    // ignored; the context serves to hand the block out.
    HandOut(*locked, NewXmlKeyRequest(), out);
    return kPkiSuccess;
  });
}
