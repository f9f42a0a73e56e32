// Package library lists and the manager: shared library objects, the search path, lookups, the
// library list entries and the index cache cycle.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "editor/libraries/tests/libfiles.h"
#include "testsupport/sandbox.h"

namespace {

using libtest::libraryText;
using libtest::packageRecord;
using libtest::symbolRecord;

// One start-up of a manager from the cache file: cleared, loaded, the cache written when dirty.
// The ids of the current libraries go to ids (0 for a library served from the cache); the result
// is the dirty flag.
template <class Manager>
bool cacheCycle(Manager& mgr, const std::string& cachePath, const std::vector<std::string>& names,
                const libCacheStatus& status, std::vector<unsigned>& ids) {
    // Clearing first means that whatever the manager holds afterwards came from the cache file or
    // from the library files, not from an earlier cycle.
    mgr.clear();
    {
        // The block ends the reader's life before the same path is opened for writing below. In a
        // first cycle the file does not exist yet, and loading is still expected to return 0.
        zfile in(pathName(cachePath), "rb");
        EXPECT_EQ(0, mgr.loadIndexCache(&in, names, status));
    }
    ids.clear();
    for (genericLib* l : mgr.libraries) ids.push_back(l->id);
    if (mgr.dirty) {
        zfile out(pathName(cachePath), "wb");
        EXPECT_EQ(0, mgr.saveIndexCache(out));
    }
    // Read after the save: callers expect true from a cycle that wrote the cache, so saving must
    // leave the flag as it was.
    return mgr.dirty;
}

// Fixture for tests that work on the two process-wide managers. LIBPATH points to the sandbox
// folder, so a bare name such as q.plb is found there. Both the managers and the path outlive a
// single test, which is why TearDown empties them; a library left in a manager would change the
// counts the next test checks.
class LibraryLists : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        testsupport::SandboxTest::SetUp();
        libFolder = sandbox.folder("lib");
        cfg_LIBPATH.fromString(libFolder.c_str());
    }
    void TearDown() override {
        // GoogleTest runs this after the test body has returned, so the lists declared there are
        // already gone when the managers are cleared.
        thePackageLibraries().clear();
        theSymbolLibraries().clear();
        cfg_LIBPATH.fromString("");
    }
    // Returns the full path because setTime and the cache records need it, while the lists are
    // given the bare name.
    std::string put(const std::string& folder, const std::string& name, const std::string& text) {
        testsupport::writeFile(folder + "/" + name, text);
        return folder + "/" + name;
    }
    // Fixed whole-second times make the cache tests independent of how fast the files are written.
    // The assertion needs a void function, and a failure ends only this helper, not the test that
    // called it.
    static void setTime(const std::string& path, long seconds) {
        struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(0, ::utimes(path.c_str(), times));
    }
    std::string libFolder;
};

TEST_F(LibraryLists, TwoDesignsShareOneLibraryObject) {
    put(libFolder, "q.plb", libraryText({{"P1", packageRecord("P1")}}));
    pkgliblist first, second;
    ASSERT_EQ(0, first.addLibrary("q.plb", false));
    ASSERT_EQ(0, second.addLibrary("q.plb", false));
    // Compares pointers: the second addLibrary must hand out the object the first one loaded, not
    // another copy of the same file.
    EXPECT_EQ(first.libraries[0], second.libraries[0]);
    EXPECT_EQ(1u, thePackageLibraries().cache.libraries.size());
    EXPECT_TRUE(first.sameAs(second));
    int error = -1;
    pkgdef* p = second.findPackage("P1", &error, false, nullptr);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, error);
    // The package was loaded through the second list. Getting the same pointer from the first
    // shows that the loaded definition is kept with the shared library and not with a list.
    EXPECT_EQ(p, first.findPackage("P1", nullptr, false, nullptr));
}

TEST_F(LibraryLists, DesignFolderWinsOverLibraryPath) {
    const std::string design = sandbox.folder("design");
    // Both files are called q.plb, so only the package names inside them can tell which one was
    // opened.
    put(libFolder, "q.plb", libraryText({{"FROMPATH", packageRecord("FROMPATH")}}));
    put(design, "q.plb", libraryText({{"FROMDESIGN", packageRecord("FROMDESIGN")}}));
    pkgliblist list;
    ASSERT_EQ(0, list.addLibraryFrom("q.plb", false, true, design.c_str()));
    EXPECT_NE(nullptr, list.findPackage("FROMDESIGN", nullptr, false, nullptr));
    EXPECT_EQ(nullptr, list.findPackage("FROMPATH", nullptr, false, nullptr));
}

