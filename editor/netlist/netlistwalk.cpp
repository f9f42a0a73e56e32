#include "editor/netlist/netlistwalk.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "editor/foundation/nameutil.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/heldjunction.h"
#include "editor/model/junction.h"
#include "editor/model/page.h"
#include "editor/model/pageshed.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"
#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/netnames.h"
#include "editor/netlist/textset.h"
#include "platform/base/smallcopy.h"

int mergeStatus(int current, int next) {
    if (next == msgNetlistAborted) return next;
    if (current == msgNetlistAborted) return current;
    if (current == 0 || current == msgNetlistWarnings) return next ? next : current;
    return current;
}

namespace {

// What a page holds of its file's connections without making them (a part's symbol lost the pin a
// junction names): one text each, naming the pin, the part and what to do.
std::vector<std::string> heldConnectionTexts(const page& pg) {
    std::vector<std::string> out;
    for (const heldJunction& h : heldJunctionsOf(pg)) {
        // The part's side: "+ p <id> <pin>".
        std::string pin, owner = "a part";
        const std::size_t at = h.record.find("\n+ p ");
        if (at != std::string::npos) {
            char name[recordTokenMax + 1] = {};
            unsigned long id = 0;
            if (std::sscanf(h.record.c_str() + at, "\n+ p %lu %100s", &id, name) == 2) {
                pin = name;
                if (auto* item = dynamic_cast<basepart*>(pg.findItem(static_cast<std::uint32_t>(id)))) {
                    const char* ref = item->attributes ? item->attributes->getValueById(ATTR_REFDES) : nullptr;
                    owner = std::string(ref && *ref ? ref : "the part") + " (symbol " + item->getSymbolName() + ")";
                }
            }
        }
        char text[600];
        std::snprintf(text, sizeof text,
                      "the connection at (%d, %d) names pin %s of %s, which its symbol does not have (renamed or "
                      "removed); it is kept in the file: give the symbol the pin again, or delete the wire there "
                      "and draw it again",
                      h.anchor.x, h.anchor.y, pin.empty() ? "?" : pin.c_str(), owner.c_str());
        out.emplace_back(text);
    }
    return out;
}

constexpr unsigned msgPageCheckWarnings = 2912;  // "ERC warnings occurred"

std::string attributeValue(const schitem* item, const char* name) {
    if (!item->attributes) return std::string();
    const char* v = item->attributes->getValueByName(name);
    return v ? v : "";
}

std::string withoutBrackets(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c != '[' && c != ']') out += c;
    }
    return out;
}

// Whether a label holds a character its net's name (legal, without brackets) has otherwise. Most
// labels hold none, and are the name as they stand.
bool changedAsName(std::string_view label) {
    // One look a character: a table of the six.
    static constexpr std::array<bool, 256> changed = [] {
        std::array<bool, 256> t{};
        for (const unsigned char c : std::string_view("<=>\\[]")) t[c] = true;
        return t;
    }();
    for (const char c : label)
        if (changed[static_cast<unsigned char>(c)]) return true;
    return false;
}

// A label as a net's name, into `out`: legal and without brackets.
void assignLegalLabelName(std::string& out, std::string_view label) {
    if (changedAsName(label)) out = withoutBrackets(legalizeNameSymbols(std::string(label)));
    else out.assign(label);
}

std::string legalLabelName(std::string_view label) {
    std::string out;
    assignLegalLabelName(out, label);
    return out;
}

// The members of a label or pin name, legal and without brackets.
std::vector<std::string> memberNames(const std::string& label) {
    std::vector<std::string> out;
    const int count = bitRangeCount(label.c_str());
    if (count <= 1) {
        out.push_back(legalLabelName(label));
        return out;
    }
    for (int i = 0; i < count; ++i) {
        char buf[100];
        const char* m = busMemberName(label.c_str(), i, buf, sizeof buf);
        out.push_back(legalLabelName(m ? std::string_view(m) : std::string_view(label)));
    }
    return out;
}

}  // namespace

// A page's junction walk as joins of its own records, ports and wires (see pageRecordPrototypes).
struct pageWalkSteps {
    enum class endKind : std::uint8_t { none, wire, port, pin, noConnect };
    // One side of a join: a wire by the order the walk first met it, a port by the order its
    // record was made, a part's pin member by the index of the part's first record.
    struct end {
        endKind kind = endKind::none;
        std::uint32_t index = 0;
        std::int32_t pin = 0;
        std::int32_t member = 0;
    };
    // What a plain wire brings to the net it takes: its id, its label (without the path of the
    // instance) and its other attributes.
    struct wireFacts {
        std::int32_t id = 0;
        bool labelled = false;
        // The name holds a ':' (a name the net does not take); looked at once the steps are kept.
        bool nameHasColon = false;
        std::string name;
        std::vector<netAttr> attributes;
    };
    std::vector<std::pair<end, end>> joins;
    std::vector<wireFacts> wires;
};

bool samePins(const nlPortRec& a, const nlPortRec& b) {
    if (a.members.size() != b.members.size()) return false;
    for (std::size_t i = 0; i < a.members.size(); ++i) {
        if (!plat::equalNoCase(a.members[i].name, b.members[i].name)) return false;
    }
    return true;
}

namespace {

// The electrical type letter of a port: its pin's own ERC when the pin has one, else the port's ERC
// (the value placed with it, else its symbol's: the shipped interface ports carry their direction
// there), else the pin's type letter.
int portDirectionLetter(const port& item) {
    const pindef* pin = item.pinCount > 0 ? item.pins[0].pin : nullptr;
    if (pin && pin->attributes && pin->attributes->findById(ATTR_ERC)) {
        const int own = pin->getErcType();
        if (own != 'x') return own;
    }
    auto letterOf = [](const attrList* list) -> int {
        const attribute* a = list ? list->findById(ATTR_ERC) : nullptr;
        const char c = a && a->value ? a->value[0] : 0;
        return c && std::strchr("bcehiop", c) ? c : 0;
    };
    if (const int placed = letterOf(item.attributes)) return placed;
    if (const int ofSymbol = item.symbol ? letterOf(item.symbol->defaultAttributes()) : 0) return ofSymbol;
    return pin ? pin->getPinType() : 0;
}

}  // namespace

std::unique_ptr<nlPortRec> makePortRec(port* item, int pageNumber, const std::string& pathText, connCtx& ctx,
                                       int& status) {
    status = 0;
    const int letter = item->symbol ? item->symbol->typeLetter() : 0;
    auto r = std::make_unique<nlPortRec>();
    if (letter == 'g') r->kind = portGlobal;
    else if (letter == 'h') r->kind = portInterface;
    else if (letter == 'o') r->kind = portOffPage;
    else return nullptr;
    r->item = item;
    r->itemId = item->itemId;
    r->drawn = true;
    r->x = item->anchor.x;
    r->y = item->anchor.y;
    r->pageNumber = pageNumber;
    std::string label;
    bool hasLabel = false;
    if (item->attributes) {
        for (list2pNode* n = item->attributes->head; n; n = n->next) {
            auto* a = static_cast<attribute*>(n->data);
            const std::string name = a->name();
            if (plat::equalNoCase(name, "LABEL")) {
                label = a->value ? a->value : "";
                hasLabel = true;
            } else if (plat::equalNoCase(name, "EXTERNAL")) {
                r->external = a->value ? a->value : "";
                r->hasExternal = true;
            } else {
                r->attributes.push_back({name, a->value ? a->value : "", 0});
            }
        }
    }
    if (r->kind == portOffPage) {
        if (!hasLabel || label.empty()) {
            // Without a label of its own the connector takes the widest label of its wires.
            int best = 0;
            bool anyWire = false;
            typedItemIter<junction> jit(&item->pinJunctions);
            for (junction* j = jit.rawFirst(); j; j = jit.rawNext()) {
                for (const junctionSide& sd : j->side) {
                    if (!sd.item || sd.item == item) continue;
                    auto* w = dynamic_cast<copper*>(sd.item);
                    if (!w) continue;
                    anyWire = true;
                    const std::string l = attributeValue(w, "LABEL");
                    const int c = bitRangeCount(l.c_str());
                    if (c > best) {
                        best = c;
                        label = l;
                    }
                }
            }
            if (label.empty()) {
                label = "??";
                status = msgNetlistAssertion;
            } else if (best < 1) {
                status = msgImproperLabel;
            } else if (!anyWire) {
                status = msgNetlistAssertion;
            }
        }
        r->netName = pathText + label;
    } else {
        if (label.empty()) {
            status = msgErc;
            label = "??";
        }
        r->netName = label;
    }
    const int count = bitRangeCount(label.c_str());
    std::vector<std::string> names;
    if (count == 0) {
        status = msgErc;
        r->netName = "??";
        names.push_back("??");
    } else {
        names = memberNames(label);
    }
    const std::string prefix = r->kind == portOffPage ? pathText : std::string();
    for (const std::string& m : names) {
        pinRec pr;
        pr.name = m;
        // A ground or supply port is the one net of its name at every level of the hierarchy.
        net* n = r->kind == portGlobal ? ctx.nets.findOrCreateGlobal(m) : ctx.nets.findOrCreate(prefix + m);
        n->offerRepresentative(static_cast<std::int32_t>(item->itemId), 0);
        pr.conn = ctx.nets.attach(n);
        r->members.push_back(std::move(pr));
    }
    r->pinType = portDirectionLetter(*item);
    if (!item->symbol || item->symbol->pinCount() < 1) {
        theNetlistReporter().noteAt(msgPortNoPin, r->netName.c_str(), r->x, r->y, item->itemId, r->netName.c_str(),
                                    nullptr, 0);
        if (!status) status = msgNetlistAssertion;
    }
    r->serial = ++ctx.portSerial;
    return r;
}

