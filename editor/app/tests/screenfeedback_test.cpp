// What a design's window shows of the user's work, read from the window's own picture (headless):
// what Find selects is drawn selected and counted on the status line, the ghost of a paste or of a
// part turned while it floats follows the pointer without leaving copies behind, the zoom keeps
// the point under the pointer, and after each ordinary command the window shows what a Redraw
// shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/app/mainframe.h"
#include "editor/app/tests/commandfixture.h"
#include "editor/designview/commandbodies.h"
#include "editor/designview/navwindows.h"
#include "editor/dialogs/finddlg.h"
#include "editor/draw/devices/window.h"
#include "editor/draw/layers.h"
#include "editor/model/testing/capture.h"
#include "editor/model/conductors.h"
#include "editor/window/rubberband.h"
#include "editor/window/schact.h"
#include "editor/window/schwnd.h"
#include "editor/window/selection.h"
#include "platform/gfx/device.h"
#include "platform/base/window.h"
#include "platform/ui/controls.h"
#include "platform/ui/cursor.h"
#include "platform/ui/paint.h"

namespace {

// The window's pixels, painted up to date.
struct picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The box of the pixels that differ (empty: x2 < x1).
struct pixelBox {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1, count = 0;
    bool empty() const { return x2 < x1; }
    void add(int x, int y) {
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
        ++count;
    }
};

class ScreenFeedback : public ProgramCommandFixture {
protected:
    HWND window() const { return view->editing()->window; }
    POINT pixelOf(point p) {
        schWnd* w = view->editing();
        w->device->beginDraw(1, nullptr, nullptr);
        w->device->logicalToDevice(&p);
        w->device->endDraw(1, nullptr);
        return POINT{p.x, p.y};
    }
    void mouse(UINT msg, POINT p, int keys) {
        SendMessage(view->hwnd(), msg, static_cast<WPARAM>(keys),
                    MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
    picture now() {
        UpdateWindow(window());
        picture out;
        const plat::gfx::PixelView v = ui::windowBuffer(window())->pixels();
        out.width = v.width;
        out.height = v.height;
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x) out.pixels.push_back(v.colorAt(x, y));
        return out;
    }
    static pixelBox differing(const picture& a, const picture& b) {
        pixelBox d;
        for (int y = 0; y < std::min(a.height, b.height); ++y)
            for (int x = 0; x < std::min(a.width, b.width); ++x)
                if (a.at(x, y) != b.at(x, y)) d.add(x, y);
        return d;
    }
    std::string statusLine() { return ui::statusText(app->frame()->statusBar(), 1); }
    // Opens the fixture with the status texts going to the program's status line.
    bool openShown() {
        if (!open()) return false;
        feedback().status = nullptr;
        return true;
    }
    // A click as the user makes it: the pointer comes first (the first click on a window only
    // activates it).
    void click(POINT p) {
        mouse(WM_MOUSEMOVE, p, 0);
        mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
        mouse(WM_LBUTTONUP, p, 0);
    }
    // A box dragged with the mouse from one page point to another: it picks what lies inside.
    void boxPick(point from, point to) {
        const POINT corner = pixelOf(from), far = pixelOf(to);
        mouse(WM_MOUSEMOVE, corner, 0);
        mouse(WM_LBUTTONDOWN, corner, MK_LBUTTON);
        mouse(WM_MOUSEMOVE, far, MK_LBUTTON);
        mouse(WM_LBUTTONUP, far, 0);
    }
    // A press at one page point, four pointer steps on the way and the release at the other.
    void dragAcross(point from, point to) {
        const POINT a = pixelOf(from), b = pixelOf(to);
        mouse(WM_LBUTTONDOWN, a, MK_LBUTTON);
        for (int i = 1; i <= 4; ++i)
            mouse(WM_MOUSEMOVE, POINT{a.x + (b.x - a.x) * i / 4, a.y + (b.y - a.y) * i / 4}, MK_LBUTTON);
        mouse(WM_LBUTTONUP, b, 0);
    }
    // Copy and Paste of what is picked, the copy put down with a click at the page point and the
    // paste ended with a right click.
    void pasteOnce(point where) {
        app->frame()->routeCommand(57634);
        app->frame()->routeCommand(57637);
        const POINT at = pixelOf(where);
        click(at);
        mouse(WM_RBUTTONDOWN, at, MK_RBUTTON);
        mouse(WM_RBUTTONUP, at, 0);
    }
    // A design of one page (its text from "*page" on, parts of the fixture library), opened and
    // shown with the status texts going to the program's status line; `nextId` and `nextRef`: the
    // design's next item id and next R number.
    bool openPage(const std::string& name, const std::string& body, int nextId, int nextRef) {
        fixture("commands/cmd.slb");
        designPath = sandbox.file(name + ".sch", "*version 16.6 0\nlib \"cmd.slb\" 0\nu " + std::to_string(nextId) +
                                                     "\nR? " + std::to_string(nextRef) +
                                                     "\n@libraries\ncmd [.slb]\n@analysis\n@tessary\n@targets\n"
                                                     "@attributes\n@translators\n@setup\n@index\npageloc 1 0 " +
                                                     std::to_string(body.size()) + " " + name + "\n@status\n" + body);
        if (!start({"-i", fixtureSettings()}) || !app->openDocumentFile(designPath)) return false;
        if (!showing(dynamic_cast<editDesignView*>(app->frame()->activeView()))) return false;
        feedback().status = nullptr;
        return true;
    }
    void dragOutlineAsARedrawShowsIt(point start);
    // R1 and R2 side by side, a wire from R1's right pin to R2's left one.
    bool openWiredPage() {
        const std::string body =
            "*page 1 0 0 0 iB\n@ports\n@parts\npart 1 R 200 195 h\na 0 ap 13 0 0 0 hln 100 "
            "REFDES=R1\npart 2 R 340 195 h\na 0 ap 13 0 0 0 hln 100 REFDES=R2\n@conn\nw 3\n"
            "s 240 200 340 200 4\n@junction\n@attributes\na 0 s 0:13 0 0 0 hln 100 PAGENO=1\n"
            "@graphics\n";
        return openPage("wired", body, 5, 3);
    }
    // What a Redraw shows: the whole window painted afresh.
    picture redrawn() {
        InvalidateRect(window(), nullptr, TRUE);
        return now();
    }
    // Where the window as it stands differs from a Redraw: the shown pixels are taken first (the
    // order of a call's arguments is not fixed, and a Redraw taken first would be compared with
    // itself).
    pixelBox staleNow() {
        const picture shown = now();
        return differing(shown, redrawn());
    }
    // Pixels in a page box.
    pixelBox pixelsOf(box b) {
        const POINT a = pixelOf(point{b.x1, b.y1}), c = pixelOf(point{b.x2, b.y2});
        pixelBox out;
        out.add(std::min(a.x, c.x), std::min(a.y, c.y));
        out.add(std::max(a.x, c.x), std::max(a.y, c.y));
        return out;
    }
};

// Find selects R2 (page 1 of the fixture) and the window draws it in the selection's colour; the
// status line counts it.
TEST_F(ScreenFeedback, FindDrawsWhatItSelectsAndCountsItOnTheStatusLine) {
    ASSERT_TRUE(openShown());
    searchCriteria criteria;
    criteria.addCriterion("REFDES", "R2");
    viewFindWindows windows;
    ASSERT_EQ(1, findOnPages(st, criteria.criteria, 0, 1, windows));
    EXPECT_EQ("1 item(s) selected", statusLine());
    const picture shown = now();
    box body;
    item(2)->bounds(&body);
    const pixelBox r2 = pixelsOf(body);
    const COLORREF selected = theLayers().layer(LAYER_SELECTION).info.LineColor;
    int inColour = 0;
    for (int y = std::max(0, r2.y1); y <= std::min(shown.height - 1, r2.y2); ++y)
        for (int x = std::max(0, r2.x1); x <= std::min(shown.width - 1, r2.x2); ++x)
            inColour += shown.at(x, y) == selected;
    EXPECT_GT(inColour, 10) << "R2 is drawn in the selection's colour";
    EXPECT_EQ(0, differing(shown, redrawn()).count) << "what Find shows is what a Redraw shows";
}

// A text on the status line stays only until the user acts again: a click on the page, and a
// command that says nothing of its own (Rotate), take "Schematic saved." away.
TEST_F(ScreenFeedback, TheStatusLineLetsGoOfATextOnceTheUserActsAgain) {
    ASSERT_TRUE(openShown());
    cfg_BACKUP.fromString(sandbox.folder("backup").c_str());  // the saves' backup copies
    struct step {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"a click on the page",
         [&] {
             click(pixelOf(point{220, 200}));
         }},
        {"Edit > Rotate", [&] { app->frame()->routeCommand(4363); }},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.name);
        app->frame()->routeCommand(ID_FILE_SAVE);
        ASSERT_EQ("Schematic saved.", statusLine());
        s.act();
        EXPECT_EQ("", statusLine());
    }
}

