// The passes after naming: logic net names, port nets that joined nothing, and pages the walk
// must leave out.
#include <gtest/gtest.h>

#include "editor/netlist/netnaming.h"
#include "editor/netlist/partrecords.h"
#include "editor/netlist/tests/netlistfake.h"

using namespace nltest;

namespace {

class PassesTest : public ::testing::Test {
protected:
    net* logicNet(const char* pin, const char* name, unsigned flags) {
        net* n = nets.create();
        nets.attach(n);
        n->flags |= netLogicPins | flags;
        addLogicPinName(*n, "U1", pin);
        n->name = name;
        n->named = true;
        return n;
    }
    capturedReports capture;
    netList nets;
};

TEST_F(PassesTest, LogicNetNamesListOnlyMixedAndPortNamedNetsInSortedOrder) {
    logicNet("3", "A.B$1", netPlNamed);              // port-named
    logicNet("1", "PURE", 0);                        // purely programmable-logic: left out
    logicNet("2", "X<Y", netAnalog);                 // mixed
    logicNet("4", "HI.NET", netFpgaPins | netHigh);  // mixed and on the high supply
    std::string asIs, plain;
    writeLogicNetNames(nets, asIs, true);
    writeLogicNetNames(nets, plain, false);
    // Sorted by pin names U1:2, U1:3, U1:4; symbols legalised, '.' and '$' kept only as they are.
    EXPECT_EQ(asIs, "+ XltY\n+ A.B$1\n+ HI.NET\n");
    EXPECT_EQ(plain, "+ XltY\n+ A_B_1\n+ _D_HI\n");
    netList empty;
    std::string none;
    writeLogicNetNames(empty, none, true);
    EXPECT_EQ(none, "");
}

TEST_F(PassesTest, LogicNameAnswersTheFlag) {
    net* n = nets.create();
    std::string name;
    setLogicName(*n, "CLK");
    EXPECT_FALSE(logicName(*n, name));
    EXPECT_EQ(name, "CLK");
    n->flags |= netPlNamed;
    EXPECT_TRUE(logicName(*n, name));
}

TEST_F(PassesTest, UnusedPortNetGoesOnlyWhenThePinIsAlone) {
    // Alone: the net dies, its node is emptied and the pin forgets it.
    pinRec alone;
    net* a = nets.create();
    alone.conn = nets.attach(a);
    nets.nodeAttributes(alone.conn).push_back({"NAME", "V"});
    netConn* node = alone.conn;
    EXPECT_TRUE(removeUnusedPortNet(nets, alone));
    EXPECT_EQ(alone.conn, nullptr);
    EXPECT_TRUE(a->flags & netDead);
    EXPECT_EQ(a->firstNode(), nullptr);
    EXPECT_EQ(a->connCount, 0u);
    EXPECT_EQ(nets.findNodeAttributes(node), nullptr);
    EXPECT_EQ(countLiveNets(nets), 0u);

    // Joined through a merge to a net with another node: nothing changes.
    pinRec joined;
    net* b = nets.create();
    net* c = nets.create();
    joined.conn = nets.attach(c);
    nets.attach(b);
    nets.join(b, c);
    EXPECT_FALSE(removeUnusedPortNet(nets, joined));
    EXPECT_NE(joined.conn, nullptr);
    EXPECT_EQ(nets.netOf(joined.conn), b);
    EXPECT_TRUE(b->live());
    EXPECT_EQ(b->connCount, 2u);

    // A pin without a node.
    pinRec bare;
    EXPECT_FALSE(removeUnusedPortNet(nets, bare));
}

TEST_F(PassesTest, PageReadWithMissingSymbolsIsReportedAndLeftOut) {
    board b;
    auto r = twoPinSymbol('p');
    for (int i = 0; i < 3; ++i) {
        page& p = b.addPage();
        part* pt = b.addPart(p, *r, point{100, 100}, i == 0 ? "R1" : i == 1 ? "R2" : "R3");
        wire* w = b.addWire(p, point{90, 100}, point{50, 100}, "A");
        b.join(p, pt, 0, w);
    }
    b.design.setup = setupConnectViaLabel;
    b.design.pageAt(2)->state = PAGE_PROBLEMS;
    connCtx ctx;
    ctx.toolType = 1;
    ctx.unconnectedPins = false;
    EXPECT_EQ(buildConnectivity(ctx, b.design, nullptr), msgInvalidPage);
    ASSERT_EQ(capture.count(msgInvalidPage), 1);
    bool found = false;
    for (const captured& m : capture.messages) {
        if (m.number == msgInvalidPage)
            found = m.text.find("Page 2 is invalid - Check for missing symbols.") != std::string::npos;
    }
    EXPECT_TRUE(found);
    // Pages 1 and 3 are still walked and joined by their label; page 2 gave no record.
    std::size_t refs = 0;
    for (const auto& rec : ctx.parts.records) {
        EXPECT_NE(rec->pairValue("REFDES"), "R2");
        ++refs;
    }
    EXPECT_EQ(refs, 2u);
    net* joinedNet = nullptr;
    for (const auto& rec : ctx.parts.records) {
        net* n = ctx.nets.netOf(rec->pins[0].members[0].conn);
        if (!joinedNet) joinedNet = n;
        EXPECT_EQ(n, joinedNet);
    }
    // A page read as it should be is walked as before.
    b.design.pageAt(2)->state = PAGE_READ;
    connCtx again;
    again.toolType = 1;
    again.unconnectedPins = false;
    EXPECT_EQ(buildConnectivity(again, b.design, nullptr), 0);
    EXPECT_EQ(again.parts.records.size(), 3u);
}

// What the reader leaves in a page's state decides the walk: missing symbols (the page not marked
// read, also once edited) leave the page out with 2530; a page read past a damaged record or with
// connections dropped is walked and named with 2429.
TEST_F(PassesTest, PageStatesAfterARead) {
    struct row {
        int state;
        int result;
        std::size_t records;
        int named;  // 2429 reports
    };
    for (const row& r :
         {row{PAGE_PROBLEMS, msgInvalidPage, 1, 0}, row{PAGE_PROBLEMS | PAGE_MODIFIED, msgInvalidPage, 1, 0},
          row{PAGE_READ | PAGE_PROBLEMS | PAGE_MODIFIED, 0, 2, 1}, row{PAGE_READ | PAGE_PROBLEMS, 0, 2, 1},
          row{PAGE_READ | PAGE_MODIFIED, 0, 2, 0}}) {
        board b;
        auto sym = twoPinSymbol('p');
        for (int i = 0; i < 2; ++i) {
            page& p = b.addPage();
            b.addPart(p, *sym, point{100, 100}, i == 0 ? "R1" : "R2");
        }
        b.design.pageAt(2)->state = r.state;
        capture.messages.clear();
        connCtx ctx;
        ctx.toolType = 1;
        ctx.unconnectedPins = false;
        EXPECT_EQ(buildConnectivity(ctx, b.design, nullptr), r.result) << r.state;
        EXPECT_EQ(ctx.parts.records.size(), r.records) << r.state;
        EXPECT_EQ(capture.count(2429), r.named) << r.state;
        for (const captured& m : capture.messages)
            if (m.number == 2429) EXPECT_EQ(m.text, "Warnings occurred during read in of page 2 of /d/top.sch");
    }
}

// A page the run has to load and cannot is named with the reader's error ("Skipping page"), and
// the run keeps that error: a netlist silently short of a page would be wrong.
TEST_F(PassesTest, APageThatCannotBeLoadedIsNamedAndItsErrorKept) {
    board b;
    auto sym = twoPinSymbol('p');
    for (int i = 0; i < 2; ++i) b.addPart(b.addPage(), *sym, point{100, 100}, i == 0 ? "R1" : "R2");
    b.design.pageErrors[2] = 2809;
    capture.messages.clear();
    connCtx ctx;
    ctx.toolType = 1;
    ctx.unconnectedPins = false;
    EXPECT_EQ(buildConnectivity(ctx, b.design, nullptr), 2809);
    EXPECT_EQ(ctx.parts.records.size(), 1u);
    ASSERT_EQ(capture.count(2809), 1);
    for (const captured& m : capture.messages)
        if (m.number == 2809) EXPECT_NE(m.text.find("Skipping page 2"), std::string::npos) << m.text;
}

}  // namespace

