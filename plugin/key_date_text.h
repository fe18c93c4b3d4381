#pragma once

#include <cstdint>
#include <string>

// KeyDateText writes `secondsSince1970` as a UTC date and time,
// "1970-01-01T00:00:00Z": 20 characters for every 32-bit value.
std::wstring KeyDateText(uint32_t secondsSince1970);
