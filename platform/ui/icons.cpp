// The suite's icons (icons.h), drawn with the drawing layer on a 48-unit grid scaled to the size
// asked for: a program icon is a rounded tile with the program's sign, a file icon a page with a
// folded corner and the sign of its kind, a category icon a folder with the sign of its kind.
#include "platform/ui/icons.h"

#include "platform/gfx/device.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace ui {

namespace {

// The picture an icon carries. drawSign has one case for each value, so a new sign needs a case
// there as well as an entry in defs.
enum class Sign {
    none,
    schematic,
    symbol,
    circuit,
    netlist,
    stimulus,
    data,
    log,
    archive,
    checkpoint,
    layout,
    footprint,
    padstack,
    optimizer,
    library,
    document,
    board,
    synthesis,
    user,
    tree,
    message,
    link,
    books,
    flag
};

// Decides the background in drawIcon, and with it the scale and position of the sign.
enum class Shape { program, file, folder };

// One table row: a background, a sign and a colour. For a program the colour fills the tile and
// the sign is normally white; for files and folders the page or folder has fixed colours and only
// the sign takes this one.
struct IconDef {
    Shape shape;
    Sign sign;
    COLORREF color;  // the tile's, or the sign's
};

// Built on the first call and unchanged after that, so iterators and references into it stay
// valid. The map keeps the names sorted, which gives suiteIconNames its order within each group.
const std::map<std::string, IconDef>& defs() {
    static const std::map<std::string, IconDef> d = {
        {"program-draftwell", {Shape::program, Sign::schematic, RGB(30, 90, 170)}},
        {"program-foliant", {Shape::program, Sign::tree, RGB(200, 130, 20)}},
        {"program-heraldo", {Shape::program, Sign::message, RGB(180, 40, 40)}},
        {"program-glyphkeep", {Shape::program, Sign::books, RGB(20, 130, 120)}},
        {"program-liaisor", {Shape::program, Sign::link, RGB(90, 90, 110)}},
        {"program-markstone", {Shape::program, Sign::flag, RGB(40, 140, 60)}},
        {"file-default", {Shape::file, Sign::none, RGB(0, 0, 0)}},
        {"file-document", {Shape::file, Sign::document, RGB(90, 90, 90)}},
        {"file-schematic", {Shape::file, Sign::schematic, RGB(30, 90, 170)}},
        {"file-symbol", {Shape::file, Sign::symbol, RGB(30, 130, 50)}},
        {"file-symbol-library", {Shape::file, Sign::library, RGB(30, 130, 50)}},
        {"file-circuit", {Shape::file, Sign::circuit, RGB(120, 50, 160)}},
        {"file-netlist", {Shape::file, Sign::netlist, RGB(160, 90, 20)}},
        {"file-stimulus-library", {Shape::file, Sign::stimulus, RGB(200, 60, 120)}},
        {"file-data", {Shape::file, Sign::data, RGB(40, 120, 180)}},
        {"file-log", {Shape::file, Sign::log, RGB(190, 40, 40)}},
        {"file-archive", {Shape::file, Sign::archive, RGB(150, 110, 60)}},
        {"file-checkpoint", {Shape::file, Sign::checkpoint, RGB(40, 140, 60)}},
        {"file-layout", {Shape::file, Sign::layout, RGB(20, 110, 40)}},
        {"file-footprint", {Shape::file, Sign::footprint, RGB(170, 120, 20)}},
        {"file-padstack", {Shape::file, Sign::padstack, RGB(170, 120, 20)}},
        {"file-optimizer", {Shape::file, Sign::optimizer, RGB(200, 50, 50)}},
        {"file-model-library", {Shape::file, Sign::library, RGB(120, 50, 160)}},
        {"file-board", {Shape::file, Sign::board, RGB(20, 110, 40)}},
        {"file-synthesis", {Shape::file, Sign::synthesis, RGB(60, 60, 160)}},
        {"folder", {Shape::folder, Sign::none, RGB(0, 0, 0)}},
        {"folder-draftworks", {Shape::folder, Sign::schematic, RGB(30, 90, 170)}},
        {"folder-simulation", {Shape::folder, Sign::circuit, RGB(120, 50, 160)}},
        {"folder-stimuli", {Shape::folder, Sign::stimulus, RGB(200, 60, 120)}},
        {"folder-layout", {Shape::folder, Sign::layout, RGB(20, 110, 40)}},
        {"folder-morik", {Shape::folder, Sign::synthesis, RGB(60, 60, 160)}},
        {"folder-models", {Shape::folder, Sign::library, RGB(120, 50, 160)}},
        {"folder-symbols", {Shape::folder, Sign::symbol, RGB(30, 130, 50)}},
        {"folder-footprints", {Shape::folder, Sign::footprint, RGB(170, 120, 20)}},
        {"folder-padstacks", {Shape::folder, Sign::padstack, RGB(170, 120, 20)}},
        {"folder-tessary", {Shape::folder, Sign::board, RGB(20, 110, 40)}},
        {"folder-user", {Shape::folder, Sign::user, RGB(60, 60, 60)}},
    };
    return d;
}

// Drawing on the 48-unit grid.
struct Pen {
    // Borrowed: the drawing methods put back what they select into it and never delete it.
    HDC dc;
    // Pixels per grid unit. A 48 pixel icon has 1.0 and a 16 pixel icon 1/3; drawIcon also makes
    // pens with a larger or smaller scale to resize a sign.
    double s;
    // Rounds to the nearest pixel. At 16 pixels, grid 2 becomes 0.67 and so 1, and grid 46 becomes
    // 15.33 and so 15.
    int u(double v) const { return static_cast<int>(std::lround(v * s)); }
    // Line widths never fall below one pixel: a width of 1 at 16 pixels would otherwise round to
    // 0.
    int w(double v) const { return std::max(1, u(v)); }

