// The open and save dialogs, the one-line text question and save-as.
#include "editor/foundation/gui/commondlg.h"

#include "editor/foundation/gui/appshell.h"
#include "editor/foundation/gui/foundation_resources.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/sysenv.h"
#include "runtime/filequeries.h"
#include "runtime/textutil.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Asks the user for a path or a line of text, through the system's file dialogs or through
// templates whose controls carry the numbers below. mgrOpen turns the caller's record into an
// OPENFILENAME at construction, runCommonDialog lets the system fill the path buffer, and
// getPathText checks and hands out the result. mgrSavAs drives a mgrOpen of its own in the same
// order. In the template forms initDialog fills the controls, onCommand reacts to them and apply
// copies the answer back before the window closes.
constexpr int idName = 301;
constexpr int idFiles = 401;
constexpr int idFolders = 402;
constexpr int idFolderLabel = 601;
constexpr int idPrompt = 601;

// Copies text into a fixed field, at most size - 1 characters, terminated.
void copyField(char* field, size_t size, const char* text) {
    // size must be at least 1, as size - 1 would wrap for 0. A null text gives an empty field;
    // "abcdef" into 4 bytes gives "abc".
    const size_t n = text ? std::min(std::strlen(text), size - 1) : 0;
    if (n) std::memcpy(field, text, n);
    field[n] = '\0';
}

template <size_t N>
void copyField(char (&field)[N], const char* text) {
    copyField(field, N, text);
}
template <size_t N>
void copyField(char (&field)[N], const std::string& text) {
    copyField(field, N, text.c_str());
}

bool hasWildcards(const char* text) { return std::strchr(text, '*') || std::strchr(text, '?'); }

std::string stringText(unsigned id) {
    char buffer[1024];
    loadResString(id, buffer, sizeof buffer);
    return buffer;
}

// 1 when the path may name a file on its volume; otherwise the message number (0 when the rule
// gives none) in *message.
bool validPath(const char* path, int* message) {
    *message = 0;
    return fileSpec(path).isValidName(message) != 0;
}

}  // namespace

// ---- mgrOpen ------------------------------------------------------------------------------------------

mgrOpen::mgrOpen(const char* extension, const openFileRecord* record, const char* title, int filterStringId,
                 int filterIndex)
    : dlgMgr(0), title_(title) {
    const std::string filter = stringText(filterStringId ? static_cast<unsigned>(filterStringId) : strAllFilesFilter);
    if (!filter.empty() && filter[0] != '|') {
        // "Text|pattern|..." becomes NUL-separated pairs with a second NUL at the end.
        filter_ = new char[filter.size() + 2];
        std::memcpy(filter_, filter.c_str(), filter.size() + 1);
        // With "A|*.a|" (6 characters) the copy puts a NUL at index 6 and this line one at 7, so
        // the list ends in two NULs even when the text has no closing bar.
        filter_[filter.size() + 1] = '\0';
        std::replace(filter_, filter_ + filter.size(), '|', '\0');
    }

    if (record) {
        record_ = *record;
        // Terminators are forced into the copy, since the joins below read these fields as C
        // strings and a caller's record may be full to the last byte.
        record_.fileName[sizeof record_.fileName - 1] = '\0';
        record_.extension[sizeof record_.extension - 1] = '\0';
        record_.directory[sizeof record_.directory - 1] = '\0';
        // A plain name with its extension, such as "amp" and ".sch", becomes "amp.sch" and is
        // offered in the dialog; a pattern like "*" leaves path_ empty, so nothing is offered.
        if (record_.fileName[0] && !hasWildcards(record_.fileName)) {
            copyField(record_.fileName, std::string(record_.fileName) + record_.extension);
            copyField(path_, record_.fileName);
        }
    } else {
        char folder[260];
        std::string directory = screenInfo::getWorkingDir(folder, sizeof folder) ? folder : "";
        // getPathText and initDialog join directory and name without adding a separator, so the
        // folder must end in one; an unknown working folder stays empty.
        if (!directory.empty() && directory.back() != '\\' && directory.back() != '/') directory += '/';
        copyField(record_.directory, directory);
        copyField(record_.fileName, "*");
        copyField(record_.extension, extension);
        record_.flags = openFileMustExist;
    }

    // These are pointers into this object and to the caller's title, so the manager must stay in
    // place and the title must outlive it. lpstrFileTitle is record_.fileName, which the system
    // therefore overwrites with the chosen name.
    ofn_.lpstrFilter = filter_;
    ofn_.nFilterIndex = static_cast<DWORD>(filterIndex);
    ofn_.lpstrFile = path_;
    ofn_.nMaxFile = sizeof path_;
    ofn_.lpstrFileTitle = record_.fileName;
    ofn_.nMaxFileTitle = sizeof record_.fileName;
    ofn_.lpstrInitialDir = record_.directory;
    ofn_.lpstrTitle = title_;
    // The system wants the extension without its dot: ".sch" is passed as "sch".
    ofn_.lpstrDefExt = record_.extension[0] ? record_.extension + 1 : record_.extension;
    DWORD flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (record_.flags & openNoReadOnlyReturn) flags |= OFN_NOREADONLYRETURN;
    if (record_.flags & openNoChangeDir) flags |= OFN_NOCHANGEDIR;
    if (record_.flags & openFileMustExist) flags |= OFN_FILEMUSTEXIST;
    if (record_.flags & openSaveDialog) flags |= OFN_OVERWRITEPROMPT;
    ofn_.Flags = flags;
}