TEST_F(LibraryLists, MissingAndEmptyLibrariesAreNotFound) {
    put(libFolder, "empty.plb", "");
    pkgliblist list;
    EXPECT_EQ(msgLibNotFound, list.addLibrary("empty.plb", false));
    EXPECT_EQ(msgLibNotFound, list.addLibrary("absent.plb", true));
    EXPECT_TRUE(list.libraries.empty());
    // Two failed calls leave two reports in call order, and the file name is the report's text. A
    // file of no bytes is treated like one that does not exist.
    ASSERT_EQ(2u, list.reports.size());
    EXPECT_EQ("empty.plb", list.reports[0].text);
}

TEST_F(LibraryLists, LookupOrderAndGlobalList) {
    put(libFolder, "a.plb", libraryText({{"R", packageRecord("R", "A8")}}));
    // R is an alias here and a main name in a.plb. The footprints A8 and B8 show which library
    // answered.
    put(libFolder, "b.plb", libraryText({{"X,R", packageRecord("X", "B8")}, {"ONLYB", packageRecord("ONLYB")}}));
    pkgliblist design;
    ASSERT_EQ(0, design.addLibrary("a.plb", false));
    ASSERT_EQ(0, thePackageLibraries().addLibrary("b.plb", false));
    // The global list may be searched here, but the design's own library comes first, so the
    // answer is A8.
    EXPECT_EQ("A8", design.findPackage("R", nullptr, true, nullptr)->defaultPackageType());
    EXPECT_EQ(nullptr, design.findPackage("ONLYB", nullptr, false, nullptr));
    EXPECT_NE(nullptr, design.findPackage("ONLYB", nullptr, true, nullptr));
    const std::string bPath = thePackageLibraries().libraries[0]->fileName();
    // Naming a library file sends the lookup to that library: it answers although it is only in
    // the global list, the global flag is false and the design has an R of its own.
    EXPECT_EQ("B8", design.findPackage("R", nullptr, false, bPath.c_str())->defaultPackageType());
    pkgliblist all;
    design.collectInto(all, true);
    EXPECT_EQ(2u, all.libraries.size());
}

TEST_F(LibraryLists, LibLines) {
    put(libFolder, "q.plb", libraryText({{"P1", packageRecord("P1")}}, 4242));
    pkgliblist list;
    ASSERT_EQ(0, list.addLibrary("q.plb", false));
    const std::string out = sandbox.path() + "/lines.txt";
    {
        zfile f(pathName(out), "w");
        ASSERT_EQ(0, list.writeLibLines(f));
    }
    // The number is the id from the library's version line, here the 4242 given to libraryText.
    // The path is written in quotes.
    EXPECT_EQ("lib \"" + list.libraries[0]->fileName() + "\" 4242\n", testsupport::readFile(out));
}

// One row of the entry table. The first extension in the brackets fills symbol and the second
// fills package, whatever the extensions are: `mylib [.plb]` gives symbol `mylib.plb` and an empty
// package. Without brackets the text itself is the file name. The shown name has neither quotes
// nor brackets.
struct EntryCase {
    const char* text;
    const char* symbol;
    const char* package;
    const char* shown;
};

