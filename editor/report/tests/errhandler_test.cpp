// The error handler: the actions that bring the editor back to a place (GOTO), the "(file): "
// prefix, the texts of reportId, reportText and reportFileLine, and what is returned without a
// link or a viewer.
#include "editor/report/errhandler.h"
#include "editor/eco/ecofile.h"
#include "editor/model/pageservices.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/report/heraldolink.h"
#include "editor/report/tests/fakeviewer.h"
#include "runtime/viewermessage.h"
#include "platform/ui/resources.h"
#include "testsupport/sandbox.h"
#include "viewer/packet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Gives the command as a string. The buffer starts filled with zeros, so a refused command that
// writes nothing reads as "". The default size of 1024 is what the long name in the table fails to
// fit.
std::string locate(const char* design, const char* where, int page, double x, double y, int size = 1024) {
    schErrHandler h("Draftworks", 0);
    std::vector<char> buffer(size, '\0');
    h.makeLocateCommand(design, where, page, x, y, buffer.data(), size);
    return buffer.data();
}

// Each row is one place and the exact command for it, or "" when no command may be made.
// Coordinates are cut toward zero before the sign counts: 110.7 becomes 110 and -0.2 becomes 0,
// while -1.5 is refused. A file given with or without its own quotes yields the same IN part, and
// a command without IN keeps its trailing blank.
TEST(ErrHandlerLocate, ActionsOfPlaces) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With X=5, Y=5 and PAGE=1 the rest of the command takes 23 characters, so this name makes
    // 1033: too long for a buffer of 1024, but whole in one of 2048.
    const std::string longName(1010, 'a');
    struct Case {
        const char* design;
        const char* where;
        int page;
        double x, y;
        std::string expected;
    };
    const Case cases[] = {
        {"top", nullptr, 2, 110.7, -0.2, "GOTO \"top\" X=110 Y=0 PAGE=2 "},
        {"top", "", 1, 5, 6, "GOTO \"top\" X=5 Y=6 PAGE=1 "},
        {"/d/Top.sch", "/D/TOP.SCH", 1, 5, 6, "GOTO \"/d/Top.sch\" X=5 Y=6 PAGE=1 "},  // the same in another case
        {"top", "\"/d/sub.sch\"", 3, 1, 2, "GOTO \"top\" X=1 Y=2 PAGE=3 IN \"/d/sub.sch\""},
        {"top", "/d/sub.sch", 3, 1, 2, "GOTO \"top\" X=1 Y=2 PAGE=3 IN \"/d/sub.sch\""},
        {"top", nullptr, 1, HUGE_VAL, 5, ""},
        {"top", nullptr, 1, 5, HUGE_VAL, ""},
        {"top", nullptr, 1, -1.5, 5, ""},
        {"top", nullptr, 1, nan, 5, ""},
        {"top", nullptr, 1, 3e9, 5, ""},  // beyond an int
        {"top", nullptr, 1, 5, -3e9, ""},
        {"a\"b", nullptr, 1, 5, 5, ""},  // a quote would end the name early
        {"top", "\"/d/x\" PAGE=9\"", 1, 5, 5, ""},
        {"top", "/d/x\" PAGE=9", 1, 5, 5, ""},
        {longName.c_str(), nullptr, 1, 5, 5, ""},  // left out rather than cut
    };
    for (const Case& c : cases)
        EXPECT_EQ(locate(c.design, c.where, c.page, c.x, c.y), c.expected)
            << (c.where ? c.where : "(null)") << " " << c.x << " " << c.y;
    EXPECT_EQ(locate(longName.c_str(), nullptr, 1, 5, 5, 2048).size(), 1033u) << "names are not cut at 999";
    // The plain log handler makes no command: it returns null and must leave the caller's buffer
    // as it was.
    logErrHandler plain("x", 0);
    char buffer[16] = "untouched";
    EXPECT_EQ(plain.makeLocateCommand("top", nullptr, 1, 5, 5, buffer, 16), nullptr);
    EXPECT_STREQ(buffer, "untouched");
}

