// Design-wide searches (the pages they leave loaded) and hierarchy navigation against a window
// layer that records what it is asked to do.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <strings.h>
#include <string>
#include <vector>

#include "editor/document/designops.h"
#include "editor/document/hierrefs.h"
#include "editor/document/navigate.h"
#include "editor/document/tests/designfixture.h"
#include "editor/document/tests/documenttest.h"
#include "editor/draw/recdev.h"
#include "editor/model/pageservices.h"
#include "editor/model/testing/capture.h"

using doctest::testSchematic;

namespace {

// Runs design-wide searches, hierarchy navigation, layout requests and attribute conversion on
// small designs built in the sandbox, with windows, child designs, netlist names and dialogs
// replaced by recording fakes. The fakes write actions as short texts in call order, so a test can
// compare a whole sequence. Window handles are numbers counted from 1, which is why selection[1]
// is the first window opened, and assigning a new fakeWindows starts the count again. Child
// designs belong to the tests; the fakes just count openings and releases, and the two must
// balance unless the caller keeps a child. Where page loading matters, a design is saved, read
// back and stripped to known pages first.
class NavigateTest : public doctest::documentTest {};

// The symbol decides what the part can do in these tests: R has two pins, BLOCK1 serves as a block
// to descend into.
part* addPart(schematic& d, page& pg, const char* symbol, const char* refdes, point at) {
    auto* p = doctest::placeItem(pg, d, new part, symbol, at);
    p->setRefdes(refdes);
    return p;
}

TEST_F(NavigateTest, SearchKeepsLoadedOnlyPagesLoadedBeforeAndPagesWithHits) {
    const std::string path = sandbox / "four.sch";
    {
        testSchematic d;
        ASSERT_EQ(0, d.createNew(path.c_str()));
        for (int n = 1; n <= 4; ++n) {
            page* pg = d.insertPage(n, "p");
            // Pages 1, 2 and 4 get R11, R12 and R14 and page 3 gets R5, so a search for R5 has
            // exactly one page to hit. The temporary string lives until the end of the whole call,
            // so its c_str() is still good inside addPart.
            addPart(d, *pg, "R", n == 3 ? "R5" : ("R" + std::to_string(10 + n)).c_str(), point{100, 100});
        }
        ASSERT_EQ(0, d.save(path.c_str()));
    }
    testSchematic d;
    ASSERT_EQ(0, d.read(path.c_str()));
    page* pg = nullptr;
    ASSERT_EQ(0, d.loadPage(2, &pg));
    for (int n = 1; n <= 4; ++n) {
        // Reading may have left other pages in memory. Dropping them makes page 2 the one page
        // that was loaded before the search.
        if (n != 2 && d.findRecord(n)->pg) d.unloadPage(n);
    }
    searchHitList hits;
    attrList criteria;
    criteria.append(attribute::attributeByName("REFDES", "R5"));
    int count = -1;
    // The hits are kept in a list that refers to the pages, so the page of a hit has to stay
    // loaded. Pages 1 and 4 are read for the search and have to be dropped again.
    EXPECT_EQ(0, searchItems(d, &criteria, &hits, &count));
    EXPECT_EQ(1, count);
    ASSERT_EQ(1, hits.size());
    EXPECT_EQ(3, hits.at(0).pg->getNumber());
    EXPECT_EQ(1, d.refCount) << "the hit holds one reference";
    std::set<int> loaded;
    for (int n = 1; n <= 4; ++n)
        if (d.findRecord(n)->pg) loaded.insert(n);
    EXPECT_EQ((std::set<int>{2, 3}), loaded);
    hits.clear();
    EXPECT_EQ(0, d.refCount);
    // The attributes are deleted one by one first; releaseAll then empties the list without
    // touching what its nodes pointed at.
    for (list2pNode* n = criteria.head; n; n = n->next) delete criteria.at(n);
    criteria.releaseAll();

    // The item id search keeps the page of the hit and drops the others it read.
    d.unloadPage(3);
    std::uint32_t id = 0;
    {
        page* p4 = nullptr;
        ASSERT_EQ(0, d.loadPage(4, &p4));
        // The id is noted and page 4 dropped again, so the search below has to read the page
        // itself to find the item.
        id = static_cast<schitem*>(p4->parts.head->data)->itemId;
        d.unloadPage(4);
    }
    EXPECT_EQ(0, findItemOnPages(d, id, &hits));
    ASSERT_EQ(1, hits.size());
    loaded.clear();
    for (int n = 1; n <= 4; ++n)
        if (d.findRecord(n)->pg) loaded.insert(n);
    EXPECT_EQ((std::set<int>{2, 4}), loaded);
}

// In the rows a box grows by a tenth of its longer side, is widened to 400 about its centre, and
// is moved so as not to start below 0. The first row has centre 25, which would give -175 to 225,
// so it becomes 0 to 400. In the last, the height 300 to 310 has centre 305 and becomes 105 to
// 505.
TEST(ZoomBox, SmallSelectionsWidenTo400AboutTheirCentre) {
    struct row {
        box in, out;
    } rows[] = {
        {{0, 0, 50, 50}, {0, 0, 400, 400}},                  // at the origin: 0..400
        {{1000, 1000, 1050, 1050}, {825, 825, 1225, 1225}},  // keeps its centre (1025)
        {{0, 0, 1000, 20}, {0, 0, 1100, 400}},               // grown by 100; the height from 0
        {{500, 300, 600, 310}, {350, 105, 750, 505}},        // m = 10: 490..610 -> centre 550
    };
    for (const row& r : rows) {
        box b = zoomBoxForSelection(r.in);
        EXPECT_EQ(r.out.x1, b.x1) << r.in.x1;
        EXPECT_EQ(r.out.y1, b.y1) << r.in.x1;
        EXPECT_EQ(r.out.x2, b.x2) << r.in.x1;
        EXPECT_EQ(r.out.y2, b.y2) << r.in.x1;
    }
}

// The window layer of the tests: one window per design page, every call recorded.
class fakeWindows : public navigationWindows {
public:
    std::vector<std::string> calls;
    // From a design and page number to the window number. findWindow answers from here, so a page
    // opened once is found again and not opened twice.
    std::map<std::pair<schematic*, int>, int> open;
    std::map<int, std::vector<schitem*>> selection;
    std::map<int, box> zoomed;
    int current = 0;
    // Counting starts at 1 because handle(0) is a null pointer, which means no window.
    int next = 1;
    bool refuseOpen = false;
    void beginLayoutSelection(const std::string& file) override { calls.push_back("layout " + file); }
    void addLayoutReference(const std::string& ref) override { calls.push_back("ref " + ref); }
    void flushLayoutSelection() override { calls.push_back("send"); }
    std::map<std::string, schematic*> instances;  // "file|text"
    // The design that openInstanceWindow makes findable under the file and text it was given.
    // While it is null the call is logged but a later findInstance still finds nothing.
    schematic* openable = nullptr;
    schematic* findInstance(const std::string& file, const std::string& text) override {
        auto it = instances.find(file + "|" + text);
        return it == instances.end() ? nullptr : it->second;
    }
    void openInstanceWindow(schematic*, const std::string& file, const std::string& text, const hierPath*, int,
                            point) override {
        calls.push_back("instance " + file + "|" + text);
        if (openable) instances[file + "|" + text] = openable;
    }

    // Handles are plain numbers dressed as pointers. They are turned back here and must never be
    // followed.
    static int id(void* w) { return static_cast<int>(reinterpret_cast<std::intptr_t>(w)); }
    static void* handle(int i) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(i)); }

    void* findWindow(schematic* d, int pageNumber) override {
        auto it = open.find({d, pageNumber});
        return it == open.end() ? nullptr : handle(it->second);
    }
    void* openWindow(schematic*, schematic* d, int pageNumber) override {
        // A refusal uses up no number and leaves no line in the log.
        if (refuseOpen) return nullptr;
        int w = next++;
        open[{d, pageNumber}] = w;
        calls.push_back("open " + std::to_string(w) + " page " + std::to_string(pageNumber));
        return handle(w);
    }
    void bringToFront(void* w) override { calls.push_back("front " + std::to_string(id(w))); }
    void* currentWindow() override { return current ? handle(current) : nullptr; }
    void activate(void* w) override {
        current = id(w);
        calls.push_back("activate " + std::to_string(current));
    }
    void clearSelection(void* w) override {
        selection[id(w)].clear();
        calls.push_back("clear " + std::to_string(id(w)));
    }
    void select(void* w, schitem* item) override {
        selection[id(w)].push_back(item);
        calls.push_back("select " + std::to_string(id(w)));
    }
    int selectionBounds(void* w, box* out) override {
        auto& s = selection[id(w)];
        // With nothing selected the result is 0 and out is left as it was, so a caller must test
        // the result before it uses the box.
        if (s.empty()) return 0;
        box all{};
        for (schitem* i : s) {
            box b;
            i->bounds(&b);
            all.unite(b);
        }
        *out = all;
        return 1;
    }
    void zoomTo(void* w, const box& view) override {
        zoomed[id(w)] = view;
        calls.push_back("zoom " + std::to_string(id(w)));
    }
    void showSelection(void* w) override { calls.push_back("show " + std::to_string(id(w))); }
    std::set<schematic*> shown;  // designs that have a window
    // Says whether a design counts as shown, which is a separate matter from the page windows in
    // open. The fixed number 99 keeps this handle apart from those counted from 1.
    void* windowForDesign(schematic* d) override { return shown.count(d) ? handle(99) : nullptr; }
    void centreOn(void* w, point at) override {
        calls.push_back("centre " + std::to_string(id(w)) + " " + std::to_string(at.x) + "," + std::to_string(at.y));
    }
    std::vector<int> quiet;  // every value the quiet flag was set to
    int quietNow = 0;
    int setQuietPageLoad(int on) override {
        quiet.push_back(on);
        // The earlier value is returned so that the caller can put it back when it is done. The
        // list keeps the whole sequence, quietNow the value in force.
        const int was = quietNow;
        quietNow = on;
        return was;
    }
};

