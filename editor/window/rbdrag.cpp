// The drag: classification at the start, the translation passes, the Z wires' lanes, the
// conflict check and the feedback drawn so that a second drawing takes it away.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "editor/draw/drawenv.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/foundation/nameutil.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/window/rubberband.h"

namespace {
// The objects' boxes bucketed on a coarse grid, so that a box finds the objects it may meet
// without a walk over the whole drag (a drag of a thousand parts has tens of thousands of objects).
class boxIndex {
public:
    // Keeps a reference to the list, which must outlive the index and stay unchanged. The cells
    // come from the boxes at the time of building, whereas query compares with the boxes as they
    // are when it is called.
    explicit boxIndex(const std::vector<rbBaseObj*>& objects) : objects_(objects), seen_(objects.size(), 0) {
        if (objects.empty()) return;
        box all = objects[0]->boxOf();
        for (rbBaseObj* o : objects) {
            box b = o->boxOf();
            all.x1 = std::min(all.x1, b.x1), all.y1 = std::min(all.y1, b.y1);
            all.x2 = std::max(all.x2, b.x2), all.y2 = std::max(all.y2, b.y2);
        }
        origin_ = point{all.x1, all.y1};
        // About two cells per object, none smaller than a few grid steps.
        const double area = (static_cast<double>(all.x2 - all.x1) + 1) * (static_cast<double>(all.y2 - all.y1) + 1);
        // 100 objects over 2000 by 1000 units give the root of 2000000 / 200, which is 100, so
        // cells of 101 and a table of 20 by 10.
        cell_ = std::max(64, static_cast<int>(std::sqrt(area / (2.0 * static_cast<double>(objects.size())))) + 1);
        const long long limit = 4LL * static_cast<long long>(objects.size()) + 1024;
        for (;;) {
            nx_ = static_cast<int>((static_cast<long long>(all.x2) - all.x1) / cell_ + 1);
            ny_ = static_cast<int>((static_cast<long long>(all.y2) - all.y1) / cell_ + 1);
            if (static_cast<long long>(nx_) * ny_ <= limit || cell_ > (1 << 29)) break;
            cell_ *= 2;  // a long thin spread: fewer, larger cells
        }
        // Counting sort of (cell, object) into one array.
        start_.assign(static_cast<size_t>(nx_) * ny_ + 1, 0);
        // Counts are kept one place up, so that after the running sum start_[c] is where cell c
        // begins and start_[c + 1] where it ends. A box over several cells has an entry in each.
        for (rbBaseObj* o : objects) forCells(o->boxOf(), [&](int c) { ++start_[c + 1]; });
        for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
        entries_.resize(start_.back());
        std::vector<int> fill(start_.begin(), start_.end() - 1);
        for (size_t i = 0; i < objects.size(); ++i)
            forCells(objects[i]->boxOf(), [&](int c) { entries_[fill[c]++] = static_cast<int>(i); });
    }
    // The indices of the objects whose boxes meet `b`, each once, in list order.
    const std::vector<int>& query(const box& b) {
        // A new round number puts the old marks in seen_ out of date without clearing the array.
        // The result is the index's own list, overwritten by the next query, so a caller must be
        // done with one before asking for another.
        ++round_;
        found_.clear();
        if (nx_ == 0) return found_;
        forCells(b, [&](int c) {
            for (int k = start_[c]; k < start_[c + 1]; ++k) {
                int i = entries_[k];
                if (seen_[i] == round_) continue;
                seen_[i] = round_;
                if (b.intersect(objects_[i]->boxOf())) found_.push_back(i);
            }
        });
        std::sort(found_.begin(), found_.end());
        return found_;
    }

private:
    template <class F>
    void forCells(const box& b, F f) const {
        // at() clamps to cell 0, so a box wholly left of or above the origin would otherwise be
        // looked up in the first cells. Past the far side no test is needed: the first cell then
        // lies beyond the last and the loops do not run.
        if (b.xmax() < origin_.x || b.ymax() < origin_.y) return;
        auto at = [this](int v, int o) {
            return static_cast<int>(std::max(0LL, (static_cast<long long>(v) - o) / cell_));
        };
        int cx1 = at(b.xmin(), origin_.x), cx2 = std::min(nx_ - 1, at(b.xmax(), origin_.x));
        int cy1 = at(b.ymin(), origin_.y), cy2 = std::min(ny_ - 1, at(b.ymax(), origin_.y));
        for (int cx = cx1; cx <= cx2; ++cx)
            for (int cy = cy1; cy <= cy2; ++cy) f(cy * nx_ + cx);
    }
    const std::vector<rbBaseObj*>& objects_;
    point origin_;
    int cell_ = 64, nx_ = 0, ny_ = 0;
    std::vector<int> start_;
    std::vector<int> entries_;
    std::vector<unsigned> seen_;
    unsigned round_ = 0;
    std::vector<int> found_;
};
}  // namespace

int rbDragSession::handleMode = 0;
int rbDragSession::handleCorner = 0;
int rbDragSession::xMoves = 0;
int rbDragSession::yMoves = 0;
int rbDragSession::recording = 0;
point rbDragSession::handlePoint;
int rbDragSession::currentBusWidth = 2;
std::vector<rbBaseObj*> rbDragSession::borderPins;

