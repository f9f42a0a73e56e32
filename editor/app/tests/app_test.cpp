// The application headless: start-up with a settings file, the teardown order, what is written at
// exit, the documents and windows of a design, and the rules of opening a design.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "editor/app/appglobals.h"
#include "editor/app/appids.h"
#include "editor/designview/designsave.h"
#include "editor/app/draftwell.h"
#include "editor/designview/readonlyview.h"
#include "editor/designview/draw/recentparts.h"
#include "editor/app/tests/apprun.h"
#include "editor/commandframe/designmessages.h"
#include "editor/eco/ecotranslate.h"
#include "editor/model/blocksym.h"
#include "editor/model/modelhooks.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/dialog.h"
#include "editor/foundation/gui/vlist.h"
#include "editor/libraries/liblist.h"
#include "editor/window/autopan.h"
#include "platform/base/profile.h"
#include "editor/model/page.h"
#include "editor/foundation/nameutil.h"
#include "editor/model/sheets.h"
#include "editor/model/symitems.h"
#include "platform/base/msgloop.h"
#include "platform/gfx/device.h"
#include "testsupport/screen.h"
#include "platform/ui/menu.h"

namespace {

using strings = std::vector<std::string>;

class App : public AppRunTest {
protected:
    std::string settings(const std::string& text) { return sandbox.file("fixture.ini", text); }
    std::vector<ui::Document*> designs() const { return app->schematicTemplate->documents(); }
    // The file's modification time put back by some minutes (an auto-save copy is then newer).
    static void olderByMinutes(const std::string& file) {
        struct timespec old[2];
        clock_gettime(CLOCK_REALTIME, &old[0]);
        old[0].tv_sec -= 100;
        old[1] = old[0];
        utimensat(AT_FDCWD, file.c_str(), old, 0);
    }
};

const char* kSettings =
    "; the fixture's own comment\n"
    "[Draftworks]\n"
    "AUTOSAVE=0\n"
    "MRUListLength=6\n";

TEST_F(App, StartsWithAnUntitledDesignAndQuitsWritingOnlyChangedSettings) {
    const std::string ini = settings(kSettings);
    ASSERT_TRUE(start({"-i", ini}));
    EXPECT_EQ(ini, globals().settingsFilePath);
    EXPECT_EQ((strings{"-i", ini}), globals().bridgeArguments);
    EXPECT_EQ(6, app->recentFiles()->size());
    ASSERT_EQ(1u, designs().size());
    EXPECT_EQ("new1", designs().front()->title());
    EXPECT_EQ(1, app->freshStartFlag);
    EXPECT_EQ(0, app->autoSaveMinutes);
    app->exitInstance();
    EXPECT_EQ(kSettings, sandbox.read("fixture.ini")) << "nothing changed, nothing written";
}

TEST_F(App, AChangedItemIsTheOnlyLineWritten) {
    const std::string ini = settings(kSettings);
    ASSERT_TRUE(start({"-i" + ini}));
    cfg_AUTOSAVE.setValue(3);
    app->exitInstance();
    EXPECT_EQ("; the fixture's own comment\n[Draftworks]\nAUTOSAVE=3\nMRUListLength=6\n", sandbox.read("fixture.ini"));
}

TEST_F(App, TheTeardownGoesInOrder) {
    ASSERT_TRUE(start({"-i", settings(kSettings)}));
    app->exitInstance();
    const strings expected = {
        "configuration written",
        "package classes written",
        "tool descriptions freed",
        "help closed",
        "progress box deleted",
        "printer settings released",
        "libraries released",
        "display properties written",
        "drawing device cleared",
        "error handler deleted",
        "cursor deleted",
        "modeless dialog list deleted",
        "files closed",
    };
    EXPECT_EQ(expected, teardownLog());
}

// The design window's receivers behind the libraries' hooks are the program's for its run: there
// at start, gone at exit (none left to a later start or to a test without the program).
TEST_F(App, TheDesignWindowsReceiversAreInstalledForTheRunAndGoAtTheExit) {
    ASSERT_TRUE(start({"-i", settings(kSettings)}));
    auto ecoPreviewNow = [] {
        ecoPreview* now = setEcoPreview(nullptr);
        setEcoPreview(now);
        return now;
    };
    EXPECT_NE(nullptr, currentAttributeDialogs());
    EXPECT_NE(nullptr, currentBlockPinDialog());
    EXPECT_NE(nullptr, currentRefdesDialog());
    EXPECT_NE(nullptr, currentOptimizerDialog());
    EXPECT_NE(nullptr, currentSubschematicHook());
    EXPECT_NE(nullptr, currentBlockSetupDialog());
    EXPECT_NE(nullptr, ecoPreviewNow());
    app->exitInstance();
    EXPECT_EQ(nullptr, currentAttributeDialogs());
    EXPECT_EQ(nullptr, currentBlockPinDialog());
    EXPECT_EQ(nullptr, currentRefdesDialog());
    EXPECT_EQ(nullptr, currentOptimizerDialog());
    EXPECT_EQ(nullptr, currentSubschematicHook());
    EXPECT_EQ(nullptr, currentBlockSetupDialog());
    EXPECT_EQ(nullptr, ecoPreviewNow());
}

// The edge scroller is made at start-up with the band and delay of the settings file, and goes at
// exit: without it no drag past a window's edge ever scrolled.
TEST_F(App, TheStartUpMakesTheEdgeScrollerFromTheSettingsAndTheExitRemovesIt) {
    ASSERT_TRUE(start({"-i", settings(std::string(kSettings) + "AutoPanSize=3\nAutoPanSensitivity=400\n")}));
    autoPan* scroller = edgeScroller();
    ASSERT_NE(nullptr, scroller);
    EXPECT_EQ(3, scroller->step);
    EXPECT_EQ(400, scroller->delay);
    EXPECT_EQ(2, scroller->timerId);
    app->exitInstance();
    EXPECT_EQ(nullptr, edgeScroller());
}

TEST_F(App, AMissingSettingsFileIsNamedAndTheStartGoesOn) {
    responder->onMessageBox(IDOK, "gone.ini");
    responder->onMessageBox(IDOK, "Kelbor.ini");
    ASSERT_TRUE(start({"-i", sandbox / "gone.ini"}));
    EXPECT_EQ(10, cfg_AUTOSAVE.value) << "the defaults";
    EXPECT_EQ(1u, designs().size());
}

// A settings file that is there but cannot serve: random bytes, or a folder in its place, named
// with -i or as the user's own file. The box names the file and says what is wrong with it (never
// "not found"), the start goes on with the defaults, and a setting changed in the run is not
// written over what was there.
TEST_F(App, ADamagedSettingsFileIsNamedAndLeftAsItIs) {
    std::string noise(600, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 73 + 5) % 256);
    const std::string own = plat::userConfigFolder() + "/Kelbor.ini";
    const struct {
        const char* what;
        bool folder;
        bool given;  // named with -i, else the user's own file
    } cases[] = {{"random bytes, given", false, true},
                 {"a folder, given", true, true},
                 {"random bytes, the user's own", false, false},
                 {"a folder, the user's own", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.given ? sandbox / "given.ini" : own;
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (c.folder) std::filesystem::create_directory(path);
        else sandbox.file(c.given ? "given.ini" : "config/kelbor/Kelbor.ini", noise);
        const std::string said = c.folder ? " is a folder, not a settings file." : " is damaged: ";
        responder->onMessageBox(IDOK, "The settings file " + path + said);
        // A folder given in place of the file: the suite's own file is looked for instead (none here).
        if (c.folder && c.given) responder->onMessageBox(IDOK, "The settings file Kelbor.ini was not found");
        const std::size_t before = responder->boxes().size();
        ASSERT_TRUE(start(c.given ? strings{"-i", path} : strings{}));
        EXPECT_TRUE(responder->unused().empty());
        for (std::size_t i = before; i < responder->boxes().size(); ++i)
            EXPECT_EQ(responder->boxes()[i].text.find(path + " was not found"), std::string::npos)
                << responder->boxes()[i].text;
        EXPECT_EQ(10, cfg_AUTOSAVE.value) << "the defaults";
        EXPECT_EQ(1u, designs().size());
        cfg_AUTOSAVE.setValue(3);
        stop();
        cfgStore::reset();
        if (c.folder) EXPECT_TRUE(std::filesystem::is_directory(path));
        else EXPECT_EQ(testsupport::readFile(path), noise);
    }
}

// A new user's first start: no settings file anywhere. The user's own file is made from the
// installation's defaults with the shipped libraries configured, what the user changes is written
// back at exit, and the next start reads it (there is an install root, without a settings file).
TEST_F(App, TheFirstStartMakesTheUsersSettingsFileAndKeepsWhatTheUserSets) {
    const std::string root = sandbox.useOwnInstallRoot("install");
    std::filesystem::create_directories(root + "/share");
    std::filesystem::copy(std::string(SUITE_TESTS_DIR) + "/../share/kelbor", root + "/share/kelbor",
                          std::filesystem::copy_options::recursive);
    const std::string own = plat::userConfigFolder() + "/Kelbor.ini";
    ASSERT_FALSE(std::filesystem::exists(own));
    ASSERT_TRUE(start({}));
    EXPECT_EQ(own, globals().settingsFilePath);
    const std::string lib = root + "/share/kelbor/lib";
    EXPECT_STREQ(lib.c_str(), cfg_LIBPATH.value);
    EXPECT_STREQ("marker.slb", cfg_markerlib.value);
    EXPECT_TRUE(std::filesystem::is_directory(cfg_BACKUP.value)) << cfg_BACKUP.value;
    char line[600] = {};
    GetPrivateProfileString("KELBOR NETLIST", "LINE1", "", line, sizeof line, own.c_str());
    EXPECT_EQ(".inc \"" + lib + "/starter.lib\"", std::string(line));
    // The shipped libraries load from it, without a message.
    EXPECT_EQ(0, app->loadPartLibraries());
    EXPECT_EQ(1u, app->markerLibraries.libraries.size());
    for (const char* marker : {"nodeMarker", "vdiffMarker", "iMarker"})
        EXPECT_NE(nullptr, app->markerLibraries.findSymbol(marker, false, nullptr)) << marker;
    EXPECT_NE(nullptr, theSymbolLibraries().findSymbol("R", false, nullptr));
    EXPECT_NE(nullptr, theSymbolLibraries().findSymbol("GND", false, nullptr));
    // Draw > Get New Part opens the part browser on them (the stand-in UNKNOWN is not offered).
    ASSERT_NE(nullptr, theRecentParts());
    theRecentParts()->browse(nullptr, 0);
    EXPECT_EQ(1, theRecentParts()->isBrowserOpen());
    const HWND browser = modelessDialogs::current() ? modelessDialogs::current()->slot(0) : HWND{};
    ASSERT_TRUE(browser && IsWindow(browser));
    EXPECT_TRUE(IsWindowVisible(browser));
    // The list is the virtual list: its parts, not the rows on screen.
    const int listed = static_cast<int>(SendDlgItemMessage(browser, 401, vlmGetCount, 0, 0));
    std::string names;
    for (int i = 0; i < listed; ++i) {
        char text[100] = {};
        vlistReq r;
        r.controlId = 401;
        r.dialog = browser;
        r.getText(i, text, sizeof text);
        names += std::string(text) + " ";
    }
    EXPECT_GT(listed, 30);
    EXPECT_NE(std::string::npos, names.find("VPULSE ")) << names;
    EXPECT_EQ(std::string::npos, names.find("UNKNOWN")) << names;
    // Close hides the browser; Get New Part shows it again.
    SendMessage(browser, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindowVisible(browser));
    theRecentParts()->browse(nullptr, 0);
    EXPECT_TRUE(IsWindowVisible(browser));
    // "Advanced >>" shows the browser in its advanced form in its place, with the part typed;
    // "<< Basic" brings the basic form back.
    SetDlgItemText(browser, 301, "VPULSE");
    for (const std::string form : {"Part Browser Advanced", "Part Browser Basic"}) {
        SCOPED_TRACE(form);
        const HWND before = modelessDialogs::current()->slot(0);
        SendMessage(before, WM_COMMAND, MAKEWPARAM(105, BN_CLICKED), 0);
        // The other form takes the browser's place from the program's loop.
        testsupport::waitUntil(
            [&] {
                plat::pumpPending();
                return !IsWindow(before);
            },
            10000, 5);
        const HWND after = modelessDialogs::current()->slot(0);
        ASSERT_TRUE(after && IsWindow(after));
        EXPECT_FALSE(IsWindow(before)) << "the other form took its place";
        char caption[64] = {}, name[64] = {};
        GetWindowText(after, caption, sizeof caption);
        GetDlgItemText(after, 301, name, sizeof name);
        EXPECT_EQ(form, caption);
        EXPECT_TRUE(IsWindowVisible(after));
        EXPECT_EQ("VPULSE", std::string(name));
    }
    cfg_AUTOSAVE.setValue(7);
    stop();
    cfgStore::reset();
    EXPECT_NE(std::string::npos, sandbox.read("config/kelbor/Kelbor.ini").find("AUTOSAVE=7"));

    ASSERT_TRUE(start({}));
    EXPECT_EQ(own, globals().settingsFilePath);
    EXPECT_EQ(7, cfg_AUTOSAVE.value);
}

// A design whose library is gone: its parts stay, each shown by the shipped stand-in UNKNOWN and
// keeping its own symbol's name, and the design is not saved over as if they were not there.
TEST_F(App, ADesignWhoseSymbolsAreMissingKeepsThemAndIsNotSavedOver) {
    const std::string root = sandbox.useOwnInstallRoot("install");
    std::filesystem::create_directories(root + "/share");
    std::filesystem::copy(std::string(SUITE_TESTS_DIR) + "/../share/kelbor", root + "/share/kelbor",
                          std::filesystem::copy_options::recursive);
    const std::string design = fixture("sim/rc.sch");  // its rc.slb is not there
    ASSERT_TRUE(start({}));
    // The missing library is named as the design opens, and the design is said not to be damaged.
    responder->onMessageBox(IDOK, "Library not found: rc.slb");
    auto* doc = dynamic_cast<CDraftwellDoc*>(app->openDocumentFile(design));
    ASSERT_TRUE(doc && doc->design);
    page* pg = nullptr;
    ASSERT_EQ(0, doc->design->getPage(1, &pg));
    std::vector<std::string> names;
    pageItemListIter it(&pg->parts);
    for (schitem* item = it.first(); item; item = it.next())
        names.push_back(static_cast<basepart*>(item)->getSymbolName());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"C", "R", "R", "V"}), names) << "every part kept, by its symbol's name";
    // Saved, the design still holds every part as it was read.
    doc->design->setModified(1);
    saveDesignFile(*doc->design, nullptr, 0);
    const std::string saved = sandbox.read("rc.sch");
    for (const char* record : {"part 1 V 100 195 h", "part 2 R 200 195 h", "part 3 R 400 245 h", "part 4 C 300 195 h",
                               "REFDES=C1", "VALUE=3k", "LABEL=OUT"})
        EXPECT_NE(std::string::npos, saved.find(record)) << record << "\n" << saved;
}

