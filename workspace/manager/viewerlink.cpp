/*
 * Sends message records for one workspace to a viewer application over the heraldo transport,
 * through a link that exists only if the viewer was found when it was opened.
 */
#include "workspace/manager/viewerlink.h"

#include "editor/report/heraldolink.h"
#include "runtime/viewermessage.h"

namespace mgr {

std::string workspaceListName(const std::string& workspacePath) {
    std::string name = workspacePath;
    // An empty path also gets a slash, so "" gives "/foliant.mvl", while "/w/a" and "/w/a/" both
    // give "/w/a/foliant.mvl".
    if (name.empty() || (name.back() != '/' && name.back() != '\\')) name += '/';
    return name + "foliant.mvl";
}

std::unique_ptr<WorkspaceViewerLink> WorkspaceViewerLink::open(const std::string& settingsFile,
                                                               const std::string& workspacePath) {
    heraldoTransport& transport = currentHeraldoTransport();
    // Null is an ordinary result here, so callers must test it before sending.
    if (!transport.connected() || transport.findApp(heraldoAppName) == 0) return nullptr;
    const std::string name = workspaceListName(workspacePath);
    auto link = std::make_unique<heraldoLink>(settingsFile.c_str(), "DRAFTWELLER.HLP", name.c_str());
    return std::unique_ptr<WorkspaceViewerLink>(new WorkspaceViewerLink(std::move(link), name));
}

WorkspaceViewerLink::WorkspaceViewerLink(std::unique_ptr<heraldoLink> link, std::string listName)
    : link_(std::move(link)), listName_(std::move(listName)) {}

// Runs before link_ is destroyed, and link_ must not be null.
WorkspaceViewerLink::~WorkspaceViewerLink() { link_->endOwnDesign(); }

void WorkspaceViewerLink::send(const std::string& text, int severity, int id) {
    link_->sendRecord(viewerMessage(text.c_str(), severity, id, nullptr, nullptr, nullptr, 0));
}

void WorkspaceViewerLink::toFront() { link_->setOnTop(); }

void WorkspaceViewerLink::clear() { link_->clear(); }

}  // namespace mgr
