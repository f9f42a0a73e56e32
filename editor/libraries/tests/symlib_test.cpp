// Symbol records, the symbol library and the placed box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/foundation/arrays.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/symlib.h"
#include "testsupport/sandbox.h"

namespace {

// Tests for symbol records, the library that holds them and the drawing of a placed symbol. Most
// tests write a small library or a single record as text into the sandbox, read it back through
// symlib or libsymdef, and compare codes, reports and fields exactly. Reports reach a test in two
// ways: ids() lists those a library kept, and hooked collects those passed to the report hook,
// which is what the tests without a library look at. The helpers that build libraries work out the
// index offsets from the bodies, so a body can be changed without touching any number.
std::string fixture(const std::string& name) {
    return testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/" + name);
}

class SymbolTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        setLibraryReportHook([this](const libReport& r) { hooked.push_back(r.id); });
    }
    void TearDown() override {
        // The hook captures this, so it is emptied before the fixture object goes; a report made
        // later would otherwise append to a destroyed vector.
        setLibraryReportHook({});
        SandboxTest::TearDown();
    }
    // The order of the reports is kept, since ReaderErrors compares whole sequences and not just
    // membership.
    std::vector<int> ids(const genericLib& lib) const {
        std::vector<int> out;
        for (const auto& r : lib.reports()) out.push_back(r.id);
        return out;
    }
    // A library holding one symbol record (A), and a base B when asked.
    std::string library(const std::string& bodyA, const std::string& extraIndex = "", const std::string& more = "") {
        // An index line gives the offset and size of a body, with offsets counted from the end of
        // the index, so A starts at 0 and B at A's size. The 71-byte body of the alias test with
        // ",RES,RESISTOR" gives "symloc A,RES,RESISTOR 0 71".
        std::string index = "symloc A" + extraIndex + " 0 " + std::to_string(bodyA.size()) + "\n";
        if (!more.empty())
            index += "symloc B " + std::to_string(bodyA.size()) + " " + std::to_string(more.size()) + "\n";
        return sandbox.file("s.slb", "*version 16.6 0\n@index\n" + index + bodyA + more);
    }
    // Ids in the order the hook received them. Nothing empties this within a test, so a test with
    // several steps clears it itself.
    std::vector<int> hooked;
};

TEST_F(SymbolTest, FixtureRoundTripsByteForByte) {
    const std::string original = fixture("types.slb");
    const std::string path = sandbox.file("types.slb", original);
    symlib lib;
    ASSERT_EQ(0, lib.load(path));
    int cursor = 0;
    int count = 0;
    for (indexlib* e = lib.index().first(cursor); e; e = lib.index().next(cursor)) {
        // Starting from -1 shows that a successful load writes 0, rather than leaving the caller's
        // value alone.
        int err = -1;
        libsymdef* s = lib.loadSymbol(e->name, &err);
        ASSERT_NE(nullptr, s) << e->name;
        EXPECT_EQ(0, err) << e->name;
        s->markModified();  // every record is written anew from the loaded symbol
        ++count;
    }
    // Shows that the walk reached the whole index; a walk that ended early would leave records
    // unmarked, and the comparison at the end would prove less.
    EXPECT_EQ(20, count);
    libsymdef* opamp = lib.loadSymbol("OPAMP");
    libsymdef* ako = lib.loadSymbol("OPAMP2");
    ASSERT_TRUE(opamp && ako);
    EXPECT_TRUE(opamp->flags & libdef::flagHidden);
    EXPECT_EQ(2, opamp->views.count());
    EXPECT_EQ(0, opamp->findPinByName("IN")->hidden);
    EXPECT_EQ(1, opamp->findPinByName("VCC")->hidden);  // tied by ipin(VCC)
    EXPECT_EQ(opamp, ako->akoBase);
    EXPECT_EQ(opamp->pinArray(), ako->pinArray());  // the same pins, not copies
    EXPECT_EQ(2, ako->attributes.count());          // its own PART and the inherited ipin
    EXPECT_EQ('s', lib.loadSymbol("SS")->typeLetter());
    EXPECT_EQ(31, lib.loadSymbol("SS")->displayLayer);
    ASSERT_EQ(0, lib.saveAs(sandbox / "copy.slb"));
    const std::string copy = sandbox.read("copy.slb");
    // The version line carries the checksum of the bodies; everything after it is the same.
    ASSERT_NE(std::string::npos, copy.find('\n'));
    // Both texts are compared from their first line end on, so the index with its offsets and
    // sizes must match as well as the bodies.
    EXPECT_EQ(original.substr(original.find('\n')), copy.substr(copy.find('\n')));
}

