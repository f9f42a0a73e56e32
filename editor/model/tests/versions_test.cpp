// Item versions: visibility, making a version once per step, attribute sharing with copy on write,
// the item check, undo and redo.
#include <gtest/gtest.h>

#include "editor/draw/layers.h"
#include "editor/model/attribute.h"
#include "editor/model/testing/capture.h"
#include "editor/model/testing/pagefixture.h"

using namespace modeltest;

namespace {

// The page is given the address of the design and the builder refers to the page, so the members
// must stay in this order.
class VersionsTest : public ::testing::Test {
protected:
    testDesign design;
    page pg{0, &design, nullptr};
    pageBuilder build{pg};
};

struct VisibilityCase {
    const char* name;
    std::uint32_t flags;
    int stamp;
    bool skipDeletionRecords;
    bool visible;
};

// An item is visible when its stamp is not beyond the page's current stamp, it is not superseded,
// and it is not a deletion record, unless the caller asks for those. Marks for selection, deletion
// or transience do not hide it. With the current stamp at 3 and the highest at 5, stamp 4 belongs
// to a step that has been undone but could still be redone.
TEST_F(VersionsTest, VisibilityRuleTable) {
    pg.currentStamp = 3;
    pg.highestStamp = 5;
    const VisibilityCase cases[] = {
        {"current", 0, 3, true, true},
        {"older step", 0, 1, true, true},
        {"never stamped", 0, 0, true, true},
        {"later step (undone)", 0, 4, true, false},
        {"superseded", ITEM_SUPERSEDED, 2, true, false},
        {"deletion record, skipped", ITEM_DELETION_RECORD, 3, true, false},
        {"deletion record, asked for", ITEM_DELETION_RECORD, 3, false, true},
        {"selected and marked for delete", 1 | ITEM_MARKED_DELETE, 2, true, true},
        {"transient", ITEM_TRANSIENT, 3, true, true},
    };
    for (const VisibilityCase& c : cases) {
        part p;
        p.flags = c.flags;
        p.stamp = c.stamp;
        EXPECT_EQ(c.visible, pg.parts.isVisible(&p, c.skipDeletionRecords)) << c.name;
        pg.parts.append(&p);
        pageItemListIter it(pg.parts);
        // The iterator has to follow the same rule as isVisible, with the same argument. The part
        // is the list's one element, so a hidden part means no first item at all.
        EXPECT_EQ(c.visible ? &p : nullptr, it.first(c.skipDeletionRecords)) << c.name;
        EXPECT_EQ(&p, it.rawFirst()) << c.name;  // raw walks see everything
        // clear() lets go of the items without deleting them. That is needed here because the part
        // lives on the stack and ends with this pass of the loop.
        pg.parts.clear();
    }
}

// On a page, count() applies the visibility rule at the current stamp of 2. In the "undone" row
// the stamps are 1 and 3, and 3 lies beyond 2, so one item is left.
TEST_F(VersionsTest, CountTable) {
    struct Entry {
        std::uint32_t flags;
        int stamp;
    };
    struct CountCase {
        const char* name;
        std::vector<Entry> entries;
        int count;
    };
    pg.currentStamp = 2;
    const CountCase cases[] = {
        {"empty", {}, 0},
        {"one visible, its superseded ancestor and a deletion record",
         {{ITEM_SUPERSEDED, 1}, {0, 2}, {ITEM_DELETION_RECORD, 2}},
         1},
        {"undone version hidden", {{0, 1}, {0, 3}}, 1},
        {"all visible", {{0, 0}, {0, 1}, {0, 2}}, 3},
    };
    for (const CountCase& c : cases) {
        // The vector owns the parts and the list only points to them, so the list is cleared
        // before the vector goes at the end of the pass.
        std::vector<std::unique_ptr<part>> items;
        for (const Entry& e : c.entries) {
            items.push_back(std::make_unique<part>());
            items.back()->flags = e.flags;
            items.back()->stamp = e.stamp;
            pg.parts.append(items.back().get());
        }
        EXPECT_EQ(c.count, pg.parts.count()) << c.name;
        pg.parts.clear();
    }
    // A list without a page counts its elements.
    jnlist loose;
    // These junctions are in no page's list, so there is no current stamp to judge them by, and
    // the superseded one counts as well.
    junction a, b;
    b.flags = ITEM_SUPERSEDED;
    loose.append(&a);
    loose.append(&b);
    EXPECT_EQ(2, loose.count());
    jctsIter it(loose);
    // The comma runs first() and then next(), and the value compared is that of next(): the
    // superseded junction is walked over like any other.
    EXPECT_EQ(&b, (it.first(), it.next()));
    loose.clear();
}

// A second request within one step must return the version made by the first. Otherwise one user
// step would leave several versions of the same item in the history.
TEST_F(VersionsTest, NewVersionOncePerStep) {
    part* p = build.addPart("R", {10, 10}, "R1");
    // Puts the part into an earlier step than the current one. Without this it would carry the
    // current stamp and be its own version, as the next test shows.
    pg.advanceTimestamp();
    schitem* v1 = p->makeNewVersion(&pg);
    ASSERT_NE(nullptr, v1);
    EXPECT_NE(p, v1);
    // last is the index of the last element, so last + 1 is the number of objects in the list,
    // superseded ones included. count() would leave those out and could not show an extra object.
    int partsAfterFirst = pg.parts.last + 1;
    schitem* v2 = p->makeNewVersion(&pg);
    EXPECT_EQ(v1, v2);
    EXPECT_EQ(partsAfterFirst, pg.parts.last + 1);  // no third object
    EXPECT_EQ(p, v1->ancestor());
    // All versions of an item share its id, and that is how the page can find whichever one is
    // visible.
    EXPECT_EQ(p->itemId, v1->itemId);
    EXPECT_EQ(pg.currentStamp, v1->stamp);
    EXPECT_TRUE(p->flags & ITEM_SUPERSEDED);
    // The version of the version in the same step is itself.
    EXPECT_EQ(v1, v1->makeNewVersion(&pg));
    // Two objects are in the list, but the ancestor is superseded and so a single one counts.
    EXPECT_EQ(1, pg.parts.count());
    EXPECT_EQ(nullptr, p->makeNewVersion(nullptr));
}

// The wire is added after the stamp has moved on, so there is no earlier state to keep for undo.
// It may be changed in place, and no second object is made.
TEST_F(VersionsTest, ItemMadeInThisStepIsItsOwnVersion) {
    pg.advanceTimestamp();
    wire* w = build.addWire({0, 0}, {50, 0});
    EXPECT_EQ(pg.currentStamp, w->stamp);
    EXPECT_EQ(w, w->makeNewVersion(&pg));
    EXPECT_EQ(1, pg.wires.last + 1);
}

// A new version points to the same attribute objects as its ancestor. Each edit through the
// version must first put a copy in its own list, because the ancestor's values are what an undo
// shows again.
TEST_F(VersionsTest, SharedAttributesAreCopiedOnWrite) {
    part* p = build.addPart("R", {10, 10}, "R1");
    p->attributes->append(attribute::attributeByName("VALUE", "10k"));
    // The pointers are kept from before the version is made, so that the checks below can compare
    // objects and not only their values.
    attribute* refdes = p->attributes->findById(ATTR_REFDES);
    attribute* value = p->findAttribute("VALUE");
    pg.advanceTimestamp();
    auto* v = static_cast<part*>(p->makeNewVersion(&pg));
    ASSERT_NE(nullptr, v);
    // The version shares the ancestor's attribute objects as its leading run.
    EXPECT_EQ(refdes, v->attributes->findById(ATTR_REFDES));
    EXPECT_TRUE(v->attributes->isShared(value));
    EXPECT_TRUE(value->flags & ATTR_BORROWED);

    // Move: the version moves a copy.
    attribute* moved = v->moveAttribute(refdes, 5, 7);
    // The attribute passed in is no longer in the version's list after the move. A caller has to
    // go on with the returned pointer; the old one is the ancestor's.
    ASSERT_NE(nullptr, moved);
    EXPECT_NE(refdes, moved);
    EXPECT_EQ(5, moved->anchor.x);
    EXPECT_EQ(0, refdes->anchor.x);
    EXPECT_TRUE(p->attributes->contains(refdes));
    EXPECT_FALSE(v->attributes->contains(refdes));

    // Value through the matching-attribute edit.
    attribute* given = attribute::attributeByName("VALUE", "22k");
    // Finds the attribute by its name and replaces the shared one with the version's own. The
    // ancestor still reads 10k afterwards.
    EXPECT_EQ(1, v->setMatchingAttributes(given, 0, 0));
    EXPECT_STREQ("10k", value->value);
    EXPECT_STREQ("22k", v->findAttribute("VALUE")->value);
    // The given attribute serves as a pattern only and stays the caller's to delete.
    delete given;

    // Visibility: hiding the REFDES layer of the ancestor's value attribute copies it too.
    EXPECT_EQ(1, v->setLayerVisible(LAYER_ATTRIBUTES, 1, 0, 0) >= 0);

    // Deleting the version deletes only what it owns; the ancestor's attributes stay readable.
    pg.parts.clear();
    pg.parts.append(p);
    // Makes the ancestor visible again. The version was taken out of the list beforehand, so
    // deleting it leaves no dangling pointer in the page.
    p->flags &= ~ITEM_SUPERSEDED;
    delete v;
    EXPECT_STREQ("10k", p->findAttribute("VALUE")->value);
    EXPECT_STREQ("R1", p->attributes->findById(ATTR_REFDES)->value);
}

// verify returns 1 for a sound item and 0 otherwise, with the reasons traced. An ancestor's stamp
// must be lower than the item's own: 1 against 2 passes, 2 and 3 fail. Too many labels are
// reported only while the item is not superseded. Each failing row ends with the "Flags" line,
// also where the flags are 0 and another check failed.
TEST_F(VersionsTest, VerifyReportsTheFaults) {
    struct VerifyCase {
        const char* name;
        int labels;
        std::uint32_t flags;
        int ancestorStamp;  // -1: no ancestor
        int stamp;
        int result;
        std::vector<const char*> trace;
    };
    const VerifyCase cases[] = {
        {"sound", 1, 0, -1, 2, 1, {}},
        {"two labels",
         2,
         0,
         -1,
         2,
         0,
         {"4 schitem, More than 1 label", "4 schitem, Flags, superceded or marked for delete or moving"}},
        {"two labels but superseded",
         2,
         ITEM_SUPERSEDED,
         -1,
         2,
         0,
         {"4 schitem, Flags, superceded or marked for delete or moving"}},
        {"ancestor with the same stamp",
         0,
         0,
         2,
         2,
         0,
         {"4 schitem, Undo/Redo, invalid ancestor or timestamp",
          "4 schitem, Flags, superceded or marked for delete or moving"}},
        {"ancestor later",
         0,
         0,
         3,
         2,
         0,
         {"4 schitem, Undo/Redo, invalid ancestor or timestamp",
          "4 schitem, Flags, superceded or marked for delete or moving"}},
        {"older ancestor", 0, 0, 1, 2, 1, {}},
        {"marked for delete",
         0,
         ITEM_MARKED_DELETE,
         -1,
         2,
         0,
         {"4 schitem, Flags, superceded or marked for delete or moving"}},
        {"transient", 0, ITEM_TRANSIENT, -1, 2, 0, {"4 schitem, Flags, superceded or marked for delete or moving"}},
    };
    for (const VerifyCase& c : cases) {
        // A new capture for each row, so that the traces of one row do not add to those of the
        // next.
        reportCapture capture;
        port item;
        port older;
        item.attributes = new attrList;
        for (int i = 0; i < c.labels; ++i) item.attributes->append(attribute::attributeById(ATTR_LABEL, "N"));
        item.flags = c.flags;
        item.stamp = c.stamp;
        if (c.ancestorStamp >= 0) {
            older.stamp = c.ancestorStamp;
            item.older = &older;
        }
        EXPECT_EQ(c.result, item.verify(0)) << c.name;
        // An assertion and not an expectation, because the loop below indexes both lists by the
        // size of the expected one.
        ASSERT_EQ(c.trace.size(), capture.trace.size()) << c.name;
        for (size_t i = 0; i < c.trace.size(); ++i) EXPECT_EQ(c.trace[i], capture.trace[i]) << c.name;
        // Locals are destroyed in reverse order, so the older port goes first. Cutting the link
        // keeps the item from holding a pointer to a port that no longer exists while it is
        // destroyed itself.
        item.older = nullptr;
    }
    reportCapture capture;
    // A null item is answered with 0 and a trace of its own, without being looked into.
    EXPECT_EQ(0, verifyItem(nullptr, 0));
    EXPECT_EQ(std::vector<std::string>{"1 schitem, invalid object"}, capture.trace);
}

// An item that is its own ancestor has its ancestor's stamp, so it breaks the rule that the
// ancestor must be from an earlier step.
TEST_F(VersionsTest, ItemIsItsOwnAncestorFailsTheCheck) {
    reportCapture capture;
    part p;
    p.stamp = 2;
    p.older = &p;
    EXPECT_EQ(0, p.verify(0));
    EXPECT_TRUE(capture.traced("invalid ancestor or timestamp"));
    // Breaks the circle before the part is destroyed.
    p.older = nullptr;
}

TEST_F(VersionsTest, UndoAndRedoMoveBetweenVersions) {
    part* p = build.addPart("R", {10, 10}, "R1");
    // Marks a step as open by hand. The first new version made in it moves the page on to the next
    // stamp, which is why the stamp reads 2 after the commit.
    pg.scopeOpen = 1;
    auto* v = static_cast<part*>(p->makeNewVersion(&pg));
    ASSERT_NE(nullptr, v);
    v->moveBy({100, 0});
    pg.commitStep();
    EXPECT_EQ(2, pg.currentStamp);

    struct Step {
        const char* action;
        int result;
        int stamp;
        part* visible;
    };
    // At stamp 1 the page shows p and at stamp 2 it shows v. Undoing or redoing with nothing left
    // returns 0 and leaves the stamp alone. The last row undoes once more on purpose, so that v is
    // an undone version when the new step below begins.
    const Step steps[] = {
        {"undo", 1, 1, p}, {"undo again (nothing left)", 0, 1, p},
        {"redo", 1, 2, v}, {"redo again (nothing left)", 0, 2, v},
        {"undo", 1, 1, p},
    };
    for (const Step& s : steps) {
        // Only the start of the action text decides, so "undo again (nothing left)" calls undo as
        // well.
        int r = std::string(s.action).rfind("undo", 0) == 0 ? pg.undo() : pg.redo();
        EXPECT_EQ(s.result, r) << s.action;
        EXPECT_EQ(s.stamp, pg.currentStamp) << s.action;
        partiter it(pg.parts);
        // A superseded item is never visible, so undo has to take that flag off p and redo has to
        // set it again; a change of the stamp alone would not be enough.
        EXPECT_EQ(s.visible, it.first()) << s.action;
        EXPECT_EQ(nullptr, it.next()) << s.action;
        // Both versions have the same id, and the lookup must return the visible one.
        EXPECT_EQ(s.visible, pg.findItem(p->itemId)) << s.action;
    }
    // A new step after an undo discards the redo future: the undone version is deleted.
    pg.scopeOpen = 1;
    // The page stands at stamp 1, so the new step takes stamp 2 again, the one v had. If v stayed
    // in the list it would become visible beside w. From here on the pointer v, also in the table
    // above, must not be used.
    auto* w = static_cast<part*>(p->makeNewVersion(&pg));
    ASSERT_NE(nullptr, w);
    EXPECT_NE(p, w);
    EXPECT_EQ(2, pg.currentStamp);
    EXPECT_EQ(2, pg.highestStamp);
    EXPECT_EQ(2, pg.parts.last + 1);  // p and w; v is gone
    pg.commitStep();
}

TEST_F(VersionsTest, RevertedVersionIsTakenOutAndAncestorRestored) {
    part* p = build.addPart("R", {10, 10}, "R1");
    pg.advanceTimestamp();
    schitem* v = p->makeNewVersion(&pg);
    ASSERT_NE(nullptr, v);
    // Reverting returns 0 when it worked. It does not remove the version at once: it flags it as
    // transient and reverted and makes the ancestor current again.
    EXPECT_EQ(0, v->revertVersion(&pg));
    EXPECT_TRUE(v->flags & ITEM_TRANSIENT);
    EXPECT_TRUE(v->flags & ITEM_REVERTED);
    EXPECT_FALSE(p->flags & ITEM_SUPERSEDED);
    pg.commitStep();  // the transient version is deleted with the step
    // last + 1 counts the objects themselves, so this shows that v is really out of the list and
    // not just hidden. The pointer v is dead after the commit.
    EXPECT_EQ(1, pg.parts.last + 1);
    partiter it(pg.parts);
    EXPECT_EQ(p, it.first());
}

// Detaching moves the shared attributes over to the version: they leave the ancestor's list and
// lose the borrowed mark. Each attribute then has one owner, and the ancestor can no longer be
// used to get the old values back.
TEST_F(VersionsTest, DetachFromHistoryMakesSharedAttributesOwn) {
    part* p = build.addPart("R", {10, 10}, "R1");
    pg.advanceTimestamp();
    auto* v = static_cast<part*>(p->makeNewVersion(&pg));
    attribute* refdes = p->attributes->findById(ATTR_REFDES);
    EXPECT_EQ(0, v->detachFromHistory());
    EXPECT_EQ(nullptr, v->ancestor());
    EXPECT_FALSE(p->attributes->contains(refdes));
    EXPECT_FALSE(v->attributes->isShared(refdes));
    EXPECT_FALSE(refdes->flags & ATTR_BORROWED);
}

// A result of -1 puts the first pick ahead. Lower rank wins whatever the distance: rank 1 at 100
// comes before rank 2 at 0. With equal ranks the distance to the shape decides, then the distance
// to the bounds (3 before 4), and if that is equal too the result is 0.
TEST(PickOrder, RankBeforeDistance) {
    part p;
    pickRecord a, b;
    a.rank = 1;
    a.distanceToShape = 100;
    b.rank = 2;
    b.distanceToShape = 0;
    EXPECT_EQ(-1, p.comparePicks(&a, &b));
    EXPECT_EQ(1, p.comparePicks(&b, &a));
    b.rank = 1;
    EXPECT_EQ(1, p.comparePicks(&a, &b));
    b.distanceToShape = 100;
    a.distanceToBounds = 3;
    b.distanceToBounds = 4;
    EXPECT_EQ(-1, p.comparePicks(&a, &b));
    b.distanceToBounds = 3;
    EXPECT_EQ(0, p.comparePicks(&a, &b));
}

TEST(ItemAttributes, LayerCountsAndSimulationResults) {
    part p;
    p.attributes = new attrList;
    int state = -1;
    EXPECT_EQ(0, p.countAttributesOnLayer(LAYER_ATTRIBUTES, &state));
    // With nothing to count the state is left as the caller set it, so callers should give it a
    // value first.
    EXPECT_EQ(-1, state);
    attribute* shown = attribute::attributeByName("VALUE", "1");
    attribute* hidden = attribute::attributeByName("TOLERANCE", "5%");
    hidden->valueLayer = 0;
    p.attributes->append(shown);
    p.attributes->append(hidden);
    EXPECT_EQ(2, p.countAttributesOnLayer(LAYER_ATTRIBUTES, &state));
    // The hidden attribute is counted too. With one shown and one hidden the state comes out as 2.
    EXPECT_EQ(2, state);

    attribute* voltage = attribute::attributeByName("V", "5.0");
    voltage->valueLayer = voltage->savedLayer = LAYER_SIM_VOLTAGES;
    p.attributes->append(voltage);
    // Removing a simulation result hands the attribute back but only hides it, by setting its
    // value layer to 0. The returned pointer still belongs to the part's list, so a caller must
    // not delete it.
    EXPECT_EQ(voltage, p.removeAttribute(voltage, nullptr, nullptr));
    EXPECT_TRUE(p.attributes->contains(voltage));  // kept, hidden
    EXPECT_EQ(0, voltage->valueLayer);
    // Empties the simulation value and leaves the attribute itself in place; ordinary values such
    // as VALUE are not touched.
    p.clearBiasValues();
    EXPECT_STREQ("", voltage->value);
    EXPECT_STREQ("1", shown->value);
}

// A value that is not marked changeable is refused with a message before a dialog is run. For
// FILE, ".txt" is added when the last part of the path has no extension; the dot in "dir.d/notes"
// belongs to the directory and does not count.
TEST(ItemAttributes, ApplyAttributeRefusesFixedValuesAndAddsTextExtension) {
    reportCapture capture;
    scriptedAttributeDialogs dialogs;
    part p;
    p.attributes = new attrList;
    attribute* fixed = attribute::attributeByName("VALUE", "1");
    fixed->flags &= ~ATTR_CHANGEABLE;
    p.attributes->append(fixed);
    attribute* a = fixed;
    int removed = -1;
    EXPECT_EQ(0, p.applyAttribute(&a, &removed, nullptr, nullptr));
    EXPECT_EQ(std::vector<std::string>{"2893 VALUE"}, capture.messages);
    EXPECT_EQ(0, dialogs.oneRuns);

    struct FileCase {
        const char* typed;
        const char* stored;
    };
    const FileCase cases[] = {{"notes", "notes.txt"}, {"notes.doc", "notes.doc"}, {"dir.d/notes", "dir.d/notes.txt"}};
    for (const FileCase& c : cases) {
        attribute* file = attribute::attributeByName("FILE", "x.txt");
        p.attributes->append(file);
        dialogs.newValue = c.typed;
        // Goes in as the attribute to edit and comes back as the one now in the part's list, which
        // may be another object.
        attribute* edited = file;
        EXPECT_EQ(1, p.applyAttribute(&edited, &removed, nullptr, nullptr)) << c.typed;
        EXPECT_EQ(0, removed);
        ASSERT_NE(nullptr, edited);
        EXPECT_STREQ(c.stored, edited->value) << c.typed;
        EXPECT_EQ(edited, p.findAttribute("FILE")) << c.typed;
        // Takes the edited attribute out so that the next row finds no FILE left over. It and the
        // original are separate objects here, and the test deletes both.
        p.attributes->remove(edited);
        delete edited;
        delete file;
    }
    // The dialog now answers that it was cancelled: the call returns 0 and the caller's pointer
    // stays as it was.
    dialogs.answer = 0;
    attribute* again = attribute::attributeByName("FILE", "y");
    p.attributes->append(again);
    attribute* edited = again;
    EXPECT_EQ(0, p.applyAttribute(&edited, &removed, nullptr, nullptr));
    EXPECT_EQ(again, edited);
}

}  // namespace
