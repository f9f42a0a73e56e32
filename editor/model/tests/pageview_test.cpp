// Windows on a page: two views of one page hear every edit, undo and redo over the areas it
// touched; an edit command leaves one named undo step (Cancel none); the spatial index gives the
// items of an area as a walk of the lists would, through edits, undo and redo.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/draw/damage.h"
#include "editor/draw/recdev.h"
#include "editor/model/editcommand.h"
#include "editor/model/page.h"
#include "editor/model/pageview.h"
#include "editor/model/schgraph.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/capture.h"
#include "editor/model/testing/pagefixture.h"

using modeltest::pageBuilder;
using modeltest::scriptedAttributeDialogs;
using modeltest::testDesign;

namespace {

class PageViews : public ::testing::Test {
protected:
    nullDevice measuring;
    currentDeviceScope metrics{&measuring};
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build{pg};

    // The invalidations a device heard, sorted.
    static std::vector<std::string> invalidations(recordingDevice& d) {
        std::vector<std::string> out;
        for (const std::string& c : d.calls)
            if (c.rfind("invalidate", 0) == 0) out.push_back(c);
        std::sort(out.begin(), out.end());
        d.clear();
        return out;
    }
};

// The visible items whose full bounds meet the area, by walking the lists in pick order.
std::vector<schitem*> walkArea(page& pg, const box& area) {
    std::vector<schitem*> out;
    pageItemList* lists[] = {&pg.graphics, &pg.wires,       &pg.buses,      &pg.parts,
                             &pg.ports,    &pg.annotations, &pg.viewPoints, &pg.markers};
    for (pageItemList* l : lists) {
        pageItemListIter it(l);
        for (schitem* item = it.first(); item; item = it.next()) {
            box b;
            item->fullBounds(&b);
            b.normalize();
            if (b.x2 < area.x1 || b.x1 > area.x2 || b.y2 < area.y1 || b.y1 > area.y2) continue;
            out.push_back(item);
        }
    }
    return out;
}

}  // namespace

// A rectangle moved through one view: both views, and only views that show the place, are
// invalidated over the rectangle's old and new areas, for the edit, its undo and its redo.
TEST_F(PageViews, AnEditIsSeenByEveryViewOverTheTouchedBoxes) {
    schGraph* rect = build.addRectangle({0, 0}, {100, 50});
    recordingDevice first, second, elsewhere;
    elsewhere.viewOrigin = point{5000, 5000};
    elsewhere.viewWidth = elsewhere.viewHeight = 100;
    pageView one(&pg, &first), two(&pg, &second), far(&pg, &elsewhere);
    ASSERT_EQ(3, pg.observerCount());

    const std::vector<std::string> touched = {"invalidate -12 -12 112 62 1", "invalidate 188 -12 312 62 1"};
    {
        editCommand move("Move");
        schitem* version = move.versionOf(&pg, rect);
        ASSERT_NE(nullptr, version);
        version->moveBy(point{200, 0});
        EXPECT_EQ(1, move.commit());
    }
    EXPECT_EQ("Move", pg.undoStepName());
    EXPECT_EQ(touched, invalidations(second));
    EXPECT_EQ(touched, invalidations(first));
    EXPECT_TRUE(invalidations(elsewhere).empty());

    ASSERT_EQ(1, pg.undo());
    pg.commitStep();  // the caller's commit after an undo repeats nothing
    EXPECT_EQ(touched, invalidations(second));
    EXPECT_EQ("Move", pg.redoStepName());

    ASSERT_EQ(1, pg.redo());
    pg.commitStep();
    EXPECT_EQ(touched, invalidations(second));
    EXPECT_TRUE(invalidations(elsewhere).empty());

    // A page-wide change repaints what each view shows; a view that left hears nothing more.
    pg.unsubscribe(&far);
    pg.notifyWholePage();
    EXPECT_EQ(std::vector<std::string>{"invalidate all 1"}, invalidations(second));
    EXPECT_TRUE(invalidations(elsewhere).empty());
}

// Without a window on the page the model's edits draw on nothing at all.
TEST_F(PageViews, NobodyListeningMeansNoDamageGathered) {
    EXPECT_EQ(nullptr, pg.damage());
    recordingDevice d;
    {
        pageView v(&pg, &d);
        EXPECT_NE(nullptr, pg.damage());
    }
    EXPECT_EQ(0, pg.observerCount());
    EXPECT_EQ(nullptr, pg.damage());
}

