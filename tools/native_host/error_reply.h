// The host's own answers, written as the binding writes its errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace native_host {

// {"reply": id, "error": {"message": text}}, with a null reply when the
// request's id is not known.
std::string ErrorReply(std::optional<std::int64_t> id, const std::string& text);

}  // namespace native_host
