// Page Info, Where, Create Page, Delete Page, Select Page and Copy Page (see pagedlg.h).
#include "editor/dialogs/pagedlg.h"

#include "editor/dialogs/dlgpattern.h"
#include "editor/dialogs/libentrynames.h"
#include "editor/document/schematic.h"
#include "editor/foundation/gui/msgboxes.h"
#include "platform/base/nocase.h"
#include "runtime/textutil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace dlglayout;
using namespace pagedlg;
using libentry::closeWith;

namespace {

// Builds the array that listFill shows and mgrSelPg keeps. Every text is a separate strDup copy
// marked as owned, so the strings passed in may go away afterwards; the destructor of mgrSelPg
// hands the array and its count to freeChoices. An empty input gives nullptr, which goes with a
// count of 0.
choiceEntry* makeEntries(const std::vector<std::string>& texts) {
    if (texts.empty()) return nullptr;
    auto* entries = new choiceEntry[texts.size()];
    for (std::size_t i = 0; i < texts.size(); ++i) {
        entries[i].text = strDup(texts[i].c_str());
        entries[i].owned = 1;
    }
    return entries;
}

}  // namespace

// A tab parts the number from the title, and fillPageList's tab stop turns that into two columns.
// The title is cut at 80 bytes or padded with blanks to 80, so page 3 becomes " 3", a tab and 80
// bytes: 83 in all, which fits the buffer.
std::vector<std::string> selectPageEntries(const std::vector<std::string>& titles) {
    std::vector<std::string> out;
    char line[110];
    for (std::size_t i = 0; i < titles.size(); ++i) {
        std::snprintf(line, sizeof line, "%2d\t%-*.80s", static_cast<int>(i + 1), 80, titles[i].c_str());
        out.emplace_back(line);
    }
    return out;
}

// This list has no tab stops, so a single blank parts number and title. snprintf cuts the line at
// 89 bytes, which leaves 86 for the title of a page below 100.
std::vector<std::string> copyPageEntries(const std::vector<std::string>& titles) {
    std::vector<std::string> out;
    char line[90];
    for (std::size_t i = 0; i < titles.size(); ++i) {
        std::snprintf(line, sizeof line, "%2d %s", static_cast<int>(i + 1), titles[i].c_str());
        out.emplace_back(line);
    }
    return out;
}

// ---- Page Info ------------------------------------------------------------------------------------

mgrEdPg::mgrEdPg(const char* pageTitle, std::uint32_t simOnly) : dlgMgr(0), simulationOnly(simOnly) {
    setTemplate("DLGEDPG");
    // A bounded copy into the dialog's own buffer, so the caller's string is not needed after
    // construction.
    copyOut(pageTitle, title, sizeof title);
}

int mgrEdPg::initDialog() {
    setItemText(pageInfoTitle, title);
    focusItem(pageInfoTitle);
    if (simulationOnly) checkItem(pageInfoSimOnly);
    return 0;
}

// Any id but OK leaves the members alone, so title and simulationOnly keep what the constructor
// got. After OK simulationOnly is exactly 1 or 0, whatever nonzero value came in.
int mgrEdPg::apply(int id) {
    if (id != IDOK) return 0;
    getItemText(pageInfoTitle, title, sizeof title);
    simulationOnly = isItemChecked(pageInfoSimOnly) ? 1 : 0;
    return 1;
}

// ---- Where ----------------------------------------------------------------------------------------

mgrWhere::mgrWhere(const whereRecord& record) : dlgMgr(0), record_(record) { setTemplate("DLGWHERE"); }

// Both pointers of the record may be null, and their fields then stay unset. hierarchyPath is kept
// as a bare pointer, so its text must still exist when the dialog opens.
int mgrWhere::initDialog() {
    if (record_.design) setItemText(whereDesign, record_.design->filePath().c_str());
    if (record_.hierarchyPath) setItemText(wherePath, record_.hierarchyPath);
    for (const std::string& level : record_.levels) listAddString(whereLevels, level.c_str());
    focusItem(IDOK);
    return 0;
}

// ---- Create Page ----------------------------------------------------------------------------------

mgrNewPg::mgrNewPg(int n) : dlgMgr(0), maxNumber(n), number(n) { setTemplate("DLGNEWPG"); }