void rbDragSession::resetGlobals() {
    // The statics are shared by all sessions, so only one drag can run at a time. borderPins
    // points at objects a session owns and must not outlast them.
    handleMode = handleCorner = xMoves = yMoves = recording = 0;
    handlePoint = point{};
    borderPins.clear();
}

// gridStep serves as a divisor when a middle is put on the grid, so a step of zero or less becomes
// 10.
rbDragSession::rbDragSession(int rubberbandOn, int orthogonalOn, int grid)
    : rubberband(rubberbandOn), orthogonal(orthogonalOn), gridStep(grid <= 0 ? 10 : grid) {
    if (cursorMgr* c = cursorMgr::current()) savedCursor = c->kind();
}

rbDragSession::~rbDragSession() {
    for (rbBaseObj* o : objects) delete o;
    for (rbZWire* z : horizontalZ) delete z;
    for (rbZWire* z : verticalZ) delete z;
    if (cursorMgr* c = cursorMgr::current()) c->setKind(savedCursor);
    resetGlobals();
}

rbVertex* rbDragSession::vertexAt(point p, int moving) {
    // Each call counts one more end at the place, so an object must ask once for each of its ends.
    // The table keeps the vertex's address, which means vertices must stay put as the container
    // grows.
    void*& slot = vertexByPlace.at(rbKeyTable::placeKey(p.x, p.y));
    if (!slot) {
        rbVertex& v = vertices.emplace_back();
        v.x = p.x, v.y = p.y;
        slot = &v;
    }
    auto* v = static_cast<rbVertex*>(slot);
    ++(moving ? v->movingEnds : v->fixedEnds);
    return v;
}

void rbDragSession::begin(point at, const point* handle) {
    // Runs once, after objects is filled: a second run would count the ends at the vertices again.
    // The order matters: vertices are registered before anything asks about ends, freedom is
    // settled before the tees and Z wires change it, and each step covers all objects before the
    // next begins.
    resetGlobals();
    current = beginPoint = at;
    vertexByPlace.reserve(objects.size());
    for (rbBaseObj* o : objects) o->registerVertices(*this);
    // Without the rubber band no Z wires are made, the objects are not sorted, and findConflicts
    // reports none.
    if (!rubberband) {
        for (rbBaseObj* o : objects) o->releaseMoving();
        return;
    }
    if (orthogonal) {
        for (rbBaseObj* o : objects) o->markCornerBorrow();
        for (rbBaseObj* o : objects) o->borrowEnds();
    }
    for (rbBaseObj* o : objects) o->computeFreedom(orthogonal);
    if (orthogonal) {
        resolveTees();
        for (rbBaseObj* o : objects) o->propagateCorners();
    }
    buildZWires();
    // What takes part in the movement goes first: the translations and the conflict check start
    // there and the conflict check stops at the first object standing still.
    std::stable_partition(objects.begin(), objects.end(), [](rbBaseObj* o) { return o->isAffected() != 0; });
    if (handle) {
        for (rbBaseObj* o : objects) {
            rbBlock* b = o->moving() ? o->asBlock() : nullptr;
            if (!b) continue;
            if (b->handleCorner) {
                handleMode = 1;
                handleCorner = b->handleCorner;
                handlePoint = *handle;
            }
            break;
        }
    }
    // Runs after buildZWires, which replaces the list. With recording on, collides notes the pins
    // lying on a block's border in borderPins instead of reporting them, and later checks let
    // those pins pass.
    std::vector<rbBaseObj*> blocks;
    for (rbBaseObj* o : objects)
        if (o->asBlock()) blocks.push_back(o);
    if (!blocks.empty()) {
        recording = 1;
        point p;
        for (rbBaseObj* o : objects)
            if (o->asPin())
                for (rbBaseObj* b : blocks) collides(o, b, &p);
        recording = 0;
    }
}

void rbDragSession::resolveTees() {
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        rbVertex* v = &vertices[i];
        // A tee qualifies with one moving end, two fixed ends and three segments, two in line and
        // one across. When a vertical stem moves sideways, both halves of a horizontal bar have
        // their x freed at the tee, so it can slide along the bar, one half growing as the other
        // shrinks.
        if (v->movingEnds != 1 || v->fixedEnds != 2 || v->segs.size() != 3) continue;
        bool hBar = v->hSegs.size() == 2 && v->vSegs.size() == 1;
        bool vBar = v->vSegs.size() == 2 && v->hSegs.size() == 1;
        if (!hBar && !vBar) continue;
        rbWireSeg* stem = (hBar ? v->vSegs[0] : v->hSegs[0])->asSegment();
        auto& bar = hBar ? v->hSegs : v->vSegs;
        if (!stem || !(stem->moving() || (stem->freedom & RB_BORROWED))) continue;
        if (bar[0]->moving() || bar[1]->moving()) continue;
        for (rbBaseObj* b : bar) {
            rbWireSeg* s = b->asSegment();
            bool first = s->vertexA == v;
            s->free(hBar ? (first ? RB_X1_FIXED : RB_X2_FIXED) : (first ? RB_Y1_FIXED : RB_Y2_FIXED));
        }
        // The bar's ends now count as moving: 1 moving and 2 fixed become 3 and 0, which scanZRuns
        // reads later.
        for (int i = 0; i < 2 && v->fixedEnds > 0; ++i) --v->fixedEnds, ++v->movingEnds;
    }
}

