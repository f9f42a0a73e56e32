// The X server connection's descriptor, kept apart because the X headers' macros (None, Bool,
// Status...) must not meet the rest of the backend's code.
#include "platform/wx/wx_internal.h"

#include <wx/utils.h>

#include <X11/Xlib.h>

namespace wxui::detail {

int screenConnectionFd() {
    Display* d = wxGetX11Display();
    return d ? ConnectionNumber(d) : -1;
}

}  // namespace wxui::detail
