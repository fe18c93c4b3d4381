// The registry functions over the hive files. A handle names a hive and a
// path in it; every call reads the hive afresh and a change writes it back,
// so that handles never see a stale tree.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "registry.h"
#include "unicode_text.h"

using win32_standin::Hive;
using win32_standin::RegistryKey;
using win32_standin::RegistryValue;

// RegCreateKeyExW and RegOpenKeyExW allocate one of these for the caller, who owns it until
// RegCloseKey deletes it. It holds a path and no pointer to a key, because the tree each call
// loads is gone when the call returns. A handle can therefore outlive its key; calls that look the
// key up again then answer ERROR_KEY_DELETED.
struct HKEY__ {
  Hive hive;
  std::wstring path;  // below the hive's root; empty for the root
};

namespace {

constexpr wchar_t kClassesPath[] = L"SOFTWARE\\Classes";

// The predefined handles are constants that point at no HKEY__, so they must be told apart from
// allocated ones before a handle is dereferenced or deleted.
bool IsPredefined(HKEY key) {
  return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

bool IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// The hive and path that `key` stands for, or nullopt for no key.
std::optional<HKEY__> Resolve(HKEY key) {
  // The classes root is no hive of its own but a subtree of the machine hive: "Foo" opened under
  // it is SOFTWARE\Classes\Foo.
  if (key == HKEY_CLASSES_ROOT) return HKEY__{Hive::LocalMachine, kClassesPath};
  if (key == HKEY_LOCAL_MACHINE) return HKEY__{Hive::LocalMachine, L""};
  if (key == HKEY_CURRENT_USER) return HKEY__{Hive::CurrentUser, L""};
  if (key == nullptr) return std::nullopt;
  return *key;
}

// Gives the path below the hive's root. A null subKey counts as empty, and leading separators are
// dropped: "A" with "\B" gives "A\B", the empty path with "\B" gives "B". A trailing separator
// stays and later counts as an empty key name.
std::wstring Joined(const std::wstring& path, LPCWSTR subKey) {
  std::wstring sub = subKey != nullptr ? subKey : L"";
  while (!sub.empty() && sub.front() == L'\\') sub.erase(0, 1);
  if (path.empty()) return sub;
  return sub.empty() ? path : path + L'\\' + sub;
}

// Runs `change` on the hive of `key` and writes the hive back when it
// answers ERROR_SUCCESS. Hive files that fail give ERROR_BADDB.
template <typename Change>
LSTATUS WithHive(HKEY key, bool writes, Change change) {
  const std::optional<HKEY__> resolved = Resolve(key);
  if (!resolved) return ERROR_INVALID_HANDLE;
  try {
    // The tree lives only as long as this call, so `change` must not let a pointer into it escape.
    RegistryKey root = win32_standin::LoadHive(resolved->hive);
    const LSTATUS status = change(root, *resolved);
    // When `change` fails, the tree is dropped unsaved, so whatever it had already altered never
    // reaches the file.
    if (writes && status == ERROR_SUCCESS) win32_standin::SaveHive(resolved->hive, root);
    return status;
  } catch (const win32_standin::RegistryFileError&) {
    return ERROR_BADDB;
  } catch (const std::invalid_argument&) {
    // RegistryKey::createKey throws this for an empty name in the path, as in "A\\B" with two
    // separators.
    return ERROR_INVALID_PARAMETER;
  } catch (const std::range_error&) {
    return ERROR_INVALID_PARAMETER;  // text that is not Unicode
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

RegistryValue StoredValue(DWORD type, const BYTE* data, DWORD size) {
  RegistryValue value;
  value.type = type;
  if (IsTextType(type)) {
    // A trailing part of a WCHAR is dropped. With a four-byte WCHAR, "ab" and its NUL arrive as 12
    // bytes and are stored as 6. No NUL is added: the value ends as the caller's data ended.
    std::wstring text(size / sizeof(WCHAR), L'\0');
    if (size != 0) std::memcpy(text.data(), data, text.size() * sizeof(WCHAR));
    value.data = win32_standin::WideToUtf16Le(text);
  } else if (size != 0) {
    // Other types keep the caller's bytes as they are; the size is tested first because `data` may
    // be null when it is zero.
    value.data.assign(data, data + size);
  }
  return value;
}

// The bytes a caller gets for `value`: text in the host's WCHAR.
std::vector<BYTE> CallerBytes(const RegistryValue& value) {
  if (!IsTextType(value.type)) return value.data;
  // Clearing the lowest bit leaves out an odd last byte, which is half a UTF-16 unit: 7 bytes are
  // read as 6.
  const std::wstring text = win32_standin::Utf16LeToWide(value.data.data(), value.data.size() & ~size_t{1});
  std::vector<BYTE> bytes(text.size() * sizeof(WCHAR));
  if (!text.empty()) std::memcpy(bytes.data(), text.data(), bytes.size());
  return bytes;
}

}  // namespace

extern "C" LSTATUS WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM,
                                          const LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  if (result == nullptr || subKey == nullptr) return ERROR_INVALID_PARAMETER;
  return WithHive(key, true, [&](RegistryKey& root, const HKEY__& at) -> LSTATUS {
    // Predefined keys are exempt because an empty hive has no SOFTWARE\Classes yet; createKey
    // below adds it on the way.
    if (!IsPredefined(key) && root.findKey(at.path) == nullptr) return ERROR_KEY_DELETED;
    const std::wstring path = Joined(at.path, subKey);
    // This must be asked before createKey, after which the key exists in either case.
    const bool existed = root.findKey(path) != nullptr;
    root.createKey(path);
    if (disposition != nullptr) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = new HKEY__{at.hive, path};
    return ERROR_SUCCESS;
  });
}

extern "C" LSTATUS WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  return WithHive(key, false, [&](RegistryKey& root, const HKEY__& at) -> LSTATUS {
    // A null subKey opens the handle's own key again, as a second handle that needs its own
    // RegCloseKey.
    const std::wstring path = Joined(at.path, subKey);
    if (root.findKey(path) == nullptr) return ERROR_FILE_NOT_FOUND;
    *result = new HKEY__{at.hive, path};
    return ERROR_SUCCESS;
  });
}

extern "C" LSTATUS WINAPI RegCloseKey(HKEY key) {
  // Predefined handles were not allocated, so they must return before the delete.
  if (IsPredefined(key)) return ERROR_SUCCESS;
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  delete key;
  return ERROR_SUCCESS;
}

extern "C" LSTATUS WINAPI RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data,
                                         DWORD size) {
  if (data == nullptr && size != 0) return ERROR_INVALID_PARAMETER;
  return WithHive(key, true, [&](RegistryKey& root, const HKEY__& at) -> LSTATUS {
    RegistryKey* target = root.findKey(at.path);
    if (target == nullptr) return ERROR_KEY_DELETED;
    // A null name means the default value, which the tree keeps under the empty name. An existing
    // value loses both its old type and its old data.
    target->setValue(valueName != nullptr ? valueName : L"", StoredValue(type, data, size));
    return ERROR_SUCCESS;
  });
}

