// Part lines made while a flat run walks its pages. A net's final name is known only once every
// page is walked (a label on a later page renames it, a generated name counts the unnamed nets
// before it), so a record was held to the writer, and every record of a large design at once.
// Where a part's two template stages read nothing of its nets but their names, its line and alias
// entries are made when its page is done, each node left as a place of its pin member's node; the
// record then goes, and the writer fills the places with the nets' node texts. A part whose line
// reads more of its nets (expressions, hidden pins, star pins, a pin that may yet float) or whose
// stages report anything keeps its record and is written as before.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "editor/netlist/partrecords.h"
#include "platform/maker/aliasstore.h"

class expressionScope;
struct earlyValueShape;

// The value shapes of the last few kinds of part looked up, each by the texts its key was made of:
// a record whose template, attribute names, pin names, flags and kinds of value are those very shared
// texts (held for the process, so one address is one text) has the key of the part met before, and
// its shape, without the key being made and looked up. Only records of shared texts are noted.
class shapeHints {
public:
    // The shape noted for the record's texts (null: none, or the record is not of shared texts).
    // `block`: as the key has it (0 for a part of the top design).
    const earlyValueShape* find(const nlPartRec& rec, const std::string* tmpl, unsigned block);
    // The record last asked about has `shape` (held by the caller for as long as the hints are).
    void note(const earlyValueShape* shape);
    void clear();

private:
    static constexpr std::size_t kept = 8;
    struct hint {
        std::vector<std::uintptr_t> texts;
        const earlyValueShape* shape = nullptr;
    };
    // The words of the record asked about last (its first `askedWords_`), when it is of shared texts.
    std::vector<std::uintptr_t> asked_;
    std::size_t askedWords_ = 0;
    bool askedKnown_ = false;
    hint hints_[kept];
    std::size_t next_ = 0;
};

// One part's line, kept in place of its record: a large design keeps one a part, so what the
// passes after the walk read (its pin members and the pins that may float) is held here, and the
// rest (the line, its alias entries, its reference, template, flags, place and pin names) is in
// the store's scratch file until the writer reads it back (earlyPartLines::detail).
// Its detail's size is read from the detail's head. A part's pin members are most often nodes made
// one after another (its record made them in pin order): the line then holds the place of the
// first of them among the run's nodes (netList::nodePlace) instead of a list, and whether each
// member marks its net analog when they all do or none does. A part of more pin members than the
// count holds keeps its record.
struct earlyPartLine {
    static constexpr unsigned whereBits = 40;
    static constexpr unsigned countBits = 16;
    enum analogMarks : unsigned { analogListed, analogAll, analogNone };
    // The place of its detail in the store, in two pieces: a line is 12 bytes.
    std::uint32_t whereLow = 0;
    std::uint32_t whereHigh : whereBits - 32 = 0;
    std::uint32_t memberCount : countBits = 0;
    std::uint32_t hasChecks : 1 = 0;  // pins to check once every page is walked
    std::uint32_t analog : 2 = analogListed;
    std::uint32_t nodesInPlace : 1 = 0;  // the members are the nodes from place `first` on
    std::uint32_t nodesInRow : 1 = 0;    // and one after another in memory (in one of the store's blocks)
    // A block copy's line whose detail is wholly its prototype's line shape's with its path: it has
    // none in the store, its place naming the shape and its shared texts instead.
    std::uint32_t fromShape : 1 = 0;
    std::uint32_t first = 0;  // else: the first of its members in the list of members

    std::uint64_t where() const { return (std::uint64_t{whereHigh} << 32) | whereLow; }
    void setWhere(std::uint64_t at) {
        whereLow = static_cast<std::uint32_t>(at);
        whereHigh = static_cast<std::uint32_t>(at >> 32);
    }
};
static_assert(sizeof(earlyPartLine) <= 12);

// An early line's detail as read back: the texts are valid until the store is read again.
struct earlyLineDetail {
    unsigned flags = 0;
    int page = 0;
    unsigned partId = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t shared = 0;  // the index of the texts it shares with the other parts of its page
    bool hasRefdes = false;
    bool inBlock = false;  // a block's part: its expressions name devices and nets from its block's path
    std::string_view line;
    std::string_view alias;
    std::string_view refdes;
    std::string_view templateText;
    std::string_view memberNames;  // the pin members' names in order, each ended by '\0'
    std::string_view aliasParts;   // where the alias entry's parts stand in `alias` (empty: not known)
    bool readBack = false;         // false: the store could not be read

