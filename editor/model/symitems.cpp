/*
 * Implements the items of a schematic page that are drawn from a symbol: a base holding symbol,
 * angle, mirror flag and placed box, and the parts, ports, markers, view points and annotations
 * built on it. A record is read in two steps, the head line by parseSymbolHeadLine and the
 * attribute lines by an item's read, which also places the pins when a symbol is bound. Box and
 * pin points are derived values that picking, clipping and joining rely on, so a change of anchor,
 * angle, mirror or symbol has to be followed by their recomputation. Editing goes by versions:
 * newVersionCopy makes a successor that borrows pin attributes and lists the older item's
 * junctions, and revertVersion takes that step back. Pin arrays and parts draw their memory from
 * fixed pools, whose idle blocks releaseUnusedPageBlocks gives back.
 */
#include "editor/model/symitems.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "editor/draw/drawenv.h"
#include "editor/draw/gprim.h"
#include "editor/draw/layers.h"
#include "editor/model/attribute.h"
#include "editor/model/sharedtexts.h"
#include "editor/model/sidelists.h"
#include "editor/model/itemsupport.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/pageshed.h"
#include "editor/model/pindef.h"
#include "editor/foundation/arrays.h"
#include "editor/foundation/nameutil.h"
#include "editor/foundation/zfile.h"
#include "runtime/textutil.h"
#include "runtime/fixedpool.h"

namespace {
// A new T filled by `fill`; null (and nothing left behind) when the fill fails.
template <class T, class Fill>
T* madeBy(Fill fill) {
    auto* fresh = new T;
    // The fill follows the copy methods here: zero is success, anything else a failure, and then
    // the half-filled object is deleted so that no caller sees it.
    if (fill(*fresh)) {
        delete fresh;
        return nullptr;
    }
    return fresh;
}
}  // namespace

// Only the id passes to the record, which stands for the deleted item by number and not by
// content. With either pointer null the result is 1 and nothing is written.
int initDeletionRecord(schitem* record, const schitem* item) {
    if (!record || !item) return 1;
    record->itemId = item->itemId;
    return 0;
}

// --- pinInstance --------------------------------------------------------------------------------

namespace {
// A part's pin records are one array, one a part of a read page: arrays of up to four records
// (the array's size word included) come from a pool each, larger ones from the heap.
fixedPool pinArrayPools[] = {
    fixedPool(sizeof(std::size_t) + 1 * sizeof(pinInstance)), fixedPool(sizeof(std::size_t) + 2 * sizeof(pinInstance)),
    fixedPool(sizeof(std::size_t) + 3 * sizeof(pinInstance)), fixedPool(sizeof(std::size_t) + 4 * sizeof(pinInstance))};

// The choice depends on the byte count alone, so an array finds its way back to its pool only if
// release names the same size as allocation. Three pins ask for the size word plus three records
// and get the third pool; five fit none, and null sends the caller to the heap.
fixedPool* pinArrayPool(std::size_t bytes) {
    for (fixedPool& pool : pinArrayPools)
        if (pool.takes(bytes)) return &pool;
    return nullptr;
}
}  // namespace

void releaseUnusedPinBlocks() {
    for (fixedPool& pool : pinArrayPools) pool.releaseUnusedBlocks();
}

// The byte count of the array form includes the count that is stored in front of elements with a
// destructor, which is why the pool sizes above add a size word.
void* pinInstance::operator new[](std::size_t bytes) {
    fixedPool* pool = pinArrayPool(bytes);
    return pool ? pool->take(bytes) : ::operator new[](bytes);
}

// The sized form is needed here: the pointer alone does not tell a pool array from a heap one,
// while the size leads pinArrayPool to the same answer it gave at allocation.
void pinInstance::operator delete[](void* p, std::size_t bytes) {
    fixedPool* pool = pinArrayPool(bytes);
    if (pool) pool->give(p, bytes);
    else ::operator delete[](p);
}

// The pin number is the record's own text and goes with it. Attributes are judged one by one,
// since a single list can mix own copies with borrowed ones.
pinInstance::~pinInstance() {
    delete[] pinNumber;
    if (attributes) {
        // The copies `init` made are the record's whatever their flags say (a pin attribute read
        // with 0x10 would otherwise never be freed); the run borrowed from another record is not.
        for (list2pNode* n = attributes->head; n; n = n->next) {
            attribute* a = attributes->at(n);
            // Deleting the attribute leaves its list node in place, so the step to n->next stays
            // valid.
            if (!attributes->isShared(a) && !(a->flags & ATTR_BORROWED)) delete a;
        }
        // By now entries may point to deleted attributes, so the list is emptied before it is
        // deleted itself.
        attributes->releaseAll();
        delete attributes;
    }
}

// Ties the record to its pin definition and takes the attributes the definition gives each
// instance. A null definition leaves a record without a pin, which the point and name searches
// pass over. An existing list is added to directly; otherwise one is made only on need.
void pinInstance::init(pindef* definition) {
    pin = definition;
    if (!definition) return;
    if (attributes) {
        definition->copyInstanceAttributes(attributes);
        return;
    }
    // Most pins have no attribute of their own: their list is made only when one is copied
    // (an empty list on each of a design's pins was a tenth of its parts' memory), and looked for
    // only when the definition has one to copy.
    if (!definition->hasInstanceAttributes()) return;
    // The copies gather in a list on the stack first, so a definition that yields none after all
    // costs no heap list.
    attrList copied;
    definition->copyInstanceAttributes(&copied);
    if (copied.count() == 0) return;
    attributes = new attrList;
    attributes->copyAll(&copied);
    copied.releaseAll();
}

const char* pinInstance::pinName() const { return pin ? pin->getName() : ""; }

// Numbers that differ only in case count as equal and the old spelling stays: setting "a1" over
// "A1" changes nothing. Null clears the number.
void pinInstance::setPinNumber(const char* number) {
    if (number && pinNumber && strcasecmp(number, pinNumber) == 0) return;
    // The copy is made before the old text is freed, so number may point into the text it
    // replaces.
    char* copy = number ? strDup(number) : nullptr;
    delete[] pinNumber;
    pinNumber = copy;
}

// Makes the list on first request, so the result is never null. Code that only looks should test
// the attributes field instead, or it leaves an empty list behind on the pin.
attrList* pinInstance::attributeList() {
    if (!attributes) attributes = new attrList;
    return attributes;
}

// --- basepart -----------------------------------------------------------------------------------

// A design places the same few symbols thousands of times: the name is held once for the process
// when it can be, a copy of the part's own otherwise.
basepart::~basepart() {
    // A name held by the shared table belongs to the process and must outlive the part; only a
    // private copy is freed.
    if (!modelTexts::isShared(symbolName)) delete[] symbolName;
}

// Replaces the name and keeps the ownership rule of the destructor: the field holds either a
// shared text or a private copy. Passing the pointer already held returns at once.
void basepart::setSymbolName(const char* name) {
    if (name == symbolName) return;
    // A page places a few symbols over and over: the names held last are compared before the
    // table is asked (held names stay where they are for the process).
    static const char* recentShared[4] = {};
    // Counts on without being reset; modulo 4 turns it into a ring, so the fifth shared name
    // replaces the first. Wrapping round to zero does no harm because 4 divides the range of an
    // unsigned.
    static unsigned nextRecent = 0;
    const char* shared = nullptr;
    if (name) {
        for (const char* held : recentShared) {
            // The first characters are compared before strcmp, which spares the call for most
            // differing names.
            if (held && held[0] == name[0] && std::strcmp(held, name) == 0) {
                shared = held;
                break;
            }
        }
        // Only names the table agrees to hold enter the ring. When it returns null, the text
        // becomes a private copy below and is not remembered, since it can be freed with its part.
        if (!shared && (shared = modelTexts::shared(name))) recentShared[nextRecent++ % 4] = shared;
    }
    // The new text is fixed before the old one is freed, so name may point into the old private
    // copy.
    char* copy = shared ? const_cast<char*>(shared) : name ? strDup(name) : nullptr;
    if (!modelTexts::isShared(symbolName)) delete[] symbolName;
    symbolName = copy;
}

