// Symbol editing services: the next pin's name, the pin check, sorting pins, and a package made
// from a symbol's pins.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/draw/zrect.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "testsupport/sandbox.h"

namespace {

// Drives the editing services of libsymdef on symbols read from real library text, so parsing and
// editing are exercised together. Each test composes pin lines with pin(), wraps them with
// symbol() into a library of one record, calls a service and inspects the symbol, its return code
// or the reports caught by the hook. The fixture owns the current library, and a new call of
// symbol() replaces it, so a test has to finish with one symbol before it asks for the next.
class SymbolEdit : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        setLibraryReportHook([this](const libReport& r) { reports.push_back({r.id, r.text}); });
    }
    void TearDown() override {
        // The hook captures this fixture, so it is removed before the fixture goes away; left in
        // place, a later report would write through a dangling pointer.
        setLibraryReportHook({});
        SandboxTest::TearDown();
    }
    // A symbol of a 40 x 40 box with the given pin lines ("p ..." and their "a" lines).
    libsymdef* symbol(const std::string& pins, const std::string& attributes = "", const std::string& graphics = "") {
        // The sections stand in the order attributes, pins, graphics. The numbers after @graphics
        // make the box 40 wide and 40 high with the origin at (0, 10), which the pin check
        // measures from.
        const std::string body = "*symbol S\nd test\n@type p\n@attributes\n" + attributes + "@pins\n" + pins +
                                 "@graphics 40 40 0 0 10\n" + graphics;
        // The index line gives offset 0 and the exact byte length of the body, so the length is
        // computed from the finished body and stays right whatever pins a test passes.
        const std::string text = "*version 16.6 0\n@index\nsymloc S 0 " + std::to_string(body.size()) + "\n" + body;
        // Destroys the library of the previous call; treat a symbol pointer obtained from it as
        // stale from here on.
        lib = std::make_unique<symlib>();
        EXPECT_EQ(0, lib->load(sandbox.file("s.slb", text)));
        libsymdef* s = lib->loadSymbol("S");
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so need a
        // void function.
        EXPECT_NE(nullptr, s);
        return s;
    }
    // Builds one pin line with x and y in both coordinate pairs. The direction also tells the
    // side: 'h' is a left pin, 'u' right, 'd' top and 'v' bottom, with y growing downwards.
    static std::string pin(const char* name, int x, int y, char dir, const char* number = nullptr) {
        std::string p = "p 0 " + std::to_string(x) + " " + std::to_string(y) + " hln 100 " + name + " n " +
                        std::to_string(x) + " " + std::to_string(y) + " " + dir + "\n";
        // Without a number no PIN attribute is written at all, which is different from an empty
        // one.
        if (number) p += std::string("a 0 u 1 0 0 0 hln 100 PIN=") + number + "\n";
        return p;
    }
    std::unique_ptr<symlib> lib;
    std::vector<std::pair<int, std::string>> reports;
};

TEST_F(SymbolEdit, NextPinName) {
    std::string name, number;
    EXPECT_EQ(0, symbol("")->nextPinName(&name, &number));
    EXPECT_EQ("pin1", name);
    EXPECT_EQ("1", number);
    EXPECT_EQ(0, symbol(pin("A1", 0, 10, 'h', "3") + pin("B", 0, 20, 'h', "10"))->nextPinName(&name, &number));
    // B has no digits to count up, so 1 is appended. The number follows from 10 and becomes 11,
    // not 4 from the 3 of A1.
    EXPECT_EQ("B1", name);
    EXPECT_EQ("11", number);
    // A missing output for the name is answered with an error code instead of being written
    // through.
    EXPECT_EQ(3257, symbol("")->nextPinName(nullptr, &number));
}

