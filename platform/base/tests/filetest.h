// Helpers of the file tests: a folder of the shared sandbox for one test, and a run of child
// processes working at the same time.
#pragma once

#include "platform/base/atomicfile.h"
#include "platform/base/system.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

// The file tests' folder: "files" in the shared sandbox (testsupport/sandbox.h), which holds only
// what a test puts there, so a test can list it.
class FileSandbox {
public:
    FileSandbox() : path_(sandbox.folder("files")) { EXPECT_TRUE(sandbox.ok()) << "no private test folder"; }

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    std::string read(const std::string& name) const { return testsupport::readFile(file(name)); }
    void write(const std::string& name, const std::string& bytes) const {
        ASSERT_EQ(0, plat::writeFileAtomic(file(name), bytes));
    }
    // Names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    testsupport::Sandbox sandbox;

private:
    std::string path_;
};

// Runs body(0) ... body(count - 1) in as many child processes at once and waits for them all;
// true when every body returned true.
inline bool runInChildren(int count, const std::function<bool(int)>& body) {
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        pid_t pid = ::fork();
        if (pid == 0) ::_exit(body(i) ? 0 : 1);
        if (pid > 0) children.push_back(pid);
    }
    bool ok = static_cast<int>(children.size()) == count;
    for (pid_t pid : children) {
        int status = 0;
        ok = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    return ok;
}
