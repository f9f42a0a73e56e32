/*
 * Runs the dialogs for a design's Xilinx parts: editing the FPGA settings, finding a net inside a
 * subdesign and choosing one subdesign from a list. The settings are read from the root's analysis
 * setups, edited in place and stored back only when the dialog was confirmed. The net search goes
 * from the chosen file to an open document, opening it if needed, and then runs an attribute
 * search there. Each function first makes sure that its dialog resources are registered.
 */
#include "editor/designview/analysis/boardcommands.h"

#include <strings.h>

#include <cstdio>

#include "editor/commandframe/commandcontext.h"
#include "editor/designview/navwindows.h"
#include "editor/document/navigate.h"
#include "editor/document/schematiclist.h"
#include "editor/tools/tooldesc.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/ui/frame.h"

#include "editor/designview/designnetlist.h"
#include "editor/designview/designpageview.h"
#include "editor/dialogs/blockdlg.h"
#include "editor/dialogs/dlgresources.h"
#include "editor/document/schematic.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/tools/analysisset.h"
#include "editor/tools/analysissettings.h"
#include "platform/ui/dialog.h"

// Returns 0 once the setups are stored, 1 when they could not be read or nothing was accepted, and
// otherwise the error from storing. `target` and `family` are written only on OK, but before the
// storing, so they can be set even when an error is returned.
int fpgaSettingsDialog(designPageView& view, schematic& design, const std::vector<std::string>& families,
                       std::string* target, std::string* family) {
    if (!ui::findDialog(0, "DLGFPGASETTINGS")) registerDialogResources();
    analysisSetupSet set;
    if (readDesignSetups(design, set) != 0) return 1;
    const int edited = set.editSetup(analysisSetupSet::indexXILINX, [&](analysisSetup& record) {
        auto* fpga = dynamic_cast<analysisSetupXILINX*>(&record);
        // A record of another type is left alone and counts as not edited.
        if (!fpga) return 0;
        fpga->settings.netlistPath = pathName(design.filePath().c_str());  // "Settings for:"
        // The target and the family are the design's own (its IMPL and FAMILY attributes); the
        // setup keeps only the simulation netlist's kind and file.
        const char* impl = design.implementationName();
        const char* familyValue = design.attributeValue("FAMILY");
        // A design without the attribute shows an empty field, since a string cannot be made from
        // null.
        fpga->settings.target = impl ? impl : "";
        fpga->settings.family = familyValue ? familyValue : "";
        mgrFPGASettings dialog(fpga->settings, families);
        if (dialog.runModalHwnd(view.hwnd()) != IDOK) return 0;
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

// Returns 0 only when the net was found; a cancelled dialog, a missing interface and a failed
// search all give -1.
int findXilinxNetCommand(designPageView& view, schState& st) {
    if (!theToolDescArray() || !theToolDescArray()->findByName("XILINX")) {
        infoBoxText(boardcmd::textNoXilinxInterface, 29055, view.hwnd());
        return -1;
    }
    schematic& root = *st.design->root();
    const char* impl = root.implementationName();
    // Subdesigns are looked for when the root names no implementation or names "XILINX" in any
    // letter case; another name gives an empty list and so the message below.
    const std::vector<std::string> designs =
        impl && strcasecmp(impl, "XILINX") != 0 ? std::vector<std::string>{} : xilinxSubdesignFiles(root);
    if (designs.empty()) {
        infoBoxText(boardcmd::textNoXilinxSubdesigns, 29055, view.hwnd());
        return -1;
    }
    if (!ui::findDialog(0, "DLGNETXILINX")) registerBlockDialogs(0);
    mgrXilinxFindNetName dialog(designs);
    if (dialog.runModalHwnd(view.hwnd()) != IDOK) return -1;
    const std::string name = dialog.query().netName;
    const std::string file = dialog.query().designPath;
    commandContext* program = programContext();
    schematicListMgr* list = program ? program->designList() : nullptr;
    // The root is compared first because it is already at hand; other files are looked up among
    // the open designs.
    schematic* design = file == root.filePath() ? &root : (list ? list->findByPath(file, nullptr) : nullptr);
    // Opening reports only success, so the design is fetched from the list by its path afterwards.
    if (!design && ui::Application::instance() && ui::Application::instance()->openDocumentFile(file) && list)
        design = list->findByPath(file, nullptr);
    // Stays at "not found" when the design could not be opened or there is no design list to
    // navigate with.
    int rc = 1;
    if (design && list) {
        programNavigation windows(*list);
        // For a net named CLK the search text is "HASSIGNAL=CLK".
        rc = findByAttribute(design, ("HASSIGNAL=" + name).c_str(), windows);
    }
    char text[300];
    // A very long net name is cut to fit the 300 characters, including the closing zero.
    std::snprintf(text, sizeof text, rc == 0 ? "Xilinx net found '%s'" : "Xilinx net '%s' not found", name.c_str());
    if (commandContext* c = programContext()) c->status(text);
    if (schWnd* w = view.editing()) w->showStatusText(text);
    return rc == 0 ? 0 : -1;
}

// An empty string means the dialog was cancelled, so callers must test for it before using the
// path.
std::string chooseXilinxSubdesign(designPageView& view, const std::vector<std::string>& files) {
    if (!ui::findDialog(0, "DLGNETXILINX")) registerBlockDialogs(0);
    mgrXilinxSelectSubDesign dialog(files);
    return dialog.runModalHwnd(view.hwnd()) == IDOK ? dialog.chosenPath() : std::string();
}
