// The netlist side of simulating with parasitics (tool type 2). When a board has been routed and
// extracted, the layout's transmission-line model of the chosen signals is written into a scratch
// file beside the design (".ptp"), its device pins are tied to the schematic's parts, and the
// scratch file is copied to the end of the netlist file.
//
// The transmission-line model belongs to the signal-integrity tools, which sit above the
// netlister: the run reaches the writer of the model through `parasiticSettings::extract`, which
// the editor fills (editor/tools/signal/parasitic.h). The part and net lookups the model's pins
// need are here, below it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class netList;
class netlistDesign;
class nlPartRecList;
struct pinGroup;
struct pinRec;

constexpr int msgSameLayoutName =
    2458;  // "In Tessary external mode, schematic and layout file names cannot be the same"
constexpr const char* parasiticExtension = ".ptp";
// The net flag of a net whose connections the transmission-line model took over in this run.
constexpr unsigned netTakenByModel = 0x20;

// One signal offered for simulation with parasitics: the name is the first word of its text.
struct parasiticSignal {
    std::string text;
    std::string word;
    int selected = 1;
};

// The answers of the model's writer that the run reports itself (with the file concerned).
constexpr int parasiticModelMissing = -1;  // the transmission-line file did not open
constexpr int parasiticOutputFailed = -2;  // the scratch file cannot be made

// What the writer of the parasitic netlist is given.
struct parasiticRequest {
    netlistDesign& design;
    const std::string& toolName;
    std::string modelPath;  // the design's transmission-line file (".tln")
    // The chosen signals (null: every signal of the file).
    const std::vector<parasiticSignal>* selection;
    nlPartRecList& parts;
    netList& nets;
    std::string minLength;
    std::string outputPath;
};

// The design's signal-integrity settings as a simulation with parasitics reads them.
struct parasiticSettings {
    bool external = false;  // a routed board alone (opMode 1), not the design's own layout
    std::string boardFile;  // the routed board; empty: none
    std::string minLength;  // the minimum transmission-line length ("250mils")
    bool hasSelection = false;
    std::vector<parasiticSignal> selection;
    // Writes the parasitic netlist into the request's output path: 0, 2402 (pin problems
    // reported), parasiticModelMissing, parasiticOutputFailed or a message number. Empty: nothing
    // provides the model, and a run with parasitics says so.
    std::function<int(const parasiticRequest&)> extract;
};

// The circuit-file header "\n** Tessary Parasitics **\n" and every line of the file, each without
// its line end and followed by a newline. 0; a file that cannot be read adds the header only.
int appendParasitics(std::string& out, const std::string& path);

// The pin of the reference ("U1", or a hierarchical "path.U1") and pin text (a pin number, or with
// byName a pin name) among the records: every record is searched and a later match replaces an
// earlier one; once a pin was found, later records are searched in their first pin group only.
// Null when none; `group` receives the pin's group.
pinRec* findPartPin(const std::string& reference, const std::string& pin, nlPartRecList& parts, bool byName,
                    pinGroup** group = nullptr);

// Ties the model's pin nodes (alias "reference.pin", node name) to the parts: the pin found is
// moved onto the net of the node's name (found or made). 0, or -1 when a pin was not found (the
// walk goes on); an alias without "." is passed over.
int connectModelPins(const std::vector<std::pair<std::string, std::string>>& pinNodes, nlPartRecList& parts,
                     netList& nets);
