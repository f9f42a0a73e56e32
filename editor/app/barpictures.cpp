// The button pictures of the editor's bars, drawn in code on a 16 x 15 grid: each is a short list
// of strokes (lines, boxes, circles, filled shapes) in a few colours. Buttons the suite's pictures
// already show (cut, copy, paste, print, open) take those.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/app/appids.h"
#include "editor/designview/commandids.h"
#include "editor/app/mainframe.h"
#include "platform/ui/bars.h"

namespace {

constexpr int W = 16, H = 15;
constexpr std::uint32_t kKey = 0x00C0C0C0;  // the strips' background
constexpr std::uint32_t black = 0x000000, white = 0xFFFFFF, grey = 0x808080, navy = 0x000080, blue = 0x0050D0,
                        green = 0x008000, lime = 0x20B020, red = 0xC00000, yellow = 0xE0C000, teal = 0x008080,
                        brown = 0x804000;

class canvas {
public:
    std::uint32_t px[H][W];
    canvas() {
        for (auto& row : px)
            for (auto& p : row) p = kKey;
    }
    void dot(int x, int y, std::uint32_t c) {
        if (x >= 0 && x < W && y >= 0 && y < H) px[y][x] = c;
    }
    void line(int x0, int y0, int x1, int y1, std::uint32_t c) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        while (true) {
            dot(x0, y0, c);
            if (x0 == x1 && y0 == y1) return;
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }
    void box(int l, int t, int r, int b, std::uint32_t edge, std::uint32_t fill = kKey) {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) dot(x, y, (y == t || y == b || x == l || x == r) ? edge : fill);
    }
    void fill(int l, int t, int r, int b, std::uint32_t c) { box(l, t, r, b, c, c); }
    void circle(int cx, int cy, int radius, std::uint32_t edge, std::uint32_t inside = kKey) {
        for (int y = -radius; y <= radius; ++y)
            for (int x = -radius; x <= radius; ++x) {
                const int d = x * x + y * y;
                if (d <= radius * radius + radius && d >= radius * radius - radius) dot(cx + x, cy + y, edge);
                else if (d < radius * radius - radius && inside != kKey) dot(cx + x, cy + y, inside);
            }
    }
    // A magnifier with a sign: '+', '-', or 'f' (a frame: fit).
    void magnifier(char sign) {
        circle(6, 6, 5, black, white);
        line(10, 10, 14, 14, brown);
        line(11, 10, 15, 14, brown);
        if (sign == '+' || sign == '-') line(4, 6, 8, 6, black);
        if (sign == '+') line(6, 4, 6, 8, black);
        if (sign == 'f') box(4, 4, 8, 8, blue);
        if (sign == 'a') {
            for (int i = 3; i <= 9; i += 2) dot(i, 3, black), dot(i, 9, black), dot(3, i, black), dot(9, i, black);
        }
    }
    void page() {
        box(3, 1, 12, 14, black, white);
        line(9, 1, 12, 4, black);
    }
    void zigzag(int y, std::uint32_t c) {
        line(0, y, 3, y, c);
        int x = 3;
        for (int i = 0; i < 4; ++i, x += 2) line(x, y + (i % 2 ? 2 : -2), x + 2, y + (i % 2 ? -2 : 2), c);
        line(x, y, 15, y, c);
    }
    void letterA(int l, int t, std::uint32_t c) {
        line(l, t + 8, l + 3, t, c);
        line(l + 3, t, l + 6, t + 8, c);
        line(l + 1, t + 5, l + 5, t + 5, c);
    }
    void letterT(int l, int t, std::uint32_t c) {
        line(l, t, l + 6, t, c);
        line(l + 3, t, l + 3, t + 8, c);
    }
    void floppy() {
        fill(2, 1, 13, 13, navy);
        fill(4, 1, 11, 5, white);
        fill(5, 9, 10, 13, grey);
    }
    void arrowRound(bool right) {
        // A curved arrow: undo (left) or redo (right).
        const int s = right ? -1 : 1, o = right ? 15 : 0;
        for (int i = 0; i < 7; ++i) dot(o + s * (4 + i), 5 + (i * i) / 8, navy);
        line(o + s * 10, 11, o + s * 6, 11, navy);
        line(o + s * 2, 5, o + s * 6, 2, navy);
        line(o + s * 2, 5, o + s * 6, 8, navy);
        line(o + s * 2, 5, o + s * 10, 5, navy);
    }
    void opamp(std::uint32_t c) {
        line(3, 2, 3, 12, c);
        line(3, 2, 12, 7, c);
        line(3, 12, 12, 7, c);
        line(0, 5, 3, 5, c);
        line(0, 9, 3, 9, c);
        line(12, 7, 15, 7, c);
    }
    void picture() {
        box(1, 2, 14, 12, black, white);
        line(2, 11, 6, 6, green);
        line(6, 6, 9, 9, green);
        line(9, 9, 11, 7, green);
        line(11, 7, 13, 11, green);
        circle(11, 4, 1, yellow, yellow);
    }
};

