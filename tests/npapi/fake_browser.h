// The browser's side of NPAPI, as far as the binding uses it: objects with
// reference counts, string identifiers, the page's exceptions and a queue
// of calls waiting for the browser's thread, and a window that makes the
// page's arrays and objects.
#pragma once

#include <npapi_types.h>

#include <chrono>
#include <functional>
#include <string>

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
};

// A page function (invokeDefault) that records its first argument.
NPObject* NewRecorder(NPP npp, Outcome& outcome);

}  // namespace npapi_test
