// The program's simulation on the open designs' side: their roots, their netlists and the
// Analysis Setup dialog on their setups (programsim.h).
#include "editor/designview/analysis/designanalysishost.h"
#include "editor/designview/designnetlist.h"
#include "editor/designview/analysis/programsim.h"
#include "editor/designview/analysis/programsim_internal.h"
#include "editor/document/schematiclist.h"
#include "editor/dialogs/analysisdlg.h"
#include "editor/dialogs/dlgresources.h"
#include "editor/dialogs/incldlg.h"
#include "editor/dialogs/setupdlg.h"
#include "editor/document/schematic.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/tools/analysisset.h"
#include "editor/tools/ngspicedeck.h"
#include "platform/ui/resources.h"

std::string openRootPath(schematicListMgr& designs, const std::string& path) {
    schematic* design = designs.findByPath(path, nullptr);
    return design ? rootPathOf(*design) : std::string();
}

// A design without a root gives the same empty string as a root without a file, so callers need
// test only for empty.
std::string rootPathOf(schematic& design) { return design.root() ? design.root()->filePath() : std::string(); }

int netlistOpenDesign(schematicListMgr& designs, const std::string& path, bool subcircuit, std::string* reports,
                      bool withParasitics, bool* pldChanged) {
    // Cleared before the lookup, so a caller reads false even when the design is no longer open
    // and the function returns early.
    if (pldChanged) *pldChanged = false;
    schematic* design = designs.findByPath(path, nullptr);
    if (!design || !design->root()) return 1;
    designAnalysisHost host(*design->root(), [] { return new schematic; });
    host.setPldChanged(pldChanged);
    bool fpga = false;
    // `subcircuit` is tested first: when both flags are set, the subcircuit netlist is written and
    // `withParasitics` has no effect.
    const int status = host.createNetlist(subcircuit       ? analysiscmd::netlistKind::subcircuit
                                          : withParasitics ? analysiscmd::netlistKind::withParasitics
                                                           : analysiscmd::netlistKind::simulator,
                                          &fpga);
    // Copied whatever the status, so the reports of a failed netlist reach the caller too. The
    // early return above leaves *reports as it was.
    if (reports) *reports = host.reports();
    return status;
}

// Works on a local set loaded from the root, which reaches the design only through the store at
// the end. The design must have a root, since it is dereferenced untested. A failed read returns
// 1, the same as a cancelled dialog.
int programSimulation::setupDialog(schematic& design, HWND owner, bool digital) {
    schematic& root = *design.root();
    analysisSetupSet set;
    if (const int rc = readDesignSetups(root, set)) {
        errorBoxIdAppend(static_cast<unsigned>(rc), root.filePath().c_str());
        return 1;
    }
    // The templates are registered on first need, before either dialog is run; later calls find
    // them and skip this.
    if (!ui::findDialog(0, "DLGSETUP")) registerDialogResources();
    int result = 0;
    if (digital) {
        // The digital dialog starts from a separate record, while its advanced setup is handed the
        // set itself. Cancel returns before the store, so changes to either are dropped with the
        // locals.
        const digitalSetupRecord before = digitalSetupFrom(set);
        mgrSetD dlg(&root, &before, [&set](schematic* d, HWND o) { runAdvancedSetup(d, set, o); });
        if (dlg.runModalHwnd(owner) != 1) return 1;
        storeDigitalSetup(set, dlg.record());
        // Set without comparing: OK in the digital dialog stores the setups and touches the root
        // even when no value differs.
        set.setChanged();
    } else {
        mgrSetup dlg(set, &root, analysisDialogs());
        result = dlg.runModalHwnd(owner) == 1 ? 0 : 1;
        // The analyses the simulator of this system cannot run are said at once, with the reason;
        // Simulate refuses them until they are switched off (the setups are kept as they are).
        const std::vector<std::string> refused =
            result == 0 && simulatorIsNgspice() ? ngspiceRefusals(set) : std::vector<std::string>();
        if (!refused.empty()) {
            std::string text = "ngspice cannot run these analyses; Simulate refuses them until they are switched off:";
            for (const std::string& why : refused) text += "\n- " + why;
            errorBox(text.c_str(), owner);
        }
    }
    // Reached after a cancelled analog dialog as well, since that branch only sets `result`. What
    // decides about storing is the set's own changed mark, not the dialog's answer.
    if (set.changed()) {
        if (const int rc = storeDesignSetups(root, set))
            errorBoxIdAppend(static_cast<unsigned>(rc), root.filePath().c_str());
        root.touch();
    }
    return result;
}

int programSimulation::includeFilesDialog(schematic& design, HWND owner) {
    schematic& root = *design.root();
    analysisSetupSet set;
    if (const int rc = readDesignSetups(root, set)) {
        errorBoxIdAppend(static_cast<unsigned>(rc), root.filePath().c_str());
        return 1;
    }
    // `files` points at the record inside `set`, so assigning through it below is what puts the
    // new lists into the stored setups. `before` holds copies of the lists for the comparison
    // after the dialog.
    auto* files = set.recordAs<analysisSetupINCL>(analysisSetupSet::indexINCL);
    const includeFilesRecord before{files->includes, files->libraries, files->stimuli};
    if (!ui::findDialog(0, "DLGINCL")) registerDialogResources();
    mgrIncl dlg(before);
    if (dlg.runModalHwnd(owner) != 1) return 1;
    const includeFilesRecord& after = dlg.record();
    // OK with all three lists equal still counts as confirmed, but returns before the store and
    // the touch, so the design isn't marked as changed for nothing.
    if (after.includes == before.includes && after.libraries == before.libraries && after.stimuli == before.stimuli)
        return 0;
    // The design's own lists are saved with it and reach the next circuit file.
    files->includes = after.includes;
    files->libraries = after.libraries;
    files->stimuli = after.stimuli;
    files->setDefined();
    set.setChanged();
    if (const int rc = storeDesignSetups(root, set))
        errorBoxIdAppend(static_cast<unsigned>(rc), root.filePath().c_str());
    root.touch();
    return 0;
}
