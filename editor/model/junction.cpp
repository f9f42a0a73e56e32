#include "editor/model/junction.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "editor/foundation/nameutil.h"
#include "editor/foundation/zfile.h"
#include "editor/model/conductors.h"
#include "editor/model/itemsupport.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/pageshed.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"
#include "runtime/fixedpool.h"
#include "runtime/textutil.h"

// --- connection arrays -------------------------------------------------------------------------

namespace {
fixedPool connArrayPool(sizeof(jconnArray));
fixedPool junctionPool(sizeof(junction));
}  // namespace

void* jconnArray::operator new(std::size_t bytes) { return connArrayPool.take(bytes); }
void jconnArray::operator delete(void* p, std::size_t bytes) { connArrayPool.give(p, bytes); }
void* junction::operator new(std::size_t bytes) { return junctionPool.take(bytes); }
void junction::operator delete(void* p, std::size_t bytes) { junctionPool.give(p, bytes); }

void jconnArray::grow() {
    const std::int32_t grown = capacity_ * 2;
    auto* more = new jconn[static_cast<std::size_t>(grown)];
    std::copy(data(), data() + count_, more);
    if (capacity_ > 1) delete[] conns_.many;
    conns_.many = more;
    capacity_ = grown;
}

void jconnArray::removeLast() {
    if (count_ > 0) --count_;
}

namespace {
fixedPool namedArrayPool(sizeof(jconnrArray));

// Resizes a heap-or-local array to `room` elements, keeping the first `used`.
template <typename T>
T* grownArray(T* old, std::size_t used, std::size_t room, const T* local) {
    T* more = new T[room];
    std::copy(old, old + used, more);
    if (old != local) delete[] old;
    return more;
}

// Cuts or grows the array to n entries; new entries are {pin, -1}.
void resizeConns(jconnArray* a, int n, int pin) {
    while (a->count() > n) a->removeLast();
    while (a->count() < n) a->add(pin, -1);
}

void setConn(jconnArray* a, int i, int pin, int signal) {
    if (jconn* c = a->connAt(i)) *c = jconn{pin, signal};
}
}  // namespace

void* jconnrArray::operator new(std::size_t bytes) { return namedArrayPool.take(bytes); }
void jconnrArray::operator delete(void* p, std::size_t bytes) { namedArrayPool.give(p, bytes); }

void releaseUnusedJunctionBlocks() {
    junctionPool.releaseUnusedBlocks();
    connArrayPool.releaseUnusedBlocks();
    namedArrayPool.releaseUnusedBlocks();
}

jconnrArray::~jconnrArray() {
    if (entries_ != &oneEntry_) delete[] entries_;
    if (texts_ != localTexts_) delete[] texts_;
}

std::int32_t jconnrArray::store(const char* text) { return text ? store(std::string_view(text)) : -1; }

std::int32_t jconnrArray::store(std::string_view text) {
    const std::size_t n = text.size() + 1;
    if (textsUsed_ + n > textRoom_) {
        std::size_t room = textRoom_;
        while (textsUsed_ + n > room) room *= 2;
        texts_ = grownArray(texts_, textsUsed_, room, localTexts_);
        textRoom_ = static_cast<std::uint32_t>(room);
    }
    const std::uint32_t at = textsUsed_;
    std::memcpy(texts_ + at, text.data(), text.size());
    texts_[at + text.size()] = '\0';
    textsUsed_ += static_cast<std::uint32_t>(n);
    return static_cast<std::int32_t>(at);
}

void jconnrArray::roomForOneMore() {
    if (count_ == entryRoom_) {
        entries_ = grownArray(entries_, static_cast<std::size_t>(count_), static_cast<std::size_t>(entryRoom_) * 2,
                              &oneEntry_);
        entryRoom_ *= 2;
    }
}

void jconnrArray::add(std::string_view first) {
    roomForOneMore();
    entry e;
    e.first = store(first);
    entries_[count_++] = e;
}

void jconnrArray::add(const char* first, const char* second) {
    roomForOneMore();
    entry e;
    e.first = store(first);
    e.second = store(second);
    entries_[count_++] = e;
}

const char* jconnrArray::firstAt(int i) const {
    const entry* e = entryAt(i);
    return e && e->first >= 0 ? texts_ + e->first : nullptr;
}

