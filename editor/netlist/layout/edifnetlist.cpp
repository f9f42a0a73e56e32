/*
 * Writes a packaged design as an EDIF netlist: a library of part cells, a top cell with the
 * interface ports, then the package instances and the joined nets. The steps run in the order
 * beginRun, notePart, header, partsBegin, writeParts, netsBegin, writeNets, netsEnd, because
 * parentheses opened in one step are closed in a later one and the nesting is kept in edif_. Names
 * pass through one table of replacements, so a cell, net or pin gets the same legal name wherever
 * it is written. The quaro variant changes only the instance properties and the package type
 * warnings.
 */
#include "editor/netlist/layout/edifnetlist.h"

#include <filesystem>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/netlistwalk.h"
#include "editor/netlist/netnaming.h"
#include "platform/base/nocase.h"

namespace {

// Deep enough for any design; the indent of a line stops before it would reach 1,024 characters.
constexpr std::size_t longestIndent = 1023;

// Plain ASCII ranges: unlike isalpha, the result depends neither on the locale nor on the sign of
// char.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }

// The attribute's value, or an empty text when the part has none. A value of blanks comes back as
// it is, so callers that care test for blanks themselves.
std::string nonBlank(const nlPartRec& r, const char* name) {
    const std::string* v = r.findAttr(name);
    return v ? *v : std::string();
}

// A string's text: a double quote would end the string early, so it is written as EDIF's
// character escape.
std::string quoted(const std::string& text) {
    // For example, 3" pipe becomes "3%34% pipe", with the outer quotes included.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += "%34%";
        else out += c;
    }
    return out + "\"";
}

void warnIllegal(const std::string& from, const std::string& to) {
    theNetlistReporter().reportText(msgIllegalEdifName,
                                    layoutFormat("Translating illegal name %s to %s", {from, to}).c_str());
}

// The codes are compared as lower-case letters; every other value, 0 included, gives INOUT.
const char* portDirection(int type) {
    switch (type) {
    case 'c':
    case 'e':
    case 'h':
    case 'o': return "OUTPUT";
    case 'i':
    case 'p': return "INPUT";
    default: return "INOUT";
    }
}

}  // namespace

// The setting must hold its indent between double quotes, so that blanks survive; without an
// opening quote, a closing quote or text between them there is no indent.
std::string edifIndentUnit(const std::string& setting) {
    if (setting.size() < 2 || setting[0] != '"' || setting[1] == '"') return std::string();
    const std::size_t close = setting.find('"', 1);
    if (close == std::string::npos) return std::string();
    std::string unit = setting.substr(1, close - 1);
    // An indent may hold only blanks and tabs; any other text keeps its length but turns to
    // blanks, so "ab" indents by two blanks.
    if (unit.find_first_not_of(" \t") != std::string::npos) unit.assign(unit.size(), ' ');
    return unit;
}

// Drops what stands before the first letter or '&' and turns other illegal characters into '_':
// "1A-B" gives "A_B". An empty result means that the property is not to be written.
std::string edifPropertyName(const std::string& name, bool& changed) {
    changed = false;
    // Names starting with "ipin", in any case, are left out; changed stays false, so the caller
    // gives no warning for them.
    if (name.size() >= 4 && plat::equalNoCase(std::string_view(name).substr(0, 4), "ipin")) return std::string();
    std::size_t from = 0;
    while (from < name.size() && !isLetter(name[from]) && name[from] != '&') ++from;
    std::string out = name.substr(from);
    // Nothing was left because the name has no letter or '&'; its first character gives way to
    // '&', so "123" becomes "&23".
    if (out.empty() && !name.empty()) out = "&" + name.substr(1);
    for (std::size_t i = 1; i < out.size(); ++i)
        if (!isNameChar(out[i])) out[i] = '_';
    changed = out != name;
    return out;
}

edifNetlist::edifNetlist(const netlistTool& tool, const std::string& designPath)
    : pcbPsectionNsectionNetlist(tool, designPath) {}

