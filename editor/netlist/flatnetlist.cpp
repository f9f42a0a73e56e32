#include "editor/netlist/flatnetlist.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <unordered_set>

#include "editor/foundation/timestamp.h"
#include "editor/netlist/aliasclient.h"
#include "editor/netlist/earlylines.h"
#include "editor/netlist/libraryline.h"
#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/optfile.h"
#include "editor/netlist/pldedif.h"
#include "editor/netlist/runfiles.h"
#include "editor/netlist/templateexpand.h"
#include "editor/netlist/templatepins.h"
#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"

namespace {

// Whether the analysis commands run a bias point of their own (".OP"), or run in a control block,
// which ends the run: a ".OP" line after it would never run.
bool hasBiasPointCommand(const std::string& commands) {
    std::string folded;
    for (char c : commands) folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    folded = "\n" + folded;
    return folded.find("\n.op\n") != std::string::npos || folded.find("\n.control\n") != std::string::npos;
}

// One output file: its lines are gathered in a buffer that goes into the temporary file a block at
// a time, each block where one begins in the file (the system keeps such writes in pages of the
// block's size, half again as cheap as writes across them), the rest at the end; the run's
// temporary files replace their targets together (commitTogether).
class outputFile {
public:
    int open(const std::string& path) {
        path_ = path;
        error_ = file_.open(path);
        return error_;
    }
    void put(const std::string& text) {
        buffer_ += text;
        if (buffer_.size() >= block) writeBlocks();
    }
    // A netlist line, wrapped as wrappedText does, straight into the buffer.
    void putWrapped(const std::string& line) {
        appendWrappedText(buffer_, line);
        if (buffer_.size() >= block) writeBlocks();
    }
    // 0 or the first errno value of the file.
    int flush() {
        if (!error_ && !buffer_.empty()) error_ = file_.write(buffer_);
        buffer_.clear();
        return error_;
    }
    void abandon() { file_.abandon(); }
    bool isOpen() const { return file_.isOpen(); }
    plat::ReplaceFile& replacement() { return file_; }
    int error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    static constexpr std::size_t block = 1 << 16;
    // The whole blocks of the buffer into the file; the rest (less than a block) stays.
    void writeBlocks() {
        const std::size_t whole = buffer_.size() / block * block;
        if (!error_) error_ = file_.write(std::string_view(buffer_).substr(0, whole));
        buffer_.erase(0, whole);
    }

    plat::ReplaceFile file_;
    std::string buffer_;
    std::string path_;
    int error_ = 0;
};

std::string fileNameOnly(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path without the extension of its file name.
std::string withoutExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
}

std::string trimmed(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::string partName(const nlPartRec& rec) { return rec.pairValue("REFDES"); }

std::string formatPart(const char* format, const std::string& name) {
    std::string out(format);
    const std::size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, name);
    return out;
}

// The ".SUBCKT" line of the design: the nets of its interface ports, each once, "0" never, sorted.
std::string subcircuitHeader(const std::string& name, const connCtx& ctx) {
    std::vector<std::string> pins = interfacePortPins(ctx, true);
    std::sort(pins.begin(), pins.end());
    std::string text = ".SUBCKT " + name + " ";
    for (const std::string& p : pins) text += p + " ";
    return "\n" + wrappedText(text);
}

}  // namespace

std::string toIdentifier(const std::string& text) {
    std::string out = text.substr(0, 1024);
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return out;
}

bool isCommandText(const std::string& text) {
    if (text.empty()) return false;
    switch (text[0]) {
    case '.':
    case '@':
    case '?':
    case '~':
    case '#':
    case '&': return true;
    default: return false;
    }
}

std::vector<std::string> interfacePortPins(const connCtx& ctx, bool foldCase) {
    std::vector<std::string> pins;
    std::unordered_set<std::string> taken;
    for (const auto& r : ctx.designPorts) {
        if (r->kind != portInterface) continue;
        for (const pinRec& m : r->members) {
            const net* n = ctx.nets.netOf(m.conn);
            const std::string pin = n ? netFinalName(*n) : m.name.str();
            if (pin.empty() || pin == "0" || !taken.insert(foldCase ? upperText(pin) : pin).second) continue;
            pins.push_back(pin);
        }
    }
    return pins;
}