// Every change of the page made from a saved design marks it: the page's modified flag and the
// '*' of the window's title.
TEST_F(ScreenFeedback, EveryChangeOfThePageMarksItModified) {
    ASSERT_TRUE(openShown());
    cfg_BACKUP.fromString(sandbox.folder("backup").c_str());  // the saves' backup copies
    auto title = [&] {
        char text[512] = {};
        GetWindowText(view->frame()->hwnd(), text, sizeof text);
        return std::string(text);
    };
    const POINT r1 = pixelOf(point{220, 200});
    auto pickR1 = [&] {
        click(pixelOf(point{150, 350}));
        click(pixelOf(point{220, 200}));
    };
    struct step {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"a move with the mouse",
         [&] {
             pickR1();
             mouse(WM_LBUTTONDOWN, r1, MK_LBUTTON);
             for (int i = 1; i <= 3; ++i) mouse(WM_MOUSEMOVE, POINT{r1.x + 10 * i, r1.y + 15 * i}, MK_LBUTTON);
             mouse(WM_LBUTTONUP, POINT{r1.x + 30, r1.y + 45}, 0);
         }},
        {"a paste put down with a click",
         [&] {
             app->frame()->routeCommand(57642);  // Select All
             pasteOnce(point{150, 350});
         }},
        {"a wire drawn with the mouse",
         [&] {
             app->frame()->routeCommand(4612);  // Draw > Wire
             const POINT a = pixelOf(point{100, 300}), b = pixelOf(point{160, 300});
             click(a);
             mouse(WM_MOUSEMOVE, b, 0);
             click(b);
             mouse(WM_RBUTTONDOWN, b, MK_RBUTTON);
             mouse(WM_RBUTTONUP, b, 0);
         }},
        {"Rotate",
         [&] {
             app->frame()->routeCommand(57642);
             app->frame()->routeCommand(4363);
         }},
        {"Flip", [&] { app->frame()->routeCommand(4364); }},
        {"Delete",
         [&] {
             app->frame()->routeCommand(57642);
             app->frame()->routeCommand(4358);
         }},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.name);
        app->frame()->routeCommand(ID_FILE_SAVE);
        ASSERT_NE('*', title()[0]) << title();
        const std::uint32_t stamp = st->pg->currentStamp;
        s.act();
        ASSERT_NE(stamp, st->pg->currentStamp) << "the page changed";
        EXPECT_TRUE(st->pg->state & PAGE_MODIFIED);
        EXPECT_EQ('*', title()[0]) << title();
    }
}

