// The netlister's detached copies of the parts of a design: one record per part (or block
// instance) that carries a reference, per instance of its page in the hierarchy. A record holds
// the attributes as name/value pairs, the pins as pin groups whose members hold the connection
// nodes the walk joins into nets, the package pairs a layout netlist needs, and where messages
// about it point. The records never write back to the drawing.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "editor/document/xref.h"  // msgNoXrfFile
#include "editor/foundation/geometry.h"
#include "editor/netlist/nets.h"
#include "editor/netlist/recordtext.h"
#include "editor/netlist/textset.h"
#include "editor/netlist/templateexpand.h"

class earlyPartLines;
class netlistDesign;
class netlistPackage;
class part;
class page;

// Message numbers of the records.
constexpr int msgNoPartOrComponent = 2428;  // "No PART or COMPONENT attribute "
constexpr int msgSimulationOnly = 2501;     // "Simulation only part will not be packaged"
constexpr int msgGateMismatch = 2427;       // "Gate implied by pin() attribute, and gate specified don't match"
constexpr int msgSharedBusPin = 2425;       // "Shared pins cannot be bus pins! "
constexpr int msgRecordPinNotFound = 2499;
constexpr int msgNoRefdes = 2484;       // "Part does not have a REFDES attribute"
constexpr int msgDuplicatePart = 2412;  // "Duplicate part name"
constexpr int msgNotAnnotated = 2411;   // "Part not annotated"
constexpr int msgErc = 2402;            // "ERC:"
constexpr int msgUnmodeledPin = 2489;
constexpr int msgUnconnectedPin = 2503;
constexpr int msgFloatingPin = 2492;
constexpr int msgNetlistWarnings = 2453;
constexpr int msgNetlistAborted = 2431;  // "Netlisting aborted."
constexpr int msgNoIfPort = 2468;        // "No corresponding I/F port in subschematic for pin "

// Record flags.
constexpr unsigned recReferenced = 1;
constexpr unsigned recLeaf = 2;
constexpr unsigned recLogic = 4;
constexpr unsigned recDigitalSymbol = 8;
constexpr unsigned recFpga = 16;
constexpr unsigned recImplByImpl = 32;
constexpr unsigned recExpansionMark = 64;

// A text many records carry alike: the design's names, the page's printed path and instance key.
// Every record of a page held its own copy before, most of them long enough to need an allocation
// each; now the records of a run share one copy through a counted reference. It reads like a
// constant std::string; assigning gives the record a copy of its own.
class sharedRecordText : public readsAsText<sharedRecordText> {
public:
    sharedRecordText() = default;
    sharedRecordText(const std::string& text) { assign(text); }
    sharedRecordText(const char* text) { assign(text ? std::string(text) : std::string()); }
    sharedRecordText& operator=(const std::string& text) {
        assign(text);
        return *this;
    }
    sharedRecordText& operator=(const char* text) {
        assign(text ? std::string(text) : std::string());
        return *this;
    }

    sharedRecordText(const sharedRecordText& other) : body_(other.body_) {
        if (body_) body_->holders.fetch_add(1, std::memory_order_relaxed);
    }
    sharedRecordText(sharedRecordText&& other) noexcept : body_(other.body_) { other.body_ = nullptr; }
    sharedRecordText& operator=(const sharedRecordText& other) {
        if (body_ == other.body_) return *this;
        sharedRecordText copy(other);
        return *this = std::move(copy);
    }
    sharedRecordText& operator=(sharedRecordText&& other) noexcept {
        if (this != &other) {
            release();
            body_ = other.body_;
            other.body_ = nullptr;
        }
        return *this;
    }
    ~sharedRecordText() { release(); }