namespace {
void replaceInVertex(rbVertex* v, rbBaseObj* from, rbBaseObj* to) {
    if (!v) return;
    for (auto* list : {&v->hBuses, &v->vBuses, &v->hSegs, &v->vSegs, &v->segs, &v->pins})
        std::replace(list->begin(), list->end(), from, to);
}

rbWireSeg* makeLeg(bool bus, point a, point b, schitem* w, schitem* item, const char* name) {
    rbWireSeg* s = bus ? new rbBusSeg(a, b, w, item, name, 0, 2) : new rbWireSeg(a, b, w, item, name, 0);
    // The mark sets these legs apart from the page's own segments: scanZRuns leaves them out, and
    // draw shows them even when all their ends are fixed.
    s->freedom |= RB_ENGINE_MADE;
    return s;
}

// Freedom of the three legs of a Z wire by its orientation.
void zFreedom(rbZWire* z) {
    // For orientation 0 leg1 keeps only x2 fixed and leg2 leaves only y1 free: the pulled end can
    // take leg1 up or down and stretch leg2, while the middle's x and the whole of leg3 hold. The
    // mask preserves the other flags.
    z->leg1->freedom = (z->leg1->freedom & ~RB_ALL_FIXED) | (z->orientation == 0 ? RB_X2_FIXED : RB_Y2_FIXED);
    z->leg2->freedom = (z->leg2->freedom & ~RB_ALL_FIXED) | RB_X2_FIXED | RB_Y2_FIXED |
                       (z->orientation == 0 ? RB_X1_FIXED : RB_Y1_FIXED);
    z->leg3->freedom |= RB_ALL_FIXED;
}
}  // namespace

rbZWire* rbDragSession::zFromSegment(rbWireSeg* s) {
    // If vertexA is mixed the segment is taken the other way round, so that this end becomes the
    // far end of leg3 and leg1 starts at the opposite one.
    bool swap = s->vertexA && s->vertexA->mixed();
    point first = swap ? point{s->x2, s->y2} : point{s->x1, s->y1};
    point second = swap ? point{s->x1, s->y1} : point{s->x2, s->y2};
    point mid{(first.x + second.x) / 2, (first.y + second.y) / 2};
    bool bus = s->isBus();
    auto* z = new rbZWire;
    z->leg1 = makeLeg(bus, first, mid, s->wire, s->item, s->name);
    z->leg1->vertexA = swap ? s->vertexB : s->vertexA;
    z->leg1->vertexB = swap ? s->vertexA : s->vertexB;
    // leg2 starts with no length at the midpoint. Only leg1 carries the page's segment; leg2 and
    // leg3 have no item and are flagged as new.
    z->leg2 = makeLeg(bus, mid, mid, s->wire, nullptr, s->name);
    z->leg3 = makeLeg(bus, mid, second, s->wire, nullptr, s->name);
    for (rbWireSeg* leg : {z->leg2, z->leg3}) {
        // All three legs name both end vertices, so sharesVertex finds them joined to whatever
        // meets at either end and collides reports no conflict there.
        leg->vertexA = z->leg1->vertexA, leg->vertexB = z->leg1->vertexB;
        leg->flags |= RB_NEW_LEG;
    }
    z->orientation = s->orientation() == 1 ? 1 : 0;
    zFreedom(z);
    // The middle goes on the grid line at or towards zero from the midpoint.
    z->setMiddle(point{mid.x / gridStep * gridStep, mid.y / gridStep * gridStep});
    return z;
}

rbZWire* rbDragSession::zFromPin(rbPin* p) {
    bool bus = p->width > 1;
    point at{p->x1, p->y1};
    auto* z = new rbZWire;
    // Three legs of no length lie at the pin, each with the pin's vertex at both ends. The ends
    // freed are those zFreedom leaves free for orientation 0.
    z->leg1 = makeLeg(bus, at, at, p->wireOf(), nullptr, nullptr);
    z->leg2 = makeLeg(bus, at, at, p->wireOf(), nullptr, nullptr);
    z->leg3 = makeLeg(bus, at, at, p->wireOf(), nullptr, nullptr);
    for (rbWireSeg* leg : {z->leg1, z->leg2, z->leg3}) leg->vertexA = leg->vertexB = p->vertexA;
    z->leg1->free(RB_X1_FIXED | RB_Y1_FIXED | RB_Y2_FIXED);
    z->leg2->free(RB_Y1_FIXED);
    z->orientation = 0;
    return z;
}

