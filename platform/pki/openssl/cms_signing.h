// CMS SignedData by the profile's key: one signer, named by issuer and
// serial number, its certificate included, the content signed as binary.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pki/openssl/key_profile.h"
#include "platform/pki/openssl/openssl_bytes.h"

// Signing answers a SignedData still waiting for its content; `flags` adds
// CMS_DETACHED or CMS_STREAM to how it is made.
CmsHandle StartSignedData(const KeyProfile& profile, unsigned int flags);

// SignBlock answers the DER of a signature over `data`, which holds the
// data unless `detached`.
std::vector<uint8_t> SignBlock(const KeyProfile& profile, ByteRange data, bool detached);

// The DER of a finished CMS structure.
std::vector<uint8_t> CmsDer(CMS_ContentInfo& cms);