TEST(LibraryListEntry, Table) {
    const EntryCase cases[] = {
        {"\"analog\" [.slb,.plb]", "analog.slb", "analog.plb", "analog"},
        {"analog [.slb]", "analog.slb", "", "analog"},
        {"analog.slb", "analog.slb", "", "analog.slb"},
        {"\"my lib\" [.slb,.plb]", "my lib.slb", "my lib.plb", "my lib"},
        {"mylib [.plb]", "mylib.plb", "", "mylib"},
        {"lib/parts [ .slb , .plb ]", "lib/parts.slb", "lib/parts.plb", "lib/parts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string sym, pkg, shown;
        EXPECT_EQ(0, parseLibraryListEntry(c.text, &sym, &pkg, &shown));
        EXPECT_EQ(c.symbol, sym);
        EXPECT_EQ(c.package, pkg);
        EXPECT_EQ(c.shown, shown);
    }
}

TEST_F(LibraryLists, IndexCacheCycle) {
    const std::vector<std::string> names = {"a.plb", "b.plb", "c.plb"};
    // The ids 11, 22 and 33 differ so that the list filled by cacheCycle shows which libraries
    // were read from their files; one served from the cache has 0.
    const std::string a = put(libFolder, "a.plb", libraryText({{"PA", packageRecord("PA")}}, 11));
    const std::string b = put(libFolder, "b.plb", libraryText({{"PB", packageRecord("PB")}}, 22));
    const std::string c =
        put(libFolder, "c.plb", libraryText({{"PC0", packageRecord("PC0")}, {"PC", packageRecord("PC", "C14")}}, 33));
    for (const auto& p : {a, b, c}) setTime(p, 1700000000);
    const std::string cachePath = sandbox.path() + "/global.pix";
    std::vector<std::string> shown;
    libCacheStatus status{[&shown](const std::string& t) { shown.push_back(t); }, nullptr};

    // Status is captured by reference, so the error callback assigned near the end of the test is
    // in force for the last cycle.
    auto cycle = [&](std::vector<unsigned>& ids) {
        return cacheCycle(thePackageLibraries(), cachePath, names, status, ids);
    };
    std::vector<unsigned> ids;
    // Build: no cache yet, every library from its file, the cache written.
    EXPECT_TRUE(cycle(ids));
    EXPECT_EQ((std::vector<unsigned>{11, 22, 33}), ids);
    EXPECT_EQ("Loading Indexes for a.plb", shown[0]);
    // Reuse: every library from the cache (id 0), nothing to write; bodies are found.
    EXPECT_FALSE(cycle(ids));
    EXPECT_EQ((std::vector<unsigned>{0, 0, 0}), ids);
    // PC is the second record of c.plb, and the first one has the default footprint DIP8. Getting
    // C14 shows that the position restored from the cache leads to the right body and not just to
    // the start of the bodies.
    pkgdef* pc = thePackageLibraries().findPackage("PC", nullptr, false, nullptr);
    ASSERT_NE(nullptr, pc);
    EXPECT_EQ("C14", pc->defaultPackageType());
    // Touch the second library: the first stays cached, the second and third are read again.
    put(libFolder, "b.plb", libraryText({{"PB", packageRecord("PB")}, {"PB2", packageRecord("PB2")}}, 44));
    setTime(b, 1700000100);
    EXPECT_TRUE(cycle(ids));
    // The third library did not change and is still read again: cached indexes are used only up to
    // the first library that does not match its record. One changed file therefore costs the
    // reading of those listed after it.
    EXPECT_EQ((std::vector<unsigned>{0, 44, 33}), ids);
    // A second start with nothing to write shows that the cycle before stored the new index. PB2
    // exists only in the changed file, so finding it confirms this.
    EXPECT_FALSE(cycle(ids));
    EXPECT_NE(nullptr, thePackageLibraries().findPackage("PB2", nullptr, false, nullptr));
    // Same time, another size: not trusted.
    put(libFolder, "b.plb", libraryText({{"PB", packageRecord("PB")}}, 55));
    // The time is set back to the value the cache holds, which leaves the size as the difference:
    // the file has one record less.
    setTime(b, 1700000100);
    EXPECT_TRUE(cycle(ids));
    EXPECT_EQ((std::vector<unsigned>{0, 55, 33}), ids);
    // A damaged cache costs only time: a record that matches its library but whose index is
    // damaged is reported, its library dropped from the manager and read from its file.
    std::uint32_t time = 0;
    long long size = 0;
    // Taking the stamp from the library code itself makes the handwritten record match a.plb in
    // time and size. The loader then goes on to the index text, which is where the damage is.
    ASSERT_TRUE(libraryFileStamp(a, time, size));
    testsupport::writeFile(cachePath, "*symlib 23 16.6 " + std::to_string(time) + " \"" + a + "\" " +
                                          std::to_string(size) + "\nnot an index line\n");
    std::vector<int> errors;
    status.error = [&errors](int id, const std::string&) { errors.push_back(id); };
    EXPECT_TRUE(cycle(ids));
    EXPECT_EQ((std::vector<unsigned>{11, 55, 33}), ids);
    EXPECT_EQ((std::vector<int>{msgLibBadIndexEntry}), errors);
    // Three and not four: the library begun from the damaged record must also be gone from the
    // shared cache list, or a.plb would be there twice.
    EXPECT_EQ(3u, thePackageLibraries().cache.libraries.size());
}

// symbol lists -----------------------------------------------------------------------------------

TEST_F(LibraryLists, SymbolListsShareLibrariesAndPreferTheDesignFolder) {
    const std::string design = sandbox.folder("design");
    put(libFolder, "s.slb", libraryText({{"R", symbolRecord("R", "from path")}}, 7));
    put(design, "d.slb", libraryText({{"R", symbolRecord("R", "from design")}}));
    put(libFolder, "d.slb", libraryText({{"R", symbolRecord("R", "shadowed")}}));
    put(libFolder, "empty.slb", "");
    curlibs first, second;
    ASSERT_EQ(0, first.addLibrary("s.slb", false));
    ASSERT_EQ(0, second.addLibrary("s.slb", false));
    EXPECT_EQ(first.libraries[0], second.libraries[0]);
    // The shared list code works with genericLib pointers, so this checks that the symbol manager
    // really creates symlib objects.
    EXPECT_NE(nullptr, dynamic_cast<symlib*>(first.libraries[0]));
    EXPECT_EQ(1u, theSymbolLibraries().cache.libraries.size());
    // The two managers keep separate cache lists: loading a symbol library must not add to the
    // package side.
    EXPECT_TRUE(thePackageLibraries().cache.libraries.empty());
    bool created = false;
    libsymdef* r = first.findSymbol("R", false, &created);
    ASSERT_NE(nullptr, r);
    EXPECT_TRUE(created);
    EXPECT_EQ(r, second.findSymbol("R", false, &created));
    // The symbol was already loaded through the first list, and both lists share the library, so
    // this lookup creates nothing.
    EXPECT_FALSE(created);

    // With true as second argument the new library goes to the front, so s.slb moves from place 0
    // to place 1 in this list. The design folder is searched before LIBPATH, which also has a
    // d.slb.
    ASSERT_EQ(0, second.addLibraryFrom("d.slb", true, true, design.c_str()));
    EXPECT_EQ(first.libraries[0], second.libraries[1]);
    libsymdef* fromDesign = second.findSymbol("R", false, nullptr);
    ASSERT_NE(nullptr, fromDesign);
    EXPECT_EQ(second.libraries[0], fromDesign->library);

    EXPECT_EQ(msgLibNotFound, first.addLibrary("empty.slb", false));
    // A failed add must leave the list as it was.
    EXPECT_EQ(1u, first.libraries.size());

    const std::string out = sandbox.path() + "/lines.txt";
    {
        zfile f(pathName(out), "w");
        ASSERT_EQ(0, first.writeLibLines(f));
    }
    EXPECT_EQ("lib \"" + first.libraries[0]->fileName() + "\" 7\n", testsupport::readFile(out));
}

TEST_F(LibraryLists, SymbolLookupStopsAtTheFirstLibraryHoldingTheName) {
    // The BAD record stops after its `@type` line and cannot be loaded, while b.slb offers BAD as
    // an alias and g.slb has a complete one. This separates "not in the library" from "there but
    // unreadable".
    put(libFolder, "a.slb", libraryText({{"R", symbolRecord("R", "in a")}, {"BAD", "*symbol BAD\n@type p\n"}}));
    put(libFolder, "b.slb", libraryText({{"X,R,BAD", symbolRecord("X", "in b")}}));
    put(libFolder, "g.slb", libraryText({{"BAD", symbolRecord("BAD", "global")}, {"G", symbolRecord("G")}}));
    curlibs design;
    ASSERT_EQ(0, design.addLibrary("a.slb", false));
    ASSERT_EQ(0, design.addLibrary("b.slb", false));
    ASSERT_EQ(0, theSymbolLibraries().addLibrary("g.slb", false));
    libsymdef* r = design.findSymbol("R", false, nullptr);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(design.libraries[0], r->library);
    // A's record of BAD cannot be read: B is not tried; only the global list may answer.
    EXPECT_EQ(nullptr, design.findSymbol("BAD", false, nullptr));
    // Starts as true so that the later check shows the call has set it. A symbol from the global
    // list is expected to give false, even on its first lookup.
    bool created = true;
    libsymdef* global = design.findSymbol("BAD", true, &created);
    ASSERT_NE(nullptr, global);
    EXPECT_EQ(theSymbolLibraries().libraries[0], global->library);
    EXPECT_FALSE(created);
    EXPECT_EQ(nullptr, design.findSymbol("G", false, nullptr));
    EXPECT_NE(nullptr, design.findSymbol("G", true, nullptr));
    curlibs all;
    design.collectInto(all, true);
    EXPECT_EQ(3u, all.libraries.size());
}

TEST_F(LibraryLists, SymbolManagerReplacesAndCloses) {
    put(libFolder, "a.slb", libraryText({{"R", symbolRecord("R")}}));
    curlibs design;
    ASSERT_EQ(0, design.addLibrary("a.slb", false));
    symlibmgr& mgr = theSymbolLibraries();
    // Kept in a variable because the test has to delete this object itself once the manager has
    // let go of it.
    genericLib* old = design.libraries[0];
    // Only in the cache list: the symbol manager still answers the library it replaced.
    auto* fresh = new symlib();
    ASSERT_EQ(0, fresh->load(old->fileName()));
    // The new object takes the old one's place in the cache list, and the old one is handed back
    // for the caller to delete.
    EXPECT_EQ(old, mgr.replaceSameFile(fresh));
    EXPECT_EQ(fresh, mgr.cache.libraries[0]);
    delete old;
    mgr.closeAllFiles();
    // A parked file opens again when a body is read.
    EXPECT_NE(nullptr, fresh->loadSymbol("R"));
    // Closing by file name takes the library out of the cache list; fresh is not used after this.
    mgr.closeLibrary(fresh->fileName());
    EXPECT_TRUE(mgr.cache.libraries.empty());
    // The package manager answers only for its current list.
    put(libFolder, "q.plb", libraryText({{"P1", packageRecord("P1")}}));
    pkgliblist packages;
    ASSERT_EQ(0, packages.addLibrary("q.plb", false));
    genericLib* oldPackages = packages.libraries[0];
    auto* freshPackages = new pkglib();
    ASSERT_EQ(0, freshPackages->load(oldPackages->fileName()));
    // The result is null although the cache list entry has been replaced, so the old object can
    // only be deleted through the pointer saved before the call.
    EXPECT_EQ(nullptr, thePackageLibraries().replaceSameFile(freshPackages));
    EXPECT_EQ(freshPackages, thePackageLibraries().cache.libraries[0]);
    delete oldPackages;
}

TEST_F(LibraryLists, SymbolIndexCacheCycle) {
    const std::vector<std::string> names = {"a.slb", "b.slb"};
    const std::string a = put(libFolder, "a.slb", libraryText({{"SA", symbolRecord("SA")}}, 11));
    const std::string b =
        put(libFolder, "b.slb", libraryText({{"S0", symbolRecord("S0")}, {"SB", symbolRecord("SB", "bee")}}, 22));
    for (const auto& p : {a, b}) setTime(p, 1700000000);
    const std::string cachePath = sandbox.path() + "/global.six";
    auto cycle = [&](std::vector<unsigned>& ids) {
        // An empty status has no callbacks, so loading and reporting must work without them.
        return cacheCycle(theSymbolLibraries(), cachePath, names, libCacheStatus{}, ids);
    };
    std::vector<unsigned> ids;
    EXPECT_TRUE(cycle(ids));
    EXPECT_EQ((std::vector<unsigned>{11, 22}), ids);
    EXPECT_FALSE(cycle(ids));
    EXPECT_EQ((std::vector<unsigned>{0, 0}), ids);
    // Libraries rebuilt from the cache must have the derived type as well, since the cast further
    // down depends on it.
    EXPECT_NE(nullptr, dynamic_cast<symlib*>(theSymbolLibraries().cache.libraries[0]));
    bool created = false;
    libsymdef* sb = theSymbolLibraries().findSymbol("SB", false, &created);
    ASSERT_NE(nullptr, sb);
    EXPECT_TRUE(created);
    std::string description;
    EXPECT_EQ(0, static_cast<symlib*>(sb->library)->description(sb->entry, description));
    EXPECT_EQ("bee", description);
    put(libFolder, "b.slb", libraryText({{"SB", symbolRecord("SB")}}, 33));
    setTime(b, 1700000100);
    EXPECT_TRUE(cycle(ids));
    EXPECT_EQ((std::vector<unsigned>{0, 33}), ids);
}

}  // namespace
