// A file's directory entry as the engine keeps it with each item: attributes, times, size and
// name, in the layout of the system the suite was designed on (320 bytes). Filled from the file
// system through the runtime's file queries, which find a name as written first and then without
// regard to case.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    DWORD dwReserved0 = 0;
    DWORD dwReserved1 = 0;
    char cFileName[260] = {};
    char cAlternateFileName[14] = {};
};
static_assert(sizeof(WIN32_FIND_DATAA) == 320);

// Sets the name field (cut to 259 bytes) and nothing else.
void setFindDataName(WIN32_FIND_DATAA& data, const std::string& name);

// The entry of one path: true and the record filled (its name as the file system spells it) when
// the path names a file or folder; false when it names nothing.
bool findFileData(const std::string& path, WIN32_FIND_DATAA& out);

// The path as the disk operations use it: as written when it exists so, else the name found
// without regard to case, else as written.
std::string onDiskPath(const std::string& path);

// The entries of a folder that are not folders, in name order, leaving out the temporary files of
// replacements (plat::temporaryOf); false when the folder cannot be listed.
bool listFolderFiles(const std::string& folder, std::vector<WIN32_FIND_DATAA>& out);
