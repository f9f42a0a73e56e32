// The board as pcb-rnd takes it whole: its own netlist form (tEDAx), which Run Layout Editor hands
// the layout editor. It is the generic run of layoutnetlist.h on the layout tool's description, so
// its packages, pins and nets are the ones of that tool's netlist (the net map included); only the
// part map is left out, each part keeping its own name. Written as
//   tEDAx v1
//   begin netlist v1 <design's base name>
//   footprint <package> <footprint>   the package type through the tool's value map (".xpk")
//   value <package> <VALUE>           when a part of the package has one
//   device <package> <part name>
//   conn <net> <package> <pin>        each terminal of each net the netlist writes
//   end netlist
// Blanks, tabs and backslashes in a field are escaped with a backslash.
//
// pcb-rnd takes a footprint with "(" as a parametric one: it runs the generator named before it
// (a path runs that file) through the shell with the text between the parentheses. A footprint
// from a map or a part that would have it run anything but a generator of its own library on plain
// parameters is refused (error 2487, naming the map file and line or the part) and the board is not
// handed over.
#pragma once

#include <string>

#include "editor/netlist/layout/layoutnetlist.h"

class tedaxNetlist : public pcbPsectionNsectionNetlist {
public:
    using pcbPsectionNsectionNetlist::pcbPsectionNsectionNetlist;
    // The part's own name (COMPONENT, else PART): the footprint comes from the package type.
    int mapPartValue(const std::string& value, const nlPartRec& part, std::string& out) override;
    void header(std::string& out, netlistRunData& run) override;
    // A package without a package type whose part has no package definition: warning 2490, and
    // its part name stands in for the footprint (as in the board tool's netlist).
    int writeParts(std::string& out, const pbtree& packages) override;
    int writeNets(std::string& out, sbtree& nets, netList& allNets) override;
    void trailer(std::string& out) override;
    const nlPartRec* partClass(const nlPartRec& part) override { return &part; }

private:
    void refuseFootprint(const pbtreeNode& node, const std::string& footprint, const std::string& origin);
};

constexpr int msgFootprintRunsProgram = 2487;  // "Footprint %s of %s, from %s, would have pcb-rnd run a program"

// True when pcb-rnd runs nothing of the footprint's choosing: a name without "(" (a library file,
// read), or a generator of pcb-rnd's library by a plain name with parameters the shell takes as
// they stand (letters, digits, blanks and ",._=+-:%").
bool pcbRndRunsNothing(const std::string& footprint);

// One tEDAx field: "\" before a blank, a tab ("\t") and a backslash.
std::string tedaxField(const std::string& text);
