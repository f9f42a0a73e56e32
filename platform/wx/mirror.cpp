// Mirrors: each window of the ui layer that shows is matched by a native window. A top-level window
// becomes a frame whose client area is a canvas; the standard controls become the matching native
// controls, placed where the template put them (in the ui layer's pixels); every other window
// (custom classes, owner-drawn controls, the common controls) is a canvas that shows the pixels the
// window painted into its platform/gfx buffer.
//
// State goes one way at a time. The ui layer's state is the truth: a change it reports marks the
// mirror, and the next flush (after every pump) brings the native control up to it. What the user
// does to a native control goes back through the queue: a click becomes BM_CLICK posted to the
// button; a text typed, a selection made or a focus taken becomes an action run in queue order,
// which replays it on the ui control with the notification the control's parent expects
// (EN_CHANGE through EM_REPLACESEL, LBN_SELCHANGE, CBN_SELCHANGE...). Mouse and keys on a canvas
// become the WM_ messages, posted. Native changes made here are bracketed by `Applying`, so that
// the toolkit's events they cause are not taken for the user's.
#include "platform/wx/wx_internal.h"
#include "platform/wx/text_internal.h"

#include "platform/base/msgloop.h"
#include "platform/base/nocase.h"
#include "platform/base/scrollroom.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/comctl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame.h"
#include "platform/ui/menu.h"
#include "platform/ui/paint.h"

#include <wx/arrstr.h>
#include <wx/utils.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/odcombo.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace wxui::detail {

namespace {

enum class Kind { frame, canvas, button, check, radio, group, label, edit, list, choice, combo, drawnChoice, scroll };

struct Mirror {
    HWND hwnd = 0;
    Kind kind = Kind::canvas;
    wxWindow* window = nullptr;  // the control, or the canvas that shows the window's pixels
    wxFrame* frame = nullptr;    // a top-level window's frame
    bool scrollBars = false;     // a canvas made with the native window scroll bars
    bool barRoom = false;        // its bars' room is taken from the ui window's client area
    // What the native side shows now, so that a flush changes only what differs.
    std::vector<std::string> items;
    std::string text;
    DWORD selStart = 0, selEnd = 0;
    SCROLLINFO bars[2];
    // A frame on its way to the screen: its client area is to come where the ui window is
    // (`placeAt`), and its outer corner was asked for at `placeOuter` (see placeFrame).
    enum class Placing { no, shown, corrected } placing = Placing::no;
    wxPoint placeAt, placeOuter;
};

struct MirrorState {
    std::unordered_map<HWND, std::unique_ptr<Mirror>> mirrors;
    std::set<HWND> dirty;
    std::set<HWND> fromNative;  // windows whose geometry is being set from the native side
    std::set<HWND> restack;     // parents whose children changed their stacking order
    std::set<HWND> raise;       // top-level frames put on top of the program's others
    int applying = 0;
    HWND pointerOver = 0;
    wxWindow* captured = nullptr;
    HCURSOR cursor = 0;
    int showCount = 0;
    HWND focusPending = 0;  // had the ui layer's focus before its native window showed
};

MirrorState& st() {
    static MirrorState s;
    return s;
}

struct Applying {
    Applying() { ++st().applying; }
    ~Applying() { --st().applying; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;
};

bool applying() { return st().applying > 0; }

Mirror* find(HWND hwnd) {
    auto& m = st().mirrors;
    auto it = m.find(hwnd);
    return it == m.end() ? nullptr : it->second.get();
}

void markDirty(HWND hwnd) {
    st().dirty.insert(hwnd);
    scheduleFlush();
}

// ---- Reading the ui layer -------------------------------------------------------------------------

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

std::string classOf(HWND h) {
    char buf[128];
    const int n = GetClassName(h, buf, sizeof buf);
    return std::string(buf, static_cast<std::size_t>(std::max(n, 0)));
}

std::string textOf(HWND h) {
    const int n = GetWindowTextLength(h);
    if (n <= 0) return std::string();
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    const int got = GetWindowText(h, s.data(), n + 1);
    s.resize(static_cast<std::size_t>(std::max(got, 0)));
    return s;
}

HWND rootOf(HWND h) {
    while (h && (styleOf(h) & WS_CHILD)) {
        HWND p = GetParent(h);
        if (!p) break;
        h = p;
    }
    return h;
}

// Whether the user may act on the window now: it and its top-level window are enabled (a modal
// dialog disables its owner).
bool inputAllowed(HWND h) { return IsWindow(h) && IsWindowEnabled(h) && IsWindowEnabled(rootOf(h)); }

// Multi-line edit text is CR LF in the ui layer and LF natively.
std::string toNativeLines(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        out += s[i];
    }
    return out;
}

std::string fromNativeLines(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A position in the ui layer's text as a native position (CR LF counts one there).
long nativePos(const std::string& ours, std::size_t pos, bool multiline) {
    pos = std::min(pos, ours.size());
    if (!multiline) return static_cast<long>(pos);
    long crlf = 0;
    for (std::size_t i = 0; i + 1 < pos; ++i) {
        if (ours[i] == '\r' && ours[i + 1] == '\n') ++crlf;
    }
    return static_cast<long>(pos) - crlf;
}

wxRect childRect(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    POINT tl{r.left, r.top};
    if (HWND p = GetParent(h)) ScreenToClient(p, &tl);
    return wxRect(tl.x, tl.y, std::max<LONG>(r.right - r.left, 0), std::max<LONG>(r.bottom - r.top, 0));
}

void notifyParent(HWND control, WORD code) {
    HWND p = GetParent(control);
    if (!p || !IsWindow(control)) return;
    SendMessage(p, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                static_cast<LPARAM>(control));
}

// The keys held, for the key state the ui layer keeps (GetKeyState in the program). The state
// changes in the queue's order, between the input posted before and after it, as the key messages
// themselves change it when they are taken: a program still busy when a chord comes (a command's
// work on a large page) takes the toolkit's events for Ctrl down, S down and Ctrl up at once, and
// set at once the state would already say Ctrl up when the program takes the S, so that Ctrl+S
// came as a plain S and did nothing.
void noteModifiers(const wxKeyboardState& k) {
    struct held {
        bool shift, control, alt;
        bool operator==(const held&) const = default;
    };
    static std::optional<held> queued;
    const held now{k.ShiftDown(), k.RawControlDown(), k.AltDown()};
    if (queued == now) return;
    const auto apply = [now] {
        plat::setKeyState(VK_SHIFT, now.shift);
        plat::setKeyState(VK_CONTROL, now.control);
        plat::setKeyState(VK_MENU, now.alt);
    };
    if (queueAction(apply)) queued = now;
    else apply();
}

WPARAM mouseKeys(const wxMouseState& m) {
    WPARAM k = 0;
    if (m.LeftIsDown()) k |= MK_LBUTTON;
    if (m.RightIsDown()) k |= MK_RBUTTON;
    if (m.MiddleIsDown()) k |= MK_MBUTTON;
    if (m.ShiftDown()) k |= MK_SHIFT;
    if (m.RawControlDown()) k |= MK_CONTROL;
    return k;
}

LPARAM keyLParam(const wxKeyEvent& e, bool up, bool alt) {
    DWORD lp = 1u | ((e.GetRawKeyFlags() & 0xFFu) << 16);
    if (alt) lp |= 1u << 29;
    if (up) lp |= (1u << 30) | (1u << 31);
    return static_cast<LPARAM>(lp);
}

// The window the keys go to: the ui layer's focus, else the active window.
HWND keyTarget(HWND fallback) {
    HWND f = GetFocus();
    if (f) return f;
    HWND a = GetActiveWindow();
    return a ? a : fallback;
}

void postKey(HWND target, UINT vk, const wxKeyEvent& e, bool up) {
    const bool alt = e.AltDown() || vk == VK_F10;
    const UINT msg = up ? (alt ? WM_SYSKEYUP : WM_KEYUP) : (alt ? WM_SYSKEYDOWN : WM_KEYDOWN);
    PostMessage(target, msg, vk, keyLParam(e, up, alt));
}

wxStockCursor stockCursor(HCURSOR cursor, int showCount) {
    if (showCount < 0) return wxCURSOR_BLANK;
    const std::string kind = ui::cursorKind(cursor);
    struct Pair {
        const char* kind;
        wxStockCursor stock;
    };
    static constexpr Pair table[] = {
        {"#32512", wxCURSOR_ARROW},     {"#32513", wxCURSOR_IBEAM},          {"#32514", wxCURSOR_WAIT},
        {"#32515", wxCURSOR_CROSS},     {"#32516", wxCURSOR_ARROW},          {"#32642", wxCURSOR_SIZENWSE},
        {"#32643", wxCURSOR_SIZENESW},  {"#32644", wxCURSOR_SIZEWE},         {"#32645", wxCURSOR_SIZENS},
        {"#32646", wxCURSOR_SIZING},    {"#32648", wxCURSOR_NO_ENTRY},       {"#32649", wxCURSOR_HAND},
        {"#32650", wxCURSOR_ARROWWAIT}, {"#32651", wxCURSOR_QUESTION_ARROW},
    };
    for (const auto& p : table) {
        if (kind == p.kind) return p.stock;
    }
    // A cursor of the program's own: the nearest stock shape by its name.
    std::string upper = kind;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find("PENCIL") != std::string::npos || upper.find("PEN") != std::string::npos) return wxCURSOR_PENCIL;
    if (upper.find("HAND") != std::string::npos) return wxCURSOR_HAND;
    if (upper.find("ZOOM") != std::string::npos || upper.find("MAGN") != std::string::npos) return wxCURSOR_MAGNIFIER;
    if (upper.find("MOVE") != std::string::npos || upper.find("DRAG") != std::string::npos) return wxCURSOR_SIZING;
    if (kind.empty()) return wxCURSOR_ARROW;
    return wxCURSOR_CROSS;
}

// ---- Actions: the user's input replayed on the ui layer, in queue order ----------------------------

// Makes the edit control's text `wanted` the way typing does: the changed middle replaced through
// EM_REPLACESEL, which marks the text modified and sends EN_UPDATE and EN_CHANGE.
void replaceLikeTyping(HWND edit, const std::string& wanted) {
    const std::string ours = textOf(edit);
    if (ours == wanted) return;
    std::size_t p = 0;
    while (p < ours.size() && p < wanted.size() && ours[p] == wanted[p]) ++p;
    std::size_t s = 0;
    while (s < ours.size() - p && s < wanted.size() - p && ours[ours.size() - 1 - s] == wanted[wanted.size() - 1 - s])
        ++s;
    SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(p), static_cast<LPARAM>(ours.size() - s));
    if (!IsWindow(edit)) return;
    const std::string middle = wanted.substr(p, wanted.size() - s - p);
    SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(middle.c_str()));
}

