#include "provider/crypto_system_library.h"

#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "common/ardel_exception.h"
#include "common/message_language.h"
#include "common/system_directory.h"
#include "common/text_conversion.h"

DynamicLibrary g_gostLibrary;
DynamicLibrary g_rsaLibrary;
std::wstring g_libraryDirectory;

namespace {

constexpr uint32_t kGost = 0;
constexpr uint32_t kRsa = 1;

// A provider whose name overflows the buffer fails alone and is skipped; a
// list that cannot be read at all fails at every index and never answers
// "no more items". A run of failures this long is taken for the latter.
constexpr DWORD kMaxConsecutiveEnumFailures = 64;

}  // namespace

void SetLibraryDirectory(const std::wstring& directory) { g_libraryDirectory = directory; }

void LoadRsaLibrary() {
  // The isLoaded test comes first because load() would drop a held library if the folder had
  // changed since it was loaded.
  if (g_rsaLibrary.isLoaded() || g_rsaLibrary.load((g_libraryDirectory + L"rpki1.dll").c_str())) return;
  throw ArdelException(LocalizedText(
      L"Для работы плагина VelkBrowserPlugin необходимо установить на ПК:\r\n"
      L"Для RSA - криптографии - «ПКЗИ СЭД ТЛ»(32bit или 64bit в зависимости от разрядности ОС Windows) .",
      L"To run VelkBrowserPlugin, it requires to install the following programs on your PC:\r\n"
      L"For algorithm RSA -VELK EDI Tessar"));
}

void LoadGostLibrary() {
  if (!g_gostLibrary.isLoaded() && !g_gostLibrary.load((g_libraryDirectory + L"zpki1.dll").c_str())) {
    throw ArdelException(
        L"Для работы плагина VelkBrowserPlugin необходимо установить на ПК :\r\n"
        L"Для ГОСТ - криптографии - «АПК Клиент ТЛ»(32bit или 64bit в зависимости от разрядности ОС Windows)  "
        L"и СКЗИ «Валидата CSP»(32bit или 64bit в зависимости от разрядности ОС Windows).");
  }
  if (!IsValidataCspRegistered()) throw ArdelException(L"На ПК не установлено СКЗИ «Валидата CSP»");
}

bool IsValidataCspRegistered() {
  DWORD failures = 0;
  for (DWORD index = 0; failures < kMaxConsecutiveEnumFailures; ++index) {
    WCHAR name[256] = {};
    DWORD nameBytes = 512;
    DWORD type = 0;
    if (CryptEnumProvidersW(index, nullptr, 0, &type, name, &nameBytes)) {
      if ((type == 80 || type == 81) && std::wcsstr(name, L"Validata") != nullptr) return true;
      failures = 0;
    } else if (GetLastError() == ERROR_NO_MORE_ITEMS) {
      return false;
    } else {
      ++failures;
    }
  }
  return false;
}

cryptoSystemLibrary::cryptoSystemLibrary(const std::string& cryptoSystem) {
  if (g_libraryDirectory.empty()) g_libraryDirectory = GetSystemDirectoryPath();
  if (cryptoSystem == "RSA") {
    m_cryptoType = kRsa;
    LoadRsaLibrary();
  } else if (cryptoSystem == "GOST") {
    m_cryptoType = kGost;
    LoadGostLibrary();
  } else {
    const std::wstring name = Cp1251ToWide(cryptoSystem.c_str());
    throw ArdelException(IsRussianLocale()
                             ? L"Неизвестный тип криптосистемы: " + name + L".Возможные типы : GOST, RSA"
                             : L"Unknown the cryptographic algorithm." + name + L"The valuable algorithms are GOST, RSA");
  }
}

cryptoSystemLibrary::~cryptoSystemLibrary() = default;

DynamicLibrary* cryptoSystemLibrary::providerLibrary() const {
  return m_cryptoType == kGost ? &g_gostLibrary : &g_rsaLibrary;
}

std::wstring cryptoSystemLibrary::providerErrorText(uint32_t code) {
  char buffer[1024] = {};
  callProvider(PROVIDER_EXPORT(VCERT_GetErrorText), code, buffer, sizeof buffer);
  // The length is bounded by the buffer, so a text that fills all 1024 bytes without a terminator
  // is still read within it.
  return Cp1251ToWide(std::string(buffer, strnlen(buffer, sizeof buffer)).c_str());
}

void cryptoSystemLibrary::throwProviderError(uint32_t code) {
  char codeText[16];
  // 0xE0D5001A, for example, prints as 0xe0d5001a: ten characters and the terminator, the longest
  // a 32-bit code can need, fit the 16 bytes.
  std::snprintf(codeText, sizeof codeText, "0x%x", static_cast<unsigned>(code));
  const std::wstring function = Cp1251ToWide(m_lastFunction.c_str());
  const std::wstring text = providerErrorText(code);
  throw ArdelException(text + L" ( " + Cp1251ToWide(codeText) +
                       LocalizedText(L" ). Функция: ", L" ). Function: ") + function);
}
