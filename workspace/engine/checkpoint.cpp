/*
 * Creates, lists, restores and deletes the numbered checkpoint folders of a design, and keeps a
 * description file with a creation time in each. Nearly everything is derived from one path: bind
 * splits a checkpoint directory into name, home and design, while create goes the other way, from
 * the design to a new numbered folder. Descriptions and times travel through the description file,
 * whose attribute line is written by setDescription and read back by loadCreationTime and
 * createJournal. File copying is left to the workspace that the caller passes in. Deletion runs
 * through treeDeletion, which carries the client's answers and the first error down the recursion.
 */
#include "workspace/engine/checkpoint.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"
#include "runtime/filequeries.h"
#include "workspace/engine/enginestrings.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/workspace.h"

namespace {

std::string text(int id) {
    const char* t = engineString(id);
    return t ? t : "";
}

// The folders of a home directory named like checkpoints ("chkpoint.*"), in name order; with
// `valid`, only the ones whose name is a checkpoint directory name.
bool checkpointDirectories(const std::string& home, std::vector<std::string>& names, bool valid = true) {
    // Cleared before anything can fail, so a false return never leaves names from an earlier call.
    names.clear();
    pathName raw;
    raw.assignRaw(home);
    fileSpec dir(raw);
    std::vector<pathName> entries;
    if (dir.scanDirectory(text(engStrCheckpointWord) + ".*", entries, fileAttrDirectory, 0) < 0) return false;
    for (const pathName& e : entries) {
        const std::string n = fileNamePart(e.path);
        if (!valid || isCheckpointDirectoryName(n)) names.push_back(n);
    }
    return true;
}

// The text after the last dot, or an empty string without a dot: "chkpoint.012" gives "012", which
// atoi later reads as decimal 12.
std::string numberSuffix(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The directory's creation time as the file system keeps it, shifted to local time.
bool localCreationTime(const std::string& directory, FILETIME& out) {
    // The offset is added to the seconds themselves, so at two hours east of UTC the stored value
    // is 7200 seconds larger. Whoever splits such a time into date and hour must therefore use
    // gmtime_r; localtime_r would shift it twice. On failure `out` is not touched.
    WIN32_FIND_DATAA data;
    if (!findFileData(directory, data)) return false;
    const std::time_t t = static_cast<std::time_t>(secondsFromFileTime(data.ftCreationTime));
    std::tm local{};
    localtime_r(&t, &local);
    out = fileTimeFromSeconds(static_cast<long long>(t) + local.tm_gmtoff);
    return true;
}

// Reads "%lu %lu" after the creation-time keyword of an attribute line; true with two numbers.
bool attributeTime(const char* line, FILETIME& out) {
    // The attribute keyword must open the line in any letter case, but the creation-time keyword
    // is searched for with its exact case. `out` is written only when both numbers were read, low
    // half first.
    const std::string attributes = text(engStrAttributesKey), created = text(engStrCreationTimeKey);
    if (!plat::equalNoCase(std::string(line).substr(0, attributes.size()), attributes)) return false;
    const char* at = std::strstr(line, created.c_str());
    unsigned long low = 0, high = 0;
    if (!at || std::sscanf(at + created.size(), "%lu %lu", &low, &high) != 2) return false;
    out.dwLowDateTime = static_cast<DWORD>(low);
    out.dwHighDateTime = static_cast<DWORD>(high);
    return true;
}

bool isAttributeLine(const char* line) {
    const std::string attributes = text(engStrAttributesKey);
    return plat::equalNoCase(std::string(line).substr(0, attributes.size()), attributes);
}

// Deleting a tree: the answers of one call.
struct treeDeletion {
    // `all` and `stop` remember a lasting answer and `result` the first error. Since they live in
    // the object, they reach each level of the recursion.
    deleteConfirmation confirm;
    bool all = false, stop = false;
    int result = 0;

    // Once `all` is set the callback is no longer called. A null callback acts as a standing
    // confirmDeleteAll.
    ConfirmationType ask(const std::string& path) {
        if (all || !confirm) return confirmDeleteAll;
        const ConfirmationType answer = confirm(path);
        if (answer == confirmDeleteAll) all = true;
        if (answer == confirmCancel) stop = true;
        return answer;
    }

    // Empties and removes a folder that is no link; true when it is gone.
    bool removeFolder(const std::string& dir) {
        // O_NOFOLLOW makes the open itself fail on a link, so a folder swapped for a link after
        // the caller's lstat is not entered. After a successful fdopendir the descriptor belongs
        // to the stream and closedir closes it; only when fdopendir fails must it be closed by
        // hand.
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!d) {
            if (fd >= 0) ::close(fd);
            result = chkDeleteError;
            return false;
        }
        // The names are collected before anything is deleted, because removing entries while
        // readdir is still walking the folder may change what it returns.
        std::vector<std::string> names;
        // readdir returns null both at the end and on an error, and only errno tells them apart.
        // It must be zero before each call and be examined before closedir can change it.
        errno = 0;
        while (dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
            errno = 0;
        }
        if (errno) result = chkDeleteError;
        ::closedir(d);
        // One kept entry keeps each folder above it: if a/b/c is kept, the call for b returns
        // false, which sets `kept` in the call for a, and neither folder reaches rmdir.
        bool kept = false;
        for (const std::string& n : names) {
            if (stop || result) break;
            const std::string p = dir + "/" + n;
            struct stat st;
            // lstat describes the link and not its target, so a link to a folder is not S_ISDIR
            // and goes to unlink below.
            if (::lstat(p.c_str(), &st) != 0) {
                result = chkDeleteError;
                break;
            }
            // A folder is asked about before its contents. Keeping it skips everything inside
            // without further questions.
            const ConfirmationType answer = ask(p);
            if (answer == confirmCancel) break;
            if (answer == confirmKeep) {
                kept = true;
                continue;
            }
            if (S_ISDIR(st.st_mode)) {
                if (!removeFolder(p)) kept = true;
            } else if (::unlink(p.c_str()) != 0) {  // a link goes as a link
                result = chkDeleteError;
            }
        }
        // Here rmdir would fail on a folder that still has entries, and a deliberate keep would
        // turn into chkDeleteError.
        if (kept || stop || result) return false;
        if (::rmdir(dir.c_str()) != 0) {
            result = chkDeleteError;
            return false;
        }
        return true;
    }
};

// The getters return references to these objects, so they need static lifetime.
const DME_fileCategoryEnum checkpointCategory(DME_fileCategoryEnum::DraftworksCheckpoints);
const DME_fileTypeEnum checkpointType(DME_fileTypeEnum::CHKPT);
const DME_Locality checkpointLocality(DME_Locality::invalid);

}  // namespace

