// Optimizer parameter parts, the schematic views of parts and the check against a child's ports,
// annotations with the title-block switches and the page values, and pages holding deletion
// records of parts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/testsymbol.h"
#include "testsupport/sandbox.h"

using modeltest::testDesign;
using modeltest::testSymbol;

namespace {

// --- optimizer parameters ------------------------------------------------------------------------

class OptimizerPart : public testsupport::SandboxTest {
protected:
    // Both the symbol kind and the position matter. A part with this 'r' symbol gets 0 from the
    // optimizer calls, while the 'p' symbol further down gets 1. Members are destroyed in reverse
    // order, so item goes first, before the page and the symbol it was pointed at.
    testSymbol sym{'r'};
    testDesign design;
    page pg{0, &design, nullptr};
    part item;

    void SetUp() override {
        SandboxTest::SetUp();
        item.setSymbolName("OPTPARAM");
        item.setSymbol(&sym, 1);
        // The page pointer is set by hand instead of through addToPage. A page deletes the items
        // added to it, and item is a member of the fixture, so adding it would destroy it twice.
        // The pointer is enough for a change in the part to reach pg.state.
        item.onPage = &pg;
    }
    void give(const std::string& name, const char* value) {
        item.attributes->append(attribute::attributeByName(name.c_str(), value));
    }
    // Null means the part has no attribute of that name, "" that it has one that is empty. The
    // tests depend on the difference: a slot that was cleared reads "", a slot that was never
    // created reads null.
    const char* value(const std::string& name) const {
        const attribute* a = item.attributes->findByName(name.c_str());
        return a ? a->value : nullptr;
    }
};

TEST_F(OptimizerPart, AttributesToRecords) {
    // name3 empty ends the list: parameter 4 is not read.
    const struct {
        const char* key;
        const char* v;
    } attrs[] = {{"name1", "R1"},   {"enable1", "Y"},  {"initval1", "1k"}, {"curval1", "1.2k"},
                 {"loval1", "100"}, {"hival1", "10k"}, {"tol1", "1%"},     {"name2", "C1"},
                 {"enable2", "0"},  {"name3", ""},     {"name4", "L1"}};
    for (const auto& a : attrs) give(a.key, a.v);
    // The five blank records are there to be dropped. A result of two shows that the call sets the
    // size of the list itself and does not just overwrite its front. The size is asserted before
    // the indexing below, which would otherwise run past the end.
    std::vector<optParam> list(5);
    ASSERT_EQ(0, item.getOptimizerParameters(&list));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("R1", list[0].name);
    EXPECT_TRUE(list[0].enable);
    EXPECT_EQ("1k", list[0].initval);
    EXPECT_EQ("1.2k", list[0].curval);
    EXPECT_EQ("100", list[0].loval);
    EXPECT_EQ("10k", list[0].hival);
    EXPECT_EQ("1%", list[0].tol);
    EXPECT_EQ("C1", list[1].name);
    EXPECT_TRUE(list[1].enable) << "any non-empty enable counts";
    EXPECT_EQ("", list[1].tol);

    // A part whose symbol is not of the 'r' kind is refused by both directions with 1, even though
    // the list passed in still holds two usable records.
    testSymbol plain('p');
    part other;
    other.setSymbol(&plain, 1);
    EXPECT_EQ(1, other.getOptimizerParameters(&list));
    EXPECT_EQ(1, other.setOptimizerParameters(list));
}

TEST_F(OptimizerPart, RecordsToAttributes) {
    // Fills 5 slots of 7 attributes, 35 in all. They hold "x" except name1, which holds "r1". The
    // suffix is built as one character from '0' + n, which works for slots 1 to 9.
    for (int n = 1; n <= 5; ++n)
        for (const char* stem : {"name", "enable", "initval", "curval", "loval", "hival", "tol"})
            give(std::string(stem) + char('0' + n), n == 1 && std::string(stem) == "name" ? "r1" : "x");
    optParam a;
    a.name = "R1";  // differs from "r1" only by case
    a.enable = true;
    a.initval = a.curval = a.loval = a.hival = a.tol = "x";
    optParam b = a;
    b.name = "C2";
    b.enable = false;
    b.tol = "5%";
    // Clears whatever flags the setup left, so that a PAGE_MODIFIED seen afterwards can come only
    // from the call under test.
    pg.state = 0;
    // One record against five filled slots: slot 1 is compared with the record and slots 2 to 5
    // are emptied. In slot 1 the true enable turns "x" into "Y", while "r1" stays, being equal to
    // "R1" apart from case.
    ASSERT_EQ(0, item.setOptimizerParameters({a}));
    EXPECT_STREQ("r1", value("name1")) << "a case-only difference changes nothing";
    EXPECT_STREQ("Y", value("enable1"));
    for (int n = 2; n <= 5; ++n) EXPECT_STREQ("", value("name" + std::to_string(n))) << n;
    EXPECT_STREQ("", value("tol5"));
    EXPECT_TRUE(pg.state & PAGE_MODIFIED);

    pg.state = 0;
    // The stored name is still "r1" and the record still says "R1", so this call also depends on
    // the comparison ignoring case. A plain comparison would mark the page on every repeat.
    ASSERT_EQ(0, item.setOptimizerParameters({a}));
    EXPECT_FALSE(pg.state & PAGE_MODIFIED) << "the same records leave the page unmodified";

    ASSERT_EQ(0, item.setOptimizerParameters({a, b}));
    EXPECT_STREQ("C2", value("name2"));
    // A false enable is stored as an empty value, not as a word for no. Reading counts any
    // non-empty enable as true, so any other text would come back as enabled.
    EXPECT_STREQ("", value("enable2"));
    EXPECT_STREQ("5%", value("tol2"));
    EXPECT_EQ(nullptr, value("name6")) << "emptying a slot the part lacks creates nothing";
}

TEST_F(OptimizerPart, ParametersFromTheFileBeyondThePartsAttributesAreKept) {
    // The symbol carries attributes for one parameter; the design's file holds three.
    for (const char* stem : {"name", "enable", "initval", "curval", "loval", "hival", "tol"})
        give(std::string(stem) + "1", "");
    std::vector<optParam> fromFile(3);
    for (int i = 0; i < 3; ++i) {
        fromFile[static_cast<size_t>(i)].name = "P" + std::to_string(i + 1);
        fromFile[static_cast<size_t>(i)].curval = std::to_string(10 * (i + 1));
        // The middle record is the disabled one: P1 on, P2 off, P3 on, with current values 10, 20
        // and 30. A slot that is mixed up with its neighbour, or an enable that is lost on the
        // way, then shows in the comparison below.
        fromFile[static_cast<size_t>(i)].enable = i != 1;
    }
    // Slot 1 has its attributes already, slots 2 and 3 have none. Records with content must create
    // the missing attributes, in contrast to the emptying of a missing slot, which creates
    // nothing.
    ASSERT_EQ(0, item.setOptimizerParameters(fromFile));
    std::vector<optParam> back;
    ASSERT_EQ(0, item.getOptimizerParameters(&back));
    ASSERT_EQ(3u, back.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fromFile[static_cast<size_t>(i)].name, back[static_cast<size_t>(i)].name);
        EXPECT_EQ(fromFile[static_cast<size_t>(i)].curval, back[static_cast<size_t>(i)].curval);
        EXPECT_EQ(fromFile[static_cast<size_t>(i)].enable, back[static_cast<size_t>(i)].enable);
    }
    EXPECT_FALSE(item.attributes->findByName("name3")->isDisplayed()) << "a created parameter is not shown";
}

