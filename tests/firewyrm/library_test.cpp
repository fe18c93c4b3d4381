// The plug-in library as a browser or a host loads it: exactly its exports
// answer (the export table itself is checked by <library>.exports), the
// COM binding not built yet answers "not available", and it may be unloaded
// only while no plug-in instance lives.
#include <firewyrm.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "fake_page.h"
#include "library_exports.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace {

using firewyrm_test::FakePage;
using firewyrm_test::Message;

class LoadedLibrary {
 public:
  explicit LoadedLibrary(const std::filesystem::path& file) {
#ifdef _WIN32
    m_handle.reset(LoadLibraryW(std::filesystem::path(file).make_preferred().wstring().c_str()));
#else
    m_handle.reset(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL));
#endif
    if (!m_handle) throw std::runtime_error("cannot load " + file.string());
  }

  // The export `name` as a pointer to Function.
  template <typename Function>
  Function* find(const char* name) const {
#ifdef _WIN32
    const auto found = reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(m_handle.get()), name));
#else
    const auto found = reinterpret_cast<void (*)()>(dlsym(m_handle.get(), name));
#endif
    if (!found) throw std::runtime_error(std::string("no export ") + name);
    return reinterpret_cast<Function*>(found);
  }

 private:
  struct Unloader {
    void operator()(void* handle) const {
#ifdef _WIN32
      FreeLibrary(static_cast<HMODULE>(handle));
#else
      dlclose(handle);
#endif
    }
  };
  std::unique_ptr<void, Unloader> m_handle;
};

#define FIND_EXPORT(library, name) library.find<decltype(name)>(#name)

// The NPAPI binding itself is driven in tests/npapi.
TEST(PluginLibrary, NpapiRefusesMissingTablesAndComIsNotAvailable) {
  const LoadedLibrary library(FIREWYRM_TEST_PLUGIN_FILE);
  EXPECT_EQ(FIND_EXPORT(library, NP_GetEntryPoints)(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
#ifdef _WIN32
  EXPECT_EQ(FIND_EXPORT(library, NP_Initialize)(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
#else
  EXPECT_EQ(FIND_EXPORT(library, NP_Initialize)(nullptr, nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
#endif
  EXPECT_EQ(FIND_EXPORT(library, NP_Shutdown)(), NPERR_NO_ERROR);

  const CLSID classId{};
  const IID interfaceId{};
  int placeholder = 0;
  void* object = &placeholder;
  EXPECT_EQ(FIND_EXPORT(library, DllGetClassObject)(classId, interfaceId, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(FIND_EXPORT(library, DllRegisterServer)(), E_NOTIMPL);
  EXPECT_EQ(FIND_EXPORT(library, DllUnregisterServer)(), E_NOTIMPL);
  EXPECT_EQ(FIND_EXPORT(library, DllInstall)(TRUE, L""), E_NOTIMPL);
}

TEST(PluginLibrary, UnloadsOnlyWithoutInstances) {
  const LoadedLibrary library(FIREWYRM_TEST_PLUGIN_FILE);
  const auto canUnloadNow = FIND_EXPORT(library, DllCanUnloadNow);
  EXPECT_EQ(canUnloadNow(), S_OK);

  FakePage page(FIND_EXPORT(library, FireWyrm_Init), FIND_EXPORT(library, FireWyrm_Finit));
  const auto created = page.create();
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  page.request(Message(R"({"cmd":"destroy","instance":INSTANCE})", {{"INSTANCE", created.instance}}));
  EXPECT_EQ(canUnloadNow(), S_OK);

  page.create();
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  EXPECT_EQ(page.finit(), FIREWYRM_OK);
  EXPECT_EQ(canUnloadNow(), S_OK);
}

}  // namespace