TEST_F(App, AutoSaveRunsOnTheConfiguredMinute) {
    ASSERT_TRUE(start({"-i", settings("[Draftworks]\nAUTOSAVE=3\n")}));
    EXPECT_EQ(3, app->autoSaveMinutes);
    EXPECT_EQ(0, app->setAutoSaveInterval(0));
    EXPECT_EQ(0, app->autoSaveMinutes);
}

TEST_F(App, OpeningADesignReplacesTheUntouchedStartDesign) {
    const std::string a = fixture("designs/a.sch");
    fixture("designs/parts.slb");
    const std::string b = fixture("designs/b.sch");
    ASSERT_TRUE(start({"-i", settings(kSettings)}));
    ui::Document* first = designs().front();
    ASSERT_EQ(first, app->openDocumentFile(a));
    EXPECT_EQ(1u, designs().size()) << "the same window";
    EXPECT_EQ("a.sch", first->title());
    EXPECT_EQ(0, app->freshStartFlag);
    // Another design now opens a window of its own; one already open comes to the front.
    ui::Document* second = app->openDocumentFile(b);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(2u, designs().size());
    EXPECT_EQ(first, app->openDocumentFile(a));
    EXPECT_EQ(2u, designs().size());
}

TEST_F(App, AChangedStartDesignIsKept) {
    const std::string a = fixture("designs/a.sch");
    fixture("designs/parts.slb");
    ASSERT_TRUE(start({"-i", settings(kSettings)}));
    auto* untitled = dynamic_cast<CDraftwellDoc*>(designs().front());
    ASSERT_TRUE(untitled && untitled->design);
    untitled->design->markNeedsSave();
    ui::Document* opened = app->openDocumentFile(a);
    ASSERT_NE(nullptr, opened);
    EXPECT_NE(untitled, opened);
    EXPECT_EQ(2u, designs().size());
}

