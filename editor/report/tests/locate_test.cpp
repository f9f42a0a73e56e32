// The way back from a picked message: GOTO commands read with their bounds, and handed to the
// program's handler.
#include "editor/report/locate.h"

#include <gtest/gtest.h>

namespace {

// The variable t is reused, and each ASSERT_TRUE ends the test before an empty result could be
// dereferenced.
TEST(GotoCommand, ReadsPlacesAndRefusesEverythingElse) {
    auto t = parseGotoCommand("GOTO \"/d/my amp.sch\" X=120 Y=340 PAGE=1 ");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->design, "/d/my amp.sch");
    EXPECT_EQ(t->x, 120);
    EXPECT_EQ(t->y, 340);
    EXPECT_EQ(t->page, 1);
    // An absent item id reads as -1, as an absent page does below, while an absent IN leaves the
    // file name empty.
    EXPECT_EQ(t->itemId, -1);
    EXPECT_TRUE(t->file.empty());

    // The keyword matches in any case. Coordinates may be 0, although a page of 0 is refused
    // below.
    t = parseGotoCommand("goto \"top\" X=0 Y=0 PAGE=3 IN \"/d/sub.sch\"");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->file, "/d/sub.sch");
    t = parseGotoCommand("GoTo top X=4 Y=5 ID=77 ");  // the netlister's form
    ASSERT_TRUE(t);
    EXPECT_EQ(t->itemId, 77);
    EXPECT_EQ(t->page, -1);
    // 2147483647 is the largest 32-bit int and still passes; one more is refused below rather than
    // wrapped or cut.
    t = parseGotoCommand("GOTO \"top\" X=2147483647 Y=1 PAGE=2147483647");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->x, 2147483647);

    // A command is taken whole or not at all: X=1e3 is not read as 1 or as 1000, and a word left
    // over after a complete command refuses it.
    const char* refused[] = {
        "",
        "GOTO",
        "SELECT \"top\" X=1 Y=2 PAGE=1",
        "GOTO \"top\" X=1 Y=2",          // neither page nor item
        "GOTO \"top\" X=-1 Y=2 PAGE=1",  // negative
        "GOTO \"top\" X=1 Y=2 PAGE=0",
        "GOTO \"top\" X=2147483648 Y=2 PAGE=1",  // beyond an int
        "GOTO \"top\" X=99999999999999999999 Y=2 PAGE=1",
        "GOTO \"top\" X=1e3 Y=2 PAGE=1",
        "GOTO \"top\" X= Y=2 PAGE=1",
        "GOTO \"top\" X=1 X=2 Y=2 PAGE=1",  // repeated
        "GOTO \"top X=1 Y=2 PAGE=1",        // unclosed quote
        "GOTO \"top\"x X=1 Y=2 PAGE=1",
        "GOTO \"\" X=1 Y=2 PAGE=1",
        "GOTO \"top\" X=1 Y=2 PAGE=1 IN",
        "GOTO \"top\" X=1 Y=2 PAGE=1 IN \"a\" more",
        "GOTO \"top\" X=1 Y=2 PAGE=1 extra",
    };
    for (const char* text : refused) EXPECT_FALSE(parseGotoCommand(text)) << text;
}

// Code 30 carries a GOTO command and code 34 plain text. The result is 0 when nothing took the
// record.
TEST(GotoCommand, RecordsReachTheProgramsHandlers) {
    std::vector<gotoTarget> shown;
    std::vector<std::string> texts;
    EXPECT_EQ(handleViewerRecord(30, "GOTO \"top\" X=1 Y=2 PAGE=1"), 0) << "no handler yet";
    setGotoHandler([&](const gotoTarget& t) {
        shown.push_back(t);
        return 1;
    });
    setObjectTextHandler([&](const std::string& text) { texts.push_back(text); });
    EXPECT_EQ(handleViewerRecord(30, "GOTO \"top\" X=1 Y=2 PAGE=1"), 1);
    EXPECT_EQ(handleViewerRecord(34, "WARNING: Pin is not connected"), 1);
    // Code 30 alone is not enough, since the text must also parse; a null text gives 0, and so
    // does a valid GOTO under code 13.
    EXPECT_EQ(handleViewerRecord(30, "SELECT R1"), 0);
    EXPECT_EQ(handleViewerRecord(30, nullptr), 0);
    EXPECT_EQ(handleViewerRecord(13, "GOTO \"top\" X=1 Y=2 PAGE=1"), 0);
    // Just one target arrived: the record sent before a handler was set is not kept for later
    // delivery.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].design, "top");
    EXPECT_EQ(texts, std::vector<std::string>{"WARNING: Pin is not connected"});
    // Both lambdas hold references to this test's local vectors, so they must be unset before
    // those vectors go away.
    setGotoHandler(nullptr);
    setObjectTextHandler(nullptr);
}

}  // namespace
