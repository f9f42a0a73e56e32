// The workspace manager's command line, folder creation and the test whether another program may
// have a workspace opened here.
#pragma once

#include <string>
#include <vector>

namespace mgr {

// The command line: "-i <settings file>", "-i<settings file>" ("I" and a "/" prefix alike) name
// the settings file; other flags are the platform's and mean nothing here; a plain argument opens
// nothing.
class CDmCmdLineInfo {
public:
    std::string m_settingsFile;
    int m_expectPath = -1;  // 0: the next plain argument is the settings file
    std::vector<std::string> otherFlags;
    std::vector<std::string> plainArguments;

    // One argument: a flag without its "-" or "/" prefix, or a plain argument.
    void ParseParam(const std::string& text, bool isFlag, bool isLast);
    // Every argument after the program's name. An argument that follows a lone "i" flag is the
    // settings file whatever it begins with; otherwise "-" marks a flag, and "/" does too when
    // no further "/" follows (so that a path of this system is never read as a flag).
    void parse(const std::vector<std::string>& arguments);
};

// Makes every folder of `path` that is missing. 100: at least one folder was made, 102: all
// existed, 101: failed (no separator, a drive or network path, a folder that can be neither
// entered nor made). On success `result` is the folder as composed (separators written '/',
// no trailing one) and the current directory is left in it. Folders made before a failure stay.
int makeFolderPath(const std::string& path, std::string& result);

// Whether a design file named by another program may open its folder as a workspace: remote
// opening is on, fewer than 10 workspaces are open and the extension is one of "sch", "dsl",
// "cir", "dat", "txt", "opt", "pca" (any case).
bool isRemoteOpenAllowed(const std::string& path, int remoteOpenSetting, int openWorkspaces);

// `text` without white space at both ends.
std::string trimmed(const std::string& text);

}  // namespace mgr

namespace mgr {

// A text of the program's string table ("" when it has none).
std::string mgrText(unsigned id);
// `text` with %1 to %9 replaced by the inserts (a missing insert counts as empty).
std::string withInserts(const std::string& text, const std::vector<std::string>& inserts);
// The path's last component (after the last '/' or '\').
std::string lastComponent(const std::string& path);
// The extension with its dot when the last component has one ("" otherwise).
std::string extensionWithDot(const std::string& path);
// `path` without trailing separators, never shorter than one character.
std::string withoutTrailingSeparators(std::string path);

}  // namespace mgr
