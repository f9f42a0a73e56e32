/*
 * Holds a symbol pin as a connection point, a direction letter and a type letter; the line's
 * length and far end are worked out from these and not stored. For a placed pin, drawing, line
 * boxes and distances get their two ends from placedEnds. Drawing and erasing share paint, so both
 * trace the same shapes. The name is a member of its own, while number, ERC type and float mode
 * live in the attribute list, so code that moves or turns the pin must carry both along.
 */
#include "editor/model/pindef.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "editor/foundation/nameutil.h"
#include "editor/foundation/zfile.h"
#include "editor/draw/drawenv.h"
#include "editor/draw/gprim.h"
#include "editor/draw/layers.h"
#include "editor/model/attribute.h"
#include "editor/model/itemsupport.h"

namespace {

// pinNumberOffset recognises a long pin by comparing with longPin, so the two lengths must stay
// different.
constexpr int shortPin = 10;
constexpr int longPin = 30;

// Turns about the coordinate origin, which makes it fit for offsets measured from the pin and not
// for positions.
point turned(point p, int angle) {
    if (angle) rotatePoint(&p, point{}, 0, 0, angle, 0);
    return p;
}

// Angles count in tenths of a degree. Each quarter turn in the order h, v, u, d adds 900, so this
// must keep the same order as quarterTurn.
int angleOfDirection(int dir) { return dir == 'v' ? 900 : dir == 'u' ? 1800 : dir == 'd' ? 2700 : 0; }

// The letter of a direction or orientation turned a quarter turn: h v u d.
int quarterTurn(int letter) { return letter == 'h' ? 'v' : letter == 'v' ? 'u' : letter == 'u' ? 'd' : 'h'; }

int validDirection(int c) { return c == 'd' || c == 'h' || c == 'u' || c == 'v'; }

// The whole pin line's far end: one pin length from the connection point along the direction.
point innerEnd(point connection, int dir, int length) {
    // The far end of a 'v' pin has the smaller y: from (50, 20) with length 10 it lies at (50,
    // 10). Any unknown letter is treated as 'h'.
    switch (dir) {
    case 'u': return {connection.x - length, connection.y};
    case 'v': return {connection.x, connection.y - length};
    case 'd': return {connection.x, connection.y + length};
    default: return {connection.x + length, connection.y};
    }
}

}  // namespace

// --- construction ------------------------------------------------------------------------------

pindef::pindef(const char* pinName, int typeLetter, const char* pinNumber) : name(pinName ? pinName : "") {
    // The methods below use this list without a null test, so it has to exist from construction
    // until the destructor.
    attributes = new attrList;
    type = typeLetter;
    const point off = nameOffset(type);
    name.setPlacement(layerPinName, off.x, off.y, 'h', 'l', 'n', 100, nullptr);
    if (pinNumber) {
        attribute* a = attribute::attributeById(ATTR_PIN, pinNumber, layerPinNumber);
        a->setLayer(0);
        a->hJust = 'r';
        a->anchor = pinNumberOffset(type);
        // Justification and anchor were written straight into the fields, so the extent has to be
        // worked out again.
        a->updateExtent();
        attributes->append(a);
    }
}

pindef::~pindef() {
    // The pin owns its attributes as well as the list: the items go first, then the list that
    // holds them.
    if (attributes) attributes->deleteAll(0);
    delete attributes;
}

// The caller owns the new pin. Unlike assign, which copies both editor flags, a clone starts with
// editorFlag2 cleared.
pindef* pindef::clone() const {
    auto* p = new pindef("", type, nullptr);
    p->assign(*this);
    p->editorFlag2 = 0;
    return p;
}

void pindef::assign(const pindef& other) {
    // Assigning a pin to itself would otherwise empty the very list it is about to copy from.
    if (&other == this) return;
    attributes->deleteAll(0);
    for (list2pNode* n = other.attributes->head; n; n = n->next) {
        // Attributes are cloned, not shared, because each pin deletes its own.
        attributes->append(other.attributes->at(n)->cloneAttribute());
    }
    direction = other.direction;
    hidden = other.hidden;
    editorFlag1 = other.editorFlag1;
    editorFlag2 = other.editorFlag2;
    type = other.type;
    x = other.x;
    y = other.y;
    name.setPlacement(other.name.layer, other.name.anchor.x, other.name.anchor.y, other.name.orient, other.name.hJust,
                      other.name.vJust, other.name.size, other.getName());
    nameTurnState = other.nameTurnState;
}

int pindef::setName(const char* pinName) {
    // A name that a record cannot hold is refused with the check's code, and the old name stays.
    if (int rc = checkRecordToken(pinName)) return rc;
    name.setString(pinName);
    return 0;
}

void pindef::setAll(int typeLetter, int dir, int px, int py, int nameLayer, int nameX, int nameY, int nameOrientation,
                    int nameH, int nameV, long nameSize, const char* nameString) {
    type = typeLetter;
    // Unknown direction or orientation letters become 'h' and a size below 1 becomes 100; the type
    // letter is stored as given.
    direction = validDirection(dir) ? dir : 'h';
    x = px;
    y = py;
    if (!validDirection(nameOrientation)) nameOrientation = 'h';
    name.setPlacement(nameLayer, nameX, nameY, nameOrientation, nameH, nameV, nameSize < 1 ? 100 : nameSize,
                      nameString);
}

