#include "editor/netlist/partrecords.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <utility>

#include "editor/foundation/nameutil.h"
#include "platform/base/atomicfile.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"
#include "editor/netlist/earlylines.h"
#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/netnames.h"
#include "platform/base/nocase.h"
#include "runtime/fixedpool.h"

namespace {

// The file's extension (with its dot) is the given one, ignoring case; a star name, a file without
// extension or an empty setting never is.
bool hasLogicExtension(const std::string& file, const std::string& extension) {
    if (extension.empty() || file.empty() || file[0] == '*') return false;
    const std::size_t slash = file.find_last_of('/');
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    return plat::equalNoCase(file.substr(dot), extension);
}

bool startsNoCase(const std::string& s, const char* prefix) {
    std::size_t n = std::char_traits<char>::length(prefix);
    return s.size() >= n && plat::equalNoCase(s.substr(0, n), prefix);
}

bool blank(std::string_view s) {
    for (char c : s) {
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

template <class F>
void eachAttribute(const part* p, F f) {
    if (!p->attributes) return;
    for (list2pNode* n = p->attributes->head; n; n = n->next) {
        if (auto* a = static_cast<attribute*>(n->data)) f(a);
    }
}

attribute* partAttribute(const part* p, const char* name) {
    attribute* found = nullptr;
    eachAttribute(p, [&](attribute* a) {
        if (!found && plat::equalNoCase(a->name(), name)) found = a;
    });
    return found;
}

std::string valueOf(const attribute* a) { return a && a->value ? a->value : ""; }

constexpr unsigned attrXMark = ATTR_FIXED;  // the "x" mark
constexpr unsigned attrWriterSkipped = ATTR_ELSEWHERE;

// The member name of a pin for member i: legal and without brackets.
std::string memberName(const std::string& pinName, int i, int count) {
    if (count <= 1) return pinName;
    char buf[100];
    if (!busMemberName(pinName.c_str(), i, buf, sizeof buf)) return pinName;
    std::string legal = legalizeNameSymbols(std::string(buf));
    std::string out;
    for (char c : legal) {
        if (c != '[' && c != ']') out += c;
    }
    return out;
}

// The arrays of the records a list let go of (~nlPartRecList), emptied, for the records made next to
// fill: every record of a design goes with its connectivity, and the next design's (a block of a
// hierarchical run) are made right after, mostly of the same few sizes. An array taken that turns
// out too small grows as a new one would. A block's worth of records is kept at most: what a large
// design lets go of beyond it goes back to the pools (recordarrays), which give a block to the heap
// once it is free, where the rest of the run can use it. Records let go of one by one (a flat run's,
// as their lines are made) leave their room to the pools as well.
// For one thread at a time, as the records' pool. `Array` is a record's pair vector or pin groups.
template <class Array>
class spareArrays {
public:
    void give(Array& v) {
        if (v.capacity() == 0 || kept_.size() >= keptLimit) return;
        v.clear();
        kept_.push_back(std::move(v));
    }
    void take(Array& v) {
        if (kept_.empty()) return;
        v = std::move(kept_.back());
        kept_.pop_back();
    }

private:
    static constexpr std::size_t keptLimit = 256;
    std::vector<Array> kept_;
};

// Never destroyed: a record of a static object may still go at exit.
template <class Array>
spareArrays<Array>& spare() {
    static auto* arrays = new spareArrays<Array>;
    return *arrays;
}

// The pin group of a placed pin as every part of its symbol has it: name, number and type letters.
void describePin(pinGroup& g, const pinInstance& pi, int toolType, bool recurring = false) {
    const char* name = pi.pinName();
    g.name = recurring ? recordText::recurring(name) : recordText(name);
    if (!pi.pin) return;
    g.ercType = static_cast<char>(pi.pin->getErcType());
    g.floatType = toolType == 0 ? 'n' : static_cast<char>(pi.pin->getFloatMode());
    g.kind = static_cast<char>(pi.pin->getPinType());
    if (const char* number = pi.pin->getPinNumber())
        g.number = recurring ? recordText::recurring(number) : recordText(number);
}

// The symbol types whose records carry the base name of the design they are in.
bool carriesDesignBaseName(int symbolType) {
    switch (symbolType) {
    case 'p':
    case 'm':
    case 'i':
    case 'n':
    case 'd':
    case 's':
    case 'c':
    case 'r': return true;
    default: return false;
    }
}

// How many members the part's pin of that index has: a star pin as many as the part gives it.
int memberCount(const part& p, int i) {
    const char* pinName = p.pins[i].pinName();
    const int count = isStarName(pinName) ? p.getPinMultiplicity(i) : bitRangeCount(pinName);
    return count < 1 ? 1 : count;
}

// Gives the record's new text the held copy when it is that text (one word copied), else a text
// made of it; true when the held copy was taken. Given in place: no record text is made only to
// be moved.
bool takeHeldOrMake(recordText& to, const recordText& held, const char* text) {
    if (!held.empty() && text && std::strcmp(held.c_str(), text) == 0) {
        to.takeCopyOf(held);
        return true;
    }
    to = text;
    return false;
}

}  // namespace

// What every part of one symbol gives its record alike, read off the second part of it the page's
// records meet: its pin groups (names, numbers, type letters, member counts) and member names, and
// by place the shared attribute texts a part of it carried before. A symbol's definitions belong
// to the libraries and do not change while a page's records are made.
struct symbolRecordShape {
    struct attributeText {
        recordText name;  // shared copies only: taking one copies a word
        recordText value;
        bool refdes = false;  // what the name is
        bool impl = false;
    };
    recordText symbolName;
    std::vector<const pindef*> pinDefs;
    std::vector<pinGroup> groups;         // the members' ranges hold their counts alone
    std::vector<recordText> memberNames;  // group after group
    bool read = false;                    // read off a part of the symbol (its second)
    bool usable = true;                   // false: a star pin, whose members each part counts for itself
    std::vector<attributeText> attributes;

    // Whether the part's pins are the ones this shape was read from.
    bool fits(const part& p) const {
        if (!usable || static_cast<std::size_t>(p.pinCount > 0 ? p.pinCount : 0) != pinDefs.size()) return false;
        for (std::size_t i = 0; i < pinDefs.size(); ++i)
            if (p.pins[i].pin != pinDefs[i]) return false;
        return true;
    }
};

struct partRecordShapes {
    std::unordered_map<const symdef*, symbolRecordShape> bySymbol;
    // The shapes of the last symbols met, read already: a page's parts mostly take turns among a
    // few symbols. The map's shapes stay where they are.
    static constexpr std::size_t recentCount = 4;
    const symdef* recentSymbols[recentCount] = {};
    symbolRecordShape* recentShapes[recentCount] = {};
    std::size_t nextRecent = 0;

    // The shape of the part's symbol, read off the part at the symbol's second part: a symbol met
    // once (a block's own) is not read twice, and its pin names are shared only once they recur.
    symbolRecordShape* of(const part& p, int toolType) {
        for (std::size_t i = 0; i < recentCount; ++i)
            if (recentShapes[i] && recentSymbols[i] == p.symbol) return recentShapes[i];
        auto [at, made] = bySymbol.try_emplace(p.symbol);
        if (made) return nullptr;
        symbolRecordShape& s = at->second;
        if (!s.read) {
            s.read = true;
            s.symbolName = recordText::recurring(p.getSymbolName());
            const std::size_t pinCount = p.pinCount > 0 ? static_cast<std::size_t>(p.pinCount) : 0;
            s.pinDefs.resize(pinCount);
            s.groups.resize(pinCount);
            for (std::size_t i = 0; i < pinCount && s.usable; ++i) {
                const pinInstance& pi = p.pins[i];
                s.pinDefs[i] = pi.pin;
                if (isStarName(pi.pinName())) {
                    s.usable = false;
                    break;
                }
                pinGroup& g = s.groups[i];
                describePin(g, pi, toolType, true);
                const int count = memberCount(p, static_cast<int>(i));
                g.members = pinMemberRange(nullptr, static_cast<std::uint32_t>(count));
                for (int m = 0; m < count; ++m)
                    s.memberNames.push_back(count <= 1 ? g.name : recordText::recurring(memberName(g.name, m, count)));
            }
        }
        recentSymbols[nextRecent] = p.symbol;
        recentShapes[nextRecent] = &s;
        nextRecent = (nextRecent + 1) % recentCount;
        return &s;
    }
};

pageRecordShapes::pageRecordShapes(const partRecordRun& run)
    : run_(run), before_(run.shapes), shapes_(std::make_unique<partRecordShapes>()) {
    run_.shapes = shapes_.get();
}

pageRecordShapes::~pageRecordShapes() { run_.shapes = before_; }

namespace {

// The pools of the records' arrays, one a size step up to the largest pooled size, in blocks small
// enough that the few a run leaves with free slots cost little.
constexpr std::size_t arrayStep = 16;
constexpr std::size_t pooledArrayBytes = 512;

template <class>
struct arrayPoolSet;
template <std::size_t... I>
struct arrayPoolSet<std::index_sequence<I...>> {
    fixedPool pools[sizeof...(I)] = {fixedPool((I + 1) * arrayStep, 4 * 1024)...};
};
arrayPoolSet<std::make_index_sequence<pooledArrayBytes / arrayStep>> arrayPools;

}  // namespace

std::size_t recordarrays::roomFor(std::size_t bytes) {
    return bytes <= pooledArrayBytes ? (bytes + arrayStep - 1) / arrayStep * arrayStep : bytes;
}

void* recordarrays::take(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    if (bytes <= pooledArrayBytes) return arrayPools.pools[(bytes - 1) / arrayStep].take();
    return ::operator new(bytes);
}

void recordarrays::give(void* room, std::size_t bytes) {
    if (!room) return;
    if (bytes <= pooledArrayBytes) arrayPools.pools[(bytes - 1) / arrayStep].give(room);
    else ::operator delete(room, bytes);
}

pinRec* pinGroupList::make(std::size_t groupCount, std::size_t memberCount, const pinGroup* from) {
    static_assert(sizeof(pinGroup) % alignof(pinRec) == 0, "the members follow the groups");
    clear();
    const std::size_t bytes = groupCount * sizeof(pinGroup) + memberCount * sizeof(pinRec);
    if (bytes > bytes_) {
        if (block_) freeBlock();
        const std::size_t room = recordarrays::roomFor(bytes);
        block_ = recordarrays::take(room);
        bytes_ = room;
    }
    if (from) std::uninitialized_copy_n(from, groupCount, groups());
    else std::uninitialized_value_construct_n(groups(), groupCount);
    groups_ = static_cast<std::uint32_t>(groupCount);
    std::uninitialized_value_construct_n(members(), memberCount);
    members_ = static_cast<std::uint32_t>(memberCount);
    return members();
}

void pinGroupList::copyFrom(const pinGroupList& other) {
    if (this == &other) return;
    // A copy made again over the room of one of the same shape (a block instance's spare copy)
    // assigns every group and member over its own: their texts are mostly the ones held already.
    pinRec* to = nullptr;
    if (groups_ == other.groups_ && members_ == other.members_) {
        std::copy(other.groups(), other.groups() + groups_, groups());
        to = members();
    } else {
        to = make(other.groups_, other.members_, other.groups());
    }
    const pinRec* from = other.members();
    std::copy(from, from + other.members_, to);
    for (pinGroup& g : *this)
        g.members = pinMemberRange(g.members.empty() ? to : to + (g.members.begin() - from), g.members.size());
}

void pinGroupList::destroyAll() {
    std::destroy_n(groups(), groups_);
    std::destroy_n(members(), members_);
    groups_ = members_ = 0;
}

void pinGroupList::freeBlock() {
    recordarrays::give(block_, bytes_);
    block_ = nullptr;
    bytes_ = 0;
}

void nlPartRec::keepRoomForNext() {
    // The groups first: their ranges point into the members.
    spare<pinGroupList>().give(pins);
    spare<nlPairList>().give(attrs);
}

nlPartRec::nlPartRec(part* p, int pageNumber, const partRecordRun& run, nlPartRec* parent, int& status)
    : tool(run.toolType), partItem(p), parentRec(parent), page(pageNumber) {
    status = 0;
    spare<nlPairList>().take(attrs);
    spare<pinGroupList>().take(pins);
    symbolType = p->symbol ? p->symbol->typeLetter() : 'p';
    symbolRecordShape* shape = run.shapes ? run.shapes->of(*p, run.toolType) : nullptr;
    if (shape && !shape->fits(*p)) shape = nullptr;
    if (shape && shape->symbolName == p->getSymbolName()) symbolName = shape->symbolName;
    else symbolName = p->getSymbolName();
    if (run.design && carriesDesignBaseName(symbolType)) designBaseName = run.designTextsOf(pageNumber).baseName;
    xPos = p->anchor.x;
    yPos = p->anchor.y;
    path = run.texts.text(run.pathText);
    flags = recLeaf;
    if (symbolType == 'd' || symbolType == 'i' || symbolType == 'n') flags |= recDigitalSymbol;

    // Pin groups, one per symbol pin, each member with a node in a net of its own. The members of
    // all pins lie in one array, counted first so that it is made once at its full size.
    const std::size_t pinCount = p->pinCount > 0 ? static_cast<std::size_t>(p->pinCount) : 0;
    pinRec* nextMember = nullptr;
    if (shape) {
        nextMember = pins.make(pinCount, shape->memberNames.size(), shape->groups.data());
    } else {
        // The counts first (a star pin's asks the part's junctions): the block is made at its size.
        thread_local std::vector<std::uint32_t> counts;
        counts.clear();
        std::size_t allMembers = 0;
        for (std::size_t i = 0; i < pinCount; ++i) {
            counts.push_back(static_cast<std::uint32_t>(memberCount(*p, static_cast<int>(i))));
            allMembers += counts.back();
        }
        nextMember = pins.make(pinCount, allMembers);
        for (std::size_t i = 0; i < pinCount; ++i) {
            describePin(pins[i], p->pins[i], run.toolType);
            pins[i].members = pinMemberRange(nullptr, counts[i]);  // placed below
        }
    }
    const recordText* nextName = shape ? shape->memberNames.data() : nullptr;
    for (int i = 0; i < p->pinCount; ++i) {
        pinGroup& g = pins[i];
        const pinInstance& pi = p->pins[i];
        g.at = pi.at;
        const int count = static_cast<int>(g.members.size());
        if (pi.attributes) {
            for (list2pNode* n = pi.attributes->head; n; n = n->next) {
                auto* a = static_cast<attribute*>(n->data);
                g.attributes.push_back({a->name(), a->value, a->valueLayer ? 1 : 0});
            }
        }
        g.members = pinMemberRange(nextMember, static_cast<std::uint32_t>(count));
        nextMember += count;
        for (int m = 0; m < count; ++m) {
            pinRec& r = g.members[m];
            // A pin of one member is its own member: its name is taken as it stands, not made again.
            if (nextName) r.name.takeCopyOf(*nextName++);
            else if (count <= 1) r.name = g.name;
            else r.name = memberName(g.name, m, count);
            // A net of its own, made only when read or when it survives the walk's first join:
            // most pins of a large design are joined at once and their own nets would be merged away.
            if (run.nets) r.conn = run.nets->attachPending(static_cast<std::int32_t>(p->itemId), i);
        }
    }
    partId = p->itemId;
    if (symbolType == 'c') return;

    // The pairs of a simulator or layout run: every attribute, its name and value (the texts the
    // part before of the symbol carried at the same place are taken as they are when they match).
    // A reference of the top design is met once in the run and is given a copy of its own at once;
    // a block's recur in its every instance, and are shared as any text met again.
    // IMPL is found on the way: a leaf asks for it twice.
    const attribute* implAttribute = nullptr;
    const bool allPairs = run.toolType >= 1 && run.toolType <= 7;
    const bool ownReferences = run.pathText.empty();
    if (allPairs) {
        std::size_t count = 0;
        eachAttribute(p, [&](attribute*) { ++count; });
        attrs.reserve(attrs.size() + count);
        std::vector<symbolRecordShape::attributeText>* texts = shape ? &shape->attributes : nullptr;
        if (texts && texts->size() < count) texts->resize(count);
        std::size_t place = 0;
        eachAttribute(p, [&](attribute* a) {
            nlPair& pair = attrs.emplace_back();
            pair.shown = a->valueLayer ? 1 : 0;
            bool refdes = false;
            bool impl = false;
            if (texts) {
                symbolRecordShape::attributeText& before = (*texts)[place];
                if (takeHeldOrMake(pair.name, before.name, a->name())) {
                    refdes = before.refdes;
                    impl = before.impl;
                } else {
                    refdes = plat::equalNoCase(pair.name, "refdes");
                    impl = plat::equalNoCase(pair.name, "IMPL");
                    if (pair.name.shared()) {
                        before.name = pair.name;
                        before.refdes = refdes;
                        before.impl = impl;
                    }
                }
                if (refdes && ownReferences) pair.value = recordText::single(a->value ? a->value : "");
                else if (!takeHeldOrMake(pair.value, before.value, a->value) && pair.value.shared())
                    before.value = pair.value;
            } else {
                pair.name = a->name();
                refdes = plat::equalNoCase(pair.name, "refdes");
                impl = plat::equalNoCase(pair.name, "IMPL");
                pair.value =
                    refdes && ownReferences ? recordText::single(a->value ? a->value : "") : recordText(a->value);
            }
            if (refdes && !(flags & recReferenced)) referencePair_ = static_cast<std::int32_t>(attrs.size() - 1);
            if (refdes) flags |= recReferenced;
            if (impl && !implAttribute) implAttribute = a;
            ++place;
        });
    } else {
        implAttribute = partAttribute(p, "IMPL");
    }
    const std::string_view impl = implAttribute && implAttribute->value ? implAttribute->value : "";

    // Implementation: a block names the schematic below it through its view.
    std::string fullPath;
    std::string schematicName = run.design ? run.design->viewSchematic(p, run.viewName, fullPath) : std::string();
    if (schematicName.empty() && (run.toolType == 1 || run.toolType == 2 || run.toolType == 7)) {
        if (!blank(impl) && run.design) {
            schematicName = run.design->viewSchematic(p, std::string(impl), fullPath);
            flags |= recImplByImpl;
        }
    }
    if (!schematicName.empty() && schematicName[0] != '*') {
        implementation = run.texts.text(fullPath.empty() ? schematicName : fullPath);
        flags &= ~recLeaf;
    } else {
        if (run.design) implementation = run.designTextsOf(pageNumber).designName;
    }
    instanceKeyValue = run.texts.text(run.instanceText);
    package = run.design ? run.design->packageOf(p) : nullptr;

    if (run.toolType == 0 && (flags & recLeaf)) {
        status = makePackagePairs(package, run.packageMode);
        if (symbolType == 'p') flags |= recReferenced;
    } else if (run.toolType == 0) {
        // A block keeps its REFDES and IPIN pairs; without a REFDES there is simply no such pair.
        if (attribute* r = partAttribute(p, "REFDES")) attrs.push_back({r->name(), valueOf(r), r->valueLayer ? 1 : 0});
        eachAttribute(p, [&](attribute* a) {
            if (startsNoCase(a->name(), "IPIN")) attrs.push_back({a->name(), valueOf(a), a->valueLayer ? 1 : 0});
        });
        if (symbolType == 'p') flags |= recReferenced;
    }

    // Parts another tool implements: a leaf marked for logic synthesis, or a block whose file is a
    // digital procedure file (the run's extension setting); otherwise one whose IMPL names an FPGA
    // vendor library.
    if (flags & recLeaf) {
        if (plat::equalNoCase(impl, "MORIK")) flags |= recLogic;
        else if (!impl.empty() && isXilinxLibName(implAttribute->value)) flags |= recFpga;
    } else if (hasLogicExtension(implementation, run.logicExtension)) {
        flags |= recLogic;
    } else if (!impl.empty() && isXilinxLibName(implAttribute->value)) {
        flags |= recFpga;
    }
}

int nlPartRec::makePackagePairs(const netlistPackage* pkg, int mode) {
    part* p = partItem;
    const std::string refdes = valueOf(partAttribute(p, "REFDES"));
    theNetlistReporter().pushContext(implementation.c_str(), partId, 0);
    attrs.assign(7, nlPair{});
    // COMPONENT
    if (attribute* c = partAttribute(p, "COMPONENT")) {
        attrs[0] = {c->name(), valueOf(c), c->valueLayer ? 1 : 0};
    } else if (attribute* pa = partAttribute(p, "PART")) {
        attrs[0] = {"COMPONENT", valueOf(pa), 0};
    } else {
        attrs[0] = {"COMPONENT", "noname", 0};
        if (!partAttribute(p, "SIMULATIONONLY"))
            theNetlistReporter().reportTextAt(msgNoPartOrComponent,
                                              ("No PART or COMPONENT attribute: " + refdes).c_str(), xPos, yPos, partId,
                                              refdes.c_str(), nullptr);
    }
    // Said in words of its own (the string table has no text for it), as what packaging does on its
    // own: information, not a fault.
    if (partAttribute(p, "SIMULATIONONLY"))
        theNetlistReporter().reportInformationAt(msgSimulationOnly,
                                                 ("Simulation only part will not be packaged: " + refdes).c_str(), xPos,
                                                 yPos, partId, refdes.c_str());

    attribute* pkgref = partAttribute(p, "PKGREF");
    attribute* gate = partAttribute(p, "GATE");
    bool unpackaged = false;
    if (pkgref && mode == 0) {
        const bool override = pkgref->isInstanceAttribute() != 0;
        if ((!override && !(pkgref->flags & attrXMark)) || valueOf(pkgref).find('?') != std::string::npos)
            unpackaged = true;
    }
    attrs[1] = {"PKGREF", "", 0};
    if (pkgref && !(!pkgref->isInstanceAttribute() && (pkgref->flags & attrWriterSkipped))) {
        const bool copy = (mode == 0 && !unpackaged) || (mode == 1 && (pkgref->flags & attrXMark));
        if (copy) attrs[1] = {pkgref->name(), valueOf(pkgref), pkgref->valueLayer ? 1 : 0};
    }
    attrs[2] = {"GATE", "", 0};
    if (gate) {
        const bool marked = (gate->flags & attrXMark) != 0;
        const bool copy = (mode == 0 && (marked || !unpackaged)) || (mode == 1 && marked);
        if (copy) attrs[2] = {gate->name(), valueOf(gate), gate->valueLayer ? 1 : 0};
    }
    // PKGTYPE
    attribute* pkgtype = partAttribute(p, "PKGTYPE");
    attrs[3] = {"PKGTYPE", "", 0};
    if (pkgtype && ((!valueOf(pkgtype).empty() && mode == 0) || (mode == 1 && (pkgtype->flags & attrXMark)))) {
        attrs[3] = {pkgtype->name(), valueOf(pkgtype), pkgtype->valueLayer ? 1 : 0};
    } else if (pkg && !pkg->defaultPackageType().empty()) {
        attrs[3].value = pkg->defaultPackageType();
        extraPairs.push_back({"PKGTYPE", attrs[3].value, 0});
    }
    // GATETYPE
    attrs[4] = {"GATETYPE", "", 0};
    if (attribute* gt = partAttribute(p, "GATETYPE"); gt && !valueOf(gt).empty()) {
        attrs[4] = {gt->name(), valueOf(gt), gt->valueLayer ? 1 : 0};
    } else if (pkg) {
        std::vector<std::string> types = pkg->gateTypes(attrs[3].value);
        if (types.size() == 1) attrs[4].value = types[0];
    }
    // SYMREF: the reference prefix the symbol was drawn with.
    attrs[5] = {"SYMREF", "", 0};
    if (p->symbol) {
        if (const char* v = p->symbol->defaultValue(ATTR_REFDES)) attrs[5].value = v;
    }
    attrs[6] = {"REFDES", "noname", 0};
    if (attribute* r = partAttribute(p, "REFDES")) attrs[6] = {r->name(), valueOf(r), r->valueLayer ? 1 : 0};
    eachAttribute(p, [&](attribute* a) {
        if (startsNoCase(a->name(), "ipin(")) attrs.push_back({a->name(), valueOf(a), a->valueLayer ? 1 : 0});
    });

    // pin() attributes: the gate a physical pin implies.
    int status = 0;
    eachAttribute(p, [&](attribute* a) {
        const std::string name = a->name();
        if (!startsNoCase(name, "pin(") || valueOf(a).empty()) return;
        if (name.size() < 6 || name.back() != ')') return;  // "pin(" followed by a word
        const bool marked = (a->flags & attrXMark) != 0;
        if (mode == 2 || (mode == 1 && !marked)) {
            extraPairs.push_back({name, "", 0});
            return;
        }
        if (!pkg || !pkg->hasPackageTypes()) return;  // nothing to look up: GATE stays as it was
        std::string found;
        const int err = pkg->gateOfPin(attrs[3].value, attrs[4].value, valueOf(a), found);
        if (err) {
            theNetlistReporter().noteAt(static_cast<unsigned>(err), refdes.c_str(), xPos, yPos, partId, refdes.c_str(),
                                        nullptr, 0);
            if (!status) status = err;
            return;
        }
        if (found.empty()) return;
        if (attrs[2].value.empty()) {
            attrs[2].value = found;
            extraPairs.push_back({"GATE", found, 0});
        } else if (!plat::equalNoCase(attrs[2].value, found)) {
            theNetlistReporter().noteAt(msgGateMismatch, refdes.c_str(), xPos, yPos, partId, refdes.c_str(), nullptr,
                                        0);
            if (!status) status = msgGateMismatch;
        }
    });
    theNetlistReporter().popContext();
    return status;
}

namespace {

// Every part of a design has a record, made while its page is walked and let go of with the
// design's connectivity: they come from a pool of the process's own rather than a heap block
// each.
fixedPool recordPool(sizeof(nlPartRec));

}  // namespace

void* nlPartRec::operator new(std::size_t bytes) { return recordPool.take(bytes); }
void nlPartRec::operator delete(void* p, std::size_t bytes) { recordPool.give(p, bytes); }

nlPartRec::nlPartRec(const nlPartRec& o)
    : expansionContext(),
      flags(o.flags),
      designBaseName(o.designBaseName),
      symbolName(o.symbolName),
      tool(o.tool),
      symbolType(o.symbolType),
      xPos(o.xPos),
      yPos(o.yPos),
      page(o.page),
      partId(o.partId),
      attrs(o.attrs),
      package(o.package),
      extraPairs(o.extraPairs),
      implementation(o.implementation),
      path(o.path),
      instanceKeyValue(o.instanceKeyValue) {}

std::unique_ptr<nlPartRec> nlPartRec::copyForInstance(netList* nets, const sharedRecordText& instancePath,
                                                      const sharedRecordText& instanceKey) const {
    std::unique_ptr<nlPartRec> r;
    if (nets && spareCopy) {
        // Everything the copy constructor and the lines below give a new copy, assigned over the
        // spare's own (its lists keep their room); the rest as a new record has it.
        r = std::move(spareCopy);
        r->flags = flags;
        r->designBaseName = designBaseName;
        r->symbolName = symbolName;
        r->tool = tool;
        r->symbolType = symbolType;
        r->parentRec = nullptr;
        r->xPos = xPos;
        r->yPos = yPos;
        r->page = page;
        r->partId = partId;
        r->attrs = attrs;
        r->package = package;
        r->extraPairs = extraPairs;
        r->implementation = implementation;
        r->lineShape = nullptr;
        r->templateNetList_ = nullptr;
        r->templateNets_ = nullptr;
    } else {
        r = std::make_unique<nlPartRec>(*this);
    }
    r->partItem = partItem;
    r->prototype = nets ? this : nullptr;
    r->path = instancePath;
    r->instanceKeyValue = instanceKey;
    r->pins.copyFrom(pins);
    // The groups are walked once (a group's index is the kind of its members' nets).
    const auto id = static_cast<std::int32_t>(partId);
    std::int32_t group = 0;
    for (const pinGroup& g : r->pins) {
        for (pinRec& m : g.members) {
            m.visited = false;
            m.conn = nets ? nets->attachPending(id, group) : nullptr;
        }
        ++group;
    }
    return r;
}

bool nlPartRec::giveBackCopy(std::unique_ptr<nlPartRec>& copy) {
    if (!copy || !copy->prototype || copy->prototype->spareCopy) return false;
    const nlPartRec* prototype = copy->prototype;
    prototype->spareCopy = std::move(copy);
    return true;
}

const std::string* nlPartRec::findAttr(std::string_view name) const {
    for (const nlPair& p : attrs) {
        if (plat::equalNoCase(p.name, name)) return blank(p.value) ? nullptr : &p.value.str();
    }
    return nullptr;
}

bool nlPartRec::subcircuitParameter(const std::string& upperName, std::string& defaultText) const {
    if (!designParameters) return false;
    for (const auto& [name, value] : *designParameters)
        if (name == upperName) {
            defaultText = value;
            return true;
        }
    return false;
}

bool nlPartRec::hasAttr(std::string_view name) const {
    for (const nlPair& p : attrs) {
        if (plat::equalNoCase(p.name, name)) return true;
    }
    return false;
}

int nlPartRec::setAttr(const std::string& name, const std::string& value) {
    for (nlPair& p : attrs) {
        if (plat::equalNoCase(p.name, name)) {
            p.value = value;
            return 0;
        }
    }
    return 1;
}

std::string nlPartRec::pairValue(std::string_view name) const {
    for (const nlPair& p : attrs) {
        if (plat::equalNoCase(p.name, name)) return p.value;
    }
    return std::string();
}

int nlPartRec::pinPosition(const std::string& signal, long& x, long& y) const {
    // Every member of a group carries the group's name as its signal.
    for (const pinGroup& g : pins) {
        if (!g.members.empty() && plat::equalNoCase(g.name, signal)) {
            x = g.at.x;
            y = g.at.y;
            return 0;
        }
    }
    return msgRecordPinNotFound;
}

const net* nlPartRec::memberNet(const std::string& name, int index, const netList& nets) const {
    for (const pinGroup& g : pins) {
        if (index < 0 || index >= static_cast<int>(g.members.size())) continue;
        if (compareBusNames(g.members[index].name.c_str(), name.c_str()) == 0) return nets.netOf(g.members[index].conn);
    }
    return nullptr;
}

std::string nlPartRec::memberNode(const std::string& name, int index, const netList& nets) const {
    const net* n = memberNet(name, index, nets);
    return n ? netFinalName(*n) : std::string();
}

std::unique_ptr<nlPartRec> nlPartRec::create(part* p, int pageNumber, const partRecordRun& run, textSet& references,
                                             nlPartRec* parent, int& status) {
    return createPartRecord(p, pageNumber, run, references, parent, status);
}

std::vector<std::pair<std::string, int>> nlPartRec::pinWidthList() const {
    std::vector<std::pair<std::string, int>> out;
    for (const pinGroup& g : pins) out.emplace_back(g.name, static_cast<int>(g.members.size()));
    return out;
}

void nlPartRec::addSharedPins(const netList& nets) {
    if (!package) return;
    const std::string refdes = pairValue("REFDES");
    for (const std::string& pin : package->sharedPins(pairValue("PKGTYPE"))) {
        if (bitRangeCount(pin.c_str()) >= 2) {
            theNetlistReporter().noteAt(msgSharedBusPin, refdes.c_str(), xPos, yPos, partId, refdes.c_str(), nullptr,
                                        0);
            continue;
        }
        const net* n = memberNet(pin, 0, nets);
        extraPairs.push_back({"shared(" + pin + ")", n && n->named ? n->name : std::string(), 0});
    }
}

namespace {

// A hierarchical instance path: one or more "<page>;<item>:" steps.
bool isInstancePath(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t page = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i == page || i >= text.size() || text[i] != ';') return false;
        const std::size_t item = ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i == item || i >= text.size() || text[i] != ':') return false;
        ++i;
    }
    return !text.empty();
}

}  // namespace

