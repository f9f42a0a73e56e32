// The commands that edit or place items through dialogs, headless with scripted dialogs on the
// commands fixture: Attributes (the global edit question and its two ways), Graphics Properties,
// Mark Advanced, the marker colour, Draw > Text and Block, the recent-part dialog and the undo
// questions' "Don't show this dialog again." box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "editor/designview/draw/drawcommands.h"
#include "editor/designview/edit/editcommands.h"
#include "editor/designview/item/itemcommands.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/viewcommands.h"
#include "editor/designview/draw/recentpartdlg.h"
#include "editor/designview/tests/commandfixture.h"
#include "editor/dialogs/mgrutils.h"
#include "editor/dialogs/propdlg.h"
#include "editor/dialogs/questions.h"
#include "editor/draw/gprim.h"
#include "editor/draw/layers.h"
#include "editor/model/blocksym.h"
#include "editor/model/schgraph.h"
#include "editor/model/testing/capture.h"
#include "editor/model/textbox.h"
#include "editor/report/markertraces.h"
#include "editor/draw/devices/window.h"
#include "editor/window/schwnd.h"

namespace {

class ItemCommands : public CommandFixture {
protected:
    void TearDown() override {
        if (host) host->markerLibraries().libraries.clear();
        CommandFixture::TearDown();
    }
    void select(std::initializer_list<std::uint32_t> ids) {
        st->first.clear();
        for (std::uint32_t id : ids) st->first.add(item(id), 0);
    }
    int lineWidthOfBox() { return item(40)->graphic()->display.lineWidth(); }
    // A click of the window at the pixel; the floating copy a placement leaves for the next one
    // is the test's, and the window goes back to idle.
    void placeAt(int x, int y) {
        SendMessage(view->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        SendMessage(view->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessage(view->hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        for (schitem* i : st->first.takeItems())
            if (!i->stamp && !st->pg->findItem(i->itemId)) delete i;
        st->first.clearLists();
        st->actionState = 1;
    }
};

// The global edit question decides: Cancel changes nothing, Yes sets one attribute on every
// selected item as one step, No runs each item's own editor; one item is never asked about.
TEST_F(ItemCommands, AttributesAsksAboutTheGlobalEditAndEditsAsAnswered) {
    ASSERT_TRUE(open());
    struct row {
        const char* what;
        int answer;  // the question's; 0: one item, not asked
        int result;
        const char* label;  // of both ports afterwards
        int itemEditors;
    };
    for (row r : {row{"Cancel", IDCANCEL, 1, "", 0}, row{"Yes", IDYES, 0, "N9", 0}, row{"No", IDNO, 0, "", 2},
                  row{"one item", 0, 0, "", 1}}) {
        SCOPED_TRACE(r.what);
        modeltest::scriptedAttributeDialogs editors;
        if (r.answer) select({5, 6});
        else select({5});
        if (r.answer) responder->onMessageBox(r.answer, "Globally edit attributes");
        if (r.answer == IDYES) responder->onDialog("DLGGBLED").setText(301, "LABEL").setText(302, "N9").press(IDOK);
        const int stamp = st->pg->currentStamp;
        statuses.clear();
        EXPECT_EQ(r.result, editSelectionAttributes(st));
        EXPECT_EQ(r.label, attributeOf(item(5), "LABEL"));
        EXPECT_EQ(r.label, attributeOf(item(6), "LABEL"));
        EXPECT_EQ(r.itemEditors, editors.listRuns);
        if (r.answer == IDYES) {
            EXPECT_TRUE(saw("2 item(s) updated"));
            EXPECT_EQ(2, st->first.count()) << "the selection names the new versions";
            ASSERT_EQ(0, editUndo(st));
            EXPECT_EQ("", attributeOf(item(5), "LABEL")) << "one step for both";
            EXPECT_EQ("", attributeOf(item(6), "LABEL"));
        } else if (r.answer == IDCANCEL) {
            EXPECT_EQ(stamp, st->pg->currentStamp);
        }
    }
}

// A double click on the part that reached the window while its attribute dialog is open (queued
// before the dialog disabled the frame) starts no second edit of the same selection inside it.
TEST_F(ItemCommands, AClickQueuedForTheWindowNeverReachesItWhileTheAttributeDialogIsUp) {
    ASSERT_TRUE(open());
    select({1});
    point at = item(1)->anchor;
    st->window->device->logicalToDevice(&at);
    const HWND target = view->hwnd();
    responder->onDialog("DLGEDAT")
        .call([&](HWND) {
            const LPARAM where = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
            PostMessage(target, WM_LBUTTONDOWN, MK_LBUTTON, where);
            PostMessage(target, WM_LBUTTONUP, 0, where);
            PostMessage(target, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
            PostMessage(target, WM_LBUTTONUP, 0, where);
            PostMessage(target, WM_KEYDOWN, VK_DELETE, 1);
        })
        .press(IDCANCEL);
    editSelectionAttributes(st);
    const auto& events = responder->events();
    EXPECT_EQ(1, std::count(events.begin(), events.end(), std::string("dialog DLGEDAT")))
        << ::testing::PrintToString(events);
    EXPECT_NE(nullptr, item(1)) << "the queued Delete never reached the window";
}

TEST_F(ItemCommands, APickedAttributeIsEditedByTheValueEditor) {
    ASSERT_TRUE(open());
    auto* port5 = dynamic_cast<basepart*>(item(5));
    ASSERT_TRUE(port5 && port5->attributes);
    st->first.clear();
    st->first.addAttribute(port5, port5->attributes->findByName("LABEL"), nullptr);
    modeltest::scriptedAttributeDialogs editors;
    editors.newValue = "IN1";
    ASSERT_EQ(0, editSelectionAttributes(st));
    EXPECT_EQ(1, editors.oneRuns);
    EXPECT_EQ("IN1", attributeOf(item(5), "LABEL"));
    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ("", attributeOf(item(5), "LABEL"));
}

TEST_F(ItemCommands, GraphicsPropertiesNeedsGraphicsOnlyAndAppliesTheChoiceAsOneStep) {
    ASSERT_TRUE(open());
    struct row {
        const char* what;
        std::initializer_list<std::uint32_t> ids;
    };
    for (row r : {row{"nothing", {}}, row{"a part", {1}}, row{"a part and the box", {1, 40}}}) {
        SCOPED_TRACE(r.what);
        select(r.ids);
        responder->onMessageBox(IDOK, itemmsg::selectGraphics);
        EXPECT_EQ(1, editGraphicsProperties(st));
    }
    const int before = lineWidthOfBox();
    select({40});
    responder->onDialog("#158").press(idPropCancel);
    EXPECT_EQ(1, editGraphicsProperties(st)) << "Cancel";
    EXPECT_EQ(before, lineWidthOfBox());

    // The thickest width: another than the box's.
    responder->onDialog("#158")
        .call([](HWND d) {
            const HWND combo = GetDlgItem(d, idGraphicWidth);
            const int last = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0)) - 1;
            SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(last), 0);
            SendMessage(d, WM_COMMAND, MAKEWPARAM(idGraphicWidth, CBN_SELCHANGE), static_cast<LPARAM>(combo));
        })
        .press(idPropOk);
    ASSERT_EQ(0, editGraphicsProperties(st));
    const int after = lineWidthOfBox();
    EXPECT_NE(before, after);
    ASSERT_EQ(1, st->first.count());
    EXPECT_EQ(item(40), static_cast<schitem*>(st->first.items.head->data)) << "the selection names the new version";
    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ(before, lineWidthOfBox());
}

TEST_F(ItemCommands, MarkAdvancedPlacesTheMarkerChosenInTheBrowserAndRepeatsWithoutIt) {
    ASSERT_TRUE(open());
    for (genericLib* l : st->design->symbolLibraries.libraries) host->markerLibraries().libraries.push_back(l);
    ASSERT_FALSE(host->markerLibraries().libraries.empty());
    responder->onDialog("DLGGETP").press(IDCANCEL);
    EXPECT_EQ(1, markerAdvanced(st, 0));
    EXPECT_EQ(1, st->actionState);

    responder->onDialog("DLGGETP").setText(301, "nodeMarker").press(IDOK);
    ASSERT_EQ(0, markerAdvanced(st, 0));
    EXPECT_EQ(9, st->actionState);
    ASSERT_EQ(1, st->first.count());
    EXPECT_NE(nullptr, dynamic_cast<marker*>(static_cast<schitem*>(st->first.items.head->data)));
    EXPECT_STREQ("nodeMarker", st->markedSymbolName);

    // Repeated with auto-repeat: the same marker goes on the page at once, no browser.
    delete static_cast<schitem*>(st->first.items.head->data);
    st->first.clearLists();
    cfg_autoRpt.setValue(1);
    const int markers = visible(st->pg->markers);
    ASSERT_EQ(0, markerAdvanced(st, 1));
    EXPECT_EQ(markers + 1, visible(st->pg->markers));
}

TEST_F(ItemCommands, TheMarkerColourGoesOnTheSelectedMarkersOnlyAndNoneTakesItOff) {
    ASSERT_TRUE(open());
    auto colourOf = [&] { return attributeOf(item(4), "COLOR"); };
    select({1});
    EXPECT_EQ(1, setSelectedMarkerColor(st, "Red", RGB(255, 0, 0))) << "no marker selected";
    select({});
    EXPECT_EQ(1, setSelectedMarkerColor(st, "Red", RGB(255, 0, 0))) << "nothing selected";
    select({4, 1});
    st->actionState = 8;
    EXPECT_EQ(1, setSelectedMarkerColor(st, "Red", RGB(255, 0, 0))) << "while placing";
    st->actionState = 1;
    ASSERT_EQ(0, setSelectedMarkerColor(st, "Red", RGB(255, 0, 0)));
    EXPECT_EQ("Red", colourOf());
    EXPECT_EQ(1, attributeOf(item(1), "COLOR").empty());
    select({4});
    ASSERT_EQ(0, setSelectedMarkerColor(st, "nONE", 0));
    EXPECT_EQ("", colourOf());
    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ("Red", colourOf()) << "each colour change is a step";
}

// The waveform viewer's end of the link, as far as Show Selected uses it.
class recordingTraceLink : public markerTraceLink {
public:
    std::vector<std::string> added;  // the labels
    int batches = 0;
    void beginTraceBatch() override { ++batches; }
    void sendTraceAdds() override {}
    void sendTraceDeletes() override {}
    void addTrace(const std::string&, const std::string&, const std::string&, const std::string& label, unsigned,
                  int) override {
        added.push_back(label);
    }
    void replaceTrace(const std::string&, const std::string&, const std::string&, const std::string&,
                      const std::string&, const std::string&, unsigned, int) override {}
    void selectDeleteTrace(const std::string&, const std::string&, const std::string&, unsigned, int) override {}
};

// Show Selected opens one batch of the viewer's traces; a marker without a label has no trace to
// send; without a link the user is told once in the run.
TEST_F(ItemCommands, ShowSelectedOpensOneBatchOrSaysOnceThatItCannot) {
    ASSERT_TRUE(open());
    select({4, 1});
    markerTraces::resetRun();
    // Without any link (the program installs its waveform window's): told once.
    markerTraceLink* program = setMarkerTraceLink(nullptr);
    responder->onMessageBox(IDOK, "Marker traces cannot be shown");
    EXPECT_EQ(1, markerShowSelected(st)) << "no link: told once";
    EXPECT_EQ(1, markerShowSelected(st)) << "and not again";

    recordingTraceLink link;
    markerTraceLink* previous = setMarkerTraceLink(&link);
    EXPECT_EQ(1, markerShowSelected(st));
    setMarkerTraceLink(previous);
    EXPECT_EQ(1, link.batches);
    EXPECT_TRUE(link.added.empty()) << "neither the unlabelled marker nor the part has a trace";
    setMarkerTraceLink(program);
}

TEST_F(ItemCommands, TextAsksForItsTextOnceAndBlockNeedsNoQuestion) {
    ASSERT_TRUE(open());
    responder->onDialog("DLGADDTX").press(IDOK);
    EXPECT_EQ(1, drawText(st, 0)) << "an empty text places nothing";
    EXPECT_EQ(0, st->first.count());
    responder->onDialog("DLGADDTX").type(301, "Note").press(IDOK);
    ASSERT_EQ(0, drawText(st, 0));
    EXPECT_EQ(8, st->actionState);
    ASSERT_EQ(1, st->first.count());
    auto* made = dynamic_cast<schGraph*>(static_cast<schitem*>(st->first.items.head->data));
    ASSERT_NE(made, nullptr);
    auto* box = dynamic_cast<textbox*>(made->graphic());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ("Note", box->body);
    // The box holds its text at the text layer's size: wider and higher than its 3-unit margins.
    EXPECT_NE(nullptr, measuringDevice());
    const int width = std::abs(box->corner2.x - box->corner1.x), height = std::abs(box->corner2.y - box->corner1.y);
    EXPECT_GT(width, 6 + 10) << "the text box is " << width << " x " << height;
    EXPECT_GT(height, 6 + 5) << "the text box is " << width << " x " << height;

    // Repeated with the text waiting and auto-repeat: the same text on the page, no dialog.
    delete made;
    st->first.clearLists();
    st->actionState = 1;
    cfg_autoRpt.setValue(1);
    const int graphics = visible(st->pg->graphics);
    ASSERT_EQ(0, drawText(st, 1));
    EXPECT_EQ(graphics + 1, visible(st->pg->graphics));

    cfg_autoRpt.setValue(0);
    statuses.clear();
    frame()->routeCommand(cmd::drawBlock);  // Draw > Block
    EXPECT_EQ(8, st->actionState);
    ASSERT_EQ(1, st->first.count());
    EXPECT_EQ(1, static_cast<schitem*>(st->first.items.head->data)->isBlock());
    EXPECT_TRUE(saw(kPlacePrompt)) << "the status line says what the next click does";
}

// A command that fills the working set afresh while a placement still follows the pointer ends
// that placement: the floating copy is the operation's own and would otherwise be forgotten (a
// leak, and a part that reaches no page).
TEST_F(ItemCommands, ACommandStartedWhileAPlacementFloatsDeletesItsCopy) {
    struct watchedCopy : schGraph {
        explicit watchedCopy(bool* gone) : gone_(gone) {}
        ~watchedCopy() override { *gone_ = true; }
        bool* gone_;
    };
    ASSERT_TRUE(open());
    const std::vector<std::pair<const char*, std::function<int(schState*)>>> starts = {
        {"Draw > Block", [](schState* s) { return drawBlock(s, 0); }},
        {"Edit > Select All", [](schState* s) { return editSelectAll(s); }},
        {"Edit > Paste", [](schState* s) { return editPaste(s, 0); }},
    };
    for (const auto& [name, start] : starts) {
        bool gone = false;
        auto* floating = new watchedCopy(&gone);
        floating->flags |= 1;
        st->first.add(floating, 0);
        st->actionState = 8;  // placing
        start(st);
        EXPECT_TRUE(gone) << name << " left the floating copy undeleted";
        st->dropPlacement();
    }
}

// A new block never takes a name a block of the design has: placed with the mouse after the
// counters started again (as numbering the designators starts them), repeated by auto-repeat, and
// pasted again by a repeated paste.
TEST_F(ItemCommands, ANewBlockTakesANameNoBlockOfTheDesignHas) {
    ASSERT_TRUE(open());
    cfg_autorefdes.setValue(1);
    auto blockNames = [&] {
        std::vector<std::string> names;
        pageItemListIter it(&st->pg->parts);
        for (schitem* i = it.first(); i; i = it.next())
            if (i->isBlock()) names.push_back(attributeOf(i, "REFDES") + "/" + attributeOf(i, "PKGREF"));
        std::sort(names.begin(), names.end());
        return names;
    };
    for (int x : {100, 160}) {
        ASSERT_EQ(0, drawBlock(st, 0));
        placeAt(x, 150);
    }
    ASSERT_EQ((std::vector<std::string>{"HB1/HB1", "HB2/HB2"}), blockNames());
    st->design->counters.resetAll(1);
    ASSERT_EQ(0, drawBlock(st, 0));
    placeAt(220, 150);
    cfg_autoRpt.setValue(1);
    ASSERT_EQ(0, drawBlock(st, 1));
    st->first.clear();
    pageItemListIter it(&st->pg->parts);
    for (schitem* i = it.first(); i && !st->first.count(); i = it.next())
        if (i->isBlock()) st->first.add(i, 0);
    ASSERT_EQ(0, editCopy(st));
    ASSERT_EQ(0, editPaste(st, 1));
    EXPECT_EQ((std::vector<std::string>{"HB1/HB1", "HB2/HB2", "HB3/HB3", "HB4/HB4", "HB5/HB5"}), blockNames());
}

// Pasted parts take fresh references as placed parts do (the netlist refuses a reference two parts
// share): a copy of R1 placed with the mouse, and one pasted again by a repeated paste after R1's
// reference was typed by the user (fixed); R1 keeps its own.
TEST_F(ItemCommands, PastedPartsTakeFreshReferences) {
    ASSERT_TRUE(open());
    cfg_autorefdes.setValue(1);
    auto references = [&] {
        std::vector<std::string> names;
        pageItemListIter it(&st->pg->parts);
        for (schitem* i = it.first(); i; i = it.next())
            if (!i->isBlock() && attributeOf(i, "REFDES").rfind("R", 0) == 0) names.push_back(attributeOf(i, "REFDES"));
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = references();
    st->first.add(item(1), 0);
    ASSERT_EQ(0, editCopy(st));
    ASSERT_EQ(0, editPaste(st, 0));
    placeAt(100, 300);
    for (const char* name : {"REFDES", "PKGREF"}) {
        auto* r1 = dynamic_cast<basepart*>(item(1));
        if (attribute* a = r1 && r1->attributes ? r1->attributes->findByName(name) : nullptr) {
            a->flags |= ATTR_FIXED;
            a->flags &= ~ATTR_AUTOMATIC;
        }
    }
    st->first.clear();
    st->first.add(item(1), 0);
    ASSERT_EQ(0, editCopy(st));
    cfg_autoRpt.setValue(1);
    ASSERT_EQ(0, editPaste(st, 1));

    const std::vector<std::string> after = references();
    ASSERT_EQ(before.size() + 2, after.size());
    EXPECT_EQ(std::adjacent_find(after.begin(), after.end()), after.end()) << "a reference shared by two parts";
    EXPECT_EQ("R1", attributeOf(item(1), "REFDES"));
}

// A block's pins are its own: a pin picked in the window and edited (the Change Pin dialog by a
// double click) is renamed in a new version's own symbol, and Edit > Pin ERC changes its pins'
// electrical types the same way; each is one step that undo takes back. A part's symbol's pin
// types are only shown.
TEST_F(ItemCommands, ABlocksPinEditsLandInItsOwnSymbol) {
    ASSERT_TRUE(open());
    ASSERT_EQ(0, drawBlock(st, 0));
    placeAt(100, 150);
    block* placed = nullptr;
    pageItemListIter it(&st->pg->parts);
    for (schitem* i = it.first(); i && !placed; i = it.next()) placed = i->isBlock() ? static_cast<block*>(i) : nullptr;
    ASSERT_NE(nullptr, placed);
    placed->buildSymbolFromPorts({{"CLK", 'i'}, {"Q", 'o'}});
    const std::uint32_t id = placed->itemId;
    auto current = [&] { return static_cast<block*>(item(id)); };
    auto pinNames = [&] {
        std::string names;
        blockSymbol* s = current()->privateSymbol();
        for (int i = 0; i < s->pins.count(); ++i) names += std::string(s->pins.pinAt(i)->getName()) + ";";
        return names;
    };
    ASSERT_EQ("CLK;Q;", pinNames());

    // The pin picked and edited.
    const int clk = placed->privateSymbol()->findPin("CLK");
    st->first.clear();
    st->first.addPin(placed, placed->privateSymbol()->pins.pinAt(clk));
    responder->onDialog("DLGCHGP").expectText(pinFormName, "CLK").setText(pinFormName, "CK").press(IDOK);
    EXPECT_EQ(0, editSelectionAttributes(st));
    EXPECT_NE(placed, current()) << "a new version";
    EXPECT_EQ("CK;Q;", pinNames());
    EXPECT_NE(0, st->pg->state & PAGE_MODIFIED);
    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ("CLK;Q;", pinNames());
    // Cancel changes nothing and leaves no step.
    st->first.clear();
    st->first.addPin(current(), current()->privateSymbol()->pins.pinAt(clk));
    responder->onDialog("DLGCHGP").setText(pinFormName, "X").press(IDCANCEL);
    const int stamp = st->pg->currentStamp;
    EXPECT_EQ(1, editSelectionAttributes(st));
    EXPECT_EQ("CLK;Q;", pinNames());
    EXPECT_EQ(stamp, st->pg->currentStamp);

    // Edit > Pin ERC on the block, then on a part.
    st->first.clear();
    st->first.add(current(), 0);
    responder->onDialog("DLGPERC").select(402, 0).selectString(401, "bidir").press(IDOK);
    EXPECT_EQ(0, editPinErc(st));
    EXPECT_EQ('b', current()->privateSymbol()->pins.pinAt(clk)->getErcType());
    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ('i', current()->privateSymbol()->pins.pinAt(clk)->getErcType());
    select({1});
    responder->onDialog("DLGPERC")
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK))) << "a part's are only shown"; })
        .press(IDCANCEL);
    EXPECT_EQ(1, editPinErc(st));
}

