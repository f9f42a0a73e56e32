// The schematic action manager: every row of the transition table (written here as the table is
// read, state by state) runs its action and reaches its next state; unmatched pairs, the blocking
// run modes and a window without a page are ignored; the edit step ends after the wire, edit and
// place actions; Esc and the mode keys; the title cases with the bridge's dirty flag; auto-save.
#include <filesystem>
#include <set>
#include <sstream>

#include "editor/document/schematic.h"
#include "editor/window/schact.h"
#include "editor/window/tests/wintest.h"
#include "platform/ui/cursor.h"

namespace {

// The table as rows "state: event -> action -> next; ..." ("stay": the state does not change).
const char* const expectedTable[] = {
    "1: 0 -> 1 -> 1; 1 -> 35 -> 1; 3 -> 33 -> 1; 4 -> 3 -> 1; 7 -> 23 -> stay; 8 -> 8 -> 12; 12 -> 150 -> 1; 2 -> 99 "
    "-> 1",
    "18: 0 -> 1 -> 18; 3 -> 45 -> 1; 2 -> 45 -> 1; 4 -> 3 -> 18",
    "2: 0 -> 12 -> 3; 2 -> 14 -> 1; 3 -> 14 -> 1; 4 -> 12 -> 3; 12 -> 15 -> 2",
    "3: 0 -> 13 -> 3; 2 -> 14 -> 1; 3 -> 16 -> 1; 8 -> 15 -> 3; 12 -> 15 -> 3",
    "4: 0 -> 26 -> 5; 2 -> 28 -> 1; 3 -> 28 -> 1; 4 -> 26 -> 5",
    "5: 0 -> 27 -> 5; 2 -> 28 -> 1; 3 -> 30 -> 1; 8 -> 29 -> 5; 12 -> 29 -> 5",
    "6: 0 -> 31 -> 7; 2 -> 14 -> 1; 3 -> 14 -> 1; 4 -> 31 -> 7; 12 -> 15 -> 6",
    "7: 0 -> 13 -> 7; 2 -> 14 -> 1; 3 -> 16 -> 1; 8 -> 15 -> 7; 12 -> 15 -> 7",
    "9: 0 -> 34 -> 9; 2 -> 7 -> 1; 3 -> 7 -> 1; 8 -> 4 -> 9; 12 -> 4 -> 9",
    "8: 0 -> 34 -> 8; 2 -> 7 -> 1; 3 -> 7 -> 1; 8 -> 4 -> 8; 12 -> 4 -> 8",
    "10: 0 -> 34 -> 10; 2 -> 7 -> 1; 3 -> 7 -> 1; 8 -> 4 -> 10; 12 -> 4 -> 10",
    "11: 0 -> 9 -> 1; 4 -> 9 -> 1; 2 -> 10 -> 1; 3 -> 9 -> 1; 8 -> 11 -> 11",
    "12: 0 -> 6 -> 1; 4 -> 6 -> 1; 2 -> 24 -> 19; 8 -> 4 -> 12",
    "13: 0 -> 21 -> 1; 2 -> 22 -> 1; 3 -> 21 -> 13",
    "14: 0 -> 21 -> 1; 2 -> 22 -> 1; 3 -> 21 -> 14",
    "15: 0 -> 22 -> 1; 2 -> 22 -> 1; 3 -> 22 -> 1; 8 -> 32 -> 16",
    "16: 0 -> 21 -> 1; 2 -> 10 -> 1; 3 -> 0 -> 1; 8 -> 11 -> 16",
    "17: 0 -> 21 -> 1; 2 -> 22 -> 1; 3 -> 21 -> 17",
    "19: 0 -> 0 -> 1; 4 -> 0 -> 1",
    "20: 0 -> 70 -> 21; 2 -> 72 -> 1; 3 -> 70 -> 21; 4 -> 70 -> 21",
    "21: 0 -> 71 -> 1; 2 -> 72 -> 1; 3 -> 71 -> 1; 4 -> 71 -> 1; 11 -> 71 -> 1; 10 -> 73 -> 21; 8 -> 73 -> 21; 12 -> "
    "73 -> 21",
    "22: 0 -> 80 -> 23; 2 -> 82 -> 1; 3 -> 80 -> 23; 4 -> 80 -> 23",
    "23: 0 -> 81 -> 1; 2 -> 82 -> 1; 3 -> 81 -> 1; 4 -> 81 -> 1; 11 -> 81 -> 1; 10 -> 83 -> 23; 8 -> 83 -> 23; 12 -> "
    "83 -> 23",
    "26: 0 -> 75 -> 27; 2 -> 78 -> 1; 3 -> 75 -> 27; 4 -> 75 -> 27",
    "27: 0 -> 77 -> 28; 2 -> 78 -> 1; 3 -> 77 -> 28; 4 -> 77 -> 28; 8 -> 79 -> 27; 12 -> 79 -> 27",
    "28: 0 -> 76 -> 1; 2 -> 78 -> 1; 3 -> 76 -> 1; 4 -> 76 -> 1; 11 -> 76 -> 1; 10 -> 79 -> 28; 8 -> 79 -> 28; 12 -> "
    "79 -> 28",
    "24: 0 -> 85 -> 25; 2 -> 87 -> 1; 3 -> 87 -> 1; 4 -> 85 -> 25; 12 -> 88 -> 24",
    "25: 0 -> 86 -> 25; 2 -> 87 -> 1; 3 -> 89 -> 1; 8 -> 88 -> 25; 12 -> 88 -> 25",
    "29: 0 -> 90 -> 1; 2 -> 87 -> 1; 11 -> 90 -> 1; 10 -> 88 -> 29; 8 -> 88 -> 29",
    "30: 0 -> 95 -> 31; 2 -> 97 -> 1; 3 -> 95 -> 31; 4 -> 95 -> 31",
    "31: 0 -> 96 -> 1; 2 -> 97 -> 1; 3 -> 96 -> 1; 4 -> 96 -> 1; 11 -> 96 -> 1; 10 -> 98 -> 31; 8 -> 98 -> 31; 12 -> "
    "98 -> 31",
};

struct expectedRow {
    int state, event, action, next;  // next 0: stays
};

// Splits each line at the semicolons after reading the state and its colon; the arrows are read as
// words and dropped. In the line of state 1, the item 7 -> 23 -> stay gives the row {1, 7, 23, 0}.
// 0 can stand for staying because no row names state 0 as its next.
std::vector<expectedRow> expectedRows() {
    std::vector<expectedRow> rows;
    for (const char* line : expectedTable) {
        std::istringstream in(line);
        int state = 0;
        char colon = 0;
        in >> state >> colon;
        std::string item;
        while (std::getline(in, item, ';')) {
            std::istringstream t(item);
            int event = 0, action = 0;
            std::string arrow1, arrow2, next;
            t >> event >> arrow1 >> action >> arrow2 >> next;
            rows.push_back({state, event, action, next == "stay" ? 0 : std::stoi(next)});
        }
    }
    return rows;
}

// Records each action it runs; chosen actions answer non-zero.
class recordingAct : public schAct {
public:
    using schAct::schAct;
    // The action is noted before anything else, so the list shows what was asked for even when
    // keeps answers in place of the real routine. beginsStepFor opens an edit step first, as an
    // editing action would.
    int runAction(unsigned action, point* at) override {
        ran.push_back(static_cast<int>(action));
        if (action == beginsStepFor && st.pg) st.pg->beginStep();
        return keeps.count(static_cast<int>(action)) ? 1 : schAct::runAction(action, at);
    }
    std::vector<int> ran;
    // Actions answered with 1 without being run; a non-zero answer leaves the state as it was.
    std::set<int> keeps;
    unsigned beginsStepFor = 0;
};

class testHost : public actionHost {
public:
    int runMode() override { return mode; }
    int viewNumber(schWnd*) override { return number; }
    void invalidateWindowsOf(schematic*) override { ++invalidated; }
    void refreshWindowsOf(schematic*) override { ++refreshed; }
    // The call is noted whatever it answers, so refused attempts can be counted too. Just the file
    // name is kept, so that the expected texts do not depend on the sandbox folder.
    long setFileDirty(const char* path, bool dirty) override {
        told.push_back(std::string(dirty ? "dirty " : "clean ") + std::filesystem::path(path).filename().string());
        return answer;
    }
    int mode = 0, number = 0, invalidated = 0, refreshed = 0;
    long answer = 1;
    std::vector<std::string> told;
};

class Actions : public wintest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        act = new recordingAct(win.get());
        act->st.pg = &pg;
        act->st.pageNumber = 1;
        win->setActions(act);
        setActionHost(&host);
    }
    void TearDown() override {
        // The host is a member of this fixture and the Shift state is set outside it, so both are
        // reset before the next test can meet them.
        setActionHost(nullptr);
        plat::setKeyState(VK_SHIFT, false);
        WindowTest::TearDown();
    }
    // A design read from the fixtures copied into the sandbox.
    std::unique_ptr<schematic> readDesign(const std::string& folder = "") {
        const std::string dir = folder.empty() ? sandbox.path() : sandbox.folder(folder);
        for (const char* name : {"ladder.sch", "parts.slb"})
            std::filesystem::copy_file(std::string(SUITE_TEST_FIXTURES) + "/" + name, dir + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
        auto d = std::make_unique<schematic>();
        EXPECT_EQ(0, d->read((dir + "/ladder.sch").c_str()));
        return d;
    }
    std::string title() { return win->title() ? win->title() : ""; }
    point at{100, 200};
    recordingAct* act = nullptr;
    testHost host;
};

