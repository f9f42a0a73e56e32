#include "editor/model/attribute.h"
#include "editor/model/pageshed.h"
#include "editor/model/sharedtexts.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <strings.h>
#include <sys/mman.h>

#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/foundation/zfile.h"
#include "editor/model/itemsupport.h"
#include "runtime/fixedpool.h"
#include "runtime/textutil.h"

#if defined(__SANITIZE_ADDRESS__)
#define ATTRIBUTE_POISONED_VALUES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ATTRIBUTE_POISONED_VALUES 1
#endif
#endif
#ifdef ATTRIBUTE_POISONED_VALUES
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr predefinedAttribute rows[ATTR_PREDEFINED_COUNT] = {
    {"BIASVALUE", 13, 0, 0, 0x003},
    {"COLOR", 13, 0, 0, 0x002},
    {"COMPONENT", 13, 0, 1, 0x003},
    {"ERC", 13, 0, 1, 0x003},
    {"FAMILY", 13, 0, 1, 0x003},
    {"FLOAT", 13, 0, 1, 0x003},
    {"GATE", 13, 0, 1, 0x003},
    {"GATETYPE", 13, 0, 1, 0x003},
    {"IMPL", 13, 0, 1, 0x003},
    {"LABEL", 3, 1, 1, 0x103},
    {"MARKERTYPE", 13, 0, 0, 0x003},
    {"MODEL", 13, 1, 0, 0x003},
    {"NODE", 13, 0, 0, 0x003},
    {"PAGECOUNT", 13, 0, 0, 0x003},
    {"PAGENO", 13, 0, 0, 0x003},
    {"PAGESIZE", 13, 0, 0, 0x003},
    {"PAGETITLE", 13, 0, 0, 0x003},
    {"PART", 11, 1, 0, 0x003},
    {"PIN", 1, 1, 1, 0x003},
    {"PKGREF", 13, 0, 0, 0x003},
    {"PKGTYPE", 13, 0, 1, 0x003},
    {"PLMODEL", 13, 0, 1, 0x003},
    {"OSTLEVAR", 13, 0, 0, 0x003},
    {"REFDES", 9, 1, 0, 0x002},
    {"SIMULATIONONLY", 13, 0, 1, 0x003},
    {"SOURCE", 13, 0, 1, 0x003},
    {"STIMTYPE", 13, 0, 1, 0x003},
    {"STIMULUS", 13, 0, 1, 0x003},
    {"SWAP", 13, 0, 1, 0x003},
    {"TAG", 14, 1, 1, 0x003},
    {"TEMPLATE", 13, 0, 0, 0x003},
};

bool hasLineEnd(const char* s) { return s && std::strpbrk(s, "\r\n") != nullptr; }

// The length of `s` up to the first of `stops` (the whole text when none occurs).
std::size_t lengthBefore(const char* s, const char* stops) { return s ? std::strcspn(s, stops) : 0; }

// A copy of `s` cut at the first of `stops`.
std::string cutAt(const char* s, const char* stops) {
    return s ? std::string(s, lengthBefore(s, stops)) : std::string();
}

int isNameOrValueLayer(int layer) { return layer == 0 || layer == LAYER_VALUEDEF; }

// Names that are not predefined (VALUE, a symbol's own parameters) repeat on every part of a
// design: an attribute read or made by name points at one copy of its name held for the process,
// as a predefined one points at its row, instead of a copy of its own. The copies are bounded, so
// a design of endless distinct names costs no more than before: past the limit, or for a long
// name, the attribute keeps a copy of its own.
//
// Values read from a record do the same once a value has been met twice in a row of its kind
// (a template, "1k", a model name), so that values met once (reference designators) are not held
// for the process. A shared value lies in one fixed block: an attribute tells its value is shared
// by the address and never deletes it, and nothing writes into a value in place.
constexpr std::size_t sharedTextLimit = 8192;
constexpr std::size_t sharedTextMaxLength = 40;
constexpr std::size_t sharedTextBytes = 192 * 1024;
char sharedTextBlock[sharedTextBytes];
std::size_t sharedTextUsed = 0;

// The held texts are found through a table of their own: open addressing over twice as many
// slots as texts may be held, so a search ends within a few slots; a slot names its text by its
// place in the block. (Most attributes of a design are looked up here as they are read.)
struct sharedSlot {
    std::uint32_t offset = 0;
    std::uint16_t length = 0;
    bool used = false;
};
constexpr std::size_t sharedSlotCount = 2 * sharedTextLimit;
static_assert((sharedSlotCount & (sharedSlotCount - 1)) == 0, "the slot count is a power of two");
sharedSlot sharedSlots[sharedSlotCount];
std::size_t sharedTextCount = 0;

// The last bytes of a text not a whole number of eight-byte words long: the last eight of a text
// that has them (overlapping the words before), else those there are, one by one.
[[gnu::always_inline]] inline std::uint64_t lastWord(std::string_view t) {
    std::uint64_t w = 0;
    if (t.size() >= 8) std::memcpy(&w, t.data() + t.size() - 8, 8);
    else
        for (const char c : t) w = (w << 8) | static_cast<unsigned char>(c);
    return w;
}

