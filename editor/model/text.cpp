/*
 * Measures, draws, erases, moves, reads and writes a string placed at an anchor, with letters for
 * its direction and justification. Drawing runs from draw to drawWith, which sets up the device,
 * then paints frame, characters and overbars; drawUpright is the parallel path for text kept level
 * while its owner turns. Both size their frames through layoutBox, which depends on measure, and
 * measure in turn obeys the textBoundsScope objects alive at that moment. Angles are tenths of a
 * degree, y grows downward, and value 2 in textFlags means str is borrowed and must not be freed.
 */
#include "editor/model/text.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/draw/records.h"
#include "editor/foundation/zfile.h"
#include "runtime/textutil.h"

namespace {

// Brings an angle into 0 to 3599, so callers can compare with 900, 1800 and 2700 exactly. The
// remainder of a negative number is negative in C++, hence the second step: -900 stays -900 and
// then becomes 2700.
int normalAngle(int a) {
    a %= 3600;
    return a < 0 ? a + 3600 : a;
}

// A null offset counts as no displacement, which lets the drawing and layout methods pass their
// optional offset straight through.
point plus(const point* a, const point& b) {
    point r = b;
    if (a) {
        r.x += a->x;
        r.y += a->y;
    }
    return r;
}

// Mirroring exchanges the two side letters; 'c' and anything else come back unchanged.
int swapLeftRight(int j) { return j == 'l' ? 'r' : j == 'r' ? 'l' : j; }

// Sizes are held as long but the device takes int, so larger values stop at INT_MAX instead of
// wrapping. There is no lower limit here.
int clampSize(long s) { return s > INT_MAX ? INT_MAX : static_cast<int>(s); }

const char* skipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// A decimal number at *p (leading blanks skipped); 1 and the value when one was there.
int readNumber(const char*& p, long* out) {
    p = skipBlanks(p);
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(p, &end, 10);
    if (end == p) return 0;
    // A number too large for int still counts as read, with the value 0, so the fields after it
    // keep their places. The range test is needed besides ERANGE because long may be wider than
    // int.
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN) v = 0;
    p = end;
    *out = v;
    return 1;
}

// A word at *p (leading blanks skipped), as the range [start, end).
int readWord(const char*& p, const char** start, const char** end) {
    p = skipBlanks(p);
    // At the end of the line the function fails without touching start and end, so callers give
    // them a value first.
    if (!*p || *p == '\r' || *p == '\n') return 0;
    *start = p;
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    *end = p;
    return 1;
}

}  // namespace

// A new text starts empty without a heap copy: most are given their string at once (an attribute
// read from a file, three or four a part), and the empty literal is held as "not owned".
text::text(int layerIndex) : gprim(layerIndex), layer(layerIndex), textFlags(2), str(const_cast<char*>("")) {}

text::text(const char* s) : gprim(LAYER_SYMBOLS), layer(0), hJust('l') { setString(s); }

text::text(const text& other)
    : gprim(other),
      layer(other.layer),
      orient(other.orient),
      hJust(other.hJust),
      vJust(other.vJust),
      textFlags(other.textFlags),
      anchor(other.anchor),
      extent(other.extent),
      size(other.size) {
    // A borrowed string is shared by pointer, matching the flag copied above; an owned one is
    // duplicated so that the two objects never free the same buffer.
    if (other.textFlags & 2) str = other.str;
    else str = strDup(other.str ? other.str : "");
}

void text::setString(const char* s) {
    // Setting an owned string to itself needs no work. A borrowed string passed back in does go
    // on, and so becomes an owned copy.
    if (s == str && !(textFlags & 2)) return;
    // The copy is made before the old buffer is freed, because s may point into that buffer, for
    // example at its tail. Null is stored as an empty string.
    char* copy = strDup(s ? s : "");
    if (!(textFlags & 2)) delete[] str;
    str = copy;
    textFlags &= static_cast<unsigned char>(~2u);
}

// Keeps the pointer itself, so s must outlive its use here and must not point into the string this
// text owns, which is freed first.
void text::useStaticString(const char* s) {
    if (!(textFlags & 2)) delete[] str;
    str = const_cast<char*>(s ? s : "");
    textFlags |= 2;
}

// Returns 1 when asked to copy onto itself and 0 after a real copy.
int text::copyFrom(const text& o) {
    if (&o == this) return 1;
    orient = o.orient;
    hJust = o.hJust;
    vJust = o.vJust;
    layer = o.layer;
    size = o.size;
    // The string goes first, while textFlags still describes the old one: both setters read the
    // flag to decide whether to free it. Copying the flags afterwards leaves value 2 as the setter
    // put it and brings over the rest.
    if (o.textFlags & 2) useStaticString(o.str);
    else setString(o.str);
    textFlags = o.textFlags;
    anchor = o.anchor;
    extent = o.extent;
    assign(o);
    return 0;
}

// The index is used without a check, so it must name an existing layer; the record readers replace
// a bad one with 0 beforehand. The display settings take their defaults from that layer.
void text::setLayer(int layerIndex) {
    layer = layerIndex;
    display.setLayerDefault(&theLayers().layer(layerIndex).info);
}

