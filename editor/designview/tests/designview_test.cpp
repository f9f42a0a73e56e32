// A design's window on the design window host, headless: the menus answer by the update rules over
// the real editing state, commands cancel (or keep) the operation under way, Save of an untitled
// design asks for a file as Save As does (the writing itself is the document's), a right double
// click repeats, the click that activates a window is eaten, and Paste follows Copy.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/designview/editdesignview.h"
#include "editor/designview/testing/designhost.h"
#include "editor/designview/testing/windowtest.h"
#include "editor/window/edstate.h"
#include "platform/ui/frame.h"

namespace {

class DesignView : public WindowTest {
protected:
    void TearDown() override {
        host.reset();
        WindowTest::TearDown();
    }
    // A window on the design (an untitled one for "").
    editDesignView* open(const std::string& path) {
        host = std::make_unique<designHost>(sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n"));
        return path.empty() ? host->openNew() : host->open(path);
    }
    // Two design windows, a.sch and then b.sch (active); false when either did not open.
    bool openTwo(editDesignView*& a, editDesignView*& b) {
        fixture("designs/parts.slb");
        a = open(fixture("designs/a.sch"));
        b = a ? host->open(fixture("designs/b.sch")) : nullptr;
        return a && b && b != a;
    }
    ui::MainFrame* frame() const { return host->frame(); }
    ui::CommandState update(UINT id) { return frame()->routeUpdate(id); }
    std::unique_ptr<designHost> host;
};

TEST_F(DesignView, MenusFollowTheRulesOverTheWindowsState) {
    fixture("designs/parts.slb");
    editDesignView* view = open(fixture("designs/a.sch"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->editState(), nullptr);
    EXPECT_FALSE(update(57643).enabled) << "Undo: no step yet";
    EXPECT_FALSE(update(4358).enabled) << "Delete: nothing selected";
    EXPECT_TRUE(update(57642).enabled) << "Select All";
    EXPECT_FALSE(update(4865).enabled) << "Previous Page on page 1";
    EXPECT_FALSE(update(4609).enabled) << "Repeat: nothing to repeat";
    EXPECT_TRUE(update(4612).enabled) << "Wire";
    const ui::CommandState definition = update(4877);
    EXPECT_TRUE(definition.enabled);
    EXPECT_EQ(1, definition.check);
    EXPECT_FALSE(update(4874).enabled) << "Top on the root design";
    EXPECT_FALSE(update(32850).enabled) << "layout commands without a layout editor";

    view->setRepeatCommand(4612);
    EXPECT_TRUE(update(4609).enabled);
    EXPECT_EQ(0, view->isInstanceEditing());
}

TEST_F(DesignView, CommandsCancelTheOperationUnderWayOrActOnIt) {
    fixture("designs/parts.slb");
    editDesignView* view = open(fixture("designs/a.sch"));
    ASSERT_NE(view, nullptr);
    schState* st = view->editState();
    ASSERT_NE(st, nullptr);
    struct step {
        UINT id;
        int after;
    };
    // A wire's first point is awaited (state 2): Rotate, Flip, Redraw and the centre zooms leave
    // it; Esc and Delete cancel it.
    for (step s : {step{4363, 2}, step{4364, 2}, step{5128, 2}, step{33010, 2}, step{32768, 1}, step{4358, 1}}) {
        st->actionState = 2;
        frame()->routeCommand(s.id);
        EXPECT_EQ(s.after, st->actionState) << s.id;
    }
}

TEST_F(DesignView, SaveOfAnUntitledDesignAsksForAFile) {
    editDesignView* view = open("");
    ASSERT_NE(view, nullptr);
    const std::string path = sandbox / "saved.sch";
    responder->onFileDialog(path);
    frame()->routeCommand(ID_FILE_SAVE);
    EXPECT_EQ(path, view->document()->path()) << "the file chosen is the design's";
}

TEST_F(DesignView, SaveOfADesignWithAFileAsksNothing) {
    fixture("designs/parts.slb");
    editDesignView* view = open(fixture("designs/a.sch"));
    ASSERT_NE(view, nullptr);
    const std::string path = view->document()->path();
    frame()->routeCommand(ID_FILE_SAVE);  // a file dialog here would fail the test
    EXPECT_EQ(path, view->document()->path());
}

// A right double click runs the remembered command once more with the repeat flag; without one
// it does nothing.
TEST_F(DesignView, ARightDoubleClickPostsTheRememberedCommand) {
    fixture("designs/parts.slb");
    editDesignView* view = open(fixture("designs/a.sch"));
    ASSERT_NE(view, nullptr);
    SendMessage(view->hwnd(), WM_RBUTTONDBLCLK, 0, MAKELPARAM(40, 40));
    EXPECT_EQ(0, view->repeatFlag());
    view->setRepeatCommand(4612);
    SendMessage(view->hwnd(), WM_RBUTTONDBLCLK, 0, MAKELPARAM(40, 40));
    EXPECT_EQ(1, view->repeatFlag());
    MSG msg{};
    bool posted = false;
    // Paint and timer messages come back while the queue is read: look at a bounded number.
    for (int i = 0; i < 200 && !posted && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++i)
        posted = posted || (msg.message == WM_COMMAND && LOWORD(msg.wParam) == 4612);
    EXPECT_TRUE(posted);
}

// The click that activates an inactive design window does not reach its editing window (the
// selection of everything stays; a click reaching it would change it); the next click does.
TEST_F(DesignView, TheClickThatActivatesAWindowIsEaten) {
    editDesignView *a = nullptr, *b = nullptr;
    ASSERT_TRUE(openTwo(a, b));
    frame()->mdiActivate(a->frame());
    frame()->routeCommand(57642);  // Select All
    auto selected = [&] { return a->facts().selectedItems + a->facts().selectedSegments; };
    const int all = selected();
    ASSERT_GT(all, 1);
    frame()->mdiActivate(b->frame());
    ASSERT_EQ(b, frame()->activeView());
    ASSERT_EQ(all, selected()) << "another window's activation leaves the selection";
    auto click = [&] {
        SendMessage(a->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        SendMessage(a->hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    };
    click();
    EXPECT_EQ(a, frame()->activeView()) << "the click activated the window";
    EXPECT_EQ(all, selected()) << "and went no further";
    click();
    EXPECT_NE(all, selected()) << "the second click selects afresh";
}

// Paste is offered once Copy has put something in the program's clipboard set.
TEST_F(DesignView, PasteIsOfferedOnceSomethingIsCopied) {
    fixture("designs/parts.slb");
    editDesignView* view = open(fixture("designs/a.sch"));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(update(57637).enabled) << "Paste: nothing copied yet";
    frame()->routeCommand(57642);  // Select All
    frame()->routeCommand(57634);  // Copy
    EXPECT_TRUE(update(57637).enabled) << "Paste after Copy";
}

}  // namespace
