// The Graphics menu's commands in a headless symbol window on the fixture symbol of symtest.h: the
// modes they start, Repeat with auto-repeat, pins numbered on, texts from the scripted Add Text
// dialog, and Graphics Properties with its refusals.
#include <memory>
#include <string>

#include "editor/draw/shapes.h"
#include "editor/model/text.h"
#include "editor/symbols/symdrawcmds.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/sympartcmds.h"
#include "editor/symbols/tests/symtest.h"

namespace {

using namespace symdrawcmd;

class scriptedDraw : public symDrawDialogs {
public:
    int addText(symState*, std::string* t) override {
        ++textAsked;
        offered = *t;
        if (textAnswer.empty()) return 0;
        *t = textAnswer;
        return 1;
    }
    int properties(symState*, int kind, displayInfo* values, displayMask, displayMask* set,
                   displayMask* inherit) override {
        kinds.push_back(kind);
        if (!accept) return 0;
        values->LineColor = 0xFFFFFF;
        *set = DM_LINECOLOR;
        *inherit = 0;
        return 1;
    }
    std::string textAnswer, offered;
    int textAsked = 0;
    bool accept = false;
    std::vector<int> kinds;
};

class SymbolDrawCommands : public symtest::SymbolWindowTest {
protected:
    void SetUp() override {
        SymbolWindowTest::SetUp();
        previous = setSymDrawDialogs(&dialogs);
        sym = symtest::makeSymbol().release();
        st->setSymbol(sym, true);
    }
    void TearDown() override {
        // Items that follow the mouse are the mode's; placed ones are the symbol's.
        if (st->actionState == symeditor::stPin || st->actionState == symeditor::stPlaceFloating)
            st->selection.discardFloating(st);
        st->selection.clear(0, st);
        st->setSymbol(nullptr, false);
        setSymDrawDialogs(previous);
        SymbolWindowTest::TearDown();
    }
    void autoRepeat(bool on) { cfg_symAutoRpt.setValue(on ? 1 : 0); }

