/*
 * Writes each layout format by filling in the section hooks that the shared run calls in a set
 * order: headers, parts, nets, trailer. Plain formats hand packageWalk and netWalk a few format
 * strings, while cadstar, scicards and larkspan loop themselves where a record needs more than
 * that. The name checks feed back into the run, which treats a bad reference as an error and a bad
 * net name as a warning. At the end, makeLayoutNetlist picks the class by tool name and
 * layoutNetlistWriter wraps that choice as a factory.
 */
#include "editor/netlist/layout/layoutformats.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <ctime>

#include "editor/document/changelog.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/timestamp.h"
#include "editor/netlist/layout/edifnetlist.h"
#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/netnaming.h"
#include "platform/base/nocase.h"
#include "runtime/textutil.h"

namespace {

// The characters net names of most formats may not hold.
constexpr const char* netNameSymbols = "^[]&* {}()@?=\\";

// Drops the folder and the last extension only: "/work/top.rev.dsn" gives "top.rev". A dot in
// first place is kept, so ".top" does not become an empty name.
std::string baseNameOf(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// Empty text does not count as digits, although all_of alone would say so.
bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// PADS

bool padsNetlist::isBadRefdes(const std::string& name) const { return nameBreaksRule(name, 6, true, nullptr); }
// Unlike a reference, a net name may begin with a digit and hold signs such as "_" or "-", as long
// as it has 1 to 12 characters and none of netNameSymbols.
bool padsNetlist::isBadNetName(const std::string& name) const {
    return nameBreaksRule(name, 12, false, netNameSymbols);
}
void padsNetlist::header(std::string& out, netlistRunData&) { out += "*PADS-PCB*\n"; }
// The keywords in upper case: the layout editors that import the format take no other spelling.
void padsNetlist::partsBegin(std::string& out) { out += "*PART*\n"; }
// Mode 0 puts the reference first, padded to 12 columns so that the values line up; a longer
// reference is not cut, it just pushes its value to the right.
int padsNetlist::writeParts(std::string& out, const pbtree& packages) {
    return packageWalk(out, packages, "%-12s %s\n", 0, 0);
}
void padsNetlist::netsBegin(std::string& out) { out += "*NET*\n"; }
// The walk has no status of its own to pass on, hence the fixed 0. It also leaves out and reports
// the nets with a single terminal.
int padsNetlist::writeNets(std::string& out, sbtree& nets, netList&) {
    netWalk(out, nets, "*SIGNAL*    %s\n", "%s.%s", "");
    return 0;
}
void padsNetlist::trailer(std::string& out) { out += "*END*\n"; }

// P-CAD

bool pcadNetlist::isBadRefdes(const std::string& name) const { return nameBreaksRule(name, 24, false, "$=%;"); }
bool pcadNetlist::isBadNetName(const std::string& name) const { return nameBreaksRule(name, 24, false, "$=%;"); }
// The board is named after the design file: "/work/amp.dsn" gives "BOARD = amp.pcb;".
void pcadNetlist::header(std::string& out, netlistRunData&) {
    out += layoutFormat("BOARD = %s.pcb;\n\n", {baseNameOf(designPath())});
}
void pcadNetlist::partsBegin(std::string& out) { out += "PARTS\n\n"; }
// Mode 1 swaps the two columns, because this format names the value before the reference: "74LS00
// = U1;".
int pcadNetlist::writeParts(std::string& out, const pbtree& packages) {
    return packageWalk(out, packages, "%s = %s;\n", 1, 0);
}
void pcadNetlist::partsEnd(std::string& out) { out += "\n\n"; }
void pcadNetlist::netsBegin(std::string& out) { out += "\nNETS\n\n"; }
int pcadNetlist::writeNets(std::string& out, sbtree& nets, netList&) {
    netWalk(out, nets, "%s = ", "%s/%s \n", ";\n");
    return 0;
}

// Protel and Tango

bool protelNetlist::isBadRefdes(const std::string& name) const { return nameBreaksRule(name, 12, true, nullptr); }
bool protelNetlist::isBadNetName(const std::string& name) const {
    return nameBreaksRule(name, 20, false, netNameSymbols);
}
// The record text comes from a virtual method, so tango changes the record by overriding
// partRecord alone.
int protelNetlist::writeParts(std::string& out, const pbtree& packages) {
    return packageWalk(out, packages, partRecord(), 0, 0);
}
// The parenthesis opened by the first text is closed by the last one, so the two must be changed
// together.
int protelNetlist::writeNets(std::string& out, sbtree& nets, netList&) {
    netWalk(out, nets, "(\n%s\n", "%s-%s\n", ")\n");
    return 0;
}

// CADSTAR

bool cadsNetlist::isBadRefdes(const std::string& name) const { return nameBreaksRule(name, 6, true, nullptr); }
// "$" is not among netNameSymbols, so it is rejected only as the first character: "A$1" passes and
// "$1" does not.
bool cadsNetlist::isBadNetName(const std::string& name) const {
    return nameBreaksRule(name, 12, false, netNameSymbols) || name[0] == '$';
}
void cadsNetlist::header(std::string& out, netlistRunData&) { out += ".csp 23\n"; }
// The packages are walked twice, once for each list. A value "74LS00:DIP14" gives "74LS00" in the
// first list (flag 1) and "DIP14" in the second (flag 2); a value without a colon appears whole in
// both. The first walk must come before the ".pcb" text, as both append to the same output.
int cadsNetlist::writeParts(std::string& out, const pbtree& packages) {
    out += ".ifl\nmyfile.ind\n/.cpi\n";
    packageWalk(out, packages, "/%-12s %s\n", 0, 1);
    out += ".eod\n.pcb\n.com\n";
    packageWalk(out, packages, "%-12s L %s\n", 0, 2);
    return 0;
}
void cadsNetlist::netsBegin(std::string& out) { out += ".con\n"; }
// A net is written as a chain of neighbouring pairs, so n terminals give n - 1 lines. Terminals U1
// 1, U2 3 and U3 5 become "U1 1  U2 3" and "U2 3  U3 5". With fewer than two terminals there is no
// pair, so the net's name is not written either.
int cadsNetlist::writeNets(std::string& out, sbtree& nets, netList&) {
    for (const auto& [name, n] : nets) {
        const auto& terminals = n->detail().terminals;
        if (terminals.size() < 2) continue;
        out += layoutFormat("\"%s\"\n", {name});
        for (std::size_t i = 0; i + 1 < terminals.size(); ++i) {
            const auto& a = terminals[i];
            const auto& b = terminals[i + 1];
            out += a.first + " " + a.second + "  " + b.first + " " + b.second + "\n";
        }
    }
    return 0;
}
void cadsNetlist::trailer(std::string& out) { out += ".eod\n"; }

// SCICARDS

bool scicardsNetlist::isBadRefdes(const std::string& name) const {
    // A name made of digits only is refused on top of the character rule: "12" is bad, "R12" and
    // "12A" are fine.
    return nameBreaksRule(name, 32, false, "\\:{}|,^.") || allDigits(name);
}
bool scicardsNetlist::isBadNetName(const std::string& name) const {
    return nameBreaksRule(name, 16, false, "\\:{}|,^.") || allDigits(name);
}
void scicardsNetlist::header(std::string& out, netlistRunData&) {
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const std::tm t = timeStamp().calendar();
    char line[128];
    // Numbers are left-aligned in two columns and not zero-filled, so 9:07 is written as "9 .7 ".
    // tm_mon counts from 0, which lets it index the table directly.
    std::snprintf(line, sizeof line, "H1 %-2d-%-3s-%-2d %-2d.%-2d\n", t.tm_mday, months[t.tm_mon % 12], t.tm_year,
                  t.tm_hour, t.tm_min);
    out += line;
}
void scicardsNetlist::partsBegin(std::string& out) {
    std::string cwd;
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer)) cwd = buffer;
    // A folder with a colon in it is replaced by "."; when getcwd fails the field stays empty.
    if (cwd.find(':') != std::string::npos) cwd = ".";
    out += layoutFormat("L1 1 page1 %s\n", {cwd});
}
// The nets travel with the packages here: instance writes the net name next to each pin, so the
// class leaves writeNets at its empty default.
int scicardsNetlist::writeParts(std::string& out, const pbtree& packages) {
    for (const auto& [key, node] : packages) instance(node, out);
    return 0;
}
// Writes all lines of one package: the part line, the footprint line if there is one, then a line
// per distinct pin. The pins of all records of the package are gathered first, because gates of
// one package can share a pin and the lines are sorted by number.
void scicardsNetlist::instance(const pbtreeNode& package, std::string& out) {
    // Records are kept in the node only because partClass returns the part here; with the base's
    // null the list would be empty and nothing would be written.
    if (package.records.empty()) return;
    const nlPartRec& r0 = *package.records.front();
    // "P2" needs all four conditions: a package definition, at least two gates, no gate types in
    // it, and the configuration switch.
    const bool twoGates =
        r0.package && r0.package->gateCount() >= 2 && r0.package->gateTypes("").empty() && cfg_usescicardsP2.value;
    out += layoutFormat(twoGates ? "P2 %s %s\n" : "P1 %s %s\n", {package.value, package.name});
    const std::string* type = r0.findAttr("pkgtype");
    if (type) {
        std::string footprint;
        // mapPinName looks the text up in the value map, the same map that serves part values, and
        // returns it unchanged when there is no entry.
        mapPinName(*type, footprint);
        if (!footprint.empty()) out += layoutFormat("P4 %s %s\n", {package.name, footprint});
    }
    struct pinNet {
        std::string number, netName;
    };
    std::vector<pinNet> pins;
    for (const nlPartRec* r : package.records) {
        for (const pinGroup& g : r->pins) {
            for (std::size_t m = 0; m < g.members.size(); ++m) {
                const net* n = runNets_ ? runNets_->netOf(g.members[m].conn) : nullptr;
                // A pin without a net keeps an empty net name and still gets its line.
                const std::string name = n ? netFinalName(*n) : std::string();
                // The no-connect net has no name a board tool may read.
                if (plat::equalNoCase(name, "$D_NC")) continue;
                std::string number = layoutPinNumber(*r, g, m);
                bool clash = false;
                // The first pin with a number wins. Pin 14 on VCC in four gates gives one line and
                // no message; if a later gate has pin 14 on another net, that is reported and the
                // first net stays in the file. Numbers and net names are compared without regard
                // to case.
                for (const pinNet& p : pins) {
                    if (!plat::equalNoCase(p.number, number)) continue;
                    clash = true;
                    if (!plat::equalNoCase(p.netName, name)) {
                        netlistReporter& reporter = theNetlistReporter();
                        reporter.pushContext(r->implementation.c_str(), r->partId, 0);
                        reporter.noteTextAt(msgErc, ("ERC: " + number).c_str(), r->xPos, r->yPos, r->partId,
                                            package.name.c_str(), nullptr, 0);
                        reporter.popContext();
                    }
                    break;
                }
                if (!clash) pins.push_back({std::move(number), name});
            }
        }
    }
    // Sorting makes the order of the lines independent of how the gates listed their pins.
    std::stable_sort(pins.begin(), pins.end(), [](const pinNet& a, const pinNet& b) {
        return naturalCompare(a.number.c_str(), b.number.c_str()) < 0;
    });
    for (const pinNet& p : pins) out += layoutFormat("N1 %s %s %s\n", {package.name, p.number, p.netName});
}

