// Pages wired in code for the tests of net names, markers, view points and page checks: symbols of
// every kind the rules tell apart, parts with a reference and a template, and junctions that join
// two items pin to pin (or as a whole wire or bus).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/page.h"
#include "editor/model/pageservices.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/simfakes.h"
#include "editor/model/testing/testsymbol.h"

namespace nettest {

using modeltest::testSymbol;

using modeltest::fakeAliases;
using modeltest::fakeResults;

// A design stand-in with a hierarchy path text and the simulation links.
class netDesign : public modeltest::testDesign {
public:
    std::string path;
    std::string instance = "TOP";
    netAliasLookup* alias = nullptr;
    int biasResults = 1;
    int loads = 0;
    std::string hierarchyPathText() override { return path; }
    std::string instanceName() override { return instance; }
    netAliasLookup* aliasLookup() override { return alias; }
    int hasBiasResults() override { return biasResults; }
    biasResultLookup* loadBiasResults() override {
        ++loads;
        return nullptr;
    }
};

// A page with symbols and makers of wired items; the page owns the items.
class netPage {
public:
    netDesign design;
    page pg{0, &design, nullptr};
    modeltest::pageBuilder build{pg};
    std::vector<std::unique_ptr<testSymbol>> symbols;

    // A symbol of the type letter with the pins named (one a name, at x = 0, 10, 20...).
    testSymbol* symbol(int type, std::vector<const char*> pinNames) {
        auto s = std::make_unique<testSymbol>(type);
        int x = 0;
        for (const char* n : pinNames) {
            s->addPin(n, x, 0);
            x += 10;
        }
        symbols.push_back(std::move(s));
        return symbols.back().get();
    }

    part* addPart(testSymbol* sym, const char* refdes, const char* templ = nullptr, point at = {1000, 1000}) {
        auto* p = new part;
        p->itemId = design.nextItemId();
        p->setSymbolName("PART");
        p->anchor = at;
        p->setSymbol(sym, 0);
        p->recomputePinPositions();
        if (refdes) p->attributes->append(attribute::attributeById(ATTR_REFDES, refdes));
        if (templ) p->attributes->append(attribute::attributeById(ATTR_TEMPLATE, templ));
        p->addToPage(&pg, 0);
        return p;
    }

    port* addPort(testSymbol* sym, const char* label, point at = {500, 500}) {
        auto* p = new port;
        p->itemId = design.nextItemId();
        p->setSymbolName("PORT");
        p->anchor = at;
        p->setSymbol(sym, 0);
        p->recomputePinPositions();
        if (label) p->attributes->append(attribute::attributeById(ATTR_LABEL, label));
        p->addToPage(&pg, 0);
        return p;
    }

    marker* addMarker(int kind, testSymbol* sym) {
        auto* m = new marker(design.nextItemId(), kind, sym);
        m->setSymbolName("MARKER");
        // Linked as the page reader links it: the tests join it themselves (`join`).
        m->linkIntoList(&pg);
        return m;
    }

    setviewpt* addViewPoint(testSymbol* sym) {
        auto* v = new setviewpt(design.nextItemId(), sym);
        v->setSymbolName("VIEWPOINT");
        v->addToPage(&pg, 0);
        return v;
    }

    wire* addWire(const char* label, point from = {0, 0}, point to = {100, 0}) {
        return build.addWire(from, to, label);
    }
    bus* addBus(const char* label, point from = {0, 50}, point to = {100, 50}) { return build.addBus(from, to, label); }

    // Joins pin `pinA` of a (-1: a wire or bus as a whole) with pin `pinB` of b at the point.
    junction* join(schitem* a, int pinA, schitem* b, int pinB, point at = {10, 0}) {
        return joinSignals(a, {{pinA, -1}}, b, {{pinB, -1}}, at);
    }
    // A junction whose sides list the given {pin, signal} connections.
    junction* joinSignals(schitem* a, std::vector<std::pair<int, int>> connsA, schitem* b,
                          std::vector<std::pair<int, int>> connsB, point at = {10, 0}) {
        auto* j = new junction;
        j->anchor = at;
        for (auto c : connsA) j->addConnection(0, a, c.first, c.second);
        for (auto c : connsB) j->addConnection(1, b, c.first, c.second);
        a->addJunction(j);
        if (b != a) b->addJunction(j);
        j->addToPage(&pg, 0);
        return j;
    }
};

}  // namespace nettest
