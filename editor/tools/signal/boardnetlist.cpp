/*
 * Turns a laid-out board back into a simulator circuit. generate() runs the steps in a fixed
 * order: readDump() fills components_ and packages_, the signal loop names the pins of the
 * transmission-line file, and connectDevicePins() makes a gate record for each gate it meets and
 * ties its pins to nodes. connectOtherPins() then settles the pins left over, and writeDevices()
 * expands each gate's template. Nodes are shared through node(), whose key ignores case, so a net
 * reached from several pins is one object. Two free functions at the end convert library symbols
 * and packages into the plain structures used here.
 */
#include "editor/tools/signal/boardnetlist.h"

#include <filesystem>
#include <utility>

#include "editor/libraries/pkgdef.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/model/symdef.h"
#include "editor/netlist/layout/namemap.h"
#include "editor/netlist/libraryline.h"
#include "editor/netlist/netnaming.h"
#include "editor/netlist/nets.h"
#include "editor/netlist/templatepins.h"
#include "editor/tools/tooldesc.h"
#include "platform/base/nocase.h"

bool boardPackageDef::hasPackageType(const std::string& type) const {
    for (const auto& t : types)
        if (plat::equalNoCase(t.first, type)) return true;
    return false;
}

// The first matching entry wins. When a type name is listed twice and the first pinout lacks the
// number, the search goes on to the second. On a miss gate and pin keep what the caller put in
// them.
bool boardPackageDef::pinNumber(const std::string& type, const std::string& number, std::string& gate,
                                std::string& pin) const {
    for (const auto& t : types) {
        if (!plat::equalNoCase(t.first, type)) continue;
        for (const boardPinoutEntry& e : t.second)
            if (plat::equalNoCase(e.number, number)) {
                gate = e.gate;
                pin = e.pin;
                return true;
            }
    }
    return false;
}

// A value of only blanks and tabs counts as missing, and the first attribute of that name decides:
// a later one is not looked at. Use findAttribute() where an empty value has to be told from an
// absent one.
const std::string* boardPartRec::findAttr(const std::string& name) const {
    for (const auto& a : attrs)
        if (plat::equalNoCase(a.first, name))
            return a.second.find_first_not_of(" \t") == std::string::npos ? nullptr : &a.second;
    return nullptr;
}

// An existing attribute keeps its place and the spelling of its name, and only the value changes.
// Names therefore stay unique as far as they are set through here.
void boardPartRec::setAttr(const std::string& name, const std::string& value) {
    for (auto& a : attrs)
        if (plat::equalNoCase(a.first, name)) {
            a.second = value;
            return;
        }
    attrs.emplace_back(name, value);
}

// Unlike findAttr(), this returns blank values too. gateFor() relies on that, because the GATE
// attribute of a part with one gate may be empty.
const std::string* boardPartRec::findAttribute(std::string_view name) const {
    for (const auto& a : attrs)
        if (plat::equalNoCase(a.first, std::string(name))) return &a.second;
    return nullptr;
}

tlnBoardNetlist::tlnBoardNetlist(const std::string& modelBase, const pathName& tlnPath, const char* minLength,
                                 const std::string& outputPath, const toolDesc* tool, const std::string& translatorText,
                                 int* status, viewerLink* link, int withoutLines, const char* familyName,
                                 const boardLibraries& libraries, boardReporter report)
    : tlnFile(tlnPath, minLength, link, status),
      modelBase_(modelBase),
      outputPath_(outputPath),
      tool_(tool),
      translatorText_(translatorText),
      withoutLines_(withoutLines),
      libraries_(libraries),
      report_(std::move(report)) {
    if (status) *status = 0;
    toolKind_ = boardToolKind(tool && tool->name ? tool->name : "");
    // The first table entry is the default, with or without a family name, so family_ is never
    // null. An unknown name falls back to it as well but sets the status to 1.
    family_ = &logicFamilies[0];
    if (familyName) {
        family_ = findLogicFamily(familyName);
        if (!family_) {
            family_ = &logicFamilies[0];
            if (status) *status = 1;
        }
    }
}

tlnBoardNetlist::~tlnBoardNetlist() = default;

std::string tlnBoardNetlist::replaceExtension(const std::string& path, const char* ext) const {
    return std::filesystem::path(path).replace_extension(ext).string();
}

