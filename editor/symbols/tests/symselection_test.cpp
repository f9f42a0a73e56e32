// The symbol editor's selection sets: a pin carries its name text and attributes, counts, what the
// recording device sees of selecting (the item drawn selected, the handle marks of one graphic),
// deleting around pin name texts, copies of a kind of another symbol, alignment of three pins,
// rotate and mirror failures, when Rotate may run, and which properties dialog fits.
#include <algorithm>

#include "editor/model/text.h"
#include "editor/symbols/symselection.h"
#include "editor/symbols/tests/symtest.h"

namespace {

using symtest::SymbolTest;

// Each test gets a freshly made symbol, attached to the editor state that draws on the recording
// device. Most tests build their own symSelection; only the drawing test uses the one inside the
// state. A set holds plain pointers to items owned elsewhere, so a test must keep those items
// alive as long as the set uses them.
class SymbolSelection : public SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        sym = symtest::makeSymbol();
        st.setDevice(&device);
        // The false leaves ownership with the fixture's unique_ptr, so the state must not delete
        // the symbol.
        st.setSymbol(sym.get(), false);
    }
    void TearDown() override {
        // Detached before the base class tears down, so the state no longer points at the symbol
        // when the fixture is destroyed.
        st.setSymbol(nullptr, false);
        SymbolTest::TearDown();
    }
    // These helpers look the item up in the symbol at each call, so they return the symbol's own
    // item whatever a selection set holds by then.
    gprim* rect() { return symtest::rectOf(*sym); }
    pindef* pin(int i) { return symtest::pinOf(*sym, i); }
    attribute* refdes() { return symtest::refdesOf(*sym); }

    // Declared before the state, so it is destroyed after it.
    std::unique_ptr<libsymdef> sym;
    symState st{nullptr};
};

