/*
 * Builds the messages of the exception family. The base constructor converts the wide text to
 * UTF-8 once and keeps both, so what() and wideWhat() only hand out pointers into the object,
 * valid while it lives. The libxml2 and last-error constructors then change the UTF-8 copy alone,
 * so the two texts differ there. The others pass down a finished text in the language
 * LocalizedText picks at that moment.
 */
#include "ardel_exception.h"

#include <libxml/xmlerror.h>
#include <windows.h>

#include "message_language.h"
#include "text_conversion.h"

ArdelException::ArdelException(const std::wstring& message)
    : m_message(WideToUtf8(message)), m_wideMessage(message) {}

ArdelException::~ArdelException() = default;

const char* ArdelException::what() const noexcept { return m_message.c_str(); }

const wchar_t* ArdelException::wideWhat() const noexcept { return m_wideMessage.c_str(); }

ArdelLibXml2Exception::ArdelLibXml2Exception(int line, const char* function)
    : ArdelException(LocalizedText(L"Ошибка библиотеки libXml2. Строка ",
                                   L"Error in libXml2 libary. Line ")) {
  appendToUtf8Message(std::to_string(line) + " : " + function);
  const xmlError* lastError = xmlGetLastError();
  if (lastError != nullptr && lastError->message != nullptr) {
    appendToUtf8Message(std::string(". ") + lastError->message);
  }
}

namespace {

// The system's text for a Windows error code, as the system gives it (line
// end included); empty when it has none.
std::wstring SystemErrorText(DWORD code) {
  constexpr DWORD kCapacity = 1024;
  // Zeroed, so that a failed FormatMessageW, whose result is not looked at, still reads as empty
  // text.
  wchar_t buffer[kCapacity] = {};
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, kCapacity, nullptr);
  return buffer;
}

}  // namespace

ArdelGetLastErrorException::ArdelGetLastErrorException(int line, const wchar_t* function)
    : ArdelException(std::wstring()) {
  // Read before the calls below, since FormatMessageW and the locale lookup may replace the
  // thread's last error.
  const DWORD code = GetLastError();
  const std::wstring systemText = SystemErrorText(code);
  std::wstring text = LocalizedText(L" Ошибка ", L" Error ");
  text += std::to_wstring(code);
  if (!systemText.empty()) text += L"( " + systemText + L" ) ";
  text += L" Line " + std::to_wstring(line) + L" : " + function;
  setUtf8Message(WideToUtf8(text));
}

ArdelExceptionEncode::ArdelExceptionEncode(const std::wstring& detail)
    : ArdelException(LocalizedText(L"Ошибка кодировки: ", L"Encod ") + detail) {}

ArdelExceptionSignVerify::ArdelExceptionSignVerify(const std::wstring& message, uint32_t code)
    : ArdelException(message), m_code(code) {}

ArdelBadParamException::ArdelBadParamException()
    : ArdelException(LocalizedText(L"Неверный параметер", L"Bad parameter")) {}
