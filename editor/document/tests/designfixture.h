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
    modeltest::symbolMap symbols;
    // Blocks carry their own symbol; its record is written and read by this stand-in.
    modeltest::lineBlockRecords blockRecords;

    explicit testSchematic(attrList* targetList = nullptr, schematic* parentDesign = nullptr)
        : schematic(targetList, parentDesign) {
        modeltest::addFileSymbols(symbols);
    }
    modeltest::testSymbol* add(const char* name, int type) { return modeltest::addSymbol(symbols, name, type); }
    symdef* findSymbol(const char* name) override { return modeltest::findSymbolIn(symbols, name); }
};

using modeltest::addCopper;
using modeltest::placeItem;

inline junction* join(page& pg, point at, schitem* a, int pinA, schitem* b, int pinB) {
    return modeltest::joinItems(pg, at, a, pinA, b, pinB);
}

// Page 1: every item kind (part joined to a wire, block, port, marker, view point, title block,
// wire, bus, rectangle, text box); page 2: a part and a wire joined.
inline void fillPages(schematic& d, page& first, page& second) {
    modeltest::placeEveryKind(first, d);
    modeltest::addGraphics(first, d, "Two lines\r\nof text");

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
