// The library commands in a private folder: the file chooser, the questions and the boxes are
// answered by the scripted responder, the bridge's claims by a table.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "editor/foundation/cfgstore.h"
#include "editor/foundation/gui/foundation_resources.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/pkgdef.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/tests/symtest.h"
#include "platform/base/profile.h"
#include "platform/base/system.h"
#include "platform/ui/responder.h"

namespace {

namespace fs = std::filesystem;

// The bridge as a table: held files, refused files, and everything asked in order.
class tableHost : public symLibraryHost {
public:
    // The request is logged before the refusal check, so a refused claim still shows in log.
    // Refusal goes by file name alone, which lets a test write "held.plb" without its folder,
    // while held keeps the path exactly as it was passed.
    bool claimFile(const std::string& path) override {
        log.push_back("claim " + fs::path(path).filename().string());
        if (refused.count(fs::path(path).filename().string())) return false;
        held.insert(path);
        return true;
    }
    // Erases by the exact path string, so a release must spell the path as the claim did or the
    // entry stays in held. Releasing a path that is not held is still logged.
    void releaseFile(const std::string& path) override {
        log.push_back("release " + fs::path(path).filename().string());
        held.erase(path);
    }
    void showStatus(const std::string& text) override { status.push_back(text); }
    void addRecentFile(const std::string& path) override { recent.push_back(path); }
    // A plain string comparison: a test that sets inDesign must give it in the form symNormalPath
    // returns, or the library counts as not listed.
    int libraryInOpenDesign(const std::string& path) override { return inDesign == path ? 1 : 0; }
    int reloadChangedSymbols() override {
        ++reloads;
        return 0;
    }
    void libraryPathChanged() override { ++pathChanges; }
    // One call adds two entries, symbol library first, and a null is recorded as well. A switch
    // without a package library therefore reads {copy, nullptr}.
    int replaceLoadedLibraries(genericLib* symbols, genericLib* packages) override {
        replaced.push_back(symbols);
        replaced.push_back(packages);
        return 0;
    }

    // The file names held, sorted.
    std::vector<std::string> heldNames() const {
        // The set is ordered by whole path, which need not be the order of the bare names once the
        // folders are cut off, hence the sort. It goes by character code, so "LIB.slb" comes
        // before "amps.slb".
        std::vector<std::string> out;
        for (const auto& p : held) out.push_back(fs::path(p).filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    // The two sets hold different things: held has full paths, refused has bare file names.
    std::set<std::string> held, refused;
    std::vector<std::string> log, status, recent;
    std::vector<genericLib*> replaced;
    std::string inDesign;
    int reloads = 0, pathChanges = 0;
};

// Reads byte for byte, so two calls can be compared to show that a file was left untouched. A file
// that cannot be opened gives an empty string, not an error.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A symbol whose pins lie on the grid with their names at their ends; pins are (name, number, x, y).
struct pinSpec {
    // The strings are borrowed, not copied: whatever they point into must live until makeSymbol
    // has run. Neither may be null, since an absent number is tested by its first character.
    const char* name;
    const char* number;
    int x, y;
};
// Builds a symbol on the heap for the caller to pass to setSymbol. Its box runs from (0, 0) to
// (60, 40), so a pin at x = 60 lies on the edge and still counts as inside, while x = 70 is
// outside; the pin check cases depend on these numbers.
libsymdef* makeSymbol(const std::vector<pinSpec>& pins) {
    auto* sym = new libsymdef("", nullptr, nullptr);
    sym->entry->name.clear();
    sym->width = 60;
    sym->height = 40;
    for (const auto& p : pins) {
        auto* pin = new pindef(p.name, 'n', nullptr);
        pin->moveTo(point{p.x, p.y});
        pin->name.anchor = point{p.x, p.y};
        if (*p.number) pin->setPinNumber(p.number);
        sym->body->pins.add(pin);
    }
    // Marked as modified so that it stands for an unsaved edit, the situation in which the tests
    // expect "Save changes to part ...?".
    sym->state = libdef::stateModified;
    return sym;
}

class SymbolLibraryCommands : public symtest::SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        folder = sandbox.path();
        // Opening a library through the chooser moves the process's current folder, so the one in
        // force before the test is kept here for TearDown to restore.
        workingFolder = plat::currentFolder();
        registerFoundationResources();
        responder = std::make_unique<ui::ScriptedResponder>();
        // The two entries give the list a known start: LIB3 is free, and a library put first must
        // push "/libs/one" to LIB2.
        settings = sandbox.file("draftwell.ini",
                                "[PART LIBS]\nLIB1=\"/libs/one\"  [.slb, .plb]\nLIB2=\"/libs/two\"  [.slb]\n");
        theCfgStore.load(settings.c_str(), "Draftworks");
        // The table takes the host's place before the state is created, so claims made through the
        // state are recorded from the start.
        previousHost = setSymLibraryHost(&host);
        st = std::make_unique<symState>(nullptr);
        st->setDevice(&device);
    }
    void TearDown() override {
        // The state goes first, while the table is still the host: dropping it releases its
        // claims, and those calls have to reach this test's table and not the previous host.
        st.reset();
        setSymLibraryHost(previousHost);
        // Both lists are global to the process. Libraries added by one test would otherwise still
        // be there in the next and count as already configured.
        theSymbolLibraries().clear();
        thePackageLibraries().clear();
        responder.reset();
        plat::setCurrentFolder(workingFolder);
        SymbolTest::TearDown();
    }

