// The sheet border: the primitives drawn for inch, metric and user sheets with one, three and
// twenty-eight zones counted from either edge, the plain frame, the update-rectangle rule, the
// layer switch, and the settings that the page-setup dialog stores.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/zborder.h"
#include "testsupport/sandbox.h"

namespace {

// The recording device with the two shapes only the border uses.
class borderDevice : public recordingDevice {
public:
    // Writes the call as one line of text in parameter order, so "arrow 550 -38 550 0 12 19 1 1 0"
    // reads from, to, width, length, ends, style, noShaft. The goldens depend on this exact
    // format. Nine ints of at most 11 characters each fit the buffer.
    int drawArrow(point* from, point* to, int width, int length, int ends, int style, int noShaft) override {
        char s[128];
        std::snprintf(s, sizeof s, "arrow %d %d %d %d %d %d %d %d %d", from->x, from->y, to->x, to->y, width, length,
                      ends, style, noShaft);
        calls.emplace_back(s);
        return 1;
    }
    int drawRoundRect(box* r, int rx, int ry) override {
        char s[128];
        std::snprintf(s, sizeof s, "roundrect %d %d %d %d %d %d", r->x1, r->y1, r->x2, r->y2, rx, ry);
        calls.emplace_back(s);
        return 1;
    }
};

class Border : public testsupport::SandboxTest {
protected:
    borderDevice device;
    // Declared after device because it takes its address; members are destroyed in reverse order,
    // so the scope ends while the device still exists.
    currentDeviceScope scope{&device};

    // The border settings and the layer table are globals that outlive a test, so both are put
    // back here. A setting added to the record and changed by a test must join this list, or it
    // leaks into the next test.
    void TearDown() override {
        for (cfgBorderSettings& r : cfg_borderSettings) {
            for (cfgItem* item :
                 std::initializer_list<cfgItem*>{&r.style, &r.rounded, &r.hZones, &r.vZones, &r.hMargin, &r.vMargin,
                                                 &r.hLabel, &r.vLabel, &r.vOrder, &r.hOrder})
                item->restoreDefault();
        }
        theLayers().layer(LAYER_PAGEBOUNDARY).display = 1;
        SandboxTest::TearDown();
    }