// "chkpoint.001" passes; "chkpoint.12" fails for having two characters, and "chkpoint.000" because
// its value is 0. The part before the dot is not examined; checkpointDirectories covers it with
// its search pattern.
bool isCheckpointDirectoryName(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string after = name.substr(dot + 1);
    return after.size() >= 3 && std::atoi(after.c_str()) > 0;
}

// The time is zeroed first because loadCreationTime can end without finding one. bind must come
// before the load, which needs `path` and `design` to locate the description file.
CheckPoint::CheckPoint(const std::string& directory) {
    creationTime = FILETIME{};
    bind(directory);
    loadCreationTime();
}

// From /w/amp/chkpoint.001 come the name chkpoint.001, the home /w/amp and the design amp.sch in
// /w. The cached description and the selection belong to the former directory and are dropped.
// creationTime is not touched here, so a caller that needs it loads it afterwards.
void CheckPoint::bind(const std::string& directory) {
    path = directory;
    normalizePath(path, false);
    name = fileNamePart(path);
    home = directoryNoSeparator(path);
    design = home + "." + text(engStrSchematicExt);
    description.clear();
    selected = false;
}

// Returns 0 even when no creation time was found; a null directory binds to an empty path.
int CheckPoint::setPath(const char* directory) {
    bind(directory ? directory : "");
    loadCreationTime();
    return 0;
}

