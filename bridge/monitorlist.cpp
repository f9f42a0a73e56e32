/*
 * Builds and keeps the lines of the activity list. An entry is formatted once and inserted at its
 * sorted place, so the list never has to be sorted as a whole. Its id and path are stored beside
 * the text because removal matches on them, and the text may show no more than a file name. A
 * change ends by calling onChange when one is set.
 */
#include "bridge/monitorlist.h"

#include "platform/base/nocase.h"
#include "runtime/pathname.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

constexpr std::size_t kDisplayNameLimit = 259;

const char* modeText(int mode) {
    switch (mode) {
    case 1: return "(r)";
    case 2: return "(w)";
    case 3: return "(r/w)";
    default: return "";
    }
}

}  // namespace

std::string monitorList::displayText(const std::string& path) {
    if (path.empty()) return std::string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return path;
    pathName p;
    p.assignRaw(path);
    std::string name;
    p.fileName(name);
    if (name.empty()) return path;
    return name.substr(0, kDisplayNameLimit);
}

std::string monitorList::format(const std::string& name, DWORD id, const std::string& path, int mode, int flags) {
    char head[48];
    std::snprintf(head, sizeof head, " (%04lx)        ", static_cast<unsigned long>(id));
    std::string line = " " + name;
    // A name of 4 characters gets 7 blanks, so the ids line up; one of 11 or more stays whole and
    // pushes the rest right.
    if (name.size() < 11) line.append(11 - name.size(), ' ');
    line += head;
    line += (flags & 1) ? "*" : " ";
    const std::string file = displayText(path);
    line += file.find(' ') != std::string::npos ? "\"" + file + "\"" : file;
    line += "  ";
    line += modeText(mode);
    return line;
}

void monitorList::show(const std::string& name, DWORD id, const std::string& path, int mode, int flags) {
    monitorLine line{format(name, id, path, mode, flags), id, path};
    // A line equal to others goes after them, so remove(), searching from the end, meets the
    // newest first.
    const auto at =
        std::upper_bound(lines_.begin(), lines_.end(), line,
                         [](const monitorLine& a, const monitorLine& b) { return plat::lessNoCase(a.text, b.text); });
    lines_.insert(at, std::move(line));
    if (onChange) onChange();
}

void monitorList::clear() {
    lines_.clear();
    if (onChange) onChange();
}

int monitorList::remove(DWORD id, const std::string* path) {
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        if (it->id != id) continue;
        if (path && !plat::equalNoCase(it->path, *path)) continue;
        // A reverse iterator's base() lies one element past its own, hence the step.
        lines_.erase(std::next(it).base());
        if (onChange) onChange();
        return 0;
    }
    return 1;
}

std::vector<std::string> monitorList::texts() const {
    std::vector<std::string> out;
    for (const monitorLine& l : lines_) out.push_back(l.text);
    return out;
}