    // A new library with a symbol of that name and pins, saved as `name` (the configure question
    // answered No).
    std::string savedPair(const std::string& name, const char* symbolName = "AMP") {
        // The path returned is built from the name as given, so "amps" comes back without an
        // extension and "q.slb" comes back as the real symbol file. The state keeps editing the
        // pair and holds its claims until it is released, reset or given another library.
        EXPECT_EQ(0, symNewLibrary(st.get(), 0));
        // Both pins are on the 10-unit grid, inside the 60 by 40 box, with different names,
        // numbers and places, so the pin check has nothing to ask and the save needs no answer for
        // it.
        putSymbol(symbolName, {{"IN", "1", 0, 20}, {"OUT", "2", 60, 20}});
        // Answers are queued before the command runs, because the chooser and the boxes are
        // answered from inside the call.
        responder->onFileDialog(folder + "/" + name);
        responder->onMessageBox(IDNO, "configured libraries");
        EXPECT_EQ(0, symSaveLibraryAs(st.get()));
        return folder + "/" + name;
    }
    void putSymbol(const char* name, const std::vector<pinSpec>& pins) {
        libsymdef* sym = makeSymbol(pins);
        // A null name leaves the symbol nameless, as makeSymbol made it, which is how the tests
        // reach the dialog that asks for a name.
        if (name) sym->entry->name = name;
        st->setSymbol(sym, true);
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : responder->boxes()) out.push_back(b.text);
        return out;
    }
    // Reads LIBn from the settings file itself, not from theCfgStore, so a match shows that the
    // entry was written to disk. Numbering starts at 1, and a missing key gives an empty string,
    // which callers use as the end of the list.
    std::string partLib(int n) const {
        char value[1100] = {};
        const std::string key = "LIB" + std::to_string(n);
        GetPrivateProfileString("PART LIBS", key.c_str(), "", value, sizeof value, settings.c_str());
        return value;
    }

    std::string folder, settings, workingFolder;
    std::unique_ptr<ui::ScriptedResponder> responder;
    tableHost host;
    symLibraryHost* previousHost = nullptr;
    // Declared after host, so it would be destroyed before the table it reports to even without
    // the reset in TearDown.
    std::unique_ptr<symState> st;
};

