#include "editor/designview/launch.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <memory>

#include "editor/document/fileclaims.h"
#include "editor/foundation/gui/dialog.h"
#include "editor/foundation/gui/msgboxes.h"
#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "platform/base/system.h"
#include "runtime/tokenizer.h"

namespace {

// Where "%f" (any case) stands in the argument: the file goes there, also inside an option such
// as "name=%f" (the layout editor takes its netlist so). npos without one.
std::size_t placeOfFile(const std::string& argument) {
    for (std::size_t at = argument.find('%'); at != std::string::npos && at + 1 < argument.size();
         at = argument.find('%', at + 1))
        if (argument[at + 1] == 'f' || argument[at + 1] == 'F') return at;
    return std::string::npos;
}

// A program started by launchWatched, watched until it ends or its time is up.
struct watchedProgram {
    plat::Process process;
    std::string what, program, setting;
    std::string output;  // the file the program writes its output to; "" when it writes to ours
    std::chrono::steady_clock::time_point until;
};

std::vector<std::unique_ptr<watchedProgram>>& watched() {
    static std::vector<std::unique_ptr<watchedProgram>> list;
    return list;
}

UINT_PTR watchTimer = 0;

void watchTick(HWND, UINT, UINT_PTR, DWORD) { checkWatchedPrograms(); }

}  // namespace

std::string openFailureText(const std::string& what, const std::string& program, int status,
                            const std::string& setting) {
    std::string text =
        "Could not open " + what + ".\n" + program + " ended with status " + std::to_string(status) + ".\n";
    if (setting.empty())
        text +=
            "The desktop's opener chooses the program (its default for the file's type, set with xdg-mime or "
            "xdg-settings; $BROWSER for web pages).";
    else
        text += "The setting " + setting + " names the program" +
                (program == "xdg-open" ? " (it is not set, so the desktop's opener was used)." : ".");
    return text;
}

int checkWatchedPrograms() {
    auto& list = watched();
    const auto now = std::chrono::steady_clock::now();
    // Boxes are shown after the list is brought up to date: a box runs the loop, which comes back here.
    std::vector<std::string> failures;
    for (auto it = list.begin(); it != list.end();) {
        watchedProgram& w = **it;
        if (w.process.ended()) {
            if (w.process.exitCode() != 0)
                failures.push_back(w.output.empty()
                                       ? openFailureText(w.what, w.program, w.process.exitCode(), w.setting)
                                       : toolFailureText(w.program, w.what, w.process.exitCode(),
                                                         lastLinesOf(w.output, kOutputLines), w.setting));
            if (!w.output.empty()) std::remove(w.output.c_str());
            it = list.erase(it);
        } else if (now >= w.until) {
            w.process.detach();  // it runs: the program opened the file
            // Its output goes on to the file, which no one will read: the name goes now, the file
            // with the program's end.
            if (!w.output.empty()) std::remove(w.output.c_str());
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    if (list.empty() && watchTimer) {
        KillTimer(0, watchTimer);
        watchTimer = 0;
    }
    for (const std::string& text : failures) errorBox(text.c_str(), 0);
    return static_cast<int>(list.size());
}

int launchWatched(const std::vector<std::string>& arguments, const std::string& what, const std::string& setting,
                  const std::string& output) {
    auto w = std::make_unique<watchedProgram>();
    plat::StartOptions options;
    options.arguments = arguments;
    options.outputFile = output;
    if (arguments.empty() || w->process.start(options) != 0) {
        // Not started: the common start says why.
        if (!output.empty()) std::remove(output.c_str());
        return runProgram(arguments);
    }
    w->output = output;
    w->what = what;
    w->program = arguments.front();
    w->setting = setting;
    w->until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWatchMs);
    watched().push_back(std::move(w));
    // Set again at each start: a timer the window layer dropped meanwhile (its reset) comes back.
    watchTimer = SetTimer(0, watchTimer, 100, watchTick);
    return 1;
}

std::string toolFailureText(const std::string& program, const std::string& what, int status,
                            const std::vector<std::string>& lastLines, const std::string& setting) {
    std::string text = program + ", started on " + what + ", ended with status " + std::to_string(status) + ".\n";
    if (lastLines.empty()) text += "It wrote nothing.\n";
    else {
        text += "Its last output:\n";
        for (const std::string& line : lastLines) text += "    " + line + "\n";
    }
    return text + "The setting " + setting + " names the program.";
}

std::vector<std::string> lastLinesOf(const std::string& file, std::size_t count) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    // Only the file's end is read: a program that ran for long may have written much.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff start = size > kOutputTail ? size - kOutputTail : 0;
    in.seekg(start);
    std::string line;
    bool first = start > 0;  // a line cut by the start of the tail is not shown
    while (std::getline(in, line)) {
        if (first) {
            first = false;
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        lines.push_back(line);
        if (lines.size() > count) lines.erase(lines.begin());
    }
    return lines;
}

std::string pcbRndStateFolder() {
    const std::string state = plat::userStateFolder();
    return state.empty() ? std::string() : state + "/pcb-rnd";
}

std::vector<std::string> pcbRndArguments(const std::string& commandLine, const std::string& file,
                                         const std::string& folder) {
    std::vector<std::string> argv = launchArguments(commandLine, file);
    if (argv.empty() || folder.empty()) return argv;
    // Before the settings' own options, so that a command line that names other places wins.
    const std::vector<std::string> kept = {"-c", "rc/backup_name=" + folder + "/%B.%P.backup", "-c",
                                           "rc/emergency_name=" + folder + "/PCB.%ld.save"};
    argv.insert(argv.begin() + 1, kept.begin(), kept.end());
    return argv;
}

std::vector<std::string> launchArguments(const std::string& commandLine, const std::string& file) {
    tokenizer tokens(commandLine.c_str(), " \t\n", 1, "\"");
    std::vector<std::string> argv;
    for (int i = 0; i < tokens.count; ++i) argv.push_back(tokens.getToken(i));
    if (argv.empty()) return argv;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::size_t at = placeOfFile(argv[i]);
        if (at == std::string::npos) continue;
        const std::string before = argv[i].substr(0, at), rest = argv[i].substr(at + 2);
        if (file.empty() && before.empty() && rest.empty()) argv.erase(argv.begin() + static_cast<long>(i));
        else argv[i] = before + file + rest;
        return argv;
    }
    if (!file.empty()) argv.push_back(file);
    return argv;
}

