// Backend choice: pure, so that tests can state it case by case.
#include "platform/wx/presentation.h"

#include "platform/base/nocase.h"

#include <cstdlib>

namespace wxui {

BackendKind chooseBackend(const char* forced) {
    return forced && plat::equalNoCase(forced, "headless") ? BackendKind::headless : BackendKind::screen;
}

BackendKind chooseBackend() { return chooseBackend(std::getenv("KELBOR_UI_BACKEND")); }

}  // namespace wxui
