/*
 * Reports argument faults of a method call as invalid_arguments, with the position or expected
 * count in the message, and prepares text arguments as wide text.
 */
#include "MethodWrappers.h"

#include <string>

#include "unicode_text.h"

namespace FB::detail {

void ThrowMissingArgument(std::size_t position) {
  throw invalid_arguments("Error: Argument " + std::to_string(position) + " is not optional.");
}

void ThrowTooManyArguments(std::size_t expected) {
  throw invalid_arguments("Too many arguments, expected " + std::to_string(expected) + ".");
}

void ThrowInvalidConversion(const bad_variant_cast& failure, std::size_t position) {
  throw invalid_arguments("Invalid argument conversion from " + failure.from() + " to " + failure.to() +
                          " at index " + std::to_string(position));
}

// Text the variant already holds goes in by address, unconverted; only other kinds are converted
// here, into a new string.
WideTextArgument LendWideText(const variant& arg, std::size_t position) {
  if (const std::wstring* wide = arg.wide_text_if()) return WideTextArgument(wide);
  if (const std::string* text = arg.text_if()) {
    // Where the conversion to wide text would fail, it fails the same way.
    if (!IsUtf8(*text)) ThrowInvalidConversion(bad_variant_cast(arg.get_type_name(), "std::wstring"), position);
    return WideTextArgument(text);
  }
  try {
    return WideTextArgument(arg.convert_cast<std::wstring>());
  } catch (const bad_variant_cast& failure) {
    // bad_variant_cast names only the two types, so the argument's index is added here. The call
    // does not return, which is why no value follows.
    ThrowInvalidConversion(failure, position);
  }
}

}  // namespace FB::detail
