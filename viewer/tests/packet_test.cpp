// Packet grammar: keys, values, the rest, EXT quoting, the locate tail, severity words and the
// design key.
#include "viewer/packet.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The EXT text holds a line break and quotes of its own, and the locate tail starts right after
// its closing quote. CMD~= therefore stands twice, and a lookup has to give the first. With no
// final line end, FLG~= runs to the end of the string.
const char* const display =
    "CMD~=MW_DISPLAY\nAPP~=draftwell;1\nDES~=/d/amp.sch\nHLP~=dw.hlp\nSEV~=ERROR\nHID~=2A\nTXT~=Pin 3 open\n"
    "EXT~=\"first line\nsecond \"quoted\" line\"CMD~=~SELECT U1~OBJ~=/d/amp.sch\nTGT~=Draftworks\nFLG~=2";

TEST(Packet, ValuesAreFoundByKeyAndRunToTheLineEnd) {
    struct Case {
        const char* text;
        const char* key;
        const char* value;  // null: no value
    } cases[] = {
        {display, "CMD", "MW_DISPLAY"},
        {display, "APP", "draftwell;1"},
        {display, "HID", "2A"},
        {display, "TXT", "Pin 3 open"},
        {"CMD~=X\nTXT~=\nAPP~=a", "TXT", nullptr},  // empty value: none
        {"CMD~=X\nAPP~=a", "DES", nullptr},
        {"CMD~=X\nTXT~=last", "TXT", "last"},  // no final line end
        {"xxDES~=in the middle\n", "DES", "in the middle"},
    };
    for (const auto& c : cases) {
        auto v = packetValue(c.text, c.key);
        // A null expectation takes its own branch, since comparing a std::string with a null
        // pointer is undefined.
        if (!c.value) EXPECT_FALSE(v.has_value()) << c.key;
        else EXPECT_EQ(v.value_or("<none>"), c.value) << c.key;
    }
}

// With neither SEV~= nor TXT~= the rest is empty, although APP~= and DES~= are there.
TEST(Packet, RestStartsAtSeverityElseText) {
    EXPECT_EQ(packetRest(display).substr(0, 9), "SEV~=ERRO");
    EXPECT_EQ(packetRest("CMD~=MW_SET_DESIGN\nAPP~=a\nDES~=b\nTXT~=old\nAR~=TRUE\n"), "TXT~=old\nAR~=TRUE\n");
    EXPECT_EQ(packetRest("CMD~=MW_ON_TOP\nAPP~=a\nDES~=b\n"), "");
}

// Taking the first inner quote as the end would cut display's text after "second ". Absent, empty
// and unclosed texts all give an empty string.
TEST(Packet, ExtendedTextKeepsLinesAndQuotesUpToTheLocateTail) {
    EXPECT_EQ(packetExtendedText(display), "first line\nsecond \"quoted\" line");
    EXPECT_EQ(packetExtendedText("TXT~=a\nEXT~=\"just this\"\n"), "just this");
    EXPECT_EQ(packetExtendedText("TXT~=a\nEXT~=\"\"\n"), "");
    EXPECT_EQ(packetExtendedText("TXT~=a\nEXT~=\"unclosed"), "");
    EXPECT_EQ(packetExtendedText("TXT~=a\n"), "");
}

// Object, target and flag count only behind a command that ~OBJ~= ends. Otherwise they stay empty
// or 0, even where the packet names them.
TEST(Packet, LocateTail) {
    struct Case {
        const char* text;
        const char* command;
        const char* object;
        const char* target;
        int flag;
    } cases[] = {
        {display, "SELECT U1", "/d/amp.sch", "Draftworks", 2},
        {"EXT~=\"\"CMD~=~~OBJ~=/x\nTGT~=T\nFLG~=1", "", "", "", 0},              // empty command: nothing
        {"EXT~=\"\"CMD~=~~x~OBJ~=/x\nTGT~=T\nFLG~=1", "", "", "", 0},            // command starting with '~'
        {"EXT~=\"\"CMD~=~GO\nTGT~=T\nFLG~=1", "GO\nTGT~=T\nFLG~=1", "", "", 0},  // no ~OBJ~=: the command only
        {"TGT~=Early\nEXT~=\"\"CMD~=~GO~OBJ~=o\nFLG~=1", "GO", "o", "", 1},      // TGT only after the object
        {"CMD~=MW_DISPLAY\nTXT~=x", "", "", "", 0},
    };
    for (const auto& c : cases) {
        const locateTail t = packetLocateTail(c.text);
        EXPECT_EQ(t.command, c.command) << c.text;
        EXPECT_EQ(t.object, c.object) << c.text;
        EXPECT_EQ(t.target, c.target) << c.text;
        EXPECT_EQ(t.flag, c.flag) << c.text;
    }
}

// Unknown words count as INFO, index 0, and only whole words match, so ERRORS isn't ERROR.
TEST(Packet, SeverityWordsWithoutRegardToCase) {
    struct Case {
        const char* word;
        int index;
    } cases[] = {{"INFO", 0}, {"warning", 1}, {"Error", 2}, {"FATAL", 3}, {"NOTE", 0}, {"", 0}, {"ERRORS", 0}};
    for (const auto& c : cases) EXPECT_EQ(severityIndex(c.word), c.index) << c.word;
}

TEST(Packet, DesignKey) {
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    // At the root, adding a slash would give "//sub/amp". Elsewhere, say in /w, the expected key
    // is "/w/sub/amp".
    const std::string here = std::string(cwd) == "/" ? "/" : std::string(cwd) + "/";
    struct Case {
        std::string design;
        std::string key;
    } cases[] = {
        {"/d/amp.sch", "/d/amp"},
        {"/d/amp.SCH", "/d/amp"},
        {"\\d\\\\sub\\amp.sch", "/d/sub/amp"},
        {"amp", "amp"},  // no extension: the base name alone
        {"/d/amp", "amp"},
        {"sub/amp.sch", here + "sub/amp"},  // relative: made a full path
        {"<untitled>", "<untitled>"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(designKey(c.design), c.key) << c.design;
}

TEST(Packet, PacketNeedsCommandAppAndDesign) {
    viewerPacket p;
    EXPECT_TRUE(parseViewerPacket(display, p));
    EXPECT_EQ(p.command, "MW_DISPLAY");
    EXPECT_EQ(p.app, "draftwell;1");
    EXPECT_EQ(p.key, "/d/amp");
    EXPECT_EQ(p.help, "dw.hlp");
    EXPECT_EQ(p.rest.substr(0, 5), "SEV~=");
    EXPECT_FALSE(parseViewerPacket("APP~=a\nDES~=b\n", p));
    EXPECT_FALSE(parseViewerPacket("CMD~=X\nDES~=b\n", p));
    EXPECT_FALSE(parseViewerPacket("CMD~=X\nAPP~=a\n", p));
    // An empty DES~= is enough to pass, while the packet without DES~= above fails.
    EXPECT_TRUE(parseViewerPacket("CMD~=MW_A_VERY_LONG_COMMAND_WORD\nAPP~=a\nDES~=\n", p));
    // The word is cut to 19 characters; the longest command in the table, MW_SET_AUTOFIND, has 15.
    EXPECT_EQ(p.command, "MW_A_VERY_LONG_COMM");
    // p is reused, so the "/d/amp" from the first packet must have been overwritten.
    EXPECT_EQ(p.key, "");
}

}  // namespace
