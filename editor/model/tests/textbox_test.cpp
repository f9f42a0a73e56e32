// Text boxes: the one wrapping routine, the drawn lines on any device, turning, and the 't' and
// legacy 's' records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/draw/dxf.h"
#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/foundation/zfile.h"
#include "editor/model/text.h"
#include "editor/model/tests/recordio.h"
#include "editor/model/textbox.h"
#include "editor/model/textwrap.h"
#include "testsupport/sandbox.h"

using modeltest::recordReader;
using modeltest::writtenText;
using testsupport::SandboxTest;

namespace {

// Ten units a character.
int tenEach(const char*, int n) { return 10 * n; }

// Turns the start and end offsets that wrapTextLines returns back into strings, so that a
// character no line covers, such as a dropped blank or a line end, is simply missing from the
// result. With ten units a character the default tab of 40 is four characters wide.
std::vector<std::string> wrapped(const std::string& text, int width, int tab = 40) {
    std::vector<std::string> out;
    for (const wrappedLine& l : wrapTextLines(text, width, tab, tenEach))
        out.push_back(text.substr(static_cast<std::size_t>(l.start), static_cast<std::size_t>(l.end - l.start)));
    return out;
}

using lines = std::vector<std::string>;

// The widths are picked around whole characters. "one two" takes 70 of 75 and "one two three"
// would take 130, so the break falls before "three". At 35 three letters (30) fit and a fourth
// (40) does not. In "ab\tcd ef" the tab runs to 40 and "cd" to 60, while " ef" would end at 90,
// past 65.
TEST(TextWrap, LinesBreakBeforeTheWordThatDoesNotFit) {
    struct row {
        const char* text;
        int width;
        lines want;
    } rows[] = {
        {"one two three", 75, {"one two", "three"}},
        {"one two three", 200, {"one two three"}},
        {"one   two", 40, {"one", "two"}},               // the blanks at the break belong to no line
        {"abcdefghij", 35, {"abc", "def", "ghi", "j"}},  // a word wider than the line is cut
        {"a\r\nb\nc\rd", 100, {"a", "b", "c", "d"}},     // every line end form
        {"", 100, {""}},
        {"x\n\ny", 100, {"x", "", "y"}},
        {"ab\tc", 55, {"ab\tc"}},  // tab to 40, then c: 50
        {"ab\tcd ef", 65, {"ab\tcd", "ef"}},
        {"w", 0, {"w"}},  // at least one character a line
    };
    // The row's text and width go into the failure message because the rows share this one
    // expectation.
    for (const row& r : rows) EXPECT_EQ(r.want, wrapped(r.text, r.width)) << r.text << " / " << r.width;
}

// The result is the x position after the last of the given characters. In "a\tb" the "a" ends at
// 10, the tab moves to 40 and "b" ends at 50. In "abcd\tx" the text already ends at 40, so the tab
// has to move on to 80 and "x" ends at 90. The second argument counts bytes, the tab included.
TEST(TextWrap, TabsStopStrictlyBeyondTheTextBeforeThem) {
    EXPECT_EQ(50, tabbedTextWidth("a\tb", 3, 40, tenEach));
    EXPECT_EQ(90, tabbedTextWidth("abcd\tx", 6, 40, tenEach));  // 40 is on a stop: the next one
    EXPECT_EQ(80, tabbedTextWidth("\t\t", 2, 40, tenEach));
    EXPECT_EQ(0, tabbedTextWidth("", 0, 40, tenEach));
}

// Tests that draw a box and then compare the calls the device has noted down as strings. The
// recording device is also the current device for as long as the fixture lives.
class TextBoxDrawing : public ::testing::Test {
protected:
    recordingDevice device;
    // Has to stand after the device: members are destroyed in reverse order, so the scope ends
    // while the device it points to still exists.
    currentDeviceScope scope{&device};

    // Keeps only the calls that begin with "cliptext", in the order they were made, so frames and
    // other drawing do not disturb the comparison.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const std::string& c : device.calls)
            if (c.rfind("cliptext", 0) == 0) out.push_back(c);
        return out;
    }
};

