// The X server connection's descriptor, kept apart because the X headers' macros (None, Bool,
// Status...) must not meet the rest of the backend's code.
#include "platform/wx/wx_internal.h"

#include <wx/utils.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

namespace wxui::detail {

int screenConnectionFd() {
    Display* d = wxGetX11Display();
    return d ? ConnectionNumber(d) : -1;
}

bool displayReachable(std::string& problem) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!x || !*x) {
        if (wayland && *wayland) return true;
        problem = "cannot open the display: DISPLAY is not set";
        return false;
    }
    Display* d = XOpenDisplay(x);
    if (!d) {
        if (wayland && *wayland) return true;
        problem = std::string("cannot open display \"") + x + "\"";
        return false;
    }
    XCloseDisplay(d);
    return true;
}

}  // namespace wxui::detail
