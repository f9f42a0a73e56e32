/*
 * Links the manager to the other programs on the bridge: it answers commands they send, tells them
 * of changed libraries, and starts tools with a file to open. Incoming records pass from the
 * endpoint's handler through the text reader to the command handler, which splits off a word and
 * acts on the path after it. Outgoing work starts from a settings key, whose command line becomes
 * an argument list and then two quoted strings for the bridge. Both directions go through one
 * shared table of replaceable functions, so each bridge call can be swapped out. Replacements must
 * be installed before the calls they are to catch.
 */
#include "workspace/manager/ipclink.h"

#include "platform/base/nocase.h"
#include "platform/base/winmsg.h"
#include "runtime/bridgetransport.h"
#include "platform/base/profile.h"
#include "runtime/tokenizer.h"
#include "workspace/manager/mgrids.h"
#include "workspace/manager/mgrutil.h"

#include <cstring>

namespace mgr {

// A row's index is its identity: toolRowOfCommand returns it and isToolAvailable takes it.
const ToolRow toolTable[kToolRows] = {
    {"DRAFTWORKSCMD", ID_TOOL_DRAFTWORKS, 217}, {"KELBORCMD", ID_TOOL_KELBOR, 218},
    {"KELBORADCMD", ID_TOOL_KELBORAD, 228},     {"LARKSPANCMD", ID_TOOL_LARKSPAN, 219},
    {"MORIKCMD", ID_TOOL_MORIK, 220},           {"OPTIMIZERCMD", ID_TOOL_OPTIMIZER, 221},
    {"PARTSCMD", ID_TOOL_PARTS, 222},           {"OSTLECMD", ID_TOOL_OSTLE, 223},
    {"WAVORCMD", ID_TOOL_WAVOR, 224},           {"TEXTEDITCMD", ID_TOOL_TEXTEDIT, 225},
};

// Returns -1 for a command that belongs to no tool; isToolAvailable answers false for that row, so
// the result can be passed on unchecked.
int toolRowOfCommand(UINT command) {
    for (int i = 0; i < kToolRows; ++i) {
        if (toolTable[i].command == command) return i;
    }
    return -1;
}

namespace {

// What starting a tool needs: the settings key that selects it, the name it is looked up by on the
// bridge, and the key of its on/off option. A null optionKey means no option can disable the tool.
struct ToolProgram {
    const char* iniKey;
    const char* ipcName;
    const char* optionKey;
};
// Holds more programs than toolTable: TESSARYCMD, XNF2KLCMD and HERALDOCMD have no menu row but
// can still be opened by key.
const ToolProgram kPrograms[] = {
    {"DRAFTWORKSCMD", "Draftworks", nullptr}, {"KELBORCMD", "Kelbor", nullptr},
    {"KELBORADCMD", "KelborAD", nullptr},     {"LARKSPANCMD", "Larkspan", "LARKSPAN"},
    {"MORIKCMD", "Morik", "MORIK"},           {"OPTIMIZERCMD", "Optimizer", "OPTIMIZER"},
    {"TESSARYCMD", "Tessary", "TESSARY"},     {"XNF2KLCMD", "XNF2KL", "XILINX"},
    {"PARTSCMD", "Parts", nullptr},           {"OSTLECMD", "Ostle", nullptr},
    {"WAVORCMD", "Wavor", nullptr},           {"TEXTEDITCMD", "TEXTEDIT", nullptr},
    {"HERALDOCMD", "Heraldo", nullptr},
};

// The match is case-sensitive. The pointer refers to the static table, so it stays valid and must
// not be freed.
const ToolProgram* programOf(const std::string& key) {
    for (const ToolProgram& p : kPrograms) {
        if (key == p.iniKey) return &p;
    }
    return nullptr;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

LinkServices realServices() {
    LinkServices s;
    s.connected = [] { return bridgeLink().messageId != 0; };
    s.findApp = [](const std::string& name) { return bridgeFindApp(name.c_str()); };
    s.postCommand = [](const std::string& text, DWORD id) { return bridgePost(IPC_COMMAND, text.c_str(), id); };
    s.startWait = [](const std::string& program, const std::string& args) {
        return bridgeStartProgramWait(program.c_str(), args.c_str(), SW_SHOWNORMAL);
    };
    // The viewer takes the execute text as a bridge command of its own.
    s.postViewerExecute = [](DWORD id, const std::string& text) {
        return bridgePost(IPC_COMMAND, text.c_str(), id) != 0;
    };
    // Without an installed replacement, requests from other programs to open a workspace are
    // refused, and the two actions below do nothing.
    s.remoteOpenAllowed = [](const std::string&) { return false; };
    s.openWorkspaceFolder = [](const std::string&) {};
    s.useSettingsFile = [](const std::string&) {};
    return s;
}

// Built on first use, so a call made during static initialisation of another unit still finds a
// filled table.
LinkServices& services() {
    static LinkServices s = realServices();
    return s;
}

}  // namespace

// Members left empty in the argument get the real function, not the one installed before. No entry
// is therefore ever empty, and callers invoke them without a test. The previous table is returned
// by value, so passing it back restores it.
LinkServices setLinkServices(LinkServices n) {
    LinkServices old = services();
    const LinkServices real = realServices();
    LinkServices& s = services();
    s.connected = n.connected ? n.connected : real.connected;
    s.findApp = n.findApp ? n.findApp : real.findApp;
    s.postCommand = n.postCommand ? n.postCommand : real.postCommand;
    s.startWait = n.startWait ? n.startWait : real.startWait;
    s.postViewerExecute = n.postViewerExecute ? n.postViewerExecute : real.postViewerExecute;
    s.remoteOpenAllowed = n.remoteOpenAllowed ? n.remoteOpenAllowed : real.remoteOpenAllowed;
    s.openWorkspaceFolder = n.openWorkspaceFolder ? n.openWorkspaceFolder : real.openWorkspaceFolder;
    s.useSettingsFile = n.useSettingsFile ? n.useSettingsFile : real.useSettingsFile;
    return old;
}

const LinkServices& linkServices() { return services(); }

// The default "*" marks a missing key, so an absent entry, an empty one and one that starts with
// an asterisk all count as not set. Except when the file name is empty, value is overwritten even
// if the result is false; use it only after true.
bool toolSetting(const std::string& settingsFile, const char* section, const char* key, std::string& value) {
    // Read as written: a command line keeps the quotes that group its words (the path-list reading
    // of the settings helpers would take them away).
    if (settingsFile.empty()) return false;
    std::vector<char> buffer(4096);
    GetPrivateProfileString(section, key, "*", buffer.data(), static_cast<DWORD>(buffer.size()), settingsFile.c_str());
    value.assign(buffer.data());
    return !value.empty() && value[0] != '*';
}

// ---- Words ---------------------------------------------------------------------------------------

long foliantIpcCommandHandler(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    const std::size_t wordStart = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    const std::string word = text.substr(wordStart, i - wordStart);
    while (i < text.size() && isBlank(text[i])) ++i;
    const std::string argument = text.substr(i);
    // Every word here acts on a path: a word without one does nothing.
    if (argument.empty()) return 0;
    if (plat::equalNoCase(word, "DSNMGR_WKS_FILE_OPEN")) {
        // The permission check sees the argument as sent, before it is cut down to a folder.
        if (!services().remoteOpenAllowed(argument)) return 0;
        std::string folder = argument;
        const std::size_t slash = folder.find_last_of("/\\");
        // Keeps the part up to the last slash, then drops trailing slashes: "C:\work\a.dsn" gives
        // "C:\work\" and then "C:\work". A bare file name gives ".", and a lone "\" survives
        // because the loop stops at one character.
        folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash + 1);
        while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
        services().openWorkspaceFolder(folder);
    } else if (plat::equalNoCase(word, "DSNMGR_UPDATE_LIBPATH") || plat::equalNoCase(word, "DSNMGR_LIBPATH_CHANGE")) {
        services().useSettingsFile(argument);
    }
    return 0;
}

// Sends one message for the whole list, each path in quotes so that blanks inside it do not split
// it: LibraryDelete "a.lib" "b c.lib". A program that is not running has id 0 and is skipped.
void notifyLibraryChange(const std::vector<std::string>& paths, bool isDelete) {
    if (paths.empty() || !services().connected()) return;
    const DWORD board = services().findApp("Larkspan");
    const DWORD editor = services().findApp("Draftworks");
    std::string text = isDelete ? "LibraryDelete " : "LibraryChange ";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i) text += ' ';
        text += '"' + paths[i] + '"';
    }
    if (editor) services().postCommand(text, editor);
    if (board) services().postCommand(text, board);
}

