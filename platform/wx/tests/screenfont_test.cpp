// The em of the drawing layer's font that matches the width the toolkit draws its dialog text with.
#include "platform/wx/wx_internal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// What a halving of the whole range of ems finds: the least em as wide as the width (the largest
// when none is), or the one below it when that one comes closer.
int halvingOfTheWholeRange(int width, const std::function<int(int)>& widthAt) {
    int lo = 4, hi = 400;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (widthAt(mid) < width) lo = mid + 1;
        else hi = mid;
    }
    if (lo > 4 && width - widthAt(lo - 1) < widthAt(lo) - width) --lo;
    return lo;
}

TEST(ScreenFont, TheEmMatchingAWidthIsTheOneAHalvingOfTheWholeRangeFinds) {
    const struct {
        std::string font;
        std::function<int(int)> widthAt;
    } fonts[] = {
        {"in proportion", [](int em) { return static_cast<int>(std::lround(em * 27.4)); }},
        {"hinted: two ems alike in every three", [](int em) { return (em / 3 * 2 + (em % 3 ? 1 : 0)) * 41; }},
        {"wide at small sizes", [](int em) { return 300 + em * 5; }},
        {"growing faster than the em", [](int em) { return em * em / 3; }},
        {"all alike", [](int) { return 500; }},
        {"measuring nothing", [](int) { return 0; }},
    };
    for (const auto& f : fonts) {
        // Every width from below the smallest em's to past the largest em's, and the widths of
        // the ems themselves and beside them.
        std::vector<int> widths;
        for (int w = 0; w <= f.widthAt(400) + 60; w += 7) widths.push_back(w);
        for (int em = 4; em <= 400; em += 13) {
            for (int d = -1; d <= 1; ++d) widths.push_back(f.widthAt(em) + d);
        }
        // Whichever em is measured first: the least, the usual, one of a larger text, the largest,
        // and ems outside the range.
        for (const int first : {16, 4, 23, 400, 1, 1000}) {
            for (const int width : widths) {
                std::map<int, int> asked;
                const int em = wxui::detail::emMatchingWidth(
                    width,
                    [&](int e) {
                        ++asked[e];
                        return f.widthAt(e);
                    },
                    first);
                EXPECT_EQ(em, halvingOfTheWholeRange(width, f.widthAt))
                    << f.font << ", width " << width << ", first " << first;
                for (const auto& [e, times] : asked)
                    EXPECT_EQ(times, 1) << f.font << ", width " << width << ", em " << e;
                EXPECT_TRUE(asked.empty() || asked.begin()->first >= 4) << f.font << ", first " << first;
                EXPECT_TRUE(asked.empty() || asked.rbegin()->first <= 400) << f.font << ", first " << first;
            }
        }
    }
}

// A font whose width grows with its em in proportion, as the desktop's fonts do, is measured at a
// handful of sizes, not at each step of a halving over the whole range.
TEST(ScreenFont, AFontInProportionIsMeasuredAtAFewSizes) {
    for (const double perEm : {21.7, 27.4, 33.0}) {
        for (int target = 6; target <= 60; target += 3) {
            const int width = static_cast<int>(std::lround(target * perEm));
            int measured = 0;
            const int em = wxui::detail::emMatchingWidth(width, [&](int e) {
                ++measured;
                return static_cast<int>(std::lround(e * perEm));
            });
            EXPECT_EQ(em, target) << perEm;
            EXPECT_LE(measured, 4) << perEm << ", em " << target;
            // Measured first at the answer, or just below it, one measuring fewer.
            for (const int first : {target - 1, target}) {
                int near = 0;
                EXPECT_EQ(target, wxui::detail::emMatchingWidth(
                                      width,
                                      [&](int e) {
                                          ++near;
                                          return static_cast<int>(std::lround(e * perEm));
                                      },
                                      first));
                EXPECT_LE(near, 3) << perEm << ", em " << target << ", first " << first;
            }
        }
    }
}

}  // namespace