// Checks the three letters separately, so one bad letter does not discard the good ones. The
// fallbacks are 'h', 'c' and 'n', and the result is 1 if at least one was used. For 'v', 'x', 'b'
// the text gets 'v', 'c', 'b' and the result is 1.
int text::setLetters(int o, int h, int v) {
    int status = 0;
    if (o != 'd' && o != 'h' && o != 'u' && o != 'v') {
        o = 'h';
        status |= 1;
    }
    if (h != 'c' && h != 'l' && h != 'r') {
        h = 'c';
        status |= 1;
    }
    if (v != 'b' && v != 'n' && v != 't') {
        v = 'n';
        status |= 1;
    }
    orient = o;
    hJust = h;
    vJust = v;
    return status;
}

// Unlike setLetters, this stores the letters as given, so the caller must pass valid ones. A size
// below 1 becomes 100, and a null s keeps the present string.
void text::setPlacement(int layerIndex, int x, int y, int o, int h, int v, long sz, const char* s) {
    setLayer(layerIndex);
    point p{x, y};
    setOrigin(&p);
    orient = o;
    hJust = h;
    vJust = v;
    size = sz < 1 ? 100 : sz;
    if (s) setString(s);
}

// Turns the direction letter into an angle: 'h', or any letter not listed, lies level at 0.
// Callers add the owner's angle to it.
int text::ownAngle() const {
    switch (orient) {
    case 'v': return 900;
    case 'u': return 1800;
    case 'd': return 2700;
    default: return 0;
    }
}

// Drops each backslash, since these only switch an overbar on or off and take no room on the
// drawing. The result is cut to len - 1 characters plus the closing zero; with len 4, "A\BCD"
// gives "ABC".
char* text::plainText(char* buf, int len) const {
    if (!buf || len < 1) return buf;
    int n = 0;
    for (const char* s = str ? str : ""; *s && n < len - 1; ++s) {
        if (*s != '\\') buf[n++] = *s;
    }
    buf[n] = 0;
    return buf;
}

// A backslash counts as a bar switch only on a layer that allows overbars. Elsewhere it is an
// ordinary character, measured and drawn like the others.
int text::hasOverbars() const {
    return str && std::strchr(str, '\\') && theLayers().layer(layer).overbarsAllowed ? 1 : 0;
}

// The result points either into buf or at the text's own string, so it is good only while buf
// lives and the string is unchanged.
const char* text::measuredString(char* buf, int len) const {
    if (hasOverbars()) return plainText(buf, len);
    return str ? str : "";
}

namespace {

// The bounds of printable ASCII texts measured while a scope keeps them.
struct knownBound {
    std::string face;
    int fontHeight = 0, size = 0, angle = 0;
    // Only the length of the string is part of the key, not its characters, so two printable
    // strings of equal length in the same font, size and angle share one entry.
    std::size_t length = 0;
    int h = 0, w = 0, a = 0, cw = 0, d = 0, il = 0;
};
int boundsScopes = 0;  // scopes of measured bounds alive
int keptScopes = 0;    // scopes of kept bounds alive
std::vector<knownBound>& knownBounds() {
    static std::vector<knownBound> known;
    return known;
}

// An empty string is refused as well, so a kept entry has a length of at least 1. Bytes above 0x7E
// fail whether char is signed or not: as negative values they fall below 0x20.
bool printableAscii(const char* s, std::size_t* length) {
    std::size_t n = 0;
    for (; s[n]; ++n)
        if (s[n] < 0x20 || s[n] > 0x7E) return false;
    *length = n;
    return n > 0;
}

}  // namespace

// The two kinds of scope count separately and may nest. A measured scope makes measure ask for
// bounds instead of exact extents; a kept scope lets those bounds be reused, and does nothing
// unless a measured scope is alive too.
textBoundsScope::textBoundsScope(textBounds what) : what_(what) {
    ++(what == textBounds::kept ? keptScopes : boundsScopes);
}
textBoundsScope::~textBoundsScope() {
    if (what_ == textBounds::measured) --boundsScopes;
    else if (--keptScopes == 0) knownBounds().clear();
}

// Without a measuring device all results are 0. Null result pointers are skipped, so callers ask
// only for what they need.
void text::measure(const char* s, int angle, int* height, int* width, int* ascent, int* descent, int* charWidth,
                   int* internalLeading) {
    int h = 0, w = 0, a = 0, cw = 0, a2 = 0, d = 0, il = 0;
    if (drawenv* device = measuringDevice()) {
        const int fontHeight = display.fontHeight(), sized = clampSize(size);
        const std::string& face = display.fontName();
        std::size_t n = 0;
        knownBound* known = nullptr;
        // Exact extents are never kept or looked up, because the list holds bounds that depend on
        // length alone.
        const bool keep = boundsScopes > 0 && keptScopes > 0 && printableAscii(s, &n);
        if (keep) {
            for (knownBound& k : knownBounds())
                if (k.length == n && k.size == sized && k.angle == angle && k.fontHeight == fontHeight &&
                    k.face == face) {
                    known = &k;
                    break;
                }
        }
        if (known) {
            h = known->h, w = known->w, a = known->a, cw = known->cw, d = known->d, il = known->il;
        } else {
            fontSpec fspec;
            fspec.face = face;
            fspec.size = fontHeight;
            fspec.angle = angle;
            if (boundsScopes > 0) {
                device->textExtentBound(s, sized, angle, &h, &w, &a, &cw, &a2, &d, &il, &fspec, 0);
                // The list is searched from the front, so it stops growing at 64 entries; further
                // combinations are simply measured each time.
                if (keep && knownBounds().size() < 64)
                    knownBounds().push_back(knownBound{face, fontHeight, sized, angle, n, h, w, a, cw, d, il});
            } else {
                device->textExtent(s, sized, angle, &h, &w, &a, &cw, &a2, &d, &il, &fspec, 0);
            }
        }
    }
    if (height) *height = h;
    if (width) *width = w;
    if (ascent) *ascent = a;
    if (descent) *descent = d;
    if (charWidth) *charWidth = cw;
    if (internalLeading) *internalLeading = il;
}

