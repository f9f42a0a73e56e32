// Symbols into a drawing exchange file (see symexport.h).
#include "editor/symbols/symexport.h"

#include "editor/draw/dxf.h"
#include "editor/draw/recdev.h"
#include "editor/libraries/symlib.h"
#include "editor/model/text.h"
#include "editor/symbols/symprint.h"

#include <algorithm>

namespace {

// Where a symbol's origin lies on its page.
constexpr int originX = 20, originY = 40;

// Builds the data sheet that symContentExtent measures and drawSymbol draws, so it must run before
// both. Each call is paired with unprepare.
void prepare(libsymdef& symbol, const symbolContent& flags) {
    symbol.buildDataSheet(flags.image != 0, flags.data != 0, flags.attributes != 0, flags.pins != 0, true);
}

void drawSymbol(drawenv& dev, libsymdef& symbol) {
    const point anchor{originX, originY};
    symbol.drawPlacedNumbered(&dev, anchor, 0, 0, 0, -1, nullptr);
    // The data sheet's texts are placed relative to the symbol's origin.
    point offset = anchor;
    for (const auto& t : symbol.dataSheet) t->draw(&dev, &offset, nullptr, 0, 0, 1, 0, 1, nullptr);
}

void unprepare(libsymdef& symbol) { symbol.clearDataSheet(10); }

// The page exceeds the content by 180 and 70. Content of 100 x 50 gets a 280 x 120 page; with the
// origin at (20,40), that leaves 160 to the right and 30 below.
void drawPage(grDXF& dev, libsymdef& symbol, int w, int h) {
    dev.beginPage();
    point origin{0, 0}, size{w + 180, h + 70};
    dev.setView(&origin, &size);
    drawSymbol(dev, symbol);
    dev.endPage(0);
}

}  // namespace

// Takes the furthest right and bottom edges. A 100 x 50 symbol with a text ending at (140,90)
// gives 140 x 90; without the image only the texts count. Either result pointer may be null.
void symContentExtent(const libsymdef& symbol, const symbolContent& flags, int* width, int* height) {
    int w = flags.image ? symbol.width : 0;
    int h = flags.image ? symbol.height : 0;
    for (const auto& t : symbol.dataSheet) {
        box b{};
        t->boundsBox(&b);
        w = std::max(w, b.x2);
        h = std::max(h, b.y2);
    }
    if (width) *width = w;
    if (height) *height = h;
}

int symDxfOne(grDXF& dev, libsymdef& symbol, const symbolContent& flags) {
    prepare(symbol, flags);
    int w = 0, h = 0;
    symContentExtent(symbol, flags, &w, &h);
    box limits{0, 0, w + 180, h + 70};
    point origin{0, 0}, size{w + 180, h + 70};
    dev.setView(&origin, &size);
    dev.beginDraw(0, &limits, nullptr);
    drawPage(dev, symbol, w, h);
    dev.endDraw(0, nullptr);
    unprepare(symbol);
    return 1;
}

// Works in two passes, because beginDraw needs the total area before the first page is drawn. The
// data sheets are removed after measuring and built again for drawing. Symbols of 100 x 50 and 60
// x 40 give 160 x 250, since each adds 80 to its height.
int symDxfSeveral(grDXF& dev, const std::vector<libsymdef*>& symbols, const symbolContent& flags) {
    int totalW = 0, totalH = 0;
    for (libsymdef* s : symbols) {
        prepare(*s, flags);
        int w = 0, h = 0;
        symContentExtent(*s, flags, &w, &h);
        totalW += w;
        totalH += h + 80;
        unprepare(*s);
    }
    box limits{0, 0, totalW, totalH};
    point origin{0, 0}, size{totalW, totalH};
    dev.setView(&origin, &size);
    dev.beginDraw(0, &limits, nullptr);
    for (libsymdef* s : symbols) {
        prepare(*s, flags);
        int w = 0, h = 0;
        symContentExtent(*s, flags, &w, &h);
        drawPage(dev, *s, w, h);
        unprepare(*s);
    }
    dev.endDraw(0, nullptr);
    return 1;
}

int symPrintPages(drawenv& dev, libsymdef& symbol, const symbolContent& flags, int shareX, int shareY) {
    prepare(symbol, flags);
    int w = 0, h = 0;
    symContentExtent(symbol, flags, &w, &h);
    // The tiles must cover the content plus this extra room, not the bare extent.
    w += 20;
    h += 30;
    int result = 1;
    for (const symTile& t : symTiles(shareX, shareY, w, h)) {
        point origin{t.x, t.y}, size{dev.viewWidth, dev.viewHeight};
        dev.setView(&origin, &size);
        dev.beginPage();
        drawSymbol(dev, symbol);
        // The device answers a page end after a cancelled job with 0.
        if (dev.endPage(t.last ? 0 : 1) == 0) {
            // Leaves the loop rather than the function, so that the data sheet is still removed
            // after a cancel.
            result = 0;
            break;
        }
    }
    unprepare(symbol);
    return result;
}

int symWriteDxf(const std::string& path, const std::vector<libsymdef*>& symbols, const symbolContent& flags) {
    grDXF dev(path, 0.01);
    // An error from opening is returned before anything is drawn.
    if (dev.error()) return dev.error();
    {
        // The device is current only while the symbols are drawn; the scope closes before finish,
        // whose result becomes the caller's.
        currentDeviceScope scope(&dev);
        if (symbols.size() == 1) symDxfOne(dev, *symbols.front(), flags);
        else symDxfSeveral(dev, symbols, flags);
    }
    return dev.finish();
}
