/*
 * Draws and measures through a GDI device context: lines, arcs, boxes, text and pictures come in
 * logical units, and the mapping of view onto viewport turns them into pixels. Drawing methods
 * first select the pen, brush or font, which are made again only when the wanted properties
 * changed. Work that needs whole pixels converts its coordinates first, switches to pixel mode,
 * draws, and puts the mapping back; that order matters, as the conversions use the mapping. Text
 * measurements are kept per font and text for as long as the mapping stays the same. Erasing
 * repeats a drawing in the background colour.
 */
#include "editor/draw/devices/gdibase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <strings.h>
#include <string>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/draw/pictures/pictures.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/geometry.h"
#include "platform/gfx/device.h"

// Decides how drawText shifts text at 900 and 2700: 0 and 100 each apply their own corrections,
// other values such as 1 leave the point as it is.
int textVersion = 1;

// A configured value of -1 means that none was chosen; any other value is taken as it stands.
void computeTextVersion() {
    // The host is always of the newer family: its minor version is replaced by 1.
    textVersion = cfg_RTEXTVERSION.value != -1 ? cfg_RTEXTVERSION.value : 1;
}

namespace {

// The operation is an index into the table, so 2 gives R2_XORPEN; a number outside 0 to 8, such as
// -1 or 9, falls back to plain copying.
int rop2Of(int op) {
    static const int table[] = {R2_COPYPEN,     R2_MERGEPEN,  R2_XORPEN,  R2_MASKNOTPEN, R2_NOTCOPYPEN,
                                R2_NOTMERGEPEN, R2_NOTXORPEN, R2_MASKPEN, R2_NOT};
    return op >= 0 && op <= 8 ? table[op] : R2_COPYPEN;
}

bool isTrueType(const TEXTMETRIC& tm) { return (tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0; }

}  // namespace

// Pen and fill both start in the background colour, so shapes do not stand out from it until a
// colour is set.
grMSWBase::grMSWBase() {
    penColor = backgroundColor();
    fillColor = penColor;
    lineStyle = 0;
    // GDI draws a pen of width 0 one pixel wide whatever the mapping.
    lineWidth = 0;
    zoom = 100;
}

// The measuring context goes first, because textExtent selects gdiFont into it and the font should
// not be selected there when it is deleted.
grMSWBase::~grMSWBase() {
    if (measureDc_) DeleteDC(measureDc_);
    if (gdiFont) DeleteObject(gdiFont);
    deleteMadePens();
    if (brush) DeleteObject(brush);
}

// Empties the whole pen store. The current pen is one of the stored handles, so it is cleared too
// and the next selectPen has to make a new one.
void grMSWBase::deleteMadePens() {
    for (madePen& m : madePens_) {
        if (m.handle) DeleteObject(m.handle);
        m = madePen{};
    }
    pen = 0;
}

// drawTextClipped asks this before it fits characters into the clip box; an answer of 0 would
// leave the font's own spacing in place.
int grMSWBase::allowsCharacterPlacement() { return 1; }

void grMSWBase::applyMapping() {
    if (!dc) return;
    mapFrom(viewOrigin.x, viewOrigin.y, viewportX, viewportY);
}

// Sets the scale from the view and viewport sizes but takes the origins as arguments, so
// textExtent can convert mere sizes with both origins at 0. It also notes in mappedDc_ which
// context now carries the mapping.
void grMSWBase::mapFrom(int windowX, int windowY, int viewX, int viewY) {
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowOrgEx(dc, windowX, windowY, nullptr);
    // The window extents have to be set before the viewport extents, since in MM_ISOTROPIC GDI
    // fits the viewport to the window when the latter call comes. While no view size is known the
    // context keeps the window extents it has.
    if (viewWidth != 0 || viewHeight != 0) SetWindowExtEx(dc, viewWidth, viewHeight, nullptr);
    SetViewportExtEx(dc, viewportWidth, viewportHeight, nullptr);
    SetViewportOrgEx(dc, viewX, viewY, nullptr);
    mappedDc_ = dc;
}

// Makes one unit one pixel with the origin at the corner, so that results of logicalToDevice can
// be drawn as they are. Clearing mappedDc_ records that the mapping is gone; a caller has to end
// with applyMapping, or later drawing in logical units lands in the wrong place.
void grMSWBase::pixelMode() {
    mappedDc_ = 0;
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
}

// Takes this object's own pen, brush and font out of the context. Call it before dropObjects, as
// GDI does not delete a pen or brush that is still selected.
void grMSWBase::selectStockObjects() {
    if (!dc) return;
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
}

// Deletes the GDI objects and marks all three as changed, so the next selectPen, selectBrush and
// selectFont make new ones. With madeFont_ at 0, selectFont will not delete the font it then finds
// in the context, which need not be one it made.
void grMSWBase::dropObjects() {
    deleteMadePens();
    if (brush) DeleteObject(brush);
    if (gdiFont) DeleteObject(gdiFont);
    pen = brush = gdiFont = 0;
    penChanged = brushChanged = fontChanged = 1;
    madeFont_ = 0;
}

// Looks for a pen among those made earlier before it creates one, so a page that alternates
// between a few pens does not make them over and over. Style, width and colour must all agree for
// a pen to be reused.
void grMSWBase::selectPen() {
    if (!dc) return;
    if (penChanged || !pen) {
        HPEN found = 0;
        for (const madePen& m : madePens_)
            if (m.handle && m.style == lineStyle && m.width == lineWidth && m.color == penColor) found = m.handle;
        if (!found) {
            found = CreatePen(lineStyle, lineWidth, penColor);
            // The new pen is selected before the slot is emptied, because the slot's old pen may
            // be the one in the context until now.
            SelectObject(dc, found);
            // The oldest made pen goes (never the one selected: the new one is, now).
            madePen& slot = madePens_[nextMadePen_++ % madePens_.size()];
            if (slot.handle) DeleteObject(slot.handle);
            slot = madePen{found, lineStyle, lineWidth, penColor};
        } else {
            SelectObject(dc, found);
        }
        pen = found;
        penChanged = 0;
        return;
    }
    SelectObject(dc, pen);
}

void grMSWBase::selectBrush() {
    if (!dc) return;
    if (brushChanged || !brush) {
        // The new brush replaces the old one in the context first; only then can the old one be
        // deleted.
        HBRUSH made = CreateSolidBrush(fillColor);
        SelectObject(dc, made);
        if (brush) DeleteObject(brush);
        brush = made;
        brushChanged = 0;
        return;
    }
    SelectObject(dc, brush);
}

// Makes the font for the current font record at percent of its size, unless the one at hand
// already has that pixel height and character width. The size is converted to pixels first: 20
// pixels at 150 percent give a height of 30. On return the mapping is in place again if a font was
// made, and fontFaceMatched tells whether the context really uses the face that was asked for.
void grMSWBase::selectFont(int percent, int fullWidth) {
    if (!dc) return;
    int s = font.size, unused = 0;
    // The conversion changes the context's origins back and forth, so its last result is kept and
    // used again while both the size and the mapping are the same.
    if (s == sizeIn_ && mappingNow() == sizeMapping_) {
        s = sizeOut_;
    } else {
        logicalToDeviceDistance(&s, &unused);
        sizeIn_ = font.size;
        sizeOut_ = s;
        sizeMapping_ = mappingNow();
    }
    int h = static_cast<int>(static_cast<long long>(s) * percent / 100);
    // A height of 0 would make GDI choose its default size, so very small text is held at one
    // pixel.
    if (h < 1) h = 1;
    // The face name is compared with Modern only when it differs from the last one asked, as this
    // runs for each text.
    if (font.face != modernAsked_) {
        modernAsked_ = font.face;
        modernFace_ = strcasecmp(font.face.c_str(), "Modern") == 0;
    }
    const bool modern = modernFace_;
    // Modern gets a set character width of half its height, rounded up: a height of 15 gives 8. A
    // width of 0 leaves the proportions to the font.
    const int w = modern && !fullWidth ? (h + 1) / 2 : 0;
    if (h == fontHeight && w == fontCharWidth && !fontChanged && gdiFont) return;

    // The height is already in pixels, and CreateFont heights are scaled by the mapping in force
    // when the font is selected, so the mapping has to be off here.
    pixelMode();
    fontFaceMatched = 1;
    const int technology = GetDeviceCaps(dc, TECHNOLOGY);
    fontTechnology_ = technology;
    const bool plotter = technology == DT_PLOTTER;
    const bool rasterPrinter = technology == DT_RASPRINTER;
    std::string expected = font.face;
    HFONT made = 0;
    // The branches run from the special to the general: two face names with fixed substitutes,
    // then the face as asked, then a plain raster face, and last the plotter font. The negative
    // height asks for the height of the characters without the internal leading.
    if (!plotter && strcasecmp(font.face.c_str(), "ADOBE") == 0) {
        made = CreateFont(-h, w, font.angle, font.angle, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY,
                          VARIABLE_PITCH | FF_SWISS, "Helvetica");
        expected = "Helvetica";
    } else if (!plotter && strcasecmp(font.face.c_str(), "BITSTREAM") == 0) {
        made = CreateFont(-h, w, font.angle, font.angle, 400, 0, 0, 0, OEM_CHARSET, 0, 0, PROOF_QUALITY,
                          VARIABLE_PITCH | FF_SWISS, "Swis721 BT");
        expected = "Swis721 BT";
    } else if (!plotter && (!cfg_RASTERFONT.value || rasterPrinter)) {
        made = CreateFont(-h, w, font.angle, font.angle, cfg_BASEFONTWEIGHT.value, cfg_BASEFONTITALIC.value, 0, 0,
                          DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, DEFAULT_PITCH, font.face.c_str());
    } else if (!plotter) {
        made = CreateFont(-h, w, font.angle, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY,
                          VARIABLE_PITCH | FF_SWISS, "Helv");
        // The raster face stands in for whatever was asked, so it counts as unmatched; text at 900
        // or 2700 is then measured and drawn as a stack of single characters.
        fontFaceMatched = 0;
    } else {
        made = CreateFont(-h, (h + 1) / 2, font.angle, font.angle, 400, 0, 0, 0, OEM_CHARSET, 0, 0, DRAFT_QUALITY,
                          FF_MODERN, "Modern");
    }
    HGDIOBJ replaced = SelectObject(dc, made);
    // The font that comes out of the context is deleted only if it was made here; one that belongs
    // to the context is left alone. The next line covers the case where gdiFont was not the
    // selected one.
    if (madeFont_ && replaced && replaced != made) DeleteObject(replaced);
    if (gdiFont && gdiFont != replaced && gdiFont != made) DeleteObject(gdiFont);
    gdiFont = made;
    madeFont_ = 1;
    fontCharWidth = w;
    fontHeight = h;
    // GDI quietly picks another font when it lacks the face, so the name of the selected font is
    // read back and compared with the expected one.
    if (!plotter && fontFaceMatched) {
        char face[41] = {};
        GetTextFace(dc, sizeof face, face);
        if (strcasecmp(face, expected.c_str()) != 0) fontFaceMatched = 0;
    }
    applyMapping();
    fontChanged = 0;
}

// Steps up and down undo each other: 25 percent takes 100 to 125, and -25 takes it to 100 * 100 /
// 125 = 80, from which 25 leads back to 100.
int grMSWBase::steppedZoom(int percent) const {
    long long z = percent >= 0 ? static_cast<long long>(zoom) * (100 + percent) / 100
                               : static_cast<long long>(zoom) * 100 / (100 - percent);
    // Rounding down could leave a small zoom where it was: 3 * 125 / 100 is 3 again, so a step up
    // goes to 4 at least.
    if (percent > 0 && z <= zoom) z = static_cast<long long>(zoom) + 1;
    if (z > 2147483647LL) z = 2147483647LL;
    // A step does not go below 10, but a zoom that zoomToArea has already set lower, such as 5, is
    // not raised by a step of 0.
    const int least = std::min(zoom, 10);
    return z < least ? least : static_cast<int>(z);
}

// Gives the part of the page that fills the device at zoom z: a page width of 1000 shows 500 units
// at 200. The outputs are written only on success, and z must not be 0.
bool grMSWBase::extentsAt(int z, int* w, int* h) const {
    const long long ew = static_cast<long long>(pageWidth) * 100 / z;
    const long long eh = static_cast<long long>(pageHeight) * 100 / z;
    if (!fitsViewExtent(ew) || !fitsViewExtent(eh)) return false;
    *w = static_cast<int>(ew);
    *h = static_cast<int>(eh);
    return true;
}

// A percent of 0 keeps the zoom and only works out the extents again, which setPageSize and
// zoomToArea rely on. A refused step changes neither the fields nor the context. The origins are
// not touched, and the point is not used.
void grMSWBase::zoomBy(int percent, point*) {
    if (!dc) return;
    if (zoom <= 10 && percent < 0) return;
    const int z = steppedZoom(percent);
    int w = 0, h = 0;
    if (!extentsAt(z, &w, &h)) return;  // would not fit the 16-bit extent: refused
    zoom = z;
    viewportWidth = GetDeviceCaps(dc, HORZRES);
    viewportHeight = GetDeviceCaps(dc, VERTRES);
    viewWidth = w;
    viewHeight = h;
    SetWindowExtEx(dc, viewWidth, viewHeight, nullptr);
    SetViewportExtEx(dc, viewportWidth, viewportHeight, nullptr);
}

// Shows the given area, widened to whole grid steps, and derives the zoom from how much smaller or
// larger the view became. An area no more than one grid step wide or high after the widening is
// ignored.
void grMSWBase::zoomToArea(box* area) {
    if (!dc || !area) return;
    const int g = cfg_GRIDSIZE.value > 0 ? cfg_GRIDSIZE.value : 10;
    point oldOrigin, oldSize;
    // The old view must be read before the fields below change, since the new zoom is worked out
    // from the ratio of the two sizes.
    getView(&oldOrigin, &oldSize, 0);
    box r = *area;
    r.normalize();
    // Integer division cuts towards 0, so negative values need their own formula: with a grid of
    // 10, down takes -13 to -20 and up takes it to -10, while 13 goes to 10 and 20.
    auto down = [g](int v) { return v >= 0 ? v / g * g : -((-v + g - 1) / g) * g; };
    auto up = [g](int v) { return v >= 0 ? (v + g - 1) / g * g : -((-v) / g) * g; };
    r.x1 = down(r.x1);
    r.y1 = down(r.y1);
    r.x2 = up(r.x2);
    r.y2 = up(r.y2);
    if (r.x2 - r.x1 <= g || r.y2 - r.y1 <= g) return;
    viewOrigin = {r.x1, r.y1};
    viewWidth = r.x2 - r.x1;
    viewHeight = r.y2 - r.y1;
    getClientSize(&viewportWidth, &viewportHeight);
    viewportX = viewportY = 0;
    applyMapping();
    point newOrigin, newSize;
    getView(&newOrigin, &newSize, 0);
    if (newSize.x > 0 && newSize.y > 0) {
        // The longer side of the new view decides. At zoom 100, a view that shrinks from 2000 to
        // 500 units gives 400.
        long long z = newSize.y > newSize.x ? static_cast<long long>(zoom) * oldSize.y / newSize.y
                                            : static_cast<long long>(zoom) * oldSize.x / newSize.x;
        // Below 10 as far as the area needs: a page whose items run far past its sheet is taken
        // in whole.
        zoom = static_cast<int>(std::clamp<long long>(z, 1, 2147483647LL));
    }
    int w = 0, h = 0;
    if (!extentsAt(zoom, &w, &h)) {
        // The whole-device extents of so small a zoom would not fit 16 bits, where the area's own
        // mapping onto the window does: that mapping stays, and the zoom is the least whose
        // extents fit, for the steps that follow.
        while (zoom < 10 && !extentsAt(zoom, &w, &h)) ++zoom;
        return;
    }
    point centre{(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2};
    zoomBy(0, &centre);
}

// A size of 0 by 0 makes the page as large as the device area. The font is selected after the
// extents are set, because its pixel height depends on the new scale.
int grMSWBase::setPageSize(int width, int height) {
    if (dc) {
        viewportWidth = GetDeviceCaps(dc, HORZRES);
        viewportHeight = GetDeviceCaps(dc, VERTRES);
    }
    if (width == 0 && height == 0) {
        pageWidth = viewportWidth;
        pageHeight = viewportHeight;
    } else {
        pageWidth = width;
        pageHeight = height;
    }
    zoomBy(0, nullptr);
    setFont(&font);
    selectFont(100, 0);
    return 1;
}

// Only records the font; selectFont makes it when it is needed. An equal font leaves fontChanged
// alone, so setting the same font again costs no new GDI font.
void grMSWBase::setFont(const fontSpec* fspec) {
    if (!fspec || fspec == &font) return;
    if (*fspec != font) {
        fontChanged = 1;
        font = *fspec;
    }
}

// Returns the operation in force before, for the caller to put back. Without a context nothing is
// recorded, so rasterOp does not run ahead of what the context was told.
int grMSWBase::setRasterOp(int op) {
    const int previous = rasterOp;
    if (op == rasterOp) return previous;
    if (!dc) return previous;
    rasterOp = op;
    SetROP2(dc, rop2Of(op));
    return previous;
}

void grMSWBase::deviceToLogical(point* p) {
    if (!dc || !p) return;
    POINT q{p->x, p->y};
    DPtoLP(dc, &q, 1);
    *p = {q.x, q.y};
}

// Works with the mapping the context has at the moment, so it has to be called before pixelMode;
// after that it would return the point unchanged.
void grMSWBase::logicalToDevice(point* p) {
    if (!dc || !p) return;
    POINT q{p->x, p->y};
    LPtoDP(dc, &q, 1);
    *p = {q.x, q.y};
}

// The offset is converted with both origins at 0, so that only the scale counts: at two pixels a
// unit, 30 becomes 60. Negative results are held at 0. Afterwards the window origin is set back
// and the viewport takes its new one.
void grMSWBase::setViewportOrigin(int x, int y) {
    if (!dc) return;
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    POINT q{x, y};
    LPtoDP(dc, &q, 1);
    viewportX = std::max(0, q.x);
    viewportY = std::max(0, q.y);
    SetWindowOrgEx(dc, viewOrigin.x, viewOrigin.y, nullptr);
    SetViewportOrgEx(dc, viewportX, viewportY, nullptr);
}

// Converts lengths, not positions, which is why both origins are set to 0 for the conversion and
// then put back. Each length passes through the other axis, dy as an x and dx as a y. Both
// pointers are needed, so callers with one length pass a spare 0.
void grMSWBase::logicalToDeviceDistance(int* dx, int* dy) {
    if (!dc || !dx || !dy || (*dx == 0 && *dy == 0)) return;
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    POINT q{*dy, *dx};
    LPtoDP(dc, &q, 1);
    SetWindowOrgEx(dc, viewOrigin.x, viewOrigin.y, nullptr);
    SetViewportOrgEx(dc, viewportX, viewportY, nullptr);
    *dy = q.x;
    *dx = q.y;
}

// Returns the text's size in logical units, from the kept measurements where possible. Otherwise
// it measures in pixels, converts and keeps the result. The size argument is a percentage of the
// font's own size. The given font stays set afterwards, which drawText relies on; without a text
// or a context all results are 0.
void grMSWBase::textExtent(const char* text, int size, int angle, int* height, int* width, int* ascent, int* charWidth,
                           int* ascentAgain, int* descent, int* internalLeading, const fontSpec* fspec, int fullWidth) {
    if (height) *height = 0;
    if (width) *width = 0;
    if (ascent) *ascent = 0;
    if (charWidth) *charWidth = 0;
    if (ascentAgain) *ascentAgain = 0;
    if (descent) *descent = 0;
    if (internalLeading) *internalLeading = 0;
    if (!text || !*text || !dc) return;
    setFont(fspec ? fspec : &font);
    selectFont(size, fullWidth);

    const bool vertical = angle == 900 || angle == 2700;
    // Kept sizes hold for one mapping only. The three stores are emptied together, because the
    // texts refer to fonts by their index in extentFonts_; the limit on texts keeps the memory
    // bounded.
    if (!(mappingNow() == extentMapping_) || extents_.size() >= 32768) {
        extents_.clear();
        extentFonts_.clear();
        turned_.clear();
        extentMapping_ = mappingNow();
    }
    // Compared in place (no record made to compare with), the font of the last measuring first: a
    // page asks for the same few fonts text after text.
    auto isChosen = [&](const extentFont& f) {
        return f.size == size && f.fullWidth == fullWidth && f.vertical == (vertical ? 1 : 0) &&
               f.technology == fontTechnology_ && f.weight == cfg_BASEFONTWEIGHT.value &&
               f.italic == cfg_BASEFONTITALIC.value && f.raster == cfg_RASTERFONT.value && f.face == font;
    };
    // The index may be past the end when the stores have just been emptied, so it is checked
    // before use.
    std::uint32_t fontIndex = lastExtentFont_;
    if (fontIndex >= extentFonts_.size() || !isChosen(extentFonts_[fontIndex])) {
        fontIndex = 0;
        while (fontIndex < extentFonts_.size() && !isChosen(extentFonts_[fontIndex])) ++fontIndex;
    }
    // If no record matched, this is the number of records, which is the index the new record gets
    // when it is appended below.
    lastExtentFont_ = fontIndex;
    const std::size_t n = std::strlen(text);
    // Besides filling the results that were asked for, this leaves the pixel figures in
    // measuredFont_ and measuredText_, from which drawText and textExtentBound take them instead
    // of measuring again.
    auto give = [&](const extentFont& f, const extentSize& v) {
        measuredValid_ = true;
        measuredFont_ = f.pixels;
        measuredText_ = v.pixels;
        if (height) *height = v.height;
        if (width) *width = v.width;
        if (charWidth) *charWidth = f.charWidth;
        if (ascent) *ascent = f.ascent;
        if (ascentAgain) *ascentAgain = f.ascent;
        if (descent) *descent = f.descent;
        if (internalLeading) *internalLeading = f.internalLeading;
    };
    if (fontIndex < extentFonts_.size()) {
        if (const extentSize* known = extents_.find(fontIndex, text, n)) {
            give(extentFonts_[fontIndex], *known);
            if (mappedDc_ != dc) applyMapping();  // as a measuring leaves it
            return;
        }
    }

    // The font's figures in pixels are the same for each text of it at this mapping: asked once.
    const bool knownFont = fontIndex < extentFonts_.size();
    // A new text of a known font is measured on the measuring context (at a mapping of sizes
    // other than 0, which setting the mapping gives whole from any state of the context).
    const bool ownContext = knownFont && viewWidth != 0 && viewHeight != 0 && viewportWidth != 0 &&
                            viewportHeight != 0 && (measureDc_ || (measureDc_ = CreateCompatibleDC(0))) &&
                            SelectObject(measureDc_, gdiFont);
    // The measuring context is not mapped by this method and a new context starts in pixels, so
    // only the drawing context has to be switched.
    if (!ownContext) pixelMode();
    TEXTMETRIC tm;
    if (knownFont) tm = extentFonts_[fontIndex].pixels;
    else plat::gfx::textMetricsWithoutWidest(dc, &tm);  // the widest is asked for where it is needed
    SIZE ext{};
    GetTextExtentPoint32(ownContext ? measureDc_ : dc, text, static_cast<int>(n), &ext);
    int X = ext.cx, Y = ext.cy;
    // Without the right face, drawText stacks the characters of a vertical text, so the size is
    // that of the stack: three characters of height 12 take 36.
    if (!fontFaceMatched && vertical) {
        X = tm.tmAveCharWidth;
        Y = static_cast<int>(n) * tm.tmHeight;
    }
    // GDI reports the extent of a turned TrueType text as if it lay level, so the sides are
    // exchanged here: 60 by 14 with a descent of 3 becomes 11 wide and 60 high.
    const bool ttVertical = isTrueType(tm) && vertical;
    if (ttVertical) {
        const int nx = Y - tm.tmDescent;
        Y = X;
        X = nx;
    }
    int a = tm.tmAveCharWidth, b = tm.tmAscent;
    if (ttVertical) std::swap(a, b);
    POINT sizes[3] = {{X, Y}, {a, b}, {tm.tmDescent, tm.tmInternalLeading}};
    if (const POINT* known = ownContext ? turnedLogical(sizes[0]) : nullptr) {
        // Measured on the measuring context: this context's mapping is as it came, as with a
        // text found measured.
        sizes[0] = *known;
        if (mappedDc_ != dc) applyMapping();
    } else {
        // Sizes in pixels to logical units: the mapping's extents with both origins at 0; then the
        // origins go back, which leaves the mapping as applyMapping sets it.
        const POINT pixels = sizes[0];
        mapFrom(0, 0, 0, 0);
        // For a known font only the text's own size needs converting; the other two pairs are
        // already in its record.
        DPtoLP(dc, sizes, knownFont ? 1 : 3);
        SetWindowOrgEx(dc, viewOrigin.x, viewOrigin.y, nullptr);
        SetViewportOrgEx(dc, viewportX, viewportY, nullptr);
        // turned_ is searched from end to end, so it is kept short; further sizes are simply
        // converted each time.
        if (ownContext && turned_.size() < 256) turned_.push_back(turnedSize{pixels, sizes[0]});
    }
    X = sizes[0].x;
    Y = sizes[0].y;
    if (!knownFont) {
        extentFonts_.push_back(extentFont{font, size, fullWidth, vertical ? 1 : 0, fontTechnology_,
                                          cfg_BASEFONTWEIGHT.value, cfg_BASEFONTITALIC.value, cfg_RASTERFONT.value});
        extentFont& f = extentFonts_.back();
        f.pixels = tm;
        f.ascent = sizes[1].y;
        f.charWidth = sizes[1].x;
        f.descent = sizes[2].x;
        f.internalLeading = sizes[2].y;
    }
    give(extentFonts_[fontIndex], extents_.insert(fontIndex, text, n, extentSize{Y, X, ext}));
}

// Gives a size for the text without measuring it: that of as many copies of the font's widest
// printable character as the text has bytes. If W is the widest, abc is measured as WWW, so texts
// of equal length share one kept measurement. Texts with other bytes, plotters and fonts with a
// set character width are measured as they are.
void grMSWBase::textExtentBound(const char* text, int size, int angle, int* height, int* width, int* ascent,
                                int* charWidth, int* ascentAgain, int* descent, int* internalLeading,
                                const fontSpec* fspec, int fullWidth) {
    auto measureOwn = [&](const char* t) {
        textExtent(t, size, angle, height, width, ascent, charWidth, ascentAgain, descent, internalLeading, fspec,
                   fullWidth);
    };
    const std::size_t n = text ? std::strlen(text) : 0;
    bool ascii = n > 0;
    for (std::size_t i = 0; ascii && i < n; ++i) ascii = text[i] >= 0x20 && text[i] <= 0x7E;
    if (!ascii) return measureOwn(text);
    // A character measured alone tells its advance in pixels (a measuring sets measuredText_).
    auto pixelsOf = [&](const char* t) {
        measuredValid_ = false;
        measureOwn(t);
        return measuredValid_ ? measuredText_.cx : LONG{-1};
    };
    // The blank has to be measured first: it selects the font and so brings fontCharWidth,
    // fontTechnology_ and lastExtentFont_ up to date for the tests that follow it.
    if (pixelsOf(" ") < 0 || fontCharWidth != 0 || fontTechnology_ == DT_PLOTTER ||
        lastExtentFont_ >= extentFonts_.size())
        return measureOwn(text);
    // Zero means that the widest character is not yet known. It is found once for each font record
    // by measuring the 95 characters from the blank to the tilde; the first of equally wide ones
    // is taken.
    char widest = extentFonts_[lastExtentFont_].widest;
    if (!widest) {
        LONG most = -1;
        for (char c = 0x20; c <= 0x7E; ++c) {
            const char one[2] = {c, 0};
            const LONG advance = pixelsOf(one);
            if (advance < 0) return measureOwn(text);
            if (advance > most) {
                most = advance;
                widest = c;
            }
        }
        // The font measured last is this one (its record found again if the kept extents went).
        extentFonts_[lastExtentFont_].widest = widest;
    }
    // Each measuring above wrote into the caller's results, so this one has to come last.
    measureOwn(std::string(n, widest).c_str());
}

// The pointer leads into turned_ and holds only until that is extended or emptied, so the caller
// copies the value at once.
const POINT* grMSWBase::turnedLogical(const POINT& pixels) const {
    for (const turnedSize& t : turned_)
        if (t.pixels.x == pixels.x && t.pixels.y == pixels.y) return &t.logical;
    return nullptr;
}

std::size_t grMSWBase::extentTable::hashOf(std::uint32_t font, const char* text, std::size_t length) {
    std::uint64_t h = 1469598103934665603ULL ^ font;  // FNV-1a over the font index and the bytes
    for (std::size_t i = 0; i < length; ++i) h = (h ^ static_cast<unsigned char>(text[i])) * 1099511628211ULL;
    // A slot is chosen by the low bits alone, so the high bits are folded into them.
    h ^= h >> 29;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

// Probes from the hashed slot onwards until it meets the text or a free slot. A length of 0 marks
// a free slot, which is why empty texts are not kept. The search ends because insert leaves at
// least a quarter of the slots free.
const grMSWBase::extentSize* grMSWBase::extentTable::find(std::uint32_t font, const char* text,
                                                          std::size_t length) const {
    if (slots_.empty() || length == 0 || length > longest || font > 0xFFFF) return nullptr;
    // The table has 1024 slots or a doubling of that, so the mask does the work of a remainder.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hashOf(font, text, length) & mask;; i = (i + 1) & mask) {
        const slot& s = slots_[i];
        if (s.length == 0) return nullptr;
        if (s.length == length && s.font == font && std::memcmp(arena_.data() + s.at, text, length) == 0)
            return &s.value;
    }
}

// Adds a text without looking whether it is there already, so find must have missed it first. The
// returned reference holds until the table is next changed.
const grMSWBase::extentSize& grMSWBase::extentTable::insert(std::uint32_t font, const char* text, std::size_t length,
                                                            const extentSize& v) {
    if (length == 0 || length > longest || font > 0xFFFF) {
        // A text that cannot be kept still needs an address for its result; the next such text
        // overwrites it.
        unkept_ = v;
        return unkept_;
    }
    // Grows at three quarters full: with 1024 slots the 769th text doubles the table. The empty
    // table passes this test as well and gets its first 1024 slots here.
    if ((size_ + 1) * 4 > slots_.size() * 3) {
        std::vector<slot> old(std::max<std::size_t>(1024, slots_.size() * 2));
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const slot& s : old) {
            if (s.length == 0) continue;
            // The place depends on the mask, so each text is hashed anew for the larger table. Its
            // bytes stay where they are in the arena.
            std::size_t i = hashOf(s.font, arena_.data() + s.at, s.length) & mask;
            while (slots_[i].length != 0) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }
    slot made;
    made.font = static_cast<std::uint16_t>(font);
    made.length = static_cast<std::uint16_t>(length);
    // An offset is stored and not a pointer, because the arena may move when it grows.
    made.at = static_cast<std::uint32_t>(arena_.size());
    arena_.append(text, length);
    made.value = v;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hashOf(font, text, length) & mask;
    while (slots_[i].length != 0) i = (i + 1) & mask;
    slots_[i] = made;
    ++size_;
    return slots_[i].value;
}

// Keeps the slots allocated, so refilling after a change of mapping does not have to grow the
// table again.
void grMSWBase::extentTable::clear() {
    if (size_ == 0) return;
    std::fill(slots_.begin(), slots_.end(), slot{});
    arena_.clear();
    size_ = 0;
}

// Describes the font the context really chose, not the one asked for: character set, pitch and
// face name are read back and replace the requested ones. The caller's font is put back as a
// record only, and the next selectFont makes it again.
void grMSWBase::getFontMetrics(const fontSpec* fspec, deviceFont* out, int size) {
    if (!out) return;
    out->logFont = LOGFONT{};
    if (!dc || !fspec) return;
    const fontSpec kept = font;
    setFont(fspec);
    selectFont(size, 0);
    GetObject(gdiFont, sizeof(LOGFONT), &out->logFont);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    out->logFont.lfCharSet = tm.tmCharSet;
    out->logFont.lfPitchAndFamily = tm.tmPitchAndFamily;
    GetTextFace(dc, LF_FACESIZE, out->logFont.lfFaceName);
    setFont(&kept);
}

COLORREF grMSWBase::nearestColor(COLORREF c) { return dc ? GetNearestColor(dc, c) : c; }

// Without a context the results are left as they came, so the caller should set them beforehand.
void grMSWBase::getResolution(int* dpiX, int* dpiY) {
    if (!dc) return;
    if (dpiX) *dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    if (dpiY) *dpiY = GetDeviceCaps(dc, LOGPIXELSY);
}

// At a zoom under 100 this goes by the pixel height of the font selected last, so the text's font
// has to be selected before the question is asked.
int grMSWBase::isTextLegible(int) { return zoom >= 100 ? 1 : (fontHeight > 1 ? 1 : 0); }

int grMSWBase::drawLine(int x1, int y1, int x2, int y2) {
    if (!dc) return 0;
    selectPen();
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    return 0;
}

// Starts at the context's current position, which an earlier drawLine or lineTo left at its end
// point.
int grMSWBase::lineTo(int x, int y) {
    if (!dc) return 0;
    selectPen();
    LineTo(dc, x, y);
    return 0;
}

// Converts the ends, the head's sizes and the pen width to pixels and lets the shared arrow code
// draw in pixel mode. The line width must be converted too, as one unit is one pixel there; it is
// put back after the mapping.
int grMSWBase::drawArrow(point* from, point* to, int width, int length, int ends, int style, int noShaft) {
    if (!dc || !from || !to) return 0;
    selectPen();
    point a = *from, b = *to;
    logicalToDevice(&a);
    logicalToDevice(&b);
    int w = width, l = length, pw = lineWidth, ph = lineWidth;
    logicalToDeviceDistance(&w, &l);
    logicalToDeviceDistance(&pw, &ph);
    const int keptWidth = setLineWidth(pw);
    pixelMode();
    const int result = drawenv::drawArrow(&a, &b, w, l, ends, style, noShaft);
    applyMapping();
    setLineWidth(keptWidth);
    return result;
}

// Leaves out the middle third: from 0 to 90 it draws 0 to 30 and 60 to 90.
int grMSWBase::drawGappedLine(int x1, int y1, int x2, int y2) {
    if (!dc) return 0;
    selectPen();
    const int ax = (2 * x1 + x2) / 3, ay = (2 * y1 + y2) / 3;
    const int bx = (x1 + 2 * x2) / 3, by = (y1 + 2 * y2) / 3;
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, ax, ay);
    MoveToEx(dc, bx, by, nullptr);
    LineTo(dc, x2, y2);
    return 0;
}

int grMSWBase::drawArc(point* start, point* mid, point* end) {
    if (!dc || !start || !mid || !end) return 0;
    const long long x1 = start->x, y1 = start->y, x2 = mid->x, y2 = mid->y, x3 = end->x, y3 = end->y;
    // Three points on one line have no circle through them. The products compare how far the start
    // and the middle lie from the chord's direction; for (0,0), (5,5), (10,10) both are 0, so a
    // straight line is drawn. Equal start and end also come out here. The 64-bit values keep the
    // products from overflowing.
    const bool degenerate =
        mid->equals(*start) || mid->equals(*end) || x1 * (y3 - y1) - y1 * (x3 - x1) == x2 * (y3 - y1) - y2 * (x3 - x1);
    if (degenerate) return drawLine(start->x, start->y, end->x, end->y);
    selectPen();
    int cx = 0, cy = 0, r = 0;
    circleThrough3Points(start, mid, end, &cx, &cy, &r);
    const long long dx = 2LL * cx, dy = 2LL * cy;
    // The arc runs counter-clockwise as seen on the page; when that way from start to end would
    // miss the middle point, the ends are taken the other way round, so the arc always passes
    // through all three points.
    auto angleOf = [&](const point* p) { return std::atan2(-(double(p->y) - cy), double(p->x) - cx); };
    auto sweep = [](double from, double to) {
        double d = std::fmod(to - from, 2 * M_PI);
        return d < 0 ? d + 2 * M_PI : d;
    };
    const double as = angleOf(start);
    // With the start at 0 degrees and the end at 180, a middle at 90 is met on the way and the
    // ends stay; a middle at 270 is not, and they are exchanged.
    const bool throughMid = sweep(as, angleOf(mid)) < sweep(as, angleOf(end));
    const point* a = throughMid ? start : end;
    const point* b = throughMid ? end : start;
    // A very flat arc has its centre far away. When twice a centre coordinate passes 32768 either
    // way, or GDI refuses the arc, the straight line between the ends is drawn in its place.
    if (dx < -32768 || dx > 32768 || dy < -32768 || dy > 32768 ||
        !Arc(dc, cx - r, cy - r, cx + r, cy + r, a->x, a->y, b->x, b->y)) {
        drawLine(start->x, start->y, end->x, end->y);
    }
    return 0;
}

int grMSWBase::drawRect(box* r) {
    if (!dc || !r) return 0;
    selectPen();
    // A box without width or height has no outline for Rectangle to draw, so it becomes a line
    // between its corners.
    if (r->x1 != r->x2 && r->y1 != r->y2) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
        Rectangle(dc, r->x1, r->y1, r->x2, r->y2);
        SelectObject(dc, old);
    } else {
        MoveToEx(dc, r->x1, r->y1, nullptr);
        LineTo(dc, r->x2, r->y2);
    }
    return 0;
}

