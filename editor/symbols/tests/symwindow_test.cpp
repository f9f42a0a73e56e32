// A symbol-editor action manager in a headless editing window (kind 1): the window's clicks reach
// the table and select, and the window's text snapping uses the symbol editor's own text grid
// while the schematic editor's "TEXTGRIDSIZE" stays as it was.
#include "editor/draw/devices/window.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/tests/symtest.h"
#include "editor/window/editview.h"
#include "platform/base/window.h"
#include "platform/base/winmsg.h"

namespace {

class SymbolWindow : public symtest::SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        view = createEditView(0, WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
        win = std::make_unique<schWnd>(1, view, view, nullptr, 0);
        attachEditWindow(view, win.get());
        act = new symAct(win.get());
        win->setActions(act);
        win->activate();
        win->setPageUnits(0, 10);
        sym = symtest::makeSymbol();
        act->st.setSymbol(sym.get(), false);
    }
    void TearDown() override {
        act->st.setSymbol(nullptr, false);
        attachEditWindow(view, nullptr);
        win.reset();
        schWnd::setCurrent(nullptr);
        setCurrentDevice(nullptr);
        SymbolTest::TearDown();
    }
    // The client pixel of a window point.
    point pixelOf(point p) {
        win->device->beginDraw(1, nullptr, nullptr);
        win->device->logicalToDevice(&p);
        win->device->endDraw(1, nullptr);
        return p;
    }
    void click(point at) {
        const point px = pixelOf(at);
        const LPARAM where = MAKELPARAM(static_cast<WORD>(px.x), static_cast<WORD>(px.y));
        SendMessage(view, WM_LBUTTONDOWN, 0, where);
        SendMessage(view, WM_LBUTTONUP, 0, where);
    }

    HWND view = 0;
    std::unique_ptr<schWnd> win;
    symAct* act = nullptr;
    std::unique_ptr<libsymdef> sym;
};

TEST_F(SymbolWindow, ClicksOfTheWindowSelectThroughTheTable) {
    ASSERT_EQ(&act->st, win->symEditState());
    click(point{30, 45});
    EXPECT_TRUE(act->st.selection.hasGraphic(symtest::rectOf(*sym)));
    click(point{150, 150});
    EXPECT_TRUE(act->st.selection.empty());
    EXPECT_EQ(1, act->st.actionState);
}

// Mend: texts of a symbol window snap to the symbol editor's text grid of 2; the shared
// "TEXTGRIDSIZE" is neither changed nor marked to be written.
TEST_F(SymbolWindow, TextsSnapToTheSymbolTextGridAndTheSchematicTextGridStays) {
    cfg_TEXTGRIDSIZE.value = 5;
    cfg_TEXTGRIDSIZE.changed = false;
    win->activate();
    point p{23, 37};
    win->snapTextPoint(&p, nullptr);
    EXPECT_EQ(24, p.x);
    EXPECT_EQ(38, p.y);
    EXPECT_EQ(5, cfg_TEXTGRIDSIZE.value);
    EXPECT_FALSE(cfg_TEXTGRIDSIZE.changed);
    // The window's grid while it is current is the symbol grid.
    EXPECT_EQ(cfg_symgridsize.value, cfg_GRIDSIZE.value);
    win->setActions(nullptr);
    act = new symAct(win.get());
    win->setActions(act);
    EXPECT_EQ(5, cfg_TEXTGRIDSIZE.value);
    EXPECT_FALSE(cfg_TEXTGRIDSIZE.changed);
}

}  // namespace
