// Calling the provider's exports by name.
#pragma once

#include <stdexcept>
#include <utility>

#include "provider/dynamic_library.h"
#include "provider/provider_exports.h"

// ProviderExport names one export together with its type, so a call cannot
// pair a name with the wrong parameter list. Make one with PROVIDER_EXPORT.
template <typename Signature>
struct ProviderExport {
  const char* name;
};

#define PROVIDER_EXPORT(function) (ProviderExport<decltype(function)>{#function})

// CallProviderFunction looks the export up in `library` at every call and
// calls it with `args`, returning its result unchanged. A missing export
// throws std::runtime_error "Can't load".
template <typename Result, typename... Params, typename... Args>
Result CallProviderFunction(DynamicLibrary& library, ProviderExport<Result(Params...)> function, Args&&... args) {
  FARPROC address = library.findExport(function.name);
  if (address == nullptr) throw std::runtime_error("Can't load");
  auto typed = reinterpret_cast<Result (*)(Params...)>(reinterpret_cast<void*>(address));
  return typed(std::forward<Args>(args)...);
}
