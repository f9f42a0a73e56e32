// The package commands on a copy of the libraries' fixture library in a headless symbol window:
// the dialogs are scripted, the questions answered by the scripted responder. A ".pkg" file goes
// in and out of the package library; Get keeps or drops the changes of the current package; Edit
// offers to create a missing package, follows Edit AKO and stores what was accepted.
#include <deque>
#include <filesystem>
#include <functional>

#include "editor/draw/devices/window.h"
#include "editor/foundation/cfgstore.h"
#include "editor/foundation/gui/foundation_resources.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/pkgdef.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/sympkgcmds.h"
#include "editor/symbols/tests/symtest.h"
#include "editor/window/editview.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/ui/responder.h"

namespace {

namespace fs = std::filesystem;
using namespace sympkgcmd;

class quietHost : public symLibraryHost {
public:
    bool claimFile(const std::string&) override { return true; }
    void releaseFile(const std::string&) override {}
    int autosaveCheck(const std::string&, const std::string&) override { return 0; }
    int libraryInOpenDesign(const std::string&) override { return 1; }
};

// Each dialog answers from its queue; a missing answer is Cancel.
class scriptedDialogs : public symPackageDialogs {
public:
    int getPackage(symState*, pkglib*, const char* caption, const char*, std::string* name) override {
        captions.push_back(caption);
        if (gets.empty()) return dlgCancel;
        *name = gets.front();
        gets.pop_front();
        return dlgOk;
    }
    int copyPackage(symState*, pkglib*, pkglib* other, std::string* newName, std::string* existing) override {
        if (copies.empty()) return dlgCancel;
        auto step = copies.front();
        copies.pop_front();
        return step(other, newName, existing);
    }
    int exportPackages(symState*, pkglib* lib) override {
        // As the Export dialog writes the chosen entry into its file.
        pkgdef* p = nullptr;
        if (lib->loadPackage(exportName, &p) != 0 || !p) return dlgCancel;
        return p->saveAsFile(exportPath.c_str(), lib, nullptr, pkgExtension) == 0 ? dlgOk : dlgCancel;
    }
    int importPackage(symState*, pkglib*, std::string* path, std::string* name) override {
        if (imports.empty()) return dlgCancel;
        *path = imports.front().first;
        *name = imports.front().second;
        imports.pop_front();
        return dlgOk;
    }
    int editPackage(symState*, pkgdef* package, const std::string& caption,
                    const std::vector<pkgdef*>* symbols) override {
        edited.push_back(package->entry->name);
        editCaptions.push_back(caption);
        symbolPackages = symbols ? static_cast<int>(symbols->size()) : -1;
        if (edits.empty()) return dlgCancel;
        auto step = edits.front();
        edits.pop_front();
        return step(package);
    }
    int runPackageWizard(symState*, pkgdef* package, int startFlag) override {
        wizardStarts.push_back(startFlag);
        if (!wizardName.empty()) package->entry->name = wizardName;
        if (package->packageTypes.empty()) package->addPackageType(nullptr);
        if (wizardAddsPin) package->addPin("W", package->gateTypes.front()->name.c_str());
        return wizardResult;
    }
    int removePackages(symState*, pkglib* lib, pkgdef*, std::vector<std::string>* removed) override {
        // As the Remove dialog deletes the chosen definitions itself.
        for (const std::string& n : removeNames) lib->removeEntry(n);
        *removed = removeNames;
        return dlgOk;
    }
    int configurePackageTypes(std::vector<classEntry>& entries, bool& changed) override {
        configuredBefore = entries.size();
        entries.push_back({"SMD", {"SO8", "SO14"}});
        changed = true;
        return dlgOk;
    }
    int chooseLibraryFile(symState*, std::string* path) override {
        *path = otherLibrary;
        return dlgOk;
    }
    void showMessageList(symState*) override { ++messageLists; }