    // Takes whole grid points, scales them and lets Polygon join the last to the first, so callers
    // don't repeat the starting point.
    void polygon(std::initializer_list<POINT> pts, COLORREF fill, COLORREF edge, double width = 1.5) const {
        std::vector<POINT> p;
        for (POINT q : pts) p.push_back(POINT{u(q.x), u(q.y)});
        HBRUSH b = CreateSolidBrush(fill);
        HPEN pen = CreatePen(PS_SOLID, w(width), edge);
        HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, pen);
        Polygon(dc, p.data(), static_cast<int>(p.size()));
        // The old brush and pen go back in first, because GDI objects must not be deleted while
        // they are selected into a device.
        SelectObject(dc, ob);
        SelectObject(dc, op);
        DeleteObject(b);
        DeleteObject(pen);
    }
    void rect(double l, double t, double r, double b, COLORREF fill) const {
        HBRUSH br = CreateSolidBrush(fill);
        // Both sides are at least one pixel long, since FillRect leaves out the right and bottom
        // edges and would paint nothing when they round together. At a scale of 1/4, a span from 0
        // to 1 rounds to 0 and 0 and is widened to 0 and 1.
        RECT rc{u(l), u(t), std::max(u(l) + 1, u(r)), std::max(u(t) + 1, u(b))};
        FillRect(dc, &rc, br);
        DeleteObject(br);
    }
    void ellipse(double l, double t, double r, double b, COLORREF fill, COLORREF edge, double width = 1.5) const {
        HBRUSH br = CreateSolidBrush(fill);
        HPEN pen = CreatePen(PS_SOLID, w(width), edge);
        HGDIOBJ ob = SelectObject(dc, br), op = SelectObject(dc, pen);
        Ellipse(dc, u(l), u(t), u(r), u(b));
        SelectObject(dc, ob);
        SelectObject(dc, op);
        DeleteObject(br);
        DeleteObject(pen);
    }
    // An open line: unlike polygon it neither closes the figure nor fills it, so only a pen is
    // selected.
    void line(std::initializer_list<POINT> pts, COLORREF color, double width = 2) const {
        std::vector<POINT> p;
        for (POINT q : pts) p.push_back(POINT{u(q.x), u(q.y)});
        HPEN pen = CreatePen(PS_SOLID, w(width), color);
        HGDIOBJ op = SelectObject(dc, pen);
        Polyline(dc, p.data(), static_cast<int>(p.size()));
        SelectObject(dc, op);
        DeleteObject(pen);
    }
};

