// The editor's frame headless: the five bars and the bar sets of designs and of the symbol editor,
// the bars' settings written at exit, the status panes (cursor position, repeatable command), the
// menus of the two kinds of windows, the Toolbars dialog, the About box and the file dialogs.
#include <gtest/gtest.h>

#include "editor/app/about.h"
#include "editor/dialogs/filedialogs.h"
#include "editor/app/appids.h"
#include "editor/app/draftwell.h"
#include "editor/app/tests/apptest.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/editdesignview.h"
#include "editor/symbols/window/symbolcommands.h"
#include "editor/dialogs/dlgresources.h"
#include "editor/draw/devices/markercolor.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/window/edstate.h"
#include "editor/foundation/cfgcatalogue.h"
#include "platform/base/msgloop.h"
#include "platform/ui/bars.h"
#include "platform/ui/checklist.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/menu.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"

namespace {

using strings = std::vector<std::string>;

// Runs a real editor on a settings file in the sandbox. start() builds the app and fills frame,
// the test drives it through window messages and direct calls, and stop() takes it down. A test
// may go through stop() and start() again to see what one run leaves for the next.
class Frame : public AppTest {
protected:
    // The editor is ended while the base fixture is still set up. If the test already called
    // stop(), or never started an editor, app is null and stop() returns at once.
    void TearDown() override {
        stop();
        AppTest::TearDown();
    }
    // The order matters: exitInstance() runs while the frame still exists, and the app lets go of
    // the frame before it is deleted, so that it keeps no pointer to freed memory. Resetting
    // cfgStore last keeps one run's settings out of the next start(). The fixture's own frame
    // pointer is left as it was, so it must not be used again until start() has set it.
    void stop() {
        if (!app) return;
        app->exitInstance();
        if (CMainFrame* f = app->frame()) {
            // A test may have closed the window itself with WM_CLOSE, as the one on the simulation
            // bar does, so the handle is checked before it is destroyed.
            if (IsWindow(f->hwnd())) DestroyWindow(f->hwnd());
            app->setMainFrame(nullptr);
            delete f;
        }
        app.reset();
        cfgStore::reset();
    }
    // Extra arguments, such as a design to open, follow the settings file. The ASSERTs in here
    // return from this helper and not from the test, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE; without that a test would go on with a null frame.
    void start(const strings& more = {}) {
        strings arguments = {"-i", ini};
        arguments.insert(arguments.end(), more.begin(), more.end());
        app = std::make_unique<draftwell>();
        ASSERT_TRUE(app->initInstance(arguments, SW_SHOWNORMAL));
        frame = app->frame();
        ASSERT_NE(nullptr, frame);
    }
    // The visible bars as a string of five 0/1.
    std::string visible() const {
        // Character i stands for bar i, so "10110" means that bar 1 (barDrawing) and bar 4
        // (barSymbol) are hidden, and "11100" that bar 3 (barSimulation) and bar 4 are.
        std::string s;
        for (int i = 0; i < kBarCount; ++i) s += frame->isBarVisible(i) ? '1' : '0';
        return s;
    }
    // Pane 0 holds the cursor position, pane 1 the message or menu help, and pane 2 the command to
    // repeat.
    std::string pane(int i) const { return ui::statusText(frame->statusBar(), i); }
    // Handles the queued messages and then gives the app an idle turn, as a message loop does when
    // its queue runs empty. Tests call it before they read state that may be refreshed at idle,
    // such as greyed buttons.
    void pump() {
        plat::pumpPending();
        app->onIdle();
    }