// --- schematic views ----------------------------------------------------------------------------

class scriptedChildren : public subschematicHook {
public:
    // The ports the pretended child answers with. A test fills them before the check, and
    // collectPorts copies them out whichever child is asked for.
    std::vector<port> ports;
    std::vector<std::string> opened;
    std::vector<std::string> reports;
    int released = 0;
    // The hook hands itself out as the child. Nothing is allocated, a test can recognise the child
    // by comparing it with &children, and release has only to count.
    int open(const std::string& path, const std::string& instance, const std::string&, void** child) override {
        opened.push_back(path + " @" + instance);
        *child = this;
        return 0;
    }
    int collectPorts(void*, std::vector<port>* out) override {
        *out = ports;
        return 0;
    }
    void release(void*) override { ++released; }
    // Keeps the message number and its text, joined by a space, and drops the three integers. The
    // expected strings in the tests, such as "2923 EXTRA", are in this form.
    void report(unsigned message, const std::string& textValue, int, int, int) override {
        reports.push_back(std::to_string(message) + " " + textValue);
    }
};

class PartViews : public testsupport::SandboxTest {
protected:
    testSymbol sym;
    part item;
    scriptedChildren children;
    subschematicHook* previous = nullptr;

    void SetUp() override {
        SandboxTest::SetUp();
        // The hook is shared by the whole program and children lives only as long as this fixture.
        // The old hook is kept here and put back in TearDown, or later tests would call into a
        // destroyed object.
        previous = setSubschematicHook(&children);
        // One view of each sort the tests need: a schematic file, a '*' that names no file, and a
        // file that is not a schematic.
        sym.views = {{"DEFAULT", "child.sch"}, {"PCB", "*"}, {"NETLIST", "child.edn"}};
        sym.addDefault("REFDES", "HB1");
        item.setSymbolName("HIER");
        item.itemId = 7;
    }
    void TearDown() override {
        setSubschematicHook(previous);
        SandboxTest::TearDown();
    }
    // Kept apart from SetUp so that a test can first ask a part without a symbol, or add pins to
    // sym before the part computes its pin positions from it.
    void place() {
        item.setSymbol(&sym, 1);
        item.recomputePinPositions();
    }
};

