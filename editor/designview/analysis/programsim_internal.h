// What the program's simulation runs ask of the open designs, from a file of its own: the
// schematic's header and the simulation results' header both name the simulation states.
#pragma once

#include <string>

class schematic;
class schematicListMgr;

// The file of the root of the open design of `path` (any extension names the design); "" when
// none is open or the root has no file.
std::string openRootPath(schematicListMgr& designs, const std::string& path);
std::string rootPathOf(schematic& design);
// The simulator netlist (or subcircuit) of the open design of `path`'s hierarchy: the netlister's
// status, 1 when the design is no longer open. The netlister's reports go to *reports.
// withParasitics: the signal-integrity description's netlist instead. *pldChanged (when given)
// tells whether a programmable-logic side file changed.
int netlistOpenDesign(schematicListMgr& designs, const std::string& path, bool subcircuit, std::string* reports,
                      bool withParasitics = false, bool* pldChanged = nullptr);
// True when the simulator the settings choose (its analog, digital or mixed command) is ngspice.
bool simulatorIsNgspice();
