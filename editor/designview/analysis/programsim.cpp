#include "editor/designview/analysis/programsim.h"

#include <map>
#include <vector>

#include "editor/designview/analysis/biasdisplay.h"
#include "editor/designview/options/optioncommands.h"
#include "editor/designview/analysis/programsim_internal.h"
#include "editor/document/schematiclist.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/appshell.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/designview/analysis/programpld_internal.h"
#include "editor/tools/simrun.h"
#include "editor/tools/tooldesc.h"
#include "editor/tools/toollink.h"
#include "editor/tools/toolsmessages.h"
#include "editor/window/showanew.h"
#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "platform/base/window.h"
#include "platform/ui/resources.h"
#include "runtime/bridgetransport.h"

namespace {

// The name the editor registers at the bridge under.
constexpr const char* linkName = "Draftworks";
constexpr const char* receiverClass = "DraftwellToolLinkWnd";
// The description of the simulation with the routed board's parasitics.
constexpr const char* signalToolName = "TESSARY";
// How often the runs are looked at while a batch run is under way.
constexpr UINT pollIntervalMs = 250;

// The open design's own simulation state follows the runs: its pages draw the values of a run as
// current until the design changes, and as out of date after. Found again by its path each time,
// so that a design closed meanwhile is never touched.
class openDesignRecord : public simulationRecord {
public:
    openDesignRecord(schematicListMgr& designs, const std::string& path) : designs_(designs), path_(path) {}
    bool noteSimulation(int status, bool) override {
        return noteDesignRun(designs_, path_, status == msgSimulationLaunched, status != 0);
    }

private:
    schematicListMgr& designs_;
    const std::string& path_;
};

// An open design's hierarchy, as the runs see it: found again in the program's list by its path
// whenever it is netlisted, so that a design closed meanwhile is never touched.
class programSimDesign : public simDesign {
public:
    programSimDesign(schematicListMgr& designs, std::string path)
        : designs_(designs), path_(std::move(path)), record_(designs_, path_), results_(path_, &record_) {}
    std::string path() const override { return path_; }
    simulationResults& results() override { return results_; }
    int createNetlist(const simToolFiles& tool, bool subcircuit, bool* pldChanged) override {
        reports.clear();
        // Whether the logic's side file changed goes to the synthesis tool's database check.
        return netlistOpenDesign(designs_, path_, subcircuit, &reports, tool.name == signalToolName, pldChanged);
    }
    std::string reports;

private:
    schematicListMgr& designs_;
    std::string path_;
    openDesignRecord record_;
    simulationResults results_;
};

// The editor's side of the runs: the open designs, boxes over the main window and the status line.
class programSimHost : public simHost {
public:
    programSimHost(schematicListMgr& designs, HWND owner) : designs_(designs), owner_(owner) {}
    simDesign* findDesign(const std::string& path) override {
        const std::string root = openRootPath(designs_, path);
        if (root.empty()) return nullptr;
        auto& kept = kept_[designPathKey(root)];
        if (!kept) kept = std::make_unique<programSimDesign>(designs_, root);
        return kept.get();
    }
    void showMessage(int id, const std::string& text) override {
        if (id) errorBoxIdAppend(static_cast<unsigned>(id), text.c_str());
    }
    // A question before a run (a file that would give the simulator commands, a model library
    // changed elsewhere): Yes, No or Cancel over the main window, No the default.
    int ask(const std::string& text) override {
        const int answer = askYesNoCancelText(text.c_str(), 0, owner_, 2);
        return answer == ::answerYes  ? simHost::answerYes
               : answer == ::answerNo ? simHost::answerNo
                                      : simHost::answerCancel;
    }
    int launchProgram(const std::vector<std::string>& arguments) override {
        auto program = std::make_unique<plat::Process>();
        plat::StartOptions options;
        options.arguments = arguments;
        if (const int rc = program->start(options)) return rc;
        launched_.push_back(std::move(program));
        return 0;
    }
    void refreshWindows(simDesign&) override { showAnew(owner_); }
    // The synthesis tool's database check before the simulation of a design with programmable
    // logic. The tool is an outside program: when it is not installed the box names it and the
    // setting that names it, and the simulation waits for it (the simulator would run on parts
    // without their compiled models).
    int checkPldDatabase(simDesign& design, bool pldChanged) override {
        std::string missing;
        const int rc =
            programPldDatabaseCheck(link, design.path(), pldChanged, &missing,
                                    [this](const std::string& text) { infoBoxText(text.c_str(), 29055, owner_); });
        if (!missing.empty()) infoBoxText(missing.c_str(), 29055, owner_);
        return rc;
    }
    toolLink* link = nullptr;
    // The run's bias point on every open page of the design's hierarchy.
    void showBias(simDesign& design, biasPointResults& values) override {
        std::vector<schematic*> hierarchy;
        designs_.findHierarchy(design.path(), &hierarchy);
        // Every design window repaints (the frame's own repaint leaves its children as they were).
        if (showBiasOnPages(hierarchy, values, design.results().biasPointPath(), biasDigitsOf(hierarchy)) > 0)
            repaintProgramViews();
    }

private:
    schematicListMgr& designs_;
    HWND owner_;
    std::map<std::string, std::unique_ptr<programSimDesign>> kept_;
    std::vector<std::unique_ptr<plat::Process>> launched_;
};

// The receiving window's link: its records go to the link.
toolLink* receivingLink = nullptr;

LRESULT receiverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ipcRecord* record = nullptr;
    WORD code = 0;
    if (bridgeReceive(message, wParam, lParam, &record, &code)) {
        if (!record) return 0;
        const long result = receivingLink ? receivingLink->receive(code, record) : 0;
        bridgeReleaseRecord(record);
        return result;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND makeReceiver() {
    WNDCLASS wc;
    wc.lpfnWndProc = receiverProc;
    wc.lpszClassName = receiverClass;
    RegisterClass(&wc);
    return CreateWindow(receiverClass, linkName, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
}

}  // namespace

bool simulatorIsNgspice() { return simulatesWithNgspice(loadSimRunSettings()); }

namespace {

simToolFiles simulatorFiles() {
    const toolDesc* kelbor = theToolDescArray() ? theToolDescArray()->findByName("KELBOR") : nullptr;
    return kelbor ? simToolFiles::of(*kelbor) : simToolFiles{"KELBOR", ".cir", ".out", ".dat", ".csd"};
}

programSimulation* pollingSimulation = nullptr;

void pollTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (pollingSimulation) pollingSimulation->poll();
}

}  // namespace

struct programSimulation::impl {
    std::unique_ptr<programLinkAnswers> linkHost;
    programSimHost host;
    HWND receiver = 0;
    std::unique_ptr<toolLink> link;
    std::unique_ptr<simulationRuns> runs;
    UINT_PTR timer = 0;
    std::string reports;
    impl(schematicListMgr& designs, HWND owner, std::unique_ptr<programLinkAnswers> answers)
        : linkHost(answers ? std::move(answers) : std::make_unique<programLinkAnswers>()), host(designs, owner) {}
};

void programLinkAnswers::onSimulationComplete(const std::string& file, int status) {
    if (runs) runs->onSimulationComplete(file, status);
}

void programLinkAnswers::onParasiticsExtracted(const std::string& file, int status) {
    if (runs) runs->onParasiticsExtracted(file, status);
}

int programLinkAnswers::startViewerOnFile(const std::string& file) { return runs ? runs->startViewerOnFile(file) : 0; }

int programLinkAnswers::onViewerReady(const std::string& file) { return runs ? runs->onViewerReady(file) : 0; }

programSimulation::programSimulation(schematicListMgr& designs, HWND owner, bool useBridge,
                                     std::unique_ptr<programLinkAnswers> answers)
    : impl_(std::make_unique<impl>(designs, owner, std::move(answers))) {
    // The texts of the runs' boxes ("Unable to start simulation", "The simulation failed: "...):
    // without them a box shows only the text appended to the message.
    std::vector<std::pair<UINT, std::string>> texts;
    for (const toolsMessageText* t = toolsMessageTexts(); t->id != 0; ++t) texts.emplace_back(t->id, t->text);
    ui::registerStrings(std::move(texts), resourceModule());
    // Only a bridge that runs already is joined: the editor starts none and works without one.
    if (useBridge && FindWindow(bridgeWindowClass, bridgeWindowTitle)) impl_->receiver = makeReceiver();
    if (impl_->receiver) {
        auto linked =
            std::make_unique<ipcDraftwell>(linkName, impl_->receiver, *impl_->linkHost, loadToolLinkSettings());
        if (linked->id() != 0) impl_->link = std::move(linked);
    }
    if (!impl_->link) {
        if (impl_->receiver) DestroyWindow(impl_->receiver);
        impl_->receiver = 0;
        impl_->link = std::make_unique<toolLink>(bridgeToolPort(), *impl_->linkHost, systemToolClock(),
                                                 loadToolLinkSettings(), 0);
    }
    receivingLink = impl_->link.get();
    impl_->host.link = impl_->link.get();
    impl_->runs = std::make_unique<simulationRuns>(*impl_->link, bridgeToolPort(), systemToolClock(), impl_->host,
                                                   theToolDescArray(), loadSimRunSettings());
    impl_->linkHost->runs = impl_->runs.get();
}

programSimulation::~programSimulation() {
    if (impl_->timer) KillTimer(0, impl_->timer);
    if (pollingSimulation == this) pollingSimulation = nullptr;
    impl_->linkHost->runs = nullptr;
    impl_->runs.reset();
    if (receivingLink == impl_->link.get()) receivingLink = nullptr;
    impl_->link.reset();
    if (impl_->receiver) DestroyWindow(impl_->receiver);
}

toolLink& programSimulation::link() { return *impl_->link; }
simulationRuns& programSimulation::runs() { return *impl_->runs; }
bool programSimulation::overBridge() const { return impl_->receiver != 0; }
const std::string& programSimulation::lastReports() const { return impl_->reports; }

int programSimulation::simulate(schematic& design) { return simulateWith(design, simulatorFiles()); }

int programSimulation::simulateWithParasitics(schematic& design) {
    const toolDesc* signal = theToolDescArray() ? theToolDescArray()->findByName(signalToolName) : nullptr;
    return simulateWith(
        design, signal ? simToolFiles::of(*signal) : simToolFiles{signalToolName, ".pcr", ".pot", ".pdt", ".ptt"});
}

int programSimulation::simulateWith(schematic& design, const simToolFiles& tool) {
    simDesign* found = impl_->host.findDesign(rootPathOf(design));
    if (!found) return 1;
    const int status = impl_->runs->simulate(found, tool);
    impl_->reports = static_cast<programSimDesign*>(found)->reports;
    // The batch run's end is seen on the idle pass; a timer keeps passes coming while it runs.
    if (impl_->runs->pollSimulators() > 0 && !impl_->timer) {
        pollingSimulation = this;
        impl_->timer = SetTimer(0, 0, pollIntervalMs, pollTimer);
    }
    return status;
}

int programSimulation::poll() {
    const int running = impl_->runs->pollSimulators();
    if (running == 0 && impl_->timer) {
        KillTimer(0, impl_->timer);
        impl_->timer = 0;
    }
    return running;
}
