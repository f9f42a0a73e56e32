// The library operations: expand, compress and fix index on small libraries, member file names,
// and what a failed or hand-made compress must leave alone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "editor/foundation/zfile.h"
#include "editor/libraries/genericlib.h"
#include "libutil/libops.h"
#include "testsupport/sandbox.h"

namespace {

// Runs the operations on small libraries in a sandbox and judges them by the returned code, the
// lines reported and the bytes left on disk. Expand splits a library into member files and a list
// file beside it, compress builds a library from such a list, and fix index does one after the
// other, so several tests feed one operation's output to the next. Reported lines pile up in the
// fixture during a test, so it clears them where an old line could pass for a new one. A code of 0
// does not mean that no error was reported.
std::string fixture(const std::string& name) {
    return testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/" + name);
}

class LibOpsTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // Must be set before an operation runs, as the tests see its messages only through this
        // callback.
        ops.report = [this](const std::string& line) { lines.push_back(line); };
    }
    void TearDown() override { zfilePool::destroyAll(); }
    // Compares whole lines, so a message with more or less text does not count. To look for a part
    // of a line, search allLines().
    bool said(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::string allLines() const {
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }
    libraryOperations ops;
    std::vector<std::string> lines;
};

TEST_F(LibOpsTest, ExpandWritesMembersAndList) {
    const std::string lib = sandbox.file("good.slb", fixture("good.slb"));
    ASSERT_EQ(ops.expandLibrary(lib), 0) << allLines();
    // A list line is the file name, a blank, a tab and the member's bare name: the alias in
    // "R,RES;x b" and the "ako R" of RV are left out here, but stay in the first lines of the
    // member files.
    EXPECT_EQ(sandbox.read("good.lst"), "R.sym \tR\nC.sym \tC\nRV.sym \tRV\n");
    EXPECT_EQ(sandbox.read("R.sym"), "*symbol R,RES;x b\nd 0 0 40 10\nl 0 5 40 5\np 1 0 5 1\n");
    EXPECT_EQ(sandbox.read("RV.sym"), "*symbol RV ako R\nd 0 0 40 10\n");
    EXPECT_TRUE(said("Expand: Writing R    to    R.sym")) << allLines();
    EXPECT_TRUE(said("Expand: Checking index...."));
    EXPECT_TRUE(said("Expand: --- DONE ---"));
    // The index of this fixture is right, so the check must find nothing to report about lengths
    // or positions.
    EXPECT_EQ(allLines().find("bad index"), std::string::npos) << allLines();
    EXPECT_EQ(ops.lastKind, libraryOperations::kindSymbol);
}

TEST_F(LibOpsTest, CompressRebuildsTheLibraryByteForByte) {
    const std::string original = fixture("good.slb");
    const std::string lib = sandbox.file("good.slb", original);
    ASSERT_EQ(ops.expandLibrary(lib), 0);
    // With the old contents gone, equal bytes below can only come from the list and the member
    // files.
    sandbox.file("good.slb", "stale");
    ASSERT_EQ(ops.compressLibrary(sandbox / "good.lst", lib, false), 0) << allLines();
    EXPECT_EQ(sandbox.read("good.slb"), original);
    EXPECT_TRUE(said("Compress: 3 files processed"));
    EXPECT_TRUE(said("Compress: got symbol \"RV\""));
    EXPECT_FALSE(sandbox.read("R.sym").empty());  // kept: no delete asked
    // And it reads back in the libraries module.
    genericLib library;
    ASSERT_EQ(library.load(lib), 0);
    // The alias RES leads to the entry named R, while R itself is hidden, and RV keeps the name of
    // the symbol it is based on. These come from the index that compress wrote.
    EXPECT_EQ(library.index().find("RES")->name, "R");
    EXPECT_TRUE(library.index().find("R")->hidden());
    EXPECT_EQ(library.index().find("RV")->ako, "R");
    // The id is a checksum over the bytes from the first "*symbol" to the end. The header and the
    // index are outside it, so a change to the index alone leaves the id as it is.
    EXPECT_EQ(library.id, checksumBytes(checksumStart, original.data() + original.find("*symbol"),
                                        original.size() - original.find("*symbol")));
}