    const std::string& str() const { return body_ ? body_->text : emptyText(); }

private:
    // The text and the count of its holders in one block, held through one pointer: every record
    // carries four of these.
    struct body {
        std::atomic<std::size_t> holders{1};
        const std::string text;
        explicit body(const std::string& t) : text(t) {}
    };
    void assign(const std::string& text) {
        body* made = text.empty() ? nullptr : new body(text);  // before the release: `text` may be ours
        release();
        body_ = made;
    }
    void release() {
        if (body_ && body_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete body_;
        body_ = nullptr;
    }
    static const std::string& emptyText() {
        static const std::string empty;
        return empty;
    }
    body* body_ = nullptr;
};

inline bool operator==(const sharedRecordText& a, const std::string& b) { return a.str() == b; }
inline bool operator==(const sharedRecordText& a, const char* b) { return a.str() == b; }
inline bool operator==(const sharedRecordText& a, const sharedRecordText& b) { return a.str() == b.str(); }
inline std::string operator+(const sharedRecordText& a, const std::string& b) { return a.str() + b; }
inline std::string operator+(const sharedRecordText& a, const char* b) { return a.str() + b; }
inline std::string operator+(const std::string& a, const sharedRecordText& b) { return a + b.str(); }
inline std::string operator+(const char* a, const sharedRecordText& b) { return a + b.str(); }

// The shared copies of the texts a run's records carry: a text asked for again while it is among
// the last few gives the same copy. Records take the texts of their page, so the few latest
// suffice.
class sharedRecordTexts {
public:
    sharedRecordText text(const std::string& value);

private:
    static constexpr std::size_t kept = 8;
    std::vector<sharedRecordText> recent_;
    std::size_t next_ = 0;
};

// A name/value pair of a record. Both texts are `recordText`s: the names and the common values
// point at the process's one copy of them.
struct nlPair {
    recordText name;
    recordText value;
    int shown = 0;
};

// The room of a record's arrays (its pairs, its pin block): pools of a few sizes rather than a heap
// block each, since a large page's records are made and let go of by the hundred thousand; a larger
// array comes from the heap. `bytes` rounds up to the room an array of it is given (the same for
// taking and giving back). For one thread at a time, as the records' pool.
namespace recordarrays {
std::size_t roomFor(std::size_t bytes);
void* take(std::size_t bytes);
void give(void* room, std::size_t bytes);
}  // namespace recordarrays

template <class T>
struct recordArrayAllocator {
    using value_type = T;
    recordArrayAllocator() = default;
    template <class U>
    recordArrayAllocator(const recordArrayAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(recordarrays::take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { recordarrays::give(p, n * sizeof(T)); }
    friend bool operator==(const recordArrayAllocator&, const recordArrayAllocator&) { return true; }
};

using nlPairList = std::vector<nlPair, recordArrayAllocator<nlPair>>;

struct pinRec {
    recordText name;
    netConn* conn = nullptr;
    bool visited = false;
};

// The members of one pin group: a window onto the record's one array of the members of all its
// pins. A part of a few pins made a small array per pin before, each its own allocation and
// release; now a record makes one for all of them, and the groups only point into it.
class pinMemberRange {
public:
    pinMemberRange() = default;
    pinMemberRange(pinRec* first, std::uint32_t count) : first_(first), count_(count) {}
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    pinRec& operator[](std::size_t i) const { return first_[i]; }
    pinRec& front() const { return first_[0]; }
    pinRec* begin() const { return first_; }
    pinRec* end() const { return first_ + count_; }

private:
    pinRec* first_ = nullptr;
    std::uint32_t count_ = 0;
};

struct pinGroup {
    recordText name;
    recordText number;  // the symbol pin's number (PIN attribute); empty when it has none
    point at{};
    // Type letters: one byte each, as a record holds one group per symbol pin.
    char floatType = 'n';
    // The pin's electrical type (its ERC attribute: b c e h i o p, 'x' none): power pins and the
    // drive of the programmable-logic nets and ports go by it.
    char ercType = 'x';
    char kind = 'n';  // the pin's drawn type letter (line length and decoration)
    pinMemberRange members;
    // Most pins carry none: one pointer until the first.
    onDemandList<nlPair> attributes;
};

struct partRecordShapes;

// The pin groups of a record and the members of all of them, in one block: the groups first, then
// the members group after group (each group's range points into them). A part made an array of
// its groups and another of their members before, two allocations and two releases a record. It
// reads like a constant-size vector of groups; it moves whole, so the ranges stay valid.
class pinGroupList {
public:
    pinGroupList() = default;
    pinGroupList(pinGroupList&& other) noexcept { steal(other); }
    pinGroupList& operator=(pinGroupList&& other) noexcept {
        if (this != &other) {
            release();
            steal(other);
        }
        return *this;
    }
    pinGroupList(const pinGroupList&) = delete;
    pinGroupList& operator=(const pinGroupList&) = delete;
    ~pinGroupList() { release(); }

    std::size_t size() const { return groups_; }
    bool empty() const { return groups_ == 0; }
    pinGroup* begin() { return groups(); }
    pinGroup* end() { return groups() + groups_; }
    const pinGroup* begin() const { return groups(); }
    const pinGroup* end() const { return groups() + groups_; }
    pinGroup& operator[](std::size_t i) { return groups()[i]; }
    const pinGroup& operator[](std::size_t i) const { return groups()[i]; }
    pinGroup& front() { return groups()[0]; }
    const pinGroup& front() const { return groups()[0]; }
    pinGroup& back() { return groups()[groups_ - 1]; }
    const pinGroup& back() const { return groups()[groups_ - 1]; }

    // `groupCount` groups (copies of those at `from`, else as made new) and `memberCount` members
    // as made new, in the room held when it is enough; the members' array (the groups' ranges are
    // left to the caller).
    pinRec* make(std::size_t groupCount, std::size_t memberCount, const pinGroup* from = nullptr);
    // The other's groups and members, each group's range pointing at the same places of this one's.
    void copyFrom(const pinGroupList& other);
    // Groups and members gone; the room stays for the next make.
    void clear() {
        if (groups_ != 0 || members_ != 0) destroyAll();
    }
    // The room held, in bytes (0: none).
    std::size_t capacity() const { return bytes_; }

private:
    pinGroup* groups() const { return static_cast<pinGroup*>(block_); }
    pinRec* members() const {
        return reinterpret_cast<pinRec*>(static_cast<char*>(block_) + groups_ * sizeof(pinGroup));
    }
    void steal(pinGroupList& other) {
        block_ = other.block_;
        bytes_ = other.bytes_;
        groups_ = other.groups_;
        members_ = other.members_;
        other.block_ = nullptr;
        other.bytes_ = 0;
        other.groups_ = other.members_ = 0;
    }
    void destroyAll();
    void release() {
        clear();
        if (block_) freeBlock();
    }
    void freeBlock();
    void* block_ = nullptr;
    std::size_t bytes_ = 0;
    std::uint32_t groups_ = 0;
    std::uint32_t members_ = 0;
};

// What making the records of a page takes from the run.
struct partRecordRun {
    int toolType = 0;
    int packageMode = 0;  // 0, 1 or 2
    std::string viewName;
    netlistDesign* design = nullptr;
    netList* nets = nullptr;
    std::string pathText;      // printed hierarchical path of the page's design
    std::string instanceText;  // instance text of the page's design
    // The extension (with its dot) of the digital procedure files a block may be implemented by:
    // such a block is a programmable-logic part. The program's setting; empty: none.
    std::string logicExtension;
    // The copies of the path, instance and design texts the records of the run share.
    mutable sharedRecordTexts texts;

    // The design's names the records of a page carry: asked of the design by the page's first
    // record (making them reads the design's file path), then shared by the others.
    struct designTexts {
        const netlistDesign* design = nullptr;
        int page = 0;
        sharedRecordText baseName;
        sharedRecordText designName;
    };
    const designTexts& designTextsOf(int pageNumber) const;
    // While the records of one page are made in one go (`pageRecordShapes`): what the parts of each
    // symbol give their records alike, read once per symbol; null otherwise.
    mutable partRecordShapes* shapes = nullptr;

private:
    mutable designTexts pageTexts_;
};

// While it lives, the records the run makes take what the parts of one symbol have alike (pin
// groups, member names, the attribute texts the part before carried at each place) from the first
// part of the symbol instead of reading the symbol's definitions part by part. For a loop over one
// page's parts: nothing may change a symbol or the run while it lives.
class pageRecordShapes {
public:
    explicit pageRecordShapes(const partRecordRun& run);
    ~pageRecordShapes();
    pageRecordShapes(const pageRecordShapes&) = delete;
    pageRecordShapes& operator=(const pageRecordShapes&) = delete;

private:
    const partRecordRun& run_;
    partRecordShapes* before_;
    std::unique_ptr<partRecordShapes> shapes_;
};

// The template stages' views of the nets of one net list, one per net, shared by every record
// whose pins reach it: records made views of their own nets each, one copy of a net's names per
// part it touches. A view is made only when the stages ask for it, and found again by the net's
// place in its list's order (a net's order is its own while it lives), not through a hash map.
// A record keeps the views alive.
class templateNetViews {
public:
    // The view of the live net, made at the first asking from the net as it is then.
    const templateNet* viewOf(const net* n);
    // Lets go of every view made so far. The stages hold a view only while they write one part,
    // so a writer calls this between parts and the views of a whole design are never held at
    // once; a net asked for again is viewed again (the nets do not change while parts are
    // written).
    void release();

private:
    // The views in use are the first made_.size(); those after them were let go of and are
    // filled again as views are asked for (a writer releases them after every part).
    std::deque<templateNet> views_;
    // From the lowest order asked for on: a hierarchical run's list holds the nets of every design
    // so far, while one design's records reach only its own.
    std::vector<const templateNet*> byOrder_;
    std::uint32_t firstOrder_ = 0;
    std::vector<std::uint32_t> made_;  // the orders of the views made since the last release
};

struct earlyLineShape;

class nlPartRec : public expansionContext {
public:
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes);

    unsigned flags = 0;
    sharedRecordText designBaseName;
    recordText symbolName;
    int tool = 0;  // the run's tool type
    int symbolType = 'p';
    part* partItem = nullptr;        // not owned; null in copies
    nlPartRec* parentRec = nullptr;  // not owned; null in copies
    // The parameters the record's design declares with their defaults (upper-case name, default:
    // its SUBPARAM parts' values) when a flat run walks it as a block's schematic; not owned (the
    // run's context holds them), null otherwise.
    const std::vector<std::pair<std::string, std::string>>* designParameters = nullptr;
    long xPos = 0;
    long yPos = 0;
    int page = 0;
    unsigned partId = 0;
    nlPairList attrs;
    pinGroupList pins;
    const netlistPackage* package = nullptr;
    onDemandList<nlPair> extraPairs;  // most records have none
    sharedRecordText implementation;
    sharedRecordText path;  // printed hierarchical path
    sharedRecordText instanceKeyValue;
    // A copy made for a further instance of a block: the record of the block's page it copies
    // (held while the block's design is); null otherwise.
    const nlPartRec* prototype = nullptr;
    // Of a prototype: its line as a block part's copies give it, the instance's path left as places
    // (earlylines.cpp), made by the first copy whose line is taken.
    mutable std::shared_ptr<const earlyLineShape> lineShape;
    // Of a prototype: a copy of it whose line was taken, handed back (giveBackCopy) to be made the
    // next instance's copy in its place: a flattened hierarchy of many copies of one block made and
    // let go of the room of every record of every instance.
    mutable std::unique_ptr<nlPartRec> spareCopy;

    // `status` receives 0 or the first package lookup error.
    nlPartRec(part* p, int pageNumber, const partRecordRun& run, nlPartRec* parent, int& status);
    // Everything but the part, the parent and the pin groups.
    nlPartRec(const nlPartRec& other);
    nlPartRec& operator=(const nlPartRec&) = delete;
    // Takes the other record's pin groups with the array of their members (it moves whole, so the
    // groups' ranges stay valid); the other is left with none.
    // The record of the same part in another instance of its design: this record's texts and pin
    // groups, the instance's path and instance key, each pin member a node of its own (made as
    // the record's own were, in the same order), nothing visited.
    std::unique_ptr<nlPartRec> copyForInstance(netList* nets, const sharedRecordText& instancePath,
                                               const sharedRecordText& instanceKey) const;
    // A copy nothing reads any more is kept by its prototype for the next copyForInstance, which
    // makes it again as a new copy would be (false: not a copy, nothing taken).
    static bool giveBackCopy(std::unique_ptr<nlPartRec>& copy);

    void takePins(nlPartRec& other) { pins = std::move(other.pins); }

    // The value of the first pair of the name (ignoring case); null when none, empty or blank.
    const std::string* findAttr(std::string_view name) const;
    bool hasAttr(std::string_view name) const;
    bool hasValue(std::string_view name) const { return findAttr(name) != nullptr; }
    // 0, or 1 when there is no pair of the name.
    int setAttr(const std::string& name, const std::string& value);
    bool hasLibVer() const { return hasAttr("LIBVER"); }
    // A block whose implementation is a schematic file: a flat run walks that schematic in its
    // place (its pins' nets go on inside it).
    bool isSchematicBlock() const;
    // 0 and the location of the first group with a member whose signal is the text; else 2499.
    int pinPosition(const std::string& signal, long& x, long& y) const;
    // The net name of the member of that index of the first group whose member has the name.
    const net* memberNet(const std::string& name, int index, const netList& nets) const;
    // Its netlist name; empty when no group matches.
    std::string memberNode(const std::string& name, int index, const netList& nets) const;
    std::vector<std::pair<std::string, int>> pinWidthList() const;
    void addSharedPins(const netList& nets);
    // The second word of the instance key, then "<page>;<id>:".
    std::string instanceKeyText() const;
    // A record of the part, or null with the status (no reference: null and 0); see
    // createPartRecord.
    static std::unique_ptr<nlPartRec> create(part* p, int pageNumber, const partRecordRun& run, textSet& references,
                                             nlPartRec* parent, int& status);
    // The value of the first pair of the name, "" when none (for dumps and writers).
    std::string pairValue(std::string_view name) const;

    // The template stages' view: call refreshTemplateView after naming; until then the record
    // shows the stages no pins. The stages read the record's own pin groups and members; a
    // member's net is looked up in the net list when they ask for it (which must outlive that
    // reading). Records refreshed together share the views of their nets.
    void refreshTemplateView(const netList& nets);
    void refreshTemplateView(const netList& nets, const std::shared_ptr<templateNetViews>& shared);
    const std::string* findAttribute(std::string_view name) const override;
    const expansionContext* parent() const override { return parentRec; }
    std::string pathText() const override { return path.str(); }
    int toolType() const override { return tool; }
    bool hierarchicalNetlist() const override { return false; }
    bool subcircuitParameter(const std::string& upperName, std::string& defaultText) const override;
    std::string parameterList() const override { return std::string(); }
    std::size_t pinGroupCount() const override { return templateNetList_ ? pins.size() : 0; }
    std::string_view pinGroupName(std::size_t group) const override { return pins[group].name; }
    std::size_t pinMemberCount(std::size_t group) const override { return pins[group].members.size(); }
    std::string_view pinMemberName(std::size_t group, std::size_t member) const override {
        return pins[group].members[member].name;
    }
    const templateNet* pinMemberNet(std::size_t group, std::size_t member) const override;
    bool subcircuitSetting(const char*, std::string&) const override { return false; }
    unsigned recordFlags() const override { return flags; }
    long x() const override { return xPos; }
    long y() const override { return yPos; }
    int pageNumber() const override { return page; }
    std::string implementationText() const override { return implementation.str(); }
    std::string instanceKey() const override { return instanceKeyValue.str(); }

private:
    friend class nlPartRecList;
    friend std::unique_ptr<nlPartRec> createPartRecord(part*, int, const partRecordRun&, textSet&, nlPartRec*, int&);
    // Gives the room of its arrays to the records made next (partrecords.cpp); left without pins or
    // pairs.
    void keepRoomForNext();
    int makePackagePairs(const netlistPackage* pkg, int mode);
    // The place among the pairs of the first REFDES pair as the record was made (-1: none), for
    // the reference checks that follow its making.
    std::int32_t referencePair_ = -1;
    const netList* templateNetList_ = nullptr;  // set by refreshTemplateView
    std::shared_ptr<templateNetViews> templateNets_;
};

class nlPartRecList {
public:
    std::vector<std::unique_ptr<nlPartRec>> records;

