/*
 * Checks how a viewer message keeps its parts. Text and detail can be extended beyond 1023
 * characters, while the command, file and tool names are cut at that length, and null text or file
 * names read back as empty strings.
 */
#include "runtime/viewermessage.h"

#include <gtest/gtest.h>

#include <string>

TEST(viewerMessageTest, KeepsItsFieldsWithTheSeverityWordAndTheIdInHexadecimal) {
    const viewerMessage m("Net N1 has one pin", 2, 0x2a7f, "show N1", "/d/amp.sch", "Draftworks", 5);
    EXPECT_STREQ("ERROR", m.severityWord());
    EXPECT_EQ("Net N1 has one pin", m.text());
    EXPECT_EQ("", m.detail());
    // The id comes back in upper case and without a "0x" prefix.
    EXPECT_EQ("2A7F", m.idText());
    EXPECT_EQ("show N1", m.actionCommand());
    EXPECT_EQ("/d/amp.sch", m.fileName());
    EXPECT_EQ("Draftworks", m.toolName());
    EXPECT_EQ(5, m.flag());
    EXPECT_EQ(0x2a7f, m.id());
    EXPECT_EQ(2, m.severity());

    const char* words[] = {"INFO", "WARNING", "ERROR", "FATAL"};
    for (int s = 0; s < 4; ++s)
        EXPECT_STREQ(words[s], viewerMessage("", s, 0, nullptr, nullptr, nullptr, 0).severityWord());
    const viewerMessage none(nullptr, 0, 0, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ("", none.text());
    EXPECT_EQ("", none.fileName());
}

TEST(viewerMessageTest, TextAndDetailGrowPast1023CharactersAndLoseNothing) {
    // Starts with 1000 characters so that the next 100 cross 1023 in the middle of an append.
    viewerMessage m(std::string(1000, 'a').c_str(), 0, 1, nullptr, nullptr, nullptr, 0);
    m.appendText(std::string(100, 'b').c_str());
    m.appendText("c");
    EXPECT_EQ(std::string(1000, 'a') + std::string(100, 'b') + "c", m.text());
    // Fills the detail to exactly 1023, so the single character that follows tests the edge
    // itself.
    m.appendDetail(std::string(1023, 'd').c_str());
    m.appendDetail("e");
    EXPECT_EQ(std::string(1023, 'd') + "e", m.detail());
}

TEST(viewerMessageTest, CommandFileAndToolNamesKeepAtMost1023Characters) {
    const std::string longName(1500, 'x');
    const viewerMessage m("t", 1, 1, longName.c_str(), longName.c_str(), longName.c_str(), 0);
    EXPECT_EQ(std::string(1023, 'x'), m.actionCommand());
    EXPECT_EQ(std::string(1023, 'x'), m.fileName());
    EXPECT_EQ(std::string(1023, 'x'), m.toolName());
}
