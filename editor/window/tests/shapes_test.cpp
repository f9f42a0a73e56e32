// The shapes drawn with the mouse, driven through the action manager's events on a small page:
// boxes and text boxes (a degenerate box is cancelled), circles (kept in the first quadrant,
// cancelled at their centre), arcs (a second point on the start is asked for again), polylines
// (a right click after the first point leaves nothing, a double click adds no vertex twice),
// the move of a polyline vertex and the reshape of a box or block by its mark (Esc puts them
// back, a block refuses a size its pins do not fit), and in-place text entry. After each
// sequence the page's graphics, the undo steps, the state, the cursor and the prompt are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/draw/shapes.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/blocksym.h"
#include "editor/model/conductors.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/schgraph.h"
#include "editor/model/symitems.h"
#include "editor/model/textbox.h"
#include "editor/model/zborder.h"
#include "editor/window/rubberband.h"
#include "editor/window/schact.h"
#include "editor/window/tests/wintest.h"
#include "editor/window/textentry.h"
#include "platform/base/msgloop.h"

namespace {

// The main frame's status bar as the tests see it: the last text.
struct statusRecorder : editStatusBar {
    std::string text;
    void setText(const char* t) override { text = t ? t : ""; }
    void setTextId(int id) override { text = "#" + std::to_string(id); }
    void setCursorPos(int, int) override {}
};

// A design that shows its instance attributes when asked to.
struct instanceDesign : modeltest::testDesign {
    int applied = 0;
    int targetsApplied() override { return applied; }
};

class ShapesTest : public wintest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        pg.setLocation(&design2, &where);
        schAct::installActions();
        act = new schAct(win.get());
        act->st.pg = &pg;
        win->setActions(act);
        win->statusBar = &status;
        cfg_stayOnGrid.setValue(0);
        // Text boxes lay out on the run's measuring device, as the program's first window gives it.
        measureTextsWith(win.get());
    }
    void TearDown() override {
        clearActionHandlers();
        win->statusBar = nullptr;
        WindowTest::TearDown();
    }
    schState& st() { return act->st; }
    void ev(int code, point p) {
        if (code == evLeftUp || code == evLeftDrag || code == evShiftLeftUp || code == evDoubleClick)
            st().x = p.x, st().y = p.y;
        win->device->beginDraw(1, nullptr, nullptr);
        act->event(code, &p);
        win->device->endDraw(1, nullptr);
    }
    // A click: the release (a move to the point first, as the pointer gets there).
    void click(point p) {
        ev(evMove, p);
        ev(evLeftUp, p);
    }
    void key(int vk) {
        win->device->beginDraw(1, nullptr, nullptr);
        act->keyDown(vk);
        win->device->endDraw(1, nullptr);
    }
    std::vector<schGraph*> graphics() {
        std::vector<schGraph*> out;
        pageItemListIter it(&pg.graphics);
        for (schitem* g = it.first(); g; g = it.next()) out.push_back(static_cast<schGraph*>(g));
        return out;
    }
    schGraph* only() {
        auto g = graphics();
        return g.size() == 1 ? g[0] : nullptr;
    }
    // Undo steps on the page: the page's step counter.
    int steps() { return pg.currentStamp; }
    // Nothing under way is left in the state, the window is idle with the arrow and no prompt.
    void expectIdle() {
        EXPECT_EQ(st().actionState, 1);
        EXPECT_EQ(st().shapeInProgress, nullptr);
        EXPECT_EQ(st().reshapeCopy, nullptr);
        EXPECT_EQ(act->cursorKind, 0);
        EXPECT_EQ(status.text, "");
    }
    // What the reshape by a mark leaves in the state when it begins: the item's primitive kept as
    // it was and a working copy with the grabbed point as its moving corner or vertex.
    void beginReshape(schitem* item, int state, point mark) {
        st().savedShape = item->graphic() ? item->graphic()->clone() : new zrect;
        st().reshapeCopy = st().savedShape->clone();
        st().reshapeCopy->beginResize(&mark, 0);
        st().currentGraphic = item;
        st().first.refPoint = point{0, 0};
        st().first.offset = mark;
        st().actionState = state;
    }
    schGraph* addGraphic(const gprim& g) {
        auto* item = new schGraph(&g);
        item->addToPage(&pg, 0);
        return item;
    }

    instanceDesign design2;
    schAct* act = nullptr;
    statusRecorder status;
};

