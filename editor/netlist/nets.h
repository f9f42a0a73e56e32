// The nets of a netlisting run: one record per electrically joined set of part pins and ports, the
// connection node each pin or port member holds, and the list of a run's nets. Joining is a
// union-find: a merged net forwards to the net that absorbed it, so a node finds its live net in
// near-constant time however many merges happened, and a merge costs the names it moves, never the
// connections (the connection chains are spliced). A large design is therefore joined in time
// linear in its pins, wires and labels.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/nocase.h"

class net;

// Net flags.
constexpr unsigned netAnalog = 0x1;
constexpr unsigned netPlNamed = 0x2;
constexpr unsigned netHigh = 0x4;  // $D_HI
constexpr unsigned netLow = 0x8;   // $D_LO
constexpr unsigned netLogicPins = 0x10;
constexpr unsigned netDead = 0x40;
constexpr unsigned netNoConnect = 0x80;  // reaches a "c" symbol, or its unconnected pin was reported
constexpr unsigned netFpgaPins = 0x100;
constexpr unsigned netSentinel = 0x200;
constexpr unsigned netChanged = 0x400;     // absorbed another net since the last label pass
constexpr unsigned netListedOnce = 0x800;  // met already while the list of changed nets is read

// A name/value pair of an attribute copied off the drawing.
struct netAttr {
    std::string name;
    std::string value;
};

// A list nearly every holder leaves empty: one pointer until the first element, so that a large
// design's nodes do not each carry an empty vector. Reads see an empty list while none was made.
template <class T>
class onDemandList {
public:
    onDemandList() = default;
    onDemandList(const onDemandList& o) : items_(o.items_ ? std::make_unique<std::vector<T>>(*o.items_) : nullptr) {}
    onDemandList(onDemandList&&) noexcept = default;
    onDemandList& operator=(const onDemandList& o) {
        if (this != &o) items_ = o.items_ ? std::make_unique<std::vector<T>>(*o.items_) : nullptr;
        return *this;
    }
    onDemandList& operator=(onDemandList&&) noexcept = default;

    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator;

    // A reader that wants a vector is given the list's own (or the shared empty one).
    const std::vector<T>& view() const { return items_ ? *items_ : none(); }
    operator const std::vector<T>&() const { return view(); }
    onDemandList& operator=(std::vector<T> items) {
        edit() = std::move(items);
        return *this;
    }
    const T& operator[](std::size_t i) const { return view()[i]; }
    friend bool operator==(const onDemandList& a, const std::vector<T>& b) { return a.view() == b; }
    std::vector<T>& edit() {
        if (!items_) items_ = std::make_unique<std::vector<T>>();
        return *items_;
    }
    bool empty() const { return !items_ || items_->empty(); }
    std::size_t size() const { return items_ ? items_->size() : 0; }
    typename std::vector<T>::const_iterator begin() const { return view().begin(); }
    typename std::vector<T>::const_iterator end() const { return view().end(); }
    void push_back(T v) { edit().push_back(std::move(v)); }
    void clear() {
        if (items_) items_->clear();
    }
    // Gives the storage back, whatever was held.
    void release() { items_.reset(); }
    // Gives the storage back: what was held is gone for good.
    void shrink_to_fit() {
        if (items_ && items_->empty()) items_.reset();
    }

private:
    static const std::vector<T>& none() {
        static const std::vector<T> empty;
        return empty;
    }
    std::unique_ptr<std::vector<T>> items_;
};

// The names of a net: nothing until the first name, then the one name alone (a large design's
// nets each take one name: a string of its own, without a count), and from the second name on one
// heap block holding the count and the names. Reads see the names as a range of strings.
class netNameList {
public:
    netNameList() = default;
    netNameList(const netNameList& o) { append(o.begin(), o.end()); }
    netNameList(netNameList&& o) noexcept : store_(std::exchange(o.store_, 0)) {}
    netNameList& operator=(const netNameList& o) {
        if (this != &o) {
            netNameList copy(o);
            std::swap(store_, copy.store_);
        }
        return *this;
    }
    netNameList& operator=(netNameList&& o) noexcept {
        netNameList taken(std::move(o));
        std::swap(store_, taken.store_);
        return *this;
    }
    netNameList& operator=(const std::vector<std::string>& names) {
        netNameList made;
        made.append(names.data(), names.data() + names.size());
        std::swap(store_, made.store_);
        return *this;
    }
    ~netNameList() { release(); }

