// draftwell, the schematic editor: the suite's main program. One runs per user; a later start
// hands its files to the running one and ends.
//
//     draftwell [-sym] [-i <settings file> | -i<settings file>] [design.sch ...]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/app/draftwell.h"
#include "editor/foundation/gui/nameutil_gui.h"
#include "messages/emitters.h"
#include "platform/base/xproc.h"
#include "platform/wx/presentation.h"

#ifdef DRAFTWELL_TEST_HOOKS
#include "editor/app/readonlyview.h"
#include "editor/document/schematic.h"

// The on-screen tests' build: a log of what the editor shows ("<dir>/log.txt") and a screenshot
// whenever "<dir>/shot.request" appears.
namespace {
std::string testDir;
std::string lastLogged;
void testLog(const std::string& line) {
    if (line == lastLogged) return;
    lastLogged = line;
    if (std::FILE* f = std::fopen((testDir + "/log.txt").c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}
void pageDrawn(readOnlyPageView* view) {
    testLog("page " + std::to_string(view->pageNumber()) + " of " + (view->document() ? view->document()->title() : ""));
}
// "<dir>/titles.request": the captions of the design windows are logged ("frame <caption>").
void logFrameTitles() {
    const std::string request = testDir + "/titles.request";
    if (::access(request.c_str(), F_OK) != 0) return;
    ::unlink(request.c_str());
    draftwell* app = draftwell::get();
    for (ui::ChildFrame* child : app && app->frame() ? app->frame()->children() : std::vector<ui::ChildFrame*>{}) {
        char text[512] = {};
        GetWindowText(child->hwnd(), text, sizeof text);
        testLog(std::string("frame ") + text);
    }
    testLog("frames end");
}
// "<dir>/menus.request" (command ids, one a line): each command's menu item, updated as when its
// menu drops down, is logged as read back from the menu ("menu <id> on|off checked|-").
void logMenuStates() {
    const std::string request = testDir + "/menus.request";
    std::FILE* in = std::fopen(request.c_str(), "r");
    if (!in) return;
    std::vector<UINT> ids;
    unsigned id = 0;
    while (std::fscanf(in, "%u", &id) == 1) ids.push_back(id);
    std::fclose(in);
    ::unlink(request.c_str());
    draftwell* app = draftwell::get();
    const HMENU bar = app && app->frame() ? app->frame()->currentMenu() : 0;
    for (UINT c : ids) {
        for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
            const HMENU sub = GetSubMenu(bar, i);
            if (!sub || GetMenuState(sub, c, MF_BYCOMMAND) == static_cast<UINT>(-1)) continue;
            app->frame()->updateMenu(sub);
            const UINT st = GetMenuState(sub, c, MF_BYCOMMAND);
            testLog("menu " + std::to_string(c) + ((st & MF_GRAYED) ? " off" : " on") + ((st & MF_CHECKED) ? " checked" : " -"));
            break;
        }
    }
    testLog("menus end");
}
// "<dir>/commands.request" (command ids, one a line): each command is run on the active window as
// its menu item runs it ("command <id>" logged after it, then "commands end").
void runCommands() {
    const std::string request = testDir + "/commands.request";
    std::FILE* in = std::fopen(request.c_str(), "r");
    if (!in) return;
    std::vector<UINT> ids;
    unsigned id = 0;
    while (std::fscanf(in, "%u", &id) == 1) ids.push_back(id);
    std::fclose(in);
    ::unlink(request.c_str());
    draftwell* app = draftwell::get();
    for (UINT c : ids) {
        if (app && app->frame()) app->frame()->routeCommand(c);
        testLog("command " + std::to_string(c));
    }
    testLog("commands end");
}
void testTimer(HWND, UINT, UINT_PTR, DWORD) {
    logFrameTitles();
    logMenuStates();
    runCommands();
    const std::string request = testDir + "/shot.request";
    if (::access(request.c_str(), F_OK) != 0) return;
    ::unlink(request.c_str());
    const bool ok = wxui::saveScreenshot(testDir + "/shot.png");
    if (std::FILE* f = std::fopen((testDir + "/shot.done").c_str(), "w")) {
        std::fputs(ok ? "ok\n" : "failed\n", f);
        std::fclose(f);
    }
}
}  // namespace
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Without a private runtime folder the editor still runs; it is then only alone in its process.
    plat::connectProcesses();
    int code = 1;
    {
        draftwell app;
        // The display is opened once this start is known to be the only one: a later start that
        // hands its files over needs none.
        bool screen = true;
        bool started = app.initInstanceCheck(arguments);
        if (started) {
            screen = wxui::start(argc, argv);
            started = screen;
        }
        if (started) {
            messagesInstallRuntimeHooks();
            foundationInstallGuiHooks();
#ifdef DRAFTWELL_TEST_HOOKS
            if (const char* dir = std::getenv("DRAFTWELL_TEST_DIR")) {
                testDir = dir;
                readOnlyPageView::pageDrawn = pageDrawn;
            }
#endif
            if (app.initInstance(arguments, wxui::startupShowCommand(SW_SHOWNORMAL))) {
                app.installLoopHooks();
#ifdef DRAFTWELL_TEST_HOOKS
                if (!testDir.empty()) {
                    SetTimer(0, 0, 200, testTimer);
                    testLog("started");
                }
#endif
                code = wxui::runMessageLoop();
            } else {
                code = app.exitCode;
            }
            app.exitInstance();
            if (CMainFrame* frame = app.frame()) {
                if (IsWindow(frame->hwnd())) DestroyWindow(frame->hwnd());
                app.setMainFrame(nullptr);
                delete frame;
            }
            wxui::stop();
        } else {
            code = screen ? app.exitCode : 1;
        }
    }
    plat::disconnectProcesses();
    return code;
}
