// The connectivity walk of a netlisting run: the part records and port records of every page of a
// design are made, and every junction of the page joins the nodes on its two sides (a part pin
// member, a port member, a wire, a bus member) into one net. Joining goes through the net list's
// union-find; the page's wires, ports and parts are found in a flat table by item id and names
// through hash maps, so the walk costs one step per junction, pin and label: no scan over other nets or pages, and each
// page is visited once. The passes after it (labels across pages, shared names, unconnected pins) are linear too.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "editor/netlist/earlylines.h"
#include "editor/netlist/nets.h"
#include "editor/netlist/partrecords.h"
#include "editor/netlist/templatepins.h"
#include "editor/netlist/textset.h"

class netlistDesign;
class port;

// Port kinds of the records.
constexpr int portGlobal = 103;     // symbol type g
constexpr int portInterface = 104;  // symbol type h
constexpr int portOffPage = 111;    // symbol type o

constexpr int msgNetlistAssertion = 2401;  // "Netlist assertion failed"
constexpr int msgImproperLabel = 2413;     // "Improper label or pin name: "
constexpr int msgPortNoPin = 2493;         // "Port has no pin"
constexpr int msgIfPortNoPin = 2486;       // "Interface port %s has no corresponding pin"
constexpr int msgSharedSignalName = 2488;  // "Signal name is being used for different signals: "
constexpr int msgSelfReference = 2463;
constexpr int msgInvalidPage = 2530;       // "Page %d is invalid - Check for missing symbols."
constexpr int msgPageReadWarnings = 2429;  // "Warnings occurred during read in of page "

class nlPortRec {
public:
    // Not owned; null for a record made from a name, and once the walk has let the port's page
    // go. What messages and writers need of the port is kept by value below.
    port* item = nullptr;
    unsigned itemId = 0;
    bool drawn = false;  // made from a port on a page (not from a name)
    long x = 0;
    long y = 0;
    int pageNumber = 0;
    int kind = portGlobal;
    int serial = 0;
    std::string netName;
    std::string external;  // the EXTERNAL value; empty when none
    bool hasExternal = false;
    std::vector<nlPair> attributes;  // all but LABEL and EXTERNAL
    std::vector<pinRec> members;
    bool topDesign = true;
    int pinType = 0;  // the electrical type letter of the port (its ERC; 0 without a pin)
};

struct connCtx;

// A global port made from a bare name: one member (the name legal and without brackets) on the
// net of that name, a serial number of its own.
std::unique_ptr<nlPortRec> makeNamedPortRec(const std::string& name, connCtx& ctx);
// The record of the item in the list, or null (also for a null item).
nlPortRec* findPortRec(const std::vector<std::unique_ptr<nlPortRec>>& list, const port* item);
// The member at the index, or null outside the record's members.
pinRec* portRecPin(nlPortRec& r, int index);
void markPinsVisited(nlPortRec& r);
// An interface port's members go (their nodes stay with the net list); true when released. Other
// kinds keep theirs.
bool releasePins(nlPortRec& r);
void addPortAttribute(nlPortRec& r, const std::string& name, const std::string& value);

// Samely named members in the same number, ignoring case.
bool samePins(const nlPortRec& a, const nlPortRec& b);

// One shared-signal-name report: the name and the FIND command that finds its nets.
struct sharedNameReport {
    std::string name;
    std::string findCommand;
};

// The records the first walked instance of a block made of one page of its design, before its
// walk: the block's further instances copy them instead of making them from the page again. Kept
// only for a page that gave every part a record and no message.
struct pageWalkSteps;
struct pageRecordPrototypes {
    const page* source = nullptr;  // the page they were made of; null: none kept
    std::vector<std::unique_ptr<nlPartRec>> records;
    // The joins the first instance's junction walk of the page made, in terms of its records,
    // ports and wires: a further instance replays them instead of walking the page's junctions
    // again. Kept only when that walk met no bus and reported nothing; null otherwise.
    std::shared_ptr<const pageWalkSteps> walk;
};

