// Pages that can be written to a file and read back, for the tests of the page file section and of
// the design file above it: `fileDesign` knows a symbol for every item kind by name (and the
// "UNKNOWN" stand-in) and keeps what the pages report; `fillEveryKind` puts one item of every kind
// on a page, every one with its symbol, so that the page writes and reads back whole.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/blocksym.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/testsymbol.h"

namespace modeltest {

// A block symbol record stand-in: "*symbol <name>", "*pins <n>"; installed while it lives.
class lineBlockRecords : public blockSymbolRecords {
public:
    lineBlockRecords();
    ~lineBlockRecords() override;
    int write(zfile& f, const blockSymbol& s) override;
    int read(zfile& f, std::string* line, blockSymbol* s) override;

private:
    blockSymbolRecords* previous_;
};

// Symbols made in code, by name.
using symbolMap = std::map<std::string, std::unique_ptr<testSymbol>>;
// A new symbol of the type under the name (replacing one of that name).
testSymbol* addSymbol(symbolMap& symbols, const char* name, int type);
// The symbol of that name; null when there is none.
symdef* findSymbolIn(const symbolMap& symbols, const char* name);
// The symbols every file design knows: R ('p', pins 1 and 2 at (-10, 0) and (10, 0)), BLOCK1 ('p',
// pin IN), GLOBAL ('g'), MARKER ('e'), VIEWPOINT ('v'), each with pin 1 at the origin, TITLEBLK
// ('k') and UNKNOWN ('p').
void addFileSymbols(symbolMap& symbols);

// Symbols known: those of addFileSymbols and OFFPAGE ('o', pin 1 at the origin).
class fileDesign : public testDesign {
public:
    std::map<std::string, std::unique_ptr<testSymbol>> symbols;
    std::vector<std::string> reports;  // "<message> <text>"
    int applied = 0;                   // the answer of targetsApplied
    int attachCalls = 0;
    lineBlockRecords blockRecords;

    fileDesign();
    // A new symbol of the type under the name (replacing one of that name).
    testSymbol* add(const char* name, int type);
    symdef* findSymbol(const char* name) override;
    int targetsApplied() override { return applied; }
    void reportAt(unsigned message, const char* extra, int pageNumber, const point* at) override;
    int attachPageFile(pageLocation* location, zfile* file, long length) override;
    // The number of reports of that message.
    int reported(unsigned message) const;
};

// An item drawn from the design's symbol of that name, placed at the point with the next id and
// added to the page.
template <class T>
T* placeItem(page& pg, designLink& d, T* item, const char* symbolName, point at) {
    item->itemId = d.nextItemId();
    item->setSymbolName(symbolName);
    item->anchor = at;
    item->setSymbol(d.findSymbol(symbolName), 1);
    if (auto* e = dynamic_cast<epart*>(item)) e->recomputePinPositions();
    item->addToPage(&pg, 0);
    return item;
}

// A wire or bus of one segment with a LABEL, added to the page.
template <class C>
C* addCopper(page& pg, designLink& d, point from, point to, const char* label) {
    auto* c = new C;
    c->itemId = d.nextItemId();
    c->anchor = from;
    segment* s = c->newSegment(&from);
    s->endPoint = to;
    s->itemId = d.nextItemId();
    c->addSegment(s);
    if (!c->attributes) c->attributes = new attrList;
    c->attributes->append(attribute::attributeById(ATTR_LABEL, label));
    c->addToPage(&pg, 0);
    return c;
}

// A junction joining pin (or -1: the whole item) of a to that of b, entered on both and the page.
junction* joinItems(page& pg, point at, schitem* a, int pinA, schitem* b, int pinB);

// The items every fill of a page begins with, in this order: the part R1 joined at its pin 2 to
// the wire N1, the block BLOCK1, the port VCC, a marker, a view point, a title block and the bus
// D[0:7]. Hands back the port and the bus, which fills join more to.
struct placedKinds {
    port* vcc;
    bus* dataBus;
};
placedKinds placeEveryKind(page& pg, designLink& d);

// A rectangle and a text box of the text, added to the page.
void addGraphics(page& pg, designLink& d, const char* text);

// Every item kind on one page: the part R1 joined at its pin 2 to the wire N1, the block BLOCK1, the
// port VCC joined to the wire VCC, a marker, a view point, a title block, the bus D[0:7] with the
// wire D3 joined to its member D3, the page's standard attributes, a rectangle and a text box of two
// lines with a tab.
void fillEveryKind(page& pg, fileDesign& d);

}  // namespace modeltest
