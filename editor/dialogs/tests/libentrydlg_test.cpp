// The library entry dialogs driven headless: Get, Copy Part (with the overwrite question asked
// again for a changed name), Remove (AKO base confirmation, the last removal, the library read
// back), Get Symbol Graphics, Export Parts (file names without folder separators, the file read
// back), Import (patterns filter the list) and the Library Browser (a part of an earlier library
// refused).
#include "editor/dialogs/libbrowsedlg.h"
#include "editor/dialogs/libentrydlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes small symbol libraries to disk, loads them and drives the library dialogs through
// scripted input. The helpers turn a list of entries into an index and record bodies, and the
// LibraryDialogs fixture loads the result into the symlib its tests share. A test creates the
// dialog, registers the answers to its message boxes and the steps to take in it, and only then
// calls runModalHwnd, which plays the script and returns the closing code. Results are read from
// the dialog before it is deleted, or for the browser from the request that outlives it. Tests
// that change or export something also read the written file back.
struct entryText {
    // The first name is the entry's own and the rest are aliases: "R,RES" is one record that can
    // be found under two names.
    std::string field;  // name, ",alias"..., ":base" for an AKO entry
    std::string description;
};

// Builds one record from the field. "R2:R" gives "*symbol R2 ako R" with neither pins nor
// graphics, while "R,RES" gives a full record named R. Aliases never reach the body; they stand in
// the index line only.
std::string symbolBody(const entryText& e) {
    // Cuts at whichever separator comes first. Without one find_first_of gives npos, and substr
    // then keeps the whole field.
    const std::string name = e.field.substr(0, e.field.find_first_of(",:"));
    const std::size_t colon = e.field.find(':');
    if (colon != std::string::npos)
        return "*symbol " + name + " ako " + e.field.substr(colon + 1) + "\nd " + e.description +
               "\n@type p\n@attributes\n";
    return "*symbol " + name + "\nd " + e.description + "\n@type p\n@attributes\n@pins\n@graphics 40 20 0 10 10\n";
}

// A symbol library file of small records.
void writeLibrary(const std::string& path, const std::vector<entryText>& entries) {
    // Index and bodies grow side by side because the index comes first in the file but needs the
    // position and size of each body.
    std::string index, bodies;
    for (const entryText& e : entries) {
        const std::string body = symbolBody(e);
        // The position is counted from the start of the bodies, not of the file, so it must be
        // taken before this body is appended. With the fixture's entries, R has a body of 71
        // characters and gets "0 71"; C follows with "71 72".
        index += "symloc " + e.field + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) + "\n";
        bodies += body;
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be loaded at once.
    std::ofstream(path) << "*version 16.6 0\n@index\n" << index << bodies;
}

// Gives every name in library order, with aliases as names of their own, so a test can compare the
// whole content of a library in one step.
std::vector<std::string> namesOf(symlib& lib) {
    std::vector<std::string> out;
    for (const libNameRecord& r : lib.getNameList(false, true)) out.push_back(r.name);
    return out;
}

// Gives each test a freshly written library, loaded into lib, and makes the sandbox the working
// folder. The entries are chosen for their special cases: an alias (RES), an AKO entry (R2), a
// name that occurs twice (R, again under RX) and a name with a slash (IC/74).
class LibraryDialogs : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        // Taken before the change of folder, since TearDown has to return there.
        before = std::filesystem::current_path();
        // The export dialog shows the working folder and writes relative file names into it, so
        // the tests need it to be the sandbox.
        std::filesystem::current_path(sandbox.path());
        path = sandbox.path() + "/parts.slb";
        // The dialogs list these five entries as seven rows: R, RES, C, R2, RX, (R) and IC/74. Row
        // numbers in the tests count from 0 in this order, so a new entry or alias placed before
        // the end shifts them.
        writeLibrary(
            path,
            {{"R,RES", "resistor"}, {"C", "capacitor"}, {"R2:R", "variant"}, {"RX,R", "again"}, {"IC/74", "slashed"}});
        ASSERT_EQ(0, lib.load(path));
        // Set before a test calls rewrite, so that backups go to a folder inside the sandbox.
        lib.backupDirectory = pathName(sandbox.folder("backup"));
    }
    void TearDown() override {
        // The working folder belongs to the whole process; left as it is, later tests would start
        // in this sandbox.
        std::filesystem::current_path(before);
        DialogsTest::TearDown();
    }
    std::filesystem::path before;
    std::string path;
    symlib lib;
};

