// Progress bars: range, position, step, colours.
#include "platform/ui/ui_internal.h"

#include <algorithm>

namespace ui::detail {

namespace {

// Marks a colour that was not set. paint() looks the system colour up each time it meets this
// value, so the bar follows SetSysColors.
constexpr COLORREF kDefaultColor = 0xFF000000;  // CLR_DEFAULT

// Holds a position within low_..high_; messages change the fields and call changed(), and paint()
// derives the filled part from them.
class Progress : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(HDC hdc) override;

private:
    // Returns the previous position, which the position messages pass back as their result. With a
    // range of 0..100, 130 is stored as 100. std::clamp needs its bounds in order, hence max() for
    // a range given upside down.
    int setPos(int pos) {
        const int old = pos_;
        pos_ = std::clamp(pos, low_, std::max(low_, high_));
        if (pos_ != old) changed();
        return old;
    }

    int low_ = 0;
    int high_ = 100;
    int pos_ = 0;
    int step_ = 10;
    COLORREF bar_ = kDefaultColor;
    COLORREF back_ = kDefaultColor;
};

LRESULT Progress::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        const LRESULT old = MAKELRESULT(static_cast<WORD>(low_), static_cast<WORD>(high_));
        // PBM_SETRANGE packs both ends into lParam as unsigned 16-bit words, so they reach from 0
        // to 65535; PBM_SETRANGE32 carries full signed integers in wParam and lParam.
        if (msg == PBM_SETRANGE) {
            low_ = LOWORD(static_cast<std::uintptr_t>(lParam));
            high_ = HIWORD(static_cast<std::uintptr_t>(lParam));
        } else {
            low_ = static_cast<int>(wParam);
            high_ = static_cast<int>(lParam);
        }
        // A narrower range pulls the position in: 80 becomes 50 when the range turns into 0..50.
        pos_ = std::clamp(pos_, low_, std::max(low_, high_));
        changed();
        return old;
    }
    case PBM_GETRANGE: {
        if (auto* r = reinterpret_cast<PBRANGE*>(lParam)) {
            r->iLow = low_;
            r->iHigh = high_;
        }
        // wParam picks which end is returned; the structure is optional and receives both.
        return wParam ? low_ : high_;
    }
    case PBM_SETPOS: return setPos(static_cast<int>(wParam));
    case PBM_DELTAPOS: return setPos(pos_ + static_cast<int>(wParam));
    case PBM_GETPOS: return pos_;
    case PBM_SETSTEP: {
        const int old = step_;
        step_ = static_cast<int>(wParam);
        return old;
    }
    case PBM_STEPIT: {
        int next = pos_ + step_;
        // Past the end the bar starts again from the beginning.
        if (next > high_) next = low_ + (next - high_);
        if (next < low_) next = high_ - (low_ - next);
        return setPos(next);
    }
    case PBM_SETBARCOLOR: {
        const COLORREF old = bar_;
        bar_ = static_cast<COLORREF>(lParam);
        changed();
        return static_cast<LRESULT>(old);
    }
    case PBM_SETBKCOLOR: {
        const COLORREF old = back_;
        back_ = static_cast<COLORREF>(lParam);
        changed();
        return static_cast<LRESULT>(old);
    }
    case WM_GETDLGCODE: return 0;
    default: return Control::handle(msg, wParam, lParam);
    }
}

void Progress::paint(HDC hdc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    fillRect(hdc, r, back_ == kDefaultColor ? GetSysColor(COLOR_3DFACE) : back_);
    // At least 1, so an empty range does not divide by zero.
    const int span = std::max(1, high_ - low_);
    const bool vertical = (style() & PBS_VERTICAL) != 0;
    RECT fill = r;
    if (vertical) {
        // A vertical bar grows upwards from the bottom edge: a quarter of the range in a 40 pixel
        // height fills the lowest 10.
        fill.top = r.bottom - (r.bottom - r.top) * (pos_ - low_) / span;
    } else {
        fill.right = r.left + (r.right - r.left) * (pos_ - low_) / span;
    }
    fillRect(hdc, fill, bar_ == kDefaultColor ? GetSysColor(COLOR_HIGHLIGHT) : bar_);
    drawEdge3D(hdc, r, true);
}

}  // namespace

void registerProgressClass() { ensureClass(PROGRESS_CLASS, classProc<Progress>, CS_PARENTDC, COLOR_3DFACE); }

}  // namespace ui::detail