// Splits the head line of a symbol item into its fields. "part 12 R 100 40 V" gives id 12, symbol
// name "R", x 100, y 40 and orientation "V"; the keyword is stepped over and not returned. Returns
// 0 or msgInvalidPartFormat, and after a failure the fields of out may be partly filled, so only a
// zero result makes them usable.
int parseSymbolHeadLine(const char* line, symbolHeadLine* out) {
    if (!out) return msgInvalidPartFormat;
    out->symbolName[0] = out->orientation[0] = 0;
    if (!line) return msgInvalidPartFormat;
    // The usual line, "<keyword> <id> <symbol> <x> <y> <orientation>" in the plain fields of
    // itemsupport.h, is read where it stands; any other goes through the tokens below.
    {
        const char* p = line;
        int length = 0, id = 0, x = 0, y = 0;
        const char* name = nullptr;
        const char* orientation = nullptr;
        int nameLength = 0, orientationLength = 0;
        // The conditions run left to right and stop at the first misfit: one space between fields,
        // no minus before the id, and the end of the line straight after the orientation. Nothing
        // is written to out until the whole line has passed, so a miss leaves the token path a
        // clean start, which is why it begins again from line.
        if (plainFieldToken(&p, &length) && *p++ == ' ' && *p != '-' && plainFieldNumber(&p, &id) && *p++ == ' ' &&
            (name = p, plainFieldToken(&p, &nameLength)) && *p++ == ' ' && plainFieldNumber(&p, &x) && *p++ == ' ' &&
            plainFieldNumber(&p, &y) && *p++ == ' ' && (orientation = p, plainFieldToken(&p, &orientationLength)) &&
            *p == '\0') {
            out->id = static_cast<unsigned long>(id);
            out->x = x;
            out->y = y;
            std::memcpy(out->symbolName, name, static_cast<std::size_t>(nameLength));
            out->symbolName[nameLength] = 0;
            std::memcpy(out->orientation, orientation, static_cast<std::size_t>(orientationLength));
            out->orientation[orientationLength] = 0;
            return 0;
        }
    }
    const char* s = line;
    char keyword[recordTokenMax + 1];
    long id = 0, x = 0, y = 0;
    // The token path applies the same rule for the id: a negative one is refused, because the
    // field it goes to is unsigned.
    if (!nextRecordToken(&s, keyword, sizeof keyword) || !nextRecordLong(&s, &id) || id < 0 ||
        !nextRecordToken(&s, out->symbolName, sizeof out->symbolName) || !nextRecordLong(&s, &x) ||
        !nextRecordLong(&s, &y))
        return msgInvalidPartFormat;
    out->id = static_cast<unsigned long>(id);
    out->x = static_cast<int>(x);
    out->y = static_cast<int>(y);
    // "part 7 R 10 20" stops after the y coordinate and is accepted with an empty orientation,
    // which setOrientationLetter takes as angle 0, not mirrored.
    if (!nextRecordToken(&s, out->orientation, sizeof out->orientation)) {
        // A missing orientation is angle 0; one too long for a token is a damaged line.
        const char* rest = s;
        while (*rest == ' ' || *rest == '\t') ++rest;
        if (*rest) return msgInvalidPartFormat;
        out->orientation[0] = 0;
    }
    return 0;
}

// Derives placedBox from symbol, anchor, angle and mirror flag, and so has to run after a change
// to any of them. Without a symbol there is nothing to derive from and the box becomes all zero.
void basepart::recomputeBox() {
    if (!symbol) {
        placedBox = box{0, 0, 0, 0};
        return;
    }
    symbol->placedBox(&placedBox, anchor, mirrored, rotation);
    // A symbol drawn by hand may have pins outside its bounding box: the placed box takes in every
    // pin's connection point, so that what finds a part by its box (a wire's end, another part's
    // pin, a redraw, a pick) meets the pin where it is drawn.
    placedBox.normalize();
    // The widening works on a normalized box, where x1 and y1 are the low edges. A box from 0,0 to
    // 40,20 with a pin at -10,10 becomes -10,0 to 40,20. A pin whose position cannot be had is
    // passed over.
    for (int i = 0; i < symbol->pinCount(); ++i) {
        point at;
        if (symbol->pinPosition(i, anchor, mirrored, rotation, &at) != 0) continue;
        placedBox.x1 = std::min(placedBox.x1, at.x);
        placedBox.y1 = std::min(placedBox.y1, at.y);
        placedBox.x2 = std::max(placedBox.x2, at.x);
        placedBox.y2 = std::max(placedBox.y2, at.y);
    }
}

// Sets the definition without touching the box, and makes sure of an attribute list even when the
// definition is null. setSymbol adds the recomputation.
void basepart::bindSymbol(symdef* definition) {
    symbol = definition;
    if (!attributes) attributes = new attrList;
}

// With fresh set, the item borrows the symbol's default attributes and gets its PART value from
// the symbol name, so setSymbolName has to come first. With fresh zero the defaults are not taken
// here; readAttributeLines adds those that a record does not mention.
void basepart::setSymbol(symdef* definition, int fresh) {
    bindSymbol(definition);
    if (fresh && definition && definition->defaultAttributes()) {
        attributes->borrowAll(definition->defaultAttributes());
        derivePartAttribute();
    }
    recomputeBox();
}

// Gives PART the symbol name without the SOURCE text at its end, compared without regard to case:
// name "AMPX" with source "x" gives "AMP". Nothing happens when the name, the list or the PART
// attribute is absent.
void basepart::derivePartAttribute() {
    if (!symbolName || !attributes) return;
    attribute* partAttr = attributes->findById(ATTR_PART);
    if (!partAttr) return;
    std::string value = symbolName;
    const char* source = attributes->getValueById(ATTR_SOURCE);
    const size_t n = source ? std::strlen(source) : 0;
    // The name has to be longer than the source text, so a name equal to it stays whole and PART
    // does not become empty.
    if (n > 0 && value.size() > n && strcasecmp(value.c_str() + value.size() - n, source) == 0)
        value.resize(value.size() - n);
    if (!attributes->isShared(partAttr)) {
        // Once the value is set for this item the attribute is no longer the symbol's; with the
        // flag left on, removeAttribute would refuse to touch it.
        partAttr->flags &= ~ATTR_SYMBOL_OWNED;
        partAttr->setValue(value.c_str());
        return;
    }
    // A shared PART gives way to an own copy behind the mark.
    attribute* own = partAttr->cloneAttribute();
    // The change is made on the clone, since writing to the shared attribute would alter the value
    // for whoever else lists it.
    own->flags &= ~ATTR_SYMBOL_OWNED;
    own->setValue(value.c_str());
    attributes->remove(partAttr);
    attributes->append(own);
}

// Writes the head line and the attributes that follow it, in the field order parseSymbolHeadLine
// expects, for example "part 12 R 100 40 v". The keyword brings its own trailing space. Missing
// symbol and unwritable name are found before the file is looked at, so a null file serves as a
// check without output.
int basepart::writeCommonRecord(zfile* f, const char* keyword) {
    if (!symbol) return msgNoSymbolDefinition;
    if (int rc = checkRecordToken(symbolName)) return rc;
    if (!f) return 0;
    zfileLine head(f);
    head << keyword << static_cast<unsigned long>(itemId) << ' ' << symbolName << ' ' << anchor.x << ' ' << anchor.y
         << ' ' << orientationLetter() << '\n';
    if (int rc = head.end()) return rc;
    if (attributes) {
        if (int rc = attributes->write(f, ATTR_SYMBOL_OWNED)) return rc;
    }
    // The saved list goes out under the same head line, after the visible one. An error in either
    // list ends the write with that code.
    if (const attrList* saved = savedAttributes()) {
        if (int rc = saved->write(f, ATTR_SYMBOL_OWNED)) return rc;
    }
    return 0;
}

// Reads the 'a' lines that follow a head line and returns the first line that is not one of them,
// or null when the input ends or fails. The caller must go on with the returned line, as it has
// already been taken from the file. The symbol should be bound beforehand, or its defaults are not
// filled in.
char* basepart::readAttributeLines(zfile* f, char* line, int size, int* message) {
    if (!f || !line) return nullptr;
    int err = 0;
    if (!f->readLine(line, size, &err)) return nullptr;
    if (!attributes) attributes = new attrList;
    char* next = line;
    while (skipRecordLetter(next, 'a')) {
        next = attributes->read(f, line, size, &err, ATTR_DELETABLE);
        // A line handed back means the run of attributes is over. Null with another error code
        // also ends the loop, and null is then what the caller gets.
        if (next || (err != msgAttributeInvalidFormat && err != 1)) break;
        // A damaged attribute line is reported and passed over; the record's other lines are
        // still read, so that the page reader goes on with the next record.
        if (message) *message = msgInvalidFormat;
        err = 0;
        if (!f->readLine(line, size, &err)) {
            next = nullptr;
            break;
        }
        next = line;
    }
    // What is read arrives as deletable. PART loses that flag, because removeAttribute would
    // otherwise drop it from the item altogether when the symbol has no default of that name.
    if (attribute* partAttr = attributes->findById(ATTR_PART)) partAttr->flags &= ~ATTR_DELETABLE;
    if (symbol && symbol->defaultAttributes()) {
        // The record's own values take precedence: a symbol default is listed only where findMatch
        // sees no counterpart. It enters as a shared attribute and not as a copy.
        for (list2pNode* n = symbol->defaultAttributes()->head; n; n = n->next) {
            attribute* d = symbol->defaultAttributes()->at(n);
            if (!attributes->findMatch(d)) attributes->prependMarked(d);
        }
    }
    return next;
}

