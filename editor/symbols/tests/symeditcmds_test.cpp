// The edit commands on the selection in a headless symbol window: the fixture's symbol of
// symtest.h, and a kind of another symbol from the libraries' fixture library.
#include <algorithm>

#include "editor/draw/devices/window.h"
#include "editor/foundation/gui/foundation_resources.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/symchange.h"
#include "editor/symbols/symeditcmds.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/tests/symtest.h"
#include "editor/draw/drawhooks.h"
#include "editor/draw/pictures/pictures.h"
#include "editor/model/text.h"
#include "editor/window/editview.h"
#include "platform/base/window.h"
#include "platform/ui/responder.h"

namespace {

using namespace symeditcmd;

class statusHost : public symLibraryHost {
public:
    void showStatus(const std::string& text) override { status = text; }
    std::string status = "-";
};

class SymbolEditCommands : public symtest::SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        registerFoundationResources();
        responder = std::make_unique<ui::ScriptedResponder>();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        previousHost = setSymLibraryHost(&host);
        view = createEditView(0, WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
        win = std::make_unique<schWnd>(1, view, view, nullptr, 0);
        attachEditWindow(view, win.get());
        act = new symAct(win.get());
        win->setActions(act);
        win->activate();
        st = &act->st;
        st->setDevice(&device);
        sym = symtest::makeSymbol().release();
        st->setSymbol(sym, true);
    }
    void TearDown() override {
        theSymClipboard().discardFloating(nullptr);
        st->setSymbol(nullptr, false);
        aliasLibrary.reset();
        attachEditWindow(view, nullptr);
        win.reset();
        schWnd::setCurrent(nullptr);
        setCurrentDevice(nullptr);
        setSymLibraryHost(previousHost);
        responder.reset();
        SymbolTest::TearDown();
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : responder->boxes()) out.push_back(b.text);
        return out;
    }
    // OPAMP2, a kind of OPAMP, of the fixture library made current.
    libsymdef* alias() {
        aliasLibrary = std::make_unique<symlib>();
        EXPECT_EQ(0, aliasLibrary->load(std::string(SYMBOL_FIXTURES) + "types.slb"));
        libsymdef* s = aliasLibrary->loadSymbol("OPAMP2");
        st->setSymbol(s, false);
        sym = s;
        return s;
    }
    attribute* ownAttribute(libsymdef* s, const char* name, bool derived) {
        for (auto* n = s->attributes.head; n; n = n->next) {
            attribute* a = s->attributes.at(n);
            if (a->name() && std::string(a->name()) == name && ((a->flags & ATTR_DERIVED) != 0) == derived) return a;
        }
        return nullptr;
    }

    std::unique_ptr<ui::ScriptedResponder> responder;
    statusHost host;
    symLibraryHost* previousHost = nullptr;
    HWND view = 0;
    std::unique_ptr<schWnd> win;
    symAct* act = nullptr;
    symState* st = nullptr;
    libsymdef* sym = nullptr;
    std::unique_ptr<symlib> aliasLibrary;
};

// Cut then Undelete brings the items back; Paste still has the copies and starts the paste mode.
TEST_F(SymbolEditCommands, CutUndeleteAndPasteWorkOnTheirOwnSets) {
    EXPECT_EQ(1, symCopySelection(st));
    EXPECT_EQ(1, symPaste(st));
    EXPECT_EQ(1, symUndelete(st));

    gprim* rect = symtest::rectOf(*sym);
    pindef* pinA = symtest::pinOf(*sym, 0);
    st->selection.addGraphic(rect, nullptr);
    st->selection.addPin(pinA);
    ASSERT_EQ(0, symCopySelection(st));
    ASSERT_EQ(0, symDeleteSelection(st));
    EXPECT_TRUE(sym->body->graphics.empty());
    EXPECT_EQ(1, sym->body->pins.count());
    EXPECT_EQ(2, st->deleted.count());
    EXPECT_TRUE(st->symbolModified());

    ASSERT_EQ(0, symUndelete(st));
    EXPECT_EQ(1u, sym->body->graphics.size());
    EXPECT_EQ(2, sym->body->pins.count());
    EXPECT_EQ(2, st->selection.count());
    EXPECT_TRUE(st->deleted.empty());
    EXPECT_EQ(1, symUndelete(st));

    ASSERT_EQ(0, symPaste(st));
    EXPECT_EQ(symeditor::stPlacePasted, st->actionState);
    ASSERT_EQ(1u, st->selection.graphics.size());
    EXPECT_EQ(sym->body->graphics.size(), 1u);  // pasted copies float until placed
    EXPECT_NE(sym->body->graphics.front().get(), st->selection.graphics.front());
    EXPECT_EQ(2, theSymClipboard().count());
    EXPECT_EQ(30, st->selection.anchor.x);  // the rectangle's corner in the window
    EXPECT_EQ(30, st->selection.anchor.y);
    st->selection.discardFloating(st);
    st->actionState = symeditor::stIdle;
}