TEST_F(Actions, EveryRowRunsItsActionAndReachesItsNextState) {
    const std::vector<expectedRow> rows = expectedRows();
    // Both tables are walked in step, so the count is checked first, and a change of row order
    // fails as well.
    ASSERT_EQ(static_cast<std::size_t>(schematicTransitionCount), rows.size());
    int n = 0;
    for (const expectedRow& r : rows) {
        const transitionRow& t = schematicTransitions[n++];
        EXPECT_EQ(r.state, static_cast<int>(t.state)) << "row " << n - 1;
        act->ran.clear();
        // Setting the state directly keeps the rows independent: a wrong next state in one does
        // not spoil the following ones.
        act->st.actionState = r.state;
        act->event(r.event, &at);
        EXPECT_EQ(std::vector<int>{r.action}, act->ran) << "state " << r.state << " event " << r.event;
        EXPECT_EQ(r.next ? r.next : r.state, act->st.actionState) << "state " << r.state << " event " << r.event;
    }
    // The table ends with a row of state 0 that the count does not include.
    EXPECT_EQ(0u, schematicTransitions[schematicTransitionCount].state);
}

// Takes the 31 states times 13 events, less the pairs in the table, and expects no action and no
// change of state. Events 5, 6 and 9 occur in no row, so they must be ignored in each state.
TEST_F(Actions, UnmatchedPairsRunNothing) {
    std::set<std::pair<int, int>> named;
    for (const expectedRow& r : expectedRows()) named.insert({r.state, r.event});
    for (int state = 1; state <= 31; ++state) {
        for (int event = 0; event <= 12; ++event) {
            if (named.count({state, event})) continue;
            act->ran.clear();
            act->st.actionState = state;
            act->event(event, &at);
            EXPECT_TRUE(act->ran.empty()) << state << "/" << event;
            EXPECT_EQ(state, act->st.actionState) << state << "/" << event;
        }
    }
}

