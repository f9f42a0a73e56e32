// The indexed library: its lines, loading (with the reader's errors), lookups, the rewrite and
// the copies.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/foundation/zfile.h"
#include "editor/libraries/genericlib.h"
#include "editor/libraries/libdef.h"
#include "testsupport/sandbox.h"

namespace {

// Checks the generic indexed library, from single lines of text up to whole files. The first tests
// call the line parser, the version parser and the checksum directly. The others write small files
// with hand-counted positions and lengths into a sandbox: a genericLib loads one, its index finds
// an entry, and the entry reads its body on demand. Changes reach a file through rewrite,
// rewriteTo or saveAs, with textDef supplying the text of an edited definition. A test that
// expects a backup sets the backup folder before it rewrites.
struct IndexLineCase {
    const char* line;
    int rc;
    const char* name;
    const char* aliases;  // joined by "|"
    const char* extra;
    const char* ako;
    long position, length;
    bool hidden;
};

// An empty element at the front leaves no trace in the result, while a later one shows as an extra
// bar.
std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : "|") + s;
    return out;
}

TEST(IndexLine, Table) {
    // In the name field `;` starts the extra part and `:` the base name, but only in that order:
    // after a colon the rest belongs to the base, so `D:BASE;notextra` has no extra. An empty name
    // becomes `?` and empty aliases are dropped. A number that cannot be read counts as 0, as in
    // `abc 9`, but too few words are an error. A word after the numbers hides the entry when it
    // begins with `b`, so `bx` does and `extra` does not.
    const IndexLineCase cases[] = {
        {"symloc R,RES,RESISTOR;x:RBASE 0 120 b", 0, "R", "RES|RESISTOR", "x", "RBASE", 0, 120, true},
        {"symloc ,A 0 10", 0, "?", "A", "", "", 0, 10, false},
        {"SYMLOC C,,CAP 5 7 extra words", 0, "C", "CAP", "", "", 5, 7, false},
        {"symloc D:BASE;notextra 1 2 bx", 0, "D", "", "", "BASE;notextra", 1, 2, true},
        {"symloc Q\xB1X\t3\t4", 0, "Q\xB1X", "", "", "", 3, 4, false},
        {"symloc N abc 9", 0, "N", "", "", "", 0, 9, false},
        {"symloc X 5", 1003, "", "", "", "", 0, 0, false},
        {"symloc", 1003, "", "", "", "", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        libIndexLine parsed;
        ASSERT_EQ(parseIndexLine(c.line, parsed), c.rc);
        // Only accepted lines have their fields compared, so the values in the rejected rows are
        // fillers.
        if (c.rc) continue;
        EXPECT_EQ(parsed.field.name, c.name);
        EXPECT_EQ(joined(parsed.field.aliases), c.aliases);
        EXPECT_EQ(parsed.field.extra, c.extra);
        EXPECT_EQ(parsed.field.ako, c.ako);
        EXPECT_EQ(parsed.position, c.position);
        EXPECT_EQ(parsed.length, c.length);
        EXPECT_EQ(parsed.hidden, c.hidden);
    }
    // Written back, the first line reads the same.
    libIndexLine r;
    ASSERT_EQ(parseIndexLine(cases[0].line, r), 0);
    EXPECT_EQ(formatIndexLine(r.field.name, r.field.aliases, r.field.extra, r.field.ako, 0, 120, r.hidden),
              std::string(cases[0].line) + "\n");
    // An index line longer than the index allows is refused, not cut.
    EXPECT_EQ(parseIndexLine("symloc " + std::string(1100, 'A') + " 0 1", r), 1003);
}

TEST(VersionLine, ReadsTwoAndThreePartVersions) {
    libVersion v;
    // The result 3 means that major, minor and id were all read. A third version part, as in
    // `16.0.0`, does not raise the count, and the id is still the number after the space.
    EXPECT_EQ(parseVersionLine("*version 16.6 1889055682", v), 3);
    EXPECT_EQ(v.major, 16);
    EXPECT_EQ(v.minor, 6);
    EXPECT_EQ(v.id, 1889055682u);
    EXPECT_EQ(parseVersionLine("*version 16.0.0 4294967295", v), 3);
    EXPECT_EQ(v.major, 16);
    EXPECT_EQ(v.minor, 0);
    EXPECT_EQ(v.id, 4294967295u);
    EXPECT_EQ(parseVersionLine("*version 8.0 0", v), 3);
    EXPECT_EQ(parseVersionLine("*version 99.1 7", v), 3);
    EXPECT_EQ(v.major, 99);
    EXPECT_LT(parseVersionLine("*version 16.6", v), 3);
    EXPECT_LT(parseVersionLine("*version 16 5", v), 3);
    // One more than the largest 32-bit value must be refused and not wrap round to 0.
    EXPECT_LT(parseVersionLine("*version 16.6 4294967296", v), 3);
    EXPECT_LT(parseVersionLine("symloc A 0 1", v), 3);
    EXPECT_EQ(formatVersionLine(16, 6, 1889055682u), "*version 16.6 1889055682\n");
}

TEST(Checksum, KnownValues) {
    EXPECT_EQ(checksumBytes(checksumStart, "abc", 3), 1889055682u);
    // No bytes leave the start value unchanged, so 4294967295 is also the id of a library
    // rewritten without any bodies.
    EXPECT_EQ(checksumBytes(checksumStart, "", 0), 4294967295u);
    // Carried on over pieces, the same as at once.
    std::uint32_t c = checksumBytes(checksumStart, "a", 1);
    EXPECT_EQ(checksumBytes(c, "bc", 2), 1889055682u);
}

// A definition kind for the tests: its record is a fixed text.
class textDef : public libdef {
public:
    textDef(genericLib* lib, indexlib* e, std::string body) : libdef(nullptr, lib, e), body_(std::move(body)) {
        entry = e;
    }
    // The heading line is part of the record and counts in its length: for B with the body
    // `changed\n` that is 10 + 8 = 18 bytes, the length the saveAs test expects in the index.
    int write(zfile& file, const std::string& nameText) override {
        return file.printf("*symbol %s\n%s", nameText.c_str(), body_.c_str());
    }

private:
    std::string body_;
};

// Fixture that gives a sandbox with a backup folder and remembers the working folder, because some
// tests change it.
class LibraryTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        backup = sandbox.folder("backup");
        char here[4096];
        // If the folder cannot be read, startFolder stays empty and TearDown leaves the working
        // folder alone.
        if (::getcwd(here, sizeof here)) startFolder = here;
    }
    void TearDown() override {
        zfilePool::destroyAll();
        if (!startFolder.empty()) {
            // The working folder belongs to the whole process, so without this the next test would
            // start in this test's sandbox.
            EXPECT_EQ(::chdir(startFolder.c_str()), 0);
        }
    }
    std::string backup;
    std::string startFolder;
};

