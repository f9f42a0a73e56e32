// A workspace view's link to the message viewer: what the file operations and dependency scans
// report goes to the workspace's own list in a running viewer ("<workspace>/foliant.mvl"); the
// manager never starts the viewer for it. The link is the editor's viewer client (heraldoLink).
#pragma once

#include <memory>
#include <string>

#include "workspace/manager/callbackclient.h"

class heraldoLink;

namespace mgr {

class WorkspaceViewerLink : public ViewerSink {
public:
    // The link of the workspace in `workspacePath`; null when the program is not joined to the
    // bridge or no viewer is registered there.
    static std::unique_ptr<WorkspaceViewerLink> open(const std::string& settingsFile, const std::string& workspacePath);
    // Ends the workspace's list in the viewer (which keeps it) and leaves it.
    ~WorkspaceViewerLink() override;

    void send(const std::string& text, int severity, int id) override;
    void toFront() override;
    // Empties the workspace's list in the viewer.
    void clear();
    const std::string& listName() const { return listName_; }

private:
    WorkspaceViewerLink(std::unique_ptr<heraldoLink> link, std::string listName);
    std::unique_ptr<heraldoLink> link_;
    std::string listName_;
};

// The name the workspace's list goes by in the viewer: the folder, a separator, "foliant.mvl".
std::string workspaceListName(const std::string& workspacePath);

}  // namespace mgr
