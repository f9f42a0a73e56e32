// The rubber band of a drag: light proxies of the page items a drag moves or stretches (wire and
// bus segments, pins, part bodies, blocks, annotations), the legs the drag makes itself and the
// Z-shaped wires it grows where an orthogonal wire must turn, and `rbDragSession`, the one object
// per drag that classifies them at the start, moves them with the pointer, spreads Z wires that
// would run on top of each other, finds where a wire would touch another net or cross a block's
// border, and draws the result as feedback that a second drawing takes away again.
//
// The page items are never touched during a drag: at the drop the caller reads back which
// segments changed (`collectChanged`) and which objects moved (`collectMoving`) and makes the
// page's edits. `collectRubberBand` fills a drag from a page and the items being dragged.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "editor/foundation/geometry.h"

class drawenv;
class page;
class schitem;
class list2p;
class rbBaseObj;
class rbWireSeg;
class rbPin;
class rbBlock;

// Freedom bits of a segment object.
enum : unsigned {
    RB_X1_FIXED = 0x1,
    RB_X2_FIXED = 0x2,
    RB_Y1_FIXED = 0x4,
    RB_Y2_FIXED = 0x8,
    RB_ALL_FIXED = 0xF,
    RB_BORROWED = 0x10,
    RB_ENGINE_MADE = 0x20,
};
// Object flags.
enum : unsigned { RB_MOVING = 0x1, RB_NEW_LEG = 0x2, RB_Z_CANDIDATE = 0x4 };

// The objects of one kind ending at a vertex: almost always one or two, held in place (a drag of
// a whole large page has a few hundred thousand vertices, and a list on the heap for each kind at
// each made the drag's start and end mostly the allocator's work). More take an array of their
// own, whose pointer shares the place of the two held in place: a vertex has six of these, and
// their size is most of what a drag of a large page holds.
class rbRefs {
public:
    rbRefs() = default;
    ~rbRefs() {
        if (onHeap()) delete[] heap_;
    }
    rbRefs(const rbRefs&) = delete;
    rbRefs& operator=(const rbRefs&) = delete;

    void push_back(rbBaseObj* o) {
        if (size_ == capacity_) grow();
        data()[size_++] = o;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    rbBaseObj* operator[](std::size_t i) const { return data()[i]; }
    rbBaseObj** begin() { return data(); }
    rbBaseObj** end() { return data() + size_; }
    rbBaseObj* const* begin() const { return data(); }
    rbBaseObj* const* end() const { return data() + size_; }

private:
    static constexpr std::uint32_t inlineCount = 2;
    bool onHeap() const { return capacity_ > inlineCount; }
    rbBaseObj** data() { return onHeap() ? heap_ : inline_; }
    rbBaseObj* const* data() const { return onHeap() ? heap_ : inline_; }
    void grow() {
        auto* grown = new rbBaseObj*[capacity_ * 2];
        std::copy(data(), data() + size_, grown);
        if (onHeap()) delete[] heap_;
        heap_ = grown;  // the ones held in place were copied first
        capacity_ *= 2;
    }
    union {
        rbBaseObj* inline_[inlineCount] = {};
        rbBaseObj** heap_;
    };
    std::uint32_t size_ = 0, capacity_ = inlineCount;
};

// A table from places (64-bit keys) to pointers, open-addressed in one array:
// a drag of a whole large page looks up a few hundred thousand places, where a table of nodes on
// the heap spent its time missing the cache and in the allocator. A key absent reads null.
class rbKeyTable {
public:
    static std::uint64_t placeKey(int x, int y) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    }

    void reserve(std::size_t n) {
        if (n * 2 > slots_.size()) rehash(n * 2);
    }
    // The value kept for the key; a new key's reads null until set.
    void*& at(std::uint64_t key) {
        if ((count_ + 1) * 2 > slots_.size()) rehash(std::max<std::size_t>(16, slots_.size() * 2));
        std::size_t i = home(key);
        while (slots_[i].used && slots_[i].key != key) i = (i + 1) & mask_;
        if (!slots_[i].used) {
            slots_[i].used = true;
            slots_[i].key = key;
            slots_[i].value = nullptr;
            ++count_;
        }
        return slots_[i].value;
    }
    void* find(std::uint64_t key) const {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = home(key); slots_[i].used; i = (i + 1) & mask_)
            if (slots_[i].key == key) return slots_[i].value;
        return nullptr;
    }
    bool contains(std::uint64_t key) const {
        if (slots_.empty()) return false;
        for (std::size_t i = home(key); slots_[i].used; i = (i + 1) & mask_)
            if (slots_[i].key == key) return true;
        return false;
    }

