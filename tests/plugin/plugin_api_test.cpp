/*
 * Checks what a page can see and call on the plug-in's root object, and what making and dropping
 * the plug-in does to the provider beneath. PluginTest gives each test a new instance, which is
 * worked through api; the last test drops it early to watch its session close.
 */
#include <gtest/gtest.h>

#include "plugin/velk_browser_plugin_api.h"
#include "plugin_fixture.h"
#include "provider/crypto_system_library.h"

namespace {

class PluginApiTest : public PluginTest {};

TEST_F(PluginApiTest, PageSeesItsMembersInOrderBesideTheBuiltIns) {
  const std::vector<std::string> expected = {
      "toString", "getAttribute", "setAttribute", "value", "valid",
      "GetProfiles", "GetCryptoSystems",
      "SignFile", "SignString", "CreateXmlRequest", "GetCertificateInfo", "GetCertificateExtendedInfo",
      "GetXmlRequest", "CreatePKCSRequest", "CheckInstalledCryptographyTypeCompliesTo",
      "SetActiveCertificate", "ImportUpdate", "ImportCertificate", "GetInformationEnv", "version", "SignXML", "VerifyXML", "InitSession", "CloseSession",
      "ImportCRL", "SignStreamFile", "GetDefaultProfile"};
  EXPECT_EQ(api->getMemberNames(), expected);
  EXPECT_EQ(call("toString").convert_cast<std::string>(), "<JSAPI-Auto Javascript Object>");
}

TEST_F(PluginApiTest, VersionIgnoresWrites) {
  EXPECT_EQ(api->GetProperty("version").value().convert_cast<std::string>(), "1.4.0.3");
  // The write is swallowed without an exception, so only reading again shows that it had no
  // effect.
  api->SetProperty("version", 42);
  EXPECT_EQ(api->GetProperty("version").value().convert_cast<std::string>(), "1.4.0.3");
}

TEST_F(PluginApiTest, ArgumentsAreCheckedPositionByPosition) {
  const std::string id = openSession();
  EXPECT_EQ(failureOf("SignFile", {id, "YWJj"}), "Error: Argument 3 is not optional.");
  EXPECT_EQ(failureOf("SignFile", {id, "YWJj", true, 1}), "Too many arguments, expected 3.");
  // The empty list is wrapped in a variant to make it one argument of the wrong type, not an empty
  // argument list.
  EXPECT_EQ(failureOf("SignString", FB::VariantList{FB::variant(FB::VariantList{})}),
            "Invalid argument conversion from FB::VariantList to std::string at index 1");
  EXPECT_EQ(failureOf("CloseSession", {}), "Error: Argument 1 is not optional.");
}

TEST_F(PluginApiTest, ConstructionPointsTheProviderAtTheSystemDirectory) {
  EXPECT_EQ(g_libraryDirectory.back(), L'\\');
#ifndef _WIN32
  EXPECT_EQ(g_libraryDirectory, L"C:\\Windows\\System32\\");
#endif
}

TEST_F(PluginApiTest, DroppingThePluginClosesItsSessions) {
  call("GetCertificateInfo", {openSession()});
  // A context has to be open at this point, or the zero after the drop would prove nothing.
  EXPECT_EQ(Gost().openContexts(), 1u);
  api.reset();
  plugin.reset();
  EXPECT_EQ(Gost().openContexts(), 0u);
}

}  // namespace
