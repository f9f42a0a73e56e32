// The message list: counts, senders, rows, the ".MVL" forms (golden bytes and round trip), the
// automatic save and the reload.
#include "testsupport/sandbox.h"
#include "viewer/messagelist.h"
#include "viewer/strings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The fixture folder comes from a macro that the build must define. The contents are compared byte
// for byte, so the files must not be reformatted.
std::string fixture(const char* name) { return testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/" + name); }

// Builds a message that a test can hand over to a list. Sender and severity go through their
// setters because these may fill further fields; severityWord, for one, is checked below.
std::unique_ptr<mwMsg> makeMessage(int severity, const std::string& text, const std::string& ext = {},
                                   const std::string& sender = "draftwell;1") {
    auto m = std::make_unique<mwMsg>();
    m->text = text;
    m->extendedText = ext;
    m->setSender(sender);
    m->setSeverity(severity);
    return m;
}

// The list that the golden files hold.
void fillGolden(messageList& list) {
    // The values here must match the stored fixtures exactly; a change to any saved field needs
    // new golden files as well.
    list.setPathName("/designs/amp");
    list.columnWidths() = {100, 90, 80, 1500};
    list.addSender("draftwell;1");
    list.addSender("checker;2");
    auto a = makeMessage(2, "Pin 3 of U1 is not connected", "Line one\r\nLine two");
    a->helpRef = "draftwell.hlp";
    a->target = "Draftworks";
    a->object = "/designs/amp.sch";
    a->locateCommand = "SELECT U1";
    a->flag = 1;
    a->helpId = 0x2A;
    a->time = "10:15AM";
    // Set on purpose, so that the golden test can see the save clear it.
    a->located = 1;
    list.addMessage(std::move(a));
    auto b = makeMessage(0, "Netlist written", "", "checker;2");
    b->flag = 2;
    list.addMessage(std::move(b));
}

TEST(MessageList, CountsLine) {
    messageList one;
    one.addMessage(makeMessage(0, "a"));
    EXPECT_EQ(one.countsLine(), "  1 Message:   0 Error, 0 Warning, 1 Info");
    messageList two;
    two.addMessage(makeMessage(3, "a"));
    two.addMessage(makeMessage(3, "b"));
    // Severity 3 raises the total but none of the three named counts, so two FATAL messages show
    // as 2 with three zeros.
    EXPECT_EQ(two.countsLine(), "  2 Messages:   0 Error, 0 Warning, 0 Info");
    two.clearMessages();
    EXPECT_EQ(two.countsLine(), "  0 Messages:   0 Error, 0 Warning, 0 Info");
}

TEST(MessageList, IconIndexAndSequence) {
    messageList list;
    list.addMessage(makeMessage(2, "x", "more"));
    list.addMessage(makeMessage(2, "y"));
    // Both messages have severity 2; the extended text of the first makes the difference between
    // icon 5 and icon 4. Sequence numbers start at 1, so index 1 has sequence 2.
    EXPECT_EQ(list.message(0).iconIndex, 5);
    EXPECT_EQ(iconBitmapIds[5], 151u);
    EXPECT_EQ(list.message(1).iconIndex, 4);
    EXPECT_EQ(iconBitmapIds[4], 148u);
    EXPECT_EQ(list.message(1).sequence, 2);
    EXPECT_EQ(list.message(1).severityWord, "ERROR");
    mwMsg odd;
    odd.setSeverity(7);  // above 3: only the severity
    EXPECT_EQ(odd.severity, 7);
    EXPECT_EQ(odd.severityWord, "");
}

TEST(MessageList, SendersOnceAndTitleParts) {
    messageList list;
    EXPECT_EQ(list.title(), "Unnamed");
    // The result is the number of senders changed: 1 for a new one, 0 for a repeat, and likewise 0
    // when removing one that is not listed.
    EXPECT_EQ(list.addSender("a;1"), 1);
    EXPECT_EQ(list.addSender("a;1"), 0);
    EXPECT_EQ(list.removeSender("b;1"), 0);
    EXPECT_EQ(list.removeSender("a;1"), 1);
    list.setTitle("/d/sub/amp");
    EXPECT_EQ(list.stem(), "/d/sub/amp");
    EXPECT_EQ(list.shortName(), "amp");
}

// Rows are a sorted view of the messages: rowMessage turns a row into a message index and rowOf
// goes back. The selection belongs to the message, so "charlie" moves from row 0 to row 2 when
// sorted by text (column 3) and stays selected. Sorting by sender (column 1) puts "a;1", the
// sender of "bravo", in row 0.
TEST(MessageList, SortedRowsKeepTheSelectedMessage) {
    messageList list;
    list.addMessage(makeMessage(0, "charlie", "", "b;1"));
    list.addMessage(makeMessage(0, "Alpha", "", "c;1"));
    list.addMessage(makeMessage(0, "bravo", "", "a;1"));
    list.selectRow(0);  // "charlie"
    list.sortRows(3);
    EXPECT_EQ(list.message(list.rowMessage(0)).text, "Alpha");
    EXPECT_EQ(list.message(list.rowMessage(2)).text, "charlie");
    EXPECT_EQ(list.selectedMessage()->text, "charlie");
    EXPECT_EQ(list.rowOf(static_cast<std::size_t>(list.selected())), 2);
    list.sortRows(1);
    EXPECT_EQ(list.message(list.rowMessage(0)).sender, "a;1");
    list.selectRow(0);
    EXPECT_EQ(list.selectedMessage()->text, "bravo");
}

TEST(MessageList, SelectingAnotherClearsTheLocatedMark) {
    messageList list;
    list.addMessage(makeMessage(0, "a"));
    list.addMessage(makeMessage(0, "b"));
    list.select(0);
    list.selectedMessage()->located = 1;
    // Moving the selection to message 1 is what resets the mark on message 0.
    list.select(1);
    EXPECT_EQ(list.message(0).located, 0);
}

TEST(MvlFile, GoldenBytesOfBothForms) {
    messageList list;
    fillGolden(list);
    const std::string body = list.bodyBytes();
    EXPECT_EQ(body, fixture("two-messages.body.mvl"));
    // The automatic form is made from the finished body bytes, so both fixtures come from one call
    // of bodyBytes.
    EXPECT_EQ(mvlWriteAutomatic(body), fixture("two-messages.auto.mvl"));
    EXPECT_EQ(list.message(0).located, 0);  // saving clears the located mark
}

TEST(MvlFile, RoundTripKeepsEverythingButSequenceAndLocated) {
    messageList list;
    fillGolden(list);
    mvlContent read;
    ASSERT_EQ(mvlReadAutomatic(fixture("two-messages.auto.mvl"), read), mvlStatus::ok);
    EXPECT_EQ(read.pathName, "/designs/amp");
    EXPECT_EQ(read.columnWidths, (std::array<int, 4>{100, 90, 80, 1500}));
    EXPECT_EQ(read.senders, (std::vector<std::string>{"draftwell;1", "checker;2"}));
    ASSERT_EQ(read.messages.size(), 2u);
    const mwMsg& a = *read.messages[0];
    EXPECT_EQ(a.severity, 2);
    EXPECT_EQ(a.iconIndex, 5);
    EXPECT_EQ(a.text, "Pin 3 of U1 is not connected");
    EXPECT_EQ(a.extendedText, "Line one\r\nLine two");
    EXPECT_EQ(a.senderBase, "draftwell");
    EXPECT_EQ(a.helpRef, "draftwell.hlp");
    EXPECT_EQ(a.target, "Draftworks");
    EXPECT_EQ(a.object, "/designs/amp.sch");
    EXPECT_EQ(a.locateCommand, "SELECT U1");
    EXPECT_EQ(a.flag, 1);
    EXPECT_EQ(a.helpId, 0x2A);
    EXPECT_EQ(a.time, "10:15AM");
    EXPECT_EQ(a.located, 0);
    EXPECT_EQ(read.messages[1]->flag, 2);

    messageList loaded;
    ASSERT_EQ(loaded.loadBody(fixture("two-messages.body.mvl")), mvlStatus::ok);
    // Writing the loaded list again must give the same bytes, which also covers fields that are
    // not compared one by one above.
    EXPECT_EQ(loaded.bodyBytes(), list.bodyBytes());
    EXPECT_EQ(loaded.total(), 2);
    EXPECT_EQ(loaded.errors(), 1);
}

TEST(MvlFile, FormsAreNotInterchangeableAndDamageIsRefused) {
    mvlContent c;
    // Each wrong form has its own status: a plain body read as automatic is notAutomatic, and an
    // automatic file read as a body is a version mismatch. Empty input counts as damaged, not as
    // an empty list.
    EXPECT_EQ(mvlReadAutomatic(fixture("two-messages.body.mvl"), c), mvlStatus::notAutomatic);
    EXPECT_EQ(mvlReadBody(fixture("two-messages.auto.mvl"), c), mvlStatus::versionMismatch);
    EXPECT_EQ(mvlReadAutomatic(fixture("cut-short.auto.mvl"), c), mvlStatus::damaged);
    EXPECT_EQ(mvlReadBody("", c), mvlStatus::damaged);
    // A message count far beyond the bytes present is refused before anything is made.
    std::string huge = fixture("two-messages.body.mvl");
    messageList empty;
    std::string body = empty.bodyBytes();
    // The body of an empty list ends with its four-byte message count. The low byte comes first,
    // so the new bytes read as 0x7fffffff, or 2147483647 messages with no data behind them.
    body.replace(body.size() - 4, 4, std::string("\xff\xff\xff\x7f", 4));
    EXPECT_EQ(mvlReadBody(body, c), mvlStatus::damaged);
}

TEST(MvlFile, SixteenBitTextsAreReadIntoTheCodePage) {
    mvlContent c;
    ASSERT_EQ(mvlReadBody(fixture("wide-text.body.mvl"), c), mvlStatus::ok);
    ASSERT_EQ(c.messages.size(), 1u);
    // Each character becomes one byte: in Windows-1252, E9 is an e with acute accent and 80 is the
    // euro sign.
    EXPECT_EQ(c.messages[0]->text, "Caf\xe9 \x80");
    // A width of -1 must come back as a signed number.
    EXPECT_EQ(c.columnWidths[0], -1);
}

TEST(MvlFile, LongStringsUseTheWideLengthForms) {
    messageList list;
    list.addMessage(makeMessage(0, std::string(300, 'a'), std::string(70000, 'b')));
    mvlContent c;
    const std::string body = list.bodyBytes();
    ASSERT_EQ(mvlReadBody(body, c), mvlStatus::ok);
    EXPECT_EQ(c.messages[0]->text.size(), 300u);
    EXPECT_EQ(c.messages[0]->extendedText.size(), 70000u);
    // 300 is 0x012C, too large for one byte, so FF is followed by 2C 01. 70000 is 0x00011170, too
    // large for two bytes, so FF FF FF is followed by 70 11 01 00. The explicit length keeps the
    // zero byte in the searched string.
    EXPECT_NE(body.find(std::string("\xff\x2c\x01", 3)), std::string::npos);                  // 300
    EXPECT_NE(body.find(std::string("\xff\xff\xff\x70\x11\x01\x00", 7)), std::string::npos);  // 70000
}

// The limit covers the file part with its ".MVL": "amplifier" needs 9 + 4 = 13 characters, over
// 12, and is cut to eight. A limit of 11 gives the same eight-character cut. An empty result means
// that the list has no save file, as for stems with angle brackets.
TEST(AutoSave, FileNames) {
    struct Case {
        const char* stem;
        long maxComponent;
        const char* name;
    } cases[] = {
        {"/d/amp", 255, "/d/amp.MVL"},
        {"/d/<untitled>", 255, ""},
        {"/d/a>b", 255, ""},
        {"/d/amp", 12, "/d/amp.MVL"},
        {"/d/amplifier", 12, "/d/amplifie.MVL"},  // 8 + 4
        {"/d/amplifier_stage", 11, "/d/amplifie.MVL"},
        {"/d/amplifier_stage", 255, "/d/amplifier_stage.MVL"},
        {"/d/ampli", 12, "/d/ampli.MVL"},  // exactly 12: kept
    };
    for (const auto& c : cases) EXPECT_EQ(autoSaveFileName(c.stem, c.maxComponent), c.name) << c.stem;
}

class AutoSaveFiles : public testsupport::SandboxTest {};

TEST_F(AutoSaveFiles, SavedThenReloadedAndEmptiedListRemovesItsFile) {
    const std::string stem = sandbox.folder("designs") + "/amp";
    messageList list;
    // The save goes to the stem set here; the path name that fillGolden sets does not change where
    // the file is written.
    list.setTitle(stem);
    fillGolden(list);
    ASSERT_EQ(list.autoSave(nullptr), 0);
    // The 15 bytes are six of header and the nine letters of the class name, whose length is the
    // 09 00 before it. The literal is split because C is a hex digit and would otherwise be taken
    // into the \x00 escape.
    EXPECT_EQ(testsupport::readFile(stem + ".MVL").substr(0, 15), std::string("\xff\xff\x01\x00\x09\x00"
                                                                              "CMwmdiDoc",
                                                                              15));

    messageList again;
    again.setTitle(stem);
    std::array<int, 4> widths{};
    ASSERT_EQ(again.reload(messageList::reloadCap, &widths), mvlStatus::ok);
    EXPECT_EQ(again.size(), 2u);
    EXPECT_EQ(widths[3], 1500);
    // Sequence numbers are given again on reload, from 1 in file order.
    EXPECT_EQ(again.message(1).sequence, 2);

    // Saving an emptied list removes the file and still reports 0, so old messages do not come
    // back at the next reload.
    again.clearMessages();
    ASSERT_EQ(again.autoSave(nullptr), 0);
    EXPECT_NE(access((stem + ".MVL").c_str(), F_OK), 0);
}

TEST_F(AutoSaveFiles, AngleBracketNamesAreNotSaved) {
    messageList list;
    list.setTitle(sandbox.path() + "/<untitled>");
    list.addMessage(makeMessage(0, "a"));
    // Not saving is no error here: the result is 0, yet no file appears.
    EXPECT_EQ(list.autoSave(nullptr), 0);
    EXPECT_NE(access((sandbox.path() + "/<untitled>.MVL").c_str(), F_OK), 0);
}

TEST_F(AutoSaveFiles, ShortNameVolumeTruncatesTheFilePart) {
    messageList list;
    list.setTitle(sandbox.path() + "/amplifier");
    list.addMessage(makeMessage(0, "a"));
    // The second argument stands in for the volume's name limit, so the test needs no such volume.
    ASSERT_EQ(list.autoSave(nullptr, 12), 0);
    EXPECT_EQ(access((sandbox.path() + "/amplifie.MVL").c_str(), F_OK), 0);
}

TEST_F(AutoSaveFiles, FailureAsksRetryAndCancelLeavesTheOldFile) {
    const std::string folder = sandbox.folder("ro");
    const std::string file = folder + "/amp.MVL";
    ASSERT_TRUE(testsupport::writeFile(file, "old"));
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);  // read-only files are refused
    messageList list;
    list.setTitle(folder + "/amp");
    list.addMessage(makeMessage(0, "a"));
    int asked = 0;
    std::string cause;
    // Returning true asks for another try and false gives up. The first call makes asked 1 and
    // retries; the second makes it 2 and ends the loop with the error.
    const int error = list.autoSave([&](const std::string& name, const std::string& why) {
        EXPECT_EQ(name, file);
        cause = why;
        return ++asked < 2;  // Retry once, then Cancel
    });
    EXPECT_NE(error, 0);
    EXPECT_EQ(asked, 2);
    // 61471 is the "access denied" text, the fifth in the run of file causes that starts at 61467.
    EXPECT_EQ(cause, viewerString(61471));
    EXPECT_EQ(testsupport::readFile(file), "old");
}