namespace {
// Circles are drawn in device pixels: the centre, the radius and the pen width converted.
struct pixelCircle {
    point c;
    int r;
    int penWidth;
};
}  // namespace

int grMSWBase::drawCircle(point* centre, int radius) {
    if (!dc || !centre) return 0;
    // A circle of radius 0 would be an empty ellipse, so its centre is set as one pixel in the pen
    // colour.
    if (radius == 0) {
        SetPixel(dc, centre->x, centre->y, penColor);
        return 0;
    }
    point c = *centre;
    logicalToDevice(&c);
    int r = radius, unused = 0, pw = lineWidth, ph = lineWidth;
    logicalToDeviceDistance(&r, &unused);
    logicalToDeviceDistance(&pw, &ph);
    // The pen is selected only after this, so that it is made with the width in pixels; the width
    // in logical units would be wrong once the mapping is off.
    const int kept = setLineWidth(pw);
    pixelMode();
    selectPen();
    HGDIOBJ old = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Ellipse(dc, c.x - r, c.y - r, c.x + r, c.y + r);
    applyMapping();
    SelectObject(dc, old);
    setLineWidth(kept);
    return 0;
}

int grMSWBase::fillCircle(point* centre, int radius, const COLORREF* fill) {
    if (!dc || !centre) return 0;
    if (radius == 0) {
        SetPixel(dc, centre->x, centre->y, penColor);
        return 0;
    }
    point c = *centre;
    logicalToDevice(&c);
    int r = radius, unused = 0, pw = lineWidth, ph = lineWidth;
    logicalToDeviceDistance(&r, &unused);
    logicalToDeviceDistance(&pw, &ph);
    const int kept = setLineWidth(pw);
    pixelMode();
    // Without a fill of its own the circle takes the current fill colour. A given one is set only
    // for this call and must be in place before selectBrush.
    const COLORREF keptFill = fill ? setFillColor(*fill) : fillColor;
    selectPen();
    selectBrush();
    Ellipse(dc, c.x - r, c.y - r, c.x + r, c.y + r);
    if (fill) setFillColor(keptFill);
    applyMapping();
    setLineWidth(kept);
    return 0;
}

