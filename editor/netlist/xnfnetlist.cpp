/*
 * Writes one netlist text per schematic and puts the texts of a hierarchy in place together.
 * createXnfNetlist hands the hierarchy run a factory whose writers all judge against the same root
 * design. A writer's write walks parts, ports and nets through one xnfBuilder, which keeps the
 * records in separate buffers until text joins them in file order. Problems are gathered instead
 * of ending the walk, so one run reports them together, and text is built only when there were
 * none. Net names are judged and written through the same legalizeXnfName, so both steps see one
 * form.
 */
#include "editor/netlist/xnfnetlist.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "editor/foundation/nameutil.h"
#include "editor/foundation/timestamp.h"
#include "editor/model/symitems.h"
#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/runfiles.h"
#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"
#include "runtime/textutil.h"

namespace {

constexpr std::size_t lineLimit = 2047;  // a record line is cut to this many characters
constexpr const char* programVersion = "16.6.0";

// The newline goes on after the cut, so a shortened record still ends its own line and the next
// one starts fresh.
void putLine(std::string& out, std::string line) {
    if (line.size() > lineLimit) line.resize(lineLimit);
    out += line;
    out += '\n';
}

bool matches(const char* pattern, const std::string& name) { return wildcardMatch(pattern, name.c_str()) == 1; }
bool isLabel(const std::string& name) { return matches("LABEL", name); }
bool isStimulus(const std::string& name) { return plat::equalNoCase(name, "STIMULUS"); }
bool isLabelOrStimulus(const std::string& name) { return isLabel(name) || matches("STIMULUS", name); }

// Anything but the three lower-case letters becomes "U", including the 0 that addPad passes for a
// pad without pins.
const char* directionOf(int pinType) {
    switch (pinType) {
    case 'b': return "B";
    case 'i': return "I";
    case 'o': return "O";
    default: return "U";
    }
}

std::string valueOr(const std::string* v, const std::string& fallback) { return v ? *v : fallback; }

// An empty implementation counts as unknown without asking the library, so a design with no IMPL
// attribute fails the test in write.
bool isKnownImplementation(const std::string& impl) { return !impl.empty() && isXilinxLibName(impl.c_str()); }

bool isPowerPart(const nlPartRec& r) { return r.hasAttr("XNFGROUND") || r.hasAttr("XNFPOWER"); }

// The value of EXT decides, not its mere presence: a part whose EXT is none of these four names
// goes on to addSymbol and is written as an ordinary symbol.
bool isPadPart(const nlPartRec& r) {
    const std::string* ext = r.findAttr("EXT");
    if (!ext) return false;
    for (const char* pad : {"IPAD", "OPAD", "BPAD", "UPAD"})
        if (plat::equalNoCase(*ext, pad)) return true;
    return false;
}

// These are the parts for which addSymbol writes CFG lines under the SYM record.
bool isConfigurablePart(const nlPartRec& r) {
    const std::string* p = r.findAttr("PART");
    return p && (plat::equalNoCase(*p, "CLB") || plat::equalNoCase(*p, "IOB"));
}

// Labels do not count, so a net that has nothing but labels gets no SIG record.
bool hasSignalAttributes(const net& n) {
    return std::any_of(n.detail().attributes.begin(), n.detail().attributes.end(),
                       [](const netAttr& a) { return !isLabel(a.name); });
}

// The reference a record is reported and written by: "refdes", else "pkgref".
std::string referenceOf(const nlPartRec& r) { return valueOr(r.findAttr("refdes"), r.pairValue("pkgref")); }

// One schematic's netlist, built in memory: the checks, then the records.
class xnfBuilder {
public:
    // Both references are borrowed, so the run data and the family string must outlive the
    // builder. In write the builder is a local and the family belongs to the writer, which meets
    // this.
    xnfBuilder(netlistRunData& run, const std::string& rootFamily) : run_(run), rootFamily_(rootFamily) {
        path_ = run.design.pathText();
    }

