/*
 * Reads and writes INI-style settings files through the Win32 profile calls and the plat::profile
 * functions, and compares buffers, results and file bytes exactly. Two tables carry most of the
 * rules: a read row lays down a file and checks one call's buffer, a write row compares the whole
 * file after one call. The remaining tests cover file lookup, files that change after being read,
 * and two processes writing to one file. The fixture first points XDG_CONFIG_HOME into the
 * sandbox, so bare names and the system profile resolve there and not in the user's own
 * configuration.
 */
#include "platform/base/profile.h"

#include "filetest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>

using namespace std::string_literals;

namespace {

// A null section asks for the list of sections, a null key for the list of a section's keys. The
// size is what the call is told, not the real buffer, and must stay below 80, because ReadTable
// looks at the byte just past it.
struct ReadCase {
    const char* what;
    std::string file;  // contents of the settings file; "<none>" for no file
    const char* section;
    const char* key;
    const char* defaultValue;
    DWORD size;
    std::string expect;  // the buffer's start: a value and its NUL, or a list up to its final NULs
    // Characters copied without the closing NUL. In a list the NUL after each name counts but the
    // extra one at the end does not: A and b give 4.
    DWORD result;
};

// A cut value gives up one byte for its NUL: size 4 holds abc and returns 3. A cut list gives up
// two: size 9 holds alpha, its NUL and the b of beta, and returns 7. The s suffix on the list
// texts keeps the NULs inside them. A section that occurs twice is read at its first occurrence
// alone, even for a key found just in the second, yet it is listed once.
const ReadCase kReads[] = {
    {"plain value", "[Sec]\nKey=Value\n", "Sec", "Key", "d", 64, "Value", 5},
    {"section and key ignore case", "[SeCtIoN]\nkEy=v\n", "section", "KEY", "d", 64, "v", 1},
    {"blanks around names and value", "  [ S ]  \n\t key  =  some value \t\n", " S", "key ", "d", 64, "some value", 10},
    {"double quotes dropped", "[A]\nk = \"a b \" \n", "A", "k", "", 64, "a b ", 4},
    {"single quotes dropped", "[A]\nk='x'\n", "A", "k", "", 64, "x", 1},
    {"unmatched quotes kept", "[A]\nk=\"x'\n", "A", "k", "", 64, "\"x'", 3},
    {"CR LF file", "[A]\r\nk=v\r\nj=w\r\n", "A", "j", "", 64, "w", 1},
    {"missing key gives default without trailing blanks", "[A]\nk=v\n", "A", "other", "dflt  ", 64, "dflt", 4},
    {"null default is empty", "[A]\n", "A", "k", nullptr, 64, "", 0},
    {"empty value is found and empty", "[A]\nk=\n", "A", "k", "dflt", 64, "", 0},
    {"missing file gives default", "<none>", "A", "k", "dflt", 64, "dflt", 4},
    {"value cut to size - 1", "[A]\nk=abcdef\n", "A", "k", "", 4, "abc", 3},
    {"default cut to size - 1", "", "A", "k", "abcdef", 3, "ab", 2},
    {"comment is not a key", "[A]\n;k=1\n", "A", ";k", "no", 64, "no", 2},
    {"line without equals is not a key", "[A]\nk\n", "A", "k", "no", 64, "no", 2},
    {"key before any section is not read", "k=1\n[A]\n", "A", "k", "no", 64, "no", 2},
    {"first line of a key counts", "[A]\nk=1\nk=2\n", "A", "k", "", 64, "1", 1},
    {"first occurrence of a section counts", "[A]\nk=1\n[B]\n[a]\nk=2\nj=3\n", "A", "j", "no", 64, "no", 2},
    {"section list", "[A]\nx=1\n[b]\n[a]\n; [c]\n", nullptr, "ignored", "dflt", 64, "A\0b\0\0"s, 4},
    {"empty section list ignores default", "; nothing\n", nullptr, nullptr, "dflt", 64, "\0\0"s, 0},
    {"section list cut", "[alpha]\n[beta]\n", nullptr, nullptr, "", 9, "alpha\0b\0\0"s, 7},
    {"key list", "[A]\nx=1\n;c=2\ny = 2\n[B]\nz=3\n", "a", nullptr, "dflt", 64, "x\0y\0\0"s, 4},
    {"key list cut in its first name", "[A]\nalpha=1\nbeta=2\n", "A", nullptr, "", 4, "al\0\0"s, 2},
    {"key list of missing section", "[A]\nx=1\n", "B", nullptr, "dflt", 64, "\0\0"s, 0},
};

class ProfileTest : public ::testing::Test {
protected:
    // ASSERT_TRUE in SetUp keeps the test body from running against the real configuration if the
    // variable cannot be set.
    void SetUp() override { ASSERT_TRUE(plat::putEnv("XDG_CONFIG_HOME", dir.file("config"))); }
    // case.ini with the contents given, or no such file for "<none>"; returns its path.
    std::string caseFile(const std::string& contents) {
        // The file of the row before is removed first, or a row that wants no file would find that
        // one.
        const std::string f = dir.file("case.ini");
        ::unlink(f.c_str());
        if (contents != "<none>") dir.write("case.ini", contents);
        return f;
    }
    FileSandbox dir;
};

}  // namespace

