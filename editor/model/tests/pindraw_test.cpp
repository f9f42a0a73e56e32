// Pin drawing on the recording device (decorations per type, gapped floating pins, hidden pins,
// pin-number substitution) and the pin's hit distances and extents.
#include <gtest/gtest.h>

#include <string>

#include "editor/draw/gprim.h"
#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "testsupport/sandbox.h"

using testsupport::SandboxTest;

namespace {

// Draws pins on a recording device and compares the logged call text with the expected strings.
// The fixture makes its device current for the whole test, and drawnLines() reduces one draw to
// its shape calls, so pens and texts do not disturb the comparison. The tests that look at pens,
// texts or erasing clear the device themselves and read its calls directly. The geometry tests
// need no drawing: they ask the pin for distances, boxes and end points, mostly with the pin at
// (0, 10) and its inner end at (10, 10).
class PinDrawing : public SandboxTest {
protected:
    recordingDevice device;
    // The scope is given the address of device, so device has to be declared first; members are
    // destroyed in reverse order and the scope ends before the device does.
    currentDeviceScope scope{&device};

    // The line calls of a pin at (0, 10) towards +x, names left out.
    std::string drawnLines(pindef& pin, int mode = 0) {
        // Without the clear, a second call in the same test would return the lines of the first
        // draw as well.
        device.clear();
        pin.draw(&device, point{}, point{}, 0, 0, mode, LAYER_PIN, 1, nullptr, nullptr);
        std::string out;
        for (const std::string& c : device.calls) {
            // The whole first word is compared, so a call such as "linestyle" is not mistaken for
            // "line"; a call without a blank is taken whole.
            const std::string word = c.substr(0, c.find(' '));
            if (word == "line" || word == "lineto" || word == "gappedline" || word == "circle" ||
                word == "fillcircle") {
                if (!out.empty()) out += "; ";
                out += c;
            }
        }
        return out;
    }
};

TEST_F(PinDrawing, EachTypeDrawsItsDecorationAtTheInnerEnd) {
    const int m = pindef::markSize();
    // The decoration decides how far the line runs. For 'b' the circle has its centre at x 7 and
    // radius 3, so it covers 4 to 10 and the line from the connection point stops at 4. For 'k'
    // the same circle is joined by a wedge outside the inner end, from 10 to 13.
    struct Case {
        int type;
        const char* lines;
    } cases[] = {
        {'n', "line 0 10 10 10"},
        {'r', "line 0 10 30 10"},
        {'c', "line 10 7 13 10; lineto 10 13; line 0 10 10 10"},
        {'i', "line 10 10 4 7; lineto 4 10; line 0 10 10 10"},
        {'o', "line 10 7 4 10; line 0 10 10 10"},
        {'b', "circle 7 10 3; line 0 10 4 10"},
        {'k', "line 10 7 13 10; lineto 10 13; circle 7 10 3; line 0 10 4 10"},
        {'l', "fillcircle 0 10 2 "},
        {'z', ""},
    };
    for (const Case& c : cases) {
        pindef pin("A", c.type, nullptr);
        pin.moveTo(point{0, 10});
        std::string got = drawnLines(pin);
        // The recorded fillcircle call goes on after the radius; cutting it to the length of the
        // expected text leaves that rest out of the comparison.
        if (c.type == 'l') got = got.substr(0, std::string("fillcircle 0 10 2 ").size());
        EXPECT_EQ(got, c.lines) << static_cast<char>(c.type);
    }
    pindef pin("A", 'n', nullptr);
    EXPECT_EQ(drawnLines(pin, 1), "line 0 0 10 0; line " + std::to_string(-m) + " " + std::to_string(-m) + " " +
                                      std::to_string(m) + " " + std::to_string(m) + "; line " + std::to_string(m) +
                                      " " + std::to_string(-m) + " " + std::to_string(-m) + " " + std::to_string(m));
}

TEST_F(PinDrawing, FloatingPinDrawsAGappedLineAndTurnedPinsFollowThePlacement) {
    pindef pin("A", 'n', nullptr);
    pin.setFloatMode('u');
    EXPECT_EQ(drawnLines(pin), "gappedline 0 0 10 0");

    pindef turned("B", 'n', nullptr);
    device.clear();
    turned.draw(&device, point{100, 100}, point{0, 0}, 900, 0, 0, LAYER_PIN, 1, nullptr, nullptr);
    point inner, conn;
    // The expected ends come from placedEnds() with the same placement, so this checks that draw()
    // agrees with it, and that the line starts at the connection point.
    turned.placedEnds(point{100, 100}, point{}, 900, 0, &inner, &conn);
    EXPECT_NE(device.text().find("line " + std::to_string(conn.x) + " " + std::to_string(conn.y) + " " +
                                 std::to_string(inner.x) + " " + std::to_string(inner.y)),
              std::string::npos)
        << device.text();
}

TEST_F(PinDrawing, HiddenPinsFollowTheHiddenPinsLayer) {
    layerTable& layers = theLayers();
    // draw() and getExtent() consult the shared layer table, so the old display value is kept here
    // and put back at the end.
    const int wasVisible = layers.layer(LAYER_HIDDENPINS).display;
    pindef pin("A", 'n', nullptr);
    pin.hidden = 1;

    layers.layer(LAYER_HIDDENPINS).display = 0;
    device.clear();
    pin.draw(&device, point{}, point{}, 0, 0, 0, LAYER_PIN, 0, nullptr, nullptr);
    EXPECT_EQ(device.count("line"), 0);
    // The box starts with ones so that zeros prove getExtent() wrote it. The OR below is zero only
    // if all four coordinates are zero.
    box e{1, 1, 1, 1};
    pin.getExtent(&e, point{}, point{}, 0, 0);
    EXPECT_EQ(e.x1 | e.y1 | e.x2 | e.y2, 0);

    layers.layer(LAYER_HIDDENPINS).display = 1;
    char hiddenPen[16], selectionPen[16];
    std::snprintf(hiddenPen, sizeof hiddenPen, "pen %06X",
                  static_cast<unsigned>(layers.layer(LAYER_HIDDENPINS).info.LineColor));
    std::snprintf(selectionPen, sizeof selectionPen, "pen %06X",
                  static_cast<unsigned>(layers.layer(LAYER_SELECTION).info.LineColor));
    device.clear();
    pin.draw(&device, point{}, point{}, 0, 0, 0, LAYER_PIN, 1, nullptr, nullptr);
    ASSERT_FALSE(device.calls.empty());
    // The pen is the first call recorded. A hidden pin asked for on LAYER_PIN takes the colour of
    // the hidden-pins layer, but LAYER_SELECTION, tested next, keeps its own colour.
    EXPECT_EQ(device.calls.front(), hiddenPen);
    device.clear();
    pin.draw(&device, point{}, point{}, 0, 0, 0, LAYER_SELECTION, 1, nullptr, nullptr);
    EXPECT_EQ(device.calls.front(), selectionPen);
    layers.layer(LAYER_HIDDENPINS).display = wasVisible;
}

TEST_F(PinDrawing, PinNumberTextIsShownWithoutChangingTheStoredValue) {
    pindef pin("A", 'n', "7");
    attribute* number = pin.attributes->findById(ATTR_PIN);
    ASSERT_NE(number, nullptr);
    number->setDisplay(LAYER_PINNO, 0, 'h', 'l', 'n', 100);
    device.clear();
    // "42" replaces the number for this draw alone. The searches include the blank before the
    // number, and the one for 7 also the line end, so that a longer number starting with 7 does
    // not match.
    pin.draw(&device, point{}, point{}, 0, 0, 0, LAYER_PIN, 0, "42", nullptr);
    EXPECT_NE(device.text().find(" 42"), std::string::npos) << device.text();
    EXPECT_EQ(device.text().find(" 7\n"), std::string::npos);
    EXPECT_STREQ(pin.getPinNumber(), "7");

    device.clear();
    pin.erase(&device, point{}, point{}, 0, 0, 0, LAYER_PIN, 0, nullptr, nullptr);
    EXPECT_EQ(device.count("eraseline"), 1);
    // Only a lower bound is checked here, since both the name and the number may be erased as
    // texts.
    EXPECT_GE(device.count("erasetext"), 1);
}

TEST_F(PinDrawing, HitDistanceReportsZeroForEveryHit) {
    pindef pin("A", 'n', nullptr);
    pin.moveTo(point{0, 10});
    // Starting at 5 shows that a hit really writes 0 to dist; the true distance goes to the pick
    // record instead.
    int dist = 5;
    pickRecord rec;
    // The pin runs from (0, 10) to (10, 10), so (5, 13) is 3 away. The limit is inclusive: 3 hits,
    // 2 misses, and a miss sets dist to the largest int.
    EXPECT_EQ(pin.hitDistance(point{5, 13}, 3, 0, &dist, &rec), 1);
    EXPECT_EQ(dist, 0);
    EXPECT_EQ(rec.rank, 0);
    EXPECT_EQ(rec.distanceToShape, 3);
    EXPECT_EQ(pin.hitDistance(point{5, 13}, 2, 0, &dist, nullptr), 0);
    EXPECT_EQ(dist, 2147483647);
    // endOnly measures to the connection point alone.
    EXPECT_EQ(pin.hitDistance(point{8, 10}, 3, 1, &dist, nullptr), 0);
    // (2, 10) is 2 from the connection point and within the limit of 3; (8, 10) above lies on the
    // line but is 8 from that point.
    EXPECT_EQ(pin.hitDistance(point{2, 10}, 3, 1, &dist, nullptr), 1);
    // Beyond the inner end the distance is that to the end.
    EXPECT_EQ(pin.hitDistance(point{13, 14}, 5, 0, &dist, nullptr), 1);
    // From (10, 10) to (13, 14) is 3 across and 4 up or down, which makes 5, so a limit of 4 just
    // misses.
    EXPECT_EQ(pin.hitDistance(point{13, 14}, 4, 0, &dist, nullptr), 0);
}

TEST_F(PinDrawing, LineBoxAndInsideBox) {
    const int m = pindef::markSize();
    pindef pin("A", 'n', nullptr);
    pin.moveTo(point{0, 10});
    box b;
    pin.lineBox(&b, point{}, point{}, 0, 0, 1, 2);
    // Corners in the order inner end, connection point; the connection end moves away along the
    // axis, across it the inner end moves down and the connection end up.
    EXPECT_EQ(b.x1, 10);
    // The box is not normalized: with a mark size of 2 it would be (10, 6) to (-3, 14), with x1
    // greater than x2. Code that needs ordered corners has to sort them first.
    EXPECT_EQ(b.y1, 10 - 2 - m);
    EXPECT_EQ(b.x2, 0 - 1 - m);
    EXPECT_EQ(b.y2, 10 + 2 + m);

    EXPECT_TRUE(pin.insideBox(box{0, 10, 10, 10}));
    // Edges count as inside, but both ends must fit: a box that stops at x 9 leaves out the inner
    // end at x 10.
    EXPECT_FALSE(pin.insideBox(box{0, 10, 9, 10}));
    pin.direction = 'u';
    // Direction 'u' puts the inner end at (-10, 10). Setting the field is enough, as insideBox()
    // works from the current direction.
    EXPECT_TRUE(pin.insideBox(box{-10, 0, 0, 20}));
    EXPECT_FALSE(pin.insideBox(box{-9, 0, 0, 20}));
}

TEST_F(PinDrawing, RotateDefaultLayoutPutsTheNameBesideTheInnerEnd) {
    struct Case {
        int dir;
        int orient, hJust;
        point fromInner;
    } cases[] = {
        {'v', 'd', 'r', {-2, -2}}, {'u', 'h', 'r', {-1, 2}}, {'d', 'd', 'l', {-2, 2}}, {'h', 'h', 'l', {2, 2}}};
    pindef pin("A", 'n', "1");
    // One pin is turned again and again, so the cases must stay in the order of the turns; each
    // starts from the layout the previous one left behind.
    for (const Case& c : cases) {
        pin.rotateDefaultLayout(point{50, 50});
        EXPECT_EQ(pin.direction, c.dir);
        point inner;
        pin.placedEnds(point{}, point{}, 0, 0, &inner, nullptr);
        EXPECT_EQ(pin.name.orient, c.orient) << static_cast<char>(c.dir);
        EXPECT_EQ(pin.name.hJust, c.hJust);
        EXPECT_EQ(pin.name.vJust, 'n');
        EXPECT_EQ(pin.name.anchor.x, inner.x + c.fromInner.x);
        EXPECT_EQ(pin.name.anchor.y, inner.y + c.fromInner.y);
        EXPECT_EQ(pin.attributes->findById(ATTR_PIN)->vJust, 'b');
    }
    // The centre (50, 50) does not move the pin: four turns later its own position is still the
    // origin.
    EXPECT_EQ(pin.x, 0);
    EXPECT_EQ(pin.y, 0);
}

}  // namespace
