// The dialogs of the workspace operations: the workspace dialog (copy, move, delete, archive of the
// whole workspace or the selection), the include prompt of the edit operations, the confirmation
// with its "show again" box and the per-file warning; and the callback client's four dialogs
// (replace question, rename, warning with skip, error box) with the progress window.
//
// What each dialog decides (presets, which controls are open, whether OK may end it) is kept in
// functions apart from the windows, so that it reads the same headless and on screen.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/dialog.h"
#include "workspace/manager/callbackclient.h"

#include <functional>
#include <string>
#include <vector>

class fileItem;

namespace mgr {

// Templates.
constexpr UINT IDD_COPY_WKS = 138, IDD_LOCALIZE_PROMPT = 144, IDD_CONFIRM_MOVE = 162, IDD_DELETE_WARN = 176,
               IDD_ADD_OBJECT = 141;
constexpr UINT IDD_CB_CONFIRM = 501, IDD_CB_ERROR = 504, IDD_CB_RENAME = 508, IDD_CB_WARN_SKIP = 510,
               IDD_PROGRESS = 503;
// Controls.
constexpr int IDC_WKS_DEST = 1025, IDC_WKS_BROWSE = 1026, IDC_WKS_DEST_LABEL = 1027, IDC_WKS_SCOPE_ALL = 1028,
              IDC_WKS_SCOPE_SEL = 1029, IDC_WKS_ARCHIVE_NAME = 1035, IDC_WKS_LEVEL = 1038, IDC_WKS_CHECKPOINTS = 1072,
              IDC_WKS_OUTPUTS = 1089, IDC_WKS_GROUP = 1091, IDC_WKS_LEVEL_LABEL = 1095, IDC_WKS_COMPRESSION = 1032,
              IDC_WKS_NAME_LABEL = 1034;
constexpr int IDC_LOC_LEVEL = 1045, IDC_LOC_SHOW_AGAIN = 1046, IDC_LOC_OUTPUTS = 1097, IDC_LOC_CHECKPOINTS = 1098;
constexpr int IDC_CONFIRM_TEXT = 1087, IDC_CONFIRM_SHOW_AGAIN = 1088;
constexpr int IDC_WARN_TEXT = 2029, IDC_WARN_SKIP = 2028;
constexpr int IDC_ADD_PATH = 1041, IDC_ADD_BROWSE = 1042, IDC_ADD_LEVEL = 1044;
constexpr int IDC_ERROR_TEXT = 2006;
constexpr int IDC_RENAME_EDIT = 2020;
constexpr int IDC_CB_MESSAGE = 2011, IDC_CB_LINE1 = 2012, IDC_CB_LINE2 = 2013, IDC_CB_LINE3 = 2014,
              IDC_CB_SIZE_OLD = 2015, IDC_CB_SIZE_NEW = 2016, IDC_CB_DATE_OLD = 2017, IDC_CB_DATE_NEW = 2018,
              IDC_CB_WHERE_OLD = 2028, IDC_CB_WHERE_NEW = 2027;
constexpr int kConfirmButtons[6] = {2020, 2019, 2008, 2005, 2004, 2007};
constexpr UINT IDD_PROPERTIES_PAGE = 109;
constexpr int IDC_PROP_NAME = 1086, IDC_PROP_LOCATION = 1085, IDC_PROP_DESCRIPTION = 1084, IDC_PROP_SIZE = 2015,
              IDC_PROP_MODIFIED = 2017;
constexpr int IDC_PROGRESS_BAR = 2001, IDC_PROGRESS_PERCENT = 2002, IDC_PROGRESS_STATUS = 2003;

// The destination the last workspace copy or move went to (kept for the run).
std::string& lastDestination();

// ---- The workspace dialog ------------------------------------------------------------------------

// The control states after opening and after every click of the scope buttons.
struct CopyWksStates {
    int scope = 0;
    bool selectedScopeEnabled = false;
    bool outputsEnabled = false;
    bool levelEnabled = false;
};
CopyWksStates copyWksStates(int operation, bool hasSelection, int scope);
// The entries of the dependency list: copy and archive offer all four, move and delete two.
int copyWksLevelChoices(int operation);
// The destination the dialog opens with.
std::string copyWksInitialDestination(int operation, const std::string& destination, const std::string& last,
                                      const std::string& currentFolder, const std::string& archiveName);

// The questions OK may ask: a message box's answer for (string id, text, MB_ flags).
using AskFn = std::function<int(UINT textId, const std::string& text, UINT flags)>;
// What OK decides: end the dialog (with the destination it settled on) or stay open.
struct CopyWksOk {
    bool end = false;
    std::string destination;
};
// OK of copy and move: the simulation question at level 3, an empty destination refused, a
// missing folder made after asking; `last` becomes the destination when the dialog ends. A
// relative destination is read from the folder `from` (the workspace's; "" for the current folder)
// and handed on as a full path.
CopyWksOk copyWksOkCopyMove(const std::string& destination, int level, const AskFn& ask, std::string& last,
                            const std::string& from = std::string());
// OK of archive: a name without extension gets ".ma"; an existing file is replaced only after
// asking (unless the save dialog asked); the folder is made after asking; the file must be one the
// user may write (nothing is made for it before the archive is whole). A relative name is read
// from `from` as for copy and move.
CopyWksOk copyWksOkArchive(const std::string& destination, int level, bool overwriteConfirmed, const AskFn& ask,
                           const std::string& from = std::string());

class CCopyWksDlg {
public:
    explicit CCopyWksDlg(HWND parent = 0);
    bool setOperation(int operation);
    void setDestination(const std::string& path);
    void setArchiveName(const std::string& name);
    void setHasSelection(bool flag);
    INT_PTR DoModal();
    int scopeChoice() const { return m_scope; }
    int localizeLevel() const { return m_level; }
    bool checkpointsChecked() const { return m_includeCheckpoints != 0; }
    bool outputsChecked() const { return m_includeOutputs != 0; }

