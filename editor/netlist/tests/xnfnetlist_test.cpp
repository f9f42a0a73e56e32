#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/testsymbol.h"
#include "editor/model/page.h"
#include "editor/netlist/docsource.h"
#include "editor/netlist/testing/designgen.h"
#include "editor/netlist/tests/simrunfixture.h"
#include "editor/netlist/xnfnetlist.h"
#include "platform/base/nocase.h"

namespace {

using nlgen::partSpec;

partSpec gate(const char* ref, const char* a, const char* b, const char* y,
              std::vector<std::pair<std::string, std::string>> more = {}) {
    partSpec p{"L", ref, {a, b, y}, {{"IMPL", "XILINX"}, {"COMPONENT", "AND2"}}};
    for (auto& m : more) p.attrs.push_back(m);
    return p;
}
partSpec port(const char* name) { return {"PORT", name, {}, {}}; }

// Every file of a folder, sorted, temporary ones included.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class XnfNetlistTest : public nltest::simRunTest {
protected:
    XnfNetlistTest() : simRunTest("xnf") {}
    void SetUp() override {
        simRunTest::SetUp();
        tool.type = toolFpga;
        tool.name = "XNF";
        tool.ext = ".xnf";
        nlgen::defineBlockSymbol("ALU", {"IN", "OUT"}, "alu.sch");
        // Designs are saved again over their files: the copies go into the sandbox, not below the
        // folder the tests run in.
        cfg_BACKUP.fromString(sandbox.folder("backup").c_str());
    }
    void TearDown() override {
        cfg_BACKUP.fromString("");
        simRunTest::TearDown();
    }
    // A design file of the pages, with the design's own attributes (IMPL, FAMILY) and attributes
    // on the wires of labelled nets.
    void writeSchematic(const std::string& file, const std::vector<partSpec>& parts,
                        std::vector<std::pair<std::string, std::string>> attrs = {{"IMPL", "XILINX"},
                                                                                  {"FAMILY", "XC4000"}},
                        std::vector<std::pair<std::string, std::string>> netAttrs = {}) {
        std::filesystem::remove(sandbox / file);
        ASSERT_EQ(nlgen::writeDesign(sandbox / file, {parts}), 0);
        nlgen::openedDesign d;
        ASSERT_EQ(d.open(sandbox / file), 0);
        ASSERT_EQ(d.loadAll(), 0);
        for (auto& [n, v] : attrs) d.document().setAttribute(n.c_str(), v.c_str());
        page* pg = nullptr;
        ASSERT_EQ(d.document().loadPage(1, &pg), 0);
        typedItemIter<wire> wires(&pg->wires);
        for (wire* w = wires.first(); w; w = wires.next()) {
            if (!w->attributes) continue;
            std::string label;
            for (list2pNode* n = w->attributes->head; n; n = n->next) {
                auto* a = static_cast<attribute*>(n->data);
                if (plat::equalNoCase(a->name(), "LABEL") && a->value) label = a->value;
            }
            for (auto& [net, nameValue] : netAttrs) {
                const std::size_t eq = nameValue.find('=');
                if (label == net)
                    w->attributes->append(
                        attribute::attributeByName(nameValue.substr(0, eq).c_str(), nameValue.substr(eq + 1).c_str()));
            }
        }
        pg->state |= PAGE_MODIFIED;
        ASSERT_EQ(d.document().save((sandbox / file).c_str()), 0);
    }
    // The two-level fixture: the root and the block it uses.
    void writeTwoLevels() {
        writeSchematic(
            "top.sch",
            {port("IN"),
             port("OUT"),
             port("D[3:0]"),
             {"R", "P1", {"IN", "PADIN"}, {{"IMPL", "XILINX"}, {"EXT", "IPAD"}, {"LOC", "P12"}, {"LIBVER", "1"}}},
             {"R", "G1", {"GND", "GND"}, {{"IMPL", "XILINX"}, {"XNFGROUND", ""}}},
             {"R", "V1", {"VCC", "VCC"}, {{"IMPL", "XILINX"}, {"XNFPOWER", ""}}},
             gate("U1", "IN", "GND", "MID", {{"LOC", "<>P20"}, {"STIMULUS", "CLK"}}),
             gate("U3", "MID", "VCC", "Q", {{"PART", "CLB"}, {"CFG2", "X:F"}, {"CFG1", "F:A:B"}}),
             gate("U4", "Q", "D[3]", "Q2",
                  {{"FAMILY", "XBLOX"}, {"XNFDEVICE", "ADD4"}, {"LOC", "P12"}, {"LIBVER", "1"}}),
             {"ALU", "X1", {"MID", "OUT"}, {}}},
            {{"IMPL", "XILINX"}, {"FAMILY", "XC4000"}}, {{"MID", "SPEED=FAST"}, {"Q", "NODELAY="}});
        writeSchematic("alu.sch", {port("IN"), port("OUT"), gate("U1", "IN", "IN", "T"), gate("U2", "T", "IN", "OUT")});
    }
    int run(const std::string& file = "top.sch", netlistShell* useShell = nullptr) {
        nlgen::openedDesign top;
        if (int rc = top.open(sandbox / file)) return rc;
        documentDesignSource source(top.document(), top.design(), nlgen::newDocument);
        capture.messages.clear();
        return createXnfNetlist(tool, top.design(), source, useShell ? *useShell : shell, hierRunOptions{});
    }
    bool mentioned(unsigned number, const std::string& text) const {
        for (const auto& m : capture.messages)
            if (m.number == number && m.text.find(text) != std::string::npos) return true;
        return false;
    }
    std::string lastMessage() const { return capture.messages.empty() ? std::string() : capture.messages.back().text; }
};