optimizerParamList optimizerParamsOf(const nlPartRec& rec) {
    optimizerParamList list;
    for (int i = 1; i <= optimizerParamCount; ++i) {
        const std::string n = std::to_string(i);
        const std::string* name = rec.findAttr("name" + n);
        if (!name) break;
        optimizerParam p;
        p.name = *name;
        p.enable = std::atoi(rec.pairValue("enable" + n).c_str());
        p.initial = rec.pairValue("initval" + n);
        p.current = rec.pairValue("curval" + n);
        p.low = rec.pairValue("loval" + n);
        p.high = rec.pairValue("hival" + n);
        p.tolerance = rec.pairValue("tol" + n);
        list.push_back(std::move(p));
    }
    return list;
}

std::vector<std::string> templateAttributeNames(const std::string& names) {
    std::vector<std::string> list;
    std::size_t from = 0;
    while (from <= names.size()) {
        std::size_t comma = names.find(',', from);
        if (comma == std::string::npos) comma = names.size();
        std::string name = trimmed(names.substr(from, comma - from));
        if (!name.empty()) list.push_back(std::move(name));
        from = comma + 1;
    }
    return list;
}

void chooseTemplateAttribute(const std::vector<std::string>& names, const nlPartRec& rec, std::string& current) {
    for (const std::string& name : names) {
        if (rec.hasAttr(name)) {
            current = name;
            return;
        }
    }
}

void chooseTemplateAttribute(const std::string& names, const nlPartRec& rec, std::string& current) {
    chooseTemplateAttribute(templateAttributeNames(names), rec, current);
}

unsigned waveformMask(int dataCollection, bool collectAll) {
    if (dataCollection == 1) return 0x444440;
    if (dataCollection == 2) return 0x888880;
    if (dataCollection == 0) return collectAll ? 0x111110 : 0x222220;
    return static_cast<unsigned>(dataCollection);
}

std::string waveformLine(unsigned mask, bool csdf) {
    std::string line = csdf ? ".OSTLE/CSDF " : ".OSTLE ";
    const char* names[] = {"V", "I", "W", "D", "NOISE"};
    for (int q = 0; q < 5; ++q) {
        const unsigned group = (mask >> (4 * (q + 1))) & 0xF;
        if (group & 1) line += std::string(names[q]) + "(*) ";
        else if (group & 2) line += std::string(names[q]) + "(alias(*)) ";
    }
    return line.size() > 8 ? line + "\n" : std::string();
}

int xilinxIncludeText(const nlPartRecList& parts, std::string& out) {
    int status = 0;
    std::string line, alias;
    for (const auto& rp : parts.records) {
        const nlPartRec& rec = *rp;
        if (!(rec.flags & recFpga) || rec.implementation.empty()) continue;
        const std::filesystem::path impl(rec.implementation.str());
        const std::string sub = (impl.parent_path() / impl.stem()).string() + ".sub";
        line.clear();
        alias.clear();
        const int st = blockInstanceLine(rec, toIdentifier(impl.stem().string()).substr(0, 1024), line, alias);
        if (st) {
            if (!status) status = st > 0 ? st : msgErc;
            continue;
        }
        out += wrappedText(line);
        out += libraryLineText(".INC \"" + sub + "\"\n");
    }
    return status;
}

bool holdsProgrammableLogic(const nlPartRecList& parts) {
    return std::any_of(parts.records.begin(), parts.records.end(),
                       [](const auto& r) { return r && (r->flags & recLogic); });
}

bool pldSideChanged(const std::string& sidePath, const std::string& sideText) {
    std::error_code ec;
    std::string oldSide;
    if (!std::filesystem::is_regular_file(sidePath, ec) || plat::readWholeFile(sidePath, oldSide)) return true;
    return textsDiffer(oldSide, sideText) != 0;
}

int checkLayoutCoupling(const parasiticSettings& layout, const std::string& designPath) {
    const std::string boardBase = layout.boardFile.empty() ? std::string() : withoutExtension(layout.boardFile);
    if (layout.external && !boardBase.empty() && plat::equalNoCase(boardBase, withoutExtension(designPath))) {
        theNetlistReporter().reportText(msgSameLayoutName,
                                        "In Tessary external mode, schematic and layout file names cannot be the same");
        return msgSameLayoutName;
    }
    return 0;
}