TEST_F(SymbolEdit, PinCheck) {
    std::string name;
    // Same name and point: bits 2 and 8, the result 2.
    EXPECT_EQ(2, symbol(pin("A", 0, 10, 'h') + pin("a", 0, 10, 'h'))->checkPins(10, &name));
    // The names match without regard to case, and the pin reported is the first of the pair in its
    // own spelling.
    EXPECT_EQ("A", name);
    // Drops what the duplicate pins may have reported, since the next check reads the first
    // report. There x is 15 away from the origin, no multiple of 10, while y is 0 away and fits.
    reports.clear();
    // Off the grid from the origin (0, 10).
    EXPECT_EQ(1, symbol(pin("X", 15, 10, 'h'))->checkPins(10, &name));
    EXPECT_EQ("X", name);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(3278, reports[0].first);
    EXPECT_EQ("X", reports[0].second);
    // Equal numbers.
    EXPECT_EQ(4, symbol(pin("A", 0, 10, 'h', "1") + pin("B", 0, 20, 'h', "1"))->checkPins(10, &name));
    // The same two pins with different numbers pass, so the 4 above came from the numbers alone.
    EXPECT_EQ(0, symbol(pin("A", 0, 10, 'h', "1") + pin("B", 0, 20, 'h', "2"))->checkPins(10, &name));
    // A grid of 0 from the settings is refused, not divided by.
    reports.clear();
    EXPECT_EQ(-1, symbol(pin("A", 0, 10, 'h'))->checkPins(0, &name));
    EXPECT_TRUE(reports.empty());
}

TEST_F(SymbolEdit, OutlineRectangle) {
    EXPECT_EQ(nullptr, symbol("")->outlineRect(0));
    EXPECT_EQ(nullptr, symbol("")->outlineRect(1));
    libsymdef* one = symbol("", "", "r 0 10 0 30 40\n");
    ASSERT_EQ(1u, one->body->graphics.size());
    // A rectangle that is the only graphic counts as the outline even in mode 0.
    EXPECT_EQ(one->body->graphics[0].get(), one->outlineRect(0));
    // With more graphics only the last rectangle of an area that is not negative counts.
    libsymdef* more = symbol("", "", "r 0 10 0 30 40\nv 0 0 0\n10 10\n;\n");
    // Added directly so that its corners stay reversed: (10 - 30) * (20 - 0) is -400, while the
    // rectangle read from the text gives (30 - 10) * (40 - 0) = 800. Mode 1 therefore passes over
    // this last rectangle and returns the first graphic.
    more->body->graphics.push_back(std::make_unique<zrect>(30, 0, 10, 20, 10));  // corners as given
    ASSERT_EQ(3u, more->body->graphics.size());
    EXPECT_EQ(nullptr, more->outlineRect(0));
    EXPECT_EQ(more->body->graphics[0].get(), more->outlineRect(1));
}

TEST_F(SymbolEdit, SortPinsRoundTheBody) {
    libsymdef* s =
        symbol(pin("T1", 10, 0, 'd') + pin("R1", 40, 10, 'u') + pin("L2", 0, 30, 'h') + pin("B2", 30, 40, 'v') +
               pin("L1", 0, 10, 'h') + pin("T2", 30, 0, 'd') + pin("R2", 40, 30, 'u') + pin("B1", 10, 40, 'v'));
    // Reads the order afresh on each call, so one lambda serves both sorts.
    auto names = [s] {
        std::vector<std::string> out;
        for (int i = 0; i < s->pinCount(); ++i) out.push_back(s->pinAt(i)->getName());
        return out;
    };
    // Mode 1 walks round the body: down the left side, rightwards along the bottom, up the right
    // side, and back leftwards along the top.
    s->sortPins(1);
    EXPECT_EQ(std::vector<std::string>({"L1", "L2", "B1", "B2", "R2", "R1", "T2", "T1"}), names());
    // Mode 0 keeps the order of the sides but runs the right and top pins by rising coordinate
    // too. It starts from the order the first sort left.
    s->sortPins(0);
    EXPECT_EQ(std::vector<std::string>({"L1", "L2", "B1", "B2", "R1", "R2", "T1", "T2"}), names());
}

