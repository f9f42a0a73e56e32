// The control framework, text and painting helpers, the backend seam, failures and the reset.
#include "platform/ui/ui_internal.h"

#include "platform/base/nocase.h"
#include "platform/ui/menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace ui {

namespace {

// Holds the state the controls share and passes what they do to a replaceable backend. Window
// messages enter at controlProc, which finds the window's Control object, makes it at WM_NCCREATE
// and drops it after WM_NCDESTROY; Control::handle gives the default answers. Changes reach the
// backend through controlChanged, and window changes through a hook installed along with the
// backend. The headless backend records a dialog request as a failure and answers it at once. Text
// helpers resolve a font first and then measure it, keeping the results per font.
HeadlessBackend& headless() {
    static HeadlessBackend b;
    return b;
}

struct CoreState {
    // Null until backend() or setBackend() first runs. The pointer is not owned: whoever sets a
    // backend keeps it alive until another one takes its place.
    Backend* backend = nullptr;
    FailureHandler handler;
    std::vector<std::string> failures;
    std::unordered_map<HWND, std::shared_ptr<detail::Control>> controls;
    // Keyed by the handle effectiveFont returns, so controls without a font of their own share one
    // entry.
    std::map<HFONT, TEXTMETRIC> metrics;
    std::map<HFONT, SIZE> units;
};

CoreState& core() {
    static CoreState s;
    return s;
}

void installChangeHook() {
    // The hook asks for backend() at every change instead of capturing one, so it follows later
    // calls of setBackend.
    plat::setWindowChangeHook([](HWND hwnd, plat::WindowChange change) {
        backend().windowChanged(hwnd, change);
        // The backend has heard of the destruction by now, while the window's buffer and scroll
        // bar records were still there to be used.
        if (change == plat::WindowChange::destroying) {
            detail::forgetBuffer(hwnd);
            detail::forgetScrollBars(hwnd);
        }
    });
}

}  // namespace

// ---- Backend ------------------------------------------------------------------------------------

void Backend::windowChanged(HWND, plat::WindowChange) {}
void Backend::controlChanged(HWND) {}
bool Backend::sendToPrinter(const std::string&, const std::string&, const std::string&) { return false; }
void Backend::cursorChanged(HCURSOR, int) {}
// True makes SetCursorPos store the requested position, so a backend without a real pointer still
// moves the logical one.
bool Backend::moveCursor(int, int) { return true; }
void Backend::clipCursor(const RECT*) {}
void Backend::beep(UINT) {}
void Backend::menuChanged(HWND) {}
UINT Backend::trackPopupMenu(HWND, HMENU, int, int) {
    // A backend that does not override this gets a recorded failure, and 0 stands for no command
    // chosen.
    reportFailure("unexpected popup menu");
    return 0;
}
void Backend::modalStarted(HWND, const std::string&) {}
void Backend::modalEnded(HWND, const std::string&, INT_PTR) {}

bool HeadlessBackend::modalIdle(HWND, const std::string& name) {
    reportFailure("unexpected dialog " + (name.empty() ? std::string("(no template name)") : name));
    return false;
}

// Still returns a button, worked out from the request's type, so the calling code can go on after
// the failure is recorded.
int HeadlessBackend::messageBox(const MessageBoxRequest& request) {
    reportFailure("unexpected message box \"" + request.caption + "\": " + request.text);
    return messageBoxDefault(request.type);
}

// The answer is left untouched, here and in the other dialogs below, so a caller must test the
// result before reading it.
bool HeadlessBackend::fileDialog(const FileDialogRequest& request, FileDialogAnswer&) {
    reportFailure(std::string("unexpected file dialog (") + (request.save ? "save" : "open") + ") \"" + request.title +
                  "\"");
    return false;
}

bool HeadlessBackend::colorDialog(const ColorDialogRequest&, ColorDialogAnswer&) {
    reportFailure("unexpected colour dialog");
    return false;
}

bool HeadlessBackend::fontDialog(const FontDialogRequest&, FontDialogAnswer&) {
    reportFailure("unexpected font dialog");
    return false;
}

bool HeadlessBackend::printDialog(const PrintDialogRequest&, PrintDialogAnswer&) {
    reportFailure("unexpected print dialog");
    return false;
}

