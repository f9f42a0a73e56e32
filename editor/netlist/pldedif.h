// The programmable-logic side of a simulator netlist. A design may hold parts that the logic
// synthesis tool implements (IMPL "MORIK", or a block whose file is a digital procedure file). The
// simulator netlist does not describe their insides; instead this writer makes, for the synthesis
// tool, an EDIF 2 0 0 netlist of the design's programmable logic (".edf"), a side file with the
// procedure files, the logic nets' signatures and the part types (".cnl"), and the one "UPL" device
// of the simulator netlist that stands for the programmed device.
//
// The writer builds texts; the simulator writer puts the files in place together with its own, so
// a run that fails leaves the files of the last good run. Whether the side file changed is decided
// against the side file in place before the run (the old one is never moved aside).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/nocase.h"

class netlistDesign;
class nlPartRec;
struct connCtx;
struct dslPin;

// Orders texts as plat::equalNoCase compares them.
struct pldLessNoCase {
    bool operator()(const std::string& a, const std::string& b) const { return plat::lessNoCase(a, b); }
};

constexpr int msgPldAnalogGround = 2441;  // "Morik part '%s:%s' connected to analog ground.  Use LO instead."
constexpr int msgPldDslSameName =
    2442;                            // "DSL files cannot have the same name as the schematic in which they are used."
constexpr int msgPldNoModel = 2434;  // "Missing PLMODEL attribute on DSL block"
constexpr int msgPldErcPart = 2469;  // "  Part "
constexpr int msgPldMultipleOutputs = 2470;  // "Multiple outputs driving the same net:"
constexpr int msgPldOutputTristate = 2471;   // "Output(s) and tristate(s) mixed:"
constexpr int msgPldOutputSupply = 2472;     // "Output(s) and power supplies (HI or LO) mixed:"
constexpr int msgPldUnknownErc = 2473;       // "Pin of unknown ERC type encountered:"
constexpr int msgPldBadPinType = 2494;       // "Invalid pin type for PLD"
constexpr int msgPldRefdesSpace = 2504;      // "Reference designators cannot contain spaces"
constexpr int msgPldDslFileNotFound = 3405;  // "  DSL file not found, "
constexpr int msgPldDslProcedure = 3406;     // "  DSL procedure '%s' is not found in '%s'"
constexpr int msgPldPortWithoutPin = 3401;   // "  No corresponding pin for port "

// The files beside the design: the EDIF netlist and the side file.
constexpr const char* pldEdifExtension = ".edf";
constexpr const char* pldSideExtension = ".cnl";

// The EDIF text: every line is the indent unit once per nesting depth, then the text. The indent
// stops before it would pass `longest` characters (the programmable-logic file: one blank a level,
// at most 100).
class edifFile {
public:
    edifFile() = default;
    edifFile(std::string unit, std::size_t longest) : unit_(std::move(unit)), longest_(longest) {}
    void indent() { ++depth_; }
    void outdent() {
        if (depth_ > 0) --depth_;
    }
    void line(const std::string& text);
    // Text as it stands, without the indent (an empty line, the rest of a line).
    void raw(const std::string& text) { text_ += text; }
    int depth() const { return depth_; }
    const std::string& text() const { return text_; }
    // The text so far; the file starts empty again at the same depth.
    std::string take() { return std::exchange(text_, std::string()); }

private:
    std::string text_;
    std::string unit_ = " ";
    std::size_t longest_ = 100;
    int depth_ = 0;
};

// The head every EDIF file of the suite begins with: the edif form of the design, version, level,
// keyword map, and the status and written forms left open (depth 3) with the time stamp of now
// written; the writer adds its program lines and closes them.
void writeEdifHead(edifFile& out, const std::string& designName);

// One programmable-logic part type: its name ("plmodel", else "model"; a part with a procedure
// file has the file's name in parentheses behind), the record it was made from and the references
// of every part of the type, each once, in case-insensitive order.
class pldPart {
public:
    explicit pldPart(const nlPartRec& rec);
    const std::string& name() const { return name_; }
    const nlPartRec& record() const { return *rec_; }
    const std::map<std::string, std::string, pldLessNoCase>& references() const { return references_; }
    void addReference(const std::string& reference) { references_.emplace(reference, reference); }

private:
    std::string name_;
    const nlPartRec* rec_;
    std::map<std::string, std::string, pldLessNoCase> references_;
};

// The part types of a run, each name once, in case-insensitive name order.
using pldPartList = std::map<std::string, std::unique_ptr<pldPart>, pldLessNoCase>;
// Adds the record's type (once) and its reference ("pkgref", else "refdes").
void addPldPart(pldPartList& list, const nlPartRec& rec);

// The direction of a pin's electrical type: "inout" for b and h, "input" for i, "output" for o;
// any other letter "unknown" and 2494.
const char* edifDirection(int ercType, int& status);
// The direction of a net's drive kind (netErcClass): 0 "output", 1 "input", 2 "inout"; 3 to 6
// "unknown" with 2473, 2470, 2471, 2472.
const char* ercDirection(int kind, int& status);

// The EDIF ports of a procedure's header: a port "X[n]" is the bus X[n-1] down to X[0], "X[a..b]"
// the bus from a to b; a bus of two or more members is a port bundle. The direction of each
// member is that of the part's pin of its name (`directionOf`); members without a pin, and ranges
// wider than the part's `pinMembers` pins, go to `missing` (a range once, by its name).
using pinDirectionLookup = std::function<const char*(const std::string& member, bool& found)>;
void writeProcedurePortLines(const std::vector<dslPin>& ports, const pinDirectionLookup& directionOf,
                             std::size_t pinMembers, edifFile& out, std::vector<std::string>& missing);

// 1 when the two texts differ line by line, ignoring case (lines read as the line reader reads
// them: empty lines and "#" lines are not compared), or one has more lines; else 0.
int textsDiffer(const std::string& a, const std::string& b);
// The same for two files (a missing file reads as empty).
int filesDiffer(const std::string& pathA, const std::string& pathB);

// What the writer takes besides the design: the implementation setup's power and ground nodes
// (empty: "$G_DPWR", "$G_DGND"), its test-vector file and the IO level and delay settings; the
// library search path the procedure files are looked up along.
struct pldSettings {
    std::string powerNode;
    std::string groundNode;
    std::string testVector;
    std::string ioLevel;
    std::string delay;
    std::string librarySearchPath;
};

// The texts of one run.
struct pldOutput {
    std::string edif;      // the ".edf" file
    std::string sideFile;  // the ".cnl" file
    std::string device;    // the "UPL" device for the simulator netlist file
    int pinCount = 0;      // the device's pins: the mixed programmable-logic nets
};

// Builds the three texts for the run's records and nets: 0, or 2402 / a message number after the
// problems were reported on their parts and pins (the texts are complete all the same).
int writePldEdif(netlistDesign& design, connCtx& ctx, const pldSettings& settings, pldOutput& out);
