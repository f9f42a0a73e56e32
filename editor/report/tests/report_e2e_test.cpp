// The whole way on a real X server (the test script runs on-screen tests under Xvfb): this test
// program connects to the suite's bridge `liaisor` as the editor, reports a located message through
// the error handler and the viewer link, which start the message viewer `heraldo` through the
// bridge from the settings file's command line; the message shows as a row of the viewer's list, and
// a double click on the row brings its GOTO command back to this program. The viewer's on-screen
// build logs where its list is and takes a screenshot. Skipped without a display or xdotool.
#include "editor/report/errhandler.h"
#include "editor/report/heraldolink.h"
#include "editor/report/locate.h"
#include "platform/base/msgloop.h"
#include "platform/base/namedmutex.h"
#include "platform/base/process.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"
#include "platform/ui/resources.h"
#include "platform/wx/tests/screenlock.h"
#include "runtime/bridgeclient.h"
#include "runtime/bridgetransport.h"
#include "testsupport/sandbox.h"
#include "testsupport/screen.h"
#include "testsupport/tools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The editor's receiving window: bridge records go to the report library's way back.
LRESULT editorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ipcRecord* record = nullptr;
    WORD code = 0;
    if (bridgeReceive(msg, wParam, lParam, &record, &code)) {
        if (!record) return 0;
        const std::string text(record->text, strnlen(record->text, sizeof record->text));
        handleViewerRecord(code, text.c_str());
        bridgeReleaseRecord(record);
        return 1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ReportOnScreen : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
        if (!testsupport::onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
        lock = std::make_unique<screentest::ScreenLock>();
        heraldoLink::resetRunState();
        plat::resetWindowsForTests();
        bridgeLink() = bridgeLinkState();
        ASSERT_EQ(0, plat::connectProcesses());
    }
    void TearDown() override {
        setGotoHandler(nullptr);
        if (bridgeLink().messageId) bridgeDisconnect();
        ipcSlotsClose();
        bridgeLink() = bridgeLinkState();
        if (bridge.pid() > 0 && !bridge.ended()) {
            ::kill(bridge.pid(), SIGKILL);
            bridge.waitForExit(5000);
        }
        plat::disconnectProcesses();
        plat::resetWindowsForTests();
        heraldoLink::resetRunState();
    }
    std::string lastLogLine(const std::string& prefix) {
        std::ifstream in(sandbox / "log.txt");
        std::string found;
        for (std::string l; std::getline(in, l);)
            if (l.rfind(prefix, 0) == 0) found = l;
        return found;
    }
    void run(std::vector<std::string> args) {
        // xdotool as every on-screen test runs it (a move with --sync as testsupport::movePointer).
        if (!args.empty() && args[0] == "xdotool") {
            testsupport::runTool(args, 30000);
            return;
        }
        plat::Process p;
        plat::StartOptions o;
        o.arguments = std::move(args);
        ASSERT_EQ(p.start(o), 0);
        if (!p.waitForExit(15000)) {
            ::kill(p.pid(), SIGKILL);
            p.waitForExit(2000);
        }
    }
    // Pumps this program's messages until `done` holds or `ms` pass.
    bool pumpUntil(const std::function<bool()>& done, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            plat::pumpPending();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return done();
    }

    std::unique_ptr<screentest::ScreenLock> lock;
    plat::Process bridge;
};

