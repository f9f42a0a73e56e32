// Printing a design's pages, or the selected area of the page on show: File > Print asks for the
// pages, scale, orientation and margins (the Print dialog) and keeps the answers in the
// configuration; the toolbar's Print prints the page on show at once with the kept answers. A page
// is printed scaled to fit one sheet of paper, or at a percentage, tiled column by column over as
// many sheets as it needs. Where the desktop prints, its print dialog chooses the printer (the
// print system's) or a PDF or PostScript file.
//
// The arithmetic (`fitScale`, `printTiles`) takes the printer's page as plain numbers
// (`printerPage`), so that it is checked over tables.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/dialogs/printdlg.h"

class drawenv;
class gdiPrinterSettings;
class schematic;
class schState;

// The record the Print dialog shows and gives back (units, scale type 1 fit / 2 percentage,
// orientation 1 landscape / 2 portrait, the area flag, the printer line, the percentage text and
// the four margins in inches or millimetres as the page is).
using printOptions = printRecord;

// The printer's page: the printable area in millimetres and the paper, in hundredths of an inch
// and in millimetres.
struct printerPage {
    double printableWidthMm = 0, printableHeightMm = 0;
    double paperWidth = 0, paperHeight = 0;  // hundredths of an inch
    double paperWidthMm = 0, paperHeightMm = 0;
};
printerPage printerPageOf(const gdiPrinterSettings& settings);

// Fills the record from the configuration ("prtscaletype", "prtorient", "prtscalefactor", the
// four "prtmarg..." texts, "0.50" or "15" when empty) and the printer's name and port.
void fillPrintOptions(int units, printOptions& o, const gdiPrinterSettings* printer);

// The largest whole percentage at which a drawing of w x h sheet units (hundredths of an inch, or
// millimetres with `metric`) fits 96 % of the printable area less the margins beyond the
// printer's own. At least 1.
int fitScale(int w, int h, int metric, const printOptions& o, const printerPage& p);

// One sheet of paper of a tiled page: the part of the page it shows, in sheet units (the first
// column and row start at minus the border, so that the border is printed), and whether it is the
// last sheet of the page.
struct printTile {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool last = false;
};
// The sheets of a w x h page with a border of bx, by at `scale` percent, column by column (the
// rows of a column inner), as the paper and margins allow.
std::vector<printTile> printTiles(int w, int h, int bx, int by, int scale, int metric, const printOptions& o,
                                  const printerPage& p);

// The progress text of a page ("<printer line>\nPrinting page <n>").
// Prints page index + 1 of the design on the printer device at `scale` (0: fit): 1 printed, 0 when
// the page is not available or the job was cancelled. A page loaded here is unloaded again.
int printPage(schematic& design, int index, drawenv& dev, int scale, const printOptions& o, const printerPage& p);
// The selected area of the state's page: 1.
int printArea(schState& st, drawenv& dev, int scale, const printOptions& o, const printerPage& p);
// The flagged pages (flags[i] for page i + 1) in increasing order: 1 done or cancelled, 0 when a
// page could not be printed (the rest are not printed).
int printPages(schematic& design, drawenv& dev, int scale, const std::vector<std::uint32_t>& flags,
               const printOptions& o, const printerPage& p);

// File > Print and the toolbar's Print on the state's design. 0.
int filePrint(schState* st);
// The toolbar's Print: the window's page (or its selected area) on the printer chosen before or the
// system's; without either, the desktop's print dialog chooses one. With no printer at all, a box
// says so (1).
int filePrintCurrent(schState* st);
constexpr const char* textNoPrinter =
    "There is no printer to print on. Choose one with File > Print or File > Print Setup.";

namespace ui {
class View;
}
// File > Print and Print Current Page as the design window's table names them.
namespace filebody {
void print(ui::View& view, UINT id, int repeat);
void printCurrent(ui::View& view, UINT id, int repeat);
}  // namespace filebody
