// The open design kept whole while the user works beside it, on a two-level design as the editor
// saved it (b_top.sch: V1, the block HB1 whose symbol lives in the design, R1 to ground; no
// reference counters saved, no wire labelled):
// - a symbol library made in the symbol window, saved and added to the configured libraries,
//   leaves the block's own symbol to the block, which netlists as before;
// - a pasted copy of R1 takes a reference no part of the design has;
// - two labelled wires joined by a wire drawn between them show the one label the design keeps,
//   and the design saves and opens again as it was shown.
// Headless, through the windows' commands, the mouse and the program's own dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/app/mainframe.h"
#include "editor/app/tests/apprun.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/editdesignview.h"
#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/draw/recdev.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/model/pageview.h"
#include "editor/model/symitems.h"
#include "editor/symbols/symstate.h"
#include "editor/symbols/window/symbolview.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/base/window.h"
#include "platform/ui/frame.h"

namespace {

class DesignKeptWhole : public AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        fixture("twolevel/fixture.slb");
        fixture("twolevel/b_child.sch");
        design = fixture("twolevel/b_top.sch");
        ini = sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n");
    }
    bool startOnDesign() { return start({"-i", ini, design}); }
    bool run(UINT id) { return app->frame()->routeCommand(id); }
    editDesignView* designWindow() {
        for (ui::ChildFrame* c : app->frame()->children())
            if (auto* v = dynamic_cast<editDesignView*>(c->view())) return v;
        return nullptr;
    }
    schState* state() {
        editDesignView* v = designWindow();
        return v ? v->editState() : nullptr;
    }
    static void mouseTo(ui::View* view, schWnd* w, UINT msg, point at, int keys) {
        sendWindowMouse(view, w, msg, at, keys);
    }
    static void click(ui::View* view, schWnd* w, point at) { clickWindow(view, w, at); }
    static void doubleClick(ui::View* view, schWnd* w, point at) {
        clickWindow(view, w, at);
        sendWindowMouse(view, w, WM_LBUTTONDBLCLK, at, MK_LBUTTON);
        sendWindowMouse(view, w, WM_LBUTTONUP, at, 0);
    }
    static void rightClick(ui::View* view, schWnd* w, point at) { rightClickWindow(view, w, at); }
    void pageClick(point at) { click(designWindow(), designWindow()->editing(), at); }
    // The texts the design window's page draws when it is painted whole, as Redraw paints it.
    std::vector<std::string> textsDrawn() {
        std::vector<std::string> texts;
        schState* st = state();
        if (!st || !st->pg) return texts;
        recordingDevice device;
        {
            pageView painter(st->pg, &device);
            painter.paint();
        }
        for (const std::string& call : device.calls) {
            // "text <x> <y> <size> <justification> <angle> <mirrored> <text>", or
            // "cliptext <x> <y> <justification> <text>"
            const int fields = call.rfind("text ", 0) == 0 ? 7 : call.rfind("cliptext ", 0) == 0 ? 4 : 0;
            if (!fields) continue;
            std::size_t at = 0;
            for (int field = 0; field < fields && at != std::string::npos; ++field) at = call.find(' ', at + 1);
            if (at != std::string::npos) texts.push_back(call.substr(at + 1));
        }
        return texts;
    }
    static int countOf(const std::vector<std::string>& texts, const std::string& text) {
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
    std::string design, ini;
};

