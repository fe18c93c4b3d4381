// The test plug-in's factory, plug-in and script objects:
//   echo(value)                    the value itself
//   fail()                         throws kFailureText
//   later(value)                   a promise settled by settleLater()
//   settleLater()                  settles them, answering how many
//   readAll(source, size)          source.read(size) until an answer
//                                  {data, done} is done; the data joined
//   callPage(target, name, args)   target's answer to name(args...)
//   makeCounter(start)             a new Counter script object
//   wideText(), notUtf8()          texts the binding must convert or refuse
//   failNotUtf8()                  throws a text that is not UTF-8
//   version, label, countersAlive  properties; label can be written
// A Counter has increment(), garbledIncrement() (counts, then answers a
// text that is not UTF-8) and the property count.
#include "test_plugin.h"

#include <FactoryBase.h>
#include <JSAPIAuto.h>
#include <JSObject.h>
#include <PluginCore.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace firewyrm_test {

std::atomic<int> TestPluginRecord::shutdowns{0};
std::atomic<int> TestPluginRecord::countersAlive{0};
std::atomic<int> TestPluginRecord::libraryStarts{0};
std::atomic<int> TestPluginRecord::libraryEnds{0};

namespace {

// A promise still open, kept together with the value it will be resolved with.
struct LaterAnswer {
  FB::Deferred<FB::variant> answer;
  FB::variant value;
};

std::mutex g_laterMutex;
// Guarded by g_laterMutex and shared by all instances, so entries remain after the instance that
// made them has ended.
std::vector<LaterAnswer> g_laterAnswers;

class Counter : public FB::JSAPIAuto {
 public:
  explicit Counter(int start) : FB::JSAPIAuto("Counter"), m_count(start) {
    ++TestPluginRecord::countersAlive;
    registerMethod("increment", FB::make_method(this, &Counter::increment));
    registerMethod("garbledIncrement", FB::make_method(this, &Counter::garbledIncrement));
    registerProperty("count", FB::make_property(this, &Counter::count));
  }
  ~Counter() override { --TestPluginRecord::countersAlive; }

  int increment() { return ++m_count; }
  std::string garbledIncrement() {
    ++m_count;
    return "\xC3\x28";
  }
  int count() const { return m_count; }

 private:
  int m_count;
};

// One read after another, each from the continuation of the last.
void ReadNext(const FB::JSObjectPtr& source, int size, const std::shared_ptr<std::string>& data,
              const FB::Deferred<FB::variant>& result) {
  // The continuation holds copies of `source` and of the shared text, so both live until the
  // answer comes. When the last continuation is gone, this chain no longer holds the page's
  // object.
  source->Invoke("read", FB::VariantList{size})
      .done([source, size, data, result](const FB::variant& answer) {
        // An answer without "data" or "done", or with values that do not convert, throws here. The
        // catch turns that into a rejection, so the caller of readAll still gets an answer.
        try {
          const auto piece = answer.convert_cast<FB::VariantMap>();
          *data += piece.at("data").convert_cast<std::string>();
          if (piece.at("done").convert_cast<bool>()) {
            result.resolve(*data);
          } else {
            // For the answers {"Пр", false} and {"ивет", true} this runs once, and the second
            // round resolves with "Привет".
            ReadNext(source, size, data, result);
          }
        } catch (...) {
          result.reject(std::current_exception());
        }
      })
      .fail([result](std::exception_ptr error) { result.reject(error); });
}

class TestRootApi : public FB::JSAPIAuto {
 public:
  TestRootApi() : FB::JSAPIAuto("FireWyrmTestApi") {
    registerMethod("echo", FB::make_method(this, &TestRootApi::echo));
    registerMethod("fail", FB::make_method(this, &TestRootApi::fail));
    registerMethod("later", FB::make_method(this, &TestRootApi::later));
    registerMethod("settleLater", FB::make_method(this, &TestRootApi::settleLater));
    registerMethod("readAll", FB::make_method(this, &TestRootApi::readAll));
    registerMethod("callPage", FB::make_method(this, &TestRootApi::callPage));
    registerMethod("makeCounter", FB::make_method(this, &TestRootApi::makeCounter));
    registerMethod("wideText", FB::make_method(this, &TestRootApi::wideText));
    registerMethod("notUtf8", FB::make_method(this, &TestRootApi::notUtf8));
    registerMethod("failNotUtf8", FB::make_method(this, &TestRootApi::failNotUtf8));
    registerProperty("version", FB::make_property(this, &TestRootApi::version));
    registerProperty("countersAlive", FB::make_property(this, &TestRootApi::countersAlive));
    // label is given as a pair of functions because it keeps any kind of value; reading wraps the
    // stored value in a promise already settled. version has only a getter, so a write leaves it
    // unchanged.
    registerProperty("label", FB::PropertyFunctors{[this] { return FB::Promise<FB::variant>(m_label); },
                                                   [this](const FB::variant& value) { m_label = value; }});
  }

