// liaisor, the application bridge: the hidden program through which the suite's programs find,
// start and address each other and record the files they hold. One runs per user; it ends once
// the last program it served has gone.
#include "bridge/shell.h"
#include "platform/base/instance.h"
#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Hidden whatever it was asked: the bridge shows nothing of its own.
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
        if (shell.create(commandLine) == 0 && plat::publishWindow(shell.ipcWindow())) code = plat::runMessageLoop();
    }
    plat::disconnectProcesses();
    return code;
}