TEST_F(Actions, BlockingRunModesAndNoPageIgnoreEvents) {
    for (int mode : {1, 2}) {
        host.mode = mode;
        act->event(0, &at);
        EXPECT_TRUE(act->ran.empty()) << mode;
    }
    host.mode = 0;
    act->st.pg = nullptr;
    act->event(0, &at);
    EXPECT_TRUE(act->ran.empty());
    act->st.pg = &pg;
    // With the mode and the page put back the same event runs action 1, which shows that the
    // blocks above were the cause and not the event.
    act->event(0, &at);
    EXPECT_EQ(std::vector<int>{1}, act->ran);
}

TEST_F(Actions, TheEditStepEndsAfterWireEditAndPlaceActionsWhateverTheyAnswer) {
    for (const expectedRow& r : expectedRows()) {
        // Here the action opens a step and also answers non-zero. The event must then close the
        // step for the five actions named below and leave it open for the others, while the
        // non-zero answer keeps the state in both cases.
        act->beginsStepFor = static_cast<unsigned>(r.action);
        act->keeps = {r.action};  // an answer that keeps the state changes nothing here
        act->st.actionState = r.state;
        act->event(r.event, &at);
        const bool ends = r.action == 13 || r.action == 14 || r.action == 16 || r.action == 33 || r.action == 34;
        EXPECT_EQ(ends ? 0 : 1, pg.stepBegun) << "action " << r.action;
        EXPECT_EQ(r.state, act->st.actionState) << "a non-zero answer keeps the state, action " << r.action;
        // A step left open is closed by hand so that the next row begins without one.
        if (pg.stepBegun) pg.commitStep();
    }
}

