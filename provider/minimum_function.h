// minimumFunction: a short-lived provider object on a minimal context
// without a key profile, for one profile listing or one XML key request.
#pragma once

#include <string>
#include <vector>

#include "provider/crypto_system_library.h"

class minimumFunction : public cryptoSystemLibrary {
 public:
  explicit minimumFunction(const std::string& cryptoType);
  ~minimumFunction() override;

  void initMinimal();
  // queryRegistryProfiles replaces `out` with the provider's key profiles, in
  // the provider's order.
  void queryRegistryProfiles(std::vector<std::wstring>& out);
  // makeXmlRequest replaces `out` with the provider's XML key request, as the
  // provider's bytes.
  void makeXmlRequest(std::string& out);

 private:
  void* m_context = nullptr;
};
