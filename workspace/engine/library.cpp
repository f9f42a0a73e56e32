#include "workspace/engine/library.h"

#include "platform/base/nocase.h"
#include "runtime/tokenizer.h"
#include "workspace/engine/paths.h"

namespace {
std::string searchPathText;
}

LibraryFileItem::LibraryFileItem(const WIN32_FIND_DATAA* data, const char* dir, workspace* owner)
    : DesignFileItem(data, dir, owner) {}

LibraryFileItem::~LibraryFileItem() { freeIndexList(); }

// The index is read by the library scanner; until it has been read there is nothing to free.
void LibraryFileItem::freeIndexList() {}

const std::string& librarySearchPathText() { return searchPathText; }
void setLibrarySearchPathText(const std::string& text) { searchPathText = text; }

bool isSystemLibraryPath(const char* directory) {
    if (!directory || searchPathText.empty()) return false;
    tokenizer dirs(searchPathText.c_str(), ";", 1, "\"");
    for (int i = 0; i < dirs.count; ++i) {
        std::string d = dirs.getToken(i);
        if (d.empty()) continue;
        normalizePath(d, false);
        appendPathSeparator(d);
        if (plat::equalNoCase(d, directory)) return true;
    }
    return false;
}