// A hash of the text eight bytes at a time (the texts are at most sharedTextMaxLength bytes long):
// every attribute read hashes its value, so the hash is made once and serves both the table and
// the slot of recent values.
std::size_t sharedTextHash(std::string_view t) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ t.size();
    const char* p = t.data();
    std::size_t n = t.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    if (n) {
        const std::uint64_t w = lastWord(t);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    h *= 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// The slot holding the text, or the free slot where it would go; `hash` is sharedTextHash(t).
sharedSlot& sharedSlotOf(std::string_view t, std::size_t hash) {
    for (std::size_t i = hash & (sharedSlotCount - 1);; i = (i + 1) & (sharedSlotCount - 1)) {
        sharedSlot& slot = sharedSlots[i];
        if (!slot.used ||
            (slot.length == t.size() && std::memcmp(sharedTextBlock + slot.offset, t.data(), t.size()) == 0))
            return slot;
    }
}

// The text held anew in its free slot; null when the block or the table is full. The caller
// looked for it first and found `slot`.
const char* addSharedText(std::string_view t, sharedSlot& slot) {
    if (sharedTextCount >= sharedTextLimit || sharedTextUsed + t.size() + 1 > sharedTextBytes) return nullptr;
    char* at = sharedTextBlock + sharedTextUsed;
    std::memcpy(at, t.data(), t.size());
    at[t.size()] = '\0';
    slot.offset = static_cast<std::uint32_t>(sharedTextUsed);
    slot.length = static_cast<std::uint16_t>(t.size());
    slot.used = true;
    sharedTextUsed += t.size() + 1;
    ++sharedTextCount;
    return at;
}

bool isSharedText(const char* p) { return p >= sharedTextBlock && p < sharedTextBlock + sharedTextBytes; }

const char* sharedName(std::string_view name) {
    if (name.size() > sharedTextMaxLength) return nullptr;
    sharedSlot& slot = sharedSlotOf(name, sharedTextHash(name));
    if (slot.used) return sharedTextBlock + slot.offset;
    return addSharedText(name, slot);
}

// The value met last in each of these slots (by a hash of its text): a value shared when it
// is met again in its slot.
constexpr std::size_t recentValueSlots = 1024;
char recentValues[recentValueSlots][sharedTextMaxLength + 1];

const char* sharedValue(std::string_view v) {
    if (v.size() > sharedTextMaxLength) return nullptr;
    const std::size_t hash = sharedTextHash(v);
    sharedSlot& slot = sharedSlotOf(v, hash);
    if (slot.used) return sharedTextBlock + slot.offset;
    char* recent = recentValues[(hash >> 16) % recentValueSlots];
    if (v == recent) return addSharedText(v, slot);
    std::memcpy(recent, v.data(), v.size());
    recent[v.size()] = '\0';
    return nullptr;
}

// Values read that are not shared (a part's reference designator, mostly: one a part, a few
// bytes each) lie one after the other in a block of their own rather than each in a heap
// allocation of its own, which costs several times their bytes and most of the time their
// reading takes. A value released there is only counted off; once none is left, the block is
// filled again from its start. A value that finds the block full goes to the heap, so that values
// held on to for long cost no more than before. Under the address sanitizer a value released from
// the block is poisoned until the block is filled again.
constexpr std::size_t readValueBytes = 1024 * 1024;
constexpr std::size_t readValuePage = 4096;
alignas(readValuePage) char readValueBlock[readValueBytes];
std::size_t readValueUsed = 0;
std::size_t readValueCount = 0;  // values in the block not released yet

bool isReadValue(const char* p) { return p >= readValueBlock && p < readValueBlock + readValueBytes; }

// An attribute's value as the attribute holds it: shared, or a copy of its own.
// `v` is ended by a NUL byte after its last.
char* heldValue(std::string_view v) {
    if (const char* shared = sharedValue(v)) return const_cast<char*>(shared);
    const std::size_t bytes = v.size() + 1;
    char* copy = nullptr;
    if (readValueBytes - readValueUsed >= bytes) {
        copy = readValueBlock + readValueUsed;
        readValueUsed += bytes;
        ++readValueCount;
    } else {
        copy = new char[bytes];
    }
    std::memcpy(copy, v.data(), bytes);
    return copy;
}

// A copy of another attribute's value: a shared value stays shared.
char* copiedValue(const char* v) {
    if (!v) v = "";
    return isSharedText(v) ? const_cast<char*>(v) : strDup(v);
}

// The value of a new attribute, until it is given one.
char* emptyValue() {
    static const char* const empty = sharedName("");
    return empty ? const_cast<char*>(empty) : strDup("");
}

void releaseValue(char* v) {
    if (isSharedText(v)) return;
    if (!isReadValue(v)) {
        delete[] v;
        return;
    }
#ifdef ATTRIBUTE_POISONED_VALUES
    ASAN_POISON_MEMORY_REGION(v, std::strlen(v) + 1);
#endif
    if (--readValueCount == 0) {
#ifdef ATTRIBUTE_POISONED_VALUES
        ASAN_UNPOISON_MEMORY_REGION(readValueBlock, readValueUsed);
#endif
        // The pages a design's values took go back to the system once it was let go of, as their
        // heap room went to what was built next (a netlist); a few values read and let go of in
        // turn keep theirs.
        if (readValueUsed >= 16 * readValuePage)
            ::madvise(readValueBlock, (readValueUsed + readValuePage - 1) / readValuePage * readValuePage,
                      MADV_DONTNEED);
        readValueUsed = 0;
    }
}

}  // namespace

const char* modelTexts::shared(std::string_view text) { return sharedName(text); }
bool modelTexts::isShared(const char* p) { return isSharedText(p); }

const predefinedAttribute& predefinedRow(int id) {
    return rows[(id >= 0 && id < ATTR_PREDEFINED_COUNT) ? id : ATTR_TAG];
}

namespace {

// The rows by the first letter of their names (every row's name is capital letters), in row
// order, each with its name's length: every attribute read asks for its name's row, and compares
// only the names of its letter and length.
struct rowsByLetter {
    std::int8_t first[26];  // the first row of each letter's run in `order`
    std::int8_t count[26];
    std::int8_t order[ATTR_PREDEFINED_COUNT];
    std::uint8_t length[ATTR_PREDEFINED_COUNT];  // by row
    constexpr rowsByLetter() : first(), count(), order(), length() {
        int n = 0;
        for (int letter = 0; letter < 26; ++letter) {
            first[letter] = static_cast<std::int8_t>(n);
            for (int i = 0; i < ATTR_PREDEFINED_COUNT; ++i)
                if (rows[i].name[0] == 'A' + letter) order[n++] = static_cast<std::int8_t>(i);
            count[letter] = static_cast<std::int8_t>(n - first[letter]);
        }
        for (int i = 0; i < ATTR_PREDEFINED_COUNT; ++i)
            while (rows[i].name[length[i]]) ++length[i];
    }
};

// Made as the program is compiled, so a name is found even while other files' statics are made.
constexpr rowsByLetter byLetter;

// The names are compared a word at a time (sameCapitals below): 3 to 16 letters each.
constexpr bool rowNamesFitTheWords() {
    for (const std::uint8_t length : byLetter.length)
        if (length < 3 || length > 16) return false;
    return true;
}
static_assert(rowNamesFitTheWords(), "a predefined name of 3 to 16 letters");

// The bytes at `p` as one word, as they lie in memory.
template <class Word>
Word wordAt(const char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Whether `size` bytes of a name (3 to 16) equal a row's name of that length in either case. A
// row's name is capital letters only, so a byte equals its letter in either case exactly when it
// is that letter with the case bit cleared: the first and last word of the bytes (overlapping in
// a short name) are compared with their case bits cleared, a word at a time.
bool sameCapitals(const char* name, const char* row, std::size_t size) {
    const auto same = [&]<class Word>(Word caseBits) {
        const std::size_t last = size - sizeof(Word);
        return (wordAt<Word>(name) & ~caseBits) == wordAt<Word>(row) &&
               (wordAt<Word>(name + last) & ~caseBits) == wordAt<Word>(row + last);
    };
    if (size >= 8) return same(std::uint64_t{0x2020202020202020});
    if (size >= 4) return same(std::uint32_t{0x20202020});
    return same(std::uint16_t{0x2020});
}

// The row of the name given by its bytes, or -1. The rows of the name's first letter are looked
// at, and only one of the name's length compared.
int predefinedIdOfName(const char* name, std::size_t size) {
    if (size == 0) return -1;
    const int letter = (static_cast<unsigned char>(name[0]) & ~0x20) - 'A';
    if (letter < 0 || letter >= 26) return -1;
    for (int k = 0; k < byLetter.count[letter]; ++k) {
        const int i = byLetter.order[byLetter.first[letter] + k];
        if (byLetter.length[i] == size && sameCapitals(name, rows[i].name, size)) return i;
    }
    return -1;
}

}  // namespace

int predefinedIdOf(const char* name) { return name ? predefinedIdOfName(name, std::strlen(name)) : -1; }

// While an attribute is measured or drawn its text shows the display string, and a name that is
// not shown lends the value layer (with its display defaults) to the text; both go back after.
class displaySubstitute {
public:
    explicit displaySubstitute(attribute* a) : a_(a) {
        shown = a->displayText(buf_, sizeof buf_);
        if (!shown) return;
        str_ = a->str;
        flags_ = a->textFlags;
        layer_ = a->layer;
        default_ = a->display.layerDefault;
        a->str = buf_;
        a->textFlags |= 2;
        if (isNameOrValueLayer(a->layer)) {
            a->layer = a->valueLayer;
            a->display.setLayerDefault(&theLayers().layer(a->valueLayer).info);
        }
    }
    ~displaySubstitute() {
        if (!shown) return;
        a_->str = str_;
        a_->textFlags = flags_;
        a_->layer = layer_;
        a_->display.setLayerDefault(default_);
    }
    displaySubstitute(const displaySubstitute&) = delete;
    displaySubstitute& operator=(const displaySubstitute&) = delete;