constexpr COLORREF kInk = RGB(50, 50, 50);
constexpr COLORREF kPaper = RGB(252, 252, 248);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The sign of a kind inside the box (x, y) .. (x + 24, y + 24) of the grid.
void drawSign(const Pen& p, Sign sign, COLORREF c, int x, int y) {
    // Turns an offset inside the box into a grid point for line and polygon; rect and ellipse take
    // plain numbers, so those calls add x and y themselves.
    auto P = [&](int dx, int dy) { return POINT{x + dx, y + dy}; };
    switch (sign) {
    case Sign::none: return;
    case Sign::schematic:  // a resistor between two wires
        p.line({P(0, 12), P(5, 12), P(7, 6), P(10, 18), P(13, 6), P(16, 18), P(19, 12), P(24, 12)}, c, 2.5);
        return;
    case Sign::symbol:  // an amplifier
        p.polygon({P(3, 2), P(3, 22), P(21, 12)}, kWhite, c, 2.5);
        return;
    case Sign::circuit:  // a sine wave
        p.line({P(0, 12), P(3, 5), P(6, 2), P(9, 5), P(12, 12), P(15, 19), P(18, 22), P(21, 19), P(24, 12)}, c, 2.5);
        return;
    case Sign::netlist:  // three connected nodes
        // The connecting lines come first so that the node discs cover their ends.
        p.line({P(4, 4), P(20, 12), P(4, 20)}, c, 2);
        p.ellipse(x, y, x + 8, y + 8, c, c);
        p.ellipse(x + 16, y + 8, x + 24, y + 16, c, c);
        p.ellipse(x, y + 16, x + 8, y + 24, c, c);
        return;
    case Sign::stimulus:  // a square wave
        p.line({P(0, 18), P(6, 18), P(6, 6), P(12, 6), P(12, 18), P(18, 18), P(18, 6), P(24, 6)}, c, 2.5);
        return;
    case Sign::data:  // bars
        p.rect(x + 1, y + 14, x + 6, y + 24, c);
        p.rect(x + 9, y + 6, x + 14, y + 24, c);
        p.rect(x + 17, y + 10, x + 22, y + 24, c);
        return;
    case Sign::log:  // lines of text and a mark
    case Sign::message:
        // Four text lines, each 2 units high and 6 apart, starting at y + 3, 9, 15 and 21. They
        // are dark on a log's page and white on a message's tile.
        for (int k = 0; k < 4; ++k)
            p.rect(x + 6, y + 3 + k * 6, x + 24, y + 5 + k * 6, sign == Sign::log ? kInk : kWhite);
        // The two marks are centred on the first and the third text line: 1 to 6 around 3 to 5,
        // and 13 to 18 around 15 to 17.
        p.ellipse(x, y + 1, x + 5, y + 6, sign == Sign::log ? c : kWhite, sign == Sign::log ? c : kWhite);
        p.ellipse(x, y + 13, x + 5, y + 18, sign == Sign::log ? c : kWhite, sign == Sign::log ? c : kWhite);
        return;
    case Sign::archive:  // a box with a band
        p.polygon({P(2, 6), P(22, 6), P(22, 22), P(2, 22)}, c, kInk, 1.5);
        p.rect(x + 10, y + 6, x + 14, y + 22, kWhite);
        return;
    case Sign::checkpoint:
    case Sign::flag:  // a flag on a pole
        // The same flag for two backgrounds: all white for a program tile, a dark pole with a
        // coloured cloth for a page.
        p.line({P(4, 24), P(4, 1)}, sign == Sign::flag ? kWhite : kInk, 2.5);
        p.polygon({P(5, 2), P(22, 7), P(5, 13)}, sign == Sign::flag ? kWhite : c, sign == Sign::flag ? kWhite : c, 1);
        return;
    case Sign::board:  // a stack of board layers
        // Each layer is 6 units high and starts 7 below the one before, at 2, 9 and 16, so one
        // unit stays free between them. The middle layer has its own fixed colour to set it apart.
        for (int k = 0; k < 3; ++k)
            p.polygon({P(6, 2 + k * 7), P(24, 2 + k * 7), P(18, 8 + k * 7), P(0, 8 + k * 7)},
                      k == 1 ? RGB(230, 190, 60) : c, kInk, 1);
        return;
    case Sign::layout:  // a board with traces
        p.polygon({P(1, 3), P(23, 3), P(23, 21), P(1, 21)}, c, kInk, 1);
        p.line({P(4, 8), P(12, 8), P(16, 14), P(21, 14)}, RGB(230, 190, 60), 2);
        p.line({P(4, 16), P(10, 16)}, RGB(230, 190, 60), 2);
        return;
    case Sign::footprint:  // two rows of pads
        // Three pads in each column, 5 units high and 8 apart: 2 to 7, 10 to 15 and 18 to 23.
        for (int k = 0; k < 3; ++k) {
            p.rect(x + 2, y + 2 + k * 8, x + 9, y + 7 + k * 8, c);
            p.rect(x + 15, y + 2 + k * 8, x + 22, y + 7 + k * 8, c);
        }
        return;
    case Sign::padstack:  // a pad with its hole
        p.ellipse(x + 1, y + 1, x + 23, y + 23, c, c);
        // Drawn after the pad, as the hole is only a white disc painted over its middle.
        p.ellipse(x + 8, y + 8, x + 16, y + 16, kWhite, kWhite);
        return;
    case Sign::optimizer:  // a target
        // The ring is a white disc with a coloured edge; the solid centre has to follow it or the
        // white fill would hide it.
        p.ellipse(x + 1, y + 1, x + 23, y + 23, kWhite, c, 2.5);
        p.ellipse(x + 8, y + 8, x + 16, y + 16, c, c);
        return;
    case Sign::library:
    case Sign::books:  // books on a shelf
        // The shared shape is coloured for a page and mostly white for a program tile; the last
        // book is a polygon because it leans.
        p.rect(x + 2, y + 3, x + 7, y + 22, sign == Sign::books ? kWhite : c);
        p.rect(x + 9, y + 6, x + 14, y + 22, sign == Sign::books ? RGB(220, 240, 235) : RGB(90, 90, 90));
        p.polygon({P(16, 7), P(20, 5), P(24, 21), P(20, 23)}, sign == Sign::books ? kWhite : c, kInk, 1);
        return;
    case Sign::document:  // lines of text
        // The last line ends 8 units earlier, at x + 14 instead of x + 22, like the end of a
        // paragraph.
        for (int k = 0; k < 4; ++k) p.rect(x + 2, y + 3 + k * 6, x + 22 - (k == 3 ? 8 : 0), y + 5 + k * 6, c);
        return;
    case Sign::synthesis:  // a gate
        p.polygon({P(2, 3), P(12, 3), P(22, 12), P(12, 21), P(2, 21)}, kWhite, c, 2.5);
        return;
    case Sign::user:  // a person
        p.ellipse(x + 7, y + 1, x + 17, y + 11, c, c);
        p.polygon({P(3, 24), P(6, 14), P(18, 14), P(21, 24)}, c, c, 1);
        return;
    case Sign::tree:  // a folder tree
        // The trunk turns right at 20 and the second line branches off at 10. The boxes below span
        // 6 to 14 and 16 to 24, so each line meets its box at mid-height.
        p.line({P(4, 2), P(4, 20), P(12, 20)}, kWhite, 2.5);
        p.line({P(4, 10), P(12, 10)}, kWhite, 2.5);
        p.rect(x + 13, y + 6, x + 23, y + 14, kWhite);
        p.rect(x + 13, y + 16, x + 23, y + 24, kWhite);
        return;
    case Sign::link:  // two links of a chain
        p.ellipse(x + 1, y + 6, x + 15, y + 18, c == kWhite ? c : RGB(0, 0, 0), kWhite, 3);
        p.ellipse(x + 9, y + 6, x + 23, y + 18, c == kWhite ? c : RGB(0, 0, 0), kWhite, 3);
        return;
    }
}

