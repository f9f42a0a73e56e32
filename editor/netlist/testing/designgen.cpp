#include "editor/netlist/testing/designgen.h"

#include <map>
#include <tuple>

#include "editor/document/schematic.h"
#include "editor/foundation/nameutil.h"
#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/testsymbol.h"
#include "editor/netlist/schematicaccess.h"

namespace nlgen {

namespace {

// The block symbols the tests and the benchmark define, by name: their pins and the schematic
// their DEFAULT view names. Read back designs find them by name as the library would.
std::map<std::string, std::unique_ptr<modeltest::testSymbol>>& blockSymbols() {
    static std::map<std::string, std::unique_ptr<modeltest::testSymbol>> symbols;
    return symbols;
}

modeltest::testSymbol& portSymbol(int type) {
    static modeltest::testSymbol* interfacePort = [] {
        auto* s = new modeltest::testSymbol('h');
        s->addPin("1", 0, 0);
        return s;
    }();
    static modeltest::testSymbol* globalPort = [] {
        auto* s = new modeltest::testSymbol('g');
        s->addPin("1", 0, 0);
        return s;
    }();
    return type == 'g' ? *globalPort : *interfacePort;
}

}  // namespace

void defineBlockSymbol(const std::string& name, const std::vector<std::string>& pins,
                       const std::string& schematicFile) {
    auto s = std::make_unique<modeltest::testSymbol>('p');
    int y = 0;
    for (const std::string& p : pins) {
        s->addPin(p.c_str(), -10, y);
        y += 10;
    }
    s->views.emplace_back("DEFAULT", schematicFile);
    blockSymbols()[name] = std::move(s);
}

void addBlockView(const std::string& name, const std::string& view, const std::string& file) {
    auto it = blockSymbols().find(name);
    if (it != blockSymbols().end()) it->second->views.emplace_back(view, file);
}

int& liveCount() {
    static int live = 0;
    return live;
}

class genDesign : public schematic {
public:
    modeltest::testSymbol r{'p'}, c{'p'}, v{'p'}, m{'p'}, m4{'p'}, logic{'p'}, pkg{'p'};
    genDesign(const genDesign&) = delete;
    genDesign& operator=(const genDesign&) = delete;
    ~genDesign() override { --liveCount(); }
    genDesign() {
        ++liveCount();
        // A two-pin part with package pin numbers (layout netlists): pins "1" and "2".
        pkg.addPin("1", -10, 0, 'h', "1");
        pkg.addPin("2", 10, 0, 'h', "2");
        // A logic gate: inputs A and B, output Y (pin numbers 1, 2, 3), drawn and electrical types.
        for (auto [name, y, number, type] : {std::tuple{"A", 0, "1", 'i'}, {"B", 10, "2", 'i'}, {"Y", 0, "3", 'o'}}) {
            pindef* pin = logic.addPin(name, type == 'o' ? 10 : -10, y, 'h', number);
            pin->type = type;
            pin->setErcType(type);
        }
        for (modeltest::testSymbol* s : {&r, &c, &v}) {
            s->addPin("1", -10, 0);
            s->addPin("2", 10, 0);
        }
        m.addPin("D", -10, 0);
        m.addPin("S", 10, 0);
        m.addPin("G", 0, 10);
        m4.addPin("D", -10, 0);
        m4.addPin("S", 10, 0);
        m4.addPin("G", 0, 10);
        m4.addPin("B", 0, -10);
    }
    schematic* newDocument() const override { return new genDesign; }
    symdef* findSymbol(const char* name) override {
        if (name) {
            auto it = blockSymbols().find(name);
            if (it != blockSymbols().end()) return it->second.get();
            if (std::string(name) == "PORT") return &portSymbol('h');
            if (std::string(name) == "GLOBAL") return &portSymbol('g');
            if (std::string(name) == "NMOS4") return &m4;
        }
        switch (name && *name ? *name : 'R') {
        case 'C': return &c;
        case 'V': return &v;
        case 'M': return &m;
        case 'L': return &logic;
        case 'P': return &pkg;
        default: return &r;
        }
    }