bool same(point a, point b) { return a.x == b.x && a.y == b.y; }

// A box and a text box from two corners; one that is a line in either direction, or a right
// click, is cancelled: no item, no step, the window idle.
TEST_F(ShapesTest, BoxesFromTwoCornersAndTheDegenerateOnesCancelled) {
    const struct {
        int start;
        point second;
        int event;
        bool made;
    } cases[] = {
        {20, {60, 40}, evLeftUp, true},   {20, {60, 10}, evLeftUp, false},      {20, {10, 40}, evLeftUp, false},
        {20, {60, 40}, evRightUp, false}, {20, {60, 40}, evShiftRightUp, true}, {30, {10, 10}, evLeftUp, false},
        {30, {60, 40}, evRightUp, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.second.x << "," << c.second.y << " event " << c.event);
        const int before = steps();
        const std::size_t count = graphics().size();
        st().actionState = c.start;
        click({10, 10});
        EXPECT_EQ(st().actionState, c.start + 1);
        EXPECT_EQ(status.text, "Select point to end the box");
        ev(evMove, {30, 20});
        ev(evMove, c.second);
        auto* r = dynamic_cast<zrect*>(st().shapeInProgress);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(same(r->corner2, c.second)) << "the corner follows the pointer";
        ev(c.event, c.second);
        expectIdle();
        ASSERT_EQ(graphics().size(), count + (c.made ? 1 : 0));
        EXPECT_EQ(steps(), before + (c.made ? 1 : 0));
        if (!c.made) continue;
        schGraph* g = graphics().back();
        auto* made = dynamic_cast<zrect*>(g->prim);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->display.getLayerDefault(), &theLayers().layer(LAYER_ANN_GRAPHICS).info);
        EXPECT_TRUE(same(made->corner1, {10, 10}) && same(made->corner2, c.second));
        EXPECT_EQ(st().currentGraphic, g);
        EXPECT_TRUE(g->isSelected());
    }
    ASSERT_EQ(1, pg.undo());
    pg.commitStep();
    EXPECT_EQ(graphics().size(), 1u);
}

// Stay on grid snaps every point; a box begun left of or above the page starts on its edge.
TEST_F(ShapesTest, PointsSnapToTheGridAndStartOnThePage) {
    cfg_stayOnGrid.setValue(1);
    st().actionState = 20;
    click({-13, 14});
    auto* r = dynamic_cast<zrect*>(st().shapeInProgress);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(same(r->corner1, {0, 10}));
    click({47, 52});
    ASSERT_NE(only(), nullptr);
    auto* made = static_cast<zrect*>(only()->prim);
    EXPECT_TRUE(same(made->corner2, {50, 50}));
}

// The circle's radius is the distance to the finishing point, cut so that the circle crosses
// neither axis; its centre never lies below 1; a finish on the centre cancels it.
TEST_F(ShapesTest, CirclesStayInTheFirstQuadrantAndOneOfNoSizeIsCancelled) {
    const struct {
        point centre, end;
        point expectCentre;
        int radius;  // 0: cancelled
    } cases[] = {
        {{50, 50}, {80, 90}, {50, 50}, 50},     {{20, 100}, {80, 100}, {20, 100}, 20},
        {{100, 30}, {100, 130}, {100, 30}, 30}, {{-5, -5}, {40, 40}, {1, 1}, 1},
        {{60, 60}, {60, 60}, {60, 60}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre.x << "," << c.centre.y);
        const std::size_t count = graphics().size();
        const int before = steps();
        st().actionState = 22;
        click(c.centre);
        EXPECT_EQ(st().actionState, 23);
        EXPECT_EQ(status.text, "Select point to end the circle");
        auto* in = dynamic_cast<circle*>(st().shapeInProgress);
        ASSERT_NE(in, nullptr);
        EXPECT_TRUE(same(in->centre, c.expectCentre));
        click(c.end);
        expectIdle();
        ASSERT_EQ(graphics().size(), count + (c.radius ? 1 : 0));
        EXPECT_EQ(steps(), before + (c.radius ? 1 : 0));
        if (!c.radius) continue;
        auto* made = dynamic_cast<circle*>(graphics().back()->prim);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->radius, c.radius);
        EXPECT_TRUE(same(made->centre, c.expectCentre));
    }
    st().actionState = 22;
    click({40, 40});
    ev(evRightUp, {50, 50});
    expectIdle();
    EXPECT_EQ(graphics().size(), 4u);
}

