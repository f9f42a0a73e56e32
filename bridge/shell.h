// The bridge program's shell: one hidden bridge per user, its main window that owns its life, the
// receiving window every program finds by class and title, the activity list, the 4-second sweep,
// closing all programs on request and starting the workspace manager.
//
// The bridge ends at the first sweep after its table has emptied, once a program has connected;
// a close asked while programs are registered is refused.
#pragma once

#include "bridge/apptable.h"
#include "bridge/ipcdes.h"
#include "bridge/liaisordlg.h"
#include "bridge/monitorlist.h"
#include "platform/base/process.h"
#include "platform/base/types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr const char* liaisorMainWindowClass = "LiaisorMainWindow";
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

    // The windows a user sees (liaisordlg.h): made the first time the bridge is asked to show itself.
    // `screenReady` answers whether windows can be shown now; when it says no, the request is kept
    // (showPending) and the message loop is asked to end so that the program can start the screen
    // and call showWindows. Without it, windows are always shown at once (the headless layer).
    void setScreenReady(std::function<bool()> screenReady) { screenReady_ = std::move(screenReady); }
    // What the word SW_SHOW asks for: the main dialog shown normally.
    void showWindows();
    // Whether a show waits for the screen; taking it clears it.
    bool takeShowPending();
    liaisorDialogs* dialogs() { return dialogs_.get(); }
    // What closing the main dialog does: the bridge ends unless programs are registered (or
    // library-status objects live). True when it ends (one turn of the message loop later).
    bool closeAsked();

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
    std::unique_ptr<liaisorDialogs> dialogs_;
    std::function<bool()> screenReady_;
    bool showPending_ = false;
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