    // The settings file is written once per test and not per start(), so what a first run stores
    // at exit is what a second start() in the same test reads.
    void SetUp() override {
        AppTest::SetUp();
        ini = sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n");
    }
    std::string ini;
    std::unique_ptr<draftwell> app;
    // Borrowed from app, set by start() and deleted by stop().
    CMainFrame* frame = nullptr;
};

// Follows the bars through changes of window: 11110 at the start, 10110 with the drawing bar
// hidden, 00001 in the symbol editor, 10110 back in the design, 00000 once the symbol bar is
// hidden too, and 10110 after the last window closes.
TEST_F(Frame, FiveBarsAndASymbolWindowSwapsTheBarSetsBack) {
    ASSERT_NO_FATAL_FAILURE(start());
    for (int i = 0; i < kBarCount; ++i) EXPECT_NE(0u, frame->bar(i)) << i;
    EXPECT_EQ("11110", visible()) << "a design shows the four design bars";
    char title[128];
    GetWindowText(frame->hwnd(), title, sizeof title);
    // The first 17 characters are the length of the product name, so whatever the title adds after
    // it is left open.
    EXPECT_EQ(std::string("Kelbor Draftworks"), std::string(title).substr(0, 17));

    // One design bar is hidden first, so that bringing back the remembered set can be told from
    // simply showing the four design bars again.
    frame->setBarVisible(barDrawing, 0);
    EXPECT_EQ("10110", visible());
    // Taken before the symbol window opens, because that window then becomes the active child.
    ui::ChildFrame* design = frame->activeChild();
    app->fileNewSymbolLibrary();
    pump();
    EXPECT_EQ("00001", visible()) << "the symbol editor's bar alone";
    GetWindowText(frame->hwnd(), title, sizeof title);
    EXPECT_NE(std::string::npos, std::string(title).find("Kelbor Draftworks -- Symbol Editor")) << title;

    frame->mdiActivate(design);
    pump();
    EXPECT_EQ("10110", visible()) << "exactly the design bars that were visible";
    EXPECT_EQ(0, CMainFrame::currentMode());

    // The symbol bar hidden by the user stays hidden the next time.
    frame->mdiActivate(frame->children().back());
    // Set while the symbol window is active. The design is then activated and left again, so the
    // 00000 below shows that the choice outlived the swap. back() is the symbol window because it
    // was opened last; the check relies on activation not reordering the children.
    frame->setBarVisible(barSymbol, 0);
    frame->mdiActivate(design);
    frame->mdiActivate(frame->children().back());
    EXPECT_EQ("00000", visible());
    // Closing the last window brings the design bars back, and leaves no command to repeat.
    frame->statusLine().setCommandText("Fit");
    for (ui::ChildFrame* c : frame->children()) SendMessage(c->hwnd(), WM_CLOSE, 0, 0);
    pump();
    EXPECT_TRUE(frame->children().empty());
    EXPECT_EQ("10110", visible());
    EXPECT_EQ("", pane(2)) << "no window is left to repeat a command in";
}

// The bars are made from the rows' places and the frame's own buttons (0 is a gap), and every
// picture a row names is drawn (an unknown name would show a grey square).
TEST_F(Frame, TheBarsAreTheRowsPlacesAndEveryPictureIsDrawn) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Whole lists are compared, order and gaps included, so adding, dropping or moving a button
    // means changing its list here. A command may stand on two bars, as analysisSetup and
    // analysisSimulate do on 135 and 137.
    const std::vector<std::pair<const char*, std::vector<UINT>>> bars = {
        {"129",
         {ID_FILE_NEW_SCHEMATIC, ID_FILE_OPEN_SCHEMATIC, cmd::fileSave, 0, cmd::editCut, cmd::editCopy, cmd::editPaste,
          0, cmd::editUndo, cmd::editRedo, 0, cmd::printBar, 0, cmd::zoomInCentre, cmd::zoomOutCentre, cmd::viewFit,
          cmd::viewRedraw}},
        {"135",
         {cmd::drawWire, cmd::drawBus, cmd::drawBlock, cmd::drawGetNewPart, 0, ID_PART_COMBO, 0, cmd::editAttributes,
          cmd::editSymbolBar, 0, cmd::analysisSetup, cmd::analysisSimulate}},
        {"136",
         {cmd::drawArc, cmd::drawCircle, cmd::drawBox, cmd::drawPolyline, cmd::drawText, cmd::drawTextBox,
          cmd::drawInsertPicture}},
        {"137",
         {cmd::analysisSetup, cmd::analysisSimulate, 0, ID_MARKER_COLOR, 0, cmd::markersMarkVoltageLevel,
          cmd::markersMarkCurrentIntoPin}},
        {"134",
         {symcmd::fileNew,
          symcmd::fileOpen,
          symcmd::save,
          0,
          symcmd::redraw,
          symcmd::zoomInCentre,
          symcmd::zoomOutCentre,
          cmd::viewArea,
          symcmd::viewFit,
          0,
          symcmd::graphicsArc,
          symcmd::graphicsBox,
          symcmd::graphicsCircle,
          symcmd::graphicsPolyline,
          symcmd::graphicsPin,
          symcmd::graphicsText,
          symcmd::insertPicture,
          0,
          symcmd::partAttributes,
          symcmd::partGet,
          symcmd::partSymbolWizard}}};
    for (const auto& [name, ids] : bars) {
        const ui::ToolBarTemplate* t = ui::findToolBar(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->ids, ids) << name;
    }
    // The pixels drawn for a name that does not exist. A picture that comes out equal to them has
    // no drawing behind its name.
    const std::vector<std::uint32_t> unknown = toolBarPictures({"no such picture"});
    using tableFn = const viewCommand* (*)(int*);
    for (tableFn tableOf : {tableFn{viewCommandTable}, tableFn{symbolCommandTable}}) {
        int count = 0;
        const viewCommand* rows = tableOf(&count);
        for (int i = 0; i < count; ++i) {
            // A command need not have a picture. One that does must also have a first bar place,
            // or there would be no button to show it on.
            if (!rows[i].picture) continue;
            EXPECT_GE(rows[i].bars[0].bar, 0) << rows[i].id;
            EXPECT_NE(toolBarPictures({rows[i].picture}), unknown) << rows[i].id << " " << rows[i].picture;
        }
    }
}

