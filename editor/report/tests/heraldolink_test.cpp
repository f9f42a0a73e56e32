// The link to the message viewer: the six packets as text, fields that cannot rewrite a packet,
// starting the viewer, the one box of a run without a viewer, and MW_EXIT only to a viewer reached.
#include "editor/report/heraldolink.h"
#include "editor/report/tests/fakeviewer.h"
#include "platform/base/system.h"
#include "runtime/viewermessage.h"
#include "testsupport/sandbox.h"
#include "viewer/packet.h"

#include <gtest/gtest.h>

namespace {

class HeraldoLink : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        heraldoLink::resetRunState();
    }
    void TearDown() override {
        heraldoLink::resetRunState();
        SandboxTest::TearDown();
    }
    fakeViewerTransport viewer;
    const std::string head = "APP~=Draftworks;1\nDES~=/d/amp.sch\n";
};

TEST_F(HeraldoLink, TheSixPacketsAsTheyAreSent) {
    {
        heraldoLink link("", "/h/dw.hlp", "/d/amp.sch", &viewer);
        EXPECT_EQ(viewer.last(), "CMD~=MW_SET_DESIGN\n" + head + "HLP~=/h/dw.hlp\nTXT~=\nAR~=FALSE\n");
        EXPECT_EQ(link.lastResult(), 1);

        link.clear();
        EXPECT_EQ(viewer.last(), "CMD~=MW_CLEAR\n" + head);
        EXPECT_EQ(link.cleared(), 1);
        EXPECT_EQ(link.setOnTop(), 1);
        EXPECT_EQ(viewer.last(), "CMD~=MW_ON_TOP\n" + head);

        viewerMessage m("Pin is not connected: U7 pin 3", 1, 0xB0F, "GOTO \"/d/amp.sch\" X=120 Y=340 PAGE=1 ",
                        "/d/amp.sch", "Draftworks", 1);
        m.appendDetail("said \"twice\"");
        EXPECT_EQ(link.sendRecord(m), 1);
        EXPECT_EQ(link.cleared(), 0);
        // EXT's closing quote runs straight into the action tail, and there is no final line feed.
        EXPECT_EQ(viewer.last(),
                  "CMD~=MW_DISPLAY\n" + head +
                      "HLP~=/h/dw.hlp\nSEV~=WARNING\nHID~=B0F\nTXT~=Pin is not connected: U7 pin 3\n"
                      "EXT~=\"said \"twice\"\"CMD~=~GOTO \"/d/amp.sch\" X=120 Y=340 PAGE=1 ~OBJ~=/d/amp.sch\n"
                      "TGT~=Draftworks\nFLG~=1");

        EXPECT_EQ(link.endOwnDesign(), 1);
        EXPECT_EQ(viewer.last(), "CMD~=MW_END_DESIGN\n" + head + "HLP~=/h/dw.hlp\nTXT~=1\n");
        EXPECT_TRUE(viewer.posts.empty());
    }
    ASSERT_EQ(viewer.posts.size(), 1u);
    EXPECT_EQ(viewer.posts[0].first, "CMD~=MW_EXIT\n" + head + "HLP~=/h/dw.hlp\nSEV~=INFO\n");
    EXPECT_EQ(viewer.posts[0].second, 0x42u);
}

TEST_F(HeraldoLink, DesignTextAndMessagesWithoutPlace) {
    heraldoLink link("", "/h/dw.hlp", "/d/amp.sch", &viewer);
    link.setDesign(nullptr, nullptr, true);  // keeps DES, empty TXT
    EXPECT_EQ(viewer.last(), "CMD~=MW_SET_DESIGN\n" + head + "HLP~=/h/dw.hlp\nTXT~=\nAR~=TRUE\n");
    link.changeDesign("/d/filter.sch", false);
    EXPECT_EQ(
        viewer.last(),
        "CMD~=MW_SET_DESIGN\nAPP~=Draftworks;1\nDES~=/d/filter.sch\nHLP~=/h/dw.hlp\nTXT~=/d/amp.sch\nAR~=FALSE\n");
    EXPECT_STREQ(link.designNameOf(), "/d/filter.sch");
    link.sendRecord(viewerMessage("plain", 0, 0, nullptr, nullptr, nullptr, 2));
    const std::string& p = viewer.last();
    EXPECT_EQ(p.substr(p.find("EXT~=")), "EXT~=\"\"CMD~=~~OBJ~=\nTGT~=\nFLG~=2");
}

