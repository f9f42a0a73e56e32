// The page's connection checks (buses, ports, parts, wires and their combined result) and the bias
// values shown on wires and part pins.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "editor/draw/layers.h"
#include "editor/model/pageservices.h"
#include "editor/model/tests/netfixture.h"

using nettest::fakeAliases;
using nettest::fakeResults;
using nettest::netPage;
using nettest::testSymbol;

namespace {

// Builds small pages in memory, runs the page's connection checks on them and compares the result
// code and the reported findings with what is expected. A reporter object installs itself for as
// long as it lives and gathers the findings in the order they come, so a test has to create it
// before it calls a check. Most cases sit in one table whose rows build a fresh page, name the
// check to run and give the expected answer. The remaining tests cover the counting of directions,
// the place and texts a finding carries, the combined run of the checks, and the bias values put
// on wires and pins.
class findings : public checkFindingReporter {
public:
    std::vector<checkFinding> seen;
    // Reporting is redirected from this point on. The displaced reporter is kept so the destructor
    // can put it back, which means that nested objects of this class must end in the reverse order
    // of their creation.
    findings() { previous_ = setCheckFindingReporter(this); }
    ~findings() override { setCheckFindingReporter(previous_); }
    void report(const checkFinding& f) override { seen.push_back(f); }
    // Order and repeats are kept, so comparing with an expected list also fails when a finding
    // comes twice or in another order.
    std::vector<unsigned> numbers() const {
        std::vector<unsigned> out;
        for (const auto& f : seen) out.push_back(f.number);
        return out;
    }

private:
    checkFindingReporter* previous_ = nullptr;
};

TEST(NamedCounts, DirectionsAreCountedAndRecordsDeleted) {
    namedCountList ports;
    // Only the first element spells out its type; the list takes its element type from it, and the
    // braces after it are converted to that type.
    for (auto [name, dir] : {std::pair{"A", 'i'}, {"B", 'o'}, {"C", 'i'}, {"D", 'b'}})
        ports.append(new namedCount(name, dir));
    EXPECT_EQ(2, ports.countOf('i'));
    EXPECT_EQ(1, ports.countOf('o'));
    EXPECT_EQ(1, ports.countOf('b'));
    // The count of 'i' was 2 before this call, so a total that outlived the deleted records would
    // show up in the last check.
    ports.deleteAll();
    EXPECT_TRUE(ports.records.empty());
    EXPECT_EQ(0, ports.countOf('i'));
}

// Connections {pin, signal} for the signals first..first+count-1 of one pin (-1: a wire or bus).
std::vector<std::pair<int, int>> signals(int pin, int count) {
    // signals(-1, 4) gives {-1, 0}, {-1, 1}, {-1, 2}, {-1, 3}; a count of 0 gives an empty list.
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < count; ++i) out.push_back({pin, i});
    return out;
}

// One row of the table: build fills an empty page, check is the member function called on it, and
// the last two fields are the answers it must give.
struct scenario {
    const char* what;
    std::function<void(netPage&)> build;
    unsigned (page::*check)();
    // 0 when nothing was found, 2912 when there were only warnings, 2911 when there was an error.
    unsigned result;
    std::vector<unsigned> numbers;
};