    using value_type = std::string;
    using const_iterator = const std::string*;
    using iterator = const_iterator;
    const std::string* begin() const { return items(); }
    const std::string* end() const { return items() + size(); }
    std::size_t size() const { return !store_ ? 0 : alone() ? 1 : many()->size; }
    bool empty() const { return store_ == 0; }
    const std::string& operator[](std::size_t i) const { return begin()[i]; }
    const std::string& front() const { return *begin(); }
    operator std::vector<std::string>() const { return std::vector<std::string>(begin(), end()); }
    friend bool operator==(const netNameList& a, const std::vector<std::string>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

    // The name at place `at` (0 .. size()), the names from there on moved one place down.
    void insert(std::size_t at, std::string name);
    void push_back(std::string name) { insert(size(), std::move(name)); }
    // The same with a copy of the name made in its place.
    void insertCopy(std::size_t at, std::string_view name);
    // Drops every name for which `drop` answers true, keeping the order of the others.
    template <class P>
    void eraseIf(P drop) {
        if (!store_) return;
        if (alone()) {
            if (drop(std::as_const(*one()))) freeStore();
            return;
        }
        std::string* names = many()->items();
        std::uint32_t kept = 0;
        for (std::uint32_t i = 0; i < many()->size; ++i) {
            if (drop(std::as_const(names[i]))) continue;
            if (kept != i) names[kept] = std::move(names[i]);
            ++kept;
        }
        for (std::uint32_t i = kept; i < many()->size; ++i) names[i].~basic_string();
        many()->size = kept;
        // An empty list holds nothing.
        if (kept == 0) freeStore();
    }
    // Gives the storage back.
    void release() {
        if (store_) freeStore();
    }

private:
    struct block {
        std::uint32_t size;
        std::uint32_t capacity;
        // The names follow the header in the same allocation.
        std::string* items() { return reinterpret_cast<std::string*>(this + 1); }
    };
    static_assert(sizeof(block) % alignof(std::string) == 0);
    // The one name alone is marked by the low bit (a string is pointer-aligned).
    bool alone() const { return store_ & 1; }
    std::string* one() const { return reinterpret_cast<std::string*>(store_ & ~std::uintptr_t{1}); }
    block* many() const { return reinterpret_cast<block*>(store_); }
    std::string* items() const { return !store_ ? nullptr : alone() ? one() : many()->items(); }
    // Room for one more name at the end: a slot for the first (the list takes it once the name is
    // in it), then a block of twice the names held.
    void* makeRoom();
    // The name made in place from `name` at the end, then moved to place `at`.
    template <class S>
    void place(std::size_t at, S&& name);
    void append(const std::string* from, const std::string* to);
    void freeStore();
    std::uintptr_t store_ = 0;
};

// The node of one pin member or port member. The node stays the same for the run; its net is
// found through the forwarding of merged nets (netList::netOf).
struct netConn {
    // A waiting node is in no net's chain: the place of its next node then holds its net's place in
    // the creation order and the representative id that net offers when made.
    struct waitingNet {
        std::uint32_t order;
        std::int32_t repId;
    };
    union {
        netConn* next = nullptr;
        waitingNet waiting;
    };
    // The net it was attached to (it may since have been merged away); while the node waits for its
    // net (netList::attachPending), the representative kind of that net, marked by the low bit (a
    // record is 8-aligned): a large design has a node per pin, kept at 16 bytes. The attributes a
    // node may carry are kept by its net (netList::nodeAttributes).
    std::uintptr_t ownerOrKind = 0;