bool HeadlessBackend::pageSetupDialog(const PageSetupRequest&, PageSetupAnswer&) {
    reportFailure("unexpected page setup dialog");
    return false;
}

bool HeadlessBackend::folderDialog(const FolderDialogRequest& request, std::string&) {
    reportFailure("unexpected folder dialog \"" + request.title + "\"");
    return false;
}

Backend& backend() {
    CoreState& s = core();
    if (!s.backend) {
        // Set before the hook goes in, so a call of backend() from the hook finds the pointer
        // filled and does not come back here.
        s.backend = &headless();
        installChangeHook();
    }
    return *s.backend;
}

void setBackend(Backend* b) {
    core().backend = b ? b : &headless();
    // Needed here too: once a backend is set, the first-use branch in backend() is not taken and
    // would not install the hook.
    installChangeHook();
}

// ---- Failures -----------------------------------------------------------------------------------

FailureHandler setFailureHandler(FailureHandler handler) {
    FailureHandler old = std::move(core().handler);
    core().handler = std::move(handler);
    return old;
}

void reportFailure(const std::string& what) {
    CoreState& s = core();
    // Recorded before the handler runs, so the failure is kept even if the handler throws.
    s.failures.push_back(what);
    if (s.handler) {
        // Calls a copy, because the handler may replace or clear the stored one and would
        // otherwise destroy the function it is running in.
        FailureHandler h = s.handler;
        h(what);
    } else {
        std::cerr << "ui: " << what << '\n';
    }
}

std::vector<std::string> takeFailures() {
    std::vector<std::string> out;
    // The swap leaves the shared list empty, so each failure is handed out once.
    out.swap(core().failures);
    return out;
}

void resetForTests() {
    // Windows go first, while the control table and the records of the other modules still exist
    // for anything their removal sets off.
    plat::resetWindowsForTests();
    detail::resetDialogs();
    detail::resetScrollBars();
    detail::resetPaint();
    detail::resetCursors();
    detail::resetHelp();
    detail::resetCommonDialogs();
    detail::resetUpDown();
    detail::resetFrames();
    resetMenus();
    resetClipboard();
    detail::resetImageLists();
    CoreState& s = core();
    s.controls.clear();
    // Cleared after the module resets, so failures they report do not leak into the next test; the
    // old handler still hears them, as it is removed only afterwards.
    s.failures.clear();
    s.handler = nullptr;
    s.backend = &headless();
    installChangeHook();
    clearResources();
}

void registerControlClasses() {
    detail::registerDialogClass();
    detail::registerButtonClass();
    detail::registerStaticClass();
    detail::registerEditClass();
    detail::registerListBoxClass();
    detail::registerComboBoxClass();
    detail::registerScrollBarClass();
    detail::registerUpDownClass();
    detail::registerProgressClass();
    detail::registerTabClass();
    detail::registerTreeViewClass();
    detail::registerCheckListClass();
    detail::registerListViewClass();
    detail::registerBarClasses();
}

namespace {
constexpr const char* kFileNameProperty = "KelborFileNameText";
}

void setFileNameField(HWND control) {
    // The value is only a mark: isFileNameField tests for non-zero, so any other non-zero handle
    // would do as well.
    if (IsWindow(control)) SetProp(control, kFileNameProperty, HANDLE(1));
}

bool isFileNameField(HWND control) { return control && GetProp(control, kFileNameProperty) != 0; }

namespace detail {

std::unordered_map<HWND, std::shared_ptr<Control>>& controls() { return core().controls; }

void tellControlChanged(HWND hwnd) {
    if (IsWindow(hwnd)) backend().controlChanged(hwnd);
}

// ---- Control ------------------------------------------------------------------------------------

DWORD Control::style() const { return static_cast<DWORD>(GetWindowLongPtr(hwnd_, GWL_STYLE)); }
int Control::id() const { return GetDlgCtrlID(hwnd_); }
HWND Control::parent() const { return GetParent(hwnd_); }
// False once the table entry is gone or belongs to another object with the same handle. Useful
// after a message to the parent, whose handler may destroy this window; controlProc keeps the
// object itself in memory until its handle() call returns.
bool Control::alive() const { return findControl(hwnd_).get() == this; }
HFONT Control::font() const { return effectiveFont(font_); }

void Control::command(WORD code) {
    HWND p = parent();
    if (!p) return;
    // The identifier travels in the low word and the code in the high word, so only the low 16
    // bits of the identifier arrive.
    SendMessage(p, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id()), code), static_cast<LPARAM>(hwnd_));
}

