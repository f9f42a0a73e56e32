// The part commands on a copy of the libraries' fixture library in a headless symbol window: the
// dialogs are scripted, the questions and boxes answered by the scripted responder, the bridge's
// claims kept in a table.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <set>

#include "editor/draw/devices/window.h"
#include "editor/foundation/cfgstore.h"
#include "editor/foundation/gui/foundation_resources.h"
#include "editor/libraries/liblist.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/sympartcmds.h"
#include "editor/symbols/tests/symtest.h"
#include "editor/window/editview.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/ui/responder.h"

namespace {

namespace fs = std::filesystem;
using namespace sympartcmd;

class claimTable : public symLibraryHost {
public:
    bool claimFile(const std::string& path) override {
        log.push_back("claim " + fs::path(path).filename().string());
        held.insert(fs::path(path).filename().string());
        return true;
    }
    void releaseFile(const std::string& path) override {
        log.push_back("release " + fs::path(path).filename().string());
        held.erase(fs::path(path).filename().string());
    }
    int autosaveCheck(const std::string&, const std::string&) override { return 0; }
    void showMessageList() override { ++messageLists; }
    int libraryInOpenDesign(const std::string&) override { return 1; }  // no configure offer
    std::set<std::string> held;
    std::vector<std::string> log;
    int messageLists = 0;
};

// Each dialog answers from its queue (a missing answer is Cancel); the step sees what the dialog
// was given.
class scriptedDialogs : public symPartDialogs {
public:
    using getStep = std::function<int(std::string*)>;
    using copyStep = std::function<int(symlib* other, std::string* newName, std::string* existing)>;
    using importStep = std::function<int(std::string* path, std::string* name)>;
    int getSymbol(symState*, symlib*, std::string* name) override { return take(gets, name); }
    int copySymbol(symState*, symlib*, symlib* other, std::string* n, std::string* e) override {
        ++copies;
        if (copy.empty()) return dlgCancel;
        auto step = copy.front();
        copy.pop_front();
        return step(other, n, e);
    }
    int importSymbol(symState*, symlib*, std::string* path, std::string* name) override {
        ++imports;
        if (import.empty()) return dlgCancel;
        auto step = import.front();
        import.pop_front();
        return step(path, name);
    }
    int choosePinType(symState*, int start, int* letter) override {
        pinTypeStarts.push_back(start);
        *letter = pinTypeAnswer;
        return pinTypeAnswer ? dlgOk : dlgCancel;
    }
    template <class Q, class... A>
    int take(Q& q, A... a) {
        if (q.empty()) return dlgCancel;
        auto step = q.front();
        q.pop_front();
        return step(a...);
    }
    std::deque<getStep> gets;
    std::deque<copyStep> copy;
    std::deque<importStep> import;
    std::vector<int> pinTypeStarts;
    int pinTypeAnswer = 0;
    int copies = 0, imports = 0;
};

scriptedDialogs::importStep importAs(std::string path, std::string name) {
    return [path, name](std::string* p, std::string* n) {
        *p = path;
        *n = name;
        return dlgOk;
    };
}

class SymbolPartCommands : public symtest::SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        workingFolder = plat::currentFolder();
        registerFoundationResources();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        responder = std::make_unique<ui::ScriptedResponder>();
        theCfgStore.load(sandbox.file("draftwell.ini", "").c_str(), "Draftworks");
        previousHost = setSymLibraryHost(&host);
        previousDialogs = setSymPartDialogs(&dialogs);
        const std::string types = testsupport::readFile(std::string(SYMBOL_FIXTURES) + "types.slb");
        libPath = sandbox.file("lib.slb", types);
        otherPath = sandbox.file("other.slb", types);
        ampPath = std::string(SYMBOL_FIXTURES) + "AMP.symbol";
        view = createEditView(0, WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
        win = std::make_unique<schWnd>(1, view, view, nullptr, 0);
        attachEditWindow(view, win.get());
        act = new symAct(win.get());
        win->setActions(act);
        win->activate();
        st = &act->st;
        st->setDevice(&device);
        ASSERT_EQ(0, symOpenLibrary(st, nullptr, libPath.c_str()));
        st->library->backupDirectory = pathName(sandbox.folder("backup").c_str());
    }
    void TearDown() override {
        st->release();
        attachEditWindow(view, nullptr);
        win.reset();
        schWnd::setCurrent(nullptr);
        setCurrentDevice(nullptr);
        setSymPartDialogs(previousDialogs);
        setSymLibraryHost(previousHost);
        theSymbolLibraries().clear();
        thePackageLibraries().clear();
        responder.reset();
        plat::setCurrentFolder(workingFolder);
        SymbolTest::TearDown();
    }
    std::string currentName() const { return st->symbol && st->symbol->entry ? st->symbol->entry->name : "-"; }
    // The current symbol edited: a changed size.
    void edit() {
        st->symbol->width = 99;
        st->markSymbolModified();
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : responder->boxes()) out.push_back(b.text);
        return out;
    }
    bool boxShown(const std::string& part) const {
        for (const auto& t : boxTexts())
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    int liveEntries(const std::string& name) {
        int n = 0, cursor = 0;
        for (indexlib* e = st->library->index().first(cursor); e; e = st->library->index().next(cursor))
            if (e->name == name) ++n;
        return n;
    }

    std::unique_ptr<ui::ScriptedResponder> responder;
    claimTable host;
    scriptedDialogs dialogs;
    symLibraryHost* previousHost = nullptr;
    symPartDialogs* previousDialogs = nullptr;
    std::string workingFolder, libPath, otherPath, ampPath;
    HWND view = 0;
    std::unique_ptr<schWnd> win;
    symAct* act = nullptr;
    symState* st = nullptr;
};

