// The drag's proxy objects: registration at the vertices, which coordinates follow the moving
// ends, the legs made at a vertex, translation and the Z wires' middles.
#include "editor/window/rubberband.h"

namespace {
// An end not yet tied to a vertex falls back to the coordinates passed in.
point vpoint(const rbVertex* v, int x, int y) { return v ? point{v->x, v->y} : point{x, y}; }
}  // namespace

// Counts as a T only when the two collinear segments both move. With two horizontals and one
// vertical, movingH must be 2; movingV cannot reach 2 there, so testing both covers either layout.
int rbVertex::threeWay() const {
    if (ends() != 3) return 0;
    bool shape = (hSegs.size() == 2 && vSegs.size() == 1) || (hSegs.size() == 1 && vSegs.size() == 2);
    return shape && (movingH == 2 || movingV == 2);
}

int rbVertex::fourWay() const {
    if (ends() != 4 || hSegs.size() != 2 || vSegs.size() != 2) return 0;
    // Exactly one of the two straight pairs may move whole. If both did, nothing would stand still
    // to be stretched.
    return (movingH == 2) != (movingV == 2);
}

// Returns null when a leg of that kind is already here. A kind 2 leg fills both xStub and yStub,
// so it also blocks later legs of kinds 0 and 1.
rbWireSeg* rbVertex::insertStub(int kind, rbBaseObj* source, std::vector<rbBaseObj*>& out) {
    if (kind == 0 && xStub) return nullptr;
    if (kind == 1 && yStub) return nullptr;
    if (kind == 2 && (xStub || yStub)) return nullptr;
    rbPin* pin = source->asPin();
    rbWireSeg* seg = source->asSegment();
    // A pin decides by its own width. A segment's leg is a bus if the segment is one, or if a bus
    // of the leg's own direction ends here.
    bool bus = pin ? pin->width > 1
                   : ((seg && seg->isBus()) || (kind == 0 && !hBuses.empty()) || (kind == 1 && !vBuses.empty()));
    schitem* w = source->wireOf();
    auto make = [&]() -> rbWireSeg* {
        point p{x, y};
        rbWireSeg* s = bus ? new rbBusSeg(p, p, w, nullptr, source->netName(), 0, rbDragSession::currentBusWidth)
                           : new rbWireSeg(p, p, w, nullptr, source->netName(), 0);
        s->vertexA = s->vertexB = this;
        // With this flag wireItem() returns null, while wireOf() still names the wire the leg
        // belongs to.
        if (w) s->flags |= RB_NEW_LEG;
        // Only end 1 is freed, so the leg grows out of a point: made at (100,50) and translated by
        // (30,20), a kind 0 leg becomes (130,50)-(100,50).
        if (kind == 0 || kind == 2) s->free(RB_X1_FIXED);
        if (kind == 1 || kind == 2) s->free(RB_Y1_FIXED);
        out.push_back(s);
        return s;
    };
    rbWireSeg* stub = make();
    // A pin needs a second leg to close the L. In the same example it keeps only y1 fixed and
    // becomes (130,50)-(130,70), ending where the pin now is. It is not stored in xStub or yStub.
    if (pin && kind != 2) make()->free(RB_X2_FIXED | RB_Y2_FIXED);
    if (kind == 0 || kind == 2) xStub = stub;
    if (kind == 1 || kind == 2) yStub = stub;
    return stub;
}

// --- base ---------------------------------------------------------------------------------------

rbBaseObj::rbBaseObj(int ax, int ay, int bx, int by, schitem* it, int moving)
    : x1(ax), y1(ay), x2(bx), y2(by), item(it) {
    if (moving) flags |= RB_MOVING;
}

// A zero-length object gives 2, so fresh legs count as neither horizontal nor vertical.
int rbBaseObj::orientation() const {
    if (y1 == y2 && x1 != x2) return 0;
    if (x1 == x2 && y1 != y2) return 1;
    return 2;
}

int rbBaseObj::crossOrientation() const {
    int o = orientation();
    return o == 0 ? 1 : o == 1 ? 0 : 2;
}

// Shrinks the shared offset in place so no coordinate goes below zero. Each test sees the offset
// already cut: x1 = 20, x2 = 5 and an offset of -50 give -20, then -5.
void rbBaseObj::clampOffset(point* offset) {
    if (!moving() || !offset) return;
    for (int v : {x1, x2})
        if (v + offset->x < 0) offset->x = -v;
    for (int v : {y1, y2})
        if (v + offset->y < 0) offset->y = -v;
}

