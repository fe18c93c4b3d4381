#include "invoke_frame.h"

#include <JSExceptions.h>

#include <new>
#include <string>

#include "com_values.h"

namespace activex {

std::vector<const VARIANT*> PositionalArguments(const DISPPARAMS* parameters) {
  std::vector<const VARIANT*> arguments;
  if (parameters == nullptr || parameters->rgvarg == nullptr) return arguments;
  // DISPPARAMS keeps the named arguments first, then the positional ones last to first.
  for (UINT index = parameters->cArgs; index > parameters->cNamedArgs; --index) {
    arguments.push_back(&parameters->rgvarg[index - 1]);
  }
  return arguments;
}

const VARIANT* AssignedValue(const DISPPARAMS* parameters) {
  if (parameters == nullptr || parameters->rgvarg == nullptr || parameters->rgdispidNamedArgs == nullptr) return nullptr;
  for (UINT index = 0; index < parameters->cNamedArgs && index < parameters->cArgs; ++index) {
    if (parameters->rgdispidNamedArgs[index] == DISPID_PROPERTYPUT) return &parameters->rgvarg[index];
  }
  return nullptr;
}

HRESULT FailedCall(const std::exception_ptr& failure, EXCEPINFO* exception) {
  try {
    std::rethrow_exception(failure);
  } catch (const FB::invalid_member&) {
    return DISP_E_MEMBERNOTFOUND;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
  }
  if (exception == nullptr) return DISP_E_EXCEPTION;
  *exception = EXCEPINFO{};
  exception->scode = E_FAIL;
  try {
    exception->bstrDescription = MakeBstr(FailureWideText(failure)).release();
  } catch (const std::bad_alloc&) {
    // The code alone, then.
  }
  return DISP_E_EXCEPTION;
}

}  // namespace activex
