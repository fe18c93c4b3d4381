#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

#include "platform/pki/openssl/pki_error.h"
#include "platform/pki/openssl/pki_folders.h"

namespace {

struct TaskMemoryRelease {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

}  // namespace

std::filesystem::path DataRoot() {
  wchar_t* found = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_ProgramData, KF_FLAG_DEFAULT, nullptr, &found);
  const std::unique_ptr<wchar_t, TaskMemoryRelease> path(found);
  if (FAILED(result)) throw PkiError(kPkiInternalError);
  return std::filesystem::path(path.get());
}
