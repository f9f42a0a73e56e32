// The Edit, View, Markers and Draw command bodies on a design's window, headless, over a
// three-page design (commands/c.sch: page 1 with three resistors, R3 on the page's top edge, a
// voltage marker, three ports, a wire and a box; page 2 with a resistor and a marker; page 3 with
// a resistor) and its library (a base resistor, a port and a marker symbol among them).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <cstring>

#include "editor/designview/draw/drawcommands.h"
#include "editor/designview/edit/editcommands.h"
#include "editor/designview/editdesignview.h"
#include "editor/designview/draw/recentparts.h"
#include "editor/designview/commandbodies.h"
#include "editor/designview/navwindows.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/tests/commandfixture.h"
#include "editor/dialogs/finddlg.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/editcommand.h"
#include "editor/model/junction.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/model/schgraph.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/capture.h"
#include "editor/draw/devices/window.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "testsupport/sandbox.h"

namespace {

class CommandBodies : public CommandFixture {
protected:
    LPARAM pixel(point p) {
        st->window->device->logicalToDevice(&p);
        return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    // A box dragged on the page from `corner` to `far`, after a click at `corner` (the one that
    // activates the window goes no further).
    void dragBox(point corner, point far) {
        SendMessage(view->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, pixel(corner));
        SendMessage(view->hwnd(), WM_LBUTTONUP, 0, pixel(corner));
        SendMessage(view->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, pixel(corner));
        SendMessage(view->hwnd(), WM_MOUSEMOVE, MK_LBUTTON,
                    pixel(point{(corner.x + far.x) / 2, (corner.y + far.y) / 2}));
        SendMessage(view->hwnd(), WM_MOUSEMOVE, MK_LBUTTON, pixel(far));
        SendMessage(view->hwnd(), WM_LBUTTONUP, 0, pixel(far));
    }
};

// A design of one page of `perRow` x `rows` resistors (80 apart in a row, rows 60 apart), each
// part's pin 2 wired to the next one's pin 1 along its row: with `bends`, the wires unnamed and
// each row's last part with a wire of two segments going right and down; else each wire named
// and the row's last part without one. `wires`: the wires it holds.
std::string manyPartsDesign(int perRow, int rows, bool bends, int* wires) {
    const int parts = perRow * rows;
    std::string block = "*page 1 0 0 0 iC\n@ports\n@parts\n";
    for (int i = 0; i < parts; ++i) {
        block += "part " + std::to_string(i + 1) + " R " + std::to_string(100 + (i % perRow) * 80) + " " +
                 std::to_string(100 + (i / perRow) * 60) + " h\na 0 ap 13 0 0 0 hln 100 REFDES=R" +
                 std::to_string(i + 1) + "\n";
    }
    block += "@conn\n";
    int id = parts + 1;
    *wires = 0;
    for (int i = 0; i < parts; ++i) {
        const bool last = i % perRow == perRow - 1;
        if (last && !bends) continue;
        const int x = 100 + (i % perRow) * 80 + 40, y = 105 + (i / perRow) * 60;
        auto segment = [&](int x1, int y1, int x2, int y2) {
            block += "s " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
                     std::to_string(y2) + " " + std::to_string(id++) + "\n";
        };
        block += "w " + std::to_string(id++) + "\n";
        if (!bends) block += "a 0 sr 3 0 0 0 hln 100 LABEL=N" + std::to_string(i + 1) + "\n";
        if (last) {
            segment(x, y, x + 20, y);
            segment(x + 20, y, x + 20, y + 40);
        } else {
            segment(x, y, x + 40, y);
        }
        ++*wires;
    }
    block += "@junction\n@attributes\na 0 s 0:13 0 0 0 hln 100 PAGENO=1\n@graphics\n";
    const std::string head = "*version 16.6 0\nlib \"cmd.slb\" 0\nu " + std::to_string(id) + "\nR? " +
                             std::to_string(parts + 1) +
                             "\n@libraries\ncmd [.slb]\n@analysis\n@tessary\n@targets\n@attributes\n@translators\n"
                             "@setup\n@index\npageloc 1 0 " +
                             std::to_string(block.size()) + " many\n@status\n";
    return head + block;
}

TEST_F(CommandBodies, CopyThenPasteTwiceGivesTwoCopiesAndKeepsTheClipboard) {
    ASSERT_TRUE(open());
    EXPECT_EQ(1, editPaste(st, 0)) << "an empty clipboard pastes nothing";
    EXPECT_EQ(0, st->first.count());
    EXPECT_EQ(1, editCopy(st)) << "nothing selected";

    st->first.add(item(1), 0);
    ASSERT_EQ(0, editCopy(st));
    ASSERT_EQ(1, clipboardSet().count());
    cfg_autoRpt.setValue(1);
    const int parts = visible(st->pg->parts);
    ASSERT_EQ(0, editPaste(st, 1));
    ASSERT_EQ(1, st->first.count());
    const std::uint32_t first = static_cast<schitem*>(st->first.items.head->data)->itemId;
    ASSERT_EQ(0, editPaste(st, 1));
    const std::uint32_t second = static_cast<schitem*>(st->first.items.head->data)->itemId;
    EXPECT_EQ(parts + 2, visible(st->pg->parts));
    EXPECT_NE(first, second);
    EXPECT_NE(1u, first);
    EXPECT_EQ(1, clipboardSet().count()) << "the clipboard keeps its copy";
    // One repeat offset apart, each copy its own item.
    const box a = [&] {
        box b;
        item(first)->bounds(&b);
        return b;
    }();
    const box b = [&] {
        box r;
        item(second)->bounds(&r);
        return r;
    }();
    EXPECT_EQ(cfg_autoRptY.value, b.y1 - a.y1);
    EXPECT_EQ(0, editUndo(st));
    EXPECT_EQ(parts + 1, visible(st->pg->parts)) << "each paste is a step of its own";

    // Without auto-repeat the copy follows the mouse in the paste state.
    cfg_autoRpt.setValue(0);
    ASSERT_EQ(0, editPaste(st, 0));
    EXPECT_EQ(10, st->actionState);
    EXPECT_EQ(parts + 1, visible(st->pg->parts));
}

TEST_F(CommandBodies, CutWithPickedAttributesKeepsTheOwnersAndUndoBringsThemBack) {
    ASSERT_TRUE(open());
    auto* r1 = dynamic_cast<basepart*>(item(1));
    ASSERT_TRUE(r1 && r1->attributes);
    attribute* refdes = r1->attributes->findByName("REFDES");
    ASSERT_NE(refdes, nullptr);
    EXPECT_EQ(1, editUndo(st)) << "no history yet";
    EXPECT_FALSE(st->pg->state & PAGE_MODIFIED) << "an undo with nothing to undo changes nothing";
    st->first.addAttribute(r1, refdes, nullptr);

    ASSERT_EQ(0, editCut(st));
    ASSERT_NE(item(1), nullptr) << "the owner stays";
    EXPECT_NE("R1", attributeOf(item(1), "REFDES")) << "the picked attribute goes";
    EXPECT_EQ(0, st->first.entries.last + 1);
    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ("R1", attributeOf(item(1), "REFDES"));
    ASSERT_EQ(0, editRedo(st));
    EXPECT_NE("R1", attributeOf(item(1), "REFDES"));

    // Undone, saved, then redone: the page differs from its file again and says so.
    ASSERT_EQ(0, editUndo(st));
    ASSERT_EQ(0, st->design->save((sandbox / "undone.sch").c_str()));
    ASSERT_FALSE(st->pg->state & PAGE_MODIFIED);
    ASSERT_EQ(0, editRedo(st));
    EXPECT_TRUE(st->pg->state & PAGE_MODIFIED) << "a redo after a save marks the page, so closing asks to save";
}

// Select All then Delete empties the page, wires with their segments included, as one step that
// Undo brings back whole.
TEST_F(CommandBodies, SelectAllThenDeleteTakesEverythingWiresIncluded) {
    ASSERT_TRUE(open());
    page* pg = st->pg;
    const int parts = visible(pg->parts), wires = visible(pg->wires), graphics = visible(pg->graphics);
    ASSERT_GT(wires, 0);
    ASSERT_GT(editSelectAll(st), 0);
    ASSERT_EQ(0, editDelete(st));
    EXPECT_EQ(0, visible(pg->parts));
    EXPECT_EQ(0, visible(pg->wires));
    EXPECT_EQ(0, visible(pg->ports));
    EXPECT_EQ(0, visible(pg->graphics));
    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ(parts, visible(pg->parts));
    EXPECT_EQ(wires, visible(pg->wires));
    EXPECT_EQ(graphics, visible(pg->graphics));

    // Cut and pasted back: the page saves and reads back whole.
    ASSERT_GT(editSelectAll(st), 0);
    ASSERT_EQ(0, editCut(st));
    cfg_autoRpt.setValue(1);
    ASSERT_EQ(0, editPaste(st, 1));
    cfg_autoRpt.setValue(0);
    {
        const std::string saved = sandbox / "cutpaste.sch";
        ASSERT_EQ(0, st->design->save(saved.c_str()));
        schematic copy;
        ASSERT_EQ(0, copy.read(saved.c_str()));
        page* back = nullptr;
        EXPECT_EQ(0, copy.loadPage(1, &back));
        EXPECT_EQ(visible(pg->wires), back ? visible(back->wires) : -1);
    }
    ASSERT_EQ(0, editUndo(st));
    ASSERT_EQ(0, editUndo(st));

    // The middle leg of a three-leg wire: the wire falls apart into the two legs' wires.
    {
        editCommand scope("Wire", pg);
        scope.begin();
        const point path[] = {{100, 500}, {200, 500}, {200, 600}, {300, 600}};
        for (int i = 0; i < 3; ++i) {
            point from = path[i];
            auto* leg = new wireseg(&from);
            leg->endPoint = path[i + 1];
            leg->placeOnPage(pg);
        }
        scope.commit();
    }
    const int before = visible(pg->wires);
    copper* made = nullptr;
    pageItemListIter it(pg->wires);
    for (schitem* w = it.first(); w; w = it.next())
        if (static_cast<copper*>(w)->segmentCount() == 3) made = static_cast<copper*>(w);
    ASSERT_NE(made, nullptr);
    segment* middle = made->segmentAt(point{200, 550});
    ASSERT_NE(middle, nullptr);
    st->first.clear();
    st->first.add(middle, 0);
    ASSERT_EQ(0, editDelete(st));
    EXPECT_EQ(before + 1, visible(pg->wires)) << "two wires of one leg each";
    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ(before, visible(pg->wires));
}

TEST_F(CommandBodies, RotateRefusesAtThePageEdgeAndRotateAndFlipTurnElsewhere) {
    ASSERT_TRUE(open());
    for (bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "nothing selected" : "R3 on the top edge");
        st->first.clear();
        if (!empty) st->first.add(item(3), 0);
        const int before = beeps;
        const int stamp = st->pg->currentStamp;
        statuses.clear();
        EXPECT_EQ(1, editRotate(st));
        EXPECT_EQ(before + 1, beeps);
        EXPECT_TRUE(saw(editmsg::rotateOffPage));
        EXPECT_EQ(stamp, st->pg->currentStamp) << "nothing turned, no step";
        EXPECT_EQ(0, item(3)->angle());
    }
    struct row {
        int (*body)(schState*);
        int (*turned)(schitem*);
    };
    for (row r : {row{editRotate, [](schitem* i) { return i->angle() == 900 ? 1 : 0; }},
                  row{editFlip, [](schitem* i) { return i->isMirrored(); }}}) {
        st->first.clear();
        st->first.add(item(1), 0);
        ASSERT_EQ(0, r.body(st));
        EXPECT_EQ(1, r.turned(item(1)));
        EXPECT_EQ(1, st->first.count()) << "the selection names the turned version";
        ASSERT_EQ(0, editUndo(st));
        EXPECT_EQ(0, r.turned(item(1)));
    }
}

// A part turned or flipped is taken off its connections and joined again where its pins now lie:
// the wire at R1's right pin meets the left pin after a flip, through a junction of that pin.
TEST_F(CommandBodies, RotateAndFlipJoinTheTurnedPinsAgain) {
    ASSERT_TRUE(open());
    page* pg = st->pg;
    const point pinEnd{240, 200};
    {
        editCommand scope("Wire", pg);
        scope.begin();
        point from = pinEnd;
        auto* leg = new wireseg(&from);
        leg->endPoint = point{240, 260};
        leg->placeOnPage(pg);
        scope.commit();
    }
    auto joinedAt = [&](point p) {
        int found = 0;
        jctsIter it(pg->junctions);
        for (junction* j = it.first(); j; j = it.next()) found += j->anchor.equals(p) ? 1 : 0;
        return found;
    };
    ASSERT_EQ(1, joinedAt(pinEnd));
    for (int (*body)(schState*) : {editFlip, editRotate}) {
        st->first.clear();
        st->first.add(item(1), 0);
        ASSERT_EQ(0, body(st));
        auto* turned = dynamic_cast<epart*>(item(1));
        ASSERT_NE(nullptr, turned);
        EXPECT_EQ(1, turned->verify(0)) << "every junction of the part names a pin lying at its point";
        int pinThere = -1;
        const bool onPin = turned->findPinAtPoint(pinEnd, &pinThere) != nullptr;
        EXPECT_EQ(onPin ? 1 : 0, joinedAt(pinEnd));
        ASSERT_EQ(0, editUndo(st));
        EXPECT_EQ(1, joinedAt(pinEnd)) << "undo joins the right pin again";
        EXPECT_EQ(1, dynamic_cast<epart*>(item(1))->verify(0));
    }
}

TEST_F(CommandBodies, AlignDropsTheWireAndLinesTheOthersUp) {
    ASSERT_TRUE(open());
    auto* wire = dynamic_cast<copper*>(item(8));
    ASSERT_NE(wire, nullptr);
    st->first.add(item(1), 0);
    st->first.add(item(2), 0);
    st->first.add(wire->segmentById(9), 0);
    ASSERT_EQ(0, editAlign(st, 0));
    EXPECT_TRUE(saw(editmsg::cannotAlign));
    EXPECT_EQ(2, st->first.count());
    EXPECT_EQ(item(1)->positionRef()->y, item(2)->positionRef()->y) << "R2 takes R1's y (R1 lies leftmost)";
    EXPECT_EQ(340, item(2)->positionRef()->x);
    ASSERT_EQ(0, editAlign(st, 1));
    EXPECT_EQ(200, item(2)->positionRef()->x);
}

TEST_F(CommandBodies, FindOverAllPagesOpensAWindowOnTheMatchAndUnloadsTheRest) {
    ASSERT_TRUE(open());
    ASSERT_EQ(nullptr, loaded(2));
    ASSERT_EQ(nullptr, loaded(3));
    searchCriteria criteria;
    criteria.addCriterion("REFDES", "R20");
    viewFindWindows windows;
    EXPECT_EQ(1, findOnPages(st, criteria.criteria, 1, 1, windows));
    EXPECT_TRUE(saw("1 item(s) selected"));
    EXPECT_NE(nullptr, loaded(2)) << "the page with the match stays";
    EXPECT_EQ(nullptr, loaded(3)) << "a page read only for the search goes again";
    schState* other = windows.windowOn(st->design, 2);
    ASSERT_NE(other, nullptr) << "a window shows page 2";
    ASSERT_EQ(1, other->first.count());
    EXPECT_EQ("R20", attributeOf(static_cast<schitem*>(other->first.items.head->data), "REFDES"));
    EXPECT_EQ(0, st->first.count());

    searchCriteria none;
    none.addCriterion("REFDES", "R99");
    EXPECT_EQ(0, findOnPages(st, none.criteria, 1, 1, windows));
    EXPECT_EQ(nullptr, loaded(3));
}

TEST(ZoomFit, TheShareIsClampedToFiftyAndAHundred) {
    const box extent{100, 100, 300, 300};
    struct row {
        int percent, same;
    };
    for (row r : {row{30, 50}, row{120, 100}, row{0, 50}}) {
        const box a = fitBox(extent, r.percent), b = fitBox(extent, r.same);
        EXPECT_TRUE(a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2) << r.percent;
    }
    const box whole = fitBox(extent, 100);
    EXPECT_TRUE(whole.x1 == 100 && whole.x2 == 300) << "100 percent: the extent itself";
    const box half = fitBox(box{0, 0, 200, 100}, 50);
    EXPECT_EQ(0, half.x1) << "never left of the page";
    EXPECT_EQ(282, half.x2);
}

TEST_F(CommandBodies, AutoLabelProposesTheNextLabelForEachItem) {
    ASSERT_TRUE(open());
    ASSERT_EQ(3, visible(st->pg->ports));
    for (std::uint32_t id : {5u, 6u, 7u}) st->first.add(item(id), 0);
    ASSERT_EQ(3, st->first.count());
    cfg_autolabel.setValue(1);
    std::snprintf(st->labelName, sizeof st->labelName, "%s", "N1");
    ASSERT_EQ(0, editLabel(st));
    EXPECT_EQ("N1", attributeOf(item(5), "LABEL"));
    EXPECT_EQ("N2", attributeOf(item(6), "LABEL"));
    EXPECT_EQ("N3", attributeOf(item(7), "LABEL"));
    EXPECT_STREQ("N4", st->labelName);
    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ("", attributeOf(item(6), "LABEL")) << "one step for the three";
}

// A wire takes its label through a selected segment: Edit > Label and the double click (the
// selection's edit) open the value editor on the wire's label; the segment shows it, the wire
// keeps it, one step each, undone as one.
TEST_F(CommandBodies, ASelectedSegmentLabelsItsWire) {
    ASSERT_TRUE(open());
    auto labelOf = [](schitem* i) {
        const char* v = i && i->attributes ? i->attributes->getValueByName("LABEL") : nullptr;
        return std::string(v ? v : "");
    };
    auto* seg = dynamic_cast<segment*>(item(9));
    ASSERT_NE(nullptr, seg);
    st->first.add(seg, 0);
    modeltest::scriptedAttributeDialogs editors;
    editors.newValue = "OUT";
    ASSERT_EQ(0, editLabel(st));
    EXPECT_EQ(1, editors.oneRuns);
    EXPECT_EQ("OUT", labelOf(item(8))) << "the wire is named";
    auto* shown = dynamic_cast<segment*>(static_cast<schitem*>(st->first.items.head->data));
    ASSERT_NE(nullptr, shown) << "the selection follows the segment's new version";
    EXPECT_EQ("OUT", labelOf(shown)) << "the segment shows the label";
    EXPECT_TRUE(st->design->modified);

    // The same label again changes nothing; a double click renames it.
    EXPECT_EQ(1, editLabel(st));
    editors.newValue = "VOUT";
    EXPECT_EQ(1, st->first.editItems(st->design, st->pg));
    EXPECT_EQ("VOUT", labelOf(item(8)));
    // A label the wire's rules refuse (a blank in it) is reported and not taken.
    editors.newValue = "A B";
    EXPECT_EQ(1, editLabel(st));
    EXPECT_EQ("VOUT", labelOf(item(8)));
    // Cancel keeps it too.
    editors.answer = 0;
    EXPECT_EQ(1, editLabel(st));
    EXPECT_EQ("VOUT", labelOf(item(8)));

    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ("OUT", labelOf(item(8)));
    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ("", labelOf(item(8)));
}

// Clear All and Replace over every page change the open design only: the design's file keeps its
// bytes until the user saves, pages read for the command stay loaded with their changes.
TEST_F(CommandBodies, ClearAllAndReplaceNeverWriteThePagesBehindTheUsersBack) {
    ASSERT_TRUE(open());
    const std::string bytes = testsupport::readFile(designPath);
    ASSERT_EQ(1, visible(st->pg->markers));

    ASSERT_EQ(0, markerClearAll(st));
    EXPECT_EQ(0, visible(st->pg->markers));
    ASSERT_NE(nullptr, loaded(2));
    EXPECT_EQ(0, visible(loaded(2)->markers));
    EXPECT_EQ(nullptr, loaded(3)) << "a page without markers read for the search goes again";
    EXPECT_EQ(bytes, testsupport::readFile(designPath));
    EXPECT_TRUE(st->design->modified);
    ASSERT_EQ(0, editUndo(st)) << "the current page's step can be undone";
    EXPECT_EQ(1, visible(st->pg->markers));
    EXPECT_EQ(1, loaded(2)->undo(nullptr)) << "so can page 2's";
    loaded(2)->commitStep();
    EXPECT_EQ(1, visible(loaded(2)->markers));

    EXPECT_EQ(5, replaceOnPages(st, "R", "RBASE", 1, 2));
    EXPECT_EQ(bytes, testsupport::readFile(designPath));
    for (int n : {2, 3}) {
        ASSERT_NE(nullptr, loaded(n)) << "a changed page stays in the open design";
        typedItemIter<part> it(&loaded(n)->parts);
        EXPECT_STREQ("RBASE", it.first()->getSymbolName());
    }
    EXPECT_EQ(-3220, replaceOnPages(st, "RBASE", "NOSUCH", 1, 1));
}

TEST_F(CommandBodies, PlacePartMakesTheItemItsSymbolTypeCallsFor) {
    ASSERT_TRUE(open());
    EXPECT_EQ(1, drawPlacePart(st, 0)) << "no part chosen yet";
    EXPECT_EQ(1, st->actionState);

    std::snprintf(st->partName, sizeof st->partName, "%s", "nodeMarker");
    responder->onMessageBox(IDOK, drawmsg::markerSymbol);
    EXPECT_EQ(1, drawPlacePart(st, 0));
    EXPECT_EQ(1, st->actionState);
    EXPECT_EQ(0, st->first.count());

    struct row {
        const char* name;
        bool isPort;
    };
    for (row r : {row{"R", false}, row{"IF_IN", true}}) {
        std::snprintf(st->partName, sizeof st->partName, "%s", r.name);
        ASSERT_EQ(0, drawPlacePart(st, 0)) << r.name;
        EXPECT_EQ(8, st->actionState);
        ASSERT_EQ(1, st->first.count());
        auto* made = static_cast<schitem*>(st->first.items.head->data);
        EXPECT_EQ(r.isPort, dynamic_cast<port*>(made) != nullptr) << r.name;
        delete made;
        st->first.clearLists();
        st->actionState = 1;
    }
    // With auto-repeat the part goes on the page at once.
    cfg_autoRpt.setValue(1);
    std::snprintf(st->partName, sizeof st->partName, "%s", "R");
    const int parts = visible(st->pg->parts);
    ASSERT_EQ(0, drawPlacePart(st, 1));
    EXPECT_EQ(parts + 1, visible(st->pg->parts));
    EXPECT_EQ(1, st->actionState);
}

TEST_F(CommandBodies, AutoRepeatDrawsTheWireAndTheBoxAgainOneOffsetFurther) {
    ASSERT_TRUE(open());
    cfg_autoRpt.setValue(1);
    const int stamp = st->pg->currentStamp;
    EXPECT_EQ(1, drawMode(st, 4612, 1)) << "no wire drawn yet";
    EXPECT_EQ(stamp, st->pg->currentStamp) << "no step left behind";

    auto* wire = dynamic_cast<copper*>(item(8));
    schitem* seg = wire->segmentById(9);
    rememberDrawnSegments(st, &seg, 1, 0);
    const int wires = visible(st->pg->wires);
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(0, drawMode(st, 4612, 1));
    EXPECT_EQ(wires + 3, visible(st->pg->wires));
    std::vector<int> ys;
    pageItemListIter it(st->pg->wires);
    for (schitem* w = it.first(); w; w = it.next()) {
        box b;
        w->bounds(&b);
        ys.push_back(b.y1);
    }
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ((std::vector<int>{200, 210, 220, 230}), ys);

    rememberPlacedItem(st, item(40));
    const int graphics = visible(st->pg->graphics);
    ASSERT_EQ(0, drawMode(st, 4618, 1));
    ASSERT_EQ(0, drawMode(st, 4618, 1));
    EXPECT_EQ(graphics + 2, visible(st->pg->graphics));
    std::vector<int> tops;
    pageItemListIter g(st->pg->graphics);
    for (schitem* i = g.first(); i; i = g.next()) {
        box b;
        i->bounds(&b);
        tops.push_back(b.y1);
    }
    std::sort(tops.begin(), tops.end());
    EXPECT_EQ(tops[1] - tops[0], cfg_autoRptY.value);
    EXPECT_EQ(tops[2] - tops[1], cfg_autoRptY.value);

    cfg_autoRpt.setValue(0);
    ASSERT_EQ(0, drawMode(st, 4612, 0));
    EXPECT_EQ(2, st->actionState);
    EXPECT_TRUE(saw("Select point to start segment or <ESC> to abort"));
}

// A 2 x 1 bitmap of 24-bit pixels (rows padded to 4 bytes).
std::string tinyBitmap() {
    std::string b = "BM";
    auto le32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto le16 = [&b](std::uint16_t v) {
        b += static_cast<char>(v & 0xff);
        b += static_cast<char>(v >> 8);
    };
    le32(54 + 8), le32(0), le32(54);
    le32(40), le32(2), le32(1), le16(1), le16(24), le32(0), le32(8), le32(2835), le32(2835), le32(0), le32(0);
    b += std::string("\x00\x00\xff\xff\xff\xff\x00\x00", 8);
    return b;
}

TEST_F(CommandBodies, APictureFollowsTheMouseAndOneOfAnotherKindOrUnreadableIsNot) {
    ASSERT_TRUE(open());
    EXPECT_EQ(1, drawInsertPicture(st, sandbox.file("note.txt", "text"), 0));
    // The bitmap that cannot be read is said in a box (3028; the host has no string table).
    responder->onMessageBox(IDOK);
    EXPECT_EQ(1, drawInsertPicture(st, sandbox.file("broken.bmp", "BMnot a bitmap"), 0));
    EXPECT_EQ(1, st->actionState);
    EXPECT_EQ(0, st->first.count());
    ASSERT_EQ(0, drawInsertPicture(st, sandbox.file("tiny.bmp", tinyBitmap()), 0));
    EXPECT_EQ(8, st->actionState);
    ASSERT_EQ(1, st->first.count());
    EXPECT_NE(nullptr, dynamic_cast<schGraph*>(static_cast<schitem*>(st->first.items.head->data)));
}

TEST_F(CommandBodies, AMarkerCommandWithoutItsSymbolSaysWhichIsMissing) {
    ASSERT_TRUE(open());
    responder->onMessageBox(IDOK, std::string(editmsg::markerMissing) + "nodeMarker");
    EXPECT_EQ(1, markerPlace(st, 0, 0));
    EXPECT_EQ(1, st->actionState);
    EXPECT_EQ(0, st->first.count());
}

// The part box's and the browser's placing: a name no library holds says so and changes
// nothing; a base part is asked about.
TEST_F(CommandBodies, PlacingByNameLooksThePartUpAndAsksAboutABasePart) {
    ASSERT_TRUE(open());
    recentParts* recent = recentPartsOnThisWindow();
    ASSERT_NE(recent, nullptr);
    const std::vector<std::string> before = recent->names();

    responder->onMessageBox(IDOK, "Part not found");
    recent->placeByName("NOSUCH");
    EXPECT_EQ(before, recent->names());
    EXPECT_EQ(1, st->actionState);

    responder->onMessageBox(IDNO, "base part");
    recent->placeByName("RBASE");
    EXPECT_EQ(1, st->actionState) << "No: nothing placed";
    EXPECT_EQ(0, st->first.count());

    responder->onMessageBox(IDYES, "base part");
    recent->placeByName("RBASE");
    EXPECT_EQ(8, st->actionState);
    EXPECT_EQ(4610, st->toolCommand) << "Repeat places the part again";
    EXPECT_EQ("RBASE", recent->names().back());
}

// Analysis > Edit Stimuli from the window: with no stimulus editor to reach, the design's stimulus
// library is made beside it and handed to the text editor of the settings.
TEST_F(CommandBodies, EditStimuliHandsTheNewLibraryToTheTextEditor) {
    ASSERT_TRUE(open());
    const std::string opened = sandbox / "opened.txt";
    const std::string editor = sandbox.file("edit.sh", "#!/bin/sh\necho \"$1\" > \"" + opened + ".part\" && mv \"" +
                                                           opened + ".part\" \"" + opened + "\"\n");
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    const std::string was = cfg_TEXTEDITCMD.value;
    cfg_TEXTEDITCMD.fromString(editor.c_str());
    EXPECT_TRUE(frame()->routeCommand(cmd::analysisEditStimuli));
    const std::string library = sandbox / "c.stl";
    EXPECT_EQ(0u, testsupport::readFile(library).rfind("* \"c.stl\" written on ", 0));
    // The editor runs on its own: its note of the file it was given is waited for.
    for (int i = 0; i < 600 && !std::filesystem::exists(opened); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(library + "\n", testsupport::readFile(opened));
    cfg_TEXTEDITCMD.fromString(was.c_str());
}

// A page of many parts in rows, each joined to the next by a wire (past the lengths at which the
// page's lists and the selection look their items up instead of searching them): Select All,
// Delete, Undo, Redo, a box around some rows, Copy and Paste, each as the user gives it, take and give back every item
// and every connection; the page saved after the Undo holds what it held before the edits, and saved again once its
// history was let go, it reads back whole in a new design.
TEST_F(CommandBodies, EditsOfAPageOfManyPartsTakeAndGiveBackEveryItemAndConnection) {
    constexpr int perRow = 12, rows = 15, parts = perRow * rows;
    int wires = 0;
    const std::string design = manyPartsDesign(perRow, rows, false, &wires);
    fixture("commands/cmd.slb");
    designPath = sandbox.file("many.sch", design);
    host = std::make_unique<designHost>(fixtureSettings());
    ASSERT_NE(showing(host->open(designPath)), nullptr);
    page* pg = st->pg;
    ASSERT_EQ(parts, visible(pg->parts));
    ASSERT_EQ(wires, visible(pg->wires));
    // The joins the page's file lists (none here: the wires meet the pins end to end).
    const int junctions = visible(pg->junctions);
    // What a page holds, line by line, as its file says it (the order of the lines aside: a
    // version taken back may stand elsewhere in its list). The design's change record carries the
    // time of its last edit, which a Delete and an Undo that reach into the next second move on:
    // only its kind is compared.
    auto lines = [](const std::string& path) {
        std::vector<std::string> out;
        std::string text = testsupport::readFile(path), line;
        for (char c : text) {
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line.rfind("c ", 0) == 0 && line.find(';') != std::string::npos) line = "c <time of the last edit>";
            out.push_back(line);
            line.clear();
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    auto counts = [&] { return std::vector<int>{visible(pg->parts), visible(pg->wires), visible(pg->junctions)}; };
    const std::vector<int> whole{parts, wires, junctions};
    const std::string before = sandbox / "before.sch";
    ASSERT_EQ(0, st->design->save(before.c_str()));
    const std::vector<std::string> beforeLines = lines(before);

    ASSERT_EQ(parts + wires, editSelectAll(st)) << "every part and every wire's segment";
    ASSERT_EQ(0, editDelete(st));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), counts());
    EXPECT_EQ(0, st->first.count());
    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ(whole, counts());
    const std::string undone = sandbox / "undone.sch";
    ASSERT_EQ(0, st->design->save(undone.c_str()));
    EXPECT_EQ(beforeLines, lines(undone)) << "the page after Delete and Undo is the page before";
    ASSERT_EQ(0, editRedo(st));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), counts());
    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ(whole, counts());

    // A box around the first five rows, copied and pasted: five rows more, joined as theirs are.
    st->first.clear();
    dragBox(point{60, 60}, point{100 + perRow * 80, 100 + 5 * 60 - 20});
    const int boxed = 5 * perRow + 5 * (perRow - 1);
    ASSERT_EQ(boxed, st->first.count()) << "the parts and wires of five rows";
    ASSERT_EQ(0, editCopy(st));
    // The copies land fifteen rows down, clear of the page's own rows.
    box rowsBox;
    ASSERT_TRUE(st->first.bounds(&rowsBox));
    memoryOf(st).lastPaste = point{rowsBox.x1 - cfg_autoRptX.value, rowsBox.y1 + rows * 60 - cfg_autoRptY.value};
    cfg_autoRpt.setValue(1);
    ASSERT_EQ(0, editPaste(st, 1));
    cfg_autoRpt.setValue(0);
    EXPECT_EQ((std::vector<int>{parts + 5 * perRow, wires + 5 * (perRow - 1), junctions}), counts());

    // Saved, the page reads back whole in a design of its own.
    ASSERT_EQ(0, st->design->save(designPath.c_str()));
    schematic copy;
    ASSERT_EQ(0, copy.read(designPath.c_str()));
    page* back = nullptr;
    ASSERT_EQ(0, copy.loadPage(1, &back));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(parts + 5 * perRow, visible(back->parts));
    EXPECT_EQ(wires + 5 * (perRow - 1), visible(back->wires));
    EXPECT_EQ(junctions, visible(back->junctions));
}

