// Design files made in code for netlist runs (the tests and the benchmark): a schematic document
// whose symbols (R, C, V: pins "1" and "2"; M: pins "D", "S", "G"; L: inputs "A", "B", output "Y",
// numbered 1, 2, 3; P: pins "1" and "2" numbered 1 and 2) are made in code, parts with their templates, every pin
// joined to a drawn wire, saved to a file and read back by the document's own reader.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

class changeLog;
class netlistDesign;
class schematic;

namespace nlgen {

constexpr const char* resistorTemplate = "R^@REFDES %1 %2 @VALUE";
constexpr const char* capacitorTemplate = "C^@REFDES %1 %2 @VALUE";
constexpr const char* sourceTemplate = "V^@REFDES %1 %2 @VALUE";
constexpr const char* mosTemplate = "M^@REFDES %D %G %S %S @MODEL";
// The four-pin NMOS of the heavy chains (symbol "NMOS4": pins "D", "S", "G" and bulk "B").
constexpr const char* mos4Template = "M^@REFDES %D %G %S %B @MODEL W=@W L=@L";

// One part: its symbol (R, C, V, M), reference, the label of each pin's wire (empty: none) and its
// attributes.
struct partSpec {
    std::string symbol;
    std::string refdes;
    std::vector<std::string> nets;
    std::vector<std::pair<std::string, std::string>> attrs;
    // Attributes kept with the part but not shown on the page (a footprint, a part number).
    std::vector<std::pair<std::string, std::string>> hidden = {};
};

// A block symbol of that name (a partSpec's `symbol`): its pins in order and the schematic its
// DEFAULT view names. A partSpec of symbol "PORT" is an interface port labelled with its
// `refdes`, on a wire labelled with its first net (the label itself when none); "GLOBAL" the same
// as a global port (ground inside a block: "0").
void defineBlockSymbol(const std::string& name, const std::vector<std::string>& pins, const std::string& schematicFile);
// Gives a symbol defined by defineBlockSymbol one more view naming a file.
void addBlockView(const std::string& name, const std::string& view, const std::string& file);
// A document that finds the symbols of this generator (for designs opened below a top design);
// the caller owns it.
schematic* newDocument();
// The documents of this generator alive now, those of newDocument and of openedDesign alike.
int liveDocuments();

// A design of the pages' parts; `setup` the "@setup" flags (2: connect by label). 0 or the
// document's error.
int writeDesign(const std::string& path, const std::vector<std::vector<partSpec>>& pages, unsigned setup = 2);

// A chain of R 1k, C 1p and NMOS parts, `perPage` a page, every connection a drawn wire: each
// part's second pin and the next part's first pin share a wire; the chain crosses pages by a
// label, the gates all meet on the labelled net VG, both ends are on ground ("0"). With
// `blockParts` above 0 the chain is cut
// into blocks of that many parts whose nets are apart (distinct blocks).
// With `heavy`, the chain carries what a real page does: every part its value shown and a
// footprint, tolerance or size and part number hidden, the NMOS four pins (symbol "NMOS4", bulk on
// ground), and every net a label: the wire after part k is "N<k>".
int writeChain(const std::string& path, int parts, int perPage = 1000, int blockParts = 0, bool heavy = false);

// A block for the hierarchical runs: a chain of `parts` R 1k, C 1p and NMOS parts from interface
// port IN to interface port OUT, every connection a drawn wire, the gates on a local net VG,
// ground global ("0"). With `heavy`, the parts as writeChain's heavy chain has them.
int writeChainBlock(const std::string& path, int parts, bool heavy = false);
// A top design of block parts (symbols defined by defineBlockSymbol with pins IN and OUT) in a
// row, X1, X2..., each block's OUT on the next one's IN (nets T0, T1...), 1,000 a page, and a
// source V1 from T0 to ground.
int writeBlockRow(const std::string& path, const std::vector<std::string>& blockSymbols);

// Drawn chains for the hierarchy tests: every connection is a drawn wire, so the nets are the same
// whether labels connect or not. A block: interface ports IN and OUT, `series` resistors R1..Rn in
// a row from IN to OUT, and after each one a shunt resistor S1..Sn from its far end to a ground
// symbol of its own (a global port "0" drawn to the shunt's pin). Its nets: IN, the n - 1 nodes
// between the resistors, OUT and ground.
int writeDrawnBlock(const std::string& path, int series, unsigned setup, const std::string& value = "1k");
// A top design: V1 from T0 to a ground symbol, then the blocks (block symbols defined with pins IN
// and OUT) in a row, block k from T(k-1) to Tk, as X1, X2...; the wires of node Tk are labelled
// "Tk".
int writeDrawnTop(const std::string& path, const std::vector<std::string>& blockSymbols, unsigned setup);

// A design read from its file, with the netlister's view of it.
class openedDesign {
public:
    openedDesign();
    ~openedDesign();
    int open(const std::string& path);
    // Reads every page (what a run does as it goes).
    int loadAll();
    netlistDesign& design();
    schematic& document();
    changeLog& changes();

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

}  // namespace nlgen
