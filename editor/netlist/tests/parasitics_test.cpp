#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/netlist/flatnetlist.h"
#include "editor/netlist/parasitics.h"
#include "editor/netlist/testing/designgen.h"
#include "editor/netlist/tests/simrunfixture.h"

namespace {

using nlgen::partSpec;

std::vector<std::vector<partSpec>> buffers() {
    return {{
        {"V", "V1", {"IN", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
        {"L", "U1", {"IN", "IN", "CLK"}, {{"PKGREF", "U1"}, {"TEMPLATE", "X^@REFDES %A %B %Y BUF"}}},
        {"L", "U2", {"CLK", "CLK", "OUT"}, {{"PKGREF", "U2"}, {"TEMPLATE", "X^@REFDES %A %B %Y BUF"}}},
        {"R", "R1", {"OUT", "0"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
    }};
}

class ParasiticRunTest : public nltest::simRunTest {
protected:
    ParasiticRunTest() : simRunTest("parasitic") {}
    void SetUp() override {
        simRunTest::SetUp();
        tool.type = toolSimulatorParasitics;
        tool.name = "TESSARY";
        tool.parasitics.minLength = "250mils";
        ASSERT_EQ(nlgen::writeDesign(sandbox / "bus.sch", buffers()), 0);
    }
    int run() {
        nlgen::openedDesign d;
        if (int rc = d.open(sandbox / "bus.sch")) return rc;
        netlistRunOptions o;
        capture.messages.clear();
        return runNetlister(tool, d.design(), shell, o);
    }
};

// The model's writer is given the design's ".ptp" path, the copied minimum length and the chosen
// signals; the scratch file's lines end the netlist file under their header and the file goes.
TEST_F(ParasiticRunTest, TheModelEndsTheNetlistFileAndItsScratchFileGoes) {
    tool.parasitics.hasSelection = true;
    tool.parasitics.selection = {{"CLK 2.5", "", 1}};
    std::string seenPath, seenLength;
    std::size_t seenSignals = 0;
    tool.parasitics.extract = [&](const parasiticRequest& r) {
        seenPath = r.outputPath;
        seenLength = r.minLength;
        seenSignals = r.selection ? r.selection->size() : 99;
        testsupport::writeFile(r.outputPath, "* lines of CLK\r\nT1 CLK^1 0 CLK^2 0 Z0=50 TD=0.1n\r\n\r\n");
        return 0;
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(seenPath, sandbox / "bus.ptp");
    EXPECT_EQ(seenLength, "250mils");
    EXPECT_EQ(seenSignals, 1u);
    EXPECT_FALSE(std::filesystem::exists(sandbox / "bus.ptp"));
    EXPECT_EQ(shell.progress.size() >= 1
                  ? std::count(shell.progress.begin(), shell.progress.end(), std::string("Processing Parasitics..."))
                  : 0,
              1);
    expectGolden("bus.cir", "bus.cir");
    expectGolden("bus.net", "bus.net");
}

// An external board is included as its layout tool wrote it; one that has the design's own name
// is refused (and the run goes on to its end); other simulator types include its netlist.
TEST_F(ParasiticRunTest, ExternalBoardsAreIncluded) {
    const struct {
        int type;
        const char* board;
        int status;
        const char* include;
    } cases[] = {
        {toolSimulatorParasitics, "layout/board.pcb", 0, "board.pnt\""},
        {toolSimulator, "layout/board.pcb", 0, "board.net\""},
        {toolSimulatorParasitics, "BUS.pcb", msgSameLayoutName, nullptr},
    };
    for (const auto& c : cases) {
        tool.type = c.type;
        tool.parasitics.external = true;
        tool.parasitics.boardFile = sandbox / c.board;
        bool called = false;
        tool.parasitics.extract = [&](const parasiticRequest&) {
            called = true;
            return 0;
        };
        EXPECT_EQ(run(), c.status) << c.board;
        EXPECT_FALSE(called);
        if (c.include) EXPECT_NE(sandbox.read("bus.cir").find(sandbox / "layout/" + c.include), std::string::npos);
        else EXPECT_EQ(capture.count(msgSameLayoutName), 1);
    }
}

// A model with pin problems, a transmission-line file that does not open, or no writer at all: the
// run fails, no file of it is left (the scratch file neither).
TEST_F(ParasiticRunTest, AFailedModelLeavesNoFiles) {
    const struct {
        int answer;
        int status;
        bool writer;
    } cases[] = {
        {msgErc, msgErc, true}, {parasiticModelMissing, msgCannotOpenFile, true}, {0, msgCannotOpenFile, false}};
    for (const auto& c : cases) {
        tool.parasitics.extract = nullptr;
        if (c.writer)
            tool.parasitics.extract = [&](const parasiticRequest& r) {
                testsupport::writeFile(r.outputPath, "half\n");
                return c.answer;
            };
        EXPECT_EQ(run(), c.status) << c.answer;
        for (const char* ext : {".ptp", ".cir", ".net", ".als"})
            EXPECT_FALSE(std::filesystem::exists(sandbox / (std::string("bus") + ext))) << ext;
    }
    // A folder where the scratch file would go is the writer's failure, and stays.
    std::filesystem::create_directories(sandbox / "bus.ptp");
    tool.parasitics.extract = [](const parasiticRequest&) { return parasiticOutputFailed; };
    EXPECT_EQ(run(), msgCannotOpenFile);
    EXPECT_TRUE(std::filesystem::is_directory(sandbox / "bus.ptp"));
}

// The model's pins are found by reference and pin number (a later record replaces an earlier
// match), and tied to the nets of their node names.
TEST_F(ParasiticRunTest, ModelPinsFindTheirPartsAndMoveToTheirNodes) {
    nlgen::openedDesign d;
    ASSERT_EQ(d.open(sandbox / "bus.sch"), 0);
    connCtx ctx;
    ASSERT_EQ(collect(d.design(), ctx), 0);
    pinGroup* group = nullptr;
    pinRec* y = findPartPin("U1", "3", ctx.parts, false, &group);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(group->name, "Y");
    EXPECT_EQ(findPartPin("u2", "1", ctx.parts, false, &group), &ctx.parts.records[2]->pins[0].members[0]);
    EXPECT_EQ(findPartPin("U2", "A", ctx.parts, true), &ctx.parts.records[2]->pins[0].members[0]);
    EXPECT_EQ(findPartPin("U2", "A", ctx.parts, false), nullptr);
    EXPECT_EQ(findPartPin("U9", "1", ctx.parts, false), nullptr);
    EXPECT_EQ(connectModelPins({{"U1.3", "CLK^U1.3"}, {"nodot", "X"}}, ctx.parts, ctx.nets), 0);
    EXPECT_TRUE(ctx.nets.netOf(y->conn)->hasLocalName("CLK^U1.3"));
    EXPECT_EQ(connectModelPins({{"U7.1", "N"}, {"U2.3", "OUT^U2.3"}}, ctx.parts, ctx.nets), -1);
    EXPECT_TRUE(ctx.nets.netOf(ctx.parts.records[2]->pins[2].members[0].conn)->hasLocalName("OUT^U2.3"));
}

TEST(AppendParasitics, CopiesEveryLineWithoutItsLineEnd) {
    testsupport::Sandbox box;
    testsupport::writeFile(box / "m.ptp", "* c\r\nL1 a b 1n\n\nlast");
    std::string out;
    EXPECT_EQ(appendParasitics(out, box / "m.ptp"), 0);
    EXPECT_EQ(out, "\n** Tessary Parasitics **\n* c\nL1 a b 1n\n\nlast\n");
    out.clear();
    EXPECT_EQ(appendParasitics(out, box / "none.ptp"), 0);
    EXPECT_EQ(out, "\n** Tessary Parasitics **\n");
}

}  // namespace