TEST_F(TextBoxDrawing, LinesWrapToTheBoxAndStopWhereTheBoxEnds) {
    // The null metrics: 50 a character and 100 a line at size 100; the box leaves 300 by 300
    // inside its margins: six characters a line, three rows and a partly shown fourth.
    box frame{0, 0, 306, 306};
    // The frame is 306 wide with a margin of 3 on each side. Two words with their blank are seven
    // characters, 350 wide, and do not fit into 300, so each word gets its own line.
    textbox t("aaa bbb ccc ddd eee fff", &frame, LAYER_TEXT2);
    t.draw(&device, nullptr, nullptr, 0, 0, 0, 0, 0, nullptr);
    // The line count covers the whole wrapped text, also the two lines that are not drawn. Rows
    // start at 3, 103, 203 and 303; "eee" would start at 403, below the box, and is left out.
    EXPECT_EQ(6, t.lineCount);
    const std::vector<std::string> want{"cliptext 3 3 lt aaa", "cliptext 3 103 lt bbb", "cliptext 3 203 lt ccc",
                                        "cliptext 3 303 lt ddd"};
    EXPECT_EQ(want, texts());
}

// Orientation counts tenths of a degree, so 900 is a quarter turn. The first line starts at
// another corner for each turn, and the step of 100 to the second line turns with it: to the right
// at 900, upwards at 1800 and to the left at 2700. The justification letters change as well.
TEST_F(TextBoxDrawing, TurnedBoxesRunTheirLinesFromTheTurnedCorner) {
    struct row {
        int turn;
        int hJust;
        int vJust;
        const char* first;
        const char* second;
    } rows[] = {
        {900, 'r', 't', "cliptext 3 303 lt ab", "cliptext 103 303 lt cd"},
        {1800, 'r', 'b', "cliptext 303 303 lt ab", "cliptext 303 203 lt cd"},
        {2700, 'l', 'b', "cliptext 303 3 lt ab", "cliptext 203 3 lt cd"},
    };
    for (const row& r : rows) {
        // The device goes on adding to its calls, so without this the second row would also find
        // the lines of the first.
        device.clear();
        box frame{0, 0, 306, 306};
        textbox t("ab\ncd", &frame, LAYER_TEXT2);
        // This is the middle of the frame, so a quarter turn lays the square onto itself. The
        // coordinates expected above can then differ only through the turned text.
        point centre{153, 153};
        // One call is one quarter turn; for 2700 the loop runs three times, at 0, 900 and 1800.
        for (int turned = 0; turned < r.turn; turned += 900) t.rotate90(&centre, 0);
        EXPECT_EQ(r.turn, t.orientation);
        EXPECT_EQ(r.hJust, t.hJust);
        EXPECT_EQ(r.vJust, t.vJust);
        t.draw(&device, nullptr, nullptr, 0, 0, 0, 0, 0, nullptr);
        const std::vector<std::string> got = texts();
        ASSERT_EQ(2u, got.size()) << r.turn;
        EXPECT_EQ(r.first, got[0]);
        EXPECT_EQ(r.second, got[1]);
    }
    textbox t(LAYER_TEXT2);
    EXPECT_EQ(0, t.canMirror());
}

// A line with a tab is drawn as one call per piece, both at the same height. The stop is measured
// from the inner edge of the margin, which puts "b" at 3 + 200 = 203.
TEST_F(TextBoxDrawing, TabsDrawEachPieceAtItsStop) {
    box frame{0, 0, 1006, 206};
    textbox t("a\tb", &frame, LAYER_TEXT2);
    t.draw(&device, nullptr, nullptr, 0, 0, 0, 0, 0, nullptr);
    // A tab is four character widths (200): "a" is 50 wide, so "b" stands at 200.
    const std::vector<std::string> want{"cliptext 3 3 lt a", "cliptext 203 3 lt b"};
    EXPECT_EQ(want, texts());
}

TEST_F(TextBoxDrawing, AnEmptyBoxShowsItsFrame) {
    box frame{0, 0, 50, 50};
    textbox t("", &frame, LAYER_TEXT2);
    t.draw(&device, nullptr, nullptr, 0, 0, 0, 0, 0, nullptr);
    // The frame is the one rectangle expected here, and with no text to draw it is what there is
    // to see of the box.
    EXPECT_EQ(1, device.count("rect"));
    EXPECT_TRUE(texts().empty());
}

class TextBoxRecords : public SandboxTest {};