canvas drawingOf(UINT id) {
    canvas c;
    switch (id) {
    case ID_FILE_NEW_SCHEMATIC:
    case symcmd::fileNew: c.page(); break;  // a new design, a new library
    case cmd::fileSave:
    case symcmd::save: c.floppy(); break;
    case cmd::editUndo: c.arrowRound(false); break;
    case cmd::editRedo: c.arrowRound(true); break;
    case cmd::zoomInCentre:
    case symcmd::zoomInCentre:
    case cmd::viewIn: c.magnifier('+'); break;
    case cmd::zoomOutCentre:
    case symcmd::zoomOutCentre:
    case cmd::viewOut: c.magnifier('-'); break;
    case cmd::viewFit:
    case symcmd::viewFit: c.magnifier('f'); break;
    case cmd::viewArea: c.magnifier('a'); break;
    case cmd::viewRedraw:
    case symcmd::redraw:  // redraw: a circle of arrows
        c.circle(7, 7, 5, blue);
        c.fill(10, 1, 14, 4, kKey);
        c.line(10, 2, 13, 2, blue);
        c.line(13, 2, 13, 5, blue);
        break;
    case cmd::drawWire:  // wire
        c.line(1, 3, 8, 3, green);
        c.line(8, 3, 8, 12, green);
        c.line(8, 12, 14, 12, green);
        c.fill(0, 2, 1, 4, black);
        c.fill(14, 11, 15, 13, black);
        break;
    case cmd::drawBus:  // bus
        c.fill(1, 3, 8, 4, blue);
        c.fill(7, 3, 8, 12, blue);
        c.fill(7, 11, 14, 12, blue);
        break;
    case cmd::drawBlock:  // block
        c.box(4, 2, 11, 12, black, white);
        for (int y : {4, 7, 10}) c.line(1, y, 3, y, black), c.line(12, y, 14, y, black);
        break;
    case cmd::drawGetNewPart:
    case symcmd::partGet: c.zigzag(7, black); break;  // a part (a resistor)
    case ID_PART_COMBO:
        c.zigzag(5, black);
        c.line(4, 11, 11, 11, grey);
        c.line(5, 13, 10, 13, grey);
        break;
    case cmd::editAttributes:
    case symcmd::partAttributes:
        c.letterA(4, 3, navy);
        c.line(1, 13, 14, 13, navy);
        break;  // attributes
    case cmd::editSymbolBar:
    case symcmd::partSymbolWizard:  // a symbol
        c.opamp(navy);
        if (id == symcmd::partSymbolWizard) c.fill(12, 0, 14, 2, yellow);
        break;
    case cmd::analysisSetup:  // analysis setup: a wave over an axis
        c.line(0, 12, 15, 12, grey);
        for (int x = 0; x < 16; ++x) c.dot(x, 7 + ((x / 2) % 4 == 0 ? -3 : (x / 2) % 4 == 2 ? 3 : 0), teal);
        for (int x = 0; x < 16; ++x) c.dot(x, 7 + ((x + 1) / 2 % 4 == 0 ? -3 : (x + 1) / 2 % 4 == 2 ? 3 : 0), teal);
        break;
    case cmd::analysisSimulate:  // simulate
        for (int i = 0; i < 6; ++i) c.line(4, 2 + i, 4 + 2 * i, 2 + i, lime), c.line(4, 12 - i, 4 + 2 * i, 12 - i, lime);
        c.line(4, 7, 14, 7, lime);
        break;
    case cmd::markersMarkVoltageLevel:  // voltage marker: a probe with V
        c.line(2, 14, 8, 8, red);
        c.fill(8, 3, 11, 8, red);
        c.line(11, 1, 13, 6, black);
        c.line(13, 6, 15, 1, black);
        break;
    case cmd::markersMarkCurrentIntoPin:  // current marker: an arrow into a pin
        c.line(0, 7, 9, 7, red);
        c.line(6, 4, 9, 7, red);
        c.line(6, 10, 9, 7, red);
        c.line(10, 7, 15, 7, black);
        c.fill(10, 2, 15, 12, kKey);
        c.box(11, 2, 15, 12, black, white);
        break;
    case cmd::drawArc:
    case symcmd::graphicsArc:  // arc
        for (int x = -6; x <= 6; ++x) c.dot(7 + x, 12 - static_cast<int>(10.0 * (1.0 - (x * x) / 36.0)), black);
        break;
    case cmd::drawCircle:
    case symcmd::graphicsCircle: c.circle(7, 7, 6, black); break;
    case cmd::drawBox:
    case symcmd::graphicsBox: c.box(2, 3, 13, 11, black); break;
    case cmd::drawPolyline:
    case symcmd::graphicsPolyline:
        c.line(1, 12, 5, 3, black);
        c.line(5, 3, 10, 10, black);
        c.line(10, 10, 14, 2, black);
        break;
    case cmd::drawText:
    case symcmd::graphicsText: c.letterT(4, 3, black); break;
    case cmd::drawTextBox:
        c.box(1, 1, 14, 13, grey);
        c.letterT(4, 3, black);
        break;
    case cmd::drawInsertPicture:
    case symcmd::insertPicture: c.picture(); break;
    case symcmd::graphicsPin:  // pin
        c.line(1, 7, 11, 7, black);
        c.fill(11, 5, 14, 9, red);
        break;
    default: c.box(4, 4, 11, 11, grey); break;
    }
    return c;
}

