/*
 * Makes CMS signatures in two steps: StartSignedData sets up the structure and its signer, and a
 * later step feeds the content and completes it. SignBlock does both for data held in memory.
 */
#include "platform/pki/openssl/cms_signing.h"

#include "platform/pki/openssl/crypto_system.h"
#include "platform/pki/openssl/pki_error.h"

namespace {

// CMS_BINARY keeps line endings from being translated before digesting, and CMS_NOSMIMECAP leaves
// out the S/MIME capabilities attribute.
constexpr unsigned int kSignerFlags = CMS_BINARY | CMS_NOSMIMECAP;

}  // namespace

CmsHandle StartSignedData(const KeyProfile& profile, unsigned int flags) {
  // CMS_PARTIAL holds the structure open, so the signer can be added separately with the digest
  // that suits its key.
  CmsHandle cms(Require(CMS_sign(nullptr, nullptr, nullptr, nullptr, CMS_BINARY | CMS_PARTIAL | flags)));
  Require(CMS_add1_signer(cms.get(), &profile.certificate(), &profile.key(),
                          crypto_system::SigningDigest(profile.key()), kSignerFlags));
  return cms;
}

std::vector<uint8_t> SignBlock(const KeyProfile& profile, ByteRange data, bool detached) {
  CmsHandle cms = StartSignedData(profile, detached ? CMS_DETACHED : 0);
  // The digest and the signature are computed here, so the structure has no valid encoding to hand
  // out before this call.
  RequireSuccess(CMS_final(cms.get(), ReadingBio(data).get(), nullptr, CMS_BINARY));
  return CmsDer(*cms);
}

std::vector<uint8_t> CmsDer(CMS_ContentInfo& cms) {
  BioHandle der = WritingBio();
  RequireSuccess(i2d_CMS_bio(der.get(), &cms));
  return TakeBioBytes(*der);
}