// Whether every character of a native text has a Windows-1252 byte, so that the ui layer can keep
// the text as it shows.
bool fitsCodePage(const wxString& text) {
    for (wxUniChar c : text) {
        if (plat::cp1252OfUnicode(static_cast<char32_t>(c.GetValue())) < 0) return false;
    }
    return true;
}

// A field that holds a file or folder name (marked so by its dialog, or showing a name the file
// system gave) takes what is typed as the file system's bytes (UTF-8), whatever the characters.
bool holdsFileName(HWND hwnd) {
    if (ui::isFileNameField(hwnd)) return true;
    const HWND parent = GetParent(hwnd);
    if (parent && ui::isFileNameField(parent)) return true;  // a combo box's edit
    return plat::isUtf8Name(textOf(hwnd));
}

std::string uiTextOf(HWND hwnd, const wxString& text) {
    if (!holdsFileName(hwnd)) return fromWx(text);
    const wxScopedCharBuffer b = text.utf8_str();
    return std::string(b.data(), b.length());
}

// A character the ui layer cannot keep (outside Windows-1252) is refused where it was typed or
// pasted: a beep, and the field goes back to the text it had, so that it never shows something
// other than what is stored. File names keep every character.
bool refuseForeignText(Mirror& m, const wxString& text) {
    if (holdsFileName(m.hwnd) || fitsCodePage(text)) return false;
    wxBell();
    markDirty(m.hwnd);
    return true;
}

void editFromNative(HWND hwnd) {
    Mirror* m = find(hwnd);
    if (!m || m->kind != Kind::edit || !inputAllowed(hwnd)) {
        if (m) markDirty(hwnd);
        return;
    }
    auto* t = static_cast<wxTextCtrl*>(m->window);
    if (refuseForeignText(*m, t->GetValue())) return;
    const bool multi = (styleOf(hwnd) & ES_MULTILINE) != 0;
    std::string wanted = uiTextOf(hwnd, t->GetValue());
    if (multi) wanted = fromNativeLines(wanted);
    replaceLikeTyping(hwnd, wanted);
    if (IsWindow(hwnd)) markDirty(hwnd);
}

void listFromNative(HWND hwnd, bool doubleClick) {
    Mirror* m = find(hwnd);
    if (!m || m->kind != Kind::list) return;
    if (!inputAllowed(hwnd)) {
        markDirty(hwnd);
        return;
    }
    auto* lb = static_cast<wxListBox*>(m->window);
    const DWORD style = styleOf(hwnd);
    bool changed = false;
    if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
        wxArrayInt sels;
        lb->GetSelections(sels);
        const int n = static_cast<int>(SendMessage(hwnd, LB_GETCOUNT, 0, 0));
        // The toolkit tells such a list's rows, not its caret (asking for "the" selection is a
        // fault there): the caret goes to the row the user's action turned, as a click does.
        int caret = -1;
        for (int i = 0; i < n; ++i) {
            const bool want = sels.Index(i) != wxNOT_FOUND;
            const bool have = SendMessage(hwnd, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
            if (want != have) {
                SendMessage(hwnd, LB_SETSEL, want ? TRUE : FALSE, i);
                changed = true;
                caret = i;
            }
        }
        if (caret >= 0 && IsWindow(hwnd)) SendMessage(hwnd, LB_SETCARETINDEX, static_cast<WPARAM>(caret), FALSE);
    } else {
        const int sel = lb->GetSelection();
        if (sel != static_cast<int>(SendMessage(hwnd, LB_GETCURSEL, 0, 0))) {
            SendMessage(hwnd, LB_SETCURSEL, static_cast<WPARAM>(sel), 0);
            changed = true;
        }
    }
    if (!IsWindow(hwnd)) return;
    if (style & LBS_NOTIFY) {
        if (changed) notifyParent(hwnd, LBN_SELCHANGE);
        if (doubleClick && IsWindow(hwnd)) notifyParent(hwnd, LBN_DBLCLK);
    }
    if (IsWindow(hwnd)) markDirty(hwnd);
}

void comboSelectionFromNative(HWND hwnd) {
    Mirror* m = find(hwnd);
    if (!m || (m->kind != Kind::choice && m->kind != Kind::combo && m->kind != Kind::drawnChoice)) return;
    if (!inputAllowed(hwnd)) {
        markDirty(hwnd);
        return;
    }
    const int sel = m->kind == Kind::choice        ? static_cast<wxChoice*>(m->window)->GetSelection()
                    : m->kind == Kind::drawnChoice ? static_cast<wxOwnerDrawnComboBox*>(m->window)->GetSelection()
                                                   : static_cast<wxComboBox*>(m->window)->GetSelection();
    if (sel != wxNOT_FOUND && sel != static_cast<int>(SendMessage(hwnd, CB_GETCURSEL, 0, 0))) {
        SendMessage(hwnd, CB_SETCURSEL, static_cast<WPARAM>(sel), 0);
        notifyParent(hwnd, CBN_SELCHANGE);
        if (IsWindow(hwnd)) notifyParent(hwnd, CBN_SELENDOK);
    }
    if (IsWindow(hwnd)) markDirty(hwnd);
}

void comboTextFromNative(HWND hwnd) {
    Mirror* m = find(hwnd);
    if (!m || m->kind != Kind::combo) return;
    auto* cb = static_cast<wxComboBox*>(m->window);
    const int sel = cb->GetSelection();
    // Choosing from the list changes the text too; the selection's own action handles that.
    if (sel != wxNOT_FOUND && cb->GetValue() == cb->GetString(static_cast<unsigned>(sel))) return;
    if (!inputAllowed(hwnd)) {
        markDirty(hwnd);
        return;
    }
    if (refuseForeignText(*m, cb->GetValue())) return;
    const std::string wanted = uiTextOf(hwnd, cb->GetValue());
    if (HWND edit = GetDlgItem(hwnd, ID_COMBO_EDIT)) {
        replaceLikeTyping(edit, wanted);
    } else if (textOf(hwnd) != wanted) {
        SetWindowText(hwnd, wanted.c_str());
    }
    if (IsWindow(hwnd)) markDirty(hwnd);
}

void focusFromNative(HWND hwnd) {
    Mirror* m = find(hwnd);
    if (!m || !m->window || wxWindow::FindFocus() != m->window) return;
    if (!inputAllowed(hwnd)) return;
    HWND f = GetFocus();
    if (f == hwnd || (f && IsChild(hwnd, f))) return;
    SetFocus(hwnd);
}

void activeFromNative(HWND hwnd) {
    if (!IsWindow(hwnd) || !IsWindowEnabled(hwnd)) return;
    if (GetActiveWindow() != hwnd) SetActiveWindow(hwnd);
}

// The outer corner of a shown frame on the screen, its window manager's border included.
wxPoint outerCorner(wxFrame& frame) {
    GdkWindow* w = frame.m_widget ? gtk_widget_get_window(frame.m_widget) : nullptr;
    if (!w) return frame.GetPosition();
    GdkRectangle r;
    gdk_window_get_frame_extents(w, &r);
    return wxPoint(r.x, r.y);
}

// The outer corner of a frame whose client area is at `client`, kept on the work area of the
// screen showing that place: the window manager's title bar above the client area never goes
// above the screen's top (nor the border past its left edge), where the user could no longer take
// the frame. A client area off every screen leaves the corner as it is.
wxPoint onWorkArea(wxPoint corner, wxPoint client) {
    const int at = wxDisplay::GetFromPoint(client);
    if (at == wxNOT_FOUND) return corner;
    const wxRect area = wxDisplay(static_cast<unsigned>(at)).GetClientArea();
    return wxPoint(std::max(corner.x, area.x), std::max(corner.y, area.y));
}

void geometryFromNative(HWND hwnd) {
    Mirror* m = find(hwnd);
    if (!m || !m->frame || !m->frame->IsShownOnScreen() || m->frame->IsIconized()) return;
    wxPoint o = m->window->GetScreenPosition();
    const wxSize c = m->frame->GetClientSize();
    if (c.x <= 0 || c.y <= 0) return;
    if (m->placing == Mirror::Placing::shown && !m->frame->IsMaximized()) {
        // The first place the frame is shown at. Before it showed, the border the window manager
        // puts round it was not known (a program's first frame), so its client area may lie lower
        // and further right than the ui window: where the frame's corner is where it was asked to be,
        // the frame is moved once by the difference, and the ui window keeps its place. A place the
        // window manager chose itself (the corner elsewhere) is taken.
        m->placing = Mirror::Placing::no;
        if (o != m->placeAt && outerCorner(*m->frame) == m->placeOuter) {
            m->placing = Mirror::Placing::corrected;
            Applying a;
            const wxPoint corner = onWorkArea(m->placeOuter + (m->placeAt - o), m->placeAt);
            m->frame->Move(m->frame->GetPosition() + (corner - m->placeOuter));
            o += corner - m->placeOuter;
        }
    } else {
        m->placing = Mirror::Placing::no;
    }
    RECT r;
    GetWindowRect(hwnd, &r);
    if (r.left == o.x && r.top == o.y && r.right - r.left == c.x && r.bottom - r.top == c.y) return;
    st().fromNative.insert(hwnd);
    SetWindowPos(hwnd, 0, o.x, o.y, c.x, c.y, SWP_NOZORDER | SWP_NOACTIVATE);
    st().fromNative.erase(hwnd);
}

void setCursorForPointer(HWND hwnd) {
    if (!IsWindow(hwnd) || GetCapture()) return;
    if (SendMessage(hwnd, WM_SETCURSOR, static_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE))) return;
    // Nobody chose: the class cursor, as the system's default handling does.
    char cls[128];
    WNDCLASS wc;
    if (GetClassName(hwnd, cls, sizeof cls) && GetClassInfo(0, cls, &wc) && wc.hCursor) SetCursor(wc.hCursor);
}

// The SB_ code of a scroll event, given the event types of SB_TOP, SB_BOTTOM, SB_LINEUP, SB_LINEDOWN,
// SB_PAGEUP, SB_PAGEDOWN, SB_THUMBTRACK and SB_THUMBPOSITION in that order; -1 for another event.
int scrollCode(wxEventType t, const std::array<wxEventType, 8>& types) {
    static constexpr int codes[8] = {SB_TOP,    SB_BOTTOM,   SB_LINEUP,     SB_LINEDOWN,
                                     SB_PAGEUP, SB_PAGEDOWN, SB_THUMBTRACK, SB_THUMBPOSITION};
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i] == t) return codes[i];
    }
    return -1;
}

// ---- Native windows ------------------------------------------------------------------------------

