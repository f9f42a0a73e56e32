// The editor's dialog base: the one dialog procedure, the registry of open dialogs, the control
// operations, the modeless list and the program launcher.
#include "editor/foundation/gui/dialog.h"

#include "editor/foundation/gui/appshell.h"
#include "editor/foundation/gui/foundation_resources.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/sysenv.h"
#include "platform/base/process.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/paint.h"
#include "runtime/tokenizer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

// ---- Registry of open dialogs ---------------------------------------------------------------------

namespace {

// Runs the editor's dialogs and wraps the messages sent to their controls. run opens the template,
// modal or modeless, with the object as parameter; at WM_INITDIALOG dialogProc stores object and
// handle in the registry, and later messages find the object there and go to its virtual methods
// until WM_DESTROY clears the entry. The control operations work on `window`, so they need that
// handle set first. Modeless dialogs are also entered in modelessDialogs, which passes them to the
// ui layer. Registry and list are plain file-level state without locks and need a single UI
// thread.
struct registryEntry {
    dialog* object = nullptr;
    HWND hwnd = 0;
};
constexpr int registrySize = 8;
registryEntry registry[registrySize];

// A slot is free when it is empty or names a window that is gone without its WM_DESTROY (the
// window layer was reset); a handle that comes back replaces its old entry.
void registryEnter(dialog* object, HWND hwnd) {
    // Stale entries and an older entry for this handle are cleared before a slot is chosen, so a
    // handle never stands twice and dialogOfWindow can stop at the first match.
    for (registryEntry& e : registry) {
        if (e.hwnd && (e.hwnd == hwnd || !IsWindow(e.hwnd))) e = registryEntry{};
    }
    for (registryEntry& e : registry) {
        if (!e.hwnd) {
            e.object = object;
            e.hwnd = hwnd;
            return;
        }
    }
}

void registryRemove(HWND hwnd) {
    for (registryEntry& e : registry) {
        if (e.hwnd == hwnd) e = registryEntry{};
    }
}

// The requests of a virtual list control that reach its dialog.
bool isListRequest(UINT msg) {
    switch (msg) {
    case 1527:
    case 1530:
    case 1531:
    case 1533:
    case 1537:
    case 1724:
    case 1725: return true;
    default: return msg >= 1624 && msg <= 1636;
    }
}

LRESULT routeListRequest(dialog* d, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The dialog answers first; -2, the base class's answer, means it declined and the control
    // itself is asked. An override therefore can't use -2 as a real result.
    const LRESULT r = d->onListNotify(msg, wParam, lParam);
    if (r != -2) return r;
    int id = 0;
    // These two carry the control id in wParam. The others pass a pointer in lParam to a request
    // that begins with a 32-bit id.
    if (msg == 1724 || msg == 1725) {
        id = static_cast<int>(wParam);
    } else {
        if (!lParam) return 0;
        id = *reinterpret_cast<const std::int32_t*>(lParam);  // the request's first field
    }
    HWND control = GetDlgItem(hwnd, id);
    return control ? vlistControlAnswer(control, msg, wParam, lParam) : 0;
}

void showHelpOf(const dialog* d) {
    if (d->helpContext && appHelpAvailable()) appShowHelpTopic(d->helpContext);
}

}  // namespace

dialog* dialogOfWindow(HWND hwnd) {
    if (!hwnd) return nullptr;
    for (const registryEntry& e : registry) {
        if (e.hwnd == hwnd) return e.object;
    }
    return nullptr;
}

// ---- Dialog procedure -------------------------------------------------------------------------------

