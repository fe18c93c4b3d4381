/*
 * Tells which exports exist and which kinds of script each one accepts, by a plain search through
 * a constant table.
 */
#include "export_table.h"

namespace fake_pki {

namespace {

// Names must be spelled as the exports pass them to ExportCall, which looks up scripts by that
// string. The last flag follows the output block: the attached stream's update gives one and the
// detached stream's update does not.
constexpr ExportTraits kExports[] = {
    {"VCERT_InitMinimal", true, false},
    {"VCERT_Initialize", true, false},
    {"VCERT_Uninitialize", true, false},
    {"VCERT_GenRandom", true, true},
    {"VCERT_FreeMem", false, false},
    {"VCERT_GetErrorText", false, false},
    {"VCERT_QueryRegistryProfile", true, false},
    {"VCERT_CreateXmlRequest", true, true},
    {"VCERT_FindCert", true, false},
    {"VCERT_FreeFindResult", false, false},
    {"VCERT_ImportMem", true, false},
    {"VCERT_ExportMem", true, true},
    {"VCERT_CmsBlkDetSignMem", true, true},
    {"VCERT_CmsBlkAttSignMem", true, true},
    {"VCERT_CmsStrDetSignInitMem", true, true},
    {"VCERT_CmsStrDetSignUpdateMem", true, false},
    {"VCERT_CmsStrDetSignFinalMem", true, true},
    {"VCERT_CmsStrAttSignInitMem", true, false},
    {"VCERT_CmsStrAttSignUpdateMem", true, true},
    {"VCERT_CmsStrAttSignFinalMem", true, true},
    {"VCERT_CmsBlkDetVerifyMem", true, false},
    {"VCERT_FreeVerifyResult", false, false},
    {"VCERT_CmsBlkMsgInfMem", true, false},
    {"VCERT_CmsFreeMsgInf", false, false},
};

}  // namespace

const ExportTraits* FindExport(std::string_view name) {
  for (const ExportTraits& traits : kExports) {
    // string_view compares the characters, not the addresses.
    if (name == traits.name) return &traits;
  }
  return nullptr;
}

}  // namespace fake_pki