TEST_F(ReportOnScreen, AReportReachesHeraldoAndItsRowBringsTheEditorBack) {
    const std::string tests = SUITE_TESTS_DIR;
    // The bridge starts the workspace manager unless one runs; the object a running manager holds
    // says one does.
    plat::NamedMutex managerRunning;
    ASSERT_EQ(0, managerRunning.open("QuaroKelborDsnMgrFindWnd16.6.0"));
    const std::string viewerIni = sandbox.file(
        "viewer.ini", "[Kelbor]\nDraftworksCMD=draftwell\n\n[Heraldo]\nleft=30\ntop=30\nwidth=900\nheight=420\n");
    const std::string editorIni =
        sandbox.file("draftwell.ini", "[KELBOR]\nHERALDOCMD=" + tests + "/heraldo/heraldo -i " + viewerIni + "\n");
    const std::string design = sandbox.folder("d") + "/amp.sch";

    plat::StartOptions b;
    b.arguments = {std::string(SUITE_BIN_DIR) + "/liaisor", "-Automation"};
    b.environment = {"HERALDO_TEST_DIR=" + sandbox.path()};  // handed on to the viewer it starts
    b.readyTimeoutMs = 10000;
    ASSERT_EQ(bridge.start(b), 0);
    ASSERT_EQ(bridge.readyState(), plat::ReadyState::Ready);

    WNDCLASS wc;
    wc.lpfnWndProc = editorProc;
    wc.lpszClassName = "ReportTestEditor";
    RegisterClass(&wc);
    HWND window = CreateWindowEx(0, "ReportTestEditor", "Draftworks", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    char name[100] = {};
    unsigned capacity = sizeof name;
    ASSERT_NE(bridgeConnect("Draftworks", window, name, &capacity, 0), 0u);

    std::vector<gotoTarget> back;
    setGotoHandler([&](const gotoTarget& t) {
        back.push_back(t);
        return 1;
    });
    ui::registerStrings({{2001, "Pin is not connected:"}});

    {
        // No viewer runs: the link starts it through the bridge (minimised, as the editor does).
        heraldoLink link(editorIni.c_str(), "draftweller.hlp", design.c_str());
        ASSERT_NE(link.viewerId(), 0u) << "the viewer was not started";
        EXPECT_EQ(link.viewerCommand(), tests + "/heraldo/heraldo");
        schErrHandler handler("Draftworks", 0);
        handler.setLink(&link);
        EXPECT_EQ(handler.reportId(2001, 0, "U7 pin 3", nullptr, 1, 120, 340, nullptr, 1, "Net N5"), 1);
        EXPECT_EQ(link.setOnTop(), 1);

        std::string listLine;
        ASSERT_TRUE(pumpUntil(
            [&] {
                listLine = lastLogLine("list ");
                return listLine.size() > 2 && listLine.substr(listLine.size() - 2) == " 1";
            },
            20000))
            << "the row was not listed: " << listLine;
        int x = 0, y = 0;
        std::istringstream(listLine.substr(5)) >> x >> y;

        testsupport::writeFile(sandbox / "shot.request", "");
        pumpUntil([&] { return ::access((sandbox / "shot.done").c_str(), F_OK) == 0; }, 10000);
        EXPECT_EQ(sandbox.read("shot.done"), "ok\n");
        const std::string kept = std::string(SUITE_BIN_DIR) + "/../screen-tests";
        std::filesystem::create_directories(kept);
        testsupport::writeFile(kept + "/report-heraldo-row.png", sandbox.read("shot.png"));

        // A double click on the row: the viewer sends the message's action to "Draftworks".
        run({"xdotool", "mousemove", "--sync", std::to_string(x + 200), std::to_string(y + 34)});
        run({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
        ASSERT_TRUE(pumpUntil([&] { return !back.empty(); }, 15000)) << "no GOTO came back";
        EXPECT_EQ(back[0].design, design);
        EXPECT_EQ(back[0].x, 120);
        EXPECT_EQ(back[0].y, 340);
        EXPECT_EQ(back[0].page, 1);
        EXPECT_TRUE(back[0].file.empty());
        EXPECT_EQ(link.endOwnDesign(), 1);
    }
    // The link's end told the viewer that this program goes; with no list left it quits.
    EXPECT_TRUE(pumpUntil([] { return bridgeFindApp("Heraldo") == 0; }, 15000)) << "the viewer is still running";
    EXPECT_NE(sandbox.read("d/amp.MVL").find("Pin is not connected: U7 pin 3"), std::string::npos);
}

}  // namespace
