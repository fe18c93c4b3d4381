#include <gtest/gtest.h>

#include "support/expect_failure.h"
#include "provider/crypto_system_library.h"
#include "provider/session_value.h"
#include "support/fake_provider_environment.h"
#include "support/crypto_providers.h"
#include "support/user_language.h"

namespace {

using test_support::Language;

class CryptoSystemLibraryTest : public FakeProviderTest {};

// Names must match exactly: case and outer blanks make a name unknown. The message shows the name
// converted from Windows-1251, so the four bytes of the last case appear as Cyrillic letters,
// which are not the Latin "GOST".
TEST_F(CryptoSystemLibraryTest, UnknownNamesAreShownAsWindows1251) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {{"gost", "gost"}, {"Rsa", "Rsa"}, {" GOST", " GOST"}, {"RSA ", "RSA "}, {"", ""},
               {"\xC3\xCE\xD1\xD2", "ГОСТ"}};
  for (Language language : {Language::Russian, Language::English}) {
    if (!test_support::UseLanguage(language)) continue;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.shown);
      const std::string expected = language == Language::Russian
                                       ? "Неизвестный тип криптосистемы: " + c.shown + ".Возможные типы : GOST, RSA"
                                       : "Unknown the cryptographic algorithm." + c.shown +
                                             "The valuable algorithms are GOST, RSA";
      EXPECT_EQ(FailureText([&] { cryptoSystemLibrary library(c.name); }), expected);
    }
  }
}

TEST_F(CryptoSystemLibraryTest, GostNeedsAValidataCspOfType80Or81) {
  using test_support::CryptoProvider;
  struct Case {
    std::vector<CryptoProvider> providers;
    bool usable;
  };
  std::vector<Case> cases = {
      {{}, false},
      {{{L"Validata CSP", 24}}, false},
      {{{L"validata CSP", 80}}, false},
      {{{L"Microsoft Base", 1}, {L"Валидата Validata GOST", 81}}, true},
      {{{L"Validata CSP", 80}}, true},
  };
#ifndef _WIN32
  // Only the stand-in's registry holds a name too long for the buffer (the
  // real one refuses key names that long): that provider is skipped.
  cases.push_back({{{std::wstring(300, L'x'), 1}, {L"Validata CSP", 80}}, true});
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.providers.size()) + (c.usable ? " usable" : " unusable"));
    test_support::SetCryptoProviders(c.providers);
    if (c.usable) {
      EXPECT_NO_THROW(cryptoSystemLibrary library("GOST"));
    } else {
      EXPECT_EQ(FailureText([] { cryptoSystemLibrary library("GOST"); }), "На ПК не установлено СКЗИ «Валидата CSP»");
    }
    // The library stays loaded either way; RSA needs no CSP at all.
    EXPECT_TRUE(g_gostLibrary.isLoaded());
    EXPECT_NO_THROW(cryptoSystemLibrary library("RSA"));
  }
}

// Every index then fails and "no more items" never comes: the walk must
// still end.
TEST_F(CryptoSystemLibraryTest, UnreadableProviderListIsNoValidataCsp) {
  const test_support::UnreadableCryptoProviders unreadable;
  EXPECT_EQ(FailureText([] { cryptoSystemLibrary library("GOST"); }), "На ПК не установлено СКЗИ «Валидата CSP»");
  EXPECT_TRUE(g_gostLibrary.isLoaded());
}

// The message is the provider's text, the code in hex and the function that failed. Code 26
// appears as 0x1a, and with an empty provider text the message simply starts at the blank before
// the bracket.
TEST_F(CryptoSystemLibraryTest, ProviderFailuresCarryTextCodeAndFunction) {
  Gost().setErrorText(26, std::string());
  Gost().setResult("VCERT_InitMinimal", 26);
  Rsa().setErrorText(0xE0000001, std::string("\xCE\xF8\xE8\xE1\xEA\xE0"));  // "Ошибка"
  // RSA is made to fail one call later than GOST, so the function named must be the one that
  // failed and not just the first one called.
  Rsa().setResult("VCERT_GenRandom", 0xE0000001);
  for (Language language : {Language::Russian, Language::English}) {
    if (!test_support::UseLanguage(language)) continue;
    const std::string separator = language == Language::Russian ? " ). Функция: " : " ). Function: ";
    EXPECT_EQ(FailureText([] { sessionValue session("GOST", ""); }), " ( 0x1a" + separator + "VCERT_InitMinimal");
    EXPECT_EQ(FailureText([] { sessionValue session("RSA", ""); }),
              "Ошибка ( 0xe0000001" + separator + "VCERT_GenRandom");
  }
}

TEST_F(CryptoSystemLibraryTest, HolderKeepsOneModuleAndRecordsTheExportFound) {
  const std::wstring directory = L"C:\\Windows\\System32\\";
  DynamicLibrary holder;
  EXPECT_FALSE(holder.load(L""));
  ASSERT_TRUE(holder.load((directory + L"zpki1.dll").c_str()));
  ASSERT_NE(holder.findExport("VCERT_FreeMem"), nullptr);
  EXPECT_STREQ(holder.lastFunction(), "VCERT_FreeMem");
  // A failed lookup does not change the recorded name; it still tells which export was found last.
  EXPECT_EQ(holder.findExport("NoSuchExport"), nullptr);
  EXPECT_STREQ(holder.lastFunction(), "VCERT_FreeMem");
  // Loading again, even the same file, starts with no recorded function.
  EXPECT_TRUE(holder.load((directory + L"zpki1.dll").c_str()));
  EXPECT_STREQ(holder.lastFunction(), "");
  // A failed load also gives up the module held before, so the holder ends up empty and not with
  // the old library.
  EXPECT_FALSE(holder.load((directory + L"missing.dll").c_str()));
  EXPECT_FALSE(holder.isLoaded());

  // A test load and unload of the file the process-wide holder holds leaves
  // that one usable.
  cryptoSystemLibrary gost("GOST");
  EXPECT_TRUE(holder.load((directory + L"zpki1.dll").c_str()));
  // Windows counts the loads of a module, so this unload takes back only the holder's own load.
  holder.unload();
  EXPECT_NO_THROW(sessionValue session("GOST", ""));
}

// The missing export is noticed before any call is made through it, and its text is the same in
// both languages.
TEST_F(CryptoSystemLibraryTest, MissingExportIsCantLoadInEveryLanguage) {
  cryptoSystemLibrary gost("GOST");
  DynamicLibrary& library = *gost.providerLibrary();
  for (Language language : {Language::Russian, Language::English}) {
    if (!test_support::UseLanguage(language)) continue;
    const std::string text = FailureText([&] {
      CallProviderFunction(library, ProviderExport<vcert_result(void*)>{"VCERT_NoSuchExport"}, nullptr);
    });
    EXPECT_EQ(text, "Can't load");
  }
}

}  // namespace
