/*
 * Shows a design's checkpoints in a modal list and lets the user open, describe, delete or list
 * them in a journal. The window procedure stores the dialog object in the window at WM_INITDIALOG
 * and hands later clicks, list notifications and timer ticks to its methods. Picking a row sets
 * selectedRow and currentCheckpointFile together, and the row buttons work on that pair, so a
 * selection has to come first. The host program is reached through one callback whose second
 * argument is a request number. A journal viewer that was started is polled by a timer until it
 * ends or the checks run out.
 */
#include "workspace/checkpoint/checkpointdialog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/base/process.h"
#include "platform/base/runtimedir.h"
#include "platform/base/system.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/comctl.h"
#include "platform/ui/cursor.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/paint.h"
#include "platform/ui/propsheet.h"
#include "runtime/settingsfile.h"
#include "workspace/checkpoint/resources.h"
#include "workspace/checkpoint/waitcursor.h"
#include "workspace/engine/checkpoint.h"
#include "workspace/engine/library.h"
#include "workspace/engine/paths.h"

namespace markstone {

namespace {

constexpr const char* kCaption = "Checkpoint";
constexpr int kDescriptionColumnLimit = 80;

// The conversions in the pattern must match the arguments in kind and number, since snprintf
// cannot check them. Strings have to arrive as C pointers, which is why the overloads below pass
// c_str(). Results longer than 2047 bytes are cut.
std::string vformat(const std::string& pattern, auto... args) {
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, pattern.c_str(), args...);
    return buffer;
}

}  // namespace

std::string format(const std::string& p, const std::string& a) { return vformat(p, a.c_str()); }
std::string format(const std::string& p, const std::string& a, const std::string& b) {
    return vformat(p, a.c_str(), b.c_str());
}
std::string format(const std::string& p, int a) { return vformat(p, a); }
std::string format(const std::string& p, int a, int b) { return vformat(p, a, b); }

// ---- Row texts ----------------------------------------------------------------------------------

std::string checkpointDirectoryName(int n) {
    // The number is padded with zeros to three digits and simply grows beyond that: 7 gives
    // chkpoint.007 and 1000 gives chkpoint.1000. selectCheckpointRow and showCheckpointProperties
    // rebuild directory paths from this name, so it must stay the same as the name on disk.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "chkpoint.%03d", n);
    return buffer;
}

// Padding with blanks lines the numbers up in the list, so 7 becomes two blanks and a 7. The text
// is also read back with atoi, which skips those blanks; anything else put in front of the number
// would break the lookup of the directory.
std::string formatCheckpointNumber(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%3d", n);
    return buffer;
}

std::string formatCheckpointTime(const FILETIME* time) {
    // A missing time is treated as a FILETIME of zero rather than as an empty cell.
    const long long seconds = time ? secondsFromFileTime(*time) : secondsFromFileTime(FILETIME{});
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm fields{};
    // gmtime_r applies no local time zone to the seconds. It returns null when the year does not
    // fit, and the cell then stays empty.
    if (!gmtime_r(&t, &fields)) return std::string();
    char buffer[64];
    // Month comes first, and all fields but the minutes are padded with blanks: 5 March 2021 at
    // 9:07 gives " 3/ 5/2021,  9:07", 17 characters.
    std::snprintf(buffer, sizeof buffer, "%2d/%2d/%4d, %2d:%02d", fields.tm_mon + 1, fields.tm_mday,
                  fields.tm_year + 1900, fields.tm_hour, fields.tm_min);
    return buffer;
}

std::string firstDescriptionLine(const char* description) {
    std::string text = description ? description : "";
    // Cutting to 80 bytes before looking for the line end is what lets the length test at the end
    // work. A line feed found afterwards is at index 79 or lower, so a first line that ends in
    // time is always shorter than 80.
    if (text.size() > static_cast<std::size_t>(kDescriptionColumnLimit)) text.resize(kDescriptionColumnLimit);
    const std::size_t lf = text.find('\n');
    if (lf != std::string::npos) {
        text.resize(lf);
        // Text from an edit control ends its lines with CR LF, so the CR left before the cut goes
        // too.
        if (!text.empty() && text.back() == '\r') text.pop_back();
    }
    // A length of exactly 80 here means that no line end was found within the limit. A first line
    // of 200 bytes is shown as its first 77 followed by three dots.
    if (text.size() == static_cast<std::size_t>(kDescriptionColumnLimit)) text.replace(text.size() - 3, 3, "...");
    return text;
}

