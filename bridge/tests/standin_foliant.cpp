// A stand-in for the workspace manager in the bridge's tests:
//   foliant [arguments]
// writes one line "start <arguments separated by |> show=<show command> parent=<PARENT or ->" to
// the file STANDIN_FOLIANT_LOG names, makes the workspace manager's mutex (as the real one does to
// be found running) and stays until that file's folder is gone, or 30 seconds have passed.
#include "platform/base/namedmutex.h"
#include "platform/base/process.h"
#include "platform/base/system.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    const int show = plat::takeStartupShowCommand();
    const std::string log = plat::getEnvOr("STANDIN_FOLIANT_LOG");
    if (log.empty()) return 2;
    plat::NamedMutex running;
    running.open("QuaroKelborDsnMgrFindWnd16.6.0");
    std::string line = "start ";
    for (int i = 1; i < argc; ++i) line += (i > 1 ? "|" : "") + std::string(argv[i]);
    line += " show=" + std::to_string(show) + " parent=" + plat::getEnvOr("PARENT", "-");
    {
        std::ofstream out(log, std::ios::app);
        out << line << "\n";
    }
    const std::filesystem::path folder = std::filesystem::path(log).parent_path();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::error_code ec;
    while (std::chrono::steady_clock::now() < end && std::filesystem::exists(folder, ec)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}
