// Instance attributes: walking the target text level by level, renumbering pages, the 't' record
// and the conversion of the target form written before format 7.
#include <gtest/gtest.h>

#include <string>

#include "editor/model/attribute.h"
#include "editor/model/targetpath.h"
#include "editor/model/tests/recordio.h"

using modeltest::recordReader;
using modeltest::writtenText;
using testsupport::SandboxTest;

namespace {

// An item on page 3 (id 30) of LEAF, which is placed on page 2 (block 20) of BLOCK, which is
// placed on page 1 (block 10) of the root.
const char* const deep = "1;10:\"BLOCK\";2;20:\"LEAF\";3;30:";

// A std::string must not be built from a null pointer, so a missing cursor is turned into readable
// text for the failure message.
std::string atCursor(const targetAttr& t) { return t.cursor ? t.cursor : "(null)"; }

TEST(TargetCursor, DescendMatchAndRead) {
    targetAttr t(deep, "VALUE", "1k");
    int status = -1;
    // A different name is an ordinary "no": the status is 0 and the cursor stays where it was, so
    // another name can be tried.
    EXPECT_EQ(0, t.descendInto("OTHER", &status));
    EXPECT_EQ(0, status);
    EXPECT_EQ(deep, atCursor(t));
    // A match, which ignores case, moves the cursor past the page, the block id and the quoted
    // name, to the start of the next level.
    EXPECT_EQ(1, t.descendInto("block", &status));
    EXPECT_EQ("2;20:\"LEAF\";3;30:", atCursor(t));
    EXPECT_EQ(1, t.hasDeeperLevel());

    // The path matched next begins at the first level, so the cursor has to be back at the start.
    t.stepBack(1);
    EXPECT_EQ(1, t.matchTarget("1;10:\"BLOCK\";2;20:\"leaf\";"));
    // The match has moved the cursor past both blocks to "3;30:", so page and id are now read from
    // the last level.
    EXPECT_EQ(1, t.pageMatches(3, &status));
    EXPECT_EQ(0, t.pageMatches(2, &status));
    unsigned long id = 0;
    EXPECT_EQ(0, t.itemIdAtCursor(&id));
    EXPECT_EQ(30u, id);
    EXPECT_EQ(0, t.hasDeeperLevel());
    EXPECT_EQ(0, t.descendInto("anything", &status));
    // The last level has no quoted name to descend into. That is reported as a syntax error,
    // unlike a name that merely differs.
    EXPECT_EQ(msgTargetSyntax, status);

    EXPECT_EQ(1, t.matchTarget(""));  // the root's empty path matches every target
    EXPECT_EQ(0, t.matchTarget("2;"));
    // Compares the complete target, last page and item id included, again without regard to case
    // in the names.
    EXPECT_EQ(1, t.isForTarget("1;10:\"block\";2;20:\"LEAF\";3;30:"));
}

TEST(TargetCursor, SchematicNamesWithExtensionAndQuotedSeparators) {
    targetAttr t("1;10:\"Block.SCH\";2;20:", "V", "1");
    // The extension in the target and the difference in case are both ignored, so the plain block
    // name matches "Block.SCH".
    int status = 0;
    EXPECT_EQ(1, t.descendInto("block", &status));
    EXPECT_EQ("2;20:", atCursor(t));
    // Separators inside quotes do not count.
    targetAttr q("1;10:\"a;b:c\";2;20:", "V", "1");
    // Stopping at the first separator would read the name as "a" and leave the cursor in the
    // middle of the quotes.
    EXPECT_EQ(1, q.descendInto("a;b:c", &status));
    EXPECT_EQ("2;20:", atCursor(q));
}

TEST(TargetCursor, StepBack) {
    targetAttr t(deep, "V", "1");
    t.stepBack(0);  // from the first level: the start
    EXPECT_EQ(deep, atCursor(t));
    // Two levels are passed here, leaving the cursor at "3;30:". Each stepBack(0) below returns by
    // one level.
    ASSERT_EQ(1, t.matchTarget("1;10:\"BLOCK\";2;20:\"LEAF\";"));
    t.stepBack(0);
    EXPECT_EQ("2;20:\"LEAF\";3;30:", atCursor(t));
    t.stepBack(0);
    EXPECT_EQ(deep, atCursor(t));
}

TEST(TargetCursor, PageTextAndRenumbering) {
    targetAttr t(deep, "V", "1");
    EXPECT_EQ(0, t.setPageText("7"));
    EXPECT_EQ("7;10:\"BLOCK\";2;20:\"LEAF\";3;30:", std::string(t.target));
    // The new number is longer than the old one, so the rest of the text has to move along without
    // losing anything.
    EXPECT_EQ(0, t.setPageText("12"));
    EXPECT_EQ("12;10:\"BLOCK\";2;20:\"LEAF\";3;30:", std::string(t.target));
    // The cursor points into the target text, so it must point into the new text once the target
    // has changed.
    EXPECT_EQ(t.target, t.cursor);
    // There is no separator after the number, so neither a page nor an item id can be read from
    // it.
    targetAttr broken("5", "V", "1");
    int status = 0;
    EXPECT_EQ(0, broken.pageMatches(5, &status));
    EXPECT_EQ(msgTargetSyntax, status);
    EXPECT_EQ(msgTargetSyntax, broken.setPageText("6"));
    unsigned long id = 0;
    EXPECT_EQ(msgTargetSyntax, broken.itemIdAtCursor(&id));

    // Inserting a page before page 2: pages 2 to 9 move up by exactly one.
    attrList list;
    // The targets sit on and just outside both ends of the range: 2 and 9 move, 1 and 10 stay.
    for (const char* target : {"1;5:", "2;6:", "9;7:", "10;8:"}) list.append(new targetAttr(target, "V", "1"));
    // A plain attribute has no target, so the renumbering must pass over it. The loop below also
    // asks for the kind before it casts.
    list.append(attribute::attributeByName("PLAIN", "x"));
    renumberTargetPages(&list, 2, 9);
    std::string all;
    for (list2pNode* n = list.head; n; n = n->next) {
        if (list.at(n)->isInstanceAttribute()) all += std::string(static_cast<targetAttr*>(list.at(n))->target) + " ";
    }
    // Page 2 becomes 3 and is not raised again, although 3 lies in the range too.
    EXPECT_EQ("1;5: 3;6: 10;7: 10;8: ", all);
    list.deleteAll(0);
}

TEST(TargetCursor, FindersSkipSupersededOnes) {
    attrList list;
    auto* old = new targetAttr("1;5:", "VALUE", "1k");
    // The superseded attribute comes first in the list, so a search that took the first match
    // would return it.
    old->superseded = 1;
    auto* current = new targetAttr("1;5:", "VALUE", "2k");
    auto* refdes = targetAttr::targetAttrById("1;5:", ATTR_REFDES, "R7");
    list.append(old);
    list.append(current);
    list.append(refdes);
    EXPECT_EQ(current, findTargetAttribute(&list, "1;5:", "value"));
    EXPECT_EQ(nullptr, findTargetAttribute(&list, "1;6:", "VALUE"));
    EXPECT_EQ(refdes, findTargetAttributeById(&list, "1;5:", ATTR_REFDES));
    EXPECT_EQ(unsigned(ATTR_CHANGEABLE | ATTR_DELETABLE), refdes->flags & (ATTR_CHANGEABLE | ATTR_DELETABLE));
    list.deleteAll(0);
}

class TargetRecords : public SandboxTest {};

TEST_F(TargetRecords, ReadAndWriteBack) {
    const std::string text =
        "t 1;10:\"MY BLOCK\";2;20: a 0 u 13 0 0 0 hln 100 VALUE=1k\n"
        "t 3;4: a 0 s 9 0 15 0 hln 100 REFDES=R9\n"
        "page 2\n";
    recordReader in(sandbox, text);
    attrList list;
    int err = -1;
    char* next = readTargetAttributes(&list, in.file(), in.line, sizeof in.line, &err, ATTR_FIXED);
    ASSERT_NE(nullptr, next);
    // The reader has to read one line too far to find the end of the 't' records. It hands that
    // line back, so the caller goes on with it instead of reading another.
    EXPECT_STREQ("page 2", next);
    EXPECT_EQ(2, list.count());
    auto* first = static_cast<targetAttr*>(list.at(list.head));
    EXPECT_STREQ("1;10:\"MY BLOCK\";2;20:", first->target);
    EXPECT_TRUE(first->flags & ATTR_FIXED);
    // Written back as read (the kind letter follows the flags the reader added).
    static_cast<targetAttr*>(list.at(list.tail))->superseded = 1;
    // Only the first record is written: the second is marked as superseded and is left out.
    EXPECT_EQ("t 1;10:\"MY BLOCK\";2;20: a 0 u 13 0 0 0 hln 100 VALUE=1k\n",
              writtenText(sandbox, [&](zfile* f) { return writeTargetAttributes(&list, f, 0); }));
    list.deleteAll(0);
}

TEST_F(TargetRecords, MalformedLines) {
    struct Case {
        const char* line;
        int status;
    } cases[] = {
        {"t", msgRecordInvalidFormat},
        {"t   ", msgRecordInvalidFormat},
        {"t 1;2:", msgRecordInvalidFormat},
        {"t 1;2: a 0 u 13", msgAttributeInvalidFormat},
        {"t 1;2: a 0 u 13 0 0 0 hqn 100 V=1", 1},
    };
    for (const Case& c : cases) {
        // The second line makes sure that null means a refused record and not merely the end of
        // the file.
        recordReader in(sandbox, std::string(c.line) + "\nnext\n");
        attrList list;
        int err = 0;
        // Status 1, for the odd letter in "hqn", stops the reader just like the message codes do,
        // and no attribute is added.
        EXPECT_EQ(nullptr, readTargetAttributes(&list, in.file(), in.line, sizeof in.line, &err, 0)) << c.line;
        EXPECT_EQ(c.status, err) << c.line;
        EXPECT_EQ(0, list.count());
    }
    // A line whose letter is not followed by a blank is no instance attribute record.
    targetAttr t;
    char glued[] = "t1;2: a 0 u 13 0 0 0 hln 100 V=1";
    EXPECT_EQ(msgRecordInvalidFormat, t.parseAttribute(glued));
}

TEST(TargetPaths, OldFormConversion) {
    // The old form has a bare file name where the current one has a quoted block name.
    // "C:\designs\child.sch" loses its drive, folder and extension and becomes "child" in quotes;
    // the drive's colon must not be taken for the one that ends an id.
    struct Case {
        const char* old;
        const char* converted;
    } cases[] = {
        {"1;5:C:\\designs\\child.sch;2;7:", "1;5:\"child\";2;7:"},  // drive, folder, extension
        {"1;5:C:child.sch;2;7:", "1;5:\"child\";2;7:"},
        {"1;5:D:\\a\\b.sch;2;7:E:\\c.sch;4;9:", "1;5:\"b\";2;7:\"c\";4;9:"},
        {"top:\\designs\\child.sch;1;42:", "top:\"child\";1;42:"},
        {"1;5:child.sch;2;7:", "1;5:\"child\";2;7:"},
        {"1;5:", "1;5:"},
        {"1;5:\"kept\";2;7:", "1;5:\"kept\";2;7:"},  // the current form is left alone
    };
    for (const Case& c : cases) {
        targetAttr t(c.old, "V", "1");
        // Moved off the start so that the check below shows the conversion setting it back.
        t.cursor = t.target + 2;
        t.convertOldForm();
        EXPECT_STREQ(c.converted, t.target) << c.old;
        EXPECT_EQ(t.target, t.cursor);
    }
    std::string out = "untouched";
    // For a path already in the current form the output is not written at all, so a caller must
    // not take it for the result.
    convertOldTargetPath("1;5:\"q\";2;7:", out);
    EXPECT_EQ("untouched", out);
}

TEST(TargetPaths, Formatting) {
    std::string path;
    formatIdPair(path, 1, 10);
    formatQuotedValue(path, "BLOCK", 1);
    appendPageNumber(path, 2);
    appendItemId(path, 20);
    EXPECT_EQ("1;10:\"BLOCK\";2;20:", path);
    // Old content shows that the prefix is replaced, even by an empty one when there is no path.
    std::string prefix = "junk";
    instancePrefix(nullptr, prefix);
    EXPECT_EQ("", prefix);
    instancePrefix(path.c_str(), prefix);
    EXPECT_EQ(path, prefix);
}

}  // namespace
