#include "platform/pki/openssl/pki_folders.h"
#include "platform/win32/src/machine.h"

std::filesystem::path DataRoot() { return win32_standin::MachineRoot(); }
