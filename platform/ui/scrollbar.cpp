// Scroll bars: the scroll-bar control (SBM_ messages, WM_HSCROLL / WM_VSCROLL to its parent for
// the user's clicks, drags and keys) and the bars of any window with WS_HSCROLL / WS_VSCROLL,
// whose state the layer keeps and the presentation backend draws.
#include "platform/ui/ui_internal.h"

#include <algorithm>

namespace ui::detail {

namespace {

// Keeps scroll-bar state in one shape for two kinds of owner: a scroll-bar control holds its own
// copy, and a window's horizontal and vertical bars sit in a map keyed by HWND. The public
// functions at the end pick the owner: SB_CTL becomes an SBM_ message to the control, SB_HORZ and
// SB_VERT reach the map through windowBar. Both routes share apply and fill, so the same limits
// hold for both. User input to the control does not move its position; it asks the parent, which
// has to set the new position itself.
struct BarState {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
    int trackPos = 0;
    UINT disabledArrows = ESB_ENABLE_BOTH;
    bool shown = true;
};

struct WindowBars {
    BarState horz;
    BarState vert;
};

// Built on first use. References to entries survive later insertions but not erase or clear, so a
// pointer from windowBar must not be kept.
std::unordered_map<HWND, WindowBars>& windowBars() {
    static std::unordered_map<HWND, WindowBars> m;
    return m;
}

// The last position at which a full page still fits: range 0..99 with page 10 gives 99 - 9 = 90. A
// page of 0 or 1 takes nothing off, and the result never drops below min.
int maxPos(const BarState& b) { return std::max(b.min, b.max - std::max(b.page - 1, 0)); }

// Applies a SCROLLINFO to a bar; returns the new position.
int apply(BarState& b, const SCROLLINFO& si) {
    if (si.fMask & SIF_RANGE) {
        b.min = si.nMin;
        // A maximum below the minimum becomes an empty range at nMin.
        b.max = std::max(si.nMin, si.nMax);
    }
    // Compared as unsigned before the cast, so a huge nPage is cut to the range's length instead
    // of turning negative.
    if (si.fMask & SIF_PAGE) b.page = static_cast<int>(std::min<UINT>(si.nPage, static_cast<UINT>(b.max - b.min + 1)));
    if (si.fMask & SIF_POS) b.pos = si.nPos;
    // Needed even when the call sets just the range, since a shorter range can leave the old page
    // or position outside it. The page goes first because maxPos depends on it: with 0..99 and
    // page 10, a position of 95 comes back as 90.
    b.page = std::clamp(b.page, 0, b.max - b.min + 1);
    b.pos = std::clamp(b.pos, b.min, maxPos(b));
    return b.pos;
}

// Writes just the fields that fMask asks for; the rest of the caller's structure stays as it was.
void fill(const BarState& b, SCROLLINFO& si) {
    if (si.fMask & SIF_RANGE) {
        si.nMin = b.min;
        si.nMax = b.max;
    }
    if (si.fMask & SIF_PAGE) si.nPage = static_cast<UINT>(b.page);
    if (si.fMask & SIF_POS) si.nPos = b.pos;
    if (si.fMask & SIF_TRACKPOS) si.nTrackPos = b.trackPos;
}

class ScrollBar : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(HDC hdc) override;

private:
    bool vertical() const { return (style() & SBS_VERT) != 0; }
    // The position travels in a 16-bit word, so larger values are cut here; trackPos keeps the
    // full number for SIF_TRACKPOS. The lParam carries the bar's handle, which tells the parent
    // which control is asking. Without a parent the message is dropped.
    void send(WORD code, int pos = 0) {
        HWND p = parent();
        if (!p) return;
        SendMessage(p, vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                    static_cast<LPARAM>(hwnd_));
    }
    int length() const {
        RECT r;
        GetClientRect(hwnd_, &r);
        return vertical() ? r.bottom : r.right;
    }
    int thickness() const {
        RECT r;
        GetClientRect(hwnd_, &r);
        return vertical() ? r.right : r.bottom;
    }
    // The thumb's place along the bar (pixels): start and size.
    void thumb(int& start, int& size) const;
    int posFromPixel(int at) const;