int extractParasiticModel(netlistDesign& design, const netlistTool& tool, connCtx& ctx, const std::string& minLength,
                          const std::string& ptpPath, bool& scratchMade) {
    const parasiticSettings& layout = tool.parasitics;
    const std::string tlnPath = designFileWithExtension(design, ".tln");
    scratchMade = false;
    if (!layout.extract) {
        // Nothing provides the board's model: the run must not pass for one with parasitics.
        theNetlistReporter().reportText(msgCannotOpenFile, tlnPath.c_str());
        return msgCannotOpenFile;
    }
    parasiticRequest request{design,    tool.name, tlnPath,   layout.hasSelection ? &layout.selection : nullptr,
                             ctx.parts, ctx.nets,  minLength, ptpPath};
    int rc = layout.extract(request);
    scratchMade = true;
    if (rc == parasiticModelMissing || rc == parasiticOutputFailed) {
        // A netlist without the board's model is no netlist with parasitics.
        theNetlistReporter().reportText(msgCannotOpenFile, (rc == parasiticModelMissing ? tlnPath : ptpPath).c_str());
        rc = msgCannotOpenFile;
    }
    return rc;
}

std::string takeParasiticModel(const std::string& ptpPath, bool wanted) {
    std::string model;
    if (wanted) appendParasitics(model, ptpPath);
    ::unlink(ptpPath.c_str());  // a file only, never a folder of that name
    return model;
}

bool markerStatementsWanted(unsigned mask) { return (mask & 0x40) || (mask & 0x444400); }

std::string netlistTimeText() {
    timeStamp now;  // the suite's clock: 0 while zero time stamps are on
    const std::tm cal = now.calendar();
    char buffer[64];
    // asctime's own layout, without its static buffer.
    std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y\n", &cal);
    return buffer;
}

