// The editor's small arrays of 8-byte slots with checked indices, and the string set that the
// netlist writers and the library code use to remember names they have already seen.
#pragma once

#include <cstdint>

// One slot: a pair of 32-bit words (a point, a pair of values) or, for the string arrays, one
// pointer. Which member is in use belongs to the derived class.
union scalarSlot {
    struct {
        std::int32_t first;
        std::int32_t second;
    } words;
    void* ptr;
};
static_assert(sizeof(scalarSlot) == 8, "a slot is 8 bytes");

// A growable array of slots. Every change of size allocates a new block and copies, so slot
// addresses taken before an append, insert or remove are not valid after it. An index outside
// the array is a caller error: accessors answer null and changes do nothing.
class scalarArray {
public:
    explicit scalarArray(int n = 0);  // n slots, zeroed; no block when n is 0 or less
    scalarArray(const scalarArray& other);
    scalarArray& operator=(const scalarArray& other);
    virtual ~scalarArray();

    int size() const { return size_; }
    scalarSlot* at(int i);
    const scalarSlot* atConst(int i) const;
    scalarSlot* first();

    void append(std::int32_t first, std::int32_t second);
    void append(const scalarSlot& slot);
    // i may be 0 .. size (size appends).
    void insertAt(int i, std::int32_t first, std::int32_t second);
    void insertAt(int i, const scalarSlot& slot);
    void removeAt(int i);
    void release();  // frees the block; size 0

protected:
    bool valid(int i) const { return i >= 0 && i < size_; }

    scalarSlot* slots_ = nullptr;
    int size_ = 0;
    int capacity_ = 0;  // slots in the block; appends grow it by doubling, not one slot a time
};

// Slots holding heap strings (array new). The strings belong to the array's user until clear()
// frees them; the destructor frees only the slot block.
class stringArray : public scalarArray {
public:
    explicit stringArray(int n = 0) : scalarArray(n) {}
    stringArray(const stringArray& other);  // deep: every string copied
    stringArray& operator=(const stringArray&) = delete;
    ~stringArray() override = default;

    char* stringAt(int i) const;  // null when i is outside the array
    void appendString(char* heapText);
    void clear();  // frees every string and the block; size 0
};

// Slots pointing at strings owned elsewhere; copies share the strings.
class constStringArray : public scalarArray {
public:
    explicit constStringArray(int n = 0) : scalarArray(n) {}
    constStringArray(const constStringArray& other) = default;
    constStringArray& operator=(const constStringArray& other) = default;
    ~constStringArray() override = default;

    const char* stringAt(int i) const;
    void appendString(const char* text);
};

// A node of the string set's chain of storage blocks.
struct stringBlock {
    stringBlock* next = nullptr;
    char* buffer = nullptr;
    std::int32_t free = 0;
    std::int32_t size = 0;
};

// A set of names compared without regard to case. A bit map indexed by a hash settles most
// questions at once; the names are kept one after the other in large blocks and never move, so
// a pointer returned by the set stays valid as long as the set.
class stringSet {
public:
    stringSet(int initialBytes, std::uint32_t bitCount);
    ~stringSet();
    stringSet(const stringSet&) = delete;
    stringSet& operator=(const stringSet&) = delete;

    // add 0: 1 when the text is absent, 0 when present. add 1: stores the text unless present;
    // 1 when it was added, 0 when it was already there.
    int insert(const char* text, int add);
    // Sets the text's bit and answers whether it was already set; stores nothing.
    int markHash(const char* text);
    // Stores a copy without looking for an equal one.
    char* intern(const char* text);
    // A new text for a stored one: copied over it when not longer, else stored anew.
    char* replace(char* oldText, const char* newText);

    std::uint32_t hash(const char* text) const;
    std::uint32_t collisions() const { return collisions_; }
    std::uint32_t bitCount() const { return bitCount_; }
    const stringBlock* firstBlock() const { return first_; }

private:
    stringBlock* addBlock(std::int32_t bytes);
    bool contains(const char* text) const;

    std::uint32_t collisions_ = 0;
    std::uint32_t bitCount_ = 0;
    std::uint32_t mapBytes_ = 0;
    unsigned char* map_ = nullptr;
    stringBlock* first_ = nullptr;
    stringBlock* current_ = nullptr;
    stringBlock* last_ = nullptr;
};