    BarState bar_;
    // Set from a press on the bar until the release; dragging_ is set as well when the press hit
    // the thumb.
    bool tracking_ = false;
    bool dragging_ = false;
    // Distance from the thumb's start to the pressed pixel, taken off each move so that the thumb
    // does not jump to the pointer.
    int dragOffset_ = 0;
    WORD repeatCode_ = SB_ENDSCROLL;
};

// Each arrow is as long as the bar is thick, but at most half the bar. For a bar of 10 by 80
// pixels with range 0..99 and page 10, the arrows take 10 each and the track 60. The thumb would
// be 6 and is raised to 8; at position 90 it starts at 10 + 52 * 90 / 90 = 62 and ends where the
// second arrow begins.
void ScrollBar::thumb(int& start, int& size) const {
    const int arrow = std::min(thickness(), length() / 2);
    const int track = std::max(0, length() - 2 * arrow);
    const int range = bar_.max - bar_.min + 1;
    size = bar_.page > 0 ? std::max(8, track * bar_.page / std::max(range, 1)) : std::min(track, 16);
    // On a very short track even the minimum size has to give way.
    size = std::min(size, track);
    // At least 1, because a page that covers the whole range would otherwise lead to a division by
    // zero.
    const int span = std::max(1, maxPos(bar_) - bar_.min);
    start = arrow + (track - size) * (bar_.pos - bar_.min) / span;
}

// The inverse of thumb: at is the pixel where the thumb's start would lie. In the 10 by 80 example
// the thumb can travel 52 pixels, so 36 gives (36 - 10) * 90 / 52 = 45. Pixels beyond either end
// are clamped to the first or last position.
int ScrollBar::posFromPixel(int at) const {
    const int arrow = std::min(thickness(), length() / 2);
    int start, size;
    thumb(start, size);
    const int track = std::max(1, length() - 2 * arrow - size);
    const int span = maxPos(bar_) - bar_.min;
    return std::clamp(bar_.min + (at - arrow) * span / track, bar_.min, maxPos(bar_));
}

LRESULT ScrollBar::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    // Answers with the previous position, unlike SBM_SETSCROLLINFO, which answers with the new
    // one.
    case SBM_SETPOS: {
        const int old = bar_.pos;
        bar_.pos = std::clamp(static_cast<int>(wParam), bar_.min, maxPos(bar_));
        if (lParam) changed();
        else tellControlChanged(hwnd_);
        return old;
    }
    case SBM_GETPOS: return bar_.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        const int old = bar_.pos;
        SCROLLINFO si;
        si.fMask = SIF_RANGE;
        si.nMin = static_cast<int>(wParam);
        si.nMax = static_cast<int>(lParam);
        // The page and position are kept, but apply cuts them to the new range.
        apply(bar_, si);
        if (msg == SBM_SETRANGEREDRAW) changed();
        else tellControlChanged(hwnd_);
        return old;
    }
    case SBM_GETRANGE:
        // Either pointer may be null when the caller wants one limit.
        if (wParam) *reinterpret_cast<int*>(wParam) = bar_.min;
        if (lParam) *reinterpret_cast<int*>(lParam) = bar_.max;
        return 0;
    case SBM_ENABLE_ARROWS:
        bar_.disabledArrows = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
        changed();
        return TRUE;
    case SBM_SETSCROLLINFO: {
        const auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (!si) return bar_.pos;
        const int pos = apply(bar_, *si);
        if (wParam) changed();
        else tellControlChanged(hwnd_);
        return pos;
    }
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!si) return FALSE;
        fill(bar_, *si);
        return TRUE;
    }
    case WM_KEYDOWN: {
        WORD code;
        switch (wParam) {
        case VK_UP:
        case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
        }
        // Asks the parent and leaves bar_.pos alone. The codes do not depend on the bar's
        // direction: up and left both mean one line back.
        send(code);
        // The parent's handler runs inside send and may destroy the bar, so this is checked before
        // the bar is used again.
        if (alive()) send(SB_ENDSCROLL);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        if (!IsWindowEnabled(hwnd_)) return 0;
        const int at = vertical() ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
        const int arrow = std::min(thickness(), length() / 2);
        int start, size;
        thumb(start, size);
        // With the capture, moves and the release arrive here even when the pointer has left the
        // bar.
        SetCapture(hwnd_);
        tracking_ = true;
        // The arrows are tested first, then the track on either side; what remains is the thumb.
        // With a thumb at 10..18 in the 80-pixel bar, 5 is a line up, 40 a page down and 12 starts
        // a drag with offset 2.
        if (at < arrow) repeatCode_ = SB_LINEUP;
        else if (at >= length() - arrow) repeatCode_ = SB_LINEDOWN;
        else if (at < start) repeatCode_ = SB_PAGEUP;
        else if (at >= start + size) repeatCode_ = SB_PAGEDOWN;
        else {
            dragging_ = true;
            dragOffset_ = at - start;
            // A release without any move then reports the current position.
            bar_.trackPos = bar_.pos;
            return 0;
        }
        send(repeatCode_);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (dragging_) {
            const int at = (vertical() ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam)) - dragOffset_;
            bar_.trackPos = posFromPixel(at);
            send(SB_THUMBTRACK, bar_.trackPos);
        }
        return 0;
    case WM_LBUTTONUP:
        if (!tracking_) return 0;
        // The press is ended and the capture given up before the parent is told, so a handler that
        // calls back finds the bar at rest.
        tracking_ = false;
        if (GetCapture() == hwnd_) ReleaseCapture();
        if (dragging_) {
            dragging_ = false;
            send(SB_THUMBPOSITION, bar_.trackPos);
        }
        if (alive()) send(SB_ENDSCROLL);
        return 0;
    default: return Control::handle(msg, wParam, lParam);
    }
}