// --- accessors ---------------------------------------------------------------------------------

int pindef::lengthOf(int t) {
    // The length follows from the type letter alone, so a change of type moves the far end while
    // the connection point stays.
    switch (t) {
    case 'r':
    case 's':
    case 't':
    case 'u': return longPin;
    case 'l':
    case 'z': return 0;
    default: return shortPin;
    }
}

// The test of c comes first because strchr also finds the terminating null, which would make 0 a
// valid letter.
int pindef::isTypeLetter(int c) { return c && std::strchr("bciklnoprstuz", c) != nullptr; }

int pindef::directionAngle() const { return angleOfDirection(direction); }

// Measured from the connection point for direction 'h', two units past the far end: (12, 2) for a
// short pin, (32, 2) for a long one.
point pindef::nameOffset(int t) { return point{lengthOf(t) + 2, 2}; }

point pindef::pinNumberOffset(int t) {
    const int len = lengthOf(t);
    // A pin without a line has no room for the number along it, so the number goes to the other
    // side of the connection point.
    if (len == 0) return point{-2, 2};
    return len == longPin ? point{15, -2} : point{9, -2};
}

attribute* pindef::findAttr(int id) const { return attributes->findById(id); }

// A missing attribute and an empty value both read as null, so setPinNumber with null leaves a pin
// that has no number.
const char* pindef::getPinNumber() const {
    const attribute* a = findAttr(ATTR_PIN);
    return a && a->value && *a->value ? a->value : nullptr;
}

// Makes the attribute on first use. One that exists is returned with its display untouched, so
// setting a value does not hide a text that is shown.
attribute* pindef::hiddenAttribute(int id) {
    attribute* a = findAttr(id);
    if (a) return a;
    a = attribute::attributeById(id, "", 0);
    a->resetDisplay();
    attributes->append(a);
    return a;
}

void pindef::setPinNumber(const char* number) { hiddenAttribute(ATTR_PIN)->setValue(number ? number : ""); }

int pindef::getErcType() const {
    const attribute* a = findAttr(ATTR_ERC);
    const char c = a && a->value ? a->value[0] : 0;
    // The first character counts, and anything outside the list reads as 'x'. As in isTypeLetter,
    // c is tested first because strchr matches a null.
    return c && std::strchr("bcehiop", c) ? c : 'x';
}

void pindef::setErcType(int letter) {
    const char v[2] = {static_cast<char>(letter), 0};
    hiddenAttribute(ATTR_ERC)->setValue(v);
}

int pindef::getFloatMode() const {
    const attribute* a = findAttr(ATTR_FLOAT);
    const char c = a && a->value ? a->value[0] : 0;
    // A missing or unknown mode reads as 'e'; paint looks for 'u', which it draws as a gapped
    // line.
    return c && std::strchr("nru", c) ? c : 'e';
}

void pindef::setFloatMode(int letter) {
    const char v[2] = {static_cast<char>(letter), 0};
    hiddenAttribute(ATTR_FLOAT)->setValue(v);
}

void pindef::translate(point delta) {
    x += delta.x;
    y += delta.y;
    name.translate(&delta);
    attributes->translateAll(&delta);
}

// Texts move by the difference of the old and new default offsets, so a text placed by hand keeps
// its displacement. Going from short to long in direction 'h' shifts the name by 32 - 12 = 20 and
// the number by 15 - 9 = 6. For other directions the offsets are turned first.
void pindef::setPinType(int letter, int moveTexts) {
    const int oldLength = getLength();
    const point oldName = turned(nameOffset(type), directionAngle());
    const point oldNumber = turned(pinNumberOffset(type), directionAngle());
    // The old offsets above depend on the type, so they must be taken before this assignment.
    type = letter;
    if (!moveTexts || getLength() == oldLength) return;
    const point newName = turned(nameOffset(type), directionAngle());
    const point newNumber = turned(pinNumberOffset(type), directionAngle());
    point d{newName.x - oldName.x, newName.y - oldName.y};
    name.translate(&d);
    if (attribute* pin = findAttr(ATTR_PIN)) {
        point dn{newNumber.x - oldNumber.x, newNumber.y - oldNumber.y};
        pin->translate(&dn);
    }
}

namespace {
// The pin's own attributes, which its placed instances do not take.
bool staysWithThePin(const attribute* a) {
    return strcasecmp(a->name(), "PIN") == 0 || strcasecmp(a->name(), "ERC") == 0 ||
           strcasecmp(a->name(), "FLOAT") == 0;
}
}  // namespace

int pindef::copyInstanceAttributes(attrList* list) const {
    if (!list) return 0;
    // The target list is emptied first, then filled with clones that it owns; the result is 1 even
    // when nothing qualifies.
    list->deleteAll(0);
    for (list2pNode* n = attributes->head; n; n = n->next) {
        const attribute* a = attributes->at(n);
        if (!staysWithThePin(a)) list->append(a->cloneAttribute());
    }
    return 1;
}