// Paints the background first and the sign over it. Pixels outside the shape are left as they
// were, so the caller must have filled the device with the key colour.
void drawIcon(HDC dc, const IconDef& d, int size) {
    // The divisor is a double on purpose: with whole numbers 16 / 48 would be 0 and every point
    // would land in the corner.
    const Pen p{dc, size / 48.0};
    switch (d.shape) {
    case Shape::program: {
        // Pen has no rounded rectangle, so the tile selects its own brush and pen. The edge is the
        // tile's colour with each channel halved: (30, 90, 170) gets an edge of (15, 45, 85).
        HBRUSH b = CreateSolidBrush(d.color);
        HPEN pen =
            CreatePen(PS_SOLID, p.w(1.5), RGB(GetRValue(d.color) / 2, GetGValue(d.color) / 2, GetBValue(d.color) / 2));
        HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, pen);
        RoundRect(dc, p.u(2), p.u(2), p.u(46), p.u(46), p.u(12), p.u(12));
        SelectObject(dc, ob);
        SelectObject(dc, op);
        DeleteObject(b);
        DeleteObject(pen);
        // The sign in white, larger than on a page.
        const Pen big{dc, p.s * 1.5};
        // At 1.5 times the scale the box starts at 4 * 1.5 = 6 and is 24 * 1.5 = 36 wide, so it
        // runs from 6 to 42 and sits centred on the 48-unit tile. Symbol and synthesis fill
        // themselves with white and use the colour for the outline, so they get the tile's colour
        // to remain visible as outlined shapes.
        drawSign(big, d.sign, d.sign == Sign::symbol || d.sign == Sign::synthesis ? d.color : kWhite, 4, 4);
        return;
    }
    case Shape::file:
        // The page leaves out its top right corner, from (31, 2) to (41, 12); the triangle drawn
        // next fills in the fold along that cut.
        p.polygon({POINT{8, 2}, POINT{31, 2}, POINT{41, 12}, POINT{41, 46}, POINT{8, 46}}, kPaper, kInk);
        p.polygon({POINT{31, 2}, POINT{31, 12}, POINT{41, 12}}, RGB(215, 215, 210), kInk, 1);
        // The box covers 12 to 36 across and 18 to 42 down, inside the page and clear of the fold,
        // which ends at 12.
        drawSign(p, d.sign, d.color, 12, 18);
        return;
    case Shape::folder:
        // The back of the folder with its tab. The lighter front is drawn over it from 18
        // downwards, so the order of the two matters.
        p.polygon({POINT{2, 8}, POINT{18, 8}, POINT{22, 13}, POINT{46, 13}, POINT{46, 42}, POINT{2, 42}},
                  RGB(235, 195, 80), RGB(150, 110, 30));
        p.polygon({POINT{2, 18}, POINT{46, 18}, POINT{46, 42}, POINT{2, 42}}, RGB(248, 215, 110), RGB(150, 110, 30));
        if (d.sign != Sign::none) {
            const Pen small{dc, p.s * 0.75};
            // At 0.75 times the scale the box starts at 15, 21 and is 18 units wide, so it covers
            // 15 to 33 and 21 to 39, the centre of the folder's front.
            drawSign(small, d.sign, d.color, 20, 28);
        }
        return;
    }
}

