#include "editor/designview/designnetlist.h"

#include "editor/document/schematic.h"
#include "editor/netlist/docsource.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/schematicaccess.h"
#include "editor/tools/ngspice.h"
#include "editor/tools/ngspicedeck.h"
#include "editor/dialogs/incldlg.h"
#include "editor/foundation/cfgstore.h"

#include <filesystem>

namespace {

// The netlister's reports kept as text for the caller, and handed on to the handler installed
// before the run.
class keptReports : public netlistErrorHandler {
public:
    keptReports(std::string* out, netlistErrorHandler* next) : out_(out), next_(next) {}
    int report(const netlistMessage& m, const std::string& file, viewerLink* link) override {
        if (out_) *out_ += std::to_string(m.number) + " " + m.objectName + ": " + m.text + "\n";
        return next_ ? next_->report(m, file, link) : 1;
    }
    int reportText(unsigned number, const std::string& text, viewerLink* link) override {
        if (out_) *out_ += std::to_string(number) + " " + text + "\n";
        return next_ ? next_->reportText(number, text, link) : 1;
    }

private:
    std::string* out_;
    netlistErrorHandler* next_;
};

}  // namespace

int writeDesignNetlist(schematic& design, const designNetlistRequest& request,
                       const std::function<schematic*()>& makeDocument, std::string* reports) {
    netlistTool tool;
    tool.name = request.ruleCheck ? "erc" : "KELBOR";
    tool.type = request.type;
    // The library lines of the settings ("KELBOR NETLIST" LINE1, LINE2, ...): the simulator reads
    // the models of the parts made from a model library through them.
    tool.settingsPath = request.settingsPath.empty() ? theCfgStore.settingsPath : request.settingsPath;
    tool.configLines = readNetlistSection();
    if (!request.ext.empty()) tool.ext = request.ext;
    schematic* target = &design;
    const bool forNgspice = request.forNgspice;
    tool.analysisCommands = [target, forNgspice](aliasClient& aliases, std::string& out) {
        return designAnalysisCommands(*target, aliases, out, forNgspice);
    };
    if (forNgspice) {
        adaptToolForNgspice(tool);
        const std::string folder = std::filesystem::path(design.root()->filePath()).parent_path().string();
        std::vector<std::string> refused;
        tool.configLines = ngspiceLibraryLines(tool.configLines, folder, &refused);
        if (reports)
            for (const std::string& why : refused) *reports += why + "\n";
    }
    netlistDesign* adapter = makeNetlistDesign(design);
    documentDesignSource source(design, *adapter, makeDocument);
    netlistRunOptions options;
    options.subcircuit = request.subcircuit;
    options.write = !request.ruleCheck;
    options.report = !request.ruleCheck;
    options.blockSource = &source;
    netlistReporter& reporter = theNetlistReporter();
    netlistErrorHandler* before = reporter.errorHandler();
    keptReports kept(reports, before);
    reporter.setErrorHandler(&kept);
    batchNetlistShell batch;
    const int status = runNetlister(tool, *adapter, request.shell ? *request.shell : batch, options);
    const bool reported = reporter.reported();
    reporter.setErrorHandler(before);
    releaseNetlistDesign(adapter);
    if (request.ruleCheck && status == 0 && reported) return msgNetlistWarnings;
    return status;
}
