// Drawing wire and bus segments: the line on the WIRE or BUS layer, the highlighted line, and the
// two pictures of a drag. The dragged line inverts the screen and the rubber band combines with it
// by a negated exclusive or, so that drawing either twice puts the screen back as it was.
#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"

namespace {

// Where the ends of a dragged segment are: state 2 moves the second end only, 3 the first only.
void draggedEnds(const segment& s, int dx, int dy, point* a, point* b) {
    const int state = s.selection();
    *a = s.anchor;
    *b = s.endPoint;
    if (state != 2) *a = point{a->x + dx, a->y + dy};
    if (state != 3) *b = point{b->x + dx, b->y + dy};
}

const displayInfo& look(int layer) { return theLayers().layer(layer).info; }

// The device's pen colour, width, raster operation and line style for one drawing, put back when
// it ends.
class penScope {
public:
    explicit penScope(drawenv* d)
        : d_(d), colour_(d->penColor), width_(d->lineWidth), op_(d->rasterOp), style_(d->lineStyle) {}
    ~penScope() {
        if (styled_) d_->setLineStyle(style_);
        d_->setRasterOp(op_);
        d_->setLineWidth(width_);
        d_->setPenColor(colour_);
    }
    penScope(const penScope&) = delete;
    penScope& operator=(const penScope&) = delete;
    void style(int s) {
        styled_ = true;
        d_->setLineStyle(s);
    }

private:
    drawenv* d_;
    COLORREF colour_;
    int width_, op_, style_;
    bool styled_ = false;
};

}  // namespace

int segment::drawOn(drawenv* dev, int layer) {
    drawenv* d = dev;
    if (!d || !theLayers().isVisible(layer) || (flags & ITEM_MARKED_DELETE)) return 0;
    {
        penScope pen(d);
        d->setPenColor(look(layer).LineColor);
        d->setLineWidth(look(layer).LineWidth);
        d->setRasterOp(ROP_COPY);
        d->drawLine(anchor.x, anchor.y, endPoint.x, endPoint.y);
    }
    if (!attributes) return 0;
    // The bias values of results no longer current stay in sight, in the colours of the layer of
    // out-of-date voltages.
    const bool stale = owner && owner->biasValuesStale();
    point origin;
    for (list2pNode* n = attributes->head; n; n = n->next) {
        attribute* a = attributes->at(n);
        if (stale && a->isBiasValue()) a->drawObsolete(dev, &origin, LAYER_OBSOLETE_SIM_VOLT);
        else a->draw(dev, &origin, nullptr, 0, 0, nullptr, 1);
    }
    return 0;
}

int segment::eraseOn(drawenv* dev, int layer) {
    drawenv* d = dev;
    if (!d) return 0;
    {
        penScope pen(d);
        d->setPenColor(look(layer).LineColor);
        d->setLineWidth(look(layer).LineWidth);
        d->eraseLine(anchor.x, anchor.y, endPoint.x, endPoint.y);
    }
    if (attributes) attributes->drawAll(dev, 0);
    return 0;
}

int segment::showOn(drawenv* dev, int layer, int selected) {
    drawenv* d = dev;
    if (!d) return 0;
    penScope pen(d);
    d->setPenColor(look(selected ? LAYER_SELECTION : layer).LineColor);
    d->setLineWidth(look(layer).LineWidth);
    d->setRasterOp(ROP_COPY);
    d->drawLine(anchor.x, anchor.y, endPoint.x, endPoint.y);
    return 0;
}

int segment::invertDragged(drawenv* dev, int dx, int dy, int widthLayer, int colourLayer) {
    drawenv* d = dev;
    if (!d) return 0;
    point a, b;
    draggedEnds(*this, dx, dy, &a, &b);
    penScope pen(d);
    if (colourLayer >= 0) d->setPenColor(look(colourLayer).LineColor);
    if (widthLayer >= 0) d->setLineWidth(look(widthLayer).LineWidth);
    d->setRasterOp(ROP_INVERT);
    d->drawLine(a.x, a.y, b.x, b.y);
    return 0;
}

void segment::rubberBand(drawenv* dev, int dx, int dy, int flag, int widthLayer) {
    drawenv* d = dev;
    if (!d) return;
    point a, b;
    draggedEnds(*this, dx, dy, &a, &b);
    penScope pen(d);
    d->setPenColor(look(LAYER_RUBBERBAND).LineColor);
    if (flag) pen.style(DOTTEDLINE);
    else if (d->highlightDashed) pen.style(DASHEDLINE);
    d->setLineWidth(look(widthLayer).LineWidth);
    d->setRasterOp(ROP_NOTXOR);
    d->drawLine(a.x, a.y, b.x, b.y);
}

// --- wire segments ------------------------------------------------------------------------------

int wireseg::draw(drawenv* dev, int) { return drawOn(dev, LAYER_WIRE); }
int wireseg::erase(drawenv* dev, int) { return eraseOn(dev, LAYER_WIRE); }
int wireseg::showSelected(drawenv* dev, int selected) { return showOn(dev, LAYER_WIRE, selected); }
int wireseg::drawSelectedAt(drawenv* dev, int dx, int dy) { return invertDragged(dev, dx, dy, LAYER_WIRE, -1); }
int wireseg::drawUnselectedAt(drawenv* dev, int dx, int dy) { return drawSelectedAt(dev, dx, dy); }
void wireseg::drawDragged(drawenv* dev, int dx, int dy, int eraseFlag) {
    rubberBand(dev, dx, dy, eraseFlag, LAYER_WIRE);
}

// --- bus segments -------------------------------------------------------------------------------

int busseg::draw(drawenv* dev, int) { return drawOn(dev, LAYER_BUS); }
int busseg::erase(drawenv* dev, int) { return eraseOn(dev, LAYER_BUS); }
int busseg::showSelected(drawenv* dev, int selected) { return showOn(dev, LAYER_BUS, selected); }
int busseg::drawSelectedAt(drawenv* dev, int dx, int dy) { return invertDragged(dev, dx, dy, -1, LAYER_BUS); }
int busseg::drawUnselectedAt(drawenv* dev, int dx, int dy) { return drawSelectedAt(dev, dx, dy); }
void busseg::drawDragged(drawenv* dev, int dx, int dy, int flag) { rubberBand(dev, dx, dy, flag, LAYER_BUS); }