    // Null while the node waits.
    net* owner() const { return (ownerOrKind & 1) ? nullptr : reinterpret_cast<net*>(ownerOrKind); }
    void setOwner(net* n) { ownerOrKind = reinterpret_cast<std::uintptr_t>(n); }
    void setPendingRepKind(std::int32_t kind) {
        ownerOrKind = (static_cast<std::uintptr_t>(static_cast<std::uint32_t>(kind)) << 1) | 1;
    }
    std::int32_t pendingRepKind() const {
        return (ownerOrKind & 1) ? static_cast<std::int32_t>(static_cast<std::uint32_t>(ownerOrKind >> 1)) : 0;
    }
};

// A net's final name: one pointer until the naming pass gives it one. The walk of a large design
// holds a record for every net it makes, most of them merged away before any is named. The name is
// a std::string in a slot of a pool (a run names nets by the hundred thousand, and a heap block
// each cost the naming pass more than its own work), or one of the net's own names read in place
// (`readInPlace`: a flattened hierarchy names nearly every net after its one label, and a copy of each
// was a pool slot a net through the writer); reads see it as a std::string, an empty one while
// there is none.
class finalNetName {
public:
    finalNetName() = default;
    finalNetName(const finalNetName&) = delete;
    finalNetName& operator=(const finalNetName&) = delete;
    finalNetName(finalNetName&& o) noexcept : text_(std::exchange(o.text_, 0)) {}
    finalNetName& operator=(finalNetName&& o) noexcept {
        if (this != &o) {
            release();
            text_ = std::exchange(o.text_, 0);
        }
        return *this;
    }
    ~finalNetName() { release(); }
    finalNetName& operator=(std::string_view text) {
        if (text.empty()) release();
        else edit().assign(text);
        return *this;
    }
    // The name to fill in place (made empty when there was none, a copy of its own when it was read
    // off a name).
    std::string& edit() {
        if (!text_) text_ = reinterpret_cast<std::uintptr_t>(make());
        else if (inPlace()) keepOwnText();
        return *text();
    }
    // The name is the text `name` as it stands, read in place until `keepOwnText`: its holder
    // (the net, whose name lists hold it) calls that before the text changes or goes.
    void readInPlace(const std::string& name) {
        release();
        text_ = reinterpret_cast<std::uintptr_t>(&name) | 1;
    }
    // A name read off another text becomes a copy of its own.
    void keepOwnText() {
        if (!inPlace()) return;
        const std::string& read = *text();
        std::string* made = make();
        try {
            made->assign(read);
        } catch (...) {
            drop(made);
            throw;
        }
        text_ = reinterpret_cast<std::uintptr_t>(made);
    }
    bool inPlace() const { return text_ & 1; }

    const std::string& str() const { return text_ ? *text() : none(); }
    operator const std::string&() const { return str(); }
    bool empty() const { return !text_ || text()->empty(); }
    std::size_t size() const { return str().size(); }
    const char* c_str() const { return str().c_str(); }
    friend bool operator==(const finalNetName& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const finalNetName& a, const char* b) { return a.str() == b; }
    friend std::string operator+(const finalNetName& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const finalNetName& b) { return a + b.str(); }
    friend std::string operator+(const finalNetName& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const char* a, const finalNetName& b) { return a + b.str(); }

private:
    static const std::string& none() {
        static const std::string empty;
        return empty;
    }
    static std::string* make();
    static void drop(std::string* text);
    // A name read off another text is marked by the low bit (a string is pointer-aligned).
    std::string* text() const { return reinterpret_cast<std::string*>(text_ & ~std::uintptr_t{1}); }
    void release() {
        if (text_ && !inPlace()) drop(text());
        text_ = 0;
    }
    std::uintptr_t text_ = 0;
};

// Upper-cased names. A text table rather than a node set: the label pass looks every new name of
// a block instance up in the index of the net of many names, with the hash it made for its own
// table.
class textSet;
using netKeySet = textSet;

// What a net holds only in some runs or only once it is final: its logic name, its terminals and
// pin names for the layout and logic writers, its attributes. Most nets of a large design are a
// pin's own net merged away by the walk and never fill any of it, so it is a record of its own,
// made on the first write (net::editDetail).
struct netDetail {
    std::string plName;
    std::string hierPath;
    std::vector<std::pair<std::string, std::string>> terminals;
    std::vector<std::string> pinNames;    // "%s:%s", case-insensitive order
    std::vector<netAttr> attributes;      // collected by collectNetAttributes (the layout writers)
    std::vector<netAttr> wireAttributes;  // copied off the net's wires, waiting to be collected
    // The attributes of the net's nodes (a pin's copied off the drawing), waiting to be collected:
    // few nodes carry any, so they are kept here by node instead of in every node.
    std::vector<std::pair<const netConn*, std::vector<netAttr>>> nodeAttributes;
    // The pins of a logic part on the net, by ERC type: unknown, input, output, bidirectional.
    std::int16_t erc[4] = {0, 0, 0, 0};
    // The representative's kind when the net record's bits cannot hold it (net::repKind).
    std::int32_t repKind = 0;
    // The global names upper-cased, kept once a net has many (the ground net of a flattened
    // hierarchy takes one from every block instance): a name is then found without a scan, and
    // looked up by a view (a key cut out of a longer text) without a string made of it.
    std::unique_ptr<netKeySet> globalKeys;

