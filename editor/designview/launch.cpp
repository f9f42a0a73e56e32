#include "editor/designview/launch.h"

#include <strings.h>

#include "editor/document/fileclaims.h"
#include "editor/foundation/gui/dialog.h"
#include "editor/foundation/gui/msgboxes.h"
#include "runtime/tokenizer.h"

std::vector<std::string> launchArguments(const std::string& commandLine, const std::string& file) {
    tokenizer tokens(commandLine.c_str(), " \t\n", 1, "\"");
    std::vector<std::string> argv;
    for (int i = 0; i < tokens.count; ++i) argv.push_back(tokens.getToken(i));
    if (argv.empty()) return argv;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        if (argv[i].size() >= 2 && strncasecmp(argv[i].c_str(), "%f", 2) == 0) {
            const std::string rest = argv[i].substr(2);
            if (file.empty() && rest.empty()) argv.erase(argv.begin() + static_cast<long>(i));
            else argv[i] = file + rest;
            return argv;
        }
    }
    if (!file.empty()) argv.push_back(file);
    return argv;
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
