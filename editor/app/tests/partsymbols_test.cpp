// Edit > Symbol from a design window to the program's symbol library window, and what a library
// saved there does to the open design, headless with scripted dialogs on partcmds/p.sch (the part
// commands' fixture, editor/designview/tests/partfixture.h).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "editor/app/tests/commandfixture.h"
#include "editor/designview/part/partcommands.h"
#include "editor/designview/tests/partfixture.h"
#include "editor/dialogs/questions.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/symstate.h"
#include "editor/symbols/window/symbolview.h"
#include "editor/symbols/wizards/pinpages.h"
#include "editor/symbols/wizards/symwizard.h"
#include "platform/ui/frame.h"

namespace {

class PartCommands : public partCommandsOf<ProgramCommandFixture> {
protected:
    schState* openParts() {
        copyParts();
        if (!start({"-i", fixtureSettings()})) return nullptr;
        if (!app->openDocumentFile(designPath)) return nullptr;
        return showing(dynamic_cast<editDesignView*>(app->frame()->activeView()));
    }
    // The command as the menu gives it to the design window.
    void run(UINT id) {
        if (view && view->frame() && app->frame()) app->frame()->mdiActivate(view->frame());
        app->frame()->routeCommand(id);
    }
    CSymView* symbolWindow() {
        const auto open = app->symbolTemplate->documents();
        auto* doc = open.empty() ? nullptr : dynamic_cast<CSymDoc*>(open.front());
        return doc ? doc->symbolView() : nullptr;
    }
};

// Symbol: the library question first (Cancel: nothing opens); without a library symbol selected
// the status line says so; otherwise the symbol window edits the selected part's symbol, and a
// second part's symbol is edited in the same window.
TEST_F(PartCommands, SymbolOpensTheSelectedPartsSymbolInTheSymbolWindow) {
    ASSERT_TRUE(openParts());
    cfg_WarnUndoRedoSymlib.setValue(1);
    select({1});
    responder->onDialog(checkTemplateFor("Making changes to a library", 1)).press(IDCANCEL);
    EXPECT_EQ(1, editPartSymbol(st));
    EXPECT_EQ(nullptr, symbolWindow()) << "cancelled";
    cfg_WarnUndoRedoSymlib.setValue(0);

    select({});
    EXPECT_EQ(1, editPartSymbol(st));
    EXPECT_TRUE(saw(partmsg::noSymbolSelected));
    EXPECT_EQ(nullptr, symbolWindow());

    struct row {
        std::uint32_t id;
        const char* symbol;
    };
    for (row r : {row{1, "Q"}, row{3, "R"}}) {
        SCOPED_TRACE(r.symbol);
        ASSERT_TRUE(view->frame());
        select({r.id});
        run(4362);
        CSymView* window = symbolWindow();
        ASSERT_NE(window, nullptr);
        symState* sym = window->editState();
        ASSERT_TRUE(sym && sym->library && sym->symbol && sym->symbol->entry);
        EXPECT_EQ(library, sym->library->fileName());
        EXPECT_EQ(r.symbol, sym->symbol->entry->name);
        EXPECT_EQ(1u, app->symbolTemplate->documents().size()) << "one symbol window";
    }
}

// Edit > Symbol of R, a pin of R deleted in the symbol window and the library saved there: the open
// design switches to the library as written, so R1 on its page has one pin and its window is
// redrawn; the copy of the library the page pointed into is gone without any page left pointing
// into it (the sanitizer build reads the part's symbol after the save).
TEST_F(PartCommands, SavingTheLibraryInTheSymbolWindowSwitchesTheOpenDesignToIt) {
    ASSERT_TRUE(openParts());
    auto* r1 = dynamic_cast<basepart*>(item(3));
    ASSERT_NE(r1, nullptr);
    ASSERT_NE(r1->symbolDef(), nullptr);
    ASSERT_EQ(2, r1->symbolDef()->pinCount());
    select({3});
    run(4362);
    CSymView* window = symbolWindow();
    ASSERT_NE(window, nullptr);
    symState* sym = window->editState();
    ASSERT_TRUE(sym && sym->symbol && sym->symbol->entry);
    ASSERT_EQ("R", sym->symbol->entry->name);
    sym->selection.addPin(sym->symbol->body->pins.pinAt(1));
    app->frame()->routeCommand(4358);
    ASSERT_EQ(1, sym->symbol->body->pins.count());
    // The pins stand off the grid: the store asks. The library is the open design's: it is not
    // offered for the configured list.
    responder->onMessageBox(IDYES, "Continue save?");
    RECT dirty{};
    ValidateRect(view->hwnd(), nullptr);
    ASSERT_FALSE(GetUpdateRect(view->hwnd(), &dirty, FALSE));
    app->frame()->routeCommand(32879);

    symlib back;
    ASSERT_EQ(0, back.load(library));
    ASSERT_NE(nullptr, back.loadSymbol("R"));
    EXPECT_EQ(1, back.loadSymbol("R")->body->pins.count()) << "the library is written";
    auto* after = dynamic_cast<basepart*>(item(3));
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after->symbolDef(), nullptr);
    EXPECT_EQ(1, after->symbolDef()->pinCount()) << "the design shows R as written";
    EXPECT_TRUE(GetUpdateRect(view->hwnd(), &dirty, FALSE)) << "the design's window is redrawn";
}

// The symbol wizard run from a symbol window on a library the open design uses: Finish writes the
// new symbol into the library and the design switches to the library as written, so the symbol
// can be placed in it at once.
TEST_F(PartCommands, ASymbolTheWizardSavesIsInTheOpenDesignsLibrary) {
    ASSERT_TRUE(openParts());
    select({3});
    run(4362);
    ASSERT_NE(symbolWindow(), nullptr);
    ASSERT_EQ(nullptr, st->design->findSymbol("AMP"));
    cfg_LIBPATH.assign(sandbox.path().c_str());
    responder->onDialog("DLGWIZ_PARTWIZ").press(wizButtons::next);
    responder->onDialog("DLGWIZNEWSYM").type(newSymIds::name, "AMP").press(wizButtons::next);
    responder->onMessageBox(IDOK, "Unable to open symbol library: wizard.slb");
    responder->onDialog("DLGWIZSELSHAPE").press(wizButtons::next);
    responder->onDialog("DLGWIZBASADDPINS").press(addPinsIds::add).press(addPinsIds::add).press(wizButtons::next);
    responder->onDialog("DLGWIZREVPINS").press(wizButtons::next);
    for (const char* page : {"DLGWIZPACKSETUP", "DLGWIZPACKSELFOOT", "DLGWIZPACKASSIGNPINS", "DLGWIZLIBRARY"})
        responder->onDialog(page).press(wizButtons::next);
    responder->onDialog("DLGWIZFINISHED").press(wizButtons::finish);
    app->frame()->routeCommand(33035);
    symdef* amp = st->design->findSymbol("AMP");
    ASSERT_NE(amp, nullptr) << "the design finds the new symbol";
    EXPECT_EQ(2, amp->pinCount());
    auto* r1 = dynamic_cast<basepart*>(item(3));
    ASSERT_TRUE(r1 && r1->symbolDef());
    EXPECT_EQ(2, r1->symbolDef()->pinCount()) << "the placed parts keep their symbols";
}

}  // namespace
