// A bridge and an application as the manager's link sees them: what was posted, started and opened.
#pragma once

#include "workspace/manager/ipclink.h"
#include "workspace/manager/mgrutil.h"

#include <map>
#include <string>
#include <vector>

namespace mgr {

// Puts itself in place of the link's services for as long as it lives. The lambdas hold its
// address, so it must not be copied or moved, and nested instances have to end in reverse order
// for the right services to come back.
struct FakeBridge {
    bool up = true;
    std::map<std::string, DWORD> running;
    std::vector<std::string> posts;   // "<id>:<text>"
    std::vector<std::string> starts;  // "<program> | <arguments>"
    std::vector<std::string> opened, settingsFiles;
    long startAnswer = 0;
    bool allowRemote = true;
    LinkServices previous;

    FakeBridge() {
        LinkServices s;
        s.connected = [this] { return up; };
        // The name is counted first because operator[] would add an entry for an unknown one; 0
        // means the application is not running.
        s.findApp = [this](const std::string& n) { return running.count(n) ? running[n] : 0u; };
        s.postCommand = [this](const std::string& t, DWORD id) {
            posts.push_back(std::to_string(id) + ":" + t);
            return 1L;
        };
        s.postViewerExecute = [this](DWORD id, const std::string& t) {
            posts.push_back("viewer " + std::to_string(id) + ":" + t);
            return true;
        };
        s.startWait = [this](const std::string& p, const std::string& a) {
            starts.push_back(p + " | " + a);
            return startAnswer;
        };
        // The setting is passed as 1 and the count as 0, so the path alone decides unless
        // allowRemote is cleared.
        s.remoteOpenAllowed = [this](const std::string& path) {
            return allowRemote && isRemoteOpenAllowed(path, 1, 0);
        };
        s.openWorkspaceFolder = [this](const std::string& f) { opened.push_back(f); };
        s.useSettingsFile = [this](const std::string& f) { settingsFiles.push_back(f); };
        // Installing hands back the services used until now, which the destructor restores.
        previous = setLinkServices(s);
    }
    ~FakeBridge() { setLinkServices(previous); }
};

}  // namespace mgr
