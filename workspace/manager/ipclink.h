// The workspace manager's link to the application bridge: its endpoint "foliant", the words other
// programs send it, the library notices to the editor and the board tool, and starting the
// suite's tools (which settings key names a tool, when it is installed and enabled, how a running
// one is asked to open a file, the argument vector it is started with).
#pragma once

#include "platform/base/types.h"
#include "runtime/bridgeclient.h"

#include <functional>
#include <string>
#include <vector>

namespace mgr {

// One row of the Tools menu and the application toolbar.
struct ToolRow {
    const char* iniKey;
    UINT command;
    UINT textId;
};
inline constexpr int kToolRows = 10;
extern const ToolRow toolTable[kToolRows];
// The row of a Run command; -1 when none.
int toolRowOfCommand(UINT command);

// What the link needs of the bridge and of the application: the real ones by default, tests put
// their own in (setLinkServices; an empty function keeps the real one).
struct LinkServices {
    std::function<bool()> connected;                                        // the link is up
    std::function<DWORD(const std::string&)> findApp;                       // bridgeFindApp
    std::function<long(const std::string&, DWORD)> postCommand;             // one-way IPC_COMMAND
    std::function<long(const std::string&, const std::string&)> startWait;  // program, argument line
    std::function<bool(DWORD, const std::string&)> postViewerExecute;       // the viewer's execute text
    // The application's side of the words.
    std::function<bool(const std::string&)> remoteOpenAllowed;
    std::function<void(const std::string&)> openWorkspaceFolder;
    std::function<void(const std::string&)> useSettingsFile;
};
LinkServices setLinkServices(LinkServices services);
const LinkServices& linkServices();

// A settings value of section `section` read from `settingsFile` with the default "*"; a value
// whose first character is "*" counts as absent (false).
bool toolSetting(const std::string& settingsFile, const char* section, const char* key, std::string& value);

// The workspace-manager words (DSNMGR_...). The first word and the argument are taken whole.
long foliantIpcCommandHandler(const std::string& text);

// "LibraryChange" / "LibraryDelete" with the paths, each quoted, to the editor and the board tool.
void notifyLibraryChange(const std::vector<std::string>& paths, bool isDelete);

bool isToolAvailable(int row, const std::string& settingsFile);

// Results of openFileWithTool.
enum { toolFailed = 0, toolDone = 1, toolNotInstalled = 2, toolNotEnabled = 3, toolUnknown = 4 };

// The start of a tool as an argument vector: the program, then its arguments. `commandLine` is
// the configured command line (blanks separate, double quotes group, empty tokens kept).
std::vector<std::string> toolArguments(const std::string& iniKey, const std::string& commandLine,
                                       const std::string* file, const std::string& settingsFile);
// The argument vector as the bridge's start request carries it: each argument quoted when it
// holds a blank or is empty. False (nothing to send) when an argument holds a double quote or a
// line break, which the request cannot carry as one argument.
bool bridgeCommandLine(const std::vector<std::string>& argv, std::string& program, std::string& arguments);

int openFileWithTool(const char* iniKey, const char* file, const std::string& settingsFile, std::string& application,
                     DWORD* applicationId);

// The endpoint. Created on the hidden link window; `connected()` tells whether the bridge gave
// it a name.
class CIpcDesignMgr : public ipc {
public:
    explicit CIpcDesignMgr(HWND window);
    long handle(WORD code, ipcRecord* record) override;
    bool connected() const { return m_connected != 0; }
    int m_connected = 0;
};

// The whole text of a received record (a heap copy holds a long text whole).
std::string recordText(const ipcRecord* record);

}  // namespace mgr
