// A part's instance attributes in the page's lists while the part is deleted, parked by the edit
// history, brought back and finally let go: every value comes back with its part, is owned by
// exactly one list at a time, and is deleted once (run under the sanitize build, which reports a
// leak or a second deletion).
#include <gtest/gtest.h>

#include <string>

#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/testing/pagefixture.h"
#include "testsupport/sandbox.h"

using namespace modeltest;

namespace {

// A design that takes the page's instance values as the document does: it owns them from then on
// and flags them as its own (0x010).
class takingDesign : public testDesign {
public:
    attrList taken;
    int stores = 0;
    ~takingDesign() override {
        for (list2pNode* n = taken.head; n; n = n->next) delete taken.at(n);
        taken.releaseAll();
    }
    int storeInstanceAttribute(targetAttr* a) override {
        ++stores;
        if (!taken.contains(a)) taken.append(a);
        a->flags |= ATTR_ELSEWHERE;
        return 0;
    }
};

class PartInstanceValues : public ::testing::Test {
protected:
    takingDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build{pg};
    part* original = nullptr;
    std::uint32_t id = 0;

    void SetUp() override {
        original = build.addPart("RES", point{0, 0}, "R1");
        original->attributes->append(attribute::attributeByName("VALUE", "1k"));
        id = original->itemId;
        pg.commitStep();
    }

    // The value the part with the id shows now ("" when the part is not on the page).
    std::string shown(const char* name = "VALUE") {
        auto* p = dynamic_cast<part*>(pg.findItem(id));
        if (!p) return "";
        attribute* a = p->findAttribute(name);
        return a ? a->value : "(none)";
    }
    part* current() { return dynamic_cast<part*>(pg.findItem(id)); }
    std::string target(const char* below = "") const {
        return std::to_string(pg.getNumber()) + ";" + std::to_string(id) + ":" + below;
    }

    // One step that edits the value for the instance shown: a new version of the part shows a new
    // instance attribute, which the page holds.
    targetAttr* editForInstance(const char* value, const char* name = "VALUE") {
        pageEditScope scope(&pg);
        scope.begin();
        auto* v = static_cast<part*>(current()->makeNewVersion(&pg));
        auto* edited = new targetAttr(target().c_str(), name, value);
        v->replaceAttributes(nullptr, edited, &pg, nullptr);
        pg.useInstanceAttribute(edited);
        scope.commit();
        return edited;
    }
    void deletePart() {
        pageEditScope scope(&pg);
        scope.begin();
        ASSERT_EQ(0, pg.deleteInStep(current()));
        scope.commit();
    }
    void movePart() {
        pageEditScope scope(&pg);
        scope.begin();
        auto* v = static_cast<part*>(current()->makeNewVersion(&pg));
        v->moveBy(point{10, 0});
        scope.commit();
    }
    int heldCount(const attribute* a) const {
        int n = 0;
        for (list2pNode* node = pg.heldInstanceAttributes->head; node; node = node->next) n += node->data == a;
        return n;
    }
    bool retired(const attribute* a) const { return pg.retiredInstanceAttributes->contains(a) != 0; }
};

TEST_F(PartInstanceValues, ADeletedPartsEditedValueComesBackWithEveryUndo) {
    targetAttr* edited = editForInstance("2k");
    ASSERT_EQ("2k", shown());
    ASSERT_EQ(1, heldCount(edited));

    deletePart();
    EXPECT_EQ("", shown());
    EXPECT_EQ(0, heldCount(edited)) << "a deleted part's value is no edit to hand over";
    EXPECT_TRUE(retired(edited));

    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(1, pg.undo()) << round;
        pg.commitStep();
        EXPECT_EQ("2k", shown()) << round;
        EXPECT_EQ(1, heldCount(edited)) << round;
        EXPECT_FALSE(retired(edited)) << round;
        if (round == 1) break;
        ASSERT_EQ(1, pg.redo());
        pg.commitStep();
        EXPECT_EQ("", shown());
        EXPECT_EQ(0, heldCount(edited));
        EXPECT_TRUE(retired(edited));
    }

    // Written after delete and undo: the design takes the value once.
    EXPECT_EQ(0, pg.handOverInstanceAttributes());
    EXPECT_EQ(1, design.stores);
    EXPECT_EQ(1, design.taken.count());
    EXPECT_EQ(edited, design.taken.at(design.taken.head));
    testsupport::Sandbox box;
    {
        zfile out(pathName(box.path() + "/targets.txt"), "wt");
        ASSERT_EQ(0, writeTargetAttributes(&design.taken, &out, 0));
        ASSERT_EQ(0, current()->attributes->write(&out, 0));
    }
    const std::string text = box.read("targets.txt");
    EXPECT_EQ(text.find("2k"), text.rfind("2k")) << text;
    EXPECT_NE(std::string::npos, text.find("2k")) << text;
}