    std::deque<std::string> gets;
    std::deque<std::function<int(pkglib*, std::string*, std::string*)>> copies;
    std::deque<std::pair<std::string, std::string>> imports;
    std::deque<std::function<int(pkgdef*)>> edits;
    std::vector<std::string> captions, edited, editCaptions;
    std::vector<int> wizardStarts;
    std::vector<std::string> removeNames;
    std::size_t configuredBefore = 99;
    std::string exportName, exportPath, otherLibrary, wizardName;
    int wizardResult = wizardFinished;
    bool wizardAddsPin = false;
    int symbolPackages = -2;
    int messageLists = 0;
};

class SymbolPackageCommands : public symtest::SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        workingFolder = plat::currentFolder();
        registerFoundationResources();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        responder = std::make_unique<ui::ScriptedResponder>();
        theCfgStore.load(sandbox.file("draftwell.ini", "").c_str(), "Draftworks");
        previousHost = setSymLibraryHost(&host);
        previousDialogs = setSymPackageDialogs(&dialogs);
        libPath = sandbox.file("lib.slb", testsupport::readFile(std::string(SYMBOL_FIXTURES) + "types.slb"));
        pkgText = testsupport::readFile(std::string(SYMBOL_FIXTURES) + "7400.pkg");
        pkgPath = sandbox.file("7400.pkg", pkgText);
        view = createEditView(0, WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
        win = std::make_unique<schWnd>(1, view, view, nullptr, 0);
        attachEditWindow(view, win.get());
        act = new symAct(win.get());
        win->setActions(act);
        win->activate();
        st = &act->st;
        st->setDevice(&device);
        ASSERT_EQ(0, symOpenLibrary(st, nullptr, libPath.c_str()));
        ASSERT_TRUE(st->packageLibrary);
        dialogs.imports.push_back({pkgPath, "7400"});
        ASSERT_EQ(0, symImportPackage(st));
    }
    void TearDown() override {
        st->release();
        attachEditWindow(view, nullptr);
        win.reset();
        schWnd::setCurrent(nullptr);
        setCurrentDevice(nullptr);
        setSymPackageDialogs(previousDialogs);
        setSymLibraryHost(previousHost);
        theSymbolLibraries().clear();
        thePackageLibraries().clear();
        for (const std::string& e : responder->unused()) ADD_FAILURE() << "expected but not shown: " << e;
        responder.reset();
        plat::setCurrentFolder(workingFolder);
        SymbolTest::TearDown();
    }
    // The record of a package of the library as stored (under its own name), "-" when missing.
    std::string stored(const std::string& name) {
        pkgdef* p = nullptr;
        if (st->packageLibrary->loadPackage(name, &p) != 0 || !p) return "-";
        return p->recordText(name);
    }
    // The current symbol: the fixture's, with COMPONENT naming the package.
    void useSymbol(const char* component, bool withPins = true) {
        auto sym = symtest::makeSymbol("AND2");
        if (!withPins) sym->body = std::make_shared<symbolBody>();
        else sym->body->pins.add(new pindef("C", 'n', "5"));
        if (component) sym->attributes.append(attribute::attributeByName("COMPONENT", component));
        st->setSymbol(sym.release(), true);
    }

    std::unique_ptr<ui::ScriptedResponder> responder;
    quietHost host;
    scriptedDialogs dialogs;
    symLibraryHost* previousHost = nullptr;
    symPackageDialogs* previousDialogs = nullptr;
    std::string workingFolder, libPath, pkgText, pkgPath;
    HWND view = 0;
    std::unique_ptr<schWnd> win;
    symAct* act = nullptr;
    symState* st = nullptr;
};

