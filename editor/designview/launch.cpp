#include "editor/designview/launch.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "editor/document/fileclaims.h"
#include "editor/foundation/gui/dialog.h"
#include "editor/foundation/gui/msgboxes.h"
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

}  // namespace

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

int launchWithFile(const char* commandLine, const char* file) {
    const std::string name = file ? file : "";
    if (!name.empty() && fileClaims().claimFile(name) != 0) {
        errorBoxIdAppend(msgFileInUse, nullptr);
        return msgFileInUse;
    }
    const int result = runProgram(launchArguments(commandLine ? commandLine : "", name));
    if (!name.empty()) fileClaims().releaseFile(name);
    return result;
}