// Gives the box around the text at its own angle plus the owner's. The signs of W and H say which
// way the text runs from the anchor; the corners are sorted at the end. Without a measuring
// device, out is left untouched.
void text::layoutBox(box* out, point* offset, point* pivotOffset, int angle, int mirror) {
    if (!out || !measuringDevice()) return;
    const int a = normalAngle(ownAngle() + angle);
    point p = plus(offset, anchor);
    char buf[textBufferSize];
    int H = 0, W = 0, D = 0, cw = 0;
    measure(measuredString(buf, sizeof buf), a, &H, &W, nullptr, &D, &cw, nullptr);

    int j = hJust;
    if (mirror) {
        j = swapLeftRight(j);
        // Upright text runs along y, so mirroring left to right should change only the side on
        // which W lies. The swapped letter would also flip H below; negating H here cancels that.
        if (a == 900 || a == 2700) {
            W = -W;
            if (hJust != 'c') H = -H;
        }
    }
    const bool level = a == 0 || a == 1800;
    // W and H are the extents on the page, so justification along the text flips W when it is
    // level and H when it is upright. The 't' case below does the reverse.
    if (j == 'r') {
        if (level) W = -W;
        else H = -H;
    }
    if (vJust == 't') {
        if (level) H = -H;
        else W = -W;
    }
    const bool centred = j == 'c';
    int x1, y1, x2, y2;
    if (a == 0 && !mirror) {
        x1 = p.x - (centred ? W / 2 : 0);
        x2 = x1 + W;
        y1 = p.y;
        y2 = p.y - H;
    } else {
        point centre = plus(offset, pivotOffset ? *pivotOffset : point{});
        // Only the owner's angle moves the anchor. The text's own direction is already in a, which
        // picks the side the box extends to.
        rotatePoint(&p, centre, 0, 0, angle, mirror);
        switch (a) {
        case 900:
            x1 = p.x;
            x2 = p.x - W;
            y1 = p.y + (centred ? H / 2 : 0);
            y2 = y1 - H;
            break;
        case 1800:
            x1 = p.x + (centred ? W / 2 : 0);
            x2 = x1 - W;
            y1 = p.y;
            y2 = p.y + H;
            break;
        case 2700:
            x1 = p.x;
            x2 = p.x + W;
            y1 = p.y - (centred ? H / 2 : 0);
            y2 = y1 + H;
            break;
        default:
            x1 = p.x - (centred ? W / 2 : 0);
            x2 = x1 + W;
            y1 = p.y;
            y2 = p.y - H;
            break;
        }
    }
    // The corners so far put the anchor at the bottom edge. With 'n' it lies on the baseline, so
    // the box moves by the descent: anchor y 100, H 12 and D 3 give 91 to 103 instead of 88 to
    // 100.
    int shift = 0;
    if (vJust == 'n' && level) shift = a == 0 ? D : -D;
    // Sorting the corners undoes negative extents, and a quarter of a character width is added at
    // both ends. For 'r' at x 100 with W 40 and cw 8, the span 100 to 60 becomes 58 to 102.
    out->x1 = (x1 < x2 ? x1 : x2) - cw / 4;
    out->y1 = (y1 < y2 ? y1 : y2) + shift;
    out->x2 = (x1 < x2 ? x2 : x1) + cw / 4;
    out->y2 = (y1 < y2 ? y2 : y1) + shift;
    if (display.frame()) out->inflate(1);
}

// Moves a turned anchor to where level text must start to cover the same place. With angle 900,
// 'c', h 10, w 40 and both signs 1, the point goes 5 down and 20 left.
void text::correctUpright(point* p, int angle, int h, int w, int sx, int sy) const {
    switch (((angle % 3600) + 3600) % 3600) {
    case 900:
        if (hJust == 'c') {
            p->y += sx * h / 2;
            p->x -= sy * w / 2;
        } else if (hJust == 'l') {
            p->x -= sy * w;
        }
        if (vJust == 't') p->y -= sx * h;
        break;
    case 1800:
        if (vJust == 'b' || vJust == 'n') p->y += h;
        break;
    case 2700:
        if (hJust == 'c') {
            p->y += sx * h / 2;
            p->x -= sy * w / 2;
        } else if (hJust == 'r') {
            p->x += w;
        }
        if (vJust == 't') p->y -= h;
        break;
    default: break;
    }
}