// An arc: a second point on the start keeps state 27 and changes nothing; the second point
// ends it, the third bends it; a right click in any of its states leaves nothing.
TEST_F(ShapesTest, ArcsSecondPointOnTheStartIsAskedForAgain) {
    st().actionState = 26;
    click({10, 10});
    EXPECT_EQ(st().actionState, 27);
    EXPECT_EQ(status.text, "Select second point as end of the arc");
    auto* a = dynamic_cast<arc*>(st().shapeInProgress);
    ASSERT_NE(a, nullptr);
    ev(evLeftUp, {10, 10});
    EXPECT_EQ(st().actionState, 27);
    EXPECT_EQ(st().shapeInProgress, a);
    EXPECT_TRUE(same(a->end, {10, 10}));
    ev(evMove, {40, 10});
    EXPECT_TRUE(same(a->mid, {40, 10}) && same(a->end, {40, 10}));
    ev(evLeftUp, {40, 10});
    EXPECT_EQ(st().actionState, 28);
    EXPECT_EQ(status.text, "Select thrid point on the arc");
    ev(evMove, {25, 30});
    click({25, 30});
    expectIdle();
    ASSERT_NE(only(), nullptr);
    auto* made = dynamic_cast<arc*>(only()->prim);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(same(made->start, {10, 10}) && same(made->mid, {25, 30}) && same(made->end, {40, 10}));
    EXPECT_EQ(made->display.getLayerDefault(), &theLayers().layer(LAYER_ANN_GRAPHICS).info);

    for (int cancelIn : {26, 27, 28}) {
        SCOPED_TRACE(cancelIn);
        const int before = steps();
        st().actionState = 26;
        if (cancelIn >= 27) click({100, 100});
        if (cancelIn >= 28) click({140, 100});
        ev(evRightUp, {150, 120});
        expectIdle();
        EXPECT_EQ(graphics().size(), 1u);
        EXPECT_EQ(steps(), before);
    }
}

// Polylines: a move before the first point does nothing; a right click after the first point
// leaves no item; a click on the last fixed vertex adds nothing; a double click ends the line at
// its point without a second vertex there; a right click keeps the fixed vertices.
TEST_F(ShapesTest, PolylinesFromClickedVertices) {
    st().actionState = 24;
    ev(evMove, {5, 5});
    EXPECT_EQ(st().shapeInProgress, nullptr);
    click({0, 0});
    EXPECT_EQ(st().actionState, 25);
    EXPECT_EQ(status.text, "Select point to end the segment");
    ev(evMove, {30, 0});
    ev(evRightUp, {30, 0});
    expectIdle();
    EXPECT_TRUE(graphics().empty());
    EXPECT_EQ(steps(), 1);

    auto vertices = [](polyline* pl) {
        std::vector<std::pair<int, int>> v;
        for (int i = 0; pl && i < pl->vertexCount(); ++i) v.push_back({pl->vertex(i)->x, pl->vertex(i)->y});
        return v;
    };
    using list = std::vector<std::pair<int, int>>;
    st().actionState = 24;
    click({0, 0});
    click({50, 0});
    auto* pl = dynamic_cast<polyline*>(st().shapeInProgress);
    ASSERT_NE(pl, nullptr);
    EXPECT_EQ(vertices(pl), (list{{0, 0}, {50, 0}, {50, 0}}));
    click({50, 0});
    EXPECT_EQ(vertices(pl), (list{{0, 0}, {50, 0}, {50, 0}})) << "a click on the last fixed vertex adds nothing";
    click({50, 30});
    ev(evDoubleClick, {50, 30});
    expectIdle();
    ASSERT_NE(only(), nullptr);
    EXPECT_EQ(vertices(dynamic_cast<polyline*>(only()->prim)), (list{{0, 0}, {50, 0}, {50, 30}}));
    EXPECT_EQ(steps(), 2);

    st().actionState = 24;
    click({100, 100});
    click({150, 100});
    click({150, 150});
    ev(evMove, {170, 170});
    ev(evRightUp, {170, 170});
    expectIdle();
    ASSERT_EQ(graphics().size(), 2u);
    EXPECT_EQ(vertices(dynamic_cast<polyline*>(graphics().back()->prim)), (list{{100, 100}, {150, 100}, {150, 150}}));
    EXPECT_EQ(steps(), 3);
}