// A window whose client area shows the pixels the ui window painted, and whose mouse and keys
// become the ui window's messages.
class Canvas : public wxWindow {
public:
    Canvas(wxWindow* parent, HWND hwnd, const wxRect& r, long style)
        : wxWindow(parent, wxID_ANY, r.GetPosition(), r.GetSize(), style | wxWANTS_CHARS | wxBORDER_NONE), hwnd_(hwnd) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &Canvas::onPaint, this);
        // A scroll bar that comes or goes changes the part that shows: the next flush tells the
        // ui window (see syncBarRoom).
        Bind(wxEVT_SIZE, [](wxSizeEvent& e) {
            e.Skip();
            scheduleFlush();
        });
        for (const wxEventTypeTag<wxMouseEvent>& t :
             {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK,
              wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK, wxEVT_MOTION, wxEVT_ENTER_WINDOW}) {
            Bind(t, &Canvas::onMouse, this);
        }
        Bind(wxEVT_MOUSEWHEEL, &Canvas::onWheel, this);
        Bind(wxEVT_KEY_DOWN, &Canvas::onKeyDown, this);
        Bind(wxEVT_KEY_UP, &Canvas::onKeyUp, this);
        Bind(wxEVT_CHAR, &Canvas::onChar, this);
        Bind(wxEVT_MOUSE_CAPTURE_LOST, &Canvas::onCaptureLost, this);
        Bind(wxEVT_SET_FOCUS, &Canvas::onFocus, this);
        for (const wxEventTypeTag<wxScrollWinEvent>& t :
             {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
              wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
              wxEVT_SCROLLWIN_THUMBRELEASE}) {
            Bind(t, &Canvas::onScroll, this);
        }
    }

    // Whether the toolkit has drawn this window yet. Until then there is nothing on the screen to
    // bring up to date: a window is drawn whole, from its buffer as it is then, when it first shows,
    // so a refresh asked for before that only has it drawn twice.
    bool drawnOnScreen() const { return draws_ > 0; }
    int timesDrawn() const { return draws_; }

private:
    void onPaint(wxPaintEvent&) {
        wxPaintDC dc(this);
        plat::gfx::ScreenBuffer* buffer = IsWindow(hwnd_) ? ui::windowBuffer(hwnd_) : nullptr;
        if (!buffer) return;
        ++draws_;
        const plat::gfx::PixelView v = buffer->pixels();
        // The buffer's pixels (0x00RRGGBB words) are the toolkit's own 24-bit image layout: the
        // updated rectangles are painted straight from them, with no copy, as one clipped paint.
        wxGraphicsContext* gc = dc.GetGraphicsContext();
        auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
        // A buffer in a shared image is handed to the server where it is (sharedimage.cpp).
        cairo_surface_t* shared = cr && v.data ? sharedScreenImage(v.data) : nullptr;
        if (cr && v.data && v.stride % 4 == 0 && v.stride >= v.width * 4) {
            cairo_surface_t* image = shared ? cairo_surface_reference(shared)
                                            : cairo_image_surface_create_for_data(
                                                  reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(v.data)),
                                                  CAIRO_FORMAT_RGB24, v.width, v.height, v.stride);
            if (shared) cairo_surface_mark_dirty(shared);  // drawn into behind the library's back
            if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
                cairo_save(cr);
                cairo_new_path(cr);
                cairo_rectangle(cr, 0, 0, v.width, v.height);
                cairo_clip(cr);
                for (wxRegionIterator it(GetUpdateRegion()); it; ++it) {
                    const wxRect r = it.GetRect();
                    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
                }
                cairo_clip(cr);
                cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                cairo_set_source_surface(cr, image, 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
                // The server reads a shared image after the paint's requests went: the buffer is
                // drawn into again only once it has (a wait for the server, no copy).
                if (shared) cairo_surface_flush(shared);
                cairo_surface_destroy(image);
                return;
            }
            cairo_surface_destroy(image);
        }
        for (wxRegionIterator it(GetUpdateRegion()); it; ++it) {
            wxRect r = it.GetRect();
            r.Intersect(wxRect(0, 0, v.width, v.height));
            if (r.IsEmpty()) continue;
            wxImage img(r.width, r.height, false);
            unsigned char* d = img.GetData();
            for (int y = 0; y < r.height; ++y) {
                for (int x = 0; x < r.width; ++x) {
                    const std::uint32_t p = v.at(r.x + x, r.y + y);
                    *d++ = static_cast<unsigned char>(p >> 16);
                    *d++ = static_cast<unsigned char>(p >> 8);
                    *d++ = static_cast<unsigned char>(p);
                }
            }
            dc.DrawBitmap(wxBitmap(img), r.x, r.y);
        }
    }

    void onMouse(wxMouseEvent& e) {
        e.Skip();
        if (!IsWindow(hwnd_)) return;
        noteModifiers(e);
        const wxPoint p = e.GetPosition();
        const wxPoint sp = ClientToScreen(p);
        ui::setCursorPosition(sp.x, sp.y);
        const wxEventType t = e.GetEventType();
        if (t == wxEVT_ENTER_WINDOW || st().pointerOver != hwnd_) {
            st().pointerOver = hwnd_;
            SetCursor(wxCursor(stockCursor(st().cursor, st().showCount)));
        }
        if (t == wxEVT_ENTER_WINDOW) return;
        if (t == wxEVT_MOTION) {
            // Toolbar buttons have the tooltip of their command.
            const wxString tip = toWx(toolTipAt(hwnd_, p.x, p.y));
            if (tip != GetToolTipText()) {
                if (tip.empty()) UnsetToolTip();
                else SetToolTip(tip);
            }
        }
        const bool dbl = (classStyle() & CS_DBLCLKS) != 0;
        UINT msg = 0;
        if (t == wxEVT_MOTION) msg = WM_MOUSEMOVE;
        else if (t == wxEVT_LEFT_DOWN) msg = WM_LBUTTONDOWN;
        else if (t == wxEVT_LEFT_UP) msg = WM_LBUTTONUP;
        else if (t == wxEVT_LEFT_DCLICK) msg = dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        else if (t == wxEVT_RIGHT_DOWN) msg = WM_RBUTTONDOWN;
        else if (t == wxEVT_RIGHT_UP) msg = WM_RBUTTONUP;
        else if (t == wxEVT_RIGHT_DCLICK) msg = dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
        else if (t == wxEVT_MIDDLE_DOWN) msg = WM_MBUTTONDOWN;
        else if (t == wxEVT_MIDDLE_UP) msg = WM_MBUTTONUP;
        else if (t == wxEVT_MIDDLE_DCLICK) msg = dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
        if (!msg) return;
        const bool press = msg != WM_MOUSEMOVE && msg != WM_LBUTTONUP && msg != WM_RBUTTONUP && msg != WM_MBUTTONUP;
        HWND target = hwnd_;
        if (HWND cap = ::GetCapture(); cap && cap != hwnd_) target = cap;
        if (!inputAllowed(target) && !::GetCapture()) {
            if (press) wxBell();
            return;
        }
        POINT at{p.x, p.y};
        if (target != hwnd_) {
            at = POINT{sp.x, sp.y};
            ::ScreenToClient(target, &at);
        }
        if (msg == WM_MOUSEMOVE) queueAction([h = target] { setCursorForPointer(h); });
        PostMessage(
            target, msg, mouseKeys(e),
            MAKELPARAM(static_cast<WORD>(static_cast<short>(at.x)), static_cast<WORD>(static_cast<short>(at.y))));
    }

    void onWheel(wxMouseEvent& e) {
        if (!inputAllowed(hwnd_)) return;
        noteModifiers(e);
        if (e.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) return;
        const wxPoint sp = ClientToScreen(e.GetPosition());
        const int delta = e.GetWheelRotation() * 120 / std::max(e.GetWheelDelta(), 1);
        // A list drawn here scrolls under the pointer, as the native lists do, whatever has the
        // focus; other windows pass the wheel to the focus.
        HWND target = plat::equalNoCase(classOf(hwnd_), WC_LISTBOX) ? hwnd_ : ::GetFocus() ? ::GetFocus() : hwnd_;
        PostMessage(
            target, WM_MOUSEWHEEL,
            MAKEWPARAM(static_cast<WORD>(mouseKeys(e)), static_cast<WORD>(static_cast<short>(delta))),
            MAKELPARAM(static_cast<WORD>(static_cast<short>(sp.x)), static_cast<WORD>(static_cast<short>(sp.y))));
    }

    void onKeyDown(wxKeyEvent& e) {
        e.Skip();  // the character event follows
        noteModifiers(e);
        const UINT vk = virtualKeyOf(e.GetKeyCode());
        HWND target = keyTarget(hwnd_);
        if (!vk || !inputAllowed(target)) return;
        postKey(target, vk, e, false);
    }

    void onKeyUp(wxKeyEvent& e) {
        noteModifiers(e);
        const UINT vk = virtualKeyOf(e.GetKeyCode());
        HWND target = keyTarget(hwnd_);
        if (!vk || !IsWindow(target)) return;
        postKey(target, vk, e, true);
    }

    // Characters the key translation of the queue cannot make (those outside US ASCII) come as
    // WM_CHAR of their Windows-1252 byte.
    void onChar(wxKeyEvent& e) {
        if (opensMenuBar(e)) {
            // The toolkit's own menu-bar key is off (app.cpp): F10 opens the menu bar here, the
            // mnemonics are the desktop's.
            if (e.GetKeyCode() == WXK_F10 && openMenuBarByKey(rootOf(hwnd_))) return;
            e.Skip();  // the desktop opens the frame's menu, as the system menu loop would
            return;
        }
        const wxChar c = e.GetUnicodeKey();
        if (c == WXK_NONE || c < 0x80) return;
        const std::string b = cp1252FromUtf8(wxString(c).utf8_str().data());
        HWND target = keyTarget(hwnd_);
        if (!inputAllowed(target)) return;
        if (b.size() != 1 || b[0] == '?') {
            wxBell();  // no Windows-1252 byte: refused, as a field refuses it
            return;
        }
        PostMessage(target, WM_CHAR, static_cast<unsigned char>(b[0]), 1);
    }

    static bool frameTakesF10(HWND frame) {
        auto* main = dynamic_cast<ui::MainFrame*>(ui::Window::fromHandle(frame));
        const HACCEL table = main ? main->currentAccelerators() : 0;
        const int n = table ? CopyAcceleratorTable(table, nullptr, 0) : 0;
        std::vector<ACCEL> entries(static_cast<std::size_t>(n > 0 ? n : 0));
        if (n > 0) CopyAcceleratorTable(table, entries.data(), n);
        for (const ACCEL& a : entries)
            if ((a.fVirt & FVIRTKEY) && a.key == VK_F10 && !(a.fVirt & (FALT | FCONTROL | FSHIFT))) return true;
        return false;
    }

    // F10, or Alt with the mnemonic of a menu of the frame's menu bar.
    bool opensMenuBar(const wxKeyEvent& e) const {
        const HMENU bar = GetMenu(rootOf(hwnd_));
        if (!bar || e.ControlDown() || e.ShiftDown()) return false;
        // The program's own F10 (an accelerator of the frame's table) wins over the desktop's.
        if (e.GetKeyCode() == WXK_F10) return !e.AltDown() && !frameTakesF10(rootOf(hwnd_));
        if (!e.AltDown()) return false;
        const int key = std::toupper(e.GetKeyCode());
        if (key < 'A' || key > 'Z') return false;
        for (int i = 0, n = GetMenuItemCount(bar); i < n; ++i) {
            char text[128] = {};
            GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            const char* amp = std::strchr(text, '&');
            if (amp && std::toupper(static_cast<unsigned char>(amp[1])) == key) return true;
        }
        return false;
    }

    void onCaptureLost(wxMouseCaptureLostEvent&) {
        if (st().captured == this) st().captured = nullptr;
        queueAction([h = hwnd_] {
            if (::GetCapture() == h) ::ReleaseCapture();
        });
    }

    // The native focus follows the ui layer's, never the other way for a canvas: a window takes
    // the focus by SetFocus of its own.
    void onFocus(wxFocusEvent& e) {
        e.Skip();
        if (applying()) return;
        HWND f = ::GetFocus();
        if (f && f != hwnd_) {
            if (Mirror* m = find(f); m && m->window && m->window != this) {
                Applying a;
                m->window->SetFocus();
            }
        }
    }

    void onScroll(wxScrollWinEvent& e) {
        if (!inputAllowed(hwnd_)) return;
        const int code =
            scrollCode(e.GetEventType(), {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                                          wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                                          wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE});
        if (code < 0) return;
        const int bar = e.GetOrientation() == wxHORIZONTAL ? SB_HORZ : SB_VERT;
        SCROLLINFO si;
        si.fMask = SIF_RANGE;
        GetScrollInfo(hwnd_, bar, &si);
        const int pos = e.GetPosition() + si.nMin;
        const UINT msg = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
        PostMessage(hwnd_, msg, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
        if (code == SB_THUMBPOSITION) PostMessage(hwnd_, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
        if (code != SB_THUMBTRACK) markDirty(hwnd_);
    }

    DWORD classStyle() const {
        char cls[128];
        WNDCLASS wc;
        if (::GetClassName(hwnd_, cls, sizeof cls) && ::GetClassInfo(0, cls, &wc)) return wc.style;
        return 0;
    }

    HWND hwnd_;
    int draws_ = 0;
};

bool navigationKey(UINT vk, Kind focusKind, const wxKeyEvent& e) {
    if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_F1) return true;
    if (e.AltDown() && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) return true;
    const bool arrow = vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN;
    return arrow && (focusKind == Kind::button || focusKind == Kind::check || focusKind == Kind::radio);
}

