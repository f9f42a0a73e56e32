#include "editor/designview/analysis/designanalysishost.h"
#include "editor/designview/analysis/designstimuli.h"
#include "editor/designview/analysis/programsim_internal.h"

#include "editor/designview/designnetlist.h"
#include "editor/designview/designsave.h"
#include "editor/designview/launch.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/tools/signal/parasitic.h"
#include "editor/tools/tessary.h"
#include "editor/tools/tooldesc.h"
#include "editor/tools/toollink.h"

using namespace analysiscmd;

designAnalysisHost::designAnalysisHost(schematic& design, std::function<schematic*()> makeDocument)
    : design_(design), root_(*design.root()), makeDocument_(std::move(makeDocument)) {}

bool designAnalysisHost::hasFileName() { return !design_.filePath().empty(); }
std::string designAnalysisHost::rootPath() { return root_.filePath(); }
bool designAnalysisHost::isRoot() { return design_.isRoot(); }
bool designAnalysisHost::saveUnderName(const std::string&) { return false; }

int designAnalysisHost::saveHierarchy() {
    if (design_.filePath().empty() || root_.filePath().empty()) return 1;
    if (&design_ != &root_ && hasUnsavedChanges(design_)) {
        if (int rc = saveDesignFile(design_, nullptr, 0)) return rc;
    }
    return hasUnsavedChanges(root_) ? saveDesignFile(root_, nullptr, 0) : 0;
}

// What a run changed in the root is saved; a root with nothing unsaved keeps its file as it is (no
// new save stamp, no backup copy), so netlisting a saved design never makes it look edited.
int designAnalysisHost::saveRoot() {
    if (root_.filePath().empty()) return 1;
    return hasUnsavedChanges(root_) ? saveDesignFile(root_, nullptr, 0) : 0;
}

std::string designAnalysisHost::setting(const std::string& key) {
    if (key == "simulator") return cfg_simulator.value;
    if (key == "LAYOUTFORMAT") return cfg_LAYOUTFORMAT.value;
    if (key == "LARKSPANCMD") return cfg_LARKSPANCMD.value;
    if (key == "TEXTEDITCMD") return cfg_TEXTEDITCMD.value;
    return {};
}

int designAnalysisHost::createNetlist(netlistKind kind, bool* fpgaParts) {
    if (fpgaParts) *fpgaParts = false;
    designNetlistRequest request;
    // The run's own kind: the simulator description itself is never changed for it.
    const toolDesc* kelbor = theToolDescArray() ? theToolDescArray()->findByName("KELBOR") : nullptr;
    request.type = kelbor ? kelbor->type : toolSimulator;
    if (kelbor && kelbor->EXT) request.ext = kelbor->EXT;
    if (kind == netlistKind::lvs) request.type = toolLvs;
    if (kind == netlistKind::subcircuit) {
        request.type = toolDigitalSimulator;
        request.subcircuit = true;
    }
    if (kind == netlistKind::withParasitics) {
        if (const int rc = parasiticRequestOf(request)) return rc;
    }
    // The circuit is written in ngspice's form only while ngspice is the simulator the settings
    // name: another simulator reads the suite's own form (its ".EXTERNAL" port lines among them).
    request.forNgspice = simulatorIsNgspice();
    reports_.clear();
    request.pldChanged = pldChanged_;
    if (kind == netlistKind::layout) {
        // The format the command looked up last (the given one, else "LAYOUTFORMAT").
        layoutToolSpec spec;
        if (!layoutSpec(layoutName_.empty() ? cfg_LAYOUTFORMAT.value : layoutName_, &spec)) return 1;
        return writeLayoutNetlist(root_, spec, shell_, makeDocument_, &reports_);
    }
    request.shell = shell_;
    return writeDesignNetlist(kind == netlistKind::subcircuit ? design_ : root_, request, makeDocument_, &reports_);
}

// The signal-integrity description's circuit: its kind and files, and the root's settings for the
// routed board (external: included as the board's own netlist; native: the design's ".tln" model of
// the chosen signals written into the netlist).
int designAnalysisHost::parasiticRequestOf(designNetlistRequest& request) {
    const toolDesc* signal = theToolDescArray() ? theToolDescArray()->findByName("TESSARY") : nullptr;
    request.type = toolSimulatorParasitics;
    request.toolName = "TESSARY";
    if (signal && signal->EXT) request.ext = signal->EXT;
    if (signal && signal->outputExt[0]) request.netExt = signal->outputExt[0];
    if (signal && signal->outputExt[1]) request.aliasExt = signal->outputExt[1];
    tessarySettings settings;
    if (const int rc = readDesignTessary(root_, settings)) return rc;
    parasiticSettings& p = request.parasitics;
    p.external = settings.opMode == 1;
    p.boardFile = settings.pcbFile.getPath();
    p.minLength = settings.minLength;
    p.hasSelection = !settings.simulateSignals.empty();
    for (const auto& s : settings.simulateSignals) p.selection.push_back({s.name, s.word, s.selected});
    // ngspice reads a "$" after a blank as a comment and calls no subcircuit named with "/": the
    // model's own nodes get the prefix of its generated net names, its line models "p_ts", ...
    p.extract = [](const parasiticRequest& r) { return writeParasiticNetlist(r, nullptr, {}, {"N_P", '_'}); };
    return 0;
}