TEST_F(LibOpsTest, FixIndexReportsAndRewrites) {
    const std::string lib = sandbox.file("broken.slb", fixture("broken.slb"));
    // Wrong index entries are reported but are not fatal: the code is 0 and the library is rebuilt
    // from its members, which gives the same bytes as the sound fixture.
    ASSERT_EQ(ops.fixIndex(lib, false), 0) << allLines();
    EXPECT_TRUE(said("Expand: symbol R has bad index (length)")) << allLines();  // 51 with CRs is 55
    EXPECT_TRUE(said("Expand: symbol C has bad index (length + position)")) << allLines();
    EXPECT_TRUE(said("Expand: symbol RV not in index")) << allLines();
    // The opposite case of RV above: an entry whose symbol is nowhere in the file. It is gone from
    // the rebuilt index.
    EXPECT_TRUE(said("--- Index entry GONE has no symbol")) << allLines();
    EXPECT_EQ(sandbox.read("broken.slb"), fixture("good.slb"));
    genericLib library;
    EXPECT_EQ(library.load(lib), 0);
    // The member files went with the successful compress; the list file stays.
    EXPECT_NE(::access((sandbox / "R.sym").c_str(), F_OK), 0);
    EXPECT_EQ(::access((sandbox / "broken.lst").c_str(), F_OK), 0);
}

TEST_F(LibOpsTest, IndexCountsAndZeroLength) {
    const std::string lib = sandbox.file(
        "dup.slb", "*version 16.0 0\n@index\nsymloc A 0 10\nsymloc A 10 10\nsymloc Z 20 0\n*symbol A\n*symbol A\n");
    ASSERT_EQ(ops.expandLibrary(lib), 0);
    // Both symbols named A are counted for the first entry of that name, which leaves none for the
    // second. Each "*symbol A" line is 10 bytes with its newline, so the lengths in the index are
    // right and only the counts are at fault.
    EXPECT_TRUE(said("--- Index entry A has multiple symbols")) << allLines();
    EXPECT_TRUE(said("--- Index entry A has no symbol")) << allLines();  // the second entry of the name
    EXPECT_TRUE(said("--- Index entry Z has zero length")) << allLines();
    EXPECT_EQ(sandbox.read("dup.lst"), "A.sym \tA\na.sym \tA\n");  // a one-letter base: its letter is the suffix
}

TEST(MemberNames, Table) {
    const std::pair<const char*, const char*> cases[] = {
        {"74LS00/DIP", "LS00_DIP"}, {"74LS00.DIP", "LS00_DIP"}, {"R", "R"}, {"A+B\\C", "A_B_C"}, {"", ""},
    };
    for (const auto& [name, base] : cases) EXPECT_EQ(libraryOperations::memberFileBase(name), base) << name;
}