const char* jconnrArray::secondAt(int i) const {
    const entry* e = entryAt(i);
    return e && e->second >= 0 ? texts_ + e->second : nullptr;
}

// The replaced text's bytes stay unused until the array goes: a side's texts live only while
// its page is read.
void jconnrArray::setSecond(int i, const char* second) {
    if (i < 0 || i >= count_) return;
    const std::int32_t at = store(second);
    entries_[i].second = at;
}

// --- junction sides ----------------------------------------------------------------------------

int junctionSide::arrayCount() const { return texts_.array ? texts_.array->count() : 0; }

const char* junctionSide::arrayFirst(int i) const { return texts_.array ? texts_.array->firstAt(i) : nullptr; }

const char* junctionSide::arraySecond(int i) const { return texts_.array ? texts_.array->secondAt(i) : nullptr; }

void junctionSide::keepLongName(std::string_view name) { textArray()->add(name); }

jconnrArray* junctionSide::textArray() {
    if (nameInPlace_) {
        // A name held in place moves into the array as its first entry.
        const std::string_view name(texts_.name);
        auto* made = new jconnrArray;
        made->add(name);
        nameInPlace_ = false;
        texts_.array = made;
    } else if (!texts_.array) {
        texts_.array = new jconnrArray;
    }
    return texts_.array;
}

void junctionSide::deleteArray() { delete texts_.array; }

// --- junction ----------------------------------------------------------------------------------

junction::junction() = default;

junction::~junction() = default;

int junction::addConnection(int s, schitem* item, int pin, int signal) {
    if (!item || s < 0 || s > 1) return 1;
    side[s].item = item;
    side[s].conns->add(pin, signal);
    return 0;
}

namespace {
bool sameId(const schitem* a, const schitem* b) { return a && b && (a == b || a->itemId == b->itemId); }
}  // namespace

int junction::getConnectionPair(connRef* out, const connRef& in) const {
    if (!out || !in.item) return 0;
    const bool whole = in.pin == -1 && in.signal == -1;
    for (int s = 0; s < 2; ++s) {
        if (!sameId(side[s].item, in.item)) continue;
        const jconnArray* own = side[s].conns;
        int index = -1;
        if (!whole) {
            for (int i = 0; own && i < own->count(); ++i) {
                const jconn* c = own->connAt(i);
                if (c && c->pin == in.pin && c->signal == in.signal) {
                    index = i;
                    break;
                }
            }
            if (index < 0) continue;  // an item joined to itself: look at the other side
        }
        const junctionSide& other = side[1 - s];
        const int n = other.conns ? other.conns->count() : 0;
        out->item = other.item;
        if (whole) {
            if (n == 0) {
                out->pin = out->signal = -1;
                return 1;
            }
            if (n == 1) {
                out->pin = other.conns->connAt(0)->pin;
                out->signal = other.conns->connAt(0)->signal;
                return 1;
            }
            return -1;
        }
        if (own->count() == 1 && n == 0) {
            out->pin = out->signal = -1;
            return 1;
        }
        if (n > index) {
            out->pin = other.conns->connAt(index)->pin;
            out->signal = other.conns->connAt(index)->signal;
            return 1;
        }
        return -1;
    }
    return 0;
}

schitem* junction::getConnectionsOf(const schitem* item) const {
    if (!item) return nullptr;
    if (sameId(side[0].item, item)) return side[1].item;
    if (sameId(side[1].item, item)) return side[0].item;
    return nullptr;
}

int junction::connectsPin(const schitem* item, int pin, int* sideOut) const {
    for (int s = 0; s < 2; ++s) {
        if (side[s].item != item) continue;
        if (sideOut) *sideOut = s;
        const jconn* c = side[s].conns ? side[s].conns->connAt(0) : nullptr;
        return c && c->pin == pin ? 1 : 0;
    }
    return 0;
}

int junction::replaceSideItem(schitem* oldItem, schitem* newItem, int strict) {
    if (!oldItem || !newItem) return 0;
    schitem* const s0 = side[0].item;
    schitem* const s1 = side[1].item;
    const bool sameSides = s0 && s1 && s0->itemId == s1->itemId;
    int changed = 0;
    if (s0 && s0->itemId == oldItem->itemId) {
        if (!strict || (s0 == oldItem && (sameSides || !s1 || newItem->itemId != s1->itemId))) {
            side[0].item = newItem;
            changed = 1;
        }
    }
    if (s1 && s1->itemId == oldItem->itemId) {
        if (!strict || (s1 == oldItem && !(!sameSides && s0 && newItem->itemId == s0->itemId))) {
            side[1].item = newItem;
            changed = 1;
        }
    }
    return changed;
}