// Two runs over the same settings file: the first hides the bar and quits the way a user does,
// through WM_CLOSE, and stop() then finishes the exit. The file is read after that, and the second
// run must come up as 11100 from the file alone.
TEST_F(Frame, HidingTheSimulationBarAndQuittingStoresItAndTheNextStartKeepsItHidden) {
    ASSERT_NO_FATAL_FAILURE(start());
    frame->setBarVisible(barSimulation, 0);
    SendMessage(frame->hwnd(), WM_CLOSE, 0, 0);
    stop();
    EXPECT_NE(std::string::npos, sandbox.read("fixture.ini").find("ShowSimToolBar=OFF")) << sandbox.read("fixture.ini");
    EXPECT_EQ(std::string::npos, sandbox.read("fixture.ini").find("ShowStdToolBar"))
        << "unchanged flags are not written";
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ("11100", visible());
}

// The pane gets its position in hundredths and clamps x and y separately, so a negative x leaves a
// positive y as it is.
TEST_F(Frame, TheCursorPaneShowsHundredthsAndNegativeValuesAsZero) {
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case {
        long x, y;
        const char* shown;
    };
    // The texts fit two spaces, x with two decimals in a field of five, a comma, a space, and y in
    // the same kind of field. So 1234 gives "12.34", which fills the field, 5 gives " 0.05", and
    // 100000 gives "1000.00", which widens the text instead of being cut.
    const Case cases[] = {{0, 0, "   0.00,  0.00"},
                          {1234, 5, "  12.34,  0.05"},
                          {-5, 250, "   0.00,  2.50"},
                          {-1234, -1, "   0.00,  0.00"},
                          {100000, 7, "  1000.00,  0.07"}};
    for (const Case& c : cases) {
        frame->statusLine().setCursorPos(c.x, c.y);
        EXPECT_EQ(c.shown, pane(0)) << c.x << "," << c.y;
    }
    frame->statusLine().showPosition(0);
    EXPECT_EQ("", pane(0));
    frame->statusLine().setText("Saving...");
    EXPECT_EQ("Saving...", pane(1));
    // Menu help takes the message pane until the idle text comes back.
    SendMessage(frame->hwnd(), WM_SETMESSAGESTRING, 4612, 0);
    // 4612 is the Wire command, the same id that the menu test below looks up as "&Wire".
    EXPECT_EQ("Draw a new wire", pane(1));
    SendMessage(frame->hwnd(), WM_SETMESSAGESTRING, 0, 0);
    EXPECT_EQ("Saving...", pane(1));
}