    // The calls of one draw that are not state changes.
    std::vector<std::string> shapes(int letter, int width, int height, const box* update = nullptr) {
        // Drops the calls of the previous draw, so a test can call shapes repeatedly and see one
        // draw at a time. The settings must already be stored by setBorderMetrics.
        device.clear();
        zborder b(letter, width, height);
        b.draw(&device, update);
        std::vector<std::string> out;
        // rfind at position 0 can match only at the start, which makes it a prefix test. Dropping
        // "linewidth " here also matters to only(), whose word "line" would otherwise count those
        // calls too.
        for (const std::string& c : device.calls)
            if (c.rfind("pen ", 0) != 0 && c.rfind("font ", 0) != 0 && c.rfind("linewidth ", 0) != 0) out.push_back(c);
        return out;
    }
    static std::string joined(const std::vector<std::string>& v) {
        std::string s;
        // Each call ends in a newline, the last one included, so every golden does too and an
        // empty draw gives an empty string.
        for (const std::string& x : v) s += x + "\n";
        return s;
    }
    // Only the calls that begin with the word.
    static std::vector<std::string> only(const std::vector<std::string>& v, const char* word) {
        // Keeps the drawing order, which the tests rely on when they index the result.
        std::vector<std::string> out;
        for (const std::string& x : v)
            if (x.rfind(word, 0) == 0) out.push_back(x);
        return out;
    }
};

TEST_F(Border, GoldenPrimitivesForInchMetricAndUserSheets) {
    struct Case {
        int letter, width, height, hzones, horder;
        const char* golden;
    };
    // The horizontal margin widens the frame above and below, the vertical one left and right: 38
    // and 25 around 1100 by 850 give -25 -38 1125 888. Three zones are 1100 / 3 = 366 wide, with
    // boundaries at 366 and 732, or 734 and 368 from the right; the last zone takes the remainder.
    // Arrowheads are a third of the margin wide and half of it long: 38 gives 12 and 19, 10 gives
    // 3 and 5.
    const Case cases[] = {
        // Sheet A, defaults otherwise: vertical zones 2 from the bottom with letters.
        {'A', 1100, 850, 1, 0,
         "text 550 -4 30 cb 0 0 1\ntext 550 884 30 cb 0 0 1\n"
         "arrow 550 -38 550 0 12 19 1 1 0\narrow 550 888 550 850 12 19 1 1 0\n"
         "line 0 425 -25 425\nline 1100 425 1125 425\ntext -13 637 30 cn 0 0 A\ntext 1112 637 30 cn 0 0 A\n"
         "text -13 212 30 cn 0 0 B\ntext 1112 212 30 cn 0 0 B\n"
         "arrow -25 425 0 425 8 12 1 1 0\narrow 1125 425 1100 425 8 12 1 1 0\n"
         "rect -25 -38 1125 888\nrect 0 0 1100 850\n"},
        {'A', 1100, 850, 3, 0,
         "line 366 0 366 -38\nline 366 850 366 888\ntext 183 -4 30 cb 0 0 1\ntext 183 884 30 cb 0 0 1\n"
         "line 732 0 732 -38\nline 732 850 732 888\ntext 549 -4 30 cb 0 0 2\ntext 549 884 30 cb 0 0 2\n"
         "text 917 -4 30 cb 0 0 3\ntext 917 884 30 cb 0 0 3\n"
         "arrow 550 -38 550 0 12 19 1 1 0\narrow 550 888 550 850 12 19 1 1 0\n"
         "line 0 425 -25 425\nline 1100 425 1125 425\ntext -13 637 30 cn 0 0 A\ntext 1112 637 30 cn 0 0 A\n"
         "text -13 212 30 cn 0 0 B\ntext 1112 212 30 cn 0 0 B\n"
         "arrow -25 425 0 425 8 12 1 1 0\narrow 1125 425 1100 425 8 12 1 1 0\n"
         "rect -25 -38 1125 888\nrect 0 0 1100 850\n"},
        {'A', 1100, 850, 3, 1,
         "line 734 0 734 -38\nline 734 850 734 888\ntext 917 -4 30 cb 0 0 1\ntext 917 884 30 cb 0 0 1\n"
         "line 368 0 368 -38\nline 368 850 368 888\ntext 551 -4 30 cb 0 0 2\ntext 551 884 30 cb 0 0 2\n"
         "text 183 -4 30 cb 0 0 3\ntext 183 884 30 cb 0 0 3\n"
         "arrow 550 -38 550 0 12 19 1 1 0\narrow 550 888 550 850 12 19 1 1 0\n"
         "line 0 425 -25 425\nline 1100 425 1125 425\ntext -13 637 30 cn 0 0 A\ntext 1112 637 30 cn 0 0 A\n"
         "text -13 212 30 cn 0 0 B\ntext 1112 212 30 cn 0 0 B\n"
         "arrow -25 425 0 425 8 12 1 1 0\narrow 1125 425 1100 425 8 12 1 1 0\n"
         "rect -25 -38 1125 888\nrect 0 0 1100 850\n"},
        // Sheet a (A4): metric margins and the font scaled by 0.254.
        {'a', 297, 210, 1, 1,
         "text 148 -1 7 cb 0 0 1\ntext 148 219 7 cb 0 0 1\n"
         "arrow 148 -10 148 0 3 5 1 1 0\narrow 148 220 148 210 3 5 1 1 0\n"
         "line 0 105 -6 105\nline 297 105 303 105\ntext -3 157 7 cn 0 0 A\ntext 300 157 7 cn 0 0 A\n"
         "text -3 52 7 cn 0 0 B\ntext 300 52 7 cn 0 0 B\n"
         "arrow -6 105 0 105 2 3 1 1 0\narrow 303 105 297 105 2 3 1 1 0\n"
         "rect -6 -10 303 220\nrect 0 0 297 210\n"},
    };
    for (const Case& c : cases) {
        // After the letter come style, rounding, the two zone counts, the two margins, the two
        // label kinds (1 for digits, 0 for letters) and the two counting orders, horizontal before
        // vertical in each pair.
        setBorderMetrics(c.letter, 1, 0, c.hzones, 2, c.letter == 'a' ? 10 : 38, c.letter == 'a' ? 6 : 25, 1, 0,
                         c.horder, 1);
        EXPECT_EQ(c.golden, joined(shapes(c.letter, c.width, c.height)))
            << char(c.letter) << " hzones " << c.hzones << " horder " << c.horder;
    }
}

TEST_F(Border, TwentyEightLetteredZonesOnAUserSheet) {
    // X: 28 zones across with letters, counted from the left and from the right.
    for (int order : {0, 1}) {
        setBorderMetrics('X', 1, 0, 28, 0, 38, 0, 0, 0, order, 1);
        const auto all = shapes('X', 2800, 1000);
        const auto texts = only(all, "text");
        // Each zone is labelled at the top and then at the bottom, so 28 zones give 56 texts and
        // zone n, counted from 0, starts at index 2n.
        ASSERT_EQ(56u, texts.size());
        const char* firstAt = order ? "text 2750 -4 30 cb 0 0 A" : "text 50 -4 30 cb 0 0 A";
        EXPECT_EQ(firstAt, texts[0]);
        // Index 50 is zone 25, the last single letter. Zones are 2800 / 28 = 100 wide, so its
        // middle is 25 * 100 + 50 = 2550, or 2800 - 2550 = 250 when counted from the right. Index
        // 54 is zone 27, where the letters have gone on through AA to AB.
        EXPECT_EQ(order ? "text 250 -4 30 cb 0 0 Z" : "text 2550 -4 30 cb 0 0 Z", texts[50]);
        EXPECT_EQ(order ? "text 50 -4 30 cb 0 0 AB" : "text 2750 -4 30 cb 0 0 AB", texts[54]);
        EXPECT_EQ(54u, only(all, "line").size()) << "27 boundaries, top and bottom";
        EXPECT_EQ("arrow 1400 -38 1400 0 12 19 1 1 0", only(all, "arrow")[0]);
        EXPECT_EQ(2u, only(all, "arrow").size()) << "no vertical zones, no vertical arrows";
    }
}

TEST_F(Border, PlainRoundedFramesUnknownLettersAndTheUpdateRectangle) {
    // Style 0 asks for the plain frame. The nines are deliberately unlike the stored zone values,
    // so the checks below would show if they were written.
    setBorderMetrics('B', 0, 1, 9, 9, 9, 9, 0, 0, 0, 0);
    EXPECT_EQ("roundrect 0 0 1700 1100 50 36\n", joined(shapes('B', 1700, 1100)));
    // The starting values differ from the expected ones, so an output that is left unwritten fails
    // the test.
    int hz = 0, hm = 0, style = -1;
    getBorderMetrics('B', &style, nullptr, &hz, nullptr, &hm, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(0, style);
    EXPECT_EQ(4, hz) << "a plain frame keeps the zone settings";
    EXPECT_EQ(38, hm);

    // With style 1 only the outer frame is rounded; the inner one stays a plain rectangle. The
    // settings stored here also serve the update-rectangle checks below.
    setBorderMetrics('A', 1, 1, 0, 0, 38, 0, 1, 0, 1, 1);
    EXPECT_EQ("roundrect 0 -38 1100 888 32 28\nrect 0 0 1100 850\n", joined(shapes('Q', 1100, 850)))
        << "a letter outside the table reads A; no zones, no labels";

    // Lies wholly within the sheet and touches no frame line, so nothing needs redrawing.
    box inside{10, 10, 100, 100};
    EXPECT_TRUE(shapes('A', 1100, 850, &inside).empty());
    box far{5000, 5000, 6000, 6000};
    EXPECT_TRUE(shapes('A', 1100, 850, &far).empty());
    // Crosses the left edge at x = 0, since it runs from -5 to 100, and that is enough for the
    // border to be drawn.
    box edge{-5, 10, 100, 100};
    EXPECT_FALSE(shapes('A', 1100, 850, &edge).empty());

    // No update rectangle is passed in the next draw, so the hidden layer alone accounts for the
    // empty result. TearDown shows the layer again.
    theLayers().layer(LAYER_PAGEBOUNDARY).display = 0;
    EXPECT_TRUE(shapes('A', 1100, 850).empty());
}

TEST_F(Border, SettingsMarkedChangedOnlyWhileTheyDiffer) {
    // The record that letter 'A' writes to, held by reference so that each check sees the latest
    // call.
    cfgBorderSettings& a = cfg_borderSettings[0];
    setBorderMetrics('A', 1, 1, 2, 2, 38, 25, 1, 0, 1, 1);
    EXPECT_TRUE(a.rounded.changed);
    // Only the rounding argument differs from the call before, so the flag must follow the
    // comparison of values and not the mere fact of a write.
    setBorderMetrics('A', 1, 0, 2, 2, 38, 25, 1, 0, 1, 1);
    EXPECT_FALSE(a.rounded.changed) << "a switch set back is not saved";
    setBorderMetrics('A', 1, 0, 5, 2, 38, 25, 1, 0, 1, 1);
    // A second change in a row must not clear the flag: 6 replaces 5 but is still not the setting
    // the test began with.
    setBorderMetrics('A', 1, 0, 6, 2, 38, 25, 1, 0, 1, 1);
    EXPECT_TRUE(a.hZones.changed);
    EXPECT_EQ(6, a.hZones.value);
}

}  // namespace
