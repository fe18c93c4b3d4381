// The browser's side of NPAPI, as far as the binding uses it: objects with
// reference counts, string identifiers (an index is the text of its number),
// the page's exceptions and a queue of calls waiting for the browser's
// thread, a window that makes the page's arrays and objects, and the page's
// own promises and stream objects.
#pragma once

#include <npapi_types.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace npapi_test {

// The table the test hands to NP_Initialize.
NPNetscapeFuncs BrowserFunctions();

// Runs the queued calls for the browser's thread until `done` answers true;
// false when it still does not after `timeout`.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs every call queued so far for the browser's thread.
void RunPending();

// The text of the last setexception, cleared by reading it.
std::string TakeException();
// Objects created and not yet freed.
int LiveObjects();

NPIdentifier Identifier(const std::string& name);

// What a page function received when it was called.
struct Outcome {
  bool called = false;
  std::string text;          // a string argument, or an object argument's `message`
  bool wasObject = false;
  std::string value;         // the argument written out, page arrays and objects as JSON
  NPObject* object = nullptr;  // an object argument, retained: release it
};

// A page function (invokeDefault) that records its first argument.
NPObject* NewRecorder(NPP npp, Outcome& outcome);

// The page's values, each with one reference, the caller's. What they are
// given is theirs then: texts are copied, objects taken over with the
// reference the caller had.
// An array ("length", its indexes, push) and an object (its members).
NPObject* NewPageArray(const std::vector<NPVariant>& elements);
NPObject* NewPageObject(const std::vector<std::pair<std::string, NPVariant>>& members);
void AppendToPageArray(NPObject* array, const NPVariant& element);
// Lets go of every element or member, so a value that holds itself can go.
void EmptyPageValue(NPObject* value);
// A promise already fulfilled with `value`, or rejected with it as reason;
// its `then` calls the fitting function on the browser's thread.
NPObject* NewPagePromise(bool fulfilled, const NPVariant& value);
// An object whose read(size) answers `answers` in turn, then fails.
NPObject* NewPageStream(const std::vector<NPVariant>& answers);
// The size argument of each read so far, written out.
std::vector<std::string> ReadsOf(NPObject* stream);

}  // namespace npapi_test