void edifNetlist::beginRun() {
    // The indent setting is read anew for each run, and a new edifFile starts without the nesting
    // of the run before.
    edif_ = edifFile(edifIndentUnit(cfg_edifindent.value), longestIndent);
    cells_.clear();
    legalNames_.clear();
    nameCounter_ = 0;
}

// Gives a name with characters outside letters, digits and '_' a numbered replacement: the first
// such name of a run, say "A-B", becomes EDIF_0. A leading '&' is allowed, and an empty name
// counts as legal.
std::string edifNetlist::legalName(const std::string& name, bool& changed) {
    changed = false;
    const std::size_t from = !name.empty() && name[0] == '&' ? 1 : 0;
    bool legal = true;
    for (std::size_t i = from; i < name.size(); ++i) legal = legal && isNameChar(name[i]);
    if (legal) return name;
    changed = true;
    // The table is keyed by the original name, so a repeated name gets its first replacement again
    // and is warned about once per run.
    auto [at, added] = legalNames_.emplace(name, std::string());
    if (added) {
        at->second = "EDIF_" + std::to_string(nameCounter_++);
        warnIllegal(name, at->second);
    }
    return at->second;
}

std::string edifNetlist::identifier(const std::string& name) {
    bool changed = false;
    std::string legal = legalName(name, changed);
    // An identifier must start with a letter or carry '&': "74LS00" is written as "&74LS00".
    if (!legal.empty() && legal[0] != '&' && !isLetter(legal[0])) legal.insert(0, "&");
    return legal;
}

std::string edifNetlist::mappedValue(const std::string& value) const {
    const std::string mapped = valueMap().translation(value);
    return mapped.empty() ? value : mapped;
}

// Keeps the record's address, not a copy: the records must stay in place until header has written
// the cells.
void edifNetlist::notePart(const std::string& value, const nlPartRec& part) { cells_.emplace(value, &part); }

void edifNetlist::header(std::string& out, netlistRunData& run) {
    std::string name = std::filesystem::path(designPath()).stem().string();
    for (char& c : name)
        if (!isLetter(c) && !isDigit(c)) c = '_';
    designName_ = name;
    writeEdifHead(edif_, designName_);
    edif_.line("(program \"DraftwellEd\" (Version \"16.6.0 - October 2012\"))\n");
    // Closes two levels still open from the head, so that the library stands directly inside the
    // outermost form, which netsEnd closes last.
    for (int i = 0; i < 2; ++i) {
        edif_.outdent();
        edif_.line(")\n");
    }
    edif_.line("(library partDefs\n");
    edif_.indent();
    edif_.line("(edifLevel 0)\n");
    edif_.line("(technology (numberDefinition))\n");
    for (const auto& [value, rec] : cells_) cell(value, *rec);

    edif_.line("(cell top (cellType Generic)\n");
    edif_.indent();
    edif_.line("(view PCBnetlist (viewType netlist)\n");
    edif_.indent();
    edif_.line("(interface\n");
    edif_.indent();
    std::string netName;
    for (const auto& port : run.ctx.designPorts) {
        if (port->kind != portInterface) continue;
        for (const pinRec& m : port->members) {
            const net* n = run.ctx.nets.netOf(m.conn);
            if (!n) continue;
            mapNetName(netFinalName(*n), netName);
            bool changed = false;
            edif_.line("(port &" + legalName(netName, changed) + " (direction " + portDirection(port->pinType) +
                       "))\n");
        }
    }
    edif_.outdent();
    // Only the interface is closed here; the view, the top cell and the library stay open for the
    // contents and are closed in netsEnd.
    edif_.line(")\n");
    out += edif_.take();
}