namespace {

// What the walk keeps for an item of the page it walks: a wire's net, a port's record, a part's
// record (an item is one of the three). The design hands out item ids, so one page's ids are a
// narrow range: the values sit in a flat array over that range, each slot naming the item it was
// filled for, and a look-up is an index and a compare. An item whose id falls outside the range,
// or whose slot another item holds (a file may repeat an id), is kept in a side map by address,
// so every item keeps a value of its own whatever its id.
// Its kind is found once, when a junction first names it: a page's item is met at each of its
// junctions, and the type test is the same answer every time.
// An item is one of the three, so they share a place: a page's table holds a slot for every id of
// its range. Each is read only for an item of its kind.
enum class itemKind : std::uint8_t { unknown, other, wire, bus, port, part };
struct walkItem {
    union {
        net* wire = nullptr;  // a wire's
        nlPortRec* port;      // a port's
        nlPartRec* record;    // a part's
    };
    // The port's or record's place on the page's lists, the wire's in the steps being kept.
    std::uint32_t index = 0;
    itemKind kind = itemKind::unknown;
};

class pageItemTable {
public:
    // Ready for a page of `items` items (parts, ports and wires) whose records name the ids from
    // `lowest` to `highest`; every value of the last page is forgotten, the array's storage stays for
    // the next page. The page's other items (its wires, ports, parts without a record) are told by
    // their ids as they are met: the ids of one page interleave, so the records' range holds nearly
    // all of them, and an id outside it widens the array, once the range stays narrow. No pass over
    // the page's lists is made for the range: on a large page that pass was a wait on every item.
    void reset(std::uint32_t lowest, std::uint32_t highest, std::size_t items) {
        flat_.clear();
        others_.clear();
        base_ = lowest;
        // A range far wider than the page's items (ids left by a long edit history) is not worth
        // an array: the items past it go to the side map.
        widest_ = items == 0 ? 0 : 4 * static_cast<std::uint64_t>(items) + 1024;
        if (highest < lowest || highest - lowest >= widest_) return;
        // A few ids either side of the records' as well (a page's first and last items are often
        // wires): most pages are held without a widening.
        const std::uint64_t span = std::uint64_t{highest} - lowest + 1;
        const std::uint64_t room = std::min<std::uint64_t>(widest_ - span, 2 * edgeRoom) / 2;
        const std::uint64_t low = lowest - std::min<std::uint64_t>(lowest, room);
        const std::uint64_t high = std::min(std::uint64_t{highest} + 1 + room, std::uint64_t{1} << 32);
        base_ = static_cast<std::uint32_t>(low);
        flat_.resize(static_cast<std::size_t>(high - low));
    }
    void forget() { reset(0, 0, 0); }
    // The item's values, or null while none was set.
    const walkItem* find(const schitem* item) const {
        const std::uint32_t id = item->itemId;
        if (id - base_ < flat_.size() && flat_[id - base_].item == item) return &flat_[id - base_].values;
        auto it = others_.find(item);
        return it == others_.end() ? nullptr : &it->second;
    }
    // The item's values, made empty when new; `id` is the item's id.
    [[gnu::always_inline]] walkItem& edit(const schitem* item, std::uint32_t id) {
        if (id - base_ < flat_.size() || widen(id)) {
            entry& e = flat_[id - base_];
            if (e.item == item) return e.values;
            if (!e.item) {
                e.item = item;
                return e.values;
            }
        }
        return others_[item];
    }
    walkItem& edit(const schitem* item) { return edit(item, item->itemId); }
    // Counts the widenings: a widening moves the array, and a reference an edit gave before it
    // names nothing.
    std::uint32_t widenings() const { return widenings_; }

private:
    struct entry {
        const schitem* item = nullptr;
        walkItem values;
    };
    static_assert(sizeof(entry) <= 24);
    // Widens the array to hold `id`, unless the range would grow wider than `widest_`. An item sent
    // to the side map for that stays there: no later range holds its id, as no range is ever
    // narrowed and each holds the one before it. Out of line: most edits find their slot.
    [[gnu::noinline]] bool widen(std::uint32_t id) {
        const std::uint64_t size = flat_.size();
        std::uint64_t low = size ? base_ : id;
        std::uint64_t high = size ? base_ + size : std::uint64_t{id} + 1;  // past the last
        if (id < low) low = id;
        else if (id >= high) high = std::uint64_t{id} + 1;
        if (high - low > widest_) return false;
        ++widenings_;
        // Room past the id as well, within the widest range: ids met one past another would move
        // the array for each.
        const std::uint64_t room = std::min(widest_ - (high - low), margin(size));
        if (size && low < base_) low -= std::min(low, room);
        else high = std::min(high + room, std::uint64_t{1} << 32);
        const auto wanted = static_cast<std::size_t>(high - low);
        if (wanted > flat_.capacity()) flat_.reserve(wanted);  // exactly: a vector's own growth doubles
        if (size && low < base_) flat_.insert(flat_.begin(), static_cast<std::size_t>(base_ - low), entry{});
        else flat_.resize(wanted);
        base_ = static_cast<std::uint32_t>(low);
        return true;
    }
    // The ids a widening adds past the one it is for, for an array of `size`.
    static std::uint64_t margin(std::uint64_t size) { return size / 64 + edgeRoom; }
    static constexpr std::uint64_t edgeRoom = 64;
    std::vector<entry> flat_;
    std::uint32_t base_ = 0;
    std::uint64_t widest_ = 0;  // the widest range of ids the array may hold
    std::uint32_t widenings_ = 0;
    std::unordered_map<const schitem*, walkItem> others_;
};

// The walk of one design.
class designWalk {
public:
    designWalk(connCtx& ctx, netlistDesign& design, const std::unordered_map<std::string, net*>* pinNetMap)
        : ctx_(ctx), design_(design), pinNetMap_(pinNetMap) {
        const unsigned setup = design.setupFlags();
        viaLabel_ = (setup & setupConnectViaLabel) != 0;
        viaLocal_ = (setup & setupConnectViaLocalLabels) != 0;
        pathText_ = design.pathText();
        labelName_ = pathText_;
    }

    int run();

private:
    struct node {
        net* n = nullptr;
        netConn* pendingPin = nullptr;  // a pin member whose net of its own is not made yet
        bool noConnect = false;
    };
    // The node's net, made when it waits.
    net* netOfNode(const node& x) const { return x.pendingPin ? ctx_.nets.netOf(x.pendingPin) : x.n; }

    int walkPage(page* pg, int pageNumber);
    void replayPage(const pageWalkSteps& steps, nlPartRecList& pageParts, int pageNumber);
    // The item's kind, kept in its entry of the page's table (the entry a junction's side reads on):
    // told by the type at the item's first junction, read back at the others.
    static itemKind kindOf(schitem* item, walkItem& known) {
        return known.kind != itemKind::unknown ? known.kind : classify(item, known);
    }
    static itemKind classify(schitem* item, walkItem& known);
    node resolve(schitem* item, walkItem& known, itemKind kind, const jconn& c, int pageNumber, int& status,
                 net* joined = nullptr) {
        // A plain wire met before gives its net at once: most junctions end on one. A wire met
        // first goes to wireNet from here, not through resolveItem's other kinds.
        if (kind == itemKind::wire && known.wire) return node{known.wire};
        if (kind == itemKind::wire || kind == itemKind::bus)
            return node{wireNet(static_cast<copper*>(item), known, kind == itemKind::bus, c.signal, pageNumber, status,
                                joined)};
        return resolveItem(item, known, kind, c, status);
    }
    // A port's or a part's node (another item's is none).
    node resolveItem(schitem* item, walkItem& known, itemKind kind, const jconn& c, int& status);
    node replayEnd(const pageWalkSteps& steps, const pageWalkSteps::end& e, nlPartRecList& pageParts, int pageNumber,
                   net* joined);
    pageWalkSteps::end endOf(const schitem* item, itemKind kind, const jconn& c, const node& resolved);
    void joinNodes(node x, node y);
    net* wireNet(copper* w, walkItem& known, bool isBus, int member, int pageNumber, int& status,
                 net* joined = nullptr);
    // `name` is the label's name (the facts' own, or a view of the wire's label as it stands).
    // `replayed`: the facts are kept steps' (their nameHasColon is known). Kept out of line:
    // inlined in wireNet, it made the walk of a page's own wires dearer.
    template <bool replayed>
    [[gnu::noinline]] net* plainWireNet(const pageWalkSteps::wireFacts& f, std::string_view name, int pageNumber,
                                        net* joined);
    static bool plainWireWithoutNet(const walkItem& known, itemKind kind);
    void connectPorts(int& status);
    int afterPins(nlPartRecList& pageParts, std::size_t from);
    void donePage(int pageNumber, nlPartRecList& pageParts, std::size_t firstGlobal, std::size_t firstDesign);
    // With `shedAttributes` (a page read for this walk alone, see recordsLettingGo) the parts let
    // go of their attributes as their records are made.
    int pageRecords(page* pg, int number, const partRecordRun& pr, nlPartRecList& pageParts,
                    pageRecordPrototypes*& kept, bool& copied, bool shedAttributes);
    int recordsLettingGo(page* pg, int number, const partRecordRun& pr, nlPartRecList& pageParts);
    // The page's records whose lines can be made now become early lines; the others stay.
    void keepEarlyLines(nlPartRecList& pageParts);

