#include "editor/designview/designhooks.h"

#include "editor/commandframe/optionshost.h"
#include "editor/designview/analysis/boardcommands.h"
#include "editor/designview/item/itemcommands.h"
#include "editor/designview/options/optionbodies.h"
#include "editor/designview/page/subschematics.h"
#include "editor/document/designoptimizer.h"
#include "editor/draw/devices/displaydlg.h"
#include "editor/eco/ecotranslate.h"
#include "editor/model/blocksym.h"
#include "editor/model/modelhooks.h"
#include "editor/netlist/optfile.h"

void installDesignWindowHooks() {
    installAttributeDialogs();
    installPartEditingDialogs();
    installHierarchyHooks();
    installEcoPreview();
    // The designs' optimizer parts read their values from the ".opt" file through the netlister's
    // reader of it.
    static optFileStore optimizerFile;
    setOptimizerParamFile(&optimizerFile);
    // Display Preferences' Apply and OK show the new layer settings in every window at once.
    setDisplayRefreshReceiver(repaintProgramViews);
}

void uninstallDesignWindowHooks() {
    setAttributeDialogs(nullptr);
    setBlockPinDialog(nullptr);
    setRefdesDialog(nullptr);
    setOptimizerDialog(nullptr);
    setSubschematicHook(nullptr);
    setBlockSetupDialog(nullptr);
    setEcoPreview(nullptr);
    setOptimizerParamFile(nullptr);
    setDisplayRefreshReceiver(nullptr);
}