void rbBaseObj::translate(int dx, int dy) {
    if (!moving()) return;
    x1 += dx, x2 += dx, y1 += dy, y2 += dy;
}

// Call this after the object itself has moved: the step is read as the gap between its end and the
// vertex, which still holds the old place. What stands still at that vertex is then translated by
// the same step, as far as its freedom bits allow.
void rbBaseObj::applyToVertices(std::vector<rbBaseObj*>& objects) {
    if (!moving()) return;
    for (int end = 0; end < 2; ++end) {
        rbVertex* v = end == 0 ? vertexA : vertexB;
        rbVertex* other = end == 0 ? vertexB : vertexA;
        if (!v) continue;
        int dx = (end == 0 ? x1 : x2) - v->x;
        int dy = (end == 0 ? y1 : y2) - v->y;
        // Another object moved the vertex already, or both ends share it, as with a pin; going on
        // would shift the neighbours twice.
        if (dx == 0 && dy == 0) continue;
        for (rbBaseObj* o : objects) {
            if (o->moving() || (o->vertexA != v && o->vertexB != v)) continue;
            o->translate(dx, dy);
            rbVertex* far = o->vertexA == v ? o->vertexB : o->vertexA;
            // Legs at the neighbour's far end do not touch v, so the loop would miss them. The
            // moving object's own other end is left to its own pass.
            if (far && far != v && far != other) {
                for (rbWireSeg* s : {far->xStub, far->yStub})
                    if (s && !s->isEngineMade()) s->translate(dx, dy);
            }
        }
        // The vertex moves last, because translate() tests its old place in handle mode.
        v->x += dx;
        v->y += dy;
    }
}

// --- wire and bus segments ----------------------------------------------------------------------

rbWireSeg::rbWireSeg(point a, point b, schitem* wireItem, schitem* segItem, const char* netName, int moving)
    : rbBaseObj(a.x, a.y, b.x, b.y, segItem, moving), wire(wireItem), name(netName) {}

rbBusSeg::rbBusSeg(point a, point b, schitem* wireItem, schitem* segItem, const char* netName, int moving, int busWidth)
    : rbWireSeg(a, b, wireItem, segItem, netName, moving) {
    width = busWidth;
    // insertStub reads this width for new bus legs, so they take that of the bus built last.
    rbDragSession::currentBusWidth = busWidth;
}

// Ties both ends to vertices and files the segment there by direction. Diagonals and points go
// into segs alone, and a zero-length segment is entered twice at one vertex.
void rbWireSeg::registerVertices(rbDragSession& s) {
    int o = orientation();
    for (int end = 0; end < 2; ++end) {
        rbVertex* v = s.vertexAt(end == 0 ? point{x1, y1} : point{x2, y2}, moving());
        (end == 0 ? vertexA : vertexB) = v;
        v->segs.push_back(this);
        if (o == 0) v->hSegs.push_back(this);
        if (o == 1) v->vSegs.push_back(this);
        if (moving() && o == 0) ++v->movingH;
        if (moving() && o == 1) ++v->movingV;
        if (isBus()) {
            if (o == 0) v->hBuses.push_back(this);
            if (o == 1) v->vBuses.push_back(this);
            // A bus replaces whatever wire was noted before, while a plain wire is noted only if
            // there is none yet.
            v->firstWire = wire;
        } else if (!v->firstWire) {
            v->firstWire = wire;
        }
    }
}

void rbWireSeg::releaseMoving() {
    if (moving()) free(RB_ALL_FIXED);
}

// Marks a standing segment with a moving pin at one end and nothing moving at the other. It only
// sets the bit and leaves the counts to borrowEnds(), so marking one segment cannot change the
// test for the next.
void rbWireSeg::markCornerBorrow() {
    if (moving() || !vertexA || !vertexB) return;
    auto pulls = [](const rbVertex* v, const rbVertex* o) {
        return v->single() && v->movingEnds == 1 && v->fixedEnds == 1 && o->movingEnds == 0;
    };
    if (pulls(vertexA, vertexB) || pulls(vertexB, vertexA)) freedom |= RB_BORROWED;
}

void rbWireSeg::borrowEnds() {
    if (!(freedom & RB_BORROWED)) return;
    for (rbVertex* v : {vertexA, vertexB}) {
        // A zero-length segment has one vertex for both ends and must be counted there once.
        if (!v || v->fixedEnds == 0 || (v == vertexB && vertexA == vertexB)) continue;
        // The segment's end changes sides: 1 moving and 1 fixed become 2 and 0 at the pulled
        // vertex, and 0 and 2 become 1 and 1 at the far one. zCandidate() looks for these counts.
        --v->fixedEnds;
        ++v->movingEnds;
    }
}