// A pin's name text or attribute selected alone is not deleted.
TEST_F(SymbolEditCommands, APinsNameTextOrAttributeAloneIsNotDeleted) {
    pindef* pinA = symtest::pinOf(*sym, 0);
    st->selection.addGraphic(&pinA->name, pinA);
    EXPECT_EQ(0, symDeleteSelection(st));
    EXPECT_FALSE(st->symbolModified());
    EXPECT_EQ(2, sym->body->pins.count());
    EXPECT_TRUE(st->deleted.empty());
}

// A kind of another symbol: its own attribute deleted shows the base's again; pins and inherited
// attributes are refused with 3005 and stay; Undelete restores the own attribute.
TEST_F(SymbolEditCommands, DeletingOnAKindOfAnotherRestoresTheBaseAttribute) {
    libsymdef* s = alias();
    ASSERT_TRUE(s->isAko());
    attribute* own = ownAttribute(s, "PART", false);
    ASSERT_NE(nullptr, own);
    st->selection.addAttribute(own, nullptr);
    ASSERT_EQ(0, symDeleteSelection(st));
    EXPECT_EQ(nullptr, ownAttribute(s, "PART", false));
    attribute* shown = ownAttribute(s, "PART", true);
    ASSERT_NE(nullptr, shown);
    EXPECT_STREQ("OPAMP", shown->value);
    EXPECT_TRUE(responder->boxes().empty());

    responder->onMessageBox(IDOK, "A Kind Of");
    st->selection.addAttribute(shown, nullptr);
    st->selection.addPin(s->body->pins.pinAt(0));
    ASSERT_EQ(0, symDeleteSelection(st));
    ASSERT_EQ(1u, boxTexts().size());
    EXPECT_EQ(std::string(akoText) + "OPAMP", boxTexts()[0]);
    EXPECT_EQ(2, s->body->pins.count());
    EXPECT_EQ(shown, ownAttribute(s, "PART", true));

    ASSERT_EQ(0, symUndelete(st));
    attribute* back = ownAttribute(s, "PART", false);
    ASSERT_NE(nullptr, back);
    EXPECT_STREQ("OPAMP2", back->value);
    EXPECT_EQ(nullptr, ownAttribute(s, "PART", true));
}