// Get by name and by the dialog, New, and the revert of a declined change: the stored version
// comes back (also after Cancel in the Get dialog) and kinds of the reverted symbol follow it.
TEST_F(SymbolPartCommands, NewAndGetRevertDeclinedChangesToTheStoredSymbol) {
    EXPECT_EQ(0, symGetSymbol(st, "SA"));
    ASSERT_EQ("SA", currentName());
    EXPECT_FALSE(st->ownsSymbol);
    EXPECT_EQ("pin0", st->nextPinName);
    EXPECT_EQ(symeditor::stIdle, st->actionState);

    // Declined, then Cancel in the dialog: the stored SA is shown, not the edited one.
    edit();
    responder->onMessageBox(IDNO, "Save changes to part SA");
    EXPECT_EQ(0, symGetSymbol(st, nullptr));
    ASSERT_EQ("SA", currentName());
    EXPECT_EQ(40, st->symbol->width);
    EXPECT_FALSE(st->symbolModified());

    // Cancel at the question keeps the edit and does nothing.
    edit();
    responder->onMessageBox(IDCANCEL, "Save changes to part SA");
    libsymdef* kept = st->symbol;
    EXPECT_EQ(0, symNewSymbol(st, 0));
    EXPECT_EQ(kept, st->symbol);
    EXPECT_EQ(99, st->symbol->width);

    // New after No: a fresh unnamed symbol of 40 by 20; the library still reads SA as stored.
    responder->onMessageBox(IDNO, "Save changes to part SA");
    EXPECT_EQ(1, symNewSymbol(st, 0));
    EXPECT_EQ("", currentName());
    EXPECT_TRUE(st->ownsSymbol);
    EXPECT_EQ(40, st->symbol->width);
    EXPECT_EQ(20, st->symbol->height);
    EXPECT_EQ(40, st->library->loadSymbol("SA")->width);

    // The dialog's choice; a kind of the reverted base is linked to the base read again.
    libsymdef* ako = st->library->loadSymbol("OPAMP2");
    ASSERT_NE(nullptr, ako);
    dialogs.gets.push_back([](std::string* n) {
        *n = "OPAMP";
        return dlgOk;
    });
    EXPECT_EQ(0, symGetSymbol(st, nullptr));
    ASSERT_EQ("OPAMP", currentName());
    edit();
    responder->onMessageBox(IDNO, "Save changes to part OPAMP");
    EXPECT_EQ(0, symGetSymbol(st, "SB"));
    libsymdef* base = st->library->loadSymbol("OPAMP");
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(base, ako->akoBase);
    EXPECT_NE(99, base->width);

    // A name the library does not hold: the message list and a fresh symbol.
    EXPECT_EQ(0, symGetSymbol(st, "NOSUCH"));
    EXPECT_EQ(1, host.messageLists);
    EXPECT_EQ("", currentName());
}

