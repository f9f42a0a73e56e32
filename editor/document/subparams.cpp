/*
 * Gathers the parameters of each subcircuit into a table and turns them into lookups and "PARAMS:"
 * text. Building and reading go through the same key function, and parameter names are stored in
 * upper case, so both match without regard to case. A subcircuit has to be built before the read
 * methods find anything for it.
 */
#include "editor/document/subparams.h"

#include <cctype>

#include "platform/base/nocase.h"

namespace {

std::string upper(std::string s) {
    // The cast to unsigned char is needed because `toupper` is undefined for negative char values.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// "my-sub.1" becomes "MY_SUB_1", so names that differ only in case or punctuation share one entry.
// A null name gives the empty key, and longer names are cut to 1023 characters.
std::string subParamTable::keyOf(const char* subcircuit) {
    std::string key = subcircuit ? subcircuit : "";
    if (key.size() > 1023) key.resize(1023);
    for (char& c : key)
        c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                                                        : '_';
    return key;
}

void subParamTable::build(const char* subcircuit, const std::vector<const subParamRecord*>* records) {
    if (!subcircuit || !records) return;
    const std::string key = keyOf(subcircuit);
    // The old entry goes first, so parameters from an earlier build cannot linger; null arguments
    // return before this and leave it alone.
    table_.erase(key);
    params collected;
    for (const subParamRecord* r : *records) {
        if (!r || !plat::equalNoCase(r->partName(), "SUBPARAM")) continue;
        for (const subParamRecord::attr& a : r->attributes()) {
            // A later hidden or empty attribute is passed over, so it does not clear a value
            // already collected.
            if (!a.visible || a.value.empty()) continue;
            const std::string name = upper(a.name);
            bool replaced = false;
            for (auto& p : collected)
                if (p.first == name) {
                    // R=1k, C=1p, then R=2k gives R=2k, C=1p.
                    p.second = a.value;
                    replaced = true;
                }
            if (!replaced) collected.emplace_back(name, a.value);
        }
    }
    if (!collected.empty()) table_[key] = std::move(collected);
}

// The pointer refers into the table and is valid until that subcircuit is built again or the table
// is cleared.
const subParamTable::params* subParamTable::find(const char* subcircuit) const {
    if (!subcircuit) return nullptr;
    auto it = table_.find(keyOf(subcircuit));
    return it == table_.end() ? nullptr : &it->second;
}

int subParamTable::lookup(const char* subcircuit, const char* name, std::string* value) const {
    if (!name || !value) return 0;
    // Only one prefix character is dropped, and a bare "@" finds nothing. `value` is left
    // untouched whenever 0 is returned.
    if (*name == '@' || *name == '&') ++name;
    if (!*name) return 0;
    const params* p = find(subcircuit);
    if (!p) return 0;
    const std::string wanted = upper(name);
    for (const auto& [n, v] : *p)
        if (n == wanted) {
            *value = v;
            return 1;
        }
    return 0;
}

void subParamTable::paramsText(const char* subcircuit, std::string& out) const {
    out.clear();
    const params* p = find(subcircuit);
    if (!p) return;
    for (const auto& [n, v] : *p)
        if (!n.empty() && !v.empty()) out += " " + n + "=" + v;
    if (!out.empty()) out = "PARAMS:" + out;
}

void subParamTable::paramsTextForPart(const char* subcircuit, const subParamRecord& part, std::string& out) const {
    out.clear();
    const params* p = find(subcircuit);
    if (!p) return;
    for (const auto& [n, v] : *p) {
        const std::string* own = part.findAttribute(n);
        // A parameter the part leaves unset, empty or starting with a space is omitted, not
        // written with its default.
        if (!own || own->empty() || (*own)[0] == ' ') continue;
        out += " " + n + "=" + *own;
    }
    if (!out.empty()) out = "PARAMS:" + out;
}
