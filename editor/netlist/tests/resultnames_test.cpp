/*
 * Takes one resistor through template expansion and pin substitution, writes the resulting alias
 * text and two net aliases to a file, then reopens it to translate markers.
 */
#include "editor/netlist/resultnames.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/netlist/tests/templatefake.h"
#include "testsupport/sandbox.h"

namespace {

// A part written by its template records its alias entry; a marker on the design's nets and pins
// is then written in the netlist's names.
TEST(AliasResultNames, MarkersReadTheAliasesTheTemplatesWrote) {
    testsupport::Sandbox sandbox;
    messageRecorder quiet;
    templateNet in, out;
    in.name = "N1";
    out.name = "N3";
    fakePart part;
    part.set("REFDES", "R1").set("VALUE", "1k");
    part.pin("1", &in).pin("2", &out);
    std::string expanded, line, alias;
    ASSERT_EQ(expandTemplate(part, "R^@REFDES %1 %2 @VALUE", expanded, 4096, nullptr, false), 0);
    // Works on the text expanded just above and also fills alias, which the alias file needs
    // below.
    ASSERT_EQ(substitutePins(part, expanded, line, alias, nullptr), 0);

    aliasClient client;
    const std::string path = sandbox / "design.als";
    ASSERT_TRUE(client.open(path, "w")) << client.lastError();
    // The design's name comes first, the netlist's second, so V(OUT,IN) becomes V([N3]) V([N1]).
    EXPECT_TRUE(client.addNet("OUT", "N3"));
    EXPECT_TRUE(client.addNet("IN", "N1"));
    EXPECT_TRUE(client.addText(alias.c_str())) << alias;
    ASSERT_TRUE(client.close());
    ASSERT_TRUE(client.open(path, "r")) << client.lastError();

    aliasResultNames names(client);
    std::string text;
    EXPECT_TRUE(simulationResults::markerOutputText("V(OUT,IN)", &names, text));
    EXPECT_EQ(text, "V([N3]) V([N1])");
    // Neither addNet call names a pin, so this rests on the template's alias text: pin 2 of R1 is
    // on N3.
    EXPECT_TRUE(simulationResults::markerOutputText("R1:2", &names, text));
    EXPECT_EQ(text, "N(N3)");
    EXPECT_TRUE(simulationResults::markerOutputText("I(R1)", &names, text));
    EXPECT_EQ(text, "I(R_R1)");
    // No alias was written for NOWHERE, so the translation reports failure.
    EXPECT_FALSE(simulationResults::markerOutputText("V(NOWHERE)", &names, text));
}

}  // namespace