// The move of a polyline's vertex: Esc puts the item back as it was with no step; a release
// makes the item's new version with the vertex moved, which undo takes back.
TEST_F(ShapesTest, AVertexMoveCommitsOrEscRestoresIt) {
    polyline shape;
    shape.appendVertex({0, 0});
    shape.appendVertex({50, 0});
    shape.appendVertex({50, 50});
    schGraph* item = addGraphic(shape);
    const int before = steps();
    beginReshape(item, 29, {50, 0});
    ev(evLeftDrag, {70, 10});
    EXPECT_TRUE(same(*static_cast<polyline*>(st().reshapeCopy)->vertex(1), {70, 10}));
    key(VK_ESCAPE);
    expectIdle();
    EXPECT_EQ(st().savedShape, nullptr);
    EXPECT_EQ(only(), item);
    EXPECT_TRUE(same(*static_cast<polyline*>(item->prim)->vertex(1), {50, 0}));
    EXPECT_EQ(steps(), before);

    beginReshape(item, 29, {50, 0});
    ev(evLeftDrag, {70, 10});
    ev(evLeftUp, {80, 10});
    expectIdle();
    schGraph* now = only();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, item);
    EXPECT_EQ(st().currentGraphic, now);
    EXPECT_TRUE(same(*static_cast<polyline*>(now->prim)->vertex(1), {80, 10}));
    EXPECT_EQ(steps(), before + 1);
    ASSERT_EQ(1, pg.undo());
    pg.commitStep();
    EXPECT_EQ(only(), item);
}

// A box reshaped by its mark: Esc leaves it as it was; a release gives its new version.
TEST_F(ShapesTest, ABoxReshapeCancelledOrFinished) {
    schGraph* item = addGraphic(zrect(10, 10, 60, 40, LAYER_ANN_GRAPHICS));
    const int before = steps();
    beginReshape(item, 21, {60, 40});
    ev(evLeftDrag, {90, 70});
    key(VK_ESCAPE);
    expectIdle();
    EXPECT_EQ(only(), item);
    EXPECT_TRUE(same(static_cast<zrect*>(item->prim)->corner2, {60, 40}));
    EXPECT_EQ(steps(), before);

    beginReshape(item, 21, {10, 10});
    ev(evLeftDrag, {0, 5});
    ev(evLeftUp, {0, 5});
    expectIdle();
    ASSERT_NE(only(), nullptr);
    box b;
    only()->bounds(&b);
    b.normalize();
    EXPECT_EQ(b.x1, 0);
    EXPECT_EQ(b.y1, 5);
    EXPECT_EQ(b.x2, 60);
    EXPECT_EQ(b.y2, 40);
    EXPECT_EQ(steps(), before + 1);
}

