#include "editor/designview/designhooks.h"

#include "editor/designview/analysis/boardcommands.h"
#include "editor/designview/item/itemcommands.h"
#include "editor/designview/options/optionbodies.h"
#include "editor/designview/page/subschematics.h"
#include "editor/eco/ecotranslate.h"
#include "editor/model/blocksym.h"
#include "editor/model/modelhooks.h"

void installDesignWindowHooks() {
    installAttributeDialogs();
    installPartEditingDialogs();
    installHierarchyHooks();
    installEcoPreview();
}

void uninstallDesignWindowHooks() {
    setAttributeDialogs(nullptr);
    setBlockPinDialog(nullptr);
    setRefdesDialog(nullptr);
    setOptimizerDialog(nullptr);
    setSubschematicHook(nullptr);
    setBlockSetupDialog(nullptr);
    setEcoPreview(nullptr);
}