    // Out of line: the index's type is complete in nets.cpp alone, and the walk's inlined paths
    // that make a net's detail (editDetail) stay small.
    netDetail();
    ~netDetail();
};

// The fields every net uses during the walk (names, connections, representative, flags, the
// forwarding of a merge) stay in the record; a run makes a net per pin member, so the record is
// kept small.
class net {
public:
    finalNetName name;  // empty until the naming pass
    // The nodes are a ring: the last one's next is the first (firstNode, nextNode), so the record
    // holds the last alone and still appends a node or splices in a merged net's in constant time.
    // A net merged away has no nodes: the place of its last node then holds the net that absorbed
    // it (read through absorbedBy; a live net without nodes holds neither).
    union {
        netConn* connTail = nullptr;
        net* forward;
    };
    // 32 bits each: a run never holds 4 billion nodes or nets (a few hundred bytes each).
    std::uint32_t connCount = 0;  // the nodes in the ring
    std::uint32_t order = 0;      // creation index: the list order
    std::int32_t repId = -1;
    std::uint16_t flags = 0;  // the net flags above
    bool named : 1 = false;

    bool live() const { return !(flags & (netDead | netSentinel)); }
    // The net that absorbed this one, or null.
    net* absorbedBy() const { return connCount ? nullptr : forward; }
    // The first node, or null; the node after `c`, null after the last.
    netConn* firstNode() const { return connCount ? connTail->next : nullptr; }
    netConn* nextNode(const netConn* c) const { return c == connTail ? nullptr : c->next; }
    // The node added after the last.
    void appendNode(netConn* c) {
        c->next = connTail ? connTail->next : c;
        if (connTail) connTail->next = c;
        connTail = c;
        ++connCount;
    }
    bool hasLocalName(std::string_view n) const;
    bool hasGlobalName(std::string_view n) const;
    bool hasAnyName() const { return !localNames_.empty() || !globalNames_.empty(); }
    const netNameList& localNames() const { return localNames_; }
    const netNameList& globalNames() const { return globalNames_; }
    // Every change of a name list comes through these: a final name read off one of the names
    // becomes a copy of its own first, so that no change of the lists (a merge, the names a block
    // expansion takes off its pins' nets, a record given back) changes or frees it.
    netNameList& editLocalNames() {
        name.keepOwnText();
        return localNames_;
    }
    netNameList& editGlobalNames() {
        name.keepOwnText();
        return globalNames_;
    }
    // The final name: `own`, read in place when it is one of the net's names.
    void nameAfter(const std::string& own);
    // The upper-cased global names when the net keeps them indexed (it has many), else null.
    const netKeySet* globalKeys() const { return detail_ ? detail_->globalKeys.get() : nullptr; }
    // Offers a representative; kept when it is smaller than the current one (or there is none).
    void offerRepresentative(std::int32_t id, std::int32_t kind) {
        if (id >= 0 && (repId < 0 || id < repId)) {
            repId = id;
            setRepKind(kind);
        }
    }
    // The representative's kind (the index of the pin it is on, 0 for an item of its own).
    std::int32_t repKind() const { return repKind_ != wideKind ? repKind_ : detail().repKind; }
    // The rarely filled fields: empty ones until the first editDetail.
    const netDetail& detail() const { return detail_ ? *detail_ : noDetail(); }
    netDetail& editDetail() {
        if (!detail_) detail_ = std::make_unique<netDetail>();
        return *detail_;
    }
    bool hasDetail() const { return detail_ != nullptr; }

private:
    static const netDetail& noDetail();
    // A kind the record cannot hold is kept in the detail, the record holding this mark.
    static constexpr std::int32_t wideKind = -(1 << 14);
    void setRepKind(std::int32_t kind) {
        if (kind > wideKind && kind < -wideKind) repKind_ = static_cast<std::int16_t>(kind);
        else setWideRepKind(kind);
    }
    void setWideRepKind(std::int32_t kind);
    // A pin's index on its part, nearly always small: kept in the bits beside `named`, so that the
    // record (one a pin's net, by the hundred thousand in a large design) stays at 56 bytes.
    std::int16_t repKind_ : 15 = 0;
    // Most nets of a run (a pin's own net, merged away at once) never take a name: each list is one
    // pointer until its first name.
    netNameList localNames_;
    netNameList globalNames_;
    std::unique_ptr<netDetail> detail_;
};

// Name ordering: a name holding '.' (an instance-path name), or any name when the list's first
// name starts with '$', goes to the tail; any other name to the head.
void insertNetName(std::vector<std::string>& names, const std::string& name);
void insertNetName(netNameList& names, std::string_view name);
// ':' names are ignored (true); "$D_HI"/"$D_LO" set flags instead; false when already there.
bool netAddLocalName(net& n, const std::string& name);
bool netAddGlobalName(net& n, std::string_view name);
// The same for a name already known to hold no ':' (a replayed wire's label and its instance path,
// each looked at once rather than at every instance).
bool netAddPlainGlobalName(net& n, std::string_view name);
// "$D_HI", "$D_LO", the final name, or "???".
std::string netDisplayName(const net& n);
std::string netFinalName(const net& n);
// The text with ASCII letters upper-cased: the key of the name indexes.
std::string upperText(const std::string& s);
// The same written over `into`, keeping its room: a key made part by part reuses one string.
void upperTextInto(std::string_view s, std::string& into);
// The same written into `room` (as many bytes as the text), which the answer views: a short key
// made and looked up at once needs no string at all.
std::string_view upperTextIn(std::string_view s, char* room);

class netList {
public:
    netList() { vacated_.flags = netDead; }
    netList(const netList&) = delete;
    netList& operator=(const netList&) = delete;