// Takes over symbol, angle, mirror flag and box, but neither the anchor nor the attributes; the
// callers here run copyFrom before it. The box is copied as it stands, without asking the symbol
// again.
void basepart::copyPlacement(const basepart& source) {
    setSymbolName(source.symbolName);
    symbol = source.symbol;
    rotation = source.rotation;
    mirrored = source.mirrored;
    placedBox = source.placedBox;
}

// Angles are in tenths of a degree and only the four quarter turns have a letter; any other value
// is written as 'h'. Upper case carries the mirror flag, so 900 gives 'v' and mirrored 900 gives
// 'V'.
char basepart::orientationLetter() const {
    char c = rotation == 900 ? 'v' : rotation == 1800 ? 'u' : rotation == 2700 ? 'd' : 'h';
    return mirrored ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
}

// The letters are ASCII and fold as the library folds them; every symbol item read comes here.
void basepart::setOrientationLetter(char c) {
    const bool upper = c >= 'A' && c <= 'Z';
    mirrored = upper ? 1 : 0;
    if (upper) c = static_cast<char>(c + ('a' - 'A'));
    // The reverse of orientationLetter: 'U' gives mirrored with 1800. A letter other than d, u and
    // v gives angle 0, and so does the zero character of an empty orientation.
    rotation = c == 'd' ? 2700 : c == 'u' ? 1800 : c == 'v' ? 900 : 0;
}

// The base moves the anchor first, since the box is computed from it. Without a symbol the box is
// shifted by hand, because recomputeBox would reset it to zero and lose the extent.
int basepart::moveBy(point delta) {
    schitem::moveBy(delta);
    if (symbol) {
        recomputeBox();
        return 0;
    }
    placedBox.x1 += delta.x;
    placedBox.x2 += delta.x;
    placedBox.y1 += delta.y;
    placedBox.y2 += delta.y;
    return 0;
}

// The item counts as enclosed only when all four corners of its box lie in the area; touching or
// overlapping is not enough. The box is normalized in a copy, so the stored one stays as it is.
schitem* basepart::enclosedBy(box* area, int) {
    if (!area) return nullptr;
    box b = placedBox;
    b.normalize();
    point corners[4] = {{b.x1, b.y1}, {b.x2, b.y1}, {b.x1, b.y2}, {b.x2, b.y2}};
    for (const point& p : corners) {
        if (!area->containsPoint(p)) return nullptr;
    }
    return this;
}

void basepart::bounds(box* out) {
    if (out) *out = placedBox;
}

// --- drawing and placement ---------------------------------------------------------------------

namespace {

// The attribute texts of an item, laid out in symbol coordinates about the anchor.
void paintAttributes(drawenv* dev, basepart* item, box* clip, int drawIt) {
    // With a symbol the texts are placed relative to its origin as well as the anchor. Without one
    // a null origin is passed and the anchor alone serves.
    if (!item->attributes) return;
    point o = item->symbol ? item->symbol->origin() : point{};
    point at = item->anchor;
    for (list2pNode* n = item->attributes->head; n; n = n->next)
        item->attributes->at(n)->draw(dev, &at, item->symbol ? &o : nullptr, item->rotation, item->mirrored, clip,
                                      drawIt);
}

// Tells whether the body goes before the texts. A filled body drawn after them would cover what
// lies inside it.
int symbolFillsFirst() { return theLayers().layer(LAYER_SYMBOLS).info.Fill ? 1 : 0; }

// Inverting the same pixels twice restores them, so one call shows the box and an identical second
// call removes it. The raster operation is put back for the drawing that follows.
void drawInvertedBox(drawenv* dev, const box& b, int dx, int dy) {
    drawenv* d = dev;
    if (!d) return;
    box r{b.x1 + dx, b.y1 + dy, b.x2 + dx, b.y2 + dy};
    const int oldOp = d->setRasterOp(ROP_INVERT);
    d->drawRect(&r);
    d->setRasterOp(oldOp);
}

}  // namespace

int basepart::boxHighlightMode(drawenv* dev) { return dev && dev->highlightDashed ? 1 : 0; }

int basepart::pinNumberTexts(constStringArray*) { return 0; }

// Pin numbers are passed on only when pinNumberTexts returns non-zero; the base returns 0, and the
// drawing then gets null rather than an empty array.
void basepart::drawSymbolAt(drawenv* dev, point at, int mode, int colourLayer) {
    if (!symbol) return;
    constStringArray numbers;
    symbol->drawPlacedNumbered(dev, at, mirrored, rotation, mode, colourLayer,
                               pinNumberTexts(&numbers) ? &numbers : nullptr);
}

// A null clip means draw everything. The body is skipped when its box misses the clip, but the
// attributes are always offered with the clip, because a text can stand outside the placed box.
void basepart::drawClipped(drawenv* dev, box* clip, int colourLayer) {
    if (!symbol) {
        paintAttributes(dev, this, clip, 1);
        return;
    }
    const bool symbolFirst = symbolFillsFirst();
    if (!symbolFirst) paintAttributes(dev, this, clip, 1);
    if (!clip || placedBox.intersect(*clip)) drawSymbolAt(dev, anchor, symdef::drawNormal, colourLayer);
    if (symbolFirst) paintAttributes(dev, this, clip, 1);
}

// The last argument of 0 turns the same attribute walk into an erase, so texts are removed at the
// positions where they were drawn. As in drawClipped, the box test holds for the body alone.
void basepart::eraseClipped(drawenv* dev, box* clip, int colourLayer) {
    if (symbol && (!clip || placedBox.intersect(*clip))) drawSymbolAt(dev, anchor, symdef::drawErase, colourLayer);
    paintAttributes(dev, this, clip, 0);
}

int basepart::draw(drawenv* dev, int) {
    drawClipped(dev, nullptr);
    return 0;
}

int basepart::erase(drawenv* dev, int) {
    eraseClipped(dev, nullptr);
    return 0;
}

// Uses the same anchor, origin and angle as the painting of the whole list, so a single redrawn
// attribute lands exactly where it was. eraseAttribute mirrors it without a clip.
int basepart::drawAttribute(drawenv* dev, attribute* a, box* clip) {
    if (!a) return 0;
    point o = symbol ? symbol->origin() : point{};
    return a->draw(dev, &anchor, symbol ? &o : nullptr, rotation, mirrored, clip, 1);
}

int basepart::eraseAttribute(drawenv* dev, attribute* a) {
    if (!a) return 0;
    point o = symbol ? symbol->origin() : point{};
    return a->draw(dev, &anchor, symbol ? &o : nullptr, rotation, mirrored, nullptr, 0);
}

// Only a local anchor is shifted; the item stays where it is while the image is dragged.
int basepart::drawAttributeDragImage(drawenv* dev, point delta, attribute* a) {
    if (!a) return 0;
    point at{anchor.x + delta.x, anchor.y + delta.y};
    point o = symbol ? symbol->origin() : point{};
    return a->drawInverted(dev, &at, symbol ? &o : nullptr, rotation, mirrored);
}

// The outline alone follows a drag. It is inverted, so calling again with the same offsets takes
// it off the screen. Afterwards the raster operation is the previous one, while the line style is
// SOLIDLINE whatever it was before.
int basepart::drawDragImage(drawenv* dev, int dx, int dy, int, int) {
    drawenv* d = dev;
    if (!d) return 0;
    box r{placedBox.x1 + dx, placedBox.y1 + dy, placedBox.x2 + dx, placedBox.y2 + dy};
    d->setLineStyle(DOTTEDLINE);
    const int oldOp = d->setRasterOp(ROP_INVERT);
    d->drawRect(&r);
    d->setRasterOp(oldOp);
    d->setLineStyle(SOLIDLINE);
    return 0;
}

