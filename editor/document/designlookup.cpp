// A design's libraries as the lookup of its items' definitions (see designlookup.h).
#include "editor/document/designlookup.h"

#include "editor/document/schematic.h"
#include "editor/libraries/partpackages.h"
#include "editor/libraries/symlib.h"

designLibraryLookup::designLibraryLookup(schematic& design, curlibs* markers) : design_(design), markers_(markers) {}

// Defined here, where packageListLookup is a complete type, as the unique_ptr needs it to delete
// one.
designLibraryLookup::~designLibraryLookup() = default;

symdef* designLibraryLookup::findSymbol(const char* name) { return design_.findSymbol(name); }

symdef* designLibraryLookup::findMarkerSymbol(const char* name) {
    // The marker list's answer is final: a null from it does not fall back to the design.
    if (markers_ && name) return markers_->findSymbol(name, false, nullptr);
    return design_.findMarkerSymbol(name);
}

std::string designLibraryLookup::instanceName() { return design_.instanceName(); }

packageLibraries* designLibraryLookup::packageLookup() {
    // lookup_ also marks packages_ as filled, so libraries added to the design after the first
    // call are not seen here.
    if (!lookup_) {
        design_.collectPackageLibraries(packages_);
        lookup_ = std::make_unique<packageListLookup>(&packages_);
    }
    return lookup_.get();
}
