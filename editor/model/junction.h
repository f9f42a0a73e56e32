// Junctions: the only carriers of connectivity. A junction joins two sides (a wire, bus, part, port
// or block each) at one point; each side lists its connections (a pin index and a signal index, -1
// for the whole item or the single signal). Matching, dots and the 'j' record grow with the
// connection support.
#pragma once

#include <cstdint>

#include "editor/foundation/arrays.h"
#include "editor/model/schitem.h"

// One connection of a junction side.
struct jconn {
    std::int32_t pin = -1;     // pin index in the side item's symbol; -1 for a wire or bus
    std::int32_t signal = -1;  // index inside a multi-signal name; -1 for the single signal
};

// The connections of one side: owned `jconn` records (the array deletes them).
class jconnArray : public scalarArray {
public:
    jconnArray() = default;
    jconnArray(const jconnArray&) = delete;
    jconnArray& operator=(const jconnArray&) = delete;
    ~jconnArray() override;
    int count() const { return size(); }
    jconn* connAt(int i) const;
    void add(int pin, int signal);
};

// While a page is read: pairs of texts {pin or name text, signal name}, owned.
class jconnrArray : public scalarArray {
public:
    jconnrArray() = default;
    jconnrArray(const jconnrArray&) = delete;
    jconnrArray& operator=(const jconnrArray&) = delete;
    ~jconnrArray() override;
};

struct junctionSide {
    schitem* item = nullptr;       // not owned
    jconnArray* conns = nullptr;   // owned
    std::uint32_t itemId = 0;      // as read; all bits set for a side given by name
    char kind = 0;                 // kind letter as read: w b P p i S s n
};

class junction : public schitem {
public:
    int dotHidden = 1;
    junctionSide side[2];

    junction();
    ~junction() override;

    int addToPage(page* pg, int flag) override;
    int removeFromPage(page* pg, int flag) override;
    schitem* clone() override;
    char* read(zfile* f, char* line, int size, int* message) override;
    int write(zfile* f, int writeFlags) override;
    int linkIntoList(page* pg) override;
    int draw(int mode) override;
    int erase(int mode) override;
    void bounds(box* out) override;
    int undoVersion(page* pg) override;
    int verify(int a) override;
};