// A block resized by its corner: a size its pins would not fit is not taken, the outline stays
// at the last size taken and the release makes that size; undo gives the old size back.
TEST_F(ShapesTest, ABlockResizeStopsWhereItsPinsWouldNotFit) {
    block* b = block::newBlock();
    b->buildSymbolFromPorts({{"I", 'i'}, {"I2", 'i'}, {"I3", 'i'}, {"O", 'o'}});
    b->resizeTo(box{0, 0, 50, 80}, nullptr);
    b->itemId = design2.nextItemId();
    b->addToPage(&pg, 0);
    auto boxOf = [](schitem* item) {
        box r = static_cast<block*>(item)->placedBox;
        r.normalize();
        return r;
    };
    const box was = boxOf(b);
    ASSERT_EQ(was.x2 - was.x1, 50);
    ASSERT_EQ(was.y2 - was.y1, 80);
    int lowest = 0;  // the lowest pin on the left edge
    for (int i = 0; i < b->pinCount; ++i)
        if (b->pins[i].at.x == was.x1) lowest = std::max(lowest, b->pins[i].at.y - was.y1);
    ASSERT_GE(lowest, 40);
    const int before = steps();
    st().savedShape = new zrect(was.x1, was.y1, was.x2, was.y2, LAYER_ANN_GRAPHICS);
    st().reshapeCopy = st().savedShape->clone();
    st().currentGraphic = b;
    st().first.offset = point{was.x2, was.y2};
    st().actionState = 21;
    const point taken{was.x1 + 70, was.y1 + lowest + 10}, refused{was.x1 + 70, was.y1 + lowest - 10};
    ev(evLeftDrag, taken);
    auto* copy = static_cast<zrect*>(st().reshapeCopy);
    EXPECT_TRUE(same(copy->corner2, taken));
    ev(evLeftDrag, refused);  // the lowest left pin would fall outside
    EXPECT_TRUE(same(copy->corner2, taken)) << "the refused size is not taken";
    ev(evLeftUp, refused);
    expectIdle();
    ASSERT_NE(st().currentGraphic, nullptr);
    ASSERT_TRUE(st().currentGraphic->isBlock());
    const box now = boxOf(st().currentGraphic);
    EXPECT_EQ(now.x2 - now.x1, 70);
    EXPECT_EQ(now.y2 - now.y1, lowest + 10);
    EXPECT_EQ(steps(), before + 1);
    ASSERT_EQ(1, pg.undo());
    pg.commitStep();
    pageItemListIter it(&pg.parts);
    schitem* shown = it.first();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(boxOf(shown).y2 - boxOf(shown).y1, 80);
}

// A block resized by its corner with a wire on its right pin: the rubber band drags the wire
// along with the pin, and the release makes the wire again, joined to the pin where it now is.
TEST_F(ShapesTest, ABlockResizeTakesTheWireOnItsPinAlong) {
    cfg_rubberband.setValue(1);
    block* b = block::newBlock();
    b->buildSymbolFromPorts({{"I", 'i'}, {"O", 'o'}});
    b->resizeTo(box{0, 0, 50, 80}, nullptr);
    b->itemId = design2.nextItemId();
    b->addToPage(&pg, 0);
    point pin{-1, -1};
    for (int i = 0; i < b->pinCount; ++i)
        if (b->pins[i].at.x == 50) pin = b->pins[i].at;
    ASSERT_EQ(pin.x, 50);
    modeltest::pageBuilder(pg).addWire(pin, {pin.x + 60, pin.y});
    b->connectPinsOnPage(&pg);
    const point mark{50, 80};
    st().savedShape = new zrect(0, 0, 50, 80, LAYER_ANN_GRAPHICS);
    st().reshapeCopy = st().savedShape->clone();
    st().currentGraphic = b;
    st().first.offset = mark;
    st().actionState = 21;
    act->drag = std::make_unique<rbDragSession>(1, cfg_orthogonal.value, cfg_schgridsize.value);
    collectRubberBand(*act->drag, pg, {b}, &mark);
    act->drag->begin(mark, &mark);
    ev(evLeftDrag, {70, 90});
    ev(evLeftUp, {70, 90});
    expectIdle();
    EXPECT_EQ(act->drag, nullptr);
    auto* now = dynamic_cast<block*>(st().currentGraphic);
    ASSERT_NE(now, nullptr);
    point moved{-1, -1};
    for (int i = 0; i < now->pinCount; ++i)
        if (now->pins[i].at.x == 70) moved = now->pins[i].at;
    ASSERT_EQ(moved.x, 70) << "the right pin follows its edge";
    ASSERT_EQ(pg.wires.count(), 1);
    pageItemListIter it(&pg.wires);
    auto* w = static_cast<copper*>(it.first());
    EXPECT_GT(w->endsAt(moved, 1), 0) << "the wire ends at the pin's new place";
    EXPECT_EQ(w->segmentCount(), 1);
    EXPECT_TRUE(w->hasJunctionWith(now, moved)) << "and is joined to it there";
}