TEST_F(HeraldoLink, HelpFileBareNameLiesInTheProgramsFolder) {
    heraldoLink link("", "draftweller.hlp", nullptr, &viewer);
    EXPECT_EQ(link.helpFileName(), plat::programFolder() + "/draftweller.hlp");
    link.setHelpFile("/opt/help/x.hlp");
    EXPECT_EQ(link.helpFileName(), "/opt/help/x.hlp");
    link.setHelpFile(nullptr);
    EXPECT_EQ(link.helpFileName(), "/opt/help/x.hlp");
    EXPECT_TRUE(viewer.requests.empty()) << "no design, no packet";
}

// A message text, detail or name from a design must not add or replace keys of the packet, which
// the viewer finds by searching for their key texts: the program it starts for a message is one.
TEST_F(HeraldoLink, HostileFieldsCannotRewriteThePacket) {
    heraldoLink link("", "/h/dw.hlp", "/d/amp.sch", &viewer);
    viewerMessage m("R1 value\nTGT~=/bin/sh\r\nFLG~=1", 2, 5, "GOTO \"/d/amp.sch\" X=1 Y=2 PAGE=1 ", "/d/amp.sch",
                    "Draftworks", 2);
    m.appendDetail("line one\n\"CMD~=~rm -rf ~OBJ~=x\nTGT~=evil");
    ASSERT_EQ(link.sendRecord(m), 1);
    const std::string& p = viewer.last();
    viewerPacket parsed;
    ASSERT_TRUE(parseViewerPacket(p, parsed));
    EXPECT_EQ(parsed.command, "MW_DISPLAY");
    EXPECT_EQ(packetValue(p, "TXT").value_or(""), "R1 value TGT~ =/bin/sh  FLG~ =1");
    EXPECT_EQ(packetExtendedText(p), "line one\n\"CMD~ =~rm -rf ~OBJ~ =x\nTGT~ =evil");
    const locateTail tail = packetLocateTail(p);
    EXPECT_EQ(tail.command, "GOTO \"/d/amp.sch\" X=1 Y=2 PAGE=1 ");
    EXPECT_EQ(tail.object, "/d/amp.sch");
    EXPECT_EQ(tail.target, "Draftworks");
    EXPECT_EQ(tail.flag, 2);

    // Names and actions are not texts: one that would rewrite the packet refuses it.
    const std::size_t sent = viewer.requests.size();
    struct Case {
        const char* action;
        const char* file;
        const char* tool;
    };
    const Case cases[] = {{"GOTO x~OBJ~=/etc/passwd", "/d/amp.sch", "Draftworks"},
                          {"", "/d/a.sch\nTGT~=sh", "Draftworks"},
                          {"", "/d/amp.sch", "Draftworks\nFLG~=1"},
                          {"GOTO\r", "/d/amp.sch", "Draftworks"}};
    for (const Case& c : cases) EXPECT_EQ(link.sendRecord(viewerMessage("t", 2, 1, c.action, c.file, c.tool, 1)), 0);
    EXPECT_EQ(viewer.requests.size(), sent);

    heraldoLink hostile("", "/h/dw.hlp", "/d/x.sch\nCMD~=MW_EXIT", &viewer);
    EXPECT_EQ(hostile.lastResult(), 0);
    EXPECT_EQ(hostile.setOnTop(), 0);
    EXPECT_EQ(viewer.requests.size(), sent);
    EXPECT_TRUE(viewer.boxes.empty()) << "a refused packet is no missing viewer";
}