boardComponent* tlnBoardNetlist::findComponent(const std::string& reference) const {
    for (const auto& c : components_)
        if (plat::equalNoCase(c->reference, reference)) return c.get();
    return nullptr;
}

boardPackage* tlnBoardNetlist::findPackage(const std::string& name, int byPartName) {
    for (const auto& p : packages_)
        if (plat::equalNoCase(byPartName ? p->partName : p->layoutName, name)) return p.get();
    if (byPartName) return nullptr;
    // The new record has an empty part name, which is the sign for readDump() that the layout type
    // still has to be resolved.
    auto p = std::make_unique<boardPackage>();
    p->layoutName = name;
    packages_.push_back(std::move(p));
    return packages_.back().get();
}

templateNet* tlnBoardNetlist::node(const std::string& name) {
    const std::string key = tlnLowerKey(name);
    const auto it = nodes_.find(key);
    if (it != nodes_.end()) return it->second;
    // The store is a deque because push_back leaves its elements where they are: nodes_ and the
    // pin groups keep plain pointers to them. The first spelling of a name is the one kept, so
    // "Clk" followed by "CLK" gives one node named "Clk".
    nodeStore_.push_back(templateNet{});
    templateNet* n = &nodeStore_.back();
    n->name = name;
    n->names.push_back(name);
    nodes_.emplace(key, n);
    return n;
}

int tlnBoardNetlist::readDump(const nameMap& packageMap) {
    std::vector<boardDumpLine> lines;
    // The dump is looked for beside the output file under the same base name: for "out/board.cir"
    // it is "out/board.dmp".
    const int read =
        readComponentDump(replaceExtension(outputPath_, boardnames::dumpExtension), toolKind_, lines, report_, &notes_);
    if (read != 0) return read;
    std::vector<std::pair<std::string, std::string>> reportedTypes;  // package type, part name
    for (const boardDumpLine& d : lines) {
        auto c = std::make_unique<boardComponent>();
        c->reference = d.reference;
        boardPackage* pkg = findPackage(d.layoutType);
        // Only the first component of a layout type does the lookup; later ones find the part name
        // filled in. A type that the map lacks, or resolves to nothing, is its own part name.
        if (pkg->partName.empty()) {
            nameMapRecord* r = packageMap.find(d.layoutType.c_str());
            const std::string mapped = r ? r->resolve(packageMap) : std::string();
            pkg->partName = mapped.empty() ? d.layoutType : mapped;
            pkg->definition = libraries_.findPackageDef(pkg->partName);
        }
        c->partName = pkg->partName;
        c->symbol = libraries_.findSymbol(c->partName);
        if (c->symbol) {
            // This record is the pattern that gateFor() copies for every gate, so what the dump
            // says must be set before any gate is made. VALUE and TOLERANCE from the dump replace
            // those of the symbol, but only where the dump line has them.
            auto rec = std::make_unique<boardPartRec>();
            rec->attrs = c->symbol->attributes;
            rec->tool = tool_ ? tool_->type : 0;
            if (d.hasValue) rec->setAttr("VALUE", d.value);
            if (d.hasTolerance) rec->setAttr("TOLERANCE", d.tolerance);
            c->base = std::move(rec);
            // The package type sits on the package record, which all components of this layout
            // type share, so each dump line sets it anew. Once it is cleared, connectDevicePins()
            // does without the pinout.
            if (pkg->definition && !d.packageType.empty() && pkg->definition->hasPackageType(d.packageType)) {
                pkg->packageType = d.packageType;
            } else {
                // Each pair of package type and part is reported once, naming the first part
                // reference met, so a board with fifty equal parts gives one message.
                bool said = false;
                for (const auto& t : reportedTypes)
                    said =
                        said || (plat::equalNoCase(t.first, d.packageType) && plat::equalNoCase(t.second, c->partName));
                if (!said) {
                    reportedTypes.emplace_back(d.packageType, c->partName);
                    if (report_)
                        report_(boardmsg::invalidPackageType,
                                boardMessage(boardmsg::invalidPackageType,
                                             d.packageType + " Part " + d.reference + " Part type " + c->partName));
                }
                pkg->packageType.clear();
            }
        } else {
            // Such a component has neither symbol nor base record. gateFor() dereferences both, so
            // it must not be called for it; connectDevicePins() checks this flag first.
            c->noModel = 1;
            if (report_)
                report_(boardmsg::noModel,
                        boardMessage(boardmsg::noModel, "Part " + d.reference + " Part type " + c->partName));
        }
        components_.push_back(std::move(c));
    }
    return 0;
}