// Uses the same test as copyInstanceAttributes, so true means that copying would yield at least
// one attribute.
bool pindef::hasInstanceAttributes() const {
    for (list2pNode* n = attributes->head; n; n = n->next)
        if (!staysWithThePin(attributes->at(n))) return true;
    return false;
}

void pindef::placedPoint(point* out, point origin, point offset, int mirror, int angle) const {
    if (!out) return;
    // Here the symbol's origin is moved onto the offset and the turn is about the offset: x 30
    // with origin 10 and offset 100 gives 120. placedEnds works differently, adding the offset
    // alone and turning about offset plus origin.
    point p{x - origin.x + offset.x, y - origin.y + offset.y};
    if (angle || mirror) rotatePoint(&p, offset, 0, 0, angle, mirror);
    *out = p;
}

void pindef::placedEnds(point offset, point origin, int angle, int mirror, point* inner, point* connection) const {
    point e{x + offset.x, y + offset.y};
    // The far end is found in the unturned direction and then turned together with the connection
    // point; finding it after the turn would need a turned direction letter too.
    point i = innerEnd(e, direction, getLength());
    if (angle || mirror) {
        const point pivot{offset.x + origin.x, offset.y + origin.y};
        rotatePoint(&e, pivot, 0, 0, angle, mirror);
        rotatePoint(&i, pivot, 0, 0, angle, mirror);
    }
    if (inner) *inner = i;
    if (connection) *connection = e;
}

// --- symbol-editor transforms ------------------------------------------------------------------

int pindef::turnAllowed(point p, int dir, point min) const {
    // Length 1 gives a point one unit towards the far end. A pin standing on the lower limit and
    // heading below it is refused, while a long line is not checked over its full length.
    const point beyond = innerEnd(p, dir, 1);
    return p.x >= min.x && p.y >= min.y && beyond.x >= min.x && beyond.y >= min.y;
}

// A refused turn returns 1 with the pin unchanged, because both tests come before the first
// assignment to a member.
int pindef::rotate90(point pivot, point min) {
    point p{x, y};
    if (rotatePoint(&p, pivot, 0, 0, 900, 0)) return 1;
    const int dir = quarterTurn(direction);
    if (!turnAllowed(p, dir, min)) return 1;
    x = p.x;
    y = p.y;
    direction = dir;

    name.rotate90(&pivot, 0);
    const int o = validDirection(name.orient) ? quarterTurn(name.orient) : 'h';
    const int a = name.hJust;
    // nameTurnState selects how the name follows. State 0 lays it along the pin, 1 centres it as
    // horizontal text, and 2 carries its own letters on through keep. The new letters are gathered
    // in locals and written together after the switch.
    int no = 'h', nh = 'l', nv = 'n', state = nameTurnState;
    point move{};
    const auto keep = [&](bool keepVertical) {
        no = o;
        nh = a;
        nv = keepVertical ? name.vJust : 'n';
        state = 2;
    };
    switch (dir) {
    case 'v':
        if (nameTurnState == 0) no = 'v', state = 0;
        else if (nameTurnState == 1) nh = 'c', nv = 'b', move.x = -4, state = 1;
        else keep(true);
        break;
    case 'u':
        // For 'u', as for 'h' below, the state is not consulted but found again from the name's
        // letters; a combination that fits neither pattern becomes state 2.
        if (o == 'v' && a == 'l') nh = 'r', move.y = 4, state = 0;
        else if (o == 'h' && a == 'c') nh = 'r', state = 1;
        else keep(false);
        break;
    case 'd':
        if (nameTurnState == 0) no = 'd', move.x = -4, state = 0;
        else if (nameTurnState == 1) nh = 'c', nv = 't', move.x = -4, state = 1;
        else keep(true);
        break;
    default:
        if (o == 'd' && a == 'l') state = 0;
        else if (o == 'h' && a == 'c') state = 1;
        else keep(false);
        break;
    }
    name.orient = no;
    name.hJust = nh;
    name.vJust = nv;
    // The small correction is applied after the letters are set, on top of the turn already made
    // about the pivot.
    name.translate(&move);
    nameTurnState = state;

    // All attributes turn with the pin; the pin number then gets fixed letters for the new
    // direction, whatever it had before. Its extent is refreshed last, after letters and position
    // are final.
    attributes->rotateAll(&pivot);
    if (attribute* pin = findAttr(ATTR_PIN)) {
        point shift{};
        switch (dir) {
        case 'd': pin->orient = 'd', pin->hJust = 'r', shift.x = -4; break;
        case 'u': pin->orient = 'h', pin->hJust = 'l', shift.y = 4; break;
        case 'v': pin->orient = 'v', pin->hJust = 'r'; break;
        default: pin->orient = 'h', pin->hJust = 'r'; break;
        }
        pin->translate(&shift);
        pin->updateExtent();
    }
    return 0;
}