    // The record checks of one part (every check runs): false when one failed.
    bool checkPart(const nlPartRec& r) {
        bool ok = true;
        const std::string ref = referenceOf(r);
        // Only leaf parts need the FPGA flag. A block with a schematic below it is judged by its
        // own design's IMPL when write runs on that schematic.
        if ((r.flags & recLeaf) && !(r.flags & recFpga)) {
            reportOnPart(r, msgXnfNotFpgaPart, "Not a Xilinx part (" + ref + "), missing IMPL=XILINX attribute");
            ok = false;
        }
        // A part without FAMILY passes. XBLOX and XILINX go with any root family; another value
        // must equal the root's, letter case ignored.
        if (const std::string* family = r.findAttr("FAMILY")) {
            if (!plat::equalNoCase(*family, "XBLOX") && !plat::equalNoCase(*family, "XILINX") &&
                !plat::equalNoCase(*family, rootFamily_)) {
                reportOnPart(r, msgXnfFamilyMixed,
                             "This part (" + ref + ") can not be mixed with XILINX family " + rootFamily_);
                ok = false;
            }
        }
        // Reported when the attribute is known to the part but findAttr yields no value for it.
        if (r.hasAttr("STIMULUS") && !r.findAttr("STIMULUS")) {
            reportOnPart(r, msgXnfNoStimulus, "Stimulus was not setup for part " + ref);
            ok = false;
        }
        // The package reference is what gets tested, with the reported reference as fallback.
        // "U12" passes, while "12" fails because it is digits only.
        const std::string packageRef = valueOr(r.findAttr("pkgref"), ref);
        if (isBadXnfName(packageRef)) {
            reportOnPart(r, msgXnfBadRefdes, "Improper reference designator: " + packageRef);
            ok = false;
        }
        // The nets are tested pin by pin, so a bad net name is reported again for each pin of the
        // part that sits on it. Pins without a live net are passed over, as they are when records
        // are written.
        for (const pinGroup& g : r.pins) {
            for (const pinRec& m : g.members) {
                const net* n = run_.ctx.nets.netOf(m.conn);
                if (!n || !n->live()) continue;
                const std::string name = netHierName(*n);
                if (isBadXnfNetName(name, path_)) {
                    reportOnPart(r, msgXnfBadSignal, badSignalText(name));
                    ok = false;
                }
            }
        }
        return ok;
    }

    // A port of the current design: false when it cannot be an external pin.
    bool checkPort(const nlPortRec& p) {
        // Both tests run, so a global port with a bad name gives two messages.
        bool ok = true;
        if (p.kind == portGlobal) {
            reportOnPort(p, msgXnfGlobalPort, "Global Ports not supported in Xilinx designs, " + p.netName);
            ok = false;
        }
        if (isBadXnfNetName(p.netName, path_)) {
            reportOnPort(p, msgXnfBadSignal, badSignalText(p.netName));
            ok = false;
        }
        return ok;
    }

    // The power part's nets go to the ground or the power names, each once.
    void addPowerPart(const nlPartRec& r) {
        // Ground wins when a part has both attributes. isPowerPart lets a part in with either one,
        // so the other branch means XNFPOWER.
        std::vector<std::string>& names = r.hasAttr("XNFGROUND") ? ground_ : power_;
        for (const pinGroup& g : r.pins) {
            for (const pinRec& m : g.members) {
                const net* n = run_.ctx.nets.netOf(m.conn);
                if (!n || !n->live()) continue;
                // Names are compared after legalising, so two spellings that are written alike
                // take one place in the PWR record.
                const std::string name = legal(netHierName(*n));
                if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
            }
        }
    }