TEST(ConnectionChecks, Table) {
    const scenario cases[] = {
        {"an unlabelled bus without junctions is only a warning",
         [](netPage& p) { p.addBus(nullptr); },
         &page::checkBuses,
         2912,
         {2917}},
        {"an unlabelled bus with a junction",
         [](netPage& p) { p.join(p.addBus(nullptr), -1, p.addWire("A"), -1); },
         &page::checkBuses,
         2911,
         {2913}},
        {"a malformed bus label",
         [](netPage& p) { p.join(p.addBus("D[0-7"), -1, p.addWire("A"), -1); },
         &page::checkBuses,
         2911,
         {2835}},
        {"a wire that is not a member of the bus",
         [](netPage& p) {
             // The range covers A0 to A7, so A9 names no member, although the connection itself
             // points at signal 0 of the bus.
             p.joinSignals(p.addBus("A[0-7]"), {{-1, 0}}, p.addWire("A9"), {{-1, -1}});
         },
         &page::checkBuses,
         2911,
         {2834}},
        {"a wire that is a member",
         [](netPage& p) {
             p.joinSignals(p.addBus("A[0-7]"), {{-1, 3}}, p.addWire("A3"), {{-1, -1}});
         },
         &page::checkBuses,
         0,
         {}},
        {"an unlabelled wire on a bus",
         [](netPage& p) {
             // The same connection to signal 3 as in the row before, but without the label A3 it
             // becomes an error.
             p.joinSignals(p.addBus("A[0-7]"), {{-1, 3}}, p.addWire(nullptr), {{-1, -1}});
         },
         &page::checkBuses,
         2911,
         {2915}},
        {"an eight-signal bus on a four-signal pin",
         [](netPage& p) {
             // The pin's name gives it four signals against the bus's eight. The four connections
             // pair up one to one, yet the difference in width is still an error.
             part* u1 = p.addPart(p.symbol('p', {"Q[0:3]"}), "U1");
             p.joinSignals(p.addBus("D[0-7]"), signals(-1, 4), u1, signals(0, 4));
         },
         &page::checkBuses,
         2911,
         {2836}},
        {"a bus on a pin with an automatic name",
         [](netPage& p) { p.join(p.addBus("D[0-7]"), -1, p.addPart(p.symbol('p', {"*VDD"}), "U1"), 0); },
         &page::checkBuses,
         0,
         {}},
        {"a bus on a pin of its width",
         [](netPage& p) { p.join(p.addBus("D[0-7]"), -1, p.addPart(p.symbol('p', {"Q[0:7]"}), "U1"), 0); },
         &page::checkBuses,
         0,
         {}},
        {"two different buses joined at two junctions warn once",
         [](netPage& p) {
             // The same two buses meet at (10, 0) and at (20, 0). The expected list holds 2934
             // once, so the warning belongs to the pair of buses and not to each junction.
             bus* a = p.addBus("A[0:3]");
             bus* b = p.addBus("B[0:3]", {0, 80}, {100, 80});
             p.joinSignals(a, signals(-1, 4), b, signals(-1, 4), {10, 0});
             p.joinSignals(a, signals(-1, 4), b, signals(-1, 4), {20, 0});
         },
         &page::checkBuses,
         2912,
         {2934}},
        {"a bus and a sub-bus of it",
         [](netPage& p) { p.joinSignals(p.addBus("A[0:7]"), signals(-1, 4), p.addBus("A[0:3]"), signals(-1, 4)); },
         &page::checkBuses,
         0,
         {}},

        {"an unlabelled port",
         [](netPage& p) { p.addPort(p.symbol('g', {"P"}), nullptr); },
         &page::checkPorts,
         2911,
         {2908}},
        {"a malformed port label",
         [](netPage& p) { p.addPort(p.symbol('g', {"P"}), "D[0-"); },
         &page::checkPorts,
         2911,
         {2914}},
        {"a port joined to nothing",
         [](netPage& p) { p.addPort(p.symbol('g', {"P"}), "VCC"); },
         &page::checkPorts,
         2912,
         {2918}},
        {"a port in another signal order than its bus",
         [](netPage& p) {
             // Both sides hold D0 to D3, but the port counts up and the bus counts down, so the
             // first signal is D0 on one side and D3 on the other.
             p.joinSignals(p.addPort(p.symbol('h', {"P"}), "D[0-3]"), signals(0, 4), p.addBus("D[3-0]"),
                           signals(-1, 4));
         },
         &page::checkPorts,
         2912,
         {2939}},
        {"a port on a bus of another name",
         [](netPage& p) {
             // Different names alone are no finding for a port, whereas two buses of different
             // names joined directly give warning 2934.
             p.joinSignals(p.addPort(p.symbol('h', {"P"}), "D[0-3]"), signals(0, 4), p.addBus("E[0-3]"),
                           signals(-1, 4));
         },
         &page::checkPorts,
         0,
         {}},
        {"a one-signal port on a four-signal pin",
         [](netPage& p) {
             // The port's side is its pin 0 with no signal named (-1), one signal against the
             // part's four. The ports' check calls this an error; the parts' check, given the same
             // wiring further down, only warns with 2933.
             p.joinSignals(p.addPort(p.symbol('o', {"P"}), "CLK"), {{0, -1}},
                           p.addPart(p.symbol('p', {"Q[0:3]"}), "U1"), signals(0, 4));
         },
         &page::checkPorts,
         2911,
         {2836}},

        {"two copies of a part on top of each other warn once",
         [](netPage& p) {
             // Both parts use one symbol and meet pin for pin, at two junctions. That must give a
             // single overlap warning, not one for each shared pin.
             testSymbol* r = p.symbol('p', {"1", "2"});
             part* a = p.addPart(r, "R1");
             part* b = p.addPart(r, "R2");
             p.join(a, 0, b, 0, {990, 1000});
             p.join(a, 1, b, 1, {1010, 1000});
         },
         &page::checkParts,
         2912,
         {2916}},
        {"a single-signal pin on a bus pin of another part",
         [](netPage& p) {
             part* a = p.addPart(p.symbol('p', {"D[0:3]"}), "U1", nullptr, {0, 0});
             part* b = p.addPart(p.symbol('p', {"X"}), "U2", nullptr, {50, 0});
             p.join(a, 0, b, 0);
         },
         &page::checkParts,
         2912,
         {2933}},
        {"a bus pin on another part's single pin, both parts' other pins on wires, warns once",
         [](netPage& p) {
             // The junction shared by the parts is made after U1's wire junction and before U2's.
             // It has to be found among the others on both parts and still be reported once, not
             // once from each side.
             part* a = p.addPart(p.symbol('p', {"D[0:3]", "Q"}), "U1", nullptr, {0, 0});
             part* b = p.addPart(p.symbol('p', {"X", "Y"}), "U2", nullptr, {50, 0});
             p.join(p.addWire("A", {0, 100}, {0, 200}), -1, a, 1, {0, 100});
             p.join(a, 0, b, 0);
             p.join(b, 1, p.addWire("B", {50, 100}, {50, 200}), -1, {50, 100});
         },
         &page::checkParts,
         2912,
         {2933}},
        {"two copies of a part on top of each other with wires on their pins warn once",
         [](netPage& p) {
             // Pins 0 and 1 coincide while pin 2 of each part goes to a wire of its own. Two
             // shared pins out of three still count as an overlap, and the wire junctions neither
             // hide the warning nor repeat it.
             testSymbol* r = p.symbol('p', {"1", "2", "3"});
             part* a = p.addPart(r, "R1");
             part* b = p.addPart(r, "R2");
             p.join(p.addWire("A", {990, 900}, {990, 800}), -1, a, 2, {990, 900});
             p.join(a, 0, b, 0, {990, 1000});
             p.join(a, 1, b, 1, {1010, 1000});
             p.join(b, 2, p.addWire("B", {1010, 900}, {1010, 800}), -1, {1010, 900});
         },
         &page::checkParts,
         2912,
         {2916}},
        {"one connection names a signal of a bus pin",
         [](netPage& p) {
             // Neither pin name lists more than one signal. It is the connection {0, 2}, naming
             // signal 2 of U1's pin, that makes that side count as a bus pin against the plain {0,
             // -1}.
             part* a = p.addPart(p.symbol('p', {"A"}), "U1", nullptr, {0, 0});
             part* b = p.addPart(p.symbol('p', {"B"}), "U2", nullptr, {50, 0});
             p.joinSignals(a, {{0, 2}}, b, {{0, -1}});
         },
         &page::checkParts,
         2912,
         {2933}},
        {"pins of the same width",
         [](netPage& p) {
             part* a = p.addPart(p.symbol('p', {"A"}), "U1", nullptr, {0, 0});
             p.join(a, 0, p.addPart(p.symbol('p', {"B"}), "U2", nullptr, {50, 0}), 0);
         },
         &page::checkParts,
         0,
         {}},
        {"a part's multi-signal pin on a wire is the wires' check, not the parts'",
         [](netPage& p) { p.join(p.addWire("A"), -1, p.addPart(p.symbol('p', {"D[0:3]"}), "U1"), 0); },
         &page::checkParts,
         0,
         {}},
        {"a part's multi-signal pin on a one-signal port's pin",
         [](netPage& p) {
             p.joinSignals(p.addPort(p.symbol('o', {"P"}), "CLK"), {{0, -1}},
                           p.addPart(p.symbol('p', {"Q[0:3]"}), "U1"), signals(0, 4));
         },
         &page::checkParts,
         2912,
         {2933}},
        {"a part's one-signal pin on a one-signal port's pin",
         [](netPage& p) {
             p.join(p.addPort(p.symbol('o', {"P"}), "CLK"), 0, p.addPart(p.symbol('p', {"Q"}), "U1"), 0);
         },
         &page::checkParts,
         0,
         {}},

        {"a wire label of two signals where the lookup is ambiguous",
         [](netPage& p) {
             // The wire's label lists two signals, but its side of the connection names none of
             // them (-1), while the bus side brings two.
             p.joinSignals(p.addWire("A,B"), {{-1, -1}}, p.addBus("X[0:1]"), signals(-1, 2));
         },
         &page::checkWires,
         2911,
         {2825}},
        {"a wire on a multi-signal pin",
         [](netPage& p) { p.join(p.addWire("A"), -1, p.addPart(p.symbol('p', {"D[0:3]"}), "U1"), 0); },
         &page::checkWires,
         2911,
         {2927}},
        {"a wire on a pin of two listed signals",
         [](netPage& p) { p.join(p.addWire("A"), -1, p.addPart(p.symbol('p', {"X,Y"}), "U1"), 0); },
         &page::checkWires,
         2911,
         {2927}},
        {"a wire on a one-signal pin",
         [](netPage& p) { p.join(p.addWire("A"), -1, p.addPart(p.symbol('p', {"X"}), "U1"), 0); },
         &page::checkWires,
         0,
         {}},
        {"a wire on a marker's pin",
         [](netPage& p) { p.join(p.addWire("A"), -1, p.addPart(p.symbol('e', {"D[0:3]"}), "M"), 0); },
         &page::checkWires,
         0,
         {}},
    };
    for (const auto& c : cases) {
        netPage p;
        // The rows run without a page location, so a check must cope with having none; the place
        // carried by a finding has its own test below.
        p.pg.location = nullptr;
        c.build(p);
        // Created after the page is built, so only what the check itself reports is gathered, and
        // destroyed at the end of each pass, so the next row starts with an empty list.
        findings seen;
        EXPECT_EQ(c.result, (p.pg.*c.check)()) << c.what;
        EXPECT_EQ(c.numbers, seen.numbers()) << c.what;
    }
}