TEST_F(Actions, EscapeIsARightReleaseAtThePointer) {
    act->st.actionState = 13;  // zoom in at a point
    // The cursor is set in screen coordinates, so the client point is converted first.
    POINT p{30, 40};
    ClientToScreen(view, &p);
    ui::setCursorPosition(p.x, p.y);
    // Escape arrives as event 2, the code of a right release: in state 13 that runs action 22 and
    // goes to state 1.
    SendMessage(view, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(std::vector<int>{22}, act->ran);
    EXPECT_EQ(1, act->st.actionState);
}

TEST_F(Actions, ModeKeysSwitchOnAndWithShiftOff) {
    struct recordingBar : editStatusBar {
        void setText(const char* t) override { last = t; }
        void setTextId(int) override {}
        void setCursorPos(int, int) override {}
        std::string last;
    } bar;
    win->statusBar = &bar;
    struct Case {
        int vk;
        cfgbool* item;
        const char* on;
    };
    const Case cases[] = {
        {VK_F4, &cfg_textStayOnGrid, "Text stay on grid mode is now "},
        {VK_F5, &cfg_orthogonal, "Orthogonal mode is now "},
        {VK_F6, &cfg_stayOnGrid, "Stay on grid mode is now "},
        {VK_F7, &cfg_autolabel, "Auto label mode is now "},
        {VK_F8, &cfg_autoRpt, "Auto repeat mode is now "},
        {VK_F9, &cfg_rubberband, "Rubberband mode is now "},
    };
    // Shift is a key state and not part of the key message, so it is set apart from it. Each pass
    // goes off and then on, which leaves the six switches on at the end.
    for (const Case& c : cases) {
        plat::setKeyState(VK_SHIFT, true);
        SendMessage(view, WM_KEYDOWN, static_cast<WPARAM>(c.vk), 1);
        EXPECT_EQ(0, c.item->value) << c.on;
        EXPECT_EQ(std::string(c.on) + "off.", bar.last);
        plat::setKeyState(VK_SHIFT, false);
        SendMessage(view, WM_KEYDOWN, static_cast<WPARAM>(c.vk), 1);
        EXPECT_EQ(1, c.item->value) << c.on;
        EXPECT_EQ(std::string(c.on) + "on.", bar.last);
    }
    // The mode keys are handled apart from the transition table.
    EXPECT_TRUE(act->ran.empty());
    win->statusBar = nullptr;
}

TEST_F(Actions, OrthogonalSwitchReLaysTheOperationOnlyWhenItChanges) {
    struct relaying : recordingAct {
        using recordingAct::recordingAct;
        void orthogonalOn() override { calls += "on "; }
        void orthogonalOff() override { calls += "off "; }
        std::string calls;
    };
    auto* r = new relaying(win.get());
    r->st.pg = &pg;
    win->setActions(r);
    // Begins switched off. Shift+F5 then changes nothing, the first plain F5 turns the switch on
    // and calls orthogonalOn, and the second finds it on already, so one call is recorded for
    // three keys.
    cfg_orthogonal.value = 0;
    plat::setKeyState(VK_SHIFT, true);
    SendMessage(view, WM_KEYDOWN, VK_F5, 1);  // already off: only the text
    plat::setKeyState(VK_SHIFT, false);
    SendMessage(view, WM_KEYDOWN, VK_F5, 1);
    SendMessage(view, WM_KEYDOWN, VK_F5, 1);  // already on
    EXPECT_EQ("on ", r->calls);
    act = nullptr;
}

TEST_F(Actions, TitleCases) {
    act->updateTitle();
    EXPECT_EQ("Draftworks:<none>:", title());
    std::unique_ptr<schematic> d = readDesign();
    act->st.design = d.get();
    act->updateTitle();
    EXPECT_EQ(" ladder.sch  p.1   ", title());
    d->flags |= designNeedsSave;
    // The first character of the title is the save mark, a star or a space. A view number of 2 is
    // shown as :2, and 0 is left out.
    host.number = 2;
    act->updateTitle();
    EXPECT_EQ("*ladder.sch:2  p.1   ", title());
    host.number = 0;
    // A stale simulation adds its mark to the title and has the windows repainted once, when the
    // mark first appears.
    d->simState = simStale;
    act->updateTitle();
    EXPECT_EQ("*ladder.sch  p.1 (stale)  ", title());
    EXPECT_EQ(1, host.invalidated);
    act->updateTitle();  // already showing it: no second repaint
    EXPECT_EQ(1, host.invalidated);
    d->simState = simNone;
    d->instanceEdit = 1;
    act->updateTitle();
    EXPECT_EQ("*ladder.sch  p.1  Instance Editing Only ", title());
    // The text after the dot in the folder name chkpoint.abc becomes the checkpoint's name in the
    // title.
    std::unique_ptr<schematic> kept = readDesign("chkpoint.abc");
    act->st.design = kept.get();
    act->updateTitle();
    EXPECT_EQ(" ladder.sch  p.1   (CheckPoint abc)", title());
    // The design is freed when the test returns, before TearDown runs, so the manager must let go
    // of it first.
    act->st.design = nullptr;
}

TEST_F(Actions, TheBridgeIsToldWithTheTitleAndAFailedCallIsTriedAgain) {
    std::unique_ptr<schematic> d = readDesign();
    act->st.design = d.get();
    act->updateTitle();
    d->flags |= designNeedsSave;
    host.answer = 0;  // the bridge cannot be reached
    act->updateTitle();
    host.answer = 1;
    // Just an accepted call is remembered as told. The failed dirty message is therefore sent
    // again here, and the update after it sends nothing, which gives four calls for five title
    // updates.
    act->updateTitle();
    act->updateTitle();  // told already: not again
    d->flags &= ~static_cast<unsigned>(designNeedsSave);
    act->updateTitle();
    EXPECT_EQ(
        (std::vector<std::string>{"clean ladder.sch", "dirty ladder.sch", "dirty ladder.sch", "clean ladder.sch"}),
        host.told);
    act->st.design = nullptr;
}

TEST_F(Actions, AnEventThatChangesTheMarksRebuildsTheTitle) {
    std::unique_ptr<schematic> d = readDesign();
    act->st.design = d.get();
    // The handler stands in for action 1, which event 0 runs in state 1, and marks the page as
    // changed. event has to notice the new mark itself, as the test does not call updateTitle.
    setActionHandler(1, [&](schAct&, point*) {
        pg.state |= PAGE_MODIFIED;
        return 0;
    });
    act->event(0, &at);
    EXPECT_EQ('*', title()[0]);
    EXPECT_EQ(1, host.refreshed);
    // The handler is registered outside the manager and holds references into this test, so it is
    // removed before they end.
    clearActionHandlers();
    act->st.design = nullptr;
}

TEST_F(Actions, AutoSaveWritesCopiesBesideTheDesignAndNeverOverIt) {
    std::unique_ptr<schematic> d = readDesign();
    act->st.design = d.get();
    const std::string before = sandbox.read("ladder.sch");
    // The answer is 0 both when nothing needs saving and when copies are written, so the test
    // looks at the files.
    EXPECT_EQ(0, act->autoSave());  // unchanged since the last save: nothing written
    EXPECT_FALSE(std::filesystem::exists(sandbox / "ladder.scv"));
    d->autosaveDirty = 1;
    EXPECT_EQ(0, act->autoSave());
    EXPECT_TRUE(std::filesystem::exists(sandbox / "ladder.scv"));
    EXPECT_TRUE(std::filesystem::exists(sandbox / "ladder.xrv"));
    EXPECT_EQ(before, sandbox.read("ladder.sch"));
    act->st.design = nullptr;
}

TEST_F(Actions, APartChosenForPlacingRenamesOnlyWhenItDiffers) {
    act->setPartName("R");
    EXPECT_STREQ("R", act->st.symbolName);
    act->updateTitle();
    act->setPartName("r");  // the same without regard to case
    // The first spelling stays, since the second name counts as the same and is not copied.
    EXPECT_STREQ("R", act->st.symbolName);
}

}  // namespace
