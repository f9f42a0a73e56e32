// Up-down (spin) controls: range, position, buddy window (its text kept as the number with
// UDS_SETBUDDYINT, its arrow keys with UDS_ARROWKEYS), acceleration, base; UDN_DELTAPOS before
// each step and WM_VSCROLL / WM_HSCROLL to the parent after it.
#include "platform/ui/ui_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ui::detail {

namespace {

// Holds a bounded integer that arrow keys, clicks and messages change, and can mirror it as text
// in a buddy window. A step takes the number from the buddy's text first, lets the parent refuse
// or alter the change, then stores it, rewrites the text and tells the backend and the parent.
// Text and position can therefore differ until a step or a position query reads the text back. The
// hooks that catch arrow keys sit in one table shared by the spin controls and keyed by buddy
// window, because the replacement window procedure has only its window handle to go by.
struct BuddyHook {
    HWND spin = 0;
    WNDPROC original = nullptr;
};

std::unordered_map<HWND, BuddyHook>& buddyHooks() {
    static std::unordered_map<HWND, BuddyHook> m;
    return m;
}

LRESULT buddyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto it = buddyHooks().find(hwnd);
    if (it == buddyHooks().end()) return DefWindowProc(hwnd, msg, wParam, lParam);
    // A copy, because WM_NCDESTROY erases the table entry below and the original procedure is
    // still called after that.
    const BuddyHook hook = it->second;
    // The arrow goes to the spin and the buddy's own procedure never sees it; once the spin is
    // gone, the buddy handles its arrows itself again.
    if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(hook.spin)) {
        SendMessage(hook.spin, WM_KEYDOWN, wParam, lParam);
        return 0;
    }
    // Added to the buddy's own answer, so that dialog navigation leaves it the arrow keys as well
    // as the keys it already wanted.
    if (msg == WM_GETDLGCODE) return CallWindowProc(hook.original, hwnd, msg, wParam, lParam) | DLGC_WANTARROWS;
    if (msg == WM_NCDESTROY) buddyHooks().erase(hwnd);
    return CallWindowProc(hook.original, hwnd, msg, wParam, lParam);
}

class UpDown : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(HDC hdc) override;

private:
    // The range may run backwards, as the defaults 100 to 0 do, so clamping goes through lo() and
    // hi() rather than min_ and max_.
    int lo() const { return std::min(min_, max_); }
    int hi() const { return std::max(min_, max_); }
    // Reads the buddy's number; false when its text is not one.
    bool readBuddy(int& value) const;
    void writeBuddy();
    HWND setBuddy(HWND buddy);
    void unhookBuddy();
    void step(int direction);
    void scrollMessage(WORD code);

    int min_ = 100;
    int max_ = 0;
    int pos_ = 0;
    int base_ = 10;
    HWND buddy_ = 0;
    std::vector<UDACCEL> accel_{UDACCEL{0, 1}};
    bool pressed_ = false;
};

// On failure `value` is left alone, so callers load it with pos_ beforehand. Commas are dropped
// wherever they stand: "1,250" reads as 1250, and becomes 100 in a range of 0 to 100.
bool UpDown::readBuddy(int& value) const {
    if (!buddy_ || !(style() & UDS_SETBUDDYINT)) return false;
    std::string text = windowText(buddy_);
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.empty()) return false;
    char* end = nullptr;
    // Base 16 also accepts the "0x" that writeBuddy puts in front.
    const long v = std::strtol(text.c_str(), &end, base_ == 16 ? 16 : 10);
    if (!end || *end != '\0') return false;
    // Clamped while still a long, so that a number too large for int ends at the limit instead of
    // wrapping in the cast.
    value = static_cast<int>(std::clamp<long>(v, lo(), hi()));
    return true;
}

void UpDown::writeBuddy() {
    if (!buddy_ || !(style() & UDS_SETBUDDYINT)) return;
    std::string text;
    if (base_ == 16) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(pos_));
        text = buf;
    } else {
        text = std::to_string(std::abs(pos_));
        if (!(style() & UDS_NOTHOUSANDS)) {
            // Works from the right so that earlier insertions don't shift later places: "1234567"
            // gets commas at 4 and then 1, giving "1,234,567". Three digits start at 0 and get
            // none.
            for (int i = static_cast<int>(text.size()) - 3; i > 0; i -= 3)
                text.insert(static_cast<std::size_t>(i), ",");
        }
        // The sign comes after the grouping; counted as a digit, it would turn -123 into "-,123".
        if (pos_ < 0) text.insert(text.begin(), '-');
    }
    SetWindowText(buddy_, text.c_str());
}