// Measures the text, which also selects its font, then moves the anchor in pixels according to
// justification and angle and draws in the pen colour. Angles are in tenths of a degree. When the
// device finds the text too small to read, a line as long as the text is drawn instead.
int grMSWBase::drawText(const char* text, int x, int y, int size, int hJust, int vJust, int angle, int mirrored, int) {
    if (!dc || !text || !*text) return 0;
    // Mirroring exchanges the two vertical directions and left with right; level, upside-down and
    // centred texts stay as they are.
    if (mirrored) {
        if (angle == 900) angle = 2700;
        else if (angle == 2700) angle = 900;
        if (hJust == 'l') hJust = 'r';
        else if (hJust == 'r') hJust = 'l';
    }
    const bool right = hJust == 'r';
    const int valign = vJust == 'b' ? 1 : (vJust == 't' ? 2 : 0);  // bottom, top, baseline
    SetTextAlign(dc, (right ? TA_RIGHT : TA_LEFT) | (valign == 1 ? TA_BOTTOM : valign == 2 ? TA_TOP : TA_BASELINE));
    // An upside-down font is measured and drawn upright, and given back after; any other stays.
    std::optional<fontSpec> kept;
    if (font.angle == 1800) {
        kept = font;
        fontSpec upright = font;
        upright.angle = 0;
        setFont(&upright);
    }
    int H = 0, W = 0, A = 0, CW = 0;
    measuredValid_ = false;
    textExtent(text, size, angle == 1800 ? 0 : angle, &H, &W, &A, &CW, nullptr, nullptr, nullptr, nullptr, 0);
    // The measuring selected this font at this size (the drawing below needs it selected) and
    // measured this text in pixels just now.
    const bool measured = measuredValid_;
    if (!currentDevice || !currentDevice->isTextLegible(H)) {
        point start{x, y};
        if (hJust == 'c') {
            if (angle == 0) start.x -= W / 2;
            else if (angle == 1800) start.x += W / 2;
            else if (angle == 900) start.y += H / 2;
            else if (angle == 2700) start.y -= H / 2;
        }
        // The line is laid out to the right from the start and then turned by the text's angle;
        // right-justified text gets a further half turn, so that it runs back from the anchor. A
        // centred level text 80 wide at 100 runs from 60 to 140.
        const int len = (angle == 900 || angle == 2700) ? H : W;
        point end{start.x + len, start.y};
        if (angle) rotatePoint(&end, start, 0, 0, angle, 0);  // a level text's line runs as it is
        if (hJust == 'r') rotatePoint(&end, start, 0, 0, 1800, 0);
        drawLine(start.x, start.y, end.x, end.y);
        if (kept) setFont(&*kept);
        return 0;
    }
    // The anchor has to be converted while the mapping is still in place; the shifts below are
    // then in pixels.
    point p{x, y};
    logicalToDevice(&p);
    pixelMode();
    TEXTMETRIC tm;
    SIZE ext{};
    const int n = static_cast<int>(std::strlen(text));
    if (measured) {
        tm = measuredFont_;
        ext = measuredText_;
    } else {
        plat::gfx::textMetricsWithoutWidest(dc, &tm);
        GetTextExtentPoint32(dc, text, n, &ext);
    }
    const bool tt = isTrueType(tm);
    const bool vertical = angle == 900 || angle == 2700;
    // As in textExtent, the extent of a vertical TrueType text comes as if level, so its sides are
    // exchanged.
    const int Ey = tt && vertical ? ext.cx : ext.cy;
    const int Ex = tt && vertical ? ext.cy : ext.cx;
    if (hJust == 'c') {
        if (angle == 900) p.y += Ey / 2;
        else if (angle == 2700) p.y -= Ey / 2;
        else if (angle == 1800) p.x += Ex / 2;
        else p.x -= Ex / 2;
    }
    const int Asc = tm.tmAscent, D = tm.tmDescent, T = tm.tmHeight, L = tm.tmInternalLeading;
    const bool bottomOrBase = valign != 2;
    bool done = false;
    if (textVersion == 0 || textVersion == 100) {
        const int P = textVersion == 0 ? Asc : Ex;
        const int Q = textVersion == 0 ? Asc : T;
        if (angle == 900) {
            if (bottomOrBase) p.y += Q;
            if (right) p.y += Ey;
            if (bottomOrBase && !right) p.x -= P;
            else if (valign == 2 && right) p.x += P;
            done = true;
        } else if (angle == 2700) {
            if (right) {
                p.x += Q;
                p.y -= Ey;
            }
            if (bottomOrBase) {
                p.y += Q;
                p.x += Ex;
            }
            done = true;
        }
    }
    // Version 10's corrections were for raster fonts of a 16-bit host, which this system never is.
    (void)done;
    // The text is moved to cover the place an upside-down one would take. With a width of 40
    // centred at 100, the centring above gives 120 and this step 80, so it covers 80 to 120.
    if (angle == 1800) {
        if (valign == 1) p.y += T - L;
        else if (valign == 2) p.y -= Ey;
        else p.y += Asc - L;
        if (right) p.x += Ex;
        else p.x -= Ex;
    }
    const COLORREF keptText = SetTextColor(dc, penColor);
    if (vertical && !fontFaceMatched) {
        // Characters stacked one above the other, each centred on the font's widest, measured only
        // here (the figures above leave it out).
        TEXTMETRIC widest{};
        GetTextMetrics(dc, &widest);
        // At 900 the stack ends at the anchor: with the anchor at 200, three characters of height
        // 12 start at 164. At 2700 it starts at the anchor and runs down.
        int yy = angle == 900 ? p.y - n * tm.tmHeight : p.y;
        for (int i = 0; i < n; ++i) {
            SIZE cs{};
            GetTextExtentPoint32(dc, text + i, 1, &cs);
            const int dx = std::max(0, (static_cast<int>(widest.tmMaxCharWidth) - cs.cx) / 2);
            TextOut(dc, p.x + dx, yy, text + i, 1);
            yy += tm.tmHeight;
        }
    } else {
        TextOut(dc, p.x, p.y, text, n);
    }
    applyMapping();
    SetTextColor(dc, keptText);
    if (kept) setFont(&*kept);
    return 0;
}