TEST_F(SymbolTest, AliasAndNameGiveOneObjectLoadedOnce) {
    // The record calls itself R while the index calls it A: the lookups below go by the index
    // names, and the differing header is accepted.
    const std::string body = "*symbol R\nd resistor\n@type p\n@attributes\n@pins\n@graphics 40 20 0 10 10\n";
    symlib lib;
    ASSERT_EQ(0, lib.load(library(body, ",RES,RESISTOR")));
    libsymdef* a = lib.loadSymbol("A");
    ASSERT_NE(nullptr, a);
    // The index holds RES, so this lookup also shows that case is ignored.
    EXPECT_EQ(a, lib.loadSymbol("res"));
    EXPECT_EQ(a, lib.loadSymbol("RESISTOR"));
    int err = 0;
    EXPECT_EQ(nullptr, lib.loadSymbol("nothing", &err));
    EXPECT_EQ(3220, err);
    EXPECT_EQ("resistor", a->description);
}

TEST_F(SymbolTest, ReaderErrors) {
    // One broken or odd record per row. The code and the returned symbol are checked separately
    // because they are independent: a record whose base cannot be had yields an error and still a
    // symbol, while a reserved graphic letter yields a report with code 0.
    struct row {
        const char* name;
        std::string body;
        // The body of a second symbol B; when empty, B gets no index line at all.
        std::string more;
        int result;
        std::vector<int> reported;
        bool loaded;
    };
    const std::string tail = "@attributes\n@pins\n@graphics 40 20 0 10 10\n";
    const std::vector<row> rows = {
        {"no header", "*sym A\nd x\n" + tail, "", 3228, {3201}, false},
        {"no description", "*symbol A\n@type p\n" + tail, "", 3228, {3201}, false},
        {"blank line after description", "*symbol A\nd x\n\n" + tail, "", 3228, {3201}, false},
        {"bad type letter", "*symbol A\nd x\n@type q\n" + tail, "", 3228, {3230, 3232}, false},
        {"short graphics header", "*symbol A\nd x\n@type p\n@graphics 1 2 3\n", "", 3228, {3234}, false},
        {"ako base missing", "*symbol A ako NOBASE\nd x\n@type p\n@attributes\n", "", 3225, {3225}, true},
        {"ako base unreadable",
         "*symbol A b ako B\nd x\n@type p\n@attributes\n",
         "*junk\n",
         3261,
         {3201, 1001, 3261},
         true},
        {"reserved graphic letter",
         "*symbol A\nd x\n@type p\n@graphics 40 20 0 10 10\nR 1 2\nr 0 1 2 3 4\n",
         "",
         0,
         {3214},
         true},
    };
    for (const auto& r : rows) {
        // A new library for each row, so that the reports of one row do not show up in the next.
        symlib lib;
        // Loading the library succeeds even for the broken bodies: a record is judged only when
        // its symbol is asked for.
        ASSERT_EQ(0, lib.load(library(r.body, "", r.more))) << r.name;
        int err = 0;
        libsymdef* s = lib.loadSymbol("A", &err);
        EXPECT_EQ(r.result, err) << r.name;
        EXPECT_EQ(r.reported, ids(lib)) << r.name;
        EXPECT_EQ(r.loaded, s != nullptr) << r.name;
    }
}

