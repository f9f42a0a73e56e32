/*
 * Builds the bridge's dialogs in code and runs them modeless, except the modal About box. Creation
 * passes the liaisorDialogs object as the init parameter; the main dialog's procedure stores it in
 * DWLP_USER and reads it back to reach showActivity and closeAsked_. The activity list is filled
 * from the shared monitorList and refilled through its onChange hook, set when that dialog is made
 * and cleared in destroy. The monitorList must therefore outlive this object.
 */
#include "bridge/liaisordlg.h"

#include "platform/base/window.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

namespace {

// The bridge's own resources, apart from whatever else a process has registered.
HINSTANCE resources() {
    // The initializer runs once, on the first call, so the templates and the menu string are
    // registered before a dialog is created from the module. "#102" is the string form of
    // MAKEINTRESOURCE(102), so these names must change together with the ids in liaisorIds.
    static HINSTANCE module = [] {
        using namespace liaisorIds;
        HINSTANCE m = ui::createResourceModule("liaisor");
        ui::registerDialog({"#102",
                            liaisorMainCaption,
                            {0, 0, 186, 62},
                            {ui::ltext("Kelbor Application Bridge", -1, 10, 10, 110, 8),
                             ui::ltext(liaisorVersionText, versionText, 10, 22, 110, 8),
                             ui::defPushButton("&Activity...", activityButton, 128, 8, 50, 14, WS_TABSTOP),
                             ui::pushButton("&Close", closeButton, 128, 26, 50, 14, WS_TABSTOP),
                             ui::pushButton("&Hide", hideButton, 128, 44, 50, 14, WS_TABSTOP | WS_DISABLED)},
                            ui::kDialogStyle | WS_MINIMIZEBOX},
                           m);
        // LBS_SORT orders the lines by their text, whatever order the monitorList holds them in.
        // The button carries IDCANCEL, so it takes the same path as Esc.
        ui::registerDialog({"#130",
                            liaisorActivityCaption,
                            {0, 0, 320, 150},
                            {ui::ltext("Application (ID#)", -1, 7, 6, 120, 8), ui::ltext("File", -1, 92, 6, 120, 8),
                             ui::listBox(activityList, 7, 16, 306, 108,
                                         LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP),
                             ui::defPushButton("&Close", IDCANCEL, 135, 130, 50, 14, WS_TABSTOP)}},
                           m);
        ui::registerDialog(
            {"#100",
             liaisorAboutCaption,
             {0, 0, 190, 70},
             {ui::ltext("Application Bridge", -1, 10, 8, 120, 8), ui::ltext(liaisorVersionText, 1013, 10, 20, 120, 8),
              ui::ltext("000", 1015, 10, 32, 120, 8), ui::ltext("d001", 1016, 10, 44, 120, 8),
              ui::defPushButton("OK", IDOK, 136, 8, 46, 14)}},
            m);
        ui::registerStrings({{aboutEntry, "&About Application Bridge..."}}, m);
        return m;
    }();
    return module;
}

// The About box only shows: OK or Cancel ends it.
INT_PTR aboutProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    const bool ends = msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL);
    if (ends) EndDialog(dialog, LOWORD(wParam));
    return msg == WM_INITDIALOG || ends;
}

// Null until WM_INITDIALOG has stored the pointer; messages sent earlier during creation find no
// owner, so the result must be tested.
liaisorDialogs* owner(HWND dialog) { return reinterpret_cast<liaisorDialogs*>(GetWindowLongPtr(dialog, DWLP_USER)); }

}  // namespace

liaisorDialogs::liaisorDialogs(monitorList& lines, std::function<bool()> closeAsked)
    : lines_(lines), closeAsked_(std::move(closeAsked)) {}

liaisorDialogs::~liaisorDialogs() { destroy(); }