// Draws in the current font if none is given, which must then be selected already. A given font is
// selected at full size and without the narrowed Modern width. Returns 1 when the text was drawn.
int grMSWBase::drawTextClipped(const char* text, int x, int y, int hJust, int vJust, const fontSpec* fspec, box* clip,
                               int) {
    if (!dc) return 0;
    if (!text) return 0;
    const fontSpec kept = font;
    if (fspec) {
        setFont(fspec);
        selectFont(100, 1);
    }
    // A substitute face may not turn as asked, so turned text is left out in that case, with 0 as
    // the answer.
    if (font.angle != 0 && !fontFaceMatched) {
        setFont(&kept);
        return 0;
    }
    SetTextAlign(dc, (hJust == 'r' ? TA_RIGHT : TA_LEFT) | (vJust == 'b'   ? TA_BOTTOM
                                                            : vJust == 't' ? TA_TOP
                                                                           : TA_BASELINE));
    point p{x, y};
    logicalToDevice(&p);
    RECT rc{};
    if (clip) {
        // The clip box is converted before pixel mode begins, as ExtTextOut then takes it in
        // pixels.
        box c = *clip;
        c.normalize();
        point a{c.x1, c.y1}, b{c.x2, c.y2};
        logicalToDevice(&a);
        logicalToDevice(&b);
        rc = RECT{a.x, a.y, b.x, b.y};
    }
    pixelMode();
    const int n = static_cast<int>(std::strlen(text));
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    std::vector<int> dx;
    if (clip && isTrueType(tm) && allowsCharacterPlacement() && n > 0) {
        // The room is measured along the text: across the box for level and upside-down fonts,
        // down it for the others.
        const int extent = (font.angle == 0 || font.angle == 1800) ? rc.right - rc.left : rc.bottom - rc.top;
        std::vector<int> advances(static_cast<std::size_t>(n));
        GCP_RESULTS results;
        results.lpDx = advances.data();
        results.nGlyphs = static_cast<UINT>(n);
        GetCharacterPlacement(dc, text, n, extent, &results, GCP_MAXEXTENT);
        // If not all characters fit, each one is moved a pixel closer to the one before, so an
        // advance of 8 becomes 7. Advances of 0 stay, as they must not turn negative.
        if (results.nMaxFit < n) {
            dx = advances;
            for (int& a : dx)
                if (a > 0) a -= 1;
        }
    }
    const COLORREF keptText = SetTextColor(dc, penColor);
    ExtTextOut(dc, p.x, p.y, clip ? ETO_CLIPPED : 0, clip ? &rc : nullptr, text, static_cast<UINT>(n),
               dx.empty() ? nullptr : dx.data());
    applyMapping();
    if (fspec) setFont(&kept);
    SetTextColor(dc, keptText);
    return 1;
}

