// Command, string and resource numbers of the editor's application shell, and the names the
// running editor is known by.
#pragma once

#include "editor/commandframe/commandids.h"
#include "platform/base/types.h"

// Menus and accelerator tables: the main frame without a document, designs, symbol libraries.
inline constexpr const char* kMainMenu = "128";
inline constexpr const char* kSchematicMenu = "129";
inline constexpr const char* kSymbolMenu = "134";

// Commands of the application's message map.
constexpr UINT ID_FILE_NEW_SCHEMATIC = 4097;
constexpr UINT ID_FILE_OPEN_SCHEMATIC = 4098;
constexpr UINT ID_FILE_EDIT_LIBRARY = cmd::fileEditLibrary;
constexpr UINT ID_FILE_IMPORT = cmd::fileImport;
constexpr UINT ID_FILE_NEW_SYMBOL_LIBRARY = symcmd::fileNew;
constexpr UINT ID_FILE_OPEN_SYMBOL_LIBRARY = symcmd::fileOpen;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_FILE_PRINT_SETUP_SYMBOL = 32883;
constexpr UINT ID_HELP_ABOUT = 57664;
constexpr UINT ID_VIEW_FIT = cmd::viewFit;

// Strings.
constexpr UINT IDS_REGISTRY_KEY = 61446;  // "Kelbor"
constexpr UINT IDS_OPEN_TITLE = 61440;    // "Open"
constexpr UINT IDS_PRODUCT_TEXT = 29097;  // "Kelbor Draftworks"
constexpr UINT IDS_ABOUT_TITLE = 29098;   // "About Draftworks"
constexpr UINT IDS_NEW_DOCUMENT = 29150;  // "new"
constexpr UINT IDS_NO_AUTOSAVE_TIMER = 2630;

// The registered message of the single instance: a running editor comes forward and answers it
// with its own number; with a process id in wParam it first opens the files that process handed
// over (handover.h).
inline constexpr const char* kInstanceMessage = "WM_DRAFTWORKS";
// The running editor's published window that a later start looks for.
inline constexpr const char* kInstanceWindowClass = "DraftworksInstanceWnd16.6.0";
inline constexpr const char* kInstanceWindowTitle = "Draftworks";
// The lock that makes one editor per user.
inline constexpr const char* kInstanceLockName = "draftwell";

// The auto-save timer of the main window: one tick a minute.
constexpr UINT kAutoSaveTimer = 1;
constexpr UINT kAutoSaveTickMs = 60000;

// Registers the string table, the menus and the accelerators (once per window layer).
void registerDraftwellResources();