    net* create();
    // A sentinel net: the start of one design's nets.
    std::size_t addSentinel();
    // The live net a node belongs to (a waiting node's net is made here, in its place).
    net* netOf(const netConn* c) const {
        if (!c) return nullptr;
        return c->owner() ? find(c->owner()) : makePending(const_cast<netConn*>(c));
    }
    net* find(net* n) const { return n && n->absorbedBy() ? findAbsorber(n) : n; }
    // A new node in the net (appended to its connections).
    netConn* attach(net* n);
    // The attributes a node carries, made empty at the first call; they stay with the net the node
    // is in (a waiting node's net is made here).
    std::vector<netAttr>& nodeAttributes(netConn* c);
    // The same to read: null while the node carries none.
    const std::vector<netAttr>* findNodeAttributes(const netConn* c) const;
    // A node of a net of its own, as create() + offerRepresentative + attach would make it, except
    // that the net takes its place in the order now and its record only when something reads it
    // (netOf) or the walk joins the node to another net (joinPending).
    netConn* attachPending(std::int32_t repId, std::int32_t repKind);
    bool pending(const netConn* c) const { return c && !c->owner(); }
    // join(n, netOf(c)) for a waiting node; the net of its own is made only when it would be the one
    // to survive the join.
    net* joinPending(net* n, netConn* c);
    // The net at a place of the order, made when it waits.
    net* at(std::size_t i) const;
    // The live net holding the local name, or null.
    net* findByName(const std::string& name) const;
    net* findOrCreate(const std::string& name);
    // The net of a global signal (the name of a ground or supply port): one net for the whole run,
    // at every level of a block expansion, whatever the name scope. Met first, it is the net of
    // that local name in scope (made when none); a net of the name in scope met later joins it.
    net* findOrCreateGlobal(const std::string& name);
    // Adds a local name and keeps the name index current.
    bool addLocalName(net* n, const std::string& name);
    // The name is copied into the net's list: a view over a wire's label serves. Always inlined: a
    // call of its own for every labelled wire of the walk costs more than the forwarding.
    [[gnu::always_inline]] bool addGlobalName(net* n, std::string_view name) {
        return netAddGlobalName(*find(n), name);
    }
    // Other is merged into `into` (nothing when they are one net). Answers into.
    net* merge(net* into, net* other);
    // Merges the two nets into the one created first (the list order stays the creation order).
    net* join(net* a, net* b);
    // Takes dead nets out of the iteration (their records stay until the list goes, so that
    // nodes of merged nets still forward). From a place of the order on: the walk of one block
    // instance compacts its own nets, not those of every instance before it (a net before that
    // place that died stays in the order, dead, until a purge from further back).
    void purgeDead(std::size_t from = 0);
    // Marks the net as having absorbed something since the last label pass (netChanged); the
    // nets so marked are kept in a list, so that a label pass finds those of earlier designs
    // without a scan over every net of the run.
    // A net of the design being walked (from listedBefore on) is only flagged: its own label pass
    // visits every one of them, and listChangedFrom lists those still flagged once it is done.
    void markChanged(net* n) {
        if (n->flags & netChanged) return;
        n->flags |= netChanged;
        if (n->order < listedBefore_) changed_.push_back(n);
    }
    // From here on a net marked at or after the place `from` (the walk of a design whose nets
    // start there) is flagged, not listed: a large design marks most of its nets in its walk, and
    // the list held a pointer each until the run's end.
    void listChangedOnlyBefore(std::size_t from) { listedBefore_ = from; }
    // Lists the nets from `from` on still marked (the design's walk done), and lists every marked
    // net again from here on.
    void listChangedFrom(std::size_t from);
    // The live nets before the place `before` still marked changed, in list order, taken out of
    // the list: the caller clears each one's mark as it visits it (a net marked again after that
    // is listed again). The marked nets from that place on stay listed.
    std::vector<net*> takeChangedBefore(std::size_t before);
    // The entries the list of marked nets holds now (a net marked in several uses of its record,
    // listed once a use, counts once after a take).
    std::size_t changedListed() const { return changed_.size(); }