int grMSWBase::drawRoundRect(box* r, int rx, int ry) {
    if (!dc || !r) return 0;
    selectPen();
    HGDIOBJ old = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    RoundRect(dc, r->x1, r->y1, r->x2, r->y2, rx, ry);
    SelectObject(dc, old);
    return 1;
}

// A null fill uses the current fill colour; a given one is put back afterwards, so the caller's
// setting survives.
int grMSWBase::fillRoundRect(box* r, int radius, const COLORREF* fill) {
    if (!dc || !r) return 0;
    const COLORREF kept = fill ? setFillColor(*fill) : fillColor;
    selectPen();
    selectBrush();
    RoundRect(dc, r->x1, r->y1, r->x2, r->y2, radius, radius);
    if (fill) setFillColor(kept);
    return 1;
}

// The corners are copied into an array because fillPolygon takes its points in one piece; it also
// checks for a context.
int grMSWBase::fillTriangle(point* a, point* b, point* c, const COLORREF* fill) {
    if (!a || !b || !c) return 0;
    point pts[3] = {*a, *b, *c};
    fillPolygon(pts, 3, fill);
    return 1;
}

int grMSWBase::fillRect(box* r, const COLORREF* fill) {
    if (!dc || !r) return 0;
    const COLORREF kept = fill ? setFillColor(*fill) : fillColor;
    selectPen();
    selectBrush();
    Rectangle(dc, r->x1, r->y1, r->x2, r->y2);
    if (fill) setFillColor(kept);
    return 0;
}