  FB::variant echo(const FB::variant& value) { return value; }
  void fail() { throw std::runtime_error(kFailureText); }

  FB::Promise<FB::variant> later(const FB::variant& value) {
    FB::Deferred<FB::variant> answer;
    const std::lock_guard<std::mutex> lock(g_laterMutex);
    // The copy in the list and the local one share a single promise, so resolving the stored copy
    // later settles what is returned here.
    g_laterAnswers.push_back(LaterAnswer{answer, value});
    return answer.promise();
  }

  int settleLater() { return SettleLaterAnswers(); }

  FB::Promise<FB::variant> readAll(const FB::JSObjectPtr& source, int size) {
    FB::Deferred<FB::variant> result;
    // Each call starts with a text of its own, so readings that overlap do not mix their pieces.
    ReadNext(source, size, std::make_shared<std::string>(), result);
    return result.promise();
  }

  FB::Promise<FB::variant> callPage(const FB::JSObjectPtr& target, const std::string& name,
                                    const FB::VariantList& args) {
    // Handing on the page's promise directly means that no continuation here holds `target`, and
    // it can be given back before the answer arrives.
    return target->Invoke(name, args);
  }

  FB::JSAPIPtr makeCounter(int start) { return std::make_shared<Counter>(start); }
  std::wstring wideText() { return L"Ключ №1"; }
  // In UTF-8 the byte C3 must be followed by a continuation byte, and 28 is a plain parenthesis,
  // so this text is malformed.
  std::string notUtf8() { return "\xC3\x28"; }
  void failNotUtf8() { throw std::runtime_error("\xC3\x28"); }
  std::string version() const { return "1.2.3"; }
  int countersAlive() const { return TestPluginRecord::countersAlive; }

 private:
  FB::variant m_label;
};

class TestPlugin : public FB::PluginCore {
 public:
  // Each instance gets a new root object and with it a label of its own.
  FB::JSAPIPtr createJSAPI() override { return std::make_shared<TestRootApi>(); }
  void shutdown() override { ++TestPluginRecord::shutdowns; }
};

class TestFactory : public FB::FactoryBase {
 public:
  FB::PluginCorePtr createPlugin(std::string mimetype) override {
    if (mimetype != kTestMimeType) return nullptr;
    return std::make_shared<TestPlugin>();
  }
  void globalPluginInitialize() override { ++TestPluginRecord::libraryStarts; }
  void globalPluginDeinitialize() override { ++TestPluginRecord::libraryEnds; }
};

}  // namespace

int SettleLaterAnswers() {
  std::vector<LaterAnswer> answers;
  {
    const std::lock_guard<std::mutex> lock(g_laterMutex);
    // The list is moved out under the lock and resolved after it is released. A continuation may
    // call later() again, which locks the same mutex and would otherwise deadlock. What it adds
    // waits for the next call and is not counted in this one.
    answers.swap(g_laterAnswers);
  }
  for (const LaterAnswer& later : answers) later.answer.resolve(later.value);
  return static_cast<int>(answers.size());
}

}  // namespace firewyrm_test

// The description names the MIME type, so a test sees which one the binding asked about.
std::string FB::FactoryBase::getPluginName(std::string /*mimetype*/) { return firewyrm_test::kTestPluginName; }

std::string FB::FactoryBase::getPluginDescription(std::string mimetype) {
  return std::string(firewyrm_test::kTestPluginDescription) + mimetype;
}

std::shared_ptr<FB::FactoryBase> getFactoryInstance() {
  // Made on the first call and shared by all later ones.
  static const auto factory = std::make_shared<firewyrm_test::TestFactory>();
  return factory;
}
