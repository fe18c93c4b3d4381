/*
 * Plays the browser inside the test process: the table from BrowserFunctions leads to functions
 * that count references and pass each script call on to the handlers in the object's NPClass. Page
 * values, promises, streams and recorders are structs derived from NPObject, created through
 * CreateObject and freed by their class when the last reference goes, so they share one live count
 * with the plug-in's own objects. Work for the browser's thread waits in a queue until RunUntil or
 * RunPending runs it on the thread that called them. The mutex covers only that queue and the
 * identifiers, so objects and exceptions have to be handled on that one thread.
 */
#include "fake_browser.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace npapi_test {

namespace {

// Guards g_queue and g_identifiers. It must not be held while a queued call runs, because that
// call may ask for an identifier or queue another call.
std::mutex g_mutex;
std::deque<std::pair<void (*)(void*), void*>> g_queue;
// The address of a string in this set is its NPIdentifier. Set elements do not move when others
// are inserted and nothing erases them, so an identifier stays valid for the whole process.
std::set<std::string> g_identifiers;
std::string g_exception;
int g_liveObjects = 0;

void* MemAlloc(uint32_t size) { return std::malloc(size); }
void MemFree(void* memory) { std::free(memory); }

NPIdentifier GetStringIdentifier(const NPUTF8* name) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  // Inserting a known name gives back the existing element, so equal names have equal identifiers.
  // The const_cast only fits the pointer type; changing the string would break the set's order.
  return const_cast<std::string*>(&*g_identifiers.insert(name).first);
}

// An index is the text of its number, as script keys are.
NPIdentifier GetIntIdentifier(int32_t index) { return GetStringIdentifier(std::to_string(index).c_str()); }

// The copy comes from malloc, as MemAlloc's memory does, so the caller gives it back through
// memfree. The extra byte carries the terminator.
NPUTF8* Utf8FromIdentifier(NPIdentifier identifier) {
  const std::string& name = *static_cast<std::string*>(identifier);
  auto* copy = static_cast<NPUTF8*>(std::malloc(name.size() + 1));
  std::memcpy(copy, name.c_str(), name.size() + 1);
  return copy;
}

// The class may allocate a larger struct of its own. The class pointer and count are written after
// that, replacing whatever allocate put there, and the one reference belongs to the caller.
NPObject* CreateObject(NPP npp, NPClass* objectClass) {
  NPObject* object = objectClass->allocate ? objectClass->allocate(npp, objectClass)
                                           : static_cast<NPObject*>(std::malloc(sizeof(NPObject)));
  object->_class = objectClass;
  object->referenceCount = 1;
  ++g_liveObjects;
  return object;
}

NPObject* RetainObject(NPObject* object) {
  ++object->referenceCount;
  return object;
}

void ReleaseObject(NPObject* object) {
  // Only the last reference goes further. Freeing a page value may release its members and so come
  // back here for them.
  if (--object->referenceCount != 0) return;
  --g_liveObjects;
  if (object->_class->deallocate) {
    // Has to match CreateObject: malloc goes with free, and a class with its own allocate needs
    // its own deallocate.
    object->_class->deallocate(object);
  } else {
    std::free(object);
  }
}

bool Invoke(NPP, NPObject* object, NPIdentifier name, const NPVariant* args, uint32_t argCount, NPVariant* result) {
  // A class without the handler answers false, just like a handler that fails, and `result` is
  // then left as it was. The four functions below work the same way.
  return object->_class->invoke && object->_class->invoke(object, name, args, argCount, result);
}

bool GetProperty(NPP, NPObject* object, NPIdentifier name, NPVariant* result) {
  return object->_class->getProperty && object->_class->getProperty(object, name, result);
}

bool HasProperty(NPP, NPObject* object, NPIdentifier name) {
  return object->_class->hasProperty && object->_class->hasProperty(object, name);
}

bool HasMethod(NPP, NPObject* object, NPIdentifier name) {
  return object->_class->hasMethod && object->_class->hasMethod(object, name);
}

bool InvokeDefault(NPP, NPObject* object, const NPVariant* args, uint32_t argCount, NPVariant* result) {
  return object->_class->invokeDefault && object->_class->invokeDefault(object, args, argCount, result);
}

// Frees what the variant owns, then marks it void, so releasing the same variant twice does
// nothing the second time.
void ReleaseVariantValue(NPVariant* variant) {
  if (variant->type == NPVariantType_String) std::free(const_cast<NPUTF8*>(variant->value.stringValue.UTF8Characters));
  if (variant->type == NPVariantType_Object) ReleaseObject(variant->value.objectValue);
  variant->type = NPVariantType_Void;
}