TEST_F(PartInstanceValues, TheHistorysCleanUpDeletesAGoneValueOnce) {
    // The value of a part deleted for good goes with the history; the page then has nothing left
    // to delete (the sanitizer sees a second deletion or a leak).
    targetAttr* edited = editForInstance("2k");
    movePart();
    deletePart();
    pg.clearHistory();
    EXPECT_EQ("", shown());
    EXPECT_FALSE(retired(edited));
    EXPECT_EQ(0, heldCount(edited));
}

TEST_F(PartInstanceValues, APageClosedWithADeletedPartInItsHistoryLeaksNothing) {
    editForInstance("2k");
    deletePart();
    ASSERT_EQ(1, pg.undo());
    pg.commitStep();
    ASSERT_EQ(1, pg.redo());
    pg.commitStep();
    // The page's destructor: the retired value has no item left and goes once.
}

TEST_F(PartInstanceValues, AParkedVersionKeepsItsValuesAndTheCurrentOneShowsThem) {
    targetAttr* first = editForInstance("2k");
    movePart();  // a version sharing the value
    targetAttr* second = editForInstance("3k");
    EXPECT_TRUE(retired(first)) << "the second edit retires the first";
    EXPECT_EQ(1, heldCount(second));

    ASSERT_EQ(1, pg.undo());
    pg.commitStep();
    EXPECT_EQ("2k", shown()) << "the parked version's value is the older one's again";
    EXPECT_EQ(1, heldCount(first));
    EXPECT_EQ(0, heldCount(second));
    EXPECT_TRUE(retired(second));

    ASSERT_EQ(1, pg.undo());  // the move
    pg.commitStep();
    EXPECT_EQ("2k", shown());
    EXPECT_EQ(1, heldCount(first)) << "a value two versions share is held once";

    ASSERT_EQ(1, pg.redo());
    pg.commitStep();
    ASSERT_EQ(1, pg.redo());
    pg.commitStep();
    EXPECT_EQ("3k", shown());
    EXPECT_EQ(1, heldCount(second));
    EXPECT_TRUE(retired(first));

    // A new step after an undo discards the redo future: the version holding 3k goes, and its
    // value with it; the current version's value stays.
    ASSERT_EQ(1, pg.undo());
    pg.commitStep();
    movePart();
    EXPECT_EQ("2k", shown());
    EXPECT_EQ(1, heldCount(first));
    EXPECT_FALSE(retired(second));
    EXPECT_EQ(0, heldCount(second));
    pg.clearHistory();
    EXPECT_EQ("2k", shown()) << "clean-up never takes a value the current part shows";
    EXPECT_EQ(1, heldCount(first));
}

TEST_F(PartInstanceValues, AnAbandonedStepTakesItsNewValueAlong) {
    editForInstance("2k");
    {
        pageEditScope scope(&pg);
        scope.begin();
        auto* v = static_cast<part*>(current()->makeNewVersion(&pg));
        auto* edited = new targetAttr(target().c_str(), "VALUE", "9k");
        v->replaceAttributes(nullptr, edited, &pg, nullptr);
        pg.useInstanceAttribute(edited);
        // Not committed: the step is given up.
    }
    EXPECT_EQ("2k", shown());
    EXPECT_EQ(1, pg.heldInstanceAttributes->count());
    EXPECT_EQ(0, pg.retiredInstanceAttributes->count()) << "the abandoned value was deleted, not parked";
}

TEST_F(PartInstanceValues, TheDesignsValueIsSilentWhileItsPartIsDeleted) {
    // A value from the design's list (0x010) shown on the part: the design keeps owning it.
    auto* designs = new targetAttr(target().c_str(), "TOL", "5%");
    designs->flags |= ATTR_ELSEWHERE;
    design.taken.append(designs);
    current()->displaceAttribute(designs);
    ASSERT_EQ("5%", shown("TOL"));

    testsupport::Sandbox box;
    auto written = [&](const char* fileName) {
        {
            zfile out(pathName(box.path() + "/" + fileName), "wt");
            writeTargetAttributes(&design.taken, &out, 0);
        }
        return box.read(fileName);
    };
    deletePart();
    EXPECT_EQ(1, designs->removed);
    EXPECT_TRUE(retired(designs));
    EXPECT_EQ(0, heldCount(designs));
    EXPECT_EQ("", written("deleted.txt")) << "a deleted part's value is not written";

    ASSERT_EQ(1, pg.undo());
    pg.commitStep();
    EXPECT_EQ("5%", shown("TOL"));
    EXPECT_EQ(0, designs->removed);
    EXPECT_FALSE(retired(designs));
    EXPECT_NE(std::string::npos, written("back.txt").find("5%"));

    // Deleted for good: the design's value is given back and stays unwritten; the design frees it.
    ASSERT_EQ(1, pg.redo());
    pg.commitStep();
    pg.clearHistory();
    EXPECT_EQ(1, designs->superseded);
    EXPECT_EQ(0, designs->removed);
    EXPECT_FALSE(retired(designs));
    EXPECT_EQ("", written("gone.txt"));
}