// The suite's own board tool

bool larkspanNetlist::isBadRefdes(const std::string& name) const { return nameBreaksRule(name, 39, true, nullptr); }
bool larkspanNetlist::isBadNetName(const std::string& name) const {
    return nameBreaksRule(name, 39, false, netNameSymbols);
}
void larkspanNetlist::header(std::string& out, netlistRunData&) {
    out += "*Larkspan Netlist Version 16.6.0: Format 1.0\n";
}
void larkspanNetlist::header2(std::string& out, netlistRunData&, std::int64_t stamp) {
    out += "*timestamp: netlist " + std::to_string(stamp) + "\n";
    if (extras_.changes) {
        // The search stops at the first match, so the order of the records decides which time is
        // written.
        for (const auto& r : extras_.changes->records) {
            if (r->kind == 'b' && plat::equalNoCase(r->name, "LARKSPAN")) {
                out += "*timestamp: last backannotation " + std::to_string(r->time) + "\n";
                break;
            }
        }
    }
    for (const std::string& entry : extras_.libraries) {
        const std::size_t open = entry.find('[');
        const std::size_t close = open == std::string::npos ? std::string::npos : entry.find(']', open);
        const std::size_t comma = close == std::string::npos ? std::string::npos : entry.find(',', open);
        // An entry counts only if it has a "[...]" part with a comma inside the brackets. For
        // example, "ttl [sym,.plb]" is accepted and gives the name "ttl", the extension ".plb" and
        // the line *localLib "ttl.plb".
        if (close == std::string::npos || comma == std::string::npos || comma > close) continue;
        // The library's name: the first blank-separated token, without its quotes.
        std::size_t from = entry.find_first_not_of(" \t");
        // An accepted entry contains "[", so a first non-blank character exists. If no blank
        // follows the token the count becomes very large, and substr cuts it to the rest of the
        // entry.
        std::string name = entry.substr(from, entry.find_first_of(" \t", from) - from);
        name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
        // The first token after the ",".
        const std::size_t at = entry.find_first_not_of(" \t", comma + 1);
        std::string ext;
        if (at != std::string::npos) {
            // Stopping at "]" as well as at blanks makes "[sym,]" give an empty extension.
            const std::size_t end = entry.find_first_of(" \t]", at);
            ext = entry.substr(at, end == std::string::npos ? std::string::npos : end - at);
        }
        out += layoutFormat("*localLib \"%s\"\n", {name + ext});
    }
}
// Gathers eight attributes for each package from its records, settles the footprint, then writes
// the component line and the attributes found. The arrays v and given share the index order of
// keys, with pkgtype at 0 and the position at 1 and 2.
int larkspanNetlist::writeParts(std::string& out, const pbtree& packages) {
    walkStatus_ = 0;
    static const char* const keys[] = {"pkgtype",    "COMP_X",     "COMP_Y", "COMP_ANGLE",
                                       "COMP_LAYER", "COMP_FIXED", "value",  "tolerance"};
    for (const auto& [key, node] : packages) {
        std::string v[8];
        bool given[8] = {};
        for (const nlPartRec* r : node.records) {
            for (int k = 0; k < 8; ++k) {
                // The first record that has the attribute supplies it for the whole package, even
                // if its text is empty.
                if (given[k]) continue;
                if (const std::string* s = r->findAttr(keys[k])) {
                    v[k] = *s;
                    given[k] = true;
                }
            }
        }
        std::string footprint = v[0];
        // The footprint is chosen in steps: the pkgtype attribute, else the package definition's
        // default type, else the part value. Only a part without a package definition gets the
        // message.
        if (!given[0] && !node.records.empty() && !node.records.front()->package) {
            const nlPartRec& r0 = *node.records.front();
            const std::string name = node.name.empty() ? std::string("<unnamed>") : node.name;
            netlistReporter& reporter = theNetlistReporter();
            reporter.pushContext(r0.implementation.c_str(), r0.partId, 0);
            reporter.reportTextAt(
                msgNoFootprint,
                layoutFormat("%s has no footprint (PKGTYPE) defined.  Defaulting to %s.", {name, node.value}).c_str(),
                r0.xPos, r0.yPos, r0.partId, name.c_str(), nullptr);
            reporter.popContext();
            // The run does not take this warning status over from writeParts, so the message alone
            // leaves the run's status as it was.
            walkStatus_ = msgNetlistWarnings;
            footprint = node.value;
        } else if (!given[0] && !node.records.empty()) {
            // A package definition without a type on any part: its default type.
            footprint = node.records.front()->package->defaultPackageType();
            if (footprint.empty()) footprint = node.value;
        }
        out += layoutFormat("*component %s %s %s\n", {node.value, footprint, node.name});
        // The two coordinates are written as a pair: when only one is given, the other is written
        // as 0.
        if (given[1] || given[2]) {
            out += "@attribute COMP_X=" + (given[1] ? v[1] : std::string("0")) + "\n";
            out += "@attribute COMP_Y=" + (given[2] ? v[2] : std::string("0")) + "\n";
        }
        static const char* const names[] = {"COMP_ANGLE", "COMP_LAYER", "COMP_FIXED", "VALUE", "TOLERANCE"};
        // names starts at keys[3], hence k - 3; an attribute added to keys needs its place in
        // names and in both loop limits.
        for (int k = 3; k < 8; ++k)
            if (given[k]) out += "@attribute " + std::string(names[k - 3]) + "=" + v[k] + "\n";
    }
    return walkStatus_;
}
int larkspanNetlist::writeNets(std::string& out, sbtree& nets, netList& allNets) {
    int result = 0;
    // This pass covers the run's whole net list, not just the nets about to be written, and so a
    // live net left out of the file can also cause the warning status.
    for (net* n : allNets.all())
        if (n->live() && collectNetAttributes(*n) == msgNetlistWarnings) result = msgNetlistWarnings;
    netWalk(out, nets, "*net %s\n", "+ %s.%s\n", "@attribute %s=%s\n");
    return result;
}
void larkspanNetlist::trailer(std::string& out) { out += "*End\n"; }