    // The symbol record of a part: false (2402 reported) when one pin name is on two nets.
    bool addSymbol(const nlPartRec& r, const std::string& extension) {
        const std::string ref = referenceOf(r);
        // The first of component, part, package reference and reference that is present names the
        // symbol type.
        const std::string type = r.findAttr("component") ? *r.findAttr("component")
                                 : r.findAttr("part")    ? *r.findAttr("part")
                                                         : valueOr(r.findAttr("pkgref"), ref);
        std::string line;
        line.reserve(lineLimit + 1);
        // With a device the type moves to SCHNM, unless the part brings its own: part U1 of type T
        // and device D gives "SYM, U1, D, SCHNM=T".
        if (const std::string* device = r.findAttr("XNFDEVICE"))
            line = "SYM, " + ref + ", " + *device + ", SCHNM=" + valueOr(r.findAttr("SCHNM"), type);
        else line = "SYM, " + ref + ", " + type;
        if (!(r.flags & recLeaf)) {
            // The file the run writes for the block's schematic, by the name it is written under.
            const std::string& impl = r.implementation;
            // An implementation that already names a netlist file is kept as it is. Otherwise
            // folder and last extension are dropped and the writer's extension is added, so
            // "blocks/alu.dsn" becomes "alu" plus that extension, which is looked for beside this
            // file.
            line += ", FILE=";
            line += isXilinxNetFile(impl.c_str()) ? impl : std::filesystem::path(impl).stem().string() + extension;
        }
        const std::string* family = r.findAttr("FAMILY");
        const bool blockFamily = family && plat::equalNoCase(*family, "XBLOX");
        for (const nlPair& a : r.attrs) {
            if (isSkippedXnfAttribute(a.name)) continue;
            std::string text = xnfAttribute(a.name, a.value);
            // XBLOX parts and STIMULUS attributes take a second "=" in front of the name: ",
            // WIDTH=8" becomes ", =WIDTH=8". The size test is needed because xnfAttribute returns
            // an empty text for an empty name, and inserting at position 2 would then throw.
            if ((blockFamily || isStimulus(a.name)) && !plat::equalNoCase(a.name, "LIBVER") &&
                !plat::equalNoCase(a.name, "DEF") && text.size() >= 2)
                text.insert(2, "=");
            line += text;
        }
        putLine(symbols_, std::move(line));
        if (isConfigurablePart(r)) {
            // Gaps in the numbering are passed over, so CFG1 and CFG7 alone give two lines.
            // isSkippedXnfAttribute keeps these values out of the SYM line, which makes this the
            // place where they are written.
            for (int i = 1; i <= 99; ++i)
                if (const std::string* cfg = r.findAttr("CFG" + std::to_string(i)))
                    putLine(symbols_, "    CFG, " + *cfg);
            // The blank line closes the configuration lines and is written even when no CFG value
            // was found.
            putLine(symbols_, "");
        }

        // Pins in natural order of their names. A pin met twice on one net is one pin; a pin on
        // two different nets cannot be written (the format has one net per pin).
        struct entry {
            std::string pin, net;
            // Points into the part's own pin groups, so the entries must not outlive the part
            // record.
            const pinGroup* group;
        };
        std::vector<entry> pins;
        bool ok = true;
        for (const pinGroup& g : r.pins) {
            for (const pinRec& m : g.members) {
                const net* n = run_.ctx.nets.netOf(m.conn);
                if (!n || !n->live()) continue;
                std::string name = netHierName(*n);
                if (name.empty()) continue;
                // The vector is kept sorted while it is filled: this finds the first entry that
                // does not come before the new pin, which is also where a new one is inserted.
                auto at = std::lower_bound(pins.begin(), pins.end(), m.name, [](const entry& e, const std::string& p) {
                    return naturalCompare(e.pin.c_str(), p.c_str()) < 0;
                });
                bool duplicate = false;
                // Names can tie in natural order and still differ as text, so the whole run of
                // ties is searched and only equal text, letter case ignored, counts as the same
                // pin.
                for (auto it = at; it != pins.end() && naturalCompare(it->pin.c_str(), m.name.c_str()) == 0; ++it) {
                    if (!plat::equalNoCase(it->pin, m.name)) continue;
                    duplicate = true;
                    // The net met first stays in the entry and later ones are compared with it.
                    // The loop goes on after a conflict so that further pins are reported too, and
                    // the false result keeps the file from being written.
                    if (!plat::equalNoCase(it->net, name)) {
                        reportOnPart(
                            r, msgErc,
                            "ERC: pin " + m.name + " of " + ref + " is on two nets, " + it->net + " and " + name);
                        ok = false;
                    }
                    break;
                }
                // Nothing was inserted since the search, so the position is still valid. The name
                // is moved last because the conflict message above needs it.
                if (!duplicate) pins.insert(at, entry{m.name, std::move(name), &g});
            }
        }
        // Pin names go through the same rewriting as nets: pin D[3] on net BUS[3] in an input
        // group gives "    PIN, D<3>, I, BUS<3>". Direction and attributes come from the group, so
        // its members share them.
        for (const entry& e : pins) {
            line = "    PIN, " + legal(e.pin) + ", " + directionOf(e.group->kind) + ", " + legal(e.net);
            for (const nlPair& a : e.group->attributes) line += xnfAttribute(a.name, a.value);
            putLine(symbols_, std::move(line));
        }
        putLine(symbols_, "END");
        putLine(symbols_, "");
        return ok;
    }

