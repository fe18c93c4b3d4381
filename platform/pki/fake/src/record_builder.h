// Builds the provider's records from scripts, with every address they hold
// inside one arena.
#pragma once

#include "arena.h"
#include "provider/provider_records.h"
#include "scripts.h"

namespace fake_pki {

certificate* BuildCertificates(Arena& arena, const ArrayScript<CertificateScript>& script);
verify_signer* BuildVerifySigners(Arena& arena, const ArrayScript<SignerScript>& script);
msginf_signer* BuildMessageSigners(Arena& arena, const ArrayScript<MessageSignerScript>& script);

}  // namespace fake_pki
