// A small library of real subcircuits taken through what the model-library branch does with it:
// scanned, grouped, given templates with their parameters, generated into a temporary symbol
// library and read back; the same file is checked with the simulator when it is installed.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "editor/libraries/subcktsym.h"
#include "editor/symbols/wizards/modelpages.h"
#include "editor/symbols/wizards/subckthdr.h"
#include "platform/base/process.h"
#include "testsupport/sandbox.h"

namespace {

const std::string fixture = std::string(SUITE_TEST_FIXTURES) + "/small.lib";

TEST(ModelLibraryRun, SmallLibraryScannedGroupedAndMadeIntoSymbols) {
    subcktLibrary lib(fixture);
    ASSERT_EQ(lib.headers().size(), 4u);

    // Groups: by terminal count, then first occurrence; "in out gnd" is not "IN OUT GND".
    std::vector<std::string> order;
    subcktCursor cur = lib.cursor();
    for (int c = cur.firstGroup(); c; c = cur.nextGroup(c)) order.push_back(cur.name());
    const std::vector<std::string> expected{"CLAMP", "LOWPASS", "DIVIDER", "AMP100"};
    EXPECT_EQ(order, expected);

    ASSERT_NE(cur.find("AMP100"), nullptr);
    EXPECT_EQ(cur.terminalText(false), "INP INN OUT");  // the continuation joined, its comment cut

    subcktCursor low = lib.cursor();
    const std::string* header = low.find("LOWPASS");
    ASSERT_NE(header, nullptr);
    auto rows = std::vector<std::string>{"IN\tIN", "OUT\tOUT", "GND\tGND"};
    auto templ = buildSubcktTemplate(rows);
    auto params = addSubcktParams(templ.text, header);
    EXPECT_EQ(params.templateText, "X^@REFDES %IN %OUT %GND @MODEL PARAMS: ?R|R=@R||R=1k| ?C|C=@C||C=1u|");

    // The symbols generated into a temporary symbol library and read back.
    testsupport::Sandbox box;
    const std::string symbols = box / "small.slb";
    for (const auto& name : expected) EXPECT_EQ(generateModelSymbol(fixture, symbols, name), symGenOk) << name;
    ptSymLib back(symbols);
    ASSERT_EQ(back.state(), 0);
    ASSERT_GE(back.readIndex(), 0);
    for (const auto& name : expected) EXPECT_TRUE(back.contains(name)) << name;
}

TEST(ModelLibraryRun, SmallLibraryRunsInTheSimulator) {
    testsupport::Sandbox box;
    const std::string deck = box.file("check.cir", "small library check\n.include \"" + fixture +
                                                       "\"\nV1 1 0 DC 1\nX1 1 2 0 LOWPASS R=2k\n"
                                                       "X2 1 3 0 DIVIDER\nX3 1 0 4 AMP100\nX4 1 0 CLAMP\n.op\n.end\n");
    plat::StartOptions options;
    options.arguments = {"ngspice", "-b", "-o", box / "check.log", deck};
    plat::Process sim;
    const int started = sim.start(options);
    if (started == ENOENT) GTEST_SKIP() << "no simulator installed";
    ASSERT_EQ(started, 0);
    int code = -1;
    ASSERT_TRUE(sim.waitForExit(60000, &code));
    EXPECT_EQ(code, 0) << testsupport::readFile(box / "check.log");
}

}  // namespace