int junction::renumberPin(const schitem* item, int oldPin, int newPin) {
    if (!item) return 0;
    for (auto& s : side) {
        if (!s.item || s.item->itemId != item->itemId || !s.conns) continue;
        int changed = 0;
        for (int i = 0; i < s.conns->count(); ++i) {
            jconn* c = s.conns->connAt(i);
            if (c && c->pin == oldPin) {
                c->pin = newPin;
                changed = 1;
            }
        }
        if (changed) return 1;
    }
    return 0;
}

namespace {
bool sameConns(const jconnArray* a, const jconnArray* b) {
    const int n = a ? a->count() : 0;
    if (n != (b ? b->count() : 0)) return false;
    for (int i = 0; i < n; ++i) {
        const jconn* x = a->connAt(i);
        const jconn* y = b->connAt(i);
        if (x->pin != y->pin || x->signal != y->signal) return false;
    }
    return true;
}
}  // namespace

int junction::sameAs(const junction& other) const {
    if (!anchor.equals(other.anchor)) return 0;
    if (side[0].item == other.side[0].item && side[1].item == other.side[1].item) {
        return sameConns(side[0].conns, other.side[0].conns) && sameConns(side[1].conns, other.side[1].conns);
    }
    if (side[0].item == other.side[1].item && side[1].item == other.side[0].item) {
        return sameConns(side[0].conns, other.side[1].conns) && sameConns(side[1].conns, other.side[0].conns);
    }
    return 0;
}

void junction::updateDot() {
    dotHidden = 1;
    int ends = 0;
    if (side[0].item) ends += side[0].item->findJunction(this, &anchor);
    if (side[1].item) ends += side[1].item->findJunction(this, &anchor);
    if (ends > 2) dotHidden = 0;
}

namespace {
// The width of a side's name: the member count, 1 for a missing or unreadable name.
int widthOf(const char* name) {
    if (!name) return 1;
    const int n = bitRangeCount(name);
    return n < 1 ? 1 : n;
}
}  // namespace

int junction::matchSignals(schitem* item) {
    if (!item) return 1;
    for (auto& s : side) {
        if (s.item && s.item->itemId == item->itemId) s.item = item;
    }
    const jconn* c0 = side[0].conns->connAt(0);
    const jconn* c1 = side[1].conns->connAt(0);
    const int p0 = c0 ? c0->pin : -1;
    const int p1 = c1 ? c1->pin : -1;
    int isPin0 = 0, isPin1 = 0;
    const char* n0 = side[0].item ? side[0].item->signalName(p0, &isPin0) : nullptr;
    const char* n1 = side[1].item ? side[1].item->signalName(p1, &isPin1) : nullptr;
    // A side that is not an item's pin is a wire or bus whatever its answer said.
    isPin0 = p0 >= 0 ? 1 : 0;
    isPin1 = p1 >= 0 ? 1 : 0;
    if (n0 && bitRangeCount(n0) < 1 && !isStarNamePtr(n0)) n0 = nullptr;
    if (n1 && bitRangeCount(n1) < 1 && !isStarNamePtr(n1)) n1 = nullptr;
    const bool star0 = isPin0 && isStarNamePtr(n0);
    const bool star1 = isPin1 && isStarNamePtr(n1);
    int w0 = star0 ? 1 : widthOf(n0);
    int w1 = star1 ? 1 : widthOf(n1);
    if (star0) w0 = w1;
    else if (star1) w1 = w0;

    int result = 0;
    if (isPin0 || isPin1) {
        if (w0 != w1 || w0 == 0 || w1 == 0) {
            resizeConns(side[0].conns, 1, p0);
            resizeConns(side[1].conns, 1, p1);
            setConn(side[0].conns, 0, p0, -1);
            setConn(side[1].conns, 0, p1, -1);
            result = 1;
        } else {
            resizeConns(side[0].conns, w0, p0);
            resizeConns(side[1].conns, w0, p1);
            for (int i = 0; i < w0; ++i) {
                setConn(side[0].conns, i, p0, w0 == 1 ? -1 : i);
                setConn(side[1].conns, i, p1, w0 == 1 ? -1 : i);
            }
        }
    } else if (w0 == 1 && w1 == 1) {
        resizeConns(side[0].conns, 1, p0);
        resizeConns(side[1].conns, 1, p1);
        setConn(side[0].conns, 0, p0, -1);
        setConn(side[1].conns, 0, p1, -1);
    } else {
        if (w0 == w1 && n0 && n1 && strcasecmp(n0, n1) == 0) result = 2;
        const int n = w0 < w1 ? w0 : w1;
        resizeConns(side[0].conns, n, p0);
        resizeConns(side[1].conns, n, p1);
        if (n0 && n1) {
            // The narrower side's members are looked up in the wider side's name.
            const bool oneInZero = w1 <= w0;
            const char* narrow = oneInZero ? n1 : n0;
            const char* wide = oneInZero ? n0 : n1;
            for (int i = 0; i < n; ++i) {
                char member[recordTokenMax + 1];
                int position = -1;
                if (busMemberName(narrow, i, member, sizeof member)) position = busMemberIndex(wide, member);
                const int wideSignal = position;
                const int narrowSignal = position < 0 ? -1 : i;
                const int s0 = oneInZero ? wideSignal : narrowSignal;
                const int s1 = oneInZero ? narrowSignal : wideSignal;
                setConn(side[0].conns, i, p0, w0 == 1 ? -1 : s0);
                setConn(side[1].conns, i, p1, w1 == 1 ? -1 : s1);
            }
        } else {
            setConn(side[0].conns, 0, -1, -1);
            setConn(side[1].conns, 0, -1, -1);
        }
    }
    updateDot();
    return result;
}

