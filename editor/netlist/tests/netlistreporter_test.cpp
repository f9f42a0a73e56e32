/*
 * Checks how a netlistReporter turns a message number, extra text, position and object name into
 * what a viewer link or an installed error handler receives. Each fixture test gets its own
 * reporter and recording link, with a two-entry string table installed around it. A report goes
 * from the reporter, with names and ids filled in from its context stack, to the link given by
 * setDesign, so that call has to come before anything can arrive there. The tests then read back
 * text, severity, command and the reported flag.
 */
#include "editor/netlist/netlistreporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/netlist/tests/netlistfake.h"
#include "editor/netlist/viewerlink.h"
#include "runtime/strex.h"

namespace {

using nltest::fakeViewerLink;

// An unknown number returns false and leaves text untouched; the test that reports 9999 relies on
// this to get a message made of its extra text alone.
bool fakeTable(unsigned id, std::string& text) {
    switch (id) {
    case 2413: text = "Illegal character in name"; return true;
    case 2525: text = "Pin %s unconnected"; return true;
    default: return false;
    }
}

class ReporterTest : public ::testing::Test {
protected:
    void SetUp() override { setStringTableReader(fakeTable); }
    void TearDown() override { setStringTableReader(nullptr); }
    netlistReporter reporter;
    fakeViewerLink link;
};

TEST_F(ReporterTest, LocatedMessagesReachTheLink) {
    reporter.setDesign("/d/top.sch", &link);
    // Supplies the name U1 and item id 17 to the next report, which passes currentItem and no
    // names of its own.
    reporter.pushContext("U1", 17, 0);
    reporter.reportAt(2413, "A<B", 120, 340, netlistReporter::currentItem, nullptr, nullptr);
    // An x of -1 means no position, so the action command stays empty. The empty last name does
    // not replace R7, while the ALT of the following call does.
    reporter.reportAt(2413, "C", -1, 5, 9, "R7", "");
    reporter.reportAt(2413, "D", 1, 2, 9, "R7", "ALT");
    ASSERT_EQ(link.received.size(), 3u);
    const viewerMessage& first = link.received[0];
    EXPECT_EQ(first.text(), "U1: Illegal character in name A<B");
    EXPECT_EQ(first.actionCommand(), "GOTO \"/d/top.sch\" X=120 Y=340 ID=17 ");
    EXPECT_EQ(first.fileName(), "/d/top.sch");
    EXPECT_EQ(first.toolName(), "Draftworks");
    EXPECT_EQ(first.severity(), 2);
    EXPECT_EQ(first.id(), 2413);
    EXPECT_EQ(link.received[1].text(), "R7: Illegal character in name C");
    EXPECT_EQ(link.received[1].actionCommand(), "");  // no position
    EXPECT_EQ(link.received[2].text(), "ALT: Illegal character in name D");
    EXPECT_TRUE(reporter.reported());
}

TEST_F(ReporterTest, NotesAreWarningsAndLeaveTheFlag) {
    reporter.setDesign("top.sch", &link);
    reporter.noteTextAt(2525, "Pin 3 unconnected", 0, 0, 4, "U2", nullptr, 1);
    // Same call family with a last argument of 0 instead of 1: severity rises from 1 to 2, yet the
    // reported flag stays unset. The null extra text adds no trailing blank.
    reporter.noteAt(2413, nullptr, 0, 0, 4, "U2", nullptr, 0);
    ASSERT_EQ(link.received.size(), 2u);
    EXPECT_EQ(link.received[0].severity(), 1);
    EXPECT_EQ(link.received[0].text(), "U2: Pin 3 unconnected");
    EXPECT_EQ(link.received[1].severity(), 2);
    EXPECT_EQ(link.received[1].text(), "U2: Illegal character in name");
    EXPECT_FALSE(reporter.reported());
    reporter.reportTextAt(2525, "done", 0, 0, 4, nullptr, nullptr);
    EXPECT_TRUE(reporter.reported());
    // Setting the design again, even the same one, resets the reported flag.
    reporter.setDesign("top.sch", &link);
    EXPECT_FALSE(reporter.reported());
}

TEST_F(ReporterTest, ContextsNestAndRestore) {
    reporter.pushContext("A", 1, 5);
    // A null name hides A rather than inheriting it, but an extra value of 0 keeps the enclosing
    // 5.
    reporter.pushContext(nullptr, 2, 0);
    EXPECT_EQ(reporter.currentObject(), "");
    EXPECT_EQ(reporter.extraValue(), 5);
    reporter.pushContext("C", 3, 8);
    EXPECT_EQ(reporter.contextDepth(), 3);
    reporter.popContext();
    reporter.popContext();
    EXPECT_EQ(reporter.currentObject(), "A");
    EXPECT_EQ(reporter.currentItemId(), 1u);
    reporter.popContext();
    reporter.popContext();  // nothing saved: no change
    EXPECT_EQ(reporter.contextDepth(), 0);
    EXPECT_EQ(reporter.currentObject(), "");
}

TEST_F(ReporterTest, WithoutDesignOrLinkNothingIsSent) {
    reporter.reportAt(2413, "x", 1, 1, 1, "U", nullptr);
    EXPECT_EQ(reporter.reportToViewer(2413, "x", 1, 0), 0);
    reporter.setDesign("top.sch", nullptr);
    EXPECT_EQ(reporter.messageLink(), nullptr);
    reporter.setDesign("top.sch", &link);
    // After clear the link set just before is no longer used, so the next report reaches nobody.
    reporter.clear();
    reporter.reportAt(2413, "x", 1, 1, 1, "U", nullptr);
    EXPECT_TRUE(link.received.empty());
}

TEST_F(ReporterTest, DirectViewerMessagesAndPlainTexts) {
    reporter.setDesign("top.sch", &link);
    // Without a position the command carries only the item id, and no object name is put before
    // the text.
    EXPECT_EQ(reporter.reportToViewer(2413, "N$3", 42, 1), 1);
    EXPECT_EQ(reporter.reportText(9999, "only extra"), 1);
    ASSERT_EQ(link.received.size(), 2u);
    EXPECT_EQ(link.received[0].text(), "Illegal character in name N$3");
    EXPECT_EQ(link.received[0].severity(), 1);
    EXPECT_EQ(link.received[0].actionCommand(), "ID=42");
    EXPECT_EQ(link.received[1].text(), "only extra");
    EXPECT_EQ(link.received[1].severity(), 0);
}

TEST_F(ReporterTest, AnInstalledHandlerReceivesTheLocation) {
    struct recordingHandler : netlistErrorHandler {
        std::vector<netlistMessage> seen;
        int report(const netlistMessage& m, const std::string&, viewerLink*) override {
            seen.push_back(m);
            return 1;
        }
        int reportText(unsigned, const std::string&, viewerLink*) override { return 0; }
    } handler;
    reporter.setErrorHandler(&handler);
    reporter.setDesign("top.sch", &link);
    // Both strings exceed the limit: 3000 and 2000 characters each arrive cut to 1023.
    reporter.reportAt(2413, std::string(3000, 'x').c_str(), 5, 6, 7, std::string(2000, 'o').c_str(), nullptr);
    ASSERT_EQ(handler.seen.size(), 1u);
    EXPECT_EQ(handler.seen[0].x, 5);
    EXPECT_EQ(handler.seen[0].itemId, 7u);
    EXPECT_EQ(handler.seen[0].text.size(), 1023u);
    EXPECT_EQ(handler.seen[0].objectName.size(), 1023u);
    // The handler takes the place of the link, which gets nothing although one is set.
    EXPECT_TRUE(link.received.empty());
    // The handler is local to this test and the reporter belongs to the fixture, which outlives
    // it, so the pointer is withdrawn here.
    reporter.setErrorHandler(nullptr);
}

TEST(ReporterGlobal, OneProcessWideReporter) { EXPECT_EQ(&theNetlistReporter(), &theNetlistReporter()); }

}  // namespace
