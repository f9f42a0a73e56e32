// The editor's netlist run for a window's design: the simulator netlist of the root design (or the
// subcircuit of a lower design) written by the suite's netlister, with the simulator description's
// kind, the design's analysis setups as the circuit's commands, and the blocks below opened as
// documents. This is what Create Netlist, Create Subcircuit and Create LVS Netlist run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/netlist/parasitics.h"

class aliasClient;
class netlistShell;
class schematic;

struct designNetlistRequest {
    int type = 1;              // the description's kind (1 simulator, 6 LVS, 7 subcircuit)
    bool subcircuit = false;   // the window's design as a subcircuit
    bool forNgspice = true;    // the simulator of this system reads the names whole
    std::string settingsPath;  // the settings file of the "KELBOR NETLIST" lines
    std::string ext;           // the circuit file's extension ("": ".cir")
    // The description's name and its netlist and alias extensions ("": "KELBOR", ".net", ".als").
    std::string toolName;
    std::string netExt;
    std::string aliasExt;
    // A run with parasitics: the routed board, the chosen signals and the writer of their model.
    parasiticSettings parasitics;
    // The run's boxes and progress ("ERC:", "ERC Warning:"): a window's shell shows them; null
    // runs without a screen (the boxes become messages of the design's list).
    netlistShell* shell = nullptr;
    // The electrical rule check alone: the netlister's walk and checks, no file written and no
    // outcome box; 2453 when the checks reported anything but no error.
    bool ruleCheck = false;
    // Receives whether a programmable-logic side file (".cnl") changed in the run; may be null.
    bool* pldChanged = nullptr;
};

// Writes the netlist beside the design (".cir", ".net", ".als"): the netlister's status (0, 2453
// warnings only, 2431 cancelled, or a message number). The netlister's reports are appended to
// *reports when given; `makeDocument` makes the documents of the designs below.
int writeDesignNetlist(schematic& design, const designNetlistRequest& request,
                       const std::function<schematic*()>& makeDocument, std::string* reports);

// The layout netlist of the root design for a layout tool description (types 3 and 4): the board
// tool's format the description names, written beside the design with the description's extension
// ("<design><EXT>"), its maps (MAPFILE, MAPFILE1, MAPFILE2) looked up beside the design and along
// LIBPATH. The netlister's status (0, 2453, 2431 or a message number).
struct layoutToolSpec {
    std::string name;                   // the description's name ("PROTEL", "EDIF", ...)
    int type = 4;                       // 3 with the cross-reference list, 4 without
    std::string ext;                    // EXT
    std::vector<std::string> mapFiles;  // MAPFILE, MAPFILE1, MAPFILE2 ("" for one not set)
};
int writeLayoutNetlist(schematic& design, const layoutToolSpec& tool, netlistShell* shell,
                       const std::function<schematic*()>& makeDocument, std::string* reports);
// The board as Run Layout Editor hands it to pcb-rnd: the layout tool's run over the root design
// (its packages, pins and nets, its maps) written as pcb-rnd's tEDAx netlist "<design>.tdx"
// (editor/netlist/layout/tedaxnetlist.h); *path names it. The run's status (0, 2453, 2431 or a
// message number); the design's change records are not touched.
int writeBoardHandover(schematic& design, const layoutToolSpec& tool, netlistShell* shell,
                       const std::function<schematic*()>& makeDocument, std::string* reports, std::string& path);
// The Package command's run over the root design: the packager with the scope (0 keep valid
// references, 1 keep only those the user marked, 2 renumber everything) and the layout tool's
// description, the results written to the design as per-instance values. 0 or 2453 when written.
int packageDesignFor(schematic& design, int scope, const layoutToolSpec& tool, netlistShell* shell,
                     std::string* reports);

// The XNF netlists of an FPGA design (the programmable-logic vendor's netlist of the design and of
// each schematic below it, in the folder named after the design): the run's status (0, 2453 or
// the first error, reported).
int writeXnfNetlists(schematic& fpgaDesign, const std::string& ext, netlistShell* shell, std::string* reports);

// The bill of materials' netlist of the design (the board tool's layout netlist into
// "<design>.tmp", the blocks below opened by the run): the netlister's status; *path names it.
int writeBillOfMaterialsNetlist(schematic& design, netlistShell* shell, std::string* reports, std::string& path);

// The commands of the design's analysis setups (its "@analysis" section; the defaults without
// one), with the netlist's names: 0 or the first failure. For ngspice in its own syntax, with what
// it cannot run refused (ngspicedeck.h).
int designAnalysisCommands(schematic& design, aliasClient& aliases, std::string& out, bool forNgspice = false);
// The setups of the design's root read from its "@analysis" lines (the defaults without them),
// and the lines written back from a set (the set's changed flag is cleared). 0, or the message of
// a scratch file that could not be made.
class analysisSetupSet;
int readDesignSetups(schematic& design, analysisSetupSet& set);
int storeDesignSetups(schematic& design, analysisSetupSet& set);
// The root's signal-integrity settings (its "@tessary" lines; the defaults without them), and the
// lines written back from the settings.
class tessarySettings;
int readDesignTessary(schematic& design, tessarySettings& settings);
int storeDesignTessary(schematic& design, tessarySettings& settings);
