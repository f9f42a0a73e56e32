// The library utility glyphkeep: its command line, its settings and its dialog ("Library
// Expand/Compress", template 102), which runs the library operations (libops.h) on the libraries
// named on the command line (automatic run) or picked one by one in an Open dialog (interactive
// run), and shows every line they report.
#pragma once

#include <string>
#include <vector>

#include "libutil/libops.h"
#include "platform/ui/dialog.h"

// The run options the command line gives.
struct glyphkeepCommandLine {
    enum { modeFix = 0, modeExpand = 1, modeCompress = 2 };
    std::string settingsFile;  // "" unless given with the flag i
    int mode = modeFix;
    bool keepMembers = false;  // the flag n
    std::vector<std::string> files;
    // The flags the program does not know, as given (the run is refused: nothing is processed).
    std::vector<std::string> unknownFlags;

    // Takes the arguments after the program name. Flags begin with "-", or with "/" when the
    // argument is not a path of this system (no second "/", nothing of that name); only their first
    // letter counts, in lower case: i (settings file: the rest of the flag, else the next
    // argument), f, x, c, n. Any other flag goes to `unknownFlags`. A name with "*" or "?" adds
    // every file it matches by its full path; any other name is added as written.
    void parse(const std::vector<std::string>& args);
};

// What the program says on standard error when its command line holds a flag it does not know.
std::string glyphkeepUsage(const std::vector<std::string>& unknownFlags);

// Control ids and resources of the dialog.
namespace glyphkeepIds {
constexpr int dialog = 102;
constexpr int aboutDialog = 100;
constexpr int messages = 1000;
constexpr int processFile = 1001;
constexpr int fixIndex = 1002;
constexpr int closeButton = 1003;
constexpr int expand = 9;
constexpr int compress = 10;
constexpr int help = 57670;
}  // namespace glyphkeepIds

class libraryUtilityDialog {
public:
    explicit libraryUtilityDialog(const glyphkeepCommandLine& options);

    // Runs the dialog modally; its result.
    INT_PTR run(HWND owner = 0);

    // The operations the dialog's buttons start (public for the program's tests).
    void onProcessFile();
    void processLibrary(const std::string& libraryPath);
    // Makes the first folder of LIBPATH the current folder: true when it changed.
    bool enterLibraryDirectory();

    HWND window() const { return dialog_; }
    int mode = glyphkeepCommandLine::modeFix;
    int lastKind() const { return ops_.lastKind; }
    const std::string& lastPath() const { return lastPath_; }
    // Whether some library of the run failed (an operation's fatal error, or members that could
    // not be compressed).
    bool failed() const { return failed_; }

private:
    static INT_PTR proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
    void initDialog();
    void addLine(const std::string& line);
    void clearLines();
    // The Open dialog: true when the user chose (path = the full path, or "" for an invalid name).
    bool chooseFile(std::string& path, int kind);
    static bool isFailureLine(const std::string& line);

    HWND dialog_ = 0;
    bool automatic_ = false;
    bool keepMembers_ = false;
    bool failed_ = false;
    std::vector<std::string> files_;
    std::string lastPath_;
    std::string startFolder_;
    libraryOperations ops_;
};

// The settings file: the suite's (runtime/settingsfile.h).
std::string utilitySettingsPath();
// Reads the utility's settings (section "KELBOR": LIBPATH, RESOURCEPATH, TEXTEDITCMD, BACKUP,
// TABSIZE) from the file.
void loadConfiguration(const std::string& settingsFile, const char* programName);
// The LIBPATH setting as loaded.
std::string glyphkeepLibPath();
// Registers the dialogs and strings of the program.
void registerGlyphkeepResources();
// The whole program after the toolkit is up: options, settings, the dialog. Returns 0, 1 when
// a library of an automatic run failed, or 2 when the command line holds an unknown flag (the
// usage is written to standard error; no settings are read and no library is touched).
int runGlyphkeep(const std::vector<std::string>& args);
