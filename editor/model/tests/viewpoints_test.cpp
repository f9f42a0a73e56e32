// View points showing bias values, and the default digital stimuli of interface ports.
#include <gtest/gtest.h>

#include <map>

#include "editor/foundation/itemlist.h"
#include "editor/model/pindef.h"
#include "editor/model/tests/netfixture.h"
#include "editor/model/tests/recordio.h"
#include "runtime/textutil.h"
#include "testsupport/sandbox.h"

using nettest::fakeAliases;
using nettest::fakeResults;
using nettest::netPage;
using nettest::testSymbol;

namespace {

// A page whose design has aliases, with a voltage view point symbol that lends a BIASVALUE.
struct viewPage : netPage {
    fakeAliases aliases;
    fakeResults results;
    testSymbol* voltage = symbol('v', {"1"});
    testSymbol* current = symbol('j', {"1", "2"});
    // The default makes BIASVALUE an attribute that belongs to the symbol and is lent to its view
    // points. Only the voltage symbol has it.
    viewPage() {
        voltage->addDefault("BIASVALUE", "");
        design.alias = &aliases;
    }
    // Joins the view point's pin 0 to the given item. The tests pass -1 as the pin for wires.
    setviewpt* on(testSymbol* sym, schitem* item, int pin) {
        setviewpt* v = addViewPoint(sym);
        join(v, 0, item, pin);
        return v;
    }
};

// A view point starts out pointing to the symbol's own BIASVALUE object. A value that differs only
// in case changes nothing and returns 0. A really new value makes a copy without the symbol-owned
// flag, so other view points of the same symbol are not changed with it.
TEST(ViewPoints, BiasValueBecomesTheViewPointsOwn) {
    viewPage p;
    // Kept to tell the symbol's object from the view point's later copy.
    attribute* lent = p.voltage->defaults.findById(ATTR_BIASVALUE);
    lent->setValue("1.5V");
    setviewpt* v = p.addViewPoint(p.voltage);
    EXPECT_STREQ("VIEWPOINT", v->attributes->getValueById(ATTR_MARKERTYPE));
    EXPECT_STREQ("", v->getNodeName()) << "not updated yet";
    ASSERT_EQ(lent, v->attributes->findById(ATTR_BIASVALUE));
    EXPECT_EQ(0, v->setBiasValue("1.5v")) << "the same value in another case";
    EXPECT_EQ(lent, v->attributes->findById(ATTR_BIASVALUE));
    EXPECT_EQ(1, v->setBiasValue("2.50V"));
    attribute* own = v->attributes->findById(ATTR_BIASVALUE);
    EXPECT_NE(lent, own);
    EXPECT_FALSE(own->flags & ATTR_SYMBOL_OWNED);
    EXPECT_STREQ("2.50V", own->value);
    EXPECT_STREQ("1.5V", lent->value) << "the symbol keeps its value";
    EXPECT_EQ(1, v->setNodeName("N1"));
    EXPECT_STREQ("N1", v->getNodeName());
    EXPECT_EQ(0, p.pg.markers.hasItemId(v->itemId)) << "not a marker of the viewer";
}

// For a wire the design path and the net name are joined and looked up as an alias, and the node
// found there leads to the results: "X1." and "OUT" give "X1.OUT", then "N1", then 2.50V. For a
// current the key is made of path, reference and pin, such as "X1.R1:2".
TEST(ViewPoints, UpdateShowsVoltagesCurrentsAndGround) {
    viewPage p;
    p.design.path = "X1.";
    p.aliases.nodes = {{"X1.OUT", "N1"}, {"X1.GND", "0"}};
    // The current stands first on purpose: a voltage view point has to pass over it and take the
    // "V" record.
    p.results.byName["N1"] = {{"I", "5mA", 1}, {"V", "2.50V", 0}};
    p.results.byName["X1.R1:1"] = {{"I", "1.00mA", 1}};
    p.results.byName["X1.R1:2"] = {{"I", "-1.00mA", 1}};
    setviewpt* out = p.on(p.voltage, p.addWire("OUT"), -1);
    setviewpt* ground = p.on(p.voltage, p.addWire("GND"), -1);
    setviewpt* lost = p.on(p.voltage, p.addWire("ELSEWHERE"), -1);
    // Given a value first, so that the empty string expected below shows it was cleared and not
    // merely never set.
    lost->setBiasValue("old");
    setviewpt* pins = p.addViewPoint(p.current);
    pins->attributes->append(attribute::attributeById(ATTR_REFDES, "R1"));

    EXPECT_EQ(0, p.pg.updateSimViewPoints(&p.results));
    EXPECT_STREQ("N1", out->getNodeName());
    EXPECT_STREQ("2.50V", out->biasValue()) << "the first voltage record";
    EXPECT_STREQ("0", ground->getNodeName());
    EXPECT_STREQ("0", ground->biasValue()) << "ground without a lookup";
    EXPECT_STREQ("", lost->biasValue()) << "no alias: the value is emptied";
    EXPECT_STREQ("-1.00mA", pins->biasValue()) << "the last pin that found a current";
    // The results were handed in, so the design had no reason to load its own.
    EXPECT_EQ(0, p.design.loads);

    // Without results in the design the update still succeeds with 0 but empties the value.
    // Without aliases, or without a view point, it returns 1 instead.
    p.design.biasResults = 0;
    EXPECT_EQ(0, p.pg.updateViewPoint(out, &p.results));
    EXPECT_STREQ("", out->biasValue()) << "no results in the design";
    p.design.alias = nullptr;
    EXPECT_EQ(1, p.pg.updateViewPoint(out, &p.results));
    EXPECT_EQ(1, p.pg.updateViewPoint(nullptr, &p.results));
}

// When no results are passed in, the page has the design load them. Two view points must share one
// load, and a page with no view points must not cause any.
TEST(ViewPoints, ResultsAreLoadedOncePerPageAndNotWithoutViewPoints) {
    viewPage empty;
    EXPECT_EQ(0, empty.pg.hasSimViewPoints());
    EXPECT_EQ(0, empty.pg.updateSimViewPoints(nullptr));
    EXPECT_EQ(0, empty.design.loads) << "no view points: the results file is not opened";

    viewPage p;
    p.on(p.voltage, p.addWire("A"), -1);
    p.on(p.voltage, p.addWire("B"), -1);
    EXPECT_EQ(1, p.pg.hasSimViewPoints());
    p.pg.updateSimViewPoints(nullptr);
    EXPECT_EQ(1, p.design.loads);
    EXPECT_EQ(1, p.pg.updateViewPoint(p.addViewPoint(p.voltage), nullptr)) << "results that do not load";
}

TEST(ViewPoints, ClearingEmptiesEveryVersion) {
    viewPage p;
    setviewpt* v = p.addViewPoint(p.voltage);
    v->setBiasValue("1V");
    p.pg.clearViewPointValues();
    // Compared as a string, so the value has to be empty and not a null pointer.
    EXPECT_STREQ("", v->biasValue());
}

// Mend: an abandoned step takes a view point's new version out of the view-point list (it was
// looked for in the marker list and left behind, deleted, in the view points).
TEST(ViewPoints, AnAbandonedStepGivesTheOldVersionBack) {
    // A step that ends without a commit must leave the page as it was, with one view point, the
    // old one, visible again.
    viewPage p;
    setviewpt* v = p.addViewPoint(p.voltage);
    {
        // The block matters: leaving it destroys the scope without a commit, and that abandons the
        // step. The version belongs to the step, so its pointer is not used after the block.
        pageEditScope step(&p.pg);
        step.begin();
        schitem* version = v->makeNewVersion(&p.pg);
        ASSERT_NE(nullptr, version);
        ASSERT_NE(v, version);
    }
    EXPECT_EQ(1, p.pg.viewPoints.count());
    simiter it(p.pg.viewPoints);
    EXPECT_EQ(v, it.first());
    EXPECT_EQ(1, p.pg.hasSimViewPoints());
}

// Interface ports of every direction, each with its own symbol so that the direction is the pin's.
struct stimulusPage : netPage {
    // Sets the direction on the symbol's only pin. A width above 1 also adds a bus of the same
    // label and joins signal by signal: for 8, port signals {0, 0} to {0, 7} meet bus signals {-1,
    // 0} to {-1, 7}.
    port* interfacePort(int erc, const char* label, int width = 1) {
        testSymbol* s = symbol('h', {"P"});
        s->pinAt(0)->setErcType(erc);
        port* p = addPort(s, label);
        if (width > 1) {
            std::vector<std::pair<int, int>> mine, theirs;
            for (int i = 0; i < width; ++i) {
                mine.push_back({0, i});
                theirs.push_back({-1, i});
            }
            joinSignals(p, mine, addBus(label), theirs);
        }
        return p;
    }
};

// Copies the strings of the list in order; the list keeps its own and still has to be emptied by
// deleteAll.
std::vector<std::string> texts(stringList& list) {
    std::vector<std::string> out;
    for (list2pNode* n = list.head; n; n = n->next) out.push_back(static_cast<const char*>(n->data));
    return out;
}

// Input and bidirectional ports get a stimulus named after their label, with the brackets taken
// out: "D[0:7]" becomes "D0-7". The width sets how many signals, ones and Z states the text has,
// eight for the bus. A port with a stimulus of its own keeps it, and the text is written under its
// label.
TEST(InterfaceStimuli, TextsAttributesAndClones) {
    testsupport::Sandbox box;
    stimulusPage p;
    port* a = p.interfacePort('i', "A");
    port* d = p.interfacePort('b', "D[0:7]", 8);
    port* known = p.interfacePort('i', "KNOWN");
    port* given = p.interfacePort('i', "GIVEN");
    given->attributes->append(attribute::attributeById(ATTR_STIMULUS, "MYSTIM"));
    port* output = p.interfacePort('o', "Q");
    stringList existing, written;
    // Names that already have a text. The comparison ignores case, so "known" covers the port
    // KNOWN: it gets its attribute but no second text. The string is a heap copy because deleteAll
    // frees it at the end.
    existing.append(strDup("known"));
    list2p clones;
    // A value the call is not expected to return, so the 0 below must come from it.
    int status = -5;
    const std::string text = modeltest::writtenText(
        box, [&](zfile* f) { return p.pg.writeInterfaceStimuli(f, &existing, &clones, nullptr, &written); }, &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ(
        ".STIMULUS A STIM (1, 1)\n+   +0s Z\n"
        ".STIMULUS D0-7 STIM (8, 11111111)\n+   +0s ZZZZZZZZ\n"
        ".STIMULUS GIVEN STIM (1, 1)\n+   +0s Z\n",
        text);
    EXPECT_STREQ("A", a->attributes->getValueById(ATTR_STIMULUS));
    EXPECT_STREQ("D0-7", d->attributes->getValueById(ATTR_STIMULUS));
    EXPECT_STREQ("KNOWN", known->attributes->getValueById(ATTR_STIMULUS)) << "named even without a text";
    EXPECT_STREQ("MYSTIM", given->attributes->getValueById(ATTR_STIMULUS)) << "its own stimulus stays";
    EXPECT_EQ(nullptr, output->attributes->findById(ATTR_STIMULUS)) << "outputs get nothing";
    // The three new attributes are those of A, D0-7 and KNOWN; the written text is the one for
    // GIVEN.
    EXPECT_EQ(4, clones.last + 1) << "three new attributes and one written text of a given stimulus";
    EXPECT_EQ((std::vector<std::string>{"A", "D0-7", "KNOWN", "GIVEN"}), texts(written));
    EXPECT_TRUE(p.pg.state & PAGE_MODIFIED);

    // Written already: the second page adds nothing.
    stimulusPage again;
    // The label differs from the "A" of the first page only in case, and that is enough to count
    // as written.
    again.interfacePort('i', "a");
    const std::string second = modeltest::writtenText(
        box, [&](zfile* f) { return again.pg.writeInterfaceStimuli(f, &existing, nullptr, nullptr, &written); });
    EXPECT_EQ("", second);

    // The clones belong to the caller and are deleted one by one through their base class; the
    // list itself only holds untyped pointers.
    for (list2pNode* n = clones.head; n; n = n->next) delete static_cast<schitem*>(n->data);
    existing.deleteAll();
    written.deleteAll();
}

TEST(InterfaceStimuli, UnlabelledPortsAndMissingArguments) {
    testsupport::Sandbox box;
    stimulusPage p;
    p.interfacePort('i', nullptr);
    port* b = p.interfacePort('i', "B");
    stringList existing;
    int status = 0;
    const std::string text = modeltest::writtenText(
        box, [&](zfile* f) { return p.pg.writeInterfaceStimuli(f, &existing, nullptr, nullptr, nullptr); }, &status);
    // A port without a label sets the status but does not stop the walk, so a non-zero result does
    // not mean that nothing was written.
    EXPECT_EQ(2932, status);
    EXPECT_EQ(".STIMULUS B STIM (1, 1)\n+   +0s Z\n", text) << "the labelled port is still written";
    EXPECT_EQ(-1, p.pg.writeInterfaceStimuli(nullptr, &existing, nullptr, nullptr, nullptr));
    // With a single port given the unlabelled one is not visited, and the status goes back to 0. B
    // is written a second time because no list of written names was passed to the first call.
    const std::string only = modeltest::writtenText(
        box, [&](zfile* f) { return p.pg.writeInterfaceStimuli(f, &existing, nullptr, b, nullptr); }, &status);
    EXPECT_EQ(0, status) << "only the given port is looked at";
    EXPECT_EQ(".STIMULUS B STIM (1, 1)\n+   +0s Z\n", only);
    // The list of existing names is required just like the file: without it the result is -1.
    modeltest::writtenText(
        box, [&](zfile* f) { return p.pg.writeInterfaceStimuli(f, nullptr, nullptr, nullptr, nullptr); }, &status);
    EXPECT_EQ(-1, status);
}

}  // namespace