namespace {

// The files one flat run writes, each put in place with the others at the end.
struct flatOutputs {
    outputFile net, cir, par, edf, cnl;
};

// The parts' lines: each primitive part's expanded template goes into the netlist file (a
// command into the circuit file) and its aliases into the store; the first optimizer block's
// ".param" lines into the ".par" file the circuit file includes. Cancel sets `status` to
// msgNetlistAborted; the other failures are kept in it when it holds none. Answers whether a part
// of an FPGA design (not a primitive) was met.
bool writePartLines(netlistRunData& run, const netlistTool& t, runExpressionScope& scope, flatOutputs& out,
                    aliasClient& alias, int& status) {
    netlistDesign& design = run.design;
    connCtx& ctx = run.ctx;
    auto keep = [&status](int r) {
        if (r && status == 0) status = r;
    };
    bool xilinxPresent = false;
    static std::string templateName = "template";
    const earlyPartLines* early = ctx.early.get();
    const std::size_t count = ctx.parts.records.size() + (early ? early->lines().size() : 0);
    std::string expanded, line, aliasText, device, aliasName;
    std::vector<std::string> pins, nodes;
    earlyAliasEntry earlyAlias;
    bool optimizerDone = false;
    std::size_t i = 0;
    // Every part in the run's order: the cancel is asked and the net views let go of as before.
    auto nextPart = [&]() {
        if (status == msgNetlistAborted) return false;
        scope.releaseNetViews();
        if ((i & 255) == 0 && run.shell.cancelled(static_cast<int>(100 * i / count))) status = msgNetlistAborted;
        ++i;
        return status != msgNetlistAborted;
    };
    // Whether the template name is the early lines' since a record last chose one.
    bool templateIsEarly = false;
    auto writeEarly = [&](const earlyPartLine& l) {
        if (!nextPart()) return;
        // As the record's own template attribute would have been chosen.
        if (!templateIsEarly) {
            templateName = early->templateName();
            templateIsEarly = true;
        }
        line.clear();
        const int st = early->fill(l, ctx.nets, &scope, line, earlyAlias);
        if (st) {
            keep(st > 0 ? st : msgErc);
            return;
        }
        if (isCommandText(line)) out.cir.put(line + "\n");
        else out.net.putWrapped(line);
        // The entry's records straight from its parts, else from its text.
        if (earlyAlias.parts)
            alias.addEntry(earlyAlias.device, earlyAlias.reference, earlyAlias.pins.data(), earlyAlias.pins.size());
        else if (!earlyAlias.text.empty()) alias.addText(earlyAlias.text.c_str());
    };
    auto writeRecord = [&](const nlPartRec& rec) {
        if (!nextPart()) return;
        templateIsEarly = false;
        chooseTemplateAttribute(t.templateAttributes, rec, templateName);
        const bool primitive = (rec.flags & recLeaf) != 0;
        const bool xilinx = (rec.flags & recFpga) != 0;
        const std::string* tmpl = rec.findAttr(templateName);
        if (xilinx && !primitive) xilinxPresent = true;
        if (primitive && !xilinx) {
            if (rec.flags & recLogic) return;  // the programmable-logic writer's business
            const std::string* model = rec.findAttr("MODEL");
            if (model && plat::equalNoCase(*model, "*NOMODEL*")) {
                reportTemplateMessage(rec, msgNoSimulationModel,
                                      formatPart("Part '%s' does not have a simulation model", partName(rec)));
                return;
            }
            if (tmpl) {
                expanded.clear();
                line.clear();
                aliasText.clear();
                device.clear();
                aliasName.clear();
                pins.clear();
                nodes.clear();
                int st = expandTemplate(rec, *tmpl, expanded, 4096, nullptr, false);
                keep(st);
                if (st) return;
                st = substitutePins(rec, expanded, line, aliasText, &scope,
                                    templateOutputs{&device, &aliasName, &pins, &nodes});
                if (st) {
                    keep(st > 0 ? st : msgErc);
                    return;
                }
                if (isCommandText(line)) {
                    out.cir.put(line + "\n");
                } else {
                    out.net.putWrapped(line);
                }
                // The store reads the part's entries a line at a time and passes over empty lines.
                if (!aliasText.empty()) alias.addText(aliasText.c_str());
                return;
            }
            if (plat::equalNoCase(rec.pairValue("PART"), "OPTPARAM")) {
                // The optimizer block: the first such part's ".param" lines go into the ".par" file,
                // which the circuit file includes.
                // Both refusals are warnings on the part: the run's netlist stays good.
                if (optimizerDone) {
                    reportTemplateMessage(rec, msgOptimizerRepeated,
                                          "OPTPARAM symbol already found.  Ignoring this OPTPARAM symbol");
                    return;
                }
                if (!design.isTop()) {
                    reportTemplateMessage(rec, msgOptimizerNotTop,
                                          "OPTPARAM symbol must be in top schematic.  Ignoring this OPTARAM symbol");
                    return;
                }
                optimizerDone = true;
                const std::string par = designFileWithExtension(design, ".par");
                // Put in place with the run's other files.
                if (out.par.open(par)) {
                    theNetlistReporter().reportText(msgCannotOpenFile, par.c_str());
                    keep(msgCannotOpenFile);
                    return;
                }
                out.par.put("* Optimizer Parameters *\n\n" + paramLines(optimizerParamsOf(rec), t.optimizedParams));
                out.cir.put(libraryLineText(".INC \"" + par + "\"\n"));
                run.addIncludeFile(par);
                return;
            }
            if (model && plat::equalNoCase(*model, "*IGNORE*")) return;
            if (model)
                reportTemplateMessage(
                    rec, msgModelNoTemplate,
                    formatPart("Part '%s' not included in simulation.  Has a MODEL but no TEMPLATE attribute.",
                               partName(rec)));
            else
                reportTemplateMessage(
                    rec, msgTemplateUndefined,
                    formatPart("Part '%s' not included in simulation. Template attribute is undefined.",
                               partName(rec)));
        }
    };
    eachInRunOrder(ctx.parts, early, writeRecord, writeEarly);
    return xilinxPresent;
}

// The run's files put in place together, kept only on success: an error or Cancel leaves the
// files of the last good run. Answers the run's status (msgCannotOpenFile when a file could not be
// put in place).
int putFilesInPlace(netlistRunData& run, flatOutputs& out, int status, bool aliasWritten, const std::string& aliasPath,
                    const std::string& aliasTemp, const std::string& cnlPath, const std::string& pldSide,
                    bool pldPresent) {
    const bool good = status == 0 || status == msgNetlistWarnings;
    if (good && aliasWritten) {
        // Whether the side file changed is judged against the one in place before the run.
        std::error_code ec;
        const bool hadSide = std::filesystem::is_regular_file(cnlPath, ec);
        const bool changed = pldPresent && pldSideChanged(cnlPath, pldSide);
        // Every file is written out before any is renamed: the netlist file is never replaced
        // while the circuit file that includes it cannot be.
        std::vector<outputFile*> files{&out.net, &out.cir};
        if (out.par.isOpen()) files.push_back(&out.par);
        if (pldPresent) files.insert(files.end(), {&out.edf, &out.cnl});
        // The alias file is one of the set: the file the alias client wrote, moved in whole.
        outputFile aliasFile;
        std::string failed;
        int error = aliasFile.open(aliasPath);
        if (!error) error = adoptFile(aliasTemp, aliasFile.replacement());
        if (error) failed = aliasPath;
        files.push_back(&aliasFile);
        std::vector<plat::ReplaceFile*> staged;
        for (outputFile* f : files) {
            if (const int e = f->flush(); e && failed.empty()) {
                failed = f->path();
                error = e;
            }
            staged.push_back(&f->replacement());
        }
        if (failed.empty()) {
            const int at = commitTogether(staged, error);
            if (at >= 0) failed = files[static_cast<std::size_t>(at)]->path();
        }
        if (!failed.empty()) {
            status = reportNotWritten(failed, error, msgCannotOpenFile);
            for (outputFile* f : files) f->abandon();
        } else {
            if (!pldPresent && hadSide) ::unlink(cnlPath.c_str());
            if (pldPresent && run.pldChanged) *run.pldChanged = changed;
        }
    } else {
        if (good) {
            theNetlistReporter().reportText(msgCannotOpenFile, aliasPath.c_str());
            status = msgCannotOpenFile;
        }
        out.net.abandon();
        out.cir.abandon();
        out.edf.abandon();
        out.cnl.abandon();
        out.par.abandon();
    }
    return status;
}

}  // namespace

