#include "script_thread.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace activex {

namespace {

constexpr UINT kRunTask = WM_APP + 1;
constexpr wchar_t kWindowClass[] = L"FireBreathActiveXScriptThread";

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

// The class's own procedure is the system's: each window gets ours when it
// is made, so a class left registered after the library was unloaded
// points at no code of ours.
void RegisterWindowClass(HINSTANCE module) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = module;
  windowClass.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw std::runtime_error("The script thread's window class cannot be registered: " + std::to_string(GetLastError()));
  }
}

}  // namespace

ScriptThread::ScriptThread() : m_threadId(GetCurrentThreadId()) {}

std::shared_ptr<ScriptThread> ScriptThread::Create() {
  const HINSTANCE module = ThisModule();
  RegisterWindowClass(module);
  std::shared_ptr<ScriptThread> thread(new ScriptThread());
  thread->m_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
  if (!thread->m_window) {
    throw std::runtime_error("The script thread's window cannot be made: " + std::to_string(GetLastError()));
  }
  SetWindowLongPtrW(thread->m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProcedure));
  return thread;
}

ScriptThread::~ScriptThread() {
  close();
}

bool ScriptThread::post(Task task) {
  auto waiting = std::make_unique<Task>(std::move(task));
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_window || !PostMessageW(m_window, kRunTask, 0, reinterpret_cast<LPARAM>(waiting.get()))) return false;
  }
  waiting.release();  // the window's message owns it now
  return true;
}

void ScriptThread::close() {
  HWND window = nullptr;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    window = m_window;
    m_window = nullptr;
  }
  if (!window) return;
  if (!isCurrent()) {
    // Only its own thread may destroy the window: it closes itself there.
    PostMessageW(window, WM_CLOSE, 0, 0);
    return;
  }
  MSG message;
  while (PeekMessageW(&message, window, kRunTask, kRunTask, PM_REMOVE)) {
    delete reinterpret_cast<Task*>(message.lParam);
  }
  DestroyWindow(window);
}

LRESULT CALLBACK ScriptThread::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kRunTask) return DefWindowProcW(window, message, wParam, lParam);
  const std::unique_ptr<Task> task(reinterpret_cast<Task*>(lParam));
  try {
    (*task)();
  } catch (...) {
    // A task has no one to tell; each one reports its own failures.
  }
  return 0;
}

}  // namespace activex