int grMSWBase::fillPolygon(point* pts, int n, const COLORREF* fill) {
    if (!dc || !pts || n <= 0) return 0;
    // Fewer than three points enclose no area, so they are drawn as a line.
    if (n < 3) return drawPolyline(pts, n);
    std::vector<POINT> q(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) q[static_cast<std::size_t>(i)] = POINT{pts[i].x, pts[i].y};
    const COLORREF kept = fill ? setFillColor(*fill) : fillColor;
    selectPen();
    selectBrush();
    Polygon(dc, q.data(), n);
    if (fill) setFillColor(kept);
    return 0;
}

// The line is not closed: the last point is joined to the first only if the caller repeats that
// one at the end.
int grMSWBase::drawPolyline(point* pts, int n) {
    if (!dc || !pts || n <= 0) return 0;
    std::vector<POINT> q(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) q[static_cast<std::size_t>(i)] = POINT{pts[i].x, pts[i].y};
    selectPen();
    Polyline(dc, q.data(), n);
    return 0;
}

namespace {
// Against what the device shows (drawenv::shownArea), not the view's extent alone.
bool overlapsView(const box& r, drawenv& d) {
    const box shown = d.shownArea();
    return !(r.x2 < shown.x1 || r.y2 < shown.y1 || r.x1 > shown.x2 || r.y1 > shown.y2);
}
}  // namespace

