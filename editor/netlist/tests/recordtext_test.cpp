// The texts of the records: repeated texts share the process's one copy, every record still
// reads and changes its own; and the design's names asked once a page.
#include "editor/netlist/recordtext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "editor/netlist/partrecords.h"
#include "editor/netlist/tests/netlistfake.h"

using namespace nltest;

namespace {

TEST(RecordTexts, ARepeatedTextIsSharedAndEveryHolderKeepsItsOwnValue) {
    // A text met once keeps a copy of its own; met again, both point at one shared copy.
    struct row {
        std::string text;
        bool sharedAtSecond;
    };
    const std::vector<row> rows = {
        {"VALUE_recordtext_test", true},
        {"1", true},
        {std::string(recordtexts::sharedMaxLength, 'x'), true},
        {std::string(recordtexts::sharedMaxLength + 1, 'y'), false},  // too long to share
    };
    const std::size_t ownBefore = recordtexts::ownCount();
    for (const row& r : rows) {
        recordText first(r.text);
        recordText second(r.text);
        EXPECT_EQ(first.str(), r.text);
        EXPECT_EQ(second.str(), r.text);
        EXPECT_EQ(second.shared(), r.sharedAtSecond) << r.text.size();
        recordText third(r.text);
        EXPECT_EQ(third.c_str() == second.c_str(), r.sharedAtSecond) << r.text.size();
        // The same bytes standing elsewhere find the shared copy through the index.
        const std::string elsewhere(r.text.data(), r.text.size());
        EXPECT_EQ(recordText(elsewhere).c_str() == second.c_str(), r.sharedAtSecond) << r.text.size();
        // A text many records are about to carry is shared at its first meeting, within the same bound.
        std::string fresh = r.text;
        fresh[0] = 'R';
        const recordText recurring = recordText::recurring(fresh);
        EXPECT_EQ(recurring.str(), fresh);
        EXPECT_EQ(recurring.shared(), r.sharedAtSecond) << r.text.size();
        // Changing one holder leaves the others and the shared copy whole.
        third = "changed";
        recordText copy(second);
        second = std::string("other");
        EXPECT_EQ(first, r.text);
        EXPECT_EQ(copy, r.text);
        EXPECT_EQ(third, "changed");
        EXPECT_EQ(second, "other");
        recordText moved(std::move(copy));
        EXPECT_EQ(moved, r.text);
        EXPECT_TRUE(copy.empty());
        copy = moved;  // a moved-from text takes a new one
        EXPECT_EQ(copy.str(), r.text);
    }
    // Every copy of its own went back with its holder, whatever the copies, moves and assignments.
    EXPECT_EQ(recordtexts::ownCount(), ownBefore);
    recordText none;
    recordText nullText(static_cast<const char*>(nullptr));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(nullText.str(), "");
    EXPECT_FALSE(recordText("").shared());
}

// A text met once (a part's reference) is made a copy of its own at once: never the shared copy,
// even of a text shared already, and not noted for sharing either, so that the next meeting of it
// as any other text is its first.
TEST(RecordTexts, ASingleTextKeepsACopyOfItsOwnAndLeavesTheSharingAsItWas) {
    const std::string sharedBefore = "single_shared_recordtext_test";
    const recordText once(sharedBefore), twice(sharedBefore);
    ASSERT_TRUE(twice.shared());
    const std::size_t ownBefore = recordtexts::ownCount();
    {
        const recordText singles[] = {recordText::single(sharedBefore), recordText::single("R17_recordtext_test"),
                                      recordText::single("R17_recordtext_test")};
        for (const recordText& t : singles) EXPECT_FALSE(t.shared()) << t.str();
        EXPECT_EQ(singles[0].str(), sharedBefore);
        EXPECT_NE(singles[0].c_str(), twice.c_str());
        EXPECT_EQ(singles[1].str(), "R17_recordtext_test");
        EXPECT_NE(singles[1].c_str(), singles[2].c_str());
        EXPECT_EQ(recordtexts::ownCount(), ownBefore + 3);
        // Met as any text, it is met for the first time: a copy of its own, shared at the next.
        const recordText first("R17_recordtext_test");
        EXPECT_FALSE(first.shared());
        EXPECT_TRUE(recordText("R17_recordtext_test").shared());
        EXPECT_TRUE(recordText::single("").empty());
    }
    EXPECT_EQ(recordtexts::ownCount(), ownBefore);
}

// A text read from the same place again and again (an attribute's name or value) finds its shared
// copy by that place; the place may hold another text by then, of the same length or not, and
// each read gives the text that stands there now.
TEST(RecordTexts, ATextAtAPlaceThatHeldAnotherReadsAsItStandsNow) {
    char place[16];
    const auto at = [&](const char* text) {
        std::snprintf(place, sizeof place, "%s", text);
        return static_cast<const char*>(place);
    };
    // Each shared first: met twice.
    for (const char* text : {"PLACE_A", "PLACE_B", "PLACE_LONGER"}) {
        recordText once(text), twice(text);
        ASSERT_TRUE(twice.shared()) << text;
    }
    const struct {
        const char* text;
        bool shared;
    } reads[] = {
        {"PLACE_A", true},      {"PLACE_A", true},  // found again where it stood
        {"PLACE_B", true},                          // the same place and length, another text
        {"PLACE_LONGER", true},                     // the same place, a longer text
        {"PLACE_C", false},                         // a text never shared
        {"PLACE_A", true},
    };
    for (const auto& r : reads) {
        const recordText inPlace(at(r.text));
        EXPECT_EQ(inPlace.str(), r.text);
        EXPECT_EQ(inPlace.shared(), r.shared) << r.text;
        if (r.shared) EXPECT_EQ(inPlace.c_str(), recordText(std::string(r.text)).c_str()) << r.text;
    }
}

// Assigning a text over one that holds the same text keeps the holder's copy; any other text,
// even of the same length, replaces it. Texts too long to share keep copies of their own. A text
// given another's without the comparisons ends holding the same, losing no copy.
TEST(RecordTexts, AssigningTheTextAlreadyHeldKeepsItAndAnyOtherReplacesIt) {
    const std::string longA(recordtexts::sharedMaxLength + 1, 'a');
    std::string longB = longA;
    longB.back() = 'b';
    const std::string sharedA = "shared_a_recordtext_test", sharedB = "shared_b_recordtext_test";
    struct row {
        std::string held, assigned;
        bool sameCopy;  // the holder keeps the very copy it had (else its copy may be anywhere)
        bool heldShared = false, assignedShared = false;  // made as a shared copy (else as it comes)
    };
    const std::vector<row> rows = {
        {longA, longA, true},
        {longA, longB, false},
        {longA, "short_recordtext_test", false},
        {"short_recordtext_test", longA, false},
        {longA, "", false},
        // Shared copies over texts of every kind, and texts of every kind over shared copies.
        {"", sharedA, false, false, true},
        {sharedA, sharedA, true, true, true},
        {sharedA, sharedB, false, true, true},
        {longA, sharedA, false, false, true},
        {sharedA, longA, false, true, false},
        {sharedA, "", false, true, false},
    };
    const std::size_t ownBefore = recordtexts::ownCount();
    const auto made = [](const std::string& text, bool shared) {
        return shared ? recordText::recurring(text) : recordText(text);
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.held.substr(0, 8) + " <- " + r.assigned.substr(0, 8));
        recordText holder = made(r.held, r.heldShared);
        const recordText from = made(r.assigned, r.assignedShared);
        if (r.heldShared) ASSERT_TRUE(holder.shared());
        if (r.assignedShared) ASSERT_TRUE(from.shared());
        const char* before = holder.c_str();
        holder = from;
        EXPECT_EQ(holder.str(), r.assigned);
        EXPECT_EQ(holder.empty(), r.assigned.empty());
        if (from.shared()) EXPECT_EQ(holder.c_str(), from.c_str());  // the one copy
        recordText taker = made(r.held, r.heldShared);
        taker.takeCopyOf(from);
        EXPECT_EQ(taker.str(), r.assigned);
        if (from.shared()) EXPECT_EQ(taker.c_str(), from.c_str());
        EXPECT_EQ(from.str(), r.assigned);
        if (r.sameCopy) EXPECT_EQ(holder.c_str(), before);
        const recordText& self = holder;
        holder = self;
        EXPECT_EQ(holder.str(), r.assigned);
    }
    EXPECT_EQ(recordtexts::ownCount(), ownBefore);
}

