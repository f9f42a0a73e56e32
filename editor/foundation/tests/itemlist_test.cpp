/*
 * Exercises the item lists, attribute pair lists, string lists, time stamps and bit arrays on
 * small inputs with known answers. Tests fill a list through its add or insert calls, then copy
 * the contents into a vector, through an iterator or the node chain, and compare. Much of the
 * checking is about ownership: a refused item remains with the caller, an accepted one belongs to
 * the list. The attribute tests also go through real files in a sandbox folder. The time tests
 * replace the clock, which is shared state, and must release it again before they end.
 */
#include "editor/foundation/itemlist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "editor/foundation/bitarray.h"
#include "editor/foundation/timestamp.h"
#include "editor/foundation/zfile.h"
#include "platform/base/clock.h"
#include "platform/base/system.h"
#include "testsupport/sandbox.h"
#include "runtime/textutil.h"

namespace {

// Walks with first() and next() until the iterator gives null, so an empty list yields an empty
// vector. The names are copied, and the result stays usable after the items are gone.
std::vector<std::string> names(const itemList& l) {
    std::vector<std::string> out;
    itemListIter it(&l);
    for (namedItem* i = it.first(); i; i = it.next()) out.emplace_back(i->name);
    return out;
}

// The node data is untyped; the cast holds only for lists whose nodes point at NUL-terminated
// strings, as the stringList here does.
std::vector<std::string> strings(const list2p& l) {
    std::vector<std::string> out;
    for (list2pNode* n = l.head; n; n = n->next) out.emplace_back(static_cast<const char*>(n->data));
    return out;
}

// Counts destructions, so that ownership shows.
struct countedItem : namedItem {
    explicit countedItem(const char* n, int* gone) : namedItem(n), gone_(gone) {}
    // Runs through the base class pointer when a list deletes its items. The counter is reached by
    // pointer, so it must outlive the list holding the item.
    ~countedItem() override { ++*gone_; }
    int* gone_;
};

TEST(NamedItem, NameIsAnOwnedCopy) {
    // A null name is replaced by a placeholder text, so name can be read without a null check.
    namedItem unnamed(nullptr);
    EXPECT_STREQ(unnamed.name, "???");
    char text[] = "R1";
    namedItem r(text);
    // Changing the source buffer after construction shows that the item copied the text and did
    // not keep the pointer.
    text[0] = 'X';
    EXPECT_STREQ(r.name, "R1");
    EXPECT_STREQ(r.setName("C7"), "C7");
    EXPECT_STREQ(r.name, "C7");
}

TEST(ItemLists, SortedAndUniqueOrder) {
    sortedItemList sorted;
    for (const char* n : {"b", "A", "a"}) EXPECT_EQ(sorted.add(new namedItem(n)), 1);
    // Names compare without regard to case, and a new item goes in front of its equals: "A" lands
    // before "b", then "a" lands before "A".
    EXPECT_EQ(names(sorted), (std::vector<std::string>{"a", "A", "b"}));  // the later "a" first

    sortedUniqueItemList unique;
    EXPECT_EQ(unique.add(new namedItem("NET1")), 1);
    auto* dup = new namedItem("Net1");
    // Case is ignored for uniqueness too, so "Net1" clashes with "NET1". The 0 is the caller's
    // only sign that it must free the item itself.
    EXPECT_EQ(unique.add(dup), 0);  // refused: still the caller's
    delete dup;
    for (const char* n : {"net0", "N_2", "zz", "Net10"}) EXPECT_EQ(unique.insert(new namedItem(n)), 1);
    // The order follows lower-case letters: "_" (95) sorts before "e" (101), which puts "N_2"
    // ahead of "net0". Folding to upper case would reverse them, since "E" is 69. "NET1" precedes
    // "Net10" as its prefix.
    EXPECT_EQ(names(unique), (std::vector<std::string>{"N_2", "net0", "NET1", "Net10", "zz"}));

    // The plain list keeps the order of adding and accepts names that differ only in case.
    itemList plain;
    for (const char* n : {"b", "a", "B"}) plain.add(new namedItem(n));
    EXPECT_EQ(names(plain), (std::vector<std::string>{"b", "a", "B"}));
}

TEST(ItemLists, FindOrAdd) {
    sortedItemList l;
    int added = -1;
    auto* first = new namedItem("M2");
    // With 0 as second argument the call only looks: nothing is found, nothing is stored, and
    // first is still free to be added by the next call.
    EXPECT_EQ(l.findOrAdd(first, 0, &added), nullptr);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(l.findOrAdd(first, 1, &added), first);
    EXPECT_EQ(added, 1);
    auto* second = new namedItem("m2");
    // The result is the item already in the list, not the one passed in. A caller has to look at
    // added, or compare pointers, to know whether its own item was taken.
    EXPECT_EQ(l.findOrAdd(second, 1, &added), first);  // found: not added
    EXPECT_EQ(added, 0);
    delete second;
    // The last argument may be null when the caller does not need to know. Comparing with a
    // std::string compares the text, not the pointers.
    EXPECT_EQ(l.findOrAdd(new namedItem("M1"), 1, nullptr)->name, std::string("M1"));
    EXPECT_EQ(names(l), (std::vector<std::string>{"M1", "M2"}));  // added in order
}

TEST(ItemLists, ListOwnsItsItems) {
    int gone = 0;
    {
        // The inner scope makes the list's destructor run before the count is checked.
        itemList l;
        l.add(new countedItem("a", &gone));
        l.add(new countedItem("b", &gone));
    }
    EXPECT_EQ(gone, 2);

    itemList l;
    l.add(new countedItem("a", &gone));
    l.add(new countedItem("b", &gone));
    itemListIter it(&l);
    // nth counts from zero, so 1 is the second item.
    EXPECT_STREQ(it.nth(1)->name, "b");
    // Deletes the items and empties the list as well: the count goes from 2 to 4 and head becomes
    // null, so the list's own destructor finds nothing left to delete.
    it.deleteAllData();
    EXPECT_EQ(gone, 4);
    EXPECT_EQ(l.head, nullptr);
    EXPECT_EQ(it.first(), nullptr);
    // An iterator over no list behaves like one over an empty list.
    itemListIter none(nullptr);
    EXPECT_EQ(none.first(), nullptr);
}

class AttrPairs : public ::testing::Test {
protected:
    void TearDown() override {
        list.clear();
        zfilePool::destroyAll();
    }
    attrPairList list;
    testsupport::Sandbox dir;
};

TEST_F(AttrPairs, ReadTable) {
    const std::string p = dir.file("attrs.txt",
                                   "a PAGENO=3\n"
                                   "# comment inside the run\n"
                                   "a SIZE=A B=D\n"
                                   "a NOEQUAL\n"
                                   "a  EMPTY=\n"
                                   "[SECTION]\n"
                                   "a AFTER=1\n");
    std::unique_ptr<zfile> f(new zfile(pathName(p), "r"));
    char buffer[128];
    // list.read expects the first line of the run to be in the buffer already. Without this call
    // PAGENO would not be among the pairs.
    ASSERT_NE(f->readLine(buffer, sizeof buffer), nullptr);
    int error = 0;
    // Consumes lines up to the first that is neither a comment nor an "a" line. That line has been
    // taken from the file, so it is handed back for the caller to deal with.
    char* next = list.read(*f, buffer, sizeof buffer, &error, 0);
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next, "[SECTION]");  // ends the run, returned
    EXPECT_EQ(error, 1);              // the line without "="
    // A line splits at its first "=", so SIZE keeps "A B=D" whole. Extra blanks before a name are
    // dropped, and an empty value is valid.
    const std::vector<std::pair<std::string, std::string>> want = {{"PAGENO", "3"}, {"SIZE", "A B=D"}, {"EMPTY", ""}};
    std::vector<std::pair<std::string, std::string>> got;
    attrPairIter it(&list);
    for (attrPair* a = it.first(); a; a = it.next()) {
        got.emplace_back(a->name, a->value);
        EXPECT_EQ(a->flags, 0u);
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(list.find("pageno"), list.find("PAGENO"));
    EXPECT_EQ(list.find("none"), nullptr);
    // The iterator's find also moves its current node to the match, which the next line relies on.
    EXPECT_STREQ(it.find("size")->value, "A B=D");
    EXPECT_STREQ(static_cast<attrPair*>(it.current->data)->name, "SIZE");

    ASSERT_STREQ(f->readLine(buffer, sizeof buffer), "a AFTER=1");
    error = 0;
    // The last argument becomes the flags of the pairs read, here marking AFTER as notWritten.
    // Null means that the file ended before a line of another kind came.
    EXPECT_EQ(list.read(*f, buffer, sizeof buffer, &error, 1), nullptr);  // end of file
    EXPECT_EQ(list.find("AFTER")->flags, attrPair::notWritten);
}

TEST_F(AttrPairs, WriteReadsBackEqual) {
    list.append(new attrPair("PAGENO", "3"));
    list.append(new attrPair("Title", "Power supply = 5 V"));
    list.append(new attrPair("HIDDEN", "x", attrPair::notWritten));
    list.append(new attrPair("Empty", ""));
    const std::string p = dir / "out.txt";
    {
        zfile f(pathName(p), "w");
        EXPECT_EQ(list.write(f), 0);
        f.close();
    }
    EXPECT_EQ(testsupport::readFile(p), "a PAGENO=3\na Title=Power supply = 5 V\na Empty=\n");

    attrPairList back;
    zfile f(pathName(p), "r");
    char buffer[128];
    int error = 0;
    ASSERT_NE(f.readLine(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(back.read(f, buffer, sizeof buffer, &error, 0), nullptr);
    EXPECT_EQ(error, 0);
    std::vector<std::string> a, b;
    for (list2pNode* n = list.head; n; n = n->next) {
        auto* pr = static_cast<attrPair*>(n->data);
        // Pairs marked notWritten never reached the file, so they are left out before comparing
        // with what was read back.
        if (!(pr->flags & attrPair::notWritten)) a.push_back(std::string(pr->name) + "=" + pr->value);
    }
    for (list2pNode* n = back.head; n; n = n->next) {
        auto* pr = static_cast<attrPair*>(n->data);
        b.push_back(std::string(pr->name) + "=" + pr->value);
    }
    EXPECT_EQ(a, b);
    back.clear();

    attrPairList empty;
    zfile g(pathName(dir / "empty.txt"), "w");
    // Writing an empty list is a success, not an error.
    EXPECT_EQ(empty.write(g), 0);
    zfile ro(pathName(dir.file("ro.txt", "x")), "r");
    EXPECT_EQ(list.write(ro), msgWriteImproperMode);
}

TEST_F(AttrPairs, SetValueAndRemove) {
    auto* pair = new attrPair("VALUE", "1k");
    list.append(pair);
    // A null value is refused with -1 and the old value stays in place.
    EXPECT_EQ(pair->setValue(nullptr), -1);
    EXPECT_STREQ(pair->value, "1k");
    EXPECT_EQ(pair->setValue("2k2"), 0);
    EXPECT_STREQ(pair->value, "2k2");
    // remove only unlinks the pair; deleting it is then up to the caller.
    list.remove(pair);
    EXPECT_EQ(list.head, nullptr);
    delete pair;
}

TEST(StringList, SortedUniqueAndUniqueAdds) {
    stringList l;
    char* b = strDup("B");
    // insertSortedUnique answers the stored pointer, or null on refusal. The addUnique calls below
    // differ: on a duplicate they answer the string already in the list.
    EXPECT_EQ(l.insertSortedUnique(b), b);
    EXPECT_NE(l.insertSortedUnique(strDup("a")), nullptr);
    char* b2 = strDup("B");
    EXPECT_EQ(l.insertSortedUnique(b2), nullptr);  // refused: the caller frees it
    delete[] b2;
    EXPECT_NE(l.insertSortedUnique(strDup("A")), nullptr);
    EXPECT_EQ(strings(l), (std::vector<std::string>{"A", "B", "a"}));  // byte order

    char* lower = strDup("b");
    // The answer is not the pointer passed in, so lower was not taken and can still be offered to
    // the exact variant.
    EXPECT_EQ(l.addUniqueNoCase(lower), b);  // "B" is there ignoring case
    EXPECT_EQ(l.addUniqueExact(lower), lower);
    EXPECT_EQ(strings(l), (std::vector<std::string>{"A", "B", "a", "b"}));
    char* again = strDup("b");
    EXPECT_EQ(l.addUniqueExact(again), lower);
    delete[] again;

    EXPECT_EQ(l.findExact("a"), l.head->next->next->data);
    // A successful find leaves the list's cursor on the matching node, here the third.
    EXPECT_EQ(l.cursor.current, l.head->next->next);
    EXPECT_EQ(l.findExact("c"), nullptr);
    l.deleteAll();
    EXPECT_EQ(l.head, nullptr);
}

TEST(TimeStamp, FieldsFromTheSuitesClock) {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    plat::driveClock(0, 1700000000);  // Tue 14 Nov 2023 22:13:20 UTC
    timeStamp now;
    EXPECT_EQ(now.time, 1700000000);
    // Years count from 1900 and months from zero: 2023 gives 123, November gives 10. The day of
    // the year is also zero-based: 304 days to the end of October, plus 14, less 1, is 317.
    EXPECT_EQ(now.year, 123);
    EXPECT_EQ(now.month, 10);
    EXPECT_EQ(now.monthDay, 14);
    EXPECT_EQ(now.hour, 22);
    EXPECT_EQ(now.minute, 13);
    EXPECT_EQ(now.second, 20);
    EXPECT_EQ(now.weekDay, 2);
    EXPECT_EQ(now.yearDay, 317);
    EXPECT_EQ(now.daylight, 0);
    std::tm tm = now.calendar();
    char text[32];
    EXPECT_STREQ(::asctime_r(&tm, text), "Tue Nov 14 22:13:20 2023\n");

    timeStamp given;
    given.set(86400);
    EXPECT_EQ(given.monthDay, 2);
    EXPECT_EQ(given.year, 70);

    // A static switch: while it is set, new stamps start at time zero instead of reading the
    // clock. It must be put back, or later tests would get 1970.
    timeStamp::zeroTime = 1;
    timeStamp zero;
    EXPECT_EQ(zero.time, 0);
    EXPECT_EQ(zero.year, 70);
    EXPECT_EQ(zero.monthDay, 1);
    timeStamp::zeroTime = 0;
    plat::releaseClock();
}

TEST(TimeStamp, TimesPast2038KeepTheirValue) {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    plat::driveClock(0, 4102444800);  // Fri 1 Jan 2100 00:00:00 UTC, beyond 32 bits
    timeStamp now;
    EXPECT_EQ(now.time, 4102444800);
    EXPECT_EQ(now.year, 200);
    EXPECT_EQ(now.monthDay, 1);
    timeStamp given;
    given.set(2147483648);  // one second past the 32-bit range
    EXPECT_EQ(given.time, 2147483648);
    // 2147483648 falls in January 2038, and 2038 less 1900 is 138.
    EXPECT_EQ(given.year, 138);
    plat::releaseClock();
}

TEST(BitArray, ResizeKeepsOldWords) {
    auto* bits = new std::uint32_t[2]{0xDEADBEEFu, 0x12345678u};  // 64 bits
    // The old array is handed over and replaced, so go on only with the returned pointer. Words
    // beyond the old size come back as zero.
    bits = resizeBitArray(bits, 64, 128);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], 0xDEADBEEFu);
    EXPECT_EQ(bits[1], 0x12345678u);
    EXPECT_EQ(bits[2], 0u);
    EXPECT_EQ(bits[3], 0u);
    bits = resizeBitArray(bits, 128, 32);  // smaller: only what fits is kept
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], 0xDEADBEEFu);
    // Only the low 4 bits of 0xDEADBEEF count as old contents, which leaves 0xF; the rest of that
    // word must be cleared.
    bits = resizeBitArray(bits, 4, 64);  // the caller's 4 bits come along, nothing beyond them
    EXPECT_EQ(bits[0], 0xFu);
    delete[] bits;
    bits = new std::uint32_t[2]{0xFFFFFFFFu, 0xFFFFFFFFu};
    // 33 bits are one full word and one bit of the next, so the second word is masked down to 1.
    bits = resizeBitArray(bits, 33, 64);  // 33 bits live in two words: bit 32 is kept
    EXPECT_EQ(bits[0], 0xFFFFFFFFu);
    EXPECT_EQ(bits[1], 0x1u);
    delete[] bits;
    bits = resizeBitArray(nullptr, 0, 33);  // room for bit 32
    // Needs the size rounded up to two words; with one word this would write past the array.
    bits[1] |= 1u;
    delete[] bits;
    bits = resizeBitArray(nullptr, 0, 40);  // 40 bits: 5 bytes, two words
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[1], 0u);
    delete[] bits;
}

}  // namespace
