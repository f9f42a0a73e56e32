/*
 * Runs the workspace manager's dialogs and holds the decisions behind their buttons. Each DoModal
 * passes the address of its dialog object; bind stores it on WM_INITDIALOG, and the dialog
 * procedure fills the controls from it and writes any results back before it ends. The checks
 * behind the larger OK buttons live in plain functions such as copyWksOkArchive, which put their
 * questions through an AskFn. Code that calls makeFolderPath saves and restores the current
 * directory around it. The last part answers file operations through CallbackUi and shows their
 * progress through ProgressSink.
 */
#include "workspace/manager/opdialogs.h"

#include <cstdio>

#include "platform/base/msgloop.h"
#include "platform/base/nocase.h"
#include "platform/base/window.h"
#include "platform/ui/comctl.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/propsheet.h"
#include "workspace/manager/treefill.h"
#include "workspace/manager/mgrutil.h"
#include "workspace/manager/settings.h"
#include "workspace/manager/treemodel.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mgr {

namespace {

// The pointer is cast back without a check: T must be the very type whose address was given to
// DialogBoxParam or CreateDialogParam.
template <class T>
T* self(HWND dlg) {
    return reinterpret_cast<T*>(GetWindowLongPtr(dlg, GWLP_USERDATA));
}

// A dialog can get messages before WM_INITDIALOG, WM_SETFONT for one. The slot is still 0 then and
// the result null, so a procedure has to test the pointer before it uses it.
template <class T>
T* bind(HWND dlg, UINT msg, LPARAM lParam) {
    if (msg == WM_INITDIALOG) SetWindowLongPtr(dlg, GWLP_USERDATA, lParam);
    return self<T>(dlg);
}

// Ends the dialog with the code and tells the dialog layer the command was handled.
INT_PTR endDialogWith(HWND dlg, INT_PTR code) {
    EndDialog(dlg, code);
    return TRUE;
}

// Goes through a fixed buffer, so a text of more than 1023 characters comes back cut. The zeroed
// buffer makes the result "" when nothing is copied.
std::string itemText(HWND dlg, int id) {
    char buffer[1024] = {};
    GetDlgItemText(dlg, id, buffer, sizeof buffer);
    return buffer;
}

// Hiding alone would leave the control's keyboard shortcut working, so a control that is taken
// away is disabled as well.
void show(HWND dlg, int id, bool on) {
    HWND c = GetDlgItem(dlg, id);
    EnableWindow(c, on ? TRUE : FALSE);
    ShowWindow(c, on ? SW_SHOW : SW_HIDE);
}

void enable(HWND dlg, int id, bool on) { EnableWindow(GetDlgItem(dlg, id), on ? TRUE : FALSE); }

// Gives "" when the folder cannot be read or its path does not fit the buffer. Callers test for
// that before they use the result to go back with chdir.
std::string currentFolder() {
    char buffer[4096] = {};
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// Looser than the test of the same name in mgrutil.cpp: search permission is not asked for, so a
// folder that cannot be entered still counts as there.
bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Takes consecutive texts from 152 on, so 3 choices give 152, 153 and 154. The list index is used
// as the level itself, which holds only while the box does not sort its entries. A level past the
// end, such as 3 with 2 choices, becomes -1 and leaves nothing selected.
void fillLevels(HWND dlg, int id, int choices, int level) {
    SendDlgItemMessage(dlg, id, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < choices; ++i)
        SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(mgrText(152 + static_cast<UINT>(i)).c_str()));
    SendDlgItemMessage(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(level < choices ? level : -1), 0);
}

// The destination as typed, read from `from` when it is relative: it is settled once, here, so
// that nothing later reads it again from whatever the program's current folder is by then. A
// drive or network path names no place here and stays as typed (it is refused as it is).
std::string settledDestination(const std::string& typed, const std::string& from) {
    if (typed.empty() || typed[0] == '/' || typed[0] == '\\' || (typed.size() >= 2 && typed[1] == ':')) return typed;
    // Trailing separators go first so that the join below puts exactly one between base and rest.
    std::string base = withoutTrailingSeparators(from.empty() ? currentFolder() : from);
    if (base.empty()) return typed;
    std::string rest = typed;
    while (rest.size() >= 2 && rest[0] == '.' && (rest[1] == '/' || rest[1] == '\\')) rest.erase(0, 2);
    if (rest == ".") return base;
    // With the base "/home/w", both "out" and "./out" give "/home/w/out". The base "/" is dropped
    // before joining, or the result would begin with "//". A ".." in the typed text stays in the
    // path.
    return (base == "/" ? std::string() : base) + "/" + rest;
}

// The folder is there, or the user agreed to make it and it was made (`folder` then holds the path
// as made). False when the user declined or the folder could not be made (the user was told).
bool folderReady(std::string& folder, const AskFn& ask) {
    if (isFolder(folder)) return true;
    if (ask(194, mgrText(194), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    std::string made;
    const std::string cwd = currentFolder();
    // A path without any separator comes back as 101, so a bare name has to be settled against a
    // folder before it gets here, as copyWksOkCopyMove does.
    const int result = makeFolderPath(folder, made);
    if (!cwd.empty()) (void)::chdir(cwd.c_str());  // making the folder must not move the program
    if (result == 101) {
        ask(137, mgrText(137), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The path as made can differ from the one passed in: blanks are trimmed and separators
    // written as '/'. Callers must go on with this value.
    folder = made;
    return true;
}

// The folder chooser from `start`; true with the chosen folder in `chosen`.
bool browseFolder(HWND dlg, const std::string& start, std::string& chosen) {
    // BROWSEINFO takes bare pointers, so the title has to live in a variable that lasts until the
    // chooser returns. On Cancel `chosen` is left untouched.
    const std::string title = mgrText(136);
    BROWSEINFO bi;
    bi.hwndOwner = dlg;
    bi.lpszTitle = title.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.pszInitialFolder = start.c_str();
    char path[4096] = {};
    if (!BrowseForFolder(&bi, path, sizeof path)) return false;
    chosen = path;
    return true;
}

// The archive file chooser from `start`, titled by the text `titleId`: for an archive to write
// (`save`: the archive extension added, an existing file confirmed) or to read (it must exist).
// True with the chosen file in `chosen`.
bool browseArchive(HWND dlg, const std::string& start, UINT titleId, bool save, std::string& chosen) {
    char file[4096] = {};
    // The chooser uses this buffer both ways: the proposed path on entry, the chosen one on
    // return. snprintf cuts a start that is too long and still ends it with a zero.
    std::snprintf(file, sizeof file, "%s", start.c_str());
    // The chooser wants the parts of its filter ended by zero characters, while the string table
    // keeps them apart with '|', so each '|' is turned into a zero in place. The string's own
    // final zero ends the list, provided the text itself ends in '|'.
    std::string filter = mgrText(173);
    for (char& c : filter)
        if (c == '|') c = '\0';
    const std::string ext = mgrText(204), title = mgrText(titleId);
    OPENFILENAME ofn{};
    ofn.hwndOwner = dlg;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    if (save) ofn.lpstrDefExt = ext.c_str();
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = save ? OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR
                     : OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
    if (!(save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn))) return false;
    chosen = file;
    return true;
}

// The texts of a warning dialog: its caption and OK button when given, and the warning.
void setWarningTexts(HWND dlg, const std::string& caption, const std::string& okText, const std::string& text) {
    // An empty caption or button text leaves what the dialog template already shows.
    if (!caption.empty()) SetWindowText(dlg, caption.c_str());
    if (!okText.empty()) SetDlgItemText(dlg, IDOK, okText.c_str());
    SetDlgItemText(dlg, IDC_WARN_TEXT, text.c_str());
}

}  // namespace

// Returned by reference because copyWksOkCopyMove writes to it through its `last` parameter. It
// starts empty and lasts as long as the program runs, so the next copy or move can propose the
// same folder.
std::string& lastDestination() {
    static std::string last;
    return last;
}

// ---- The workspace dialog ------------------------------------------------------------------------

CopyWksStates copyWksStates(int operation, bool hasSelection, int scope) {
    // Scope 1 is the selection, 0 everything. Without a selection the scope falls back to 0, so a
    // caller has to take s.scope back. Operation 1 with scope 1 but no selection gives scope 0,
    // with the selection button, the outputs box and the level all disabled; operation 0 in the
    // same case keeps the level enabled.
    CopyWksStates s;
    s.scope = hasSelection ? scope : 0;
    s.selectedScopeEnabled = hasSelection;
    s.outputsEnabled = hasSelection && s.scope == 1;
    s.levelEnabled = !((operation == 1 || operation == 2) && s.scope == 0);
    return s;
}

// Operations 0 and 3 offer the levels 0 to 3, operations 1 and 2 just 0 and 1. The OK functions
// ask question 239 for level 3.
int copyWksLevelChoices(int operation) { return operation == 0 || operation == 3 ? 4 : 2; }

std::string copyWksInitialDestination(int operation, const std::string& destination, const std::string& last,
                                      const std::string& current, const std::string& archiveName) {
    std::string d = destination;
    if (operation == 0 || operation == 1) {
        // Here the given folder is only compared, never proposed. With last "/home/w/out", a
        // destination "/home/w/OUT" starts the field empty, while "/home/w/a" starts it with
        // "/home/w/out".
        d = plat::equalNoCase(d, last) ? std::string() : last;
    } else if (d.empty()) {
        d = current;
    }
    if (operation == 3) {
        // "/home/w" and "amp.x" give "/home/w/amp.x". If the folder is still empty, the bare name
        // is left, because a separator in front would move the archive to the root.
        if (!d.empty() && d.back() != '/' && d.back() != '\\') d += '/';
        d += archiveName;
    }
    return d;
}

CopyWksOk copyWksOkCopyMove(const std::string& destination, int level, const AskFn& ask, std::string& last,
                            const std::string& from) {
    CopyWksOk r;
    // An early return hands back r without setting r.end, and copyWksProc then keeps the dialog
    // open with the user's text in place.
    if (level == 3 && ask(239, mgrText(239), MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return r;
    std::string d = trimmed(destination);
    if (d.empty()) {
        ask(170, mgrText(170), MB_OK | MB_ICONEXCLAMATION);
        return r;
    }
    // Settling comes before stripping: typed under "/home/w", "." becomes "/home/w" and "out/"
    // becomes "/home/w/out". folderReady may rewrite d, so both `last` and the result are taken
    // from it afterwards.
    d = withoutTrailingSeparators(settledDestination(d, from));
    if (!folderReady(d, ask)) return r;
    last = d;
    r.end = true;
    r.destination = d;
    return r;
}

CopyWksOk copyWksOkArchive(const std::string& destination, int level, bool overwriteConfirmed, const AskFn& ask,
                           const std::string& from) {
    CopyWksOk r;
    std::string file = trimmed(destination);
    if (file.empty()) {
        ask(198, mgrText(198), MB_OK | MB_ICONEXCLAMATION);
        return r;
    }
    file = settledDestination(file, from);
    // The extension goes on before the file is looked for, so that the overwrite question names
    // the file that will be written.
    if (extensionWithDot(file).empty()) file += "." + mgrText(204);
    bool asked = false;
    if (!overwriteConfirmed) {
        struct stat st {};
        // Only a regular file gets the question. A folder of that name passes here and is refused
        // below, since a folder cannot be opened for writing.
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            if (ask(242, withInserts(mgrText(242), {file}), MB_YESNO | MB_ICONWARNING) != IDYES) return r;
            asked = true;
        }
    }
    // A yes just given means the file was found, so its folder exists. When the file chooser got
    // the consent instead, `asked` is still false and the folder is checked as for a new file.
    if (!asked) {
        const std::size_t slash = file.find_last_of("/\\");
        // The separator is kept in the cut so that "/amp.x" yields "/" and not an empty name;
        // "/w/amp.x" yields "/w".
        std::string folder =
            slash == std::string::npos ? std::string(".") : withoutTrailingSeparators(file.substr(0, slash + 1));
        if (!folderReady(folder, ask)) return r;
    }
    // The archive must be ours to write: an existing one opens for writing (never cut) and no other
    // process holds it; for a new one the folder takes new files. Nothing is made for it here: a
    // file of that name appears only when the archive is whole.
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    // LOCK_NB makes a lock held by another process fail at once instead of stopping the dialog
    // until it is released. The lock ends with the close below, so this tests the file and does
    // not reserve it.
    bool writable = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    // errno still comes from open, because with a negative fd neither flock nor close has run.
    // O_NOFOLLOW makes open fail with another error on a link, so a link in the archive's place
    // ends in text 198 and is not taken for a new file.
    if (fd < 0 && errno == ENOENT) {
        const std::size_t slash = file.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string(".") : file.substr(0, slash ? slash : 1);
        writable = isFolder(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
    }
    if (!writable) {
        ask(198, mgrText(198), MB_OK | MB_ICONEXCLAMATION);
        return r;
    }
    // This question comes last here, after the file has passed its checks, whereas
    // copyWksOkCopyMove asks it first.
    if (level == 3 && ask(239, mgrText(239), MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return r;
    r.end = true;
    r.destination = file;
    return r;
}

// Title 142 is the one setOperation gives to operation 0. The two include flags are read again
// from the operation's own preset when the dialog opens.
CCopyWksDlg::CCopyWksDlg(HWND parent) : m_parent(parent) {
    m_title = mgrText(142);
    m_includeCheckpoints = settings().wks[wksCopy].checkpoints;
    m_includeOutputs = settings().wks[wksCopy].outputs;
}

// A number outside 0 to 3 is refused with nothing changed, because m_operation later indexes the
// presets and the label tables in copyWksProc. While the dialog is open only its title follows a
// change; labels, levels and button states are set on WM_INITDIALOG, so the operation has to be
// chosen before DoModal.
bool CCopyWksDlg::setOperation(int operation) {
    static const UINT titles[4] = {142, 143, 144, 150};
    static const UINT helps[4] = {138, 145, 146, 147};
    if (operation < 0 || operation > 3) return false;
    m_operation = operation;
    m_title = mgrText(titles[operation]);
    m_helpId = helps[operation];
    if (m_window) SetWindowText(m_window, m_title.c_str());
    return true;
}

// m_startFolder keeps the caller's folder while the field is edited. On OK a relative destination
// is read from it, and the folder chooser opens there when the field is empty.
void CCopyWksDlg::setDestination(const std::string& path) {
    m_destination = m_startFolder = path;
    if (m_window) SetDlgItemText(m_window, IDC_WKS_DEST, m_destination.c_str());
}

void CCopyWksDlg::setArchiveName(const std::string& name) {
    m_archiveName = name;
    if (m_window) SetDlgItemText(m_window, IDC_WKS_ARCHIVE_NAME, m_archiveName.c_str());
}

// Gaining a selection moves the scope to it. Losing one leaves m_scope alone, and copyWksRefresh
// brings it back to 0.
void CCopyWksDlg::setHasSelection(bool flag) {
    m_hasSelection = flag ? 1 : 0;
    if (flag) m_scope = 1;
}

namespace {

// The corrected scope is stored before the radio button is checked, so the object and the buttons
// agree when a missing selection has forced 0. It has to run again after each change of m_scope,
// since the enabled states depend on it.
void copyWksRefresh(HWND dlg, CCopyWksDlg& d) {
    const CopyWksStates s = copyWksStates(d.m_operation, d.m_hasSelection != 0, d.m_scope);
    d.m_scope = s.scope;
    CheckRadioButton(dlg, IDC_WKS_SCOPE_ALL, IDC_WKS_SCOPE_SEL, d.m_scope ? IDC_WKS_SCOPE_SEL : IDC_WKS_SCOPE_ALL);
    enable(dlg, IDC_WKS_SCOPE_SEL, s.selectedScopeEnabled);
    enable(dlg, IDC_WKS_OUTPUTS, s.outputsEnabled);
    enable(dlg, IDC_WKS_LEVEL, s.levelEnabled);
    enable(dlg, IDC_WKS_LEVEL_LABEL, s.levelEnabled);
}

// The level is not read here, because CBN_SELCHANGE keeps m_level up to date as the user picks.
void copyWksRead(HWND dlg, CCopyWksDlg& d) {
    d.m_destination = itemText(dlg, IDC_WKS_DEST);
    d.m_includeCheckpoints = IsDlgButtonChecked(dlg, IDC_WKS_CHECKPOINTS) == BST_CHECKED;
    d.m_includeOutputs = IsDlgButtonChecked(dlg, IDC_WKS_OUTPUTS) == BST_CHECKED;
    d.m_scope = IsDlgButtonChecked(dlg, IDC_WKS_SCOPE_SEL) == BST_CHECKED ? 1 : 0;
}

INT_PTR copyWksProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    CCopyWksDlg* d = bind<CCopyWksDlg>(dlg, msg, lParam);
    if (!d) return FALSE;
    // Turns the questions of the OK functions into message boxes owned by this dialog and titled
    // like it. The text's id is not needed for that. dlg and d are captured by reference, so the
    // lambda must not outlive this call.
    const auto ask = [&](UINT, const std::string& text, UINT flags) {
        return MessageBox(dlg, text.c_str(), d->m_title.c_str(), flags);
    };
    switch (msg) {
    case WM_INITDIALOG: {
        d->m_window = dlg;
        // From here on m_destination holds the text the field opens with, which for operations 0
        // and 1 is not the folder the caller gave; that one remains in m_startFolder.
        d->m_destination = copyWksInitialDestination(d->m_operation, d->m_destination, lastDestination(),
                                                     currentFolder(), d->m_archiveName);
        const ActionInclude& preset = settings().wks[static_cast<std::size_t>(d->m_operation)];
        // A stored level of 4 or more falls back to 0, so m_level starts within the four levels.
        d->m_level = preset.locVal >= 4 ? 0 : preset.locVal;
        d->m_includeCheckpoints = preset.checkpoints;
        d->m_includeOutputs = preset.outputs;
        fillLevels(dlg, IDC_WKS_LEVEL, copyWksLevelChoices(d->m_operation), d->m_level);
        for (int id : {IDC_WKS_DEST, IDC_WKS_ARCHIVE_NAME}) ui::setFileNameField(GetDlgItem(dlg, id));
        SetWindowText(dlg, d->m_title.c_str());
        show(dlg, IDC_WKS_COMPRESSION, false);
        show(dlg, IDC_WKS_NAME_LABEL, false);
        show(dlg, IDC_WKS_ARCHIVE_NAME, false);
        // Each table has one text per operation, indexed by the 0 to 3 that setOperation lets
        // through. A further operation needs an entry in all three and in the tables of
        // setOperation.
        static const UINT labels[4] = {145, 145, 146, 203}, oks[4] = {147, 149, 148, 151},
                          groups[4] = {162, 163, 164, 165};
        const auto op = static_cast<std::size_t>(d->m_operation);
        SetDlgItemText(dlg, IDC_WKS_DEST_LABEL, mgrText(labels[op]).c_str());
        SetDlgItemText(dlg, IDOK, mgrText(oks[op]).c_str());
        SetDlgItemText(dlg, IDC_WKS_GROUP, mgrText(groups[op]).c_str());
        // Operation 2 shows its destination but does not let it be edited or browsed for, and its
        // OK ends the dialog without a question or a test.
        if (d->m_operation == 2) {
            enable(dlg, IDC_WKS_DEST, false);
            show(dlg, IDC_WKS_BROWSE, false);
        }
        SetDlgItemText(dlg, IDC_WKS_DEST, d->m_destination.c_str());
        CheckDlgButton(dlg, IDC_WKS_CHECKPOINTS, d->m_includeCheckpoints ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, IDC_WKS_OUTPUTS, d->m_includeOutputs ? BST_CHECKED : BST_UNCHECKED);
        copyWksRefresh(dlg, *d);
        return TRUE;
    }
    // The setters write to the window whenever m_window is set, so the handle has to go when the
    // window does.
    case WM_DESTROY: d->m_window = 0; return FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDC_WKS_SCOPE_ALL || id == IDC_WKS_SCOPE_SEL) {
            d->m_scope = id == IDC_WKS_SCOPE_SEL ? 1 : 0;
            copyWksRefresh(dlg, *d);
            return TRUE;
        }
        if (id == IDC_WKS_LEVEL && HIWORD(wParam) == CBN_SELCHANGE) {
            const int sel = static_cast<int>(SendDlgItemMessage(dlg, IDC_WKS_LEVEL, CB_GETCURSEL, 0, 0));
            // CB_GETCURSEL gives -1 when nothing is selected, and that counts as level 0.
            d->m_level = sel >= 4 || sel < 0 ? 0 : sel;
            return TRUE;
        }
        if (id == IDC_WKS_DEST && HIWORD(wParam) == EN_CHANGE) {
            // The consent to overwrite was given for one path, so any edit of the field cancels it
            // and OK asks again.
            d->m_overwriteConfirmed = 0;
            return TRUE;
        }
        if (id == IDC_WKS_BROWSE) {
            // The controls are read first so that the chooser starts from what has been typed by
            // now.
            copyWksRead(dlg, *d);
            std::string chosen;
            if (d->m_operation == 3) {
                if (browseArchive(dlg, d->m_destination, 208, true, chosen)) {
                    d->m_destination = chosen;
                    SetDlgItemText(dlg, IDC_WKS_DEST, chosen.c_str());
                    // Has to come after the text is set: changing the field sends EN_CHANGE, and
                    // the handler above clears this flag.
                    d->m_overwriteConfirmed = 1;
                }
            } else if (d->m_operation != 2) {
                const std::string start =
                    withoutTrailingSeparators(d->m_destination.empty() ? d->m_startFolder : d->m_destination);
                if (browseFolder(dlg, start, chosen)) {
                    d->m_destination = chosen;
                    SetDlgItemText(dlg, IDC_WKS_DEST, chosen.c_str());
                }
            }
            return TRUE;
        }
        if (id == IDOK) {
            copyWksRead(dlg, *d);
            CopyWksOk r;
            if (d->m_operation == 2) {
                r.end = true;
                r.destination = d->m_destination;
            } else if (d->m_operation == 3) {
                r = copyWksOkArchive(d->m_destination, d->m_level, d->m_overwriteConfirmed != 0, ask, d->m_startFolder);
            } else {
                r = copyWksOkCopyMove(d->m_destination, d->m_level, ask, lastDestination(), d->m_startFolder);
            }
            if (r.end) {
                // The settled path replaces the typed one, so a caller reads an absolute folder or
                // an archive name with its extension from m_destination.
                d->m_destination = r.destination;
                EndDialog(dlg, IDOK);
            }
            return TRUE;
        }
        if (id == IDCANCEL) return endDialogWith(dlg, IDCANCEL);
        return FALSE;
    }
    default: return FALSE;
    }
}

}  // namespace

INT_PTR CCopyWksDlg::DoModal() {
    return DialogBoxParam(0, MAKEINTRESOURCE(IDD_COPY_WKS), m_parent, copyWksProc, reinterpret_cast<LPARAM>(this));
}

// ---- The restore dialog ---------------------------------------------------------------------------

std::string restoreDefaultArchive(const std::string& current) {
    // Proposes an archive named after the folder it lies in: "/home/w/amp/" gives
    // "/home/w/amp/amp." followed by text 204. For "/" there is no last component to name it by,
    // and the folder itself is returned.
    const std::string folder = withoutTrailingSeparators(current);
    const std::string last = lastComponent(folder);
    if (last.empty()) return folder;
    return folder + "/" + last + "." + mgrText(204);
}

RestoreOk restoreWksOk(const std::string& archive, const std::string& destination, const AskFn& ask) {
    RestoreOk r;
    std::string file = withoutTrailingSeparators(trimmed(archive));
    // The test for an empty name keeps a blank field from turning into a bare extension, which
    // could then be looked up as a file.
    if (!file.empty() && extensionWithDot(file).empty()) file += "." + mgrText(204);
    struct stat st {};
    // stat follows links, so a link to an archive is accepted, while a folder, or a link to one,
    // is not.
    if (file.empty() || ::stat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        ask(169, mgrText(169), MB_OK | MB_ICONEXCLAMATION);
        return r;
    }
    std::string folder = withoutTrailingSeparators(trimmed(destination));
    if (folder.empty()) {
        ask(170, mgrText(170), MB_OK | MB_ICONEXCLAMATION);
        return r;
    }
    // The destination comes after the archive, so no folder is made when there is nothing to
    // restore.
    if (!folderReady(folder, ask)) return r;
    r.end = true;
    r.archive = file;
    r.destination = folder;
    return r;
}

namespace {

INT_PTR restoreProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    CRestoreWksDlg* d = bind<CRestoreWksDlg>(dlg, msg, lParam);
    if (!d) return FALSE;
    if (msg == WM_INITDIALOG) {
        // An archive is proposed only when the caller named none. An empty m_destination is
        // replaced by the current folder just for this proposal; the destination field itself
        // stays empty.
        if (d->m_archive.empty())
            d->m_archive = restoreDefaultArchive(d->m_destination.empty() ? currentFolder() : d->m_destination);
        for (int id : {IDC_RESTORE_ARCHIVE, IDC_RESTORE_DEST}) ui::setFileNameField(GetDlgItem(dlg, id));
        SetDlgItemText(dlg, IDC_RESTORE_ARCHIVE, d->m_archive.c_str());
        SetDlgItemText(dlg, IDC_RESTORE_DEST, d->m_destination.c_str());
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    const std::string caption = mgrText(167);
    if (id == IDC_RESTORE_ARCHIVE_BROWSE) {
        std::string chosen;
        if (browseArchive(dlg, itemText(dlg, IDC_RESTORE_ARCHIVE), 168, false, chosen))
            SetDlgItemText(dlg, IDC_RESTORE_ARCHIVE, chosen.c_str());
        return TRUE;
    }
    if (id == IDC_RESTORE_DEST_BROWSE) {
        std::string chosen;
        if (browseFolder(dlg, withoutTrailingSeparators(itemText(dlg, IDC_RESTORE_DEST)), chosen))
            SetDlgItemText(dlg, IDC_RESTORE_DEST, chosen.c_str());
        return TRUE;
    }
    if (id == IDOK) {
        const RestoreOk r = restoreWksOk(itemText(dlg, IDC_RESTORE_ARCHIVE), itemText(dlg, IDC_RESTORE_DEST),
                                         [&](UINT, const std::string& text, UINT flags) {
                                             return MessageBox(dlg, text.c_str(), caption.c_str(), flags);
                                         });
        if (r.end) {
            // r holds the completed names, with the extension added and the folder as made, so
            // these are stored and not the texts of the fields.
            d->m_archive = r.archive;
            d->m_destination = r.destination;
            EndDialog(dlg, IDOK);
        }
        return TRUE;
    }
    if (id == IDCANCEL) return endDialogWith(dlg, IDCANCEL);
    return FALSE;
}

}  // namespace

INT_PTR CRestoreWksDlg::DoModal() {
    return DialogBoxParam(0, MAKEINTRESOURCE(IDD_RESTORE_WKS), m_parent, restoreProc, reinterpret_cast<LPARAM>(this));
}

// ---- New Workspace and Open Workspace ---------------------------------------------------------------

std::string newWorkspaceLocation(const std::string& baseFolder, const std::string& name) {
    // "/home/w" and "amp" give "/home/w/amp"; with no name yet the result is "/home/w/", ready for
    // one to be typed behind it.
    std::string location = baseFolder;
    if (location.empty() || (location.back() != '/' && location.back() != '\\')) location += '/';
    location += name;
    // Matches the limit newWorkspaceProc sets on the field with EM_LIMITTEXT. That limit holds for
    // typing and not for SetDlgItemText, so a composed text has to be cut here.
    if (location.size() > 260) location.resize(260);
    return location;
}

NewWorkspaceOk newWorkspaceOk(const std::string& location, const AskFn& ask) {
    NewWorkspaceOk r;
    std::string made;
    const std::string cwd = currentFolder();
    // The folder is made first and the question comes afterwards, because only this result tells
    // whether it was new: 100 ends in IDOK, 102 leads to question 139, and 101 to the error text
    // 137.
    const int result = makeFolderPath(trimmed(location), made);
    if (!cwd.empty()) (void)::chdir(cwd.c_str());  // the caller opens the folder; nothing else moves the program
    if (result == 101) {
        ask(137, mgrText(137), MB_OK | MB_ICONEXCLAMATION);
        return r;
    }
    // Filled in even when the user then declines to open the existing folder, so that the dialog
    // can show the path as composed.
    r.location = made;
    if (result == 102) {
        if (ask(139, mgrText(139), MB_YESNO | MB_ICONEXCLAMATION) == IDYES) r.result = kOpenExistingWorkspace;
        return r;
    }
    r.result = IDOK;
    return r;
}

OpenWorkspaceOk openWorkspaceOk(const std::string& location, const AskFn& ask) {
    OpenWorkspaceOk r;
    // The second trim is needed for a blank in front of the last separator: "/home/w/amp /" first
    // loses its "/" and then the blank.
    std::string folder = trimmed(withoutTrailingSeparators(trimmed(location)));
    // With no folder given, a relative name is read from the current directory. "amp" typed in
    // "/home/w" becomes "/home/w/amp", which also gives it the separator that makeFolderPath
    // insists on.
    folder = settledDestination(folder, std::string());
    if (!folder.empty() && isFolder(folder)) {
        r.end = true;
        r.location = folder;
        return r;
    }
    // Whatever is not a folder gets here, a plain file or an empty text included. For those two
    // makeFolderPath answers 101 after a yes, and text 137 follows.
    if (ask(194, mgrText(194), MB_YESNO | MB_ICONQUESTION) != IDYES) return r;
    std::string made;
    const std::string cwd = currentFolder();
    const int result = makeFolderPath(folder, made);
    if (!cwd.empty()) (void)::chdir(cwd.c_str());
    if (result == 101) {
        ask(137, mgrText(137), MB_OK | MB_ICONEXCLAMATION);
        return r;
    }
    r.end = true;
    r.location = made;
    return r;
}

namespace {

// Base folder and shown location are kept apart. With the base "/home/w", typing "a" and then "am"
// shows "/home/w/a" and then "/home/w/am". If the shown text were taken as the base, the second
// would become "/home/w/a/am".
void composeNewLocation(HWND dlg, CNewWorkspaceDlg* d) {
    d->m_name = itemText(dlg, IDC_NEW_NAME);
    d->m_location = newWorkspaceLocation(d->m_baseFolder, d->m_name);
    d->m_composing = true;  // the location shown anew is no base folder typed by the user
    SetDlgItemText(dlg, IDC_NEW_LOCATION, d->m_location.c_str());
    d->m_composing = false;
}

INT_PTR newWorkspaceProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    CNewWorkspaceDlg* d = bind<CNewWorkspaceDlg>(dlg, msg, lParam);
    if (!d) return FALSE;
    if (msg == WM_INITDIALOG) {
        // The base has to be known before the name is set below, since that sends EN_CHANGE and
        // the location is composed from the base at once.
        if (d->m_baseFolder.empty()) d->m_baseFolder = currentFolder();
        for (int id : {IDC_NEW_LOCATION, IDC_NEW_NAME}) ui::setFileNameField(GetDlgItem(dlg, id));
        for (int id : {IDC_NEW_DESCRIPTION, IDC_NEW_LOCATION, IDC_NEW_NAME})
            SendDlgItemMessage(dlg, id, EM_LIMITTEXT, 260, 0);
        SetDlgItemText(dlg, IDC_NEW_DESCRIPTION, d->m_description.c_str());
        SetDlgItemText(dlg, IDC_NEW_NAME, d->m_name.c_str());
        composeNewLocation(dlg, d);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDC_NEW_NAME && HIWORD(wParam) == EN_CHANGE) {
        composeNewLocation(dlg, d);
        return TRUE;
    }
    if (id == IDC_NEW_LOCATION && HIWORD(wParam) == EN_CHANGE) {
        // A location typed by the user is where later names are composed below.
        if (!d->m_composing) d->m_baseFolder = d->m_location = itemText(dlg, IDC_NEW_LOCATION);
        return TRUE;
    }
    if (id == IDC_NEW_BROWSE) {
        std::string chosen;
        if (browseFolder(dlg, withoutTrailingSeparators(itemText(dlg, IDC_NEW_LOCATION)), chosen)) {
            // The chosen folder becomes the base and the name is added to it again, so choosing
            // "/home/x" with the name "amp" shows "/home/x/amp".
            d->m_baseFolder = chosen;
            composeNewLocation(dlg, d);
        }
        return TRUE;
    }
    if (id == IDOK) {
        d->m_description = itemText(dlg, IDC_NEW_DESCRIPTION);
        d->m_name = itemText(dlg, IDC_NEW_NAME);
        const std::string caption = mgrText(138);
        const NewWorkspaceOk r =
            newWorkspaceOk(itemText(dlg, IDC_NEW_LOCATION), [&](UINT, const std::string& text, UINT flags) {
                return MessageBox(dlg, text.c_str(), caption.c_str(), flags);
            });
        if (!r.location.empty()) {
            d->m_location = r.location;
            // The guard keeps the base folder as it was. Otherwise a name typed after the user
            // declined the existing folder would be composed inside that folder.
            d->m_composing = true;
            SetDlgItemText(dlg, IDC_NEW_LOCATION, r.location.c_str());
            d->m_composing = false;
        }
        // A result of 0 keeps the dialog open. IDOK and kOpenExistingWorkspace both end it, and
        // the code tells the caller whether the folder was newly made.
        if (r.result) EndDialog(dlg, r.result);
        return TRUE;
    }
    if (id == IDCANCEL) return endDialogWith(dlg, IDCANCEL);
    return FALSE;
}

INT_PTR openWorkspaceProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    COpenWorkspaceDlg* d = bind<COpenWorkspaceDlg>(dlg, msg, lParam);
    if (!d) return FALSE;
    if (msg == WM_INITDIALOG) {
        if (d->m_location.empty()) d->m_location = currentFolder();
        ui::setFileNameField(GetDlgItem(dlg, IDC_OPEN_LOCATION));
        SendDlgItemMessage(dlg, IDC_OPEN_LOCATION, EM_LIMITTEXT, 260, 0);
        SetDlgItemText(dlg, IDC_OPEN_LOCATION, d->m_location.c_str());
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDC_OPEN_BROWSE) {
        std::string chosen;
        if (browseFolder(dlg, withoutTrailingSeparators(itemText(dlg, IDC_OPEN_LOCATION)), chosen))
            SetDlgItemText(dlg, IDC_OPEN_LOCATION, chosen.c_str());
        return TRUE;
    }
    if (id == IDOK) {
        const std::string caption = mgrText(140);
        const OpenWorkspaceOk r =
            openWorkspaceOk(itemText(dlg, IDC_OPEN_LOCATION), [&](UINT, const std::string& text, UINT flags) {
                return MessageBox(dlg, text.c_str(), caption.c_str(), flags);
            });
        if (r.end) {
            // Stores the settled path, so a name typed relative to the current directory no longer
            // depends on it once the dialog has closed.
            d->m_location = r.location;
            EndDialog(dlg, IDOK);
        }
        return TRUE;
    }
    if (id == IDCANCEL) return endDialogWith(dlg, IDCANCEL);
    return FALSE;
}

}  // namespace

INT_PTR CNewWorkspaceDlg::DoModal() {
    return DialogBoxParam(0, MAKEINTRESOURCE(IDD_NEW_WORKSPACE), m_parent, newWorkspaceProc,
                          reinterpret_cast<LPARAM>(this));
}

INT_PTR COpenWorkspaceDlg::DoModal() {
    return DialogBoxParam(0, MAKEINTRESOURCE(IDD_OPEN_WORKSPACE), m_parent, openWorkspaceProc,
                          reinterpret_cast<LPARAM>(this));
}

// ---- Include prompt, confirmation, per-file warning ---------------------------------------------------

int localizePromptChoices(int operation) { return operation == 0 || operation == 3 ? 3 : 2; }

namespace {

INT_PTR localizeProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    CLocalizePromptDlg* d = bind<CLocalizePromptDlg>(dlg, msg, lParam);
    if (!d) return FALSE;
    if (msg == WM_INITDIALOG) {
        static const UINT captions[5] = {212, 213, 211, 215, 216};
        // Maps the operation to its stored preset, which is not in the same order: operations 1
        // and 4 share the editCut preset and differ only in their captions.
        static const int slots[5] = {editCopy, editCut, editDelete, editLocalize, editCut};
        // Outside 0 to 4 the tables are not touched, and the dialog opens with the template's
        // caption and the values already in the object.
        if (d->m_operation >= 0 && d->m_operation <= 4) {
            const auto op = static_cast<std::size_t>(d->m_operation);
            const ActionInclude& a = settings().edit[static_cast<std::size_t>(slots[op])];
            d->m_level = a.locVal;
            d->m_includeOutputs = a.outputs;
            d->m_includeCheckpoints = a.checkpoints;
            SetWindowText(dlg, mgrText(captions[op]).c_str());
        }
        fillLevels(dlg, IDC_LOC_LEVEL, localizePromptChoices(d->m_operation), d->m_level);
        CheckDlgButton(dlg, IDC_LOC_SHOW_AGAIN, d->m_showAgain ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, IDC_LOC_CHECKPOINTS, d->m_includeCheckpoints ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, IDC_LOC_OUTPUTS, d->m_includeOutputs ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDOK) {
        d->m_showAgain = IsDlgButtonChecked(dlg, IDC_LOC_SHOW_AGAIN) == BST_CHECKED;
        d->m_includeCheckpoints = IsDlgButtonChecked(dlg, IDC_LOC_CHECKPOINTS) == BST_CHECKED;
        d->m_includeOutputs = IsDlgButtonChecked(dlg, IDC_LOC_OUTPUTS) == BST_CHECKED;
        d->m_level = static_cast<int>(SendDlgItemMessage(dlg, IDC_LOC_LEVEL, CB_GETCURSEL, 0, 0));
        return endDialogWith(dlg, IDOK);
    }
    // Cancel does not read the controls, so the object keeps the preset loaded on opening and
    // m_showAgain as the caller left it.
    if (id == IDCANCEL) return endDialogWith(dlg, IDCANCEL);
    return FALSE;
}

INT_PTR confirmMoveProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    CConfirmMoveDlg* d = bind<CConfirmMoveDlg>(dlg, msg, lParam);
    if (!d) return FALSE;
    if (msg == WM_INITDIALOG) {
        if (!d->m_caption.empty()) SetWindowText(dlg, d->m_caption.c_str());
        if (!d->m_offerShowAgain) show(dlg, IDC_CONFIRM_SHOW_AGAIN, false);
        SetDlgItemText(dlg, IDC_CONFIRM_TEXT, d->m_text.c_str());
        // The box is set even when it was hidden above: it is read again on closing, and this way
        // a hidden box hands back the value it was given.
        CheckDlgButton(dlg, IDC_CONFIRM_SHOW_AGAIN, d->m_showAgain ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
        // Read for Cancel as well as OK, so a user can decline and still change whether the
        // question is shown again.
        d->m_showAgain = IsDlgButtonChecked(dlg, IDC_CONFIRM_SHOW_AGAIN) == BST_CHECKED;
        return endDialogWith(dlg, id);
    }
    return FALSE;
}

INT_PTR deleteWarnProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    CDeleteWarnDlg* d = bind<CDeleteWarnDlg>(dlg, msg, lParam);
    if (!d) return FALSE;
    if (msg == WM_INITDIALOG) {
        setWarningTexts(dlg, d->m_caption, d->m_okText, d->m_text);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    // The pressed button's own id is the result, and a caller tells OK, Cancel and Skip apart by
    // it.
    if (id == IDOK || id == IDCANCEL || id == IDC_WARN_SKIP) return endDialogWith(dlg, id);
    return FALSE;
}

INT_PTR addObjectProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    CAddObjectDlg* d = bind<CAddObjectDlg>(dlg, msg, lParam);
    if (!d) return FALSE;
    if (msg == WM_INITDIALOG) {
        if (d->m_caption.empty()) d->m_caption = mgrText(156);
        SetWindowText(dlg, d->m_caption.c_str());
        ui::setFileNameField(GetDlgItem(dlg, IDC_ADD_PATH));
        SetDlgItemText(dlg, IDC_ADD_PATH, d->m_path.c_str());
        fillLevels(dlg, IDC_ADD_LEVEL, 3, d->m_level);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDC_ADD_BROWSE) {
        // As in browseArchive, each '|' of the stored filter becomes the zero character that the
        // chooser expects between the parts.
        std::string filter = mgrText(172);
        for (char& c : filter)
            if (c == '|') c = '\0';
        const std::string title = mgrText(161);
        char file[4096] = {};
        OPENFILENAME ofn{};
        ofn.hwndOwner = dlg;
        ofn.lpstrFilter = filter.c_str();
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrInitialDir = d->m_startFolder.c_str();
        ofn.lpstrTitle = title.c_str();
        ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
        if (GetOpenFileName(&ofn)) SetDlgItemText(dlg, IDC_ADD_PATH, file);
        return TRUE;
    }
    if (id == IDOK) {
        std::string path = trimmed(itemText(dlg, IDC_ADD_PATH));
        // A name typed without a folder is the workspace folder's.
        if (!path.empty() && path.front() != '/' && !d->m_startFolder.empty()) path = d->m_startFolder + "/" + path;
        const int level = static_cast<int>(SendDlgItemMessage(dlg, IDC_ADD_LEVEL, CB_GETCURSEL, 0, 0));
        // Opening the file shows that it can be read, which its mere presence would not. Folders
        // are ruled out first because fopen can open one for reading.
        std::FILE* f = path.empty() || isFolder(path) ? nullptr : std::fopen(path.c_str(), "rb");
        if (!f) {
            MessageBox(dlg, mgrText(160).c_str(), d->m_caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
            return TRUE;
        }
        std::fclose(f);
        d->m_path = path;
        // With nothing selected the list gives -1, and level 1 is used.
        d->m_level = level < 0 ? 1 : level;
        return endDialogWith(dlg, IDOK);
    }
    if (id == IDCANCEL) return endDialogWith(dlg, IDCANCEL);
    return FALSE;
}

}  // namespace

INT_PTR CAddObjectDlg::DoModal() {
    return DialogBoxParam(0, MAKEINTRESOURCE(IDD_ADD_OBJECT), m_parent, addObjectProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CLocalizePromptDlg::DoModal(HWND parent) {
    return DialogBoxParam(0, MAKEINTRESOURCE(IDD_LOCALIZE_PROMPT), parent, localizeProc,
                          reinterpret_cast<LPARAM>(this));
}

INT_PTR CConfirmMoveDlg::DoModal(HWND parent) {
    return DialogBoxParam(0, MAKEINTRESOURCE(IDD_CONFIRM_MOVE), parent, confirmMoveProc,
                          reinterpret_cast<LPARAM>(this));
}

INT_PTR CDeleteWarnDlg::DoModal(HWND parent) {
    return DialogBoxParam(0, MAKEINTRESOURCE(IDD_DELETE_WARN), parent, deleteWarnProc, reinterpret_cast<LPARAM>(this));
}

// ---- The callback client's dialogs ----------------------------------------------------------------

ConfirmLayout confirmLayout(int mode, const std::string& targetName, bool targetReadOnly,
                            const std::string& linkTarget) {
    // Works out texts and buttons without touching a window; confirmProc puts them on the screen.
    // Modes 0 and 1 ask whether to replace a file, mode 2 reports a file conflict, and modes 3 and
    // 4 an access error. A link's target changes the texts of modes 0 and 1 only.
    ConfirmLayout l;
    const std::string readOnly = targetReadOnly ? mgrText(509) : std::string();
    const UINT messageId = mode <= 1 ? 508 : mode == 2 ? 514 : 521;
    // In the message %1 is the read-only remark and %2 the file name. For a file that can be
    // written %1 is empty, so the text has to read well without it.
    l.message = withInserts(mgrText(messageId), {readOnly, targetName});
    if (mode <= 1 && !linkTarget.empty()) {
        // A link where the file goes: replacing it puts the new file in the link's place and
        // leaves the file it leads to as it is.
        l.message = "The Workspace already contains a link called\r\n'" + targetName + "' to '" + linkTarget + "'.";
        l.lines[0] = "Would you like to replace the link (the file it leads to stays as it is)";
        l.lines[1] = "with this file?";
        l.lines[2] = "Or choose Rename to give the file a new name.";
    }
    if (mode == 2) l.caption = "File Conflict";
    if (mode == 3 || mode == 4) l.caption = "Access Error";
    if (mode >= 2) {
        l.lines[0] = mgrText(515);
        l.lines[1] = mgrText(516);
        l.lines[2] = mode == 4 ? mgrText(536) : std::string(" ");
    } else if (linkTarget.empty()) {
        l.lines[0] = "Would you like to  replace the existing file";
        l.lines[1] = "with this one?";
        l.lines[2] = "Or choose Rename to give the file a new name.";
    }
    struct B {
        const char* text;
        int code;
    };
    // Buttons are placed from slot 0 on, and the remaining slots keep an empty text, which
    // confirmProc takes as a button to hide and ignore. Mode 0 already fills the six slots that
    // confirmProc handles, so no list may grow beyond that. Retry is offered by the last list and
    // not by mode 3.
    std::vector<B> buttons;
    switch (mode) {
    case 0:
        buttons = {{"&Yes", kCodeYes},           {"Yes to &All", kCodeYesToAll}, {"&No", kCodeNo},
                   {"No &to All", kCodeNoToAll}, {"&Rename", kCodeRename},       {"Cancel", kCodeClose}};
        break;
    case 1: buttons = {{"&Yes", kCodeYes}, {"&No", kCodeNo}, {"&Rename", kCodeRename}}; break;
    case 2:
    case 3: buttons = {{"&Use Existing", kCodeUseExisting}, {"&Rename", kCodeRename}, {"Cancel", kCodeClose}}; break;
    default:
        buttons = {{"&Use Existing", kCodeUseExisting},
                   {"&Rename", kCodeRename},
                   {"R&etry", kCodeRetry},
                   {"Cancel", kCodeClose}};
        break;
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        l.buttonText[i] = buttons[i].text;
        l.buttonCode[i] = buttons[i].code;
    }
    return l;
}

// lstat looks at the link itself, so a link whose target is gone is still recognised. The result
// is "" for anything that is no link, and callers use it as the test for one.
std::string linkTargetOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::string();
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    // A link that cannot be read must not give "", or it would pass for an ordinary file.
    if (n <= 0) return "?";
    // readlink writes no final zero and reports the length, so the buffer is cut to that length. A
    // target longer than 4096 bytes comes back shortened.
    target.resize(static_cast<std::size_t>(n));
    return target;
}

FileFacts confirmFileFacts(const std::string& path) {
    // A path that cannot be looked up still gets its location text, while size and date remain as
    // FileFacts starts them.
    FileFacts f;
    struct stat st {};
    // The path as it is spelt on this system: letter case names another file here.
    f.location = withInserts(mgrText(518), {path});
    // A link is described as itself, never by the file it leads to.
    if (::lstat(path.c_str(), &st) != 0) return f;
    if (S_ISLNK(st.st_mode)) {
        f.size = "a link to '" + linkTargetOf(path) + "'";
    } else {
        // The whole 64-bit size counts: a file of 4 GiB or more shows its true size.
        f.size =
            st.st_size == 0 ? withInserts(mgrText(511), {"0"}) : kilobyteText(static_cast<std::uint64_t>(st.st_size));
    }
    std::tm when{};
    const std::time_t t = st.st_mtime;
    char text[64] = {};
    // strftime gives 0 when the text does not fit, and localtime_r gives null for a time it cannot
    // convert; the date is then not set.
    if (localtime_r(&t, &when) && std::strftime(text, sizeof text, "%x,  %I:%M %p", &when)) f.date = text;
    return f;
}

namespace {

// Carries the proposed name in and the accepted one out. On Cancel it still holds the proposal, so
// the result code decides whether the name counts.
struct RenameState {
    std::string name;
};

INT_PTR renameProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    RenameState* s = bind<RenameState>(dlg, msg, lParam);
    if (!s) return FALSE;
    if (msg == WM_INITDIALOG) {
        SendDlgItemMessage(dlg, IDC_RENAME_EDIT, EM_LIMITTEXT, 255, 0);
        ui::setFileNameField(GetDlgItem(dlg, IDC_RENAME_EDIT));
        SetDlgItemText(dlg, IDC_RENAME_EDIT, s->name.c_str());
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDOK) {
        const std::string name = itemText(dlg, IDC_RENAME_EDIT);
        // A name that is turned down leaves the dialog open with the typed text, so the user can
        // correct it.
        if (!validNewFileName(name)) {
            MessageBox(dlg, mgrText(512).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
            return TRUE;
        }
        s->name = name;
        return endDialogWith(dlg, IDOK);
    }
    if (id == IDCANCEL) return endDialogWith(dlg, IDCANCEL);
    return FALSE;
}

// Lives on the stack of DialogCallbackUi::confirm while the modal box runs. newName stays empty
// unless Rename was pressed and a name accepted.
struct ConfirmState {
    ConfirmRequest request;
    ConfirmLayout layout;
    std::string newName;
};

INT_PTR confirmProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    ConfirmState* s = bind<ConfirmState>(dlg, msg, lParam);
    if (!s) return FALSE;
    if (msg == WM_INITDIALOG) {
        const ConfirmLayout& l = s->layout;
        if (!l.caption.empty()) SetWindowText(dlg, l.caption.c_str());
        SetDlgItemText(dlg, IDC_CB_MESSAGE, l.message.c_str());
        SetDlgItemText(dlg, IDC_CB_LINE1, l.lines[0].c_str());
        SetDlgItemText(dlg, IDC_CB_LINE2, l.lines[1].c_str());
        SetDlgItemText(dlg, IDC_CB_LINE3, l.lines[2].c_str());
        for (int i = 0; i < 6; ++i) {
            // All six buttons are gone through, so those without a text in this layout are hidden
            // and not left as the template has them.
            show(dlg, kConfirmButtons[i], !l.buttonText[i].empty());
            SetDlgItemText(dlg, kConfirmButtons[i], l.buttonText[i].c_str());
        }
        // Folder and name are joined as they are, so existingDir and sourceDir have to end in a
        // separator.
        const FileFacts existing = confirmFileFacts(s->request.existingDir + s->request.existingName);
        const FileFacts incoming = confirmFileFacts(s->request.sourceDir + s->request.sourceName);
        SetDlgItemText(dlg, IDC_CB_SIZE_OLD, existing.size.c_str());
        SetDlgItemText(dlg, IDC_CB_DATE_OLD, existing.date.c_str());
        SetDlgItemText(dlg, IDC_CB_WHERE_OLD, existing.location.c_str());
        SetDlgItemText(dlg, IDC_CB_SIZE_NEW, incoming.size.c_str());
        SetDlgItemText(dlg, IDC_CB_DATE_NEW, incoming.date.c_str());
        SetDlgItemText(dlg, IDC_CB_WHERE_NEW, incoming.location.c_str());
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    // Escape and the window's close box arrive as IDCANCEL, and both count as the Close answer
    // whatever buttons the layout has.
    if (id == IDCANCEL) return endDialogWith(dlg, kCodeClose);
    for (int i = 0; i < 6; ++i) {
        // A slot without a text is hidden, and its code means nothing, so a command from it is
        // passed over.
        if (id != kConfirmButtons[i] || s->layout.buttonText[i].empty()) continue;
        const int code = s->layout.buttonCode[i];
        // The new name is asked for while the question is still open, and newName is written only
        // once a name has been accepted. The caller gets kCodeRename and the name together.
        if (code == kCodeRename) {
            std::string name;
            if (!runRenameDialog(s->request.targetName, name)) return TRUE;  // the question stays
            s->newName = name;
        }
        return endDialogWith(dlg, code);
    }
    return FALSE;
}

// Same pattern as ConfirmState: the request goes in, and newName comes out filled only when OK led
// to an accepted rename.
struct WarnState {
    WarnSkipRequest request;
    std::string newName;
};

INT_PTR warnSkipProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    WarnState* s = bind<WarnState>(dlg, msg, lParam);
    if (!s) return FALSE;
    if (msg == WM_INITDIALOG) {
        setWarningTexts(dlg, s->request.caption, s->request.okText, s->request.text);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDOK) {
        // The warning closes only after a name was accepted; cancelling the rename returns to it,
        // where Skip and Cancel are still open to the user.
        if (s->request.renameOnOk) {
            std::string name;
            if (!runRenameDialog(s->request.oldName, name)) return TRUE;
            s->newName = name;
        }
        return endDialogWith(dlg, IDOK);
    }
    if (id == IDCANCEL || id == IDC_WARN_SKIP) return endDialogWith(dlg, id);
    return FALSE;
}

struct ErrorState {
    std::string caption, text;
    bool okOnly;
};

INT_PTR errorProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    ErrorState* s = bind<ErrorState>(dlg, msg, lParam);
    if (!s) return FALSE;
    if (msg == WM_INITDIALOG) {
        SetWindowText(dlg, s->caption.c_str());
        SetDlgItemText(dlg, IDC_ERROR_TEXT, s->text.c_str());
        // With a single button OK takes text 520 and Cancel is hidden. IDCANCEL is still accepted
        // below, so the box can end that way too.
        if (s->okOnly) {
            SetDlgItemText(dlg, IDOK, mgrText(520).c_str());
            show(dlg, IDCANCEL, false);
        }
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        return endDialogWith(dlg, LOWORD(wParam));
    }
    return FALSE;
}

// The modeless progress window: the bar, the percentage and the status; Cancel only sets a flag that
// the operation reads at its next record.
class ProgressWindow : public ProgressSink {
public:
    explicit ProgressWindow(UINT captionId) {
        // The climb ends at the topmost parent, so the whole program window is blocked and not
        // just the dialog or child that is active.
        HWND owner = GetActiveWindow();
        while (owner && GetParent(owner)) owner = GetParent(owner);
        // An owner that is already disabled is left alone and not remembered. Whoever disabled it
        // will enable it again, and the destructor must not do so too early.
        if (owner && IsWindowEnabled(owner)) {
            EnableWindow(owner, FALSE);
            parentDisabled_ = owner;
        }
        window_ = CreateDialogParam(0, MAKEINTRESOURCE(IDD_PROGRESS), owner, proc, reinterpret_cast<LPARAM>(this));
        // If the window cannot be made, the owner is given back at once and the object goes on as
        // a sink: the setters skip the controls and takeCancel reports no press.
        if (!window_) {
            if (parentDisabled_) EnableWindow(parentDisabled_, TRUE);
            parentDisabled_ = 0;
            return;
        }
        SetWindowText(window_, mgrText(captionId).c_str());
        setRange(0, 100);
        ShowWindow(window_, SW_SHOW);
    }
    ~ProgressWindow() override {
        // The owner is enabled before the window goes. In the other order the system would find it
        // disabled when passing on the activation, and another program's window could come to the
        // front.
        if (parentDisabled_) EnableWindow(parentDisabled_, TRUE);
        if (window_) DestroyWindow(window_);
    }
    void setRange(int lower, int upper) override {
        lower_ = lower;
        upper_ = upper;
        if (window_) SendDlgItemMessage(window_, IDC_PROGRESS_BAR, PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
        // A new range starts again at its lower end, and because setPos pumps messages, setRange
        // does so too.
        setPos(lower);
    }
    void setPos(int pos) override {
        // The operation runs on the same thread as the window, so painting and the Cancel button
        // live on these calls. Handlers of other windows can run inside them, so a caller must not
        // hold state here that such a handler could upset.
        pump();
        if (!window_) return;
        SendDlgItemMessage(window_, IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(pos), 0);
        const std::string percent = progressText(pos, lower_, upper_);
        // The text is set only when it changes, so many small steps within one percent do not
        // redraw it each time.
        if (percent != shownPercent_) {
            shownPercent_ = percent;
            SetDlgItemText(window_, IDC_PROGRESS_PERCENT, percent.c_str());
        }
    }
    void setStep(int step) override { step_ = step; }
    void setStatus(const std::string& text) override {
        if (window_) SetDlgItemText(window_, IDC_PROGRESS_STATUS, text.c_str());
    }
    // Pending messages are handled first, so a press made just before the call counts. Reading
    // clears the flag, and one press is reported once; a caller that ignores the answer has lost
    // it.
    bool takeCancel() override {
        pump();
        const bool was = cancelled_;
        cancelled_ = false;
        return was;
    }

private:
    void pump() {
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            // A modeless dialog has no modal loop of its own, so IsDialogMessage is what gives it
            // Tab, Enter and Escape. A message it has taken is already dealt with and must not be
            // dispatched again.
            if (window_ && IsDialogMessage(window_, &m)) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    static INT_PTR proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
        ProgressWindow* w = bind<ProgressWindow>(dlg, msg, lParam);
        if (!w) return FALSE;
        if (msg == WM_INITDIALOG) return TRUE;
        if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
            w->cancelled_ = true;
            return TRUE;
        }
        return msg == WM_COMMAND && LOWORD(wParam) == IDOK;  // Enter does nothing
    }
    HWND window_ = 0;
    HWND parentDisabled_ = 0;
    int lower_ = 0, upper_ = 100, step_ = 5;
    bool cancelled_ = false;
    std::string shownPercent_;
};

// Each question gets its own state on the stack, which stays valid because DialogBoxParam returns
// only after the box has closed. The boxes are opened without an owner.
class DialogCallbackUi : public CallbackUi {
public:
    ConfirmAnswer confirm(const ConfirmRequest& request) override {
        ConfirmState s;
        s.request = request;
        struct stat st {};
        // targetDir has to end in a separator, since the name follows it directly.
        const std::string target = request.targetDir + request.targetName;
        const std::string link = linkTargetOf(target);
        // A link is never called read-only: replacing it changes the link and not the file behind
        // it. A target that does not exist is not read-only either, which is what the stat is for,
        // as access would fail for it as well.
        const bool readOnly = link.empty() && ::stat(target.c_str(), &st) == 0 && ::access(target.c_str(), W_OK) != 0;
        s.layout = confirmLayout(request.mode, request.targetName, readOnly, link);
        ConfirmAnswer a;
        const INT_PTR r =
            DialogBoxParam(0, MAKEINTRESOURCE(IDD_CB_CONFIRM), 0, confirmProc, reinterpret_cast<LPARAM>(&s));
        // DialogBoxParam gives a negative value when the box could not be shown. That counts as
        // Close, so no file is replaced without an answer.
        a.code = r < 0 ? kCodeClose : static_cast<int>(r);
        a.newName = s.newName;
        return a;
    }
    WarnSkipAnswer warnSkip(const WarnSkipRequest& request) override {
        WarnState s;
        s.request = request;
        WarnSkipAnswer a;
        const INT_PTR r =
            DialogBoxParam(0, MAKEINTRESOURCE(IDD_CB_WARN_SKIP), 0, warnSkipProc, reinterpret_cast<LPARAM>(&s));
        // A box that could not be shown counts as Cancel, not as OK or Skip.
        a.code = r < 0 ? IDCANCEL : static_cast<int>(r);
        a.newName = s.newName;
        return a;
    }
    int errorBox(const std::string& caption, const std::string& text, bool okOnly) override {
        ErrorState s{caption, text, okOnly};
        const INT_PTR r = DialogBoxParam(0, MAKEINTRESOURCE(IDD_CB_ERROR), 0, errorProc, reinterpret_cast<LPARAM>(&s));
        // Every result but IDOK becomes IDCANCEL, a box that failed to open included, so the
        // caller has two cases to handle.
        return r == IDOK ? IDOK : IDCANCEL;
    }
    std::unique_ptr<ProgressSink> openProgress(UINT captionId) override {
        return std::make_unique<ProgressWindow>(captionId);
    }
};

}  // namespace

namespace {

INT_PTR propertiesPageProc(HWND dlg, UINT msg, WPARAM, LPARAM lParam) {
    if (msg != WM_INITDIALOG) return FALSE;
    // For a property page the lParam of WM_INITDIALOG points to the page's PROPSHEETPAGE, not
    // straight to the data as in the dialogs above, so the texts are one step further on. They are
    // copied into the controls here and no pointer is kept.
    const auto* page = reinterpret_cast<const PROPSHEETPAGE*>(lParam);
    const auto* t = reinterpret_cast<const PropertiesTexts*>(page ? page->lParam : 0);
    if (!t) return TRUE;
    SetDlgItemText(dlg, IDC_PROP_NAME, t->name.c_str());
    SetDlgItemText(dlg, IDC_PROP_LOCATION, t->location.c_str());
    SetDlgItemText(dlg, IDC_PROP_SIZE, t->size.c_str());
    SetDlgItemText(dlg, IDC_PROP_MODIFIED, t->modified.c_str());
    SetDlgItemText(dlg, IDC_PROP_DESCRIPTION, t->description.c_str());
    return TRUE;
}

}  // namespace

INT_PTR runPropertiesSheet(HWND parent, fileItem* item) {
    // Both this and the caption are passed on as bare pointers. They may be locals because the
    // sheet is modal: PropertySheet returns only once it is closed.
    const PropertiesTexts texts = propertiesFor(item);
    // Without an item the caption is text 108 alone; otherwise the item's name and a blank go in
    // front.
    const std::string caption = item ? texts.name + " " + mgrText(108) : mgrText(108);
    PROPSHEETPAGE page;
    page.pszTemplate = MAKEINTRESOURCE(IDD_PROPERTIES_PAGE);
    page.pfnDlgProc = propertiesPageProc;
    page.lParam = reinterpret_cast<LPARAM>(&texts);
    PROPSHEETHEADER header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
    header.hwndParent = parent;
    header.pszCaption = caption.c_str();
    header.nPages = 1;
    header.ppsp = &page;
    return PropertySheet(&header);
}

bool runRenameDialog(const std::string& preset, std::string& name) {
    RenameState s{preset};
    // Whether the user cancels or the box fails to open, `name` keeps what it held, so a caller
    // may rely on it only after true.
    if (DialogBoxParam(0, MAKEINTRESOURCE(IDD_CB_RENAME), 0, renameProc, reinterpret_cast<LPARAM>(&s)) != IDOK)
        return false;
    name = s.name;
    return true;
}

std::unique_ptr<CallbackUi> makeDialogCallbackUi() { return std::make_unique<DialogCallbackUi>(); }

}  // namespace mgr
