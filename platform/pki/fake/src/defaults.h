// What the fake answers where the tests scripted nothing.
#pragma once

#include <cstdint>
#include <string>

#include "scripts.h"

namespace fake_pki {

CertificateScript DefaultCertificate();
ArrayScript<CertificateScript> DefaultFindResult();
ArrayScript<SignerScript> DefaultVerifyResult();
MessageInfoScript DefaultMessageInfo();

// "<export>#<n>": tells the outputs of different calls apart.
std::string DefaultOutput(const std::string& function, uint32_t call);
std::string DefaultErrorText(uint32_t code);

}  // namespace fake_pki
