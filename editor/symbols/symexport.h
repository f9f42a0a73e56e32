// The symbol editor's export of symbols as a drawing exchange file: each symbol, with the content
// chosen (its image, a data block, its attributes, its pin data), is drawn on a page of its own of
// the DXF device, the pages stacked in one drawing.
//
// The file is written through the DXF device's file replacement: a path of any length, nothing in
// place until every write succeeded, and a failure is the caller's to report (never "complete").
#pragma once

#include <string>
#include <vector>

class drawenv;
class grDXF;
class libsymdef;

// What is drawn of each symbol.
struct symbolContent {
    int image = 1, data = 1, attributes = 1, pins = 1;
};

// The extent of the symbol's printable content (width, height) after it was prepared for the
// content flags: the symbol's box with the image, and the data sheet's lines below it.
void symContentExtent(const libsymdef& symbol, const symbolContent& flags, int* width, int* height);

// One symbol as the whole document: its content prepared, drawn on one page of (w + 180) x (h + 70)
// with its origin at (20, 40), and removed again. 1.
int symDxfOne(grDXF& dev, libsymdef& symbol, const symbolContent& flags);
// Several symbols, one page each, the document's area the sum of theirs. 1.
int symDxfSeveral(grDXF& dev, const std::vector<libsymdef*>& symbols, const symbolContent& flags);

// Prints the symbol's content on the device's open document, one page per tile (symTiles of the
// shares): the view moved to the tile, the symbol drawn with its origin at (20, 40), the last page
// marked. 0 when a page end reported that printing was cancelled, else 1.
int symPrintPages(drawenv& dev, libsymdef& symbol, const symbolContent& flags, int shareX, int shareY);

// Writes the symbols (one: symDxfOne, more: symDxfSeveral) to the file at path, scale 0.01: 0, or
// the message number of the failure (805 "Cannot open file: ", 801 the writing failed); any file
// that was there stays whole on a failure.
int symWriteDxf(const std::string& path, const std::vector<libsymdef*>& symbols, const symbolContent& flags);