TEST_F(Frame, TheRepeatableCommandIsItsMenuTextWithoutMnemonicOrKey) {
    ASSERT_NO_FATAL_FAILURE(start());
    char item[64] = {};
    GetMenuString(frame->currentMenu(), ID_VIEW_FIT, item, sizeof item, MF_BYCOMMAND);
    EXPECT_STREQ("&Fit\tCtrl+N", item);
    // From "&Fit\tCtrl+N" the ampersand goes and the text is cut at the tab, which leaves "Fit".
    frame->showRepeatCommand(ID_VIEW_FIT);
    EXPECT_EQ("Cmd: Fit", pane(2));
    // The dots of a command that opens a dialog belong to its name and stay.
    frame->showRepeatCommand(4373);
    EXPECT_EQ("Cmd: Graphics Properties...", pane(2));
    frame->showRepeatCommand(4242);
    EXPECT_EQ("Cmd: Graphics Properties...", pane(2)) << "a command no menu holds changes nothing";
    // Id 0 is a case of its own: it empties the pane, while an unknown id such as 4242 above
    // leaves the last command standing.
    frame->showRepeatCommand(0);
    EXPECT_EQ("", pane(2)) << "no command to repeat names none";
}

TEST_F(Frame, TheMenusAndKeysOfTheTwoKindsOfWindows) {
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case {
        const char* menu;
        UINT id;
        const char* text;
    };
    const Case cases[] = {
        {kSchematicMenu, 4612, "&Wire\tCtrl+W"},  {kSchematicMenu, 33043, "Show/Hide Selected Voltages"},
        {kSchematicMenu, 5641, "Run Ostle\tF12"}, {kSchematicMenu, ID_VIEW_TOOLBARS, "&Toolbars..."},
        {kSymbolMenu, 32939, "&Fit\tCtrl+N"},     {kSymbolMenu, ID_VIEW_SYMBOL_TOOLBAR, "&Toolbar"},
        {kSymbolMenu, ID_FILE_CLOSE, "&Close"}};
    for (const Case& c : cases) {
        // Loaded afresh and attached to no window, so the test has to destroy it. The text buffer
        // starts empty, so an id the menu lacks fails the comparison instead of matching the text
        // of the case before.
        HMENU menu = LoadMenu(0, c.menu);
        char text[80] = {};
        GetMenuString(menu, c.id, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(c.text, text) << c.menu << " " << c.id;
        DestroyMenu(menu);
    }
    // Display Results is a popup inside Analysis.
    HMENU menu = LoadMenu(0, kSchematicMenu);
    // The popup is looked for by position and text, since it is a submenu and not a command with
    // an id to ask for. A top-level item without a submenu gives a null sub, which ends the inner
    // loop at once.
    bool nested = false;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        HMENU sub = GetSubMenu(menu, i);
        for (int j = 0; sub && j < GetMenuItemCount(sub); ++j) {
            char text[80] = {};
            GetMenuString(sub, static_cast<UINT>(j), text, sizeof text, MF_BYPOSITION);
            if (std::string(text) == "Display Results on Schematic") nested = GetSubMenu(sub, j) != 0;
        }
    }
    DestroyMenu(menu);
    EXPECT_TRUE(nested);
}

