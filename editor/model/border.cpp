// The sheet border: zone strips with labels, ticks and centre arrows around the drawing area, or a
// plain frame, drawn on the current device with the PAGEBOUNDARY layer's display properties.
#include "editor/model/zborder.h"

#include <cstring>

#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "runtime/textutil.h"

namespace {

// The row of a sheet letter in the order of cfgBorderSizeNames; a letter outside the table
// reads the first row.
cfgBorderSettings& rowOf(int letter) {
    static const char letters[cfgBorderSizeCount + 1] = "ABCDEXabcdex";
    // The range check matters because strchr converts its argument to char: 321 would otherwise
    // pass for 'A', and 0 would match the terminator. 'a' sits at index 6 and so reads the seventh
    // row.
    const char* at = letter > 0 && letter < 256 ? std::strchr(letters, letter) : nullptr;
    return cfg_borderSettings[at && *at ? at - letters : 0];
}

// The lower-case half of the table in rowOf. draw shrinks the label font for these sheets.
bool isMetricLetter(int letter) { return (letter >= 'a' && letter <= 'e') || letter == 'x'; }

}  // namespace

// Null output pointers are skipped, so a caller may ask for just the values it needs. Margins come
// back as configured; draw converts them to logical units itself.
int getBorderMetrics(int letter, int* style, int* rounded, int* hzones, int* vzones, int* hmargin, int* vmargin,
                     int* hlabel, int* vlabel, int* horder, int* vorder) {
    const cfgBorderSettings& r = rowOf(letter);
    if (style) *style = r.style.value;
    if (rounded) *rounded = r.rounded.value;
    if (hzones) *hzones = r.hZones.value;
    if (vzones) *vzones = r.vZones.value;
    if (hmargin) *hmargin = r.hMargin.value;
    if (vmargin) *vmargin = r.vMargin.value;
    if (hlabel) *hlabel = r.hLabel.value;
    if (vlabel) *vlabel = r.vLabel.value;
    if (horder) *horder = r.hOrder.value;
    if (vorder) *vorder = r.vOrder.value;
    return 1;
}

int setBorderMetrics(int letter, int style, int rounded, int hzones, int vzones, int hmargin, int vmargin, int hlabel,
                     int vlabel, int horder, int vorder) {
    cfgBorderSettings& r = rowOf(letter);
    // setValue stores only a different value and marks the item changed only while it differs
    // from the value the file holds, so a switch set and set back is not saved.
    r.style.setValue(style);
    r.rounded.setValue(rounded);
    // Zone values are stored for style 1 alone. Under another style the arguments are ignored and
    // the row keeps its earlier zones, margins and orders, ready for a switch back to style 1.
    if (style != 1) return 1;
    r.hZones.setValue(hzones);
    r.vZones.setValue(vzones);
    r.hMargin.setValue(hmargin);
    r.vMargin.setValue(vmargin);
    r.hLabel.setValue(hlabel);
    r.vLabel.setValue(vlabel);
    r.hOrder.setValue(horder);
    r.vOrder.setValue(vorder);
    return 1;
}

void zborder::set(int letter, int width, int height) {
    sheetLetter = letter;
    // The sheet starts at the origin, which the odd-zone centre in draw relies on. A width or
    // height that converts to 0 makes draw return without drawing.
    x1 = y1 = 0;
    x2 = measuringDevice() ? measuringDevice()->toLogical(width) : width;
    y2 = measuringDevice() ? measuringDevice()->toLogical(height) : height;
}