extern "C" LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                                           LPDWORD size) {
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  return WithHive(key, false, [&](RegistryKey& root, const HKEY__& at) -> LSTATUS {
    const RegistryKey* target = root.findKey(at.path);
    if (target == nullptr) return ERROR_KEY_DELETED;
    const RegistryValue* value = target->value(valueName != nullptr ? valueName : L"");
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    const std::vector<BYTE> bytes = CallerBytes(*value);
    if (type != nullptr) *type = value->type;
    if (size == nullptr) return ERROR_SUCCESS;
    // The caller's room is read before *size is overwritten with the size needed. Type and size
    // are thus filled in even when the data does not fit: 6 bytes into a room of 4 set *size to 6,
    // leave the buffer alone and answer ERROR_MORE_DATA.
    const DWORD room = *size;
    *size = static_cast<DWORD>(bytes.size());
    if (data == nullptr) return ERROR_SUCCESS;
    if (room < bytes.size()) return ERROR_MORE_DATA;
    std::copy(bytes.begin(), bytes.end(), data);
    return ERROR_SUCCESS;
  });
}

extern "C" LSTATUS WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPWSTR,
                                        LPDWORD classLength, FILETIME* lastWriteTime) {
  if (name == nullptr || nameLength == nullptr) return ERROR_INVALID_PARAMETER;
  return WithHive(key, false, [&](RegistryKey& root, const HKEY__& at) -> LSTATUS {
    const RegistryKey* target = root.findKey(at.path);
    if (target == nullptr) return ERROR_KEY_DELETED;
    // The index counts subkeys in sorted order, so adding or removing keys between calls shifts
    // what it names.
    if (index >= target->subkeys().size()) return ERROR_NO_MORE_ITEMS;
    const std::wstring& found = target->subkeys()[index].name();
    // Room for the NUL is needed too: a name of 3 characters needs *nameLength to be at least 4,
    // though 3 is what is handed back.
    if (*nameLength <= found.size()) return ERROR_MORE_DATA;
    std::copy(found.begin(), found.end(), name);
    name[found.size()] = L'\0';
    *nameLength = static_cast<DWORD>(found.size());
    if (classLength != nullptr) *classLength = 0;
    if (lastWriteTime != nullptr) *lastWriteTime = FILETIME{};
    return ERROR_SUCCESS;
  });
}

extern "C" LSTATUS WINAPI RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
  return WithHive(key, true, [&](RegistryKey& root, const HKEY__& at) -> LSTATUS {
    if (root.findKey(at.path) == nullptr) return ERROR_KEY_DELETED;
    const std::wstring path = Joined(at.path, subKey);
    RegistryKey* target = root.findKey(path);
    if (target == nullptr) return ERROR_FILE_NOT_FOUND;
    // Without a subkey to remove, the key itself is emptied but stays, under its old name.
    if (subKey == nullptr || path == at.path) {
      *target = RegistryKey(target->name());
      return ERROR_SUCCESS;
    }
    const size_t split = path.rfind(L'\\');
    // "A\B\C" splits into the parent "A\B" and the name "C"; a path without a separator hangs from
    // the root. The parent cannot be null, since `target` was just found through it.
    RegistryKey* parent = split == std::wstring::npos ? &root : root.findKey(path.substr(0, split));
    parent->removeSubkey(split == std::wstring::npos ? path : path.substr(split + 1));
    return ERROR_SUCCESS;
  });
}
