// liaisor, the application bridge: the hidden program through which the suite's programs find,
// start and address each other and record the files they hold. One runs per user; it ends once
// the last program it served has gone.
//
// It runs without a screen until it is asked to show itself (the word SW_SHOW, the workspace
// manager's Ctrl+F12): only then does it start the screen and show its window. Without a display it
// says so and goes on relaying.
#include "bridge/shell.h"
#include "platform/base/instance.h"
#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"
#include "platform/wx/presentation.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Hidden whatever it was asked: the bridge shows nothing until it is asked to.
    plat::takeStartupShowCommand();
    // A PARENT inherited from the program that started the bridge is not the bridge's: the
    // programs the bridge starts get theirs with each start.
    plat::unsetEnv("PARENT");

    const liaisorCommandLine commandLine = parseLiaisorCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (plat::connectProcesses() != 0) return 1;
    plat::SingleInstance instance(bridgeProgramName);
    if (!instance.first() || FindWindow(bridgeWindowClass, bridgeWindowTitle)) return 0;
    // There are no class factories to register here: a registration run ends at once.
    if (commandLine.registerOnly) return 0;

    int code = 1;
    {
        liaisorShell shell;
        shell.setScreenReady([] { return wxui::started() || wxui::chooseBackend() == wxui::BackendKind::headless; });
        if (shell.create(commandLine) == 0 && plat::publishWindow(shell.ipcWindow())) {
            for (;;) {
                code = wxui::runMessageLoop();
                // The loop ended for the bridge's end, or to start the screen for a show.
                if (!shell.takeShowPending() || !IsWindow(shell.mainWindow())) break;
                wxui::setSuiteProgramIcon("liaisor");
                if (wxui::start(argc, argv)) {
                    shell.showWindows();
                } else {
                    std::fprintf(stderr,
                                 "liaisor: the Application Bridge window cannot be shown without a display; "
                                 "the bridge goes on relaying between the programs.\n");
                }
            }
        }
    }
    wxui::stop();
    plat::disconnectProcesses();
    return code;
}
