// Junctions: the only carriers of connectivity. A junction joins two sides (a wire, bus, part, port
// or block each) at one point; each side lists its connections (a pin index and a signal index, -1
// for the whole item or the single signal). Matching, dots and the 'j' record grow with the
// connection support.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "editor/foundation/arrays.h"
#include "editor/model/schitem.h"

// One connection of a junction side.
struct jconn {
    std::int32_t pin = -1;     // pin index in the side item's symbol; -1 for a wire or bus
    std::int32_t signal = -1;  // index inside a multi-signal name; -1 for the single signal
};

// The connections of one side, in order. Held by value: a page has a few connections per junction
// and a record each on the heap cost more than the records themselves.
class jconnArray {
public:
    jconnArray() = default;
    jconnArray(const jconnArray&) = delete;
    jconnArray& operator=(const jconnArray&) = delete;
    // Inline: two arrays a junction, and nearly every one holds its connection in place.
    ~jconnArray() {
        if (capacity_ > 1) delete[] conns_.many;
    }
    int count() const { return count_; }
    // Null when i is outside the array; valid until the next add or removal. In the header: the
    // walks ask it at every junction.
    jconn* connAt(int i) const { return i >= 0 && i < count_ ? data() + i : nullptr; }
    // Inline while there is room: a read page adds one connection a side, two a junction.
    void add(int pin, int signal) {
        if (count_ == capacity_) grow();
        data()[count_++] = jconn{pin, signal};
    }
    void removeLast();
    // Empties the array; a heap block of a side of many stays for the next connections.
    void clear() { count_ = 0; }

    // Two arrays a junction, tens of thousands on a read page: they come from a pool.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes);

private:
    // Nearly every side has one connection: it is held in place, and only a side of more takes
    // an array on the heap (capacity above 1).
    union storage {
        jconn one;
        jconn* many;
        storage() : one() {}
    };
    std::int32_t count_ = 0;
    std::int32_t capacity_ = 1;
    mutable storage conns_;
    void grow();
    jconn* data() const { return capacity_ > 1 ? conns_.many : &conns_.one; }
};

// While a page is read: pairs of texts {pin or name text, signal name}, owned.
class jconnrArray {
public:
    jconnrArray() = default;
    int count() const { return count_; }
    // Appends {copy of first, copy of second}; null texts stay null.
    void add(const char* first, const char* second);
    // Appends {copy of first, null}.
    void add(std::string_view first);
    // Null when i is outside the array or the text is null; valid until the next add or setSecond.
    const char* firstAt(int i) const;
    const char* secondAt(int i) const;
    // Replaces the second text of entry i by a copy.
    void setSecond(int i, const char* second);
    jconnrArray(const jconnrArray&) = delete;
    jconnrArray& operator=(const jconnrArray&) = delete;
    ~jconnrArray();

    // Two a junction while its page is read, tens of thousands on a page: they come from a pool.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes);

private:
    // An entry's texts as offsets into the array's text bytes; -1 for a null text.
    struct entry {
        std::int32_t first = -1;
        std::int32_t second = -1;
    };
    std::int32_t store(const char* text);
    std::int32_t store(std::string_view text);
    void roomForOneMore();
    const entry* entryAt(int i) const { return i >= 0 && i < count_ ? entries_ + i : nullptr; }

    // Nearly every side has one entry and a short name or none: the entry and the texts are
    // held in place, and only a side of more takes arrays on the heap (doubling).
    entry* entries_ = &oneEntry_;
    std::int32_t count_ = 0;
    std::int32_t entryRoom_ = 1;
    char* texts_ = localTexts_;
    std::uint32_t textsUsed_ = 0;
    std::uint32_t textRoom_ = sizeof localTexts_;
    entry oneEntry_;
    char localTexts_[40];
};

// A side's connections, held in the side itself (a junction is the most numerous item of a read
// page, and an array of its own cost an allocation a side). It reads like the pointer to the array
// it stands for, and is never null.
class jconnSlot {
public:
    jconnArray* operator->() const { return &conns_; }
    operator jconnArray*() const { return &conns_; }

private:
    mutable jconnArray conns_;
};

struct junctionSide {
    schitem* item = nullptr;  // not owned
    jconnSlot conns;

    junctionSide() = default;
    junctionSide(const junctionSide&) = delete;
    junctionSide& operator=(const junctionSide&) = delete;
    ~junctionSide() { dropTexts(); }

