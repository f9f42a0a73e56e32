// The editor's process-wide state made at start-up and undone at exit: the product name, the file
// format version, the settings file in use and the arguments that name it to the bridge, the
// configuration store, the display properties, the screen and cursor objects, the modeless dialog
// list, the package classes and the tool descriptions (globalInit); the objects that need the main
// window, the printer settings and the progress box (createSessionObjects); and the teardown that
// writes the changed settings and lets everything go in order (globalTeardown).
#pragma once

#include <string>
#include <vector>

#include "editor/commandframe/commandcontext.h"
#include "platform/base/types.h"

// "Draftworks": the store's section, the boxes' caption, the name the suite knows the editor by.
// The version text of the program; the first two numbers are the format version written into files.
extern const char* const appVersionText;

struct appVersion {
    int major = 0;
    int minor = 0;
};
// The numbers of a version text "16.6.0": the number before the first '.', and the digits right
// after it (0 when no digit follows the dot).
appVersion parseVersionText(const char* text);

// Resolves a settings-file name the way the command line's is taken: a relative name lies in the
// user's configuration folder (where the system folder of the settings file stood), any other is
// taken as it is (normalised). `resolved` receives the path; true when the file exists.
bool settingsFileExists(const std::string& name, std::string& resolved);

// The outcome of choosing the settings file.
struct settingsChoice {
    std::string path;                          // the file the configuration is read from ("" none)
    std::vector<std::string> bridgeArguments;  // {"-i", path} when the command line named one
    std::vector<std::string> missing;          // resolved paths of missing files, one box each
    std::vector<std::string> unusable;         // what is wrong with a file there (damaged, a folder)
};
// The command line's file when it is a file, else the default one (the suite's settings file as
// the runtime finds it, `defaultPath`); every missing file is named once, and so is every file
// that is there but cannot serve: a damaged one in use gives the defaults and is never written.
settingsChoice chooseSettingsFile(const std::string& commandLinePath, const std::string& defaultPath);

// The running program's state (one per process).
struct draftwellGlobals {
    appVersion version;
    std::string settingsFilePath;
    std::vector<std::string> bridgeArguments;
    bool initialised = false;
};
draftwellGlobals& globals();

// The start-up's global part: always succeeds (a missing settings file is named in a box and the
// start goes on with the defaults).
bool globalInit(const std::string& commandLineSettingsPath);
// The objects that need the main window.
bool createSessionObjects(HWND mainWindow);
// The cursor goes back to the arrow once the first document is open.
void endStartupCursor();
// Writes the changed configuration and lets every process-wide object go, in order; every step
// that acts is recorded in teardownLog(). Returns 1.
int globalTeardown();
const std::vector<std::string>& teardownLog();
