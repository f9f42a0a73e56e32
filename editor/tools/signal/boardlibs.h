// The board netlist's view of a real design's libraries: a part name's symbol and package
// definition, looked up in the design's library lists (its own, then its parents', then the
// editor's at the root), each made once into the plain data the board netlist reads.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "editor/tools/signal/boardnetlist.h"

class schematic;
class toolDesc;
class viewerLink;

class designBoardLibraries : public boardLibraries {
public:
    // The design must outlive the object; its libraries are loaded by the caller.
    explicit designBoardLibraries(schematic& design) : design_(design) {}

    const boardSymbol* findSymbol(const std::string& partName) const override;
    const boardPackageDef* findPackageDef(const std::string& partName) const override;

private:
    schematic& design_;
    // By part name; a name the libraries lack is remembered as null.
    mutable std::unordered_map<std::string, std::unique_ptr<boardSymbol>> symbols_;
    mutable std::unordered_map<std::string, std::unique_ptr<boardPackageDef>> packages_;
};

// One board circuit from a routed board's layout data: with transmission lines (the ".pnt" form)
// or without (the ".net" form), read from the board's ".tln" file.
struct boardCircuitRequest {
    std::string boardFile;  // the routed board; its dump and ".tln" file lie beside it
    std::string output;
    bool withoutLines = false;
    std::string minLength;
    const toolDesc* layoutTool = nullptr;
    std::string translatorText;
    viewerLink* link = nullptr;
};

// Writes the circuit; every problem (a message, a record passed over) goes to `report`. The
// number of problems: 0 when the circuit is as the layout data says.
int writeBoardCircuit(const boardCircuitRequest& request, const boardLibraries& libraries, const boardReporter& report);
