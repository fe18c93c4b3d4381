// Signing and verifying documents of 1, 10 and 100 MB with the OpenSSL
// provider libraries. Each run also canonicalises the same document with
// `xmllint --huge --exc-c14n`, and reports its own time as a ratio to that one:
// the digest value is the whole canonical document, so canonicalisation is
// the floor of both operations.
//
//   build/<name>/bench/xml_signature_benchmark [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include "common/system_directory.h"
#include "common/text_conversion.h"
#include "pki_openssl/demo_machine.h"
#include "provider/crypto_system_library.h"
#include "provider/session_value.h"
#include "support/crypto_providers.h"
#include "xmlsig/xml_signer.h"
#include "xmlsig/xml_verifier.h"

namespace {

constexpr size_t kMegabyte = 1024 * 1024;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A document of at least `bytes` UTF-8 bytes: records with Cyrillic text,
// attributes and the whitespace the parser keeps.
std::string RecordsDocument(size_t bytes) {
  std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<реестр xmlns=\"urn:demo:registry\">\n";
  for (size_t i = 0; document.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    document += "  <платёж номер=\"" + n + "\" дата=\"2024-01-01\">\n    <получатель>ООО Ромашка " + n +
                "</получатель>\n    <сумма валюта=\"RUB\">" + std::to_string(i * 37 % 100000) +
                ".00</сумма>\n    <примечание> </примечание>\n  </платёж>\n";
  }
  return document + "</реестр>\n";
}

// The machine, the sessions and the documents, made once.
class Workbench {
 public:
  Workbench() {
    test_support::SetCryptoProviders({test_support::kValidataCsp});
    SetLibraryDirectory(GetSystemDirectoryPath());
    std::string pattern = (std::filesystem::temp_directory_path() / "xml-bench-XXXXXX").string();
    m_scratch = mkdtemp(pattern.data());
  }
  ~Workbench() { std::filesystem::remove_all(m_scratch); }

  sessionValue& session(const std::string& cryptoType) {
    auto& session = m_sessions[cryptoType];
    if (!session) session = std::make_unique<sessionValue>(cryptoType, "My");
    return *session;
  }

  // The unsigned document of `megabytes`, as the page's text and as a file.
  const std::wstring& document(size_t megabytes) {
    auto& text = m_documents[megabytes];
    if (text.empty()) {
      const std::string utf8 = RecordsDocument(megabytes * kMegabyte);
      std::ofstream(file(megabytes, "plain"), std::ios::binary) << utf8;
      text = Utf8ToWide(utf8.c_str());
    }
    return text;
  }

  const std::wstring& signedDocument(size_t megabytes, const std::string& cryptoType) {
    auto& text = m_signed[{megabytes, cryptoType}];
    if (text.empty()) {
      text = xml_signature::SignXmlDocument(session(cryptoType), document(megabytes));
      std::ofstream(file(megabytes, cryptoType), std::ios::binary) << WideToUtf8(text);
    }
    return text;
  }

  std::string file(size_t megabytes, const std::string& kind) const {
    return (m_scratch / (std::to_string(megabytes) + "-" + kind + ".xml")).string();
  }

 private:
  DemoMachine m_machine;
  std::filesystem::path m_scratch;
  std::map<std::string, std::unique_ptr<sessionValue>> m_sessions;
  std::map<size_t, std::wstring> m_documents;
  std::map<std::pair<size_t, std::string>, std::wstring> m_signed;
};

Workbench& Bench() {
  static Workbench bench;
  return bench;
}

double XmllintSeconds(const std::string& file) {
  const Clock::time_point start = Clock::now();
  // --huge: a signed document's digest value is one text of 4/3 its size.
  if (std::system(("xmllint --huge --exc-c14n " + Quoted(file) + " >/dev/null").c_str()) != 0) {
    throw std::runtime_error("xmllint failed on " + file);
  }
  return SecondsSince(start);
}

// Runs `operation` once per iteration beside xmllint on `file`.
template <typename Operation>
void Measure(benchmark::State& state, const std::string& file, Operation operation) {
  double xmllint = 0;
  double own = 0;
  for (auto _ : state) {
    xmllint += XmllintSeconds(file);
    const Clock::time_point start = Clock::now();
    operation();
    const double seconds = SecondsSince(start);
    own += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["xmllint_s"] = benchmark::Counter(xmllint, benchmark::Counter::kAvgIterations);
  state.counters["x_xmllint"] = own / xmllint;
}

void SignXml(benchmark::State& state, size_t megabytes, const std::string& cryptoType) {
  Workbench& bench = Bench();
  const std::wstring& document = bench.document(megabytes);
  sessionValue& session = bench.session(cryptoType);
  Measure(state, bench.file(megabytes, "plain"), [&] {
    benchmark::DoNotOptimize(xml_signature::SignXmlDocument(session, document));
  });
}

void VerifyXml(benchmark::State& state, size_t megabytes, const std::string& cryptoType) {
  Workbench& bench = Bench();
  const std::wstring& document = bench.signedDocument(megabytes, cryptoType);
  sessionValue& session = bench.session(cryptoType);
  Measure(state, bench.file(megabytes, cryptoType), [&] {
    const auto checks = xml_signature::VerifyXmlDocument(session, document);
    if (checks.size() != 1 || checks.front().error != 0) throw std::runtime_error("the signature did not verify");
  });
}

void RegisterAll() {
  for (const size_t megabytes : {1, 10, 100}) {
    const int iterations = megabytes == 1 ? 10 : megabytes == 10 ? 3 : 1;
    for (const std::string cryptoType : {"GOST", "RSA"}) {
      const std::string size = std::to_string(megabytes) + "MB/" + cryptoType;
      benchmark::RegisterBenchmark(("SignXML/" + size).c_str(), SignXml, megabytes, cryptoType)
          ->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("VerifyXML/" + size).c_str(), VerifyXml, megabytes, cryptoType)
          ->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
