// Provider libraries that are not installed, then are: a program of its own,
// since the plug-in keeps a library loaded once it loaded it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/ardel_exception.h"
#include "support/expect_failure.h"
#include "provider/crypto_system_library.h"
#include "support/crypto_providers.h"
#include "support/fake_provider.h"
#include "support/temporary_machine.h"
#include "support/user_language.h"

namespace {

using test_support::Language;

// This hint is expected in both languages, unlike the RSA one. It is compared whole, so its blanks
// and line breaks are part of the check.
const char kGostHint[] =
    "Для работы плагина VelkBrowserPlugin необходимо установить на ПК :\r\n"
    "Для ГОСТ - криптографии - «АПК Клиент ТЛ»(32bit или 64bit в зависимости от разрядности ОС Windows)  "
    "и СКЗИ «Валидата CSP»(32bit или 64bit в зависимости от разрядности ОС Windows).";

// Gives the RSA hint for the language in force; the two texts differ in content as well as in
// language.
std::string RsaHint(Language language) {
  return language == Language::Russian
             ? "Для работы плагина VelkBrowserPlugin необходимо установить на ПК:\r\n"
               "Для RSA - криптографии - «ПКЗИ СЭД ТЛ»(32bit или 64bit в зависимости от разрядности ОС Windows) ."
             : "To run VelkBrowserPlugin, it requires to install the following programs on your PC:\r\n"
               "For algorithm RSA -VELK EDI Tessar";
}

// A failed load is not remembered: the same process first fails for both libraries and then
// succeeds for each as soon as its file is there.
TEST(MissingProviderLibrary, EachHolderIsTriedAgainUntilItsLibraryLoads) {
  TemporaryMachine machine;
  // Both files have to be gone before the first attempt, because a holder that had loaded its
  // library would keep it.
  for (const char* file : {"zpki1.dll", "rpki1.dll"}) std::filesystem::remove(machine.systemDirectory() / file);
  test_support::SetCryptoProviders({test_support::kValidataCsp});
  for (Language language : {Language::Russian, Language::English}) {
    if (!test_support::UseLanguage(language)) continue;
    EXPECT_EQ(FailureText([] { cryptoSystemLibrary library("GOST"); }), kGostHint);
    EXPECT_EQ(FailureText([] { cryptoSystemLibrary library("RSA"); }), RsaHint(language));
  }

  // Creating the fake puts the GOST library in place. RSA must go on failing until its own fake
  // exists, which shows that the holders do not depend on each other.
  auto gost = std::make_unique<test_support::FakeProvider>(test_support::ProviderFile::Gost);
  EXPECT_NO_THROW(cryptoSystemLibrary library("GOST"));
  EXPECT_FALSE(g_rsaLibrary.isLoaded());
  EXPECT_THROW(cryptoSystemLibrary library("RSA"), ArdelException);

  auto rsa = std::make_unique<test_support::FakeProvider>(test_support::ProviderFile::Rsa);
  EXPECT_NO_THROW(cryptoSystemLibrary library("RSA"));
  // The plug-in's holders keep their libraries until the process ends.
  g_gostLibrary.unload();
  // The holders outlive this test, but the fakes and the temporary machine are destroyed at its
  // end. Both libraries are released first, as Windows does not delete a DLL that is still loaded.
  g_rsaLibrary.unload();
}

}  // namespace
