/*
 * Writes the programmable-logic parts of a design as EDIF text, along with a side text listing
 * procedure files, nets and part types, and a device text for the logic as a whole. A pldWriter
 * made for one call holds the state; collect() has to run before the checks and the writers,
 * because it fills the part types, records and net connections they read. Rule violations are
 * reported and change the returned status, but the output is still built to the end. Nesting is
 * kept by hand, so the writers depend on the depth left by the one before and on brackets that
 * another method closes.
 */
#include "editor/netlist/pldedif.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unordered_map>

#include "editor/document/dsl.h"
#include "editor/foundation/modelscan.h"
#include "editor/foundation/timestamp.h"
#include "editor/netlist/flatnetlist.h"
#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/netlistwalk.h"
#include "editor/netlist/netnames.h"
#include "editor/netlist/netnaming.h"
#include "editor/netlist/partrecords.h"
#include "platform/base/atomicfile.h"

namespace {

// One programmable-logic pin on a net: the member's pin name, the reference text the EDIF net
// names it by, and the record and group it belongs to.
struct pldConn {
    std::string pin;
    std::string reference;
    // Both pointers look into the records of ctx.parts, so those records and their pin groups must
    // stay in place while connections are in use.
    const nlPartRec* rec;
    const pinGroup* group;
};

std::string dotsToUnderscores(std::string text) {
    for (char& c : text)
        if (c == '.') c = '_';
    return text;
}

// "D[7..0]" gives "D", and a name without "[" comes back whole. Net references use the result, so
// the cut has to agree with the bundle name that writeProcedurePortLines() makes.
std::string withoutRange(const std::string& name) {
    const std::size_t bracket = name.find('[');
    return bracket == std::string::npos ? name : name.substr(0, bracket);
}

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// "plmodel" wins over "model", even when it is present but empty. An empty result means there is
// no model: writeCells() then reports the part and writeInstances() leaves it out.
std::string modelNameOf(const nlPartRec& rec) {
    if (const std::string* m = rec.findAttr("plmodel")) return *m;
    if (const std::string* m = rec.findAttr("model")) return *m;
    return std::string();
}

// The "pkgref" attribute comes first and "refdes" is the fallback. Messages and the part type
// lists both name parts this way.
std::string referenceOf(const nlPartRec& rec) {
    if (const std::string* r = rec.findAttr("pkgref")) return *r;
    return rec.pairValue("refdes");
}

// The instance name: path, "pkgref" and "gate", every "." made "_".
std::string instanceNameOf(const nlPartRec& rec) {
    // Path "X1.", pkgref "U3" and gate "A" give "X1_U3A". Both the instance lines and the net
    // references take their name from here, so the two cannot drift apart.
    return dotsToUnderscores(rec.path + rec.pairValue("pkgref") + rec.pairValue("gate"));
}

void reportOnPart(const nlPartRec& rec, int number, const std::string& text) {
    // Held in a local so that the characters behind c_str() live until the reporter returns.
    const std::string key = rec.instanceKey();
    theNetlistReporter().reportTextAt(static_cast<unsigned>(number), text.c_str(), rec.xPos, rec.yPos,
                                      netlistReporter::currentItem, rec.implementation.c_str(), key.c_str());
}

// Like reportOnPart(), but placed at the pin group's position instead of the part's.
void reportOnPin(const nlPartRec& rec, const pinGroup& g, int number, const std::string& text) {
    const std::string key = rec.instanceKey();
    theNetlistReporter().reportTextAt(static_cast<unsigned>(number), text.c_str(), g.at.x, g.at.y,
                                      netlistReporter::currentItem, rec.implementation.c_str(), key.c_str());
}

// A bound of a bus range as the procedure file writes it, kept within +-1,000,000.
long boundOf(const std::string& text) {
    // strtol gives 0 when the text does not begin with a number and saturates on huge values. With
    // the clamp, the difference of two bounds stays near 2,000,000 at most, so the width computed
    // from them cannot overflow.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    return v > 1000000 ? 1000000 : v < -1000000 ? -1000000 : v;
}

// The slot a pin type counts in (as the power and logic pass counts the drive of a net): 0
// unknown, 1 input, 2 output, 3 bidirectional.
int driveSlot(int kind) {
    if (kind == 'b' || kind == 'c' || kind == 'e' || kind == 'h') return 3;
    return kind == 'i' ? 1 : kind == 'o' ? 2 : 0;
}

// The one run's working state.
class pldWriter {
public:
    pldWriter(netlistDesign& design, connCtx& ctx, const pldSettings& settings, pldOutput& out)
        : design_(design), ctx_(ctx), settings_(settings), out_(out) {}
    int run();

private:
    // The int methods return 0 or a message number. msgErc means an error was found but the
    // writing went on.
    int collect();
    int checkNets();
    void header();
    void technology();
    int writeCells();
    int writeProcedurePorts(const nlPartRec& rec, const std::string& model);
    int writeDesignCell();
    void writeInstances();
    void writeNets();
    void writeReference(const std::string& reference);
    void sideFile();
    void device();