namespace {

// "U1.3" -> "U1" and "3"; false without a ".".
bool splitAlias(const std::string& alias, std::string& reference, std::string& pin) {
    // The first dot splits, so a pin name may hold dots itself: "U1.A.3" gives "U1" and "A.3".
    const std::size_t dot = alias.find('.');
    if (dot == std::string::npos) return false;
    reference = alias.substr(0, dot);
    pin = alias.substr(dot + 1);
    return true;
}

}  // namespace

// Puts the net name on pins of the current signal whose reference is a known component. With lines
// only the first such pin gets it, and the others take the node names that connectDevicePins()
// finds in pinNodes().
void tlnBoardNetlist::nameSignalPins(const std::string& netName) {
    for (auto& d : signalDevices()) {
        std::string reference, pin;
        if (!splitAlias(d->alias, reference, pin) || !findComponent(reference)) continue;
        d->netName = netName;
        if (!withoutLines_) break;  // the others are joined by the line models
    }
}

// Finds the gate record of a component or makes it on first use, so a gate that no pin of the file
// touches has no record and no device. A single-gate part always uses its first record, whatever
// gate is asked for.
boardPartRec* tlnBoardNetlist::gateFor(boardComponent& c, const std::string& gate) {
    if (c.singleGate && !c.gates.empty()) return c.gates.front().get();
    if (!c.singleGate)
        for (const auto& g : c.gates) {
            const std::string* name = g->findAttribute("GATE");
            if (name && plat::equalNoCase(*name, gate)) return g.get();
        }
    // The copy gives each gate its own attributes, since pins and REFDES differ between gates.
    // Gate "A" of "U1" gets the REFDES "U1A"; with an empty gate it stays "U1".
    auto g = std::make_unique<boardPartRec>(*c.base);
    g->extraPairs.emplace_back("GATE", gate);
    g->extraPairs.emplace_back("REFDES", c.reference + gate);
    g->setAttr("GATE", gate);
    g->setAttr("REFDES", c.reference + gate);
    // One group is made per symbol pin, in symbol order. connectOtherPins() uses the group's index
    // to find the pin's floating letter, so this order must be kept, and connected must grow
    // together with groups.
    for (const boardSymbolPin& p : c.symbol->pins) {
        templatePinGroup group;
        group.name = p.name;
        group.members.push_back(templatePin{p.name, nullptr});
        g->groups.push_back(std::move(group));
        g->connected.push_back(0);
    }
    c.gates.push_back(std::move(g));
    return c.gates.back().get();
}

void tlnBoardNetlist::joinMember(boardPartRec& rec, std::size_t group, const std::string& nodeName) {
    rec.groups[group].members.front().net = node(nodeName);
    rec.connected[group] = 1;
}

// Walks the kept device pins, translates each layout pin number to a gate and pin name through the
// pinout, and joins the matching group to the pin's node. Pins whose alias has no dot or names an
// unknown component are passed over.
void tlnBoardNetlist::connectDevicePins() {
    std::unordered_map<std::string, std::string> pinNodeNames;  // lower-case key -> node
    for (const auto& n : pinNodes()) pinNodeNames.emplace(tlnLowerKey(n->key), n->name);
    for (const auto& d : devicePins()) {
        std::string reference, layoutPin;
        if (!splitAlias(d->alias, reference, layoutPin)) continue;
        boardComponent* c = findComponent(reference);
        if (!c) continue;
        const auto made = pinNodeNames.find(tlnLowerKey(d->pinKey));
        // The net name on the pin comes first, then the node made for its key. When there is
        // neither, the name stays empty and the group stays unconnected, which leaves the pin to
        // connectOtherPins().
        const std::string nodeName = !d->netName.empty()          ? d->netName
                                     : made == pinNodeNames.end() ? std::string()
                                                                  : made->second;
        // The pin is only collected here; generate() hands the list to writeAlternateModels()
        // after the devices are written.
        if (c->noModel) {
            modelless_.push_back({c->reference, layoutPin, c->partName, nodeName});
            continue;
        }
        const boardPackage* pkg = findPackage(c->partName, 1);
        std::string gate, pinName = layoutPin;
        // Without a usable pinout the layout pin number itself serves as the pin name and the part
        // is taken as having one gate. An empty gate in the pinout means the same.
        if (pkg && pkg->definition && !pkg->packageType.empty()) {
            std::string listed;
            if (!pkg->definition->pinNumber(pkg->packageType, layoutPin, gate, listed)) {
                // No gate or pin name to connect: the pin is left to the part's own rules.
                notes_.skipped.push_back("pin " + reference + "." + layoutPin + ": not in the pinout of " +
                                         pkg->packageType);
                continue;
            }
            pinName = boardPinName(listed);
            if (gate.empty()) c->singleGate = 1;
        } else {
            c->singleGate = 1;
        }
        boardPartRec* rec = gateFor(*c, gate);
        // The net name is also stored as an attribute named after the pin, even if the symbol has
        // no such pin. An empty one is harmless to findAttr(), which treats it as missing.
        rec->setAttr(pinName, d->netName);
        for (std::size_t i = 0; i < rec->groups.size(); ++i) {
            if (!plat::equalNoCase(rec->groups[i].name, pinName)) continue;
            if (!nodeName.empty()) joinMember(*rec, i, nodeName);
            break;
        }
    }
}