// ---- The dialog ---------------------------------------------------------------------------------

CCheckPointDialog::contextSetter CCheckPointDialog::setContext = nullptr;
int CCheckPointDialog::libraryWaitLimitMs = kLibraryWaitLimitMs;

// Only the label's leading text is loaded here; onInitDialog appends the design path to it once
// that is known.
CCheckPointDialog::CCheckPointDialog() : designFieldText(loadText(4)) {}
CCheckPointDialog::~CCheckPointDialog() = default;

INT_PTR CCheckPointDialog::runModal(HWND owner) {
    // The object travels as the creation parameter, and checkpointDialogProc picks it up at
    // WM_INITDIALOG. The result is the id given to EndDialog, IDOK or IDCANCEL, unless the dialog
    // could not be created.
    return DialogBoxParam(moduleInstance(), MAKEINTRESOURCE(IDD_CHECKPOINTS), owner, checkpointDialogProc,
                          reinterpret_cast<LPARAM>(this));
}

int CCheckPointDialog::ask(const std::string& text, unsigned type) {
    return MessageBox(hwnd, text.c_str(), kCaption, type);
}

void CCheckPointDialog::setStatusText(const std::string& text) {
    if (!hwnd) return;
    SetDlgItemText(hwnd, IDC_STATUS, text.c_str());
    // Callers often go straight on to long work without returning to the message loop, so the new
    // text is painted at once instead of waiting for the next paint message.
    if (HWND status = GetDlgItem(hwnd, IDC_STATUS)) UpdateWindow(status);
}