// The suite's own pictures for the buttons that have one.
const char* suitePicture(UINT id) {
    switch (id) {
    case ID_FILE_OPEN_SCHEMATIC:
    case symcmd::fileOpen: return "folder-open";
    case cmd::editCut: return "cut";
    case cmd::editCopy: return "copy";
    case cmd::editPaste: return "paste";
    case cmd::printBar:
    case cmd::filePrint: return "print";
    default: return nullptr;
    }
}

}  // namespace

std::vector<std::uint32_t> toolBarPictures(const std::vector<UINT>& ids, int height) {
    std::vector<UINT> buttons;
    for (UINT id : ids)
        if (id) buttons.push_back(id);
    const std::size_t width = buttons.size() * W;
    // A taller strip (a bar as tall as its control) keeps the pictures in the middle.
    const int rows = std::max(height, H), top = (rows - H) / 2;
    std::vector<std::uint32_t> pixels(width * static_cast<std::size_t>(rows), kKey);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (const char* name = suitePicture(buttons[i])) {
            const std::vector<std::uint32_t> one = ui::toolBarStrip({name}, kKey);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) pixels[static_cast<std::size_t>(y + top) * width + i * W + static_cast<std::size_t>(x)] = one[static_cast<std::size_t>(y * W + x)];
            continue;
        }
        const canvas c = drawingOf(buttons[i]);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) pixels[static_cast<std::size_t>(y + top) * width + i * W + static_cast<std::size_t>(x)] = c.px[y][x];
    }
    return pixels;
}