TEST_F(Frame, TheToolbarsDialogShowsAndHidesTheDesignBars) {
    ASSERT_NO_FATAL_FAILURE(start());
    // The script is set before the command is sent, because the modal dialog runs inside
    // SendMessage and takes its answers from there. The list holds the four design bars without
    // the symbol bar, and its rows are not bar numbers: Simulation is row 2 here but bar 3 in
    // visible(). Space on the selected row clears its check, and OK applies it.
    responder->onDialog("DLGTOOLBARS")
        .call([](HWND dialog) {
            const HWND list = GetDlgItem(dialog, 1075);
            EXPECT_EQ(4, SendMessage(list, LB_GETCOUNT, 0, 0));
            char row[64] = {};
            SendMessage(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(row));
            EXPECT_STREQ("Simulation", row);
            EXPECT_EQ(BST_CHECKED, SendMessage(list, CLM_GETCHECK, 2, 0));
        })
        .select(1075, 2)
        .key(VK_SPACE)
        .press(IDOK);
    SendMessage(frame->hwnd(), WM_COMMAND, ID_VIEW_TOOLBARS, 0);
    EXPECT_EQ("11100", visible());
}

// On a side the combo is hidden and its place becomes an ordinary button; along the top the place
// is a separator again and the combo is shown.
TEST_F(Frame, DockingTheDrawingBarOnASideTradesItsComboForTheButton) {
    ASSERT_NO_FATAL_FAILURE(start());
    const HWND bar = frame->bar(barDrawing);
    const HWND combo = frame->drawingBar().partCombo.hwnd;
    ASSERT_NE(0u, combo);
    EXPECT_TRUE(IsWindowVisible(combo));
    frame->dockBar(bar, CBRS_ALIGN_LEFT);
    EXPECT_FALSE(IsWindowVisible(combo));
    // Index 5 counts the gap: wire, bus, block, new part, gap, then the combo's place, as in the
    // list for bar 135 above.
    EXPECT_EQ(ID_PART_COMBO, ui::toolButtons(bar)[5].id);
    EXPECT_EQ(TBSTYLE_BUTTON, ui::toolButtons(bar)[5].style);
    frame->dockBar(bar, CBRS_ALIGN_TOP);
    EXPECT_TRUE(IsWindowVisible(combo));
    // Esc and Tab in its field give the keys back to the design's window, the typed text kept.
    for (UINT key : {VK_ESCAPE, VK_TAB}) {
        // The keys go to the edit field inside the combo, which holds the focus while the user
        // types, and not to the combo itself.
        const HWND field = GetDlgItem(combo, ID_COMBO_EDIT);
        SetWindowText(combo, "R1K");
        SetFocus(field);
        SendMessage(field, WM_KEYDOWN, key, 0);
        EXPECT_EQ(frame->activeView()->hwnd(), GetFocus()) << key;
        char typed[16] = {};
        GetWindowText(combo, typed, sizeof typed);
        EXPECT_STREQ("R1K", typed);
    }
    EXPECT_EQ(TBSTYLE_SEP, ui::toolButtons(bar)[5].style);
    // The marker colours: "None" first; the next colour wraps past the last to the first colour.
    const HWND marker = frame->simulationBar().markerCombo.handle();
    ASSERT_NE(0u, marker);
    char name[64];
    EXPECT_EQ(0, frame->markerColor("", name, sizeof name)) << "None is no colour";
    const auto n = static_cast<int>(SendMessage(marker, CB_GETCOUNT, 0, 0));
    // With the last of n entries selected, the next colour must be entry 1 and not entry 0, since
    // entry 0 is "None" and stepping through the colours should not land on no colour.
    SendMessage(marker, CB_SETCURSEL, static_cast<WPARAM>(n - 1), 0);
    frame->nextMarkerColor();
    EXPECT_EQ(1, SendMessage(marker, CB_GETCURSEL, 0, 0));
    EXPECT_GT(frame->markerColor("", name, sizeof name), 0);
}