    // The records of the nets that die in the walk of one block instance are given back: from
    // watchMade on, the nets and nodes made are listed; reclaimDead points every node made since
    // (and every name index entry made since) at its live net, and the records of the listed nets
    // that died, which nothing then reaches, are reused for the nets made after. A flattened
    // hierarchy merges away about a net per pin (each pin's wire is a net until the label pass
    // joins it), and those records were kept to the end of the run. Nets made before watchMade
    // never forward to one made after it (a join keeps the net made first), so no record of an
    // earlier design reaches one given back.
    void watchMade();
    void reclaimDead();

    // Every net in list order, sentinels and dead ones included; use live(). The nets still
    // waiting are made first.
    const std::vector<net*>& all() const {
        makeAllPending();
        return order_;
    }
    std::vector<net*> liveNets(std::size_t from = 0) const;
    std::size_t size() const { return order_.size(); }
    std::size_t countLive() const;
    // Every node's place among the nodes made, in the order made (the nodes of one record are one
    // run of places): a holder of many nodes keeps one place for a run in 32 bits instead of a
    // pointer a node. The nodes of the list only; noNode when none.
    static constexpr std::size_t noNode = static_cast<std::size_t>(-1);
    std::size_t nodePlace(const netConn* c) const { return connStore_.indexOf(c); }
    netConn* nodeAt(std::size_t place) const { return connStore_.at(place); }
    std::size_t nodesMade() const { return connStore_.made(); }
    // How many nodes from `place` on are made and lie one after another in memory (the node at
    // `place + i` is nodeAt(place) + i for each i below it): a part's members are told to be a
    // run of places by their addresses.
    std::size_t nodesInRowFrom(std::size_t place) const { return connStore_.rowFrom(place); }
    void clear();
    // Names are found only on nets created at or after this index: the walk of one block instance
    // sees its own local names, not the same names of the designs walked before it.
    std::size_t nameScope = 0;

private:
    // The live net a merged-away net forwards to, its chain shortened on the way.
    net* findAbsorber(net* n) const;
    // Records that never move (nodes and merged nets are reached through pointers for the whole
    // run), made in blocks: a large design makes them without a heap call each, while the first
    // blocks stay small for the many short runs of a hierarchy's block designs.
    template <class T, std::size_t smallest, std::size_t largest>
    class recordBlocks {
    public:
        T* make() {
            if (used_ == size_) {
                size_ = blocks_.empty() ? smallest : std::min(largest, size_ * 2);
                blocks_.push_back(std::make_unique<T[]>(size_));
                used_ = 0;
            }
            return &blocks_.back()[used_++];
        }
        void clear() {
            blocks_.clear();
            size_ = used_ = hint_ = 0;
        }
        std::size_t made() const { return blocks_.empty() ? 0 : blockStart(blocks_.size() - 1) + used_; }
        // The records made from `place` to the end of its block (0 when none is made there).
        std::size_t rowFrom(std::size_t place) const {
            const std::size_t m = made();
            if (place >= m) return 0;
            const std::size_t b = blockOf(place);
            return std::min(m, blockStart(b) + blockSize(b)) - place;
        }
        // The record made at `place` (0 for the first made).
        T* at(std::size_t place) const {
            const std::size_t b = blockOf(place);
            return blocks_[b].get() + (place - blockStart(b));
        }
        // The place of a record made here, else noNode. The blocks are searched from the one
        // found last (records are mostly asked for in the order they were made), then from the
        // last back.
        std::size_t indexOf(const T* p) const {
            const std::less<const T*> before;
            const auto in = [&](std::size_t b) {
                const T* first = blocks_[b].get();
                return !before(p, first) && before(p, first + blockSize(b));
            };
            std::size_t b = hint_;
            if (b >= blocks_.size() || !in(b)) {
                if (b + 1 < blocks_.size() && in(b + 1)) ++b;
                else
                    for (b = blocks_.size(); b-- > 0 && !in(b);) {}
            }
            if (b >= blocks_.size()) return noNode;
            hint_ = b;
            return blockStart(b) + static_cast<std::size_t>(p - blocks_[b].get());
        }