// A refused OK leaves the dialog open, so one run covers all three attempts. The two boxes belong
// to the first two: NOPE is unknown, and (R) is the repeat that RX brings in.
TEST_F(LibraryDialogs, GetRefusesUnknownAndRepeatedNamesAndAcceptsAListedOne) {
    auto* d = new mgrParts(&lib, "Get Part", "&Symbol:");
    responder->onMessageBox(IDOK, "Part not found");
    responder->onMessageBox(IDOK, "appears previously in this library");
    responder->onDialog("DLGPARTS")
        .expectText(entryLabel1, "&Symbol:")
        .type(entryName, "NOPE")
        .press(IDOK)
        .type(entryName, "(R)")  // the repeat of R, shown in parentheses
        .press(IDOK)
        .select(entryList, 2)  // "R" "RES" "C": a selection names the row
        .expectText(entryName, "C")
        .type(entryName, "c extra words")  // cut at the first blank, any case
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    // The name is handed back as typed, not as the library spells it: "c" finds C but stays "c".
    EXPECT_STREQ("c", d->chosenName());
    delete d;

    // A library without entries answers every OK with "Part not found".
    const std::string empty = sandbox.path() + "/empty.slb";
    // An empty list still writes a valid file, with a header and an index without lines, which
    // load accepts.
    writeLibrary(empty, {});
    symlib none;
    ASSERT_EQ(0, none.load(empty));
    d = new mgrParts(&none);
    responder->onMessageBox(IDOK, "Part not found");
    responder->onMessageBox(IDOK, "Part not found");
    // The first OK is pressed with nothing typed, the second with a name; both get the same
    // message, and Cancel is then what ends the dialog.
    responder->onDialog("DLGPARTS").press(IDOK).type(entryName, "R").press(IDOK).press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    // After Cancel there is no name at all, so callers must test for null before using it.
    EXPECT_EQ(nullptr, d->chosenName());
    EXPECT_EQ(0, d->rowCount());
    delete d;
}

// A double click selects the row and acts as OK. Row 1 is the alias RES, and the alias itself is
// returned, not the name of the entry R behind it.
TEST_F(LibraryDialogs, GetAcceptsADoubleClickedRow) {
    auto* d = new mgrParts(&lib);
    responder->onDialog("DLGPARTS").doubleClick(entryList, 1);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_STREQ("RES", d->chosenName());
    delete d;
}

// The question is tied to the name it was asked for. C is asked about, RES is a different name and
// is asked about again, and only the second OK on RES goes through. Were the dialog to remember
// just that it had asked, RES would be overwritten without a warning.
TEST_F(LibraryDialogs, CopyPartAsksAgainWhenTheNameChangesAfterTheOverwriteQuestion) {
    auto* d = new mgrCpSym(&lib, nullptr, nullptr, 0, 0, 0);
    responder->onMessageBox(IDOK, "appears previously in the current library.  Change new name");
    responder->onMessageBox(IDOK, "appears previously in the current library.  Change new name");
    responder->onDialog("DLGCPSYM")
        .call([&](HWND dlg) {
            char label[300];
            GetDlgItemText(dlg, entryLibraryLabel, label, sizeof label);
            // The label carries the full path of the library, which is why the buffer is larger
            // than in the other tests.
            EXPECT_EQ("Library: " + path, std::string(label));
        })
        .selectString(entryList, "R2")  // an AKO row: its name goes into both fields
        .expectText(entryName, "R2")
        .expectText(entryExisting, "R2")
        .type(entryName, "C")
        .press(IDOK)  // C exists: told once
        .type(entryName, "RES")
        .press(IDOK)   // another existing name: told again, not overwritten unasked
        .press(IDOK);  // the same name again: goes through
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_STREQ("RES", d->newName());
    // Typing a new name leaves the existing one alone: it is still R2 from the selected row.
    EXPECT_EQ("R2", d->existingName());
    // Tells the caller that RES exists in the target and that the user agreed to replace it.
    EXPECT_EQ(1, d->overwriteConfirmed());
    delete d;
}