INT_PTR dialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Comes after WM_DESTROY, when the registry entry is gone, so it is handled before the lookup.
    // It gives back the use taken in run; both ask resourceModule(), which must not change while
    // the dialog is open.
    if (msg == WM_NCDESTROY) {
        vlistClassReleaseUse(resourceModule());
        return 0;
    }
    if (msg == WM_INITDIALOG) {
        dialog* d = reinterpret_cast<dialog*>(lParam);
        if (!d) return 0;
        // Entry and window are set before initDialog, because filling controls can send WM_COMMAND
        // back into this procedure and the control operations need `window`.
        registryEnter(d, hwnd);
        d->window = hwnd;
        if (!appHelpAvailable() || d->helpContext == 0) {
            if (HWND help = GetDlgItem(hwnd, idHelpButton)) EnableWindow(help, FALSE);
        }
        // Only x decides whether a position was saved; y is then used as it is. The move comes
        // first, so initDialog can still place the window elsewhere.
        if (dialogPosition* p = d->savedPosition(); p && p->x > positionNotPlaced) {
            SetWindowPos(hwnd, 0, p->x, p->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // The answer goes to the dialog manager: nonzero lets it set the default focus, 0 leaves
        // the focus where initDialog put it.
        return d->initDialog();
    }
    dialog* d = dialogOfWindow(hwnd);
    // Messages before WM_INITDIALOG, such as WM_SETFONT, and after WM_DESTROY have no entry and
    // are left to the default handling.
    if (!d) return 0;

    if (isListRequest(msg)) {
        const LRESULT r = routeListRequest(d, hwnd, msg, wParam, lParam);
        // The sender reads the answer as the message's result.
        if (IsWindow(hwnd)) SetWindowLongPtr(hwnd, DWLP_MSGRESULT, r);
        return r;
    }

    switch (msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == idHelpButton && appHelpAvailable() && d->helpContext) {
            appShowHelpTopic(d->helpContext);
            return 0;
        }
        // preCommand sees each command except a served Help press; -1 passes it on, and another
        // value ends it here.
        const int r = d->preCommand(id, wParam);
        if (r != -1) return r;
        return d->onCommand(id, HIWORD(wParam), lParam);
    }
    case WM_HSCROLL:
    // A scroll bar reaches onCommand under its control id, but code is the whole wParam here: the
    // scroll request in the low word and the position in the high word, not a notification code.
    case WM_VSCROLL: return d->onCommand(GetDlgCtrlID(static_cast<HWND>(lParam)), wParam, lParam);
    case msgHelpRequest: showHelpOf(d); return 0;
    case WM_DESTROY:
        if (d->modeless) {
            if (modelessDialogs* list = modelessDialogs::current()) list->remove(hwnd);
        }
        // The entry goes before onDestroy, and d isn't used after that call, so later messages
        // can't reach an object whose onDestroy gave it up.
        registryRemove(hwnd);
        d->onDestroy();
        return 1;
    case WM_ACTIVATE: {
        const UINT state = LOWORD(wParam);
        return (state == WA_ACTIVE || state == WA_CLICKACTIVE) ? d->onActivate() : 0;
    }
    case WM_SETFOCUS: return wParam ? d->onActivate() : 0;
    case WM_CLOSE:
        // A modal window must not be destroyed under DialogBoxParam's loop, so its close is left
        // to the default handling.
        if (d->modeless) DestroyWindow(hwnd);
        return 0;
    case WM_DRAWITEM: return d->onDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
        return d->onMeasureItem(static_cast<int>(wParam), reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_VKEYTOITEM: return d->onVKeyToItem(LOWORD(wParam), static_cast<HWND>(lParam));
    default: return 0;
    }
}

// ---- dialog: virtual operations ---------------------------------------------------------------------

dialog::dialog(int modelessFlag) : modeless(modelessFlag) {}

dialog::~dialog() = default;

// Modal: returns after EndDialog, and the caller reads `result`, since DialogBoxParam's own value
// is dropped. Modeless: returns at once with the handle in `result`, 0 on failure. The registry
// keeps a bare pointer to the object, so the object must live until WM_DESTROY.
void dialog::run(HWND parent) {
    cursorMgr* cursors = cursorMgr::current();
    const int kind = cursors ? cursors->kind() : 0;
    if (!parent) parent = appMainWindow();
    const HINSTANCE module = resourceModule();
    vlistClassAddUse(module);
    if (modeless) {
        const HWND h = CreateDialogParam(module, templateName, parent, dialogProc, reinterpret_cast<LPARAM>(this));
        window = h;
        result = static_cast<std::int32_t>(h);
        if (h) {
            if (modelessDialogs* list = modelessDialogs::current()) list->add(h);
        }
    } else {
        DialogBoxParam(module, templateName, parent, dialogProc, reinterpret_cast<LPARAM>(this));
        if (parent) SetForegroundWindow(parent);
    }
    // A dialog may change the cursor kind or replace the cursor manager; the old kind goes back
    // only into the same manager, not through a pointer that is no longer current.
    if (cursors && cursorMgr::current() == cursors) cursors->setKind(kind);
}

