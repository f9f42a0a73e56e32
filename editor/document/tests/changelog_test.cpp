/*
 * Checks that a change record survives being written as one text line and parsed again, and that a
 * log finds and removes records by kind and name. Records are built from values or parsed from
 * literal lines, then compared field by field and as text. Malformed and oversized lines cover
 * what parsing reports and keeps.
 */
#include "editor/document/changelog.h"
#include "editor/document/tests/documenttest.h"

#include "editor/foundation/zfile.h"
#include "platform/base/clock.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

class ChangeRecords : public doctest::documentTest {};

TEST_F(ChangeRecords, EveryKindWritesAndReadsBack) {
    struct Case {
        int kind;
        const char* name;
        int status;
        const char* text;
        std::int64_t extra;
        const char* line;
    };
    // Kinds a, e, n, p and s put the status before the stamp; i, u, f and b put the name there and
    // the status after "e". A stamp counts years from 1900 and months from 0, so 126:00:01 is 1
    // January 2026. The second stamp of "b" is the extra time, 60 seconds later, hence 00:01:00.
    const Case cases[] = {
        {'a', "", 0, nullptr, 0, "a 0 126:00:01:00:00:00;1767225600 e "},
        {'e', "", 2453, "warn", 0, "e 2453 126:00:01:00:00:00;1767225600 e warn"},
        {'n', "", 0, nullptr, 0, "n 0 126:00:01:00:00:00;1767225600 e "},
        {'p', "", 2897, nullptr, 0, "p 2897 126:00:01:00:00:00;1767225600 e "},
        {'s', "", 2832, nullptr, 0, "s 2832 126:00:01:00:00:00;1767225600 e "},
        {'i', "SPICE", 0, nullptr, 0, "i SPICE 126:00:01:00:00:00;1767225600 e 0 "},
        {'u', "EDIF", 12, "x", 0, "u EDIF 126:00:01:00:00:00;1767225600 e 12 x"},
        {'f', "F", 0, nullptr, 0, "f F 126:00:01:00:00:00;1767225600 e 0 "},
        {'b', "LARKSPAN", 0, nullptr, 1767225660,
         "b LARKSPAN 126:00:01:00:00:00;1767225600 126:00:01:00:01:00;1767225660 e 0 "},
        {'c', "", 0, nullptr, 0, "c 126:00:01:00:00:00;1767225600"},
    };
    for (const Case& c : cases) {
        // Time 0 asks for the current time, which is why 1767225600 is expected below; a nonzero
        // time is kept as given.
        changeRecord r(0, c.text, c.kind, c.status, c.name, c.extra);
        EXPECT_EQ(1767225600, r.time);
        EXPECT_EQ(c.line, r.line()) << char(c.kind);
        changeRecord back;
        int error = -1;
        back.parse(r.line().c_str(), &error);
        EXPECT_EQ(0, error) << c.line;
        EXPECT_EQ(c.kind, back.kind);
        EXPECT_EQ(r.time, back.time) << c.line;
        EXPECT_EQ(c.extra, back.extraTime) << c.line;
        // A "c" line carries only its stamp, so there is no status to read back.
        if (c.kind != 'c') {
            EXPECT_EQ(c.status, back.status) << c.line;
        }
        // Comparing the rewritten line also covers the name and text, which are not compared on
        // their own.
        EXPECT_EQ(r.line(), back.line());
    }
}

TEST_F(ChangeRecords, OddLines) {
    struct Case {
        const char* line;
        int error;
        int kind;
        std::int64_t time;
    };
    // The time comes from the number after ';', not from the calendar stamp: the first row gives
    // 99.
    const Case cases[] = {
        {"r 0 126:00:01:00:00:00;99 e", 0, 'e', 99},  // an old check record reads as "e"
        {"c 126:00:01:00:00:00", 0, 'c', 0},          // no ';': time 0
        {"c 126:00:01:00:00:00;", 0, 'c', 0},
        {"x 1 2 3", 1, 'n', 0},  // unknown letter: dropped silently
        {"a", msgInvalidStatusLine, 'a', 0},
        {"i onlyname", msgInvalidStatusLine, 'i', 0},
        {"", 1, 'n', 0},
    };
    for (const Case& c : cases) {
        changeRecord r;
        // Starting at -1 proves that parse sets the error on success too.
        int error = -1;
        r.parse(c.line, &error);
        EXPECT_EQ(c.error, error) << c.line;
        EXPECT_EQ(c.kind, r.kind) << c.line;
        if (!c.error) {
            EXPECT_EQ(c.time, r.time) << c.line;
        }
    }
}

TEST_F(ChangeRecords, FieldsLongerThanTheirBuffersAreCut) {
    // A name, stamp and text far over their widths: each is read within its bounds.
    std::string line = "b " + std::string(3000, 'N') + " " + std::string(500, '1') + ";5 " + std::string(500, '2') +
                       ";6 e 3 " + std::string(3000, 'T');
    changeRecord r;
    int error = -1;
    r.parse(line.c_str(), &error);
    EXPECT_EQ(0, error);
    // Of the 3000 characters of the name, 1024 are kept, and the cut is not an error.
    EXPECT_EQ(1024u, r.name.size());
}

TEST_F(ChangeRecords, LogFindsAndRemovesByKindAndName) {
    changeLog log;
    log.append(std::make_unique<changeRecord>(5, nullptr, 'i', 0, "Spice", 0));
    log.append(std::make_unique<changeRecord>(6, nullptr, 'i', 0, "EDIF", 0));
    log.append(std::make_unique<changeRecord>(7, nullptr, 'i', 0, "spice", 0));
    // Names match without regard to case and the earliest appended record wins, so "SPICE" finds
    // "Spice" with time 5.
    EXPECT_EQ(5, log.find('i', "SPICE")->time);
    EXPECT_EQ(5, log.find('i')->time);
    EXPECT_EQ(nullptr, log.find('n'));
    // Both "Spice" and "spice" go, leaving one of three records, yet the result is 1: it tells
    // that something was removed, not how many.
    EXPECT_EQ(1, log.remove('i', "SPICE"));
    EXPECT_EQ(1u, log.records.size());
    EXPECT_EQ(0, log.remove('i', "SPICE"));
}

}  // namespace
