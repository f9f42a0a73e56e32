// Window buffers: a window whose children cover it holds no pixels of its own; uncovered, it gets
// its whole buffer back and paints it.
#include "platform/ui/tests/uitest.h"

#include "platform/gfx/device.h"
#include "platform/ui/paint.h"

namespace {

using uitest::UiTest;

// Builds a red popup window, lays children over it and reads the size of its buffer: 1 by 1 pixel
// when the children cover it, 200 by 100 when any part is bare. One test runs a table of child
// layouts, each on a fresh parent. The other takes a single child through hide, show, move and
// destroy, checking the size after each step. Pixels are read only after ui::paintNow has run on
// the parent.
class WindowBuffers : public UiTest {
protected:
    // A top-level window 200 by 100 (client area) that paints itself red, and its children.
    HWND makeParent() {
        WNDCLASS wc{};
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m != WM_PAINT) return DefWindowProc(h, m, wp, lp);
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            RECT all;
            GetClientRect(h, &all);
            FillRect(dc, &all, red);
            DeleteObject(red);
            EndPaint(h, &ps);
            return 0;
        };
        wc.lpszClassName = "PaintTestParent";
        RegisterClass(&wc);
        HWND h = CreateWindowEx(0, "PaintTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
        // The child rectangles and expected sizes in the tests assume a client area of exactly 200
        // by 100, so that is checked here before any buffer is looked at.
        RECT r;
        GetClientRect(h, &r);
        EXPECT_EQ(200, r.right);
        EXPECT_EQ(100, r.bottom);
        return h;
    }
    HWND child(HWND parent, RECT r) {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "PaintTestChild";
        RegisterClass(&wc);
        // The rectangle holds edges while CreateWindowEx takes a size: {50, 0, 200, 100} becomes x
        // 50 and width 150.
        return CreateWindowEx(0, "PaintTestChild", "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent, 0, 0, nullptr);
    }
    static std::pair<int, int> bufferSize(HWND h) {
        plat::gfx::ScreenBuffer* b = ui::windowBuffer(h);
        // A missing buffer reads as 0 by 0, which matches neither expected size, so the comparison
        // fails instead of dereferencing null.
        return b ? std::pair{b->width(), b->height()} : std::pair{0, 0};
    }
};

TEST_F(WindowBuffers, AWindowItsChildrenCoverHoldsNoPixelsOfItsOwn) {
    struct layout {
        const char* what;
        std::vector<RECT> children;
        bool covered;
    };
    // The last case shows why adding up areas cannot decide coverage: the children have 12000 +
    // 15000 + 9000 = 36000 pixels against the parent's 20000, yet x 150 to 200, y 60 to 100 stays
    // bare.
    const layout layouts[] = {
        {"one child over all of it", {{0, 0, 200, 100}}, true},
        {"one child larger than it", {{-10, -10, 300, 150}}, true},
        {"bars above and below a client", {{0, 0, 200, 20}, {0, 20, 200, 90}, {0, 90, 200, 100}}, true},
        {"a bar at the left beside a client", {{0, 0, 20, 100}, {20, 0, 200, 100}}, true},
        {"overlapping children", {{0, 0, 150, 100}, {50, 0, 200, 100}}, true},
        {"no children", {}, false},
        {"a gap of one pixel", {{0, 0, 100, 100}, {101, 0, 200, 100}}, false},
        {"a corner left bare, the children's area more than the window's",
         {{0, 0, 200, 60}, {0, 0, 150, 100}, {0, 40, 150, 100}},
         false},
    };
    for (const layout& l : layouts) {
        HWND parent = makeParent();
        for (const RECT& r : l.children) child(parent, r);
        // No paintNow comes first, so the size has to follow the children without a paint.
        EXPECT_EQ(l.covered ? std::pair(1, 1) : std::pair(200, 100), bufferSize(parent)) << l.what;
        DestroyWindow(parent);
    }
}

// A hidden child covers nothing; a child hidden, moved or destroyed gives the window its whole
// buffer back with its own painting in it, as View > Redraw would show it.
TEST_F(WindowBuffers, AWindowUncoveredPaintsItsWholeBuffer) {
    HWND parent = makeParent();
    HWND over = child(parent, {0, 0, 200, 100});
    ui::paintNow(parent);
    ASSERT_EQ(std::pair(1, 1), bufferSize(parent));

    ShowWindow(over, SW_HIDE);
    // The size is read before paintNow: the buffer must already be whole, and the paint then only
    // has to fill it.
    EXPECT_EQ(std::pair(200, 100), bufferSize(parent));
    ui::paintNow(parent);
    EXPECT_EQ(RGB(255, 0, 0), ui::windowBuffer(parent)->pixels().colorAt(150, 50));

    ShowWindow(over, SW_SHOW);
    EXPECT_EQ(std::pair(1, 1), bufferSize(parent));
    // The child keeps the left half, so x 100 to 200 is bare; the pixel read below at (150, 50)
    // lies in that strip.
    MoveWindow(over, 0, 0, 100, 100, TRUE);
    EXPECT_EQ(std::pair(200, 100), bufferSize(parent));
    ui::paintNow(parent);
    EXPECT_EQ(RGB(255, 0, 0), ui::windowBuffer(parent)->pixels().colorAt(150, 50));

    MoveWindow(over, 0, 0, 200, 100, TRUE);
    EXPECT_EQ(std::pair(1, 1), bufferSize(parent));
    DestroyWindow(over);
    EXPECT_EQ(std::pair(200, 100), bufferSize(parent));
    ui::paintNow(parent);
    // This point stayed under the child in the half-width step above, so red here shows the parent
    // painting where the child had been.
    EXPECT_EQ(RGB(255, 0, 0), ui::windowBuffer(parent)->pixels().colorAt(10, 10));
    DestroyWindow(parent);
}

}  // namespace
