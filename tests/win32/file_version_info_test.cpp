/*
 * Covers reading version information at each layer, from the public calls down to the parsers
 * beneath them. The fixture fills a system directory with probe libraries for the size, read and
 * query calls. The later tests build resource entries and version nodes byte by byte, damage
 * single fields and hand them straight to the parsers. Malformed resource entries and ELF images
 * raise a Win32Error with ERROR_BAD_EXE_FORMAT, while a damaged version node is simply not found.
 */
#include <gtest/gtest.h>
#include <winver.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "elf_section.h"
#include "probe_texts.h"
#include "resource_file.h"
#include "support/temporary_machine.h"
#include "version_block.h"
#include "win32_error.h"

namespace win32_standin {
namespace {

using Bytes = std::vector<uint8_t>;

// Places one file for each outcome in the system directory: a library with version texts, one
// without resources, one with resources but no version, a text file and a folder.
class FileVersionInfo : public testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path system = machine.systemDirectory();
    std::filesystem::copy_file(VERSION_PROBE_WITH_TWO_LANGUAGES_FILE, system / "languages.dll");
    std::filesystem::copy_file(VERSION_PROBE_WITHOUT_RESOURCES_FILE, system / "bare.dll");
    std::filesystem::copy_file(VERSION_PROBE_WITHOUT_VERSION_FILE, system / "strings.dll");
    std::ofstream(system / "text.dll") << "not a library";
    std::filesystem::create_directory(system / "folder.dll");
  }

  // The version information of the system directory's `file`.
  static Bytes Info(const std::wstring& file) {
    const std::wstring path = L"C:\\Windows\\System32\\" + file;
    // Starts nonzero, so the check for 0 proves that the size query writes the handle.
    DWORD handle = 7;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    // Queried values point into this buffer, so callers keep the returned bytes for as long as
    // they use a value.
    Bytes info(size);
    EXPECT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
    return info;
  }

  TemporaryMachine machine;
};

TEST_F(FileVersionInfo, SizeQueryFailsAsWindowsDoes) {
  // The codes separate a library with no resources from one that has resources but no version
  // among them. A folder counts as a missing file, and so does a network path, even though its
  // last part names a file that exists in the system directory.
  const struct {
    const wchar_t* path;
    DWORD error;
  } cases[] = {
      {L"C:\\Windows\\System32\\bare.dll", ERROR_RESOURCE_DATA_NOT_FOUND},
      {L"C:\\Windows\\System32\\strings.dll", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {L"C:\\Windows\\System32\\text.dll", ERROR_BAD_EXE_FORMAT},
      {L"C:\\Windows\\System32\\missing.dll", ERROR_FILE_NOT_FOUND},
      {L"C:\\Windows\\System32\\folder.dll", ERROR_FILE_NOT_FOUND},
      {L"\\\\server\\share\\languages.dll", ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
    DWORD handle = 7;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetFileVersionInfoSizeW(c.path, &handle), 0u);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(handle, 0u);
    // The buffer is roomy, so the read cannot fail for lack of space and must give the same error
    // as the size query.
    Bytes buffer(4096);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(GetFileVersionInfoW(c.path, 0, static_cast<DWORD>(buffer.size()), buffer.data()));
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(FileVersionInfo, BufferMustHoldWhatTheSizeSays) {
  const DWORD size = GetFileVersionInfoSizeW(L"languages.dll", nullptr);
  ASSERT_NE(size, 0u);
  Bytes buffer(size);
  // One byte less than the reported size is already refused; a bare file name is looked up in the
  // system directory.
  EXPECT_FALSE(GetFileVersionInfoW(L"languages.dll", 0, size - 1, buffer.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_FALSE(GetFileVersionInfoW(L"languages.dll", 0, size, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(FileVersionInfo, TextsArriveInTheHostsWideCharacters) {
  const Bytes info = Info(L"languages.dll");
  // A path matches in any letter case, with doubled, trailing or absent leading backslashes. The
  // last case names a whole string table, which exists but has no value of its own, so the query
  // succeeds with empty text.
  const struct {
    const wchar_t* subBlock;
    std::wstring text;
  } cases[] = {
      {L"\\StringFileInfo\\041904e3\\ProductVersion", std::wstring(L"" PROBE_RUSSIAN_PRODUCT_VERSION) + L'\0'},
      {L"\\stringfileinfo\\041904E3\\productVERSION", std::wstring(L"" PROBE_RUSSIAN_PRODUCT_VERSION) + L'\0'},
      {L"StringFileInfo\\\\040904b0\\ProductVersion\\", std::wstring(L"" PROBE_ENGLISH_PRODUCT_VERSION) + L'\0'},
      {L"\\StringFileInfo\\041904e3\\FileDescription", std::wstring(L"Проба") + L'\0'},
      {L"\\StringFileInfo\\041904e3", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.subBlock)));
    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), c.subBlock, &value, &length));
    // For text the length counts characters including the NUL, which is why the expected strings
    // end with one.
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value), length), c.text);
  }
}

