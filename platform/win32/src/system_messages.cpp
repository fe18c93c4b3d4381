// The system message table: the texts of the error codes the stand-in sets.
#include <windows.h>
#include <lm.h>

#include <cwchar>

namespace {

struct SystemMessage {
  DWORD code;
  const wchar_t* text;
};

// Codes must stay unique, since the search stops at the first match and a later row with the same
// code would not be reached. The NTE_ codes are signed HRESULT values, so they need the cast: a
// negative constant inside braces does not convert to DWORD by itself.
constexpr SystemMessage kSystemMessages[] = {
    {ERROR_SUCCESS, L"The operation completed successfully.\r\n"},
    {ERROR_FILE_NOT_FOUND, L"The system cannot find the file specified.\r\n"},
    {ERROR_INVALID_HANDLE, L"The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, L"Not enough memory resources are available to process this command.\r\n"},
    {ERROR_BAD_NETPATH, L"The network path was not found.\r\n"},
    {ERROR_INVALID_PARAMETER, L"The parameter is incorrect.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, L"The data area passed to a system call is too small.\r\n"},
    {ERROR_INVALID_LEVEL, L"The system call level is not correct.\r\n"},
    {ERROR_MOD_NOT_FOUND, L"The specified module could not be found.\r\n"},
    {ERROR_PROC_NOT_FOUND, L"The specified procedure could not be found.\r\n"},
    {ERROR_BAD_EXE_FORMAT, L"%1 is not a valid Win32 application.\r\n"},
    {ERROR_MORE_DATA, L"More data is available.\r\n"},
    {ERROR_NO_MORE_ITEMS, L"No more data is available.\r\n"},
    {ERROR_BADDB, L"The configuration registry database is corrupt.\r\n"},
    {ERROR_OLD_WIN_VERSION, L"The specified program requires a newer version of Windows.\r\n"},
    {ERROR_RESOURCE_DATA_NOT_FOUND, L"The specified image file did not contain a resource section.\r\n"},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, L"The specified resource type cannot be found in the image file.\r\n"},
    {NERR_WkstaNotStarted, L"The Workstation service has not been started.\r\n"},
    {static_cast<DWORD>(NTE_BAD_UID), L"Bad UID.\r\n"},
    {static_cast<DWORD>(NTE_BAD_FLAGS), L"Invalid flags specified.\r\n"},
    {static_cast<DWORD>(NTE_BAD_TYPE), L"Invalid type specified.\r\n"},
    {static_cast<DWORD>(NTE_PROV_TYPE_NOT_DEF), L"Provider type not defined.\r\n"},
    {static_cast<DWORD>(NTE_KEYSET_NOT_DEF), L"The keyset is not defined.\r\n"},
    {static_cast<DWORD>(NTE_PROV_TYPE_NO_MATCH), L"Provider type does not match registered value.\r\n"},
    {static_cast<DWORD>(NTE_BAD_KEYSET_PARAM), L"The Keyset parameter is invalid.\r\n"},
};

// Scans the table from the top. The null result marks an unknown code, which FormatMessageW turns
// into ERROR_MR_MID_NOT_FOUND.
const wchar_t* FindSystemMessage(DWORD code) {
  for (const SystemMessage& message : kSystemMessages) {
    if (message.code == code) return message.text;
  }
  return nullptr;
}

}  // namespace

// Only what the plug-in asks for: system texts, inserts left as they stand,
// the caller's buffer.
extern "C" DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID /*source*/, DWORD messageId,
                                       DWORD /*languageId*/, LPWSTR buffer, DWORD size,
                                       va_list* /*arguments*/) {
  constexpr DWORD kSupported = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // The flags must equal both bits exactly. Without FORMAT_MESSAGE_IGNORE_INSERTS the "%1" in the
  // ERROR_BAD_EXE_FORMAT text would have to be filled from the arguments, which are not read here;
  // with FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer would mean something else.
  if (flags != kSupported || buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const wchar_t* text = FindSystemMessage(messageId);
  if (text == nullptr) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  const size_t length = std::wcslen(text);
  // The size counts characters and must leave room for the NUL. "Bad UID.\r\n" has 10 characters,
  // so a size of 10 is refused with the buffer untouched, while 11 succeeds and returns 10.
  if (length >= size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Copies the NUL too, though the returned length leaves it out. No text in the table is empty,
  // so a result of 0 means failure.
  std::wmemcpy(buffer, text, length + 1);
  return static_cast<DWORD>(length);
}
