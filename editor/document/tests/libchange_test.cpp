// Library change propagation over two open designs: a redefined symbol shows in both, a deleted
// library leaves "UNKNOWN" in its place, the settings' list reloaded; and the three questions
// before operations that lose undo information.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "editor/document/designlookup.h"
#include "editor/document/libchange.h"
#include "editor/document/schematic.h"
#include "editor/document/tests/designfixture.h"
#include "editor/document/tests/documenttest.h"
#include "editor/document/tests/fakeshell.h"
#include "editor/document/tests/libtext.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/libraries/liblist.h"
#include "editor/draw/layers.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/symitems.h"

namespace {

using doctest::libraryFileText;
using doctest::smallSymbol;

// Drives the library change requests against two open designs that both show symbol R from
// parts.slb, then checks what the designs draw and what the fake shell was told to do. The fixture
// puts parts.slb and then base.slb into the global symbol list, places one R on page 1 of both
// designs and registers them with the shell; a test then rewrites or deletes a file and calls the
// request. The lower-level calls hand replaced libraries back in a retired list, which
// librariesChanged empties or the test deletes itself. The confirm functions are run from a table
// of settings, answers and undo stamps.
class LibChange : public doctest::documentTest {
protected:
    doctest::fakeShell shell;
    std::unique_ptr<schematic> one, two;
    std::string partsPath;