// A paste's ghost stands at the pointer and goes with it: the window differs from the page only
// where the ghost now stands, and not at all once the paste is left.
TEST_F(ScreenFeedback, APastesGhostFollowsThePointerAndLeavesNoTrail) {
    ASSERT_TRUE(openShown());
    click(pixelOf(point{220, 200}));  // R1's body
    ASSERT_EQ(1, st->first.count());
    app->frame()->routeCommand(57634);  // Copy
    click(pixelOf(point{150, 350}));    // nothing there: R1 is let go
    ASSERT_EQ(0, st->first.count());
    const picture page = now();
    app->frame()->routeCommand(57637);  // Paste
    ASSERT_EQ(10, st->actionState);
    // A grid step and the ghost's margin in pixels.
    const POINT origin = pixelOf(point{0, 0}), step = pixelOf(point{15, 15});
    const int slack = std::max(3, static_cast<int>(step.x - origin.x));
    for (const point at : {point{260, 320}, point{420, 160}, point{150, 380}}) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        const POINT p = pixelOf(at);
        mouse(WM_MOUSEMOVE, p, 0);
        const pixelBox ghost = differing(page, now());
        ASSERT_FALSE(ghost.empty()) << "the ghost shows";
        EXPECT_LE(std::abs(ghost.x1 - static_cast<int>(p.x)), slack) << "its corner is at the pointer";
        EXPECT_LE(std::abs(ghost.y1 - static_cast<int>(p.y)), slack);
        const pixelBox copy = pixelsOf(box{200, 195, 240, 205});
        EXPECT_LE(ghost.x2 - ghost.x1, copy.x2 - copy.x1 + 2 * slack) << "nothing stays where it was";
        EXPECT_LE(ghost.y2 - ghost.y1, copy.y2 - copy.y1 + 2 * slack);
    }
    const POINT last = pixelOf(point{150, 380});
    mouse(WM_RBUTTONDOWN, last, MK_RBUTTON);  // a right click ends the paste
    mouse(WM_RBUTTONUP, last, 0);
    EXPECT_EQ(1, st->actionState);
    EXPECT_EQ(0, differing(page, now()).count) << "leaving the paste takes the ghost away";
}

// A box drawn around R1 picks it and shows the box; a click elsewhere lets go of both: nothing
// of the box stays on the window (the window shows what a Redraw shows at each step).
TEST_F(ScreenFeedback, ASelectionBoxGoesWithTheSelection) {
    ASSERT_TRUE(openShown());
    const POINT from = pixelOf(point{180, 170}), to = pixelOf(point{260, 230});
    mouse(WM_MOUSEMOVE, from, 0);
    mouse(WM_LBUTTONDOWN, from, MK_LBUTTON);
    for (int i = 1; i <= 4; ++i)
        mouse(WM_MOUSEMOVE, POINT{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4}, MK_LBUTTON);
    mouse(WM_LBUTTONUP, to, 0);
    ASSERT_EQ(1, st->first.count()) << "the box picked R1";
    pixelBox stale = staleNow();
    EXPECT_EQ(0, stale.count) << "picked: differs in " << stale.x1 << "," << stale.y1 << "-" << stale.x2 << ","
                              << stale.y2;
    click(pixelOf(point{150, 350}));
    ASSERT_EQ(0, st->first.count());
    stale = staleNow();
    EXPECT_EQ(0, stale.count) << "let go: differs in " << stale.x1 << "," << stale.y1 << "-" << stale.x2 << ","
                              << stale.y2;
    // Copy gives a part picked with a click its box: shown at once, and gone with the selection.
    click(pixelOf(point{220, 200}));
    app->frame()->routeCommand(57634);
    ASSERT_TRUE(st->first.boxValid);
    stale = staleNow();
    EXPECT_EQ(0, stale.count) << "copied: differs in " << stale.x1 << "," << stale.y1 << "-" << stale.x2 << ","
                              << stale.y2;
    click(pixelOf(point{150, 350}));
    stale = staleNow();
    EXPECT_EQ(0, stale.count) << "let go again: differs in " << stale.x1 << "," << stale.y1 << "-" << stale.x2 << ","
                              << stale.y2;
}

// A part moved with the mouse, its reference and value texts with it: the window then shows
// what a Redraw shows (nothing of the part or its texts left behind, nothing cut off).
TEST_F(ScreenFeedback, AMovedPartAndItsTextsShowAsARedrawShowsThem) {
    ASSERT_TRUE(openShown());
    const POINT from = pixelOf(point{220, 200});
    click(from);
    ASSERT_EQ(1, st->first.count());
    mouse(WM_LBUTTONDOWN, from, MK_LBUTTON);
    for (int i = 1; i <= 4; ++i) mouse(WM_MOUSEMOVE, POINT{from.x + 15 * i, from.y + 20 * i}, MK_LBUTTON);
    mouse(WM_LBUTTONUP, POINT{from.x + 60, from.y + 80}, 0);
    ASSERT_NE(200, item(1)->positionRef()->x) << "R1 moved";
    const picture shown = now();
    const pixelBox stale = differing(shown, redrawn());
    EXPECT_EQ(0, stale.count) << "differs in " << stale.x1 << "," << stale.y1 << "-" << stale.x2 << "," << stale.y2;

    // A pasted copy put down, then moved in its turn.
    pasteOnce(point{120, 330});  // R1 is still picked
    ASSERT_EQ(1, st->actionState);
    pixelBox placed = staleNow();
    EXPECT_EQ(0, placed.count) << "differs in " << placed.x1 << "," << placed.y1 << "-" << placed.x2 << ","
                               << placed.y2;
    const POINT copy = pixelOf(point{150, 340});
    click(copy);
    ASSERT_EQ(1, st->first.count()) << "the copy is picked";
    mouse(WM_LBUTTONDOWN, copy, MK_LBUTTON);
    for (int i = 1; i <= 4; ++i) mouse(WM_MOUSEMOVE, POINT{copy.x + 25 * i, copy.y - 10 * i}, MK_LBUTTON);
    mouse(WM_LBUTTONUP, POINT{copy.x + 100, copy.y - 40}, 0);
    placed = staleNow();
    EXPECT_EQ(0, placed.count) << "differs in " << placed.x1 << "," << placed.y1 << "-" << placed.x2 << ","
                               << placed.y2;
}

