/*
 * Holds 8-byte slots in a block that doubles when full, and case-insensitive names in a chain of
 * storage blocks fronted by a bit map. Both append overloads and the word-pair insertAt end in the
 * slot version of insertAt, the one place that grows an array. In the string set, insert asks the
 * bit map first and walks the stored texts only when the bit is set; storing goes through intern.
 * A text stored without its bit set would be reported absent, so insert and replace mark what they
 * store.
 */
#include "editor/foundation/arrays.h"

#include <algorithm>
#include <cstring>

#include "runtime/textutil.h"

// ---- scalarArray ----
//
// An index outside the array is never used to compute a slot address: accessors answer null and
// changes are refused, so a caller's mistake cannot write beyond the block or stop the program.

scalarArray::scalarArray(int n) {
    if (n > 0) {
        slots_ = new scalarSlot[n]();
        size_ = n;
        capacity_ = n;
    }
}

scalarArray::scalarArray(const scalarArray& other) {
    if (other.size_ > 0) {
        slots_ = new scalarSlot[other.size_];
        std::copy(other.slots_, other.slots_ + other.size_, slots_);
        size_ = other.size_;
        capacity_ = other.size_;
    }
}

scalarArray& scalarArray::operator=(const scalarArray& other) {
    if (this == &other) return *this;
    scalarSlot* block = nullptr;
    if (other.size_ > 0) {
        // The new block is filled before the old one is freed, so if new throws, the array still
        // holds its old slots.
        block = new scalarSlot[other.size_];
        std::copy(other.slots_, other.slots_ + other.size_, block);
    }
    delete[] slots_;
    slots_ = block;
    size_ = other.size_;
    capacity_ = other.size_;
    return *this;
}

scalarArray::~scalarArray() { release(); }

scalarSlot* scalarArray::at(int i) { return valid(i) ? &slots_[i] : nullptr; }

const scalarSlot* scalarArray::atConst(int i) const { return valid(i) ? &slots_[i] : nullptr; }

scalarSlot* scalarArray::first() { return at(0); }

void scalarArray::append(std::int32_t first, std::int32_t second) {
    scalarSlot slot{};
    slot.words.first = first;
    slot.words.second = second;
    insertAt(size_, slot);
}

void scalarArray::append(const scalarSlot& slot) { insertAt(size_, slot); }

void scalarArray::insertAt(int i, std::int32_t first, std::int32_t second) {
    scalarSlot slot{};
    slot.words.first = first;
    slot.words.second = second;
    insertAt(i, slot);
}

// Slots from i on move up by one; with i equal to size_ nothing moves. Slot addresses taken
// earlier may be dangling afterwards, because a full block is replaced.
void scalarArray::insertAt(int i, const scalarSlot& slot) {
    if (i < 0 || i > size_) return;
    if (size_ < capacity_) {
        std::copy_backward(slots_ + i, slots_ + size_, slots_ + size_ + 1);
        slots_[i] = slot;
        ++size_;
        return;
    }
    // Doubling keeps a long run of appends linear; a one- or two-slot array stays as small as before.
    const int grown = capacity_ > 0 ? 2 * capacity_ : 1;
    // Growing from empty, the capacity runs 1, 2, 4, 8: the fifth append allocates 8 slots and
    // copies 4.
    auto* block = new scalarSlot[grown];
    std::copy(slots_, slots_ + i, block);
    block[i] = slot;
    std::copy(slots_ + i, slots_ + size_, block + i + 1);
    delete[] slots_;
    slots_ = block;
    capacity_ = grown;
    ++size_;
}

// Frees no string a slot may point to. Removing the last remaining slot frees the block; otherwise
// the capacity is kept for later inserts.
void scalarArray::removeAt(int i) {
    if (!valid(i)) return;
    if (size_ == 1) {
        release();
        return;
    }
    std::copy(slots_ + i + 1, slots_ + size_, slots_ + i);
    --size_;
}

