/*
 * Checks that a Sandbox redirects the process's per-user environment while it lives and, once its
 * scope closes, restores the values and deletes its folder, even when a directory inside was made
 * read-only.
 */
#include "testsupport/sandbox.h"

#include "platform/base/system.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A variable that is not set reads as "<unset>", so the checks can tell it from one set to an
// empty text.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "<unset>";
}

TEST(Sandbox, PointsPerUserPlacesInsideAndPutsThemBack) {
    plat::putEnv("KELBORINIPATH", "/somewhere/Kelbor.ini");
    const std::string home = env("HOME"), tmp = env("TMPDIR");
    // Declared outside the inner scope, because the folder is checked after the box is gone.
    std::string folder;
    {
        testsupport::Sandbox box;
        ASSERT_TRUE(box.ok());
        folder = box.path();
        EXPECT_EQ(box.home(), env("HOME"));
        EXPECT_EQ(box.tempFolder(), env("TMPDIR"));
        EXPECT_EQ(box.tempFolder(), plat::tempFolder());
        EXPECT_EQ(box.runtimeFolder(), env("KELBOR_RUNTIME_DIR"));
        EXPECT_EQ("<unset>", env("KELBORINIPATH"));
        EXPECT_TRUE(std::filesystem::is_directory(box.configFolder()));
        box.setEnv("HOME", "/elsewhere");  // changed twice: still put back as it began
        box.file("a/b/c.txt", "text");
        EXPECT_EQ("text", box.read("a/b/c.txt"));
        std::filesystem::permissions(box / "a",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    EXPECT_FALSE(std::filesystem::exists(folder)) << "read-only contents are removed too";
    EXPECT_EQ(home, env("HOME"));
    EXPECT_EQ(tmp, env("TMPDIR"));
    EXPECT_EQ("/somewhere/Kelbor.ini", env("KELBORINIPATH"));
}

}  // namespace
