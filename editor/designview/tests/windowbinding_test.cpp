// Editing windows bound to designs through the open-design list: one reference per window and
// the design gone with the last, a rebinding that reads a design changed on disk, the completed
// name and the page shown, frame numbers of a design's windows, the hierarchy records (titles,
// instance key, Top asking 29144).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "editor/designview/page/levelnav.h"
#include "editor/designview/viewcommands.h"
#include "editor/document/schematiclist.h"
#include "editor/designview/testing/windowtest.h"
#include "editor/designview/windowbinding.h"
#include "editor/document/hierstate.h"
#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/model/schgraph.h"
#include "editor/model/textbox.h"
#include "editor/draw/zrect.h"
#include "editor/window/editview.h"
#include "editor/window/edstate.h"
#include "editor/window/schact.h"
#include "editor/window/schwnd.h"
#include "platform/base/atomicfile.h"
#include "platform/ui/msgbox.h"

namespace {

class quietOpening : public designOpenHost {
public:
    int askReplaceWithAutosave(const std::string& path) override {
        asked.push_back(path);
        return answer;
    }
    int answer = IDNO;
    std::vector<std::string> asked;
    void reportError(int message, const std::string& detail) override {
        errors.push_back(std::to_string(message) + " " + detail);
    }
    std::vector<std::string> errors;
};

// Top's questions and closes, recorded.
class recordingNavigator : public levelNavigator {
public:
    int closeView(levelWindow* w) override {
        closed.push_back(w);
        return 0;
    }
    int askSaveSymbol(levelWindow*) override { return 0; }
    int askCloseIntermediate() override {
        ++asked;
        return answer;
    }
    void activateFrame(levelWindow* w) override { activated = w; }
    std::vector<levelWindow*> closed;
    levelWindow* activated = nullptr;
    int asked = 0;
    int answer = IDYES;
};

// A symbol editor's state as a hierarchy record keeps it.
class symbolState : public state {
public:
    explicit symbolState(std::string name) : name_(std::move(name)) {}
    void pageExtent(int*, int*, int*, int*) override {}
    const char* editedSymbolName() const override { return name_.c_str(); }
    levelWindowState* copyFor(levelWindow*) const override { return new symbolState(name_); }

private:
    std::string name_;
};

class symbolWindow : public levelWindow {
public:
    explicit symbolWindow(std::string name) : name_(std::move(name)) {}
    int mode() const override { return 1; }
    levelWindowState* copyCurrentState() override { return new symbolState(name_); }

private:
    std::string name_;
};

class WindowBinding : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        cfgStore::reset();
        theLayers().load("");
        for (const char* f : {"a.sch", "b.sch", "parts.slb"}) fixture(std::string("designs/") + f);
        setWindowHost(&host);
    }
    void TearDown() override {
        windows.clear();
        setWindowHost(nullptr);
        schWnd::setCurrent(nullptr);
        setCurrentDevice(nullptr);
        theLayers().load("");
        WindowTest::TearDown();
    }
    schWnd* newWindow() {
        const HWND v = createEditView(0, WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
        windows.push_back(std::make_unique<schWnd>(0, v, v, nullptr, 0));
        attachEditWindow(v, windows.back().get());
        return windows.back().get();
    }
    void close(schWnd* w) {
        for (auto it = windows.begin(); it != windows.end(); ++it) {
            if (it->get() == w) {
                attachEditWindow(w->view, nullptr);
                windows.erase(it);
                return;
            }
        }
    }
    std::string path(const std::string& name) const { return sandbox / name; }

    schematicListMgr list;
    quietOpening opening;
    hierLevelList levels;
    recordingNavigator navigator;
    listWindowHost host{list, opening, levels, &navigator};
    std::vector<std::unique_ptr<schWnd>> windows;
};

