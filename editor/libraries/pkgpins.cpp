// A package's pins brought in step with a symbol's pins (pkgpins.h).
#include "editor/libraries/pkgpins.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/libraries/pkgdef.h"
#include "editor/libraries/pkgedit.h"
#include "editor/libraries/symlib.h"
#include "platform/base/nocase.h"

// Gathers the names the package holds for its first gate type and its shared pins, then walks the
// symbol's pins and crosses off each name that is found. A symbol pin with no match is added to
// the gate type. Whatever is still on the list at the end has no pin in the symbol and is removed.
void updatePackagePins(pkgdef* package, const libsymdef* symbol) {
    if (!package || !symbol || package->gateTypes.empty() || package->packageTypes.empty()) return;
    const std::string gateType = package->gateTypes.front()->name;
    std::vector<std::string> known;
    package->pinsOfGate(known, gateType, {});
    package->sharedPinNames(known, {});

    const pindefArray* pins = symbol->pinArray();
    for (int i = 0; pins && i < pins->count(); ++i) {
        const pindef* pin = pins->pinAt(i);
        const char* name = pin ? pin->getName() : nullptr;
        if (!name || !*name) continue;
        auto at = std::find_if(known.begin(), known.end(),
                               [name](const std::string& k) { return plat::equalNoCase(k, name); });
        if (at != known.end()) {
            known.erase(at);
            continue;
        }
        if (package->addPin(name, gateType) != 0) continue;
        const gateDesc* d = package->findGateType(gateType);
        // With several gates one symbol number cannot serve them all, so the new pin is left
        // without one.
        if (d && d->gates.size() == 1) {
            const char* number = pin->getPinNumber();
            package->setPinNumbers(name, {number ? number : ""}, gateType, {});
        }
    }
    for (const std::string& gone : known)
        if (package->removePin(gone.c_str(), gateType) == msgPkgNoSuchPin) package->removeSharedPin(gone.c_str());
}
