/*
 * Opens one workspace item in the way its file type calls for. MA items go to the frame's restore
 * along with the workspace's path, CHKPT items open as workspace folders, USER files go to the
 * desktop's opener, and other types are handed to the frame's launchTool. The application, its
 * frame and the document may each be missing, so they are tested before use. Only the USER branch
 * tells the user about a failure.
 */
#include "workspace/manager/mainframe.h"
#include "workspace/manager/mgrutil.h"

#include "platform/base/system.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "runtime/shellutil.h"
#include "workspace/engine/fileitem.h"
#include "workspace/engine/workspace.h"
#include "workspace/manager/mgrids.h"

namespace mgr {

namespace {

std::string text(UINT id) {
    const std::string* s = ui::findString(0, id);
    return s ? *s : std::string();
}

void noAssociation(HWND owner) {
    MessageBox(owner, text(IDS_NO_ASSOCIATION).c_str(), text(IDS_APP_TITLE).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void openItem(CWksTreeDoc* doc, fileItem* item, HWND owner) {
    if (!item) return;
    CDesignMgrApp* app = CDesignMgrApp::get();
    const int type = item->getFileType().value();
    const std::string path = item->getPath() ? item->getPath() : "";
    switch (type) {
    case DME_fileTypeEnum::MA:
        if (CMainFrame* frame = app ? app->frame() : nullptr)
            frame->restore(
                path, doc && doc->m_workspace ? withoutTrailingSeparators(doc->m_workspace->getPath()) : std::string());
        return;
    case DME_fileTypeEnum::CHKPT: {
        // Trailing separators are cut but one character is kept, so "/a/b//" becomes "/a/b" while
        // "/" stays as it is.
        std::string folder = path;
        while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
        if (app) app->openWorkspaceFolder(folder, nullptr);
        return;
    }
    case DME_fileTypeEnum::USER: {
        const std::string name = item->getName() ? item->getName() : "";
        const std::size_t dot = name.rfind('.');
        // Neither "notes" nor "notes." has an extension to find a program by.
        if (dot == std::string::npos || dot + 1 == name.size()) {
            noAssociation(owner);
            return;
        }
        if (doc && doc->m_workspace) plat::setCurrentFolder(doc->m_workspace->getPath());
        // The desktop's opener gets the path as its one argument; no shell reads it.
        if (openDocument(path.c_str()) != 0) noAssociation(owner);
        return;
    }
    default: {
        const char* key = item->getFileType().getIniFileCommandString();
        CMainFrame* frame = app ? app->frame() : nullptr;
        // A missing command key, frame or endpoint ends the request silently.
        if (!key || !frame || !frame->endpoint()) return;
        frame->launchTool(key, path.c_str(), nullptr);
        return;
    }
    }
}

}  // namespace mgr
