// The page's connection checks, run before a netlist is written, and the bias values shown on its
// wires and part pins after a simulation.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "editor/draw/layers.h"
#include "editor/foundation/nameutil.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/modelhooks.h"
#include "editor/model/netwalk_internal.h"
#include "editor/model/page.h"
#include "editor/model/pageservices.h"
#include "editor/model/pointermap.h"
#include "editor/model/symitems.h"

namespace {
checkFindingReporter* installedReporter = nullptr;
}  // namespace

checkFindingReporter* setCheckFindingReporter(checkFindingReporter* reporter) {
    checkFindingReporter* previous = installedReporter;
    installedReporter = reporter;
    return previous;
}

void reportCheckFinding(const checkFinding& finding) {
    if (installedReporter) installedReporter->report(finding);
    else reportMessage(finding.number, finding.text.c_str());
}

namespace {

constexpr unsigned msgErcErrors = 2911;           // "ERC errors occurred"
constexpr unsigned msgErcWarnings = 2912;         // "ERC warnings occurred"
constexpr unsigned msgUnlabeledBus = 2913;        // "Unlabeled bus"
constexpr unsigned msgBusLabel = 2835;            // "Acceptable bus labels must be A[0-5] or CLK,CLKA,CLKD"
constexpr unsigned msgBusUnconnected = 2917;      // "Bus with no connections "
constexpr unsigned msgWidthMismatch = 2836;       // "Bus is different width than connected pin or port"
constexpr unsigned msgUnlabeledWireOnBus = 2915;  // "Unlabeled wire connected to a bus"
constexpr unsigned msgWireNotInBusList = 2834;    // "Wire not in bus's list of signals"
constexpr unsigned msgBusesJoined = 2934;
constexpr unsigned msgPortUnlabeled = 2908;    // "Unlabeled port."
constexpr unsigned msgPortLabelFormat = 2914;  // "Port label format"
constexpr unsigned msgPortUnconnected = 2918;
constexpr unsigned msgSignalOrder = 2939;
constexpr unsigned msgPartsOverlying = 2916;    // "Parts possibly overlying each other"
constexpr unsigned msgPinWidths = 2933;         // "Single signal pin is connected to multi-signal pin of another part"
constexpr unsigned msgWireLabelSignals = 2825;  // "This label specifies more than one signal for a wire"
constexpr unsigned msgWireOnBusPin = 2927;      // "Wire is connected to multi-signal pin of a port or part"

const char* const busesJoinedText =
    "Directly connecting two different buses is not supported. Ignoring connection between '%s' and '%s'";
const char* const portUnconnectedText = "Port %s is not connected to anything";
const char* const signalOrderText =
    "Bus signal order is different than port signal order.  Shorts may unexpectedly occur.";

// The findings of one check and what they add up to.
class checkRun {
public:
    explicit checkRun(page& pg) : pg_(pg) {}

    void report(unsigned number, const std::string& text, point at, int warning,
                const std::string& formatted = std::string()) {
        checkFinding f;
        f.number = number;
        f.text = text;
        f.formatted = formatted;
        f.instanceName = pg_.design ? pg_.design->instanceName() : std::string();
        f.pageNumber = pg_.getNumber();
        f.x = at.x;
        f.y = at.y;
        f.warning = warning;
        reportCheckFinding(f);
        (warning ? warnings : errors)++;
    }
    unsigned result() const { return errors ? msgErcErrors : warnings ? msgErcWarnings : 0; }