// Copy from the library itself and from another one; the other library's files are claimed only
// while the dialog runs; Cancel leaves a fresh symbol.
TEST_F(SymbolPartCommands, CopyMakesANewSymbolAndGivesTheOtherLibraryUp) {
    dialogs.copy.push_back([](symlib* other, std::string* n, std::string* e) {
        EXPECT_EQ(nullptr, other);
        *n = "SA2";
        *e = "SA the first";
        return dlgOk;
    });
    EXPECT_EQ(0, symCopySymbol(st));
    ASSERT_EQ("SA2", currentName());
    EXPECT_TRUE(st->ownsSymbol);
    EXPECT_TRUE(st->symbolModified());
    libsymdef* source = st->library->loadSymbol("SA");
    ASSERT_EQ(source->body->pins.count(), st->symbol->body->pins.count());
    EXPECT_NE(source->body.get(), st->symbol->body.get());
    EXPECT_EQ(nullptr, st->library->index().find("SA2"));  // not stored until saved

    // Another library: the dialog is run again with it, and it is released afterwards.
    responder->onMessageBox(IDNO, "Save changes to part SA2");
    host.log.clear();
    dialogs.copy.push_back([](symlib*, std::string*, std::string*) { return dlgSelectLibrary; });
    dialogs.copy.push_back([this](symlib* other, std::string* n, std::string* e) {
        EXPECT_NE(nullptr, other);
        EXPECT_EQ(1u, host.held.count("other.slb"));
        *n = "OPCOPY";
        *e = "OPAMP";
        return dlgOk;
    });
    responder->onFileDialog(otherPath);
    EXPECT_EQ(0, symCopySymbol(st));
    EXPECT_EQ("OPCOPY", currentName());
    EXPECT_EQ(0u, host.held.count("other.slb"));
    EXPECT_NE(host.log.end(), std::find(host.log.begin(), host.log.end(), "release other.slb"));
    EXPECT_EQ(1u, host.held.count("lib.slb"));

    // Cancel after choosing another library: released, a fresh symbol.
    responder->onMessageBox(IDNO, "Save changes to part OPCOPY");
    dialogs.copy.push_back([](symlib*, std::string*, std::string*) { return dlgSelectLibrary; });
    dialogs.copy.push_back([](symlib*, std::string*, std::string*) { return 7; });  // runs again
    responder->onFileDialog(otherPath);
    dialogs.copies = 0;
    EXPECT_EQ(0, symCopySymbol(st));
    EXPECT_EQ(3, dialogs.copies);  // an unknown result runs the dialog again
    EXPECT_EQ("", currentName());
    EXPECT_EQ(0u, host.held.count("other.slb"));
}

// Mend: a name that cannot be loaded is reported and the current symbol stays.
TEST_F(SymbolPartCommands, CopyFromANameThatCannotBeLoadedSaysSoAndKeepsTheSymbol) {
    ASSERT_EQ(0, symGetSymbol(st, "SB"));
    libsymdef* before = st->symbol;
    dialogs.copy.push_back([](symlib*, std::string* n, std::string* e) {
        *n = "NEW";
        *e = "NOPE";
        return dlgOk;
    });
    responder->onMessageBox(IDOK, "NOPE");
    EXPECT_EQ(0, symCopySymbol(st));
    EXPECT_TRUE(boxShown("NOPE"));
    EXPECT_EQ(before, st->symbol);
    EXPECT_EQ("SB", currentName());
}