namespace {

TEST(PortRecords, NamedGlobalPortJoinsTheNetOfItsName) {
    connCtx ctx;
    net* existing = ctx.nets.findOrCreate("VCC");
    ctx.nets.attach(existing);
    auto a = makeNamedPortRec("VCC", ctx);
    auto b = makeNamedPortRec("D<3>[1]", ctx);
    EXPECT_EQ(a->kind, portGlobal);
    EXPECT_EQ(a->item, nullptr);
    ASSERT_EQ(a->members.size(), 1u);
    EXPECT_EQ(ctx.nets.netOf(a->members[0].conn), existing);
    EXPECT_EQ(existing->connCount, 2u);
    // Legal and without brackets, on a net of that name.
    EXPECT_EQ(b->members[0].name, "Dlt3gt1");
    EXPECT_EQ(ctx.nets.netOf(b->members[0].conn), ctx.nets.findByName("Dlt3gt1"));
    EXPECT_EQ(b->netName, "D<3>[1]");
    EXPECT_EQ(b->serial, a->serial + 1);
}

TEST(PortRecords, FindingMembersAndRecordEdits) {
    connCtx ctx;
    std::vector<std::unique_ptr<nlPortRec>> list;
    list.push_back(makeNamedPortRec("A", ctx));
    list.push_back(std::make_unique<nlPortRec>());
    port* const fakeItem = reinterpret_cast<port*>(&list);  // only compared, never used
    list.back()->item = fakeItem;
    list.back()->kind = portInterface;
    list.back()->members.resize(2);
    EXPECT_EQ(findPortRec(list, fakeItem), list[1].get());
    EXPECT_EQ(findPortRec(list, nullptr), nullptr);  // a named record is not found as "no item"
    nlPortRec& r = *list[1];
    EXPECT_EQ(portRecPin(r, 1), &r.members[1]);
    EXPECT_EQ(portRecPin(r, 2), nullptr);
    EXPECT_EQ(portRecPin(r, -1), nullptr);
    markPinsVisited(r);
    EXPECT_TRUE(r.members[0].visited && r.members[1].visited);
    addPortAttribute(r, "STIMULUS", "S1");
    ASSERT_EQ(r.attributes.size(), 1u);
    EXPECT_EQ(r.attributes[0].value, "S1");
    // Only interface ports give up their members.
    EXPECT_FALSE(releasePins(*list[0]));
    EXPECT_EQ(list[0]->members.size(), 1u);
    EXPECT_TRUE(releasePins(r));
    EXPECT_TRUE(r.members.empty());
    EXPECT_EQ(portRecPin(r, 0), nullptr);
}

}  // namespace

