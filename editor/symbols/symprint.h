// The symbol editor's print arithmetic: the zoom that fits a symbol on the printable page, the
// share of the symbol one page holds at a chosen zoom, and the pages (tiles) a symbol larger than a
// page is printed on, column by column.
#pragma once

#include <vector>

// The printer's page: its size in millimetres and its physical size in hundredths of an inch.
struct symPageMetrics {
    double widthMm = 0, heightMm = 0;
    int physicalWidth = 0, physicalHeight = 0;
};

// The auto-fit zoom in percent for content of w x h symbol units with the margins mx (left plus
// right) and my (top plus bottom) in hundredths of an inch: 96 percent of the page is printable, a
// margin counts only beyond the unprintable border.
int symFitZoom(int w, int h, int mx, int my, const symPageMetrics& page);

// The percentage of the content (w x h) one page holds at zoom percent, across and down.
void symPageShares(int zoom, int w, int h, const symPageMetrics& page, int* shareX, int* shareY);

struct symTile {
    int x = 0, y = 0;   // where the view starts, in symbol units
    bool last = false;  // the document's last page
};
// The pages of content w x h with the shares sx, sy: one at the origin when both are 100 or more,
// else columns (outer) by rows (inner).
std::vector<symTile> symTiles(int sx, int sy, int w, int h);