// The view the editor opens: none, one taken at once, several through the selection dialog.
TEST_F(PartViews, ResolveViewChoosesThroughTheDialog) {
    struct scriptedChoice : viewChoiceDialogHook {
        int exit = ok;
        int index = 0;
        int runs = 0;
        // The index is written even when the exit code says the dialog was cancelled. The
        // cancelled case therefore also shows that the index is ignored then, since index 0 would
        // have named a valid view.
        int run(const std::vector<std::string>&, int* chosen) override {
            ++runs;
            *chosen = index;
            return exit;
        }
    } dialog;
    std::string path;
    std::string view;
    // A part without a symbol answers msgNoView, which is a different message from the msgNoViews
    // of a symbol whose view list is empty.
    EXPECT_EQ(msgNoView, item.resolveView(&path, &view)) << "no symbol";
    place();
    // The last column counts dialog runs: none for an empty list or a single view, one when two
    // views need a choice. With {DEFAULT, PCB}, index 1 gives "*board" and "PCB". A cancel, a
    // missing dialog and index 5 of two views all give 1 with both strings empty.
    const struct {
        std::vector<std::pair<std::string, std::string>> views;
        bool withDialog;
        int exit;
        int index;
        int result;
        const char* path;  // "" empty, "sch" ends in child.sch
        const char* view;
        int runs;
    } cases[] = {
        {{}, true, 0, 0, msgNoViews, "", "", 0},
        {{{"PCB", "*"}}, true, 0, 0, 0, "*", "PCB", 0},
        {{{"DEFAULT", "child.sch"}}, false, 0, 0, 0, "sch", "DEFAULT", 0},
        {{{"DEFAULT", "child.sch"}, {"PCB", "*board"}}, true, 0, 1, 0, "*board", "PCB", 1},
        {{{"DEFAULT", "child.sch"}, {"PCB", "*board"}}, true, 0, 0, 0, "sch", "DEFAULT", 1},
        {{{"DEFAULT", "child.sch"}, {"PCB", "*board"}}, true, 1, 0, 1, "", "", 1},
        {{{"DEFAULT", "child.sch"}, {"PCB", "*board"}}, false, 0, 0, 1, "", "", 0},
        {{{"DEFAULT", "child.sch"}, {"PCB", "*board"}}, true, 0, 5, 1, "", "", 1},
    };
    for (const auto& c : cases) {
        sym.views = c.views;
        dialog.exit = c.exit;
        dialog.index = c.index;
        dialog.runs = 0;
        viewChoiceDialogHook* before = setViewChoiceDialog(c.withDialog ? &dialog : nullptr);
        // Both results start as "x", so the cases that expect "" prove that the call clears them
        // on failure and does not merely leave them alone.
        path = view = "x";
        EXPECT_EQ(c.result, item.resolveView(&path, &view)) << c.views.size() << " " << c.exit << " " << c.index;
        if (std::string(c.path) == "sch") {
            // The path may come back with a directory in front, so just the last 9 characters, the
            // length of "child.sch", are compared. The size test keeps the subtraction from
            // wrapping round when the path is shorter than that.
            EXPECT_EQ("child.sch", path.substr(path.size() >= 9 ? path.size() - 9 : 0)) << path;
        } else {
            EXPECT_EQ(c.path, path);
        }
        EXPECT_EQ(c.view, view);
        EXPECT_EQ(c.runs, dialog.runs);
        // Puts the former dialog back after each case, since dialog is a local of this test. The
        // checks above are EXPECTs, which do not return early, so this line is reached even when
        // one fails.
        setViewChoiceDialog(before);
    }
}

// Pushing into the view hands over the instance attributes the part keeps for items of that
// child schematic, for this instance of the design only; their cursors stay where they were.
TEST_F(PartViews, ResolveViewHandsOverTheChildsInstanceAttributes) {
    struct nestedDesign : testDesign {
        // The path of this instance of the design, with which a target must begin. In the targets
        // below it is followed by 2 and 7, the number pg is built with and the part's itemId, and
        // then by the child's name.
        std::string instancePath() override { return "1;3:\"mid\";"; }
    } design;
    page pg{2, &design, nullptr};
    sym.views = {{"DEFAULT", "child.sch"}};
    place();
    item.onPage = &pg;
    // Three of the five are handed over. The child's name matches with or without its extension
    // and in any case, and an item deeper down, below "leaf", still belongs to the child. A
    // different child name or a different path at the front rules a target out.
    const struct {
        const char* target;
        bool handed;
    } cases[] = {
        {"1;3:\"mid\";2;7:\"child\";1;5:", true},
        {"1;3:\"mid\";2;7:\"other\";1;5:", false},
        {"1;3:\"MID\";2;7:\"CHILD.SCH\";1;6:", true},
        {"9;9:\"mid\";2;7:\"child\";1;5:", false},
        {"1;3:\"mid\";2;7:\"child\";1;8:\"leaf\";1;2:", true},
    };
    item.setOtherInstanceAttributes(new attrList);
    std::vector<targetAttr*> all;
    for (const auto& c : cases) {
        auto* t = new targetAttr(c.target, "VALUE", "10k");
        // Set four characters into the target, away from its start, so that a call which moves or
        // rewinds the cursor while matching is noticed by the loop below.
        t->cursor = t->target + 4;  // where a page's swapping left it
        item.otherInstanceAttributes()->append(t);
        all.push_back(t);
    }
    std::string path, view;
    std::vector<targetAttr*> handed;
    ASSERT_EQ(0, item.resolveView(&path, &handed, &view));
    EXPECT_EQ("DEFAULT", view);
    std::vector<targetAttr*> want;
    for (size_t i = 0; i < all.size(); ++i) {
        if (cases[i].handed) want.push_back(all[i]);
        EXPECT_EQ(all[i]->target + 4, all[i]->cursor) << cases[i].target;
    }
    // Compares pointers. The handed list must hold the part's own objects, not copies, and in the
    // order in which the part keeps them.
    EXPECT_EQ(want, handed);
    // A view without a file hands over nothing of a schematic of that name.
    sym.views = {{"DEFAULT", "*"}};
    handed.clear();
    ASSERT_EQ(0, item.resolveView(&path, &handed, &view));
    EXPECT_TRUE(handed.empty());
    item.otherInstanceAttributes()->deleteAll(0);
    // The page is a local of this test and item is a member of the fixture, so the page is gone
    // first. The part must not be left pointing at it.
    item.onPage = nullptr;
}

