// The dialogs that edit the lists inside a package definition, each on a record the package
// definition editor (pkgdefdlg.h) prepares and reconciles afterwards: the package types
// (`mgrPack1`), the gate types (`mgrGType`), the pin assignments of one gate type in one package
// type or the shared pins of a package type (`mgrPinAssign`), and the pin swaps of a gate type
// (`mgrPinSwap`, which stores them itself on OK). Also the package class configuration: the package
// types of each class (`mgrPackageClasses`) and the list of class names it opens (`mgrPackClasses`).
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"
#include "editor/libraries/pkgclass.h"

#include <string>
#include <vector>

class gateDesc;
class pinOut;
class pkgdef;

namespace pkgdlg {
// Message and question texts of these dialogs and of the package definition editor.
inline constexpr const char* entryInList = "This entry is already in the list";                          // 1011
inline constexpr const char* typeInList = "Package type is already in the list";                         // 1013
inline constexpr const char* duplicateNumber = "Warning:  duplicate pinumber ";                          // 1012
inline constexpr const char* nestedOpen = "Nested dialog must be closed before you can do this.";        // 1029
inline constexpr const char* pinNameRequired = "Pin name is required";                                   // 1040
inline constexpr const char* missingType = "Missing package type";                                       // 1042
inline constexpr const char* noCommas = "Commas are not allowed in pin numbers";                         // 1046
inline constexpr const char* validGates = "Valid gates are: ";                                           // 1056
inline constexpr const char* gateNotRecognized = "Gate name not recognized.\nEdit gate types first.";    // 1060
inline constexpr const char* twoPinsForSwap = "At least two pin names must be selected for a pin swap";  // 1061
inline constexpr const char* pinNotOnSymbol = "Pin name does not appear on symbol.  Save anyway?";       // 31205
inline constexpr const char* classTypesGo = "Package types defined for this class will be deleted.";     // 31207
inline constexpr const char* gateTypesCaption = "Edit Gate Types";                                       // 31208
inline constexpr const char* classesCaption = "Configure Package Classes";                               // 31209
inline constexpr const char* typesCaption = "Edit Package Types";                                        // 31210
inline constexpr const char* gateTypeGoes =
    "All pin assignments for this gate type will be deleted.  Continue?";                                     // 31212
inline constexpr const char* classLabel = "Package Class";                                                    // 31213
inline constexpr const char* savePinAssignment = "Save pin assignment?";                                      // 31214
inline constexpr const char* typeGoes = "Pin assignments for this package type will be deleted.  Continue?";  // 31217
inline constexpr const char* saveCaption = "Save";                                                            // 31218
inline constexpr const char* addNewType = "Add new package type?";                                            // 31221
inline constexpr const char* saveTypeChanges = "Save changes to current package type?";                       // 31224
inline constexpr const char* saveCurrentPin = "Save current pin assignment?";                                 // 31225
inline constexpr const char* saveClassChanges = "Save changes to current package class?";                     // 31227
inline constexpr const char* addNewClass = "Add new package class?";                                          // 31228
inline constexpr const char* addSwapForSelected = "Add pin swap for currently selected pins?";                // 31231
inline constexpr const char* swapCaption = "Draftworks";
inline constexpr const char* enterClassFirst =
    "Enter a package class before proceeding by pressing the Edit Classes button";  // 31303

// The text without any white space.
std::string withoutWhiteSpace(const std::string& text);
}  // namespace pkgdlg

// ---- Edit Package Types ("DLGPACK1") ----------------------------------------------------------------
struct packageTypesRecord {
    int gateTypeCount = 0;
    std::vector<pinOut*> objects;  // null for a row added here
    std::vector<std::string> names;
    std::vector<std::string> configured;  // the configured package types offered in 402
};

class mgrPack1 : public dlgMgr {
public:
    enum : int { idName = 301, idList = 401, idConfigured = 402, idAdd = 501, idChange = 502, idDelete = 503 };
    explicit mgrPack1(packageTypesRecord& record);
    int initDialog() override;
    int preCommand(int id, WPARAM wParam) override;
    int apply(int id) override;
    int current() const { return current_; }

private:
    void fill();
    void showRow(int row);
    bool readName(std::string* name);
    bool add();
    bool change();
    packageTypesRecord& record_;
    int current_ = 0;  // names.size(): the empty row
};

// ---- Edit Gate Types ("DLGGTYPE") -------------------------------------------------------------------
struct gateTypesRecord {
    std::vector<gateDesc*> objects;  // null for a row added here
    std::vector<std::string> names;
    std::vector<std::string> gates;  // "A,B,C,D"
};

