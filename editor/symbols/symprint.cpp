// The symbol editor's print arithmetic (see symprint.h).
#include "editor/symbols/symprint.h"

#include <algorithm>

// The tighter direction decides, and one percent is taken off after truncation. With a 210 mm page
// of physical width 827, pw is 793; margins of 100 leave ex at 66, so w = 400 gives zx 181.
int symFitZoom(int w, int h, int mx, int my, const symPageMetrics& page) {
    if (w <= 0 || h <= 0) return 100;
    const int pw = static_cast<int>(page.widthMm * 100.0 / 25.4 * 0.96);
    const int ph = static_cast<int>(page.heightMm * 100.0 / 25.4 * 0.96);
    const int ex = std::max(0, mx - (page.physicalWidth - pw));
    const int ey = std::max(0, my - (page.physicalHeight - ph));
    const int zx = static_cast<int>(static_cast<double>(pw - ex) / w * 100.0);
    const int zy = static_cast<int>(static_cast<double>(ph - ey) / h * 100.0);
    return std::min(zx, zy) - 1;
}

// Rounded integer arithmetic; scaled sizes are kept at 1 or more so the divisions cannot fail. A
// 210 mm page is 827 wide, so zoom 200 with w = 400 gives 103.
void symPageShares(int zoom, int w, int h, const symPageMetrics& page, int* shareX, int* shareY) {
    const long pageW = (static_cast<long>(page.widthMm * 1000.0) + 128) / 254;
    const long pageH = (static_cast<long>(page.heightMm * 1000.0) + 128) / 254;
    const long scaledW = std::max(1L, (static_cast<long>(zoom) * w + 50) / 100);
    const long scaledH = std::max(1L, (static_cast<long>(zoom) * h + 50) / 100);
    if (shareX) *shareX = static_cast<int>((scaledW / 2 + pageW * 100) / scaledW);
    if (shareY) *shareY = static_cast<int>((scaledH / 2 + pageH * 100) / scaledH);
}

std::vector<symTile> symTiles(int sx, int sy, int w, int h) {
    if (sx >= 100 && sy >= 100) return {symTile{0, 0, true}};
    // A share of 0 would never end the loops, and one above 100 still means a single column or
    // row. sx = 40 with w = 500 starts columns at 0, 200 and 400.
    sx = std::clamp(sx, 1, 100);
    sy = std::clamp(sy, 1, 100);
    std::vector<symTile> tiles;
    for (int k = 0; k * sx < 100; ++k)
        for (int j = 0; j * sy < 100; ++j) {
            symTile t;
            t.x = (50 + k * sx * w) / 100;
            t.y = (50 + j * sy * h) / 100;
            t.last = (k + 1) * sx >= 100 && (j + 1) * sy >= 100;
            tiles.push_back(t);
        }
    return tiles;
}