// ---- Tools ---------------------------------------------------------------------------------------

bool isToolAvailable(int row, const std::string& settingsFile) {
    if (row < 0 || row >= kToolRows) return false;
    const std::string key = toolTable[row].iniKey;
    std::string value;
    // A simulator named in the settings rules out the other one; with none named, both remain
    // possible.
    if (key == "KELBORCMD" || key == "KELBORADCMD") {
        std::string simulator;
        if (toolSetting(settingsFile, "DRAFTWORKS", "SIMULATOR", simulator) &&
            !plat::equalNoCase(simulator, key == "KELBORCMD" ? "Kelbor" : "KelborAD")) {
            return false;
        }
    }
    if (!toolSetting(settingsFile, "KELBOR", key.c_str(), value)) return false;
    // These stay unavailable even when the settings give them a command line. openFileWithTool
    // does not consult this list.
    for (const char* never : {"LARKSPANCMD", "MORIKCMD", "TESSARYCMD", "XNF2KLCMD", "OSTLECMD"}) {
        if (key == never) return false;
    }
    // A missing option counts as on, as it does in openFileWithTool.
    if (key == "OPTIMIZERCMD") {
        std::string option;
        return !toolSetting(settingsFile, "KELBOR OPTIONS", "OPTIMIZER", option) || plat::equalNoCase(option, "ON");
    }
    return true;
}

