// Sample contents of the sheet and option dialogs shown on the screen (see optionshow.h).
#include "editor/dialogs/tests/optionshow.h"

#include "editor/dialogs/blockdlg.h"
#include "editor/dialogs/incldlg.h"
#include "editor/dialogs/editmodeldlg.h"
#include "editor/dialogs/modeddlg.h"
#include "editor/dialogs/confgdlg.h"
#include "editor/dialogs/optiondlg.h"
#include "editor/dialogs/partrefdlg.h"
#include "editor/dialogs/pagesizedlg.h"
#include "editor/dialogs/tessarydlg.h"

#include <memory>

const std::vector<std::string>& optionDialogNames() {
    // Built on the first call and kept, so the returned reference stays good for later callers.
    static const std::vector<std::string> names = {
        "page-size",     "page-settings",    "display-options",   "symbol-display",  "auto-repeat",
        "pan-zoom",      "auto-naming",      "restricted-ops",    "pin-type",        "pin-port-mismatch",
        "editor-config", "library-settings", "app-settings",      "block-setup",     "block-setup-fpga",
        "fpga-settings", "translators",      "select-xilinx",     "find-xilinx-net", "include-files",
        "model-text",    "edit-model",       "edit-symbol-model", "edit-refdes",     "optimizer-params",
        "tessary-panel"};
    return names;
}

namespace {

// The signal-integrity panel as a design with its layout netlist and routed board shows it.
class showPort : public toolLinkPort {
public:
    // The port is inert: it finds no application and watches, posts and releases nothing, so the
    // panel can be shown without other programs or real files.
    DWORD findApp(const std::string&) override { return 0; }
    bool appName(DWORD, std::string&) override { return false; }
    void watch(DWORD) override {}
    // Answers with a nonzero value but launches nothing.
    long startProgram(const std::vector<std::string>&) override { return 1; }
    long post(DWORD, WORD, const std::string&) override { return 0; }
    DWORD fileHolder(const std::string&) override { return 0; }
    int fileFlags(const std::string&, int, DWORD) override { return 0; }
    // Every claim is refused, so releaseFile has nothing to undo.
    bool claimFile(const std::string&, int) override { return false; }
    void releaseFile(const std::string&, int) override {}
};

class showPanelHost : public tessaryPanelHost {
public:
    std::string designPath() override { return "/designs/board/counter.sch"; }
    // Hands out the member itself, so a change made through the reference is still there when the
    // same host serves another panel.
    tessarySettings& settings() override { return settings_; }

private:
    tessarySettings settings_;
};

void showTessaryPanel() {
    // The link is built from the port and linkHost, so both must be declared before it. Statics
    // are destroyed in reverse order, which also makes the link go first at exit.
    static showPort port;
    static showPanelHost host;
    static toolLinkHost linkHost;
    static toolLink link(port, linkHost, systemToolClock(), toolLinkSettings{}, 0);
    tessaryPanelRecord record;
    record.layoutNetlist = "/designs/board/counter.pnl";
    record.pcbFile = "/designs/board/counter.asc";
    record.setupDone = 1;
    record.analysisEnabled = 1;
    record.combineData = 1;
    tessaryServices services;
    // Services are passed as bare addresses. The objects behind them are static, so they outlive
    // the panel, and the panel and the link share one port.
    services.host = &host;
    services.link = &link;
    services.port = &port;
    services.clock = &systemToolClock();
    mgrTessary panel(record, nullptr, services);
    // Blocks until the panel is closed, which keeps the local record and services alive for as
    // long as it is on the screen.
    panel.runModalHwnd(0);
}

}  // namespace