TEST_F(FileVersionInfo, BinaryValuesArriveAsStored) {
  const Bytes info = Info(L"languages.dll");
  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length));
  // Pairs of language and code page, matching the string table names: 0x0419 with 1251 is
  // 041904e3, and 0x0409 with 1200 is 040904b0.
  const WORD expected[] = {0x0419, 1251, 0x0409, 1200};
  // For binary values the length counts bytes, here 8 for four WORDs.
  ASSERT_EQ(length, sizeof expected);
  EXPECT_EQ(std::memcmp(value, expected, sizeof expected), 0);

  // The fixed file information: its signature, then the structure's version
  // and the file's version, 7.1.0.0.
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &length));
  ASSERT_EQ(length, 52u);
  DWORD fixed[3];
  // Copying avoids relying on the alignment of a pointer into a byte buffer. The third DWORD holds
  // the upper half of the file version, major 7 in its high word and minor 1 in its low word.
  std::memcpy(fixed, value, sizeof fixed);
  EXPECT_EQ(fixed[0], 0xFEEF04BDu);
  EXPECT_EQ(fixed[2], 0x00070001u);
}

TEST_F(FileVersionInfo, NamesNotFound) {
  const Bytes info = Info(L"languages.dll");
  // An absent string, an absent table, a path that goes on below a string and an unknown name
  // under VarFileInfo all give the same error.
  for (const wchar_t* subBlock : {L"\\StringFileInfo\\041904e3\\CompanyName", L"\\StringFileInfo\\04190000",
                                  L"\\StringFileInfo\\041904e3\\ProductVersion\\More", L"\\VarFileInfo\\Other"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(subBlock)));
    LPVOID value = nullptr;
    UINT length = 9;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(VerQueryValueW(info.data(), subBlock, &value, &length));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  }
}

// A .res entry of resource type `type` (an ordinal, or a name when 0) with `data`.
Bytes ResourceEntry(WORD type, const Bytes& data) {
  // The header starts with the data size, filled in below, and its own size of 32, both
  // little-endian.
  Bytes entry = {0, 0, 0, 0, 32, 0, 0, 0};
  const auto size = static_cast<uint32_t>(data.size());
  std::memcpy(entry.data(), &size, sizeof size);
  if (type != 0) {
    // 0xFFFF says that an ordinal follows instead of a name. The named type below also takes four
    // bytes, so the header has the same layout either way.
    entry.insert(entry.end(), {0xFF, 0xFF, static_cast<uint8_t>(type), static_cast<uint8_t>(type >> 8)});
  } else {
    entry.insert(entry.end(), {'A', 0, 0, 0});  // the type "A"
  }
  entry.insert(entry.end(), {0xFF, 0xFF, 1, 0});  // the name 1
  // Sizes, type and name take 16 bytes; the remaining header fields stay zero.
  entry.resize(32, 0);
  entry.insert(entry.end(), data.begin(), data.end());
  // The next entry starts on a four-byte boundary. Six data bytes make 38, padded to 40, while the
  // size field still says 6.
  entry.resize((entry.size() + 3) & ~size_t{3}, 0);
  return entry;
}