// The field starts with the constructor's number, which is also the highest one apply accepts:
// mgrNewPg(5) shows 5 and takes 1 to 5.
int mgrNewPg::initDialog() {
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    setItemText(newPageNumber, text);
    focusItem(newPageTitle);
    return 0;
}

// The number is checked before anything is stored, so a refused entry leaves both number and title
// as they were.
int mgrNewPg::apply(int id) {
    if (id != IDOK) return 0;
    char text[12];
    getItemText(newPageNumber, text, sizeof text);
    const long n = std::strtol(text, nullptr, 10);  // no digits read as 0, which is refused
    // The range is tested on the long, before the cast to int, so a long run of digits cannot wrap
    // round to a valid page number.
    if (n < 1 || n > maxNumber) {
        errorBoxId(msgIllegalPageNumber, window);
        focusItem(newPageNumber);
        return 0;
    }
    number = static_cast<int>(n);
    getItemText(newPageTitle, title, sizeof title);
    return 1;
}

// numberOut may be null when just the title is wanted. Before a successful OK this gives the
// constructor's number and an empty title.
int mgrNewPg::getResult(char* titleOut, int size, int* numberOut) const {
    if (numberOut) *numberOut = number;
    return copyOut(title, titleOut, size);
}

// ---- Delete Page ----------------------------------------------------------------------------------

mgrDelPg::mgrDelPg() {
    // The texts are loaded at construction, so the strings must be registered before an mgrDelPg
    // is built.
    loadResString(msgDeletePageCaption, caption, sizeof caption);
    loadResString(msgDeletePageText, text, sizeof text);
}

// Any answer other than IDOK counts as Cancel. result stays 0 until the question has been asked.
int mgrDelPg::run() {
    result = confirmOkCancel(caption, text, 0, 1) == IDOK ? 1 : 2;
    return result;
}

// ---- Select Page ----------------------------------------------------------------------------------

mgrSelPg::mgrSelPg(schematic* design, int page) : dlgMgr(0), pageNumber(page) {
    setTemplate("DLGSELPG");
    // A null design is treated as one with no titles, so the dialog gets an empty page list.
    build(design ? design->pageTitles() : std::vector<std::string>{});
}

mgrSelPg::mgrSelPg(const std::vector<std::string>& titles, int page) : dlgMgr(0), pageNumber(page) {
    setTemplate("DLGSELPG");
    build(titles);
}

mgrSelPg::~mgrSelPg() { freeChoices(entries_, entryCount_); }

// Overwrites entries_ without freeing it, so it may run once per object; each constructor calls it
// once. Array and count come from the same texts, which keeps entry() within bounds.
void mgrSelPg::build(const std::vector<std::string>& titles) {
    const std::vector<std::string> texts = selectPageEntries(titles);
    entries_ = makeEntries(texts);
    entryCount_ = static_cast<int>(texts.size());
}

// The tab stop works because the layout gives this list the LBS_USETABSTOPS style; without the
// style the tabs would not be expanded into columns.
void mgrSelPg::fillPageList() {
    const int stop = 20;
    listSetTabStops(selectPageList, 1, &stop);
    listFill(selectPageList, entries_, entryCount_, 0);
}

int mgrSelPg::initDialog() {
    fillPageList();
    // Pages count from 1 and rows from 0, so page 3 selects row 2.
    listSetCurSel(selectPageList, pageNumber - 1);
    focusItem(selectPageList);
    return 0;
}

// pageNumber follows the selection at once, so it may have changed even if the user then cancels;
// a caller must look at the dialog's result before using it. A double click in the list counts as
// OK.
int mgrSelPg::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    switch (id) {
    case selectPageList:
        if (code == LBN_SELCHANGE) {
            const int row = listCurSel(selectPageList);
            // A negative row means that nothing is selected, and the last page number is kept.
            if (row >= 0) pageNumber = row + 1;
        } else if (code == LBN_DBLCLK) {
            return closeWith(*this, IDOK);
        }
        return 0;
    case IDOK: return closeWith(*this, IDOK);
    case IDCANCEL: return closeWith(*this, IDCANCEL);
    default: return 0;
    }
}

// ---- Copy Page ------------------------------------------------------------------------------------

