// The profile's certificate as records tell it, requests for its key, and
// what the library takes in.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <ctime>
#include <fstream>
#include <memory>

#include "common/base64.h"
#include "pki_openssl/pki_fixture.h"

namespace {

using CertificateTest = PkiTest;

constexpr uint32_t kImportCertificate = 2;
constexpr uint32_t kImportCrl = 4;
constexpr uint32_t kImportProfileCertificate = 8;
constexpr uint32_t kImportUpdate = 16;

std::vector<std::string> FileLines(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// "notBefore=Dec 27 15:27:08 2026 GMT" as seconds since 1970.
uint32_t StartDate(const std::string& line) {
  std::tm start{};
  const char* rest = strptime(line.c_str(), "notBefore=%b %d %H:%M:%S %Y GMT", &start);
  return rest != nullptr ? static_cast<uint32_t>(timegm(&start)) : 0;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

TEST_P(CertificateTest, RecordTellsTheProfileCertificate) {
  const struct {
    const char* profile;
    const char* keyAlgorithm;
  } profiles[] = {{"My", system().myKeyAlgorithm}, {system().secondProfile, system().secondKeyAlgorithm}};
  for (const auto& expected : profiles) {
    SCOPED_TRACE(expected.profile);
    const std::string certificate = (machine.profileFolder(system(), expected.profile) / "certificate.cer").string();
    const CertificateTexts record = ProviderSession(library, expected.profile).activeCertificate();
    EXPECT_EQ(record.keyAlgorithm, expected.keyAlgorithm);
    EXPECT_EQ(record.extendedInfo, FileLines(machine.profileFolder(system(), expected.profile) / "extended_info.txt"));
    ASSERT_TRUE(openssl.run("x509", "-in " + Quoted(certificate) + " -noout -serial"));
    EXPECT_EQ("serial=" + record.serialNumber, Trimmed(openssl.output()));
    ASSERT_TRUE(openssl.run("x509", "-in " + Quoted(certificate) + " -noout -startdate"));
    EXPECT_EQ(record.keyDate, StartDate(openssl.output()));
    ASSERT_TRUE(openssl.run("x509", "-in " + Quoted(certificate) + " -outform DER"));
    EXPECT_EQ(record.block, openssl.read("out"));
  }
  const CertificateTexts my = ProviderSession(library, "My").activeCertificate();
  EXPECT_EQ(my.subject, WideToCp1251(system().mySubject));
  EXPECT_EQ(my.issuer, my.subject) << "self-signed";
  EXPECT_EQ(my.extendedInfo.size(), 2u);
  EXPECT_NO_THROW(Cp1251ToWide(my.extendedInfo[0].c_str()));
}

TEST_P(CertificateTest, ExportedRequestIsSignedByTheProfileKey) {
  ProviderSession session(library, "My");
  const Bytes request = session.exportRequest(session.activeSigner());
  const std::string file = openssl.write("request.der", request);
  ASSERT_TRUE(openssl.run("req", "-verify -inform DER -in " + Quoted(file) + " -noout"));
  ASSERT_TRUE(openssl.run("req", "-inform DER -in " + Quoted(file) +
                                     " -noout -subject -nameopt RFC2253,-esc_msb,sep_comma_plus_space"));
  EXPECT_EQ(Trimmed(openssl.output()), "subject=" + WideToUtf8(system().mySubject));
  // The request carries the profile's public key.
  const std::string key = (machine.profileFolder(system(), "My") / "key.pem").string();
  ASSERT_TRUE(openssl.run("pkey", "-in " + Quoted(key) + " -pubout"));
  const std::string profileKey = openssl.output();
  ASSERT_TRUE(openssl.run("req", "-inform DER -in " + Quoted(file) + " -noout -pubkey"));
  EXPECT_EQ(openssl.output(), profileKey);

  EXPECT_NE(FailureCode([&] { session.exportRequest({"CN=Someone", "01"}); }), 0u);
}

TEST_P(CertificateTest, ImportsFileObjectsInTheStore) {
  ProviderSession session(library);
  const Bytes certificate = ProviderSession(library, "My").activeCertificate().block;
  const std::string profile = machine.profileFolder(system(), "My").string();
  const std::string config = openssl.write("ca.cnf", AsBytes("[ca]\ndefault_ca = demo\n[demo]\ndatabase = " +
                                                             openssl.path("index.txt") +
                                                             "\ndefault_md = default\ndefault_crl_days = 30\n"));
  openssl.write("index.txt", {});
  ASSERT_TRUE(openssl.run("ca", "-gencrl -config " + Quoted(config) + " -keyfile " + Quoted(profile + "/key.pem") +
                                    " -cert " + Quoted(profile + "/certificate.cer") + " -out " +
                                    Quoted(openssl.path("crl.pem"))));
  const struct {
    uint32_t type;
    Bytes data;
  } accepted[] = {
      {kImportCertificate, certificate},
      {kImportCrl, openssl.read("crl.pem")},
      {kImportUpdate, AsBytes("any update, stored as given")},
  };
  for (const auto& object : accepted) {
    SCOPED_TRACE(object.type);
    EXPECT_NO_THROW(session.import(object.type, object.data));
  }
  std::vector<Bytes> stored;
  for (const auto& entry : std::filesystem::directory_iterator(machine.systemFolder(system()) / "store")) {
    std::ifstream stream(entry.path(), std::ios::binary);
    stored.emplace_back(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  }
  ASSERT_EQ(stored.size(), 3u);
  for (const auto& object : accepted) {
    EXPECT_NE(std::find(stored.begin(), stored.end(), object.data), stored.end());
  }

  const Bytes truncated(certificate.begin(), certificate.begin() + 40);
  for (uint32_t type : {kImportCertificate, kImportCrl}) {
    SCOPED_TRACE(type);
    EXPECT_NE(FailureCode([&] { session.import(type, truncated); }), 0u);
    EXPECT_NE(FailureCode([&] { session.import(type, {}); }), 0u);
  }
  EXPECT_NE(FailureCode([&] { session.import(kImportCrl, certificate); }), 0u) << "a certificate is no CRL";
  EXPECT_NE(FailureCode([&] { session.import(kImportUpdate, {}); }), 0u);
  EXPECT_NE(FailureCode([&] { session.import(3, certificate); }), 0u) << "an unknown type";
}

TEST_P(CertificateTest, TakesANewCertificateForTheProfileKeyOnly) {
  const std::string profile = machine.profileFolder(system(), "My").string();
  ASSERT_TRUE(openssl.run("req", "-new -x509 -key " + Quoted(profile + "/key.pem") +
                                     " -subj /CN=Renewed -days 30 -outform DER -out " +
                                     Quoted(openssl.path("renewed.der"))));
  const Bytes renewed = openssl.read("renewed.der");
  const Bytes foreign = ProviderSession(library, system().secondProfile).activeCertificate().block;
  {
    ProviderSession session(library, "My");
    const CertificateTexts before = session.activeCertificate();
    EXPECT_NE(FailureCode([&] { session.import(kImportProfileCertificate, foreign); }), 0u);
    EXPECT_NE(FailureCode([&] { session.import(kImportProfileCertificate, AsBytes("garbage")); }), 0u);
    EXPECT_EQ(session.activeCertificate().block, before.block);

    session.import(kImportProfileCertificate, renewed);
    EXPECT_EQ(session.activeCertificate().subject, "CN=Renewed");
    const Bytes data = SampleData();
    EXPECT_TRUE(openssl.verifiesCms(session.signBlock(data, true), &data)) << "signs as the new certificate";
  }
  EXPECT_EQ(ProviderSession(library, "My").activeCertificate().block, renewed) << "kept in the profile";
}

using XmlDocument = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

std::string ChildText(xmlNode* parent, const char* name) {
  for (xmlNode* child = parent->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST name) == 0) {
      std::unique_ptr<xmlChar, decltype(xmlFree)> text(xmlNodeGetContent(child), xmlFree);
      return reinterpret_cast<const char*>(text.get());
    }
  }
  return "";
}

TEST_P(CertificateTest, XmlRequestCarriesANewKeyKeptPending) {
  const std::string xml = ProviderSession(library).xmlRequest();
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", 0), 0u);
  XmlDocument document(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET),
                       xmlFreeDoc);
  ASSERT_NE(document, nullptr);
  xmlNode* root = xmlDocGetRootElement(document.get());
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "pkiUser");
  EXPECT_FALSE(ChildText(root, "CSPId").empty());
  const std::string keyName = ChildText(root, "KeyName");
  Bytes publicKey;
  Base64Decode(ChildText(root, "PublicKey"), publicKey);

  // The public key is the pending key's.
  const std::filesystem::path pending = machine.systemFolder(system()) / "pending" / keyName / "key.pem";
  ASSERT_FALSE(keyName.empty());
  ASSERT_TRUE(std::filesystem::exists(pending));
  ASSERT_TRUE(openssl.run("pkey", "-in " + Quoted(pending.string()) + " -pubout -outform DER"));
  EXPECT_EQ(openssl.read("out"), publicKey);
  ASSERT_TRUE(openssl.run("pkey", "-pubin -inform DER -in " + Quoted(openssl.write("public.der", publicKey)) +
                                      " -noout -text"));
  EXPECT_NE(ProviderSession(library).xmlRequest(), xml) << "every request has a key of its own";
}

INSTANTIATE_FOR_BOTH_SYSTEMS(CertificateTest);

}  // namespace