// A view repaints an area through the index: only the items meeting it are drawn.
TEST_F(PageViews, PaintingAnAreaDrawsOnlyWhatMeetsIt) {
    build.addRectangle({0, 0}, {100, 50});
    build.addRectangle({2000, 2000}, {2100, 2050});
    recordingDevice d;
    pageView v(&pg, &d);
    const box area{-10, -10, 200, 200};
    v.paint(&area);
    EXPECT_NE(std::string::npos, d.text().find("rect 0 0 100 50")) << d.text();
    EXPECT_EQ(std::string::npos, d.text().find("rect 2000 2000")) << d.text();
}

// The attribute dialog as one command: OK leaves one step with the command's name, Cancel none
// (and tells no window anything).
TEST_F(PageViews, ADialogEditIsOneNamedStepAndCancelIsNone) {
    part* p = build.addPart("R", {100, 100}, "R1");
    ASSERT_NE(nullptr, p);
    scriptedAttributeDialogs dialogs;
    recordingDevice d;
    pageView v(&pg, &d);
    const std::int32_t before = pg.currentStamp;

    dialogs.answer = 0;
    EXPECT_EQ(0, editCommand::editAttributes(&pg, p, nullptr));
    EXPECT_EQ(1, dialogs.listRuns);
    EXPECT_EQ(before, pg.currentStamp);
    EXPECT_EQ(before, pg.highestStamp);
    EXPECT_EQ("", pg.undoStepName());
    EXPECT_TRUE(invalidations(d).empty());

    dialogs.answer = 1;
    EXPECT_EQ(1, editCommand::editAttributes(&pg, p, nullptr, "Edit Part"));
    EXPECT_EQ(before + 1, pg.currentStamp);
    EXPECT_EQ("Edit Part", pg.undoStepName());
    EXPECT_FALSE(invalidations(d).empty());
    ASSERT_EQ(1, pg.undo());
    EXPECT_EQ(before, pg.currentStamp);
    EXPECT_EQ("Edit Part", pg.redoStepName());
}

// A command over two pages is one action: each page gets its step under the command's name; a
// command abandoned leaves both pages as they were.
TEST_F(PageViews, ACommandGroupsItsPages) {
    pageLocation whereToo;
    page other{0, &design, &whereToo};
    pageBuilder buildToo{other};
    schGraph* a = build.addRectangle({0, 0}, {10, 10});
    schGraph* b = buildToo.addRectangle({0, 0}, {10, 10});
    {
        editCommand abandoned("Move");
        abandoned.versionOf(&pg, a)->moveBy(point{5, 0});
        abandoned.versionOf(&other, b)->moveBy(point{5, 0});
    }
    EXPECT_EQ("", pg.undoStepName());
    EXPECT_EQ(1, pg.graphics.count());
    editCommand both("Align");
    both.versionOf(&pg, a)->moveBy(point{5, 0});
    both.versionOf(&other, b)->moveBy(point{5, 0});
    EXPECT_EQ(1, both.commit());
    EXPECT_EQ("Align", pg.undoStepName());
    EXPECT_EQ("Align", other.undoStepName());
}

