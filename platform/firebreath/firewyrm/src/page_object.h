// A page object in the plug-in's hands: calls go to the page as messages,
// and when the plug-in lets it go the page is told how many hand-overs of it
// to give up.
#pragma once

#include <JSObject.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace firewyrm {

class PageObject;

// The binding's side of a page object.
class PageCalls {
 public:
  virtual FB::Promise<FB::variant> callPage(const PageObject& object, const std::string& name,
                                            const FB::VariantList& args) = 0;
  virtual void pageObjectGone(std::int64_t instance, std::int64_t id, std::int64_t handOvers) = 0;

 protected:
  ~PageCalls() = default;
};

class PageObject : public FB::JSObject {
 public:
  PageObject(std::weak_ptr<PageCalls> calls, std::int64_t instance, std::int64_t id);
  ~PageObject() override;

  // Fails once the binding or the instance is gone.
  FB::Promise<FB::variant> Invoke(const std::string& name, const FB::VariantList& args) override;

  std::int64_t instance() const { return m_instance; }
  std::int64_t id() const { return m_id; }
  // The page handed the same object over again while the plug-in held it.
  void handedOverAgain() { ++m_handOvers; }

 private:
  const std::weak_ptr<PageCalls> m_calls;
  const std::int64_t m_instance;
  const std::int64_t m_id;
  std::atomic<std::int64_t> m_handOvers{1};
};

}  // namespace firewyrm
