/*
 * Installs a built fake provider library under one of two provider file names, loads it and drives
 * it through its exported FakePki functions. The setters turn C++ values into plain records whose
 * pointers are good only until the control call returns, and the log readers copy the library's
 * text back into strings. Construction installs, loads and resets in that order; destruction
 * unloads the library before removing its file.
 */
#include "support/fake_provider.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "common/system_directory.h"
#include "support/installed_file.h"

namespace test_support {

namespace {

const wchar_t* FileName(ProviderFile file) { return file == ProviderFile::Gost ? L"zpki1.dll" : L"rpki1.dll"; }

// The paths are macros that the build has to define. Complete leaves the switch and shares the
// final return, so there is a result on every path.
const char* BuiltFile(FakeBuild build) {
  switch (build) {
    case FakeBuild::WithoutGetErrorText:
      return FAKE_PKI_WITHOUT_GET_ERROR_TEXT_FILE;
    case FakeBuild::WithoutFindCert:
      return FAKE_PKI_WITHOUT_FIND_CERT_FILE;
    case FakeBuild::Complete:
      break;
  }
  return FAKE_PKI_FILE;
}

// Copies beside the target, then renames: a file loaded before keeps its
// contents, as overwriting a mapped library in place would crash.
void Install(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::create_directories(to.parent_path());
  // The partial file lies in the target's own directory, as in zpki1.dll.partial, so the rename
  // stays within one file system. A partial file left by an interrupted run is overwritten.
  std::filesystem::path partial = to;
  partial += ".partial";
  std::filesystem::copy_file(from, partial, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::rename(partial, to);
}

// The pointer belongs to the given text, so that text must outlive its use. An absent text becomes
// null, while an empty one becomes a pointer to a NUL, and the two stay distinct.
const char* TextOf(const OptionalText& text) { return text ? text->c_str() : nullptr; }

// A certificate in the controls' form, pointing into the script it came from.
class ControlCertificate {
 public:
  explicit ControlCertificate(const FakeCertificate& certificate) {
    if (certificate.extendedInfo) {
      // All entries are added before data() is taken below, since a growing vector moves its
      // buffer and would leave the record with an old pointer.
      for (const OptionalText& entry : *certificate.extendedInfo) m_extendedInfo.push_back(TextOf(entry));
    }
    const auto entries = static_cast<uint32_t>(m_extendedInfo.size());
    const auto bytes = static_cast<uint32_t>(certificate.block ? certificate.block->size() : 0);
    // A scripted count or length takes precedence over the real one: two entries give a count of
    // 2, but with a scripted count of 5 the record says 5 while still pointing at two. Without
    // extended information or a block the pointer is null, and the count or length is 0 unless
    // scripted.
    m_record = {certificate.flags,
                TextOf(certificate.issuer),
                TextOf(certificate.serialNumber),
                TextOf(certificate.subject),
                TextOf(certificate.keyAlgorithm),
                certificate.keyDate,
                certificate.extendedInfo ? m_extendedInfo.data() : nullptr,
                certificate.extendedInfoCount.value_or(entries),
                certificate.block ? reinterpret_cast<const uint8_t*>(certificate.block->data()) : nullptr,
                certificate.blockLength.value_or(bytes)};
  }
  // The record points into this object's own m_extendedInfo, so a copied record would still refer
  // to the original's vector.
  ControlCertificate(const ControlCertificate&) = delete;
  ControlCertificate& operator=(const ControlCertificate&) = delete;

  const FakePkiCertificate& record() const { return m_record; }

 private:
  std::vector<const char*> m_extendedInfo;
  FakePkiCertificate m_record;
};

// Asks for the number of lines once and copies each line into a string, so the result stays valid
// after the log is cleared or the library unloaded.
std::vector<std::string> Lines(uint32_t (*size)(), const char* (*line)(uint32_t)) {
  std::vector<std::string> lines;
  for (uint32_t i = 0, n = size(); i < n; ++i) lines.emplace_back(line(i));
  return lines;
}

// The controls answer zero for a script they do not accept. Throwing here stops a test that would
// otherwise run without the behaviour it asked for.
void Require(int accepted, const std::string& function) {
  if (!accepted) throw std::invalid_argument("the fake provider has no such script for " + function);
}

}  // namespace

// The control's type comes from its declaration, so a call cannot get it wrong.
#define FAKE_CONTROL(name) control<decltype(name)>(#name)

// The function type and the export name both come from the one macro argument, so they cannot
// drift apart. A library without the export causes an exception here instead of a call through
// null.
template <typename Function>
Function* FakeProvider::control(const char* name) const {
  FARPROC address = GetProcAddress(m_module, name);
  if (address == nullptr) throw std::runtime_error(std::string("the fake provider lacks ") + name);
  // Through void(*)(), the one function type any other converts from quietly.
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(address));
}

FakeProvider::FakeProvider(ProviderFile file, FakeBuild build) {
  m_installedFile = HostSystemDirectory() / FileName(file);
  Install(BuiltFile(build), m_installedFile);
  // The file was written through one form of the system directory and is loaded through another,
  // so both have to lead to the same place.
  m_module = LoadLibraryW((GetSystemDirectoryPath() + FileName(file)).c_str());
  if (m_module == nullptr) {
    throw std::runtime_error("cannot load the fake provider installed as " + m_installedFile.string());
  }
  // LoadLibraryW may return a library that is already in the process, with the script and log of
  // its earlier use, so each object starts by clearing them.
  reset();
}

FakeProvider::~FakeProvider() {
  // Windows does not delete a library file that is still loaded, so unloading comes first. The
  // error_code form of remove reports a failure without throwing, as a destructor must not throw.
  FreeLibrary(m_module);
  std::error_code ignored;
  std::filesystem::remove(m_installedFile, ignored);
}

void FakeProvider::reset() { FAKE_CONTROL(FakePki_Reset)(); }

void FakeProvider::setResult(const std::string& function, uint32_t code, OnCall call) {
  Require(FAKE_CONTROL(FakePki_SetResult)(function.c_str(), call.number, code), function);
}

void FakeProvider::setOutput(const std::string& function, const OptionalText& bytes, OnCall call) {
  // nullopt passes a null pointer with length 0, while an empty text passes a valid pointer with
  // length 0, so a script can ask for no output or for empty output.
  const auto* data = bytes ? reinterpret_cast<const uint8_t*>(bytes->data()) : nullptr;
  const auto length = static_cast<uint32_t>(bytes ? bytes->size() : 0);
  Require(FAKE_CONTROL(FakePki_SetOutput)(function.c_str(), call.number, data, length), function);
}

void FakeProvider::setFindResult(const std::vector<FakeCertificate>& certificates, OnCall call) {
  // The records are copies, but their pointers lead into these converted objects and into the
  // caller's certificates. Both must therefore live until the control call below has returned.
  std::vector<std::unique_ptr<ControlCertificate>> converted;
  std::vector<FakePkiCertificate> records;
  for (const FakeCertificate& certificate : certificates) {
    converted.push_back(std::make_unique<ControlCertificate>(certificate));
    records.push_back(converted.back()->record());
  }
  FAKE_CONTROL(FakePki_SetFindResult)
  (call.number, records.empty() ? nullptr : records.data(), static_cast<uint32_t>(records.size()));
}

void FakeProvider::setVerifyResult(const std::vector<FakeSigner>& signers, OnCall call) {
  std::vector<std::unique_ptr<ControlCertificate>> certificates;
  std::vector<FakePkiSigner> records;
  for (const FakeSigner& signer : signers) {
    // Stays null for a signer without a certificate, so the status can be scripted alone.
    const FakePkiCertificate* certificate = nullptr;
    if (signer.certificate) {
      certificates.push_back(std::make_unique<ControlCertificate>(*signer.certificate));
      // This address survives later growth of the vector, because each certificate has its own
      // allocation and only the unique_ptrs move. Holding the certificates by value would break
      // that.
      certificate = &certificates.back()->record();
    }
    records.push_back({signer.status, certificate});
  }
  FAKE_CONTROL(FakePki_SetVerifyResult)
  (call.number, records.empty() ? nullptr : records.data(), static_cast<uint32_t>(records.size()));
}

void FakeProvider::setMessageInfo(uint32_t flags, const std::vector<FakeMessageSigner>& signers, OnCall call) {
  std::vector<FakePkiMessageSigner> records;
  for (const FakeMessageSigner& signer : signers)
    records.push_back({TextOf(signer.issuer), TextOf(signer.serialNumber)});
  FAKE_CONTROL(FakePki_SetMessageInfo)
  (call.number, flags, records.empty() ? nullptr : records.data(), static_cast<uint32_t>(records.size()));
}

void FakeProvider::setProfiles(const std::vector<std::string>& names) {
  std::vector<const char*> texts;
  // The pointers lead into the caller's strings, which outlive the call. For an empty list the
  // count of 0 tells the library not to look at the array.
  for (const std::string& name : names) texts.push_back(name.c_str());
  FAKE_CONTROL(FakePki_SetProfiles)(texts.data(), static_cast<uint32_t>(texts.size()));
}

void FakeProvider::setErrorText(uint32_t code, const OptionalText& text) {
  FAKE_CONTROL(FakePki_SetErrorText)(code, TextOf(text));
}

std::vector<std::string> FakeProvider::callLog() const {
  return Lines(FAKE_CONTROL(FakePki_CallLogSize), FAKE_CONTROL(FakePki_CallLogLine));
}

std::vector<std::string> FakeProvider::calledFunctions() const {
  std::vector<std::string> functions;
  // The name is the part of a line before its first space: "VCERT_ImportMem type=2" gives
  // VCERT_ImportMem. A line without a space is taken whole, because find then returns npos.
  for (const std::string& line : callLog()) functions.push_back(line.substr(0, line.find(' ')));
  return functions;
}

std::string FakeProvider::input(size_t call, size_t which) const {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  if (!FAKE_CONTROL(FakePki_CallLogInput)(static_cast<uint32_t>(call), static_cast<uint32_t>(which), &data, &length)) {
    throw std::out_of_range("the fake provider logged no input " + std::to_string(which) + " of call " +
                            std::to_string(call));
  }
  // Built from pointer and length, so zero bytes within the input are kept.
  return std::string(reinterpret_cast<const char*>(data), length);
}

std::string FakeProvider::lastInput(const std::string& function, size_t which) const {
  const std::vector<std::string> functions = calledFunctions();
  const auto last = std::find(functions.rbegin(), functions.rend(), function);
  if (last == functions.rend()) throw std::out_of_range("the fake provider logged no call of " + function);
  // Turns the reverse iterator into an index from the front. With five logged calls and the last
  // match at index 3, rend() - last is 4, and subtracting 1 gives 3. The index suits input()
  // because calledFunctions() keeps one entry for each log line, in log order.
  return input(static_cast<size_t>(functions.rend() - last - 1), which);
}

void FakeProvider::clearCallLog() { FAKE_CONTROL(FakePki_ClearCallLog)(); }

std::vector<std::string> FakeProvider::misuse() const {
  return Lines(FAKE_CONTROL(FakePki_MisuseLogSize), FAKE_CONTROL(FakePki_MisuseLogLine));
}

uint32_t FakeProvider::openContexts() const { return FAKE_CONTROL(FakePki_OpenContexts)(); }

uint32_t FakeProvider::outstandingAllocations() const { return FAKE_CONTROL(FakePki_OutstandingAllocations)(); }

uint32_t FakeProvider::openStreams() const { return FAKE_CONTROL(FakePki_OpenStreams)(); }

// Gives an empty text when nothing is left open and no misuse was logged; otherwise the findings
// are joined by semicolons, as in "1 open context(s); 2 open stream(s)". It only reads the
// library's state, so asking twice gives the same answer.
std::string FakeProvider::problems() const {
  std::string problems;
  auto add = [&](const std::string& problem) { problems += (problems.empty() ? "" : "; ") + problem; };
  if (uint32_t n = openContexts()) add(std::to_string(n) + " open context(s)");
  if (uint32_t n = outstandingAllocations()) add(std::to_string(n) + " outstanding allocation(s)");
  if (uint32_t n = openStreams()) add(std::to_string(n) + " open stream(s)");
  for (const std::string& line : misuse()) add("misuse: " + line);
  return problems;
}

// Unlike control(), this returns null for an export the library lacks, so the caller can test for
// its absence. The address is valid only while this object keeps the library loaded.
void* FakeProvider::exportAddress(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(m_module, name));
}

}  // namespace test_support