class fakeChildren : public childDesigns {
public:
    std::map<std::string, schematic*> byRefdes;
    std::vector<std::string> opened;
    int released = 0;
    // Children are found by the reference of the part alone; the view name is ignored. An unknown
    // reference gives an error and leaves child untouched.
    int open(part* p, const char*, schematic** child) override {
        auto it = byRefdes.find(p->getRefdes() ? p->getRefdes() : "");
        if (it == byRefdes.end()) return 2871;
        opened.push_back(it->first);
        *child = it->second;
        return 0;
    }
    // Counts and nothing more. The designs belong to the fixture, so giving one back must not
    // delete it.
    void release(schematic*) override { ++released; }
    std::map<std::string, schematic*> instances;  // "file|text"
    std::vector<std::string> instancesOpened;
    int openInstance(schematic*, const std::string& file, const std::string& text, const hierPath*,
                     schematic** child) override {
        auto it = instances.find(file + "|" + text);
        *child = it == instances.end() ? nullptr : it->second;
        if (!*child) return msgUnableToOpen;
        instancesOpened.push_back(file + "|" + text);
        return 0;
    }
};

// Three designs in a chain: X1 on the root leads to mid, X2 on mid leads to leaf, and R5 sits on
// page 2 of the leaf. The root has an R5 of its own, so a search that stops at the wrong level
// selects topR5 and not r5, and the test notices.
class LocateTest : public NavigateTest {
protected:
    std::unique_ptr<testSchematic> rootDesign = std::make_unique<testSchematic>();
    std::unique_ptr<testSchematic> midDesign = std::make_unique<testSchematic>();
    std::unique_ptr<testSchematic> leafDesign = std::make_unique<testSchematic>();
    // The references are bound to the designs made just above, so they must stay declared after
    // the pointers. TearDown deletes the designs, and after that the references may not be used.
    testSchematic& root = *rootDesign;
    testSchematic& mid = *midDesign;
    testSchematic& leaf = *leafDesign;
    fakeWindows windows;
    fakeChildren children;
    part* r5 = nullptr;
    part* topR5 = nullptr;
    wire* w = nullptr;
    void SetUp() override {
        NavigateTest::SetUp();
        ASSERT_EQ(0, root.createNew((sandbox / "root.sch").c_str()));
        ASSERT_EQ(0, mid.createNew((sandbox / "mid.sch").c_str()));
        ASSERT_EQ(0, leaf.createNew((sandbox / "leaf.sch").c_str()));
        page* r1 = root.insertPage(1, "top");
        addPart(root, *r1, "BLOCK1", "X1", point{400, 400});
        topR5 = addPart(root, *r1, "R", "R5", point{1000, 1000});
        page* m1 = mid.insertPage(1, "mid");
        addPart(mid, *m1, "BLOCK1", "X2", point{400, 400});
        // Page 1 of the leaf stays empty, so finding R5 means looking beyond the first page.
        leaf.insertPage(1, "one");
        page* l2 = leaf.insertPage(2, "two");
        r5 = addPart(leaf, *l2, "R", "R5", point{20, 20});
        // Pin 2 of R5 lies at (30, 20); a wire leaves it.
        w = doctest::addCopper<wire>(*l2, leaf, point{30, 20}, point{80, 20}, "N1");
        // Pins are counted from 0 here: index 1 is the pin the user calls 2.
        doctest::join(*l2, point{30, 20}, r5, 1, w, -1);
        children.byRefdes = {{"X1", &mid}, {"X2", &leaf}};
    }
    void TearDown() override {
        // The designs go before the fixture lets the open files go.
        leafDesign.reset();
        midDesign.reset();
        rootDesign.reset();
        NavigateTest::TearDown();
    }
};

TEST_F(LocateTest, DottedAndSlashedNamesDescend) {
    for (const char* name : {"X1.X2.R5", "X1/X2/R5"}) {
        // A fresh fake starts the window numbers at 1 again, which keeps selection[1] right for
        // the second name.
        windows = fakeWindows{};
        children.opened.clear();
        EXPECT_EQ(0, locateDevice(&root, name, "SCHEMATIC", windows, children)) << name;
        EXPECT_EQ((std::vector<std::string>{"X1", "X2"}), children.opened) << name;
        ASSERT_EQ(1u, windows.selection[1].size()) << name;
        EXPECT_EQ(r5, windows.selection[1][0]) << name;
        EXPECT_EQ(1, windows.open.count({&leaf, 2})) << name;
        EXPECT_EQ(1u, windows.zoomed.count(1)) << name;
    }
    // Two children for each of the two names; released is not reset inside the loop, while opened
    // is.
    EXPECT_EQ(4, children.released) << "every child opened is given back";
}

TEST_F(LocateTest, ShortNameDescendsOneLevel) {
    // X1 now leads straight to the leaf, so a name with a single slash has just one level to go
    // down.
    children.byRefdes["X1"] = &leaf;
    EXPECT_EQ(0, locateDevice(&root, "X1/R5", "SCHEMATIC", windows, children));
    EXPECT_EQ((std::vector<std::string>{"X1"}), children.opened);
    ASSERT_EQ(1u, windows.selection[1].size());
    EXPECT_EQ(r5, windows.selection[1][0]);
}

TEST_F(LocateTest, PinNamesAndMissingThings) {
    // R5 of the root: no pin 3 there.
    EXPECT_EQ(msgNoPhysicalNode, locateDevice(&root, "R5:3", "SCHEMATIC", windows, children));
    // A pin that exists selects the wire on it.
    windows = fakeWindows{};
    // The same request form as for a part, with a pin after the colon. Pin 2 of the leaf's R5 is
    // the one the fixture joined to wire N1.
    EXPECT_EQ(0, locateDevice(&root, "X1.X2.R5:2", "SCHEMATIC", windows, children));
    ASSERT_EQ(1u, windows.selection[1].size());
    // The selected item is the wire's first segment, neither the wire object nor the part.
    EXPECT_EQ(w->segments.head->data, windows.selection[1][0]);
    // An existing pin with no wire selects nothing and succeeds.
    windows = fakeWindows{};
    // The root's R5 has a pin 2 but no wire on it. That differs from the missing pin 3 above: an
    // existing pin counts as found even though there is nothing to select.
    EXPECT_EQ(0, locateDevice(&root, "R5:2", "SCHEMATIC", windows, children));
    EXPECT_TRUE(windows.selection[1].empty());
    // Missing levels and parts.
    EXPECT_EQ(msgNoPhysicalNode, locateDevice(&root, "X9.R5", "SCHEMATIC", windows, children));
    // The path is good down to the leaf; the part itself is missing there, and the answer is the
    // same as for a missing level.
    EXPECT_EQ(msgNoPhysicalNode, locateDevice(&root, "X1.X2.R6", "SCHEMATIC", windows, children));
    // No window to be had.
    fakeWindows none;
    none.refuseOpen = true;
    // The part exists, so the result 1 is the refused window and nothing else.
    EXPECT_EQ(1, locateDevice(&root, "R5", "SCHEMATIC", none, children));
}

TEST_F(LocateTest, ZoomOfASmallSelectionAtTheOrigin) {
    // The leaf's R5 is drawn 10..50 by 10..30 (the test symbol is 40 by 20 about its origin).
    EXPECT_EQ(0, locateDevice(&root, "X1.X2.R5", "SCHEMATIC", windows, children));
    // The part is 40 wide, so its centre is at x 30 and y 20. Half of 400 to the left of that
    // would lie below 0, so the view starts at the origin and runs to 400 both ways.
    const box v = windows.zoomed[1];
    EXPECT_EQ(0, v.x1);
    EXPECT_EQ(0, v.y1);
    EXPECT_EQ(400, v.x2);
    EXPECT_EQ(400, v.y2);
    // The order: window opened, made current, selection cleared, part selected, zoomed.
    std::vector<std::string> expected = {"open 1 page 2", "activate 1", "clear 1", "select 1", "zoom 1", "activate 1"};
    // The window is activated twice, once before the selection and once more after the zoom, so
    // that it ends up as the current one.
    EXPECT_EQ(expected, windows.calls);
}

TEST_F(LocateTest, FindByAttribute) {
    // A request without an equals sign and a value is malformed, which is told apart from a good
    // request that matches nothing.
    EXPECT_EQ(msgInvalidIpcMessage, findByAttribute(&root, "REFDES", windows));
    EXPECT_EQ(msgNoPartsMatching, findByAttribute(&root, "REFDES=R77", windows));
    EXPECT_EQ(0, findByAttribute(&root, "REFDES=R5", windows));
    ASSERT_EQ(1u, windows.selection[1].size());
    // The root's own part: this form of the call does not go down into X1.
    EXPECT_EQ(topR5, windows.selection[1][0]);
}