// A page of many parts in rows joined by wires, each row ending in a wire of two segments (past the
// lengths at which a paste looks up what lies near each copy instead of walking the page): a box
// around five rows copied and pasted by the mouse half a part on, so that the copies' pins land on
// the page's wires between their ends, their wires overlap the page's and their bends meet the
// page's bends. Each copy is joined to what it lands on: an overlapping wire becomes one with the
// page's and is split at the pins on it, the bends become one wire, the rows below stay as they
// were.
// A box drag and a move drag end where the button is let go, though the window heard the last mouse
// move short of it (moves come faster than a large page redraws them): the box takes every row up to
// the release, and the move puts the parts where they were let go.
TEST_F(CommandBodies, ABoxAndAMoveEndWhereTheButtonIsLetGo) {
    constexpr int perRow = 6, rows = 6;
    int wires = 0;
    fixture("commands/cmd.slb");
    designPath = sandbox.file("many.sch", manyPartsDesign(perRow, rows, false, &wires));
    host = std::make_unique<designHost>(fixtureSettings());
    ASSERT_NE(showing(host->open(designPath)), nullptr);
    auto partsSelected = [&] {
        int n = 0;
        for (list2pNode* l = st->first.items.head; l; l = l->next)
            if (dynamic_cast<part*>(static_cast<schitem*>(l->data))) ++n;
        return n;
    };
    st->first.clear();
    const point corner{60, 60}, heard{100 + perRow * 80, 100 + 60 - 20}, release{100 + perRow * 80, 100 + 3 * 60 - 20};
    SendMessage(view->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, pixel(corner));
    SendMessage(view->hwnd(), WM_LBUTTONUP, 0, pixel(corner));
    SendMessage(view->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, pixel(corner));
    SendMessage(view->hwnd(), WM_MOUSEMOVE, MK_LBUTTON, pixel(heard));
    SendMessage(view->hwnd(), WM_LBUTTONUP, 0, pixel(release));
    EXPECT_EQ(3 * perRow, partsSelected()) << "the box of the first three rows";

    // The selection dragged by its first part: heard 40 on, let go 230 on (the first row's parts
    // stand 80 apart from 100: at 330 only if moved 230, at 140 only if moved 40).
    const point grip{110, 100}, heardMove{150, 100}, dropped{340, 100};
    SendMessage(view->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, pixel(grip));
    SendMessage(view->hwnd(), WM_MOUSEMOVE, MK_LBUTTON, pixel(heardMove));
    SendMessage(view->hwnd(), WM_LBUTTONUP, 0, pixel(dropped));
    auto partsAt = [&](point where) {
        int n = 0;
        pageItemListIter it(&st->pg->parts);
        for (schitem* p = it.first(); p; p = it.next()) {
            const point at = p->positionRef() ? *p->positionRef() : p->anchor;
            if (at.equals(where)) ++n;
        }
        return n;
    };
    EXPECT_EQ(1, partsAt(point{330, 100})) << "the first part stands 230 on, where it was let go";
    EXPECT_EQ(0, partsAt(point{140, 100}));
}