// On entry p is the unturned position, on return the place to draw level text. With no turn and no
// mirroring it stays as it was.
void text::uprightPosition(point* offset, point* pivotOffset, int angle, int mirror, point* p, box* given) {
    if (!measuringDevice() || !p) return;
    angle = normalAngle(angle);
    if (angle == 0 && !mirror) return;
    point centre = plus(offset, pivotOffset ? *pivotOffset : point{});
    rotatePoint(p, centre, 0, 0, angle, mirror);
    // With value 1 in textFlags the turned anchor is final and no correction for the text's size
    // follows.
    if (textFlags & 1) return;

    char buf[textBufferSize];
    int ascent = 0, leading = 0;
    measure(measuredString(buf, sizeof buf), 0, nullptr, nullptr, &ascent, nullptr, nullptr, &leading);
    // Internal leading is the blank part at the top of the ascent, so this is nearer the height of
    // the letters themselves.
    const int h = ascent - leading;
    int w;
    if (given) {
        w = given->xmax() - given->xmin();
    } else {
        // The width comes from the layout at angle 0, so it includes the side margins layoutBox
        // adds. A caller that already has the box can pass it as given and save this work.
        box b;
        layoutBox(&b, offset, pivotOffset, 0, mirror);
        w = b.xmax() - b.xmin();
    }
    int sx = 1, sy = 1;
    if (mirror) {
        if (angle == 0 || angle == 1800) sx = -1;
        else sy = -1;
    }
    correctUpright(p, angle, h, w, sx, sy);
}

void text::uprightBox(box* out, point* offset, point* pivotOffset, int angle, int mirror) {
    if (!out || !measuringDevice()) return;
    if (normalAngle(angle) == 0 && !mirror) {
        layoutBox(out, offset, pivotOffset, 0, 0);
    } else {
        point q = plus(offset, anchor);
        uprightPosition(offset, pivotOffset, angle, mirror, &q, nullptr);
        // layoutBox adds the anchor to its offset again, so the anchor is taken off here and the
        // sum comes out at q.
        point moved{q.x - anchor.x, q.y - anchor.y};
        const int keep = hJust;
        // Mirrored text is laid out level with its sides exchanged. layoutBox reads the member, so
        // it is changed for the one call and must be put back.
        if (mirror) hJust = swapLeftRight(hJust);
        layoutBox(out, &moved, pivotOffset, 0, 0);
        hJust = keep;
    }
    if (display.frame()) out->inflate(1);
}

// Takes a move as seen on the drawing and applies the inverse turn, since the anchor is stored in
// the unturned frame of the owner. At 900, moving 10 to the right adds 10 to anchor.y; mirroring
// first reverses dx.
void text::moveInOwnerFrame(int dx, int dy, point*, point*, int angle, int mirror) {
    angle = normalAngle(angle);
    if (angle == 0 && !mirror) {
        anchor.x += dx;
        anchor.y += dy;
        return;
    }
    const int m = mirror ? -1 : 1;
    const int dxm = m * dx;
    switch (angle) {
    case 900:
        anchor.x -= dy;
        anchor.y += dxm;
        break;
    case 1800:
        anchor.x -= dxm;
        anchor.y -= dy;
        break;
    case 2700:
        anchor.x += dy;
        anchor.y -= dxm;
        break;
    default:
        anchor.x += dxm;
        anchor.y += dy;
        break;
    }
}

int text::writeFields(zfile* f) {
    // A null file is not an error: nothing is written and the result is 0.
    if (!f) return 0;
    return f->printf("%d %d %d %c%c%c %ld %s", layer, anchor.x, anchor.y, orient, hJust, vJust, size, str ? str : "");
}

namespace {

// Frame and fill around a text, drawn or erased; every device setting is put back.
void frameText(drawenv* dev, box* r, const displayInfo* d, int fill, int drawIt) {
    if (!dev || !r || !d) return;
    const COLORREF pen = dev->setPenColor(d->FrameColor);
    const int width = dev->setLineWidth(d->FrameWidth);
    const int style = dev->setLineStyle(d->FrameStyle);
    int w = r->xmax() - r->xmin(), h = r->ymax() - r->ymin();
    // Corners are rounded by a third of the shorter side but at least 2: a box of 30 by 12 gets 4,
    // one of 30 by 3 gets 2.
    int radius = (w < h ? w : h) / 3;
    if (radius < 2) radius = 2;
    if (fill && d->Fill) {
        const COLORREF fillBefore = dev->setFillColor(d->FillColor);
        // The filled shapes are outlined with the pen, so without a frame the pen takes the fill
        // colour to hide the outline.
        if (!d->Frame) dev->setPenColor(d->FillColor);
        if (drawIt) {
            if (d->FrameRounded) dev->fillRoundRect(r, radius, nullptr);
            else dev->fillRect(r, nullptr);
        } else {
            if (d->FrameRounded) dev->eraseFilledRoundRect(r, radius);
            else dev->eraseFilledRect(r);
        }
        // This branch draws the outline even if d->Frame is not set, so callers test Frame and
        // Fill before coming here.
        dev->setFillColor(fillBefore);
    } else if (drawIt) {
        if (d->FrameRounded) dev->drawRoundRect(r, radius, radius);
        else dev->drawRect(r);
    } else {
        if (d->FrameRounded) dev->eraseRoundRect(r, radius, radius);
        else dev->eraseRect(r);
    }
    dev->setLineStyle(style);
    dev->setLineWidth(width);
    dev->setPenColor(pen);
}

// Text that would stand on its head uses the level font, so 1800 becomes 0. Mirroring adds half a
// turn: 900 gives 2700, while 0 gives 1800 and therefore 0.
int fontAngleFor(int a, int mirror) {
    int f = normalAngle(a + (mirror ? 1800 : 0));
    return f == 1800 ? 0 : f;
}

}  // namespace

