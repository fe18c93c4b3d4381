#include "registry_file.h"

#include <gtest/gtest.h>

#include <sstream>

namespace win32_standin {
namespace {

// Every value form, comments, two spellings of one key, a continued hex list.
const char kFixture[] = R"(Windows Registry Editor Version 5.00

; values of every form
[HKEY_LOCAL_MACHINE\SOFTWARE\Ardel]
@="по умолчанию"
"Path"="C:\\Program Files\\Ardel \"x64\"\\"
"Count"=dword:0000001a
"Blob"=hex:00,01,fe,FF
"Empty"=hex:
"Expand"=hex(2):25,00,41,00,25,00,00,00
"Multi"=hex(7):61,00,00,00,62,00,00,00,00,00
"Long"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\
  17,18,19
"Имя"="Значение"

[HKEY_LOCAL_MACHINE\software\ardel\Ключ]
"Число" = dword:FFFFFFFF
)";

std::string WithWindowsLineEnds(const std::string& text) {
  std::string converted;
  for (const char c : text) converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return converted;
}

RegistryValue Bytes(DWORD type, std::vector<uint8_t> data) { return {type, std::move(data)}; }

TEST(RegistryFile, ReadsEveryValueForm) {
  const struct {
    const wchar_t* key;
    const wchar_t* name;
    RegistryValue value;
  } expected[] = {
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Ardel", L"", RegistryValue::String(L"по умолчанию")},
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Ardel", L"Path", RegistryValue::String(L"C:\\Program Files\\Ardel \"x64\"\\")},
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Ardel", L"Count", RegistryValue::Dword(26)},
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Ardel", L"Blob", Bytes(REG_BINARY, {0x00, 0x01, 0xFE, 0xFF})},
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Ardel", L"Empty", Bytes(REG_BINARY, {})},
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Ardel", L"Expand", Bytes(REG_EXPAND_SZ, {'%', 0, 'A', 0, '%', 0, 0, 0})},
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Ardel", L"Multi", Bytes(REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0})},
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Ardel", L"Long",
       Bytes(REG_BINARY, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                          13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25})},
      // Names of keys and values in any case.
      {L"hkey_local_machine\\Software\\ARDEL", L"имя", RegistryValue::String(L"Значение")},
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Ardel\\КЛЮЧ", L"ЧИСЛО", RegistryValue::Dword(0xFFFFFFFF)},
  };
  for (const std::string& text : {std::string(kFixture), WithWindowsLineEnds(kFixture)}) {
    const RegistryKey root = ParseRegistryFile(text);
    for (const auto& e : expected) {
      SCOPED_TRACE(testing::PrintToString(std::wstring(e.key) + L" " + e.name));
      const RegistryKey* key = root.findKey(e.key);
      ASSERT_NE(key, nullptr);
      const RegistryValue* value = key->value(e.name);
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(value->type, e.value.type);
      EXPECT_EQ(value->data, e.value.data);
    }
    // The second spelling of SOFTWARE\Ardel added to the first key.
    ASSERT_EQ(root.subkeys().size(), 1u);
    const RegistryKey& machine = root.subkeys().front();
    ASSERT_EQ(machine.subkeys().size(), 1u);
    EXPECT_EQ(machine.subkeys().front().name(), L"SOFTWARE");
    ASSERT_EQ(machine.subkeys().front().subkeys().size(), 1u);
    EXPECT_EQ(machine.subkeys().front().subkeys().front().values().size(), 9u);
    EXPECT_EQ(root.findKey(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Ardel\\Ключ\\"), nullptr);
  }
}

TEST(RegistryFile, EnumeratesKeysInCaseInsensitiveOrderOfEveryScript) {
  const RegistryKey root = ParseRegistryFile(
      "Windows Registry Editor Version 5.00\n"
      "[K\\b]\n[K\\A]\n[K\\в]\n[K\\Б]\n[K\\a2]\n[K\\ё]\n[K\\c]\n[K\\B]\n");
  std::vector<std::wstring> names;
  for (const RegistryKey& key : root.subkeys().front().subkeys()) names.push_back(key.name());
  // By code point alone "Б" would follow "c", and "в" come before "ё".
  EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"a2", L"b", L"c", L"ё", L"Б", L"в"}));
  for (const wchar_t* spelling : {L"k\\б", L"K\\Б"}) {
    const RegistryKey* key = root.findKey(spelling);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->name(), L"Б");
  }
}

