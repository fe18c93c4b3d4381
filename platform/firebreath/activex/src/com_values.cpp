/*
 * Moves text and automation values between C++ owners and COM's manually freed forms. Each raw
 * BSTR or VARIANT gets one owner, and handing it on empties the previous holder, so it is freed
 * once. Text conversions that fail surface as script errors, except in FailureWideText, which
 * falls back to a fixed text.
 */
#include "com_values.h"

#include <JSExceptions.h>

#include <new>
#include <optional>

#include "unicode_text.h"

namespace activex {

Bstr MakeBstr(const std::wstring& text) {
  // The explicit length keeps embedded NULs, which TextOf preserves too by asking for the stored
  // length.
  Bstr copy(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
  if (!copy) throw std::bad_alloc();
  return copy;
}

std::wstring TextOf(BSTR text) { return text ? std::wstring(text, SysStringLen(text)) : std::wstring(); }

std::wstring WideText(const std::string& text) {
  std::optional<std::wstring> wide = FB::detail::Utf8ToWide(text);
  if (!wide) throw FB::script_error("The text is not UTF-8");
  return *std::move(wide);
}

std::string Utf8Text(const std::wstring& text) {
  std::optional<std::string> narrow = FB::detail::WideToUtf8(text);
  if (!narrow) throw FB::script_error("The text is not UTF-16");
  return *std::move(narrow);
}

Variant& Variant::operator=(Variant&& other) noexcept {
  // Without this check, self-assignment would clear the very value it is about to keep.
  if (this != &other) {
    VariantClear(&m_value);
    m_value = other.m_value;
    VariantInit(&other.m_value);
  }
  return *this;
}

VARIANT* Variant::receive() {
  VariantClear(&m_value);
  return &m_value;
}

VARIANT Variant::release() {
  VARIANT value = m_value;
  VariantInit(&m_value);
  return value;
}

Variant ObjectVariant(IDispatch* object) {
  VARIANT value;
  VariantInit(&value);
  V_VT(&value) = VT_DISPATCH;
  V_DISPATCH(&value) = object;
  // Clearing the Variant releases one reference, so it needs its own besides the caller's.
  if (object != nullptr) object->AddRef();
  return Variant(std::move(value));
}

Variant TextVariant(const std::wstring& text) {
  VARIANT value;
  VariantInit(&value);
  V_VT(&value) = VT_BSTR;
  V_BSTR(&value) = MakeBstr(text).release();
  return Variant(std::move(value));
}

void CopyVariant(const VARIANT& value, VARIANT* into) {
  // VariantCopy clears its destination first, so `into` must hold a valid empty value; whatever it
  // held before is not freed.
  VariantInit(into);
  if (FAILED(VariantCopy(into, SourceOf(value)))) throw std::bad_alloc();
}

CallArguments::CallArguments(std::vector<Variant> inOrder) {
  // With the room reserved up front, push_back cannot throw after release has given up ownership.
  // Arguments a, b, c are stored as c, b, a.
  m_values.reserve(inOrder.size());
  for (auto value = inOrder.rbegin(); value != inOrder.rend(); ++value) m_values.push_back(value->release());
  // rgvarg points into m_values, which must not grow from here on.
  m_parameters.rgvarg = m_values.data();
  m_parameters.cArgs = static_cast<UINT>(m_values.size());
}

CallArguments::~CallArguments() {
  for (VARIANT& value : m_values) VariantClear(&value);
}

std::wstring FailureWideText(std::exception_ptr failure) {
  try {
    return WideText(FB::FailureText(failure));
  } catch (const FB::script_error&) {
    return L"Unknown failure";
  }
}

}  // namespace activex