// Views: a block's own views are edited as one step; a part's symbol's views are only shown.
TEST_F(ItemCommands, ViewsEditsABlocksOwnViewsAndShowsAPartsSymbolViews) {
    ASSERT_TRUE(open());
    cfg_autoRpt.setValue(1);
    ASSERT_EQ(0, drawBlock(st, 1));
    const std::uint32_t id = memoryOf(st).placedId;
    auto viewsOf = [&] {
        std::string all;
        for (const auto& [name, value] : static_cast<block*>(item(id))->privateSymbol()->views)
            all += name + "=" + value + ";";
        return all;
    };
    ASSERT_EQ("", viewsOf());
    struct row {
        const char* what;
        std::uint32_t item;
        const char* dialog;
        std::function<void(ui::DialogScript&)> script;
        int result;
        const char* views;
    };
    for (const row& r :
         {row{"Cancel", id, "DLGEDVW", [](ui::DialogScript& d) { d.setText(302, "x.sch").press(501).press(IDCANCEL); },
              1, ""},
          row{"OK", id, "DLGEDVW", [](ui::DialogScript& d) { d.setText(302, "child.sch").press(501).press(IDOK); }, 0,
              "DEFAULT=child.sch;"},
          row{"a part", 1, "DLGSHVW", [](ui::DialogScript& d) { d.press(IDOK); }, 1, "DEFAULT=child.sch;"}}) {
        SCOPED_TRACE(r.what);
        select({r.item});
        r.script(responder->onDialog(r.dialog));
        const int stamp = st->pg->currentStamp;
        EXPECT_EQ(r.result, editViews(st));
        EXPECT_EQ(r.views, viewsOf());
        if (r.result) EXPECT_EQ(stamp, st->pg->currentStamp) << "nothing changed, no step";
    }
    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ("", viewsOf());
}

