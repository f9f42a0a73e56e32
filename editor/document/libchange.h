// Library change propagation: symbol and package libraries are shared by every open design and
// change behind the editor's back (the symbol editor saved one, another program of the suite
// changed or deleted files, the library list of the settings changed). These operations bring the
// process-wide library managers and every open design up to date: changed files are read again,
// the new library objects take the old ones' places, the symbols of every loaded page are looked
// up again and the windows refreshed. They also hold the three questions asked before operations
// that lose undo information. Results are 0 or a message number.
#pragma once

#include <string>
#include <vector>

#include "editor/document/opendesigns.h"

class genericLib;
class page;

constexpr int msgUpdatingDesigns = 28439;       // the status text while the open designs are updated
constexpr int msgIrreversible = 29170;          // "This operation cannot be undone.\r\nContinue?"
constexpr int msgLosesUndo = 29171;             // "... cannot be undone and undo information will be lost. ..."
constexpr int msgLibraryEditLosesUndo = 29193;  // "Making changes to a library used by any displayed pages ..."

// Libraries taken out of use: deleted by librariesChanged once no page refers to them.
using retiredLibraries = std::vector<genericLib*>;

// Every loaded page's symbols looked up again; 0 or the first error (2907, "Symbol definition
// changed.", counts as success).
int reloadChangedSymbols(openDesigns& shell);
// Status text, library files closed, symbols reloaded, status cleared; then the retired libraries
// deleted. The result of reloadChangedSymbols.
int librariesChanged(openDesigns& shell, retiredLibraries* retired);
// The library of that file (symbol manager, marker list, package manager) read again; the old
// objects into `retired`. 0 when no manager has the file.
int libraryFileChanged(openDesigns& shell, const std::string& path, int* changed, retiredLibraries* retired);
// The libraries of that file out of the managers and every open design's lists, into `retired`.
int libraryFileDeleted(openDesigns& shell, const std::string& path, int* changed, retiredLibraries* retired);
// New library objects read from the files of the given ones take their places in the managers;
// the replaced ones into `retired` (when given). Nothing is replaced when a read fails.
// The marker list (when given) takes the new symbol library too.
int reloadLibraryFiles(genericLib* symbols, genericLib* packages, int* changed, retiredLibraries* retired = nullptr,
                       curlibs* markers = nullptr);
// The symbol editor's and the wizards' entry after they wrote a library.
int libraryEdited(openDesigns& shell, genericLib* symbols, genericLib* packages);
// The pages the last symbol reload left on their old definitions (a symbol gone with nothing to
// stand in for it): while it is not 0, the libraries replaced then must not be deleted.
int pagesLeftOnOldDefinitions();
// A library object something may still point into, kept until the process ends instead of deleted.
void keepLibraryForTheRun(genericLib* lib);
// The library list of the settings changed: the lists reloaded, then the symbols. 0.
int libraryListChanged(openDesigns& shell);
// The files of every cached symbol and package library closed. 0.
int closeLibraryFiles(const char* path);
// The workspace engine told that the library setting changed.
void notifyLibPathChanged(openDesigns& shell);
// 1 when the current window is a symbol editor of the library of that file (any case).
int isLibraryInSymbolEditor(openDesigns& shell, const char* path);

// The tool link's requests: "LibraryChange" and "LibraryDelete" with their file names.
int libraryFilesChangedRequest(openDesigns& shell, const std::vector<std::string>& files);
int libraryFilesDeletedRequest(openDesigns& shell, const std::vector<std::string>& files);

// The questions before operations that cannot be undone: 1 go on, 0 the user cancelled.
int confirmIrreversible(openDesigns& shell);
// The page of the editing state (null: none); the lose-undo question only when it has history.
int confirmLoseUndo(openDesigns& shell, page* editedPage);
int confirmLibraryEdit(openDesigns& shell);

// The symbols of one loaded page looked up again in its design: 0 unchanged, 2907 when a
// definition changed (the page's undo history then goes: it refers to the old definitions), else
// the first error.
int refreshPageSymbols(openDesigns& shell, schematic& design, page* pg);