    const char* shown = nullptr;

private:
    attribute* a_;
    char buf_[textBufferSize];
    char* str_ = nullptr;
    unsigned char flags_ = 0;
    int layer_ = 0;
    const displayInfo* default_ = nullptr;
};

namespace {

// The owner's frame: the text is laid out at origin - pivot + anchor and turned about origin.
point ownerOffset(const point* origin, const point* pivot) {
    point o = origin ? *origin : point{};
    if (pivot) {
        o.x -= pivot->x;
        o.y -= pivot->y;
    }
    return o;
}

}  // namespace

namespace {
fixedPool attributePool(sizeof(attribute));
fixedPool attrListPool(sizeof(attrList));
}  // namespace

void releaseUnusedAttributeBlocks() {
    attributePool.releaseUnusedBlocks();
    attrListPool.releaseUnusedBlocks();
}

std::size_t attributesInUse() { return attributePool.inUse(); }

void* attribute::operator new(std::size_t bytes) { return attributePool.take(bytes); }
void attribute::operator delete(void* p, std::size_t bytes) { attributePool.give(p, bytes); }
void* attrList::operator new(std::size_t bytes) { return attrListPool.take(bytes); }
void attrList::operator delete(void* p, std::size_t bytes) { attrListPool.give(p, bytes); }

attribute::attribute() : text(0) {
    hJust = 'l';
    value = emptyValue();
}

attribute::attribute(const attribute& other)
    : text(other),
      flags(other.flags & ~ATTR_BORROWED),
      id(other.id),
      mask(other.mask),
      value(copiedValue(other.value)),
      valueLayer(other.valueLayer),
      savedLayer(other.savedLayer) {}

attribute::~attribute() { releaseValue(value); }

void attribute::initById(int wanted, const char* v, int layerArg) {
    const predefinedAttribute& row = predefinedRow(wanted);
    flags = row.flags | (row.deletable ? ATTR_DELETABLE : 0u);
    mask = 0;
    id = (wanted >= 0 && wanted < ATTR_PREDEFINED_COUNT) ? wanted : -1;
    // Without an id the attribute is not bound to a row (lookups by id never find it).
    if (id < 0) flags &= ~ATTR_PREDEFINED;
    valueLayer = row.shown ? row.layer : 0;
    if (layerArg != LAYER_ATTRIBUTES) valueLayer = layerArg;
    savedLayer = valueLayer ? valueLayer : layerArg;
    useStaticString(row.name);
    std::string v2 = cutAt(v, "\r\n");
    setValue(v2.c_str());
}

void attribute::initByName(const char* n, const char* v) {
    const std::string name = cutAt(n, "=\r\n");
    const int found = predefinedIdOf(name.c_str());
    if (found >= 0) {
        initById(found, v, LAYER_ATTRIBUTES);
        return;
    }
    flags = ATTR_CHANGEABLE;
    mask = 0;
    id = -1;
    valueLayer = savedLayer = LAYER_ATTRIBUTES;
    if (const char* shared = sharedName(name)) useStaticString(shared);
    else setString(name.c_str());
    std::string v2 = cutAt(v, "\r\n");
    setValue(v2.c_str());
}

attribute* attribute::attributeById(int wanted, const char* v, int layerArg) {
    auto* a = new attribute;
    a->initById(wanted, v, layerArg);
    return a;
}

attribute* attribute::attributeByName(const char* n, const char* v) {
    auto* a = new attribute;
    a->initByName(n, v);
    return a;
}

attribute* attribute::attributeFromRecord(char* line, int* status) {
    auto* a = new attribute;
    const int st = a->parseAttribute(line);
    if (status) *status = st;
    return a;
}

int attribute::setValue(const char* v) {
    if (v == value) return 0;
    if (hasLineEnd(v)) return 1;
    char* copy = strDup(v ? v : "");
    releaseValue(value);
    value = copy;
    updateExtent();
    return 0;
}

int attribute::setName(const char* n) {
    if (n && std::strpbrk(n, "=\r\n")) return 1;
    setString(n);
    updateExtent();
    return 0;
}

int attribute::getId(int* out) const {
    if (!isPredefined()) return 0;
    if (out) *out = id;
    return 1;
}

int attribute::bindPredefined(int* outId, int* outLayer) {
    const int found = predefinedIdOf(name());
    if (found < 0) return 0;
    flags |= ATTR_PREDEFINED;
    id = found;
    if (outId) *outId = found;
    if (outLayer) *outLayer = rows[found].layer;
    return 1;
}

int attribute::sameAs(const attribute* other) const {
    if (!other) return 0;
    if (id != -1 && id == other->id) return 1;
    return strcasecmp(name(), other->name()) == 0 ? 1 : 0;
}

int attribute::valueEquals(const attribute* other) const {
    return other && std::strcmp(value, other->value) == 0 ? 1 : 0;
}

int attribute::matchesPattern(const attribute* pattern) const {
    if (!pattern || strcasecmp(name(), pattern->name()) != 0) return 0;
    return wildcardMatch(pattern->value, value) ? 1 : 0;
}

void attribute::resetDisplay() {
    valueLayer = 0;
    setLayer(0);
}

void attribute::getDisplay(int* vLayer, int* nLayer, int* o, int* h, int* v, long* sz) const {
    if (vLayer) *vLayer = valueLayer;
    if (nLayer) *nLayer = layer;
    if (o) *o = orient;
    if (h) *h = hJust;
    if (v) *v = vJust;
    if (sz) *sz = size;
}

void attribute::setDisplay(int vLayer, int nLayer, int o, int h, int v, long sz) {
    valueLayer = vLayer;
    if (vLayer) savedLayer = vLayer;
    setLayer(nLayer);
    orient = (o == 'd' || o == 'h' || o == 'u' || o == 'v') ? o : 'h';
    hJust = h;
    vJust = v;
    size = sz;
    flags &= ~ATTR_DERIVED;
    updateExtent();
}

int attribute::copyFrom(const attribute* o, int withText) {
    if (!o) return 1;
    if (o == this) return 0;
    flags = o->flags & ~ATTR_BORROWED;
    id = o->id;
    mask = o->mask;
    valueLayer = o->valueLayer;
    savedLayer = o->savedLayer;
    char* copy = copiedValue(o->value);
    releaseValue(value);
    value = copy;
    if (withText) text::copyFrom(*o);
    return 0;
}

int attribute::copyPlacement(const attribute* o) {
    if (!o) return 1;
    valueLayer = o->valueLayer;
    setLayer(o->layer);
    savedLayer = o->savedLayer;
    anchor = o->anchor;
    orient = o->orient;
    hJust = o->hJust;
    vJust = o->vJust;
    size = o->size;
    extent = o->extent;
    return 0;
}

int attribute::isDisplayed() const {
    const layerTable& t = theLayers();
    const bool hasValue = value && *value;
    if (layer == 0) {
        if (valueLayer == 0 || !hasValue) return 0;
        return t.isVisible(valueLayer) || t.isVisible(0) ? 1 : 0;
    }
    if (layer == LAYER_VALUEDEF) return t.isVisible(valueLayer) && hasValue ? 1 : 0;
    return t.isVisible(valueLayer) || t.isVisible(layer) ? 1 : 0;
}

char* attribute::displayText(char* buf, int len) const {
    if (!buf || len < 1) return nullptr;
    const bool hasValue = value && *value;
    if (!isDisplayed() || (layer == LAYER_VALUEDEF && !hasValue)) return nullptr;
    int n = 0;
    auto put = [&](const char* s) {
        while (*s && n < len - 1) buf[n++] = *s++;
    };
    if (layer != 0 && *name()) {
        put(name());
        put("=");
    }
    if (valueLayer != 0 && hasValue) put(value);
    buf[n] = 0;
    return buf;
}

void attribute::nextOrientation() {
    switch (orient) {
    case 'h': orient = 'u'; break;
    case 'u': orient = 'v'; break;
    default: orient = 'h'; break;
    }
}

void attribute::layout(point* origin, point* pivot, int angle, int mirror, box* out) {
    if (!out) return;
    *out = box{};
    displaySubstitute sub(this);
    if (!sub.shown) return;
    point off = ownerOffset(origin, pivot);
    if (flags & ATTR_RELATIVE) layoutBox(out, &off, pivot, angle, mirror);
    else uprightBox(out, &off, pivot, angle, mirror);
}

void attribute::updateExtent() {
    if (!measuringDevice() || !isDisplayed()) return;
    box b;
    {
        displaySubstitute sub(this);
        if (!sub.shown || !*sub.shown) return;
        layoutBox(&b, nullptr, nullptr, 0, 0);
    }
    extent = box{b.x1 - anchor.x, b.y1 - anchor.y, b.x2 - anchor.x, b.y2 - anchor.y};
}

namespace {

int meets(attribute* a, box* clip, point* origin, point* pivot, int angle, int mirror) {
    if (!clip) return 1;
    box b;
    a->layout(origin, pivot, angle, mirror, &b);
    return b.intersect(*clip);
}

}  // namespace

int attribute::draw(drawenv* dev, point* origin, point* pivot, int angle, int mirror, box* clip, int drawIt) {
    if (!isDisplayed() || !meets(this, clip, origin, pivot, angle, mirror)) return 0;
    displaySubstitute sub(this);
    if (!sub.shown) return 0;
    point off = ownerOffset(origin, pivot);
    if (flags & ATTR_RELATIVE) {
        if (drawIt) return text::draw(dev, &off, pivot, angle, mirror, 1, 0, 1, nullptr);
        return text::eraseAt(dev, &off, pivot, angle, mirror);
    }
    return drawUpright(dev, &off, pivot, angle, mirror, drawIt);
}

int attribute::drawTurning(drawenv* dev, point* origin, point* pivot, int angle, int mirror, box* clip, int drawIt) {
    if (!isDisplayed() || !meets(this, clip, origin, pivot, angle, mirror)) return 0;
    displaySubstitute sub(this);
    if (!sub.shown) return 0;
    point off = ownerOffset(origin, pivot);
    if (drawIt) return text::draw(dev, &off, pivot, angle, mirror, 1, 0, 1, nullptr);
    return text::eraseAt(dev, &off, pivot, angle, mirror);
}

void attribute::drawObsolete(drawenv* dev, point* origin, int obsoleteLayer) {
    if (valueLayer == 0 || !theLayers().isVisible(savedLayer)) return;
    layerProps& obsolete = theLayers().layer(obsoleteLayer);
    const displayInfo& own = theLayers().layer(savedLayer).info;
    if (obsolete.info.FontName != own.FontName || obsolete.info.FontHeight != own.FontHeight) {
        displayInfo d = obsolete.info;
        d.FontName = own.FontName;
        d.FontHeight = own.FontHeight;
        obsolete.setDisplayInfo(d);
    }
    const int wasValue = valueLayer, wasSaved = savedLayer;
    valueLayer = savedLayer = obsoleteLayer;
    draw(dev, origin, nullptr, 0, 0, nullptr, 1);
    valueLayer = wasValue;
    savedLayer = wasSaved;
}

int attribute::drawSelected(drawenv* dev, point* offset, box* clip) {
    if (!isDisplayed() || !meets(this, clip, offset, nullptr, 0, 0)) return 0;
    displaySubstitute sub(this);
    if (!sub.shown || !*sub.shown) return 0;
    return text::drawSelected(dev, offset, nullptr);
}

int attribute::invalidate(drawenv* dev, point* origin, point* pivot, int angle, int mirror, box* inside) {
    if (!dev || !isDisplayed()) return 0;
    box b;
    layout(origin, pivot, angle, mirror, &b);
    if (inside && b.strictlyInside(*inside)) return 0;
    dev->invalidate(&b, 0);
    return 0;
}

int attribute::hitTest(point* p, point* origin, point* pivot, int angle, int mirror, pickRecord* out) {
    pickRecord local;
    pickRecord* r = out ? out : &local;
    r->rank = r->distanceToBounds = r->distanceFromCentre = r->distanceToShape = pickUnset;
    if (!p || !isDisplayed()) return 0;
    box b;
    layout(origin, pivot, angle, mirror, &b);
    if (!b.containsPoint(*p)) return 0;
    r->rank = 0;
    r->distanceToBounds = b.distanceToPoint(*p);
    r->distanceFromCentre = b.distanceFromCenter(*p);
    r->distanceToShape = r->distanceToBounds;
    return 1;
}

int attribute::intersects(box* r, point* origin, point* pivot, int angle, int mirror) {
    if (!r || !isDisplayed()) return 0;
    box b;
    layout(origin, pivot, angle, mirror, &b);
    b.normalize();
    box other = *r;
    other.normalize();
    return b.intersect(other);
}

void attribute::moveBy(int dx, int dy, point* origin, point* pivot, int angle, int mirror) {
    if (!angle && !mirror) {
        anchor.x += dx;
        anchor.y += dy;
        return;
    }
    point off = ownerOffset(origin, pivot);
    moveInOwnerFrame(dx, dy, &off, pivot, angle, mirror);
}

void attribute::placement(point* out, point* origin, point* pivot, int angle, int mirror) {
    if (!out) return;
    *out = anchor;
    if (origin) {
        out->x += origin->x;
        out->y += origin->y;
    }
    if (!angle && !mirror) return;
    displaySubstitute sub(this);
    if (!sub.shown || !*sub.shown) return;
    uprightPosition(origin, pivot, angle, mirror, out, nullptr);
}

int attribute::relayout(point* origin, point* pivot, int angle, int mirror) {
    if ((!angle && !mirror) || !measuringDevice() || !isDisplayed()) return 0;
    displaySubstitute sub(this);
    if (!sub.shown || !*sub.shown) return 0;
    point d = ownerOffset(origin, pivot);
    const point o = origin ? *origin : point{};
    point p{anchor.x + d.x, anchor.y + d.y};
    rotatePoint(&p, o, 0, 0, angle, mirror);

    int ascent = 0, leading = 0;
    measure(sub.shown, 0, nullptr, nullptr, &ascent, nullptr, nullptr, &leading);
    const int h = ascent - leading;
    box turning;
    layoutBox(&turning, &d, pivot, 0, mirror);
    const int w = turning.x2 - turning.x1;
    const point centre{turning.x1 + w / 2, turning.y1 + h / 2};
    const int sx = p.x < centre.x ? -1 : 1;
    const int sy = p.y > centre.y ? -1 : 1;
    correctUpright(&p, angle, h, w, sx, sy);
    point q{anchor.x + d.x, anchor.y + d.y};
    uprightPosition(&d, pivot, angle, mirror, &q, nullptr);
    if (p.equals(q)) return 0;
    moveInOwnerFrame(p.x - q.x, p.y - q.y, &d, pivot, angle, mirror);
    return 1;
}

int attribute::moveTo(point* p) {
    if (p) anchor = *p;
    return 0;
}

int attribute::drawInverted(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) {
    if (!dev || !isDisplayed()) return 0;
    box b;
    layout(offset, pivot, angle, mirrored, &b);
    const int rop = dev->setRasterOp(ROP_INVERT);
    dev->drawRect(&b);
    dev->setRasterOp(rop);
    return 0;
}

int attribute::writeAttributeLine(zfile* f) {
    if (!f || (flags & ATTR_DERIVED)) return 0;
    char kind = 'u';
    if (isPredefined()) kind = (flags & ATTR_FIXED) ? 'x' : (flags & ATTR_AUTOMATIC) ? 'a' : 's';
    const char* p = (flags & ATTR_CHANGEABLE) ? "" : "p";
    const char* r = (flags & ATTR_RELATIVE) ? "r" : "";
    const char* fx = (flags & ATTR_FIXEDPOS) ? "f" : "";
    zfileLine line(f);
    line << "a " << mask << ' ' << kind << p << r << fx << ' ' << valueLayer;
    if (valueLayer != savedLayer) line << ':' << savedLayer;
    // The name ends at '=' and the value at the line: a text that holds them (only reachable by
    // setting the fields directly) is written up to that character.
    const char* n = name();
    line << ' ' << layer << ' ' << anchor.x << ' ' << anchor.y << ' ' << static_cast<char>(orient)
         << static_cast<char>(hJust) << static_cast<char>(vJust) << ' ' << size << ' '
         << std::string_view(n, lengthBefore(n, "=\r\n")) << '=';
    if (!isBiasValue()) line << std::string_view(value ? value : "", lengthBefore(value, "\r\n"));
    line << '\n';
    return line.end();
}

int attribute::writeRecord(zfile* f) { return writeAttributeLine(f); }

int attribute::getBounds(int* x1, int* y1, int* x2, int* y2) {
    if (extent.x1 == extent.x2 && extent.y1 == extent.y2) updateExtent();
    if (extent.x1 == extent.x2 && extent.y1 == extent.y2) return 1;
    if (x1) *x1 = extent.x1;
    if (y1) *y1 = extent.y1;
    if (x2) *x2 = extent.x2;
    if (y2) *y2 = extent.y2;
    return 0;
}

int attribute::distanceFromCentre(point* p, point* offset, point* pivot, int angle, int mirrored) {
    if (!p || !isDisplayed()) return pickUnset;
    box b;
    layout(offset, pivot, angle, mirrored, &b);
    return b.distanceFromCenter(*p);
}

int attribute::distanceToBounds(point* p, point* offset, point* pivot, int angle, int mirrored) {
    if (!p || !isDisplayed()) return pickUnset;
    box b;
    layout(offset, pivot, angle, mirrored, &b);
    return b.distanceToPoint(*p);
}

int attribute::distanceToShape(point* p, point* offset, point* pivot, int angle, int mirrored) {
    return distanceFromCentre(p, offset, pivot, angle, mirrored);
}

namespace {

// Splits the next white-space-delimited field off *p, terminating it in place. Answers the field,
// or null when none is left; *ended is set when the field ran to the end of the text.
char* nextField(char*& p, bool* ended) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) return nullptr;
    char* start = p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    *ended = *p == 0;
    if (*p) *p++ = 0;
    return start;
}

