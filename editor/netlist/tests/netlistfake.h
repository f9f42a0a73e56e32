// Designs made in code for the record, walk and naming tests: pages built with the model's page
// builder, symbols with pins, junctions with explicit connections, a design stand-in, a package
// stand-in and a sink for the reporter's messages.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/testsymbol.h"
#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/netlistwalk.h"
#include "editor/netlist/viewerlink.h"

namespace nltest {

// Only the number and the text of a message are kept; the other arguments of the handler calls are
// dropped.
struct captured {
    unsigned number;
    std::string text;
};

// Both ways of reporting end up in one list in order of arrival, so a test need not know which one
// the code under test used. It does not install itself: use capturedReports, or set and remove it
// by hand as a fixture does.
class captureHandler : public netlistErrorHandler {
public:
    std::vector<captured> messages;
    int report(const netlistMessage& m, const std::string&, viewerLink*) override {
        messages.push_back({m.number, m.text});
        return 1;
    }
    int reportText(unsigned number, const std::string& text, viewerLink*) override {
        messages.push_back({number, text});
        return 1;
    }
    int count(unsigned number) const {
        int n = 0;
        for (const captured& c : messages) n += c.number == number ? 1 : 0;
        return n;
    }
};

// A message viewer that keeps what it receives.
class fakeViewerLink : public viewerLink {
public:
    std::vector<viewerMessage> received;
    int sendMessage(const viewerMessage& m) override {
        received.push_back(m);
        return 1;
    }
};

// A captureHandler installed on the process-wide reporter for the holder's lifetime.
class capturedReports : public captureHandler {
public:
    // The design path is the same as fakeDesign's default file, so messages and design agree
    // without further setup.
    capturedReports() {
        theNetlistReporter().setDesign("/d/top.sch", nullptr);
        theNetlistReporter().setErrorHandler(this);
    }
    ~capturedReports() override {
        // The reporter outlives this object, so its pointer has to be removed here; clear() then
        // keeps state from reaching the next test.
        theNetlistReporter().setErrorHandler(nullptr);
        theNetlistReporter().clear();
    }
    // The reporter holds the address of this very object. A copy would not be installed, yet its
    // destructor would uninstall the original.
    capturedReports(const capturedReports&) = delete;
    capturedReports& operator=(const capturedReports&) = delete;
};

class fakePackage : public netlistPackage {
public:
    std::string defaultType;
    std::map<std::string, std::vector<std::string>> gates;              // package type -> gate types
    std::map<std::string, std::map<std::string, std::string>> pinGate;  // package type -> pin -> gate
    std::vector<std::string> shared;
    bool types = true;

    std::string defaultPackageType() const override { return defaultType; }
    std::vector<std::string> gateTypes(const std::string& t) const override {
        auto it = gates.find(t);
        return it == gates.end() ? std::vector<std::string>() : it->second;
    }
    bool hasPackageTypes() const override { return types; }
    // An unknown package type gives 1024. A known type with an unknown pin gives 0 and leaves gate
    // as the caller had it, so a caller should set gate beforehand.
    int gateOfPin(const std::string& t, const std::string&, const std::string& pin, std::string& gate) const override {
        auto it = pinGate.find(t);
        if (it == pinGate.end()) return 1024;
        auto g = it->second.find(pin);
        if (g != it->second.end()) gate = g->second;
        return 0;
    }
    std::vector<std::string> sharedPins(const std::string&) const override { return shared; }
};

// Answers the netlister from public fields that a test fills in directly; a part missing from
// packages or views simply has none. Neither the pages nor the packages are owned here, so they
// must outlive the design's use.
class fakeDesign : public netlistDesign {
public:
    std::vector<page*> pages;
    unsigned setup = 0;
    std::string path;
    std::string file = "/d/top.sch";
    std::string instance;
    std::string instanceKey;
    std::string xrf;
    std::unordered_map<const part*, const netlistPackage*> packages;
    std::unordered_map<const part*, std::string> views;
    std::map<std::string, std::string> attributes;  // the design's own (IMPL, FAMILY...)