void text::drawFrame(drawenv* dev, box* r, const displayInfo* d, int fill) { frameText(dev, r, d, fill, 1); }
void text::eraseFrame(drawenv* dev, box* r, const displayInfo* d, int fill) { frameText(dev, r, d, fill, 0); }

// Draws or erases the bars from str itself, because the string the callers pass has already lost
// its backslashes. Positions are worked out for level text and then turned by place.
void text::drawOverbars(drawenv* dev, const char*, point* p, int angle, int mirror, int drawIt) {
    if (!dev || !p || !str) return;
    const int a = normalAngle(angle);
    char plain[textBufferSize];
    plainText(plain, sizeof plain);
    int H = 0, W = 0, ascent = 0;
    measure(plain, 0, &H, &W, &ascent, nullptr, nullptr, nullptr);
    // Offsets along the text (u) and across it (v, downward) from the anchor.
    const int u0 = hJust == 'c' ? -W / 2 : hJust == 'r' ? -W : 0;
    const int top = vJust == 'b' ? -H : vJust == 't' ? 0 : -ascent;
    const bool stacked = !dev->fontFaceMatched && (a == 900 || a == 2700);
    // Turns an offset into a device point. At 900 the text runs upward, so u is taken from y and v
    // is added to x.
    auto place = [&](int u, int v) {
        if (mirror) u = -u;
        point q = *p;
        switch (a) {
        case 900:
            q.x += v;
            q.y -= u;
            break;
        case 1800:
            q.x -= u;
            q.y -= v;
            break;
        case 2700:
            q.x -= v;
            q.y += u;
            break;
        default:
            q.x += u;
            q.y += v;
            break;
        }
        return q;
    };
    auto bar = [&](point s, point e) {
        if (drawIt) dev->drawLine(s.x, s.y, e.x, e.y);
        else dev->eraseLine(s.x, s.y, e.x, e.y);
    };
    // Walk the string: each backslash switches the bar; plain characters advance.
    int n = 0;
    bool barred = false;
    int runStart = 0;
    // Measures the characters before a position rather than multiplying by a character width, so
    // bars meet the letters in proportional fonts too.
    auto widthOf = [&](int count) {
        if (count <= 0) return 0;
        std::string part(plain, plain + count);
        int w = 0;
        measure(part.c_str(), 0, nullptr, &w, nullptr, nullptr, nullptr, nullptr);
        return w;
    };
    auto finishRun = [&](int end) {
        if (end <= runStart) return;
        if (stacked) {
            // One character a line: each barred character gets its own bar.
            int cw = 0, ch = 0;
            // The size of an "M" serves as the cell for each line of the stack.
            measure("M", 0, &ch, &cw, nullptr, nullptr, nullptr, nullptr);
            for (int i = runStart; i < end; ++i) {
                point s = place(0, i * ch), e = place(cw, i * ch);
                bar(s, e);
            }
            return;
        }
        point s = place(u0 + widthOf(runStart), top);
        point e = place(u0 + widthOf(end), top);
        bar(s, e);
    };
    // n counts characters of plain, not of str. In "A\BC\D" the bar opens at n 1 and closes at n
    // 3, so it spans from the width of "A" to that of "ABC". The limit matches plainText, so n
    // stays inside plain.
    for (const char* s = str; *s && n < static_cast<int>(sizeof plain) - 1; ++s) {
        if (*s == '\\') {
            // The run must be finished before runStart moves. Two backslashes in a row give an
            // empty run, which draws nothing.
            if (barred) finishRun(n);
            barred = !barred;
            runStart = n;
            continue;
        }
        ++n;
    }
    // A bar that is never switched off reaches to the end of the text.
    if (barred) finishRun(n);
}

// The caller owns the new object; its string follows the sharing rule of the copy constructor.
gprim* text::clone() const { return new text(*this); }

int text::getTextProps(int* layerOut, char* o, char* h, char* v, int* sizeOut) {
    if (layerOut) *layerOut = layer;
    if (o) *o = static_cast<char>(orient);
    if (h) *h = static_cast<char>(hJust);
    if (v) *v = static_cast<char>(vJust);
    if (sizeOut) *sizeOut = clampSize(size);
    return 0;
}

