/*
 * Checks the path functions, for the greater part on tables of strings and at the end of the
 * fixture's test on real files. Drive, UNC and rooted paths are mixed, because the functions must
 * treat all three alike on this system: separators come out as "/", and letter case does not
 * matter in comparisons or when a file is looked up. Functions that change a path do so in place,
 * so the loops copy each row into a string first. The test on disk goes in steps that build on
 * each other, and its file must be writable again before later steps use it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <limits>

#include "testsupport/sandbox.h"
#include "workspace/engine/paths.h"

namespace {

struct InPlace {
    const char* in;
    const char* out;
};

}  // namespace

TEST(EnginePaths, CleanPathSeparators) {
    // Runs of separators shrink to one, except at the start, where three backslashes become the
    // two of a UNC path. Blanks beside a separator or the drive's colon go, but those inside a
    // name or at the very end stay: "D:/a/b " keeps its last one.
    const InPlace cases[] = {
        {"D:/a//b\\\\c\\f.sch", "D:/a/b/c/f.sch"},
        {"\\\\\\srv\\share\\x", "//srv/share/x"},
        {"//srv/share", "//srv/share"},
        {"D:\\my dir \\f.sch", "D:/my dir/f.sch"},
        {"  D : \\ a\\b ", "D:/a/b "},
        {"\"C:\\quoted\\path\"", "C:/quoted/path"},
        {"a\tb c", "a b c"},
        {"a\tb\nc", "a b\nc"},  // a name on this system may hold a line feed
        {"", ""},
        {"\\", "/"},
    };
    for (const InPlace& c : cases) {
        std::string p = c.in;
        cleanPathSeparators(p);
        EXPECT_EQ(p, c.out) << c.in;
    }
}

TEST(EnginePaths, FoldPathDots) {
    // Dots beyond two climb further: "..." goes up two levels, so in "a/.../c" one level removes
    // "a" and the other is left as "..". In "/a/b/..../c" three levels remove "b" and "a" and
    // again leave one. A climb that would pass a drive's root or a UNC share is kept as written,
    // and so is a closing separator, unless nothing is left before it.
    const InPlace cases[] = {
        {"a/b/../c", "a/c"},
        {"a/.../c", "../c"},
        {"./a", "a"},
        {"D:/x/./y/../z", "D:/x/z"},
        {"D:/../x", "D:/../x"},
        {"D:x/../y", "D:y"},
        {"../../a/b/..", "../../a"},
        {"//srv/share/../x", "//srv/share/../x"},
        {"//srv/share/a/../x", "//srv/share/x"},
        {"/a/b/..../c", "/../c"},
        {"a/b/", "a/b/"},
        {"a/../", ""},
        {"/a/b/../", "/a/"},
    };
    for (const InPlace& c : cases) {
        std::string p = c.in;
        foldPathDots(p);
        EXPECT_EQ(p, c.out) << c.in;
    }
}

TEST(EnginePaths, PartsOfAPath) {
    struct Case {
        const char* path;
        int count;
        const char* comp0;
        const char* file;
        const char* base;
        const char* ext;
        const char* withoutExt;
        const char* dir;
        const char* dirNoSep;
        const char* folder;
        const char* drive;
    } cases[] = {
        {"D:/designs/amp.sch", 3, "D:", "amp.sch", "amp", ".sch", "D:/designs/amp", "D:/designs/", "D:/designs",
         "/designs/", "D:"},
        {"/home/u/top.v1.sch", 3, "home", "top.v1.sch", "top.v1", ".sch", "/home/u/top.v1", "/home/u/", "/home/u",
         "/home/u/", ""},
        {"D:amp.sch", 2, "D:", "amp.sch", "amp", ".sch", "D:amp", "", "", "", "D:"},
        {"//srv/share/x/notes", 4, "srv", "notes", "notes", "", "//srv/share/x/notes", "//srv/share/x/",
         "//srv/share/x", "//srv/share/x/", ""},
        {"dir.d/noext", 2, "dir.d", "noext", "noext", "", "dir.d/noext", "dir.d/", "dir.d", "dir.d/", ""},
        {"a//b/", 2, "a", "", "", "", "a//b/", "a//b/", "a//b", "a//b/", ""},
        {"", 0, "", "", "", "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        // A drive counts as a component, so "D:amp.sch" has two, while a closing separator adds
        // none. The extension starts at the last dot of the file name; the dot in "dir.d/noext"
        // belongs to a folder and is ignored. The folder part is the directory part without its
        // drive.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(countPathComponents(c.path), c.count);
        EXPECT_EQ(pathComponent(c.path, 0), c.comp0);
        EXPECT_EQ(fileNamePart(c.path), c.file);
        EXPECT_EQ(baseNamePart(c.path), c.base);
        EXPECT_EQ(extensionPart(c.path), c.ext);
        // This one comes without the dot. The empty case is handled apart because substr(1) on an
        // empty string throws.
        EXPECT_EQ(extensionText(c.path), std::string(c.ext).empty() ? "" : std::string(c.ext).substr(1));
        EXPECT_EQ(withoutExtension(c.path), c.withoutExt);
        EXPECT_EQ(directoryPart(c.path), c.dir);
        EXPECT_EQ(directoryNoSeparator(c.path), c.dirNoSep);
        EXPECT_EQ(folderPart(c.path), c.folder);
        EXPECT_EQ(drivePart(c.path), c.drive);
    }
    EXPECT_EQ(pathComponent("D:/a/b", 2), "b");
    // An index past the end or below zero gives an empty string and no error.
    EXPECT_EQ(pathComponent("D:/a/b", 3), "");
    EXPECT_EQ(pathComponent("D:/a/b", -1), "");
}

TEST(EnginePaths, ExtensionsAndPlaces) {
    const struct {
        const char* path;
        const char* ext;
        const char* out;
    } ext[] = {
        {"D:/x/amp.sch", "dsc", "D:/x/amp.dsc"}, {"D:/x/amp.sch", "", "D:/x/amp"},
        {"D:/x/amp", "dsc", "D:/x/amp.dsc"},     {"D:/x/amp.sch", "backup.SCV", "D:/x/amp.SCV"},
        {"d.x/amp", ".sch", "d.x/amp.sch"},
    };
    // The new extension may come with or without its dot, and of a whole file name the part after
    // the last dot is used: "backup.SCV" gives ".SCV". An empty one removes the extension.
    for (const auto& c : ext) {
        std::string p = c.path;
        setPathExtension(p, c.ext);
        EXPECT_EQ(p, c.out) << c.path << " " << c.ext;
    }
    std::string p = "old/dir/top.sch";
    moveToDirectoryOf(p, "D:\\new\\place\\other.sch");
    EXPECT_EQ(p, "D:/new/place/top.sch");
    p = "old/dir/top.sch";
    // A reference path without a folder leaves the bare name, not the folder the path had before.
    moveToDirectoryOf(p, "bare.sch");
    EXPECT_EQ(p, "top.sch");
    p = "D:/a/";
    appendPathName(p, "\\b.sch");
    EXPECT_EQ(p, "D:/a/b.sch");
    p = "D:/a/";
    appendPathSeparator(p);
    EXPECT_EQ(p, "D:/a/");
}

TEST(EnginePaths, RelativeAndAbsolute) {
    const struct {
        const char* path;
        const char* base;
        const char* relative;
    } rel[] = {
        {"D:/a/b/c/f.sch", "D:/a/b", "c/f.sch"},
        {"D:/c/d", "D:/a/b", "../../c/d"},
        {"E:/a/b", "D:/a/b", "E:/a/b"},
        {"/home/u/lib/x.slb", "/home/u/designs/", "../lib/x.slb"},
        {"/home/U/Designs/x.sch", "/home/u/designs", "x.sch"},
        {"/x/y", "/a/b", "/x/y"},
    };
    // Shared leading components are dropped and each one left in the base becomes "..": from
    // D:/a/b to D:/c/d just the drive is shared, which gives "../../c/d". With another drive, or
    // nothing shared but the root, the path stays as it is.
    for (const auto& c : rel) {
        std::string p = c.path;
        makePathRelative(p, c.base);
        EXPECT_EQ(p, c.relative) << c.path << " from " << c.base;
    }
    const struct {
        const char* path;
        const char* base;
        const char* absolute;
    } abs[] = {
        {"c/f.sch", "D:/a/b", "D:/a/b/c/f.sch"},
        {"../lib/x.slb", "/home/u/designs/", "/home/u/lib/x.slb"},
        {"/rooted/x", "D:/a/b", "D:/rooted/x"},
        {"/rooted/x", "/a/b", "/rooted/x"},
        {"D:/abs/x", "C:/a", "D:/abs/x"},
        {"//srv/share/x", "D:/a", "//srv/share/x"},
        {"D:x", "D:/a", "D:/a/x"},
        {"D:x", "C:/a", "D:x"},
        {"D:x", "/a", "D:/a/x"},
        {"D:x", "//srv/share", "D:x"},
        {"x", "", "x"},
    };
    // A rooted path takes the base's drive if there is one. "D:x" joins a base on the same drive,
    // or a rooted base without a drive, and gives "D:/a/x"; against another drive or a UNC base it
    // stays as it is, as does any path with an empty base.
    for (const auto& c : abs) {
        std::string p = c.path;
        makePathAbsolute(p, c.base);
        EXPECT_EQ(p, c.absolute) << c.path << " against " << c.base;
    }
}

TEST(EnginePaths, ComparisonsAndWithin) {
    EXPECT_TRUE(pathsEqual("D:/A/b.SCH", "d:/a/B.sch"));
    // A closing separator makes two paths unequal here, whereas isPathWithin below ignores it on
    // the folder.
    EXPECT_FALSE(pathsEqual("D:/a/b", "D:/a/b/"));
    EXPECT_LT(comparePaths("/a/B", "/a/c"), 0);
    EXPECT_GT(comparePaths("/a/c", "/A/b"), 0);
    EXPECT_EQ(comparePaths("/A/b", "/a/B"), 0);
    EXPECT_LT(comparePaths("/a", "/a/b"), 0);

    const struct {
        const char* path;
        const char* dir;
        bool within;
    } within[] = {
        {"D:/designs", "D:/designs/", true},
        {"D:/designs/sub/x.sch", "d:\\Designs", true},
        {"D:/designs2/x.sch", "D:/designs", false},
        {"D:/other/x.sch", "D:/designs", false},
        {"D:/designs/../x.sch", "D:/designs", false},
        {"/ws/sub/./a", "/ws/", true},
        {"ws/a", "/ws", false},
    };
    // Whole components are compared, so designs2 is not within designs, and dots are folded first,
    // so a path that climbs out again is outside. A folder counts as within itself.
    for (const auto& c : within) EXPECT_EQ(isPathWithin(c.path, c.dir), c.within) << c.path << " in " << c.dir;

    EXPECT_TRUE(isUncPath("\\\\srv\\share"));
    EXPECT_TRUE(isUncPath("//srv"));
    EXPECT_FALSE(isUncPath("\\\\\\"));
    EXPECT_FALSE(isUncPath("/a"));
    EXPECT_TRUE(hasDrive("D:"));
    EXPECT_FALSE(hasDrive("D"));
}

TEST(EnginePaths, LibraryLineSplit) {
    const struct {
        const char* line;
        const char* symbol;
        const char* package;
    } cases[] = {
        {"\"C:\\my libs\\amp\"  [.slb,.plb]", "C:\\my libs\\amp.slb", "C:\\my libs\\amp.plb"},
        {"lib/amp  [.slb]", "lib/amp.slb", "(unchanged)"},
        {"lib/amp  [,.plb]", "(unchanged)", "lib/amp.plb"},
        {"lib/amp [ .slb , .plb ]", "lib/amp.slb", "lib/amp.plb"},
        {"lib/amp", "lib/amp", "(unchanged)"},
        {"", "", "(unchanged)"},
    };
    for (const auto& c : cases) {
        // Filled with a marker in each round, to show that an output without a matching extension
        // is left alone and not emptied. The first place in the brackets belongs to the symbol and
        // the second to the package, so "[,.plb]" sets the package alone.
        std::string symbol = "(unchanged)", package = "(unchanged)";
        splitLibraryLine(c.line, symbol, package);
        EXPECT_EQ(symbol, c.symbol) << c.line;
        EXPECT_EQ(package, c.package) << c.line;
    }
}

class EnginePathsOnDisk : public testsupport::SandboxTest {};

TEST_F(EnginePathsOnDisk, LongFormAndDirectories) {
    const std::string root = sandbox.folder("Designs/Amp");
    sandbox.file("Designs/Amp/Top.SCH", "*version 16.6 0\n");
    std::string out;
    // Each component is replaced by its spelling on disk. From the first one that does not exist,
    // the text given is kept, as "missing/Top.sch" shows next.
    getLongPathForm(sandbox.path() + "/designs/AMP/top.sch", out);
    EXPECT_EQ(out, sandbox.path() + "/Designs/Amp/Top.SCH");
    getLongPathForm(sandbox.path() + "/designs/missing/Top.sch", out);
    EXPECT_EQ(out, sandbox.path() + "/Designs/missing/Top.sch");
    getLongPathForm("D:/x/y", out);
    EXPECT_EQ(out, "D:/x/y");

    EXPECT_TRUE(pathExists(sandbox.path() + "/designs/amp/TOP.sch"));
    EXPECT_TRUE(isDirectoryPath(sandbox.path() + "/designs/amp/"));
    EXPECT_FALSE(isDirectoryPath(sandbox.path() + "/designs/amp/top.sch"));
    EXPECT_FALSE(pathExists("D:/designs"));

    EXPECT_TRUE(createDirectoryPath(sandbox.path() + "/designs/amp/new/deeper/"));
    EXPECT_TRUE(isDirectoryPath(sandbox.path() + "/Designs/Amp/new/deeper"));
    EXPECT_TRUE(createDirectoryPath(root));  // nothing to make
    // A file stands where a folder would be needed, so nothing can be made below it.
    EXPECT_FALSE(createDirectoryPath(sandbox.path() + "/Designs/Amp/Top.SCH/below"));
    EXPECT_FALSE(createDirectoryPath("D:/never/made"));

    const std::string file = sandbox.path() + "/Designs/Amp/Top.SCH";
    EXPECT_TRUE(setFileReadOnly(file, true));
    // Repeated on purpose: setting a state the file already has must count as success.
    EXPECT_TRUE(setFileReadOnly(file, true));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IWUSR, 0u);
    // Has to come before the steps below, and leaves the file writable as it was at the start.
    EXPECT_TRUE(setFileReadOnly(file, false));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    EXPECT_FALSE(setFileReadOnly(sandbox.path() + "/none", true));

    EXPECT_TRUE(setFileWriteTime(file, fileTimeFromSeconds(1000000000)));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1000000000);
    EXPECT_FALSE(setFileWriteTime(sandbox.path() + "/none", fileTimeFromSeconds(1)));

    std::string full = "rel/./x/../f.sch";
    normalizePath(full, false);
    EXPECT_EQ(full, "rel/f.sch");
    // The constructor tidies the text itself: doubled backslashes become one "/", then "b/.."
    // folds away.
    pathString ps("a\\\\b/../c");
    EXPECT_EQ(ps, "a/c");
}

// An archive's header carries its members' times as raw FILETIME words: every value must convert,
// those before 1601 and past 2^63 included, and the times a file can have must come back unchanged.
TEST(EnginePaths, AnyFileTimeConvertsAndFileTimesRoundTrip) {
    // Includes the start of 1601, which is a FILETIME of zero, and times on both sides of 1970,
    // where a slip in the sign would show.
    for (long long seconds : {0LL, 1LL, -1LL, 1000000000LL, -11644473600LL, 4102444800LL}) {
        EXPECT_EQ(secondsFromFileTime(fileTimeFromSeconds(seconds)), seconds) << seconds;
    }
    // A FILETIME counts units of 100 nanoseconds from 1601, so the result is the 64-bit value
    // divided by 10,000,000, less 11644473600. For the largest value, 18446744073709551615, that
    // is 1844674407370 - 11644473600 = 1833029933770. The second and third rows differ by a single
    // unit and fall in the same second.
    const struct {
        DWORD high, low;
        long long seconds;
    } raw[] = {
        {0u, 0u, -11644473600LL},                     // 1601
        {0x7FFFFFFFu, 0xFFFFFFFFu, 910692730085LL},   // the largest signed value
        {0x80000000u, 0u, 910692730085LL},            // just past it: read as unsigned
        {0xFFFFFFFFu, 0xFFFFFFFFu, 1833029933770LL},  // the largest value
        {0x80000185u, 0xC89DC000u, 910692897496LL},   // a damaged archive's: once a signed overflow
    };
    for (const auto& r : raw) {
        FILETIME t;
        t.dwHighDateTime = r.high;
        t.dwLowDateTime = r.low;
        EXPECT_EQ(secondsFromFileTime(t), r.seconds) << r.high << ":" << r.low;
    }
    (void)fileTimeFromSeconds(std::numeric_limits<long long>::max());
    (void)fileTimeFromSeconds(std::numeric_limits<long long>::min());
}
