// Hierarchical blocks: parts whose symbol is their own, generated from the interface ports of the
// child design, reshaped by adding, deleting and moving pins and by resizing, and written with the
// block's record together with the whole symbol record.
#include <algorithm>
#include <memory>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/nameutil.h"
#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/blocksym.h"
#include "editor/model/conductors.h"
#include "editor/model/implicitpins.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/refdes.h"
#include "editor/model/symitems.h"

// --- the private symbol ---------------------------------------------------------------------------

namespace {
// Shared by all blocks of the program and set through setBlockSymbolRecords. While it is null a
// block can be neither written nor read: write() returns msgNoSymbolDefinition and read() reports
// msgInvalidBlockFormat.
blockSymbolRecords* recordsNow = nullptr;

// Text extents of port names are measured at size 100 on the current device.
int textWidth(const char* s) {
    int h = 0, w = 0, a = 0, c = 0;
    // Without a device the width counts as 0 and no error is raised; buildSymbolFromPorts then
    // makes a symbol (0 + 0 + 25) / 10 * 10 = 20 units wide, however long the names are.
    if (!measuringDevice()) return 0;
    measuringDevice()->textExtent(s, 100, 0, &h, &w, &a, &c, nullptr, nullptr, nullptr, nullptr, 0);
    return w;
}
int textHeight(const char* s) {
    int h = 0, w = 0, a = 0, c = 0;
    // A height of 0 puts the names of side pins level with the pin itself, since addSymbolPin
    // lowers them by half this value.
    if (!measuringDevice()) return 0;
    measuringDevice()->textExtent(s, 100, 0, &h, &w, &a, &c, nullptr, nullptr, nullptr, nullptr, 0);
    return h;
}
}  // namespace

blockSymbolRecords* setBlockSymbolRecords(blockSymbolRecords* records) { return swapHook(recordsNow, records); }
blockSymbolRecords* currentBlockSymbolRecords() { return recordsNow; }

blockSymbol::~blockSymbol() {
    for (int i = 0; i < pins.count(); ++i) delete pins.pinAt(i);
    defaults.deleteAll(0);
}

// Makes this symbol a deep copy of the other one. The other must be a different object, because
// the pins and defaults held here are deleted before the other's are read.
void blockSymbol::copyFrom(const blockSymbol& other) {
    for (int i = 0; i < pins.count(); ++i) delete pins.pinAt(i);
    pins.release();
    defaults.deleteAll(0);
    name = other.name;
    description = other.description;
    type = other.type;
    originPoint = other.originPoint;
    width = other.width;
    height = other.height;
    // Pins and defaults are cloned in their own order. copyBlock relies on it: it pairs pin
    // numbers by index and walks the two default lists in step.
    for (int i = 0; i < other.pins.count(); ++i) pins.add(other.pins.pinAt(i)->clone());
    for (list2pNode* n = other.defaults.head; n; n = n->next) defaults.append(other.defaults.at(n)->cloneAttribute());
    views = other.views;
    graphics.clear();
    for (const auto& g : other.graphics) graphics.emplace_back(g->clone());
}

// By convention the outline is the first graphic. The result is null when there are no graphics or
// when the first one is not a rectangle.
zrect* blockSymbol::outline() const {
    return graphics.empty() ? nullptr : dynamic_cast<zrect*>(graphics.front().get());
}

// Replaces the outline or puts one in front, where outline() looks for it; other graphics stay.
// Width and height change with it because placedBox works from them and not from the rectangle.
// Pins are not moved, so the caller must place them again.
void blockSymbol::setOutline(int w, int h) {
    auto r = std::make_unique<zrect>(0, 0, w, h, LAYER_SYMBOLS);
    if (outline()) graphics.front() = std::move(r);
    else graphics.insert(graphics.begin(), std::move(r));
    width = w;
    height = h;
}

// View names match without regard to case, and a view that exists keeps its spelling. A null value
// is stored as an empty text, so viewValue then gives "" and not the null of a view that is
// absent.
int blockSymbol::setView(const char* viewName, const char* value) {
    for (auto& [n, v] : views)
        if (strcasecmp(n.c_str(), viewName) == 0) {
            v = value ? value : "";
            return 0;
        }
    views.emplace_back(viewName, value ? value : "");
    return 0;
}

// Gives the index of the first pin with this name, ignoring case, or -1 when there is none or the
// name is null.
int blockSymbol::findPin(const char* pinName) const {
    for (int i = 0; i < pins.count(); ++i)
        if (pinName && strcasecmp(pins.pinAt(i)->getName(), pinName) == 0) return i;
    return -1;
}

// Returns 1 for an index out of range and 0 when the pin is gone. Later pins move down by one, and
// a block's pin records still point at the deleted pin, so the caller has to drop or rebuild them,
// as deletePin does.
int blockSymbol::removePin(int index) {
    if (index < 0 || index >= pins.count()) return 1;
    delete pins.pinAt(index);
    pins.removeAt(index);
    return 0;
}

attribute* blockSymbol::findImplicitPinAttr(const char* pinName) const { return findImplicitPin(defaults, pinName); }

// Keeps two things in step: the implicit pin's entry among the defaults and the hidden flag of the
// drawn pin of that name, if there is one. Removing the entry shows the pin again.
void blockSymbol::setImplicitPin(const char* pinName, const char* value, bool remove) {
    setImplicitPinIn(defaults, pinName, value, remove);
    const int index = findPin(pinName);
    if (index >= 0) pins.pinAt(index)->hidden = remove ? 0 : 1;
}

// Takes two opposite corners of the unrotated symbol and turns both about the anchor. With the
// origin at 0,0, a 40 x 100 symbol anchored at 200,300 covers 200,300 to 240,400. A turn or mirror
// can put the second corner left of or above the first, hence the normalize at the end.
void blockSymbol::placedBox(box* out, point anchor, int mirror, int angle) const {
    if (!out) return;
    point a{anchor.x - originPoint.x, anchor.y - originPoint.y};
    point b{a.x + width, a.y + height};
    rotatePoint(&a, anchor, 0, 0, angle, mirror);
    rotatePoint(&b, anchor, 0, 0, angle, mirror);
    *out = box{a.x, a.y, b.x, b.y};
    out->normalize();
}