int junction::copyJunction(page* pg, const junction& source) {
    for (int s = 0; s < 2; ++s) {
        side[s].item = source.side[s].item;
        side[s].itemId = source.side[s].itemId;
        side[s].kind = source.side[s].kind;
        const jconnArray* from = source.side[s].conns;
        for (int i = 0; from && i < from->count(); ++i) {
            const jconn* c = from->connAt(i);
            if (c) side[s].conns->add(c->pin, c->signal);
        }
    }
    if (copyFrom(pg, source)) return 1;
    dotHidden = source.dotHidden;
    return 0;
}

int junction::addToPage(page* pg, int) {
    updateDot();
    return pg ? pg->addJunction(this) : 0;
}

int junction::removeFromPage(page* pg, int) {
    if (side[0].item && side[0].item != side[1].item) side[0].item->connectedItem(this, false, pg);
    if (side[1].item) side[1].item->connectedItem(this, false, pg);
    return pg ? pg->removeJunction(this) : 1;
}

// A copy of the point, the dot and both sides with their connections (the clipboard and the
// tests rely on the connections travelling with it).
schitem* junction::clone() {
    auto* j = new junction;
    j->anchor = anchor;
    j->flags = flags;
    j->dotHidden = dotHidden;
    for (int s = 0; s < 2; ++s) {
        j->side[s].item = side[s].item;
        j->side[s].itemId = side[s].itemId;
        j->side[s].kind = side[s].kind;
        for (int i = 0; side[s].conns && i < side[s].conns->count(); ++i) {
            const jconn* c = side[s].conns->connAt(i);
            if (c) j->side[s].conns->add(c->pin, c->signal);
        }
    }
    return j;
}

// --- the 'j' record ----------------------------------------------------------------------------

