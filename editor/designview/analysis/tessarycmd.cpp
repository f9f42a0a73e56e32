// Tools > Run Tessary: the signal-integrity panel over the root design's settings. A file of its
// own: the panel's headers (the signal tools') and the board commands' name some of the same
// messages differently.
#include <algorithm>
#include <memory>

#include "editor/designview/analysis/analysiscommands.h"
#include "editor/designview/analysis/boardcommands.h"
#include "editor/commandframe/commandcontext.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/analysis/designanalysishost.h"
#include "editor/designview/designnetlist.h"
#include "editor/designview/designpageview.h"
#include "editor/designview/launch.h"
#include "editor/designview/analysis/programsim.h"
#include "editor/dialogs/tessarydlg.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/tools/analysisset.h"
#include "editor/tools/signal/boardlibs.h"
#include "editor/tools/tessary.h"
#include "editor/tools/tooldesc.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/ui/dialog.h"

namespace {

// Whether any of the design's analysis setups is enabled (the optimizer-parameter record, which
// is never off, does not count).
bool anyAnalysisEnabled(schematic& root) {
    analysisSetupSet set;
    if (readDesignSetups(root, set) != 0) return false;
    for (int i = 0; i < analysisSetupSet::recordCount; ++i)
        if (i != analysisSetupSet::indexOPTPARAM && set.isEnabled(i)) return true;
    return false;
}

// What the panel asks of the window: the root design, its settings, Setup and Simulate, the
// message list and the status line.
class windowTessaryHost : public tessaryPanelHost {
public:
    windowTessaryHost(designPageView& view, schematic& root, tessarySettings& settings, designAnalysisHost& host)
        : view_(view), root_(root), settings_(settings), host_(host) {}
    std::string designPath() override { return root_.filePath(); }
    tessarySettings& settings() override { return settings_; }
    bool runAnalysisSetup() override {
        runSetup(host_);
        return anyAnalysisEnabled(root_);
    }
    // With parasitics the signal-integrity description's circuit is written and simulated; without
    // them it is the window's own Simulate.
    void simulate(const std::string& tool) override {
        if (tool == "TESSARY") runSimulate(host_, true);
        else view_.runCommand(cmd::analysisSimulate);
    }
    void markChanged() override { root_.touch(); }
    void clearMessages() override { host_.clearMessages(); }
    void reportMessage(unsigned id, const std::string& text) override { host_.showError(static_cast<int>(id), text); }
    void showMessageList() override { host_.bringViewerToFront(); }
    void statusText(const std::string& text) override {
        if (schWnd* w = view_.editing()) w->showStatusText(text.c_str());
    }
    void launchTextEditor(const std::string& command, const std::string& file) override {
        launchWithFile(command.c_str(), file.c_str());
    }
    std::string missingTool(const std::string& commandLine) override {
        return missingToolText("Tessary (signal-integrity analysis)", commandLine, "TESSARYCMD in [KELBOR]");
    }
    // The board circuit of the external mode: the parts by the root's libraries, the devices
    // through the root's translator for the simulator.
    const boardLibraries* libraries() override {
        if (!libraries_) libraries_ = std::make_unique<designBoardLibraries>(root_);
        return libraries_.get();
    }
    std::string translatorText() override {
        char text[1024] = {};
        root_.translatorValue("KELBOR", text, sizeof text);
        return text;
    }

private:
    std::unique_ptr<designBoardLibraries> libraries_;
    designPageView& view_;
    schematic& root_;
    tessarySettings& settings_;
    designAnalysisHost& host_;
};

}  // namespace

int runTessaryCommand(designPageView& view, schState& st, designAnalysisHost& host) {
    schematic& root = *st.design->root();
    if (root.filePath().empty() && (!host.saveUnderName(analysiscmd::textMustSave) || root.filePath().empty()))
        return 1;
    const toolDesc* layout = theToolDescArray() ? theToolDescArray()->findByName(cfg_LAYOUTFORMAT.value) : nullptr;
    if (!layout) {
        host.showError(0, std::string(analysiscmd::textUndefinedLayoutFormat) + cfg_LAYOUTFORMAT.value);
        return 1;
    }
    commandContext* program = programContext();
    programSimulation* simulation = program ? program->simulation() : nullptr;
    if (!simulation) return 1;
    tessarySettings settings;
    if (const int rc = readDesignTessary(root, settings)) return rc;
    tessaryPanelRecord record = tessaryRecordFromSettings(settings, root.filePath(), layout);
    record.analysisEnabled = anyAnalysisEnabled(root) ? 1 : 0;
    windowTessaryHost panelHost(view, root, settings, host);
    tessaryServices services;
    services.host = &panelHost;
    services.link = &simulation->link();
    services.port = &bridgeToolPort();
    services.clock = &systemToolClock();
    services.layoutTool = layout;
    services.simulatorTool = theToolDescArray()->findByName("KELBOR");
    services.config = loadTessaryConfig();
    if (!ui::findDialog(0, "DLGTESSARY")) registerTessaryDialogs(0);
    std::vector<std::string> extract;
    settings.getExtractSignals(extract);
    mgrTessary dialog(record, &extract, services);
    if (dialog.runModalHwnd(view.hwnd()) != IDOK) return 1;
    tessaryRecordToSettings(record, settings);
    std::vector<std::string> chosen;
    if (dialog.extractSignalsCopy(chosen) > 0) settings.setExtractSignals(&chosen);
    if (const int rc = storeDesignTessary(root, settings)) return rc;
    root.touch();
    return 0;
}
