// A design whose part's symbol lost one pin name (its library renamed the pin) keeps every other
// connection through the program: opened with the library already changed, or open while the
// library changes under it, then run through Create Netlist (which saves a changed design first,
// then refuses the netlist for the renamed pin left unconnected) and saved. The connection of the
// renamed pin is kept in the design's file, and a library change that changed the open design shows
// as its change mark before the run saves it, and the run's read warning names the connection the
// page holds. A pin renamed in the symbol window's Pin List reaches the symbol's template and the
// open design. Headless, through the windows' commands.
#include <string>

#include "editor/app/tests/apprun.h"
#include "editor/app/tests/messagerows.h"
#include "editor/commandframe/commandids.h"
#include "editor/symbols/window/symbolview.h"
#include "editor/designview/editdesignview.h"
#include "editor/document/libchange.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/app/designshell.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/base/window.h"

namespace {

constexpr unsigned createNetlistCommand = 5634;  // Analysis > Create Netlist

// The junction records of R1 (part 2) in the fixture: pin 1 to the wire labelled IN, pin 2 to OUT.
const char* const pinOneRecord = "j 200 200\n+ p 2 1\n+ w 14\n";
const char* const pinTwoRecord = "j 240 200\n+ p 2 2\n+ w 16\n";

class ChangedPins : public AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        design = fixture("sim/rc.sch");
        library = fixture("sim/rc.slb");
        ini = sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n");
    }
    // The library with the resistor's second pin named B: the symbol's pin "2" is gone.
    void renamePinTwo() {
        std::string text = sandbox.read("rc.slb");
        const std::string resistor = "*symbol R\n";
        const std::size_t at = text.find("p 2 38 3 hrn 100 2 n 40 5 u", text.find(resistor));
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string("p 2 38 3 hrn 100 2 n").size(), "p 2 38 3 hrn 100 B n");
        sandbox.file("rc.slb", text);
    }
    // Create Netlist, which ends on the ERC's refusal: pin B of R1 is unconnected. The rows of the
    // message list it shows are kept in `listed`.
    void runNetlist() {
        responder->onMessageBox(IDOK, "netlist not created");
        responder->onDialog("DLGMSGLIST")
            .call([this](HWND dialog) {
                listed.clear();
                for (const std::string& row : messageListRows(dialog)) listed += row + "\n";
            })
            .press(IDCANCEL);
        ASSERT_TRUE(app->frame()->routeCommand(createNetlistCommand));
    }
    // The number of R1's connections on the page the window shows (its pin 1 to IN, pin 2 to OUT).
    int joinedPinsOfR1() {
        auto* view = dynamic_cast<editDesignView*>(app->frame()->activeView());
        schState* st = view ? view->editState() : nullptr;
        auto* r1 = st && st->pg ? dynamic_cast<epart*>(st->pg->findItem(2)) : nullptr;
        return r1 ? r1->pinJunctions.count() : -1;
    }
    std::string windowTitle() {
        auto* view = dynamic_cast<editDesignView*>(app->frame()->activeView());
        schWnd* w = view ? view->editing() : nullptr;
        const char* title = w && w->window ? w->title() : nullptr;
        return title ? title : "";
    }
    std::string design, library, ini;
    std::string listed;
};

// The library changed before the design is opened: the design reads with R1's pin 1 joined and its
// pin 2 connection held; nothing changed, so the run does not rewrite the file, which keeps both.
TEST_F(ChangedPins, ADesignOpenedOnTheChangedLibraryKeepsItsOtherConnections) {
    renamePinTwo();
    const std::string before = sandbox.read("rc.sch");
    ASSERT_TRUE(start({"-i", ini, design}));
    EXPECT_EQ(windowTitle().find('*'), std::string::npos) << windowTitle();
    EXPECT_EQ(1, joinedPinsOfR1()) << "pin 1 stays joined";
    runNetlist();
    EXPECT_EQ(sandbox.read("rc.sch"), before) << "the run rewrote a design it had not changed";
    // The page's read warning says which connection it holds, and why.
    EXPECT_NE(listed.find("Warnings occurred during read in of page 1 of"), std::string::npos) << listed;
    EXPECT_NE(listed.find("rc.sch: the connection at (240, 200) names pin 2 of R1 (symbol R)"), std::string::npos)
        << listed;
    stop();
    const std::string saved = sandbox.read("rc.sch");
    EXPECT_NE(saved.find(pinOneRecord), std::string::npos) << saved;
    EXPECT_NE(saved.find(pinTwoRecord), std::string::npos) << saved;
}

// The library changes while the design is open: R1 takes the new symbol with pin 1 still joined,
// the window's title shows the change, the run saves the design, and the saved file holds both of
// R1's connections (pin 2's as it was, for the pin's return).
TEST_F(ChangedPins, ALibraryChangedUnderAnOpenDesignKeepsItsOtherConnectionsThroughTheRunsSave) {
    ASSERT_TRUE(start({"-i", ini, design}));
    ASSERT_EQ(windowTitle().find('*'), std::string::npos) << windowTitle();
    renamePinTwo();
    EXPECT_EQ(0, libraryFilesChangedRequest(programOpenDesigns(), {library}));
    EXPECT_NE(windowTitle().find('*'), std::string::npos) << "the change is shown: " << windowTitle();
    EXPECT_EQ(1, joinedPinsOfR1()) << "pin 1 stays joined";
    runNetlist();
    EXPECT_EQ(windowTitle().find('*'), std::string::npos) << "the run saved the design: " << windowTitle();
    const std::string saved = sandbox.read("rc.sch");
    EXPECT_NE(saved.find(pinOneRecord), std::string::npos) << saved;
    EXPECT_NE(saved.find(pinTwoRecord), std::string::npos) << saved;
    EXPECT_NE(saved.find("j 300 200\n+ p 4 1\n+ w 16\n"), std::string::npos) << "C1 untouched: " << saved;
}