TEST_F(SymbolLibraryCommands, NewSaveAsOpenAndSaveKeepAPairOnDiskAndItsClaims) {
    const std::string slb = savedPair("amps");  // the chooser's name gets ".slb"
    EXPECT_TRUE(fs::exists(slb + ".slb"));
    EXPECT_TRUE(fs::exists(slb + ".plb"));
    EXPECT_EQ(symNormalPath(slb + ".slb"), st->library->fileName());
    EXPECT_EQ((std::vector<std::string>{"amps.plb", "amps.slb"}), host.heldNames());
    EXPECT_EQ(std::vector<std::string>{symNormalPath(slb + ".slb")}, host.recent);
    // An answer left in the queue would mean that a question the test expected was not asked.
    EXPECT_TRUE(responder->unused().empty());

    // Opening through the chooser: the old pair is let go, the new one held, an empty symbol.
    auto other = std::make_unique<symState>(nullptr);
    other->setDevice(&device);
    responder->onFileDialog(slb + ".slb");
    // Dropping the first state empties the table, so the names held after the open can only have
    // been claimed for the second state.
    st.reset();
    EXPECT_TRUE(host.held.empty());
    ASSERT_EQ(0, symOpenLibrary(other.get(), nullptr, nullptr));
    EXPECT_EQ("Symbol Library Files (*.slb)", responder->fileRequests().back().filters.at(0).first);
    EXPECT_EQ((std::vector<std::string>{"amps.plb", "amps.slb"}), host.heldNames());
    ASSERT_TRUE(other->library);
    libsymdef* amp = other->library->loadSymbol("AMP");
    ASSERT_NE(nullptr, amp);
    EXPECT_EQ(2, amp->body->pins.count());
    // Opening a library does not open a symbol from it: the editor starts on a nameless 40 by 20
    // symbol, with pin naming back at "pin0" and "0".
    EXPECT_EQ("", other->symbol->entry->name);
    EXPECT_EQ(40, other->symbol->width);
    EXPECT_EQ(20, other->symbol->height);
    EXPECT_EQ("pin0", other->nextPinName);
    EXPECT_EQ("0", other->nextPinNumber);
    // Compared as folders on disk and not as text, since the same folder can be spelled in more
    // than one way, for instance through a symbolic link.
    EXPECT_TRUE(fs::equivalent(folder, plat::currentFolder()));

    // Nothing modified: the status says so and nothing is written.
    const auto stamp = fs::last_write_time(slb + ".slb");
    // One answer serves both saves below, because the question is put once for an opened library.
    responder->onMessageBox(IDNO, "configured libraries");
    EXPECT_EQ(0, symSaveLibrary(other.get()));
    EXPECT_EQ(std::vector<std::string>{symlibcmd::notModifiedText}, host.status);
    EXPECT_EQ(stamp, fs::last_write_time(slb + ".slb"));

    // A second symbol stored and saved in place: both symbols read back.
    other->setSymbol(makeSymbol({{"A", "1", 0, 20}}), true);
    other->symbol->entry->name = "BUF";
    EXPECT_EQ(0, symSaveLibrary(other.get()));
    // A fresh symlib loaded from the path shows what reached the disk; asking the edited library
    // would only show what is in memory.
    symlib reread;
    ASSERT_EQ(0, reread.load(slb + ".slb"));
    EXPECT_NE(nullptr, reread.loadSymbol("AMP"));
    EXPECT_NE(nullptr, reread.loadSymbol("BUF"));

    // A path that is no file: 3008 and the state is kept.
    EXPECT_EQ(symlibcmd::msgCannotOpen, symOpenLibrary(other.get(), nullptr, (folder + "/none.slb").c_str()));
    EXPECT_EQ("Unable to open symbol library: " + folder + "/none.slb", boxTexts().back());
    EXPECT_TRUE(other->library);

    // A cancelled chooser is 1.
    responder->cancelNext("file");
    EXPECT_EQ(1, symOpenLibrary(other.get(), nullptr, nullptr));
}

TEST_F(SymbolLibraryCommands, SaveWithoutAPathAsksForOneAndALoadedCopyGivesWay) {
    // A new library has no file name yet, which is what makes the plain save further down turn to
    // the file chooser.
    symNewLibrary(st.get(), 0);
    putSymbol("FIRST", {{"A", "1", 0, 20}});
    responder->onFileDialog(folder + "/shared.slb");
    responder->onMessageBox(IDNO, "configured libraries");
    EXPECT_EQ(0, symSaveLibrary(st.get()));
    const std::string path = folder + "/shared.slb";
    ASSERT_TRUE(fs::exists(path));

    // A design's copy of the file: Save As onto it switches the designs and the copy goes.
    auto* copy = new symlib();
    ASSERT_EQ(0, copy->load(path));
    // The copy is entered in both the cache and the list, as the test checks that the save takes
    // it out of both. After the save the pointer is only compared by address, not followed.
    theSymbolLibraries().addToCache(copy);
    theSymbolLibraries().libraries.push_back(copy);
    symNewLibrary(st.get(), 0);
    putSymbol("SECOND", {{"A", "1", 0, 20}});
    responder->onFileDialog(path);
    responder->onMessageBox(IDNO, "configured libraries");
    EXPECT_EQ(0, symSaveLibraryAs(st.get()));
    // Just the symbol library was loaded as a copy, so the package half of the switch is null.
    EXPECT_EQ((std::vector<genericLib*>{copy, nullptr}), host.replaced);
    EXPECT_TRUE(theSymbolLibraries().libraries.empty());
    EXPECT_TRUE(theSymbolLibraries().cache.libraries.empty());

    // A package file of 0 bytes is not read: an empty package library stands on it, held with it.
    st->release();
    // Only the symbol file is copied; the package file beside it is then made by hand with no
    // bytes. Both names must still be claimed, so that nobody else can take the file a later save
    // will write.
    fs::copy_file(path, folder + "/zero.slb");
    sandbox.file("zero.plb", "");
    ASSERT_EQ(0, symOpenLibrary(st.get(), nullptr, (folder + "/zero.slb").c_str()));
    EXPECT_EQ((std::vector<std::string>{"zero.plb", "zero.slb"}), host.heldNames());
    EXPECT_EQ(symNormalPath(folder + "/zero.plb"), st->packageLibrary->fileName());
    EXPECT_EQ(0, st->packageLibrary->countNames(true));
    st->release();
    EXPECT_TRUE(host.held.empty());
    EXPECT_TRUE(responder->unused().empty());
}