// A selection large enough to show its ghost as the outline of its extent (here the threshold is
// brought down to one item): R1 picked with a box, then dragged away from R2, to which a wire joins
// it. At each step of the pointer the window shows what a Redraw shows (the step paints the strips
// along the outline's and the frame's edges, where they were and where they are), and after the
// drop too, made under the progress box a drop of many items shows (here every drop shows it): the
// window's paints held while the box is up, it shows what a Redraw shows once the box closed. The
// wire is stretched, its end at R2 where it was; Undo takes the move back.
TEST_F(ScreenFeedback, ALargeSelectionsOutlineFollowsThePointerAndLeavesNoTrail) {
    struct largeFrom {
        const int outline = selection::ghostOutlineItems, progress = schAct::dropProgressItems;
        largeFrom() { selection::ghostOutlineItems = schAct::dropProgressItems = 1; }
        ~largeFrom() {
            selection::ghostOutlineItems = outline;
            schAct::dropProgressItems = progress;
            schAct::dropProgressShown = nullptr;
        }
    } large;
    static int boxes = 0;
    boxes = 0;
    schAct::dropProgressShown = [](HWND) { ++boxes; };
    ASSERT_TRUE(openWiredPage());
    auto ends = [&] {
        std::vector<std::pair<int, int>> out;
        pageItemListIter it(&st->pg->wires);
        for (schitem* w = it.first(); w; w = it.next()) {
            if (w->flags & ITEM_TRANSIENT) continue;
            for (list2pNode* n = static_cast<copper*>(w)->segments.head; n; n = n->next) {
                auto* s = static_cast<segment*>(n->data);
                if (s->flags & ITEM_TRANSIENT) continue;
                out.push_back({s->anchor.x, s->anchor.y});
                out.push_back({s->endPoint.x, s->endPoint.y});
            }
        }
        return out;
    };
    auto has = [](const std::vector<std::pair<int, int>>& v, int x, int y) {
        return std::find(v.begin(), v.end(), std::make_pair(x, y)) != v.end();
    };
    auto shownAsRedrawn = [&](const char* when) {
        const picture shown = now();  // before the Redraw
        const pixelBox stale = differing(shown, redrawn());
        EXPECT_EQ(0, stale.count) << when << ": differs in " << stale.x1 << "," << stale.y1 << "-" << stale.x2 << ","
                                  << stale.y2;
    };
    // A box around R1 picks it and leaves its frame.
    click(pixelOf(point{150, 350}));  // the window takes the presses that follow
    boxPick(point{180, 170}, point{260, 230});
    ASSERT_EQ(1, st->first.count());
    ASSERT_TRUE(st->first.ghostIsOutline());
    ASSERT_TRUE(st->first.boxValid);
    shownAsRedrawn("picked");
    const POINT from = pixelOf(point{220, 200});
    mouse(WM_LBUTTONDOWN, from, MK_LBUTTON);
    for (int i = 1; i <= 4; ++i) {
        mouse(WM_MOUSEMOVE, POINT{from.x - 15 * i, from.y + 20 * i}, MK_LBUTTON);
        ASSERT_EQ(12, st->actionState) << "moving";
        shownAsRedrawn(("step " + std::to_string(i)).c_str());
    }
    mouse(WM_LBUTTONUP, POINT{from.x - 60, from.y + 80}, 0);
    EXPECT_EQ(1, boxes) << "the drop showed its progress box";
    shownAsRedrawn("dropped");
    const point* at = item(1)->positionRef();
    ASSERT_NE(nullptr, at);
    ASSERT_NE(200, at->x) << "R1 moved";
    const int dx = at->x - 200, dy = at->y - 195;
    const auto moved = ends();
    EXPECT_TRUE(has(moved, 340, 200)) << "the wire keeps its end at R2";
    EXPECT_TRUE(has(moved, 240 + dx, 200 + dy)) << "the wire reaches R1's pin where it is now";
    EXPECT_FALSE(has(moved, 240, 200)) << "nothing ends where R1's pin was";
    app->frame()->routeCommand(57643);  // Undo
    ASSERT_NE(nullptr, item(1)->positionRef());
    EXPECT_EQ(200, item(1)->positionRef()->x) << "the move undone";
    EXPECT_EQ(195, item(1)->positionRef()->y);
    const auto undone = ends();
    EXPECT_TRUE(has(undone, 240, 200) && has(undone, 340, 200)) << "the wire as it was";
    EXPECT_FALSE(has(undone, 240 + dx, 200 + dy));
    shownAsRedrawn("undone");
}

// A large selection's outline dragged in four steps and dropped: at each step and after the drop
// the window shows what a Redraw that draws the whole page shows (not from the pixels a move keeps
// of the page). `start`: where the drag starts.
void ScreenFeedback::dragOutlineAsARedrawShowsIt(point start) {
    struct largeFrom {
        const int outline = selection::ghostOutlineItems, progress = schAct::dropProgressItems;
        largeFrom() { selection::ghostOutlineItems = 1, schAct::dropProgressItems = 1000000; }
        ~largeFrom() {
            selection::ghostOutlineItems = outline;
            schAct::dropProgressItems = progress;
            schAct::movesPaintFromBackdrop = 1;
        }
    } large;
    auto* actions = dynamic_cast<schAct*>(view->editing()->actions());
    ASSERT_NE(nullptr, actions);
    auto shownAsDrawn = [&](const std::string& when) {
        const picture shown = now();
        schAct::movesPaintFromBackdrop = 0;
        const picture drawn = redrawn();
        schAct::movesPaintFromBackdrop = 1;
        const pixelBox stale = differing(shown, drawn);
        EXPECT_EQ(0, stale.count) << when << ": differs in " << stale.x1 << "," << stale.y1 << "-" << stale.x2 << ","
                                  << stale.y2;
    };
    app->frame()->routeCommand(57642);  // Select All
    ASSERT_GE(st->first.count(), 3);
    ASSERT_TRUE(st->first.ghostIsOutline());
    const POINT from = pixelOf(start);
    mouse(WM_LBUTTONDOWN, from, MK_LBUTTON);
    for (int i = 1; i <= 4; ++i) {
        mouse(WM_MOUSEMOVE, POINT{from.x - 7 * i, from.y + 9 * i}, MK_LBUTTON);
        ASSERT_EQ(12, st->actionState) << "moving";
        const std::string step = "step " + std::to_string(i);
        shownAsDrawn(step);
        ASSERT_NE(nullptr, actions->drag);
        EXPECT_EQ(1, actions->drag->backdrop) << step << ": the page's pixels are kept";
    }
    mouse(WM_LBUTTONUP, POINT{from.x - 28, from.y + 36}, 0);
    shownAsDrawn("dropped");
}

