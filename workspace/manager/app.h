// The workspace manager's application, its workspace documents and the main frame.
//
//   CDesignMgrApp   one per run: single instance, command line, profile "Quaro", the workspace
//                   template, the settings file the library context comes from, and
//                   openWorkspaceFolder, through which every workspace is opened.
//   CWksTreeDoc     one open workspace (a folder opened through the workspace engine).
//   CWksTreeView    the window of a workspace (its tree is drawn by the tree view's own code).
//   CMainFrame      the MDI main window: toolbars, status bar, Tools menu, the hidden link window
//                   and the bridge endpoint, and the close sequence that asks the bridge.
#pragma once

#include "platform/base/instance.h"
#include "platform/base/namedmutex.h"
#include "platform/ui/comctl.h"
#include "platform/ui/frame.h"
#include "workspace/manager/ipclink.h"
#include "workspace/manager/settings.h"
#include "workspace/manager/fileops.h"
#include "workspace/manager/treemodel.h"

#include <memory>
#include <string>
#include <vector>

class workspace;
class fileItem;

namespace mgr {

class CMainFrame;

// The docking record of a toolbar kept in the profile (keys "Floating", "DockID"...).
struct CDmToolBar {
    HWND bar = 0;
    int m_stateLoaded = 0;
    int m_floating = 0;
    RECT m_dockRect{0, 0, 0, 0};
    int m_floatStyle = 0;
    POINT m_floatPos{0, 0};
    int m_dockBarId = static_cast<int>(kDockLeft);
    int m_floatWidth = -1;
    void loadState(const ui::Application& app, const std::string& section);
    void saveState(const ui::Application& app, const std::string& section, const ui::MainFrame& frame);
};

class CWksTreeDoc : public ui::Document {
public:
    ~CWksTreeDoc() override;
    bool onOpenDocument(const std::string& path) override;
    workspace* m_workspace = nullptr;
    void rescanWorkspace();
};

class WksTree;
struct WksNode;
class FileOperations;
class FileClaims;
class ViewerSink;
class WorkspaceViewerLink;

// The workspace's tree: a tree control filling the view, mirroring the nodes of a WksTree; a node's
// children are asked of the engine when it is expanded and thrown away when it is collapsed.
class CWksTreeView : public ui::View {
public:
    CWksTreeView();
    ~CWksTreeView() override;
    void onDraw(HDC hdc) override;
    void onInitialUpdate() override;
    void onUpdate(View* sender, LPARAM hint) override;
    void onActivateView(bool active) override;
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Builds the tree again from the document's workspace.
    void rebuildTree();
    // Builds it again keeping the open nodes open and the caret where it was.
    void refreshFromRoot();
    HWND treeControl() const { return m_tree; }
    // Counts the selected nodes (the items with TVIS_SELECTED) by kind; commands are enabled from
    // the last count.
    void recount();
    int m_viewMode = 0;  // 0 by category, 1 by name
    int m_systemLibraryWorkspace = 0;
    SelectionCounts m_counts;

