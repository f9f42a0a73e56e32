// The main window of the workspace manager and its hidden link window.
#pragma once

#include "workspace/manager/app.h"

class fileItem;

namespace mgr {

class CMainFrame : public ui::MainFrame {
public:
    CMainFrame();
    ~CMainFrame() override;
    // The frame, its bars, the link window and the endpoint (when the bridge answers).
    bool createFrame();
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    CIpcDesignMgr* endpoint() const { return m_ipc.get(); }
    HWND linkWindow() const { return m_ipcWindow; }
    HWND mainToolBar() const { return m_mainToolBar.bar; }
    HWND appsToolBar() const { return m_appsToolBarCreated ? m_appsToolBar.bar : 0; }
    const char* currentWorkspacePath();
    // Asks the bridge a word; 0 without an endpoint.
    long bridgeWord(const char* word);
    int launchTool(const char* iniKey, const char* file, DWORD* id);
    int launchToolByCommand(UINT command);
    void closeViewerLinks();
    // The restore dialog preset with the archive and the destination folder (either may be empty);
    // on OK the destination opens as a workspace and the archive is restored into it.
    void restore(const std::string& archive, const std::string& folder);
    void showBars();

    // The pause before a close asks the bridge (200 ms; tests set 0).
    static int closePauseMs;

private:
    void close();
    void finalClose();
    void updateToolsPopup(HMENU popup);
    void restoreToolBars();

    CDmToolBar m_mainToolBar;
    CDmToolBar m_appsToolBar;
    int m_appsToolBarCreated = 0;
    std::string m_startDirectory;
    std::string m_currentPath;
    HWND m_ipcWindow = 0;
    std::unique_ptr<CIpcDesignMgr> m_ipc;
    int m_closingAll = 0;
    int m_editorInstalled = 1;
};

// Opens one file of a workspace: a checkpoint as a workspace of its own, a user file with the
// desktop's program for it, every other type that names a tool in the settings file with that tool.
void openItem(CWksTreeDoc* doc, fileItem* item, HWND owner);

// The link window's class (registered by the application at start-up).
bool registerLinkWindowClass();

}  // namespace mgr
