// The path policy, case by case: Windows-style and Linux-style inputs side by side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/system.h"
#include "runtime/pathname.h"

namespace {

// "@" in an expected text stands for the current folder.
std::string expand(const std::string& s, const std::string& cwd) {
    // The result is built separately and not scanned again, so an "@" inside the folder's own name
    // is copied as it is.
    std::string out;
    for (char c : s) {
        if (c == '@') out += cwd;
        else out += c;
    }
    return out;
}

class PathPolicy : public ::testing::Test {
protected:
    // The current folder belongs to the whole process, so it is saved before the change. cwd_ is
    // read back instead of reusing tempFolder(), because the system may spell the same folder
    // differently and the expected texts must match what currentFolder() reports.
    void SetUp() override {
        saved_ = plat::currentFolder();
        ASSERT_TRUE(plat::setCurrentFolder(plat::tempFolder()));
        cwd_ = plat::currentFolder();
    }
    // Runs even when a test body fails, so later tests don't inherit the temporary folder.
    void TearDown() override { plat::setCurrentFolder(saved_); }
    std::string saved_;
    std::string cwd_;
};

// Full-path normalisation (the constructor from a text).
struct FullCase {
    // Each row gives one rule twice, once in each style of path. The two inputs need not mean the
    // same place, only show the same treatment.
    const char* windowsIn;
    const char* windowsOut;
    const char* linuxIn;
    const char* linuxOut;
};

// Both columns run on whichever system the test is built for, so a backslash must count as a
// separator on Linux and a drive letter must be understood there too. In these literals two
// backslashes stand for one.
const FullCase kFull[] = {
    // plain absolute paths: separators become '/'
    {"D:\\a\\b\\f.txt", "D:/a/b/f.txt", "/a/b/f.txt", "/a/b/f.txt"},
    // mixed and doubled separators, "." segments
    {"D:/a//b/./c", "D:/a/b/c", "/a//b/./c", "/a/b/c"},
    {"D:\\a\\\\b\\c", "D:/a/b/c", "/a/b\\\\c", "/a/b/c"},
    // ".." folds the segment before it and never climbs above the root
    {"D:\\a\\b\\..\\c", "D:/a/c", "/a/b/../c", "/a/c"},
    {"D:\\..\\x", "D:/x", "/../x", "/x"},
    {"D:\\a\\..", "D:/", "/a/..", "/"},
    // "..." is an ordinary name here
    {"D:\\a\\...\\b", "D:/a/.../b", "/a/.../b", "/a/.../b"},
    // a trailing separator is kept; a final "." or ".." resolves without one
    {"D:\\a\\b\\", "D:/a/b/", "/a/b/", "/a/b/"},
    {"D:\\a\\.", "D:/a", "/a/.", "/a"},
    {"D:\\a\\.\\", "D:/a/", "/a/./", "/a/"},
    // letter case is kept
    {"d:\\Dir\\File.TXT", "d:/Dir/File.TXT", "/Dir/File.TXT", "/Dir/File.TXT"},
    // a drive alone, or a drive-relative name, stands at that drive's root (no per-drive folder)
    {"D:", "D:/", "/", "/"},
    {"D:x.sch", "D:/x.sch", "/x.sch", "/x.sch"},
    // a single leading separator is this system's root
    {"\\a\\b", "/a/b", "/a/b", "/a/b"},
    // UNC roots keep both leading separators; ".." stops at the share
    {"\\\\srv\\share\\x", "//srv/share/x", "//srv/share/x", "//srv/share/x"},
    {"\\\\srv\\share\\..\\x", "//srv/share/x", "//srv/share/../x", "//srv/share/x"},
    {"\\\\srv\\share\\", "//srv/share/", "//srv/share/", "//srv/share/"},
    // relative names are made absolute under the current folder
    {"x.sch", "@/x.sch", "x.sch", "@/x.sch"},
    {"sub\\x.sch", "@/sub/x.sch", "sub/x.sch", "@/sub/x.sch"},
    {".\\", "@/", "./", "@/"},
    {"sub\\..\\y", "@/y", "sub/../y", "@/y"},
    // nothing stays nothing
    {"", "", "", ""},
};

TEST_F(PathPolicy, FullPathForms) {
    for (const auto& c : kFull) {
        SCOPED_TRACE(c.windowsIn);
        pathName w{std::string(c.windowsIn)};
        EXPECT_EQ(w.path, expand(c.windowsOut, cwd_));
        // given keeps the caller's text exactly, with its separators and dots, while path holds
        // the normalised form.
        EXPECT_EQ(w.given, c.windowsIn);
        SCOPED_TRACE(c.linuxIn);
        pathName l{std::string(c.linuxIn)};
        EXPECT_EQ(l.path, expand(c.linuxOut, cwd_));
        EXPECT_EQ(l.given, c.linuxIn);
    }
}

TEST_F(PathPolicy, TooLongForTheFullPathStepIsKeptConvertedAndCollapsed) {
    // The text is "a", two backslashes and 600 letters, 603 characters in all. The expected result
    // has a single slash but no current folder in front, so the conversion still happens and only
    // the step to an absolute path is left out.
    std::string longRel = "a\\\\" + std::string(600, 'x');
    pathName p(longRel);
    EXPECT_EQ(p.path, "a/" + std::string(600, 'x'));
}

// Normalisation against a directory: collapsed and folded, never made absolute.
struct DirCase {
    // name is joined to dir, and path is the expected result, which stays relative if dir is
    // relative.
    const char* name;
    const char* dir;
    const char* path;
};

// Unlike the full-path form, a run of dots here climbs one level fewer than its dots:
// "D:/a/b/c/.../d" loses c and b and becomes "D:/a/d". Where segments run out the remainder stays:
// "D:/a/../../x" folds once to "D:/../x" and stops.
const DirCase kDir[] = {
    {"x.sch", "D:\\d\\", "D:/d/x.sch"}, {"x.sch", "/d/", "/d/x.sch"},        {"..\\f\\..\\g", "D:\\d\\e", "D:/d/g"},
    {"../f/../g", "/d/e", "/d/g"},      {"...\\d", "D:\\a\\b\\c", "D:/a/d"}, {".\\x", "/a", "/a/x"},
    {"x", "rel\\dir", "rel/dir/x"},      // a relative directory stays relative
    {"..", "D:\\a", "D:/a/.."},          // a dot run at the very end is left
    {"..\\..\\x", "D:\\a", "D:/../x"},   // not enough segments: the rest stays
    {".cfg\\..x", "/a", "/a/.cfg/..x"},  // names that begin with dots are names
};

TEST_F(PathPolicy, DirectoryForms) {
    for (const auto& c : kDir) {
        SCOPED_TRACE(std::string(c.dir) + " + " + c.name);
        pathName p(c.name, c.dir);
        EXPECT_EQ(p.path, c.path);
        EXPECT_EQ(p.given, c.name);
    }
    // An empty name without a directory gives an empty path and not the current folder.
    pathName none("", nullptr);
    EXPECT_TRUE(none.path.empty());
    EXPECT_TRUE(none.given.empty());
    // With a null directory a relative name goes the full-path way and becomes absolute under the
    // current folder.
    pathName rel("x.sch", nullptr);
    EXPECT_EQ(rel.path, cwd_ + "/x.sch");
}

TEST(PathSteps, CollapseAndFold) {
    const struct {
        // Both steps change the text in place and can be called without an object, which lets one
        // table serve them. Neither converts separators, so backslashes stay backslashes. Folding
        // may repeat: "/a/b/../../c" becomes "/a/../c" and then "/c".
        void (*step)(std::string&);
        const char* in;
        const char* out;
    } cases[] = {
        {pathName::collapseSeparators, "a//", "a//"},  // under four characters: left alone
        {pathName::collapseSeparators, "//a", "//a"},
        {pathName::collapseSeparators, "ab//", "ab/"},
        {pathName::collapseSeparators, "D:\\a\\\\b", "D:\\a\\b"},
        // a run keeps its last separator; the first character is never examined
        {pathName::collapseSeparators, "\\\\\\srv\\x", "\\\\srv\\x"},
        {pathName::collapseSeparators, "a/\\/b", "a/b"},
        {pathName::foldDots, "D:/a/./b", "D:/a/b"},
        {pathName::foldDots, "D:\\a\\b\\..\\c", "D:\\a\\c"},
        {pathName::foldDots, "D:/a/b/c/.../d", "D:/a/d"},
        {pathName::foldDots, "D:/a/..", "D:/a/.."},
        {pathName::foldDots, "/a/b/../../c", "/c"},
        {pathName::foldDots, "a/../../b", "a/../../b"},  // fewer separators than dots: left
        {pathName::foldDots, "/x/.hidden/y", "/x/.hidden/y"},
        {pathName::foldDots, "/x/..y/z", "/x/..y/z"},
    };
    for (const auto& c : cases) {
        std::string t = c.in;
        c.step(t);
        EXPECT_EQ(t, c.out) << c.in;
    }
}

// Queries: the same answers for a drive path and a rooted path, UNC answered as its own kind.
struct QueryCase {
    // The path goes in unnormalised, and the rest are the expected answers. For a UNC path the
    // drive is empty and the folder includes the server and share.
    const char* path;
    const char* drive;
    const char* folder;
    const char* directory;
    const char* fileName;
    // Cut at the last dot only, so "b.tar.gz" gives "b.tar" and the extension "gz".
    const char* baseName;
    const char* extension;
    // Has no trailing separator, except that "/f.txt" keeps "/", which would otherwise be empty.
    // For "D:/f.txt" it is "D:" alone.
    const char* dirPath;   // directoryPath: path
    const char* dirGiven;  // directoryPath: given
    int unc;
    // Written with forward slashes even when the path has backslashes, unlike the folder and
    // directory answers.
    const char* uncRoot;
};

const QueryCase kQueries[] = {
    {"D:/a/b/f.txt", "D:", "/a/b/", "D:/a/b/", "f.txt", "f", "txt", "D:/a/b", "D:/a/b/", 0, ""},
    {"/a/b/f.txt", "", "/a/b/", "/a/b/", "f.txt", "f", "txt", "/a/b", "/a/b/", 0, ""},
    {"D:/f.txt", "D:", "/", "D:/", "f.txt", "f", "txt", "D:", "D:/", 0, ""},
    {"/f.txt", "", "/", "/", "f.txt", "f", "txt", "/", "/", 0, ""},
    {"D:/a/b.tar.gz", "D:", "/a/", "D:/a/", "b.tar.gz", "b.tar", "gz", "D:/a", "D:/a/", 0, ""},
    {"/a/b", "", "/a/", "/a/", "b", "b", "", "/a", "/a/", 0, ""},
    {"D:/a/b/", "D:", "/a/b/", "D:/a/b/", "", "", "", "D:/a/b", "D:/a/b/", 0, ""},
    {"//srv/share/x.c", "", "//srv/share/", "//srv/share/", "x.c", "x", "c", "//srv/share", "//srv/share/", 1,
     "//srv/share"},
    {"\\\\srv\\share\\x", "", "\\\\srv\\share\\", "\\\\srv\\share\\", "x", "x", "", "\\\\srv\\share",
     "\\\\srv\\share\\", 1, "//srv/share"},
    {"f.txt", "", "", "", "f.txt", "f", "txt", "", "", 0, ""},
    {"", "", "", "", "", "", "", "", "", 0, ""},
};

TEST(PathQueries, Parts) {
    for (const auto& c : kQueries) {
        SCOPED_TRACE(c.path);
        pathName p;
        // Stores the text as it stands. The normalising constructor would turn the backslashes
        // into slashes before the queries saw them.
        p.assignRaw(c.path);
        using Query = void (pathName::*)(std::string&) const;
        // These queries share one signature and can be asked in a loop. extension is called apart
        // because its second argument also has to be tried.
        const std::pair<Query, const char*> answers[] = {
            {&pathName::drive, c.drive},       {&pathName::folder, c.folder},     {&pathName::directory, c.directory},
            {&pathName::fileName, c.fileName}, {&pathName::baseName, c.baseName},
        };
        // Shared by the queries on purpose: one that failed to overwrite its output would leave
        // the previous answer and be noticed.
        std::string s;
        for (const auto& [query, expected] : answers) {
            (p.*query)(s);
            EXPECT_EQ(s, expected);
        }
        p.extension(s);
        EXPECT_EQ(s, c.extension);
        p.extension(s, 1);
        // The flag puts a dot in front, but only when there is an extension; without one the
        // answer stays empty and not ".".
        EXPECT_EQ(s, *c.extension ? std::string(".") + c.extension : std::string());
        pathName dp;
        // Filled beforehand so that the rows expecting an empty directory prove the output is
        // cleared.
        dp.assignRaw("stale");
        p.directoryPath(dp);
        EXPECT_EQ(dp.path, c.dirPath);
        EXPECT_EQ(dp.given, c.dirGiven);
        EXPECT_EQ(p.isUNC(), c.unc);
        p.uncRoot(s);
        EXPECT_EQ(s, c.uncRoot);
    }
}

TEST(PathQueries, Components) {
    struct {
        const char* path;
        // Each list ends with an empty text, the answer for an index one past the last part. A
        // rooted path has an empty part 0, while a UNC path starts directly with the server.
        std::vector<const char*> parts;
    } cases[] = {
        {"D:/a/b", {"D:", "a", "b", ""}},
        {"/a/b", {"", "a", "b", ""}},
        {"//srv/share/x", {"srv", "share", "x", ""}},
        {"D:\\a\\b\\", {"D:", "a", "b", ""}},
    };
    for (const auto& c : cases) {
        pathName p;
        p.assignRaw(c.path);
        for (size_t i = 0; i < c.parts.size(); ++i) {
            EXPECT_EQ(p.component(static_cast<int>(i)), c.parts[i]) << c.path << " part " << i;
        }
        // A negative index is answered with an empty text, like one past the end.
        EXPECT_EQ(p.component(-1), "");
    }
    pathName empty;
    EXPECT_EQ(empty.component(0), "");
    std::string out = "stale";
    pathName d;
    d.assignRaw("D:/a");
    // The form with an output argument must replace what the text held before.
    d.component(1, out);
    EXPECT_EQ(out, "a");
}

TEST(PathQueries, WithoutExtensionAndReplaceExtension) {
    pathName p;
    p.assignRaw("D:/a/b.tar.gz");
    std::string s;
    p.withoutExtension(s);
    EXPECT_EQ(s, "D:/a/b.tar");

    // The new extension may come with or without its dot. An empty one removes the old dot as
    // well, "/d/x.sch" becoming "/d/x", and an empty path stays empty instead of turning into
    // ".sch".
    struct {
        const char* from;
        const char* ext;
        const char* old;
        const char* to;
    } cases[] = {
        {"/d/x.sch", "net", "sch", "/d/x.net"},
        {"/d/x.sch", ".net", "sch", "/d/x.net"},
        {"D:/d/x", "sch", "", "D:/d/x.sch"},
        {"/d/x.sch", "", "sch", "/d/x"},
        {"", "sch", "", ""},
    };
    for (const auto& c : cases) {
        pathName q;
        q.assignRaw(c.from);
        // A marker that must survive: replacing the extension changes path and leaves given alone.
        q.given = "kept";
        std::string old = "stale";
        q.replaceExtension(old, c.ext);
        EXPECT_EQ(old, c.old) << c.from;
        EXPECT_EQ(q.path, c.to) << c.from;
        EXPECT_EQ(q.given, "kept");
    }
}

TEST_F(PathPolicy, ChangeDirectory) {
    pathName p;
    p.assignRaw("D:/a/f.sch");
    pathName old;
    // old receives the former directory in both forms, without the trailing separator in path and
    // with it in given. The file name is then joined to the new directory, and here path and given
    // get the same normalised text.
    p.changeDirectory(old, "E:\\b\\c");
    EXPECT_EQ(old.path, "D:/a");
    EXPECT_EQ(old.given, "D:/a/");
    EXPECT_EQ(p.path, "E:/b/c/f.sch");
    EXPECT_EQ(p.given, "E:/b/c/f.sch");

    pathName q;
    q.assignRaw("/x/g.txt");
    pathName dir;
    // Set raw, so the directory is still relative when handed over. The result is absolute all the
    // same, which is why this test needs the fixture's known current folder.
    dir.assignRaw("sub/");
    q.changeDirectory(old, dir);
    EXPECT_EQ(old.path, "/x");
    EXPECT_EQ(q.path, cwd_ + "/sub/g.txt");

    pathName empty;
    // With no path there is nothing to move: the new directory is ignored and old is emptied.
    old.assignRaw("stale");
    empty.changeDirectory(old, "/y");
    EXPECT_TRUE(old.path.empty());
    EXPECT_TRUE(empty.path.empty());
}

TEST(PathQueries, Abbreviate) {
    // Middle folders give way to "..." until the text fits. For width 20, "D:/.../ccc/file.txt"
    // has 3 + 4 + 4 + 8 = 19 characters; at width 23 the whole path fits and is left as it is.
    struct {
        const char* path;
        int width;
        const char* out;
        // Positive with a text that fits, and then its length. When "file.txt" does not fit, it is
        // minus the shortest form's length: "D:/.../file.txt" has 15 characters, giving -15. The
        // unshortenable "//srvonly" reports its own 9 with an empty text.
        int length;
    } cases[] = {
        {"D:/aaa/bbb/ccc/file.txt", 20, "D:/.../ccc/file.txt", 19},
        {"D:/aaa/bbb/ccc/file.txt", 23, "D:/aaa/bbb/ccc/file.txt", 23},
        {"D:/aaa/bbb/ccc/file.txt", 40, "D:/aaa/bbb/ccc/file.txt", 23},
        {"D:/aaa/bbb/ccc/file.txt", 6, "", -15},
        {"/aaa/bbb/ccc/file.txt", 20, "/.../ccc/file.txt", 17},
        {"/aaa/bbb/ccc/file.txt", 4, "", -13},
        {"//srv/share/aaa/file.txt", 20, "//srv/.../file.txt", 18},
        {"//srvonly", 5, "", 9},
        // the last component alone is too long: it is cut
        {"D:/a/averyveryverylongname.txt", 20, "D:/.../averyveryv...", 20},
        {"D:/a/averyveryverylongname.txt", 14, "", -15},
        {"", 10, "", 0},
        {"D:/a/b.txt", 0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " / " + std::to_string(c.width));
        pathName p;
        p.assignRaw(c.path);
        std::string out = "stale";
        // A value no row expects, so a case that left the length unwritten would fail, including
        // those expecting 0.
        int length = 12345;
        p.abbreviate(out, c.width, &length);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(length, c.length);
    }
    pathName p;
    p.assignRaw("D:/a/b.txt");
    std::string out = "stale";
    // Without a place for the length the output is emptied, even though the 10 characters would
    // fit into 40.
    p.abbreviate(out, 40, nullptr);
    EXPECT_EQ(out, "");
}

TEST(PathQueries, EmptyAndRawForms) {
    pathName p;
    EXPECT_EQ(p.isEmpty(), 1);
    EXPECT_EQ(p.length(), 0);
    // A relative text with a backslash shows that nothing is converted or made absolute: path and
    // given both hold it unchanged.
    p.assignRaw("x\\y");
    EXPECT_EQ(p.path, "x\\y");
    EXPECT_EQ(p.given, "x\\y");
    EXPECT_EQ(p.isEmpty(), 0);
    EXPECT_EQ(p.length(), 3);
    EXPECT_STREQ(p.cstr(), "x\\y");
    EXPECT_STREQ(p.getPath(), "x\\y");
    EXPECT_EQ(p.toString(), "x\\y");
    pathName copy(p);
    EXPECT_EQ(copy.path, p.path);
    // Empties both texts, not just the path.
    p.clear();
    EXPECT_TRUE(p.path.empty() && p.given.empty());
}

}  // namespace
