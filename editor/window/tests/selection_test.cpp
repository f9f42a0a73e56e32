// The selection sets on pages with edit steps, drawn on a recording device: membership and
// highlight state, marks, resynchronising after undo, the ghost's redraws under snapping, the
// clamp at the page origin, the per-item edit with its "Continue editing" question, and that an
// edit that changed nothing leaves no undo step and no modified flag.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/draw/recdev.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/attribute.h"
#include "editor/window/edstate.h"
#include "editor/window/rubberband.h"
#include "editor/window/selection.h"
#include "editor/window/tests/wintest.h"
#include "platform/ui/dialog.h"
#include "platform/ui/responder.h"

namespace {

// Fixture for the tests that need a window and a page. Some tests work on the window's own
// selection, reached through st(), and others build a selection of their own on the same window.
class SelectionTest : public wintest::WindowTest {
protected:
    // The base set-up comes first because the builder is made on its page pg. gtest builds a new
    // fixture object for each test, so no parts or recorded strokes carry over in these members.
    void SetUp() override {
        WindowTest::SetUp();
        b = std::make_unique<modeltest::pageBuilder>(pg);
    }
    // Returns a reference, so what a test picks in st().first is the very set the window's own
    // commands work on.
    schState& st() { return acts().st; }
    recordingDevice rec;
    std::unique_ptr<modeltest::pageBuilder> b;
};

TEST_F(SelectionTest, MembershipHighlightAndMarks) {
    currentDeviceScope scope(&rec);
    selection& s = st().first;
    part* r1 = b->addPart("R", {100, 100}, "R1");
    part* r2 = b->addPart("R", {200, 100}, "R2");
    wire* w = b->addWire({0, 0}, {50, 0});
    auto* seg = static_cast<segment*>(w->segments.head->data);

    // Twice: one node, state 1.
    s.add(r1, 0);
    s.add(r1, 0);
    EXPECT_EQ(s.count(), 1);
    EXPECT_EQ(r1->selection(), 1);
    EXPECT_NE(s.marks, nullptr);  // one item: its marks (a part has none to show)
    s.add(r2, 0);
    EXPECT_EQ(s.marks, nullptr);  // two items: no marks
    s.remove(r2);
    EXPECT_EQ(r2->selection(), 0);
    ASSERT_NE(s.marks, nullptr);

    // A segment shows its two ends; a repeated point is shown once.
    s.clear();
    s.add(seg, 0);
    ASSERT_NE(s.marks, nullptr);
    EXPECT_EQ(s.marks->marks.size(), 2u);
    // The first two points coincide but carry different values, 1 and 2. Three points go in and
    // two marks come out, so the point decides what counts as a repeat and not the value.
    point pts[3] = {{1, 1}, {1, 1}, {2, 2}};
    std::uint32_t vals[3] = {1, 2, 3};
    selectionMarks m;
    m.add(pts, vals, 3);
    EXPECT_EQ(m.marks.size(), 2u);

    // Clear: state 0, nothing redrawn, the drag box and bounds kept.
    s.add(r1, 0);
    // The drag box is filled in by hand so that clear() can be seen to drop only boxValid. The
    // corner x2 must still read 3 afterwards.
    s.dragBox = box{1, 2, 3, 4};
    s.boxValid = 1;
    s.computeBounds();
    box kept = s.boundsBox;
    // Emptied just before clear(), so the count of lines below covers only what clear() itself
    // draws.
    rec.clear();
    s.clear();
    EXPECT_EQ(r1->selection(), 0);
    EXPECT_EQ(seg->selection(), 0);
    EXPECT_EQ(s.dragBox.x2, 3);
    EXPECT_EQ(s.boxValid, 0);
    EXPECT_EQ(s.boundsBox.x1, kept.x1);
    EXPECT_EQ(rec.count("line"), 0);

    // An empty set has no bounds and leaves the out box alone.
    box out{7, 7, 7, 7};
    EXPECT_EQ(s.bounds(&out), 0);
    EXPECT_EQ(out.x1, 7);
}

// Two page units a pixel: a 9-pixel mark spans 18 units, 9 each way.
class doubleDevice : public recordingDevice {
public:
    // Changes the point in place, so a length of 9 pixels comes out as 18 page units.
    void deviceToLogical(point* p) override { p->x *= 2, p->y *= 2; }
};

TEST(SelectionMarks, FrameStripsAroundTheMarksAndFinding) {
    doubleDevice dev;
    selectionMarks m;
    point pts[2] = {{10, 10}, {50, 30}};
    std::uint32_t vals[2] = {1, 2};
    m.add(pts, vals, 2);
    // Marks at 10,10 and 50,30 reach 9 units each way, which gives an outer box of 1,1 to 59,39.
    // The frame is four strips laid round it in a ring (left, top, right, bottom) without
    // overlapping, and the middle from 10,10 to 50,30 is not repainted. The whole case repaints
    // the outer box in one call.
    struct {
        const char* name;
        int whole;
        const char* invalidated;
    } cases[] = {
        {"frame", 0,
         "invalidate 1 1 10 30 0\ninvalidate 10 1 59 10 0\ninvalidate 50 10 59 39 0\ninvalidate 1 30 50 39 0"},
        {"whole", 1, "invalidate 1 1 59 39 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dev.clear();
        EXPECT_EQ(m.invalidate(&dev, c.whole), 1);
        // Only the invalidate calls are compared as text, in the order they were made. The same
        // recording also holds the handle calls, which are counted separately.
        std::string inv;
        for (const std::string& line : dev.calls)
            if (line.rfind("invalidate", 0) == 0) inv += (inv.empty() ? "" : "\n") + line;
        EXPECT_EQ(inv, c.invalidated);
        EXPECT_EQ(dev.count("handle"), 2);  // each mark erased first
    }
    // A mark is hit within 9 units on both axes. 18,2 lies 8 from the first mark each way, and
    // 41,39 lies exactly 9 from the second, so the edge counts as a hit. 30,20 is 20 units across
    // from both marks and finds none.
    EXPECT_EQ(m.find(&dev, {18, 2})->value, 1u);
    EXPECT_EQ(m.find(&dev, {41, 39})->value, 2u);
    EXPECT_EQ(m.find(&dev, {30, 20}), nullptr);
    EXPECT_EQ(m.invalidate(nullptr, 1), 0);  // no device: nothing
}

TEST_F(SelectionTest, QuestionsOfTheMenuCommands) {
    part* r1 = b->addPart("R", {100, 100}, "R1");
    schGraph* g1 = b->addRectangle({0, 0}, {40, 40});
    schGraph* g2 = b->addRectangle({50, 0}, {90, 40});
    // A separate selection on the same window, so the window's own set in the state stays empty
    // here.
    selection s(win.get());
    EXPECT_EQ(s.graphicsKind(), 0);  // nothing selected
    EXPECT_EQ(s.anyBlock(), 0);
    s.add(g1, 0);
    s.add(g2, 0);
    EXPECT_EQ(s.graphicsKind(), 1);  // shapes only
    // One part among the two rectangles is enough to turn the answer from 1 back to 0.
    s.add(r1, 0);
    EXPECT_EQ(s.graphicsKind(), 0);    // a part has no graphic
    EXPECT_EQ(s.canRotateHere(8), 1);  // placing: always
    EXPECT_EQ(s.verify(), 1);
    // The flag is set by hand, without making a new version, so verify() is seen to answer from
    // the flag alone.
    r1->flags |= ITEM_SUPERSEDED;
    EXPECT_EQ(s.verify(), 0);
    r1->flags &= ~ITEM_SUPERSEDED;
}

TEST_F(SelectionTest, CopiesIntoTheBufferAndBack) {
    part* r1 = b->addPart("R", {100, 100}, "R1");
    part* r2 = b->addPart("R", {200, 150}, "R2");
    selection& s = st().first;
    s.add(r1, 0);
    s.add(r2, 0);
    // The highlight state is a masked field inside flags, so the other flag bits are kept while it
    // goes from 1 to 3. The copy takes only items in state 1, hence one item in the buffer
    // although two are selected.
    r2->flags = (r2->flags & ~ITEM_SELECTION) | 3;  // another highlight: not copied
    s.refPoint = point{5, 6};
    s.boxValid = 1;
    s.dragBox = box{1, 2, 3, 4};
    s.copyTo(st().second);
    ASSERT_EQ(st().second.count(), 1);
    // The buffer holds an object of its own and not the page's r1.
    EXPECT_NE(st().second.items.head->data, r1);
    EXPECT_EQ(st().second.refPoint.x, 5);
    EXPECT_EQ(st().second.dragBox.x2, 3);
    selection again(win.get());
    again.copyFrom(st().second);
    ASSERT_EQ(again.count(), 1);
    auto* clone = static_cast<schitem*>(again.items.head->data);
    EXPECT_EQ(clone->selection(), 1);
    // copyTo carried 5,6 across as the reference point, but copyFrom into a set without a box does
    // not take it over.
    EXPECT_EQ(again.refPoint.x, clone->positionRef()->x);  // no box of its own: the last clone's place
    // The buffer's copies go with the state; these are the test's.
    for (list2pNode* n = again.items.head; n; n = n->next) delete static_cast<schitem*>(n->data);
    // The nodes still point at the clones just deleted, so the lists are emptied before the
    // selection goes out of scope.
    again.clearLists();
}

TEST_F(SelectionTest, PickedAttributesGiveWayToTheWholeItem) {
    currentDeviceScope scope(&rec);
    selection& s = st().first;
    part* r1 = b->addPart("R", {100, 100}, "R1");
    attribute* ref = r1->findAttribute("REFDES");
    ASSERT_NE(ref, nullptr);
    s.addAttribute(r1, ref, nullptr);
    ASSERT_NE(s.findAttribute(r1, ref, nullptr), nullptr);
    // Starts at a value that is not an answer, so the 1 below must have been written by
    // countOnLayer.
    int state = -1;
    EXPECT_EQ(s.countOnLayer(ref->savedLayer, &state), 1);
    EXPECT_EQ(state, 1);
    s.add(r1, 0);  // the whole item: the entry goes
    EXPECT_EQ(s.findAttribute(r1, ref, nullptr), nullptr);
    s.addAttribute(r1, ref, nullptr);  // a picked item's attribute is not picked apart
    // entries.last is the index of the last entry, so -1 means there are none. The refused pick
    // must leave no trace, and removing it then reports 0.
    EXPECT_EQ(s.entries.last, -1);
    EXPECT_EQ(s.removeAttribute(r1, ref, nullptr), 0);
}

TEST_F(SelectionTest, PickedAttributesMoveOnANewVersionAndUndoBringsThemBack) {
    part* r1 = b->addPart("R", {100, 100}, "R1");
    part* r2 = b->addPart("R", {200, 100}, "R2");
    // The adding of the parts is dropped from the history, so the single undo below takes back the
    // move and nothing earlier.
    pg.clearHistory();
    attribute* ref1 = r1->findAttribute("REFDES");
    attribute* ref2 = r2->findAttribute("REFDES");
    const point before = ref1->anchor;
    selection s(win.get());
    s.addAttribute(r1, ref1, nullptr);
    s.addAttribute(r2, ref2, nullptr);
    // The result counts the moved attributes, one on each part. The move puts the changes on new
    // versions of the parts, and the step stays open until the commitStep that follows.
    EXPECT_EQ(s.moveAttributes(&pg, {10, 20}, 1), 2);
    pg.commitStep();
    // Versions of an item share its itemId, so looking it up on the page gives the current one,
    // while r1 still points at the older object.
    schitem* now = pg.findItem(r1->itemId);
    ASSERT_NE(now, r1);
    attribute* moved = now->findAttribute("REFDES");
    EXPECT_EQ(moved->anchor.x, before.x + 10);
    EXPECT_EQ(moved->anchor.y, before.y + 20);
    EXPECT_EQ(ref1->anchor.x, before.x);  // the older version's attribute stays where it was
    // The entry has followed the move: it now names the new version and that version's own
    // attribute, so a further command would not act on the old one.
    ASSERT_NE(s.findAttribute(now, moved, nullptr), nullptr);
    ASSERT_EQ(pg.undo(), 1);
    pg.commitStep();
    // Undo puts the original object back in place, not a copy of it, so pointers to the older
    // version are current again.
    EXPECT_EQ(pg.findItem(r1->itemId), r1);
}

TEST_F(SelectionTest, AfterUndoTheSelectionNamesTheCurrentVersionsInOrder) {
    part* r1 = b->addPart("R", {100, 100}, "R1");
    part* r2 = b->addPart("R", {200, 100}, "R2");
    part* r3 = b->addPart("R", {300, 100}, "R3");
    // Declared outside the block because the selection is filled with these versions after the
    // edit scope has ended.
    schitem* v1;
    schitem* v2;
    {
        pageEditScope scope(&pg);
        scope.begin();
        v1 = r1->makeNewVersion(&pg);
        v2 = r2->makeNewVersion(&pg);
        ASSERT_EQ(pg.deleteInStep(r3), 0);
        scope.commit();
    }
    selection& s = st().first;
    // Picked in the reverse of the order they were made, so that the check of head and tail below
    // shows the selection's own order being kept and not the page's.
    s.add(v2, 0);
    s.add(v1, 0);
    EXPECT_EQ(s.resync(&pg), 0);  // nothing stale yet
    ASSERT_EQ(pg.undo(), 1);
    pg.commitStep();
    // resync answers 1 when it had to exchange something and 0 when every item was current. After
    // the undo v2 gives way to r2 and v1 to r1, each in its old place in the list.
    EXPECT_EQ(s.resync(&pg), 1);
    ASSERT_EQ(s.count(), 2);
    EXPECT_EQ(s.items.head->data, r2);
    EXPECT_EQ(s.items.tail->data, r1);
    // The version that left the selection also loses its highlight; otherwise it would show as
    // selected if it came back to the page.
    EXPECT_EQ(v1->selection(), 0);
    EXPECT_EQ(s.resync(&pg), 0);
}

TEST_F(SelectionTest, GhostRedrawsOnlyWhenTheSnappedOffsetChangesAndStopsAtTheOrigin) {
    // These settings are globals, and the table of steps below depends on a grid of 10 with
    // snapping on.
    cfg_hiddenSnapToGrid.value = 1;
    cfg_stayOnGrid.value = 1;
    cfg_GRIDSIZE.value = 10;
    currentDeviceScope scope(&rec);
    selection& s = st().first;
    s.window = win.get();
    part* r1 = b->addPart("R", {100, 100}, "R1");
    s.add(r1, 0);
    box bb;
    // The bounds are needed for the last step: the left edge bb.x1 decides how far the selection
    // can go before it reaches x = 0.
    ASSERT_EQ(s.bounds(&bb), 1);
    s.refPoint = point{100, 100};
    // s.offset keeps the raw distance from the reference point, while a redraw depends on that
    // distance rounded to the grid of 10. Offsets 3,2 and 4,-4 round to 0,0 and draw nothing; 6,0
    // rounds to 10,0 and draws; 12,1 is still 10,0. The last pointer asks for 50 units more to the
    // left than there is room for, so x stops at -bb.x1 while y goes on to 30.
    struct {
        const char* name;
        point pointer;
        int draws;  // ghost draws so far
        point offset;
    } steps[] = {
        {"within the first step", {103, 102}, 0, {3, 2}},
        {"still rounds to 0", {104, 96}, 0, {4, -4}},
        {"next grid line", {106, 100}, 1, {6, 0}},
        {"same line", {112, 101}, 1, {12, 1}},
        {"beyond the origin", {100 - bb.x1 - 50, 130}, 2, {-bb.x1, 30}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        s.moveTo(step.pointer, 1);
        EXPECT_EQ(s.ghostDraws, step.draws);
        // The erase count rises together with the draw count, so each redraw is paired with an
        // erase.
        EXPECT_EQ(s.ghostErases, step.draws);
        EXPECT_EQ(s.offset.x, step.offset.x);
        EXPECT_EQ(s.offset.y, step.offset.y);
    }
    // Without snapping every move redraws.
    cfg_hiddenSnapToGrid.value = 0;
    // The draw count goes from 2 to 3 for this one move.
    s.moveTo({s.refPoint.x + 1, 200}, 0);
    EXPECT_EQ(s.ghostDraws, 3);
}

TEST_F(SelectionTest, ContinueEditingQuestion) {
    // The question comes between items: three items with OK to each give three edits and two
    // boxes, while Cancel at the first box gives one edit and one box.
    struct {
        const char* name;
        int answer;  // to the question, 0: no question expected
        int editorCalls;
    } cases[] = {{"OK goes on to the last, which is not asked about", IDOK, 3}, {"Cancel stops", IDCANCEL, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        selection s(win.get());
        for (int i = 0; i < 3; ++i) s.add(b->addPart("R", {100 + 100 * i, 300}, nullptr), 0);
        ui::ScriptedResponder r;
        r.onMessageBox(c.answer, "Continue editing selected items?");
        if (c.answer == IDOK) r.onMessageBox(IDOK, "Continue editing selected items?");
        int calls = 0;
        // Counts the call and returns 0, which tells editItems that the item was not changed. That
        // is why editItems itself returns 0 in both cases.
        s.itemEditor = [&](schitem*, schematic*, page*) { return ++calls, 0; };
        EXPECT_EQ(s.editItems(nullptr, &pg), 0);
        EXPECT_EQ(calls, c.editorCalls);
        EXPECT_EQ(r.boxes().size(), c.answer == IDOK ? 2u : 1u);
        // An answer left over would mean that a question was expected and never asked.
        EXPECT_TRUE(r.unused().empty());
    }
}

TEST_F(SelectionTest, PickedAttributesAreEditedFirstWithTheSameQuestion) {
    part* r1 = b->addPart("R", {100, 100}, "R1");
    part* r2 = b->addPart("R", {200, 100}, "R2");
    pg.clearHistory();
    design.modified = 0;
    // Each committed step raises the stamp by one, so comparing with this value tells how many
    // steps an edit left behind.
    const int stamp = pg.currentStamp;
    selection s(win.get());
    s.addAttribute(r1, r1->findAttribute("REFDES"), nullptr);
    s.addAttribute(r2, r2->findAttribute("REFDES"), nullptr);
    {
        SCOPED_TRACE("nothing changed, Cancel: the second is not offered, no step");
        ui::ScriptedResponder r;
        r.onMessageBox(IDCANCEL, "Continue editing selected items?");
        int calls = 0;
        // Edits of picked attributes go through their own callback, which is given the attribute
        // by pointer so that it can put another in its place.
        s.attributeEditor = [&](schitem*, attribute**, schematic*, page*) { return ++calls, 0; };
        EXPECT_EQ(s.editItems(nullptr, &pg), 0);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(pg.currentStamp, stamp);
        EXPECT_EQ(design.modified, 0);
        EXPECT_TRUE(r.unused().empty());
    }
    {
        SCOPED_TRACE("both changed: one step, the entries on the new versions");
        // The editor is given the new version v, but *a may still be the attribute of the older
        // one. ownAttributeFor gives the one that belongs to v, so setValue leaves the older value
        // R1 intact, and writing it back to *a lets the selection's entry follow.
        s.attributeEditor = [](schitem* v, attribute** a, schematic*, page* p) {
            attribute* own = v->ownAttributeFor(*a);
            own->setValue("RX");
            *a = own;
            p->markModified(1);
            return 1;
        };
        EXPECT_EQ(s.editItems(nullptr, &pg), 1);
        // Two attributes on two parts were changed, yet the stamp moves by one: the whole round of
        // edits is undone together.
        EXPECT_EQ(pg.currentStamp, stamp + 1);
        schitem* now = pg.findItem(r1->itemId);
        EXPECT_NE(now, r1);
        ASSERT_NE(s.findAttribute(now, now->findAttribute("REFDES"), nullptr), nullptr);
        EXPECT_STREQ(now->findAttribute("REFDES")->value, "RX");
        EXPECT_STREQ(r1->findAttribute("REFDES")->value, "R1");
    }
}

TEST_F(SelectionTest, AnEditThatChangedNothingLeavesNoStepAndNoModifiedFlag) {
    part* r1 = b->addPart("R", {100, 100}, "R1");
    pg.clearHistory();
    design.modified = 0;
    int stateBefore = pg.state;
    // Both stamps are kept, because a step that was opened and then taken back could restore the
    // current stamp and still leave the highest one raised.
    const int stamp = pg.currentStamp, highest = pg.highestStamp;
    selection s(win.get());
    s.add(r1, 0);
    s.itemEditor = [](schitem*, schematic*, page*) { return 0; };
    EXPECT_EQ(s.editItems(nullptr, &pg), 0);
    EXPECT_EQ(pg.currentStamp, stamp);
    EXPECT_EQ(pg.highestStamp, highest);
    // The history was cleared above, so an undo that finds something here could only have come
    // from the edit that changed nothing.
    EXPECT_EQ(pg.undo(), 0);
    EXPECT_EQ(design.modified, 0);
    EXPECT_EQ(pg.state, stateBefore);
    // Not merely an equal item: the selection and the page must both hold the original r1 again,
    // not a version made for the edit.
    EXPECT_EQ(s.items.head->data, r1);
    EXPECT_EQ(pg.findItem(r1->itemId), r1);

    // An edit that did change something is one step, with the new version selected.
    s.itemEditor = [](schitem* v, schematic*, page* p) {
        // Changes the version it is handed directly. Marking the page and returning 1 are what
        // report the change.
        v->anchor.x += 10;
        p->markModified(1);
        return 1;
    };
    EXPECT_EQ(s.editItems(nullptr, &pg), 1);
    EXPECT_EQ(pg.currentStamp, stamp + 1);
    schitem* now = pg.findItem(r1->itemId);
    EXPECT_NE(now, r1);
    EXPECT_EQ(s.items.head->data, now);
    EXPECT_EQ(now->selection(), 1);
    EXPECT_EQ(design.modified, 1);
}

TEST_F(SelectionTest, CommonAttributesAndApplyingThemInOneStep) {
    part* r1 = b->addPart("R", {100, 100}, "R1");
    part* r2 = b->addPart("R", {200, 100}, "R2");
    // VALUE is the same on both parts and PKGREF differs, which gives commonAttributes one case of
    // each kind.
    r1->attributes->append(attribute::attributeByName("VALUE", "1k"));
    r2->attributes->append(attribute::attributeByName("VALUE", "1k"));
    r1->attributes->append(attribute::attributeById(ATTR_PKGREF, "U1"));
    r2->attributes->append(attribute::attributeById(ATTR_PKGREF, "U2"));
    pg.clearHistory();
    design.modified = 0;
    selection s(win.get());
    s.add(r1, 0);
    s.add(r2, 0);
    attrList common;
    s.commonAttributes(&common);
    ASSERT_NE(common.findByName("VALUE"), nullptr);
    EXPECT_STREQ(common.findByName("VALUE")->value, "1k");
    EXPECT_STREQ(common.findByName("PKGREF")->value, "");  // the values differ

    // The cases run on the same page in this order. The one that changes something comes last,
    // since design.modified is not reset between them and must still be 0 after the first two. "U
    // 1" is refused once by each of the two parts, hence two boxes and no step.
    struct {
        const char* name;
        const char* attr;
        const char* value;
        int applied;
        int steps;  // undo steps afterwards
        int boxes;  // error boxes
    } cases[] = {{"refused by every item: nothing kept", "PKGREF", "U 1", 0, 0, 2},
                 {"the same value everywhere: nothing to do", "VALUE", "1k", 0, 0, 0},
                 {"applied to both in one step", "VALUE", "2k", 2, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read again for each case, so steps counts what this case alone added.
        const int stamp = pg.currentStamp;
        ui::ScriptedResponder r;
        for (int i = 0; i < c.boxes; ++i) r.onMessageBox(IDOK);
        attrList values;
        values.append(attribute::attributeByName(c.attr, c.value));
        // Starts at -1 so that a reported 0 can be told from a count that was never written.
        int applied = -1;
        s.applyAttributes(&pg, nullptr, &values, &applied);
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(pg.currentStamp, stamp + c.steps);
        EXPECT_EQ(static_cast<int>(r.boxes().size()), c.boxes);
        EXPECT_EQ(design.modified, c.steps ? 1 : 0);
    }
    for (list2pNode* n = s.items.head; n; n = n->next) {
        auto* now = static_cast<schitem*>(n->data);
        // After the step the list must name the versions that are on the page now, and these must
        // carry the highlight.
        EXPECT_EQ(pg.findItem(now->itemId), now);
        EXPECT_STREQ(now->findAttribute("VALUE")->value, "2k");
        EXPECT_EQ(now->selection(), 1);
    }
    EXPECT_STREQ(r1->findAttribute("VALUE")->value, "1k");  // the older version keeps its value
}

TEST_F(SelectionTest, ShowingAndHidingALayerOnTheSelection) {
    const int layer = 32;
    // savedLayer is the layer the value belongs to, and valueLayer is where it shows, 0 while
    // hidden. Keeping them apart lets a hidden value still be counted on its layer and be shown
    // there again.
    auto withValue = [&](part* p, int shown) {
        attribute* a = attribute::attributeByName("V1", "5V");
        a->savedLayer = layer;
        a->valueLayer = shown ? layer : 0;
        p->attributes->append(a);
        return a;
    };
    part* r1 = b->addPart("R", {100, 100}, "R1");
    part* r2 = b->addPart("R", {200, 100}, "R2");
    part* r3 = b->addPart("R", {300, 100}, "R3");
    withValue(r1, 1);
    withValue(r2, 0);
    attribute* picked = withValue(r3, 1);
    pg.clearHistory();
    design.modified = 0;
    selection s(win.get());
    s.add(r1, 0);
    s.add(r2, 0);
    // r3 itself is not selected, only its attribute, so the layer commands have to deal with both
    // kinds of pick.
    s.addAttribute(r3, picked, nullptr);
    int state = -1;
    // All three values belong to the layer, including the hidden one on r2. With r1 and r3 shown
    // and r2 hidden the state is 2; it is 1 when all are shown and 0 when none is.
    EXPECT_EQ(s.countOnLayer(layer, &state), 3);
    EXPECT_EQ(state, 2);  // mixed

    // At first only r2 is hidden, so showing makes one change, and showing again makes none and
    // leaves no step. Hiding then changes r1, r2 and the picked attribute of r3, three changes in
    // one step.
    struct {
        const char* name;
        int show;
        int changes;
        int steps;
    } cases[] = {{"showing keeps the picked attribute", 1, 1, 1},
                 {"shown already: no step", 1, 0, 0},
                 {"hiding: both items and the picked attribute", 0, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int stamp = pg.currentStamp;
        EXPECT_EQ(s.setLayerVisible(&pg, layer, c.show), c.changes);
        EXPECT_EQ(pg.currentStamp, stamp + c.steps);
    }
    EXPECT_EQ(s.entries.last, -1);  // the picked attribute left with its layer
    state = -1;
    // The count drops from 3 to 2 because the entry for r3 is gone, while the hidden values of the
    // two whole items still count.
    EXPECT_EQ(s.countOnLayer(layer, &state), 2);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(pg.findItem(r3->itemId)->findAttribute("V1")->valueLayer, 0);
    EXPECT_EQ(picked->valueLayer, layer);  // the older version keeps its look
    for (list2pNode* n = s.items.head; n; n = n->next) EXPECT_EQ(static_cast<schitem*>(n->data)->selection(), 1);
    // r1 is the older version by now, so its highlight is off while the current version has it.
    EXPECT_EQ(r1->selection(), 0);
}

TEST_F(SelectionTest, WindowOperationsMarkRefreshAndFind) {
    part* r1 = b->addPart("R", {100, 100}, "R1");
    part* r2 = b->addPart("R", {200, 100}, "R2");
    // The window commands below are passed neither page nor items: they take both from this state,
    // so it has to be filled in first.
    st().pg = &pg;
    st().first.add(r1, 0);
    st().first.add(r2, 0);
    // Gives r2 another highlight state, so that markSelection can be seen to switch only between 0
    // and 1: r1 goes 1, 0, 1 and r2 stays at 2.
    r2->flags = (r2->flags & ~ITEM_SELECTION) | 2;
    win->markSelection(0, 1);
    EXPECT_EQ(r1->selection(), 0);
    EXPECT_EQ(r2->selection(), 2);  // the other highlight states are left alone
    win->markSelection(1, 1);
    EXPECT_EQ(r1->selection(), 1);

    schitem* v1;
    {
        // One step that makes one selected item out of date and removes the other, the two cases
        // refreshSelection has to settle.
        pageEditScope scope(&pg);
        scope.begin();
        v1 = r1->makeNewVersion(&pg);
        ASSERT_EQ(pg.deleteInStep(r2), 0);
        scope.commit();
    }
    win->refreshSelection();
    // The deleted r2 has no current version to stand in for it and leaves the set; r1 is exchanged
    // for v1.
    ASSERT_EQ(st().first.count(), 1);
    EXPECT_EQ(st().first.items.head->data, v1);

    attrList criteria;
    criteria.append(attribute::attributeByName("REFDES", "R1"));
    // Cleared so that v1 in the set can only come from the search. The older r1 has the same
    // REFDES but must not be found.
    st().first.clear();
    EXPECT_EQ(win->findSelect(1, nullptr, &criteria), 1);
    EXPECT_EQ(st().first.items.head->data, v1);
}

// The fixture page read from its file: R2 found and selected through the window, dragged with
// its wires on a recording device; the legs as the page's edit would get them, and the feedback
// drawn in invert mode and drawn again, stroke for stroke, to take it away.
TEST_F(SelectionTest, FixturePageFindDragAndFeedback) {
    for (const char* name : {"drag.sch", "parts.slb"})
        std::filesystem::copy_file(std::string(SUITE_TEST_FIXTURES) + "/" + name, sandbox / name);
    schematic d;
    ASSERT_EQ(0, d.read((sandbox / "drag.sch").c_str()));
    page* fp = nullptr;
    ASSERT_EQ(0, d.loadPage(1, &fp));
    ASSERT_NE(fp, nullptr);
    // The page comes from a second schematic, so the window's state is pointed at it before the
    // search.
    st().pg = fp;
    attrList criteria;
    criteria.append(attribute::attributeByName("REFDES", "R2"));
    ASSERT_EQ(win->findSelect(1, nullptr, &criteria), 1);
    auto* r2 = static_cast<schitem*>(st().first.items.head->data);
    EXPECT_EQ(r2->selection(), 1);

    currentDeviceScope scope(&rec);
    rbDragSession drag(1, 1, 10);
    collectRubberBand(drag, *fp, {r2});
    // Copied before the drag: the target is worked out from where the part was picked up.
    const point from = r2->anchor;
    drag.begin(from, nullptr);
    drag.moveTo(&rec, {from.x + 30, from.y + 40});
    std::vector<rbBaseObj*> changed;
    drag.collectChanged(changed);
    // The ends of each changed leg in the order collected, put into one string so that a
    // difference shows the whole route.
    std::string legs;
    for (rbBaseObj* o : changed)
        legs += std::to_string(o->x1) + "," + std::to_string(o->y1) + " " + std::to_string(o->x2) + "," +
                std::to_string(o->y2) + "; ";
    // The part moves by 30,40, so the wire end now at 390,240 was at 360,200 and the one at
    // 430,240 was at 400,200. Each wire keeps its far end, 240,200 and 520,200, and bridges the 40
    // units in height with a vertical leg, at x = 300 and x = 460.
    EXPECT_EQ(legs,
              "390,240 300,240; 300,240 300,200; 300,200 240,200; 430,240 460,240; 460,240 460,200; 460,200 520,200; ");
    EXPECT_EQ(drag.conflicts.size(), 0u);
    const std::string drawn = rec.text();
    // One stroke for each of the six legs listed above.
    EXPECT_EQ(rec.count("line"), 6);
    // The first drawing is kept in drawn, so the recording can be emptied and then holds only what
    // erase() draws.
    rec.clear();
    drag.erase();
    EXPECT_EQ(rec.text(), drawn);
}

}  // namespace

namespace {

// The picked items' list of a selection of a whole large page (thousands of items: past the length
// at which it keeps a filter of what it may hold): appended, taken out, replaced, changed as a plain
// list and cleared, it holds what it was given and nothing else, at every length it passes through.
TEST(SelectionItems, ALargeListHoldsWhatItWasGivenAndNothingElse) {
    constexpr std::size_t count = 12000;
    // Twice as many slots as items: the second half serves as items the list was never given, so
    // wrong hits show too. The vector does not grow afterwards, which keeps the addresses valid as
    // identities.
    std::vector<std::uint64_t> storage(2 * count);
    auto item = [&](std::size_t i) { return static_cast<void*>(&storage[i]); };
    selectionItems list;
    // Asks about all 24000 slots, held or not, so both a lost item and a false hit are caught. A
    // failed ASSERT leaves only this lambda, and the test goes on to its next stage.
    auto holdsExactly = [&](const std::set<std::size_t>& held) {
        for (std::size_t i = 0; i < storage.size(); ++i) ASSERT_EQ(held.count(i) == 1, list.holds(item(i)) == 1) << i;
    };
    std::set<std::size_t> held;
    for (std::size_t i = 0; i < count; ++i) {
        list.append(item(i));
        held.insert(i);
        // i is one less than the length, so the list is checked at 101, 4096, 4097 and 9001 items,
        // on both sides of 4096 and well past it.
        if (i == 100 || i == 4095 || i == 4096 || i == 9000) holdsExactly(held);
    }
    // Every third taken out, from the head on.
    for (list2pNode* n = list.head; n;) {
        // Read before the removal, since n may no longer be usable once removeAt has taken it out.
        list2pNode* next = n->next;
        // The list stores bare pointers; the distance from the start of the storage turns one back
        // into its index.
        const auto i = static_cast<std::size_t>(static_cast<std::uint64_t*>(n->data) - storage.data());
        if (i % 3 == 0) {
            list2pPos pos = n;
            list.removeAt(pos);
            held.erase(i);
        }
        n = next;
    }
    holdsExactly(held);
    // Every fifth left replaced by an item of the other half, which it never held.
    for (std::size_t i = 1; i < count; i += 5) {
        // Multiples of three are already gone and cannot be replaced: 1 becomes 12001, 6 is
        // skipped, 11 becomes 12011.
        if (!held.count(i)) continue;
        list.replace(item(i), item(count + i));
        held.erase(i);
        held.insert(count + i);
    }
    holdsExactly(held);
    // The nodes given other items as a plain list: looked at again.
    std::set<std::size_t> now;
    for (list2pNode* n = list.head; n; n = n->next) {
        const auto i = static_cast<std::size_t>(static_cast<std::uint64_t*>(n->data) - storage.data());
        // Swaps the halves, so 2 becomes 12002 and 12001 goes back to 1. Every node ends up with
        // an item the list did not hold just before, and no two nodes get the same one.
        const std::size_t other = i < count ? i + count : i - count;
        n->data = item(other);
        now.insert(other);
    }
    // The nodes were written to directly, which the list cannot notice, so it has to be told
    // before holds() is asked again.
    list.changed();
    holdsExactly(now);
    list.clear();
    holdsExactly({});
    list2pPos pos = nullptr;
    // Item 7 was in the list earlier in the test. That it counts as new here shows that clear()
    // left nothing behind that still remembers it.
    EXPECT_EQ(1, list.addUnique(item(7), pos));
    holdsExactly({7});
}

}  // namespace