TEST_F(PartViews, ViewFilesFallBackToDefaultAndOnlySchematicsOpen) {
    place();
    EXPECT_EQ(1, item.hasViews());
    EXPECT_STREQ("child.sch", item.viewFileName("SIM")) << "an unknown view falls back to DEFAULT";
    EXPECT_STREQ("*", item.viewFileName("pcb"));
    sym.views.erase(sym.views.begin());
    EXPECT_EQ(nullptr, item.viewFileName("DEFAULT")) << "DEFAULT does not fall back again";
    // PCB and NETLIST are still in the list here, yet the answer is 0 once DEFAULT has been taken
    // out.
    EXPECT_EQ(0, item.hasViews());
    // DEFAULT goes back to the front, not to the end, because views[1] is used below as the PCB
    // view.
    sym.views.insert(sym.views.begin(), {"DEFAULT", "child.sch"});

    void* child = nullptr;
    EXPECT_EQ(msgNotInterfacePort, item.openSubschematic("PCB", &child)) << "a '*' view has no file";
    EXPECT_EQ(msgNoViewOfPart, item.openSubschematic("NETLIST", &child)) << "another file is no schematic";
    EXPECT_EQ(nullptr, child);
    EXPECT_TRUE(children.opened.empty());
    EXPECT_EQ(0, item.openSubschematic("DEFAULT", &child));
    EXPECT_EQ(&children, child);
    ASSERT_EQ(1u, children.opened.size());
    // The instance text begins with the part's itemId, 7, followed by a colon. The path before it
    // is matched by its end, so a directory in front does not matter.
    EXPECT_NE(std::string::npos, children.opened[0].find("child.sch @7:")) << children.opened[0];
    // Takes the address of the pointer because it does two things: it gives the child back to the
    // hook and sets the caller's pointer to null.
    item.releaseSubschematic(&child);
    EXPECT_EQ(nullptr, child);
    EXPECT_EQ(1, children.released);
    // A view with no schematic behind it has no ports to compare, so the check answers 0, no
    // fault, where openSubschematic answers an error for the same view.
    EXPECT_EQ(0, item.checkViewInterface("PCB"));
    EXPECT_EQ(0, item.checkViewInterface("NETLIST"));
    EXPECT_EQ(1u, children.opened.size()) << "views without a schematic are never opened";

    // The layout tool knows a part with views only through a '*' PCB view.
    char buf[64];
    int message = -1;
    item.attributes->append(attribute::attributeById(ATTR_PKGREF, "HB1"));
    EXPECT_EQ(1, item.layoutLinkName(buf, sizeof buf, &message));
    EXPECT_STREQ("COMPONENT HB1", buf);
    // With a real file in place of '*' the part has no layout name of its own. The call returns 0
    // and tells the reason through message, which started at -1.
    sym.views[1].second = "board.pcb";
    EXPECT_EQ(0, item.layoutLinkName(buf, sizeof buf, &message));
    EXPECT_EQ(msgLayoutPushInto, message);
}

TEST_F(PartViews, PageChecksEveryPartAndAnswersTheFirstFault) {
    modeltest::testDesign design;
    page pg(0, &design, nullptr);
    testSymbol plainSymbol;
    pindef* pin = sym.addPin("CLK", 0, 20);
    pin->setErcType('i');
    // CLK agrees with the pin in name and type, EXTRA has no pin. Both parts that use sym
    // therefore have the same single fault, and the part with plainSymbol has no view to check.
    children.ports = {{"CLK", 'i'}, {"EXTRA", 'b'}};
    part* parts[3];
    symdef* symbols[] = {&plainSymbol, &sym, &sym};
    for (int i = 0; i < 3; ++i) {
        parts[i] = new part;
        parts[i]->itemId = 40 + i;
        parts[i]->setSymbolName("HIER");
        parts[i]->setSymbol(symbols[i], 1);
        parts[i]->recomputePinPositions();
        // The page takes over the part and deletes it later, which is why these parts are made
        // with new and never deleted here.
        parts[i]->addToPage(&pg, 0);
    }
    EXPECT_EQ(msgNoPinForPort, pg.checkViewInterfaces(nullptr));
    // The count shows that the page goes on after the first faulty part. Stopping there would have
    // opened one child, although the returned message would be the same.
    EXPECT_EQ(2u, children.opened.size()) << "both parts with a schematic view are checked";
    EXPECT_EQ(0, pg.checkViewInterfaces("NETLIST"));
}

TEST_F(PartViews, PinsAndPortsAreCheckedMemberByMember) {
    pindef* bus = sym.addPin("A[0-3]", 0, 10);
    bus->setErcType('i');
    pindef* clk = sym.addPin("CLK", 0, 20);
    clk->setErcType('i');
    place();
    // Three faults are planted. The bus pin A[0-3] stands for A0 to A3 and A3 is left out, CLK is
    // an output against the pin's 'i', and EXTRA has no pin.
    children.ports = {{"A0", 'i'}, {"A1", 'i'}, {"A2", 'i'}, {"CLK", 'o'}, {"EXTRA", 'b'}};
    EXPECT_EQ(msgNoPinForPort, item.checkViewInterface(nullptr));
    // The order is part of the expectation: the faults of the pins come first, in pin order, then
    // the ports that no pin claims. The returned message is the one for EXTRA, the last report.
    const std::vector<std::string> want = {
        "2922 A[0-3]  (A[3])",
        "2926 Hierarchical port 'CLK' erc doesn't match 'HB1' pin erc ",
        "2923 EXTRA",
    };
    EXPECT_EQ(want, children.reports);
    EXPECT_EQ(1, children.released) << "the check gives its child back";

    children.reports.clear();
    // No member of the bus has a port now, so the bus is reported once as a whole, without the
    // list of members that the partly matched bus got above.
    children.ports = {{"B", 'i'}, {"CLK", 'i'}};
    item.checkViewInterface("DEFAULT");
    EXPECT_EQ((std::vector<std::string>{"2922 A[0-3]", "2923 B"}), children.reports);
}

