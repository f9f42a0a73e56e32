#include "editor/designview/designhooks.h"

#include "editor/designview/boardcommands.h"
#include "editor/designview/itemcommands.h"
#include "editor/designview/optionbodies.h"
#include "editor/designview/subschematics.h"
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
