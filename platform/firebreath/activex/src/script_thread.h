// The thread a control was made on, where its script runs: the script's
// objects are called there alone. A hidden message-only window on it runs
// tasks posted from any thread, whenever that thread reads its messages.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>

namespace activex {

class ScriptThread {
 public:
  using Task = std::function<void()>;

  // On the script's thread; std::runtime_error when Windows refuses the window.
  static std::shared_ptr<ScriptThread> Create();
  ScriptThread(const ScriptThread&) = delete;
  ScriptThread& operator=(const ScriptThread&) = delete;
  ~ScriptThread();

  bool isCurrent() const { return GetCurrentThreadId() == m_threadId; }

  // Runs `task` later on the script's thread. False once the window is
  // closed: the task is then dropped on the caller's thread, unrun.
  bool post(Task task);

  // Refuses later tasks and drops the ones still waiting, unrun; the
  // window goes with them (from another thread, the window is told to close
  // and what waits is lost).
  void close();

 private:
  ScriptThread();

  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  const DWORD m_threadId;
  std::mutex m_mutex;
  HWND m_window = nullptr;
};

}  // namespace activex