namespace {
// A continuation line: one that is not the next junction, section or side.
bool isContinuation(const char* line) { return line[0] != 'j' && line[0] != '@' && line[0] != '+'; }
bool endsSides(const char* line) { return line[0] == 'j' || line[0] == '@'; }

// The junction's line of the usual shape, "j <x> <y>" (itemsupport.h's plain fields).
bool readPlainHead(const char* line, point* at) {
    if (line[0] != 'j' || line[1] != ' ') return false;
    const char* p = line + 2;
    point read;
    if (!plainFieldNumber(&p, &read.x) || *p++ != ' ' || !plainFieldNumber(&p, &read.y) || *p != '\0') return false;
    *at = read;
    return true;
}

// A side line of the usual shape: "+ w <id>" or "+ s <id>", or "+ p <id> <pin>" or "+ i <id> <name>",
// with the plain fields of itemsupport.h and an id of at most nine digits.
struct plainSide {
    char kind = 0;
    int id = 0;
    const char* name = nullptr;
    int nameLength = 0;
};
bool readPlainSide(const char* line, plainSide* out) {
    if (line[0] != '+' || line[1] != ' ' || !line[2] || line[3] != ' ') return false;
    const char kind = line[2];
    const bool named = kind == 'p' || kind == 'i';
    if (!named && kind != 'w' && kind != 's') return false;
    const char* p = line + 4;
    if (*p == '-' || !plainFieldNumber(&p, &out->id)) return false;
    if (named) {
        if (*p++ != ' ') return false;
        out->name = p;
        if (!plainFieldToken(&p, &out->nameLength)) return false;
    }
    out->kind = kind;
    return *p == '\0';
}
}  // namespace

char* junction::read(zfile* f, char* line, int size, int* message) {
    if (!f || !line || size <= 0) return nullptr;
    const auto fail = [&](int msg, const char* format) -> char* {
        char extra[512];
        std::snprintf(extra, sizeof extra, format, line);
        reportMessage(static_cast<unsigned>(msg), extra);
        if (message) *message = msg;
        return nullptr;
    };
    if (!readPlainHead(line, &anchor)) {
        const char* s = line;
        char keyword[recordTokenMax + 1];
        long jx = 0, jy = 0;
        if (!nextRecordToken(&s, keyword, sizeof keyword) || !nextRecordLong(&s, &jx) || !nextRecordLong(&s, &jy))
            return fail(msgJunctionFormat, "line:\n\t%s");
        anchor = point{static_cast<int>(jx), static_cast<int>(jy)};
    }

    int err = 0;
    char* current = f->readLine(line, size, &err);
    int sides = 0;
    while (sides < 2 && current && !endsSides(line)) {
        junctionSide& sd = side[sides];
        sd.dropTexts();
        // Nearly every side is a line of the usual shape: its fields are taken where they stand.
        plainSide plain;
        if (readPlainSide(line, &plain)) {
            sd.kind = plain.kind;
            sd.itemId = static_cast<std::uint32_t>(plain.id);
            if (plain.name) sd.keepName(std::string_view(plain.name, static_cast<std::size_t>(plain.nameLength)));
            current = f->readLine(line, size, &err);
            ++sides;
            continue;
        }
        // The side's letter, kind and id are looked at where they stand in the line; only texts
        // the side keeps are copied out.
        const char* p = line;
        std::string_view leader, kindToken, idToken;
        char idText[recordTokenMax + 1], nameText[recordTokenMax + 1];
        nameText[0] = 0;
        if (!nextRecordView(&p, &leader, recordTokenMax + 1) || !nextRecordView(&p, &kindToken, recordTokenMax + 1) ||
            !nextRecordView(&p, &idToken, recordTokenMax + 1))
            return fail(msgJunctionFormat, "line:\n\t%s");
        if (!nextRecordToken(&p, nameText, sizeof nameText)) {
            // No name is allowed; a name too long for a token is a damaged line.
            while (*p == ' ' || *p == '\t') ++p;
            if (*p) return fail(msgJunctionFormat, "line:\n\t%s");
        }
        sd.kind = kindToken[0];
        if (sd.kind == 'n') {
            sd.itemId = 0xFFFFFFFFu;
            std::memcpy(idText, idToken.data(), idToken.size());
            idText[idToken.size()] = 0;
        } else {
            // The number is read from the token where it stands: it ends where the token ends.
            const char* q = idToken.data();
            long id = 0;
            if (!nextRecordLong(&q, &id) || id < 0 || id > 0xFFFFFFFFL) return fail(msgJunctionFormat, "line:\n\t%s");
            sd.itemId = static_cast<std::uint32_t>(id);
        }
        // A wire's or a port's side ('w', 's') is found by its id alone: it keeps no texts.
        switch (sd.kind) {
        case 'P':
        case 'S':
        case 'b': {
            jconnrArray* texts = sd.textArray();
            texts->add(sd.kind == 'P' ? nameText : nullptr, nullptr);
            int signals = 0;
            while ((current = f->readLine(line, size, &err)) && isContinuation(line)) {
                const char* q = line;
                char signal[recordTokenMax + 1];
                if (!nextRecordToken(&q, signal, sizeof signal)) return fail(msgJunctionFormat, "line:\n\t%s");
                if (signals++ == 0) texts->setSecond(0, signal);
                else texts->add(sd.kind == 'P' ? nameText : nullptr, signal);
            }
            break;
        }
        case 'i':
        case 'p':
            sd.keepName(nameText);
            current = f->readLine(line, size, &err);
            break;
        case 'n':
            sd.keepName(idText);
            current = f->readLine(line, size, &err);
            break;
        case 's':
        case 'w': current = f->readLine(line, size, &err); break;
        default: return fail(msgJunctionFormat, "junction specification, line = %s\n");
        }
        ++sides;
    }
    if (sides < 2) {
        side[0].dropTexts();
        if (!current) line[0] = 0;
        reportMessage(msgOddConnections, line);
        if (message) *message = msgOddConnections;
        return current ? line : nullptr;
    }
    return current ? line : nullptr;
}