// The header is usually the first member of a larger notification structure, which the parent
// reaches through the same address. SendMessage returns only when the parent is done, so the
// structure can live on the caller's stack.
LRESULT Control::notify(NMHDR& header, UINT code) {
    header.hwndFrom = hwnd_;
    header.idFrom = static_cast<UINT_PTR>(id());
    header.code = code;
    HWND p = parent();
    if (!p) return 0;
    return SendMessage(p, WM_NOTIFY, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&header));
}

void Control::changed() {
    if (!IsWindow(hwnd_)) return;
    InvalidateRect(hwnd_, nullptr, TRUE);
    backend().controlChanged(hwnd_);
}

// Lets the parent choose the brush, and set colours on the device context, before the control
// paints. An answer of 0 means no choice and gives the system colour. The brush belongs to the
// parent or the system, so callers must not delete it.
HBRUSH Control::backgroundBrush(UINT ctlColorMsg, HDC hdc, int sysColor) {
    HWND p = parent();
    HBRUSH b =
        p ? static_cast<HBRUSH>(SendMessage(p, ctlColorMsg, static_cast<WPARAM>(hdc), static_cast<LPARAM>(hwnd_))) : 0;
    return b ? b : GetSysColorBrush(sysColor);
}

void Control::paint(HDC hdc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    FillRect(hdc, &r, backgroundBrush(WM_CTLCOLORSTATIC, hdc, COLOR_3DFACE));
}

// Defaults for a control without items: nothing can be selected and no text is found (-1).
bool Control::userSelect(int, bool) { return false; }
int Control::findItemText(const std::string&) { return -1; }

LRESULT Control::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFONT:
        font_ = static_cast<HFONT>(wParam);
        // The low word of lParam says whether to redraw at once; otherwise the new font shows at
        // the next paint.
        if (LOWORD(static_cast<std::uintptr_t>(lParam))) InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return static_cast<LRESULT>(font_);
    case WM_SETREDRAW: redraw_ = wParam != 0; return DefWindowProc(hwnd_, msg, wParam, lParam);
    case WM_ERASEBKGND: return 1;  // paint() fills the whole control
    case WM_PAINT:
        // A device context in wParam means the caller wants the picture drawn there, so BeginPaint
        // and EndPaint, which work on the window's own update region, are left out.
        if (wParam) {
            paint(static_cast<HDC>(wParam));
        } else {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(hwnd_, &ps);
            if (hdc) paint(hdc);
            EndPaint(hwnd_, &ps);
        }
        return 0;
    case WM_PRINTCLIENT:
        if (wParam) paint(static_cast<HDC>(wParam));
        return 0;
    case WM_ENABLE: InvalidateRect(hwnd_, nullptr, TRUE); return 0;
    default: return DefWindowProc(hwnd_, msg, wParam, lParam);
    }
}

// Returns a shared pointer, not a reference into the table, so the object outlives a removal of
// its entry while the caller holds it.
std::shared_ptr<Control> findControl(HWND hwnd) {
    auto& table = controls();
    auto it = table.find(hwnd);
    return it == table.end() ? nullptr : it->second;
}