// File > Edit Library, File > New, Part > Definition naming the symbol X2, a box, File > Save As
// lib2.slb and Yes to the configured libraries; then Window > b_top.sch. The block HB1 keeps its
// own symbol with its pins A and B, joined to V1's and R1's wires, and Create Netlist writes the
// netlist with V1 and the block's R10 as they were.
TEST_F(DesignKeptWhole, ANewConfiguredLibraryLeavesTheDesignsOwnBlockSymbol) {
    ASSERT_TRUE(startOnDesign());
    schState* st = state();
    ASSERT_TRUE(st && st->pg && st->design);

    // The warning that editing a library loses the undo steps of the pages showing it.
    responder->onDialog("DLGCHECK_2_LINE").press(IDOK);
    ASSERT_TRUE(run(cmd::fileEditLibrary));
    auto* symbols = dynamic_cast<CSymView*>(app->frame()->activeView());
    ASSERT_NE(symbols, nullptr) << "File > Edit Library opened the symbol window";
    ASSERT_TRUE(run(symcmd::fileNew));
    symbols = dynamic_cast<CSymView*>(app->frame()->activeView());
    ASSERT_NE(symbols, nullptr);
    symState* sym = symbols->editState();
    ASSERT_TRUE(sym && sym->library);
    if (!sym->symbol) {
        ASSERT_TRUE(run(symcmd::partNew));
    }
    ASSERT_NE(sym->symbol, nullptr);
    responder->onDialog("DLGDESC").setText(302, "X2").press(IDOK);
    ASSERT_TRUE(run(symcmd::partDefinition));
    schWnd* drawing = symbols->editing();
    auto at = [&](int x, int y) { return point{x + sym->origin.x, y + sym->origin.y}; };
    ASSERT_TRUE(run(symcmd::graphicsBox));
    click(symbols, drawing, at(0, 0));
    mouseTo(symbols, drawing, WM_MOUSEMOVE, at(20, 20), 0);
    click(symbols, drawing, at(40, 40));
    ASSERT_EQ(1u, sym->symbol->body ? sym->symbol->body->graphics.size() : 0u) << "the box is drawn";

    responder->onFileDialog(sandbox / "lib2.slb");
    responder->onMessageBox(IDYES, "configured libraries");
    ASSERT_TRUE(run(symcmd::saveAs));
    ASSERT_TRUE(std::filesystem::exists(sandbox / "lib2.slb"));
    EXPECT_NE(sandbox.read("fixture.ini").find("lib2\"  [.slb"), std::string::npos) << sandbox.read("fixture.ini");

    // Window > b_top.sch.
    const std::vector<ui::ChildFrame*> windows = app->frame()->children();
    std::size_t index = windows.size();
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (dynamic_cast<editDesignView*>(windows[i]->view())) index = i;
    ASSERT_LT(index, windows.size());
    ASSERT_TRUE(run(AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(index)));
    ASSERT_EQ(app->frame()->activeView(), designWindow());

    st = state();
    ASSERT_TRUE(st && st->pg);
    block* hb1 = nullptr;
    typedItemIter<part> parts(&st->pg->parts);
    for (part* p = parts.first(); p; p = parts.next())
        if (p->isBlock() && !p->isDeletionRecord()) hb1 = static_cast<block*>(p);
    ASSERT_NE(hb1, nullptr) << "HB1 is on the page";
    ASSERT_NE(hb1->symbol, nullptr);
    EXPECT_STREQ(hb1->getSymbolName(), "blocksym2");
    EXPECT_EQ(hb1->symbol, hb1->ownSymbol) << "the block shows its own symbol";
    EXPECT_EQ(2, hb1->symbol->pinCount()) << "with its pins A and B";
    EXPECT_EQ(2, hb1->pinJunctions.count()) << "joined to V1's and R1's wires";
    EXPECT_EQ(0, countOf(textsDrawn(), "?")) << "no stand-in for a missing symbol is drawn";

    // Create Netlist: V1 and the block's R10 meet on one net, as the design says.
    ASSERT_TRUE(run(cmd::analysisCreateNetlist));
    const std::string netlist = sandbox.read("b_top.net");
    EXPECT_NE(netlist.find("V_V1"), std::string::npos) << netlist;
    EXPECT_NE(netlist.find("R10"), std::string::npos) << netlist;
}

