// A design for the document's tests: the schematic document with a few symbols made in code (so
// that pages read without library files), and a builder of a two-page design with every section
// and every item kind.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "editor/document/schematic.h"
#include "editor/draw/layers.h"
#include "editor/draw/zrect.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/schgraph.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/pagefilefixture.h"
#include "editor/model/testing/testsymbol.h"
#include "editor/model/textbox.h"

namespace doctest {

class testSchematic : public schematic {
public:
    std::map<std::string, std::unique_ptr<modeltest::testSymbol>> symbols;
    // Blocks carry their own symbol; its record is written and read by this stand-in.
    modeltest::lineBlockRecords blockRecords;

    explicit testSchematic(attrList* targetList = nullptr, schematic* parentDesign = nullptr)
        : schematic(targetList, parentDesign) {
        modeltest::testSymbol* r = add("R", 'p');
        r->addPin("1", -10, 0);
        r->addPin("2", 10, 0);
        add("BLOCK1", 'p')->addPin("IN", -20, 0);
        add("GLOBAL", 'g')->addPin("1", 0, 0);
        add("MARKER", 'e')->addPin("1", 0, 0);
        add("VIEWPOINT", 'v')->addPin("1", 0, 0);
        add("TITLEBLK", 'k');
        add("UNKNOWN", 'p');
    }
    modeltest::testSymbol* add(const char* name, int type) {
        auto s = std::make_unique<modeltest::testSymbol>(type);
        modeltest::testSymbol* made = s.get();
        symbols[name] = std::move(s);
        return made;
    }
    symdef* findSymbol(const char* name) override {
        auto found = symbols.find(name ? name : "");
        return found == symbols.end() ? nullptr : found->second.get();
    }
};

template <class T>
T* placeItem(page& pg, schematic& d, T* item, const char* symbolName, point at) {
    item->itemId = d.nextItemId();
    item->setSymbolName(symbolName);
    item->anchor = at;
    item->setSymbol(d.findSymbol(symbolName), 1);
    if (auto* e = dynamic_cast<epart*>(item)) e->recomputePinPositions();
    item->addToPage(&pg, 0);
    return item;
}

template <class C>
C* addCopper(page& pg, schematic& d, point from, point to, const char* label) {
    auto* c = new C;
    c->itemId = d.nextItemId();
    c->anchor = from;
    segment* s = c->newSegment(&from);
    s->endPoint = to;
    s->itemId = d.nextItemId();
    c->addSegment(s);
    c->attributes->append(attribute::attributeById(ATTR_LABEL, label));
    c->addToPage(&pg, 0);
    return c;
}

inline junction* join(page& pg, point at, schitem* a, int pinA, schitem* b, int pinB) {
    auto* j = new junction;
    j->anchor = at;
    j->addConnection(0, a, pinA, -1);
    j->addConnection(1, b, pinB, -1);
    a->addJunction(j);
    b->addJunction(j);
    j->addToPage(&pg, 0);
    return j;
}

// Page 1: every item kind (part joined to a wire, block, port, marker, view point, title block,
// wire, bus, rectangle, text box); page 2: a part and a wire joined.
inline void fillPages(schematic& d, page& first, page& second) {
    auto* r1 = placeItem(first, d, new part, "R", point{100, 100});
    r1->setRefdes("R1");
    block* blk = block::newBlock();
    blk->anchor = point{400, 100};
    blk->assignId(d.nextItemId(), nullptr);
    blk->recomputePinPositions();
    blk->recomputeBox();
    blk->addToPage(&first, 0);
    auto* vcc = placeItem(first, d, new port, "GLOBAL", point{200, 300});
    vcc->attributes->append(attribute::attributeById(ATTR_LABEL, "VCC"));
    auto* m = placeItem(first, d, new marker, "MARKER", point{300, 300});
    m->attributes->append(attribute::attributeById(ATTR_MARKERTYPE, "NODE", 0));
    auto* v = placeItem(first, d, new setviewpt, "VIEWPOINT", point{350, 300});
    v->attributes->append(attribute::attributeById(ATTR_MARKERTYPE, "VIEWPOINT", 0));
    placeItem(first, d, new annotation, "TITLEBLK", point{900, 700});
    wire* w = addCopper<wire>(first, d, point{110, 100}, point{200, 100}, "N1");
    addCopper<bus>(first, d, point{500, 200}, point{600, 200}, "D[0:7]");
    join(first, point{110, 100}, r1, 1, w, -1);
    zrect r(10, 10, 50, 40, LAYER_ANN_GRAPHICS);
    auto* g = new schGraph(&r);
    g->itemId = d.nextItemId();
    g->addToPage(&first, 0);
    box frame{20, 500, 220, 560};
    textbox t("Two lines\r\nof text", &frame, LAYER_TEXT2);
    auto* tg = new schGraph(&t);
    tg->itemId = d.nextItemId();
    tg->addToPage(&first, 0);

    auto* r2 = placeItem(second, d, new part, "R", point{100, 100});
    r2->setRefdes("R2");
    wire* w2 = addCopper<wire>(second, d, point{90, 100}, point{20, 100}, "N1");
    join(second, point{90, 100}, r2, 0, w2, -1);
}

// A new design at `path` with two pages and every section; 0 or the first error.
inline int buildTwoPageDesign(testSchematic& d, const std::string& path) {
    if (int rc = d.createNew(path.c_str())) return rc;
    page* first = d.insertPage(1, "first page");
    page* second = d.insertPage(2, "second");
    fillPages(d, *first, *second);
    d.counters.expand("R?");
    d.counters.expand("U?A");
    d.setAttribute("TITLE", "Two pages");
    d.setAttribute("NetlistFormat", "Flat");
    d.addSymbolLibrarySpec("parts");
    d.loadLibraries();
    d.analysisLines = {"@analysis", "TRAN 1 0 1u 1n"};
    d.tessaryLines = {"@tessary", "LENGTH 5"};
    d.hasTessary = 1;
    auto* t = new targetAttr("1;2:", "VALUE", "10k");
    t->flags |= ATTR_ELSEWHERE;
    d.targets->append(t);
    auto* t2 = new targetAttr("2;13:", "VALUE", "22k");
    t2->flags |= ATTR_ELSEWHERE;
    d.targets->append(t2);
    d.translators.append(attribute::attributeByName("SPICE", "KELBOR"));
    d.changes.append(std::make_unique<changeRecord>(0, nullptr, 'n', 0, "", 0));
    d.changes.append(std::make_unique<changeRecord>(0, nullptr, 'i', 0, "EDIF", 0));
    d.changes.append(std::make_unique<changeRecord>(0, nullptr, 'c', 0, "", 0));
    d.touch();
    return d.save(path.c_str());
}

}  // namespace doctest