// Each case plays a string of letters, one add per letter, on an empty set. With "ntp" the name
// text and the attribute go in first, and adding their pin takes both out again, leaving one item
// in all. With "pnt" the pin is there already, so the two later adds are refused.
TEST_F(SymbolSelection, ASelectedPinCarriesItsNameTextAndAttributes) {
    pindef* a = pin(0);
    a->setPinNumber("1");
    // Setting the pin number is what puts an attribute at the head of the pin's list; the check
    // below stops the test if there is none.
    attribute* number = a->attributes->at(a->attributes->head);
    ASSERT_NE(nullptr, number);
    struct Step {
        char what;  // n name text, t its attribute, p the pin
    };
    struct Case {
        const char* name;
        const char* steps;
        int graphics, attributes, pins;
    } cases[] = {
        {"name text and attribute alone", "nt", 1, 1, 0},
        {"the pin takes the name text and attribute out", "ntp", 0, 0, 1},
        {"items of a selected pin are not added", "pnt", 0, 0, 1},
        {"each item once", "nnttpp", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        symSelection s(nullptr);
        for (const char* k = c.steps; *k; ++k) {
            if (*k == 'n') s.addGraphic(&a->name, a);
            if (*k == 't') s.addAttribute(number, a);
            if (*k == 'p') s.addPin(a);
        }
        EXPECT_EQ(c.graphics, static_cast<int>(s.graphics.size()));
        // The owner lists run parallel to the item lists, so removing an item must remove its
        // owner as well.
        EXPECT_EQ(c.graphics, static_cast<int>(s.graphicOwners.size()));
        EXPECT_EQ(c.attributes, static_cast<int>(s.attributes.size()));
        EXPECT_EQ(c.attributes, static_cast<int>(s.attributeOwners.size()));
        EXPECT_EQ(c.pins, static_cast<int>(s.pins.size()));
        EXPECT_EQ(c.graphics + c.attributes + c.pins, s.count());
    }
    // Selecting the name text of a selected pin draws nothing and adds nothing.
    symSelection s(nullptr);
    s.selectPin(a, &st);
    // Selecting the pin has drawn already; the log is emptied so that the counts below see only
    // what the name text adds.
    device.clear();
    s.selectGraphic(&a->name, &st, a);
    EXPECT_EQ(1, s.count());
    EXPECT_EQ(0, device.count("text") + device.count("rect"));
}

// Two pins, a graphic and an attribute make four. Clearing must also reset the rectangle flag and
// the anchor, which count() does not show.
TEST_F(SymbolSelection, CountsEveryKindAndClearEmptiesTheSet) {
    symSelection s(nullptr);
    EXPECT_EQ(0, s.count());
    s.addPin(pin(0));
    s.addPin(pin(1));
    s.addGraphic(rect(), nullptr);
    s.addAttribute(refdes(), nullptr);
    EXPECT_EQ(4, s.count());
    s.rectangleShown = 1;
    s.anchor = point{3, 4};
    s.clear(0);
    EXPECT_EQ(0, s.count());
    EXPECT_EQ(0, s.rectangleShown);
    EXPECT_EQ(0, s.anchor.x + s.anchor.y);
}

TEST_F(SymbolSelection, OneSelectedGraphicIsDrawnSelectedWithItsHandleMarks) {
    symSelection& s = st.selection;
    device.clear();
    s.selectGraphic(rect(), &st, nullptr);
    EXPECT_EQ(4u, s.marks.size());
    EXPECT_EQ(4, device.count("handle"));
    // The marks are in window points: the rectangle's corners plus the origin.
    EXPECT_NE(nullptr, s.markAt(point{30, 30}));
    // The rectangle starts at 10,10 in the symbol and its first mark is at 30,30, so the origin
    // adds 20 each way. The point 50,45 tried next is the rectangle's middle, where no mark lies.
    EXPECT_NE(nullptr, s.markAt(point{70, 60}));
    EXPECT_EQ(nullptr, s.markAt(point{50, 45}));
    // A second item: no marks (erased from the screen).
    device.clear();
    s.selectPin(pin(0), &st);
    // This is the second graphic in the set, beside the pin selected just before.
    s.selectGraphic(&pin(1)->name, &st, pin(1));
    EXPECT_TRUE(s.marks.empty());
    EXPECT_GE(device.count("handle"), 4);
    // Back to one graphic: the marks again.
    s.deselectGraphic(&pin(1)->name, &st);
    // The first pin is still selected here, so the marks depend on there being a single graphic,
    // not on the set holding a single item.
    EXPECT_EQ(4u, s.marks.size());
    // An ako symbol shows no marks.
    symSelection other(nullptr);
    libsymdef base("BASE", nullptr, nullptr);
    base.body = sym->body;
    ASSERT_EQ(0, sym->linkAkoBase("BASE", nullptr, &base));
    other.selectGraphic(rect(), &st, nullptr);
    EXPECT_TRUE(other.marks.empty());
    // The base is a local of this test while the symbol lives until the fixture goes, so the link
    // is cut while both exist.
    sym->detachAkoBase(false);
}

// Deleting unlinks items from the symbol without freeing them, so the test takes over the
// rectangle and later the pin. A pin's name text is part of the pin: selecting it alone removes
// neither the text nor the pin, yet the set still ends up empty.
TEST_F(SymbolSelection, DeletingKeepsPinNameTextsAndPinsUnlessThePinIsSelected) {
    pindef* a = pin(0);
    symSelection s(nullptr);
    s.addGraphic(&a->name, a);
    s.addGraphic(rect(), nullptr);
    // Taken before the deletion, because afterwards the symbol has no rectangle left to look up.
    std::unique_ptr<gprim> kept(rect());  // the caller keeps a deleted graphic
    s.deleteFromSymbol(sym.get(), &st);
    EXPECT_TRUE(sym->body->graphics.empty());
    EXPECT_EQ(2, sym->body->pins.count());
    EXPECT_STREQ("A", a->getName());
    EXPECT_TRUE(s.empty());

    symSelection withPin(nullptr);
    withPin.addPin(a);
    // The state remembers the last placed pin; deleting that pin must reset the pointer, or it
    // would refer to a pin the caller is about to free.
    st.lastPlacedPin = a;
    withPin.deleteFromSymbol(sym.get(), &st);
    EXPECT_EQ(1, sym->body->pins.count());
    EXPECT_EQ(nullptr, st.lastPlacedPin);
    delete a;
}

// The same set of one attribute, one graphic and one pin is copied twice, before and after the
// symbol is linked to a base. Once linked, only the attribute is copied.
TEST_F(SymbolSelection, CopiesOfAKindOfAnotherSymbolAreItsOwnAttributesOnly) {
    libsymdef base("BASE", nullptr, nullptr);
    base.body = sym->body;
    symSelection s(nullptr), copies(nullptr);
    s.addAttribute(refdes(), nullptr);
    s.addGraphic(rect(), nullptr);
    s.addPin(pin(0));
    struct Case {
        bool ako;
        int attributes, graphics, pins;
    } cases[] = {{false, 1, 1, 1}, {true, 1, 0, 0}};
    for (const Case& c : cases) {
        // The link stays in place after this case, so the unlinked case has to come first.
        if (c.ako) ASSERT_EQ(0, sym->linkAkoBase("BASE", nullptr, &base));
        symSelection out(nullptr);
        s.copyTo(out, sym.get());
        EXPECT_EQ(c.attributes, static_cast<int>(out.attributes.size())) << c.ako;
        EXPECT_EQ(c.graphics, static_cast<int>(out.graphics.size())) << c.ako;
        EXPECT_EQ(c.pins, static_cast<int>(out.pins.size())) << c.ako;
        for (attribute* a : out.attributes) {
            // A copy must be a new object with the same value; sharing the original would let a
            // change to the copy reach the symbol.
            EXPECT_NE(refdes(), a);
            EXPECT_STREQ("U?", a->value);
        }
        EXPECT_TRUE(std::none_of(out.graphics.begin(), out.graphics.end(), [&](gprim* g) { return g == rect(); }));
        // The copies belong to no symbol, so they are disposed of here before the set goes out of
        // scope.
        out.discardFloating(nullptr);
    }
    sym->detachAkoBase(false);
}

// The axis letter picks the reference pin: 'h' takes the smallest x, the pin at 20,30, and gives
// its y of 30 to the others; 'v' takes the smallest y, the pin at 40,10, and gives its x of 40.
// The other coordinate of each pin stays as it was.
TEST_F(SymbolSelection, AlignOfThreePinsLinesThemUpOnTheFirstOfTheAxis) {
    // Pins at y = 10, 30, 50 with x = 40, 20, 60.
    const point at[] = {{40, 10}, {20, 30}, {60, 50}};
    struct Case {
        int axis;
        point expected[3];
    } cases[] = {
        {'h', {{40, 30}, {20, 30}, {60, 30}}},  // all on the y of the leftmost
        {'v', {{40, 10}, {40, 30}, {40, 50}}},  // all on the x of the topmost
    };
    for (const Case& c : cases) {
        // The pins are made anew for each axis, so the second case does not start from the aligned
        // positions of the first.
        std::vector<std::unique_ptr<pindef>> pins;
        symSelection s(nullptr);
        for (const point& p : at) {
            pins.push_back(std::make_unique<pindef>("P", 'n', nullptr));
            pins.back()->moveTo(p);
            s.addPin(pins.back().get());
        }
        // Set back to read in each case, so the modified state checked below can only come from
        // this call to align.
        sym->state = libdef::stateRead;
        s.align(c.axis, &st);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.expected[i].x, pins[static_cast<std::size_t>(i)]->x) << static_cast<char>(c.axis) << i;
            EXPECT_EQ(c.expected[i].y, pins[static_cast<std::size_t>(i)]->y) << static_cast<char>(c.axis) << i;
        }
        EXPECT_EQ(libdef::stateModified, sym->state);
    }
}