rbZWire* rbDragSession::zFromRun(rbWireSeg* a, rbWireSeg* b, rbWireSeg* c) {
    // Turning swaps coordinates and vertices together, so the segment covers the same line. The
    // three tests below chain the run head to tail: a ends where b starts and b ends where c
    // starts, as the leg order of a Z wire needs.
    auto turn = [](rbWireSeg* s) {
        std::swap(s->x1, s->x2);
        std::swap(s->y1, s->y2);
        std::swap(s->vertexA, s->vertexB);
    };
    if (a->vertexA == b->vertexA || a->vertexA == b->vertexB) turn(a);
    if (b->vertexA != a->vertexB) turn(b);
    if (c->vertexA != b->vertexB) turn(c);
    auto* z = new rbZWire;
    z->leg1 = a, z->leg2 = b, z->leg3 = c;
    // The run's own segments become the legs and are already in objects, so nothing is added
    // there. The mark keeps a segment from being used in a second run.
    for (rbWireSeg* s : {a, b, c}) s->freedom |= RB_ENGINE_MADE;
    z->orientation = a->orientation() == 1 ? 1 : 0;
    a->freedom |= RB_ALL_FIXED;
    a->free(RB_X1_FIXED | RB_Y1_FIXED);
    zFreedom(z);
    return z;
}

void rbDragSession::buildZWires() {
    std::vector<rbBaseObj*> made;
    for (rbBaseObj* o : objects) o->createStubs(made, orthogonal);
    objects.insert(objects.end(), made.begin(), made.end());
    if (!orthogonal) return;
    std::vector<rbBaseObj*> kept;
    std::vector<rbBaseObj*> legs;
    for (rbBaseObj* o : objects) {
        rbZWire* z = nullptr;
        if (o->flags & RB_Z_CANDIDATE) {
            if (rbWireSeg* s = o->asSegment()) {
                z = zFromSegment(s);
                // Both vertices must point to leg1 before the segment is deleted, because
                // scanZRuns still walks these lists and would meet a dead object.
                replaceInVertex(s->vertexA, s, z->leg1);
                replaceInVertex(s->vertexB, s, z->leg1);
                delete s;
                o = nullptr;
            } else if (rbPin* p = o->asPin()) {
                z = zFromPin(p);
            }
        }
        if (o) kept.push_back(o);
        if (z) {
            legs.insert(legs.end(), {z->leg1, z->leg2, z->leg3});
            (z->orientation == 0 ? horizontalZ : verticalZ).push_back(z);
        }
    }
    kept.insert(kept.end(), legs.begin(), legs.end());
    objects.swap(kept);
    scanZRuns();
    // The order by middle decides which Z wire solveAxis serves first; the stable sort leaves
    // equal middles in the order they were made.
    auto byMiddle = [](rbZWire* a, rbZWire* b) { return a->middle() < b->middle(); };
    std::stable_sort(horizontalZ.begin(), horizontalZ.end(), byMiddle);
    std::stable_sort(verticalZ.begin(), verticalZ.end(), byMiddle);
}

namespace {
rbWireSeg* otherSegmentAt(rbVertex* v, rbWireSeg* not1, rbWireSeg* not2) {
    if (!v) return nullptr;
    for (rbBaseObj* o : v->segs) {
        rbWireSeg* s = o->asSegment();
        if (s && s != not1 && s != not2 && !s->moving()) return s;
    }
    return nullptr;
}
rbVertex* farVertex(rbWireSeg* s, rbVertex* v) { return s->vertexA == v ? s->vertexB : s->vertexA; }

// The run test: s1 starts at a pulled single end, turns twice at corners, and ends where it is held.
int isZRun(rbWireSeg* s1, rbWireSeg* s2, rbWireSeg* s3) {
    schitem* w = s1->wireItem();
    if (!w || s2->wireItem() != w || s3->wireItem() != w) return 0;
    if (s1->moving() || s2->moving() || s3->moving()) return 0;
    // The start has one segment and two ends in all, at least one of them moving, such as a wire
    // end on a lifted pin.
    rbVertex* start = nullptr;
    for (rbVertex* v : {s1->vertexA, s1->vertexB})
        if (v && v->movingEnds > 0 && v->segs.size() == 1 && v->ends() == 2) start = v;
    if (!start) return 0;
    rbVertex* c1 = farVertex(s1, start);
    if (!c1 || !c1->corner() || (s2->vertexA != c1 && s2->vertexB != c1)) return 0;
    rbVertex* c2 = farVertex(s2, c1);
    if (!c2 || (s3->vertexA != c2 && s3->vertexB != c2)) return 0;
    rbVertex* end = farVertex(s3, c2);
    if (!end || end->movingEnds != 0 || end->fixedEnds < 2) return 0;
    int o1 = s1->orientation(), o2 = s2->orientation(), o3 = s3->orientation();
    if (o1 == 2 || o2 == 2 || o1 == o2 || o3 != o1) return 0;
    // The first corner must lie between the two ends along the outer legs: with ends at x 0 and
    // 100 a corner at x 30 passes, while one at x 120, where the run doubles back, fails. The
    // limits themselves pass.
    int lo = o1 == 0 ? start->x : start->y, hi = o1 == 0 ? end->x : end->y;
    int m = o1 == 0 ? c1->x : c1->y;
    if (lo > hi) std::swap(lo, hi);
    return m >= lo && m <= hi;
}
}  // namespace