// Here the target (lib) and the source (other) differ, which shows where each name is looked up:
// the existing name in the source, the new name in the target. The source has the rows Q1, Q2 and
// (Q1).
TEST_F(LibraryDialogs, CopyPartChecksBothNamesAndAnswersSelectLib) {
    const std::string otherPath = sandbox.path() + "/other.slb";
    writeLibrary(otherPath, {{"Q1", "transistor"}, {"Q2,Q1", "pair"}});
    symlib other;
    ASSERT_EQ(0, other.load(otherPath));
    auto* d = new mgrCpSym(&lib, &other, "Copy Package", msgNewPkgNameLabel, msgExistingPkgNameLabel, 0);
    // One box for each refused OK, in the order of the script: R is missing from the source, (Q1)
    // is a repeat, "Q 1" has a blank, and the last name is empty.
    responder->onMessageBox(IDOK, "Part not found");
    responder->onMessageBox(IDOK, "appears previously in this library");
    responder->onMessageBox(IDOK, "Spaces are not allowed");
    responder->onMessageBox(IDOK, "No name specified");
    responder->onDialog("DLGCPSYM")
        .expectText(entryLabel1, "New Pkg Name:")
        .expectText(entryLabel2, "Existing Pkg Name:")
        .type(entryExisting, "R")  // in the target, not in the source
        .press(IDOK)
        .type(entryExisting, "(Q1)")
        .press(IDOK)
        .type(entryExisting, "Q1")
        .type(entryName, "Q 1")
        .press(IDOK)
        .setText(entryName, "")
        .press(IDOK)
        .type(entryName, "q")  // typing selects the first row beginning with it
        .call([](HWND dlg) { EXPECT_EQ(0, SendDlgItemMessage(dlg, entryList, LB_GETCURSEL, 0, 0)); })
        .type(entryName, "Q9")
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_STREQ("Q9", d->newName());
    EXPECT_EQ("Q1", d->existingName());
    // Q9 is not in the target, so no question was asked and the caller has nothing to overwrite.
    EXPECT_EQ(0, d->overwriteConfirmed());
    delete d;

    // The button closes the dialog without checking the names, which are both empty here, and its
    // own id is the result, so a caller can tell it from OK and Cancel.
    d = new mgrCpSym(&lib, &other, nullptr, 0, 0, 0);
    responder->onDialog("DLGCPSYM").press(entrySelectLib);
    EXPECT_EQ(entrySelectLib, d->runModalHwnd(0));
    delete d;
}

// R is the base of R2, so the first OK only warns and the second removes. The test follows the
// removal through the loaded symbol, the rebuilt list and the rewritten file.
TEST_F(LibraryDialogs, RemoveAsksOnceForAnAkoBaseThenRemovesItAndTheLibraryReadsBackWithoutIt) {
    // Loaded before the dialog opens, so the test holds the very symbol whose tie to its base the
    // removal has to undo.
    libsymdef* variant = lib.loadSymbol("R2");
    ASSERT_NE(nullptr, variant);
    ASSERT_TRUE(variant->isAko());
    auto* d = new mgrDel(&lib, variant);
    responder->onMessageBox(IDOK, "This is an AKO base part.  Press Delete in dialog to continue");
    responder->onMessageBox(IDOK, "Part not found");
    responder->onDialog("DLGDEL")
        .select(entryList, 0)
        .expectText(entryName, "R")
        .press(IDOK)  // asked
        .press(IDOK)  // removed, its AKO entry detached
        .call([](HWND dlg) {
            // The list is rebuilt and the selection stays on row 0, now "C".
            char name[100];
            // Read in a call step right after the removal, while the dialog is still open; the
            // name field has to follow the new row 0.
            GetDlgItemText(dlg, entryName, name, sizeof name);
            EXPECT_STREQ("C", name);
        })
        .type(entryName, "GONE")
        .press(IDOK)
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    EXPECT_EQ(1, d->baseRemoved());
    // The variant held since before the removal is changed in place: it no longer refers to R and
    // stands as a symbol of its own.
    EXPECT_FALSE(variant->isAko());
    delete d;
    // The removal changes the library in memory only and marks it dirty; the file follows with
    // rewrite.
    EXPECT_EQ(1, lib.dirty);
    ASSERT_EQ(0, lib.rewrite());
    symlib again;
    ASSERT_EQ(0, again.load(path));
    // R is still listed, but it is now the alias of RX: with the first entry gone it is no longer
    // a repeat. RES went with its entry, and R2 stayed.
    EXPECT_EQ((std::vector<std::string>{"C", "R2", "RX", "R", "IC/74"}), namesOf(again));
}

