// The editor's messages reach the user without a message viewer: Create Netlist's refusal shows
// its "ERC:" box and then the design's message list with the reason; Electrical Rule Check lists a
// floating pin; File > View Messages opens the list again. Headless, no bridge in the sandbox.
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/commandframe/commandids.h"
#include "editor/commandframe/designmessages.h"
#include "editor/designview/editdesignview.h"
#include "editor/draw/devices/window.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "editor/app/tests/apprun.h"
#include "editor/dialogs/msglist.h"
#include "editor/symbols/window/symbolview.h"
#include "editor/report/errhandler.h"
#include "platform/base/msgloop.h"

namespace {

class DesignMessages : public AppRunTest {
protected:
    // The design and its library (the RC design's own unless said).
    // A design whose part names a symbol its library lacks (and no stand-in) loses that part on
    // reading: the open says so at once, before anything else.
    void startOn(const std::string& name, const std::string& library = "sim/rc.slb") {
        fixture(library);
        design = fixture(name);
        if (name.find("nosym") != std::string::npos)
            responder->onMessageBox(IDOK, "page 1 of " + (sandbox / "nosym.sch") + " was read only in part");
        ASSERT_TRUE(start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n"), design}));
        ASSERT_NE(app->currentDesign(), nullptr);
    }
    // The next message list: its lines kept (and `eachRow` told of each row after it is kept),
    // closed with Close.
    void expectList(std::function<void(HWND dialog, HWND list, int row)> eachRow = {}) {
        responder->onDialog("DLGMSGLIST")
            .call([this, eachRow](HWND dialog) {
                listed.clear();
                const HWND list = GetDlgItem(dialog, idMessageListLines);
                const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
                for (int i = 0; i < n; ++i) {
                    char text[1200] = {};
                    SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                    listed.emplace_back(text);
                    if (eachRow) eachRow(dialog, list, i);
                }
            })
            .press(IDOK);
    }
    bool listedHas(const std::string& part) const {
        for (const std::string& l : listed)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::string all() const {
        std::string out;
        for (const std::string& l : listed) out += l + "\n";
        return out;
    }
    std::string design;
    std::vector<std::string> listed;
};

// The netlister's refusal: its "ERC:" box, then the list with the reason and the outcome.
TEST_F(DesignMessages, CreateNetlistsRefusalShowsItsBoxAndTheReasonInTheList) {
    startOn("messages/float.sch");
    responder->onMessageBox(IDOK, "Netlist/ERC errors - netlist not created.");
    expectList();
    ASSERT_TRUE(app->frame()->routeCommand(5634));
    bool boxed = false;
    for (const ui::ShownBox& b : responder->boxes())
        boxed = boxed || (b.caption == "ERC:" && b.text == "ERC: Netlist/ERC errors - netlist not created.");
    EXPECT_TRUE(boxed) << "the refusal is a box";
    EXPECT_TRUE(listedHas("Floating pin: C1 pin")) << all();
    EXPECT_TRUE(listedHas("Netlist/ERC errors - netlist not created.")) << all();
    EXPECT_TRUE(responder->unused().empty());
    EXPECT_FALSE(std::filesystem::exists(sandbox / "float.net"));

    // F10 opens the same list again.
    const std::vector<std::string> first = listed;
    expectList();
    ASSERT_TRUE(app->frame()->routeCommand(4107));
    EXPECT_EQ(listed, first);
}

// A part whose symbol the library no longer has: the design cannot be saved, so Create Netlist
// stops before the netlist, and the list says which symbol is missing and that nothing was saved.
TEST_F(DesignMessages, AMissingSymbolIsNamedWhenCreateNetlistCannotGoOn) {
    startOn("messages/nosym/nosym.sch", "messages/nosym/rc.slb");
    expectList();
    ASSERT_TRUE(app->frame()->routeCommand(5634));
    EXPECT_TRUE(listedHas("Cannot find symbol:  C")) << all();
    EXPECT_TRUE(listedHas("the design is not saved")) << all();
    for (const std::string& l : listed) EXPECT_GT(l.find_first_not_of(' ', 8), 0u) << l;
    EXPECT_TRUE(responder->unused().empty());
}

// With automatic reference designators off (Options > Auto-Naming) a pasted part keeps the
// reference of the part it was copied from, as a placed part keeps the symbol's: R1 twice. The
// user is not stopped there; Create Netlist refuses the design and its list names both parts of
// the reference and says what to do.
TEST_F(DesignMessages, APasteWithoutAutomaticReferencesKeepsR1AndTheNetlistNamesBothParts) {
    startOn("sim/rc.sch");
    struct autoReferences {
        int was = cfg_autorefdes.value;
        ~autoReferences() { cfg_autorefdes.setValue(was); }
    } restore;
    cfg_autorefdes.setValue(0);
    auto* view = dynamic_cast<editDesignView*>(app->frame()->activeView());
    ASSERT_NE(view, nullptr);
    schState* st = view->editState();
    auto mouse = [&](UINT msg, point at, int keys) { sendPageMouse(view, msg, at, keys); };
    auto click = [&](point at) {
        mouse(WM_MOUSEMOVE, at, 0);  // the first click on a window only activates it
        mouse(WM_LBUTTONDOWN, at, MK_LBUTTON);
        mouse(WM_LBUTTONUP, at, 0);
    };
    click(point{220, 200});  // R1's body
    ASSERT_EQ(st->first.count(), 1);
    ASSERT_TRUE(app->frame()->routeCommand(57634));  // Edit > Copy
    ASSERT_TRUE(app->frame()->routeCommand(57637));  // Edit > Paste
    click(point{220, 400});
    mouse(WM_RBUTTONDOWN, point{220, 400}, MK_RBUTTON);
    mouse(WM_RBUTTONUP, point{220, 400}, 0);
    std::vector<std::uint32_t> r1s;
    typedItemIter<part> parts(&st->pg->parts);
    for (part* p = parts.first(); p; p = parts.next()) {
        const char* ref = p->attributes ? p->attributes->getValueById(ATTR_REFDES) : nullptr;
        if (ref && std::string(ref) == "R1") r1s.push_back(p->itemId);
    }
    ASSERT_EQ(r1s.size(), 2u) << "the pasted part keeps R1";

    responder->onMessageBox(IDOK, "Netlist/ERC errors - netlist not created.");
    expectList();
    ASSERT_TRUE(app->frame()->routeCommand(5634));  // Analysis > Create Netlist
    const std::string both =
        "R1: two parts have this reference designator: this part (id " + std::to_string(r1s[1]) + ", page 1 at (";
    const std::string other =
        "and the part of id " + std::to_string(r1s[0]) + " at (200, 195); give each part a reference of its own";
    EXPECT_TRUE(listedHas(both)) << all();
    EXPECT_TRUE(listedHas(other)) << all();
    EXPECT_FALSE(std::filesystem::exists(sandbox / "rc.net"));
}

TEST_F(DesignMessages, ElectricalRuleCheckListsAFloatingPin) {
    startOn("messages/float.sch");
    expectList();
    ASSERT_TRUE(app->frame()->routeCommand(5633));
    EXPECT_TRUE(listedHas("Floating pin: C1 pin")) << all();
    EXPECT_TRUE(responder->unused().empty()) << "the list was shown";
    EXPECT_FALSE(std::filesystem::exists(sandbox / "float.net")) << "the check writes no netlist";
}

// The page's connection checks run with Electrical Rule Check: the three ports of the commands
// design, unlabelled and joined to nothing, are each listed, and the check does not pass.
TEST_F(DesignMessages, ElectricalRuleCheckListsUnlabelledPorts) {
    startOn("commands/c.sch", "commands/cmd.slb");
    expectList();
    ASSERT_TRUE(app->frame()->routeCommand(5633));
    int unlabelled = 0;
    for (const std::string& l : listed) unlabelled += l.find("Unlabeled port.") != std::string::npos ? 1 : 0;
    EXPECT_EQ(unlabelled, 3) << all();
    for (const ui::ShownBox& b : responder->boxes())
        EXPECT_EQ(b.text.find("ERC complete"), std::string::npos) << b.text;
}

// Create Netlist runs the same page checks: the unlabelled ports are listed and no netlist is written.
TEST_F(DesignMessages, CreateNetlistListsUnlabelledPorts) {
    startOn("commands/c.sch", "commands/cmd.slb");
    responder->onMessageBox(IDOK, "Netlist/ERC errors - netlist not created.");
    expectList();
    ASSERT_TRUE(app->frame()->routeCommand(5634));  // Analysis > Create Netlist
    int unlabelled = 0;
    for (const std::string& l : listed) unlabelled += l.find("Unlabeled port.") != std::string::npos ? 1 : 0;
    EXPECT_EQ(unlabelled, 3) << all();
    EXPECT_FALSE(std::filesystem::exists(sandbox / "c.net"));
}

TEST_F(DesignMessages, ACleanCheckShowsNothingAndViewMessagesAnEmptyList) {
    startOn("sim/rc.sch");
    ASSERT_TRUE(app->frame()->routeCommand(5633));
    EXPECT_TRUE(designmessages::lines(app->currentDesign()).empty());
    for (const std::string& e : responder->events()) EXPECT_EQ(e.find("DLGMSGLIST"), std::string::npos) << e;
    expectList();
    ASSERT_TRUE(app->frame()->routeCommand(4107));
    EXPECT_TRUE(listed.empty()) << all();
    EXPECT_TRUE(responder->unused().empty()) << "F10 shows the list even when empty";
}

// F10 is the View Messages key of the design window: the key, as the desktop sends it (a system key),
// goes through the program's accelerators to the command.
TEST_F(DesignMessages, TheF10KeyOpensTheListOfTheDesignWindow) {
    startOn("messages/float.sch");
    expectList();
    ASSERT_TRUE(app->frame()->routeCommand(5633));  // the list: the floating pin
    listed.clear();
    app->installLoopHooks();
    const HWND view = app->frame()->activeView()->hwnd();
    SetFocus(view);
    expectList();
    ASSERT_TRUE(PostMessage(view, WM_SYSKEYDOWN, VK_F10, 1));
    plat::pumpPending();
    EXPECT_TRUE(responder->unused().empty()) << "F10 opened the list";
    EXPECT_TRUE(listedHas("Floating pin: C1 pin")) << all();
}

// A row is never blank (a message without a text is named by its number) and never out of reach:
// the chosen row shows whole below the list, however long.
TEST_F(DesignMessages, EveryRowSaysSomethingAndTheChosenRowShowsWhole) {
    startOn("sim/rc.sch");
    designmessages::select(*app->currentDesign());
    const std::string tail = "and this is where the row ends";
    const std::string longText = "A message much longer than the list is wide: " + std::string(200, 'x') + " " + tail;
    ASSERT_NE(theErrHandler, nullptr);
    theErrHandler->report(2999, "", nullptr, -1, HUGE_VAL, HUGE_VAL, nullptr, 0, nullptr);
    theErrHandler->report(3000, longText.c_str(), nullptr, -1, HUGE_VAL, HUGE_VAL, nullptr, 0, nullptr);
    std::vector<std::string> shownWhole;
    expectList([&](HWND dialog, HWND list, int row) {
        // The user picks the row.
        SendMessage(list, LB_SETCURSEL, row, 0);
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(idMessageListLines, LBN_SELCHANGE), static_cast<LPARAM>(list));
        char whole[1200] = {};
        GetDlgItemText(dialog, idMessageListDetail, whole, sizeof whole);
        shownWhole.emplace_back(whole);
    });
    ASSERT_TRUE(app->frame()->routeCommand(4107));  // File > View Messages
    ASSERT_EQ(listed.size(), 2u) << all();
    EXPECT_NE(listed[0].find("Message 2999"), std::string::npos) << all();
    ASSERT_EQ(shownWhole.size(), 2u);
    EXPECT_NE(shownWhole[0].find("ERROR Message 2999"), std::string::npos) << shownWhole[0];
    EXPECT_NE(shownWhole[1].find(tail), std::string::npos) << shownWhole[1];
}

// In the symbol window, View Messages opens the program's own list (the symbol editor's messages
// belong to no design).
TEST_F(DesignMessages, TheSymbolWindowsViewMessagesOpensTheProgramsList) {
    ASSERT_TRUE(start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n")}));
    ASSERT_TRUE(app->openDocumentFile(fixture("designs/parts.slb")));
    ASSERT_NE(dynamic_cast<CSymView*>(app->frame()->activeView()), nullptr);
    EXPECT_TRUE(app->frame()->routeUpdate(32919).enabled) << "View Messages is offered";
    expectList();
    ASSERT_TRUE(app->frame()->routeCommand(32919));
    EXPECT_TRUE(responder->unused().empty()) << "the list was shown";
}

// Simulate with an analysis that ngspice cannot run: the list says which and why, in the words
// Setup said it in.
TEST_F(DesignMessages, SimulateSaysWhichAnalysisNgspiceCannotRun) {
    startOn("sim/rc.sch");
    responder->onDialog("DLGSETUP").check(205).press(IDOK);  // Monte Carlo
    responder->onMessageBox(IDOK, "Monte Carlo: ngspice has no Monte Carlo analysis command (.MC)");
    ASSERT_TRUE(app->frame()->routeCommand(5636));  // Analysis > Setup
    expectList();
    ASSERT_TRUE(app->frame()->routeCommand(5638));  // Analysis > Simulate
    EXPECT_TRUE(listedHas("Monte Carlo: ngspice has no Monte Carlo analysis command (.MC)")) << all();
    EXPECT_TRUE(responder->unused().empty()) << "the list was shown";
}

// File > Reports when the bill of materials' netlist cannot be made: the dialog closes and the
// list with the netlist's messages comes forward; no scratch netlist stays beside the design.
TEST_F(DesignMessages, ReportsShowsWhyTheBillOfMaterialsNetlistFailed) {
    startOn("messages/nosym/nosym.sch", "messages/nosym/rc.slb");
    responder->onMessageBox(IDYES, "has not been packaged");
    responder->onDialog("DLGRPT").press(501);  // Display
    expectList();
    ASSERT_TRUE(app->frame()->routeCommand(4113));  // File > Reports
    EXPECT_TRUE(responder->unused().empty()) << "the list was shown";
    EXPECT_TRUE(listedHas("Netlist/ERC errors - netlist not created.")) << all();
    EXPECT_FALSE(std::filesystem::exists(sandbox / "nosym.tmp"));
}

// A design whose package library has a damaged index: the box names the library and what is wrong
// with it, not only the design.
TEST_F(DesignMessages, ADamagedPackageLibraryIsNamedWithWhatIsWrong) {
    for (const char* f : {"board/nand.slb", "board/loose.sch"}) fixture(f);
    std::string plb = testsupport::readFile(std::string(::testsupport::sourcePath(WindowTest::kDesignWindowFixtures)) +
                                            "/board/nand.plb");
    const std::size_t at = plb.find("symloc 7400 0 135\n");
    ASSERT_NE(at, std::string::npos);
    plb.replace(at, 18, "symloc 7400 0\n");  // the entry's length is gone
    sandbox.file("nand.plb", plb);
    ASSERT_TRUE(start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n")}));
    responder->onMessageBox(IDOK, "nand.plb");
    app->openDocumentFile(sandbox / "loose.sch");
    ASSERT_FALSE(responder->boxes().empty());
    const std::string said = responder->boxes().back().text;
    EXPECT_NE(said.find("index"), std::string::npos) << said;
    EXPECT_EQ(said.find("loose.sch"), std::string::npos) << said;
}

}  // namespace

namespace {

// Tools > Package of a design whose source V1 is for simulation only: the warnings' box comes with
// the list of their reasons, in words and as information (nothing is wrong with the design).
TEST_F(DesignMessages, PackageWarningsComeWithTheirReasonsAsInformation) {
    fixture("sim/rc.slb");
    std::string library = sandbox.read("rc.slb");
    const std::string sourceTemplate = "TEMPLATE=V^@REFDES %1 %2 @VALUE\n";
    const std::size_t at = library.find(sourceTemplate);
    ASSERT_NE(at, std::string::npos);
    library.insert(at + sourceTemplate.size(), "a 0 sp 0 0 0 0 hln 100 SIMULATIONONLY=\n");
    sandbox.file("rc.slb", library);
    design = fixture("sim/rc.sch");
    ASSERT_TRUE(
        start({"-i",
               sandbox.file("fixture.ini",
                            "[Draftworks]\nAUTOSAVE=0\n[Draftworks INTERFACES]\nLARKSPAN=EXT:.lnl ECOEXT:.eco\n"),
               design}));
    responder->onDialog("DLGANNO").press(IDOK);
    responder->onMessageBox(IDOK, "Netlist/ERC warnings occurred");
    expectList();
    ASSERT_TRUE(app->frame()->routeCommand(cmd::toolsPackage));
    EXPECT_TRUE(listedHas("INFO")) << all();
    EXPECT_TRUE(listedHas("Simulation only part will not be packaged: V1")) << all();
    for (const std::string& l : listed) EXPECT_EQ(l.find("ERROR"), std::string::npos) << l;
    EXPECT_TRUE(responder->unused().empty());
}

}  // namespace
