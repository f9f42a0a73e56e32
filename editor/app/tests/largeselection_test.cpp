// A design's window with much selected, headless: the menus' facts about the selection worked out
// once per change of it, a drop's progress box whose Cancel leaves the page and its history as they
// were, and the zoom commands at their limits saying so on the status line.
#include <gtest/gtest.h>

#include <string>

#include "editor/app/tests/apprun.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/edit/editcommands.h"
#include "editor/designview/editdesignview.h"
#include "editor/designview/viewcommands.h"
#include "editor/foundation/gui/progressdlg.h"
#include "editor/foundation/zfile.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/window/edstate.h"
#include "editor/window/schact.h"
#include "editor/window/schwnd.h"
#include "platform/ui/controls.h"

namespace {

class LargeSelection : public AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        fixture("designs/parts.slb");
    }
    void TearDown() override {
        schAct::dropProgressItems = savedThreshold_;
        schAct::dropProgressShown = nullptr;
        AppRunTest::TearDown();
    }
    editDesignView* open(const std::string& path) {
        if (!start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n")})) return nullptr;
        if (!app->openDocumentFile(path)) return nullptr;
        view = dynamic_cast<editDesignView*>(app->frame()->activeView());
        st = view ? view->editState() : nullptr;
        return st && st->window && st->window->device ? view : nullptr;
    }
    void command(UINT id) { app->frame()->routeCommand(id); }
    std::string messagePane() { return ui::statusText(app->frame()->statusBar(), 1); }
    // A click (with Shift: the item added or taken off) at a page point.
    void click(point at, int keys = 0) {
        sendPageMouse(view, WM_LBUTTONDOWN, at, MK_LBUTTON | keys);
        sendPageMouse(view, WM_LBUTTONUP, at, keys);
    }
    // The page as the design file would hold it.
    std::string pageText() {
        {
            zfile out(pathName(sandbox / "page.txt"), "w+b");
            long length = 0;
            EXPECT_EQ(0, st->pg->write(&out, &length));
            out.close();
        }
        return sandbox.read("page.txt");
    }

    editDesignView* view = nullptr;
    schState* st = nullptr;

private:
    const int savedThreshold_ = schAct::dropProgressItems;
};

// The facts the menus read follow each change of the selection (a part picked, a wire added, the
// part taken off, the rest deleted, the delete undone), and an update of the menus and bars with
// nothing changed reads them without asking every selected item again.
TEST_F(LargeSelection, TheMenuFactsFollowEachChangeAndAreWorkedOutOncePerChange) {
    ASSERT_NE(open(fixture("designs/a.sch")), nullptr);
    struct expected {
        const char* after;
        int selected;
        bool symbol, label;
    };
    const point r1{220, 200}, inWire{150, 200};
    auto check = [&](const expected& e) {
        const viewFacts f = factsOfView(st->window);
        EXPECT_EQ(e.selected, f.selectedItems) << e.after;
        EXPECT_EQ(e.symbol, f.anySymbolNotBlock) << e.after;
        EXPECT_EQ(e.label, f.anyCanLabel) << e.after;
        // Menus and bars updated again and again with nothing changed: the members are not walked.
        const int walks = selectionFactsWalks();
        for (UINT id : {cmd::editDelete, cmd::editUndo, cmd::viewFit}) app->frame()->routeUpdate(id);
        factsOfView(st->window);
        EXPECT_EQ(walks, selectionFactsWalks()) << e.after;
    };
    command(cmd::viewFit);
    click(point{700, 500});  // the empty page: the window takes the clicks that follow
    check({"opened", 0, false, false});
    click(r1);
    check({"R1 picked", 1, true, false});
    click(inWire, MK_SHIFT);
    check({"a wire added", 2, true, true});
    click(r1, MK_SHIFT);
    check({"R1 taken off", 1, false, true});
    command(cmd::editDelete);
    check({"the wire deleted", 0, false, false});
    command(cmd::editUndo);
    const viewFacts f = factsOfView(st->window);
    bool segmentPicked = false;
    for (list2pNode* n = st->first.items.head; n; n = n->next)
        segmentPicked = segmentPicked || dynamic_cast<segment*>(static_cast<schitem*>(n->data));
    EXPECT_EQ(st->first.count(), f.selectedItems) << "undone";
    EXPECT_EQ(segmentPicked, f.anyCanLabel) << "undone";
}

