#include "platform/pki/openssl/key_type_name.h"

#include <openssl/objects.h>

std::string KeyTypeName(const EVP_PKEY& key) {
  // Keys of an engine have no provider type name, only an object id.
  if (const char* name = EVP_PKEY_get0_type_name(&key); name != nullptr) return name;
  const char* shortName = OBJ_nid2sn(EVP_PKEY_get_base_id(&key));
  return shortName != nullptr ? shortName : "unknown";
}