// The marker-colour command with the simulation bar on a side, its list hidden: the dialog comes
// up on the bar's colour; the colour chosen goes on the selected marker (other items keep none)
// and becomes the bar's; "None" takes it off again and Cancel changes nothing.
// A greyed button's tooltip says why it is greyed, read where the pointer is: Cut with nothing
// selected, Undo with nothing done; once R1 is picked Cut is enabled and its tooltip is its tip.
TEST_F(Frame, AGreyedButtonsTooltipSaysWhyItIsGreyed) {
    // Called for putting the library in place before start() opens the design; the path it returns
    // is not needed.
    fixture("commands/cmd.slb");
    ASSERT_NO_FATAL_FAILURE(start({fixture("commands/c.sch")}));
    const HWND bar = frame->bar(barStandard);
    // While a button is greyed its tooltip is the tip, a colon and the reason; once it is enabled
    // the tip stands alone.
    const struct {
        UINT id;
        const char* tooltip;
    } greyed[] = {
        {cmd::editCut, "Cut: Nothing is selected"},
        {cmd::editCopy, "Copy: Nothing is selected"},
        {cmd::editUndo, "Undo: Nothing to undo"},
    };
    // The button states are brought up to date here, before the loop reads them, and again after
    // Select All.
    pump();
    for (const auto& g : greyed) {
        SCOPED_TRACE(g.id);
        EXPECT_FALSE(ui::toolButtonState(bar, g.id) & TBSTATE_ENABLED);
        EXPECT_EQ(g.tooltip, ui::toolTipText(bar, g.id));
    }
    SendMessage(frame->hwnd(), WM_COMMAND, 57642, 0);  // Edit > Select All
    pump();
    EXPECT_TRUE(ui::toolButtonState(bar, cmd::editCut) & TBSTATE_ENABLED);
    EXPECT_EQ("Cut", ui::toolTipText(bar, cmd::editCut));
}

// Sends the same command three times with different answers: a colour with OK, another colour with
// Cancel, and "None" with OK. After each one the markers' own attributes are read, not just the
// controls.
TEST_F(Frame, MarkerColourFromTheDialogColoursTheSelectedMarkers) {
    fixture("commands/cmd.slb");
    ASSERT_NO_FATAL_FAILURE(start({fixture("commands/c.sch")}));
    auto* view = dynamic_cast<editDesignView*>(frame->activeView());
    ASSERT_NE(nullptr, view);
    schState* st = view->editState();
    ASSERT_TRUE(st && st->pg);
    // Gives one entry per marker on the page, its colour or "-" when it has none, each closed by a
    // semicolon. So "-;" is a single marker without a colour, and the result also shows if the
    // number of markers changes.
    auto colours = [&] {
        std::string all;
        pageItemListIter it(&st->pg->markers);
        for (schitem* m = it.first(); m; m = it.next()) {
            const char* c = m->attributes ? m->attributes->getValueById(ATTR_COLOR) : nullptr;
            all += std::string(c ? c : "-") + ";";
        }
        return all;
    };
    ASSERT_EQ("-;", colours());
    const HWND bar = frame->simulationBar().markerCombo.handle();
    // Docking on a side hides the bar's colour list, which is the state in which the command has
    // to ask through the dialog.
    frame->dockBar(frame->bar(barSimulation), CBRS_ALIGN_LEFT);
    ASSERT_FALSE(IsWindowVisible(bar));
    SendMessage(frame->hwnd(), WM_COMMAND, 57642, 0);  // Edit > Select All
    // More than one item must be selected, so that the selection holds something besides the one
    // marker and the command has to cope with a mixed selection.
    ASSERT_GT(st->first.count(), 1);
    std::string second;
    responder->onDialog("#153")
        .call([&](HWND dialog) {
            const HWND list = GetDlgItem(dialog, idMarkerColourCombo);
            EXPECT_EQ(0, SendMessage(list, CB_GETCURSEL, 0, 0)) << "the bar's None";
            char text[64] = {};
            SendMessage(list, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
            // The name is read from the dialog's own list while it is open, so the test does not
            // depend on which colour stands in row 2. It is filled during the SendMessage below,
            // hence the check there that it is not empty.
            second = text;
        })
        .select(idMarkerColourCombo, 2)
        .press(IDOK);
    SendMessage(frame->hwnd(), WM_COMMAND, ID_MARKER_COLOR, 0);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second + ";", colours());
    EXPECT_EQ(2, SendMessage(bar, CB_GETCURSEL, 0, 0)) << "the bar follows";
    EXPECT_NE(std::string::npos, frame->routeUpdate(57643).text.find("Marker Color")) << "one step to undo";

    // Row 4 differs from the current row 2, so a Cancel that applied the choice after all would
    // show in colours().
    responder->onDialog("#153").select(idMarkerColourCombo, 4).press(IDCANCEL);
    SendMessage(frame->hwnd(), WM_COMMAND, ID_MARKER_COLOR, 0);
    EXPECT_EQ(second + ";", colours());
    responder->onDialog("#153").select(idMarkerColourCombo, 0).press(IDOK);
    SendMessage(frame->hwnd(), WM_COMMAND, ID_MARKER_COLOR, 0);
    EXPECT_EQ("-;", colours()) << "None takes the colour off";
}