std::string programOfCommand(const std::string& commandLine) {
    const std::vector<std::string> argv = launchArguments(commandLine, "");
    return argv.empty() ? std::string() : argv.front();
}

bool programAvailable(const std::string& commandLine) {
    const std::string program = programOfCommand(commandLine);
    if (program.empty()) return false;
    auto runnable = [](const std::string& path) {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
    };
    if (program.find('/') != std::string::npos) return runnable(program);
    const char* path = std::getenv("PATH");
    for (const char* p = path ? path : ""; *p;) {
        const char* end = std::strchr(p, ':');
        const std::string folder(p, end ? end : p + std::strlen(p));
        if (!folder.empty() && runnable(folder + "/" + program)) return true;
        if (!end) break;
        p = end + 1;
    }
    return false;
}

namespace {
// pcb-rnd (`pcbRnd`) keeps its backups in its state folder and writes its output to a file there.
int launchClaimed(const char* commandLine, const char* file, const std::string* setting, bool pcbRnd = false) {
    const std::string name = file ? file : "";
    if (!name.empty() && fileClaims().claimFile(name) != 0) {
        errorBoxIdAppend(msgFileInUse, nullptr);
        return msgFileInUse;
    }
    std::vector<std::string> arguments;
    std::string output;
    if (pcbRnd) {
        const std::string folder = pcbRndStateFolder();
        if (!folder.empty() && plat::makeFolders(folder)) {
            static int runs = 0;
            output = folder + "/output-" + std::to_string(::getpid()) + "-" + std::to_string(++runs) + ".txt";
        }
        arguments = pcbRndArguments(commandLine ? commandLine : "", name, output.empty() ? std::string() : folder);
    } else {
        arguments = launchArguments(commandLine ? commandLine : "", name);
    }
    const int result = setting ? launchWatched(arguments, name, *setting, output) : runProgram(arguments);
    if (!name.empty()) fileClaims().releaseFile(name);
    return result;
}
}  // namespace

int launchWithFile(const char* commandLine, const char* file) { return launchClaimed(commandLine, file, nullptr); }

int launchWithFile(const char* commandLine, const char* file, const std::string& setting) {
    return launchClaimed(commandLine, file, &setting);
}

int launchPcbRnd(const char* commandLine, const char* file, const std::string& setting) {
    return launchClaimed(commandLine, file, &setting, true);
}

std::string missingToolText(const std::string& tool, const std::string& commandLine, const std::string& setting) {
    if (programAvailable(commandLine)) return {};
    const std::string program = programOfCommand(commandLine);
    return tool + " is not installed on this system: the program \"" + program + "\" was not found. The setting " +
           setting + " names the program to start.";
}
