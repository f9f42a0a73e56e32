/*
 * Loads bias point tables from fixture files and checks what loaded, size and find report
 * afterwards. The constructor does the whole read, so each case sets up its surroundings first and
 * then only looks at the finished table. One case puts a claims object in front of the file, and
 * the last compares a table rewritten with other digits against a fresh read.
 */
#include "editor/document/biaspoint.h"
#include "editor/document/fileclaims.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string fixture(const char* name) { return std::string(SUITE_TEST_FIXTURES) + "/biaspoint/" + name; }

TEST(BiasPoint, ReadsEveryRecordKind) {
    biasPointResults r(fixture("normal.1op"), 3);
    ASSERT_EQ(1, r.loaded);
    biasPointEntry e;
    ASSERT_EQ(1, r.find("Out", &e));
    ASSERT_EQ(2u, e.items.size()) << "n and N records of one name (other case) share an entry";
    EXPECT_EQ("V", e.items[0].kind);
    EXPECT_EQ(0, e.items[0].isCurrent);
    EXPECT_EQ("2.50V", e.items[0].value);
    EXPECT_EQ("-1.25V", e.items[1].value);
    ASSERT_EQ(1, r.find("x1.r1:1", &e));
    EXPECT_EQ("I", e.items[0].kind);
    EXPECT_EQ(1, e.items[0].isCurrent);
    EXPECT_EQ("1.00mA", e.items[0].value);
    ASSERT_EQ(1, r.find("D1", &e));
    EXPECT_EQ("LVL", e.items[0].kind);
    EXPECT_EQ("1", e.items[0].value);
    ASSERT_EQ(1, r.find("NULL", &e));
    EXPECT_EQ(2u, e.items.size()) << "length bytes 200 and 0 both name NULL and consume no text";
    EXPECT_EQ(0, r.find("skipped", &e));
    // The four are Out, x1.r1:1, D1 and NULL; the skipped record adds no entry.
    EXPECT_EQ(4u, r.size());
}

TEST(BiasPoint, DamagedFilesAreRefusedWithoutOverrun) {
    struct Case {
        const char* file;
        int loaded;
        std::size_t entries;  // kept from before the fault
    };
    // An empty file counts as loaded with no entries, while a missing one does not. upper_w.1op
    // keeps one entry although loaded is 0, so size alone cannot tell a good read from a broken
    // one.
    const Case cases[] = {
        {"empty.1op", 1, 0},          {"truncated_double.1op", 0, 0}, {"upper_w.1op", 0, 1},
        {"unknown_letter.1op", 0, 0}, {"short_header.1op", 0, 0},     {"truncated_name.1op", 0, 0},
        {"no-such-file.1op", 0, 0},
    };
    for (const Case& c : cases) {
        biasPointResults r(fixture(c.file), 3);
        EXPECT_EQ(c.loaded, r.loaded) << c.file;
        EXPECT_EQ(c.entries, r.size()) << c.file;
    }
}

TEST(BiasPoint, AFileAnotherProgramHoldsIsNotRead) {
    struct heldElsewhere : documentFileClaims {
        int claimFile(const std::string&) override { return 2610; }
        int releaseFile(const std::string&) override {
            ++released;
            return 0;
        }
        int released = 0;
    } held;
    setFileClaims(&held);
    biasPointResults r(fixture("normal.1op"), 3);
    // The claims object is a local of this test, so the pointer to it is taken back before any
    // check runs.
    setFileClaims(nullptr);
    EXPECT_EQ(0, r.loaded);
    EXPECT_EQ(0u, r.size());
    EXPECT_EQ(0, held.released) << "a claim that was refused is not released";
}

// A table read with the settings' digits and written again with the design's shows what a read with
// the design's digits shows: the run's table is handed to the pages rather than read twice.
TEST(BiasPoint, ValuesWrittenAgainWithOtherDigitsAreThoseOfAReadWithThem) {
    for (const int digits : {1, 5, 3}) {
        SCOPED_TRACE(digits);
        biasPointResults handed(fixture("normal.1op"), 3), read(fixture("normal.1op"), digits);
        ASSERT_EQ(1, handed.loaded);
        handed.setDigits(digits);
        EXPECT_EQ(digits, handed.digits);
        for (const char* name : {"Out", "x1.r1:1", "D1", "NULL"}) {
            biasPointEntry a, b;
            ASSERT_EQ(1, handed.find(name, &a)) << name;
            ASSERT_EQ(1, read.find(name, &b)) << name;
            ASSERT_EQ(a.items.size(), b.items.size()) << name;
            for (std::size_t i = 0; i < a.items.size(); ++i) {
                EXPECT_EQ(b.items[i].value, a.items[i].value) << name << " " << i;
                EXPECT_EQ(b.items[i].kind, a.items[i].kind) << name << " " << i;
            }
        }
    }
    // The loop above only compares two tables with each other; this pins the text itself, 2.50V at
    // three digits becoming 2.5000V at five.
    biasPointResults r(fixture("normal.1op"), 3);
    r.setDigits(5);
    biasPointEntry e;
    ASSERT_EQ(1, r.find("Out", &e));
    EXPECT_EQ("2.5000V", e.items[0].value) << "the digits are written, not kept from the first read";
}

}  // namespace