// The pointer leads into the stored text, so it must not be kept across a setView or a copyFrom on
// this symbol.
const char* blockSymbol::viewValue(const char* viewName) const {
    for (const auto& [n, v] : views)
        if (viewName && strcasecmp(n.c_str(), viewName) == 0) return v.c_str();
    return nullptr;
}

void blockSymbol::drawPlaced(drawenv* dev, point anchor, int mirror, int angle, int mode, int colourLayer) const {
    drawPlacedNumbered(dev, anchor, mirror, angle, mode, colourLayer, nullptr);
}

void blockSymbol::drawPlacedNumbered(drawenv* dev, point anchor, int mirror, int angle, int mode, int colourLayer,
                                     const constStringArray* pinNumbers) const {
    // The outline is drawn here from the placed box, and the rest is left to the base class.
    // Erasing clears the whole box instead of redrawing its edges.
    if (dev && outline()) {
        box b;
        placedBox(&b, anchor, mirror, angle);
        if (mode == drawErase) {
            dev->eraseRect(&b);
        } else {
            // The outline in its layer's pen (the selection's when selected), as the symbols'
            // graphics are drawn: the device's pen may be anything the last item left.
            layerTable& layers = theLayers();
            // A colour layer given by the caller wins over the selection colour, which wins over
            // the symbol layer. The line width comes from the symbol layer in each case, so
            // selecting a block does not change how thick its outline is.
            const int layer = colourLayer ? colourLayer : mode == drawSelected ? LAYER_SELECTION : LAYER_SYMBOLS;
            const COLORREF oldColour = dev->setPenColor(layers.layer(layer).info.LineColor);
            const int oldWidth = dev->setLineWidth(layers.layer(LAYER_SYMBOLS).info.LineWidth);
            dev->drawRect(&b);
            dev->setLineWidth(oldWidth);
            dev->setPenColor(oldColour);
        }
    }
    symdef::drawPlacedNumbered(dev, anchor, mirror, angle, mode, colourLayer, pinNumbers);
}

// --- the block ----------------------------------------------------------------------------------

block::~block() {
    // The pin records point into the private symbol: they go first.
    allocatePins(0);
    delete ownSymbol;
}

// The cast holds because adoptSymbol, which takes a blockSymbol, is what sets ownSymbol. It may be
// null, so callers test the result.
blockSymbol* block::privateSymbol() const { return static_cast<blockSymbol*>(ownSymbol); }

// Takes ownership of the symbol and rebuilds what depends on it. Pin records go before the old
// symbol because they point into it. Passing the symbol already owned is allowed and deletes
// nothing: read() does so to rebuild the records once the symbol has been filled.
void block::adoptSymbol(blockSymbol* s) {
    if (ownSymbol != s) {
        allocatePins(0);
        delete ownSymbol;
    }
    ownSymbol = s;
    symbol = s;
    allocatePins(0);
    recomputePinPositions();
    recomputeBox();
}

// Makes a block with a 40 x 100 outline, no pins and the reference "HB?". It stands on no page yet
// and has no id; the caller owns it.
block* block::newBlock() {
    auto* b = new block;
    auto* s = new blockSymbol;
    s->setOutline(40, 100);
    attribute* refdes = attribute::attributeById(ATTR_REFDES, "HB?", LAYER_REFDES);
    refdes->flags |= ATTR_ELSEWHERE;
    s->defaults.append(refdes);
    attribute* partAttr = attribute::attributeById(ATTR_PART, "", 0);
    partAttr->flags |= ATTR_ELSEWHERE;
    s->defaults.append(partAttr);
    // The symbol's REFDES stands in the block's list too (shared, not written with the block).
    b->attributes = new attrList;
    // The symbol's defaults own this attribute and the block's list merely names it, so it must
    // not be deleted through the block. copyBlock has to redirect the entry for the same reason.
    b->attributes->prependMarked(refdes);
    attribute* pkgref = attribute::attributeById(ATTR_PKGREF, "HB?", LAYER_ATTRIBUTES);
    // Unlike the REFDES above, this attribute belongs to the block itself, so the mark of symbol
    // ownership is cleared.
    pkgref->flags &= ~ATTR_SYMBOL_OWNED;
    b->attributes->append(pkgref);
    b->adoptSymbol(s);
    return b;
}

// Builds the shell that read() fills: placement and id are set, while the symbol has neither pins
// nor outline. The private symbol is named after the id, so id 17 gives "blocksym17", whatever
// symbol name is passed in.
block* block::forReading(const char* symbolName, point at, int rotation, int mirrored, std::uint32_t id) {
    auto* b = new block;
    b->itemId = id;
    b->anchor = at;
    b->rotation = rotation;
    b->mirrored = mirrored;
    b->setSymbolName(symbolName);
    auto* s = new blockSymbol;
    s->name = "blocksym" + std::to_string(id);
    b->attributes = new attrList;
    b->adoptSymbol(s);
    return b;
}

namespace {
// A copy of a block for a clone or a new version: the part fields, then a private symbol of its
// own with the pin records pointing into it.
block* copyBlock(const block& source, page* pg) {
    auto* b = new block;
    // A result other than 0 means that the part fields could not be copied; the half-made block is
    // dropped and clone() or newVersionCopy() hands on the null.
    if (b->copyFrom(pg, source)) {
        delete b;
        return nullptr;
    }
    b->copyPlacement(source);
    b->packageData = source.packageData;
    b->onPage = source.onPage;
    auto* s = new blockSymbol;
    if (const blockSymbol* from = source.privateSymbol()) {
        s->copyFrom(*from);
        // The block's list shares attributes its private symbol owns (a new block's REFDES): the
        // copy names its own symbol's, since the source's go with the source.
        for (list2pNode *d = from->defaults.head, *mine = s->defaults.head; d && mine; d = d->next, mine = mine->next) {
            // Both lists are put right, the current attributes and the saved ones, because either
            // may name a default of the source. The pairs match since copyFrom cloned the defaults
            // in order.
            for (attrList* list : {b->attributes, b->savedAttributes()})
                if (list) list->replaceInPlace(from->defaults.at(d), s->defaults.at(mine));
        }
    }
    b->symbol = nullptr;
    b->adoptSymbol(s);
    // Done after adoptSymbol, which drops the pin records and would lose numbers set earlier.
    for (int i = 0; i < b->pinCount && i < source.pinCount; ++i) b->pins[i].setPinNumber(source.pins[i].pinNumber);
    // A new version lists the junctions of the one it follows (which then hands them over), as
    // the versions of parts do; without them a block's version stood unjoined.
    if (pg) {
        for (list2pNode* n = source.pinJunctions.head; n; n = n->next)
            b->pinJunctions.append(static_cast<junction*>(n->data));
    }
    return b;
}
}  // namespace