void scalarArray::release() {
    delete[] slots_;
    slots_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

// ---- stringArray / constStringArray ----

stringArray::stringArray(const stringArray& other) : scalarArray(other) {
    // The base copy has duplicated only the pointers. Each is replaced by a copy of its text, or
    // clear() on both arrays would free the same strings twice.
    for (int i = 0; i < size_; ++i) {
        slots_[i].ptr = strDup(static_cast<const char*>(other.slots_[i].ptr));
    }
}

char* stringArray::stringAt(int i) const {
    const scalarSlot* s = atConst(i);
    return s ? static_cast<char*>(s->ptr) : nullptr;
}

void stringArray::appendString(char* heapText) {
    scalarSlot slot{};
    slot.ptr = heapText;
    append(slot);
}

void stringArray::clear() {
    for (int i = 0; i < size_; ++i) delete[] static_cast<char*>(slots_[i].ptr);
    release();
}

const char* constStringArray::stringAt(int i) const {
    const scalarSlot* s = atConst(i);
    return s ? static_cast<const char*>(s->ptr) : nullptr;
}

void constStringArray::appendString(const char* text) {
    scalarSlot slot{};
    slot.ptr = const_cast<char*>(text);
    append(slot);
}

// ---- stringSet ----

namespace {

constexpr std::int32_t maxInitialBlock = 64000;
constexpr std::int32_t minLaterBlock = 1024;

// Folds ASCII letters only, whatever the locale. The hash and the comparison must fold alike, or
// equal names could land on different bits.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameNoCase(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

}  // namespace

stringSet::stringSet(int initialBytes, std::uint32_t bitCount) : bitCount_(bitCount == 0 ? 1 : bitCount) {
    mapBytes_ = (bitCount_ + 7) / 8;
    map_ = new unsigned char[mapBytes_]();
    // 150000 bytes give blocks of 64000, 64000 and 22000; 0 or less gives none, and intern then
    // adds the first.
    for (int n = initialBytes; n > 0; n -= maxInitialBlock) addBlock(std::min(n, maxInitialBlock));
    current_ = first_;
}

stringSet::~stringSet() {
    while (first_) {
        stringBlock* next = first_->next;
        delete[] first_->buffer;
        delete first_;
        first_ = next;
    }
    delete[] map_;
}

stringBlock* stringSet::addBlock(std::int32_t bytes) {
    auto* b = new stringBlock;
    b->buffer = new char[bytes];
    b->size = bytes;
    b->free = bytes;
    if (last_) {
        last_->next = b;
    } else {
        first_ = b;
    }
    last_ = b;
    return b;
}

std::uint32_t stringSet::hash(const char* text) const {
    std::uint32_t h = 0;
    unsigned shift = 0;
    // Runs from the last character to the first. Once the shift would pass 24 it restarts at a new
    // small offset, so a whole byte fits in the 32-bit word: 0, 8, 16, 24, then 1, 9, 17, then 2,
    // 10, 18.
    for (std::size_t i = std::strlen(text); i > 0; --i) {
        auto c = static_cast<unsigned char>(upper(text[i - 1]));
        h ^= static_cast<std::uint32_t>(c) << shift;
        shift += 8;
        if (shift > 24) shift = (shift + 1) & 7;
    }
    // Bits 16 to 47 of the 64-bit product are kept; the remainder then gives an index from 0 to
    // bitCount_ - 1.
    auto mixed = static_cast<std::uint32_t>((static_cast<std::uint64_t>(h) * 0x9D476DA7u) >> 16);
    return mixed % bitCount_;
}

int stringSet::markHash(const char* text) {
    std::uint32_t k = hash(text);
    unsigned char bit = static_cast<unsigned char>(1u << (k & 7));
    int wasSet = (map_[k >> 3] & bit) ? 1 : 0;
    map_[k >> 3] |= bit;
    return wasSet;
}

bool stringSet::contains(const char* text) const {
    std::size_t len = std::strlen(text);
    for (const stringBlock* b = first_; b; b = b->next) {
        const char* p = b->buffer;
        const char* end = b->buffer + (b->size - b->free);
        while (p < end) {
            std::size_t n = std::strlen(p);
            if (n == len && sameNoCase(p, text, len)) return true;
            p += n + 1;
        }
    }
    return false;
}

// The search starts at current_, which moves only when a block is added, so room left in earlier
// blocks is not used after that. A text needing more than minLaterBlock gets a block of its exact
// size: 3000 characters take 3001 bytes.
char* stringSet::intern(const char* text) {
    if (!text) return nullptr;
    std::size_t len = std::strlen(text);
    if (len >= static_cast<std::size_t>(INT32_MAX)) return nullptr;
    auto need = static_cast<std::int32_t>(len + 1);
    stringBlock* b = current_;
    while (b && b->free < need) b = b->next;
    if (!b) {
        b = addBlock(std::max(need, minLaterBlock));
        current_ = b;
    }
    char* dest = b->buffer + (b->size - b->free);
    std::memcpy(dest, text, len + 1);
    b->free -= need;
    return dest;
}

int stringSet::insert(const char* text, int add) {
    if (!text) return 0;
    if (!add) {
        std::uint32_t k = hash(text);
        // A clear bit proves the text absent. A set bit may come from another text, so the blocks
        // have to decide.
        if (!(map_[k >> 3] & (1u << (k & 7)))) return 1;
        return contains(text) ? 0 : 1;
    }
    if (!markHash(text)) {
        intern(text);
        return 1;
    }
    if (contains(text)) return 0;
    intern(text);
    ++collisions_;
    return 1;
}

// The old text's bit stays set because other names may share it; a stale bit costs only a walk
// through the blocks.
char* stringSet::replace(char* oldText, const char* newText) {
    if (!newText) return oldText;
    char* result = nullptr;
    std::size_t newLen = std::strlen(newText);
    std::size_t oldLen = oldText ? std::strlen(oldText) : 0;
    if (oldText && newLen <= oldLen) {
        // The rest of the old text is cleared: the lookup walks the blocks string by string, and
        // a leftover tail would otherwise read as a name that was never stored.
        std::memcpy(oldText, newText, newLen + 1);
        // Putting "R1" over "LONGNAME" copies 3 bytes and clears 6, the old terminator included.
        std::memset(oldText + newLen + 1, 0, oldLen - newLen);
        result = oldText;
    } else {
        result = intern(newText);
    }
    // The new text's bit is set, so a lookup of the stored name never stops at a clear bit.
    markHash(newText);
    return result;
}