// In box-highlight mode an undisplaced item shows only the inverted box.
static int drawDisplaced(drawenv* dev, basepart* item, int dx, int dy, int mode) {
    if (!item->symbol) return 0;
    const int boxMode = basepart::boxHighlightMode(dev);
    // With no offset in box mode the body is already on the screen and only the box has to change;
    // with an offset the body is drawn at the new place and the box around it.
    if (!boxMode || dx || dy) item->drawSymbolAt(dev, point{item->anchor.x + dx, item->anchor.y + dy}, mode, 0);
    if (boxMode) drawInvertedBox(dev, item->placedBox, dx, dy);
    return 0;
}

int basepart::drawSelectedAt(drawenv* dev, int dx, int dy) {
    return drawDisplaced(dev, this, dx, dy, symdef::drawSelected);
}
int basepart::drawUnselectedAt(drawenv* dev, int dx, int dy) {
    return drawDisplaced(dev, this, dx, dy, symdef::drawNormal);
}

// In box mode the value of selected makes no difference: the box is inverted either way, so calls
// for selecting and unselecting have to alternate.
int basepart::showSelected(drawenv* dev, int selected) {
    if (!symbol) return 0;
    if (boxHighlightMode(dev)) drawInvertedBox(dev, placedBox, 0, 0);
    else drawSymbolAt(dev, anchor, selected ? symdef::drawSelected : symdef::drawNormal, 0);
    return 0;
}

namespace {

// The angle after a quarter turn: mirrored items add three quarters so they turn the same way on
// the screen as unmirrored ones.
int turnedAngle(int angle, int mirrored) { return (angle + (mirrored ? 2700 : 900)) % 3600; }

}  // namespace

// Tries the turn on local copies and tells whether the symbol's box would keep to coordinates of
// zero or more. The item itself does not change. Without a symbol there is no extent to test and
// the answer is yes.
int basepart::canRotateAt(point* centre, point* shift) {
    if (!symbol) return 1;
    point at = anchor;
    if (centre) rotatePoint(&at, *centre, 0, 0, 900, 0);
    // The shift is added after the turn, so it is a movement in page directions and is not turned
    // itself.
    if (shift) at = {at.x + shift->x, at.y + shift->y};
    box b;
    symbol->placedBox(&b, at, mirrored, turnedAngle(rotation, mirrored));
    return b.xmin() >= 0 && b.ymin() >= 0 ? 1 : 0;
}

// The trial counterpart of mirror. With centre x 100 an anchor at 130 goes to 2 * 100 - 130 = 70;
// only the left edge of the resulting box is tested.
int basepart::canMirrorAt(point* centre, point* shift) {
    if (!symbol) return 1;
    point at = anchor;
    if (centre) at.x = 2 * centre->x - at.x;
    if (shift) at = {at.x + shift->x, at.y + shift->y};
    box b;
    symbol->placedBox(&b, at, !mirrored, rotation);
    return b.xmin() >= 0 ? 1 : 0;
}

int basepart::rotate(point* centre) {
    // The new angle depends on the mirror flag: 2700 goes to 0 on an unmirrored item, while a
    // mirrored one goes from 0 to 2700. A null centre turns the item about its own anchor.
    rotation = turnedAngle(rotation, mirrored);
    if (centre) rotatePoint(&anchor, *centre, 0, 0, 900, 0);
    recomputeBox();
    return 0;
}

// Flips about the vertical line through centre, or in place when centre is null. A second call
// with the same centre restores both the flag and the anchor.
int basepart::mirror(point* centre) {
    mirrored = !mirrored;
    if (centre) anchor.x = 2 * centre->x - anchor.x;
    recomputeBox();
    return 0;
}

// The result is the attribute that now stands in the place of a: a itself when it stays, the
// symbol's own when an override is given up, null when it is gone. Cases for the item base are
// passed on before the rules of symbol items apply.
attribute* basepart::removeAttribute(attribute* a, page* pg, schematic* design) {
    if (!a || !attributes) return a;
    // A simulation result is hidden where it stands (the item base does it).
    if (a->valueLayer == LAYER_SIM_CURRENTS || a->valueLayer == LAYER_SIM_VOLTAGES)
        return schitem::removeAttribute(a, pg, design);
    if (!attributes->contains(a)) return a;
    if (a->isInstanceAttribute() && savedAttributes()) return schitem::removeAttribute(a, pg, design);
    // An attribute that belongs to the symbol cannot be taken from the item, so it is returned
    // unchanged.
    if (a->flags & ATTR_SYMBOL_OWNED) return a;
    const attrList* defaults = symbol ? symbol->defaultAttributes() : nullptr;
    attribute* symbolOwn = defaults ? defaults->findByName(a->name()) : nullptr;
    if (symbolOwn) {
        // An edited value gives way to the symbol's default of the same name, whether or not it is
        // marked deletable. remove only takes a off the list and does not delete it.
        attributes->remove(a);
        attributes->prependMarked(symbolOwn);
        return symbolOwn;
    }
    if (a->flags & ATTR_DELETABLE) {
        attributes->remove(a);
        return nullptr;
    }
    return a;
}

// An item is hit when the point lies in its placed box, pins included; transient items are never
// hit. The record is made only when the caller passes a list.
schitem* basepart::pickAt(point* p, int, int* out, list2p* picks) {
    if (!p || (flags & ITEM_TRANSIENT)) return nullptr;
    box b = placedBox;
    b.normalize();
    if (!b.containsPoint(*p)) return nullptr;
    if (picks) {
        auto* rec = new pickRecord;
        // The measures start at the largest positive 32-bit value, so one that fillPickInfo does
        // not set cannot pass for a distance of zero.
        rec->rank = rec->distanceToBounds = rec->distanceFromCentre = rec->distanceToShape = 0x7fffffff;
        rec->item = reinterpret_cast<std::intptr_t>(this);
        fillPickInfo(rec, p);
        picks->append(rec);
    }
    if (out) *out = 0;
    return this;
}
int basepart::verify(int a) { return schitem::verify(a); }

// Tests each attribute where it is drawn and keeps the best hit. Without a hit owner is null, but
// out is left untouched, so a caller has to look at the result first.
attribute* basepart::pickAttribute(point* p, schitem** owner, int, pickRecord* out) {
    if (owner) *owner = nullptr;
    if (!p || !attributes) return nullptr;
    point o = symbol ? symbol->origin() : point{};
    point at = anchor;
    attribute* best = nullptr;
    pickRecord bestRecord;
    for (list2pNode* n = attributes->head; n; n = n->next) {
        attribute* a = attributes->at(n);
        pickRecord r;
        if (!a->hitTest(p, &at, symbol ? &o : nullptr, rotation, mirrored, &r)) continue;
        // The first hit is taken without comparison, because bestRecord holds no measures until
        // then.
        if (!best || isPickBetter(r, bestRecord)) {
            best = a;
            bestRecord = r;
        }
    }
    if (best && owner) *owner = this;
    if (best && out) *out = bestRecord;
    return best;
}

// --- epart --------------------------------------------------------------------------------------

int epart::setRefdes(const char* text) {
    // Replaces the reference designator by a fresh attribute instead of editing the listed one,
    // which the symbol or an older version may also be using. The result is that of setValue, and
    // the new attribute is listed whatever it says.
    if (!attributes) attributes = new attrList;
    attribute* current = attributes->findById(ATTR_REFDES);
    // Copying the current attribute keeps its other fields, and only a part without one starts
    // from the default layer set below.
    attribute* own = current ? new attribute(*current) : attribute::attributeById(ATTR_REFDES, "");
    if (!current) own->valueLayer = own->savedLayer = LAYER_ATTRIBUTES;
    own->flags &= ~(ATTR_SYMBOL_OWNED | ATTR_FIXED);
    own->flags |= ATTR_AUTOMATIC;
    const int result = own->setValue(text ? text : "");
    if (current) {
        // An attribute of this version alone goes; one shared with the symbol or an older
        // version stays with them.
        const bool keep = current->isSymbolOwned() || attributes->isShared(current) || (current->flags & ATTR_BORROWED);
        // Whether to keep the old attribute is settled before this line, while the list that
        // isShared asks still holds it.
        attributes->remove(current);
        if (!keep) delete current;
    }
    attributes->append(own);
    return result;
}

namespace {
// The item of the last pick of an item's attributes and the pin record whose attribute won.
struct pickedPin {
    const epart* item = nullptr;
    pinInstance* pin = nullptr;
} lastPick;
}  // namespace

// One record serves the whole process, so an item gets its pin back only until another item's pick
// is remembered.
pinInstance* epart::lastPickedPin() const { return lastPick.item == this ? lastPick.pin : nullptr; }

void epart::rememberPickedPin(pinInstance* pin) { lastPick = pickedPin{this, pin}; }

