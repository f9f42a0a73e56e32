// Application tests that simulate: the editor started headless, its batch simulator runs ended on
// the program's idle passes.
#pragma once

#include <chrono>
#include <cstdlib>
#include <thread>

#include "editor/designview/analysis/programsim.h"
#include "editor/app/tests/apprun.h"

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
};