// The frame of a top-level window: its close box, size, place and activation go back to the ui
// window; the keys that move around a dialog (Tab, Enter, Escape, mnemonics) go to the ui layer
// whatever native control has the focus, so that IsDialogMessage decides what they do.
class Frame : public wxFrame {
public:
    // A dialog is typed as one for the window manager (kept above its owner, no minimise or
    // maximise), like the toolkit's own dialogs.
    Frame(wxWindow* parent, HWND hwnd, const wxString& title, long style, bool dialog) : hwnd_(hwnd) {
        if (dialog) SetExtraStyle(GetExtraStyle() | wxTOPLEVEL_EX_DIALOG);
        Create(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style);
        applyProgramIcon(this);
        Bind(wxEVT_CLOSE_WINDOW, &Frame::onClose, this);
        Bind(wxEVT_SIZE, &Frame::onGeometry, this);
        Bind(wxEVT_MOVE, &Frame::onMove, this);
        Bind(wxEVT_ACTIVATE, &Frame::onActivate, this);
        Bind(wxEVT_CHAR_HOOK, &Frame::onCharHook, this);
    }

private:
    void onClose(wxCloseEvent& e) {
        if (!e.CanVeto()) {
            e.Skip();
            return;
        }
        e.Veto();
        if (inputAllowed(hwnd_)) PostMessage(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
    }

    void onGeometry(wxSizeEvent& e) {
        e.Skip();
        if (!applying()) queueAction([h = hwnd_] { geometryFromNative(h); });
    }

    void onMove(wxMoveEvent& e) {
        e.Skip();
        if (!applying()) queueAction([h = hwnd_] { geometryFromNative(h); });
    }

    // The user brought the window to the front: it becomes the active window, and it is told with
    // WM_ACTIVATEAPP (wParam TRUE) even when the ui layer had it active all along (the layer hears
    // nothing of another program's windows), so that it can look again at what may have changed
    // meanwhile.
    void onActivate(wxActivateEvent& e) {
        e.Skip();
        if (e.GetActive() && !applying())
            queueAction([h = hwnd_] {
                activeFromNative(h);
                if (IsWindow(h)) PostMessage(h, WM_ACTIVATEAPP, TRUE, 0);
            });
    }

    void onCharHook(wxKeyEvent& e) {
        HWND focus = ::GetFocus();
        Mirror* fm = nullptr;
        for (HWND h = focus; h && !fm; h = (styleOf(h) & WS_CHILD) ? ::GetParent(h) : 0) fm = find(h);
        if (!fm || fm->kind == Kind::canvas || fm->kind == Kind::frame) {
            e.Skip();  // canvases post their own keys
            return;
        }
        const UINT vk = virtualKeyOf(e.GetKeyCode());
        if (!vk || !navigationKey(vk, fm->kind, e) || !inputAllowed(focus)) {
            e.Skip();
            return;
        }
        noteModifiers(e);
        postKey(focus, vk, e, false);
        postKey(focus, vk, e, true);
    }

    HWND hwnd_;
};

// A drop-down list whose items the program draws (WM_DRAWITEM): the toolkit's drop-down shows the
// pictures of each item the flush had the program draw, as it stands in the list and chosen, and
// the field shows the chosen item's plain picture. No program code runs while the toolkit draws.
class DrawnChoice : public wxOwnerDrawnComboBox {
public:
    DrawnChoice(wxWindow* parent, const wxRect& r)
        : wxOwnerDrawnComboBox(parent, wxID_ANY, wxString(), r.GetPosition(), wxSize(r.width, -1), 0, nullptr,
                               wxCB_READONLY) {}
    std::vector<wxBitmap> plain, chosen;
    int itemHeight = 16;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override {
        if (item < 0 || item >= static_cast<int>(plain.size())) return;
        const bool lit = (flags & wxODCB_PAINTING_SELECTED) && !(flags & wxODCB_PAINTING_CONTROL);
        const wxBitmap& b = lit ? chosen[static_cast<std::size_t>(item)] : plain[static_cast<std::size_t>(item)];
        dc.SetClippingRegion(rect);
        dc.DrawBitmap(b, rect.x, rect.y + (rect.height - b.GetHeight()) / 2);
        dc.DestroyClippingRegion();
    }
    wxCoord OnMeasureItem(size_t) const override { return itemHeight; }
    void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override {
        if (item >= 0 && item < static_cast<int>(plain.size())) return;  // the picture covers it
        wxOwnerDrawnComboBox::OnDrawBackground(dc, rect, item, flags);
    }
};

std::vector<std::string> listItems(HWND h, UINT countMsg, UINT lenMsg, UINT textMsg);
wxArrayString toWxArray(const std::vector<std::string>& items);

// The program's picture of one item of an owner-drawn combo box, `width` x `height`.
wxBitmap drawnItem(HWND combo, int item, UINT state, int width, int height) {
    const HDC dc = plat::gfx::createMemoryDevice(width, height);
    if (!dc) return wxBitmap(width, height);
    HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(combo, WM_GETFONT, 0, 0)));
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(combo));
    dis.itemID = static_cast<UINT>(item);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = combo;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, width, height};
    dis.itemData = static_cast<ULONG_PTR>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(item), 0));
    if (HWND parent = GetParent(combo))
        SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    wxImage image(width, height, false);
    plat::gfx::PixelView v;
    if (plat::gfx::devicePixels(dc, v)) {
        unsigned char* d = image.GetData();
        for (int y = 0; y < height && y < v.height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = x < v.width ? v.at(x, y) : 0xFFFFFFu;
                *d++ = static_cast<unsigned char>(p >> 16);
                *d++ = static_cast<unsigned char>(p >> 8);
                *d++ = static_cast<unsigned char>(p);
            }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return wxBitmap(image);
}

