// The tool link through the real bridge program: a copy of the build's liaisor in the test's
// sandbox, the test programs of linkpeer.cpp as the editor and its tools, and this process as the
// editor when it starts a tool itself.
#include "editor/tools/tests/toollinktest.h"
#include "editor/tools/toollink.h"
#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"
#include "runtime/bridgeclient.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kPeer = std::string(SUITE_TESTS_DIR) + "/tools/tools_linkpeer";

// A file that does not exist yet reads as an empty string, which lets waitFor poll a log before
// its program has created it.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Kept at file scope because a window procedure is a plain function and cannot carry the test
// object with it.
std::function<long(WORD, ipcRecord*)> receiver;

LRESULT editorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ipcRecord* record = nullptr;
    WORD code = 0;
    if (bridgeReceive(msg, wParam, lParam, &record, &code)) {
        if (!record || !receiver) return 0;
        const long result = receiver(code, record);
        // The handler works on the record through a pointer, so the release has to wait until it
        // has returned.
        bridgeReleaseRecord(record);
        return result;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ToolLinkBridgeTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        plat::resetWindowsForTests();
        bridgeLink() = bridgeLinkState();
        bin = sandbox.folder("bin");
        // The blank in the folder name is deliberate input: every log path passed to a program
        // must survive as a single argument.
        logs = sandbox.folder("log files");
        fs::copy_file(std::string(SUITE_BIN_DIR) + "/liaisor", bin + "/liaisor");
        ASSERT_EQ(0, plat::connectProcesses());
        start({bin + "/liaisor", "-Embedding"});
    }

    void TearDown() override {
        // The receiver goes first because it captures this fixture and uses the link destroyed on
        // the next line; a message arriving later then finds no handler.
        receiver = nullptr;
        link.reset();
        ipcSlotsClose();
        bridgeLink() = bridgeLinkState();
        for (auto& p : processes) {
            // A program that has not ended by itself is killed, then waited for so that it is gone
            // before the next test. The pid check matters because kill with 0 would signal this
            // process's whole group.
            if (p.pid() > 0 && !p.waitForExit(0)) ::kill(p.pid(), SIGKILL);
            p.waitForExit(5000);
        }
        processes.clear();
        plat::disconnectProcesses();
        plat::resetWindowsForTests();
    }

    plat::Process& start(const std::vector<std::string>& arguments) {
        plat::StartOptions o;
        o.arguments = arguments;
        o.readyTimeoutMs = 10000;
        // The entry is added before the start, so TearDown also sees a program that failed to
        // become ready. The checks are EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        processes.emplace_back();
        EXPECT_EQ(0, processes.back().start(o)) << arguments[0];
        EXPECT_EQ(plat::ReadyState::Ready, processes.back().readyState()) << arguments[0];
        return processes.back();
    }

    // Waits (pumping this process's messages) until the file holds `text`.
    static bool waitFor(const std::string& file, const std::string& text, int ms = 15000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (readAll(file).find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            // When this process plays the editor, the tool's command arrives as a window message
            // here; without pumping, the awaited text would never be written.
            plat::pumpPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    std::string bin, logs;
    // A list keeps the references returned by start valid while further programs are added.
    std::list<plat::Process> processes;
    std::unique_ptr<ipcDraftwell> link;
};

TEST_F(ToolLinkBridgeTest, TwoProgramsExchangeACommandAndItsAnswer) {
    const std::string editorLog = logs + "/editor.log", toolLog = logs + "/morik.log";
    start({kPeer, "editor", editorLog});
    // The tool may start only once the editor is ready, or its command could find nobody to
    // receive it.
    ASSERT_TRUE(waitFor(editorLog, "ready"));
    start({kPeer, "tool", "Morik", toolLog, "CheckNetlist \"/d/my top.sch\""});
    ASSERT_TRUE(waitFor(toolLog, "answer")) << readAll(toolLog);
    // The quotes sent around the file name are gone here, and the missing second argument has been
    // filled in as Kelbor. The answer puts the quotes back and adds the result.
    EXPECT_NE(std::string::npos, readAll(editorLog).find("checkNetlist /d/my top.sch Kelbor\n"));
    EXPECT_NE(std::string::npos, readAll(toolLog).find("answer 30 CheckNetlist \"/d/my top.sch\" 7\n"));
}

// A program the suite does not know may not change a design; a tool of the suite may.
TEST_F(ToolLinkBridgeTest, DesignChangesOnlyFromTheSuite) {
    const std::string editorLog = logs + "/editor.log";
    start({kPeer, "editor", editorLog});
    ASSERT_TRUE(waitFor(editorLog, "ready"));
    start({kPeer, "tool", "Stranger", logs + "/stranger.log", "BackAnnotate /d/top.sch lay /d/top.was"});
    // Waiting for the refusal settles the order: the stranger's command has been dealt with before
    // the layout tool sends the same one.
    ASSERT_TRUE(waitFor(editorLog, "box 29196 BackAnnotate"));
    start({kPeer, "tool", "Larkspan", logs + "/layout.log", "BackAnnotate /d/top.sch lay /d/top.was"});
    ASSERT_TRUE(waitFor(logs + "/layout.log", "answer 30 BackAnnotate \"/d/top.sch\" 0"));
    const std::string log = readAll(editorLog);
    // Equal first and last positions mean at most one occurrence, and the layout tool's answer
    // above shows there was one. The refusal's "BackAnnotate" has a capital B and is not counted.
    EXPECT_EQ(log.find("backAnnotate"), log.rfind("backAnnotate")) << "once, for the layout tool:\n" << log;
    EXPECT_EQ(std::string::npos, readAll(logs + "/stranger.log").find("answer"));
}

// This process as the editor starts a tool through the bridge: its arguments arrive one by one,
// the link waits for the tool to register, and the tool's command reaches the editor.
TEST_F(ToolLinkBridgeTest, StartedToolGetsItsArgumentsAndIsLinked) {
    WNDCLASS wc;
    wc.lpfnWndProc = editorProc;
    wc.lpszClassName = "ToolLinkBridgeEditor";
    RegisterClass(&wc);
    HWND window = CreateWindow("ToolLinkBridgeEditor", "Draftworks", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    plat::publishWindow(window);
    toollinktest::recordingHost host;
    toolLinkSettings settings;
    // A blank and a semicolon in the name show that no shell or word splitting gets at the
    // argument.
    settings.settingsFile = sandbox / "my settings; x.ini";
    settings.waitForAppSeconds = 20;
    link = std::make_unique<ipcDraftwell>("Draftworks", window, host, settings);
    ASSERT_NE(0u, link->id());
    receiver = [this](WORD code, ipcRecord* r) { return link->handle(code, r); };

    const std::string toolLog = logs + "/started tool.log";
    DWORD id = 0;
    // The program path is quoted because the command line is split into words; the arguments in
    // braces are passed as they are.
    ASSERT_EQ(0, link->startTool(("\"" + kPeer + "\" tool Morik").c_str(), bitSynthesis, 0, &id,
                                 {toolLog, "BackAnnotate /d/top.sch lay /d/top.was"}));
    EXPECT_NE(0u, id);
    // Slot 4 belongs to the name Morik, under which the started program registers.
    EXPECT_EQ(id, link->slotId(4));
    ASSERT_TRUE(waitFor(toolLog, "answer")) << readAll(toolLog);
    // The order is the command line's own words, then the caller's arguments, then the "-i" and
    // settings file added by the link.
    EXPECT_NE(std::string::npos,
              readAll(toolLog).find("args tool|Morik|" + toolLog + "|BackAnnotate /d/top.sch lay /d/top.was|-i|" +
                                    settings.settingsFile + "\n"))
        << readAll(toolLog);
    EXPECT_NE(std::string::npos, readAll(toolLog).find("answer 30 BackAnnotate \"/d/top.sch\" 0"));
    EXPECT_EQ((std::vector<std::string>{"backAnnotate(/d/top.sch,lay,/d/top.was)"}), host.calls);

    // Running now: found, not started again.
    DWORD again = 0;
    // The command could not be started, so a result of 0 shows that the linked tool was used
    // instead.
    EXPECT_EQ(0, link->startTool("no-such-program", bitSynthesis, 0, &again));
    EXPECT_EQ(id, again);
}

}  // namespace
