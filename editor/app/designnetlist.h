// The editor's netlist run for a window's design: the simulator netlist of the root design (or the
// subcircuit of a lower design) written by the suite's netlister, with the simulator description's
// kind, the design's analysis setups as the circuit's commands, and the blocks below opened as
// documents. This is what Create Netlist, Create Subcircuit and Create LVS Netlist run.
#pragma once

#include <functional>
#include <string>

class aliasClient;
class analysisSetupSet;
class schematic;

struct designNetlistRequest {
    int type = 1;             // the description's kind (1 simulator, 6 LVS, 7 subcircuit)
    bool subcircuit = false;  // the window's design as a subcircuit
    bool forNgspice = true;   // the simulator of this system reads the names whole
    std::string settingsPath;  // the settings file of the "KELBOR NETLIST" lines
    std::string ext;           // the circuit file's extension ("": ".cir")
};

// Writes the netlist beside the design (".cir", ".net", ".als"): the netlister's status (0, 2453
// warnings only, 2431 cancelled, or a message number). The netlister's reports are appended to
// *reports when given; `makeDocument` makes the documents of the designs below.
int writeDesignNetlist(schematic& design, const designNetlistRequest& request,
                       const std::function<schematic*()>& makeDocument, std::string* reports);

// The commands of the design's analysis setups (its "@analysis" section; the defaults without
// one), with the netlist's names: 0 or the first failure.
int designAnalysisCommands(schematic& design, aliasClient& aliases, std::string& out);

// The root's analysis setups read from its "@analysis" lines (none: the set stays as made): 0 or
// the failure. `storeDesignSetups` puts the set back as the root's lines, which the design writes
// with its next save.
int readDesignSetups(schematic& design, analysisSetupSet& setups);
int storeDesignSetups(schematic& design, analysisSetupSet& setups);