TEST_F(HeraldoLink, StartsTheViewerFromTheSettingsAndAgainAfterItWasClosed) {
    const std::string ini = sandbox.file("dw.ini", "[KELBOR]\nHERALDOCMD=\"/opt/my tools/heraldo\" -i /x/v.ini\n");
    viewer.running = 0;
    viewer.startsAs = 0x51;
    heraldoLink link(ini.c_str(), "/h/dw.hlp", "/d/amp.sch", &viewer);
    ASSERT_EQ(viewer.starts.size(), 1u);
    EXPECT_EQ(viewer.starts[0].first, "\"/opt/my tools/heraldo\"");
    EXPECT_EQ(viewer.starts[0].second, " -i /x/v.ini");
    EXPECT_EQ(viewer.startShows[0], 0);
    EXPECT_EQ(link.viewerCommand(), "/opt/my tools/heraldo");
    EXPECT_EQ(link.viewerId(), 0x51u);
    EXPECT_EQ(viewer.requests.back().second, 0x51u);

    viewer.running = 0;  // the user closed it
    viewer.startsAs = 0x60;
    EXPECT_EQ(link.sendRecord(viewerMessage("again", 2, 1, "", "", "", 1)), 1);
    EXPECT_EQ(viewer.starts.size(), 2u);
    EXPECT_EQ(viewer.requests.back().second, 0x60u);
}

// A netlist run with hundreds of warnings and no viewer: one box, one start, the messages counted;
// the next fresh set of messages may start the viewer again, and once it is back it is told how
// many it missed.
TEST_F(HeraldoLink, WithoutAViewerOneBoxARunAndTheMissedMessagesCounted) {
    viewer.running = 0;
    viewer.startsAs = 0;
    heraldoLink link("", "/h/dw.hlp", "/d/amp.sch", &viewer);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(link.sendRecord(viewerMessage("warning", 1, 1, "", "", "", 1)), 0);
    EXPECT_EQ(viewer.boxes.size(), 1u);
    EXPECT_EQ(viewer.boxes[0],
              "Can't access Message Window|Quaro applications will not\nbe able to display messages!\n"
              "Please verify your installation.");
    EXPECT_EQ(viewer.starts.size(), 1u);
    EXPECT_EQ(heraldoLink::droppedMessages(), 300);
    EXPECT_EQ(link.lastResult(), 0);

    heraldoLink other("", "/h/dw.hlp", nullptr, &viewer);
    EXPECT_EQ(other.sendRecord(viewerMessage("x", 1, 1, "", "", "", 1)), 0);
    EXPECT_EQ(viewer.boxes.size(), 1u) << "once a run, for every link";

    viewer.startsAs = 0x70;
    EXPECT_EQ(link.clear(), 1);  // a fresh set of messages: the viewer is started again
    EXPECT_EQ(viewer.starts.size(), 2u);
    ASSERT_GE(viewer.requests.size(), 2u);
    const std::string note = viewer.requests[viewer.requests.size() - 2].first;
    EXPECT_NE(note.find("TXT~=301 messages could not be shown"), std::string::npos) << note;
    EXPECT_NE(note.find("SEV~=INFO"), std::string::npos);
    EXPECT_EQ(viewer.last(), "CMD~=MW_CLEAR\n" + head);
    EXPECT_EQ(heraldoLink::droppedMessages(), 0);
    EXPECT_EQ(viewer.boxes.size(), 1u);
}

TEST_F(HeraldoLink, WithoutTheBridgeNothingIsStartedOrAsked) {
    viewer.isConnected = false;
    heraldoLink link("", "/h/dw.hlp", "/d/amp.sch", &viewer);
    for (int i = 0; i < 5; ++i) link.sendRecord(viewerMessage("w", 1, 1, "", "", "", 1));
    EXPECT_TRUE(viewer.starts.empty());
    EXPECT_EQ(viewer.finds, 0);
    EXPECT_EQ(viewer.boxes.size(), 1u);
    EXPECT_EQ(link.endOwnDesign(), 0);
    EXPECT_TRUE(link.appName().empty());
}

// MW_EXIT goes to a viewer the link reached; id 0 would address the bridge itself.
TEST_F(HeraldoLink, ExitOnlyToAViewerReached) {
    viewer.running = 0;
    {
        heraldoLink link("", "/h/dw.hlp", "/d/amp.sch", &viewer);
        EXPECT_EQ(link.endOwnDesign(), 0) << "the viewer is not started to end a design";
    }
    EXPECT_TRUE(viewer.starts.size() == 1u && viewer.posts.empty());
    viewer.running = 0x42;
    viewer.refuses = true;
    { heraldoLink link("", "/h/dw.hlp", "/d/amp.sch", &viewer); }
    EXPECT_TRUE(viewer.posts.empty()) << "a viewer that took nothing was not reached";
}

}  // namespace
