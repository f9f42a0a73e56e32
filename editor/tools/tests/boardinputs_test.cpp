// The board netlist's inputs beside a routed board: the component dump, the alternate pin models
// and the buffer devices written for pins of parts without a model.
#include "editor/tools/signal/boardinputs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/sandbox.h"

namespace {

using messages = std::vector<std::pair<int, std::string>>;

// The reporter keeps a reference to out, so the vector must outlive it. Messages are added in the
// order they are reported, and those of earlier calls stay until the test clears them.
boardReporter into(messages& out) {
    return [&out](int number, const std::string& text) { out.emplace_back(number, text); };
}

struct dumpCase {
    const char* label;
    const char* tool;
    std::string dump;
    int result;
    // reference|type|value|tolerance|package, with "-" for a field not given
    std::vector<std::string> expected;
    // How many records the reader must note as passed over. In the first case only the bare "U9"
    // line counts; its comment and blank lines do not.
    std::size_t skipped = 0;
};

// Prints "-" for an absent field to tell it from one given empty: "R2 RES,,1% X" becomes
// "R2|RES||1%|X", whereas "Q1 TO92" becomes "Q1|TO92|-|-|". The package type has no such flag, so
// a missing one prints as nothing.
std::string describe(const boardDumpLine& d) {
    return d.reference + "|" + d.layoutType + "|" + (d.hasValue ? d.value : "-") + "|" +
           (d.hasTolerance ? d.tolerance : "-") + "|" + d.packageType;
}

TEST(BoardDump, FieldsOfEachToolAndShortLines) {
    const std::string longType(4000, 'T');
    const std::vector<dumpCase> cases = {
        {"pads fields",
         "PADS",
         "* dump\nU1 DIP14 DIP:SO\nR1 RES,10k,5% AXIAL\nC1 CAP,1u\tRAD:\nQ1 TO92\n# c\n\nU9\n",
         0,
         {"U1|DIP14|-|-|DIP", "R1|RES|10k|5%|AXIAL", "C1|CAP|1u|-|RAD", "Q1|TO92|-|-|"},
         1},
        {"pads empty value", "pads", "R2 RES,,1% X\n", 0, {"R2|RES||1%|X"}},
        {"pads oversized field", "pads", "U1 " + longType + " P\n", 0, {"U1|" + longType + "|-|-|P"}},
        {"pcad taken whole", "pcad", "U1 7400,x DIP:A\n", 0, {"U1|7400,x|-|-|"}},
        {"tango taken whole", "Tango", "U1 7400\n", 0, {"U1|7400|-|-|"}},
        {"fennick unsupported", "FENNICK", "U1 7400 DIP\n", 1, {}},
        {"other tool unsupported", "protel", "U1 7400 DIP\n", 1, {}},
        {"other tool with comments only", "protel", "* only\n", 0, {}},
    };
    // For pads the commas separate type, value and tolerance and the package ends at its colon, so
    // "DIP:SO" gives DIP. For pcad "7400,x" stays whole as the type and the package is dropped. An
    // unsupported tool fails only when a data line turns up: a dump holding just a comment still
    // returns 0.
    for (const dumpCase& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::Sandbox box;
        ASSERT_TRUE(box.ok());
        std::vector<boardDumpLine> lines;
        messages said;
        layoutReadNotes notes;
        EXPECT_EQ(readComponentDump(box.file("b.dmp", c.dump), boardToolKind(c.tool), lines, into(said), &notes),
                  c.result);
        std::vector<std::string> got;
        for (const auto& d : lines) got.push_back(describe(d));
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(notes.skipped.size(), c.skipped);
        // A refused format must be reported exactly once, and a readable dump must stay silent
        // even when it has a skipped record.
        EXPECT_EQ(said.size(), c.result ? 1u : 0u);
        if (c.result) {
            EXPECT_EQ(said[0], (std::pair<int, std::string>{2445, "Unsupported PCB format specified"}));
        }
    }
}

// The order of the blocks matters. The damaged ones come last, so lookups in 7400 and 7474 finish
// before reaching their contents, and BufferDevicesGolden can cut them off at "DEVICE BADFAM".
const char* const apm =
    "* alternate models\n"
    "DEVICE 7400\n"
    "FAMILY hc\n"
    "PIN 1 I\n"
    "PIN 3 o\n"
    "PIN 4\n"
    "PIN 4 ITRI\n"
    "DEVICE 7474\n"
    "PIN 5 OTRI\n"
    "PIN 6 B\n"
    "DEVICE BADFAM\n"
    "FAMILY TTL\n"
    "PIN 1 I\n"
    "DEVICE NOFAM\n"
    "FAMILY\n"
    "DEVICE\n";

TEST(AlternateModels, PinLookups) {
    testsupport::Sandbox box;
    ASSERT_TRUE(box.ok());
    alternateModelFile models;
    ASSERT_TRUE(models.load(box.file("b.apm", apm)));
    EXPECT_FALSE(alternateModelFile().load(box / "none.apm"));
    struct lookupCase {
        const char* device;
        const char* pin;
        int status;
        const char* type;
        const char* family;  // after the lookup, starting from LS
    };
    const std::vector<lookupCase> cases = {
        {"7400", "1", 0, "I", "HC"},    {"7400", "3", 0, "o", "HC"},
        {"7400", "4", 0, "ITRI", "HC"},                                 // the short PIN line is passed over
        {"7474", "5", 0, "OTRI", "LS"},                                 // no FAMILY line: the family stays
        {"7474", "6", 0, "B", "LS"},    {"7400", "9", 2456, "", "HC"},  // the next DEVICE line ends the block first
        {"7474", "9", 2456, "", "LS"},  {"BADFAM", "1", 2456, "", "LS"},
        {"NOFAM", "1", 2456, "", "LS"}, {"74LS00", "1", 2456, "", "LS"},  // the DEVICE line without a name is met first
    };
    for (const lookupCase& c : cases) {
        SCOPED_TRACE(std::string(c.device) + "." + c.pin);
        std::string type;
        // Each lookup starts again from LS because a call may replace the pointer, and the HC of
        // one case would otherwise carry into the next. A FAMILY line takes effect even when the
        // pin is then not found: 7400 pin 9 gives 2456 and HC.
        const logicFamily* family = &logicFamilies[0];
        layoutReadNotes notes;
        EXPECT_EQ(models.lookup(c.device, c.pin, type, family, &notes), c.status);
        EXPECT_EQ(type, c.type);
        EXPECT_STREQ(family->name, c.family);
    }
    alternateModelFile small;
    ASSERT_TRUE(small.load(box.file("s.apm", "DEVICE A\nPIN 1 I\n")));
    std::string type;
    const logicFamily* family = nullptr;
    // No damaged line stands in this file, so reaching its end without meeting the device gives
    // 2452. In the larger file the unknown 74LS00 gives 2456 instead.
    EXPECT_EQ(small.lookup("B", "1", type, family), 2452);
}

// Every pin type of the table, a pin without a node, a device without a block; the section is a
// golden file (NETLIST_GOLDEN_UPDATE writes it).
TEST(AlternateModels, BufferDevicesGolden) {
    testsupport::Sandbox box;
    ASSERT_TRUE(box.ok());
    const std::string good(apm);  // the blocks before the damaged ones
    const std::string apmPath = box.file("b.apm", good.substr(0, good.find("DEVICE BADFAM")));
    // U1 pin 1 is listed twice with different nodes. Its second entry closes the list and has a
    // model, which is why the call returns 0 although U4 pin 2 fails on the way.
    const std::vector<modellessPin> pins = {
        {"U1", "1", "7400", "CLK"}, {"U1", "3", "7400", "N0001"}, {"U1", "4", "7400", "EN"},
        {"U2", "5", "7474", "Q"},   {"U2", "6", "7474", "BI"},    {"U3", "1", "7400", ""},
        {"U4", "2", "NONE", "X"},   {"U1", "1", "7400", "LAST"},
    };
    std::string out;
    messages said;
    const logicFamily* family = findLogicFamily("ecl10k");
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(writeAlternateModels(out, apmPath, pins, family, into(said)), 0);
    EXPECT_EQ(said, (messages{{2452, "No model available for component Part U4 pin 2"}}));
    const std::string golden = std::string(SUITE_TEST_FIXTURES) + "/board/alternate.cir";
    // With the variable set, the golden file is rewritten just before it is compared, so only a
    // run without it tests the output.
    if (std::getenv("NETLIST_GOLDEN_UPDATE")) testsupport::writeFile(golden, out);
    EXPECT_EQ(out, testsupport::readFile(golden));

    // No pins: nothing written and no file needed; pins without the file: 2454.
    std::string none;
    EXPECT_EQ(writeAlternateModels(none, box / "missing.apm", {}, family, into(said)), 0);
    EXPECT_TRUE(none.empty());
    // The U4 message of the first call is still in the vector and would upset the exact comparison
    // below.
    said.clear();
    EXPECT_EQ(writeAlternateModels(none, box / "missing.apm", pins, family, into(said)), 2454);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(said, (messages{{2454, "Alternate pin model file not found " + box / "missing.apm"}}));
    // The status is the last pin's.
    EXPECT_EQ(writeAlternateModels(none, apmPath, {{"U4", "2", "NONE", "X"}}, family, into(said)), 2452);
}

TEST(BoardNames, FamiliesToolKindsAndPinNames) {
    EXPECT_STREQ(findLogicFamily("cd4000")->ground, "$G_CD4000_VSS");
    EXPECT_STREQ(findLogicFamily("ECL100K")->outputModel, "IO_100K_OUT");
    EXPECT_EQ(findLogicFamily("TTL"), nullptr);
    // PinLookups uses the first table entry as its starting family and expects LS, so reordering
    // the table breaks that test too.
    EXPECT_STREQ(logicFamilies[0].name, "LS");
    const std::vector<std::pair<const char*, int>> kinds = {{"pads", 1},    {"PCAD", 2},    {"tango", 3},
                                                            {"Fennick", 4}, {"cadstar", 0}, {"", 0}};
    for (const auto& [name, kind] : kinds) EXPECT_EQ(boardToolKind(name), kind) << name;
    // A name is converted only when it has two separate backslashes, one at each end. A lone
    // backslash therefore stays as it is, while a pair with nothing between them gives just "bar".
    const std::vector<std::pair<std::string, std::string>> pins = {
        {"\\RESET\\", "RESETbar"}, {"RESET", "RESET"}, {"\\", "\\"}, {"\\\\", "bar"}, {"\\A", "\\A"}, {"", ""}};
    for (const auto& [in, out] : pins) EXPECT_EQ(boardPinName(in), out) << in;
}

}  // namespace