    int errors = 0;
    int warnings = 0;

private:
    page& pg_;
};

// The signal count of a name (0 for none or a malformed one).
int widthOf(const char* name) { return name && *name ? bitRangeCount(name) : 0; }
int widthOf(const std::string& name) { return widthOf(name.c_str()); }

// Whether the name holds more than one signal. A name without '[' or ',' is one signal, as the
// count's own first look finds (and reports nothing): a wire's junction with a plain pin name is
// not counted again.
bool manySignals(const char* name) { return name && std::strpbrk(name, "[,") && widthOf(name) > 1; }

std::string textOf(const char* s) { return s ? s : ""; }

// The number of connections on the side of the junction that does not hold the item.
int otherSideCount(const junction* j, const schitem* item) {
    for (int s = 0; s < 2; ++s) {
        const schitem* here = j->side[s].item;
        if (here && (here == item || here->itemId == item->itemId)) {
            const jconnArray* other = j->side[1 - s].conns;
            return other ? other->count() : 0;
        }
    }
    return 0;
}

// The visible junctions of an item.
template <class Fn>
void eachJunctionOf(schitem* item, Fn fn) {
    jnlist* list = item->junctions();
    if (!list) return;
    pageItemListIter it(list);
    for (schitem* j = it.first(); j; j = it.next()) fn(static_cast<junction*>(j));
}

std::string baseName(const std::string& name) { return name.substr(0, name.find('[')); }

std::string format2(const char* pattern, const std::string& a, const std::string& b) {
    std::string out = pattern;
    const size_t first = out.find("%s");
    out.replace(first, 2, a);
    out.replace(out.find("%s", first + a.size()), 2, b);
    return out;
}

}  // namespace

unsigned page::checkBuses() {
    checkRun run(*this);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> reportedPairs;
    cuiter it(buses);
    for (copper* b = it.first(); b; b = it.next()) {
        const std::string label = textOf(b->attributes ? b->attributes->getValueById(ATTR_LABEL) : nullptr);
        const bool joined = b->junctions() && b->junctions()->head;
        if (label.empty() && joined) {
            run.report(msgUnlabeledBus, "", b->anchor, 0);
            continue;
        }
        if (!label.empty() && widthOf(label) < 1) {
            run.report(msgBusLabel, label, b->anchor, 0);
            continue;
        }
        if (!joined) {
            run.report(msgBusUnconnected, label, b->anchor, 1);
            continue;
        }
        const int busWidth = widthOf(label);
        eachJunctionOf(b, [&](junction* j) {
            schitem* other = j->getConnectionsOf(b);
            if (!other) return;
            int n = otherSideCount(j, b);
            int isPin = 0;
            const std::string otherName = textOf(other->signalName(-1, &isPin));
            if (isPin) {
                // A single connection names one pin (or one signal of it): the pin's own name
                // tells its width, and an automatic (star) name is not checked.
                if (busWidth == 1 || n == 1) {
                    connRef pair;
                    int found = j->getConnectionPair(&pair, connRef{b, -1, -1});
                    if (found != 1) found = j->getConnectionPair(&pair, connRef{b, 0, -1});
                    if (found == 1) {
                        const char* pinName = other->signalName(pair.pin, nullptr);
                        if (isStarNamePtr(pinName)) return;
                        n = widthOf(pinName);
                    }
                }
                if (symbolTypeOf(other) == 'e' || n == busWidth) return;
                run.report(msgWidthMismatch, label, j->anchor, 0);
                return;
            }
            const auto reportBuses = [&]() {
                const std::pair<std::uint32_t, std::uint32_t> key{std::min(b->itemId, other->itemId),
                                                                  std::max(b->itemId, other->itemId)};
                for (const auto& done : reportedPairs)
                    if (done == key) return;
                reportedPairs.push_back(key);
                run.report(msgBusesJoined, label, j->anchor, 1,
                           format2(busesJoinedText, baseName(label), baseName(otherName)));
            };
            if (n == 1) {
                if (otherName.empty()) {
                    run.report(msgUnlabeledWireOnBus, "", j->anchor, 0);
                    return;
                }
                if (busMemberIndex(label.c_str(), otherName.c_str()) >= 0) return;
                connRef pair;
                if (dynamic_cast<bus*>(other) && j->getConnectionPair(&pair, connRef{b, -1, 0}) == 0) {
                    reportBuses();
                    return;
                }
                run.report(msgWireNotInBusList, otherName, j->anchor, 0);
                return;
            }
            const bool busWider = busWidth > n;
            const std::string& wider = busWider ? label : otherName;
            const std::string& narrower = busWider ? otherName : label;
            if (!narrower.empty() && busNamesOverlap(wider.c_str(), narrower.c_str())) return;
            reportBuses();
        });
    }
    return run.result();
}

