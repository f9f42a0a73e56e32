#include "editor/designview/designanalysishost.h"

#include "editor/designview/designnetlist.h"
#include "editor/designview/designsave.h"
#include "editor/designview/launch.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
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
    // The layout netlist writers need the packager's run first; they are not wired to the window.
    if (kind == netlistKind::layout) return 1;
    reports_.clear();
    request.shell = shell_;
    return writeDesignNetlist(kind == netlistKind::subcircuit ? design_ : root_, request, makeDocument_, &reports_);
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
    return true;
}

bool designAnalysisHost::netlistCurrent(const std::string& tool) { return root_.isNetlistCurrent(tool.c_str()); }
bool designAnalysisHost::hasPackagingRecord() { return root_.hasPackagingRecord(); }

int designAnalysisHost::launchWithFile(const std::string& command, const std::string& file) {
    return ::launchWithFile(command.c_str(), file.c_str()) == 1 ? 0 : 1;
}

int designAnalysisHost::formatMajor() { return schematicWriterMajor; }
int designAnalysisHost::formatMinor() { return schematicWriterMinor; }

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