TEST_F(WindowBinding, WindowsShareTheDesignAndItGoesWithTheLastWindow) {
    schWnd* first = newWindow();
    ASSERT_EQ(first->bindDesign(path("a").c_str(), nullptr), 0);  // "a" opens a.sch
    schState* st = first->schematicEditState();
    ASSERT_NE(st->design, nullptr);
    EXPECT_EQ(st->design->filePath(), path("a.sch"));
    EXPECT_EQ(st->pageNumber, 1);
    ASSERT_NE(st->pg, nullptr);
    EXPECT_EQ(st->rootDesign, st->design);

    schWnd* second = newWindow();
    ASSERT_EQ(second->bindDesign(nullptr, st), 0);
    schematic* shared = st->design;
    EXPECT_EQ(second->schematicEditState()->design, shared);
    EXPECT_EQ(shared->refCount, 2);
    EXPECT_EQ(list.count(), 1);

    close(first);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(shared->refCount, 1);
    close(second);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(WindowBinding, RebindingTheOnlyWindowReadsTheDesignAgainFromDisk) {
    schWnd* w = newWindow();
    ASSERT_EQ(w->bindDesign(path("a.sch").c_str(), nullptr), 0);
    EXPECT_EQ(w->schematicEditState()->design->pageCount(), 2);
    // Another program writes the file: the window opens it anew and shows what is on disk now.
    std::string bytes;
    ASSERT_EQ(plat::readWholeFile(path("b.sch"), bytes), 0);
    ASSERT_EQ(plat::writeFileAtomic(path("a.sch"), bytes), 0);
    ASSERT_EQ(w->bindDesign(path("a.sch").c_str(), nullptr), 0);
    schState* st = w->schematicEditState();
    EXPECT_EQ(st->design->pageCount(), 1);
    EXPECT_EQ(st->design->refCount, 1);
    EXPECT_EQ(list.count(), 1);
    close(w);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(WindowBinding, APageBeyondTheCountShowsPage1AndAFailedOpeningShowsAnUntitledDesign) {
    schWnd* w = newWindow();
    schState asked(nullptr);
    asked.pageNumber = 7;
    ASSERT_EQ(w->bindDesign(path("a.sch").c_str(), &asked), 0);
    EXPECT_EQ(w->schematicEditState()->pageNumber, 1);

    // A design that cannot be read: the window still shows a page, of an untitled design.
    sandbox.file("bad.sch", "this is no design\n");
    schWnd* other = newWindow();
    EXPECT_EQ(other->bindDesign(path("bad.sch").c_str(), nullptr), msgDesignInvalid);
    schState* st = other->schematicEditState();
    ASSERT_NE(st->design, nullptr);
    EXPECT_TRUE(st->design->filePath().empty());
    EXPECT_NE(st->pg, nullptr);
    windows.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST_F(WindowBinding, ANewerAutosaveCopyIsOfferedAndCancelShowsAnUntitledDesign) {
    cfg_BACKUP.fromString(sandbox.folder("backup").c_str());
    const std::string original = sandbox.read("a.sch");
    sandbox.file("a.scv", sandbox.read("b.sch"));
    struct timespec old[2];
    clock_gettime(CLOCK_REALTIME, &old[0]);
    old[0].tv_sec -= 100;
    old[1] = old[0];
    utimensat(AT_FDCWD, path("a.sch").c_str(), old, 0);

    opening.answer = IDCANCEL;
    schWnd* w = newWindow();
    EXPECT_EQ(w->bindDesign(path("a.sch").c_str(), nullptr), 0);
    EXPECT_EQ(opening.asked, (std::vector<std::string>{path("a.sch")}));
    EXPECT_TRUE(w->schematicEditState()->design->filePath().empty()) << "untitled";
    EXPECT_EQ(sandbox.read("a.sch"), original);

    opening.answer = IDYES;
    ASSERT_EQ(w->bindDesign(path("a.sch").c_str(), nullptr), 0);
    EXPECT_EQ(w->schematicEditState()->design->pageCount(), 1) << "the copy (of b.sch) took the design's place";
    EXPECT_FALSE(std::filesystem::exists(path("a.scv")));
    close(w);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(WindowBinding, TitlesNumberTheWindowsOfAPageAndShowTheHierarchyPath) {
    listActionHost titles;
    titles.windowsOf = [this](schematic*) {
        std::vector<schWnd*> all;
        for (auto& w : windows) all.push_back(w.get());
        return all;
    };
    setActionHost(&titles);
    schWnd* first = newWindow();
    ASSERT_EQ(first->bindDesign(path("a.sch").c_str(), nullptr), 0);
    schWnd* second = newWindow();
    ASSERT_EQ(second->bindDesign(nullptr, first->schematicEditState()), 0);
    first->refreshTitle();
    EXPECT_STREQ(first->title(), " a.sch:1  p.1   ");
    EXPECT_STREQ(second->title(), " a.sch:2  p.1   ");
    hierPath entered;
    entered.push("X1");
    first->makeWindowRecord(&entered, nullptr);
    first->refreshTitle();
    EXPECT_STREQ(first->title(), "X1. a.sch:1  p.1   ");
    setActionHost(nullptr);
    first->windowRecord = nullptr;
}

// A change of the modified mark in one window reaches the titles of the design's other windows.
TEST_F(WindowBinding, TheModifiedMarkReachesEveryWindowOfTheDesign) {
    listActionHost titles;
    titles.windowsOf = [this](schematic*) {
        std::vector<schWnd*> all;
        for (auto& w : windows) all.push_back(w.get());
        return all;
    };
    setActionHost(&titles);
    schWnd* first = newWindow();
    ASSERT_EQ(first->bindDesign(path("a.sch").c_str(), nullptr), 0);
    schWnd* second = newWindow();
    ASSERT_EQ(second->bindDesign(nullptr, first->schematicEditState()), 0);
    schematic* design = first->schematicEditState()->design;
    design->markNeedsSave();
    titles.refreshWindowsOf(design);
    EXPECT_STREQ(first->title(), "*a.sch:1  p.1   ");
    EXPECT_STREQ(second->title(), "*a.sch:2  p.1   ");
    setActionHost(nullptr);
}

TEST_F(WindowBinding, FrameNumbersCountTheWindowsOfEachPage) {
    schWnd* first = newWindow();
    ASSERT_EQ(first->bindDesign(path("a.sch").c_str(), nullptr), 0);
    schematic* d = first->schematicEditState()->design;
    d->insertPage(3, "third");
    ASSERT_EQ(d->pageCount(), 3);
    std::vector<schWnd*> shown{first};
    for (int pageNo : {1, 2, 3}) {
        schState source(nullptr);
        source.copyFrom(*first->schematicEditState());
        source.design = d;
        source.pageNumber = pageNo;
        schWnd* w = newWindow();
        ASSERT_EQ(w->bindDesign(nullptr, &source), 0);
        w->schematicEditState()->pageNumber = pageNo;
        shown.push_back(w);
    }
    // Pages 1, 1, 2, 3: the two windows of page 1 are numbered, the others have no number.
    EXPECT_EQ(windowFrameNumbers(d, shown), (std::vector<int>{1, 2, 0, 0}));
    // A window of another design counts for none of this design's pages.
    schWnd* elsewhere = newWindow();
    ASSERT_EQ(elsewhere->bindDesign(path("b.sch").c_str(), nullptr), 0);
    shown.push_back(elsewhere);
    EXPECT_EQ(windowFrameNumbers(d, shown), (std::vector<int>{1, 2, 0, 0, -1}));
    windows.clear();
    EXPECT_EQ(list.count(), 0);
}

// Three levels: the top window on a.sch page 1, a level entered through item 42, and below it a
// level of b.sch entered on its page 1 through item 7.
TEST_F(WindowBinding, LevelsGiveTitlesTheInstanceKeyAndTopAsksBeforeClosingIntermediateLevels) {
    schWnd* top = newWindow();
    ASSERT_EQ(top->bindDesign(path("a.sch").c_str(), nullptr), 0);
    hierLevelState* topRecord = top->makeWindowRecord(nullptr, nullptr);
    ASSERT_NE(topRecord, nullptr);
    EXPECT_EQ(topRecord->parent, nullptr);

    schWnd* mid = newWindow();
    ASSERT_EQ(mid->bindDesign(path("a.sch").c_str(), nullptr), 0);
    mid->windowRecord = topRecord;
    hierLevelState* midRecord = mid->makeWindowRecord(nullptr, nullptr);
    midRecord->itemId = 42;

    schWnd* low = newWindow();
    ASSERT_EQ(low->bindDesign(path("b.sch").c_str(), nullptr), 0);
    low->windowRecord = midRecord;
    hierLevelState* lowRecord = low->makeWindowRecord(nullptr, nullptr);
    lowRecord->itemId = 7;

    std::string key;
    low->hierarchyPath(nullptr, &key, 1024);
    EXPECT_EQ(key, "1;42:\"b\";1;7:");
    low->hierarchyPath(nullptr, &key, 5);
    EXPECT_EQ(key, "1;42");
    mid->hierarchyPath(nullptr, &key, 1024);
    EXPECT_EQ(key, "1;42:");
    top->hierarchyPath(nullptr, &key, 1024);
    EXPECT_EQ(key, "");

    std::vector<std::string> titles;
    EXPECT_EQ(low->levelTitles(&titles), 3);
    EXPECT_EQ(titles, (std::vector<std::string>{path("b.sch"), path("a.sch"), path("a.sch")}));

    EXPECT_EQ(low->popToTop(), 0);
    EXPECT_EQ(navigator.asked, 1);
    EXPECT_EQ(navigator.closed, (std::vector<levelWindow*>{low, mid}));
    EXPECT_EQ(navigator.activated, top);

    schWnd* lone = newWindow();
    EXPECT_EQ(lone->popToTop(), msgNoLevelRecord);
    EXPECT_EQ(lone->popLevel(), msgNoLevelRecord);
    for (schWnd* w : {top, mid, low}) w->windowRecord = nullptr;
}

// Entering a block: the window's record one level down through item 42 of page 1, and the
// design below opened in the same window as an instance of the root under the window's key.
TEST_F(WindowBinding, ADesignOpenedBelowTheRootIsTheInstanceOfTheWindowsKey) {
    schWnd* w = newWindow();
    ASSERT_EQ(w->bindDesign(path("a.sch").c_str(), nullptr), 0);
    schState* st = w->schematicEditState();
    schematic* root = st->design;
    w->makeWindowRecord(nullptr, nullptr);
    hierLevelState* entered = w->makeWindowRecord(nullptr, nullptr);
    entered->itemId = 42;
    ASSERT_EQ(w->openDesign(st, path("b.sch").c_str(), 1), 0);
    ASSERT_NE(st->design, root);
    EXPECT_EQ(st->design->instancePathText(), "1;42:");
    EXPECT_EQ(st->design->parent, root);
    EXPECT_EQ(st->rootDesign, root);
    EXPECT_EQ(list.count(), 2) << "the root stays listed while a design below it is";
    close(w);
    EXPECT_EQ(list.count(), 0);
}

// Pushing on from a design below the root lets that design go: the window's selection and
// current graphic held its part and must not outlive it (the toolbar's idle update reads them).
TEST_F(WindowBinding, PushingOnLetsGoOfTheSelectionOfTheDesignLeft) {
    fixture("designs/three.sch");
    schWnd* w = newWindow();
    ASSERT_EQ(w->bindDesign(path("a.sch").c_str(), nullptr), 0);
    schState* st = w->schematicEditState();
    w->makeWindowRecord(nullptr, nullptr);
    w->makeWindowRecord(nullptr, nullptr);
    ASSERT_EQ(w->openDesign(st, path("b.sch").c_str(), 1), 0);
    ASSERT_TRUE(st->pg);
    pageItemListIter it(st->pg->parts);
    schitem* picked = it.first();
    ASSERT_TRUE(picked);
    st->first.add(picked, 0);
    st->third.add(it.next(), 0);
    st->currentGraphic = picked;
    EXPECT_EQ(factsOfView(w).selectedItems, 1);

    w->makeWindowRecord(nullptr, nullptr);
    ASSERT_EQ(w->openDesign(st, path("three.sch").c_str(), 1), 0);
    EXPECT_EQ(list.count(), 2) << "b.sch was let go";
    EXPECT_EQ(st->first.count(), 0);
    EXPECT_EQ(st->third.count(), 0);
    EXPECT_EQ(st->currentGraphic, nullptr);
    EXPECT_EQ(factsOfView(w).selectedItems, 0);
    close(w);
}

// An item deleted anywhere leaves every window's working sets first: the window need not know
// who deleted it.
TEST_F(WindowBinding, ADeletedItemLeavesEveryWindowsSelection) {
    schWnd* first = newWindow();
    ASSERT_EQ(first->bindDesign(path("a.sch").c_str(), nullptr), 0);
    schWnd* second = newWindow();
    ASSERT_EQ(second->bindDesign(nullptr, first->schematicEditState()), 0);
    schitem* going = new schGraph();
    for (schWnd* w : {first, second}) {
        schState* st = w->schematicEditState();
        pageItemListIter it(st->pg->parts);
        st->first.add(it.first(), 0);
        st->first.items.append(going);
        st->third.items.append(going);
        st->currentGraphic = going;
        st->lastPlaced.push_back(going);
    }
    delete going;
    for (schWnd* w : {first, second}) {
        schState* st = w->schematicEditState();
        EXPECT_EQ(st->first.count(), 1) << "the others stay";
        EXPECT_EQ(st->third.count(), 0);
        EXPECT_EQ(st->currentGraphic, nullptr);
        EXPECT_TRUE(st->lastPlaced.empty()) << "a placed segment a wire took in is gone";
        EXPECT_EQ(factsOfView(w).selectedItems, 1);
    }
    close(second);
    close(first);
}

TEST_F(WindowBinding, TwoLevelsBelowASymbolLevelListThreeTitles) {
    symbolWindow named("NAND2");
    symbolWindow unnamed("");
    for (symbolWindow* symbol : {&named, &unnamed}) {
        hierLevelState* symbolRecord = levels.levelForWindow(symbol, nullptr);
        ASSERT_EQ(symbolRecord->kind, 0);
        schWnd* w = newWindow();
        w->windowRecord = symbolRecord;
        w->makeWindowRecord(nullptr, nullptr);
        ASSERT_EQ(w->bindDesign(path("a.sch").c_str(), nullptr), 0);
        w->makeWindowRecord(nullptr, nullptr);
        std::vector<std::string> titles;
        ASSERT_EQ(w->levelTitles(&titles), 3);
        EXPECT_EQ(titles[0], path("a.sch"));
        EXPECT_EQ(titles[1], "<new>");  // entered before a design was bound
        EXPECT_EQ(titles[2], symbol == &named ? "<symbol>: NAND2" : "<symbol>: <new>");
        w->windowRecord = nullptr;
    }
}

}  // namespace

namespace {

// Graphics Properties reads the kind of display properties the window's selection shares: shapes
// give the Graphics wording, texts the Text wording, a mix or an item without properties greys it.
TEST_F(WindowBinding, GraphicsPropertiesFollowsTheKindOfTheSelectedItems) {
    schWnd* w = newWindow();
    ASSERT_EQ(w->bindDesign(path("a.sch").c_str(), nullptr), 0);
    schState* st = w->schematicEditState();
    zrect shape(0, 0, 10, 10, LAYER_ANN_GRAPHICS);
    box area{0, 0, 40, 20};
    textbox words("note", &area, LAYER_ANN_GRAPHICS);
    auto* box1 = new schGraph(&shape);
    auto* box2 = new schGraph(&shape);
    auto* note = new schGraph(&words);
    pageItemListIter parts(st->pg->parts);
    schitem* part = parts.first();
    ASSERT_TRUE(part);
    struct row {
        std::vector<schitem*> selected;
        int kind;
        const char* text;  // the menu text, null when greyed
    } rows[] = {
        {{box1, box2}, 1, "Graphics Propert&ies..."},
        {{note}, 2, "Text Propert&ies..."},
        {{box1, note}, 0, nullptr},
        {{box1, part}, 0, nullptr},
    };
    for (const row& r : rows) {
        st->first.items.clear();
        for (schitem* i : r.selected) st->first.items.append(i);
        const viewFacts f = factsOfView(w);
        EXPECT_EQ(f.propertyKind, r.kind);
        const commandLook look = applyUpdateRule(ruleProperties, f);
        EXPECT_EQ(look.enabled, r.text != nullptr);
        if (r.text) EXPECT_EQ(look.text, r.text);
    }
    st->first.items.clear();
    delete box1;
    delete box2;
    delete note;
    close(w);
}

}  // namespace

namespace {

// Pop in the window: the level above opens in the same window again on the page it showed, with
// what was drawn there and not yet saved, and at the top the window keeps no record.
TEST_F(WindowBinding, PopShowsTheLevelAboveWithItsUnsavedPage) {
    schWnd* w = newWindow();
    ASSERT_EQ(w->bindDesign(path("a.sch").c_str(), nullptr), 0);
    schState* st = w->schematicEditState();
    schematic* root = st->design;
    page* top = st->pg;
    const int partsBefore = top->parts.count();
    // Down as Push goes: the level's record keeps the design left and its page.
    hierPath below;
    below.push("HB1");
    ASSERT_NE(w->makeWindowRecord(&below, nullptr), nullptr);
    keepLevelForPop(w, st);
    ASSERT_EQ(w->openDesign(st, path("b.sch").c_str(), 1), 0);
    EXPECT_EQ(list.count(), 2) << "the design left stays open below the window";
    ASSERT_NE(st->design, root);

    ASSERT_EQ(w->popLevel(), 0);
    EXPECT_EQ(st->design, root);
    EXPECT_EQ(st->pg, top) << "the page in memory, not read again";
    EXPECT_EQ(st->pageNumber, 1);
    EXPECT_EQ(w->windowRecord, nullptr) << "back at the top";
    EXPECT_EQ(list.count(), 1) << "b.sch was let go";
    EXPECT_EQ(st->pg ? st->pg->parts.count() : -1, partsBefore);
    close(w);
}

// A placement under way when the window pops up a level ends with it: its floating copy is the
// operation's, and the level's state, used again above, would otherwise forget it in its
// selection (a leak, and a part that never reaches any page).
TEST_F(WindowBinding, PopEndsThePlacementUnderWayAndItsFloatingCopyGoes) {
    struct watchedCopy : schGraph {
        explicit watchedCopy(bool* gone) : gone_(gone) {}
        ~watchedCopy() override { *gone_ = true; }
        bool* gone_;
    };
    schAct::installActions();  // the editing actions, as the program's design window has them
    schWnd* w = newWindow();
    ASSERT_EQ(w->bindDesign(path("a.sch").c_str(), nullptr), 0);
    schState* st = w->schematicEditState();
    hierPath below;
    below.push("HB1");
    ASSERT_NE(w->makeWindowRecord(&below, nullptr), nullptr);
    keepLevelForPop(w, st);
    ASSERT_EQ(w->openDesign(st, path("b.sch").c_str(), 1), 0);
    bool gone = false;
    auto* floating = new watchedCopy(&gone);
    floating->flags |= 1;
    st->first.add(floating, 0);
    st->actionState = 8;  // placing

    ASSERT_EQ(w->popLevel(), 0);
    EXPECT_TRUE(gone) << "the floating copy was deleted with its operation";
    EXPECT_EQ(st->actionState, 1);
    EXPECT_EQ(st->first.count(), 0);
    close(w);
}

}  // namespace