unsigned page::checkPorts() {
    checkRun run(*this);
    portiter it(ports);
    for (port* p = it.first(); p; p = it.next()) {
        const std::string name = textOf(p->signalName(0, nullptr));
        if (name.empty()) {
            run.report(msgPortUnlabeled, "", p->anchor, 0);
            continue;
        }
        const int width = widthOf(name);
        if (width < 1) {
            run.report(msgPortLabelFormat, name, p->anchor, 0);
            continue;
        }
        if (!p->pinJunctions.head) {
            std::string text = portUnconnectedText;
            text.replace(text.find("%s"), 2, name);
            run.report(msgPortUnconnected, name, p->anchor, 1, text);
        }
        eachJunctionOf(p, [&](junction* j) {
            schitem* other = j->getConnectionsOf(p);
            if (!other) return;
            const int n = otherSideCount(j, p);
            int isPin = 0;
            std::string otherName = textOf(other->signalName(-1, &isPin));
            if (isPin) {
                if (symbolTypeOf(other) == 'e' || n == width) return;
                connRef pair;
                if (otherName.empty() && j->getConnectionPair(&pair, connRef{p, 0, -1}) == 1)
                    otherName = textOf(other->signalName(pair.pin, nullptr));
                run.report(msgWidthMismatch, otherName, p->anchor, 0);
                return;
            }
            if (otherName.empty() || n <= 1 || n != width) return;
            if (strcasecmp(baseName(name).c_str(), baseName(otherName).c_str()) != 0) return;
            for (int i = 0; i < n; ++i) {
                char mine[256], theirs[256];
                const char* a = busMemberName(name.c_str(), i, mine, sizeof mine);
                const char* b = busMemberName(otherName.c_str(), i, theirs, sizeof theirs);
                if (a && b && compareBusNames(a, b) == 0) continue;
                run.report(msgSignalOrder, otherName, j->anchor, 1, signalOrderText);
                break;
            }
        });
    }
    return run.result();
}

unsigned page::checkParts() {
    checkRun run(*this);
    // One entry a junction of the page's parts that does not end on a wire: an open-addressing
    // table of addresses alone, not a node each, made at once as large as the parts' junctions ask
    // (grown by doubling, a page of many parts held the table's last two sizes together,
    // megabytes, as the page was read in). The junctions are counted at the first entry: a page
    // whose parts meet wires alone makes no table.
    struct examinedMark {};
    pointerMap<examinedMark> examined;
    bool sized = false;
    const auto firstExamined = [&](junction* j) {
        if (!sized) {
            sized = true;
            std::size_t partJunctions = 0;
            partiter counted(parts);
            for (part* p = counted.first(); p; p = counted.next())
                eachJunctionOf(p, [&](junction*) { ++partJunctions; });
            examined.reserve(partJunctions);
        }
        return examined.emplace(j, {}).second;
    };
    unsigned itemResult = 0;
    partiter it(parts);
    for (part* p = it.first(); p; p = it.next()) {
        const int before = run.warnings + run.errors;
        bool overlying = false;
        eachJunctionOf(p, [&](junction* j) {
            if (overlying) return;
            schitem* other = j->getConnectionsOf(p);
            // Only a junction of two parts is met again, from the other part: one with a wire (most
            // of them) is not looked for in the table, nor put in it.
            const bool toWire = other && typeid(*other) == typeid(wire);
            if (!toWire && !firstExamined(j)) return;
            if (!other) return;
            if (other->symbolDef() == p->symbol && other->anchor.equals(p->anchor) &&
                other->isMirrored() == p->isMirrored() && other->angle() == p->angle()) {
                run.report(msgPartsOverlying, "", j->anchor, 1);
                overlying = true;
                // The copy lying on top shares these junctions: they are not reported again.
                eachJunctionOf(p, [&](junction* k) { examined.emplace(k, {}); });
                return;
            }
            // Most of a part's junctions meet a wire, whose name is no pin's (its signal name says
            // so for any connection): nothing of the two pins to compare.
            if (toWire) return;
            connRef pair, back;
            if (j->getConnectionPair(&pair, connRef{p, -1, -1}) != 1 || !pair.item) return;
            // Nor is a bus's: the look back at the part's own pin waits until the other side is known
            // to be a pin.
            int otherIsPin = 0, ownIsPin = 0;
            const char* otherPin = other->signalName(pair.pin, &otherIsPin);
            if (!otherIsPin || !otherPin) return;
            if (j->getConnectionPair(&back, pair) != 1) return;
            const char* ownPin = p->signalName(back.pin, &ownIsPin);
            if (!ownIsPin || !ownPin) return;
            const int type = symbolTypeOf(p);
            if (type == 'o' || type == 'g' || type == 'h' || type == 'e') return;
            if (isStarName(otherPin) || isStarName(ownPin)) return;
            const bool oneSingle = (pair.signal != -1) != (back.signal != -1);
            if (oneSingle || widthOf(otherPin) != widthOf(ownPin)) run.report(msgPinWidths, "", j->anchor, 1);
        });
        const unsigned own = p->checkConnections(nullptr, this);
        if (run.warnings + run.errors == before && own) itemResult = itemResult == msgErcErrors ? itemResult : own;
    }
    if (itemResult == msgErcErrors) return msgErcErrors;
    return run.warnings || itemResult == msgErcWarnings ? msgErcWarnings : 0;
}

