/*
 * Starts an outside program on a file. launchWithFile claims the file, lets launchArguments split
 * the command line and put the file in place of the first "%f" or at the end, and gives the claim
 * back once runProgram has returned. A file whose claim fails is not launched, and the message's
 * id is the result.
 */
#include "editor/app/launch.h"

#include <strings.h>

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
    // Starts at 1, so a "%f" in the program's own name stays as it is.
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::size_t at = placeOfFile(argv[i]);
        if (at == std::string::npos) continue;
        const std::string before = argv[i].substr(0, at), rest = argv[i].substr(at + 2);
        // Without a file a bare "%f" is dropped, so the program gets no empty argument; "name=%f"
        // becomes "name=".
        if (file.empty() && before.empty() && rest.empty()) argv.erase(argv.begin() + static_cast<long>(i));
        else argv[i] = before + file + rest;
        return argv;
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