int CheckPoint::getNumber() { return std::atoi(numberSuffix(name).c_str()); }

namespace {

// Copies the workspace's selected files into a folder; true when every file was copied.
bool copyInto(workspace* ws, callBack* cb, const std::string& folder, copyOptions* options) {
    // Only a DesignWorkspace tells whether the copy completed. For another workspace type the
    // result is true once copySelected returns. A null workspace counts as an incomplete copy.
    if (!ws) return false;
    if (auto* dw = dynamic_cast<DesignWorkspace*>(ws)) return dw->copySelectedCompleted(cb, folder.c_str(), options);
    ws->copySelected(cb, folder.c_str(), options);
    return true;
}

}  // namespace

int CheckPoint::create(const char* designPath, workspace* ws, callBack* cb, copyOptions* options) {
    if (!designPath) return chkCreateDirectoryError;
    design = designPath;
    normalizePath(design, false);
    home = withoutExtension(design);
    int number = 0;
    // A missing home folder is normal for a first checkpoint: it is created and numbering starts
    // at 1. Other errors set the number to 0, so the range check below rejects them.
    const int r = nextCheckpointNumber(design, number);
    if (r == chkNotDirectory) {
        if (!createDirectoryPath(home)) return chkCreateDirectoryError;
        number = 1;
    } else if (r != 0) {
        number = 0;
    }
    // Names carry three digits, so after checkpoint 999 the next number, 1000, is refused. The
    // check also guarantees that the formatted number fits in `suffix`.
    if (number <= 0 || number > 999) return chkCreateDirectoryError;
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "%03d", number);
    name = text(engStrCheckpointWord) + "." + suffix;
    path = home;
    appendPathName(path, name);
    // mkdir fails when the folder already exists, so a new checkpoint is never copied over an
    // older one.
    if (::mkdir(onDiskPath(home).append("/").append(name).c_str(), 0777) != 0) return chkCreateDirectoryError;
    const bool copied = copyInto(ws, cb, path, options);
    // Loaded only now because the fallback is the time of the directory, which must exist first.
    // An incomplete copy leaves the folder and its files in place.
    loadCreationTime();
    return copied ? 0 : chkCopyIncomplete;
}

int CheckPoint::restore(const char* directory, workspace* ws, callBack* cb, copyOptions* options) {
    // bind has to run first: the copy's destination is the folder holding the design, and `design`
    // is derived from the checkpoint directory.
    bind(directory ? directory : "");
    return copyInto(ws, cb, directoryPart(design), options) ? 0 : chkCopyIncomplete;
}

int CheckPoint::remove(deleteConfirmation confirm) {
    // The name test keeps an object bound to an ordinary folder from deleting it. A result of 0
    // does not prove that the folder is gone, since it is also returned when the user keeps
    // entries or cancels.
    if (!isCheckpointDirectoryName(name)) return chkNotCheckpointDirectory;
    if (!isDirectoryPath(path)) return chkNotDirectory;
    return DeleteDirectoryTree(onDiskPath(path), confirm);
}

int CheckPoint::removeByPath(const char* directory, deleteConfirmation confirm) {
    // The folder named here is the one removed (this object's own binding is left as it was).
    std::string target = directory ? directory : "";
    normalizePath(target, false);
    if (!isCheckpointDirectoryName(fileNamePart(target))) return chkNotCheckpointDirectory;
    if (!isDirectoryPath(target)) return chkNotDirectory;
    name = fileNamePart(target);
    home = directoryNoSeparator(target);
    return DeleteDirectoryTree(onDiskPath(target), confirm);
}

const DME_fileCategoryEnum& CheckPoint::getCategory() { return checkpointCategory; }
const DME_fileTypeEnum& CheckPoint::getFileType() { return checkpointType; }
const DME_Locality& CheckPoint::getLocality() { return checkpointLocality; }

