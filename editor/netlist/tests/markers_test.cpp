/*
 * Checks how probe markers become netlist statements, and how the small records of a netlist run
 * are kept. Expression text is wrapped first on its own; then a mixed list of markers is filtered
 * by kind mask, passed through a translator and written to a sandbox file. The last test covers
 * duplicate refusal, the joined reference and copying.
 */
#include "editor/netlist/markers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "editor/foundation/zfile.h"
#include "editor/netlist/netlistrecords.h"
#include "testsupport/sandbox.h"

namespace {

TEST(Markers, StatementTextWrapsAt112) {
    // The leading minus is dropped, and a double blank or a newline becomes one blank.
    EXPECT_EQ(markerStatementText("-V(OUT)  V(IN)\nI(R1)"), "V(OUT) V(IN) I(R1)");
    std::string expr;
    // Thirty words of 11 characters make 330, so lines under 112 need at least three.
    for (int i = 0; i < 30; ++i) expr += "V(NODE" + std::to_string(100 + i) + ") ";
    ASSERT_GE(expr.size(), 300u);
    const std::string text = markerStatementText(expr);
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_LT(line.size(), 112u) << line;
        if (count > 0) EXPECT_EQ(line.substr(0, 2), "+ ");
        ++count;
    }
    EXPECT_GE(count, 3);
    // The words come back unchanged, in order.
    std::string joined = text;
    // Here a break replaces the blank between two words, so putting one blank back restores the
    // text. Only the blank at the end of expr is lost, which the comparison adds again.
    for (std::size_t at; (at = joined.find("\n+ ")) != std::string::npos;) joined.replace(at, 3, " ");
    EXPECT_EQ(joined + " ", expr);
}

class MarkerFileTest : public testsupport::SandboxTest {};

TEST_F(MarkerFileTest, MaskSelectsKindsAndUntranslatedAreSkipped) {
    itemList markers;
    markers.add(new markerRec("V(A)", "RED", markerVoltage, "/"));
    markers.add(new markerRec("I(R1)", "", markerCurrent, "/"));
    markers.add(new markerRec("V(B,C)", "", markerVoltageDiff, "/U1/"));
    // Kind 3 is picked by neither mask used below, so this marker appears nowhere in the output.
    markers.add(new markerRec("W(X)", "", 3, "/"));
    // Its kind is selected, but the translator refuses it: the marker is left out and the call
    // still returns 0.
    markers.add(new markerRec("BAD", "", markerVoltage, "/"));
    markers.add(new markerRec("P(Q)", "", markerPower, "/"));
    const markerTranslator translate = [](const std::string& in, std::string& out) {
        if (in == "BAD") return false;
        out = in;
        return true;
    };
    const std::string path = sandbox / "top.cir";
    {
        zfile out(pathName(path), "wt");
        EXPECT_EQ(writeMarkerStatements(markers, translate, false, out, markerMaskVoltage | markerMaskPower), 0);
        // Goes on in the same file after the first call's lines; the true flag changes the keyword
        // to .ostle/CSDF.
        EXPECT_EQ(writeMarkerStatements(markers, translate, true, out, markerMaskCurrent), 0);
    }
    EXPECT_EQ(sandbox.read("top.cir"), ".ostle V(A)\n.ostle V(B,C)\n.ostle P(Q)\n.ostle/CSDF I(R1)\n");
    markerRec copy(*static_cast<markerRec*>(static_cast<namedItem*>(markers.head->data)));
    EXPECT_EQ(copy.color, "RED");
    deleteMarkerRecs(markers);
    // last is the index of the final item, so -1 means an empty list.
    EXPECT_EQ(markers.last, -1);
}

TEST(NetlistRecords, TriplesAreKeptOnce) {
    itemList list;
    auto* a = new wordTriple("R1", "1", "N1");
    EXPECT_EQ(addUniqueTriple(list, a), 1);
    wordTriple same("R1", "1", "N1");
    // An equal triple gives 0 and is not taken over, which is why one on the stack can be passed
    // here.
    EXPECT_EQ(addUniqueTriple(list, &same), 0);
    auto* other = new wordTriple("R1", "2", "N1");
    EXPECT_EQ(addUniqueTriple(list, other), 1);
    EXPECT_EQ(list.last, 1);
    refPathRec ref("/U1/", "R5", 7);
    EXPECT_STREQ(ref.fullReference(), "/U1/R5");
    nameValueRec nv("VALUE", "10k", 3);
    nameValueRec nvCopy(nv);
    EXPECT_EQ(nvCopy.value, "10k");
    EXPECT_EQ(nvCopy.number, 3);
}

}  // namespace