int text::translate(point* delta) {
    if (delta) {
        anchor.x += delta->x;
        anchor.y += delta->y;
    }
    return 0;
}

int text::moveTo(point* p) {
    if (p) anchor = *p;
    return 0;
}

int text::rotate90(point* pivot, int) {
    // 900 is a quarter turn, made about the origin when no pivot is given.
    rotatePoint(&anchor, pivot ? *pivot : point{}, 0, 0, 900, 0);
    return 0;
}

// Reflects the anchor about the pivot's x. A result below *minX, or below 0 without minX, is
// refused with 1 and the anchor stays. With the pivot at 50, x 30 becomes 70, but x 120 would
// become -20 and is refused.
int text::mirror(point* pivot, int* minX) {
    const point c = pivot ? *pivot : point{};
    // Doubling the pivot in int could overflow, so the sum is done in long long and checked before
    // it is stored.
    const long long nx = 2LL * c.x - anchor.x;
    const long long limit = minX ? *minX : 0;
    if (nx < limit || nx > INT_MAX) return 1;
    anchor.x = static_cast<int>(nx);
    return 0;
}

// Draws when copyMode is set and erases otherwise. The result is 1 only when the text lies outside
// clip; a text on a hidden layer gives 0. Both tests come before the first device change, so these
// early returns have nothing to restore.
int text::drawWith(drawenv* dev, const displayInfo* d, point* offset, point* pivot, int angle, int mirrored,
                   int copyMode, int keepColour, int fill, box* clip) {
    if (!dev || !d) return 0;
    if (clip) {
        box b;
        // The qualified call keeps to the bounds computed by this class, even where a derived
        // class overrides the method.
        text::getBounds(&b.x1, &b.y1, &b.x2, &b.y2);
        if (offset) {
            b.x1 += offset->x;
            b.x2 += offset->x;
            b.y1 += offset->y;
            b.y2 += offset->y;
        }
        if (!b.intersect(*clip)) return 1;
    }
    if (!theLayers().isVisible(layer)) return 0;
    const int rop = dev->setRasterOp(ROP_COPY);
    const int a = normalAngle(ownAngle() + angle);
    point p = plus(offset, anchor);
    if (angle || mirrored) rotatePoint(&p, plus(offset, pivot ? *pivot : point{}), 0, 0, angle, mirrored);
    COLORREF pen = 0;
    // With keepColour the pen set by the caller stays in force; drawSelected relies on this for
    // the selection colour.
    if (!keepColour) pen = dev->setPenColor(d->LineColor);
    const fontSpec before = dev->font;
    fontSpec f;
    f.face = d->FontName;
    f.size = d->FontHeight;
    f.angle = fontAngleFor(a, mirrored);
    dev->setFont(&f);
    // Frame and fill come before the characters, as a fill painted later would cover them.
    if (d->Frame || (fill && d->Fill)) {
        box r;
        layoutBox(&r, offset, pivot, angle, mirrored);
        r.inflate(-1);
        if (copyMode) drawFrame(dev, &r, d, fill);
        else eraseFrame(dev, &r, d, fill);
    }
    char buf[textBufferSize];
    const char* s = measuredString(buf, sizeof buf);
    if (copyMode) dev->drawText(s, p.x, p.y, clampSize(size), hJust, vJust, a, mirrored, 0);
    else dev->eraseText(s, p.x, p.y, clampSize(size), hJust, vJust, a, mirrored);
    // Bars need p after it has been turned, and the full angle a, so they follow the characters.
    if (hasOverbars()) drawOverbars(dev, s, &p, a, mirrored, copyMode);
    dev->setFont(&before);
    if (!keepColour) dev->setPenColor(pen);
    dev->setRasterOp(rop);
    return 0;
}

int text::draw(drawenv* dev, point* offset, point* pivot, int angle, int mirrored, int copyMode, int keepColour,
               int fill, box* clip) {
    // A non-null result is used where it lies, which saves building a merged copy for each text
    // drawn.
    if (const displayInfo* whole = display.wholeInherited())
        return drawWith(dev, whole, offset, pivot, angle, mirrored, copyMode, keepColour, fill, clip);
    const displayInfo d = display.effective();
    return drawWith(dev, &d, offset, pivot, angle, mirrored, copyMode, keepColour, fill, clip);
}

int text::eraseAt(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) {
    // The arguments ask for erasing, in the text's own colours and with its fill, so a filled
    // background goes too.
    return draw(dev, offset, pivot, angle, mirrored, 0, 0, 1, nullptr);
}

int text::drawSelected(drawenv* dev, point* offset, box* clip) {
    if (!dev) return 0;
    const COLORREF pen = dev->setPenColor(theLayers().layer(LAYER_SELECTION).info.LineColor);
    // Keeps the pen set above and leaves out the fill, so the selection colour marks characters
    // and frame only.
    const int r = draw(dev, offset, nullptr, 0, 0, 1, 1, 0, clip);
    dev->setPenColor(pen);
    return r;
}

