// Backend choice: pure, so that tests can state it case by case.
#include "platform/wx/presentation.h"

#include "platform/base/nocase.h"

#include <cstdlib>

namespace wxui {

BackendKind chooseBackend(const char* forced, const char* display, const char* waylandDisplay) {
    if (forced && plat::equalNoCase(forced, "wx")) return BackendKind::screen;
    if (forced && plat::equalNoCase(forced, "headless")) return BackendKind::headless;
    const bool haveDisplay = (display && *display) || (waylandDisplay && *waylandDisplay);
    return haveDisplay ? BackendKind::screen : BackendKind::headless;
}

BackendKind chooseBackend() {
    return chooseBackend(std::getenv("KELBOR_UI_BACKEND"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
}

}  // namespace wxui
