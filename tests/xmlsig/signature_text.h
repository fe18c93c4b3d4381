// Reading signed documents as text, the way a page would look at them.
#pragma once

#include <string>
#include <vector>

// The texts between every `open` and the `close` after it, in order.
std::vector<std::string> TextsBetween(const std::string& text, const std::string& open, const std::string& close);

// Skeleton shows where the signatures of `document` stand: each ds:Signature
// element becomes "[S " followed by its signature value and "]".
std::string Skeleton(const std::string& document);

// The bytes a base64 text stands for; empty when it is not base64.
std::string DecodedBase64(const std::string& text);
