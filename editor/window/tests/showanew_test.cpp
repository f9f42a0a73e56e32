// A design window shown anew (a new mapping, another page bound, Redraw) is damaged whole, through
// the one place that does it, and no other window with it.
#include <gtest/gtest.h>

#include "editor/window/showanew.h"
#include "editor/window/tests/wintest.h"

namespace {

class ShowAnew : public wintest::WindowTest {
protected:
    // The window's update area, empty when it has none.
    RECT updateArea(HWND w) {
        RECT r{};
        if (!GetUpdateRect(w, &r, FALSE)) return RECT{};
        return r;
    }
    static bool whole(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 400 && r.bottom == 300; }
};

TEST_F(ShowAnew, DamagesTheWholeWindowAndNoOther) {
    otherView = makeView(500, 0);
    ValidateRect(view, nullptr);
    ValidateRect(otherView, nullptr);
    showAnew(view);
    EXPECT_TRUE(whole(updateArea(view)));
    RECT r{};
    EXPECT_FALSE(GetUpdateRect(otherView, &r, FALSE));
    // No window: nothing is damaged (not every window, as a repaint of no window would).
    ValidateRect(view, nullptr);
    showAnew(0);
    EXPECT_FALSE(GetUpdateRect(view, &r, FALSE));
    EXPECT_FALSE(GetUpdateRect(otherView, &r, FALSE));
    // Without erasing (a picture taken of the window) the whole window is damaged all the same.
    showAnew(view, false);
    EXPECT_TRUE(whole(updateArea(view)));
}

// The wheel's zoom is a new mapping: every pixel changes, so the whole window is painted again.
TEST_F(ShowAnew, TheWheelsZoomShowsTheWindowAnew) {
    ValidateRect(view, nullptr);
    SendMessage(view, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(200, 150));
    EXPECT_TRUE(whole(updateArea(view)));
}

}  // namespace