const char kTwo[] =
    "# a comment before the version\n"
    "\n"
    "*version 8.0 0\n"
    "@index\n"
    "symloc A,AA 0 10\n"
    "symloc B;x:A 10 20 b\n"
    "*symbol A\n"
    "aaaaaaaa\n"  // 10 bytes from "*symbol A\n"? no: the body is exactly 10 bytes
    "*symbol B\n"
    "bbbbbbbbb\n";

TEST_F(LibraryTest, LoadReadsIndexAndBodiesOnDemand) {
    // Bodies: "*symbol A\n" is 10 bytes; B's body is the next 20 bytes.
    std::string lib = sandbox.file("two.slb",
                                   "*version 8.0 0\n@index\r\nsymloc A,AA 0 10\r\n\r\nsymloc B;x:A 10 20 b\n"
                                   "*symbol A\n*symbol B\nbbbbbbbbb\n");
    genericLib library;
    ASSERT_EQ(library.load(lib), 0) << (library.reports().empty() ? "" : library.reports()[0].text);
    EXPECT_EQ(library.versionMajor, 8);
    EXPECT_EQ(library.versionMinor, 0);
    EXPECT_EQ(library.mode, genericLib::modeInStep);
    EXPECT_EQ(library.index().liveTotal(), 2);
    // Finds the entry through its alias and in another case; the result is the entry itself, whose
    // name is still A.
    indexlib* a = library.index().find("aa");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "A");
    std::string body;
    ASSERT_EQ(a->readBody(body), 0);
    EXPECT_EQ(body, "*symbol A\n");
    indexlib* b = library.index().find("B");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->hidden());
    EXPECT_EQ(b->extra, "x");
    EXPECT_EQ(b->ako, "A");
    ASSERT_EQ(b->readBody(body), 0);
    EXPECT_EQ(body, "*symbol B\nbbbbbbbbb\n");
    EXPECT_TRUE(library.mayHold("aa"));
    // A counts as a base because B names it after the colon. The question ignores case, as lookups
    // do.
    EXPECT_EQ(library.isAkoBase("a"), 1);
    EXPECT_EQ(library.countNames(false), 2);
    // Two entries, plus the alias AA when aliases are counted. B is hidden and still counts.
    EXPECT_EQ(library.countNames(true), 3);
    // Deleted: not found any more.
    library.index().markDeleted(a);
    // The lookup goes by the alias, so marking an entry deleted must take away its aliases as well
    // as its name.
    EXPECT_EQ(library.index().find("AA"), nullptr);
    EXPECT_EQ(library.index().liveTotal(), 1);
    (void)kTwo;
}