void ScrollBar::paint(HDC hdc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    fillRect(hdc, r, GetSysColor(COLOR_SCROLLBAR));
    if (style() & (SBS_SIZEBOX | SBS_SIZEGRIP)) return;
    // The same arrow length and thumb as in the WM_LBUTTONDOWN test, so what is drawn matches what
    // can be pressed.
    const int arrow = std::min(thickness(), length() / 2);
    int start, size;
    thumb(start, size);
    if (vertical()) {
        drawEdge3D(hdc, RECT{0, 0, r.right, arrow}, false);
        drawEdge3D(hdc, RECT{0, r.bottom - arrow, r.right, r.bottom}, false);
        if (bar_.max > bar_.min) fillRect(hdc, RECT{1, start, r.right - 1, start + size}, GetSysColor(COLOR_3DFACE));
    } else {
        drawEdge3D(hdc, RECT{0, 0, arrow, r.bottom}, false);
        drawEdge3D(hdc, RECT{r.right - arrow, 0, r.right, r.bottom}, false);
        if (bar_.max > bar_.min) fillRect(hdc, RECT{start, 1, start + size, r.bottom - 1}, GetSysColor(COLOR_3DFACE));
    }
}

// Returns null for a dead window and for SB_CTL or SB_BOTH. Otherwise the entry is created on
// first access, even by a read, with an empty range.
BarState* windowBar(HWND hwnd, int bar) {
    if (!IsWindow(hwnd) || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
    WindowBars& w = windowBars()[hwnd];
    return bar == SB_HORZ ? &w.horz : &w.vert;
}

// A window's bar shows while its range is not empty (or always, disabled, with
// SIF_DISABLENOSCROLL); the window's style says which bars it shows.
void showForRange(HWND hwnd, int bar, const BarState& b, bool disableNoScroll) {
    // Range 0..200 with page 50 needs a bar, as 50 < 201; a page of 201 shows everything and needs
    // none.
    const bool needed = b.max > b.min && (b.page == 0 || b.page < b.max - b.min + 1);
    const bool show = needed || disableNoScroll;
    const DWORD flag = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    const DWORD s = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    if (show != ((s & flag) != 0)) SetWindowLongPtr(hwnd, GWL_STYLE, show ? (s | flag) : (s & ~flag));
}

}  // namespace