    // The file operations of the commands (the view's own selection and host).
    // form: 0 copy, 1 cut, 2 delete, 3 localize; toTrash false deletes for good.
    void editSelection(int form, bool toTrash = true);
    void pasteFromClipboard();
    // form: 0 copy, 1 move, 2 delete, 3 archive.
    void workspaceOperation(int form);
    void restoreFromArchive(const std::string& archive);
    // A payload dropped on this view (from another view's drag); true when something was pasted.
    bool dropPayload(const std::string& payload, bool ctrl, bool shift);
    // The selected files as the operations take them.
    std::vector<fileItem*> selectedFiles() const;
    // The message prompt after an operation (errors, warnings): the box, then View Messages.
    void promptMessages(bool errors, bool warnings);
    // The view's link to the message viewer: opened when there is none and a viewer runs (and its
    // list emptied when `clear`); closed (the list ended in the viewer) when `open` is false.
    ViewerSink* messageViewerLink(bool open, bool clear = false);
    // View Messages: the viewer comes to the front with the workspace's list.
    void viewMessages();
    // The context menu at a screen point: a click on an unselected item selects it first; the menu
    // shows when the selection allows it, and the chosen command runs.
    void showContextMenu(POINT screen);
    // Selects the file node whose item has this path (case ignored); false when none is shown.
    bool selectPath(const std::string& path);

private:
    void refreshAfterOperation();
    void expandItem();
    void addObject();
    // The workspace the operations run on (null without one) and their host (this view's window
    // and the program's bridge claims).
    workspace* operationWorkspace() const;
    OperationHost operationHost();
    void applyAfterDelete(AfterDelete after);
    void beginDrag(HTREEITEM item);
    void endDrag(LPARAM point, WPARAM keys);
    // The bridge's file table of the program, when it has a bridge.
    struct OperationServices {
        std::unique_ptr<FileClaims> claims;
    };
    OperationServices& services();
    std::unique_ptr<OperationServices> m_services;
    std::unique_ptr<WorkspaceViewerLink> m_viewerLink;
    bool m_dragging = false;
    std::string m_dragPayload;
    void insertChildren(HTREEITEM parent, WksNode& node);
    HTREEITEM insertNode(HTREEITEM parent, WksNode& node);
    void deleteChildItems(HTREEITEM item);
    void addCommands();
    void setSelected(HTREEITEM item, bool on);
    void deselectAll();
    void selectRange();
    void onSelectionChanged(HTREEITEM item);
    WksNode* focusNode() const;
    bool openTest() const;
    void openFocusItem();
    bool openNodeAtCursor();
    HTREEITEM m_focusItem = 0;
    void setViewMode(int mode);
    HWND m_tree = 0;
    std::unique_ptr<WksTree> m_model;
};

class CDesignMgrApp : public ui::Application {
public:
    CDesignMgrApp();
    ~CDesignMgrApp() override;
    static CDesignMgrApp* get();

    // Start-up; false ends the program (m_quietExit tells whether the profile is left alone).
    // `showCommand` is the show state the program was started with.
    bool initInstance(const std::vector<std::string>& arguments, int showCommand);
    int exitInstance();
    int startShowCommand() const { return showCommand_; }

    ui::Document* openWorkspaceFolder(const std::string& folder, const char* fileToSelect = nullptr);
    ui::Document* openDocumentFile(const std::string& path) override { return openWorkspaceFolder(path, nullptr); }
    void addToRecentFileList(const std::string& path);
    bool isRemoteOpenAllowed(const std::string& path) const;
    void useSettingsFile(const char* path);
    void releaseInstanceLock();
    int openWorkspaceCount() const;
    CMainFrame* frame() const;

    std::string m_settingsFile;
    int m_quietExit = 0;

private:
    void addCommands();
    void setSelected(HTREEITEM item, bool on);
    void deselectAll();
    void selectRange();
    void onSelectionChanged(HTREEITEM item);
    WksNode* focusNode() const;
    bool openTest() const;
    void openFocusItem();
    HTREEITEM m_focusItem = 0;
    std::unique_ptr<plat::SingleInstance> instance_;
    plat::NamedMutex findMutex_;  // the lock the bridge asks about to see whether we run
    int showCommand_ = SW_SHOWNORMAL;
};

// Every workspace view of the program (a drag ends over one of them).
std::vector<CWksTreeView*>& openTreeViews();
// The views' message-viewer links end (the program goes: before its bridge link does).
void closeViewerLinks();

// Whether the folder is one of the library search path's.
bool isSystemLibraryFolder(const std::string& folder);
// The settings file the library context is loaded from (the engine's context reads it).
const std::string& librarySettingsFile();

// The show states that count as minimised.
inline bool isMinimizedShow(int show) {
    return show == SW_SHOWMINIMIZED || show == SW_MINIMIZE || show == SW_SHOWMINNOACTIVE;
}

}  // namespace mgr