int designAnalysisHost::ruleCheck() {
    designNetlistRequest request;
    request.ruleCheck = true;
    request.shell = shell_;
    reports_.clear();
    return writeDesignNetlist(root_, request, makeDocument_, &reports_);
}

bool designAnalysisHost::layoutFormat(const std::string& name, std::string* ext) {
    const toolDesc* d = theToolDescArray() ? theToolDescArray()->findByName(name.c_str()) : nullptr;
    if (!d) return false;
    if (ext) *ext = d->EXT ? d->EXT : "";
    layoutName_ = name;
    return true;
}

bool designAnalysisHost::layoutSpec(const std::string& name, layoutToolSpec* spec) {
    const toolDesc* d = theToolDescArray() ? theToolDescArray()->findByName(name.c_str()) : nullptr;
    if (!d || !d->name || !d->EXT || !*d->EXT) return false;
    spec->name = d->name;
    spec->type = d->type;
    spec->ext = d->EXT;
    spec->mapFiles.clear();
    for (int i = 0; i < 3; ++i) spec->mapFiles.push_back(d->mapFile(i) ? d->mapFile(i) : "");
    return true;
}

int designAnalysisHost::package() { return packageWith(cfg_ANNOASSIGN.value); }

int designAnalysisHost::packageWith(int scope) {
    layoutToolSpec spec;
    if (!layoutSpec(cfg_LAYOUTFORMAT.value, &spec)) return 1;
    reports_.clear();
    return packageDesignFor(root_, scope, spec, shell_, &reports_);
}

bool designAnalysisHost::netlistCurrent(const std::string& tool) { return root_.isNetlistCurrent(tool.c_str()); }
bool designAnalysisHost::hasPackagingRecord() { return root_.hasPackagingRecord(); }

int designAnalysisHost::launchWithFile(const std::string& command, const std::string& file) {
    // The program is watched, so that one ending with a failure (the desktop's opener finding
    // nothing to open the file with) is said, with the setting that names it.
    const char* setting = command == textEditorCommand(cfg_TEXTEDITCMD.value) ? "TEXTEDITCMD"
                          : command == cfg_LARKSPANCMD.value                  ? "LARKSPANCMD"
                                                                              : nullptr;
    const int started = setting && startsPcbRnd(command) ? launchPcbRnd(command.c_str(), file.c_str(), setting)
                        : setting                        ? ::launchWithFile(command.c_str(), file.c_str(), setting)
                                                         : ::launchWithFile(command.c_str(), file.c_str());
    return started == 1 ? 0 : 1;
}

int designAnalysisHost::writeBoardHandover(std::string* file) {
    layoutToolSpec tool;
    if (!layoutSpec(cfg_LAYOUTFORMAT.value, &tool)) return 1;
    reports_.clear();
    std::string path;
    const int rc = ::writeBoardHandover(root_, tool, shell_, makeDocument_, &reports_, path);
    if (file) *file = path;
    return rc;
}

int designAnalysisHost::portsWithoutStimulus() {
    if (!(root_.setupFlags & setupNoStimWarnings)) return -1;
    designStimuli ports(root_);
    int status = 0;
    const int missing = checkPortStimuli(ports, nullptr, true, &status);
    return status ? 0 : missing;
}

bool designAnalysisHost::generatesPortStimuli() { return (root_.setupFlags & setupAutoGenStim) != 0; }

int designAnalysisHost::generatePortStimuli(const std::string& library) {
    designStimuli ports(root_);
    if (checkPortStimuli(ports, &library, false) <= 0) return 0;
    return writePortStimuli(ports, &library, {});
}

int designAnalysisHost::formatMajor() { return schematicWriterMajor; }
int designAnalysisHost::formatMinor() { return schematicWriterMinor; }

bool designAnalysisHost::stimulusEditorReachable() {
    return link_ != nullptr &&
           (link_->linkFor(bitStimulusEditor) != 0 || programAvailable(link_->settings().stimulusEditorCommand));
}

int designAnalysisHost::startStimulusEditor() {
    if (!link_) return msgUnableToStartApplication;
    DWORD id = 0;
    return link_->startTool(link_->settings().stimulusEditorCommand.c_str(), bitStimulusEditor,
                            msgStartingStimulusEditor, &id);
}

int designAnalysisHost::openInStimulusEditor(const std::string& file) {
    return link_ && link_->openInStimulusEditor(file.c_str()) != 0 ? 0 : msgUnableToStartApplication;
}

int designAnalysisHost::startLayoutEditor(const std::string& command, const std::string& file) {
    if (!link_) return msgUnableToStartApplication;
    DWORD id = 0;
    if (const int rc = link_->startTool(command.c_str(), bitLayout, 0, &id)) return rc;
    link_->sendFileOpen(file.c_str(), bitLayout);
    return 0;
}
