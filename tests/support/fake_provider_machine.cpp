/*
 * Unloads both libraries in the destructor body, before member destructors remove the files.
 */
#include "support/fake_provider_machine.h"

#include "provider/crypto_system_library.h"

namespace test_support {

FakeProviderMachine::~FakeProviderMachine() {
  g_gostLibrary.unload();
  g_rsaLibrary.unload();
}

}  // namespace test_support
