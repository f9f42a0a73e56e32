#include "editor/netlist/hierrun.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/netlist/aliasclient.h"
#include "editor/netlist/libraryline.h"
#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/runfiles.h"
#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"

namespace {

std::string fileNameOnly(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withExtension(std::string p, const std::string& ext) {
    if (p.empty()) p = "<new>";
    const std::size_t slash = p.find_last_of('/');
    const std::size_t dot = p.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
    return p + ext;
}

std::string openFailureText(const std::string& file) { return "Cannot find subschematic " + file; }

// What the block-port check needs of a design's run once its nets are gone: its interface port
// records and its block records (only names, locations and attributes are read from them). A
// block is kept as a copy with its pin groups: the record itself would hold the views of every
// net of its design, and its part belongs to a design that is closed before the check.
void keepForPortCheck(connCtx& ctx, const std::string& file,
                      std::unordered_map<std::string, std::vector<std::unique_ptr<nlPortRec>>>& ports,
                      std::vector<std::unique_ptr<nlPartRec>>& blocks) {
    auto& mine = ports[upperText(file)];
    mine.clear();
    for (auto& p : ctx.designPorts)
        if (p && p->kind == portInterface) mine.push_back(std::move(p));
    for (auto& r : ctx.parts.records) {
        if (!r || (r->flags & recLeaf) || r->implementation.empty() || r->implementation[0] == '*') continue;
        if (!plat::equalNoCase(std::filesystem::path(r->implementation.str()).extension().string(), ".sch")) continue;
        auto kept = std::make_unique<nlPartRec>(*r);
        kept->takePins(*r);
        blocks.push_back(std::move(kept));
    }
}

// A schematic-by-schematic run keeps by value what it needs of each design, so the source
// closes a design at its last release for the length of the run: one block design at a time is
// in memory, not the whole hierarchy.
class closingScope {
public:
    explicit closingScope(hierDesignSource& source) : source_(source) { source_.closeWhenReleased(true); }
    ~closingScope() { source_.closeWhenReleased(false); }
    closingScope(const closingScope&) = delete;
    closingScope& operator=(const closingScope&) = delete;

private:
    hierDesignSource& source_;
};

// The parameter pass reads of the designs below the top only their parts and ports.
class partsAndPortsScope {
public:
    explicit partsAndPortsScope(hierDesignSource& source) : source_(source) { source_.readPartsAndPortsOnly(true); }
    ~partsAndPortsScope() { source_.readPartsAndPortsOnly(false); }
    partsAndPortsScope(const partsAndPortsScope&) = delete;
    partsAndPortsScope& operator=(const partsAndPortsScope&) = delete;

private:
    hierDesignSource& source_;
};

bool isSchematicFile(const std::string& file) {
    if (file.empty() || file[0] == '*') return false;
    return plat::equalNoCase(std::filesystem::path(file).extension().string(), ".sch");
}

}  // namespace

bool netlistsBySchematic(int toolType, bool hierarchicalFormat) {
    if (toolType == toolLvs) return true;
    return hierarchicalFormat &&
           (toolType == toolSimulator || toolType == toolSimulatorParasitics || toolType == toolDigitalSimulator);
}

std::string equalLines(const std::string& group) {
    std::string out = ".equal ";
    if (group.size() < 123) return out + group + "\n";
    std::string line, rest = group;
    while (line.size() + rest.size() > 131) {
        const std::size_t lastSpace = rest.rfind(' ');
        if (lastSpace == std::string::npos) break;  // one name: written whole below
        // The last blank that keeps the line below 126 characters; else the leftmost blank seen.
        std::size_t p = std::string::npos;
        for (std::size_t at = lastSpace;; at = rest.rfind(' ', at - 1)) {
            p = at;
            if (line.size() + at < 126 || at == 0) break;
            if (rest.rfind(' ', at - 1) == std::string::npos) break;
        }
        out += line + rest.substr(0, p) + "\n";
        line = "+";
        rest = rest.substr(p + 1);
    }
    return out + line + rest + "\n";
}

std::string hierarchicalCircuitText(const hierCircuitInput& in, int& status) {
    status = 0;
    const netlistTool& t = *in.tool;
    std::string out;
    out += "* " + in.topFile + "\n\n";
    out += "* Draftworks Version 16.6.0\n";
    out += "* " + netlistTimeText() + "\n";
    if (in.root) {
        const std::vector<std::string> groups = in.root->equivalences.groups();
        if (!groups.empty()) {
            out += "\n** Equivalent nodes **\n";
            for (const std::string& g : groups) out += equalLines(g);
        }
    }
    out += "\n\n";
    if (in.root)
        for (const std::string& inc : in.root->includeFiles) out += libraryLineText(".INC \"" + inc + "\"\n");
    out += "\n\n\n** Analysis setup **\n";
    if (t.analysisCommands && in.alias) {
        std::string commands;
        status = t.analysisCommands(*in.alias, commands);
        out += commands;
    }
    out += "\n\n";
    out += "* From [KELBOR NETLIST] section of " + t.settingsPath + ":\n";
    for (const std::string& l : t.configLines) {
        if (l.empty()) break;
        out += libraryLineText(l + "\n");
    }
    out += "\n\n";
    // The routed board's netlist, when the design has a board.
    const parasiticSettings& layout = t.parasitics;
    if (!layout.boardFile.empty()) {
        out += (t.type == toolSimulatorParasitics ? "* " + in.topFile + " - with Parasitics\n\n"
                                                  : "* " + in.topFile + "\n\n");
        out += libraryLineText(".INC \"" + withExtension(layout.boardFile, ".net") + "\"\n");
    }
    for (const std::string& f : in.netlistFiles) out += libraryLineText(".INC \"" + fileNameOnly(f) + "\"\n");
    if (in.root)
        for (const std::string& c : in.root->circuitCommands) out += c + "\n";
    out += "\n\n";
    if (t.hasWaveformSetup) {
        const unsigned mask = waveformMask(t.dataCollection, t.collectAll);
        out += waveformLine(mask, t.csdf);
        if (markerStatementsWanted(mask)) {
            if (in.markers) out += markerStatementLines(*in.markers, in.translateMarker, t.csdf, mask);
            if (in.designMarkers) out += markerStatementLines(*in.designMarkers, in.translateMarker, t.csdf, mask);
        }
    }
    out += "\n\n.END\n";
    return out;
}

int collectSubcircuitParameters(netlistDesign& top, hierDesignSource& source, subParamTable& table,
                                std::map<std::string, std::vector<std::string>>* portOrder) {
    table.clear();
    closingScope closing(source);
    partsAndPortsScope partsAndPorts(source);
    hierNetTree tree;
    tree.topDesign = &top;
    tree.build(top.fileName(), source, false);
    // Each file is expanded while its design is open for its parameters, in the order a whole
    // build would expand them (nodes appended meanwhile are reached too), so it is read once here.
    int firstExpandError = 0;
    std::map<std::string, std::vector<std::string>> orders;
    int first = 0;
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        hierNode& node = tree.nodes[i];
        const int opened = tree.openNode(node);
        if (isSchematicFile(node.file)) {
            const int e = tree.expandNode(node, source);
            if (e && !firstExpandError) firstExpandError = e;
        }
        if (opened) {
            // Not reported here: the run that follows reports every file it cannot open, once.
            if (!first) first = opened;
            continue;
        }
        netlistDesign& d = *node.design;
        partRecordRun run;
        run.toolType = toolSimulator;
        run.design = &d;
        run.instanceText = d.instanceText();
        textSet references;
        nlPartRecList records;
        connCtx scratch;
        std::vector<std::string>* order = portOrder ? &orders[upperText(node.file)] : nullptr;
        std::vector<std::pair<int, page*>> pages;
        source.partsAndPortsPages(d, pages);
        for (const auto& [n, pg] : pages) {
            records.addPage(pg, n, run, references, nullptr);
            if (!order) continue;
            typedItemIter<port> ports(&pg->ports);
            for (port* p = ports.first(); p; p = ports.next()) {
                int st = 0;
                std::unique_ptr<nlPortRec> r = makePortRec(p, n, std::string(), scratch, st);
                if (!r || st || r->kind != portInterface) continue;
                for (const pinRec& m : r->members)
                    if (m.name != "0" && std::find(order->begin(), order->end(), m.name) == order->end())
                        order->push_back(m.name);
            }
        }
        std::vector<recordSubParams> views;
        views.reserve(records.size());
        std::vector<const subParamRecord*> list;
        for (const auto& r : records.records) {
            views.emplace_back(*r);
            list.push_back(&views.back());
        }
        table.build(d.baseName().c_str(), &list);
        tree.releaseNode(node);
    }
    // A file that uses a design above it leaves no parameters: the run that follows refuses it.
    if (firstExpandError == msgReferencesParent) {
        table.clear();
        return firstExpandError;
    }
    if (portOrder)
        for (auto& [file, names] : orders) {
            std::vector<std::string>& to = (*portOrder)[file];
            to.insert(to.end(), names.begin(), names.end());
        }
    return first;
}