// For /w/amp/chkpoint.001 and the design amp.sch this gives amp.dsc inside the checkpoint folder.
// Only strings are combined; the file need not exist.
std::string CheckPoint::descriptionFile() const {
    std::string file = path;
    appendPathName(file, fileNamePart(design));
    setPathExtension(file, text(engStrDescriptionExt));
    return file;
}

int CheckPoint::loadCreationTime() {
    const std::string attributes = text(engStrAttributesKey), created = text(engStrCreationTimeKey);
    if (std::FILE* f = std::fopen(onDiskPath(descriptionFile()).c_str(), "r")) {
        char line[1024];
        bool done = false;
        // The first attribute line with two readable numbers wins and ends the loop. Without one,
        // the directory's own time is used, and chkNoCreationTime is returned when that fails too.
        while (!done && std::fgets(line, sizeof line, f)) {
            if (!plat::equalNoCase(std::string(line).substr(0, attributes.size()), attributes)) continue;
            const char* at = std::strstr(line, created.c_str());
            if (!at) continue;
            unsigned long low = 0, high = 0;
            if (std::sscanf(at + created.size(), "%lu %lu", &low, &high) == 2) {
                creationTime.dwLowDateTime = static_cast<DWORD>(low);
                creationTime.dwHighDateTime = static_cast<DWORD>(high);
                done = true;
            } else {
                creationTime = FILETIME{};
            }
        }
        std::fclose(f);
        if (done) return 0;
    }
    if (!localCreationTime(path, creationTime)) return chkNoCreationTime;
    return 0;
}

// Reads the file again on each call; if it cannot be opened, the text already held is returned.
// The pointer refers to the member string, so it is valid only until the description changes.
const char* CheckPoint::getDescription() {
    const std::string attributes = text(engStrAttributesKey);
    if (std::FILE* f = std::fopen(onDiskPath(descriptionFile()).c_str(), "r")) {
        std::string read;
        char line[1024];
        // The limit is tested between lines, so the text can overshoot: 4990 characters plus a
        // line of 100 make 5090, which substr cuts to 5000.
        while (std::fgets(line, sizeof line, f) && read.size() < 5000) {
            // Left out so that the attribute line does not appear as description text and is not
            // written a second time by setDescription.
            if (plat::equalNoCase(std::string(line).substr(0, attributes.size()), attributes)) continue;
            read += line;
        }
        std::fclose(f);
        description = read.substr(0, 5000);
    }
    return description.c_str();
}

void CheckPoint::setDescription(const char* t) {
    description = t ? t : "";
    if (path.empty()) return;
    // The time must be read before the write, which replaces the whole file including its
    // attribute line; otherwise the recorded creation time would be lost.
    loadCreationTime();
    char line[200];
    std::snprintf(line, sizeof line, "%s %s %lu %lu\n", text(engStrAttributesKey).c_str(),
                  text(engStrCreationTimeKey).c_str(), static_cast<unsigned long>(creationTime.dwLowDateTime),
                  static_cast<unsigned long>(creationTime.dwHighDateTime));
    plat::writeFileAtomic(onDiskPath(descriptionFile()), std::string(line) + description);
}

int createCheckPoint(ICheckPoint** out) {
    if (!out) return 0;
    *out = new (std::nothrow) CheckPoint();
    return 0;
}

int nextCheckpointNumber(const std::string& designPath, int& number) {
    number = 0;
    const std::string home = withoutExtension(designPath);
    if (!isDirectoryPath(home)) return chkNotDirectory;
    std::vector<std::string> names;
    // Unfiltered, so a folder such as "chkpoint.12" counts as well. Gaps are not refilled: 001 and
    // 004 give 5. A suffix without leading digits counts as 0.
    if (!checkpointDirectories(home, names, false)) return chkReadDirectoryError;
    int largest = 0;
    for (const std::string& n : names) largest = std::max(largest, std::atoi(numberSuffix(n).c_str()));
    number = largest + 1;
    return 0;
}

