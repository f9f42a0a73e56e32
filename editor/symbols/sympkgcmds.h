// The symbol editor's package commands: package definitions of the companion package library made,
// copied, fetched, removed, edited, imported from and exported to single-definition files (".pkg"),
// and the package classes configured. A package definition is stored into the package library as
// soon as its dialog or wizard finishes; File > Save writes the library file.
//
// The dialogs these commands run (Get, Copy, Remove, Export, Import, the Package Definition editor,
// Configure Package Types, the package wizard) lie above this folder: they are reached through
// `symPackageDialogs`, which the program installs with `setSymPackageDialogs` (tests install a
// scripted one). The default answers Cancel to everything.
//
// Results: 0 unless said otherwise.
#pragma once
#include <string>
#include <vector>

#include "editor/libraries/pkgclass.h"

class libsymdef;
class pkgdef;
class pkglib;
class symlib;
class symState;

namespace sympkgcmd {
constexpr int dlgOk = 1;
constexpr int dlgCancel = 2;
constexpr int dlgSelectLibrary = 501;
constexpr int dlgEditAko = 508;
constexpr int wizardFinished = 13;
inline constexpr const char* pkgExtension = ".pkg";
inline constexpr const char* libraryExtension = ".plb";                                                        // 29304
inline constexpr const char* libraryFilter = "Package Library Files (*.plb)|*.plb|All Files (*.*)|*.*|";       // 29305
inline constexpr const char* definitionText = "Package Definition";                                            // 28435
inline constexpr const char* createQuestion = "No package definition exists.  Create?";                        // 28431
inline constexpr const char* editCaption = "Edit Package Definition";                                          // 28432
inline constexpr const char* useSymbolQuestion = "Use symbol information to create default pin assignments?";  // 28433
inline constexpr const char* saveCurrentQuestion = "Save changes to current package definition?";
inline constexpr const char* getCaption = "Get Package Definition";                    // 23861
inline constexpr const char* copyCaption = "Copy Package Definition";                  // 23863
inline constexpr const char* removeCaption = "Remove Package Definition";              // 23859
inline constexpr const char* exportCaption = "Export Package Definition";              // 23862
inline constexpr const char* importCaption = "Import Package Definition";              // 23860
inline constexpr const char* nameLabel = "Pkg Name:";                                  // 23864
inline constexpr const char* newNameLabel = "New Pkg Name:";                           // 23865
inline constexpr const char* existingNameLabel = "Existing Pkg Name:";                 // 23866
inline constexpr const char* noAkoBase = "No package AKO definition found: ";          // 1041
inline constexpr const char* akoUnreadable = "Package AKO definition readin error: ";  // 1006
inline constexpr const char* initError = "Library initialization error: restart";      // 3002
inline constexpr const char* invalidFormat = "Invalid format: ";                       // 3201
inline constexpr const char* defaultGateType = "1";
inline constexpr const char* defaultPackageType = "DIP14";
}  // namespace sympkgcmd

// The dialogs of the package commands.
class symPackageDialogs {
public:
    virtual ~symPackageDialogs() = default;
    // Get ("DLGPARTS", caption and label given): dlgOk and the chosen name.
    virtual int getPackage(symState* st, pkglib* lib, const char* caption, const char* label, std::string* name);
    // Copy ("DLGCPSYM") on the library and the other library (null: none): dlgOk with the new and
    // the existing name, dlgCancel, dlgSelectLibrary (anything else: run again).
    virtual int copyPackage(symState* st, pkglib* lib, pkglib* other, std::string* newName, std::string* existingName);
    // Remove ("DLGDEL"): deletes the definitions itself; the names removed.
    virtual int removePackages(symState* st, pkglib* lib, pkgdef* current, std::vector<std::string>* removed);
    // Export ("DLGEXPT", extension ".pkg").
    virtual int exportPackages(symState* st, pkglib* lib);
    // Import ("DLGIMPT", extension ".pkg"): dlgOk with the file's path and the package name.
    virtual int importPackage(symState* st, pkglib* lib, std::string* path, std::string* name);
    // The Package Definition editor ("DLGPKG") on the package: 1, 2 or 508.
    virtual int editPackage(symState* st, pkgdef* package, const std::string& caption,
                            const std::vector<pkgdef*>* symbols);
    // The package wizard on the package with its start flag: 13 when it finished.
    virtual int runPackageWizard(symState* st, pkgdef* package, int startFlag);
    // Configure Package Types: 1 with the entries changed, anything else Cancel.
    virtual int configurePackageTypes(std::vector<classEntry>& entries, bool& classSetChanged);
    // The package library to copy from (Select Lib): dlgOk and its path.
    virtual int chooseLibraryFile(symState* st, std::string* path);
    // The package library's problems are in the message list (load failures): shown.
    virtual void showMessageList(symState* st);
};
symPackageDialogs& theSymPackageDialogs();
// Installs the dialogs (null: the default again); the previous ones.
symPackageDialogs* setSymPackageDialogs(symPackageDialogs* dialogs);

// 0 or the store error.
int symNewPackage(symState* st, int runWizard);
int symCopyPackage(symState* st);
int symGetPackage(symState* st);
int symRemovePackages(symState* st);
// package: the package to edit, null for the current symbol's.
int symEditPackage(symState* st, pkgdef* package);
// The dialog's result (1 OK, 2 Cancel, 508 edit the ako base).
int symEditPackageDialog(symState* st, pkgdef* package, int symbolList);
int symStorePackage(symState* st, pkgdef* package, const std::string& oldName);
// 0, or 1 when the user cancelled; *out gets the default package (gate type "1", package type
// "DIP14" with one pin list per pin of the symbol).
int symMakeDefaultPackage(const std::string& name, const libsymdef* symbol, pkgdef** out, int ask);
// The packages made from the symbols of the library that use this package (owned by the caller).
std::vector<pkgdef*> symCollectSymbolPinouts(const pkgdef* package, symlib* symbols, libsymdef* current,
                                             int ownPackage);
int symExportPackages(symState* st);
int symImportPackage(symState* st);
// Configure Package Types on the program's package class index.
int symConfigurePackageTypes(symState* st);
