/*
 * Checks the rules for file names and the folder and temporary-file calls that go with them. The
 * first tests work on text alone: single names, then whole paths held in a fileSpec, with a
 * message number for refused names. The later ones use a testsupport::Sandbox to try validation on
 * a real volume, folder scans, the search along a path list and the making of unique files. Names
 * built from the time need a fixed clock, so those tests set it with plat::driveClock and share a
 * fixture that releases it afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "runtime/filenames.h"
#include "platform/base/system.h"
#include "testsupport/sandbox.h"

namespace {

// One name and its expected outcome: result is 1 for an accepted name, 0 for a refused one and -1
// for an empty one. Only a refusal writes the message, and it may write 0, as for ".cfg"; that is
// why the tests start from -1.
struct NameCase {
    const char* name;
    int result;
    int message;  // -1: left as it was
};

TEST(FileNameRules, EightDotThree) {
    // The length after the first dot decides between two refusals: "x.a.bcd" has five characters
    // there and gives 815, while "a.b.c" has three and gives 823. A bare trailing dot is accepted,
    // and so are bytes above 127.
    const NameCase cases[] = {
        {"README.TXT", 1, -1},     {"README.TEXT", 0, 815},
        {"ABCDEFGHI.TXT", 0, 816}, {"ABCDEFGHI", 0, 816},
        {"ABCDEFGH", 1, -1},       {"a.b.c", 0, 823},
        {"x.a.bcd", 0, 815},       {"a+b", 0, 817},
        {"a b.txt", 0, 817},       {"a[1].txt", 0, 817},
        {"tab\there", 0, 817},     {".cfg", 0, 0},
        {"name.", 1, -1},          {"", -1, -1},
        {"\xe9t\xe9.txt", 1, -1},
    };
    for (const auto& c : cases) {
        int message = -1;
        EXPECT_EQ(isValid83Name(c.name, &message), c.result) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
    // The message pointer may be null; the result is the same.
    EXPECT_EQ(isValid83Name("README.TEXT", nullptr), 0);
}

TEST(FileNameRules, LongNames) {
    const std::string n255(255, 'n'), n256(256, 'n');
    // The limit lies between 255 and 256 bytes. The literal with the control character is split in
    // two because a hex escape takes in every hex digit that follows: written as one piece, the b
    // would become part of the escape.
    const struct {
        std::string name;
        int result;
        int message;
    } cases[] = {
        {"My Parts [v2] + more.slb", 1, -1},
        {n255, 1, -1},
        {n256, 0, 824},
        {"a*b", 0, 817},
        {"a:b", 0, 817},
        {"a\x01"
         "b",
         0, 817},
        {"", -1, -1},
    };
    for (const auto& c : cases) {
        int message = -1;
        EXPECT_EQ(isValidLongName(c.name, &message), c.result) << c.name.size();
        EXPECT_EQ(message, c.message);
    }
    // These two look at the characters only. The long-name set is wider: it takes the equals sign,
    // the semicolon and the space, while the first refuses the equals sign and the semicolon.
    EXPECT_EQ(isValidFileNameChars("plain_name.txt"), 1);
    EXPECT_EQ(isValidFileNameChars("a=b"), 0);
    EXPECT_EQ(isValidFileNameChars("a;b"), 0);
    EXPECT_EQ(isValidLongNameChars("a=b;c d"), 1);
    EXPECT_EQ(isValidLongNameChars("a|b"), 0);
    EXPECT_EQ(isValidLongNameChars("a\"b"), 0);
}

TEST(FileNameRules, ComponentsByKind) {
    const std::string longComponent(256, 'c');
    // The same component can pass or fail by kind: several dots are refused under fsKindFat83 but
    // pass under fsKindNtfs. Folders are checked as well as the last name, as "/a*b/x" shows.
    const struct {
        std::string path;
        int kind;
        int result;
        int message;
    } cases[] = {
        {"C:\\dir\\README.TEXT", fsKindFat83, 0, 815},
        {"C:\\ABCDEFGHI.TXT", fsKindFat83, 0, 816},
        {"C:\\a.b.c", fsKindFat83, 0, 823},
        {"C:\\a+b", fsKindFat83, 0, 817},
        {"C:\\dir\\ok.txt", fsKindFat83, 1, -1},
        {"C:\\" + longComponent, fsKindNtfs, 0, 824},
        {"C:\\Long Folder\\a.b.c.txt", fsKindNtfs, 1, -1},
        {"\\\\s:v\\sh*re\\ok.txt", fsKindLong, 1, -1},  // server and share are not names here
        {"\\\\srv\\share\\a?b", fsKindLong, 0, 817},
        {"/home/user/Design One.sch", fsKindLong, 1, -1},
        {"/home/user/LONGNAME.TEXT", fsKindFat83, 0, 815},
        {"/a*b/x", fsKindPosix, 0, 817},
        {"C:/dir/", fsKindFat83, 1, -1},  // a trailing separator ends the walk
    };
    for (const auto& c : cases) {
        // The path is shortened because one case has a component of 256 characters.
        SCOPED_TRACE(c.path.substr(0, 40) + " kind " + std::to_string(c.kind));
        fileSpec f;
        f.assignRaw(c.path);
        int message = -1;
        EXPECT_EQ(f.validateComponents(c.kind, &message), c.result);
        EXPECT_EQ(message, c.message);
    }
    // A relative path has no drive: refused by every kind but 6.
    fileSpec rel;
    rel.assignRaw("dir\\x");
    for (int kind = 0; kind <= 5; ++kind) EXPECT_EQ(rel.validateComponents(kind, nullptr), 0) << kind;
    EXPECT_EQ(rel.validateComponents(fsKindPosix, nullptr), 1);
    // An empty spec gives -1, which keeps it apart from the 0 of a refused path.
    EXPECT_EQ(fileSpec().validateComponents(1, nullptr), -1);
}

TEST(FileNameRules, Kinds) {
    // For FAT the component length decides: 12 or 8 gives kind 0, 255 gives kind 1. Names are
    // matched without regard to case, and an unlisted name such as ext4 gets kind 1, even with a
    // length of 12.
    const struct {
        const char* name;
        int maxComponent;
        int kind;
    } cases[] = {
        {"FAT", 12, 0},    {"fat", 8, 0},     {"FAT", 255, 1},     {"NTFS", 255, 2},
        {"HPFS", 254, 3},  {"FAT32", 255, 4}, {"NWCOMPA", 255, 5}, {"NWCompat", 255, 5},
        {"POSIX", 255, 6}, {"ext4", 255, 1},  {"unknown", 12, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(fileSystemKind(c.name, c.maxComponent), c.kind) << c.name;
    EXPECT_EQ(fileSystemName(0x4d44), "FAT");
    EXPECT_EQ(fileSystemName(0x5346544e), "NTFS");
    EXPECT_EQ(fileSystemName(0xef53), "ext4");
    EXPECT_EQ(fileSystemName(0x12345678), "unknown");
}

TEST(FileNameRules, DriveLetters) {
    // A server path and an empty one give -1, not 0. A digit before the colon is no drive letter.
    const struct {
        const char* path;
        int result;
    } cases[] = {{"C:\\x", 1}, {"z:", 1}, {"1:\\x", 0}, {"/a/b", 0}, {"\\\\srv\\share", -1}, {"", -1}};
    for (const auto& c : cases) {
        fileSpec f;
        f.assignRaw(c.path);
        EXPECT_EQ(f.hasDriveLetter(), c.result) << c.path;
    }
}

TEST(FileNameRules, ValidNamesOnThisVolume) {
    testsupport::Sandbox dir;
    int message = -1;
    EXPECT_EQ(fileSpec(dir / "new design.sch").isValidName(&message), 1);
    // The folder "sub" is never made: a name can be valid before its folder exists.
    EXPECT_EQ(fileSpec(dir / "sub/also new.sch").isValidName(&message), 1);
    EXPECT_EQ(fileSpec(dir / "bad|name.sch").isValidName(&message), 0);
    EXPECT_EQ(message, 817);
    message = -1;
    EXPECT_EQ(fileSpec().isValidName(&message), -1);
    EXPECT_EQ(fileSpec("C:\\x.sch").isValidName(&message), -1);  // no such volume here
    // Longer than this system takes (4,095 bytes and the NUL): refused before the volume is asked
    // (a drive path would give -1).
    fileSpec tooLong;
    // The three bytes of "C:/" and 4,093 more make 4,096, one too many. With 4,092 below, the path
    // fits, the volume is asked, and the answer changes from 0 to -1.
    tooLong.assignRaw("C:/" + std::string(4093, 'x'));
    EXPECT_EQ(tooLong.isValidName(&message), 0);
    EXPECT_EQ(message, 825);
    tooLong.assignRaw("C:/" + std::string(4092, 'x'));
    EXPECT_EQ(tooLong.isValidName(&message), -1);
    // A path past the other platform's 260 characters, with a name of 255 bytes, is valid here.
    std::string deep = dir.path();
    while (deep.size() < 300) deep += "/" + std::string(100, 'd');
    // 251 characters and ".sch" make 255, the longest name taken; the next case has 256. The
    // folders of the deep path are not created.
    EXPECT_EQ(fileSpec(deep + "/" + std::string(251, 'n') + ".sch").isValidName(&message), 1);
    message = -1;
    EXPECT_EQ(fileSpec(deep + "/" + std::string(252, 'n') + ".sch").isValidName(&message), 0);
    EXPECT_NE(message, -1);

    int maxComponent = 0;
    std::string fsName;
    fileSpec here(dir.path());
    EXPECT_EQ(here.volumeInfo(&maxComponent, &fsName), 1);
    // 12 is the length of a full 8.3 name, dot included, so a larger value means that the volume
    // takes long names.
    EXPECT_GT(maxComponent, 12);
    EXPECT_FALSE(fsName.empty());
    EXPECT_LE(fsName.size(), 23u);
    // Both outputs are required: a null for either one gives -1.
    EXPECT_EQ(here.volumeInfo(nullptr, &fsName), -1);
    EXPECT_EQ(here.volumeInfo(&maxComponent, nullptr), -1);
}

TEST(Folders, MakeDirectory) {
    testsupport::Sandbox dir;
    fileSpec f(dir / "made");
    // Here 0 means success and 1 failure, the reverse of isDirectory and the validity checks.
    EXPECT_EQ(f.makeDirectory(), 0);
    EXPECT_EQ(f.isDirectory(), 1);
    EXPECT_EQ(f.makeDirectory(), 1);                        // already there
    EXPECT_EQ(fileSpec(dir / "a/b/c").makeDirectory(), 1);  // only the last level is made
    EXPECT_EQ(fileSpec().makeDirectory(), 1);
}

// Keeps the order of the entries, so comparing the result with a list also checks the order in
// which the scan returns them.
std::vector<std::string> namesOf(const std::vector<pathName>& entries) {
    std::vector<std::string> out;
    for (const pathName& p : entries) {
        std::string n;
        p.fileName(n);
        out.push_back(n);
    }
    return out;
}

TEST(Folders, ScanWithFilters) {
    testsupport::Sandbox sandbox;
    const std::string scan = sandbox.folder("scan");  // a folder of its own: the sandbox holds others
    auto file = [&](const std::string& name) { return sandbox.file("scan/" + name); };
    file("a.sch");
    file("b.SCH");
    file("c.txt");
    file(".hidden");
    // Without write permission the file counts as read-only, which the fileAttrReadOnly case below
    // relies on.
    const std::string ro = file("ro.txt");
    ::chmod(ro.c_str(), 0444);
    sandbox.folder("scan/sub1");
    sandbox.folder("scan/.hiddendir");
    using V = std::vector<std::string>;
    // An entry must match the pattern, without regard to case, and have the wanted attribute;
    // excluded attributes then remove entries. With 0 for both, "*.sch" finds a.sch and b.SCH. The
    // result is 1 when something was found and 0 when nothing was.
    const struct {
        const char* pattern;
        unsigned wanted;
        unsigned excluded;
        int result;
        V names;
    } cases[] = {
        {"*.sch", 0, 0, 1, V{"a.sch", "b.SCH"}},
        {"*", fileAttrDirectory, fileAttrHidden, 1, V{"sub1"}},
        {"*.*", 0, fileAttrHidden | fileAttrDirectory, 1, V{"a.sch", "b.SCH", "c.txt", "ro.txt"}},
        {"*", fileAttrHidden, fileAttrHidden, 1, V{".hidden", ".hiddendir"}},  // wanted wins
        {"*", fileAttrReadOnly, 0, 1, V{"ro.txt"}},
        {"?.TXT", 0, 0, 1, V{"c.txt"}},
        {"*.xyz", 0, 0, 0, V{}},
        {"*", fileAttrArchive, 0, 0, V{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::vector<pathName> entries;
        EXPECT_EQ(fileSpec(scan + "/").scanDirectory(c.pattern, entries, c.wanted, c.excluded), c.result);
        EXPECT_EQ(namesOf(entries), c.names);
        for (const pathName& p : entries) {
            std::string folder;
            p.directory(folder);
            // The folder part keeps its trailing separator.
            EXPECT_EQ(folder, scan + "/");
        }
    }
    std::vector<pathName> entries;
    // Errors give -1, unlike a scan that finds nothing: an empty pattern, a file in place of the
    // folder, a missing folder and an empty spec.
    EXPECT_EQ(fileSpec(scan).scanDirectory("", entries, 0, 0), -1);
    EXPECT_EQ(fileSpec(scan + "/a.sch").scanDirectory("*", entries, 0, 0), -1);
    EXPECT_EQ(fileSpec(scan + "/missing").scanDirectory("*", entries, 0, 0), -1);
    EXPECT_EQ(fileSpec().scanDirectory("*", entries, 0, 0), -1);
}

TEST(Folders, FindFileOnPath) {
    testsupport::Sandbox dir;
    // The semicolon also separates the folders of the list, so this folder has to stand in quotes
    // there.
    const std::string first = dir.folder("with;semi");
    const std::string second = dir.folder("second");
    std::ofstream(second + "/x.lib") << "2";
    std::ofstream(first + "/x.lib") << "1";
    std::ofstream(second + "/Only.Lib") << "3";
    dir.folder("second/dir.lib");
    const std::string list = dir / "missing" + ";\"" + first + "\";" + second;
    fileSpec out;
    // Both folders hold x.lib. The earlier one in the list wins, and the missing folder before it
    // does not stop the search.
    EXPECT_EQ(findFileOnPath(out, list.c_str(), "x.lib"), 1);
    EXPECT_EQ(out.path, first + "/x.lib");
    EXPECT_EQ(findFileOnPath(out, list.c_str(), "only.lib"), 1);  // found without regard to case
    EXPECT_EQ(out.path, second + "/Only.Lib");
    EXPECT_EQ(findFileOnPath(out, list.c_str(), "dir.lib"), 0);  // a folder is not a file
    EXPECT_EQ(findFileOnPath(out, list.c_str(), "none.lib"), 0);
    EXPECT_EQ(findFileOnPath(out, "", "x.lib"), 0);
    EXPECT_EQ(findFileOnPath(out, list.c_str(), ""), 0);
    EXPECT_EQ(findFileOnPath(out, nullptr, "x.lib"), 0);
}

// Releases the clock after each test, so that a time set with driveClock does not reach the next
// one.
class TempFolderTest : public ::testing::Test {
protected:
    void TearDown() override { plat::releaseClock(); }
};

TEST_F(TempFolderTest, TemporaryFolder) {
    testsupport::Sandbox dir;
    dir.setEnv("TMPDIR", dir.path());
    fileSpec out;
    tempFolder(out);
    EXPECT_EQ(out.path, dir.path());
    EXPECT_EQ(out.isDirectory(), 1);
}

TEST_F(TempFolderTest, UniqueNamesByNumber) {
    testsupport::Sandbox dir;
    dir.file("out.000", "keep me");
    fileSpec out;
    ASSERT_EQ(makeUniqueFileName(out, nullptr, dir.path().c_str(), "out", nullptr, 1), 0);
    EXPECT_EQ(out.path, dir / "out.001");
    EXPECT_EQ(out.size(), 0);                                      // made, empty
    EXPECT_EQ(testsupport::readFile(dir / "out.000"), "keep me");  // the taken one untouched
    struct stat st {};
    ASSERT_EQ(::stat(out.path.c_str(), &st), 0);
    // Only the owner may read and write the new file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // With 000 to 009 taken, the next number shows the base: the digits are hexadecimal, so 00a
    // follows and not 010.
    for (int i = 2; i <= 9; ++i) dir.file("hex.00" + std::to_string(i));
    dir.file("hex.000");
    dir.file("hex.001");
    ASSERT_EQ(makeUniqueFileName(out, nullptr, dir.path().c_str(), "hex", nullptr, 0), 0);
    EXPECT_EQ(out.path, dir / "hex.00a");

    // A name that is already a full path is not joined to the folder again.
    const std::string elsewhere = dir.folder("elsewhere");
    const std::string full = dir / "tmpname";
    ASSERT_EQ(makeUniqueFileName(out, nullptr, elsewhere.c_str(), full.c_str(), nullptr, 1), 0);
    EXPECT_EQ(out.path, full + ".000");

    // The folder has to exist and be a folder; a file in its place fails too.
    EXPECT_EQ(makeUniqueFileName(out, nullptr, (dir / "missing").c_str(), "out", nullptr, 1), -1);
    EXPECT_EQ(makeUniqueFileName(out, nullptr, (dir / "out.000").c_str(), "out", nullptr, 1), -1);
}

TEST_F(TempFolderTest, UniqueNamesByTime) {
    testsupport::Sandbox dir;
    dir.setEnv("TMPDIR", dir.path());
    // The name carries the time in seconds as eight hex digits. When that name is taken, the
    // number goes up by one, so the second file gets 5f3a1b21 although the clock stands still.
    plat::driveClock(0, 0x5f3a1b20);
    fileSpec a, b, c;
    ASSERT_EQ(makeUniqueFileName(a, nullptr, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(a.path, dir / "Kelbor - 5f3a1b20.Temporary File");
    ASSERT_EQ(makeUniqueFileName(b, nullptr, nullptr, nullptr, nullptr, 0), 0);  // same second
    EXPECT_EQ(b.path, dir / "Kelbor - 5f3a1b21.Temporary File");
    // Another prefix makes another name, so the number starts again from the clock's time. The
    // extension may come with or without its dot.
    ASSERT_EQ(makeUniqueFileName(c, "bom", dir.path().c_str(), nullptr, "bom", 0), 0);
    EXPECT_EQ(c.path, dir / "bom - 5f3a1b20.bom");
    ASSERT_EQ(makeUniqueFileName(c, "upd", nullptr, nullptr, ".tmp", 0), 0);
    EXPECT_EQ(c.path, dir / "upd - 5f3a1b20.tmp");

    // After 2038 the time still names files.
    plat::driveClock(0, 4102444800);
    ASSERT_EQ(makeUniqueFileName(c, "late", nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(c.path, dir / "late - f4865700.Temporary File");
}

TEST_F(TempFolderTest, EightDotThreeNames) {
    testsupport::Sandbox dir;
    using runtime_detail::makeUniqueFileNameIn;
    // The prefix keeps at most five characters and the lowest hex digits of the time fill it up to
    // eight: "abcde" leaves room for fff, "x" for 1234fff.
    plat::driveClock(0, 0x1234fff);
    fileSpec out;
    ASSERT_EQ(makeUniqueFileNameIn(out, "abcdefg", dir.path(), 0, nullptr, nullptr, 0), 0);
    EXPECT_EQ(out.path, dir / "abcdefff.tmp");
    ASSERT_EQ(makeUniqueFileNameIn(out, "abcdefg", dir.path(), 0, nullptr, nullptr, 0), 0);
    EXPECT_EQ(out.path, dir / "abcde000.tmp");  // the digits wrap round
    // Without a prefix the name starts with kbr. The extension is taken from after the dot of
    // "Report.bom"; "text" has no dot and is cut to three characters.
    ASSERT_EQ(makeUniqueFileNameIn(out, nullptr, dir.path(), 0, nullptr, "Report.bom", 0), 0);
    EXPECT_EQ(out.path, dir / "kbr34fff.bom");
    ASSERT_EQ(makeUniqueFileNameIn(out, "x", dir.path(), 0, nullptr, "text", 0), 0);
    EXPECT_EQ(out.path, dir / "x1234fff.tex");
    // With a name: cut to eight characters.
    ASSERT_EQ(makeUniqueFileNameIn(out, nullptr, dir.path(), 0, "longername", nullptr, 1), 0);
    EXPECT_EQ(out.path, dir / "longerna.000");
    // A folder that refuses new files ends the search at once.
    EXPECT_EQ(makeUniqueFileNameIn(out, "abc", dir / "missing", 0, nullptr, nullptr, 0), -1);
    EXPECT_EQ(makeUniqueFileNameIn(out, nullptr, dir / "missing", 1, "n", nullptr, 1), -1);
}

}  // namespace