TEST_F(SymbolEdit, FitOutline) {
    libsymdef* s = symbol(pin("A", 0, 30, 'h') + pin("B", 0, 10, 'h') + pin("Y", 40, 20, 'u'), "", "r 0 10 0 30 40\n");
    ASSERT_EQ(0, s->fitOutline(false, 1, true));
    // One outline, between the pin lengths; the pins lined up 10 apart; the origin on the first
    // left pin as moved.
    ASSERT_EQ(1u, s->body->graphics.size());
    auto* outline = dynamic_cast<zrect*>(s->outlineRect(0));
    ASSERT_NE(nullptr, outline);
    const int len = s->pinAt(0)->getLength();
    // The left pins start at x 0, so the left edge of the body lies one pin length in.
    EXPECT_EQ(len, outline->corner1.x);
    EXPECT_EQ("B", std::string(s->pinAt(0)->getName()));  // sorted by y
    EXPECT_EQ(s->pinAt(0)->x, s->originX);
    EXPECT_EQ(s->pinAt(0)->y, s->originY);
    EXPECT_EQ(0, s->pinAt(0)->x);
    // The pins were 20 apart in the text, so the spacing of 10 shows that they were placed anew.
    EXPECT_EQ(s->pinAt(0)->y + 10, s->pinAt(1)->y);
    // Uses the length of the left pin for the right side as well, so the names in this test must
    // give both sides the same pin length.
    EXPECT_EQ(s->width, outline->corner2.x + len);
    EXPECT_EQ(0, (outline->corner2.y - outline->corner1.y) % 10);
    // Only top pins: the first top pin's point.
    libsymdef* t = symbol(pin("T2", 30, 0, 'd') + pin("T1", 10, 0, 'd'));
    ASSERT_EQ(0, t->fitOutline(true, 0, false));
    EXPECT_EQ("T1", std::string(t->pinAt(0)->getName()));
    EXPECT_EQ(t->pinAt(0)->x, t->originX);
    EXPECT_EQ(t->pinAt(0)->y, t->originY);
    // Top pins begin on the upper edge of the bounding box, and with no left pin T1, first by x,
    // gives the origin.
    EXPECT_EQ(0, t->pinAt(0)->y);
    // Without pins nothing changes.
    libsymdef* none = symbol("", "", "r 0 10 0 30 40\n");
    ASSERT_EQ(0, none->fitOutline(false, 0, false));
    EXPECT_EQ(40, none->width);
}