// The small library starts with the rows A, B and (A). Removing by "(A)" takes the entry A, which
// leaves the entry B with its alias A; the double click on row 0 then takes that one too.
TEST_F(LibraryDialogs, RemoveTakesARepeatedRowByItsParenthesesAndClosesAfterTheLastEntry) {
    const std::string small = sandbox.path() + "/small.slb";
    writeLibrary(small, {{"A", "one"}, {"B,A", "two"}});
    symlib two;
    ASSERT_EQ(0, two.load(small));
    two.backupDirectory = pathName(sandbox.folder("backup"));
    auto* d = new mgrDel(&two, nullptr);
    responder->onDialog("DLGDEL")
        .type(entryName, "(A)")  // the repeat names the first entry holding A
        .press(IDOK)
        .doubleClick(entryList, 0)  // deletes like Delete, and never closes: the library is empty now
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    EXPECT_EQ(0, d->rowCount());
    delete d;
    // A library with no entries left can still be written, and the file loads again.
    ASSERT_EQ(0, two.rewrite());
    symlib again;
    ASSERT_EQ(0, again.load(small));
    EXPECT_TRUE(namesOf(again).empty());

    // The last entry, though it has an alias and so two rows: removing it closes the dialog with 1
    // (it would otherwise stay open on an empty list).
    writeLibrary(small, {{"ONLY,ALSO", "one"}});
    symlib one;
    ASSERT_EQ(0, one.load(small));
    d = new mgrDel(&one, nullptr);
    // Case does not matter here either. The entry is no AKO base, so a single OK removes it
    // without a question.
    responder->onDialog("DLGDEL").type(entryName, "only").press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
}

// The package variant shares the DLGDEL template with symbol removal, so its caption and label
// have to be set in code. An unloaded pkglib is enough, as the dialog is cancelled at once.
TEST_F(LibraryDialogs, RemovePackageSetsItsCaptionAndLabel) {
    pkglib packages;
    auto* d = new mgrDelPkg(&packages, nullptr);
    responder->onDialog("DLGDEL")
        .call([](HWND dlg) {
            char caption[100];
            GetWindowText(dlg, caption, sizeof caption);
            EXPECT_STREQ("Remove Package Definition", caption);
        })
        .expectText(entryLabel1, "Pkg Name:")
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
}

// Like removal, package export reuses the DLGEXPT template of the symbols and has to replace the
// label text.
TEST_F(LibraryDialogs, ExportOfPackagesNamesItsLabel) {
    pkglib packages;
    auto* d = new mgrExptPkg(&packages, "Export Packages");
    responder->onDialog("DLGEXPT").expectText(entryLabel2, "Pkg Name:").press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
}

// This dialog compares the typed text with the row as shown, so an AKO entry needs its suffix:
// "R2" alone is not found, while "r2  (ako r)" with both blanks matches in any case.
TEST_F(LibraryDialogs, GetSymbolGraphicsComparesWholeRowTexts) {
    auto* d = new mgrMerge(&lib, nullptr);
    responder->onMessageBox(IDOK, "Part not found");
    responder->onMessageBox(IDOK, "appears previously in this library");
    responder->onDialog("DLGMERGE")
        .expectText(entryLabel1, "Library: " + path)
        .selectString(entryList, "R2")
        .expectText(entryName, "R2  (AKO R)")
        .type(entryName, "R2")  // only part of the row's text
        .press(IDOK)
        .type(entryName, "(R)")
        .press(IDOK)
        .type(entryName, "r2  (ako r)")
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    // The suffix serves the comparison only; the result is the bare name in the library's
    // spelling.
    EXPECT_EQ("R2", d->chosenName());
    delete d;
}

