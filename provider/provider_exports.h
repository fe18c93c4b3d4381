// The functions the provider's PKI library exports. The plug-in never links
// them: it looks each one up by name at every call (provider_call.h) and
// uses these declarations only for their types. A library built to stand in
// for the provider defines them with VCERT_BUILDING_PROVIDER set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "provider/provider_records.h"

#if defined(VCERT_BUILDING_PROVIDER) && defined(_WIN32)
#define VCERT_API extern "C" __declspec(dllexport)
#elif defined(VCERT_BUILDING_PROVIDER)
#define VCERT_API extern "C" __attribute__((visibility("default")))
#else
#define VCERT_API extern "C"
#endif

// Result codes: 0 is success, anything else a failure VCERT_GetErrorText can name.
using vcert_result = uint32_t;

VCERT_API vcert_result VCERT_InitMinimal(void** context);
VCERT_API vcert_result VCERT_Initialize(const unsigned char* profile, uint32_t flags, void** context);
VCERT_API vcert_result VCERT_Uninitialize(void* context);
VCERT_API vcert_result VCERT_GenRandom(void* context, uint32_t count, mem_blk* out);
VCERT_API void VCERT_FreeMem(void* context, void* data);
VCERT_API char* VCERT_GetErrorText(vcert_result code, char* buffer, size_t size);

VCERT_API vcert_result VCERT_QueryRegistryProfile(void* context, unsigned char* name, uint32_t size, uint32_t index);
VCERT_API vcert_result VCERT_CreateXmlRequest(void* context, uint32_t value, certificate* request, mem_blk* out);

VCERT_API vcert_result VCERT_FindCert(void* context, find_param* params, find_result* result);
VCERT_API void VCERT_FreeFindResult(void* context, find_result* result);
VCERT_API vcert_result VCERT_ImportMem(void* context, import_param* params, mem_blk* data);
VCERT_API vcert_result VCERT_ExportMem(void* context, export_param* params, mem_blk* out);

VCERT_API vcert_result VCERT_CmsBlkDetSignMem(void* context, sign_param* params, mem_blk* data, mem_blk* reserved,
                                              mem_blk* out);
VCERT_API vcert_result VCERT_CmsBlkAttSignMem(void* context, sign_param* params, mem_blk* data, mem_blk* out);

VCERT_API vcert_result VCERT_CmsStrDetSignInitMem(void* context, sign_param* params, mem_blk* out, void** stream);
VCERT_API vcert_result VCERT_CmsStrDetSignUpdateMem(void* context, sign_param* params, void** stream, mem_blk* data);
VCERT_API vcert_result VCERT_CmsStrDetSignFinalMem(void* context, sign_param* params, void** stream, mem_blk* out);
VCERT_API vcert_result VCERT_CmsStrAttSignInitMem(void* context, sign_param* params, mem_blk* data, void** stream);
VCERT_API vcert_result VCERT_CmsStrAttSignUpdateMem(void* context, sign_param* params, void** stream, mem_blk* data,
                                                    mem_blk* out);
VCERT_API vcert_result VCERT_CmsStrAttSignFinalMem(void* context, sign_param* params, void** stream, mem_blk* out);

VCERT_API vcert_result VCERT_CmsBlkDetVerifyMem(void* context, verify_param* params, mem_blk* content,
                                                mem_blk* signature, mem_blk* reserved, verify_result* result);
VCERT_API void VCERT_FreeVerifyResult(void* context, verify_result* result);
VCERT_API vcert_result VCERT_CmsBlkMsgInfMem(void* context, mem_blk* message, cms_msginf* info, uint32_t value);
VCERT_API void VCERT_CmsFreeMsgInf(void* context, cms_msginf* info);

// Codes the plug-in treats as answers rather than failures.
constexpr vcert_result kVcertNoMoreProfiles = 0xE0D5001A;
constexpr vcert_result kVcertSignerStatusDeferred = 0xE0700019;
