// A call from the page that fails tells the page why (setexception) and
// answers false, as the browser expects.
#pragma once

#include <npapi_types.h>

#include <exception>

#include "browser.h"

namespace npapi {

template <typename Call>
bool AnswerScript(NPObject* object, Call call) {
  try {
    call();
    return true;
  } catch (const std::exception& failure) {
    Browser().setexception(object, failure.what());
  } catch (...) {
    Browser().setexception(object, "Unknown failure");
  }
  return false;
}

}  // namespace npapi