// The fields after the 't' are layer, two corners, orientation and the number of bytes in the
// body. The count is needed because the body may hold line ends: "ab\ncd" is five bytes over two
// lines. The third row has neither layer nor count; it and the row with layer 40 come out on
// LAYER_TEXT2. Without text the second corner is put 10 beyond the first, here (20, 30).
TEST_F(TextBoxRecords, CurrentFormReadsCornersOrientationAndExactBytes) {
    struct row {
        const char* record;
        int layer;
        box corners;
        int turn;
        const char* body;
    } rows[] = {
        {"t 7 10 20 110 220 900 5\nab\ncd\nz", 7, {10, 20, 110, 220}, 900, "ab\ncd"},
        {"t 7 10 20 110 220 0 0\n\nz", 7, {10, 20, 20, 30}, 0, ""},  // no text: 10 by 10
        {"t 10 20 110 220 1800\nz", LAYER_TEXT2, {10, 20, 20, 30}, 1800, ""},
        {"t 40 10 20 110 220 0 1\nx\nz", LAYER_TEXT2, {10, 20, 110, 220}, 0, "x"},
    };
    for (const row& r : rows) {
        recordReader in(sandbox, r.record);
        textbox t(LAYER_TEXT1);
        // Starts at a value that is not expected, so the check for 0 shows that parseRecord sets
        // it on success too.
        int err = -1;
        EXPECT_EQ(1, t.parseRecord(in.file(), in.line, sizeof in.line, &err)) << r.record;
        EXPECT_EQ(0, err) << r.record;
        // parseRecord leaves the line after its record in the caller's buffer. Finding "z" there
        // shows that neither too few nor too many bytes of the body were taken.
        EXPECT_STREQ("z", in.line) << r.record;
        EXPECT_EQ(r.layer, t.layer) << r.record;
        EXPECT_EQ(r.corners.x1, t.corner1.x) << r.record;
        EXPECT_EQ(r.corners.y1, t.corner1.y) << r.record;
        EXPECT_EQ(r.corners.x2, t.corner2.x) << r.record;
        EXPECT_EQ(r.corners.y2, t.corner2.y) << r.record;
        EXPECT_EQ(r.turn, t.orientation) << r.record;
        EXPECT_EQ(r.body, t.body) << r.record;
    }
}

// The record promises 500 bytes and 13 follow. The body stays empty; the part that could be read
// is not kept.
TEST_F(TextBoxRecords, TextCutShortByTheEndOfTheFileIsAnError) {
    recordReader in(sandbox, "t 7 10 20 110 220 0 500\nonly a little");
    textbox t(LAYER_TEXT1);
    int err = 0;
    t.parseRecord(in.file(), in.line, sizeof in.line, &err);
    EXPECT_EQ(msgCannotReadItems, err);
    EXPECT_EQ("", t.body);
}

TEST_F(TextBoxRecords, WrittenAndReadAgainIsTheSame) {
    box frame{5, 6, 300, 200};
    textbox t("first line\r\nsecond\tline", &frame, LAYER_TEXT3);
    t.display.setFontHeight(31);
    const std::string text = writtenText(sandbox, [&](zfile* f) { return t.writeRecord(f); });
    // Position 0 means the record starts this way. The count of 23 is 10 for "first line", 2 for
    // the carriage return and line feed, and 11 for "second\tline", so both bytes of the line end
    // are kept.
    EXPECT_EQ(0u, text.find("t 7 5 6 300 200 0 23 d_info:"));
    // The extra "z" gives the reader a line to move on to after the record.
    recordReader in(sandbox, text + "z\n");
    textbox back(LAYER_TEXT1);
    int err = 0;
    back.parseRecord(in.file(), in.line, sizeof in.line, &err);
    EXPECT_EQ(0, err);
    EXPECT_EQ(t.body, back.body);
    EXPECT_EQ(31, back.display.fontHeight());
    // Writing the box that was read must give the same text again, which also covers fields not
    // compared one by one.
    EXPECT_EQ(text, writtenText(sandbox, [&](zfile* f) { return back.writeRecord(f); }));
}

TEST_F(TextBoxRecords, LegacyFormFitsTheBoxToItsText) {
    nullDevice device;
    currentDeviceScope scope(&device);
    recordReader in(sandbox, "s 5 100 200 hlb 200 Hello there\nnext\n");
    textbox t(LAYER_TEXT1);
    int err = 0;
    EXPECT_EQ(1, t.readLegacyRecord(in.file(), in.line, sizeof in.line, &err));
    EXPECT_EQ(0, err);
    EXPECT_STREQ("next", in.line);
    EXPECT_EQ("Hello there", t.body);
    EXPECT_EQ(1, t.needsSizing);
    EXPECT_EQ(1, t.lineCount);
    // "Hello there " is 12 characters of 50, 100 high at size 100 in the null device's metrics.
    EXPECT_EQ(100, t.corner1.x);
    // 150 is the record's y of 200 less half the line height of 100. The added 6 in the second
    // corner is the margin of 3 on both sides.
    EXPECT_EQ(150, t.corner1.y);
    EXPECT_EQ(100 + 600 + 6, t.corner2.x);
    EXPECT_EQ(250 + 6, t.corner2.y);
    // The 200 before the text is a size in percent of the layer's font height, hence the factor 2.
    EXPECT_EQ(theLayers().layer(LAYER_TEXT1).info.FontHeight * 2, t.display.fontHeight());

    // The size and the text are missing here. The error is reported through err, but the return
    // value is still 1 and the next line is in the buffer, so a caller can go on with the
    // following record.
    recordReader bad(sandbox, "s 5 100 200 hlb\nnext\n", "bad.txt");
    textbox u(LAYER_TEXT1);
    EXPECT_EQ(1, u.readLegacyRecord(bad.file(), bad.line, sizeof bad.line, &err));
    EXPECT_EQ(msgTextInvalidFormat, err);
    EXPECT_STREQ("next", bad.line);
    EXPECT_EQ("", u.body);
}

}  // namespace