    connCtx& ctx_;
    netlistDesign& design_;
    const std::unordered_map<std::string, net*>* pinNetMap_;
    bool viaLabel_ = false;
    bool viaLocal_ = false;
    bool pathHasColon_ = false;  // looked at when a page is replayed
    std::string pathText_;
    std::string labelName_;  // a plain wire's label with the path, the path always in front (plainWireNet)
    // The same for a wire of a replayed page, written over the room of labelName_ past the path: a
    // block copy's names are put together from its path and the labels kept of its first instance.
    std::string_view withPath(std::string_view label);
    nlPartRecList designParts_;
    // The current page's items only (see donePage).
    pageItemTable items_;
    void indexPage(page* pg, const nlPartRecList& pageParts);
    std::unordered_map<std::uint64_t, net*> busMemberNets_;  // bus id << 20 | member
    std::size_t firstPort_ = 0;
    // The port records of the page being walked, in the order they were made.
    std::vector<nlPortRec*> pagePorts_;
    // The steps of the page being walked, while they are kept for the block's further instances;
    // `replayable_` goes off at anything they do not carry (a bus).
    std::shared_ptr<pageWalkSteps> steps_;
    bool replayable_ = false;
    // The nets of a replayed page's wires, by the steps' wire order.
    std::vector<net*> replayWires_;
    // What the wire being met brings (wireNet).
    pageWalkSteps::wireFacts wireFacts_;
};

// A wire (not a bus) met for the first time: the walk may give it the net it is about to be joined
// to instead of a net of its own.
bool designWalk::plainWireWithoutNet(const walkItem& known, itemKind kind) {
    return kind == itemKind::wire && !known.wire;
}

void designWalk::keepEarlyLines(nlPartRecList& pageParts) {
    std::vector<std::unique_ptr<nlPartRec>> kept;
    kept.reserve(pageParts.records.size());
    for (auto& r : pageParts.records) {
        if (ctx_.early->take(*r, ctx_.nets)) continue;  // the record goes with the page's list
        ctx_.early->placeBefore(r.get());
        kept.push_back(std::move(r));
    }
    pageParts.records = std::move(kept);
}

itemKind designWalk::classify(schitem* item, walkItem& known) {
    // Most items are exactly a wire, a part or a port: their type names their kind without a walk
    // of the class tree (a wire is no bus, a part or port no conductor).
    const std::type_info& type = typeid(*item);
    if (type == typeid(wire)) known.kind = itemKind::wire;
    else if (type == typeid(part)) known.kind = itemKind::part;
    else if (type == typeid(port)) known.kind = itemKind::port;
    else if (auto* w = dynamic_cast<copper*>(item)) known.kind = dynamic_cast<bus*>(w) ? itemKind::bus : itemKind::wire;
    else if (dynamic_cast<port*>(item)) known.kind = itemKind::port;
    else if (dynamic_cast<part*>(item)) known.kind = itemKind::part;
    else known.kind = itemKind::other;
    return known.kind;
}

// `joined`, for a plain wire met for the first time, is the net it joins at once: the wire then
// takes that net, and what it brings (its representative, label and attributes) goes where the
// merge of a net of its own would have put it. Most wires of a large design end on a pin, and a
// net each that is merged away at once was most of the run's nets.
net* designWalk::wireNet(copper* w, walkItem& known, bool isBus, int member, int pageNumber, int& status, net* joined) {
    if (!isBus) {
        if (known.wire) return known.wire;
        // Made in room kept from wire to wire (a large page has a wire for every pin).
        pageWalkSteps::wireFacts& f = wireFacts_;
        f.id = static_cast<std::int32_t>(w->itemId);
        f.labelled = false;
        f.name.clear();
        f.attributes.clear();
        // One look along the wire's attributes: its label (the first of that name, as a lookup by
        // name finds it) and the others its net keeps.
        const char* label = nullptr;
        if (w->attributes) {
            bool labelSeen = false;
            for (list2pNode* ln = w->attributes->head; ln; ln = ln->next) {
                auto* a = static_cast<attribute*>(ln->data);
                if (plat::equalNoCase(a->name(), "LABEL")) {
                    if (!labelSeen) label = a->value;
                    labelSeen = true;
                    continue;
                }
                if (a->isBiasValue()) continue;
                f.attributes.push_back({a->name(), a->value ? a->value : ""});
            }
        }
        // The name is read off the label in place unless the facts are kept for further instances
        // or the label must be made a name.
        std::string_view name;
        if (label && *label) {
            f.labelled = true;
            name = label;
            if (steps_ || changedAsName(name)) {
                assignLegalLabelName(f.name, name);
                name = f.name;
            }
        }
        known.wire = plainWireNet<false>(f, name, pageNumber, joined);
        if (steps_) {
            known.index = static_cast<std::uint32_t>(steps_->wires.size());
            steps_->wires.push_back(std::move(f));
        }
        return known.wire;
    }
    replayable_ = false;
    if (member < 0) member = 0;
    net*& slot = busMemberNets_[(static_cast<std::uint64_t>(w->itemId) << 20) | static_cast<std::uint32_t>(member)];
    if (slot) return slot;
    net* n = ctx_.nets.create();
    slot = n;
    n->offerRepresentative(static_cast<std::int32_t>(w->itemId), 0);
    const std::string label = attributeValue(w, "LABEL");
    if (label.empty()) {
        status = mergeStatus(status, msgErc);
        return n;
    }
    char buf[1024];
    const std::string legal = legalizeNameSymbols(label);
    const char* m = busMemberName(legal.c_str(), member, buf, sizeof buf);
    std::string name = pathText_ + withoutBrackets(m ? std::string(m) : legal);
    if (viaLabel_ && viaLocal_) name += ctx_.pathSeparator + std::to_string(pageNumber);
    ctx_.nets.addGlobalName(n, name);
    return n;
}

std::string_view designWalk::withPath(std::string_view label) {
    // labelName_ always starts with the path; it is made longer only when a label needs the room.
    const std::size_t size = pathText_.size() + label.size();
    if (labelName_.size() < size) labelName_.resize(size);
    plat::copySmall(labelName_.data() + pathText_.size(), label.data(), label.size());
    return std::string_view(labelName_.data(), size);
}

// The net of a plain wire met for the first time, from what the wire brings.
template <bool replayed>
net* designWalk::plainWireNet(const pageWalkSteps::wireFacts& f, std::string_view name, int pageNumber, net* joined) {
    const bool adopted = joined != nullptr;
    net* n = adopted ? ctx_.nets.find(joined) : ctx_.nets.create();
    if (adopted) ctx_.nets.markChanged(n);  // as the merge of the wire's own net would have marked it
    n->offerRepresentative(f.id, 0);
    if (f.labelled && !(pathText_.empty() && name.empty())) {
        const bool onPage = viaLabel_ && viaLocal_;
        if (pathText_.empty() && !onPage) {
            // A design walked for itself names the net by the label alone.
            ctx_.nets.addGlobalName(n, name);
        } else if (replayed && !onPage) {
            // Neither part holds a ':', as was seen once for each (a name with one is not taken).
            if (!pathHasColon_ && !f.nameHasColon) netAddPlainGlobalName(*n, withPath(name));
        } else {
            // Made in room kept from wire to wire, which keeps the path in front: a flattened
            // hierarchy names a wire of every instance.
            std::string& full = labelName_;
            full.resize(pathText_.size());
            full.append(name);
            if (onPage) full.append(ctx_.pathSeparator).append(std::to_string(pageNumber));
            ctx_.nets.addGlobalName(n, full);
        }
    }
    // A name repeated on the one wire counts once; the same name from other wires of the net
    // stays, as the merge of nets keeps every wire's.
    // The net's detail record is made only when an attribute is kept (most wires hold a label
    // at most).
    if (f.attributes.empty()) return n;
    const std::size_t own = n->detail().wireAttributes.size();
    for (const netAttr& a : f.attributes) {
        const std::vector<netAttr>& have = n->detail().wireAttributes;
        bool seen = false;
        for (std::size_t i = adopted ? own : 0; i < have.size(); ++i)
            seen = seen || plat::equalNoCase(have[i].name, a.name);
        if (!seen) n->editDetail().wireAttributes.push_back(a);
    }
    return n;
}

designWalk::node designWalk::resolveItem(schitem* item, walkItem& known, itemKind kind, const jconn& c, int& status) {
    node out;
    if (kind == itemKind::port) {
        auto* pt = static_cast<port*>(item);
        if (!known.port) return out;
        nlPortRec& r = *known.port;
        const int m = c.signal < 0 ? 0 : c.signal;
        if (m >= static_cast<int>(r.members.size())) {
            theNetlistReporter().noteAt(msgPortNoPin, r.netName.c_str(), r.x, r.y, pt->itemId, r.netName.c_str(),
                                        nullptr, 0);
            status = mergeStatus(status, msgNetlistAssertion);
            return out;
        }
        r.members[m].visited = true;
        out.n = ctx_.nets.netOf(r.members[m].conn);
        return out;
    }
    if (kind == itemKind::part) {
        auto* p = static_cast<part*>(item);
        // A junction joins items of its own page: the page's records are the only ones to look in.
        nlPartRec* r = known.record;
        if (!r) {
            if (p->symbol && p->symbol->typeLetter() == 'c') out.noConnect = true;
            return out;
        }
        const int m = c.signal < 0 ? 0 : c.signal;
        if (c.pin < 0 || c.pin >= static_cast<int>(r->pins.size()) ||
            m >= static_cast<int>(r->pins[c.pin].members.size())) {
            theNetlistReporter().noteAt(msgErc, "Internal error - didn't find pin", r->xPos, r->yPos, r->partId,
                                        nullptr, nullptr, 0);
            status = mergeStatus(status, msgErc);
            return out;
        }
        pinRec& pr = r->pins[c.pin].members[m];
        pr.visited = true;
        if (ctx_.nets.pending(pr.conn)) out.pendingPin = pr.conn;
        else out.n = ctx_.nets.netOf(pr.conn);
    }
    return out;
}

int designWalk::walkPage(page* pg, int pageNumber) {
    int status = 0;
    typedItemIter<junction> it(&pg->junctions);
    // The junctions and their items were read long before: the junction two nodes on is asked for,
    // and the items of the next one, while this one is joined. Only hints: what they ask for is
    // read by the loop anyway.
    list2pNode* ahead = pg->junctions.head && pg->junctions.head->next ? pg->junctions.head->next->next : nullptr;
    for (junction* j = it.first(); j; j = it.next()) {
        if (ahead) {
            __builtin_prefetch(ahead->data);
            ahead = ahead->next;
        }
        if (const list2pNode* following = it.current->next) {
            const auto* next = static_cast<const junction*>(following->data);
            __builtin_prefetch(next->side[0].item);
            __builtin_prefetch(next->side[1].item);
        }
        schitem* a = j->side[0].item;
        schitem* b = j->side[1].item;
        const int n0 = j->side[0].conns ? j->side[0].conns->count() : 0;
        const int n1 = j->side[1].conns ? j->side[1].conns->count() : 0;
        if (!a || !b || (n0 > 1 && n1 > 1 && n0 != n1)) {
            status = mergeStatus(status, msgErc);  // a broken junction
            continue;
        }
        if (a == b) continue;  // a wire's own junction
        // Each side's entry of the page's table, found once for the junction (the first found
        // again when the second's widened the table).
        const std::uint32_t widenings = items_.widenings();
        walkItem* aEntry = &items_.edit(a);
        walkItem& bKnown = items_.edit(b);
        if (items_.widenings() != widenings) aEntry = &items_.edit(a);
        walkItem& aKnown = *aEntry;
        const itemKind aKind = kindOf(a, aKnown);
        const itemKind bKind = kindOf(b, bKnown);
        const bool aCopper = aKind == itemKind::wire || aKind == itemKind::bus;
        const bool bCopper = bKind == itemKind::wire || bKind == itemKind::bus;
        const int pairs = std::max(1, std::max(n0, n1));
        for (int i = 0; i < pairs; ++i) {
            jconn c0, c1;
            if (n0 == 1) c0 = *j->side[0].conns->connAt(0);
            else if (n0 > 1) c0 = *j->side[0].conns->connAt(i);
            if (n1 == 1) c1 = *j->side[1].conns->connAt(0);
            else if (n1 > 1) c1 = *j->side[1].conns->connAt(i);
            // A plain wire met first here, against a pin or port, takes that net (see wireNet); the
            // other side is resolved first for it, which changes nothing else: a plain wire adds
            // no message and no status.
            // A pin whose net is not made yet is joined by joinPending, which makes the net only
            // when it is the one to survive.
            node x, y;
            if (aCopper && !bCopper && plainWireWithoutNet(aKnown, aKind)) {
                y = resolve(b, bKnown, bKind, c1, pageNumber, status);
                y.n = netOfNode(y);
                y.pendingPin = nullptr;
                x = resolve(a, aKnown, aKind, c0, pageNumber, status, y.n);
            } else if (bCopper && !aCopper && plainWireWithoutNet(bKnown, bKind)) {
                x = resolve(a, aKnown, aKind, c0, pageNumber, status);
                x.n = netOfNode(x);
                x.pendingPin = nullptr;
                y = resolve(b, bKnown, bKind, c1, pageNumber, status, x.n);
            } else {
                x = resolve(a, aKnown, aKind, c0, pageNumber, status);
                y = resolve(b, bKnown, bKind, c1, pageNumber, status);
            }
            if (steps_ && replayable_) steps_->joins.emplace_back(endOf(a, aKind, c0, x), endOf(b, bKind, c1, y));
            joinNodes(x, y);
        }
    }
    return status;
}

[[gnu::always_inline]] inline void designWalk::joinNodes(node x, node y) {
    if (x.pendingPin && y.pendingPin) x.n = netOfNode(x), x.pendingPin = nullptr;
    if (x.n && y.pendingPin) ctx_.nets.joinPending(x.n, y.pendingPin);
    else if (y.n && x.pendingPin) ctx_.nets.joinPending(y.n, x.pendingPin);
    else if (x.n && y.n) ctx_.nets.join(x.n, y.n);
    else if ((x.n || x.pendingPin) && y.noConnect) ctx_.nets.find(netOfNode(x))->flags |= netNoConnect;
    else if ((y.n || y.pendingPin) && x.noConnect) ctx_.nets.find(netOfNode(y))->flags |= netNoConnect;
}

// One side of a join the walk just resolved, as the steps keep it.
pageWalkSteps::end designWalk::endOf(const schitem* item, itemKind kind, const jconn& c, const node& resolved) {
    pageWalkSteps::end e;
    const walkItem* known = items_.find(item);
    const int m = c.signal < 0 ? 0 : c.signal;
    if (kind == itemKind::wire) {
        e.kind = pageWalkSteps::endKind::wire;
        e.index = known->index;
    } else if (kind == itemKind::port && known && known->port) {
        e.kind = pageWalkSteps::endKind::port;
        e.index = known->index;
        e.member = m;
    } else if (kind == itemKind::part && known && known->record) {
        e.kind = pageWalkSteps::endKind::pin;
        e.index = known->index;
        e.pin = c.pin;
        e.member = m;
    } else if (resolved.noConnect) {
        e.kind = pageWalkSteps::endKind::noConnect;
    } else if (kind == itemKind::bus) {
        replayable_ = false;
    }
    return e;
}

// The side of a kept join in this instance: what resolve gives for the item it names.
// Inlined in replayPage, as joinNodes is in both loops: a kept join is two sides and a join, made
// again for every block copy.
[[gnu::always_inline]] inline designWalk::node designWalk::replayEnd(const pageWalkSteps& steps,
                                                                     const pageWalkSteps::end& e,
                                                                     nlPartRecList& pageParts, int pageNumber,
                                                                     net* joined) {
    node out;
    switch (e.kind) {
    case pageWalkSteps::endKind::none: break;
    case pageWalkSteps::endKind::noConnect: out.noConnect = true; break;
    case pageWalkSteps::endKind::wire: {
        net*& n = replayWires_[e.index];
        if (!n) n = plainWireNet<true>(steps.wires[e.index], steps.wires[e.index].name, pageNumber, joined);
        out.n = n;
        break;
    }
    case pageWalkSteps::endKind::port: {
        pinRec& pr = pagePorts_[e.index]->members[static_cast<std::size_t>(e.member)];
        pr.visited = true;
        out.n = ctx_.nets.netOf(pr.conn);
        break;
    }
    case pageWalkSteps::endKind::pin: {
        pinRec& pr = pageParts.records[e.index]
                         ->pins[static_cast<std::size_t>(e.pin)]
                         .members[static_cast<std::size_t>(e.member)];
        pr.visited = true;
        if (ctx_.nets.pending(pr.conn)) out.pendingPin = pr.conn;
        else out.n = ctx_.nets.netOf(pr.conn);
        break;
    }
    }
    return out;
}

// The joins the block's first instance made of this page, made again with this instance's
// records, ports and nets: the same calls in the same order as a walk of the page's junctions.
void designWalk::replayPage(const pageWalkSteps& steps, nlPartRecList& pageParts, int pageNumber) {
    using kind = pageWalkSteps::endKind;
    replayWires_.assign(steps.wires.size(), nullptr);
    pathHasColon_ = pathText_.find(':') != std::string::npos;
    for (const auto& [a, b] : steps.joins) {
        node x, y;
        if (a.kind == kind::wire && b.kind != kind::wire && !replayWires_[a.index]) {
            y = replayEnd(steps, b, pageParts, pageNumber, nullptr);
            y.n = netOfNode(y);
            y.pendingPin = nullptr;
            x = replayEnd(steps, a, pageParts, pageNumber, y.n);
        } else if (b.kind == kind::wire && a.kind != kind::wire && !replayWires_[b.index]) {
            x = replayEnd(steps, a, pageParts, pageNumber, nullptr);
            x.n = netOfNode(x);
            x.pendingPin = nullptr;
            y = replayEnd(steps, b, pageParts, pageNumber, x.n);
        } else {
            x = replayEnd(steps, a, pageParts, pageNumber, nullptr);
            y = replayEnd(steps, b, pageParts, pageNumber, nullptr);
        }
        joinNodes(x, y);
    }
}

// The pin steps that follow the junction walk: hidden pins join their named nets, unmodelled pins
// that reached something are noted.
int designWalk::afterPins(nlPartRecList& pageParts, std::size_t from) {
    int status = 0;
    bool unmodelledReported = false;
    const std::size_t n = pageParts.records.size();
    for (std::size_t i = from; i < n; ++i) {
        if (ctx_.progress && ctx_.progress(static_cast<int>(100 * i / (n ? n : 1)))) return msgNetlistAborted;
        nlPartRec& r = *pageParts.records[i];
        // Few parts name a hidden pin: the others look for none pin by pin.
        bool hiddenPins = false;
        for (const nlPair& a : r.attrs)
            hiddenPins = hiddenPins || plat::equalNoCase(std::string_view(a.name).substr(0, 5), "ipin(");
        for (pinGroup& g : r.pins) {
            for (pinRec& m : g.members) {
                m.visited = true;
                net* nt = ctx_.nets.netOf(m.conn);
                if (!nt) continue;
                if (nt->connCount <= 1) {
                    if (!hiddenPins) continue;
                    const std::string* hidden = r.findAttr("ipin(" + m.name + ")");
                    if (hidden) ctx_.nets.join(ctx_.nets.findOrCreate(*hidden), nt);
                } else if (g.floatType == 'u') {
                    ctx_.unmodelled.push_back(&m);
                    if (ctx_.reportUnmodelled) {
                        // The reference is looked up only for the message: most pins are modelled.
                        const std::string ref = r.pairValue("refdes");
                        char text[1100];
                        std::snprintf(text, sizeof text, "Warning:  Part %s pin %s is unmodeled", ref.c_str(),
                                      m.name.c_str());
                        theNetlistReporter().reportTextAt(msgUnmodeledPin, text, g.at.x, g.at.y, r.partId, ref.c_str(),
                                                          nullptr);
                        unmodelledReported = true;
                    }
                }
            }
        }
    }
    if (unmodelledReported && !status) status = msgNetlistWarnings;
    return status;
}

// The page's table, its array over the ids of the page's records (see pageItemTable::reset).
void designWalk::indexPage(page* pg, const nlPartRecList& pageParts) {
    std::uint32_t lowest = UINT32_MAX, highest = 0;
    for (const auto& r : pageParts.records) {
        if (!r->partItem) continue;
        lowest = std::min(lowest, r->partId);
        highest = std::max(highest, r->partId);
    }
    const auto count = [](const pageItemList& list) { return static_cast<std::size_t>(list.last + 1); };
    items_.reset(lowest, highest, count(pg->parts) + count(pg->ports) + count(pg->wires));
}

// After a page's walk nothing looks its items up again (a junction joins items of its own page), so
// the maps keyed by their addresses are emptied; when the design lets the page go, the records of
// the page forget its items too, and a later page whose items reuse those addresses meets nothing
// of this one.
void designWalk::donePage(int pageNumber, nlPartRecList& pageParts, std::size_t firstGlobal, std::size_t firstDesign) {
    items_.forget();
    if (!ctx_.releaseWalkedPages || !design_.releasePage(pageNumber)) return;
    for (auto& r : pageParts.records) r->partItem = nullptr;
    for (std::size_t i = firstGlobal; i < ctx_.globalPorts.size(); ++i) ctx_.globalPorts[i]->item = nullptr;
    for (std::size_t i = firstDesign; i < ctx_.designPorts.size(); ++i) ctx_.designPorts[i]->item = nullptr;
}

void designWalk::connectPorts(int& status) {
    if (!pinNetMap_) return;
    for (std::size_t i = firstPort_; i < ctx_.designPorts.size(); ++i) {
        nlPortRec& r = *ctx_.designPorts[i];
        if (r.kind != portInterface) continue;
        for (pinRec& m : r.members) {
            auto it = pinNetMap_->find(upperText(m.name));
            if (it == pinNetMap_->end()) {
                std::string text = m.name;
                char buf[1200];
                std::snprintf(buf, sizeof buf, "Interface port %s has no corresponding pin", text.c_str());
                theNetlistReporter().noteTextAt(msgIfPortNoPin, buf, r.x, r.y, r.itemId, r.netName.c_str(), nullptr, 0);
                status = mergeStatus(status, msgErc);
                continue;
            }
            net* blockNet = ctx_.nets.find(it->second);
            ctx_.nets.markChanged(blockNet);
            ctx_.nets.join(blockNet, ctx_.nets.netOf(m.conn));
        }
    }
}

// The records of a page of a block instance are copies of those the block's first instance made
// of it (see pageRecordPrototypes), when that page made them cleanly: a flattened hierarchy of many
// copies of one block makes each part's record once. The copies take their nodes in the order the
// records would have, so the nets and their order are the same.
// The records of a page read for this walk alone: each part lets go of its attributes and pin
// records once its record is made (the walk and everything after it read the records and the
// junctions' pin numbers, never a part's attributes or pin records),
// and the pools give the room back as they go, so that the records and nets made next take it
// instead of the heap growing by a page's attributes.
int designWalk::recordsLettingGo(page* pg, int number, const partRecordRun& pr, nlPartRecList& pageParts) {
    constexpr std::size_t partsBetweenReturns = 1024;
    int first = 0;
    std::size_t sinceReturn = 0;
    const pageRecordShapes shapes(pr);
    typedItemIter<part> it(&pg->parts);
    // The parts were read long before (the whole page first): the part two nodes on is asked for
    // while this one's record is made, so that the loop does not wait on each part in turn. Only a
    // hint: what it asks for is read by the loop anyway.
    list2pNode* ahead = pg->parts.head && pg->parts.head->next ? pg->parts.head->next->next : nullptr;
    for (part* p = it.first(); p; p = it.next()) {
        if (ahead) {
            __builtin_prefetch(ahead->data);
            ahead = ahead->next;
        }
        int status = 0;
        std::unique_ptr<nlPartRec> r = createPartRecord(p, number, pr, ctx_.references, nullptr, status);
        if (status && !first) first = status;
        if (r) pageParts.add(std::move(r));
        releaseItemAttributes(*p);
        releasePartPins(*p);
        if (++sinceReturn == partsBetweenReturns) {
            releaseUnusedAttributeBlocks();
            releaseUnusedPinBlocks();
            sinceReturn = 0;
        }
    }
    releaseUnusedAttributeBlocks();
    releaseUnusedPinBlocks();
    return first;
}

int designWalk::pageRecords(page* pg, int number, const partRecordRun& pr, nlPartRecList& pageParts,
                            pageRecordPrototypes*& kept, bool& copied, bool shedAttributes) {
    kept = nullptr;
    copied = false;
    if (pinNetMap_ && ctx_.toolType != 0 && !ctx_.instanceOwnValues) {
        kept = &ctx_.recordPrototypes[design_.fileName()][number];
        if (kept->source == pg) {
            copied = true;
            const sharedRecordText path = pr.texts.text(pr.pathText);
            const sharedRecordText key = pr.texts.text(pr.instanceText);
            pageParts.records.reserve(kept->records.size());
            for (const auto& proto : kept->records) pageParts.add(proto->copyForInstance(pr.nets, path, key));
            // A later page's part of the same reference is reported in this instance as well.
            if (number < design_.pageCount()) {
                std::string key;
                for (const auto& r : pageParts.records) {
                    if (const std::string* ref = r->findAttr("refdes")) {
                        upperTextInto(*ref, key);
                        ctx_.references.insert(key);
                    }
                }
            }
            return 0;
        }
    }
    const int status = shedAttributes ? recordsLettingGo(pg, number, pr, pageParts)
                                      : pageParts.addPage(pg, number, pr, ctx_.references, nullptr);
    if (!kept) return status;
    kept->source = nullptr;
    kept->records.clear();
    kept->walk = nullptr;
    // A part without a record (a no-connect symbol, a part left out) still took nodes: such a
    // page is made afresh every time.
    std::size_t parts = 0;
    typedItemIter<part> it(&pg->parts);
    for (part* p = it.first(); p; p = it.next()) ++parts;
    if (status || parts != pageParts.records.size() || !ctx_.instanceCopiesFollow) return status;
    const sharedRecordText none;
    kept->records.reserve(parts);
    for (const auto& r : pageParts.records) kept->records.push_back(r->copyForInstance(nullptr, none, none));
    kept->source = pg;
    return status;
}

// Lets go of a page on a way out of its walk that did not let go of it already.
class pageLetGo {
public:
    pageLetGo(netlistDesign* design, int number) : design_(design), number_(number) {}
    pageLetGo(const pageLetGo&) = delete;
    pageLetGo& operator=(const pageLetGo&) = delete;
    ~pageLetGo() {
        if (design_) design_->releasePage(number_);
    }
    void done() { design_ = nullptr; }

private:
    netlistDesign* design_;
    int number_;
};

int designWalk::run() {
    int status = 0;
    net* sentinel = ctx_.nets.at(ctx_.nets.addSentinel());
    // This design's nets marked in its walk are listed once it is done, on every way out, for the
    // label passes of the designs after it (its own pass visits all of them anyway).
    ctx_.nets.listChangedOnlyBefore(sentinel->order);
    struct listWhenDone {
        netList& nets;
        const net* sentinel;
        ~listWhenDone() { nets.listChangedFrom(sentinel->order); }
    } listed{ctx_.nets, sentinel};
    firstPort_ = ctx_.designPorts.size();
    partRecordRun pr;
    pr.toolType = ctx_.toolType;
    pr.packageMode = ctx_.packageMode;
    pr.viewName = ctx_.viewName;
    pr.design = &design_;
    pr.nets = &ctx_.nets;
    pr.pathText = pathText_;
    pr.instanceText = design_.instanceText();
    pr.logicExtension = ctx_.logicExtension;
    const int pages = design_.pageCount();
    for (int number = 1; number <= pages; ++number) {
        if (ctx_.progress && ctx_.progress(-1)) return msgNetlistAborted;
        page* pg = design_.pageAt(number);
        if (!pg) {
            // A page that could not be read is named with the reader's error, which the run keeps:
            // a netlist silently short of a page would be wrong.
            if (const int error = design_.lastPageError()) {
                const std::string text = "Skipping page " + std::to_string(number);
                theNetlistReporter().reportText(static_cast<unsigned>(error), text.c_str());
                status = mergeStatus(status, error);
            }
            continue;
        }
        // A page read with missing symbols lacks the pins of those parts: walking it would give
        // nets silently cut apart, so it is left out and the run ends in an error.
        // (A page with missing symbols is not marked read, whatever else its state holds.)
        const int readState = pg->state & (PAGE_PROBLEMS | PAGE_READ);
        if (readState == PAGE_PROBLEMS) {
            char text[96];
            std::snprintf(text, sizeof text, "Page %d is invalid - Check for missing symbols.", number);
            const std::string where = design_.instanceText();
            theNetlistReporter().reportTextAt(msgInvalidPage, text, -1, -1, 0, where.c_str(), nullptr);
            status = mergeStatus(status, msgInvalidPage);
            continue;
        }
        // A page read past a damaged record is walked without it: the user is told which page,
        // and which connections the page holds without making them.
        if (readState == (PAGE_PROBLEMS | PAGE_READ)) {
            const std::string text =
                "Warnings occurred during read in of page " + std::to_string(number) + " of " + design_.fileName();
            const std::vector<std::string> held = heldConnectionTexts(*pg);
            if (held.empty()) theNetlistReporter().reportText(msgPageReadWarnings, text.c_str());
            for (const std::string& h : held)
                theNetlistReporter().reportText(msgPageReadWarnings, (text + ": " + h).c_str());
        }
        // Layout netlists leave out the pages drawn for simulation only.
        if ((ctx_.toolType == 3 || ctx_.toolType == 4) && pg->pageAttributes &&
            pg->pageAttributes->findByName("SIMULATIONONLY"))
            continue;
        // The page's own connection rules (buses, ports, parts, wires) report their findings as
        // they go; their warnings are the run's warnings, their errors its errors.
        if (ctx_.pageRules) {
            auto [done, first] = ctx_.checkedPages.try_emplace(design_.fileName() + '\n' + std::to_string(number), 0u);
            if (first) done->second = pg->runConnectionChecks();
            const unsigned checked = done->second;
            status =
                mergeStatus(status, checked == msgPageCheckWarnings ? msgNetlistWarnings : static_cast<int>(checked));
        }
        // A page that shows bias values at view points asks the simulation for a bias point.
        if (pg->hasSimViewPoints()) ctx_.viewPoints = true;
        nlPartRecList pageParts;
        const std::size_t firstGlobal = ctx_.globalPorts.size();
        const std::size_t firstDesign = ctx_.designPorts.size();
        pageRecordPrototypes* kept = nullptr;
        bool copied = false;
        // The top design's page read for this run alone: its parts' attributes go once the records
        // are made. Such a page is let go of on every way out of its walk (an abort, a throw), so
        // that no window or save ever meets it.
        const bool shed =
            ctx_.releaseWalkedPages && !pinNetMap_ && pathText_.empty() && design_.pageReadForWalk(number);
        pageLetGo letGo(shed ? &design_ : nullptr, number);
        const int recordStatus = pageRecords(pg, number, pr, pageParts, kept, copied, shed);
        status = mergeStatus(status, recordStatus);
        // A page whose records are copies of kept ones replays the joins kept with them; one whose
        // records were kept just now keeps its walk's joins.
        const pageWalkSteps* replay = copied ? kept->walk.get() : nullptr;
        steps_ = kept && !copied && kept->source == pg ? std::make_shared<pageWalkSteps>() : nullptr;
        replayable_ = steps_ != nullptr;
        if (!replay) {
            indexPage(pg, pageParts);
            // A part is found by its first record (a part may give more than one). The record
            // keeps the part's id: the part itself is not read here, nor by the walk.
            for (std::size_t i = 0; i < pageParts.records.size(); ++i) {
                nlPartRec* r = pageParts.records[i].get();
                if (!r->partItem) continue;
                walkItem& known = items_.edit(r->partItem, r->partId);
                // Its kind as classify tells a part: the walk need not read the part for it.
                known.kind = itemKind::part;
                if (!known.record) {
                    known.record = r;
                    known.index = static_cast<std::uint32_t>(i);
                }
            }
        }
        pagePorts_.clear();
        typedItemIter<port> pit(&pg->ports);
        for (port* p = pit.first(); p; p = pit.next()) {
            int st = 0;
            std::unique_ptr<nlPortRec> r = makePortRec(p, number, pathText_, ctx_, st);
            if (!r) continue;
            if (st) {
                status = mergeStatus(status, st);
                replayable_ = false;
                continue;
            }
            if (!replay) {
                walkItem& known = items_.edit(p);
                known.kind = itemKind::port;
                known.port = r.get();
                known.index = static_cast<std::uint32_t>(pagePorts_.size());
            }
            pagePorts_.push_back(r.get());
            if (r->kind == portGlobal) ctx_.globalPorts.push_back(std::move(r));
            else ctx_.designPorts.push_back(std::move(r));
        }
        if (replay) {
            replayPage(*replay, pageParts, number);
        } else {
            const int walked = walkPage(pg, number);
            status = mergeStatus(status, walked);
            if (steps_ && replayable_ && walked == 0) {
                for (pageWalkSteps::wireFacts& f : steps_->wires)
                    f.nameHasColon = f.name.find(':') != std::string::npos;
                kept->walk = std::move(steps_);
            }
            steps_ = nullptr;
        }
        const int st = afterPins(pageParts, 0);
        if (st == msgNetlistAborted) {
            if (shed) {
                donePage(number, pageParts, firstGlobal, firstDesign);
                letGo.done();
            }
            return st;
        }
        status = mergeStatus(status, st);
        donePage(number, pageParts, firstGlobal, firstDesign);
        letGo.done();
        if (ctx_.early && !pinNetMap_ && pathText_.empty()) keepEarlyLines(pageParts);
        designParts_.append(pageParts);
    }
    connectPorts(status);
    // Nets that no pin or port reached (wires on their own) were never nets. Only this design's
    // nets are looked at and compacted: a block instance costs its own nets, not those of every
    // instance walked before it (nets before the sentinel that its ports joined away stay dead in
    // the order until the run's last purge).
    const std::vector<net*>& all = ctx_.nets.all();
    for (std::size_t i = sentinel->order + 1; i < all.size(); ++i) {
        net* n = all[i];
        if (n->live() && n->connCount == 0) n->flags |= netDead;
    }
    ctx_.nets.purgeDead(sentinel->order);
    const std::size_t start = sentinel->order;
    if (viaLabel_) status = mergeStatus(status, mergeNetsByLabel(ctx_, start, viaLocal_));
    ctx_.nets.purgeDead(start);
    status = mergeStatus(status, checkSharedSignalNames(ctx_, start, design_));
    // The early lines are the top design's (see keepEarlyLines).
    const earlyPartLines* early = ctx_.early && !pinNetMap_ && pathText_.empty() ? ctx_.early.get() : nullptr;
    status =
        mergeStatus(status, designParts_.checkFloatingPins(ctx_.toolType, ctx_.unconnectedPins, viaLabel_, ctx_.nets,
                                                           &ctx_.unmodelled, early, ctx_.blocksExpanded));
    ctx_.parts.append(designParts_);
    return status;
}

}  // namespace