// Returns true once the dialog has closed, whichever button closed it, because the modal result is
// dropped. An unknown name returns false without building a dialog.
bool runOptionDialog(const std::string& name) {
    if (name == "tessary-panel") {
        showTessaryPanel();
        return true;
    }
    // Owns whichever dialog the chain picks and frees it on return, after the modal run.
    std::unique_ptr<dlgMgr> d;
    if (name == "page-size") d = std::make_unique<mgrSize>(pageSizeRecord{'X', 'i', 1250, 900});
    else if (name == "page-settings") d = std::make_unique<mgrPgSet>('A');
    else if (name == "display-options") d = std::make_unique<mgrDsply>(schematicDisplayRecord{}, 'i');
    else if (name == "symbol-display") d = std::make_unique<mgrDisp>(symbolDisplayRecord{}, 'm');
    else if (name == "auto-repeat") d = std::make_unique<mgrRep>(autoRepeatRecord{}, 'i');
    else if (name == "pan-zoom") d = std::make_unique<mgrPanZoom>(panZoomRecord{});
    else if (name == "auto-naming") d = std::make_unique<mgrLabel>();
    else if (name == "restricted-ops") d = std::make_unique<mgrRestrictedOps>(restrictedOpsRecord{});
    else if (name == "pin-type") d = std::make_unique<mgrPinType>('c');
    else if (name == "pin-port-mismatch")
        d = std::make_unique<mgrChkSch>(std::vector<std::string>{"CLK", "D0", "D1"}, std::vector<std::string>{"VCC"},
                                        std::vector<std::string>{"RESET"}, std::vector<std::string>{"GND"}, "COUNTER");
    else if (name == "editor-config") d = std::make_unique<mgrConfg>(configTarget{});
    else if (name == "library-settings")
        d = std::make_unique<mgrLbSet>(
            std::vector<std::string>{" \"local\" [.slb]", "*\"parts\" [.slb,.plb]", "*analog"});
    else if (name == "app-settings") d = std::make_unique<mgrAdCfg>(toolCommandsFromConfig());
    else if (name == "block-setup" || name == "block-setup-fpga") {
        // The dialog gets the addresses of these two and runs only after this branch has ended, so
        // they are static; plain locals would be gone by then.
        static const std::vector<std::string> families{"XC3000", "XC4000", "XC5200"};
        static const blockSetupRec block{"counter.sch", "/designs/top.sch", "", ""};
        // The two names differ only in the family list: "block-setup" passes null,
        // "block-setup-fpga" passes the three families.
        d = std::make_unique<mgrBlkSetUp>(&block, nullptr, name == "block-setup" ? nullptr : &families);
    } else if (name == "fpga-settings") {
        fpgaSettings settings;
        settings.target = "XILINX";
        settings.family = "XC4000";
        settings.mode = fpgaSettings::userXnf;
        settings.xnfFile = "/designs/counter.xnf";
        settings.netlistPath = pathName("/home/designer/designs/fpga/counter.sch");
        d = std::make_unique<mgrFPGASettings>(settings, std::vector<std::string>{"XC3000", "XC4000"});
    } else if (name == "translators") {
        // Static for the same reason as the block above. A later call in the same process gets
        // this same list again, not a fresh one.
        static std::vector<translatorEntry> list{{"PCB", "layout netlist"}, {"SIM", "simulation deck"}};
        d = std::make_unique<mgrTranslators>(&list);
    } else if (name == "select-xilinx") {
        d = std::make_unique<mgrXilinxSelectSubDesign>(
            std::vector<std::string>{"/designs/fpga/counter.sch", "/designs/fpga/alu.sch"});
    } else if (name == "find-xilinx-net") {
        d = std::make_unique<mgrXilinxFindNetName>(std::vector<std::string>{"/designs/fpga/counter.sch"});
    } else if (name == "include-files") {
        // File names are quoted and each is followed by a space, so one string can hold several,
        // as the second does; the third is empty.
        d = std::make_unique<mgrIncl>(
            includeFilesRecord{"\"filters.inc\" ", "\"counter.lib\" \"/designs/lib/opamps.lib\" ", ""});
    } else if (name == "model-text") {
        d = std::make_unique<mgrModed>("D1N4148", "", 0, false, "/designs/counter.lib", false, true);
    } else if (name == "edit-model" || name == "edit-symbol-model") {
        // One branch serves both names, and the comparison supplies the flag that tells them
        // apart.
        d = std::make_unique<mgrModel>("D1N4148", name == "edit-symbol-model");
    } else if (name == "edit-refdes") {
        d = std::make_unique<mgrEdRef>("U12", "A", "DIP14", "NAND", nullptr, 0);
    } else if (name == "optimizer-params") {
        // Passed by address as well, so it must last beyond this branch.
        static std::vector<optParam> params{{"RLOAD", true, "1k", "1.2k", "100", "10k", "0.01"},
                                            {"CBYP", true, "10n", "12n", "1n", "100n", "0.05"}};
        d = std::make_unique<mgrEdOP>(&params, nullptr);
    } else return false;
    d->runModalHwnd(0);
    return true;
}
