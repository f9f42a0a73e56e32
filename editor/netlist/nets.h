// The nets of a netlisting run: one record per electrically joined set of part pins and ports, the
// connection node each pin or port member holds, and the list of a run's nets. Joining is a
// union-find: a merged net forwards to the net that absorbed it, so a node finds its live net in
// near-constant time however many merges happened, and a merge costs the names it moves, never the
// connections (the connection chains are spliced). A large design is therefore joined in time
// linear in its pins, wires and labels.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/nocase.h"

class net;

// Net flags.
constexpr unsigned netAnalog = 0x1;
constexpr unsigned netPlNamed = 0x2;
constexpr unsigned netHigh = 0x4;        // $D_HI
constexpr unsigned netLow = 0x8;         // $D_LO
constexpr unsigned netLogicPins = 0x10;
constexpr unsigned netDead = 0x40;
constexpr unsigned netNoConnect = 0x80;  // reaches a "c" symbol, or its unconnected pin was reported
constexpr unsigned netFpgaPins = 0x100;
constexpr unsigned netSentinel = 0x200;
constexpr unsigned netChanged = 0x400;   // absorbed another net since the last label pass

// A name/value pair of an attribute copied off the drawing.
struct netAttr {
    std::string name;
    std::string value;
};

// The node of one pin member or port member. The node stays the same for the run; its net is
// found through the forwarding of merged nets (netList::netOf).
struct netConn {
    netConn* next = nullptr;
    net* owner = nullptr;  // the net it was attached to; may since have been merged away
    std::vector<netAttr> attributes;
};

class net {
public:
    std::string name;  // final name; empty until the naming pass
    bool named = false;
    std::string plName;
    std::vector<std::string> localNames;
    std::vector<std::string> globalNames;
    netConn* connHead = nullptr;
    netConn* connTail = nullptr;
    std::size_t connCount = 0;
    std::vector<std::pair<std::string, std::string>> terminals;
    std::int32_t repId = -1;
    std::int32_t repKind = 0;
    std::string hierPath;
    unsigned flags = 0;
    std::int16_t erc[4] = {0, 0, 0, 0};  // unknown, input, output, bidirectional
    std::vector<std::string> pinNames;   // "%s:%s", case-insensitive order
    std::vector<netAttr> attributes;      // collected by collectNetAttributes (the layout writers)
    std::vector<netAttr> wireAttributes;  // copied off the net's wires, waiting to be collected
    std::size_t order = 0;  // creation index: the list order
    net* forward = nullptr; // the net that absorbed this one

    bool live() const { return !(flags & (netDead | netSentinel)); }
    bool hasLocalName(const std::string& n) const;
    bool hasGlobalName(const std::string& n) const;
    bool hasAnyName() const { return !localNames.empty() || !globalNames.empty(); }
    // Offers a representative; kept when it is smaller than the current one (or there is none).
    void offerRepresentative(std::int32_t id, std::int32_t kind);
};

// Name ordering: a name holding '.' (an instance-path name), or any name when the list's first
// name starts with '$', goes to the tail; any other name to the head.
void insertNetName(std::vector<std::string>& names, const std::string& name);
// ':' names are ignored (true); "$D_HI"/"$D_LO" set flags instead; false when already there.
bool netAddLocalName(net& n, const std::string& name);
bool netAddGlobalName(net& n, const std::string& name);
// "$D_HI", "$D_LO", the final name, or "???".
std::string netDisplayName(const net& n);
std::string netFinalName(const net& n);
// The text with ASCII letters upper-cased: the key of the name indexes.
std::string upperText(const std::string& s);

class netList {
public:
    netList() = default;
    netList(const netList&) = delete;
    netList& operator=(const netList&) = delete;

    net* create();
    // A sentinel net: the start of one design's nets.
    std::size_t addSentinel();
    // The live net a node belongs to.
    net* netOf(const netConn* c) const { return c ? find(c->owner) : nullptr; }
    net* find(net* n) const;
    // A new node in the net (appended to its connections).
    netConn* attach(net* n);
    // The live net holding the local name, or null.
    net* findByName(const std::string& name) const;
    net* findOrCreate(const std::string& name);
    // The net of a global signal (the name of a ground or supply port): one net for the whole run,
    // at every level of a block expansion, whatever the name scope. Met first, it is the net of
    // that local name in scope (made when none); a net of the name in scope met later joins it.
    net* findOrCreateGlobal(const std::string& name);
    // Adds a local name and keeps the name index current.
    bool addLocalName(net* n, const std::string& name);
    bool addGlobalName(net* n, const std::string& name);
    // Other is merged into `into` (nothing when they are one net). Answers into.
    net* merge(net* into, net* other);
    // Merges the two nets into the one created first (the list order stays the creation order).
    net* join(net* a, net* b);
    // Takes dead nets out of the iteration (their records stay until the list goes, so that
    // nodes of merged nets still forward).
    void purgeDead();

    // Every net in list order, sentinels and dead ones included; use live().
    const std::vector<net*>& all() const { return order_; }
    std::vector<net*> liveNets(std::size_t from = 0) const;
    std::size_t size() const { return order_.size(); }
    std::size_t countLive() const;
    void clear();
    // Names are found only on nets created at or after this index: the walk of one block instance
    // sees its own local names, not the same names of the designs walked before it.
    std::size_t nameScope = 0;

private:
    // In blocks of netBlock: a large design makes its nets without a heap call each (a deque holds
    // one net a block, the record being larger than its block).
    static constexpr std::size_t netBlock = 256;
    std::vector<std::unique_ptr<net[]>> blocks_;
    std::size_t lastBlockUsed_ = netBlock;
    std::vector<net*> order_;
    std::deque<netConn> conns_;
    std::unordered_map<std::string, net*> byName_;  // upper-cased local name
    std::unordered_map<std::string, net*> globalByName_;  // upper-cased global signal name
};
