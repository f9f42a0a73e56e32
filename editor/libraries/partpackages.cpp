#include "editor/libraries/partpackages.h"

#include <string>

#include "editor/libraries/pkgclass.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"

int pkgdef::pinNumberFor(const char* packageType, const char* gate, const char* pinName, const char* gateType,
                         std::string* number) const {
    return pinNumberOf(packageType ? packageType : "", gate ? gate : "", pinName ? pinName : "", number,
                       gateType ? gateType : "");
}

int pkgdef::choosePackageType(std::string* out) const {
    packageClassIndex& index = thePackageClassIndex();
    auto classOf = [&index](std::string_view footprint) { return index.classOf(footprint); };
    return preferredPackageType(out, 100, index.classOrder(), classOf, false);
}

int pkgdef::gatesOf(const char* gateType, std::vector<std::string>* gates) const {
    const gateDesc* d = nullptr;
    if (gateType && *gateType) d = findGateType(gateType);
    else if (!gateTypes.empty()) d = gateTypes.front().get();
    if (!d) return msgPkgBadGateType;
    if (gates) *gates = d->gates;
    return 0;
}

std::string pkgdef::packageTypeList() const {
    int count = 0;
    return joinedPackageTypeNames(&count);
}

std::vector<std::string> pkgdef::gateTypesOf(const char* packageType) const {
    std::vector<std::string> out;
    const pinOut* t = findPackageType(packageType ? packageType : "");
    if (!t) {
        // Without package types every gate type counts; an unknown type lays out none.
        if (packageTypes.empty())
            for (const auto& g : gateTypes) out.push_back(g->name);
        return out;
    }
    for (const auto& group : t->groups) out.push_back(group->typeName());
    return out;
}

int pkgdef::gateOfPinNumber(const char* packageType, const char* gateType, const char* number,
                            std::string* gate) const {
    return gatePinOfNumber(packageType ? packageType : "", gateType ? gateType : "", number ? number : "", gate,
                           nullptr);
}

std::vector<std::string> pkgdef::sharedPinsOf(const char* packageType) const {
    std::vector<std::string> pins;
    if (sharedPinNames(pins, packageType ? packageType : "") != 0) pins.clear();
    return pins;
}

std::vector<std::string> pkgdef::pinNumbersOf(const char* packageType) const {
    std::vector<std::string> out;
    const pinOut* t = findPackageType(packageType ? packageType : "");
    if (!t) return out;
    for (const auto& group : t->groups) {
        const std::size_t gates = group->gate ? group->gate->gates.size() : 1;
        for (std::size_t g = 0; g < gates; ++g)
            for (const auto& pin : group->pins)
                if (g < pin->numbers.size()) out.push_back(pin->numbers[g]);
    }
    if (t->shared)
        for (const auto& pin : t->shared->pins)
            if (!pin->numbers.empty()) out.push_back(pin->numbers[0]);
    return out;
}

std::string pkgdef::libraryPath() const { return library ? library->fileName() : std::string(); }

int packageListLookup::findPackage(const char* name, const char* hintPath, packageView** out) {
    if (out) *out = nullptr;
    if (!list_ || !name || !*name) return 0;
    int error = 0;
    pkgdef* found = list_->findPackage(name, &error, true, hintPath);
    if (out) *out = found;
    return error;
}

const char* libsymdef::libraryFile() const {
    libraryFile_ = library ? library->fileName() : std::string();
    return libraryFile_.c_str();
}