int dialog::initDialog() { return 0; }
void dialog::playbackInit() {}
int dialog::playbackFinish() { return 1; }
LRESULT dialog::onListNotify(UINT, WPARAM, LPARAM) { return -2; }
// Accepts: OK closes the dialog, while for other ids the 1 is just returned by onCommand and the
// dialog stays open.
int dialog::apply(int) { return 1; }
int dialog::onVKeyToItem(int, HWND) { return -1; }
int dialog::onDrawItem(int, DRAWITEMSTRUCT*) { return 0; }
int dialog::onActivate() { return 0; }
int dialog::onMeasureItem(int, MEASUREITEMSTRUCT*) { return 0; }
int dialog::preCommand(int, WPARAM) { return -1; }

// Standard flow of a command. apply answers 0 to refuse OK, and -1 to close the dialog on another
// id; that way out leaves `result` and the saved position alone. Cancel closes without asking
// apply.
int dialog::onCommand(int id, WPARAM, LPARAM) {
    // While busy no command closes the dialog here, not even Cancel; apply is only told of the
    // attempt.
    if (busy) {
        apply(applyBusy);
        return 0;
    }
    if (id == IDOK) {
        if (apply(IDOK) == 0) return 0;
    } else if (id != IDCANCEL) {
        const int r = apply(id);
        if (r != -1) return r;
        EndDialog(window, 1);
        return 1;
    }
    result = id;
    if (dialogPosition* p = savedPosition()) {
        int x = 0;
        int y = 0;
        getPosition(&x, &y);
        p->x = x;
        p->y = y;
    }
    // The code is 1 for Cancel too; OK and Cancel are told apart by `result`.
    EndDialog(window, 1);
    return 1;
}

dialogPosition* dialog::savedPosition() { return nullptr; }
void dialog::onDestroy() {}

const char* dialog::setTemplate(const char* name) {
    // Only the pointer is kept, so the name must live until run has used it.
    templateName = name;
    return templateName;
}

// ---- dialog: window operations ----------------------------------------------------------------------

void dialog::bringToFront() {
    if (!SetForegroundWindow(window)) SetActiveWindow(window);
}

