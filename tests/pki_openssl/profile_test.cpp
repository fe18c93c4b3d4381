// Opening profiles, listing them, and the calls every context offers.
#include "pki_openssl/pki_fixture.h"

namespace {

using ProfileTest = PkiTest;

void CopyProfile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::create_directories(to.parent_path());
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

TEST_P(ProfileTest, RefusesNamesThatAreNotPlainFolderNames) {
  // Real profiles wherever an unchecked name would lead.
  const std::filesystem::path my = machine.profileFolder(system(), "My");
  CopyProfile(my, machine.root() / "pki" / "x");
  CopyProfile(my, machine.root() / "pki" / "My");
  CopyProfile(my, machine.profileFolder(system(), "a") / "b");
  for (const char* name : {"", ".", "..", "../x", "..\\x", "a/b", "a\\b", "My/", "./My", "C:My", "/tmp"}) {
    SCOPED_TRACE(name);
    void* context = reinterpret_cast<void*>(1);
    const vcert_result code =
        PKI_EXPORT(library, VCERT_Initialize)(reinterpret_cast<const unsigned char*>(name), 101, &context);
    EXPECT_NE(code, 0u);
    EXPECT_EQ(context, nullptr);
    EXPECT_FALSE(library.errorText(code).empty());
  }
  EXPECT_NE(FailureCode([&] { ProviderSession(library, "Absent"); }), 0u);
}

TEST_P(ProfileTest, ListsProfileFoldersInOrderThenAnswersTheEnd) {
  const std::filesystem::path my = machine.profileFolder(system(), "My");
  for (const wchar_t* name : {L"Жёлудь", L"alpha", L"Zulu"}) CopyProfile(my, machine.profileFolder(system(), WideToUtf8(name)));
  std::filesystem::create_directories(machine.profileFolder(system(), "no key here"));
  ProviderSession session(library);
  session.import(16, AsBytes("makes the store folder"));

  vcert_result end = 0;
  const std::vector<std::string> names = session.profileNames(end);
  EXPECT_EQ(end, kVcertNoMoreProfiles);
  const std::vector<std::string> expected = {system().secondProfile, "My", "Zulu", "alpha", WideToCp1251(L"Жёлудь")};
  EXPECT_EQ(names, expected);
  // Each listed name opens its profile.
  for (const std::string& name : names) EXPECT_NO_THROW(ProviderSession(library, name).activeCertificate());

  unsigned char small[2] = {};  // "My" needs 3
  const vcert_result code = PKI_EXPORT(library, VCERT_QueryRegistryProfile)(session.context(), small, sizeof small, 1);
  EXPECT_NE(code, 0u);
  EXPECT_NE(code, kVcertNoMoreProfiles);
}

TEST_P(ProfileTest, ContextsGiveRandomBytesAndErrorTexts) {
  ProviderSession session(library);
  const Bytes first = session.random(16);
  EXPECT_EQ(first.size(), 16u);
  EXPECT_NE(session.random(16), first);
  EXPECT_TRUE(session.random(0).empty());

  void* closed = nullptr;
  ASSERT_EQ(PKI_EXPORT(library, VCERT_InitMinimal)(&closed), 0u);
  ASSERT_EQ(PKI_EXPORT(library, VCERT_Uninitialize)(closed), 0u);
  mem_blk out{};
  const vcert_result code = PKI_EXPORT(library, VCERT_GenRandom)(closed, 16, &out);
  EXPECT_NE(code, 0u) << "a closed context";
  EXPECT_EQ(out.data, nullptr);

  const std::string text = library.errorText(code);
  const std::wstring wide = Cp1251ToWide(text.c_str());
  EXPECT_NE(wide.find_first_of(L"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЭЮЯ"), std::wstring::npos)
      << "a Russian text in Windows-1251";
  EXPECT_NE(library.errorText(0x12345678), text);
  EXPECT_FALSE(library.errorText(0x12345678).empty());
  EXPECT_EQ(library.errorText(code, 5), text.substr(0, 4)) << "cut to the buffer, NUL included";
}

INSTANTIATE_FOR_BOTH_SYSTEMS(ProfileTest);

}  // namespace