void syncDrawnChoice(Mirror& m) {
    const HWND h = m.hwnd;
    auto* c = static_cast<DrawnChoice*>(m.window);
    const int count = std::max(static_cast<int>(SendMessage(h, CB_GETCOUNT, 0, 0)), 0);
    const int height = std::max(static_cast<int>(SendMessage(h, CB_GETITEMHEIGHT, 0, 0)), 8);
    const int width = std::max(c->GetSize().x, 16);
    c->itemHeight = height;
    c->plain.clear();
    c->chosen.clear();
    for (int i = 0; i < count; ++i) {
        c->plain.push_back(drawnItem(h, i, 0, width, height));
        c->chosen.push_back(drawnItem(h, i, ODS_SELECTED | ODS_FOCUS, width, height));
        if (!IsWindow(h)) return;
    }
    std::vector<std::string> items = listItems(h, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
    if (items != m.items || static_cast<int>(c->GetCount()) != count) {
        c->Set(toWxArray(items));
        m.items = std::move(items);
    }
    const int sel = static_cast<int>(SendMessage(h, CB_GETCURSEL, 0, 0));
    if (c->GetSelection() != sel) c->SetSelection(sel >= 0 ? sel : wxNOT_FOUND);
    c->Refresh();
}

// ---- Making and keeping mirrors ------------------------------------------------------------------

// A list drawn on a canvas keeps its scroll bar beside its rows while it has more rows than show,
// as a list box does, where the desktop would float a thin bar over the rows only while the pointer
// moves: the user sees at once that there is more, and the rows' area is narrower by the bar.
void keepBarsShown(wxWindow* canvas) {
    GtkWidget* widget = static_cast<GtkWidget*>(canvas->GetHandle());
    if (widget && GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
}

// A check box or radio button whose text is wider than its box shows the text cut at the box's
// end, as the dialog's layout asks; the toolkit would otherwise need the whole text's width, and a
// button given less than that (a long path filled into a radio's text) fails the toolkit's own
// layout check. Ellipsized, the text's least width is that of the ellipsis; a text that fits shows
// whole as before.
void letTextShrink(wxWindow* control) {
    GtkWidget* widget = static_cast<GtkWidget*>(control->GetHandle());
    GtkWidget* child = widget && GTK_IS_BIN(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
    if (child && GTK_IS_LABEL(child)) gtk_label_set_ellipsize(GTK_LABEL(child), PANGO_ELLIPSIZE_END);
}

// The ui list box's own vertical bar spans its rows (or has no range while they all fit); a bar
// with a range of another length was set by the list's program.
bool programSetsListBar(HWND h, DWORD style) {
    if (!(style & WS_VSCROLL)) return false;
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    if (!GetScrollInfo(h, SB_VERT, &si) || si.nMax <= si.nMin) return false;
    const LRESULT rows = SendMessage(h, LB_GETCOUNT, 0, 0);
    return rows >= 0 && static_cast<LRESULT>(si.nMax) - si.nMin + 1 != rows;
}

Kind kindOf(HWND h) {
    const std::string cls = classOf(h);
    const DWORD style = styleOf(h);
    if (plat::equalNoCase(cls, WC_BUTTON)) {
        switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
        case BS_PUSHBOX: return Kind::button;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return Kind::check;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return Kind::radio;
        case BS_GROUPBOX: return Kind::group;
        default: return Kind::canvas;
        }
    }
    if (plat::equalNoCase(cls, WC_STATIC)) {
        switch (style & SS_TYPEMASK) {
        case SS_LEFT:
        case SS_CENTER:
        case SS_RIGHT:
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP: return Kind::label;
        default: return Kind::canvas;
        }
    }
    if (plat::equalNoCase(cls, WC_EDIT)) return Kind::edit;
    if (plat::equalNoCase(cls, WC_LISTBOX)) {
        // A list with tab stops shows its columns where the program set them (in dialog units, as
        // its headings are placed); the native list would expand a tab to its own fixed width, so
        // rows of different lengths never line up. The ui list box draws it on a canvas instead.
        if (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE | LBS_USETABSTOPS)) return Kind::canvas;
        // So does a list whose program sets its vertical bar itself (a list holding only the rows on
        // screen, its bar showing where they stand in a longer list): the native list shows a bar
        // only for rows of its own that overflow, so it would show none.
        return programSetsListBar(h, style) ? Kind::canvas : Kind::list;
    }
    if (plat::equalNoCase(cls, WC_COMBOBOX)) {
        // A drop-down list whose items its program draws: a toolkit drop-down showing the pictures the
        // program drew of its items, so that the list drops down on a click as any other.
        if ((style & CBS_OWNERDRAWFIXED) && (style & 0x3) == CBS_DROPDOWNLIST) return Kind::drawnChoice;
        if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) return Kind::canvas;
        return (style & 0x3) == CBS_DROPDOWNLIST ? Kind::choice : Kind::combo;
    }
    if (plat::equalNoCase(cls, WC_SCROLLBAR)) {
        return (style & (SBS_SIZEBOX | SBS_SIZEGRIP)) ? Kind::canvas : Kind::scroll;
    }
    return Kind::canvas;
}

bool isContainer(const Mirror& m) { return m.kind == Kind::frame || m.kind == Kind::canvas; }

long frameStyle(DWORD style, DWORD exStyle, bool owned) {
    long s = 0;
    if ((style & WS_CAPTION) == WS_CAPTION) s |= wxCAPTION;
    if (style & WS_SYSMENU) s |= wxSYSTEM_MENU | wxCLOSE_BOX;
    if (style & WS_THICKFRAME) s |= wxRESIZE_BORDER;
    if (style & WS_MINIMIZEBOX) s |= wxMINIMIZE_BOX;
    if (style & WS_MAXIMIZEBOX) s |= wxMAXIMIZE_BOX;
    if ((style & WS_CAPTION) != WS_CAPTION) s |= wxBORDER_NONE;
    if (owned) s |= wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR;
    if (exStyle & WS_EX_TOPMOST) s |= wxSTAY_ON_TOP;
    if (exStyle & WS_EX_TOOLWINDOW) s |= wxFRAME_TOOL_WINDOW;
    return s;
}

void bindFocus(wxWindow* w, HWND hwnd) {
    w->Bind(wxEVT_SET_FOCUS, [hwnd](wxFocusEvent& e) {
        e.Skip();
        if (!applying()) queueAction([hwnd] { focusFromNative(hwnd); });
    });
}

void userClick(HWND hwnd) {
    if (applying()) return;
    markDirty(hwnd);
    if (!inputAllowed(hwnd)) return;
    PostMessage(hwnd, BM_CLICK, 0, 0);
}

wxWindow* makeControl(Mirror& m, wxWindow* parent, const wxRect& r) {
    const HWND h = m.hwnd;
    const DWORD style = styleOf(h);
    const wxString label = toWx(textOf(h));
    wxWindow* w = nullptr;
    switch (m.kind) {
    case Kind::button: {
        auto* b = new wxButton(parent, wxID_ANY, label, r.GetPosition(), r.GetSize(), wxBU_EXACTFIT);
        b->Bind(wxEVT_BUTTON, [h](wxCommandEvent&) { userClick(h); });
        w = b;
        break;
    }
    case Kind::check: {
        const DWORD type = style & BS_TYPEMASK;
        long s = (type == BS_3STATE || type == BS_AUTO3STATE) ? (wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER) : 0;
        if (style & BS_LEFTTEXT) s |= wxALIGN_RIGHT;
        auto* c = new wxCheckBox(parent, wxID_ANY, label, r.GetPosition(), r.GetSize(), s);
        c->Bind(wxEVT_CHECKBOX, [h](wxCommandEvent&) { userClick(h); });
        letTextShrink(c);
        w = c;
        break;
    }
    case Kind::radio: {
        long s = (style & WS_GROUP) ? wxRB_GROUP : 0;
        if (style & BS_LEFTTEXT) s |= wxALIGN_RIGHT;
        auto* c = new wxRadioButton(parent, wxID_ANY, label, r.GetPosition(), r.GetSize(), s);
        c->Bind(wxEVT_RADIOBUTTON, [h](wxCommandEvent&) { userClick(h); });
        letTextShrink(c);
        w = c;
        break;
    }
    case Kind::group: w = new wxStaticBox(parent, wxID_ANY, label, r.GetPosition(), r.GetSize()); break;
    case Kind::label: {
        long s = wxST_NO_AUTORESIZE;
        switch (style & SS_TYPEMASK) {
        case SS_CENTER: s |= wxALIGN_CENTRE_HORIZONTAL; break;
        case SS_RIGHT: s |= wxALIGN_RIGHT; break;
        default: s |= wxALIGN_LEFT; break;
        }
        // A path too long for its box keeps both ends, where the file's name and the folder's
        // start are; other long texts keep their start.
        if (style & SS_PATHELLIPSIS) s |= wxST_ELLIPSIZE_MIDDLE;
        else if (style & SS_ENDELLIPSIS) s |= wxST_ELLIPSIZE_END;
        w = new wxStaticText(parent, wxID_ANY, wxString(), r.GetPosition(), r.GetSize(), s);
        break;
    }
    case Kind::edit: {
        long s = wxTE_NOHIDESEL;
        if (style & ES_MULTILINE) s |= wxTE_MULTILINE;
        if (style & ES_PASSWORD) s |= wxTE_PASSWORD;
        if (style & ES_READONLY) s |= wxTE_READONLY;
        if (style & ES_CENTER) s |= wxTE_CENTRE;
        if (style & ES_RIGHT) s |= wxTE_RIGHT;
        if (!(style & WS_BORDER) && !(GetWindowLongPtr(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)) s |= wxBORDER_NONE;
        auto* t = new wxTextCtrl(parent, wxID_ANY, wxString(), r.GetPosition(), r.GetSize(), s);
        t->Bind(wxEVT_TEXT, [h](wxCommandEvent&) {
            if (!applying()) queueAction([h] { editFromNative(h); });
        });
        w = t;
        break;
    }
    case Kind::list: {
        long s = wxLB_NEEDED_SB;
        if (style & LBS_MULTIPLESEL) s |= wxLB_MULTIPLE;
        else if (style & LBS_EXTENDEDSEL) s |= wxLB_EXTENDED;
        else s |= wxLB_SINGLE;
        auto* l = new wxListBox(parent, wxID_ANY, r.GetPosition(), r.GetSize(), 0, nullptr, s);
        l->Bind(wxEVT_LISTBOX, [h](wxCommandEvent&) {
            if (!applying()) queueAction([h] { listFromNative(h, false); });
        });
        l->Bind(wxEVT_LISTBOX_DCLICK, [h](wxCommandEvent&) {
            if (!applying()) queueAction([h] { listFromNative(h, true); });
        });
        w = l;
        break;
    }
    case Kind::choice: {
        auto* c = new wxChoice(parent, wxID_ANY, r.GetPosition(), wxSize(r.width, -1));
        c->Bind(wxEVT_CHOICE, [h](wxCommandEvent&) {
            if (!applying()) queueAction([h] { comboSelectionFromNative(h); });
        });
        w = c;
        break;
    }
    case Kind::drawnChoice: {
        auto* c = new DrawnChoice(parent, r);
        c->Bind(wxEVT_COMBOBOX, [h](wxCommandEvent&) {
            if (!applying()) queueAction([h] { comboSelectionFromNative(h); });
        });
        w = c;
        break;
    }
    case Kind::combo: {
        const long s = ((style & 0x3) == CBS_SIMPLE) ? wxCB_SIMPLE : wxCB_DROPDOWN;
        auto* c = new wxComboBox(parent, wxID_ANY, wxString(), r.GetPosition(),
                                 wxSize(r.width, s == wxCB_SIMPLE ? r.height : -1), 0, nullptr, s);
        c->Bind(wxEVT_COMBOBOX, [h](wxCommandEvent&) {
            if (!applying()) queueAction([h] { comboSelectionFromNative(h); });
        });
        c->Bind(wxEVT_TEXT, [h](wxCommandEvent&) {
            if (!applying()) queueAction([h] { comboTextFromNative(h); });
        });
        w = c;
        break;
    }
    case Kind::scroll: {
        auto* s = new wxScrollBar(parent, wxID_ANY, r.GetPosition(), r.GetSize(),
                                  (style & SBS_VERT) ? wxSB_VERTICAL : wxSB_HORIZONTAL);
        auto onScroll = [h](wxScrollEvent& e) {
            if (applying() || !inputAllowed(h)) return;
            int code = scrollCode(e.GetEventType(), {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP,
                                                     wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
                                                     wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE});
            if (code < 0 && e.GetEventType() == wxEVT_SCROLL_CHANGED) code = SB_ENDSCROLL;
            if (code < 0) return;
            SCROLLINFO si;
            si.fMask = SIF_RANGE;
            GetScrollInfo(h, SB_CTL, &si);
            const UINT msg = (styleOf(h) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
            PostMessage(GetParent(h), msg,
                        MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(e.GetPosition() + si.nMin)),
                        static_cast<LPARAM>(h));
            if (code != SB_THUMBTRACK) markDirty(h);
        };
        for (const wxEventTypeTag<wxScrollEvent>& t :
             {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
              wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED}) {
            s->Bind(t, onScroll);
        }
        w = s;
        break;
    }
    case Kind::frame:
    case Kind::canvas: break;
    }
    if (w) bindFocus(w, h);
    return w;
}

std::vector<std::string> listItems(HWND h, UINT countMsg, UINT lenMsg, UINT textMsg) {
    std::vector<std::string> items;
    const LRESULT n = SendMessage(h, countMsg, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT len = SendMessage(h, lenMsg, static_cast<WPARAM>(i), 0);
        std::string s(static_cast<std::size_t>(std::max<LRESULT>(len, 0)) + 1, '\0');
        const LRESULT got =
            len >= 0 ? SendMessage(h, textMsg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data())) : 0;
        s.resize(static_cast<std::size_t>(std::clamp<LRESULT>(got, 0, len >= 0 ? len : 0)));
        items.push_back(std::move(s));
    }
    return items;
}