long toLong(const char* s) {
    long v = 0;
    return plainDecimal(s, &v) ? v : std::strtol(s, nullptr, 10);
}

// nextField for a field read as a number: *value is what toLong gives for the field, a plain
// number (sign and up to 18 digits) added up while the field is cut off.
char* nextNumberField(char*& p, bool* ended, long* value) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) return nullptr;
    char* start = p;
    const char* digits = p + (*p == '-' || *p == '+');
    const char* q = digits;
    long v = 0;
    while (q - digits < 18 && *q >= '0' && *q <= '9') v = v * 10 + (*q++ - '0');
    p += q - start;
    while (*p && *p != ' ' && *p != '\t') ++p;
    const bool plain = q > digits && p == q;
    *ended = *p == 0;
    if (*p) *p++ = 0;
    *value = plain ? (*start == '-' ? -v : v) : std::strtol(start, nullptr, 10);
    return start;
}

// The fields of an attribute line of the usual shape: "a <mask> <kind> <value layer>[:<saved
// layer>] <name layer> <x> <y> <letters> <size> <name>=<value>" with the plain fields of
// itemsupport.h, a mask without a sign and no line end in the name or value.
struct usualAttributeLine {
    int mask = 0, valueLayer = 0, savedLayer = 0, nameLayer = 0, x = 0, y = 0, size = 0;
    const char* kind = nullptr;
    const char* letters = nullptr;
    int lettersLength = 0;
    char* name = nullptr;
    char* eq = nullptr;          // the '=' ending the name, or null when the line has none
    std::size_t restLength = 0;  // the bytes of the name, '=' and value
};

