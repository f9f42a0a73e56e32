#include "runtime/profilepaths.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/nocase.h"
#include "platform/base/profile.h"
#include "platform/base/system.h"
#include "runtime/settingsfile.h"

namespace {

// The default of a section-name read: a text that no section list can be.
constexpr const char* sectionListDefault = "+++___~~~!!!@@@###$$$%%%^^^&&&";

enum class itemKind { plain, macro, relative };

bool isSeparator(char c) { return c == '\\' || c == '/'; }

itemKind kindOf(const std::string& item) {
    if (!item.empty() && item[0] == '$') return itemKind::macro;
    if (item.size() >= 2 && item[0] == '.' && isSeparator(item[1])) return itemKind::relative;
    if (item.size() >= 3 && item[0] == '.' && item[1] == '.' && isSeparator(item[2])) return itemKind::relative;
    return itemKind::plain;
}

// The items of a stored or given value: split at ';', a double quote at either end dropped, empty
// items skipped.
std::vector<std::string> splitItems(const std::string& value) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= value.size()) {
        size_t end = value.find(';', start);
        if (end == std::string::npos) end = value.size();
        std::string item = value.substr(start, end - start);
        if (!item.empty() && item.front() == '"') item.erase(0, 1);
        if (!item.empty() && item.back() == '"') item.pop_back();
        if (!item.empty()) items.push_back(std::move(item));
        start = end + 1;
    }
    return items;
}

// A macro item without its dollar signs ("KLIB\lib" of "$$KLIB\lib").
std::string macroBody(const std::string& item) {
    size_t start = item.find_first_not_of('$');
    return start == std::string::npos ? std::string() : item.substr(start);
}

// The folders that the macro's variable lists, each followed by the rest of the item.
std::vector<std::string> expandMacro(const std::string& item) {
    std::vector<std::string> paths;
    std::string body = macroBody(item);
    size_t separator = body.find_first_of("\\/");
    std::string name = body.substr(0, separator);
    std::string rest = separator == std::string::npos ? std::string() : body.substr(separator);
    std::string value;
    if (name.empty() || !plat::getEnv(name, value)) return paths;
    for (const std::string& part : splitItems(value)) {
        size_t first = part.find_first_not_of('"');
        if (first == std::string::npos) continue;
        size_t last = part.find_last_not_of('"');
        paths.push_back(part.substr(first, last - first + 1) + rest);
    }
    return paths;
}

// The suite's settings file, asked for once per read or write and only when a relative item needs it.
class settingsFolder {
public:
    const std::string& file() {
        if (!asked_) {
            file_ = kelborIniPath();
            asked_ = true;
        }
        return file_;
    }

private:
    bool asked_ = false;
    std::string file_;
};

// A relative item counted from the settings file's folder; false when there is no settings file.
bool resolveRelative(const std::string& item, settingsFolder& settings, std::string& out) {
    const std::string& file = settings.file();
    if (file.empty()) return false;
    int climb = 0;
    size_t pos = 0;
    for (;;) {
        size_t separator = item.find_first_of("\\/", pos);
        if (separator == std::string::npos) break;
        std::string part = item.substr(pos, separator - pos);
        if (part == "..") ++climb;
        else if (part != ".") break;
        pos = separator + 1;
    }
    size_t lastSeparator = file.find_last_of("\\/");
    std::string base = lastSeparator == std::string::npos ? std::string() : file.substr(0, lastSeparator);
    for (; climb > 0; --climb) {
        size_t up = base.find_last_of("\\/");
        if (up == std::string::npos) break;
        base.erase(up);
    }
    out = base + "/" + item.substr(pos);
    return true;
}

std::string quoted(const std::string& path, int quote) { return quote ? "\"" + path + "\"" : path; }

std::string joinList(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += ';';
        text += part;
    }
    return text;
}

struct noCaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return plat::lessNoCase(a, b); }
};

// Where a stored path came from: the item that produced it and the item's place in the stored value.
struct origin {
    itemKind kind = itemKind::plain;
    std::string item;  // a macro without its dollar signs, a relative item as written; "" for plain
    size_t index = 0;
};

// A stored macro or relative item that gives no path now (its variable is unset, there is no
// settings file): the user never saw it, so it is written back as it stands, in its place.
struct unseenItem {
    size_t index = 0;
    std::string text;
    bool written = false;
};

// One entry of the list to be written: a path, or an item kept as it was given (a relative item, a
// macro that gives no path now).
struct newEntry {
    std::string text;
    bool asGiven = false;
};

}  // namespace

int profileGetString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                     const char* file, int quote) {
    if (!buffer || size <= 0) return 0;
    DWORD count = GetPrivateProfileString(section, key, defaultValue, buffer, static_cast<DWORD>(size), file);
    if (count == 0) return 0;
    if (!section || !key) return 1;  // name lists are not path lists

    settingsFolder settings;
    std::vector<std::string> paths;
    // A NUL byte in the file's value ends the text, as for every reader of the buffer.
    for (const std::string& item : splitItems(std::string(buffer, ::strnlen(buffer, count)))) {
        switch (kindOf(item)) {
        case itemKind::macro:
            for (std::string& path : expandMacro(item)) paths.push_back(std::move(path));
            break;
        case itemKind::relative: {
            std::string path;
            if (resolveRelative(item, settings, path)) paths.push_back(std::move(path));
            break;
        }
        case itemKind::plain: paths.push_back(item); break;
        }
    }
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());

    std::vector<std::string> shown;
    for (const std::string& path : paths)
        if (!path.empty()) shown.push_back(quoted(path, quote));
    std::string joined = joinList(shown);
    if (!joined.empty()) {
        size_t n = std::min(joined.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, joined.data(), n);
        buffer[n] = '\0';
    }
    return 1;
}