// The recent-part dialog shows the list with the most recent name in its field; OK places the
// name in the field, an empty field nothing; Browse answers 4614.
TEST_F(ItemCommands, TheRecentPartDialogPlacesTheNameInItsField) {
    ASSERT_TRUE(open());
    recentParts* recent = recentPartsOnThisWindow();
    ASSERT_NE(recent, nullptr);
    recent->add("RBASE");
    recent->add("R");
    registerRecentPartDialog();
    struct row {
        const char* what;
        std::function<void(ui::DialogScript&)> script;
        int answer;
        int state;
    };
    for (const row& r :
         {row{"empty field", [](ui::DialogScript& d) { d.setText(mgrMRUPart::comboId, "").press(IDOK); }, IDOK, 1},
          row{"Browse", [](ui::DialogScript& d) { d.press(mgrMRUPart::browseId); }, mgrMRUPart::browseAnswer, 1},
          row{"most recent", [](ui::DialogScript& d) { d.expectText(mgrMRUPart::comboId, "R").press(IDOK); }, IDOK,
              8}}) {
        SCOPED_TRACE(r.what);
        auto* dialog = new mgrMRUPart(recent);
        r.script(responder->onDialog("#142"));
        EXPECT_EQ(r.answer, dialog->runModalHwnd(0));
        if (r.answer == IDOK && !dialog->chosen().empty()) recent->placeByName(dialog->chosen().c_str());
        delete dialog;
        EXPECT_EQ(r.state, st->actionState);
    }
    EXPECT_EQ("R", recent->names().back());
}