TEST_F(PartInstanceValues, ANewVersionKeepsTheValuesForInstancesBelowIt) {
    auto* below = new targetAttr(target("\"SUB\";1;3:").c_str(), "VALUE", "10k");
    below->flags |= ATTR_ELSEWHERE;
    design.taken.append(below);
    current()->displaceAttribute(below);
    ASSERT_NE(nullptr, current()->otherInstanceAttributes());
    movePart();
    ASSERT_NE(nullptr, current()->otherInstanceAttributes());
    EXPECT_TRUE(current()->otherInstanceAttributes()->contains(below)) << "the moved part still hands it to its child";
    deletePart();
    EXPECT_EQ(1, below->removed);
    ASSERT_EQ(1, pg.undo());
    pg.commitStep();
    EXPECT_EQ(0, below->removed);
}

}  // namespace

namespace {

TEST_F(PartInstanceValues, AValueLaidOverAVersionLeavesTheSharedAttributeToTheOlderOne) {
    // The page lays the design's values over the items shown; a version made earlier still
    // shares VALUE with its older version. Deleting the version (here the history's clean-up
    // after an undo) must not delete that shared VALUE a second time.
    movePart();
    auto* designs = new targetAttr(target().c_str(), "VALUE", "4k7");
    designs->flags |= ATTR_ELSEWHERE;
    design.taken.append(designs);
    part* v = current();
    ASSERT_NE(original, v);
    v->displaceAttribute(designs);
    EXPECT_EQ("4k7", shown());
    ASSERT_EQ(1, pg.undo());
    pg.commitStep();
    EXPECT_EQ("1k", shown());
    pg.clearHistory();
    EXPECT_EQ("1k", shown());
}

}  // namespace

namespace {

TEST_F(PartInstanceValues, LeavingTheInstanceDeletesTheEditsWithoutLeavingThemInTheHistory) {
    // The reset deletes the held edits; a version the history keeps must not go on naming one.
    targetAttr* edited = editForInstance("2k");
    movePart();
    pg.removeTargetAttributes();
    EXPECT_EQ(0, pg.resetInstanceAttributes());
    EXPECT_EQ(nullptr, pg.heldInstanceAttributes->head);
    EXPECT_EQ("(none)", shown()) << "the shown value is gone with the instance";
    ASSERT_EQ(1, pg.undo());
    pg.commitStep();
    ASSERT_EQ(1, pg.undo());
    pg.commitStep();
    EXPECT_EQ("1k", shown());
    (void)edited;  // deleted by the reset; nothing may touch it again (the sanitizer watches)
    pg.clearHistory();
}

}  // namespace

namespace {

// An edit of the value the design shows for the instance (the editors' copy of it, marked as the
// user's) is the page's to hold from the edit on, without more from the caller: the hand-over
// before a save or Package gives it to the design. Undone, it is no edit to hand over.
TEST_F(PartInstanceValues, AnEditOfTheDesignsValueIsHeldByThePageUntilTheDesignTakesIt) {
    auto* designs = new targetAttr(target().c_str(), "VALUE", "4k7");
    designs->flags |= ATTR_ELSEWHERE;
    design.taken.append(designs);
    current()->displaceAttribute(designs);
    auto edit = [&](const char* value) {
        pageEditScope scope(&pg);
        scope.begin();
        auto* v = static_cast<part*>(current()->makeNewVersion(&pg));
        attribute* edited = v->findAttribute("VALUE")->cloneAttribute();
        edited->flags &= ~ATTR_SYMBOL_OWNED;
        edited->flags |= ATTR_FIXED;
        edited->setValue(value);
        v->replaceAttributes(nullptr, edited, &pg, nullptr);
        if (!v->attributes->contains(edited)) delete edited;
        scope.commit();
    };

    edit("10k");
    ASSERT_EQ("10k", shown());
    attribute* shownNow = current()->findAttribute("VALUE");
    ASSERT_TRUE(shownNow->isInstanceAttribute());
    EXPECT_EQ(1, heldCount(shownNow));
    ASSERT_EQ(1, pg.undo());
    pg.commitStep();
    EXPECT_EQ("4k7", shown());
    EXPECT_EQ(0, heldCount(shownNow)) << "an undone edit is not handed over";

    edit("22k");
    shownNow = current()->findAttribute("VALUE");
    EXPECT_EQ(0, pg.handOverInstanceAttributes());
    ASSERT_TRUE(design.taken.contains(shownNow));
    EXPECT_STREQ("22k", shownNow->value);
    EXPECT_TRUE(shownNow->flags & ATTR_FIXED) << "the user's mark goes along";
}

}  // namespace