TEST_F(SymbolTest, EndOfFileAndBlockAko) {
    {
        zfile empty(pathName(sandbox.file("empty.sym", "")), "rb");
        libsymdef s("BLK", nullptr, nullptr);
        // A file that ends before any header gives the same code as a bad header but its own
        // report, 3211 instead of 3201.
        EXPECT_EQ(3228, s.read(nullptr, &empty, nullptr));
        EXPECT_EQ(std::vector<int>{3211}, hooked);
    }
    // The hook only appends, and the next step expects exactly one id.
    hooked.clear();
    {
        zfile f(pathName(sandbox.file("ako.sym", "*symbol BLK ako RES\nd x\n@type p\n@attributes\n")), "rb");
        libsymdef s("BLK", nullptr, nullptr);
        // Outside a library there is nowhere to look up a base, so the read fails. Inside a
        // library a missing base gives 3225 and keeps the symbol.
        EXPECT_EQ(3228, s.read(nullptr, &f, nullptr));
        EXPECT_EQ(std::vector<int>{3239}, hooked);
    }
    {
        // A record inside another file hands back the line after it.
        zfile f(pathName(sandbox.file("blk.txt", "*symbol BLK\nd x\n@type x\n@attributes\n*end blocksym\n")), "rb");
        libsymdef s("BLK", nullptr, nullptr);
        std::string line;
        EXPECT_EQ(0, s.read(nullptr, &f, &line));
        EXPECT_EQ("*end blocksym", line);
        // The letter x in the record is answered as g.
        EXPECT_EQ('g', s.typeLetter());
        EXPECT_EQ(12, s.displayLayer);
    }
}

TEST_F(SymbolTest, PlacedBoxOverRotationsAndMirror) {
    libsymdef s("BOX", nullptr, nullptr);
    s.originX = 10;
    s.originY = 5;  // 40 by 20: dx 30, dy 15
    // Rotation is in tenths of a degree, and the mirror is applied after the turn. Unturned, the
    // box runs from -10,-5 to 30,15. A turn of 900 takes x,y to y,-x, giving -5,-30 to 15,10;
    // negating x then gives -15,-30 to 5,10, the mirrored row. Mirroring first would give the
    // values of the 2700 row instead.
    struct row {
        int rotation, mirror, x1, y1, x2, y2;
    };
    const row rows[] = {
        {0, 0, -10, -5, 30, 15},    {0, 1, -30, -5, 10, 15},    {900, 0, -5, -30, 15, 10},
        {900, 1, -15, -30, 5, 10},  {1800, 0, -30, -15, 10, 5}, {1800, 1, -10, -15, 30, 5},
        {2700, 0, -15, -10, 5, 30}, {2700, 1, -5, -10, 15, 30}, {450, 0, -10, -5, 30, 15},
    };
    for (const auto& r : rows) {
        box b;
        s.placedBox(&b, point{0, 0}, r.mirror, r.rotation);
        EXPECT_EQ(r.x1, b.x1) << r.rotation << " " << r.mirror;
        EXPECT_EQ(r.y1, b.y1) << r.rotation << " " << r.mirror;
        EXPECT_EQ(r.x2, b.x2) << r.rotation << " " << r.mirror;
        EXPECT_EQ(r.y2, b.y2) << r.rotation << " " << r.mirror;
    }
    // An angle that is not a quarter turn is reported and the box is taken as unturned, as the
    // last row expects; the other eight rows must report nothing.
    EXPECT_EQ(std::vector<int>{3219}, hooked);  // only the 450
    // A new symbol measures 40 by 20 with its origin at 0,0, so placed at 100,100 it reaches
    // 140,120.
    libsymdef fresh("NEW", nullptr, nullptr);
    box b;
    fresh.placedBox(&b, point{100, 100}, 0, 0);
    EXPECT_EQ(100, b.x1);
    EXPECT_EQ(140, b.x2);
    EXPECT_EQ(120, b.y2);
}

// A complete record with one pin and one rectangle. The header text follows the name directly and
// so must bring its own blank: " b" gives "*symbol C b".
std::string record(const std::string& name, char type, const std::string& description, const std::string& header = "") {
    return "*symbol " + name + header + "\nd " + description + "\n@type " + type +
           "\n@attributes\n@pins\np 2 12 12 hln 100 A n 0 10 h\n@graphics 40 20 0 10 10\nr 0 1 2 3 4\n";
}

