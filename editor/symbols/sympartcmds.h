// The symbol editor's part commands that change which symbol is on the drawing area: a new symbol,
// a symbol fetched from the library (the edited one reverted when its changes are declined), a
// copy of a symbol of this or another library, a symbol imported from a single-definition file
// (".sym"), and the choice of the pin type of new pins (stepped while drawing, asked otherwise).
//
// The dialogs these commands run (Get, Copy Part, Import, Pin Type) are editor dialogs, which sit
// above this folder in the layer order: they are reached through `symPartDialogs`, which the
// program installs with `setSymPartDialogs` (tests install a scripted one). The default answers
// Cancel to everything.
//
// Results: 0 unless said otherwise.
#pragma once
#include <string>

class libsymdef;
class symlib;
class symState;

namespace sympartcmd {
// Dialog results.
constexpr int dlgOk = 1;
constexpr int dlgCancel = 2;
constexpr int dlgSelectLibrary = 501;  // "&Select Lib"

constexpr int msgInitError = 3002;
constexpr int msgInvalidFormat = 3201;
inline constexpr const char* initErrorText = "Library initialization error: restart";
inline constexpr const char* akoBaseQuestion = "A symbol with this name is an AKO base part: Continue?";  // 28405
inline constexpr const char* akoBaseCaption = "AKO Base Part";                                           // 28406
inline constexpr const char* duplicateQuestion = "This name matches one already in the library: Continue?";  // 28403
inline constexpr const char* duplicateCaption = "Duplicate Name";                                          // 28404
inline constexpr const char* cannotLoadText = "Cannot load symbol: ";
inline constexpr const char* symExtension = ".sym";

// The pin type letters in the order of the Pin Type dialog's buttons and of the drawing cycle.
inline constexpr const char* pinTypeLetters = "nbckoipzrtsu";
// The letter after `letter` in the cycle (after "u" comes "n"; an unknown letter gives "n").
int nextPinTypeLetter(int letter);
}  // namespace sympartcmd

// The dialogs of the part commands.
class symPartDialogs {
public:
    virtual ~symPartDialogs() = default;
    // Get ("DLGPARTS", caption "Get"): dlgOk and the chosen name, or dlgCancel.
    virtual int getSymbol(symState* st, symlib* lib, std::string* name);
    // Copy Part ("DLGCPSYM") on the state's library and the other library (null: none): dlgOk with
    // the new and the existing name, dlgCancel, dlgSelectLibrary (or anything else: run again).
    virtual int copySymbol(symState* st, symlib* lib, symlib* other, std::string* newName, std::string* existingName);
    // Import ("DLGIMPT", extension ".sym"): dlgOk with the file's path and the symbol name.
    virtual int importSymbol(symState* st, symlib* lib, std::string* path, std::string* name);
    // Pin Type ("DLGPINTP") starting on `start`: dlgOk and the chosen letter.
    virtual int choosePinType(symState* st, int start, int* letter);
};
symPartDialogs& theSymPartDialogs();
// Installs the dialogs (null: the default again); the previous ones.
symPartDialogs* setSymPartDialogs(symPartDialogs* dialogs);

// 1 when a new symbol was started, 0 when the user kept the old one.
int symNewSymbol(symState* st, int openDefinition);
// Without a name the Get dialog chooses.
int symGetSymbol(symState* st, const char* name);
int symCopySymbol(symState* st);
// 0 or the read error.
int symImportSymbol(symState* st);
int symChoosePinType(symState* st);
