/*
 * Checks how a page keeps its history: an edit step adds new versions or deletion records to the
 * page's lists, and undo and redo move the current stamp over them without creating or freeing
 * items. Steps are opened by a pageEditScope and kept only if committed; an undo or redo is closed
 * by commitStep. The helpers look at the lists in two ways, raw with each version and record, or
 * through graphiter with only what shows at the current stamp. Further tests cover the text
 * records of graphics, operations on a graphic item and the sheet size tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/draw/shapes.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/sheets.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/textbox.h"
#include "testsupport/sandbox.h"

using namespace modeltest;

namespace {

// What a graphics list holds: each node's item, stamp and flags, in order.
struct snapshotEntry {
    // Compared by address, so an equal copy in place of the original item counts as a difference.
    schitem* item;
    std::int32_t stamp;
    std::uint32_t flags;
    point anchor;
    bool operator==(const snapshotEntry& o) const {
        return item == o.item && stamp == o.stamp && flags == o.flags && anchor.x == o.anchor.x &&
               anchor.y == o.anchor.y;
    }
};

// Walks the raw nodes, so superseded versions, undone ones and deletion records are included.
std::vector<snapshotEntry> snapshot(const pageItemList& l) {
    std::vector<snapshotEntry> s;
    for (list2pNode* n = l.head; n; n = n->next) {
        auto* i = static_cast<schitem*>(n->data);
        s.push_back({i, i->stamp, i->flags, i->anchor});
    }
    return s;
}

// Goes through graphiter, which passes over superseded versions, undone ones and deleted items.
std::vector<schGraph*> visible(page& pg) {
    std::vector<schGraph*> out;
    graphiter it(pg.graphics);
    for (schGraph* g = it.first(); g; g = it.next()) out.push_back(g);
    return out;
}

// Counts nodes and not items: after a deletion graphics.count() is 0 while the nodes of the item's
// history are still there.
int rawCount(const pageItemList& l) {
    int n = 0;
    for (list2pNode* node = l.head; node; node = node->next) ++n;
    return n;
}

class Steps : public ::testing::Test {
protected:
    // The page is built with the addresses of design and where, and the builder with the page, so
    // the order of these members matters.
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build{pg};

    // Moves an item by dx in one committed step; the version moved.
    schitem* moveInStep(schitem* item, int dx) {
        // The move is made on the new version and leaves the old one as it was, which is what undo
        // returns to. Callers go on with the returned pointer or look the item up again by its id.
        pageEditScope scope(&pg);
        schitem* v = item->makeNewVersion(&pg);
        if (v) v->moveBy({dx, 0});
        scope.commit();
        return v;
    }
    void deleteInStep(schitem* item) {
        pageEditScope scope(&pg);
        EXPECT_EQ(0, pg.deleteInStep(item));
        scope.commit();
    }
};

// The rectangle is added at stamp 1, moved at stamp 2 and deleted at stamp 3. The id stays the
// same through these versions, so findItem gives whichever one is current, or null while the
// deletion is.
TEST_F(Steps, AddMoveDeleteThenUndoAndRedoChains) {
    schGraph* g = build.addRectangle({0, 0}, {10, 10});
    const std::uint32_t id = g->itemId;
    schitem* moved = moveInStep(g, 5);
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ(2, pg.currentStamp);
    EXPECT_EQ(5, visible(pg)[0]->anchor.x);
    deleteInStep(moved);
    EXPECT_EQ(3, pg.currentStamp);
    EXPECT_TRUE(visible(pg).empty());
    EXPECT_EQ(nullptr, pg.findItem(id));
    EXPECT_EQ(0, pg.graphics.count());
    const int objects = rawCount(pg.graphics);  // original, moved version, deletion record

    // Starting from stamp 3, two undos reach stamp 1 and a third answers 0 and changes nothing.
    // Two redos return to the deletion, where a further one answers 0. The last undo stops at
    // stamp 2, so that a future is left for the next edit to discard.
    const struct {
        bool undo;
        int result, stamp, visibleX;  // visibleX -1: nothing visible
    } chain[] = {{true, 1, 2, 5},   {true, 1, 1, 0},   {true, 0, 1, 0}, {false, 1, 2, 5},
                 {false, 1, 3, -1}, {false, 0, 3, -1}, {true, 1, 2, 5}};
    for (const auto& c : chain) {
        EXPECT_EQ(c.result, c.undo ? pg.undo() : pg.redo());
        pg.commitStep();
        EXPECT_EQ(c.stamp, pg.currentStamp);
        std::vector<schGraph*> v = visible(pg);
        if (c.visibleX < 0) {
            EXPECT_TRUE(v.empty());
        } else {
            ASSERT_EQ(1u, v.size());
            EXPECT_EQ(c.visibleX, v[0]->anchor.x);
            EXPECT_EQ(v[0], pg.findItem(id));
        }
        EXPECT_EQ(objects, rawCount(pg.graphics)) << "undo and redo create or delete nothing";
        EXPECT_EQ(1, pg.verify(0));
    }
    // A new edit after the undo discards the future (the deletion record).
    moveInStep(visible(pg)[0], 1);
    // The edit at stamp 2 drops stamp 3 and takes its number, so the highest stamp does not grow.
    // The x goes from 5 to 6.
    EXPECT_EQ(3, pg.currentStamp);
    EXPECT_EQ(3, pg.highestStamp);
    EXPECT_EQ(objects, rawCount(pg.graphics));  // the record went, the new version came
    EXPECT_EQ(6, visible(pg)[0]->anchor.x);
    EXPECT_EQ(0, pg.redo());
}

// The second call still passes the old pointer g and gets the version made by the first, so code
// within a step may ask again without stacking up versions.
TEST_F(Steps, TwoChangesOfOneItemInAStepMakeOneVersion) {
    schGraph* g = build.addRectangle({0, 0}, {10, 10});
    pageEditScope scope(&pg);
    schitem* a = g->makeNewVersion(&pg);
    schitem* b = g->makeNewVersion(&pg);
    EXPECT_EQ(a, b);
    // Deleting twice in one step reuses the record.
    schitem* r1 = pg.getDeletionRecord(g);
    schitem* r2 = pg.getDeletionRecord(g);
    EXPECT_EQ(r1, r2);
    scope.commit();
}

// Puts a move, a deletion and an addition into one step and lets the scope end without a commit,
// which has to take back all three.
TEST_F(Steps, AbandonedStepLeavesTheListsAsBefore) {
    schGraph* g = build.addRectangle({0, 0}, {10, 10});
    schGraph* h = build.addRectangle({20, 0}, {30, 10});
    moveInStep(h, 3);
    pg.undo();
    pg.commitStep();  // a redo future exists
    // Holds g and h at stamp 1 and the undone move of h at stamp 2, with the current stamp back at
    // 1.
    const auto before = snapshot(pg.graphics);
    const int stamp = pg.currentStamp, highest = pg.highestStamp;
    {
        // A scope without a change costs nothing: the future stays.
        pageEditScope idle(&pg);
    }
    EXPECT_EQ(highest, pg.highestStamp);
    {
        pageEditScope scope(&pg);
        schitem* v = g->makeNewVersion(&pg);
        ASSERT_NE(nullptr, v);
        v->moveBy({7, 7});
        ASSERT_EQ(0, pg.deleteInStep(pg.findItem(h->itemId)));
        // The temporary rectangle is freed at the end of this statement, so the item has to work
        // on a copy of it.
        auto* added = new schGraph(std::unique_ptr<zrect>(zrect::zrectBox(1, 1, 2, 2, 34)).get());
        added->addToPage(&pg, 0);
        // not committed
    }
    EXPECT_EQ(stamp, pg.currentStamp);
    EXPECT_EQ(0, pg.scopeOpen);
    EXPECT_EQ(0, pg.stepBegun);
    // The redo future was discarded when the step began; everything else is as it was.
    auto after = snapshot(pg.graphics);
    std::vector<snapshotEntry> expected;
    for (const auto& e : before)
        if (e.stamp <= stamp) expected.push_back(e);
    // Since addresses, flags and anchors are compared too, g must be the same object, no longer
    // marked as superseded and not moved.
    EXPECT_EQ(expected, after);
    EXPECT_EQ(nullptr, pg.touched.head);
}

// The steps give g2 stamp 2, g3 stamp 3, the deletion of h stamp 4 and the move of k stamp 5. The
// undo returns to stamp 4, so clearing drops g, g2, h itself and the moved k.
TEST_F(Steps, ClearHistoryKeepsOneVersionEachAtStampOne) {
    schGraph* g = build.addRectangle({0, 0}, {10, 10});
    schGraph* h = build.addRectangle({20, 0}, {30, 10});
    schGraph* k = build.addRectangle({40, 0}, {50, 10});
    schitem* g2 = moveInStep(g, 1);
    schitem* g3 = moveInStep(g2, 1);
    deleteInStep(h);
    moveInStep(k, 2);
    pg.undo();
    pg.commitStep();  // k's move is in the redo future
    pg.clearHistory();
    EXPECT_EQ(1, pg.currentStamp);
    EXPECT_EQ(1, pg.highestStamp);
    // g3 (current), h's deletion record (current, hidden) and k (the undone move gone).
    std::vector<schitem*> raw;
    for (list2pNode* n = pg.graphics.head; n; n = n->next) raw.push_back(static_cast<schitem*>(n->data));
    ASSERT_EQ(3u, raw.size());
    for (schitem* i : raw) {
        EXPECT_EQ(1, i->stamp);
        EXPECT_EQ(nullptr, i->older);
        EXPECT_FALSE(i->flags & ITEM_SUPERSEDED);
    }
    EXPECT_NE(raw.end(), std::find(raw.begin(), raw.end(), g3));
    EXPECT_NE(raw.end(), std::find(raw.begin(), raw.end(), static_cast<schitem*>(k)));
    std::vector<schGraph*> v = visible(pg);
    // Three nodes but two visible items: the deletion record of h stays in the list and is passed
    // over.
    ASSERT_EQ(2u, v.size());
    EXPECT_EQ(0, pg.undo());
    EXPECT_EQ(1, pg.verify(0));
}

class GraphicsRecords : public testsupport::SandboxTest {
protected:
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build{pg};

    // Writes only the items graphiter gives, over the file of the call before. The file is closed
    // before it is read back, so that buffered text has reached it.
    std::string writeVisible() {
        std::string path = sandbox / "graphics.txt";
        {
            zfile f(pathName(path), "w");
            graphiter it(pg.graphics);
            for (schGraph* g = it.first(); g; g = it.next()) EXPECT_EQ(0, g->write(&f, 0));
            f.close();
        }
        return sandbox.read("graphics.txt");
    }
};

TEST_F(GraphicsRecords, EveryLetterRoundTripsAndUnknownIsSkipped) {
    polyline v;
    v.appendVertex({1, 2});
    v.appendVertex({3, 4});
    arc a;
    a.start = {20, 10};
    a.mid = {10, 0};
    a.end = {0, 10};
    circle c;
    c.centre = {50, 60};
    c.radius = 7;
    // The low byte is red: 0x0000FF is written as 255/0/0 in the record checked below.
    c.display.setLineColor(0x0000FF);
    zrect r(10, 20, 30, 40, 34);
    dibitmap pic;
    pic.corner2 = {300, 200};
    pic.fileName = "missing.bmp";
    pic.pictureKind = 'b';
    textbox t(LAYER_TEXT1);
    t.corner1 = {5, 5};
    t.corner2 = {60, 30};
    t.body = "Note";  // a box without text reads back 10 by 10 from its first corner
    std::vector<gprim*> prims{&v, &a, &c, &r, &pic, &t};
    // Ids are given in the order of prims, so the circle gets 42 and the rectangle 43, as the
    // expected records show.
    std::uint32_t id = 40;
    for (gprim* p : prims) {
        auto* g = new schGraph(p);
        g->itemId = id++;
        g->addToPage(&pg, 0);
    }
    const std::string text = writeVisible();
    EXPECT_NE(std::string::npos, text.find("r 43 r 0 10 20 30 40\n"));
    EXPECT_NE(std::string::npos, text.find("c 42 c 0 50 60 7 d_info:,255/0/0,,,,,,,,,,,,, \n"));

    // Read back with an unknown record in between.
    std::string in = sandbox.file("in.txt", "q 99 q 1 2 3\n" + text + "END\n");
    zfile f(pathName(in), "r");
    char line[256];
    int err = 0;
    // A reader expects its record already in the buffer and leaves the following line there, so
    // the first line has to be read by the caller.
    ASSERT_NE(nullptr, f.readLine(line, sizeof line, &err));
    schGraph skip;
    char* next = skip.read(&f, line, sizeof line, &err);
    ASSERT_NE(nullptr, next);
    // The unknown record was consumed and the buffer now holds the polyline's, ready for the next
    // reader.
    EXPECT_EQ('v', line[0]);
    std::vector<std::unique_ptr<schGraph>> back;
    // After the last record the buffer holds END, which stops the loop before another read.
    while (std::string(line) != "END") {
        auto g = std::make_unique<schGraph>();
        int message = 0;
        ASSERT_NE(nullptr, g->read(&f, line, sizeof line, &message));
        back.push_back(std::move(g));
    }
    ASSERT_EQ(prims.size(), back.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(40 + i, back[i]->itemId);
        EXPECT_EQ(prims[i]->recordLetter(), back[i]->prim->recordLetter());
        box want, got;
        prims[i]->getBounds(&want.x1, &want.y1, &want.x2, &want.y2);
        back[i]->prim->getBounds(&got.x1, &got.y1, &got.x2, &got.y2);
        EXPECT_EQ(want.x1, got.x1);
        EXPECT_EQ(want.y2, got.y2);
        EXPECT_EQ(prims[i]->originRef()->x, back[i]->anchor.x);
    }
    EXPECT_EQ(0x0000FFu, back[2]->prim->display.lineColor());
    EXPECT_NE(nullptr, dynamic_cast<dibitmap*>(back[4]->prim));

    // A plain picture letter gives a rectangle.
    schGraph plain;
    char pline[] = "i 7 i - 1 2 3 4 \"x\"";
    int message = 0;
    // The whole record is in the buffer, and the call is made without a file.
    plain.read(nullptr, pline, sizeof pline, &message);
    EXPECT_EQ('r', plain.prim->recordLetter());
    EXPECT_EQ(2212, message);
}

TEST_F(GraphicsRecords, PageWrittenWhileADeletionIsCurrentOmitsTheItem) {
    schGraph* g = build.addRectangle({0, 0}, {10, 10});
    build.addRectangle({20, 0}, {30, 10});
    {
        pageEditScope scope(&pg);
        ASSERT_EQ(0, pg.deleteInStep(g));
        scope.commit();
    }
    std::string text = writeVisible();
    // The pattern leaves out the leading letter and the id: it begins at the second letter,
    // followed by a 0 and the four coordinates.
    EXPECT_EQ(std::string::npos, text.find("r 0 0 0 10 10"));
    EXPECT_NE(std::string::npos, text.find("r 0 20 0 30 10"));
    pg.undo();
    pg.commitStep();
    text = writeVisible();
    EXPECT_NE(std::string::npos, text.find("r 0 0 0 10 10"));
}

TEST_F(Steps, GraphicItemOperations) {
    schGraph* g = build.addRectangle({10, 10}, {30, 20});
    zrect other(0, 0, 5, 5, 34);
    EXPECT_EQ(1, g->setGraphic(g->prim, 0));  // its own primitive: unchanged
    gprim* kept = g->prim;
    EXPECT_EQ(1, g->setGraphic(&other, 0));
    EXPECT_NE(kept, g->prim);
    EXPECT_NE(&other, g->prim);  // a copy; the caller keeps its own
    // The anchor follows the new primitive, from 10 to the 0 of its first corner.
    EXPECT_EQ(0, g->anchor.x);
    box area{-1, -1, 6, 6};
    EXPECT_EQ(g, g->enclosedBy(&area, 0));
    point p{5, 3};
    int distance = -1;
    list2p picks;
    EXPECT_EQ(g, g->pickAt(&p, 2, &distance, &picks));
    // The point (5, 3) lies on the right edge of the 5 by 5 rectangle, so the distance is 0.
    EXPECT_EQ(0, distance);
    ASSERT_NE(nullptr, picks.head);
    EXPECT_EQ(nullptr, picks.head->next);
    // The pick record is freed here by the test, before the list lets go of its node.
    delete static_cast<pickRecord*>(picks.head->data);
    picks.clear();
    // A picture cannot turn: its position stays.
    dibitmap pic;
    pic.corner1 = {10, 10};
    pic.corner2 = {20, 20};
    schGraph pg2(&pic);
    point centre{0, 0};
    // The answer is 1 although nothing turned, so only canRotate tells a caller that a picture
    // stays as it is.
    EXPECT_EQ(1, pg2.rotate(&centre));
    EXPECT_EQ(10, pg2.anchor.x);
    EXPECT_EQ(0, pg2.canRotate());
}

// Letters outside the tables fall back to 'A' and set the flag, while 'X', the page's own size, is
// accepted. Case matters for sizes: 'b' is metric and 'B' is in inches.
TEST(SheetSizes, Tables) {
    unsigned flags = 0;
    EXPECT_EQ('A', validSheetLetter('F', &flags));
    EXPECT_EQ(1u, flags);
    flags = 0;
    EXPECT_EQ('A', validSheetLetter('y', &flags));
    EXPECT_EQ(1u, flags);
    flags = 0;
    EXPECT_EQ('X', validSheetLetter('X', &flags));
    EXPECT_EQ(0u, flags);
    const struct {
        int letter, width, height, pin, unit;
    } sizes[] = {{'b', 357, 256, 10, 'm'}, {'B', 1520, 970, 10, 'i'}, {'e', 1010, 715, 10, 'm'}};
    for (const auto& s : sizes) {
        int w = 0, h = 0, p = 0, u = 0;
        EXPECT_EQ(0, getSheetSize(s.letter, &w, &h, &p, &u));
        EXPECT_EQ(s.width, w);
        EXPECT_EQ(s.height, h);
        EXPECT_EQ(s.pin, p);
        EXPECT_EQ(s.unit, u);
    }
    int w = -1;
    // An unknown letter leaves the width untouched, and outputs the caller does not want may be
    // null.
    getSheetSize('Z', &w, nullptr, nullptr, nullptr);
    EXPECT_EQ(-1, w);
    char name[5];
    int pw, ph;
    EXPECT_EQ(0, sheetPaper('e', 0, 0, name, &pw, &ph));
    EXPECT_STREQ("A0", name);
    EXPECT_EQ(1189, pw);
    EXPECT_EQ(841, ph);
    EXPECT_EQ(1, sheetPaper('Z', 0, 0, name, &pw, &ph));
}

TEST_F(Steps, SetSheetNamesThePaper) {
    // setSheet also writes the program-wide settings, so the old value is kept and put back at the
    // end for the tests that follow.
    const int keep = cfg_pageSize.value;
    pg.addStandardAttributes();
    pg.setSheet(0, 0, 'c', 'm');
    // The setting holds the letter as its character code, and 'c' is 99.
    EXPECT_EQ(99, cfg_pageSize.value);
    attribute* a = pg.findAttribute("PAGESIZE", nullptr);
    ASSERT_NE(nullptr, a);
    EXPECT_STREQ("A2", a->value);
    int w, h, letter, unit;
    pg.getSheetSize(&w, &h, &letter, &unit);
    // The zero width passed in was not used: for a letter of the table the size comes from there.
    EXPECT_EQ(505, w);
    EXPECT_EQ('c', letter);
    EXPECT_EQ('m', unit);
    pg.setSheet(777, 555, 'X', 'i');
    pg.getSheetSize(&w, &h, nullptr, nullptr);
    EXPECT_EQ(777, w);  // the page's own size
    EXPECT_EQ(777, cfg_pageSizeXUser.value);
    cfg_pageSizeXUser.restoreDefault();
    cfg_pageSizeYUser.restoreDefault();
    cfg_pageSize.value = keep;
    cfg_pageSize.changed = 0;
}

// Each round starts at stamp 1 with x 0, moves to stamp 2 with x 1, and goes back, forth and back
// again. It ends with two nodes, the item and its undone version.
TEST_F(Steps, MemoryStaysFlatOverManyCycles) {
    schGraph* g = build.addRectangle({0, 0}, {10, 10});
    // The id is kept instead of a pointer, because the current version changes with each step and
    // discarded ones are gone.
    const std::uint32_t id = g->itemId;
    for (int i = 0; i < 10000; ++i) {
        // Edit, undo, redo, undo: the next edit discards the undone version, so the page holds
        // the item and at most one future version whatever the number of cycles.
        moveInStep(pg.findItem(id), 1);
        ASSERT_EQ(1, pg.undo());
        pg.commitStep();
        ASSERT_EQ(1, pg.redo());
        pg.commitStep();
        if (i % 100 == 99) {
            pageEditScope scope(&pg);
            ASSERT_EQ(0, pg.deleteInStep(pg.findItem(id)));
            // abandoned: nothing of it stays
        }
        // Must still answer 1 after an abandoned deletion, which shows that dropping a step leaves
        // the earlier history usable.
        ASSERT_EQ(1, pg.undo());
        pg.commitStep();
        ASSERT_LE(rawCount(pg.graphics), 2);
    }
    EXPECT_EQ(1, pg.currentStamp);
    EXPECT_EQ(0, pg.findItem(id)->anchor.x);
    ASSERT_EQ(1, pg.redo());
    pg.commitStep();
    EXPECT_EQ(1, pg.findItem(id)->anchor.x);
    pg.clearHistory();
    // The redo made the moved version current, so clearing keeps that one and drops the original.
    EXPECT_EQ(1, rawCount(pg.graphics));
}

}  // namespace