int buildConnectivity(connCtx& ctx, netlistDesign& design, const std::unordered_map<std::string, net*>* pinNetMap) {
    designWalk walk(ctx, design, pinNetMap);
    return walk.run();
}

namespace {
const connCtx::byteCases& labelCases(connCtx& ctx) {
    connCtx::byteCases& cases = ctx.labelCases;
    if (cases.made) return cases;
    cases.asciiLetters = true;
    for (int c = 0; c < 256; ++c) {
        cases.upper[c] = static_cast<char>(std::toupper(c));
        if (c < 0x80 && cases.upper[c] != (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c)) cases.asciiLetters = false;
    }
    cases.made = true;
    return cases;
}

// Folds eight bytes below 0x80 to upper case as the ASCII letters fold; false (and nothing
// changed) when one of them is 0x80 or above.
bool foldAsciiWord(char* at) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = ones * 0x80;
    std::uint64_t w;
    std::memcpy(&w, at, sizeof w);
    if (w & highs) return false;
    // The high bit of each byte from 'a' on, less those past 'z'; no byte carries into the next.
    const std::uint64_t fromA = (w + ones * (0x80 - 'a')) & highs;
    const std::uint64_t pastZ = (w + ones * (0x80 - 'z' - 1)) & highs;
    w -= (fromA & ~pastZ) >> 2;
    std::memcpy(at, &w, sizeof w);
    return true;
}