unsigned page::checkWires() {
    checkRun run(*this);
    cuiter it(wires);
    for (copper* w = it.first(); w; w = it.next()) {
        eachJunctionOf(w, [&](junction* j) {
            connRef pair;
            const int found = j->getConnectionPair(&pair, connRef{w, -1, -1});
            // The label counts only where the other side's connection is not one.
            const char* label = found == -1 && w->attributes ? w->attributes->getValueById(ATTR_LABEL) : nullptr;
            if (found == -1 && widthOf(label) > 1) {
                run.report(msgWireLabelSignals, "", j->anchor, 0);
                return;
            }
            if (found != 1 || !pair.item) return;
            int isPin = 0;
            const char* pinName = pair.item->signalName(pair.pin, &isPin);
            if (isPin && manySignals(pinName) && symbolTypeOf(pair.item) != 'e')
                run.report(msgWireOnBusPin, "", j->anchor, 0);
        });
    }
    return run.result();
}

unsigned page::runConnectionChecks() {
    const unsigned results[] = {checkBuses(), checkPorts(), checkParts(), checkWires()};
    for (unsigned r : results)
        if (r == msgErcErrors) return r;
    for (unsigned r : results)
        if (r) return r;
    return 0;
}

namespace {

// Shows a simulation result in the list on the layer: in a cleared result of that name (the values
// of the last showing were emptied), else in a new attribute, so that showing again adds nothing.
// The new attribute, or null when one was filled in.
attribute* setBiasAttribute(attrList* list, const std::string& name, const std::string& value, int layer) {
    for (list2pNode* n = list->head; n; n = n->next) {
        attribute* a = list->at(n);
        if (a->savedLayer == layer && !a->value[0] && strcasecmp(a->name(), name.c_str()) == 0) {
            a->setValue(value.c_str());
            return nullptr;
        }
    }
    attribute* a = attribute::attributeByName(name.c_str(), value.c_str());
    a->valueLayer = layer;
    a->savedLayer = layer;
    list->append(a);
    return a;
}

// The netlist name of a pin of a placed item: the hierarchy path, its reference, ':' and the pin's
// name, as the netlist writes part pins; empty for an item without a reference or a pin without a
// name.
std::string netlistPinName(schitem* item, int pin, const std::string& path) {
    const char* pinName = item->signalName(pin, nullptr);
    if (!pinName || !*pinName || !hasAttribute(item, ATTR_REFDES)) return std::string();
    return legalNetSymbols(withoutBrackets(path + attributeText(item, ATTR_REFDES) + ":" + pinName));
}

// The node of a wire: its net's name as the netlist knows it, else (a net that no label or port
// names) the node of a pin the wire joins, which the netlist records for every part pin.
bool nodeOfWire(copper* w, const std::string& path, netAliasLookup& alias, std::string& node) {
    std::string net;
    if (w->hierarchicalNetName(0, path.c_str(), net) == 0 && alias.translateName(net.c_str(), node)) return true;
    for (const joinedConnection& c : joinedConnections(w, -1)) {
        if (!c.isPin) continue;
        const std::string pin = netlistPinName(c.item, c.pin, path);
        if (!pin.empty() && pin != net && alias.translateName(pin.c_str(), node)) return true;
    }
    return false;
}

// Empties the values of the list's results on the layer.
void clearBiasAttributes(attrList* list, int layer) {
    for (list2pNode* n = list ? list->head : nullptr; n; n = n->next) {
        attribute* a = list->at(n);
        if (a->savedLayer == layer) a->setValue("");
    }
}

}  // namespace