// The outline fitted to pins as the symbol wizard lays them out (hidden pins left out of the
// sizes): whatever the pins' names, every pin's inner end meets a side of the body between its
// corners, every pin lies inside the bounding box, hidden pins too and each on a place of its own,
// and the pin check finds nothing.
TEST_F(SymbolEdit, FittedOutlineHoldsEveryPin) {
    struct fitCase {
        const char* what;
        std::string pins;
        std::vector<const char*> hidden;
        bool square;
        int mode;
    };
    // The pins all start at (0, 0), so the places checked below can come only from fitOutline;
    // pins left where they were would share a point.
    const fitCase cases[] = {
        {"one left, one right", pin("IN", 0, 0, 'h') + pin("OUT", 0, 0, 'u'), {}, false, 0},
        {"one left, one right, one hidden bottom",
         pin("IN", 0, 0, 'h') + pin("OUT", 0, 0, 'u') + pin("GND", 0, 0, 'v'),
         {"GND"},
         false,
         0},
        {"two hidden beside a visible left pin",
         pin("IN", 0, 0, 'h') + pin("VCC", 0, 0, 'h') + pin("GND", 0, 0, 'h'),
         {"VCC", "GND"},
         false,
         0},
        {"only top pins", pin("T1", 0, 0, 'd') + pin("T2", 0, 0, 'd') + pin("T3", 0, 0, 'd'), {}, false, 0},
        {"four sides, square",
         pin("A", 0, 0, 'h') + pin("B", 0, 0, 'v') + pin("C", 0, 0, 'u') + pin("D", 0, 0, 'd'),
         {},
         true,
         0},
        {"four sides, mode 1",
         pin("A", 0, 0, 'h') + pin("B", 0, 0, 'v') + pin("C", 0, 0, 'u') + pin("D", 0, 0, 'd'),
         {},
         false,
         1},
    };
    for (const fitCase& c : cases) {
        SCOPED_TRACE(c.what);
        libsymdef* s = symbol(c.pins);
        ASSERT_NE(nullptr, s);
        // Hidden is set on the loaded pins before the fit, since it decides which pins count
        // towards the sizes.
        for (const char* name : c.hidden) s->findPinByName(name)->hidden = 1;
        ASSERT_EQ(0, s->fitOutline(c.square, c.mode, true));
        auto* outline = dynamic_cast<zrect*>(s->outlineRect(0));
        ASSERT_NE(nullptr, outline);
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        outline->getBounds(&x1, &y1, &x2, &y2);
        // Goes over the hidden pins as well, because they must be placed properly even though they
        // add nothing to the size.
        for (int i = 0; i < s->pinCount(); ++i) {
            const pindef* p = s->pinAt(i);
            const int len = p->getLength();
            // Finds the inner end by going one pin length from the pin's point towards the body.
            // With a length of 20, a right pin at x 60 ends at 40, and a top pin at y 0 ends at
            // 20.
            const int ix = p->x + (p->direction == 'h' ? len : p->direction == 'u' ? -len : 0);
            const int iy = p->y + (p->direction == 'd' ? len : p->direction == 'v' ? -len : 0);
            // The end must lie on one side and strictly between the other two; a pin that meets a
            // corner fails.
            EXPECT_TRUE(((ix == x1 || ix == x2) && iy > y1 && iy < y2) ||
                        ((iy == y1 || iy == y2) && ix > x1 && ix < x2))
                << p->getName() << " ends at " << ix << "," << iy << ", the body is " << x1 << "," << y1 << "-" << x2
                << "," << y2;
            // The limits are inclusive here, as the outer ends of the pins may lie on the edge of
            // the box.
            EXPECT_TRUE(p->x >= 0 && p->x <= s->width && p->y >= 0 && p->y <= s->height)
                << p->getName() << " at " << p->x << "," << p->y << " outside " << s->width << "x" << s->height;
        }
        std::string named;
        // Adds what the geometry above does not show: no two pins share a point, and they keep to
        // the grid of 10 from the new origin.
        EXPECT_EQ(0, s->checkPins(10, &named)) << named;
    }
}

TEST_F(SymbolEdit, DataSheet) {
    libsymdef* s =
        symbol(pin("IN", 0, 10, 'h', "2") + pin("OUT", 40, 10, 'u', "6"), "a 0 u 0 0 0 0 hln 100 PART=BUF\n");
    s->pinAt(1)->hidden = 1;
    s->buildDataSheet(false, true, true, true, true);
    std::vector<std::string> texts;
    // A text without a string is taken as empty, because a std::string must not be built from a
    // null pointer.
    for (const auto& t : s->dataSheet) texts.push_back(t->str ? t->str : "");
    EXPECT_EQ(0, s->displayLayer);
    // Compares whole texts, so a label with anything added to it does not count. Only the title is
    // searched for a part.
    auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_NE(std::string::npos, texts[0].find("s.slb : S"));
    for (const char* t : {"Symbol Data:", "Description = test", "Type = p", "Bbox = (0 0) (40 40)", "Attributes",
                          "PART = BUF", "Pin Data", "ERC", "IN", "OUT (inv)", "6"})
        EXPECT_TRUE(has(t)) << t;
    // Clearing empties the sheet and also sets the display layer to the number passed, where
    // building had set it to 0.
    s->clearDataSheet(10);
    EXPECT_TRUE(s->dataSheet.empty());
    EXPECT_EQ(10, s->displayLayer);
}

TEST_F(SymbolEdit, ViewFiles) {
    libsymdef* s = symbol("");
    s->setView("DEFAULT", "amp.sch");
    s->setView("SIM", "*");
    s->setView("OTHER", "sub/amp2.sch");
    s->setView("AGAIN", "./amp.sch");
    s->setView("EMPTY", "");
    std::vector<std::string> list = {"sub/amp2.sch"};
    // Of the five views only amp.sch is new. The "*" and the empty name are skipped, sub/amp2.sch
    // is already in the list, and ./amp.sch counts as the same file as amp.sch.
    EXPECT_EQ(1, s->collectViewFiles(list));
    EXPECT_EQ(std::vector<std::string>({"sub/amp2.sch", "amp.sch"}), list);
}