TEST(XnfNames, BusMembersAndNamesTheFormatCannotCarry) {
    struct row {
        const char* name;
        const char* path;
        const char* written;
        bool bad;
    };
    const row rows[] = {
        {"D[7:0]", "", "D<7-0>", false},
        {"D[3]", "", "D<3>", false},
        {"ADDR[15..8]", "", "ADDR<15-8>", false},
        {"X1/D[7:0]", "X1/", "D<7-0>", false},  // the design's own path goes
        {"X1/CLK", "X2/", "X1/CLK", true},      // another design's path stays and is no name
        {"$N_0004-1", "", "$N_0004-1", false},
        {"N 1", "", "N 1", true},  // a blank
        {"123", "", "123", true},  // digits only
        {"", "", "", true},
        {"[7:0]", "", "<7-0>", true},      // opens with "["
        {"]A[", "", ">A<", true},          // "]" first
        {"A]-B-C[", "", "A>-B-C<", true},  // "]" before "[" with two "-" between
    };
    for (const row& r : rows) {
        std::string out;
        legalizeXnfName(out, r.name, r.path);
        EXPECT_EQ(out, r.written) << r.name;
        EXPECT_EQ(isBadXnfNetName(r.name, r.path), r.bad) << r.name;
    }
    EXPECT_FALSE(isBadXnfName(std::string(1024, 'A')));
    EXPECT_TRUE(isBadXnfName(std::string(1025, 'A')));
}

TEST(XnfNames, AttributeTextsAndSkippedNames) {
    struct row {
        const char* name;
        const char* value;
        const char* text;
    };
    const row rows[] = {
        {"LOC", "P12", ", LOC=P12"},      {"loc", "<>P12", ", LOC<>P12"},  // a prohibited location
        {"LOC<>", "P12", ", LOC<>P12"},                                    // the same, entered by its name
        {"LOC<>", "<>P12", ", LOC<>P12"}, {"FAST", "", ", FAST"},         {"SPEED", "2", ", SPEED=2"}, {"", "X", ""},
    };
    for (const row& r : rows) EXPECT_EQ(xnfAttribute(r.name, r.value), r.text) << r.name << "=" << r.value;
    for (const char* skipped : {"IMPL", "pkgref", "SCHNM", "IPIN(A)", "CFG12", "cfg"})
        EXPECT_TRUE(isSkippedXnfAttribute(skipped)) << skipped;
    for (const char* kept : {"LOC", "LIBVER", "IPIN", "XNFPOWER"}) EXPECT_FALSE(isSkippedXnfAttribute(kept)) << kept;
}

// The header's time is the suite's clock in the C locale, whatever the program's locale: a
// German locale (made for the test, when the system's locale sources are there) would write
// "Do 00:00:00 01.01.1970".
TEST_F(XnfNetlistTest, HeaderTimeIsTheSuitesClockInTheCLocale) {
    EXPECT_EQ(xnfTimeText(), "Thu 00:00:00 01/01/70");
    const std::string folder = sandbox.folder("locales");
    const std::string make = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no locale sources to make a German locale from";
    sandbox.setEnv("LOCPATH", folder);
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    const std::string text = xnfTimeText();
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(text, "Thu 00:00:00 01/01/70");
}

