// Provider libraries that lack an export: a program of its own, since the
// plug-in keeps the libraries it loaded.
#include <gtest/gtest.h>

#include <memory>

#include "support/expect_failure.h"
#include "provider/session_table.h"
#include "support/crypto_providers.h"
#include "support/fake_provider.h"
#include "support/temporary_machine.h"
#include "support/user_language.h"

namespace {

using test_support::FakeBuild;
using test_support::FakeProvider;
using test_support::Language;
using test_support::ProviderFile;

TEST(MissingProviderExport, IsCantLoadInEveryLanguage) {
  TemporaryMachine machine;
  test_support::SetCryptoProviders({test_support::kValidataCsp});
  FakeProvider gost(ProviderFile::Gost, FakeBuild::WithoutFindCert);
  FakeProvider rsa(ProviderFile::Rsa, FakeBuild::WithoutGetErrorText);
  rsa.setResult("VCERT_InitMinimal", 0xE0000001);
  {
    SessionTable table;
    auto session = *table.findSession(table.initSession("GOST", L""));
    session->prepareReadContext();
    for (Language language : {Language::Russian, Language::English}) {
      if (!test_support::UseLanguage(language)) continue;
      EXPECT_EQ(FailureText([&] { session->loadActiveCertificate(); }), "Can't load");
      // A provider failure whose text cannot be asked for.
      EXPECT_EQ(FailureText([&] { table.initSession("RSA", L""); }), "Can't load");
    }
  }
  EXPECT_EQ(gost.problems(), "");
  g_gostLibrary.unload();
  g_rsaLibrary.unload();
}

}  // namespace