// True and *out the fields when the line has the usual shape; the line is not changed.
bool readUsualAttributeLine(char* line, usualAttributeLine* out) {
    if (line[0] != 'a' || line[1] != ' ' || line[2] == '-') return false;
    const char* p = line + 2;
    int kindLength = 0;
    if (!plainFieldNumber(&p, &out->mask) || *p++ != ' ') return false;
    out->kind = p;
    if (!plainFieldToken(&p, &kindLength) || *p++ != ' ') return false;
    // The value layer, then ':' and the saved layer where they differ.
    const char* digits = p;
    int layer = 0;
    for (unsigned d; p - digits < 9 && (d = static_cast<unsigned char>(*p) - 48u) <= 9; ++p)
        layer = layer * 10 + static_cast<int>(d);
    if (p == digits) return false;
    out->valueLayer = layer;
    if (*p == ':') {
        ++p;
        if (!plainFieldNumber(&p, &out->savedLayer)) return false;
    } else {
        out->savedLayer = layer;
    }
    if (*p++ != ' ' || !plainFieldNumber(&p, &out->nameLayer) || *p++ != ' ' || !plainFieldNumber(&p, &out->x) ||
        *p++ != ' ' || !plainFieldNumber(&p, &out->y) || *p++ != ' ')
        return false;
    out->letters = p;
    if (!plainFieldToken(&p, &out->lettersLength) || *p++ != ' ' || !plainFieldNumber(&p, &out->size) || *p++ != ' ')
        return false;
    // The name and value: the rest of the line, which holds no line end.
    char* rest = line + (p - line);
    const std::size_t length = std::strlen(rest);
    if (std::memchr(rest, '\r', length) || std::memchr(rest, '\n', length)) return false;
    out->name = rest;
    out->eq = static_cast<char*>(std::memchr(rest, '=', length));
    out->restLength = length;
    return true;
}

}  // namespace