// Gives a node to the groups that connectDevicePins() left open. An "ipin(NAME)" attribute naming
// a net comes first; without it the floating letter of the symbol pin decides. A letter other than
// the three handled here leaves the pin without a net, though it is marked as done.
void tlnBoardNetlist::connectOtherPins() {
    const nameMap pinModels(std::filesystem::path(replaceExtension(modelBase_, ".psm")).filename().string(),
                            std::filesystem::path(modelBase_).parent_path().string());
    for (const auto& c : components_) {
        for (const auto& g : c->gates) {
            for (std::size_t i = 0; i < g->groups.size(); ++i) {
                if (g->connected[i]) continue;
                g->connected[i] = 1;
                const std::string& pin = g->groups[i].name;
                if (const std::string* net = g->findAttr("ipin(" + pin + ")")) {
                    joinMember(*g, i, *net);
                    continue;
                }
                const int letter = i < c->symbol->pins.size() ? c->symbol->pins[i].floatType : 'n';
                const std::string key = c->reference + "." + pin;
                if (letter == 'n') {
                    joinMember(*g, i, nextNodeName());
                } else if (letter == 'r') {
                    const std::string made = nextNodeName();
                    joinMember(*g, i, made);
                    // Names collected here get a resistor line each in generate(), so that the
                    // node does not float in the simulation.
                    floating_.push_back(made);
                    if (report_)
                        report_(
                            boardmsg::fixedFloatingPin,
                            boardMessage(boardmsg::fixedFloatingPin, "part " + c->reference + " pin number " + pin));
                } else if (letter == 'e') {
                    // The map is asked for a key such as "U1.CLK". Getting the key itself back
                    // means there is no entry, and the pin is then treated like one with the
                    // letter 'r'.
                    const std::string named = pinModels.findNameOf(key);
                    if (!plat::equalNoCase(named, key)) {
                        joinMember(*g, i, named);
                    } else {
                        const std::string made = nextNodeName();
                        joinMember(*g, i, made);
                        floating_.push_back(made);
                        if (report_) report_(boardmsg::fixedFloatingPin, boardMessage(boardmsg::fixedFloatingPin, key));
                    }
                }
            }
        }
    }
}

namespace {

int putText(zfile& out, const std::string& text) { return text.empty() ? 0 : out.write(text.data(), 1, text.size()); }

}  // namespace

// Writes the device of each gate and gathers its alias text for the caller. The first failure ends
// the loop, so earlier devices are already in the file by then. Components without a model have no
// gates and add nothing.
int tlnBoardNetlist::writeDevices(zfile& out, std::string& alias) {
    for (const auto& c : components_) {
        for (const auto& g : c->gates) {
            const std::string* tmpl = g->findAttr(boardnames::templateAttribute);
            if (!tmpl) return -1;
            std::string expanded, device, aliases;
            int status = expandTemplate(*g, *tmpl, expanded, boardnames::templateBufferSize, nullptr, false);
            if (status == 0) status = substitutePins(*g, expanded, device, aliases, nullptr);
            if (status != 0) return status;
            if (const int w = writeWrapped(out, device)) return w;
            alias += wrappedText(aliases);
        }
    }
    return 0;
}