// Every shape is drawn inverting the window, so that its second drawing takes it away: a shape
// followed with the pointer and cancelled leaves the window's picture as it was.
TEST_F(ShapesTest, ACancelledShapeLeavesTheWindowAsItWas) {
    auto picture = [&]() {
        std::vector<COLORREF> pixels;
        const HDC dc = GetDC(view);
        for (int y = 0; y < 300; y += 2)
            for (int x = 0; x < 400; x += 2) pixels.push_back(GetPixel(dc, x, y));
        ReleaseDC(view, dc);
        return pixels;
    };
    const struct {
        int start;
        std::vector<point> clicks;  // the shape's points before the pointer moves on
    } cases[] = {
        {20, {{20, 20}}}, {22, {{100, 100}}}, {26, {{20, 20}}}, {26, {{20, 20}, {120, 20}}},
        {24, {{20, 20}}}, {30, {{20, 20}}},
    };
    const std::vector<COLORREF> before = picture();
    int drawn = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        st().actionState = c.start;
        for (point p : c.clicks) click(p);
        for (point p : {point{60, 50}, point{140, 90}, point{150, 130}}) ev(evMove, p);
        drawn += picture() != before ? 1 : 0;
        ev(evRightUp, {150, 130});
        expectIdle();
        EXPECT_TRUE(picture() == before);
    }
    EXPECT_EQ(drawn, 6) << "each shape showed while it followed the pointer";
    EXPECT_TRUE(graphics().empty());
}

// A text box's text is drawn by the editing window itself (which sets no measuring device): a
// box with a text has more ink inside its frame than the same box empty (the grid dots alike).
TEST_F(ShapesTest, TheWindowDrawsATextBoxsText) {
    const box empty{20, 20, 220, 90}, filled{20, 120, 220, 190};
    addGraphic(textbox("", &empty, LAYER_TEXT2));
    addGraphic(textbox("HHHH", &filled, LAYER_TEXT2));
    win->device->beginDraw(1, nullptr, nullptr);
    act->paint(nullptr);
    auto inkInside = [&](const box& r) {
        point a{r.x1, r.y1}, b{r.x2, r.y2};
        win->device->logicalToDevice(&a);
        win->device->logicalToDevice(&b);
        const HDC dc = GetDC(view);
        const COLORREF background = GetPixel(dc, 390, 290);
        int ink = 0;
        for (int y = a.y + 3; y < b.y - 3; ++y)
            for (int x = a.x + 3; x < b.x - 3; ++x) ink += GetPixel(dc, x, y) != background ? 1 : 0;
        ReleaseDC(view, dc);
        return ink;
    };
    const int none = inkInside(empty), some = inkInside(filled);
    win->device->endDraw(1, nullptr);
    EXPECT_GT(some, none + 20);
}