int netlistEachSchematic(const netlistTool& tool, netlistDesign& design, hierDesignSource& source,
                         netlistShell& shell, hierNetlistOutput& output, const hierRunOptions& options) {
    netlistReporter& reporter = theNetlistReporter();
    const std::string name = design.fileName().empty() ? std::string("???") : design.fileName();
    // The viewer the caller linked stays linked: the run's messages reach it.
    viewerLink* link = reporter.messageLink();
    reporter.clear();
    reporter.setDesign(name.c_str(), link);
    // Each schematic is written once, whatever instance uses it: what an instance alone carries
    // cannot reach the netlist.
    for (const std::string& a : source.ignoredTargetAttributes())
        reporter.reportText(msgIgnoredTargetAttribute, a.c_str());

    closingScope closing(source);
    hierNetTree tree;
    tree.topDesign = &design;
    tree.netlistExtension = tool.netExt;
    tree.toolName = tool.name;
    if (tree.build(design.fileName(), source, false)) return 1;
    // A design not saved yet has no file for the tree: it is netlisted alone (its blocks' files
    // could only be named relative to a folder it does not have).
    if (tree.nodes.empty()) tree.nodes.push_back(hierNode{});
    if (int rc = makeNetlistFolder(designFileWithExtension(design, tool.netExt), shell)) return rc;
    shell.progressText("Netlisting...");

    int status = 0;
    std::unordered_map<std::string, std::vector<std::unique_ptr<nlPortRec>>> interfacePorts;  // by file
    std::vector<std::unique_ptr<nlPartRec>> blocks;
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        hierNode& node = tree.nodes[i];
        shell.progressText("Netlisting:\nChecking " + fileNameOnly(node.file));
        if (int rc = tree.openNode(node)) {
            // The block's file is named, so the user finds which one is missing or unreadable.
            reporter.reportText(static_cast<unsigned>(rc), openFailureText(node.file).c_str());
            status = mergeStatus(status, rc);
            continue;
        }
        int rc = 0;
        // Every design is written into the one set of files, so every tool type with a writer
        // here netlists every design; only the FPGA netlist keeps its files per design.
        if (options.renetlistAll || tool.type != toolFpga || tree.isOutOfDate(node)) {
            rc = tree.checkNode(node);
            if (!rc) {
                netlistRunOptions o;
                o.subcircuit = true;
                o.expandHierarchy = false;
                o.report = false;
                o.hierOutput = &output;
                o.writerFactory = options.writerFactory;
                o.paramsGlobal = options.paramsGlobal;
                if (output.parameters) output.parameters->paramsText(node.design->baseName().c_str(), o.designParameters);
                connCtx ctx;
                // The block lines name the files the tree found: the same view of each block.
                ctx.viewName = tree.translatorText;
                rc = runNetlister(tool, *node.design, shell, o, &ctx);
                keepForPortCheck(ctx, node.file, interfacePorts, blocks);
            }
            if (rc) status = mergeStatus(status, rc);
        }
        // Every tool type walks the files below, so a digital simulator gets a subcircuit file of
        // every design it uses.
        if (status != msgNetlistAborted && !node.file.empty()) {
            const int e = tree.expandNode(node, source);
            if (e) status = mergeStatus(status, e);
        }
        tree.releaseNode(node);
        if (status == msgNetlistAborted || shell.cancelled(-1)) {
            status = msgNetlistAborted;
            break;
        }
    }
    // Each block's pins against the interface ports of its schematic: a pin without a port would
    // give the instance line more nodes than the subcircuit has.
    if (status != msgNetlistAborted) {
        for (const auto& b : blocks) {
            auto it = interfacePorts.find(upperText(b->implementation));
            if (it != interfacePorts.end()) status = mergeStatus(status, checkBlockPorts(*b, it->second));
        }
    }
    if (status) reportNetlistOutcome(shell, status, reporter.reported());
    return status;
}

