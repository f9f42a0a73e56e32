// The second stage of writing a part into a simulator netlist: the expanded template's pin
// references become node names, the device name at the head of each line is made legal, voltage
// and current references inside brace expressions are translated, and the part's entries of the
// alias file (which netlist device and node belong to which schematic part and pin) are written.
#pragma once

#include "editor/netlist/templateexpand.h"

#include <string>
#include <string_view>
#include <vector>

// The run's record list and net list, as expressions look names up in them.
class expressionScope {
public:
    virtual ~expressionScope() = default;
    // A live net with the text path + name among its local or global names; null when none.
    virtual const templateNet* findNetByJoinedName(const std::string& path, const std::string& name) const = 0;
    // The records of the run, for `findByPathAndRefdes`.
    virtual const std::vector<const expansionContext*>& records() const = 0;
};

// The optional outputs of the pin stage; each pointer may be null.
struct templateOutputs {
    std::string* deviceName = nullptr;  // the device name with the blanks after it
    std::string* aliasName = nullptr;
    std::vector<std::string>* pins = nullptr;  // pin names, parallel to nodes
    std::vector<std::string>* nodes = nullptr;
};

// Replaces the pin references of an expanded template. The netlist lines go to `netlist`
// (replacing what it held); the part's alias entries are appended to `alias`. Returns 0, a message
// number (2404, 2407, 2527, 2528) or -1 after an expression the translator rejects. `scope` may be
// null: names in expressions then stay as written.
int substitutePins(const expansionContext& part, const std::string& expanded, std::string& netlist, std::string& alias,
                   const expressionScope* scope, const templateOutputs& outputs = {});

// The node text of a net as a line shows it (null: unconnected), before the checks of its
// characters.
std::string netNodeText(const templateNet* net);
// The same for a net of that final name (empty: none yet) and those flags (tmplNet...).
std::string netNodeText(std::string_view name, unsigned flags);
// The same into `node` (its room kept).
void assignNetNodeText(std::string& node, std::string_view name, unsigned flags);
// Reports the part's illegal node name as the pin stage does; 2527.
int reportIllegalNetName(const expansionContext& part, const std::string& node);
// The brace expressions of a line the pin stage built, translated (the last step of
// substitutePins): 0, 2407 or -1, the message reported.
int translateBraceExpressions(const expansionContext& part, const expressionScope* scope, std::string built,
                              std::string& netlist);

// The number of members of a pin group in `width`: 0, or 2404 when the part has no connected
// member of that name.
int pinGroupWidth(const expansionContext& part, const std::string& name, int& width);

// The voltage and current references of one expression text in netlist names: 0, or -1 on a
// syntax error.
int translateExpression(const expansionContext& part, const expressionScope* scope, const std::string& text,
                        std::string& out);

// The node (voltage) or device (current) name that a name inside V( ) or I( ) stands for; the name
// as written when it is not found.
std::string resolveExpressionName(const expansionContext& part, const expressionScope* scope, const std::string& name,
                                  bool voltage);

// The record whose printed hierarchical path equals `path` (ignoring case) and whose "refdes"
// equals `refdes` (ignoring case); null when none.
const expansionContext* findByPathAndRefdes(const std::vector<const expansionContext*>& records,
                                            const std::string& path, const std::string& refdes);

// True when the part has no attribute "ipin(" + pin + ")" (a hidden pin).
bool lacksImplicitPin(const expansionContext& part, std::string_view pin);

// "$G_" in front of a net name, unless it is "0", begins with "$G_" (any case) or is one of the
// fixed logic nets; true when the name changed. While a `globalNamesKept` lives, the name stays
// as it is (false) and is noted as a global net's.
bool globalNetName(std::string& name);

// For the time it lives (one netlist run, on the thread that runs it): global nets keep their
// names, and the names met are kept, each once (ignoring case), in the order met.
class globalNamesKept {
public:
    globalNamesKept();
    ~globalNamesKept();
    globalNamesKept(const globalNamesKept&) = delete;
    globalNamesKept& operator=(const globalNamesKept&) = delete;
    const std::vector<std::string>& names() const { return names_; }
    void note(const std::string& name);

private:
    globalNamesKept* outer_;
    std::vector<std::string> names_;
};

// For a part inside a block: the first name of the net (own names first) that is one of the
// part's pin names; false when none.
bool pinNameOfNet(const expansionContext& part, const templateNet& net, std::string& out);

// The node text of one pin member (its name and net, null when unconnected), appended to
// `netlist`; with an open alias entry (`aliasOpen`) also "pin=node " to `alias`. Returns 0, 2527
// or 2528.
int writeNode(const expansionContext& part, std::string_view memberName, const templateNet* net,
              const std::string& pinName, std::string& netlist, std::string& alias, bool aliasOpen, bool collect,
              const templateOutputs& outputs);

// The netlist line of a hierarchical block instance without a TEMPLATE of its own (and its alias
// entry, appended to `alias`); `subcircuit` may be empty. Returns the status of the two stages.
int blockInstanceLine(const expansionContext& part, const std::string& subcircuit, std::string& line,
                      std::string& alias, const expressionScope* scope = nullptr, const templateOutputs& outputs = {});

// The alias entry of a part that the programmable-logic or FPGA flow implements, appended to
// `alias`. Returns 0 or 2528.
int writeDeviceAlias(const expansionContext& part, std::string& alias, const templateOutputs& outputs = {});

// The net's name as netlists show it: "$D_HI", "$D_LO", its name, or "???".
std::string templateNetDisplayName(const templateNet& net);
// More than one of the analog, logic-synthesis and FPGA flags, or the programmable-logic name flag.
bool templateNetIsMixed(const templateNet& net);