// drawSuiteIcon and suiteImageList both ask this, so a new size is allowed in one place.
bool validSize(int size) { return size == 16 || size == 32 || size == 48; }

}  // namespace

const std::vector<std::string>& suiteIconNames() {
    // Two passes over the sorted table: programs first, then files and folders, alphabetical
    // within each group. The list thus starts with "program-draftwell", and "file-archive" is the
    // first name after the programs.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, def] : defs()) {
            if (def.shape == Shape::program) out.push_back(name);
        }
        for (const auto& [name, def] : defs()) {
            if (def.shape != Shape::program) out.push_back(name);
        }
        return out;
    }();
    return names;
}

// The name must match exactly, including case.
bool isSuiteIcon(const std::string& name) { return defs().count(name) != 0; }

// The names here have to be keys of defs, because drawSuiteIcon finds nothing for others and the
// compiler can't check it.
std::string suiteIconForResource(int id) {
    static const std::map<int, std::string> byId = {
        {102, "file-default"},
        {109, "file-log"},
        {111, "file-optimizer"},
        {114, "file-model-library"},
        {115, "folder-layout"},
        {116, "file-layout"},
        {118, "folder-tessary"},
        {119, "folder-morik"},
        {122, "file-data"},
        {125, "file-circuit"},
        {126, "folder-draftworks"},
        {127, "file-schematic"},
        {128, "folder-stimuli"},
        {129, "file-stimulus-library"},
        {130, "file-symbol"},
        {132, "file-synthesis"},
        {134, "folder"},
        {135, "file-document"},
        {137, "file-footprint"},
        {138, "file-netlist"},
        {142, "file-board"},
        {143, "file-padstack"},
        {144, "folder-user"},
        {145, "file-checkpoint"},
    };
    auto it = byId.find(id);
    // A number with no entry, such as 103, gets the same answer as 102.
    return it == byId.end() ? "file-default" : it->second;
}

