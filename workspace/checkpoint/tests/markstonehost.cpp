// A host of the checkpoint dialog library, standing in for the editor: it loads markstone, shows
// the dialog on a design and answers the dialog's callback like the editor, recording every
// command in a log ("command 2 /path/amp.sch"). When the dialog asks for the text editor (the
// Journal command), it also records the rows of the dialog's list ("row   1| 3/ 7/2013, 14:05|...").
//
//   markstonehost --design <path> --log <file> [--texteditor <command line>] [--settings <file>]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/ui/comctl.h"
#include "platform/ui/dialog.h"
#include "platform/wx/presentation.h"
#include "workspace/checkpoint/markstone.h"

namespace {

std::string logPath, textEditor, settingsFile;

void logLine(const std::string& line) {
    std::ofstream out(logPath, std::ios::app);
    out << line << '\n';
}

std::string listText(HWND list, int row, int column) {
    char buffer[256] = {};
    LVITEM item;
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

void logRows() {
    const auto dialogs = ui::modalDialogs();
    if (dialogs.empty()) return;
    HWND list = GetDlgItem(dialogs.back(), 1000);
    const int n = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < n; ++r)
        logLine("row " + listText(list, r, 0) + "|" + listText(list, r, 1) + "|" + listText(list, r, 2));
}

int editorCallbackOfHost(const char* path, int command, char* out, unsigned outSize) {
    logLine("command " + std::to_string(command) + (path ? std::string(" ") + path : std::string()));
    switch (command) {
    case 5:
        logRows();
        if (out && outSize) std::snprintf(out, outSize, "%s", textEditor.c_str());
        return 0;
    case 6:
        if (out && outSize) std::snprintf(out, outSize, "%s", settingsFile.c_str());
        return 0;
    default: return 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string design;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--design") design = value;
        else if (key == "--log") logPath = value;
        else if (key == "--texteditor") textEditor = value;
        else if (key == "--settings") settingsFile = value;
        else {
            std::fprintf(stderr, "markstonehost: unknown option %s\n", key.c_str());
            return 2;
        }
    }
    if (design.empty() || logPath.empty()) {
        std::fprintf(stderr, "usage: markstonehost --design <path> --log <file> [--texteditor <command>]\n");
        return 2;
    }
    if (!wxui::start(argc, argv)) return 1;  // the display could not be opened (said on stderr)
    wxui::setSuiteProgramIcon("markstone");
    const bool onScreen = wxui::started();
    logLine(onScreen ? "screen" : "headless");
    CheckPointDialog dialog(design.c_str(), &editorCallbackOfHost);
    dialog.DoModal();
    logLine("closed");
    if (onScreen) wxui::stop();
    return 0;
}