int text::drawInverted(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) {
    if (!dev) return 0;
    box b;
    layoutBox(&b, offset, pivot, angle, mirrored);
    // Inverting the same pixels twice restores them, so a second call with the same arguments
    // removes the mark.
    const int rop = dev->setRasterOp(ROP_INVERT);
    dev->drawRect(&b);
    dev->setRasterOp(rop);
    return 0;
}

int text::invalidate(drawenv* dev, point* offset) {
    if (!dev) return 0;
    box b;
    layoutBox(&b, nullptr, nullptr, 0, 0);
    if (offset) {
        b.x1 += offset->x;
        b.x2 += offset->x;
        b.y1 += offset->y;
        b.y2 += offset->y;
    }
    // The margin covers the line width, so strokes along the edge of the box are repainted as
    // well.
    b.inflate(display.lineWidth() + 1);
    dev->invalidate(&b, 0);
    return 0;
}

// Reads the form writeRecord produces: a header line, then the string as a counted run of bytes.
// Only a wrong record letter is turned away before the text is changed; other damage falls back to
// defaults so that the rest of the drawing can be read.
int text::readCurrentForm(zfile* f, const char* line) {
    const char* p = skipRecordLetter(line, 'z');
    if (!p) return msgTextInvalidFormat;
    long lay = 0, x = 0, y = 0, sz = 0, length = 0;
    int status = 0;
    int o = 0, h = 0, v = 0;
    bool ok = readNumber(p, &lay) && readNumber(p, &x) && readNumber(p, &y);
    const char *ws = nullptr, *we = nullptr;
    if (ok && readWord(p, &ws, &we)) {
        // Missing letters become 0, which setLetters rejects and replaces, so a short word yields
        // defaults and a status of 1.
        o = we - ws > 0 ? ws[0] : 0;
        h = we - ws > 1 ? ws[1] : 0;
        v = we - ws > 2 ? ws[2] : 0;
        if (readNumber(p, &sz)) readNumber(p, &length);
    }
    // If one of the first three numbers is missing, the position and layer all go to 0; length is
    // then still 0, so no string bytes are read.
    if (!ok) lay = x = y = 0;
    if (lay < 0 || lay >= LAYER_COUNT) lay = 0;
    status |= setLetters(o, h, v);
    size = sz < 1 ? 100 : sz;
    anchor = point{static_cast<int>(x), static_cast<int>(y)};
    setLayer(static_cast<int>(lay));
    if (const char* info = std::strstr(p, "d_info")) {
        const char *ts = nullptr, *te = nullptr;
        const char* q = info;
        if (readWord(q, &ts, &te)) display.parseText(std::string(ts, te).c_str());
    }
    // Exactly `length` bytes follow; never more than the file holds is kept.
    std::string body;
    if (length > 0 && f) {
        char chunk[4096];
        unsigned long left = static_cast<unsigned long>(length);
        while (left > 0) {
            // Reading in pieces lets the string grow with what arrives, not with what the header
            // claims. A length of 10000 is asked for as 4096, 4096 and 1808, and a short piece
            // ends the loop.
            const std::size_t want = left < sizeof chunk ? left : sizeof chunk;
            unsigned got = 0;
            if (int e = f->read(chunk, 1, want, &got)) {
                status = e;
                break;
            }
            body.append(chunk, got);
            left -= got;
            if (got < want) break;
        }
    }
    // Whatever was read before an error or the end of the file is kept, though a zero byte in it
    // ends the string.
    setString(body.c_str());
    return status;
}

int text::readLegacyForm(const char* line) {
    const char* p = skipRecordLetter(line, 's');
    if (!p) return msgTextInvalidFormat;
    long lay = 0, x = 0, y = 0, sz = 0;
    const char *ws = nullptr, *we = nullptr;
    // All fields are parsed before the first member is set, so a malformed line leaves the text as
    // it was. readCurrentForm is more lenient.
    if (!(readNumber(p, &lay) && readNumber(p, &x) && readNumber(p, &y) && readWord(p, &ws, &we) && we - ws <= 100 &&
          readNumber(p, &sz)))
        return msgTextInvalidFormat;
    // The string: the rest of the line, without the blanks before it, up to 1,024 characters.
    p = skipBlanks(p);
    std::size_t n = std::strcspn(p, "\r\n");
    if (n > 1024) n = 1024;
    int status = setLetters(we - ws > 0 ? ws[0] : 0, we - ws > 1 ? ws[1] : 0, we - ws > 2 ? ws[2] : 0);
    size = sz < 1 ? 100 : sz;
    if (lay < 0 || lay >= LAYER_COUNT) lay = 0;
    anchor = point{static_cast<int>(x), static_cast<int>(y)};
    setLayer(static_cast<int>(lay));
    setString(std::string(p, n).c_str());
    return status;
}

int text::readLegacyRecord(zfile* f, char* line, int len, int* err) {
    const int status = readLegacyForm(line);
    if (err) *err = status;
    // The line has to be parsed before this call, which is handed the same buffer. A bad record is
    // reported through err and does not stop the reading.
    return primrecord::readNext(f, line, len, err);
}

int text::parseRecord(zfile* f, char* line, int len, int* err) {
    const int status = readCurrentForm(f, line);
    if (err) *err = status;
    return primrecord::readNext(f, line, len, err);
}