namespace {

// The folder of a path with its separator, its base name and its extension with the dot.
struct splitPath {
    std::string folder, base, extension;
};

// "/work/top.sch" gives "/work/", "top" and ".sch"; a bare "top.sch" gives an empty folder.
// Callers join folder and name by plain concatenation, hence the added separator. The root folder
// already ends in one and gets no second.
splitPath split(const std::string& path) {
    const std::filesystem::path p(path);
    splitPath s;
    s.folder = p.parent_path().string();
    if (!s.folder.empty() && s.folder.back() != '/') s.folder += '/';
    s.base = p.stem().string();
    s.extension = p.extension().string();
    return s;
}

}  // namespace

mgrCpyPg::mgrCpyPg(schematic* current, const char* initialPath, pageSourceDesigns designs)
    : dlgMgr(0), current_(current), designs_(std::move(designs)) {
    setTemplate("DLGCPYPG");
    // The weakest choice of start folder: the folder of the current design's file replaces it
    // below, and "./" steps in when neither gives one.
    if (initialPath) copyOut(initialPath, directory_, sizeof directory_);
    const std::string own = current_ ? current_->filePath() : std::string();
    if (!own.empty()) {
        const splitPath s = split(own);
        copyOut(s.folder.c_str(), directory_, sizeof directory_);
        copyOut(s.extension.c_str(), extension_, sizeof extension_);
        // The browser starts with a wildcard in place of the design's own base name, but keeps the
        // design's extension.
        copyOut("*", fileName_, sizeof fileName_);
    }
    // From here on directory_ is not empty, which the index strlen - 1 in the next test relies on.
    if (!*directory_) copyOut("./", directory_, sizeof directory_);
    // fileClicked appends a file name straight to directory_, so the separator must be there. It
    // is added only if there is room for it and the terminator.
    if (directory_[std::strlen(directory_) - 1] != '/' && std::strlen(directory_) + 1 < sizeof directory_)
        std::strcat(directory_, "/");
}

mgrCpyPg::~mgrCpyPg() { dropChosen(); }

// Gives back the one reference held on the chosen design. The page entries and flags describe that
// design, so they go with it. Repeating the call does no harm, because chosen_ is null after the
// first.
void mgrCpyPg::dropChosen() {
    if (chosen_ && designs_.release) designs_.release(chosen_);
    chosen_ = nullptr;
    pageEntries_.clear();
    flags_.clear();
}

// Refills both lists from directory_, fileName_ and extension_, which must be set first. The path
// label is updated even when a listing fails, and one message covers a failure of either list.
void mgrCpyPg::fillBrowser() {
    char buffer[600];
    const int filesListed = listFiles(buffer, sizeof buffer, directory_, fileName_, extension_, copyPageFiles, 0);
    std::string folders = std::string(directory_) + "*";
    char folderBuffer[600];
    copyOut(folders.c_str(), folderBuffer, sizeof folderBuffer);
    const int foldersListed = listDirectories(folderBuffer, copyPageFolders, 0);
    setItemText(copyPagePath, directory_);
    if (!filesListed || !foldersListed) errorBoxId(msgFileNameNotValid, window);
}

// Makes the design at this path the chosen one and shows its pages. The previous design is
// released first, so at most one reference is held, and a failed open leaves nothing chosen and OK
// disabled.
void mgrCpyPg::listPagesOf(const std::string& path) {
    dropChosen();
    listFill(copyPagePages, nullptr, 0, 0);
    const splitPath s = split(path);
    // A base name that starts with '*' is a pattern, not a file: nothing is opened, the page list
    // stays empty and OK is disabled.
    if (!path.empty() && (s.base.empty() || s.base[0] != '*')) {
        const std::string own = current_ ? current_->filePath() : std::string();
        if (current_ && !own.empty() && plat::equalNoCase(own, path)) {
            // The design on show: another reference, never a second copy of it.
            chosen_ = current_;
            if (designs_.addRef) designs_.addRef(chosen_);
        } else {
            schematic* opened = nullptr;
            const int code = designs_.open ? designs_.open(path, &opened) : static_cast<int>(msgFileNameNotValid);
            if (code != 0 || !opened) {
                // A design handed out together with an error code still carries a reference, which
                // must be given back here.
                if (opened && designs_.release) designs_.release(opened);
                // A code of 0 without a design is reported as an invalid file name, so the user
                // gets a message in both cases.
                errorBoxId(static_cast<unsigned>(code ? code : msgFileNameNotValid), window);
                disableItem(IDOK);
                return;
            }
            chosen_ = opened;
        }
        pageEntries_ = copyPageEntries(chosen_->pageTitles());
        flags_.assign(pageEntries_.size(), 0);
    }
    for (const std::string& e : pageEntries_) listAddString(copyPagePages, e.c_str());
    if (!pageEntries_.empty()) {
        listSelectItem(copyPagePages, 0);
        // onCommand only toggles flags, so the flag of the row selected here must be set by hand.
        // Otherwise a click that deselects page 1 would mark it for copying.
        flags_[0] = 1;
        enableItem(IDOK);
    } else {
        disableItem(IDOK);
    }
}