// The undo questions: which one is asked, and the box that turns it off for good.
TEST_F(ItemCommands, TheUndoQuestionsAreAskedUntilTheirBoxIsTicked) {
    ASSERT_TRUE(open());
    struct row {
        const char* what;
        bool history;
        int ticked;
        int answer;
        bool goesOn;
        const char* message;
        cfgbool* item;
    };
    for (const row& r :
         {row{"no history, OK", false, 0, IDOK, true, editmsg::undoQuestion, &cfg_WarnUndoRedo},
          row{"history, Cancel", true, 0, IDCANCEL, false, editmsg::undoLossQuestion, &cfg_WarnUndoRedoLoseUndo},
          row{"history, ticked and OK", true, 1, IDOK, true, editmsg::undoLossQuestion, &cfg_WarnUndoRedoLoseUndo},
          row{"no history, ticked and Cancel", false, 1, IDCANCEL, false, editmsg::undoQuestion, &cfg_WarnUndoRedo}}) {
        SCOPED_TRACE(r.what);
        cfg_WarnUndoRedo.setValue(1);
        cfg_WarnUndoRedoLoseUndo.setValue(1);
        st->pg->currentStamp = r.history ? 2 : 1;
        auto& script = responder->onDialog(checkTemplateFor(r.message, 1)).expectText(mgrCheck::messageId, r.message);
        if (r.ticked) script.check(mgrCheck::checkId);
        script.press(r.answer);
        EXPECT_EQ(r.goesOn, confirmUndoLoss(st));
        EXPECT_EQ(r.ticked ? 0 : 1, r.item->value);
        EXPECT_EQ(r.ticked != 0, r.item->changed != 0) << "a turned-off question is written at exit";
    }
    // Both off: nothing is asked.
    cfg_WarnUndoRedo.setValue(0);
    cfg_WarnUndoRedoLoseUndo.setValue(0);
    EXPECT_TRUE(confirmUndoLoss(st));
    cfg_WarnUndoRedo.setValue(1);
    cfg_WarnUndoRedoLoseUndo.setValue(1);
}

