// The shared library in a host program: headless (the dialog has nobody to answer it and closes),
// and on a real X server (the test script runs the tests under Xvfb), where xdotool presses the
// dialog's keys as a user does. Every wait is bounded and the host is killed whatever happens.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/base/process.h"
#include "platform/wx/tests/screenlock.h"
#include "testsupport/sandbox.h"
#include "workspace/engine/checkpoint.h"
#include "workspace/engine/workspace.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');) {
        if (!d.empty() && ::access((d + "/" + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

class MarkstoneHost : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        design = sandbox.file("ws/amp.sch", "*version 9.1\namp\n");
        sandbox.file("ws/amp.cir", "R1 1 2 10k\n");
        logPath = sandbox / "host.log";
    }
    void TearDown() override {
        if (host.pid() > 0 && !host.ended()) {
            ::kill(host.pid(), SIGKILL);
            host.waitForExit(5000);
        }
    }

    void takeCheckpoint(const char* description) {
        DME_Status status;
        std::unique_ptr<workspace> ws(OpenWorkspace(status, (sandbox / "ws").c_str()));
        ASSERT_NE(ws, nullptr);
        ws->findItemByPath("amp.sch")->select();
        ICheckPoint* made = nullptr;
        ASSERT_EQ(createCheckPoint(&made), 0);
        std::unique_ptr<ICheckPoint> cp(made);
        copyOptions options{DME_localizeEnum::IncludeLocal};
        ASSERT_EQ(cp->create(design.c_str(), ws.get(), nullptr, &options), 0);
        dynamic_cast<fileItem*>(cp.get())->setDescription(description);
    }

    void startHost(const std::string& backend, const std::string& textEditor = std::string()) {
        plat::StartOptions o;
        o.arguments = {std::string(SUITE_BIN_DIR) + "/markstonehost", "--design", design, "--log", logPath};
        if (!textEditor.empty()) o.arguments.insert(o.arguments.end(), {"--texteditor", textEditor});
        o.environment = {"KELBOR_UI_BACKEND=" + backend, "NO_AT_BRIDGE=1"};
        ASSERT_EQ(host.start(o), 0);
    }

    // Waits (bounded) for a log line starting with `prefix`; "" on time-out.
    std::string waitForLine(const std::string& prefix, int ms = 20000) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            for (const std::string& l : readLines(logPath)) {
                if (l.rfind(prefix, 0) == 0) return l;
            }
            if (Clock::now() >= end || host.ended()) return std::string();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    bool waitForFile(const std::string& path, int ms = 20000) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!fs::exists(path) && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fs::exists(path);
    }

    void xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        plat::Process p;
        plat::StartOptions o;
        o.arguments = args;
        ASSERT_EQ(p.start(o), 0);
        int code = -1;
        if (!p.waitForExit(15000, &code)) {
            ::kill(p.pid(), SIGKILL);
            p.waitForExit(2000);
            FAIL() << "xdotool did not finish: " << args[1] << " " << args.back();
        }
        EXPECT_EQ(code, 0) << "xdotool " << args[1] << " " << args.back();
    }

    // Brings the window of that exact title forward and gives it the keyboard.
    void focusWindow(const std::string& title) {
        xdotool({"search", "--sync", "--name", "^" + title + "$", "windowfocus", "--sync"});
    }

    std::string design, logPath;
    plat::Process host;
};

TEST_F(MarkstoneHost, HeadlessTheLibraryAsksTheEditorForItsSettingsAndCloses) {
    takeCheckpoint("first");
    startHost("headless");
    int code = -1;
    ASSERT_TRUE(host.waitForExit(20000, &code));
    EXPECT_EQ(code, 0);
    const auto lines = readLines(logPath);
    const std::vector<std::string> expected = {"headless", "command 6 " + design, "closed"};
    EXPECT_EQ(lines, expected);
}

TEST_F(MarkstoneHost, OnScreenTheDialogShowsItsListTakesACheckpointAndOpensTheJournal) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/deps.sh installs it)";
    screentest::ScreenLock lock;
    takeCheckpoint("First checkpoint\nof the amplifier");
    const std::string args = sandbox / "editor-args.txt";
    const std::string editor = sandbox.file("bin/fake editor.sh",
                                            "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"" + args +
                                                ".part\"\nmv \"" + args + ".part\" \"" + args + "\"\n");
    fs::permissions(editor, fs::perms::owner_all);
    startHost("wx", "\"" + editor + "\" --view");
    ASSERT_EQ(waitForLine("screen"), "screen");
    focusWindow("Checkpoints");
    xdotool({"key", "alt+j"});
    ASSERT_TRUE(waitForFile(args)) << "the text editor was not started";
    const auto rows = [&] {
        std::vector<std::string> out;
        for (const auto& l : readLines(logPath)) {
            if (l.rfind("row ", 0) == 0) out.push_back(l);
        }
        return out;
    };
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_TRUE(std::regex_match(rows()[0], std::regex(R"(row   1\|[ 1]\d/[ 123]\d/\d{4}, [ 12]\d:[0-5]\d\|First checkpoint)")))
        << rows()[0];
    std::ifstream in(args);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "[--view]");
    EXPECT_EQ(second.substr(second.size() - 13), "_DSNJNL_.TXT]");

    focusWindow("Checkpoints");
    xdotool({"key", "Escape"});
    int code = -1;
    EXPECT_TRUE(host.waitForExit(20000, &code)) << "the dialog did not close on Escape";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readLines(logPath).back(), "closed");
}

}  // namespace
