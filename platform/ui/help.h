// The help key and the help object. The help hook is a message filter: in a dialog's or a menu's
// modal loop (MSGF_DIALOGBOX, MSGF_MENU) it turns F1 pressed into WM_USER+101 posted to the active
// window, with the loop's code as wParam, and lets the key go on. A program's help object (the help
// file it shows topics from) implements HelpProvider and is installed once; dialogs ask for it.
#pragma once

#include "platform/base/window.h"

namespace ui {

constexpr UINT WM_HELPREQUEST = WM_USER + 101;

// Installs the F1 filter (once: a second call returns the first id); removeHelpKeyHook takes it
// away. Returns the filter's id.
int installHelpKeyHook();
void removeHelpKeyHook();

class HelpProvider {
public:
    virtual ~HelpProvider() = default;
    // Shows the topic of a help context; false when it could not.
    virtual bool showTopic(HWND owner, DWORD context) = 0;
    virtual bool showContents(HWND owner) = 0;
    // Closes whatever the help object shows (at the program's exit).
    virtual void close() = 0;
};

// Not owned; null removes it. Without one, dialogs have no help to show.
void setHelpProvider(HelpProvider* provider);
HelpProvider* helpProvider();

}  // namespace ui
