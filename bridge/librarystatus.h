// The bridge's library-status object: any program tells the editor through it that the list of
// libraries or one library changed, or that a file must be closed. A call only posts to the
// object's window; the editor (the program registered as "Draftworks") hears of it one turn of the
// message loop later, as a one-way IPC_COMMAND from the bridge. Nothing is sent while no editor is
// registered.
//
// Every live object keeps the bridge running (liveObjects); the last one gone asks the main window
// to close, which it does only when no program is registered either.
#pragma once

#include "platform/base/types.h"

#include <map>
#include <string>

class ipcDes;

inline constexpr const char* libraryStatusMessageName = "Liaisor_LibraryStatus_Internal_Msg";
inline constexpr const char* libraryStatusWindowName = "Liaisor_CLibraryStatusWnd";
inline constexpr int libraryStatusControlId = 1018;

class CLibraryStatus {
public:
    // `mainWindow` is the bridge's main window (0: no window, and every call does nothing).
    CLibraryStatus(ipcDes* link, HWND mainWindow);
    ~CLibraryStatus();
    CLibraryStatus(const CLibraryStatus&) = delete;
    CLibraryStatus& operator=(const CLibraryStatus&) = delete;

    // Each returns 0.
    long LibraryListChanged();
    long LibraryChanged(const char* path);
    long CloseFile(const char* path);

    HWND window() const { return window_; }
    // How many objects live: the bridge does not end while one does.
    static int liveObjects();

private:
    static LRESULT windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void post(WPARAM kind, const char* path);
    void onStatus(WPARAM kind, LPARAM key);

    ipcDes* link_;
    HWND mainWindow_;
    HWND window_ = 0;
    UINT message_ = 0;
    // The paths of calls not yet passed on, by the key their message carries.
    std::map<LPARAM, std::string> pending_;
    LPARAM nextKey_ = 1;
};