int pindef::mirror(point pivot, point min) {
    // Reflects x about the pivot and leaves y: with the pivot at 50, x 20 becomes 80. The new
    // direction is tested with this new point before anything is stored.
    const point p{2 * pivot.x - x, y};
    const int dir = direction == 'h' ? 'u' : direction == 'u' ? 'h' : direction == 'd' ? 'v' : 'd';
    if (!turnAllowed(p, dir, min)) return 1;
    x = p.x;
    direction = dir;

    // The pin was tested against min above; the mirror calls of the texts get the lowest int as
    // their bound instead.
    int minX = INT32_MIN;
    name.mirror(&pivot, &minX);
    const int o = name.orient, a = name.hJust;
    point move{};
    // A half turn of a text letter: h <-> u, v <-> d.
    const auto halfTurn = [](int l) { return quarterTurn(quarterTurn(l)); };
    // The conditions look at the name after its own mirror, and the first that fits wins. A
    // combination not listed keeps the letters it has and does not move.
    if (dir == 'd' && o == 'd' && a == 'r') name.orient = 'v', name.hJust = 'r', move.x = -4;
    else if (dir == 'd' && o == 'v' && a == 'l') name.orient = 'd', name.hJust = 'l', move.x = -4;
    else if (dir == 'd' && o == 'h' && a == 'c') name.orient = halfTurn(o), name.vJust = 't';
    else if (dir == 'h' && o == 'h' && a == 'r') name.hJust = 'l';
    else if (dir == 'u' && o == 'h' && a == 'l') name.hJust = 'r';
    else if (dir == 'v' && o == 'd' && a == 'l') name.orient = 'v', name.hJust = 'l', move.x = 4;
    else if (dir == 'v' && o == 'v' && a == 'l') name.orient = 'd', name.hJust = 'l', move.x = -4;
    else if (dir == 'v' && o == 'h' && a == 'c') name.orient = halfTurn(o), name.vJust = 'b';
    name.translate(&move);

    if (attribute* pin = findAttr(ATTR_PIN)) {
        pin->mirror(&pivot, &minX);
        // For the vertical directions the number is turned half round, 'v' to 'd' or the reverse;
        // an invalid letter becomes 'h'.
        if (dir == 'd' || dir == 'v') pin->orient = validDirection(pin->orient) ? halfTurn(pin->orient) : 'h';
        pin->hJust = (dir == 'd' || dir == 'h') ? 'r' : 'l';
        pin->updateExtent();
    }
    return 0;
}

// --- the 'p' record ----------------------------------------------------------------------------

char* pindef::read(zfile* f, char* line, int size, int* err) {
    // Returns the next line that is not the pin's own. Null with err set means a bad record, null
    // without it the end of the file.
    if (!line || !f) return nullptr;
    const auto fail = [&]() -> char* {
        if (err) *err = msgPinsSubsection;
        return nullptr;
    };
    const char* s = line + 1;
    long nameLayer = 0, ax = 0, ay = 0, sz = 0, px = 0, py = 0;
    char letters[recordTokenMax + 1], pinName[recordTokenMax + 1], typeTok[recordTokenMax + 1],
        dirTok[recordTokenMax + 1];
    // The chain stops at the first field that is missing, and nothing is stored until all are
    // read, so a short line leaves the pin's members as they were.
    const bool whole = nextRecordLong(&s, &nameLayer) && nextRecordLong(&s, &ax) && nextRecordLong(&s, &ay) &&
                       nextRecordToken(&s, letters, sizeof letters) && nextRecordLong(&s, &sz) &&
                       nextRecordToken(&s, pinName, sizeof pinName) && nextRecordToken(&s, typeTok, sizeof typeTok) &&
                       nextRecordLong(&s, &px) && nextRecordLong(&s, &py) && nextRecordToken(&s, dirTok, sizeof dirTok);
    if (!whole) return fail();
    // A bad letter or layer is noted and replaced by a valid value, so the pin holds usable values
    // even though read then fails. A text size below 1 is replaced by 100 without being an error.
    int bad = 0;
    type = isTypeLetter(typeTok[0]) ? typeTok[0] : (bad = 1, 'n');
    direction = validDirection(dirTok[0]) ? dirTok[0] : (bad = 1, 'h');
    int letterErrors = 0;
    const int o = orientCode(letters[0], &letterErrors);
    // Each letter is looked at only if those before it exist, so a token of one or two letters is
    // not read past its end; the next check marks it as an error.
    const int h = letters[0] ? horzAlignCode(letters[1], &letterErrors) : 'c';
    const int v = letters[0] && letters[1] ? vertAlignCode(letters[2], &letterErrors) : 'n';
    if (!letters[0] || !letters[1] || !letters[2]) letterErrors = 1;
    if (nameLayer < 0 || nameLayer > 36) nameLayer = 0, bad = 1;
    name.setPlacement(static_cast<int>(nameLayer), static_cast<int>(ax), static_cast<int>(ay), o, h, v,
                      sz < 1 ? 100 : sz, pinName);
    x = static_cast<int>(px);
    y = static_cast<int>(py);
    if (bad || letterErrors) return fail();

    // readLine reuses the buffer that held the pin line, so every field has to be taken from it
    // before this point.
    int fileErr = 0;
    if (!f->readLine(line, size, &fileErr)) return fileErr ? fail() : nullptr;
    // A line of another kind belongs to the caller and is handed back unread; the pin then has no
    // attributes in the file.
    if (!skipRecordLetter(line, 'a')) return line;
    int attrErr = 0;
    char* next = attributes->read(f, line, size, &attrErr, ATTR_ELSEWHERE);
    // Attribute lines that end the file complete the pin, as the end right after the pin line
    // does: the last pin a writer puts in a file must read back.
    if (!next && attrErr) return fail();
    return next;
}