// The settings' title block stands on the start's untitled design, in the bottom right corner of
// its sheet, and the design stays untouched (an opened design still takes its window); a title
// block the libraries do not hold is named, and the design starts without one.
TEST_F(App, TheStartDesignTakesTheSettingsTitleBlock) {
    const std::string symbol =
        "*symbol TITLEBLK\nd title block\n@type k\n@attributes\na 0 s 15 0 60 20 hln 100 TITLE=\n"
        "a 0 s 15 0 200 80 hln 100 PAGENO=\n@pins\n@graphics 340 90 0 0\nr 0 0 0 340 90\n";
    sandbox.file("title.slb",
                 "*version 16.6 0\n@index\nsymloc TITLEBLK 0 " + std::to_string(symbol.size()) + "\n" + symbol);
    const std::string a = fixture("designs/a.sch");
    fixture("designs/parts.slb");
    auto ini = [&](const char* name) {
        return settings(std::string("[Draftworks]\nAUTOSAVE=0\ndfltTitleSym=") + name + "\n[KELBOR]\nLIBPATH=" +
                        sandbox.path() + "\nBACKUP=" + sandbox.folder("backup") + "\n[PART LIBS]\nLIB1=title [.slb]\n");
    };
    ASSERT_TRUE(start({"-i", ini("TITLEBLK")}));
    auto* untitled = dynamic_cast<CDraftwellDoc*>(designs().front());
    ASSERT_TRUE(untitled && untitled->design);
    page* pg = nullptr;
    ASSERT_EQ(0, untitled->design->getPage(1, &pg));
    ASSERT_NE(nullptr, pg);
    annotation* title = pg->findTitleBlock();
    ASSERT_NE(nullptr, title) << "the start design has its title block";
    int width = 0, height = 0, letter = 0, unit = 0, pinToPin = 0;
    pg->getSheetSize(&width, &height, &letter, &unit);
    getSheetSize(letter, nullptr, nullptr, &pinToPin, nullptr);
    unscaleByGrid(pinToPin, static_cast<char>(unit), &width, &height);
    box b = title->placedBox;
    b.normalize();
    EXPECT_LE(b.x2, width);
    EXPECT_LE(b.y2, height);
    EXPECT_GT(b.x2, width - 10) << "at the right edge of the sheet's drawing area";
    EXPECT_GT(b.y2, height - 10) << "at the bottom edge";
    EXPECT_EQ(0, pg->state & PAGE_MODIFIED);
    EXPECT_FALSE(untitled->design->needsSave());
    EXPECT_EQ(untitled, app->openDocumentFile(a)) << "the untouched start design is replaced";
    stop();

    responder->onDialog("DLGMSGLIST").press(IDOK);
    ASSERT_TRUE(start({"-i", ini("NOSUCH")}));
    const std::vector<std::string> listed = designmessages::lines(app->currentDesign());
    EXPECT_NE(listed.end(), std::find_if(listed.begin(), listed.end(),
                                         [](const std::string& l) {
                                             return l.find("Cannot find symbol: NOSUCH") != std::string::npos;
                                         }))
        << "the list shown names the symbol";
    auto* plain = dynamic_cast<CDraftwellDoc*>(designs().front());
    ASSERT_TRUE(plain && plain->design);
    ASSERT_EQ(0, plain->design->getPage(1, &pg));
    ASSERT_NE(nullptr, pg);
    EXPECT_EQ(nullptr, pg->findTitleBlock());
}

