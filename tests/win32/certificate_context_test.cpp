/*
 * Checks certificate contexts made from DER bytes. The first test builds certificates for several
 * key algorithms and reads the fields back through the context; the second feeds in unusable input
 * and compares the error codes. Both go through the same create and free calls, and every context
 * that is created is freed.
 */
#include <gtest/gtest.h>
#include <wincrypt.h>

#include <string>
#include <vector>

#include "support/test_certificate.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

// A null blob gives an empty vector, so no arithmetic is done on a null pointer.
Bytes BlobBytes(const BYTE* data, DWORD length) { return data ? Bytes(data, data + length) : Bytes(); }

TEST(CertificateContext, DescribesTheSubjectKeyOfItsOwnCopy) {
  const Bytes key = {0x04, 0x40, 0x01, 0x02, 0x03};
  for (const char* algorithm : {test_support::kRsaKeyAlgorithm, test_support::kGost2012KeyAlgorithm,
                                test_support::kEcKeyAlgorithm, "1.2.643.2.21"}) {
    Bytes der = test_support::CertificateWithKey(algorithm, key);
    const PCCERT_CONTEXT context = CertCreateCertificateContext(kEncoding, der.data(), static_cast<DWORD>(der.size()));
    // This must stop the test, since the lines below dereference the context.
    ASSERT_NE(context, nullptr) << algorithm;
    const Bytes original = der;
    // Wiping the input after saving a copy shows that the context keeps its own bytes: if it
    // pointed into der, the next comparison would see zeros.
    der.assign(der.size(), 0);
    EXPECT_EQ(BlobBytes(context->pbCertEncoded, context->cbCertEncoded), original);
    EXPECT_EQ(context->dwCertEncodingType, kEncoding);
    const CERT_INFO& info = *context->pCertInfo;
    // X.509 counts versions from zero, so 2 means version 3.
    EXPECT_EQ(info.dwVersion, 2u);
    const CERT_PUBLIC_KEY_INFO& keyInfo = info.SubjectPublicKeyInfo;
    EXPECT_STREQ(keyInfo.Algorithm.pszObjId, algorithm);
    // 05 00 is the DER NULL, given here as the algorithm's parameters.
    EXPECT_EQ(BlobBytes(keyInfo.Algorithm.Parameters.pbData, keyInfo.Algorithm.Parameters.cbData),
              (Bytes{0x05, 0x00}));
    EXPECT_EQ(BlobBytes(keyInfo.PublicKey.pbData, keyInfo.PublicKey.cbData), key);
    EXPECT_TRUE(CertFreeCertificateContext(context));
  }
}

TEST(CertificateContext, RefusesWhatIsNoCertificateAsWindowsDoes) {
  const Bytes whole = test_support::CertificateWithKey(test_support::kRsaKeyAlgorithm);
  // The two tag cases are complete DER, so their lengths are right and only the types are wrong:
  // 04 is an octet string, and 30 is a sequence that holds the text 0C 01 'a'.
  const struct {
    const char* what;
    Bytes bytes;
    DWORD encoding;
    HRESULT error;
  } cases[] = {
      {"no bytes", {}, kEncoding, CRYPT_E_ASN1_EOD},
      {"cut short", Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)), kEncoding,
       CRYPT_E_ASN1_EOD},
      {"an octet string", {0x04, 0x03, 'a', 'b', 'c'}, kEncoding, CRYPT_E_ASN1_BADTAG},
      {"a sequence of text", {0x30, 0x03, 0x0C, 0x01, 'a'}, kEncoding, CRYPT_E_ASN1_BADTAG},
      {"no X.509 encoding", whole, PKCS_7_ASN_ENCODING, E_INVALIDARG},
  };
  for (const auto& c : cases) {
    // Clearing the error keeps a code left by the previous case from passing for this one's.
    SetLastError(0);
    EXPECT_EQ(CertCreateCertificateContext(c.encoding, c.bytes.data(), static_cast<DWORD>(c.bytes.size())), nullptr)
        << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << c.what;
  }
  EXPECT_TRUE(CertFreeCertificateContext(nullptr));
}

}  // namespace
