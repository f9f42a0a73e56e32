// The dialog manager: dialogs from templates, DefDlgProc, modal loops, EndDialog, keyboard
// navigation (IsDialogMessage), the default push button, and the modeless routing list.
#include "platform/ui/ui_internal.h"

#include "platform/base/nocase.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace ui::detail {

// Builds windows from dialog templates and runs them, modal or modeless. createDialog makes the
// window and its controls and sends WM_INITDIALOG; for a modal dialog dialogBox then calls
// runModal and destroys the window afterwards. Messages reach DefDlgProc, which asks the program's
// dialog procedure first and falls back on defaultHandling, while keys go through IsDialogMessage
// before they are dispatched. The steps share one DialogState per window, looked up by handle in
// tables(): EndDialog only marks it as ended and hides the window, and the modal loop notices the
// mark. WM_NCDESTROY removes the state.
struct DialogState {
    HWND hwnd = 0;
    std::string name;
    HINSTANCE instance = 0;
    HFONT font = 0;
    // True only for a font templateFont created. A stock font must not be deleted, so WM_NCDESTROY
    // checks this first.
    bool ownsFont = false;
    // Average character width and height of the dialog's font in pixels. A horizontal dialog unit
    // is a quarter of cx and a vertical one an eighth of cy.
    SIZE units{6, 13};
    WORD defId = IDOK;
    // The control to focus when the dialog is activated again. It may have been destroyed or
    // disabled since, so restoreFocus checks it before use.
    HWND savedFocus = 0;
    bool modal = false;
    bool looping = false;
    // Set by EndDialog or by WM_NCDESTROY. It can already be set before runModal starts, when
    // WM_INITDIALOG ends the dialog, and then the loop is skipped.
    bool ended = false;
    INT_PTR result = 0;
    // The window dialogBox disabled for this dialog, or 0. Whoever enables it again clears this
    // field, so that it is done once.
    HWND disabledOwner = 0;
};

namespace {

struct DialogTables {
    // Shared pointers, because a handler may destroy its own dialog: the entry goes at
    // WM_NCDESTROY while callers further up the stack still read the state.
    std::unordered_map<HWND, std::shared_ptr<DialogState>> dialogs;
    std::vector<HWND> modeless;
    // Id of the installed message filter; 0 means that addModelessDialog has still to install it.
    int modelessFilter = 0;
    // Dialogs whose modal loop is running, outermost first.
    std::vector<HWND> modalStack;
};

DialogTables& tables() {
    static DialogTables t;
    return t;
}

// Returns the state already there, if any, so the call in createDialog finds the one DefDlgProc
// made at WM_NCCREATE instead of replacing it.
std::shared_ptr<DialogState> makeState(HWND hwnd) {
    auto& d = tables().dialogs;
    auto it = d.find(hwnd);
    if (it != d.end()) return it->second;
    auto s = std::make_shared<DialogState>();
    s->hwnd = hwnd;
    d[hwnd] = s;
    return s;
}

// Computes a * b / c in 64 bits, so the product cannot overflow, and clamps the result to int. A
// zero divisor gives 0. For example 7 * 6 / 4 is 10.5 and gives (42 + 2) / 4 = 11; with -7 it
// gives -11.
int mulDiv(int a, int b, int c) {
    if (c == 0) return 0;
    const long long p = static_cast<long long>(a) * b;
    // Rounded half away from zero, as the system does.
    const long long q = (p >= 0 ? p + c / 2 : p - c / 2) / c;
    return static_cast<int>(std::clamp<long long>(q, INT_MIN, INT_MAX));
}

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }
DWORD exStyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_EXSTYLE)); }

bool usable(HWND h) { return IsWindowVisible(h) && IsWindowEnabled(h); }

// The dialog's controls in tab order: children in z-order, with the controls of a child that
// holds controls (WS_EX_CONTROLPARENT) in its place.
void collectControls(HWND parent, std::vector<HWND>& out) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // A container that is hidden or disabled is listed as one entry itself, which keeps the
        // controls inside it out of the tab order.
        if ((exStyleOf(c) & WS_EX_CONTROLPARENT) && usable(c)) {
            collectControls(c, out);
        } else {
            out.push_back(c);
        }
    }
}

// The entry of `list` that is `h` or holds it.
std::ptrdiff_t indexOfControl(const std::vector<HWND>& list, HWND dialog, HWND h) {
    // The focus may sit in a window nested inside a listed control, so the search climbs through
    // the parents until one is listed. Reaching the dialog itself means there is none.
    while (h && h != dialog) {
        auto it = std::find(list.begin(), list.end(), h);
        if (it != list.end()) return it - list.begin();
        h = GetParent(h);
    }
    return -1;
}