// The return value is the number of items that do not fit. A quarter turn takes an offset dx,dy
// from the centre to dy,-dx: about -10,100 the rectangle's x range becomes -100 to -70, so it
// fails. Mirroring about x = -30 takes 10 to 50 into -110 to -70, which fails too.
TEST_F(SymbolSelection, RotateAndMirrorCountTheItemsThatWouldLeaveTheWindow) {
    struct Case {
        const char* name;
        point centre;  // symbol coordinates
        bool mirrorIt;
        int failures;
    } cases[] = {
        {"turned about its own middle the rectangle stays", {30, 25}, false, 0},
        {"turned about a far point it would leave", {-10, 100}, false, 1},
        {"mirrored about a point far left it would leave", {-30, 25}, true, 1},
        {"mirrored about its middle", {30, 25}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = std::make_unique<zrect>(10, 10, 50, 40, LAYER_SYMBOLS);
        symSelection s(nullptr);
        s.addGraphic(r.get(), nullptr);
        point centre = c.centre;
        EXPECT_EQ(c.failures, c.mirrorIt ? s.mirror(&centre, &st) : s.rotate(&centre, &st));
    }
    // A pin that would leave counts as well; nothing turns for a kind of another symbol.
    pindef p("P", 'n', nullptr);
    p.moveTo(point{0, 0});
    symSelection pins(nullptr);
    pins.addPin(&p);
    point far{-100, -100};
    // The pin is 100,100 away from the centre, so the turn would take it to 0,-200.
    EXPECT_EQ(1, pins.rotate(&far, &st));
    libsymdef base("BASE", nullptr, nullptr);
    base.body = sym->body;
    ASSERT_EQ(0, sym->linkAkoBase("BASE", nullptr, &base));
    // The same pin and centre counted one failure above; with the link the call returns 0 because
    // it does not try to turn anything.
    EXPECT_EQ(0, pins.rotate(&far, &st));
    sym->detachAkoBase(false);
}

// With an empty set the answer comes from the machine state alone: 20, 22 and 24 allow turning, 1
// and 4 do not. The second half stays in state 1, so there the items decide.
TEST_F(SymbolSelection, RotateIsAllowedWhileItemsFloatAndOtherwiseWhenSomethingFits) {
    symSelection empty(nullptr);
    struct Case {
        int machine, expected;
    } cases[] = {{20, 1}, {22, 1}, {24, 1}, {1, 0}, {4, 0}};
    for (const Case& c : cases) {
        st.actionState = c.machine;
        EXPECT_EQ(c.expected, empty.canRotate(&st)) << c.machine;
        EXPECT_EQ(c.expected, empty.canMirror(&st)) << c.machine;
    }
    st.actionState = 1;
    // Turned about 50,50, the width of 40 goes upwards and y runs from 10 to 50.
    zrect clear(50, 50, 90, 60, LAYER_SYMBOLS);  // a quarter turn about its corner stays positive
    symSelection s(nullptr);
    s.addGraphic(&clear, nullptr);
    EXPECT_EQ(1, s.canRotate(&st));
    // Here the same turn about 0,0 would take y down to -40.
    zrect atCorner(0, 0, 40, 10, LAYER_SYMBOLS);  // a quarter turn about its corner goes negative
    symSelection corner(nullptr);
    corner.addGraphic(&atCorner, nullptr);
    EXPECT_EQ(0, corner.canRotate(&st));
    corner.addPin(pin(0));
    // The rectangle still does not fit, but one item that can turn is enough.
    EXPECT_EQ(1, corner.canRotate(&st));
    EXPECT_EQ(1, corner.hasTurnable());
    EXPECT_EQ(0, empty.hasTurnable());
}

// The result is 1 for shapes, 2 for texts and 0 when no dialog fits. A single pin, attribute or
// pin name text in the set gives 0, even beside a shape that would fit alone.
TEST_F(SymbolSelection, PropertiesFitShapesOrTextsButNotPinsAttributesOrPinNames) {
    text label("note");
    zrect second(0, 0, 5, 5, LAYER_SYMBOLS);
    struct Case {
        const char* name;
        std::vector<gprim*> graphics;
        bool pinName, withPin, withAttribute;
        int kind;
    } cases[] = {
        {"shapes only", {rect(), &second}, false, false, false, 1},
        {"texts only", {&label}, false, false, false, 2},
        {"a mixture", {rect(), &label}, false, false, false, 0},
        {"a pin's name text", {rect()}, true, false, false, 0},
        {"a pin", {rect()}, false, true, false, 0},
        {"an attribute", {rect()}, false, false, true, 0},
        {"nothing", {}, false, false, false, 0},
    };
    for (const Case& c : cases) {
        symSelection s(nullptr);
        for (gprim* g : c.graphics) s.addGraphic(g, nullptr);
        if (c.pinName) s.addGraphic(&pin(0)->name, pin(0));
        if (c.withPin) s.addPin(pin(1));
        if (c.withAttribute) s.addAttribute(refdes(), nullptr);
        EXPECT_EQ(c.kind, s.propertiesKind()) << c.name;
    }
}

// The sources have an order: selected pins first, then the owners of selected name texts, then the
// state's type, and 'n' with no state at all. Adding the first pin therefore changes the answer
// from 'r' back to 'n'. Setting the type reaches both the selected pin and the owner of the
// selected name text.
TEST_F(SymbolSelection, PinTypeComesFromThePinsOrTheOwnersAndChangesThem) {
    symSelection s(nullptr);
    EXPECT_EQ('n', s.pinType(nullptr));
    st.pinType = 'c';
    EXPECT_EQ('c', s.pinType(&st));
    pin(1)->setPinType('r', 0);
    s.addGraphic(&pin(1)->name, pin(1));
    EXPECT_EQ('r', s.pinType(&st));
    s.addPin(pin(0));
    EXPECT_EQ('n', s.pinType(&st));
    st.pinType = 'i';
    // Cleared first, so that the modified state below is known to come from setPinType.
    sym->state = libdef::stateRead;
    s.setPinType(&st);
    EXPECT_EQ('i', pin(0)->getPinType());
    EXPECT_EQ('i', pin(1)->getPinType());
    EXPECT_EQ(libdef::stateModified, sym->state);
}

TEST_F(SymbolSelection, ReplacingKeepsThePlaceAndCopiesComeBackFromAnotherSet) {
    zrect other(1, 1, 2, 2, LAYER_SYMBOLS);
    symSelection s(nullptr);
    s.addGraphic(rect(), nullptr);
    EXPECT_EQ(0, s.replaceGraphic(rect(), &other));
    EXPECT_EQ(&other, s.graphics.front());
    // Replacing returns 0 when the item was found and 1 when not. The first call changed only the
    // set, so the symbol's rectangle is no longer in it and the second call finds nothing.
    EXPECT_EQ(1, s.replaceGraphic(rect(), &other));
    EXPECT_EQ(1, s.replaceAttribute(refdes(), nullptr));

    // The anchor of copies: the other set's with a rectangle in this one, else the position of
    // the last pin, else of the last graphic, else of the last attribute copied.
    struct Case {
        const char* name;
        bool pinToo, graphic, attributeToo, rectangleHere;
        point anchor;
    } cases[] = {
        {"a pin and a graphic: the pin", true, true, false, false, {0, 20}},
        {"a graphic and an attribute: the graphic", false, true, true, false, {10, 10}},
        {"an attribute alone: the attribute", false, false, true, false, {30, 60}},
        {"a rectangle here: the other set's anchor", true, true, true, true, {5, 6}},
    };
    for (const Case& c : cases) {
        symSelection clip(nullptr), pasted(nullptr);
        if (c.graphic) clip.addGraphic(rect(), nullptr);
        if (c.pinToo) clip.addPin(pin(0));
        if (c.attributeToo) clip.addAttribute(refdes(), nullptr);
        clip.anchor = point{5, 6};
        // Set before copying, because copyFrom reads this flag to choose between the other set's
        // anchor of 5,6 and the position of a copied item.
        pasted.rectangleShown = c.rectangleHere ? 1 : 0;
        pasted.copyFrom(clip);
        EXPECT_EQ(clip.count(), pasted.count()) << c.name;
        // None of the symbol's own items may turn up in the pasted set, so discarding it below
        // touches only copies.
        EXPECT_FALSE(pasted.hasGraphic(rect()) || pasted.hasPin(pin(0)) || pasted.hasAttribute(refdes())) << c.name;
        EXPECT_EQ(c.anchor.x, pasted.anchor.x) << c.name;
        EXPECT_EQ(c.anchor.y, pasted.anchor.y) << c.name;
        pasted.discardFloating(nullptr);
        EXPECT_TRUE(pasted.empty()) << c.name;
    }
}

}  // namespace
