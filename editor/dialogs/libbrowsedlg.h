// Import (a definition file read into a library under a chosen name) and the Library Browser (a
// part picked from the libraries of a list).
//
// Import lists the files of one folder that have the library's extension (401) and takes a typed
// path (301): a name with "*" or "?" only filters the list. Other folders are reached through the
// desktop's file chooser (Browse, 501), which stands where drive and folder lists used to be.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/commondlg.h"

#include <string>
#include <vector>

class curlibs;
class genericLib;
class libsymdef;
class symlib;

constexpr unsigned msgSpecifyFileName = 204;     // "Please specify a valid file name"
constexpr unsigned msgSpecifyName = 1030;        // "Please specify a name"
constexpr unsigned msgEnterPartName = 13016;     // "Please enter a part name or select one from the list"
constexpr unsigned msgInEarlierLibrary = 13004;  // "This symbol also appears in a previous library"

enum importControl : int {
    importPath = 301,
    importPart = 302,
    importFiles = 401,
    importBrowse = 501,
    importFolder = 601,
    importPartLabel = 602
};

class mgrImpt : public mgrOpen {
public:
    // extension ".sym" or ".pkg"; the label of the part name (602) when given.
    mgrImpt(genericLib* library, const char* extension, const char* title, const char* partLabel);
    ~mgrImpt() override;

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    // After result 1: the file and the name to read it in as.
    const char* partName() const { return partName_; }
    const char* filePath() const { return path_; }
    const char* folder() const { return record_.directory; }

private:
    // Takes a path: the lists show its folder; 1 when it names a file (no wildcard).
    int takePath(const std::string& path);

    genericLib* library_;
    const char* partLabel_;
    char* partName_ = nullptr;
};

// What the caller asks of the Library Browser and reads back.
struct partRequest {
    std::string library;  // the chosen library's path
    std::string part;     // the part's name
    int filter = 0;       // symbol type letter of the parts listed (0: all)
    int partRow = 0;
    int libraryRow = 0;
    libsymdef* found = nullptr;  // out: the part, loaded from its library (owned by its entry)
    symlib* current = nullptr;   // the library the part is taken from
    curlibs* libraries = nullptr;
};

enum browserControl : int { browserName = 301, browserDescription = 302, browserParts = 401, browserLibraries = 402 };

class mgrGetp : public dlgMgr {
public:
    mgrGetp(partRequest* request, const char* caption, int filter);
    ~mgrGetp() override;

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

private:
    symlib* libraryAt(int row) const;
    void fillParts();
    void describe();
    void showName(const std::string& name);
    bool inEarlierLibrary(const std::string& name, int row) const;

    partRequest* request_;
    const char* caption_;
    choiceEntry* parts_ = nullptr;
    int partCount_ = 0;
    choiceEntry* libraries_ = nullptr;
    int libraryCount_ = 0;
    int settingName_ = 0;
};

std::vector<dlglayout::dialogLayout> libraryBrowseLayouts();
void registerLibraryBrowseResources(HINSTANCE instance = 0);