// One file per schematic of the hierarchy, in the folder named after the root.
TEST_F(XnfNetlistTest, GoldenFilesOfATwoLevelDesign) {
    writeTwoLevels();
    ASSERT_EQ(run(), 0) << lastMessage();
    EXPECT_EQ(filesIn(sandbox / "top"), (std::vector<std::string>{"alu.xnf", "top.xnf"}));
    expectGolden("top/top.xnf", "top.xnf");
    expectGolden("top/alu.xnf", "alu.xnf");
    const std::string top = sandbox.read("top/top.xnf");
    EXPECT_NE(top.find("SYM, X1, X1, FILE=alu.xnf\n"), std::string::npos) << top;
    EXPECT_NE(top.find("SYM, U4, ADD4, SCHNM=AND2, =LOC=P12, LIBVER=1\n"), std::string::npos) << top;
    EXPECT_NE(top.find("SYM, U1, AND2, LOC<>P20, =STIMULUS=CLK\n"), std::string::npos) << top;
    EXPECT_NE(top.find("EXT, D<3-0>, U\n"), std::string::npos) << top;
    // The block's file has no power records and no external pins: the header is followed by its
    // first symbol.
    const std::string alu = sandbox.read("top/alu.xnf");
    EXPECT_NE(alu.find("FAMILY,XC4000\nSYM, U1, AND2\n"), std::string::npos) << alu;
    EXPECT_EQ(alu.find("EXT,"), std::string::npos) << alu;
}

// A pin entered twice on one net is one pin and says nothing; one pin on two nets cannot be
// written (the format has one net a pin) and stops the file. A design file cannot hold two pins of
// one name, so the part is drawn in memory.
TEST_F(XnfNetlistTest, APinTwiceOnOneNetOrOnTwoNets) {
    auto xnfOf = [this](const char* secondNet, int& status) {
        modeltest::testSymbol sym('p');
        sym.addPin("A", -10, 0)->type = 'i';
        sym.addPin("A", -10, 10)->type = 'i';
        sym.addPin("Y", 10, 0)->type = 'o';
        nltest::board b;
        b.design.attributes = {{"IMPL", "XILINX"}, {"FAMILY", "XC4000"}};
        b.design.setup = setupConnectViaLabel;
        page& pg = b.addPage();
        part* u = b.addPart(pg, sym, point{100, 100}, "U9", {{"IMPL", "XILINX"}});
        const char* nets[] = {"N1", secondNet, "Y"};
        for (int i = 0; i < 3; ++i)
            b.join(pg, u, i, b.addWire(pg, u->pins[i].at, point{u->pins[i].at.x, 300}, nets[i]));
        hierNetlistOutput output;
        netlistRunOptions o;
        o.hierOutput = &output;
        o.writerFactory = [&b](const netlistTool& t) { return std::make_unique<xilinxNetlist>(t, b.design); };
        capture.messages.clear();
        connCtx ctx;
        ctx.unconnectedPins = false;  // the part is alone on its nets
        status = runNetlister(tool, b.design, shell, o, &ctx);
        return output.files.empty() ? std::string() : output.files.front().second;
    };
    int status = -1;
    const std::string once = xnfOf("N1", status);
    EXPECT_EQ(status, 0) << lastMessage();
    EXPECT_NE(once.find("SYM, U9, U9\n    PIN, A, I, N1\n    PIN, Y, O, Y\nEND\n"), std::string::npos) << once;
    EXPECT_EQ(capture.count(msgErc), 0);

    EXPECT_EQ(xnfOf("N2", status), "");
    EXPECT_EQ(status, msgErc);
    EXPECT_TRUE(mentioned(msgErc, "ERC: pin A of U9 is on two nets, N1 and N2")) << lastMessage();
}

// A global port anywhere in the hierarchy (2505) or a signal name the format cannot carry (2482)
// stops the run: no file of it is written, the last good run's stay, and nothing temporary is left.
TEST_F(XnfNetlistTest, GlobalPortsAndBadSignalNamesLeaveNoFile) {
    struct row {
        const char* what;
        std::vector<partSpec> block;
        int number;
        const char* text;
    };
    const std::vector<row> rows = {
        {"global port",
         {port("IN"), port("OUT"), gate("U1", "IN", "IN", "OUT"), {"GLOBAL", "VDD", {"VDD"}, {}}},
         msgXnfGlobalPort,
         "Global Ports not supported in Xilinx designs, VDD"},
        {"blank in a name",
         {port("IN"), port("OUT"), gate("U1", "IN", "A B", "OUT")},
         msgXnfBadSignal,
         "Signal name \"A B\" contains characters not valid"},
    };
    for (const row& r : rows) {
        writeTwoLevels();
        ASSERT_EQ(run(), 0) << lastMessage();
        const std::string top = sandbox.read("top/top.xnf"), alu = sandbox.read("top/alu.xnf");
        writeSchematic("alu.sch", r.block);
        EXPECT_EQ(run(), msgErc) << r.what;
        EXPECT_TRUE(mentioned(static_cast<unsigned>(r.number), r.text)) << r.what << ": " << lastMessage();
        EXPECT_EQ(sandbox.read("top/top.xnf"), top) << r.what;
        EXPECT_EQ(sandbox.read("top/alu.xnf"), alu) << r.what;
        EXPECT_EQ(filesIn(sandbox / "top"), (std::vector<std::string>{"alu.xnf", "top.xnf"})) << r.what;
        std::filesystem::remove_all(sandbox / "top");
        EXPECT_EQ(run(), msgErc);
        EXPECT_FALSE(std::filesystem::exists(sandbox / "top/top.xnf")) << r.what;
    }
}

