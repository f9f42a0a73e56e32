// A package definition made in code, standing in for a library's package in the tests of parts:
// package types with a pin table, gate types with their gates, and the answer of the type choice.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "editor/model/partdata.h"

namespace modeltest {

class testPackage : public packageView {
public:
    // (package type, gate, pin) -> number
    std::map<std::string, std::string> numbers;
    std::vector<std::string> types;                                           // package type names
    std::vector<std::pair<std::string, std::vector<std::string>>> gateTypes;  // name, gates
    int chooseResult = 0;  // 0: the first type is chosen; otherwise the message returned

    void addNumber(const std::string& type, const std::string& gate, const std::string& pin,
                   const std::string& number) {
        numbers[type + "|" + gate + "|" + pin] = number;
    }

    pkgdef* libraryPackage() override { return nullptr; }
    int pinNumberFor(const char* packageType, const char* gate, const char* pinName, const char*,
                     std::string* number) const override;
    int choosePackageType(std::string* out) const override;
    int gatesOf(const char* gateType, std::vector<std::string>* gates) const override;
    std::string packageTypeList() const override;
};

// Package libraries holding test packages by name; the last look-up's hint is kept.
class testPackageLibraries : public packageLibraries {
public:
    std::map<std::string, packageView*> byName;
    std::string lastHint;
    int lookups = 0;
    int findPackage(const char* name, const char* hintPath, packageView** out) override;
};

}  // namespace modeltest