TEST_F(LocateTest, LayoutRequests) {
    // Both the leaf's and the root's R5 get the same package reference. A count of 1 below
    // therefore shows that the search stayed inside the design it was given.
    r5->attributes->append(attribute::attributeByName("PKGREF", "U7"));
    topR5->attributes->append(attribute::attributeByName("PKGREF", "U7"));
    int count = -1;
    std::vector<void*> used;
    // A design without a window gives the message that says the design cannot be shown.
    EXPECT_EQ(msgDesignNotShown, locateFromLayout(&leaf, "U7", "", &count, &used, 0, windows));
    windows.shown.insert(&leaf);
    // A 1 in place of the 0 asks for a net, which needs a pin as well as the package reference.
    // With the pin text empty the request is refused as malformed.
    EXPECT_EQ(msgInvalidIpcMessage, locateFromLayout(&leaf, "U7", "", &count, &used, 1, windows));
    EXPECT_EQ(msgNoPartsMatching, locateFromLayout(&leaf, "U9", "", &count, &used, 0, windows));
    EXPECT_EQ(0, locateFromLayout(&leaf, "U7", "", &count, &used, 0, windows));
    EXPECT_EQ(1, count);
    // The windows that were used are handed back in this list, one entry for the one page with a
    // hit.
    ASSERT_EQ(1u, used.size());
    ASSERT_EQ(1u, windows.selection[1].size());
    EXPECT_EQ(r5, windows.selection[1][0]);
}

TEST_F(LocateTest, FpgaSignals) {
    // An automatic net name carries the wire's item id between $N_ and the dash, so the wire is
    // found by its id and not by its label N1.
    const std::string autoName = "X1/X2/$N_" + std::to_string(w->itemId) + "-1";
    // The result reads the other way round from locateDevice: 1 means the signal was found and 0
    // that it was not. Here the wire itself is selected, not a segment of it.
    EXPECT_EQ(1, locateFpgaSignal(&root, autoName.c_str(), "XILINX", windows, children));
    ASSERT_EQ(1u, windows.selection[1].size());
    EXPECT_EQ(w, windows.selection[1][0]);
    windows = fakeWindows{};
    EXPECT_EQ(1, locateFpgaSignal(&root, "X1/X2/N1", "XILINX", windows, children));
    EXPECT_EQ(0, locateFpgaSignal(&root, "X1/X2/NOSUCH", "XILINX", windows, children));
    EXPECT_EQ(0, locateFpgaSignal(&root, "X7/N1", "XILINX", windows, children));
    modeltest::reportCapture capture;
    EXPECT_EQ(0, locateFpgaSignal(nullptr, "N1", "XILINX", windows, children));
    ASSERT_EQ(1u, capture.messages.size());
    // rfind with start 0 can match at the front alone, so this tests that the message begins with
    // its number.
    EXPECT_EQ(0u, capture.messages[0].rfind("2670", 0));
}

TEST_F(LocateTest, GoToLocationReusesTheWindowOfALoadedPage) {
    // The first call has to open a window. The second finds it and brings it to the front, so no
    // second window appears for the same page; both then activate it and centre on the point.
    EXPECT_EQ(0, goToLocation(&leaf, 30, 40, 2, windows));
    EXPECT_EQ((std::vector<std::string>{"open 1 page 2", "activate 1", "centre 1 30,40"}), windows.calls);
    windows.calls.clear();
    EXPECT_EQ(0, goToLocation(&leaf, 5, 6, 2, windows));
    EXPECT_EQ((std::vector<std::string>{"front 1", "activate 1", "centre 1 5,6"}), windows.calls);
    windows.refuseOpen = true;
    // Page 1 has no window yet and none can be opened, and still the call returns 0.
    EXPECT_EQ(0, goToLocation(&leaf, 5, 6, 1, windows));
}

TEST(HierRefs, FilterCountAndClear) {
    hierPath p;
    p.push("X1");
    list2p refs;
    refs.append(new hierSchRef("XILINX", "a.sch", "X1:", &p));
    // The name begins with the letters of the filter but is longer. It must be skipped, because
    // whole names are compared, without regard to case.
    refs.append(new hierSchRef("Xilinx2", "b.sch", "X2:", nullptr));
    refs.append(new hierSchRef("xilinx", "*c.sch", "X3:", nullptr));
    refs.append(new hierSchRef("xilinx", "d.sch", "X4:", nullptr));
    hierSchRefIter it(&refs, "XILINX");
    std::vector<std::string> seen;
    for (hierSchRef* r = it.first(); r; r = it.next()) seen.push_back(r->instanceText);
    EXPECT_EQ((std::vector<std::string>{"X1:", "X3:", "X4:"}), seen);
    EXPECT_EQ(1, static_cast<hierSchRef*>(refs.head->data)->path.count());
    // The filter lets X1, X3 and X4 through and the star name *c.sch drops out, which leaves 2.
    // With an empty filter b.sch counts as well, which makes 3.
    EXPECT_EQ(2, hierSchRefList::countSchematicFiles(&refs, "xilinx")) << "a star name is no file";
    EXPECT_EQ(3, hierSchRefList::countSchematicFiles(&refs, ""));
    std::string f;
    EXPECT_EQ("a.sch", static_cast<hierSchRef*>(refs.head->data)->filePath(f));
    hierSchRefList::clear(&refs);
    EXPECT_EQ(nullptr, refs.head);
    // An emptied list is back to its starting state, with the position mark at -1.
    EXPECT_EQ(-1, refs.last);
}

}  // namespace

// Reads the three-page design with its page 2 alone in memory.
void readWithPageTwoAlone(testSchematic& d, const std::string& path) {
    // A failed ASSERT in this helper ends the helper and not the test that called it, so the
    // caller goes on with whatever state is left.
    ASSERT_EQ(0, d.read(path.c_str()));
    page* pg = nullptr;
    ASSERT_EQ(0, d.loadPage(2, &pg));
    for (int n = 1; n <= 3; ++n)
        if (n != 2 && d.findRecord(n)->pg) d.unloadPage(n);
}

TEST_F(NavigateTest, PortsAreCollectedFromEveryPageWithoutKeepingPagesRead) {
    const std::string path = sandbox / "ports.sch";
    {
        testSchematic d;
        ASSERT_EQ(0, d.createNew(path.c_str()));
        // VCC and vcc differ in case and stand on pages 1 and 3, with GND on page 2. A search by
        // name therefore has to match across case on pages that are not in memory.
        const char* labels[] = {"VCC", "GND", "vcc"};
        for (int n = 1; n <= 3; ++n) {
            page* pg = d.insertPage(n, "p");
            auto* p = doctest::placeItem(*pg, d, new port, "GLOBAL", point{200, 300});
            p->attributes->append(attribute::attributeById(ATTR_LABEL, labels[n - 1]));
        }
        ASSERT_EQ(0, d.save(path.c_str()));
    }
    testSchematic d;
    readWithPageTwoAlone(d, path);

    std::vector<std::unique_ptr<port>> all;
    // A null name asks for all ports. The list owns what it gets, because the pages read along the
    // way are dropped before the call returns.
    EXPECT_EQ(0, collectPorts(d, nullptr, &all));
    EXPECT_EQ(3u, all.size());
    std::vector<std::unique_ptr<port>> vcc;
    EXPECT_EQ(0, collectPorts(d, "Vcc", &vcc));
    EXPECT_EQ(2u, vcc.size()) << "names match without regard to case, over loaded and unloaded pages";
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(n == 2, d.findRecord(n)->pg != nullptr) << "page " << n;
}

// The names a new block must not take: every part's over every page, the loaded pages as they
// are, the others read head-only and dropped again.
TEST_F(NavigateTest, ReferencesInUseComeFromEveryPageWithoutKeepingPagesRead) {
    const std::string path = sandbox / "names.sch";
    {
        testSchematic d;
        ASSERT_EQ(0, d.createNew(path.c_str()));
        const char* names[] = {"R1", "HB1", "HB2"};
        for (int n = 1; n <= 3; ++n) addPart(d, *d.insertPage(n, "p"), "R", names[n - 1], point{100, 100});
        ASSERT_EQ(0, d.save(path.c_str()));
    }
    testSchematic d;
    readWithPageTwoAlone(d, path);
    // Page 2 is in memory and answers from there, while the names on pages 1 and 3 have to be read
    // from the file. The check is for presence alone and leaves order and duplicates open.
    const std::vector<std::string> names = referencesInUse(d);
    for (const char* name : {"R1", "HB1", "HB2"})
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), name)) << name;
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(n == 2, d.findRecord(n)->pg != nullptr) << "page " << n;
}

