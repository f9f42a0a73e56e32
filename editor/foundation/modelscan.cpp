/*
 * Splits library lines into words and reads library files line by line, both to follow the files
 * they name and to find a definition. libraryLineWords feeds the directive test as well as the
 * definition search. collectIncludedFiles follows references from file to file, and
 * scanIncludeFiles uses it to widen its list before searching. Names are resolved by
 * findAlongPath, whose empty result makes the open fail, so a file not found and one that cannot
 * be read are treated alike.
 */
#include "editor/foundation/modelscan.h"

#include "editor/foundation/cfgstore.h"
#include "editor/foundation/itemlist.h"
#include "runtime/filequeries.h"
#include "runtime/textutil.h"

#include <cctype>
#include <fstream>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool equalNoCase(const std::string& a, const std::string& b) { return compareNoCase(a.c_str(), b.c_str()) == 0; }

// The file a library line names, or empty when the line is no library line.
std::string libraryLineFile(const std::string& line) {
    std::vector<std::string> w = libraryLineWords(line);
    // A directive without a file name is taken as no library line.
    if (w.size() < 2) return {};
    if (equalNoCase(w[0], ".lib") || equalNoCase(w[0], ".inc") || equalNoCase(w[0], ".stmlib")) return w[1];
    return {};
}

}  // namespace

std::vector<std::string> libraryLineWords(const std::string& line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isBlank(line[at])) ++at;
        if (at >= line.size()) break;
        std::string word;
        bool quoted = false;
        while (at < line.size() && (quoted || !isBlank(line[at]))) {
            // Quotes toggle anywhere in a word and are dropped: .lib "my parts.lib" gives two
            // words, and a"b c"d gives the one word ab cd. An unclosed quote runs to the end of
            // the line, and "" gives an empty word.
            if (line[at] == '"') quoted = !quoted;
            else word += line[at];
            ++at;
        }
        out.push_back(word);
    }
    return out;
}

std::string findAlongPath(const std::string& name, const std::string& searchPath) {
    if (name.empty()) return {};
    if (fileSpec(name).isFile()) return name;
    // An absolute name is not tried below the search folders.
    if (!name.empty() && name[0] == '/') return {};
    std::size_t at = 0;
    // The position may equal the length, which covers an empty path or a trailing ";" with one
    // empty folder that is skipped. For "a; b/" and the name x the candidates are a/x and b/x.
    while (at <= searchPath.size()) {
        std::size_t end = searchPath.find(';', at);
        if (end == std::string::npos) end = searchPath.size();
        std::string folder = searchPath.substr(at, end - at);
        while (!folder.empty() && isBlank(folder.back())) folder.pop_back();
        while (!folder.empty() && isBlank(folder.front())) folder.erase(0, 1);
        if (!folder.empty()) {
            std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
            if (fileSpec(candidate).isFile()) return candidate;
        }
        at = end + 1;
    }
    return {};
}

std::vector<std::string> netlistSectionLibraries() {
    std::vector<std::string> files;
    char key[32] = "LINE";
    char value[1024];
    // The key starts without a number, so the first increment makes it LINE1. A nonzero result,
    // when the key cannot be incremented, also ends the loop.
    while (incrementNumberSuffix(key, sizeof key) == 0) {
        if (!theCfgStore.getString("KELBOR NETLIST", key, value, sizeof value)) break;
        std::string file = libraryLineFile(value);
        if (!file.empty()) files.push_back(file);
    }
    if (files.empty()) files.push_back("nom.lib");
    return files;
}

void collectIncludedFiles(const char* file, const std::string& searchPath, std::vector<std::string>& list,
                          std::vector<std::string>& missing) {
    auto addUnique = [&list](const std::string& name) {
        for (const std::string& known : list)
            if (equalNoCase(known, name)) return;
        list.push_back(name);
    };
    // Entries the caller already had are not read again, but they still keep the same name from
    // being added twice.
    const std::size_t firstNew = list.size();
    if (file) {
        addUnique(file);
    } else {
        for (const std::string& name : netlistSectionLibraries()) addUnique(name);
    }
    // The list doubles as the work queue. Files that include each other do not loop forever, since
    // a known name is not appended again.
    for (std::size_t i = firstNew; i < list.size(); ++i) {
        const std::string name = list[i];  // the list may grow below
        std::ifstream in(findAlongPath(name, searchPath));
        if (!in) {
            bool known = false;
            for (const std::string& m : missing) known = known || equalNoCase(m, name);
            if (!known) missing.push_back(name);
            continue;
        }
        std::string line;
        while (std::getline(in, line)) {
            std::string referenced = libraryLineFile(line);
            if (!referenced.empty()) addUnique(referenced);
        }
    }
}

int scanIncludeFiles(const char* file, const std::string& searchPath, const std::string& name, std::string& path,
                     const char* stimulusKind, int searchAll) {
    std::vector<std::string> files;
    if (file) files.push_back(file);
    else files = netlistSectionLibraries();
    if (searchAll) {
        std::vector<std::string> all, missing;
        // The shared list makes a start file that an earlier one already brought in cost nothing.
        // The missing names are dropped here; the search below simply passes over files it cannot
        // open.
        for (const std::string& f : files) collectIncludedFiles(f.c_str(), searchPath, all, missing);
        files = all;
    }
    const char* keyword = stimulusKind ? ".stimulus" : nullptr;
    for (const std::string& f : files) {
        const std::string found = findAlongPath(f, searchPath);
        std::ifstream in(found);
        if (!in) continue;
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::vector<std::string> w = libraryLineWords(line);
            if (w.size() < 2 || !equalNoCase(w[1], name)) continue;
            // A null kind looks for .model or .subckt, an empty kind accepts any .stimulus of the
            // name, and any other kind must match the third word. Bodies of subcircuits are not
            // skipped, so a .model inside one matches too.
            bool match = keyword ? equalNoCase(w[0], keyword) &&
                                       (!*stimulusKind || (w.size() > 2 && equalNoCase(w[2], stimulusKind)))
                                 : equalNoCase(w[0], ".model") || equalNoCase(w[0], ".subckt");
            if (match) {
                path = found;
                // A definition on the first line gives 2. The first match in file order wins.
                return number + 1;
            }
        }
    }
    return 0;
}