int attribute::parseAttribute(char* line) {
    if (!line || !*line) return msgAttributeInvalidFormat;
    // What both readings of the line give the attribute (made part of each reading: a call with
    // its thirteen arguments cost about as much as what it does).
    const auto take = [this](unsigned newMask, const char* kindWord, int newValueLayer, int newSavedLayer,
                             int nameLayer, int x, int y, int o, int h, int v, long sz, std::string_view newName,
                             std::string_view newValue) __attribute__((always_inline)) {
        mask = newMask;
        valueLayer = newValueLayer;
        savedLayer = newSavedLayer;
        char* copy = heldValue(newValue);
        releaseValue(value);
        value = copy;
        // The placement's fields set here (an attribute's origin is its anchor; the letters are all
        // set by setLetters): every attribute read passes here.
        setLayer(nameLayer);
        anchor = point{x, y};
        size = sz < 1 ? 100 : sz;
        const int status = setLetters(o, h, v);

        const int found = predefinedIdOfName(newName.data(), newName.size());
        if (found >= 0) {
            id = found;
            flags |= ATTR_PREDEFINED;
            useStaticString(rows[found].name);
        } else if (const char* shared = sharedName(newName)) {
            useStaticString(shared);
        } else {
            setString(newName.data());
        }

        if (kindWord[0] == 'a') flags |= ATTR_AUTOMATIC;
        else if (kindWord[0] == 'x') flags |= ATTR_FIXED;
        const char* k = kindWord + 1;
        if (*k == 'p') {
            flags &= ~ATTR_CHANGEABLE;
            ++k;
        }
        if (*k == 'r') {
            flags |= ATTR_RELATIVE;
            ++k;
        }
        if (*k == 'f') {
            flags |= ATTR_FIXEDPOS;
            textFlags |= 1;
        }
        return status ? 1 : 0;
    };
    // Nearly every line has the usual shape and is read where it stands. (The kind and the letters
    // are then ended by a blank, not cut off: neither is read past its first blank.)
    if (usualAttributeLine u; readUsualAttributeLine(line, &u)) {
        std::string_view newName(u.name, u.restLength);
        std::string_view newValue("");
        if (u.eq) {
            *u.eq = 0;
            newName = std::string_view(u.name, static_cast<std::size_t>(u.eq - u.name));
            newValue = std::string_view(u.eq + 1, u.restLength - newName.size() - 1);
        }
        const int o = u.letters[0];
        const int h = u.lettersLength > 1 ? u.letters[1] : 0;
        const int v = u.lettersLength > 2 ? u.letters[2] : 0;
        return take(static_cast<unsigned>(u.mask), u.kind, u.valueLayer, u.savedLayer, u.nameLayer, u.x, u.y, o, h, v,
                    u.size, newName, newValue);
    }
    // The rest of the record ends at the line end.
    line[std::strcspn(line, "\r\n")] = 0;
    char* p = line + 1;
    // Fields: mask, kind, value layer[:saved layer], name layer, x, y, letters, size; the four
    // plain numbers among them are added up as they are cut off.
    char* field[8];
    long number[8] = {};
    bool ended = false;
    for (int i = 0; i < 8; ++i) {
        const bool isNumber = i == 3 || i == 4 || i == 5 || i == 7;
        if (ended || !(field[i] = isNumber ? nextNumberField(p, &ended, &number[i]) : nextField(p, &ended)))
            return msgAttributeInvalidFormat;
    }
    if (ended) return msgAttributeInvalidFormat;

    long plainMask = 0;
    const unsigned newMask = plainDecimal(field[0], &plainMask)
                                 ? static_cast<unsigned>(plainMask)
                                 : static_cast<unsigned>(std::strtoul(field[0], nullptr, 10));
    const char* kindWord = field[1];
    int newValueLayer = 0, newSavedLayer = 0;
    char* colon = std::strchr(field[2], ':');
    if (colon) {
        *colon = 0;
        newValueLayer = static_cast<int>(toLong(field[2]));
        newSavedLayer = static_cast<int>(toLong(colon + 1));
    } else {
        newValueLayer = newSavedLayer = static_cast<int>(toLong(field[2]));
    }
    const int nameLayer = static_cast<int>(number[3]);
    const int x = static_cast<int>(number[4]);
    const int y = static_cast<int>(number[5]);
    const char* letters = field[6];
    const long sz = number[7];

    // Name and value: the rest of the line, split at the first '='.
    // The name is cut off in the line itself, which the fields above have cut already.
    char* eq = std::strchr(p, '=');
    const char* newValue = eq ? eq + 1 : "";
    if (eq) *eq = 0;
    const char* newName = p;
    const int o = letters[0];
    const int h = o ? letters[1] : 0;
    const int v = h ? letters[2] : 0;
    return take(newMask, kindWord, newValueLayer, newSavedLayer, nameLayer, x, y, o, h, v, sz, newName, newValue);
}

// --- attrList --------------------------------------------------------------------------------

attribute* attrList::findByName(const char* name, unsigned maskBits) const {
    if (!name) return nullptr;
    for (list2pNode* n = head; n; n = n->next) {
        attribute* a = at(n);
        if (strcasecmp(a->name(), name) == 0 && (!maskBits || (a->mask & maskBits))) return a;
    }
    return nullptr;
}

attribute* attrList::findById(int wanted, unsigned maskBits) const {
    for (list2pNode* n = head; n; n = n->next) {
        attribute* a = at(n);
        if (a->isPredefined() && a->id == wanted && (!maskBits || (a->mask & maskBits))) return a;
    }
    return nullptr;
}

attribute* attrList::findMatch(const attribute* a, unsigned maskBits) const {
    if (!a) return nullptr;
    return a->isPredefined() ? findById(a->id, maskBits) : findByName(a->name(), maskBits);
}

const char* attrList::getValueById(int wanted) const {
    attribute* a = findById(wanted);
    return a ? a->value : nullptr;
}

int attrList::indexOf(const attribute* a) const {
    int i = 0;
    for (list2pNode* n = head; n; n = n->next, ++i) {
        if (n->data == a) return i;
    }
    return -1;
}

void attrList::prependMarked(attribute* a) {
    list2p::prepend(a);
    if (!mark) mark = a;
}

void attrList::add(attribute* a) {
    if (a->flags & ATTR_SYMBOL_OWNED) prependMarked(a);
    else append(a);
}

int attrList::copyAll(const attrList* other) {
    if (!other) return 1;
    for (list2pNode* n = other->head; n; n = n->next) list2p::append(n->data);
    mark = other->mark;
    return 0;
}