// One unreadable file. The expected id is that of the first report, which gives the cause; load
// itself returns 1050 whatever the cause was.
struct ReadErrorCase {
    const char* what;
    const char* content;
    int reported;
};

TEST_F(LibraryTest, ReaderErrors) {
    const ReadErrorCase cases[] = {
        {"empty file", "", 1054},
        {"no version values", "*version 16\n@index\n", 1054},
        {"no section", "*version 16.6 0\n", 1055},
        {"section not @", "*version 16.6 0\nsymloc A 0 1\n", 1055},
        {"section not index", "*version 16.6 0\n@other\n", 1038},
        {"few tokens", "*version 16.6 0\n@index\nsymloc X 5\n", 1003},
        {"comment inside the index", "*version 16.6 0\n@index\nsymloc A 0 1\n# note\nsymloc B 1 1\n", 1051},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = sandbox.file("bad.slb", c.content);
        genericLib library;
        EXPECT_EQ(library.load(path), 1050);
        ASSERT_FALSE(library.reports().empty());
        EXPECT_EQ(library.reports()[0].id, c.reported);
    }
    genericLib missing;
    EXPECT_EQ(missing.load(sandbox / "none.slb"), 1050);
    ASSERT_EQ(missing.reports().size(), 1u);
    // A file that cannot be opened gives a single report with an id of its own, so it can be told
    // from an empty file, which gives 1054.
    EXPECT_EQ(missing.reports()[0].id, 1028);
}

TEST_F(LibraryTest, EmptyIndexAndNewerVersionsLoad) {
    genericLib empty;
    // A version above the 16.6 that a rewrite puts into the file is no reason to refuse it, and
    // neither is an index with no entries.
    EXPECT_EQ(empty.load(sandbox.file("e.slb", "*version 99.3 5\n@index\n")), 0);
    EXPECT_EQ(empty.index().liveTotal(), 0);
    EXPECT_EQ(empty.versionMajor, 99);
    genericLib three;
    // The body is the last thing in the file and has no newline, so its end comes from the length
    // alone.
    EXPECT_EQ(three.load(sandbox.file("t.slb", "*version 16.0.0 1889055682\n@index\nsymloc A 0 3\n*bc")), 0);
    std::string body;
    ASSERT_NE(three.index().find("a"), nullptr);
    ASSERT_EQ(three.index().find("a")->readBody(body), 0);
    EXPECT_EQ(body, "*bc");
}

