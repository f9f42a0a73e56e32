/*
 * Answers package questions from tables the test fills in, returning 0 for success and a message
 * number otherwise. `testPackageLibraries` finds such packages by name and records each look-up.
 */
#include "editor/model/testing/testpackage.h"

#include <strings.h>

namespace modeltest {

int testPackage::pinNumberFor(const char* packageType, const char* gate, const char* pinName, const char*,
                              std::string* number) const {
    // The key must be built as `addNumber` builds it, for instance "T|A|1"; null parts count as
    // empty.
    auto it = numbers.find(std::string(packageType ? packageType : "") + "|" + (gate ? gate : "") + "|" +
                           (pinName ? pinName : ""));
    if (it == numbers.end()) return 1044;
    *number = it->second;
    return 0;
}

int testPackage::choosePackageType(std::string* out) const {
    out->clear();
    if (chooseResult) return chooseResult;
    if (!types.empty()) *out = types.front();
    return 0;
}

int testPackage::gatesOf(const char* gateType, std::vector<std::string>* gates) const {
    if (gateTypes.empty()) return 1023;
    for (const auto& [name, list] : gateTypes) {
        // Without a gate type the first entry answers.
        if (!gateType || !*gateType || strcasecmp(name.c_str(), gateType) == 0) {
            *gates = list;
            return 0;
        }
    }
    return 1023;
}

std::string testPackage::packageTypeList() const {
    std::string joined;
    for (const std::string& t : types) joined += (joined.empty() ? "" : ",") + t;
    return joined;
}

int testPackageLibraries::findPackage(const char* name, const char* hintPath, packageView** out) {
    ++lookups;
    lastHint = hintPath ? hintPath : "";
    *out = nullptr;
    // The loop runs on after a match, so of names differing in case the last in map order wins. No
    // match still returns 0, with a null package.
    for (const auto& [key, p] : byName)
        if (strcasecmp(key.c_str(), name) == 0) *out = p;
    return 0;
}

}  // namespace modeltest
