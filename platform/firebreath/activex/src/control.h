// The ActiveX control: one plug-in instance, made for the library's control
// MIME type, whose root script object script reaches through the control's
// IDispatch(Ex). It is safe for scripting (IObjectSafety) and keeps to the
// site lock: given a site (IObjectWithSite) whose page is not on the
// allowed list, every member fails with the refusal's text.
#pragma once

#include <unknwn.h>

#include "com_object.h"

namespace activex {

// On the script's thread. Throws what making the instance throws.
ComPtr<IUnknown> MakeControl();

}  // namespace activex
