// The symbol library's window, headless: its update rules over made-up states, its menu and keys
// against its command table, and the window itself in the program: a library opened for editing,
// Esc ending the running mode though the window never gets the key, Rotate and Redraw leaving it,
// closing asking for the part and then the library, and Save writing the library.
#include <gtest/gtest.h>

#include "editor/app/appids.h"
#include "editor/app/mainframe.h"
#include "editor/symbols/window/symbolview.h"
#include "editor/app/tests/apprun.h"
#include "editor/designview/editdesignview.h"
#include "editor/dialogs/blockdlg.h"
#include "editor/dialogs/msglist.h"
#include "editor/document/schematic.h"
#include "editor/window/edstate.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include "editor/draw/devices/printer.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/printersettings.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/symbols/symeditcmds.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/symmodelcmds.h"
#include "editor/symbols/symstate.h"
#include "editor/symbols/wizards/pinpages.h"
#include "editor/symbols/wizards/pkgpages.h"
#include "editor/symbols/wizards/symwizard.h"
#include "editor/symbols/wizards/descpages.h"
#include "editor/symbols/wizards/libpages.h"
#include "editor/symbols/wizards/subcktpages.h"
#include "runtime/settingsfile.h"
#include "editor/foundation/cfgstore.h"
#include "editor/draw/zrect.h"
#include "editor/tools/tests/toollinktest.h"
#include "editor/tools/toollink.h"
#include "platform/base/system.h"
#include "platform/ui/menu.h"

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

// The symbol menu's items and keys name the commands of the window's table.
TEST(SymbolViewRules, MenuAndKeysOfTheSymbolWindowAreItsCommands) {
    ui::resetForTests();
    registerDraftwellResources();
    HACCEL table = LoadAccelerators(0, kSymbolMenu);
    ASSERT_NE(table, 0u);
    std::vector<ACCEL> keys(64);
    keys.resize(static_cast<std::size_t>(CopyAcceleratorTable(table, keys.data(), 64)));
    constexpr BYTE C = FVIRTKEY | FCONTROL, S = FVIRTKEY | FSHIFT, K = FVIRTKEY, A = FVIRTKEY | FALT;
    const std::vector<ACCEL> expected = {
        {C, 'A', 5124},     {C, 'C', 57634},       {C, 'D', 32926},       {C, 'E', 32935},      {C, 'F', 32905},
        {C, 'G', 32922},    {C, 'H', 32897},       {C, 'I', 5122},        {C, 'L', 32945},      {C, 'N', 32939},
        {C, 'O', 5123},     {C, 'P', 32927},       {C, 'R', 32904},       {C, 'S', 32879},      {C, 'T', 32898},
        {C, 'U', 32887},    {C, 'V', 57637},       {A, VK_BACK, 32887},   {K, VK_DELETE, 4358}, {S, VK_DELETE, 57635},
        {C, VK_DOWN, 5123}, {K, VK_ESCAPE, 32768}, {K, VK_F1, 57667},     {S, VK_F1, 57669},    {K, VK_F10, 32919},
        {K, VK_F6, 57680},  {S, VK_F6, 57681},     {C, VK_INSERT, 57634}, {K, VK_SPACE, 32916}, {C, VK_UP, 5122},
        {C, 'X', 57635}};
    auto same = [](const ACCEL& a, const ACCEL& b) { return a.fVirt == b.fVirt && a.key == b.key && a.cmd == b.cmd; };
    ASSERT_EQ(keys.size(), expected.size());
    for (const ACCEL& e : expected) {
        bool found = false;
        for (const ACCEL& k : keys) found = found || same(k, e);
        EXPECT_TRUE(found) << "key " << e.key << " flags " << int(e.fVirt) << " -> " << e.cmd;
    }
    for (const ACCEL& k : keys) {
        if (k.cmd == 57667 || k.cmd == 57669 || k.cmd == 57680 || k.cmd == 57681) continue;
        EXPECT_NE(findSymbolCommand(k.cmd), nullptr) << k.cmd;
    }
    // Every item of the symbol menu below the framework's own (close, print setup, recent files,
    // exit, bars, window arrangement, help) is a command of the table.
    HMENU bar = LoadMenu(0, kSymbolMenu);
    ASSERT_NE(bar, 0u);
    int items = 0;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        HMENU sub = GetSubMenu(bar, i);
        for (int j = 0; sub && j < GetMenuItemCount(sub); ++j) {
            const UINT id = GetMenuItemID(sub, j);
            if (id == 0 || id == static_cast<UINT>(-1) || id >= 57344) continue;
            if (id == ID_FILE_PRINT_SETUP_SYMBOL || id == ID_VIEW_SYMBOL_TOOLBAR || id == ID_HELP_HOME_PAGE ||
                id == ID_HELP_SUPPORT)
                continue;
            ++items;
            EXPECT_NE(findSymbolCommand(id), nullptr) << id;
        }
    }
    EXPECT_GE(items, 60) << "the menu was read";
    DestroyMenu(bar);
}