TEST_F(ProfileTest, ReadTable) {
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(c.what);
        const std::string f = caseFile(c.file);
        // The buffer is larger than any size in the table and filled with a mark, so bytes the
        // call did not touch can be told from those it wrote.
        std::string buffer(80, '#');
        DWORD got = GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer.data(), c.size, f.c_str());
        EXPECT_EQ(c.result, got);
        // Only the start is compared, since the marks follow it. For a plain value the closing NUL
        // is checked by the next line.
        EXPECT_EQ(c.expect, buffer.substr(0, c.expect.size()));
        EXPECT_EQ('\0', buffer[got]);
        // With size 4 and the value abc, the NUL is at index 3 and index 4 must still hold the
        // mark.
        EXPECT_EQ('#', buffer[c.size]) << "wrote past the buffer";
    }
}

TEST_F(ProfileTest, TinyBuffersAndNoBuffer) {
    const std::string f = dir.file("t.ini");
    dir.write("t.ini", "[A]\nk=v\n");
    char b[2] = {'#', '#'};
    // Size 0 leaves no room even for a NUL, so the buffer must stay as it was.
    EXPECT_EQ(0u, GetPrivateProfileString("A", "k", "", b, 0, f.c_str()));
    EXPECT_EQ('#', b[0]);
    // Size 1 has room for the NUL alone: the text is empty and the result 0.
    EXPECT_EQ(0u, GetPrivateProfileString("A", "k", "", b, 1, f.c_str()));
    EXPECT_EQ('\0', b[0]);
    // A list normally ends in two NULs, which do not fit here; the call must still cope and return
    // 0.
    EXPECT_EQ(0u, GetPrivateProfileString(nullptr, nullptr, "", b, 1, f.c_str()));
    EXPECT_EQ(0u, GetPrivateProfileString("A", "k", "", nullptr, 10, f.c_str()));
}

TEST_F(ProfileTest, Integers) {
    const std::string f = dir.file("n.ini");
    dir.write("n.ini", "[N]\na=42\nb= -1\nc=0x1F\nd=12abc\ne=abc\nf=\n");
    EXPECT_EQ(42u, GetPrivateProfileInt("n", "a", 7, f.c_str()));
    // The result is unsigned, so -1 comes back as the same 32 bits.
    EXPECT_EQ(0xFFFFFFFFu, GetPrivateProfileInt("N", "b", 7, f.c_str()));
    EXPECT_EQ(31u, GetPrivateProfileInt("N", "c", 7, f.c_str()));
    // Reading stops at the first character that is no digit, so 12abc gives 12.
    EXPECT_EQ(12u, GetPrivateProfileInt("N", "d", 7, f.c_str()));
    // Text without a leading number counts as 0 and does not bring in the default, whereas an
    // empty value, tested next, gives the default like a missing key.
    EXPECT_EQ(0u, GetPrivateProfileInt("N", "e", 7, f.c_str()));
    EXPECT_EQ(7u, GetPrivateProfileInt("N", "f", 7, f.c_str()));
    EXPECT_EQ(7u, GetPrivateProfileInt("N", "missing", 7, f.c_str()));
}