TEST_F(LibOpsTest, CollidingMemberNamesGetSuffixes) {
    // Both names give the base LS00_DIP. The first member takes it, and for the second the last
    // character is replaced by a letter, which keeps the base at eight characters: LS00_DIa.
    const std::string lib =
        sandbox.file("c.slb", "*version 16.0 0\n@index\n*symbol 74LS00/DIP\nx\n*symbol 74LS00.DIP\ny\n");
    ASSERT_EQ(ops.expandLibrary(lib), 0);
    EXPECT_EQ(sandbox.read("LS00_DIP.sym"), "*symbol 74LS00/DIP\nx\n");
    EXPECT_EQ(sandbox.read("LS00_DIa.sym"), "*symbol 74LS00.DIP\ny\n");
    // A second expand in the same folder writes the next names, and overwrites nothing.
    lines.clear();
    ASSERT_EQ(ops.expandLibrary(lib), 0);
    EXPECT_TRUE(said("Expand: Writing 74LS00/DIP    to    LS00_DIb.sym")) << allLines();
    EXPECT_TRUE(said("Expand: Writing 74LS00.DIP    to    LS00_DIc.sym")) << allLines();
    // Past "z" the place before counts on.
    for (char c = 'd'; c <= 'z'; ++c) sandbox.file(std::string("LS00_DI") + c + ".sym", "taken");
    lines.clear();
    ASSERT_EQ(ops.expandLibrary(lib), 0);
    // Every single letter from "a" to "z" is now taken, so the last two characters are replaced:
    // LS00_DIP becomes LS00_Daa.
    EXPECT_TRUE(said("Expand: Writing 74LS00/DIP    to    LS00_Daa.sym")) << allLines();
}

TEST_F(LibOpsTest, MemberErrorLeavesTheOldLibraryAndEveryMember) {
    const std::string original = fixture("good.slb");
    const std::string lib = sandbox.file("good.slb", original);
    // The one sound member of the list. Deleting is asked for below, so its survival shows that
    // members are removed only after the library has been written, not as they are read.
    sandbox.file("a.sym", "*symbol A\nbody\n");
    sandbox.file("bad.sym", "not a member\n");
    sandbox.file("noname.sym", "*symbol   \nbody\n");  // would give an index line no reader reads
    sandbox.file("good.lst", "a.sym\n\nbad.sym\nmissing.sym\nnoname.sym\n");
    // Errors in members do not change the returned code, which is 0 here although nothing was
    // written. A caller has to look at the reported lines to learn of them.
    ASSERT_EQ(ops.compressLibrary(sandbox / "good.lst", lib, true), 0);
    EXPECT_TRUE(said("Compress: 4 files processed")) << allLines();  // the blank line is no file
    // The three are bad.sym, missing.sym and noname.sym; the run goes on after an error, so that
    // all are counted.
    EXPECT_TRUE(said("Compress: 3 error(s)")) << allLines();
    // The bad first line is quoted with its own newline, so the reported text ends in one.
    EXPECT_TRUE(said("Compress: fatal error: file " + sandbox.path() + "/bad.sym has bad first line: not a member\n"))
        << allLines();
    EXPECT_EQ(sandbox.read("good.slb"), original);
    EXPECT_EQ(sandbox.read("a.sym"), "*symbol A\nbody\n");
    EXPECT_EQ(sandbox.read("bad.sym"), "not a member\n");
}

TEST_F(LibOpsTest, CompressDeletesOnlyWhatItWroteInTheListFolder) {
    const std::string libs = sandbox.folder("libs");
    sandbox.file("outside.sym", "*symbol OUT\nx\n");
    sandbox.file("libs/in.sym", "*symbol IN\ny   \n\n");
    // Three ways to name a member: beside the list, by a relative path out of its folder, and by a
    // full path. All are packed, but only the first may be deleted.
    sandbox.file("libs/my.lst", "in.sym \tIN\n../outside.sym\n" + sandbox.path() + "/outside.sym\n");
    ASSERT_EQ(ops.compressLibrary(libs + "/my.lst", libs + "/my.slb", true), 0) << allLines();
    EXPECT_NE(::access((libs + "/in.sym").c_str(), F_OK), 0);
    EXPECT_EQ(sandbox.read("outside.sym"), "*symbol OUT\nx\n");
    EXPECT_EQ(sandbox.read("libs/my.lst").substr(0, 6), "in.sym");
    // Trailing blanks and empty lines are gone from the bodies.
    const std::string out = sandbox.read("libs/my.slb");
    // Position 0 and length 13: "*symbol IN" is 11 bytes with its newline and "y" is 2. Lengths
    // are counted after the trimming, otherwise the index would not match the body written.
    EXPECT_NE(out.find("\nsymloc IN 0 13\n"), std::string::npos) << out;
    EXPECT_NE(out.find("*symbol IN\ny\n*symbol OUT"), std::string::npos) << out;
}

