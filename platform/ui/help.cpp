// The F1 help hook and the program's help object.
#include "platform/ui/help.h"

#include "platform/base/msgloop.h"
#include "platform/ui/ui_internal.h"

namespace ui {

namespace {

// The filter id and the provider pointer that the functions here share; a filter of 0 means that
// no hook is installed.
struct HelpState {
    int filter = 0;
    HelpProvider* provider = nullptr;
};

HelpState& help() {
    static HelpState s;
    return s;
}

bool helpKeyFilter(MSG& msg, int code) {
    // Any other loop code, key or message passes untouched; with no active window on this thread
    // nothing is posted.
    if ((code == MSGF_DIALOGBOX || code == MSGF_MENU) && msg.message == WM_KEYDOWN && msg.wParam == VK_F1) {
        if (HWND active = GetActiveWindow()) PostMessage(active, WM_HELPREQUEST, static_cast<WPARAM>(code), 0);
    }
    return false;  // the key goes on
}

}  // namespace

int installHelpKeyHook() {
    HelpState& s = help();
    // The stored id keeps a second call from registering the filter twice; an id of 0 would let
    // the next call try again.
    if (!s.filter) s.filter = plat::addMessageFilter(helpKeyFilter);
    return s.filter;
}

void removeHelpKeyHook() {
    HelpState& s = help();
    if (s.filter) plat::removeMessageFilter(s.filter);
    s.filter = 0;
}

void setHelpProvider(HelpProvider* provider) { help().provider = provider; }
HelpProvider* helpProvider() { return help().provider; }

namespace detail {
void resetHelp() { help() = HelpState{}; }
}  // namespace detail

}  // namespace ui