TEST_F(LibraryDialogs, ExportProposesAFileNameWithoutSlashesAndWritesTheEntry) {
    auto* d = new mgrExpt(&lib);
    // The same message is used twice: for the first OK, with no symbol name, and for the last,
    // where the symbol is chosen but the file name was cleared.
    responder->onMessageBox(IDOK, "Symbol name not specified");
    responder->onMessageBox(IDOK, "Part not found");
    responder->onMessageBox(IDOK, "Symbol name not specified");
    responder->onDialog("DLGEXPT")
        .expectText(entryLabel3, exportFolderText(sandbox.path()))
        .press(IDOK)
        .type(entryName, "NOPE")
        .press(IDOK)
        .selectString(entryList, "IC/74")
        .expectText(entryName, "IC/74")
        .expectText(entryFile, "IC_74.sym")
        .setText(entryFile, "")
        .press(IDOK)
        .setText(entryFile, "IC_74.sym")
        .press(IDOK)  // written; the dialog stays open
        .expectText(entryLabel1, "...done")
        .expectText(entryName, "")
        .expectText(entryFile, "")
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    // A successful export does not close the dialog, so the result is Cancel and this count is
    // what tells that something was written.
    EXPECT_EQ(1, d->exported);
    delete d;
    // The bare file name was resolved against the working folder. Position 0 below means the file
    // begins with the record, under the name with its slash.
    const std::string written = testsupport::readFile(sandbox.path() + "/IC_74.sym");
    EXPECT_EQ(0u, written.find("*symbol IC/74")) << written;
    // The library keeps the entry's name as it was.
    EXPECT_NE(nullptr, lib.index().find("IC/74"));
    // Exporting only reads the library, so there is nothing to save.
    EXPECT_EQ(0, lib.dirty);
}

// OK on a pattern refills the list, while OK on a file name goes on to check the part name. The
// two boxes are for the empty path at the start and for the cleared part name near the end.
TEST_F(LibraryDialogs, ImportFiltersWithAPatternAndTakesAChosenFile) {
    const std::string folder = sandbox.folder("defs");
    for (const char* f : {"amp.sym", "buf.sym", "notes.txt"}) std::ofstream(folder + "/" + f) << "x\n";
    auto* d = new mgrImpt(&lib, ".sym", "Import Symbol", "&Symbol Name:");
    responder->onMessageBox(IDOK, "Please specify a valid file name");
    responder->onMessageBox(IDOK, "Please specify a name");
    responder->onDialog("DLGIMPT")
        .expectText(importPartLabel, "&Symbol Name:")
        .press(IDOK)
        .type(importPath, folder + "/a*")  // a pattern: the list shows what matches, nothing closes
        .press(IDOK)
        .call([](HWND dlg) { EXPECT_EQ(1, SendDlgItemMessage(dlg, importFiles, LB_GETCOUNT, 0, 0)); })
        .type(importPath, folder + "/*")
        .press(IDOK)
        .call([](HWND dlg) { EXPECT_EQ(2, SendDlgItemMessage(dlg, importFiles, LB_GETCOUNT, 0, 0)); })
        .select(importFiles, 1)
        .expectText(importPath, "buf.sym")
        .expectText(importPart, "buf")
        .setText(importPart, "")
        .press(IDOK)
        .type(importPart, "BUF2")
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_STREQ("BUF2", d->partName());
    // The path field shows just "buf.sym" after the selection, yet the result is the full path,
    // since the dialog keeps the folder of the last pattern.
    EXPECT_EQ(folder + "/buf.sym", std::string(d->filePath()));
    delete d;
}

// A chosen file is shown with its full path, unlike one picked from the list, and it fills in the
// part name ("gate") and the folder as well.
TEST_F(LibraryDialogs, ImportBrowsesWithTheDesktopFileChooser) {
    const std::string folder = sandbox.folder("chosen");
    std::ofstream(folder + "/gate.sym") << "x\n";
    auto* d = new mgrImpt(&lib, ".sym", nullptr, nullptr);
    // Registered first, because pressing the browse button asks for the answer while the script
    // runs.
    responder->onFileDialog(folder + "/gate.sym");
    responder->onDialog("DLGIMPT")
        .press(importBrowse)
        .expectText(importPath, folder + "/gate.sym")
        .expectText(importPart, "gate")
        .expectText(importFolder, folder + "/")
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_STREQ("gate", d->partName());
    delete d;
}