// The context of one run.
struct connCtx {
    int toolType = 0;
    int packageMode = 0;
    std::string viewName;
    bool unconnectedPins = true;      // report unconnected pins
    bool blocksExpanded = false;      // the run walks its blocks' schematics (a flat run)
    bool reportUnmodelled = false;    // on for simulator runs
    std::string pathSeparator = "_";  // PCBHierPathSep
    std::string logicExtension;       // the digital procedure files' extension (the DSLEXT setting)
    netList nets;
    nlPartRecList parts;
    std::vector<std::unique_ptr<nlPortRec>> globalPorts;
    std::vector<std::unique_ptr<nlPortRec>> designPorts;
    textSet references;  // upper-cased
    std::vector<const pinRec*> unmodelled;
    std::vector<sharedNameReport> sharedNames;
    // Asked once per page and between records; true cancels the run (2431).
    std::function<bool(int percent)> progress;
    int portSerial = 0;
    // The walk lets each page go once it is walked and its records made (when the design agrees):
    // a run that revisits pages after the walk keeps this off.
    bool releaseWalkedPages = false;
    // The number of the next generated stimulus line: it starts again with every run, so that
    // netlisting the same design twice writes the same file.
    int stimulusSequence = 0;
    // Set when a walked page holds simulation view points: the simulator netlist then asks for
    // the bias point they show.
    bool viewPoints = false;
    // Set by a flat simulator run that writes its netlist: the top design's parts whose lines can be
    // made when their page is done go there instead of staying records (earlylines.h).
    std::unique_ptr<earlyPartLines> early;
    // Whether each walked page's connection rules (page::runConnectionChecks) run: every netlist
    // run and the rule check set it (netlistRunOptions::pageRules); a bare walk leaves it off.
    bool pageRules = false;
    // The outcome of each page's connection rules, by design file and page number: a block used
    // many times has its pages checked (and their findings reported) once a run.
    std::unordered_map<std::string, unsigned> checkedPages;
    // Block designs' record prototypes: by design file, then page number. A design's go when the
    // run lets the design go (its pages may go with it).
    std::unordered_map<std::string, std::unordered_map<int, pageRecordPrototypes>> recordPrototypes;
    // The block instance being walked has values of its own (references and gates packaging gave
    // it): its records are made from its pages, never copied nor kept as prototypes.
    bool instanceOwnValues = false;
    // Another instance of the block being walked may follow while its design is held: only then
    // are its pages' records and joins kept for copying (a block used once keeps nothing).
    bool instanceCopiesFollow = true;
    // The parameters each block schematic of a flat run declares (its SUBPARAM parts' values, by
    // upper-case name), by design file: read at the design's first instance; the records of its
    // instances point here, so an instance that does not set a parameter takes its default.
    std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> blockParameters;
    // The label pass's upper case of every byte (std::toupper's), made at the run's first pass: a
    // flattened hierarchy runs a pass per block instance. `asciiLetters`: the bytes below 0x80
    // fold as the ASCII letters do, the others of them staying as they are.
    struct byteCases {
        bool made = false;
        bool asciiLetters = false;
        char upper[256] = {};
    } labelCases;
    // The table of names of the block instances' label passes, held by expandBlocks while it walks
    // them: each pass starts it over, its room kept for the next instance of the same block up to
    // `labelSeenKeptSlots` slots. Null (the top design's pass), a pass makes a table of its own,
    // given back as the pass ends. Only a pointer here: the context is made on the heap early in
    // a run, and the table's fields in it would move everything made after it.
    textTable<net*>* labelSeen = nullptr;
    static constexpr std::size_t labelSeenKeptSlots = 4096;
};

// Walks every page of the design into the context's nets and records. `pinNetMap` (block pin name,
// upper-cased, to its net) ties interface ports to the block being expanded; null on the top
// level. Returns 0 or the merged status.
int buildConnectivity(connCtx& ctx, netlistDesign& design, const std::unordered_map<std::string, net*>* pinNetMap);

// A port record of the item (null when the item is not a port kind): `status` 0, 2402, 2413, 2401.
std::unique_ptr<nlPortRec> makePortRec(port* item, int pageNumber, const std::string& pathText, connCtx& ctx,
                                       int& status);
// Merges nets of the design (from designStart) that share a label; 0.
int mergeNetsByLabel(connCtx& ctx, std::size_t designStart, bool localLabels);
// "%s%s%04ld-%d": path, "$N_", representative id and kind; or the final name of a named net.
std::string netHierName(const net& n);
int nameUnnamedHierNets(netList& nets, std::size_t designStart);
// 0 or 2402 (each name reported with the FIND command of its nets, and kept in ctx.sharedNames).
int checkSharedSignalNames(connCtx& ctx, std::size_t designStart, netlistDesign& design);

// ".EXTERNAL <direction> <net>" per member net of each listed port (interface ports, or any port
// with an EXTERNAL value), each net once, the power nets left out; then "\n\n".
void writeExternalPorts(std::string& out, const std::vector<std::unique_ptr<nlPortRec>>& ports, const netList& nets);
// The stimulus line of an interface port with a STIMULUS value and an input or bidirectional pin;
// false when the port yields none.
bool makePortStimulus(const nlPortRec& r, connCtx& ctx, std::string& line);
// Every port's stimulus line once per label, between the heading and "\n\n".
void writePortStimuli(std::string& out, const std::vector<std::unique_ptr<nlPortRec>>& ports, connCtx& ctx);
// Every member of every pin of a block needs an interface port of its schematic with a member
// of that name: 0, or 2402 after 2468 reports.
int checkBlockPorts(const nlPartRec& block, const std::vector<std::unique_ptr<nlPortRec>>& interfacePorts);

// The run's nets and records as the template stages' expressions see them. Made after naming
// (it refreshes every record's pin view); a name is one hash lookup in an index of the nets' names
// made at the first look-up (the nets do not change while parts are written).
class runExpressionScope : public expressionScope {
public:
    explicit runExpressionScope(connCtx& ctx);
    const templateNet* findNetByJoinedName(const std::string& path, const std::string& name) const override;
    const std::vector<const expansionContext*>& records() const override;
    templateNetViews& views() { return *views_; }
    // Lets go of the net views the stages asked for while writing a part (see
    // templateNetViews::release); a writer calls it between parts.
    void releaseNetViews() { views_->release(); }

private:
    // The records and the early lines' parts in the run's order, listed at the first asking.
    mutable std::vector<const expansionContext*> records_;
    mutable bool recordsListed_ = false;
    mutable std::deque<earlyPartView> earlyViews_;
    const connCtx& ctx_;
    // The same views the records' pins are shown through: one view of a net at a time.
    std::shared_ptr<templateNetViews> views_;
    const netList& nets_;
    // The nets by their names; a net is viewed when an expression finds it.
    mutable std::unordered_map<std::string, const net*> byName_;
    mutable bool namesIndexed_ = false;
};

// Merges a status by the run's rule: 0 and 2453 give way to an error, an error stays, 2431 wins.
int mergeStatus(int current, int next);
