#include "runtime/designmgrapi.h"

#include <new>
#include <string>

#include "runtime/bridgeclient.h"
#include "runtime/settingsfile.h"

CDesignMgrApi* CreateDesignMgrApi() { return new (std::nothrow) CDmApiImpl(); }

void CDmApiImpl::send(const char* word, const char* path) {
    if (managerId == 0) {
        // Asked again on every call until the manager runs.
        managerId = bridgeFindApp("foliant");
        if (managerId == 0) return;
    }
    const std::string text = std::string(word) + " " + (path ? path : "");
    // A text that does not fit is not sent: a cut path would name another file.
    if (text.size() + 1 > designMgrTextLimit) return;
    bridgePostCommand(text.c_str(), static_cast<DWORD>(managerId));
}

void CDmApiImpl::workspaceFileOpened(const char* path) { send("DSNMGR_WKS_FILE_OPEN", path); }
void CDmApiImpl::workspaceFileClosed(const char* path) { send("DSNMGR_WKS_FILE_CLOSE", path); }

void CDmApiImpl::updateLibraryPath(const char* path) {
    if (path) {
        send("DSNMGR_UPDATE_LIBPATH", path);
        return;
    }
    const std::string settings = kelborIniPath();
    send("DSNMGR_UPDATE_LIBPATH", settings.c_str());
}
