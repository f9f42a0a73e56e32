/*
 * Checks the alias client, which records the node and device names a netlist writer gave to a
 * design's nets and parts and later answers look-ups from that record. The fixture writes a small
 * design through the client, closes it and reopens the same file for look-ups, so the round-trip
 * tests read what went through the file on disk. Other tests cover a client with no store, one
 * with nothing open, damaged files, and the write made by the destructor. The last test is apart
 * from these and checks how messages reach an installed reporter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "editor/netlist/aliasclient.h"
#include "testsupport/sandbox.h"

namespace {

class AliasClientTest : public testsupport::SandboxTest {
protected:
    // A design as a netlist writer records it: nets OUT (N3) and IN (N1), resistor R1, transistor
    // Q1, and the alias entry of a part written by its template; net CLK (N7) handed over as views
    // into a longer text, as the flat writer hands its nets' names (nothing past a view is read).
    void SetUp() override {
        SandboxTest::SetUp();
        path = sandbox / "design.als";
        ASSERT_TRUE(client.open(path, "w")) << client.lastError();
        EXPECT_TRUE(client.addNet("OUT", "N3"));
        EXPECT_TRUE(client.addNet("IN", "N1"));
        // CLK is characters 0 to 2 and N7 characters 4 and 5; the X and Y right behind them would
        // show up in the names if a view were read past its end.
        const std::string_view names = "CLKXN7Y";
        EXPECT_TRUE(client.addNet(names.substr(0, 3), names.substr(4, 2)));
        // Pins and nodes pair up by position: pin 1 is on N1 and pin 2 on N3, so R1:2 later
        // answers N3.
        EXPECT_TRUE(client.addDevice("R_R1", "R1", nullptr, {"1", "2"}, {"N1", "N3"}));
        EXPECT_TRUE(client.addText("Q_Q1          Q1(B=N1 C=N3 E=0 )"));
        // A net added between begin and end belongs to the subcircuit, and is looked up with its
        // name in front: AMP.INNER.
        EXPECT_TRUE(client.beginSubcircuit("AMP", 2));
        EXPECT_TRUE(client.addNet("INNER", "5"));
        EXPECT_TRUE(client.endSubcircuit());
        // Netlist writers close and reopen for reading before the analysis commands are written;
        // the file is read at the first look-up.
        ASSERT_TRUE(client.close());
        // This does not show that the file is good: damage would only come out at the first
        // look-up of a test.
        client.openForLookups(path);
        ASSERT_TRUE(client.hasStore());
    }
    std::string path;
    aliasClient client;
};

TEST_F(AliasClientTest, RoundTripFindsDevicesNetsPinsAndTerminals) {
    std::string out;
    EXPECT_TRUE(client.deviceOf("R1", out));
    EXPECT_EQ(out, "R_R1");
    EXPECT_TRUE(client.nodeOfNet("OUT", out));
    EXPECT_EQ(out, "N3");
    EXPECT_TRUE(client.nodeOfPin("Q1:C", out));
    EXPECT_EQ(out, "N3");
    EXPECT_TRUE(client.terminalOf("Q1:B", out));
    EXPECT_EQ(out, "B");
    EXPECT_TRUE(client.nodeOfNet("CLK", out));
    EXPECT_EQ(out, "N7");
    EXPECT_FALSE(client.nodeOfNet("CLKX", out));
    EXPECT_TRUE(client.nodeOfNet("AMP.INNER", out));
    EXPECT_EQ(out, "5");
    // A known value goes in first, to show that a failed look-up leaves the caller's string as it
    // was.
    out = "kept";
    EXPECT_FALSE(client.nodeOfNet("NOWHERE", out));
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(client.deviceOf(nullptr, out));

    EXPECT_TRUE(client.translateName("R1:2", out));
    EXPECT_EQ(out, "N3");
    // Net names match in any letter case, and the last argument limits the length of the answer:
    // IN gives N1, cut to one character.
    EXPECT_TRUE(client.translateName("in", out, 1));
    EXPECT_EQ(out, "N");
    // R1 alone is a part, neither a net nor a pin, so only translateDevice finds it.
    EXPECT_FALSE(client.translateName("R1", out));
    EXPECT_TRUE(client.translateDevice("Q1", out));
    EXPECT_EQ(out, "Q_Q1");
    EXPECT_FALSE(client.translateDevice("Q9", out));
    // A client reopened for reading writes nothing.
    EXPECT_FALSE(client.addNet("NEW", "N8"));
    EXPECT_FALSE(client.addNet(std::string_view("NEW"), std::string_view("N8")));
}

TEST_F(AliasClientTest, OutputVariablesInNetlistNames) {
    struct Case {
        const char* text;
        int status;
        const char* out;
    } cases[] = {
        {"V(OUT)", 0, "V([N3])"},
        {"  v(out)", 0, "v([N3])"},
        {"VDB(OUT,IN)", 0, "VDB([N3],[N1])"},
        {"VDB( OUT , IN )", 0, "VDB([N3],[N1])"},
        {"VM(R1:1)", 0, "VM([N1])"},
        {"VP(OUT)", 0, "VP([N3])"},
        {"V(R1)", 0, "V(R_R1)"},
        {"IC(Q1)", 0, "IC(Q_Q1)"},
        {"I(Q1:B)", 0, "IB(Q_Q1)"},
        {"I(R1)", 0, "I(R_R1)"},
        {"VB(Q1)", 0, "VB(Q_Q1)"},
        {"VBE(Q1)", 0, "VBE(Q_Q1)"},
        {"VBDB(Q1)", 0, "VBDB(Q_Q1)"},
        {"V(OUT", aliasMissingParenthesis, ""},
        {"VOUT)", aliasMissingParenthesis, ""},
        {")V(", aliasMissingParenthesis, ""},
        {"", aliasMissingParenthesis, ""},
        {"V(X)", aliasNetlistSyntaxError, "V([??])"},
        {"V(OUT,X)", aliasNetlistSyntaxError, "V([N3],[??])"},
        {"V(X,OUT)", aliasNetlistSyntaxError, "V([??],[N3])"},
        {"V(R1,OUT)", aliasNetlistSyntaxError, "V([??],[N3])"},  // no device form with two arguments
        {"V(Q1:X)", aliasNetlistSyntaxError, "V([??])"},
        {"VB(Q1,OUT)", aliasNetlistSyntaxError, "VB(Q_Q1)"},
        {"VB(X)", aliasNoSuchPin, ""},
        {"IC(X)", aliasNoSuchPin, ""},
        {"I(X:B)", aliasNoSuchPin, ""},
    };
    for (const Case& c : cases) {
        // The old text must be gone after every call, also where the expected result is empty.
        std::string out = "stale";
        EXPECT_EQ(client.parseOutputVariable(c.text, out), c.status) << c.text;
        EXPECT_EQ(out, c.out) << c.text;
    }
    std::string out;
    EXPECT_EQ(client.parseOutputVariable(nullptr, out), aliasMissingParenthesis);
}

TEST(AliasClient, WithoutAStoreEveryAnswerIsNotFound) {
    // The factory returns a null store, so each call has to cope with having none.
    aliasClient client([] { return std::unique_ptr<aliasvc::AliasStore>(); });
    EXPECT_FALSE(client.hasStore());
    EXPECT_FALSE(client.open("/nowhere.als", "r"));
    EXPECT_FALSE(client.lastError().empty());
    std::string out = "kept";
    EXPECT_FALSE(client.deviceOf("R1", out));
    EXPECT_FALSE(client.nodeOfNet("OUT", out));
    EXPECT_FALSE(client.nodeOfPin("R1:1", out));
    EXPECT_FALSE(client.terminalOf("R1:1", out));
    EXPECT_FALSE(client.translateName("OUT", out));
    EXPECT_FALSE(client.translateDevice("R1", out));
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(client.addNet("OUT", "N3"));
    EXPECT_FALSE(client.addText("R_R1 R1(1=N1 )"));
    EXPECT_FALSE(client.beginSubcircuit("S", 0));
    EXPECT_FALSE(client.endSubcircuit());
    // Parsing needs no store to fail properly: the argument is just not found, as an unknown net
    // would be.
    EXPECT_EQ(client.parseOutputVariable("V(OUT)", out), aliasNetlistSyntaxError);
    EXPECT_EQ(out, "V([??])");
    EXPECT_EQ(client.parseOutputVariable("IC(Q1)", out), aliasNoSuchPin);
    EXPECT_TRUE(client.close());
}

TEST(AliasClient, AFreshClientHasAStoreThatIsNotOpen) {
    aliasClient client;
    EXPECT_TRUE(client.hasStore());
    std::string out;
    EXPECT_FALSE(client.nodeOfNet("OUT", out));
    EXPECT_FALSE(client.addNet("OUT", "N3"));
}

class AliasClientFiles : public testsupport::SandboxTest {};

TEST_F(AliasClientFiles, ADamagedFileIsRefusedWithAClearMessageAndKept) {
    // The unknown record is the third line, which is the number the message must give.
    const std::string bytes = "aliases\t1\nnet\tOUT\tN3\nbogus line\nend\t2\n";
    const std::string path = sandbox.file("design.als", bytes);
    aliasClient client;
    EXPECT_FALSE(client.open(path, "r"));
    EXPECT_EQ(client.lastError(),
              "the alias file \"" + path + "\" is damaged at line 3: unknown record \"bogus line\"; it was not read");
    std::string out;
    // OUT stands before the bad line, yet it is not found: nothing is kept from a file that was
    // refused.
    EXPECT_FALSE(client.nodeOfNet("OUT", out));
    client.close();
    EXPECT_EQ(sandbox.read("design.als"), bytes);
}

// A file opened for look-ups is read at the first of them: until then nothing is said about it;
// a damaged one then answers "not found" with the reason, and stays as it was.
TEST_F(AliasClientFiles, AFileOpenedForLookUpsIsReadAtTheFirstLookUp) {
    const std::string bytes = "aliases\t1\nnet\tOUT\tN3\nbogus line\nend\t2\n";
    const std::string path = sandbox.file("design.als", bytes);
    aliasClient client;
    client.openForLookups(path);
    EXPECT_TRUE(client.hasStore());
    EXPECT_EQ(client.lastError(), "");
    std::string out;
    // This look-up makes the client read the file, so the error is set only from here on.
    EXPECT_FALSE(client.nodeOfNet("OUT", out));
    EXPECT_EQ(client.lastError(),
              "the alias file \"" + path + "\" is damaged at line 3: unknown record \"bogus line\"; it was not read");
    EXPECT_FALSE(client.deviceOf("R1", out));
    EXPECT_TRUE(client.close());
    EXPECT_EQ(sandbox.read("design.als"), bytes);

    // Never looked up, never read: a file that went before any look-up costs nothing and says nothing.
    client.openForLookups(sandbox / "gone.als");
    EXPECT_TRUE(client.close());
    // The message about the damaged file is gone as well, though the same client is used again.
    EXPECT_EQ(client.lastError(), "");
}

TEST_F(AliasClientFiles, TheDestructorWritesAFileOpenForWriting) {
    const std::string path = sandbox / "design.als";
    {
        // The inner block ends this client without a close, so its destructor has to write the
        // file before the second client opens it.
        aliasClient client;
        ASSERT_TRUE(client.open(path, "w"));
        client.addNet("OUT", "N3");
    }
    aliasClient client;
    ASSERT_TRUE(client.open(path, "r")) << client.lastError();
    std::string out;
    EXPECT_TRUE(client.nodeOfNet("OUT", out));
}

TEST(AliasMessages, GoToTheInstalledReporter) {
    std::vector<ReportedMessage> seen;
    // The reporter holds a reference to the local list, so the previous one must be put back
    // before the test returns.
    MessageReporter before = setMessageReporter([&](const ReportedMessage& m) { seen.push_back(m); });
    // Infinity stands for a message without a position, and arrives unchanged in x.
    const double none = std::numeric_limits<double>::infinity();
    reportMessageAt(2533, "design.als", nullptr, nullptr, -1, none, none, false);
    reportMessageAtSev1(2502, "R1", "design.sch", 7, 1.5, 2.5, nullptr, 42);
    setMessageReporter(std::move(before));
    reportMessageAt(1, "nowhere", nullptr, nullptr, -1, none, none, true);  // no reporter: dropped
    // Stops here on a wrong count, as the lines below index both entries; two also proves that the
    // third message was dropped.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].number, 2533);
    EXPECT_EQ(seen[0].text, "design.als");
    EXPECT_FALSE(seen[0].warning);
    EXPECT_TRUE(std::isinf(seen[0].x));
    EXPECT_EQ(seen[1].objectName, "design.sch");
    EXPECT_EQ(seen[1].itemId, 7);
    EXPECT_TRUE(seen[1].warning);
    EXPECT_EQ(seen[1].extra, 42);
}

}  // namespace