TEST_F(Frame, TheAboutBoxShowsTheVersionAndBuild) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Version and build are compared as fixed texts, so changing either in the product means
    // changing it here.
    responder->onDialog("DLGABNS")
        .expectText(idAboutProduct, "Kelbor Draftworks")
        .expectText(idAboutVersion, "Version 16.6.0")
        .expectText(idAboutBuild, "d001")
        .call([](HWND dialog) {
            char caption[64] = {};
            GetWindowText(dialog, caption, sizeof caption);
            EXPECT_STREQ("About Draftworks", caption);
        })
        .press(IDOK);
    SendMessage(frame->hwnd(), WM_COMMAND, ID_HELP_ABOUT, 0);
}

TEST_F(Frame, FileDialogsTitledByStringNumbersShowEachTheirOwnTitle) {
    ui::registerStrings({{29201, "Insert Picture"}, {29202, "Export Picture"}});
    strings titles;
    // The two handlers are used in the order they are set: this one answers the open dialog with a
    // path and true, which run() gives back as IDOK; the next answers the save dialog with false,
    // which becomes IDCANCEL.
    responder->onFileDialog([&](const ui::FileDialogRequest& r, ui::FileDialogAnswer& a) {
        titles.push_back(std::string(r.save ? "save " : "open ") + r.title + " " + r.defaultExtension + " " +
                         (r.filters.empty() ? "" : r.filters.front().second));
        a.path = sandbox / "a.bmp";
        return true;
    });
    responder->onFileDialog([&](const ui::FileDialogRequest& r, ui::FileDialogAnswer&) {
        titles.push_back(std::string(r.save ? "save " : "open ") + r.title);
        return false;
    });
    // The extension is given as ".bmp" but reaches the dialog as "bmp", and the first pair of the
    // filter string arrives with "*.bmp" as its pattern. Both show in the expected "open Insert
    // Picture bmp *.bmp".
    XFileOpen open("", ".bmp", "Pictures (*.bmp)|*.bmp|All Files (*.*)|*.*||", OFN_HIDEREADONLY | OFN_NOCHANGEDIR, 0);
    open.setTitleId(29201);
    open.setTitleId(4242);  // no such text: the title stays
    EXPECT_EQ(IDOK, open.run());
    EXPECT_EQ(sandbox / "a.bmp", open.fileName());
    XFileSave save("b.bmp", "bmp", nullptr, 0, 0);
    save.setTitleId(29202);
    EXPECT_EQ(IDCANCEL, save.run());
    EXPECT_EQ((strings{"open Insert Picture bmp *.bmp", "save Export Picture"}), titles);
}

}  // namespace