// ---- the window in the program -----------------------------------------------------------------------

class SymbolWindow : public AppRunTest {
protected:
    CSymView* open(const std::string& path) {
        if (!start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n")})) return nullptr;
        if (!app->openDocumentFile(path)) return nullptr;
        return dynamic_cast<CSymView*>(app->frame()->activeView());
    }
    ui::CommandState update(UINT id) { return app->frame()->routeUpdate(id); }
    void run(UINT id) { app->frame()->routeCommand(id); }
    // The library's auto-save copy ("parts.slv" beside it) with R's description changed.
    void autosavedCopy(const std::string& path) {
        symlib edited;
        ASSERT_EQ(0, edited.load(path));
        libsymdef* r = edited.loadSymbol("R");
        ASSERT_NE(r, nullptr);
        r->description = "resistor as auto-saved";
        r->markModified();
        ASSERT_EQ(0, r->saveAsFile(nullptr, &edited, nullptr, ".sym"));
        ASSERT_EQ(0, edited.rewriteTo(sandbox / "parts.slv"));
    }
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
        EXPECT_EQ(c.closed, app->symbolTemplate->documents().empty()) << c.partAnswer << " " << c.libraryAnswer;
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

// The rows of each list of a dialog.
std::vector<std::vector<std::string>> listRows(HWND dialog, std::initializer_list<int> ids) {
    std::vector<std::vector<std::string>> rows;
    for (int id : ids) {
        rows.emplace_back();
        const int count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char row[256] = "";
            SendDlgItemMessage(dialog, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row));
            rows.back().push_back(row);
        }
    }
    return rows;
}

// A symbol with a model and a schematic: BLK of hier.slb (pins A, B and the hidden VCC; MODEL
// BMOD in hier.lib; its DEFAULT view blk.sch, whose ports are A, C and the global VCC).
class SymbolModelWindow : public SymbolWindow {
protected:
    symState* openBlock() {
        fixture("symmodel/blk.sch");
        modelLibrary = fixture("symmodel/hier.lib");
        CSymView* view = open(fixture("symmodel/hier.slb"));
        symState* st = view ? view->editState() : nullptr;
        if (!st) return nullptr;
        get("BLK");
        return st->symbol ? st : nullptr;
    }
    std::string modelLibrary;
};

// Edit > Model and Check Schematic from the menu, through the program's own dialogs: the model
// found in the library's model library, shown one parameter a line, edited and written back with
// MODEL set again; the pins checked against the ports of each view's schematic in turn.
TEST_F(SymbolModelWindow, ModelAndCheckSchematicRunThroughTheProgramsDialogs) {
    symState* st = openBlock();
    ASSERT_NE(st, nullptr);
    EXPECT_TRUE(update(32899).enabled);
    EXPECT_TRUE(update(32917).enabled) << "the symbol has a named view";

    std::string shown;
    responder->onDialog("DLGSMODEL_PARTS").expectText(601, "BMOD").press(symmodelcmd::chooseText);
    responder->onDialog("DLGMODED")
        .call([&](HWND d) {
            char text[1024] = "";
            GetDlgItemText(d, 302, text, sizeof text);
            shown = text;
        })
        .expectText(301, modelLibrary)
        .setText(302, ".model BMOD D (\r\nIS=2e-14\r\nN=1.5\r\n)\r\n")
        .press(502);
    run(32899);
    EXPECT_NE(shown.find("IS=1e-14\r\nN=1.5\r\n"), std::string::npos) << shown;
    const std::string written = testsupport::readFile(modelLibrary);
    EXPECT_NE(written.find(".model BMOD D"), std::string::npos) << written;
    EXPECT_NE(written.find("IS=2e-14"), std::string::npos) << written;
    EXPECT_EQ(written.find("IS=1e-14"), std::string::npos) << "replaced in place:\n" << written;
    EXPECT_STREQ("BMOD", st->symbol->attributes.getValueById(ATTR_MODEL));
    EXPECT_TRUE(st->symbolModified());

    // A second view whose schematic is nowhere: its own box after the first one's check.
    st->symbol->setView("OTHER", "missing");
    std::vector<std::vector<std::string>> lists;
    std::string caption;
    responder->onDialog("DLGCHKSCH")
        .call([&](HWND d) {
            lists = listRows(d, {401, 402, 403, 404});
            char text[256] = "";
            GetWindowText(d, text, sizeof text);
            caption = text;
        })
        .press(IDOK);
    responder->onMessageBox(IDOK, "Cannot find schematic: missing");
    const int designsBefore = app->designList()->count();
    run(32917);
    const std::vector<std::vector<std::string>> expected = {{"B"}, {}, {"C"}, {}};
    EXPECT_EQ(expected, lists) << "B has no port, C no pin; A and the hidden VCC match";
    EXPECT_NE(caption.find("BLK"), std::string::npos) << caption;
    EXPECT_EQ(designsBefore, app->designList()->count()) << "the schematic read for the check is let go";
}