epart::~epart() {
    // The record is matched by address, and a later item may be given the same memory; left in
    // place, it would answer for that item with a pin already freed.
    if (lastPick.item == this) lastPick = pickedPin{};
    delete[] pins;
}

void releasePartPins(epart& p) { p.allocatePins(0); }

// Replaces the whole array, so numbers and attributes of the old records go with it and pointers
// to them become invalid. Zero or a negative count leaves a null array and a count of 0.
void epart::allocatePins(int n) {
    delete[] pins;
    pins = n > 0 ? new pinInstance[n] : nullptr;
    pinCount = n > 0 ? n : 0;
}

// Lists the junction on this side only; the item at the other end needs its own call, as
// connectPinsTo makes it.
int epart::addJunction(junction* j) {
    pinJunctions.append(j);
    return 0;
}

const pinInstance* epart::pinInstanceConst(int pin) const {
    return (pins && pin >= 0 && pin < pinCount) ? &pins[pin] : nullptr;
}

pinInstance* epart::pinInstanceAt(int pin) { return (pins && pin >= 0 && pin < pinCount) ? &pins[pin] : nullptr; }

// Adds the item once however often it is asked, so it is not rejoined twice from the same list.
void epart::collectForRejoin(list2p* items) {
    if (!items) return;
    list2pPos pos = nullptr;
    items->addUnique(this, pos);
}

// Brings the pin points into line with anchor, angle and mirror flag. When the record count fits
// the symbol, only the points change, so that pin numbers and attributes survive a move. Without a
// symbol or pins it returns and leaves existing records alone.
void epart::recomputePinPositions() {
    // The symbol's pin array and origin are asked once: every part read comes here.
    const pindefArray* defs = symbol ? symbol->pinArray() : nullptr;
    const int n = defs ? defs->count() : 0;
    if (n <= 0) return;
    // A missing array or another pin count means the records do not fit the symbol; they are then
    // made anew and initialized from its definitions.
    const bool fresh = !pins || pinCount != n;
    if (fresh) allocatePins(n);
    const point origin = symbol->origin();
    for (int i = 0; i < n; ++i) {
        pindef* pin = defs->pinAt(i);
        if (fresh) pins[i].init(pin);
        if (pin) pin->placedPoint(&pins[i].at, origin, anchor, mirrored, rotation);
    }
}

int epart::moveBy(point delta) {
    // The base has to go first: pin points are computed from the anchor it moves.
    basepart::moveBy(delta);
    recomputePinPositions();
    return 0;
}

namespace {
// A record without a definition and a hidden pin are treated alike: neither can be found or joined
// by position.
int pinVisible(const pinInstance& p) { return p.pin && !p.pin->hidden; }

template <class Fn>
void eachJunction(const jnlist& list, Fn fn) {
    // The next node is read after fn returns, so fn must not take the junction off this list. The
    // walk cannot be stopped early either; a caller that has its answer keeps a flag, as
    // hasJunctionAt does.
    for (list2pNode* n = list.head; n; n = n->next) fn(static_cast<junction*>(n->data));
}
}  // namespace

// When several visible pins share the point, the first in pin order wins. index is written only on
// a hit.
pinInstance* epart::findPinAtPoint(point p, int* index) {
    if (!symbol) return nullptr;
    for (int i = 0; i < pinCount; ++i) {
        if (pinVisible(pins[i]) && pins[i].at.equals(p)) {
            if (index) *index = i;
            return &pins[i];
        }
    }
    return nullptr;
}

int epart::hasJunctionAt(const schitem* other, point p) const {
    if (!other) return 0;
    int found = 0;
    eachJunction(pinJunctions, [&](junction* j) {
        if (found || !j->anchor.equals(p)) return;
        const schitem* across = j->getConnectionsOf(this);
        // Items are compared by id, so another version of other counts as the same item. If the
        // junction leads back to this very item, it counts only when the question was about the
        // item itself.
        if (across && across->itemId == other->itemId && (across != this || other == this)) found = 1;
    });
    return found;
}

// The most connections that one junction side carries to the pin, and at least 1 for a pin with
// none. Sides with 4 and 8 connections give 8, not 12.
int epart::getPinMultiplicity(int pin) const {
    int most = 1;
    eachJunction(pinJunctions, [&](junction* j) {
        for (const junctionSide& sd : j->side) {
            if (sd.item != this || !sd.conns) continue;
            // The pin of a side is read from its first connection.
            const jconn* c = sd.conns->connAt(0);
            if (c && c->pin == pin && sd.conns->count() > most) most = sd.conns->count();
        }
    });
    return most;
}

// Joins visible pins of the two items that lie on the same point and returns 1 when at least one
// junction was made. The box test first is cheap and loses no pin, since placed boxes include the
// connection points.
int epart::connectPinsTo(epart* other, page* pg) {
    if (!other || other == this || !symbol) return 0;
    box mine = placedBox, theirs = other->placedBox;
    mine.normalize();
    theirs.normalize();
    if (!mine.intersect(theirs)) return 0;
    int made = 0;
    for (int i = 0; i < pinCount; ++i) {
        if (!pinVisible(pins[i])) continue;
        const point at = pins[i].at;
        int otherPin = -1;
        // Pins already joined are left alone, so calling this again for the same pair adds
        // nothing.
        if (hasJunctionAt(other, at) || !other->findPinAtPoint(at, &otherPin)) continue;
        // An item of an earlier step is joined through its version for this one.
        if (pg && other->stamp >= 1 && other->stamp < pg->currentStamp) {
            // If no new version comes back, other stays as it was. Otherwise the rest of the loop
            // works on the new version, and the junctions land in its list.
            if (auto* current = dynamic_cast<epart*>(other->makeNewVersion(pg))) other = current;
        }
        auto* j = new junction;
        j->anchor = at;
        j->addConnection(0, this, i, -1);
        j->addConnection(1, other, otherPin, -1);
        bool duplicate = false;
        // Compared before the junction is listed anywhere, so a duplicate can simply be deleted.
        eachJunction(pinJunctions, [&](junction* old) { duplicate = duplicate || old->sameAs(*j); });
        if (duplicate) {
            delete j;
            continue;
        }
        // Both items list the junction before its signals are matched, and it goes to the page
        // last. Without a page the items are joined all the same.
        addJunction(j);
        other->addJunction(j);
        j->matchSignals(this);
        if (pg) j->addToPage(pg, 0);
        made = 1;
    }
    return made;
}

// Returns the index of the pin. With an unknown name the result is -1 and the junction is not
// listed, so the caller still has it to deal with.
int epart::addPinJunctionByName(junction* j, const char* pinName) {
    if (!j || !pinName) return -1;
    const int i = pinIndexOfName(pinName);
    if (i >= 0) pinJunctions.append(j);
    return i;
}

// Finds a pin by name without regard to case; of several pins with one name the first is returned,
// and -1 means none.
int epart::pinIndexOfName(const char* name) {
    if (!name) return -1;
    // Every connection read asks for its pin by name: a pin whose name begins with another ASCII
    // letter or sign (in either case) is passed over without the library's comparison.
    const auto folded = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    const auto first = static_cast<unsigned char>(name[0]);
    for (int i = 0; i < pinCount; ++i) {
        if (!pins[i].pin) continue;
        const char* pinName = pins[i].pin->getName();
        const auto pinFirst = static_cast<unsigned char>(pinName[0]);
        if (first < 0x80 && pinFirst < 0x80 && folded(first) != folded(pinFirst)) continue;
        // ASCII names compare folded here as the library compares them; a name with another byte
        // goes to the library.
        for (std::size_t k = 0;; ++k) {
            const auto x = static_cast<unsigned char>(pinName[k]), y = static_cast<unsigned char>(name[k]);
            // The OR has its top bit set as soon as either byte is outside ASCII. The library then
            // compares both names from the start, and its answer is final for this pin.
            if ((x | y) >= 0x80) {
                if (strcasecmp(pinName, name) == 0) return i;
                break;
            }
            if (folded(x) != folded(y)) break;
            // Both characters are equal after folding, so a zero here means that the two names end
            // together: "CLK" and "clk" match at this point.
            if (!x) return i;
        }
    }
    return -1;
}

// An unknown name gives index -1, which pinInstanceAt turns into null.
pinInstance* epart::pinInstanceOfName(const char* name) { return pinInstanceAt(pinIndexOfName(name)); }

// The text belongs to the pin definition although the type allows writing; callers must neither
// change nor free it. isPin is set even when no such pin exists.
char* epart::signalName(int pin, int* isPin) {
    if (isPin) *isPin = 1;
    const pindef* def = symbol && pin >= 0 ? symbol->pinAt(pin) : nullptr;
    return def ? const_cast<char*>(def->getName()) : nullptr;
}

