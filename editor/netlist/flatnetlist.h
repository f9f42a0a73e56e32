// The simulator's input for a design without blocks: the circuit file the simulator is started on
// (".cir": header, commands of the parts and the analysis setups, the configuration lines, the
// ".INC" of the netlist file, ".END"), the netlist file it includes (".net", or ".sub" in
// subcircuit mode: one device line per part, wrapped at column 78) and the alias file (".als",
// through the alias client).
//
// The writer is one pass over the part list; lines are streamed into temporary files beside the
// targets, which replace the old files only when the run ends without an error: a run that ends
// in 2533, a template error or Cancel leaves the files of the previous run as they were.
#pragma once

#include <string>

#include "editor/netlist/netlistdriver.h"

constexpr int msgNoSimulationModel = 2525;   // "Part '%s' does not have a simulation model"
constexpr int msgModelNoTemplate = 2502;     // "Part '%s' not included in simulation.  Has a MODEL but no TEMPLATE attribute."
constexpr int msgOptimizerRepeated = 2448;   // "OPTPARAM symbol already found.  Ignoring this OPTPARAM symbol"
constexpr int msgOptimizerNotTop = 2449;     // "OPTPARAM symbol must be in top schematic.  Ignoring this OPTARAM symbol"
constexpr int msgTemplateUndefined = 2531;   // "Part '%s' not included in simulation. Template attribute is undefined."

class kelborNetlist : public netlist {
public:
    // Takes its copy of the design's minimum transmission-line length, which the parasitic model
    // is written with.
    explicit kelborNetlist(const netlistTool& tool) : netlist(tool), minLength_(tool.parasitics.minLength) {}
    int write(netlistRunData& run) override { return writeFlatNetlist(run); }
    // 0, 2453-free warnings reported on the parts, or the first message number of a step.
    int writeFlatNetlist(netlistRunData& run);

private:
    std::string minLength_;
};

// The name of a design's file made an identifier: every character but letters and digits
// becomes "_".
std::string toIdentifier(const std::string& text);

// The template attribute name the writer uses for the record (the first of the comma-separated
// names the record carries); `current` keeps its value when the record carries none.
void chooseTemplateAttribute(const std::string& names, const nlPartRec& rec, std::string& current);

// The quantity mask of the waveform viewer's setup: a group of four bits per quantity (V from
// 0x10, I 0x100, W 0x1000, D 0x10000, NOISE 0x100000): all data, all but inside subcircuits, at
// markers only, none.
unsigned waveformMask(int dataCollection, bool collectAll);
// The ".OSTLE" line of the mask (with "\n"); empty when it would be 8 characters or fewer.
std::string waveformLine(unsigned mask, bool csdf);
// The lines of the Xilinx parts with an implementation file: each part's instance line of the
// subcircuit named after the file, then the ".INC" of the file's ".sub" beside it. 0 or the first
// instance line's status.
int xilinxIncludeText(const nlPartRecList& parts, std::string& out);
// True when the mask asks for the markers' statements (V at markers only, or any quantity at
// markers only).
bool markerStatementsWanted(unsigned mask);

// The circuit-file header's time line: the time stamp's text as asctime gives it.
std::string netlistTimeText();
