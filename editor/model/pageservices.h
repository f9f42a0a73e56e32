// What the page's simulation and check services need of the subsystems above the model: the
// netlist alias of a schematic name (the design's alias client answers it), the bias-point results
// of a simulation (the document's results table answers it) and the located report of a connection
// check (the netlist reporter receives it). The model declares these small interfaces and the
// owners implement them; the design hands the first two to the page through `designLink`, and the
// program installs the check reporter at start-up. Without them a page shows no values and a check
// finding goes to `reportMessage` only.
#pragma once

#include <string>
#include <vector>

// Schematic names as the netlist knows them.
class netAliasLookup {
public:
    virtual ~netAliasLookup() = default;
    // A schematic name (with ':' a part pin, otherwise a net) as its netlist node: 1 and the
    // node, or 0 when the name has no alias.
    virtual int translateName(const char* name, std::string& out) = 0;
};

// One bias-point result found for a name: its kind text ("V", "I", "LVL") and value ("2.50V").
struct biasResult {
    std::string name;
    std::string value;
    int isCurrent = 0;
};

// The bias-point results of a design.
class biasResultLookup {
public:
    virtual ~biasResultLookup() = default;
    // 1 and the results of that name in file order (without regard to case); 0 when none.
    virtual int find(const char* name, std::vector<biasResult>& out) const = 0;
};

// A finding of a page's connection checks, located on the page.
struct checkFinding {
    unsigned number = 0;
    std::string text;          // the offending label or name; may be empty
    std::string formatted;     // the whole message when its own text takes the names; else empty
    std::string instanceName;  // the design's instance name
    int pageNumber = 0;
    double x = 0;
    double y = 0;
    int warning = 0;  // 1 warning, 0 error
};

// The receiver of the findings (the netlist reporter implements it and reaches the root design's
// message link). Installed by the program; the setter gives back the previous one.
class checkFindingReporter {
public:
    virtual ~checkFindingReporter() = default;
    virtual void report(const checkFinding& finding) = 0;
};
checkFindingReporter* setCheckFindingReporter(checkFindingReporter* reporter);
// To the installed reporter; without one as `reportMessage` (number, text).
void reportCheckFinding(const checkFinding& finding);

// The rewriting of a name's special symbols for the netlist: '<' lt, '=' eq, '>' gt; text between
// a pair of backslashes gets "bar" where it closes (the backslashes are dropped).
std::string legalNetSymbols(const std::string& name);
// The name without '[' and ']'.
std::string withoutBrackets(const std::string& name);

// A name with a 32-bit value: the netlist writers list interface ports with their direction
// letter ('i', 'o', 'b') as the value.
struct namedCount {
    std::string name;
    int value = 0;
    int extra = 0;
    namedCount(const char* nameText, int valueIn) : name(nameText ? nameText : ""), value(valueIn) {}
};

// A list of owned `namedCount` records.
class namedCountList {
public:
    std::vector<namedCount*> records;
    namedCountList() = default;
    namedCountList(const namedCountList&) = delete;
    namedCountList& operator=(const namedCountList&) = delete;
    ~namedCountList() { deleteAll(); }
    void append(namedCount* record) { records.push_back(record); }
    // Deletes every record; the list stays, empty.
    void deleteAll();
    // The number of records whose value is the letter ('i', 'o' or 'b').
    int countOf(int letter) const;
};
