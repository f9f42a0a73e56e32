// The bridge program's shell: one hidden bridge per user, its main window that owns its life, the
// receiving window every program finds by class and title, the activity list, the 4-second sweep,
// closing all programs on request and starting the workspace manager.
//
// The bridge ends at the first sweep after its table has emptied, once a program has connected;
// a close asked while programs are registered is refused.
#pragma once

#include "bridge/apptable.h"
#include "bridge/ipcdes.h"
#include "bridge/monitorlist.h"
#include "platform/base/process.h"
#include "platform/base/types.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr const char* liaisorMainWindowClass = "LiaisorMainWindow";
inline constexpr const char* liaisorVersionText = "Version 16.6.0";
inline constexpr UINT liaisorSweepTimer = 1;
inline constexpr UINT liaisorSweepMs = 4000;

// The workspace manager's program, and the names by which a running one is found.
inline constexpr const char* designManagerProgram = "foliant";
inline constexpr const char* designManagerMutexName = "QuaroKelborDsnMgrFindWnd16.6.0";
inline constexpr const char* designManagerWindowClass = "QuaroKelborDsnMgrFindWnd16.6.0";
inline constexpr const char* designManagerWindowTitle = "Kelbor Workspace Manager";

// What the bridge's command line asks for.
struct liaisorCommandLine {
    bool registerOnly = false;        // "Regserver" after '-' or '/': register and end
    bool automation = false;          // started for embedding or automation: no workspace manager
    std::vector<std::string> passOn;  // the rest, handed to the workspace manager
};
liaisorCommandLine parseLiaisorCommandLine(const std::vector<std::string>& arguments);

class liaisorShell {
public:
    liaisorShell() = default;
    ~liaisorShell() { destroy(); }
    liaisorShell(const liaisorShell&) = delete;
    liaisorShell& operator=(const liaisorShell&) = delete;

    // Makes the windows, the link and the sweep's timer; starts the workspace manager when asked.
    // 0, or a non-zero code when the bridge cannot run.
    int create(const liaisorCommandLine& commandLine);
    void destroy();

    HWND mainWindow() const { return main_; }
    HWND ipcWindow() const { return ipc_; }
    ipcDes* link() { return link_.get(); }
    appTable& table() { return table_; }
    monitorList& lines() { return lines_; }

    // Closes the window of every registered program but the requester's, each once.
    void closeAllApps(DWORD requester);
    // 1 when the workspace manager runs or was started now, 0 otherwise (told on standard error
    // when `report` is set).
    int startDesignManager(int report);
    int isDesignManagerRunning();

private:
    static LRESULT mainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT ipcProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT onClose();

    HWND main_ = 0;
    HWND ipc_ = 0;
    appTable table_;
    monitorList lines_;
    int connectedOnce_ = 0;
    std::unique_ptr<ipcDes> link_;
    std::vector<std::string> passOn_;
    plat::Process designManager_;
    UINT showMessage_ = 0;
    UINT closeAppsMessage_ = 0;
    UINT startDsnMgrMessage_ = 0;
};

// The per-program command lines the bridge leaves for outside programs: value "CmdLine" of
// HKEY_CURRENT_USER\software\Quaro\Kelbor Bridge\16.6.0\<label>. 0 or the registry's error code.
long setStartCmdLine(const char* label, const char* text);
long clearStartCmdLine(const char* label);
// The command line kept for `label` ("" when none).
std::string startCmdLine(const char* label);