TEST(RegistryFile, WritesTheFormItReads) {
  RegistryKey root;
  RegistryKey& key = root.createKey(L"HKEY_CURRENT_USER\\Software\\Ардель");
  key.setValue(L"", RegistryValue::String(L"a\\b \"c\""));
  key.setValue(L"Число", RegistryValue::Dword(0x1a));
  key.setValue(L"Bytes", Bytes(REG_BINARY, {0x00, 0xFF}));
  key.setValue(L"Lines", RegistryValue::String(L"a\nb"));  // not one line: hex(1)
  key.setValue(L"Short number", Bytes(REG_DWORD, {1}));
  key.setValue(L"Quad", Bytes(11, {1, 0, 0, 0, 0, 0, 0, 0}));
  root.createKey(L"HKEY_CURRENT_USER\\Software\\Empty");

  EXPECT_EQ(SerialiseRegistryFile(root),
            "Windows Registry Editor Version 5.00\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER]\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software]\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Empty]\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Ардель]\r\n"
            "@=\"a\\\\b \\\"c\\\"\"\r\n"
            "\"Число\"=dword:0000001a\r\n"
            "\"Bytes\"=hex:00,ff\r\n"
            "\"Lines\"=hex(1):61,00,0a,00,62,00,00,00\r\n"
            "\"Short number\"=hex(4):01\r\n"
            "\"Quad\"=hex(b):01,00,00,00,00,00,00,00\r\n"
            "\r\n");
  EXPECT_EQ(ParseRegistryFile(SerialiseRegistryFile(root)), root);
}

TEST(RegistryFile, RoundTripsAndKeepsLinesShort) {
  RegistryKey root = ParseRegistryFile(kFixture);
  std::vector<uint8_t> large(300);
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i);
  root.createKey(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Ardel").setValue(L"A rather long value name", Bytes(REG_BINARY, large));

  const std::string text = SerialiseRegistryFile(root);
  EXPECT_EQ(ParseRegistryFile(text), root);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 81u) << line;  // 80 and the "\r"
}

TEST(RegistryFile, RejectsMalformedTextNamingTheLine) {
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"", 1},
      {"REGEDIT4\n[K]\n", 1},
      {"Windows Registry Editor Version 5.00\n\"a\"=\"b\"\n", 2},
      {"Windows Registry Editor Version 5.00\n[-K]\n", 2},
      {"Windows Registry Editor Version 5.00\n[K\\\\L]\n", 2},
      {"Windows Registry Editor Version 5.00\n[K\\L\n", 2},
      {"Windows Registry Editor Version 5.00\n[]\n", 2},
      {"Windows Registry Editor Version 5.00\n[K\\\xD0]\n", 2},
      {"Windows Registry Editor Version 5.00\nK\n", 2},
      {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=\"no closing quote\n", 3},
      {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=\"line\\nend\"\n", 3},
      {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=\"x\" y\n", 3},
      {"Windows Registry Editor Version 5.00\n[K]\n\"a\" \"x\"\n", 3},
      {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=dword:123456789\n", 3},
      {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=dword:-1\n", 3},
      {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=dword:\n", 3},
      {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=hex:01,2g\n", 3},
      {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=hex:01,,02\n", 3},
      {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=hex:01,100\n", 3},
      {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=hex(2:00\n", 3},
      {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=hex:01,\\\n  02,\\\n", 4},
      {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=-\n", 3},
      {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=text\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseRegistryFile(c.text);
      ADD_FAILURE() << "no error";
    } catch (const RegistryFileError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error.what();
    }
  }
}

}  // namespace
}  // namespace win32_standin