TEST_F(NavigateTest, ImplementationsAreTheDesignItselfOrItsPartsWithAView) {
    const std::string path = sandbox / "impl.sch";
    testSchematic d;
    ASSERT_EQ(0, d.createNew(path.c_str()));
    page* pg = d.insertPage(1, "p");
    auto* r = addPart(d, *pg, "R", "R1", point{100, 100});
    // The attribute names the implementation, but symbol R offers no view of that name.
    r->attributes->append(attribute::attributeById(ATTR_IMPL, "XILINX"));
    list2p refs;
    // A part naming an implementation but having no view to carry it gives no entry.
    EXPECT_EQ(0, collectImplementations(d, &refs, 0));
    EXPECT_EQ(nullptr, refs.head);
    EXPECT_EQ(0, d.refCount) << "the search's hits are gone";

    // With an implementation of its own the design itself is the answer, and R1 adds nothing. One
    // entry is expected, carrying the design's own file path.
    d.setImplementation("XILINX");
    EXPECT_EQ(0, collectImplementations(d, &refs, 1));
    ASSERT_NE(nullptr, refs.head);
    ASSERT_EQ(refs.head, refs.tail);
    auto* ref = static_cast<hierSchRef*>(refs.head->data);
    EXPECT_EQ("XILINX", ref->name);
    EXPECT_EQ(d.filePath(), ref->file);
    // The entry is deleted by hand, and clear then just drops the list's nodes.
    delete ref;
    refs.clear();
}

namespace {
struct oneChild : childDesigns {
    schematic* child = nullptr;
    std::string under;
    int opened = 0, released = 0;
    int open(part* p, const char*, schematic** out) override {
        const char* ref = p->attributes->getValueById(ATTR_REFDES);
        // Opens for a single reference and refuses the others, a part without a reference
        // included. opened counts successes alone, so it can be compared with released.
        if (!ref || under != ref) return msgNoPhysicalNode;
        ++opened;
        *out = child;
        return 0;
    }
    void release(schematic*) override { ++released; }
};
}  // namespace

TEST_F(NavigateTest, HierarchySearchCountsTheChildrensMatchesAndReleasesThem) {
    testSchematic root, child;
    ASSERT_EQ(0, root.createNew((sandbox / "root.sch").c_str()));
    ASSERT_EQ(0, child.createNew((sandbox / "child.sch").c_str()));
    page* top = root.insertPage(1, "top");
    addPart(root, *top, "R", "X1", point{100, 100});
    addPart(root, *top, "R", "R5", point{300, 100});
    page* low = child.insertPage(1, "low");
    addPart(child, *low, "R", "R5", point{100, 100});
    oneChild children;
    children.child = &child;
    children.under = "X1";
    attrList criteria;
    criteria.append(attribute::attributeByName("REFDES", "R5"));
    struct {
        int descend;
        int count;
        int hits;
        int opened;
    } cases[] = {{1, 2, 2, 1}, {0, 1, 1, 0}};
    // Descending finds R5 on the root and again in the child under X1, which makes 2 hits and 1
    // child opened. Without descending the root's R5 is the single hit and no child is touched.
    for (const auto& c : cases) {
        searchHitList hits;
        int count = -1;
        children.opened = children.released = 0;
        EXPECT_EQ(0, searchItemsInHierarchy(root, &criteria, &hits, &count, "DEFAULT", c.descend, children));
        EXPECT_EQ(c.count, count) << "descend " << c.descend;
        ASSERT_EQ(c.hits, hits.size());
        // The parent's hits come first, so the second hit must name the child as its design.
        if (c.descend) EXPECT_EQ(&child, hits.at(1).design);
        EXPECT_EQ(c.opened, children.opened);
        EXPECT_EQ(children.opened, children.released) << "every child opened is given back";
    }
    for (list2pNode* n = criteria.head; n; n = n->next) delete criteria.at(n);
    criteria.releaseAll();
}

TEST_F(NavigateTest, LayoutSelectionSendsThePackageReferencesOnceForTheRoot) {
    testSchematic d;
    ASSERT_EQ(0, d.createNew((sandbox / "layout.sch").c_str()));
    page* pg = d.insertPage(1, "p");
    auto* r1 = addPart(d, *pg, "R", "R1", point{100, 100});
    r1->attributes->append(attribute::attributeById(ATTR_PKGREF, "U7"));
    auto* r2 = addPart(d, *pg, "R", "R2", point{300, 100});
    auto* r3 = addPart(d, *pg, "R", "R3", point{500, 100});
    r3->attributes->append(attribute::attributeById(ATTR_PKGREF, "U9"));
    fakeWindows windows;
    int error = 0;
    // R2 stands first and has no package reference. It sets the error but does not stop the
    // others, so 2 references go out, in the order of the selection.
    EXPECT_EQ(2, sendLayoutSelection(&d, {r2, r1, r3}, &error, windows));
    EXPECT_EQ(1, error) << "the part without a package reference is reported";
    EXPECT_EQ((std::vector<std::string>{"layout " + d.filePath(), "ref U7", "ref U9", "send"}), windows.calls);
    windows.calls.clear();
    error = 0;
    // With no reference to send, not even the opening call is made; otherwise the layout side
    // would receive an empty selection.
    EXPECT_EQ(0, sendLayoutSelection(&d, {r2}, &error, windows));
    EXPECT_TRUE(windows.calls.empty()) << "nothing to send, no selection started";
}

TEST_F(NavigateTest, GoToLocationOpensTheNamedInstanceByItsTextUpToTheLastColon) {
    testSchematic root, inst;
    ASSERT_EQ(0, root.createNew((sandbox / "root.sch").c_str()));
    ASSERT_EQ(0, inst.createNew((sandbox / "child.sch").c_str()));
    root.insertPage(1, "p");
    inst.insertPage(1, "p");
    fakeWindows windows;
    windows.openable = &inst;
    // The instance text is cut after its last colon, so X1.X2:R5 becomes X1.X2: and the part name
    // falls away. The colon itself stays and belongs to the key the window layer uses.
    EXPECT_EQ(0, goToLocation(&root, 10, 20, 1, "child.sch", "X1.X2:R5", nullptr, windows));
    ASSERT_FALSE(windows.calls.empty());
    EXPECT_EQ("instance child.sch|X1.X2:", windows.calls.front());
    EXPECT_EQ(1u, windows.open.count({&inst, 1})) << "the window is on the instance";
    // Already open: no new instance window; without an instance text the design itself.
    windows.calls.clear();
    EXPECT_EQ(0, goToLocation(&root, 10, 20, 1, "child.sch", "X1.X2:R5", nullptr, windows));
    for (const auto& c : windows.calls) EXPECT_EQ(std::string::npos, c.find("instance")) << c;
    windows.openable = nullptr;
    // The instance text is empty, so the file name is not looked at and the window opens on page 1
    // of the root.
    EXPECT_EQ(0, goToLocation(&root, 10, 20, 1, "other.sch", "", nullptr, windows));
    EXPECT_EQ(1u, windows.open.count({&root, 1}));
}

TEST_F(NavigateTest, FpgaSubdesignIsTheRootWithAnImplementationElseNoneIsReported) {
    testSchematic d;
    ASSERT_EQ(0, d.createNew((sandbox / "fpga.sch").c_str()));
    d.insertPage(1, "p");
    oneChild children;
    // Starts as a valid design so that the null expected below must have been written by the call.
    schematic* found = &d;
    modeltest::reportCapture messages;
    EXPECT_EQ(0, findFpgaSubdesign(&found, &d, 0, children, nullptr));
    EXPECT_EQ(nullptr, found) << "without asking nothing is looked for";
    // The third argument is the difference: with 1 a failed search is reported and gives the
    // result 1, while with 0 it stays silent and gives 0.
    EXPECT_EQ(1, findFpgaSubdesign(&found, &d, 1, children, nullptr));
    EXPECT_EQ(nullptr, found);
    EXPECT_EQ(1u, messages.messages.size()) << "none found is reported";
    d.setImplementation("XILINX");
    const int before = d.refCount;
    EXPECT_EQ(0, findFpgaSubdesign(&found, &d, 1, children, nullptr));
    EXPECT_EQ(&d, found);
    // The caller has to give this reference back in the end, even though the answer is the very
    // design it passed in.
    EXPECT_EQ(before + 1, d.refCount) << "the caller holds one reference";
}

// ---- finding by netlist name ------------------------------------------------------------------

