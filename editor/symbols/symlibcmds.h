// The symbol editor's library commands: a symbol library (".slb") and its companion package
// library of the same base name (".plb") made new, opened, saved in place and saved under a new
// name; the questions that come before changes are lost; the symbol on the drawing area stored
// into its library; and, after a save, the offer to add the library to the editor's configured
// list ("PART LIBS" of the settings file).
//
// What belongs to the application (the bridge's file claims, the recent-file list, the open
// designs, the message list window, the status bar, the symbol document's path) is reached through
// `symLibraryHost`; the application installs its own, tests a recording one. The default host
// claims through the bridge and does nothing else.
//
// Results: 0 for success or a message number; 1 means stop (the user cancelled, or the error was
// already shown).
//
// Paths of libraries are compared exactly after normalisation (absolute, "." and ".." resolved,
// '\' read as '/'): two names that differ only in case are two files.
#pragma once

#include <string>
#include <vector>

#include "editor/libraries/genericlib.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/symlibhost.h"

class curlibs;
class genericLib;
class symState;

namespace symlibcmd {
// Message numbers and texts.
constexpr int msgError = 1;          // "An error occured"
constexpr int msgNoDirectory = 821;  // "Directory in path does not exist: "
constexpr int msgFileInUse = 2610;   // "The file is being used by another application "
constexpr int msgInitError = 3002;   // "Library initialization error: restart"
constexpr int msgCannotOpen = 3008;  // "Unable to open symbol library: "
inline constexpr const char* errorText = "An error occured";
inline constexpr const char* noDirectoryText = "Directory in path does not exist: ";
inline constexpr const char* fileInUseText = "The file is being used by another application ";
inline constexpr const char* initErrorText = "Library initialization error: restart";
inline constexpr const char* cannotOpenText = "Unable to open symbol library: ";
inline constexpr const char* saveAsTitle = "Save As";                                                 // 31607
inline constexpr const char* symbolNamePrompt = "Enter name for current symbol:";                     // 28407
inline constexpr const char* fileNamePrompt = "Enter file name to save as:";                          // 28416
inline constexpr const char* warningCaption = "WARNING";                                              // 28413
inline constexpr const char* editorCaption = "Draftworks Symbol Editor";                              // 28420
inline constexpr const char* savePartQuestion = "Save changes to part %s?";                           // 28414
inline constexpr const char* saveLibraryQuestion = "Save changes to library %s?";                     // 28419
inline constexpr const char* notModifiedText = "Libraries have not been modified -- not written";     // 28443
inline constexpr const char* configureCaption = "Configure";                                          // 28436
inline constexpr const char* configureQuestion = "Add to list of Draftworks' configured libraries?";  // 28437
inline constexpr const char* symbolExtension = ".slb";                                                // 29302
inline constexpr const char* packageExtension = ".plb";                                               // 29304
inline constexpr const char* fileFilter = "Symbol Library Files (*.slb)|*.slb|All Files (*.*)|*.*|";  // 29303
inline constexpr const char* partLibsSection = "PART LIBS";

// The question of a pin check's code (1, 2, 4, 8, 16) about the offending pin `name`: what was
// found, every finding with its places (at most `shownFindings` of them, then how many more), what
// to do about it, and whether to save all the same. "" for any other code.
constexpr std::size_t shownFindings = 8;
std::string pinCheckQuestion(int code, const std::string& name, const std::vector<libsymdef::pinFinding>& findings);
}  // namespace symlibcmd

// Releases the bridge's hold on a library's file (and on the ".plb" file beside it) unless it is
// the library the state edits; 0.
int symReleaseOtherLibrary(genericLib* lib, symState* st);

// The normal form of a library path and the comparison of two.
std::string symNormalPath(const std::string& path);
bool symSamePath(const std::string& a, const std::string& b);
// The companion path: the extension replaced by ".plb" (or `extension`).
std::string symCompanionPath(const std::string& path, const char* extension = symlibcmd::packageExtension);

// Opens a library: without `path` the desktop's file chooser asks. With `out` the loaded library
// is handed over (claimed) and the state is not touched. 0, 1, 2610, 3002, 3008 or a load error.
int symOpenLibrary(symState* st, genericLib** out, const char* path);
// A new empty pair; with `ask` the save questions come first. 0 (also on Cancel), 3002.
int symNewLibrary(symState* st, int ask);
// 0, or nonzero after the error was shown.
int symSaveLibrary(symState* st);
// 0 saved, 1 not saved (also when the state edits no library).
int symSaveLibraryAs(symState* st);
// 0 stored or nothing to store, 1 the user stopped, else the store error.
int symStoreSymbol(symState* st);
// 1 when the caller must stop (Cancel, or Yes and the save failed); yesNo: two buttons.
int symAskSavePart(symState* st, int yesNo);
int symAskSaveLibrary(symState* st, int yesNo);
int symReplaceLoadedLibraries(symState* st, genericLib* oldSymbols, genericLib* oldPackages);

// Another loaded copy of the symbol library file at path (the symbol-library manager's or the
// marker-library list's; never the state's own), or null; and such a copy taken off the lists
// and deleted.
genericLib* symLoadedLibraryCopy(const std::string& path, const symState* st);
void symDropLibraryCopy(genericLib* copy);

// The wait cursor for the length of a scope (the cursor shown when hidden); the previous cursor
// comes back.
class symWaitCursor {
public:
    symWaitCursor();
    ~symWaitCursor();
    symWaitCursor(const symWaitCursor&) = delete;
    symWaitCursor& operator=(const symWaitCursor&) = delete;

private:
    int previous_ = -1;
};
// A pipe-separated file filter ("Text|*.txt|") in the chooser's form (pairs ended by NULs).
std::string symFilterPairs(const char* text);

// The configured library list.
void symOfferPartLibs(symState* st);
int symLibraryInOpenDesign(const std::string& path);
void symAddToPartLibs(std::string symbolPath, std::string packagePath);