schitem* block::clone() {
    // On no page until placed (see part::clone).
    block* b = copyBlock(*this, nullptr);
    // copyBlock takes over the source's page, which is right for a new version but not for a
    // clone.
    if (b) b->onPage = nullptr;
    return b;
}

schitem* block::newVersionCopy(page* pg) { return copyBlock(*this, pg); }

char* block::describe(char* buffer, int size) {
    if (!buffer || size <= 0) return nullptr;
    const char* refdes = attributes ? attributes->getValueById(ATTR_REFDES) : nullptr;
    std::string r = refdes ? refdes : "";
    // "Block " and the closing zero take 7 characters, so a buffer of 20 leaves 13 for the
    // reference. In a buffer of 7 or less the snprintf does the cutting.
    if (size > 7 && static_cast<int>(r.size()) > size - 7) r.resize(static_cast<size_t>(size - 7));
    std::snprintf(buffer, static_cast<size_t>(size), "Block %s", r.c_str());
    return buffer;
}

// The private symbol is renamed after the new id each time, so two blocks with different ids do
// not share a symbol name. The block's own symbol name is filled in just when it is empty, so that
// a name it already has survives.
int block::assignId(std::uint32_t id, refdesCounters* counters, const std::function<bool(const char*)>& taken) {
    part::assignId(id, counters, taken);
    const std::string n = "blocksym" + std::to_string(id);
    if (privateSymbol()) privateSymbol()->name = n;
    if (!symbolName || !*symbolName) setSymbolName(n.c_str());
    return 0;
}

// Opens the child design behind the block and lets the hook update symbols on its pages. A missing
// implementation or family gives -1. Having no symbol, no usable view or no hook counts as nothing
// to do and gives 0.
int block::updateSymbolBelow(const char* implementation, const char* family, int updateBelow) {
    if (!implementation || !*implementation || !family || !*family) return -1;
    if (!symbol) return 0;
    // A view named after the implementation is preferred; otherwise the block's DEFAULT view is
    // followed.
    const char* viewName = symbol->viewValue(implementation) ? implementation : "DEFAULT";
    const char* value = symbol->viewValue(viewName);
    if (!value || !*value || value[0] == '*') return 0;
    subschematicHook* hook = currentSubschematicHook();
    if (!hook) return 0;
    void* child = nullptr;
    const int opened = openSubschematic(viewName, &child);
    if (!child) return opened;
    const int result = hook->updateSymbolOnAllPages(child, implementation, family, updateBelow, 1);
    // The child was opened for this call, so it is released before the result is returned; the
    // paths that leave earlier hold no child.
    releaseSubschematic(&child);
    return result;
}

// Writes the common record, then the whole symbol, then the end line that read() looks for. The
// symbol and the record writer are checked first, so that a block which cannot be completed leaves
// no half record in the file.
int block::write(zfile* f, int) {
    blockSymbol* s = privateSymbol();
    if (!s || !symbol) return msgNoSymbolDefinition;
    blockSymbolRecords* records = currentBlockSymbolRecords();
    if (!records) return msgNoSymbolDefinition;
    if (int rc = writeCommonRecord(f, "block ")) return rc;
    // With no file the call ends after the common record's own handling; the symbol writer takes a
    // reference and needs a real one.
    if (!f) return 0;
    if (int rc = records->write(*f, *s)) return rc;
    return f->printf("*end blocksym%s", "\n");
}

// Fills the symbol made by forReading and returns the line after the block, or null with
// msgInvalidBlockFormat when the symbol record does not start or end where it should.
char* block::read(zfile* f, char* line, int size, int* message) {
    if (message) *message = 0;
    char* next = readAttributeLines(f, line, size, message);
    blockSymbol* s = privateSymbol();
    blockSymbolRecords* records = currentBlockSymbolRecords();
    if (!next || !s || !records || std::strncmp(next, "*symbol", 7) != 0) {
        if (message) *message = msgInvalidBlockFormat;
        return nullptr;
    }
    // The record reader gets the line already read and leaves in its place the line it stopped at,
    // which has to be the end line of the block. An error code from the reader is passed on
    // through message, but reading goes on if that end line is there.
    std::string held = next;
    const int rc = records->read(*f, &held, s);
    if (strncasecmp(held.c_str(), "*end blocksym", 13) != 0) {
        if (message) *message = msgInvalidBlockFormat;
        return nullptr;
    }
    if (message && rc) *message = rc;
    int err = 0;
    char* after = f->readLine(line, size, &err);
    // The symbol is the one already owned; adopting it again makes pin records for the pins just
    // read and computes the box from the new size.
    adoptSymbol(s);
    // A block read without a PKGREF gets one with the value of its REFDES. If it has neither,
    // nothing is added.
    if (attributes && !attributes->findById(ATTR_PKGREF)) {
        if (const char* refdes = attributes->getValueById(ATTR_REFDES))
            attributes->append(attribute::attributeById(ATTR_PKGREF, refdes, LAYER_ATTRIBUTES));
    }
    return after;
}

// --- generating the symbol ------------------------------------------------------------------------