// Upper-cases the bytes in place. Where the cases are the ASCII letters', eight bytes below 0x80
// are folded at a time (the last eight of a text of eight or more bytes again, folding twice
// changing nothing); any other byte goes through the table.
void upperInPlace(char* text, std::size_t size, const connCtx::byteCases& cases) {
    std::size_t done = 0;
    if (cases.asciiLetters && size >= 8) {
        while (done + 8 <= size && foldAsciiWord(text + done)) done += 8;
        if (done + 8 > size && done < size && foldAsciiWord(text + size - 8)) done = size;
    }
    for (std::size_t i = done; i < size; ++i) text[i] = cases.upper[static_cast<unsigned char>(text[i])];
}

// The same for a text whose room reaches on to a multiple of eight bytes, filled (with zeros, say)
// past the text: it is folded eight bytes at a time whatever its length.
void upperPadded(char* text, std::size_t size, const connCtx::byteCases& cases) {
    if (!cases.asciiLetters) return upperInPlace(text, size, cases);
    for (std::size_t at = 0; at < size; at += 8) {
        if (foldAsciiWord(text + at)) continue;
        for (std::size_t i = at; i < size && i < at + 8; ++i)
            text[i] = cases.upper[static_cast<unsigned char>(text[i])];
    }
}
}  // namespace

