#include "editor/designview/designnetlist.h"

#include "editor/document/schematic.h"
#include "editor/model/page.h"
#include "editor/netlist/docsource.h"
#include "editor/netlist/hierrun.h"
#include "editor/netlist/xnfnetlist.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/eco/bomreport.h"
#include "editor/netlist/layout/layoutformats.h"
#include "editor/netlist/layout/tedaxnetlist.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/packager.h"
#include "editor/netlist/schematicdesign.h"
#include "editor/netlist/schematicaccess.h"
#include "editor/tools/ngspice.h"
#include "editor/tools/analysisset.h"
#include "editor/tools/ngspicedeck.h"
#include "editor/dialogs/incldlg.h"
#include "editor/foundation/cfgstore.h"

#include <filesystem>
#include <memory>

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

namespace {

// The netlister's view of a layout tool description.
netlistTool layoutToolOf(const layoutToolSpec& desc) {
    netlistTool tool;
    tool.name = desc.name;
    tool.type = desc.type == toolLayoutXref ? toolLayoutXref : toolLayout;
    tool.ext = desc.ext;
    tool.mapFiles = desc.mapFiles;
    tool.settingsPath = theCfgStore.settingsPath;
    return tool;
}

// The run's reports kept for the caller while it lasts.
class reportsKept {
public:
    explicit reportsKept(std::string* out);
    ~reportsKept() { reporter_.setErrorHandler(before_); }
    reportsKept(const reportsKept&) = delete;
    reportsKept& operator=(const reportsKept&) = delete;

private:
    netlistReporter& reporter_;
    netlistErrorHandler* before_;
    std::unique_ptr<netlistErrorHandler> kept_;
};

}  // namespace

int writeDesignNetlist(schematic& design, const designNetlistRequest& request,
                       const std::function<schematic*()>& makeDocument, std::string* reports) {
    netlistTool tool;
    tool.name = request.ruleCheck ? "erc" : request.toolName.empty() ? "KELBOR" : request.toolName;
    tool.type = request.type;
    if (!request.netExt.empty()) tool.netExt = request.netExt;
    if (!request.aliasExt.empty()) tool.aliasExt = request.aliasExt;
    tool.parasitics = request.parasitics;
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
    // Use Optimized Params: the optimizer part's ".par" lines carry the optimized values.
    {
        analysisSetupSet setups;
        if (readDesignSetups(design, setups) == 0) tool.optimizedParams = setups.optParamMode() != 0;
    }
    netlistDesign* adapter = makeNetlistDesign(design);
    documentDesignSource source(design, *adapter, makeDocument);
    netlistRunOptions options;
    options.subcircuit = request.subcircuit;
    options.write = !request.ruleCheck;
    options.report = !request.ruleCheck;
    options.blockSource = &source;
    options.pldChanged = request.pldChanged;
    netlistReporter& reporter = theNetlistReporter();
    netlistErrorHandler* before = reporter.errorHandler();
    keptReports kept(reports, before);
    reporter.setErrorHandler(&kept);
    batchNetlistShell batch;
    netlistShell& shell = request.shell ? *request.shell : batch;
    // The design's netlist format ("Hierarchical" in the Netlist Setting of the root) decides
    // whether a simulator's netlist is one flat circuit or a file for every schematic of the
    // hierarchy; the layout-versus-schematic netlist is always written schematic by schematic.
    schematic& root = *design.root();
    int status = 0;
    if (!request.ruleCheck && netlistsBySchematic(tool.type, root.hierarchicalNetlist)) {
        hierRunOptions hierOptions;
        hierOptions.paramsGlobal = root.dotParamGlobal;
        hierOptions.pldChanged = request.pldChanged;
        status = createHierarchicalNetlist(tool, *adapter, source, shell, hierOptions);
    } else {
        status = runNetlister(tool, *adapter, shell, options);
    }
    const bool reported = reporter.reported();
    reporter.setErrorHandler(before);
    releaseNetlistDesign(adapter);
    if (request.ruleCheck && status == 0 && reported) return msgNetlistWarnings;
    return status;
}

reportsKept::reportsKept(std::string* out)
    : reporter_(theNetlistReporter()),
      before_(reporter_.errorHandler()),
      kept_(std::make_unique<keptReports>(out, before_)) {
    reporter_.setErrorHandler(kept_.get());
}