int zborder::draw(drawenv* dev, const box* update) {
    drawenv* d = dev;
    const layerProps& layer = theLayers().layer(LAYER_PAGEBOUNDARY);
    // A border whose page has not given it a sheet yet frames nothing.
    if (!d || !layer.isVisible() || x1 == x2 || y1 == y2) return 0;
    int style = 0, rounded = 0, hzones = 0, vzones = 0, hmargin = 0, vmargin = 0, hlabel = 0, vlabel = 0, horder = 0,
        vorder = 0;
    getBorderMetrics(sheetLetter, &style, &rounded, &hzones, &vzones, &hmargin, &vmargin, &hlabel, &vlabel, &horder,
                     &vorder);
    const int hm = d->toLogical(hmargin);
    const int vm = d->toLogical(vmargin);
    const box inner{x1, y1, x2, y2};
    // hm is the height of the top and bottom strips and vm the width of the side strips, so x
    // grows by vm and y by hm.
    const box outer{x1 - vm, y1 - hm, x2 + vm, y2 + hm};
    if (update) {
        box u = *update;
        u.normalize();
        const bool meets = outer.intersect(u) || inner.intersect(u);
        // The comparisons are strict, so an update rectangle that shares an edge with the drawing
        // area still causes a redraw; one wholly within it draws nothing.
        const bool inside = u.x1 > inner.x1 && u.x2 < inner.x2 && u.y1 > inner.y1 && u.y2 < inner.y2;
        if (!meets || inside) return 0;
    }
    const COLORREF oldPen = d->setPenColor(layer.info.LineColor);
    const fontSpec oldFont = d->font;
    int fontSize = layer.info.FontHeight;
    // The cast truncates: a configured height of 100 becomes 25 on a metric sheet.
    if (isMetricLetter(sheetLetter)) fontSize = static_cast<int>(fontSize * 0.254);
    const int th = d->toLogical(fontSize);
    fontSpec labelFont{layer.info.FontName, th, 0};
    d->setFont(&labelFont);
    const int oldWidth = d->setLineWidth(d->toLogical(layer.info.LineWidth));

    auto frame = [&](const box& r, bool roundIt) {
        box copy = r;
        // The corner values follow the sheet even when the outer frame is drawn: a sheet of 3400
        // by 3000 gives 100 and 100.
        if (roundIt) d->drawRoundRect(&copy, (x2 - x1) / 34, (y2 - y1) / 30);
        else d->drawRect(&copy);
    };

    if (!style) {
        frame(inner, rounded != 0);
    } else {
        // Labels are drawn upright: the text letter 'd' leaves the text at the device's own
        // orientation.
        auto label = [&](const char* s, int x, int y, int vJust) { d->drawText(s, x, y, th, 'c', vJust, 0, 0, 0); };
        // Draws both strips of one direction: top and bottom when across is true, left and right
        // otherwise. Without zones or a margin it returns early, which also keeps the division by
        // zones from meeting zero; the two frames are still drawn.
        auto runZones = [&](bool across) {
            const int zones = across ? hzones : vzones;
            const int margin = across ? hm : vm;
            if (zones <= 0 || margin <= 0) return;
            // The gap that centres text in the strip: a margin of 60 and a text height of 20 leave
            // 20 on either side.
            const int lo = (margin - th) / 2;
            const int startEdge = across ? x1 : y1;
            const int farEdge = across ? x2 : y2;
            const bool fromFar = across ? horder != 0 : vorder != 0;
            // Integer division leaves the remainder to the last zone counted: 1000 in 3 zones
            // gives lines at 333 and 666, and a last zone of 334.
            const int zw = (farEdge - startEdge) / zones;
            const int sign = fromFar ? -1 : 1;
            const int origin = fromFar ? farEdge : startEdge;
            char name[32];
            std::strcpy(name, (across ? hlabel : vlabel) ? "1" : "A");
            auto put = [&](int middle) {
                if (across) {
                    label(name, middle, y1 - lo, 'b');
                    label(name, middle, outer.y2 - lo, 'b');
                } else {
                    label(name, outer.x1 + vm / 2, middle, 'n');
                    label(name, x2 + vm / 2, middle, 'n');
                }
            };
            // Each pass draws one divider and labels the zone just before it, so the last zone
            // gets its label after the loop. With 4 zones over 0 to 1000 the dividers fall at 250,
            // 500 and 750, and the labels at 125, 375, 625 and 875.
            for (int k = 1; k < zones; ++k) {
                const int at = origin + sign * k * zw;
                if (across) {
                    d->drawLine(at, y1, at, outer.y1);
                    d->drawLine(at, y2, at, outer.y2);
                } else {
                    d->drawLine(x1, at, outer.x1, at);
                    d->drawLine(x2, at, outer.x2, at);
                }
                put(at - sign * zw / 2);
                incrementName(name, sizeof name);
            }
            put(fromFar ? startEdge + zw / 2 : farEdge - zw / 2);
            // An even count puts the arrow on the middle divider: 4 zones counted back from 1000
            // give 1000 - 2 * 250 = 500. An odd count has no divider there, so half the length is
            // taken, which is the centre as long as the start edge is 0.
            const int middle = zones % 2 == 0 ? origin + sign * (zones / 2) * zw : (farEdge - startEdge) / 2;
            point a, b;
            if (across) {
                a = {middle, outer.y1}, b = {middle, y1};
                d->drawArrow(&a, &b, hm / 3, hm / 2, 1, 1, 0);
                a = {middle, outer.y2}, b = {middle, y2};
                d->drawArrow(&a, &b, hm / 3, hm / 2, 1, 1, 0);
            } else {
                a = {outer.x1, middle}, b = {x1, middle};
                d->drawArrow(&a, &b, vm / 3, vm / 2, 1, 1, 0);
                a = {outer.x2, middle}, b = {x2, middle};
                d->drawArrow(&a, &b, vm / 3, vm / 2, 1, 1, 0);
            }
        };
        runZones(true);
        runZones(false);
        frame(outer, rounded != 0);
        frame(inner, false);
    }
    d->setLineWidth(oldWidth);
    // oldFont is a copy taken before labelFont was set, so the device gets back the caller's
    // values.
    d->setFont(&oldFont);
    d->setPenColor(oldPen);
    return 1;
}