int pindef::write(zfile* f) {
    if (!f) return 0;
    // The name is checked before the first output, so a name that cannot be written leaves no half
    // record in the file. Later steps stop at the first nonzero code.
    if (int rc = checkRecordToken(getName())) return rc;
    if (int rc = f->printf("p ")) return rc;
    if (int rc = name.writeFields(f)) return rc;
    if (int rc = f->printf(" %c %d %d %c\n", type, x, y, direction)) return rc;
    return attributes->write(f, ATTR_DERIVED);
}

// --- wizSpacePin and pindefArray ---------------------------------------------------------------

wizSpacePin::wizSpacePin() : pindef("", 'z', nullptr) { name.setLayer(0); }

pindef* pindefArray::pinAt(int i) const {
    const scalarSlot* slot = atConst(i);
    return slot ? static_cast<pindef*>(slot->ptr) : nullptr;
}

void pindefArray::add(pindef* pin) {
    scalarSlot slot{};
    // The slot holds the pointer itself, so the array refers to the caller's pin and not to a
    // copy.
    slot.ptr = pin;
    append(slot);
}

int pindefArray::addUnique(pindef* pin) {
    // Duplicates are judged by address, not by name: two pins with the same name can both be
    // added. The result is 1 when the pin was added.
    if (indexOf(pin) >= 0) return 0;
    add(pin);
    return 1;
}

int pindefArray::indexOf(const pindef* pin) const {
    for (int i = 0; i < size(); ++i) {
        if (pinAt(i) == pin) return i;
    }
    return -1;
}

// --- default layout after a turn ---------------------------------------------------------------

void pindef::rotateDefaultLayout(point pivot) {
    // Unlike rotate90 this has no lower limit and cannot refuse. It gives up the name's present
    // position and letters for the default layout and sets the turn state back to 0.
    point p{x, y};
    rotatePoint(&p, pivot, 0, 0, 900, 0);
    x = p.x;
    y = p.y;
    direction = quarterTurn(direction);
    attributes->rotateAll(&pivot);

    // The name is placed from the far end as it lies after the turn. For a short 'h' pin at (0, 0)
    // that end is (10, 0) and the name goes to (12, 2), the same as nameOffset gives.
    const point inner = innerEnd(point{x, y}, direction, getLength());
    int o = 'h', h = 'l';
    point at{inner.x + 2, inner.y + 2};
    int po = 'h', ph = 'r';
    switch (direction) {
    case 'd': o = 'd', at = {inner.x - 2, inner.y + 2}, po = 'd', ph = 'r'; break;
    case 'u': h = 'r', at = {inner.x - 1, inner.y + 2}, ph = 'l'; break;
    case 'v': o = 'd', h = 'r', at = {inner.x - 2, inner.y - 2}, po = 'd', ph = 'l'; break;
    default: break;
    }
    name.orient = o;
    name.hJust = h;
    name.vJust = 'n';
    name.moveTo(&at);
    nameTurnState = 0;
    // The number keeps the position it got from rotateAll; its letters alone are set here.
    if (attribute* pin = findAttr(ATTR_PIN)) {
        pin->orient = po;
        pin->hJust = ph;
        pin->vJust = 'b';
        pin->updateExtent();
    }
}

// --- drawing -----------------------------------------------------------------------------------

int pindef::markSize() {
    // Half the size of the connection cross, and the margin lineBox adds; at least 1, so that a
    // zero line width still gives a mark.
    const int m = 2 * theLayers().layer(LAYER_PIN).info.LineWidth;
    return m < 1 ? 1 : m;
}

int pindef::shownNow() const { return !hidden || theLayers().isVisible(LAYER_HIDDENPINS); }