int page::showBiasVoltages(biasResultLookup* results) {
    if (!design) return 0;
    netAliasLookup* alias = design->aliasLookup();
    clearBiasValues();
    if (!results) return 0;
    const std::string path = design->hierarchyPathText();
    std::vector<biasResult> found;
    cuiter wiresIt(wires);
    for (copper* w = wiresIt.first(); w; w = wiresIt.next()) {
        std::string node;
        if (!alias || !nodeOfWire(w, path, *alias, node)) continue;
        found.clear();
        if (!w->attributes) w->attributes = new attrList;
        // Kept on the wire, and shown on its text segment as a label is (a wire draws only what
        // its segments hold).
        segment* shownOn = w->textSegment();
        if (shownOn && !shownOn->attributes) shownOn->attributes = new attrList;
        auto show = [&](const std::string& name, const std::string& value) {
            setBiasAttribute(w->attributes, name, value, LAYER_SIM_VOLTAGES);
            if (!shownOn) return;
            const int before = shownOn->attributes->count();
            setBiasAttribute(shownOn->attributes, name, value, LAYER_SIM_VOLTAGES);
            if (shownOn->attributes->count() > before)
                shownOn->layoutLabel(shownOn->attributes->at(shownOn->attributes->tail));
        };
        if (results->find(node.c_str(), found)) {
            for (const biasResult& r : found) show(r.name, r.value);
        } else if (node == "0") {
            show("V", "0V");
        }
    }
    partiter partsIt(parts);
    for (part* p = partsIt.first(); p; p = partsIt.next()) {
        if (!p->symbol || !hasAttribute(p, ATTR_REFDES)) continue;
        const std::string ref = attributeText(p, ATTR_REFDES);
        for (int i = 0; i < p->pinCount && p->pins; ++i) {
            const char* pinName = p->pins[i].pinName();
            clearBiasAttributes(p->pins[i].attributes, LAYER_SIM_CURRENTS);
            if (!pinName || !*pinName) continue;
            if (p->attributes->findByName(("ipin(" + std::string(pinName) + ")").c_str())) continue;
            const std::string name = legalNetSymbols(withoutBrackets(path + ref + ":" + pinName));
            found.clear();
            if (!results->find(name.c_str(), found)) continue;
            // A current is drawn beside its pin, along the pin from its inner end.
            for (const biasResult& r : found)
                if (attribute* made = setBiasAttribute(p->pins[i].attributeList(), r.name, r.value, LAYER_SIM_CURRENTS))
                    p->pins[i].placeAtPin(made, p->anchor, p->symbol->origin(), p->rotation, p->mirrored);
        }
    }
    return 0;
}

void namedCountList::deleteAll() {
    for (namedCount* r : records) delete r;
    records.clear();
}

int namedCountList::countOf(int letter) const {
    int n = 0;
    for (const namedCount* r : records)
        if (r && r->value == letter) ++n;
    return n;
}