// A cell's ports are the pin numbers of the part's package type; when that gives none, they come
// from the pins of the record itself. A part without a value is reported and gets no cell.
void edifNetlist::cell(const std::string& value, const nlPartRec& rec) {
    if (value.empty()) {
        const std::string refdes = nonBlank(rec, "refdes");
        reportLayoutPartMessage(rec, refdes, msgNoPartOrComponent, "No PART or COMPONENT attribute " + refdes, true);
        return;
    }
    edif_.line("(cell " + identifier(value) + " (cellType Generic)\n");
    edif_.indent();
    edif_.line("(view PCBnetlist (viewType netlist)\n");
    edif_.indent();
    edif_.line("(interface\n");
    edif_.indent();
    const std::string type = nonBlank(rec, "pkgtype");
    std::vector<std::string> numbers;
    if (rec.package && !type.empty() && rec.package->hasPackageType(type))
        numbers = rec.package->packagePinNumbers(type);
    if (numbers.empty()) {
        // Warns only when the symbol has a package but the type is missing or unknown to it; a
        // known type with no pin numbers falls back silently.
        if (rec.package && !(!type.empty() && rec.package->hasPackageType(type))) warnNoPackageType(rec, value);
        for (const pinGroup& g : rec.pins)
            for (std::size_t m = 0; m < g.members.size(); ++m) numbers.push_back(layoutPinNumber(rec, g, m));
    }
    for (const std::string& number : numbers) edif_.line("(port " + identifier(number) + ")\n");
    for (int i = 0; i < 3; ++i) {
        edif_.outdent();
        edif_.line(")\n");
    }
}

void edifNetlist::warnNoPackageType(const nlPartRec& rec, const std::string& value) {
    const std::string type = nonBlank(rec, "pkgtype");
    if (!type.empty()) {
        theNetlistReporter().reportText(
            msgNoPinAssignmentForType,
            layoutFormat("No pin assignment for package type %s for symbol %s", {type, value}).c_str());
    } else {
        const std::string refdes = nonBlank(rec, "refdes");
        reportLayoutPartMessage(rec, refdes, msgMissingPkgtype, "Missing PKGTYPE attribute on " + refdes, true);
    }
}

// Both reports are tied to the part here, whereas the base class reports an unknown type without
// naming one.
void quaroNetlist::warnNoPackageType(const nlPartRec& rec, const std::string& value) {
    const std::string type = nonBlank(rec, "pkgtype");
    const std::string refdes = nonBlank(rec, "refdes");
    if (!type.empty())
        reportLayoutPartMessage(rec, refdes, msgNoPinAssignmentForType,
                                layoutFormat("No pin assignment for package type %s for symbol %s", {type, value}),
                                true);
    else
        reportLayoutPartMessage(rec, refdes, msgMissingPkgtype, layoutFormat("%s has no PKGTYPE attribute", {value}),
                                true);
}

void edifNetlist::partsBegin(std::string& out) {
    edif_.line("(contents\n");
    edif_.indent();
    edif_.raw("\n");
    edif_.line("(comment \"Part list\")\n");
    edif_.raw("\n");
    out += edif_.take();
}

int edifNetlist::writeParts(std::string& out, const pbtree& packages) {
    for (const auto& [key, node] : packages) instance(node, out);
    return 0;
}

void edifNetlist::instance(const pbtreeNode& package, std::string& out) {
    edif_.line("(instance " + identifier(package.name) + " (viewRef PCBnetlist ");
    edif_.raw("(cellRef " + identifier(package.value) + "))\n");
    // Besides avoiding an empty indent, this test guarantees instanceProperties at least one
    // record, which the quaro variant takes without checking.
    if (!package.records.empty()) {
        edif_.indent();
        instanceProperties(package);
        edif_.outdent();
    }
    edif_.line(")\n");
    out += edif_.take();
}

void edifNetlist::property(const std::string& name, const std::string& value) {
    edif_.line("(property " + name + " (string " + quoted(value) + "))\n");
}

