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
#include <vector>

class attrList;
class libsymdef;
class pindef;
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
inline constexpr const char* akoBaseQuestion = "A symbol with this name is an AKO base part: Continue?";     // 28405
inline constexpr const char* akoBaseCaption = "AKO Base Part";                                               // 28406
inline constexpr const char* duplicateQuestion = "This name matches one already in the library: Continue?";  // 28403
inline constexpr const char* duplicateCaption = "Duplicate Name";                                            // 28404
inline constexpr const char* cannotLoadText = "Cannot load symbol: ";
inline constexpr const char* symExtension = ".sym";

// The pin type letters in the order of the Pin Type dialog's buttons and of the drawing cycle.
inline constexpr const char* pinTypeLetters = "nbckoipzrtsu";
// The letter after `letter` in the cycle (after "u" comes "n"; an unknown letter gives "n").
int nextPinTypeLetter(int letter);

// Steps the part commands share.
// A new symbol of the name (an empty name: none, the first store asks), 40 by 20, of no library.
libsymdef* freshSymbol(const std::string& name);
// The current graphic and last placed pin forgotten, the next pin "pin0" with number "0".
void setUpSymbol(symState* st);
// The current symbol drawn at the drawing origin with its attribute extents recomputed, the title
// brought up to date, the machine idle.
void showSymbol(symState* st);
// The selection drawn normally, its rectangle taken away, the selection emptied.
void finishEditing(symState* st);
// The drawing area erased.
void eraseArea(symState* st);
// Another library of a dialog ("&Select Lib"): the file chooser opens one in place of `other`
// (kept when nothing is chosen); given up, its claims go and the object with it (never the
// state's own library).
void chooseOtherLibrary(symState* st, symlib*& other);
void giveUpLibrary(symState* st, symlib*& other);
// A copy of a symbol under a new name in `lib`, made by writing the symbol as a single-definition
// record and reading it back, so the copy shares nothing with its source (its aliases stay the
// source's). 0 or the read error.
int copyDefinition(libsymdef* source, const std::string& newName, symlib* lib, libsymdef** out);
}  // namespace sympartcmd

// The definition of a symbol as the Definition dialog edits it.
struct symDefinitionRecord {
    std::string name;
    std::vector<std::string> aliases;
    std::string description;
    std::string ako;  // empty: a symbol of its own
    int type = 'p';
    int hideInBrowser = 0;
};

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
    // Remove ("DLGDEL") on the library and the symbol being edited: the dialog removes entries
    // itself (marked deleted in the index). 1 when it removed any; *currentRemoved 1 when the
    // entry of `current` was among them.
    virtual int removeSymbols(symState* st, symlib* lib, libsymdef* current, int* currentRemoved);
    // Attributes ("DLGALIST") on a working copy of the symbol's attributes: dlgOk to take it.
    virtual int editAttributes(symState* st, libsymdef* symbol, attrList* working);
    // Definition ("DLGDESC"): dlgOk with the record changed.
    virtual int editDefinition(symState* st, symDefinitionRecord* record);
    // Pin List ("DLGPLIST") on clones of the symbol's pins: dlgOk to take them.
    virtual int editPinList(symState* st, libsymdef* symbol, std::vector<pindef*>* pins);
    // Get Symbol Graphics ("DLGMERGE") on the state's library and the other library (null: none):
    // dlgOk and the chosen name, dlgCancel, dlgSelectLibrary.
    virtual int mergeGraphics(symState* st, symlib* lib, symlib* other, std::string* name);
    // Export Parts ("DLGEXPT"): the dialog writes the files itself.
    virtual int exportSymbols(symState* st, symlib* lib);
    // The symbol-creation wizard on the state's window, run to its end.
    virtual int runWizard(symState* st);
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