    // The external record of a pad part: its first pin's net and direction.
    void addPad(const nlPartRec& r) {
        std::string netName;
        int kind = 0;
        // A pad without pins, or whose first pin has no net, keeps the empty name and the
        // direction "U".
        if (!r.pins.empty()) {
            kind = r.pins.front().kind;
            if (!r.pins.front().members.empty())
                if (const net* n = run_.ctx.nets.netOf(r.pins.front().members.front().conn)) netName = netHierName(*n);
        }
        std::string line = "EXT, " + legal(netName) + ", " + directionOf(kind);
        bool first = true;
        for (const nlPair& a : r.attrs) {
            const bool kept = !isSkippedXnfAttribute(a.name) && !plat::equalNoCase(a.name, "LIBVER") &&
                              !plat::equalNoCase(a.name, "EXT");
            if (!kept) continue;
            // xnfAttribute starts its text with ", " already, so this one leaves an empty field
            // between the direction and the first attribute: "EXT, CLK, I, , LOC=P12". Later
            // attributes follow without it.
            if (first) line += ", ";
            first = false;
            line += xnfAttribute(a.name, a.value);
        }
        putLine(pads_, std::move(line));
    }

    // The root's interface ports go into their own buffer, which text places ahead of the pads.
    // The first attribute is preceded by an empty field, as in addPad.
    void addExternal(const nlPortRec& p) {
        std::string line = "EXT, " + legal(p.netName) + ", " + directionOf(p.pinType);
        bool first = true;
        for (const nlPair& a : p.attributes) {
            if (isLabelOrStimulus(a.name)) continue;
            if (first) line += ", ";
            first = false;
            line += xnfAttribute(a.name, a.value);
        }
        putLine(externals_, std::move(line));
    }

    // A net with attributes of its own: false (2482) when its name cannot be written.
    bool addSignal(const net& n) {
        // Names are tested here as well because a net with attributes need not be on a part's pin,
        // where checkPart would have met it.
        const std::string name = netHierName(n);
        if (isBadXnfNetName(name, path_)) {
            theNetlistReporter().reportText(msgXnfBadSignal, badSignalText(name).c_str());
            return false;
        }
        std::string line = "SIG, " + legal(name);
        for (const netAttr& a : n.detail().attributes)
            if (!isLabel(a.name) && !plat::equalNoCase(a.name, "BIASVALUE")) line += xnfAttribute(a.name, a.value);
        putLine(signals_, std::move(line));
        return true;
    }

    // Only joins what was collected and changes nothing, so it must come after the last add call.
    // The time is passed in, which keeps the result a function of the builder's contents and the
    // two arguments.
    std::string text(const std::string& designPath, const std::string& timeText) const {
        std::string out;
        putLine(out, "LCANET,6");
        putLine(out, std::string("PROG,Draftworks,") + programVersion + ",\"Created from " + designPath + " at " +
                         timeText + "\"");
        putLine(out, "USER,DRAFTWORKS,FAMILY," + rootFamily_);
        std::string pwr;
        if (!ground_.empty()) pwr += powerLine("PWR, 0", ground_);
        if (!power_.empty()) pwr += powerLine("PWR, 1", power_);
        // Each PWR line brings its own newline, so this one adds the blank line after the group;
        // without power nets neither the lines nor the blank appear.
        if (!pwr.empty()) out += pwr + "\n";
        out += symbols_;
        out += externals_;
        out += "\n";
        out += pads_;
        out += signals_;
        out += "\nEOF\n";
        return out;
    }

private:
    static std::string badSignalText(const std::string& name) {
        return "Signal name \"" + name + "\" contains characters not valid for this type of netlist";
    }
    // The names were legalised by addPowerPart and are written as they stand.
    static std::string powerLine(const char* head, const std::vector<std::string>& names) {
        std::string line = head;
        for (const std::string& n : names) line += ", " + n;
        std::string out;
        putLine(out, std::move(line));
        return out;
    }
    // The answer about the brackets is dropped here: the net-name checks act on it, and this needs
    // the text alone.
    std::string legal(const std::string& name) const {
        std::string out;
        legalizeXnfName(out, name, path_);
        return out;
    }
    // Gives the reporter the part's position, id and instance key along with the text, so that the
    // message can be tied to its place.
    void reportOnPart(const nlPartRec& r, int number, const std::string& text) const {
        const std::string key = r.instanceKey();
        theNetlistReporter().reportTextAt(static_cast<unsigned>(number), text.c_str(), r.xPos, r.yPos, r.partId,
                                          r.implementation.c_str(), key.c_str());
    }
    void reportOnPort(const nlPortRec& p, int number, const std::string& text) const {
        const std::string design = run_.design.designName(), instance = run_.design.instanceText();
        theNetlistReporter().reportTextAt(static_cast<unsigned>(number), text.c_str(), p.x, p.y, p.itemId,
                                          design.c_str(), instance.c_str());
    }