// Imported, saved, exported to a file whose path is far longer than 100 characters, imported back
// under another name: the records are the file's.
TEST_F(SymbolPackageCommands, APackageFileGoesInAndOutOfTheLibraryUnchanged) {
    EXPECT_EQ(pkgText, stored("7400"));
    ASSERT_EQ(0, symSaveLibrary(st));
    pkglib reread;
    ASSERT_EQ(0, reread.load(st->packageLibrary->fileName()));
    pkgdef* again = nullptr;
    ASSERT_EQ(0, reread.loadPackage("7400", &again));
    EXPECT_EQ(pkgText, again->recordText("7400"));

    std::string relative = "export";
    while ((sandbox / relative).size() < 220) relative += "/a-long-folder-name";
    const std::string deep = sandbox.folder(relative);
    dialogs.exportName = "7400";
    dialogs.exportPath = deep + "/7400-exported.pkg";
    EXPECT_EQ(0, symExportPackages(st));
    ASSERT_TRUE(fs::exists(dialogs.exportPath));
    ASSERT_GT(dialogs.exportPath.size(), 200u);
    dialogs.imports.push_back({dialogs.exportPath, "BACK"});
    EXPECT_EQ(0, symImportPackage(st));
    EXPECT_EQ(pkgText, testsupport::readFile(dialogs.exportPath));
    EXPECT_EQ("*package BACK" + pkgText.substr(pkgText.find('\n')), stored("BACK"));

    // A name the library holds asks first: No runs the dialog again, Cancel ends the command.
    dialogs.imports.push_back({pkgPath, "7400"});
    responder->onMessageBox(IDCANCEL, "This name matches one already in the library: Continue?");
    EXPECT_EQ(0, symImportPackage(st));
    // A file that is not there: the library initialisation message.
    dialogs.imports.push_back({sandbox / "none.pkg", "NONE"});
    responder->onMessageBox(IDOK, initError);
    EXPECT_EQ(0, symImportPackage(st));
}

// Get with a changed current package: Yes stores the change before the package goes, No drops it;
// the question is about the package definition.
TEST_F(SymbolPackageCommands, GetPackageStoresTheChangedPackageOnYesAndDropsItOnNo) {
    for (const int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        const std::string name = answer == IDYES ? "KEPT" : "DROPPED";
        dialogs.wizardName = name;
        ASSERT_EQ(0, symNewPackage(st, 1));  // the finished wizard's package is stored at once
        ASSERT_TRUE(st->package);
        const std::string before = stored(name);
        ASSERT_NE("-", before);
        st->package->addPin("NEWPIN", "1");
        st->package->markModified();
        dialogs.gets.push_back("7400");
        responder->onMessageBox(answer, saveCurrentQuestion);
        EXPECT_EQ(0, symGetPackage(st));
        EXPECT_FALSE(st->package);
        EXPECT_EQ(answer == IDYES, stored(name).find("p NEWPIN") != std::string::npos) << stored(name);
        if (answer == IDNO) EXPECT_EQ(before, stored(name));
        EXPECT_EQ("7400", dialogs.edited.back());  // Get edits the chosen package
    }
    EXPECT_EQ(getCaption, dialogs.captions.front());
}

TEST_F(SymbolPackageCommands, EditingAMissingPackageOffersToCreateItFromTheSymbol) {
    useSymbol("NEWPKG");
    responder->onMessageBox(IDCANCEL, createQuestion);
    EXPECT_EQ(0, symEditPackage(st, nullptr));
    EXPECT_EQ("-", stored("NEWPKG"));
    EXPECT_TRUE(dialogs.wizardStarts.empty());

    responder->onMessageBox(IDOK, createQuestion);
    EXPECT_EQ(0, symEditPackage(st, nullptr));
    EXPECT_EQ((std::vector<int>{0}), dialogs.wizardStarts);  // the symbol has pins
    EXPECT_EQ("*package NEWPKG\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np A \np B \np C 5\n", stored("NEWPKG"));

    // A symbol without pins: the wizard starts at its first page, DIP14 holds no pin lists.
    useSymbol(nullptr, false);
    responder->onMessageBox(IDOK, createQuestion);
    EXPECT_EQ(0, symEditPackage(st, nullptr));
    EXPECT_EQ(1, dialogs.wizardStarts.back());
    EXPECT_EQ("*package AND2\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\n", stored("AND2"));
}