// Model and Stimulus with the suite's editors behind the tool link (a bridge double): what each
// editor receives, and what is shown when it cannot be reached.
TEST_F(SymbolModelWindow, ModelAndStimulusEditorsAreAskedOverTheToolLink) {
    symState* st = openBlock();
    ASSERT_NE(st, nullptr);
    std::string modelEditor, stimulusEditor;
    int slot = 0;
    ASSERT_TRUE(toolOfBit(bitModelEditor, "", &modelEditor, &slot));
    ASSERT_TRUE(toolOfBit(bitStimulusEditor, "", &stimulusEditor, &slot));
    toollinktest::fakeClock clock;
    toollinktest::fakePort port(&clock);
    toollinktest::recordingHost linkHost;
    toolLinkSettings settings;
    settings.waitForAppSeconds = 2;
    toolLink link(port, linkHost, clock, settings, 0x400);
    struct linkGuard {
        explicit linkGuard(toolLink* l) { draftwellsym::setSymbolToolLink(l); }
        ~linkGuard() { draftwellsym::setSymbolToolLink(nullptr); }
    } guard(&link);
    auto chooseModelEditor = [&] { responder->onDialog("DLGSMODEL_PARTS").press(symmodelcmd::chooseEditor); };

    // No model editor runs and nothing starts one: the link says so, the symbol stays as it was.
    chooseModelEditor();
    run(32899);
    EXPECT_TRUE(port.posts.empty());
    EXPECT_EQ((std::vector<std::string>{"box(2695," + modelEditor + ")"}), linkHost.calls);
    EXPECT_FALSE(st->symbolModified());

    // A running model editor opens the model's library and fetches the model.
    port.add(modelEditor + ";1", 0x601);
    chooseModelEditor();
    run(32899);
    using toollinktest::postedRecord;
    EXPECT_EQ((std::vector<postedRecord>{{0x601, IPC_COMMAND, "File OpenLib\n" + modelLibrary + "\nOK"},
                                         {0x601, IPC_COMMAND, "PART GET_PART\nBMOD\nOK"}}),
              port.posts);
    EXPECT_TRUE(st->symbolModified()) << "MODEL set again";

    // Stimulus: the configured editor is started; when it never links the link says so.
    st->symbol->attributes.append(attribute::attributeById(ATTR_STIMULUS, "CLK"));
    port.posts.clear();
    linkHost.calls.clear();
    run(32900);
    ASSERT_EQ(1u, port.starts.size());
    EXPECT_EQ("wavor.exe", port.starts[0].at(0));
    EXPECT_TRUE(port.posts.empty());
    ASSERT_FALSE(linkHost.calls.empty());
    EXPECT_EQ("box(2641,wavor.exe)", linkHost.calls.back());

    // A running stimulus editor is asked to make the stimulus found nowhere in the user's file.
    port.add(stimulusEditor + ";1", 0x602);
    run(32900);
    const std::string userFile = plat::currentFolder() + "/user.stl";
    EXPECT_EQ((std::vector<postedRecord>{
                  {0x602, IPC_COMMAND, "File New\n" + userFile + "\nOK\nStimulus New\nCLK ANALOG\nOK"}}),
              port.posts);

    // Without a link the editors are not part of this system: said in a box, nothing else.
    draftwellsym::setSymbolToolLink(nullptr);
    port.posts.clear();
    responder->onMessageBox(IDOK, symmodelcmd::stimulusEditorMissingText);
    run(32900);
    EXPECT_TRUE(port.posts.empty());
}

}  // namespace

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
// package wizard and stores the package it built in the window's package library; View Messages
// shows the program's own message list.
TEST_F(SymbolWindow, PackagingNewRunsThePackageWizardAndViewMessagesShowsTheList) {
    CSymView* view = open(fixture("designs/parts.slb"));
    ASSERT_NE(view, nullptr);
    symState* st = view->editState();
    ASSERT_NE(st, nullptr);
    ASSERT_NE(st->packageLibrary, nullptr);
    EXPECT_TRUE(update(32931).enabled) << "Packaging > New";
    EXPECT_TRUE(update(32919).enabled) << "File > View Messages";

    responder->onDialog("DLGWIZPACKSETUPFULL")
        .type(pkgPageIds::packageName, "U7")
        .check(pkgPageIds::noGates)
        .check(pkgPageIds::noSwaps)
        .press(wizButtons::next);
    responder->onDialog("DLGWIZPACKSELFOOT").type(pkgPageIds::footprint, "SO8").press(wizButtons::next);
    responder->onMessageBox(IDYES, "Footprint, SO8, does not exist in the set of configured libraries.");
    responder->onDialog("DLGWIZPACKASSIGNPINS")
        .type(pkgPageIds::pinName, "A")
        .type(pkgPageIds::pinNumbers, "1")
        .press(pkgPageIds::newPin)
        .press(wizButtons::next);
    responder->onDialog("DLGWIZPACKFINISHED").press(wizButtons::finish);
    run(32931);
    ASSERT_NE(st->package, nullptr);
    ASSERT_NE(st->package->entry, nullptr);
    EXPECT_EQ("U7", st->package->entry->name);
    EXPECT_NE(nullptr, st->packageLibrary->index().find("U7")) << "stored in the window's package library";

    responder->onDialog("DLGMSGLIST").press(IDCANCEL);
    run(32919);
}