namespace {

// An editor stand-in: remembers what it was opened with and answers a scripted text and lines.
class scriptedEditor : public textBoxEditor {
public:
    box area{};
    std::string openedWith;
    int tab = 0;
    std::string answer;
    std::vector<int> starts;
    int opens = 0;
    int closes = 0;
    // Creating the object installs it as the editor for all text boxes and remembers the one
    // before; the destructor puts that one back, so a test cannot leave a dangling editor behind.
    textBoxEditor* previous = setTextBoxEditor(this);
    ~scriptedEditor() override { setTextBoxEditor(previous); }

    // Notes the arguments for the test to compare. The 1 says that the editor did open, and
    // beginTextEdit passes the success on.
    int open(const textbox&, const box& a, const std::string& text, const fontSpec&, COLORREF, COLORREF,
             int tabWidth) override {
        ++opens;
        area = a;
        openedWith = text;
        tab = tabWidth;
        return 1;
    }
    std::string editedText() override { return answer; }
    std::vector<int> editedLineStarts() override { return starts; }
    void close() override { ++closes; }
};

TEST_F(TextBoxDrawing, EditingInPlaceTakesTheEditorsTextAndLines) {
    box frame{0, 0, 306, 206};
    textbox t("old", &frame, LAYER_TEXT2);
    // Has to run before the scripted editor is declared, since its declaration installs it.
    EXPECT_EQ(0, t.beginTextEdit());  // without an editor installed nothing opens
    scriptedEditor editor;
    ASSERT_EQ(1, t.beginTextEdit());
    EXPECT_EQ("old", editor.openedWith);
    EXPECT_EQ(200, editor.tab);  // four widths of "A" in the null metrics
    EXPECT_EQ(3, editor.area.x1);
    EXPECT_EQ(303, editor.area.x2);
    editor.answer = "new text";
    // Line starts are offsets into the new text: 4 is the "t" of "text". The box takes them over
    // together with the text when the edit ends.
    editor.starts = {0, 4};
    EXPECT_EQ(1, t.endTextEdit());
    EXPECT_EQ(1, editor.closes);
    EXPECT_EQ("new text", t.body);
    ASSERT_EQ(2, t.lineCount);
    EXPECT_EQ(4, t.lineStarts[1]);
    EXPECT_EQ(0, t.endTextEdit());  // closed: nothing more to take
}

}  // namespace

namespace {

class TextBoxExport : public SandboxTest {};

// Draws to a real DXF file and searches the text of the file, to show that the export gets its
// lines from the same wrapping as the screen.
TEST_F(TextBoxExport, DxfGetsTheSameWrappedLines) {
    const std::string path = sandbox / "box.dxf";
    {
        // The inner block ends the device and its scope before the file is read back below.
        grDXF dxf(path, 1.0);
        ASSERT_EQ(0, dxf.error());
        currentDeviceScope scope(&dxf);
        dxf.beginPage();
        box frame{0, 0, 56, 106};
        textbox t("aaa bbb", &frame, LAYER_TEXT2);
        t.display.setFontHeight(20);  // 11 a character on this device: "aaa bbb" needs 77, 50 are free
        t.draw(&dxf, nullptr, nullptr, 0, 0, 0, 0, 0, nullptr);
        EXPECT_EQ(2, t.lineCount);
        dxf.endPage(0);
        ASSERT_EQ(0, dxf.finish());
    }
    const std::string out = testsupport::readFile(path);
    // DXF puts each value on a line of its own, so the line ends around "aaa" show that it was
    // written as a separate string and not as part of a longer one.
    EXPECT_NE(std::string::npos, out.find("\naaa\n")) << out;
    EXPECT_NE(std::string::npos, out.find("\nbbb\n"));
    EXPECT_EQ(std::string::npos, out.find("aaa bbb"));
}

}  // namespace
