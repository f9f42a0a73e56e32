#include "editor/model/symitems.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "editor/model/attribute.h"
#include "editor/model/itemsupport.h"
#include "editor/model/junction.h"
#include "runtime/textutil.h"

namespace {
// A new T filled by `fill`; null (and nothing left behind) when the fill fails.
template <class T, class Fill>
T* madeBy(Fill fill) {
    auto* fresh = new T;
    if (fill(*fresh)) {
        delete fresh;
        return nullptr;
    }
    return fresh;
}
}  // namespace

int initDeletionRecord(schitem* record, const schitem* item) {
    if (!record || !item) return 1;
    record->itemId = item->itemId;
    return 0;
}

// --- pinInstance --------------------------------------------------------------------------------

pinInstance::~pinInstance() {
    delete[] pinNumber;
    if (attributes) {
        attributes->dropAppended();
        delete attributes;
    }
}

void pinInstance::setPinNumber(const char* number) {
    char* copy = number ? strDup(number) : nullptr;
    delete[] pinNumber;
    pinNumber = copy;
}

attrList* pinInstance::attributeList() {
    if (!attributes) attributes = new attrList;
    return attributes;
}

// --- basepart -----------------------------------------------------------------------------------

basepart::~basepart() { delete[] symbolName; }

void basepart::setSymbolName(const char* name) {
    char* copy = name ? strDup(name) : nullptr;
    delete[] symbolName;
    symbolName = copy;
}

void basepart::copyPlacement(const basepart& source) {
    setSymbolName(source.symbolName);
    symbol = source.symbol;
    rotation = source.rotation;
    mirrored = source.mirrored;
    placedBox = source.placedBox;
}

char basepart::orientationLetter() const {
    char c = rotation == 900 ? 'v' : rotation == 1800 ? 'u' : rotation == 2700 ? 'd' : 'h';
    return mirrored ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
}

void basepart::setOrientationLetter(char c) {
    mirrored = std::isupper(static_cast<unsigned char>(c)) ? 1 : 0;
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    rotation = c == 'd' ? 2700 : c == 'u' ? 1800 : c == 'v' ? 900 : 0;
}

char* basepart::describe(char* buffer, int size) {
    if (!buffer || size <= 0) return nullptr;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", getSymbolName());
    return buffer;
}

int basepart::moveBy(point delta) {
    schitem::moveBy(delta);
    placedBox.x1 += delta.x;
    placedBox.x2 += delta.x;
    placedBox.y1 += delta.y;
    placedBox.y2 += delta.y;
    return 0;
}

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

int basepart::draw(int) { return 0; }
int basepart::verify(int a) { return schitem::verify(a); }

// --- epart --------------------------------------------------------------------------------------

epart::~epart() { delete[] pins; }

void epart::allocatePins(int n) {
    delete[] pins;
    pins = n > 0 ? new pinInstance[n] : nullptr;
    pinCount = n > 0 ? n : 0;
}

int epart::addJunction(junction* j) {
    pinJunctions.append(j);
    return 0;
}

const pinInstance* epart::pinInstanceConst(int pin) const {
    return (pins && pin >= 0 && pin < pinCount) ? &pins[pin] : nullptr;
}

pinInstance* epart::pinInstanceAt(int pin) {
    return (pins && pin >= 0 && pin < pinCount) ? &pins[pin] : nullptr;
}

void epart::collectForRejoin(list2p* items) {
    if (!items) return;
    list2pPos pos = nullptr;
    items->addUnique(this, pos);
}

// --- part and block -----------------------------------------------------------------------------

part::~part() {
    if (otherInstanceAttributes) {
        otherInstanceAttributes->dropAppended();
        delete otherInstanceAttributes;
    }
}

int part::copyPartFrom(page* pg, const part& source) {
    if (copyFrom(pg, source)) return 1;
    copyPlacement(source);
    packageDef = source.packageDef;
    onPage = source.onPage;
    if (source.pinCount > 0) {
        allocatePins(source.pinCount);
        for (int i = 0; i < pinCount; ++i) {
            pins[i].pin = source.pins[i].pin;
            pins[i].at = source.pins[i].at;
            pins[i].setPinNumber(source.pins[i].pinNumber);
            if (source.pins[i].attributes) pins[i].attributeList()->borrowAll(source.pins[i].attributes);
        }
    }
    return 0;
}

int part::addToPage(page* pg, int) {
    if (!pg) return 0;
    onPage = pg;
    return pg->addPart(this, nullptr, 0);
}

int part::removeFromPage(page* pg, int) {
    if (!pg) return 1;
    int result = pg->removePart(this);
    onPage = nullptr;
    return result;
}

schitem* part::clone() {
    return madeBy<part>([&](part& p) { return p.copyPartFrom(nullptr, *this); });
}

char* part::read(zfile*, char*, int, int*) { return nullptr; }
int part::write(zfile*, int) { return 0; }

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

int part::revertVersion(page* pg) { return pg ? revertFromList(this, pg->parts) : 0; }

schitem* block::clone() {
    return madeBy<block>([&](block& b) { return b.copyPartFrom(nullptr, *this); });
}

schitem* block::newVersionCopy(page* pg) {
    return madeBy<block>([&](block& b) { return b.copyPartFrom(pg, *this); });
}

