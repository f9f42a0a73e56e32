// The X server connection's descriptor, kept apart because the X headers' macros (None, Bool,
// Status...) must not meet the rest of the backend's code.
#include "platform/wx/wx_internal.h"

#include <wx/utils.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <unistd.h>
#include <string>

namespace wxui::detail {

int screenConnectionFd() {
    Display* d = wxGetX11Display();
    return d ? ConnectionNumber(d) : -1;
}

namespace {

// The probe's connection stays open until the toolkit has its own: an X server that loses its last
// client resets itself and refuses connections for a moment, which the probe closing first would
// cause just before the toolkit connects.
Display*& probe() {
    static Display* d = nullptr;
    return d;
}

}  // namespace

bool displayReachable(std::string& problem) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!x || !*x) {
        if (wayland && *wayland) return true;
        problem = "cannot open the display: DISPLAY is not set";
        return false;
    }
    // A server that is resetting (its last client just left) refuses for a moment: a few tries,
    // well within a second; a display naming no server fails each try at once.
    for (int attempt = 0; attempt < 6 && !probe(); ++attempt) {
        if (attempt) ::usleep(50 * 1000);
        probe() = XOpenDisplay(x);
    }
    if (!probe()) {
        if (wayland && *wayland) return true;
        problem = std::string("cannot open display \"") + x + "\"";
        return false;
    }
    return true;
}

void releaseDisplayProbe() {
    if (probe()) XCloseDisplay(probe());
    probe() = nullptr;
}

}  // namespace wxui::detail