namespace {

// At a larger text size the status bar grows with its text and its panes hold their texts, and the
// bars that carry a combo are as tall as the combo.
TEST_F(Frame, LargerTextGrowsTheStatusBarItsPanesAndTheBarsWithCombos) {
    // 0 is the default font and 24 a larger one. The font is set before each start(), so the bars
    // are built with it, and the editor is stopped before the next size.
    for (int em : {0, 24}) {
        SCOPED_TRACE(em);
        ui::setScreenDialogFont(em ? "DejaVu Sans" : "", em);
        ASSERT_NO_FATAL_FAILURE(start());
        // Large values make a wide text: 123456 and 78901 read as 1234.56 and 789.01.
        frame->statusLine().setCursorPos(123456, 78901);
        HDC dc = GetDC(frame->statusBar());
        // The negative height asks for the character height without internal leading, so the text
        // is measured at the em size just set. The stock font is shared and is not deleted below.
        HFONT font = em ? CreateFont(-em, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans")
                        : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        SIZE position{};
        const std::string shown = pane(0);
        GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(shown.size()), &position);
        // The old font goes back into the device context first, because a font must not be deleted
        // while it is selected.
        SelectObject(dc, old);
        ReleaseDC(frame->statusBar(), dc);
        if (em) DeleteObject(font);

        RECT bar{}, first{};
        GetClientRect(frame->statusBar(), &bar);
        SendMessage(frame->statusBar(), SB_GETRECT, 0, reinterpret_cast<LPARAM>(&first));
        EXPECT_GE(bar.bottom - bar.top, tm.tmHeight + 4) << "the text's height";
        EXPECT_GE(first.right - first.left, position.cx + 6) << "\"" << shown << "\" fits its pane";

        RECT combo{};
        GetWindowRect(frame->drawingBar().partCombo.hwnd, &combo);
        EXPECT_GE(ui::toolBarSize(frame->bar(barDrawing)).cy, combo.bottom - combo.top) << "the part combo";
        GetWindowRect(frame->simulationBar().markerCombo.handle(), &combo);
        EXPECT_GE(ui::toolBarSize(frame->bar(barSimulation)).cy, combo.bottom - combo.top) << "the marker combo";
        stop();
    }
    // Puts the default font back, so that the size set here does not reach later tests in the same
    // program.
    ui::setScreenDialogFont("", 0);
}

}  // namespace

namespace {

TEST_F(Frame, BiasPointOptionsTakeTwoToSixteenDigits) {
    // No editor is started in this test, so it registers the dialogs itself before running one.
    registerDialogResources();
    registerFrameDialogs();
    // 17 is one past the upper limit and is refused with the message box answered below; the
    // dialog stays open, so the same script goes on to type 16, the largest value allowed.
    responder->onDialog("DLGSIMDATOPT")
        .expectText(CSimDatOpt::digitsId, "4")
        .type(CSimDatOpt::digitsId, "17")
        .press(IDOK)  // refused: the box, the dialog stays
        .type(CSimDatOpt::digitsId, "16")
        .check(CSimDatOpt::saveId)
        .press(IDOK);
    responder->onMessageBox(IDOK, "between 2 and 16");
    CSimDatOpt options;
    EXPECT_EQ(1, options.runModalHwnd(0));
    EXPECT_EQ(16, options.digits);
    EXPECT_EQ(1, options.saveAsDefault);
    // Nothing in the script touches this option, so it comes back with the value it started with.
    EXPECT_EQ(1, options.warnWhenUpdating);
}

}  // namespace
