// A test on one crypto system: a fresh demo machine, the system's library
// loaded from its system directory, and the openssl command as the judge.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/text_conversion.h"
#include "pki_openssl/demo_machine.h"
#include "pki_openssl/openssl_tool.h"
#include "pki_openssl/provider_session.h"

class PkiTest : public testing::TestWithParam<CryptoSystem> {
 protected:
  const CryptoSystem& system() const { return GetParam(); }

  DemoMachine machine;
  ProviderLibrary library{GetParam().library};
  OpenSslTool openssl{GetParam()};
};

inline std::string SystemName(const testing::TestParamInfo<CryptoSystem>& info) { return info.param.name; }

#define INSTANTIATE_FOR_BOTH_SYSTEMS(suite) \
  INSTANTIATE_TEST_SUITE_P(CryptoSystems, suite, testing::Values(kGostSystem, kRsaSystem), SystemName)

// Binary data that a text-mode signer would change: line ends, a NUL, high bytes.
inline Bytes SampleData() {
  const std::string text = WideToUtf8(L"Платёжное поручение №1\r\nсумма: 100\n");
  Bytes data(text.begin(), text.end());
  data.insert(data.end(), {0x00, 0xFF, 0x0D, 0x0A, 0x1A});
  return data;
}

inline Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