// Takes off only a hook this spin made; one that another spin holds on the same window stays.
void UpDown::unhookBuddy() {
    auto it = buddyHooks().find(buddy_);
    if (it == buddyHooks().end() || it->second.spin != hwnd_) return;
    // When another procedure has been put on top since, restoring the original here would cut that
    // one out.
    if (IsWindow(buddy_) && GetWindowLongPtr(buddy_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(buddyProc)) {
        SetWindowLongPtr(buddy_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.original));
    }
    buddyHooks().erase(it);
}

HWND UpDown::setBuddy(HWND buddy) {
    const HWND old = buddy_;
    // Must come before buddy_ changes, since the hook is looked up by the old buddy.
    unhookBuddy();
    buddy_ = IsWindow(buddy) ? buddy : 0;
    if (!buddy_) return old;
    if ((style() & UDS_ARROWKEYS) && !buddyHooks().count(buddy_)) {
        const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(buddy_, GWLP_WNDPROC));
        // The entry goes in before the procedure is swapped, because buddyProc without an entry
        // falls through to DefWindowProc.
        buddyHooks()[buddy_] = BuddyHook{hwnd_, original};
        SetWindowLongPtr(buddy_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(buddyProc));
    }
    if (style() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
        // The spin sits against the buddy's side, inside its old width.
        RECT b;
        GetWindowRect(buddy_, &b);
        POINT tl{b.left, b.top};
        if (HWND p = GetParent(buddy_)) ScreenToClient(p, &tl);
        RECT me;
        GetClientRect(hwnd_, &me);
        // A spin with no width yet takes 16, and never more than the buddy has. A buddy 100 wide
        // with a spin of 16 shrinks to 84, and the pair still covers 100.
        const int w = std::min<int>(me.right > 0 ? me.right : 16, b.right - b.left);
        const int bw = b.right - b.left - w;
        const int bh = b.bottom - b.top;
        if (style() & UDS_ALIGNRIGHT) {
            MoveWindow(buddy_, tl.x, tl.y, bw, bh, TRUE);
            MoveWindow(hwnd_, tl.x + bw, tl.y, w, bh, TRUE);
        } else {
            MoveWindow(buddy_, tl.x + w, tl.y, bw, bh, TRUE);
            MoveWindow(hwnd_, tl.x, tl.y, w, bh, TRUE);
        }
    }
    return old;
}

void UpDown::scrollMessage(WORD code) {
    HWND p = parent();
    if (!p) return;
    // Only the low 16 bits of the position fit: 70000 arrives as 4464, so a parent with a wide
    // range has to ask with UDM_GETPOS32.
    SendMessage(p, (style() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos_)),
                static_cast<LPARAM>(hwnd_));
}

void UpDown::step(int direction) {
    int current = pos_;
    if (readBuddy(current)) pos_ = current;
    // The up (or right) arrow moves towards the maximum, whichever way the range runs.
    int delta = direction * static_cast<int>(accel_.empty() ? 1 : accel_.front().nInc);
    // With min_ 100 and max_ 0, the up arrow gives -1 and so still heads for max_.
    if (min_ > max_) delta = -delta;
    NMUPDOWN nm;
    nm.iPos = pos_;
    nm.iDelta = delta;
    // A nonzero answer refuses the step. The parent may also destroy the control while it handles
    // the notification, hence the alive() test before members are used again.
    if (notify(nm.hdr, UDN_DELTAPOS) || !alive()) return;
    long next = static_cast<long>(pos_) + nm.iDelta;
    // Wrapping lands on the opposite end and drops the excess: in 0 to 100, 98 plus 5 gives 0 with
    // UDS_WRAP and 100 without.
    if (next > hi()) next = (style() & UDS_WRAP) ? lo() : hi();
    if (next < lo()) next = (style() & UDS_WRAP) ? hi() : lo();
    if (next == pos_) return;
    pos_ = static_cast<int>(next);
    writeBuddy();
    tellControlChanged(hwnd_);
    scrollMessage(SB_THUMBPOSITION);
}