    // The texts as read, until the page relinks the side: pairs {pin or name text, signal name},
    // as jconnrArray gives them (null where there is none).
    // Inline for the one name held in place, as the relinking asks every side.
    int textCount() const { return nameInPlace_ ? 1 : arrayCount(); }
    const char* firstText(int i) const {
        if (nameInPlace_) return i == 0 ? texts_.name : nullptr;
        return arrayFirst(i);
    }
    const char* secondText(int i) const { return nameInPlace_ ? nullptr : arraySecond(i); }
    // A side of one name and no signals (a pin, an instance, a name alone) keeps the name in place
    // when it is short, as nearly every pin name is: a page read holds one such text a junction
    // until it relinks, and an array each of them was a good share of the read's peak.
    // Inline: every pin side of a read page comes here.
    void keepName(std::string_view name) {
        dropTexts();
        if (name.size() < sizeof texts_.name) {
            std::memcpy(texts_.name, name.data(), name.size());
            texts_.name[name.size()] = '\0';
            nameInPlace_ = true;
            return;
        }
        keepLongName(name);
    }
    // The side's own array for texts of any shape (made on the first call).
    jconnrArray* textArray();
    // Inline: a side read or relinked with no array has nothing to let go.
    void dropTexts() {
        if (!nameInPlace_ && texts_.array) deleteArray();
        nameInPlace_ = false;
        texts_.array = nullptr;
    }

private:
    int arrayCount() const;
    const char* arrayFirst(int i) const;
    const char* arraySecond(int i) const;
    void keepLongName(std::string_view name);
    void deleteArray();

    union readTexts {
        jconnrArray* array;
        char name[8];
    };
    readTexts texts_{nullptr};  // the array is owned

public:
    std::uint32_t itemId = 0;  // as read; all bits set for a side given by name
    char kind = 0;             // kind letter as read: w b P p i S s n

private:
    bool nameInPlace_ = false;  // texts_ holds the one name, else the array or null
};

// One connection as the connection-pair search takes and gives it.
struct connRef {
    schitem* item = nullptr;
    int pin = -1;
    int signal = -1;
};

// Message numbers of the junction record.
constexpr int msgOddConnections = 2806;  // "Odd number of connections in junction specification, line: "
constexpr int msgJunctionFormat = 2818;

class junction : public schitem {
public:
    int dotHidden = 1;
    junctionSide side[2];

    // The most numerous item of a read page: junctions come from a pool.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes);

    junction();
    ~junction() override;

    // Sets the side's item and appends {pin, signal}; 1 (nothing changed) for a null item.
    int addConnection(int s, schitem* item, int pin, int signal);
    // The connection paired with `in`: 1 found, 0 the item is not here, -1 ambiguous.
    int getConnectionPair(connRef* out, const connRef& in) const;
    // The item on the other side (matched by id); null when the item is on neither side.
    schitem* getConnectionsOf(const schitem* item) const;
    // 1 when the side holding exactly this item has `pin` as its first connection's pin.
    int connectsPin(const schitem* item, int pin, int* sideOut) const;
    int replaceSideItem(schitem* oldItem, schitem* newItem, int strict);
    int renumberPin(const schitem* item, int oldPin, int newPin);
    int sameAs(const junction& other) const;
    void updateDot();
    // Rebuilds both connection arrays from the side names: 0, 1 width mismatch, 2 two buses of
    // the same name.
    int matchSignals(schitem* item);
    // Both side items and copies of every connection, the item fields and the dot; 1 on failure.
    int copyJunction(page* pg, const junction& source);
    // 0 when both sides can be written, else the message the side writer would give (2805 no
    // item, 2860 a pin the item does not have).
    int sideWritable(int s) const;
    // Repaints the dot's area (when the JUNCTION layer shows and the dot is there).
    void invalidateArea(drawenv* dev);
    // For each side not yet joined to `newItem` at the point: a copy of this junction between the
    // side's item (its current version) and `newItem`, on both items and the page. 0, or 1 when
    // a copy cannot be made.
    int duplicateFor(page* pg, schitem* newItem);

    int addToPage(page* pg, int flag) override;
    int removeFromPage(page* pg, int flag) override;
    schitem* clone() override;
    char* read(zfile* f, char* line, int size, int* message) override;
    int write(zfile* f, int writeFlags) override;
    int linkIntoList(page* pg) override;
    int draw(drawenv* dev, int mode) override;
    int erase(drawenv* dev, int mode) override;
    void bounds(box* out) override;
    int undoVersion(page* pg) override;
    int verify(int a) override;
};
