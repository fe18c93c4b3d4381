// What the tests scripted, copied out of their control calls so the fake
// owns it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/pki/fake/fake_pki_control.h"

namespace fake_pki {

// A text, or a null address.
using OptionalText = std::optional<std::string>;

// Bytes of an output block; nullopt leaves the block untouched.
using OutputScript = std::optional<std::string>;

// Items of an array; nullopt is a null array that still reports `count`.
template <typename Item>
struct ArrayScript {
  std::optional<std::vector<Item>> items;
  uint32_t count = 0;
};

struct CertificateScript {
  uint32_t flags = 0;
  OptionalText issuer;
  OptionalText serialNumber;
  OptionalText subject;
  OptionalText keyAlgorithm;
  uint32_t keyDate = 0;
  ArrayScript<OptionalText> extendedInfo;
  OptionalText block;
  uint32_t blockLength = 0;
};

struct SignerScript {
  uint32_t status = 0;
  std::optional<CertificateScript> certificate;
};

struct MessageSignerScript {
  OptionalText issuer;
  OptionalText serialNumber;
};

struct MessageInfoScript {
  uint32_t flags = 0;
  ArrayScript<MessageSignerScript> signers;
};

// Answers for every call (key 0) and for single calls (their number).
template <typename Answer>
class Scripted {
 public:
  void set(uint32_t call, Answer answer) { m_answers[call] = std::move(answer); }

  // The answer for the n-th call, or null when nothing was scripted for it.
  const Answer* forCall(uint32_t call) const {
    auto found = m_answers.find(call);
    if (found == m_answers.end()) found = m_answers.find(0);
    return found == m_answers.end() ? nullptr : &found->second;
  }

 private:
  std::map<uint32_t, Answer> m_answers;
};

OptionalText ToScript(const char* text);
CertificateScript ToScript(const FakePkiCertificate& certificate);
SignerScript ToScript(const FakePkiSigner& signer);
MessageSignerScript ToScript(const FakePkiMessageSigner& signer);

// Copies a control call's array, keeping a null one null.
template <typename Item, typename ControlItem>
ArrayScript<Item> ToArrayScript(const ControlItem* items, uint32_t count) {
  ArrayScript<Item> script;
  script.count = count;
  if (items != nullptr) {
    script.items.emplace();
    for (uint32_t i = 0; i < count; ++i) script.items->push_back(ToScript(items[i]));
  }
  return script;
}

}  // namespace fake_pki
