// The registrar's script language: what a key's rule, values and quoting
// mean, and the mistakes it refuses.
#include <gtest/gtest.h>

#include "registration_script.h"

namespace {

using FB::registrar::KeyRule;
using FB::registrar::ParseRegistrationScript;
using FB::registrar::ScriptError;

TEST(RegistrationScript, ReadsRulesValuesAndQuotedNames) {
  const auto roots = ParseRegistrationScript(
      L"HKCR { NoRemove CLSID { ForceRemove '{1-2}' = s 'It''s' { val Count = d '0x10' Plain "
      L"Delete Old } } }\r\nHKCU { 'a b' }");
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0].root, HKEY_CLASSES_ROOT);
  EXPECT_EQ(roots[1].root, HKEY_CURRENT_USER);
  ASSERT_EQ(roots[0].keys.size(), 1u);
  const auto& shared = roots[0].keys[0];
  EXPECT_EQ(shared.rule, KeyRule::NoRemove);
  EXPECT_EQ(shared.name, L"CLSID");
  ASSERT_EQ(shared.subkeys.size(), 1u);
  const auto& forced = shared.subkeys[0];
  EXPECT_EQ(forced.rule, KeyRule::ForceRemove);
  EXPECT_EQ(forced.name, L"{1-2}");
  ASSERT_TRUE(forced.defaultValue);
  EXPECT_EQ(forced.defaultValue->text, L"It's");
  ASSERT_EQ(forced.values.size(), 1u);
  EXPECT_EQ(forced.values[0].name, L"Count");
  EXPECT_EQ(forced.values[0].value.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(forced.values[0].value.number, 16u);
  ASSERT_EQ(forced.subkeys.size(), 2u);
  EXPECT_EQ(forced.subkeys[0].rule, KeyRule::Normal);
  EXPECT_EQ(forced.subkeys[0].name, L"Plain");
  EXPECT_EQ(forced.subkeys[1].rule, KeyRule::Delete);
  EXPECT_EQ(roots[1].keys[0].name, L"a b");
}

TEST(RegistrationScript, RefusesMalformedScripts) {
  for (const wchar_t* script : {
           L"HKXX { A }",                 // no such root
           L"HKCR { A ",                  // unclosed key
           L"HKCR { A = x 'text' }",      // unknown value type
           L"HKCR { A = d 'ten' }",       // not a number
           L"HKCR { A = d '4294967296' }",  // wider than 32 bits
           L"HKCR { 'unclosed }",         // unclosed quote
           L"HKCR { val V = s 'x' }",     // a value on a root key
           L"HKCR { = s 'x' }",           // no key name
       }) {
    EXPECT_THROW(ParseRegistrationScript(script), ScriptError) << testing::PrintToString(std::wstring(script));
  }
}

}  // namespace