// The door ends every kind of step alike: the page and its design are marked modified, every view
// of the page is damaged over what the step touched, and Undo and Redo through the door bring the
// item back and forth with the same marks and damage. A kept step that touched nothing marks
// nothing. Bodies do none of this themselves.
TEST_F(PageViews, TheDoorEndsEveryKindOfStepWithTheMarksAndTheDamage) {
    enum class kind { overPages, scoped, scopedVersions, manual };
    const struct {
        kind how;
        const char* name;
    } cases[] = {{kind::overPages, "over pages"},
                 {kind::scoped, "scoped"},
                 {kind::scopedVersions, "scoped, the version asked of the command and the step finished"},
                 {kind::manual, "manual"}};
    const std::vector<std::string> touched = {"invalidate -12 -12 112 62 1", "invalidate 188 -12 312 62 1"};
    auto liveX = [](page& p) {
        pageItemListIter it(&p.graphics);
        schitem* item = it.first();
        return item ? item->anchor.x : -1;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testDesign owner;
        pageLocation at;
        page fresh{0, &owner, &at};
        pageBuilder make{fresh};
        schGraph* rect = make.addRectangle({0, 0}, {100, 50});
        fresh.state &= ~static_cast<std::uint32_t>(PAGE_MODIFIED);
        owner.modified = 0;
        owner.setModifiedCalls = 0;
        recordingDevice d;
        pageView v(&fresh, &d);

        if (c.how == kind::overPages) {
            editCommand move("Move");
            move.versionOf(&fresh, rect)->moveBy(point{200, 0});
            ASSERT_EQ(1, move.commit());
        } else if (c.how == kind::scoped) {
            editCommand move("Move", &fresh);
            move.begin();
            rect->makeNewVersion(&fresh)->moveBy(point{200, 0});
            move.commit();
            move.end();
        } else if (c.how == kind::scopedVersions) {
            editCommand move("Move", &fresh);
            move.versionOf(&fresh, rect)->moveBy(point{200, 0});
            move.finish(1);
        } else {
            editCommand::beginManual(&fresh, "Move");
            rect->makeNewVersion(&fresh)->moveBy(point{200, 0});
            editCommand::commitFlagged(&fresh);
        }
        EXPECT_NE(0u, fresh.state & PAGE_MODIFIED);
        EXPECT_EQ(1, owner.modified);
        EXPECT_EQ(1, owner.setModifiedCalls);
        EXPECT_EQ(touched, invalidations(d));
        EXPECT_EQ(200, liveX(fresh));

        fresh.state &= ~static_cast<std::uint32_t>(PAGE_MODIFIED);
        ASSERT_EQ(1, editCommand::undo(&fresh));
        EXPECT_NE(0u, fresh.state & PAGE_MODIFIED);
        EXPECT_EQ(2, owner.setModifiedCalls);
        EXPECT_EQ(touched, invalidations(d));
        EXPECT_EQ(0, liveX(fresh));
        ASSERT_EQ(1, editCommand::redo(&fresh));
        EXPECT_EQ(3, owner.setModifiedCalls);
        EXPECT_EQ(touched, invalidations(d));
        EXPECT_EQ(200, liveX(fresh));

        // Nothing left to undo past the first step: no marks, no damage.
        fresh.state &= ~static_cast<std::uint32_t>(PAGE_MODIFIED);
        ASSERT_EQ(1, editCommand::undo(&fresh));
        EXPECT_EQ(0, editCommand::undo(&fresh));
        EXPECT_EQ(4, owner.setModifiedCalls);
        invalidations(d);

        // A step kept that touched nothing marks nothing and damages nothing.
        fresh.state &= ~static_cast<std::uint32_t>(PAGE_MODIFIED);
        {
            editCommand idle("Idle", &fresh);
            idle.begin();
            idle.commit();
        }
        EXPECT_EQ(0u, fresh.state & PAGE_MODIFIED);
        EXPECT_EQ(4, owner.setModifiedCalls);
        EXPECT_TRUE(invalidations(d).empty());
    }
}

// A change of the page's records that no step carries goes through the door too: the page is marked
// and its design told (the user's own change) or only its autosave armed; no undo step is made.
TEST_F(PageViews, RecordsChangedOutsideAStepMarkThePageAndTellTheDesignOnlyForTheUsersEdit) {
    for (const bool userEdit : {true, false}) {
        SCOPED_TRACE(userEdit ? "the user's edit" : "a change made for the user");
        testDesign owner;
        pageLocation at;
        page fresh{0, &owner, &at};
        fresh.state &= ~static_cast<std::uint32_t>(PAGE_MODIFIED);
        owner.modified = 0;
        owner.setModifiedCalls = 0;
        editCommand::recordsChanged(&fresh, userEdit);
        EXPECT_NE(0u, fresh.state & PAGE_MODIFIED);
        EXPECT_EQ(1, owner.modified) << "the design's autosave is armed";
        EXPECT_EQ(userEdit ? 1 : 0, owner.setModifiedCalls);
        EXPECT_EQ(0, editCommand::undo(&fresh)) << "no undo step";
    }
    editCommand::recordsChanged(nullptr, true);  // no page: nothing
}