TEST_F(LibraryTest, RewriteWritesPositionsChecksumAndBackup) {
    std::string bodyA(10, 'a'), bodyB(20, 'b');
    bodyA.front() = bodyB.front() = '*';
    bodyA.back() = bodyB.back() = '\n';
    std::string path =
        sandbox.file("ab.slb", "*version 8.0 0\n@index\nsymloc A 0 10\nsymloc B 10 20\n" + bodyA + bodyB);
    genericLib library;
    library.backupDirectory = pathName(backup);
    ASSERT_EQ(library.load(path), 0);
    // Set by hand because no entry has changed; a successful rewrite is expected to put it back to
    // 0.
    library.dirty = 1;
    ASSERT_EQ(library.rewrite(), 0);
    EXPECT_EQ(library.dirty, 0);
    // The sum covers the 30 bytes of the bodies and not the head, so the id can be written into
    // the version line without changing its own value.
    const std::uint32_t sum = checksumBytes(checksumStart, (bodyA + bodyB).data(), 30);
    EXPECT_EQ(library.id, sum);
    const std::string head = "*version 16.6 " + std::to_string(sum) + "\n@index\nsymloc A 0 10\nsymloc B 10 20\n";
    EXPECT_EQ(sandbox.read("ab.slb"), head + bodyA + bodyB);
    EXPECT_EQ(library.bodiesStart, head.size());
    // After the rewrite the entry holds the offset in the whole file, head.size() + 10, while the
    // index line in the file still says 10, counted from the first body. A change to either side
    // must keep the two apart.
    EXPECT_EQ(library.index().find("B")->position, static_cast<long>(head.size() + 10));
    std::string body;
    ASSERT_EQ(library.index().find("B")->readBody(body), 0);
    EXPECT_EQ(body, bodyB);
    // The first 15 bytes are the old version line, so the backup holds the file as it was before
    // the rewrite.
    EXPECT_EQ(testsupport::readFile(backup + "/ab.slb").substr(0, 15), "*version 8.0 0\n");
    // Reload: the same.
    genericLib again;
    ASSERT_EQ(again.load(path), 0);
    EXPECT_EQ(again.id, sum);
    EXPECT_EQ(again.versionMajor, 16);
    EXPECT_EQ(again.versionMinor, 6);
}

TEST_F(LibraryTest, LastEntryDeletedIsWrittenWithEmptyIndex) {
    std::string path = sandbox.file("one.slb", "*version 16.6 0\n@index\nsymloc A 0 4\n*ody");
    genericLib library;
    library.backupDirectory = pathName(backup);
    ASSERT_EQ(library.load(path), 0);
    // Unlike the test above, this one sets no dirty flag: removing an entry must be enough for the
    // rewrite to have an effect.
    library.removeEntry("A");
    ASSERT_EQ(library.rewrite(), 0);
    EXPECT_EQ(sandbox.read("one.slb"), "*version 16.6 4294967295\n@index\n");
    genericLib again;
    ASSERT_EQ(again.load(path), 0);
    EXPECT_EQ(again.index().liveTotal(), 0);
}

TEST_F(LibraryTest, FailedBackupIsAFailureAndLeavesTheLibrary) {
    const std::string original = "*version 16.6 0\n@index\nsymloc A 0 4\n*ody";
    std::string path = sandbox.file("keep.slb", original);
    genericLib library;
    // A backup "folder" that is a file, and a file named BACKUP in the working folder: the copy
    // cannot be made anywhere.
    library.backupDirectory = pathName(sandbox.file("notafolder", "x"));
    const std::string work = sandbox.folder("work");
    testsupport::writeFile(work + "/BACKUP", "x");
    // The library path is absolute, so changing the folder affects only names relative to it, such
    // as the BACKUP file made above.
    ASSERT_EQ(::chdir(work.c_str()), 0);
    ASSERT_EQ(library.load(path), 0);
    library.dirty = 1;
    const int rc = library.rewrite();
    EXPECT_NE(rc, 0);
    // The flag must stay set after a failure, because the change has not reached the library file
    // and still has to be saved.
    EXPECT_EQ(library.dirty, 1);
    EXPECT_EQ(sandbox.read("keep.slb"), original);
    // The exact failure is left open. With this result the report names the file that was written,
    // and since the test does not choose its place, it removes it by hand.
    if (rc == msgLibBackupWrittenTo) {
        // The new library went to a file of its own, named in the report.
        ASSERT_FALSE(library.reports().empty());
        const std::string spare = library.reports().back().text;
        EXPECT_EQ(testsupport::readFile(spare).substr(0, 9), "*version ");
        ::unlink(spare.c_str());
    }
}

