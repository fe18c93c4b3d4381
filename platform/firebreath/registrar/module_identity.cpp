// Compiled once for each plug-in library, with its identifiers
// (firebreath_add_plugin_library).
#include "module_registration.h"

namespace FB::registrar {

const ModuleIdentity& ThisModuleIdentity() {
  static const ModuleIdentity identity{FB_APPLICATION_ID,    FB_TYPE_LIBRARY_ID,      FB_CONTROL_CLASS_ID,
                                       FB_CONTROL_MIME_TYPE, FB_CONTROL_INTERFACE_ID, FB_NATIVE_HOST_NAME,
                                       FB_EXTENSION_ID,      FB_FIREFOX_EXTENSION_ID};
  return identity;
}

}  // namespace FB::registrar