mgrOpen::~mgrOpen() { delete[] filter_; }

int mgrOpen::runCommonDialog(HWND parent) {
    ofn_.hwndOwner = parent ? parent : appMainWindow();
    const BOOL chosen = (record_.flags & openSaveDialog) ? GetSaveFileName(&ofn_) : GetOpenFileName(&ofn_);
    result = chosen ? 1 : 2;
    return result;
}

char* mgrOpen::getPathText(char* buffer, int size) {
    if (!buffer || size <= 0) return nullptr;
    if (!path_[0]) {
        const std::string built = std::string(record_.directory) + record_.fileName + record_.extension;
        copyField(buffer, static_cast<size_t>(size), built.c_str());
        return buffer;
    }
    int message = 0;
    if (!validPath(path_, &message)) {
        catalogueErrorBox("QOCOMMN", 11051, nullptr);
        // The buffer is emptied as well, so a caller that ignores the null result doesn't read an
        // old path.
        buffer[0] = '\0';
        return nullptr;
    }
    copyField(buffer, static_cast<size_t>(size), path_);
    return buffer;
}

void mgrOpen::getPath(fileSpec& out) {
    char buffer[sizeof path_];
    if (getPathText(buffer, sizeof buffer)) {
        out = fileSpec(buffer);
    } else {
        out = fileSpec();
    }
}

int mgrOpen::initDialog() {
    if (title_) setTitle(title_);
    char files[sizeof path_];
    const int filesListed =
        listFiles(files, sizeof files, record_.directory, record_.fileName, record_.extension, idFiles, idName);
    // The folders of the record's folder (this system's listing leaves the current folder alone,
    // so the folder is named again).
    char folders[sizeof path_];
    copyField(folders, std::string(record_.directory) + "*");
    const int foldersListed = listDirectories(folders, idFolders, idFolderLabel);
    if (!filesListed || !foldersListed) catalogueErrorBox("QOCOMMN", 11030, nullptr);
    focusItem(idName);
    selectAllText(idName);
    // 0 tells the dialog manager that the focus is already set, so it doesn't move it away from
    // the name field.
    return 0;
}

int mgrOpen::onCommand(int id, WPARAM code, LPARAM) {
    switch (id) {
    case idName: {
        char typed[260];
        getItemText(idName, typed, sizeof typed);
        listSelectString(idFiles, typed);
        return 0;
    }
    case idFiles:
        if (code == LBN_SELCHANGE) {
            apply(idFiles);
            return 0;
        }
        // Only a double click goes on to act as OK; other list notices end here.
        if (code != LBN_DBLCLK) return 0;
        [[fallthrough]];
    case IDOK:
        if (apply(IDOK)) {
            result = 1;
            EndDialog(window, 1);
            return 1;
        }
        return 0;
    case idFolders:
        if (code == LBN_SELCHANGE) {
            char entry[260];
            if (listGetSelectedText(idFolders, entry, sizeof entry) < 0) return 0;
            std::string pattern = entry;
            const size_t n = pattern.size();
            if (n >= 5 && pattern[0] == '[' && pattern[1] == '-' && pattern[n - 2] == '-' && pattern[n - 1] == ']') {
                pattern = pattern.substr(2, n - 4) + ":";  // a drive: "[-c-]"
            } else if (n >= 2 && pattern[0] == '[' && pattern[n - 1] == ']') {
                pattern = pattern.substr(1, n - 2) + "/";  // a folder: "[name]"
            } else {
                pattern += "/";
            }
            pattern += "*";
            pattern += record_.extension;
            setItemText(idName, pattern.c_str());
        } else if (code == LBN_DBLCLK) {
            apply(idFolders);
        }
        return 0;
    case IDCANCEL:
        result = IDCANCEL;
        EndDialog(window, 1);
        return 1;
    default: return 0;
    }
}

