// Failures the framework reports to the page; what() is the page's text.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace FB {

class script_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The page's arguments do not fit the method: missing, too many, not convertible.
class invalid_arguments : public script_error {
 public:
  using script_error::script_error;
};

// No method or property of that name.
class invalid_member : public script_error {
 public:
  explicit invalid_member(const std::string& name) : script_error("No such member: " + name) {}
};

// The object was invalidated (its plug-in instance is gone).
class object_invalidated : public script_error {
 public:
  object_invalidated() : script_error("The object is no longer valid") {}
};

// The page's text of a failure: its what(), or "Unknown failure" for
// something that is no std::exception. Every binding reports failures so.
inline std::string FailureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "Unknown failure";
  }
}

}  // namespace FB