std::string nlPartRec::instanceKeyText() const {
    // The second word of the key, quotes respected.
    std::string second;
    std::size_t i = 0;
    const std::string& k = instanceKeyValue.str();
    auto skipWord = [&](std::string* out) {
        while (i < k.size() && std::isspace(static_cast<unsigned char>(k[i]))) ++i;
        if (i < k.size() && k[i] == '"') {
            ++i;
            while (i < k.size() && k[i] != '"') {
                if (out) *out += k[i];
                ++i;
            }
            if (i < k.size()) ++i;
        } else {
            while (i < k.size() && !std::isspace(static_cast<unsigned char>(k[i]))) {
                if (out) *out += k[i];
                ++i;
            }
        }
    };
    std::string first;
    skipWord(&first);
    skipWord(&second);
    // The designs of a run give the instance path alone ("1;5:" for the block that is item 5 of
    // page 1), without the design's name before it: that word is the path then. Without it every
    // use of a block's schematic would share one key, and packaging one use would number the
    // others' parts over.
    if (second.empty() && isInstancePath(first)) second = first;
    char tail[64];
    std::snprintf(tail, sizeof tail, "%d;%ld:", page, static_cast<long>(partId));
    return second + tail;
}

const std::string* nlPartRec::findAttribute(std::string_view name) const {
    for (const nlPair& p : attrs) {
        if (plat::equalNoCase(p.name, name)) return &p.value.str();
    }
    return nullptr;
}

