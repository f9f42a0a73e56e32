#include "editor/designview/designhooks.h"

#include "editor/designview/analysis/boardcommands.h"
#include "editor/designview/item/itemcommands.h"
#include "editor/designview/options/optionbodies.h"
#include "editor/designview/page/subschematics.h"
#include "editor/document/designoptimizer.h"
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
}