TEST_F(CommandBodies, APastePlacedByTheMouseOnAPageOfManyPartsJoinsEachCopyToWhatItLandsOn) {
    constexpr int perRow = 12, rows = 15, parts = perRow * rows;
    int wires = 0;
    const std::string design = manyPartsDesign(perRow, rows, true, &wires);
    fixture("commands/cmd.slb");
    // The page's wires as the joins leave them, whatever the ids: each visible wire by its
    // segments, with each point where it joins a part's pin (the part by its place) or another
    // wire (by that wire's segments).
    auto shapeOf = [](copper* c) {
        std::vector<std::string> legs;
        for (list2pNode* n = c->segments.head; n; n = n->next) {
            auto* s = static_cast<segment*>(n->data);
            if (s->flags & ITEM_TRANSIENT) continue;
            point a = s->anchor, b = s->endPoint;
            if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
            legs.push_back(std::to_string(a.x) + "," + std::to_string(a.y) + "-" + std::to_string(b.x) + "," +
                           std::to_string(b.y));
        }
        std::sort(legs.begin(), legs.end());
        std::string out;
        for (const std::string& l : legs) out += l + " ";
        return out;
    };
    auto joinsOf = [&](page* pg) {
        std::vector<std::string> out;
        pageItemListIter it(&pg->wires);
        for (schitem* item = it.first(); item; item = it.next()) {
            auto* w = static_cast<copper*>(item);
            std::vector<std::string> joins;
            for (list2pNode* n = w->junctionList.head; n; n = n->next) {
                auto* j = static_cast<junction*>(n->data);
                schitem* other = j->getConnectionsOf(w);
                std::string what = "nothing";
                if (other && (other == w || other->itemId == w->itemId)) what = "itself";
                else if (auto* c = dynamic_cast<copper*>(other)) what = "wire " + shapeOf(c);
                else if (other) {
                    const point at = other->positionRef() ? *other->positionRef() : other->anchor;
                    what = "part at " + std::to_string(at.x) + "," + std::to_string(at.y);
                }
                joins.push_back(std::to_string(j->anchor.x) + "," + std::to_string(j->anchor.y) + " " + what);
            }
            std::sort(joins.begin(), joins.end());
            std::string line = shapeOf(w) + ":";
            for (const std::string& j : joins) line += " [" + j + "]";
            out.push_back(line);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const point by{20, 0};
    designPath = sandbox.file("many.sch", design);
    host = std::make_unique<designHost>(fixtureSettings());
    ASSERT_NE(showing(host->open(designPath)), nullptr);
    ASSERT_EQ(wires, visible(st->pg->wires));
    st->first.clear();
    dragBox(point{60, 60}, point{100 + perRow * 80, 100 + 5 * 60 - 20});
    // The parts, the wires and the bends' segments of five rows (the last bend's foot lies beyond).
    ASSERT_EQ(5 * perRow + 5 * (perRow - 1) + 5 + 4, st->first.count());
    ASSERT_EQ(0, editCopy(st));
    box rowsBox;
    ASSERT_TRUE(st->first.bounds(&rowsBox));
    const point to{rowsBox.x1 + by.x, rowsBox.y1 + by.y};
    ASSERT_EQ(0, editPaste(st, 0));
    SendMessage(view->hwnd(), WM_MOUSEMOVE, 0, pixel(to));
    SendMessage(view->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, pixel(to));
    SendMessage(view->hwnd(), WM_LBUTTONUP, 0, pixel(to));
    ASSERT_EQ(parts + 5 * perRow, visible(st->pg->parts));
    int there = 0;  // the first part's copy stands where the paste put it
    pageItemListIter it(&st->pg->parts);
    for (schitem* p = it.first(); p; p = it.next()) {
        const point at = p->positionRef() ? *p->positionRef() : p->anchor;
        if (at.equals(point{100 + by.x, 100 + by.y})) ++there;
    }
    EXPECT_EQ(1, there);

    const std::vector<std::string> joins = joinsOf(st->pg);
    EXPECT_EQ(static_cast<std::size_t>(parts), joins.size()) << "each copied wire became one with the page's";
    auto has = [&](const std::string& line) { return std::find(joins.begin(), joins.end(), line) != joins.end(); };
    // The first row's first wire took its copy, which reaches the part after the next, and the pin
    // of the first part's copy between its ends.
    EXPECT_TRUE(
        has("140,105-160,105 160,105-180,105 180,105-200,105 : [160,105 part at 120,100] "
            "[180,105 part at 180,100] [200,105 part at 200,100]"));
    // The row's last wire: the next part's copy stands where the row ends.
    EXPECT_TRUE(
        has("940,105-960,105 960,105-980,105 980,105-1000,105 : [1000,105 part at 1000,100] "
            "[960,105 part at 920,100] [980,105 part at 980,100]"));
    // The bend and its copy are one wire, whose corner joins it to itself and the row's last part.
    EXPECT_TRUE(
        has("1020,105-1040,105 1040,105-1040,145 1040,105-1060,105 1060,105-1060,145 : "
            "[1040,105 itself] [1040,105 part at 1000,100]"));
    // A row the paste did not reach.
    EXPECT_TRUE(has("140,405-180,405 :"));
    const auto joined = std::count_if(joins.begin(), joins.end(),
                                      [](const std::string& l) { return l.find("part at") != std::string::npos; });
    EXPECT_EQ(5 * perRow, joined) << "every wire of the five rows joins the copies' pins";
}

}  // namespace
