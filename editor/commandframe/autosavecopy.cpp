#include "editor/commandframe/autosavecopy.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "editor/document/libchange.h"
#include "editor/document/schematiclist.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/zfile.h"
#include "platform/base/atomicfile.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

namespace {

std::string textOf(int id) {
    char buffer[1024] = {};
    loadResString(static_cast<unsigned>(id), buffer, sizeof buffer);
    return buffer;
}

// The modification time of a regular file in nanoseconds; false when there is none.
bool modifiedAt(const std::string& path, long long* ns) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

std::string formatted(const char* format, const std::string& a, const std::string& b = std::string()) {
    char buffer[2200];
    std::snprintf(buffer, sizeof buffer, format, a.c_str(), b.c_str());
    return buffer;
}

}  // namespace

int designOpenHost::askReplaceWithAutosave(const std::string& path) {
    // The editor's question boxes answer answerYes/answerNo: mapped back to the box's own answers.
    const int answer = askYesNoCancel(path.c_str(), textOf(msgNewerAutosave).c_str(), 0, 1);
    if (answer == answerYes) return IDYES;
    if (answer == answerNo) return IDNO;
    return IDCANCEL;
}

void designOpenHost::reportError(int message, const std::string& detail) {
    errorBoxIdAppend(static_cast<unsigned>(message), detail.c_str());
}

int recoverAutosave(const std::string& path, const char* autosaveExtension, int noQuestion, designOpenHost& host,
                    int* failure) {
    if (failure) *failure = 0;
    if (path.empty()) return 0;
    const std::string copy = replacedExtension(path, autosaveExtension);
    long long copyTime = 0, fileTime = 0;
    if (!modifiedAt(copy, &copyTime)) return 0;
    const bool fileExists = modifiedAt(path, &fileTime);
    if (fileExists && copyTime <= fileTime) return 0;

    const int answer = noQuestion ? IDYES : host.askReplaceWithAutosave(path);
    if (answer == IDCANCEL) return 1;
    if (answer != IDYES) {
        std::remove(copy.c_str());
        return 0;
    }
    auto fail = [&](int message, const std::string& detail) {
        host.reportError(message, detail);
        host.showStatus(std::string());
        if (failure) *failure = message;
        return 0;
    };
    if (fileExists) {
        host.showStatus(formatted("Backing up %s...", path));
        zfile old(pathName(path), "rb");
        if (int rc = saveBackupCopy(old, pathName(std::string(cfg_BACKUP.value)))) return fail(rc, path);
    }
    std::string bytes;
    if (plat::readWholeFile(copy, bytes) != 0) return fail(msgCannotOpenFile, copy);
    host.showStatus(formatted("Copying %s to %s...", copy, path));
    // Beside the design and renamed over it: the design is either the old one or the copy, whole.
    // The design is the user's file under its own name: a link there stays a link.
    if (plat::writeFileAtomic(path, bytes, plat::NewFile::followUmask, plat::Flush::toDisk, plat::Links::followed) != 0)
        return fail(msgCannotOpenFile, path);
    std::remove(copy.c_str());
    host.showStatus("Copy complete.");
    return 0;
}

namespace {

// An auto-save copy that would be offered: strictly newer than its file, or without one.
bool newerAutosave(const std::string& path, const char* autosaveExtension) {
    if (path.empty()) return false;
    long long copyTime = 0, fileTime = 0;
    if (!modifiedAt(replacedExtension(path, autosaveExtension), &copyTime)) return false;
    return !modifiedAt(path, &fileTime) || copyTime > fileTime;
}

}  // namespace

int checkLibraryAutosave(const std::string& symbolPath, const char* symbolExtension, const std::string& packagePath,
                         const char* packageExtension, designOpenHost& host, openDesigns* designs) {
    const struct {
        const std::string& path;
        const char* extension;
        bool newer;
    } libraries[] = {{symbolPath, symbolExtension, newerAutosave(symbolPath, symbolExtension)},
                     {packagePath, packageExtension, newerAutosave(packagePath, packageExtension)}};
    if (!libraries[0].newer && !libraries[1].newer) return 0;
    const int answer = host.askReplaceWithAutosave(symbolPath.empty() ? packagePath : symbolPath);
    if (answer == IDCANCEL) return 1;
    if (answer != IDYES) {
        for (const auto& l : libraries)
            if (!l.path.empty()) std::remove(replacedExtension(l.path, l.extension).c_str());
        return 0;
    }
    std::vector<std::string> replaced;
    for (const auto& l : libraries) {
        if (!l.newer) continue;
        int failure = 0;
        recoverAutosave(l.path, l.extension, 1, host, &failure);
        if (!failure) replaced.push_back(l.path);
    }
    // The designs' own objects of a replaced library are read again from what is now its file.
    if (designs && !replaced.empty()) libraryFilesChangedRequest(*designs, replaced);
    return 0;
}
