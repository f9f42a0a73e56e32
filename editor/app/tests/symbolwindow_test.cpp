// The symbol library's window in the program: its menu and keys against its command table (the
// program's resources), Edit > Model, Check Schematic and Push with the design windows beside it,
// the tool link's editors, Packaging > New and View Messages with the program's message list, the
// auto-save copies offered with a design open, a library that fails to load, and the model-library
// branch of the symbol wizard with the program's settings file.
#include <gtest/gtest.h>

#include "editor/app/appids.h"
#include "editor/app/tests/accelkeys.h"
#include "editor/app/mainframe.h"
#include "editor/symbols/window/symbolcommands.h"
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
#include "editor/foundation/cfgcatalogue.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/model/symitems.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/symmodelcmds.h"
#include "editor/symbols/symstate.h"
#include "editor/symbols/wizards/pkgpages.h"
#include "editor/symbols/wizards/symwizard.h"
#include "editor/symbols/wizards/descpages.h"
#include "editor/symbols/wizards/libpages.h"
#include "editor/symbols/wizards/subcktpages.h"
#include "runtime/settingsfile.h"
#include "editor/foundation/cfgstore.h"
#include "editor/tools/tests/toollinktest.h"
#include "editor/tools/toollink.h"
#include "platform/base/system.h"
#include "platform/ui/menu.h"

namespace {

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
    expectKeysAre(keys, expected);
    if (HasFatalFailure()) return;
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

// Another library opened (the part browser's Edit Symbol, File > Open) while the library's window
// waits in a dialog of its own command (Edit > Pin Type): the other library opens, and the first
// window is closed once its command is done, not under it. (Before, the window was closed under its
// dialog and the command went on with its state gone.)
TEST_F(SymbolWindow, AWindowInTheMiddleOfACommandClosesForAnotherLibraryOnceTheCommandIsDone) {
    const std::string first = fixture("designs/parts.slb");
    const std::string other = sandbox / "other.slb";
    std::filesystem::copy_file(first, other);
    CSymView* view = open(first);
    ASSERT_NE(view, nullptr);
    get("R");
    ASSERT_NE(view->editState()->symbol, nullptr);
    ui::Document* openedMeanwhile = nullptr;
    bool firstStillOpen = false;
    responder->onDialog("DLGPINTP")
        .call([&](HWND) {
            openedMeanwhile = app->openDocumentFile(other);
            firstStillOpen = app->symbolTemplate->findDocument(first) != nullptr;
        })
        .press(IDOK);
    run(32898);  // Edit > Pin Type
    ASSERT_NE(nullptr, openedMeanwhile);
    EXPECT_EQ(other, openedMeanwhile->path());
    EXPECT_TRUE(firstStillOpen) << "kept while its command waits";
    EXPECT_EQ(nullptr, app->symbolTemplate->findDocument(first)) << "closed once the command is done";
    auto* now = dynamic_cast<CSymView*>(app->frame()->activeView());
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(other, now->document()->path());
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
    // The settings name no part library: the port IFPORT's pin asks for is said to be missing.
    responder->onMessageBox(IDOK, "Cannot find symbol:interface");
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

// Get R (two pins of no particular type), Edit > Push..., a new schematic rsub: its page receives
// one interface port per pin, named after the pin, from the shipped port library.
TEST_F(SymbolWindow, PushIntoANewSchematicGivesItsPageOneInterfacePortPerPin) {
    std::filesystem::copy_file(
        (std::filesystem::path(SUITE_TESTS_DIR).parent_path() / "share" / "kelbor" / "lib" / "port.slb").string(),
        sandbox / "port.slb", std::filesystem::copy_options::overwrite_existing);
    const std::string library = fixture("designs/parts.slb");
    const std::string settings =
        sandbox.file("push.ini", "[Draftworks]\nAUTOSAVE=0\n[KELBOR]\nLIBPATH=" + sandbox.path() +
                                     "\n[PART LIBS]\nLIB1=port [.slb]\n");
    ASSERT_TRUE(start({"-i", settings}));
    ASSERT_NE(app->openDocumentFile(library), nullptr);
    get("R");
    responder->onDialog("DLGBLKST").type(mgrBlkSetUp::fileField, "rsub").press(IDOK);
    run(32901);
    editDesignView* opened = nullptr;
    for (ui::ChildFrame* c : app->frame()->children())
        if (auto* v = dynamic_cast<editDesignView*>(c->view()); v && v->editState() && v->editState()->design)
            if (v->editState()->design->filePath() == sandbox / "rsub.sch") opened = v;
    ASSERT_NE(opened, nullptr) << "the new schematic's window";
    std::vector<std::string> ports;
    pageItemListIter it(&opened->editState()->pg->ports);
    for (schitem* item = it.first(); item; item = it.next()) {
        auto* p = static_cast<basepart*>(item);
        const attribute* label = p->findAttribute("LABEL");
        ports.push_back(std::string(p->getSymbolName()) + " " + (label && label->value ? label->value : ""));
    }
    std::sort(ports.begin(), ports.end());
    EXPECT_EQ(ports, (std::vector<std::string>{"interface 1", "interface 2"}));
    const std::string saved = sandbox.read("rsub.sch");
    EXPECT_NE(saved.find("interface"), std::string::npos) << saved;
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