LRESULT UpDown::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        // The buddy is the window just before this one in the Z order, so it has to exist already.
        if (style() & UDS_AUTOBUDDY) setBuddy(GetWindow(hwnd_, GW_HWNDPREV));
        return 0;
    case WM_DESTROY: unhookBuddy(); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case UDM_SETRANGE: {
        // The words are signed, so 0xFFFF means -1; the maximum is in the low word and the minimum
        // in the high one.
        max_ = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        min_ = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        pos_ = std::clamp(pos_, lo(), hi());
        tellControlChanged(hwnd_);
        return 0;
    }
    case UDM_GETRANGE: return MAKELRESULT(static_cast<WORD>(max_), static_cast<WORD>(min_));
    case UDM_SETRANGE32:
        min_ = static_cast<int>(wParam);
        max_ = static_cast<int>(lParam);
        pos_ = std::clamp(pos_, lo(), hi());
        tellControlChanged(hwnd_);
        return 0;
    case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int*>(wParam) = min_;
        if (lParam) *reinterpret_cast<int*>(lParam) = max_;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int old = pos_;
        const int want = msg == UDM_SETPOS ? static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)))
                                           : static_cast<int>(lParam);
        pos_ = std::clamp(want, lo(), hi());
        writeBuddy();
        tellControlChanged(hwnd_);
        return old;
    }
    case UDM_GETPOS: {
        int v = pos_;
        const bool fromBuddy = buddy_ && (style() & UDS_SETBUDDYINT);
        const bool ok = !fromBuddy || readBuddy(v);
        if (ok) pos_ = v;
        // The high word is 1 when the buddy's text is no number; the low word then carries the
        // last good position.
        return MAKELRESULT(static_cast<WORD>(pos_), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
        int v = pos_;
        const bool fromBuddy = buddy_ && (style() & UDS_SETBUDDYINT);
        const bool ok = !fromBuddy || readBuddy(v);
        if (ok) pos_ = v;
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
        return pos_;
    }
    case UDM_SETBUDDY: return static_cast<LRESULT>(setBuddy(static_cast<HWND>(wParam)));
    case UDM_GETBUDDY: return static_cast<LRESULT>(buddy_);
    case UDM_SETACCEL: {
        const auto* a = reinterpret_cast<const UDACCEL*>(lParam);
        if (!a || wParam == 0) return FALSE;
        accel_.assign(a, a + std::min<WPARAM>(wParam, 64));
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* a = reinterpret_cast<UDACCEL*>(lParam);
        const std::size_t n = std::min<std::size_t>(wParam, accel_.size());
        if (a) std::copy(accel_.begin(), accel_.begin() + static_cast<std::ptrdiff_t>(n), a);
        // Answers how many entries are stored, not how many were copied, so a caller can learn the
        // size with a null array.
        return static_cast<LRESULT>(accel_.size());
    }
    case UDM_SETBASE: {
        if (wParam != 10 && wParam != 16) return 0;
        const int old = base_;
        base_ = static_cast<int>(wParam);
        writeBuddy();
        return old;
    }
    case UDM_GETBASE: return base_;
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN) {
            step(wParam == VK_UP ? 1 : -1);
            // The messages sent by step may have destroyed the control.
            if (alive()) scrollMessage(SB_ENDSCROLL);
        }
        return 0;
    case WM_LBUTTONDOWN: {
        if (!IsWindowEnabled(hwnd_)) return 0;
        RECT r;
        GetClientRect(hwnd_, &r);
        const bool horizontal = (style() & UDS_HORZ) != 0;
        // Up is the right half of a horizontal spin but the top half of a vertical one: at height
        // 20, y 9 steps up and y 10 down.
        const bool up = horizontal ? GET_X_LPARAM(lParam) >= r.right / 2 : GET_Y_LPARAM(lParam) < r.bottom / 2;
        SetCapture(hwnd_);
        pressed_ = true;
        step(up ? 1 : -1);
        return 0;
    }
    case WM_LBUTTONUP:
        // Without a press that began here, no SB_ENDSCROLL is sent.
        if (pressed_) {
            pressed_ = false;
            if (GetCapture() == hwnd_) ReleaseCapture();
            scrollMessage(SB_ENDSCROLL);
        }
        return 0;
    default: return Control::handle(msg, wParam, lParam);
    }
}

void UpDown::paint(HDC hdc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    fillRect(hdc, r, GetSysColor(COLOR_3DFACE));
    // The halves meet at the same midpoint that WM_LBUTTONDOWN tests; move both together, or
    // clicks near the middle hit the wrong arrow.
    if (style() & UDS_HORZ) {
        drawEdge3D(hdc, RECT{0, 0, r.right / 2, r.bottom}, false);
        drawEdge3D(hdc, RECT{r.right / 2, 0, r.right, r.bottom}, false);
    } else {
        drawEdge3D(hdc, RECT{0, 0, r.right, r.bottom / 2}, false);
        drawEdge3D(hdc, RECT{0, r.bottom / 2, r.right, r.bottom}, false);
    }
}

}  // namespace

void resetUpDown() { buddyHooks().clear(); }

void registerUpDownClass() { ensureClass(UPDOWN_CLASS, classProc<UpDown>, CS_PARENTDC, COLOR_3DFACE); }

}  // namespace ui::detail
