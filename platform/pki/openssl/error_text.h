// The Russian text of each result code.
#pragma once

#include <string>

#include "provider/provider_exports.h"

// ErrorText answers the UTF-8 text of `code`; a code of no meaning to us
// gets a generic text naming it.
std::string ErrorText(vcert_result code);