void block::buildSymbolFromPorts(std::vector<blockPort> ports) {
    // Replaces the pins and outline of the symbol by ones laid out from the ports. Existing pins
    // are discarded together with their numbers and attributes, and the block is erased and drawn
    // again around the change.
    blockSymbol* s = privateSymbol();
    if (!s) return;
    // Inputs first, then outputs before bidirectional ports; names in case-insensitive order.
    auto rank = [](int kind) { return kind == 'i' ? 0 : kind == 'o' ? 1 : 2; };
    std::stable_sort(ports.begin(), ports.end(), [&](const blockPort& a, const blockPort& b) {
        if (rank(a.kind) != rank(b.kind)) return rank(a.kind) < rank(b.kind);
        return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    int ni = 0, no = 0, nb = 0;
    // Any kind other than 'i' and 'o' counts as bidirectional here, as it does in the rank above.
    for (const blockPort& p : ports) (p.kind == 'i' ? ni : p.kind == 'o' ? no : nb)++;
    const int total = ni + no + nb;
    // These point into the sorted vector, so ports must not be reordered or grow from here on.
    std::vector<const blockPort*> left, right;
    int widestLeft = 0, widestRight = 0;
    int counter = 0;
    for (const blockPort& p : ports) {
        ++counter;
        // With inputs present they take the left side and the rest goes right. With no inputs but
        // some outputs, the outputs go left and the bidirectional ports right. With bidirectional
        // ports alone the first half goes left: of 5 ports, 5 / 2 = 2 go left and 3 right.
        bool goesLeft;
        if (ni >= 1) goesLeft = p.kind == 'i';
        else if (no == 0) goesLeft = counter <= total / 2;
        else goesLeft = p.kind == 'o';
        const int w = textWidth(p.name.c_str());
        if (goesLeft) {
            left.push_back(&p);
            widestLeft = std::max(widestLeft, w);
        } else {
            right.push_back(&p);
            widestRight = std::max(widestRight, w);
        }
    }
    // Erased while the old outline and placement still hold, so that the area cleared is the one
    // that was drawn.
    erase(nullptr, 0);
    int rows = static_cast<int>(std::max(left.size(), right.size()));
    // Outputs and bidirectional ports then share the right side with an empty row between them.
    // Two inputs, two outputs and one bidirectional port need 3 + 1 = 4 rows and a height of 100;
    // the right pins stand at 20, 40 and 80.
    if (ni && no && nb) ++rows;
    // Room for the widest name on each side and a gap, rounded down to a multiple of 10. Names of
    // 30 and 22 give 77, so the width is 70 and 18 units stay between them.
    const int w = ((widestLeft + widestRight + 25) / 10) * 10;
    const int h = 20 * rows + 20;
    // From the last pin down, so that removing one does not shift those still to go.
    for (int i = s->pins.count() - 1; i >= 0; --i) s->removePin(i);
    allocatePins(0);
    // The outline and the box must be in place before pins are added: addSymbolPin reads the
    // block's box to tell which edge a pin stands on.
    s->setOutline(w, h);
    recomputeBox();
    int y = 20;
    for (const blockPort* p : left) {
        addSymbolPin(0, y, p->name.c_str(), p->kind);
        y += 20;
    }
    y = 20;
    int previousKind = 0;
    for (const blockPort* p : right) {
        if (p->kind == 'b' && previousKind == 'o') y += 20;  // an empty row between the two kinds
        addSymbolPin(w, y, p->name.c_str(), p->kind);
        y += 20;
        previousKind = p->kind;
    }
    draw(nullptr, 0);
}

// Adds a pin to the symbol and a matching record to the block, both at the end, so that index i
// means the same pin in either. The point is in symbol coordinates and the kind becomes the pin's
// ERC type.
void block::addSymbolPin(int x, int y, const char* pinName, int kind) {
    blockSymbol* s = privateSymbol();
    if (!s) return;
    box b = placedBox;
    b.normalize();
    int w = b.x2 - b.x1, h = b.y2 - b.y1;
    // The placed box is in page directions, while x and y are the symbol's. A 40 x 100 symbol at a
    // quarter turn covers 100 x 40 on the page, and the swap gives 40 x 100 back.
    if (rotation == 900 || rotation == 2700) std::swap(w, h);
    auto* pin = new pindef(pinName, 'l', nullptr);
    const char ercText[2] = {static_cast<char>(kind), 0};
    pin->setErcType(ercText[0]);
    pin->setFloatMode('n');
    const int th = textHeight(pinName);
    pin->moveTo(point{x, y});
    // The edges are tried in the order left, top, right, and what remains counts as bottom, so a
    // pin in the upper left corner is a left pin here.
    pin->direction = x == 0 ? 'h' : y == 0 ? 'd' : x == w ? 'u' : 'v';
    int nx = x, ny = y, hJust = 'c';
    // The name goes inside the outline, 2 units from a side pin and lowered by half its height.
    // For a pin on the top or bottom edge it is centred at the pin. The top edge is tested first
    // here, so a corner pin's name follows the top.
    if (y == 0) {
        hJust = 'c';
    } else if (x == w) {
        nx = x - 2, ny = y + th / 2, hJust = 'r';
    } else if (y != h) {
        nx = x + 2, ny = y + th / 2, hJust = 'l';
    }
    // The name at the size the symbol's width was measured at (100, as other pins' names): a
    // smaller one cannot be read at the zoom the block is drawn at.
    pin->name.setPlacement(layerPinName, nx, ny, 'h', hJust, y != 0 ? 'b' : 't', 100, nullptr);
    s->pins.add(pin);
    // One more pin record; the existing ones keep their numbers and attributes.
    auto* grown = new pinInstance[static_cast<size_t>(pinCount + 1)];
    // Numbers and attributes are swapped, not copied, so the old array is left with the empty ones
    // of the new records and deleting it does not touch what the kept pins use.
    for (int i = 0; i < pinCount; ++i) {
        grown[i].pin = pins[i].pin;
        grown[i].at = pins[i].at;
        std::swap(grown[i].pinNumber, pins[i].pinNumber);
        std::swap(grown[i].attributes, pins[i].attributes);
    }
    grown[pinCount].init(pin);
    pin->placedPoint(&grown[pinCount].at, s->originPoint, anchor, mirrored, rotation);
    delete[] pins;
    pins = grown;
    ++pinCount;
}

int block::hasPinAt(point p) const {
    for (int i = 0; i < pinCount; ++i)
        if (pins[i].at.x == p.x && pins[i].at.y == p.y) return 1;
    return 0;
}

namespace {
// A page point in symbol coordinates: the mirror undone, then turned on by quarter turns to a
// full turn, then the block position subtracted.
point toSymbol(const block& b, point p) {
    point q = p;
    if (b.mirrored) rotatePoint(&q, b.anchor, 0, 0, 0, 1);
    // Rotation counts tenths of a degree. At 900 the loop makes three quarter turns and at 2700
    // one, which together with the block's own rotation comes to 3600. The result is measured from
    // the anchor; resizeTo adds the symbol's origin itself.
    for (int a = b.rotation; a && a < 3600; a += 900) rotatePoint(&q, b.anchor, 0, 0, 900, 0);
    return point{q.x - b.anchor.x, q.y - b.anchor.y};
}
}  // namespace

int block::addPinAt(point p) {
    blockSymbol* s = privateSymbol();
    // A place that already has a pin is left as it is. The result is 0 in that case and after a
    // pin was added, so it does not tell the two apart.
    if (!s || hasPinAt(p)) return 0;
    const point q = toSymbol(*this, p);
    // Numbering starts one above the pin count and goes on past names in use: with pins P1 and P3
    // the first try is P3, which is taken, so the new pin becomes P4.
    int n = s->pins.count() + 1;
    std::string pinName = "P" + std::to_string(n);
    while (s->findPin(pinName.c_str()) >= 0) pinName = "P" + std::to_string(++n);
    box b = placedBox;
    b.normalize();
    const int kind = q.x == b.x2 - b.x1 ? 'o' : 'i';
    addSymbolPin(q.x, q.y, pinName.c_str(), kind);
    draw(nullptr, 0);
    return 0;
}

// Makes a junction for the current step that stands for j with the pin number one lower, and takes
// j off the page. It returns null when the item across cannot get a version or the copy fails. The
// caller has to put the result in the place of j in pinJunctions.
junction* block::renumberedVersion(junction* j, int pin, page* pg) {
    schitem* other = j->getConnectionsOf(this);
    schitem* across = other && other != this ? other->makeNewVersion(pg) : nullptr;
    if (other && other != this && !across) return nullptr;
    auto* fresh = new junction;
    if (fresh->copyJunction(pg, *j)) {
        delete fresh;
        return nullptr;
    }
    fresh->anchor = j->anchor;
    fresh->stamp = 0;
    // makeNewVersion may hand back the same item, in which case the side already names the right
    // one.
    if (across && across != other) fresh->replaceSideItem(other, across, 0);
    fresh->renumberPin(this, pin, pin - 1);
    // Ties the new junction to the one it follows, which keeps the old pin index for undo.
    fresh->setAncestor(j);
    pg->addJunction(fresh);
    if (across) {
        // The version across lists the new junction and is told to let go of the old one, so that
        // both ends name the same junction.
        across->addJunction(fresh);
        across->connectedItem(j, false, pg);
    }
    pg->removeJunction(j);
    return fresh;
}

int block::deletePin(int index, page* pg) {
    blockSymbol* s = privateSymbol();
    // The index must be valid both in the symbol and in the block's records, since a pin is taken
    // out of each.
    if (!s || index < 0 || index >= s->pins.count() || index >= pinCount) return msgInvalidPinOffset;
    // The junctions at the pin go; those at later pins name the pin one lower.
    std::vector<junction*> dropped;
    for (list2pNode* n = pinJunctions.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        // Collected first and removed afterwards, because taking entries out of the list during
        // the walk would disturb it.
        if (j->connectsPin(this, index, nullptr)) dropped.push_back(j);
    }
    for (junction* j : dropped) {
        list2pPos pos = nullptr;
        // The junction leaves this block's list, then the item across hears of it, and last it
        // leaves the page. With no page to take it over it is deleted here, after nothing names
        // it.
        if (pinJunctions.find(j, pos)) pinJunctions.removeAt(pos);
        if (schitem* other = j->getConnectionsOf(this)) other->connectedItem(j, false, pg);
        if (pg) pg->removeJunction(j);
        else delete j;
    }
    for (list2pNode* n = pinJunctions.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        int later = -1;
        // Finds the first pin above the deleted one that this junction joins. Junctions at lower
        // pins alone keep their numbers and are passed over.
        for (int k = index + 1; k < pinCount && later < 0; ++k)
            if (j->connectsPin(this, k, nullptr)) later = k;
        if (later < 0) continue;
        // A junction of an earlier step belongs to that step's history: a new junction stands for
        // it in this step (the item across changes through its version), so that undo finds the
        // old one naming the old pin index.
        if (pg && j->stamp >= 1 && j->stamp < pg->currentStamp) {
            if (junction* fresh = renumberedVersion(j, later, pg)) {
                n->data = fresh;
                continue;
            }
        }
        // Runs upward so that a pin moves once: deleting pin 2 of 5 turns 3 into 2 and then 4 into
        // 3. Running downward would turn 4 into 3 and then that 3 into 2. Junctions whose new
        // version could not be made are renumbered in place here as well.
        for (int k = index + 1; k < pinCount; ++k) j->renumberPin(this, k, k - 1);
    }
    s->removePin(index);
    // With the last pin gone the array is null; the loop below then skips its single index and
    // does not touch it.
    auto* shrunk = pinCount > 1 ? new pinInstance[static_cast<size_t>(pinCount - 1)] : nullptr;
    for (int i = 0, k = 0; i < pinCount; ++i) {
        if (i == index) continue;
        shrunk[k].pin = pins[i].pin;
        shrunk[k].at = pins[i].at;
        std::swap(shrunk[k].pinNumber, pins[i].pinNumber);
        std::swap(shrunk[k].attributes, pins[i].attributes);
        ++k;
    }
    delete[] pins;
    pins = shrunk;
    --pinCount;
    if (pg) pg->markModified(1);
    return 0;
}

// --- resizing -------------------------------------------------------------------------------------

int block::acceptsShape(point dragged, const box& r) {
    // Tells whether the block may take this rectangle while a corner or edge is dragged. It builds
    // the smallest box allowed in m and accepts when the rectangle contains it.
    box rn = r;
    rn.normalize();
    box m;
    // On each axis the fixed side stays and the minimum reaches 30 units toward the dragged side.
    auto axis = [](int lo, int hi, int drag, int* outLo, int* outHi) {
        // For a side from 100 to 180, dragging the end at 100 gives a minimum of 150 to 180;
        // dragging the other end gives 100 to 130.
        if (drag == lo && drag != hi) *outLo = hi - 30, *outHi = hi;
        else *outLo = lo, *outHi = lo + 30;
    };
    axis(rn.x1, rn.x2, dragged.x, &m.x1, &m.x2);
    axis(rn.y1, rn.y2, dragged.y, &m.y1, &m.y2);
    box now = placedBox;
    now.normalize();
    for (int i = 0; i < pinCount; ++i) {
        // Hidden pins do not hold the outline back.
        if (!pins[i].pin || pins[i].pin->hidden) continue;
        const point p = pins[i].at;
        // A pin on a side edge limits the height and one on the top or bottom edge the width. With
        // a left pin at y = 260, a box from 200 to 300 cannot shrink to 200 to 250. A corner pin
        // limits both.
        if (p.x == now.x1 || p.x == now.x2) m.y1 = std::min(m.y1, p.y), m.y2 = std::max(m.y2, p.y);
        if (p.y == now.y1 || p.y == now.y2) m.x1 = std::min(m.x1, p.x), m.x2 = std::max(m.x2, p.x);
    }
    return rn.x1 <= m.x1 && m.x2 <= rn.x2 && rn.y1 <= m.y1 && m.y2 <= rn.y2 ? 1 : 0;
}

// Finds the anchor and the unrotated size that make the placed block cover the rectangle. Rather
// than work out the corner for each rotation and mirror, it tries all four with placedBox and
// takes the one that gives the rectangle back.
void block::placementFromRect(const box& r, point* origin, int* w, int* h) const {
    box rn = r;
    rn.normalize();
    int sw = rn.x2 - rn.x1, sh = rn.y2 - rn.y1;
    if (rotation == 900 || rotation == 2700) std::swap(sw, sh);
    const point corners[4] = {{rn.x1, rn.y1}, {rn.x2, rn.y1}, {rn.x1, rn.y2}, {rn.x2, rn.y2}};
    // Stays the answer when no corner fits, which can happen when the symbol's origin is not at
    // one of its corners.
    point chosen = corners[0];
    // Carries just a size and an origin, so the trial leaves the block's own symbol as it was.
    blockSymbol probe;
    probe.width = sw;
    probe.height = sh;
    if (const blockSymbol* s = privateSymbol()) probe.originPoint = s->originPoint;
    for (const point& c : corners) {
        box placed;
        probe.placedBox(&placed, c, mirrored, rotation);
        if (placed.x1 == rn.x1 && placed.y1 == rn.y1 && placed.x2 == rn.x2 && placed.y2 == rn.y2) {
            chosen = c;
            break;
        }
    }
    if (origin) *origin = chosen;
    if (w) *w = sw;
    if (h) *h = sh;
}

int block::resizeTo(const box& r, page* pg) {
    blockSymbol* s = privateSymbol();
    if (!s) return 1;
    box nb = r;
    nb.normalize();
    box old = placedBox;
    old.normalize();
    point origin;
    int w = 0, h = 0;
    placementFromRect(nb, &origin, &w, &h);
    // Erased before the size and anchor change, while the block still knows the area it covered.
    erase(pageDamage(pg), 0);
    s->setOutline(w, h);
    anchor = origin;
    recomputeBox();
    for (int i = 0; i < pinCount; ++i) {
        if (!pins[i].pin) continue;
        // A pin stays on the edge it was on, wherever that edge goes (a pin of a grown block
        // would otherwise stand inside the outline), and within the new box.
        point p = pins[i].at;
        // One edge is followed per pin, in the order left, top, right, bottom. When a box 40 wide
        // at 0 grows to 60, a pin at 40,20 moves to 60,20; one in the corner at 40,0 follows the
        // top edge and keeps x = 40.
        if (p.x == old.x1) p.x = nb.x1;
        else if (p.y == old.y1) p.y = nb.y1;
        else if (p.x == old.x2) p.x = nb.x2;
        else if (p.y == old.y2) p.y = nb.y2;
        // Brings back pins that the new box left behind: if the lower edge moves up to 50, a right
        // pin at y = 80 goes to 50. Two pins can meet there, which acceptsShape prevents when
        // asked first.
        p.x = std::clamp(p.x, nb.x1, nb.x2);
        p.y = std::clamp(p.y, nb.y1, nb.y2);
        // The anchor and box are already the new ones, so this gives the pin's place in the
        // resized symbol. placedPoint then computes the page position from it, so that both agree.
        const point q = toSymbol(*this, p);
        pins[i].pin->moveTo(point{q.x + s->originPoint.x, q.y + s->originPoint.y});
        pins[i].pin->placedPoint(&pins[i].at, s->originPoint, anchor, mirrored, rotation);
    }
    if (pg) pg->markModified(1);
    draw(pageDamage(pg), 0);
    return 1;
}

// --- the symbol for a library ---------------------------------------------------------------------

blockSymbol* block::makeLibrarySymbol() const {
    // Returns a new symbol that the caller owns, or null when the block has none. The block's own
    // symbol is not changed, since the work is done on a deep copy.
    const blockSymbol* s = privateSymbol();
    if (!s) return nullptr;
    auto* out = new blockSymbol;
    out->copyFrom(*s);
    bool onTop = false, onBottom = false;
    for (int i = 0; i < out->pins.count(); ++i) {
        pindef* p = out->pins.pinAt(i);
        p->type = 'n';
        int nx = p->name.anchor.x, ny = p->name.anchor.y;
        // The connecting point stays on the old edge while the name moves 10 units inward, past
        // the line the pin will now show. Left and right are tested before top and bottom, so a
        // corner pin counts as a side pin and does not set onTop or onBottom.
        if (p->x == 0) p->direction = 'h', nx = p->x + 10;
        else if (p->x == s->width) p->direction = 'u', nx = p->x - 10;
        else if (p->y == 0) p->direction = 'd', ny = p->y + 10, onTop = true;
        else if (p->y == s->height) p->direction = 'v', ny = p->y - 10, onBottom = true;
        point at{nx, ny};
        p->name.moveTo(&at);
    }
    // The box shrinks so that the pins stand out of it as pin lines.
    if (zrect* r = out->outline()) {
        // Left and right are drawn in whether or not pins stand there, top and bottom just when
        // they carry pins. A 40 x 100 symbol with side pins alone gets a rectangle from 10,0 to
        // 30,100; its width and height still include the pin lines.
        r->corner1.x = 10;
        r->corner2.x = s->width - 10;
        r->corner1.y = onTop ? 10 : 0;
        r->corner2.y = onBottom ? s->height - 10 : s->height;
    }
    return out;
}

// --- joining wires, the outline check and pin edits -----------------------------------------------

namespace {
// May be null, in which case editPin acts as if the dialog had been cancelled.
blockPinDialogHook* pinDialogNow = nullptr;
}  // namespace

blockPinDialogHook* setBlockPinDialog(blockPinDialogHook* dialog) { return swapHook(pinDialogNow, dialog); }
blockPinDialogHook* currentBlockPinDialog() { return pinDialogNow; }

int block::connectPinsToWire(copper* w, page* pg) {
    if (!w || pinCount <= 0) return 0;
    // The lowest bit of the conductor's answer is the result; its other bits are not passed on.
    return w->connectToPins(this, pins, pinCount, pg, nullptr) & 1;
}

int block::checkOutlineTies(page*) {
    // Looks for pairs of junctions on one conductor where a segment runs along the block's edge
    // from pin to pin and so ties them together. It reports them and changes nothing.
    box b = placedBox;
    b.normalize();
    std::vector<junction*> list;
    for (list2pNode* n = pinJunctions.head; n; n = n->next) list.push_back(static_cast<junction*>(n->data));
    auto pinOf = [&](junction* j) {
        int side = 0;
        for (int k = 0; k < pinCount; ++k)
            if (j->connectsPin(this, k, &side)) return k;
        return -1;
    };
    auto alongEdge = [&](point p, point q) {
        // Both points must lie on the same edge line: equal x on the left or right side, or equal
        // y on the top or bottom.
        return (p.x == q.x && (p.x == b.x1 || p.x == b.x2)) || (p.y == q.y && (p.y == b.y1 || p.y == b.y2));
    };
    int result = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t k = i + 1; k < list.size(); ++k) {
            auto* c = dynamic_cast<copper*>(list[i]->getConnectionsOf(this));
            // Both junctions must lead to the very same conductor; those joining anything other
            // than copper are passed over by the cast.
            if (!c || c != list[k]->getConnectionsOf(this)) continue;
            const point p = list[i]->anchor, q = list[k]->anchor;
            if (!alongEdge(p, q)) continue;
            bool runs = false;
            for (list2pNode* n = c->segments.head; n && !runs; n = n->next) {
                auto* s = static_cast<segment*>(n->data);
                // One segment has to hold both points. Segments marked transient are ignored.
                runs = !(s->flags & ITEM_TRANSIENT) && s->containsPoint(p) && s->containsPoint(q);
            }
            if (!runs) continue;
            const int a = pinOf(list[i]), z = pinOf(list[k]);
            char text[512];
            std::snprintf(text, sizeof text, "Pins '%s' and '%s' tied together by segment overlying block outline.",
                          a >= 0 ? pins[a].pinName() : "", z >= 0 ? pins[z].pinName() : "");
            reportMessage(msgPinsTiedByOutline, text);
            // The search goes on after a find, so further tied pairs are reported too; the code
            // returned is the same for one pair or several.
            result = msgBlockPinsTied;
        }
    }
    return result;
}

