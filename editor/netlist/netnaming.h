// The passes that follow the connectivity walk: terminal joining through "reference:pin" port
// names, the power and programmable-logic flags, and net naming (the final name of every net, the
// generated names and their templates), with the net-level writers the netlist formats use.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/netlist/nets.h"
#include "editor/netlist/textset.h"

class aliasClient;
class earlyPartLines;
class nlPartRecList;
class nlPortRec;
struct pinRec;

constexpr int msgNameConflict =
    2485;                         // "Signal name %s conflicts with the netlister's automatic assigning of signal names"
constexpr int msgHiAndLo = 2464;  // "Net %s has both HI and LO attached."
constexpr int msgNetAttributeConflict = 2455;

// Default templates of the generated names.
constexpr const char* defaultNetTemplate = "$N_%04ld";
constexpr const char* defaultLayoutTemplate = "NN_%04ld";
constexpr const char* defaultLogicTemplate = "NPL_%04ld";

// True when the template holds exactly one integer conversion ("%d", "%04ld", "%x"...) and no
// other conversion but "%%": only such a text is used as a format.
bool isNameTemplate(const std::string& tmpl);
// The template with the number in its one conversion; an unusable template gives way to the
// fallback (which must be usable).
std::string formatNameTemplate(const std::string& tmpl, long number, const char* fallback);
// A template read once for a pass that names many nets: each name is written into a string the
// pass keeps, the same text formatNameTemplate gives.
class nameTemplate {
public:
    nameTemplate(const std::string& tmpl, const char* fallback);
    void format(long number, std::string& out) const;
    // Whether the number is written as plain decimal digits (then givesName can answer).
    bool plainDecimal() const { return plainDecimal_; }
    // Whether the upper-cased text is the upper-cased name of a number from `first` to `last`
    // (false for a template that is not plain decimal).
    bool givesName(std::string_view upperName, long first, long last) const;
    bool sameAs(const nameTemplate& o) const {
        return head_ == o.head_ && tail_ == o.tail_ && format_ == o.format_ && plainDecimal_ == o.plainDecimal_ &&
               zeroWidth_ == o.zeroWidth_;
    }

private:
    std::string head_;
    std::string tail_;
    std::string format_;         // the conversion, with a known length modifier
    bool plainDecimal_ = false;  // "%d", "%0<width>ld" and the like
    int zeroWidth_ = 0;
};

// The name sets and the counter of one run (upper-cased names).
struct namingState {
    long counter = 0;  // the last generated number
    textSet labelNames;
    textSet generatedNames;
    // The numbers nameNets named through a plain decimal template, as runs of numbers: such a name
    // is found by reading its number back, so a large run does not keep every generated name.
    struct generatedRun {
        nameTemplate tmpl;
        long first;
        long last;
    };
    std::vector<generatedRun> generatedRuns;
    textSet reportedNames;

    // Whether the upper-cased name was generated in this run.
    bool isGenerated(std::string_view key) const;
    bool anyGenerated() const { return !generatedNames.empty() || !generatedRuns.empty(); }
};

// A net that has a final name keeps it (isGenerated false). Otherwise "0" among its local names,
// a programmable-logic name, the FPGA rule (fewest hierarchy levels), the first local, the first
// global name, or the generated text.
std::string assignNetName(net& n, const std::string& generated, bool& isGenerated);
// Names every live net in list order: 0, or 2485 after the first reported conflict. The state's
// name sets are filled only when some net takes a generated name (or the state holds some).
int nameNets(netList& nets, const std::string& tmpl, namingState& state, bool layout);
// Names the programmable-logic nets (flag 0x10) in the order of their sorted pin names.
int nameLogicNets(netList& nets, const std::string& tmpl);
// The nets of the programmable-logic pass in sorted (stable) order.
std::vector<net*> sortedLogicNets(const netList& nets);
std::string logicSortKey(const net& n);