// --- annotations ----------------------------------------------------------------------------------

class Annotations : public testsupport::SandboxTest {
protected:
    recordingDevice device;
    // Makes device the current one for the life of the fixture. It is declared after device and so
    // is destroyed before it.
    currentDeviceScope scope{&device};
    testSymbol titleBlock{'k'};
    testSymbol graphic{'a'};

    void SetUp() override {
        SandboxTest::SetUp();
        titleBlock.addPin("X", 0, 0);
        graphic.addPin("X", 0, 0);
    }
    void TearDown() override {
        // The layer table and the printing flag are shared by the whole program. The switch test
        // leaves them as its last case set them, so they are put back to shown, printed and not
        // printing.
        theLayers().layer(LAYER_TITLEBLOCK).display = 1;
        theLayers().layer(LAYER_TITLEBLOCK).print = 1;
        setPrintingUnderway(0);
        SandboxTest::TearDown();
    }
    // Counts the device calls of one draw. The clear comes first, so 0 means that this annotation
    // drew nothing, whatever was recorded before.
    int drawn(annotation& a) {
        device.clear();
        a.draw(&device, 0);
        return static_cast<int>(device.calls.size());
    }
};

TEST_F(Annotations, TitleBlocksFollowTheDisplayAndPrintSwitches) {
    annotation tb, plain;
    tb.setSymbol(&titleBlock, 1);
    plain.setSymbol(&graphic, 1);
    layerProps& layer = theLayers().layer(LAYER_TITLEBLOCK);
    // While printing, the print switch decides and display is ignored; otherwise it is the other
    // way round. So {0, 1} is hidden on the screen and shown in print, and {1, 0} is the reverse.
    const struct {
        int display, print, printing, titleShown;
    } cases[] = {{1, 1, 0, 1}, {0, 1, 0, 0}, {0, 1, 1, 1}, {1, 0, 1, 0}, {1, 0, 0, 1}};
    for (const auto& c : cases) {
        layer.display = c.display;
        layer.print = c.print;
        setPrintingUnderway(c.printing);
        EXPECT_EQ(c.titleShown, drawn(tb) > 0) << c.display << c.print << c.printing;
        EXPECT_GT(drawn(plain), 0) << "an 'a' annotation always draws";
        // The plain annotation has just drawn into the same device. Without this clear its calls
        // would be taken for those of the title block's erase.
        device.clear();
        tb.erase(&device, 0);
        EXPECT_EQ(c.titleShown, !device.calls.empty());
    }
}

TEST_F(Annotations, PageValuesReachTheAttributesTheAnnotationHas) {
    testDesign design;
    pageLocation where;
    where.number = 3;
    page pg(0, &design, &where);
    pg.addStandardAttributes();
    // Set before the annotation exists, so the "3" found in it further down can only have been
    // filled in by addToPage. The later change to "4" tests the other path, from the page to an
    // annotation already placed.
    pg.setAttributeValue(ATTR_PAGENO, "3");
    auto* withNo = new annotation;
    withNo->setSymbolName("TITLE");
    withNo->setSymbol(&titleBlock, 1);
    withNo->attributes->append(attribute::attributeById(ATTR_PAGENO, ""));
    withNo->addToPage(&pg, 0);
    EXPECT_STREQ("3", withNo->attributes->getValueById(ATTR_PAGENO));
    pg.setAttributeValue(ATTR_PAGENO, "4");
    EXPECT_STREQ("4", withNo->attributes->getValueById(ATTR_PAGENO));
    pg.setAttributeValue(ATTR_PAGETITLE, "Power");
    EXPECT_EQ(nullptr, withNo->attributes->findById(ATTR_PAGETITLE)) << "no attribute is created";

    testSymbol other('k');
    // Gives the new symbol a PAGETITLE that the old one lacked. The replacement then has to merge:
    // add the new symbol's attribute, and keep the PAGENO with its value "4".
    other.addDefault("PAGETITLE", "");
    withNo->replaceSymbol("TITLE2", &other, 1);
    EXPECT_STREQ("TITLE2", withNo->attributes->getValueById(ATTR_PART));
    EXPECT_STREQ("TITLE2", withNo->getSymbolName());
    EXPECT_NE(nullptr, withNo->attributes->findById(ATTR_PAGETITLE)) << "the new symbol's attributes come";
    EXPECT_STREQ("4", withNo->attributes->getValueById(ATTR_PAGENO)) << "own attributes stay";
}

// --- deletion records ------------------------------------------------------------------------------