// A command that changed nothing leaves no undo step, whatever its kind: Undo names and takes
// back the command before it, the empty one marks nothing, and on a page with no other step Undo
// has nothing to offer. A command that only adds an item is a step all the same.
TEST_F(PageViews, ACommandThatChangedNothingLeavesNoUndoStep) {
    enum class kind { overPages, scoped, manual };
    const struct {
        kind how;
        const char* name;
    } cases[] = {{kind::overPages, "over pages"}, {kind::scoped, "scoped"}, {kind::manual, "manual"}};
    auto liveX = [](page& p) {
        pageItemListIter it(&p.graphics);
        schitem* item = it.first();
        return item ? item->anchor.x : -1;
    };
    auto count = [](page& p) {
        int n = 0;
        pageItemListIter it(&p.graphics);
        for (schitem* item = it.first(); item; item = it.next()) ++n;
        return n;
    };
    // The command of the kind, named `name`: `change` runs inside it.
    auto run = [](kind how, page& p, const char* name, const std::function<void()>& change) {
        if (how == kind::overPages) {
            editCommand command(name);
            command.begin(&p);
            change();
            command.commit();
        } else if (how == kind::scoped) {
            editCommand command(name, &p);
            command.begin();
            change();
            command.commit();
        } else {
            editCommand::beginManual(&p, name);
            change();
            editCommand::commitFlagged(&p);
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testDesign owner;
        pageLocation at;
        page fresh{0, &owner, &at};
        pageBuilder make{fresh};
        schGraph* rect = make.addRectangle({0, 0}, {100, 50});
        const auto clearMarks = [&] {
            fresh.state &= ~static_cast<std::uint32_t>(PAGE_MODIFIED);
            owner.modified = 0;
            owner.setModifiedCalls = 0;
        };
        clearMarks();

        // Alone on the page, an empty command leaves nothing to undo.
        run(c.how, fresh, "Rotate", [] {});
        EXPECT_EQ("", fresh.undoStepName());
        EXPECT_EQ(0, editCommand::undo(&fresh));

        run(c.how, fresh, "Move", [&] { rect->makeNewVersion(&fresh)->moveBy(point{200, 0}); });
        ASSERT_EQ(200, liveX(fresh));
        clearMarks();
        run(c.how, fresh, "Rotate", [] {});
        EXPECT_EQ(0u, fresh.state & PAGE_MODIFIED);
        EXPECT_EQ(0, owner.setModifiedCalls);
        EXPECT_EQ("Move", fresh.undoStepName());
        ASSERT_EQ(1, editCommand::undo(&fresh));
        EXPECT_EQ(0, liveX(fresh));
        EXPECT_EQ("", fresh.undoStepName());
        EXPECT_EQ("Move", fresh.redoStepName());
        ASSERT_EQ(1, editCommand::redo(&fresh));
        EXPECT_EQ(200, liveX(fresh));
        EXPECT_EQ("", fresh.redoStepName());

        // Adding is a change: the step stays and Undo takes the item away again.
        run(c.how, fresh, "Draw", [&] { make.addRectangle({300, 0}, {400, 50}); });
        EXPECT_EQ(2, count(fresh));
        EXPECT_EQ("Draw", fresh.undoStepName());
        ASSERT_EQ(1, editCommand::undo(&fresh));
        EXPECT_EQ(1, count(fresh));
        EXPECT_EQ("Move", fresh.undoStepName());
    }
}

// After an undo, a command that turns out to change nothing (ended, or given up) keeps the redo
// history: Redo still brings back what was undone, under its name, whatever the command's kind.
// The first change of a command after an undo still ends the redo history.
TEST_F(PageViews, ACommandThatChangedNothingAfterAnUndoKeepsTheRedo) {
    enum class kind { overPages, scoped, manual, cancelled };
    const struct {
        kind how;
        const char* name;
    } cases[] = {{kind::overPages, "over pages"},
                 {kind::scoped, "scoped"},
                 {kind::manual, "manual"},
                 {kind::cancelled, "given up"}};
    auto liveX = [](page& p) {
        pageItemListIter it(&p.graphics);
        schitem* item = it.first();
        return item ? item->anchor.x : -1;
    };
    auto count = [](page& p) {
        int n = 0;
        pageItemListIter it(&p.graphics);
        for (schitem* item = it.first(); item; item = it.next()) ++n;
        return n;
    };
    auto run = [](kind how, page& p, const char* name, const std::function<void()>& change) {
        if (how == kind::overPages || how == kind::cancelled) {
            editCommand command(name);
            command.begin(&p);
            change();
            if (how == kind::overPages) command.commit();
        } else if (how == kind::scoped) {
            editCommand command(name, &p);
            command.begin();
            change();
            command.commit();
        } else {
            editCommand::beginManual(&p, name);
            change();
            editCommand::commitFlagged(&p);
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testDesign owner;
        pageLocation at;
        page fresh{0, &owner, &at};
        pageBuilder make{fresh};
        schGraph* rect = make.addRectangle({0, 0}, {100, 50});
        run(kind::overPages, fresh, "Move", [&] { rect->makeNewVersion(&fresh)->moveBy(point{200, 0}); });
        run(kind::overPages, fresh, "Draw", [&] { make.addRectangle({300, 0}, {400, 50}); });
        ASSERT_EQ(2, count(fresh));
        ASSERT_EQ(1, editCommand::undo(&fresh));
        ASSERT_EQ(1, editCommand::undo(&fresh));
        ASSERT_EQ(0, liveX(fresh));

        run(c.how, fresh, "Rotate", [] {});
        EXPECT_EQ("Move", fresh.redoStepName());
        EXPECT_EQ(1, count(fresh));
        EXPECT_EQ(0, liveX(fresh));
        ASSERT_EQ(1, editCommand::redo(&fresh));
        EXPECT_EQ(200, liveX(fresh));
        EXPECT_EQ("Draw", fresh.redoStepName());
        ASSERT_EQ(1, editCommand::redo(&fresh));
        EXPECT_EQ(2, count(fresh));
        EXPECT_EQ("", fresh.redoStepName());

        // Undone again, a change ends the redo history, and its own step undoes as any other.
        ASSERT_EQ(1, editCommand::undo(&fresh));
        ASSERT_EQ(1, editCommand::undo(&fresh));
        if (c.how == kind::cancelled) continue;
        run(c.how, fresh, "Nudge", [&] { rect->makeNewVersion(&fresh)->moveBy(point{0, 30}); });
        EXPECT_EQ("", fresh.redoStepName());
        EXPECT_EQ(0, editCommand::redo(&fresh));
        EXPECT_EQ(1, count(fresh));
        EXPECT_EQ("Nudge", fresh.undoStepName());
        ASSERT_EQ(1, editCommand::undo(&fresh));
        EXPECT_EQ(0, liveX(fresh));
        EXPECT_EQ(1, count(fresh));
        EXPECT_EQ("Nudge", fresh.redoStepName());
    }
}

TEST(BoxList, KeepsNoBoxInsideAnother) {
    struct {
        std::vector<box> added;
        std::size_t kept;
    } cases[] = {
        {{{0, 0, 10, 10}, {2, 2, 5, 5}}, 1},      // inner after outer
        {{{2, 2, 5, 5}, {0, 0, 10, 10}}, 1},      // outer after inner
        {{{0, 0, 10, 10}, {20, 20, 30, 30}}, 2},  // apart
        {{{10, 10, 0, 0}, {1, 1, 9, 9}}, 1},      // corners in any order
    };
    for (const auto& c : cases) {
        boxList l;
        for (const box& b : c.added) l.add(b);
        EXPECT_EQ(c.kept, l.boxes().size());
    }
    boxList many;
    for (int i = 0; i <= static_cast<int>(boxList::maxBoxes); ++i) many.add(box{i * 10, 0, i * 10 + 5, 5});
    ASSERT_EQ(1u, many.boxes().size());
    EXPECT_EQ(0, many.boxes()[0].x1);
    EXPECT_EQ(static_cast<int>(boxList::maxBoxes) * 10 + 5, many.boxes()[0].x2);
}

// The index gives what a walk of the lists gives, after building, an edit, its undo and redo, a
// deletion, and items added outside any step.
TEST_F(PageViews, TheIndexAgreesWithTheListsThroughEditsAndUndo) {
    std::vector<schGraph*> rects;
    for (int i = 0; i < 40; ++i)
        rects.push_back(build.addRectangle({(i % 8) * 300, (i / 8) * 300}, {(i % 8) * 300 + 100, (i / 8) * 300 + 50}));
    build.addWire({-500, 0}, {3000, 0});  // a long one: many cells
    const box areas[] = {
        {0, 0, 10, 10}, {250, 250, 700, 700}, {-1000, -1000, 4000, 4000}, {5000, 5000, 5100, 5100}, {90, 40, 310, 310}};
    auto agree = [&](const char* when) {
        for (const box& a : areas) {
            std::vector<schitem*> indexed;
            pg.itemsIn(a, indexed);
            EXPECT_EQ(walkArea(pg, a), indexed) << when << " area " << a.x1 << "," << a.y1;
        }
    };
    agree("built");
    {
        editCommand move("Move");
        move.versionOf(&pg, rects[0])->moveBy(point{400, 400});
        move.commit();
    }
    agree("moved");
    point at{400, 420};  // on the moved rectangle's left side
    EXPECT_NE(nullptr, pg.pickAt(&at, nullptr));
    ASSERT_EQ(1, pg.undo());
    pg.commitStep();
    agree("undone");
    EXPECT_EQ(nullptr, pg.pickAt(&at, nullptr));
    ASSERT_EQ(1, pg.redo());
    pg.commitStep();
    agree("redone");
    {
        pageEditScope scope(&pg);
        scope.begin();
        ASSERT_EQ(0, pg.deleteInStep(rects[5]));
        scope.commit();
    }
    agree("deleted");
    build.addRectangle({10, 10}, {20, 20});
    agree("added outside a step");
}
