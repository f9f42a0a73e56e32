// The parts placed on a routed board with their pin counts, read from the layout file in the
// format of the board-layout tool, for the signal-integrity pin selection.
#pragma once

#include <string>
#include <vector>

#include "editor/tools/signal/layoutlines.h"

class toolDesc;

struct layoutPartPins {
    std::string reference;
    int pinCount = 0;
};

// Dispatches on the tool name (ignoring case): "pads" and "cadstar" read the PADS ASCII database,
// "pcad" the PDIF file, "tango" the part lines; another name reads nothing. Entries are appended to
// `parts` (those read before a failure stay). 0, or 1 ("An error occured"). A file that does not
// open gives no entries and 0.
int readLayoutParts(const std::string& path, const std::string& toolName, std::vector<layoutPartPins>& parts,
                    layoutReadNotes* notes = nullptr);
int readLayoutParts(const std::string& path, const toolDesc* tool, std::vector<layoutPartPins>& parts,
                    layoutReadNotes* notes = nullptr);

int readPadsParts(layoutLineReader& lines, std::vector<layoutPartPins>& parts, layoutReadNotes* notes);
int readPdifParts(layoutLineReader& lines, std::vector<layoutPartPins>& parts, layoutReadNotes* notes);
int readTangoParts(layoutLineReader& lines, std::vector<layoutPartPins>& parts, layoutReadNotes* notes);

// The pin count of a Tango package name (ignoring case); 0 for a name the table does not hold.
int tangoPackagePins(const std::string& package);