namespace {

// A null value deletes the key and a null key deletes the section. The file is compared whole, so
// a row also fixes the bytes that must not change.
struct WriteCase {
    const char* what;
    std::string before;  // "<none>" for no file
    const char* section;
    const char* key;
    const char* value;
    // In the rows that expect FALSE, the file must come out exactly as it went in.
    BOOL ok;
    std::string after;  // "<none>" for no file
};

// A rewritten line loses its blanks but keeps the key's stored spelling: "  MyKey = 1" becomes
// "MyKey=2". A new key goes below the section's last line that is not blank, comments included.
// Added lines take the file's own line ends. A deleted section takes the comments between its keys
// along, while a comment after its last key stays, as it may belong to the next section. Line
// breaks are refused because the rest of the value would become lines of its own, such as a new
// section header.
const WriteCase kWrites[] = {
    {"new file", "<none>", "S", "k", "v", TRUE, "[S]\nk=v\n"},
    {"key rewritten, everything else kept byte for byte",
     "; Top Comment\r\n[Main]\r\n  Alpha = 1 \r\nKEY=old\r\n;  note = x\r\n\r\n[OTHER]\n  key=y\r\n", "main", "key",
     "new", TRUE, "; Top Comment\r\n[Main]\r\n  Alpha = 1 \r\nKEY=new\r\n;  note = x\r\n\r\n[OTHER]\n  key=y\r\n"},
    {"stored spelling of the key kept", "[A]\n  MyKey = 1\n", "a", "mykey", "2", TRUE, "[A]\nMyKey=2\n"},
    {"new key after the section's last line, before its blank lines", "[A]\nx=1\n; end of A\n\n[B]\ny=2\n", "A", "z",
     "3", TRUE, "[A]\nx=1\n; end of A\nz=3\n\n[B]\ny=2\n"},
    {"new key in a last line without line end", "[A]\nx=1", "A", "z", "3", TRUE, "[A]\nx=1\nz=3"},
    {"new section at the end", "[A]\nx=1", "B", "k", "v", TRUE, "[A]\nx=1\n[B]\nk=v\n"},
    {"new lines take CR LF from the file", "[A]\r\nx=1\r\n", "B", "k", "v", TRUE, "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
    {"empty value leaves key=", "[A]\nk=1\n", "A", "k", "", TRUE, "[A]\nk=\n"},
    {"value written as given", "", "A", "k", "\"quoted\"  ", TRUE, "[A]\nk=\"quoted\"  \n"},
    {"null value deletes the key, every line of it", "[A]\nx=1\nK=2\ny=3\nk=4\n[B]\nk=5\n", "A", "k", nullptr, TRUE,
     "[A]\nx=1\ny=3\n[B]\nk=5\n"},
    {"deleting a missing key changes nothing", "[A]\nx=1\n", "A", "k", nullptr, TRUE, "[A]\nx=1\n"},
    {"deleting in a missing file makes none", "<none>", "A", "k", nullptr, TRUE, "<none>"},
    {"null key deletes the section, all its occurrences, keeps what follows",
     "; head\n\n[A]\nx=1\n; about A\ny=2\n\n; about B\n[B]\nk=1\n\n[a]\nz=3\n", "A", nullptr, nullptr, TRUE,
     "; head\n\n; about B\n[B]\nk=1\n\n"},
    {"value with a line break refused", "[A]\nk=1\n", "A", "k", "1\n[Evil]\nx=1", FALSE, "[A]\nk=1\n"},
    {"key with equals sign refused", "[A]\n", "A", "a=b", "1", FALSE, "[A]\n"},
    {"key opening a section refused", "[A]\n", "A", "[B]", "1", FALSE, "[A]\n"},
    {"section with a line break refused", "[A]\n", "A\nB", "k", "1", FALSE, "[A]\n"},
    {"null section refused", "[A]\n", nullptr, "k", "1", FALSE, "[A]\n"},
};

}  // namespace

TEST_F(ProfileTest, WriteTable) {
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.what);
        const std::string f = caseFile(c.before);
        EXPECT_EQ(c.ok, WritePrivateProfileString(c.section, c.key, c.value, f.c_str()));
        struct stat st {};
        // Deleting from a file that does not exist must not leave an empty one behind.
        if (c.after == "<none>") {
            EXPECT_NE(0, ::stat(f.c_str(), &st));
        } else {
            EXPECT_EQ(c.after, dir.read("case.ini"));
        }
    }
}

