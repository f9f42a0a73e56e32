// The parasitic netlist of a simulation with parasitics: the transmission-line model of the
// design's routed board (its ".tln" file) for the chosen signals, written into the scratch file
// the simulator writer appends to its netlist, with the model's device pins tied to the parts.
// The editor gives `writeParasiticNetlist` to the run as `parasiticSettings::extract`.
#pragma once

#include <functional>
#include <string>

#include "editor/netlist/parasitics.h"

class viewerLink;

// The schematic net a board signal stands for; empty: the signal's own name. Without one the layout
// tool's net map is read ("<tool>.xnt" beside the model, then along the library search path).
using signalNetMap = std::function<std::string(const std::string& signal)>;

// 0; 2402 when device pins were not found or lie on different nets (reported, the model is still
// written); parasiticModelMissing (-1) when the transmission-line file did not open;
// parasiticOutputFailed when the scratch file cannot be made; the first write problem of the
// model's sections otherwise. The package map is "tessary.pmp" in the model's folder.
// How the model's own nodes ("$$P001", ...) and its line models ("p/ts", ...) are named.
struct parasiticNaming {
    std::string nodePrefix = "$$P";
    char modelSeparator = '/';
};
int writeParasiticNetlist(const parasiticRequest& request, viewerLink* link, const signalNetMap& netOf = {},
                          const parasiticNaming& naming = {});