// Global ports named "<reference>:<pin>" join that part pin's net.
// The parts of early lines (null: none) count as records in the run's order.
int joinPortPinNames(netList& nets, const nlPartRecList& parts,
                     const std::vector<std::unique_ptr<nlPortRec>>& globalPorts, const earlyPartLines* early = nullptr);
// The power and programmable-logic flags: 0 or 2402 (2464 reported).
int markPowerAndLogicNets(netList& nets, const nlPartRecList& parts,
                          const std::vector<std::unique_ptr<nlPortRec>>& globalPorts, bool hierarchicalTop,
                          const earlyPartLines* early = nullptr);

bool isMixedNet(const net& n);
int netErcClass(const net& n);
void addTerminal(net& n, const std::string& ref, const std::string& pin);
void addLogicPinName(net& n, const std::string& ref, const std::string& pin);

// "X_" and the name with '.' made '_', then its first '/' made '.'; with keep, the name.
std::string subcircuitNodeName(const std::string& name, bool keep);
// "R__UC%04d    %s  0  %s\n": the counter (advanced first), the name with '.' made '_' and no
// brackets, the resistor value.
std::string floatingNetResistorLine(const net& n, int& counter, const std::string& largeResistor);
int writeFloatingNetResistor(const net& n, FILE* f, int& counter, const std::string& largeResistor);

// The (name, node) pairs of a net's names for the alias store.
using aliasSink = std::function<void(const std::string& name, const std::string& node)>;
void writeNetAliases(const net& n, const aliasSink& sink, bool keep, bool globalise);
void writeNetAliases(const net& n, aliasClient& client, bool keep, bool globalise);
// The node equivalences of a hierarchically netlisted design's net.
void writeNodeEquivalences(const net& n, bool hierarchical, const aliasSink& sink);

// The layout writers' terminal list: header, attribute lines, the terminals (packed into lines
// of under 80 characters when the item format has no line end); for a net without attributes
// the attribute line once when it is a plain closing line (it takes no fields).
void printNetTerminals(const net& n, std::string& out, const char* header, const char* item, const char* attributeLine,
                       const char* headerArg);
// Every terminal as a net of its own: a generated name (checked against the name sets like
// nameNets, 2485 reported once per name), the name line, the item line and the trailer.
int printTerminalsAsNets(const net& n, std::string& out, const char* nameLine, const char* item, const char* trailer,
                         const std::string& tmpl, namingState& state);

// The attributes of the net's connection nodes merged into the net's list: 0, or 2453 after a
// conflict (2455 reported); a node's attribute goes once it is merged or found in conflict.
int collectNetAttributes(net& n);
const netAttr* findNetAttribute(const net& n, const std::string& name);
void addNetAttribute(net& n, const std::string& name, const std::string& value);

void purgeDeadNets(netList& nets);
std::size_t countLiveNets(const netList& nets);
void clearNetList(netList& nets);

// The programmable-logic net list: one line per net, then NPL_HI* and NPL_LO* lines.
void writeLogicNetList(const netList& nets, std::string& out);
// "+ <name>\n" for every sorted programmable-logic net that is mixed or carries a port's name:
// with asIs the final name (symbols legalised), else the display name as a plain identifier.
void writeLogicNetNames(const netList& nets, std::string& out, bool asIs);
int writeLogicNetNames(const netList& nets, FILE* f, bool asIs);
// The programmable-logic name of a net (a global port's pin name); logicName answers whether the
// net carries one (flag 0x2).
void setLogicName(net& n, const std::string& name);
bool logicName(const net& n, std::string& out);
// A port pin whose node is the only one of its net: the net is marked dead and left without
// connections, the node's attributes go and the pin's node is cleared (true). Otherwise nothing.
bool removeUnusedPortNet(netList& nets, pinRec& pin);
// Gives the pin record a new node: on the net found or created by its name when byName (and it
// has one), else on a new empty net. Answers the node.
netConn* attachPinRec(netList& nets, pinRec& pin, bool byName);
// The first live net in list order with a+b among its local or global names (compared as the
// net's own name lists compare), or null.
net* findNetByJoinedName(const netList& nets, const std::string& a, const std::string& b);