void rbDragSession::scanZRuns() {
    // A run is three segments standing still: a moving one takes no part (a page lifted whole
    // has nothing to group).
    std::map<schitem*, std::vector<rbWireSeg*>, std::greater<>> groups;
    for (rbBaseObj* o : objects) {
        rbWireSeg* s = o->asSegment();
        if (s && !s->moving() && s->wireItem() && !s->isEngineMade()) groups[s->wireItem()].push_back(s);
    }
    for (auto& [w, segs] : groups) {
        std::vector<std::array<rbWireSeg*, 3>> runs;
        if (segs.size() < 3) continue;
        for (rbWireSeg* s1 : segs) {
            if (s1->moving()) continue;
            for (rbVertex* v : {s1->vertexA, s1->vertexB}) {
                if (!v || v->segs.size() != 1 || v->ends() != 2 || v->movingEnds == 0) continue;
                rbVertex* c1 = farVertex(s1, v);
                if (!c1 || !c1->corner()) continue;
                rbWireSeg* s2 = otherSegmentAt(c1, s1, nullptr);
                if (!s2) continue;
                rbVertex* c2 = farVertex(s2, c1);
                if (!c2 || !c2->corner()) continue;
                for (rbBaseObj* o : c2->segs) {
                    rbWireSeg* s3 = o->asSegment();
                    if (s3 && s3 != s1 && s3 != s2 && isZRun(s1, s2, s3)) runs.push_back({s1, s2, s3});
                }
            }
        }
        // Runs are collected before any is made, since zFromRun turns and marks segments. When two
        // runs share a segment, the first one takes it and the other is dropped here.
        for (auto& r : runs) {
            if (r[0]->isEngineMade() || r[1]->isEngineMade() || r[2]->isEngineMade()) continue;
            rbZWire* z = zFromRun(r[0], r[1], r[2]);
            (z->orientation == 0 ? horizontalZ : verticalZ).push_back(z);
        }
    }
}

// --- moving -------------------------------------------------------------------------------------

void rbDragSession::translateAll(int dx, int dy) {
    for (rbBaseObj* o : objects) o->translate(dx, dy);
    solve();
}

void rbDragSession::moveTo(drawenv* device, point target) {
    if (target.equals(current)) return;
    // The old feedback goes first: draw clears the stroke list, and strokes still on the screen
    // could then no longer be inverted away.
    erase();
    int dx = target.x - current.x, dy = target.y - current.y;
    // In handle mode the same distance is passed twice, once flagged for x and once for y, and the
    // lanes are solved after each pass.
    if (handleMode) {
        xMoves = 1, yMoves = 0;
        translateAll(dx, dy);
        xMoves = 0, yMoves = 1;
        translateAll(dx, dy);
    } else {
        xMoves = yMoves = 0;
        translateAll(dx, dy);
    }
    current = target;
    xMoves = yMoves = 0;
    cursorKind = findConflicts() > 0 ? 22 : savedCursor;
    if (cursorMgr* c = cursorMgr::current()) c->setKind(cursorKind);
    draw(device);
}

void rbDragSession::apply(std::vector<rbBaseObj*>& moved) {
    for (rbBaseObj* o : moved) o->applyToVertices(objects);
    solve();
}

void rbDragSession::collectChanged(std::vector<rbBaseObj*>& out) {
    for (rbBaseObj* o : objects) o->collectChanged(out);
}

void rbDragSession::collectMoving(std::vector<rbBaseObj*>& out) {
    for (rbBaseObj* o : objects)
        if (o->moving()) out.push_back(o);
}

// --- Z wires' lanes -------------------------------------------------------------------------------

void rbDragSession::solve() {
    // The vertical Z wires come second and meet the horizontal ones' middle legs where the first
    // call has just put them.
    solveAxis(horizontalZ, hSpreading, 0);
    solveAxis(verticalZ, vSpreading, 1);
}

