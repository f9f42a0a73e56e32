// The editor's part in the checkpoint dialog's tests: a callback that records every command it is
// given ("2 /path/amp.sch") and answers from a table the test fills.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace fakeeditor {

struct Editor {
    std::vector<std::string> commands;
    std::map<std::string, int> state;  // command 2's answer by path (0 when missing)
    int closeAnswer = 0;               // command 3
    int saveAnswer = 0;                // command 4
    std::string textEditor;            // command 5
    std::string settingsFile;          // command 6
};

inline Editor& editor() {
    static Editor e;
    return e;
}

inline int callback(const char* path, int command, char* out, unsigned outSize) {
    Editor& e = editor();
    const std::string p = path ? path : "";
    e.commands.push_back(std::to_string(command) + (path ? " " + p : std::string()));
    switch (command) {
    case 1: e.state[p] = 1; return 0;
    case 2: return e.state.count(p) ? e.state[p] : 0;
    case 3:
        if (e.closeAnswer != 4) e.state[p] = 0;
        return e.closeAnswer;
    case 4:
        if (e.saveAnswer != 5 && e.state[p] == 3) e.state[p] = 1;
        return e.saveAnswer;
    case 5:
        if (out && outSize) std::snprintf(out, outSize, "%s", e.textEditor.c_str());
        return 0;
    case 6:
        if (out && outSize) std::snprintf(out, outSize, "%s", e.settingsFile.c_str());
        return 0;
    default: return 0;
    }
}

}  // namespace fakeeditor