int mergeNetsByLabel(connCtx& ctx, std::size_t designStart, bool localLabels) {
    netList& nets = ctx.nets;
    // Each upper-cased name and the net it was first met on (then the net of the joins since):
    // a flat table, its texts in one arena. A flat run passes once per block instance: the table
    // is then the one expandBlocks holds, its room kept from one pass to the next (it holds the
    // last pass's names, or none, until it is started over below).
    textTable<net*> own;
    textTable<net*>& seen = ctx.labelSeen ? *ctx.labelSeen : own;
    // The names of the net being visited, upper-cased end to end: a join may take the net's own
    // lists away while its names are still being met.
    std::string keys;
    std::vector<std::size_t> ends;
    // std::toupper of every byte, asked once a run rather than once a character of every name.
    const connCtx::byteCases& cases = labelCases(ctx);
    auto addKey = [&](const std::string& name) {
        // Appended as it stands, then upper-cased in place (a resize would first fill it with zeros).
        const std::size_t at = keys.size();
        keys.append(name);
        upperInPlace(keys.data() + at, name.size(), cases);
        ends.push_back(keys.size());
    };
    // A net that keeps its many names indexed (the ground net of a flattened hierarchy carries a
    // name from every block instance walked before this one) is not put in the table name by name:
    // its names are looked up in its index instead, so that a block instance's pass costs its own
    // names, not the ground net's. The first such net of an earlier design the pass visits is met
    // that way when none of the texts already in the table (a few nets of the designs above, all
    // made before it) is one of its names, as a visit of its names would then have put each in the
    // table pointing at it:
    // - a text put in the table later that is one of its names joins it, as the entry its visit
    //   would have made would have joined it (the nets visited after it were made after it, so it
    //   absorbs them; should a net carrying names of both join it to an earlier one, that net's
    //   index holds its names);
    // - its later visits (it absorbed nets of this design) meet nothing new: each of its names is
    //   either the table's or its own.
    // Otherwise (or when the table holds more texts than it has names) it is visited as any net.
    net* indexed = nullptr;
    auto useIndex = [&](net* n) {
        const auto* keysOf = n->globalKeys();
        if (!keysOf || indexed || n->order >= designStart || seen.size() > n->globalNames().size()) return false;
        if (seen.anyText([&](std::string_view key) { return keysOf->count(key) != 0; })) return false;
        indexed = n;
        return true;
    };
    // One name met: the net joins the net the table holds for it (or the net of many names that
    // has it), else the table takes the net for it.
    auto meet = [&](std::string_view key, net* n) {
        bool added = false;
        const std::uint32_t hash = textTableHash(key);
        net*& first = seen.insert(key, hash, added);
        if (added && indexed) {
            const net* holder = nets.find(indexed);
            if (holder->globalKeys() && holder->globalKeys()->contains(key, hash)) {
                first = nets.join(indexed, n);
                return;
            }
        }
        first = added ? n : nets.join(first, n);
    };
    char oneKey[64];
    auto visit = [&](net* n) {
        if (n == indexed) return;
        if (useIndex(n)) return;
        // Local names join nets of this design only: a net of a design above (a block's pin net)
        // also carries the bare port names of every instance below it, which name nothing there.
        const bool withLocal = !localLabels && n->order >= designStart;
        const netNameList& global = n->globalNames();
        if (global.size() == 1 && (!withLocal || n->localNames().empty()) && global.front().size() <= sizeof oneKey) {
            // Most nets have one name: its key is made in room of its own.
            const std::string& name = global.front();
            if (!name.empty()) std::memset(oneKey + (name.size() - 1) / 8 * 8, 0, 8);
            std::memcpy(oneKey, name.data(), name.size());
            upperPadded(oneKey, name.size(), cases);
            meet(std::string_view(oneKey, name.size()), n);
            return;
        }
        keys.clear();
        ends.clear();
        for (const std::string& name : global) addKey(name);
        if (withLocal)
            for (const std::string& name : n->localNames()) addKey(name);
        std::size_t from = 0;
        for (std::size_t end : ends) {
            meet(std::string_view(keys).substr(from, end - from), n);
            from = end;
        }
    };
    // Earlier designs' nets that absorbed something since the last pass (found through the list of
    // marked nets, not a scan over every earlier net), then this design's.
    const std::vector<net*> changed = nets.takeChangedBefore(designStart);
    {
        // The table is made as large as the names to come at once (a guess: a join may add names
        // to a net before its visit) rather than doubled again and again. A net keeping its names
        // indexed will most likely not put them in it.
        std::size_t names = 0;
        for (const net* n : changed)
            if (!n->globalKeys()) names += n->globalNames().size();
        const std::vector<net*>& ahead = nets.all();
        for (std::size_t i = std::min(designStart, ahead.size()); i < ahead.size(); ++i)
            names += ahead[i]->globalNames().size() + (localLabels ? 0 : ahead[i]->localNames().size());
        seen.startOver(names);
    }
    for (net* n : changed) {
        if (n->live() && (n->flags & netChanged)) {
            n->flags &= ~netChanged;
            visit(n);
        }
    }
    const std::vector<net*>& order = nets.all();
    const std::vector<net*> all(order.begin() + static_cast<std::ptrdiff_t>(std::min(designStart, order.size())),
                                order.end());
    // `all` holds this design's nets only.
    for (net* each : all) {
        net* n = nets.find(each);
        if (n->live()) visit(n);
    }
    if (localLabels && !ctx.pathSeparator.empty()) {
        // A label carries its page: it meets the off-page connectors and interface ports of that
        // page whose net has the label as a local name.
        std::unordered_map<std::string, net*> portNets;  // "<page>|<NAME>"
        for (const auto& r : ctx.designPorts) {
            for (const pinRec& m : r->members) {
                net* n = nets.netOf(m.conn);
                for (const std::string& s : n->localNames())
                    portNets.emplace(std::to_string(r->pageNumber) + "|" + upperText(s), n);
            }
        }
        const char sep = ctx.pathSeparator[0];
        for (net* each : all) {
            net* n = nets.find(each);
            if (!n->live()) continue;
            for (const std::string& g : std::vector<std::string>(n->globalNames())) {
                const std::size_t cut = g.rfind(sep);
                if (cut == std::string::npos) continue;
                const std::string page = g.substr(cut + ctx.pathSeparator.size());
                auto it = portNets.find(page + "|" + upperText(g.substr(0, cut)));
                if (it != portNets.end()) n = nets.join(n, it->second);
            }
        }
    }
    return 0;
}