wxArrayString toWxArray(const std::vector<std::string>& items) {
    wxArrayString a;
    for (const auto& s : items) a.Add(toWx(s));
    return a;
}

void syncBars(Mirror& m) {
    const DWORD style = styleOf(m.hwnd);
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        GetScrollInfo(m.hwnd, bar, &si);
        const bool shown = (style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0 && si.nMax > si.nMin;
        if (!shown) si = SCROLLINFO{};
        SCROLLINFO& had = m.bars[bar];
        if (had.nMin == si.nMin && had.nMax == si.nMax && had.nPage == si.nPage && had.nPos == si.nPos) continue;
        had = si;
        const int orient = bar == SB_HORZ ? wxHORIZONTAL : wxVERTICAL;
        if (!shown) {
            m.window->SetScrollbar(orient, 0, 0, 0);
        } else {
            m.window->SetScrollbar(orient, si.nPos - si.nMin, std::max<int>(static_cast<int>(si.nPage), 1),
                                   si.nMax - si.nMin + 1);
        }
    }
}

// The toolkit draws a list's scroll bars inside the list's rectangle: the ui window's client
// area is made what the native window shows, so that its rows end beside the bar, not under it.
void syncBarRoom(Mirror& m) {
    if (!m.barRoom || !m.window || !IsWindow(m.hwnd) || !m.window->IsShownOnScreen()) return;
    const wxSize whole = m.window->GetSize();
    const wxSize shown = m.window->GetClientSize();
    if (shown.x <= 0 || shown.y <= 0) return;
    plat::setScrollBarRoom(m.hwnd, whole.x - shown.x, whole.y - shown.y);
}

// Brings the native control up to the ui layer's state.
void syncNative(Mirror& m) {
    const HWND h = m.hwnd;
    if (!IsWindow(h) || !m.window) return;
    Applying a;
    const DWORD style = styleOf(h);
    if (m.kind != Kind::frame) m.window->Enable(IsWindowEnabled(h) != FALSE);
    switch (m.kind) {
    case Kind::frame:
    case Kind::canvas:
        if (m.scrollBars) syncBars(m);
        if (m.frame) {
            const wxString title = toWx(textOf(h));
            if (m.frame->GetTitle() != title) m.frame->SetTitle(title);
        }
        break;
    case Kind::button:
        if (m.window->GetLabel() != toWx(textOf(h))) m.window->SetLabel(toWx(textOf(h)));
        if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) static_cast<wxButton*>(m.window)->SetDefault();
        break;
    case Kind::check: {
        auto* c = static_cast<wxCheckBox*>(m.window);
        if (c->GetLabel() != toWx(textOf(h))) c->SetLabel(toWx(textOf(h)));
        const LRESULT state = SendMessage(h, BM_GETCHECK, 0, 0);
        if (c->Is3State()) {
            c->Set3StateValue(state == BST_CHECKED         ? wxCHK_CHECKED
                              : state == BST_INDETERMINATE ? wxCHK_UNDETERMINED
                                                           : wxCHK_UNCHECKED);
        } else {
            c->SetValue(state == BST_CHECKED);
        }
        break;
    }
    case Kind::radio: {
        auto* r = static_cast<wxRadioButton*>(m.window);
        if (r->GetLabel() != toWx(textOf(h))) r->SetLabel(toWx(textOf(h)));
        const bool on = SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (r->GetValue() != on) r->SetValue(on);
        break;
    }
    case Kind::group:
        if (m.window->GetLabel() != toWx(textOf(h))) m.window->SetLabel(toWx(textOf(h)));
        break;
    case Kind::label: {
        const std::string text = textOf(h);
        if (text == m.text && !m.items.empty()) break;
        m.text = text;
        m.items = {text};
        auto* l = static_cast<wxStaticText*>(m.window);
        if (style & SS_NOPREFIX) l->SetLabelText(toWx(text));
        else l->SetLabel(toWx(text));
        const DWORD type = style & SS_TYPEMASK;
        if (type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP) l->Wrap(std::max(l->GetSize().x, 1));
        break;
    }
    case Kind::edit: {
        auto* t = static_cast<wxTextCtrl*>(m.window);
        const bool multi = (style & ES_MULTILINE) != 0;
        const std::string ours = textOf(h);
        const std::string shown = multi ? toNativeLines(ours) : ours;
        DWORD a = 0, b = 0;
        SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        const bool textChanged = t->GetValue() != toWx(shown);
        if (textChanged) t->ChangeValue(toWx(shown));
        if (textChanged || a != m.selStart || b != m.selEnd) {
            t->SetSelection(nativePos(ours, a, multi), nativePos(ours, b, multi));
            m.selStart = a;
            m.selEnd = b;
        }
        t->SetEditable(!(style & ES_READONLY));
        break;
    }
    case Kind::list: {
        auto* l = static_cast<wxListBox*>(m.window);
        std::vector<std::string> items = listItems(h, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
        if (items != m.items) {
            l->Set(toWxArray(items));
            m.items = std::move(items);
        }
        if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
            for (std::size_t i = 0; i < m.items.size(); ++i) {
                const bool want = SendMessage(h, LB_GETSEL, i, 0) > 0;
                if (l->IsSelected(static_cast<int>(i)) != want) {
                    if (want) l->SetSelection(static_cast<int>(i));
                    else l->Deselect(static_cast<int>(i));
                }
            }
        } else {
            const int sel = static_cast<int>(SendMessage(h, LB_GETCURSEL, 0, 0));
            if (l->GetSelection() != sel) {
                if (sel >= 0) l->SetSelection(sel);
                else l->SetSelection(wxNOT_FOUND);
            }
        }
        break;
    }
    case Kind::choice:
    case Kind::combo: {
        std::vector<std::string> items = listItems(h, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
        auto* ic = dynamic_cast<wxItemContainer*>(m.window);
        if (items != m.items && ic) {
            ic->Set(toWxArray(items));
            m.items = std::move(items);
        }
        const int sel = static_cast<int>(SendMessage(h, CB_GETCURSEL, 0, 0));
        if (m.kind == Kind::choice) {
            auto* c = static_cast<wxChoice*>(m.window);
            if (c->GetSelection() != sel) c->SetSelection(sel >= 0 ? sel : wxNOT_FOUND);
        } else {
            auto* c = static_cast<wxComboBox*>(m.window);
            const wxString text = toWx(textOf(h));
            if (c->GetValue() != text) c->ChangeValue(text);
        }
        break;
    }
    case Kind::drawnChoice: syncDrawnChoice(m); break;
    case Kind::scroll: {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        GetScrollInfo(h, SB_CTL, &si);
        const int page = std::max<int>(static_cast<int>(si.nPage), 1);
        static_cast<wxScrollBar*>(m.window)->SetScrollbar(si.nPos - si.nMin, page, std::max(si.nMax - si.nMin + 1, 1),
                                                          page);
        break;
    }
    }
}

// The toolkit holds the client area of a frame sized while hidden at that size until its next
// idle time, and letting go then lays the frame out and draws it whole again, just after its
// first drawing. Once the frame is shown it has its size: the hold is let go at once, before the
// frame is first drawn, so that the later letting go changes nothing. A frame the user cannot
// resize keeps its hold, as the toolkit keeps it, and so does one whose showing the toolkit put
// off (until the window manager tells it the size of its border).
void releaseClientSizeRequest(wxFrame& frame) {
    GtkWidget* client = frame.m_wxwindow;
    GtkWidget* outer = frame.m_widget;
    if (client && outer && GTK_IS_WINDOW(outer) && gtk_widget_get_visible(outer) &&
        gtk_window_get_resizable(GTK_WINDOW(outer)))
        gtk_widget_set_size_request(client, -1, -1);
}

// A hidden frame goes where its client area comes at the ui window's place: the window manager
// puts the frame's outer corner where it is asked to, and the client area lies inside the border
// and below the menu bar. The border is known once the window manager has told the toolkit of a
// frame of this kind; until then the correction comes after showing (geometryFromNative).
void placeFrame(Mirror& m) {
    RECT r;
    GetWindowRect(m.hwnd, &r);
    const wxSize outer = m.frame->GetSize(), client = m.frame->GetClientSize();
    const wxTopLevelWindowGTK::DecorSize& border = m.frame->m_decorSize;
    m.placeAt = wxPoint(r.left, r.top);
    m.placeOuter =
        onWorkArea(m.placeAt - wxPoint(border.left, std::max(outer.y - client.y - border.bottom, 0)), m.placeAt);
    if (m.frame->GetPosition() != m.placeOuter) m.frame->Move(m.placeOuter);
}

void applyVisibility(Mirror& m) {
    Applying a;
    if (m.frame) {
        const bool show = IsWindowVisible(m.hwnd) != FALSE;
        if (show != m.frame->IsShown()) {
            if (show && !IsZoomed(m.hwnd) && !IsIconic(m.hwnd)) {
                placeFrame(m);
                m.placing = Mirror::Placing::shown;
            }
            m.frame->Show(show);
            if (show) releaseClientSizeRequest(*m.frame);
        }
        if (show) {
            if (IsIconic(m.hwnd) && !m.frame->IsIconized()) m.frame->Iconize(true);
            else if (!IsIconic(m.hwnd) && m.frame->IsIconized()) m.frame->Iconize(false);
            if (IsZoomed(m.hwnd) != m.frame->IsMaximized()) m.frame->Maximize(IsZoomed(m.hwnd) != FALSE);
        }
        return;
    }
    const bool show = (styleOf(m.hwnd) & WS_VISIBLE) != 0;
    if (show != m.window->IsShown()) m.window->Show(show);
}