// Forms the shown name of a pin whose definition begins with '*': the star goes and the
// multiplicity becomes a range. "*D" with 4 connections gives "D[0-3]", "*A8" with 3 gives
// "A[8-10]", and "*A8" with one gives "A8". Null means the pin has no such form.
char* epart::pinDisplayName(int pin, char* buf, int size) {
    if (!buf || size <= 0 || !symbol || pin < 0) return nullptr;
    const pindef* def = symbol->pinAt(pin);
    if (!def || def->getName()[0] != '*') return nullptr;
    const int n = getPinMultiplicity(pin);
    std::string name = def->getName() + 1;
    // A name without a final digit gets a 0, so the range below always has a number to start from.
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name.back()))) name += '0';
    if (n > 1) {
        size_t digits = name.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
        const long first = std::strtol(name.c_str() + digits, nullptr, 10);
        name.resize(digits);
        name += "[" + std::to_string(first) + "-" + std::to_string(first + n - 1) + "]";
    }
    std::snprintf(buf, static_cast<size_t>(size), "%s", name.c_str());
    return buf;
}

// Counts the junctions of this item at the point with j included, which is why the count starts at
// 1 and j is skipped in the walk. A null point gives 0.
int epart::findJunction(junction* j, point* p) {
    if (!p) return 0;
    int count = 1;
    eachJunction(pinJunctions, [&](junction* other) {
        if (other != j && other->anchor.equals(*p)) ++count;
    });
    return count;
}

// Takes the junction off this item's list without deleting it; 1 means it was not listed. The
// first junction left over has its dot redrawn on request, since the number of connections has
// changed.
int epart::connectedItem(junction* j, bool refreshDots, page*) {
    list2pPos pos = nullptr;
    if (!pinJunctions.find(j, pos)) return 1;
    pinJunctions.removeAt(pos);
    if (refreshDots && pinJunctions.head) static_cast<junction*>(pinJunctions.head->data)->updateDot();
    return 0;
}

// Writes this item's end of a junction. One connection takes a single line such as "+ p 12 A",
// with 'i' for a hidden pin; several take a "+ P" line followed by one member line each. A null
// file stops after the pin has been checked.
int epart::writeJunctionSide(zfile* f, jconnArray* conns) {
    const jconn* first = conns ? conns->connAt(0) : nullptr;
    const pindef* def = first && first->pin >= 0 && symbol ? symbol->pinAt(first->pin) : nullptr;
    // Without a first connection def is already null, so first is not read in the second test. The
    // pin has to exist in the symbol and in the item's own records.
    if (!def || !pinInstanceConst(first->pin)) return msgBadPinOffset;
    if (!f) return 0;
    const unsigned long id = itemId;
    const char* name = def->getName();
    if (conns->count() == 1) {
        zfileLine side(f);
        side << "+ " << (def->hidden ? 'i' : 'p') << ' ' << id << ' ' << name << '\n';
        return side.end();
    }
    if (int rc = f->printf("+ P %lu %s\n", id, name)) return rc;
    int result = 0;
    for (int i = 0; i < conns->count(); ++i) {
        const jconn* c = conns->connAt(i);
        char member[recordTokenMax + 1] = "";
        if (name[0] == '*') std::snprintf(member, sizeof member, "%s", name);
        else if (c->signal < 0 || !busMemberName(name, c->signal, member, sizeof member)) {
            // A member that cannot be named is still written, as an empty line, so that the side
            // keeps one line for each connection. The error is returned after the last of them.
            member[0] = 0;
            result = msgDataCorruption;
        }
        if (int rc = f->printf(" %s\n", member)) return rc;
    }
    return result;
}

namespace {
// The basepart and pin fields of a copy (no page) or a new version of any item with pins.
int copySymbolItem(epart& to, page* pg, const epart& from) {
    // With a page this makes a new version, with null an independent copy. copyFrom goes first, as
    // copyPlacement does not carry over all fields of the base.
    if (to.copyFrom(pg, from)) return 1;
    to.copyPlacement(from);
    if (from.pinCount > 0) {
        // The records are filled field by field and init is not called, because the attributes
        // have to come from the source item and not from the definition.
        to.allocatePins(from.pinCount);
        for (int i = 0; i < to.pinCount; ++i) {
            to.pins[i].pin = from.pins[i].pin;
            to.pins[i].at = from.pins[i].at;
            to.pins[i].setPinNumber(from.pins[i].pinNumber);
            if (!from.pins[i].attributes) continue;
            // A new version shares the pin attributes with the older one until one of them
            // changes; a copy has its own.
            if (pg) {
                // Borrowed attributes are not deleted with the new record; the destructor of
                // pinInstance leaves them to the older one.
                to.pins[i].attributeList()->borrowAll(from.pins[i].attributes);
            } else {
                for (list2pNode* n = from.pins[i].attributes->head; n; n = n->next)
                    to.pins[i].addAttributeCopy(from.pins[i].attributes->at(n));
            }
        }
    }
    // A new version lists the junctions of the one it follows (which then hands them over).
    if (pg) {
        // A copy without a page skips this and so starts with no connections.
        for (list2pNode* n = from.pinJunctions.head; n; n = n->next)
            to.pinJunctions.append(static_cast<junction*>(n->data));
    }
    return 0;
}
}  // namespace

// --- part and block -----------------------------------------------------------------------------

namespace {
fixedPool partPool(sizeof(part));
}  // namespace

void releaseUnusedPartBlocks() { partPool.releaseUnusedBlocks(); }

// The one call that goes through all the pools a page's items draw on; a new pool for such items
// has to be added here to be trimmed with them.
void releaseUnusedPageBlocks() {
    releaseUnusedPartBlocks();
    releaseUnusedPinBlocks();
    releaseUnusedWireBlocks();
    releaseUnusedJunctionBlocks();
    releaseUnusedAttributeBlocks();
    list2p::releaseUnusedNodeBlocks();
}

void* part::operator new(std::size_t bytes) { return partPool.take(bytes); }
void part::operator delete(void* p, std::size_t bytes) { partPool.give(p, bytes); }

namespace {
listsBesideItems& otherInstanceLists() {
    // Made at first use and never deleted, so it is still there for parts that are destroyed while
    // the process ends.
    static auto* lists = new listsBesideItems;
    return *lists;
}
}  // namespace

// Few fields of a part would ever need this list, so it is kept beside the part and found by its
// address. A part without one gives null.
attrList* part::otherInstanceAttributes() const { return otherInstanceLists().find(this); }

void part::setOtherInstanceAttributes(attrList* list) { otherInstanceLists().set(this, list); }

part::~part() {
    // The entry must go with the part: another part placed at the same address would otherwise
    // find this list as its own.
    if (attrList* others = otherInstanceAttributes()) {
        setOtherInstanceAttributes(nullptr);
        // The attributes were listed without being copied, so they are dropped from the list
        // before it is deleted.
        others->dropAppended();
        delete others;
    }
}

// Fills a copy or a new version from source and returns 1 on failure. onPage is taken over in both
// cases, so clone has to clear it afterwards.
int part::copyPartFrom(page* pg, const part& source) {
    if (copySymbolItem(*this, pg, source)) return 1;
    packageData = source.packageData;
    onPage = source.onPage;
    // A new version keeps the values for the instances below it (shared; nothing is copied), so
    // that a part moved or edited still hands them to its child.
    if (const attrList* others = pg ? source.otherInstanceAttributes() : nullptr) {
        auto* kept = new attrList;
        for (list2pNode* n = others->head; n; n = n->next) kept->append(others->at(n));
        setOtherInstanceAttributes(kept);
    }
    return 0;
}

// Pin numbers, page pointer and instance attributes are in place before the page takes the part,
// so the page gets it complete. The result is the page's.
int part::addToPage(page* pg, int) {
    if (!pg) return 0;
    assignPinNumbers(0);
    onPage = pg;
    // The optimizer file is written at the next save.
    if (isOptimizerPart() && pg->design) pg->design->setOptimizerChanged();
    // A part taken off and put on again (a reconnection, a symbol change) takes its instance
    // attributes back from the retired list.
    returnInstanceAttributes(pg);
    return pg->addPart(this, nullptr, 0);
}