// Edit > Push from the symbol window: BLK's view opens its schematic in a design window of its own;
// a symbol without a view asks Set Up Block for the file, names it as the symbol's DEFAULT view and
// opens a new schematic written under that name with an interface port per visible pin.
TEST_F(SymbolModelWindow, PushOpensTheSymbolsSchematicOrMakesANewOne) {
    symState* st = openBlock();
    ASSERT_NE(st, nullptr);
    EXPECT_TRUE(update(32901).enabled) << "Push with a symbol";
    auto designWindows = [&] {
        std::vector<std::string> paths;
        for (ui::ChildFrame* c : app->frame()->children())
            if (auto* v = dynamic_cast<editDesignView*>(c->view()); v && v->editState() && v->editState()->design)
                paths.push_back(v->editState()->design->filePath());
        return paths;
    };
    run(32901);
    std::vector<std::string> shown = designWindows();
    EXPECT_NE(std::find(shown.begin(), shown.end(), sandbox / "blk.sch"), shown.end()) << "blk.sch opened";

    // IFPORT has no view: Set Up Block names one.
    CSymView* symbolView = nullptr;
    for (ui::ChildFrame* c : app->frame()->children())
        if (auto* v = dynamic_cast<CSymView*>(c->view())) symbolView = v;
    ASSERT_NE(symbolView, nullptr);
    app->frame()->mdiActivate(symbolView->frame());
    get("IFPORT");
    ASSERT_TRUE(st->symbol && st->symbol->entry && st->symbol->entry->name == "IFPORT");
    responder->onDialog("DLGBLKST").type(mgrBlkSetUp::fileField, "ifnew").press(IDOK);
    run(32901);
    attribute* view = st->symbol->views.findByName("DEFAULT");
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ("ifnew.sch", view->value);
    EXPECT_TRUE(st->symbolModified());
    shown = designWindows();
    EXPECT_NE(std::find(shown.begin(), shown.end(), sandbox / "ifnew.sch"), shown.end())
        << "the new schematic's window";
    EXPECT_TRUE(std::ifstream(sandbox / "ifnew.sch").good()) << "written under its name";
}