TEST_F(ProfileTest, WrittenValuesReadBack) {
    const std::string f = dir.file("rb.ini");
    // The quotes go into the file as given, and reading takes them off again. They also protect
    // the blank in the path.
    ASSERT_TRUE(WritePrivateProfileString("Paths", "LIB", "\"C:\\a b\\lib\"", f.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("paths", "Empty", "", f.c_str()));
    EXPECT_EQ("C:\\a b\\lib", plat::profileGet(f, "PATHS", "lib"));
    // Starts with other text, so that the empty result proves the variable was assigned.
    std::string v = "x";
    EXPECT_TRUE(plat::profileRead(f, "Paths", "empty", v));
    EXPECT_EQ("", v);
    // The return value tells a missing key from one that is there but empty, which the text alone
    // could not.
    EXPECT_FALSE(plat::profileRead(f, "Paths", "none", v));
    EXPECT_EQ("d", plat::profileGet(f, "Paths", "none", "d"));
    // Keys come in file order and in their stored spelling. The write to "paths" went into the
    // existing "Paths", so just one section is listed.
    EXPECT_EQ((std::vector<std::string>{"LIB", "Empty"}), plat::profileKeys(f, "PATHS"));
    EXPECT_EQ(std::vector<std::string>{"Paths"}, plat::profileSections(f));
    EXPECT_EQ(0, plat::profileDeleteKey(f, "Paths", "LIB"));
    EXPECT_EQ(0, plat::profileDeleteSection(f, "PATHS"));
    EXPECT_EQ("", dir.read("rb.ini"));
}

TEST_F(ProfileTest, SameValueAgainDoesNotRewriteTheFile) {
    const std::string f = dir.file("same.ini");
    // The blanks around the value matter: a rewritten line would read k=v, so the final comparison
    // would notice it.
    dir.write("same.ini", "[A]\nk = v \n");
    struct stat before {
    }, after{};
    ASSERT_EQ(0, ::stat(f.c_str(), &before));
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "v", f.c_str()));
    ASSERT_EQ(0, ::stat(f.c_str(), &after));
    // An unchanged inode number shows that the file was not replaced by a new one holding the same
    // text.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ("[A]\nk = v \n", dir.read("same.ini"));
}

TEST_F(ProfileTest, ReadOnlyFileIsNotWritten) {
    const std::string f = dir.file("ro.ini");
    dir.write("ro.ini", "[A]\nk=1\n");
    ASSERT_EQ(0, ::chmod(f.c_str(), 0444));
    // The Win32 form says only that it failed; profileSet returns the errno value as the reason.
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "2", f.c_str()));
    EXPECT_EQ(EACCES, plat::profileSet(f, "A", "k", "2"));
    EXPECT_EQ("[A]\nk=1\n", dir.read("ro.ini"));
}