// The page's answer is kept and returned, but the later steps run whatever it was. The design is
// reached through pg, not through onPage, which is cleared on the way.
int part::removeFromPage(page* pg, int) {
    if (!pg) return 1;
    int result = pg->removePart(this);
    if (isOptimizerPart() && pg->design) pg->design->setOptimizerChanged();
    onPage = nullptr;
    // The connections are taken apart: a junction never keeps naming a part that left the page.
    if (pinJunctions.head) detachPinJunctions(pg);
    // The values edited for this instance wait in the retired list: undo brings the part back
    // with them, and the history's clean-up settles them once.
    parkInstanceAttributes(pg);
    return result;
}

schitem* part::clone() {
    // A copy is on no page until it is placed: the clipboard's copies outlive the page they
    // were taken from.
    return madeBy<part>([&](part& p) {
        const int failed = p.copyPartFrom(nullptr, *this);
        p.onPage = nullptr;
        return failed;
    });
}

// Reads the attribute lines after the head line and then places the pins, which needs the symbol
// to be bound already. The result is the next unread line, as from readAttributeLines.
char* part::read(zfile* f, char* line, int size, int* message) {
    if (message) *message = 0;
    char* next = readAttributeLines(f, line, size, message);
    if (symbol) recomputePinPositions();
    return next;
}

int part::write(zfile* f, int) {
    const int rc = writeCommonRecord(f, "part ");
    // The design hears of an optimizer part only after its record was written without error.
    if (rc == 0 && isOptimizerPart() && onPage && onPage->design) onPage->design->optimizerPartWritten(this);
    return rc;
}

// Appends to the page's list and does nothing else: unlike addToPage it assigns no pin numbers and
// does not set onPage, which setPage does.
int part::linkIntoList(page* pg) {
    if (pg) pg->parts.append(this);
    return 0;
}

int part::setPage(page* pg, int) {
    onPage = pg;
    return 0;
}

schitem* part::newVersionCopy(page* pg) {
    return madeBy<part>([&](part& p) { return p.copyPartFrom(pg, *this); });
}

schitem* part::makeDeletionRecord(page*) { return deletionRecordOf<delPart>(this); }

// The order matters: this version's instance attributes have to be parked before the older one can
// take them back, and the junctions are handed back before the page's list is changed. Only then
// is what remains of the given-up step dropped.
int part::revertVersion(page* pg) {
    if (!pg) return 0;
    // The older version shows its instance attributes again; those this version took up in the
    // step given up go with it (the caller deletes the version).
    parkInstanceAttributes(pg);
    if (auto* back = dynamic_cast<part*>(older)) back->returnInstanceAttributes(pg);
    handJunctionsBack();
    const int result = revertFromList(this, pg->parts);
    dropInstanceAttributes(pg);
    return result;
}

// The block's own operations are in block.cpp.

// --- port ---------------------------------------------------------------------------------------

namespace {
template <class T>
T* copyOf(const T& from, page* pg) {
    // Fills the fields shared by items with pins. A type with fields of its own needs more than
    // this, as part and marker have.
    auto* fresh = new T;
    if (copySymbolItem(*fresh, pg, from)) {
        delete fresh;
        return nullptr;
    }
    return fresh;
}
}  // namespace

int port::addToPage(page* pg, int) {
    if (!pg) return 0;
    onPage = pg;
    return pg->addPort(this, nullptr, 0);
}

int port::removeFromPage(page* pg, int) {
    if (!pg) return 1;
    onPage = nullptr;
    const int absent = pg->removePort(this);
    // The page counts as modified only when the port really was on it; removePort reports an
    // absent port with a non-zero result.
    if (!absent) pg->markModified(1);
    // The junctions at the pin leave with the port.
    if (pinJunctions.head) detachPinJunctions(pg);
    return absent;
}

schitem* port::clone() {
    // On no page until placed (see part::clone).
    return copyOf(*this, nullptr);
}

char* port::read(zfile* f, char* line, int size, int* message) {
    if (message) *message = 0;
    char* next = readAttributeLines(f, line, size, message);
    if (symbol) recomputePinPositions();
    return next;
}

int port::write(zfile* f, int) { return writeCommonRecord(f, "port "); }

int port::linkIntoList(page* pg) {
    if (pg) pg->ports.append(this);
    onPage = pg;
    return 0;
}

int port::setPage(page* pg, int) {
    onPage = pg;
    return 0;
}

// copySymbolItem does not carry the page pointer over, so it is set here; clone leaves it unset.
schitem* port::newVersionCopy(page* pg) {
    port* p = copyOf(*this, pg);
    if (p) p->onPage = pg;
    return p;
}

schitem* port::makeDeletionRecord(page*) { return deletionRecordOf<delPort>(this); }

// A port keeps no parked instance attributes, so handing back the junctions and reverting the list
// is all that is needed.
int port::revertVersion(page* pg) {
    if (!pg) return 0;
    handJunctionsBack();
    return revertFromList(this, pg->ports);
}

// --- port net names -----------------------------------------------------------------------------

namespace {
// Set while an off-page connector asks the items joined to it for their names: connectors joined
// to each other would otherwise ask each other for ever.
bool portNameWalk = false;

const char* labelOf(const schitem* item) {
    // An empty label counts as no label, so callers need to test for null only.
    const char* v = item->attributes ? item->attributes->getValueById(ATTR_LABEL) : nullptr;
    return v && *v ? v : nullptr;
}
}  // namespace

// Global and hierarchical ports go by their own label. Any other port takes the name of the first
// joined item that has one and falls back on its own label.
char* port::signalName(int, int* isPin) {
    if (isPin) *isPin = 1;
    if (isGlobalPort() || isHierPort()) return const_cast<char*>(labelOf(this));
    // When connector A asks connector B, B gives up here and A ends with its own label. Global and
    // hierarchical ports still answer during such a walk, since they return above.
    if (portNameWalk) return nullptr;
    portNameWalk = true;
    const char* found = nullptr;
    for (list2pNode* n = pinJunctions.head; n && !found; n = n->next) {
        schitem* across = static_cast<junction*>(n->data)->getConnectionsOf(this);
        // The same id means the port itself or another version of it, which has nothing new to
        // say.
        if (!across || across->itemId == itemId) continue;
        int acrossIsPin = 0;
        found = across->signalName(-1, &acrossIsPin);
    }
    portNameWalk = false;
    return const_cast<char*>(found ? found : labelOf(this));
}

// Rewrites the signal name without bus punctuation: brackets go, ':' and ".." become '-', and ','
// becomes '_'. "D[7:0]" gives "D7-0" and "A[0..3],B" gives "A0-3_B". An unnamed port leaves buf
// empty, while width is set all the same.
char* port::getNetName(char* buf, int size, int* width) {
    if (!buf || size <= 0) return buf;
    buf[0] = 0;
    const char* name = signalName(0, nullptr);
    if (width && symbol && symbol->pinCount() > 0) *width = getPinMultiplicity(0);
    if (!name) return buf;
    std::string out;
    for (const char* p = name; *p; ++p) {
        if (*p == '[' || *p == ']') continue;
        if (*p == ':') out += '-';
        else if (*p == '.' && p[1] == '.') out += '-', ++p;
        else if (*p == ',') out += '_';
        else out += *p;
    }
    std::snprintf(buf, static_cast<size_t>(size), "%s", out.c_str());
    return buf;
}

// Every attribute of the search has to match; a null search matches any port. An attribute the
// port lacks is a miss. Selected ports are passed over unless the search is meant to include them.
int port::matches(attrList* search, list2p* hits) {
    if (isSelected() && !findIncludesSelected()) return 0;
    if (search) {
        for (list2pNode* n = search->head; n; n = n->next) {
            const attribute* wanted = search->at(n);
            // HASSIGNAL is compared with the rewritten net name and not with an attribute, so a
            // pattern has to read "D7-0" where the label says "D[7:0]".
            if (strcasecmp(wanted->name(), "HASSIGNAL") == 0) {
                char net[256];
                getNetName(net, sizeof net, nullptr);
                if (!wildcardMatch(wanted->value, net)) return 0;
                continue;
            }
            const attribute* have = attributes ? attributes->findByName(wanted->name()) : nullptr;
            if (!have || !wildcardMatch(wanted->value, have->value)) return 0;
        }
    }
    if (hits) hits->append(this);
    return 1;
}

