// A test's own world on disk: one private folder, removed with everything in it when the test
// ends, into which every per-user place the suite reaches is pointed (HOME, the XDG folders, the
// temporary folder, the registry store, the runtime folder of cross-process windows), with the
// variables that steer the settings-file lookup unset. The install root is the build tree's
// (it holds the shipped message catalogues) unless a test names another.
//
// Every suite's tests use this one fixture instead of making scratch folders of their own. The
// environment is put back as it was when the sandbox goes, so tests in one process do not see
// each other's folders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The text of a file (empty when it cannot be read).
std::string readFile(const std::string& path);
// Writes `bytes` as the whole file; false when it could not be written.
bool writeFile(const std::string& path, const std::string& bytes);

// The install root of the build tree: the folder above bin/, which holds catalogs/kelbor/.
std::string buildInstallRoot();

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // False when the folder could not be made (a test should ASSERT it).
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // A file of the sandbox with the given content; its path.
    std::string file(const std::string& name, const std::string& content = std::string()) const;
    // A folder of the sandbox (made with its parents); its path.
    std::string folder(const std::string& name) const;
    // The text of a file of the sandbox.
    std::string read(const std::string& name) const { return readFile(*this / name); }

    // Places the sandbox points the environment to.
    std::string home() const { return *this / "home"; }
    std::string configFolder() const { return *this / "config"; }
    std::string tempFolder() const { return *this / "tmp"; }
    std::string registryFolder() const { return *this / "registry"; }
    std::string runtimeFolder() const { return *this / "run"; }

    // Sets or clears a variable for the sandbox's life (put back when it goes).
    void setEnv(const std::string& name, const std::string& value);
    void unsetEnv(const std::string& name);
    // An install root of the test's own (a folder of the sandbox, made when missing).
    std::string useOwnInstallRoot(const std::string& name = "install");

private:
    void remember(const std::string& name);

    std::string path_;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

// A GoogleTest fixture with a sandbox that exists for each test.
class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sandbox.ok()) << "no private test folder"; }
    Sandbox sandbox;
};

}  // namespace testsupport
