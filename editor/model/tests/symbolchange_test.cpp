// Items whose symbol changes: resolving a symbol again (the same one, another one, UNKNOWN, none,
// one of another type), the attributes and pins a change keeps or rebuilds, numbering with
// reference counters, and the pin operations that take junctions apart or lay stubs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/refdes.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/capture.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/testsymbol.h"

using modeltest::reportCapture;
using modeltest::testDesign;
using modeltest::testSymbol;

namespace {

// A symbol that uses another symbol's pin definitions, as symbols made from one base do.
class sharedPinsSymbol : public testSymbol {
public:
    // Borrowed, not owned: pinArray reads it on each call, so the base symbol has to outlive this
    // one.
    const testSymbol* base;
    // Taking the base's type keeps a change between the two from counting as a change of type.
    explicit sharedPinsSymbol(const testSymbol* b) : testSymbol(b->type), base(b) {}
    // Returns the base's array itself, not an equal copy. Two symbols with the same array are what
    // lets a part keep its pin records when it changes from one to the other.
    const pindefArray* pinArray() const override { return base->pinArray(); }
};

// Libraries as a map of names; marker symbols in a second map.
class mapLibraries : public symbolSource {
public:
    // The maps only point at symbols; the test that fills them owns those and must keep them alive
    // while items use them.
    std::map<std::string, symdef*> symbols;
    std::map<std::string, symdef*> markers;
    // The name becomes a std::string for the lookup, so it must not be null. A missing name gives
    // null, which is how the tests stage a symbol that cannot be found.
    symdef* findSymbol(const char* name) override {
        auto it = symbols.find(name);
        return it == symbols.end() ? nullptr : it->second;
    }
    symdef* findMarkerSymbol(const char* name) override {
        auto it = markers.find(name);
        return it == markers.end() ? nullptr : it->second;
    }
    // This name turns up in the reports as "design TOP".
    std::string instanceName() override { return "TOP"; }
};

// The page takes the addresses of the design and the location, so both are declared before it.
// Members are destroyed in reverse order, which means the page goes first.
struct onePage {
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
};

// A page and a symbol with pin A on the left and pin B 40 units to its right, so that two parts
// placed 40 apart meet pin to pin.
struct twoPinPage : onePage {
    testSymbol sym;
    twoPinPage() {
        // A part at (100, 100) has A at (100, 110) and B at (140, 110). A second part at (140,
        // 100) has its A at (140, 110), exactly on the first one's B.
        sym.addPin("A", 0, 10);
        sym.addPin("B", 40, 10, 'u');
    }
    // The body of a destructor runs before the members are destroyed, so the items leave the page
    // while sym, which they point at, still exists.
    ~twoPinPage() { pg.deleteEveryItem(); }
};

// Builds a part at the origin and then moves it, so that "at" ends up as its anchor. Without a
// page the caller owns the result, and the tests hold it in a unique_ptr; with a page it is left
// to the page, and the tests clear it with deleteEveryItem.
part* placedPart(symdef& sym, const char* name, std::uint32_t id, point at, page* pg) {
    auto* p = new part;
    p->itemId = id;
    p->setSymbolName(name);
    p->setSymbol(&sym, 1);
    // The pins get their positions while the part is still at the origin; the move after it
    // carries them along. This has to be done before addToPage so that the page receives a part
    // whose pins are in place.
    p->recomputePinPositions();
    p->moveBy(at);
    if (pg) p->addToPage(pg, 0);
    return p;
}

bool hasMessage(const reportCapture& r, int number) {
    for (const auto& m : r.messages)
        if (m.rfind(std::to_string(number), 0) == 0) return true;
    return false;
}

// Each case starts from a part named R that uses r1, and resolves that name against its own
// libraries. The order seen is: ordinary symbols, then markers, then UNKNOWN as a substitute, and
// if that is missing too the part keeps what it has.
TEST(SymbolResolve, FindsReplacesOrKeeps) {
    testSymbol r1, r2, unknown, markerSym('e'), notMarker('p');
    r1.addPin("A", 0, 10);
    r2.addPin("A", 0, 0);
    unknown.addPin("X", 0, 0);
    const struct {
        const char* why;
        std::map<std::string, symdef*> symbols, markers;
        // Passed on as the last argument of the resolve call. With 0 the result code is still
        // returned, but no message may be recorded.
        int report;
        int expected;
        symdef* after;
        int reported;  // a message number that must have been reported, or 0
    } cases[] = {
        {"the same symbol", {{"R", &r1}}, {}, 1, 0, &r1, 0},
        {"another symbol of the name", {{"R", &r2}}, {}, 1, msgSymbolChanged, &r2, 0},
        {"missing, UNKNOWN takes its place",
         {{"UNKNOWN", &unknown}},
         {},
         1,
         msgSymbolChanged,
         &unknown,
         msgCannotFindSymbol},
        {"missing, not reported", {{"UNKNOWN", &unknown}}, {}, 0, msgSymbolChanged, &unknown, 0},
        {"missing with no UNKNOWN", {}, {}, 1, msgNoUnknownSymbol, &r1, msgNoUnknownSymbol},
        {"a marker symbol found among markers",
         {},
         {{"R", &markerSym}},
         1,
         msgSymbolTypeChanged,
         &r1,
         msgSymbolTypeChanged},
        {"a part symbol among markers is not taken",
         {{"UNKNOWN", &unknown}},
         {{"R", &notMarker}},
         1,
         msgSymbolChanged,
         &unknown,
         msgCannotFindSymbol},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, made before the call, so that messages of an earlier case
        // cannot satisfy or spoil the checks.
        reportCapture reports;
        mapLibraries libs;
        libs.symbols = c.symbols;
        libs.markers = c.markers;
        // The part is on no page, and the resolve call gets none either. That is why the case with
        // a marker symbol returns the type message and leaves r1 in place: no item is exchanged.
        std::unique_ptr<part> p(placedPart(r1, "R", 5, point{100, 100}, nullptr));
        EXPECT_EQ(c.expected, p->resolveSymbolFrom(&libs, nullptr, c.report)) << c.why;
        EXPECT_EQ(c.after, p->symbol) << c.why;
        // The name stays R even when UNKNOWN has taken the symbol's place, so a later resolve
        // still looks for the symbol that was wanted.
        EXPECT_STREQ("R", p->getSymbolName()) << c.why;
        if (c.reported) {
            EXPECT_TRUE(hasMessage(reports, c.reported)) << c.why;
        }
        if (!c.report) {
            EXPECT_TRUE(reports.messages.empty()) << c.why;
        }
    }
}

// An item's class goes with its symbol type, so a part that resolves to a port symbol cannot just
// switch symbols. It leaves the page, and a new port takes over its id, anchor and rotation.
TEST(SymbolResolve, AnotherTypeReplacesTheItemOnThePage) {
    onePage one;
    testSymbol partSym('p'), portSym('o'), globalSym('g');
    partSym.addPin("A", 0, 0);
    portSym.addPin("P", 0, 0);
    globalSym.addPin("P", 0, 0);
    part* p = placedPart(partSym, "SYM", 7, point{200, 100}, &one.pg);
    // A quarter turn gives the part a rotation other than zero; otherwise a port that failed to
    // take it over would look right.
    p->rotate(nullptr);
    reportCapture reports;
    mapLibraries libs;
    libs.symbols["SYM"] = &portSym;
    EXPECT_EQ(msgSymbolTypeChanged, p->resolveSymbolFrom(&libs, &one.pg, 1));
    // The old part is still readable here although it has left the page. The test does not touch
    // it again after commitStep.
    EXPECT_TRUE(p->flags & ITEM_TRANSIENT);
    EXPECT_EQ(0, one.pg.parts.count());
    // An ASSERT, because the next statement reads the head of the list, which an empty list would
    // not have.
    ASSERT_EQ(1, one.pg.ports.count());
    auto* fresh = static_cast<port*>(one.pg.ports.head->data);
    EXPECT_EQ(7u, fresh->itemId);
    EXPECT_EQ(&portSym, fresh->symbol);
    EXPECT_TRUE(fresh->anchor.equals(point{200, 100}));
    EXPECT_EQ(900, fresh->rotation);
    ASSERT_FALSE(reports.messages.empty());
    EXPECT_NE(std::string::npos, reports.messages.back().find("SYM, design TOP, page 0, at (200, 100)"));
    one.pg.commitStep();

    // Between port kinds the port stays and only changes its symbol.
    libs.symbols["SYM"] = &globalSym;
    EXPECT_EQ(msgSymbolChanged, fresh->resolveSymbolFrom(&libs, &one.pg, 1));
    EXPECT_EQ(&globalSym, fresh->symbol);
    EXPECT_EQ(1, one.pg.ports.count());
    // The symbols were declared after the page and are destroyed before it, so the port has to go
    // now, while its symbol still exists.
    one.pg.deleteEveryItem();
}

TEST(SymbolChange, SharedPinsKeepTheRecordsOtherPinsRebuildThem) {
    testSymbol base;
    base.addPin("A", 0, 10);
    base.addPin("B", 40, 10, 'u');
    sharedPinsSymbol derived(&base);
    testSymbol other;
    other.addPin("A", 0, 0);

    std::unique_ptr<part> p(placedPart(base, "BASE", 1, point{100, 100}, nullptr));
    // A number set on the part alone marks the record: it survives if the records are kept and is
    // lost if they are built anew from the symbol.
    p->pins[0].setPinNumber("14");
    pinInstance* records = p->pins;
    p->changeSymbol(nullptr, "DERIVED", &derived, 1, nullptr);
    // Comparing the addresses shows that the records are the same ones, not copies with equal
    // content.
    EXPECT_EQ(records, p->pins);
    EXPECT_STREQ("14", p->pins[0].pinNumber);
    EXPECT_STREQ("DERIVED", p->getSymbolName());

    p->changeSymbol(nullptr, nullptr, &other, 1, nullptr);
    EXPECT_EQ(1, p->pinCount);
    EXPECT_EQ(nullptr, p->pins[0].pinNumber);
    // The new symbol has its pin at (0, 0), so the pin lies on the part's anchor. The old pin A
    // was at (100, 110).
    EXPECT_TRUE(p->pins[0].at.equals(point{100, 100}));
    EXPECT_STREQ("DERIVED", p->getSymbolName());  // no new name given
}

TEST(SymbolChange, ConnectionsFollowTheNewPins) {
    twoPinPage one;
    testSymbol& sym = one.sym;
    testSymbol moved;
    // With this symbol the right part's A moves from (140, 110) to (140, 100), 10 units away from
    // the left part's B, which stays at (140, 110).
    moved.addPin("A", 0, 0);
    moved.addPin("B", 40, 0, 'u');
    part* left = placedPart(sym, "X", 1, point{100, 100}, &one.pg);
    part* right = placedPart(sym, "X", 2, point{140, 100}, &one.pg);
    ASSERT_EQ(1, left->connectPinsTo(right, &one.pg));
    ASSERT_EQ(1, one.pg.junctions.count());

    // Pins that no longer meet: the junction leaves the page and both items.
    right->changeSymbol(&one.pg, "Y", &moved, 1, nullptr);
    EXPECT_EQ(0, one.pg.junctions.count());
    EXPECT_EQ(0, left->pinJunctions.count());
    EXPECT_EQ(0, right->pinJunctions.count());
    EXPECT_EQ(2, one.pg.parts.count());

    // Back on the first symbol the pins meet again and are joined on the page.
    right->changeSymbol(&one.pg, "X", &sym, 1, nullptr);
    EXPECT_EQ(1, one.pg.junctions.count());
    EXPECT_EQ(1, left->pinJunctions.count());
    EXPECT_EQ(1, right->pinJunctions.count());
}

TEST(SymbolChange, AttributesKeptDroppedAndDerived) {
    testSymbol oldSym, newSym;
    // PART is empty in both symbols, so its value is derived from the symbol's name.
    oldSym.addDefault("PART", "");
    oldSym.addDefault("OLDONLY", "1");
    oldSym.addDefault("REFDES", "U?");
    newSym.addDefault("PART", "");
    newSym.addDefault("SOURCE", "TI");
    newSym.addDefault("NEWONLY", "2");
    std::unique_ptr<part> p(placedPart(oldSym, "7400", 1, point{}, nullptr));
    // MINE is no default of either symbol, which makes it the part's own attribute. The fourth
    // argument of changeSymbol decides whether it survives.
    p->attributes->append(attribute::attributeByName("MINE", "x"));

    p->changeSymbol(nullptr, "74LS00TI", &newSym, 1, nullptr);
    attribute* mine = p->attributes->findByName("MINE");
    ASSERT_NE(nullptr, mine);
    EXPECT_EQ(ATTR_CHANGEABLE | ATTR_DELETABLE, mine->flags & (ATTR_CHANGEABLE | ATTR_DELETABLE));
    // A default of the old symbol goes with that symbol, even when the own attributes are kept.
    EXPECT_EQ(nullptr, p->attributes->findByName("OLDONLY"));
    EXPECT_NE(nullptr, p->attributes->findByName("NEWONLY"));
    // The new symbol's SOURCE is TI, and that ending is taken off the name: 74LS00TI gives 74LS00.
    // oldSym has no SOURCE, so further down the same name is used whole.
    EXPECT_STREQ("74LS00", p->attributes->getValueById(ATTR_PART));

    // Without keeping, the own attributes go.
    p->changeSymbol(nullptr, nullptr, &oldSym, 0, nullptr);
    EXPECT_EQ(nullptr, p->attributes->findByName("MINE"));
    EXPECT_NE(nullptr, p->attributes->findByName("OLDONLY"));
    EXPECT_STREQ("74LS00TI", p->attributes->getValueById(ATTR_PART));
}

TEST(SymbolChange, NumberingFromTheTemplate) {
    onePage one;
    testSymbol sym;
    sym.addDefault("REFDES", "R?");
    // One set of counters serves both parts, so their numbers continue one series: R1, R2, then R3
    // and R4.
    refdesCounters counters;
    std::unique_ptr<part> a(placedPart(sym, "R", 1, point{}, nullptr));
    std::unique_ptr<part> b(placedPart(sym, "R", 2, point{}, nullptr));
    a->numberWith(11, &counters);
    b->numberWith(12, &counters);
    EXPECT_EQ(11u, a->itemId);
    EXPECT_STREQ("R1", a->getRefdes());
    EXPECT_STREQ("R2", b->getRefdes());
    EXPECT_TRUE(a->attributes->findById(ATTR_REFDES)->flags & ATTR_AUTOMATIC);
    // A numbered REFDES is numbered again from the symbol's template; a fixed one stays.
    a->numberWith(11, &counters);
    // The counter only moves on: R1 is given up but not handed out again, and the part gets R3.
    EXPECT_STREQ("R3", a->getRefdes());
    a->attributes->findById(ATTR_REFDES)->flags |= ATTR_FIXED;
    a->numberWith(11, &counters);
    // A fixed REFDES does not use up a number either, which is why b gets R4 below and not R5.
    EXPECT_STREQ("R3", a->getRefdes());
    // A change without keeping the own attributes takes the design's next id and a number.
    one.design.nextId = 40;
    // The part is not on this page; the page leads to the design that supplies the id. The id
    // changes from 12 to 40.
    b->changeSymbol(&one.pg, nullptr, &sym, 0, &counters);
    EXPECT_EQ(40u, b->itemId);
    EXPECT_STREQ("R4", b->getRefdes());
}

TEST(SymbolChange, DescribeNamesTheReferenceOrTheLabel) {
    testSymbol sym;
    sym.addDefault("REFDES", "U7");
    std::unique_ptr<part> p(placedPart(sym, "AND2", 1, point{}, nullptr));
    char buf[64];
    EXPECT_STREQ("U7   PartName: AND2", p->describe(buf, sizeof buf));
    testSymbol portSym('g');
    auto q = std::make_unique<port>();
    q->setSymbolName("GLOBAL");
    q->setSymbol(&portSym, 1);
    // This port has no REFDES, so the description starts with its label instead.
    q->attributes->append(attribute::attributeById(ATTR_LABEL, "VCC"));
    EXPECT_STREQ("VCC   PartName: GLOBAL", q->describe(buf, sizeof buf));
}

// --- pins: turning, dragging, junctions taken apart, stubs ---------------------------------------

TEST(PinOperations, TurnsMoveThePinsAndDragsTakeJunctionsApart) {
    twoPinPage one;
    testSymbol& sym = one.sym;
    part* left = placedPart(sym, "X", 1, point{100, 100}, &one.pg);
    part* right = placedPart(sym, "X", 2, point{140, 100}, &one.pg);
    part* third = placedPart(sym, "X", 3, point{60, 100}, &one.pg);  // its B on left's A
    ASSERT_EQ(1, left->connectPinsTo(right, &one.pg));
    ASSERT_EQ(1, left->connectPinsTo(third, &one.pg));
    ASSERT_EQ(2, one.pg.junctions.count());

    point expected;
    // The expected position comes from the symbol for the given anchor, mirroring and angle. The
    // part's stored pin positions must agree with it after each turn.
    sym.pinPosition(0, point{100, 100}, 0, 900, &expected);
    left->rotate(nullptr);
    EXPECT_TRUE(left->pins[0].at.equals(expected));
    left->mirror(nullptr);
    sym.pinPosition(0, point{100, 100}, 1, 900, &expected);
    EXPECT_TRUE(left->pins[0].at.equals(expected));

    // One end being dragged: the item stays.
    left->flags = (left->flags & ~ITEM_SELECTION) | 2;
    EXPECT_EQ(0, left->dragBy(nullptr, point{5, 5}, 0));
    EXPECT_TRUE(left->anchor.equals(point{100, 100}));
    // Turning, mirroring and the refused drag have left both junctions on the part; only the real
    // move below takes them apart.
    EXPECT_EQ(2, left->pinJunctions.count());

    left->flags &= ~ITEM_SELECTION;
    left->dragBy(nullptr, point{5, 5}, 0);
    EXPECT_TRUE(left->anchor.equals(point{105, 105}));
    EXPECT_EQ(0, left->pinJunctions.count());
    // A junction is listed by each item it joins, so taking it apart must also clear the
    // neighbours' lists, not just those of the moved part and the page.
    EXPECT_EQ(0, right->pinJunctions.count());
    EXPECT_EQ(0, third->pinJunctions.count());
    EXPECT_EQ(0, one.pg.junctions.count());
}

TEST(PinOperations, StubFromAPinIsAWireOrABus) {
    onePage one;
    testSymbol sym;
    sym.addPin("A", 0, 10);
    sym.addPin("D[0-3]", 40, 10, 'u');
    part* p = placedPart(sym, "X", 1, point{100, 100}, &one.pg);
    // The two numbers are the stub's offset from the pin: from (100, 110), -20 and 0 lead to an
    // end at (80, 110).
    p->connectPinStub(point{100, 110}, -20, 0, nullptr, &one.pg);
    ASSERT_EQ(1, one.pg.wires.count());
    auto* w = static_cast<copper*>(one.pg.wires.head->data);
    ASSERT_EQ(0, w->segments.last);
    auto* s = static_cast<segment*>(w->segments.head->data);
    EXPECT_TRUE(s->getStart()->equals(point{100, 110}));
    EXPECT_TRUE(s->getEnd()->equals(point{80, 110}));

    // No pin at the point: nothing placed.
    p->connectPinStub(point{101, 110}, -20, 0, nullptr, &one.pg);
    // The point was one unit beside the pin, so a near miss does not count as a hit.
    EXPECT_EQ(1, one.pg.wires.count());
    one.pg.deleteEveryItem();
}

}  // namespace