namespace {

TEST(JoinedNames, FindsLocalOrGlobalNamesOfLiveNetsOnly) {
    netList nets;
    net* local = nets.create();
    nets.addLocalName(local, "U1.CLK");
    net* global = nets.create();
    nets.addGlobalName(global, "TOP_A");
    net* dead = nets.create();
    nets.addGlobalName(dead, "GONE");
    dead->flags |= netDead;
    EXPECT_EQ(findNetByJoinedName(nets, "U1.", "CLK"), local);
    EXPECT_EQ(findNetByJoinedName(nets, "TOP_", "A"), global);
    EXPECT_EQ(findNetByJoinedName(nets, "", "GONE"), nullptr);
    EXPECT_EQ(findNetByJoinedName(nets, "U1", "CLK"), nullptr);  // the texts are joined as they are
    // A merged-away net forwards: the name is found on the net that absorbed it.
    net* other = nets.create();
    nets.addGlobalName(other, "B");
    nets.join(global, other);
    EXPECT_EQ(findNetByJoinedName(nets, "", "B"), global);
}

}  // namespace

namespace {

TEST(PinRecords, NamedPinsShareTheNetOfTheirNameOthersGetTheirOwn) {
    netList nets;
    pinRec a{"CLK"}, b{"clk"}, c{"CLK"}, d{""};
    attachPinRec(nets, a, true);
    attachPinRec(nets, b, true);   // names are looked up as the net list indexes them
    attachPinRec(nets, c, false);  // not by name: a net of its own
    attachPinRec(nets, d, true);   // no name: a net of its own
    net* clk = nets.netOf(a.conn);
    ASSERT_NE(clk, nullptr);
    EXPECT_TRUE(clk->hasLocalName("CLK"));
    EXPECT_EQ(nets.netOf(b.conn), clk);
    EXPECT_EQ(clk->connCount, 2u);
    EXPECT_NE(nets.netOf(c.conn), clk);
    EXPECT_FALSE(nets.netOf(c.conn)->hasAnyName());
    EXPECT_NE(nets.netOf(d.conn), clk);
    EXPECT_EQ(countLiveNets(nets), 3u);
}

}  // namespace