    std::string m_destination;
    int m_scope = 0;
    std::string m_archiveName;
    int m_includeCheckpoints = 0;
    int m_includeOutputs = 0;
    std::string m_title;
    std::string m_startFolder;
    int m_operation = 0;
    int m_level = 0;
    int m_hasSelection = 0;
    int m_overwriteConfirmed = 0;
    UINT m_helpId = 138;
    HWND m_parent = 0;
    HWND m_window = 0;
};

// ---- Add Object ------------------------------------------------------------------------------------

// A file to join the workspace and the dependencies that come with it (None, Workspace, Workspace
// and External; Workspace preset). The file name is typed or chosen with "..." (an open-file dialog
// in `m_startFolder`); Add keeps the dialog open with message 160 while the file cannot be read.
class CAddObjectDlg {
public:
    explicit CAddObjectDlg(std::string startFolder, HWND parent = 0)
        : m_startFolder(std::move(startFolder)), m_parent(parent) {}
    INT_PTR DoModal();
    const std::string& pathName() const { return m_path; }
    int level() const { return m_level; }

    std::string m_path;
    int m_level = 1;
    std::string m_caption;  // preset string 156 "Add Object"
    std::string m_startFolder;
    HWND m_parent = 0;
};

// ---- The restore dialog ---------------------------------------------------------------------------

constexpr UINT IDD_RESTORE_WKS = 160;
constexpr int IDC_RESTORE_ARCHIVE = 1074, IDC_RESTORE_ARCHIVE_BROWSE = 1075, IDC_RESTORE_DEST = 1078,
              IDC_RESTORE_DEST_BROWSE = 1079;

// The archive the dialog proposes when none is given: "<current folder>/<its last component>.ma".
std::string restoreDefaultArchive(const std::string& currentFolder);
// OK: the archive must name an existing file (".ma" added to a name without extension), the
// destination an existing folder or one made after asking.
struct RestoreOk {
    bool end = false;
    std::string archive, destination;
};
RestoreOk restoreWksOk(const std::string& archive, const std::string& destination, const AskFn& ask);

class CRestoreWksDlg {
public:
    explicit CRestoreWksDlg(HWND parent = 0) : m_parent(parent) {}
    void setDestination(const std::string& folder) { m_destination = folder; }
    void setArchive(const std::string& archive) { m_archive = archive; }
    const std::string& getArchive() const { return m_archive; }
    INT_PTR DoModal();
    std::string m_destination, m_archive;
    HWND m_parent = 0;
};

// ---- New Workspace and Open Workspace ---------------------------------------------------------------

constexpr UINT IDD_NEW_WORKSPACE = 134, IDD_OPEN_WORKSPACE = 135;
constexpr int IDC_NEW_DESCRIPTION = 1001, IDC_NEW_LOCATION = 1002, IDC_NEW_BROWSE = 1003, IDC_NEW_NAME = 1004,
              IDC_OPEN_LOCATION = 1005, IDC_OPEN_BROWSE = 1006;
// New Workspace's answer when the location was there already and the user chose to open it.
constexpr INT_PTR kOpenExistingWorkspace = 102;

// The location New Workspace proposes: the name below the base folder (at most 260 characters).
std::string newWorkspaceLocation(const std::string& baseFolder, const std::string& name);
// Create: the location's folders are made; a location that cannot be made is refused (137), one
// that was all there is opened only when the user says so (139). `result`: IDOK (made),
// kOpenExistingWorkspace, or 0 (the dialog stays); `location` the folder as made.
struct NewWorkspaceOk {
    INT_PTR result = 0;
    std::string location;
};
NewWorkspaceOk newWorkspaceOk(const std::string& location, const AskFn& ask);
// Open: an existing folder ends the dialog; a missing one is made after asking (194).
struct OpenWorkspaceOk {
    bool end = false;
    std::string location;
};
OpenWorkspaceOk openWorkspaceOk(const std::string& location, const AskFn& ask);

class CNewWorkspaceDlg {
public:
    explicit CNewWorkspaceDlg(HWND parent = 0) : m_parent(parent) {}
    INT_PTR DoModal();
    std::string m_description, m_location, m_name;
    std::string m_baseFolder;  // the folder the location is composed below (the current one at opening)
    HWND m_parent = 0;
    bool m_composing = false;
};

class COpenWorkspaceDlg {
public:
    explicit COpenWorkspaceDlg(HWND parent = 0) : m_parent(parent) {}
    INT_PTR DoModal();
    std::string m_location;  // the current folder at opening
    HWND m_parent = 0;
};

// ---- The include prompt, the confirmation, the per-file warning -------------------------------------

class CLocalizePromptDlg {
public:
    INT_PTR DoModal(HWND parent = 0);
    int m_showAgain = 1;
    int m_includeCheckpoints = 0;
    int m_includeOutputs = 0;
    int m_level = 0;
    int m_operation = 2;
};
// The prompt's entries: copy and localize offer three levels, the others two.
int localizePromptChoices(int operation);

class CConfirmMoveDlg {
public:
    INT_PTR DoModal(HWND parent = 0);
    int m_showAgain = 1;
    std::string m_text;
    std::string m_caption;
    int m_offerShowAgain = 1;
};

class CDeleteWarnDlg {
public:
    void setText(const std::string& text) { m_text = text; }
    void setCaption(const std::string& caption) { m_caption = caption; }
    void setOkText(const std::string& text) { m_okText = text; }
    INT_PTR DoModal(HWND parent = 0);
    std::string m_text, m_caption, m_okText;
};

// ---- The callback client's dialogs ------------------------------------------------------------------

// The replace question's texts for a mode: caption ("" keeps the template's), the message, the three
// lines, and the six buttons (text, code; an empty text is a hidden button).
struct ConfirmLayout {
    std::string caption, message, lines[3];
    std::string buttonText[6];
    int buttonCode[6] = {0, 0, 0, 0, 0, 0};
};
// `linkTarget`: where the link at the target leads ("" when the target is no link); the question
// then says that the link is replaced and the file it leads to stays.
ConfirmLayout confirmLayout(int mode, const std::string& targetName, bool targetReadOnly,
                            const std::string& linkTarget = std::string());
// Where the symbolic link `path` leads ("" when it is no link).
std::string linkTargetOf(const std::string& path);
// The size, date and location lines of one file ("" for a file that cannot be read).
struct FileFacts {
    std::string size, date, location;
};
FileFacts confirmFileFacts(const std::string& path);

// The file properties of a tree node: a sheet captioned "<name> Properties" with the page "General"
// (name, location, size, last change, description). Returns the sheet's result.
INT_PTR runPropertiesSheet(HWND parent, fileItem* item);

// The rename dialog: the new name, or false when it was cancelled. A refused name keeps it open.
bool runRenameDialog(const std::string& preset, std::string& name);

}  // namespace mgr