TEST(DeletedParts, APageWithDeletionRecordsDrawsHitsAndSavesAsWithout) {
    testsupport::Sandbox box;
    testSymbol sym;
    sym.addPin("A", 0, 10);
    sym.addDefault("REFDES", "U1");
    // Fills a page with three parts, ids 10 to 12, at x 100, 200 and 300. An ASSERT that fails in
    // here leaves the lambda only, not the whole test.
    auto build = [&](page& pg, bool withRecords) {
        for (int i = 0; i < 3; ++i) {
            auto* p = new part;
            p->itemId = static_cast<std::uint32_t>(10 + i);
            p->setSymbolName("AND2");
            p->anchor = point{100 * (i + 1), 100};
            p->setSymbol(&sym, 1);
            p->recomputePinPositions();
            p->addToPage(&pg, 0);
        }
        if (!withRecords) return;
        // A part deleted in a step: its record stands in the part list.
        auto* gone = new part;
        gone->itemId = 20;
        gone->setSymbolName("AND2");
        gone->anchor = point{500, 100};
        gone->setSymbol(&sym, 1);
        gone->addToPage(&pg, 0);
        // The deletion is made as a committed step, because undo at the end of the test takes back
        // exactly this step and brings part 20 into view again.
        pg.beginStep();
        ASSERT_EQ(0, pg.deleteInStep(gone));
        pg.commitStep();
        auto* loose = new delPart;
        // A second record that carries the id of part 10, which is still on the page. Linking it
        // into the list must not hide that part or change what the page shows.
        ASSERT_EQ(0, loose->copyIdFrom(&pg, static_cast<part*>(pg.findItem(10))));
        EXPECT_EQ(1, loose->copyIdFrom(&pg, nullptr));
        EXPECT_EQ(nullptr, loose->describe(nullptr, 0));
        EXPECT_EQ(0, loose->moveBy(point{5, 5}));
        loose->stamp = pg.currentStamp;
        loose->linkIntoList(&pg);
    };
    // Joins what the page draws, which items are hit and what they write into one string, so that
    // a single comparison covers all three. The file name itself is not part of the string.
    auto observe = [&](page& pg, const std::string& fileName) {
        recordingDevice device;
        currentDeviceScope scope(&device);
        pg.draw(&device, 0);
        std::string seen = device.text() + "\n";
        pageItemListIter it(&pg.parts);
        for (schitem* item = it.first(); item; item = it.next()) {
            // One unit to the right of and below the item's own anchor, so the same relative spot
            // is tried on every item.
            point at{item->anchor.x + 1, item->anchor.y + 1};
            seen += item->pickAt(&at, 0, nullptr, nullptr) ? "hit\n" : "miss\n";
        }
        {
            // The braces around this end the life of the file before it is read back below. Text
            // still held in its buffer would otherwise be missing from the result.
            zfile out(pathName(box.path() + "/" + fileName), "wt");
            pageItemListIter visible(&pg.parts);
            for (schitem* item = visible.first(); item; item = visible.next()) item->write(&out, 0);
        }
        return seen + box.read(fileName);
    };
    testDesign d1, d2;
    page plain(0, &d1, nullptr), withRecords(0, &d2, nullptr);
    build(plain, false);
    build(withRecords, true);
    // Each page has its own design and file, so neither affects the other. Equality requires that
    // drawing and both list walks pass over the two deletion records and the deleted part.
    EXPECT_EQ(observe(plain, "plain.txt"), observe(withRecords, "records.txt"));
    EXPECT_EQ(nullptr, withRecords.findItem(20));
    ASSERT_EQ(1, withRecords.undo());
    EXPECT_NE(nullptr, withRecords.findItem(20)) << "undo shows the deleted part again";
}

}  // namespace

namespace {

TEST(PartColours, ImplementedAndStimulatedPartsTakeTheirLayersColours) {
    testsupport::Sandbox box;
    recordingDevice device;
    currentDeviceScope scope(&device);
    layerProps& morik = theLayers().layer(LAYER_MORIK);
    layerProps& stimulus = theLayers().layer(LAYER_STIMULUS);
    // The layer colours are shared by the whole program. They are saved here and put back at the
    // end of the test.
    const COLORREF wasMorik = morik.info.LineColor, wasStimulus = stimulus.info.LineColor;
    // Two made-up colours whose hex digits differ throughout, so that finding one of them in the
    // device's "pen" text cannot be a match for the other.
    morik.info.LineColor = 0x0A0B0C;
    stimulus.info.LineColor = 0x0D0E0F;
    testSymbol sym;
    sym.addPin("A", 0, 10);
    part item;
    item.setSymbolName("AND2");
    item.setSymbol(&sym, 1);
    auto shows = [&](const char* colour) {
        return device.text().find(std::string("pen ") + colour) != std::string::npos;
    };

    char buf[32], type[32];
    int width = -1;
    EXPECT_EQ(0, item.stimulusInfo(buf, sizeof buf, &width, type, sizeof type));
    EXPECT_STREQ("", buf);
    item.attributes->append(attribute::attributeById(ATTR_STIMULUS, "CLOCK"));
    item.recomputePinPositions();
    EXPECT_EQ(1, item.stimulusInfo(buf, sizeof buf, &width, type, sizeof type));
    EXPECT_STREQ("CLOCK", buf);
    EXPECT_STREQ("ANALOG", type) << "without STIMTYPE";
    EXPECT_EQ(1, width);

    item.draw(&device, 0);
    EXPECT_TRUE(shows("0D0E0F")) << device.text();
    item.attributes->append(attribute::attributeById(ATTR_IMPL, "morik"));
    // Starts a new record, since the pen of the earlier draw would still be in the text and blur
    // which colour the part takes now.
    device.clear();
    item.draw(&device, 0);
    EXPECT_TRUE(shows("0A0B0C")) << "the implementation wins when drawn";
    device.clear();
    item.showSelected(&device, 0);
    EXPECT_TRUE(shows("0D0E0F")) << "the stimulus wins when deselected";
    morik.info.LineColor = wasMorik;
    stimulus.info.LineColor = wasStimulus;
}

}  // namespace