int mgrCpyPg::initDialog() {
    // The file list must be filled before the current design's name can be selected in it.
    fillBrowser();
    const std::string own = current_ ? current_->filePath() : std::string();
    if (!own.empty()) {
        setItemText(copyPageName, own.c_str());
        listSelectString(copyPageFiles, split(own).base.c_str());
        listPagesOf(own);
        focusItem(copyPagePages);
    } else {
        focusItem(copyPageFiles);
        disableItem(IDOK);
    }
    return 0;
}

void mgrCpyPg::folderClicked() {
    char text[300];
    if (listGetSelectedText(copyPageFolders, text, sizeof text) <= 0) return;
    std::string entry = text;
    // A folder entry "[name]" becomes "name/"; any other text gets the separator.
    if (entry.size() >= 2 && entry.front() == '[' && entry.back() == ']') entry = entry.substr(1, entry.size() - 2);
    if (entry.empty() || entry.back() != '/') entry += '/';
    entry += "*";
    entry += extension_;
    setItemText(copyPageName, entry.c_str());
}

void mgrCpyPg::folderDoubleClicked() {
    char text[301];
    getItemText(copyPageName, text, sizeof text);
    if (!*text) {
        errorBoxId(msgSpecifyValidFile, window);
        return;
    }
    std::string typed = text;
    if (typed[0] != '/') typed = std::string(directory_) + typed;
    const std::filesystem::path normal = std::filesystem::path(typed).lexically_normal();
    const splitPath s = split(normal.string());
    // The chosen design came from the old folder's list, so it is released and OK stays disabled
    // until a file is picked again.
    dropChosen();
    listFill(copyPagePages, nullptr, 0, 0);
    disableItem(IDOK);
    copyOut(s.folder.empty() ? "/" : s.folder.c_str(), directory_, sizeof directory_);
    if (!s.extension.empty()) copyOut(s.extension.c_str(), extension_, sizeof extension_);
    copyOut(s.base.empty() ? "*" : s.base.c_str(), fileName_, sizeof fileName_);
    fillBrowser();
}

// fileName_ takes the base name without extension, since takeResult reports the two separately.
// The pages are then read from the full path.
void mgrCpyPg::fileClicked() {
    char name[256];
    if (listGetSelectedText(copyPageFiles, name, sizeof name) <= 0) return;
    setItemText(copyPageName, name);
    copyOut(split(name).base.c_str(), fileName_, sizeof fileName_);
    listPagesOf(std::string(directory_) + name);
}

// OK needs a chosen design and at least one flagged page; a return of 0 keeps the dialog open.
int mgrCpyPg::apply(int id) {
    if (id != IDOK) return 0;
    if (!chosen_ || pageEntries_.empty()) return 0;
    bool any = false;
    for (int f : flags_) any = any || f;
    if (!any) {
        errorBoxId(msgIllegalPageNumber, window);
        return 0;
    }
    return 1;
}