// Rotate and flip: nothing selected; items the selection says cannot turn (a status message);
// an area that would turn past the drawing origin; items that would leave the page. The refusals
// change nothing.
TEST_F(SymbolEditCommands, RotateAndFlipRefuseWhatWouldLeaveThePage) {
    EXPECT_EQ(0, symRotateSelection(st));
    EXPECT_EQ(0, symFlipSelection(st));
    EXPECT_TRUE(responder->boxes().empty());

    struct {
        int (*command)(symState*);
        const char* refused;  // the status message
        const char* area;     // the box of an area turned past the origin
        const char* items;    // the box of items that would leave the page
    } cases[] = {{symRotateSelection, rotateRefused, rotateAreaOut, rotateSomeOff},
                 {symFlipSelection, flipRefused, flipAreaOut, flipSomeOff}};
    gprim* rect = symtest::rectOf(*sym);
    pindef* pinB = symtest::pinOf(*sym, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        st->selection.clear(0, st);
        st->origin = point{20, 20};
        sym->state = libdef::stateRead;
        // The rectangle alone cannot turn about its own corner.
        st->selection.addGraphic(rect, nullptr);
        host.status.clear();
        EXPECT_EQ(1, c.command(st));
        EXPECT_EQ(c.refused, host.status);

        // With a pin the items can turn; the area turned about its centre would not stay.
        st->selection.addPin(pinB);
        st->selection.rectangleShown = 1;
        st->selection.rectangle = box{0, 0, 60, 10};
        if (c.command == symFlipSelection) st->selection.rectangle = box{0, 0, 4, 4};
        responder->onMessageBox(IDOK, "outside of drawing origin");
        std::size_t before = boxTexts().size();
        EXPECT_EQ(1, c.command(st));
        ASSERT_EQ(before + 1, boxTexts().size());
        EXPECT_EQ(c.area, boxTexts().back());
        EXPECT_EQ(0, st->selection.rectangle.x1);
        EXPECT_FALSE(st->symbolModified());

        // At the page's edge both would leave the page.
        st->selection.rectangleShown = 0;
        st->origin = point{0, 0};
        responder->onMessageBox(IDOK, "not done");
        before = boxTexts().size();
        EXPECT_EQ(1, c.command(st));
        ASSERT_EQ(before + 1, boxTexts().size());
        EXPECT_EQ(c.items, boxTexts().back());
        EXPECT_EQ(10, static_cast<zrect*>(rect)->corner1.x);
    }
}

// Bring to Front draws the graphic last; Send to Back puts it first and deselects it.
TEST_F(SymbolEditCommands, StackingOrderMovesTheSelectedGraphics) {
    auto& list = sym->body->graphics;
    list.push_back(std::make_unique<zrect>(0, 0, 5, 5, LAYER_SYMBOLS));
    gprim* first = list.front().get();
    gprim* second = list.back().get();
    st->selection.addGraphic(first, nullptr);
    EXPECT_EQ(0, symBringToFront(st));
    EXPECT_EQ(first, list.back().get());
    EXPECT_TRUE(st->selection.hasGraphic(first));
    EXPECT_TRUE(st->symbolModified());
    EXPECT_EQ(0, symSendToBack(st));
    EXPECT_EQ(first, list.front().get());
    EXPECT_EQ(second, list.back().get());
    EXPECT_FALSE(st->selection.hasGraphic(first));
}

// Change: scripted dialogs that edit the copies they are given and count the calls.
class scriptedChange : public symChangeDialogs {
public:
    int changePin(symState*, pindef* copy, const std::string&, libsymdef*) override {
        ++pins;
        copy->setPinNumber("7");
        if (hidePinNumber) copy->attributes->findByName("PIN")->resetDisplay();
        return 1;
    }
    int changeText(symState*, text* copy, int) override {
        ++texts;
        copy->orient = 'x';
        copy->setString("NEW");
        return 1;
    }
    int changeAttribute(symState*, attribute* copy, int ako) override {
        ++attributes;
        akoSeen = ako;
        copy->setValue("X?");
        return 1;
    }
    int pins = 0, texts = 0, attributes = 0, akoSeen = -1;
    bool hidePinNumber = false;
};

class SymbolChangeCommand : public SymbolEditCommands {
protected:
    void SetUp() override {
        SymbolEditCommands::SetUp();
        previous = setSymChangeDialogs(&dialogs);
    }
    void TearDown() override {
        setSymChangeDialogs(previous);
        SymbolEditCommands::TearDown();
    }
    scriptedChange dialogs;
    symChangeDialogs* previous = nullptr;
};

