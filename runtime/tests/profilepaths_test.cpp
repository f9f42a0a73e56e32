#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/base/profile.h"
#include "platform/base/system.h"
#include "runtime/profilepaths.h"
#include "runtime/settingsfile.h"
#include "runtime/tests/settingstest.h"

namespace {

// The settings file is <scratch>/s/t/Kelbor.ini itself: no HOME, so no user's copy.
class ProfilePaths : public settingsTest {
protected:
    void SetUp() override {
        settingsTest::SetUp();
        sandbox.folder("s/t");
        ini = sandbox.file("s/t/Kelbor.ini", "[P]\n");
        ASSERT_TRUE(plat::putEnv("KELBORINIPATH", ini));
        ASSERT_TRUE(plat::unsetEnv("HOME"));
        ASSERT_EQ(kelborIniPath(), ini);
    }

    void store(const std::string& value) { ASSERT_EQ(plat::profileSet(ini, "P", "K", value), 0); }
    std::string stored() { return plat::profileGet(ini, "P", "K", "<missing>"); }
    std::string read(int quote = 0) {
        char buffer[1024];
        std::memset(buffer, 0, sizeof buffer);
        EXPECT_EQ(kelborIniGetString("P", "K", "", buffer, sizeof buffer, nullptr, quote), 1);
        return buffer;
    }
    int write(const std::string& value, int quote = 0) {
        return kelborIniWriteString("P", "K", value.c_str(), nullptr, quote);
    }

