/*
 * Keeps a block of text in a rectangle: wraps it to the width, draws, erases and marks it, hands
 * it to an installed editor for typing, and reads and writes its records. The text stays one
 * string, and its lines are an array of start positions in that string, rebuilt by
 * updateLineBreaks when drawTextLines runs while layoutStale is set. Code that changes the text,
 * the corners or the font must therefore set that flag or supply matching line starts. Sizes come
 * from the run's measuring device, while drawing goes to the device passed in. An edit runs
 * through beginTextEdit, takeEditedText and endTextEdit, in that order.
 */
#include "editor/model/textbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/draw/records.h"
#include "editor/foundation/zfile.h"
#include "editor/model/text.h"
#include "editor/model/textwrap.h"

namespace {

// The font of the box's display properties at the angle.
fontSpec displayFont(const displayInfo& d, int angle) {
    fontSpec f;
    f.face = d.FontName;
    f.size = d.FontHeight;
    f.angle = angle;
    return f;
}

// Width and height of a text at size 100 in the font (full-width measuring).
void measure(const char* s, int n, const fontSpec& f, int* width, int* height) {
    *width = *height = 0;
    // Without a device or characters both results stay 0. Callers rely on this: updateLineBreaks
    // and drawTextLines take a zero size as "cannot measure now" and stop.
    drawenv* dev = textBoxMeasurer();
    if (!dev || n <= 0) return;
    std::string piece(s, static_cast<std::size_t>(n));
    int a = 0, cw = 0;
    dev->textExtent(piece.c_str(), 100, 0, height, width, &a, &cw, nullptr, nullptr, nullptr, &f, 1);
}

// One editor serves all boxes. It is not owned here: boxes open and close it but do not delete it.
textBoxEditor* installedEditor = nullptr;

// The stamp is compared with the one a box stored at its last layout, to notice that the layer has
// changed since. A layer number out of range answers 0.
int layerTimeStamp(int layer) {
    if (layer < 0 || layer >= LAYER_COUNT) return 0;
    return static_cast<int>(theLayers().layer(layer).timeStamp);
}

// The two corners of a box may lie in any order, so geometry goes through here first: (10,2) and
// (4,8) give 4,2,10,8.
box normalizedBox(point a, point b) {
    return box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void shift(box& r, const point* offset) {
    if (!offset) return;
    r.x1 += offset->x;
    r.x2 += offset->x;
    r.y1 += offset->y;
    r.y2 += offset->y;
}

}  // namespace

// With a rectangle the text is wrapped into it; without one the box starts at the origin and is
// sized around the text, which then counts as a single line.
textbox::textbox(const char* textValue, const box* r, int layerIndex) : zrect(layerIndex), layer(layerIndex) {
    body = textValue ? textValue : "";
    layerStamp = layerTimeStamp(layerIndex);
    layoutStale = 0;
    if (r) {
        corner1 = point{r->x1, r->y1};
        corner2 = point{r->x2, r->y2};
        // No line starts are known yet: the first drawing wraps the text.
        layoutStale = 1;
    } else {
        corner1 = corner2 = point{0, 0};
        fitToText();
        const int start = 0;
        setLineStarts(&start, 1);
    }
}

// The copy is marked stale, so it wraps again at its first drawing, and it does not take over a
// running edit or a drawn selection outline.
textbox::textbox(const textbox& other)
    : zrect(other),
      layer(other.layer),
      hJust(other.hJust),
      vJust(other.vJust),
      body(other.body),
      lineCount(other.lineCount),
      selectionDrawn(0),
      layoutStale(1),
      needsSizing(other.needsSizing),
      layerStamp(other.layerStamp) {
    // Each box deletes its own array, so the starts are copied, not shared. Without an array the
    // count must be 0, because drawTextLines indexes lineStarts by lineCount.
    if (other.lineStarts && other.lineCount > 0) {
        lineStarts = new int[other.lineCount];
        std::copy(other.lineStarts, other.lineStarts + other.lineCount, lineStarts);
    } else {
        lineCount = 0;
    }
}

// Answers the editor installed before, so that a caller can put it back afterwards. Null is
// allowed and makes beginTextEdit answer 0.
textBoxEditor* setTextBoxEditor(textBoxEditor* editor) {
    textBoxEditor* previous = installedEditor;
    installedEditor = editor;
    return previous;
}

// The editor was opened with a reference to this box, so it is closed before the box goes. What
// was typed since the last takeEditedText is dropped.
textbox::~textbox() {
    if (editing && installedEditor) installedEditor->close();
    delete[] lineStarts;
}

// Texts are laid out on the run's measuring device only: the box's line breaks and bounds must not
// depend on the window that happens to be drawing.
drawenv* textBoxMeasurer() { return measuringDevice(); }

// Answers 1 only when the editor really opened. The text is edited unturned, at angle 0, whatever
// the box's orientation, with tab stops four widths of "A" apart as in the drawing.
int textbox::beginTextEdit() {
    drawenv* dev = textBoxMeasurer();
    if (!dev || !installedEditor) return 0;
    box area;
    editorRect(&area);
    const displayInfo d = display.effective();
    int cw = 0, h = 0;
    measure("A", 1, displayFont(d, 0), &cw, &h);
    const COLORREF background = d.Fill ? d.FillColor : dev->backgroundColor();
    if (!installedEditor->open(*this, area, body, displayFont(d, 0), background, d.LineColor, 4 * cw)) return 0;
    // Set only after a successful open, because the destructor and endTextEdit close the editor on
    // the strength of this flag.
    editing = 1;
    return 1;
}

// Takes text and line breaks over without closing the editor, so it can be called during an edit.
// Answers 1 when the text differs from the box's.
int textbox::takeEditedText() {
    if (!editing || !installedEditor) return 0;
    const std::string edited = installedEditor->editedText();
    const int changed = edited != body ? 1 : 0;
    if (changed) body = edited;
    // The starts are taken even when the text is unchanged, as they must fit the body just stored.
    // Clearing layoutStale then keeps the editor's breaks for the next drawing instead of wrapping
    // again.
    const std::vector<int> starts = installedEditor->editedLineStarts();
    setLineStarts(starts.data(), static_cast<int>(starts.size()));
    layoutStale = 0;
    return changed;
}

// The text must be fetched before the editor is closed. The flag is cleared even if no editor is
// installed any more.
int textbox::endTextEdit() {
    const int changed = takeEditedText();
    if (editing && installedEditor) installedEditor->close();
    editing = 0;
    return changed;
}

// Answers 1 for assignment to itself and 0 after copying. Unlike the copy constructor it takes the
// line starts together with their stale flag, so a valid layout stays valid.
int textbox::assignBox(const textbox& other) {
    if (&other == this) return 1;
    gprim::assign(other);
    corner1 = other.corner1;
    corner2 = other.corner2;
    layer = other.layer;
    hJust = other.hJust;
    vJust = other.vJust;
    body = other.body;
    setLineStarts(other.lineStarts, other.lineStarts ? other.lineCount : 0);
    needsSizing = other.needsSizing;
    layoutStale = other.layoutStale;
    layerStamp = other.layerStamp;
    selectionDrawn = 0;
    return 0;
}

// The two letters follow from the orientation alone, so code that changes the orientation has to
// call this again. drawTextLines does not read them: it picks its starting corner from the
// orientation and draws with 'l' and 't'.
void textbox::justifyForOrientation() {
    switch (orientation) {
    case 900:
        hJust = 'r';
        vJust = 't';
        break;
    case 1800:
        hJust = 'r';
        vJust = 'b';
        break;
    case 2700:
        hJust = 'l';
        vJust = 'b';
        break;
    default:
        hJust = 'l';
        vJust = 't';
        break;
    }
}

// Null or a count below 1 leaves no array and a count of 0. The new array is filled before the old
// one is deleted, so `starts` may point into the box's own array.
void textbox::setLineStarts(const int* starts, int count) {
    int* copy = nullptr;
    if (starts && count > 0) {
        copy = new int[count];
        std::copy(starts, starts + count, copy);
    } else {
        count = 0;
    }
    delete[] lineStarts;
    lineStarts = copy;
    lineCount = count;
}

// An equal text returns early and keeps the layout; null counts as the empty text. Only a box that
// was empty is sized to its new text, otherwise the corners stay and the text is wrapped anew
// within them.
void textbox::setText(const char* s) {
    const std::string next = s ? s : "";
    if (next == body) return;
    const bool wasEmpty = body.empty();
    body = next;
    layoutStale = 1;
    if (wasEmpty) fitToText();
}

void textbox::setRect(const box* r) {
    if (!r) return;
    corner1 = point{r->x1, r->y1};
    corner2 = point{r->x2, r->y2};
    layoutStale = 1;
}

// Sizes the box for the text as one line, taking corner1 as the middle of its left side. With
// corner1 at (100,200) and a text 80 wide and 21 high, half the height is 10, so corner1 becomes
// (100,190) and corner2 (180,210), then (186,216) with the margins. An empty text collapses the
// box to corner1.
void textbox::fitToText() {
    if (body.empty()) {
        corner2 = corner1;
        return;
    }
    const displayInfo d = display.effective();
    // The added blank leaves some slack, so that the text is not measured to its last unit.
    const std::string measured = body + " ";
    int width = 0, height = 0;
    measure(measured.c_str(), static_cast<int>(measured.size()), displayFont(d, 0), &width, &height);
    corner2.x = corner1.x + width;
    corner2.y = corner1.y + height / 2;
    corner1.y = corner1.y - height / 2;
    // 6 is twice the margin of 3 that editorRect and drawTextLines take off each side, so the
    // width left for the text is the width measured.
    corner2.x += 6;
    corner2.y += 6;
}

// Answers the area the text is laid out in, as if it were not turned. The editor opens on it and
// updateLineBreaks takes its wrapping width from it, so both work with the same width.
void textbox::editorRect(box* out) const {
    if (!out) return;
    box r = normalizedBox(corner1, corner2);
    if (orientation == 900 || orientation == 2700) {
        // A text turned by 900 or 2700 runs along the vertical sides, so width and height are
        // swapped about the centre. The box 0,0,100,40 has its centre at (50,20) and becomes
        // 30,-30,70,70, then 33,-27,67,67 inside the margins.
        const long cx = (static_cast<long>(r.x1) + r.x2) / 2, cy = (static_cast<long>(r.y1) + r.y2) / 2;
        const long w = static_cast<long>(r.x2) - r.x1, h = static_cast<long>(r.y2) - r.y1;
        r = box{static_cast<int>(cx - h / 2), static_cast<int>(cy - w / 2), static_cast<int>(cx - h / 2 + h),
                static_cast<int>(cy - w / 2 + w)};
    }
    r.x1 += 3;
    r.y1 += 3;
    r.x2 -= 3;
    r.y2 -= 3;
    *out = r;
}

void textbox::updateLineBreaks() {
    if (!textBoxMeasurer()) return;
    const int stamp = layerTimeStamp(layer);
    // A layer changed since the last layout may have another font. This matters only to a box that
    // inherits all its display properties.
    if (stamp > layerStamp && display.inheritsAll()) {
        layerStamp = stamp;
        layoutStale = 1;
    }
    if (!layoutStale) return;
    const displayInfo d = display.effective();
    const fontSpec f = displayFont(d, 0);
    int cw = 0, h = 0;
    measure("A", 1, f, &cw, &h);
    // A device that cannot measure now (a window not open for drawing) leaves the layout to the
    // next drawing instead of fixing every line at no width.
    if (cw <= 0) return;
    // Cleared only now that measuring has worked; the returns above leave the flag set, so the
    // next drawing tries again.
    layoutStale = 0;
    const int tab = 4 * std::max(cw, 1);
    box r;
    editorRect(&r);
    // A box narrower than its margins would give a negative width: 5 wide leaves -1, which becomes
    // 1.
    const int width = std::max(r.x2 - r.x1, 1);
    const std::vector<wrappedLine> lines = wrapTextLines(body, width, tab, [&](const char* s, int n) {
        int w = 0, hh = 0;
        measure(s, n, f, &w, &hh);
        return w;
    });
    std::vector<int> starts;
    starts.reserve(lines.size());
    // Only the starts are kept. drawTextLines takes the end of a line from the start of the next
    // one, or from the end of the text.
    for (const wrappedLine& l : lines) starts.push_back(l.start);
    setLineStarts(starts.data(), static_cast<int>(starts.size()));
}

namespace {

// Draws one line with its tabs: each piece at the pen, which then moves to the next tab stop
// along the font's angle.
void drawTabbedLine(drawenv* dev, const std::string& lineText, point at, int tab, const fontSpec& f, box* clip,
                    int draw) {
    std::size_t from = 0;
    // Distance from the line's start to the pen, measured along the text. `at` itself stays fixed
    // and each piece is placed from it.
    int advanced = 0;
    while (true) {
        const std::size_t t = lineText.find('\t', from);
        const std::string piece = lineText.substr(from, t == std::string::npos ? std::string::npos : t - from);
        point p = at;
        switch (f.angle) {
        case 900: p.y -= advanced; break;
        case 1800: p.x -= advanced; break;
        case 2700: p.y += advanced; break;
        default: p.x += advanced; break;
        }
        if (!piece.empty()) dev->drawTextClipped(piece.c_str(), p.x, p.y, 'l', 't', &f, clip, draw);
        if (t == std::string::npos) break;
        int w = 0, h = 0;
        measure(piece.c_str(), static_cast<int>(piece.size()), f, &w, &h);
        const int x = advanced + w;
        // Goes to the next stop after the piece. With stops every 40, a piece ending at 25
        // continues at 25 - 25 + 40 = 40, and one ending exactly at 40 continues at 80, so a tab
        // always moves the pen.
        advanced = x - (tab > 0 ? x % tab : 0) + tab;
        from = t + 1;
    }
}

}  // namespace

// Serves both drawing (draw 1) and erasing (draw 0); the flag is handed on to the device with each
// piece. The line breaks are brought up to date first.
void textbox::drawTextLines(drawenv* dev, int draw, const point* offset) {
    if (body.empty() || !dev) return;
    updateLineBreaks();
    box r = normalizedBox(corner1, corner2);
    shift(r, offset);
    // The same margin as in editorRect, so the lines get the width they were wrapped for. The
    // shrunken box is also the clip of each line.
    r.x1 += 3;
    r.y1 += 3;
    r.x2 -= 3;
    r.y2 -= 3;
    const displayInfo d = display.effective();
    int cw = 0, h = 0;
    measure("A", 1, displayFont(d, 0), &cw, &h);
    // Nothing can be placed without a size, and the row count below divides by h.
    if (h <= 0 || cw <= 0) return;
    point start{r.x1, r.y1};
    point step{0, h};
    int rows = std::abs(r.y2 - r.y1) / h;
    // Each orientation has its own corner for the first line and its own direction for the
    // following ones. With a line height of 20, a text at 900 starts at the bottom left and each
    // further line lies 20 to the right, so its rows are counted across the width.
    switch (orientation) {
    case 900:
        start = point{r.x1, r.y2};
        step = point{h, 0};
        rows = std::abs(r.x2 - r.x1) / h;
        break;
    case 1800:
        start = point{r.x2, r.y2};
        step = point{0, -h};
        break;
    case 2700:
        start = point{r.x2, r.y1};
        step = point{-h, 0};
        rows = std::abs(r.x2 - r.x1) / h;
        break;
    default: break;
    }
    const fontSpec f = displayFont(d, orientation);
    const int tab = 4 * cw;
    const int size = static_cast<int>(body.size());
    point at = start;
    // `rows` counts the lines that fit whole, and `<=` lets one more begin, to be cut by the clip
    // box. An inside height of 50 with lines of 20 gives 2 rows, so up to three lines are drawn.
    for (int i = 0; i < lineCount && i <= rows; ++i) {
        // The starts are stored apart from the text and may come from the editor, so they are held
        // within it; substr throws on a start past the end. With 10 characters and starts 0 and
        // 14, the first line takes all 10 and the second is empty.
        const int from = std::clamp(lineStarts[i], 0, size);
        const int to = i + 1 < lineCount ? std::clamp(lineStarts[i + 1], from, size) : size;
        std::string lineText = body.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
        // The line end and the blanks where the line was broken are not drawn.
        const std::size_t cut = lineText.find_first_of("\r\n");
        if (cut != std::string::npos) lineText.resize(cut);
        while (!lineText.empty() && lineText.back() == ' ') lineText.pop_back();
        if (lineText.find('\t') == std::string::npos) {
            if (!lineText.empty()) dev->drawTextClipped(lineText.c_str(), at.x, at.y, 'l', 't', &f, &r, draw);
        } else {
            drawTabbedLine(dev, lineText, at, tab, f, &r, draw);
        }
        at.x += step.x;
        at.y += step.y;
    }
}

// The edges do not count as inside, so a box without width or height is never hit here.
int textbox::hitsInside(point* p) {
    if (!p) return 0;
    const box r = normalizedBox(corner1, corner2);
    return p->x > r.x1 && p->x < r.x2 && p->y > r.y1 && p->y < r.y2 ? 1 : 0;
}

int textbox::rotate90(point* pivot, int ignored) {
    const int rc = zrect::rotate90(pivot, ignored);
    // Has to follow the base call, because the letters are chosen from the orientation as it
    // stands after the turn. The wrapping width may have changed too, hence the stale layout.
    justifyForOrientation();
    layoutStale = 1;
    return rc;
}

// Draws at the box's own orientation and moves it by the offset only; pivot, angle and mirroring
// are ignored. Answers 1 when the clip box misses it, else 0. Frame or fill goes first, so that
// the text lies on top.
int textbox::drawWith(drawenv* dev, const displayInfo* d, point* offset, point* pivot, int angle, int mirrored,
                      int copyMode, int keepColour, int fill, box* clip) {
    (void)pivot;
    (void)angle;
    (void)mirrored;
    if (!dev || !d) return 0;
    if (clip && !intersectsRect(offset, clip)) return 1;
    if (needsSizing) {
        fitToText();
        needsSizing = 0;
    }
    box r = normalizedBox(corner1, corner2);
    shift(r, offset);
    // The device is shared with other drawing, so the four settings changed below are noted here
    // and put back at the end.
    const COLORREF pen = dev->penColor;
    const int style = dev->lineStyle;
    const int rop = dev->rasterOp;
    const int width = dev->lineWidth;
    // The outline left by drawSelected belongs to a box without a frame, so drawing the box again
    // would not cover it. It is erased first.
    if (selectionDrawn) {
        dev->setRasterOp(ROP_COPY);
        dev->eraseRect(&r);
        selectionDrawn = 0;
    }
    if (copyMode) dev->setRasterOp(ROP_COPY);
    const bool fillOn = d->Fill && fill;
    // An empty box gets its frame even when the display has none, as there would be nothing to see
    // otherwise.
    if (d->Frame || body.empty() || fillOn) {
        if (!keepColour) dev->setPenColor(d->FrameColor);
        dev->setLineWidth(d->FrameWidth);
        dev->setLineStyle(d->FrameStyle);
        int fh = 0, fw = 0;
        measure("A", 1, displayFont(*d, 0), &fw, &fh);
        const int radius = fh / 2;
        if (!fillOn) {
            if (d->FrameRounded) dev->drawRoundRect(&r, radius, radius);
            else dev->drawRect(&r);
        } else {
            const COLORREF fillColour = d->FillColor;
            if (d->FrameRounded) dev->fillRoundRect(&r, radius, &fillColour);
            else dev->fillRect(&r, &fillColour);
        }
    }
    // With keepColour the caller's pen colour holds for frame and text alike; a fill still uses
    // the display's own colour.
    if (!keepColour) dev->setPenColor(d->LineColor);
    drawTextLines(dev, 1, offset);
    dev->setPenColor(pen);
    dev->setLineWidth(width);
    dev->setLineStyle(style);
    dev->setRasterOp(rop);
    return 0;
}

// The area is widened by the frame width plus 1, so that the part of a thick frame lying outside
// the corners goes too. The lines are then drawn once more in the background colour with draw 0.
int textbox::eraseAt(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) {
    if (!dev) return 0;
    const displayInfo d = display.effective();
    box r = normalizedBox(corner1, corner2);
    shift(r, offset);
    r.inflate(d.FrameWidth + 1);
    const int rop = dev->setRasterOp(ROP_COPY);
    dev->eraseFilledRect(&r);
    const COLORREF pen = dev->setPenColor(dev->backgroundColor());
    drawTextLines(dev, 0, offset);
    dev->setPenColor(pen);
    dev->setRasterOp(rop);
    (void)pivot;
    (void)angle;
    (void)mirrored;
    return 0;
}

int textbox::drawSelected(drawenv* dev, point* offset, box* clip) {
    if (!dev) return 0;
    if (clip && !intersectsRect(offset, clip)) return 1;
    const int width = dev->lineWidth;
    const int rop = dev->rasterOp;
    const COLORREF pen = dev->setPenColor(theLayers().layer(LAYER_SELECTION).info.LineColor);
    // Copy mode and keepColour are on and fill is off, so the selection colour set just before is
    // asked to hold for the drawing and the box is not filled.
    draw(dev, offset, nullptr, 0, 0, 1, 1, 0, clip);
    const displayInfo d = display.effective();
    // A box without a frame gets a thin outline to show its extent. The flag is set after the draw
    // call, since drawWith clears it, and makes the next drawWith erase the outline.
    if (!d.Frame) {
        box r = normalizedBox(corner1, corner2);
        shift(r, offset);
        dev->setRasterOp(ROP_COPY);
        dev->setLineWidth(0);
        int fw = 0, fh = 0;
        measure("A", 1, displayFont(d, 0), &fw, &fh);
        if (d.FrameRounded) dev->drawRoundRect(&r, fh / 3, fh / 3);
        else dev->drawRect(&r);
        selectionDrawn = 1;
    }
    dev->setLineWidth(width);
    dev->setPenColor(pen);
    dev->setRasterOp(rop);
    return 0;
}

// The outline inverts what is under it, so a second call at the same place removes it again.
int textbox::drawInverted(drawenv* dev, point* offset, point*, int, int) {
    if (!dev) return 0;
    box r = normalizedBox(corner1, corner2);
    shift(r, offset);
    const int rop = dev->setRasterOp(ROP_INVERT);
    dev->drawRect(&r);
    dev->setRasterOp(rop);
    return 0;
}

// "s layer x y letters size text...": the text is the rest of the line.
int textbox::readLegacyRecord(zfile* f, char* line, int len, int* err) {
    if (err) *err = 0;
    if (!line) return 0;
    const std::vector<std::string> fl = primrecord::fields(line);
    int lay = 0, x = 0, y = 0, sizePercent = 0;
    // Seven fields are needed, so a record without any text is refused, and the box is left as it
    // was. The letters field is only checked for its length.
    bool ok = fl.size() >= 7 && primrecord::number(fl[1], &lay) && primrecord::number(fl[2], &x) &&
              primrecord::number(fl[3], &y) && fl[4].size() <= 99 && primrecord::number(fl[5], &sizePercent);
    if (!ok) {
        if (err) *err = msgTextInvalidFormat;
        return primrecord::readNext(f, line, len, err);
    }
    // The text: the line after the sixth field, without the blanks before it.
    const char* p = line;
    for (int field = 0; field < 6; ++field) {
        while (*p == ' ' || *p == '\t') ++p;
        while (*p && *p != ' ' && *p != '\t') ++p;
    }
    while (*p == ' ' || *p == '\t') ++p;
    // The text is taken from the raw line, not from the split fields, so that blanks inside it
    // survive. It ends at the line end or after 1023 bytes.
    const std::size_t n = std::min<std::size_t>(std::strcspn(p, "\r\n"), 1023);
    if (lay < 0 || lay >= LAYER_COUNT) lay = LAYER_TEXT1;
    layer = lay;
    display.resetToLayer();
    display.setLayerDefault(&theLayers().layer(lay).info);
    displayInfo* own = display.ensureOwn();
    *own = theLayers().layer(lay).info;
    // The size percentage goes into a font height of the box's own: a layer height of 80 at 150
    // percent gives 120. With inheritance off, the box no longer follows the layer.
    own->FontHeight = static_cast<int>(static_cast<long>(own->FontHeight) * sizePercent / 100);
    display.inherit = 0;
    corner1 = corner2 = point{x, y};
    body.assign(p, n);
    fitToText();
    needsSizing = 1;
    // A legacy text is a single line, so its one start is stored as a finished layout.
    const int start = 0;
    setLineStarts(&start, 1);
    layoutStale = 0;
    layerStamp = layerTimeStamp(lay);
    justifyForOrientation();
    return primrecord::readNext(f, line, len, err);
}

// "t layer x1 y1 x2 y2 orientation length [display]", then exactly `length` bytes of text.
int textbox::parseRecord(zfile* f, char* line, int len, int* err) {
    if (err) *err = 0;
    if (!line) return 0;
    const std::vector<std::string> fl = primrecord::fields(line);
    int v[7] = {0, 0, 0, 0, 0, 0, 0};
    // The number of values read decides the form: 7 or more is the full record, 5 or 6 the short
    // one, fewer is an error.
    const int got = primrecord::numbers(fl, 1, 7, v);
    int lay = LAYER_TEXT2, x1 = 0, y1 = 0, x2 = 0, y2 = 0, turn = 0;
    long length = 0;
    if (got >= 7) {
        lay = v[0];
        x1 = v[1];
        y1 = v[2];
        x2 = v[3];
        y2 = v[4];
        turn = v[5];
        length = v[6];
    } else if (got >= 5) {
        // Five numbers: the corners and the orientation on TEXT2, with no text after them.
        x1 = v[0];
        y1 = v[1];
        x2 = v[2];
        y2 = v[3];
        turn = v[4];
    } else {
        if (err) *err = msgTextInvalidFormat;
        return primrecord::readNext(f, line, len, err);
    }
    if (lay < 0 || lay >= LAYER_COUNT) lay = LAYER_TEXT2;
    layer = lay;
    // Only the three quarter turns are accepted; any other value reads as 0.
    orientation = (turn == 900 || turn == 1800 || turn == 2700) ? turn : 0;
    justifyForOrientation();
    corner1 = point{x1, y1};
    // A provisional box of 10 by 10. The second corner from the record replaces it only after the
    // text has been read, so a record of length 0 keeps this one.
    corner2 = point{x1 + 10, y1 + 10};
    display.resetToLayer();
    display.setLayerDefault(&theLayers().layer(lay).info);
    bool ownDisplay = false;
    for (std::size_t i = 1; i < fl.size(); ++i) {
        if (fl[i].find("d_info") != std::string::npos) {
            display.parseText(fl[i].c_str());
            ownDisplay = true;
            break;
        }
    }
    // A box that follows its layer notes the layer's present stamp, so only a later change to the
    // layer counts as new.
    if (!ownDisplay) layerStamp = layerTimeStamp(lay);
    body.clear();
    if (length > 0 && f) {
        std::string bytes;
        char chunk[4096];
        unsigned long left = static_cast<unsigned long>(length);
        while (left > 0) {
            // Reading in pieces lets memory grow with the bytes the file really holds, not with
            // the length it claims. A length of 10000 is read as 4096, 4096 and 1808.
            const std::size_t want = left < sizeof chunk ? left : sizeof chunk;
            unsigned n = 0;
            if (int e = f->read(chunk, 1, want, &n)) {
                if (err) *err = e;
                bytes.clear();
                break;
            }
            bytes.append(chunk, n);
            left -= n;
            if (n < want) {
                // The file ends inside the text: the record is damaged, not a shorter text.
                if (err) *err = msgCannotReadItems;
                bytes.clear();
                break;
            }
        }
        if (err && *err) return primrecord::readNext(f, line, len, err);
        body = bytes;
        corner2 = point{x2, y2};
    }
    layoutStale = 1;
    return primrecord::readNext(f, line, len, err);
}

int textbox::writeRecord(zfile* f) {
    if (!f) return 0;
    // The length counts bytes, line ends included, so "ab", a line end and "cd" are written as 5.
    // parseRecord depends on it to find the end of the text. The first write error is returned at
    // once.
    if (int e = f->printf("t %d %d %d %d %d %d %d", layer, corner1.x, corner1.y, corner2.x, corner2.y, orientation,
                          static_cast<int>(body.size())))
        return e;
    if (int e = display.writeText(f)) return e;
    if (int e = f->printf("\n")) return e;
    if (!body.empty()) {
        if (int e = f->write(body.data(), 1, body.size())) return e;
    }
    // This closing line end is not part of the counted length.
    return f->printf("\n");
}

// A hit found by the base class is answered first. Otherwise a point inside counts as well, but
// not while the box is being edited.
int textbox::hitTest(point* p, int tolerance, pickRecord* out) {
    const int rc = zrect::hitTest(p, tolerance, out);
    if (rc || editor || editing) return rc;
    return hitsInside(p);
}

int textbox::resizeTo(point* p, int kind) {
    zrect::resizeTo(p, kind);
    layoutStale = 1;
    return 1;
}

// Gives the corners as stored, without ordering them, so x1 may be greater than x2 here and in
// getBounds.
box* textbox::boundsBox(box* out) {
    if (out) *out = box{corner1.x, corner1.y, corner2.x, corner2.y};
    return out;
}

int textbox::getBounds(int* x1, int* y1, int* x2, int* y2) {
    if (x1) *x1 = corner1.x;
    if (y1) *y1 = corner1.y;
    if (x2) *x2 = corner2.x;
    if (y2) *y2 = corner2.y;
    return 0;
}

int textbox::applyDisplay(displayInfo* d, displayMask set, displayMask inheritBits) {
    // The new properties may bring another font, and the old line breaks were measured with the
    // former one.
    layoutStale = 1;
    return zrect::applyDisplay(d, set, inheritBits);
}
