#include "runtime/usersettings.h"

#include <cerrno>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "platform/base/atomicfile.h"
#include "platform/base/profile.h"
#include "platform/base/system.h"
#include "runtime/filequeries.h"
#include "runtime/settingsfile.h"

namespace {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A folder as one item of a path list: quoted when a blank or ';' would split it.
std::string listItem(const std::string& folder) {
    return folder.find_first_of(" ;") == std::string::npos ? folder : "\"" + folder + "\"";
}

// <root>/bin/<name> for the shipped files' folder <root>/share/kelbor, when it is a program there.
std::string installedProgram(const std::string& shippedFolder, const char* name) {
    const std::string suffix = "/share/kelbor";
    if (shippedFolder.size() <= suffix.size() ||
        shippedFolder.compare(shippedFolder.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    const std::string program = shippedFolder.substr(0, shippedFolder.size() - suffix.size()) + "/bin/" + name;
    return ::access(program.c_str(), X_OK) == 0 ? program : std::string();
}

// Whether the shipped defaults set the key themselves (the installation's choice stands).
bool defaultsName(const std::string& defaults, const char* key) {
    std::size_t at = 0;
    const std::string k = key;
    while ((at = defaults.find('\n', at)) != std::string::npos) {
        ++at;
        if (defaults.size() - at > k.size() && strncasecmp(defaults.c_str() + at, k.c_str(), k.size()) == 0 &&
            (defaults[at + k.size()] == '=' || defaults[at + k.size()] == ' '))
            return true;
    }
    return false;
}

// A program as a command line of the settings file: a path with a blank is quoted so that the
// readers, which take away one pair of quotes around a whole value, still see it quoted and take
// it as one word.
std::string commandItem(const std::string& program) {
    return program.find_first_of(" \t") == std::string::npos ? program : "\"\"" + program + "\"\"";
}

}  // namespace

std::string shippedFilesFolder() {
    const std::string root = kvoInstallRoot();
    return root.empty() ? std::string() : root + "/share/kelbor";
}

userSettingsOutcome makeUserSettingsFile(const std::string& target, const std::string& shippedFolder) {
    userSettingsOutcome out;
    if (target.empty()) {
        out.error = "there is no configuration folder (HOME is not set)";
        return out;
    }
    if (fileSpec(target).isFile()) {
        out.path = target;
        return out;
    }
    const std::string folder = folderOf(target);
    if (!plat::makeFolders(folder)) {
        out.error = "cannot make the folder " + folder + ": " + std::strerror(errno);
        return out;
    }
    std::string defaults;
    const std::string lib = shippedFolder.empty() ? std::string() : shippedFolder + "/lib";
    if (!shippedFolder.empty()) plat::readWholeFile(shippedFolder + "/Kelbor.ini", defaults);
    if (defaults.empty()) defaults = "[Draftworks]\n";
    // Made whole beside its name and renamed into place: a reader never sees half of it.
    if (int rc = plat::writeFileAtomic(target, defaults, plat::NewFile::privateToUser)) {
        out.error = "cannot write " + target + ": " + std::strerror(rc);
        return out;
    }
    const std::string backup = folder + "/backup";
    plat::makeFolders(backup);
    bool written = WritePrivateProfileString("KELBOR", "BACKUP", backup.c_str(), target.c_str());
    if (!lib.empty() && fileSpec(lib).isDirectory()) {
        written = written && WritePrivateProfileString("KELBOR", "LIBPATH", listItem(lib).c_str(), target.c_str());
        const std::string models = lib + "/starter.lib";
        if (fileSpec(models).isFile()) {
            const std::string line = ".inc \"" + models + "\"";
            written = written && WritePrivateProfileString("KELBOR NETLIST", "LINE1", line.c_str(), target.c_str());
        }
    }
    // The editor of this installation: the programs of <root>/bin find each other through it.
    if (!shippedFolder.empty() && !defaultsName(defaults, "DRAFTWORKSCMD")) {
        const std::string editor = installedProgram(shippedFolder, "draftwell");
        if (!editor.empty())
            written = written &&
                      WritePrivateProfileString("KELBOR", "DRAFTWORKSCMD", commandItem(editor).c_str(), target.c_str());
    }
    if (!written) {
        out.error = "cannot write the folders into " + target;
        return out;
    }
    out.path = target;
    return out;
}
