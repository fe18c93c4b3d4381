#include "native_host_registration.h"

#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "registration_script.h"
#include "registry_writer.h"
#include "unicode_text.h"

namespace FB::registrar {

namespace {

#if defined(_WIN32)
constexpr wchar_t kHostProgram[] = L"velk_native_host.exe";
#else
constexpr wchar_t kHostProgram[] = L"velk_native_host";
#endif
constexpr char kHostDescription[] = "Velk browser plug-in";

// Browsers that read one form of the manifest: the manifest's file name
// after the host's name, the member naming the extensions that may start
// the host, and where each of those browsers looks for its hosts in
// HKEY_CURRENT_USER.
struct BrowserFamily {
  const wchar_t* manifestEnding;
  const char* allowedMember;
  std::string (*allowedExtension)(const NativeHost& host);
  std::vector<const wchar_t*> hostFolders;
};

const BrowserFamily kBrowserFamilies[] = {
    {L".json", "allowed_origins",
     [](const NativeHost& host) { return "chrome-extension://" + host.extensionId + "/"; },
     {L"Software\\Google\\Chrome\\NativeMessagingHosts", L"Software\\Chromium\\NativeMessagingHosts",
      L"Software\\Microsoft\\Edge\\NativeMessagingHosts"}},
    {L".firefox.json", "allowed_extensions", [](const NativeHost& host) { return host.firefoxExtensionId; },
     {L"Software\\Mozilla\\NativeMessagingHosts"}},
};

// A failure that the registration answers as `result`.
struct HostFailure {
  HRESULT result;
};

std::string Utf8(const std::wstring& text) {
  std::optional<std::string> utf8 = detail::WideToUtf8(text);
  if (!utf8) throw HostFailure{HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION)};
  return *utf8;
}

// A file in the library's own folder.
std::wstring BesideModule(const std::wstring& modulePath, const std::wstring& name) {
  const size_t folderEnd = modulePath.find_last_of(L"\\/");
  return modulePath.substr(0, folderEnd == std::wstring::npos ? 0 : folderEnd + 1) + name;
}

std::wstring ManifestPath(const std::wstring& modulePath, const NativeHost& host, const BrowserFamily& family) {
  return BesideModule(modulePath, host.name + family.manifestEnding);
}

// The file system's name of `path`: the stand-in's paths are the host's,
// in UTF-8.
std::filesystem::path FilePath(const std::wstring& path) {
#if defined(_WIN32)
  return std::filesystem::path(path);
#else
  return std::filesystem::u8path(Utf8(path));
#endif
}

// `leaf` under the shared keys that `folder` names, separated by "\".
ScriptKey UnderSharedKeys(const std::wstring& folder, ScriptKey leaf) {
  std::vector<std::wstring> names;
  for (size_t start = 0; start <= folder.size();) {
    const size_t end = std::min(folder.find(L'\\', start), folder.size());
    names.push_back(folder.substr(start, end - start));
    start = end + 1;
  }
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    leaf = ScriptKey{KeyRule::NoRemove, *name, std::nullopt, {}, {std::move(leaf)}};
  }
  return leaf;
}

std::vector<ScriptRoot> BrowserKeys(const std::wstring& modulePath, const NativeHost& host) {
  ScriptRoot user{HKEY_CURRENT_USER, {}};
  for (const BrowserFamily& family : kBrowserFamilies) {
    const std::wstring manifestPath = ManifestPath(modulePath, host, family);
    for (const wchar_t* folder : family.hostFolders) {
      user.keys.push_back(UnderSharedKeys(
          folder, ScriptKey{KeyRule::Normal, host.name, ScriptValue{REG_SZ, manifestPath, 0}, {}, {}}));
    }
  }
  return {std::move(user)};
}

void WriteManifest(const std::wstring& modulePath, const NativeHost& host, const BrowserFamily& family) {
  Json::Value manifest(Json::objectValue);
  manifest["name"] = Utf8(host.name);
  manifest["description"] = kHostDescription;
  manifest["path"] = Utf8(BesideModule(modulePath, kHostProgram));
  manifest["type"] = "stdio";
  manifest[family.allowedMember].append(family.allowedExtension(host));
  Json::StreamWriterBuilder builder;
  builder["emitUTF8"] = true;  // a folder's name as itself, not as \u escapes
  std::ofstream stream(FilePath(ManifestPath(modulePath, host, family)), std::ios::binary | std::ios::trunc);
  stream << Json::writeString(builder, manifest) << '\n';
  stream.close();
  if (!stream) throw HostFailure{HRESULT_FROM_WIN32(ERROR_CANNOT_MAKE)};
}

}  // namespace

HRESULT RegisterNativeHost(const std::wstring& modulePath, const NativeHost& host) {
  try {
    // The manifests first: no browser is pointed at a file that is missing.
    for (const BrowserFamily& family : kBrowserFamilies) WriteManifest(modulePath, host, family);
    WriteScript(BrowserKeys(modulePath, host));
    return S_OK;
  } catch (const HostFailure& failure) {
    return failure.result;
  } catch (const RegistryError& error) {
    return error.result();
  }
}

HRESULT UnregisterNativeHost(const std::wstring& modulePath, const NativeHost& host) {
  try {
    RemoveScript(BrowserKeys(modulePath, host));
    bool removed = true;
    for (const BrowserFamily& family : kBrowserFamilies) {
      std::error_code error;
      std::filesystem::remove(FilePath(ManifestPath(modulePath, host, family)), error);
      removed = removed && !error;
    }
    return removed ? S_OK : HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
  } catch (const HostFailure& failure) {
    return failure.result;
  } catch (const RegistryError& error) {
    return error.result();
  }
}

}  // namespace FB::registrar