    netlistRunData& run_;
    const std::string& rootFamily_;
    std::string path_;
    std::vector<std::string> ground_, power_;
    // One buffer per kind of record lets write visit items in its own order while text still puts
    // them out in the order of the file.
    std::string symbols_, externals_, pads_, signals_;
};

}  // namespace

bool isBadXnfName(const std::string& name) {
    if (name.empty() || name.size() > 1024) return true;
    bool digitsOnly = true;
    for (const char c : name) {
        // The character tests need an unsigned value: a negative char, as for an accented letter,
        // is undefined for them.
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && !std::strchr("$_-<>", c)) return true;
        // Stays true only while each character so far is a digit: "123" ends refused, "1A" passes.
        digitsOnly = digitsOnly && std::isdigit(u);
    }
    return digitsOnly;
}

bool legalizeXnfName(std::string& out, const std::string& name, const std::string& pathText) {
    out = name;
    // The path is taken off only where it stands at the very front, letter case included;
    // elsewhere in the name it stays.
    if (!pathText.empty() && out.compare(0, pathText.size(), pathText) == 0) out.erase(0, pathText.size());
    // Positions are taken after the path is gone and before ".." shrinks to one character. In
    // D[7:0] they are 5 and 1.
    const std::size_t close = out.find(']'), open = out.find('[');
    const long p1 = close == std::string::npos ? -1 : static_cast<long>(close);
    const long p2 = open == std::string::npos ? -1 : static_cast<long>(open);
    // Only the first of each is changed. In M[1][2] the result is M<1>[2], and isBadXnfName then
    // refuses the bracket that is left.
    if (close != std::string::npos) out[close] = '>';
    if (open != std::string::npos) out[open] = '<';
    if (const std::size_t colon = out.find(':'); colon != std::string::npos) out[colon] = '-';
    if (const std::size_t dots = out.find(".."); dots != std::string::npos) out.replace(dots, 2, "-");
    // Both brackets must be present for a true answer, since a missing one is -1. "[0]A" has 2 and
    // 0 and is refused here; a lone bracket is rewritten and not objected to.
    if (p1 > 0 && p2 == 0) return true;
    if (p1 == 0 && p2 >= 1) return true;
    // Refuses a "]" that stands before the "[" with two dashes between. A]-B-[ has brackets at 1
    // and 5 and dashes at 2 and 4, so it is true. In D<7-0> no dash follows the "]", so the usual
    // order gives false.
    if (p1 >= 1 && p2 >= 1) {
        const std::size_t dash = out.find('-', static_cast<std::size_t>(p1));
        if (dash != std::string::npos) {
            const std::size_t next = out.find('-', dash + 1);
            if (next != std::string::npos && static_cast<long>(next) < p2) return true;
        }
    }
    return false;
}

// The judgement falls on the rewritten name: D[7:0] passes although ":" is not an allowed
// character, and a name that is nothing but the path becomes empty and is bad.
bool isBadXnfNetName(const std::string& name, const std::string& pathText) {
    std::string legal;
    return legalizeXnfName(legal, name, pathText) || isBadXnfName(legal);
}

// A result that is not empty begins with ", ", which the callers rely on when they append it
// straight to a record and which addSymbol counts on for its insert.
std::string xnfAttribute(const std::string& name, const std::string& value) {
    if (name.empty()) return std::string();
    const bool prohibitedLoc = plat::equalNoCase(name, "LOC<>");
    if (value.empty()) return prohibitedLoc ? ", LOC<>" : ", " + name;
    // A prohibited location is written one way, however it was entered: ", LOC<>P12".
    if (prohibitedLoc) return ", LOC<>" + (value.rfind("<>", 0) == 0 ? value.substr(2) : value);
    // The value's own "<>" takes the place of the equals sign: "P12" gives ", LOC=P12" and "<>P12"
    // gives ", LOC<>P12".
    if (plat::equalNoCase(name, "LOC")) return value.rfind("<>", 0) == 0 ? ", LOC" + value : ", LOC=" + value;
    return ", " + name + "=" + value;
}

