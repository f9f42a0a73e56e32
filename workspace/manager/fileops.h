// The file operations of a workspace window: copy or cut to the clipboard, paste and dropped files,
// localize, the workspace's copy, move and archive, the restore of an archive, and deleting files
// (to the desktop's trash or for good). The engine does the copying; these choose what is selected,
// which options apply, what is asked, and what the window must do afterwards. They know nothing of
// the tree window: the window hands over the items its selection collected.
#pragma once

#include "platform/base/types.h"
#include "workspace/engine/workspace.h"
#include "workspace/manager/callbackclient.h"

#include <functional>
#include <string>
#include <vector>

namespace mgr {

// What an operation needs of the program around it.
struct OperationHost {
    CallbackUi* callbackUi = nullptr;  // the callback client's interface; null: the program's dialogs
    FileClaims* claims = nullptr;      // the bridge's file table; null: no bridge (no claims, no notices)
    ViewerSink* viewer = nullptr;      // the workspace's message viewer, or none
    HWND owner = 0;                    // owner of the boxes and the clipboard
};

// What the window does after a delete.
enum class AfterDelete { Nothing, Refresh, Rebuild, CloseWindow };

// The outcome of an engine operation, for the message prompt.
struct OperationOutcome {
    bool ran = false;
    bool cancelled = false;
    bool errors = false;
    bool warnings = false;
};

// The clipboard's format of the workspace payload.
UINT workspaceClipboardFormat();
// The payload on the clipboard ("" when it offers none).
std::string clipboardPayload(HWND owner);

class FileOperations {
public:
    FileOperations(workspace* ws, OperationHost host);
    ~FileOperations();
    FileOperations(const FileOperations&) = delete;
    FileOperations& operator=(const FileOperations&) = delete;
    // Operations under way in the program: while one runs, the workspaces' items stay as they are
    // (it holds them), so nothing rescans a workspace.
    static int running();

    // The items the window's selection collected (the workspace's) and further files by path.
    std::vector<fileItem*> m_collectedItems;
    std::vector<std::string> m_itemTexts;

    // The include choices of an edit form (0 copy, 1 cut, 2 delete): the cut confirmation and the
    // include prompt when the options ask for them, else the options. False: the user cancelled.
    bool editChoices(int form, int& level, bool& checkpoints, bool& outputs);
    // Puts the payload of the collected items on the clipboard and returns it.
    std::string copyToClipboard(int level, bool checkpoints, bool outputs, bool cut);
    // Copies or moves the payload's files into this workspace; 1 when the engine ran, else 0. A cut
    // that was pasted is taken off the clipboard.
    int pasteItems(const std::string& payload, bool force, bool cutValue);
    // Dropped files (full paths, each followed by "\n") copied in from the workspace of the first.
    int addFiles(const std::string& lines, int level);
    // Copies the selected outside files of `design` into the workspace and replaces the design by
    // its copy that names them there. False when nothing ran.
    bool localizeSelection(fileItem* design, const std::vector<fileItem*>& outsideFiles);
    // The workspace operation's engine part (after its dialog): form 0 copy, 1 move, 3 archive.
    // Scope 0 takes every workspace file, 1 the collected items.
    OperationOutcome workspaceOperation(int form, int scope, const copyOptions& options,
                                        const std::string& destination);
    OperationOutcome restoreFromArchive(const std::string& archive);
    // Deletes the collected files (with dependencies, outputs and checkpoints as asked), to the
    // trash or for good; tells the window what to do next.
    AfterDelete deleteFiles(int level, bool checkpoints, bool outputs, bool wholeWorkspace, bool toTrash);

    const OperationOutcome& lastOutcome() const { return m_outcome; }
    // Paths that could not be deleted by the last delete.
    const std::vector<std::string>& failedDeletes() const { return m_failed; }

private:
    OperationOutcome runEngine(UINT caption, const std::function<void(CFileCallback&)>& call,
                               const std::string& selfCopySource = std::string(),
                               std::string* selfCopyResult = nullptr);
    void selectCollected();
    void collectWorkspaceItems();
    void addWorkspaceDependencies();
    void addOutputMembers();
    bool confirmGlobalLibraryDeletes();
    bool claimCollected(bool claim);
    void notifyLibrariesDeleted();
    std::vector<std::string> allPaths() const;

    workspace* m_ws;
    OperationHost m_host;
    OperationOutcome m_outcome;
    std::vector<std::string> m_failed;
};

}  // namespace mgr
