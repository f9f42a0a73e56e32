/*
 * Runs the settings dialog over a design's FPGA setup record and hands the chosen target and
 * family back through two strings. The setups are read into a local set, one record is edited
 * inside a callback, and the set is stored back once the dialog was accepted. The result is 0 on
 * success, 1 when reading fails or nothing was edited, and otherwise the store's own code.
 */
#include "editor/designview/boardcommands.h"

#include "editor/designview/designnetlist.h"
#include "editor/designview/editdesignview.h"
#include "editor/dialogs/blockdlg.h"
#include "editor/dialogs/dlgresources.h"
#include "editor/document/schematic.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/tools/analysisset.h"
#include "editor/tools/analysissettings.h"
#include "platform/ui/dialog.h"

int fpgaSettingsDialog(editDesignView& view, schematic& design, const std::vector<std::string>& families,
                       std::string* target, std::string* family) {
    if (!ui::findDialog(0, "DLGFPGASETTINGS")) registerDialogResources();
    analysisSetupSet set;
    if (readDesignSetups(design, set) != 0) return 1;
    const int edited = set.editSetup(analysisSetupSet::indexXILINX, [&](analysisSetup& record) {
        auto* fpga = dynamic_cast<analysisSetupXILINX*>(&record);
        if (!fpga) return 0;
        fpga->settings.netlistPath = pathName(design.filePath().c_str());  // "Settings for:"
        // The target and the family are the design's own (its IMPL and FAMILY attributes); the
        // setup keeps only the simulation netlist's kind and file.
        const char* impl = design.implementationName();
        const char* familyValue = design.attributeValue("FAMILY");
        fpga->settings.target = impl ? impl : "";
        fpga->settings.family = familyValue ? familyValue : "";
        mgrFPGASettings dialog(fpga->settings, families);
        if (dialog.runModalHwnd(view.hwnd()) != IDOK) return 0;
        // The out strings are filled before the store, so they hold the choice even when storing
        // fails; after a cancel they are untouched.
        fpga->settings = dialog.settings();
        *target = fpga->settings.target;
        *family = fpga->settings.family;
        return 1;
    });
    if (!edited) return 1;
    const int rc = storeDesignSetups(design, set);
    if (rc) errorBoxIdAppend(static_cast<unsigned>(rc), nullptr);
    return rc;
}