TEST(ConnectionChecks, FindingsCarryThePlaceAndTheTexts) {
    netPage p;
    pageLocation where;
    where.number = 3;
    p.pg.location = &where;
    bus* a = p.addBus("A[0:3]");
    bus* b = p.addBus("B[0:3]", {0, 80}, {100, 80});
    // The finding must carry the junction's point, (10, 20), and not a point of either bus.
    p.joinSignals(a, signals(-1, 4), b, signals(-1, 4), {10, 20});
    p.addPort(p.symbol('g', {"P"}), "VCC", {300, 400});
    findings seen;
    p.pg.checkBuses();
    p.pg.checkPorts();
    // Stops the test here if the count is wrong, because the lines below index both entries.
    ASSERT_EQ(2u, seen.seen.size());
    const checkFinding& buses = seen.seen[0];
    // The buses are named without their ranges: A[0:3] appears as 'A'.
    EXPECT_EQ("Directly connecting two different buses is not supported. Ignoring connection between 'A' and 'B'",
              buses.formatted);
    EXPECT_EQ("TOP", buses.instanceName);
    EXPECT_EQ(3, buses.pageNumber);
    EXPECT_EQ(10.0, buses.x);
    EXPECT_EQ(20.0, buses.y);
    EXPECT_EQ(1, buses.warning);
    const checkFinding& port = seen.seen[1];
    // The text field holds just the port's label, while formatted holds the whole message with the
    // label filled in.
    EXPECT_EQ("VCC", port.text);
    EXPECT_EQ("Port VCC is not connected to anything", port.formatted);
    EXPECT_EQ(300.0, port.x);
    // The location was declared after the page and so is destroyed before it; the pointer is
    // cleared so the page never holds the address of a dead object.
    p.pg.location = nullptr;
}

