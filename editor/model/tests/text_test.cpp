// The text primitive: layout and upright placement with the fixed-metrics device, drawing with
// overbars and frames, transforms, and the 'z' and 's' records.
#include <gtest/gtest.h>

#include <string>

#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/model/tests/recordio.h"
#include "editor/model/text.h"

using modeltest::recordReader;
using modeltest::writtenText;
using testsupport::SandboxTest;

namespace {

// Fixed metrics at size 100: a character is 50 wide, the text 100 high with descent 20; the box
// grows by a quarter character (12) on each side.
text placed(const char* s, int o, int h, int v, int layerIndex = LAYER_TEXT1) {
    text t(s);
    t.setPlacement(layerIndex, 1000, 1000, o, h, v, 100, nullptr);
    return t;
}

std::string str(const box& b) {
    return std::to_string(b.x1) + " " + std::to_string(b.y1) + " " + std::to_string(b.x2) + " " + std::to_string(b.y2);
}

TEST(TextLayout, BoxesByLettersTurnAndMirror) {
    nullDevice device;
    currentDeviceScope scope(&device);
    struct Case {
        int o, h, v, angle, mirror;
        const char* box;
    } cases[] = {
        {'h', 'l', 'n', 0, 0, "988 920 1162 1020"},       // baseline: the descent lies below
        {'h', 'l', 'b', 0, 0, "988 900 1162 1000"},       // bottom: the text stands above its anchor
        {'h', 'c', 't', 0, 0, "913 1000 1087 1100"},      // top, centred
        {'h', 'r', 'b', 0, 0, "838 900 1012 1000"},       // right: the text lies left of its anchor
        {'u', 'l', 'b', 0, 0, "838 1000 1012 1100"},      // upside down: down and to the left
        {'h', 'l', 'b', 900, 0, "838 -1100 1012 -1000"},  // the anchor turns about the origin
        {'h', 'l', 'b', 0, 1, "-1162 900 -988 1000"},     // mirrored: left and right swap
    };
    for (const Case& c : cases) {
        text t = placed("abc", c.o, c.h, c.v);
        box b;
        point offset;
        t.layoutBox(&b, &offset, nullptr, c.angle, c.mirror);
        EXPECT_EQ(c.box, str(b)) << char(c.o) << char(c.h) << char(c.v) << " " << c.angle << " " << c.mirror;
    }
}

TEST(TextLayout, NothingWithoutADevice) {
    currentDeviceScope none(nullptr);
    text t = placed("abc", 'h', 'l', 'b');
    box b{1, 2, 3, 4};
    t.layoutBox(&b, nullptr, nullptr, 0, 0);
    EXPECT_EQ("1 2 3 4", str(b));
    EXPECT_EQ(0, t.draw(nullptr, nullptr, nullptr, 0, 0, 1, 0, 1, nullptr));
}

TEST(TextLayout, FrameGrowsTheBoxes) {
    nullDevice device;
    currentDeviceScope scope(&device);
    text plain = placed("abc", 'h', 'l', 'b');
    text framed = placed("abc", 'h', 'l', 'b', LAYER_TEXT2);  // TEXT2 draws a frame
    box p, f, u;
    plain.layoutBox(&p, nullptr, nullptr, 0, 0);
    framed.layoutBox(&f, nullptr, nullptr, 0, 0);
    framed.uprightBox(&u, nullptr, nullptr, 0, 0);
    EXPECT_EQ(p.x1 - 1, f.x1);
    EXPECT_EQ(p.y2 + 1, f.y2);
    EXPECT_EQ(p.x1 - 2, u.x1);
    EXPECT_EQ(p.y2 + 2, u.y2);
}

TEST(TextLayout, UprightPositionKeepsTheTextReadable) {
    nullDevice device;
    currentDeviceScope scope(&device);
    // A left-justified text at (100, 0) of an owner turned by 900 about its origin: the anchor
    // turns to (0, -100) and moves left by the text's width (174) so that the text ends there.
    text t("abc");
    t.setPlacement(LAYER_TEXT1, 100, 0, 'h', 'l', 'b', 100, nullptr);
    point offset;
    point p{100, 0};
    t.uprightPosition(&offset, nullptr, 900, 0, &p, nullptr);
    EXPECT_EQ(-174, p.x);
    EXPECT_EQ(-100, p.y);
    // Turned by 1800, a bottom-justified text moves down by its ascent so it stays below.
    p = point{100, 0};
    t.uprightPosition(&offset, nullptr, 1800, 0, &p, nullptr);
    EXPECT_EQ(-100, p.x);
    EXPECT_EQ(80, p.y);
    // A fixed-position text only turns its anchor.
    t.textFlags |= 1;
    p = point{100, 0};
    t.uprightPosition(&offset, nullptr, 1800, 0, &p, nullptr);
    EXPECT_EQ(0, p.y);
    // The upright box is the unturned box at the corrected anchor.
    t.textFlags = 0;
    box b;
    t.uprightBox(&b, &offset, nullptr, 1800, 0);
    EXPECT_EQ("-112 -20 62 80", str(b));
}

TEST(TextLayout, MoveInOwnerFrame) {
    struct Case {
        int angle, mirror, x, y;
    } cases[] = {{0, 0, 3, 5}, {900, 0, -5, 3}, {1800, 0, -3, -5}, {2700, 0, 5, -3}, {0, 1, -3, 5}, {900, 1, -5, -3}};
    for (const Case& c : cases) {
        text t("x");
        t.moveInOwnerFrame(3, 5, nullptr, nullptr, c.angle, c.mirror);
        EXPECT_EQ(c.x, t.anchor.x) << c.angle << " " << c.mirror;
        EXPECT_EQ(c.y, t.anchor.y) << c.angle << " " << c.mirror;
    }
}

TEST(TextTransform, RotateMovesOnlyTheAnchorAndMirrorRespectsMinimum) {
    text t("x");
    t.anchor = point{10, 0};
    point pivot;
    EXPECT_EQ(0, t.rotate90(&pivot, 0));
    EXPECT_EQ('h', t.orient);
    EXPECT_EQ(0, t.anchor.x);
    EXPECT_EQ(-10, t.anchor.y);

    t.anchor = point{10, 0};
    pivot = point{20, 0};
    int minX = 31;
    EXPECT_EQ(1, t.mirror(&pivot, &minX));  // 30 would lie left of 31
    EXPECT_EQ(10, t.anchor.x);
    minX = 0;
    EXPECT_EQ(0, t.mirror(&pivot, &minX));
    EXPECT_EQ(30, t.anchor.x);
}

TEST(TextDraw, OverbarsFollowTheLayer) {
    recordingDevice device;
    currentDeviceScope scope(&device);
    text t = placed("A\\B\\C", 'h', 'l', 'n');
    char buf[textBufferSize];
    EXPECT_STREQ("ABC", t.plainText(buf, sizeof buf));
    t.draw(&device, nullptr, nullptr, 0, 0, 1, 0, 0, nullptr);
    EXPECT_NE(std::string::npos, device.text().find("text 1000 1000 100 ln 0 0 ABC"));
    // One bar over the middle character, at the top of the characters (ascent 80).
    EXPECT_NE(std::string::npos, device.text().find("line 1050 920 1100 920")) << device.text();

    device.clear();
    theLayers().layer(LAYER_TEXT1).overbarsAllowed = 0;
    t.draw(&device, nullptr, nullptr, 0, 0, 1, 0, 0, nullptr);
    theLayers().layer(LAYER_TEXT1).overbarsAllowed = 1;
    EXPECT_NE(std::string::npos, device.text().find("A\\B\\C"));
    EXPECT_EQ(0, device.count("line"));
}

TEST(TextDraw, UpsideDownUsesAnUprightFontAndSettingsComeBack) {
    recordingDevice device;
    currentDeviceScope scope(&device);
    device.penColor = 0x123456;
    text t = placed("abc", 'u', 'l', 'b');
    t.draw(&device, nullptr, nullptr, 0, 0, 1, 0, 0, nullptr);
    EXPECT_NE(std::string::npos, device.text().find("font Arial 8 0")) << device.text();
    EXPECT_EQ(0x123456u, device.penColor);
    EXPECT_EQ(ROP_COPY, device.rasterOp);

    // Text on a layer that is not displayed draws nothing.
    device.clear();
    text hidden = placed("abc", 'h', 'l', 'b', LAYER_OFFSET);
    hidden.draw(&device, nullptr, nullptr, 0, 0, 1, 0, 0, nullptr);
    EXPECT_EQ(0, device.count("text"));
}

TEST(TextDraw, FramedTextGetsItsFrameInside) {
    recordingDevice device;
    currentDeviceScope scope(&device);
    text t = placed("abc", 'h', 'l', 'b', LAYER_TEXT2);
    t.draw(&device, nullptr, nullptr, 0, 0, 1, 0, 0, nullptr);
    // layoutBox 987 899 1163 1001 shrunk by one.
    EXPECT_NE(std::string::npos, device.text().find("rect 988 900 1162 1000")) << device.text();
}

TEST(TextDraw, ClipSkipsTextsItDoesNotMeet) {
    recordingDevice device;
    currentDeviceScope scope(&device);
    text t = placed("abc", 'h', 'l', 'b');
    box far{0, 0, 10, 10}, near{1100, 950, 1200, 1200};
    EXPECT_EQ(1, t.draw(&device, nullptr, nullptr, 0, 0, 1, 0, 0, &far));
    EXPECT_EQ(0, device.count("text"));
    EXPECT_EQ(0, t.draw(&device, nullptr, nullptr, 0, 0, 1, 0, 0, &near));
    EXPECT_EQ(1, device.count("text"));
}

TEST(TextHit, HitTestAndBounds) {
    nullDevice device;
    currentDeviceScope scope(&device);
    text t = placed("abc", 'h', 'l', 'b');
    box all{0, 0, 2000, 2000}, part{0, 0, 1100, 2000};
    EXPECT_EQ(1, t.insideBox(&all));  // measures when nothing is cached yet
    pickRecord r;
    point in{1000, 950}, out{1000, 1200};
    EXPECT_EQ(1, t.hitTest(&in, 0, &r));
    EXPECT_EQ(0, r.rank);
    EXPECT_EQ(0, t.hitTest(&out, 0, &r));
    EXPECT_EQ(pickUnset, r.rank);
    int x1, y1, x2, y2;
    EXPECT_EQ(0, t.getBounds(&x1, &y1, &x2, &y2));
    EXPECT_EQ(988, x1);
    EXPECT_EQ(1000, y2);
    EXPECT_EQ(0, t.insideBox(&part));
}

class TextRecords : public SandboxTest {};

TEST_F(TextRecords, CurrentFormKeepsLineEndsInTheString) {
    text t("first\nsecond");
    t.setPlacement(LAYER_TEXT1, 10, 20, 'v', 'r', 't', 150, nullptr);
    const std::string written = writtenText(sandbox, [&](zfile* f) { return t.writeRecord(f); });
    EXPECT_EQ("z 5 10 20 vrt 150 12\nfirst\nsecond\n", written);

    recordReader in(sandbox, written + "a next line\n");
    text back("old");
    int err = -1;
    EXPECT_EQ(1, back.parseRecord(in.file(), in.line, sizeof in.line, &err));
    EXPECT_EQ(0, err);
    EXPECT_STREQ("first\nsecond", back.str);
    EXPECT_EQ('v', back.orient);
    EXPECT_EQ('r', back.hJust);
    EXPECT_EQ('t', back.vJust);
    EXPECT_EQ(150, back.size);
    EXPECT_EQ(20, back.anchor.y);
    EXPECT_STREQ("a next line", in.line);
}

TEST_F(TextRecords, CurrentFormRepairsAndBounds) {
    struct Case {
        const char* file;
        int status;
        int layer;
        long size;
        const char* letters;
        const char* string;
    } cases[] = {
        {"z 40 0 0 qlx 0 2\nab\n", 1, 0, 100, "hln", "ab"},                   // layer, size and letters repaired
        {"z 5 1 2 hlb 100 999999999\nshort\n", 0, 5, 100, "hlb", "short\n"},  // never past the file
        {"z 5 1 2 hlb 100 -4\n", 0, 5, 100, "hlb", ""},
        {"z 5 1 2 hlb 100 0 d_info:,255/0/0,,,,,,,,,,,,, \n", 0, 5, 100, "hlb", ""},
    };
    for (const Case& c : cases) {
        recordReader in(sandbox, c.file);
        text t("old");
        int err = -1;
        t.parseRecord(in.file(), in.line, sizeof in.line, &err);
        EXPECT_EQ(c.status, err) << c.file;
        EXPECT_EQ(c.layer, t.layer) << c.file;
        EXPECT_EQ(c.size, t.size) << c.file;
        EXPECT_EQ(c.letters, (std::string{char(t.orient), char(t.hJust), char(t.vJust)})) << c.file;
        EXPECT_STREQ(c.string, t.str) << c.file;
    }
}

TEST_F(TextRecords, RecordLettersAreReadLiterally) {
    for (const char* line : {"x 5 1 2 hlb 100 3\nabc\n", "zz 5 1 2 hlb 100 3\nabc\n"}) {
        recordReader in(sandbox, line);
        text t("old");
        int err = 0;
        t.parseRecord(in.file(), in.line, sizeof in.line, &err);
        EXPECT_EQ(msgTextInvalidFormat, err) << line;
        EXPECT_STREQ("old", t.str) << line;
    }
    EXPECT_EQ(nullptr, skipRecordLetter("zebra", 'z'));
    EXPECT_NE(nullptr, skipRecordLetter("z", 'z'));
}

TEST_F(TextRecords, LegacyForm) {
    struct Case {
        const char* line;
        int status;
        const char* string;
        int layer;
    } cases[] = {
        {"s 26 10 20 hlb 100", 0, "", 26},  // no text: an empty string
        {"s 5 1 2 hcn 50   Hello world  ", 0, "Hello world  ", 5},
        {"s 40 1 2 hcn 0 x", 0, "x", 0},              // a layer of 37 or more becomes 0
        {"s 5 1 2 qcn 50 x", 1, "x", 5},              // a letter repaired
        {"s 5 1 2", msgTextInvalidFormat, "old", 0},  // too few fields: unchanged
        {"t 5 1 2 hcn 50 x", msgTextInvalidFormat, "old", 0},
    };
    for (const Case& c : cases) {
        recordReader in(sandbox, std::string(c.line) + "\nnext\n");
        text t("old");
        int err = -1;
        EXPECT_EQ(1, t.readLegacyRecord(in.file(), in.line, sizeof in.line, &err)) << c.line;
        EXPECT_EQ(c.status, err) << c.line;
        EXPECT_STREQ(c.string, t.str) << c.line;
        EXPECT_EQ(c.layer, t.layer) << c.line;
        EXPECT_STREQ("next", in.line);
        if (c.status == 0) EXPECT_NE(0, t.size);
    }
    // A legacy string longer than 1,024 characters is cut there.
    recordReader in(sandbox, "s 5 1 2 hcn 50 " + std::string(3000, 'q') + "\n", "long.txt");
    text t("old");
    int err = 0;
    t.readLegacyRecord(in.file(), in.line, sizeof in.line, &err);
    EXPECT_EQ(1024u, std::string(t.str).size());
}

TEST_F(TextRecords, FieldsForm) {
    text t("NAME");
    t.setPlacement(LAYER_TEXT1, -3, 4, 'h', 'c', 'n', 80, nullptr);
    EXPECT_EQ("5 -3 4 hcn 80 NAME", writtenText(sandbox, [&](zfile* f) { return t.writeFields(f); }));
}

}  // namespace