// Builds program, settings file, remaining words, then the file. With "kelbor.exe -i old.ini -v",
// settings m.ini and file a.dsn the result is kelbor.exe, -i, m.ini, -v, a.dsn.
std::vector<std::string> toolArguments(const std::string& iniKey, const std::string& commandLine,
                                       const std::string* file, const std::string& settingsFile) {
    tokenizer words(commandLine.c_str(), " ", 0, "\"");
    std::vector<std::string> argv;
    // The first element exists even for an empty command line, so callers may read argv[0];
    // bridgeCommandLine rejects it when empty.
    argv.push_back(words.count > 0 ? words.getToken(0) : std::string());
    const std::string ini = trimmed(settingsFile);
    if (iniKey != "TEXTEDITCMD" && !ini.empty()) {
        argv.push_back("-i");
        argv.push_back(ini);
    }
    for (int i = 1; i < words.count; ++i) {
        const std::string t = words.getToken(i);
        // The tool's own settings file gives way to the manager's.
        if (t.size() >= 2 && t[0] == '-' && (t[1] == 'i' || t[1] == 'I')) {
            // A bare -i has its file in the next word, which is skipped too; a form such as
            // -iold.ini carries it in the same word.
            if (t.size() == 2) ++i;
            continue;
        }
        argv.push_back(t);
    }
    if (file) argv.push_back(trimmed(*file));
    return argv;
}

// The program is always quoted, an argument only when it is empty or has a blank or tab:
// kelbor.exe, -i, C:\my dir\m.ini gives "kelbor.exe" and -i "C:\my dir\m.ini". After false the two
// outputs may be partly filled and must not be used.
bool bridgeCommandLine(const std::vector<std::string>& argv, std::string& program, std::string& arguments) {
    program.clear();
    arguments.clear();
    if (argv.empty() || argv[0].empty()) return false;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        // The quoting has no escape for an inner quote, so such a word is refused instead of being
        // passed on with changed boundaries.
        if (a.find_first_of("\"\r\n") != std::string::npos) return false;
        const std::string quoted =
            i == 0 || a.empty() || a.find_first_of(" \t") != std::string::npos ? '"' + a + '"' : a;
        if (i == 0) {
            program = quoted;
        } else {
            if (!arguments.empty()) arguments += ' ';
            arguments += quoted;
        }
    }
    return true;
}

