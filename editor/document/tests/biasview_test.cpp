// The bias values of a results file shown on a page: voltages on wires through the netlist
// aliases, currents on part pins, and the ground net.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "editor/document/biasview.h"
#include "editor/document/tests/designfixture.h"
#include "editor/draw/layers.h"
#include "editor/model/page.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/simfakes.h"
#include "editor/model/testing/testsymbol.h"
#include "testsupport/sandbox.h"

namespace {

std::string fixture(const char* name) { return std::string(SUITE_TEST_FIXTURES) + "/biaspoint/" + name; }

// A design below the top of a hierarchy. Its path goes in front of a net's name before the alias
// lookup: the net OUT is looked up as X1.OUT, which gives the node out, and the table holds that
// as Out.
struct nestedDesign : modeltest::testDesign {
    modeltest::fakeAliases aliases;
    std::string hierarchyPathText() override { return "X1."; }
    netAliasLookup* aliasLookup() override { return &aliases; }
};

// Lists the attributes on one layer as name=value in list order. A null list gives an empty
// result, so a pin or wire without attributes can be passed as it is.
std::vector<std::string> shown(attrList* list, int layer) {
    std::vector<std::string> out;
    for (list2pNode* n = list ? list->head : nullptr; n; n = n->next) {
        attribute* a = list->at(n);
        if (a->savedLayer == layer) out.push_back(std::string(a->name()) + "=" + a->value);
    }
    return out;
}

TEST(BiasView, FixtureResultsOnWiresAndPins) {
    testsupport::Sandbox box;  // the results file is claimed while it is read
    nestedDesign design;
    design.aliases.nodes = {{"X1.OUT", "out"}, {"X1.GND", "0"}};
    page pg(0, &design, nullptr);
    modeltest::pageBuilder build(pg);
    wire* out = build.addWire(point{0, 0}, point{100, 0}, "OUT");
    wire* ground = build.addWire(point{0, 100}, point{100, 100}, "GND");
    modeltest::testSymbol resistor;
    resistor.addPin("1", 0, 0);
    resistor.addPin("2", 20, 0);
    auto* r1 = new part;
    r1->itemId = design.nextItemId();
    r1->setSymbolName("R");
    r1->setSymbol(&resistor, 0);
    r1->recomputePinPositions();
    // With the path X1. and pin 1 this designator leads to the table's x1.r1:1, again without
    // regard to case.
    r1->attributes->append(attribute::attributeById(ATTR_REFDES, "R1"));
    r1->addToPage(&pg, 0);

    auto results = openBiasResults(fixture("normal.1op"), 3);
    ASSERT_NE(nullptr, results);
    // Despite its name, this one call also writes the pin currents checked below, on a layer of
    // their own.
    EXPECT_EQ(0, pg.showBiasVoltages(results.get()));
    EXPECT_EQ((std::vector<std::string>{"V=2.50V", "V=-1.25V"}), shown(out->attributes, LAYER_SIM_VOLTAGES))
        << "every record of the node, found without regard to case";
    // The table has no entry for node 0, so the 0V does not come from the file.
    EXPECT_EQ((std::vector<std::string>{"V=0V"}), shown(ground->attributes, LAYER_SIM_VOLTAGES));
    EXPECT_EQ((std::vector<std::string>{"I=1.00mA"}), shown(r1->pins[0].attributes, LAYER_SIM_CURRENTS));
    // The table has a current for pin 1 only; pin 2 stays empty rather than getting the same value
    // with its sign turned.
    EXPECT_TRUE(shown(r1->pins[1].attributes, LAYER_SIM_CURRENTS).empty());

    // A failed read gives a null pointer here, not a table with loaded at 0, so callers test the
    // pointer.
    EXPECT_EQ(nullptr, openBiasResults(fixture("truncated_double.1op"), 3)) << "a damaged file shows nothing";
    EXPECT_EQ(nullptr, openBiasResults("", 3));
}

TEST(BiasView, AnEditAfterTheRunLeavesTheValuesForTheWindowsToDrawAsOutOfDate) {
    testsupport::Sandbox box;
    doctest::testSchematic design;
    ASSERT_EQ(0, design.createNew((box.path() + "/amp.sch").c_str()));
    page* pg = design.insertPage(1, "first");
    ASSERT_NE(nullptr, pg);
    wire* out = modeltest::pageBuilder(*pg).addWire(point{0, 0}, point{100, 0}, "OUT");
    auto aliases = std::make_unique<modeltest::fakeAliases>();
    // The key has no path in front, unlike X1.OUT above, because this design is the top one. The
    // nodes are filled in before the move, which leaves the local pointer empty.
    aliases->nodes = {{"OUT", "out"}};
    design.netAliases = std::move(aliases);
    auto results = openBiasResults(fixture("normal.1op"), 3);
    ASSERT_NE(nullptr, results);
    pg->showBiasVoltages(results.get());
    design.biasValuesShown = true;
    // The edit below has to find the design in this state: the windows are told on the step from
    // simResults to simStale.
    design.simState = simResults;
    const std::vector<std::string> values{"V=2.50V", "V=-1.25V"};
    ASSERT_EQ(values, shown(out->attributes, LAYER_SIM_VOLTAGES));
    EXPECT_EQ(0, out->biasValuesStale());

    // A window of the page hears that the values changed their look.
    struct listener : pageObserver {
        int wholePage = 0;
        // Counts whole-page notices only, so any smaller change told by the same edit leaves the
        // counts alone.
        void pageChanged(page&, const pageChange& change) override { wholePage += change.wholePage ? 1 : 0; }
    } window;
    pg->subscribe(&window);
    pg->markModified(0);  // a page written back without a user's edit changes no circuit
    EXPECT_EQ(0, window.wholePage);
    EXPECT_EQ(simResults, design.simState);
    pg->markModified(1);  // the user's edit
    EXPECT_EQ(values, shown(out->attributes, LAYER_SIM_VOLTAGES)) << "the values stay";
    EXPECT_EQ(simStale, design.simState);
    EXPECT_EQ(1, out->biasValuesStale());
    EXPECT_EQ(1, window.wholePage) << "the window repaints the page with its values out of date";
    // The state is already simStale, so there is no step left to tell and the count stays at 1.
    pg->markModified(1);  // a further edit changes the look of nothing
    EXPECT_EQ(1, window.wholePage);
    // The listener is a local declared after the design and is destroyed before it, so it must
    // leave the page's observers first.
    pg->unsubscribe(&window);
    EXPECT_TRUE(design.biasValuesShown);

    // An edit below the design leaves the values on the pages above it too, and on the pages of
    // the other designs open in the hierarchy, each page shown anew.
    doctest::testSchematic child(new attrList, &design);
    // The edit will start in child, which has no page and is not among openChildren. To reach this
    // design's page it has to go up to the parent and from there down to the open children.
    doctest::testSchematic sibling(new attrList, &design);
    ASSERT_EQ(0, sibling.createNew((box.path() + "/block.sch").c_str()));
    sibling.parent = &design;
    page* below = sibling.insertPage(1, "below");
    ASSERT_NE(nullptr, below);
    wire* inner = modeltest::pageBuilder(*below).addWire(point{0, 0}, point{100, 0}, "OUT");
    sibling.netAliases = std::make_unique<modeltest::fakeAliases>();
    // The cast holds because the line before installed a fakeAliases; netAliases itself is used
    // through its base type.
    static_cast<modeltest::fakeAliases*>(sibling.netAliases.get())->nodes = {{"OUT", "out"}};
    below->showBiasVoltages(results.get());
    sibling.biasValuesShown = true;
    design.openChildren = {&sibling};
    listener above, beside;
    pg->subscribe(&above);
    below->subscribe(&beside);
    // The first half left the state at simStale, and an edit in that state tells no window, so
    // without this both counts below would stay at 0.
    design.simState = simResults;  // a new run's
    child.setModified(1);
    EXPECT_EQ(values, shown(out->attributes, LAYER_SIM_VOLTAGES));
    EXPECT_EQ(values, shown(inner->attributes, LAYER_SIM_VOLTAGES));
    EXPECT_EQ(1, above.wholePage);
    EXPECT_EQ(1, beside.wholePage);
    EXPECT_EQ(1, inner->biasValuesStale());
    pg->unsubscribe(&above);
    below->unsubscribe(&beside);
    // The list holds plain pointers, and sibling is destroyed before design, so it is emptied
    // while sibling still exists.
    design.openChildren.clear();
}

}  // namespace
