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
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/base/process.h"
#include "platform/wx/tests/screenlock.h"
#include "testsupport/sandbox.h"
#include "testsupport/screen.h"
#include "workspace/engine/checkpoint.h"
#include "workspace/engine/workspace.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Walks PATH entry by entry and asks whether a file of that name there can be executed. An unset
// PATH gives an empty stream and so false, and empty entries are passed over. The on-screen test
// uses the answer to skip itself instead of failing.
bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');) {
        if (!d.empty() && ::access((d + "/" + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// "m/d/yyyy, h:mm" with month, day and hour right-aligned in two places: " 3/ 7/2013,  9:03".
bool isRowDate(const std::string& s) {
    // In the shape '#' stands for a digit and any other character for itself. The lengths are
    // compared first, so both strings can be indexed together.
    const std::string shape = "##/##/####, ##:##";
    if (s.size() != shape.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool digit = s[i] >= '0' && s[i] <= '9';
        // Places 0, 3 and 12 are the tens of the month, the day and the hour. In " 3/ 7/2013,
        // 9:03" all three are blank, while a blank for the tens of the minutes (place 15) is
        // refused.
        const bool mayBeBlank = i == 0 || i == 3 || i == 12;
        if (shape[i] == '#' ? !(digit || (mayBeBlank && s[i] == ' ')) : s[i] != shape[i]) return false;
    }
    return true;
}

// The fields of a logged row: "row   1|date|description".
std::vector<std::string> rowFields(const std::string& line) {
    // The line must start with "row ", whose four characters are dropped here. An empty last field
    // is not returned: "row   1|date|" gives two fields, so a count of three also shows that there
    // is a description.
    std::vector<std::string> out;
    std::stringstream in(line.substr(4));
    for (std::string f; std::getline(in, f, '|');) out.push_back(f);
    return out;
}

// A file that does not exist yet gives no lines, which lets waitForLine poll the log before the
// host has created it.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Runs the host as a child process on a design in the sandbox. The tests see only what the host
// leaves outside itself: its log, its exit code and the files it makes.
class MarkstoneHost : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        design = sandbox.file("ws/amp.sch", "*version 9.1\namp\n");
        sandbox.file("ws/amp.cir", "R1 1 2 10k\n");
        logPath = sandbox / "host.log";
    }
    void TearDown() override {
        // Reached with the host still running when a failed assertion has cut the test short.
        // Without the kill the dialog would stay open with nobody to close it.
        if (host.pid() > 0 && !host.ended()) {
            ::kill(host.pid(), SIGKILL);
            host.waitForExit(5000);
        }
    }

    // Makes a checkpoint straight through the engine, with no dialog, so that the host finds one
    // already there. The assertions return from this helper only, not from the test that calls it.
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
        // Reads the whole log again every 50 ms and returns the full line, not just the prefix.
        // The wait also ends when the host has ended.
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
        // Looks once more after the loop, so a file that appears just at the deadline still
        // counts.
        return fs::exists(path);
    }

    void xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        plat::Process p;
        plat::StartOptions o;
        o.arguments = args;
        ASSERT_EQ(p.start(o), 0);
        int code = -1;
        // After the insertion above args[1] is the xdotool command, such as "key", so callers must
        // pass at least one argument.
        if (!p.waitForExit(15000, &code)) {
            ::kill(p.pid(), SIGKILL);
            p.waitForExit(2000);
            FAIL() << "xdotool did not finish: " << args[1] << " " << args.back();
        }
        EXPECT_EQ(code, 0) << "xdotool " << args[1] << " " << args.back();
    }

    // Gives the host's window of that exact title the keyboard once it is up and mapped.
    void focusWindow(const std::string& title) {
        ASSERT_TRUE(testsupport::ScreenOf(host.pid()).focus("^" + title + "$", 30000));
    }

    std::string design, logPath;
    plat::Process host;
};

// The log is compared whole: between the host's own first and last lines the dialog asks for the
// settings file and nothing else.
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
    // Held to the end of the test, because xdotool's keys go to whichever window of the display
    // has the keyboard.
    screentest::ScreenLock lock;
    takeCheckpoint("First checkpoint\nof the amplifier");
    const std::string args = sandbox / "editor-args.txt";
    // The script writes its arguments to a ".part" file and then renames it, so waitForFile cannot
    // see the file half written. The space in the script's name is why the command line below puts
    // it in quotes.
    const std::string editor =
        sandbox.file("bin/fake editor.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"" + args +
                                               ".part\"\nmv \"" + args + ".part\" \"" + args + "\"\n");
    fs::permissions(editor, fs::perms::owner_all);
    startHost("wx", "\"" + editor + "\" --view");
    ASSERT_EQ(waitForLine("screen"), "screen");
    // Create: the options dialog taken as it opens (Enter is OK), the proposed description kept.
    focusWindow("Checkpoints");
    xdotool({"key", "alt+c"});
    focusWindow("CheckPoint Options");
    xdotool({"key", "Return"});
    focusWindow("CheckPoint Description");
    xdotool({"key", "Escape"});
    // The new checkpoint is number 2, as takeCheckpoint has already made the first.
    ASSERT_TRUE(waitForFile(sandbox / "ws/amp/chkpoint.002/amp.sch")) << "no checkpoint was taken";
    focusWindow("Checkpoints");
    xdotool({"key", "alt+j"});
    ASSERT_TRUE(waitForFile(args)) << "the text editor was not started";
    // The host logs the rows while it answers command 5, before it hands over the editor's command
    // line. Once the editor has written its arguments, the rows are therefore complete in the log.
    const auto rows = [&] {
        std::vector<std::string> out;
        for (const auto& l : readLines(logPath)) {
            if (l.rfind("row ", 0) == 0) out.push_back(l);
        }
        return out;
    };
    ASSERT_EQ(rows().size(), 2u);
    const auto first = rowFields(rows()[0]), second = rowFields(rows()[1]);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(first[0], "  1");
    EXPECT_TRUE(isRowDate(first[1])) << first[1];
    // The description was given as two lines; the list shows the first one only.
    EXPECT_EQ(first[2], "First checkpoint");
    EXPECT_EQ(second[0], "  2");
    EXPECT_TRUE(isRowDate(second[1])) << second[1];
    EXPECT_EQ(second[2], "CheckPoint 2 for " + design);
    std::ifstream in(args);
    std::string option, path;
    std::getline(in, option);
    std::getline(in, path);
    EXPECT_EQ(option, "[--view]");
    // The tail is 13 characters long: 8 for the name, 4 for ".TXT" and 1 for the bracket the
    // script adds.
    EXPECT_EQ(path.substr(path.size() - 13), "_DSNJNL_.TXT]");

    focusWindow("Checkpoints");
    xdotool({"key", "Escape"});
    int code = -1;
    EXPECT_TRUE(host.waitForExit(20000, &code)) << "the dialog did not close on Escape";
    EXPECT_EQ(code, 0);
    // The host writes this line after DoModal has returned, so it shows that the dialog ended and
    // not just the process.
    EXPECT_EQ(readLines(logPath).back(), "closed");
}

}  // namespace