// Used for symbols and pads. LIBVER is not in the list because symbols do carry it; addPad leaves
// it out by a test of its own.
bool isSkippedXnfAttribute(const std::string& name) {
    static const char* const skipped[] = {"IMPL",     "FAMILY",    "PART",      "REFDES", "PKGTYPE",
                                          "PKGREF",   "XNFDEVICE", "COMPONENT", "GATE",   "GATETYPE",
                                          "TEMPLATE", "MODEL",     "SCHNM"};
    for (const char* s : skipped)
        if (plat::equalNoCase(name, s)) return true;
    return matches("IPIN(*", name) || matches("CFG*", name);
}

std::string xnfTimeText() {
    const timeStamp now;  // the suite's clock: 0 while zero time stamps are on
    const std::tm cal = now.calendar();
    // Starts empty, so the header simply has no time when the locale cannot be made.
    char buffer[64] = "";
    // The vendor's tools read the C locale's day, time and date, not the user's.
    if (locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
        // Formats with a locale object instead of switching the program's locale, so other code
        // sees no change. The C locale gives hour:minute:second and then month/day/two-digit year.
        strftime_l(buffer, sizeof buffer, "%a %X %x", &cal, c);
        freelocale(c);
    }
    return buffer;
}

// The root is held by reference and must outlive the writer: outputPath and the root test in write
// go back to it.
xilinxNetlist::xilinxNetlist(const netlistTool& tool, const netlistDesign& root)
    : netlist(tool),
      root_(root),
      rootFile_(root.fileName()),
      rootFamily_(root.designAttribute("FAMILY")),
      rootImpl_(root.designAttribute("IMPL")) {}

// The folder comes from the root and the file name from the design, so blocks stored elsewhere
// still land beside the root's file, where the FILE= entries of addSymbol expect them.
std::string xilinxNetlist::outputPath(const netlistDesign& design) const {
    return designFileWithExtension(root_, "") + "/" + design.baseName() + netlistExtension();
}

