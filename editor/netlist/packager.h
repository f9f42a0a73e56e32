// The Package command: every part of a design gets a package reference (PKGREF) and, when it is
// one gate of a multi-gate package, a gate (GATE). References are numbered per reference pattern
// (the symbol's reference prefix such as "U?"); numbers the user gave are kept where valid; free
// gates of packages already numbered are filled before a new package is opened. The results are
// written to the design as per-instance values, so each use of a schematic in a hierarchy is
// packaged on its own.
#pragma once

#include <deque>
#include <list>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "editor/netlist/netlistdriver.h"
#include "editor/netlist/partrecords.h"

class schematicNetlistDesign;

constexpr int msgInvalidGateType = 1023;  // "Invalid gate type "
constexpr int msgNoGatesDefined = 1037;   // "No gates defined for this package type"
constexpr int msgDuplicateGate = 2415;    // "Duplicate gate: "
constexpr int msgDuplicateRefdes = 2416;  // "Duplicate reference designator:  "
constexpr int msgNoAlphaBase = 2417;      // "Bad reference designator - no alpha base: "
constexpr int msgNoSymbolRef = 2419;      // "No REF or REFDES attribute on the symbol definition: "
constexpr int msgBadReference = 2420;
constexpr int msgNoGateType = 2422;        // "No GATETYPE attribute found."
constexpr int msgImproperGateType = 2424;  // "Improper GATETYPE."
constexpr int msgFixedReference = 2430;    // a fixed reference without a number
constexpr int msgDifferentPackages = 2523;

// The numbering settings (refStart, refSchStartInc, refPageStartInc).
struct packagingSettings {
    long start = 1;
    long schematicStep = 0;
    long pageStep = 0;
    static packagingSettings fromConfiguration();
};

// How records are matched with free gates: bit 1 the record takes the free gate's gate, bit 2
// its package reference.
constexpr int takeGate = 1;
constexpr int takeReference = 2;

// One reference pattern's records and numbers while a design is packaged.
class refGroup {
public:
    refGroup(int mode, nlPartRec& first, const packagingSettings& settings, int& status);
    // 0 when the group takes the record, 1 when it refuses it. Duplicates found here are
    // reported; 2416 also lands in `status`.
    int tryAdd(int mode, nlPartRec& rec, int& status);
    int numberWaiting();
    int numberGateless();
    // The next free number for the record (from its page's and hierarchy depth's start): its
    // package reference in the "pkgref" pair. 0.
    int nextFreeNumber(nlPartRec& rec, long* number);
    const std::string& pattern() const { return pattern_; }

private:
    int makeFreeGates(nlPartRec& rec);
    int assignGate(nlPartRec& rec);
    bool takeFreeGate(nlPartRec& rec, int bits);
    bool numbered_ = true;  // false: a fixed reference without a number
    std::unordered_set<long> used_;
    std::string pattern_;
    std::vector<nlPartRec*> kept_;
    std::deque<nlPartRec*> waiting_;
    std::vector<nlPartRec*> gateless_;
    std::list<std::unique_ptr<nlPartRec>> freeGates_;
    packagingSettings settings_;
};

// The pattern and number of a record's reference (stored in its "pattern" and "refnum" pairs on
// the first call): 0, 2430 for a fixed reference without a number, or 2420 after 2417 or 2419
// was reported. `number` is -1 when the reference has no number.
int parseReference(int mode, nlPartRec& rec, std::string& pattern, long& number);

// The numbering of collected part records (leaves that are not programmable logic): grouping,
// then the numbers and gates. 0, or the first error of the numbering (2416 for a duplicate
// reference, 2415, or a package lookup's error).
int numberPackages(int mode, const std::vector<nlPartRec*>& records, const packagingSettings& settings);

// Packages the design: mode 0 keeps valid references, 1 keeps only those marked, 2 renumbers
// everything. 0 or 2453 when the results were written to the design; the collection's error or
// the first numbering error otherwise (nothing is written then); 0 at once without a tool.
unsigned packageDesign(schematicNetlistDesign& design, int mode, const netlistTool* tool, netlistShell& shell,
                       const packagingSettings& settings = packagingSettings::fromConfiguration());
