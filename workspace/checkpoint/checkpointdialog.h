// The checkpoint dialog behind CheckPointDialog: the list of a design's checkpoints with number,
// date and description, and the commands Create, Restore, Open, Delete, Properties, Journal and
// Help. All file work is the workspace engine's; what concerns the editor's open documents is asked
// through the editor's callback.
#pragma once

#include "platform/base/process.h"

#include <list>
#include <string>

#include "platform/ui/dialog.h"
#include "workspace/checkpoint/markstone.h"
#include "workspace/engine/callback.h"

class fileItem;
class ICheckPoint;
class workspace;

namespace markstone {

// ---- Row texts ----
// "chkpoint.007", "chkpoint.120": the directory of checkpoint n.
std::string checkpointDirectoryName(int n);
// The number column: "%3d".
std::string formatCheckpointNumber(int n);
// The date column, from calendar fields of the time as it is (no zone conversion):
// "month/day/year, hour:minute", month, day and hour right-aligned in two characters.
std::string formatCheckpointTime(const FILETIME* time);
// The description column: the first line, at most 80 characters, "..." over the last three when
// that is exactly 80.
std::string firstDescriptionLine(const char* description);

// Commands, as the engine callback reads them.
enum Command {
    cmdNone = 0,
    cmdCreate = 1,
    cmdOpen = 2,
    cmdRestore = 3,
    cmdDelete = 4,
    cmdJournal = 5,
    cmdProperties = 6,
    cmdHelp = 7
};

class CCheckPointDialog;

// Reports the engine's progress in the dialog's status field and answers its questions.
class CFileCallback : public callBack {
public:
    explicit CFileCallback(CCheckPointDialog* owner) : dialog(owner) {}
    void notify(callBackRecord& record) override;

private:
    CCheckPointDialog* dialog;
};

// How long the dialog waits for the engine to load the library context before it goes on without
// it; the window is served meanwhile.
inline constexpr int kLibraryWaitLimitMs = 30000;

class CCheckPointDialog {
public:
    CCheckPointDialog();
    ~CCheckPointDialog();
    CCheckPointDialog(const CCheckPointDialog&) = delete;
    CCheckPointDialog& operator=(const CCheckPointDialog&) = delete;

    // Runs the dialog modally from template 132; -1 when it cannot be made.
    INT_PTR runModal(HWND owner);

    // The working design when designPath lies inside a checkpoint directory (offering to restore
    // it when missing); 0 when the dialog is not to be shown.
    int prepareDesignPath();
    void readSettingsFilePath();
    // Copies every file of the checkpoint of currentCheckpointFile over the design's folder.
    void restoreCheckpointFiles();

    // Commands (also reachable from tests).
    void onCreateCheckpoint();
    void onRestoreCheckpoint();
    void onOpenCheckpoint();
    void onDeleteCheckpoint();
    void onShowProperties();
    void onShowJournal();
    void onHelp();
    void onListEvent(int row, int event);

    void setStatusText(const std::string& text);
    int rowCount() const;
    void showRowCount();

    std::string designFieldText;
    std::string designPath;
    int selectedRow = -1;
    std::string currentCheckpointFile;
    editorCallback callback = nullptr;
    int cancelled = 0;
    int currentCommand = cmdNone;
    // Set while the files of a checkpoint are copied back: every copy error is shown then.
    bool restoring = false;
    char settingsFilePath[1024] = {};
    HWND hwnd = 0;

    // Ends the library-context wait (the notification the engine calls); tests replace the
    // engine's context setter to see the wait end or time out.
    using contextSetter = void (*)(const char* iniPath, int (*notify)());
    static contextSetter setContext;
    static int libraryWaitLimitMs;
    // The library context counts as loaded for the rest of the process once the engine told so;
    // tests that start dialogs anew in one process clear it with this.
    static void forgetLibrariesLoaded();

private:
    friend INT_PTR checkpointDialogProc(HWND, UINT, WPARAM, LPARAM);
    void onInitDialog();
    void addCheckpointRow(fileItem* checkpoint, int row);
    void selectCheckpointRow(int row);
    void clearCheckpointSelection();
    void showCheckpointProperties(int row);
    void enableRowButtons(bool enable);
    void enableJournalButton();
    std::string rowText(int row, int column) const;
    // Loads the library context; false when the wait ran out.
    bool loadLibraries();
    bool launchEditor(const std::string& commandLine, const std::string& journal);
    // Looks whether the journal's viewer ended with an error (the desktop's opener ends so when no
    // program shows text files); it is watched while the dialog is open, for a while after it started.
    void checkJournalViewer();
    int ask(const std::string& text, unsigned type);

    plat::Process journalViewer;
    std::string journalViewerText;  // the command and the journal, as the report names them
    int journalViewerChecks = 0;
};

INT_PTR checkpointDialogProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);

// printf-style formatting of one of the library's texts.
std::string format(const std::string& pattern, const std::string& a);
std::string format(const std::string& pattern, const std::string& a, const std::string& b);
std::string format(const std::string& pattern, int a);
std::string format(const std::string& pattern, int a, int b);

}  // namespace markstone