// The prefix holds the bare file name and goes after the text's leading blanks, so the indentation
// of a message survives. It is added only when the place lies in a file other than the design.
TEST(ErrHandlerLocate, FilePrefixKeepsLeadingBlanks) {
    schErrHandler h("Draftworks", 0);
    char buffer[1024];
    EXPECT_STREQ(h.decorateText("  Pin 3 open", "top", "\"/d/sub.sch\"", 1, 0, 0, buffer, 1024),
                 "  (sub.sch): Pin 3 open");
    EXPECT_STREQ(h.decorateText("Pin 3 open", "top", "/d/sub.sch", 1, 0, 0, buffer, 1024), "(sub.sch): Pin 3 open");
    const char* text = "same design";
    // EXPECT_EQ on character pointers compares addresses: without a prefix the caller's own text
    // must come back, not a copy in the buffer. The two paths differ only in case and so count as
    // the same design.
    EXPECT_EQ(h.decorateText(text, "/d/TOP.sch", "/d/top.SCH", 1, 0, 0, buffer, 1024), text);
    EXPECT_EQ(h.decorateText(text, "top", nullptr, 1, 0, 0, buffer, 1024), text);
    // The whole path has 310 characters, beyond the 259 named below, while the bare name is short.
    const std::string longFolder = "/" + std::string(300, 'f') + "/deep.sch";
    EXPECT_STREQ(h.decorateText("t", "top", longFolder.c_str(), 1, 0, 0, buffer, 1024), "(deep.sch): t")
        << "bare names are not cut at 259";
}

// Gives each test a fresh link that sends to a fake viewer, and a handler that does not know this
// link until a test passes or sets it. The viewer is declared before the link because the link
// holds its address and must be destroyed first.
class ErrHandlerReports : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // The link class keeps state for the whole run, so it is reset before the link is made and
        // again after it is gone; otherwise one test could affect the next.
        heraldoLink::resetRunState();
        // Number 9999 is left out on purpose: the tests use it as a message without a string.
        ui::registerStrings({{2001, "Pin is not connected:"}, {2002, "Check done."}, {2003, "Bad line"}});
        link = std::make_unique<heraldoLink>("", "/h/dw.hlp", "/d/top.sch", &viewer);
        // Drops anything sent while the link was being made, so the tests see only their own
        // messages.
        viewer.requests.clear();
    }
    void TearDown() override {
        link.reset();
        heraldoLink::resetRunState();
        SandboxTest::TearDown();
    }
    // Reads the latest packet. A missing key also gives "", so an expected "" does not prove that
    // the key was sent.
    std::string field(const char* key) { return packetValue(viewer.last(), key).value_or(""); }
    fakeViewerTransport viewer;
    std::unique_ptr<heraldoLink> link;
    schErrHandler handler{"Draftworks", 0};
};

// Follows one message from its arguments to the packet fields: string and extra text joined by a
// blank, the file prefix, the severity, the extended text and the locate tail. HID is the message
// number in hexadecimal, 2001 being 7D1.
TEST_F(ErrHandlerReports, ReportIdSendsTheLocatedMessage) {
    EXPECT_EQ(handler.reportId(2001, 0, "U7 pin 3", "\"/d/sub.sch\"", 1, 120, 340, link.get(), 1, "more"), 1);
    EXPECT_EQ(field("SEV"), "WARNING");
    EXPECT_EQ(field("HID"), "7D1");
    EXPECT_EQ(field("TXT"), "(sub.sch): Pin is not connected: U7 pin 3");
    EXPECT_EQ(packetExtendedText(viewer.last()), "more");
    const locateTail tail = packetLocateTail(viewer.last());
    EXPECT_EQ(tail.command, "GOTO \"/d/top.sch\" X=120 Y=340 PAGE=1 IN \"/d/sub.sch\"");
    EXPECT_EQ(tail.object, "/d/top.sch");
    EXPECT_EQ(tail.target, "Draftworks");
    EXPECT_EQ(tail.flag, 1);

    // The second constructor argument shows up in the flag: 0 gave FLG 1 above, 1 gives FLG 2
    // here. The argument after the link chooses the severity, 1 for WARNING and 0 for ERROR.
    schErrHandler textTarget("Draftworks", 1);
    // HUGE_VAL coordinates mean no place: the command is empty, but the message still goes out
    // with its object and target.
    textTarget.reportId(2001, 0, "", nullptr, -1, HUGE_VAL, HUGE_VAL, link.get(), 0, nullptr);
    EXPECT_EQ(field("SEV"), "ERROR");
    EXPECT_EQ(field("TXT"), "Pin is not connected: ") << "an empty extra still adds the blank";
    EXPECT_EQ(packetLocateTail(viewer.last()).command, "");
    // Compares the raw packet from CMD to its end, so the order of the tail is fixed and nothing
    // may follow FLG.
    EXPECT_EQ(viewer.last().substr(viewer.last().find("CMD~=~")), "CMD~=~~OBJ~=/d/top.sch\nTGT~=Draftworks\nFLG~=2");
    // reportId keeps the joining blank even when the number has no string; reportText, tested
    // next, drops it.
    handler.reportId(9999, 0, "only extra", nullptr, 1, 1, 1, link.get(), 0, nullptr);
    EXPECT_EQ(field("TXT"), " only extra");
}

