// The plug-in on the OpenSSL provider libraries of a demo machine, its
// signatures judged by the openssl command.
#include <BrowserHost.h>
#include <FactoryBase.h>
#include <JSAPI.h>
#include <PluginCore.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/base64.h"
#include "common/text_conversion.h"
#include "firebreath/variant_printer.h"
#include "pki_openssl/demo_machine.h"
#include "pki_openssl/openssl_tool.h"
#include "plugin/plugin_identity.h"
#include "provider/crypto_system_library.h"
#include "scripted_page_stream.h"
#include "support/crypto_providers.h"

namespace {

// Base64Encode takes a 32-bit signed length, which is ample for the pieces of at most 256 KiB and
// the certificate encoded here.
std::string Base64Of(const Bytes& bytes) { return Base64Encode(bytes.data(), static_cast<int32_t>(bytes.size())); }

// The seed is fixed and the generator's sequence is set by the C++ standard, so a failing run can
// be repeated with the same bytes.
Bytes RandomBytes(size_t count) {
  std::mt19937 generator(20240521);
  Bytes bytes(count);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(generator());
  return bytes;
}

// Every test runs once for each crypto system. The members are built before SetUp, so the demo
// machine exists before the plug-in does, and it outlasts TearDown, where the libraries are
// unloaded.
class PluginOnOpenSslTest : public testing::TestWithParam<CryptoSystem> {
 protected:
  void SetUp() override {
    test_support::SetCryptoProviders({test_support::kValidataCsp});
    plugin = getFactoryInstance()->createPlugin(kPluginMimeType);
    // The host is set before the root object is asked for, so that the object can be made with it.
    plugin->setHost(std::make_shared<FB::BrowserHost>());
    api = plugin->getRootJSAPI();
  }
  void TearDown() override {
    // The plug-in's objects are dropped before the libraries they work with are unloaded.
    api.reset();
    plugin.reset();
    // The next test's machine has libraries of its own.
    g_gostLibrary.unload();
    g_rsaLibrary.unload();
  }

  FB::variant call(const std::string& method, const FB::VariantList& arguments) {
    return api->Invoke(method, arguments).value();
  }

  const CryptoSystem& system() const { return GetParam(); }

  DemoMachine machine;
  OpenSslTool openssl{GetParam()};
  FB::PluginCorePtr plugin;
  FB::JSAPIPtr api;
};

TEST_P(PluginOnOpenSslTest, StreamOfMegabytesIsOneSignature) {
  // 3145851 bytes in pieces of 262144 make 12 full ones and a last one of 123, so the last piece
  // is not the size of the others.
  const Bytes data = RandomBytes(3 * 1024 * 1024 + 123);
  const size_t pieceSize = 256 * 1024;
  for (bool detached : {false, true}) {
    SCOPED_TRACE(detached ? "detached" : "attached");
    const std::string session = call("InitSession", {system().name, std::wstring(L"My")}).convert_cast<std::string>();
    const auto page = std::make_shared<plugin_test::ScriptedPageStream>();
    const FB::JSAPIPtr stream =
        call("SignStreamFile", {session, FB::variant(page), detached}).convert_cast<FB::JSAPIPtr>();
    // The test holds the stream as a binding would. The stream must give up this hold itself when
    // it is done, which the count of 0 below checks.
    plugin->getHost()->retainJSAPIPtr(stream);

    // Attached, the last piece carries data; detached, an empty piece ends it.
    for (size_t offset = 0; offset < data.size(); offset += pieceSize) {
      const Bytes piece(data.begin() + static_cast<long>(offset),
                        data.begin() + static_cast<long>(std::min(offset + pieceSize, data.size())));
      const bool last = offset + pieceSize >= data.size();
      // All answers are queued before the first read; each readSigned below then takes the next
      // one.
      page->answerNext(FB::VariantList{Base64Of(piece), last && !detached});
    }
    if (detached) page->answerNext(FB::VariantList{"", true});

    // Each read gives only the output of its own step, possibly none, and just the pieces joined
    // in order form one signature. A failed read throws from value(), so the loop cannot go on
    // without an end.
    Bytes joined;
    for (bool done = false; !done;) {
      const FB::VariantList answer =
          stream->Invoke("readSigned", {static_cast<unsigned>(pieceSize)}).value().convert_cast<FB::VariantList>();
      std::vector<uint8_t> bytes;
      Base64Decode(answer.at(0).convert_cast<std::string>(), bytes);
      joined.insert(joined.end(), bytes.begin(), bytes.end());
      done = answer.at(1).convert_cast<bool>();
    }
    EXPECT_EQ(plugin->getHost()->retainCount(stream), 0u);

    Bytes carried;
    // A detached signature holds no content, so the data is handed to the check separately; an
    // attached one gives its content back in carried.
    EXPECT_TRUE(openssl.verifiesCms(joined, detached ? &data : nullptr, &carried)) << openssl.output();
    if (!detached) {
      EXPECT_TRUE(carried == data);
    }
    call("CloseSession", {session});
  }
}

TEST_P(PluginOnOpenSslTest, DefaultProfileOfADemoCertificate) {
  // The second profile's certificate is used, so an answer that just named the first profile would
  // fail.
  const std::string pem = (machine.profileFolder(system(), system().secondProfile) / "certificate.cer").string();
  ASSERT_TRUE(openssl.run("x509", "-in " + Quoted(pem) + " -outform DER -out " + Quoted(openssl.path("der"))));
  const std::string certificate = Base64Of(openssl.read("der"));

  const FB::VariantMap expected = {{"System", std::string(system().name)},
                                   {"Profile", Utf8ToWide(system().secondProfile)}};
  EXPECT_EQ(call("GetDefaultProfile", {certificate}), FB::variant(expected));
  EXPECT_EQ(call("CheckInstalledCryptographyTypeCompliesTo", {certificate}), FB::variant(true));
}

// The system's name becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(CryptoSystems, PluginOnOpenSslTest, testing::Values(kGostSystem, kRsaSystem),
                         [](const testing::TestParamInfo<CryptoSystem>& info) { return info.param.name; });

}  // namespace