// A new text starts empty; copies of it and texts given a string later keep their own strings,
// and each is released once (the sanitizer reports a release of the shared empty text).
TEST(TextString, ANewTextIsEmptyAndItsCopiesStayApart) {
    text fresh(LAYER_TEXT1);
    EXPECT_STREQ("", fresh.str);
    text copied(fresh);
    text assigned(LAYER_TEXT1);
    assigned.copyFrom(fresh);
    fresh.setString("R1");
    copied.setString("C2");
    EXPECT_STREQ("R1", fresh.str);
    EXPECT_STREQ("C2", copied.str);
    EXPECT_STREQ("", assigned.str);
    assigned.copyFrom(fresh);
    fresh.setString("");
    EXPECT_STREQ("R1", assigned.str);
    EXPECT_STREQ("", fresh.str);
}

// The orientation shares a word with the display reference's mask, and the letters are bytes: each
// kind of copy keeps every field and the display override stays the copy's own.
TEST(TextFields, EveryCopyKeepsTheOrientationDisplayAndLetters) {
    text source("U1");
    source.setPlacement(LAYER_TEXT1, -70000, 123456, 'd', 'r', 't', 250, nullptr);
    source.orientation = 2700;
    source.textFlags |= 1;
    source.display.ensureOwn()->LineWidth = 7;
    source.display.inherit = DM_ALL & ~DM_LINEWIDTH;

    text constructed(source);
    text copied(LAYER_TEXT1);
    copied.copyFrom(source);
    text* cloned = static_cast<text*>(source.clone());
    const text* const copies[] = {&constructed, &copied, cloned};
    for (const text* t : copies) {
        EXPECT_EQ(2700, t->orientation);
        EXPECT_EQ(static_cast<displayMask>(DM_ALL & ~DM_LINEWIDTH), t->display.inherit);
        ASSERT_NE(nullptr, t->display.own);
        EXPECT_NE(source.display.own, t->display.own);
        EXPECT_EQ(7, t->display.own->LineWidth);
        EXPECT_EQ('d', t->orient);
        EXPECT_EQ('r', t->hJust);
        EXPECT_EQ('t', t->vJust);
        EXPECT_EQ(LAYER_TEXT1, t->layer);
        EXPECT_EQ(250, t->size);
        EXPECT_EQ(-70000, t->anchor.x);
        EXPECT_EQ(123456, t->anchor.y);
        EXPECT_EQ(1, t->textFlags & 1);
        EXPECT_STREQ("U1", t->str);
    }
    // Dropping the source's override leaves the copies' orientation and overrides as they were.
    source.display.resetToLayer();
    source.orientation = 0;
    EXPECT_EQ(2700, constructed.orientation);
    EXPECT_EQ(7, constructed.display.own->LineWidth);
    delete cloned;
}