LRESULT controlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, ControlFactory factory) {
    std::shared_ptr<Control> c = findControl(hwnd);
    if (!c) {
        // Messages before WM_NCCREATE or after WM_NCDESTROY have no object and get the default
        // handling.
        if (msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
        c = factory(hwnd);
        // Entered before handle() runs, so alive() and findControl already work during
        // WM_NCCREATE.
        controls()[hwnd] = c;
    }
    const LRESULT r = c->handle(msg, wParam, lParam);
    // Erased only after the control has seen its last message. The local pointer c keeps the
    // object alive through handle(), even when a nested message destroys the window and erases the
    // entry.
    if (msg == WM_NCDESTROY) controls().erase(hwnd);
    return r;
}

int scrolledTop(WPARAM wParam, int top, int count, int page) {
    const int last = std::max(0, count - 1);
    switch (LOWORD(wParam)) {
    case SB_LINEUP: top -= 1; break;
    case SB_LINEDOWN: top += 1; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_TOP: top = 0; break;
    // With 100 items and a page of 10 this gives 90, so the last page is full; with 3 items it
    // gives -7, which the clamp turns into 0.
    case SB_BOTTOM: top = count - page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: top = HIWORD(wParam); break;
    default: break;
    }
    // The limit is the last item, not the last full page: a page down of 10 from 95 in 100 items
    // gives 105 and ends at 99. An empty list gives 0.
    return std::clamp(top, 0, last);
}

void ensureClass(const char* name, WNDPROC proc, UINT classStyle, int background) {
    WNDCLASS existing;
    // The first registration of a name wins; later calls change nothing, even with another
    // procedure or style.
    if (GetClassInfo(0, name, &existing)) return;
    WNDCLASS wc;
    wc.style = classStyle | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = 16;
    // A class background given as a system colour is its index plus one, so that index 0 is not
    // taken for no brush.
    wc.hbrBackground = static_cast<HANDLE>(background + 1);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

bool isClass(HWND hwnd, const char* className) {
    char buf[64];
    if (!GetClassName(hwnd, buf, sizeof buf)) return false;
    return plat::equalNoCase(buf, className);
}

// ---- Text and fonts -----------------------------------------------------------------------------

HFONT effectiveFont(HFONT font) {
    // The type check also turns away a handle that no longer names a font, such as one already
    // deleted.
    if (font && GetObjectType(font) == OBJ_FONT) return font;
    // On the screen a control without a font of its own (a tree, a list, a status bar) writes in
    // the desktop's dialog font at the desktop's size, so it grows with the text scale as the
    // dialogs do; headless it keeps the stock font.
    const ScreenDialogFont screen = screenDialogFont();
    if (!screen.face.empty() && screen.emPixels > 0) {
        static std::string face;
        static int em = 0;
        static HFONT made = 0;
        // The made font is kept until the face or size changes or the handle stops being a font. A
        // steady handle matters because the metrics and unit caches use it as their key.
        if (!made || GetObjectType(made) != OBJ_FONT || face != screen.face || em != screen.emPixels) {
            LOGFONT lf{};
            // A negative height asks for the size of the em square, not of the whole character
            // cell: 16 pixels become -16.
            lf.lfHeight = -screen.emPixels;
            lf.lfWeight = FW_NORMAL;
            lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
            std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", screen.face.c_str());
            made = CreateFontIndirect(&lf);
            face = screen.face;
            em = screen.emPixels;
        }
        if (made) return made;
    }
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

TEXTMETRIC fontMetrics(HFONT font) {
    font = effectiveFont(font);
    auto& cache = core().metrics;
    auto it = cache.find(font);
    if (it != cache.end()) return it->second;
    TEXTMETRIC tm;
    HDC dc = plat::gfx::createScreenDC();
    HGDIOBJ old = SelectObject(dc, font);
    const bool ok = GetTextMetrics(dc, &tm) != FALSE;
    // The old font goes back in before the device context is deleted, so the measured font is not
    // left selected in it.
    SelectObject(dc, old);
    DeleteDC(dc);
    if (!ok || tm.tmHeight <= 0) {
        tm = TEXTMETRIC{};
        tm.tmHeight = 13;
        tm.tmAscent = 11;
        tm.tmDescent = 2;
        tm.tmAveCharWidth = 6;
        tm.tmMaxCharWidth = 12;
        return tm;
    }
    cache[font] = tm;
    return tm;
}

int textWidth(HFONT font, std::string_view text) {
    if (text.empty()) return 0;
    HDC dc = plat::gfx::createScreenDC();
    HGDIOBJ old = SelectObject(dc, effectiveFont(font));
    SIZE sz;
    const bool ok = GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &sz) != FALSE;
    SelectObject(dc, old);
    DeleteDC(dc);
    // If measuring fails, 6 pixels are assumed for each byte, so "abcd" counts as 24.
    return ok ? sz.cx : static_cast<int>(text.size()) * 6;
}

SIZE baseUnits(HFONT font) {
    font = effectiveFont(font);
    auto& cache = core().units;
    auto it = cache.find(font);
    if (it != cache.end()) return it->second;
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const int width = textWidth(font, std::string_view(alphabet, 52));
    SIZE s;
    // Average width of the 52 letters, rounded to the nearest pixel: a total of 345 gives 345 / 26
    // = 13, then (13 + 1) / 2 = 7.
    s.cx = (width / 26 + 1) / 2;
    s.cy = fontMetrics(font).tmHeight;
    if (s.cx <= 0) s.cx = 6;
    if (s.cy <= 0) s.cy = 13;
    cache[font] = s;
    return s;
}

SIZE dialogUnitsOf(HWND control) {
    HWND p = GetParent(control);
    if (p && isDialog(p)) {
        // 4 horizontal and 8 vertical dialog units make one base unit, so mapping this rectangle
        // gives the dialog's own base size in pixels.
        RECT r{0, 0, 4, 8};
        MapDialogRect(p, &r);
        return SIZE{r.right, r.bottom};
    }
    const LONG u = GetDialogBaseUnits();
    return SIZE{LOWORD(static_cast<std::uintptr_t>(u)), HIWORD(static_cast<std::uintptr_t>(u))};
}

std::string stripMnemonic(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // A doubled & stands for one real character and a single one is dropped: "Save &&
            // E&xit" becomes "Save & Exit". A lone & at the end disappears.
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

char mnemonicOf(std::string_view text) {
    // Stops one short of the end, so a closing & has no mnemonic. Pairs are skipped whole: "&&A&b"
    // gives 'b'. The letter keeps its case.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1];
    }
    return 0;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && plat::equalNoCase(text.substr(0, prefix.size()), prefix);
}

int compareNoCase(std::string_view a, std::string_view b) {
    if (plat::lessNoCase(a, b)) return -1;
    if (plat::lessNoCase(b, a)) return 1;
    return 0;
}

std::string windowText(HWND hwnd) {
    const int n = GetWindowTextLength(hwnd);
    if (n <= 0) return std::string();
    // One extra place for the terminator GetWindowText writes; the resize below cuts the string to
    // the characters really copied.
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    const int got = GetWindowText(hwnd, s.data(), n + 1);
    s.resize(static_cast<std::size_t>(std::max(got, 0)));
    return s;
}

// ---- Painting -----------------------------------------------------------------------------------

void fillRect(HDC hdc, const RECT& r, COLORREF color) {
    HBRUSH b = CreateSolidBrush(color);
    FillRect(hdc, &r, b);
    DeleteObject(b);
}

void frameRect(HDC hdc, const RECT& r, COLORREF color) {
    HBRUSH b = CreateSolidBrush(color);
    FrameRect(hdc, &r, b);
    DeleteObject(b);
}

void drawEdge3D(HDC hdc, const RECT& r, bool sunken) {
    if (r.right - r.left < 2 || r.bottom - r.top < 2) return;
    const COLORREF light = GetSysColor(COLOR_3DHIGHLIGHT);
    const COLORREF dark = GetSysColor(COLOR_3DSHADOW);
    const COLORREF tl = sunken ? dark : light;
    const COLORREF br = sunken ? light : dark;
    fillRect(hdc, RECT{r.left, r.top, r.right, r.top + 1}, tl);
    fillRect(hdc, RECT{r.left, r.top, r.left + 1, r.bottom}, tl);
    // Drawn after the top and left lines, so the top right and bottom left corner pixels take the
    // bottom and right colour.
    fillRect(hdc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
    fillRect(hdc, RECT{r.right - 1, r.top, r.right, r.bottom}, br);
}

// Draws with the font already selected in hdc, so callers select theirs first. The rectangle is a
// copy, so a format that makes DrawText change it does not reach the caller.
void drawText(HDC hdc, std::string_view text, RECT r, UINT format, COLORREF color) {
    if (text.empty()) return;
    const COLORREF oldColor = SetTextColor(hdc, color);
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    DrawText(hdc, text.data(), static_cast<int>(text.size()), &r, format);
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, oldColor);
}

}  // namespace detail
}  // namespace ui