int tlnBoardNetlist::generate() {
    modelless_.clear();
    floating_.clear();
    int error = 0;
    zfile out(pathName(outputPath_.c_str()), "wt", &error);
    if (error || out.state() == zfile::stateFailed) return error ? error : 1;

    const std::string folder = std::filesystem::path(outputPath_).parent_path().string();
    const std::string toolName = tool_ && tool_->name ? tool_->name : "";
    const nameMap netMap(toolName + ".xnt", folder);
    const nameMap packageMap(toolName + ".pmp", folder);

    if (const int read = readDump(packageMap)) {
        out.close();
        return read;
    }

    do {
        // The pins are named while signalDevices() still belongs to this signal;
        // connectDevicePins() reads the names back from devicePins() after all signals are
        // through.
        while (nextSignal()) {
            const std::string netName = netMap.findNameOf(signalName());
            readSignal(netName.c_str());
            nameSignalPins(netName);
            keepDevicePins();
        }
    } while (readCouplings());
    mergeCouplings(0);
    mergeSeries();
    mergeCouplings(1);
    nameDevicePins();

    // The order matters: the first call creates the gate records and marks the pins it joins, and
    // the second touches only unmarked ones. Swapped, the second would find no gates, and open
    // pins would stay without a node.
    connectDevicePins();
    connectOtherPins();

    std::string alias = "\n.aliases\n";
    int result = writeDevices(out, alias);
    if (result == 0) {
        std::string models;
        // A failure here becomes the result, but the fix-ups and lines below are still written.
        result = writeAlternateModels(models, replaceExtension(modelBase_, ".apm"), modelless_, family_, report_);
        putText(out, models);
        std::string fixups = "\n** Floating/unmodeled pin fixups **\n";
        int counter = 0;
        for (const std::string& name : floating_) {
            net fixed;
            fixed.name = name;
            fixed.named = true;
            fixups += floatingNetResistorLine(fixed, counter, "{1/GMIN}");
        }
        putText(out, fixups);
        if (!withoutLines_) {
            writeLines(out);
            writeVias(out);
            writeDummyResistors(out);
        }
    }
    alias += "\n.endaliases\n";
    int aliasError = 0;
    // The alias file is written after a failed writeDevices() too, with the aliases gathered up to
    // then. Its extension tells the two kinds of run apart: ".als" without lines, ".pas" with
    // them.
    zfile aliasFile(pathName(replaceExtension(outputPath_, withoutLines_ ? ".als" : ".pas").c_str()), "wt",
                    &aliasError);
    if (!aliasError && aliasFile.state() != zfile::stateFailed) {
        putText(aliasFile, alias);
        aliasFile.close();
    }
    modelless_.clear();
    out.close();
    return result;
}

boardSymbol boardSymbolOf(const symdef& symbol) {
    boardSymbol out;
    // Null attribute lists are skipped, and null values and pin names become empty strings, so
    // users of the copy need no null checks.
    if (const attrList* attrs = symbol.defaultAttributes())
        for (list2pNode* n = attrs->head; n; n = n->next) {
            const attribute* a = attrs->at(n);
            out.attributes.emplace_back(a->name(), a->value ? a->value : "");
        }
    for (int i = 0; i < symbol.pinCount(); ++i) {
        const pindef* p = symbol.pinAt(i);
        if (p) out.pins.push_back({p->name.str ? p->name.str : "", p->getFloatMode()});
    }
    return out;
}

boardPackageDef boardPackageOf(const pkgdef& package) {
    boardPackageDef out;
    for (const std::string& names : package.packageTypeNames()) {
        std::vector<boardPinoutEntry> pinout;
        // A number that gatePinOfNumber() cannot place is dropped here, and connectDevicePins()
        // later notes such a pin as skipped.
        for (const std::string& number : package.pinNumbersOf(names.c_str())) {
            boardPinoutEntry e;
            e.number = number;
            if (package.gatePinOfNumber(names, "", number, &e.gate, &e.pin) == 0) pinout.push_back(e);
        }
        std::size_t from = 0;
        // Every name of the list gets its own copy of the pinout: "DIP14,SO14" gives two entries.
        // Using <= lets a trailing comma lead to one last empty name, which is dropped like other
        // empty ones.
        while (from <= names.size()) {
            const std::size_t comma = names.find(',', from);
            const std::string name = names.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            if (!name.empty()) out.types.emplace_back(name, pinout);
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    return out;
}