// Returns 0 without drawing when the box lies outside the shown area, which spares the scaling of
// pictures nobody sees. Otherwise the corners are converted first, and the picture is drawn
// between them in pixel mode.
int grMSWBase::drawBitmap(XDibImage* image, box* r) {
    if (!dc || !image || !r) return 0;
    box b = *r;
    b.normalize();
    if (!overlapsView(b, *this)) return 0;
    point a{b.x1, b.y1}, c{b.x2, b.y2};
    logicalToDevice(&a);
    logicalToDevice(&c);
    pixelMode();
    const int drawn = drawDibImage(dc, *image, a.x, a.y, c.x, c.y);
    applyMapping();
    return drawn;
}

// Follows the same steps as drawBitmap, but plays the records of the metafile into the pixel box.
int grMSWBase::drawMetafile(XMetafile* picture, box* r) {
    if (!dc || !picture || !r) return 0;
    box b = *r;
    b.normalize();
    if (!overlapsView(b, *this)) return 0;
    point a{b.x1, b.y1}, c{b.x2, b.y2};
    logicalToDevice(&a);
    logicalToDevice(&c);
    pixelMode();
    const int drawn = playMetafile(dc, *picture, a.x, a.y, c.x, c.y);
    applyMapping();
    return drawn;
}

template <class F>
int grMSWBase::erasing(bool select, F draw) {
    const COLORREF keptPen = setPenColor(backgroundColor());
    const int keptOp = setRasterOp(ROP_COPY);
    if (select) selectPen();
    const int result = draw();
    setPenColor(keptPen);
    setRasterOp(keptOp);
    return result;
}