// Both the OK button and a double click on a file or page go through apply before closing, so
// neither can close the dialog without a flagged page.
int mgrCpyPg::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    switch (id) {
    case copyPageName:
        if (code == EN_CHANGE) libentry::selectTyped(*this, copyPageName, copyPageFiles);
        return 0;
    case copyPageFolders:
        if (code == LBN_SELCHANGE) folderClicked();
        else if (code == LBN_DBLCLK) folderDoubleClicked();
        return 0;
    case copyPageFiles:
        if (code == LBN_SELCHANGE) fileClicked();
        else if (code == LBN_DBLCLK) return apply(IDOK) ? closeWith(*this, IDOK) : 0;
        return 0;
    case copyPagePages:
        if (code == LBN_SELCHANGE) {
            const int row = listCaretIndex(copyPagePages);
            // The caret is on the row just clicked, and its flag flips with the selection: 0 to 1
            // on the first click, back to 0 on the next. The bounds test covers an empty list.
            if (row >= 0 && row < static_cast<int>(flags_.size())) flags_[static_cast<std::size_t>(row)] ^= 1;
        } else if (code == LBN_DBLCLK) {
            return apply(IDOK) ? closeWith(*this, IDOK) : 0;
        }
        return 0;
    case IDOK: return apply(IDOK) ? closeWith(*this, IDOK) : 0;
    case IDCANCEL: return closeWith(*this, IDCANCEL);
    default: (void)lParam; return 0;
    }
}

// Moves the reference to the caller, who must release it. Clearing chosen_ keeps the destructor
// from releasing it a second time. The page count is read before the entries are cleared.
void mgrCpyPg::takeResult(copyPageResult& out) {
    out.design = chosen_;
    copyOut(directory_, out.directory, sizeof out.directory);
    copyOut(fileName_, out.fileName, sizeof out.fileName);
    copyOut(extension_, out.extension, sizeof out.extension);
    out.pageCount = static_cast<int>(pageEntries_.size());
    out.flags = std::move(flags_);
    chosen_ = nullptr;  // the caller holds the reference now
    pageEntries_.clear();
    flags_.clear();
}

// ---- Layouts and strings --------------------------------------------------------------------------

std::vector<dialogLayout> pageDialogLayouts() {
    const std::vector<cell> okCancel = {defButton("OK", IDOK), button("Cancel", IDCANCEL)};
    return {
        {"DLGEDPG",
         "Page Info",
         {{label("&Page Title:"), field(pageInfoTitle, 40)}, {gap(), check("&Simulation Only", pageInfoSimOnly)}},
         okCancel},
        {"DLGWHERE",
         "Where",
         {{label("Current Schematic:"), field(whereDesign, 44).with(ES_READONLY)},
          {label("Hierarchy Path:"), field(wherePath, 44).with(ES_READONLY)},
          {label("Levels Pushed Into:"), list(whereLevels, 44, 6)}},
         {defButton("OK", IDOK)}},
        {"DLGNEWPG",
         "Create Page",
         {{label("Page &Title:"), field(newPageTitle, 40)}, {label("Page &Number:"), number(newPageNumber, 6)}},
         okCancel},
        {"DLGSELPG",
         "Select Page",
         {{label("Page"), label("Title")}, {list(selectPageList, 48, 10).with(LBS_USETABSTOPS).over(2)}},
         okCancel},
        {"DLGCPYPG",
         "Copy Page",
         {{label("&Schematic Name:"), field(copyPageName, 30).over(2)},
          {label("Path:"), message(copyPagePath, 40, 1).with(SS_PATHELLIPSIS).over(2)},
          {label("&Directory"), label("Schematic &File"), label("&Page")},
          {list(copyPageFolders, 18, 10), list(copyPageFiles, 18, 10),
           list(copyPagePages, 24, 10).with(LBS_MULTIPLESEL)}},
         okCancel},
    };
}

void registerPageDialogResources(HINSTANCE instance) {
    // Must run before these dialogs are opened or an mgrDelPg is built, as they find their texts
    // and layouts by number and name.
    ui::registerStrings({{msgIllegalPageNumber, "Illegal page number"},
                         {msgPageInUse,
                          "The specified page is in use and cannot be copied:\r\n%s p.%.1d\r\n"
                          "Please close all views before copying."},
                         {msgFileNameNotValid, "File name is not valid."},
                         {msgSpecifyValidFile, "Please specify a valid file name"},
                         {msgDeletePageCaption, "Delete Page"},
                         {msgDeletePageText, "Delete current schematic page?"}},
                        instance);
    for (const dialogLayout& l : pageDialogLayouts()) registerLayout(l, instance);
}