TEST_F(SymbolEdit, ItemUnderThePoint) {
    libsymdef* s = symbol(pin("IN", 0, 20, 'h'), "", "r 0 10 0 30 40\n");
    // From here the name hides the helper pin(), so the symbol has to be built first.
    pindef* pin = nullptr;
    // x 30 is the right edge of the rectangle, so the graphic itself is the return value. A pin
    // comes back through the output parameter instead, with a null result.
    EXPECT_EQ(s->body->graphics[0].get(), s->findItemAt(30, 25, &pin, nullptr));
    EXPECT_EQ(nullptr, pin);
    EXPECT_EQ(nullptr, s->findItemAt(4, 20, &pin, nullptr));  // on the pin line
    EXPECT_EQ(s->pinAt(0), pin);
    EXPECT_EQ(nullptr, s->findItemAt(20, 20, &pin, nullptr));  // inside the unfilled body: nothing
    // The previous call had left a pin here, so this shows that the output is reset when nothing
    // is hit.
    EXPECT_EQ(nullptr, pin);
}

TEST_F(SymbolEdit, TextUnderThePoint) {
    libsymdef* s = symbol(pin("IN", 0, 20, 'h', "1"), "a 0 sp 9 0 10 -2 hln 100 REFDES=U?\n");
    pindef* pin = nullptr;
    attribute* refdes = s->attributes.findByName("REFDES");
    ASSERT_NE(nullptr, refdes);
    ASSERT_TRUE(refdes->isDisplayed());
    point zero{0, 0};
    box b;
    // Takes the box from the attribute's own layout, so the point picked does not depend on font
    // sizes written into the test. With both points zero it is in the symbol's coordinates.
    refdes->layout(&zero, &zero, 0, 0, &b);
    // The corners are put in order before the middle is taken as the point to pick.
    b.normalize();
    pickRecord hit;
    EXPECT_EQ(refdes, s->findTextAt(point{(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2}, &pin, &hit));
    EXPECT_EQ(nullptr, pin);
    EXPECT_EQ(0, hit.rank);
    EXPECT_EQ(nullptr, s->findTextAt(point{500, 500}, &pin, nullptr));
    EXPECT_EQ(nullptr, pin);
}

TEST_F(SymbolEdit, PackageFromPins) {
    libsymdef* s =
        symbol(pin("IN", 0, 10, 'h', "2") + pin("OUT", 40, 10, 'u', "6") +
                   "p 0 20 0 hln 100 VCC n 20 0 d\na 0 u 1 0 0 0 hln 100 PIN=7\n" + pin("GND", 20, 40, 'v', "4"),
               "a 0 u 0 0 0 0 hln 100 GATETYPE=BUF\n");
    // Index 2 is VCC; hidden together with the true flag below, it leaves the gate pins and
    // becomes the shared line "s VCC 7".
    s->pinAt(2)->hidden = 1;
    std::unique_ptr<pkgdef> p;
    ASSERT_EQ(0, s->makePackage(&p, "P1", false, true, "G"));
    ASSERT_TRUE(p);
    // The gate type is BUF from the GATETYPE attribute, not the G passed as an argument. The gate
    // pins keep the symbol's order, and their numbers come from their PIN attributes.
    EXPECT_EQ("*package P1\n@types 1\ng BUF \n@pinout\nt DIP14\ng BUF\np IN 2\np OUT 6\np GND 4\ns VCC 7\n",
              p->recordText("P1"));
    // Without hiddenAsShared every pin is a gate pin.
    ASSERT_EQ(0, s->makePackage(&p, nullptr, false, false, "G"));
    std::vector<std::string> pins;
    // The empty gate name selects the single unnamed gate. VCC is counted among its pins this
    // time, which makes four.
    p->pinsOfGate(pins, "BUF", "");
    EXPECT_EQ(4u, pins.size());
}

}  // namespace