// A library of the given (index name field, body) pairs.
std::string libraryOf(testsupport::Sandbox& sandbox, const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string index, bodies;
    for (const auto& [field, body] : rows) {
        // A field is split at its first blank: the names go before the offset and size, the rest
        // after them, so "C b" becomes "symloc C", the two numbers, then " b". Alias lists and
        // "K1:BASE" hold no blank and stay whole.
        const auto blank = field.find(' ');
        // The offset is the length of the bodies gathered so far, so this line must come before
        // the body is appended.
        index += "symloc " + field.substr(0, blank) + " " + std::to_string(bodies.size()) + " " +
                 std::to_string(body.size()) + (blank == std::string::npos ? "" : field.substr(blank)) + "\n";
        bodies += body;
    }
    return sandbox.file("list.slb", "*version 16.6 0\n@index\n" + index + bodies);
}

TEST_F(SymbolTest, ListsAndDescriptionSearch) {
    symlib lib;
    ASSERT_EQ(0, lib.load(libraryOf(sandbox, {{"A", record("A", 'p', "op amp low noise")},
                                              {"B,A", record("B", 'p', "comparator")},
                                              {"C b", record("C", 'p', "op amp hidden", " b")},
                                              {"P,P1,P2", record("P", 'p', "part")},
                                              {"G", record("G", 'g', "port")}})));
    auto names = [](const std::vector<libNameRecord>& list) {
        std::string out;
        // A star marks an entry flagged as a duplicate.
        for (const auto& r : list) out += std::string(r.name) + (r.duplicate ? "*" : "") + " ";
        return out;
    };
    // A is listed again as an alias of B and flagged there, while C, whose index line carries b,
    // is left out. A filter of 0 takes all type letters.
    EXPECT_EQ("A B A* P P1 P2 G ", names(lib.listSymbols(0, false)));
    // This has to stand before the calls below: they ask for types and descriptions, which the
    // index lines do not hold.
    EXPECT_EQ(nullptr, lib.index().find("A")->definition);  // listing by name loads nothing
    EXPECT_EQ("A B A* P P1 P2 ", names(lib.listSymbols('p', false)));
    EXPECT_EQ("G ", names(lib.listSymbols('g', false)));
    struct query {
        const char* expression;
        std::vector<std::string> found;
    };
    // A blank and an ampersand both join words that must all occur, quotes make a phrase, a
    // missing closing quote is tolerated, and an empty expression finds nothing.
    const query queries[] = {
        {"op amp", {"A"}}, {"op&amp low", {"A"}}, {"\"low noise\"", {"A"}}, {"\"low noise", {"A"}}, {"", {}},
    };
    for (const auto& q : queries) EXPECT_EQ(q.found, lib.findByDescription(q.expression, true)) << q.expression;
    // With false as the second argument C is found too.
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), lib.findByDescription("op amp", false));
}

TEST_F(SymbolTest, AkoSymbolsFollowTheirBase) {
    symlib lib;
    ASSERT_EQ(0, lib.load(libraryOf(sandbox, {{"BASE", record("BASE", 'p', "base")},
                                              {"K1:BASE", "*symbol K1 ako BASE\nd k1\n@type p\n@attributes\n"},
                                              {"K2:BASE", "*symbol K2 ako BASE\nd k2\n@type p\n@attributes\n"},
                                              {"SELF:SELF", "*symbol SELF ako SELF\nd s\n@type p\n@attributes\n"},
                                              {"BAD", "*symbol BAD\nd x\n@type q\n@attributes\n"}})));
    // K1 is asked for before its base, so the library has to load BASE on the way.
    libsymdef* k1 = lib.loadSymbol("K1");
    libsymdef* k2 = lib.loadSymbol("K2");
    libsymdef* base = lib.loadSymbol("BASE");
    ASSERT_TRUE(k1 && k2 && base);
    EXPECT_EQ(1, k1->pinCount());
    EXPECT_TRUE(k1->pinArray() == k2->pinArray() && k2->pinArray() == base->pinArray());
    // The base goes: its ako symbols stay loaded, without pins or graphics, still naming it.
    lib.relinkAkoAliases("BASE", nullptr);
    // The relinking above comes first, so that no ako symbol still shares the base's pins when the
    // entry goes.
    lib.removeEntry("BASE");
    EXPECT_EQ(0, k1->pinCount());
    EXPECT_TRUE(k2->body->graphics.empty());
    EXPECT_EQ("BASE", lib.index().find("K1")->ako);
    int err = 0;
    EXPECT_NE(nullptr, lib.loadSymbol("SELF", &err));  // a symbol cannot be a kind of itself
    EXPECT_EQ(3261, err);
    // The second attempt shows that a failed load leaves nothing behind that would later pass for
    // a loaded symbol.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(nullptr, lib.loadSymbol("BAD", &err));
        EXPECT_EQ(3228, err);
    }
}

