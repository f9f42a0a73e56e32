// The netlists of board-layout tools (tool types 3 and 4): one generic run that checks the parts,
// groups them into packages, names the nets for the tool and writes the file in a fixed order of
// sections (header, parts, nets, trailer). Each layout format is a subclass that changes only the
// name rules, section texts and record formats (layoutformats.h).
//
// The file is written whole or not at all: a run that ends in an error (a rejected reference
// designator included) leaves the netlist of the last good run where it was and writes nothing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/netlist/layout/namemap.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/netlist/partrecords.h"

class changeLog;

// Messages of the layout netlists.
constexpr int msgRejectedReference = 1;         // "An error occured"
constexpr int msgImproperRefdes = 2420;         // "Improper reference designator: "
constexpr int msgSimulationOnlyIgnored = 2478;  // "Ignoring simulation only part "
constexpr int msgMissingPinNumbers = 2479;      // "Missing pin numbers"
constexpr int msgBlankPinNumbers = 2480;        // "Blank pin numbers"
constexpr int msgMissingPkgtype = 2481;         // "Missing PKGTYPE attribute on "
constexpr int msgBadSignalName = 2482;          // "Signal name %s contains characters not valid..."
constexpr int msgNoFootprint = 2490;            // "%s has no footprint (PKGTYPE) defined.  Defaulting to %s."
constexpr int msgPackageTypeUnknown = 2491;     // "%s uses package type \"%s\" which is not in its package definition"
constexpr int msgSinglePinNet = 2498;           // "Ignoring single pin net"
constexpr int msgMissingPinAssignment = 2509;   // "Missing Pin Number assignment for pin (%s) in package %s"

// Names in natural order (R2 before R10, letters without regard to case); names the natural order
// takes as equal but that differ otherwise ("R01", "R1") stay apart.
struct naturalNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// One package of the run: its reference, its value as translated for the tool, the gates of its
// parts (unique ignoring case, newest first) and the records the format asked to keep.
struct pbtreeNode {
    std::string name;
    std::string value;
    bool hasValue = false;
    std::vector<std::string> gates;
    std::vector<const nlPartRec*> records;
};
using pbtree = std::map<std::string, pbtreeNode, naturalNameLess>;
// The nets of the run by translated name.
using sbtree = std::map<std::string, net*, naturalNameLess>;

// What the suite's own board tool's netlist needs of the design besides the run: the design's
// library specifications ("@libraries" entries) and its change log (the last back-annotation).
struct layoutDesignExtras {
    std::vector<std::string> libraries;
    const changeLog* changes = nullptr;
};

class pcbPsectionNsectionNetlist : public netlist {
public:
    // Loads the three maps: MAPFILE (else "<tool>.xmp"), MAPFILE1 (else "<tool>.xnt") and
    // MAPFILE2 (else "<tool>.xpk"), the tool name in lower case, looked up beside the design
    // first (nameMap::locate).
    pcbPsectionNsectionNetlist(const netlistTool& tool, const std::string& designPath);

    // Generates the netlist and puts it in place when the run ends with 0 or 2453 (the file is
    // "<design><EXT>"). 0, 2453, 2402, 1 or a message number; 2533 when the file cannot be written.
    int write(netlistRunData& run) override;
    // The generate algorithm into `out`: the status as write gives it.
    int generate(netlistRunData& run, std::string& out);
    // The file write puts in place.
    std::string outputPath(const netlistDesign& design) const;

    const nameMap& partMap() const { return *partMap_; }
    const nameMap& valueMap() const { return *valueMap_; }
    const nameMap& netMap() const { return *netMap_; }

    // The operations a format may change (the base answers for a format that has no rule).
    // The part's value translated through the part map and expanded as a template: 0 or the
    // expander's message number.
    virtual int mapPartValue(const std::string& value, const nlPartRec& part, std::string& out);
    // The net name for the tool: "$D_NC" becomes "zzzzzzzz"; the net map's translation; a name
    // with "." gets the first character of PCBHierPathSep for every ".".
    virtual void mapNetName(const std::string& name, std::string& out);
    // The value map's translation of a pin name, or the name.
    virtual void mapPinName(const std::string& name, std::string& out);
    // Called first by every generate: a format's per-run state starts afresh here, so that the
    // text of a run never depends on the runs before it.
    virtual void beginRun();
    virtual bool isBadRefdes(const std::string& name) const;
    // A replacement for a name the format rejects; `changed` false: none (the name is kept).
    virtual std::string legalName(const std::string& name, bool& changed);
    virtual bool isBadNetName(const std::string& name) const;
    virtual void header(std::string& out, netlistRunData& run);
    virtual void header2(std::string& out, netlistRunData& run, std::int64_t stamp);
    virtual void partsBegin(std::string& out);
    virtual int writeParts(std::string& out, const pbtree& packages);
    virtual void partsEnd(std::string& out);
    virtual void netsBegin(std::string& out);
    virtual int writeNets(std::string& out, sbtree& nets, netList& allNets);
    virtual void netsEnd(std::string& out);
    virtual void trailer(std::string& out);
    virtual void instance(const pbtreeNode& package, std::string& out);
    virtual void notePart(const std::string& value, const nlPartRec& part);
    // The record to keep with the part's package (null: none).
    virtual const nlPartRec* partClass(const nlPartRec& part);

protected:
    // The package walk: per package in natural order, the format with (name, text) where text is
    // the value cut at its first ":" (flag 1), the part after it (flag 2) or the whole value; mode
    // 1 gives (text, name). The walk status (0 or 2453) is cleared first and returned.
    int packageWalk(std::string& out, const pbtree& packages, const char* format, int mode, int flag);
    // The net walk: every net with two or more terminals as header, attribute lines, terminals and
    // trailer; a single-terminal net without the no-connect flag gives 2498.
    void netWalk(std::string& out, const sbtree& nets, const char* header, const char* item, const char* trailer);
    // The nets the net walk writes (two or more terminals), each given to `write` with its name, in
    // the walk's order; a single-terminal net without the no-connect flag gives 2498 as there.
    void eachWrittenNet(const sbtree& nets, const std::function<void(const std::string&, const net&)>& write);
    const std::string& designPath() const { return designPath_; }
    int walkStatus_ = 0;
    // The run's nets while generate runs (null outside it).
    netList* runNets_ = nullptr;

private:
    // The first part of each package reference (upper-cased): where a message about a net's
    // terminal points.
    std::unordered_map<std::string, const nlPartRec*> firstRecord_;
    std::string designPath_;
    std::unique_ptr<nameMap> partMap_, valueMap_, netMap_;
};

// The package pin number of a member of a pin group: the package's number for the part's gate when
// the part has a package type its package knows, else the symbol pin's number (a bus pin's numbers
// separated by commas or blanks). Empty when it has none.
std::string layoutPinNumber(const nlPartRec& rec, const pinGroup& g, std::size_t member);
// A message about a part, at the part's place: a warning is reported (and counted), an error noted.
void reportLayoutPartMessage(const nlPartRec& rec, const std::string& object, int number, const std::string& text,
                             bool warning);
// printf-style text with string arguments (of any length).
std::string layoutFormat(const char* format, const std::vector<std::string>& args);
// Name rules the formats share: 1 to `most` characters; `letterFirst` asks for a letter first and
// letters or digits after it; otherwise no character of `forbidden`.
bool nameBreaksRule(const std::string& name, std::size_t most, bool letterFirst, const char* forbidden);
