// Navigate > Top over hierarchy records: one level, intermediate levels (29144 Yes and No), a symbol
// level above, a window that stays open, and a window without a record.
#include <gtest/gtest.h>

#include "editor/designview/page/levelnav.h"
#include "editor/document/hierstate.h"
#include "platform/ui/msgbox.h"

namespace {

// Mode 1 marks a symbol level and 0 a schematic one, as the hierarchy below sets them up.
class fakeWindow : public levelWindow {
public:
    fakeWindow(const char* name, int mode) : name(name), mode_(mode) {}
    int mode() const override { return mode_; }
    levelWindowState* copyCurrentState() override { return nullptr; }
    std::string name;

private:
    int mode_;
};

// Writes each call to one log, so a test can check the order across closing, asking and
// activating. The casts are unchecked: every window handed to it has to be a fakeWindow.
class recordingNavigator : public levelNavigator {
public:
    int closeView(levelWindow* w) override {
        log.push_back("close " + static_cast<fakeWindow*>(w)->name);
        // A nonzero answer means the window did not close; popToTop stops there and returns it.
        return static_cast<fakeWindow*>(w)->name == staysOpen ? 1 : 0;
    }
    int askSaveSymbol(levelWindow* w) override {
        log.push_back("save? " + static_cast<fakeWindow*>(w)->name);
        return 0;
    }
    int askCloseIntermediate() override {
        log.push_back("29144");
        return answer;
    }
    void activateFrame(levelWindow* w) override { log.push_back("front " + static_cast<fakeWindow*>(w)->name); }
    int answer = IDYES;
    std::string staysOpen;
    std::vector<std::string> log;
};

// symbol level "sym" above the schematic levels "top" > "mid" > "low".
struct hierarchy {
    // The windows are declared before root because members are built in that order and root takes
    // the address of sym.
    fakeWindow sym{"sym", 1}, top{"top", 0}, mid{"mid", 0}, low{"low", 0};
    hierLevelState root{&sym};
    hierarchy() {
        hierLevelState* t = root.addChild(&top);
        hierLevelState* m = t->addChild(&mid);
        hierLevelState* l = m->addChild(&low);
        // The link runs both ways: a level record is made with its window, and the window points
        // back to its record, from which popToTop finds the levels above.
        top.windowRecord = t;
        mid.windowRecord = m;
        low.windowRecord = l;
        sym.windowRecord = &root;
    }
};

TEST(LevelNavigation, TopAsksBeforeClosingIntermediateLevels) {
    struct row {
        const char* what;
        int answer;
        std::string staysOpen;
        std::vector<std::string> log;
        int result;
    };
    // All rows start at "low". In the last one low closes, mid answers 1, top is never tried, and
    // sym still comes to the front with 1 as the result.
    const row rows[] = {
        {"Yes closes every level below the symbol level",
         IDYES,
         "",
         {"29144", "close low", "close mid", "close top", "front sym"},
         0},
        {"No closes this window only", IDNO, "", {"29144", "close low", "front sym"}, 0},
        {"a level that stays open stops the closing",
         IDYES,
         "mid",
         {"29144", "close low", "close mid", "front sym"},
         1},
    };
    for (const row& r : rows) {
        // Built anew for each row, so no records or log entries carry over from the one before.
        hierarchy h;
        recordingNavigator nav;
        nav.answer = r.answer;
        nav.staysOpen = r.staysOpen;
        EXPECT_EQ(popToTop(&h.low, nav), r.result) << r.what;
        EXPECT_EQ(nav.log, r.log) << r.what;
    }
}

TEST(LevelNavigation, OneLevelClosesWithoutAQuestion) {
    hierarchy h;
    recordingNavigator nav;
    EXPECT_EQ(popToTop(&h.top, nav), 0);
    // No 29144 here: top sits directly below sym, so there is no level between them.
    EXPECT_EQ(nav.log, (std::vector<std::string>{"close top", "front sym"}));

    // A symbol level below a schematic one asks its save questions first.
    fakeWindow schem("schem", 0), sym("part", 1);
    hierLevelState root(&schem);
    sym.windowRecord = root.addChild(&sym);
    schem.windowRecord = &root;
    nav.log.clear();
    EXPECT_EQ(popToTop(&sym, nav), 0);
    EXPECT_EQ(nav.log, (std::vector<std::string>{"save? part", "close part", "front schem"}));

    // At the top nothing closes.
    nav.log.clear();
    EXPECT_EQ(popToTop(&schem, nav), 0);
    EXPECT_EQ(nav.log, std::vector<std::string>{"front schem"});
    fakeWindow lone("lone", 0);
    // Its windowRecord was never set, and a null window gets the same answer.
    EXPECT_EQ(popToTop(&lone, nav), msgNoLevelRecord);
    EXPECT_EQ(popToTop(nullptr, nav), msgNoLevelRecord);
}

}  // namespace
