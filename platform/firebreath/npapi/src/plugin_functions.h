// The plug-in's function table for the browser.
#pragma once

#include <npapi_types.h>

namespace npapi {

// FillPluginFunctions writes the plug-in's calls into the browser's table,
// no further than the table's `size` says, and sets `size` to what it
// wrote. A null table, or one too short to hold the scripting calls, gives
// NPERR_INVALID_FUNCTABLE_ERROR and is left as it was.
NPError FillPluginFunctions(NPPluginFuncs* functions);

}  // namespace npapi