HBITMAP drawSuiteIcon(const std::string& name, int size) {
    auto it = defs().find(name);
    if (it == defs().end() || !validSize(size)) return 0;
    HDC screen = plat::gfx::createScreenDC();
    // Made from the screen device, not the memory device: a new memory device holds a monochrome
    // bitmap, and a bitmap compatible with it would have no colours.
    HBITMAP bmp = CreateCompatibleBitmap(screen, size, size);
    HDC dc = CreateCompatibleDC(screen);
    DeleteDC(screen);
    // Either creation can fail alone, so whichever one succeeded is released before returning 0.
    if (!bmp || !dc) {
        if (bmp) DeleteObject(bmp);
        if (dc) DeleteDC(dc);
        return 0;
    }
    HGDIOBJ old = SelectObject(dc, bmp);
    // The whole square gets the key colour before drawing. What the icon doesn't cover keeps it
    // exactly, and that is how suiteIconPixels and ImageList_AddMasked recognise transparent
    // pixels.
    HBRUSH key = CreateSolidBrush(kSuiteIconKey);
    RECT all{0, 0, size, size};
    FillRect(dc, &all, key);
    DeleteObject(key);
    drawIcon(dc, it->second, size);
    // The bitmap must leave the device before it is handed over, since a bitmap can be selected
    // into only one device at a time and can't be deleted while selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bmp;
}

// Draws the icon to a bitmap and converts it pixel by pixel. When the bitmap can't be made or its
// pixels can't be read, the result stays empty, so callers need only test for that.
std::vector<std::uint8_t> suiteIconPixels(const std::string& name, int size) {
    std::vector<std::uint8_t> out;
    HBITMAP bmp = drawSuiteIcon(name, size);
    if (!bmp) return out;
    plat::gfx::PixelView px;
    if (plat::gfx::bitmapPixels(bmp, px)) {
        // Four bytes for each pixel: 1024 for size 16 and 9216 for size 48.
        out.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const COLORREF c = px.colorAt(x, y);
                // Only an exact match counts as transparent. Such pixels become four zeros, so no
                // key colour is left under the zero alpha; all others are fully opaque.
                const bool clear = c == kSuiteIconKey;
                out.push_back(clear ? 0 : GetRValue(c));
                out.push_back(clear ? 0 : GetGValue(c));
                out.push_back(clear ? 0 : GetBValue(c));
                out.push_back(clear ? 0 : 255);
            }
        }
    }
    DeleteObject(bmp);
    return out;
}

HIMAGELIST suiteImageList(const std::vector<std::string>& names, int size) {
    if (!validSize(size)) return 0;
    // All names are checked before the list exists, so an unknown one needs no clean-up.
    for (const std::string& n : names) {
        if (!isSuiteIcon(n)) return 0;
    }
    // Room for at least one image is requested even for an empty vector, which therefore yields a
    // valid list without images.
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK,
                                       static_cast<int>(std::max<std::size_t>(names.size(), 1)), 4);
    if (!list) return 0;
    for (const std::string& n : names) {
        HBITMAP bmp = drawSuiteIcon(n, size);
        // Each bitmap is exactly one image wide, so it takes one slot and an image's index equals
        // its position in names; a repeated name gets a slot each time.
        const int at = ImageList_AddMasked(list, bmp, kSuiteIconKey);
        DeleteObject(bmp);
        // Also reached when drawSuiteIcon returned 0, as adding a null bitmap gives -1. The list
        // is given up whole, because a skipped image would shift every later index.
        if (at < 0) {
            ImageList_Destroy(list);
            return 0;
        }
    }
    return list;
}

}  // namespace ui
