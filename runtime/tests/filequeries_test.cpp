/*
 * Checks fileSpec against real files and folders, each test working in a Sandbox of its own where
 * it needs the disk. The questions answer 1 for yes and 0 for no, while remove(), canCreate() and
 * the time setters answer 0 for success, so the expected numbers must be read per method. Several
 * calls change the disk, so the order of the checks within a test matters. Outputs are often
 * filled with a stale value first, to prove that the call wrote them.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/base/clock.h"
#include "runtime/filequeries.h"
#include "platform/base/system.h"
#include "testsupport/sandbox.h"

namespace {

// Asks the system for exactly this spelling, whereas fileSpec also finds names of another case;
// that makes it an independent witness of what is really there.
bool existsOnDisk(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

// The neutral answers of an empty name and of a missing file.
void expectNeutral(const fileSpec& f) {
    fileStatus st;
    EXPECT_EQ(f.stat(&st), -1);
    EXPECT_EQ(f.exists(), 0);
    EXPECT_EQ(f.isFile(), 0);
    EXPECT_EQ(f.isDirectory(), 0);
    EXPECT_EQ(f.size(), -1);
    EXPECT_EQ(f.isReadOnly(), -1);
    EXPECT_EQ(f.accessTime(), 0);
    EXPECT_EQ(f.modifyTime(), 0);
    EXPECT_EQ(f.creationTime(), 0);
    EXPECT_EQ(f.remove(), 1);
    // The setters are tried on a copy because f is const here; the copy names the same path.
    fileSpec copy(f);
    EXPECT_EQ(copy.setModifyTime(0), -1);
    EXPECT_EQ(copy.setAccessTime(0), -1);
    fileSpec shortForm;
    shortForm.assignRaw("stale");
    f.shortPath(shortForm);
    EXPECT_TRUE(shortForm.path.empty());
}

TEST(FileSpec, EmptySpecification) {
    fileSpec f;
    expectNeutral(f);
    EXPECT_EQ(f.canCreate(), 1);
    EXPECT_EQ(f.hasLongNames(), -1);
    std::string title = "stale";
    f.title(title, 0, 0, 20, nullptr);
    EXPECT_EQ(title, "");
    EXPECT_EQ(f.stat(nullptr), -1);
    fileSpec fromEmpty("");
    EXPECT_TRUE(fromEmpty.path.empty());
}

TEST(FileSpec, MissingFile) {
    testsupport::Sandbox dir;
    fileSpec f(dir / "missing.sch");
    // Must come before canCreate(), which makes the file and so ends the neutral answers.
    expectNeutral(f);
    EXPECT_EQ(f.canCreate(), 0);  // made, empty, and left in place
    EXPECT_EQ(f.isFile(), 1);
    EXPECT_EQ(f.size(), 0);
    // canCreate() makes the file but not the folders above it, so this one fails and leaves
    // nothing behind.
    fileSpec nowhere(dir / "no/such/folder/x.sch");
    EXPECT_EQ(nowhere.canCreate(), 1);
    EXPECT_EQ(nowhere.exists(), 0);
}

TEST(FileSpec, FolderWithTrailingSeparator) {
    testsupport::Sandbox dir;
    const std::string work = dir.folder("work");
    // The backslash spelling must lead to the same folder, although to the system itself it would
    // be part of the name.
    for (const std::string& spelled : {work + "/", work + "\\", work}) {
        SCOPED_TRACE(spelled);
        fileSpec f(spelled);
        EXPECT_EQ(f.exists(), 1);
        EXPECT_EQ(f.isDirectory(), 1);
        EXPECT_EQ(f.isFile(), 0);
        EXPECT_EQ(f.remove(), 1);  // folders are never removed
        EXPECT_EQ(f.canCreate(), 1);
        EXPECT_TRUE(existsOnDisk(work));
    }
}

TEST(FileSpec, RegularFile) {
    testsupport::Sandbox dir;
    const std::string p = dir.file("a.txt", "hello");
    fileSpec f(p);
    EXPECT_EQ(f.exists(), 1);
    EXPECT_EQ(f.isFile(), 1);
    EXPECT_EQ(f.size(), 5);
    EXPECT_EQ(f.canCreate(), 0);
    EXPECT_EQ(testsupport::readFile(p), "hello");  // not truncated
    EXPECT_EQ(f.isReadOnly(), 0);
    EXPECT_GT(f.creationTime(), 0);
    ::chmod(p.c_str(), 0444);
    EXPECT_EQ(f.isReadOnly(), 1);
    ::chmod(p.c_str(), 0644);
    fileSpec shortForm;
    f.shortPath(shortForm);
    EXPECT_EQ(shortForm.path, f.path);
    EXPECT_EQ(f.remove(), 0);
    EXPECT_FALSE(existsOnDisk(p));
    // The file is already gone, so a second removal fails just as it does for a missing file.
    EXPECT_EQ(f.remove(), 1);
}

TEST(FileSpec, SizesOver2GB) {
    testsupport::Sandbox dir;
    const std::string p = dir.file("big.bin");
    // 3 * 2^30 is 3221225472, above the signed 32-bit limit of 2147483647. The operand is widened
    // before the shift, since the shift in int would overflow.
    const std::int64_t big = std::int64_t{3} << 30;
    ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(big)), 0);  // sparse: no disk used
    EXPECT_EQ(fileSpec(p).size(), big);
}

TEST(FileSpec, SettingTimesKeepsTheOtherOne) {
    testsupport::Sandbox dir;
    fileSpec f(dir.file("t.txt", "x"));
    // Each setter must carry the other time over: the access time set here has to survive the
    // setModifyTime() that follows.
    ASSERT_EQ(f.setAccessTime(1000000), 0);
    ASSERT_EQ(f.setModifyTime(2000000), 0);
    EXPECT_EQ(f.accessTime(), 1000000);
    EXPECT_EQ(f.modifyTime(), 2000000);

    const std::int64_t after2038 = 4102444800;  // 2100-01-01
    // The checks up to releaseClock() are EXPECTs, so a failing one doesn't end the test with the
    // clock still driven.
    plat::driveClock(0, after2038);
    EXPECT_EQ(f.setModifyTime(0), 0);  // 0: now
    EXPECT_EQ(f.modifyTime(), after2038);
    EXPECT_EQ(f.accessTime(), 1000000);
    EXPECT_EQ(f.setAccessTime(0), 0);
    EXPECT_EQ(f.accessTime(), after2038);
    EXPECT_EQ(f.modifyTime(), after2038);
    plat::releaseClock();

    // A zero time of the one kept counts as failure and nothing is written.
    ASSERT_EQ(f.setModifyTime(0), 0);
    // utimensat takes the access time first, then the modify time: here 0 and 5. The 77 below must
    // not replace the 5.
    const struct timespec zeroAccess[2] = {{0, 0}, {5, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, f.path.c_str(), zeroAccess, 0), 0);
    EXPECT_EQ(f.setModifyTime(77), -1);
    EXPECT_EQ(f.modifyTime(), 5);
}

TEST(FileSpec, NamesOfAnotherCaseAreFound) {
    testsupport::Sandbox dir;
    const std::string onDisk = dir.file("Mixed.TXT", "abc");
    fileSpec f(dir / "mixed.txt");
    EXPECT_EQ(f.exists(), 1);
    EXPECT_EQ(f.isFile(), 1);
    EXPECT_EQ(f.size(), 3);
    EXPECT_EQ(f.onDisk(), onDisk);
    EXPECT_EQ(f.canCreate(), 0);
    EXPECT_FALSE(existsOnDisk(dir / "mixed.txt"));  // nothing was made beside it

    std::string found;
    EXPECT_EQ(findNameIgnoringCase(dir / "MIXED.txt", found), 1);
    EXPECT_EQ(found, onDisk);
    // Three names now differ only in case, so the search has to choose. "mixed.txt" matches none
    // exactly, and MIXED.TXT wins because 'I' sorts before 'i' in byte order.
    dir.file("mixed.TXT");
    dir.file("MIXED.TXT");
    EXPECT_EQ(findNameIgnoringCase(dir / "mixed.TXT", found), 1);  // the exact name first
    EXPECT_EQ(found, dir / "mixed.TXT");
    EXPECT_EQ(findNameIgnoringCase(dir / "mixed.txt", found), 1);  // else the first in byte order
    EXPECT_EQ(found, dir / "MIXED.TXT");
    EXPECT_EQ(findNameIgnoringCase(dir / "other.txt", found), 0);
    EXPECT_EQ(findNameIgnoringCase(dir / "nofolder/x", found), 0);

    // An exact name removes only itself. MIXED.TXT and mixed.TXT remain, and "MIXED.txt" below
    // then picks the first of them in byte order.
    EXPECT_EQ(fileSpec(dir / "Mixed.TXT").remove(), 0);
    fileSpec byOtherCase(dir / "MIXED.txt");
    EXPECT_EQ(byOtherCase.remove(), 0);  // removes the file it found
    EXPECT_FALSE(existsOnDisk(dir / "MIXED.TXT"));
}

TEST(FileSpec, ANameCheckedGivesThePathOnTheDiskItFound) {
    // As onDisk() answers, whether the volume is found at the file, at its folder or further up.
    testsupport::Sandbox dir;
    const std::string mixed = dir.file("Mixed.TXT", "abc");
    const struct {
        std::string given, expected;
    } cases[] = {
        {dir / "mixed.txt", mixed},
        {mixed, mixed},
        {dir / "new.txt", dir / "new.txt"},
        {dir / "not/yet/made.txt", dir / "not/yet/made.txt"},
    };
    for (const auto& c : cases) {
        std::string onDisk = "stale";
        EXPECT_EQ(fileSpec(c.given).isValidName(nullptr, &onDisk), 1) << c.given;
        EXPECT_EQ(onDisk, c.expected);
        EXPECT_EQ(onDisk, fileSpec(c.given).onDisk());
    }
}

TEST(FileSpec, Construction) {
    pathName p;
    p.assignRaw("raw\\text");
    // Differs from path on purpose: construction and assignment from a pathName must both take
    // given from path and drop this value.
    p.given = "other";
    fileSpec f(p);
    EXPECT_EQ(f.path, "raw\\text");
    EXPECT_EQ(f.given, "raw\\text");
    fileSpec g;
    g = p;
    EXPECT_EQ(g.given, "raw\\text");
    // Unlike assignRaw(), assign() normalises: backslashes become slashes and the "." step
    // disappears, in path and given alike.
    g.assign("D:\\a\\.\\b");
    EXPECT_EQ(g.path, "D:/a/b");
    EXPECT_EQ(g.given, "D:/a/b");
    fileSpec h;
    g.copyTo(h);
    EXPECT_EQ(h.path, "D:/a/b");
    fileSpec n(static_cast<const char*>(nullptr));
    EXPECT_TRUE(n.path.empty());
}

TEST(FileSpec, Title) {
    // Width counts only when shorten is set. "longname.txt" has 12 characters: width 8 gives five
    // plus the dots, while width 7 leaves the name whole and reports -8. With the folder,
    // "D:/aaa/bbb/ccc/file.txt" has 23 characters, over 20, so leading folders give way to dots
    // and 19 remain.
    struct {
        const char* path;
        int withDir;
        int shorten;
        int width;
        const char* title;
        int length;  // 99: not set
    } cases[] = {
        {"D:/a/longname.txt", 0, 1, 8, "longn...", 8},
        {"D:/a/longname.txt", 0, 1, 7, "longname.txt", -8},
        {"D:/a/longname.txt", 0, 0, 3, "longname.txt", 12},
        {"D:/a/longname.txt", 0, 1, 12, "longname.txt", 12},
        {"/a/longname.txt", 0, 1, 10, "longnam...", 10},
        {"D:/a/longname.txt", 1, 0, 5, "D:/a/longname.txt", 99},
        {"D:/aaa/bbb/ccc/file.txt", 1, 1, 20, "D:/.../ccc/file.txt", 19},
        {"/aaa/bbb/ccc/file.txt", 1, 1, 20, "/.../ccc/file.txt", 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.width));
        fileSpec f(c.path);
        std::string out;
        int length = 99;
        f.title(out, c.withDir, c.shorten, c.width, &length);
        EXPECT_EQ(out, c.title);
        EXPECT_EQ(length, c.length);
    }
}

TEST(FileSpec, LongNamesOfThisVolume) {
    testsupport::Sandbox dir;
    EXPECT_EQ(fileSpec(dir.path()).hasLongNames(), 1);
    EXPECT_EQ(fileSpec(dir / "not/yet/made.txt").hasLongNames(), 1);  // the nearest folder answers
    EXPECT_EQ(fileSpec("D:\\x.txt").hasLongNames(), -1);              // no drives here
}

}  // namespace