namespace {

// The netlist's names of a design: schematic name -> node, and every name asked for.
class fakeAlias : public netAliasLookup {
public:
    std::map<std::string, std::string> nodes;
    std::vector<std::string> asked;
    int translateName(const char* name, std::string& out) override {
        // Noted before the lookup, so names without a node show up as well. The test on implicit
        // pins relies on this to prove that a pin was not even asked about.
        asked.push_back(name);
        auto it = nodes.find(name);
        if (it == nodes.end()) return 0;
        out = it->second;
        return 1;
    }
};

// A design whose netlist names come from a fake alias, with its hierarchy prefix.
class aliasedSchematic : public testSchematic {
public:
    fakeAlias* alias = nullptr;
    std::string prefix;
    // A null alias stands for a design without netlist names; the searches then find nothing.
    netAliasLookup* aliasLookup() override { return alias; }
    // Put in front of a name before it is looked up: N5 in the child is asked for as X1.N5.
    std::string hierarchyPathText() override { return prefix; }
};

// Two designs share one alias table. Wire N1 and pin 2 of R1 lead to one node, and so do the
// global port VCC and its wire, so a search by name has to return different kinds of items for the
// same net. The child under X1 has a net of its own that can be reached by descending alone.
class NetlistNameTest : public NavigateTest {
protected:
    fakeAlias alias;
    std::unique_ptr<aliasedSchematic> rootDesign = std::make_unique<aliasedSchematic>();
    std::unique_ptr<aliasedSchematic> childDesign = std::make_unique<aliasedSchematic>();
    aliasedSchematic& root = *rootDesign;
    aliasedSchematic& child = *childDesign;
    fakeWindows windows;
    fakeChildren children;
    page* top = nullptr;
    part* r1 = nullptr;
    wire* n1 = nullptr;
    wire* vccWire = nullptr;
    port* vcc = nullptr;
    wire* n5 = nullptr;
    void SetUp() override {
        NavigateTest::SetUp();
        ASSERT_EQ(0, root.createNew((sandbox / "root.sch").c_str()));
        ASSERT_EQ(0, child.createNew((sandbox / "child.sch").c_str()));
        root.alias = child.alias = &alias;
        child.prefix = "X1.";
        top = root.insertPage(1, "top");
        // R1's pin 2 (110, 100) drives N1; a global port VCC has a wire of its own.
        r1 = addPart(root, *top, "R", "R1", point{100, 100});
        n1 = doctest::addCopper<wire>(*top, root, point{110, 100}, point{200, 100}, "N1");
        doctest::join(*top, point{110, 100}, r1, 1, n1, -1);
        vcc = doctest::placeItem(*top, root, new port, "GLOBAL", point{200, 300});
        vcc->attributes->append(attribute::attributeById(ATTR_LABEL, "VCC"));
        vccWire = doctest::addCopper<wire>(*top, root, point{200, 300}, point{300, 300}, "VCC");
        doctest::join(*top, point{200, 300}, vcc, 0, vccWire, -1);
        addPart(root, *top, "BLOCK1", "X1", point{600, 600});
        page* low = child.insertPage(1, "low");
        part* r7 = addPart(child, *low, "R", "R7", point{100, 100});
        n5 = doctest::addCopper<wire>(*low, child, point{110, 100}, point{200, 100}, "N5");
        doctest::join(*low, point{110, 100}, r7, 1, n5, -1);
        children.byRefdes = {{"X1", &child}};
        // A pin is written as the part's reference, a colon and the pin name. R1:1 has node 0,
        // which no wire in the fixture shares, so a hit on 0 could come from that pin alone.
        alias.nodes = {{"N1", "n1"}, {"R1:2", "n1"}, {"R1:1", "0"}, {"VCC", "vcc"}, {"X1.N5", "x1_n5"}};
    }
    void TearDown() override {
        // The child goes before the root, and both before the base fixture is taken down. The
        // references root and child are dead from here on.
        childDesign.reset();
        rootDesign.reset();
        NavigateTest::TearDown();
    }
};

}  // namespace

TEST_F(NetlistNameTest, PageFindsWiresPartPinsAndPortsByTheirNodeInListOrder) {
    std::vector<foundItem> found;
    // Without a cursor the first match (the wire, list order wires, buses, parts, ports); then
    // the next after it, R1 by its pin 2; then nothing more.
    schitem* cursor = nullptr;
    // With a cursor and no request for all, one call gives one match and leaves the cursor on it;
    // the next call goes on from there. When nothing more is found, the result is 0 and the list
    // stays as it was.
    EXPECT_EQ(1, top->findByNetlistName("N1", &found, &cursor, false));
    EXPECT_EQ(n1, cursor);
    ASSERT_EQ(1u, found.size());
    // The cursor stands on the wire, but the entry in the list is the wire's first segment, which
    // is what can be selected.
    EXPECT_EQ(n1->segments.head->data, found[0].item);
    EXPECT_EQ(1, found[0].item->selection()) << "a found segment is marked selected";
    EXPECT_EQ(1, top->findByNetlistName("n1", &found, &cursor, false)) << "the node is compared in any case";
    EXPECT_EQ(r1, cursor);
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(r1, found[1].item);
    // The pin is given by its index from 0, so 1 means pin 2.
    EXPECT_EQ(1, found[1].pin);
    EXPECT_EQ(static_cast<designLink*>(&root), found[1].design);
    EXPECT_EQ(0, top->findByNetlistName("N1", &found, &cursor, false));
    EXPECT_EQ(2u, found.size());

    // All at once: the port and its wire share the node; asking twice lists each once.
    std::vector<foundItem> all;
    EXPECT_EQ(2, top->findByNetlistName("VCC", &all, nullptr, true));
    // The return value counts matches and not additions: it is 2 again although both entries are
    // already in the list.
    EXPECT_EQ(2, top->findByNetlistName("VCC", &all, nullptr, true));
    EXPECT_EQ(2u, all.size());
    EXPECT_EQ(0, top->findByNetlistName("", &all, nullptr, true));
    root.alias = nullptr;
    EXPECT_EQ(0, top->findByNetlistName("N1", &all, nullptr, true)) << "no alias, no netlist names";
}

TEST_F(NetlistNameTest, ImplicitPinsHaveNoNetlistName) {
    // The attribute marks pin 1 of R1 as implicit. Without it the search for node 0 would come
    // upon R1 through that pin.
    r1->attributes->append(attribute::attributeByName("ipin(1)", "VDD"));
    std::vector<foundItem> found;
    top->findByNetlistName("0", &found, nullptr, true);
    EXPECT_TRUE(found.empty());
    for (const std::string& name : alias.asked) EXPECT_NE("R1:1", name);
}

TEST_F(NetlistNameTest, DesignRequestSelectsZoomsAndDescendsThroughViews) {
    EXPECT_EQ(0, findByNetlistName(&root, "N1", nullptr, windows, children));
    ASSERT_EQ(2u, windows.selection[1].size()) << "the wire's segment and R1";
    EXPECT_EQ(r1, windows.selection[1][1]);
    // The first match opens the window, clears it and selects. The second, on the same page,
    // brings the window to the front and adds to the selection without clearing. The last three
    // steps follow once, after all matches.
    const std::vector<std::string> expected = {"open 1 page 1", "activate 1", "clear 1",    "select 1", "front 1",
                                               "activate 1",    "select 1",   "activate 1", "zoom 1",   "activate 1"};
    EXPECT_EQ(expected, windows.calls) << "one window, cleared once, zoomed once";
    EXPECT_TRUE(children.opened.empty()) << "without a view name nothing is descended";

    windows = fakeWindows{};
    // The node exists in the child alone. Without a view name the search ends at the root, reports
    // failure and touches no window.
    EXPECT_EQ(msgNoPhysicalNode, findByNetlistName(&root, "x1_n5", nullptr, windows, children));
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_EQ(0, findByNetlistName(&root, "X1_N5", "DEFAULT", windows, children));
    EXPECT_EQ(1u, windows.open.count({&child, 1}));
    ASSERT_EQ(1u, windows.selection[1].size());
    // The fake was renewed, so the child's window is number 1 and holds nothing but the segment of
    // N5.
    EXPECT_EQ(n5->segments.head->data, windows.selection[1][0]);
    EXPECT_EQ(1, children.released) << "the child holding the find is given back at the end";
    windows = fakeWindows{};
    EXPECT_EQ(0, findByNetlistName(&root, "N1", "DEFAULT", windows, children));
    // The counter still holds the 1 from the search before, so this search has released exactly
    // one child.
    EXPECT_EQ(2, children.released) << "a child searched in vain is given back too";
    EXPECT_EQ(0u, windows.open.count({&child, 1}));

    fakeWindows none;
    none.refuseOpen = true;
    EXPECT_EQ(1, findByNetlistName(&root, "N1", nullptr, none, children));
}

// ---- the FPGA implementation down the tool's view -----------------------------------------------

TEST_F(LocateTest, FpgaSubdesignWalksDownTheDesignsPathToTheFirstImplementation) {
    testSchematic instance(nullptr, &root);
    ASSERT_EQ(0, instance.createNew((sandbox / "inst.sch").c_str()));
    instance.setImplementation("XILINX");
    // The instance's own path, X1 and then X2, is what the walk follows from the root down.
    instance.hier.push("X1");
    instance.hier.push("X2");
    leaf.setImplementation("XILINX");
    schematic* found = nullptr;
    EXPECT_EQ(0, findFpgaSubdesign(&found, &instance, 0, "XILINX", children, nullptr));
    EXPECT_EQ(&leaf, found);
    EXPECT_EQ((std::vector<std::string>{"X1", "X2"}), children.opened);
    EXPECT_EQ(1, children.released) << "the level passed on the way is given back; the answer is held";

    // The first level with an implementation ends the walk.
    children.opened.clear();
    children.released = 0;
    mid.setImplementation("XILINX");
    // X1 leads to mid, which now has an implementation, so X2 is not opened even though it stands
    // in the path.
    EXPECT_EQ(0, findFpgaSubdesign(&found, &instance, 0, "XILINX", children, nullptr));
    EXPECT_EQ(&mid, found);
    EXPECT_EQ((std::vector<std::string>{"X1"}), children.opened);

    // Without the tool's description there is no view to walk through.
    EXPECT_EQ(1, findFpgaSubdesign(&found, &instance, 0, nullptr, children, nullptr));
    // found still held mid from the call before and has to be reset to null when the walk cannot
    // start.
    EXPECT_EQ(nullptr, found);

    // A level that is missing ends the walk with nothing, every child given back.
    testSchematic lost(nullptr, &root);
    lost.setImplementation("XILINX");
    lost.hier.push("X1");
    lost.hier.push("X9");
    // Taken away again; otherwise the walk would end at mid and never reach the missing X9.
    mid.setImplementation(nullptr);
    children.opened.clear();
    children.released = 0;
    EXPECT_EQ(0, findFpgaSubdesign(&found, &lost, 0, "XILINX", children, nullptr));
    EXPECT_EQ(nullptr, found);
    // X1 was opened before X9 failed, so one child is open at that point and has to be given back.
    EXPECT_EQ(children.opened.size(), static_cast<std::size_t>(children.released));
}

