// FB::PluginWindow: the browser's window for a windowed plug-in, the source
// of its mouse and attach events.
#pragma once

#include "PluginEventSource.h"

namespace FB {

class PluginWindow : public PluginEventSource {};

}  // namespace FB
