/*
 * Exercises the default behaviour of wnd through a small subclass whose scroll handlers log their
 * arguments instead of scrolling. Every test builds its own object and, where a real window is
 * needed, assigns the handles by hand before calling the method under test. The results are then
 * read back from the window system or from the log, so the checks cover effects as well as return
 * values.
 */
#include "editor/foundation/gui/wnd.h"

#include "editor/foundation/gui/tests/dlgtest.h"
#include "platform/ui/cursor.h"
#include "platform/ui/paint.h"

#include <string>
#include <vector>

namespace {

using dlgtest::DialogTest;

// The two handlers add different bases to the code, so a result alone tells which one ran: 103
// would be horizontal code 3, 203 vertical code 3.
class recordingWnd : public wnd {
public:
    int hScroll(int code, int position) override {
        calls.push_back("h " + std::to_string(code) + " " + std::to_string(position));
        return 100 + code;
    }
    int vScroll(int code, int position) override {
        calls.push_back("v " + std::to_string(code) + " " + std::to_string(position));
        return 200 + code;
    }
    int close() override { return 0; }
    std::vector<std::string> calls;
};

using WindowBase = DialogTest;

TEST_F(WindowBase, ScrollCommandRoutesCodesZeroToSevenWithThumbPositions) {
    recordingWnd w;
    struct Case {
        int code;
        int vertical;
        LRESULT result;
        const char* call;
    };
    const Case cases[] = {
        {0, 0, 100, "h 0 -1"}, {1, 1, 201, "v 1 -1"}, {2, 0, 102, "h 2 -1"}, {3, 1, 203, "v 3 -1"},
        {4, 0, 104, "h 4 77"}, {5, 1, 205, "v 5 77"}, {6, 0, 106, "h 6 -1"}, {7, 1, 207, "v 7 -1"},
    };
    for (const Case& c : cases) {
        w.calls.clear();
        // The code travels in the low word and the thumb position in the high word. Only codes 4
        // and 5 hand the 77 on; the others must report -1 although the same 77 is present.
        const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(c.code), 77);
        EXPECT_EQ(w.scrollCommand(wParam, 0, c.vertical), c.result) << c.code;
        EXPECT_EQ(w.calls, std::vector<std::string>{c.call}) << c.code;
    }
    // SB_ENDSCROLL and anything above 7 answer wParam and call nothing.
    w.calls.clear();
    for (int code : {8, 9, 0x7FFF}) {
        const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(code), 5);
        EXPECT_EQ(w.scrollCommand(wParam, 0, 1), static_cast<LRESULT>(wParam));
    }
    EXPECT_TRUE(w.calls.empty());
}

TEST_F(WindowBase, SetTitleChangesTheFrameOnlyForANewText) {
    const HWND frame = makeMainWindow("Frame");
    const HWND view =
        CreateWindowEx(0, "FoundationTestMain", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, frame, 0, 0, nullptr);
    recordingWnd w;
    w.view = view;
    w.window = view;
    EXPECT_EQ(w.title(), nullptr);
    w.setTitle("page1.sch");
    char text[64];
    GetWindowText(frame, text, sizeof text);
    EXPECT_STREQ(text, "page1.sch");
    // Changing the frame behind the object's back makes a repeated write visible: if setTitle
    // wrote the same text again, this string would be lost.
    SetWindowText(frame, "changed elsewhere");
    w.setTitle("page1.sch");  // the same text: the frame is not touched
    GetWindowText(frame, text, sizeof text);
    EXPECT_STREQ(text, "changed elsewhere");
    w.setTitle("page2.sch");
    GetWindowText(frame, text, sizeof text);
    EXPECT_STREQ(text, "page2.sch");
    EXPECT_STREQ(w.title(), "page2.sch");
}

TEST_F(WindowBase, DefaultsPaintBringToFrontAndCursor) {
    const HWND frame = makeMainWindow("Frame");
    recordingWnd w;
    w.window = frame;
    EXPECT_EQ(w.timer(3), -1);
    EXPECT_EQ(w.resetState(), 1);
    // Gives the frame a pending update region; paint must validate it, or GetUpdateRect below
    // would still find one.
    InvalidateRect(frame, nullptr, TRUE);
    w.paint();
    RECT r;
    EXPECT_FALSE(GetUpdateRect(frame, &r, FALSE));

    ShowWindow(frame, SW_MINIMIZE);
    w.bringToFront();
    EXPECT_FALSE(IsIconic(frame));
    EXPECT_EQ(GetActiveWindow(), frame);

    RECT window;
    GetWindowRect(frame, &window);
    // Client point (0, 0) in screen coordinates, which shows that the cursor methods work relative
    // to the client area and not to the window's outer corner.
    POINT origin{};
    ClientToScreen(frame, &origin);
    w.setCursorPos(10, 20);
    POINT screen;
    GetCursorPos(&screen);
    EXPECT_EQ(screen.x, origin.x + 10);
    EXPECT_EQ(screen.y, origin.y + 20);
    int x = 0;
    int y = 0;
    w.getCursorPos(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
}

}  // namespace
