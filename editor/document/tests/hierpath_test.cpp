/*
 * Checks the path of names that leads down a hierarchy: building it level by level, printing it,
 * writing it in a counted form and parsing that form back. The printed form joins names and
 * separators, while the counted form puts the number of levels first and a length before each
 * name, so names may hold blanks and separators. Further tests cover copying, comparing, levels
 * out of range and lists of paths.
 */
#include "editor/document/hierpath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string printed(const hierPath& p) {
    std::string s;
    p.toString(&s);
    return s;
}

std::string counted(const hierPath& p) {
    std::string s;
    p.toText(&s);
    return s;
}

TEST(HierPath, PushFollowsTheTopSeparator) {
    hierPath p;
    // An empty or null name adds no level.
    p.push("");
    p.push(static_cast<const char*>(nullptr));
    EXPECT_EQ(0, p.count());
    p.push("U1");
    p.push("U7");
    // Each level keeps the separator that follows its name. This changes U7's only, and U3 then
    // takes over '/' from the level above it, while U1 keeps its '.'.
    p.setTopSeparator('/');
    p.push("U3");
    EXPECT_EQ("U1.U7/U3/", printed(p));
    EXPECT_EQ("3-2-U1.2-U7/2-U3/", counted(p));
    EXPECT_EQ('/', p.topSeparator());
    EXPECT_EQ("U3", p.top()->name);
}

TEST(HierPath, OutOfRangeLevelsAreTheErrorElement) {
    hierPath p;
    p.push("X1");
    // With one level, index 1 is already past the end.
    for (int i : {-1, 1, 99}) {
        EXPECT_EQ("Error!", p.element(i)->name) << i;
        EXPECT_EQ('.', p.element(i)->separator);
    }
    EXPECT_EQ("X1", p.element(0)->name);
    hierPath empty;
    // The top of an empty path has an empty name; it is not the "Error!" element that a bad index
    // gives.
    EXPECT_EQ("", empty.top()->name);
    EXPECT_EQ('.', empty.topSeparator());
    empty.setTopSeparator('/');  // no level to change
    EXPECT_EQ('.', empty.topSeparator());
}

TEST(HierPath, ParseCases) {
    struct Case {
        const char* text;
        int result;
        std::string printedAfter;
        long consumed;  // characters behind which `end` stands, -1 when not checked
    };
    // In "2-2-X1.2-X2." the first 2 is the number of levels and each later 2 the length of a name.
    // Text behind the last level is no error: parsing stops after 12 characters and leaves "tail"
    // to the caller.
    const std::vector<Case> cases = {
        {"2-2-X1.2-X2.", 1, "X1.X2.", 12},
        {"2-2-X1.2-X2.tail", 1, "X1.X2.", 12},
        {"1-5-AB.", 0, "", -1},          // the name is shorter than its length
        {"2-2-X1.5-AB.", 0, "X1.", -1},  // levels read before the fault stay
        {"-x", 1, "", 1},                // no digits: a count of 0
        {"0-", 1, "", 2},                // the empty path the writer writes reads back
        {"1-0-.", 0, "", -1},            // a level has a name
        {"1-3-a b/", 1, "a b/", 8},      // blanks and separators inside names survive
        {"", 0, "", -1},
        {"5", 0, "", -1},
        {"1-99", 0, "", -1},
        {"1-100-x.", 0, "", -1},  // names are at most 99 characters
        {"1-2-AB", 0, "", -1},    // no separator after the name
    };
    for (const Case& c : cases) {
        hierPath p;
        const char* end = nullptr;
        EXPECT_EQ(c.result, p.parse(c.text, &end)) << c.text;
        EXPECT_EQ(c.printedAfter, printed(p)) << c.text;
        if (c.consumed >= 0) {
            EXPECT_EQ(c.text + c.consumed, end) << c.text;
        }
    }
    hierPath p;
    EXPECT_EQ(0, p.parse(nullptr, nullptr));
}

TEST(HierPath, CountedFormRoundTrips) {
    hierPath p;
    // "A.B" holds a separator and comes back whole only because its length is written ahead of it:
    // 4-2-X1.17-block with blanks.3-A.B.1-Z/
    for (const char* n : {"X1", "block with blanks", "A.B", "Z"}) p.push(n);
    p.setTopSeparator('/');
    hierPath back;
    const char* end = nullptr;
    ASSERT_EQ(1, back.parse(counted(p).c_str(), &end));
    EXPECT_EQ(1, back.equals(&p));
    hierPath empty, emptyBack;
    EXPECT_EQ("0-", counted(empty));
    EXPECT_EQ(1, emptyBack.parse(counted(empty).c_str(), &end));
    EXPECT_EQ(1, emptyBack.equals(&empty));
}

TEST(HierPath, CopiesKeepEveryLevel) {
    hierPath deep;
    for (int i = 0; i < 30; ++i) deep.push("L" + std::to_string(i));
    hierPath copy(deep);
    EXPECT_EQ(30, copy.count());
    copy.push("L30");
    EXPECT_EQ(31, copy.count());
    EXPECT_EQ("L0", copy.element(0)->name);
    hierPath assigned;
    assigned.push("old");
    assigned.assign(&deep);
    EXPECT_EQ(1, assigned.equals(&deep));
    assigned.assign(&assigned);  // itself: unchanged
    EXPECT_EQ(1, assigned.equals(&deep));
    // Appending a path to itself must stop at the 30 levels it started with, although the path
    // grows meanwhile.
    assigned.appendAll(&assigned);
    EXPECT_EQ(60, assigned.count());
}

TEST(HierPath, EqualityIgnoresCaseOfNamesOnly) {
    hierPath a, b, c, twoLevels;
    a.push("A");
    b.push("a");
    c.push("A");
    // a and c now differ in the separator alone, which is enough to make them unequal.
    c.setTopSeparator('/');
    twoLevels.push("A");
    twoLevels.push("B");
    EXPECT_EQ(1, a.equals(&b));
    EXPECT_EQ(0, a.equals(&c));
    EXPECT_EQ(0, a.equals(&twoLevels));
    EXPECT_EQ(0, a.equals(nullptr));
    hierPath e1, e2;
    EXPECT_EQ(1, e1.equals(&e2));
}

TEST(HierPath, ErrorElementLivesWhilePathsDo) {
    // Later counts are compared with this one, so the test does not need to start with no live
    // paths.
    const int before = hierPath::liveCount();
    {
        hierPath p;
        EXPECT_EQ(before + 1, hierPath::liveCount());
        EXPECT_EQ("Error!", p.element(5)->name);
    }
    EXPECT_EQ(before, hierPath::liveCount());
    hierPath q;
    EXPECT_EQ("Error!", q.element(-1)->name);  // made again when needed
}

TEST(HierPath, LevelSeparatorsAndPathLists) {
    // Both '.' and '/' count as separators; null text gives -1 to tell it from text without any.
    EXPECT_EQ(2, countLevelSeparators("X1.X2/R3"));
    EXPECT_EQ(0, countLevelSeparators(""));
    EXPECT_EQ(-1, countLevelSeparators(nullptr));
    list2p list;
    list.append(new hierPath);
    list.append(new hierPath);
    EXPECT_NE(nullptr, hierPathList::at(&list, 1));
    EXPECT_EQ(nullptr, hierPathList::at(&list, 2));
    EXPECT_EQ(nullptr, hierPathList::at(&list, -1));
    hierPathList::deleteAll(&list);
    // last is the index of the last entry, so -1 means the list is empty.
    EXPECT_EQ(-1, list.last);
}

}  // namespace