// Keeps a copy of the text, replacing any earlier one that was not taken; which object raised it
// is not recorded.
void SetException(NPObject*, const NPUTF8* message) { g_exception = message; }

// May be called from any thread, since it only queues. The instance is ignored, so a call still
// runs after its instance has ended.
void AsyncCall(NPP, void (*function)(void*), void* data) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  g_queue.emplace_back(function, data);
}

// Goes by the stated length, as an NPAPI string need not end in a null.
std::string TextOf(const NPVariant& value) {
  return std::string(value.value.stringValue.UTF8Characters, value.value.stringValue.UTF8Length);
}

// The page's own values: what window.Array() and window.Object() make.
// Members keep copies of what they were given.
struct PageValue : NPObject {
  bool isArray = false;
  // In the order they were added, which is also the order Render writes them. Array elements have
  // an empty name, their position being their key.
  std::vector<std::pair<std::string, NPVariant>> members;
};

NPObject* AllocatePageValue(NPP, NPClass*) { return new PageValue(); }

void DeallocatePageValue(NPObject* object) {
  auto* value = static_cast<PageValue*>(object);
  for (auto& member : value->members) ReleaseVariantValue(&member.second);
  delete value;
}

// A text copied into memory of the browser's own; anything else as it is.
NPVariant Adopt(const NPVariant& value) {
  // An object is taken over without a retain: the caller's reference becomes the copy's. A text of
  // 2 bytes gets 3, the last being the terminator.
  NPVariant copy = value;
  if (value.type == NPVariantType_String) {
    auto* text = static_cast<NPUTF8*>(std::malloc(value.value.stringValue.UTF8Length + 1));
    std::memcpy(text, value.value.stringValue.UTF8Characters, value.value.stringValue.UTF8Length);
    text[value.value.stringValue.UTF8Length] = '\0';
    copy.value.stringValue.UTF8Characters = text;
  }
  return copy;
}

NPVariant Copy(const NPVariant& value) {
  // The extra reference is the one Adopt takes over, so the caller keeps its own.
  if (value.type == NPVariantType_Object) RetainObject(value.value.objectValue);
  return Adopt(value);
}

// Arrays answer "length" and their indexes, objects their members' names.
const NPVariant* FindMember(const PageValue& value, const std::string& name, NPVariant& length) {
  // The length is no stored member, so it is built in the caller's variable; the returned pointer
  // is good only while that variable and the page value last.
  if (value.isArray && name == "length") {
    length.type = NPVariantType_Int32;
    length.value.intValue = static_cast<int32_t>(value.members.size());
    return &length;
  }
  for (size_t index = 0; index < value.members.size(); ++index) {
    // Array keys are compared as text: the second element answers to "1" and not to "01".
    const std::string key = value.isArray ? std::to_string(index) : value.members[index].first;
    if (key == name) return &value.members[index].second;
  }
  return nullptr;
}

bool HasMember(NPObject* object, NPIdentifier name) {
  NPVariant length{};
  return FindMember(*static_cast<PageValue*>(object), *static_cast<std::string*>(name), length) != nullptr;
}

bool GetMember(NPObject* object, NPIdentifier name, NPVariant* result) {
  NPVariant length{};
  const NPVariant* member = FindMember(*static_cast<PageValue*>(object), *static_cast<std::string*>(name), length);
  // A missing member is a failure here, not undefined, and `result` stays unset.
  if (!member) return false;
  *result = Copy(*member);
  return true;
}

// Takes any number of arguments and appends copies in order, so the caller still releases its own.
// The result is undefined, not the new length.
bool Push(NPObject* object, NPIdentifier name, const NPVariant* args, uint32_t argCount, NPVariant* result) {
  auto* value = static_cast<PageValue*>(object);
  result->type = NPVariantType_Void;
  if (!value->isArray || *static_cast<std::string*>(name) != "push") return false;
  for (uint32_t index = 0; index < argCount; ++index) value->members.emplace_back(std::string(), Copy(args[index]));
  return true;
}

bool SetMember(NPObject* object, NPIdentifier name, const NPVariant* given) {
  auto* value = static_cast<PageValue*>(object);
  // Arrays refuse assignment by index; they grow through push or AppendToPageArray.
  if (value->isArray) return false;
  value->members.emplace_back(*static_cast<std::string*>(name), Copy(*given));
  return true;
}

// The handlers are given by position, so their order must follow NPClass. The address of this
// class is also how Render recognises a page value.
NPClass g_pageValueClass = {NP_CLASS_STRUCT_VERSION, AllocatePageValue, DeallocatePageValue, nullptr, nullptr, Push,
                            nullptr, HasMember, GetMember, SetMember, nullptr, nullptr, nullptr};

