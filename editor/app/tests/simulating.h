// Application tests that simulate: the editor started headless, its batch simulator runs ended on
// the program's idle passes.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "editor/designview/analysis/programsim.h"
#include "editor/app/tests/apprun.h"
#include "editor/tools/ngspiceraw.h"
#include "platform/base/process.h"

inline bool haveSimulator() { return std::system("command -v ngspice >/dev/null 2>&1") == 0; }

class SimulatingAppTest : public AppRunTest {
protected:
    // The program's idle passes until the batch run ended (or the time is up): true when it did.
    bool idleUntilDone(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            app->onIdle();
            if (app->simulation()->poll() == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // A deck written by hand, run by ngspice in the sandbox as it stands: the plots of its raw file
    // (its listing is "<name>.out" beside it); none when ngspice could not run.
    std::vector<ngspicePlot> runHandDeck(const std::string& name, const std::string& deck) {
        plat::StartOptions options;
        options.arguments = {"ngspice",
                             "-b",
                             "-o",
                             sandbox / (name + ".out"),
                             "-r",
                             sandbox / (name + ".raw"),
                             sandbox.file(name + ".cir", deck)};
        options.folder = sandbox.path();
        plat::Process sim;
        int code = -1;
        if (sim.start(options) != 0 || !sim.waitForExit(60000, &code)) return {};
        return readNgspiceRaw(sandbox / (name + ".raw"));
    }
};