TEST(ConnectionChecks, CombinedResult) {
    {
        netPage warningsOnly;
        warningsOnly.addBus(nullptr);                                  // 2917
        warningsOnly.addPort(warningsOnly.symbol('g', {"P"}), "VCC");  // 2918
        findings seen;
        // The bus warning must not end the run: the port check still follows it, and two warnings
        // together stay 2912.
        EXPECT_EQ(2912u, warningsOnly.pg.runConnectionChecks());
        EXPECT_EQ((std::vector<unsigned>{2917, 2918}), seen.numbers()) << "every check runs";
    }
    {
        netPage withError;
        withError.addBus(nullptr);                                 // a warning first
        withError.addPort(withError.symbol('g', {"P"}), nullptr);  // 2908, an error
        findings seen;
        // The bus check alone would give 2912 and comes first, but the error from the port
        // decides. 2911 is the smaller number, so the combined result is neither the first answer
        // nor the largest one.
        EXPECT_EQ(2911u, withError.pg.runConnectionChecks());
    }
    netPage clean;
    findings seen;
    EXPECT_EQ(0u, clean.pg.runConnectionChecks());
    EXPECT_TRUE(seen.seen.empty());
}

// Finds the first attribute that matches in both name and layer; one of the same name on another
// layer is passed over. A null list gives null, like a list without a match. The returned text
// belongs to the attribute, so it has to be looked up again after the values change.
const char* valueOn(attrList* list, const char* name, int layer) {
    for (list2pNode* n = list ? list->head : nullptr; n; n = n->next) {
        attribute* a = list->at(n);
        if (a->savedLayer == layer && std::string(a->name()) == name) return a->value;
    }
    return nullptr;
}