// The library changes on disk while the program holds its older copy (a design on it is open), and
// a second design on the same library is opened: it reads on the copy the program holds, as the
// first design shows it, with every connection; a netlist run saves nothing. Once the program is
// told of the change (the request a library's writer sends), both designs take the new library:
// their titles show the change, R1's pin 1 stays joined and pin 2's connection is kept in the file
// through the run's save.
TEST_F(ChangedPins, ADesignOpenedWhileAnOlderCopyOfItsLibraryIsLoadedKeepsEveryConnection) {
    const std::string second = sandbox.file("second.sch", sandbox.read("rc.sch"));
    ASSERT_TRUE(start({"-i", ini, design}));
    renamePinTwo();
    const std::string before = sandbox.read("second.sch");
    ASSERT_TRUE(app->openDocumentFile(second));
    ASSERT_NE(windowTitle().find("second.sch"), std::string::npos) << windowTitle();
    EXPECT_EQ(windowTitle().find('*'), std::string::npos) << windowTitle();
    EXPECT_EQ(2, joinedPinsOfR1()) << "read on the copy the program holds";
    ASSERT_TRUE(app->frame()->routeCommand(createNetlistCommand));
    EXPECT_TRUE(responder->boxes().empty()) << responder->boxes().front().text;
    EXPECT_EQ(sandbox.read("second.sch"), before) << "the run rewrote a design nobody changed";
    std::string net;  // blanks between the words evened out
    for (const char c : sandbox.read("second.net"))
        if (c != ' ' || (!net.empty() && net.back() != ' ')) net += c;
    EXPECT_NE(net.find("R_R1 IN OUT 1k\n"), std::string::npos) << net;

    EXPECT_EQ(0, libraryFilesChangedRequest(programOpenDesigns(), {library}));
    EXPECT_NE(windowTitle().find('*'), std::string::npos) << "the change is shown: " << windowTitle();
    EXPECT_EQ(1, joinedPinsOfR1()) << "pin 1 stays joined";
    runNetlist();
    const std::string saved = sandbox.read("second.sch");
    EXPECT_NE(saved.find(pinOneRecord), std::string::npos) << saved;
    EXPECT_NE(saved.find(pinTwoRecord), std::string::npos) << saved;
}

// A pin renamed in the symbol window's Part > Pin List while a design on the library is open: the
// symbol's template follows the new name, the save brings the open design over without an error
// (R1 keeps both of its connections, now to pin B, and the saved file names B), and Create Netlist
// writes R1 on its two nets.
TEST_F(ChangedPins, APinRenamedInThePinListReachesTheTemplateAndTheOpenDesign) {
    ASSERT_TRUE(start({"-i", ini, design}));
    auto* designView = dynamic_cast<editDesignView*>(app->frame()->activeView());
    ASSERT_NE(designView, nullptr);
    ASSERT_NE(nullptr, app->openDocumentFile(library));
    auto* symbols = dynamic_cast<CSymView*>(app->frame()->activeView());
    ASSERT_NE(symbols, nullptr);
    responder->onDialog("DLGPARTS").type(301, "R").press(IDOK);
    ASSERT_TRUE(app->frame()->routeCommand(symcmd::partGet));
    responder->onDialog("DLGPLIST").select(407, 1).type(301, "B").press(IDOK);
    ASSERT_TRUE(app->frame()->routeCommand(symcmd::partPinList));
    // R's pins stand off the symbol grid in this library: the store asks, and the save goes on.
    responder->onMessageBox(IDYES, "Continue save?");
    ASSERT_TRUE(app->frame()->routeCommand(symcmd::save));
    for (const ui::ShownBox& b : responder->boxes())
        EXPECT_EQ(b.text.find("updating the open designs"), std::string::npos) << b.text;
    const std::string written = sandbox.read("rc.slb");
    EXPECT_NE(written.find("TEMPLATE=R^@REFDES %1 %B @VALUE\n"), std::string::npos) << written;

    app->frame()->mdiActivate(designView->frame());
    EXPECT_EQ(2, joinedPinsOfR1()) << "R1's renamed pin stays joined";
    ASSERT_TRUE(app->frame()->routeCommand(createNetlistCommand));
    const std::string saved = sandbox.read("rc.sch");
    EXPECT_NE(saved.find("j 240 200\n+ p 2 B\n+ w 16\n"), std::string::npos) << saved;
    std::string net;  // blanks between the words evened out
    for (const char c : sandbox.read("rc.net"))
        if (c != ' ' || (!net.empty() && net.back() != ' ')) net += c;
    EXPECT_NE(net.find("R_R1 IN OUT 1k\n"), std::string::npos) << net;
    EXPECT_TRUE(responder->unused().empty());
}

}  // namespace
