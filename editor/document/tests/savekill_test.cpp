// Killing a program in the middle of saving a design leaves the old design or the new one whole:
// a helper saves a design in a loop and is killed at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "platform/base/atomicfile.h"
#include "testsupport/sandbox.h"

namespace {

const char* const libraryText = "*version 16.6 0\n@index\nsymloc SPARE 0 14\n*symbol SPARE\n";

std::string replaceOnce(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class SaveKill : public testsupport::SandboxTest {
protected:
    // Starts the helper on the design; its pid and the read end of its output.
    pid_t start(const std::string& design, const char* saves, int* output) {
        int fds[2];
        if (::pipe(fds) != 0) return -1;
        const std::string program = std::string(SUITE_BIN_DIR) + "/document_savepeer";
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            if (::chdir(sandbox.path().c_str()) != 0) ::_exit(7);
            const char* args[] = {program.c_str(), design.c_str(), saves, nullptr};
            ::execv(program.c_str(), const_cast<char* const*>(args));
            ::_exit(8);
        }
        ::close(fds[1]);
        *output = fds[0];
        return pid;
    }
    // Runs the helper for a number of saves; its exit status.
    int run(const std::string& design, const char* saves) {
        int output = -1;
        pid_t pid = start(design, saves, &output);
        char buffer[64];
        while (::read(output, buffer, sizeof buffer) > 0) {}
        ::close(output);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(SaveKill, TheFileIsAlwaysTheOldOrTheNewDesignWhole) {
    sandbox.file("parts.slb", libraryText);
    const std::string original = replaceOnce(
        testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/schematic/golden.sch"), "@DIR@", sandbox.path());
    // The two states the loop alternates between, made by the helper itself.
    const std::string path = sandbox / "two.sch";
    plat::writeFileAtomic(path, original);
    ASSERT_EQ(0, run(path, "1"));
    const std::string first = sandbox.read("two.sch");
    ASSERT_EQ(0, run(path, "1"));  // the loop starts over: the same state again
    ASSERT_EQ(first, sandbox.read("two.sch"));
    plat::writeFileAtomic(path, original);
    ASSERT_EQ(0, run(path, "2"));
    const std::string second = sandbox.read("two.sch");
    ASSERT_NE(first, second);
    ASSERT_NE(original, first);

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay(0, 15000);
    int states[3] = {0, 0, 0};
    for (int round = 0; round < 16; ++round) {
        plat::writeFileAtomic(path, round % 2 ? first : original);
        int output = -1;
        pid_t pid = start(path, "-1", &output);
        ASSERT_GT(pid, 0);
        char byte = 0;
        if (round % 3) {
            ASSERT_EQ(1, ::read(output, &byte, 1));  // other kills fall before the first save ends
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(output);
        const std::string now = sandbox.read("two.sch");
        const bool whole = now == original || now == first || now == second;
        EXPECT_TRUE(whole) << "round " << round << ": " << now.size() << " bytes";
        states[now == original ? 0 : now == first ? 1 : 2] += whole ? 1 : 0;
    }
    // The kills fell at different moments: more than one state was seen.
    EXPECT_GE((states[0] > 0) + (states[1] > 0) + (states[2] > 0), 2);
}

}  // namespace