TEST_F(LibraryTest, ReadOnlyTargetAndFailedWriteKeepTheOldFile) {
    std::string path = sandbox.file("ro.slb", "*version 16.6 0\n@index\nsymloc A 0 4\n*ody");
    std::string other = sandbox.file("other.slb", "old");
    ::chmod(other.c_str(), 0444);
    genericLib library;
    ASSERT_EQ(library.load(path), 0);
    // The target has read permission only. It must be refused before anything is written, which
    // the unchanged text confirms.
    EXPECT_EQ(library.rewriteTo(other), 1034);
    EXPECT_EQ(sandbox.read("other.slb"), "old");
}

TEST_F(LibraryTest, SaveAsWritesChangedDefinitionsAndLeavesLibrary) {
    std::string path =
        sandbox.file("s.slb", "*version 16.6 0\n@index\nsymloc A 0 10\nsymloc B 10 10\n*symbol A\n*symbol B\n");
    genericLib library;
    ASSERT_EQ(library.load(path), 0);
    indexlib* b = library.index().find("B");
    auto* def = new textDef(&library, b, "changed\n");
    // The entry must know the definition before it is marked as modified; the mark then also sets
    // the library's dirty flag.
    b->definition = def;
    def->markModified();
    EXPECT_EQ(library.dirty, 1);
    ASSERT_EQ(library.saveAs(sandbox / "copy.slb"), 0);
    // The body of A is copied from the loaded file, while that of B comes from textDef::write. B
    // therefore still starts at 10 but is now 18 bytes long.
    const std::string bodies = "*symbol A\n*symbol B\nchanged\n";
    EXPECT_EQ(sandbox.read("copy.slb"), "*version 16.6 " +
                                            std::to_string(checksumBytes(checksumStart, bodies.data(), bodies.size())) +
                                            "\n@index\nsymloc A 0 10\nsymloc B 10 18\n" + bodies);
    // saveAs writes a copy only: the entry keeps its old length and the source file its old text,
    // so the library in memory still fits its own file.
    EXPECT_EQ(b->length, 10);
    EXPECT_EQ(sandbox.read("s.slb"), "*version 16.6 0\n@index\nsymloc A 0 10\nsymloc B 10 10\n*symbol A\n*symbol B\n");
}

TEST_F(LibraryTest, OwnFileBodyIsAttachedAndRewritten) {
    std::string path = sandbox.file("own.slb", "*version 16.6 0\n@index\nsymloc A 0 10\n*symbol A\n");
    genericLib library;
    library.backupDirectory = pathName(backup);
    ASSERT_EQ(library.load(path), 0);
    indexlib* a = library.index().find("A");
    auto* def = new textDef(&library, a, "new body\n");
    a->definition = def;
    // Moves into the sandbox first, so that a file created relative to the working folder goes
    // away with it.
    ASSERT_EQ(::chdir(sandbox.path().c_str()), 0);
    ASSERT_EQ(def->saveAsFile(nullptr, nullptr, nullptr, ".sym"), 0);
    // The entry now reads from a separate stream that it owns, so the library no longer matches
    // its single file until the rewrite below.
    EXPECT_EQ(library.mode, genericLib::modeBodyAttached);
    ASSERT_TRUE(a->ownsStream);
    // Copied before the rewrite, which takes the body into the library (10 + 9 = 19 bytes) and
    // removes the separate file.
    const std::string ownPath = a->stream->path().path;
    ASSERT_EQ(library.rewrite(), 0);
    const std::string bodies = "*symbol A\nnew body\n";
    EXPECT_EQ(sandbox.read("own.slb"), "*version 16.6 " +
                                           std::to_string(checksumBytes(checksumStart, bodies.data(), bodies.size())) +
                                           "\n@index\nsymloc A 0 19\n" + bodies);
    EXPECT_NE(::access(ownPath.c_str(), F_OK), 0);  // the own file went with the rewrite
}