int block::write(zfile*, int) { return 0; }

// --- port ---------------------------------------------------------------------------------------

namespace {
// The basepart and pin fields of a copy (the epart-level part of copyPartFrom, for ports and
// markers).
int copySymbolItem(epart& to, page* pg, const epart& from) {
    if (to.copyFrom(pg, from)) return 1;
    to.copyPlacement(from);
    if (from.pinCount > 0) {
        to.allocatePins(from.pinCount);
        for (int i = 0; i < to.pinCount; ++i) {
            to.pins[i].pin = from.pins[i].pin;
            to.pins[i].at = from.pins[i].at;
            to.pins[i].setPinNumber(from.pins[i].pinNumber);
        }
    }
    return 0;
}

template <class T>
T* copyOf(const T& from, page* pg) {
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
    return pg->removePort(this);
}

schitem* port::clone() {
    port* p = copyOf(*this, nullptr);
    if (p) p->onPage = onPage;
    return p;
}

char* port::read(zfile*, char*, int, int*) { return nullptr; }
int port::write(zfile*, int) { return 0; }

int port::linkIntoList(page* pg) {
    if (pg) pg->ports.append(this);
    onPage = pg;
    return 0;
}

int port::setPage(page* pg, int) {
    onPage = pg;
    return 0;
}

schitem* port::newVersionCopy(page* pg) {
    port* p = copyOf(*this, pg);
    if (p) p->onPage = pg;
    return p;
}

schitem* port::makeDeletionRecord(page*) { return deletionRecordOf<delPort>(this); }

int port::revertVersion(page* pg) { return pg ? revertFromList(this, pg->ports) : 0; }

// --- marker and view point ----------------------------------------------------------------------

int marker::kind() const {
    static const char* const names[] = {"NODE", "CURRENT", "VOLTAGEDIFF", "VIEWPOINT", "DEVICE"};
    const char* value = attributes ? attributes->getValueById(ATTR_MARKERTYPE) : nullptr;
    if (!value) return MARKER_NODE;
    for (int i = 0; i < 5; ++i) {
        if (strcasecmp(names[i], value) == 0) return i;
    }
    return MARKER_NODE;
}

int marker::copyMarkerFrom(page* pg, const marker& source) {
    if (copySymbolItem(*this, pg, source)) return 1;
    colour = source.colour;
    state1 = source.state1;
    state2 = source.state2;
    return 0;
}

int marker::addToPage(page* pg, int) { return pg ? pg->addMarker(this, nullptr, 0) : 0; }
int marker::removeFromPage(page* pg, int) { return pg ? pg->removeMarker(this) : 1; }

schitem* marker::clone() {
    return madeBy<marker>([&](marker& m) { return m.copyMarkerFrom(nullptr, *this); });
}

char* marker::read(zfile*, char*, int, int*) { return nullptr; }
int marker::write(zfile*, int) { return 0; }

int marker::linkIntoList(page* pg) {
    if (pg) pg->markers.append(this);
    return 0;
}

schitem* marker::newVersionCopy(page* pg) {
    return madeBy<marker>([&](marker& m) { return m.copyMarkerFrom(pg, *this); });
}

schitem* marker::makeDeletionRecord(page*) { return deletionRecordOf<delMarker>(this); }

int marker::revertVersion(page* pg) { return pg ? revertFromList(this, pg->markers) : 0; }

int setviewpt::setBiasValue(const char*) { return 0; }
int setviewpt::addToPage(page* pg, int) { return pg ? pg->addSimViewPoint(this, nullptr, 0) : 0; }
int setviewpt::removeFromPage(page* pg, int) { return pg ? pg->removeSimViewPoint(this) : 1; }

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
    attribute* a = attributes ? attributes->findById(id) : nullptr;
    if (!a || std::strcmp(a->value, value ? value : "") == 0) return 0;
    attribute* own = ownAttributeFor(a);
    own->setValue(value);
    return 1;
}

int annotation::addToPage(page* pg, int) { return pg ? pg->addAnnotation(this) : 0; }
int annotation::removeFromPage(page* pg, int) { return pg ? pg->removeAnnotation(this) : 1; }

schitem* annotation::clone() {
    auto* a = new annotation;
    if (a->copyFrom(nullptr, *this)) {
        delete a;
        return nullptr;
    }
    a->copyPlacement(*this);
    return a;
}

char* annotation::read(zfile*, char*, int, int*) { return nullptr; }
int annotation::write(zfile*, int) { return 0; }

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

int annotation::revertVersion(page* pg) { return pg ? revertFromList(this, pg->annotations) : 0; }

// --- deletion records ---------------------------------------------------------------------------

schitem* delPart::newVersionCopy(page* pg) { return finishVersion(new delPart, pg, *this); }
schitem* delPort::newVersionCopy(page* pg) { return finishVersion(new delPort, pg, *this); }
schitem* delMarker::newVersionCopy(page* pg) { return finishVersion(new delMarker, pg, *this); }
schitem* delSetViewPt::newVersionCopy(page* pg) { return finishVersion(new delSetViewPt, pg, *this); }
schitem* delAnnotation::newVersionCopy(page* pg) { return finishVersion(new delAnnotation, pg, *this); }
