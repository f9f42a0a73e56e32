/*
 * Keeps configuration items in one static table and moves their values between memory and a
 * settings file. Items enter the table from their base constructor, so load and saveChanged visit
 * them in order of construction. Loading records each item's text form; setValue and assign
 * compare with that text to set the changed mark, and saveChanged writes only marked items whose
 * text still differs. The path of the last load is shared by all stores, so load must come before
 * reads and writes meant for that file.
 */
#include "editor/foundation/cfgstore.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/base/nocase.h"
#include "platform/base/profile.h"
#include "runtime/profilepaths.h"
#include "runtime/settingsfile.h"

// The count and the table are initialised before any constructor runs, so items in other source
// files can register in whatever order their globals are built.
int cfgStore::count = 0;
cfgItem* cfgStore::items[cfgStore::maxItems] = {};
cfgStore theCfgStore;

namespace {

// The settings file of the store that was loaded last.
std::string& activePath() {
    static std::string path;
    return path;
}

// Null asks the profile functions for the suite's settings file.
const char* fileArgument() { return activePath().empty() ? nullptr : activePath().c_str(); }

constexpr int itemBufferSize = 1024;
constexpr int maxText = cfgstr::capacity - 1;

void copyCut(char* to, const char* from) {
    const size_t n = from ? strnlen(from, maxText) : 0;
    if (n) std::memcpy(to, from, n);
    to[n] = '\0';
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Items

cfgItem::cfgItem(const char* k, const char* s, int p) : key(k), section(s), prefixed(p) {
    cfgStore::registerItem(this);
}

int cfgItem::toString(char* buffer, int size) {
    if (buffer && size > 0) formatValue(buffer, size);
    changed = 0;
    return 0;
}

void cfgItem::setValue(int) {}

std::string cfgItem::sectionName(const cfgStore& store) const { return store.sectionFor(section, prefixed); }

// Compares the text that would go into the file, not the raw value. The buffer has the same size
// as in writeItem, so a long text is cut alike.
int cfgItem::differsFromLoaded() const {
    char text[itemBufferSize];
    formatValue(text, sizeof text);
    return loadedText_ != text ? 1 : 0;
}

void cfgItem::markLoaded() {
    char text[itemBufferSize];
    formatValue(text, sizeof text);
    loadedText_ = text;
}

cfgint::cfgint(const char* k, int def, const char* s, int p) : cfgItem(k, s, p), value(def), defaultValue(def) {
    // Called from each derived constructor and not from cfgItem's, because formatValue needs the
    // derived class and its value in place.
    markLoaded();
}

// Skips blanks, takes one sign and reads digits up to the first other character: " -12mm" gives
// -12, and text without digits gives 0. Digits past the int range are dropped so that v cannot
// overflow: 99999999999 stops at 9999999999 and becomes INT_MAX.
int cfgint::fromString(const char* text) {
    const char* t = text ? text : "";
    while (*t == ' ' || (*t >= '\t' && *t <= '\r')) ++t;
    bool negative = false;
    if (*t == '+' || *t == '-') negative = *t++ == '-';
    long long v = 0;
    for (; *t >= '0' && *t <= '9'; ++t) {
        // Beyond the range of an int the value stays at its limit.
        if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (*t - '0');
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    value = static_cast<int>(v);
    return 0;
}

void cfgint::setValue(int v) {
    if (v == value) return;
    value = v;
    // With 4 loaded, setting 6 marks the item and setting 4 again clears the mark.
    changed = differsFromLoaded();
}

void cfgint::restoreDefault() {
    value = defaultValue;
    changed = 0;
    markLoaded();
}

void cfgint::formatValue(char* buffer, int size) const {
    std::snprintf(buffer, static_cast<size_t>(size), "%d", value);
}

cfgbool::cfgbool(const char* k, int def, const char* s, int p)
    : cfgItem(k, s, p), value(def ? 1 : 0), defaultValue(def ? 1 : 0) {
    markLoaded();
}

int cfgbool::fromString(const char* text) {
    const char* t = text ? text : "";
    value = (plat::equalNoCase(t, "ON") || plat::equalNoCase(t, "YES") || plat::equalNoCase(t, "TRUE") ||
             std::strcmp(t, "1") == 0)
                ? 1
                : 0;
    return 0;
}

void cfgbool::setValue(int v) {
    v = v ? 1 : 0;
    if (v == value) return;
    value = v;
    changed = differsFromLoaded();
}

void cfgbool::restoreDefault() {
    value = defaultValue;
    changed = 0;
    markLoaded();
}

void cfgbool::formatValue(char* buffer, int size) const {
    // A YES or 1 read from the file also becomes ON here, so a different spelling alone does not
    // make the item count as changed.
    std::snprintf(buffer, static_cast<size_t>(size), "%s", value ? "ON" : "OFF");
}

// The default is kept as a pointer, not copied, and restoreDefault reads it again, so its text
// must outlive the item.
cfgstr::cfgstr(const char* k, const char* def, const char* s, int p) : cfgItem(k, s, p), defaultValue(def) {
    copyCut(value, def);
    markLoaded();
}

int cfgstr::fromString(const char* text) {
    copyCut(value, text);
    return 0;
}

void cfgstr::assign(const char* text) {
    copyCut(value, text);
    changed = differsFromLoaded();
}

void cfgstr::restoreDefault() {
    std::memset(value, 0, sizeof value);
    copyCut(value, defaultValue);
    changed = 0;
    markLoaded();
}

// The value cut to size - 3 characters.
void cfgstr::formatValue(char* buffer, int size) const {
    std::snprintf(buffer, static_cast<size_t>(size), "%.*s", size > 3 ? size - 3 : 0, value);
}

// ---------------------------------------------------------------------------------------------
// The store

void cfgStore::registerItem(cfgItem* item) {
    // Once the table is full an item is left out, and load and saveChanged pass it over.
    if (item && count < maxItems) items[count++] = item;
}

// In a store named "Draftworks", "SIZE A BORDER SETTINGS" with prefix 1 gives "Draftworks SIZE A
// BORDER SETTINGS"; a null section gives "Draftworks" alone.
std::string cfgStore::sectionFor(const char* s, int prefix) const {
    if (!s) return name;
    if (!prefix) return s;
    return name + " " + s;
}

const std::string& cfgStore::activeSettingsPath() { return activePath(); }

void cfgStore::load(const char* settingsFile, const char* storeName) {
    name = storeName ? storeName : "";
    settingsPath = settingsFile ? settingsFile : "";
    activePath() = settingsPath;
    char buffer[itemBufferSize];
    for (int i = 0; i < count; ++i) {
        cfgItem* item = items[i];
        const std::string s = item->sectionName(*this);
        // The former key is asked only when the item's own key yields nothing. If neither does,
        // the item keeps its present value, which then counts as loaded and is written only after
        // a change.
        if (kelborIniGetString(s.c_str(), item->key, "", buffer, sizeof buffer, fileArgument(), 0) ||
            (item->formerKey &&
             kelborIniGetString(s.c_str(), item->formerKey, "", buffer, sizeof buffer, fileArgument(), 0)))
            item->fromString(buffer);
        item->changed = 0;
        item->markLoaded();
    }
}

int cfgStore::writeItem(cfgItem* item) {
    if (!item) return 0;
    char buffer[itemBufferSize];
    // This clears the changed mark, so a failed write has to set it again for the next saveChanged
    // to retry.
    item->toString(buffer, sizeof buffer);
    const std::string s = item->sectionName(*this);
    const int written = kelborIniWriteString(s.c_str(), item->key, buffer, fileArgument(), 0);
    if (written) {
        item->markLoaded();
    } else {
        item->changed = 1;
    }
    return written;
}

int cfgStore::saveChanged() {
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        cfgItem* item = items[i];
        if (!item->changed) continue;
        if (!item->differsFromLoaded()) {
            item->changed = 0;  // set back to the value the file holds: nothing to write
            continue;
        }
        // A failure does not stop the loop; the remaining items still get their turn.
        if (!writeItem(item)) ++failed;
    }
    return failed ? 801 : 0;
}

char* cfgStore::getString(const char* s, const char* key, char* buffer, int size, int prefix) const {
    if (!buffer || size <= 0) return nullptr;
    const std::string sec = sectionFor(s, prefix);
    return kelborIniGetString(sec.c_str(), key, "", buffer, size, fileArgument(), 0) ? buffer : nullptr;
}

int cfgStore::getSectionKeys(const char* s, char* buffer, int size, int prefix) const {
    if (!buffer || size <= 0) return 0;
    const std::string sec = sectionFor(s, prefix);
    return kelborIniGetString(sec.c_str(), nullptr, "", buffer, size, fileArgument(), 0);
}

int cfgStore::writeString(const char* s, const char* key, const char* value, int prefix) const {
    const std::string sec = sectionFor(s, prefix);
    return kelborIniWriteString(sec.c_str(), key, value, fileArgument(), 0);
}

namespace {
// The file the profile functions would use for a null file argument.
std::string activeFile() { return activePath().empty() ? kelborIniPath() : activePath(); }
}  // namespace

// Takes the section name as given, without the store's prefix. A missing key, an empty value and
// the lack of a settings file all answer null and leave an empty text in the buffer.
char* cfgStore::getPlainString(const char* section, const char* key, char* buffer, int size) const {
    if (!buffer || size <= 0) return nullptr;
    buffer[0] = 0;
    const std::string file = activeFile();
    if (file.empty()) return nullptr;
    GetPrivateProfileString(section, key, "", buffer, static_cast<DWORD>(size), file.c_str());
    return *buffer ? buffer : nullptr;
}

int cfgStore::writePlainString(const char* section, const char* key, const char* value) const {
    const std::string file = activeFile();
    return !file.empty() && WritePrivateProfileString(section, key, value, file.c_str()) ? 1 : 0;
}

int cfgStore::deleteSection(const char* s, int prefix) const {
    const std::string sec = sectionFor(s, prefix);
    return kelborIniWriteString(sec.c_str(), nullptr, nullptr, fileArgument(), 0);
}

// Items after the first keepCount are dropped from the table without being restored or deleted; a
// keepCount out of range keeps them all. Clearing the path sends later calls back to the suite's
// settings file until the next load.
void cfgStore::reset(int keepCount) {
    if (keepCount >= 0 && keepCount < count) {
        for (int i = keepCount; i < count; ++i) items[i] = nullptr;
        count = keepCount;
    }
    for (int i = 0; i < count; ++i) items[i]->restoreDefault();
    activePath().clear();
    theCfgStore.name.clear();
    theCfgStore.settingsPath.clear();
}