// R1 picked, Edit > Copy, Edit > Paste and a click below: the copy is R2, R1 staying the only R1;
// saved, the file holds both.
TEST_F(DesignKeptWhole, APastedPartTakesAReferenceNoPartHasWithoutSavedCounters) {
    ASSERT_TRUE(startOnDesign());
    schState* st = state();
    ASSERT_TRUE(st && st->pg);
    pageClick(point{420, 200});  // R1's body
    ASSERT_EQ(st->first.count(), 1);
    ASSERT_TRUE(run(cmd::editCopy));
    ASSERT_TRUE(run(cmd::editPaste));
    pageClick(point{420, 400});
    rightClick(designWindow(), designWindow()->editing(), point{420, 400});
    std::vector<std::string> references;
    typedItemIter<part> parts(&st->pg->parts);
    for (part* p = parts.first(); p; p = parts.next()) {
        const char* ref = p->attributes ? p->attributes->getValueById(ATTR_REFDES) : nullptr;
        if (ref && !p->isDeletionRecord() && p->getSymbolName() && std::string(p->getSymbolName()) == "R")
            references.emplace_back(ref);
    }
    std::sort(references.begin(), references.end());
    EXPECT_EQ(references, (std::vector<std::string>{"R1", "R2"}));
    const std::vector<std::string> shown = textsDrawn();
    EXPECT_EQ(1, countOf(shown, "R1"));
    EXPECT_EQ(1, countOf(shown, "R2"));

    ASSERT_TRUE(run(cmd::fileSave));
    const std::string saved = sandbox.read("b_top.sch");
    EXPECT_NE(saved.find("REFDES=R2\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("REFDES=R1\n"), saved.rfind("REFDES=R1\n")) << "one R1 in the file:\n" << saved;
}

// V1's wire labelled IN and R1's wire OUT with a double click each, then a wire drawn from one to
// the other: the two become one wire with one name, the other is shown nowhere, before or after
// View > Redraw; Save writes the joined wire and, opened again, the page shows what it showed.
TEST_F(DesignKeptWhole, TwoLabelledWiresJoinedShowTheOneLabelKept) {
    ASSERT_TRUE(startOnDesign());
    schState* st = state();
    ASSERT_TRUE(st && st->pg);
    editDesignView* view = designWindow();
    schWnd* w = view->editing();
    responder->onDialog("DLGEDIT1").setText(301, "IN").press(IDOK);
    doubleClick(view, w, point{150, 200});
    responder->onDialog("DLGEDIT1").setText(301, "OUT").press(IDOK);
    doubleClick(view, w, point{350, 200});
    ASSERT_EQ(1, countOf(textsDrawn(), "IN"));
    ASSERT_EQ(1, countOf(textsDrawn(), "OUT"));

    ASSERT_TRUE(run(cmd::drawWire));
    click(view, w, point{150, 200});
    mouseTo(view, w, WM_MOUSEMOVE, point{150, 320}, 0);
    click(view, w, point{150, 320});
    mouseTo(view, w, WM_MOUSEMOVE, point{350, 320}, 0);
    click(view, w, point{350, 320});
    mouseTo(view, w, WM_MOUSEMOVE, point{350, 200}, 0);
    click(view, w, point{350, 200});
    rightClick(view, w, point{350, 200});

    int named = 0;
    std::string kept;
    pageItemListIter wires(&st->pg->wires);
    for (schitem* item = wires.first(); item; item = wires.next()) {
        const char* label = item->attributes ? item->attributes->getValueById(ATTR_LABEL) : nullptr;
        if (label && *label && !(item->flags & ITEM_TRANSIENT)) ++named, kept = label;
    }
    ASSERT_EQ(1, named) << "the labelled wires are one";
    const std::string dropped = kept == "IN" ? "OUT" : "IN";
    // The wire's segments that carried a label show the one kept.
    const std::vector<std::string> joined = textsDrawn();
    EXPECT_GE(countOf(joined, kept), 1);
    EXPECT_EQ(0, countOf(joined, dropped)) << dropped << " is no longer the wire's name";
    ASSERT_TRUE(run(cmd::viewRedraw));
    EXPECT_EQ(joined, textsDrawn()) << "Redraw shows what the window showed";

    ASSERT_TRUE(run(cmd::fileSave));
    const std::string saved = sandbox.read("b_top.sch");
    EXPECT_EQ(saved.find("LABEL=" + dropped + "\n"), std::string::npos) << saved;
    stop();
    ASSERT_TRUE(startOnDesign());
    ASSERT_NE(state(), nullptr);
    std::vector<std::string> reopened = textsDrawn(), before = joined;
    std::sort(reopened.begin(), reopened.end());
    std::sort(before.begin(), before.end());
    EXPECT_EQ(before, reopened) << "opened again, the page shows what it showed";
}

}  // namespace
