// Marker records of a netlisting run and the waveform-viewer statements written from them into the
// circuit file.
#pragma once

#include <functional>
#include <string>

#include "editor/foundation/itemlist.h"

class page;

class zfile;

// Marker kinds.
enum markerType {
    markerVoltage = 0,
    markerCurrent = 1,
    markerVoltageDiff = 2,
    markerPower = 5,
    markerDigital = 6,
    markerNoise = 7,
};

// One marker of the hierarchy: its expression (the item name), colour, kind and the hierarchical
// path of the design that holds it.
class markerRec : public namedItem {
public:
    std::string color;  // the marker's COLOR value; empty when it has none
    int type = markerVoltage;
    std::string path;

    markerRec(const char* expression, const char* color, int type, const char* path);
    markerRec(const markerRec& other);
    const char* expression() const { return name; }
};

// The markers of a page as records of the design at `pathText` (its printed hierarchical path),
// appended to `out`: the expression the waveform viewer is given, the COLOR value and the kind.
// A marker whose expression cannot be built, a view point or device marker, and an expression
// the list holds for that path already (the two ends of one voltage difference) add nothing.
// Returns how many were added.
int addPageMarkers(page& pg, const std::string& pathText, itemList& out);

// Deletes every record of the list and empties it.
void deleteMarkerRecs(itemList& list);

// Translates a marker expression into netlist names: true and the text, false when it cannot be.
using markerTranslator = std::function<bool(const std::string& expression, std::string& out)>;

// Marker quantities selected by the markers-only mask of the simulator setup.
constexpr unsigned markerMaskVoltage = 0x40;
constexpr unsigned markerMaskCurrent = 0x400;
constexpr unsigned markerMaskPower = 0x4000;
constexpr unsigned markerMaskDigital = 0x40000;
constexpr unsigned markerMaskNoise = 0x400000;

// Lines of a statement break before a word when the line would reach this many characters.
constexpr int markerLineLimit = 112;

// The statement text of one translated expression: words joined by single blanks, a leading "-"
// read as a blank, and "\n+ " before a word that would make the line reach markerLineLimit.
std::string markerStatementText(const std::string& expression);

// The ".ostle" statements of writeMarkerStatements as one text, for writers that stream their
// lines themselves.
std::string markerStatementLines(const itemList& markers, const markerTranslator& translate, bool csdf, unsigned mask);

// Writes ".ostle <expression>" (".ostle/CSDF" when csdf is set) for every marker whose kind the
// mask selects and whose expression translates. 0, or the first write error.
int writeMarkerStatements(const itemList& markers, const markerTranslator& translate, bool csdf, zfile& out,
                          unsigned mask);