// Clears the outputs first, then reports the port's stimulus. A result of 1 does not promise a
// text: a hierarchical port of the top-level design returns 1 without a stimulus, with buf empty
// and width 0.
int port::stimulusInfo(char* buf, int size, int* width, char* typeBuf, int typeSize) {
    if (buf && size > 0) buf[0] = '\0';
    if (typeBuf && typeSize > 0) typeBuf[0] = '\0';
    if (width) *width = 0;
    const attribute* stimulus = attributes ? attributes->findById(ATTR_STIMULUS) : nullptr;
    if (!stimulus) {
        const int topLevel = onPage && onPage->design && onPage->design->isTopLevel();
        return isHierPort() && topLevel ? 1 : 0;
    }
    if (buf && size > 0) std::snprintf(buf, static_cast<size_t>(size), "%s", stimulus->value);
    const attribute* type = attributes->findById(ATTR_STIMTYPE);
    // A stimulus without a type attribute is reported as DIGITAL.
    if (typeBuf && typeSize > 0)
        std::snprintf(typeBuf, static_cast<size_t>(typeSize), "%s", type ? type->value : "DIGITAL");
    if (width && symbol && symbol->pinCount() > 0) *width = getPinMultiplicity(0);
    return 1;
}

// Writes a port's end of a junction. Fewer than two connections give "+ s" with the id, more give
// "+ S" and member lines. Without a symbol, or with one of another type letter, the result is
// msgDataCorruption, even for a null file.
int port::writeJunctionSide(zfile* f, jconnArray* conns) {
    const int t = symbol ? symbol->typeLetter() : 0;
    if (t != 'h' && t != 'g' && t != 'o') return msgDataCorruption;
    const int n = conns ? conns->count() : 0;
    if (!f) return 0;
    const unsigned long id = itemId;
    if (n < 2) return f->printf("+ s %lu\n", id);
    if (int rc = f->printf("+ S %lu\n", id)) return rc;
    const char* name = signalName(0, nullptr);
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const jconn* c = conns->connAt(i);
        char member[recordTokenMax + 1] = "";
        if (name && name[0] == '*') {
            std::snprintf(member, sizeof member, "%s", name);
        } else if (!name || c->signal < 0 || !busMemberName(name, c->signal, member, sizeof member)) {
            member[0] = 0;
            result = msgDataCorruption;
        }
        // Unlike the side of an item with pins, a member without a name gets no line here; the
        // error is kept for the report after the loop.
        if (member[0]) {
            if (int rc = f->printf(" %s\n", member)) return rc;
        }
    }
    // Reported once for the whole side, however many members failed, with the code of the last
    // failure.
    if (result) {
        char extra[256];
        std::snprintf(extra, sizeof extra, "junction connecting %s, id %lu\n", name ? name : "", id);
        reportMessage(static_cast<unsigned>(result), extra);
    }
    return result;
}

// --- marker and view point ----------------------------------------------------------------------

int marker::kind() const {
    // The position in this table is the value returned, so the order has to agree with the marker
    // constants, and the loop bound has to grow with the table. A missing or unknown type counts
    // as MARKER_NODE.
    static const char* const names[] = {"NODE", "CURRENT", "VOLTAGEDIFF", "VIEWPOINT", "DEVICE"};
    const char* value = attributes ? attributes->getValueById(ATTR_MARKERTYPE) : nullptr;
    if (!value) return MARKER_NODE;
    for (int i = 0; i < 5; ++i) {
        if (strcasecmp(names[i], value) == 0) return i;
    }
    return MARKER_NODE;
}

// Adds the marker's own fields to the common copy. View points are filled through it too, for
// clones and for new versions.
int marker::copyMarkerFrom(page* pg, const marker& source) {
    if (copySymbolItem(*this, pg, source)) return 1;
    colour = source.colour;
    state1 = source.state1;
    state2 = source.state2;
    return 0;
}

int marker::addToPage(page* pg, int) { return pg ? pg->addMarker(this, nullptr, 0) : 0; }
// The connections are taken apart after the page has let the marker go; the result is that of the
// page, and 1 without one.
int marker::removeFromPage(page* pg, int) {
    if (!pg) return 1;
    const int result = pg->removeMarker(this);
    if (pinJunctions.head) detachPinJunctions(pg);
    return result;
}

schitem* marker::clone() {
    return madeBy<marker>([&](marker& m) { return m.copyMarkerFrom(nullptr, *this); });
}

char* marker::read(zfile* f, char* line, int size, int* message) {
    if (message) *message = 0;
    char* next = readAttributeLines(f, line, size, message);
    if (symbol) recomputePinPositions();
    return next;
}

// Markers go out under the same keyword as parts, so the keyword alone does not tell them apart in
// the file. Annotations do the same.
int marker::write(zfile* f, int) { return writeCommonRecord(f, "part "); }

int marker::linkIntoList(page* pg) {
    if (pg) pg->markers.append(this);
    return 0;
}

schitem* marker::newVersionCopy(page* pg) {
    return madeBy<marker>([&](marker& m) { return m.copyMarkerFrom(pg, *this); });
}

schitem* marker::makeDeletionRecord(page*) { return deletionRecordOf<delMarker>(this); }

int marker::revertVersion(page* pg) {
    if (!pg) return 0;
    handJunctionsBack();
    return revertFromList(this, pg->markers);
}

int setviewpt::addToPage(page* pg, int) { return pg ? pg->addSimViewPoint(this, nullptr, 0) : 0; }
int setviewpt::removeFromPage(page* pg, int) {
    if (!pg) return 1;
    const int result = pg->removeSimViewPoint(this);
    if (pinJunctions.head) detachPinJunctions(pg);
    return result;
}

// Made as a setviewpt and not through marker::clone, which would return a plain marker.
schitem* setviewpt::clone() {
    return madeBy<setviewpt>([&](setviewpt& v) { return v.copyMarkerFrom(nullptr, *this); });
}

int setviewpt::linkIntoList(page* pg) {
    if (pg) pg->viewPoints.append(this);
    return 0;
}

schitem* setviewpt::newVersionCopy(page* pg) {
    return madeBy<setviewpt>([&](setviewpt& v) { return v.copyMarkerFrom(pg, *this); });
}

schitem* setviewpt::makeDeletionRecord(page*) { return deletionRecordOf<delSetViewPt>(this); }

// --- annotation ---------------------------------------------------------------------------------

int annotation::setAttributeValue(int id, const char* value) {
    // Changes an attribute the annotation already has and never adds one. The result is 1 only
    // when the text differs, so a caller can tell whether anything has to be redrawn or saved.
    attribute* a = attributes ? attributes->findById(id) : nullptr;
    if (!a || std::strcmp(a->value, value ? value : "") == 0) return 0;
    // The value is set on the attribute that ownAttributeFor returns and not on the listed one
    // directly, which others may share.
    attribute* own = ownAttributeFor(a);
    own->setValue(value);
    return 1;
}

int annotation::addToPage(page* pg, int) { return pg ? pg->addAnnotation(this) : 0; }
int annotation::removeFromPage(page* pg, int) { return pg ? pg->removeAnnotation(this) : 1; }

schitem* annotation::clone() {
    // An annotation has no pins or junctions to copy, so the common copy and the placement are
    // enough; newVersionCopy follows the same two steps with a page.
    auto* a = new annotation;
    if (a->copyFrom(nullptr, *this)) {
        delete a;
        return nullptr;
    }
    a->copyPlacement(*this);
    return a;
}

char* annotation::read(zfile* f, char* line, int size, int* message) {
    if (message) *message = 0;
    return readAttributeLines(f, line, size, message);
}

int annotation::write(zfile* f, int) { return writeCommonRecord(f, "part "); }

int annotation::linkIntoList(page* pg) {
    if (pg) pg->annotations.append(this);
    return 0;
}

schitem* annotation::newVersionCopy(page* pg) {
    auto* a = new annotation;
    if (a->copyFrom(pg, *this)) {
        delete a;
        return nullptr;
    }
    a->copyPlacement(*this);
    return a;
}

schitem* annotation::makeDeletionRecord(page*) { return deletionRecordOf<delAnnotation>(this); }

// No junctions have to be handed back, so only the page's list is reverted.
int annotation::revertVersion(page* pg) { return pg ? revertFromList(this, pg->annotations) : 0; }

// --- deletion records ---------------------------------------------------------------------------

schitem* delPart::newVersionCopy(page* pg) { return finishVersion(new delPart, pg, *this); }
// These records differ only in their class: each passes a new, unfilled record of its own type to
// finishVersion, together with the page and the record it follows.
schitem* delPort::newVersionCopy(page* pg) { return finishVersion(new delPort, pg, *this); }
schitem* delMarker::newVersionCopy(page* pg) { return finishVersion(new delMarker, pg, *this); }
schitem* delSetViewPt::newVersionCopy(page* pg) { return finishVersion(new delSetViewPt, pg, *this); }
schitem* delAnnotation::newVersionCopy(page* pg) { return finishVersion(new delAnnotation, pg, *this); }