    void SetUp() override {
        documentTest::SetUp();
        writeParts("first");
        sandbox.file("base.slb", libraryFileText({{"UNKNOWN", smallSymbol("UNKNOWN", "stand-in")}}));
        // The order matters: parts.slb becomes libraries[0] and base.slb libraries[1], and tests
        // pick them by those positions. Both files have to be written before this, as the library
        // is read from the sandbox folder.
        ASSERT_EQ(0, theSymbolLibraries().addLibraryFrom("parts.slb", false, false, sandbox.path().c_str()));
        ASSERT_EQ(0, theSymbolLibraries().addLibraryFrom("base.slb", false, false, sandbox.path().c_str()));
        // Taken from the library object and not put together by hand, so that it is the very text
        // the managers compare file names with.
        partsPath = theSymbolLibraries().libraries[0]->fileName();
        one = std::make_unique<schematic>();
        two = std::make_unique<schematic>();
        // The second design names the library in its own list as well.
        ASSERT_EQ(0, two->setLibrarySpecs({"parts [.slb]"}));
        // An empty file is enough to give the design a place on disk. The list specification is
        // set first, so that loadLibraries has it to work from.
        ASSERT_EQ(0, two->open(sandbox.file("two.sch", "").c_str(), "rb"));
        ASSERT_EQ(0, two->loadLibraries());
        for (schematic* d : {one.get(), two.get()}) {
            page* pg = d->insertPage(1, "p");
            doctest::placeItem(*pg, *d, new part, "R", point{0, 0});
            // Placing the part must not count as undo history, or the tests that look at stamps
            // would start from the wrong state.
            pg->clearHistory();
            shell.open.push_back(d);
        }
    }
    void TearDown() override {
        // The designs go before the base fixture is taken down. The settings below are global, so
        // a value left changed would carry over into the next test.
        one.reset();
        two.reset();
        cfg_WarnUndoRedo.restoreDefault();
        cfg_WarnUndoRedoLoseUndo.restoreDefault();
        cfg_WarnUndoRedoSymlib.restoreDefault();
        documentTest::TearDown();
    }
    // Rewrites the same file with a single record R. The description is the one thing that differs
    // between versions, so reading it back through shown() tells which version a design draws.
    void writeParts(const char* description) {
        sandbox.file("parts.slb", libraryFileText({{"R", smallSymbol("R", description)}}));
    }
    // Needs page 1 loaded with at least one part on it, and the casts are unchecked. Once R has
    // turned into a port the parts list is empty, so that test reads the port list itself.
    static libsymdef* shown(schematic& d) {
        page* pg = d.findRecord(1)->pg;
        auto* p = static_cast<basepart*>(pageItemListIter(pg->parts).first());
        return static_cast<libsymdef*>(p->symbol);
    }
};

TEST_F(LibChange, ARedefinedSymbolShowsInEveryOpenDesign) {
    ASSERT_EQ("first", shown(*one)->description);
    // The pointers are compared, not the texts: the second design names the library in its own
    // list, yet both designs share one definition object.
    ASSERT_EQ(shown(*one), shown(*two));
    writeParts("second");
    ASSERT_EQ(0, libraryFilesChangedRequest(shell, {partsPath}));
    for (schematic* d : {one.get(), two.get()}) {
        EXPECT_EQ("second", shown(*d)->description);
        // The description alone could come from a copy; the definition must also belong to the
        // library that is now registered under the path.
        EXPECT_EQ(theSymbolLibraries().findByFileName(partsPath), shown(*d)->library);
        EXPECT_EQ(1, shell.invalidated[d->findRecord(1)->pg]);
    }
    EXPECT_EQ(theSymbolLibraries().findByFileName(partsPath), two->symbolLibraries.libraries.at(0));
    // The status line gets the message once and is then cleared with 0.
    EXPECT_EQ((std::vector<int>{msgUpdatingDesigns, 0}), shell.statuses);
    EXPECT_EQ(1, shell.refreshes);
    EXPECT_EQ(1, shell.resyncs);
    EXPECT_EQ(1, shell.partListMarks);

    // A file no manager holds changes nothing; one that cannot be read keeps the old library.
    shell.statuses.clear();
    EXPECT_EQ(0, libraryFilesChangedRequest(shell, {sandbox / "other.slb"}));
    sandbox.file("parts.slb", "not a library\n");
    EXPECT_NE(0, libraryFilesChangedRequest(shell, {partsPath}));
    EXPECT_EQ("second", shown(*one)->description);
    EXPECT_TRUE(shell.statuses.empty());
}

TEST_F(LibChange, APartWhoseSymbolBecameAPortIsReplacedAndItsHistoryGoes) {
    page* pg = one->findRecord(1)->pg;
    // The id is kept as a number because the part object is replaced. The port that takes its
    // place must carry the same id.
    const std::uint32_t id = pageItemListIter(pg->parts).first()->itemId;
    pg->currentStamp = pg->highestStamp = 3;  // an undo history that refers to the old definition
    // Type g in place of the p that smallSymbol writes is what makes the symbol a port. The name R
    // stays the same, so the placed item still finds it.
    const char* const portRecord = "*symbol R\nd now a port\n@type g\n@attributes\n@pins\n@graphics 40 20 0 10 10\n";
    sandbox.file("parts.slb", libraryFileText({{"R", portRecord}}));
    ASSERT_EQ(0, libraryFilesChangedRequest(shell, {partsPath}));
    EXPECT_EQ(0, pg->parts.count());
    ASSERT_EQ(1, pg->ports.count());
    schitem* port = pageItemListIter(pg->ports).first();
    EXPECT_EQ(id, port->itemId);
    EXPECT_EQ("now a port", static_cast<libsymdef*>(static_cast<basepart*>(port)->symbol)->description);
    EXPECT_EQ(1, pg->currentStamp);
    EXPECT_EQ(nullptr, pg->touched.head);
}

TEST_F(LibChange, AChangedPackageLibraryIsReadAgain) {
    sandbox.file("q.plb", libraryFileText({{"7400", doctest::quadNandPackage()}}));
    ASSERT_EQ(0, thePackageLibraries().addLibraryFrom("q.plb", false, false, sandbox.path().c_str()));
    genericLib* old = thePackageLibraries().libraries.at(0);
    const std::string path = old->fileName();
    int changed = 0;
    retiredLibraries retired;
    // The first of two steps: the file is read into a new library object, and the old one is put
    // on the retired list, not deleted, because open designs may still point into it.
    ASSERT_EQ(0, libraryFileChanged(shell, path, &changed, &retired));
    EXPECT_EQ(1, changed);
    EXPECT_EQ((retiredLibraries{old}), retired);
    genericLib* fresh = thePackageLibraries().findByFileName(path);
    // The old object is still alive here, so the new one cannot have been given its address and
    // the comparison is sound.
    EXPECT_NE(old, fresh);
    EXPECT_EQ(fresh, thePackageLibraries().cache.findByFileName(path));
    // The second step brings the designs over to the new library and only then lets the retired
    // ones go, leaving the list empty.
    ASSERT_EQ(0, librariesChanged(shell, &retired));
    EXPECT_TRUE(retired.empty());
}

TEST_F(LibChange, TheSymbolEditorsWriteRefreshesAndLeavesItsLibraryToIt) {
    genericLib* edited = theSymbolLibraries().findByFileName(partsPath);
    writeParts("edited");
    // Unlike the file requests, this call does not delete the library it replaces, since the
    // symbol editor that passed it in still owns it. That is why the test deletes it below, after
    // the last comparison with its address.
    ASSERT_EQ(0, libraryEdited(shell, edited, nullptr));
    EXPECT_EQ("edited", shown(*two)->description);
    EXPECT_NE(edited, theSymbolLibraries().findByFileName(partsPath));
    EXPECT_EQ(2, shell.partListMarks);  // by the reload and after it
    delete edited;                      // the caller's own again
    shell.editorLibrary = partsPath;
    EXPECT_EQ(1, isLibraryInSymbolEditor(shell, partsPath.c_str()));
    EXPECT_EQ(0, isLibraryInSymbolEditor(shell, (sandbox / "base.slb").c_str()));
}

TEST_F(LibChange, ADeletedLibraryLeavesTheStandInInEveryDesign) {
    ASSERT_EQ(0, ::unlink(partsPath.c_str()));
    ASSERT_EQ(0, libraryFilesDeletedRequest(shell, {partsPath}));
    for (schematic* d : {one.get(), two.get()}) EXPECT_EQ("stand-in", shown(*d)->description);
    EXPECT_EQ(nullptr, theSymbolLibraries().findByFileName(partsPath));
    // The cache is checked apart from the list: an entry left there would still be found by file
    // name.
    EXPECT_EQ(nullptr, theSymbolLibraries().cache.findByFileName(partsPath));
    EXPECT_TRUE(two->symbolLibraries.libraries.empty());
}

TEST_F(LibChange, ADefinitionNothingCanReplaceOutlivesItsDeletedLibrary) {
    // Without a stand-in the part keeps its definition: its library must not go under it.
    const std::string basePath = theSymbolLibraries().libraries[1]->fileName();
    ASSERT_EQ(0, ::unlink(partsPath.c_str()));
    ASSERT_EQ(0, ::unlink(basePath.c_str()));
    // Both files go in one request, so UNKNOWN disappears together with R and nothing is left to
    // replace it. The call reports failure, and reading the descriptions below still needs the old
    // definitions to be alive.
    EXPECT_NE(0, libraryFilesDeletedRequest(shell, {partsPath, basePath}));
    EXPECT_EQ("first", shown(*one)->description);
    EXPECT_EQ("first", shown(*two)->description);
}

TEST_F(LibChange, AMarkerLibraryDeletedCountsOnlyThroughTheOpenDesigns) {
    sandbox.file("marker.slb", libraryFileText({{"M", smallSymbol("M")}}));
    curlibs markers;
    ASSERT_EQ(0, markers.addLibraryFrom("marker.slb", false, false, sandbox.path().c_str()));
    const std::string markerPath = markers.libraries[0]->fileName();
    shell.markers = &markers;
    const std::vector<schematic*> designs = shell.open;
    shell.open.clear();
    // Starts at 1 so that the 0 checked below must have been written by the call.
    int changed = 1;
    retiredLibraries retired;
    ASSERT_EQ(0, libraryFileDeleted(shell, markerPath, &changed, &retired));
    EXPECT_EQ(0, changed);
    EXPECT_TRUE(markers.libraries.empty());
    EXPECT_EQ(nullptr, theSymbolLibraries().cache.findByFileName(markerPath));
    ASSERT_EQ(1u, retired.size());
    // No librariesChanged follows the direct call, so the retired library has to be deleted here.
    delete retired[0];
    // With designs open the removal from their lists is the change.
    shell.open = designs;
    // The file was never removed from disk, so the same library can be added a second time.
    ASSERT_EQ(0, markers.addLibraryFrom("marker.slb", false, false, sandbox.path().c_str()));
    ASSERT_EQ(0, libraryFilesDeletedRequest(shell, {markerPath}));
    EXPECT_EQ(1, shell.refreshes);
}

TEST_F(LibChange, TheSettingsListChangedReloadsTheListsThenTheSymbols) {
    sandbox.file("newer.slb", libraryFileText({{"R", smallSymbol("R", "newer")}}));
    shell.needsRebuild = true;
    // Runs after the old lists have been emptied and before the symbols are looked up again. The
    // order of the two additions decides the result: R is found in newer.slb, while UNKNOWN still
    // comes from base.slb.
    shell.reloadLists = [&] {
        // The lists the settings now name: the newer library first.
        EXPECT_TRUE(theSymbolLibraries().libraries.empty());
        theSymbolLibraries().addLibraryFrom("newer.slb", false, false, sandbox.path().c_str());
        theSymbolLibraries().addLibraryFrom("base.slb", false, false, sandbox.path().c_str());
        return 0;
    };
    ASSERT_EQ(0, libraryListChanged(shell));
    EXPECT_FALSE(shell.needsRebuild);
    EXPECT_EQ("newer", shown(*one)->description);
    EXPECT_EQ("first", shown(*two)->description);  // its own list comes first
    EXPECT_EQ(0, shell.raised);
    // A reload that reported something brings the viewer up.
    shell.reloadLists = [] { return 1; };
    // A nonzero result from the reload raises the viewer but does not make the whole call fail.
    ASSERT_EQ(0, libraryListChanged(shell));
    EXPECT_EQ(1, shell.raised);

    notifyLibPathChanged(shell);
    EXPECT_EQ(1u, shell.libraryPaths.size());
    EXPECT_EQ(0, closeLibraryFiles(nullptr));
}

TEST_F(LibChange, QuestionsBeforeLosingUndo) {
    // One row is one call. Answer 1 confirms and 2 cancels; stamp 1 means a page without undo
    // history and 2 a page with some. asked lists the message numbers expected, and settingAfter
    // shows whether a checked box has switched the question off.
    struct question {
        const char* why;
        cfgbool* setting;
        int settingOn, answer, checkBox, stamp;
        int (*confirm)(openDesigns&, page*);
        int expected;
        std::vector<int> asked;
        int settingAfter;
    };
    auto irreversible = [](openDesigns& s, page*) { return confirmIrreversible(s); };
    auto loseUndo = [](openDesigns& s, page* pg) { return confirmLoseUndo(s, pg); };
    auto libraryEdit = [](openDesigns& s, page*) { return confirmLibraryEdit(s); };
    const question cases[] = {
        {"library edit switched off", &cfg_WarnUndoRedoSymlib, 0, 2, 0, 1, libraryEdit, 1, {}, 0},
        {"box checked and confirmed", &cfg_WarnUndoRedoSymlib, 1, 1, 1, 1, libraryEdit, 1, {29193}, 0},
        {"cancelled", &cfg_WarnUndoRedo, 1, 2, 0, 1, irreversible, 0, {29170}, 1},
        {"no undo history asks the plain question", &cfg_WarnUndoRedoLoseUndo, 1, 1, 0, 1, loseUndo, 1, {29170}, 1},
        {"undo history", &cfg_WarnUndoRedoLoseUndo, 1, 2, 0, 2, loseUndo, 0, {29171}, 1},
        {"lose-undo switched off", &cfg_WarnUndoRedoLoseUndo, 0, 2, 0, 2, loseUndo, 1, {}, 0},
    };
    for (const question& c : cases) {
        c.setting->restoreDefault();
        // The value is set anew for each row because a confirmed question with its box checked
        // turns the setting to 0. In the switched-off rows the answer is 2, so a result of 1
        // proves that nothing was asked.
        c.setting->setValue(c.settingOn);
        shell.asked.clear();
        shell.answer = c.answer;
        shell.checkBox = c.checkBox;
        page* pg = one->findRecord(1)->pg;
        pg->currentStamp = c.stamp;
        EXPECT_EQ(c.expected, c.confirm(shell, pg)) << c.why;
        EXPECT_EQ(c.asked, shell.asked) << c.why;
        EXPECT_EQ(c.settingAfter, c.setting->value) << c.why;
        pg->currentStamp = 1;
    }
    // A switch turned off by its box is written at exit.
    cfg_WarnUndoRedoSymlib.restoreDefault();
    shell.checkBox = 1;
    shell.answer = 1;
    ASSERT_EQ(1, confirmLibraryEdit(shell));
    // The changed mark is what gets the switched-off setting written out.
    EXPECT_EQ(1, cfg_WarnUndoRedoSymlib.changed);
}

}  // namespace

