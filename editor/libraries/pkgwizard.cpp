// The package wizard's driver (pkgwizard.h).
#include "editor/libraries/pkgwizard.h"

namespace {

// Decides whether the packaging wizard may open on a package and which page it opens with. The
// pkgWizardData constructor reads the package once into flags, and checkPackage, called by
// firstPage, turns those flags and the package's own checks into a message number. firstPage then
// shows the failure through the host or has the host make the page. Message numbers are mapped to
// texts by a linear search of a small table.
struct messageText {
    int id;
    const char* text;
};

constexpr messageText kWizardMessages[] = {
    {msgPkgWizInconsistent, "Internal Error: Package information inconsistent."},
    {msgPkgWizNoTypes, "Package does not have any package types."},
    {msgPkgWizPinNames, "Pin names are not consistent between package types."},
    {msgPkgWizSharedNames, "Shared pin names are not consistent between package types."},
    {msgPkgWizPinsNotUnique, "Pin names are not unique for this package."},
    {msgPkgWizGatesNotUnique, "Gate names are not unique for this package."},
    {msgPkgWizSwapsNotUnique, "Pin swaps are not unique for this package."},
    {msgPkgWizAko, "The packaging can not be used to edit AKO packages."},
};

}  // namespace

const char* packageWizardMessageText(int id) {
    for (const auto& m : kWizardMessages)
        if (m.id == id) return m.text;
    return "";
}

// Each early return leaves usable at 0, which checkPackage later reports as inconsistent, so the
// constructor itself signals nothing. The package type is added before the gate types are looked
// at, so a package without gate types still gains a package type.
pkgWizardData::pkgWizardData(pkgdef* p, int v1, int v2, const std::string& gateTypeName)
    : value1(v1), value2(v2), footprintLibraries(std::make_unique<pfpliblist>()), package(p) {
    if (!package) return;
    if (package->packageTypes.empty()) package->addPackageType(nullptr);
    if (package->gateTypes.empty()) return;
    gateType = gateTypeName.empty() ? package->gateTypes.front()->name : gateTypeName;
    const gateDesc* g = package->findGateType(gateType);
    if (!g) return;
    usable = package->isAko() ? 0 : 1;
    multiGate = g->gates.size() > 1 ? 1 : 0;
    hasSwaps = g->swaps.empty() ? 0 : 1;
    const pinOut* first = package->findPackageType({});
    if (first) {
        hasSharedPins = first->shared && !first->shared->pins.empty() ? 1 : 0;
        const pinNoGroup* group = first->groupOf(gateType);
        // Without a group, or with an empty one, pinsPerGate keeps its initial 1.
        if (group && !group->pins.empty()) pinsPerGate = static_cast<int>(group->pins.size());
    }
}

pkgCreateWiz::pkgCreateWiz(pkgWizardHost& host, pkgdef* package, int value1, int value2, int option1, int option2,
                           int option3)
    : host_(host), options_{option1, option2, option3}, data_(package, value1, value2) {}

int pkgCreateWiz::checkPackage() const {
    const pkgdef* p = data_.package;
    if (!data_.usable || !p) return msgPkgWizInconsistent;
    if (p->packageTypes.empty()) return msgPkgWizNoTypes;
    if (p->checkPinNames(data_.gateType, nullptr) != 0) return msgPkgWizPinNames;
    if (p->checkSharedPinNames(nullptr) != 0) return msgPkgWizSharedNames;
    if (p->checkDuplicatePinNames(data_.gateType, {}, nullptr) != 0) return msgPkgWizPinsNotUnique;
    if (p->checkGateNames(nullptr) != 0) return msgPkgWizGatesNotUnique;
    if (p->checkSwapEntries(data_.gateType, nullptr) != 0) return msgPkgWizSwapsNotUnique;
    return 0;
}

mgrWizIf* pkgCreateWiz::firstPage() {
    // An ako package also has usable at 0, so it is caught here first; otherwise checkPackage
    // would report it as inconsistent.
    if (data_.package && data_.package->isAko()) {
        host_.messageBox(msgPkgWizAko);
        return nullptr;
    }
    if (int failed = checkPackage()) {
        host_.messageBox(msgPkgWizInconsistent);
        // An unusable package is told once, not twice.
        if (failed != msgPkgWizInconsistent) host_.messageBox(failed);
        return nullptr;
    }
    const int notOption3 = options_[2] ? 0 : 1;
    if (options_[0]) return host_.makeSetupPage(data_, notOption3, 1);
    // options_[0] is zero here because of the return above, so the last argument follows
    // options_[1] alone.
    return host_.makeSetupFullPage(data_, notOption3, (options_[0] || options_[1]) ? 1 : 0);
}