// R1, R2 and the wire between them, all picked: the outline moves with no leg to stretch, so once
// a step is painted the window keeps its pixels of the page and later steps paint from them.
TEST_F(ScreenFeedback, AnOutlineWithNoLegToStretchShowsEachStepAsARedrawShowsIt) {
    ASSERT_TRUE(openWiredPage());
    click(pixelOf(point{150, 350}));  // the window takes the presses that follow
    dragOutlineAsARedrawShowsIt(point{220, 200});
    ASSERT_NE(nullptr, item(1)->positionRef());
    EXPECT_NE(200, item(1)->positionRef()->x) << "R1 moved";
}

// The same over rows of parts fitted to the window, where a pixel holds several units of the page:
// a part whose point rounds into a painted strip from just outside it is drawn there again.
TEST_F(ScreenFeedback, AnOutlineDraggedOverAFittedPageShowsEachStepAsARedrawShowsIt) {
    std::string parts;
    int id = 1;
    for (int row = 0; row < 40; ++row)
        for (int column = 0; column < 60; ++column, ++id)
            parts += "part " + std::to_string(id) + " R " + std::to_string(200 + 42 * column) + " " +
                     std::to_string(200 + 32 * row) + " h\na 0 ap 13 0 0 0 hln 100 REFDES=R" + std::to_string(id) +
                     "\n";
    const std::string body = "*page 1 0 0 0 iB\n@ports\n@parts\n" + parts +
                             "@conn\n@junction\n@attributes\na 0 s 0:13 0 0 0 hln 100 PAGENO=1\n@graphics\n";
    ASSERT_TRUE(openPage("rows", body, id + 1, id));
    app->frame()->routeCommand(5121);  // View > Fit
    click(pixelOf(point{100, 100}));   // the window takes the presses that follow
    dragOutlineAsARedrawShowsIt(point{200 + 42 * 30, 200 + 32 * 20});
}

// View > Fit on a design too tall for the usual zoom steps (its mapping is the fitted area's own)
// leaves the window room beside it: the zoom is the same across and down, so the window shows more
// than the fitted area. R1 dragged out into that room shows where it lands, and its undo clears it
// there; a drop of many items (here every drop, under the progress box) paints the whole window
// again, that room too. A picture dragged out there is drawn there, by a Redraw too.
TEST_F(ScreenFeedback, AnEditBesideAFittedDesignShowsInTheRoomTheWindowHasLeft) {
    const std::string body =
        "*page 1 0 0 0 iB\n@ports\n@parts\npart 1 R 200 100 h\na 0 ap 13 0 0 0 hln 100 "
        "REFDES=R1\npart 2 R 200 40000 h\na 0 ap 13 0 0 0 hln 100 REFDES=R2\n@conn\n@junction\n@attributes\n"
        "a 0 s 0:13 0 0 0 hln 100 PAGENO=1\n@graphics\n";
    // A picture among the parts, for the user to drag out.
    const std::string bitmap = std::string(SUITE_TEST_FIXTURES) + "/pictures/info24.bmp";
    ASSERT_TRUE(openPage("narrow", body + "i 34 i b 200 20000 360 24000 \"" + bitmap + "\"\n", 3, 3));
    app->frame()->routeCommand(5121);  // View > Fit
    ASSERT_EQ(0, staleNow().count) << "the design fitted";
    RECT client{};
    GetClientRect(window(), &client);
    ASSERT_LT(pixelOf(point{21000, 100}).x, client.right - 20)
        << "the window shows the page well past the design's right edge";
    click(pixelOf(point{10000, 20000}));  // the window takes the presses that follow
    struct largeFrom {
        const int outline = selection::ghostOutlineItems, progress = schAct::dropProgressItems;
        ~largeFrom() {
            selection::ghostOutlineItems = outline;
            schAct::dropProgressItems = progress;
        }
    } restore;
    for (const bool underTheBox : {false, true}) {
        SCOPED_TRACE(underTheBox ? "a drop under the progress box" : "a drop of one part");
        if (underTheBox) selection::ghostOutlineItems = schAct::dropProgressItems = 1;
        // R1 is a pixel or two at this zoom: a box around it picks it, and a press in the box drags.
        boxPick(point{0, 0}, point{1500, 600});
        ASSERT_EQ(1, st->first.count());
        dragAcross(point{700, 300}, point{20700, 300});
        ASSERT_GT(item(1)->positionRef()->x, 10000) << "R1 moved out beside the design";
        pixelBox stale = staleNow();
        EXPECT_EQ(0, stale.count) << "dropped: differs in " << stale.x1 << "," << stale.y1 << "-" << stale.x2 << ","
                                  << stale.y2;
        click(pixelOf(point{10000, 20000}));
        app->frame()->routeCommand(57643);  // Undo
        ASSERT_EQ(200, item(1)->positionRef()->x) << "the move undone";
        stale = staleNow();
        EXPECT_EQ(0, stale.count) << "undone: differs in " << stale.x1 << "," << stale.y1 << "-" << stale.x2 << ","
                                  << stale.y2;
    }
    // The picture dragged out there shows where it lands, in a Redraw too.
    click(pixelOf(point{10000, 20000}));
    boxPick(point{0, 19900}, point{1500, 24100});
    ASSERT_EQ(1, st->first.count());
    dragAcross(point{700, 22000}, point{20700, 22000});
    click(pixelOf(point{10000, 10000}));
    const picture shown = redrawn();
    const POINT a = pixelOf(point{20200, 20000}), b = pixelOf(point{20360, 24000});
    int painted = 0;
    for (int y = a.y + 1; y < b.y; ++y)
        for (int x = a.x + 1; x < b.x; ++x) painted += shown.at(x, y) != shown.at(client.right - 2, 2) ? 1 : 0;
    ASSERT_GT((b.x - a.x) * (b.y - a.y), 8) << "the picture spans a few pixels";
    EXPECT_GT(painted, (b.x - a.x) * (b.y - a.y) / 4) << "the picture shows where it was dragged";
}