TEST_F(SymbolPackageCommands, EditFollowsEditAkoAndStoresWhatWasAccepted) {
    useSymbol("7400");
    // Edit AKO on a package with no ako base: 1041, the same package again; then OK with a change.
    dialogs.edits.push_back([](pkgdef*) { return dlgEditAko; });
    dialogs.edits.push_back([](pkgdef* p) {
        p->findPackageType("DIP14")->names = "DIP14,SO14,PLCC20";
        return dlgOk;
    });
    responder->onMessageBox(IDOK, noAkoBase);
    EXPECT_EQ(0, symEditPackage(st, nullptr));
    EXPECT_EQ((std::vector<std::string>{"7400", "7400"}), dialogs.edited);
    EXPECT_NE(std::string::npos, stored("7400").find("t DIP14,SO14,PLCC20\n"));
    EXPECT_EQ(1, dialogs.symbolPackages);  // only the current symbol names 7400
    EXPECT_EQ("7400 Package Definition - " + st->packageLibrary->fileName(), dialogs.editCaptions.front());
    // Cancel leaves the stored package as it was.
    const std::string before = stored("7400");
    dialogs.edits.push_back([](pkgdef* p) {
        p->packageTypes.clear();
        return dlgCancel;
    });
    EXPECT_EQ(0, symEditPackage(st, nullptr));
    EXPECT_EQ(before, stored("7400"));
}

TEST_F(SymbolPackageCommands, ACopyFromAnotherLibraryIsStoredAtOnceAndSavedByFileSave) {
    // The other library: the package library as saved now, holding 7400.
    ASSERT_EQ(0, symSaveLibrary(st));
    dialogs.otherLibrary = sandbox / "other.plb";
    fs::copy_file(st->packageLibrary->fileName(), dialogs.otherLibrary);
    const std::string onDisk = testsupport::readFile(st->packageLibrary->fileName());
    dialogs.copies.push_back([](pkglib*, std::string*, std::string*) { return dlgSelectLibrary; });
    dialogs.copies.push_back([](pkglib* other, std::string* n, std::string* e) {
        EXPECT_NE(other, nullptr);
        *n = "7400COPY";
        *e = "7400 (from other)";
        return dlgOk;
    });
    EXPECT_EQ(0, symCopyPackage(st));
    EXPECT_EQ(stored("7400"), [&] {
        std::string copy = stored("7400COPY");
        return copy.replace(copy.find("7400COPY"), 8, "7400");
    }());
    EXPECT_EQ(onDisk, testsupport::readFile(st->packageLibrary->fileName()));
    ASSERT_EQ(0, symSaveLibrary(st));
    pkglib reread;
    ASSERT_EQ(0, reread.load(st->packageLibrary->fileName()));
    pkgdef* p = nullptr;
    EXPECT_EQ(0, reread.loadPackage("7400COPY", &p));
}

TEST_F(SymbolPackageCommands, TheDefaultPackageAsksWhenTheSymbolHasPins) {
    useSymbol(nullptr);
    pkgdef* made = nullptr;
    responder->onMessageBox(IDCANCEL, useSymbolQuestion);
    EXPECT_EQ(1, symMakeDefaultPackage("P", st->symbol, &made, 1));
    EXPECT_EQ(nullptr, made);
    responder->onMessageBox(IDNO, useSymbolQuestion);
    EXPECT_EQ(0, symMakeDefaultPackage("P", st->symbol, &made, 1));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ("*package P\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np A \np B \np C 5\n", made->recordText("P"));
    delete made;
}

// Remove takes the current package off the state when it removed it; Configure Package Types
// changes the program's class index only through the dialog's OK.
TEST_F(SymbolPackageCommands, RemoveDropsTheCurrentPackageAndConfigureFillsTheClassIndex) {
    dialogs.wizardName = "GONE";
    ASSERT_EQ(0, symNewPackage(st, 1));
    ASSERT_NE("-", stored("GONE"));
    dialogs.removeNames = {"OTHER"};
    EXPECT_EQ(0, symRemovePackages(st));
    EXPECT_TRUE(st->package);
    dialogs.removeNames = {"gone"};
    EXPECT_EQ(0, symRemovePackages(st));
    EXPECT_FALSE(st->package);
    EXPECT_EQ("-", stored("GONE"));

    thePackageClassIndex().clear();
    EXPECT_EQ(0, symConfigurePackageTypes(st));
    EXPECT_EQ(0u, dialogs.configuredBefore);
    EXPECT_EQ("SMD", thePackageClassIndex().classOf("so14"));
    thePackageClassIndex().clear();
}

}  // namespace
