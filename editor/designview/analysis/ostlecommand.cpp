/*
 * Edits a root design's analysis setup record and the checkpoint options through one modal sheet,
 * then writes back only what differs. The window's entry finds the edit state, `viewOstleSetup`
 * loads the root's setups into a local set, and the inner `ostleSetup` turns flags into page
 * choices and the answer back into flags. The two kinds of data part at the end: checkpoint
 * options go straight out through the host, while the record is stored by the caller, and only
 * when the outcome says it changed.
 */
#include "editor/designview/analysis/ostlecommand.h"
#include "editor/commandframe/commandids.h"

#include "editor/designview/file/checkpointcmd.h"
#include "editor/designview/edit/editcommands.h"
#include "editor/commandframe/commandcontext.h"
#include "editor/designview/designnetlist.h"
#include "editor/designview/designpageview.h"
#include "editor/document/schematic.h"
#include "editor/netlist/oslcollection.h"
#include "editor/tools/analysisset.h"
#include "editor/window/edstate.h"

bool ostleSetupHost::runSheet(ostleSetup::sheet& values, unsigned mask, ostleSheetResult* out) {
    CHelpPropSheet sheet(ostlemsg::sheetCaption, owner, 0);
    return sheet.runOstleSetup(values, mask, out) == 1;
}

void ostleSetupHost::readCheckpointOptions(int* autoLoad, int* windowMode) {
    commandContext* program = programContext();
    ::readCheckpointOptions(program ? program->settingsFile() : std::string(), autoLoad, windowMode);
}

void ostleSetupHost::writeCheckpointOptions(int autoLoad, int windowMode) {
    commandContext* program = programContext();
    ::writeCheckpointOptions(program ? program->settingsFile() : std::string(), autoLoad, windowMode);
}

namespace optcmd {

ostleOutcome ostleSetup(ostleSetupHost& host, analysisSetupSet& set, schematic* root) {
    ostleOutcome outcome;
    const int csdf = set.ostleCsdf(), autoRunFlag = set.ostleAutoRun(), startup = set.ostleStartup();
    const int monitor = set.ostleMonitor();
    int mask = set.ostleDataCollection(), all = set.ostleCollectAll();
    // An older record names one choice for every class; a converted one (all = -1) stays as it is.
    oslCollection::convertLegacy(&mask, &all);

    int autoLoad = 0, setting = 3;
    host.readCheckpointOptions(&autoLoad, &setting);

    ::ostleSetup::sheet values;
    // The text format outranks monitoring here and again in `newMonitor`, so an accepted sheet
    // never yields both flags set.
    const bool monitoring = monitor && !csdf;
    // One choice carries two flags: 1 is monitoring, 0 auto-run, 2 neither. An answer of 2
    // therefore reads back as both flags 0.
    values.start.autoRun = monitoring ? 1 : autoRunFlag > 0 ? 0 : 2;
    // Subtracting from 3 is its own inverse: a stored 1 shows as 2, and an answer of 2 is stored
    // as 1.
    values.start.atStartup = 3 - startup;
    values.data.textFormat = csdf ? 1 : monitoring ? -1 : 0;
    values.checkpoint.autoLoad = autoLoad ? 1 : 0;
    values.checkpoint.windowMode = setting - 1;

    ostleSheetResult r;
    if (!host.runSheet(values, static_cast<unsigned>(mask), &r)) return outcome;
    outcome.ok = true;

    const int newCsdf = r.textFormat == 1 ? 1 : 0;
    const int newMonitor = r.start.autoRun == 1 && newCsdf == 0 ? 1 : 0;
    const int newAutoRun = r.start.autoRun == 0 ? 1 : 0;
    const int newStartup = 3 - r.start.atStartup;
    const int newMask = static_cast<int>(r.mask);
    // `mask` already holds the converted value, so a conversion alone doesn't count as a
    // difference.
    if (newCsdf != csdf || newMask != mask || newAutoRun != autoRunFlag || newStartup != startup ||
        newMonitor != monitor) {
        set.setOstle(newCsdf, newMask, all, newAutoRun, newStartup, newMonitor);
        outcome.recordChanged = true;
        if (newCsdf != csdf || newMask != mask) {
            // Other results are collected now: the design has to be simulated again.
            if (root) root->touch();
            outcome.resimulate = true;
        }
    }
    // The sheet counts window modes from 0 and the settings from 1: a setting of 3 goes in as 2
    // and comes back as 3.
    if (r.autoLoad != autoLoad || r.windowMode + 1 != setting) {
        host.writeCheckpointOptions(r.autoLoad == 1 ? 1 : 0, r.windowMode + 1);
        outcome.checkpointWritten = true;
    }
    return outcome;
}

int viewOstleSetup(ostleSetupHost& host, schState* st) {
    schematic* root = st && st->design ? st->design->root() : nullptr;
    if (!root) return 0;
    analysisSetupSet set;
    if (readDesignSetups(*root, set) != 0) return 0;
    const ostleOutcome outcome = ostleSetup(host, set, root);
    // Checkpoint options are already written by now; leaving here skips only the design's record.
    if (!outcome.recordChanged) return 0;
    if (storeDesignSetups(*root, set) == 0) root->markNeedsSave();
    return 0;
}

}  // namespace optcmd

namespace optbody {

void ostleSetup(ui::View& view, UINT, int) {
    auto* v = dynamic_cast<designPageView*>(&view);
    schState* st = v ? v->editState() : nullptr;
    if (!st) return;
    ostleSetupHost host;
    host.owner = v->hwnd();
    optcmd::viewOstleSetup(host, st);
}

}  // namespace optbody
