// The button pictures of the editor's bars, drawn in code on a 16 x 15 grid: each is a short list
// of strokes (lines, boxes, circles, filled shapes) in a few colours, named as the commands' rows
// name them. Buttons the suite's pictures already show (cut, copy, paste, print, open) take those.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/app/mainframe.h"
#include "platform/ui/bars.h"

namespace {

// Turns a list of picture names into one strip of pixels, a 16-wide cell for each name.
// toolBarPictures asks suitePicture where a cell comes from: the platform's strip function, or a
// fresh canvas that drawingOf paints by name. Strokes end in canvas::dot, which does the clipping,
// and later strokes cover earlier ones. No state is kept between calls.
constexpr int W = 16, H = 15;
// Does double duty: it is the colour of untouched pixels, and circle takes it as "leave the inside
// alone".
constexpr std::uint32_t kKey = 0x00C0C0C0;  // the strips' background
constexpr std::uint32_t black = 0x000000, white = 0xFFFFFF, grey = 0x808080, navy = 0x000080, blue = 0x0050D0,
                        green = 0x008000, lime = 0x20B020, red = 0xC00000, yellow = 0xE0C000, teal = 0x008080,
                        brown = 0x804000;

// One picture cell. There is no transparency or layering: a stroke overwrites what lies under it,
// so the order of calls in each drawing matters.
class canvas {
public:
    std::uint32_t px[H][W];
    // The pixels have no initial value of their own, so every one is set to the background before
    // any stroke.
    canvas() {
        for (auto& row : px)
            for (auto& p : row) p = kKey;
    }
    // Drops points outside the grid, so the shapes built on it may run over an edge without
    // writing outside px.
    void dot(int x, int y, std::uint32_t c) {
        if (x >= 0 && x < W && y >= 0 && y < H) px[y][x] = c;
    }
    // Integer line stepping with both ends drawn; err tracks the drift from the true line. (0,0)
    // to (4,2) gives (0,0), (1,1), (2,1), (3,2), (4,2). Equal ends give one dot.
    void line(int x0, int y0, int x1, int y1, std::uint32_t c) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        while (true) {
            dot(x0, y0, c);
            if (x0 == x1 && y0 == y1) return;
            // Both tests below must use this one value taken before err changes; a diagonal step
            // passes both.
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }
    // Right and bottom are inclusive. Without a fill colour the inside is still painted, with the
    // background, so a plain box erases what it encloses.
    void box(int l, int t, int r, int b, std::uint32_t edge, std::uint32_t fill = kKey) {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) dot(x, y, (y == t || y == b || x == l || x == r) ? edge : fill);
    }
    void fill(int l, int t, int r, int b, std::uint32_t c) { box(l, t, r, b, c, c); }
    // Unlike box, a circle without an inside colour keeps the pixels within it.
    void circle(int cx, int cy, int radius, std::uint32_t edge, std::uint32_t inside = kKey) {
        for (int y = -radius; y <= radius; ++y)
            for (int x = -radius; x <= radius; ++x) {
                // The ring is the band of squared distances from r*r - r to r*r + r. For radius 5
                // that is 20 to 30: (4,2) gives 20 and is edge, (3,3) gives 18 and is inside. For
                // radius 1 the band is 0 to 2, so the whole 3 x 3 block takes the edge colour.
                const int d = x * x + y * y;
                if (d <= radius * radius + radius && d >= radius * radius - radius) dot(cx + x, cy + y, edge);
                else if (d < radius * radius - radius && inside != kKey) dot(cx + x, cy + y, inside);
            }
    }
    // A magnifier with a sign: '+', '-', or 'f' (a frame: fit).
    void magnifier(char sign) {
        circle(6, 6, 5, black, white);
        line(10, 10, 14, 14, brown);
        // A second line one pixel to the right makes the handle two pixels thick.
        line(11, 10, 15, 14, brown);
        if (sign == '+' || sign == '-') line(4, 6, 8, 6, black);
        if (sign == '+') line(6, 4, 6, 8, black);
        if (sign == 'f') box(4, 4, 8, 8, blue);
        // 'a' dots every second pixel of a square from 3 to 9, a dashed selection frame. Its
        // corners, at squared distance 18 from the centre, still fall inside the lens.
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
        // Four strokes, each two wide, alternately run from y - 2 to y + 2 and back, taking x from
        // 3 to 11, where the right lead begins.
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
        // Points are given for the left arrow and mirrored for the right one: x becomes 15 - x.
        // The integer division bends the tail, with rows 5, 5, 5, 6, 7, 8, 9 for i from 0 to 6.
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

// The names are matched exactly, and the first match draws.
canvas drawingOf(const std::string& name) {
    canvas c;
    const auto is = [&name](const char* n) { return name == n; };
    if (is("page")) {
        c.page();  // a new design, a new library
    } else if (is("save")) {
        c.floppy();
    } else if (is("undo") || is("redo")) {
        c.arrowRound(is("redo"));
    } else if (is("zoom-in")) {
        c.magnifier('+');
    } else if (is("zoom-out")) {
        c.magnifier('-');
    } else if (is("zoom-fit")) {
        c.magnifier('f');
    } else if (is("zoom-area")) {
        c.magnifier('a');
    } else if (is("redraw")) {  // a circle of arrows
        c.circle(7, 7, 5, blue);
        // Cuts the upper right out of the ring to make room for the arrow head, so it has to come
        // after the circle and before the two lines.
        c.fill(10, 1, 14, 4, kKey);
        c.line(10, 2, 13, 2, blue);
        c.line(13, 2, 13, 5, blue);
    } else if (is("wire")) {
        c.line(1, 3, 8, 3, green);
        c.line(8, 3, 8, 12, green);
        c.line(8, 12, 14, 12, green);
        c.fill(0, 2, 1, 4, black);
        c.fill(14, 11, 15, 13, black);
    } else if (is("bus")) {
        c.fill(1, 3, 8, 4, blue);
        c.fill(7, 3, 8, 12, blue);
        c.fill(7, 11, 14, 12, blue);
    } else if (is("block")) {
        c.box(4, 2, 11, 12, black, white);
        for (int y : {4, 7, 10}) c.line(1, y, 3, y, black), c.line(12, y, 14, y, black);
    } else if (is("part")) {
        c.zigzag(7, black);  // a part (a resistor)
    } else if (is("part-combo")) {
        c.zigzag(5, black);
        c.line(4, 11, 11, 11, grey);
        c.line(5, 13, 10, 13, grey);
    } else if (is("attributes")) {
        c.letterA(4, 3, navy);
        c.line(1, 13, 14, 13, navy);
    } else if (is("symbol") || is("symbol-wizard")) {  // a symbol
        c.opamp(navy);
        if (is("symbol-wizard")) c.fill(12, 0, 14, 2, yellow);
    } else if (is("setup")) {  // analysis setup: a wave over an axis
        c.line(0, 12, 15, 12, grey);
        // A stepped wave with a period of 8 pixels: x 0-1 at row 4, 2-3 at row 7, 4-5 at row 10,
        // 6-7 at row 7.
        for (int x = 0; x < 16; ++x) c.dot(x, 7 + ((x / 2) % 4 == 0 ? -3 : (x / 2) % 4 == 2 ? 3 : 0), teal);
        // The same wave one pixel to the left, which thickens it and overlaps the steps.
        for (int x = 0; x < 16; ++x) c.dot(x, 7 + ((x + 1) / 2 % 4 == 0 ? -3 : (x + 1) / 2 % 4 == 2 ? 3 : 0), teal);
    } else if (is("simulate")) {
        // Rows grow by two pixels from the top and the bottom towards row 7, giving a solid
        // triangle that points right.
        for (int i = 0; i < 6; ++i)
            c.line(4, 2 + i, 4 + 2 * i, 2 + i, lime), c.line(4, 12 - i, 4 + 2 * i, 12 - i, lime);
        c.line(4, 7, 14, 7, lime);
    } else if (is("voltage-marker")) {  // a probe with V
        c.line(2, 14, 8, 8, red);
        c.fill(8, 3, 11, 8, red);
        c.line(11, 1, 13, 6, black);
        c.line(13, 6, 15, 1, black);
    } else if (is("current-marker")) {  // an arrow into a pin
        c.line(0, 7, 9, 7, red);
        c.line(6, 4, 9, 7, red);
        c.line(6, 10, 9, 7, red);
        c.line(10, 7, 15, 7, black);
        c.fill(10, 2, 15, 12, kKey);
        c.box(11, 2, 15, 12, black, white);
    } else if (is("arc")) {
        // A parabola, not a circle: its top is at row 2 for x = 0 and its feet at row 12 for x = 6
        // or -6. The cast truncates, so x = 3 gives 12 - 7 = 5.
        for (int x = -6; x <= 6; ++x) c.dot(7 + x, 12 - static_cast<int>(10.0 * (1.0 - (x * x) / 36.0)), black);
    } else if (is("circle")) {
        c.circle(7, 7, 6, black);
    } else if (is("box")) {
        c.box(2, 3, 13, 11, black);
    } else if (is("polyline")) {
        c.line(1, 12, 5, 3, black);
        c.line(5, 3, 10, 10, black);
        c.line(10, 10, 14, 2, black);
    } else if (is("text")) {
        c.letterT(4, 3, black);
    } else if (is("text-box")) {
        c.box(1, 1, 14, 13, grey);
        c.letterT(4, 3, black);
    } else if (is("picture")) {
        c.picture();
    } else if (is("pin")) {
        c.line(1, 7, 11, 7, black);
        c.fill(11, 5, 14, 9, red);
    } else {
        // An unknown name still gets a visible grey box, so its button isn't blank.
        c.box(4, 4, 11, 11, grey);
    }
    return c;
}

// The suite's own pictures, which the buttons of these names take.
bool suitePicture(const std::string& name) {
    for (const char* n : {"folder-open", "cut", "copy", "paste", "print"}) {
        if (name == n) return true;
    }
    return false;
}

}  // namespace

// Returns the pixels row by row, 16 times the number of names wide and max(height, 15) rows tall;
// a smaller height does not crop the pictures. With height 22, top is 3, leaving 3 rows above and
// 4 below. No names give an empty vector.
std::vector<std::uint32_t> toolBarPictures(const std::vector<std::string>& pictures, int height) {
    const std::size_t width = pictures.size() * W;
    // A taller strip (a bar as tall as its control) keeps the pictures in the middle.
    const int rows = std::max(height, H), top = (rows - H) / 2;
    std::vector<std::uint32_t> pixels(width * static_cast<std::size_t>(rows), kKey);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (suitePicture(pictures[i])) {
            // Asked for one picture at a time and read as 16 x 15 with a row length of W; another
            // size from there would break the indexing below. Passing kKey makes its background
            // match the drawn cells.
            const std::vector<std::uint32_t> one = ui::toolBarStrip({pictures[i]}, kKey);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    pixels[static_cast<std::size_t>(y + top) * width + i * W + static_cast<std::size_t>(x)] =
                        one[static_cast<std::size_t>(y * W + x)];
            continue;
        }
        // Copied whole, background included. With three names and height 22, pixel (5,0) of the
        // third picture lands at 3 * 48 + 32 + 5 = 181.
        const canvas c = drawingOf(pictures[i]);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                pixels[static_cast<std::size_t>(y + top) * width + i * W + static_cast<std::size_t>(x)] = c.px[y][x];
    }
    return pixels;
}
