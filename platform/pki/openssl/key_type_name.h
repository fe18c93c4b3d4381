// The generic name of a key's type, for keys of neither crypto system.
#pragma once

#include <string>

#include <openssl/evp.h>

std::string KeyTypeName(const EVP_PKEY& key);