const templateNet* templateNetViews::viewOf(const net* n) {
    if (byOrder_.empty()) firstOrder_ = n->order;
    if (n->order < firstOrder_) {
        // Grown downwards by at least its size, so that nets asked for in falling order do not
        // move the table each time.
        const std::size_t grow = std::max<std::size_t>(firstOrder_ - n->order, byOrder_.size());
        const std::uint32_t first = firstOrder_ > grow ? static_cast<std::uint32_t>(firstOrder_ - grow) : 0;
        byOrder_.insert(byOrder_.begin(), firstOrder_ - first, nullptr);
        firstOrder_ = first;
    }
    const std::size_t at = n->order - firstOrder_;
    if (at >= byOrder_.size()) byOrder_.resize(at + 1, nullptr);
    if (const templateNet* made = byOrder_[at]) return made;
    // A view let go of by release() is filled again: its texts keep their room.
    templateNet& t = made_.size() < views_.size() ? views_[made_.size()] : views_.emplace_back();
    if (n->named) t.name = n->name;
    else t.name.clear();
    t.plName = n->detail().plName;
    t.names = n->localNames();
    t.otherNames = n->globalNames();
    t.flags = n->flags;
    byOrder_[at] = &t;
    made_.push_back(n->order);
    return &t;
}

void templateNetViews::release() {
    for (std::uint32_t order : made_) byOrder_[order - firstOrder_] = nullptr;
    made_.clear();
}