namespace {

// The drawing or the erasing form of each operation a pin uses.
struct pinPen {
    drawenv* d;
    int drawIt;
    void line(point a, point b) const {
        if (drawIt) d->drawLine(a.x, a.y, b.x, b.y);
        else d->eraseLine(a.x, a.y, b.x, b.y);
    }
    void polyline(point a, point b, point c) const {
        line(a, b);
        // Continues from b, where the line just drawn ended, so the two calls must stay together.
        if (drawIt) d->lineTo(c.x, c.y);
        else d->eraseLineTo(c.x, c.y);
    }
    void gapped(point a, point b) const {
        if (drawIt) d->drawGappedLine(a.x, a.y, b.x, b.y);
        else d->eraseGappedLine(a.x, a.y, b.x, b.y);
    }
    void circle(point c, int r) const {
        if (drawIt) d->drawCircle(&c, r);
        else d->eraseCircle(&c, r);
    }
    void disc(point c, int r) const {
        if (drawIt) {
            const COLORREF fill = d->penColor;
            d->fillCircle(&c, r, &fill);
        } else {
            d->eraseFilledCircle(&c, r);
        }
    }
};

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

void pindef::paint(drawenv* dev, point offset, point origin, int angle, int mirrorFlag, int mode, int layerIndex,
                   int namesOff, const char* pinNumberText, box* clip, int drawIt) {
    drawenv* d = dev;
    if (!d) return;
    if (clip) {
        // The test runs on a local extent, so the caller's clip box is left alone and a pin that
        // merely touches it is painted whole.
        box e;
        getExtent(&e, offset, origin, angle, mirrorFlag);
        if (!e.intersect(*clip)) return;
    }
    // A pin that is not shown is not drawn, but an erase with a nonzero mode goes on, so marks
    // left from before can still be removed.
    if (!shownNow() && (drawIt || mode == 0)) return;

    layerTable& layers = theLayers();
    // Selection overrides the look of hidden pins: on that layer a hidden pin takes the selection
    // colour and the normal pin width.
    const bool hiddenLook = hidden && layerIndex != LAYER_SELECTION;
    const COLORREF colour = layers.layer(hiddenLook ? LAYER_HIDDENPINS : layerIndex).info.LineColor;
    const int width = layers.layer(hiddenLook ? LAYER_HIDDENPINS : LAYER_PIN).info.LineWidth;
    const COLORREF oldColour = d->setPenColor(colour);
    const int oldWidth = d->setLineWidth(width);
    // Mode 2 keeps the raster operation the caller has set; drawInverted depends on this for its
    // inversion.
    if (mode != 2) d->setRasterOp(ROP_COPY);

    point inner, conn;
    placedEnds(offset, origin, angle, mirrorFlag, &inner, &conn);
    const pinPen pen{d, drawIt};
    const bool vertical = inner.x == conn.x;
    const int s = 6, h = 3;
    // Sign of the step from the far end towards the connection point. With the connection at (0,
    // 0) and the far end at (10, 0) it is -1.
    const int sigma = (vertical ? inner.y < conn.y : inner.x < conn.x) ? 1 : -1;
    const int q = ((!mirrorFlag && angle == 2700) || (mirrorFlag && angle != 2700)) ? 3 : -3;
    if (std::strchr("ckpsu", type)) {
        // The wedge points away from the connection point: for a far end at (10, 0) it runs (10,
        // -3), (13, 0), (10, 3).
        if (!vertical) pen.polyline({inner.x, inner.y - h}, {inner.x - h * sigma, inner.y}, {inner.x, inner.y + h});
        else pen.polyline({inner.x - h, inner.y}, {inner.x, inner.y - h * sigma}, {inner.x + h, inner.y});
    }
    if (type == 'i' || type == 'p') {
        // Half an arrowhead, 6 long and 3 high, drawn on the line with its tip at the far end. For
        // a vertical pin, q picks the side from the angle and the mirroring.
        if (!vertical) pen.polyline(inner, {inner.x + s * sigma, inner.y - h}, {inner.x + s * sigma, inner.y});
        else pen.polyline(inner, {inner.x + q, inner.y + s * sigma}, {inner.x, inner.y + s * sigma});
    }
    if (type == 'o') {
        if (!vertical) pen.line({inner.x, inner.y - h}, {inner.x + s * sigma, inner.y});
        else pen.line({inner.x, inner.y + s * sigma}, {inner.x + q, inner.y});
    }
    if (std::strchr("bktu", type)) {
        // The circle takes the 6 units next to the far end, and the line must then stop at its
        // edge: from (10, 0) towards (0, 0) the centre is (7, 0) and the line ends at (4, 0). The
        // shapes above need the unmoved end, so they come first.
        const point towards{sign(conn.x - inner.x), sign(conn.y - inner.y)};
        pen.circle({inner.x + h * towards.x, inner.y + h * towards.y}, h);
        inner = {inner.x + s * towards.x, inner.y + s * towards.y};
    }
    if (type == 'l') pen.disc(conn, 2);

    // A zero-length pin with floating mode 'u' still makes its (empty) gapped line.
    if (getFloatMode() == 'u') pen.gapped(conn, type == 'z' || type == 'l' ? conn : inner);
    else if (type != 'z' && type != 'l') pen.line(conn, inner);

    if (mode) {
        // Any nonzero mode adds a cross centred on the connection point, reaching markSize units
        // each way.
        const int m = markSize();
        d->setLineWidth(0);
        pen.line({conn.x - m, conn.y - m}, {conn.x + m, conn.y + m});
        pen.line({conn.x + m, conn.y - m}, {conn.x - m, conn.y + m});
    }
    d->setLineWidth(oldWidth);

    if (!namesOff && layerIndex != LAYER_SELECTION && mode != 2) {
        point at = offset, pivot = origin;
        if (drawIt) name.draw(dev, &at, &pivot, angle, mirrorFlag, 1, 0, 1, nullptr);
        else name.eraseAt(dev, &at, &pivot, angle, mirrorFlag);
        // The placed instance's number is lent to the symbol's own PIN attribute for the drawing
        // and the stored one is put back afterwards. An early return between the two would leave
        // the symbol pointing at text it does not own.
        attribute* pin = pinNumberText ? attributes->findByName("PIN") : nullptr;
        char* stored = nullptr;
        if (pin) {
            stored = pin->value;
            pin->value = const_cast<char*>(pinNumberText);
        }
        // Attributes take the combined turning point offset plus origin, while the name is given
        // the plain offset and the origin separately.
        point turnAt{offset.x + origin.x, offset.y + origin.y};
        attributes->drawAllAt(dev, &turnAt, &pivot, angle, mirrorFlag, nullptr, drawIt);
        if (pin) pin->value = stored;
    }
    d->setPenColor(oldColour);
}

void pindef::draw(drawenv* dev, point offset, point origin, int angle, int mirrorFlag, int mode, int layerIndex,
                  int namesOff, const char* pinNumberText, box* clip) {
    paint(dev, offset, origin, angle, mirrorFlag, mode, layerIndex, namesOff, pinNumberText, clip, 1);
}

// Needs the same placement, mode and number text as the draw it undoes, since paint works out the
// shapes again from them.
void pindef::erase(drawenv* dev, point offset, point origin, int angle, int mirrorFlag, int mode, int layerIndex,
                   int namesOff, const char* pinNumberText, box* clip) {
    paint(dev, offset, origin, angle, mirrorFlag, mode, layerIndex, namesOff, pinNumberText, clip, 0);
}

void pindef::drawInverted(drawenv* dev, point offset, const point* origin, int angle, int mirrorFlag) {
    drawenv* d = dev;
    if (!d) return;
    if (!origin) {
        d->setRasterOp(ROP_INVERT);
        // Mode 2 leaves out the texts although namesOff is 0, keeps the inverting operation and
        // adds the connection cross.
        draw(dev, offset, point{}, angle, mirrorFlag, 2, LAYER_PIN, 0, nullptr, nullptr);
        return;
    }
    // With an origin given just the line is inverted, so hidden pins and types without a line have
    // nothing to show.
    if (hidden || type == 'z' || type == 'l') return;
    point inner, conn;
    placedEnds(offset, *origin, angle, mirrorFlag, &inner, &conn);
    const int oldOp = d->setRasterOp(ROP_INVERT);
    const int oldWidth = d->setLineWidth(theLayers().layer(LAYER_PIN).info.LineWidth);
    d->drawLine(inner.x, inner.y, conn.x, conn.y);
    d->setLineWidth(oldWidth);
    d->setRasterOp(oldOp);
}

void pindef::drawNameBox(drawenv* dev, point offset, point origin, int angle, int mirrorFlag) {
    drawenv* d = dev;
    if (!d) return;
    box r;
    name.layoutBox(&r, &offset, &origin, angle, mirrorFlag);
    const displayInfo info = name.display.effective();
    // The frame gets the complement of the name's own colour, or of the background when it has
    // none, so that it stands out. The mask keeps the three colour bytes: 0xFFFFFF becomes 0.
    const COLORREF base = name.display.own ? info.LineColor : d->backgroundColor();
    const COLORREF oldColour = d->setPenColor(~base & 0xFFFFFF);
    const int oldOp = d->setRasterOp(ROP_COPY);
    d->drawRect(&r);
    d->setRasterOp(oldOp);
    d->setPenColor(oldColour);
}

void pindef::eraseNameBox(drawenv* dev, point offset, point origin, int angle, int mirrorFlag) {
    drawenv* d = dev;
    if (!d) return;
    box r;
    name.layoutBox(&r, &offset, &origin, angle, mirrorFlag);
    const COLORREF oldColour = d->penColor;
    d->eraseRect(&r);
    d->setPenColor(oldColour);
}

void pindef::drawOutline(drawenv* dev, point offset, point origin, int angle, int mirrorFlag, int growX, int growY) {
    drawenv* d = dev;
    if (!d) return;
    box r;
    // The corners may come back in reverse order; they go to drawRect as they are, without
    // normalize.
    lineBox(&r, offset, origin, angle, mirrorFlag, growX, growY);
    d->setLineStyle(DOTTEDLINE);
    const int oldOp = d->setRasterOp(ROP_INVERT);
    d->drawRect(&r);
    d->setRasterOp(oldOp);
    d->setLineStyle(SOLIDLINE);
}

// --- extents and distances ---------------------------------------------------------------------

void pindef::lineBox(box* out, point offset, point origin, int angle, int mirrorFlag, int growX, int growY) const {
    point inner, conn;
    placedEnds(offset, origin, angle, mirrorFlag, &inner, &conn);
    const int m = markSize();
    const int gx = growX + m, gy = growY + m;
    // The margin goes around the line and past the connection end, not past the far end. With the
    // connection at (0, 0), the far end at (10, 0) and margin 2, the corners are (10, -2) and (-2,
    // 2), so callers that need ordered corners must normalize.
    if (inner.y == conn.y) {  // along x
        conn.x += conn.x >= inner.x ? gx : -gx;
        inner.y -= gy;
        conn.y += gy;
    } else {
        conn.y += conn.y >= inner.y ? gy : -gy;
        inner.x -= gx;
        conn.x += gx;
    }
    out->x1 = inner.x;
    out->y1 = inner.y;
    out->x2 = conn.x;
    out->y2 = conn.y;
}

void pindef::getExtent(box* out, point offset, point origin, int angle, int mirrorFlag) {
    *out = box{};
    // A pin that is not shown has an empty extent, which the two bounds measures below then work
    // with.
    if (!shownNow()) return;
    lineBox(out, offset, origin, angle, mirrorFlag, 0, 0);
    out->normalize();
    box b;
    point turnAt{offset.x + origin.x, offset.y + origin.y};
    if (attributes->unionBox(&turnAt, &origin, angle, mirrorFlag, &b)) out->unite(b);
    if (name.isShown()) {
        name.layoutBox(&b, &offset, &origin, angle, mirrorFlag);
        b.normalize();
        out->unite(b);
    }
}

int pindef::insideBox(const box& r) const {
    // Tests the bare line from connection to far end, without marks or texts, in symbol
    // coordinates. The comparisons expect r to have its smaller corner first.
    const int len = getLength();
    switch (direction) {
    case 'u': return r.x1 <= x - len && x <= r.x2 && r.y1 <= y && y <= r.y2;
    case 'v': return r.y1 <= y - len && y <= r.y2 && r.x1 <= x && x <= r.x2;
    case 'd': return r.y1 <= y && y + len <= r.y2 && r.x1 <= x && x <= r.x2;
    default: return r.x1 <= x && x + len <= r.x2 && r.y1 <= y && y <= r.y2;
    }
}

int pindef::hitDistance(point p, int tolerance, int endOnly, int* outDistance, pickRecord* out) const {
    // The distance is a verdict, not a measure: the largest int for a miss and 0 for any hit
    // within the tolerance.
    if (outDistance) *outDistance = 2147483647;
    const point conn{x, y};
    // With endOnly the segment shrinks to the connection point, so the rest of the line cannot be
    // hit.
    const point inner = endOnly ? conn : innerEnd(conn, direction, getLength());
    const lineSeg seg{conn.x, conn.y, inner.x, inner.y};
    if (seg.distanceToPoint(p) > tolerance) return 0;
    if (outDistance) *outDistance = 0;
    if (out) {
        *out = pickRecord{};
        fillPickRecord(out, p, point{}, point{}, 0, 0);
        out->rank = 0;
    }
    return 1;
}

void pindef::fillPickRecord(pickRecord* out, point p, point offset, point origin, int angle, int mirrorFlag) const {
    point inner, conn;
    placedEnds(offset, origin, angle, mirrorFlag, &inner, &conn);
    box b{inner.x, inner.y, conn.x, conn.y};
    b.normalize();
    // Bounds and centre are those of the line alone; name and attributes do not widen them as they
    // do in getExtent.
    out->distanceToBounds = b.distanceToPoint(p);
    out->distanceFromCentre = b.distanceFromCenter(p);
    out->distanceToShape = lineSeg{inner.x, inner.y, conn.x, conn.y}.distanceToPoint(p);
}

int pindef::distanceToShape(point p, point offset, point origin, int angle, int mirrorFlag) {
    point inner, conn;
    placedEnds(offset, origin, angle, mirrorFlag, &inner, &conn);
    int dist = lineSeg{inner.x, inner.y, conn.x, conn.y}.distanceToPoint(p);
    if (dist == 0) return 0;
    if (name.isShown()) {
        point at = offset, pivot = origin;
        // The name competes with its real distance, while attributes further down count just when
        // the point lies on them. A zero from any of these ends the search, as nothing can be
        // nearer.
        const int n = name.distanceToShape(&p, &at, &pivot, angle, mirrorFlag);
        if (n == 0) return 0;
        if (n < dist) dist = n;
    }
    point turnAt{offset.x + origin.x, offset.y + origin.y};
    for (list2pNode* node = attributes->head; node; node = node->next) {
        attribute* a = attributes->at(node);
        if (a->isDisplayed() && a->distanceToShape(&p, &turnAt, &origin, angle, mirrorFlag) == 0) return 0;
    }
    return dist;
}

int pindef::distanceToBounds(point p, point offset, point origin, int angle, int mirrorFlag) {
    // Measured to the extent with its texts, so a point on the name counts as inside even when it
    // is far from the line.
    box b;
    getExtent(&b, offset, origin, angle, mirrorFlag);
    return b.distanceToPoint(p);
}

int pindef::distanceFromCentre(point p, point offset, point origin, int angle, int mirrorFlag) {
    box b;
    getExtent(&b, offset, origin, angle, mirrorFlag);
    return b.distanceFromCenter(p);
}

int pindef::nameDistance(const point* p, point offset, point origin, int angle, int mirrorFlag) {
    // -1 says that there is no name to measure to; 0 would mean that the point lies on it.
    if (!p || !shownNow() || !name.isShown()) return -1;
    box b;
    name.layoutBox(&b, &offset, &origin, angle, mirrorFlag);
    b.normalize();
    return b.distanceToPoint(*p);
}