    int pageCount() const override { return static_cast<int>(pages.size()); }
    // A page listed here cannot be read: pageAt gives null and the error.
    std::unordered_map<int, int> pageErrors;
    int lastError = 0;
    // Pages are numbered from 1, so pageAt(1) is pages[0], and pageErrors uses the same numbers.
    // Each call sets lastError anew: with pageErrors[2] = 5, pageAt(2) gives null and 5, while a
    // number past the end gives null and 0.
    page* pageAt(int n) override {
        const auto failed = pageErrors.find(n);
        lastError = failed == pageErrors.end() ? 0 : failed->second;
        if (lastError) return nullptr;
        return n >= 1 && n <= pageCount() ? pages[n - 1] : nullptr;
    }
    int lastPageError() const override { return lastError; }
    const std::string& fileName() const override { return file; }
    const std::string& baseName() const override {
        // Static because a reference is returned. It stays "top" even when a test changes file.
        static const std::string top = "top";
        return top;
    }
    unsigned setupFlags() const override { return setup; }
    // Returns instanceKey, not instance, which is what instanceName() gives; a test that sets only
    // one of them changes only one answer.
    std::string instanceText() const override { return instanceKey; }
    std::string pathText() const override { return path; }
    const netlistPackage* packageOf(const part* p) const override {
        auto it = packages.find(p);
        return it == packages.end() ? nullptr : it->second;
    }
    std::string viewSchematic(const part* p, const std::string&, std::string& full) const override {
        auto it = views.find(p);
        // A view "amp.sch" is returned as it is, with full set to "/d/amp.sch". Without a view
        // both are empty, so an old value in full does not survive.
        full = it == views.end() ? std::string() : "/d/" + it->second;
        return it == views.end() ? std::string() : it->second;
    }
    std::string crossReferencePath() const override { return xrf; }
    // The design name, file name and parent file name all come from file, so clearing it empties
    // the three together.
    const std::string& designName() const override { return file; }
    std::string parentFileName() const override { return file; }
    std::string instanceName() const override { return instance; }
    bool isTop() const override { return true; }
    std::string designAttribute(const std::string& name) const override {
        auto it = attributes.find(name);
        return it == attributes.end() ? std::string() : it->second;
    }
};

// A two-pin symbol of the type letter, pins "1" and "2" 10 units either side of the origin.
inline std::unique_ptr<modeltest::testSymbol> twoPinSymbol(int letter = 'p', const char* p1 = "1",
                                                           const char* p2 = "2") {
    auto s = std::make_unique<modeltest::testSymbol>(letter);
    s->addPin(p1, -10, 0);
    // A null second name gives a symbol with one pin, at index 0 on the left, as the port tests
    // use it.
    if (p2) s->addPin(p2, 10, 0);
    return s;
}

// Pages with items and junctions.
class board {
public:
    // Declared before pages, which hold its address, so that it is destroyed after them.
    modeltest::testDesign link;
    std::vector<std::unique_ptr<page>> pages;
    fakeDesign design;

    page& addPage() {
        // Held by unique_ptr so that a page keeps its address when the vector grows; the design's
        // plain pointer and the returned reference stay good after more pages are added.
        pages.push_back(std::make_unique<page>(0, &link, nullptr));
        design.pages.push_back(pages.back().get());
        return *pages.back();
    }
    // Counts from 0, unlike the design's pageAt(): pg(0) is pageAt(1).
    page& pg(int i = 0) { return *pages[static_cast<std::size_t>(i)]; }

    part* addPart(page& p, modeltest::testSymbol& sym, point at, const char* refdes,
                  std::vector<std::pair<const char*, const char*>> attrs = {}) {
        modeltest::pageBuilder b(p);
        part* pt = b.addPart("SYM", at, refdes);
        // Only the address is stored, so the symbol must live as long as the part is used; the
        // tests keep it in a local of their own.
        pt->symbol = &sym;
        pt->allocatePins(sym.pinCount());
        for (int i = 0; i < sym.pinCount(); ++i) pt->pins[i].init(sym.pinAt(i));
        // Comes last of the pin steps, since it needs the pins allocated and tied to the symbol.
        // With the two-pin symbol at x = 100 the pins belong at 90 and 110, where the tests start
        // their wires.
        pt->recomputePinPositions();
        for (auto& [n, v] : attrs) pt->attributes->append(attribute::attributeByName(n, v));
        return pt;
    }
    port* addPort(page& p, modeltest::testSymbol& sym, point at, const char* label) {
        modeltest::pageBuilder b(p);
        port* pt = b.addPort("PORT", at, label);
        pt->symbol = &sym;
        pt->allocatePins(sym.pinCount());
        for (int i = 0; i < sym.pinCount(); ++i) pt->pins[i].init(sym.pinAt(i));
        pt->recomputePinPositions();
        return pt;
    }
    wire* addWire(page& p, point a, point b, const char* label = nullptr) {
        return modeltest::pageBuilder(p).addWire(a, b, label);
    }
    bus* addBus(page& p, point a, point b, const char* label = nullptr) {
        return modeltest::pageBuilder(p).addBus(a, b, label);
    }
    // A junction between an item's pin (signal) and a copper (signal; -1 the whole wire).
    junction* join(page& p, epart* item, int pin, copper* c, int itemSignal = -1, int copperSignal = -1) {
        auto* j = new junction;
        // The junction is placed at the copper's anchor, not at the pin, and nothing checks that
        // the two meet. The caller has to lay the wire so that it starts on the pin.
        j->anchor = c->anchor;
        j->addConnection(0, item, pin, itemSignal);
        j->addConnection(1, c, -1, copperSignal);
        // Both sides must know the junction as well as the junction knowing them, or a walk could
        // follow the link in one direction only.
        item->addJunction(j);
        c->addJunction(j);
        j->addToPage(&p, 0);
        return j;
    }
    // Two coppers joined at a point.
    junction* join(page& p, copper* a, copper* b, int signalA = -1, int signalB = -1) {
        auto* j = new junction;
        // Uses the anchor of a, so b should pass through that point. The pin is -1 on both sides,
        // as coppers have none.
        j->anchor = a->anchor;
        j->addConnection(0, a, -1, signalA);
        j->addConnection(1, b, -1, signalB);
        a->addJunction(j);
        b->addJunction(j);
        j->addToPage(&p, 0);
        return j;
    }
};

}  // namespace nltest