TEST_F(SymbolTest, TypeAttributesPinsAndViews) {
    struct row {
        char type;
        std::vector<int> ids;
    };
    // The ids are row numbers of the predefined attribute table and are compared in list order:
    // 23, 17, 11, 30 are REFDES, PART, MODEL and TEMPLATE. Type s puts SIMULATIONONLY (24) in
    // front, and k gets none.
    const row rows[] = {
        {'p', {23, 17, 11, 30}}, {'s', {24, 23, 17, 11, 30}}, {'h', {3, 9}}, {'g', {9}}, {'e', {10}}, {'k', {}}};
    for (const auto& r : rows) {
        libsymdef s("T", nullptr, nullptr);
        s.setType(r.type);
        s.addTypeAttributes();
        s.addTypeAttributes();  // nothing twice
        std::vector<int> ids;
        list2pIter it(&s.attributes);
        for (void* p = it.first(); p; p = it.next()) ids.push_back(static_cast<attribute*>(p)->id);
        EXPECT_EQ(r.ids, ids) << r.type;
    }
    libsymdef s("T", nullptr, nullptr);
    zfile f(pathName(sandbox.file("t.sym",
                                  "*symbol T\nd x\n@type p\n@attributes\n"
                                  "a 0 u 13 0 0 0 hln 100 ipin(GND)=0\n@views\n"
                                  "a 0 u 13 0 0 0 hln 100 DEFAULT=t.sch\n@pins\n"
                                  "p 2 12 12 hln 100 IN n 0 10 h\na 0 s 1 0 9 -2 hrn 100 PIN=1\n"
                                  "p 2 12 22 hln 100 GND n 0 20 h\na 0 s 1 0 9 -2 hrn 100 PIN=2\n")),
            "rb");
    ASSERT_EQ(0, s.read(nullptr, &f, nullptr));
    int index = -1, hidden = -1;
    std::string name;
    const char* net = nullptr;
    // Pin names are matched without regard to case, and indexes count from 0 in record order, so
    // GND is 1.
    EXPECT_EQ(0, s.pinIndexByName("gnd", &index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(3257, s.pinIndexByName("OUT", &index));
    EXPECT_EQ(0, s.pinNameByNumber("1", &name));
    EXPECT_EQ("IN", name);
    EXPECT_EQ(3259, s.pinNameByNumber("9", &name));
    // The attribute ipin(GND)=0 in the record hides the pin and ties it to net 0.
    EXPECT_STREQ("GND", s.pinInfo(1, &hidden, &net));
    EXPECT_EQ(1, hidden);
    EXPECT_STREQ("0", net);
    // There are two pins, so index 2 is just past the end and gives null; the type asked for at
    // index 5 falls back to x.
    EXPECT_EQ(nullptr, s.pinInfo(2, &hidden, &net));
    EXPECT_EQ('x', s.pinErcType(5));
    // A null net takes the tie away, and the pin is no longer hidden.
    s.setImplicitPin("GND", nullptr, true);
    EXPECT_EQ(0, s.findPinByName("GND")->hidden);
    EXPECT_STREQ("t.sch", s.defaultView());
    std::string value, view;
    EXPECT_EQ(0, s.chooseView(&value, &view));
    EXPECT_EQ("t.sch", value);
    s.views.deleteAll(0);
    // A view whose value is only the wildcard names no file: the choice fails, value is emptied of
    // the earlier t.sch, and ANY does not count as a named view.
    s.setView("ANY", "*");
    EXPECT_EQ(3240, s.chooseView(&value, &view));
    EXPECT_EQ("", value);
    EXPECT_EQ(0, s.hasNamedViews());
}

}  // namespace

namespace {

// A placed library symbol draws its graphics turned about the anchor, then its pins with the
// numbers the placed item gives them; a colour layer recolours the shapes; a hidden display
// layer draws nothing; erasing goes through the same figure.
TEST_F(SymbolTest, PlacedDrawingOfGraphicsAndPins) {
    libsymdef s("T", nullptr, nullptr);
    zfile f(pathName(sandbox.file("d.sym",
                                  "*symbol T\nd x\n@type p\n@attributes\n@pins\n"
                                  "p 2 12 12 hln 100 A n 0 10 h\na 0 s 1 0 9 -2 hrn 100 PIN=1\n"
                                  "@graphics 40 20 0 10 10\nr 0 10 0 40 20\n")),
            "rb");
    ASSERT_EQ(0, s.read(nullptr, &f, nullptr));
    recordingDevice device;
    // Makes the recorder the current device, which the drawing calls below pass on.
    currentDeviceScope scope(&device);
    // Keeps only the calls that place or erase something; pen and other state calls would make the
    // expected lists depend on details not tested here.
    auto shapes = [&device] {
        std::vector<std::string> out;
        for (const std::string& c : device.calls)
            if (c.rfind("rect ", 0) == 0 || c.rfind("line ", 0) == 0 || c.rfind("text ", 0) == 0 ||
                c.rfind("erase", 0) == 0)
                out.push_back(c);
        return out;
    };
    using list = std::vector<std::string>;
    // The symbol's origin is 0,10 and the anchor 100,100, so the rectangle 10,0 to 40,20 lands at
    // 110,90 to 140,110. Relative to the anchor its corners are 10,-10 and 40,10; a turn of 900
    // takes x,y to y,-x, giving 90,90 and 110,60. The pin name turns along with the symbol, while
    // the pin number keeps angle 0.
    const struct {
        int angle;
        list want;
    } turns[] = {
        {0, {"rect 110 90 140 110", "line 100 100 110 100", "text 112 102 100 ln 0 0 A", "text 109 88 100 rn 0 0 1"}},
        {900, {"rect 90 90 110 60", "line 100 100 100 90", "text 102 88 100 ln 900 0 A", "text 88 91 100 rn 0 0 1"}},
    };
    for (const auto& t : turns) {
        // The device adds up calls, so each drawing starts from an empty record.
        device.clear();
        s.drawPlaced(currentDevice, point{100, 100}, 0, t.angle, symdef::drawNormal, 0);
        EXPECT_EQ(t.want, shapes()) << t.angle << "\n" << device.text();
    }

    // The item's pin number replaces the PIN value shown; erasing erases the same texts.
    constStringArray numbers;
    // Numbers go by pin position; this one is for the only pin, whose record says 1.
    numbers.appendString("7");
    device.clear();
    s.drawPlacedNumbered(currentDevice, point{100, 100}, 0, 0, symdef::drawErase, 0, &numbers);
    const list erased = shapes();
    ASSERT_FALSE(erased.empty()) << device.text();
    // The pin number is the last thing drawn, so the last word of the last call is its text.
    EXPECT_EQ(erased.back().substr(erased.back().rfind(' ') + 1), "7") << device.text();

    // A colour layer draws the shapes in its colour.
    const COLORREF morik = theLayers().layer(LAYER_MORIK).info.LineColor;
    char pen[32];
    std::snprintf(pen, sizeof pen, "pen %06X", static_cast<unsigned>(morik));
    device.clear();
    s.drawPlaced(currentDevice, point{100, 100}, 0, 0, symdef::drawNormal, LAYER_MORIK);
    const auto rect = std::find(device.calls.begin(), device.calls.end(), std::string("rect 110 90 140 110"));
    ASSERT_NE(rect, device.calls.end()) << device.text();
    // The search stops at the rectangle, so the pen counts only when it was set before the shape
    // was drawn.
    EXPECT_NE(std::find(device.calls.begin(), rect, std::string(pen)), rect) << device.text();

    // Nothing of a symbol whose layer is hidden.
    layerProps& symbols = theLayers().layer(LAYER_SYMBOLS);
    // The layer table is shared beyond this test, so the switch is put back at the end; the check
    // in between is an EXPECT, which does not leave the test early.
    const int shown = symbols.display;
    symbols.display = 0;
    device.clear();
    s.drawPlaced(currentDevice, point{100, 100}, 0, 0, symdef::drawNormal, 0);
    EXPECT_TRUE(device.calls.empty()) << device.text();
    symbols.display = shown;
}

}  // namespace