int junction::sideWritable(int s) const {
    const junctionSide& sd = side[s];
    if (!sd.item) return msgDataCorruption;
    if (sd.item->pinInstanceConst(0) || sd.item->symbolDef()) {
        const jconn* c = sd.conns ? sd.conns->connAt(0) : nullptr;
        if (!c || c->pin < 0 || !sd.item->pinInstanceConst(c->pin)) return msgBadPinOffset;
    }
    return 0;
}

int junction::write(zfile* f, int) {
    if (!f) return 0;
    // Both sides are checked before anything is written, so that a junction never leaves half a
    // record behind: the page writer gives up the whole file on the answer.
    for (int s = 0; s < 2; ++s) {
        if (int rc = sideWritable(s)) return rc;
    }
    zfileLine head(f);
    head << "j " << anchor.x << ' ' << anchor.y << '\n';
    if (int rc = head.end()) return rc;
    for (auto& sd : side) {
        if (int rc = sd.item->writeJunctionSide(f, sd.conns)) return rc;
    }
    return 0;
}

int junction::linkIntoList(page* pg) {
    if (pg) pg->junctions.append(this);
    return 0;
}

void junction::bounds(box* out) {
    if (!out) return;
    *out = dotHidden ? box{0, 0, 0, 0} : box{anchor.x - 2, anchor.y - 2, anchor.x + 2, anchor.y + 2};
}

namespace {

// The older version of a wire or bus that still lists the junction: the copper's version for the
// step let it go, the older one keeps it for undo. A copper made from several takes the one of
// its ancestors that had the junction.
schitem* copperListing(copper* c, junction* j) {
    auto lists = [j](schitem* version) {
        jnlist* own = version ? version->junctions() : nullptr;
        list2pPos pos = nullptr;
        return own && own->find(j, pos);
    };
    if (lists(c)) return nullptr;
    if (c->ancestors) {
        for (list2pNode* n = c->ancestors->head; n; n = n->next)
            if (auto* a = static_cast<schitem*>(n->data); lists(a)) return a;
    }
    return lists(c->ancestor()) ? c->ancestor() : nullptr;
}

}  // namespace

// A parked junction of an earlier step points its sides back at the versions its items had then.
// A side on a part, port or other item takes the item's ancestor. A side on a wire or bus takes
// the older version that still lists the junction when the step's version let it go (the step's
// version may be deleted with the redo future, and undo makes the older one current again). A
// side on a wire or bus segment stays: finding the earlier segment at the junction point is the
// wire's and bus's business and arrives with their versions.
int junction::undoVersion(page* pg) {
    if (!pg) return 1;
    for (junctionSide& s : side) {
        schitem* item = s.item;
        if (!item || (item->stamp != pg->currentStamp && item->stamp != 0)) continue;
        if (!item->hasAncestor()) continue;
        if (const schitem* owner = item->ownerCopperConst()) {
            if (owner != item) continue;
            if (schitem* older = copperListing(static_cast<copper*>(item), this)) s.item = older;
            continue;
        }
        s.item = item->ancestor();
    }
    return 0;
}

// The side items are checked by their own lists: until the edit steps re-point junctions at the
// new versions of their items, a side may still name a superseded version.
int junction::verify(int a) { return schitem::verify(a); }