int attrList::borrowAll(const attrList* other) {
    if (!other) return 1;
    list2pPos pos = nullptr;
    attribute* lastBorrowed = nullptr;
    for (list2pNode* n = other->head; n; n = n->next) {
        attribute* a = other->at(n);
        a->flags |= ATTR_BORROWED;
        if (!pos) pos = list2p::prepend(a);
        else insertAfter(a, pos);
        lastBorrowed = a;
    }
    if (lastBorrowed) mark = lastBorrowed;
    return 0;
}

attribute* attrList::moveTo(attribute* a, attrList* to) {
    if (!a || !to) return nullptr;
    const bool shared = isShared(a) != 0;
    remove(a);
    attribute* moved = shared ? a->cloneAttribute() : a;
    to->append(moved);
    return moved;
}

int attrList::isShared(const attribute* a) const {
    if (!mark) return 0;
    for (list2pNode* n = head; n; n = n->next) {
        if (n->data == a) return 1;
        if (n->data == mark) return 0;
    }
    return 0;
}

int attrList::remove(attribute* a) {
    list2pPos pos = nullptr;
    if (!find(a, pos)) return 1;
    removeAt(pos);
    return 0;
}

void attrList::removeAt(list2pPos& pos) {
    if (!pos) return;
    if (pos->data == mark) mark = pos->prev ? at(pos->prev) : nullptr;
    list2p::removeAt(pos);
}

attribute* attrList::removeCurrent(list2pIter& it) {
    list2pPos pos = it.current;
    if (!pos) return nullptr;
    removeAt(pos);
    it.current = pos;
    return at(pos);
}

int attrList::removeAndDelete(attribute* a) {
    list2pPos pos = nullptr;
    if (!find(a, pos)) return 1;
    const int own = !isShared(a);
    removeAt(pos);
    if (own && !a->isInstanceAttribute() && !(a->flags & ATTR_SYMBOL_OWNED)) delete a;
    return 0;
}

int attrList::deleteOne(attribute* a) {
    if (remove(a)) return 1;
    delete a;
    return 0;
}

int attrList::deleteAt(int index) {
    if (index < 0 || index > last) return 1;
    list2pPos pos = head;
    for (int i = 0; i < index && pos; ++i) pos = pos->next;
    if (!pos) return 1;
    attribute* a = at(pos);
    removeAt(pos);
    delete a;
    return 0;
}

void attrList::ownAll() {
    if (!mark) {
        for (list2pNode* n = head; n; n = n->next) at(n)->flags &= ~ATTR_BORROWED;
        return;
    }
    list2pPos pos = head;
    while (pos) {
        attribute* a = at(pos);
        const bool atMark = a == mark;
        const bool replace = (a->flags & ATTR_BORROWED) && !(a->flags & ATTR_SYMBOL_OWNED) && !a->isInstanceAttribute();
        a->flags &= ~ATTR_BORROWED;
        if (replace) {
            append(a->cloneAttribute());
            removeAt(pos);  // moves on; a removed mark moves back
        } else {
            pos = pos->next;
        }
        if (atMark) break;
    }
}

int attrList::copyAsOwn(const attrList* other) {
    if (!other) return 1;
    list2pPos pos = nullptr;
    attribute* lastShared = nullptr;
    for (list2pNode* n = other->head; n; n = n->next) {
        attribute* a = other->at(n);
        if (!(a->flags & ATTR_SYMBOL_OWNED) && !a->isInstanceAttribute()) {
            append(a->cloneAttribute());
            continue;
        }
        a->flags |= ATTR_BORROWED;
        if (!pos) pos = list2p::prepend(a);
        else insertAfter(a, pos);
        lastShared = a;
    }
    if (lastShared) mark = lastShared;
    return 0;
}

int attrList::merge(attribute* a) {
    if (!a) return 0;
    for (list2pNode* n = head; n; n = n->next) {
        attribute* e = at(n);
        const bool same = (e->id != -1 && e->id == a->id) || (*a->name() && strcasecmp(e->name(), a->name()) == 0);
        if (same) return std::strcmp(e->value, a->value) == 0 ? 1 : 2;
    }
    append(a);
    return 0;
}

const char* attrList::getValueByName(const char* name, unsigned maskBits) const {
    attribute* a = findByName(name, maskBits);
    return a && a->value && *a->value ? a->value : nullptr;
}

int attrList::write(zfile* f, unsigned excludeFlags) const {
    for (list2pNode* n = head; n; n = n->next) {
        attribute* a = at(n);
        if (a->isInstanceAttribute() || (a->flags & excludeFlags)) continue;
        if (int e = a->writeRecord(f)) return e;
    }
    return 0;
}

void attrList::translateAll(point* delta) {
    for (list2pNode* n = head; n; n = n->next) at(n)->translate(delta);
}

void attrList::rotateAll(point* pivot) {
    for (list2pNode* n = head; n; n = n->next) at(n)->rotate90(pivot, 0);
}

void attrList::drawAll(drawenv* dev, int drawIt) {
    point origin;
    for (list2pNode* n = head; n; n = n->next) at(n)->draw(dev, &origin, nullptr, 0, 0, nullptr, drawIt);
}

void attrList::drawAllAt(drawenv* dev, point* origin, point* pivot, int angle, int mirror, box* clip, int drawIt) {
    for (list2pNode* n = head; n; n = n->next) at(n)->draw(dev, origin, pivot, angle, mirror, clip, drawIt);
}

void attrList::invalidateAll(drawenv* dev, point* origin, point* pivot, int angle, int mirror, box* inside) {
    for (list2pNode* n = head; n; n = n->next) at(n)->invalidate(dev, origin, pivot, angle, mirror, inside);
}

int attrList::unionBox(point* origin, point* pivot, int angle, int mirror, box* out) const {
    if (!out) return 0;
    *out = box{};
    int any = 0;
    for (list2pNode* n = head; n; n = n->next) {
        attribute* a = at(n);
        if (!a->isShown()) continue;
        box b;
        a->layout(origin, pivot, angle, mirror, &b);
        if (!any) *out = b;
        else out->unite(b);
        any = 1;
    }
    return any;
}

namespace {

// Lines read again. An item's attribute lines come again from item to item: the kinds of a symbol
// share their TEMPLATE, VALUE and MODEL lines, and their REFDES lines but for the value; a wire's
// label line comes again on its segment. What a line gives depends on its bytes alone, and on the
// rest after the '=' ending the name only for the value. So a line gives a copy of the attribute
// kept for a line of the same bytes, else a copy of the one kept for a line of the same head (its
// bytes up to that '=') with its own value held as a reading holds it (heldValue); either is what
// reading the line gives, for a fraction of the reading. A line or head is kept when met a second
// time in its slot, and only its bytes are left there the first time. A slot whose attribute was
// copied since a new line last passed it keeps it for one more new line, so that the lines met
// once do not push the repeated ones out. The kept attributes lie in the slots, not in the pool,
// so a reading counts no attribute more than before.
struct keptLine {
    static constexpr std::size_t maxLength = 96;
    std::uint32_t length = 0;  // of the bytes; 0: none
    bool kept = false;         // `made` holds the attribute of a line of these bytes
    bool copied = false;       // a copy was given since a new line last passed the slot
    // With `kept`: one past the bytes' first '=' (0: none), where a copy ends the line's name. In
    // the room the flags leave before the bytes, so that a slot is no larger for it.
    std::uint8_t eqEnd = 0;
    char bytes[maxLength];
    alignas(attribute) unsigned char made[sizeof(attribute)];