void registerScrollBarClass() {
    ensureClass(WC_SCROLLBAR, classProc<ScrollBar>, CS_DBLCLKS | CS_PARENTDC, COLOR_SCROLLBAR);
}

void resetScrollBars() { windowBars().clear(); }

// Without this, a later window that got the same handle value would start with the old window's
// range and position.
void forgetScrollBars(HWND hwnd) { windowBars().erase(hwnd); }

}  // namespace ui::detail

using ui::detail::BarState;

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    if (!info) return 0;
    if (bar == SB_CTL)
        return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    BarState* b = ui::detail::windowBar(hwnd, bar);
    if (!b) return 0;
    const int pos = ui::detail::apply(*b, *info);
    // A change of position alone does not show or hide the bar.
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        ui::detail::showForRange(hwnd, bar, *b, (info->fMask & SIF_DISABLENOSCROLL) != 0);
    }
    ui::backend().windowChanged(hwnd, plat::WindowChange::style);
    return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    if (!info) return FALSE;
    if (bar == SB_CTL)
        return static_cast<BOOL>(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    BarState* b = ui::detail::windowBar(hwnd, bar);
    if (!b) return FALSE;
    ui::detail::fill(*b, *info);
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
    BarState* b = ui::detail::windowBar(hwnd, bar);
    if (!b) return 0;
    // Read first, because SetScrollInfo returns the new, clamped position.
    const int old = b->pos;
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_GETPOS, 0, 0));
    BarState* b = ui::detail::windowBar(hwnd, bar);
    return b ? b->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    if (bar == SB_CTL) {
        SendMessage(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(min), max);
        return TRUE;
    }
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = min;
    si.nMax = max;
    // The bar is looked up beforehand because SetScrollInfo's 0 could mean either failure or
    // position 0.
    return ui::detail::windowBar(hwnd, bar) ? (SetScrollInfo(hwnd, bar, &si, redraw), TRUE) : FALSE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    if (bar == SB_CTL) {
        SendMessage(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(min), reinterpret_cast<LPARAM>(max));
        return TRUE;
    }
    BarState* b = ui::detail::windowBar(hwnd, bar);
    if (!b) return FALSE;
    if (min) *min = b->min;
    if (max) *max = b->max;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD flags = 0;
    if (bar == SB_HORZ || bar == SB_BOTH) flags |= WS_HSCROLL;
    if (bar == SB_VERT || bar == SB_BOTH) flags |= WS_VSCROLL;
    const DWORD s = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    // Touches just the style; the stored range stays, and the next SetScrollInfo with a range or
    // page decides again whether the bar shows.
    SetWindowLongPtr(hwnd, GWL_STYLE, show ? (s | flags) : (s & ~flags));
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    if (!IsWindow(hwnd)) return FALSE;
    if (bar == static_cast<UINT>(SB_CTL)) return static_cast<BOOL>(SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
    for (int b : {SB_HORZ, SB_VERT}) {
        // SB_BOTH lets both passes through; any other value matches at most one bar.
        if (bar != static_cast<UINT>(b) && bar != static_cast<UINT>(SB_BOTH)) continue;
        if (BarState* s = ui::detail::windowBar(hwnd, b)) s->disabledArrows = arrows & ESB_DISABLE_BOTH;
    }
    ui::backend().windowChanged(hwnd, plat::WindowChange::style);
    return TRUE;
}