// A part turned while it floats (Ctrl+R) turns about the pointer and shows as it will land (the
// window as a Redraw shows it, the ghost standing tall at the pointer); the click puts it down
// there, turned, and nothing of the ghost stays.
TEST_F(ScreenFeedback, AFloatingPartTurnsAboutThePointerAndLandsWhereClicked) {
    ASSERT_TRUE(openShown());
    const picture page = now();
    std::vector<std::uint32_t> before;
    pageItemListIter parts(&st->pg->parts);
    for (schitem* i = parts.first(); i; i = parts.next()) before.push_back(i->itemId);
    recentPartsOnThisWindow()->placeByName("R");
    ASSERT_EQ(8, st->actionState);
    const point at{240, 360};
    const POINT p = pixelOf(at);
    const POINT origin = pixelOf(point{0, 0}), step = pixelOf(point{15, 15});
    const int slack = std::max(3, static_cast<int>(step.x - origin.x));
    mouse(WM_MOUSEMOVE, p, 0);
    for (const int turns : {1, 2}) {
        SCOPED_TRACE(std::to_string(turns) + " turn(s)");
        app->frame()->routeCommand(4363);  // Edit > Rotate
        ASSERT_EQ(8, st->actionState) << "still floating";
        const picture shown = now();
        const pixelBox stale = differing(shown, redrawn());
        EXPECT_EQ(0, stale.count) << "differs in " << stale.x1 << "," << stale.y1 << "-" << stale.x2 << "," << stale.y2;
        const pixelBox ghost = differing(page, shown);
        ASSERT_FALSE(ghost.empty()) << "the ghost shows";
        EXPECT_TRUE(ghost.x1 - slack <= p.x && p.x <= ghost.x2 + slack && ghost.y1 - slack <= p.y &&
                    p.y <= ghost.y2 + slack)
            << "the ghost " << ghost.x1 << "," << ghost.y1 << "-" << ghost.x2 << "," << ghost.y2
            << " is at the pointer " << p.x << "," << p.y;
        if (turns == 1) EXPECT_GT(ghost.y2 - ghost.y1, ghost.x2 - ghost.x1) << "it stands tall";
        else EXPECT_GT(ghost.x2 - ghost.x1, ghost.y2 - ghost.y1) << "it lies again, turned round";
    }
    app->frame()->routeCommand(4363);  // a third turn: tall again
    click(p);
    schitem* landed = nullptr;
    for (schitem* i = parts.first(); i; i = parts.next())
        if (std::find(before.begin(), before.end(), i->itemId) == before.end()) landed = i;
    ASSERT_NE(nullptr, landed) << "the click put the part down";
    box b;
    landed->bounds(&b);
    b.normalize();
    EXPECT_EQ(2700, landed->angle());
    EXPECT_GT(b.y2 - b.y1, b.x2 - b.x1);
    EXPECT_TRUE(b.x1 - 15 <= at.x && at.x <= b.x2 + 15 && b.y1 - 15 <= at.y && at.y <= b.y2 + 15)
        << "landed at " << b.x1 << "," << b.y1 << "-" << b.x2 << "," << b.y2;
    const pixelBox stale = staleNow();
    EXPECT_EQ(0, stale.count) << "landed: differs in " << stale.x1 << "," << stale.y1 << "-" << stale.x2 << ","
                              << stale.y2;
}

// The zoom keys with the pointer over the window zoom about the pointer at once (the page point
// under it stays under it); the bar's Zoom In and Out keep the middle of the view in the middle.
TEST_F(ScreenFeedback, ZoomKeysZoomAboutThePointerAndTheBarAboutTheMiddleOfTheView) {
    ASSERT_TRUE(openShown());
    schWnd* w = view->editing();
    auto pageAt = [&](POINT p) {
        point q{p.x, p.y};
        w->device->beginDraw(1, nullptr, nullptr);
        w->device->deviceToLogical(&q);
        w->device->endDraw(1, nullptr);
        return q;
    };
    const point at{340, 300};
    const POINT p = pixelOf(at);
    POINT onScreen = p;
    ClientToScreen(window(), &onScreen);
    SetCursorPos(onScreen.x, onScreen.y);
    for (const UINT command : {5122u, 5123u}) {  // View > In, View > Out
        SCOPED_TRACE(command);
        const int zoom = w->device->zoom;
        app->frame()->routeCommand(command);
        EXPECT_EQ(1, st->actionState) << "no point is asked for";
        EXPECT_NE(zoom, w->device->zoom);
        const point under = pageAt(p);
        EXPECT_NEAR(at.x, under.x, 2);
        EXPECT_NEAR(at.y, under.y, 2);
    }
    RECT client{};
    GetClientRect(window(), &client);
    const POINT middle{client.right / 2, client.bottom / 2};
    SetCursorPos(-100, -100);                      // over the bar, away from the window
    for (const UINT command : {33010u, 33011u}) {  // the bar's Zoom In, Zoom Out
        SCOPED_TRACE(command);
        const point before = pageAt(middle);
        const int zoom = w->device->zoom;
        app->frame()->routeCommand(command);
        EXPECT_NE(zoom, w->device->zoom);
        const point after = pageAt(middle);
        EXPECT_NEAR(before.x, after.x, 15) << "within a grid step";
        EXPECT_NEAR(before.y, after.y, 15);
    }
}

