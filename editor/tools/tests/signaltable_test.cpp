// The signal line table of the signal-integrity dialogs over a small routed board.
#include "editor/tools/signal/signaltable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/sandbox.h"

namespace {

// SUITE_TEST_FIXTURES has to be defined as a string when this is compiled; the files are looked up
// in its tln folder.
std::string fixture(const std::string& name) { return std::string(SUITE_TEST_FIXTURES) + "/tln/" + name; }

// Keeps the table's own order, so comparing the result checks the sorting as well as the
// translated names.
std::vector<std::string> names(const signalLineTable& t) {
    std::vector<std::string> out;
    for (const tlnSummary& s : t.summary()) out.push_back(s.signalName);
    return out;
}

// The board's signal DATA1 is the design's CLOCK (pads.xnt beside the board); sorted by length.
TEST(SignalLineTable, RowsTranslatedAndSorted) {
    testsupport::Sandbox box;
    ASSERT_TRUE(box.ok());
    // Works on a copy so that the pads.xnt written next can lie beside the board without touching
    // the fixtures.
    std::filesystem::copy_file(fixture("pairs.tln"), box / "board.tln");
    box.file("pads.xnt", "CLOCK DATA1\n");
    // The last argument picks the direction: 1 puts the longest line first, 0 the shortest, so the
    // two tables must list the same names reversed.
    const signalLineTable longest(box / "board.tln", 1, 1);
    ASSERT_EQ(longest.status(), 0);
    EXPECT_EQ(names(longest), (std::vector<std::string>{"DATA0", "CLOCK"}));
    const signalLineTable shortest(box / "board.tln", 1, 0);
    EXPECT_EQ(names(shortest), (std::vector<std::string>{"CLOCK", "DATA0"}));
    const std::vector<std::string> rows = shortest.rows();
    ASSERT_EQ(rows.size(), 2u);
    // The name column is twelve wide: CLOCK and seven blanks.
    EXPECT_EQ(rows[0].rfind("CLOCK       ", 0), 0u) << rows[0];

    std::vector<tlnSelectEntry> entries = {{"DATA0 x", "", 0}, {"CLOCK", "", 0}, {"OTHER", "", 0}};
    signalLineTable table(box / "board.tln", 0, 1);
    EXPECT_EQ(table.selectCoupled(0, entries), 0);
    EXPECT_EQ(entries[0].selected, 1);
    // After the release the coupling query answers -1, but the row count stays at 2, so the
    // summaries do not go with the released data.
    table.release();
    EXPECT_EQ(table.selectCoupled(0, entries), -1);
    EXPECT_EQ(table.count(), 2);
}

TEST(SignalLineTable, RowTextAndAMissingFile) {
    tlnSummary s;
    s.signalName = "CLK";
    s.coupling = 0.5;
    s.length = 0.0254;
    s.L = 10e-9;
    s.R = 0.1;
    s.C = 4e-12;
    s.viaC = 1e-12;
    // L is shown in nH and both capacitances in pF. Impedance is sqrt(10e-9 / 4e-12) = 50 ohms and
    // delay sqrt(10e-9 * 4e-12) = 0.2 ns; both use C alone, as adding the via's 1 pF would give
    // about 44.7 ohms.
    EXPECT_EQ(signalLineRow(s), "CLK         0.500000  0.025400  10.00   0.100000  4.00    1.00    50.00   0.200000");
    s.signalName = std::string(40, 'N');
    s.C = 0;  // no capacitance: no impedance rather than an infinite one
    // A name wider than its column is neither cut nor run into the next value: all 40 characters
    // stay and two blanks follow.
    EXPECT_EQ(signalLineRow(s).substr(40), "  0.500000  0.025400  10.00   0.100000  0.00    1.00    0.00    0.000000");

    testsupport::Sandbox box;
    ASSERT_TRUE(box.ok());
    const signalLineTable missing(box / "none.tln", 0, 0);
    EXPECT_NE(missing.status(), 0);
    EXPECT_EQ(missing.count(), 0);
    EXPECT_TRUE(missing.rows().empty());
}

}  // namespace
