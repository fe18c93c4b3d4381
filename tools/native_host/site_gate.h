// Which page the host serves. Before any of the page's messages the
// extension names the page's origin, as the browser reported it:
//   {"origin": "https://x.example"}
// Only a site on the list registration allowed for the plug-in's control
// may create the plug-in; every request of any other is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace native_host {

// The origin an origin message names; none for any other message.
std::optional<std::string> OriginOf(std::string_view message);

// None when the page at `origin` may use the plug-in, else the text its
// requests are refused with. A page whose origin is not known may not.
std::optional<std::string> SiteRefusal(const std::optional<std::string>& origin);

// The error reply with `text` to `message` when it is a request (an
// object with an integer id); none for anything else.
std::optional<std::string> RefuseRequest(std::string_view message, const std::string& text);

}  // namespace native_host
