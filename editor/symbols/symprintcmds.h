// File > Print and File > Export of the symbol editor: the symbols of the library (or the one on the
// drawing area) printed on the program's printer, one or more pages each, and exported into a DXF
// file. The Print and Symbols Export dialogs are editor dialogs, above this folder in the layer
// order: they are reached through `symOutputDialogs`, which the program installs with
// `setSymOutputDialogs` (the default answers Cancel). The export's file chooser is the desktop's.
//
// Status texts of the export: "Exporting..." while it runs; "Export complete. " only when a file
// was written. A cancelled export clears the status; a failed one says why in an error box and
// any file that was there stays whole.
#pragma once

#include <string>
#include <vector>

#include "editor/symbols/symexport.h"
#include "editor/symbols/symprint.h"

class drawenv;
class genericLib;
class libsymdef;
class symlib;
class symState;

namespace symprintcmd {
inline constexpr const char* exportingText = "Exporting...";            // 29178
inline constexpr const char* exportCompleteText = "Export complete. ";  // 29179
inline constexpr const char* exportTitle = "Export File Specification";
inline constexpr const char* exportFilter = "AutoCAD Files (*.dxf)|*.dxf|";  // 29318
inline constexpr const char* exportExtension = ".dxf";                       // 29317
inline constexpr const char* cannotOpenText = "Cannot open file: ";          // 805
inline constexpr const char* cannotWriteText = "Cannot write file: ";        // 801
inline constexpr const char* defaultMargin = "0.50";
}  // namespace symprintcmd

// The index entries chosen in a dialog: bit (i mod 8) of byte (i div 8) for the entry i of the
// library's index, in index order.
bool symEntryChosen(const std::vector<unsigned char>& bits, int entry);
void symChooseEntry(std::vector<unsigned char>& bits, int entry);

// What the Print dialog edits.
struct symPrintChoice {
    int unit = 'i';       // margins in inches
    int currentOnly = 1;  // only the symbol on the drawing area
    symbolContent content;
    std::vector<unsigned char> selection;  // (entries + 7) / 8 bytes
    int scaleType = 2;                     // 1 fit one page, 2 the zoom factor
    int orientation = 1;                   // 1 portrait, 2 landscape
    std::string printer;                   // "%s on %s" of the printer's name and port
    std::string zoom;                      // the zoom factor in percent, as text
    std::string margins[4];                // left, top, right, bottom in inches, as text
};
// What the Symbols Export dialog chooses.
struct symExportChoice {
    int currentOnly = 0;
    symbolContent content{0, 0, 0, 0};
    std::vector<unsigned char> selection;
};

class symOutputDialogs {
public:
    virtual ~symOutputDialogs() = default;
    // Print ("DLGPRSYM") on the library: 1 for OK with the choice changed.
    virtual int print(symState* st, symlib* lib, symPrintChoice* choice);
    // Symbols Export ("DLGSYMEXPORT") on the library and the current symbol: 1 for OK.
    virtual int exportSymbols(symState* st, symlib* lib, symExportChoice* choice);
};
symOutputDialogs& theSymOutputDialogs();
// Installs the dialogs (null: the default again); the previous ones.
symOutputDialogs* setSymOutputDialogs(symOutputDialogs* dialogs);

// The Print record as the configuration has it: "symPrtscaletype", "symPrtorient",
// "symPrtscalefactor" and the four "symPrtmarg..." texts ("0.50" for an empty one), every entry of
// the library unchosen, the current symbol only, all content.
symPrintChoice symPrintChoiceFromSettings(const symlib* lib, const std::string& printer);

// File > Print: nothing without a printer; the dialog's answers kept in the configuration (each
// only when it changed), then the chosen symbols printed, one document.
int symPrintSymbols(symState* st);
// The chosen symbols (or the current one) on the open document of the printer device: 0 when
// printing was cancelled, else 1. A symbol that cannot be read is reported and skipped.
int symPrintSelected(symState* st, drawenv& dev, const symPrintChoice& choice, const symPageMetrics& page);
// One symbol at the chosen zoom (tiled) or fitted on one page: 0 when cancelled, else 1.
int symPrintOne(drawenv& dev, libsymdef& symbol, const symPrintChoice& choice, const symPageMetrics& page);
// File > Export: 1 when a file was written.
int symExportDxf(symState* st);