TEST_F(LibOpsTest, MemberFirstLineWords) {
    sandbox.file("r.sym", "*symbol R ako RES\n");
    sandbox.file("r1.sym", "*symbol R,R1;X b\n");
    sandbox.file("w.sym", "*symbol W one two three\n");
    // The first line ends in CR and LF and the last has no newline at all; both must still give a
    // file name.
    sandbox.file("l.lst", "r.sym\r\nr1.sym\nw.sym");
    ASSERT_EQ(ops.compressLibrary(sandbox / "l.lst", sandbox / "l.slb", false), 0) << allLines();
    const std::string out = sandbox.read("l.slb");
    // Positions start at the first member and add up: 18 bytes for R, then 17 for R,R1;X, so W
    // starts at 35 with 24. In the index "ako RES" is written as ":RES", and other words after the
    // name follow the length.
    EXPECT_NE(out.find("symloc R:RES 0 18\n"), std::string::npos) << out;
    EXPECT_NE(out.find("symloc R,R1;X 18 17 b\n"), std::string::npos) << out;
    EXPECT_NE(out.find("symloc W 35 24 one two three\n"), std::string::npos) << out;
    genericLib library;
    ASSERT_EQ(library.load(sandbox / "l.slb"), 0);
    EXPECT_EQ(library.index().find("R1")->extra, "X");
}

TEST_F(LibOpsTest, FatalErrors) {
    // An empty name gives 2 and, unlike the failures below that give 1, is not checked for a
    // message.
    EXPECT_EQ(ops.expandLibrary(""), 2);
    EXPECT_EQ(ops.expandLibrary(sandbox / "none.slb"), 1);
    EXPECT_TRUE(said("Expand: fatal error: can't open library: " + (sandbox / "none.slb")));
    EXPECT_EQ(ops.expandLibrary(sandbox.file("noindex.slb", "*version 16.0 0\n")), 1);
    EXPECT_TRUE(said("Expand: fatal error: no index"));
    // The index has an entry but no member follows it. An index alone is not enough for an expand
    // to succeed.
    EXPECT_EQ(ops.expandLibrary(sandbox.file("nomembers.slb", "*version 16.0 0\n@index\nsymloc A 0 1\n")), 1);
    EXPECT_TRUE(said("Expand: fatal error: no symbols found in library"));
    EXPECT_EQ(ops.compressLibrary(sandbox / "none.lst", sandbox / "x.slb", false), 1);
    EXPECT_TRUE(said("Compress: fatal error: can't open list file: " + (sandbox / "none.lst")));
    EXPECT_EQ(ops.compressLibrary("", sandbox / "x.slb", false), 2);
}

TEST_F(LibOpsTest, LineTooLongStopsFixBeforeCompress) {
    // The line of 2000 characters lies inside A, and B follows, so the member is complete and only
    // its line is too long.
    const std::string original = "*version 16.0 0\n@index\n*symbol A\n" + std::string(2000, 'x') + "\n*symbol B\n";
    const std::string lib = sandbox.file("long.slb", original);
    // The code of the failed expand comes back from the fix. Going on to compress would rebuild
    // the library from incomplete members, so the library must keep its bytes.
    EXPECT_EQ(ops.fixIndex(lib, false), 3);
    EXPECT_TRUE(said("Expand: internal error: buf too small"));
    EXPECT_EQ(sandbox.read("long.slb"), original);
}

// A design that holds a block (whose symbol record looks like a library member), and other files
// that are no library of the kind their name gives: every operation refuses them and leaves
// them as they were, with no list or member file beside them.
const char* const designWithBlock =
    "*version 16.6 0\n"
    "lib \"parts.slb\" 0\n"
    "u 40\n"
    "@attributes\n"
    "@index\n"
    "pageloc 1 0 97 main\n"
    "@status\n"
    "*page 1 0 0 0 iB\n"
    "@parts\n"
    "block 5 blocksym5 500 300 h\n"
    "*symbol blocksym5\n"
    "d \n"
    "@type p\n"
    "*end blocksym\n"
    "@graphics\n";