PageValue* NewPageValue(bool isArray) {
  auto* made = static_cast<PageValue*>(CreateObject(nullptr, &g_pageValueClass));
  made->isArray = isArray;
  return made;
}

// Constructor arguments are ignored: the new value starts empty and is filled by push or by
// setting members. Its one reference passes to the caller with the result.
bool MakePageValue(NPObject*, NPIdentifier name, const NPVariant*, uint32_t, NPVariant* result) {
  const std::string& constructor = *static_cast<std::string*>(name);
  if (constructor != "Array" && constructor != "Object") return false;
  result->type = NPVariantType_Object;
  result->value.objectValue = NewPageValue(constructor == "Array");
  return true;
}

// Without allocate and deallocate the window is a bare NPObject from malloc, and invoke is all it
// can do.
NPClass g_windowClass = {NP_CLASS_STRUCT_VERSION, nullptr, nullptr, nullptr, nullptr, MakePageValue,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Only the window can be asked for. Each request makes a new window object with a reference for
// the caller, and it counts as live until that is released.
NPError GetValue(NPP npp, NPNVariable variable, void* value) {
  if (variable != NPNVWindowNPObject) return NPERR_GENERIC_ERROR;
  *static_cast<NPObject**>(value) = CreateObject(npp, &g_windowClass);
  return NPERR_NO_ERROR;
}

bool SetProperty(NPP, NPObject* object, NPIdentifier name, const NPVariant* value) {
  return object->_class->setProperty && object->_class->setProperty(object, name, value);
}

// Writes nested values by calling itself, so a value must not contain itself. An object with the
// member a holding an array of 1 and null gives {"a":[1,null]}. Texts are not escaped, and doubles
// have six decimals: 1.5 gives 1.500000.
std::string Render(const NPVariant& value) {
  switch (value.type) {
    case NPVariantType_Void:
      return "undefined";
    case NPVariantType_Null:
      return "null";
    case NPVariantType_Bool:
      return value.value.boolValue ? "true" : "false";
    case NPVariantType_Int32:
      return std::to_string(value.value.intValue);
    case NPVariantType_Double:
      return std::to_string(value.value.doubleValue);
    case NPVariantType_String:
      return '"' + TextOf(value) + '"';
    case NPVariantType_Object:
      break;
  }
  // Objects of other classes, such as the plug-in's, have no PageValue behind them; without this
  // check the cast below would be wrong.
  if (value.value.objectValue->_class != &g_pageValueClass) return "object";
  const auto& page = *static_cast<const PageValue*>(value.value.objectValue);
  std::string text;
  for (const auto& [name, member] : page.members) {
    // Every rendered member has at least one character, so the text is empty only before the first
    // one.
    if (!text.empty()) text += ',';
    if (!page.isArray) text += '"' + name + "\":";
    text += Render(member);
  }
  return page.isArray ? '[' + text + ']' : '{' + text + '}';
}

struct Recorder : NPObject {
  // Points into the test, so the Outcome must outlive every call to the recorder.
  Outcome* outcome;
};

NPObject* AllocateRecorder(NPP, NPClass*) { return new Recorder(); }
void DeallocateRecorder(NPObject* object) { delete static_cast<Recorder*>(object); }

bool Record(NPObject* object, const NPVariant* args, uint32_t argCount, NPVariant* result) {
  Outcome& outcome = *static_cast<Recorder*>(object)->outcome;
  // Set before the arguments are looked at, so a call without any still counts. Nothing is cleared
  // between calls: a text from an earlier call stays when a later argument has none.
  outcome.called = true;
  result->type = NPVariantType_Void;
  if (argCount == 0) return true;
  outcome.value = Render(args[0]);
  if (args[0].type == NPVariantType_String) outcome.text = TextOf(args[0]);
  if (args[0].type == NPVariantType_Object) {
    outcome.wasObject = true;
    NPObject* argument = args[0].value.objectValue;
    // Only the latest object is held. Releasing before retaining works even for the same object
    // twice, because the caller's arguments keep their own reference during the call.
    if (outcome.object) ReleaseObject(outcome.object);
    outcome.object = RetainObject(argument);
    NPVariant message{};
    // An error object carries its text in `message`, so the test can read it from `text` just like
    // a plain string argument.
    const NPIdentifier name = Identifier("message");
    if (argument->_class->hasProperty && argument->_class->hasProperty(argument, name) &&
        argument->_class->getProperty(argument, name, &message)) {
      if (message.type == NPVariantType_String) outcome.text = TextOf(message);
      // getProperty handed over a value of our own, whatever its type, so it is released even when
      // it is not a text.
      ReleaseVariantValue(&message);
    }
  }
  return true;
}

NPClass g_recorderClass = {NP_CLASS_STRUCT_VERSION, AllocateRecorder, DeallocateRecorder, nullptr, nullptr, nullptr,
                           Record, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

bool IsNamed(NPIdentifier name, const char* expected) { return *static_cast<std::string*>(name) == expected; }

// A settled promise of the page: `then` calls the fitting function later on
// the browser's thread, as script's promises do.
struct PagePromise : NPObject {
  bool fulfilled = true;
  // Owned by the promise and released with it; deliveries only lend it to the function.
  NPVariant value{};
};

NPObject* AllocatePagePromise(NPP, NPClass*) { return new PagePromise(); }

void DeallocatePagePromise(NPObject* object) {
  auto* promise = static_cast<PagePromise*>(object);
  ReleaseVariantValue(&promise->value);
  delete promise;
}

bool HasThen(NPObject*, NPIdentifier name) { return IsNamed(name, "then"); }

// Holds a reference to both, so the promise and the function last until the call runs even if the
// page has let go of them. Until then both count as live objects.
struct Delivery {
  PagePromise* promise;
  NPObject* function;
};

void Deliver(void* data) {
  const std::unique_ptr<Delivery> delivery(static_cast<Delivery*>(data));
  NPVariant ignored{};
  // The function gets the promise's own value, not a copy, so the promise may be released only
  // after the call. A result exists only when the call succeeded.
  if (InvokeDefault(nullptr, delivery->function, &delivery->promise->value, 1, &ignored)) ReleaseVariantValue(&ignored);
  ReleaseObject(delivery->function);
  ReleaseObject(delivery->promise);
}

bool Then(NPObject* object, NPIdentifier name, const NPVariant* args, uint32_t argCount, NPVariant* result) {
  auto* promise = static_cast<PagePromise*>(object);
  // The result is undefined rather than another promise, so calls to `then` cannot be chained.
  result->type = NPVariantType_Void;
  if (!IsNamed(name, "then")) return false;
  // The first argument is for fulfilment, the second for rejection. With one function given to a
  // rejected promise, `which` is 1 and argCount is 1, so nothing is queued and the call still
  // succeeds.
  const uint32_t which = promise->fulfilled ? 0 : 1;
  if (which >= argCount || args[which].type != NPVariantType_Object) return true;
  RetainObject(promise);
  AsyncCall(nullptr, Deliver, new Delivery{promise, RetainObject(args[which].value.objectValue)});
  return true;
}

NPClass g_pagePromiseClass = {NP_CLASS_STRUCT_VERSION, AllocatePagePromise, DeallocatePagePromise, nullptr, HasThen,
                              Then, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// A page's stream object: read(size) answers its answers in turn.
struct PageStream : NPObject {
  std::deque<NPVariant> answers;
  std::vector<std::string> reads;
};

NPObject* AllocatePageStream(NPP, NPClass*) { return new PageStream(); }

void DeallocatePageStream(NPObject* object) {
  auto* stream = static_cast<PageStream*>(object);
  // Only answers not yet read are left here; those already read belong to their readers.
  for (NPVariant& answer : stream->answers) ReleaseVariantValue(&answer);
  delete stream;
}

bool HasRead(NPObject*, NPIdentifier name) { return IsNamed(name, "read"); }

bool Read(NPObject* object, NPIdentifier name, const NPVariant* args, uint32_t argCount, NPVariant* result) {
  auto* stream = static_cast<PageStream*>(object);
  // Once the answers run out a read fails, and a failed read is not recorded.
  if (!IsNamed(name, "read") || stream->answers.empty()) return false;
  stream->reads.push_back(argCount > 0 ? Render(args[0]) : std::string());
  *result = stream->answers.front();
  // The answer, with its text or reference, has passed to the caller as it was, so it is dropped
  // here without a release.
  stream->answers.pop_front();
  return true;
}

NPClass g_pageStreamClass = {NP_CLASS_STRUCT_VERSION, AllocatePageStream, DeallocatePageStream, nullptr, HasRead, Read,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};


}  // namespace

NPNetscapeFuncs BrowserFunctions() {
  // Members not set below stay null, so only the functions listed here can be called through the
  // table.
  NPNetscapeFuncs functions{};
  functions.size = sizeof(NPNetscapeFuncs);
  // The major version sits in the high byte, so the minor number alone means major version 0.
  functions.version = NP_VERSION_MINOR;
  functions.memalloc = MemAlloc;
  functions.memfree = MemFree;
  functions.getstringidentifier = GetStringIdentifier;
  functions.getintidentifier = GetIntIdentifier;
  functions.utf8fromidentifier = Utf8FromIdentifier;
  functions.getvalue = GetValue;
  functions.getproperty = GetProperty;
  functions.setproperty = SetProperty;
  functions.hasproperty = HasProperty;
  functions.hasmethod = HasMethod;
  functions.createobject = CreateObject;
  functions.retainobject = RetainObject;
  functions.releaseobject = ReleaseObject;
  functions.invoke = Invoke;
  functions.invokeDefault = InvokeDefault;
  functions.releasevariantvalue = ReleaseVariantValue;
  functions.setexception = SetException;
  functions.pluginthreadasynccall = AsyncCall;
  return functions;
}

// The calling thread stands in for the browser's thread. `done` is asked before every single call,
// so nothing runs if it is true at once. The deadline is checked only between calls, so a call
// that blocks is not cut short.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::pair<void (*)(void*), void*> call{nullptr, nullptr};
    {
      // The call is taken out under the lock but run after it is released: it may queue further
      // calls, and this mutex cannot be locked twice by one thread.
      const std::lock_guard<std::mutex> lock(g_mutex);
      if (!g_queue.empty()) {
        call = g_queue.front();
        g_queue.pop_front();
      }
    }
    if (call.first) {
      call.first(call.second);
    } else {
      // Nothing is waiting, but another thread may still queue a call, so the loop pauses briefly
      // and looks again.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

// Stops when the queue is found empty, so calls queued by the calls it runs are run too, within
// RunUntil's default timeout.
void RunPending() {
  bool empty = false;
  RunUntil([&empty] {
    // RunUntil asks this while it does not hold the mutex, so locking it here cannot deadlock.
    const std::lock_guard<std::mutex> lock(g_mutex);
    empty = g_queue.empty();
    return empty;
  });
}

std::string TakeException() { return std::exchange(g_exception, std::string()); }

int LiveObjects() { return g_liveObjects; }

NPIdentifier Identifier(const std::string& name) { return GetStringIdentifier(name.c_str()); }

NPObject* NewPageArray(const std::vector<NPVariant>& elements) {
  PageValue* array = NewPageValue(true);
  // Adopt takes over the object references, so the caller must not release objects it passed in;
  // its texts remain its own.
  for (const NPVariant& element : elements) array->members.emplace_back(std::string(), Adopt(element));
  return array;
}

NPObject* NewPageObject(const std::vector<std::pair<std::string, NPVariant>>& members) {
  PageValue* object = NewPageValue(false);
  for (const auto& [name, member] : members) object->members.emplace_back(name, Adopt(member));
  return object;
}

void AppendToPageArray(NPObject* array, const NPVariant& element) {
  // The cast is unchecked, so the object must be a page value. To put an array into itself, retain
  // it first, since the reference given is taken over.
  static_cast<PageValue*>(array)->members.emplace_back(std::string(), Adopt(element));
}

// The caller must still hold a reference of its own. For a value that holds itself, the count then
// falls from 2 to 1 in the loop; without that reference it would reach 0 and free the members
// being walked.
void EmptyPageValue(NPObject* value) {
  auto& members = static_cast<PageValue*>(value)->members;
  for (auto& member : members) ReleaseVariantValue(&member.second);
  members.clear();
}

NPObject* NewPagePromise(bool fulfilled, const NPVariant& value) {
  auto* promise = static_cast<PagePromise*>(CreateObject(nullptr, &g_pagePromiseClass));
  // Settled before anyone else has the promise, so `then` finds it in its final state.
  promise->fulfilled = fulfilled;
  promise->value = Adopt(value);
  return promise;
}

NPObject* NewPageStream(const std::vector<NPVariant>& answers) {
  auto* stream = static_cast<PageStream*>(CreateObject(nullptr, &g_pageStreamClass));
  for (const NPVariant& answer : answers) stream->answers.push_back(Adopt(answer));
  return stream;
}

// Returns a copy, which stays usable after the stream is released.
std::vector<std::string> ReadsOf(NPObject* stream) { return static_cast<PageStream*>(stream)->reads; }

NPObject* NewRecorder(NPP npp, Outcome& outcome) {
  auto* recorder = static_cast<Recorder*>(CreateObject(npp, &g_recorderClass));
  // The allocated recorder has no outcome until this line, so it must be set before the recorder
  // is handed on.
  recorder->outcome = &outcome;
  return recorder;
}

}  // namespace npapi_test