// Clears the fixed bits of the coordinates that may follow the drag, judged by the moving and
// fixed counts at both vertices, which must be settled first.
void rbWireSeg::computeFreedom(int orthogonal) {
    if (!vertexA || !vertexB) return;
    bool aMoves = vertexA->movingEnds > 0, bMoves = vertexB->movingEnds > 0;
    if (!orthogonal) {
        // Without the orthogonal rule standing segments are freed too, and may turn diagonal.
        if (aMoves) free(RB_X1_FIXED | RB_Y1_FIXED);
        if (bMoves) free(RB_X2_FIXED | RB_Y2_FIXED);
        return;
    }
    if (!moving() && !(freedom & RB_BORROWED)) return;
    bool horizontal = orientation() == 0;
    // With one moving vertex, the segment only stretches along its length at that end.
    if (!aMoves && bMoves) free(horizontal ? RB_X2_FIXED : RB_Y2_FIXED);
    else if (aMoves && bMoves)
        free(vertexB->fixedEnds == 0 ? (RB_X2_FIXED | RB_Y2_FIXED) : horizontal ? RB_Y2_FIXED : RB_X2_FIXED);
    if (aMoves) {
        if (bMoves)
            free(vertexA->fixedEnds == 0 ? (RB_X1_FIXED | RB_Y1_FIXED) : horizontal ? RB_Y1_FIXED : RB_X1_FIXED);
        else free(horizontal ? RB_X1_FIXED : RB_Y1_FIXED);
    }
}

// Lets a standing segment stretch along its own length where a corner, T or crossing moves, so the
// joint needs no extra leg.
void rbWireSeg::propagateCorners() {
    if (moving() || (freedom & RB_BORROWED)) return;
    int o = orientation();
    for (int end = 0; end < 2; ++end) {
        rbVertex* v = end == 0 ? vertexA : vertexB;
        if (!v || !((v->mixed() && v->corner()) || v->threeWay() || v->fourWay())) continue;
        if (v->fixedEnds == 0) continue;
        // The counts change at once, so the next segment at this vertex sees them: at a crossing
        // the two standing ends take fixedEnds from 2 to 0.
        --v->fixedEnds;
        ++v->movingEnds;
        freedom |= RB_BORROWED;
        if (o == 0) free(end == 0 ? RB_X1_FIXED : RB_X2_FIXED);
        if (o == 1) free(end == 0 ? RB_Y1_FIXED : RB_Y2_FIXED);
    }
}

int rbWireSeg::zCandidate() const {
    if (moving() || !vertexA || !vertexB) return 0;
    // After borrowEnds(), two moving ends and a single segment mean this segment and something
    // else, such as a pin, that drags it.
    auto pulled = [](const rbVertex* v) { return v->movingEnds == 2 && v->fixedEnds == 0 && v->segs.size() == 1; };
    auto held = [](const rbVertex* v) { return v->movingEnds == 1 && v->fixedEnds == 1 && v->segs.size() == 1; };
    if ((pulled(vertexA) && held(vertexB)) || (pulled(vertexB) && held(vertexA))) return 1;
    // A tap on a bus: the far end sits where a bus and other wires meet.
    auto tap = [](const rbVertex* v) {
        size_t buses = v->hBuses.size() + v->vBuses.size();
        // A far end with just the buses and this one wire does not count; another segment must
        // meet there.
        return v->movingEnds == 1 && v->fixedEnds >= 2 && buses > 0 && v->segs.size() != buses + 1;
    };
    return (pulled(vertexA) && tap(vertexB)) || (pulled(vertexB) && tap(vertexA));
}

void rbWireSeg::createStubs(std::vector<rbBaseObj*>& out, int orthogonal) {
    if (!orthogonal) return;
    if (zCandidate()) {
        // Only flagged here, and given no legs, since a Z wire is to take its place.
        flags |= RB_Z_CANDIDATE;
        return;
    }
    if (!moving() && !(freedom & RB_BORROWED)) return;
    for (int end = 0; end < 2; ++end) {
        rbVertex* v = end == 0 ? vertexA : vertexB;
        if (!v || !v->mixed()) continue;
        // A coordinate still fixed where moving and standing ends meet gets a leg that is free in
        // it.
        if (freedom & (end == 0 ? RB_X1_FIXED : RB_X2_FIXED)) v->insertStub(0, this, out);
        if (freedom & (end == 0 ? RB_Y1_FIXED : RB_Y2_FIXED)) v->insertStub(1, this, out);
    }
}

