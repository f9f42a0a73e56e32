// The netlist of a design implemented as a programmable gate array: one file per schematic of its
// hierarchy in the gate-array vendor's netlist format (version 6), all in one folder named after
// the root design, "<root without extension>/<schematic's base name><EXT>". Each schematic's run
// checks every part, port and net for what the format cannot carry, reports each problem where it
// arises, and only a design without problems gets its text: header, power records, one symbol
// record per part with its pins, external pins (the root's interface ports and the pad parts),
// signals with attributes, end of file.
//
// The files of a run are kept in memory and put in place together once every schematic passed
// (the schematic-by-schematic run of hierrun.h): a check failure, a pin on two nets or Cancel in
// any design leaves the files of the last good run and no temporary file.
#pragma once

#include <memory>
#include <string>

#include "editor/netlist/hierrun.h"

class net;
class nlPartRec;

// Message numbers of the writer.
constexpr int msgXnfBadRefdes = 2420;       // "Improper reference designator: "
constexpr int msgXnfBadSignal = 2482;       // "Signal name %s contains characters not valid for this type of netlist"
constexpr int msgXnfGlobalPort = 2505;      // "Global Ports not supported in Xilinx designs"
constexpr int msgXnfNotFpgaPart = 2506;     // "Not a Xilinx part (%s), missing IMPL=XILINX attribute"
constexpr int msgXnfFamilyMixed = 2508;     // "This part (%s) can not be mixed with XILINX family %s"
constexpr int msgXnfNotImplemented = 2520;  // "Not implemented as a Xilinx Schematic (%s)"
constexpr int msgXnfFamilyMismatch = 2521;  // "Mismatch of families: ..."
constexpr int msgXnfNoStimulus = 2522;      // "Stimulus was not setup for part %s"

// True for a name the format cannot carry: empty, longer than 1,024 characters, holding a character
// other than a letter, a digit or one of "$_-<>", or made of digits only.
bool isBadXnfName(const std::string& name);
// The name as the format writes it: the design's hierarchy path taken off its front, the first
// "]" made ">", the first "[" "<", the first ":" "-" and the first ".." "-" (D[7:0] is D<7-0>).
// Answers true for a bracket pair the format cannot express (a name opening with "[" or "]", or
// a "]" before the "[" with two "-" between them).
bool legalizeXnfName(std::string& out, const std::string& name, const std::string& pathText);
// The legalised name is bad, or the bracket pair was.
bool isBadXnfNetName(const std::string& name, const std::string& pathText);
// The text of one attribute in a record: ", NAME=VALUE", ", NAME" without a value. A prohibited
// location ("LOC" with a value "<>P12", or the name "LOC<>") is always ", LOC<>P12".
std::string xnfAttribute(const std::string& name, const std::string& value);
// Attributes a symbol record never carries: the netlister's own (IMPL, FAMILY, PART, REFDES,
// PKGTYPE, PKGREF, XNFDEVICE, COMPONENT, GATE, GATETYPE, TEMPLATE, MODEL, SCHNM), hidden-pin
// "IPIN(...)" pairs and the configuration values "CFG...".
bool isSkippedXnfAttribute(const std::string& name);
// The header's time: the suite's clock (0 under the zero-time switch) as "%a %X %x" in the C
// locale, whatever locale the program runs in.
std::string xnfTimeText();

class xilinxNetlist : public netlist {
public:
    // The root design's file, FAMILY and implementation are read once, here.
    xilinxNetlist(const netlistTool& tool, const netlistDesign& root);
    // One schematic's file into the run's files: 0 (2453 after a conflict of net attributes),
    // 2402 after check failures or a pin on two nets (nothing written), 2431 when cancelled, 2510
    // when the folder cannot be made.
    int write(netlistRunData& run) override;
    // "<root without extension>/<design's base name><EXT>".
    std::string outputPath(const netlistDesign& design) const;

private:
    const netlistDesign& root_;
    std::string rootFile_, rootFamily_, rootImpl_;
};

// The whole run: every schematic of the design's hierarchy, then the files put in place together
// when the status is 0 or 2453. 0, 2453, 2431 or the first error; the outcome is reported when
// not 0.
int createXnfNetlist(const netlistTool& tool, netlistDesign& design, hierDesignSource& source, netlistShell& shell,
                     const hierRunOptions& options);