// ---- the layout selection of parts with views ---------------------------------------------------

TEST_F(NavigateTest, LayoutSelectionRefusesPartsWhoseBoardViewIsNotTheirOwn) {
    testSchematic d;
    ASSERT_EQ(0, d.createNew((sandbox / "views.sch").c_str()));
    // The PCB view decides. One that names a file makes the part a block of its own on the board,
    // and it is refused; a star keeps the part as it is, and it may be sent.
    d.add("HIER", 'p')->views = {{"DEFAULT", "below.sch"}, {"PCB", "board.sch"}};
    d.add("STANDIN", 'p')->views = {{"DEFAULT", "below.sch"}, {"PCB", "*"}};
    page* pg = d.insertPage(1, "p");
    auto* block = addPart(d, *pg, "HIER", "X1", point{100, 100});
    block->attributes->append(attribute::attributeById(ATTR_PKGREF, "X1"));
    auto* own = addPart(d, *pg, "STANDIN", "U1", point{300, 100});
    own->attributes->append(attribute::attributeById(ATTR_PKGREF, "U1"));
    fakeWindows windows;
    int error = 0;
    // The refused part stands first and does not stop the one behind it. The result counts the one
    // reference sent, and the error tells why the other stayed out.
    EXPECT_EQ(1, sendLayoutSelection(&d, {block, own}, &error, windows));
    EXPECT_EQ(msgLayoutNeedsPush, error);
    EXPECT_EQ((std::vector<std::string>{"layout " + d.filePath(), "ref U1", "send"}), windows.calls);
}

// ---- attribute positions of older designs -----------------------------------------------------

namespace {

class fakeConversionDialogs : public conversionDialogs {
public:
    bool answer = true;
    std::string cancelAt;            // the progress text at which the user cancels
    std::vector<std::string> shown;  // "<number> <text>" of every box, question and progress text
    // Goes up when the busy cursor is switched on and down when it is switched off, so 0 at the
    // end means that each switch was undone.
    int busy = 0;
    void busyCursor(bool on) override { busy += on ? 1 : -1; }
    bool askYesNo(const char*, int message, const std::string& text) override {
        shown.push_back(std::to_string(message) + " " + text);
        return answer;
    }
    void progressOpen(int message, const std::string& text) override {
        shown.push_back(std::to_string(message) + " " + text);
    }
    bool progressText(int message, const std::string& text) override {
        shown.push_back(std::to_string(message) + " " + text);
        // True means the user pressed cancel. An empty cancelAt never cancels, not even at an
        // empty progress text.
        return !cancelAt.empty() && text == cancelAt;
    }
    void errorBox(int message, const std::string& text) override {
        shown.push_back("error " + std::to_string(message) + " " + text);
    }
    void infoBox(const char*, int message, const std::string& text) override {
        shown.push_back("info " + std::to_string(message) + " " + text);
    }
    bool showed(const std::string& start) const {
        for (const auto& s : shown)
            if (s.rfind(start, 0) == 0) return true;
        return false;
    }
};

}  // namespace

class ConversionTest : public NavigateTest {
protected:
    // Attribute texts are laid out with the current device's text measures.
    recordingDevice device;
    // Declared after the device it points to, so it is made after it and destroyed before it, and
    // the current device is valid for as long as the scope lasts.
    currentDeviceScope deviceScope{&device};
    std::string path;
    // Three pages; the part on page 2 is turned, so its attribute texts move.
    void SetUp() override {
        NavigateTest::SetUp();
        path = sandbox / "old.sch";
        testSchematic d;
        ASSERT_EQ(0, d.createNew(path.c_str()));
        for (int n = 1; n <= 3; ++n) {
            page* pg = d.insertPage(n, "p");
            part* p = addPart(d, *pg, "R", ("R" + std::to_string(n)).c_str(), point{200, 200});
            // Turned after it was placed, so its attribute texts still lie where they belong for
            // an unturned part. That gives the conversion something to move on page 2 and nothing
            // on page 3.
            if (n == 2) p->rotation = 900;
        }
        ASSERT_EQ(0, d.save(path.c_str()));
    }
    // The design read back as one written by version major.minor, only page 1 in memory.
    void readAs(testSchematic& d, int major, int minor) {
        ASSERT_EQ(0, d.read(path.c_str()));
        // The file was written just now in the current format; setting the version by hand makes
        // the conversion take it for an older one.
        d.fileMajor = major;
        d.fileMinor = minor;
        page* first = nullptr;
        ASSERT_EQ(0, d.getPage(1, &first));
        if (!first) ASSERT_EQ(0, d.loadPage(1, &first));
        for (int n = 2; n <= 3; ++n) d.unloadPage(n);
        // Both marks are cleared last, so that whatever is set later comes from the conversion and
        // not from reading the design.
        d.flags &= ~designNeedsSave;
        d.autosaveDirty = 0;
    }
};

TEST_F(ConversionTest, OnlyDesignsBefore54AreOfferedAndNoLeavesThemAlone) {
    struct row {
        int major, minor;
        bool asked;
    } rows[] = {{5, 4, false}, {16, 6, false}, {5, 3, true}, {4, 9, true}};
    // The limit is 5.4 itself, which is no longer asked about, while 5.3 is. Version 4.9 shows
    // that the major number counts first, although its 9 is greater than 4.
    for (const row& r : rows) {
        testSchematic d;
        readAs(d, r.major, r.minor);
        fakeConversionDialogs dialogs;
        dialogs.answer = false;
        EXPECT_EQ(0, convertAttributePositions(d, dialogs)) << r.major << "." << r.minor;
        EXPECT_EQ(r.asked, dialogs.showed("28809 " + path + " was created by an earlier version"))
            << r.major << "." << r.minor;
        EXPECT_EQ(r.asked ? 1u : 0u, dialogs.shown.size()) << "No ends it: " << r.major << "." << r.minor;
        EXPECT_EQ(0, dialogs.busy) << "the cursor is given back";
        EXPECT_EQ(nullptr, d.findRecord(2)->pg);
    }
    // A design never read from a file has nothing of an older version.
    testSchematic fresh;
    ASSERT_EQ(0, fresh.createNew((sandbox / "fresh.sch").c_str()));
    fakeConversionDialogs dialogs;
    EXPECT_EQ(0, convertAttributePositions(fresh, dialogs));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ConversionTest, ConvertedPagesGoToTheirPageFilesAndTheDesignIsMarked) {
    testSchematic d;
    readAs(d, 5, 3);
    fakeConversionDialogs dialogs;
    // The default answer is yes. Page 1 is in memory while pages 2 and 3 have to be read, so both
    // ways of getting at a page are taken.
    EXPECT_EQ(0, convertAttributePositions(d, dialogs));
    EXPECT_TRUE(dialogs.showed("28810 Checking...")) << "more than one page shows the progress box";
    EXPECT_TRUE(dialogs.showed("28812 Checking page 3 of 3"));
    EXPECT_TRUE(dialogs.showed("28814 ")) << "the moved attributes are counted";
    EXPECT_TRUE(dialogs.showed("info 28816 Conversion complete."));
    EXPECT_TRUE(d.findRecord(2)->hasTempFile()) << "page 2 changed and is parked in its page file";
    EXPECT_EQ(nullptr, d.findRecord(2)->pg) << "a page read for the pass is dropped again";
    EXPECT_FALSE(d.findRecord(3)->hasTempFile()) << "page 3 had nothing to move";
    EXPECT_EQ(nullptr, d.findRecord(3)->pg);
    EXPECT_NE(nullptr, d.findRecord(1)->pg);
    EXPECT_TRUE(d.flags & designNeedsSave);
    EXPECT_EQ(1, d.autosaveDirty);
    // The parked page reads back with its attributes where the conversion put them.
    page* again = nullptr;
    ASSERT_EQ(0, d.loadPage(2, &again));
    // Starts at -1 so that a 0 must have been written. A second conversion of the page that was
    // read back finds nothing left to move, which proves that the new positions were stored.
    int moved = -1;
    again->convertAttributePositions(&moved);
    EXPECT_EQ(0, moved);
}