int xilinxNetlist::write(netlistRunData& run) {
    netlistDesign& design = run.design;
    netlistReporter& reporter = theNetlistReporter();
    const bool isRoot = &design == &root_ || design.isTop();
    const std::string designPath = design.fileName();
    bool failed = false;

    // A design that is not implemented as a gate array has nothing this format could describe: it
    // is said so, never passed over in silence.
    const bool rootKnown = isKnownImplementation(rootImpl_);
    if (!rootKnown) {
        // Said once, in the root's own run; every design of the hierarchy fails with it.
        if (isRoot)
            reporter.reportText(msgXnfNotImplemented,
                                ("Not implemented as a Xilinx Schematic (" + rootFile_ + ")").c_str());
        failed = true;
    }
    // A schematic without FAMILY is accepted as belonging to the root's.
    const std::string family = design.designAttribute("FAMILY");
    if (!family.empty() && !plat::equalNoCase(family, "XBLOX") && !plat::equalNoCase(family, "XILINX") &&
        !plat::equalNoCase(family, rootFamily_)) {
        reporter.reportText(msgXnfFamilyMismatch,
                            ("Mismatch of families:  This Schematic (" + designPath + ") is of family " + family +
                             ", top-level schematiic (" + rootFile_ + ") is of family " + rootFamily_)
                                .c_str());
        failed = true;
    }
    const std::string impl = design.designAttribute("IMPL");
    // A lower schematic needs a known implementation equal to the root's. The comparison is left
    // out when the root's own is unknown, since that failure is already counted above.
    if (!isRoot && (!isKnownImplementation(impl) || (rootKnown && !plat::equalNoCase(impl, rootImpl_)))) {
        reporter.reportText(msgXnfNotImplemented,
                            ("Not implemented as a Xilinx Schematic (" + designPath + ")").c_str());
        failed = true;
    }

    connCtx& ctx = run.ctx;
    xnfBuilder out(run, rootFamily_);
    // The design ports are counted for each schematic though only the root walks them, so a lower
    // schematic's progress can stop short until the closing call with 100.
    const std::size_t total = ctx.parts.size() + ctx.globalPorts.size() + ctx.designPorts.size() + ctx.nets.size();
    std::size_t done = 0;
    // The progress box moves per part, port and net; Cancel is asked every 256 of them.
    auto cancelled = [&]() {
        // With 1000 items the shell is first asked at the 256th, which shows 25 percent.
        if ((++done & 255) != 0) return false;
        return run.shell.cancelled(total ? static_cast<int>(done * 100 / total) : 100);
    };

    // The pointers belong to the part records of the context, which must not change before the
    // pads are written below.
    std::vector<const nlPartRec*> pads;
    bool warned = false;
    for (const auto& r : ctx.parts.records) {
        if (!r) continue;
        if (cancelled()) return msgNetlistAborted;
        // The order of the tests matters: a part that fails its check is not recorded, and a power
        // part is taken as such even when it also has a pad's EXT value.
        if (!out.checkPart(*r)) {
            failed = true;
        } else if (isPowerPart(*r)) {
            out.addPowerPart(*r);
        } else if (isPadPart(*r)) {
            pads.push_back(r.get());
        } else if (!out.addSymbol(*r, netlistExtension())) {
            failed = true;
        }
    }
    // Ground and supply ports have no place in the format; the interface ports of the root design
    // are its external pins. Ports made from a bare name were never drawn and are not checked.
    for (const auto& p : ctx.globalPorts) {
        if (cancelled()) return msgNetlistAborted;
        if (p && p->drawn && !out.checkPort(*p)) failed = true;
    }
    if (isRoot) {
        for (const auto& p : ctx.designPorts) {
            if (cancelled()) return msgNetlistAborted;
            if (!p || p->kind != portInterface) continue;
            if (out.checkPort(*p)) out.addExternal(*p);
            else failed = true;
        }
    }
    for (const nlPartRec* r : pads) out.addPad(*r);
    for (net* n : ctx.nets.all()) {
        if (cancelled()) return msgNetlistAborted;
        if (!n->live()) continue;
        // A conflict of two attribute values on one net is a warning (2455): the run goes on.
        if (collectNetAttributes(*n)) warned = true;
        if (hasSignalAttributes(*n) && !out.addSignal(*n)) failed = true;
    }
    // Last chance to cancel, asked before the folder is made and any text is kept.
    if (run.shell.cancelled(100)) return msgNetlistAborted;
    // Placed after all the walks so that the problems are reported together, and before the folder
    // is made so that a failed schematic does not create one.
    if (failed) return msgErc;

    const std::string path = outputPath(design);
    if (int rc = makeNetlistFolder(path, run.shell)) return rc;
    std::string text = out.text(designPath, xnfTimeText());
    // In a hierarchy run the text waits in memory for the commit; without that collector the file
    // is written at once.
    if (run.hierOutput) {
        run.hierOutput->file(path, false) = std::move(text);
    } else if (const int e = plat::writeFileAtomic(path, text)) {
        return reportNotWritten(path, e, msgCannotOpenFile);
    }
    return warned ? msgNetlistWarnings : 0;
}

int createXnfNetlist(const netlistTool& tool, netlistDesign& design, hierDesignSource& source, netlistShell& shell,
                     const hierRunOptions& options) {
    hierNetlistOutput output;
    output.topFile = design.fileName();
    // Works on a copy so that the caller's options keep their own factory. The lambda holds the
    // root by reference, which lasts for the run below.
    hierRunOptions o = options;
    o.writerFactory = [&design](const netlistTool& t) { return std::make_unique<xilinxNetlist>(t, design); };
    int status = netlistEachSchematic(tool, design, source, shell, output, o);
    if (status == 0 || status == msgNetlistWarnings) {
        std::string failed;
        int error = 0;
        // The kept files go to disk only after the whole hierarchy ended with 0 or warnings. A
        // failure here comes after the hierarchy run has returned, so its outcome is reported
        // separately, and it replaces the warning status.
        if (output.commit(failed, error)) {
            status = reportNotWritten(failed, error, msgCannotOpenFile);
            reportNetlistOutcome(shell, status, true);
        }
    }
    return status;
}