TEST_F(ProfileTest, FileNamesAndSystemProfile) {
    // A bare name and the system profile live in the configuration folder, made on first write.
    EXPECT_EQ(dir.file("config/kelbor/system-profile.ini"), plat::systemProfilePath());
    EXPECT_TRUE(WriteProfileString("windows", "device", "Printer,drv,LPT1:"));
    EXPECT_TRUE(WriteProfileString("devices", "Printer", "drv,LPT1:"));
    EXPECT_EQ("[windows]\ndevice=Printer,drv,LPT1:\n[devices]\nPrinter=drv,LPT1:\n",
              dir.read("config/kelbor/system-profile.ini"));
    char b[64];
    // Printer has 7 characters and its NUL makes 8. The list's closing NUL is at index 8, hence
    // the comparison of 9 bytes below.
    EXPECT_EQ(8u, GetProfileString("devices", nullptr, "", b, sizeof b));
    EXPECT_EQ("Printer\0\0"s, std::string(b, 9));
    EXPECT_EQ(0u, GetProfileInt("windows", "none", 0));
    EXPECT_TRUE(WritePrivateProfileString("Heraldo", "LastFile", "x.lst", "heraldo.ini"));
    EXPECT_EQ("[Heraldo]\nLastFile=x.lst\n", dir.read("config/kelbor/heraldo.ini"));
    // Backslashes separate folders; a name that differs only in case finds the existing file.
    dir.write("Kelbor.ini", "[KELBOR]\nHERALDOCMD=heraldo\n");
    const std::string windowsStyle = dir.path() + "\\kelbor.INI";
    // The answer is the name as it stands on disk, so the write below changes the existing file
    // and does not make a second one with other capitals.
    EXPECT_EQ(dir.file("Kelbor.ini"), plat::profileFilePath(windowsStyle.c_str()));
    EXPECT_EQ(7u, GetPrivateProfileString("kelbor", "heraldocmd", "", b, sizeof b, windowsStyle.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("kelbor", "x", "1", windowsStyle.c_str()));
    EXPECT_EQ("[KELBOR]\nHERALDOCMD=heraldo\nx=1\n", dir.read("Kelbor.ini"));
    // An empty name resolves to no path, and a write to it is refused.
    EXPECT_EQ("", plat::profileFilePath(""));
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", ""));
    // Without an absolute XDG_CONFIG_HOME the folder is ~/.config/kelbor.
    ASSERT_TRUE(plat::putEnv("XDG_CONFIG_HOME", "relative/cfg"));
    // The slash at the end must not show up doubled in the resulting path.
    ASSERT_TRUE(plat::putEnv("HOME", dir.path() + "/"));
    EXPECT_EQ(dir.file(".config/kelbor/system-profile.ini"), plat::systemProfilePath());
}

// A settings file last changed more than a second before it is read is read once and given again
// while it stays as it was; any change after that read, whatever way it is made, is seen by the next
// read.
TEST_F(ProfileTest, AFileChangedAfterItWasReadIsReadAgain) {
    // Mode r+ keeps the file and its inode and does not shorten it, so the new bytes must be as
    // many as the old ones or an old tail would remain.
    const auto rewriteInPlace = [](const std::string& path, const std::string& bytes) {
        FILE* out = std::fopen(path.c_str(), "r+");
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    };
    // Sets the access and modification times to a whole second. The system moves the change time
    // to now whenever this is called.
    const auto setTimes = [](const std::string& path, std::time_t seconds) {
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
    };
    // The changes differ in what they leave the same. The first keeps the size, the second also
    // the modification time, and the third brings a file with another inode. The fourth goes
    // through the writing call itself, and the last leaves no file, so the default "gone" comes
    // back.
    const struct {
        const char* what;
        std::function<void(const std::string&)> change;
        std::string expect;
    } cases[] = {
        {"rewritten in place, same size", [&](const std::string& f) { rewriteInPlace(f, "[S]\nk=two\n"); }, "two"},
        {"same size and its times set back as they were",
         [&](const std::string& f) {
             struct stat before {};
             ASSERT_EQ(0, ::stat(f.c_str(), &before));
             rewriteInPlace(f, "[S]\nk=six\n");
             // The file's time had no fraction of a second, so whole seconds restore it exactly
             // and just the change time still gives the rewrite away.
             setTimes(f, before.st_mtim.tv_sec);
         },
         "six"},
        {"replaced by another file",
         [&](const std::string& f) {
             dir.write("other.ini", "[S]\nk=new\n");
             ASSERT_EQ(0, ::rename(dir.file("other.ini").c_str(), f.c_str()));
         },
         "new"},
        {"written through the profile",
         [&](const std::string& f) { ASSERT_TRUE(WritePrivateProfileString("S", "k", "mine", f.c_str())); }, "mine"},
        {"removed", [&](const std::string& f) { ::unlink(f.c_str()); }, "gone"},
    };
    // Each case's file, its times a day back; its change time (which only the system sets) is
    // waited out until it lies more than a second back.
    std::vector<std::string> files;
    // All files are made before the wait, so one wait serves every case. Each case has its own
    // file because its change spoils it for the others.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        files.push_back(dir.file("kept" + std::to_string(i) + ".ini"));
        dir.write("kept" + std::to_string(i) + ".ini", "[S]\nk=one\n");
        // 86400 seconds are one day.
        setTimes(files.back(), std::time(nullptr) - 86400);
    }
    // Looking at the last file is enough, as the others were finished before it. A change time in
    // second 100 is accepted from second 102 on, so more than a full second has passed whatever
    // the fractions were.
    const auto settled = [&] {
        struct stat st {};
        return ::stat(files.back().c_str(), &st) == 0 && st.st_ctim.tv_sec + 1 < std::time(nullptr);
    };
    while (!settled()) ::usleep(50000);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string& f = files[i];
        // Repeated reads give a kept copy the chance to be used before the change is made.
        for (int n = 0; n < 3; ++n) EXPECT_EQ("one", plat::profileGet(f, "S", "k", "gone"));
        cases[i].change(f);
        EXPECT_EQ(cases[i].expect, plat::profileGet(f, "S", "k", "gone"));
        char buffer[16] = {};
        // The Win32 call must see the change as well, not just the plat function.
        GetPrivateProfileString("S", "k", "gone", buffer, sizeof buffer, f.c_str());
        EXPECT_EQ(cases[i].expect, std::string(buffer));
    }
}