// Adds a second library and the request through which the browser gets its input and returns its
// result. C is in both libraries and L only in the second, so the order of the list decides which
// C counts.
class LibraryBrowser : public LibraryDialogs {
protected:
    void SetUp() override {
        // The base comes first: it creates the sandbox paths and loads lib, which the list refers
        // to.
        LibraryDialogs::SetUp();
        secondPath = sandbox.path() + "/second.slb";
        writeLibrary(secondPath, {{"C", "second capacitor"}, {"L", "inductor"}});
        ASSERT_EQ(0, second.load(secondPath));
        // lib stands first, which makes its C the one that hides the C of the second library.
        list.libraries = {&lib, &second};
        request.libraries = &list;
    }
    void TearDown() override {
        list.libraries.clear();  // the libraries are the test's
        LibraryDialogs::TearDown();
    }
    std::string secondPath;
    symlib second;
    curlibs list;
    partRequest request;
};

// An OK on a row in parentheses is refused, because a lookup by that name would find the earlier
// library's part instead. The dialog stays open and the next row, L, is accepted.
TEST_F(LibraryBrowser, RefusesAPartAnEarlierLibraryDefinesWhenPickedFromTheList) {
    request.part = "L";  // found in the second library
    auto* d = new mgrGetp(&request, "Browse", 0);
    // Already set before the dialog runs: the constructor looks up request.part and finds L in
    // library 1.
    EXPECT_EQ(1, request.libraryRow);
    responder->onMessageBox(IDOK, "This symbol also appears in a previous library");
    responder->onDialog("DLGGETP")
        .expectText(browserName, "L")
        .expectText(browserDescription, "inductor")
        .select(browserParts, 0)  // "(C)": the first library has a C
        .expectText(browserName, "C")
        .expectText(browserDescription, "second capacitor")
        .press(IDOK)
        .select(browserParts, 1)
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    // The results are in the request, so they can be read after the dialog is deleted.
    ASSERT_NE(nullptr, request.found);
    EXPECT_EQ("L", request.part);
    EXPECT_EQ(&second, request.current);
    EXPECT_EQ(secondPath, request.library);
}

// A typed name is looked up from the first library on, whichever one is being browsed: with the
// second selected, "rx" still finds RX in lib and the library row goes back to 0.
TEST_F(LibraryBrowser, ATypedNameIsLookedUpInTheLibrariesInOrder) {
    auto* d = new mgrGetp(&request, nullptr, 0);
    responder->onMessageBox(IDOK, "Please enter a part name");
    responder->onMessageBox(IDOK, "Part not found");
    responder->onDialog("DLGGETP")
        .select(browserLibraries, 1)  // another library: its parts, the first selected
        .expectText(browserName, "C")
        .setText(browserName, "")
        .press(IDOK)
        .setText(browserName, "NOPE")
        .press(IDOK)
        .setText(browserName, "rx")
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    ASSERT_NE(nullptr, request.found);
    // The request gets the library's spelling, RX, not the typed "rx".
    EXPECT_EQ("RX", request.part);
    EXPECT_EQ(0, request.libraryRow);
    EXPECT_EQ(&lib, request.current);
}

TEST_F(LibraryBrowser, WithoutLibrariesOkIsDisabled) {
    // Emptied before the dialog is built, so it finds no library to list.
    list.libraries.clear();
    auto* d = new mgrGetp(&request, nullptr, 0);
    responder->onDialog("DLGGETP")
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK))); })
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
}

}  // namespace

// A long working folder is shown by its end, within the field's 32 characters.
TEST(ExportFolder, ALongFolderIsShownByItsEnd) {
    struct row {
        std::string folder, shown;
    };
    // The 32 letters are the limit and stay whole. The last folder has 44 characters, so its final
    // 29 are kept behind the three dots: 3 + 29 = 32.
    for (const row& r : {row{"/tmp", "/tmp"}, row{std::string(32, 'a'), std::string(32, 'a')},
                         row{"/work/wt/integ/build/sanitize/editor/dialogs", "...build/sanitize/editor/dialogs"}})
        EXPECT_EQ(r.shown, exportFolderText(r.folder)) << r.folder;
}
