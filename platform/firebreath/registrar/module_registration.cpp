#include "module_registration.h"

#include <olectl.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "native_host_registration.h"
#include "registration_script.h"
#include "registry_writer.h"
#include "type_library_registration.h"
#include "unicode_text.h"

namespace FB::registrar {

namespace {

constexpr WORD kApplicationIdScript = 101;
constexpr WORD kControlScript = 103;
constexpr wchar_t kThreadingModel[] = L"Apartment";
constexpr char kAllowedDomainsVariable[] = "FB_ALLOWED_DOMAINS";

// A failure that the registration exports answer as `result`.
struct RegistrationFailure {
  HRESULT result;
};

// Looks the module up by the address of a function compiled into it, which gives the library
// itself rather than the program that loaded it. The reference count is left unchanged, so the
// handle must not be freed.
HMODULE ThisModule() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&ThisModuleIdentity), &module)) {
    throw RegistrationFailure{HRESULT_FROM_WIN32(GetLastError())};
  }
  return module;
}

std::wstring ModulePath(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) throw RegistrationFailure{HRESULT_FROM_WIN32(GetLastError())};
    // A truncated path answers the full buffer size, so a length equal to the size means trying
    // again with twice the room: 260, 520, 1040 characters.
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

// The script's text: UTF-8, as the resource compiler copied the file.
std::wstring ScriptText(HMODULE module, WORD id) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), L"REGISTRY");
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const char* bytes = loaded != nullptr ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  // A step that fails passes null on to the next, so this one test covers finding, loading and
  // locking.
  if (bytes == nullptr) throw RegistrationFailure{SELFREG_E_CLASS};
  std::string text(bytes, SizeofResource(module, found));
  while (!text.empty() && text.back() == '\0') text.pop_back();
  // A byte-order mark would otherwise stick to the first word, and the parser would not know the
  // root key.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::optional<std::wstring> wide = detail::Utf8ToWide(text);
  if (!wide) throw RegistrationFailure{SELFREG_E_CLASS};
  return *wide;
}

void ReplaceAll(std::wstring& text, const std::wstring& placeholder, std::wstring replacement) {
  // Inside a quoted text a quote stands doubled.
  for (size_t quote = replacement.find(L'\''); quote != std::wstring::npos;
       quote = replacement.find(L'\'', quote + 2)) {
    // The search resumes two characters on, past the doubled pair, or it would double the same
    // quote forever. Bob's becomes Bob''s.
    replacement.insert(quote, 1, L'\'');
  }
  for (size_t at = text.find(placeholder); at != std::wstring::npos;
       at = text.find(placeholder, at + replacement.size())) {
    // The search goes on behind the inserted text, so a replacement that contains the placeholder
    // is not expanded again.
    text.replace(at, placeholder.size(), replacement);
  }
}

std::vector<std::wstring> AllowedDomains() {
  const char* setting = std::getenv(kAllowedDomainsVariable);
  std::vector<std::wstring> domains;
  std::string list = setting != nullptr ? setting : "";
  for (size_t start = 0; start <= list.size();) {
    // Without a further separator, find answers npos and min turns that into the end of the list.
    // For "one;two" the ends are 3 and 7; start then becomes 8, past the size of 7, and the loop
    // stops. Empty pieces, as in "one;;two", are skipped.
    const size_t end = std::min(list.find(';', start), list.size());
    const std::string domain = list.substr(start, end - start);
    if (!domain.empty()) {
      std::optional<std::wstring> wide = detail::Utf8ToWide(domain);
      if (!wide) throw RegistrationFailure{E_INVALIDARG};
      domains.push_back(*wide);
    }
    start = end + 1;
  }
  return domains;
}

// Searches the whole tree for keys of this name, in exactly this case. The domains join the parsed
// tree rather than the text, so they need no quoting.
void AddAllowedDomains(std::vector<ScriptKey>& keys, const std::vector<std::wstring>& domains) {
  for (ScriptKey& key : keys) {
    if (key.name == L"AllowedDomains") {
      for (const std::wstring& domain : domains) key.subkeys.push_back(ScriptKey{KeyRule::Normal, domain, {}, {}, {}});
    }
    AddAllowedDomains(key.subkeys, domains);
  }
}

std::vector<ScriptRoot> ModuleScript(HMODULE module, WORD id, const std::wstring& modulePath) {
  const ModuleIdentity& identity = ThisModuleIdentity();
  std::wstring text = ScriptText(module, id);
  ReplaceAll(text, L"%MODULE%", modulePath);
  ReplaceAll(text, L"%APPID%", identity.applicationId);
  ReplaceAll(text, L"%LIBID%", identity.typeLibraryId);
  ReplaceAll(text, L"%THREADING%", kThreadingModel);
  try {
    std::vector<ScriptRoot> roots = ParseRegistrationScript(text);
    const std::vector<std::wstring> domains = AllowedDomains();
    for (ScriptRoot& root : roots) AddAllowedDomains(root.keys, domains);
    return roots;
  } catch (const ScriptError&) {
    throw RegistrationFailure{SELFREG_E_CLASS};
  }
}

HRESULT UpdateNativeHost(bool registering, const std::wstring& modulePath) {
  const ModuleIdentity& identity = ThisModuleIdentity();
  if (*identity.nativeHostName == L'\0') return S_OK;
  const NativeHost host{identity.nativeHostName, identity.extensionId, identity.firefoxExtensionId};
  return registering ? RegisterNativeHost(modulePath, host) : UnregisterNativeHost(modulePath, host);
}

}  // namespace

HRESULT UpdateModuleRegistration(bool registering) {
  const ModuleIdentity& identity = ThisModuleIdentity();
  if (*identity.applicationId == L'\0') return E_NOTIMPL;
  try {
    const HMODULE module = ThisModule();
    const std::wstring path = ModulePath(module);
    const std::vector<ScriptRoot> applicationId = ModuleScript(module, kApplicationIdScript, path);
    const std::vector<ScriptRoot> control = ModuleScript(module, kControlScript, path);
    if (registering) {
      WriteScript(applicationId);
      WriteScript(control);
      const HRESULT typeLibrary = RegisterTypeLibrary(path);
      if (typeLibrary != S_OK) return typeLibrary;
      return UpdateNativeHost(true, path);
    }
    const HRESULT host = UpdateNativeHost(false, path);
    if (host != S_OK) return host;
    const HRESULT typeLibrary = UnregisterTypeLibrary(path);
    if (typeLibrary != S_OK) return typeLibrary;
    RemoveScript(control);
    RemoveScript(applicationId);
    return S_OK;
  } catch (const RegistrationFailure& failure) {
    return failure.result;
  } catch (const RegistryError& error) {
    return error.result();
  }
}

}  // namespace FB::registrar