private:
    struct slot {
        std::uint64_t key = 0;
        void* value = nullptr;
        bool used = false;
    };
    std::size_t home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
    }
    void rehash(std::size_t wanted) {
        std::size_t size = 16;
        int bits = 4;
        while (size < wanted) size *= 2, ++bits;
        std::vector<slot> old;
        old.swap(slots_);
        slots_.assign(size, slot{});
        mask_ = size - 1;
        shift_ = 64 - bits;
        count_ = 0;
        for (const slot& s : old)
            if (s.used) at(s.key) = s.value;
    }
    std::vector<slot> slots_;
    std::size_t mask_ = 0, count_ = 0;
    int shift_ = 60;
};

// One distinct end point of the drag and what ends there.
struct rbVertex {
    rbRefs hBuses, vBuses;  // bus segments ending here, by orientation
    rbRefs hSegs, vSegs;    // wire and bus segments, by orientation
    rbRefs segs;            // every segment ending here (diagonals too)
    rbRefs pins;
    int movingH = 0, movingV = 0;  // moving segments, by orientation
    int x = 0, y = 0;
    int movingEnds = 0, fixedEnds = 0;
    rbWireSeg* xStub = nullptr;
    rbWireSeg* yStub = nullptr;
    schitem* firstWire = nullptr;

    int ends() const { return movingEnds + fixedEnds; }
    int mixed() const { return movingEnds > 0 && fixedEnds > 0; }
    int corner() const { return hSegs.size() == 1 && vSegs.size() == 1 && ends() == 2; }
    int threeWay() const;
    int fourWay() const;
    int single() const { return segs.size() == 1 && ends() == 2; }
    // Makes (at most once per kind) a zero-length leg here: kind 0 free in x, 1 in y, 2 both.
    rbWireSeg* insertStub(int kind, rbBaseObj* source, std::vector<rbBaseObj*>& out);
};

// The vertices of a drag, each where it was made until the drag ends, in blocks of many: a
// double-ended queue of vertices as large as these gave each its own block from the allocator.
class rbVertexStore {
public:
    rbVertex& emplace_back() {
        if (size_ == blocks_.size() * blockSize) blocks_.push_back(std::make_unique<rbVertex[]>(blockSize));
        rbVertex& v = blocks_[size_ / blockSize][size_ % blockSize];
        ++size_;
        return v;
    }
    std::size_t size() const { return size_; }
    rbVertex& operator[](std::size_t i) { return blocks_[i / blockSize][i % blockSize]; }

private:
    static constexpr std::size_t blockSize = 256;
    std::vector<std::unique_ptr<rbVertex[]>> blocks_;
    std::size_t size_ = 0;
};

class rbDragSession;

class rbBaseObj {
public:
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    rbVertex* vertexA = nullptr;
    rbVertex* vertexB = nullptr;
    schitem* item = nullptr;
    unsigned flags = 0;

    rbBaseObj(int ax, int ay, int bx, int by, schitem* it, int moving);
    virtual ~rbBaseObj() = default;
    rbBaseObj(const rbBaseObj&) = delete;
    rbBaseObj& operator=(const rbBaseObj&) = delete;

    void setPoint(point p) {
        x1 = x2 = p.x;
        y1 = y2 = p.y;
    }
    int moving() const { return (flags & RB_MOVING) ? 1 : 0; }
    box boxOf() const { return box{x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1}; }

    virtual void registerVertices(rbDragSession&) {}
    virtual void releaseMoving() {}
    virtual void markCornerBorrow() {}
    virtual void borrowEnds() {}
    virtual void computeFreedom(int /*orthogonal*/) {}
    virtual void propagateCorners() {}
    virtual void createStubs(std::vector<rbBaseObj*>& /*out*/, int /*orthogonal*/) {}
    virtual void clampOffset(point* offset);
    virtual void translate(int dx, int dy);
    void applyToVertices(std::vector<rbBaseObj*>& objects);
    // 0 only x differs, 1 only y differs, 2 otherwise (a diagonal or a point).
    int orientation() const;
    int crossOrientation() const;
    virtual void collectChanged(std::vector<rbBaseObj*>& /*out*/) {}
    virtual int isZeroLength() const { return 1; }
    virtual int isAffected() const { return moving(); }
    virtual int isEngineMade() const { return 0; }
    virtual int isObstruction() const { return 0; }
    virtual int isAnnotation() const { return 0; }
    virtual schitem* wireItem() const { return nullptr; }
    virtual schitem* wireOf() const { return nullptr; }
    virtual const char* netName() const { return nullptr; }
    virtual rbWireSeg* asSegment() { return nullptr; }
    virtual rbPin* asPin() { return nullptr; }
    virtual rbBlock* asBlock() { return nullptr; }
};