TEST_F(SymbolLibraryCommands, AFileHeldElsewhereIsRefusedWith2610AndTheOtherClaimLetGo) {
    const std::string base = savedPair("held.slb");
    const std::string slb = base, plb = symCompanionPath(base);
    // Gives up the claims taken by savedPair, so that held.empty() in the loop speaks only of the
    // refused opens.
    st->release();
    struct Case {
        const char* refused;
        const char* shownPath;
    };
    host.log.clear();
    for (const Case& c : {Case{"held.slb", "held.slb"}, Case{"held.plb", "held.plb"}}) {
        SCOPED_TRACE(c.refused);
        host.refused = {c.refused};
        // The out pointer starts at a real library, so finding it null afterwards proves that the
        // failed open cleared it.
        symlib placeholder;
        genericLib* out = &placeholder;
        EXPECT_EQ(symlibcmd::msgFileInUse, symOpenLibrary(st.get(), &out, slb.c_str()));
        EXPECT_EQ(nullptr, out);
        EXPECT_EQ("The file is being used by another application " + folder + "/" + c.shownPath, boxTexts().back());
        EXPECT_TRUE(host.held.empty());
    }
    // The symbol file is claimed first. When it is refused, the package file is not asked for,
    // which gives one entry; when the package file is refused, the symbol claim already made is
    // given back, which gives the other three.
    EXPECT_EQ((std::vector<std::string>{"claim held.slb", "claim held.slb", "claim held.plb", "release held.slb"}),
              host.log);

    // A file that does not load: its load status, both claims let go, no library edited.
    host.refused.clear();
    sandbox.file("bad.slb", "not a library\n");
    // Not empty on purpose: a package file of 0 bytes would be accepted as an empty library.
    sandbox.file("bad.plb", "x");
    const int rc = symOpenLibrary(st.get(), nullptr, (folder + "/bad.slb").c_str());
    EXPECT_NE(0, rc);
    EXPECT_NE(symlibcmd::msgFileInUse, rc);
    EXPECT_TRUE(host.held.empty());
    EXPECT_FALSE(st->library);

    // Save As onto a held pair: nothing written, the edited pair's claims stay.
    host.refused = {"taken.plb"};
    symNewLibrary(st.get(), 0);
    putSymbol("X", {{"A", "1", 0, 20}});
    responder->onFileDialog(folder + "/taken.slb");
    EXPECT_EQ(1, symSaveLibraryAs(st.get()));
    EXPECT_FALSE(fs::exists(folder + "/taken.slb"));
    EXPECT_TRUE(host.held.empty());
}