void nlPartRec::refreshTemplateView(const netList& nets) {
    refreshTemplateView(nets, std::make_shared<templateNetViews>());
}

void nlPartRec::refreshTemplateView(const netList& nets, const std::shared_ptr<templateNetViews>& shared) {
    templateNetList_ = &nets;
    templateNets_ = shared;
    // Every member's net is made now, as naming left it, when its node still waits for one: the
    // stages then only read the list.
    for (const pinGroup& g : pins) {
        for (const pinRec& m : g.members) nets.netOf(m.conn);
    }
}

const templateNet* nlPartRec::pinMemberNet(std::size_t group, std::size_t member) const {
    const net* n = templateNetList_ ? templateNetList_->netOf(pins[group].members[member].conn) : nullptr;
    return n ? templateNets_->viewOf(n) : nullptr;
}

const partRecordRun::designTexts& partRecordRun::designTextsOf(int pageNumber) const {
    if (pageTexts_.design != design || pageTexts_.page != pageNumber) {
        pageTexts_.design = design;
        pageTexts_.page = pageNumber;
        pageTexts_.baseName = design ? texts.text(design->baseName()) : sharedRecordText();
        pageTexts_.designName = design ? texts.text(design->designName()) : sharedRecordText();
    }
    return pageTexts_;
}