int kelborNetlist::writeFlatNetlist(netlistRunData& run) {
    netlistDesign& design = run.design;
    connCtx& ctx = run.ctx;
    const netlistTool& t = tool();
    const std::string designPath = design.fileName();
    const std::string netPath = designFileWithExtension(design, run.subcircuit ? ".sub" : t.netExt);
    const std::string cirPath = designFileWithExtension(design, t.ext);
    const std::string aliasPath = designFileWithExtension(design, t.aliasExt);

    if (int rc = makeNetlistFolder(netPath, run.shell)) return rc;
    flatOutputs out;
    // The alias file is written under a temporary name and renamed into place with the others.
    const std::string aliasTemp = aliasPath + ".tmp~" + std::to_string(::getpid());
    aliasClient alias;
    errno = 0;
    if (out.net.open(netPath) || out.cir.open(cirPath) || !alias.open(aliasTemp, "w")) {
        const int error = out.net.error() ? out.net.error() : out.cir.error() ? out.cir.error() : errno;
        const std::string failed = out.net.error() ? netPath : out.cir.error() ? cirPath : aliasPath;
        out.net.abandon();
        out.cir.abandon();
        alias.close();
        std::remove(aliasTemp.c_str());
        return reportNotWritten(failed, error, msgCannotOpenFile);
    }
    int status = 0;
    auto keep = [&status](int r) {
        if (r && status == 0) status = r;
    };

    // Circuit-file header.
    out.cir.put(formatPart(t.type == toolSimulatorParasitics ? "* %s - with Parasitics\n\n" : "* %s\n\n", designPath));
    out.cir.put("* Draftworks Version 16.6.0\n");
    out.cir.put("* " + netlistTimeText() + "\n");

    // The routed board: its file must not be the design's own name; with parasitics its model is
    // written beside the design (or, for an external board, included as the layout tool wrote it).
    const parasiticSettings& layout = t.parasitics;
    const std::string boardBase = layout.boardFile.empty() ? std::string() : withoutExtension(layout.boardFile);
    keep(checkLayoutCoupling(layout, designPath));
    const bool parasitics = t.type == toolSimulatorParasitics;
    const std::string ptpPath = designFileWithExtension(design, parasiticExtension);
    bool ptpWritten = false;
    if (parasitics) {
        run.shell.progressText("Processing Parasitics...");
        if (layout.external) {
            if (!boardBase.empty()) out.cir.put(libraryLineText(".INC \"" + boardBase + ".pnt\"\n"));
        } else {
            keep(extractParasiticModel(design, t, ctx, minLength_, ptpPath, ptpWritten));
        }
    } else if (layout.external && !boardBase.empty()) {
        out.cir.put(libraryLineText(".INC \"" + boardBase + ".net\"\n") + "\n");
    }

    // Netlist-file header.
    std::string subName;
    if (run.subcircuit) {
        out.net.put("* Draftworks Subcircuit *\n\n");
        subName = toIdentifier(design.baseName());
        out.net.put(subcircuitHeader(subName, ctx));
    } else {
        out.net.put("* Draftworks Netlist *\n\n");
        std::string ports;
        if (t.externalPorts) writeExternalPorts(ports, ctx.designPorts, ctx.nets);
        else ports += "\n\n";
        out.net.put(ports);
        if (design.isTop()) {
            std::string stimuli;
            writePortStimuli(stimuli, ctx.designPorts, ctx);
            out.net.put(stimuli);
        }
    }

    // Parts.
    runExpressionScope scope(ctx);
    // A block implemented by a procedure file is programmable logic as much as a marked primitive.
    const bool pldPresent = holdsProgrammableLogic(ctx.parts);
    const bool xilinxPresent = writePartLines(run, t, scope, out, alias, status);

    // The programmable logic: its EDIF netlist and side file are put in place with the other files;
    // without any, the side file of an earlier run goes.
    const std::string edfPath = designFileWithExtension(design, pldEdifExtension);
    const std::string cnlPath = designFileWithExtension(design, pldSideExtension);
    std::string pldSide;
    if (pldPresent && status != msgNetlistAborted) {
        pldOutput pld;
        keep(writePldEdif(design, ctx, t.logicDevice, pld));
        out.net.put(pld.device);
        for (auto* f : {&out.edf, &out.cnl}) {
            const std::string& path = f == &out.edf ? edfPath : cnlPath;
            if (f->open(path)) {
                theNetlistReporter().reportText(msgCannotOpenFile, path.c_str());
                keep(msgCannotOpenFile);
            }
        }
        out.edf.put(pld.edif);
        out.cnl.put(pld.sideFile);
        pldSide = std::move(pld.sideFile);
    }

    if (xilinxPresent && status != msgNetlistAborted) {
        std::string text;
        const int x = xilinxIncludeText(ctx.parts, text);
        out.net.put(text);
        if (x == msgNetlistAborted || (x && (status == 0 || status == msgNetlistWarnings))) status = x;
    }

    // Net aliases, then the alias store is read back for the analysis commands: at their first
    // look-up, so that commands which translate no name leave the file unread. The live nets are
    // read where they stand in the run's order: a list of them was a pointer per net of a large
    // design, made at the run's peak.
    if (status != msgNetlistAborted) {
        for (net* n : ctx.nets.all())
            if (n->live() && !n->name.empty()) writeNetAliases(*n, alias, false, false);
    }
    const bool aliasWritten = alias.close();
    if (aliasWritten) alias.openForLookups(aliasTemp);

    out.cir.put("\n** Analysis setup **\n");
    if (t.saveCurrents) out.cir.put(".OPTIONS SAVECURRENTS\n");
    std::string commands;
    if (t.analysisCommands) {
        keep(t.analysisCommands(alias, commands));
        out.cir.put(commands);
    }
    // The bias point asked for (view points on a page) is run once: not again when the setups
    // run one already.
    if (run.addOp && !hasBiasPointCommand(commands)) out.cir.put(".OP\n");
    out.cir.put("\n\n");
    out.cir.put("* From [KELBOR NETLIST] section of " + t.settingsPath + ":\n");
    for (const std::string& l : t.configLines) {
        if (l.empty()) break;
        out.cir.put(libraryLineText(l + "\n"));
    }
    out.cir.put("\n" + libraryLineText(".INC \"" + fileNameOnly(netPath) + "\"\n") + "\n\n");
    if (!run.floatingNets.empty()) {
        out.net.put("\n** Floating/unmodeled pin fixups **\n");
        int counter = 0;
        for (const net* n : run.floatingNets)
            if (n) out.net.put(floatingNetResistorLine(*n, counter, run.largeResistor));
        out.net.put("\n\n");
    }
    if (t.hasWaveformSetup) {
        const unsigned mask = waveformMask(t.dataCollection, t.collectAll);
        out.cir.put(waveformLine(mask, t.csdf));
        if (run.markers && markerStatementsWanted(mask))
            out.cir.put(markerStatementLines(*run.markers, run.translateMarker, t.csdf, mask));
    }
    out.cir.put("\n\n.END\n");
    if (run.subcircuit) out.net.put(".ENDS    " + subName + "\n");
    // The model goes to the end of the netlist file; the scratch file never stays.
    if (ptpWritten) out.net.put(takeParasiticModel(ptpPath, status != msgNetlistAborted));
    alias.close();

    status = putFilesInPlace(run, out, status, aliasWritten, aliasPath, aliasTemp, cnlPath, pldSide, pldPresent);
    std::remove(aliasTemp.c_str());
    return status;
}
