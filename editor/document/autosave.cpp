// The periodic autosave pass over the open designs (see autosave.h).
#include "editor/document/autosave.h"

#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "platform/base/clock.h"

namespace {

int passRunning = 0;

// An instance (a child in instance edit) writes into its parent's copy: its root's mark counts.
bool changedSinceAutosave(schematic& d) {
    if (d.autosaveDirty) return true;
    return d.instanceEdit && !d.isRoot() && d.root()->autosaveDirty;
}

}  // namespace

int autosaveDesignWindow(schematic& design, designView& view) {
    if (!changedSinceAutosave(design)) return 0;
    view.showStatus("Autosaving...");
    view.setWaitCursor(true);
    const int rc = design.autosave(".scv", ".xrv", 0);
    view.setWaitCursor(false);
    if (rc) {
        view.showStatus("Errors occured during autosaving.");
        view.reportError(rc);
    } else {
        view.showStatus("Autosaving complete.");
    }
    return rc;
}

void autosaveAll(openDesigns& shell) {
    for (schematic* d : shell.designs()) {
        designView* view = shell.firstView(d);
        if (view && view->isSchematicWindow()) autosaveDesignWindow(*d, *view);
    }
    shell.autosaveSymbolEditor();
}

int autosaveRunning() { return passRunning; }

autosaveTimer::autosaveTimer() : lastPassMs_(plat::tickMs()) {}

int autosaveTimer::tick(openDesigns& shell) {
    if (passRunning) return 0;
    const int minutes = cfg_AUTOSAVE.value;
    const std::uint64_t now = plat::tickMs();
    if (minutes <= 0) {
        lastPassMs_ = now;  // switched on later, the period starts then
        return 0;
    }
    if (now - lastPassMs_ < static_cast<std::uint64_t>(minutes) * 60000u) return 0;
    lastPassMs_ = now;
    passRunning = 1;
    autosaveAll(shell);
    passRunning = 0;
    return 1;
}
