// The X server connection's descriptor, kept apart because the X headers' macros (None, Bool,
// Status...) must not meet the rest of the backend's code.
#include "platform/wx/wx_internal.h"

#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

namespace wxui::detail {

bool readScreenPixels(int x, int y, int width, int height, std::vector<unsigned char>& rgb) {
    Display* d = wxGetX11Display();
    if (!d || width <= 0 || height <= 0) return false;
    XSync(d, False);
    // The server's own pixels, read afresh each time (a toolkit screen context may keep an old copy).
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return false;
    rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    const unsigned long rm = image->red_mask, gm = image->green_mask, bm = image->blue_mask;
    auto channel = [](unsigned long pixel, unsigned long mask) {
        if (!mask) return 0u;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long max = mask >> shift;
        return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / max);
    };
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const unsigned long pixel = XGetPixel(image, col, row);
            unsigned char* out =
                &rgb[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(col)) *
                     3];
            out[0] = static_cast<unsigned char>(channel(pixel, rm));
            out[1] = static_cast<unsigned char>(channel(pixel, gm));
            out[2] = static_cast<unsigned char>(channel(pixel, bm));
        }
    }
    XDestroyImage(image);
    return true;
}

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
