// heraldo: the message viewer. Usage: heraldo [-i settings-file] [list-file]
#include "messages/emitters.h"
#include "platform/base/xproc.h"
#include "platform/wx/presentation.h"
#include "viewer/listtext.h"
#include "viewer/window/heraldo.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#ifdef HERALDO_TEST_HOOKS
// The on-screen tests' build: a screenshot whenever "<dir>/shot.request" appears, the rows the
// active list shows whenever "<dir>/rows.request" appears, and a log line once the viewer is up.
namespace {
// State shared by the test hooks: main fills testDir and testFrame before it starts the timer, and
// testTimer and testLog read them afterwards.
std::string testDir;
ui::MainFrame* testFrame = nullptr;
// The last position line written to the log; comparing with it keeps a 200 ms timer from logging
// the same line again and again.
std::string lastState;
void testLog(const std::string& line);
void testTimer(HWND, UINT, UINT_PTR, DWORD) {
    // Where the active list is on the screen, and how many rows it shows.
    if (auto* view = testFrame ? dynamic_cast<heraldo::ListView*>(testFrame->activeView()) : nullptr) {
        RECT r;
        if (wxui::screenRect(view->control(), r)) {
            const std::string state =
                "list " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(view->shown());
            if (state != lastState) testLog(lastState = state);
        }
    }
    const std::string rows = testDir + "/rows.request";
    // The request file is removed before the answer is written, so one request gives one answer.
    if (::access(rows.c_str(), F_OK) == 0) {
        ::unlink(rows.c_str());
        // "rows <list title>", then "row <severity> | <text>" for each row shown, then "rows end".
        auto* view = testFrame ? dynamic_cast<heraldo::ListView*>(testFrame->activeView()) : nullptr;
        const messageList* list = view ? view->list() : nullptr;
        testLog("rows " + (list ? list->title() : std::string("none")));
        // Both bounds matter, because a view lists new messages in steps and its count can differ
        // from the list's size. Without a list the loop ends at once and the log holds "rows none"
        // and "rows end".
        for (int i = 0; list && i < view->shown() && static_cast<std::size_t>(i) < list->size(); ++i)
            testLog("row " + rowText(list->message(static_cast<std::size_t>(i)), 0) + " | " +
                    rowText(list->message(static_cast<std::size_t>(i)), 3));
        testLog("rows end");
    }
    const std::string request = testDir + "/shot.request";
    if (::access(request.c_str(), F_OK) != 0) return;
    ::unlink(request.c_str());
    const bool ok = wxui::saveScreenshot(testDir + "/shot.png");
    // Written after the screenshot call has returned, so a test that waits for shot.done finds the
    // picture's outcome already decided.
    if (std::FILE* f = std::fopen((testDir + "/shot.done").c_str(), "w")) {
        std::fputs(ok ? "ok\n" : "failed\n", f);
        std::fclose(f);
    }
}
void testLog(const std::string& line) {
    // Opening in append mode and closing after each line lets a test read the log while the viewer
    // runs.
    if (std::FILE* f = std::fopen((testDir + "/log.txt").c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}
}  // namespace
#endif

int main(int argc, char** argv) {
    const heraldo::commandLine line = heraldo::parseCommandLine(argc, argv);
    if (!wxui::start(argc, argv)) return 1;  // no display: it said so
    wxui::setSuiteProgramIcon("heraldo");
    messagesInstallRuntimeHooks();
    plat::connectProcesses();
    int code = 1;
    {
        // Declared before the app, which is built on a reference to it, so it is destroyed after
        // the app.
        linkBridge bridge;
        heraldo::HeraldoApp app(line.settingsFile, bridge);
        ui::MainFrame* frame = app.createMainWindow();
        if (!frame) {
            std::fprintf(stderr, "heraldo: the main window could not be made\n");
            wxui::stop();
            return 1;
        }
        // A minimized start becomes SW_SHOWMINNOACTIVE, which leaves the active window alone;
        // other show commands pass through unchanged.
        ShowWindow(frame->hwnd(), wxui::startupShowCommand(SW_SHOWNORMAL) == SW_SHOWMINIMIZED
                                      ? SW_SHOWMINNOACTIVE
                                      : wxui::startupShowCommand(SW_SHOWNORMAL));
        plat::publishWindow(frame->hwnd());
        // A failed connection does not end the program: the viewer still opens a list file and
        // runs its loop.
        const bool connected = app.connectBridge(true);
        if (!line.openFile.empty()) app.openDocumentFile(line.openFile);
        app.installLoopHooks();
#ifdef HERALDO_TEST_HOOKS
        if (const char* dir = std::getenv("HERALDO_TEST_DIR")) {
            testDir = dir;
            testFrame = frame;
            // With no window given, the timer belongs to this thread, and testTimer runs from the
            // message loop.
            SetTimer(0, 0, 200, testTimer);
            testLog(connected ? "connected" : "not connected");
        }
#else
        (void)connected;
#endif
        code = wxui::runMessageLoop();
        // Disconnecting and saving the lists come before the frame is destroyed below.
        app.exitInstance();
        // The frame's window may already be gone when the loop ends, hence the test; the C++
        // object is deleted separately, and the app's pointer is cleared before the app's
        // destructor runs.
        if (IsWindow(frame->hwnd())) DestroyWindow(frame->hwnd());
        delete frame;
        app.setMainFrame(nullptr);
    }
    wxui::stop();
    return code;
}