// Lets the dialog change the pin in place and returns 1 once the change is accepted, 0 when it is
// given up. The copy taken first is what a cancel puts back.
int block::editPin(int index) {
    blockSymbol* s = privateSymbol();
    blockPinDialogHook* dialog = currentBlockPinDialog();
    if (!s || index < 0 || index >= s->pins.count()) return msgInvalidPinOffset;
    pindef* pin = s->pins.pinAt(index);
    std::unique_ptr<pindef> kept(pin->clone());
    for (;;) {
        const int exit = dialog ? dialog->run(pin, s) : blockPinDialogHook::cancel;
        if (exit == blockPinDialogHook::ok) {
            // findPin gives the first match, so a later pin of the same name slips past this test
            // and the count below finds it. With pins A and B, renaming A to "b" still finds index
            // 0, but two names match and it is refused. The dialog then opens again with the text
            // as entered.
            if (s->findPin(pin->getName()) == index) {
                int dup = 0;
                for (int i = 0; i < s->pins.count(); ++i)
                    dup += strcasecmp(s->pins.pinAt(i)->getName(), pin->getName()) == 0;
                if (dup == 1) {
                    recomputePinPositions();
                    return 1;
                }
            }
            reportMessage(msgDuplicatePinName, pin->getName());
            continue;
        }
        if (exit == blockPinDialogHook::attributes) {
            // The pin's attributes in the attribute dialog; on OK they replace the pin's.
            attributeDialogs* attrs = currentAttributeDialogs();
            // The dialog works on clones, so the pin's own attributes stay as they are unless it
            // ends with OK.
            attrList working;
            for (list2pNode* n = pin->attributes->head; n; n = n->next)
                working.append(pin->attributes->at(n)->cloneAttribute());
            if (attrs && attrs->editList(&working, this, onPage, pin->getName()) == 1) {
                pin->attributes->deleteAll(0);
                for (list2pNode* n = working.head; n; n = n->next) pin->attributes->append(working.at(n));
                // The pin's list has taken the attributes over, so the working list lets go of
                // them without deleting; in the other branch they are still its own and are
                // deleted.
                working.releaseAll();
            } else {
                working.deleteAll(0);
            }
            continue;
        }
        pin->assign(*kept);
        return 0;
    }
}