TEST_F(LibOpsTest, FilesThatAreNoLibraryOfTheirKindAreLeftAlone) {
    // The first two have a name or contents that make them no library at all, though each holds a
    // "*symbol" line. The last two are built like libraries, but their members are of another kind
    // than the name's ending says.
    struct notALibrary {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"b_top.sch", designWithBlock, "not a library"},
        {"notes.txt", "*symbol R\nsome notes\n", "not a library"},
        {"p.slb", "*version 16.0 0\n@index\n*package DIP8\npins 8\n", "not a symbol library"},
        {"s.flb", "*version 16.0 0\n@index\nsymloc R 0 10\n*symbol R\n", "not a footprint library"},
    };
    for (const notALibrary& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a folder of its own, so that the listing below shows exactly what its
        // operations left there.
        const std::string folder = sandbox.folder(std::string("case_") + c.name);
        const std::string path = sandbox.file(std::string("case_") + c.name + "/" + c.name, c.text);
        lines.clear();
        // A fix begins with an expand, which is why the refusal carries the "Expand:" prefix. It
        // must come before any file is created.
        EXPECT_EQ(ops.fixIndex(path, false), 1);
        EXPECT_TRUE(said("Expand: fatal error: " + std::string(c.message) + ": " + path)) << allLines();
        EXPECT_EQ(ops.expandLibrary(path), 1);
        EXPECT_EQ(testsupport::readFile(path), c.text);
        std::vector<std::string> beside;
        for (const auto& e : std::filesystem::directory_iterator(folder)) beside.push_back(e.path().filename());
        // The file itself must be the only entry: a list or member file, even an empty one, would
        // make the vectors differ.
        EXPECT_EQ(beside, std::vector<std::string>{c.name});
    }
    // Compressing members into a design, or symbols into a package library, changes neither.
    const std::string design = sandbox.file("top.sch", designWithBlock);
    sandbox.file("R.sym", "*symbol R\nd resistor\n");
    sandbox.file("r.lst", "R.sym\n");
    lines.clear();
    // The member and the list are sound, so the refusal can only come from the target, which has
    // to be looked at before it is replaced.
    EXPECT_EQ(ops.compressLibrary(sandbox / "r.lst", design, false), 1);
    EXPECT_TRUE(said("Compress: fatal error: not a library: " + design)) << allLines();
    EXPECT_EQ(sandbox.read("top.sch"), designWithBlock);
    sandbox.file("p.plb", "*version 16.0 0\n@index\n*package DIP8\npins 8\n");
    EXPECT_EQ(ops.compressLibrary(sandbox / "r.lst", sandbox / "p.plb", false), 1);
    EXPECT_EQ(sandbox.read("p.plb"), "*version 16.0 0\n@index\n*package DIP8\npins 8\n");
    // The member outlives both refused compresses.
    EXPECT_TRUE(std::filesystem::exists(sandbox / "R.sym"));
}

TEST_F(LibOpsTest, PackageLibraryKind) {
    const std::string lib = sandbox.file("p.plb", "*version 16.0 0\n@index\n*package DIP8\npins 8\n");
    ASSERT_EQ(ops.expandLibrary(lib), 0);
    EXPECT_EQ(ops.lastKind, libraryOperations::kindPackage);
    EXPECT_EQ(sandbox.read("DIP8.pkg"), "*package DIP8\npins 8\n");
    // The index is empty, so the package is reported as missing from it, in the same words as for
    // a symbol, and is still written.
    EXPECT_TRUE(said("Expand: symbol DIP8 not in index"));
}

}  // namespace