    // The name of each pin member in turn (a port named "<reference>:<pin>" finds it).
    template <class F>
    void eachMemberName(F f) const {
        std::size_t i = 0;
        for (std::size_t at = 0; at < memberNames.size(); ++i) {
            const std::size_t end = memberNames.find('\0', at);
            f(i, memberNames.substr(at, end - at));
            at = end + 1;
        }
    }
    std::string memberName(std::size_t index) const {
        std::string found;
        eachMemberName([&](std::size_t i, std::string_view name) {
            if (i == index) found = std::string(name);
        });
        return found;
    }
};

// A line's alias entry as the writer hands it to the alias store: its parts (device, reference and
// each pin with its node) when the entry is one line of them alone, else its text.
struct earlyAliasEntry {
    bool parts = false;
    std::string_view device;
    std::string_view reference;
    std::vector<aliasvc::AliasPin> pins;  // the nodes are valid until the next line is filled
    std::string text;
};

// The texts the parts of a page share.
struct earlySharedTexts {
    sharedRecordText path;
    sharedRecordText implementation;
    sharedRecordText instanceKey;
};

// A pin member of an early line: its node (its name is in the line's detail).
struct earlyMember {
    netConn* conn = nullptr;
};

// A pin member of an early line that was on a net of its own when the line was made: the check of
// floating pins after every page looks at it (where the pin is drawn, for its message: a page
// coordinate, 32 bits as the drawing's points). Few lines have any: they are found by their line's
// place in the store.
struct earlyPinCheck {
    std::uint64_t line = 0;
    std::uint32_t member = 0;
    unsigned partId = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class earlyPartLines;

// The pin members' nodes of the line being filled.
struct lineMembers {
    const earlyPartLines& store;
    const earlyPartLine& line;
    netConn* row;  // see earlyPartLines::memberRow
    netConn* node(std::size_t i) const;
};

// The early lines of a run, in the run's order.
class earlyPartLines {
public:
    // Ready to take the lines of a run whose tool chooses the template among `templateAttributes`.
    // The scratch file is made in `scratchFolder` (the design's folder, where its netlist goes),
    // else in the system's folder of temporary files.
    explicit earlyPartLines(const std::string& templateAttributes, int toolType, std::string scratchFolder = {});

    // The line of the record when it can be made now (see the top of the file); false leaves the
    // record to the writer. The record is not changed. A top-design part is taken as its page is
    // done, its pins that could still float listed for the check after every page; a block's part
    // (`checked`) once its instance is walked, its floating pins checked by that walk already.
    bool take(const nlPartRec& rec, const netList& nets, bool checked = false);
    // Every line taken since the last call comes before the record (null: after every record).
    void placeBefore(const nlPartRec* rec);

    // Block parts: a flat run expands its blocks after the top design's walk, putting every
    // block's records after the block's own in the run's order, and takes their lines as it goes.
    // From `startExpansion` on, each line taken comes before the next record the expansion places
    // (`placeExpandedBefore`), ahead of the top design's lines placed before that record; the lines
    // taken after the last one come after every record, ahead of the top design's last lines.
    void startExpansion() { walkLines_ = expandedFrom_ = lines_.size(); }
    void placeExpandedBefore(const nlPartRec* rec) {
        if (lines_.size() > expandedFrom_) expandedBefore_.emplace(rec, std::make_pair(expandedFrom_, lines_.size()));
        expandedFrom_ = lines_.size();
    }
    // The block lines that come before the record: [first, second), empty when none.
    std::pair<std::size_t, std::size_t> expandedBefore(const nlPartRec* rec) const {
        if (expandedBefore_.empty()) return {0, 0};
        auto it = expandedBefore_.find(rec);
        return it == expandedBefore_.end() ? std::make_pair(std::size_t{0}, std::size_t{0}) : it->second;
    }
    // The lines taken by the walks of the top design (all of them before the expansion starts).
    std::size_t walkLines() const { return walkLines_ == noExpansion ? lines_.size() : walkLines_; }
    // The block lines after every record.
    std::pair<std::size_t, std::size_t> expandedAfter() const {
        return walkLines_ == noExpansion ? std::make_pair(lines_.size(), lines_.size())
                                         : std::make_pair(expandedFrom_, lines_.size());
    }

