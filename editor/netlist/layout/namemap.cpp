#include "editor/netlist/layout/namemap.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "editor/foundation/cfgcatalogue.h"  // cfg_LIBPATH
#include "editor/netlist/nets.h"             // upperText
#include "platform/base/nocase.h"
#include "runtime/filequeries.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The position after the blanks from `at`.
std::size_t skipBlanks(const std::string& s, std::size_t at) {
    while (at < s.size() && isBlank(s[at])) ++at;
    return at;
}

std::size_t tokenEnd(const std::string& s, std::size_t at) {
    while (at < s.size() && !isBlank(s[at])) ++at;
    return at;
}

bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// A pattern entry matches every name beginning with the text before its first "*".
bool patternMatches(const std::string& pattern, const char* name) {
    const std::size_t star = pattern.find('*');
    const std::string_view prefix(pattern.data(), star);
    const std::string_view n(name);
    return n.size() >= prefix.size() && plat::equalNoCase(n.substr(0, prefix.size()), prefix);
}

}  // namespace

const std::string& nameMapRecord::resolve(const nameMap& map) {
    if (!alias) return value;
    if (resolved_) return resolvedText_;
    // Followed link by link rather than by recursion: a chain of any length resolves, and a circle
    // is found when the walk comes back to a record it is resolving.
    std::vector<nameMapRecord*> chain;
    nameMapRecord* at = this;
    std::string text;
    for (;;) {
        if (!at->alias) {
            text = at->value;
            break;
        }
        if (at->resolved_) {
            text = at->resolvedText_;
            break;
        }
        if (at->visiting_) {
            std::fputs("circular ako!\n", stderr);
            text = "error";
            break;
        }
        at->visiting_ = true;
        chain.push_back(at);
        at = map.find(at->value.c_str());
    }
    for (nameMapRecord* r : chain) {
        r->resolvedText_ = text;
        r->resolved_ = true;
    }
    return resolvedText_;
}

nameMap::nameMap() {
    records_.emplace_back();
    default_ = &records_.back();
}

nameMap::nameMap(const std::string& fileName, const std::string& directory) : nameMap() {
    path_ = locate(fileName, directory, cfg_LIBPATH.value);
    if (path_.empty()) return;
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        path_.clear();
        return;
    }
    read(in);
}

std::string nameMap::locate(const std::string& fileName, const std::string& directory, const std::string& searchPath) {
    if (fileName.empty()) return std::string();
    namespace fs = std::filesystem;
    const fs::path name(fileName);
    std::vector<fs::path> folders;
    if (name.is_absolute()) {
        folders.push_back(name.parent_path());
    } else {
        if (!directory.empty()) folders.emplace_back(directory);
        std::size_t from = 0;
        while (from <= searchPath.size()) {
            std::size_t end = searchPath.find(';', from);
            if (end == std::string::npos) end = searchPath.size();
            if (end > from) folders.emplace_back(searchPath.substr(from, end - from));
            from = end + 1;
        }
    }
    const fs::path leaf = name.filename();
    const fs::path sub = name.is_absolute() ? fs::path() : name.parent_path();
    for (const fs::path& folder : folders) {
        const fs::path dir = sub.empty() ? folder : folder / sub;
        if (isFile(dir / leaf)) return (dir / leaf).string();
        // Map files written on a system that ignores letter case are often named "PADS.XMP" or
        // "Pads.xmp": in the same folder, a name differing only in case is the file (the first
        // such name in byte order, so the choice does not depend on the directory's order).
        std::string found;
        if (findNameIgnoringCase((dir / leaf).string(), found) && isFile(found)) return found;
    }
    return std::string();
}

void nameMap::read(std::istream& in) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        addLine(line, number);
    }
}

void nameMap::readText(const std::string& text) {
    std::istringstream in(text);
    read(in);
}

void nameMap::addLine(const std::string& line, int number) {
    if (line.empty() || line[0] == '#') return;
    const std::size_t namesAt = skipBlanks(line, 0);
    if (namesAt >= line.size()) return;
    const std::size_t namesEnd = tokenEnd(line, namesAt);
    const std::string names = line.substr(namesAt, namesEnd - namesAt);
    nameMapRecord record;
    record.line = number;
    const std::size_t valueAt = skipBlanks(line, namesEnd);
    if (valueAt < line.size()) {
        const std::size_t valueEnd = tokenEnd(line, valueAt);
        if (plat::equalNoCase(std::string_view(line).substr(valueAt, valueEnd - valueAt), "ako")) {
            const std::size_t targetAt = skipBlanks(line, valueEnd);
            if (targetAt >= line.size()) return;  // "ako" without the name it stands for
            record.value = line.substr(targetAt, tokenEnd(line, targetAt) - targetAt);
            record.alias = true;
        } else {
            record.value = line.substr(valueAt);
        }
    }
    records_.push_back(std::move(record));
    nameMapRecord* r = &records_.back();
    std::size_t from = 0;
    while (from <= names.size()) {
        std::size_t end = names.find(',', from);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(from, end - from);
        from = end + 1;
        if (name.empty()) continue;
        if (plat::equalNoCase(name, "default")) {
            default_ = r;
            continue;
        }
        entries_.push_back({name, r});
        const std::size_t index = entries_.size() - 1;
        if (name.find('*') != std::string::npos) patterns_.push_back(index);
        else exact_[upperText(name)] = index;
    }
}

nameMapRecord* nameMap::find(const char* name) const {
    if (!name) return nullptr;
    // The newest matching entry: the newest exact entry of the name, unless a pattern read later
    // matches too.
    std::size_t best = 0;
    bool found = false;
    if (auto it = exact_.find(upperText(name)); it != exact_.end()) {
        best = it->second;
        found = true;
    }
    for (auto p = patterns_.rbegin(); p != patterns_.rend(); ++p) {
        if (found && *p < best) break;
        if (patternMatches(entries_[*p].name, name)) {
            best = *p;
            found = true;
            break;
        }
    }
    if (found && entries_[best].record) return entries_[best].record;
    return default_;
}

std::string nameMap::translation(const std::string& name) const {
    nameMapRecord* r = find(name.c_str());
    return r ? r->resolve(*this) : std::string();
}

int nameMap::lineOf(const std::string& name) const {
    const nameMapRecord* r = find(name.c_str());
    // An alias takes the translation of the line it names; a circle of aliases ends the walk.
    for (std::size_t steps = 0; r && r->alias && steps <= entries_.size(); ++steps) r = find(r->value.c_str());
    return r && !r->alias ? r->line : 0;
}

std::string nameMap::findNameOf(const std::string& value) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->record && plat::equalNoCase(it->record->value, value)) return it->name;
    return value;
}

bool nameMap::translate(const std::string& text, std::string& out) const {
    std::string t = translation(text);
    if (t.empty()) return false;
    out = std::move(t);
    return true;
}