int createJournal(const char* designPath, const char* journalPath) {
    if (!designPath || !journalPath) return chkBadArguments;
    const std::string home = withoutExtension(designPath);
    std::vector<std::string> names;
    if (!isDirectoryPath(home) || !checkpointDirectories(home, names) || names.empty()) return 0;
    std::string journal;
    char buffer[1100];
    for (const std::string& n : names) {
        std::snprintf(buffer, sizeof buffer, "Checkpoint %s :\n\n", numberSuffix(n).c_str());
        journal += buffer;
        std::string dir = home;
        appendPathName(dir, n);
        CheckPoint entry(dir);
        const std::string file = entry.descriptionFile();
        std::FILE* f = std::fopen(onDiskPath(file).c_str(), "r");
        if (!f) {
            std::snprintf(buffer, sizeof buffer, "<<Error:: Could not open %s >>\n", file.c_str());
            journal += buffer;
        } else {
            FILETIME created{};
            bool timeRead = false;
            char line[1024];
            while (std::fgets(line, sizeof line, f)) {
                // attributeTime stands left of the || so that it runs for each attribute line; the
                // other way round, the first success would skip the later ones.
                if (isAttributeLine(line)) timeRead = attributeTime(line, created) || timeRead;
                else journal += line;
            }
            if (std::ferror(f)) {
                std::snprintf(buffer, sizeof buffer, "<<Error:: could not read %s >>\n", file.c_str());
                journal += buffer;
            }
            std::fclose(f);
            if (!timeRead) localCreationTime(dir, created);
            // The time is local already: split it without another shift.
            const std::time_t t = static_cast<std::time_t>(secondsFromFileTime(created));
            std::tm parts{};
            gmtime_r(&t, &parts);
            std::snprintf(buffer, sizeof buffer, "\n\n Checkpoint created:: %d/%d/%d, %d:", parts.tm_mon + 1,
                          parts.tm_mday, parts.tm_year + 1900, parts.tm_hour);
            journal += buffer;
            // Minutes below 10 get a leading zero: 7 becomes "07" after the hour and colon.
            std::snprintf(buffer, sizeof buffer, parts.tm_min >= 10 ? "%d" : "0%1d", parts.tm_min);
            journal += buffer;
            journal += "\n\n";
        }
        journal += "\n" + std::string(80, '=') + "\n";
    }
    if (plat::writeFileAtomic(journalPath, journal) != 0) return chkBadArguments;
    return 0;
}

int DeleteDirectoryTree(std::string directory, deleteConfirmation confirm) {
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    // Trailing slashes are gone by now, which matters because lstat on "link/" would resolve the
    // link and the refusal of linked folders would not work.
    struct stat st;
    if (directory.empty() || ::lstat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return chkDeleteError;
    treeDeletion deletion{confirm};
    const ConfirmationType first = deletion.ask(directory);
    // Declining the top folder is not an error: nothing is deleted and the result is 0.
    if (first == confirmKeep || first == confirmCancel) return 0;
    deletion.removeFolder(directory);
    return deletion.result;
}

int getCheckPoints(const char* designPath, std::list<fileItem*>* out) {
    if (!designPath || !out) return 0;
    const std::string home = withoutExtension(designPath);
    if (!isDirectoryPath(home)) return 0;
    std::vector<std::string> names;
    if (!checkpointDirectories(home, names)) return 0;
    for (const std::string& n : names) {
        std::string dir = home;
        appendPathName(dir, n);
        // Entries are added behind what the list already holds, and each constructor reads its
        // description file for the time.
        out->push_back(new CheckPoint(dir));
    }
    return 0;
}

bool hasCheckPoints(const char* designPath) {
    if (!designPath) return false;
    // The extension is compared before the disk is touched, so other file types are answered
    // without a directory scan.
    if (!plat::equalNoCase(extensionText(designPath), text(engStrSchematicExt))) return false;
    const std::string home = withoutExtension(designPath);
    if (!isDirectoryPath(home)) return false;
    std::vector<std::string> names;
    return checkpointDirectories(home, names) && !names.empty();
}