TEST_F(ErrHandlerReports, TextAndFileLineMessages) {
    // The 0 is no sign of failure here: the checks below show that the message arrived.
    // reportFileLine returns 0 in the same way.
    EXPECT_EQ(handler.reportText(9999, "alone", link.get()), 0);
    EXPECT_EQ(field("TXT"), "alone") << "no leading blank without a string";
    EXPECT_EQ(field("SEV"), "INFO");
    handler.reportText(2002, "x", link.get());
    EXPECT_EQ(field("TXT"), "Check done. x");

    EXPECT_EQ(handler.reportFileLine(2003, "missing keyword", link.get(), "/d/top.cmd", 12), 0);
    EXPECT_EQ(field("SEV"), "ERROR");
    EXPECT_EQ(field("TXT"), "Bad line missing keyword");
    const locateTail tail = packetLocateTail(viewer.last());
    // A line of a text file is opened with another command than GOTO. The target is the text
    // editor, the object is the file itself instead of the design, and the flag is 2 although this
    // handler was made with 0.
    EXPECT_EQ(tail.command, "file open \"/d/top.cmd\" goto 12");
    EXPECT_EQ(tail.object, "/d/top.cmd");
    EXPECT_EQ(tail.target, "TextEdit");
    EXPECT_EQ(tail.flag, 2);
}

// A null link argument falls back to the handler's own link; with neither, the result is 0 and
// nothing is sent. The result of reportId tells whether the viewer took the message.
TEST_F(ErrHandlerReports, LinksAndResults) {
    EXPECT_EQ(handler.report(2001, "t", nullptr, 1, 1, 1, nullptr, 0, nullptr), 0) << "no link anywhere";
    EXPECT_EQ(handler.reportId(2001, 0, "t", nullptr, 1, 1, 1, nullptr, 0, nullptr), 0);
    EXPECT_TRUE(viewer.requests.empty());
    // setLink returns the link it replaces: null here, and the fixture's link at the end of the
    // test.
    EXPECT_EQ(handler.setLink(link.get()), nullptr);
    EXPECT_EQ(handler.reportId(2001, 0, "t", nullptr, 1, 1, 1, nullptr, 0, nullptr), 1) << "the handler's own link";
    handler.clear(nullptr);
    // rfind with position 0 matches only at the start, so this asks whether the packet begins with
    // the clear command.
    EXPECT_EQ(viewer.last().rfind("CMD~=MW_CLEAR\n", 0), 0u);
    // Not delivered: said by the result, not hidden behind a 1.
    viewer.refuses = true;
    EXPECT_EQ(handler.reportId(2001, 0, "t", nullptr, 1, 1, 1, nullptr, 0, nullptr), 0);
    EXPECT_EQ(handler.setLink(nullptr), link.get());
}