void applyGeometry(Mirror& m) {
    Applying a;
    if (m.frame) {
        RECT r;
        GetWindowRect(m.hwnd, &r);
        const wxSize c(std::max<LONG>(r.right - r.left, 1), std::max<LONG>(r.bottom - r.top, 1));
        if (m.frame->GetClientSize() != c) m.frame->SetClientSize(c);
        if (!m.frame->IsShown()) {
            placeFrame(m);
        } else if (m.placing == Mirror::Placing::no || m.placeAt != wxPoint(r.left, r.top)) {
            m.placing = Mirror::Placing::no;  // moved by the program: its place is the one to keep
            // The client area goes where the ui window is; the frame's border lies around it.
            const wxPoint at = m.window->GetScreenPosition();
            if (at.x != r.left || at.y != r.top)
                m.frame->Move(m.frame->GetPosition() + wxPoint(r.left - at.x, r.top - at.y));
        }
        return;
    }
    wxRect r = childRect(m.hwnd);
    if (m.kind == Kind::choice || m.kind == Kind::drawnChoice ||
        (m.kind == Kind::combo && (styleOf(m.hwnd) & 0x3) != CBS_SIMPLE)) {
        r.height = m.window->GetBestSize().y;  // the ui layer's height includes the drop-down list
    }
    if (m.window->GetRect() != r) m.window->SetSize(r);
}

void forget(HWND hwnd);
Mirror* ensureMirror(HWND hwnd);

void makeChildren(HWND hwnd) {
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ensureMirror(c);
}

Mirror* ensureMirror(HWND hwnd) {
    if (Mirror* m = find(hwnd)) return m;
    if (!IsWindow(hwnd) || plat::isRemoteHandle(hwnd)) return nullptr;
    const DWORD style = styleOf(hwnd);
    auto m = std::make_unique<Mirror>();
    m->hwnd = hwnd;
    Applying a;
    if (style & WS_CHILD) {
        Mirror* parent = find(GetParent(hwnd));
        if (!parent || !isContainer(*parent)) return nullptr;
        m->kind = kindOf(hwnd);
        const wxRect r = childRect(hwnd);
        if (m->kind == Kind::canvas) {
            m->scrollBars = (style & (WS_HSCROLL | WS_VSCROLL)) != 0;
            m->window = new Canvas(parent->window, hwnd, r, m->scrollBars ? (wxHSCROLL | wxVSCROLL) : 0);
            if (m->scrollBars && plat::equalNoCase(classOf(hwnd), WC_LISTBOX)) {
                keepBarsShown(m->window);
                m->barRoom = true;
            }
        } else {
            m->window = makeControl(*m, parent->window, r);
        }
        if (!m->window) return nullptr;
        m->window->Show((style & WS_VISIBLE) != 0);
    } else {
        if (!(style & WS_VISIBLE)) return nullptr;  // hidden top-level windows (message windows) stay off screen
        HWND owner = GetWindow(hwnd, GW_OWNER);
        Mirror* om = owner ? find(owner) : nullptr;
        wxWindow* ownerFrame = om ? om->frame : nullptr;
        m->kind = Kind::frame;
        const bool dialog = ui::isDialog(hwnd) && !(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
        m->frame = new Frame(
            ownerFrame, hwnd, toWx(textOf(hwnd)),
            frameStyle(style, static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE)), ownerFrame != nullptr), dialog);
        m->scrollBars = (style & (WS_HSCROLL | WS_VSCROLL)) != 0;
        RECT r;
        GetWindowRect(hwnd, &r);
        m->window = new Canvas(m->frame, hwnd, wxRect(0, 0, r.right - r.left, r.bottom - r.top),
                               m->scrollBars ? (wxHSCROLL | wxVSCROLL) : 0);
    }
    Mirror* raw = m.get();
    st().mirrors[hwnd] = std::move(m);
    applyGeometry(*raw);
    syncNative(*raw);
    makeChildren(hwnd);
    // Children are made in the ui layer's order, top first, so the toolkit stacks them the other
    // way round: overlapping ones are put in order at the next flush.
    if (GetWindow(hwnd, GW_CHILD)) {
        st().restack.insert(hwnd);
        scheduleFlush();
    }
    if (raw->frame) frameMade(hwnd);
    applyVisibility(*raw);
    if (raw->frame && raw->frame->IsShown()) {
        // The ui layer's focus inside the new frame shows natively too.
        if (HWND f = GetFocus(); f && (f == hwnd || IsChild(hwnd, f))) {
            if (Mirror* fm = find(f)) fm->window->SetFocus();
        }
    }
    return raw;
}

// Drops the mirror of hwnd and of every window below it, and destroys the native window (which
// takes the native windows below it along).
void forget(HWND hwnd) {
    MirrorState& s = st();
    auto it = s.mirrors.find(hwnd);
    if (it == s.mirrors.end()) return;
    std::unique_ptr<Mirror> m = std::move(it->second);
    s.mirrors.erase(it);
    std::vector<HWND> below;
    for (auto& [h, other] : s.mirrors) {
        wxWindow* w = other->frame ? other->frame : other->window;
        for (wxWindow* p = w; p; p = p->GetParent()) {
            if (p == m->window || p == m->frame) {
                below.push_back(h);
                break;
            }
            if (p->IsTopLevel()) break;
        }
    }
    for (HWND h : below) {
        s.mirrors.erase(h);
        s.dirty.erase(h);
    }
    s.dirty.erase(hwnd);
    if (s.pointerOver == hwnd) s.pointerOver = 0;
    Applying a;
    if (s.captured) {
        for (wxWindow* p = s.captured; p; p = p->GetParent()) {
            if (p == m->window || p == m->frame) {
                if (s.captured->HasCapture()) s.captured->ReleaseMouse();
                s.captured = nullptr;
                break;
            }
        }
    }
    if (m->frame) {
        frameForgotten(hwnd);
        m->frame->Hide();
        m->frame->Destroy();
    } else if (m->window) {
        m->window->Destroy();
    }
}

void applyFocus(HWND hwnd) {
    Mirror* m = nullptr;
    for (HWND h = hwnd; h && !m; h = (styleOf(h) & WS_CHILD) ? GetParent(h) : 0) m = find(h);
    if (!m || !m->window || !m->window->IsShownOnScreen()) {
        // A window made and focused in one go (a new design's page) shows natively later: it takes
        // the native focus at a flush once it shows, if it still has the ui layer's.
        st().focusPending = hwnd;
        return;
    }
    if (st().focusPending == hwnd) st().focusPending = 0;
    if (wxWindow::FindFocus() == m->window) return;
    Applying a;
    m->window->SetFocus();
}

// The shown windows a raised window owns are raised after it: a dialog stays above the frame it
// was opened on (a design window reopened under the checkpoint dialog brings the frame forward).
void raiseOwned(HWND owner) {
    std::vector<HWND> owned;
    for (auto& [h, m] : st().mirrors)
        if (h != owner && m->frame && m->frame->IsShown() && GetWindow(h, GW_OWNER) == owner) owned.push_back(h);
    for (HWND h : owned) {
        if (Mirror* m = find(h); m && m->frame) m->frame->Raise();
        raiseOwned(h);
    }
}

void applyActivation(HWND hwnd) {
    Mirror* m = find(hwnd);
    if (!m || !m->frame || !m->frame->IsShown() || m->frame->IsActive()) return;
    Applying a;
    m->frame->Raise();
    raiseOwned(hwnd);
}

void applyCapture(HWND hwnd) {
    MirrorState& s = st();
    Mirror* m = hwnd ? find(hwnd) : nullptr;
    wxWindow* want = (m && m->kind == Kind::canvas) || (m && m->kind == Kind::frame) ? m->window : nullptr;
    if (s.captured == want) return;
    Applying a;
    if (s.captured) {
        if (s.captured->HasCapture()) s.captured->ReleaseMouse();
        s.captured = nullptr;
    }
    if (want && want->IsShownOnScreen()) {
        want->CaptureMouse();
        s.captured = want;
    }
}

}  // namespace

wxString toWx(const std::string& s) { return wxString::FromUTF8(plat::utf8ForScreen(s)); }

std::string fromWx(const wxString& s) {
    const wxScopedCharBuffer b = s.utf8_str();
    return cp1252FromUtf8(std::string_view(b.data(), b.length()));
}

void windowChanged(HWND hwnd, plat::WindowChange change) {
    using C = plat::WindowChange;
    if (plat::isRemoteHandle(hwnd) && hwnd) return;
    switch (change) {
    case C::created: ensureMirror(hwnd); break;
    case C::destroying: forget(hwnd); break;
    case C::visibility:
        if (Mirror* m = find(hwnd)) {
            applyVisibility(*m);
            // A child window shown over others (a page of a sheet over its tab control) must
            // stack above them on screen as well.
            if (!m->frame && isContainer(*m) && GetParent(hwnd)) {
                st().restack.insert(GetParent(hwnd));
                scheduleFlush();
            }
        } else {
            ensureMirror(hwnd);
        }
        break;
    case C::text:
    case C::enabled:
        if (find(hwnd)) markDirty(hwnd);
        break;
    case C::style:
        if (Mirror* m = find(hwnd)) {
            const DWORD style = styleOf(hwnd);
            const bool wantBars = (style & (WS_HSCROLL | WS_VSCROLL)) != 0;
            const bool remake =
                (isContainer(*m) && wantBars && !m->scrollBars) || (!isContainer(*m) && kindOf(hwnd) != m->kind);
            if (remake) {
                forget(hwnd);
                ensureMirror(hwnd);
            } else {
                markDirty(hwnd);
                if (!m->frame) applyVisibility(*m);
                else frameMade(hwnd);
            }
        }
        break;
    case C::geometry:
        if (st().fromNative.count(hwnd)) break;
        if (Mirror* m = find(hwnd)) applyGeometry(*m);
        break;
    case C::parent:
        forget(hwnd);
        ensureMirror(hwnd);
        break;
    case C::zOrder:
        // Overlapping children (MDI windows) stack on screen as they do in the ui layer; the
        // order is taken at the next flush, once the ui layer has made the change.
        if (Mirror* m = find(hwnd); m && !m->frame && GetParent(hwnd)) {
            st().restack.insert(GetParent(hwnd));
            scheduleFlush();
        } else if (m && m->frame && !st().fromNative.count(hwnd)) {
            // A frame brought to the top (BringWindowToTop) comes above the other programs'
            // windows too, even when it already is this program's active one.
            st().raise.insert(hwnd);
            scheduleFlush();
        }
        break;
    case C::invalidated: break;
    case C::focus: applyFocus(hwnd); break;
    case C::activation: applyActivation(hwnd); break;
    case C::capture: applyCapture(hwnd); break;
    }
}