// Import: a new name, the duplicate and AKO-base questions (No runs the dialog again), a file that
// cannot be opened, a malformed file.
TEST_F(SymbolPartCommands, ImportReadsTheFileAndAsksAboutNamesTheLibraryHolds) {
    dialogs.import.push_back(importAs(ampPath, "AMP"));
    EXPECT_EQ(0, symImportSymbol(st));
    ASSERT_EQ("AMP", currentName());
    EXPECT_EQ(5, st->symbol->body->pins.count());
    EXPECT_TRUE(st->symbolModified());
    responder->onMessageBox(IDYES, "Continue save?");  // the fixture's VCC pin is off the grid
    ASSERT_EQ(0, symStoreSymbol(st));

    // A name the library holds: No asks again, Yes replaces the entry.
    dialogs.import.push_back(importAs(ampPath, "SB"));
    dialogs.import.push_back(importAs(ampPath, "SB"));
    responder->onMessageBox(IDNO, "matches one already");
    responder->onMessageBox(IDYES, "matches one already");
    dialogs.imports = 0;
    EXPECT_EQ(0, symImportSymbol(st));
    EXPECT_EQ(2, dialogs.imports);
    EXPECT_EQ("SB", currentName());
    EXPECT_EQ(5, st->symbol->body->pins.count());
    EXPECT_EQ(0, liveEntries("SB"));  // the old entry goes; the import is stored on save

    // An AKO base: its own question; the kinds follow the imported base.
    libsymdef* ako = st->library->loadSymbol("OPAMP2");
    responder->onMessageBox(IDNO, "Save changes to part SB");
    responder->onMessageBox(IDYES, "AKO base part");
    dialogs.import.push_back(importAs(ampPath, "OPAMP"));
    EXPECT_EQ(0, symImportSymbol(st));
    EXPECT_EQ(st->symbol, ako->akoBase);
    const auto& boxes = responder->boxes();
    EXPECT_NE(boxes.end(), std::find_if(boxes.begin(), boxes.end(), [](const ui::ShownBox& b) {
                  return b.caption == akoBaseCaption && b.text == akoBaseQuestion;
              }));

    // Cancel at a question ends the command.
    responder->onMessageBox(IDCANCEL, "matches one already");
    dialogs.import.push_back(importAs(ampPath, "SD"));
    libsymdef* current = st->symbol;
    EXPECT_EQ(0, symImportSymbol(st));
    EXPECT_EQ(current, st->symbol);

    // Files that cannot be read give an empty symbol of the name and the read status.
    const std::string bad = sandbox.file("bad.sym", "*symbol X\nnot a description\n");
    struct {
        std::string path;
        int status;
        int messageLists;
    } cases[] = {{sandbox / "missing.sym", msgInitError, 0}, {bad, -1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        responder->onMessageBox(IDNO, "Save changes");
        if (c.status == msgInitError) responder->onMessageBox(IDOK, initErrorText);
        host.messageLists = 0;
        dialogs.import.push_back(importAs(c.path, "NEWONE"));
        const int rc = symImportSymbol(st);
        if (c.status > 0) EXPECT_EQ(c.status, rc);
        else EXPECT_NE(0, rc);
        EXPECT_EQ(c.messageLists, host.messageLists);
        EXPECT_EQ("NEWONE", currentName());
        EXPECT_EQ(40, st->symbol->width);
        EXPECT_EQ(0, st->symbol->body ? st->symbol->body->pins.count() : 0);
    }
    EXPECT_TRUE(boxShown(initErrorText));
}

// Mend: an import under the name of another symbol of the library still asks about the edited
// symbol it displaces; Cancel runs the dialog again and keeps the edit, No puts the stored version
// back in the library.
TEST_F(SymbolPartCommands, ImportAsksBeforeItDisplacesAModifiedSymbol) {
    ASSERT_EQ(0, symGetSymbol(st, "SA"));
    edit();
    responder->onMessageBox(IDYES, "matches one already");
    responder->onMessageBox(IDCANCEL, "Save changes to part SA");
    dialogs.import.push_back(importAs(ampPath, "SB"));
    EXPECT_EQ(0, symImportSymbol(st));
    EXPECT_EQ(2, dialogs.imports);  // asked again, then cancelled
    EXPECT_EQ("SA", currentName());
    EXPECT_EQ(99, st->symbol->width);

    responder->onMessageBox(IDYES, "matches one already");
    responder->onMessageBox(IDNO, "Save changes to part SA");
    dialogs.import.push_back(importAs(ampPath, "SB"));
    EXPECT_EQ(0, symImportSymbol(st));
    EXPECT_EQ("SB", currentName());
    EXPECT_EQ(40, st->library->loadSymbol("SA")->width);
    EXPECT_FALSE(st->library->loadSymbol("SA")->state == libdef::stateModified);
}

// Copy and Import, each saved; the file read back holds both and the symbols it had.
TEST_F(SymbolPartCommands, TheLibraryIsSavedAndReadBackAfterCopyAndImport) {
    dialogs.copy.push_back([](symlib*, std::string* n, std::string* e) {
        *n = "SA2";
        *e = "SA";
        return dlgOk;
    });
    ASSERT_EQ(0, symCopySymbol(st));
    ASSERT_EQ(0, symSaveLibrary(st));
    dialogs.import.push_back(importAs(ampPath, "SC"));
    responder->onMessageBox(IDYES, "matches one already");
    ASSERT_EQ(0, symImportSymbol(st));
    responder->onMessageBox(IDYES, "Continue save?");  // the fixture's VCC pin is off the grid
    ASSERT_EQ(0, symSaveLibrary(st));

    symlib back;
    ASSERT_EQ(0, back.load(libPath));
    for (const char* name : {"SA", "SA2", "SB", "SC", "OPAMP", "OPAMP2"}) {
        SCOPED_TRACE(name);
        libsymdef* s = back.loadSymbol(name);
        ASSERT_NE(nullptr, s);
    }
    EXPECT_EQ(back.loadSymbol("SA")->body->pins.count(), back.loadSymbol("SA2")->body->pins.count());
    EXPECT_EQ(5, back.loadSymbol("SC")->body->pins.count());
    EXPECT_EQ(nullptr, back.loadSymbol("SC")->findPinByName("A"));
}

// Ctrl+T: while drawing the type steps round the twelve letters without a dialog; otherwise the
// dialog starts on the selected pin's type and its choice goes to the selected pins.
TEST_F(SymbolPartCommands, PinTypeStepsWhileDrawingAndAsksOtherwise) {
    ASSERT_EQ(0, symGetSymbol(st, "SA"));
    for (int state : {symeditor::stPin, symeditor::stPlaceFloating, symeditor::stPlacePasted, symeditor::stDrag}) {
        SCOPED_TRACE(state);
        st->actionState = state;
        st->pinType = 'n';
        std::string seen;
        for (int i = 0; i < 12; ++i) {
            symChoosePinType(st);
            seen += static_cast<char>(st->pinType);
        }
        EXPECT_EQ("bckoipzrtsun", seen);
    }
    EXPECT_TRUE(dialogs.pinTypeStarts.empty());
    EXPECT_EQ('n', nextPinTypeLetter('q'));

    st->actionState = symeditor::stIdle;
    pindef* pin = st->symbol->body->pins.pinAt(0);
    pin->type = 'b';
    st->selection.addPin(pin);
    dialogs.pinTypeAnswer = 'c';
    symChoosePinType(st);
    ASSERT_EQ(1u, dialogs.pinTypeStarts.size());
    EXPECT_EQ('b', dialogs.pinTypeStarts[0]);
    EXPECT_EQ('c', st->pinType);
    EXPECT_EQ('c', pin->type);
    EXPECT_TRUE(st->symbolModified());

    // A kind of another symbol: nothing.
    st->selection.clear(1, st);
    responder->onMessageBox(IDNO, "Save changes");
    ASSERT_EQ(0, symGetSymbol(st, "OPAMP2"));
    st->actionState = symeditor::stPin;
    st->pinType = 'n';
    symChoosePinType(st);
    EXPECT_EQ('n', st->pinType);
}

}  // namespace