// A file named on the command line is the file opened, whatever its extension, and opening
// makes no file of its own.
TEST_F(App, AFileNamedOnTheCommandLineIsTheFileOpened) {
    const std::string a = fixture("designs/a.sch");
    fixture("designs/parts.slb");
    const std::string backup = sandbox / "z.bak";
    std::filesystem::rename(a, backup);
    ASSERT_TRUE(start({"-i", settings(kSettings), backup, sandbox / "fresh.sch"}));
    bool sawBackup = false;
    for (ui::Document* d : designs()) {
        auto* doc = dynamic_cast<CDraftwellDoc*>(d);
        ASSERT_TRUE(doc && doc->design);
        if (doc->design->filePath() != backup) continue;
        sawBackup = true;
        EXPECT_EQ(2, doc->design->pageCount());
    }
    EXPECT_TRUE(sawBackup);
    EXPECT_FALSE(std::filesystem::exists(sandbox / "z.sch"));
    EXPECT_FALSE(std::filesystem::exists(sandbox / "fresh.sch"));
}

TEST_F(App, ADesignNamedOnTheCommandLineShowsItsFirstPage) {
    const std::string a = fixture("designs/a.sch");
    fixture("designs/parts.slb");
    ASSERT_TRUE(start({"-i", settings(kSettings), a}));
    ASSERT_EQ(1u, designs().size());
    auto* doc = dynamic_cast<CDraftwellDoc*>(designs().front());
    ASSERT_TRUE(doc && doc->design);
    EXPECT_EQ("a.sch", doc->title());
    EXPECT_EQ(2, doc->design->pageCount());
    // Page 1 draws its parts (the library beside the design gives their symbols) and wires.
    HDC mem = plat::gfx::createMemoryDevice(400, 300);
    ASSERT_EQ(0, readOnlyPageView::drawPage(*doc->design, 1, mem, 400, 300));
    plat::gfx::PixelView px;
    plat::gfx::devicePixels(mem, px);
    int inked = 0;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) inked += (px.at(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(inked, 300);
    page* pg = nullptr;
    ASSERT_EQ(0, doc->design->getPage(1, &pg));
    int parts = 0;
    pageItemListIter it(&pg->parts);
    for (schitem* item = it.first(); item; item = it.next()) ++parts;
    EXPECT_EQ(3, parts);
    DeleteDC(mem);
}

TEST_F(App, ADesignThatCannotBeReadIsNamedAndAnUntitledDesignShows) {
    const std::string bad = sandbox.file("bad.sch", "not a design\n");
    responder->onMessageBox(IDOK, "bad.sch");
    ASSERT_TRUE(start({"-i", settings(kSettings), bad}));
    ASSERT_EQ(1u, designs().size());
    EXPECT_EQ("new1", designs().front()->title());
}

TEST_F(App, DocumentsTakeTheirDesignsFromTheOpenDesignList) {
    const std::string a = fixture("designs/a.sch");
    fixture("designs/parts.slb");
    ASSERT_TRUE(start({"-i", settings(kSettings), a}));
    schematicListMgr* list = app->designList();
    ASSERT_TRUE(list);
    auto* doc = dynamic_cast<CDraftwellDoc*>(designs().front());
    ASSERT_TRUE(doc && doc->design);
    EXPECT_EQ(list->findByPath(a, nullptr), doc->design);
    // One reference is the document's, one its editing window's.
    EXPECT_EQ(doc->design->refCount, 2);
    EXPECT_EQ(app->librariesLoadedFlag, 1);
    EXPECT_EQ(app->currentDesign(), doc->design);
    // A second open of the same file is the same document and design.
    EXPECT_EQ(app->openDocumentFile(a), doc);
    EXPECT_EQ(doc->design->refCount, 2);
    // An auto-save copy newer than the design, cancelled: nothing more opens.
    const std::string b = fixture("designs/b.sch");
    sandbox.file("b.scv", sandbox.read("a.sch"));
    olderByMinutes(b);
    // The design's backup goes to the configured folder (the working folder is the design's).
    cfg_BACKUP.fromString(sandbox.folder("backup").c_str());
    // Cancelled: nothing of b opens; a window with a new untitled design stands in its place.
    responder->onMessageBox(IDCANCEL, "autosave file");
    EXPECT_EQ(app->openDocumentFile(b), nullptr);
    EXPECT_EQ(list->count(), 2);
    ASSERT_EQ(designs().size(), 2u);
    EXPECT_TRUE(designs().back()->path().empty());
    EXPECT_EQ(designs().back(), app->frame()->activeDocument());
    designs().back()->closeAllViews();
    EXPECT_EQ(list->count(), 1);
    // Yes puts the copy in the design's place.
    responder->onMessageBox(IDYES, "autosave file");
    ui::Document* opened = app->openDocumentFile(b);
    ASSERT_TRUE(opened);
    EXPECT_EQ(sandbox.read("b.sch"), sandbox.read("a.sch"));
    opened->closeAllViews();
    // Closing the document gives the design back.
    doc->closeAllViews();
    EXPECT_EQ(list->count(), 0);
}

// A design named on the command line whose newer auto-save copy is declined with Cancel: the start
// shows one untitled design in its place.
TEST_F(App, ACancelledAutosaveQuestionAtTheStartShowsOneUntitledDesign) {
    const std::string b = fixture("designs/b.sch");
    fixture("designs/parts.slb");
    sandbox.file("b.scv", sandbox.read("b.sch"));
    olderByMinutes(b);
    responder->onMessageBox(IDCANCEL, "autosave file");
    ASSERT_TRUE(start({"-i", settings(kSettings), b}));
    ASSERT_EQ(1u, designs().size());
    EXPECT_TRUE(designs().front()->path().empty());
    EXPECT_EQ(1, app->freshStartFlag);
    EXPECT_EQ(0, ::access((sandbox / "b.scv").c_str(), F_OK)) << "Cancel leaves the copy";
}

TEST_F(App, ClosingARootDesignClosesTheDocumentsBelowItFirst) {
    const std::string b = fixture("designs/b.sch");
    const std::string a = fixture("designs/a.sch");
    fixture("designs/parts.slb");
    ASSERT_TRUE(start({"-i", settings(kSettings), b}));
    auto* rootDoc = dynamic_cast<CDraftwellDoc*>(designs().front());
    ASSERT_TRUE(rootDoc && rootDoc->design);
    // A document showing an instance of a.sch below b.sch, and one below that.
    schematicListMgr* list = app->designList();
    schematic* child = nullptr;
    schematic* grandchild = nullptr;
    ASSERT_EQ(list->openSchematic(a, rootDoc->design, "1;1:", nullptr, &child, 0), 0);
    ASSERT_EQ(list->openSchematic(b, child, "1;1:\"a\";1;2:", nullptr, &grandchild, 1), 0);
    for (schematic* d : {child, grandchild}) {
        auto* doc = dynamic_cast<CDraftwellDoc*>(app->schematicTemplate->openDocumentFile(std::string()));
        ASSERT_TRUE(doc);
        doc->setDesign(d);
    }
    ASSERT_EQ(designs().size(), 3u);
    EXPECT_EQ(list->count(), 3);
    rootDoc->closeAllViews();
    EXPECT_TRUE(designs().empty());
    EXPECT_EQ(list->count(), 0);
}

TEST_F(App, WindowsOfADesignAreCountedAndNumberedByPage) {
    const std::string a = fixture("designs/a.sch");
    fixture("designs/parts.slb");
    ASSERT_TRUE(start({"-i", settings(kSettings), a}));
    auto* doc = dynamic_cast<CDraftwellDoc*>(designs().front());
    ASSERT_TRUE(doc);
    // Windows on pages 1, 2, 1.
    ASSERT_TRUE(app->schematicTemplate->newWindow(*doc));
    ASSERT_TRUE(app->schematicTemplate->newWindow(*doc));
    ASSERT_EQ(3u, doc->views().size());
    std::vector<readOnlyPageView*> views;
    for (ui::View* v : doc->views()) views.push_back(dynamic_cast<readOnlyPageView*>(v));
    views[1]->setPageNumber(2);
    schematic* d = doc->design;
    struct Case {
        const char* what;
        const schematic* design;
        int page;
        int count;
    };
    const Case cases[] = {
        {"page 0 counts every window", d, 0, 3}, {"page 1", d, 1, 2},           {"page 2", d, 2, 1},
        {"a page no window shows", d, 5, 0},     {"a negative page", d, -1, 0}, {"no design", nullptr, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.count, app->countWindows(c.design, c.page)) << c.what;
    EXPECT_EQ(1, app->viewNumber(views[0], d, 1));
    EXPECT_EQ(2, app->viewNumber(views[2], d, 1));
    EXPECT_EQ(0, app->viewNumber(views[1], d, 2)) << "alone on its page";
    EXPECT_EQ(3, app->viewNumber(views[2], d, 0));
    EXPECT_EQ("a.sch", app->documentTitle(d));
    schematic loose;
    EXPECT_EQ("new1", app->documentTitle(&loose));
}

TEST_F(App, TheSymbolFlagPutsTheSymbolTemplateFirst) {
    ASSERT_TRUE(start({"-sym", "-i", settings(kSettings)}));
    EXPECT_EQ(app->symbolTemplate, app->templates().front().get());
    EXPECT_TRUE(designs().empty()) << "no design, an untitled symbol library";
    EXPECT_EQ(1u, app->symbolTemplate->documents().size());
}

TEST_F(App, ImportIsRemovedWithoutItsTranslator) {
    ASSERT_TRUE(start({"-i", settings(kSettings)}));
    EXPECT_EQ(0, ui::findMenuCommand(app->schematicTemplate->menu(), ID_FILE_IMPORT));
}

}  // namespace
