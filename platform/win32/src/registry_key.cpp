/*
 * Keeps the tree of keys and converts values between stored bytes and C++ types. Subkeys stay
 * sorted by their upper-case names, so they are found by binary search, and the place where a
 * search ends is also where a missing key is inserted. Values stay in the order they were first
 * set and are searched one by one. Lookup and ordering both rest on a single name comparison, and
 * finding and creating keys split their paths in the same way.
 */
#include "registry_key.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "unicode_text.h"

namespace win32_standin {

namespace {

// locale_t is itself a pointer, while unique_ptr wants the type pointed to; hence the
// remove_pointer_t.
struct LocaleFreer {
  void operator()(std::remove_pointer_t<locale_t>* locale) const { freelocale(locale); }
};

// Upper case by Unicode's rules whatever locale the process runs in; the "C"
// locale would leave Cyrillic letters as they are.
wchar_t UpperCase(wchar_t c) {
  // Made once, at the first comparison, and kept for the life of the process. Where the system has
  // no "C.UTF-8", the pointer is null and the process's own locale decides.
  static const std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleFreer> unicode(
      newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{}));
  const auto unit = static_cast<wint_t>(c);
  return static_cast<wchar_t>(unicode ? towupper_l(unit, unicode.get()) : std::towupper(unit));
}

// Negative, zero or positive as `left` sorts before, with or after `right`. When one name begins
// the other, the shorter comes first: "App" sorts before "apple". Equality and order must both
// come from here, or the binary search could miss keys.
int CompareNames(std::wstring_view left, std::wstring_view right) {
  const size_t common = std::min(left.size(), right.size());
  for (size_t i = 0; i < common; ++i) {
    const wchar_t a = UpperCase(left[i]);
    const wchar_t b = UpperCase(right[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

// Calls `visit` with each name of a "\"-separated path.
template <typename Visit>
void ForEachName(std::wstring_view path, Visit visit) {
  // "A\B" visits "A" and "B", "A\" visits "A" and an empty name, and the empty path visits
  // nothing, which is why it stands for the key itself.
  while (!path.empty()) {
    const size_t separator = path.find(L'\\');
    visit(path.substr(0, separator));
    if (separator == std::wstring_view::npos) break;
    path.remove_prefix(separator + 1);
    if (path.empty()) visit(path);  // a trailing separator names an empty key
  }
}

// The first of `keys` not ordered before `name`.
template <typename Keys>
auto SubkeyPosition(Keys& keys, std::wstring_view name) {
  return std::lower_bound(keys.begin(), keys.end(), name,
                          [](const RegistryKey& key, std::wstring_view n) { return RegistryNameLess(key.name(), n); });
}

}  // namespace

bool RegistryNamesEqual(std::wstring_view left, std::wstring_view right) { return CompareNames(left, right) == 0; }

bool RegistryNameLess(std::wstring_view left, std::wstring_view right) { return CompareNames(left, right) < 0; }

RegistryValue RegistryValue::String(std::wstring_view text) {
  RegistryValue value{REG_SZ, WideToUtf16Le(text)};
  // The terminating NUL as one UTF-16 unit: "A" is stored as 41 00 00 00.
  value.data.insert(value.data.end(), {0, 0});
  return value;
}

RegistryValue RegistryValue::Dword(DWORD number) {
  // Lowest byte first: 26 becomes 1a 00 00 00.
  return {REG_DWORD,
          {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number >> 16),
           static_cast<uint8_t>(number >> 24)}};
}

std::optional<std::wstring> RegistryValue::string() const {
  const size_t size = data.size();
  // The last two bytes must be the NUL, so the size has to be even and at least 2.
  if (type != REG_SZ || size < 2 || size % 2 != 0 || data[size - 2] != 0 || data[size - 1] != 0) {
    return std::nullopt;
  }
  try {
    std::wstring text = Utf16LeToWide(data.data(), size - 2);
    // A NUL further in would be lost if the value were written as quoted text, so the caller is
    // told there is no single text.
    if (text.find(L'\0') != std::wstring::npos) return std::nullopt;
    return text;
  } catch (const std::range_error&) {
    return std::nullopt;
  }
}

std::optional<DWORD> RegistryValue::dword() const {
  if (type != REG_DWORD || data.size() != 4) return std::nullopt;
  // The top byte is widened to DWORD before the shift; as an int, 0x80 or more would run into the
  // sign bit.
  return static_cast<DWORD>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<DWORD>(data[3]) << 24);
}

const RegistryKey* RegistryKey::subkey(std::wstring_view name) const {
  const auto found = SubkeyPosition(m_subkeys, name);
  // The search yields the first subkey not before `name`, which may be a different one, so
  // equality is checked as well.
  return found != m_subkeys.end() && RegistryNamesEqual(found->m_name, name) ? &*found : nullptr;
}

const RegistryKey* RegistryKey::findKey(std::wstring_view path) const {
  const RegistryKey* key = this;
  ForEachName(path, [&](std::wstring_view name) {
    // Once a name is missing, `key` stays null through the rest of the path.
    if (key != nullptr) key = key->subkey(name);
  });
  return key;
}

RegistryKey& RegistryKey::createKey(std::wstring_view path) {
  RegistryKey* key = this;
  ForEachName(path, [&](std::wstring_view name) {
    // Keys for the names before the empty one have been added by now and remain in the tree.
    if (name.empty()) throw std::invalid_argument("empty key name");
    auto& subkeys = key->m_subkeys;
    auto found = SubkeyPosition(subkeys, name);
    if (found == subkeys.end() || !RegistryNamesEqual(found->m_name, name)) {
      // Inserting at the position found keeps the subkeys sorted. It may move the siblings, so
      // earlier pointers and references to them no longer hold.
      found = subkeys.insert(found, RegistryKey(std::wstring(name)));
    }
    key = &*found;
  });
  return *key;
}

RegistryKey* RegistryKey::findKey(std::wstring_view path) {
  // Shares the const search; casting const away is allowed because this object is not const here.
  return const_cast<RegistryKey*>(static_cast<const RegistryKey*>(this)->findKey(path));
}

bool RegistryKey::removeSubkey(std::wstring_view name) {
  const auto found = SubkeyPosition(m_subkeys, name);
  if (found == m_subkeys.end() || !RegistryNamesEqual(found->m_name, name)) return false;
  m_subkeys.erase(found);
  return true;
}

const RegistryValue* RegistryKey::value(std::wstring_view name) const {
  for (const NamedRegistryValue& named : m_values) {
    if (RegistryNamesEqual(named.name, name)) return &named.value;
  }
  return nullptr;
}

void RegistryKey::setValue(std::wstring_view name, RegistryValue value) {
  for (NamedRegistryValue& named : m_values) {
    if (RegistryNamesEqual(named.name, name)) {
      // The value keeps its place and the spelling of its first name; only type and data change.
      named.value = std::move(value);
      return;
    }
  }
  m_values.push_back({std::wstring(name), std::move(value)});
}

bool RegistryKey::operator==(const RegistryKey& other) const {
  // Subkeys compare through this same operator, down the whole tree. The value counts must match
  // before std::equal, which reads as many elements from `other` as there are here.
  if (m_name != other.m_name || m_subkeys != other.m_subkeys || m_values.size() != other.m_values.size()) return false;
  return std::equal(m_values.begin(), m_values.end(), other.m_values.begin(),
                    [](const NamedRegistryValue& a, const NamedRegistryValue& b) {
                      return a.name == b.name && a.value == b.value;
                    });
}

}  // namespace win32_standin