TEST(BiasValues, WiresAndPinsShowTheResults) {
    netPage p;
    fakeAliases aliases;
    // A wire's label is looked up with the design path in front: OUT becomes X1.OUT, which leads
    // to N0001 and its 2.50V. FLOAT leads to N0009, which has no result, so that wire shows
    // nothing.
    aliases.nodes = {{"X1.OUT", "N0001"}, {"X1.GND", "0"}, {"X1.FLOAT", "N0009"}};
    p.design.alias = &aliases;
    p.design.path = "X1.";
    fakeResults results;
    results.byName["N0001"] = {{"V", "2.50V", 0}};
    // Currents are found by path, part and pin name: X1. with R1 and pin 1 gives X1.R1:1. There is
    // no entry for pin 2, so it stays without a value.
    results.byName["X1.R1:1"] = {{"I", "1.00mA", 1}};
    wire* out = p.addWire("OUT");
    wire* ground = p.addWire("GND", {0, 100}, {100, 100});
    wire* floating = p.addWire("FLOAT", {0, 200}, {100, 200});
    part* r1 = p.addPart(p.symbol('p', {"1", "2"}), "R1");

    EXPECT_EQ(0, p.pg.showBiasVoltages(&results));
    EXPECT_STREQ("2.50V", valueOn(out->attributes, "V", LAYER_SIM_VOLTAGES));
    // A wire draws what its segments hold: the value is shown on its text segment.
    ASSERT_NE(nullptr, out->textSegment());
    EXPECT_STREQ("2.50V", valueOn(out->textSegment()->attributes, "V", LAYER_SIM_VOLTAGES));
    // No result is stored for node 0, so this value comes from the net being ground and not from a
    // lookup.
    EXPECT_STREQ("0V", valueOn(ground->attributes, "V", LAYER_SIM_VOLTAGES)) << "the ground net";
    EXPECT_EQ(nullptr, valueOn(floating->attributes, "V", LAYER_SIM_VOLTAGES));
    EXPECT_STREQ("1.00mA", valueOn(r1->pins[0].attributes, "I", LAYER_SIM_CURRENTS));
    EXPECT_EQ(nullptr, valueOn(r1->pins[1].attributes, "I", LAYER_SIM_CURRENTS));

    // Shown again with a new result: the old value is replaced, nothing is added.
    results.byName["N0001"] = {{"V", "3.00V", 0}};
    // Both counts are taken after the first showing, so they already include the shown value; a
    // second showing that appended instead of replacing would raise them.
    const int before = out->attributes->count();
    const int shownBefore = out->textSegment()->attributes->count();
    p.pg.showBiasVoltages(&results);
    EXPECT_STREQ("3.00V", valueOn(out->attributes, "V", LAYER_SIM_VOLTAGES));
    EXPECT_EQ(before, out->attributes->count());
    EXPECT_STREQ("3.00V", valueOn(out->textSegment()->attributes, "V", LAYER_SIM_VOLTAGES));
    EXPECT_EQ(shownBefore, out->textSegment()->attributes->count());
}

}  // namespace