    part* addPart(page& pg, const char* symbolName, point at, const char* refdes,
                  std::vector<std::pair<const char*, const char*>> attrs = {}) {
        modeltest::pageBuilder b(pg);
        part* p = b.addPart(symbolName, at, refdes);
        modeltest::testSymbol* sym = static_cast<modeltest::testSymbol*>(findSymbol(symbolName));
        p->symbol = sym;
        p->allocatePins(sym->pinCount());
        for (int i = 0; i < sym->pinCount(); ++i) p->pins[i].init(sym->pinAt(i));
        p->recomputePinPositions();
        for (auto& [n, val] : attrs) p->attributes->append(attribute::attributeByName(n, val));
        return p;
    }
    // Attributes kept with the part, their values not shown.
    static void addHidden(part* p, const std::vector<std::pair<std::string, std::string>>& attrs) {
        for (const auto& [n, val] : attrs) {
            attribute* a = attribute::attributeByName(n.c_str(), val.c_str());
            a->valueLayer = 0;
            p->attributes->append(a);
        }
    }
    wire* addWire(page& pg, point a, point b, const char* label = nullptr) {
        return modeltest::pageBuilder(pg).addWire(a, b, label);
    }
    // A junction between the part's pin and the wire, at the pin.
    junction* join(page& pg, part* p, int pin, wire* w) { return joinPin(pg, p, pin, w); }
    // An interface port labelled `label`, its pin on a wire labelled `net`; a port of several
    // signals sits on a bus of that name instead, joined member by member as the editor joins it.
    port* placePort(page& pg, const char* symbolName, point at, const char* label, const char* net) {
        port* p = barePort(pg, symbolName, at, label);
        const point from = p->pins[0].at, to{from.x, from.y + 50};
        const int members = label && *label ? bitRangeCount(label) : 0;
        if (members > 1) {
            bus* b = modeltest::pageBuilder(pg).addBus(from, to, net);
            auto* j = new junction;
            j->anchor = from;
            for (int i = 0; i < members; ++i) {
                j->addConnection(0, p, 0, i);
                j->addConnection(1, b, -1, i);
            }
            p->addJunction(j);
            b->addJunction(j);
            j->addToPage(&pg, 0);
            return p;
        }
        joinPin(pg, p, 0, addWire(pg, from, to, net));
        return p;
    }
    // A junction between an item's pin and a wire, at the pin.
    junction* joinPin(page& pg, epart* item, int pin, wire* w) {
        auto* j = new junction;
        j->anchor = item->pins[pin].at;
        j->addConnection(0, item, pin, -1);
        j->addConnection(1, w, -1, -1);
        item->addJunction(j);
        w->addJunction(j);
        j->addToPage(&pg, 0);
        return j;
    }
    // A wire from one item's pin to another's, joined to both at its ends.
    void link(page& pg, epart* a, int pinA, epart* b, int pinB, const char* label = nullptr) {
        wire* w = addWire(pg, a->pins[pinA].at, b->pins[pinB].at, label);
        joinPin(pg, a, pinA, w);
        joinPin(pg, b, pinB, w);
    }
    // A port of that kind ("PORT" or "GLOBAL") labelled `label`, with no wire yet.
    port* barePort(page& pg, const char* symbolName, point at, const char* label) {
        port* p = modeltest::pageBuilder(pg).addPort(symbolName, at, label);
        modeltest::testSymbol& sym = portSymbol(std::string(symbolName) == "GLOBAL" ? 'g' : 'h');
        p->symbol = &sym;
        p->allocatePins(sym.pinCount());
        for (int i = 0; i < sym.pinCount(); ++i) p->pins[i].init(sym.pinAt(i));
        p->recomputePinPositions();
        return p;
    }
    // A part whose pins each get a wire of their own (labelled by `nets`, null for none).
    part* placeWired(page& pg, const char* symbolName, point at, const char* refdes, std::vector<const char*> nets,
                     std::vector<std::pair<const char*, const char*>> attrs) {
        part* p = addPart(pg, symbolName, at, refdes, std::move(attrs));
        for (int i = 0; i < p->pinCount && i < static_cast<int>(nets.size()); ++i) {
            const point a = p->pins[i].at;
            wire* w = addWire(pg, a, point{a.x, a.y + 50}, nets[static_cast<std::size_t>(i)]);
            join(pg, p, i, w);
        }
        return p;
    }
};

// The hidden attributes of a heavy chain's part of that kind (0 R, 1 C, 2 NMOS).
static std::vector<std::pair<std::string, std::string>> heavyHidden(int kind) {
    switch (kind) {
    case 0: return {{"FOOTPRINT", "0603"}, {"TOLERANCE", "1%"}, {"PARTNO", "RC0603-1K"}};
    case 1: return {{"FOOTPRINT", "0402"}, {"TOLERANCE", "5%"}, {"VOLTAGE", "50V"}, {"PARTNO", "CC0402-1P"}};
    default: return {{"FOOTPRINT", "SOT23"}, {"PARTNO", "NM-SOT23"}};
    }
}

// A chain of R 1k, C 1p and NMOS parts, `perPage` a page, every connection a drawn wire: each
// part's second pin and the next part's first pin share a wire; the chain crosses pages by a
// label, the gates all meet on the labelled net VG, and both ends of the chain are on ground ("0"). With `blockParts`
// above 0 the chain is cut into blocks of that many parts, each block's nets named apart (distinct blocks).
namespace {
// A wire's attribute list, made as its first attribute makes it.
attrList* labelOf(wire* w) {
    if (!w->attributes) w->attributes = new attrList;
    return w->attributes;
}
}  // namespace

int writeChain(const std::string& path, int parts, int perPage, int blockParts, bool heavy) {
    genDesign d;
    if (int rc = d.createNew(path.c_str())) return rc;
    d.setupFlags = setupConnectViaLabel;
    page* pg = nullptr;
    wire* carry = nullptr;
    std::string carryLabel;  // the heavy chain's label of the carried wire
    int pageNo = 0;
    for (int i = 0; i < parts; ++i) {
        if (i % perPage == 0) {
            pg = d.insertPage(++pageNo, "chain");
            if (carry) {
                // A labelled wire crosses by its own label.
                const std::string label = carryLabel.empty() ? "CHAIN" + std::to_string(pageNo) : carryLabel;
                if (carryLabel.empty()) labelOf(carry)->append(attribute::attributeById(ATTR_LABEL, label.c_str()));
                carry = d.addWire(*pg, point{0, 0}, point{5, 0}, label.c_str());
            }
        }
        if (blockParts > 0 && i % blockParts == 0 && carry) {
            // A block ends on ground; the next one starts apart.
            labelOf(carry)->append(attribute::attributeById(ATTR_LABEL, "0"));
            carry = nullptr;
        }
        const int x = (i % perPage) * 40 + 20;
        const int kind = i % 3;
        const std::string ref = (kind == 0 ? "R" : kind == 1 ? "C" : "M") + std::to_string(i + 1);
        part* p =
            kind == 0
                ? d.addPart(*pg, "R", point{x, 100}, ref.c_str(), {{"VALUE", "1k"}, {"TEMPLATE", resistorTemplate}})
            : kind == 1
                ? d.addPart(*pg, "C", point{x, 100}, ref.c_str(), {{"VALUE", "1p"}, {"TEMPLATE", capacitorTemplate}})
            : heavy ? d.addPart(*pg, "NMOS4", point{x, 100}, ref.c_str(),
                                {{"MODEL", "NMOS1"}, {"W", "1u"}, {"L", "1u"}, {"TEMPLATE", mos4Template}})
                    : d.addPart(*pg, "M", point{x, 100}, ref.c_str(), {{"MODEL", "NMOS1"}, {"TEMPLATE", mosTemplate}});
        if (heavy) genDesign::addHidden(p, heavyHidden(kind));
        if (!carry) carry = d.addWire(*pg, point{x - 30, 100}, point{x - 10, 100}, "0");  // from ground
        d.join(*pg, p, 0, carry);
        // The heavy chain labels every net but the last and those where a block ends (on ground).
        const bool named = heavy && i + 1 < parts && (blockParts <= 0 || (i + 1) % blockParts != 0);
        carryLabel = named ? "N" + std::to_string(i + 1) : std::string();
        carry = d.addWire(*pg, point{x + 10, 100}, point{x + 30, 100}, named ? carryLabel.c_str() : nullptr);
        d.join(*pg, p, 1, carry);
        if (kind == 2) {
            const std::string gate = blockParts > 0 ? "VG" + std::to_string(i / blockParts) : std::string("VG");
            d.join(*pg, p, 2, d.addWire(*pg, point{x, 110}, point{x, 130}, gate.c_str()));
            if (heavy) d.join(*pg, p, 3, d.addWire(*pg, point{x, 90}, point{x, 70}, "0"));  // bulk on ground
        }
    }
    if (carry) labelOf(carry)->append(attribute::attributeById(ATTR_LABEL, "0"));  // back to ground
    return d.save(path.c_str());
}

int writeDesign(const std::string& path, const std::vector<std::vector<partSpec>>& pages, unsigned setup) {
    genDesign d;
    if (int rc = d.createNew(path.c_str())) return rc;
    d.setupFlags = setup;
    int n = 0;
    for (const auto& parts : pages) {
        page* pg = d.insertPage(++n, "fixture");
        int x = 100;
        for (const partSpec& ps : parts) {
            std::vector<std::pair<const char*, const char*>> attrs;
            for (const auto& [a, b] : ps.attrs) attrs.emplace_back(a.c_str(), b.c_str());
            std::vector<const char*> nets;
            for (const std::string& net : ps.nets) nets.push_back(net.empty() ? nullptr : net.c_str());
            if (ps.symbol == "PORT" || ps.symbol == "GLOBAL")
                d.placePort(*pg, ps.symbol.c_str(), point{x, 100}, ps.refdes.c_str(),
                            ps.nets.empty() || ps.nets[0].empty() ? ps.refdes.c_str() : ps.nets[0].c_str());
            else
                genDesign::addHidden(
                    d.placeWired(*pg, ps.symbol.c_str(), point{x, 100}, ps.refdes.c_str(), nets, attrs), ps.hidden);
            x += 200;
        }
    }
    return d.save(path.c_str());
}

int writeChainBlock(const std::string& path, int parts, bool heavy) {
    std::vector<partSpec> page{{"PORT", "IN", {}, {}}, {"PORT", "OUT", {}, {}}, {"GLOBAL", "0", {}, {}}};
    for (int i = 0; i < parts; ++i) {
        const std::string a = i == 0 ? "IN" : "N" + std::to_string(i);
        const std::string b = i == parts - 1 ? "OUT" : "N" + std::to_string(i + 1);
        const std::string ref = std::to_string(i + 1);
        switch (i % 3) {
        case 0: page.push_back({"R", "R" + ref, {a, b}, {{"VALUE", "1k"}, {"TEMPLATE", resistorTemplate}}}); break;
        case 1: page.push_back({"C", "C" + ref, {a, b}, {{"VALUE", "1p"}, {"TEMPLATE", capacitorTemplate}}}); break;
        default:
            if (heavy)
                page.push_back({"NMOS4",
                                "M" + ref,
                                {a, b, "VG", "0"},
                                {{"MODEL", "NMOS1"}, {"W", "1u"}, {"L", "1u"}, {"TEMPLATE", mos4Template}}});
            else page.push_back({"M", "M" + ref, {a, b, "VG"}, {{"MODEL", "NMOS1"}, {"TEMPLATE", mosTemplate}}});
        }
        if (heavy) page.back().hidden = heavyHidden(i % 3);
    }
    return writeDesign(path, {page});
}

int writeBlockRow(const std::string& path, const std::vector<std::string>& blockSymbols) {
    std::vector<std::vector<partSpec>> pages;
    for (std::size_t i = 0; i < blockSymbols.size(); ++i) {
        if (i % 1000 == 0) pages.emplace_back();
        pages.back().push_back(
            {blockSymbols[i], "X" + std::to_string(i + 1), {"T" + std::to_string(i), "T" + std::to_string(i + 1)}, {}});
    }
    if (pages.empty()) pages.emplace_back();
    pages.front().push_back({"V", "V1", {"T0", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", sourceTemplate}}});
    return writeDesign(path, pages);
}

// Every wire runs from one pin to another and is joined to both at its ends; no wire passes over
// a pin it is not joined to.
int writeDrawnBlock(const std::string& path, int series, unsigned setup, const std::string& value) {
    genDesign d;
    if (int rc = d.createNew(path.c_str())) return rc;
    d.setupFlags = setup;
    page* pg = d.insertPage(1, "block");
    // The pin the next series resistor starts on.
    epart* from = d.barePort(*pg, "PORT", point{0, 100}, "IN");
    int fromPin = 0;
    for (int i = 1; i <= series; ++i) {
        const std::string r = "R" + std::to_string(i), sh = "S" + std::to_string(i);
        part* rp = d.addPart(*pg, "R", point{i * 100, 100}, r.c_str(),
                             {{"VALUE", value.c_str()}, {"TEMPLATE", resistorTemplate}});
        d.link(*pg, from, fromPin, rp, 0);
        part* sp = d.addPart(*pg, "R", point{i * 100 + 20, 200}, sh.c_str(),
                             {{"VALUE", value.c_str()}, {"TEMPLATE", resistorTemplate}});
        d.link(*pg, rp, 1, sp, 0);
        port* ground = d.barePort(*pg, "GLOBAL", point{i * 100 + 30, 300}, "0");
        d.link(*pg, sp, 1, ground, 0);
        from = rp;
        fromPin = 1;
    }
    d.link(*pg, from, fromPin, d.barePort(*pg, "PORT", point{series * 100 + 100, 100}, "OUT"), 0);
    return d.save(path.c_str());
}

int writeDrawnTop(const std::string& path, const std::vector<std::string>& blockSymbols, unsigned setup) {
    genDesign d;
    if (int rc = d.createNew(path.c_str())) return rc;
    d.setupFlags = setup;
    page* pg = d.insertPage(1, "top");
    part* v = d.addPart(*pg, "V", point{0, 500}, "V1", {{"VALUE", "DC 1"}, {"TEMPLATE", sourceTemplate}});
    d.link(*pg, v, 1, d.barePort(*pg, "GLOBAL", point{10, 600}, "0"), 0);
    epart* from = v;
    int fromPin = 0;
    for (std::size_t k = 1; k <= blockSymbols.size(); ++k) {
        const std::string ref = "X" + std::to_string(k), node = "T" + std::to_string(k - 1);
        part* b = d.addPart(*pg, blockSymbols[k - 1].c_str(), point{static_cast<int>(k) * 200, 100}, ref.c_str());
        d.link(*pg, from, fromPin, b, 0, node.c_str());
        from = b;
        fromPin = 1;
    }
    // The last node's wire ends in the open.
    const std::string last = "T" + std::to_string(blockSymbols.size());
    const point end = from->pins[fromPin].at;
    wire* w = d.addWire(*pg, end, point{end.x + 50, end.y}, last.c_str());
    d.joinPin(*pg, from, fromPin, w);
    return d.save(path.c_str());
}

struct openedDesign::impl {
    genDesign doc;
    netlistDesign* adapter = makeNetlistDesign(doc);
    ~impl() { releaseNetlistDesign(adapter); }
};

openedDesign::openedDesign() : impl_(std::make_unique<impl>()) {}
openedDesign::~openedDesign() = default;
int openedDesign::open(const std::string& path) { return impl_->doc.read(path.c_str()); }
schematic& openedDesign::document() { return impl_->doc; }
schematic* newDocument() { return new genDesign; }
int liveDocuments() { return liveCount(); }
netlistDesign& openedDesign::design() { return *impl_->adapter; }
changeLog& openedDesign::changes() { return impl_->doc.changes; }
int openedDesign::loadAll() {
    for (int n = 1; n <= impl_->doc.pageCount(); ++n) {
        page* pg = nullptr;
        if (int rc = impl_->doc.loadPage(n, &pg)) return rc;
    }
    return 0;
}

}  // namespace nlgen
