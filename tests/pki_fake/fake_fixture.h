// A fresh machine with the fake installed as zpki1.dll, and its exports
// reached through the loader as the plug-in reaches them.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "provider/provider_exports.h"
#include "support/fake_provider.h"
#include "support/temporary_machine.h"

template <typename Function>
Function* ExportOf(const test_support::FakeProvider& fake, const char* name) {
  void* address = fake.exportAddress(name);
  if (address == nullptr) throw std::runtime_error(std::string("no export ") + name);
  return reinterpret_cast<Function*>(address);
}

// The export's type comes from its declaration.
#define PROVIDER(name) ExportOf<decltype(name)>(fake, #name)

inline std::string BlockText(const mem_blk& block) {
  return block.data ? std::string(reinterpret_cast<const char*>(block.data), block.length) : std::string();
}

inline const char* Text(const unsigned char* text) { return reinterpret_cast<const char*>(text); }

class FakePki : public testing::Test {
 protected:
  // A context the plug-in would read with.
  void* openContext() {
    void* context = nullptr;
    EXPECT_EQ(PROVIDER(VCERT_Initialize)(reinterpret_cast<const unsigned char*>("My"), 0x80000065, &context), 0u);
    return context;
  }

  TemporaryMachine machine;
  test_support::FakeProvider fake;
};