    const std::deque<earlyPartLine>& lines() const { return lines_; }
    // The line's detail, read back from the store (the lines are read mostly in the order they were
    // taken, so reading them reads the scratch file about once).
    earlyLineDetail detail(const earlyPartLine& l) const;
    const earlySharedTexts& sharedTexts(std::uint32_t index) const { return shared_[index]; }
    // The bytes of the details held in memory (those not written to the scratch file yet).
    std::size_t heldBytes() const { return held_.capacity(); }
    // Whether the member's net is marked analog for it: not for a power pin, nor for any pin of a
    // digital symbol.
    bool marksAnalog(const earlyPartLine& l, std::size_t i) const {
        return l.analog == earlyPartLine::analogListed ? analog_[l.first + i] : l.analog == earlyPartLine::analogAll;
    }
    // The lines that come before each record kept, as (the end of those lines, the record): the
    // lines before the first pair's end come before its record, and so on; the lines after the last
    // pair's end come after every record.
    const std::vector<std::pair<std::size_t, const nlPartRec*>>& places() const { return places_; }
    earlyMember member(const earlyPartLine& l, std::size_t i) const {
        return l.nodesInPlace ? earlyMember{runNodes_->nodeAt(l.first + i)} : members_[l.first + i];
    }
    // The node of the line's first member when its members' nodes are one after another in memory,
    // the i-th at i past it (null: they are not): a pass over every member of every line finds the
    // line's nodes once.
    netConn* memberRow(const earlyPartLine& l) const { return l.nodesInRow ? runNodes_->nodeAt(l.first) : nullptr; }
    // The line's pins to check, in pin order.
    std::span<const earlyPinCheck> checks(const earlyPartLine& l) const;
    // The lines made from their template's value shape, without running the template stages.
    std::size_t shapedLines() const { return shapedLines_; }
    // The name of the template attribute every line was made from (as the tool names it).
    const std::string& templateName() const { return chosen_; }
    int toolType() const { return tool_; }

    // The line and alias entries with every node filled from its net as named now: 0, or the
    // status of the message the stages would have given the part (an illegal node name, an
    // expression that does not translate) after reporting it. The alias entry comes as its parts
    // where they are known, so that the store need not read its text again.
    int fill(const earlyPartLine& l, const netList& nets, const expressionScope* scope, std::string& line,
             earlyAliasEntry& alias) const;

private:
    // Places a line's detail of `size` bytes at the end of the store, which the caller then appends
    // to `held_`; false when it is too large (the line is not made).
    bool placeDetail(earlyPartLine& l, std::size_t size);
    // Writes the details held to the scratch file.
    void writeHeld();
    // False when the line cannot be kept (the record stays).
    // `aliasParts`: where the alias entry's parts stand when known already (else they are read from
    // the entry). `refdesSlot`: where "refdes" stands among the record's attributes when known
    // already (-1: it has none), else refdesUnknown.
    static constexpr int refdesUnknown = -2;
    bool add(const nlPartRec& rec, const std::string& line, const std::string& alias, std::string_view templateText,
             const std::vector<earlyPinCheck>& checks, const std::vector<std::uint32_t>* aliasParts = nullptr,
             int refdesSlot = refdesUnknown);
    // Whether the block copy's line, taken from its prototype's line shape, is wholly the shape's
    // with the copy's path: its place, flags, reference and pin names those of the copy the shape
    // was made from, its alias entry's parts known.
    bool wholeFromShape(const earlyLineShape& shape, const nlPartRec& rec) const;
    // The line added last, without texts, is such a copy's: its detail goes, the line made from the
    // shape when read (shapeDetail).
    void madeFromShape(const std::shared_ptr<const earlyLineShape>& shape);
    [[gnu::noinline]] earlyLineDetail shapeDetail(const earlyPartLine& l) const;