TEST_F(SymbolLibraryCommands, ThePinCheckAsksOneQuestionInItsOrderAndNoStops) {
    struct Case {
        const char* what;
        std::vector<pinSpec> pins;
        const char* question;  // null: none asked
    };
    // The first line of a question names one problem, picked by rank: grid or box comes before a
    // repeated name, a repeated name before a repeated number, and coincident pins before a
    // repeated number. The detail lines have their own order, with names and numbers ahead of
    // positions. So pins A at (3, 20) and A at (60, 20) are headed by the grid problem, yet the
    // shared name is listed first.
    const std::vector<Case> cases = {
        {"clean", {{"A", "1", 0, 20}, {"B", "2", 60, 20}}, nullptr},
        {"name and number twice",
         {{"A", "1", 0, 20}, {"A", "1", 60, 20}},
         "Duplicate pin name (A).\nA at (0, 20) and A at (60, 20) have the same name.\nA and A have the same pin "
         "number "
         "1.\nGive each pin a name of its own (Part > Pin List).\nContinue save?"},
        {"off the grid and name twice",
         {{"A", "1", 3, 20}, {"A", "2", 60, 20}},
         "Pins not integral grids from origin or not in bbox (A).\nA at (3, 20) and A at (60, 20) have the same "
         "name.\nA at (3, 20) is not a whole number of grid units (10) from the origin (0, 0).\nMove each pin onto the "
         "grid, or widen the bounding box round it (Graphics > BBox).\nContinue save?"},
        {"outside the box",
         {{"A", "1", 0, 20}, {"B", "2", 70, 20}},
         "Pins not integral grids from origin or not in bbox (B).\nB at (70, 20) lies outside the bounding box (0, "
         "0)-(60, 40).\nMove each pin onto the grid, or widen the bounding box round it (Graphics > BBox).\nContinue "
         "save?"},
        {"number twice",
         {{"A", "7", 0, 20}, {"B", "7", 60, 20}},
         "Duplicate pin number (A).\nA and B have the same pin number 7.\nGive each pin a number of its own (Part > "
         "Pin "
         "List).\nContinue save?"},
        {"coincident and number twice",
         {{"A", "7", 0, 20}, {"B", "7", 0, 20}},
         "Coincident pin connection points (A).\nA and B have the same pin number 7.\nA at (0, 20) and B connect at "
         "the same point.\nMove one pin of each pair: a design would join them.\nContinue save?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new library for each case, so that libraryModified() tells of this store alone and not
        // of one before it.
        symNewLibrary(st.get(), 0);
        putSymbol("S", c.pins);
        const std::size_t before = responder->boxes().size();
        if (c.question) responder->onMessageBox(IDNO, "");
        // Answering No gives 1 and leaves the library unmodified; a symbol with no problem is
        // stored without a box and gives 0.
        EXPECT_EQ(c.question ? 1 : 0, symStoreSymbol(st.get()));
        if (c.question) {
            ASSERT_EQ(before + 1, responder->boxes().size());
            EXPECT_EQ(c.question, responder->boxes().back().text);
            EXPECT_EQ("WARNING", responder->boxes().back().caption);
            EXPECT_EQ(0, st->libraryModified());
        } else {
            EXPECT_EQ(before, responder->boxes().size());
            EXPECT_EQ(1, st->libraryModified());
        }
    }

    // A symbol without a name asks for one; an empty answer stores nothing.
    symNewLibrary(st.get(), 0);
    putSymbol(nullptr, {{"A", "1", 0, 20}});
    // OK is pressed with nothing typed, which is the empty answer. The second call types a name,
    // and the same symbol is then stored under it.
    responder->onDialog("DLGEDIT1").expectText(601, "Enter name for current symbol:").press(IDOK);
    EXPECT_EQ(1, symStoreSymbol(st.get()));
    responder->onDialog("DLGEDIT1").type(301, "NAMED").press(IDOK);
    EXPECT_EQ(0, symStoreSymbol(st.get()));
    EXPECT_NE(nullptr, st->library->index().find("NAMED"));
    EXPECT_TRUE(responder->unused().empty());
}

// The library's index has no room for a blank in a name: a name with one is refused with its reason
// and asked again, and the library saved reads back with the name given next.
TEST_F(SymbolLibraryCommands, ANameWithABlankIsRefusedAndAskedAgainSoTheLibraryReadsBack) {
    symNewLibrary(st.get(), 0);
    putSymbol(nullptr, {{"A", "1", 0, 20}});
    // All three dialogs belong to the one save below: two refused names, then one that is
    // accepted.
    for (const char* refused : {" ", "TWO WORDS"}) responder->onDialog("DLGEDIT1").type(301, refused).press(IDOK);
    responder->onDialog("DLGEDIT1").type(301, "AMP").press(IDOK);
    responder->onFileDialog(folder + "/blank.slb");
    responder->onMessageBox(IDNO, "configured libraries");
    EXPECT_EQ(0, symSaveLibraryAs(st.get()));
    const std::vector<std::string> texts = boxTexts();
    // Two refusals and the question about the configured libraries; a fourth box would mean that
    // something unexpected was asked.
    ASSERT_EQ(3u, texts.size());
    for (int i : {0, 1}) EXPECT_EQ(0u, texts[i].find("Spaces are not allowed in symbol or package names")) << texts[i];
    EXPECT_NE(std::string::npos, texts[1].find("TWO WORDS"));
    symlib reread;
    ASSERT_EQ(0, reread.load(folder + "/blank.slb"));
    EXPECT_NE(nullptr, reread.loadSymbol("AMP"));
    EXPECT_TRUE(responder->unused().empty());
}

TEST_F(SymbolLibraryCommands, TheSaveQuestionsComeBeforeAnOpenAndCancelStopsIt) {
    const std::string slb = savedPair("q.slb");
    putSymbol("CHANGED", {{"A", "1", 0, 20}});
    // Cancel must stop the open before anything is replaced, so the edited symbol is still CHANGED
    // afterwards.
    responder->onMessageBox(IDCANCEL, "Save changes to part CHANGED?");
    EXPECT_EQ(1, symOpenLibrary(st.get(), nullptr, slb.c_str()));
    EXPECT_EQ("CHANGED", st->symbol->entry->name);
    EXPECT_EQ("Draftworks Symbol Editor", responder->boxes().back().caption);
    // No to the part; the library is unmodified, so no library question; the open goes on.
    responder->onMessageBox(IDNO, "Save changes to part CHANGED?");
    EXPECT_EQ(0, symOpenLibrary(st.get(), nullptr, slb.c_str()));
    EXPECT_TRUE(responder->unused().empty());
    // New with ask: Yes saves the part into the library first (the library opened anew is
    // offered for the configured list again).
    putSymbol("MORE", {{"A", "1", 0, 20}});
    responder->onMessageBox(IDYES, "Save changes to part MORE?");
    responder->onMessageBox(IDNO, "configured libraries");
    EXPECT_EQ(0, symNewLibrary(st.get(), 1));
    symlib reread;
    // Yes has to reach the disk, not just the library in memory, because the new library takes the
    // old one's place in the state straight after.
    ASSERT_EQ(0, reread.load(slb));
    EXPECT_NE(nullptr, reread.loadSymbol("MORE"));
    EXPECT_TRUE(st->library->fileName().empty());
}

TEST_F(SymbolLibraryCommands, AddingToTheConfiguredListPutsTheLibraryFirstOnce) {
    // Saved twice: the question comes once, even after No, and nothing is added.
    const std::string first = savedPair("first.slb");
    putSymbol("AGAIN", {{"A", "1", 0, 20}});
    // No answer is queued for this second save, and the count below confirms that the question was
    // put just once over both.
    EXPECT_EQ(0, symSaveLibrary(st.get()));
    int asked = 0;
    for (const auto& b : responder->boxes()) asked += b.text == symlibcmd::configureQuestion ? 1 : 0;
    EXPECT_EQ(1, asked);
    EXPECT_EQ("Configure", responder->boxes().back().caption);
    EXPECT_EQ("\"/libs/one\"  [.slb, .plb]", partLib(1));
    EXPECT_EQ("", partLib(3));

    struct Case {
        const char* name;
        const char* packageContent;  // null: no package file
        const char* kinds;
    };
    // The bytes of the package file that the first save wrote. The "full" case points into this
    // string, so it has to outlive the table.
    const std::string packages = readAll(symCompanionPath(first));
    const std::vector<Case> cases = {
        {"empty", "", "[.slb]"},
        {"lone", nullptr, "[.slb]"},
        {"full", packages.c_str(), "[.slb, .plb]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name + ".slb", plb = symCompanionPath(path);
        fs::copy_file(first, path);
        if (c.packageContent) sandbox.file(std::string(c.name) + ".plb", c.packageContent);
        std::vector<std::string> before;
        // Collects the entries up to the first empty one. In the first round that is LIB1 and
        // LIB2.
        for (int i = 1; !partLib(i).empty(); ++i) before.push_back(partLib(i));
        symAddToPartLibs(path, plb);
        EXPECT_EQ("\"" + folder + "/" + c.name + "\"  " + c.kinds, partLib(1));
        // Each earlier entry must have moved down by one: before[0], once LIB1, is now LIB2. With
        // two entries before, LIB4 must be empty, which shows that exactly one was added and none
        // was lost or doubled.
        for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i], partLib(static_cast<int>(i) + 2));
        EXPECT_EQ("", partLib(static_cast<int>(before.size()) + 2));
        ASSERT_FALSE(theSymbolLibraries().libraries.empty());
        EXPECT_EQ(symNormalPath(path), theSymbolLibraries().libraries.front()->fileName());
        const bool packageAdded = !thePackageLibraries().libraries.empty() &&
                                  thePackageLibraries().libraries.front()->fileName() == symNormalPath(plb);
        EXPECT_EQ(std::string(c.kinds) == "[.slb, .plb]", packageAdded);
    }
    EXPECT_EQ(3, host.reloads);
    EXPECT_EQ(3, host.pathChanges);
    // A library already in the current list is not added again.
    const std::string top = partLib(1);
    // By now empty.slb stands third in the list, behind full and lone, so the check for a library
    // already there has to look past the first entry.
    symAddToPartLibs(folder + "/empty.slb", "");
    EXPECT_EQ(top, partLib(1));
    EXPECT_EQ(3, host.reloads);

    // Yes adds the saved library; a library an open design lists is not offered.
    host.inDesign = symNormalPath(folder + "/listed.slb");
    for (const char* name : {"yes.slb", "listed.slb"}) {
        SCOPED_TRACE(name);
        symNewLibrary(st.get(), 0);
        putSymbol("L", {{"A", "1", 0, 20}});
        responder->onFileDialog(folder + "/" + name);
        const std::size_t boxes = responder->boxes().size();
        const bool listed = std::string(name) == "listed.slb";
        // For the listed library no answer is queued, and the box count must not change. It is
        // saved after yes.slb, so finding yes still at LIB1 also shows that listed.slb was not
        // added.
        if (!listed) responder->onMessageBox(IDYES, "configured libraries");
        EXPECT_EQ(0, symSaveLibraryAs(st.get()));
        EXPECT_EQ(boxes + (listed ? 0 : 1), responder->boxes().size());
    }
    EXPECT_EQ("\"" + folder + "/yes\"  [.slb, .plb]", partLib(1));
    EXPECT_TRUE(responder->unused().empty());
}

