/*
 * Fills pages with items for tests that write and read them back. Symbols are made in code and
 * owned by a map; the design looks them up by name for the items placed on a page. Placing gives
 * an item its id, symbol and anchor before it joins the page, and junctions are added once both
 * their items exist. Block symbol records go through a two-line text format while its handler is
 * installed.
 */
#include "editor/model/testing/pagefilefixture.h"

#include "editor/draw/layers.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/junction.h"
#include "editor/model/schgraph.h"
#include "editor/model/symitems.h"
#include "editor/model/textbox.h"

namespace modeltest {

lineBlockRecords::lineBlockRecords() : previous_(setBlockSymbolRecords(this)) {}
lineBlockRecords::~lineBlockRecords() { setBlockSymbolRecords(previous_); }

int lineBlockRecords::write(zfile& f, const blockSymbol& s) {
    return f.printf("*symbol %s\n*pins %d\n", s.name.c_str(), s.pins.count());
}

int lineBlockRecords::read(zfile& f, std::string* line, blockSymbol* s) {
    // The prefix `*symbol ` has 8 characters, so `*symbol BLOCK1` gives `BLOCK1`; a line no longer
    // than the prefix gives an empty name.
    s->name = line->size() > 8 ? line->substr(8) : std::string();
    char buf[256];
    int err = 0;
    // This line is the pin count, which is read past and not stored. If it is missing the read
    // fails with 1.
    if (!f.readLine(buf, sizeof buf, &err)) return 1;
    // The next line is handed back to the caller through `line`. Having none is no error: `line`
    // comes back empty with result 0.
    if (!f.readLine(buf, sizeof buf, &err)) {
        line->clear();
        return 0;
    }
    *line = buf;
    return 0;
}

testSymbol* addSymbol(symbolMap& symbols, const char* name, int type) {
    auto s = std::make_unique<testSymbol>(type);
    // The plain pointer is taken before the move, since `s` is empty afterwards. The map owns the
    // symbol, so the pointer is good until that name is replaced or the map goes.
    testSymbol* made = s.get();
    symbols[name] = std::move(s);
    return made;
}

symdef* findSymbolIn(const symbolMap& symbols, const char* name) {
    auto found = symbols.find(name ? name : "");
    return found == symbols.end() ? nullptr : found->second.get();
}

void addFileSymbols(symbolMap& symbols) {
    testSymbol* r = addSymbol(symbols, "R", 'p');
    r->addPin("1", -10, 0);
    r->addPin("2", 10, 0);
    addSymbol(symbols, "BLOCK1", 'p')->addPin("IN", -20, 0);
    addSymbol(symbols, "GLOBAL", 'g')->addPin("1", 0, 0);
    addSymbol(symbols, "MARKER", 'e')->addPin("1", 0, 0);
    addSymbol(symbols, "VIEWPOINT", 'v')->addPin("1", 0, 0);
    addSymbol(symbols, "TITLEBLK", 'k');
    addSymbol(symbols, "UNKNOWN", 'p');
}

fileDesign::fileDesign() {
    addFileSymbols(symbols);
    add("OFFPAGE", 'o')->addPin("1", 0, 0);
}

testSymbol* fileDesign::add(const char* name, int type) { return addSymbol(symbols, name, type); }

symdef* fileDesign::findSymbol(const char* name) { return findSymbolIn(symbols, name); }

void fileDesign::reportAt(unsigned message, const char* extra, int, const point*) {
    reports.push_back(std::to_string(message) + " " + (extra ? extra : ""));
}

// Counts the call, then lets the base class do the work.
int fileDesign::attachPageFile(pageLocation* location, zfile* file, long length) {
    ++attachCalls;
    return designLink::attachPageFile(location, file, length);
}

int fileDesign::reported(unsigned message) const {
    int n = 0;
    // The blank belongs to the prefix, so counting message 12 does not also count 123. reportAt
    // writes it even when there is no extra text.
    const std::string prefix = std::to_string(message) + " ";
    for (const std::string& r : reports) n += r.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// The junction is entered on both items as well as on the page, so it can be reached from either
// side. A pin of -1 stands for the whole item.
junction* joinItems(page& pg, point at, schitem* a, int pinA, schitem* b, int pinB) {
    auto* j = new junction;
    j->anchor = at;
    j->addConnection(0, a, pinA, -1);
    j->addConnection(1, b, pinB, -1);
    a->addJunction(j);
    b->addJunction(j);
    j->addToPage(&pg, 0);
    return j;
}

placedKinds placeEveryKind(page& pg, designLink& d) {
    auto* r1 = placeItem(pg, d, new part, "R", point{100, 100});
    r1->setRefdes("R1");
    // The block is made by its own factory and takes no symbol by name, so the steps of placeItem
    // are written out here, with the box computed as well.
    block* blk = block::newBlock();
    blk->anchor = point{400, 100};
    blk->assignId(d.nextItemId(), nullptr);
    blk->recomputePinPositions();
    blk->recomputeBox();
    blk->addToPage(&pg, 0);
    auto* vcc = placeItem(pg, d, new port, "GLOBAL", point{200, 300});
    vcc->attributes->append(attribute::attributeById(ATTR_LABEL, "VCC"));
    auto* m = placeItem(pg, d, new marker, "MARKER", point{300, 300});
    m->attributes->append(attribute::attributeById(ATTR_MARKERTYPE, "NODE", 0));
    auto* v = placeItem(pg, d, new setviewpt, "VIEWPOINT", point{350, 300});
    v->attributes->append(attribute::attributeById(ATTR_MARKERTYPE, "VIEWPOINT", 0));
    placeItem(pg, d, new annotation, "TITLEBLK", point{900, 700});
    wire* w = addCopper<wire>(pg, d, point{110, 100}, point{200, 100}, "N1");
    bus* b = addCopper<bus>(pg, d, point{500, 200}, point{600, 200}, "D[0:7]");
    // Pin indexes count from 0, so 1 is the pin named `2`. It lies at (10, 0) from the part's
    // anchor (100, 100), which gives the point (110, 100) where the wire starts.
    joinItems(pg, point{110, 100}, r1, 1, w, -1);
    return placedKinds{vcc, b};
}

void addGraphics(page& pg, designLink& d, const char* text) {
    zrect r(10, 10, 50, 40, LAYER_ANN_GRAPHICS);
    auto* g = new schGraph(&r);
    g->itemId = d.nextItemId();
    g->addToPage(&pg, 0);
    box frame{20, 500, 220, 560};
    textbox t(text, &frame, LAYER_TEXT2);
    auto* tg = new schGraph(&t);
    tg->itemId = d.nextItemId();
    tg->addToPage(&pg, 0);
}

void fillEveryKind(page& pg, fileDesign& d) {
    const placedKinds placed = placeEveryKind(pg, d);
    port* vcc = placed.vcc;
    bus* b = placed.dataBus;
    // The port on a wire of its own, and a wire taking member D3 of the bus.
    wire* vccWire = addCopper<wire>(pg, d, point{200, 300}, point{250, 300}, "VCC");
    // The port's pin is at its symbol's origin, so the joint is the port's own anchor, where this
    // wire begins.
    joinItems(pg, point{200, 300}, vcc, 0, vccWire, -1);
    wire* d3 = addCopper<wire>(pg, d, point{550, 200}, point{550, 300}, "D3");
    // Built by hand because joinItems passes -1 as the last argument for both sides, while the bus
    // side needs member 3 here. The point (550, 200) lies on the bus, which runs from x 500 to 600
    // at y 200.
    auto* member = new junction;
    member->anchor = point{550, 200};
    member->addConnection(0, b, -1, 3);
    member->addConnection(1, d3, -1, -1);
    b->addJunction(member);
    d3->addJunction(member);
    member->addToPage(&pg, 0);
    pg.addStandardAttributes();
    addGraphics(pg, d, "Two lines\r\nof\ttext");
}

}  // namespace modeltest
