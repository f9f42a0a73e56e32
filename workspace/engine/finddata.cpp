/*
 * Turns file system status into find-data records, for one path or for a whole folder, and gives a
 * path the spelling found on disk. Both record routes go through statExact and then fill, which
 * clears the record and writes the name through setFindDataName. Empty paths, drive paths and UNC
 * paths never reach the file system: the lookups return false for them and onDiskPath hands them
 * back unchanged.
 */
#include "workspace/engine/finddata.h"

#include "platform/base/atomicfile.h"

#include <cstring>
#include <sys/stat.h>

#include "runtime/filequeries.h"
#include "workspace/engine/paths.h"

namespace {

void fill(WIN32_FIND_DATAA& out, const fileStatus& st, const std::string& name) {
    // The record is cleared first, so no field or name byte of an earlier use survives.
    out = WIN32_FIND_DATAA{};
    DWORD attrs = 0;
    if (st.mode & fileModeDirectory) attrs |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(st.mode & S_IWUSR)) attrs |= FILE_ATTRIBUTE_READONLY;
    if (!name.empty() && name[0] == '.') attrs |= FILE_ATTRIBUTE_HIDDEN;
    // NORMAL stands alone: a writable a.txt gets 0x80, while a read-only .b gets 0x01 | 0x02 =
    // 0x03 without it.
    out.dwFileAttributes = attrs ? attrs : FILE_ATTRIBUTE_NORMAL;
    out.ftCreationTime = fileTimeFromSeconds(st.changeTime);
    out.ftLastAccessTime = fileTimeFromSeconds(st.accessTime);
    out.ftLastWriteTime = fileTimeFromSeconds(st.modifyTime);
    const auto size = static_cast<unsigned long long>(st.size);
    out.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    out.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    setFindDataName(out, name);
}

bool statExact(const std::string& path, fileStatus& st, std::string& actual) {
    pathName raw;
    raw.assignRaw(path);
    fileSpec fspec(raw);
    if (fspec.stat(&st) != 0) return false;
    actual = fspec.onDisk();
    return true;
}

}  // namespace

void setFindDataName(WIN32_FIND_DATAA& data, const std::string& name) {
    const size_t n = std::min(name.size(), sizeof(data.cFileName) - 1);
    std::memcpy(data.cFileName, name.data(), n);
    data.cFileName[n] = '\0';
}

bool findFileData(const std::string& path, WIN32_FIND_DATAA& out) {
    if (path.empty() || hasDrive(path) || isUncPath(path)) return false;
    // Trailing separators are dropped, so "/lib/" is looked up as "/lib"; the size test keeps a
    // lone "/" whole.
    std::string p = path;
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    fileStatus st;
    std::string actual;
    if (!statExact(p, st, actual)) {
        // Folders along the path may be spelt in another letter case than on disk.
        std::string longForm;
        getLongPathForm(p, longForm);
        // An unchanged long form would only repeat the lookup that just failed.
        if (longForm == p || !statExact(longForm, st, actual)) return false;
    }
    fill(out, st, fileNamePart(actual));
    return true;
}

bool listFolderFiles(const std::string& folder, std::vector<WIN32_FIND_DATAA>& out) {
    out.clear();
    if (folder.empty() || hasDrive(folder) || isUncPath(folder)) return false;
    pathName raw;
    raw.assignRaw(folder);
    fileSpec dir(raw);
    std::vector<pathName> entries;
    if (dir.scanDirectory("*", entries, 0, fileAttrDirectory) < 0) return false;
    out.reserve(entries.size());
    for (const pathName& e : entries) {
        fileStatus st;
        std::string actual;
        // An entry that cannot be read any more, such as one deleted since the scan, is skipped
        // and does not fail the listing.
        if (!statExact(e.path, st, actual) || (st.mode & fileModeDirectory)) continue;
        // A file being put in place by a writer (or left by one killed in the middle) is no file
        // of the folder: an archive or a copy would take it along under its temporary name.
        std::string of;
        long writer = 0;
        if (plat::temporaryOf(fileNamePart(e.path), of, writer)) continue;
        WIN32_FIND_DATAA data;
        fill(data, st, fileNamePart(e.path));
        out.push_back(data);
    }
    return true;
}

std::string onDiskPath(const std::string& path) {
    if (path.empty() || hasDrive(path) || isUncPath(path)) return path;
    pathName raw;
    raw.assignRaw(path);
    fileSpec fspec(raw);
    if (fspec.exists()) return fspec.onDisk();
    std::string longForm;
    getLongPathForm(path, longForm);
    return longForm;
}
