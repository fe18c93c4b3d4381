#include "size_limits.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "error_reply.h"

namespace native_host {

namespace {

std::string TooLarge(const char* what, std::size_t size, std::size_t bound) {
  return std::string(what) + " is too large for the plug-in's host: " + std::to_string(size) +
         " bytes or more, at most " + std::to_string(bound);
}

}  // namespace

std::size_t MessageBound() {
  constexpr std::size_t kDefault = std::size_t{1} << 30;
  const char* setting = std::getenv("VELK_HOST_MESSAGE_LIMIT");
  if (setting == nullptr || *setting == '\0') return kDefault;
  char* end = nullptr;
  const unsigned long long bound = std::strtoull(setting, &end, 10);
  if (*end != '\0' || *setting == '-') {
    throw std::runtime_error(std::string("VELK_HOST_MESSAGE_LIMIT is not a number of bytes: ") + setting);
  }
  return bound < kMaxFrameFromPage ? kMaxFrameFromPage : static_cast<std::size_t>(bound);
}

std::string RefuseMessage(std::optional<std::int64_t> id, std::size_t size, std::size_t bound) {
  return ErrorReply(id, TooLarge("The message", size, bound));
}

std::string RefuseAnswer(std::int64_t call, std::size_t size, std::size_t bound) {
  return ErrorReply(call, TooLarge("The page's answer", size, bound));
}

}  // namespace native_host