// File > Open of a library whose auto-save copy (".slv") is newer: the copy is offered in the
// library's place, as a design's is; Yes opens the library as the copy has it (R's description
// changed), and the copy is gone.
TEST_F(SymbolWindow, ANewerAutosaveCopyOfTheLibraryIsOfferedAndTakenOnYes) {
    const std::string path = fixture("designs/parts.slb");
    ASSERT_NO_FATAL_FAILURE(autosavedCopy(path));
    const auto later = std::filesystem::last_write_time(path) + std::chrono::seconds(10);
    std::filesystem::last_write_time(sandbox / "parts.slv", later);
    responder->onMessageBox(IDYES, "An autosave file with a later date exists");
    CSymView* view = open(path);
    ASSERT_NE(view, nullptr);
    symState* st = view->editState();
    ASSERT_TRUE(st && st->library);
    get("R");
    ASSERT_NE(st->symbol, nullptr);
    EXPECT_EQ("resistor as auto-saved", st->symbol->description) << "the library as the auto-save copy has it";
    EXPECT_FALSE(std::filesystem::exists(sandbox / "parts.slv")) << "the copy took the library's place";
}

// A design's window uses the library when the symbol window opens it with newer auto-save copies of
// the library and of its package library: one question for both; Yes puts both in place and the
// library the design has loaded is read again (R as the copy has it).
TEST_F(SymbolWindow, NewerCopiesOfALibraryADesignUsesAreOfferedOnceAndTheDesignTakesThem) {
    const std::string path = fixture("designs/parts.slb");
    const std::string design = fixture("designs/a.sch");
    ASSERT_NO_FATAL_FAILURE(autosavedCopy(path));
    sandbox.file("parts.plv", testsupport::readFile(fixture("board/nand.plb")));
    const auto later = std::filesystem::last_write_time(path) + std::chrono::seconds(10);
    std::filesystem::last_write_time(sandbox / "parts.slv", later);
    ASSERT_TRUE(start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n")}));
    ASSERT_NE(nullptr, app->openDocumentFile(design));
    ASSERT_NE(nullptr, theSymbolLibraries().cache.findByFileName(path)) << "the design's window loaded the library";

    responder->onMessageBox(IDYES, "An autosave file with a later date exists");
    ASSERT_NE(nullptr, app->openDocumentFile(path));
    int asked = 0;
    for (const ui::ShownBox& b : responder->boxes()) asked += b.text.find("autosave file") != std::string::npos;
    EXPECT_EQ(1, asked) << "one question for the pair";
    EXPECT_FALSE(std::filesystem::exists(sandbox / "parts.slv"));
    EXPECT_FALSE(std::filesystem::exists(sandbox / "parts.plv"));
    EXPECT_EQ(testsupport::readFile(sandbox / "nand.plb"), testsupport::readFile(sandbox / "parts.plb"));
    auto* loaded = dynamic_cast<symlib*>(theSymbolLibraries().cache.findByFileName(path));
    ASSERT_NE(nullptr, loaded);
    libsymdef* r = loaded->loadSymbol("R");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("resistor as auto-saved", r->description) << "the design's library as the copy has it";
}

// File > Open of a library that cannot be read: the message list names the library and why.
TEST_F(SymbolWindow, ALibraryThatFailsToLoadSaysWhy) {
    CSymView* view = open(fixture("designs/parts.slb"));
    ASSERT_NE(view, nullptr);
    symState* st = view->editState();
    ASSERT_TRUE(st && st->library);
    const std::string damaged = sandbox.file("damaged.slb", "this is not a symbol library\n");
    bool told = false;
    responder->onDialog("DLGMSGLIST")
        .call([&](HWND dlg) {
            const int n = static_cast<int>(SendDlgItemMessage(dlg, idMessageListLines, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < n; ++i) {
                char text[512] = {};
                SendDlgItemMessage(dlg, idMessageListLines, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                told = told || std::string(text).find("damaged.slb") != std::string::npos;
            }
        })
        .press(IDCANCEL);
    EXPECT_NE(0, symOpenLibrary(st, nullptr, damaged.c_str()));
    EXPECT_TRUE(told) << "the message list names the library";
    EXPECT_EQ(nullptr, st->library) << "released before the open, as the open's questions allowed";
}

// ---- the model-library branch in the program --------------------------------------------------------

// Part > Symbol Wizard from a model library: the subcircuit of a model file becomes a symbol of a new
// symbol library, which the editor's libraries and the settings' "PART LIBS" take, and the model
// file becomes a library line of the simulator's settings file in use.
class ModelLibraryBranch : public SymbolWindow {
protected:
    void walk(const std::string& settings) {
        const std::string models = sandbox.file("filters.lib",
                                                ".SUBCKT LOWPASS IN OUT GND PARAMS: R=1k C=1u\nR1 IN OUT {R}\n"
                                                "C1 OUT GND {C}\n.ENDS LOWPASS\n.model DFAST D(IS=1e-14)\n");
        const std::string target = sandbox / "filters.slb";
        ASSERT_NE(nullptr, app->openDocumentFile(fixture("designs/parts.slb")));
        responder->onDialog("DLGWIZ_PARTWIZ").check(partWizIds::fromModels).press(wizButtons::next);
        responder->onDialog("DLGWIZ_CHOOSE_MOD_LIB").setText(libPageIds::path, models).press(wizButtons::next);
        responder->onDialog("DLGWIZ_CHOOSE_SYM_LIB").setText(libPageIds::path, target).press(wizButtons::next);
        responder->onDialog("DLGWIZ_CRNEWLIB").press(wizButtons::next);
        responder->onDialog("DLGWIZ_CRSUBCKTSYM")
            .select(subcktPageIds::without, 1)  // LOWPASS, under its group's row
            .press(subcktPageIds::generic)
            .press(wizButtons::next);
        responder->onDialog("DLGWIZ_SYM_DESC")
            .setText(descPageIds::description, "RC low-pass")
            .press(wizButtons::finish);
        responder->onDialog("DLGWIZ_SAVESYMLIB").press(wizButtons::finish);
        run(33035);

        symlib back;
        ASSERT_EQ(0, back.load(target));
        libsymdef* lowpass = back.loadSymbol("LOWPASS");
        ASSERT_NE(lowpass, nullptr);
        EXPECT_STREQ("LOWPASS", lowpass->attributes.getValueByName("MODEL"));
        EXPECT_NE(nullptr, back.loadSymbol("DFAST")) << "the device model's symbol";
        back.closeFile();
        if (settings.empty()) return;
        const std::string written = testsupport::readFile(settings);
        EXPECT_NE(std::string::npos, written.find(".lib \"" + models + "\"")) << written;
        EXPECT_NE(std::string::npos, written.find("filters\"")) << "PART LIBS names the library:\n" << written;
    }
};

TEST_F(ModelLibraryBranch, WithTheSettingsFileNamedOnTheCommandLine) {
    const std::string settings = sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n");
    ASSERT_TRUE(start({"-i", settings}));
    ASSERT_EQ(settings, cfgStore::activeSettingsPath());
    walk(settings);
}

// No settings file anywhere: the first start makes the user's own from the shipped one (also while
// an install root exists) and the branch configures that one.
TEST_F(ModelLibraryBranch, WithoutASettingsFileTheUsersOwnIsMadeAndConfigured) {
    ASSERT_FALSE(std::filesystem::exists(userSettingsFilePath()));
    ASSERT_TRUE(start({}));
    ASSERT_EQ(userSettingsFilePath(), cfgStore::activeSettingsPath());
    walk(userSettingsFilePath());
}

// The settings file named on the command line is missing (the start says so): the symbols are made
// all the same, and the save page says that nothing could be configured, and why.
TEST_F(ModelLibraryBranch, WithNoSettingsFileInUseTheSavePageSaysNothingWasConfigured) {
    responder->onMessageBox(IDOK, "missing.ini was not found");
    responder->onMessageBox(IDOK, "Kelbor.ini was not found");
    ASSERT_TRUE(start({"-i", sandbox / "missing.ini"}));
    ASSERT_EQ("", cfgStore::activeSettingsPath());
    responder->onMessageBox(IDOK, "no settings file is in use");
    walk("");
}

// Part > Get: the window's title names the symbol got (and the library), not "<new>".
TEST_F(SymbolWindow, TheTitleNamesTheSymbolAfterGet) {
    CSymView* view = open(fixture("designs/parts.slb"));
    ASSERT_NE(view, nullptr);
    get("R");
    char title[512] = {};
    GetWindowText(app->frame()->hwnd(), title, sizeof title);
    EXPECT_NE(std::string::npos, std::string(title).find("parts.slb: R")) << title;
    EXPECT_EQ(std::string::npos, std::string(title).find("<new>")) << title;
}