sharedRecordText sharedRecordTexts::text(const std::string& value) {
    if (value.empty()) return sharedRecordText();
    for (const sharedRecordText& t : recent_) {
        if (t.str() == value) return t;
    }
    sharedRecordText made(value);
    if (recent_.size() < kept) {
        recent_.push_back(made);
    } else {
        recent_[next_] = made;
        next_ = (next_ + 1) % kept;
    }
    return made;
}

// ---- lists ---------------------------------------------------------------------------------------

nlPartRecList::~nlPartRecList() {
    for (const auto& r : records)
        if (r) r->keepRoomForNext();
}

void nlPartRecList::add(std::unique_ptr<nlPartRec> r) { records.push_back(std::move(r)); }

void nlPartRecList::append(nlPartRecList& other) {
    // A page's records go to its design's list and a design's to the run's: the first list taken
    // whole, the others moved in one go (a flattened hierarchy appends each instance's records twice).
    if (records.empty()) {
        records.swap(other.records);
    } else {
        records.insert(records.end(), std::make_move_iterator(other.records.begin()),
                       std::make_move_iterator(other.records.end()));
    }
    other.deleteAll();
}

void nlPartRecList::deleteAll() { records.clear(); }

namespace {

// What is wrong with a reference two parts carry, naming both: this part and the other one of
// the page that has it (or, when the other lies on another page or in another instance, saying
// so).
std::string duplicateText(part* p, const std::string& reference, const nlPartRec& r, int pageNumber) {
    const basepart* other = nullptr;
    if (::page* pg = p ? p->onPage : nullptr) {
        typedItemIter<part> it(&pg->parts);
        for (part* q = it.first(); q && !other; q = it.next()) {
            const char* value = q != p && q->attributes ? q->attributes->getValueById(ATTR_REFDES) : nullptr;
            if (value && plat::equalNoCase(value, reference)) other = q;
        }
    }
    char text[600];
    if (other) {
        std::snprintf(text, sizeof text,
                      "%s: two parts have this reference designator: this part (id %u, page %d at (%ld, %ld)) and "
                      "the part of id %lu at (%d, %d); give each part a reference of its own",
                      reference.c_str(), r.partId, pageNumber, r.xPos, r.yPos,
                      static_cast<unsigned long>(other->itemId), other->anchor.x, other->anchor.y);
    } else {
        std::snprintf(text, sizeof text,
                      "%s: two parts have this reference designator: this part (id %u, page %d at (%ld, %ld)) and a "
                      "part met earlier in the design; give each part a reference of its own",
                      reference.c_str(), r.partId, pageNumber, r.xPos, r.yPos);
    }
    return text;
}

}  // namespace