int text::writeRecord(zfile* f) {
    if (!f) return 0;
    const char* s = str ? str : "";
    const std::size_t n = std::strlen(s);
    // The byte count lets the string contain line breaks and still be read back whole. A
    // five-character string might give "z 3 100 200 hlb 60 5", then the display settings, a
    // newline and the five bytes. The first step to return non-zero ends the writing.
    if (int e = f->printf("z %d %d %d %c%c%c %ld %d", layer, anchor.x, anchor.y, orient, hJust, vJust, size,
                          static_cast<int>(n)))
        return e;
    if (int e = display.writeText(f)) return e;
    if (int e = f->printf("\n")) return e;
    if (int e = f->write(s, 1, n)) return e;
    return f->printf("\n");
}

int text::insideBox(box* r) {
    if (!r) return 0;
    box b;
    text::getBounds(&b.x1, &b.y1, &b.x2, &b.y2);
    // Both boxes have sides parallel to the axes, so two opposite corners inside mean the whole
    // text is inside.
    return r->containsPoint(point{b.x1, b.y1}) && r->containsPoint(point{b.x2, b.y2}) ? 1 : 0;
}

int text::hitTest(point* p, int, pickRecord* out) {
    if (!p) return 0;
    box b;
    layoutBox(&b, nullptr, nullptr, 0, 0);
    pickRecord local;
    pickRecord* r = out ? out : &local;
    // The record is reset before the test, so after a miss it holds pickUnset instead of values
    // from an earlier pick. A null p returns sooner and leaves it alone.
    r->rank = r->distanceToBounds = r->distanceFromCentre = r->distanceToShape = pickUnset;
    if (!b.containsPoint(*p)) return 0;
    r->rank = 0;
    r->distanceToBounds = b.distanceToPoint(*p);
    r->distanceFromCentre = b.distanceFromCenter(*p);
    // The box stands for the shape of a text, so both distances are the same.
    r->distanceToShape = r->distanceToBounds;
    return 1;
}

int text::getBounds(int* x1, int* y1, int* x2, int* y2) {
    // The box is worked out on first use and then stored. An extent shrunk to a single point
    // counts as not yet computed, so if no measuring device is there, a later call tries again.
    if (extent.x1 == extent.x2 && extent.y1 == extent.y2) layoutBox(&extent, nullptr, nullptr, 0, 0);
    if (x1) *x1 = extent.x1;
    if (y1) *y1 = extent.y1;
    if (x2) *x2 = extent.x2;
    if (y2) *y2 = extent.y2;
    return 0;
}

// Hands out the stored extent as it is and computes nothing, so getBounds has to run first for it
// to be filled.
box* text::boundsBox(box* out) {
    if (out) *out = extent;
    return out;
}

int text::distanceToShape(point* p, point* offset, point* pivot, int angle, int mirrored) {
    if (!p) return pickUnset;
    point zero;
    box b;
    layoutBox(&b, offset ? offset : &zero, pivot ? pivot : &zero, angle, mirrored);
    return b.distanceToPoint(*p);
}

// Draws the text level when its owner is turned or mirrored, taking the position from
// uprightPosition and the frame from uprightBox instead of turning the text with the owner.
int text::drawUpright(drawenv* dev, point* offset, point* pivotOffset, int angle, int mirror, int drawIt) {
    if (!dev || !theLayers().isVisible(layer)) return 0;
    point p = plus(offset, anchor);
    if (angle || mirror) uprightPosition(offset, pivotOffset, angle, mirror, &p, nullptr);
    const int rop = dev->setRasterOp(ROP_COPY);
    std::optional<displayInfo> mixed;
    const displayInfo* whole = display.wholeInherited();
    // d refers either to the shared settings or to the merged copy inside mixed, which is declared
    // outside so that it lives until drawing ends.
    const displayInfo& d = whole ? *whole : mixed.emplace(display.effective());
    const COLORREF pen = dev->setPenColor(d.LineColor);
    const fontSpec before = dev->font;
    fontSpec f;
    f.face = d.FontName;
    f.size = d.FontHeight;
    f.angle = fontAngleFor(angle ? 0 : ownAngle(), mirror);
    dev->setFont(&f);
    if (d.Frame || d.Fill) {
        box r;
        uprightBox(&r, offset, pivotOffset, angle, mirror);
        r.inflate(-1);
        if (drawIt) drawFrame(dev, &r, &d, 1);
        else eraseFrame(dev, &r, &d, 1);
    }
    char buf[textBufferSize];
    const char* s = measuredString(buf, sizeof buf);
    if (drawIt) dev->drawText(s, p.x, p.y, clampSize(size), hJust, vJust, ownAngle(), mirror, 0);
    else dev->eraseText(s, p.x, p.y, clampSize(size), hJust, vJust, ownAngle(), mirror);
    dev->setFont(&before);
    // The bars are placed at angle 0 without mirroring, as p is already the corrected position.
    if (hasOverbars()) drawOverbars(dev, s, &p, 0, 0, drawIt);
    dev->setPenColor(pen);
    dev->setRasterOp(rop);
    return 0;
}
