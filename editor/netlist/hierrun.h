// The schematic-by-schematic run: every schematic file of a design's hierarchy is netlisted once,
// the top design first, each file below it as a subcircuit, into the files the writer of
// hiernetlist.h gathers; then the circuit file the simulator is started on. Nothing is put in
// place unless the whole hierarchy was netlisted: a file that cannot be opened, an error in any
// design or Cancel leaves the files of the last good run.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/subparams.h"
#include "editor/netlist/hiernetlist.h"
#include "editor/netlist/hiertree.h"
#include "editor/netlist/netlistdriver.h"

constexpr int msgCannotFindSubschematic = 2500;  // "Cannot find subschematic"

// The tool types netlisted schematic by schematic: the simulators (1, 2, 7) when the design's
// NetlistFormat is "Hierarchical", and the layout-versus-schematic netlist (6) always.
bool netlistsBySchematic(int toolType, bool hierarchicalFormat);

// The ".equal" lines of one group of equivalent names: a group shorter than 123 characters is one
// line; a longer one is cut at blanks into lines below 126 characters, continued with "+".
std::string equalLines(const std::string& group);

// What the circuit file of a hierarchical run gathers.
struct hierCircuitInput {
    const netlistTool* tool = nullptr;
    std::string topFile;  // the top design's file path
    const netlistRootLists* root = nullptr;
    std::vector<std::string> netlistFiles;  // included by name, in order
    aliasClient* alias = nullptr;           // open for reading
    const itemList* markers = nullptr;
    // The markers of the designs below the top, written after the top's.
    const itemList* designMarkers = nullptr;
    markerTranslator translateMarker;
    // The global nets of the hierarchy, for a tool that declares them (netlistTool::globalLines).
    std::vector<std::string> globalNets;
};
// The text of the circuit file; `status` receives the analysis commands' status.
std::string hierarchicalCircuitText(const hierCircuitInput& in, int& status);

// The subcircuit parameters of every design of the hierarchy (the visible attributes of its
// "SUBPARAM" parts), by the design's base name: 0 or the first open error (not reported: the run
// that follows reports each file it cannot open).
// `portOrder`, when given, receives each design's interface-port names in the order its run meets
// them (by upper-cased file), the order of its ".SUBCKT" pins when "SortPin" is "no".
int collectSubcircuitParameters(netlistDesign& top, hierDesignSource& source, subParamTable& table,
                                std::map<std::string, std::vector<std::string>>* portOrder = nullptr);

// The options of a hierarchical run.
struct hierRunOptions {
    bool renetlistAll = true;
    bool paramsGlobal = false;         // the top design makes ".param" global
    netlistRootLists* root = nullptr;  // the top design's lists; may be null
    const itemList* markers = nullptr;
    markerTranslator translateMarker;
    // Receives whether a programmable-logic side file changed (null: not asked).
    bool* pldChanged = nullptr;
    // The writer of each design's run; empty: the hierarchical simulator writer.
    netlistWriterFactory writerFactory;
};

constexpr int msgIgnoredTargetAttribute = 2507;  // "Ignoring targetted attribute "
constexpr int msgPackagedHierarchy =
    2532;  // "Design is packaged. Cross probing may not work properly for hierarchical netlist."

// Netlists every schematic of the tree in turn (nodes appended on the way are reached too): 0,
// 2453, 2431 or the first error. A node that cannot be opened is reported with its file ("Cannot
// find subschematic <file>") and fails the run.
int netlistEachSchematic(const netlistTool& tool, netlistDesign& design, hierDesignSource& source, netlistShell& shell,
                         hierNetlistOutput& output, const hierRunOptions& options);

// The whole run: the alias file, every schematic, the circuit file (not for type 6), and the
// files put in place when the status is 0 or 2453. The outcome is reported only when not 0.
int createHierarchicalNetlist(const netlistTool& tool, netlistDesign& design, hierDesignSource& source,
                              netlistShell& shell, const hierRunOptions& options);