namespace {

TEST(PartColours, APartWithViewsIsImplementedByItsViewsFileNotByImpl) {
    testSymbol sym;
    sym.addPin("A", 0, 10);
    part item;
    item.setSymbolName("AND2");
    item.setSymbol(&sym, 1);
    item.attributes->append(attribute::attributeById(ATTR_IMPL, "MORIK"));
    EXPECT_EQ(1, item.isImplementedBy("morik")) << "without views IMPL decides";
    // With views the file decides; no file here has the implementation extension, whatever the
    // view (one the symbol lacks falls back to DEFAULT).
    for (const char* file : {"child.sch", "logic.dsl", "*"}) {
        sym.views = {{"DEFAULT", file}};
        EXPECT_EQ(0, item.isImplementedBy("MORIK")) << file;
        // The part still carries IMPL with the value MORIK, so 0 shows that the colour too follows
        // the views and not the attribute.
        EXPECT_EQ(0, item.colourLayer()) << file;
    }
}

TEST(PinInstanceRecords, APlacedPinTakesEveryAttributeOfItsDefinitionButThePinsOwn) {
    // PIN, ERC and FLOAT stay with the definition, in any case of their names and wherever they
    // stand; a pin whose definition has nothing else gets no list at all.
    const struct {
        std::vector<const char*> names;
        const char* taken;  // the names the placed pin's list holds; null: no list
    } cases[] = {
        {{}, nullptr},
        {{"PIN"}, nullptr},
        {{"PIN", "erc", "Float"}, nullptr},
        {{"PIN", "SPEED"}, "SPEED"},
        {{"SPEED", "FLOAT"}, "SPEED"},
        {{"ERC", "PIN", "A", "FLOAT", "B"}, "A B"},
    };
    for (const auto& c : cases) {
        testSymbol sym;
        pindef* pin = sym.addPin("A", 0, 10);
        // The definition is completed before the part gets its symbol and computes its pins, since
        // that is when the placed pin takes its attributes.
        for (const char* name : c.names) pin->attributes->append(attribute::attributeByName(name, "v"));
        part item;
        item.setSymbol(&sym, 1);
        item.recomputePinPositions();
        const attrList* list = item.pins[0].attributes;
        if (!c.taken) {
            EXPECT_EQ(nullptr, list) << c.names.size();
            continue;
        }
        ASSERT_NE(nullptr, list) << c.taken;
        std::string names;
        // Joins the names with spaces in list order, so the comparison with "A B" checks the order
        // and the absence of others along with the presence.
        for (list2pNode* n = list->head; n; n = n->next)
            names += std::string(names.empty() ? "" : " ") + list->at(n)->name();
        EXPECT_EQ(c.taken, names);
    }
}

TEST(PinInstanceRecords, CopiesOfPinAttributesGoWithTheRecordWhateverTheirFlags) {
    testsupport::Sandbox box;
    testSymbol sym;
    pindef* pin = sym.addPin("A", 0, 10);
    attribute* extra = attribute::attributeByName("COMPO", "n");
    // The flag must not keep the attribute from being copied to the placed pin, nor keep that copy
    // from being freed with the pin.
    extra->flags |= ATTR_ELSEWHERE;  // as a pin attribute read with the letter 's' is
    pin->attributes->append(extra);
    auto* item = new part;
    item->setSymbol(&sym, 1);
    item->recomputePinPositions();
    ASSERT_NE(nullptr, item->pins[0].attributes);
    ASSERT_NE(nullptr, item->pins[0].attributes->findByName("COMPO"));
    delete item;  // the leak checker fails the run if the copy outlives its record
}

}  // namespace

#include "editor/model/testing/scriptedparts.h"

namespace {

TEST_F(OptimizerPart, TheDialogChangesWhatTheUserChanged) {
    give("name1", "R1");
    give("curval1", "1k");
    modeltest::scriptedOptimizerDialog dialog;
    dialog.values = {{"curval1", "2k"}};
    // The dialog has a new value ready but answers 0, so the edit must drop it and "1k" stays. The
    // same value with the answer 1 is then stored.
    dialog.answer = 0;
    pg.state = 0;
    EXPECT_EQ(0, item.edit(nullptr, &pg));
    EXPECT_STREQ("1k", value("curval1"));
    dialog.answer = 1;
    EXPECT_EQ(1, item.edit(nullptr, &pg));
    EXPECT_STREQ("2k", value("curval1"));
    EXPECT_STREQ("R1", value("name1"));
    EXPECT_TRUE(pg.state & PAGE_MODIFIED);
    pg.state = 0;
    // The dialog still offers "2k", which the part now holds. It is confirmed with 1, yet the edit
    // compares the values and answers 0 without marking the page.
    EXPECT_EQ(0, item.edit(nullptr, &pg)) << "nothing changed";
    EXPECT_FALSE(pg.state & PAGE_MODIFIED);
    EXPECT_EQ(3, dialog.runs);
}

// A dialog that writes the parameters into the part itself (as the editor's does for a parameter
// it added) and reports the change: the edit keeps it.
TEST_F(OptimizerPart, AParameterTheDialogWroteIntoThePartIsKept) {
    give("name1", "R1");
    class writesPart : public optimizerDialogHook {
    public:
        // Reads the part's records, appends GAIN and writes them straight back, leaving the
        // attribute list it was given alone. With R1 in slot 1 the new record lands in slot 2,
        // hence name2 and initval2 below.
        int run(part* p, attrList*, int* changed) override {
            std::vector<optParam> list;
            p->getOptimizerParameters(&list);
            optParam added;
            added.name = "GAIN";
            added.initval = "2";
            list.push_back(added);
            p->setOptimizerParameters(list);
            *changed = 1;
            return 1;
        }
    } dialog;
    optimizerDialogHook* previous = setOptimizerDialog(&dialog);
    pg.state = 0;
    EXPECT_EQ(1, item.edit(nullptr, &pg));
    // Put back before the checks that follow, because dialog is a local of this test.
    setOptimizerDialog(previous);
    EXPECT_STREQ("GAIN", value("name2"));
    EXPECT_STREQ("2", value("initval2"));
    EXPECT_TRUE(pg.state & PAGE_MODIFIED);
}

}  // namespace