int profileWriteString(const char* section, const char* key, const char* value, const char* file, int quote) {
    if (!section || !key) return WritePrivateProfileString(section, key, value, file) ? 1 : 0;
    if (!value) return WritePrivateProfileString(section, key, "", file) ? 1 : 0;

    settingsFolder settings;

    // Where each stored path came from.
    std::string stored;
    plat::profileRead(plat::profileFilePath(file), section, key, stored);
    // What readers see of a value with a NUL byte is the text before it; what follows could only
    // cut the merged value short.
    stored.resize(std::strlen(stored.c_str()));
    std::map<std::string, origin, noCaseLess> provenance;
    std::vector<unseenItem> unseen;
    // Every path each macro and relative item gives: a path may come from more than one item.
    std::vector<std::pair<std::pair<itemKind, std::string>, std::string>> produced;
    std::vector<std::string> storedItems = splitItems(stored);
    for (size_t i = 0; i < storedItems.size(); ++i) {
        const std::string& item = storedItems[i];
        switch (kindOf(item)) {
        case itemKind::macro: {
            std::vector<std::string> paths = expandMacro(item);
            if (paths.empty()) unseen.push_back({i, "$" + macroBody(item)});
            for (const std::string& path : paths) {
                provenance[path] = {itemKind::macro, macroBody(item), i};
                produced.push_back({{itemKind::macro, macroBody(item)}, path});
            }
            break;
        }
        case itemKind::relative: {
            std::string path;
            if (resolveRelative(item, settings, path)) {
                provenance[path] = {itemKind::relative, item, i};
                produced.push_back({{itemKind::relative, item}, path});
            } else {
                unseen.push_back({i, item});
            }
            break;
        }
        case itemKind::plain: provenance[item] = {itemKind::plain, std::string(), i}; break;
        }
    }

    // The list to be written, macros expanded.
    std::vector<newEntry> entries;
    for (const std::string& item : splitItems(value)) {
        itemKind kind = kindOf(item);
        if (kind == itemKind::macro) {
            std::vector<std::string> paths = expandMacro(item);
            if (paths.empty()) {
                std::string text = "$" + macroBody(item);
                entries.push_back({text, true});
                for (unseenItem& u : unseen)
                    if (plat::equalNoCase(u.text, text)) u.written = true;
            }
            for (std::string& path : paths) entries.push_back({std::move(path), false});
        } else {
            entries.push_back({item, kind == itemKind::relative});
            if (kind == itemKind::relative)
                for (unseenItem& u : unseen)
                    if (plat::equalNoCase(u.text, item)) u.written = true;
        }
    }

    // Paths the user kept; a macro or relative item one of whose paths the user left out was given
    // up, in part or whole.
    std::map<std::string, origin, noCaseLess> kept;
    std::set<std::string, noCaseLess> wanted;
    for (const newEntry& entry : entries) {
        if (entry.asGiven || entry.text.empty()) continue;
        wanted.insert(entry.text);
        auto it = provenance.find(entry.text);
        if (it != provenance.end()) {
            kept.insert(*it);
            provenance.erase(it);
        }
    }
    std::set<std::pair<itemKind, std::string>> givenUp;
    for (const auto& [item, path] : produced)
        if (!wanted.count(path)) givenUp.insert(item);

    // Merge.
    std::vector<std::string> merged;
    std::set<std::pair<itemKind, std::string>> written;
    auto writeUnseenBefore = [&](size_t index) {
        for (unseenItem& u : unseen)
            if (!u.written && u.index < index) {
                merged.push_back(u.text);
                u.written = true;
            }
    };
    for (const newEntry& entry : entries) {
        if (entry.text.empty()) continue;
        if (entry.asGiven) {
            merged.push_back(entry.text);
            continue;
        }
        auto it = kept.find(entry.text);
        if (it == kept.end()) {
            merged.push_back(quoted(entry.text, quote));
            continue;
        }
        const origin& from = it->second;
        std::pair<itemKind, std::string> item{from.kind, from.item};
        if (from.kind == itemKind::plain || givenUp.count(item)) {
            // A plain path, or a folder that the user kept of a macro whose other folders went.
            writeUnseenBefore(from.index);
            merged.push_back(quoted(entry.text, quote));
        } else if (!written.count(item)) {
            writeUnseenBefore(from.index);
            merged.push_back(from.kind == itemKind::macro ? "$" + from.item : from.item);
            written.insert(item);
        }
    }
    writeUnseenBefore(storedItems.size());

    return WritePrivateProfileString(section, key, joinList(merged).c_str(), file) ? 1 : 0;
}

int kelborIniGetString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                       const char* file, int quote) {
    if (!buffer || size <= 0) return 0;
    std::string settingsFile;
    if (!file || (section && key && !*file)) {
        settingsFile = kelborIniPath();
        file = settingsFile.c_str();
    }
    if (!section) return profileGetString(nullptr, nullptr, sectionListDefault, buffer, size, file, quote);
    if (!key) {
        buffer[0] = '\0';
        return profileGetString(section, nullptr, defaultValue, buffer, size, file, quote);
    }
    return profileGetString(section, key, defaultValue, buffer, size, file, quote);
}

int kelborIniWriteString(const char* section, const char* key, const char* value, const char* file, int quote) {
    std::string settingsFile;
    if (!file) {
        settingsFile = kelborIniPath();
        file = settingsFile.c_str();
    }
    return profileWriteString(section, key, value, file, quote);
}