TEST_F(ConversionTest, CancelOrAnUnreadablePageChangesNothing) {
    // Cancelled at page 3, after page 2 was converted in memory: the box says no changes were
    // made, and none were.
    {
        testSchematic d;
        readAs(d, 5, 3);
        fakeConversionDialogs dialogs;
        // The cancel comes at the last page on purpose, when page 2 has already been changed in
        // memory. A conversion that wrote pages as it went would have left a page file behind.
        dialogs.cancelAt = "Checking page 3 of 3";
        EXPECT_EQ(msgConvertFailed, convertAttributePositions(d, dialogs));
        EXPECT_TRUE(dialogs.showed("28814 ")) << "page 2 was converted before the cancel";
        EXPECT_TRUE(dialogs.showed("info 28815 Conversion aborted.  No changes were made."));
        EXPECT_FALSE(d.findRecord(2)->hasTempFile());
        EXPECT_EQ(nullptr, d.findRecord(2)->pg);
        EXPECT_FALSE(d.flags & designNeedsSave);
        EXPECT_EQ(0, d.autosaveDirty);
        page* again = nullptr;
        // Read from the design's file again. Attributes that still need moving show that the
        // converted page was thrown away.
        ASSERT_EQ(0, d.loadPage(2, &again));
        int moved = 0;
        again->convertAttributePositions(&moved);
        EXPECT_GT(moved, 0) << "page 2 is as it was in the file";
    }
    // Page 3 cannot be read: reported, and the pass is not done (page 2 is not written).
    {
        testSchematic d;
        readAs(d, 5, 3);
        // With a recorded length of 0 the page cannot be read from the file.
        d.findRecord(3)->length = 0;
        fakeConversionDialogs dialogs;
        // The unreadable page is reported and skipped, the pass goes to its end, and then the
        // result is refused as a whole. Page 2 converted well and is still not written.
        EXPECT_EQ(msgNoTempPageFile, convertAttributePositions(d, dialogs));
        EXPECT_TRUE(dialogs.showed("error 2821 Skipping conversion of this page " + path + " page 3"));
        EXPECT_TRUE(dialogs.showed("error 2896 Errors occurred during conversion.  Conversion not done."));
        EXPECT_FALSE(d.findRecord(2)->hasTempFile());
        EXPECT_FALSE(d.flags & designNeedsSave);
    }
}

// ---- a page's instance values handed to the design ----------------------------------------------

TEST_F(NavigateTest, HandOverGivesThePagesInstanceValuesToTheDesign) {
    testSchematic d;
    ASSERT_EQ(0, d.createNew((sandbox / "inst.sch").c_str()));
    page* pg = d.insertPage(1, "p");
    // This value is in the design's own list and is also held by the page. The flag marks it as
    // living elsewhere, so the hand-over must drop it from the page without adding it a second
    // time.
    auto* own = new targetAttr("X1.1;2:", "VALUE", "1k");
    own->flags |= ATTR_ELSEWHERE;
    d.targets->append(own);
    auto* edited = new targetAttr("X1.1;2:", "VALUE", "2k");
    auto* defined = new targetAttr("X1.1;3:", "TOL", "5%");
    auto* givenBack = new targetAttr("X1.1;4:", "VALUE", "4k");
    // Stands for a value that its item has given up. It is handed over with the others and must
    // keep this mark.
    givenBack->superseded = 1;
    pg->heldInstanceAttributes->append(own);
    pg->heldInstanceAttributes->append(edited);
    pg->heldInstanceAttributes->append(givenBack);
    // Defined values sit in a second list of the page. The hand-over has to empty both lists.
    pg->definedInstanceAttributes->append(defined);
    d.flags &= ~designNeedsSave;
    EXPECT_EQ(0, pg->handOverInstanceAttributes());
    EXPECT_EQ(nullptr, pg->heldInstanceAttributes->head);
    EXPECT_EQ(nullptr, pg->definedInstanceAttributes->head);
    EXPECT_TRUE(d.pendingTargets.contains(edited));
    EXPECT_TRUE(d.pendingTargets.contains(defined)) << "a defined value is the design's to write, not lost";
    EXPECT_FALSE(d.pendingTargets.contains(own)) << "the design's own is its already";
    EXPECT_TRUE(d.pendingTargets.contains(givenBack));
    EXPECT_EQ(1, givenBack->superseded) << "a value an item gave up is not put back";
    EXPECT_TRUE(d.flags & designNeedsSave);

    // The page writer hands over before it writes a page into its page file.
    auto* later = new targetAttr("X1.1;2:", "VALUE", "3k");
    // Added after the first hand-over, so the page holds a value again and the writer has
    // something to pass on.
    pg->useInstanceAttribute(later);
    long length = 0;
    EXPECT_EQ(0, pg->write(nullptr, &length));
    EXPECT_TRUE(d.pendingTargets.contains(later));
    EXPECT_EQ(nullptr, pg->heldInstanceAttributes->head);
}

// ---- block views for a design that moves ------------------------------------------------------

TEST_F(NavigateTest, BlockViewsFollowTheDesignToItsNewFolder) {
    testSchematic d;
    ASSERT_EQ(0, d.createNew((sandbox / "blocks.sch").c_str()));
    page* pg = d.insertPage(1, "p");
    block* blk = block::newBlock();
    blk->anchor = point{400, 100};
    blk->assignId(d.nextItemId(), nullptr);
    blk->addToPage(pg, 0);
    addPart(d, *pg, "R", "R1", point{100, 100});  // no block: left alone
    struct row {
        const char* value;
        const char* from;
        const char* to;
        const char* after;
    } rows[] = {
        {"child.sch", "/a/top.sch", "/b/top.sch", "/a/child.sch"},  // relative to the old folder
        {"child.sch", "/a/top.sch", "/a/other.sch", "child.sch"},   // same folder: unchanged
        {"/b/c.sch", "/a/top.sch", "/B/top.sch", "c.sch"},          // now beside it (any case)
        {"*", "/a/top.sch", "/b/top.sch", "*"},                     // no file
    };
    for (const row& r : rows) {
        blk->privateSymbol()->setView("DEFAULT", r.value);
        int changed = 0;
        // Cleared before each row; otherwise the mark set by an earlier row would pass for a
        // change in this one.
        pg->state &= ~PAGE_MODIFIED;
        EXPECT_EQ(0, pg->resolveBlockViews(r.from, r.to, &changed)) << r.value;
        EXPECT_STREQ(r.after, blk->privateSymbol()->viewValue("DEFAULT")) << r.value;
        // A row expects a change exactly when its after text differs from its value. In the third
        // row /b and /B count as one folder, so the path shrinks to c.sch and that is a change.
        EXPECT_EQ(std::string(r.after) != r.value ? 1 : 0, changed) << r.value;
        EXPECT_EQ(changed ? PAGE_MODIFIED : 0, pg->state & PAGE_MODIFIED) << r.value;
    }
    // A missing old or new path is refused with -1, and the change count may be null.
    EXPECT_EQ(-1, pg->resolveBlockViews(nullptr, "/b/top.sch", nullptr));
    EXPECT_EQ(-1, pg->resolveBlockViews("/a/top.sch", nullptr, nullptr));
}

TEST_F(NavigateTest, FpgaSubdesignOffersTheImplementationFilesOfTheParts) {
    testSchematic d;
    ASSERT_EQ(0, d.createNew((sandbox / "board.sch").c_str()));
    // The view's name and its file differ on purpose, so offering the name XILINX in place of
    // first.sch would be noticed.
    d.add("FPGA", 'p')->views = {{"DEFAULT", "plain.sch"}, {"XILINX", "first.sch"}};
    d.add("FPGA2", 'p')->views = {{"DEFAULT", "plain.sch"}, {"XILINX", "second.sch"}};
    page* pg = d.insertPage(1, "p");
    for (auto [symbol, ref] : {std::pair{"FPGA", "U1"}, std::pair{"FPGA2", "U2"}}) {
        part* p = addPart(d, *pg, symbol, ref, point{100, 100});
        p->attributes->append(attribute::attributeById(ATTR_IMPL, "XILINX"));
    }
    struct fileChildren : oneChild {
        std::vector<std::string> files;
        int openFileInstance(schematic*, const std::string& file, schematic** out) override {
            files.push_back(file);
            *out = child;
            return 0;
        }
    } children;
    testSchematic chosen;
    children.child = &chosen;
    std::vector<std::string> offered;
    // Returns the position of the choice in the offered list; 1 picks the second file. A negative
    // answer, used further down, means cancelled.
    auto choose = [&](const std::vector<std::string>& files) {
        offered = files;
        return 1;
    };
    schematic* found = nullptr;
    EXPECT_EQ(0, findFpgaSubdesign(&found, &d, 1, children, choose));
    ASSERT_EQ(2u, offered.size()) << "two schematic files are offered to choose from";
    // The files come back with a folder in front, so the last 9 characters are compared here and
    // the last 10 in the next check.
    EXPECT_EQ("first.sch", offered[0].substr(offered[0].size() - 9)) << "the view's file, not the view's name";
    EXPECT_EQ("second.sch", offered[1].substr(offered[1].size() - 10));
    EXPECT_EQ((std::vector<std::string>{offered[1]}), children.files);
    EXPECT_EQ(&chosen, found);
    // A cancelled choice opens nothing.
    children.files.clear();
    EXPECT_EQ(0, findFpgaSubdesign(&found, &d, 1, children, [](const std::vector<std::string>&) { return -1; }));
    // found held the chosen design from the call before; a cancelled choice resets it to null but
    // is no error.
    EXPECT_EQ(nullptr, found);
    EXPECT_TRUE(children.files.empty());
}

// ---- layout requests down the hierarchy, finds in an instance, the quiet flag -------------------