TEST_F(LibChange, APartTakesThePackageOfItsLibraryReadAgain) {
    sandbox.file("q.plb", libraryFileText({{"7400", doctest::quadNandPackage()}}));
    ASSERT_EQ(0, thePackageLibraries().addLibraryFrom("q.plb", false, false, sandbox.path().c_str()));
    const std::string path = thePackageLibraries().libraries.at(0)->fileName();
    page* pg = one->findRecord(1)->pg;
    auto* p = static_cast<part*>(pageItemListIter(pg->parts).first());
    // The component attribute names the package, so the part can look up 7400 in q.plb.
    p->attributes->append(attribute::attributeById(ATTR_COMPONENT, "7400", LAYER_ATTRIBUTES));
    {
        // The lookup lives in its own block so that it is gone before the library under it is
        // replaced.
        designLibraryLookup lookup(*one);
        ASSERT_EQ(0, p->updatePackageInfo(lookup.packageLookup(), nullptr));
    }
    pkgdef* before = p->package();
    ASSERT_NE(nullptr, before);
    int changed = 0;
    retiredLibraries retired;
    ASSERT_EQ(0, libraryFileChanged(shell, path, &changed, &retired));
    // The old library object is deleted here: a part still bound to its package would dangle.
    ASSERT_EQ(0, librariesChanged(shell, &retired));
    // before may point into a deleted library by now, so it is compared and never followed. The
    // new package was made while the old one still existed, hence the addresses must differ.
    EXPECT_NE(before, p->package());
    EXPECT_EQ(one->findPackageDef("7400", nullptr), p->package());
    EXPECT_NE(nullptr, p->package());
}