// The link is made at the first message only; what no link delivers (no viewer, or one that does
// not take it) goes to the fallback, whichever form reported it.
TEST_F(ErrHandlerReports, LinkMadeAtTheFirstMessageAndUndeliveredMessagesKept) {
    std::vector<std::string> kept;
    handler.setFallback([&](const viewerMessage& m) { kept.push_back(m.text()); });
    int made = 0;
    heraldoLink* offered = nullptr;
    // The maker captures by reference, so assigning offered later changes what it returns: first
    // null, as when no viewer can be had, then the fixture's link.
    handler.setLinkMaker([&] {
        ++made;
        return offered;
    });
    // The result stays 0 although the fallback takes the message, since it speaks only of delivery
    // to the viewer.
    EXPECT_EQ(handler.reportId(2001, 0, "R1 pin 2", nullptr, 1, 1, 1, nullptr, 0, nullptr), 0);
    handler.reportText(2002, "x", nullptr);
    handler.reportFileLine(2003, "y", nullptr, "/d/top.cmd", 3);
    EXPECT_EQ(kept, (std::vector<std::string>{"Pin is not connected: R1 pin 2", "Check done. x", "Bad line y"}))
        << "without a viewer every form reaches the fallback";
    EXPECT_TRUE(viewer.requests.empty());

    offered = link.get();
    kept.clear();
    // How often the maker ran while it returned null is left open; the test only asks that one
    // more call is enough once it gives a link.
    const int before = made;
    EXPECT_EQ(handler.reportId(2001, 0, "R2", nullptr, 1, 1, 1, nullptr, 0, nullptr), 1);
    EXPECT_EQ(handler.link(), link.get()) << "the made link is kept";
    handler.reportText(2002, "z", nullptr);
    EXPECT_EQ(made, before + 1) << "made once";
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(field("TXT"), "Check done. z");

    viewer.refuses = true;
    EXPECT_EQ(handler.reportId(2001, 0, "R3", nullptr, 1, 1, 1, nullptr, 0, nullptr), 0);
    EXPECT_EQ(kept, std::vector<std::string>{"Pin is not connected: R3"}) << "refused by the viewer: kept";
    // The maker and the fallback refer to locals of this test, while the handler is a fixture
    // member that outlives them, so both are taken out before the locals go.
    handler.setLink(nullptr);
    handler.setLinkMaker(nullptr);
    handler.setFallback(nullptr);
}

// The netlister's and the change orders' reports reach the viewer through the handler.
TEST_F(ErrHandlerReports, OtherSubsystemsReportThroughTheHandler) {
    // startErrorReporting must come first, because it creates the global handler that setLink is
    // called on below.
    startErrorReporting();
    installErrorReporters();
    theErrHandler->setLink(link.get());
    theNetlistReporter().setDesign("/d/top.sch", link.get());
    // The netlister names the item instead of the page, so the command carries ID=7 and no PAGE.
    // The item's name "R1" is put before the given text, and the registered string of 2001 does
    // not appear.
    theNetlistReporter().reportTextAt(2001, "Floating pin", 40, 50, 7, "R1", nullptr);
    EXPECT_EQ(field("TXT"), "R1: Floating pin");
    EXPECT_EQ(packetLocateTail(viewer.last()).command, "GOTO \"/d/top.sch\" X=40 Y=50 ID=7 ");
    EXPECT_EQ(packetLocateTail(viewer.last()).target, "Draftworks");
    theNetlistReporter().clear();
    currentEcoReporter()->reportAtLine(2003, "(end)", "/d/top.eco", 4);
    EXPECT_EQ(packetLocateTail(viewer.last()).command, "file open \"/d/top.eco\" goto 4");
    // A check finding has a page and no item id, so its command carries PAGE=2, and its text joins
    // the registered string as in reportId.
    checkFinding f;
    f.number = 2001;
    f.text = "N5";
    f.pageNumber = 2;
    f.x = 10;
    f.y = 20;
    f.warning = 1;
    reportCheckFinding(f);
    EXPECT_EQ(field("TXT"), "Pin is not connected: N5");
    EXPECT_EQ(packetLocateTail(viewer.last()).command, "GOTO \"/d/top.sch\" X=10 Y=20 PAGE=2 ");
    // Ending must also withdraw the handler from both subsystems; a pointer left behind would lead
    // to the handler that is now gone.
    endErrorReporting();
    EXPECT_EQ(currentEcoReporter(), nullptr);
    EXPECT_EQ(theNetlistReporter().errorHandler(), nullptr);
}

// A second start must keep the first handler, since other code may already hold its address. The
// three globals have different pointer types but must all lead to the same object.
TEST(ErrHandlerGlobal, OneHandlerUnderThreeNames) {
    startErrorReporting();
    // ASSERT ends the test here on null, because later lines dereference the pointer.
    ASSERT_NE(theErrHandler, nullptr);
    logErrHandler* first = theErrHandler;
    startErrorReporting();
    EXPECT_EQ(theErrHandler, first);
    EXPECT_EQ(theLibErrHandler, theErrHandler);
    EXPECT_EQ(theErrBox, static_cast<errHandler*>(theErrHandler));
    EXPECT_STREQ(theErrHandler->appName(), "Draftworks");
    // The global is declared as a logErrHandler, so the cast checks that the object behind it is
    // the kind that can make GOTO commands.
    EXPECT_NE(dynamic_cast<schErrHandler*>(theErrHandler), nullptr);
    endErrorReporting();
    EXPECT_EQ(theErrHandler, nullptr);
    EXPECT_EQ(theErrBox, nullptr);
}

}  // namespace
