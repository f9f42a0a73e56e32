// A symbol drawn by hand in the symbol window and used in a design, as a new user makes one: Part >
// New, a box dragged with the mouse, three pins clicked onto the grid outside the symbol's
// bounding box, File > Save (the store's pin check says what it found and what to do, in its own
// question); then, in the design's window, the symbol typed into the part box and placed, a wire
// drawn to each pin, the design saved and read again, Electrical Rule Check and Create Netlist.
// The pins join their wires where they are drawn, the saved file keeps the joins, and the part,
// which has no reference, is named by both checks instead of being left out without a word.
// Headless, through the windows' commands and the mouse.
#include <filesystem>
#include <string>
#include <vector>

#include "editor/app/appids.h"
#include "editor/app/mainframe.h"
#include "editor/app/tests/apprun.h"
#include "editor/app/tests/messagerows.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/editdesignview.h"
#include "editor/draw/devices/window.h"
#include "editor/libraries/symlib.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/symbols/symstate.h"
#include "editor/symbols/window/symbolview.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/base/window.h"
#include "platform/ui/controls.h"

namespace {

class HandDrawnSymbol : public AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        design = fixture("sim/rc.sch");
        library = fixture("sim/rc.slb");
        ini = sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n");
    }
    static void mouseTo(ui::View* view, schWnd* w, UINT msg, point at, int keys) {
        sendWindowMouse(view, w, msg, at, keys);
    }
    static void click(ui::View* view, schWnd* w, point at) { clickWindow(view, w, at); }
    static void rightClick(ui::View* view, schWnd* w, point at) { rightClickWindow(view, w, at); }
    bool run(UINT id) { return app->frame()->routeCommand(id); }
    editDesignView* designWindow() {
        for (ui::ChildFrame* c : app->frame()->children())
            if (auto* v = dynamic_cast<editDesignView*>(c->view())) return v;
        return nullptr;
    }
    // The rows of the next message list, closed with OK.
    void expectList() {
        responder->onDialog("DLGMSGLIST").call([this](HWND dialog) { listed = messageListRows(dialog); }).press(IDOK);
    }
    std::string listedText() const {
        std::string out;
        for (const std::string& l : listed) out += l + "\n";
        return out;
    }
    // The placed part of the hand-drawn symbol on the design window's page; null when none.
    part* handPart(editDesignView* view) {
        schState* st = view ? view->editState() : nullptr;
        if (!st || !st->pg) return nullptr;
        typedItemIter<part> it(&st->pg->parts);
        for (part* p = it.first(); p; p = it.next())
            if (!p->isDeletionRecord() && p->getSymbolName() && std::string(p->getSymbolName()) == "HAND") return p;
        return nullptr;
    }
    std::string design, library, ini;
    std::vector<std::string> listed;
};