// The application text depends on the outcome: the key for an unknown tool, the bridge name for
// one not installed or not enabled, and the quoted program once a start is attempted. The id, when
// asked for, is 0 unless the tool was found on the bridge.
int openFileWithTool(const char* iniKeyText, const char* file, const std::string& settingsFile,
                     std::string& application, DWORD* applicationId) {
    if (applicationId) *applicationId = 0;
    if (!iniKeyText || !*iniKeyText) return toolFailed;
    const std::string key = iniKeyText;
    std::string commandLine;
    bool found = false;
    std::string simulator;
    const bool simulatorSet = toolSetting(settingsFile, "DRAFTWORKS", "SIMULATOR", simulator);
    // The simulator setting outranks the key asked for: KELBORCMD reads the KELBORADCMD command
    // line when the setting names KelborAD, and the next branch does the reverse. With no
    // simulator set, the key is used as given.
    if (key == "KELBORCMD" && simulatorSet && plat::equalNoCase(simulator, "KelborAD")) {
        if (!toolSetting(settingsFile, "KELBOR", "KELBORADCMD", commandLine)) {
            application = "KelborAD";
            return toolNotInstalled;
        }
        found = true;
    } else if (key == "KELBORADCMD" && simulatorSet && !plat::equalNoCase(simulator, "KelborAD")) {
        if (!toolSetting(settingsFile, "KELBOR", "KELBORCMD", commandLine)) {
            application = "Kelbor";
            return toolNotInstalled;
        }
        found = true;
    } else {
        found = toolSetting(settingsFile, "KELBOR", key.c_str(), commandLine);
    }
    if (found) application = commandLine;
    const ToolProgram* program = programOf(key);
    if (!program) {
        application = key;
        return toolUnknown;
    }
    int result = found ? toolDone : toolNotInstalled;
    if (found && program->optionKey) {
        std::string option;
        if (toolSetting(settingsFile, "KELBOR OPTIONS", program->optionKey, option) &&
            !plat::equalNoCase(option, "ON")) {
            result = toolNotEnabled;
        }
    }
    if (result != toolDone) {
        application = program->ipcName;
        return result;
    }
    // Without a bridge nothing can start: that is a failure, never a start.
    if (!services().connected()) return toolFailed;

    const bool textEditor = key == "TEXTEDITCMD";
    // The text editor is not looked up before the start, so its file reaches it only through the
    // command line.
    const DWORD running = textEditor ? 0 : services().findApp(program->ipcName);
    if (applicationId) *applicationId = running;
    std::string fileText;
    if (file) fileText = trimmed(file);
    if (running && file) {
        // A path that already begins with a quote is taken as quoted, to avoid doubling the marks.
        const std::string quoted = !fileText.empty() && fileText[0] == '"' ? fileText : '"' + fileText + '"';
        if (key == "HERALDOCMD") {
            services().postViewerExecute(running, "[open(" + quoted + ")]");
        } else {
            services().postCommand("File Open\n" + quoted + "\nOK", running);
        }
    }
    const std::vector<std::string> argv = toolArguments(key, commandLine, file ? &fileText : nullptr, settingsFile);
    // Set before the steps that can fail, so a caller can name the program in its message.
    application = '"' + argv[0] + '"';
    std::string programText, arguments;
    if (!bridgeCommandLine(argv, programText, arguments)) return toolFailed;
    if (services().startWait(programText, arguments) != 0) return toolFailed;
    // Looked up again because a program that was just started had no id at the first lookup.
    if (applicationId) *applicationId = services().findApp(program->ipcName);
    return toolDone;
}

// ---- The endpoint --------------------------------------------------------------------------------

namespace {
// Static storage makes this an empty string until the base constructor is handed it, which gives
// the test for an empty name its meaning. All endpoints in the process share it.
char g_ipcName[259];
}

// The base is constructed before the body runs, so the name and id tested here are its results;
// both must be present to count as connected.
CIpcDesignMgr::CIpcDesignMgr(HWND window) : ipc(kIpcName, window, g_ipcName, static_cast<int>(sizeof g_ipcName), 0) {
    m_connected = g_ipcName[0] != '\0' && id() != 0 ? 1 : 0;
}

// The length is bounded by the record's own size information, so a text that fills its space
// without a terminator is not read past the end. A null record gives an empty string.
std::string recordText(const ipcRecord* record) {
    if (!record) return std::string();
    // A heap copy of a long text holds it whole after the head; an inline text ends in its slot.
    const std::size_t limit =
        record->textLength > 0 ? static_cast<std::size_t>(record->textLength) : sizeof record->text;
    return std::string(record->text, strnlen(record->text, limit));
}

// Codes other than IPC_COMMAND and null records are answered with 0, the same value the command
// handler returns.
long CIpcDesignMgr::handle(WORD code, ipcRecord* record) {
    if (code != IPC_COMMAND || !record) return 0;
    return foliantIpcCommandHandler(recordText(record));
}

}  // namespace mgr