    scriptedDraw dialogs;
    symDrawDialogs* previous = nullptr;
    libsymdef* sym = nullptr;
};

// Each shape command starts its mode; Repeat with auto-repeat copies a current graphic of its own
// class 10 units down, and starts the mode for a graphic of another class or with auto-repeat off.
TEST_F(SymbolDrawCommands, ShapeCommandsStartTheirModesAndRepeatCopiesTheCurrentGraphic) {
    auto addShape = [&](gprim* g) {
        sym->body->graphics.emplace_back(g);
        return g;
    };
    auto* poly = new polyline(LAYER_SYMBOLS);
    poly->appendVertex(point{0, 0});
    poly->appendVertex(point{20, 0});
    auto* circ = new circle(LAYER_SYMBOLS);
    auto* a = new arc(LAYER_SYMBOLS);
    a->start = point{0, 0};
    a->mid = point{5, 5};
    a->end = point{10, 0};
    const struct {
        const char* name;
        int (*command)(symState*, int);
        int mode;
        gprim* own;
    } cases[] = {
        {"box", symDrawBox, symeditor::stBoxFirst, symtest::rectOf(*sym)},
        {"polyline", symDrawPolyline, symeditor::stPolylineFirst, addShape(poly)},
        {"circle", symDrawCircle, symeditor::stCircleCentre, addShape(circ)},
        {"arc", symDrawArc, symeditor::stArcFirst, addShape(a)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = sym->body->graphics.size();
        autoRepeat(false);
        st->currentGraphic = c.own;
        st->actionState = symeditor::stIdle;
        c.command(st, 1);
        EXPECT_EQ(c.mode, st->actionState);
        EXPECT_EQ(before, sym->body->graphics.size());

        autoRepeat(true);
        st->actionState = symeditor::stIdle;
        box was{};
        c.own->boundsBox(&was);
        c.command(st, 1);
        EXPECT_EQ(symeditor::stIdle, st->actionState);
        ASSERT_EQ(before + 1, sym->body->graphics.size());
        gprim* copy = sym->body->graphics.back().get();
        EXPECT_EQ(copy, st->currentGraphic);
        EXPECT_EQ(1, st->selection.hasGraphic(copy));
        box now{};
        copy->boundsBox(&now);
        EXPECT_EQ(was.x1, now.x1);
        EXPECT_EQ(was.y1 + 10, now.y1);

        // A current graphic of another class: the mode, no copy.
        st->currentGraphic = c.own == poly ? symtest::rectOf(*sym) : poly;
        st->actionState = symeditor::stIdle;
        c.command(st, 1);
        EXPECT_EQ(c.mode, st->actionState);
        EXPECT_EQ(before + 1, sym->body->graphics.size());
    }
}

// The first pin of an empty symbol is "pin1" with PIN "1"; Repeat with auto-repeat places a copy
// of the last placed pin at the offsets at once, named and numbered on, with its ERC letter.
TEST_F(SymbolDrawCommands, PinsAreNumberedOnAndRepeatPlacesTheNextAtTheOffsets) {
    st->setSymbol(sympartcmd::freshSymbol("EMPTY"), true);
    sym = st->symbol;
    st->x = 40;
    st->y = 30;
    ASSERT_EQ(0, symPlacePin(st, 0));
    EXPECT_EQ(symeditor::stPin, st->actionState);
    ASSERT_EQ(1u, st->selection.pins.size());
    pindef* first = st->selection.pins.front();
    EXPECT_STREQ("pin1", first->getName());
    EXPECT_STREQ("1", first->getPinNumber());
    EXPECT_EQ(20, first->x);  // the mouse less the drawing origin
    EXPECT_EQ(10, first->y);

    // Placed (as the pin mode's click does), with an ERC letter of its own.
    st->selection.clear(0, st);
    if (!sym->body) sym->body = std::make_shared<symbolBody>();
    sym->body->pins.add(first);
    first->setErcType('i');
    st->lastPlacedPin = first;
    st->actionState = symeditor::stIdle;
    autoRepeat(true);
    ASSERT_EQ(0, symPlacePin(st, 1));
    EXPECT_EQ(symeditor::stIdle, st->actionState);
    ASSERT_EQ(2, sym->body->pins.count());
    pindef* second = sym->body->pins.pinAt(1);
    EXPECT_STREQ("pin2", second->getName());
    EXPECT_STREQ("2", second->getPinNumber());
    EXPECT_EQ('i', second->getErcType());
    EXPECT_EQ(first->x, second->x);
    EXPECT_EQ(first->y + 10, second->y);
    EXPECT_EQ(second, st->lastPlacedPin);
    EXPECT_EQ(1, st->selection.hasPin(second));
    EXPECT_TRUE(st->symbolModified());

    // Without auto-repeat, Repeat starts the pin mode as the menu does.
    autoRepeat(false);
    st->selection.clear(0, st);
    ASSERT_EQ(0, symPlacePin(st, 1));
    EXPECT_EQ(symeditor::stPin, st->actionState);
    EXPECT_STREQ("pin3", st->selection.pins.front()->getName());
}

// Text: the dialog offers the last text; Cancel starts nothing; Repeat with auto-repeat places the
// last text beside the last placed items without asking.
TEST_F(SymbolDrawCommands, TextComesFromTheDialogAndRepeatPlacesItBesideTheLastItems) {
    EXPECT_EQ(1, symPlaceText(st, 0));
    EXPECT_EQ(symeditor::stIdle, st->actionState);
    EXPECT_TRUE(st->selection.empty());

    dialogs.textAnswer = "GAIN";
    ASSERT_EQ(0, symPlaceText(st, 0));
    EXPECT_EQ(symeditor::stPlaceFloating, st->actionState);
    ASSERT_EQ(1u, st->selection.graphics.size());
    auto* floating = dynamic_cast<text*>(st->selection.graphics.front());
    ASSERT_NE(nullptr, floating);
    EXPECT_STREQ("GAIN", floating->str);
    EXPECT_EQ(LAYER_SYMTEXT, floating->layer);
    EXPECT_EQ("GAIN", st->lastText);
    st->selection.discardFloating(st);

    dialogs.textAnswer = "OTHER";
    const int asked = dialogs.textAsked;
    ASSERT_EQ(0, symPlaceText(st, 1));  // a last text: Repeat does not ask
    EXPECT_EQ(asked, dialogs.textAsked);
    st->selection.discardFloating(st);
    ASSERT_EQ(0, symPlaceText(st, 0));  // the menu asks, offering the last text
    EXPECT_EQ("GAIN", dialogs.offered);
    st->selection.discardFloating(st);

    autoRepeat(true);
    st->actionState = symeditor::stIdle;
    st->lastPlaced.anchor = point{50, 60};
    const std::size_t before = sym->body->graphics.size();
    ASSERT_EQ(0, symPlaceText(st, 1));
    EXPECT_EQ(symeditor::stIdle, st->actionState);
    ASSERT_EQ(before + 1, sym->body->graphics.size());
    auto* placed = dynamic_cast<text*>(sym->body->graphics.back().get());
    ASSERT_NE(nullptr, placed);
    EXPECT_STREQ("OTHER", placed->str);
    EXPECT_EQ(30, placed->anchor.x);  // (50, 70) less the origin
    EXPECT_EQ(50, placed->anchor.y);
    EXPECT_EQ(70, st->lastPlaced.anchor.y);
}

// Graphics Properties: nothing selected is 3031, a shape with a text 3032; accepted values go to
// each selected shape; a white outline is warned of.
TEST_F(SymbolDrawCommands, GraphicsPropertiesRefusesMixturesAndAppliesTheChosenValues) {
    responder->onMessageBox(IDOK, noGraphicsText);
    symGraphicsProperties(st);
    EXPECT_TRUE(boxShown(noGraphicsText));

    gprim* rect = symtest::rectOf(*sym);
    auto* label = new text("T");
    sym->body->graphics.emplace_back(label);
    st->selection.addGraphic(rect, nullptr);
    st->selection.addGraphic(label, nullptr);
    responder->onMessageBox(IDOK, mixedKindsText);
    symGraphicsProperties(st);
    EXPECT_TRUE(boxShown(mixedKindsText));
    EXPECT_TRUE(dialogs.kinds.empty());

    st->selection.clear(0, st);
    st->selection.addGraphic(rect, nullptr);
    symGraphicsProperties(st);  // Cancel
    EXPECT_FALSE(st->symbolModified());
    dialogs.accept = true;
    responder->onMessageBox(IDOK, "white outline");
    symGraphicsProperties(st);
    EXPECT_EQ((std::vector<int>{0, 0}), dialogs.kinds);
    EXPECT_EQ(0xFFFFFFu, rect->display.effective().LineColor);
    EXPECT_TRUE(st->symbolModified());
    EXPECT_TRUE(boxShown("white outline"));
}

}  // namespace
