// The showcase without a screen: the dialog answered by the scripted responder, and the painted
// window's drawing and rubber band read back from its buffer.
#include "platform/wx/tests/showcase.h"

#include "platform/base/msgloop.h"
#include "platform/gfx/device.h"
#include "platform/ui/backend.h"
#include "platform/ui/paint.h"
#include "platform/ui/responder.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a fresh ui layer and a shown canvas whose log lines and Apply presses collect in
// the members.
class ShowcaseHeadless : public ::testing::Test {
protected:
    void SetUp() override {
        ui::resetForTests();
        // Turns a failure reported by the ui layer into a failure of the running test.
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
        showcase::registerResources();
        hooks.log = [this](const std::string& line) { log.push_back(line); };
        hooks.apply = [this](HWND) { ++applied; };
        // The hooks must be filled by now, since createCanvas copies them.
        canvas = showcase::createCanvas(hooks);
        ASSERT_NE(canvas, 0u);
        ShowWindow(canvas, SW_SHOWNORMAL);
    }
    void TearDown() override { ui::resetForTests(); }

    std::vector<std::string> log;
    showcase::Hooks hooks;
    int applied = 0;
    HWND canvas = 0;
};

TEST_F(ShowcaseHeadless, DialogSeesTheScriptedUserSession) {
    ui::ScriptedResponder r;
    r.onDialog("DLGSHOWCASE")
        .type(showcase::kNameEdit, "hello")
        .check(showcase::kGridCheck)
        .press(showcase::kApplyButton)
        .press(IDOK);
    // The modal dialog runs inside pumpPending, so the responder and its script have to be in
    // place before that call.
    PostMessage(canvas, showcase::kOpenDialog, 0, 0);
    plat::pumpPending();
    EXPECT_TRUE(r.unused().empty());
    EXPECT_EQ(showcase::dialogEvents(log), showcase::expectedSession());
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(IsWindowEnabled(canvas)) << "the owner comes back after the dialog";
}

TEST_F(ShowcaseHeadless, ListChoiceAndCancel) {
    ui::ScriptedResponder r;
    r.onDialog("DLGSHOWCASE").select(showcase::kLayerList, 2).press(IDCANCEL);
    PostMessage(canvas, showcase::kOpenDialog, 0, 0);
    plat::pumpPending();
    // IDCANCEL is 2, which appears both as the button's id and as the dialog's result. Unlike OK,
    // Cancel logs no control state.
    const std::vector<std::string> want = {"notify 401 LBN_SELCHANGE", "notify 2 BN_CLICKED", "end cancel",
                                           "dialog result 2"};
    EXPECT_EQ(showcase::dialogEvents(log), want);
}

TEST_F(ShowcaseHeadless, PaintedWindowAndRubberBandThatLeavesNoTrace) {
    ui::paintNow(canvas);
    plat::gfx::ScreenBuffer* buffer = ui::windowBuffer(canvas);
    ASSERT_NE(buffer, nullptr);
    RECT dirty;
    // Clears what the first paint reported, so that the later check sees only the area the band
    // touched.
    buffer->takeDirty(dirty);
    const plat::gfx::PixelView before = buffer->pixels();
    // Copied, because the view holds just a pointer to the pixels. The stride is in bytes and a
    // pixel takes four, so stride / 4 is the number of pixels in a row.
    const std::vector<std::uint32_t> painted(before.data, before.data + before.stride / 4 * before.height);
    EXPECT_EQ(before.colorAt(100, 90), RGB(200, 225, 255)) << "inside the blue rectangle";
    EXPECT_EQ(before.colorAt(5, 5), RGB(255, 255, 255));

    SendMessage(canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
    SendMessage(canvas, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 150));
    EXPECT_EQ(GetCapture(), canvas);
    const plat::gfx::PixelView during = buffer->pixels();
    // The band's left edge runs along x = 20 from y = 30 to 150. The grid dots lie at 10, 30, 50
    // and so on, so this pixel was plain white before.
    EXPECT_EQ(during.colorAt(20, 100), RGB(0, 0, 0)) << "the band's left edge, inverted white";
    ASSERT_TRUE(buffer->takeDirty(dirty)) << "drawing outside the paint is reported for refreshing";
    EXPECT_LE(dirty.left, 20);
    EXPECT_GE(dirty.right, 200);

    SendMessage(canvas, WM_LBUTTONUP, 0, MAKELPARAM(200, 150));
    EXPECT_EQ(GetCapture(), 0u);
    const plat::gfx::PixelView after = buffer->pixels();
    // Covers all three inversion steps: the press draws, the move erases and redraws, the release
    // erases.
    EXPECT_TRUE(std::equal(painted.begin(), painted.end(), after.data)) << "inverting twice restores every pixel";
    const std::vector<std::string> want = {"canvas down 20 30", "canvas up 200 150"};
    EXPECT_EQ(log, want);
}

TEST_F(ShowcaseHeadless, MessageBoxAnsweredByTheScript) {
    ui::ScriptedResponder r;
    r.onMessageBox(IDNO, "Keep the drawing");
    // The character is logged before the box opens. IDNO is 7, hence "box 7".
    PostMessage(canvas, WM_CHAR, 'm', 1);
    plat::pumpPending();
    const std::vector<std::string> want = {"canvas char m", "box 7"};
    EXPECT_EQ(log, want);
    ASSERT_EQ(r.boxes().size(), 1u);
    EXPECT_EQ(r.boxes()[0].caption, "Keep drawing");
}

TEST_F(ShowcaseHeadless, EscapeClosesAndEndsTheLoop) {
    PostMessage(canvas, WM_KEYDOWN, VK_ESCAPE, 1);
    // False tells that the loop is to end; the quit message can still be fetched afterwards, as
    // the PeekMessage below shows.
    EXPECT_FALSE(plat::pumpPending());
    EXPECT_FALSE(IsWindow(canvas));
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
}

}  // namespace