TEST_F(AutoSaveFiles, ReloadOf700ShowsFiveHundredAndKeepsAllForTheNextSave) {
    const std::string stem = sandbox.path() + "/big";
    {
        messageList list;
        list.setTitle(stem);
        for (int i = 0; i < 700; ++i) list.addMessage(makeMessage(i % 3, "m" + std::to_string(i)));
        ASSERT_EQ(list.autoSave(nullptr), 0);
    }
    messageList again;
    again.setTitle(stem);
    ASSERT_EQ(again.reload(messageList::reloadCap), mvlStatus::ok);
    // 500 messages are listed, followed by two notes without a sender; the other 200 are held
    // back.
    ASSERT_EQ(again.size(), 502u);
    EXPECT_EQ(again.message(499).text, "m499");
    EXPECT_EQ(again.message(500).text, "The file " + stem + ".MVL has too many messages.");
    EXPECT_EQ(again.message(501).text, "Listing only the first 500 messages.");
    EXPECT_EQ(again.message(501).severity, 0);
    EXPECT_EQ(again.message(501).sender, "");
    // New messages come after the held-back ones; the notes are not saved.
    again.addMessage(makeMessage(1, "new"));
    ASSERT_EQ(again.autoSave(nullptr), 0);
    mvlContent c;
    ASSERT_EQ(mvlReadAutomatic(testsupport::readFile(stem + ".MVL"), c), mvlStatus::ok);
    // 700 loaded messages and one new one make 701. Index 500 holds "m500", not a note, and "new"
    // comes after "m699", so the held-back messages return to their old place.
    ASSERT_EQ(c.messages.size(), 701u);
    EXPECT_EQ(c.messages[500]->text, "m500");
    EXPECT_EQ(c.messages[699]->text, "m699");
    EXPECT_EQ(c.messages[700]->text, "new");
}

TEST_F(AutoSaveFiles, DamagedFileIsNeitherListedNorOverwritten) {
    const std::string stem = sandbox.path() + "/amp";
    const std::string damaged = fixture("cut-short.auto.mvl");
    ASSERT_TRUE(testsupport::writeFile(stem + ".MVL", damaged));
    messageList list;
    list.setTitle(stem);
    EXPECT_EQ(list.reload(messageList::reloadCap), mvlStatus::damaged);
    EXPECT_EQ(list.size(), 0u);
    // The added message gives the list something to save. autoSave still has to leave the file
    // alone because the reload before it found damage, and it reports 0.
    list.addMessage(makeMessage(0, "a"));
    EXPECT_EQ(list.autoSave(nullptr), 0);
    EXPECT_EQ(testsupport::readFile(stem + ".MVL"), damaged);
}

}  // namespace
