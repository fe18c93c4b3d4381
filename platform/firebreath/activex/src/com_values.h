// Owning handles for the automation values the binding passes, and the
// text conversions between the framework's UTF-8 and COM's UTF-16.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace activex {

struct BstrFree {
  void operator()(BSTR text) const { SysFreeString(text); }
};
using Bstr = std::unique_ptr<OLECHAR, BstrFree>;

// A copy of `text` as a BSTR; std::bad_alloc when the system refuses.
Bstr MakeBstr(const std::wstring& text);
// The text of a BSTR (null is the empty text).
std::wstring TextOf(BSTR text);

// UTF-8 to UTF-16 and back; FB::script_error for malformed text.
std::wstring WideText(const std::string& text);
std::string Utf8Text(const std::wstring& text);
// What script gets of a failure: its text in UTF-16, or "Unknown failure"
// for a text that is not UTF-8.
std::wstring FailureWideText(std::exception_ptr failure);

// A VARIANT cleared when it goes.
class Variant {
 public:
  Variant() { VariantInit(&m_value); }
  // Takes over `value`, which is left empty.
  explicit Variant(VARIANT&& value) : m_value(value) { VariantInit(&value); }
  Variant(Variant&& other) noexcept : Variant(std::move(other.m_value)) {}
  Variant& operator=(Variant&& other) noexcept;
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { VariantClear(&m_value); }

  const VARIANT& value() const { return m_value; }
  // For an out parameter: cleared first.
  VARIANT* receive();
  // Hands the value to the caller, who clears it.
  VARIANT release();

 private:
  VARIANT m_value;
};

// A VT_DISPATCH value holding its own reference to `object`.
Variant ObjectVariant(IDispatch* object);
// A VT_BSTR value of `text`; throws std::bad_alloc.
Variant TextVariant(const std::wstring& text);

// The automation functions take their source values as non-const, and
// only read them.
inline VARIANT* SourceOf(const VARIANT& value) { return const_cast<VARIANT*>(&value); }

// A copy of `value` for an out parameter; throws std::bad_alloc.
void CopyVariant(const VARIANT& value, VARIANT* into);

// The values of one call, in the reversed order DISPPARAMS keeps them,
// cleared when it goes.
class CallArguments {
 public:
  explicit CallArguments(std::vector<Variant> inOrder);
  CallArguments(const CallArguments&) = delete;
  CallArguments& operator=(const CallArguments&) = delete;
  ~CallArguments();

  DISPPARAMS* parameters() { return &m_parameters; }

 private:
  std::vector<VARIANT> m_values;
  DISPPARAMS m_parameters{};
};

}  // namespace activex
