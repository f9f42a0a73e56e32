// The dialogs that pick, copy, remove, merge and export the entries of a symbol or package
// library. Each shows one library's entry list (mgrUtils::fillPartNames): one row per name and
// alias, a name met earlier in the library as "(name)" (flagged, refused when chosen) and, where
// the dialog shows them, an AKO entry as "name  (AKO base)". A row's name is its text up to the
// first blank; names compare without regard to case.
//
// Shared commands: OK or a double click in the list (401) accepts; Cancel or Close ends with 2; a
// selection puts the row's name into the name field (301). Copy Part and Get Symbol Graphics
// select the first row that begins with what is typed in 301, and close with 501 for Select Lib
// (the caller lets the user choose another source library and runs the dialog again).
//
// Only Remove (index entries marked deleted, the library marked changed) and Export (a definition
// written to a file of its own) change anything; the other dialogs answer names to their caller.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/dialogs/mgrutils.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <string>
#include <vector>

class genericLib;
class indexlib;
class libdef;
class pkglib;
class symlib;

// Messages of the library entry dialogs.
constexpr unsigned msgPartNotFound = 3220;           // "Part not found"
constexpr unsigned msgNameRepeated = 13013;          // "This symbol name or alias appears previously in this library"
constexpr unsigned msgNameInTarget = 13014;          // "... appears previously in the current library"
constexpr unsigned msgChangeNameOrOk = 23805;        // ".  Change new name or press OK in dialog to continue."
constexpr unsigned msgLibraryLabel = 23804;          // "Library: %s"
constexpr unsigned msgNewLibrary = 23835;            // "<new>"
constexpr unsigned msgAkoBaseDelete = 13027;         // "This is an AKO base part.  Press Delete in dialog to continue"
constexpr unsigned msgNameNotSpecified = 13015;      // "Symbol name not specified"
constexpr unsigned msgInvalidFormat = 3201;          // "Invalid format: "
constexpr unsigned msgRemovePackageCaption = 23859;  // "Remove Package Definition"
constexpr unsigned msgPkgNameLabel = 23864;          // "Pkg Name:"
constexpr unsigned msgNewPkgNameLabel = 23865;       // "New Pkg Name:"
constexpr unsigned msgExistingPkgNameLabel = 23866;  // "Existing Pkg Name:"

// Control ids of the entry dialogs.
enum libEntryControl : int {
    entryName = 301,
    entryExisting = 302,
    entryFile = 302,
    entryList = 401,
    entrySelectLib = 501,
    entryLabel1 = 601,
    entryLabel2 = 602,
    entryLabel3 = 603,
    entryLibraryLabel = 604
};

// "Get": the name of an entry to edit.
class mgrParts : public dlgMgr {
public:
    // Caption and label 601 replace the template's when given.
    mgrParts(genericLib* library, const char* caption = nullptr, const char* nameLabel = nullptr);
    ~mgrParts() override;

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    // The accepted name (null before OK).
    const char* chosenName() const { return chosen_; }
    int rowCount() const { return count_; }

protected:
    // The row whose name is `name` (no case), -1 when none.
    int findRow(const std::string& name) const;

    genericLib* library_;
    const char* caption_;
    const char* nameLabel_;
    choiceEntry* names_ = nullptr;
    int count_ = 0;
    int selected_ = -1;
    char* chosen_ = nullptr;
};

// "Copy Part": an existing entry of the source library and the new name it gets in the target.
class mgrCpSym : public mgrUtils, public dlgMgr {
public:
    // source null: the target is its own source. Label ids 0 keep the template's texts.
    mgrCpSym(genericLib* target, genericLib* source, const char* caption, unsigned newLabel, unsigned existingLabel,
             unsigned listLabel);
    ~mgrCpSym() override;

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    const char* newName() const { return newName_; }
    const std::string& existingName() const { return existing_; }
    // Set once the user was told that the new name exists in the target and pressed OK again.
    int overwriteConfirmed() const { return overwrite_; }

private:
    genericLib* target_;
    genericLib* source_;
    const char* caption_;
    unsigned labels_[3];
    choiceEntry* targetNames_ = nullptr;
    int targetCount_ = 0;
    choiceEntry* sourceNames_ = nullptr;
    int sourceCount_ = 0;
    int selected_ = -1;
    std::string existing_;
    char* newName_ = nullptr;
    int overwrite_ = 0;
    std::string overwriteName_;  // the name the overwrite was confirmed for
};

// "Remove" (symbols) and, with the package flag, "Remove Package Definition".
class mgrDel : public mgrUtils, public dlgMgr {
public:
    // `open` is the definition open in the editor (or null).
    mgrDel(genericLib* library, libdef* open);
    ~mgrDel() override;

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    // The definition open in the editor, null once its entry was removed.
    libdef* openDefinition() const { return open_; }
    // Set when a removed AKO base was the base of the definition open in the editor.
    int baseRemoved() const { return baseRemoved_; }
    int rowCount() const { return count_; }

protected:
    mgrDel(genericLib* library, libdef* open, bool packages);
    int deleteEntry();

    genericLib* library_;
    libdef* open_;
    bool packages_;
    choiceEntry* names_ = nullptr;
    int count_ = 0;
    int selected_ = -1;
    char selectedText_[100] = {};
    int confirmed_ = 0;
    const indexlib* confirmedFor_ = nullptr;
    int baseRemoved_ = 0;
};

class mgrDelPkg : public mgrDel {
public:
    mgrDelPkg(pkglib* library, libdef* open);
};

// "Get Symbol Graphics": the symbol whose graphics the caller merges into the one being edited.
class mgrMerge : public mgrUtils, public dlgMgr {
public:
    mgrMerge(genericLib* target, genericLib* source);
    ~mgrMerge() override;

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    const std::string& chosenName() const { return chosen_; }

private:
    genericLib* target_;
    genericLib* source_;
    choiceEntry* targetNames_ = nullptr;
    int targetCount_ = 0;
    choiceEntry* sourceNames_ = nullptr;
    int sourceCount_ = 0;
    int selected_ = -1;
    std::string chosen_;
};

// "Export Parts": writes entries to files of their own (".sym"), one at a time, until Close.
class mgrExpt : public mgrParts {
public:
    explicit mgrExpt(symlib* library);

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    // How many definitions were written.
    int exported = 0;

protected:
    mgrExpt(genericLib* library, const char* caption, bool packages);
    bool packages_;
};

// The working folder as the Export dialog's two-line field shows it: a folder longer than the
// field's 32 characters by its end after "...", since a path has no blanks to break it at.
std::string exportFolderText(const std::string& folder);

// "Export Parts" for a package library (".pkg").
class mgrExptPkg : public mgrExpt {
public:
    mgrExptPkg(pkglib* library, const char* caption);
};

// The layouts of these dialogs (registered by registerDialogResources).
std::vector<dlglayout::dialogLayout> libraryEntryLayouts();
void registerLibraryEntryResources(HINSTANCE instance = 0);
