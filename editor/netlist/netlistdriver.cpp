#include "editor/netlist/netlistdriver.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "editor/document/changelog.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/timestamp.h"
#include "editor/netlist/blockexpand.h"
#include "editor/netlist/earlylines.h"
#include "editor/netlist/flatnetlist.h"
#include "editor/netlist/hiernetlist.h"
#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/netlistreporter.h"

namespace {

bool isSimulatorType(int type) {
    return type == toolSimulator || type == toolSimulatorParasitics || type == toolDigitalSimulator;
}

}  // namespace

void batchNetlistShell::message(int number, const std::string& text) {
    netlistErrorHandler* handler = theNetlistReporter().errorHandler();
    if (handler) handler->reportText(static_cast<unsigned>(number), text, theNetlistReporter().messageLink());
}

void batchNetlistShell::box(int number, const std::string&, const std::string& text) { message(number, text); }

std::unique_ptr<netlist> standardNetlistWriter(const netlistTool& tool) {
    if (isSimulatorType(tool.type)) return std::make_unique<kelborNetlist>(tool);
    return nullptr;
}

std::string designFileWithExtension(const netlistDesign& design, const std::string& extension) {
    std::string p = design.fileName();
    if (p.empty()) return "<new>" + extension;
    const std::size_t slash = p.find_last_of('/');
    const std::size_t dot = p.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
    return p + extension;
}

int makeNetlistFolder(const std::string& netlistFile, netlistShell& shell) {
    const std::filesystem::path folder = std::filesystem::path(netlistFile).parent_path();
    if (folder.empty()) return 0;
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return 0;
    std::filesystem::create_directories(folder, ec);
    if (!ec && std::filesystem::is_directory(folder, ec)) return 0;
    shell.message(msgCantCreateFolder, "Can't create directory " + folder.string());
    return msgCantCreateFolder;
}

int runNetlister(const netlistTool& tool, netlistDesign& design, netlistShell& shell, const netlistRunOptions& options,
                 connCtx* given) {
    // A fresh context each run: the counters, the stimulus sequence and the pin lists start again.
    if (options.root) options.root->clear();
    std::unique_ptr<connCtx> own;
    if (!given) own = std::make_unique<connCtx>();
    connCtx& ctx = given ? *given : *own;
    ctx.toolType = tool.type;
    ctx.pageRules = options.pageRules;
    ctx.checkedPages.clear();
    ctx.recordPrototypes.clear();
    ctx.reportUnmodelled = isSimulatorType(tool.type);
    ctx.logicExtension = cfg_DSLEXT.value;  // blocks implemented by digital procedure files
    ctx.progress = [&shell](int percent) { return shell.cancelled(percent); };
    // Blocks are taken from the view the design's translator names for the tool (the default
    // view when it names none), unless the caller's context has chosen one already.
    if (ctx.viewName.empty()) ctx.viewName = design.translatorValue(tool.name);

    // The time stamp the netlist files carry: the caller's, else the run's own.
    const std::int64_t stamp = options.stamp ? options.stamp : timeStamp().time;
    shell.progressText(tool.type == toolPackager ? "Collecting parts..." : "Netlisting...");
    const std::string name = design.fileName().empty() ? std::string("<new>") : design.fileName();
    netlistReporter& reporter = theNetlistReporter();
    if (options.report) {
        // The viewer the caller linked stays linked: the run's messages reach it.
        viewerLink* link = reporter.messageLink();
        reporter.clear();
        reporter.setDesign(name.c_str(), link);
    }
    reporter.pushContext(name.c_str(), 0, 0);

    // A flat netlist needs nothing of a page after its walk, so a large design's run holds one page
    // at a time. The hierarchical writer reads each design's pages again for their markers, and
    // the packager's records go back into the document: those runs keep their pages.
    ctx.releaseWalkedPages = !options.hierOutput && tool.type != toolPackager;
    // The flat simulator writer takes the lines of parts made as their pages are done, so that a
    // large design's records are not all held until it writes (earlylines.h). Other writers read
    // the records.
    ctx.early.reset();
    if (options.write && !options.hierOutput && !options.writerFactory && ctx.parts.records.empty() &&
        (tool.type == toolSimulator || tool.type == toolDigitalSimulator))
        ctx.early = std::make_unique<earlyPartLines>(tool.templateAttributes, tool.type,
                                                     std::filesystem::path(design.fileName()).parent_path().string());
    ctx.blocksExpanded = options.expandHierarchy;
    int status = buildConnectivity(ctx, design, nullptr);
    if (status != msgNetlistAborted && options.expandHierarchy) {
        // A caller that gives no source of block schematics has them opened as the design opens
        // them.
        hierDesignSource* blocks = options.blockSource ? options.blockSource : design.ownBlockSource();
        status = mergeStatus(status, expandBlocks(ctx, design, blocks, ctx.releaseWalkedPages));
    }
    if (status != msgNetlistAborted) {
        status = mergeStatus(status, joinPortPinNames(ctx.nets, ctx.parts, ctx.globalPorts, ctx.early.get()));
        status =
            mergeStatus(status, markPowerAndLogicNets(ctx.nets, ctx.parts, ctx.globalPorts, false, ctx.early.get()));
        namingState names;
        const bool layout = tool.type == toolLayoutXref || tool.type == toolLayout;
        const std::string tmpl = tool.nameTemplate.empty()
                                     ? std::string(layout ? defaultLayoutTemplate : defaultNetTemplate)
                                     : tool.nameTemplate;
        status = mergeStatus(status, nameNets(ctx.nets, tmpl, names, layout));
    }

    if (options.write && (status == 0 || status == msgNetlistWarnings)) {
        if (shell.cancelled(100)) {
            status = msgNetlistAborted;
        } else if (tool.type == toolPackager) {
            shell.progressText("Packaging...");
            for (auto& r : ctx.parts.records)
                if (r->flags & recLeaf) r->addSharedPins(ctx.nets);
        } else {
            shell.progressText("Writing netlist...");
            std::unique_ptr<netlist> writer = options.writerFactory ? options.writerFactory(tool)
                                              : options.hierOutput  ? hierarchicalNetlistWriter(tool)
                                                                    : standardNetlistWriter(tool);
            if (writer) {
                const bool addOp = options.addOp || ctx.viewPoints;
                netlistRunData run{design, tool, shell, ctx, options.subcircuit, addOp, stamp, options.root};
                run.markers = options.markers;
                run.translateMarker = options.translateMarker;
                run.pldChanged = options.pldChanged;
                run.hierOutput = options.hierOutput;
                run.designParameters = options.designParameters;
                run.paramsGlobal = options.paramsGlobal;
                const int r = writer->write(run);
                if (r) status = mergeStatus(status, r);
            }
            // The board tool that reads back its changes finds each part's instance in the
            // cross-reference list the run wrote; a failure to write it fails a run that had none.
            if (tool.type == toolLayoutXref && (status == 0 || status == msgNetlistWarnings)) {
                const int x = ctx.parts.writeCrossReference(design.crossReferenceTarget());
                if (x && status == 0) status = x;
            }
        }
    }
    reporter.popContext();
    if (options.report) {
        reportNetlistOutcome(shell, status, reporter.reported());
        if (status == 0 && reporter.reported()) status = msgNetlistWarnings;
    }
    return status;
}

