// The board tool's netlist run of the change-order tests, kept in a file of its own: the
// netlister's headers and the change-order file's name some of the same message numbers
// differently.
#pragma once

#include <string>

class schematic;

namespace ecotest {

// The board tool's netlist with cross-reference (tool type 3, "LARKSPAN") of the open design
// read from `file`: the run's status.
int boardNetlistWithXref(schematic& design, const std::string& file);
// The named nets of the design's connectivity (a simulator run that writes nothing), one a line
// in name order: "name: ITEM.PIN ..." with the pins it joins in their order.
std::string designNets(schematic& design);

}  // namespace ecotest
