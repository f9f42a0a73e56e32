// What the programs that show a dialog on the screen for the on-screen tests check: every native
// control shows its whole text and the controls keep clear of each other and of the dialog's
// edges; the dialog is photographed. One line is printed:
//     shown <name> <w>x<h> fits=<0|1> clear=<0|1> png=<file or ->
#pragma once

#include "platform/base/window.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/wx/presentation.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace dialogcheck {

struct controlBox {
    HWND hwnd;
    RECT rect;
    bool group;
};

inline BOOL collect(HWND control, LPARAM out) {
    RECT r;
    // Where the control shows on the screen (a drop-down list its closed box).
    if (!IsWindowVisible(control) || !wxui::screenRect(control, r)) return TRUE;
    char cls[64] = {};
    GetClassName(control, cls, sizeof cls);
    const bool group = std::string(cls) == "Button" && (GetWindowLong(control, GWL_STYLE) & 0xF) == BS_GROUPBOX;
    reinterpret_cast<std::vector<controlBox>*>(out)->push_back({control, r, group});
    return TRUE;
}

inline bool overlaps(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Checks and photographs the dialog into `png` and prints its line; true when it fits, is clear
// and was saved.
inline bool inspect(HWND dlg, const std::string& name, const std::string& png) {
    std::vector<controlBox> boxes;
    EnumChildWindows(dlg, collect, reinterpret_cast<LPARAM>(&boxes));
    RECT area{};
    wxui::screenRect(dlg, area);
    bool fits = true, clear = true;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const controlBox& b = boxes[i];
        char text[256] = {};
        GetWindowText(b.hwnd, text, sizeof text);
        std::string detail;
        if (text[0] && !wxui::nativeTextFits(b.hwnd, detail)) {
            std::printf("  text cut: '%s' %s\n", text, detail.c_str());
            fits = false;
        }
        if (b.rect.left < area.left || b.rect.top < area.top || b.rect.right > area.right ||
            b.rect.bottom > area.bottom) {
            std::printf("  outside the dialog: id %d\n", GetDlgCtrlID(b.hwnd));
            clear = false;
        }
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            // A control over its own parent (a tab's page, a combo's field) covers nothing.
            if (b.group || boxes[j].group || IsChild(b.hwnd, boxes[j].hwnd) || IsChild(boxes[j].hwnd, b.hwnd) ||
                !overlaps(b.rect, boxes[j].rect))
                continue;
            std::printf("  overlap: ids %d and %d\n", GetDlgCtrlID(b.hwnd), GetDlgCtrlID(boxes[j].hwnd));
            clear = false;
        }
    }
    const bool saved = wxui::saveScreenshot(png, dlg);
    std::printf("shown %s %dx%d fits=%d clear=%d png=%s\n", name.c_str(), static_cast<int>(area.right - area.left),
                static_cast<int>(area.bottom - area.top), fits ? 1 : 0, clear ? 1 : 0, saved ? png.c_str() : "-");
    std::fflush(stdout);
    return fits && clear && saved;
}

// The show programs' timer (id 1): once the topmost modal dialog has been visible for a few ticks,
// so that the screen has drawn it, stops the timer, hands the dialog to `look` and cancels it.
inline void inspectTopDialogOnTick(HWND timerOwner, const std::function<void(HWND)>& look) {
    const std::vector<HWND> open = ui::modalDialogs();
    if (open.empty() || !IsWindowVisible(open.back())) return;
    static int ticks = 0;
    if (++ticks < 5) return;
    ticks = 0;
    KillTimer(timerOwner, 1);
    look(open.back());
    PostMessage(open.back(), WM_COMMAND, IDCANCEL, 0);
}

}  // namespace dialogcheck