void reportNetlistOutcome(netlistShell& shell, int status, bool reported) {
    if (status == msgNetlistAborted) {
        shell.message(msgNetlistAborted, "Netlisting aborted.");
    } else if (status == 0 && !reported) {
        shell.message(msgNetlistCompleted, "Netlist completed.");
    } else if (status == 0 || status == msgNetlistWarnings) {
        const std::string text = "Netlist/ERC warnings occurred";
        shell.message(msgWarningsOccurred, text);
        shell.box(msgNetlistWarnings, "ERC Warning:", "ERC Warning: " + text);
    } else if (const std::string& failure = theNetlistReporter().writeFailure(); !failure.empty()) {
        // A file that could not be written is no fault of the design: the box names it and why.
        const std::string text = failure + " - netlist not created.";
        shell.message(msgErrorsOccurred, text);
        shell.box(msgCannotOpenFile, "", text);
    } else {
        const std::string text = "Netlist/ERC errors - netlist not created.";
        shell.message(msgErrorsOccurred, text);
        shell.box(msgErc, "ERC:", "ERC: " + text);
    }
}

char netlistRecordKind(int toolType, bool ruleCheck, const std::string& toolName, std::string& recordName) {
    recordName.clear();
    if (ruleCheck) return 'e';
    switch (toolType) {
    case toolPackager: return 'p';
    case toolSimulator:
    case toolDigitalSimulator: return 'n';
    case toolSimulatorParasitics:
    case toolLayoutXref:
    case toolFpga: recordName = toolName; return 'i';
    case toolLayout:
    case toolLvs: recordName = toolName; return 'u';
    default: return 'n';
    }
}

bool recordNetlistRun(changeLog& log, int toolType, bool ruleCheck, const std::string& toolName, std::int64_t time,
                      int status) {
    std::string recordName;
    const char kind = netlistRecordKind(toolType, ruleCheck, toolName, recordName);
    changeRecord* rec = log.find(kind, recordName.empty() ? nullptr : recordName.c_str());
    if (!rec) {
        rec = log.append(
            std::make_unique<changeRecord>(time ? time : changeNow(), "", kind, status, recordName.c_str(), 0));
    } else {
        rec->setTime(time);
        rec->status = status;
    }
    return !ruleCheck && (toolType == toolSimulator || toolType == toolDigitalSimulator) &&
           (status == 0 || status == msgNetlistWarnings);
}

void netlistRunData::addIncludeFile(const std::string& path) {
    if (root && design.isTop()) root->includeFiles.push_back(path);
}

void netlistRunData::addCircuitCommand(const std::string& text) {
    if (root && design.isTop()) root->circuitCommands.push_back(text);
}