    attribute* keptAttribute() { return std::launder(reinterpret_cast<attribute*>(made)); }
    bool holds(std::string_view key) const {
        return length == key.size() && std::memcmp(bytes, key.data(), key.size()) == 0;
    }
    // Leaves the key's bytes in the slot, unless the slot keeps an attribute copied since a new
    // line last passed it: false then.
    bool take(std::string_view key) {
        if (kept && std::exchange(copied, false)) return false;
        if (kept) keptAttribute()->~attribute();
        kept = false;
        length = static_cast<std::uint32_t>(key.size());
        std::memcpy(bytes, key.data(), key.size());
        return true;
    }
    void keep(const attribute& a, std::size_t eqAt) {
        ::new (made) attribute(a);
        kept = true;
        eqEnd = static_cast<std::uint8_t>(eqAt);
    }
};
static_assert(keptLine::maxLength + 1 <= 0xFF, "a kept line's '=' lies within the reach of eqEnd");
constexpr std::size_t keptLineSlots = 256;
keptLine wholeLines[keptLineSlots];
keptLine lineHeads[keptLineSlots];

// A line's slot by its eight-byte words summed and spread once (every 'a' line read is placed so):
// a slot only saves readings, so lines that meet in one cost a reading, never a wrong attribute.
keptLine& slotOf(keptLine* table, std::string_view key) {
    std::uint64_t sum = key.size();
    const char* p = key.data();
    std::size_t n = key.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        sum += w;
    }
    if (n) {
        // Turned, so that the bytes it shares with the last word do not add up in its places.
        const std::uint64_t w = lastWord(key);
        sum += (w << 7) | (w >> 57);
    }
    static_assert(keptLineSlots == 256, "the slot is the top byte of the spread sum");
    return table[(sum * 0x9E3779B97F4A7C15ull) >> 56];
}

// Whether the reading of a line whose bytes were `before` (at least its head) took the name up to
// the line's first '=' (`eq`, when it has one; else the whole line) and the rest for the value,
// and changed no byte of the head but that '=', set to 0.
bool readAsHeadAndValue(const char* line, const char* before, std::size_t headLength, bool eq, std::string_view value,
                        const attribute& a) {
    for (std::size_t i = 0; i + 1 < headLength; ++i)
        if (line[i] != before[i]) return false;
    return line[headLength - 1] == (eq ? 0 : before[headLength - 1]) && value == a.value;
}

// The attribute of an 'a' line, read or copied (see keptLine); *status as attributeFromRecord
// gives it, and the line is left as its reading leaves it.
attribute* attributeOfLine(char* line, int* status) {
    const std::size_t length = std::strlen(line);
    if (length == 0 || length > keptLine::maxLength) return attribute::attributeFromRecord(line, status);

    // A line met again ends its name where the kept one did: its '=' is not looked for.
    keptLine& whole = slotOf(wholeLines, {line, length});
    const bool wholeAgain = whole.holds({line, length});
    if (wholeAgain && whole.kept) {
        whole.copied = true;
        if (whole.eqEnd) line[whole.eqEnd - 1] = 0;
        *status = 0;
        attribute* kept = whole.keptAttribute();
        auto* a = new attribute(*kept);
        // The value is looked for among the shared ones as a reading looks for it, until it is
        // one of them (see heldValue).
        if (!isSharedText(a->value)) {
            if (const char* shared = sharedValue(a->value)) {
                releaseValue(a->value);
                a->value = const_cast<char*>(shared);
                releaseValue(kept->value);
                kept->value = const_cast<char*>(shared);
            }
        }
        return a;
    }
    const bool wholeTaken = wholeAgain || whole.take({line, length});
    auto* eq = static_cast<char*>(std::memchr(line, '=', length));
    const std::size_t headLength = eq ? static_cast<std::size_t>(eq - line) + 1 : length;
    const std::string_view value(line + headLength, length - headLength);

    // A head is looked at only when the value holds no line end (the reading then takes the
    // line by its fields, not by the head's bytes).
    keptLine* head = nullptr;
    bool headAgain = false;
    if (eq && !std::memchr(value.data(), '\r', value.size()) && !std::memchr(value.data(), '\n', value.size())) {
        head = &slotOf(lineHeads, {line, headLength});
        headAgain = head->holds({line, headLength});
    }
    attribute* a = nullptr;
    if (headAgain && head->kept) {
        head->copied = true;
        *eq = 0;
        *status = 0;
        // The kept value is a shared one (see below), which the copy takes when it is the line's.
        a = new attribute(*head->keptAttribute());
        if (value != a->value) a->value = heldValue(value);
    } else {
        const bool headTaken = head && (headAgain || head->take({line, headLength}));
        a = attribute::attributeFromRecord(line, status);
        if (*status) return a;
        if (headAgain && headTaken && readAsHeadAndValue(line, head->bytes, headLength, true, value, *a)) {
            head->keep(*a, headLength);
            attribute* kept = head->keptAttribute();
            if (!isSharedText(kept->value)) {
                releaseValue(kept->value);
                kept->value = emptyValue();
            }
        }
        if (!wholeTaken || !readAsHeadAndValue(line, whole.bytes, headLength, eq, value, *a)) return a;
    }
    if (wholeAgain) whole.keep(*a, eq ? headLength : 0);
    return a;
}

}  // namespace

char* attrList::read(zfile* f, char* line, int len, int* err, unsigned extraFlags) {
    int local = 0;
    int* e = err ? err : &local;
    *e = 0;
    while (skipRecordLetter(line, 'a')) {
        int status = 0;
        attribute* a = attributeOfLine(line, &status);
        if (status) {
            delete a;
            *e = status;
            return nullptr;
        }
        append(a);
        addReadFlags(a, extraFlags);
        if (!f || !f->readLine(line, len, e)) return nullptr;
    }
    return line;
}

int attrList::replaceInPlace(attribute* old, attribute* replacement) {
    list2pPos pos = nullptr;
    if (!find(old, pos)) return 1;
    pos->data = replacement;
    if (mark == old) mark = replacement;
    return 0;
}

void attrList::dropAppended() {
    // The whole list is emptied below: the own attributes are deleted where they stand, without
    // unlinking each node first (every item's list goes this way when a page is let go of).
    for (list2pNode* n = tail; n && n->data != mark; n = n->prev) {
        attribute* a = at(n);
        if (!a->isInstanceAttribute() && !(a->flags & ATTR_SYMBOL_OWNED)) delete a;
    }
    clear();
    mark = nullptr;
}

void attrList::deleteAll(unsigned keepFlags) {
    for (list2pNode* n = head; n; n = n->next) {
        attribute* a = at(n);
        if (!keepFlags || !(a->flags & keepFlags)) delete a;
    }
    clear();
    mark = nullptr;
}

void attrList::releaseAll() {
    clear();
    mark = nullptr;
}