void rbDragSession::solveAxis(std::vector<rbZWire*>& list, int& latch, int axis) {
    if (list.empty()) return;
    // Envelopes match when they have the same extent along the axis the middles move in and
    // overlapping extents across it, and a match merges them: an envelope is a run of overlapping
    // bands among the Z wires of one extent, found by sorting the bands across the axis. Each
    // envelope keeps its Z wires in list order.
    std::vector<std::unique_ptr<rbZEnvelope>> envs;
    std::map<std::pair<int, int>, std::vector<int>> byExtent;
    std::vector<box> bands(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        bands[i] = list[i]->band();
        byExtent[axis == 0 ? std::make_pair(bands[i].x1, bands[i].x2) : std::make_pair(bands[i].y1, bands[i].y2)]
            .push_back(static_cast<int>(i));
    }
    std::vector<int> home(list.size(), -1);
    for (auto& [key, members] : byExtent) {
        std::vector<int> sorted = members;
        auto lowOf = [&](int i) { return axis == 0 ? bands[i].y1 : bands[i].x1; };
        auto highOf = [&](int i) { return axis == 0 ? bands[i].y2 : bands[i].x2; };
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) { return lowOf(a) < lowOf(b); });
        // Bands 0-20, 15-40 and 50-60 make two envelopes: 15 lies within reach 20, which grows to
        // 40, and 50 lies beyond it. Bands that just touch belong together.
        int reach = 0;
        for (size_t k = 0; k < sorted.size(); ++k) {
            int i = sorted[k];
            if (k == 0 || lowOf(i) > reach) {
                envs.push_back(std::make_unique<rbZEnvelope>());
                reach = highOf(i);
            } else {
                reach = std::max(reach, highOf(i));
            }
            home[i] = static_cast<int>(envs.size()) - 1;
        }
    }
    for (size_t i = 0; i < list.size(); ++i) envs[home[i]]->add(list[i]);
    // Middles are left alone until one of them meets something of another wire or of none. From
    // then on the latch is not zero and the lanes are worked out on each call without this test.
    if (latch == 0) {
        boxIndex index(objects);
        for (auto& e : envs) {
            if (!e) continue;
            for (rbZWire* z : e->zWires) {
                for (int j : index.query(z->leg2->boxOf())) {
                    rbBaseObj* o = objects[j];
                    if (!(o->wireOf() && o->wireOf() == z->leg2->wireOf())) ++latch;
                }
            }
        }
        if (latch == 0) return;
    }
    std::unique_ptr<boxIndex> index;
    for (auto& e : envs) {
        if (!e) continue;
        int lo = axis == 0 ? e->x1 : e->y1, hi = axis == 0 ? e->x2 : e->y2;
        int low = lo, high = hi;
        auto m = [axis](int x, int y) { return axis == 0 ? x : y; };
        auto place = [&](rbZWire* z) {
            // With limits 0 and 100 and a step of 10, Z wires running backwards get 10, 20 and so
            // on from the low side, the others 90, 80 and so on from the high side. When the next
            // step would reach the far limit, the rest share the last lane.
            if (m(z->leg1->x1, z->leg1->y1) > m(z->leg3->x2, z->leg3->y2)) {
                if (low + gridStep > lo && low + gridStep < hi) low += gridStep;
                e->direction |= 1;
                z->setMiddle(point{low, low});
            } else {
                if (high - gridStep > lo && high - gridStep < hi) high -= gridStep;
                e->direction |= 2;
                z->setMiddle(point{high, high});
            }
        };
        auto c = [axis](int x, int y) { return axis == 0 ? y : x; };
        // Z wires whose start has the smaller coordinate across the axis go in list order, the
        // rest in reverse. With A and B of the first kind and C and D of the second, the order is
        // A, B, D, C.
        for (rbZWire* z : e->zWires)
            if (c(z->leg1->x1, z->leg1->y1) < c(z->leg3->x2, z->leg3->y2)) place(z);
        for (auto it = e->zWires.rbegin(); it != e->zWires.rend(); ++it)
            if (!(c((*it)->leg1->x1, (*it)->leg1->y1) < c((*it)->leg3->x2, (*it)->leg3->y2))) place(*it);
        std::vector<rbBaseObj*> near;
        // Direction 3 means lanes were given from both sides; spreadLegs leaves such an envelope
        // as it is, so no neighbours are looked up.
        if (e->direction == 1 || e->direction == 2) {
            if (!index) index = std::make_unique<boxIndex>(objects);
            for (int j : index->query(box{e->x1, e->y1, e->x2, e->y2})) near.push_back(objects[j]);
        }
        spreadLegs(*e, near);
    }
}

int rbDragSession::tryLane(rbZEnvelope& env, rbBaseObj* obstacle, int lane, int relaxed, int* fail) {
    int axis = env.orientation;
    int lo = axis == 0 ? env.x1 : env.y1, hi = axis == 0 ? env.x2 : env.y2;
    int span = (static_cast<int>(env.zWires.size()) - 1) * gridStep;
    int low, high;
    // With limits 0 and 100, a step of 10 and three Z wires the span is 20. Direction 1 puts lane
    // 0 at 10-30 and lane 1 at 20-40; direction 2 counts down, with lane 0 at 70-90 and lane -1 at
    // 60-80. In direction 1 lane 7 would reach 100 and fails.
    if (env.direction == 1) {
        low = lo + (lane + 1) * gridStep;
        high = low + span;
    } else {
        high = hi + (lane - 1) * gridStep;
        low = high - span;
    }
    if (!(low > lo && low < hi) || high >= hi) {
        *fail = 1;
        return 0;
    }
    // The second try ignores obstacles lying along the outer legs, which the middle legs would
    // only cross at right angles.
    if (relaxed && obstacle->orientation() == (axis == 0 ? 0 : 1)) return 0;
    box group = axis == 0 ? box{low, env.y1, high, env.y2} : box{env.x1, low, env.x2, high};
    return group.intersect(obstacle->boxOf());
}

