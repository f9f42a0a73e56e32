#include "editor/libraries/pkgclass.h"

#include <cstring>

#include "editor/foundation/cfgstore.h"
#include "platform/base/nocase.h"

using plat::equalNoCase;

namespace {

// Longest key list read (a runaway file stops there); a list is read again into a buffer four
// times larger while it fills the one it was read into, so no key is lost to a fixed buffer.
constexpr int kLargestList = 1 << 22;

std::vector<std::string> wholeKeyList(const cfgStore& store, const char* section) {
    for (int size = 1024;; size *= 4) {
        std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
        if (!store.getSectionKeys(section, buffer.data(), size)) return {};
        std::vector<std::string> keys;
        int at = 0;
        while (at < size && buffer[static_cast<std::size_t>(at)]) {
            const std::size_t len = strnlen(buffer.data() + at, static_cast<std::size_t>(size - at));
            keys.emplace_back(buffer.data() + at, len);
            at += static_cast<int>(len) + 1;
        }
        if (at < size - 2 || size >= kLargestList) return keys;
    }
}

std::string keyValue(const cfgStore& store, const char* section, const std::string& key) {
    char buffer[100] = {};
    return store.getString(section, key.c_str(), buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

int writeKeys(const cfgStore& store, const char* section, const std::vector<std::string>& keys) {
    int ok = store.deleteSection(section);
    for (const auto& k : keys) ok &= store.writeString(section, k.c_str(), "");
    return ok;
}

}  // namespace

int packageClassIndex::load(const cfgStore& store) {
    clear();
    classes_ = wholeKeyList(store, classesSection);
    for (auto& key : wholeKeyList(store, typesSection)) {
        std::string cls = keyValue(store, typesSection, key);
        assignments_.push_back({std::move(key), std::move(cls)});
    }
    order_ = wholeKeyList(store, orderSection);
    return 0;
}

int packageClassIndex::save(const cfgStore& store) const {
    int ok = 1;
    if (classesChanged_) ok &= writeKeys(store, classesSection, classes_);
    if (assignmentsChanged_) {
        ok &= store.deleteSection(typesSection);
        for (const auto& a : assignments_)
            ok &= store.writeString(typesSection, a.typeName.c_str(), a.className.c_str());
    }
    if (orderChanged_) ok &= writeKeys(store, orderSection, order_);
    return ok ? 0 : 801;
}

void packageClassIndex::clear() {
    assignments_.clear();
    classes_.clear();
    order_.clear();
}

bool packageClassIndex::isClass(std::string_view name) const {
    for (const auto& c : classes_)
        if (equalNoCase(c, name)) return true;
    return false;
}

std::string packageClassIndex::classOf(std::string_view typeName) const {
    for (const auto& a : assignments_)
        if (equalNoCase(a.typeName, typeName)) return a.className;
    return std::string();
}

bool packageClassIndex::typeInClass(std::string_view typeName, std::string_view className) const {
    for (const auto& a : assignments_)
        if (equalNoCase(a.typeName, typeName)) return equalNoCase(a.className, className);
    return false;
}

int packageClassIndex::configure(const packageClassDialog& dialog) {
    std::vector<classEntry> entries;
    for (const auto& c : classes_) {
        classEntry e{c, {}};
        for (const auto& a : assignments_)
            if (equalNoCase(a.className, c)) e.types.push_back(a.typeName);
        entries.push_back(std::move(e));
    }
    bool classSetChanged = false;
    if (!dialog || dialog(entries, classSetChanged) != 1) return 0;
    if (classSetChanged) {
        classes_.clear();
        for (const auto& e : entries) classes_.push_back(e.name);
        classesChanged_ = true;
    }
    assignmentsChanged_ = true;
    assignments_.clear();
    for (const auto& e : entries)
        for (const auto& t : e.types) assignments_.push_back({t, e.name});
    return 0;
}

packageClassIndex& thePackageClassIndex() {
    static packageClassIndex index;
    return index;
}