void dialog::centerOver(HWND other) {
    RECT me;
    RECT them;
    if (!GetWindowRect(window, &me) || !GetWindowRect(other, &them)) return;
    const int w = me.right - me.left;
    const int h = me.bottom - me.top;
    int x = them.left + (them.right - them.left) / 2 - w / 2;
    int y = them.top + (them.bottom - them.top) / 2 - h / 2;
    const int maxX = GetSystemMetrics(SM_CXSCREEN) - w;
    const int maxY = GetSystemMetrics(SM_CYSCREEN) - h;
    // The lower bound comes last, so a dialog larger than the screen starts at 0: 1000 wide on 800
    // gives -200, then 0, and the title bar stays in reach.
    if (x > maxX) x = maxX;
    if (x < 0) x = 0;
    if (y > maxY) y = maxY;
    if (y < 0) y = 0;
    SetWindowPos(window, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

// Unlike centerOver it doesn't keep the window on the screen. SWP_NOREDRAW leaves painting to the
// caller when the dialog already shows.
void dialog::moveTo(const int* x, const int* y) {
    if (!x || !y) return;
    SetWindowPos(window, 0, *x, *y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void dialog::getPosition(int* x, int* y) {
    if (!x || !y) return;
    RECT r;
    // On failure the outputs keep their values, so callers should set them first, as onCommand
    // does.
    if (!GetWindowRect(window, &r)) return;
    *x = r.left;
    *y = r.top;
}

void dialog::endOk() { EndDialog(window, 1); }

void dialog::focusItem(int id) { SetFocus(GetDlgItem(window, id)); }
void dialog::enableItem(int id) { EnableWindow(GetDlgItem(window, id), TRUE); }
void dialog::disableItem(int id) { EnableWindow(GetDlgItem(window, id), FALSE); }
void dialog::showItem(int id) { ShowWindow(GetDlgItem(window, id), SW_SHOW); }
void dialog::hideItem(int id) { ShowWindow(GetDlgItem(window, id), SW_HIDE); }

char* dialog::getItemText(int id, char* buffer, int size) {
    if (!buffer || size <= 0) return buffer;
    // Emptied first so that a missing control yields "" rather than old bytes.
    buffer[0] = '\0';
    GetDlgItemText(window, id, buffer, size);
    buffer[size - 1] = '\0';
    return buffer;
}

int dialog::getItemTextRaw(int id, char* buffer, int size) {
    return static_cast<int>(GetDlgItemText(window, id, buffer, size));
}

void dialog::setItemText(int id, const char* text) { SetDlgItemText(window, id, text ? text : ""); }
void dialog::setItemTextPtr(int id, const char* text) { SetDlgItemText(window, id, text ? text : ""); }

void dialog::setTitle(const char* text) {
    // Null keeps the present title, whereas setItemText clears the control.
    if (text) SetWindowText(window, text);
}

int dialog::getEditSel(int id, int* start, int* end) {
    const LRESULT r = SendDlgItemMessage(window, id, EM_GETSEL, 0, 0);
    // Both positions share one result: 0x00070003 means 3 to 7. Each has 16 bits, so this fits
    // texts shorter than 65536 characters.
    if (start) *start = LOWORD(static_cast<std::uintptr_t>(r));
    if (end) *end = HIWORD(static_cast<std::uintptr_t>(r));
    return 1;
}

void dialog::setEditSel(int id, int start, int end) {
    SendDlgItemMessage(window, id, EM_SETSEL, static_cast<WPARAM>(start), end);
}
void dialog::selectAllText(int id) { SendDlgItemMessage(window, id, EM_SETSEL, 0, 0x7FFFFFFF); }
void dialog::replaceSel(int id, const char* text) {
    // FALSE makes the replacement one the user can't undo.
    SendDlgItemMessage(window, id, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text ? text : ""));
}
void dialog::limitText(int id, int n) { SendDlgItemMessage(window, id, EM_LIMITTEXT, static_cast<WPARAM>(n), 0); }

// Sets this button only; other radio buttons of a group keep their marks and must be cleared with
// uncheckItem.
void dialog::checkItem(int id) { SendDlgItemMessage(window, id, BM_SETCHECK, BST_CHECKED, 0); }
void dialog::uncheckItem(int id) { SendDlgItemMessage(window, id, BM_SETCHECK, BST_UNCHECKED, 0); }
int dialog::isItemChecked(int id) { return static_cast<int>(SendDlgItemMessage(window, id, BM_GETCHECK, 0, 0)); }
void dialog::setIcon(int id, HICON icon) { SendDlgItemMessage(window, id, STM_SETICON, icon, 0); }
void dialog::setDefaultButton(int id) { SendMessage(window, DM_SETDEFID, static_cast<WPARAM>(id), 0); }
int dialog::isDefaultButton(int id) {
    const LRESULT r = SendMessage(window, DM_GETDEFID, 0, 0);
    return LOWORD(static_cast<std::uintptr_t>(r)) == id ? 1 : 0;
}

// Client coordinates of a control: 0 done, 1 no such control, 2 a failed query or conversion.
// After a failed conversion rect still holds screen coordinates.
int dialog::getItemRect(int id, RECT* rect) {
    HWND control = GetDlgItem(window, id);
    if (!control) return 1;
    if (!rect || !GetWindowRect(control, rect)) return 2;
    POINT topLeft;
    topLeft.x = rect->left;
    topLeft.y = rect->top;
    POINT bottomRight;
    bottomRight.x = rect->right;
    bottomRight.y = rect->bottom;
    if (!ScreenToClient(window, &topLeft) || !ScreenToClient(window, &bottomRight)) return 2;
    rect->left = topLeft.x;
    rect->top = topLeft.y;
    rect->right = bottomRight.x;
    rect->bottom = bottomRight.y;
    return 0;
}

namespace {

// The average character width of the dialog's font (at least 1).
int averageCharWidth(HWND dialogWindow) {
    HDC dc = GetDC(dialogWindow);
    if (!dc) return 1;
    HFONT font = static_cast<HFONT>(SendMessage(dialogWindow, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : 0;
    TEXTMETRIC tm;
    const int width = GetTextMetrics(dc, &tm) && tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
    if (old) SelectObject(dc, old);
    ReleaseDC(dialogWindow, dc);
    return width;
}

}  // namespace

// Measures controls with consecutive ids. With left edges 10 and 60, widths 40 and 90 and an
// average of 7, gaps become 50 and 0 and widths 5 and 12, rounded down. Nothing is written when a
// control is missing.
int dialog::getItemColumns(int firstId, int n, int* gaps, int* widths) {
    if (firstId == 0 || n < 1 || !gaps || !widths) return 1;
    std::vector<RECT> rects(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int r = getItemRect(firstId + i, &rects[static_cast<size_t>(i)]);
        if (r) return r;
    }
    const int average = averageCharWidth(window);
    for (int i = 0; i < n; ++i) {
        const RECT& r = rects[static_cast<size_t>(i)];
        gaps[i] = i < n - 1 ? rects[static_cast<size_t>(i) + 1].left - r.left : 0;
        widths[i] = (r.right - r.left) / average;
    }
    return 0;
}

// ---- List boxes -------------------------------------------------------------------------------------

namespace {

// Copies the text of entry i of a list (or combo box) into buffer, at most size - 1 characters.
int boundedItemText(HWND dialogWindow, int id, UINT lenMsg, UINT textMsg, int i, char* buffer, int size) {
    if (!buffer || size <= 0) return -1;
    buffer[0] = '\0';
    // LB_GETTEXT and CB_GETLBTEXT take no buffer size, so the length is asked first and the text
    // goes through a string large enough for it.
    const LRESULT len = SendDlgItemMessage(dialogWindow, id, lenMsg, static_cast<WPARAM>(i), 0);
    if (len < 0) return -1;
    std::string text(static_cast<size_t>(len) + 1, '\0');
    const LRESULT got =
        SendDlgItemMessage(dialogWindow, id, textMsg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    if (got < 0) return -1;
    // With size 5, "Resistor" is cut to "Resi" and 4 is returned.
    const size_t n = std::min(std::strlen(text.c_str()), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

LRESULT send(HWND dialogWindow, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessage(dialogWindow, id, msg, wParam, lParam);
}

int ask(HWND dialogWindow, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    return static_cast<int>(SendDlgItemMessage(dialogWindow, id, msg, wParam, lParam));
}

LPARAM textParam(const char* text) { return reinterpret_cast<LPARAM>(text ? text : ""); }

// Sets the list's horizontal extent to the widest text plus one average character of the font.
void fitExtent(HWND dialogWindow, int id, const std::vector<const char*>& texts) {
    HDC dc = GetDC(dialogWindow);
    if (!dc) return;
    HFONT font = static_cast<HFONT>(SendMessage(dialogWindow, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : 0;
    int widest = 0;
    for (const char* t : texts) {
        SIZE size;
        if (GetTextExtentPoint32(dc, t, static_cast<int>(std::strlen(t)), &size) && size.cx > widest) widest = size.cx;
    }
    TEXTMETRIC tm;
    const int average = GetTextMetrics(dc, &tm) ? tm.tmAveCharWidth : 0;
    if (old) SelectObject(dc, old);
    ReleaseDC(dialogWindow, dc);
    send(dialogWindow, id, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + average), 0);
}

}  // namespace

int dialog::listCount(int id) { return ask(window, id, LB_GETCOUNT, 0, 0); }
int dialog::listCurSel(int id) { return ask(window, id, LB_GETCURSEL, 0, 0); }
int dialog::listSelCount(int id) { return ask(window, id, LB_GETSELCOUNT, 0, 0); }
int dialog::listCaretIndex(int id) { return ask(window, id, LB_GETCARETINDEX, 0, 0); }

int dialog::listGetText(int id, int i, char* buffer, int size) {
    return boundedItemText(window, id, LB_GETTEXTLEN, LB_GETTEXT, i, buffer, size);
}

int dialog::listGetSelectedText(int id, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    const int sel = listCurSel(id);
    if (sel < 0) return -1;
    // The answer is 1 for a selected entry whatever its length; comboGetSelectedText returns the
    // length instead.
    listGetText(id, sel, buffer, size);
    return 1;
}

int dialog::listSetCurSel(int id, int i) { return ask(window, id, LB_SETCURSEL, static_cast<WPARAM>(i), 0); }

int dialog::listSelectString(int id, const char* text) {
    // Searches the whole list for an entry beginning with text, ignoring case. The index found is
    // set again, so the answer comes from listSetCurSel.
    const LRESULT found = send(window, id, LB_SELECTSTRING, static_cast<WPARAM>(-1), textParam(text));
    if (found < 0) return -1;
    return listSetCurSel(id, static_cast<int>(found));
}

int dialog::listFindString(int id, const char* text, int start) {
    return ask(window, id, LB_FINDSTRING, static_cast<WPARAM>(start), textParam(text));
}

int dialog::listSelectItem(int id, int i) { return ask(window, id, LB_SETSEL, TRUE, i); }
int dialog::listDeselectItem(int id, int i) { return ask(window, id, LB_SETSEL, FALSE, i); }
// Index -1 stands for the whole list; LB_SETSEL works only on multiple-selection lists.
int dialog::listSelectAll(int id, int select) { return ask(window, id, LB_SETSEL, select ? TRUE : FALSE, -1); }
int dialog::listIsSelected(int id, int i) { return send(window, id, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0 ? 1 : 0; }

int dialog::listGetSelIndices(int id, int max, int* out) {
    if (!out || max <= 0) return 0;
    const LRESULT n = send(window, id, LB_GETSELITEMS, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(out));
    return n < 0 ? 0 : static_cast<int>(n);
}

int dialog::listSetCaretIndex(int id, int i) { return ask(window, id, LB_SETCARETINDEX, static_cast<WPARAM>(i), TRUE); }
int dialog::listAddString(int id, const char* text) { return ask(window, id, LB_ADDSTRING, 0, textParam(text)); }
int dialog::listInsertString(int id, const char* text, int i) {
    return ask(window, id, LB_INSERTSTRING, static_cast<WPARAM>(i), textParam(text));
}
int dialog::listDeleteString(int id, int i) { return ask(window, id, LB_DELETESTRING, static_cast<WPARAM>(i), 0); }
int dialog::listSetTabStops(int id, int count, const int* stops) {
    return ask(window, id, LB_SETTABSTOPS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(stops));
}

// Skipped entries shift the rows: in an unsorted list with A enabled, B disabled and C enabled, C
// is row 1, not 2, so a row isn't an index into entries when onlyEnabled is set. A failed add
// returns 0 and leaves the rows added so far.
int dialog::listFill(int id, const choiceEntry* entries, int count, int onlyEnabled) {
    send(window, id, LB_RESETCONTENT, 0, 0);
    if (!entries) return 1;
    for (int i = 0; i < count; ++i) {
        if (onlyEnabled && !entries[i].enabled) continue;
        if (send(window, id, LB_ADDSTRING, 0, textParam(entries[i].text)) < 0) return 0;
    }
    return 1;
}

void dialog::listFitExtent(int id, const choiceEntry* entries, int count, int onlyEnabled) {
    if (!entries || !window || !IsWindow(window)) return;
    std::vector<const char*> texts;
    for (int i = 0; i < count; ++i) {
        if (onlyEnabled && !entries[i].enabled) continue;
        if (entries[i].text) texts.push_back(entries[i].text);
    }
    fitExtent(window, id, texts);
}

int dialog::listAddFitted(int id, const char* text, int* longest) {
    const int r = listAddString(id, text);
    const int length = text ? static_cast<int>(std::strlen(text)) : 0;
    // Only a text with more characters than the longest so far is measured. The caller keeps
    // *longest over a run of adds and starts it at 0 for an empty list.
    if (longest && text && length > *longest) {
        *longest = length;
        fitExtent(window, id, {text});
    }
    return r;
}

// ---- Combo boxes ------------------------------------------------------------------------------------

int dialog::comboCurSel(int id) { return ask(window, id, CB_GETCURSEL, 0, 0); }

int dialog::comboGetSelectedText(int id, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    const int sel = comboCurSel(id);
    if (sel < 0) return -1;
    return boundedItemText(window, id, CB_GETLBTEXTLEN, CB_GETLBTEXT, sel, buffer, size);
}

int dialog::comboSelectString(int id, const char* text) {
    const LRESULT found = send(window, id, CB_SELECTSTRING, static_cast<WPARAM>(-1), textParam(text));
    if (found < 0) return -1;
    return comboSetCurSel(id, static_cast<int>(found));
}

int dialog::comboSetCurSel(int id, int i) { return ask(window, id, CB_SETCURSEL, static_cast<WPARAM>(i), 0); }
int dialog::comboAddString(int id, const char* text) { return ask(window, id, CB_ADDSTRING, 0, textParam(text)); }
int dialog::comboDeleteString(int id, int i) { return ask(window, id, CB_DELETESTRING, static_cast<WPARAM>(i), 0); }

int dialog::comboFill(int id, const choiceEntry* entries, int count) {
    send(window, id, CB_RESETCONTENT, 0, 0);
    if (!entries) return 1;
    for (int i = 0; i < count; ++i) {
        if (send(window, id, CB_ADDSTRING, 0, textParam(entries[i].text)) < 0) return 0;
    }
    return 1;
}

// ---- Folder listings --------------------------------------------------------------------------------

int dialog::listFiles(char* buffer, int size, const char* directory, const char* fileSpec, const char* extension,
                      int listId, int labelId) {
    if (!buffer || size <= 0) return 0;
    const bool wildcard = fileSpec && (std::strchr(fileSpec, '*') || std::strchr(fileSpec, '?'));
    std::string pattern = directory ? directory : "";
    pattern += wildcard ? fileSpec : "*";
    pattern += extension ? extension : "";
    if (pattern.size() >= static_cast<size_t>(size)) return 0;
    std::memcpy(buffer, pattern.c_str(), pattern.size() + 1);
    if (!DlgDirList(window, buffer, listId, 0, DDL_READWRITE)) return 0;
    if (!wildcard) {
        std::string label = fileSpec ? fileSpec : "";
        label += extension ? extension : "";
        setItemText(labelId, label.c_str());
    } else {
        setItemText(labelId, buffer);
    }
    return 1;
}

int dialog::listDirectories(char* buffer, int listId, int labelId) {
    if (!buffer) return 0;
    // DDL_EXCLUSIVE keeps ordinary files out, so rows are drives such as "[-c-]" and folders such
    // as "[sub]", the forms mgrOpen::onCommand takes apart.
    return DlgDirList(window, buffer, listId, labelId, DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY) ? 1 : 0;
}

// ---- Free functions ---------------------------------------------------------------------------------

void freeChoices(choiceEntry* entries, int count) {
    if (!entries) return;
    for (int i = 0; i < count; ++i) {
        // The text of an enabled entry counts as owned too, so it must come from new[]; only an
        // entry with both marks clear may point to a constant.
        if (entries[i].owned || entries[i].enabled) delete[] entries[i].text;
    }
    delete[] entries;
}

void drawBitmapItem(HBITMAP bitmap, const DRAWITEMSTRUCT* item) {
    if (!bitmap || !item || !item->hDC) return;
    BITMAP info;
    if (!GetObject(bitmap, sizeof info, &info)) return;
    HDC memory = CreateCompatibleDC(item->hDC);
    if (!memory) return;
    HGDIOBJ old = SelectObject(memory, bitmap);
    // right and bottom serve as width and height, which holds for an item rectangle starting at 0,
    // 0.
    StretchBlt(item->hDC, 0, 0, item->rcItem.right, item->rcItem.bottom, memory, 0, 0, info.bmWidth, info.bmHeight,
               SRCCOPY);
    // The bitmap is taken out before the DC goes; it stays the caller's.
    SelectObject(memory, old);
    DeleteDC(memory);
}

namespace {

// The folder part of a program named with a path, "" for a bare name.
std::string folderOf(const std::string& program) {
    const size_t slash = program.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : program.substr(0, slash);
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int runProgram(const char* commandLine) {
    // The command line is split the way the suite splits every command line (blanks delimit,
    // double quotes group); each token reaches the program as one argument, no shell in between.
    tokenizer tokens(commandLine ? commandLine : "", " \t\n", 1, "\"");
    std::vector<std::string> arguments;
    for (int i = 0; i < tokens.count; ++i) arguments.push_back(tokens.getToken(i));
    return runProgram(arguments);
}

// Returns 1 once the program is started, without waiting for it; otherwise 0 after a box chosen by
// the errno value from start.
int runProgram(const std::vector<std::string>& arguments) {
    plat::StartOptions options;
    options.arguments = arguments;
    options.showCommand = SW_SHOWNORMAL;
    const std::string name = options.arguments.empty() ? std::string() : options.arguments.front();

    plat::Process process;
    const int error = process.start(options);
    if (error == 0) {
        process.detach();
        return 1;
    }
    switch (error) {
    case ENOMEM: errorBoxIdAppend(strOutOfMemory, nullptr); break;
    case ENOENT: {
        const std::string folder = folderOf(name);
        // ENOENT alone doesn't tell a missing folder from a missing file, so the folder part is
        // looked up; a bare name is reported as a missing file.
        if (!folder.empty() && !isFolder(folder)) {
            errorBoxIdAppend(strPathNotFound, nullptr);
        } else {
            errorBoxIdAppend(strCantFindFile, name.c_str());
        }
        break;
    }
    case ENOTDIR: errorBoxIdAppend(strPathNotFound, nullptr); break;
    case ENOEXEC: errorBoxIdAppend(strInvalidExe, name.c_str()); break;
    default: errorBoxIdAppend(strCantRunFile, name.c_str()); break;
    }
    return 0;
}

// ---- Modeless dialogs -------------------------------------------------------------------------------

namespace {
modelessDialogs* theModelessList = nullptr;
}  // namespace

modelessDialogs::modelessDialogs() {
    // A second list is reported yet still becomes the current one.
    if (theModelessList) errorBoxIdAppend(strDuplicateObject, nullptr);
    theModelessList = this;
}

modelessDialogs::~modelessDialogs() {
    for (HWND& h : slots_) {
        if (h) ui::removeModelessDialog(h);
        h = 0;
    }
    // A list that has been superseded must not clear its successor.
    if (theModelessList == this) theModelessList = nullptr;
}

modelessDialogs* modelessDialogs::current() { return theModelessList; }

void modelessDialogs::add(HWND dialogWindow) {
    if (!dialogWindow) return;
    for (HWND& h : slots_) {
        // A slot is also taken over when its window is gone without remove having been called.
        if (!h || h == dialogWindow || !IsWindow(h)) {
            h = dialogWindow;
            ui::addModelessDialog(dialogWindow);
            return;
        }
    }
}

void modelessDialogs::remove(HWND dialogWindow) {
    if (!dialogWindow) return;
    for (HWND& h : slots_) {
        if (h == dialogWindow) h = 0;
    }
    // Done even when no slot held the handle, so the ui layer is told to drop a window that is
    // being destroyed.
    ui::removeModelessDialog(dialogWindow);
}