void edifNetlist::instanceProperties(const pbtreeNode& package) {
    // Points into the records' own attribute lists, which must not change until the properties are
    // written.
    std::vector<const nlPair*> pairs;
    for (const nlPartRec* r : package.records) {
        for (const nlPair& p : r->attrs) {
            if (plat::equalNoCase(p.name, "gate") || plat::equalNoCase(p.name, "refdes") ||
                plat::equalNoCase(p.name, "pkgref"))
                continue;
            bool listed = false;
            // Name and value must both match, ignoring case: TOL=5 in one record and TOL=10 in a
            // later one give two TOL properties.
            for (const nlPair* q : pairs)
                listed = listed || (plat::equalNoCase(q->name, p.name) && plat::equalNoCase(q->value, p.value));
            // The first record gives all its pairs; a later one only what is new.
            if (r == package.records.front() || !listed) pairs.push_back(&p);
        }
    }
    for (const nlPair* p : pairs) {
        if (plat::equalNoCase(p->name, "pkgtype")) {
            if (p->value.empty()) continue;
            const std::string type = mappedValue(p->value);
            if (!type.empty()) property("PKGTYPE", type);
            continue;
        }
        bool changed = false;
        const std::string name = edifPropertyName(p->name, changed);
        // Unlike legalName, this keeps no table, so the warning comes again for each property with
        // such a name.
        if (changed && !name.empty()) warnIllegal(p->name, name);
        if (!name.empty()) property(name, p->value);
    }
}

void quaroNetlist::beginRun() {
    edifNetlist::beginRun();
    stampCounter_ = 0;
}

// Takes its values from the first record of the package only. The stamp is a running number from 0
// in the order the packages are written.
void quaroNetlist::instanceProperties(const pbtreeNode& package) {
    const nlPartRec& r = *package.records.front();
    property("TimeStampValue", std::to_string(stampCounter_++));
    const std::string type = nonBlank(r, "pkgtype");
    if (!type.empty()) property("ModuleValue", mappedValue(type));
    std::string value = nonBlank(r, "value");
    // A missing or blank VALUE is replaced by the package's own value, so PartValue is written in
    // either case.
    if (value.find_first_not_of(" \t") == std::string::npos) value = package.value;
    property("PartValue", value);
    const cfgstr* fields[] = {&cfg_PCBField1, &cfg_PCBField2, &cfg_PCBField3, &cfg_PCBField4,
                              &cfg_PCBField5, &cfg_PCBField6, &cfg_PCBField7, &cfg_PCBField8};
    for (int n = 0; n < 8; ++n) {
        // The number follows the setting's position, not the count written: with only the second
        // setting filled, the property is Field2Value.
        if (!fields[n]->value[0]) continue;
        const std::string v = nonBlank(r, fields[n]->value);
        if (v.find_first_not_of(" \t") == std::string::npos) continue;
        property("Field" + std::to_string(n + 1) + "Value", v);
    }
}

void edifNetlist::netsBegin(std::string& out) {
    edif_.raw("\n");
    edif_.line("(comment \"Net list\")\n");
    edif_.raw("\n");
    out += edif_.take();
}

int edifNetlist::writeNets(std::string& out, sbtree& nets, netList&) {
    for (const auto& [name, n] : nets) joinedNet(name, *n);
    out += edif_.take();
    return 0;
}

void edifNetlist::joinedNet(const std::string& name, const net& n) {
    // A net with fewer than two terminals joins nothing and is left out, as is the net named
    // $D_NC.
    if (plat::equalNoCase(name, "$D_NC") || n.detail().terminals.size() < 2) return;
    bool changed = false;
    std::string legal = legalName(name, changed);
    // The line below writes its own '&', so one already in the name is removed to avoid doubling
    // it.
    if (!legal.empty() && legal[0] == '&') legal.erase(0, 1);
    edif_.line("(net &" + legal + "\n");
    edif_.indent();
    edif_.line("(joined\n");
    edif_.indent();
    for (const auto& [reference, pin] : n.detail().terminals) {
        edif_.line(" (portRef " + identifier(pin) + " ");
        edif_.raw("(instanceRef " + identifier(reference) + "))\n");
    }
    for (int i = 0; i < 2; ++i) {
        edif_.outdent();
        edif_.line(")\n");
    }
}

void edifNetlist::netsEnd(std::string& out) {
    // Closes, from the inside out, the contents, the view, the top cell and the library; the last
    // parenthesis further down ends the whole file. A level added in header or partsBegin needs
    // its closing here.
    for (int i = 0; i < 4; ++i) {
        edif_.outdent();
        edif_.line(")\n");
    }
    edif_.line("(design &" + designName_ + " (cellref top (libraryRef partDefs)))\n");
    edif_.outdent();
    edif_.line(")\n");
    out += edif_.take();
}
