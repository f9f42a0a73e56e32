/*
 * Holds the settings of one section of the configuration store, two command lines and a table of
 * families with their parts, and also reads pin files and searches a folder tree for the newest
 * copy of a file. createXilinxConfig makes and loads the shared object, theXilinxConfig hands it
 * out and freeXilinxConfig ends it. A pointer obtained earlier is invalid after either create or
 * free. The pin reader and the file search don't touch that object.
 */
#include "editor/tools/fpga/xilinxconfig.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "editor/foundation/cfgstore.h"
#include "editor/foundation/itemlist.h"
#include "editor/foundation/zfile.h"
#include "editor/tools/settingssection.h"
#include "runtime/filequeries.h"
#include "runtime/list2p.h"
#include "runtime/textutil.h"
#include "runtime/tokenizer.h"

namespace {

constexpr const char* xilinxSection = "XILINX";
xilinxConfig* g_xilinx = nullptr;

}  // namespace

xilinxConfig::~xilinxConfig() { clearFamilies(); }

// Both texts of a family are arrays made by strDup in load, so they must be released before the
// vector drops its pointers to them.
void xilinxConfig::clearFamilies() {
    for (family& f : families_) {
        delete[] f.name;
        delete[] f.parts;
    }
    families_.clear();
}

int xilinxConfig::load() {
    // Set even when the section turns out empty; copyFamilies and familyParts give 0 without it.
    listMade_ = true;
    // A second load replaces the families read before instead of adding them again.
    clearFamilies();
    commandLine.clear();
    mergeCommandLine.clear();
    for (const std::string& key : settingsSectionKeys(theCfgStore, xilinxSection, 0)) {
        const std::string value = settingsSectionValue(theCfgStore, xilinxSection, key.c_str(), 0);
        // Apart from the two command line keys, a key is taken as a family name and its value as
        // that family's parts text, which familyParts splits later.
        if (compareNoCase(key.c_str(), "CMDLINE") == 0) commandLine = value;
        else if (compareNoCase(key.c_str(), "MRGCMDLINE") == 0) mergeCommandLine = value;
        else families_.push_back({strDup(key.c_str()), strDup(value.c_str()), 0u});
    }
    // Tested after the loop, so a key that is present with an empty value gets the default as
    // well.
    if (commandLine.empty()) commandLine = "dsgnmgr ";
    if (mergeCommandLine.empty()) mergeCommandLine = "xnfmerge ";
    return 0;
}

int xilinxConfig::hasFamily(const char* n) const {
    if (!n) return 0;
    for (const family& f : families_) {
        if (compareNoCase(f.name, n) == 0) return 1;
    }
    return 0;
}

int xilinxConfig::copyFamilies(list2p* list) const {
    if (!list || !listMade_) return 0;
    for (const family& f : families_) list->append(f.name);
    return static_cast<int>(families_.size());
}

int xilinxConfig::familyParts(const char* n, stringList* list) const {
    if (!listMade_ || !n) return 0;
    const family* found = nullptr;
    for (const family& f : families_) {
        if (compareNoCase(f.name, n) == 0) {
            found = &f;
            break;
        }
    }
    // Comes before the test of the list, so a call with a null list still tells whether the family
    // is configured.
    if (!found) return msgFamilyNotConfigured;
    if (!list) return 0;
    tokenizer parts(found->parts, ";", 1, "\"");
    for (int i = 0; i < parts.count; ++i) {
        const std::string part = parts.getToken(i);
        // The list is handed a fresh copy because part ends with this turn of the loop.
        if (!part.empty()) list->append(strDup(part.c_str()));
    }
    return 0;
}

xilinxConfig* theXilinxConfig() { return g_xilinx; }

void createXilinxConfig() {
    delete g_xilinx;
    g_xilinx = new xilinxConfig;
    g_xilinx->load();
}

void freeXilinxConfig() {
    delete g_xilinx;
    // With the pointer cleared, a second call deletes null, which does nothing.
    g_xilinx = nullptr;
}