int writeLayoutNetlist(schematic& design, const layoutToolSpec& desc, netlistShell* shell,
                       const std::function<schematic*()>& makeDocument, std::string* reports) {
    const netlistTool tool = layoutToolOf(desc);
    netlistDesign* adapter = makeNetlistDesign(design);
    documentDesignSource source(design, *adapter, makeDocument);
    netlistRunOptions options;
    options.blockSource = &source;
    options.writerFactory = layoutNetlistWriter(design.filePath());
    int status = 0;
    {
        reportsKept kept(reports);
        batchNetlistShell batch;
        status = runNetlister(tool, *adapter, shell ? *shell : batch, options);
    }
    releaseNetlistDesign(adapter);
    // The run is the root's record for this tool (its time tells whether the netlist is current).
    // Both are the design's to save (the command saves the root after its run).
    if (status != msgNetlistAborted) {
        recordNetlistRun(design.changes, tool.type, false, tool.name, 0, status);
        design.markNeedsSave();
    }
    // The cross-reference the run wrote is the design's list from now on: read, it is what the
    // next save writes beside the design and what Back Annotate looks references up in.
    if (tool.type == toolLayoutXref && (status == 0 || status == msgNetlistWarnings)) design.readXref();
    return status;
}

int writeBoardHandover(schematic& design, const layoutToolSpec& desc, netlistShell* shell,
                       const std::function<schematic*()>& makeDocument, std::string* reports, std::string& path) {
    netlistTool tool = layoutToolOf(desc);
    // Not the tool's netlist: no cross-reference list and no record of a run of the tool.
    tool.type = toolLayout;
    tool.ext = ".tdx";
    netlistDesign* adapter = makeNetlistDesign(design);
    documentDesignSource source(design, *adapter, makeDocument);
    netlistRunOptions options;
    options.blockSource = &source;
    const std::string designPath = design.filePath();
    options.writerFactory = [designPath](const netlistTool& t) -> std::unique_ptr<netlist> {
        return std::make_unique<tedaxNetlist>(t, designPath);
    };
    int status = 0;
    {
        reportsKept kept(reports);
        batchNetlistShell batch;
        status = runNetlister(tool, *adapter, shell ? *shell : batch, options);
    }
    path = designFileWithExtension(*adapter, tool.ext);
    releaseNetlistDesign(adapter);
    return status;
}

int packageDesignFor(schematic& design, int scope, const layoutToolSpec& desc, netlistShell* shell,
                     std::string* reports) {
    netlistTool tool = layoutToolOf(desc);
    tool.type = toolPackager;
    schematicNetlistDesign view(design);
    reportsKept kept(reports);
    batchNetlistShell batch;
    const int status = static_cast<int>(packageDesign(view, scope, &tool, shell ? *shell : batch));
    if (status != 0 && status != msgNetlistWarnings) return status;
    // The packaging record (a layout netlist asks for packaging first without one), and the
    // references on the loaded pages, which the netlists read.
    recordNetlistRun(design.changes, toolPackager, false, tool.name, 0, status);
    design.markNeedsSave();
    for (auto& located : design.pageLocations) {
        if (!located->pg) continue;
        located->pg->removeTargetAttributes();
        design.applyTargetsToPage(located->pg);
    }
    return status;
}

int writeXnfNetlists(schematic& fpgaDesign, const std::string& ext, netlistShell* shell, std::string* reports) {
    netlistTool tool;
    tool.type = toolFpga;
    tool.name = "XILINX";
    tool.ext = ext.empty() ? std::string(".xnf") : ext;
    tool.settingsPath = theCfgStore.settingsPath;
    netlistDesign* adapter = makeNetlistDesign(fpgaDesign);
    int status = 0;
    {
        documentDesignSource source(fpgaDesign, *adapter, [] { return new schematic; });
        reportsKept kept(reports);
        batchNetlistShell batch;
        status = createXnfNetlist(tool, *adapter, source, shell ? *shell : batch, hierRunOptions{});
    }
    releaseNetlistDesign(adapter);
    return status;
}

int writeBillOfMaterialsNetlist(schematic& design, netlistShell* shell, std::string* reports, std::string& path) {
    netlistTool board;
    board.settingsPath = theCfgStore.settingsPath;
    netlistDesign* adapter = makeNetlistDesign(design);
    int status = 0;
    {
        reportsKept kept(reports);
        batchNetlistShell batch;
        status = layoutNetlistSource(*adapter, board, shell ? *shell : batch, path);
    }
    releaseNetlistDesign(adapter);
    return status;
}
