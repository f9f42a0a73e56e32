// The bias point of a simulation on the design's pages: node voltages on the wires and pin
// currents on the parts, looked up by the netlist names of the root design's alias file.
#pragma once

#include <string>
#include <vector>

class biasPointResults;
class schematic;
class schematicListMgr;

// Gives the design the netlist names of its root's alias file ("<root>.als"); false when there is
// none (the design then shows no values).
bool attachNetAliases(schematic& design);

// Shows the values of the bias-point file on every page of the designs (each given its aliases
// first): the number of pages that were given values.
int showBiasOnPages(const std::vector<schematic*>& designs, const std::string& biasFile, int digits);
// The same with the table a run has read from the file already (written again with `digits`): the
// file is not read twice. Pages read later take their values from the file.
int showBiasOnPages(const std::vector<schematic*>& designs, biasPointResults& table, const std::string& biasFile,
                    int digits);

// The digits the values of the designs' hierarchy are shown with: their root's (Display Options),
// else the settings' default.
int biasDigitsOf(const std::vector<schematic*>& designs);

// A run of the open design of that path was launched, or ended (failed or not): the root design's
// simulation state follows, by which its pages draw the run's values as current (until the design
// changes) or as out of date. False when no such design is open.
bool noteDesignRun(schematicListMgr& designs, const std::string& path, bool launched, bool failed);
