#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "provider/signer_identification.h"

namespace {

// The provider reads the record's 24 bytes as they lie, so its padding must
// be zero even where the storage held something else before.
TEST(SignerIdentification, EveryByteButTheTwoAddressesIsZero) {
  const unsigned char issuer[] = "CN=Issuer";
  const unsigned char serialNumber[] = "01";
  certificate record{};
  record.issuer = issuer;
  record.serialNumber = serialNumber;
  const CertificateInfo info(record);

  alignas(SignerIdentification) unsigned char storage[sizeof(SignerIdentification)];
  std::memset(storage, 0xFF, sizeof storage);
  auto* signer = new (storage) SignerIdentification(info);
  unsigned char bytes[sizeof(cert_id)];
  std::memcpy(bytes, signer->id(), sizeof bytes);
  EXPECT_STREQ(reinterpret_cast<const char*>(signer->id()->issuer), "CN=Issuer");
  EXPECT_STREQ(reinterpret_cast<const char*>(signer->id()->serialNumber), "01");
  signer->~SignerIdentification();

  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 8), std::vector<unsigned char>(8, 0));
}

}  // namespace
