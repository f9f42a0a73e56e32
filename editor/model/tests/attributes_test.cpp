// The item's attribute operations: attribute lists with their shared run, replacing a whole list,
// the attribute dialog round, instance attributes and the search match.
#include <gtest/gtest.h>

#include <new>

#include "editor/draw/recdev.h"
#include "editor/model/attribute.h"
#include "editor/model/testing/capture.h"
#include "editor/model/testing/pagefixture.h"

using namespace modeltest;

namespace {

// Joins the names in list order and puts '|' behind the marked attribute, the last of the shared
// run. "PART VALUE| TOL" thus means two shared attributes and one own; a null list gives an empty
// text.
std::string names(const attrList* list) {
    std::string all;
    for (list2pNode* n = list ? list->head : nullptr; n; n = n->next) {
        if (!all.empty()) all += ' ';
        all += list->at(n)->name();
        if (n->data == list->mark) all += '|';
    }
    return all;
}

TEST(AttrList, SharedRunAndMark) {
    attrList symbolDefaults;
    symbolDefaults.append(attribute::attributeByName("PART", "R"));
    symbolDefaults.append(attribute::attributeByName("VALUE", "1k"));
    attrList own;
    own.append(attribute::attributeByName("TOL", "1%"));
    // Borrowing puts the defaults in front of TOL, although TOL was appended first, and keeps
    // their order.
    own.borrowAll(&symbolDefaults);
    EXPECT_EQ("PART VALUE| TOL", names(&own));
    EXPECT_TRUE(own.isShared(own.findByName("value")));
    EXPECT_FALSE(own.isShared(own.findByName("TOL")));
    // Removing the mark moves it back.
    attribute* value = own.findByName("VALUE");
    own.remove(value);
    EXPECT_EQ("PART| TOL", names(&own));
    own.dropAppended();  // deletes TOL only
    // `last` is an index, so -1 means the list is empty.
    EXPECT_EQ(-1, own.last);
    EXPECT_STREQ("1k", value->value);  // still owned by the defaults
    attrList empty;
    EXPECT_EQ(1, empty.borrowAll(nullptr));
    EXPECT_EQ(nullptr, empty.mark);
}

TEST(ItemAttributes, ReplaceWholeListKeepsSharedRun) {
    testDesign design;
    page pg(0, &design, nullptr);
    part* p = pageBuilder(pg).addPart("R", {0, 0}, "R1");
    p->attributes->append(attribute::attributeByName("VALUE", "1k"));
    p->attributes->append(attribute::attributeByName("TOL", "5%"));
    pg.advanceTimestamp();
    auto* v = static_cast<part*>(p->makeNewVersion(&pg));
    v->attributes->append(attribute::attributeByName("MINE", "x"));
    EXPECT_EQ("REFDES VALUE TOL| MINE", names(v->attributes));

    // The edited list drops TOL (shared) and MINE (own), keeps the others and adds NEW.
    attrList edited;
    // The edited list takes the version's own pointers, not clones, for what it keeps. The result
    // follows the edited order within the shared run, and NEW moves behind the mark although it
    // stood between the two.
    edited.append(v->attributes->findByName("VALUE"));
    edited.append(attribute::attributeByName("NEW", "y"));
    edited.append(v->attributes->findById(ATTR_REFDES));
    EXPECT_EQ(0, v->replaceAttributes(&edited, nullptr, &pg, nullptr));
    EXPECT_EQ("VALUE REFDES| NEW", names(v->attributes));
    // The version's list now holds these attributes, so the edited list must let go of them before
    // it is destroyed.
    edited.releaseAll();
    // The ancestor still holds its three.
    EXPECT_EQ("REFDES VALUE TOL", names(p->attributes));
}

TEST(ItemAttributes, EditAttributesRunsTheDialogAndMarksModified) {
    testDesign design;
    page pg(0, &design, nullptr);
    part* p = pageBuilder(pg).addPart("R", {0, 0}, "R1");
    // Adding the part may already have touched the page state and the counter, so both are reset
    // to let the checks below see the edits alone.
    pg.state = PAGE_READ;
    design.setModifiedCalls = 0;
    {
        reportCapture capture;  // no dialog installed: Cancel
        EXPECT_EQ(0, p->editAttributes(nullptr, &pg, 0));
    }
    scriptedAttributeDialogs dialogs;
    dialogs.answer = 0;
    EXPECT_EQ(0, p->editAttributes(nullptr, &pg, 0));
    EXPECT_EQ(PAGE_READ, pg.state);
    dialogs.answer = 1;
    EXPECT_EQ(1, p->editAttributes(nullptr, &pg, 0));
    // Cancel and OK each ran the list dialog once; the call made before the dialogs were installed
    // is not counted.
    EXPECT_EQ(2, dialogs.listRuns);
    EXPECT_EQ(PAGE_READ | PAGE_MODIFIED | PAGE_CHANGED, pg.state);
    // The count comes from the confirmed edit alone, since cancelling left the page state as it
    // was.
    EXPECT_EQ(1, design.setModifiedCalls);
    EXPECT_EQ("REFDES", names(p->attributes));
}

TEST(ItemAttributes, InstanceAttributesDisplaceAndComeBack) {
    testDesign design;
    page pg(0, &design, nullptr);
    part* p = pageBuilder(pg).addPart("R", {0, 0}, "R1");
    p->attributes->append(attribute::attributeByName("VALUE", "1k"));
    attribute* ownValue = p->findAttribute("VALUE");

    auto* instanceValue = new targetAttr("1;5:");
    instanceValue->setString("VALUE");
    instanceValue->setValue("2k");
    // The instance attribute takes over the name VALUE, and the part's own attribute moves to the
    // saved ones, where `findSavedAttribute` finds it.
    EXPECT_EQ(0, p->displaceAttribute(instanceValue));
    EXPECT_EQ(instanceValue, p->findAttribute("VALUE"));
    EXPECT_EQ(ownValue, p->findSavedAttribute("VALUE"));

    // Puts the saved attribute back in its place. The instance attribute is not deleted by this,
    // and the test displaces with it again below.
    EXPECT_EQ(0, p->removeTargetAttributes());
    EXPECT_EQ(ownValue, p->findAttribute("VALUE"));
    EXPECT_EQ(nullptr, p->findSavedAttribute("VALUE"));

    // Given to the page: the page holds it afterwards, marked as given up.
    p->displaceAttribute(instanceValue);
    EXPECT_EQ(0, p->releaseTargetAttributes(&pg));
    EXPECT_TRUE(pg.heldInstanceAttributes->contains(instanceValue));
    EXPECT_EQ(1, instanceValue->givenUp);
    EXPECT_EQ(ownValue, p->findAttribute("VALUE"));

    // Kept: an ordinary copy takes the instance attribute's place.
    auto* kept = new targetAttr("1;5:");
    kept->setString("TOL");
    kept->setValue("1%");
    // The part has no TOL of its own, so here the instance attribute is added without displacing
    // anything.
    p->displaceAttribute(kept);
    EXPECT_EQ(0, p->keepTargetAttributes());
    attribute* plain = p->findAttribute("TOL");
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(0, plain->isInstanceAttribute());
    EXPECT_STREQ("1%", plain->value);
    EXPECT_EQ(nullptr, p->savedAttributes());
    // The part kept a plain copy, so the instance attribute is still the test's to delete. The
    // earlier one is not deleted here because the page holds it.
    delete kept;
}

TEST(ItemAttributes, AnItemMadeWhereAnotherWasLetGoHasNoneOfItsDisplacedAttributes) {
    // Pools hand a let-go item's place to the next item: what the item had displaced must go with
    // it, for a plain item and for a version that shares its ancestor's displaced attributes.
    struct displaced {
        bool asVersion;
    };
    for (const displaced c : {displaced{false}, displaced{true}}) {
        SCOPED_TRACE(c.asVersion ? "version" : "item");
        part ancestor;
        ancestor.attributes = new attrList;
        ancestor.attributes->append(attribute::attributeByName("VALUE", "1k"));
        auto* instanceValue = new targetAttr("1;5:");
        instanceValue->setString("VALUE");
        instanceValue->setValue("2k");
        ancestor.displaceAttribute(instanceValue);
        ASSERT_NE(nullptr, ancestor.findSavedAttribute("VALUE"));

        // A buffer on the stack takes the place of the pool: both parts are built at this one
        // address, which makes the reuse certain instead of a matter of chance.
        alignas(part) unsigned char place[sizeof(part)];
        auto* gone = ::new (place) part;
        attribute* ownInstanceValue = nullptr;  // instance attributes are their holder's to delete
        if (c.asVersion) {
            // In the version case the saved attributes come from the ancestor. `ownInstanceValue`
            // stays null, and deleting it later does nothing.
            gone->older = &ancestor;
            gone->copyFrom(nullptr, ancestor);
        } else {
            gone->attributes = new attrList;
            gone->attributes->append(attribute::attributeByName("VALUE", "1k"));
            gone->displaceAttribute(ownInstanceValue = instanceValue->cloneAttribute());
        }
        ASSERT_NE(nullptr, gone->savedAttributes());
        // An object built by placement new is ended by calling its destructor directly; the buffer
        // itself remains for the next part.
        gone->~part();
        delete ownInstanceValue;

        auto* next = ::new (place) part;
        // Anything still recorded under the old part's address would show up here.
        EXPECT_EQ(nullptr, next->savedAttributes());
        EXPECT_EQ(nullptr, next->findSavedAttribute("VALUE"));
        next->~part();
        EXPECT_NE(nullptr, ancestor.findSavedAttribute("VALUE")) << "the ancestor keeps its own";
        // The ancestor lives until the end of the loop body, so it must give up the instance
        // attribute before that is deleted.
        ancestor.removeAttribute(instanceValue, nullptr, nullptr);
        delete instanceValue;
    }
}

TEST(ItemAttributes, SearchMatches) {
    part p;
    p.attributes = new attrList;
    p.attributes->append(attribute::attributeByName("VALUE", "10k"));
    attrList search;
    list2p hits;
    EXPECT_EQ(1, p.matches(&search, &hits));  // an empty search matches
    // Both name and value differ from the part's in case, and the match is still expected.
    search.append(attribute::attributeByName("value", "10K"));
    EXPECT_EQ(1, p.matches(&search, &hits));
    // `last` is an index, so 1 means two entries: the empty search and this one each added the
    // part.
    EXPECT_EQ(1, hits.last);
    p.flags |= 1;  // selected
    EXPECT_EQ(0, p.matches(&search, nullptr));
    // This setting is static and outlives the test, so the previous value is kept and put back
    // afterwards.
    int previous = schitem::setFindIncludesSelected(1);
    EXPECT_EQ(1, p.matches(&search, nullptr));
    schitem::setFindIncludesSelected(previous);
    // VALUE still matches, so the 0 below shows that one failing attribute is enough to refuse the
    // item.
    search.append(attribute::attributeByName("PINNO", "3"));
    EXPECT_EQ(0, p.matches(&search, nullptr));  // no pin of that number
    search.deleteAll(0);
    part bare;
    // The search is empty again, yet a part that was given no attribute list does not match,
    // unlike the first check above.
    EXPECT_EQ(0, bare.matches(&search, nullptr));
}

}  // namespace

namespace {

TEST(ItemAttributes, DrawnAtTheItemsAnchor) {
    recordingDevice device;
    currentDeviceScope scope(&device);
    testDesign design;
    page pg(0, &design, nullptr);
    part* p = pageBuilder(pg).addPart("R", {100, 200}, "R1");
    attribute* refdes = p->attributes->findById(ATTR_REFDES);
    ASSERT_NE(nullptr, refdes);
    // The attribute's anchor is relative to the item's: (100, 200) plus (5, -5) gives the (105,
    // 195) expected in the recorded text.
    refdes->anchor = point{5, -5};
    p->drawAttribute(&device, refdes, nullptr);
    EXPECT_NE(std::string::npos, device.text().find("text 105 195 100 ln 0 0 R1")) << device.text();
    device.clear();
    // This box lies far from the text, so drawing limited to it must record none.
    box far{5000, 5000, 6000, 6000};
    p->drawAttribute(&device, refdes, &far);
    EXPECT_EQ(0, device.count("text"));
    p->eraseAttribute(&device, refdes);
    EXPECT_EQ(1, device.count("erasetext"));
}

}  // namespace