    std::vector<std::string> templateAttributes_;
    // The first of the tool's template names that is TEMPLATE (its count when none), and the names
    // before it: a record holding one of those is written from that one.
    std::size_t templateAt_ = 0;
    std::vector<std::string> earlierTemplateNames_;
    int tool_ = 0;
    std::string scratchFolder_;
    std::string chosen_;
    std::deque<earlyPartLine> lines_;
    // The members of the lines that do not hold their first node, and whether each marks its net
    // analog.
    std::deque<earlyMember> members_;
    std::vector<bool> analog_;
    std::vector<earlyPinCheck> checks_;      // by their lines' places
    mutable std::size_t checksAsked_ = 0;    // the first check after those of the line asked last
    std::vector<earlyPinCheck> checksRoom_;  // a part's, kept from part to part
    // The run's nodes, where the lines' members in place are.
    const netList* runNodes_ = nullptr;
    std::vector<earlySharedTexts> shared_;
    std::vector<std::pair<std::size_t, const nlPartRec*>> places_;
    static constexpr std::size_t noExpansion = static_cast<std::size_t>(-1);
    std::size_t walkLines_ = noExpansion;
    std::size_t expandedFrom_ = 0;
    std::unordered_map<const nlPartRec*, std::pair<std::size_t, std::size_t>> expandedBefore_;
    // The value shapes of the parts by their key (template, flags, attribute names, pin layout, and
    // for a block's part the levels of its path), each made from the first part of its key whose
    // stages gave a line.
    std::unordered_map<std::string, std::shared_ptr<const earlyValueShape>> valueShapes_;
    shapeHints hints_;
    std::string shapeKey_;
    std::string lineRoom_, aliasRoom_;
    // The path of the block instance whose parts were taken last, whether it is plain and it with
    // its dots made '_'.
    sharedRecordText copyPath_;
    std::string copyPathJoined_;
    bool copyPathPlain_ = true;
    // chosen_ is not the name this store chooses (a copy took its prototype's line made from another).
    bool chosenElsewhere_ = false;
    unsigned copyPathDots_ = 0;
    // Room kept from part to part for the values a block part's shape takes from its block.
    std::vector<std::string_view> blockValuesRoom_;
    std::size_t shapedLines_ = 0;
    // The scratch file the details go to, unnamed (it goes with the run): the texts of a large
    // design's lines were a fifth of a run's memory. Held in memory (`held_`) when no scratch file
    // can be made.
    struct scratchFile {
        std::FILE* file = nullptr;
        ~scratchFile() {
            if (file) std::fclose(file);
        }
    };
    scratchFile scratch_;
    bool scratchTried_ = false;
    bool writeFailed_ = false;
    // The details not in the scratch file: those after its first `fileBytes_` bytes.
    std::uint64_t fileBytes_ = 0;
    std::string held_;
    // The part of the scratch file read last, from `windowAt_`.
    mutable std::string window_;
    mutable std::uint64_t windowAt_ = 0;
    // The line shapes the copies' details are filled from, and what the copy read last was filled
    // with: its shared texts' index and path joined, its line and alias entry. Made with the first
    // such detail (a run without block copies keeps the store as small as before).
    struct copyLines {
        std::vector<std::shared_ptr<const earlyLineShape>> shapes;
        std::uint32_t readShared = UINT32_MAX;
        std::string readJoined, readLine, readAlias;
    };
    std::unique_ptr<copyLines> copies_;
    // The node texts of the members of the line being filled, and whether each is made yet (0),
    // legal (1) or not (2); their room is kept from line to line.
    mutable std::vector<std::string> nodes_;
    mutable std::vector<char> nodeKnown_;
    // Room kept from part to part for where the parts of an alias entry stand.
    std::vector<std::uint32_t> aliasPartsRoom_;
    // The line filled and its detail: the alias entry is filled after the line.
    int fillLine(const earlyPartLine& l, const lineMembers& members, const earlyLineDetail& d, const netList& nets,
                 std::string& line) const;
};

inline netConn* lineMembers::node(std::size_t i) const { return row ? row + i : store.member(line, i).conn; }

// The net's node text as the pin stage writes it for a pin on it (see assignNetNodeText): false
// when it holds a character illegal in a node name.
bool netNodeTextLegal(const net& n, std::string& node);

// A name that stands in an alias line as it is (not empty; no blank, line end, NUL, parenthesis or
// '='): the store reads such a line back into the same device and pin records. Every pin and node
// of a part is asked: one look in a table for each character, in the caller.
inline bool plainAliasName(std::string_view text) {
    static constexpr auto breaks = [] {
        std::array<bool, 256> b{};
        for (const char c : {' ', '\t', '\r', '\n', '\0', '(', ')', '='}) b[static_cast<unsigned char>(c)] = true;
        return b;
    }();
    if (text.empty()) return false;
    for (const char c : text)
        if (breaks[static_cast<unsigned char>(c)]) return false;
    return true;
}

// The value shapes of a writer that makes its part lines after the nets are named (the
// hierarchical writer runs the stages for each record of each design): the early lines' shapes,
// made by the stages run over the writer's own view of a record, filled with the part's values and
// its pin members' node texts. A shape is used only once it gave the first part of its key exactly
// the line and alias entry the stages gave that part.
class partLineShapes {
public:
    // The record's line and alias entry from the shape of its key, the node of its i-th pin member
    // (in pin order) `nodes[i]`: false when the key has no usable shape yet. The entry comes as its
    // parts where the shape holds them and every node of its pairs stays whole in its line (the
    // device and name valid until the next fill, the nodes while `nodes` is not changed), else as
    // its text.
    bool fill(const nlPartRec& rec, const std::string* tmpl, const std::vector<std::string>& nodes, std::string& line,
              earlyAliasEntry& alias);
    // The stages gave the record `line` and `alias` through `view` with those nodes: the key's shape
    // is made from them when it has none (at most one try a key).
    void learn(const nlPartRec& rec, const expansionContext& view, const std::string* tmpl,
               const std::vector<std::string>& nodes, const std::string& line, const std::string& alias);
    // The lines filled from shapes.
    std::size_t shapedLines() const { return shapedLines_; }

private:
    // The usable shape of the record's key that its values fit (null: none).
    const earlyValueShape* shapeFor(const nlPartRec& rec, const std::string* tmpl);
    // The line and the entry's text from the shape of the record's key.
    bool fillTexts(const nlPartRec& rec, const std::string* tmpl, const std::vector<std::string>& nodes,
                   std::string& line, std::string& alias);
    std::unordered_map<std::string, std::shared_ptr<const earlyValueShape>> shapes_;
    shapeHints hints_;
    std::string key_;
    std::string deviceRoom_, nameRoom_;
    std::size_t shapedLines_ = 0;
};

// The part as the template stages see it through its early line: its reference, template, path
// and where messages point; no pins.
class earlyPartView : public expansionContext {
public:
    earlyPartView(const earlyPartLines& store, const earlyPartLine& line) : earlyPartView(store, store.detail(line)) {}
    const std::string* findAttribute(std::string_view name) const override;
    const expansionContext* parent() const override;
    std::string pathText() const override { return shared_.path.str(); }
    int toolType() const override { return tool_; }
    bool hierarchicalNetlist() const override { return false; }
    bool subcircuitParameter(const std::string&, std::string&) const override { return false; }
    std::string parameterList() const override { return std::string(); }
    std::size_t pinGroupCount() const override { return 0; }
    bool subcircuitSetting(const char*, std::string&) const override { return false; }
    unsigned recordFlags() const override { return flags_; }
    long x() const override { return x_; }
    long y() const override { return y_; }
    int pageNumber() const override { return page_; }
    std::string implementationText() const override { return shared_.implementation.str(); }
    std::string instanceKey() const override { return shared_.instanceKey.str(); }

private:
    earlyPartView(const earlyPartLines& store, const earlyLineDetail& d)
        : shared_(store.sharedTexts(d.shared)),
          tool_(store.toolType()),
          flags_(d.flags),
          page_(d.page),
          x_(d.x),
          y_(d.y),
          hasRefdes_(d.hasRefdes),
          inBlock_(d.inBlock),
          refdes_(d.refdes),
          template_(d.templateText) {}

    const earlySharedTexts& shared_;
    int tool_;
    unsigned flags_;
    int page_;
    long x_;
    long y_;
    bool hasRefdes_;
    bool inBlock_;
    std::string refdes_;
    std::string template_;
};

// Calls onRecord for each record and onLine for each early line, in the run's order.
template <class R, class L>
void eachInRunOrder(const nlPartRecList& parts, const earlyPartLines* early, R onRecord, L onLine) {
    std::size_t e = 0, place = 0;
    const std::size_t lines = early ? early->walkLines() : 0;
    for (const auto& r : parts.records) {
        if (early) {
            for (auto [b, end] = early->expandedBefore(r.get()); b < end; ++b) onLine(early->lines()[b]);
            if (place < early->places().size() && early->places()[place].second == r.get()) {
                for (const std::size_t end = early->places()[place++].first; e < end; ++e) onLine(early->lines()[e]);
            }
        }
        onRecord(*r);
    }
    if (!early) return;
    for (auto [b, end] = early->expandedAfter(); b < end; ++b) onLine(early->lines()[b]);
    for (; e < lines; ++e) onLine(early->lines()[e]);
}