std::unique_ptr<nlPartRec> createPartRecord(part* p, int pageNumber, const partRecordRun& run, textSet& references,
                                            nlPartRec* parent, int& status) {
    status = 0;
    auto r = std::make_unique<nlPartRec>(p, pageNumber, run, parent, status);
    if (!(r->flags & recReferenced)) {
        status = 0;
        // A symbol without pins (a title block, a drawing) brings nothing to a netlist, nor does a
        // no-connect mark. A part with pins and no REFDES attribute at all (its symbol was drawn
        // without one) would be left out of the netlist with its connections: it is named, and
        // the run refused.
        if (run.toolType == 0 || r->pins.empty() || r->symbolType == 'c') return nullptr;
        char text[400];
        std::snprintf(text, sizeof text,
                      "part of symbol %s (id %u, page %d at (%ld, %ld)) has pins and no reference: add a REFDES "
                      "attribute to its symbol (Part > Attributes in the symbol window) or to the part",
                      r->symbolName.c_str(), r->partId, pageNumber, r->xPos, r->yPos);
        theNetlistReporter().noteAt(msgNoRefdes, text, r->xPos, r->yPos, r->partId, r->symbolName.c_str(), nullptr, 0);
        status = msgNoRefdes;
        return nullptr;
    }
    if (run.toolType == 0) return r;
    // The pairs of every attribute were made (tools 1 to 7): the first REFDES pair is known.
    const nlPair* refPair = r->referencePair_ >= 0 ? &r->attrs[static_cast<std::size_t>(r->referencePair_)] : nullptr;
    const std::string* ref = refPair && !blank(refPair->value) ? &refPair->value.str() : nullptr;
    netlistReporter& rep = theNetlistReporter();
    int err = 0;
    if (!ref) {
        rep.noteAt(msgNoRefdes, nullptr, r->xPos, r->yPos, r->partId, "", nullptr, 0);
        err = msgNoRefdes;
    } else {
        // A layout run keeps both parts of a duplicate: its generator reports each of them.
        const bool layout = run.toolType == toolLayoutXref || run.toolType == toolLayout;
        char room[64];
        thread_local std::string longKey;
        std::string_view key;
        if (ref->size() <= sizeof room) {
            key = upperTextIn(*ref, room);
        } else {
            upperTextInto(*ref, longKey);
            key = longKey;
        }
        if (!references.insert(key) && !layout) {
            rep.noteAt(msgDuplicatePart, duplicateText(p, *ref, *r, pageNumber).c_str(), r->xPos, r->yPos, r->partId,
                       ref->c_str(), nullptr, 0);
            err = msgDuplicatePart;
        }
        if (ref->find('?') != std::string::npos) {
            rep.noteAt(msgNotAnnotated, ref->c_str(), r->xPos, r->yPos, r->partId, ref->c_str(), nullptr, 0);
            if (!err) err = msgNotAnnotated;
        }
    }
    status = err;
    if (err) return nullptr;
    return r;
}

