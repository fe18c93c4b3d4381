// The control driven by Wine's script host: script_client.js run by cscript
// against the registered control, on the fake provider.
#include <gtest/gtest.h>

#include <string>

#include "common/message_language.h"
#include "control_environment.h"

namespace {

// Under Wine the Unix root is drive Z:.
std::wstring WindowsPath(const std::string& path) {
  std::wstring windows = path.rfind('/', 0) == 0 ? L"Z:" : L"";
  for (char c : path) windows += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
  return windows;
}

struct ProgramRun {
  DWORD exitCode = 1;
  std::string output;
};

// Runs `command`, with what it prints; a minute at most.
ProgramRun RunProgram(std::wstring command) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ProgramRun run;
  if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return run;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    run.output = "cannot start it: error " + std::to_string(GetLastError());
    return run;
  }
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read > 0) run.output.append(buffer, read);
  CloseHandle(readEnd);
  if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    run.output += "\n(stopped after a minute)";
  }
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

using ScriptClientTest = FakeProviderTest;

TEST_F(ScriptClientTest, TheScriptHostUsesTheControlThroughThen) {
  (void)TheRegisteredControl();
  const std::wstring failure = IsRussianLocale() ? L"ID сессии не найдено " : L"Session ID is not found";
  const ProgramRun run =
      RunProgram(L"cscript.exe //nologo \"" + WindowsPath(SCRIPT_FILE) + L"\" \"" + failure + L"\"");
  EXPECT_EQ(run.exitCode, 0u) << run.output;
  EXPECT_NE(run.output.find(" checks, 0 failed"), std::string::npos) << run.output;
}

}  // namespace
