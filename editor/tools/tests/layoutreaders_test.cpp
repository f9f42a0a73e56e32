// The readers of what layout tools write back: routed signal names (with the exclusion list) and
// placed parts with their pin counts, each over small boards in every format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/tools/signal/layoutparts.h"
#include "editor/tools/signal/layoutsignals.h"
#include "testsupport/sandbox.h"

namespace {

using names = std::vector<std::string>;

const std::string longName(5000, 'S');  // beyond any line buffer a reader might keep

// One board in one tool's format. The skipped count covers records that are too short or damaged,
// not signals left out because they are unrouted or excluded.
struct signalCase {
    const char* label;
    const char* tool;
    std::string board;
    std::string exclusions;  // empty: no ".snf" file
    names expected;
    std::size_t skipped = 0;
};

TEST(LayoutSignalNames, EachFormatWithExclusionsAndShortRecords) {
    // In pads format a signal counts once a later record has a third word starting with R in
    // either case, so V1 leaves DATA out. In pcad format only a capital N followed by a word gives
    // a name, and a backslash before the brace cancels it. In cadstar format names are the first
    // quoted text of a line after .CON; an unclosed quote is skipped and noted, and an empty pair
    // gives an empty name.
    const std::vector<signalCase> cases = {
        {"pads routed by R",
         "pads",
         "*SIGNAL* CLK 1\nU1.3 U2.1 R1 x\n*signal* DATA\nU1 U2 V1\n*SIGNAL* RST\na b rr\n",
         "",
         {"CLK", "RST"}},
        {"pads short records", "PADS", "*SIGNAL*\nU1 U2 R1\n*SIGNAL* A\nU1 U2\n*SIGNAL* B\nx y R\n", "", {"B"}, 2},
        {"pads comments between", "pads", "# head\n*SIGNAL* A\n\n# c\nu v R\n", "", {"A"}},
        {"pads oversized name", "pads", "*SIGNAL* " + longName + "\nu v R\n", "", {longName}},
        {"pads truncated at the end", "pads", "*SIGNAL* A\nu v R\n*SIGNAL* B", "", {"A"}},
        {"pads excluded",
         "pads",
         "*SIGNAL* CLK\nu v R\n*SIGNAL* GND\nu v R\n*SIGNAL* VCC\nu v R\n",
         "title\ngnd x\n\n# c\n.end\nVCC\n",
         {"CLK", "VCC"}},
        {"pcad N words", "pcad", "{NET {N CLK}\n {N\n DATA}}\n{n LOWER}{N}{N {X}}\n", "", {"CLK", "DATA"}},
        {"pcad comments and escapes",
         "PCAD",
         "{N A} % {N HIDDEN}\n\\{N B}\n{N C\\x}\n{N \\}\n{N\tD%E}\n",
         "",
         {"A", "C\\x", "D%E"}},
        {"pcad truncated", "pcad", "{N A}\n{N", "", {"A"}},
        {"pcad excluded", "pcad", "{N A}{N B}\n", "t\nb\n", {"A"}},
        {"cadstar after .CON",
         "cadstar",
         ".HEAD \"X\"\n.con\n\"CLK\" 1\nx\"AB\"y\n\"ONE 2\nnone\n\"\"\n",
         "",
         {"CLK", "AB", ""},
         1},
        {"tango", "tango", ".signal A\n.SIGNAL B x\n.signal\n.sig C\n", "", {"A", "B"}, 1},
        {"larkspan reads tango", "LarkSpan", ".signal A\n", "", {"A"}},
    };
    for (const signalCase& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::Sandbox box;
        ASSERT_TRUE(box.ok());
        const std::string board = box.file("board.asc", c.board);
        // The exclusion list is found by the board's base name. Its first line is a title and
        // reading ends at ".end", so in the pads case GND is excluded but VCC, listed after the
        // end, is kept. Case does not matter: "gnd" removes GND.
        if (!c.exclusions.empty()) box.file("board.snf", c.exclusions);
        names got;
        layoutReadNotes notes;
        EXPECT_EQ(layoutSignalNames(board, c.tool, got, &notes), 0);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(notes.skipped.size(), c.skipped);
    }
}

TEST(LayoutSignalNames, UnknownToolsAndMissingFiles) {
    testsupport::Sandbox box;
    ASSERT_TRUE(box.ok());
    // The leftover entry proves that the list is emptied even when the tool is unknown.
    names got = {"old"};
    EXPECT_EQ(layoutSignalNames(box.file("b.asc", ".signal A\n"), "orcad", got), -1);
    EXPECT_TRUE(got.empty());
    // A missing board is not an error; it gives 0 and no names, unlike an unknown tool, which
    // gives -1.
    EXPECT_EQ(layoutSignalNames(box / "missing.asc", "pads", got), 0);
    EXPECT_TRUE(got.empty());
    layoutReadNotes notes;
    // The only line has neither a name nor a line end, and it must still be read and noted with
    // its number.
    EXPECT_EQ(layoutSignalNames(box.file("one.asc", "*SIGNAL*"), "pads", got, &notes), 0);
    ASSERT_EQ(notes.skipped.size(), 1u);
    EXPECT_EQ(notes.skipped[0], "line 1: *SIGNAL*");
}

// One parts file and the parts expected from it. A result of 1 means that reading stopped early,
// and expected then lists the parts found before that point.
struct partsCase {
    const char* label;
    const char* tool;
    std::string file;
    int result;
    std::vector<std::pair<std::string, int>> expected;
    std::size_t skipped = 0;
};

// A PADS database: two decals (14 and 3 terminals), a two-gate type on the first, a type whose
// decal is missing, then the parts.
const std::string padsHead =
    "*PADS-PCB*\n"
    "*PARTDECAL*\n"
    "*REMARK* name u x y pieces terminals stacks text labels\n"
    "DIP14 I 0 0 2 0 0 14 2\n"
    "OPEN 2 10 0 -1\nT1 0 0 0 0\n"
    "PAD 0 2\n-2 60 R 35\n-1 60 R 35\n"
    "PAD 1 1\n-2 60 S 35\n"
    "TO92 I 0 0 0 0 0 3 1\nPAD 0 0\n"
    "*PARTTYPE*\n"
    "7400 DIP14:DIP14W TTL 2 1 1 0\n"
    "G 0 3\n1 2\n3\nG 0 3\n4 5 6\n"
    "14\n"
    "SIGPIN 7 GND\n"
    "2N2222 TO92 UND 0 0 0 0\n"
    "NOPE MISSING UND 0 0 0 0\n"
    "SHORT TO92\n"
    "*PART*\n";

TEST(LayoutParts, EachFormatOverSmallFiles) {
    // In pads files a part gets its count through its type's decal: 7400 leads to DIP14 and so to
    // 14. The line "SHORT TO92" in padsHead accounts for one skipped record wherever it is used.
    // In pdif the P entries are counted, four for 7400, and R0, placed before its PIN_DEF, gives
    // no part. In tango files the count is the number in a known package name, so lcc72 gives 72,
    // while SOIC14 stops the reading.
    const std::vector<partsCase> cases = {
        {"pads",
         "pads",
         padsHead + "U1 7400\nu2 7400 extra\nQ1 2n2222\n*END*\n",
         0,
         {{"U1", 14}, {"u2", 14}, {"Q1", 3}},
         1},
        {"cadstar reads pads", "CADSTAR", padsHead + "U1 7400\n", 0, {{"U1", 14}}, 1},
        {"pads type without decal stops", "pads", padsHead + "U1 7400\nX1 NOPE\nU3 7400\n", 1, {{"U1", 14}}, 1},
        {"pads short part line skipped", "pads", padsHead + "U9\nU1 7400\n", 0, {{"U1", 14}}, 2},
        {"pads zero terminals", "pads", "*PARTDECAL*\nD I 0 0 0 0 0 0 1\nPAD 0 0\n", 1, {}},
        {"pads decal without counts", "pads", "*PARTDECAL*\nD I 0 0 0 0 0\n", 1, {}},
        {"pads pad line short", "pads", "*PARTDECAL*\nD I 0 0 0 0 0 2 1\nPAD 0\n", 1, {}},
        {"pads truncated in a type",
         "pads",
         "*PARTDECAL*\nD I 0 0 0 0 0 2 0\n*PARTTYPE*\nT D X 3 0 0 0\nG 0 2\n",
         0,
         {}},
        {"pads oversized part line",
         "pads",
         "*PARTDECAL*\nD I 0 0 0 0 0 2 0\n*PARTTYPE*\nT D X 0 0 0 0\n*PART*\n" + longName + " T\n",
         0,
         {{longName, 2}}},
        {"pdif",
         "pcad",
         "{COMP_DEF 7400\n{PIN_DEF\n{P 1}\n{P 2}\n[P 3]\nP 4}\n{I 7400 U1 x}\n I 7400 U2\n"
         "{COMP_DEF R\n{I R R0}\n{PIN_DEF\n{P 1}\n{I R R1 }\n{I R}\n",
         0,
         {{"U1", 4}, {"U2", 4}, {"R1", 1}},
         1},
        {"pdif brackets only inside a definition", "pcad", "[COMP_DEF\nPIN_DEF\n[P]\nI x U1\n", 0, {}},
        {"tango",
         "tango",
         ".part U7 74LS04 DIP14\n.part R1 1k smt8\n.parts U8 x DIP16\n.part U9 x lcc72\tmore\n",
         0,
         {{"U7", 14}, {"R1", 8}, {"U9", 72}}},
        {"tango unknown package stops",
         "tango",
         ".part U1 x DIP14\n.part U2 x SOIC14\n.part U3 x DIP14\n",
         1,
         {{"U1", 14}}},
        {"tango no package stops", "tango", ".part U1 74LS04\n", 1, {}},
        {"tango package with a blank", "tango", ".part U1 x DIP 14\n", 1, {}},
        {"other tool", "protel", ".part U1 x DIP14\n", 0, {}},
        {"empty file", "pads", "", 0, {}},
    };
    for (const partsCase& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::Sandbox box;
        ASSERT_TRUE(box.ok());
        std::vector<layoutPartPins> parts;
        layoutReadNotes notes;
        // The parts are compared after failures as well, since those read before the stop must
        // remain in the list.
        EXPECT_EQ(readLayoutParts(box.file("board.txt", c.file), c.tool, parts, &notes), c.result);
        std::vector<std::pair<std::string, int>> got;
        for (const auto& p : parts) got.emplace_back(p.reference, p.pinCount);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(notes.skipped.size(), c.skipped);
    }
}

TEST(LayoutParts, MissingFileGivesNothing) {
    testsupport::Sandbox box;
    ASSERT_TRUE(box.ok());
    // Each of the three formats must treat a missing file like an empty one, with 0 and no parts.
    for (const char* tool : {"pads", "pcad", "tango"}) {
        std::vector<layoutPartPins> parts;
        EXPECT_EQ(readLayoutParts(box / "none.asc", tool, parts), 0);
        EXPECT_TRUE(parts.empty());
    }
}

}  // namespace