// A file where the root's folder goes: 2510, and the file stays as it was.
TEST_F(XnfNetlistTest, AFolderThatCannotBeMadeIs2510) {
    writeTwoLevels();
    sandbox.file("top", "not a folder");
    EXPECT_EQ(run(), msgCantCreateFolder);
    EXPECT_NE(std::find(shell.messages.begin(), shell.messages.end(), "Can't create directory " + (sandbox / "top")),
              shell.messages.end());
    EXPECT_EQ(sandbox.read("top"), "not a folder");
}

// Cancel at any poll of the run leaves no file and nothing temporary.
TEST_F(XnfNetlistTest, CancelAtAnyPollLeavesNoFile) {
    writeTwoLevels();
    class cancelAt : public nltest::quietShell {
    public:
        int at = 0, polls = 0;
        bool cancelled(int) override { return polls++ == at; }
    };
    for (int at = 0;; ++at) {
        cancelAt s;
        s.at = at;
        const int rc = run("top.sch", &s);
        if (s.polls <= at) {  // the run ended before that poll
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(filesIn(sandbox / "top"), (std::vector<std::string>{"alu.xnf", "top.xnf"}));
            break;
        }
        EXPECT_EQ(rc, msgNetlistAborted) << at;
        EXPECT_TRUE(filesIn(sandbox / "top").empty()) << at;
        ASSERT_LT(at, 200);
    }
}

// Every part check runs and is reported at its part; a design without an implementation is named.
TEST_F(XnfNetlistTest, PartChecksAndDesignsWithoutImplementation) {
    writeSchematic("top.sch", {{"R", "R1", {"A", "B"}, {}},
                               gate("U1", "A", "B", "C", {{"FAMILY", "XC2000"}}),
                               gate("U2", "A", "B", "D", {{"STIMULUS", " "}}),
                               gate("U3", "A", "B", "E", {{"PKGREF", "U 3"}}),
                               gate("U4", "A", "B", "F", {{"FAMILY", "XBLOX"}})});
    EXPECT_EQ(run(), msgErc);
    EXPECT_TRUE(mentioned(msgXnfNotFpgaPart, "Not a Xilinx part (R1), missing IMPL=XILINX attribute"));
    EXPECT_TRUE(mentioned(msgXnfFamilyMixed, "This part (U1) can not be mixed with XILINX family XC4000"));
    EXPECT_TRUE(mentioned(msgXnfNoStimulus, "Stimulus was not setup for part U2"));
    EXPECT_TRUE(mentioned(msgXnfBadRefdes, "Improper reference designator: U 3"));
    EXPECT_EQ(capture.messages.size(), 4u) << lastMessage();
    EXPECT_FALSE(std::filesystem::exists(sandbox / "top"));

    // A root without IMPL is said so, once; so is a block whose schematic lacks it.
    writeTwoLevels();
    writeSchematic("top.sch", {port("IN"), gate("U1", "IN", "IN", "MID"), {"ALU", "X1", {"MID", "OUT"}, {}}},
                   {{"FAMILY", "XC4000"}});
    EXPECT_EQ(run(), msgErc);
    EXPECT_EQ(capture.count(msgXnfNotImplemented), 1) << lastMessage();
    EXPECT_TRUE(
        mentioned(msgXnfNotImplemented, "Not implemented as a Xilinx Schematic (" + (sandbox / "top.sch") + ")"));
    writeTwoLevels();
    writeSchematic("alu.sch", {port("IN"), port("OUT"), gate("U1", "IN", "IN", "OUT")}, {{"FAMILY", "XC3000"}});
    EXPECT_EQ(run(), msgErc);
    EXPECT_TRUE(mentioned(msgXnfNotImplemented, "(" + (sandbox / "alu.sch") + ")")) << lastMessage();
    EXPECT_TRUE(mentioned(msgXnfFamilyMismatch,
                          "Mismatch of families:  This Schematic (" + (sandbox / "alu.sch") + ") is of family XC3000"));
}

}  // namespace
