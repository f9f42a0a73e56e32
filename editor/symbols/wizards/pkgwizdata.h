// The package wizard's record: the one gate type of a package the wizard works on, what the user
// chose for it (gates, shared pins, swaps) and the checked operations its pages change the package
// with. Every operation acts on the package at once; a refused input leaves it unchanged and
// answers the message number the page shows (0 when done).
#pragma once

#include "editor/libraries/footprints.h"
#include "editor/libraries/pkgdef.h"

#include <memory>
#include <string>
#include <vector>

// Message numbers of the wizard's checks (their texts are registered with the wizard resources).
namespace pkgWizMessages {
constexpr int duplicateAssignment = 1612;  // "Duplicate pin assignment: " + the number
constexpr int duplicatePinName = 1613;     // "Duplicate pin name: " + the name
constexpr int fewerPins = 1614;
constexpr int morePins = 1615;
constexpr int noSharedPins = 1617;
constexpr int commaInPinName = 1620;
constexpr int sharedOneNumber = 1621;
constexpr int assignmentPerGate = 1622;
constexpr int blankInAssignment = 1623;
constexpr int blankInPinName = 1624;
constexpr int pinNameRequired = 1625;
constexpr int pinNumberRequired = 1626;
constexpr int incomplete = 1630;
constexpr int duplicateInAssignment = 1631;
constexpr int commaSingleGate = 1634;
}  // namespace pkgWizMessages

class pkglib;

struct pkgWizData {
    // The gate type is the named one, or the package's first. Without a package, without that gate
    // type or for an ako package the record is not usable. A package without a package type gets
    // one ("DIP14").
    pkgWizData(pkgdef* package, int newPackage, pkglib* packageLibrary, const char* gateTypeName);
    ~pkgWizData();

    int multiGate = 0;
    int swaps = 0;
    int sharedPins = 0;
    int pinsPerGate = 0;
    int usable = 1;
    int newPackage = 0;
    int numericGateNames = 0;
    std::unique_ptr<pfpliblist> footprints;
    std::string gateType;
    pkgdef* package = nullptr;
    pkglib* packageLibrary = nullptr;

    void setMultiGate(int flag);
    void setSwaps(int flag);
    void setSharedPins(int flag);
    void setPinsPerGate(int n);
    void setGateCount(int n);
    // The gate names after `name` in the counter's order ("" starts it: "A", or "1").
    std::string nextGateName(const std::string& name) const;
    std::string gateNames() const;

    std::string packageTypeName() const;
    int setPackageTypeName(const char* text);

    int addPin(const char* name);
    int renamePin(const char* oldName, const char* newName);
    int addSharedPin(const char* name);
    int renameSharedPin(const char* oldName, const char* newName);
    int removePin(const char* name);
    int removeSharedPin(const char* name);
    int setPinNumbers(const char* name, const char* numbers);
    int setSharedPinNumber(const char* name, const char* number);

    int addSwapGroup(const std::vector<std::string>& names);
    int removeSwapGroup(const char* text);
    std::vector<std::string> swapGroups() const;
    int pinInSwapGroup(const char* name) const;

    // 1612 when a pin number is used twice in the first package type (each such number listed
    // once, in the order met), else 0. Numbers not given yet do not count.
    int checkPinNumbers(std::vector<std::string>* duplicated = nullptr) const;
    int isComplete() const;

    // The gate type's ordinary pins and the package's shared pins, in their order.
    std::vector<std::string> pinNames() const;
    std::vector<std::string> sharedPinNames() const;
    // The pin's numbers in gate order joined by ",", "" when it has none; a shared pin's number.
    std::string pinNumbersText(const std::string& name) const;
    std::string sharedPinNumber(const std::string& name) const;
    int gateCount() const;

private:
    gateDesc* gate() const;
    pinNoGroup* group() const;
    pinNoGroup* sharedGroup() const;
    int checkPinName(const char* name, const char* except) const;
};

// The package wizard's pages in the order the user meets them; `next` is the page after `from`
// for the record as it is now (flag: the wizard runs inside another, so no closing page follows).
enum class pkgWizStage { setup, gates, footprint, sharedPins, singleGatePins, multiGatePins, swaps, finished, none };
pkgWizStage pkgWizNextStage(pkgWizStage from, const pkgWizData& data, unsigned flag);
