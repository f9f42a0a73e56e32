// The print arithmetic of the symbol editor: the fit-zoom table on a letter page and the tiles of a
// symbol larger than a page, column by column.
#include "editor/symbols/symprint.h"

#include <gtest/gtest.h>

namespace {

// A letter page (215.9 x 279.4 mm, 850 x 1100 hundredths of an inch).
const symPageMetrics letter{215.9, 279.4, 850, 1100};

TEST(SymbolPrint, FitZoomTable) {
    // Printable 816 x 1056; the unprintable border is 34 across and 44 down.
    const struct {
        int w, h, mx, my, zoom;
    } cases[] = {
        {100, 100, 0, 0, 815},    // width decides: 816 / 100
        {100, 200, 0, 0, 527},    // height decides: 1056 / 200
        {100, 100, 34, 44, 815},  // margins within the border change nothing
        {100, 100, 100, 0, 749},  // 66 beyond the border: (816 - 66) / 100
        {816, 1056, 0, 0, 99},
    };
    for (const auto& c : cases) EXPECT_EQ(c.zoom, symFitZoom(c.w, c.h, c.mx, c.my, letter)) << c.w << "x" << c.h;
}

TEST(SymbolPrint, SharesAndTiles) {
    // Page 850 x 1100 hundredths; a 1000 x 500 symbol at 200% is 2000 x 1000: 43% across, 110% down.
    int sx = 0, sy = 0;
    symPageShares(200, 1000, 500, letter, &sx, &sy);
    EXPECT_EQ(43, sx);
    EXPECT_EQ(110, sy);
    const std::vector<symTile> t = symTiles(sx, sy, 1000, 500);
    ASSERT_EQ(3u, t.size());  // three columns of one row
    EXPECT_EQ(0, t[0].x);
    EXPECT_EQ(430, t[1].x);
    EXPECT_EQ(860, t[2].x);
    EXPECT_FALSE(t[1].last);
    EXPECT_TRUE(t[2].last);

    // Two by two, columns outer: (0,0), (0,row 1), (col 1,0), (col 1,row 1).
    const std::vector<symTile> four = symTiles(60, 50, 100, 100);
    ASSERT_EQ(4u, four.size());
    EXPECT_EQ(0, four[1].x);
    EXPECT_EQ(50, four[1].y);
    EXPECT_EQ(60, four[2].x);
    EXPECT_EQ(0, four[2].y);
    EXPECT_TRUE(four[3].last);
    EXPECT_EQ(1, std::count_if(four.begin(), four.end(), [](const symTile& x) { return x.last; }));

    // One page when the page holds the whole symbol.
    ASSERT_EQ(1u, symTiles(100, 250, 10, 10).size());
    EXPECT_TRUE(symTiles(100, 250, 10, 10)[0].last);
}

}  // namespace