// Names are matched without regard to case. The extras reach only the larkspan writer; the other
// formats have no use for them.
std::unique_ptr<pcbPsectionNsectionNetlist> makeLayoutNetlist(const netlistTool& tool, const std::string& designPath,
                                                              const layoutDesignExtras& extras) {
    const std::string& n = tool.name;
    if (plat::equalNoCase(n, "pads")) return std::make_unique<padsNetlist>(tool, designPath);
    if (plat::equalNoCase(n, "pcad")) return std::make_unique<pcadNetlist>(tool, designPath);
    if (plat::equalNoCase(n, "protel")) return std::make_unique<protelNetlist>(tool, designPath);
    if (plat::equalNoCase(n, "tango")) return std::make_unique<tangoNetlist>(tool, designPath);
    if (plat::equalNoCase(n, "cadstar")) return std::make_unique<cadsNetlist>(tool, designPath);
    if (plat::equalNoCase(n, "scicards")) return std::make_unique<scicardsNetlist>(tool, designPath);
    if (plat::equalNoCase(n, "larkspan")) return std::make_unique<larkspanNetlist>(tool, designPath, extras);
    if (plat::equalNoCase(n, "edif")) return std::make_unique<edifNetlist>(tool, designPath);
    if (plat::equalNoCase(n, "quaro")) return std::make_unique<quaroNetlist>(tool, designPath);
    return nullptr;
}

netlistWriterFactory layoutNetlistWriter(const std::string& designPath, const layoutDesignExtras& extras) {
    // The path and the extras are captured by value, so the factory may outlive the arguments it
    // was made from.
    return [designPath, extras](const netlistTool& tool) -> std::unique_ptr<netlist> {
        if (tool.type == toolLayoutXref || tool.type == toolLayout) return makeLayoutNetlist(tool, designPath, extras);
        return standardNetlistWriter(tool);
    };
}
