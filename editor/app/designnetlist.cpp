/*
 * Runs the netlister once over a design: the request fills a tool description, an adapter presents
 * the design to the run, and a document source supplies the blocks below. While it runs, the
 * shared reporter uses a handler that copies each message into the caller's text and passes it on
 * to the handler set before.
 */
#include "editor/app/designnetlist.h"

#include "editor/document/schematic.h"
#include "editor/netlist/docsource.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/schematicaccess.h"
#include "editor/tools/ngspice.h"

namespace {

// The netlister's reports kept as text for the caller, and handed on to the handler installed
// before the run.
class keptReports : public netlistErrorHandler {
public:
    keptReports(std::string* out, netlistErrorHandler* next) : out_(out), next_(next) {}
    int report(const netlistMessage& m, const std::string& file, viewerLink* link) override {
        // Message 2453 on "R1" with the text "open" becomes the line "2453 R1: open".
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
    tool.name = "KELBOR";
    tool.type = request.type;
    tool.settingsPath = request.settingsPath;
    // An empty extension leaves the one the tool description starts with.
    if (!request.ext.empty()) tool.ext = request.ext;
    schematic* target = &design;
    tool.analysisCommands = [target](aliasClient& aliases, std::string& out) {
        return designAnalysisCommands(*target, aliases, out);
    };
    if (request.forNgspice) adaptToolForNgspice(tool);
    netlistDesign* adapter = makeNetlistDesign(design);
    documentDesignSource source(design, *adapter, makeDocument);
    netlistRunOptions options;
    options.subcircuit = request.subcircuit;
    options.blockSource = &source;
    netlistReporter& reporter = theNetlistReporter();
    netlistErrorHandler* before = reporter.errorHandler();
    keptReports kept(reports, before);
    reporter.setErrorHandler(&kept);
    batchNetlistShell shell;
    const int status = runNetlister(tool, *adapter, shell, options);
    // Put back before `kept` goes out of scope, or the shared reporter would keep a pointer to a
    // destroyed object.
    reporter.setErrorHandler(before);
    releaseNetlistDesign(adapter);
    return status;
}
