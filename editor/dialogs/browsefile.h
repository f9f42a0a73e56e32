// The file chooser by file kind: a command that asks the user for a file of one kind (a model
// library, a symbol library, a netlist...) opens the desktop's file chooser with that kind's
// filter and default extension (the file-type table, editor/foundation/cfgcatalogue.h; a kind the
// table lacks shows all files), starting at the current file when there is one.
#pragma once

#include "editor/foundation/gui/commondlg.h"

#include <string>

// The request handed to the file dialog manager (mgrOpen): flags, a reserved word, the extension,
// the default extension, the base name and the folder, all zero or empty when made.
using fileDialogRequest = openFileRecord;

// Modes: open an existing file, or save (with the overwrite question).
constexpr int browseOpen = 1;
constexpr int browseSave = 0;

// The current file and the window that owns the chooser.
struct browseStart {
    std::string path;  // empty: the chooser starts in the current folder
    HWND owner = 0;
};

// The request browseForFile hands to the file dialog manager (kept apart so that it can be seen).
fileDialogRequest browseRequest(const browseStart& current, int kind, int mode);
// Runs the chooser titled by string `titleMessage`: 1 with the chosen path in `result`, else 0 and
// `result` unchanged.
int browseForFile(const browseStart& current, std::string& result, int kind, unsigned titleMessage, int mode);