// Only free coordinates limit the drag, whether or not the segment is marked moving; a fixed one
// stays where it is.
void rbWireSeg::clampOffset(point* offset) {
    if (!offset) return;
    if (!(freedom & RB_X1_FIXED) && x1 + offset->x < 0) offset->x = -x1;
    if (!(freedom & RB_X2_FIXED) && x2 + offset->x < 0) offset->x = -x2;
    if (!(freedom & RB_Y1_FIXED) && y1 + offset->y < 0) offset->y = -y1;
    if (!(freedom & RB_Y2_FIXED) && y2 + offset->y < 0) offset->y = -y2;
}

void rbWireSeg::translate(int dx, int dy) {
    const point h = rbDragSession::handlePoint;
    const int c = rbDragSession::handleCorner;
    // Both places are taken before any coordinate changes, so the x step cannot alter the y test.
    point a = vpoint(vertexA, x1, y1), b = vpoint(vertexB, x2, y2);
    auto okX = [&](point v) { return !rbDragSession::handleMode || rbHandleTestX(c, h, v, rbDragSession::xMoves); };
    auto okY = [&](point v) { return !rbDragSession::handleMode || rbHandleTestY(c, h, v, rbDragSession::yMoves); };
    if (!(freedom & RB_X1_FIXED) && okX(a)) x1 += dx;
    if (!(freedom & RB_Y1_FIXED) && okY(a)) y1 += dy;
    if (!(freedom & RB_X2_FIXED) && okX(b)) x2 += dx;
    if (!(freedom & RB_Y2_FIXED) && okY(b)) y2 += dy;
}

void rbWireSeg::collectChanged(std::vector<rbBaseObj*>& out) {
    // An untouched page segment is not reported.
    if ((freedom & RB_ALL_FIXED) == RB_ALL_FIXED && !isEngineMade()) return;
    // A leg without a page item that never grew is dropped, but a page segment shrunk to a point
    // is still reported.
    if (!item && isZeroLength()) return;
    out.push_back(this);
}

// --- pins and blocks ----------------------------------------------------------------------------

rbPin::rbPin(point at, schitem* it, int ref, int pinWidth, int moving)
    : rbBaseObj(at.x, at.y, at.x, at.y, it, moving), pinRef(ref), width(pinWidth) {}

void rbPin::registerVertices(rbDragSession& s) {
    // One lookup serves both ends, where a segment makes two.
    vertexA = vertexB = s.vertexAt(point{x1, y1}, moving());
    vertexA->pins.push_back(this);
}

// Null until the pin is registered, and also where no wire ends at its vertex.
schitem* rbPin::wireOf() const { return vertexA ? vertexA->firstWire : nullptr; }

void rbPin::createStubs(std::vector<rbBaseObj*>& out, int orthogonal) {
    rbVertex* v = vertexA;
    if (!moving() || !v) return;
    // Two ends meet here without any segment, one moving and one standing, so a whole Z wire has
    // to grow between them.
    if (v->segs.empty() && v->movingEnds == 1 && v->fixedEnds == 1) {
        flags |= RB_Z_CANDIDATE;
        return;
    }
    if (!v->mixed()) return;
    // The first leg leaves across the wires that are here: with one vertical and no horizontal it
    // runs along x. A tie gives y.
    if (orthogonal) v->insertStub(v->vSegs.size() > v->hSegs.size() ? 0 : 1, this, out);
    else if (v->pins.size() > 1) v->insertStub(2, this, out);
}

void rbPin::translate(int dx, int dy) {
    if (!moving()) return;
    point v = vpoint(vertexA, x1, y1);
    const int c = rbDragSession::handleCorner;
    const point h = rbDragSession::handlePoint;
    // Both ends change together, so the pin stays a point.
    if (!rbDragSession::handleMode || rbHandleTestX(c, h, v, rbDragSession::xMoves)) x1 += dx, x2 += dx;
    if (!rbDragSession::handleMode || rbHandleTestY(c, h, v, rbDragSession::yMoves)) y1 += dy, y2 += dy;
}

rbBlock::rbBlock(const box& b, schitem* it, int moving, const point* handle)
    : rbObstruction(box{b.xmin(), b.ymin(), b.xmax(), b.ymax()}, it, moving) {
    if (!moving || !handle) return;
    // The handle must hit a corner exactly; otherwise handleCorner stays 0 and the whole block
    // moves.
    if (handle->x == x2 && handle->y == y1) handleCorner = 1;
    else if (handle->x == x2 && handle->y == y2) handleCorner = 2;
    else if (handle->x == x1 && handle->y == y2) handleCorner = 3;
    else if (handle->x == x1 && handle->y == y1) handleCorner = 4;
}