// May run twice, by an explicit call and again from the destructor: the second run finds both
// handles 0. The hook goes first because it captures this. The handles are cleared before the
// windows go, so code run during their destruction sees no stale handle. The activity dialog may
// be owned by the main one and is destroyed before it.
void liaisorDialogs::destroy() {
    lines_.onChange = nullptr;
    const HWND activity = activity_;
    const HWND main = main_;
    activity_ = main_ = 0;
    if (activity && IsWindow(activity)) DestroyWindow(activity);
    if (main && IsWindow(main)) DestroyWindow(main);
}

bool liaisorDialogs::showMain() {
    if (!main_ || !IsWindow(main_)) {
        main_ = CreateDialogParam(resources(), MAKEINTRESOURCE(liaisorIds::mainDialog), 0, &mainProc,
                                  reinterpret_cast<LPARAM>(this));
        if (!main_) return false;
        ui::addModelessDialog(main_);
    }
    ShowWindow(main_, SW_SHOWNORMAL);
    SetForegroundWindow(main_);
    return true;
}

void liaisorDialogs::showActivity() {
    if (!activity_ || !IsWindow(activity_)) {
        activity_ = CreateDialogParam(resources(), MAKEINTRESOURCE(liaisorIds::activityDialog), main_, &activityProc,
                                      reinterpret_cast<LPARAM>(this));
        if (!activity_) return;
        ui::addModelessDialog(activity_);
        // The first fill is explicit because the hook reports only later changes. Closing this
        // dialog merely hides it, so the list keeps following changes and the next show needs no
        // refill.
        lines_.onChange = [this] { fillList(); };
        fillList();
    }
    ShowWindow(activity_, SW_SHOWNORMAL);
    SetForegroundWindow(activity_);
}

void liaisorDialogs::fillList() {
    if (!activity_) return;
    const HWND list = GetDlgItem(activity_, liaisorIds::activityList);
    // The list is rebuilt whole on each change, which also drops the selection. LB_ADDSTRING
    // copies the text, so the lines may change afterwards.
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const monitorLine& line : lines_.lines())
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.text.c_str()));
}

INT_PTR liaisorDialogs::mainProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    using namespace liaisorIds;
    liaisorDialogs* self = owner(dialog);
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        if (HMENU system = GetSystemMenu(dialog, FALSE)) {
            char entry[64] = "&About Application Bridge...";
            LoadString(resources(), aboutEntry, entry, sizeof entry);
            AppendMenu(system, MF_SEPARATOR, 0, nullptr);
            AppendMenu(system, MF_STRING, aboutCommand, entry);
            EnableMenuItem(system, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
            EnableMenuItem(system, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
        }
        // "&Hide" is kept from the original layout, hidden and disabled.
        ShowWindow(GetDlgItem(dialog, hideButton), SW_HIDE);
        return TRUE;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam in WM_SYSCOMMAND, so they are masked off:
        // 0x0012 becomes 0x0010, which is aboutCommand (16). An id added here must be a multiple
        // of 16 below 0xF000.
        if ((wParam & 0xFFF0) == aboutCommand) {
            DialogBoxParam(resources(), MAKEINTRESOURCE(aboutDialog), dialog, &aboutProc, 0);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        // The bridge ends with its window only when no program is registered; otherwise the close
        // is refused, and the user hears that it was.
        if (self && !self->closeAsked_()) MessageBeep(MB_ICONHAND);
        // TRUE in both cases: the default handling would turn WM_CLOSE into an IDCANCEL command,
        // which minimizes the window.
        return TRUE;
    case WM_COMMAND:
        if (!self) return FALSE;
        switch (LOWORD(wParam)) {
        case activityButton: self->showActivity(); return TRUE;
        case closeButton:
        // Esc arrives as IDCANCEL and acts like the button, whereas the title bar's close goes
        // through WM_CLOSE and may end the bridge.
        case IDCANCEL:
            // The bridge goes on: its window only goes out of the way.
            ShowWindow(dialog, SW_MINIMIZE);
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

INT_PTR liaisorDialogs::activityProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: SetWindowLongPtr(dialog, DWLP_USER, lParam); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            ShowWindow(dialog, SW_HIDE);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}
