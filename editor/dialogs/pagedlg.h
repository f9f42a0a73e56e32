// The dialogs of the page commands: Page Info (`mgrEdPg`), Where (`mgrWhere`), Create Page
// (`mgrNewPg`), Delete Page (`mgrDelPg`), Select Page (`mgrSelPg`, also the page list of the Print
// and Export dialogs) and Copy Page (`mgrCpyPg`, the pages of another design picked through a folder
// and file browser).
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class schematic;

namespace pagedlg {
constexpr unsigned msgIllegalPageNumber = 13005;  // "Illegal page number"
constexpr unsigned msgPageInUse = 29173;          // "The specified page is in use and cannot be copied: ..."
constexpr unsigned msgFileNameNotValid = 203;     // "File name is not valid."
constexpr unsigned msgSpecifyValidFile = 204;     // "Please specify a valid file name"
constexpr unsigned msgDeletePageCaption = 23806;  // "Delete Page"
constexpr unsigned msgDeletePageText = 23807;     // "Delete current schematic page?"
}  // namespace pagedlg

// The entries of the page lists: "%2d\t%-80s" (Select Page) and "%2d %s" (Copy Page), one per title,
// numbered from 1.
std::vector<std::string> selectPageEntries(const std::vector<std::string>& titles);
std::vector<std::string> copyPageEntries(const std::vector<std::string>& titles);

// ---- Page Info ------------------------------------------------------------------------------------

enum pageInfoControl : int { pageInfoTitle = 301, pageInfoSimOnly = 201 };

class mgrEdPg : public dlgMgr {
public:
    mgrEdPg(const char* title, std::uint32_t simulationOnly);
    int initDialog() override;
    int apply(int id) override;

    char title[81] = {};
    std::uint32_t simulationOnly = 0;
};

// ---- Where ----------------------------------------------------------------------------------------

enum whereControl : int { whereDesign = 301, wherePath = 302, whereLevels = 401 };

struct whereRecord {
    schematic* design = nullptr;          // may be null
    std::vector<std::string> levels;      // the levels pushed into, outermost first
    const char* hierarchyPath = nullptr;  // may be null
};

class mgrWhere : public dlgMgr {
public:
    explicit mgrWhere(const whereRecord& record);
    int initDialog() override;

private:
    whereRecord record_;
};

// ---- Create Page ----------------------------------------------------------------------------------

enum newPageControl : int { newPageTitle = 301, newPageNumber = 302 };

class mgrNewPg : public dlgMgr {
public:
    explicit mgrNewPg(int number);
    int initDialog() override;
    int apply(int id) override;
    // The title (at most size - 1 characters) and the number; copyOut's outcome for the title.
    int getResult(char* titleOut, int size, int* numberOut) const;

    int maxNumber = 0;
    int number = 0;
    char title[81] = {};
};

// ---- Delete Page ----------------------------------------------------------------------------------

class mgrDelPg {
public:
    mgrDelPg();
    // The OK/Cancel question over the main window: 1 for OK, 2 for Cancel (also `result`).
    int run();

    char caption[41] = {};
    char text[81] = {};
    int result = 0;
};

// ---- Select Page ----------------------------------------------------------------------------------

enum selectPageControl : int { selectPageList = 401 };

class mgrSelPg : public dlgMgr {
public:
    // design may be null (no pages); pageNumber is 1-based.
    mgrSelPg(schematic* design, int pageNumber);
    // The same from the titles themselves (element n - 1 the title of page n).
    mgrSelPg(const std::vector<std::string>& titles, int pageNumber);
    ~mgrSelPg() override;

    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    int entryCount() const { return entryCount_; }
    const char* entry(int i) const { return i >= 0 && i < entryCount_ ? entries_[i].text : nullptr; }
    int pageNumber = 1;

protected:
    // Fills the list with the entries (one tab stop at 20 dialog units).
    void fillPageList();

    choiceEntry* entries_ = nullptr;
    int entryCount_ = 0;

private:
    void build(const std::vector<std::string>& titles);
};

// ---- Copy Page ------------------------------------------------------------------------------------

enum copyPageControl : int {
    copyPageName = 301,
    copyPageFolders = 401,
    copyPageFiles = 402,
    copyPagePages = 403,
    copyPagePath = 601
};

// How the Copy Page dialog reaches another design: the open-design list of the program opens a file
// (reusing a design already loaded) with one reference for the caller, adds a reference to a
// design, and releases one.
struct pageSourceDesigns {
    std::function<int(const std::string& path, schematic** out)> open;  // 0 or a message number
    std::function<void(schematic* design)> addRef;
    std::function<void(schematic* design)> release;
};

// What Copy Page hands its caller after OK (the caller then holds the design's reference).
struct copyPageResult {
    schematic* design = nullptr;
    char directory[260] = {};
    char fileName[256] = {};
    char extension[256] = {};
    int pageCount = 0;
    std::vector<int> flags;  // one per page, 1 = copy it
};

class mgrCpyPg : public dlgMgr {
public:
    // initialPath: the folder the browser starts in when the current design has no file.
    mgrCpyPg(schematic* current, const char* initialPath, pageSourceDesigns designs);
    ~mgrCpyPg() override;

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    // Hands the chosen design's reference, the folder fields, the page count and the flags to the
    // caller and clears them here.
    void takeResult(copyPageResult& out);

    schematic* chosen() const { return chosen_; }
    int pageCount() const { return static_cast<int>(pageEntries_.size()); }
    const std::vector<int>& flags() const { return flags_; }
    const char* directory() const { return directory_; }

private:
    void fillBrowser();
    void listPagesOf(const std::string& path);
    void dropChosen();
    void folderClicked();
    void folderDoubleClicked();
    void fileClicked();

    schematic* current_;
    pageSourceDesigns designs_;
    schematic* chosen_ = nullptr;
    std::vector<std::string> pageEntries_;
    std::vector<int> flags_;
    char directory_[260] = {};
    char fileName_[256] = "*";
    char extension_[256] = ".sch";
};

std::vector<dlglayout::dialogLayout> pageDialogLayouts();
void registerPageDialogResources(HINSTANCE instance = 0);