std::string netHierName(const net& n) {
    if (n.hasAnyName()) return netFinalName(n);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04ld-%d", static_cast<long>(n.repId), static_cast<int>(n.repKind()));
    return n.detail().hierPath + "$N_" + buf;
}

int nameUnnamedHierNets(netList& nets, std::size_t designStart) {
    const auto& all = nets.all();
    for (std::size_t i = designStart; i < all.size(); ++i) {
        net* n = all[i];
        if (n->live() && !n->hasAnyName()) nets.addLocalName(n, netHierName(*n));
    }
    return 0;
}

int checkSharedSignalNames(connCtx& ctx, std::size_t designStart, netlistDesign& design) {
    const unsigned setup = design.setupFlags();
    if ((setup & setupConnectViaLabel) && !(setup & setupConnectViaLocalLabels)) return 0;
    const std::string path = design.pathText();
    const std::string file = design.parentFileName();
    const std::string instance = design.instanceName();
    std::unordered_map<std::string, net*> first;
    int status = 0;
    const auto& all = ctx.nets.all();
    for (std::size_t i = designStart; i < all.size(); ++i) {
        net* n = all[i];
        if (!n->live()) continue;
        std::vector<std::string> names = n->localNames();
        names.insert(names.end(), n->globalNames().begin(), n->globalNames().end());
        for (const std::string& s : names) {
            auto [it, added] = first.emplace(upperText(s), n);
            if (added || it->second == n) continue;
            std::string label = s;
            if (!path.empty() && label.compare(0, path.size(), path) == 0) label = label.substr(path.size());
            char cmd[2400];
            if (!instance.empty())
                std::snprintf(cmd, sizeof cmd, "FIND \"%s\" NET WITH HASSIGNAL=%s %s", file.c_str(), label.c_str(),
                              instance.c_str());
            else std::snprintf(cmd, sizeof cmd, "FIND \"%s\" NET WITH HASSIGNAL=%s ", file.c_str(), label.c_str());
            ctx.sharedNames.push_back({s, cmd});
            theNetlistReporter().reportToViewer(msgSharedSignalName, s.c_str(), 0, 0, cmd);
            status = msgErc;
        }
    }
    return status;
}