TEST_F(LocateTest, LayoutRequestsSearchTheChildrenThroughTheView) {
    r5->attributes->append(attribute::attributeByName("PKGREF", "U7"));
    windows.shown.insert(&root);
    int count = -1;
    std::vector<void*> used;
    // U7 sits on the leaf alone, two levels below the root, so this short form cannot reach it.
    EXPECT_EQ(msgNoPartsMatching, locateFromLayout(&root, "U7", "", &count, &used, 0, windows))
        << "without a view the children are not searched";
    EXPECT_TRUE(windows.quiet.empty()) << "a component request reads pages as usual";
    EXPECT_EQ(0, locateFromLayout(&root, "U7", "", &count, &used, 0, "SCHEMATIC", windows, children));
    EXPECT_EQ(1, count);
    EXPECT_EQ(1u, windows.open.count({&leaf, 2}));
    ASSERT_EQ(1u, windows.selection[1].size());
    EXPECT_EQ(r5, windows.selection[1][0]);
    EXPECT_EQ(children.opened.size(), static_cast<std::size_t>(children.released));
    EXPECT_TRUE(windows.quiet.empty());

    // A net request: pages are read quietly, and the flag is put back. (The test parts have no
    // package pin numbers, so nothing matches.)
    windows = fakeWindows{};
    windows.shown.insert(&root);
    EXPECT_EQ(msgNoPartsMatching, locateFromLayout(&root, "U7", "2", &count, &used, 1, "SCHEMATIC", windows, children));
    ASSERT_FALSE(windows.quiet.empty());
    EXPECT_EQ(1, windows.quiet.front());
    // The flag was switched on at the start of the request. It has to be off again even though the
    // request ended without a match.
    EXPECT_EQ(0, windows.quietNow);
}

TEST_F(LocateTest, FindInANamedInstance) {
    // The key is the file and the text up to its last colon, so the request for X1.X2:R5 must
    // arrive here as X1.X2:.
    children.instances["leaf.sch|X1.X2:"] = &leaf;
    EXPECT_EQ(msgInvalidIpcMessage,
              findByAttribute(&root, "REFDES", "leaf.sch", "X1.X2:R5", nullptr, windows, children));
    // A malformed request is refused before an instance is opened for it, so there is nothing to
    // give back.
    EXPECT_TRUE(children.instancesOpened.empty());
    EXPECT_EQ(0, findByAttribute(&root, "REFDES=R5", "leaf.sch", "X1.X2:R5", nullptr, windows, children));
    EXPECT_EQ((std::vector<std::string>{"leaf.sch|X1.X2:"}), children.instancesOpened);
    ASSERT_EQ(1u, windows.selection[1].size());
    EXPECT_EQ(r5, windows.selection[1][0]) << "the instance's R5, not the root's";
    EXPECT_EQ(1, children.released);
    EXPECT_EQ(msgNoPartsMatching,
              findByAttribute(&root, "REFDES=R9", "leaf.sch", "X1.X2:", nullptr, windows, children));
    // The instance is released after a search in vain too, which makes the second release.
    EXPECT_EQ(2, children.released);

    // An instance that cannot be opened is reported at once; the request itself was fine.
    modeltest::reportCapture messages;
    EXPECT_EQ(0, findByAttribute(&root, "REFDES=R5", "gone.sch", "X7:", nullptr, windows, children));
    ASSERT_EQ(1u, messages.messages.size());
    EXPECT_EQ("2803 gone.sch", messages.messages[0]);
    // Without an instance text, the root.
    windows = fakeWindows{};
    EXPECT_EQ(0, findByAttribute(&root, "REFDES=R5", "leaf.sch", "", nullptr, windows, children));
    ASSERT_EQ(1u, windows.selection[1].size());
    EXPECT_EQ(topR5, windows.selection[1][0]);
}

// ---- view files, interface ports, interface checks, implementations of a netlisted design ------

TEST_F(NavigateTest, ViewFilesOfThePartsOverEveryPage) {
    // Built in memory: a block's private symbol keeps its views only there in these tests.
    testSchematic d;
    d.add("HIER", 'p')->views = {{"DEFAULT", "x.sch"}, {"SIM", "sim.sch"}};
    d.add("STAR", 'p')->views = {{"DEFAULT", "*"}};
    ASSERT_EQ(0, d.createNew((sandbox / "views.sch").c_str()));
    page* one = d.insertPage(1, "one");
    page* two = d.insertPage(2, "two");
    for (page* pg : {one, two}) {
        block* blk = block::newBlock();
        blk->anchor = point{400, 100};
        blk->assignId(d.nextItemId(), nullptr);
        // The two blocks name the same file in different case, so the result may list it just
        // once.
        blk->privateSymbol()->setView("DEFAULT", pg == one ? "child.sch" : "CHILD.sch");
        blk->addToPage(pg, 0);
    }
    addPart(d, *one, "HIER", "U1", point{100, 100});
    addPart(d, *one, "STAR", "U2", point{200, 100});
    addPart(d, *two, "R", "R1", point{100, 100});
    struct row {
        const char* view;
        int tryDefault, includeAll;
        std::vector<std::string> endings;
    } rows[] = {
        {"DEFAULT", 0, 0, {"child.sch"}},  // the block's (once, any case); U1 only with all
        {"DEFAULT", 0, 1, {"child.sch", "x.sch"}},
        {"SIM", 1, 1, {"child.sch", "sim.sch"}},  // the block falls back to its DEFAULT
        {"SIM", 0, 1, {"sim.sch"}},
    };
    // The files are expected in the order of the endings. For SIM with fallback the block has no
    // such view and gives its DEFAULT, U1 gives sim.sch, and the star of U2 falls back to a star,
    // which is no file.
    for (const row& r : rows) {
        std::vector<std::string> files, instances, paths;
        modeltest::reportCapture messages;
        EXPECT_EQ(0, searchPages(d, r.view, &files, 1, r.tryDefault, &instances, &paths, r.includeAll)) << r.view;
        ASSERT_EQ(r.endings.size(), files.size()) << r.view << " " << r.includeAll;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string& e = r.endings[i];
            EXPECT_EQ(0, strcasecmp(e.c_str(), files[i].substr(files[i].size() - e.size()).c_str())) << files[i];
        }
        // The three lists run in step: one instance text and one path for each file.
        EXPECT_EQ(files.size(), instances.size());
        EXPECT_EQ(files.size(), paths.size());
        if (!r.tryDefault && std::string(r.view) == "SIM") {
            // The star part has views but no SIM view: reported at its place.
            bool reported = false;
            for (const auto& m : messages.messages)
                reported = reported || m.find("There is no view SIM for part U2") != std::string::npos;
            EXPECT_TRUE(reported);
        }
    }
}

TEST_F(NavigateTest, InterfacePortsChecksAndNetlistedImplementations) {
    const std::string path = sandbox / "ports2.sch";
    {
        testSchematic d;
        ASSERT_EQ(0, d.createNew(path.c_str()));
        for (int n = 1; n <= 2; ++n) {
            page* pg = d.insertPage(n, "p");
            auto* p = doctest::placeItem(*pg, d, new port, "GLOBAL", point{200, 300});
            p->attributes->append(attribute::attributeById(ATTR_LABEL, n == 1 ? "A" : "B"));
        }
        ASSERT_EQ(0, d.save(path.c_str()));
    }
    testSchematic d;
    ASSERT_EQ(0, d.read(path.c_str()));
    // Neither page is in memory, so the port names have to be read from the file.
    for (int n = 1; n <= 2; ++n) d.unloadPage(n);
    std::unique_ptr<namedCountList> ports = interfacePortList(d);
    ASSERT_NE(nullptr, ports);
    ASSERT_EQ(2u, ports->records.size());
    EXPECT_EQ("A", ports->records[0]->name);
    EXPECT_EQ("B", ports->records[1]->name);
    testSchematic empty;
    ASSERT_EQ(0, empty.createNew((sandbox / "empty.sch").c_str()));
    empty.insertPage(1, "p");
    // A design without ports gives null, not an empty list, so callers have to test the pointer.
    EXPECT_EQ(nullptr, interfacePortList(empty));

    // The last argument decides how pages are read: 1 reads the heads and keeps nothing, 0 loads
    // the pages and leaves them loaded. The order of the two calls matters, since after the second
    // page 2 stays in memory.
    EXPECT_EQ(0, checkViewInterfaces(d, "DEFAULT", 1));
    EXPECT_EQ(nullptr, d.findRecord(2)->pg) << "heads only: nothing stays loaded";
    EXPECT_EQ(0, checkViewInterfaces(d, "DEFAULT", 0));
    EXPECT_NE(nullptr, d.findRecord(2)->pg) << "otherwise the pages are loaded and stay";

    list2p refs;
    d.setImplementation("XILINX");
    EXPECT_EQ(nullptr, implementationsIfNetlisted(d, "XILINX", &refs)) << "not netlisted by the tool";
    // A change record under the tool's name is what makes the design count as netlisted by it.
    // With that in place the call fills the list it was given and returns it.
    d.changes.append(std::make_unique<changeRecord>(0, nullptr, 'i', 0, "XILINX", 0));
    EXPECT_EQ(&refs, implementationsIfNetlisted(d, "XILINX", &refs));
    EXPECT_NE(nullptr, refs.head);
    hierSchRefList::clear(&refs);
}