int grMSWBase::eraseLine(int x1, int y1, int x2, int y2) {
    return erasing(true, [&] { return drawLine(x1, y1, x2, y2); });
}
// Like lineTo it starts at the current position, so that has to be moved to where the line began.
int grMSWBase::eraseLineTo(int x, int y) {
    return erasing(true, [&] { return lineTo(x, y); });
}
int grMSWBase::eraseGappedLine(int x1, int y1, int x2, int y2) {
    return erasing(false, [&] { return drawGappedLine(x1, y1, x2, y2); });
}
int grMSWBase::eraseArc(point* start, point* mid, point* end) {
    return erasing(true, [&] { return drawArc(start, mid, end); });
}
int grMSWBase::eraseRect(box* r) {
    return erasing(true, [&] { return drawRect(r); });
}
int grMSWBase::eraseRoundRect(box* r, int rx, int ry) {
    return erasing(true, [&] { return drawRoundRect(r, rx, ry); });
}
// The pen covers only the outline, so the background is also passed as the fill.
int grMSWBase::eraseFilledRect(box* r) {
    const COLORREF back = backgroundColor();
    return erasing(false, [&] { return fillRect(r, &back); });
}
// Uses a brush of its own, so the kept brush and the fill colour stay as they are. It is taken out
// of the context before it is deleted.
int grMSWBase::eraseFilledRoundRect(box* r, int radius) {
    return erasing(true, [&] {
        if (!dc || !r) return 0;
        HBRUSH b = CreateSolidBrush(backgroundColor());
        HGDIOBJ old = SelectObject(dc, b);
        RoundRect(dc, r->x1, r->y1, r->x2, r->y2, radius, radius);
        SelectObject(dc, old);
        DeleteObject(b);
        return 1;
    });
}
int grMSWBase::eraseFilledCircle(point* centre, int radius) {
    const COLORREF back = backgroundColor();
    return erasing(false, [&] { return fillCircle(centre, radius, &back); });
}
int grMSWBase::eraseCircle(point* centre, int radius) {
    return erasing(true, [&] { return drawCircle(centre, radius); });
}
// drawText writes in the pen colour, so the same call in the background colour covers the text.
// Font, size, justification and angle must be those it was drawn with, or parts of it remain.
int grMSWBase::eraseText(const char* text, int x, int y, int size, int hJust, int vJust, int angle, int mirrored) {
    return erasing(false, [&] { return drawText(text, x, y, size, hJust, vJust, angle, mirrored, 0); });
}
