// Text forms of byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// BytesToHex returns each byte as two lowercase hexadecimal digits, the pairs
// joined by ":" ("0a:ff"); no bytes give the empty text.
std::string BytesToHex(const std::vector<uint8_t>& bytes);