// Parts of one symbol point at one held copy of its name; renaming, copying and deleting one
// leaves the others whole, and a name too long to be held is a copy of the part's own.
TEST(SymbolNames, PartsOfOneSymbolShareItsNameAndEachRenamesAlone) {
    const std::string longName(60, 'S');
    auto* first = new part;
    auto* second = new part;
    auto* longOne = new part;
    first->setSymbolName("NMOS");
    second->setSymbolName("NMOS");
    longOne->setSymbolName(longName.c_str());
    // Compares two char pointers, that is the addresses and not the text: both parts must point at
    // the same held copy. The next line compares text, since one side is a std::string.
    EXPECT_EQ(first->getSymbolName(), second->getSymbolName());
    EXPECT_EQ(longName, longOne->getSymbolName());
    auto* copied = new part;
    copied->setSymbolName(first->getSymbolName());
    second->setSymbolName("PMOS");
    // The argument is the very pointer the part holds. Letting go of the old name before taking
    // the new one could leave it pointing at freed text.
    first->setSymbolName(first->getSymbolName());
    EXPECT_STREQ("NMOS", first->getSymbolName());
    EXPECT_STREQ("PMOS", second->getSymbolName());
    // The copied part still uses the name that first used, so the held text has to outlive this
    // delete.
    delete first;
    EXPECT_STREQ("NMOS", copied->getSymbolName());
    longOne->setSymbolName("R");
    EXPECT_STREQ("R", longOne->getSymbolName());
    delete second;
    delete copied;
    delete longOne;
}

namespace {

// A copy of a placed item (the clipboard's, the paste's floating copies) is on no page and
// holds no attribute of its source's own; on no page: the
// clipboard keeps its copies after the page they were taken from is closed, and the copy asked
// for its stimulus or its view must not reach that page. Placing the copy gives it its page.
TEST(Copies, APlacedItemsCopyIsOnNoPageUntilPlaced) {
    testSymbol partSym('p'), portSym('h');
    portSym.addPin("P", 0, 0);
    testDesign design;
    // One row for each kind of item: how to make it and how to read its page. The page is read
    // through a cast to the real type, as schitem is not asked for it here.
    struct kind {
        const char* name;
        std::function<schitem*()> make;
        std::function<page*(schitem*)> pageOf;
    } kinds[] = {
        {"part",
         [&] {
             auto* p = new part;
             p->setSymbol(&partSym, 1);
             return p;
         },
         [](schitem* i) { return static_cast<part*>(i)->onPage; }},
        {"port",
         [&] {
             auto* p = new port;
             p->setSymbol(&portSym, 1);
             p->recomputePinPositions();
             return p;
         },
         [](schitem* i) { return static_cast<port*>(i)->onPage; }},
        {"block", [] { return block::newBlock(); }, [](schitem* i) { return static_cast<block*>(i)->onPage; }},
    };
    for (const kind& k : kinds) {
        auto* pg = new page{0, &design, nullptr};
        schitem* item = k.make();
        item->addToPage(pg, 0);
        ASSERT_EQ(pg, k.pageOf(item)) << k.name;
        std::unique_ptr<schitem> copy(item->clone());
        ASSERT_NE(nullptr, copy) << k.name;
        EXPECT_EQ(nullptr, k.pageOf(copy.get())) << k.name;
        // Ends the page and the source item while the copy lives on. If the copy still pointed at
        // either, the stimulus query below would read freed memory.
        delete pg;  // the page deletes the item
        char text[64], type[64];
        int width = 0;
        copy->stimulusInfo(text, sizeof text, &width, type, sizeof type);
        page other{0, &design, nullptr};
        copy->addToPage(&other, 0);
        EXPECT_EQ(&other, k.pageOf(copy.get())) << k.name;
        // The copy belongs to the unique_ptr, and a page deletes the items still on it. Taking it
        // off first keeps it from being deleted twice.
        copy->removeFromPage(&other, 0);
    }
    // A block's list shares the REFDES its private symbol owns; a new version has a private
    // symbol of its own and outlives the older one when the history lets that go.
    testDesign versions;
    page pg{0, &versions, nullptr};
    block* older = block::newBlock();
    std::unique_ptr<schitem> version(older->newVersionCopy(&pg));
    // The older block goes first on purpose. The REFDES read afterwards must come from the new
    // version's own symbol, as a value shared with the older one would be gone.
    delete older;
    EXPECT_STREQ("HB?", version->attributes->getValueById(ATTR_REFDES));
}

}  // namespace