int CCheckPointDialog::rowCount() const {
    return hwnd ? static_cast<int>(SendDlgItemMessage(hwnd, IDC_CPLIST, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

void CCheckPointDialog::showRowCount() {
    setStatusText(format(loadText(10), rowCount()));
    enableJournalButton();
}

void CCheckPointDialog::enableJournalButton() {
    // The journal button depends on there being rows, not on a selection, which is why
    // enableRowButtons leaves it alone.
    if (hwnd) EnableWindow(GetDlgItem(hwnd, IDC_JOURNAL), rowCount() > 0);
}

void CCheckPointDialog::enableRowButtons(bool enable) {
    for (int id : {IDC_OPEN, IDC_DELETE, IDC_RESTORE, IDC_PROPERTIES}) EnableWindow(GetDlgItem(hwnd, id), enable);
}

std::string CCheckPointDialog::rowText(int row, int column) const {
    // The buffer starts zeroed, so a cell that yields nothing reads as an empty string, and atoi
    // then makes 0 of it.
    char buffer[1024] = {};
    LVITEM item;
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendDlgItemMessage(hwnd, IDC_CPLIST, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

void CCheckPointDialog::readSettingsFilePath() {
    std::memset(settingsFilePath, 0, sizeof settingsFilePath);
    if (callback) {
        // The callback's second argument names the request: 1 opens a checkpoint, 2 asks for its
        // state, 3 closes it, 5 fetches the text editor's command line and 6 fetches the settings
        // file's path. For 5 and 6 the answer is written into the buffer passed along.
        callback(designPath.c_str(), 6, settingsFilePath, sizeof settingsFilePath);
        // The last byte is forced to zero so that an answer filling the whole buffer still ends as
        // a string.
        settingsFilePath[sizeof settingsFilePath - 1] = '\0';
    }
    // This covers both a dialog without a callback and a host that left the buffer empty.
    if (!settingsFilePath[0]) {
        const std::string fallback = loadText(21);
        std::snprintf(settingsFilePath, sizeof settingsFilePath, "%s", fallback.c_str());
    }
}

// Handles being started on a design that itself lies inside a checkpoint directory. Returns 0 only
// when the user declines to restore the missing working design, and 1 otherwise, with designPath
// then naming the working design.
int CCheckPointDialog::prepareDesignPath() {
    const std::string marker = loadText(5);
    if (marker.empty() || designPath.find(marker) == std::string::npos) return 1;
    // Undoes the layout built in selectCheckpointRow: for /w/top/chkpoint.003/top.dsn the two
    // steps up give /w/top, and the suffix from loadText(6) completes the working design's name.
    const std::string working = directoryNoSeparator(directoryNoSeparator(designPath)) + loadText(6);
    if (!pathExists(working)) {
        if (ask(format(loadText(7), working, designPath), MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
        // restoreCheckpointFiles takes no arguments, so the members have to be set first: the
        // checkpoint as currentCheckpointFile and the working design as designPath. The settings
        // path is read again because the callback is asked about designPath, which has just
        // changed.
        currentCheckpointFile = designPath;
        designPath = working;
        readSettingsFilePath();
        WaitCursor wait;
        restoreCheckpointFiles();
    }
    designPath = working;
    // No row is selected yet, so the path used for the restore must not linger as if it were a
    // selection.
    currentCheckpointFile.clear();
    return 1;
}

namespace {

void insertColumn(HWND list, int index, const std::string& title, int width) {
    LVCOLUMN c;
    c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    c.fmt = LVCFMT_LEFT;
    c.cx = width;
    // The list structures take a writable char pointer, so a local copy supplies one. It has to
    // live until SendMessage returns.
    std::string text = title;
    c.pszText = text.data();
    c.iSubItem = index;
    SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&c));
}

void setItemText(HWND list, int row, int column, const std::string& text) {
    LVITEM item;
    item.iSubItem = column;
    std::string copy = text;
    item.pszText = copy.data();
    SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Only the selected and focused bits are named in the mask, so the row's other state bits stay as
// they are.
void markRow(HWND list, int row) {
    LVITEM item;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

void CCheckPointDialog::onInitDialog() {
    designFieldText += designPath + " : ";
    SetDlgItemText(hwnd, IDC_DESIGN, designFieldText.c_str());
    setStatusText(std::string());
    HWND list = GetDlgItem(hwnd, IDC_CPLIST);
    const int charWidth = dialogCharWidth(hwnd, false);
    // The number column is as wide as the description's title, as it always was.
    insertColumn(list, 0, loadText(1), static_cast<int>(loadText(3).size() + 1) * charWidth);
    // The widths follow the texts: a formatted time has 17 characters and a description at most
    // 80, each with one spare.
    insertColumn(list, 1, loadText(2), 18 * charWidth);
    insertColumn(list, 2, loadText(3), 81 * charWidth);
    readSettingsFilePath();
    // The libraries of Create and Restore come from the settings file: one that is damaged (or a
    // folder in its place) is named, once a process, rather than read as an empty one.
    static std::string warned;
    const std::string settings = settingsFilePath[0] ? std::string(settingsFilePath) : kelborIniPath();
    if (const std::string warning = settingsFileWarning(settings); !warning.empty() && warned != settings) {
        warned = settings;
        ask(warning, MB_OK | MB_ICONEXCLAMATION);
    }

    std::list<fileItem*> checkpoints;
    // getCheckPoints fills the list with items that the dialog then owns. They are deleted below
    // on success and on failure alike, since the rows keep only texts and no pointers.
    const int r = getCheckPoints(designPath.c_str(), &checkpoints);
    if (r != 0) {
        ask(format(loadText(9), r, r), MB_OK | MB_ICONEXCLAMATION);
    } else {
        for (fileItem* item : checkpoints) addCheckpointRow(item, rowCount());
    }
    for (fileItem* item : checkpoints) delete item;
    if (r == 0) {
        showRowCount();
        // A design that is not there has no checkpoints to show: the status says why the list is
        // empty, rather than a count that reads as if the design had none yet.
        if (rowCount() == 0 && !pathExists(designPath)) setStatusText("The design " + designPath + " was not found.");
        SetFocus(list);
    }
}

void CCheckPointDialog::addCheckpointRow(fileItem* item, int row) {
    HWND list = GetDlgItem(hwnd, IDC_CPLIST);
    // The item is a fileItem for its time and description and an ICheckPoint for its number. One
    // that is not both gets no row.
    auto* checkpoint = dynamic_cast<ICheckPoint*>(item);
    if (!checkpoint) return;
    LVITEM lv;
    lv.mask = LVIF_TEXT;
    lv.iItem = row;
    std::string number = formatCheckpointNumber(checkpoint->getNumber());
    lv.pszText = number.data();
    // The list answers with the index where the row really went, and the other two cells use that
    // rather than the requested one. A negative index means that nothing was inserted.
    const int at = static_cast<int>(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&lv)));
    if (at < 0) return;
    setItemText(list, at, 1, formatCheckpointTime(item->getFileTime()));
    setItemText(list, at, 2, firstDescriptionLine(item->getDescription()));
    SetFocus(list);
    SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(at), FALSE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// An event of -1 drops the selection, 1 is a click and 2 a double click, which also opens the
// properties sheet.
void CCheckPointDialog::onListEvent(int row, int event) {
    if (event == -1) {
        clearCheckpointSelection();
        return;
    }
    if (row < 0) return;
    selectedRow = row;
    selectCheckpointRow(row);
    enableRowButtons(true);
    if (event == 2) showCheckpointProperties(row);
}

void CCheckPointDialog::selectCheckpointRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    // The row holds no pointer to its checkpoint, so the number in column 0 is the key. For
    // /w/top.dsn and number 3 the result is /w/top/chkpoint.003/top.dsn. selectedRow is not
    // changed here; callers set it themselves.
    const int n = std::atoi(rowText(row, 0).c_str());
    std::string file = withoutExtension(designPath);
    appendPathName(file, checkpointDirectoryName(n));
    appendPathName(file, fileNamePart(designPath));
    currentCheckpointFile = file;
    markRow(GetDlgItem(hwnd, IDC_CPLIST), row);
    enableRowButtons(true);
}

void CCheckPointDialog::clearCheckpointSelection() {
    enableRowButtons(false);
    // currentCheckpointFile keeps its last path, but the buttons that act on it were just
    // disabled.
    selectedRow = -1;
    enableJournalButton();
}

void CCheckPointDialog::onOpenCheckpoint() {
    currentCommand = cmdOpen;
    if (callback) callback(currentCheckpointFile.c_str(), 1, nullptr, 0);
}

void CCheckPointDialog::onShowProperties() {
    currentCommand = cmdProperties;
    if (selectedRow >= 0) showCheckpointProperties(selectedRow);
}

namespace {

// Carries the texts into the sheet and the edited description back out. It lives on the stack of
// showCheckpointProperties, which is enough because PropertySheet does not return until the sheet
// is closed.
struct PropertiesPage {
    std::string number, design, date, description, directory;
};

void limitText(HWND dialog, int id, int limit) { SendDlgItemMessage(dialog, id, EM_LIMITTEXT, limit, 0); }

// The one page of the properties sheet: its fields, and the description read back when the
// sheet closes with OK.
INT_PTR propertiesProc(HWND h, UINT msg, WPARAM, LPARAM lParam) {
    // The pointer is null until WM_INITDIALOG has stored it, so the notification branch checks it
    // before use.
    auto* page = reinterpret_cast<PropertiesPage*>(GetWindowLongPtr(h, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        // For a property page, lParam points to the PROPSHEETPAGE, and the caller's own pointer is
        // one level further, in that structure's lParam.
        page = reinterpret_cast<PropertiesPage*>(reinterpret_cast<const PROPSHEETPAGE*>(lParam)->lParam);
        SetWindowLongPtr(h, DWLP_USER, reinterpret_cast<LONG_PTR>(page));
        limitText(h, IDC_PROP_DESIGN, 255);
        limitText(h, IDC_PROP_DATE, 50);
        limitText(h, IDC_DESCRIPTION, 5000);
        limitText(h, IDC_PROP_DIRECTORY, 255);
        limitText(h, IDC_PROP_NUMBER, 3);
        SetDlgItemText(h, IDC_PROP_NUMBER, page->number.c_str());
        SetDlgItemText(h, IDC_PROP_DESIGN, page->design.c_str());
        SetDlgItemText(h, IDC_PROP_DATE, page->date.c_str());
        SetDlgItemText(h, IDC_PROP_DIRECTORY, page->directory.c_str());
        SetDlgItemText(h, IDC_DESCRIPTION, page->description.c_str());
        return TRUE;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!page) break;
        if (hdr->code == PSN_APPLY) {
            // PSN_APPLY arrives on OK but not on Cancel, so a cancelled edit leaves the
            // description as it was. The controls still exist at this point; after the sheet has
            // closed they could no longer be read.
            page->description = controlText(h, IDC_DESCRIPTION);
            SetWindowLongPtr(h, DWLP_MSGRESULT, PSNRET_NOERROR);
            return TRUE;
        }
        if (hdr->code == PSN_HELP) {
            showHelpTopic(h, HELP_PROPERTIES);
            return TRUE;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

}  // namespace

void CCheckPointDialog::showCheckpointProperties(int row) {
    const std::string numberText = rowText(row, 0);
    const int n = std::atoi(numberText.c_str());
    std::string directory = withoutExtension(designPath);
    appendPathName(directory, checkpointDirectoryName(n));
    PropertiesPage page;
    page.number = numberText;
    page.design = designPath;
    page.directory = directory;

    ICheckPoint* raw = nullptr;
    createCheckPoint(&raw);
    std::unique_ptr<ICheckPoint> checkpoint(raw);
    if (!checkpoint) {
        ask("Could not get interface for CheckPoint", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The new checkpoint object knows nothing until it has its directory, so the path must be set
    // before the time and description are read.
    checkpoint->setPath(directory.c_str());
    auto* item = dynamic_cast<fileItem*>(checkpoint.get());
    if (!item) {
        ask("Dynamic cast to fileitem failed", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    page.date = formatCheckpointTime(item->getFileTime());
    const char* description = item->getDescription();
    page.description = description ? description : "";
    const std::string before = page.description;
    PROPSHEETPAGE sheetPage;
    sheetPage.dwFlags = PSP_HASHELP;
    sheetPage.hInstance = moduleInstance();
    sheetPage.pszTemplate = MAKEINTRESOURCE(IDD_PROPERTIES);
    sheetPage.pfnDlgProc = propertiesProc;
    sheetPage.lParam = reinterpret_cast<LPARAM>(&page);
    PROPSHEETHEADER sheet;
    sheet.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP;
    sheet.hwndParent = hwnd;
    sheet.hInstance = moduleInstance();
    sheet.pszCaption = "CheckPoint Properties";
    sheet.nPages = 1;
    sheet.ppsp = &sheetPage;
    const INT_PTR r = PropertySheet(&sheet);
    // The description is written only if the sheet closed with OK and the text really changed. The
    // row's cell is then refreshed in place, without reading the list again.
    if (r > 0 && page.description != before) {
        item->setDescription(page.description.c_str());
        setItemText(GetDlgItem(hwnd, IDC_CPLIST), row, 2, firstDescriptionLine(page.description.c_str()));
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

void CCheckPointDialog::onDeleteCheckpoint() {
    currentCommand = cmdDelete;
    // The design's own folder lies outside the checkpoint directory, so the process does not have
    // the directory about to be deleted as its current one.
    plat::setCurrentFolder(directoryNoSeparator(designPath));
    if (selectedRow < 0) return;
    // This is a reference, not a copy: selectCheckpointRow further down assigns a new path to the
    // same member, so messages about the deleted checkpoint must be built before that call.
    const std::string& file = currentCheckpointFile;
    if (ask(format("Delete checkpoint %s and all of its related files?", file), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (callback) {
        const int state = callback(file.c_str(), 2, nullptr, 0);
        // States 1 and 3 count as open, and the user must agree to closing first. An answer of 4
        // to the close request means that it failed, and nothing is deleted.
        if (state == 1 || state == 3) {
            if (ask(format("Checkpoint %s is open.  It must be closed before deletion.  Close it?", file),
                    MB_YESNO | MB_ICONQUESTION) != IDYES) {
                ask(format("Checkpoint %s cannot be deleted.  It is in use.", file), MB_OK | MB_ICONEXCLAMATION);
                return;
            }
            if (callback(file.c_str(), 3, nullptr, 0) == 4) {
                ask(format("Cannot close file %s.  Please close it and retry operation!", file),
                    MB_OK | MB_ICONEXCLAMATION);
                return;
            }
        }
    }
    WaitCursor wait;
    setStatusText(format("Deleting checkpoint %s", file));
    // The whole directory holding the file goes, chkpoint.003 for example. The row is removed only
    // after this succeeds, so a failed deletion leaves the checkpoint listed.
    if (DeleteDirectoryTree(directoryNoSeparator(file), nullptr) != 0) {
        ask(format(loadText(12), file), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    HWND list = GetDlgItem(hwnd, IDC_CPLIST);
    SendMessage(list, LVM_DELETEITEM, static_cast<WPARAM>(selectedRow), 0);
    const int count = rowCount();
    if (count > 0) {
        // The next row moves up into the gap and becomes the selection. After deleting the last of
        // five rows, index 4, the count is 4 and the selection steps back to 3.
        if (selectedRow >= count) selectedRow = count - 1;
        selectCheckpointRow(selectedRow);
        SetFocus(list);
        SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(selectedRow), FALSE);
        markRow(list, selectedRow);
    } else {
        clearCheckpointSelection();
    }
    showRowCount();
    InvalidateRect(hwnd, nullptr, TRUE);
}

namespace {

// The words of a command line: blanks and tabs separate, double quotes group (and are dropped).
std::vector<std::string> commandWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    // any records that a word has begun even if it has no characters yet, so a pair of quotes with
    // nothing inside still yields an empty word. Quotes may also sit within a word: a"b c"d
    // becomes the single word ab cd. A quote left open runs to the end of the line.
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

// The journal's viewer is looked at every kJournalViewerCheckMs for kJournalViewerChecks times.
constexpr UINT_PTR kJournalViewerTimer = 0x4A56;
// 300 checks at 100 ms apart watch the viewer for about 30 seconds.
constexpr UINT kJournalViewerCheckMs = 100;
constexpr int kJournalViewerChecks = 300;

// What the system said when a program could not be started, in the words users know.
std::string startFailureReason(int error) {
    switch (error) {
    case ENOMEM: return " Insufficient memory";
    case ENOENT: return "The specified file was not found.";
    case ENOTDIR: return "The specified path was not found.";
    case EACCES:
    case ENOEXEC: return "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).";
    // For other codes the message goes out without a reason.
    default: return std::string();
    }
}

}  // namespace

// The editor's command line is split into its words and the journal's path added as one more
// argument: the program is started from that vector, never through a shell, so nothing in the
// path or the configured text can run anything else.
bool CCheckPointDialog::launchEditor(const std::string& commandLine, const std::string& journal) {
    plat::StartOptions options;
    options.arguments = commandWords(commandLine);
    options.arguments.push_back(journal);
    plat::Process process;
    // With a blank command line the journal is the only word, and starting that would mean running
    // the journal itself; it is reported as a missing program instead.
    const int error = options.arguments.size() > 1 ? process.start(options) : ENOENT;
    if (error == 0) {
        // A program that started may still fail at once (the desktop's opener with no program for
        // text files): it is watched, and its failure reported, rather than taken for success.
        KillTimer(hwnd, kJournalViewerTimer);
        // A viewer from an earlier journal is let go before its slot is reused, so it keeps
        // running unwatched.
        journalViewer.detach();
        journalViewer = std::move(process);
        journalViewerText = commandLine + " " + journal;
        journalViewerChecks = 0;
        SetTimer(hwnd, kJournalViewerTimer, kJournalViewerCheckMs, nullptr);
        setStatusText(std::string());
        return true;
    }
    const std::string text =
        format("Could not launch text editor %s", commandLine + " " + journal) + startFailureReason(error);
    ask(text, MB_OK | MB_ICONEXCLAMATION);
    setStatusText(text);
    return false;
}

// The text viewer used when the editor names none: the desktop's opener of text files.
inline constexpr const char* kDefaultTextViewer = "xdg-open";

void CCheckPointDialog::checkJournalViewer() {
    if (journalViewer.ended()) {
        // The timer must stop before the message box opens: the box runs its own message loop, in
        // which further ticks would report the same failure again.
        KillTimer(hwnd, kJournalViewerTimer);
        const int code = journalViewer.exitCode();
        if (code == 0) return;
        // The opener's own codes: 3 no program for the file's kind, 4 the program it chose failed.
        std::string why = "it ended with exit code " + std::to_string(code);
        if (code == 3) why = "no program is set to show text files";
        else if (code == 4) why = "the program chosen to show it failed";
        const std::string text = "Could not show the journal: " + journalViewerText + " (" + why + ").";
        setStatusText(text);
        ask(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A viewer that still runs after a while shows the journal: it goes on alone.
    if (++journalViewerChecks >= kJournalViewerChecks) {
        // Letting go only ends the watching; the viewer itself is not stopped.
        KillTimer(hwnd, kJournalViewerTimer);
        journalViewer.detach();
    }
}

void CCheckPointDialog::onShowJournal() {
    currentCommand = cmdJournal;
    setStatusText("Creating journal file...please wait");
    // The journal goes to the user's private runtime folder, never a shared one where another
    // user could place a file or link of that name first.
    const std::string folder = plat::runtimeFolder();
    if (folder.empty()) {
        ask("Cannot get windows directory!", MB_OK | MB_ICONEXCLAMATION);
        setStatusText("Cannot get windows directory!");
        return;
    }
    std::string journal = folder;
    appendPathName(journal, "_DSNJNL_.TXT");
    // Any journal from an earlier run is removed first, so that finding the file after
    // createJournal shows that this run wrote it.
    std::remove(journal.c_str());
    if (createJournal(designPath.c_str(), journal.c_str()) != 0 || !pathExists(journal)) {
        const std::string text = format("Could not create or write to journal file %s", journal);
        ask(text, MB_OK | MB_ICONEXCLAMATION);
        setStatusText(text);
        return;
    }
    if (callback) {
        char command[2048] = {};
        callback(nullptr, 5, command, sizeof command);
        command[sizeof command - 1] = '\0';
        // If the configured editor cannot be started, launchEditor has already told the user, and
        // the default viewer below is tried next.
        if (command[0] && launchEditor(command, journal)) return;
    }
    launchEditor(kDefaultTextViewer, journal);
}

void CCheckPointDialog::onHelp() {
    currentCommand = cmdHelp;
    showHelpTopic(hwnd, HELP_CHECKPOINTS);
}

INT_PTR checkpointDialogProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* d = reinterpret_cast<CCheckPointDialog*>(GetWindowLongPtr(h, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        d = reinterpret_cast<CCheckPointDialog*>(lParam);
        SetWindowLongPtr(h, DWLP_USER, lParam);
        // The handle must be set before onInitDialog, whose methods reach the controls through it.
        d->hwnd = h;
        d->onInitDialog();
        return FALSE;  // the list has the focus
    case WM_COMMAND:
        if (!d || HIWORD(wParam) != BN_CLICKED) break;
        switch (LOWORD(wParam)) {
        case IDC_PROPERTIES: d->onShowProperties(); return TRUE;
        case IDC_OPEN: d->onOpenCheckpoint(); return TRUE;
        case IDC_CREATE: d->onCreateCheckpoint(); return TRUE;
        case IDC_RESTORE: d->onRestoreCheckpoint(); return TRUE;
        case IDC_DELETE: d->onDeleteCheckpoint(); return TRUE;
        case IDC_JOURNAL: d->onShowJournal(); return TRUE;
        case IDHELP: d->onHelp(); return TRUE;
        case IDOK:
        case IDCANCEL: EndDialog(h, LOWORD(wParam)); return TRUE;
        default: break;
        }
        break;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!d || !hdr || hdr->idFrom != static_cast<UINT_PTR>(IDC_CPLIST)) break;
        if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK) {
            const auto* nm = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            const int event = hdr->code == NM_DBLCLK ? 2 : 1;
            // A click on the empty part of the list carries no valid row. The selection is dropped
            // only if the list itself reports no selected row, so the buttons keep matching what
            // is highlighted.
            if (nm->iItem >= 0 && nm->iItem < d->rowCount()) {
                d->onListEvent(nm->iItem, event);
            } else if (SendMessage(hdr->hwndFrom, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) < 0) {
                d->onListEvent(-1, -1);
            }
        }
        break;
    }
    case WM_TIMER:
        // The id is compared so that ticks of other timers fall through unhandled.
        if (!d || wParam != kJournalViewerTimer) break;
        d->checkJournalViewer();
        return TRUE;
    case WM_DESTROY: {
        // The library context that Create and Restore loaded goes with the window.
        WaitCursor wait;
        RemoveIniFileContext();
        if (d) {
            KillTimer(h, kJournalViewerTimer);
            // Closing the dialog leaves a running viewer open, since the user may still be reading
            // the journal.
            d->journalViewer.detach();
        }
        // With the handle cleared, setStatusText does nothing and rowCount returns 0, so late
        // calls cannot reach a destroyed window.
        if (d) d->hwnd = 0;
        break;
    }
    default: break;
    }
    return FALSE;
}

}  // namespace markstone
