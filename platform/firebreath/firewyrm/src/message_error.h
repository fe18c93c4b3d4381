// A message the binding cannot act on; what() is the text of its error reply.
#pragma once

#include <stdexcept>

namespace firewyrm {

class MessageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace firewyrm