// Its own suite: it fills the process's shared copies.
TEST(RecordTextsLimit, DistinctTextsPastTheLimitKeepCopiesOfTheirOwn) {
    // Each text met twice, many more than the limit: the shared copies stop at the limit and the
    // rest still read right.
    std::vector<recordText> held;
    const std::size_t count = recordtexts::sharedLimit + 50;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string t = "limit_recordtext_test_" + std::to_string(i);
        held.emplace_back(t);
        held.emplace_back(t);
    }
    EXPECT_LE(recordtexts::sharedCount(), recordtexts::sharedLimit);
    EXPECT_FALSE(held.back().shared());
    for (std::size_t i = 0; i < count; i += 997)
        EXPECT_EQ(held[2 * i + 1].str(), "limit_recordtext_test_" + std::to_string(i));
}

// A design that counts how often the records ask for its names.
class countingDesign : public fakeDesign {
public:
    mutable int asked = 0;
    const std::string& baseName() const override {
        static const std::string top = "top";
        ++asked;
        return top;
    }
    const std::string& designName() const override {
        ++asked;
        return file;
    }
};

TEST(RecordTexts, TheDesignNamesAreAskedOncePerPageAndFollowTheRunsDesign) {
    board b;
    b.addPage();
    auto sym = twoPinSymbol('p');
    sym->addDefault("REFDES", "U?");
    countingDesign first;
    countingDesign second;
    second.file = "/d/other.sch";
    netList nets;
    partRecordRun run;
    run.toolType = 1;
    run.design = &first;
    run.nets = &nets;
    textSet refs;
    std::vector<std::unique_ptr<nlPartRec>> made;
    auto make = [&](int pageNumber, const char* ref) {
        int status = 0;
        made.push_back(
            createPartRecord(b.addPart(b.pg(), *sym, point{0, 0}, ref), pageNumber, run, refs, nullptr, status));
        return made.back().get();
    };
    for (const char* ref : {"R1", "R2", "R3"}) EXPECT_EQ(make(1, ref)->implementation, "/d/top.sch");
    EXPECT_EQ(first.asked, 2);
    EXPECT_EQ(make(2, "R4")->designBaseName, "top");
    EXPECT_EQ(first.asked, 4);
    run.design = &second;
    EXPECT_EQ(make(2, "R5")->implementation, "/d/other.sch");
    EXPECT_EQ(second.asked, 2);
}

}  // namespace