    private:
        static_assert(largest % smallest == 0 && std::has_single_bit(largest / smallest));
        // The blocks double from the smallest to the largest size, which the later ones keep.
        static constexpr std::size_t doublings = std::bit_width(largest / smallest) - 1;
        static constexpr std::size_t blockSize(std::size_t b) { return b < doublings ? smallest << b : largest; }
        static constexpr std::size_t blockStart(std::size_t b) {
            return b <= doublings ? smallest * ((std::size_t{1} << b) - 1)
                                  : smallest * ((std::size_t{1} << doublings) - 1) + (b - doublings) * largest;
        }
        static std::size_t blockOf(std::size_t place) {
            const std::size_t firstLargest = blockStart(doublings);
            if (place >= firstLargest) return doublings + (place - firstLargest) / largest;
            return static_cast<std::size_t>(std::bit_width(place / smallest + 1)) - 1;
        }
        std::vector<std::unique_ptr<T[]>> blocks_;
        std::size_t size_ = 0;
        std::size_t used_ = 0;
        mutable std::size_t hint_ = 0;
    };
    net* makePending(netConn* c) const;
    // A net record: one given back, made empty, or a new one; listed while watching.
    net* newRecord() const;
    netConn* newNode();
    void makeAllPending() const;

    // Mutable: a read of a waiting node makes its net (the order and the nodes do not change for
    // the reader, as find's forwarding shortcut does not).
    mutable recordBlocks<net, 16, 256> netStore_;
    recordBlocks<netConn, 32, 1024> connStore_;
    // A waiting node's place holds the node, marked by the low bit (waitingPlace), until its net
    // is made: the nodes still waiting are made before the whole order is read, found there from
    // the first place that waited since the last time (a list of them beside the order held a
    // pointer per pin of a large design through its walk).
    mutable std::vector<net*> order_;
    mutable std::size_t waiting_ = 0;       // the places still waiting
    mutable std::size_t firstWaiting_ = 0;  // no place before it waits
    static net* waitingPlace(netConn* c) { return reinterpret_cast<net*>(reinterpret_cast<std::uintptr_t>(c) | 1); }
    static netConn* waitingNode(const net* place) {
        const auto bits = reinterpret_cast<std::uintptr_t>(place);
        return (bits & 1) ? reinterpret_cast<netConn*>(bits & ~std::uintptr_t{1}) : nullptr;
    }
    // The place of a net that was never made because its node joined an earlier net at once: a
    // merged-away net to every reader of the order (they skip dead nets), dropped by purgeDead.
    net vacated_;
    std::unordered_map<std::string, net*> byName_;  // upper-cased local name
    // Every net marked changed since it was last taken (and possibly merged away since).
    std::vector<net*> changed_;
    std::size_t listedBefore_ = SIZE_MAX;                 // see listChangedOnlyBefore
    std::unordered_map<std::string, net*> globalByName_;  // upper-cased global signal name
    // What watchMade lists until reclaimDead; the records given back.
    bool watching_ = false;
    mutable std::vector<net*> madeNets_;
    std::vector<netConn*> madeNodes_;
    std::vector<std::pair<const std::string, net*>*> madeEntries_;
    mutable std::vector<net*> givenBack_;
};
