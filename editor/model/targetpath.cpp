/*
 * Builds target texts by appending to the caller's string, so a path grows level by level through
 * repeated calls. The conversion of the old form works on a copy, quoting the bare schematic name
 * of each level below the root, and adds the result to the output only at the end.
 */
#include "editor/model/targetpath.h"

#include <cctype>
#include <cstring>

void formatQuotedValue(std::string& out, const char* name, int withSeparator) {
    out += '"';
    out += name ? name : "";
    out += '"';
    if (withSeparator) out += ';';
}

void appendPageNumber(std::string& out, int pageNo) {
    out += std::to_string(pageNo);
    out += ';';
}

void appendItemId(std::string& out, unsigned long id) {
    out += std::to_string(id);
    out += ':';
}

void formatIdPair(std::string& out, int pageNo, unsigned long id) {
    appendPageNumber(out, pageNo);
    appendItemId(out, id);
}

void instancePrefix(const char* path, std::string& out) { out = path ? path : ""; }

namespace {

// The bare schematic name of an old-form file part: no drive, no folder, no extension.
std::string bareName(std::string file) {
    // Cutting at the last slash removes a drive too, so the drive test is needed only for names
    // like `C:child.sch`. The extension starts at the first dot: `a.b.sch` becomes `a`.
    const std::size_t slash = file.find_last_of("\\/");
    if (slash != std::string::npos) file.erase(0, slash + 1);
    else if (file.size() >= 2 && file[1] == ':' && std::isalpha(static_cast<unsigned char>(file[0]))) file.erase(0, 2);
    const std::size_t dot = file.find('.');
    if (dot != std::string::npos) file.erase(dot);
    return file;
}

}  // namespace

int convertOldTargetPath(const char* oldText, std::string& out) {
    if (!oldText) return 0;
    const std::string text(oldText);
    if (text.find('"') != std::string::npos) return 0;
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        out += text;
        return 0;
    }
    std::string result = text.substr(0, colon + 1);
    std::size_t pos = colon + 1;
    while (pos < text.size()) {
        // Looking for the ';' first steps over a drive's colon. `1;23:C:\designs\child.sch;2;45:`
        // becomes `1;23:"child";2;45:`.
        const std::size_t semi = text.find(';', pos);
        if (semi == std::string::npos) {
            // A last level without page and id: the rest is its file part.
            std::string file = text.substr(pos);
            const bool closed = !file.empty() && file.back() == ':';
            if (closed) file.pop_back();
            result += "\"" + bareName(file) + "\"" + (closed ? ":" : "");
            break;
        }
        // The level's page and id run from the ';' to the next ':'.
        const std::size_t end = text.find(':', semi);
        // A level with no closing ':' takes the rest of the text, which ends the loop.
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        result += "\"" + bareName(text.substr(pos, semi - pos)) + "\"" + text.substr(semi, next - semi);
        pos = next;
    }
    out += result;
    return 0;
}