    std::string ini;
};

TEST_F(ProfilePaths, ReadingExpandsMacrosAndRelativeItems) {
    ASSERT_TRUE(plat::putEnv("KLIB", "C:\\a;\"D:\\b\""));
    const std::string s = sandbox.path();
    const struct {
        const char* storedValue;
        std::string plain;
        std::string quoted;
    } cases[] = {
        {"$KLIB\\lib;E:\\c", "C:\\a\\lib;D:\\b\\lib;E:\\c", "\"C:\\a\\lib\";\"D:\\b\\lib\";\"E:\\c\""},
        {"$$KLIB", "C:\\a;D:\\b", "\"C:\\a\";\"D:\\b\""},
        {".\\x", s + "/s/t/x", "\"" + s + "/s/t/x\""},
        {"..\\..\\y", s + "/y", "\"" + s + "/y\""},
        {"../x/./z", s + "/s/x/./z", "\"" + s + "/s/x/./z\""},
        {"\"E:\\c\";;E:\\c;F:\\d;E:\\c", "E:\\c;F:\\d;E:\\c", "\"E:\\c\";\"F:\\d\";\"E:\\c\""},
        {"$NOT_SET_ANYWHERE\\x", "$NOT_SET_ANYWHERE\\x", "$NOT_SET_ANYWHERE\\x"},
    };
    for (const auto& c : cases) {
        store(c.storedValue);
        EXPECT_EQ(read(0), c.plain) << c.storedValue;
        EXPECT_EQ(read(1), c.quoted) << c.storedValue;
    }

    char buffer[16] = "untouched";
    EXPECT_EQ(kelborIniGetString("P", "missing", "", buffer, sizeof buffer), 0);
    EXPECT_EQ(kelborIniGetString("P", "missing", "$KLIB", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "C:\\a;D:\\b");
}

TEST_F(ProfilePaths, WritingRestoresMacrosAndRelativeItems) {
    ASSERT_TRUE(plat::putEnv("KLIB", "C:\\a"));
    const std::string s = sandbox.path();
    const struct {
        const char* before;
        std::string written;
        const char* after;
    } cases[] = {
        {"$KLIB\\lib", "C:\\a\\lib;C:\\b", "$KLIB\\lib;C:\\b"},
        {"E:\\c;$KLIB\\lib;.\\x", s + "/s/t/x;C:\\A\\LIB;E:\\c", ".\\x;$KLIB\\lib;E:\\c"},
        {"$KLIB\\lib;E:\\c", "E:\\c", "E:\\c"},
        {"$KLIB\\lib", "", ""},
        {"", "C:\\a\\lib", "C:\\a\\lib"},
        {"..\\..\\y", s + "/y;..\\z", "..\\..\\y;..\\z"},
    };
    for (const auto& c : cases) {
        store(c.before);
        EXPECT_EQ(write(c.written), 1) << c.before;
        EXPECT_EQ(stored(), c.after) << c.before;
    }
    // Plain paths are quoted when asked; macro and relative items never are.
    store("$KLIB\\lib;.\\x");
    EXPECT_EQ(write("C:\\a\\lib;" + s + "/s/t/x;C:\\b", 1), 1);
    EXPECT_EQ(stored(), "$KLIB\\lib;.\\x;\"C:\\b\"");
}

TEST_F(ProfilePaths, MacroAndRelativeCasesRoundTripThroughTheFile) {
    ASSERT_TRUE(plat::putEnv("KLIB", "/opt/a;\"/opt/b\""));
    const std::string before = "[P]\nK=$KLIB\\lib;.\\x;..\\..\\y;/plain\nother=1\n";
    sandbox.file("s/t/Kelbor.ini", before);

    std::string shown = read();
    EXPECT_EQ(shown, "/opt/a\\lib;/opt/b\\lib;" + sandbox.path() + "/s/t/x;" + sandbox.path() + "/y;/plain");
    EXPECT_EQ(write(shown), 1);
    EXPECT_EQ(testsupport::readFile(ini), before);
    EXPECT_EQ(write(read(1)), 1);  // the quoted form comes back the same
    EXPECT_EQ(testsupport::readFile(ini), before);
}

TEST_F(ProfilePaths, RemovingOneFolderOfAMacroKeepsTheOthers) {
    ASSERT_TRUE(plat::putEnv("KLIB", "/opt/a;/opt/b;/opt/c"));
    store("$KLIB\\lib;/plain");
    EXPECT_EQ(write("/opt/a\\lib;/opt/c\\lib;/plain"), 1);
    EXPECT_EQ(stored(), "/opt/a\\lib;/opt/c\\lib;/plain");
    EXPECT_EQ(read(), "/opt/a\\lib;/opt/c\\lib;/plain");

    store("$KLIB");
    EXPECT_EQ(write("/new;/opt/b", 1), 1);
    EXPECT_EQ(testsupport::readFile(ini), "[P]\nK=\"/new\";\"/opt/b\"\n");
}

TEST_F(ProfilePaths, MacrosThatGiveNothingAreNotLost) {
    // The whole value gives nothing: the raw value is shown and written back as it is.
    store("$UNSET_ONE\\lib");
    std::string shown = read();
    EXPECT_EQ(shown, "$UNSET_ONE\\lib");
    EXPECT_EQ(write(shown), 1);
    EXPECT_EQ(stored(), "$UNSET_ONE\\lib");

    // Items the user never saw stay in their place when the rest is edited.
    store("/a;$UNSET_ONE\\lib;/b;$UNSET_TWO");
    EXPECT_EQ(read(), "/a;/b");
    EXPECT_EQ(write("/a;/b;/c"), 1);
    EXPECT_EQ(stored(), "/a;$UNSET_ONE\\lib;/b;/c;$UNSET_TWO");
}

// A value holding a NUL byte (a damaged or hand-edited file) is, for every reader, the text before
// it; writing a list back keeps every path the user gave.
TEST_F(ProfilePaths, AValueCutByANulByteLosesNoPathOnWriting) {
    store(std::string("/a;$UNSET_ONE\0X;/x", 18));
    EXPECT_EQ(read(), "/a");
    EXPECT_EQ(write("/b;/x"), 1);
    EXPECT_EQ(read(), "/b;/x");
}

// A folder that a macro lists and the value names plainly as well: removing it removes it, and
// the macro's other folders stay.
TEST_F(ProfilePaths, AFolderOfAMacroAlsoListedPlainlyStaysRemoved) {
    ASSERT_TRUE(plat::putEnv("PP_DUP", "/a;/b"));
    store("$PP_DUP;/x;/b");
    EXPECT_EQ(read(), "/a;/b;/x;/b");
    EXPECT_EQ(write("/a;/x"), 1);
    EXPECT_EQ(read(), "/a;/x");
    EXPECT_EQ(write("/a;/b;/x"), 1);
    EXPECT_EQ(read(), "/a;/b;/x");
}

TEST_F(ProfilePaths, NameListsComeBackWhole) {
    sandbox.file("s/t/Kelbor.ini", "[$KLIB\\x]\n$KLIB=1\n.\\rel=2\n[.\\s]\n");
    ASSERT_TRUE(plat::putEnv("KLIB", "/opt/a;/opt/b"));
    char buffer[64];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(kelborIniGetString(nullptr, nullptr, nullptr, buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer, 13), std::string("$KLIB\\x\0.\\s\0\0", 13));
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(kelborIniGetString("$KLIB\\x", nullptr, nullptr, buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer, 13), std::string("$KLIB\0.\\rel\0\0", 13));
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(kelborIniGetString("none", nullptr, nullptr, buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(ProfilePaths, LongValuesAreCutWithinTheBuffer) {
    ASSERT_TRUE(plat::putEnv("KLIB", std::string(300, 'a') + ";" + std::string(300, 'b')));
    store("$KLIB\\lib;.\\x");
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    // The raw value fits in 20 characters; its expansion does not.
    EXPECT_EQ(profileGetString("P", "K", "", buffer, 20, ini.c_str(), 0), 1);
    EXPECT_EQ(std::string(buffer), std::string(19, 'a'));
    for (size_t i = 20; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << i;

    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(profileGetString("P", "K", "", buffer, 8, ini.c_str(), 1), 1);
    EXPECT_EQ(std::string(buffer), "\"aaaaaa");
    for (size_t i = 8; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << i;
    EXPECT_EQ(profileGetString("P", "K", "", buffer, 1, ini.c_str(), 0), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(profileGetString("P", "K", "", buffer, 0, ini.c_str(), 0), 0);

    // A long value is written whole.
    std::string longList = std::string(1500, 'p') + ";/q";
    EXPECT_EQ(write(longList), 1);
    EXPECT_EQ(stored(), longList);
}

TEST_F(ProfilePaths, NullValueNullKeyAndFailedWrites) {
    store("$KLIB");
    ASSERT_EQ(plat::profileSet(ini, "Q", "k", "v"), 0);
    EXPECT_EQ(kelborIniWriteString("P", "K", nullptr), 1);
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(testsupport::readFile(ini), "[P]\nK=\n[Q]\nk=v\n");
    EXPECT_EQ(kelborIniWriteString("P", nullptr, nullptr), 1);
    EXPECT_EQ(testsupport::readFile(ini), "[Q]\nk=v\n");

    // A file given by name is written, not the settings file.
    std::string other = sandbox.file("other.ini");
    EXPECT_EQ(kelborIniWriteString("O", "k", "/x", other.c_str()), 1);
    EXPECT_EQ(plat::profileGet(other, "O", "k"), "/x");

    // A read-only settings file is not written, and the caller hears of it.
    ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
    EXPECT_EQ(kelborIniWriteString("Q", "k", "w"), 0);
    EXPECT_EQ(plat::profileGet(ini, "Q", "k"), "v");
    // No settings file at all: nothing to write to.
    ASSERT_TRUE(plat::putEnv("KELBORINIPATH", sandbox / "missing.ini"));
    EXPECT_EQ(kelborIniWriteString("Q", "k", "w"), 0);
}

}  // namespace