// After each ordinary command the window shows what a Redraw shows, with no Redraw: a part
// placed and turned while it floats, a wire labelled by a double click, labelled again by Edit >
// Label, that undone and redone, a part dragged so its wire follows with a jog, that undone and
// redone, the part rotated, flipped, copied, deleted, undone and redone, a paste put down twice,
// Select All, the selection copied to the clipboard as a picture (painted without its marks for
// the pixels) and a click on nothing.
TEST_F(ScreenFeedback, AfterEachCommandTheWindowShowsWhatARedrawShows) {
    ASSERT_TRUE(openShown());
    modeltest::scriptedAttributeDialogs editors;
    editors.newValue = "N1";
    auto route = [&](UINT id) { app->frame()->routeCommand(id); };
    auto rightClick = [&](point p) {
        mouse(WM_RBUTTONDOWN, pixelOf(p), MK_RBUTTON);
        mouse(WM_RBUTTONUP, pixelOf(p), 0);
    };
    auto doubleClick = [&](point p) {
        click(pixelOf(p));
        mouse(WM_LBUTTONDBLCLK, pixelOf(p), MK_LBUTTON);
        mouse(WM_LBUTTONUP, pixelOf(p), 0);
    };
    struct step {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"a part floating",
         [&] {
             recentPartsOnThisWindow()->placeByName("R");
             mouse(WM_MOUSEMOVE, pixelOf(point{240, 360}), 0);
         }},
        {"the floating part turned", [&] { route(4363); }},
        {"the part put down",
         [&] {
             click(pixelOf(point{240, 360}));
         }},
        {"placing ended",
         [&] {
             rightClick(point{240, 360});
         }},
        {"the wire labelled by a double click",
         [&] {
             doubleClick(point{150, 200});
         }},
        {"the wire picked",
         [&] {
             click(pixelOf(point{150, 200}));
         }},
        {"the wire labelled by Edit > Label",
         [&] {
             editors.newValue = "N2";
             route(4360);
         }},
        {"the label let go",
         [&] {
             click(pixelOf(point{150, 380}));
         }},
        {"the label undone", [&] { route(57643); }},
        {"the label redone", [&] { route(57644); }},
        {"R1 picked",
         [&] {
             click(pixelOf(point{220, 200}));
         }},
        {"R1 dragged, its wire following with a jog",
         [&] {
             const POINT r1 = pixelOf(point{220, 200});
             mouse(WM_LBUTTONDOWN, r1, MK_LBUTTON);
             for (int i = 1; i <= 3; ++i) mouse(WM_MOUSEMOVE, POINT{r1.x + 10 * i, r1.y + 15 * i}, MK_LBUTTON);
             mouse(WM_LBUTTONUP, POINT{r1.x + 30, r1.y + 45}, 0);
         }},
        {"the drag let go",
         [&] {
             click(pixelOf(point{150, 380}));
         }},
        {"the drag undone", [&] { route(57643); }},
        {"the drag redone", [&] { route(57644); }},
        {"R1 rotated", [&] { route(4363); }},
        {"R1 flipped", [&] { route(4364); }},
        {"R1 copied", [&] { route(57634); }},
        {"R1 deleted", [&] { route(4358); }},
        {"undone", [&] { route(57643); }},
        {"redone", [&] { route(57644); }},
        {"the paste floating",
         [&] {
             route(57637);
             mouse(WM_MOUSEMOVE, pixelOf(point{120, 330}), 0);
         }},
        {"the paste put down",
         [&] {
             click(pixelOf(point{120, 330}));
         }},
        {"the paste ended",
         [&] {
             rightClick(point{120, 330});
         }},
        {"pasted again",
         [&] {
             route(57637);
             mouse(WM_MOUSEMOVE, pixelOf(point{420, 160}), 0);
         }},
        {"the second paste put down",
         [&] {
             click(pixelOf(point{420, 160}));
         }},
        {"the second paste ended",
         [&] {
             rightClick(point{420, 160});
         }},
        {"Select All", [&] { route(57642); }},
        {"copied to the clipboard as a picture", [&] { route(4357); }},
        {"nothing picked",
         [&] {
             click(pixelOf(point{150, 380}));
         }},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        const pixelBox stale = staleNow();
        EXPECT_EQ(0, stale.count) << "differs in " << stale.x1 << "," << stale.y1 << "-" << stale.x2 << "," << stale.y2;
    }
    EXPECT_EQ(2, editors.oneRuns) << "the double click and Edit > Label edited the wire's label";
}

// A page of many labelled parts, each with a wire to the next along its row: enough that a command
// over all of them tells the page's windows to repaint all they show rather than each item's place.
// Select All from the menu, Delete, Undo, Redo, Undo again, Select All, a drag of the whole
// selection and a click on nothing: after each the window shows what a Redraw shows.
TEST_F(ScreenFeedback, CommandsOverAWholeLargePageLeaveTheWindowAsARedrawShowsIt) {
    constexpr int across = 40, down = 32, parts = across * down;
    std::string body = "*page 1 0 0 0 iC\n@ports\n@parts\n";
    std::string wires;
    int next = parts + 1;
    for (int i = 0; i < parts; ++i) {
        const int x = 60 + (i % across) * 80, y = 60 + (i / across) * 60;
        body += "part " + std::to_string(i + 1) + " R " + std::to_string(x) + " " + std::to_string(y) +
                " h\na 0 ap 13 0 0 0 hln 100 REFDES=R" + std::to_string(i + 1) + "\n";
        if (i % across == across - 1) continue;
        const int id = next;
        next += 2;
        wires += "w " + std::to_string(id) + "\na 0 sr 3 0 0 0 hln 100 LABEL=W" + std::to_string(i + 1) + "\ns " +
                 std::to_string(x + 40) + " " + std::to_string(y + 5) + " " + std::to_string(x + 80) + " " +
                 std::to_string(y + 5) + " " + std::to_string(id + 1) + "\n";
    }
    body += "@conn\n" + wires + "@junction\n@attributes\na 0 s 0:13 0 0 0 hln 100 PAGENO=1\n@graphics\n";
    ASSERT_TRUE(openPage("large", body, next, parts + 1));
    auto route = [&](UINT id) { app->frame()->routeCommand(id); };
    route(5126);  // View > Entire Page: every part shows
    ASSERT_EQ(0, staleNow().count) << "the page as opened";
    const POINT part = pixelOf(point{60 + 80 * (across / 2), 60 + 60 * (down / 2)});
    struct step {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"Select All", [&] { route(57642); }},
        {"Delete", [&] { route(4358); }},
        {"Undo", [&] { route(57643); }},
        {"Redo", [&] { route(57644); }},
        {"Undo again", [&] { route(57643); }},
        {"Select All again", [&] { route(57642); }},
        {"the selection dragged",
         [&] {
             mouse(WM_MOUSEMOVE, part, 0);
             mouse(WM_LBUTTONDOWN, part, MK_LBUTTON);
             for (int i = 1; i <= 4; ++i) mouse(WM_MOUSEMOVE, POINT{part.x + 8 * i, part.y + 6 * i}, MK_LBUTTON);
             mouse(WM_LBUTTONUP, POINT{part.x + 32, part.y + 24}, 0);
         }},
        {"the drag undone", [&] { route(57643); }},
        {"the drag redone", [&] { route(57644); }},
        {"nothing picked",
         [&] {
             click(pixelOf(point{30, 30}));
         }},
    };
    int visibleParts = -1;
    for (const step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        const pixelBox stale = staleNow();
        EXPECT_EQ(0, stale.count) << "differs in " << stale.x1 << "," << stale.y1 << "-" << stale.x2 << "," << stale.y2;
        pageItemListIter it(&st->pg->parts);
        int count = 0;
        for (schitem* i = it.first(); i; i = it.next()) count += (i->flags & ITEM_TRANSIENT) ? 0 : 1;
        if (std::string(s.name) == "Delete") EXPECT_EQ(0, count) << "every part went";
        if (std::string(s.name) == "Select All") visibleParts = count;
    }
    EXPECT_EQ(parts, visibleParts);
}