// Asks a control which keys it wants and what kind it is. With a message the control can decide
// for that very key; without one it gives its general answer.
LRESULT dlgCode(HWND h, const MSG* msg = nullptr) {
    return SendMessage(h, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

bool isPushButton(HWND h) { return (dlgCode(h) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// The push button that shows as the default: the focused push button, else the dialog's default id.
void showDefaultButton(HWND dialog, HWND focus) {
    auto s = findDialogState(dialog);
    HWND want = 0;
    if (focus && isPushButton(focus) && IsChild(dialog, focus)) {
        want = focus;
    } else if (s && s->defId) {
        HWND d = GetDlgItem(dialog, s->defId);
        if (d && isPushButton(d)) want = d;
    }
    // The old default buttons are reset before the new one is marked, so that two are not drawn as
    // default at once. Buttons that already look right get no message and do not repaint.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const LRESULT code = dlgCode(c);
        if ((code & DLGC_DEFPUSHBUTTON) && c != want) SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    if (want && (dlgCode(want) & DLGC_UNDEFPUSHBUTTON)) SendMessage(want, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void setDialogFocus(HWND dialog, HWND control) {
    if (!control) return;
    // Controls that support selection, such as edit fields, get all their text selected, so that
    // typing replaces it.
    if (dlgCode(control) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
    showDefaultButton(dialog, control);
    SetFocus(control);
}

// Leaves a focus already inside the dialog alone. Otherwise it takes the saved control, or the
// first tab stop if that control is gone, hidden or disabled.
void restoreFocus(HWND dialog, DialogState& s) {
    HWND f = GetFocus();
    if (f && IsChild(dialog, f)) return;
    HWND target = s.savedFocus;
    if (!target || !IsWindow(target) || !IsChild(dialog, target) || !usable(target)) {
        target = GetNextDlgTabItem(dialog, 0, FALSE);
    }
    if (target) {
        setDialogFocus(dialog, target);
    }
}

void saveFocus(HWND dialog, DialogState& s) {
    HWND f = GetFocus();
    if (f && IsChild(dialog, f)) s.savedFocus = f;
}

void beep() { MessageBeep(0xFFFFFFFF); }

// For these messages the dialog procedure's return value is itself the answer, such as a brush or
// an index. For others DefDlgProc returns what the procedure stored in DWLP_MSGRESULT.
bool isSpecialResult(UINT msg) {
    return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_CTLCOLOR || msg == WM_COMPAREITEM ||
           msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM || msg == WM_INITDIALOG || msg == 0x0037 /* WM_QUERYDRAGICON */;
}

LRESULT defaultHandling(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DialogState* s) {
    switch (msg) {
    case WM_ERASEBKGND: {
        HDC hdc = static_cast<HDC>(wParam);
        if (!hdc) return 1;
        // The dialog asks itself, so that its procedure can answer WM_CTLCOLORDLG with a brush of
        // its own. With no brush the standard face colour is used.
        HBRUSH b = static_cast<HBRUSH>(SendMessage(hwnd, WM_CTLCOLORDLG, wParam, static_cast<LPARAM>(hwnd)));
        if (!b) b = GetSysColorBrush(COLOR_3DFACE);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(hdc, &r, b);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty BeginPaint and EndPaint pair validates the update region. Without it WM_PAINT
        // would keep coming back.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SHOWWINDOW:
        if (!wParam && s) saveFocus(hwnd, *s);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_ACTIVATE:
        if (s) {
            if (LOWORD(wParam) == WA_INACTIVE) {
                saveFocus(hwnd, *s);
            } else {
                restoreFocus(hwnd, *s);
            }
        }
        return 0;
    case WM_SETFOCUS:
        if (s) restoreFocus(hwnd, *s);
        return 0;
    case DM_SETDEFID:
        if (s) {
            s->defId = static_cast<WORD>(wParam);
            HWND f = GetFocus();
            // The new id shows at once only if no push button has the focus, as a focused push
            // button takes precedence.
            showDefaultButton(hwnd, (f && IsChild(hwnd, f)) ? f : 0);
        }
        return TRUE;
    case DM_GETDEFID:
        if (s && s->defId) return MAKELRESULT(s->defId, DC_HASDEFID);
        return 0;
    case DM_REPOSITION: {
        RECT r;
        GetWindowRect(hwnd, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        // Pulls the window back onto the screen: with a screen 1024 wide, a dialog 300 wide at 900
        // moves to 724. The inner max keeps the upper bound from going below 0, which std::clamp
        // needs, so an oversized dialog lands at 0.
        const int x = std::clamp<int>(r.left, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - w));
        const int y = std::clamp<int>(r.top, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - h));
        SetWindowPos(hwnd, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_NEXTDLGCTL: {
        HWND target = 0;
        // A nonzero low word of lParam means that wParam is the control's handle. Otherwise wParam
        // is a direction, nonzero for the previous tab stop.
        if (LOWORD(static_cast<std::uintptr_t>(lParam))) {
            target = static_cast<HWND>(wParam);
        } else {
            HWND cur = GetFocus();
            // A focus outside this dialog is no starting point, so the search begins at an end of
            // the tab order.
            if (cur && !IsChild(hwnd, cur)) cur = 0;
            target = GetNextDlgTabItem(hwnd, cur, wParam != 0);
        }
        if (target && IsChild(hwnd, target)) setDialogFocus(hwnd, target);
        return 0;
    }
    case WM_GETFONT: return s ? static_cast<LRESULT>(s->font) : 0;
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            beep();
            return 0;
        }
        // Closing is turned into the Cancel command, which the dialog procedure must answer;
        // nothing is destroyed here. The command is sent even when the dialog has no Cancel
        // button, with a null handle.
        PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NCDESTROY: {
        auto& t = tables();
        t.modeless.erase(std::remove(t.modeless.begin(), t.modeless.end(), hwnd), t.modeless.end());
        if (s) {
            // Lets a running modal loop stop when the window is destroyed without EndDialog.
            s->ended = true;
            if (s->ownsFont && s->font) DeleteObject(s->font);
            s->font = 0;
            s->ownsFont = false;
        }
        // Drops the table's reference only. DefDlgProc holds its own shared pointer, so s stays
        // valid until this message returns.
        t.dialogs.erase(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT dialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(hwnd, msg, wParam, lParam);
}

// Climbs from a child window to the top-level window holding it, since that is the one that is
// disabled and activated as a whole.
HWND rootWindow(HWND h) {
    while (h && (styleOf(h) & WS_CHILD)) {
        HWND p = GetParent(h);
        if (!p) break;
        h = p;
    }
    return h;
}

// Position and size are rounded separately, so controls with equal cx get equal pixel widths
// wherever they stand. With cx 6 as base, x = 7 and width 50 give left 11, width 75 and right 86.
RECT toPixels(const DialogUnits& u, SIZE base) {
    RECT r;
    r.left = mulDiv(u.x, base.cx, 4);
    r.top = mulDiv(u.y, base.cy, 8);
    r.right = r.left + mulDiv(u.cx, base.cx, 4);
    r.bottom = r.top + mulDiv(u.cy, base.cy, 8);
    return r;
}

// The faces that mean "the system's dialog font" in a template.
bool isSystemDialogFace(const std::string& face) {
    for (const char* f : {"MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif", "Microsoft Sans Serif", "System"}) {
        if (plat::equalNoCase(face, f)) return true;
    }
    return false;
}

// The caller must delete the font only when owns comes back true. An empty face, a point size of 0
// or less, or a failed CreateFont gives the stock system font with owns false.
HFONT templateFont(const DialogTemplate& tpl, bool& owns) {
    owns = false;
    if (tpl.fontFace.empty() || tpl.pointSize <= 0) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    // On screen the template's font is the one the toolkit draws the native controls with, at its
    // text scale, so that every control's text fits the room its dialog units give it.
    const ScreenDialogFont screenFont = screenDialogFont();
    std::string face = tpl.fontFace;
    int height = 0;
    if (!screenFont.face.empty()) {
        if (isSystemDialogFace(face)) face = screenFont.face;
        // A negative height asks for the em size rather than the line height. emPixels belongs to
        // 8 points: with 13 there, an 8-point template gets -13 and a 12-point one -20.
        height = -std::max(1, mulDiv(tpl.pointSize, screenFont.emPixels, 8));
    } else {
        HDC screen = plat::gfx::createScreenDC();
        const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        DeleteDC(screen);
        // With no screen font from the toolkit, points are converted by the screen's resolution: 9
        // points at 96 dpi give -12.
        height = -mulDiv(tpl.pointSize, dpi > 0 ? dpi : 96, 72);
    }
    HFONT f = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, DEFAULT_PITCH | FF_DONTCARE,
                         face.c_str());
    if (!f) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    owns = true;
    return f;
}

HWND createDialog(HINSTANCE instance, const DialogTemplate& tpl, HWND parent, DLGPROC proc, LPARAM param, bool modal,
                  HWND disabledOwner) {
    registerControlClasses();
    backend();
    const DWORD style = tpl.style;
    const bool child = (style & WS_CHILD) != 0;
    // A child dialog cannot exist without its parent and fails. A top-level one whose parent is
    // gone is made without an owner.
    if (child && !IsWindow(parent)) return 0;
    if (parent && !IsWindow(parent)) parent = 0;

    bool ownsFont = false;
    HFONT font = templateFont(tpl, ownsFont);
    const SIZE units = baseUnits(font);
    RECT rc = toPixels(tpl.rect, units);
    int x = rc.left, y = rc.top;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (!child) {
        if (style & DS_CENTER) {
            x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
            y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);
        } else if (!(style & DS_ABSALIGN) && parent) {
            // Without DS_ABSALIGN the template's position is relative to the client area of the
            // parent, while a top-level window needs screen coordinates.
            POINT p{x, y};
            ClientToScreen(parent, &p);
            x = p.x;
            y = p.y;
        }
    }
    const std::string cls = tpl.className.empty() ? std::string(WC_DIALOG) : tpl.className;
    const DWORD exStyle = tpl.exStyle | ((style & DS_CONTROL) ? WS_EX_CONTROLPARENT : 0);
    // Created hidden, whatever the template says, so that the user does not see the controls
    // appear one by one or the state before WM_INITDIALOG.
    HWND dlg = CreateWindowEx(exStyle, cls.c_str(), tpl.caption.c_str(), style & ~WS_VISIBLE, x, y, w, h, parent, 0,
                              instance, nullptr);
    if (!dlg) {
        // No state holds the font yet, so it is freed here. Once ownsFont is stored in the state,
        // WM_NCDESTROY frees it, and the later exits must not.
        if (ownsFont) DeleteObject(font);
        return 0;
    }
    auto s = makeState(dlg);
    s->name = tpl.name;
    s->instance = instance;
    s->font = font;
    s->ownsFont = ownsFont;
    s->units = units;
    s->modal = modal;
    s->disabledOwner = disabledOwner;
    // Set after CreateWindowEx, so the dialog procedure does not see the creation messages.
    // WM_SETFONT is the first message sent to it from here.
    SetWindowLongPtr(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    SendMessage(dlg, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    if (!IsWindow(dlg)) return 0;

    bool defaultFound = false;
    for (const ControlTemplate& c : tpl.controls) {
        const RECT r = toPixels(c.rect, units);
        const DWORD cs = c.style | WS_CHILD | (c.hidden ? 0 : WS_VISIBLE);
        HWND ctl = CreateWindowEx(c.exStyle | WS_EX_NOPARENTNOTIFY, c.className.c_str(), c.text.c_str(), cs, r.left,
                                  r.top, r.right - r.left, r.bottom - r.top, dlg,
                                  static_cast<HMENU>(static_cast<LONG_PTR>(c.id)), instance, nullptr);
        // Handlers run by the calls above can destroy the dialog, hence this check after each step
        // that sends messages.
        if (!IsWindow(dlg)) return 0;
        if (!ctl) {
            // With DS_NOFAILCREATE a control that cannot be made is left out and the dialog goes
            // on without it.
            if (style & DS_NOFAILCREATE) continue;
            reportFailure("dialog " + tpl.name + ": control " + std::to_string(c.id) + " of class \"" + c.className +
                          "\" could not be made");
            // dialogBox enables the owner itself when it gets 0 back, so the state gives up that
            // duty before the window is destroyed.
            s->disabledOwner = 0;
            DestroyWindow(dlg);
            return 0;
        }
        SendMessage(ctl, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
        // The first default push button in the template sets the default id. Without one it stays
        // IDOK.
        if (!defaultFound && isClass(ctl, WC_BUTTON) && (cs & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            s->defId = static_cast<WORD>(c.id);
            defaultFound = true;
        }
    }

    HWND first = GetNextDlgTabItem(dlg, 0, FALSE);
    const LRESULT r = SendMessage(dlg, WM_INITDIALOG, static_cast<WPARAM>(first), param);
    if (!IsWindow(dlg)) return 0;
    // A nonzero answer to WM_INITDIALOG asks for the default focus; zero means that the procedure
    // has set the focus itself.
    if (r && !s->ended) {
        // Looked up again, because WM_INITDIALOG may have disabled, hidden or removed the control
        // found before.
        HWND f = GetNextDlgTabItem(dlg, 0, FALSE);
        if (f) {
            if (dlgCode(f) & DLGC_HASSETSEL) SendMessage(f, EM_SETSEL, 0, -1);
            s->savedFocus = f;
            showDefaultButton(dlg, f);
            // A dialog already active (the program focused something itself) takes the focus now;
            // a hidden one gets it when it is shown and activated.
            if (GetActiveWindow() == rootWindow(dlg)) SetFocus(f);
        }
    }
    // A modal dialog is left hidden here; runModal shows it once its loop is about to start.
    if (!modal && (style & WS_VISIBLE) && !s->ended && IsWindow(dlg)) ShowWindow(dlg, SW_SHOWNORMAL);
    return IsWindow(dlg) ? dlg : 0;
}

// Runs the message loop until the dialog is ended or destroyed and returns the result given to
// EndDialog. A dialog destroyed without EndDialog returns the initial 0.
INT_PTR runModal(HWND dlg) {
    auto s = findDialogState(dlg);
    if (!s) return -1;
    if (!s->ended) {
        if (!IsWindowVisible(dlg)) ShowWindow(dlg, SW_SHOWNORMAL);
        auto& stack = tables().modalStack;
        stack.push_back(dlg);
        s->looping = true;
        // A copy, passed on to the backend at each stage of the loop.
        const std::string name = s->name;
        backend().modalStarted(dlg, name);
        bool idleSent = false;
        while (!s->ended && IsWindow(dlg)) {
            MSG m;
            if (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
                idleSent = false;
                if (m.message == WM_QUIT) {
                    // The quit message is posted again, because this loop has taken it from the
                    // queue and the loops around it must see it too. The dialog itself ends as if
                    // cancelled.
                    PostQuitMessage(static_cast<int>(m.wParam));
                    if (!s->ended) EndDialog(dlg, IDCANCEL);
                    break;
                }
                // A filter that returns true has dealt with the message, so it is not dispatched.
                if (CallMsgFilter(&m, MSGF_DIALOGBOX)) continue;
                if (!IsDialogMessage(dlg, &m)) {
                    TranslateMessage(&m);
                    DispatchMessage(&m);
                }
                continue;
            }
            HWND owner = GetWindow(dlg, GW_OWNER);
            // The owner hears once each time the queue runs empty. The flag is reset by the next
            // message, and the queue is looked at again before the backend idles, as the owner may
            // have posted something.
            if (!idleSent && owner && !(styleOf(dlg) & DS_NOIDLEMSG)) {
                idleSent = true;
                SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, static_cast<LPARAM>(dlg));
                continue;
            }
            // When the backend returns false the loop cannot go on waiting, and the dialog is
            // cancelled so that its caller gets an answer.
            if (!backend().modalIdle(dlg, name)) {
                if (IsWindow(dlg) && !s->ended) EndDialog(dlg, IDCANCEL);
                break;
            }
        }
        s->looping = false;
        stack.erase(std::remove(stack.begin(), stack.end(), dlg), stack.end());
        backend().modalEnded(dlg, name, s->result);
    }
    if (s->disabledOwner) {
        // Ended by destruction rather than EndDialog: the owner still comes back.
        EnableWindow(s->disabledOwner, TRUE);
        s->disabledOwner = 0;
    }
    return s->result;
}

INT_PTR dialogBox(HINSTANCE instance, const DialogTemplate* tpl, HWND parent, DLGPROC proc, LPARAM param) {
    if (!tpl) return -1;
    HWND owner = (tpl->style & WS_CHILD) ? 0 : rootWindow(parent);
    if (owner && !IsWindow(owner)) owner = 0;
    HWND disabled = 0;
    // An owner already disabled, for instance by another modal dialog, is not recorded. Enabling
    // it afterwards would free it while that dialog still runs.
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabled = owner;
    }
    HWND dlg = createDialog(instance, *tpl, parent, proc, param, true, disabled);
    if (!dlg) {
        if (disabled && IsWindow(disabled)) EnableWindow(disabled, TRUE);
        return -1;
    }
    auto keep = findDialogState(dlg);
    const INT_PTR result = runModal(dlg);
    if (IsWindow(dlg)) DestroyWindow(dlg);
    return result;
}

bool nameMatchesMnemonic(HWND h, char c) {
    const char m = mnemonicOf(windowText(h));
    return m && plat::foldAsciiCase(m) == plat::foldAsciiCase(c);
}

// A character as a mnemonic: the control whose text has it (after the focus, wrapping) is
// focused, a button clicked, a static's next control focused.
bool handleMnemonic(HWND dialog, char c) {
    std::vector<HWND> list;
    collectControls(dialog, list);
    if (list.empty()) return false;
    const std::ptrdiff_t start = indexOfControl(list, dialog, GetFocus());
    const std::size_t n = list.size();
    for (std::size_t k = 1; k <= n; ++k) {
        // Starts just after the focus and wraps, reaching the focused control last. With 4
        // controls and the focus at 2 the order is 3, 0, 1, 2; with no focus in the list it starts
        // at 0.
        const std::size_t i = static_cast<std::size_t>((start < 0 ? -1 : start) + static_cast<std::ptrdiff_t>(k)) % n;
        HWND h = list[i];
        if (!usable(h)) continue;
        const LRESULT code = dlgCode(h);
        // Style bits mean different things in different classes, so SS_NOPREFIX counts only on a
        // static, where it makes '&' an ordinary character.
        if ((styleOf(h) & SS_NOPREFIX) && (code & DLGC_STATIC)) continue;
        if (!nameMatchesMnemonic(h, c)) continue;
        if (code & DLGC_STATIC) {
            // A label names the control after it.
            for (std::size_t j = 1; j < n; ++j) {
                HWND next = list[(i + j) % n];
                if (usable(next) && !(dlgCode(next) & DLGC_STATIC)) {
                    setDialogFocus(dialog, next);
                    return true;
                }
            }
            // A label with nothing usable after it still uses up the key.
            return true;
        }
        if (code & DLGC_BUTTON) {
            const DWORD type = styleOf(h) & BS_TYPEMASK;
            if (type == BS_GROUPBOX) continue;
            setDialogFocus(dialog, h);
            SendMessage(h, BM_CLICK, 0, 0);
            return true;
        }
        setDialogFocus(dialog, h);
        return true;
    }
    return false;
}

bool shiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// Routes only messages filtered with MSGF_USER. The modal loop above passes MSGF_DIALOGBOX, so a
// modeless dialog does not take keys meant for the modal one.
bool modelessFilter(MSG& msg, int code) {
    if (code != MSGF_USER) return false;
    return routeToModelessDialogs(msg);
}

}  // namespace

std::shared_ptr<DialogState> findDialogState(HWND hwnd) {
    auto& d = tables().dialogs;
    auto it = d.find(hwnd);
    return it == d.end() ? nullptr : it->second;
}

// Forgets the bookkeeping only; no window is destroyed and no font deleted. With the filter id at
// 0 the next addModelessDialog installs the filter again.
void resetDialogs() {
    DialogTables& t = tables();
    t.dialogs.clear();
    t.modeless.clear();
    t.modelessFilter = 0;
    t.modalStack.clear();
}

void registerDialogClass() {
    WNDCLASS existing;
    if (GetClassInfo(0, WC_DIALOG, &existing)) return;
    WNDCLASS wc;
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = dialogClassProc;
    // The extra bytes hold the window's DWLP slots, among them the dialog procedure and its
    // message result.
    wc.cbWndExtra = 32;
    wc.lpszClassName = WC_DIALOG;
    RegisterClass(&wc);
}

}  // namespace ui::detail

using ui::detail::DialogState;
using ui::detail::findDialogState;

// ---- Creating and running ---------------------------------------------------------------------

HWND CreateDialogParam(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc, LPARAM initParam) {
    const ui::DialogTemplate* tpl = ui::findDialog(instance, templateName);
    if (!tpl) return 0;
    return CreateDialogIndirectParam(instance, tpl, parent, proc, initParam);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const ui::DialogTemplate* tpl, HWND parent, DLGPROC proc,
                               LPARAM initParam) {
    if (!tpl) return 0;
    return ui::detail::createDialog(instance, *tpl, parent, proc, initParam, false, 0);
}

INT_PTR DialogBoxParam(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc, LPARAM initParam) {
    const ui::DialogTemplate* tpl = ui::findDialog(instance, templateName);
    if (!tpl) return -1;
    return ui::detail::dialogBox(instance, tpl, parent, proc, initParam);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const ui::DialogTemplate* tpl, HWND parent, DLGPROC proc,
                               LPARAM initParam) {
    return ui::detail::dialogBox(instance, tpl, parent, proc, initParam);
}

// Does not destroy the window, so it may be called from inside the dialog procedure, WM_INITDIALOG
// included. dialogBox destroys a modal dialog after its loop; a modeless one is merely hidden.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    auto s = findDialogState(dialog);
    if (!s || !IsWindow(dialog)) return FALSE;
    s->ended = true;
    s->result = result;
    // The owner comes back before the dialog hides, so that it is the window activated next.
    if (s->disabledOwner) {
        HWND owner = s->disabledOwner;
        // Cleared before the call, because enabling a window sends messages that can lead back
        // here.
        s->disabledOwner = 0;
        if (IsWindow(owner)) EnableWindow(owner, TRUE);
    }
    if (IsWindow(dialog)) ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<DialogState> s = findDialogState(hwnd);
    if (!s && msg == WM_NCCREATE) s = ui::detail::makeState(hwnd);
    DLGPROC proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(hwnd, DWLP_DLGPROC));
    INT_PTR r = 0;
    if (proc) {
        // Cleared before each call, so that a procedure which handles a message without storing a
        // result yields 0.
        SetWindowLongPtr(hwnd, DWLP_MSGRESULT, 0);
        r = proc(hwnd, msg, wParam, lParam);
    }
    if (!r && IsWindow(hwnd)) {
        switch (msg) {
        case WM_INITDIALOG:
        case WM_VKEYTOITEM:
        case WM_COMPAREITEM:
        // For these messages zero is a full answer, so no default handling follows.
        case WM_CHARTOITEM: break;
        default: return ui::detail::defaultHandling(hwnd, msg, wParam, lParam, s.get());
        }
    }
    // If the procedure destroyed the window its extra bytes are gone, and its own return value is
    // all that is left.
    if (ui::detail::isSpecialResult(msg) || !IsWindow(hwnd)) return r;
    return GetWindowLongPtr(hwnd, DWLP_MSGRESULT);
}

// Returns TRUE once the message is used up, which includes translating and dispatching it at the
// end. The caller must then not dispatch it again.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    using namespace ui::detail;
    if (!msg || !IsWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    const LRESULT code = dlgCode(msg->hwnd, msg);
    // A control that claims this message gets it undisturbed, whatever key it is.
    if (!(code & DLGC_WANTMESSAGE)) {
        switch (msg->message) {
        case WM_KEYDOWN:
            switch (msg->wParam) {
            case VK_TAB:
                if (!(code & DLGC_WANTTAB)) {
                    SendMessage(dialog, WM_NEXTDLGCTL, shiftDown() ? 1 : 0, 0);
                    return TRUE;
                }
                break;
            case VK_RIGHT:
            case VK_DOWN:
            case VK_LEFT:
            case VK_UP:
                if (!(code & DLGC_WANTARROWS)) {
                    HWND focus = GetFocus();
                    const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
                    HWND next = GetNextDlgGroupItem(dialog, focus, back ? TRUE : FALSE);
                    if (next && next != focus) {
                        SendMessage(dialog, WM_NEXTDLGCTL, static_cast<WPARAM>(next), TRUE);
                        // Moving with the arrows also selects an automatic radio button. Other
                        // controls of the group only receive the focus.
                        if ((dlgCode(next) & DLGC_RADIOBUTTON) && (styleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
                            SendMessage(next, BM_CLICK, 0, 0);
                        }
                    }
                    return TRUE;
                }
                break;
            case VK_ESCAPE:
            case VK_CANCEL: {
                HWND cancel = GetDlgItem(dialog, IDCANCEL);
                if (cancel && !IsWindowEnabled(cancel)) {
                    beep();
                    return TRUE;
                }
                // Escape sends the Cancel command even if the dialog has no such button, so
                // procedures should handle IDCANCEL in any case.
                SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(cancel));
                return TRUE;
            }
            case VK_RETURN:
            case VK_EXECUTE: {
                HWND focus = GetFocus();
                // Enter presses the focused push button, if there is one, before the default id is
                // considered.
                if (focus && IsChild(dialog, focus) && isPushButton(focus) && IsWindowEnabled(focus)) {
                    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(focus)), BN_CLICKED),
                                static_cast<LPARAM>(focus));
                    return TRUE;
                }
                const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
                const WORD id = HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID
                                    ? LOWORD(static_cast<std::uintptr_t>(def))
                                    : static_cast<WORD>(IDOK);
                HWND button = GetDlgItem(dialog, id);
                if (button && !IsWindowEnabled(button)) {
                    beep();
                    return TRUE;
                }
                SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(button));
                return TRUE;
            }
            default: break;
            }
            break;
        case WM_CHAR:
            // A plain letter is a mnemonic only where the control does not take text. With Alt it
            // arrives as WM_SYSCHAR, which skips this test.
            if (code & DLGC_WANTCHARS) break;
            if (msg->wParam == '\t' && (code & DLGC_WANTTAB)) break;
            if (msg->wParam > ' ' && handleMnemonic(dialog, static_cast<char>(msg->wParam))) return TRUE;
            break;
        case WM_SYSCHAR:
            if (handleMnemonic(dialog, static_cast<char>(msg->wParam))) return TRUE;
            break;
        default: break;
        }
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

// ---- Controls of a dialog ---------------------------------------------------------------------

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND h = GetDlgItem(dialog, id);
    return h ? SendMessage(h, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    HWND h = GetDlgItem(dialog, id);
    return h ? SetWindowText(h, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int maxCount) {
    HWND h = GetDlgItem(dialog, id);
    if (!h) {
        if (buffer && maxCount > 0) buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(h, buffer, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The same bits read two ways: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
    const std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemText(dialog, id, text.c_str());
}

// Accepts spaces, an optional sign, digits and spaces, and nothing else. Every failure returns 0
// with *ok FALSE, so a caller who must tell it from a real 0 has to pass ok.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned) {
    if (ok) *ok = FALSE;
    HWND h = GetDlgItem(dialog, id);
    if (!h) return 0;
    const std::string text = ui::detail::windowText(h);
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-' && !isSigned) return 0;
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digits = i;
    unsigned long long v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        v = v * 10 + static_cast<unsigned>(text[i] - '0');
        // Checked after every digit, so v stays far below the 64-bit limit however long the text
        // is.
        if (v > 0xFFFFFFFFull) return 0;
        ++i;
    }
    if (i == digits) return 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i != text.size()) return 0;
    if (isSigned) {
        // The negative range is one larger: "-2147483648" is accepted, "2147483648" is not.
        if (negative ? v > 0x80000000ull : v > 0x7FFFFFFFull) return 0;
        if (ok) *ok = TRUE;
        return negative ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
    }
    if (ok) *ok = TRUE;
    return static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND h = GetDlgItem(dialog, id);
    if (!h) return FALSE;
    SendMessage(h, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND h = GetDlgItem(dialog, id);
    return h ? static_cast<UINT>(SendMessage(h, BM_GETCHECK, 0, 0)) : 0;
}

// Sets the one button and clears the others with ids from first to last. If check lies outside
// that range, all of them end up cleared.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    if (first > last) std::swap(first, last);
    bool any = false;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(c);
        if (id < first || id > last) continue;
        SendMessage(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
        any = true;
    }
    return any ? TRUE : FALSE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    using namespace ui::detail;
    if (!IsWindow(dialog)) return 0;
    std::vector<HWND> list;
    collectControls(dialog, list);
    if (list.empty()) return 0;
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(list.size());
    std::ptrdiff_t start = control ? indexOfControl(list, dialog, control) : -1;
    const bool eligibleStart = start >= 0;
    if (!eligibleStart) start = previous ? 0 : n - 1;  // so that the first step lands on an end
    for (std::ptrdiff_t k = 1; k <= n; ++k) {
        // Adding n before the last % keeps the index positive. With 4 controls and no start,
        // forward begins at 3 and steps to 0, backward begins at 0 and steps to 3. The last step
        // returns to the start, so a lone tab stop finds itself.
        const std::ptrdiff_t i = ((previous ? start - k : start + k) % n + n) % n;
        HWND h = list[static_cast<std::size_t>(i)];
        if ((styleOf(h) & WS_TABSTOP) && usable(h)) return h;
    }
    return eligibleStart ? control : 0;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    using namespace ui::detail;
    if (!IsWindow(dialog)) return 0;
    std::vector<HWND> list;
    collectControls(dialog, list);
    const std::ptrdiff_t at = control ? indexOfControl(list, dialog, control) : -1;
    if (at < 0) return list.empty() ? 0 : list.front();
    // The group: from the nearest WS_GROUP control at or before `at` up to the next WS_GROUP.
    std::ptrdiff_t first = at;
    while (first > 0 && !(styleOf(list[static_cast<std::size_t>(first)]) & WS_GROUP)) --first;
    std::ptrdiff_t last = at;
    while (last + 1 < static_cast<std::ptrdiff_t>(list.size()) &&
           !(styleOf(list[static_cast<std::size_t>(last + 1)]) & WS_GROUP)) {
        ++last;
    }
    const std::ptrdiff_t n = last - first + 1;
    for (std::ptrdiff_t k = 1; k < n; ++k) {
        // Wraps inside the group. For a group at 1 to 3 with the control at 2, going back tries 1
        // and then, from offset -1, 3.
        const std::ptrdiff_t off = ((at - first) + (previous ? -k : k)) % n;
        HWND h = list[static_cast<std::size_t>(first + (off + n) % n)];
        if (usable(h)) return h;
    }
    // No other usable control in the group: the starting one is returned, which IsDialogMessage
    // takes as no move.
    return list[static_cast<std::size_t>(at)];
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    auto s = findDialogState(dialog);
    if (!s || !rect) return FALSE;
    // Each edge is converted by itself, not as position plus size. With cx 6 the edges 1 and 2
    // give 2 and 3, while toPixels gives 2 and 4 for the same span.
    rect->left = ui::detail::mulDiv(rect->left, s->units.cx, 4);
    rect->right = ui::detail::mulDiv(rect->right, s->units.cx, 4);
    rect->top = ui::detail::mulDiv(rect->top, s->units.cy, 8);
    rect->bottom = ui::detail::mulDiv(rect->bottom, s->units.cy, 8);
    return TRUE;
}

// Width in the low word and height in the high word, measured for the system font. A dialog with
// another font needs MapDialogRect.
LONG GetDialogBaseUnits() {
    const SIZE u = ui::detail::baseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(u.cx), static_cast<WORD>(u.cy)));
}

namespace ui {

void addModelessDialog(HWND dialog) {
    auto& t = detail::tables();
    if (!IsWindow(dialog)) return;
    if (std::find(t.modeless.begin(), t.modeless.end(), dialog) == t.modeless.end()) t.modeless.push_back(dialog);
    // Installed with the first modeless dialog and shared by all later ones.
    if (!t.modelessFilter) t.modelessFilter = plat::addMessageFilter(detail::modelessFilter);
}

void removeModelessDialog(HWND dialog) {
    auto& m = detail::tables().modeless;
    m.erase(std::remove(m.begin(), m.end(), dialog), m.end());
}

bool routeToModelessDialogs(MSG& msg) {
    // A copy, because removing a dead dialog, or a handler that closes its dialog, changes the
    // list during the loop.
    const std::vector<HWND> list = detail::tables().modeless;
    for (HWND d : list) {
        if (!IsWindow(d)) {
            removeModelessDialog(d);
            continue;
        }
        if (IsDialogMessage(d, &msg)) return true;
    }
    return false;
}

std::string dialogName(HWND dialog) {
    auto s = findDialogState(dialog);
    return s ? s->name : std::string();
}

bool isModalDialog(HWND dialog) {
    auto s = findDialogState(dialog);
    // True only while the loop runs, so it is still false during WM_INITDIALOG.
    return s && s->modal && s->looping;
}

std::vector<HWND> modalDialogs() { return detail::tables().modalStack; }

bool isDialog(HWND hwnd) { return findDialogState(hwnd) != nullptr; }

DialogUnits textDialogUnits(const std::string& text, const std::string& fontFace, int pointSize) {
    DialogTemplate probe;
    probe.fontFace = fontFace;
    probe.pointSize = pointSize;
    bool owns = false;
    HFONT font = detail::templateFont(probe, owns);
    const SIZE units = detail::baseUnits(font);
    int widest = 0, lines = 0;
    std::size_t start = 0;
    // The <= lets empty text count as one line, and text ending in a newline gets an empty last
    // line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line;
        for (std::size_t i = start; i < end; ++i) {
            // A '&' marks the mnemonic and takes no room; "&&" shows one '&'.
            if (text[i] == '&' && i + 1 < end) ++i;
            if (text[i] != '\r') line += text[i];
        }
        widest = std::max(widest, detail::textWidth(font, line));
        ++lines;
        start = end + 1;
    }
    if (owns) DeleteObject(font);
    DialogUnits u;
    const int cx = units.cx > 0 ? units.cx : 1;
    // Rounded up, so that the room is not narrower than the text: 50 pixels at cx 6 give 34 units,
    // which map back to 51 pixels. The limit keeps the value within a short.
    u.cx = static_cast<short>(std::min(32767, (widest * 4 + cx - 1) / cx));
    u.cy = static_cast<short>(std::min(32767, lines * 8));
    return u;
}

}  // namespace ui