TEST_F(LibraryTest, NameListMarksDuplicates) {
    std::string path =
        sandbox.file("n.slb", "*version 16.6 0\n@index\nsymloc A,X 0 1\nsymloc x:A 1 1\nsymloc H 2 1 b\n*bc");
    genericLib library;
    ASSERT_EQ(library.load(path), 0);
    // The file has four names: A, its alias X, x and the hidden H. This call leaves H out, and the
    // call with both flags turned round returns all four.
    auto names = library.getNameList(true, false);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_STREQ(names[0].name, "A");
    EXPECT_EQ(names[0].duplicate, 0);
    EXPECT_STREQ(names[1].name, "X");
    EXPECT_STREQ(names[2].name, "x");
    // X and x are the same name when case is ignored, so the later one is marked and the first is
    // not. Both stay in the list.
    EXPECT_EQ(names[2].duplicate, 1);
    EXPECT_STREQ(names[2].ako, "A");
    EXPECT_EQ(library.getNameList(false, true).size(), 4u);
    // The first in iteration order wins a lookup.
    EXPECT_EQ(library.index().find("x")->name, "A");
}

TEST_F(LibraryTest, CreateNew) {
    genericLib library;
    EXPECT_EQ(library.createNew(""), 1036);
    std::string existing = sandbox.file("exists.slb", "x");
    EXPECT_EQ(library.createNew(existing), 1017);
    genericLib fresh;
    ASSERT_EQ(fresh.createNew(sandbox / "new.slb"), 0);
    genericLib reader;
    // A newly created library file exists but cannot be loaded yet: the report is 1054, the same
    // as for a file without content.
    EXPECT_EQ(reader.load(sandbox / "new.slb"), 1050);
    EXPECT_EQ(reader.reports()[0].id, 1054);
}

TEST_F(LibraryTest, DamagedLengthReadsNoMoreThanTheFile) {
    std::string path = sandbox.file("d.slb", "*version 16.6 0\n@index\nsymloc A 0 99999999999\n*bc");
    genericLib library;
    ASSERT_EQ(library.load(path), 0);
    std::string body;
    // The index claims far more bytes than the three that follow it. Reading stops at the end of
    // the file and still succeeds, so the length in an index line is an upper limit and no
    // promise.
    ASSERT_EQ(library.index().find("A")->readBody(body), 0);
    EXPECT_EQ(body, "*bc");
}

}  // namespace

namespace {

TEST_F(LibraryTest, DefinitionsGoWithTheirLibraryOrEntry) {
    std::string path = sandbox.file("d2.slb", "*version 16.6 0\n@index\nsymloc A 0 10\n*symbol A\n");
    {
        genericLib library;
        ASSERT_EQ(library.load(path), 0);
        indexlib* a = library.index().find("A");
        a->definition = new textDef(&library, a, "x\n");
        // Unloading deletes the definitions but keeps the entries: the pointer to A stays valid,
        // and a new definition can be attached to it.
        library.index().unloadAll();
        EXPECT_EQ(a->definition, nullptr);
        EXPECT_EQ(library.index().find("A"), a);
        a->definition = new textDef(&library, a, "y\n");
    }  // the library deletes the loaded definition with its entry
    // A definition of no library owns its entry and deletes it.
    auto* entry = new indexlib(nullptr, "N,M", 0, 0);
    // An entry made without a library belongs to no index, so nothing but its definition will
    // delete it.
    EXPECT_EQ(entry->state, indexlib::detached);
    auto* def = new textDef(nullptr, entry, "z\n");
    entry->definition = def;
    // The new list replaces the old alias M and ends at the first space. The empty alias between
    // the commas is kept here, while parseIndexLine drops it.
    ASSERT_EQ(def->setAliases("P,,Q rest"), 0);
    EXPECT_EQ(entry->aliases, (std::vector<std::string>{"P", "", "Q"}));
    // Deletes the entry as well, so the test must not delete it again.
    delete def;
}

}  // namespace
