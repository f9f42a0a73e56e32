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
#include <vector>

#include "editor/document/optparams.h"
#include "editor/netlist/netlistdriver.h"

constexpr int msgNoSimulationModel = 2525;  // "Part '%s' does not have a simulation model"
constexpr int msgModelNoTemplate =
    2502;  // "Part '%s' not included in simulation.  Has a MODEL but no TEMPLATE attribute."
constexpr int msgOptimizerRepeated = 2448;  // "OPTPARAM symbol already found.  Ignoring this OPTPARAM symbol"
constexpr int msgOptimizerNotTop = 2449;    // "OPTPARAM symbol must be in top schematic.  Ignoring this OPTARAM symbol"
constexpr int msgTemplateUndefined = 2531;  // "Part '%s' not included in simulation. Template attribute is undefined."

class kelborNetlist : public netlist {
public:
    // Takes its copy of the design's minimum transmission-line length, which the parasitic model
    // is written with.
    explicit kelborNetlist(const netlistTool& tool) : netlist(tool), minLength_(tool.parasitics.minLength) {}
    int write(netlistRunData& run) override { return writeFlatNetlist(run); }
    // 0, 2453-free warnings reported on the parts, or the first message number of a step.
    int writeFlatNetlist(netlistRunData& run);

protected:
    // The minimum transmission-line length the parasitic model is written with.
    const std::string& minLength() const { return minLength_; }

private:
    std::string minLength_;
};

// The name of a design's file made an identifier: every character but letters and digits
// becomes "_".
std::string toIdentifier(const std::string& text);

// The template attribute name the writer uses for the record (the first of the comma-separated
// names the record carries); `current` keeps its value when the record carries none.
void chooseTemplateAttribute(const std::string& names, const nlPartRec& rec, std::string& current);
// The same with the names split once (templateAttributeNames), for a caller that chooses for many
// records: the names in order, blanks trimmed, empty ones left out.
std::vector<std::string> templateAttributeNames(const std::string& names);
void chooseTemplateAttribute(const std::vector<std::string>& names, const nlPartRec& rec, std::string& current);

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

// The design holds programmable logic: a part the IMPL marks, or a block implemented by a
// procedure file.
bool holdsProgrammableLogic(const nlPartRecList& parts);
// Whether the new side file differs from the one in place before the run (none there, or one
// that cannot be read: it differs).
bool pldSideChanged(const std::string& sidePath, const std::string& sideText);

// External mode: the routed board must not carry the design's own name. 0, or 2458 reported
// (an error that lets the run go on).
int checkLayoutCoupling(const parasiticSettings& layout, const std::string& designPath);
// The board's transmission-line model of a run with parasitics, written by the layout's writer
// into the scratch file `ptpPath` with the model's pins tied to the parts. A model that cannot be
// read, a scratch file that cannot be made and a run without any writer are reported with 2533
// and the file concerned. `scratchMade` tells whether the scratch file was asked for (it is to
// be taken with takeParasiticModel whatever the status).
int extractParasiticModel(netlistDesign& design, const netlistTool& tool, connCtx& ctx, const std::string& minLength,
                          const std::string& ptpPath, bool& scratchMade);
// The model's lines for the end of a netlist section (empty when not `wanted`); the scratch file
// goes in every case.
std::string takeParasiticModel(const std::string& ptpPath, bool wanted);

// The circuit-file header's time line: the time stamp's text as asctime gives it.
std::string netlistTimeText();

// The parameters of an optimizer part: "name1", "enable1", "initval1", "curval1", "loval1",
// "hival1", "tol1"... up to the first missing name.
optimizerParamList optimizerParamsOf(const nlPartRec& rec);
// A part's line that is a command to the simulator (".", "@", "?", "~", "#", "&" first), not a
// device.
bool isCommandText(const std::string& text);
// The nets of the design's interface ports in port order, each once ("0" and empty names never);
// `foldCase` takes names differing only in case as the same net.
std::vector<std::string> interfacePortPins(const connCtx& ctx, bool foldCase);