void writeExternalPorts(std::string& out, const std::vector<std::unique_ptr<nlPortRec>>& ports, const netList& nets) {
    std::unordered_set<std::string> listed;
    for (const auto& r : ports) {
        std::string direction;
        if (r->hasExternal && !r->external.empty()) {
            direction = r->external;
        } else if (r->kind == portInterface) {
            const int t = r->pinType;
            direction = (t == 'c' || t == 'e' || t == 'h' || t == 'o') ? "OUTPUT"
                        : (t == 'i' || t == 'p')                       ? "INPUT"
                                                                       : "BIDIRECTIONAL";
        } else {
            continue;
        }
        for (const pinRec& m : r->members) {
            const net* n = nets.netOf(m.conn);
            if (!n || (n->flags & (netHigh | netLow))) continue;
            const std::string name = netFinalName(*n);
            if (!listed.insert(upperText(name)).second) continue;
            out += ".EXTERNAL " + direction + " " + name + "\n";
        }
    }
    out += "\n\n";
}

bool makePortStimulus(const nlPortRec& r, connCtx& ctx, std::string& line) {
    if (r.kind != portInterface || (r.pinType != 'i' && r.pinType != 'b')) return false;
    const nlPair* stimulus = nullptr;
    for (const nlPair& a : r.attributes) {
        if (plat::equalNoCase(a.name, "STIMULUS")) stimulus = &a;
    }
    if (!stimulus || stimulus->value.empty()) return false;
    char head[128];
    std::snprintf(head, sizeof head, "U_AUTO_STM_%d\tSTIM( %d, 0 ) $G_DPWR $G_DGND", ctx.stimulusSequence++,
                  static_cast<int>(r.members.size()));
    line = head;
    for (const pinRec& m : r.members) {
        const net* n = ctx.nets.netOf(m.conn);
        line += " " + (n ? netFinalName(*n) : std::string("???"));
    }
    line += " IO_STM STIMULUS=" + stimulus->value;
    return true;
}

void writePortStimuli(std::string& out, const std::vector<std::unique_ptr<nlPortRec>>& ports, connCtx& ctx) {
    std::unordered_set<std::string> used;
    bool any = false;
    for (const auto& r : ports) {
        std::string line;
        if (used.count(upperText(r->netName)) || !makePortStimulus(*r, ctx, line)) continue;
        used.insert(upperText(r->netName));
        if (!any) out += "** AutoGenerated Stimuli from Hierarchical ports **\n";
        any = true;
        out += line + "\n";
    }
    if (any) out += "\n\n";
}

int checkBlockPorts(const nlPartRec& block, const std::vector<std::unique_ptr<nlPortRec>>& interfacePorts) {
    std::unordered_set<std::string> members;
    for (const auto& p : interfacePorts) {
        if (p->kind != portInterface) continue;
        for (const pinRec& m : p->members) {
            // A trailing bracketed index counts as written without brackets (A[3] is A3).
            members.insert(upperText(withoutBrackets(m.name)));
        }
    }
    int result = 0;
    for (const pinGroup& g : block.pins) {
        const std::string* hidden = block.findAttr("IPIN(" + g.name + ")");
        if (hidden) continue;
        for (const pinRec& m : g.members) {
            if (members.count(upperText(withoutBrackets(m.name)))) continue;
            std::string text = g.name;
            if (!plat::equalNoCase(g.name, m.name)) text += " (" + m.name + ")";
            theNetlistReporter().noteAt(msgNoIfPort, text.c_str(), g.at.x, g.at.y, block.partId, nullptr, nullptr, 0);
            result = msgErc;
        }
    }
    return result;
}

runExpressionScope::runExpressionScope(connCtx& ctx)
    : ctx_(ctx), views_(std::make_shared<templateNetViews>()), nets_(ctx.nets) {
    for (auto& r : ctx.parts.records) r->refreshTemplateView(ctx.nets, views_);
}

const std::vector<const expansionContext*>& runExpressionScope::records() const {
    if (!recordsListed_) {
        // Only an expression naming a device asks: the parts written early are viewed then.
        recordsListed_ = true;
        const earlyPartLines* early = ctx_.early.get();
        eachInRunOrder(
            ctx_.parts, early, [this](const nlPartRec& r) { records_.push_back(&r); },
            [this, early](const earlyPartLine& l) { records_.push_back(&earlyViews_.emplace_back(*early, l)); });
    }
    return records_;
}

const templateNet* runExpressionScope::findNetByJoinedName(const std::string& path, const std::string& name) const {
    if (!namesIndexed_) {
        // Made at the first expression that names a net: most templates name none, and the index of
        // every name of a large run was as large as the nets' own lists.
        namesIndexed_ = true;
        for (net* n : nets_.liveNets()) {
            for (const std::string& s : n->localNames()) byName_.emplace(upperText(s), n);
            for (const std::string& s : n->globalNames()) byName_.emplace(upperText(s), n);
        }
    }
    auto it = byName_.find(upperText(path + name));
    return it == byName_.end() ? nullptr : views_->viewOf(it->second);
}
