// The symbol library's window, headless: its update rules over made-up states, and the window on
// a host without the program: a library opened for editing, Esc ending the running mode though the
// window never gets the key, Rotate and Redraw leaving it, closing asking for the part and then the
// library, Save writing the library, the drawing, part and print commands through the editor's
// dialogs, the symbol wizard from the menu and the title after Get.
#include <gtest/gtest.h>

#include "editor/symbols/window/symbolcommands.h"
#include "editor/symbols/window/symbolview.h"
#include "editor/symbols/window/tests/symbolhost.h"

#include <string>
#include <vector>
#include "editor/draw/devices/printer.h"
#include "editor/draw/zrect.h"
#include "editor/document/schematic.h"
#include "editor/document/tests/fakeshell.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/printersettings.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/symbols/symstate.h"
#include "editor/symbols/wizards/pinpages.h"
#include "editor/symbols/wizards/symwizard.h"
#include "editor/window/edstate.h"
#include "platform/base/system.h"

namespace {

// ---- the rules ---------------------------------------------------------------------------------

symViewFacts withState() {
    symViewFacts f;
    f.state = true;
    f.symbol = true;
    return f;
}

TEST(SymbolViewRules, EachRuleAnswersOverMadeUpStates) {
    struct ruleCase {
        int rule;
        symViewFacts facts;
        bool enabled;
        const char* text;
        const char* why;
    };
    symViewFacts none;  // no state at all
    symViewFacts plain = withState();
    symViewFacts noSymbol = withState();
    noSymbol.symbol = false;
    symViewFacts ako = withState();
    ako.ako = true;
    ako.selected = 3;
    ako.canRotate = ako.canFlip = true;
    ako.clipboard = 2;
    ako.graphicsSelected = true;
    ako.propertyKind = 1;
    symViewFacts two = withState();
    two.selected = 2;
    symViewFacts one = withState();
    one.selected = 1;
    symViewFacts pinOnly = withState();
    pinOnly.selected = 1;
    pinOnly.pinTextOrAttribute = true;
    symViewFacts turnable = one;
    turnable.canRotate = true;
    symViewFacts flippable = one;
    flippable.canFlip = true;
    symViewFacts clip = withState();
    clip.clipboard = 1;
    symViewFacts deleted = withState();
    deleted.deleted = 1;
    symViewFacts history = withState();
    history.viewHistory = true;
    symViewFacts repeat = withState();
    repeat.repeatCommand = 32909;
    symViewFacts graphics = one;
    graphics.graphicsSelected = true;
    symViewFacts shapes = graphics;
    shapes.propertyKind = 1;
    symViewFacts texts = graphics;
    texts.propertyKind = 2;
    symViewFacts named = withState();
    named.namedViews = true;

    const ruleCase cases[] = {
        {1, none, false, "", "S1 needs a state"},
        {1, noSymbol, true, "", "S1 with a state"},
        {2, none, true, "", "S2 always"},
        {3, one, false, "", "S3 one object"},
        {3, two, true, "", "S3 two objects"},
        {4, plain, false, "", "S4 nothing selected"},
        {4, one, true, "", "S4 one selected"},
        {4, ako, false, "", "S4 on a kind of another"},
        {5, one, false, "", "S5 a graphic only"},
        {5, pinOnly, true, "", "S5 a pin"},
        {6, plain, false, "", "S6 no named views"},
        {6, named, true, "", "S6 named views"},
        {7, one, false, "", "S7 cannot flip"},
        {7, flippable, true, "", "S7 can flip"},
        {7, ako, false, "", "S7 on a kind of another"},
        {8, turnable, true, "", "S8 can rotate"},
        {8, ako, false, "", "S8 on a kind of another"},
        {9, noSymbol, false, "", "S9 no symbol"},
        {9, plain, true, "", "S9 a symbol"},
        {10, plain, false, "", "S10 empty clipboard"},
        {10, clip, true, "", "S10 clipboard"},
        {10, ako, false, "", "S10 on a kind of another"},
        {11, plain, false, "", "S11 nothing deleted"},
        {11, deleted, true, "", "S11 something deleted"},
        {12, plain, false, "", "S12 no history"},
        {12, history, true, "", "S12 history"},
        {13, plain, false, "", "S13 nothing to repeat"},
        {13, repeat, true, "", "S13 a repeatable command"},
        // The drawing commands stay available without a state or a symbol.
        {14, none, true, "", "S14 without a state"},
        {14, noSymbol, true, "", "S14 without a symbol"},
        {14, plain, true, "", "S14 a plain symbol"},
        {14, ako, false, "", "S14 on a kind of another"},
        {15, one, false, "", "S15 no graphic"},
        {15, graphics, true, "", "S15 a graphic"},
        {15, ako, false, "", "S15 on a kind of another"},
        {16, graphics, false, "", "S16 mixed kinds"},
        {16, shapes, true, "Graphics Propert&ies...", "S16 shapes"},
        {16, texts, true, "Text Propert&ies...", "S16 texts"},
        {16, ako, false, "", "S16 on a kind of another"},
    };
    for (const ruleCase& c : cases) {
        const commandLook l = applySymbolRule(c.rule, c.facts);
        EXPECT_EQ(c.enabled, l.enabled) << c.why;
        EXPECT_EQ(std::string(c.text), l.text) << c.why;
        EXPECT_EQ(-1, l.check) << c.why;
    }
}

TEST(SymbolViewRules, RotateFlipRedrawAndTheCentreZoomsLeaveARunningModeAlone) {
    for (UINT id : {32904u, 32905u, 32945u, 33041u, 33042u}) {
        EXPECT_FALSE(symbolCommandCancels(id, 20)) << id;
        EXPECT_TRUE(symbolCommandCancels(id, 1)) << id << " idle: nothing to keep";
    }
    for (UINT id : {4358u, 32909u, 32768u, 32939u}) EXPECT_TRUE(symbolCommandCancels(id, 20)) << id;
    for (UINT id : {32877u, 32885u, 32901u}) EXPECT_TRUE(symbolCommandUnscoped(id)) << id;
    EXPECT_FALSE(symbolCommandUnscoped(32879));
}

// Which commands have a body in the program and which rule answers for each: the ones without a
// body are those whose dialog or window the program does not have.
TEST(SymbolViewRules, CommandsWithAndWithoutBodiesAndTheirRules) {
    struct entry {
        UINT id;
        int rule;
        bool body;
        bool repeatable;
    };
    const entry cases[] = {
        {33051, 0, true, false}, {32918, 1, true, false}, {32919, 1, true, false}, {32899, 9, true, false},
        {32900, 9, true, true},  {32901, 9, true, false}, {32902, 1, true, false}, {32917, 6, true, false},
        {33048, 16, true, true}, {32908, 14, true, true}, {32909, 14, true, true}, {32910, 14, true, true},
        {32911, 14, true, true}, {32912, 14, true, true}, {32913, 14, true, true}, {33035, 1, true, false},
        {32923, 1, true, false}, {32924, 1, true, false}, {32925, 1, true, false}, {32926, 1, true, false},
        {32927, 1, true, false}, {32928, 1, true, false}, {32929, 1, true, true},  {32931, 1, true, false},
        {32932, 1, true, false}, {32933, 1, true, false}, {32934, 1, true, false}, {32935, 1, true, false},
        {32936, 1, true, false}, {32937, 1, true, true},  {32938, 1, true, true},
    };
    for (const entry& e : cases) {
        const viewCommand* c = findSymbolCommand(e.id);
        ASSERT_NE(c, nullptr) << e.id;
        EXPECT_EQ(e.rule, c->rule) << e.id;
        EXPECT_EQ(e.body, (c->flags & symNoBody) == 0) << e.id;
        EXPECT_EQ(e.repeatable, (c->flags & cmdRepeatable) != 0) << e.id;
    }
    // The drawing commands take the repeat flag.
    for (UINT id : {32908u, 32909u, 32910u, 32911u, 32912u, 32913u})
        EXPECT_NE(0u, findSymbolCommand(id)->flags & cmdRepeatAware) << id;
}

// ---- the window on its host ------------------------------------------------------------------------

class SymbolWindow : public SymbolWindowTest {
protected:
    // Part > Get of a symbol of the library through its dialog.
    void get(const std::string& name) {
        responder->onDialog("DLGPARTS").type(301, name).press(IDOK);
        run(32922);
    }
};

TEST_F(SymbolWindow, OpensTheLibraryAndItsMenusFollowTheRules) {
    CSymView* view = open(fixture("designs/parts.slb"));
    ASSERT_NE(view, nullptr);
    symState* st = view->editState();
    ASSERT_NE(st, nullptr);
    ASSERT_NE(st->library, nullptr);
    EXPECT_EQ(fixture("designs/parts.slb"), st->library->fileName());
    get("R");
    ASSERT_NE(st->symbol, nullptr);
    ASSERT_NE(st->symbol->entry, nullptr);
    EXPECT_EQ("R", st->symbol->entry->name);
    EXPECT_FALSE(update(4358).enabled) << "Delete: nothing selected";
    EXPECT_FALSE(update(32916).enabled) << "Repeat: nothing to repeat";
    EXPECT_TRUE(update(32939).enabled) << "Fit";
    EXPECT_TRUE(update(32909).enabled) << "Box";
    EXPECT_TRUE(update(32899).enabled) << "Model: a symbol is shown";
    EXPECT_TRUE(update(32873).enabled) << "File > New";
    st->selection.addPin(st->symbol->body->pins.pinAt(1));
    EXPECT_TRUE(update(4358).enabled) << "Delete with a pin selected";
    EXPECT_TRUE(update(32897).enabled) << "Change with a pin selected";
    run(4358);
    EXPECT_EQ(1, st->symbol->body->pins.count());
    EXPECT_TRUE(update(32887).enabled) << "Undelete";
    EXPECT_TRUE(update(32916).enabled) << "Repeat of the Delete";
    EXPECT_EQ(4358, st->toolCommand);
}

TEST_F(SymbolWindow, EscEndsTheRunningModeAndRotateOrRedrawLeaveIt) {
    CSymView* view = open(fixture("designs/parts.slb"));
    ASSERT_NE(view, nullptr);
    symState* st = view->editState();
    ASSERT_NE(st, nullptr);
    struct step {
        UINT id;
        int after;
    };
    // Zoom In waits for its point (state 25).
    for (step s : {step{32904, 25}, step{32945, 25}, step{33041, 25}, step{32768, 1}}) {
        run(5122);
        ASSERT_EQ(25, st->actionState);
        run(s.id);
        EXPECT_EQ(s.after, st->actionState) << s.id;
        st->actionState = 1;
    }
}

TEST_F(SymbolWindow, CloseAsksForThePartThenTheLibraryAndCancelKeepsItOpen) {
    CSymView* view = open(fixture("designs/parts.slb"));
    ASSERT_NE(view, nullptr);
    symState* st = view->editState();
    ASSERT_NE(st, nullptr);
    get("R");
    ASSERT_NE(st->symbol, nullptr);
    // A changed symbol of a changed library.
    st->markSymbolModified();
    st->library->mode = 2;
    struct closing {
        int partAnswer, libraryAnswer;  // 0: not asked
        bool closed;
    };
    for (closing c : {closing{IDCANCEL, 0, false}, closing{IDNO, IDCANCEL, false}, closing{IDNO, IDNO, true}}) {
        responder->onMessageBox(c.partAnswer, "Save changes to part R?");
        if (c.libraryAnswer) responder->onMessageBox(c.libraryAnswer, "Save changes to library");
        run(32877);
        EXPECT_EQ(c.closed, host->libraries()->documents().empty()) << c.partAnswer << " " << c.libraryAnswer;
    }
    std::vector<std::string> asked;
    for (const ui::ShownBox& b : responder->boxes())
        asked.push_back(b.text.find("to part") != std::string::npos ? "part" : "library");
    EXPECT_EQ(asked, (std::vector<std::string>{"part", "part", "library", "part", "library"}));
}

TEST_F(SymbolWindow, SaveWritesTheLibraryAndRepaintsItsWindow) {
    const std::string path = fixture("designs/parts.slb");
    CSymView* view = open(path);
    ASSERT_NE(view, nullptr);
    symState* st = view->editState();
    ASSERT_NE(st, nullptr);
    get("R");
    ASSERT_NE(st->symbol, nullptr);
    st->selection.addPin(st->symbol->body->pins.pinAt(1));
    run(4358);
    // The pins of R stand off the grid: the store asks; then the library may be offered for the
    // configured list.
    responder->onMessageBox(IDYES, "Continue save?");
    responder->onMessageBox(IDNO, "configured libraries");
    // Save repaints the windows on the library, and only those.
    RECT dirty{};
    UpdateWindow(view->hwnd());
    ASSERT_FALSE(GetUpdateRect(view->hwnd(), &dirty, FALSE));
    draftwellsym::refreshSymbolWindowsOf(sandbox / "other.slb");
    EXPECT_FALSE(GetUpdateRect(view->hwnd(), &dirty, FALSE)) << "another library's windows only";
    run(32879);
    EXPECT_TRUE(GetUpdateRect(view->hwnd(), &dirty, FALSE)) << "the saved library's window";
    symlib back;
    ASSERT_EQ(0, back.load(path));
    libsymdef* r = back.loadSymbol("R");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(1, r->body->pins.count()) << "the deleted pin is gone from the file";
    EXPECT_NE(nullptr, back.loadSymbol("C")) << "the other symbol stays";
}

// A save whose update of the open designs stops before their lists are made again (the written
// file does not read back) leaves them on the library object they list: it stays, and what looks at
// the designs' libraries afterwards (whether to offer the library for the configured list) finds
// it whole.
TEST_F(SymbolWindow, ALibraryAnOpenDesignStillListsStaysWhenTheDesignsUpdateFails) {
    const std::string path = fixture("designs/parts.slb");
    auto* listed = new symlib();
    ASSERT_EQ(0, listed->load(path));
    theSymbolLibraries().addToCache(listed);
    schematic design;
    design.symbolLibraries.libraries.push_back(listed);
    doctest::fakeShell shell;
    shell.open = {&design};
    CSymView* view = open(path);
    ASSERT_NE(view, nullptr);
    host->shell = &shell;
    symState* st = view->editState();
    ASSERT_NE(st, nullptr);
    get("R");
    ASSERT_NE(st->symbol, nullptr);
    // A name the library's index cannot hold (no longer given through the window's own prompts)
    // stands for any write that does not read back.
    st->symbol->entry->rename(" ", st->library.get());
    st->markSymbolModified();
    responder->onMessageBox(IDYES, "Continue save?");
    responder->onMessageBox(IDOK, "updating the open designs");
    run(32879);
    ASSERT_EQ(1u, design.symbolLibraries.libraries.size());
    EXPECT_EQ(listed, design.symbolLibraries.libraries.front());
    EXPECT_EQ(path, listed->fileName());
    EXPECT_NE(nullptr, listed->index().find("C"));
    design.symbolLibraries.libraries.clear();
}

// The part browser's Edit Symbol hands the window the name of a definition in the program's copy of
// the library. When the window already shows that library with a changed part, Yes to saving it
// rewrites the library and lets the copy go: the part asked for is still the one shown.
TEST_F(SymbolWindow, EditSymbolOfALoadedCopyAfterSavingTheChangedPartShowsThePartAskedFor) {
    const std::string path = fixture("designs/parts.slb");
    auto* loaded = new symlib();
    ASSERT_EQ(0, loaded->load(path));
    theSymbolLibraries().addToCache(loaded);
    theSymbolLibraries().libraries.push_back(loaded);
    CSymView* view = open(path);
    ASSERT_NE(view, nullptr);
    symState* st = view->editState();
    ASSERT_NE(st, nullptr);
    get("R");
    ASSERT_NE(st->symbol, nullptr);
    st->markSymbolModified();
    indexlib* asked = loaded->index().find("C");
    ASSERT_NE(asked, nullptr);
    responder->onMessageBox(IDYES, "Save changes to part R?");
    responder->onMessageBox(IDYES, "Continue save?");
    ASSERT_NE(nullptr, draftwellsym::openSymbolWindow(path, asked->name));
    ASSERT_NE(st->symbol, nullptr);
    ASSERT_NE(st->symbol->entry, nullptr);
    EXPECT_EQ("C", st->symbol->entry->name);
}

// Commands of the Graphics, Edit and Part menus run from their menu ids through the program's
// dialogs, answered by script.
TEST_F(SymbolWindow, DrawingAndPartCommandsRunThroughTheProgramsDialogs) {
    CSymView* view = open(fixture("designs/parts.slb"));
    ASSERT_NE(view, nullptr);
    symState* st = view->editState();
    ASSERT_NE(st, nullptr);
    get("R");
    ASSERT_NE(st->symbol, nullptr);
    // Each shape starts its drawing mode; Esc ends it.
    struct shape {
        UINT id;
        int state;
    };
    for (shape s : {shape{32908, 6}, shape{32909, 9}, shape{32910, 11}, shape{32911, 2}, shape{32912, 4}}) {
        run(s.id);
        EXPECT_EQ(s.state, st->actionState) << s.id;
        EXPECT_EQ(static_cast<int>(s.id), st->toolCommand) << s.id << " is what Repeat runs";
        run(32768);
        EXPECT_EQ(1, st->actionState) << s.id;
    }
    // Text asks with Add Text: Cancel starts nothing, OK a text following the mouse.
    responder->onDialog("DLGADDTX").type(301, "LABEL").press(IDCANCEL);
    run(32913);
    EXPECT_EQ(1, st->actionState) << "cancelled";
    responder->onDialog("DLGADDTX").type(301, "LABEL").press(IDOK);
    run(32913);
    EXPECT_EQ(20, st->actionState) << "the typed text follows the mouse";
    run(32768);
    // Definition changes the description through the real dialog.
    responder->onDialog("DLGDESC").type(301, "a changed resistor").press(IDOK);
    run(32926);
    EXPECT_EQ("a changed resistor", st->symbol->description);
    EXPECT_TRUE(st->symbolModified());
    // Set Schematic: a view typed into the view list.
    responder->onDialog("DLGEDVW").type(301, "SCHEMATIC").type(302, "rnet").press(501).press(IDOK);
    run(32902);
    attribute* schematicView = st->symbol->views.findByName("SCHEMATIC");
    ASSERT_NE(schematicView, nullptr);
    EXPECT_STREQ("rnet", schematicView->value);
    // Remove of the other symbol (the dialog stays open for more until Close): gone from the
    // index, the edited one stays.
    responder->onDialog("DLGDEL").type(301, "C").press(IDOK).press(IDCANCEL);
    run(32923);
    EXPECT_EQ(nullptr, st->library->index().find("C"));
    ASSERT_NE(st->symbol, nullptr);
    EXPECT_EQ("R", st->symbol->entry ? st->symbol->entry->name : std::string());
}

// File > Print: the dialog shows the stored orientation and the one chosen is stored, though the
// dialog numbers portrait and landscape the other way round from the setting.
TEST_F(SymbolWindow, PrintShowsAndStoresTheOrientationTheRightWayRound) {
    CSymView* view = open(fixture("designs/parts.slb"));
    ASSERT_NE(view, nullptr);
    get("R");
    installPrinterSettings(0)->release();
    printerName printer{"PDF Printer", "pdf", sandbox / "symbols.pdf"};
    setProgramPrinterChoice(&printer);
    constexpr int landscape = 103, portrait = 104;  // the dialog's buttons
    struct orientationCase {
        int stored;  // 1 portrait, 2 landscape
        int shownButton;
        int chosenButton;
        int storedAfter;
    };
    for (orientationCase c : {orientationCase{2, landscape, portrait, 1}, orientationCase{1, portrait, landscape, 2}}) {
        cfg_symPrtorient.setValue(c.stored);
        int shown = 0;
        responder->onDialog("DLGPRSYM")
            .call([&](HWND d) {
                shown = IsDlgButtonChecked(d, landscape) ? landscape : IsDlgButtonChecked(d, portrait) ? portrait : 0;
            })
            .call([&](HWND d) { CheckRadioButton(d, landscape, portrait, c.chosenButton); })
            .press(IDOK);
        run(32918);
        EXPECT_EQ(c.shownButton, shown) << "stored " << c.stored;
        EXPECT_EQ(c.storedAfter, cfg_symPrtorient.value) << "stored " << c.stored;
    }
    setProgramPrinterChoice(nullptr);
}
// ---- the symbol wizard from the program's menu ----------------------------------------------------

// Part > Symbol Wizard in the program (not a test's own registration of the pages): the walk from
// scratch with two pins, the symbol saved into the window's library. The saved symbol has its pins
// on its body and inside its bounding box, PART and TEMPLATE filled, and the store's pin check has
// nothing to warn of (no box comes up on Finish).
TEST_F(SymbolWindow, SymbolWizardFromTheMenuSavesASymbolWithItsPinsOnTheBody) {
    const std::string path = fixture("designs/parts.slb");
    CSymView* view = open(path);
    ASSERT_NE(view, nullptr);
    symState* st = view->editState();
    ASSERT_NE(st, nullptr);
    cfg_LIBPATH.assign(sandbox.path().c_str());  // no shape library there: the page says so
    responder->onDialog("DLGWIZ_PARTWIZ").press(wizButtons::next);
    responder->onDialog("DLGWIZNEWSYM").type(newSymIds::name, "AMP").press(wizButtons::next);
    responder->onMessageBox(IDOK, "Unable to open symbol library: wizard.slb");
    responder->onDialog("DLGWIZSELSHAPE").press(wizButtons::next);
    responder->onDialog("DLGWIZBASADDPINS")
        .type(addPinsIds::name, "IN")
        .type(addPinsIds::number, "1")
        .press(addPinsIds::add)
        .check(addPinsIds::leftRadio + sideRight)
        .type(addPinsIds::name, "OUT")
        .type(addPinsIds::number, "2")
        .press(addPinsIds::add)
        .check(addPinsIds::leftRadio + sideBottom)
        .type(addPinsIds::name, "GND")
        .type(addPinsIds::number, "3")
        .press(addPinsIds::add)
        .press(wizButtons::next);
    responder->onDialog("DLGWIZREVPINS").press(wizButtons::next);
    for (const char* page : {"DLGWIZPACKSETUP", "DLGWIZPACKSELFOOT", "DLGWIZPACKASSIGNPINS", "DLGWIZLIBRARY"})
        responder->onDialog(page).press(wizButtons::next);
    responder->onDialog("DLGWIZFINISHED").press(wizButtons::finish);
    run(33035);
    ASSERT_NE(st->symbol, nullptr);
    EXPECT_EQ("AMP", st->symbol->entry ? st->symbol->entry->name : std::string());
    for (const ui::ShownBox& b : responder->boxes())
        EXPECT_EQ(std::string::npos, b.text.find("WARNING")) << "the pin check warned: " << b.text;

    symlib back;
    ASSERT_EQ(0, back.load(path));
    libsymdef* amp = back.loadSymbol("AMP");
    ASSERT_NE(amp, nullptr);
    ASSERT_EQ(3, amp->body->pins.count());
    zrect* body = nullptr;
    for (const auto& g : amp->body->graphics)
        if (!body) body = dynamic_cast<zrect*>(g.get());
    ASSERT_NE(body, nullptr) << "the rectangle is saved";
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    body->getBounds(&x1, &y1, &x2, &y2);
    for (int i = 0; i < amp->body->pins.count(); ++i) {
        pindef* p = amp->body->pins.pinAt(i);
        SCOPED_TRACE(p->getName());
        EXPECT_TRUE(p->x >= 0 && p->x <= amp->width && p->y >= 0 && p->y <= amp->height)
            << "pin at " << p->x << "," << p->y << " inside the bounding box " << amp->width << "x" << amp->height;
        // The pin's inner end, its length from its connection point toward the body, lies on the
        // body's outline.
        const int len = p->getLength();
        const int ix = p->x + (p->direction == 'h' ? len : p->direction == 'u' ? -len : 0);
        const int iy = p->y + (p->direction == 'd' ? len : p->direction == 'v' ? -len : 0);
        const bool onSide =
            ((ix == x1 || ix == x2) && iy > y1 && iy < y2) || ((iy == y1 || iy == y2) && ix > x1 && ix < x2);
        EXPECT_TRUE(onSide) << "pin end at " << ix << "," << iy << " off the body " << x1 << "," << y1 << "-" << x2
                            << "," << y2;
    }
    std::string named;
    EXPECT_EQ(0, amp->checkPins(10, &named)) << named;
    const attribute* part = amp->attributes.findById(ATTR_PART);
    const attribute* templ = amp->attributes.findById(ATTR_TEMPLATE);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(templ, nullptr);
    EXPECT_STREQ("AMP", part->value);
    EXPECT_NE(std::string(templ->value ? templ->value : ""), "") << "a template the netlist can use";
}

// Packaging > New and File > View Messages are enabled in the symbol window and act: New runs the
// Part > Get: the window's title names the symbol got (and the library), not "<new>".
TEST_F(SymbolWindow, TheTitleNamesTheSymbolAfterGet) {
    CSymView* view = open(fixture("designs/parts.slb"));
    ASSERT_NE(view, nullptr);
    get("R");
    char title[512] = {};
    GetWindowText(host->frame()->hwnd(), title, sizeof title);
    EXPECT_NE(std::string::npos, std::string(title).find("parts.slb: R")) << title;
    EXPECT_EQ(std::string::npos, std::string(title).find("<new>")) << title;
}
}  // namespace
