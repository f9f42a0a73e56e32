// What a part knows of the outside world besides its symbol: the package definition it is bound
// to and the design's package libraries that find one, and the optimizer parameter records its
// attributes convert to. The package definitions belong to the libraries, which sit above the page
// model: their package class derives from `packageView` and implements it, and the design hands
// its package library list to the model as a `packageLibraries`. The model names no library
// class (`pkgdef` stays an opaque declaration here).
#pragma once

#include <string>
#include <vector>

class pkgdef;
class refdesCounters;

// The model's view of a package definition: the lookups the packaging of a part needs.
class packageView {
public:
    packageView() = default;
    packageView(const packageView&) = delete;
    packageView& operator=(const packageView&) = delete;
    virtual ~packageView() = default;

    // The library's own object (what `schitem::package` hands to the netlisters).
    virtual pkgdef* libraryPackage() = 0;
    // The package pin number of a pin of a gate in a package type (an empty type: the first);
    // gateType empty: the first gate type. 0, or the package's message number (1022, 1024, 1044).
    virtual int pinNumberFor(const char* packageType, const char* gate, const char* pinName, const char* gateType,
                             std::string* number) const = 0;
    // The package type a new part gets, chosen with the program's list of preferred package
    // types. 0 and the type, or a message number (1035: several types and none preferred).
    virtual int choosePackageType(std::string* out) const = 0;
    // The gates of a gate type (empty: the first gate type). 0, or 1023 for an unknown type.
    virtual int gatesOf(const char* gateType, std::vector<std::string>* gates) const = 0;
    // The names of the package types, joined by commas.
    virtual std::string packageTypeList() const = 0;

    // What the netlisters read of a package besides the packaging lookups. A package that knows
    // none of it answers "none": no gate types, no gate for a pin, no shared pins.
    // The gate types a package type (empty: the first) lays out; without package types, all the
    // package's gate types.
    virtual std::vector<std::string> gateTypesOf(const char* /*packageType*/) const { return {}; }
    // The gate a physical pin number belongs to in a package type, among the gates of gateType
    // (empty: any). 0 and the gate (left empty when the package cannot tell), or the package's
    // message number.
    virtual int gateOfPinNumber(const char* /*packageType*/, const char* /*gateType*/, const char* /*number*/,
                                std::string* /*gate*/) const {
        return 0;
    }
    // The names of the shared pins (power, ground) of a package type (empty: the first).
    virtual std::vector<std::string> sharedPinsOf(const char* /*packageType*/) const { return {}; }
    // Every pin number of a package type: gate type by gate type, gate by gate in pin order, then
    // the shared pins; empty for an unknown type.
    virtual std::vector<std::string> pinNumbersOf(const char* /*packageType*/) const { return {}; }
    // The file of the library the package was read from; empty when none.
    virtual std::string libraryPath() const { return {}; }
};

// The package libraries of a design.
class packageLibraries {
public:
    virtual ~packageLibraries() = default;
    // Looks a package up: in the library at hintPath first (when given), then in the design's
    // list, then in the program's global list. 0 and the package (null when none has the name),
    // or the lookup's message number (1006, 1041: a package may still be handed back).
    virtual int findPackage(const char* name, const char* hintPath, packageView** out) = 0;
};

// One optimizer parameter: its name, whether it is enabled, and five value texts.
struct optParam {
    std::string name;
    bool enable = false;
    std::string initval;
    std::string curval;
    std::string loval;
    std::string hival;
    std::string tol;
};