class rbWireSeg : public rbBaseObj {
public:
    schitem* wire = nullptr;
    const char* name = nullptr;
    int width = 1;
    unsigned freedom = RB_ALL_FIXED;

    rbWireSeg(point a, point b, schitem* wireItem, schitem* segItem, const char* netName, int moving);
    void registerVertices(rbDragSession& s) override;
    void releaseMoving() override;
    void markCornerBorrow() override;
    void borrowEnds() override;
    void computeFreedom(int orthogonal) override;
    void propagateCorners() override;
    void createStubs(std::vector<rbBaseObj*>& out, int orthogonal) override;
    void clampOffset(point* offset) override;
    void translate(int dx, int dy) override;
    void collectChanged(std::vector<rbBaseObj*>& out) override;
    int isZeroLength() const override { return x1 == x2 && y1 == y2; }
    int isAffected() const override {
        return moving() || (freedom & RB_ALL_FIXED) != RB_ALL_FIXED || (freedom & RB_ENGINE_MADE);
    }
    int isEngineMade() const override { return (freedom & RB_ENGINE_MADE) ? 1 : 0; }
    schitem* wireItem() const override { return (flags & RB_NEW_LEG) ? nullptr : wire; }
    schitem* wireOf() const override { return wire; }
    const char* netName() const override { return name; }
    rbWireSeg* asSegment() override { return this; }
    virtual int isBus() const { return 0; }
    // 1 when the drag would pull the segment's ends apart into a diagonal (a Z wire replaces it).
    int zCandidate() const;
    void free(unsigned bits) { freedom &= ~bits; }
};

class rbBusSeg : public rbWireSeg {
public:
    rbBusSeg(point a, point b, schitem* wireItem, schitem* segItem, const char* netName, int moving, int busWidth);
    int isBus() const override { return 1; }
};

class rbPin : public rbBaseObj {
public:
    int pinRef = 0;
    int width = 1;
    rbPin(point at, schitem* it, int ref, int pinWidth, int moving);
    void registerVertices(rbDragSession& s) override;
    void createStubs(std::vector<rbBaseObj*>& out, int orthogonal) override;
    void translate(int dx, int dy) override;
    schitem* wireOf() const override;
    rbPin* asPin() override { return this; }
};

class rbObstruction : public rbBaseObj {
public:
    rbObstruction(const box& b, schitem* it, int moving) : rbBaseObj(b.x1, b.y1, b.x2, b.y2, it, moving) {}
    int isObstruction() const override { return 1; }
};

class rbBlock : public rbObstruction {
public:
    int handleCorner = 0;  // 0 the whole block moves; 1 (x2,y1) 2 (x2,y2) 3 (x1,y2) 4 (x1,y1)
    rbBlock(const box& b, schitem* it, int moving, const point* handle);
    void clampOffset(point* offset) override;
    void translate(int dx, int dy) override;
    rbBlock* asBlock() override { return this; }
};

class rbAnnotation : public rbBaseObj {
public:
    rbAnnotation(const box& b, schitem* it, int moving) : rbBaseObj(b.x1, b.y1, b.x2, b.y2, it, moving) {}
    int isAnnotation() const override { return 1; }
};

// Three legs of one wire: first, middle, last.
class rbZWire {
public:
    rbWireSeg* leg1 = nullptr;
    rbWireSeg* leg2 = nullptr;
    rbWireSeg* leg3 = nullptr;
    int orientation = 2;  // 0 first leg horizontal (middle vertical), 1 first leg vertical

    void setMiddle(point p);
    void shiftMiddle(int step, int lane);
    int middle() const { return orientation == 0 ? leg2->x1 : leg2->y1; }
    box band() const;
};

class rbZEnvelope {
public:
    std::vector<rbZWire*> zWires;
    int x1 = 0x7fffffff, y1 = 0x7fffffff;
    int x2 = static_cast<int>(0x80000000u), y2 = static_cast<int>(0x80000000u);
    int orientation = 2;
    int direction = 0;  // 1 towards larger coordinates, 2 smaller, 3 both