// Items past the sheet's bottom edge draw where they are: a text box far below the sheet has ink
// inside its frame when the view is scrolled to it (the page's area used to be cut at the sheet,
// leaving nothing to draw there).
TEST_F(ShapesTest, ATextBoxPastTheSheetDrawsWhereItIs) {
    // A B sheet with its standard border shown, as a page of the large benches has it.
    pg.setSheet(0, 0, 'B', 'i');
    int style = 0;
    getBorderMetrics('B', &style, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(1, style);
    ASSERT_TRUE(theLayers().isVisible(LAYER_PAGEBOUNDARY));
    point sheet{0, 0};
    pg.getSheetSize(&sheet.x, &sheet.y, nullptr, nullptr);
    win->pageToWindow(&sheet);  // the sheet's edges where the items' coordinates are
    ASSERT_GT(sheet.y, 0);
    const box past{sheet.x + 100, sheet.y + 200, sheet.x + 300, sheet.y + 270};
    addGraphic(textbox("HHHH", &past, LAYER_TEXT2));
    // No grid dots: all ink in the box is the box's own.
    const int gridOn = cfg_GRIDON.value;
    cfg_GRIDON.value = 0;
    win->device->beginDraw(1, nullptr, nullptr);
    point centre{(past.x1 + past.x2) / 2, (past.y1 + past.y2) / 2};
    win->device->zoomBy(0, &centre);
    act->paint(nullptr);
    point a{past.x1, past.y1}, b{past.x2, past.y2};
    win->device->logicalToDevice(&a);
    win->device->logicalToDevice(&b);
    RECT client{};
    GetClientRect(view, &client);
    EXPECT_TRUE(a.x >= 0 && a.y >= 0 && b.x < client.right && b.y < client.bottom)
        << "the box shows in the window: (" << a.x << ", " << a.y << ")-(" << b.x << ", " << b.y << ")";
    const HDC dc = GetDC(view);
    const COLORREF background = GetPixel(dc, 2, 2);
    int ink = 0;
    for (int y = a.y; y <= b.y; ++y)
        for (int x = a.x; x <= b.x; ++x) ink += GetPixel(dc, x, y) != background ? 1 : 0;
    ReleaseDC(view, dc);
    win->device->endDraw(1, nullptr);
    cfg_GRIDON.value = gridOn;
    EXPECT_GT(ink, 20) << "the box's frame and text at (" << a.x << ", " << a.y << ")-(" << b.x << ", " << b.y << ")";
}

// A text box goes straight into text entry: what is typed becomes its text at the click
// outside, in a step of its own; Esc ends the entry the same way. With instance attributes
// shown the box is made but no entry opens.
TEST_F(ShapesTest, TextBoxesTakeTypedTextInPlace) {
    auto typeInto = [](HWND edit, const char* text) {
        for (const char* c = text; *c; ++c) SendMessage(edit, WM_CHAR, static_cast<unsigned char>(*c), 1);
    };
    auto bodyOf = [](schGraph* g) { return g ? static_cast<textbox*>(g->prim)->body : std::string("?"); };
    st().actionState = 30;
    click({20, 20});
    click({200, 80});
    EXPECT_EQ(st().actionState, 1);
    EXPECT_EQ(status.text, "Ready for text entry.  Press <ESC> or click outside to finish");
    schGraph* made = only();
    ASSERT_NE(made, nullptr);
    auto* tb = dynamic_cast<textbox*>(made->prim);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(tb->layer, LAYER_TEXT2);
    EXPECT_EQ(tb->body, "");
    const HWND edit = textEntryControl();
    ASSERT_NE(edit, 0u);
    EXPECT_EQ(GetFocus(), edit);
    const int afterBox = steps();
    typeInto(edit, "Hi\rthere");
    click({300, 250});  // outside: the entry ends
    EXPECT_EQ(textEntryControl(), 0u);
    EXPECT_EQ(st().savedShape, nullptr);
    EXPECT_EQ(bodyOf(only()), "Hi\nthere");
    EXPECT_EQ(steps(), afterBox + 1);
    ASSERT_EQ(1, pg.undo());
    pg.commitStep();
    EXPECT_EQ(bodyOf(only()), "") << "the text is a step of its own";

    // Esc hands the end of the entry to the window.
    st().actionState = 30;
    click({20, 120});
    click({200, 180});
    ASSERT_NE(textEntryControl(), 0u);
    typeInto(textEntryControl(), "Esc");
    SendMessage(textEntryControl(), WM_KEYDOWN, VK_ESCAPE, 0);
    plat::pumpPending();
    EXPECT_EQ(textEntryControl(), 0u);
    std::vector<std::string> bodies;
    for (schGraph* g : graphics()) bodies.push_back(bodyOf(g));
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"", "Esc"}));

    design2.applied = 1;
    st().actionState = 30;
    click({20, 220});
    click({200, 280});
    EXPECT_EQ(graphics().size(), 3u);
    EXPECT_EQ(textEntryControl(), 0u) << "no entry while instance attributes show";
    EXPECT_NE(status.text, "Ready for text entry.  Press <ESC> or click outside to finish");
}

// A shape begun while a text entry is still open commits the entry first: the typed text goes
// to its text box and the new shape stays what it is.
TEST_F(ShapesTest, ANewShapeCommitsTheOpenTextEntryToItsTextBox) {
    st().actionState = 30;
    click({20, 20});
    click({200, 80});
    ASSERT_NE(textEntryControl(), 0u);
    SendMessage(textEntryControl(), WM_CHAR, 'A', 1);
    st().actionState = 20;  // Draw > Box, as its command sets it
    click({10, 150});
    EXPECT_EQ(textEntryControl(), 0u);
    click({60, 200});
    std::vector<std::string> texts;
    int boxes = 0;
    for (schGraph* g : graphics()) {
        if (auto* tb = dynamic_cast<textbox*>(g->prim)) texts.push_back(tb->body);
        else boxes += dynamic_cast<zrect*>(g->prim) ? 1 : 0;
    }
    EXPECT_EQ(texts, std::vector<std::string>{"A"});
    EXPECT_EQ(boxes, 1);
}

}  // namespace