// --- setting up and descending --------------------------------------------------------------------

namespace {
// May be null: setUp then does nothing, and descend works just for a block that already has its
// view.
blockSetupDialogHook* setupDialogNow = nullptr;

bool endsWithNoCase(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}
bool isFpgaNetlist(const std::string& f) {
    return endsWithNoCase(f, ".xnf") || endsWithNoCase(f, ".xff") || endsWithNoCase(f, ".xtf");
}
std::string folderPart(const std::string& path) {
    // Accepts both kinds of slash. "a/b/c.sch" gives "a/b", while a bare file name gives an empty
    // text.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
}  // namespace

blockSetupDialogHook* setBlockSetupDialog(blockSetupDialogHook* dialog) { return swapHook(setupDialogNow, dialog); }
blockSetupDialogHook* currentBlockSetupDialog() { return setupDialogNow; }

// Offers the file of the DEFAULT view for editing and stores it on OK. The exit code for the views
// is passed to the caller, which has to act on it; other exits give 0 and change nothing. An empty
// file name is stored too, and descend treats it as no view.
int block::setUp(page* pg) {
    blockSymbol* s = privateSymbol();
    blockSetupDialogHook* dialog = currentBlockSetupDialog();
    if (!s || !dialog) return 0;
    blockSetupRec record;
    if (const char* v = s->viewValue("DEFAULT")) record.fileName = v;
    const int exit = dialog->run(&record);
    if (exit != blockSetupDialogHook::ok) return exit == blockSetupDialogHook::views ? exit : 0;
    s->setView("DEFAULT", record.fileName.c_str());
    if (pg) pg->markModified(1);
    return 0;
}

int block::symbolFromChild(const std::string& full, page* pg) {
    blockSymbol* s = privateSymbol();
    subschematicHook* children = currentSubschematicHook();
    // A block that has pins keeps them: generating would throw away pins that wires may already
    // join. The result 1 means that a symbol was made, 0 that nothing changed.
    if (!s || s->pins.count() != 0 || !children || !endsWithNoCase(full, ".sch")) return 0;
    // The symbol comes from the child's interface ports, each kind from its type.
    void* child = nullptr;
    char instance[1025] = "";
    pathText(instance, sizeof instance, 0);
    int made = 0;
    if (children->open(full, instance, std::string(), &child) == 0 && child) {
        std::vector<subschematicHook::port> found;
        if (children->collectPorts(child, &found) == 0 && !found.empty()) {
            std::vector<blockPort> ports;
            for (const auto& p : found)
                ports.push_back({p.name, p.ercType == 'i' || p.ercType == 'o' ? p.ercType : 'b'});
            buildSymbolFromPorts(ports);
            invalidate(pageDamage(pg));
            made = 1;
        }
    }
    // Released whenever a child was handed out, also when opening reported an error or there were
    // no ports.
    if (child) children->release(child);
    return made;
}

// Gives the path and view to go down into. Without a DEFAULT view it asks for one through the
// setup dialog, makes the symbol if the block has no pins, and stores the view; either output may
// be null.
int block::descend(page* pg, std::string* path, std::string* viewName) {
    blockSymbol* s = privateSymbol();
    if (!s) return msgNoView;
    if (const char* v = s->viewValue("DEFAULT"); v && *v) {
        // A block that has its view goes down as any part with views does.
        if (path) resolveSchematicPath(v, path);
        if (viewName) *viewName = "DEFAULT";
        return 0;
    }
    blockSetupDialogHook* dialog = currentBlockSetupDialog();
    designLink* design = pg ? pg->design : onPage ? onPage->design : nullptr;
    blockSetupRec record;
    if (design) record.path = folderPart(design->filePath());
    if (const char* impl = attributes ? attributes->getValueById(ATTR_IMPL) : nullptr) record.implementation = impl;
    if (const char* family = attributes ? attributes->getValueById(ATTR_FAMILY) : nullptr) record.family = family;
    if (!dialog || dialog->run(&record) != blockSetupDialogHook::ok) return msgNoViews;
    if (pg) pg->markModified(1);
    std::string full;
    resolveSchematicPath(record.fileName.c_str(), &full);
    if (path) *path = full;
    const bool sameFolder = strcasecmp(folderPart(full).c_str(), record.path.c_str()) == 0;
    // A file in the design's own folder is named without it: "/w/a/child.sch" becomes "child.sch"
    // when the folder is "/w/a". Files elsewhere keep the full path.
    const std::string viewText = sameFolder ? full.substr(full.find_last_of("/\\") + 1) : full;
    std::string impl = record.implementation;
    symbolFromChild(full, pg);
    if (!isXilinxLibName(impl.c_str()) && !isFpgaNetlist(full)) {
        s->setView("DEFAULT", record.fileName.c_str());
        if (viewName) *viewName = "DEFAULT";
        return 0;
    }
    // A programmable-logic block keeps its file under the implementation's view and says so.
    if (impl.empty()) impl = "XILINX";
    s->setView(impl.c_str(), viewText.c_str());
    if (attributes) {
        if (attribute* old = attributes->findById(ATTR_IMPL)) {
            // Asked before the attribute leaves the list, since isShared needs it there. One that
            // is symbol owned, shared or borrowed has another owner and is taken out without being
            // deleted.
            const bool keep = old->isSymbolOwned() || attributes->isShared(old) || (old->flags & ATTR_BORROWED);
            attributes->remove(old);
            if (!keep) delete old;
        }
        attribute* a = attribute::attributeById(ATTR_IMPL, impl.c_str(), LAYER_ATTRIBUTES);
        a->resetDisplay();
        a->flags |= ATTR_DELETABLE;
        attributes->append(a);
    }
    if (viewName) *viewName = impl;
    return 0;
}

// Adjusts the file names in the views when the design is saved from one place to another, so that
// they still reach the same files. Empty values and those starting with '*' are left alone.
int block::resolveSubschematic(const char* fromFile, const char* toFile, int* changed) {
    if (!fromFile || !toFile) return -1;
    blockSymbol* s = privateSymbol();
    if (!s) return 0;
    const std::string fromFolder = folderPart(fromFile);
    const std::string toFolder = folderPart(toFile);
    for (auto& view : s->views) {
        const std::string& value = view.second;
        if (value.empty() || value[0] == '*') continue;
        std::string full = value;
        // A relative name is read against the old folder. With the design going from /a to /b,
        // "child.sch" becomes "/a/child.sch"; going back to /a shortens it to "child.sch" again.
        if (value[0] != '/' && !fromFolder.empty()) full = fromFolder + "/" + value;
        const std::string folder = folderPart(full);
        const std::string relocated = strcasecmp(folder.c_str(), toFolder.c_str()) == 0
                                          ? full.substr(folder.empty() ? 0 : folder.size() + 1)
                                          : full;
        if (relocated == value) continue;
        view.second = relocated;
        // Adds to the caller's count without resetting it, so one counter can run over many
        // blocks.
        if (changed) ++*changed;
    }
    return 0;
}