    netlistDesign& design_;
    connCtx& ctx_;
    const pldSettings& settings_;
    pldOutput& out_;
    edifFile edif_;
    std::string designName_;
    pldPartList types_;
    // In the order of the part list, one entry per logic part, whereas types_ has one entry per
    // distinct type name.
    std::vector<const nlPartRec*> records_;
    std::vector<std::string> procedureFiles_;
    // A net gets an entry when collect() meets its first logic pin, and is put into netOrder_ at
    // the same moment. That is why at() can be used on nets taken from netOrder_.
    std::unordered_map<const net*, std::vector<pldConn>> conns_;
    std::vector<net*> netOrder_;  // the nets with connections, in list order
};

// The pin count is added to whatever value out came with, so a count left from an earlier run
// would be carried into the device text.
int pldWriter::run() {
    // The device's pins: the programmable-logic nets that reach the rest of the design.
    for (net* n : ctx_.nets.liveNets())
        if ((n->flags & netLogicPins) && isMixedNet(*n)) ++out_.pinCount;
    // Needed before header(), because the EDIF head, the design cell and the closing design line
    // all have to use the same name.
    designName_ = toIdentifier(design_.baseName());

    int status = collect();
    const int checks = checkNets();
    // An abort replaces any earlier status. Other results replace only 0 or plain warnings, so an
    // error found by collect() is kept over a later one.
    if (checks == msgNetlistAborted || (checks && (status == 0 || status == msgNetlistWarnings))) status = checks;

    header();
    edif_.indent();
    edif_.line("(library TWLIB\n");
    technology();
    const int cells = writeCells();
    if (cells == msgNetlistAborted || (cells && (status == 0 || status == msgNetlistWarnings))) status = cells;
    edif_.line(")\n");
    edif_.line("(library TWLDESIGN\n");
    technology();
    const int designCell = writeDesignCell();
    if (status == 0) status = designCell;
    edif_.line("(contents\n");
    edif_.indent();
    writeInstances();
    writeNets();
    edif_.outdent();
    // Closes contents, view, cell and library at depths 4, 3, 2 and 1, which ends at depth 0. The
    // cell and the view were opened by writeDesignCell().
    for (int i = 0; i < 4; ++i) {
        edif_.line(")\n");
        edif_.outdent();
    }
    edif_.indent();
    // Names the top cell of the whole text. The bracket after it closes the "(edif" that
    // writeEdifHead() opened.
    edif_.line("(design &" + designName_ + " (cellRef &" + designName_ + " (libraryRef TWLDESIGN)))\n");
    edif_.outdent();
    edif_.line(")\n");
    out_.edif = edif_.text();
    sideFile();
    device();
    return status;
}

// A record takes one of two ways. A part without recLogic only marks its nets and is done; a logic
// part is added to types_ and records_, and its connected pins to conns_.
int pldWriter::collect() {
    int status = 0;
    std::filesystem::path folder = std::filesystem::path(design_.fileName()).parent_path();
    // With base "/w/a/", the file "/w/a/lib/x.dsl" is listed as "lib/x.dsl". The added slash keeps
    // "/w/ab/x.dsl" from being taken for a file of folder "/w/a".
    const std::string base = folder.empty() ? std::string() : folder.string() + "/";
    for (const auto& rp : ctx_.parts.records) {
        const nlPartRec& rec = *rp;
        if (!(rec.flags & recLogic)) {
            // Other parts tell which nets reach the rest of the design.
            for (const pinGroup& g : rec.pins) {
                if (g.ercType == 'p') continue;
                for (const pinRec& m : g.members) {
                    net* n = ctx_.nets.netOf(m.conn);
                    if (!n) continue;
                    // An FPGA part marks its nets with netFpgaPins, and with netAnalog too unless
                    // it is a leaf. Of the other parts, only leaves without a digital symbol mark
                    // anything.
                    if (rec.flags & recFpga) {
                        n->flags |= netFpgaPins;
                        if (!(rec.flags & recLeaf)) n->flags |= netAnalog;
                    } else if ((rec.flags & recLeaf) && !(rec.flags & recDigitalSymbol)) {
                        n->flags |= netAnalog;
                    }
                }
            }
            continue;
        }
        addPldPart(types_, rec);
        records_.push_back(&rec);
        if (!(rec.flags & recLeaf)) {
            // Procedure files are listed relative to the design's folder when they lie below it.
            std::string file = rec.implementation;
            if (!base.empty() && file.compare(0, base.size(), base) == 0) file.erase(0, base.size());
            bool known = false;
            // A linear search instead of a sorted set, so the files keep the order in which the
            // records first named them.
            for (const std::string& f : procedureFiles_) known = known || f == file;
            if (!known) procedureFiles_.push_back(file);
        }
        const std::string pkgref = rec.pairValue("pkgref");
        if (pkgref.find(' ') != std::string::npos) {
            reportOnPart(rec, msgPldRefdesSpace, "Reference designators cannot contain spaces " + pkgref);
            // Only the status changes; the part is still collected and written.
            status = msgErc;
        }
        const std::string instance = "(instanceRef &" + instanceNameOf(rec) + ")";
        for (const pinGroup& g : rec.pins) {
            // writeCells() skips the same pin type when it writes leaf ports. If only one of the
            // two changed, a net could refer to a port that its cell does not declare.
            if (g.ercType == 'p') continue;
            // A group with one member refers straight to the instance, "(instanceRef &U1)". With
            // two or more, such as "D[3..0]", the bundle is put around it: "(portref &D
            // (instanceRef &U1))".
            std::string reference = instance;
            if (g.members.size() >= 2)
                reference = "(portref &" + legalizeEdifName(withoutRange(g.name)) + " " + instance + ")";
            for (const pinRec& m : g.members) {
                net* n = ctx_.nets.netOf(m.conn);
                if (!n) continue;
                n->flags |= netLogicPins;
                auto& list = conns_[n];
                // An empty list means this is the net's first logic pin, so a net enters netOrder_
                // once however many pins it has.
                if (list.empty()) netOrder_.push_back(n);
                list.push_back({m.name, reference, &rec, &g});
                // The pin's attributes go to its net (not to the supply nets, not from "a:b" pins).
                if (!(n->flags & (netHigh | netLow)) && m.name.find(':') == std::string::npos)
                    for (const nlPair& a : g.attributes)
                        if (!findNetAttribute(*n, a.name)) addNetAttribute(*n, a.name, a.value);
            }
        }
    }
    // Keep the nets in the list's order, whatever order the records met them in.
    std::sort(netOrder_.begin(), netOrder_.end(), [](const net* a, const net* b) { return a->order < b->order; });
    return status;
}

// Here ercDirection() serves only to turn the net's class into a message number, with st left at 0
// for classes 0 to 2. Its direction word is used in writeDesignCell().
int pldWriter::checkNets() {
    int status = 0;
    for (net* n : netOrder_) {
        const int kind = netErcClass(*n);
        int st = 0;
        // Class 6, outputs together with a supply, is accepted as long as the net is not mixed.
        if (!(kind == 6 && !isMixedNet(*n))) ercDirection(kind, st);
        if (st) {
            static const char* const texts[] = {
                "Pin of unknown ERC type encountered:", "Multiple outputs driving the same net:",
                "Output(s) and tristate(s) mixed:", "Output(s) and power supplies (HI or LO) mixed:"};
            const char* text = st == msgPldUnknownErc        ? texts[0]
                               : st == msgPldMultipleOutputs ? texts[1]
                               : st == msgPldOutputTristate  ? texts[2]
                                                             : texts[3];
            theNetlistReporter().reportText(static_cast<unsigned>(st),
                                            (std::string(text) + " " + netDisplayName(*n)).c_str());
            for (const pldConn& c : conns_[n]) {
                // Only pins that contribute to the conflict are listed: unknown types for class 3,
                // outputs for 4 and 6, outputs and bidirectional pins for 5. Inputs are never
                // named.
                const int slot = driveSlot(c.group->ercType);
                const bool takesPart = (kind == 3 && slot == 0) || ((kind == 4 || kind == 6) && slot == 2) ||
                                       (kind == 5 && (slot == 2 || slot == 3));
                if (takesPart) reportOnPin(*c.rec, *c.group, msgPldErcPart, "  Part " + referenceOf(*c.rec));
            }
            status = msgErc;
        }
        // One report for each logic pin on the net; the returned status is not touched by it.
        if (netFinalName(*n) == "0")
            for (const pldConn& c : conns_[n])
                reportOnPart(*c.rec, msgPldAnalogGround,
                             "Morik part '" + referenceOf(*c.rec) + ":" + c.pin +
                                 "' connected to analog ground.  Use LO instead.");
    }
    return status;
}

// writeEdifHead() leaves "(edif", "(status" and "(written" open at depth 3. The author and program
// lines go inside "written", then two brackets close "written" and "status". "(edif" stays open
// until the end of run().
void pldWriter::header() {
    writeEdifHead(edif_, designName_);
    edif_.line("(author \"Kelbor\")\n");
    edif_.line("(program \"draftwell\" (version \"16.6.0\"))\n");
    edif_.outdent();
    edif_.line(")\n");
    edif_.outdent();
    edif_.line(")\n");
    edif_.outdent();
}

// At depth 1 on entry; leaves depth 2 for the cells.
void pldWriter::technology() {
    edif_.indent();
    edif_.line("(edifLevel 0)\n");
    edif_.line("(technology\n");
    edif_.indent();
    edif_.line("(numberDefinition )\n");
    edif_.line("(simulationInfo\n");
    edif_.indent();
    edif_.line("(logicValue H (booleanMap (true)))\n");
    // Of the five closing brackets, three belong to this value; the other two close simulationInfo
    // and technology. The outdents below therefore write no bracket of their own.
    edif_.line("(logicValue L (booleanMap (false)))))\n");
    edif_.outdent();
    edif_.outdent();
}

// Writes one cell per part type, taking the pins and the file from the first record met of that
// type.
int pldWriter::writeCells() {
    int status = 0;
    for (const auto& entry : types_) {
        const nlPartRec& rec = entry.second->record();
        const std::string model = modelNameOf(rec);
        // Skipped before any line is written or the depth is changed, so the nesting stays
        // balanced. writeInstances() skips the same parts, so no instance names a cell that was
        // left out.
        if (model.empty()) {
            reportOnPart(rec, msgPldNoModel, "Missing PLMODEL attribute on DSL block " + referenceOf(rec));
            status = msgErc;
            continue;
        }
        edif_.line("(cell &" + model + " (cellType GENERIC)\n");
        edif_.indent();
        // A leaf part declares its own pins as ports. Any other part is described by a procedure
        // file, and its ports are read from there.
        const bool procedure = !(rec.flags & recLeaf);
        if (procedure) {
            const std::string file = fileNameOf(rec.implementation);
            edif_.line("(userData sourceFile (string \"" + file + "\"))\n");
            // Compared without extension and without regard to case: design "Top" clashes with
            // "top.dsl". The cell is still written.
            if (plat::equalNoCase(std::filesystem::path(file).stem().string(), design_.baseName())) {
                reportOnPart(rec, msgPldDslSameName,
                             "DSL files cannot have the same name as the schematic in which they are used.");
                status = msgErc;
            }
        }
        edif_.line("(view &" + model + " (viewType NETLIST)\n");
        edif_.indent();
        edif_.line("(interface\n");
        edif_.indent();
        if (!procedure) {
            for (const pinGroup& g : rec.pins) {
                if (g.ercType == 'p') continue;
                // Reset for each group, because edifDirection() writes the status only when the
                // type is bad. The ports of a bad group are still written, with direction
                // "unknown".
                int st = 0;
                const char* direction = edifDirection(g.ercType, st);
                if (st) {
                    reportOnPin(rec, g, msgPldBadPinType,
                                "Invalid pin type for PLD " + referenceOf(rec) + ":" + g.name);
                    status = msgErc;
                }
                for (const pinRec& m : g.members)
                    edif_.line("(port &" + legalizeEdifName(m.name) + " (direction " + direction + "))\n");
            }
        } else if (int st = writeProcedurePorts(rec, model)) {
            status = st;
        }
        // Closes interface, view and cell. Unlike the loop in run(), it outdents first, since the
        // depth is still that of the port lines.
        for (int i = 0; i < 3; ++i) {
            edif_.outdent();
            edif_.line(")\n");
        }
    }
    // Takes back the level that technology() left for the cells, so run() closes the library at
    // depth 1.
    edif_.outdent();
    return status;
}

// The ports of the procedure the model names in the part's procedure file.
int pldWriter::writeProcedurePorts(const nlPartRec& rec, const std::string& model) {
    std::string path = rec.implementation;
    std::error_code ec;
    // The error_code overload returns false instead of throwing when the path cannot be examined.
    // The search that follows uses the bare file name, so the folder stored with the part no
    // longer counts.
    if (!std::filesystem::is_regular_file(path, ec))
        path = findAlongPath(fileNameOf(path), settings_.librarySearchPath);
    if (path.empty()) {
        theNetlistReporter().reportText(msgPldDslFileNotFound,
                                        ("  DSL file not found, '" + rec.implementation + "'").c_str());
        return msgErc;
    }
    dslFile file{pathName(path.c_str())};
    std::vector<dslPin> ports;
    if (file.procedurePorts(model, ports)) {
        reportOnPart(rec, msgPldDslProcedure, "  DSL procedure '" + model + "' is not found in '" + path + "'");
        return msgErc;
    }
    // Gives writeProcedurePortLines() its limit for the width of a bus range.
    std::size_t pinMembers = 0;
    for (const pinGroup& g : rec.pins) pinMembers += g.members.size();
    // The direction of the part's pin of that member name.
    auto directionOf = [&rec](const std::string& member, bool& found) -> const char* {
        // The first member whose name matches, ignoring case, decides the direction. A pin of a
        // bad type still counts as found and simply yields "unknown".
        for (const pinGroup& g : rec.pins)
            for (const pinRec& m : g.members)
                if (plat::equalNoCase(m.name, member)) {
                    found = true;
                    int st = 0;
                    return edifDirection(g.ercType, st);
                }
        found = false;
        return "unknown";
    };
    std::vector<std::string> missing;
    writeProcedurePortLines(ports, directionOf, pinMembers, edif_, missing);
    for (const std::string& port : missing)
        reportOnPart(rec, msgPldPortWithoutPin, "  No corresponding pin for port " + port);
    return missing.empty() ? 0 : msgErc;
}

// Returns with the cell and the view still open at depth 4, so that run() can put the contents
// inside the view.
int pldWriter::writeDesignCell() {
    int status = 0;
    edif_.line("(cell &" + designName_ + " (cellType GENERIC)\n");
    edif_.indent();
    edif_.line("(view &" + designName_ + " (viewType NETLIST)\n");
    edif_.indent();
    edif_.line("(interface\n");
    edif_.indent();
    for (net* n : ctx_.nets.liveNets()) {
        // These ports are the design's outside connections. writeNets() joins a mixed net to the
        // port of the same name, so both must build the name in the same way.
        if (!(n->flags & netLogicPins) || !isMixedNet(*n)) continue;
        int st = 0;
        const char* direction = ercDirection(netErcClass(*n), st);
        // Sets the status without a message; reporting net conflicts is the job of checkNets().
        if (st && !status) status = msgErc;
        // The port's own closing bracket is left off so that a POLARITY property can be written
        // inside it. Both branches below add the bracket.
        const std::string port = "(port &" + legalizeEdifName(netDisplayName(*n)) + " (direction " + direction + ")";
        if (const netAttr* polarity = findNetAttribute(*n, "POLARITY")) {
            edif_.line(port + "\n");
            edif_.indent();
            edif_.line("(property PIN_TYPE (string \"" + polarity->value + "\"))\n");
            edif_.outdent();
            edif_.line(")\n");
        } else {
            edif_.line(port + ")\n");
        }
    }
    edif_.outdent();
    edif_.line(")\n");
    return status;
}

void pldWriter::writeInstances() {
    for (const nlPartRec* rec : records_) {
        const std::string model = modelNameOf(*rec);
        if (model.empty()) continue;
        edif_.line("(instance &" + instanceNameOf(*rec) + " (viewRef &" + model + " (cellRef &" + model + ")))\n");
    }
}

// The reference text one opening bracket a line, one level deeper each, then the closing lines.
void pldWriter::writeReference(const std::string& reference) {
    // "(portref &D (instanceRef &U1))" becomes the lines "(portref &D" and "(instanceRef &U1",
    // followed by two lines with ")". Closing brackets are trimmed from the pieces because the
    // last loop writes one for each piece opened. The depth ends where it began.
    int opened = 0;
    std::size_t from = 0;
    while (from < reference.size()) {
        // Starts one past the current bracket; otherwise the search would find that same bracket
        // and the loop would not advance.
        std::size_t next = reference.find('(', from + 1);
        if (next == std::string::npos) next = reference.size();
        std::string piece = reference.substr(from, next - from);
        while (!piece.empty() && (piece.back() == ')' || piece.back() == ' ')) piece.pop_back();
        edif_.indent();
        ++opened;
        edif_.line(piece + "\n");
        from = next;
    }
    while (opened-- > 0) {
        edif_.line(")\n");
        edif_.outdent();
    }
}

// Supply nets that are not mixed are held back and merged into one VCC and one GND net at the end.
// A mixed supply net is written under its own name like any other. A net flagged both high and low
// goes to VCC, because high is tested first.
void pldWriter::writeNets() {
    std::vector<const net*> high, low;
    for (const net* n : netOrder_) {
        const bool mixed = isMixedNet(*n);
        if ((n->flags & netHigh) && !mixed) {
            high.push_back(n);
            continue;
        }
        if ((n->flags & netLow) && !mixed) {
            low.push_back(n);
            continue;
        }
        const std::string name = legalizeEdifName(netDisplayName(*n));
        edif_.line("(net &" + name + "\n");
        edif_.indent();
        edif_.line("(joined\n");
        edif_.indent();
        for (const pldConn& c : conns_.at(n)) {
            edif_.line("(portRef &" + legalizeEdifName(c.pin) + "\n");
            writeReference(c.reference);
            edif_.line(")\n");
        }
        // Ties the net to the design cell's port of the same name, which writeDesignCell()
        // declared.
        if (mixed) edif_.line("(portRef &" + name + ")\n");
        edif_.outdent();
        edif_.line(")\n");
        edif_.outdent();
        edif_.line(")\n");
    }
    for (const auto& supply : {std::make_pair("VCC", &high), std::make_pair("GND", &low)}) {
        if (supply.second->empty()) continue;
        edif_.line(std::string("(net &") + supply.first + "\n");
        edif_.indent();
        edif_.line("(joined\n");
        edif_.indent();
        // The pins of all the gathered nets go into a single joined list, one line per pin,
        // without the splitting that writeReference() does for ordinary nets.
        for (const net* n : *supply.second)
            for (const pldConn& c : conns_.at(n))
                edif_.line("(portRef &" + legalizeEdifName(c.pin) + " " + c.reference + ")\n");
        edif_.outdent();
        edif_.line(")\n");
        edif_.outdent();
        edif_.line(")\n");
    }
}

void pldWriter::sideFile() {
    std::string& s = out_.sideFile;
    s = "@dslfiles\n";
    for (const std::string& f : procedureFiles_) s += f + "\n";
    s += "@signatures\n";
    writeLogicNetList(ctx_.nets, s);
    s += "@parttypes\n";
    for (const auto& entry : types_) {
        char name[1100];
        // Pads the name to at least eight characters, so short names line up; longer ones push the
        // references to the right. snprintf cuts a name that would not fit the buffer.
        std::snprintf(name, sizeof name, "%-8s", entry.second->name().c_str());
        s += name;
        s += " ";
        bool first = true;
        for (const auto& r : entry.second->references()) {
            if (!first) s += ",";
            s += r.first;
            first = false;
        }
        s += "\n";
    }
}

// Uses the pin count taken at the start of run(). The supply nodes fall back to default names when
// not set, while the empty settings at the end simply leave out their lines.
void pldWriter::device() {
    std::string& d = out_.device;
    const std::string power = settings_.powerNode.empty() ? std::string("$G_DPWR") : settings_.powerNode;
    const std::string ground = settings_.groundNode.empty() ? std::string("$G_DGND") : settings_.groundNode;
    d = "\n\n** Morik device**\n";
    d += "UPL MORIK(" + std::to_string(out_.pinCount) + ") " + power + " " + ground + "\n";
    writeLogicNetNames(ctx_.nets, d, false);
    writeLogicNetNames(ctx_.nets, d, true);
    d += "+ DATABASE = \"" + design_.baseName() + "\"\n";
    if (!settings_.testVector.empty()) d += "+ TESTVECTOR = " + settings_.testVector + "\n";
    if (!settings_.ioLevel.empty()) d += "+ IO_LEVEL = " + settings_.ioLevel + "\n";
    if (!settings_.delay.empty()) d += "+ MNTYMXDLY = " + settings_.delay + "\n";
}

// The lines a comparison sees: cut at the line end, empty lines and "#" lines left out.
std::vector<std::string> comparedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Needed for "\r\n" text: a blank line there still holds the "\r" after getline and would
        // otherwise not count as empty.
        const std::size_t cr = line.find('\r');
        if (cr != std::string::npos) line.erase(cr);
        // Only a "#" in the first column drops the line. '\x1a' is Ctrl-Z, the old DOS end-of-file
        // mark.
        if (line.empty() || line[0] == '#' || line[0] == '\x1a') continue;
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

// Returns with three brackets open and the depth raised by three, so the caller can add lines
// inside "written" and must then close all three.
void writeEdifHead(edifFile& out, const std::string& designName) {
    const timeStamp now;  // the suite's clock: 0 while zero time stamps are on
    const std::tm cal = now.calendar();
    out.line("(edif &" + designName + "\n");
    out.indent();
    out.line("(edifVersion 2 0 0)\n");
    out.line("(edifLevel 0)\n");
    out.line("(keywordMap (keywordLevel 0))\n");
    out.line("(status\n");
    out.indent();
    out.line("(written\n");
    out.indent();
    char stamp[96];
    // std::tm counts years from 1900 and months from 0, hence the two additions.
    std::snprintf(stamp, sizeof stamp, "(timeStamp %d %d %d %d %d %d)\n", cal.tm_year + 1900, cal.tm_mon + 1,
                  cal.tm_mday, cal.tm_hour, cal.tm_min, cal.tm_sec);
    out.line(stamp);
}

void edifFile::line(const std::string& text) {
    std::size_t used = 0;
    // Only whole indent units are added, and only while the total stays within longest_: with a
    // two-character unit and a limit of 5, depth 4 is indented by 4. The text itself is not
    // shortened, and it brings its own line end.
    for (int level = 0; level < depth_ && !unit_.empty() && used + unit_.size() <= longest_; ++level) {
        text_ += unit_;
        used += unit_.size();
    }
    text_ += text;
}

// Turns each port of a procedure into a single port line or a bundle of numbered members. A member
// without a pin is added to missing, but its line is still written with whatever direction the
// lookup returned.
void writeProcedurePortLines(const std::vector<dslPin>& ports, const pinDirectionLookup& directionOf,
                             std::size_t pinMembers, edifFile& out, std::vector<std::string>& missing) {
    auto portLine = [&](const std::string& member, const char* tail) {
        bool found = false;
        const char* direction = directionOf(member, found);
        if (!found) missing.push_back(member);
        out.line("(port &" + legalizeEdifName(member) + " (direction " + direction + "))" + tail + "\n");
    };
    for (const dslPin& p : ports) {
        std::string name = p.name;
        long high = 0, low = 0;
        bool range = false;
        const std::size_t open = name.find('[');
        // Searching from the "[" on keeps an earlier "]" from being taken as its partner.
        const std::size_t close = name.find(']', open == std::string::npos ? 0 : open);
        if (open != std::string::npos && close != std::string::npos) {
            const std::string inside = name.substr(open + 1, close - open - 1);
            const std::size_t dots = inside.find("..");
            if (dots != std::string::npos) {
                // "D[7..0]" gives high 7 and low 0, and "D[4]" gives 3 and 0. "A[0..3]" gives high
                // 0 and low 3, so high is really the first member written and may be the smaller
                // number.
                high = boundOf(inside.substr(0, dots));
                low = boundOf(inside.substr(dots + 2));
            } else {
                // One number n: the members n-1 down to 0.
                high = boundOf(inside) - 1;
                low = 0;
            }
            range = true;
            name.erase(open);
        }
        // A range wider than the part has pins cannot match them: one report, not a line per
        // member of whatever width the file names.
        const std::size_t width = static_cast<std::size_t>(high > low ? high - low : low - high) + 1;
        // With 8 pin members, a width of 9 is still written out, so the one member too many is
        // reported by name; a width of 10 gives a single report for the whole port.
        if (range && width > pinMembers + 1) {
            missing.push_back(p.name);
            continue;
        }
        // A range with one member is written as a plain port: "D[3..3]" becomes "D3", without a
        // bundle around it.
        if (!range || high == low) {
            portLine(range ? name + std::to_string(high) : name, "");
            continue;
        }
        out.line("(portBundle &" + legalizeEdifName(name) + " (listOfPorts\n");
        out.indent();
        // Counts down or up so that the members keep the order of the range: "A[0..3]" gives A0,
        // A1, A2, A3.
        const long step = high > low ? -1 : 1;
        for (long i = high;; i += step) {
            const bool last = i == low;
            // The last member's line also closes listOfPorts and portBundle, so no bracket line
            // follows the loop.
            portLine(name + std::to_string(i), last ? "))" : "");
            if (last) break;
        }
        out.outdent();
    }
}

// A leaf is named by its model alone, any other part by model and file, as in "ADDER(add.dsl)", so
// equal models from differently named files stay separate types. Only the record's address is
// kept, so the record must outlive the part.
pldPart::pldPart(const nlPartRec& rec) : name_(modelNameOf(rec)), rec_(&rec) {
    if (!(rec.flags & recLeaf)) name_ += "(" + fileNameOf(rec.implementation) + ")";
}

// When the name is already listed, the new object is dropped and the first record goes on standing
// for the type. The later record adds only its reference.
void addPldPart(pldPartList& list, const nlPartRec& rec) {
    auto type = std::make_unique<pldPart>(rec);
    auto it = list.find(type->name());
    if (it == list.end()) it = list.emplace(type->name(), std::move(type)).first;
    it->second->addReference(referenceOf(rec));
}

// The status is written only for a bad type, so the caller has to set it to 0 first. Fewer letters
// are accepted than in driveSlot(): 'c' and 'e' count as bidirectional there but are a bad type
// here.
const char* edifDirection(int ercType, int& status) {
    switch (ercType) {
    case 'b':
    case 'h': return "inout";
    case 'i': return "input";
    case 'o': return "output";
    default: status = msgPldBadPinType; return "unknown";
    }
}

// Takes the class from netErcClass(), not a pin type. Classes 0 to 2 leave the status untouched;
// the others set a message number and yield "unknown", with 6 handled by the default branch.
const char* ercDirection(int kind, int& status) {
    switch (kind) {
    case 0: return "output";
    case 1: return "input";
    case 2: return "inout";
    case 3: status = msgPldUnknownErc; break;
    case 4: status = msgPldMultipleOutputs; break;
    case 5: status = msgPldOutputTristate; break;
    default: status = msgPldOutputSupply; break;
    }
    return "unknown";
}

// Returns 0 for equal and 1 for different. Letter case, blank lines, line-end style and "#" lines
// do not count, but the order of the remaining lines does.
int textsDiffer(const std::string& a, const std::string& b) {
    const std::vector<std::string> x = comparedLines(a), y = comparedLines(b);
    if (x.size() != y.size()) return 1;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!plat::equalNoCase(x[i], y[i])) return 1;
    return 0;
}

int filesDiffer(const std::string& pathA, const std::string& pathB) {
    std::string a, b;
    plat::readWholeFile(pathA, a);
    plat::readWholeFile(pathB, b);
    return textsDiffer(a, b);
}

// The writer keeps references to all four arguments and lives only for this call, so no collected
// parts or nets carry over to the next. The texts in out are filled even when the returned status
// is not 0.
int writePldEdif(netlistDesign& design, connCtx& ctx, const pldSettings& settings, pldOutput& out) {
    pldWriter writer(design, ctx, settings, out);
    return writer.run();
}