// Every paste of a copy follows the pointer and lands where clicked, the second as the first: its
// ghost shows at the pointer and the copy is put down there.
TEST_F(ScreenFeedback, EachPasteFollowsThePointerAndLandsWhereClicked) {
    ASSERT_TRUE(openShown());
    click(pixelOf(point{220, 200}));    // R1's body
    app->frame()->routeCommand(57634);  // Copy
    click(pixelOf(point{150, 350}));    // let go
    const POINT origin = pixelOf(point{0, 0}), step = pixelOf(point{15, 15});
    const int slack = std::max(3, static_cast<int>(step.x - origin.x));
    std::vector<std::uint32_t> seen;
    pageItemListIter parts(&st->pg->parts);
    for (schitem* i = parts.first(); i; i = parts.next()) seen.push_back(i->itemId);
    // One paste put down three times (each click puts a copy down and the paste goes on), ended
    // with a right click, then a paste of its own.
    const point places[] = {{120, 330}, {420, 160}, {300, 380}, {440, 360}};
    for (const point& at : places) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        const bool fresh = &at == &places[0] || &at == &places[3];
        if (fresh) {
            app->frame()->routeCommand(57637);  // Paste
            ASSERT_EQ(10, st->actionState);
        }
        const POINT p = pixelOf(at);
        mouse(WM_MOUSEMOVE, POINT{p.x - 40, p.y - 40}, 0);
        const picture page = now();
        mouse(WM_MOUSEMOVE, p, 0);
        const picture shown = now();
        const pixelBox moved = differing(page, shown);
        ASSERT_FALSE(moved.empty()) << "the ghost follows the pointer";
        // Where the ghost stands now: what differs from the window with the ghost gone.
        pixelBox ghost;
        for (int y = moved.y1; y <= moved.y2; ++y)
            for (int x = moved.x1; x <= moved.x2; ++x)
                if (x >= p.x - slack && y >= p.y - slack && shown.at(x, y) != page.at(x, y)) ghost.add(x, y);
        ASSERT_FALSE(ghost.empty()) << "the ghost shows at the pointer";
        EXPECT_LE(std::abs(ghost.x1 - static_cast<int>(p.x)), slack) << "at the pointer";
        EXPECT_LE(std::abs(ghost.y1 - static_cast<int>(p.y)), slack);
        click(p);
        if (&at == &places[2] || &at == &places[3]) {
            mouse(WM_RBUTTONDOWN, p, MK_RBUTTON);
            mouse(WM_RBUTTONUP, p, 0);
        }
        schitem* landed = nullptr;
        for (schitem* i = parts.first(); i; i = parts.next())
            if (std::find(seen.begin(), seen.end(), i->itemId) == seen.end()) landed = i;
        ASSERT_NE(nullptr, landed) << "a copy was put down";
        seen.push_back(landed->itemId);
        box b;
        landed->bounds(&b);
        b.normalize();
        EXPECT_NEAR(at.x, b.x1, 15) << "where clicked: " << b.x1 << "," << b.y1;
        EXPECT_NEAR(at.y, b.y1, 15);
    }
}

}  // namespace

namespace {

// A new design's window opens near enough that a placed part's reference reads: the text of the
// reference layer (a shipped part's reference at its own size, 100) is at least 10 pixels high,
// as the window shows it once the frame has laid it out. The whole sheet across the window made
// it about 6.
TEST_F(ScreenFeedback, ANewDesignOpensWhereAPlacedPartsReferenceReads) {
    ASSERT_TRUE(start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n")}));
    view = dynamic_cast<editDesignView*>(app->frame()->activeView());
    ASSERT_NE(nullptr, view);
    plat::pumpPending();
    schWnd* w = view->editing();
    RECT client{};
    GetClientRect(w->window, &client);
    int height = theLayers().layer(LAYER_REFDES).info.FontHeight, unused = 0;
    w->device->beginDraw(1, nullptr, nullptr);
    w->device->logicalToDeviceDistance(&height, &unused);
    point origin, size;
    w->device->getView(&origin, &size, 0);
    w->device->endDraw(1, nullptr);
    EXPECT_GE(height, 10) << "the reference text is " << height << " pixels high in a window of " << client.right
                          << " x " << client.bottom;
    EXPECT_EQ(0, origin.x) << "the sheet's top left corner shows";
    EXPECT_EQ(0, origin.y);
}

}  // namespace