class mgrGType : public dlgMgr {
public:
    enum : int { idName = 301, idGates = 302, idList = 401, idAdd = 501, idChange = 502, idDelete = 503 };
    explicit mgrGType(gateTypesRecord& record);
    int initDialog() override;
    int preCommand(int id, WPARAM wParam) override;
    int apply(int id) override;

private:
    void fill(int select);
    gateTypesRecord& record_;
    int current_ = 0;
};

// ---- Pin Assignments ("DLGPACK2", shared pins "DLGPACK3") ------------------------------------------
struct pinAssignEntry {
    std::string name;
    std::vector<std::string> numbers;  // one per gate ("" not assigned)
};
struct pinAssignRecord {
    std::vector<pinAssignEntry> pins;
    std::string packageTypeName;                           // at most 100 characters
    const std::vector<std::string>* symbolPins = nullptr;  // the designated symbol's, or none
};

class mgrPinAssign : public dlgMgr {
public:
    enum : int {
        idType = 301,
        idGate = 302,
        idPinName = 303,
        idPinNumber = 304,
        idList = 401,
        idSave = 501,
        idDelete = 502
    };
    // A null gate type edits shared pins.
    mgrPinAssign(const gateDesc* gateType, pinAssignRecord& record, const std::string& title);
    int initDialog() override;
    int preCommand(int id, WPARAM wParam) override;
    int apply(int id) override;
    // The pin list rebuilt from the rows, into the record (after result 1).
    void getResult();

    struct row {
        int gate = 0;
        std::string name, number;
    };
    const std::vector<row>& rows() const { return rows_; }
    // The row's text as list 401 shows it.
    std::string rowText(std::size_t i) const;

private:
    int firstRowOf(int gate) const;
    int lastRowOf(int gate) const;
    std::string gateName(int gate) const;
    bool unnamedSingleGate() const;
    void fill(int select);
    void showRow(int row);
    bool saveAssignment();
    void deleteRow();
    const gateDesc* gateType_;
    pinAssignRecord& record_;
    std::string title_;
    int gates_ = 1;
    int current_ = 0;
    std::vector<row> rows_;
};

// ---- Pin Swaps ("DLGPSWAP") --------------------------------------------------------------------------
class mgrPinSwap : public dlgMgr {
public:
    enum : int { idPins = 401, idSwaps = 402, idAssign = 501, idClear = 502, idPackage = 601, idGates = 602 };
    mgrPinSwap(const std::string& gateType, pkgdef* package);
    int initDialog() override;
    int apply(int id) override;

private:
    std::vector<std::string> allPins() const;
    void fill();
    bool assign();
    std::string gateType_;
    pkgdef* package_;
    std::vector<std::string> free_, swaps_;
};

// ---- Configure Package Types ("DLGPACKT") ------------------------------------------------------------
class mgrPackageClasses : public dlgMgr {
public:
    enum : int {
        idClass = 401,
        idText = 301,
        idTypes = 402,
        idEditClasses = 501,
        idAdd = 502,
        idChange = 503,
        idDelete = 504
    };
    explicit mgrPackageClasses(std::vector<classEntry>& entries);
    int initDialog() override;
    int preCommand(int id, WPARAM wParam) override;
    int apply(int id) override;
    bool classesChanged() const { return classesChanged_; }

private:
    void fillClasses();
    void fillTypes(int select);
    void enableAll(bool on);
    bool add();
    bool change();
    void editClasses();
    classEntry* currentClass();
    std::vector<classEntry>& entries_;
    int type_ = -1;
    int class_ = 0;
    bool classesChanged_ = false;
};

// ---- The list of class names ("DLGSTRS") --------------------------------------------------------------
class mgrPackClasses : public dlgMgr {
public:
    enum : int { idText = 301, idList = 401, idAdd = 501, idChange = 502, idDelete = 503, idLabel = 601 };
    // objects: the class entry of each name (-1 for a new name) as an index into entries.
    mgrPackClasses(std::vector<int>& objects, std::vector<std::string>& names, const std::vector<classEntry>& entries);
    int initDialog() override;
    int preCommand(int id, WPARAM wParam) override;
    int apply(int id) override;

private:
    void fill(int select);
    bool add();
    bool change();
    std::vector<int>& objects_;
    std::vector<std::string>& names_;
    const std::vector<classEntry>& entries_;
    int current_ = 0;
};

// Runs Configure Package Types over the entries: 1 for OK (classSetChanged then tells whether the
// class names changed), 2 for Cancel. The package class index's `configure` takes this function.
int runConfigurePackageTypes(std::vector<classEntry>& entries, bool& classSetChanged);

std::vector<dlglayout::dialogLayout> packageEditLayouts();
void registerPackageEditDialogs(HINSTANCE instance = 0);