namespace {

// D<7-0> becomes D[7:0]: the first "<" opens the range, and after it the first "-" and ">".
void bracketBusName(std::string& name) {
    const std::size_t open = name.find('<');
    if (open == std::string::npos) return;
    name[open] = '[';
    // Searching from the bracket on leaves a dash in the base name alone: A-B<7-0> becomes
    // A-B[7:0].
    const std::size_t dash = name.find('-', open);
    if (dash != std::string::npos) name[dash] = ':';
    const std::size_t close = name.find('>', open);
    if (close != std::string::npos) name[close] = ']';
}

// A name of the form base[first:last] with two decimal bounds.
bool readBusRange(const std::string& name, std::string& base, long& first, long& last) {
    const std::size_t open = name.find('[');
    if (open == std::string::npos || open == 0) return false;
    const char* p = name.c_str() + open + 1;
    char* end = nullptr;
    // strtol would accept leading blanks and a sign, so a digit is required before each bound.
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    first = std::strtol(p, &end, 10);
    if (*end != ':' || !std::isdigit(static_cast<unsigned char>(end[1]))) return false;
    last = std::strtol(end + 1, &end, 10);
    // The closing bracket must end the name; D[7:0]X and the single D[3] are both refused and stay
    // ordinary pins.
    if (std::strcmp(end, "]") != 0) return false;
    base = name.substr(0, open);
    return true;
}

// A name that is the base followed by a number as "%d" writes it (no sign, no leading zero).
bool readMemberNumber(const std::string& name, const std::string& base, long& n) {
    // At most nine digits are accepted, so the number fits a long even where that has 32 bits.
    if (name.size() <= base.size() || name.size() - base.size() > 9) return false;
    if (compareNoCase(name.substr(0, base.size()).c_str(), base.c_str()) != 0) return false;
    const std::string digits = name.substr(base.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
    if (digits.size() > 1 && digits[0] == '0') return false;
    n = std::strtol(digits.c_str(), nullptr, 10);
    return true;
}

}  // namespace

// Collects the EXT records first and then drops single pins that a listed bus already covers. A
// file that can't be opened gives an empty vector, just as one without usable records does.
std::vector<fpgaPin> readFpgaPinFile(const pathName& path) {
    std::vector<fpgaPin> pins;
    int error = 0;
    zfile file(path, "rt", &error);
    if (error || file.state() == zfile::stateFailed) return pins;

    char line[2048];
    while (file.readLine(line, sizeof line)) {
        tokenizer fields(line, " ,\t\n", 1, nullptr);
        if (fields.count < 3 || compareNoCase(fields.getToken(0).c_str(), "EXT") != 0) continue;
        const std::string dir = fields.getToken(2);
        // The direction must be a single letter, i, o or b in either case, and is stored in lower
        // case; other records are skipped.
        if (dir.size() != 1) continue;
        const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(dir[0])));
        if (d != 'i' && d != 'o' && d != 'b') continue;
        std::string name = fields.getToken(1);
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        bracketBusName(name);
        pins.push_back({name, d});
    }

    // A bus also listed member by member: the members go, the bus stays.
    std::vector<bool> removed(pins.size(), false);
    for (std::size_t b = 0; b < pins.size(); ++b) {
        std::string base;
        long first = 0, last = 0;
        if (removed[b] || !readBusRange(pins[b].name, base, first, last)) continue;
        // The bounds may come in either order: D[7:0] and D[0:7] both give 0 to 7, so D0 to D7 go
        // while D8 stays.
        const long lo = std::min(first, last), hi = std::max(first, last);
        // Each number of the range takes away the first member record that names it.
        std::vector<long> taken;
        for (std::size_t i = 0; i < pins.size(); ++i) {
            long n = 0;
            if (i == b || removed[i] || !readMemberNumber(pins[i].name, base, n) || n < lo || n > hi) continue;
            // A second D3 is kept by this bus, since 3 is already taken; the list starts empty for
            // each bus.
            if (std::find(taken.begin(), taken.end(), n) != taken.end()) continue;
            taken.push_back(n);
            // Marking instead of erasing keeps the indices of both loops valid.
            removed[i] = true;
        }
    }
    std::vector<fpgaPin> kept;
    for (std::size_t i = 0; i < pins.size(); ++i) {
        if (!removed[i]) kept.push_back(std::move(pins[i]));
    }
    return kept;
}

namespace {

// 1 when a file was found below or in the directory; result and its time updated.
int searchNewest(const std::filesystem::path& dir, const std::string& fileName, pathName& result,
                 std::int64_t& bestTime, bool& found) {
    // With an error code the iterator doesn't throw; a folder that can't be listed yields no
    // subfolders, and the file directly in it is still tried.
    std::error_code ec;
    std::vector<std::filesystem::path> subdirs;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // Links to folders are not followed, so a link back up the tree cannot loop.
        if (it->is_directory(ec) && !it->is_symlink(ec)) subdirs.push_back(it->path());
    }
    // Directory order is unspecified, so sorting makes the choice between files of equal time
    // repeatable.
    std::sort(subdirs.begin(), subdirs.end());
    for (const auto& sub : subdirs) searchNewest(sub, fileName, result, bestTime, found);

    fileSpec candidate((dir / fileName).string());
    if (candidate.isFile()) {
        const std::int64_t t = candidate.modifyTime();
        // The first file found is taken whatever its time, and later ones must be strictly newer.
        // With a/ at 100, b/ at 100 and the folder itself at 90, the one in a/ stays.
        if (!found || t > bestTime) {
            result = pathName((dir / fileName).string());
            bestTime = t;
            found = true;
        }
    }
    return found ? 1 : 0;
}

}  // namespace

// Only the name part of file is used, not its folder. When no file is found, result keeps its
// earlier value.
int findNewestFile(const pathName& file, const pathName& directory, pathName& result) {
    fileSpec dir(directory);
    if (!dir.isDirectory()) return 1;
    std::string fileName;
    file.fileName(fileName);
    // An empty name would make the candidate path the directory itself.
    if (fileName.empty()) return 0;
    bool found = false;
    std::int64_t bestTime = 0;
    return searchNewest(std::filesystem::path(directory.getPath()), fileName, result, bestTime, found);
}

// Null counts as empty text, because a std::string must not be built from a null pointer.
void pathFromText(pathName& result, const char* text) { result = pathName(std::string(text ? text : "")); }