    nlPartRecList() = default;
    nlPartRecList(nlPartRecList&&) = default;
    nlPartRecList& operator=(nlPartRecList&&) = default;
    // The records still listed leave the room of their arrays to the records made next: a design's
    // records go with its connectivity, and the next design's are made right after.
    ~nlPartRecList();

    void add(std::unique_ptr<nlPartRec> r);
    void append(nlPartRecList& other);
    void deleteAll();
    std::size_t size() const { return records.size(); }

    // The records of the page's visible parts; the first error.
    int addPage(::page* pg, int pageNumber, const partRecordRun& run, textSet& references, nlPartRec* parent);
    // Unconnected and floating pins: 0, 2453 or 2402.
    // The parts of early lines (null: none) are checked too, in the run's order.
    // With `blocksExpanded` (a run that walks the blocks' schematics) a schematic block's pins are
    // not checked: their nets go on inside the block, whose own parts are checked there.
    int checkFloatingPins(int toolType, bool reportSwitch, bool exclusionSwitch, netList& nets,
                          std::vector<const pinRec*>* unmodelled, const earlyPartLines* early = nullptr,
                          bool blocksExpanded = false) const;
    // The ".xrf" lines of the leaf records; 0, 2883 or a file error.
    int writeCrossReference(const std::string& fileName) const;
};

// A record of the part, or null with the status (no reference: null and 0).
std::unique_ptr<nlPartRec> createPartRecord(part* p, int pageNumber, const partRecordRun& run, textSet& references,
                                            nlPartRec* parent, int& status);
