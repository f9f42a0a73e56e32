// The program's programmable-logic database check before a simulation: the synthesis tool's runs
// (editor/tools/pldruns.h) on the program's tool link, with the design's programmable-logic
// netlist beside it.
#pragma once

#include <functional>
#include <string>

class toolLink;

// The synthesis tool checks the database of the design's programmable logic: 0 when it is up to
// date (or the design has none), else the run's status. When the tool is not installed nothing is
// started, *missing names its program and the setting that names it, and the status is the link's
// "unable to start". `box` shows the run's other messages.
int programPldDatabaseCheck(toolLink* link, const std::string& design, bool pldChanged, std::string* missing,
                            const std::function<void(const std::string&)>& box);
