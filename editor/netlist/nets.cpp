#include "editor/netlist/nets.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "editor/netlist/textset.h"
#include "runtime/fixedpool.h"

namespace {
void upperInPlace(std::string& u) {
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// upperText of a view, made in one copy.
std::string upperView(std::string_view s) {
    std::string u(s);
    upperInPlace(u);
    return u;
}
}  // namespace

std::string upperText(const std::string& s) { return upperView(s); }

namespace {
// Capitals and digits are their own upper case in every locale: most of a reference is asked for no
// conversion.
char upperOfKeyChar(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
}  // namespace

void upperTextInto(std::string_view s, std::string& into) {
    into.assign(s);
    for (char& c : into) c = upperOfKeyChar(c);
}

std::string_view upperTextIn(std::string_view s, char* room) {
    for (std::size_t i = 0; i < s.size(); ++i) room[i] = upperOfKeyChar(s[i]);
    return std::string_view(room, s.size());
}

namespace {
// A net with this many global names keeps them indexed.
constexpr std::size_t indexedGlobalNames = 32;
// The changed nets a label pass takes out of order up to this many are placed one by one, the
// list sorted whole past it.
constexpr std::size_t placedOneByOne = 16;

template <class L>
bool listHas(const L& names, std::string_view n) {
    // A name met again is most often the same bytes (the label of a net's other wire).
    for (const std::string& s : names) {
        if (s.size() == n.size() && (std::memcmp(s.data(), n.data(), n.size()) == 0 || plat::equalNoCase(s, n)))
            return true;
    }
    return false;
}
}  // namespace

bool net::hasLocalName(std::string_view n) const { return listHas(localNames_, n); }
bool net::hasGlobalName(std::string_view n) const {
    if (const auto* keys = globalKeys()) return keys->count(upperView(n)) != 0;
    return listHas(globalNames_, n);
}

void net::nameAfter(const std::string& own) {
    const std::less<const std::string*> before;
    const auto within = [&](const netNameList& names) {
        return !before(&own, names.begin()) && before(&own, names.end());
    };
    if (within(localNames_) || within(globalNames_)) name.readInPlace(own);
    else name = own;
}

netDetail::netDetail() = default;
netDetail::~netDetail() = default;

const netDetail& net::noDetail() {
    static const netDetail none;
    return none;
}

void net::setWideRepKind(std::int32_t kind) {
    repKind_ = wideKind;
    editDetail().repKind = kind;
}

namespace {
template <class L>
bool namedAtTail(const L& names, std::string_view name) {
    return name.find('.') != std::string::npos || (!names.empty() && !names.front().empty() && names.front()[0] == '$');
}
}  // namespace

void insertNetName(std::vector<std::string>& names, const std::string& name) {
    if (namedAtTail(names, name)) names.push_back(name);
    else names.insert(names.begin(), name);
}

void insertNetName(netNameList& names, std::string_view name) {
    names.insertCopy(namedAtTail(names, name) ? names.size() : 0, name);
}

namespace {
// A net's one name alone and its final name come from one pool of strings: a flattened hierarchy
// makes a one-name list for every labelled wire of every instance and releases most of them when
// the label pass merges their nets, and the heap's bookkeeping cost more than the names did (and a
// heap header a name: a large design keeps a one-name list and a final name for nearly every net
// to its writer); the room the merged-away nets' names leave is taken by the final names. Like the
// records' pool, for one thread at a time.
fixedPool nameSlots(sizeof(std::string));
}  // namespace

std::string* finalNetName::make() {
    void* slot = nameSlots.take();
    return new (slot) std::string();
}

void finalNetName::drop(std::string* text) {
    text->~basic_string();
    nameSlots.give(text);
}

void netNameList::freeStore() {
    if (alone()) {
        std::string* name = one();
        name->~basic_string();
        nameSlots.give(name);
    } else {
        block* held = many();
        std::string* names = held->items();
        for (std::uint32_t i = 0; i < held->size; ++i) names[i].~basic_string();
        ::operator delete(held);
    }
    store_ = 0;
}

void* netNameList::makeRoom() {
    const std::uint32_t n = static_cast<std::uint32_t>(size());
    // One name is the common case: it is held alone.
    if (n == 0) return nameSlots.take();
    if (!alone() && n < many()->capacity) return many()->items() + n;
    const std::uint32_t capacity = n * 2;
    block* made = ::new (::operator new(sizeof(block) + capacity * sizeof(std::string))) block{n, capacity};
    std::string* from = items();
    std::string* to = made->items();
    for (std::uint32_t i = 0; i < n; ++i) ::new (to + i) std::string(std::move(from[i]));
    release();
    store_ = reinterpret_cast<std::uintptr_t>(made);
    return to + n;
}

template <class S>
void netNameList::place(std::size_t at, S&& name) {
    if (!store_) {
        // The first name, held alone (most lists keep one): no room to make, none to move.
        void* room = nameSlots.take();
        try {
            store_ = reinterpret_cast<std::uintptr_t>(::new (room) std::string(std::forward<S>(name))) | 1;
        } catch (...) {
            nameSlots.give(room);
            throw;
        }
        return;
    }
    const std::size_t n = size();
    void* room = makeRoom();
    std::string* placed;
    try {
        placed = ::new (room) std::string(std::forward<S>(name));
    } catch (...) {
        if (n == 0) nameSlots.give(room);
        throw;
    }
    if (n == 0) store_ = reinterpret_cast<std::uintptr_t>(placed) | 1;
    else ++many()->size;
    if (at != n) std::rotate(placed - (n - at), placed, placed + 1);
}

void netNameList::insert(std::size_t at, std::string name) { place(at, std::move(name)); }

void netNameList::insertCopy(std::size_t at, std::string_view name) { place(at, name); }

void netNameList::append(const std::string* from, const std::string* to) {
    for (; from != to; ++from) push_back(*from);
}

bool netAddLocalName(net& n, const std::string& name) {
    if (name.find(':') != std::string::npos) return true;
    if (plat::equalNoCase(name, "$D_HI")) {
        n.flags |= netHigh;
        return true;
    }
    if (plat::equalNoCase(name, "$D_LO")) {
        n.flags |= netLow;
        return true;
    }
    if (n.hasLocalName(name)) return false;
    insertNetName(n.editLocalNames(), name);
    return true;
}

bool netAddGlobalName(net& n, std::string_view name) {
    if (name.find(':') != std::string::npos) return true;
    if (n.globalNames().empty() && n.localNames().empty() && !n.globalKeys()) {
        // A net without names (a wire's net as the walk makes it) has none to compare with, and
        // its first name is the whole list wherever it goes.
        n.editGlobalNames().insertCopy(0, name);
        return true;
    }
    if (n.hasLocalName(name) || n.hasGlobalName(name)) return false;
    insertNetName(n.editGlobalNames(), name);
    if (n.hasDetail() && n.detail().globalKeys) {
        // Kept at most three eighths full (its table grows at three quarters): most lookups in it
        // miss (the label pass asks it for every new name of a block instance), and a miss probes
        // on to an empty slot.
        netKeySet& keys = *n.editDetail().globalKeys;
        keys.reserve(2 * (keys.size() + 1));
        keys.insert(upperView(name));
    } else if (n.globalNames().size() >= indexedGlobalNames) {
        auto keys = std::make_unique<netKeySet>();
        keys->reserve(n.globalNames().size() * 2);
        for (const std::string& s : n.globalNames()) keys->insert(upperText(s));
        n.editDetail().globalKeys = std::move(keys);
    }
    return true;
}

bool netAddPlainGlobalName(net& n, std::string_view name) {
    // A net without names takes it as netAddGlobalName would; any other goes through it (its look
    // for ':' then finds none).
    if (n.globalNames().empty() && n.localNames().empty() && !n.globalKeys()) {
        n.editGlobalNames().insertCopy(0, name);
        return true;
    }
    return netAddGlobalName(n, name);
}

std::string netFinalName(const net& n) { return n.named ? n.name : std::string("???"); }

std::string netDisplayName(const net& n) {
    if (n.flags & netHigh) return "$D_HI";
    if (n.flags & netLow) return "$D_LO";
    return netFinalName(n);
}

net* netList::newRecord() const {
    net* n;
    if (givenBack_.empty()) {
        n = netStore_.make();
    } else {
        // Made empty when it was given back (reclaimDead), and reached by nothing since.
        n = givenBack_.back();
        givenBack_.pop_back();
        n->flags = 0;
    }
    if (watching_) madeNets_.push_back(n);
    return n;
}

netConn* netList::newNode() {
    netConn* c = connStore_.make();
    if (watching_) madeNodes_.push_back(c);
    return c;
}

net* netList::create() {
    net* n = newRecord();
    n->order = static_cast<std::uint32_t>(order_.size());
    order_.push_back(n);
    return n;
}

std::size_t netList::addSentinel() {
    net* n = create();
    n->flags = netSentinel;
    return n->order;
}

net* netList::findAbsorber(net* n) const {
    net* root = n;
    while (root->absorbedBy()) root = root->absorbedBy();
    while (n->absorbedBy() && n->forward != root) {  // path compression
        net* nextNet = n->forward;
        n->forward = root;
        n = nextNet;
    }
    return root;
}

netConn* netList::attach(net* n) {
    n = find(n);
    netConn* c = newNode();
    c->setOwner(n);
    n->appendNode(c);
    return c;
}

std::vector<netAttr>& netList::nodeAttributes(netConn* c) {
    auto& held = netOf(c)->editDetail().nodeAttributes;
    for (auto& [node, attrs] : held)
        if (node == c) return attrs;
    return held.emplace_back(c, std::vector<netAttr>{}).second;
}

const std::vector<netAttr>* netList::findNodeAttributes(const netConn* c) const {
    const net* n = c && c->owner() ? find(c->owner()) : nullptr;
    if (!n || !n->hasDetail()) return nullptr;
    for (const auto& [node, attrs] : n->detail().nodeAttributes)
        if (node == c) return &attrs;
    return nullptr;
}

netConn* netList::attachPending(std::int32_t repId, std::int32_t repKind) {
    netConn* c = newNode();
    c->waiting = {static_cast<std::uint32_t>(order_.size()), repId};
    c->setPendingRepKind(repKind);
    if (waiting_ == 0) firstWaiting_ = order_.size();
    ++waiting_;
    order_.push_back(waitingPlace(c));
    return c;
}

net* netList::makePending(netConn* c) const {
    net* n = newRecord();
    const netConn::waitingNet waiting = c->waiting;
    n->order = waiting.order;
    n->offerRepresentative(waiting.repId, c->pendingRepKind());
    n->appendNode(c);  // in a ring from here on
    c->setOwner(n);
    order_[waiting.order] = n;
    --waiting_;
    return n;
}

void netList::makeAllPending() const {
    for (std::size_t i = firstWaiting_; waiting_ > 0 && i < order_.size(); ++i)
        if (netConn* c = waitingNode(order_[i])) makePending(c);
    waiting_ = 0;
}

net* netList::at(std::size_t i) const {
    if (waitingNode(order_[i])) makeAllPending();
    return order_[i];
}

net* netList::joinPending(net* n, netConn* c) {
    n = find(n);
    if (c->owner()) return join(n, c->owner());
    // The node's own net would be made later than `n`: the merge into `n` would bring only the
    // node, its representative and the mark of a change, so the net is never made.
    const netConn::waitingNet waiting = c->waiting;
    if (n->order < waiting.order) {
        const std::int32_t kind = c->pendingRepKind();
        c->setOwner(n);
        order_[waiting.order] = &vacated_;
        --waiting_;
        n->appendNode(c);
        n->offerRepresentative(waiting.repId, kind);
        markChanged(n);
        return n;
    }
    return merge(makePending(c), n);
}

net* netList::findByName(const std::string& name) const {
    auto it = byName_.find(upperText(name));
    if (it == byName_.end()) return nullptr;
    net* n = find(it->second);
    if (!n || !n->live() || n->order < nameScope) return nullptr;
    // The supply names are kept as flags, not as names.
    if (plat::equalNoCase(name, "$D_HI")) return (n->flags & netHigh) ? n : nullptr;
    if (plat::equalNoCase(name, "$D_LO")) return (n->flags & netLow) ? n : nullptr;
    return n->hasLocalName(name) ? n : nullptr;
}

bool netList::addLocalName(net* n, const std::string& name) {
    n = find(n);
    const bool added = netAddLocalName(*n, name);
    const bool power = plat::equalNoCase(name, "$D_HI") || plat::equalNoCase(name, "$D_LO");
    if (added && (power || n->hasLocalName(name))) {
        auto [entry, made] = byName_.emplace(upperText(name), n);
        if (made && watching_) madeEntries_.push_back(&*entry);
    }
    return added;
}

net* netList::findOrCreate(const std::string& name) {
    if (net* n = findByName(name)) return n;
    net* n = create();
    addLocalName(n, name);
    return n;
}

net* netList::findOrCreateGlobal(const std::string& name) {
    const std::string key = upperText(name);
    net* local = findByName(name);
    auto it = globalByName_.find(key);
    if (it == globalByName_.end()) {
        net* n = local ? local : findOrCreate(name);
        auto [entry, made] = globalByName_.emplace(key, n);
        if (made && watching_) madeEntries_.push_back(&*entry);
        return n;
    }
    net* n = find(it->second);
    if (local && local != n) return join(n, local);
    addLocalName(n, name);  // kept by the nets it absorbed; given back if a pass took it off
    return n;
}

namespace {
// The terminals and attributes move to the surviving net, its path is kept when it has none; the
// logic name and pin names stay where they were. A net without any of it gets no record.
void mergeDetail(net& into, net& other) {
    netDetail& from = other.editDetail();
    const bool pathWanted = !from.hierPath.empty() && into.detail().hierPath.empty();
    const bool ercCounted = from.erc[0] || from.erc[1] || from.erc[2] || from.erc[3];
    if (from.terminals.empty() && from.attributes.empty() && from.wireAttributes.empty() &&
        from.nodeAttributes.empty() && !ercCounted && !pathWanted)
        return;
    netDetail& to = into.editDetail();
    for (int i = 0; i < 4; ++i) to.erc[i] = static_cast<std::int16_t>(to.erc[i] + from.erc[i]);
    std::fill(std::begin(from.erc), std::end(from.erc), std::int16_t{0});
    for (auto& t : from.terminals) to.terminals.push_back(std::move(t));
    from.terminals.clear();
    if (pathWanted) to.hierPath = from.hierPath;
    for (auto& a : from.attributes) to.attributes.push_back(std::move(a));
    from.attributes.clear();
    for (auto& a : from.wireAttributes) to.wireAttributes.push_back(std::move(a));
    from.wireAttributes.clear();
    for (auto& a : from.nodeAttributes) to.nodeAttributes.push_back(std::move(a));
    from.nodeAttributes.clear();
}
}  // namespace

net* netList::merge(net* into, net* other) {
    into = find(into);
    other = find(other);
    if (!into || !other || into == other) return into;
    for (const std::string& s : other->localNames()) netAddLocalName(*into, s);
    const netNameList& held = into->globalNames();
    for (const std::string& s : other->globalNames()) {
        // A name `into` holds in the very same bytes (the label of the net's other wire) changes
        // nothing: the first and last names are looked at before the names are compared in turn.
        if (!held.empty() && (held.front() == s || held[held.size() - 1] == s)) continue;
        netAddGlobalName(*into, s);
    }
    // Released, not just emptied: a merged-away net is kept only for its forwarding.
    other->editLocalNames().release();
    other->editGlobalNames().release();
    if (other->hasDetail()) other->editDetail().globalKeys.reset();
    // The rings are spliced, `other`'s nodes after `into`'s; they reach `into` through the
    // forwarding.
    if (other->connCount) {
        if (into->connCount) std::swap(into->connTail->next, other->connTail->next);
        into->connTail = other->connTail;
        into->connCount += other->connCount;
    }
    other->connTail = nullptr;
    other->connCount = 0;
    into->flags |= other->flags & (netHigh | netLow | netNoConnect);
    // Flags the pin passes set travel too, so that a merge after them loses nothing.
    into->flags |= other->flags & (netAnalog | netLogicPins | netFpgaPins);
    into->offerRepresentative(other->repId, other->repKind());
    if (other->hasDetail()) mergeDetail(*into, *other);
    other->flags |= netDead;
    other->forward = into;
    markChanged(into);
    return into;
}

net* netList::join(net* a, net* b) {
    a = find(a);
    b = find(b);
    if (a == b) return a;
    return a->order < b->order ? merge(a, b) : merge(b, a);
}

void netList::purgeDead(std::size_t from) {
    makeAllPending();  // the places are renumbered
    from = std::min(from, order_.size());
    order_.erase(std::remove_if(order_.begin() + static_cast<std::ptrdiff_t>(from), order_.end(),
                                [](const net* n) { return n->flags & netDead; }),
                 order_.end());
    for (std::size_t i = from; i < order_.size(); ++i) order_[i]->order = static_cast<std::uint32_t>(i);
}

void netList::listChangedFrom(std::size_t from) {
    makeAllPending();
    for (std::size_t i = from; i < order_.size(); ++i)
        if (net* n = order_[i]; n->live() && (n->flags & netChanged)) changed_.push_back(n);
    listedBefore_ = SIZE_MAX;
}

std::vector<net*> netList::takeChangedBefore(std::size_t before) {
    makeAllPending();
    // Sorted by their places, taken with them: a comparison then reads no net record.
    std::vector<std::pair<std::uint32_t, net*>> taken;
    std::size_t kept = 0;
    for (net* n : changed_) {
        if (!(n->flags & netChanged) || !n->live()) continue;
        if (n->order < before) {
            taken.emplace_back(n->order, n);
        } else if (!(n->flags & netListedOnce)) {
            // A record given back and marked in each of its uses is listed once a use: the marks
            // it kept while in use at a later pass are one.
            n->flags |= netListedOnce;
            changed_[kept++] = n;
        }
    }
    changed_.resize(kept);
    for (net* n : changed_) n->flags &= ~netListedOnce;
    // The list is mostly in order already: the nets of the design walked before, listed together
    // once its walk was done, with the few marked one by one around them. When the nets after the
    // first run in order are few, each is moved into its place among those before it (no room is
    // taken for it); otherwise the list is sorted whole. No two live nets share a place, so either
    // way gives the one order.
    const auto earlier = [](const std::pair<std::uint32_t, net*>& a, const std::pair<std::uint32_t, net*>& b) {
        return a.first < b.first;
    };
    const auto firstRunEnd = std::is_sorted_until(taken.begin(), taken.end(), earlier);
    if (static_cast<std::size_t>(taken.end() - firstRunEnd) <= placedOneByOne) {
        for (auto it = firstRunEnd; it != taken.end(); ++it)
            std::rotate(std::upper_bound(taken.begin(), it, *it, earlier), it, it + 1);
    } else {
        std::sort(taken.begin(), taken.end(), earlier);
    }
    std::vector<net*> out;
    out.reserve(taken.size());
    // A net whose mark was cleared by its visit and set again is listed twice.
    for (const auto& [order, n] : taken)
        if (out.empty() || out.back() != n) out.push_back(n);
    return out;
}

std::vector<net*> netList::liveNets(std::size_t from) const {
    std::vector<net*> out;
    makeAllPending();
    // Counted first: the list of a large design's nets is held through its writer, and grown by
    // doubling it took up to twice its size.
    std::size_t live = 0;
    for (std::size_t i = from; i < order_.size(); ++i) live += order_[i]->live() ? 1 : 0;
    out.reserve(live);
    for (std::size_t i = from; i < order_.size(); ++i) {
        if (order_[i]->live()) out.push_back(order_[i]);
    }
    return out;
}

std::size_t netList::countLive() const {
    std::size_t n = 0;
    makeAllPending();
    for (const net* x : order_) n += x->live() ? 1 : 0;
    return n;
}

void netList::watchMade() {
    watching_ = true;
    madeNets_.clear();
    madeNodes_.clear();
    madeEntries_.clear();
}

void netList::reclaimDead() {
    watching_ = false;
    makeAllPending();
    // Everything that may still be read points past the nets that died: the nodes and index entries
    // made since, and the dead nets themselves (some stay in the order until a later purge).
    for (netConn* c : madeNodes_)
        if (c->owner()) c->setOwner(find(c->owner()));
    for (auto* entry : madeEntries_) entry->second = find(entry->second);
    for (net* n : madeNets_)
        if (n->absorbedBy()) n->forward = find(n);
    // The list of marked nets may still name a net given back: made empty, the record is unmarked
    // and skipped there, and marked again in its next use it is listed anew (the list's readers
    // take each net once). The list is not scanned here: a run without label passes never empties
    // it, and a scan per instance would cost every net marked before.
    for (net* n : madeNets_) {
        if (!(n->flags & netDead) || (n->flags & netSentinel)) continue;
        if (n->order < order_.size() && order_[n->order] == n) continue;  // still read in the order
        // Its names and detail go now; the record is made anew in its place (rather than assigned
        // a new one, which moves every field through a temporary).
        n->~net();
        ::new (static_cast<void*>(n)) net();
        n->flags = netDead;
        givenBack_.push_back(n);
    }
    madeNets_.clear();
    madeNodes_.clear();
    madeEntries_.clear();
}

void netList::clear() {
    watching_ = false;
    madeNets_.clear();
    madeNodes_.clear();
    madeEntries_.clear();
    givenBack_.clear();
    byName_.clear();
    globalByName_.clear();
    order_.clear();
    waiting_ = 0;
    changed_.clear();
    listedBefore_ = SIZE_MAX;
    connStore_.clear();
    netStore_.clear();
}

// A node's owner field tells a waiting node by the low bit.
static_assert(alignof(net) > 1);
// A waiting place in the order tells its node by the low bit.
static_assert(alignof(netConn) > 1);
// A large design holds a net record per wire and pin net through its writer.
static_assert(sizeof(net) <= 56);
// The flags fit the record's 16 bits.
static_assert(netListedOnce <= 0xFFFF);
static_assert(sizeof(netConn) <= 16);