// windres leaves the padding that ends the last entry out of the file, but
// counts it in the entry's data size.
Bytes WithoutPadding(Bytes entry) {
  // Only fits data that was padded by two bytes. With six data bytes the field becomes 8 but the
  // entry is cut to 38 bytes, two fewer than it announces.
  const auto size = static_cast<uint32_t>(entry.size() - 32);
  std::memcpy(entry.data(), &size, sizeof size);
  entry.resize(entry.size() - 2);
  return entry;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

TEST(ResourceFile, FindsTheFirstResourceOfTheType) {
  const Bytes empty = ResourceEntry(0xFFFF, {});  // windres's leading empty entry
  const Bytes version = {1, 2, 3, 4, 5, 6};
  // The expected result is found only if the search steps over other types by their sizes. Where
  // the last padding was left out, the two absent bytes come back as zeros.
  const struct {
    const char* what;
    Bytes resources;
    std::optional<Bytes> found;
  } cases[] = {
      {"after others", Joined({empty, ResourceEntry(6, {9, 9}), ResourceEntry(0, {8}), ResourceEntry(16, version)}),
       version},
      {"the first of two", Joined({ResourceEntry(16, version), ResourceEntry(16, {7})}), version},
      {"its last padding left out", Joined({empty, WithoutPadding(ResourceEntry(16, version))}), Bytes{1, 2, 3, 4, 5, 6, 0, 0}},
      {"none", Joined({empty, ResourceEntry(6, version)}), std::nullopt},
      {"no entry", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ResourceData(c.resources, kVersionResourceType), c.found);
  }
}

TEST(ResourceFile, DamagedEntriesAreBadImages) {
  // A header of 11 bytes cannot hold its sizes, type and name, and one of 240 runs past the
  // 36-byte entry. The last case announces 8 data bytes with 4 present; padding to a four-byte
  // boundary is at most 3 bytes, so this cannot be padding left out.
  Bytes shortHeader = ResourceEntry(16, {1});
  shortHeader[4] = 11;
  Bytes longHeader = ResourceEntry(16, {1});
  longHeader[4] = 0xF0;
  Bytes longData = ResourceEntry(16, {1, 2, 3, 4});
  longData[0] = 8;
  for (const Bytes& resources : {shortHeader, longHeader, longData}) {
    try {
      ResourceData(resources, kVersionResourceType);
      // Reached only when nothing was thrown, which would mean that the damaged entry was taken as
      // good.
      ADD_FAILURE() << "accepted";
    } catch (const Win32Error& error) {
      EXPECT_EQ(error.code(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
    }
  }
}

// A version node: lengths, kind, key, value, children, as windres lays them out.
Bytes Node(const std::u16string& key, const Bytes& value, bool text, std::initializer_list<Bytes> children = {},
           int lengthChange = 0) {
  // Six bytes for the length, the value length and the kind, written last because the length is
  // known only when the children are in.
  Bytes node(6, 0);
  for (char16_t unit : key + u'\0') node.insert(node.end(), {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)});
  node.resize((node.size() + 3) & ~size_t{3}, 0);
  node.insert(node.end(), value.begin(), value.end());
  for (const Bytes& child : children) {
    // Padding goes before each child and not after the last one, so it is counted in the parent's
    // length but not in the child's.
    node.resize((node.size() + 3) & ~size_t{3}, 0);
    node.insert(node.end(), child.begin(), child.end());
  }
  // lengthChange falsifies only the stored length; the bytes themselves stay as built.
  const auto length = static_cast<uint16_t>(static_cast<int>(node.size()) + lengthChange);
  // Text lengths count UTF-16 units and binary ones count bytes, so "ok" with its NUL is stored as
  // 3 although it takes 6 bytes.
  const auto valueLength = static_cast<uint16_t>(text ? value.size() / 2 : value.size());
  std::memcpy(node.data(), &length, 2);
  std::memcpy(node.data() + 2, &valueLength, 2);
  node[4] = text ? 1 : 0;
  return node;
}

TEST(VersionBlock, DamagedNodesAreNotFollowed) {
  const Bytes good = Node(u"Good", {'o', 0, 'k', 0, 0, 0}, true);
  Bytes valueTooLong = Node(u"Long", {'a', 0, 0, 0}, true);
  // Claims 50 characters where the node has room for 2, so reading has to stop at the node's end.
  valueTooLong[2] = 50;
  // Siblings are reached by adding up lengths, so a child of length 4, less than its own 6-byte
  // header, also hides the good one after it. Shortening "Key" from 16 to 12 bytes leaves the
  // header and three letters but puts the NUL outside the node. The last root claims 46 bytes in a
  // block of 38.
  const struct {
    const char* what;
    Bytes block;
    const wchar_t* path;
    std::optional<std::wstring> text;
  } cases[] = {
      {"good", Node(u"Root", {}, false, {good}), L"\\Good", std::wstring(L"ok") + L'\0'},
      {"value cut at its node's end", Node(u"Root", {}, false, {valueTooLong}), L"\\Long",
       std::wstring(L"a") + L'\0'},
      {"child past its parent", Node(u"Root", {}, false, {Node(u"Child", {}, false, {}, 40)}), L"\\Child",
       std::nullopt},
      {"child too short", Node(u"Root", {}, false, {Bytes{4, 0, 0, 0}, good}), L"\\Good", std::nullopt},
      {"key without its end", Node(u"Root", {}, false, {Node(u"Key", {}, false, {}, -4)}), L"\\Key", std::nullopt},
      {"root past the block", Node(u"Root", {}, false, {good}, 8), L"\\Good", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<VersionNode> node = FindVersionNode(c.block.data(), c.block.size(), c.path);
    // ASSERT, because the expected text is dereferenced below whenever a node was found.
    ASSERT_EQ(node.has_value(), c.text.has_value());
    if (node) {
      EXPECT_EQ(TextValue(c.block.data(), *node), *c.text);
    }
  }
}

std::optional<Bytes> SectionOf(const std::string& image, std::string_view name) {
  std::istringstream stream(image);
  return ElfSection(stream, name);
}

TEST(ElfSection, OnlyReadsWellFormedElfFiles) {
  std::ifstream stream(VERSION_PROBE_WITH_TWO_LANGUAGES_FILE, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string image((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(SectionOf(image, kResourceSectionName).has_value());
  // In a well-formed image an absent section is an empty answer, not an error.
  EXPECT_FALSE(SectionOf(image, ".winre").has_value());
  EXPECT_FALSE(SectionOf(image, ".winresources").has_value());

  std::string thirtyTwoBit = image;
  thirtyTwoBit[4] = 1;  // ELFCLASS32
  // The first 64 bytes are just the ELF header, so the section table it refers to is cut off; "MZ"
  // lacks the ELF signature altogether.
  for (const std::string& damaged : {thirtyTwoBit, image.substr(0, 64), std::string("MZ")}) {
    try {
      SectionOf(damaged, kResourceSectionName);
      ADD_FAILURE() << "accepted";
    } catch (const Win32Error& error) {
      EXPECT_EQ(error.code(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
    }
  }
}

}  // namespace
}  // namespace win32_standin