// Show/Hide Selected Voltages and Currents act on the selected wires and parts as one step each
// way, through the command table; the values and the results stay (showing them changes no
// circuit), and what is not selected is left as it was.
TEST_F(ItemCommands, ShowHideSelectedResultsTurnTheSelectionsValuesOver) {
    ASSERT_TRUE(open());
    struct everyName : netAliasLookup {
        int translateName(const char* name, std::string& out) override {
            out = name;
            return 1;
        }
    };
    struct everyResult : biasResultLookup {
        int find(const char* name, std::vector<biasResult>& out) const override {
            out = {std::strchr(name, ':') ? biasResult{"I", "1.00mA", 1} : biasResult{"V", "2.50V", 0}};
            return 1;
        }
    };
    const layerProps voltagesWere = theLayers().layer(LAYER_SIM_VOLTAGES);
    const layerProps currentsWere = theLayers().layer(LAYER_SIM_CURRENTS);
    for (int index : {int(LAYER_SIM_VOLTAGES), int(LAYER_SIM_CURRENTS)}) {
        layerProps l = theLayers().layer(index);
        l.display = 1;
        theLayers().setLayer(index, l);
    }
    st->design->netAliases = std::make_unique<everyName>();
    everyResult results;
    st->pg->showBiasVoltages(&results);
    // The fixture's wire is joined to nothing, so it has no net to look up: it is given its value
    // as a run gives it, on the wire and on the segment that shows it.
    for (schitem* on : {item(8), item(9)}) {
        attribute* v = attribute::attributeByName("V", "2.50V");
        v->valueLayer = v->savedLayer = LAYER_SIM_VOLTAGES;
        if (!on->attributes) on->attributes = new attrList;
        on->attributes->append(v);
    }
    st->design->biasValuesShown = true;
    st->design->root()->simState = simResults;
    auto pinCurrent = [this](std::uint32_t id) {
        auto* p = dynamic_cast<part*>(item(id));
        attribute* a = p && p->pinCount > 0 ? p->pins[0].findAttributeByName("I") : nullptr;
        return a ? std::string(a->value) + (a->valueLayer ? " shown" : " hidden") : std::string("none");
    };
    // What shows on the page: the value held by the segment that draws the wire's text.
    auto wireVoltage = [this] {
        schitem* w = item(9);
        attribute* a = w && w->attributes ? w->attributes->findByName("V") : nullptr;
        return a ? std::string(a->value) + (a->valueLayer ? " shown" : " hidden") : std::string("none");
    };
    ASSERT_EQ("1.00mA shown", pinCurrent(1));
    ASSERT_EQ("2.50V shown", wireVoltage());

    select({1, 9});  // R1 and the wire's segment
    viewFacts f = view->facts();
    EXPECT_TRUE(f.voltagesLayerVisible);
    EXPECT_EQ(2, f.currentAttrs) << "R1's two pins";
    EXPECT_EQ(2, f.currentAttrsShown);
    EXPECT_GT(f.voltageAttrs, 0);
    EXPECT_EQ(1, applyUpdateRule(ruleSelectedCurrents, f).check);

    const int stamp = st->pg->currentStamp;
    EXPECT_TRUE(frame()->routeCommand(cmd::resultsShowHideSelectedCurrents));
    EXPECT_EQ(stamp + 1, st->pg->currentStamp);
    EXPECT_EQ("1.00mA hidden", pinCurrent(1));
    EXPECT_EQ("1.00mA shown", pinCurrent(2)) << "not selected";
    EXPECT_EQ(0, applyUpdateRule(ruleSelectedCurrents, view->facts()).check);
    EXPECT_TRUE(frame()->routeCommand(cmd::resultsShowHideSelectedVoltages));
    EXPECT_EQ("2.50V hidden", wireVoltage());
    EXPECT_EQ(simResults, st->design->root()->simState) << "showing results changes no circuit";
    EXPECT_TRUE(st->design->biasValuesShown);

    EXPECT_TRUE(frame()->routeCommand(cmd::resultsShowHideSelectedCurrents));
    EXPECT_EQ("1.00mA shown", pinCurrent(1));
    EXPECT_TRUE(frame()->routeCommand(cmd::resultsShowHideSelectedVoltages));
    EXPECT_EQ("2.50V shown", wireVoltage());

    select({});  // nothing selected: greyed
    EXPECT_FALSE(applyUpdateRule(ruleSelectedVoltages, view->facts()).enabled);
    theLayers().setLayer(LAYER_SIM_VOLTAGES, voltagesWere);
    theLayers().setLayer(LAYER_SIM_CURRENTS, currentsWere);
}

}  // namespace