TEST_F(HandDrawnSymbol, PinsOutsideTheBoxJoinTheirWiresAndThePartWithoutAReferenceIsNamed) {
    ASSERT_TRUE(start({"-i", ini, design}));
    ASSERT_NE(nullptr, app->openDocumentFile(library));
    auto* symbols = dynamic_cast<CSymView*>(app->frame()->activeView());
    ASSERT_NE(symbols, nullptr);
    symState* st = symbols->editState();
    ASSERT_TRUE(st && st->library);

    // Part > New, then a box dragged from (0, 0) to (60, 40) of the symbol: the new symbol's
    // bounding box stays 40 by 20.
    ASSERT_TRUE(run(symcmd::partNew));
    ASSERT_NE(st->symbol, nullptr);
    schWnd* drawing = symbols->editing();
    auto at = [&](int x, int y) { return point{x + st->origin.x, y + st->origin.y}; };
    ASSERT_TRUE(run(symcmd::graphicsBox));
    click(symbols, drawing, at(0, 0));
    mouseTo(symbols, drawing, WM_MOUSEMOVE, at(30, 20), 0);
    click(symbols, drawing, at(60, 40));
    ASSERT_EQ(1u, st->symbol->body ? st->symbol->body->graphics.size() : 0u) << "the box is drawn";
    // Three pins on the grid, each outside the 40 by 20 box.
    ASSERT_TRUE(run(symcmd::graphicsPin));
    for (point p : {point{0, 30}, point{60, 10}, point{60, 30}}) click(symbols, drawing, at(p.x, p.y));
    run(symcmd::cancel);
    ASSERT_EQ(3, st->symbol->body->pins.count());

    // File > Save: the symbol's name, then the pin check's question, which says what it found.
    responder->onDialog("DLGEDIT1").type(301, "HAND").press(IDOK);
    responder->onMessageBox(IDYES, "Continue save?");
    ASSERT_TRUE(run(symcmd::save));
    std::string question;
    for (const ui::ShownBox& b : responder->boxes())
        if (b.caption == "WARNING") question = b.text;
    EXPECT_NE(question.find("pin1 at (0, 30) lies outside the bounding box (0, 0)-(40, 20)"), std::string::npos)
        << question;
    EXPECT_NE(question.find("Graphics > BBox"), std::string::npos) << "what to do: " << question;
    EXPECT_EQ(question.find("Message Viewer"), std::string::npos) << "nothing is left to another window: " << question;

    // The design's window: HAND typed into the part box and placed with a click.
    editDesignView* view = designWindow();
    ASSERT_NE(view, nullptr);
    app->frame()->mdiActivate(view->frame());
    schWnd* page = view->editing();
    const point anchor{600, 100};
    mouseTo(view, page, WM_MOUSEMOVE, anchor, 0);
    const HWND combo = app->frame()->drawingBar().partCombo.hwnd;
    ASSERT_NE(0u, combo);
    SetWindowText(combo, "HAND");
    SendMessage(GetDlgItem(combo, ID_COMBO_EDIT), WM_KEYDOWN, VK_RETURN, 0);
    click(view, page, anchor);
    rightClick(view, page, anchor);
    part* hand = handPart(view);
    ASSERT_NE(hand, nullptr) << "HAND is placed";
    // A wire from each pin, where the window shows it, to a point below it.
    std::vector<point> pins;
    for (int i = 0; i < 3; ++i) {
        point p;
        ASSERT_EQ(0, hand->symbol->pinPosition(i, hand->anchor, hand->mirrored, hand->rotation, &p));
        pins.push_back(p);
    }
    for (point p : pins) {
        ASSERT_TRUE(run(cmd::drawWire));
        click(view, page, p);
        mouseTo(view, page, WM_MOUSEMOVE, point{p.x, p.y + 20}, 0);
        click(view, page, point{p.x, p.y + 40});
        rightClick(view, page, point{p.x, p.y + 40});
    }
    hand = handPart(view);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(3, hand->pinJunctions.count()) << "each pin joins the wire drawn to it";

    // Saved and read again: the file keeps the three joins.
    ASSERT_TRUE(run(cmd::fileSave));
    const std::string saved = sandbox.read("rc.sch");
    const std::string id = std::to_string(hand->itemId);
    for (int pin = 1; pin <= 3; ++pin)
        EXPECT_NE(saved.find("+ p " + id + " pin" + std::to_string(pin) + "\n"), std::string::npos) << saved;

    // Electrical Rule Check and Create Netlist name the part that has pins and no reference.
    expectList();
    run(cmd::analysisElectricalRuleCheck);
    EXPECT_NE(listedText().find("part of symbol HAND"), std::string::npos) << listedText();
    responder->onMessageBox(IDOK, "netlist not created");
    expectList();
    run(cmd::analysisCreateNetlist);
    EXPECT_NE(listedText().find("part of symbol HAND"), std::string::npos) << listedText();
    EXPECT_NE(listedText().find("add a REFDES attribute"), std::string::npos) << listedText();
}

}  // namespace