int nlPartRecList::addPage(::page* pg, int pageNumber, const partRecordRun& run, textSet& references,
                           nlPartRec* parent) {
    int first = 0;
    const pageRecordShapes shapes(run);
    partlist& list = pg->parts;
    typedItemIter<part> it(&list);
    for (part* p = it.first(); p; p = it.next()) {
        int status = 0;
        std::unique_ptr<nlPartRec> r = createPartRecord(p, pageNumber, run, references, parent, status);
        if (status && !first) first = status;
        if (r) add(std::move(r));
    }
    return first;
}

bool nlPartRec::isSchematicBlock() const {
    if ((flags & recLeaf) || hasLibVer() || implementation.empty() || implementation[0] == '*') return false;
    return plat::equalNoCase(std::filesystem::path(implementation.str()).extension().string(), ".sch");
}

int nlPartRecList::checkFloatingPins(int toolType, bool reportSwitch, bool exclusionSwitch, netList& nets,
                                     std::vector<const pinRec*>* unmodelled, const earlyPartLines* early,
                                     bool blocksExpanded) const {
    int status = 0;
    netlistReporter& rep = theNetlistReporter();
    auto onRecord = [&](const nlPartRec& r) {
        // A block's pin alone on its net at this level meets its schematic's parts inside.
        if (blocksExpanded && r.isSchematicBlock()) return;
        // The reference is looked up only for a message: most parts have none of their pins alone.
        std::string ref;
        bool refFound = false;
        auto reference = [&]() -> const std::string& {
            if (!refFound) {
                refFound = true;
                ref = r.pairValue("refdes");
                if (ref.empty()) ref = r.pairValue("PKGREF");
            }
            return ref;
        };
        for (const pinGroup& g : r.pins) {
            for (const pinRec& m : g.members) {
                net* n = nets.netOf(m.conn);
                if (!n || n->connCount != 1) continue;
                const std::string* hidden = r.findAttr("ipin(" + m.name + ")");
                if (hidden) continue;
                const bool excluded = exclusionSwitch && n->hasAnyName();
                if (toolType != 1 && toolType != 7) {
                    if (n->flags & netNoConnect) continue;
                    n->flags |= netNoConnect;
                    if (excluded) continue;
                    if (reportSwitch) {
                        char text[1100];
                        std::snprintf(text, sizeof text, "Pin %s:%s is unconnected", reference().c_str(),
                                      m.name.c_str());
                        rep.reportTextAt(msgUnconnectedPin, text, g.at.x, g.at.y, r.partId, reference().c_str(),
                                         nullptr);
                    }
                    if (!status) status = msgNetlistWarnings;
                } else if (r.findAttr("TEMPLATE")) {
                    if (g.floatType == 'n' || g.floatType == 'u') continue;
                    if (g.floatType == 'r') {
                        if (unmodelled) unmodelled->push_back(&m);
                        continue;
                    }
                    if (excluded) continue;
                    char text[1100];
                    std::snprintf(text, sizeof text, "Floating pin: %s pin %s", reference().c_str(), m.name.c_str());
                    rep.noteTextAt(msgFloatingPin, text, g.at.x, g.at.y, r.partId, reference().c_str(), nullptr, 0);
                    if (!status || status == msgNetlistWarnings) status = msgErc;
                }
            }
        }
    };
    // An early line's pins that could still float were listed when it was made (a simulator run's
    // parts with a template, floating pins reported as errors).
    auto onLine = [&](const earlyPartLine& l) {
        if (!l.hasChecks) return;
        for (const earlyPinCheck& c : early->checks(l)) {
            const earlyMember m = early->member(l, c.member);
            net* n = nets.netOf(m.conn);
            if (!n || n->connCount != 1) continue;
            if (exclusionSwitch && n->hasAnyName()) continue;
            // The line's reference and pin names are read back for a pin that floats only: most
            // pins listed meet another on a later page, and the details wait in the scratch file.
            const earlyLineDetail d = early->detail(l);
            const std::string ref(d.refdes);
            const std::string pin = d.memberName(c.member);
            char text[1100];
            std::snprintf(text, sizeof text, "Floating pin: %s pin %s", ref.c_str(), pin.c_str());
            rep.noteTextAt(msgFloatingPin, text, c.x, c.y, c.partId, ref.c_str(), nullptr, 0);
            if (!status || status == msgNetlistWarnings) status = msgErc;
        }
    };
    eachInRunOrder(*this, early, onRecord, onLine);
    return status;
}

int nlPartRecList::writeCrossReference(const std::string& fileName) const {
    if (fileName.empty()) return msgNoXrfFile;
    std::string text;
    for (const auto& rp : records) {
        const nlPartRec& r = *rp;
        if (!(r.flags & recLeaf) || (r.flags & recLogic)) continue;
        std::string component = r.pairValue("COMPONENT");
        if (component.empty()) component = r.pairValue("PART");
        // A part that holds no PKGREF of its own is packaged as its REFDES (the layout netlist
        // names its package so).
        std::string pkgref = r.pairValue("PKGREF");
        if (pkgref.empty()) pkgref = r.pairValue("REFDES");
        text += r.instanceKeyText() + "\t" + pkgref + ":" + r.pairValue("GATE") + "\t" + component + "\t" +
                r.pairValue("PKGTYPE") + "\n";
    }
    // Replaced whole, as every file the netlister makes: never written through a link in its place.
    plat::ReplaceFile out;
    if (out.open(fileName) != 0) return msgNoXrfFile;
    return out.write(text) == 0 && out.commit() == 0 ? 0 : 1;
}