TEST_F(ProfileTest, TwoProcessesWritingDifferentKeysKeepAll) {
    const std::string f = dir.file("shared.ini");
    dir.write("shared.ini", "; shared settings\n[Common]\nkeep=1\n");
    constexpr int kWrites = 100;
    // Both children write to the same file at once: the first adds to the section that is there,
    // the second has to make its own.
    EXPECT_TRUE(runInChildren(2, [&](int p) {
        bool ok = true;
        for (int i = 0; i < kWrites; ++i) {
            const std::string section = p == 0 ? "Common" : "Proc1";
            const std::string key = "p" + std::to_string(p) + "_" + std::to_string(i);
            // The write stands before "&& ok", so the later writes are still made after one has
            // failed.
            ok = WritePrivateProfileString(section.c_str(), key.c_str(), std::to_string(i).c_str(), f.c_str()) && ok;
        }
        return ok;
    }));
    EXPECT_EQ("1", plat::profileGet(f, "Common", "keep"));
    const auto common = plat::profileKeys(f, "Common");
    const auto proc1 = plat::profileKeys(f, "Proc1");
    // 101 keys: the 100 written and the "keep" from the start. A process writing back an outdated
    // copy would lose some of the other's.
    ASSERT_EQ(static_cast<size_t>(kWrites + 1), common.size());
    ASSERT_EQ(static_cast<size_t>(kWrites), proc1.size());
    for (int i = 0; i < kWrites; ++i) {
        // The one added to the index steps over "keep"; the rest must stand in the order they were
        // written.
        EXPECT_EQ("p0_" + std::to_string(i), common[static_cast<size_t>(i) + 1]);
        EXPECT_EQ("p1_" + std::to_string(i), proc1[static_cast<size_t>(i)]);
    }
    EXPECT_EQ("99", plat::profileGet(f, "Common", "p0_99"));
    EXPECT_EQ("99", plat::profileGet(f, "Proc1", "p1_99"));
    // Position 0 means that the file still begins with its comment and old key, followed by the
    // first new one.
    EXPECT_EQ(0u, dir.read("shared.ini").find("; shared settings\n[Common]\nkeep=1\np0_0=0\n"));
    // No temporary file may remain beside the settings file once both are done.
    for (const auto& n : dir.names()) EXPECT_EQ(std::string::npos, n.find(".tmp")) << n;
}