TEST_F(SymbolLibraryCommands, AFailedSaveAsLeavesBothPairsAndTheirClaimsAsTheyWere) {
    const std::string oldSlb = savedPair("old.slb");
    const std::string oldPlb = symCompanionPath(oldSlb);
    // Taken before any failure, so that each round can compare the old pair byte for byte.
    const std::string oldSymbols = readAll(oldSlb), oldPackages = readAll(oldPlb);
    sandbox.file("blocker", "a file, not a folder");
    struct Case {
        const char* what;
        std::string target;
        std::string directoryInTheWay;  // a folder where the writer wants a file
        const char* message;
    };
    // The cases fail at different points. In the second the symbol file can be written but the
    // package file cannot, so this is the one where half a new pair could be left behind.
    const std::vector<Case> cases = {
        {"the symbol file is a folder", folder + "/new1.slb", folder + "/new1.slb", "writing"},
        {"the package file is a folder", folder + "/new2.slb", folder + "/new2.plb", "writing"},
        {"the parent is a file", folder + "/blocker/new3.slb", "", "Directory in path does not exist: "},
        {"a name too long", folder + "/" + std::string(300, 'n') + ".slb", "", "An error occured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.directoryInTheWay.empty()) fs::create_directories(c.directoryInTheWay);
        // Every round starts with an unsaved edit. The last one is still in the state after the
        // loop, and it is what the closing save in place writes.
        putSymbol("EDIT", {{"A", "1", 0, 20}});
        responder->onFileDialog(c.target);
        EXPECT_EQ(1, symSaveLibraryAs(st.get()));
        EXPECT_NE(std::string::npos, boxTexts().back().find(c.message)) << boxTexts().back();
        EXPECT_EQ(symNormalPath(oldSlb), st->library->fileName());
        EXPECT_EQ((std::vector<std::string>{"old.plb", "old.slb"}), host.heldNames());
        EXPECT_EQ(oldSymbols, readAll(oldSlb));
        EXPECT_EQ(oldPackages, readAll(oldPlb));
        // The forms taking an error code are used because asking about the 300-character name can
        // itself fail; that then reads as "does not exist" where the plain forms would throw.
        std::error_code ec;
        // The target must be absent or be the folder the test put there; an ordinary file would be
        // a leftover of the failed save.
        EXPECT_TRUE(!fs::exists(c.target, ec) || fs::is_directory(c.target, ec));
        EXPECT_TRUE(!fs::exists(symCompanionPath(c.target), ec) || fs::is_directory(symCompanionPath(c.target), ec));
    }
    // The old library is still the one edited and saves in place.
    EXPECT_EQ(0, symSaveLibrary(st.get()));
    symlib reread;
    ASSERT_EQ(0, reread.load(oldSlb));
    EXPECT_NE(nullptr, reread.loadSymbol("EDIT"));
}

TEST_F(SymbolLibraryCommands, NothingToSaveAsIsNotASaveAndPathsDifferingInCaseAreTwoFiles) {
    // A state with no library has nothing to write: the result is 1, and no answer is queued for a
    // chooser.
    symState empty(nullptr);
    EXPECT_EQ(1, symSaveLibraryAs(&empty));
    EXPECT_TRUE(symSamePath(folder + "/a/../Lib.slb", folder + "/Lib.slb"));
    EXPECT_TRUE(symSamePath("/x\\y.slb", "/x/y.slb"));
    EXPECT_FALSE(symSamePath(folder + "/lib.slb", folder + "/LIB.slb"));

    // Save As under a name differing only in case makes a second pair and lets the first go.
    const std::string lower = savedPair("lib.slb");
    putSymbol("UPPER", {{"A", "1", 0, 20}});
    responder->onFileDialog(folder + "/LIB.slb");
    EXPECT_EQ(0, symSaveLibraryAs(st.get()));
    EXPECT_TRUE(fs::exists(folder + "/lib.slb"));
    EXPECT_TRUE(fs::exists(folder + "/LIB.slb"));
    // The claims have moved to the new pair, while the files of the first stay on disk.
    EXPECT_EQ((std::vector<std::string>{"LIB.plb", "LIB.slb"}), host.heldNames());
}

// A child saves a large library over and over; killed at spread moments, the file on the disk is
// always a whole library: the old one or a new one.
TEST_F(SymbolLibraryCommands, AKilledSaveLeavesTheOldOrTheNewLibraryWhole) {
    const std::string slb = savedPair("big.slb");
    std::vector<pinSpec> pins;
    std::vector<std::string> names;
    // The names are completed in a loop of their own because pins keeps pointers into them: a
    // growing vector moves its strings, and pointers taken earlier would dangle.
    for (int i = 0; i < 60; ++i) names.push_back("P" + std::to_string(i));
    // Skipping the first character turns "P7" into the number "7". The pins run up the left edge
    // in steps of 10 to y = 590, which is why the height is raised to 600 below.
    for (int i = 0; i < 60; ++i) pins.push_back({names[i].c_str(), names[i].c_str() + 1, 0, 10 * i});
    for (int s = 0; s < 150; ++s) {
        libsymdef* sym = makeSymbol(pins);
        sym->height = 600;
        sym->entry->name = "S" + std::to_string(s);
        st->setSymbol(sym, true);
        ASSERT_EQ(0, symStoreSymbol(st.get()));
    }
    ASSERT_EQ(0, symSaveLibrary(st.get()));
    // The parent lets go of the library before forking, so the child does not start with a copy of
    // a state that already has the file open.
    st->release();
    const std::vector<int> delaysMs = {3, 20, 45, 70, 100, 140, 190, 260};
    // The rounds build on each other: each child opens whatever file the killed one before it
    // left, so damage from an earlier round would show up in later ones too.
    for (int delay : delaysMs) {
        SCOPED_TRACE(delay);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child must not fall back into the test framework, so it loops until it is killed and
        // leaves by _exit on a failure, which skips the exit handlers inherited from the parent.
        if (child == 0) {
            symState mine(nullptr);
            if (symOpenLibrary(&mine, nullptr, slb.c_str()) != 0) _exit(2);
            mine.configureOffered = 1;  // no question in the child
            for (int round = 0;; ++round) {
                libsymdef* sym = makeSymbol({{"A", "1", 0, 20}});
                sym->entry->name = "R" + std::to_string(round);
                mine.setSymbol(sym, true);
                if (symSaveLibrary(&mine) != 0) _exit(3);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so that nothing is still writing when the file is
        // read back.
        waitpid(child, &status, 0);
        // Exit code 2 or 3 would mean that an open or a save failed in the child, in which case
        // the kill tested nothing.
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
        symlib reread;
        ASSERT_EQ(0, reread.load(slb));
        // AMP from savedPair and the 150 S symbols make 151. Saves that finished before a kill add
        // R symbols, so the count can only be bounded from below.
        EXPECT_GE(reread.countNames(true), 151);
        for (int s : {0, 75, 149}) EXPECT_NE(nullptr, reread.loadSymbol("S" + std::to_string(s)));
    }
}

}  // namespace
