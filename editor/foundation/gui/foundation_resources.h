// The resources of the editor's foundation: the dialog templates of its general dialogs
// ("DLGABRT", "DLGEDIT1", "DLGPRSETUP"), the string-table texts its boxes and dialogs show, and the
// names of the program's own cursors.
//
// They are registered as the editor's resources at start-up. Once the editor program exists its
// resources live in editor/app/resources/, which registers these with the rest.
#pragma once

#include "platform/base/types.h"

// String ids the foundation uses.
constexpr unsigned strOutOfMemory = 51;        // "Out of memory"
constexpr unsigned strDuplicateObject = 52;    // "Illegal duplicate object"
constexpr unsigned strCantFindFile = 414;      // "Can't find file: "
constexpr unsigned strPathNotFound = 415;      // "Path not found"
constexpr unsigned strInvalidExe = 417;        // "Invalid .EXE file format for file: "
constexpr unsigned strCantRunFile = 418;       // "Can't run file: "
constexpr unsigned strAllFilesFilter = 31605;  // "All Files (*.*)|*.*|"
constexpr unsigned strSaveAs = 31607;          // "Save As"

// Registers the templates, strings and cursor names with the instance (0: the program).
void registerFoundationResources(HINSTANCE instance = 0);
