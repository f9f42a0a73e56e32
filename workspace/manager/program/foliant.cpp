// foliant, the workspace manager: shows design folders as workspaces, starts the suite's tools
// and answers the words other programs send it through the application bridge. One runs per user.
//
//     foliant [-i <settings file> | -i<settings file>]
#include "messages/emitters.h"
#include "platform/base/runtimedir.h"
#include "platform/base/xproc.h"
#include "platform/ui/msgbox.h"
#include "platform/wx/presentation.h"
#include "workspace/manager/app.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (!wxui::start(argc, argv)) return 1;  // no display: it said so
    wxui::setSuiteProgramIcon("foliant");
    messagesInstallRuntimeHooks();
    if (plat::connectProcesses() != 0) {
        // Without a place to meet the other programs the manager cannot work: the user is told why.
        const std::string why = plat::runtimeFolderProblem();
        const std::string text = "The workspace manager cannot start: " +
                                 (why.empty() ? std::string("it cannot reach the other programs") : why) + ".";
        std::fprintf(stderr, "foliant: %s\n", text.c_str());
        MessageBox(0, text.c_str(), "Kelbor Workspace Manager", MB_ICONEXCLAMATION | MB_TASKMODAL);
        wxui::stop();
        return 1;
    }
    int code = 0;
    {
        mgr::CDesignMgrApp app;
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        if (app.initInstance(arguments, wxui::startupShowCommand(SW_SHOWNORMAL))) {
            app.installLoopHooks();
            code = wxui::runMessageLoop();
        } else if (!app.m_quietExit) {
            code = 1;
        }
        app.exitInstance();
        if (ui::MainFrame* frame = app.mainFrame()) {
            if (IsWindow(frame->hwnd())) DestroyWindow(frame->hwnd());
            app.setMainFrame(nullptr);
            delete frame;
        }
    }
    plat::disconnectProcesses();
    wxui::stop();
    return code;
}
