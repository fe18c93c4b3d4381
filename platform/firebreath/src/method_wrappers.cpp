/*
 * Builds the message for each kind of argument error and throws it as invalid_arguments, so a
 * caller handles one exception type for missing, surplus and unconvertible arguments.
 */
#include "MethodWrappers.h"

#include <string>

namespace FB::detail {

void ThrowMissingArgument(std::size_t position) {
  throw invalid_arguments("Error: Argument " + std::to_string(position) + " is not optional.");
}

void ThrowTooManyArguments(std::size_t expected) {
  throw invalid_arguments("Too many arguments, expected " + std::to_string(expected) + ".");
}

// Replaces the cast's own exception, keeping its two type names and adding the argument position.
void ThrowInvalidConversion(const bad_variant_cast& failure, std::size_t position) {
  throw invalid_arguments("Invalid argument conversion from " + failure.from() + " to " + failure.to() +
                          " at index " + std::to_string(position));
}

}  // namespace FB::detail