void controlChanged(HWND control) {
    if (find(control)) {
        markDirty(control);
    } else if (HWND p = GetParent(control); p && find(p) && !isContainer(*find(p))) {
        markDirty(p);  // a part of a native control (the edit field of a combo box)
    }
}

void cursorChanged(HCURSOR cursor, int showCount) {
    MirrorState& s = st();
    s.cursor = cursor;
    s.showCount = showCount;
    if (Mirror* m = find(s.pointerOver); m && m->window) m->window->SetCursor(wxCursor(stockCursor(cursor, showCount)));
}

bool moveCursor(int x, int y) {
    if (wxGetDisplayInfo().type == wxDisplayWayland) return false;
    for (auto& [h, m] : st().mirrors) {
        if (m->frame && m->frame->IsShown()) {
            const wxPoint o = m->window->GetScreenPosition();
            m->window->WarpPointer(x - o.x, y - o.y);
            return true;
        }
    }
    return false;
}

void flushMirrors() {
    MirrorState& s = st();
    const std::set<HWND> raise = std::move(s.raise);
    s.raise.clear();
    for (HWND hwnd : raise) {
        Mirror* m = IsWindow(hwnd) ? find(hwnd) : nullptr;
        if (!m || !m->frame || !m->frame->IsShown() || GetWindow(hwnd, GW_HWNDFIRST) != hwnd) continue;
        Applying a;
        m->frame->Raise();
        raiseOwned(hwnd);
    }
    const std::set<HWND> restack = std::move(s.restack);
    s.restack.clear();
    for (HWND parent : restack) {
        if (!IsWindow(parent)) continue;
        Applying a;
        // The toolkit draws a window's children in the order of its list: the ui layer's top
        // child goes to the end of that list (out to the top-level frame and back), so that it
        // shows above the children it overlaps.
        Mirror* top = nullptr;
        for (HWND c = GetWindow(parent, GW_CHILD); c && !top; c = GetWindow(c, GW_HWNDNEXT)) {
            if (Mirror* m = find(c); m && m->window && isContainer(*m) && !m->frame && m->window->IsShown()) top = m;
        }
        if (!top) continue;
        // Only a window that overlaps a sibling needs to move.
        bool overlaps = false;
        for (HWND c = GetWindow(parent, GW_CHILD); c && !overlaps; c = GetWindow(c, GW_HWNDNEXT)) {
            Mirror* m = c == top->hwnd ? nullptr : find(c);
            overlaps = m && m->window && !m->frame && m->window->IsShown() &&
                       m->window->GetRect().Intersects(top->window->GetRect());
        }
        if (!overlaps) continue;
        wxWindow* native = top->window->GetParent();
        wxWindow* outer = wxGetTopLevelParent(top->window);
        if (!native || !outer || outer == native || native->GetChildren().GetLast()->GetData() == top->window) continue;
        const wxPoint at = top->window->GetPosition();
        top->window->Reparent(outer);
        top->window->Reparent(native);
        top->window->Move(at);
        top->window->Refresh();
        // Moving the window took the native focus away from it or its children.
        if (HWND f = GetFocus()) applyFocus(f);
    }
    const std::set<HWND> dirty = std::move(s.dirty);
    s.dirty.clear();
    for (HWND h : dirty) {
        if (Mirror* m = find(h)) syncNative(*m);
    }
    if (const HWND pending = s.focusPending; pending) {
        s.focusPending = 0;
        if (IsWindow(pending) && GetFocus() == pending) applyFocus(pending);
    }
    for (auto& [h, m] : s.mirrors) {
        if (!isContainer(*m) || !IsWindow(h) || !m->window->IsShownOnScreen()) continue;
        plat::gfx::ScreenBuffer* b = ui::windowBuffer(h);
        RECT r;
        if (b && b->takeDirty(r) && static_cast<Canvas*>(m->window)->drawnOnScreen())
            m->window->RefreshRect(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top), false);
        if (m->scrollBars) {
            Applying a;
            syncBars(*m);
        }
        syncBarRoom(*m);
    }
}

void destroyAllMirrors() {
    MirrorState& s = st();
    std::vector<HWND> tops;
    for (auto& [h, m] : s.mirrors) {
        if (m->frame) tops.push_back(h);
    }
    for (HWND h : tops) forget(h);
    s.mirrors.clear();
    s.dirty.clear();
    s.captured = nullptr;
    s.pointerOver = 0;
}

wxWindow* nativeOwner(HWND hwnd) {
    if (hwnd) {
        if (Mirror* m = find(rootOf(hwnd)); m && m->frame && m->frame->IsShown()) return m->frame;
    }
    wxWindow* any = nullptr;
    for (auto& [h, m] : st().mirrors) {
        if (!m->frame || !m->frame->IsShown()) continue;
        if (m->frame->IsActive()) return m->frame;
        if (!any) any = m->frame;
    }
    return any;
}

wxFrame* nativeFrame(HWND hwnd) {
    Mirror* m = find(hwnd);
    return m ? m->frame : nullptr;
}

wxWindow* nativeCanvas(HWND hwnd) {
    Mirror* m = find(hwnd);
    return m && isContainer(*m) ? m->window : nullptr;
}

bool nativeScreenRect(HWND hwnd, RECT& rect) {
    Mirror* m = find(hwnd);
    if (!m || !m->window || !m->window->IsShownOnScreen()) return false;
    const wxRect r = m->window->GetScreenRect();
    rect = RECT{r.x, r.y, r.x + r.width, r.y + r.height};
    return true;
}

bool nativeClientSize(HWND hwnd, SIZE& size) {
    Mirror* m = find(hwnd);
    if (!m || !m->window || !m->window->IsShownOnScreen()) return false;
    const wxSize c = m->window->GetClientSize();
    size = SIZE{c.x, c.y};
    return true;
}

int nativeTimesDrawn(HWND hwnd) {
    Mirror* m = find(hwnd);
    return m && isContainer(*m) ? static_cast<Canvas*>(m->window)->timesDrawn() : 0;
}

bool nativeVerticalBar(HWND hwnd, int& position, int& thumb, int& range) {
    Mirror* m = find(hwnd);
    if (!m || !m->window || !m->window->IsShownOnScreen()) return false;
    // A native list and a canvas with bars are both the toolkit's scrolled window: its bar shows
    // when it is mapped and has more than a page to move over.
    GtkWidget* widget = static_cast<GtkWidget*>(m->window->GetHandle());
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget)) return false;
    GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(widget));
    if (!bar || !gtk_widget_get_mapped(bar)) return false;
    GtkAdjustment* a = gtk_range_get_adjustment(GTK_RANGE(bar));
    if (!a || gtk_adjustment_get_upper(a) - gtk_adjustment_get_lower(a) <= gtk_adjustment_get_page_size(a))
        return false;
    position = static_cast<int>(gtk_adjustment_get_value(a) - gtk_adjustment_get_lower(a));
    thumb = static_cast<int>(gtk_adjustment_get_page_size(a));
    range = static_cast<int>(gtk_adjustment_get_upper(a) - gtk_adjustment_get_lower(a));
    return true;
}

bool nativeTextFits(HWND hwnd, std::string& detail) {
    Mirror* m = find(hwnd);
    if (!m || !m->window || m->kind == Kind::canvas || m->kind == Kind::frame || !m->window->IsShownOnScreen()) {
        detail = "not shown";
        return false;
    }
    wxWindow* w = m->window;
    const wxSize has = w->GetSize();
    const int lineHeight = w->GetCharHeight();
    wxSize needs(0, lineHeight);
    int shown = -1, items = -1;
    switch (m->kind) {
    case Kind::label: {
        // The text itself, line by line as it shows (a wrapping label holds its line breaks).
        int lines = 0;
        for (const wxString& line : wxSplit(static_cast<wxStaticText*>(w)->GetLabelText(), '\n', '\0')) {
            needs.x = std::max(needs.x, w->GetTextExtent(line).x);
            ++lines;
        }
        needs.y = std::max(lines, 1) * lineHeight;
        // A shortened label is shown whole on purpose: one line of it is what it needs.
        if (GetWindowLong(hwnd, GWL_STYLE) & (SS_PATHELLIPSIS | SS_ENDELLIPSIS)) needs = wxSize(0, lineHeight);
        break;
    }
    case Kind::button:
    case Kind::check:
    case Kind::radio:
        // The toolkit's least width shows the label (and the box) whole; the height is the text's,
        // since the toolkit's roomy padding is not what the user reads.
        needs.x = w->GetBestSize().x;
        break;
    case Kind::group: needs.x = w->GetTextExtent(static_cast<wxStaticBox*>(w)->GetLabelText()).x; break;
    case Kind::list: {
        auto* lb = static_cast<wxListBox*>(w);
        items = static_cast<int>(lb->GetCount());
        shown = lb->GetCountPerPage();
        break;
    }
    default: break;
    }
    detail = "needs " + std::to_string(needs.x) + "x" + std::to_string(needs.y) + ", has " + std::to_string(has.x) +
             "x" + std::to_string(has.y);
    if (items >= 0) detail += ", shows " + std::to_string(shown) + " of " + std::to_string(items) + " items";
    return needs.x <= has.x && needs.y <= has.y && (items < 0 || shown >= items);
}

bool saveScreenshot(const std::string& path, HWND hwnd) {
    flushMirrors();
    for (auto& [h, m] : st().mirrors) {
        if (m->frame && m->frame->IsShown()) m->frame->Update();
    }
    wxRect area(wxPoint(0, 0), wxGetDisplaySize());
    if (hwnd) {
        Mirror* m = find(hwnd);
        if (!m || !m->frame || !m->frame->IsShown()) return false;
        area = m->frame->GetScreenRect();
        area.Intersect(wxRect(wxPoint(0, 0), wxGetDisplaySize()));
    }
    if (area.IsEmpty()) return false;
    wxImage img;
    std::vector<unsigned char> rgb;
    if (readScreenPixels(area.x, area.y, area.width, area.height, rgb)) {
        img.Create(area.width, area.height, false);
        std::copy(rgb.begin(), rgb.end(), img.GetData());
    } else {
        wxBitmap bmp(area.width, area.height, 24);
        {
            wxScreenDC screen;
            wxMemoryDC mem(bmp);
            mem.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
        }
        img = bmp.ConvertToImage();
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    return img.IsOk() && img.SaveFile(wxString(path.c_str(), *wxConvFileName), wxBITMAP_TYPE_PNG);
}

}  // namespace wxui::detail
