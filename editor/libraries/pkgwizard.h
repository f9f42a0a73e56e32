// The package wizard's driver: the wizard's data about one gate type of a package, the checks run
// before the wizard opens, and the choice of its first page. The pages and the page stack belong
// to the symbol editor and its wizards, which sit above the libraries: they reach the driver
// through pkgWizardHost, which makes the pages and shows the messages.
#pragma once

#include <memory>
#include <string>

#include "editor/libraries/footprints.h"
#include "editor/libraries/pkgdef.h"

// Message numbers of the wizard's checks (packageWizardMessageText gives the texts).
constexpr int msgPkgWizInconsistent = 1601;    // "Internal Error: Package information inconsistent."
constexpr int msgPkgWizNoTypes = 1602;         // "Package does not have any package types."
constexpr int msgPkgWizPinNames = 1603;        // "Pin names are not consistent between package types."
constexpr int msgPkgWizSharedNames = 1604;     // "Shared pin names are not consistent between package types."
constexpr int msgPkgWizPinsNotUnique = 1605;   // "Pin names are not unique for this package."
constexpr int msgPkgWizGatesNotUnique = 1606;  // "Gate names are not unique for this package."
constexpr int msgPkgWizSwapsNotUnique = 1607;  // "Pin swaps are not unique for this package."
constexpr int msgPkgWizAko = 1616;             // "The packaging can not be used to edit AKO packages."

const char* packageWizardMessageText(int id);

// What the wizard pages share: the gate type being packaged and what it has.
struct pkgWizardData {
    // With no package type the package first gets one ("DIP14"). An empty gate type name means the
    // package's first gate type.
    pkgWizardData(pkgdef* package, int value1, int value2, const std::string& gateTypeName = {});

    int multiGate = 0;      // the gate type has more than one gate
    int hasSwaps = 0;       // the gate type has swap entries
    int hasSharedPins = 0;  // the first package type has shared pins
    int pinsPerGate = 1;    // pins of the gate type in the first package type, at least 1
    int usable = 0;         // 0 without a package, gate types or the named gate type, or for an ako package
    int value1 = 0;
    int value2 = 0;
    std::unique_ptr<pfpliblist> footprintLibraries;
    std::string gateType;
    pkgdef* package = nullptr;  // not owned
};

class mgrWizIf;  // a wizard page's interface, defined with the pages

// The side of the symbol editor that the driver needs.
class pkgWizardHost {
public:
    virtual ~pkgWizardHost() = default;
    virtual void messageBox(int id) = 0;
    // The "Set Up Packaging" page (template "DLGWIZPACKSETUP") or its full form
    // ("DLGWIZPACKSETUPFULL") on the data with the two arguments; null when it cannot be made.
    virtual mgrWizIf* makeSetupPage(pkgWizardData& data, int first, int second) = 0;
    virtual mgrWizIf* makeSetupFullPage(pkgWizardData& data, int first, int second) = 0;
};

class pkgCreateWiz {
public:
    pkgCreateWiz(pkgWizardHost& host, pkgdef* package, int value1, int value2, int option1, int option2, int option3);
    virtual ~pkgCreateWiz() = default;

    // The checks, in order; 0 or the number of the first that fails.
    int checkPackage() const;
    // The first page, or null when the wizard must not run (the messages are shown).
    mgrWizIf* firstPage();

    pkgWizardData& data() { return data_; }
    int option(int i) const { return options_[i]; }

private:
    pkgWizardHost& host_;
    int options_[3];
    pkgWizardData data_;
};