// ---- mgrEdit1 -----------------------------------------------------------------------------------------

namespace {
// Shared by all mgrEdit1 objects, so a question opens where the last one was closed.
dialogPosition edit1Position;
}  // namespace

// The size is raised to at least 1, which leaves room for the terminator. Prompt and title are
// kept as pointers and must live until initDialog has run.
mgrEdit1::mgrEdit1(const char* prompt, const char* title, const char* initialText, int size, int selectAll)
    : dlgMgr(0), prompt_(prompt), title_(title), size_(size > 0 ? size : 1), selectAll_(selectAll) {
    setTemplate("DLGEDIT1");
    text_ = new char[static_cast<size_t>(size_)];
    copyField(text_, static_cast<size_t>(size_), initialText);
}

mgrEdit1::~mgrEdit1() { delete[] text_; }

int mgrEdit1::initDialog() {
    setItemText(idPrompt, prompt_);
    setTitle(title_);
    limitText(idName, size_);
    setItemText(idName, text_);
    focusItem(idName);
    if (selectAll_) selectAllText(idName);
    return 0;
}

int mgrEdit1::apply(int id) {
    if (id == IDOK) getItemText(idName, text_, size_);
    return 1;
}

// Replaces the base handling so that notices from the edit control do nothing. Cancel leaves text_
// at the initial text.
int mgrEdit1::onCommand(int id, WPARAM, LPARAM) {
    if (id != IDOK && id != IDCANCEL) return 0;
    if (id == IDOK) apply(IDOK);
    result = id;
    if (dialogPosition* p = savedPosition()) getPosition(&p->x, &p->y);
    EndDialog(window, 1);
    return 1;
}

dialogPosition* mgrEdit1::savedPosition() { return &edit1Position; }

// ---- mgrSavAs -----------------------------------------------------------------------------------------

mgrSavAs::mgrSavAs(const char* prompt, const char* title, const savAsRecord* record, int filterStringId,
                   const char* text)
    : dlgMgr(0), prompt_(prompt) {
    setTemplate("DLGEDIT1");
    if (record) {
        copyField(path_, record->path);
        flags_ = record->flags;
    }
    openFileRecord open;
    open.flags = flags_ | openSaveDialog;
    copyField(open.directory, path_);
    copyField(open.fileName, path_);
    copyField(open.text, text);
    if (title) {
        title_ = title;
    } else {
        ownedTitle_ = strDup(stringText(strSaveAs).c_str());
        title_ = ownedTitle_;
    }
    open_ = new mgrOpen("", &open, title_, filterStringId, 1);
}

mgrSavAs::~mgrSavAs() {
    // open_ goes first because it holds the title pointer, whose text ownedTitle_ may own.
    delete open_;
    delete[] ownedTitle_;
}

// Runs the system dialog over the main window and takes the path only after mgrOpen has checked
// it. path_ keeps its earlier text on Cancel and is emptied after a bad name.
int mgrSavAs::runStep() {
    if (open_->runCommonDialog(0) != 1) return 2;
    // A chosen name that cannot be a file here was reported; nothing was chosen then.
    if (!open_->getPathText(path_, sizeof path_)) {
        path_[0] = '\0';
        return 2;
    }
    return 1;
}

int mgrSavAs::initDialog() {
    setItemText(idPrompt, "");
    setTitle(title_);
    setItemText(idName, path_);
    focusItem(idName);
    selectAllText(idName);
    return 0;
}

// path_ changes only after the typed text passes the check, so a refused OK keeps the old path. A
// message number of 0 means refusal without a box.
int mgrSavAs::apply(int id) {
    if (id != IDOK) return dlgMgr::apply(id);
    char typed[sizeof path_];
    getItemText(idName, typed, sizeof typed);
    int message = 0;
    if (!validPath(typed, &message)) {
        if (message) errorBoxIdAppend(static_cast<unsigned>(message), typed);
        return 0;
    }
    copyField(path_, typed);
    return 1;
}