int createHierarchicalNetlist(const netlistTool& tool, netlistDesign& design, hierDesignSource& source,
                              netlistShell& shell, const hierRunOptions& options) {
    netlistRootLists ownRoot;
    netlistRootLists& root = options.root ? *options.root : ownRoot;
    root.clear();
    subParamTable parameters;
    std::map<std::string, std::vector<std::string>> portOrder;
    collectSubcircuitParameters(design, source, parameters, &portOrder);

    const std::string aliasPath = designFileWithExtension(design, tool.aliasExt);
    const std::string aliasTemp = aliasPath + ".tmp~" + std::to_string(::getpid());
    aliasClient alias;
    if (!alias.open(aliasTemp, "w")) {
        theNetlistReporter().reportText(msgCannotOpenFile, aliasPath.c_str());
        shell.box(msgCannotOpenFile, "", "Cannot open file " + aliasPath);
        return msgCannotOpenFile;
    }
    hierNetlistOutput output;
    output.alias = &alias;
    output.root = &root;
    output.parameters = &parameters;
    output.topFile = design.fileName();
    output.portOrder = std::move(portOrder);
    int status = netlistEachSchematic(tool, design, source, shell, output, options);
    const bool aliasWritten = alias.close();
    const bool good = status == 0 || status == msgNetlistWarnings;
    if (good && tool.type != toolLvs) {
        // Only the analysis commands read the alias file back, at their first look-up; reading the
        // whole file of a large hierarchy costs about what writing it did, so a tool without them,
        // or commands that translate no name, leave it unread.
        const bool aliasRead = aliasWritten && tool.analysisCommands;
        if (aliasRead) alias.openForLookups(aliasTemp);
        hierCircuitInput in;
        in.tool = &tool;
        in.topFile = design.fileName();
        in.root = &root;
        in.alias = aliasRead ? &alias : nullptr;
        in.markers = options.markers;
        in.designMarkers = &output.markers;
        in.translateMarker = options.translateMarker;
        if (tool.type == toolDigitalSimulator) in.netlistFiles = output.subcircuitFiles;
        else in.netlistFiles.push_back(withExtension(design.fileName(), tool.netExt));
        int st = 0;
        output.file(designFileWithExtension(design, tool.ext), false) = hierarchicalCircuitText(in, st);
        if (st && (status == 0 || status == msgNetlistWarnings)) status = st;
        alias.close();
    }
    if ((status == 0 || status == msgNetlistWarnings) && aliasWritten) {
        // The alias file joins the others, so it is replaced together with them.
        // The file the alias client wrote is moved in whole, not read again.
        std::string failed;
        auto aliasFile = std::make_unique<plat::ReplaceFile>();
        if (aliasFile->open(aliasPath) || adoptFile(aliasTemp, *aliasFile)) aliasFile.reset();
        output.stage(aliasPath, std::move(aliasFile));  // an empty one fails the commit, in its turn
        if (output.commit(failed)) {
            theNetlistReporter().reportText(msgCannotOpenFile, failed.c_str());
            status = msgCannotOpenFile;
        }
    } else if (status == 0 || status == msgNetlistWarnings) {
        theNetlistReporter().reportText(msgCannotOpenFile, aliasPath.c_str());
        status = msgCannotOpenFile;
    }
    std::remove(aliasTemp.c_str());
    if (options.pldChanged && (status == 0 || status == msgNetlistWarnings)) *options.pldChanged = output.pldChanged;
    if (source.packagedPerInstance())
        theNetlistReporter().reportText(
            msgPackagedHierarchy, "Design is packaged. Cross probing may not work properly for hierarchical netlist.");
    return status;
}