    void add(rbZWire* z);
    void addBand(const box& b);
    int matches(const rbZEnvelope& other) const;
};

// Handle tests of a block reshape at a vertex: 1 when an x (y) change is allowed there.
int rbHandleTestX(int corner, point handle, point v, int xMoves);
int rbHandleTestY(int corner, point handle, point v, int yMoves);

class rbDragSession {
public:
    point current;
    int rubberband = 1;
    int orthogonal = 1;
    int gridStep = 10;
    std::vector<rbBaseObj*> objects;  // owned
    // The vertices in the order first met, and each by its place.
    rbVertexStore vertices;
    rbKeyTable vertexByPlace;
    std::vector<point> conflicts;
    std::vector<rbZWire*> horizontalZ;  // owned
    std::vector<rbZWire*> verticalZ;    // owned
    point beginPoint;
    int savedCursor = 0;
    int hSpreading = 0, vSpreading = 0;
    int cursorKind = 0;  // the cursor the last move showed (22: a wire touches another net)
    // The moving segments are not drawn (the selection's ghost is its outline, which holds them):
    // only the legs the drag stretches are.
    int outlineMoving = 0;
    // The window's pixels of the page under the outline, kept once a step is painted
    // (schAct::keepMoveBackdrop): 0 not yet, 1 kept (at the page's revision below), -1 not kept
    // for this move.
    int backdrop = 0;
    std::uint64_t backdropRevision = 0;

    // A grid step of 0 or less is taken as 10.
    rbDragSession(int rubberbandOn, int orthogonalOn, int grid);
    ~rbDragSession();
    rbDragSession(const rbDragSession&) = delete;
    rbDragSession& operator=(const rbDragSession&) = delete;

    void add(rbBaseObj* o) { objects.push_back(o); }
    rbVertex* vertexAt(point p, int moving);
    void begin(point at, const point* handle);
    // Moves everything to the target, solves, checks conflicts, sets the cursor and draws on the
    // device (null: nothing drawn).
    void moveTo(drawenv* device, point target);
    void apply(std::vector<rbBaseObj*>& moved);
    void draw(drawenv* device);
    void erase();
    // Draws what the last draw drew once more, on the device it drew on (a paint of the window
    // has painted the page over it there; `erase` then takes it away again).
    void repaint() { replay(); }
    void collectChanged(std::vector<rbBaseObj*>& out);
    void collectMoving(std::vector<rbBaseObj*>& out);
    int findConflicts();
    int collides(rbBaseObj* a, rbBaseObj* b, point* at);
    void solve();

    // The device rectangle (pixels) the last draw covered; empty when right < left.
    struct rect {
        int left = 0, top = 0, right = -1, bottom = -1;
    };
    rect dirty;
    // The client area the drawing is clipped to (pixels); empty: no clipping.
    rect client;

    // Program-wide state of the drag (one drag at a time).
    static int handleMode, handleCorner, xMoves, yMoves, recording;
    static point handlePoint;
    static int currentBusWidth;
    static std::vector<rbBaseObj*> borderPins;
    static void resetGlobals();

private:
    void resolveTees();
    void buildZWires();
    void scanZRuns();
    rbZWire* zFromSegment(rbWireSeg* s);
    rbZWire* zFromPin(rbPin* p);
    rbZWire* zFromRun(rbWireSeg* a, rbWireSeg* b, rbWireSeg* c);
    void solveAxis(std::vector<rbZWire*>& list, int& latch, int axis);
    // `near`: the objects whose boxes meet the envelope's band, in list order.
    void spreadLegs(rbZEnvelope& env, const std::vector<rbBaseObj*>& near);
    int tryLane(rbZEnvelope& env, rbBaseObj* obstacle, int lane, int relaxed, int* fail);
    void translateAll(int dx, int dy);
    void replay();

    // What the last draw put on the device, replayed by erase.
    struct stroke {
        int x1, y1, x2, y2, width;
    };
    drawenv* drawnOn_ = nullptr;
    std::vector<stroke> drawn_;
};

// Fills a drag from the page: every lifted item (a segment, part, port, block, annotation or
// graphic) as moving objects with its pins; the segments of every wire and bus joined to them,
// and the pins of the other parts, ports and blocks, standing still. `handle` names the corner of
// a block reshaped by its handle.
void collectRubberBand(rbDragSession& drag, page& pg, const std::vector<schitem*>& lifted,
                       const point* handle = nullptr);