void rbDragSession::spreadLegs(rbZEnvelope& env, const std::vector<rbBaseObj*>& near) {
    if (env.direction != 1 && env.direction != 2) return;
    int axis = env.orientation;
    std::unordered_set<rbBaseObj*> legs;
    for (rbZWire* z : env.zWires) legs.insert({z->leg1, z->leg2, z->leg3});
    box band{env.x1, env.y1, env.x2, env.y2};
    box inner = band;
    // The inset leaves out what only touches the outermost grid step across the axis. A band 15
    // wide with a step of 10 would turn inside out, so it is used whole.
    if (axis == 0) inner.y1 += gridStep, inner.y2 -= gridStep;
    else inner.x1 += gridStep, inner.x2 -= gridStep;
    if (inner.x1 <= inner.x2 && inner.y1 <= inner.y2) band = inner;
    std::vector<rbBaseObj*> obstacles;
    for (rbBaseObj* o : near)
        if (!legs.count(o) && band.intersect(o->boxOf())) obstacles.push_back(o);
    std::stable_sort(obstacles.begin(), obstacles.end(), [axis](rbBaseObj* a, rbBaseObj* b) {
        return axis == 0 ? a->boxOf().x1 < b->boxOf().x1 : a->boxOf().y1 < b->boxOf().y1;
    });
    if (env.direction == 2) std::reverse(obstacles.begin(), obstacles.end());
    int lane = 0;
    // The first try avoids all the obstacles, the second allows crossings. If both run out of room
    // the lane is 0, the place the middles already have.
    for (int relaxed = 0; relaxed < 2; ++relaxed) {
        lane = 0;
        int fail = 0;
        for (rbBaseObj* o : obstacles) {
            int trials = 0;
            while (!fail && tryLane(env, o, lane, relaxed, &fail)) {
                lane += env.direction == 1 ? 1 : -1;
                if (++trials >= 1000) fail = 1;
            }
            if (fail) break;
        }
        if (fail) lane = 0;
        if (!fail) break;
    }
    for (rbZWire* z : env.zWires) z->shiftMiddle(gridStep, lane);
}

// --- conflicts ----------------------------------------------------------------------------------

int rbDragSession::findConflicts() {
    conflicts.clear();
    // begin put the affected objects in front, so if the last one is affected nothing stands still
    // and there is nothing to run into.
    if (!rubberband || objects.empty() || objects.back()->isAffected()) return 0;
    boxIndex index(objects);
    point p;
    for (size_t i = 0; i < objects.size() && objects[i]->isAffected(); ++i) {
        rbBaseObj* a = objects[i];
        if (a->isObstruction() && !a->asBlock()) continue;
        for (int j : index.query(a->boxOf())) {
            // A smaller index is an affected object whose pairs were already checked; skipping it
            // keeps a pair from being reported twice.
            if (static_cast<size_t>(j) <= i) continue;
            rbBaseObj* b = objects[j];
            if (b->isObstruction() && !b->asBlock()) continue;
            if (collides(a, b, &p)) conflicts.push_back(p);
        }
    }
    return static_cast<int>(conflicts.size());
}

namespace {
lineSeg lineOf(const rbBaseObj* o) { return lineSeg{o->x1, o->y1, o->x2, o->y2}; }
bool sharesVertex(const rbBaseObj* a, const rbBaseObj* b) {
    for (rbVertex* v : {a->vertexA, a->vertexB})
        if (v && (v == b->vertexA || v == b->vertexB)) return true;
    return false;
}
}  // namespace

int rbDragSession::collides(rbBaseObj* a, rbBaseObj* b, point* at) {
    if (a->isAnnotation() || b->isAnnotation()) return 0;
    if (!a->boxOf().intersect(b->boxOf())) return 0;
    if (a->wireOf() && a->wireOf() == b->wireOf()) return 0;
    rbBlock* blk = a->asBlock() ? a->asBlock() : b->asBlock();
    if (blk) {
        rbBaseObj* o = blk == a ? b : a;
        if (o->asBlock() || (!o->asPin() && !o->asSegment())) return 0;
        if (std::find(borderPins.begin(), borderPins.end(), o) != borderPins.end()) return 0;
        lineSeg edges[4] = {{blk->x1, blk->y1, blk->x2, blk->y1},
                            {blk->x2, blk->y1, blk->x2, blk->y2},
                            {blk->x1, blk->y2, blk->x2, blk->y2},
                            {blk->x1, blk->y1, blk->x1, blk->y2}};
        for (const lineSeg& e : edges) {
            point p;
            bool touch = o->asPin() ? e.containsPoint(point{o->x1, o->y1}) && (p = point{o->x1, o->y1}, true)
                                    : e.intersect(lineOf(o), &p) != 0;
            if (!touch) continue;
            if (recording && o->asPin()) {
                borderPins.push_back(o);
                return 0;
            }
            // A wire leaving a pin of the block's border touches the border there by design.
            bool atBorderPin = false;
            for (rbBaseObj* bp : borderPins)
                if (bp->x1 == p.x && bp->y1 == p.y) atBorderPin = true;
            // Only this edge is forgiven. A block from (0,0) to (100,60) with a border pin at
            // (0,20) lets a wire end there, but if the wire runs on to (140,20) it meets the right
            // edge at (100,20) and conflicts.
            if (atBorderPin) continue;
            if (at) *at = p;
            return 1;
        }
        return 0;
    }
    point p;
    bool hit = false;
    bool az = a->isZeroLength(), bz = b->isZeroLength();
    if (az && bz) {
        hit = a->x1 == b->x1 && a->y1 == b->y1;
        p = point{a->x1, a->y1};
    } else if (az || bz) {
        rbBaseObj* pt = az ? a : b;
        p = point{pt->x1, pt->y1};
        hit = lineOf(az ? b : a).containsPoint(p) != 0;
    } else {
        lineSeg la = lineOf(a), lb = lineOf(b);
        // Two wires conflict only where an end of one lies on the other. (0,10)-(20,10) and
        // (10,0)-(10,20) merely cross and pass; if the second starts at (10,10), that end is the
        // conflict point.
        const point tries[4] = {{a->x1, a->y1}, {a->x2, a->y2}, {b->x1, b->y1}, {b->x2, b->y2}};
        for (int i = 0; i < 4 && !hit; ++i)
            if ((i < 2 ? lb : la).containsPoint(tries[i])) hit = true, p = tries[i];
    }
    if (!hit || sharesVertex(a, b)) return 0;
    rbWireSeg* sa = a->asSegment();
    rbWireSeg* sb = b->asSegment();
    if ((sa && sa->isBus()) || (sb && sb->isBus())) {
        rbVertex* va = a->vertexA;
        rbVertex* vb = b->vertexA;
        if (va && vb && va->firstWire && va->firstWire == vb->firstWire) return 0;
    }
    const char* na = a->netName();
    const char* nb = b->netName();
    // Names settle it only if both are there. Equal names are no conflict, and a bus also accepts
    // a name that overlaps its own; the bus's name is passed second.
    if (na && nb && *na && *nb) {
        if (sa && sa->isBus() && busNamesOverlap(nb, na)) return 0;
        if (sb && sb->isBus() && busNamesOverlap(na, nb)) return 0;
        if (compareBusNames(na, nb) == 0) return 0;
    }
    if (at) *at = p;
    return 1;
}