// A pin whose name text and attribute are both selected gets one dialog; the selection then names
// the pin's new attribute, or drops it when the dialog hid it.
TEST_F(SymbolChangeCommand, ANameAndAnAttributeOfOnePinGetOneDialog) {
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        dialogs = scriptedChange();
        dialogs.hidePinNumber = hide;
        pindef* pin = symtest::pinOf(*sym, 0);
        pin->setPinNumber("1");
        attribute* number = pin->attributes->findByName("PIN");
        ASSERT_NE(nullptr, number);
        number->setDisplay(layerPinNumber, 0, 'h', 'l', 'b', 100);  // shown
        st->selection.clear(0, st);
        st->selection.addGraphic(&pin->name, pin);
        st->selection.addAttribute(number, pin);
        symEditChange(st);
        EXPECT_EQ(1, dialogs.pins);
        EXPECT_STREQ("7", pin->getPinNumber());
        EXPECT_TRUE(st->symbolModified());
        attribute* now = pin->attributes->findByName("PIN");
        EXPECT_EQ(hide ? 0 : 1, st->selection.hasAttribute(now));
        EXPECT_EQ(hide ? 0u : 1u, st->selection.attributes.size());
        EXPECT_TRUE(st->selection.hasGraphic(&pin->name));
    }
}

// A free text comes back with its orientation "x" as "h"; a symbol attribute takes its value; on a
// kind of another symbol the dialogs open and nothing changes.
TEST_F(SymbolChangeCommand, TextsAndAttributesTakeTheirCopiesUnlessTheSymbolIsAKind) {
    auto* t = new text(LAYER_SYMBOLS);
    t->setPlacement(LAYER_SYMBOLS, 5, 5, 'v', 'l', 'b', 100, "OLD");
    sym->body->graphics.push_back(std::unique_ptr<gprim>(t));
    attribute* refdes = symtest::refdesOf(*sym);
    st->selection.addGraphic(t, nullptr);
    st->selection.addAttribute(refdes, nullptr);
    symEditChange(st);
    EXPECT_EQ(1, dialogs.texts);
    EXPECT_EQ('h', t->orient);
    EXPECT_STREQ("NEW", t->str);
    EXPECT_STREQ("X?", refdes->value);
    EXPECT_EQ(0, dialogs.akoSeen);
    EXPECT_TRUE(st->selection.hasAttribute(refdes));

    libsymdef* s = alias();
    attribute* own = ownAttribute(s, "PART", false);
    st->selection.addAttribute(own, nullptr);
    symEditChange(st);
    EXPECT_EQ(2, dialogs.attributes);
    EXPECT_EQ(1, dialogs.akoSeen);
    EXPECT_STREQ("OPAMP2", own->value);
    EXPECT_FALSE(st->symbolModified());

    // The double click's command is this one once installed.
    installSymChangeCommand();
    ASSERT_TRUE(static_cast<bool>(theSymSelectionCommands().change));
    theSymSelectionCommands().change(*st);
    EXPECT_EQ(3, dialogs.attributes);
    theSymSelectionCommands().change = nullptr;
}

// Insert Picture: a bitmap found along the search path floats as the selection in the placing
// mode; a file of no picture format or one that does not load places nothing.
TEST_F(SymbolEditCommands, APictureThatLoadsFloatsInThePlacingMode) {
    installPictureCodec();
    std::vector<unsigned> messages;
    static std::vector<unsigned>* seen = nullptr;
    seen = &messages;
    drawReportFn before = setDrawReporter([](const drawReport& r) { seen->push_back(r.number); });
    struct {
        const char* path;
        int result;
    } cases[] = {{"notes.txt", 1}, {"missing.bmp", 1}, {"info24.bmp", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.result, symPlacePicture(st, c.path, PICTURE_FIXTURES));
        EXPECT_EQ(c.result == 0 ? 1u : 0u, st->selection.graphics.size());
    }
    EXPECT_EQ(3027u, messages.front());
    ASSERT_EQ(1u, st->selection.graphics.size());
    EXPECT_EQ(2, st->selection.graphics.front()->kind());
    EXPECT_EQ(symeditor::stPlaceFloating, st->actionState);
    EXPECT_EQ(1u, sym->body->graphics.size());  // not in the symbol until placed
    st->selection.discardFloating(st);
    st->actionState = symeditor::stIdle;
    setDrawReporter(before);
}

}  // namespace