// A drop large enough to show the progress box: its Cancel leaves the page, its undo history and
// the selection as before the drag; without the Cancel the move is one step that Undo takes back.
TEST_F(LargeSelection, CancelInTheDropsProgressBoxLeavesThePageAndItsHistoryAsBefore) {
    ASSERT_NE(open(fixture("designs/a.sch")), nullptr);
    command(cmd::viewFit);
    click(point{700, 500});         // the empty page: the window takes the clicks that follow
    schAct::dropProgressItems = 1;  // every drop shows the box
    const point from{220, 200}, to{260, 240};
    auto drag = [&] {
        command(57642);  // Edit > Select All
        sendPageMouse(view, WM_LBUTTONDOWN, from, MK_LBUTTON);
        for (int i = 1; i <= 4; ++i)
            sendPageMouse(view, WM_MOUSEMOVE, point{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4},
                          MK_LBUTTON);
        sendPageMouse(view, WM_LBUTTONUP, to, 0);
    };
    const std::string before = pageText();
    const int stamp = st->pg->currentStamp, highest = st->pg->highestStamp;
    static int shown = 0;
    shown = 0;
    schAct::dropProgressShown = [](HWND box) {
        ++shown;
        PostMessage(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);  // the user's click on Cancel
    };
    drag();
    ASSERT_EQ(1, shown) << "the progress box opened";
    EXPECT_EQ(before, pageText()) << "cancelled: the page as before";
    EXPECT_EQ(stamp, st->pg->currentStamp) << "no step";
    EXPECT_EQ(highest, st->pg->highestStamp) << "the redo history kept";
    const int picked = st->first.count();
    EXPECT_GT(picked, 0) << "the items stay selected";
    ASSERT_NE(progressDlg::current(), nullptr);
    EXPECT_EQ(0, progressDlg::current()->box()) << "the box closed";

    schAct::dropProgressShown = [](HWND) { ++shown; };
    drag();
    EXPECT_EQ(2, shown);
    EXPECT_NE(before, pageText()) << "moved";
    EXPECT_EQ(stamp + 1, st->pg->currentStamp) << "one step";
    EXPECT_EQ(0, progressDlg::current()->box()) << "the box closed";
    command(cmd::editUndo);
    EXPECT_EQ(before, pageText()) << "the move undone";
}

// View > Zoom In and Zoom Out at the device's limits, and View > Fit on a page whose items lie too
// far apart for the least zoom, leave the view and say why on the status line.
TEST_F(LargeSelection, ZoomCommandsAtTheirLimitsSaySo) {
    ASSERT_NE(open(fixture("designs/a.sch")), nullptr);
    struct limit {
        UINT id;
        const char* says;
    };
    for (const limit& l : {limit{cmd::zoomOutCentre, schActMessages::zoomOutLimit},
                           limit{cmd::zoomInCentre, schActMessages::zoomInLimit}}) {
        int zoom = -1;
        for (int i = 0; i < 200 && zoom != st->window->device->zoom; ++i) {
            zoom = st->window->device->zoom;
            command(l.id);
        }
        ASSERT_EQ(zoom, st->window->device->zoom) << l.says << ": the limit reached";
        EXPECT_EQ(l.says, messagePane());
        command(l.id);
        EXPECT_EQ(zoom, st->window->device->zoom);
        EXPECT_EQ(l.says, messagePane()) << "at the limit again";
    }
    command(cmd::viewFit);
    EXPECT_EQ("", messagePane()) << "a page that fits";
}

TEST_F(LargeSelection, FitOnItemsTooFarApartSaysTheWindowShowsTheirMiddle) {
    // a.sch with a part 60,000 units below the others on its first page.
    std::string text = testsupport::readFile(fixture("designs/a.sch"));
    const std::string c1 = "part 3 C 460 190 h\na 0 ap 13 0 0 0 hln 100 REFDES=C1\n";
    const std::string far = "part 41 C 460 60000 h\na 0 ap 13 0 0 0 hln 100 REFDES=C3\n";
    const std::size_t at = text.find(c1);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + c1.size(), far);
    const std::string length = std::to_string(613 + far.size());
    for (const auto& [was, now] :
         {std::pair<std::string, std::string>{"pageloc 1 0 613 ", "pageloc 1 0 " + length + " "},
          {"pageloc 2 613 ", "pageloc 2 " + length + " "}})
        text.replace(text.find(was), was.size(), now);
    ASSERT_NE(open(sandbox.file("far.sch", text)), nullptr);
    ASSERT_EQ(4, st->pg->parts.count());
    command(cmd::viewFit);
    point origin, size;
    st->window->device->getView(&origin, &size, 0);
    EXPECT_EQ(editmsg::fitTooLarge, messagePane()) << origin.x << "," << origin.y << " " << size.x << "x" << size.y;
}

}  // namespace