// --- feedback -------------------------------------------------------------------------------------

void rbDragSession::draw(drawenv* device) {
    // An inside-out rectangle stands for nothing drawn; the first grow turns it into a real one.
    dirty = rect{0x7fffffff, 0x7fffffff, static_cast<int>(0x80000000u), static_cast<int>(0x80000000u)};
    drawn_.clear();
    drawnOn_ = device;
    if (!device) return;
    auto grow = [this](int x, int y) {
        dirty.left = std::min(dirty.left, x), dirty.top = std::min(dirty.top, y);
        dirty.right = std::max(dirty.right, x), dirty.bottom = std::max(dirty.bottom, y);
    };
    int widest = 0;
    for (rbBaseObj* o : objects) {
        rbWireSeg* s = o->asSegment();
        // A segment with all ends fixed still lies where the page shows it, so it gets no feedback
        // unless it belongs to a Z wire.
        if (!s || ((s->freedom & RB_ALL_FIXED) == RB_ALL_FIXED && !s->isEngineMade())) continue;
        if (outlineMoving && s->moving()) continue;
        point a{s->x1, s->y1}, b{s->x2, s->y2};
        device->logicalToDevice(&a);
        device->logicalToDevice(&b);
        grow(a.x, a.y);
        grow(b.x, b.y);
        int w = s->width, h = 0;
        device->logicalToDeviceDistance(&w, &h);
        widest = std::max(widest, w);
        // Strokes are kept in page units and apart from the objects, so erase can repeat them
        // after the objects have moved.
        drawn_.push_back(stroke{s->x1, s->y1, s->x2, s->y2, s->width});
    }
    for (const point& c : conflicts) {
        point d = c;
        device->logicalToDevice(&d);
        grow(d.x - 3, d.y - 3);
        grow(d.x + 3, d.y + 3);
        // The cross: two diagonals of 3 pixels each way, in page units on this device.
        point p1{d.x - 3, d.y - 3}, p2{d.x + 3, d.y + 3}, p3{d.x - 3, d.y + 3}, p4{d.x + 3, d.y - 3};
        for (point* p : {&p1, &p2, &p3, &p4}) device->deviceToLogical(p);
        drawn_.push_back(stroke{p1.x, p1.y, p2.x, p2.y, 0});
        drawn_.push_back(stroke{p3.x, p3.y, p4.x, p4.y, 0});
    }
    if (dirty.right < dirty.left) return;
    dirty.left -= widest / 2, dirty.top -= widest / 2;
    dirty.right += widest / 2 + 1, dirty.bottom += widest / 2 + 1;
    if (client.right >= client.left) {
        dirty.left = std::max(dirty.left, client.left), dirty.top = std::max(dirty.top, client.top);
        dirty.right = std::min(dirty.right, client.right), dirty.bottom = std::min(dirty.bottom, client.bottom);
    }
    replay();
}

void rbDragSession::replay() {
    if (!drawnOn_ || drawn_.empty()) return;
    // Inverting the same pixels twice restores them, which is how erase works. It needs the same
    // strokes, widths and view as the drawing, so the device must not scroll or zoom in between.
    int op = drawnOn_->setRasterOp(ROP_INVERT);
    int width = drawnOn_->setLineWidth(0);
    int lastWidth = 0;
    for (const stroke& s : drawn_) {
        int w = s.width > 1 ? s.width : 0;
        if (w != lastWidth) drawnOn_->setLineWidth(lastWidth = w);
        drawnOn_->drawLine(s.x1, s.y1, s.x2, s.y2);
    }
    drawnOn_->setLineWidth(width);
    drawnOn_->setRasterOp(op);
}

void rbDragSession::erase() {
    if (dirty.right < dirty.left || !drawnOn_) return;
    replay();
    drawn_.clear();
    // Right equals left here, so another erase passes the test above, but with drawn_ empty replay
    // does nothing.
    dirty = rect{};
}