void rbBlock::clampOffset(point* offset) {
    if (!moving() || !offset) return;
    if (handleCorner == 0) return rbBaseObj::clampOffset(offset);
    // In a reshape only the dragged corner can limit the offset. Corners 1 and 2 lie on x2,
    // corners 1 and 4 on y1.
    int x = (handleCorner == 1 || handleCorner == 2) ? x2 : x1;
    int y = (handleCorner == 1 || handleCorner == 4) ? y1 : y2;
    if (x + offset->x < 0) offset->x = -x;
    if (y + offset->y < 0) offset->y = -y;
}

void rbBlock::translate(int dx, int dy) {
    if (!moving()) return;
    if (handleCorner == 0 || !rbDragSession::handleMode) return rbBaseObj::translate(dx, dy);
    // Only the two sides meeting at the handle move; the opposite two stay.
    if (rbDragSession::xMoves) ((handleCorner == 1 || handleCorner == 2) ? x2 : x1) += dx;
    if (rbDragSession::yMoves) ((handleCorner == 1 || handleCorner == 4) ? y1 : y2) += dy;
}

// Allows an x step for points level with or beyond the handle's vertical side, from the handle
// towards the rest of the block. For a block (0,0)-(100,60) held at (100,0), corner 1, a pin at
// (100,30) follows in x but fails the y test.
int rbHandleTestX(int c, point h, point v, int xMoves) {
    if (!xMoves) return 0;
    switch (c) {
    case 1: return v.x >= h.x && v.y >= h.y;
    case 2: return v.x >= h.x && v.y <= h.y;
    case 3: return v.x <= h.x && v.y <= h.y;
    case 4: return v.x <= h.x && v.y >= h.y;
    default: return 0;
    }
}

// The counterpart for the handle's horizontal side: in that block a pin at (50,0) follows in y
// only. A point on the handle itself passes both tests.
int rbHandleTestY(int c, point h, point v, int yMoves) {
    if (!yMoves) return 0;
    switch (c) {
    case 1: return v.x <= h.x && v.y <= h.y;
    case 2: return v.x <= h.x && v.y >= h.y;
    case 3: return v.x >= h.x && v.y >= h.y;
    case 4: return v.x >= h.x && v.y <= h.y;
    default: return 0;
    }
}

// --- Z wires ------------------------------------------------------------------------------------

void rbZWire::setMiddle(point p) {
    // The four coordinates are set together to keep the legs joined, and the outer ends stay put.
    // From (0,0) to (100,60) with the middle at x = 40, the legs turn at (40,0) and (40,60); p.y
    // is ignored.
    if (orientation == 0) leg1->x2 = leg2->x1 = leg2->x2 = leg3->x1 = p.x;
    else leg1->y2 = leg2->y1 = leg2->y2 = leg3->y1 = p.y;
}

void rbZWire::shiftMiddle(int step, int lane) {
    // The shift counts from the present middle, so repeated calls add up: step 10 and lane 2 take
    // 40 to 60. A negative lane goes the other way.
    point p{leg2->x1 + step * lane, leg2->y1 + step * lane};
    setMiddle(p);
}

box rbZWire::band() const {
    // Spans the outer ends only, so moving the middle leaves the band as it was.
    box b{leg1->x1, leg1->y1, leg3->x2, leg3->y2};
    b.normalize();
    return b;
}

void rbZEnvelope::addBand(const box& b) {
    // The limits start inside out, so the first band sets all four. Bands must be normalized.
    if (b.x1 < x1) x1 = b.x1;
    if (b.y1 < y1) y1 = b.y1;
    if (b.x2 > x2) x2 = b.x2;
    if (b.y2 > y2) y2 = b.y2;
}

void rbZEnvelope::add(rbZWire* z) {
    zWires.push_back(z);
    // The first Z wire sets the direction; later ones are not checked against it.
    if (orientation == 2) orientation = z->orientation;
    addBand(z->band());
}

int rbZEnvelope::matches(const rbZEnvelope& o) const {
    if (orientation != o.orientation) return 0;
    // The extent along the outer legs must be equal, while the other ranges need only touch: y 0
    // to 50 matches y 50 to 90. An envelope without a direction matches nothing.
    if (orientation == 0) return x1 == o.x1 && x2 == o.x2 && y1 <= o.y2 && o.y1 <= y2;
    if (orientation == 1) return y1 == o.y1 && y2 == o.y2 && x1 <= o.x2 && o.x1 <= x2;
    return 0;
}
