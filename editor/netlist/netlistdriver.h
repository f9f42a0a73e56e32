// The spine of every netlisting run: one forward pass from the design to its netlist files.
//
//     design -> part records -> connectivity -> terminal joining, power flags, naming -> writer
//
// The writer is chosen from the tool description's type (one writer per format); nothing is drawn
// on the way, and the progress box is asked between pages and between parts so that Cancel ends
// the run (2431) before any file is put in place. What the run needs of the editor's shell (the
// progress box, the outcome texts and boxes) comes through `netlistShell`, and what it needs of
// the tool description (which sits above the netlister) through `netlistTool`.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/netlist/hiertree.h"
#include "editor/netlist/markers.h"
#include "editor/netlist/netlistwalk.h"
#include "editor/netlist/netnaming.h"
#include "editor/netlist/parasitics.h"
#include "editor/netlist/pldedif.h"

class aliasClient;
class changeLog;
struct hierNetlistOutput;
class netlistDesign;

// Message numbers of the driver.
constexpr int msgCreatingNetlist = 29463;   // "Creating %s netlist..."
constexpr int msgNetlisting = 29422;        // "Netlisting..."
constexpr int msgCollectingParts = 29421;   // "Collecting parts..."
constexpr int msgWritingNetlist = 29424;    // "Writing netlist..."
constexpr int msgPackaging = 29423;         // "Packaging..."
constexpr int msgNetlistCompleted = 29465;  // "Netlist completed."
constexpr int msgWarningsOccurred = 29456;  // "Netlist/ERC warnings occurred"
constexpr int msgErrorsOccurred = 29457;    // "Netlist/ERC errors - netlist not created."
constexpr int msgCantCreateFolder = 2510;   // "Can't create directory "
constexpr int msgCannotOpenFile = 2533;     // "Cannot open file "

// Tool types as the netlister treats them.
constexpr int toolPackager = 0;
constexpr int toolSimulator = 1;
constexpr int toolSimulatorParasitics = 2;
constexpr int toolLayoutXref = 3;
constexpr int toolLayout = 4;
constexpr int toolFpga = 5;
constexpr int toolLvs = 6;
constexpr int toolDigitalSimulator = 7;

// The tool description as a run reads it: the type, the name, the file extensions and the
// settings the simulator writers copy. The editor fills one from its tool description.
struct netlistTool {
    int type = toolSimulator;
    std::string name;
    std::string ext = ".cir";           // the circuit file (EXT)
    std::string netExt = ".net";        // the netlist file
    std::string aliasExt = ".als";      // the alias file
    std::vector<std::string> mapFiles;  // MAPFILE, MAPFILE1, MAPFILE2
    // The settings file and the "LINE1", "LINE2"... values of its "KELBOR NETLIST" section, up to
    // the first missing or empty one.
    std::string settingsPath;
    std::vector<std::string> configLines;
    // The comma-separated template attribute names of the design's netlist settings.
    std::string templateAttributes = "template";
    // The name template of generated net names (nltemplate, or pcbtemplate for layout tools).
    std::string nameTemplate;
    // The commands of the design's analysis setups ("\n"-ended lines), given the alias client that
    // turns schematic names into netlist names: 0 or a message number. Empty: no commands.
    std::function<int(aliasClient&, std::string& out)> analysisCommands;
    // The waveform viewer's setup: its data-collection value (1 at markers only, 2 none), the
    // collect-all switch and the CSDF format. Without a setup no ".OSTLE" line is written.
    bool hasWaveformSetup = false;
    // The design's interface ports are listed as ".EXTERNAL <direction> <net>" lines; a reader
    // that refuses such lines (ngspice) gets none.
    bool externalPorts = true;
    // The simulator is asked to keep the currents into every device's terminals (".OPTIONS
    // SAVECURRENTS"), which the bias display shows on the part pins.
    bool saveCurrents = false;
    // Global nets of a hierarchical netlist keep their own names and are declared by a ".global"
    // line of the circuit file, and names that denote one node are tied by zero-volt sources: for
    // a reader (ngspice) that takes a "$" after a blank for a comment and has no ".equal".
    bool globalLines = false;
    // The optimizer part's parameters go into the ".par" file with their current (optimized)
    // values; off, with their initial ones (the analysis setups' optimizer-parameter mode).
    bool optimizedParams = false;
    int dataCollection = 0;
    bool collectAll = true;
    bool csdf = false;
    // The programmable-logic device's settings (the implementation setup) and the library search
    // path its procedure files are looked up along.
    pldSettings logicDevice;
    // The design's signal-integrity settings: the routed board, the minimum line length, the
    // signals chosen for simulation with parasitics and the writer of their model.
    parasiticSettings parasitics;
    // The values of the "SUBCKT SETTING" section (SortPin, LocalizeHiddenPin,
    // CreateSubcktForMultDevice) by key; a missing key keeps its default.
    std::map<std::string, std::string> subcktSettings;
    // The map file of that index (0, 1, 2); null above 2 or when none.
    const std::string* mapFile(int index) const {
        return index >= 0 && index < 3 && static_cast<std::size_t>(index) < mapFiles.size()
                   ? &mapFiles[static_cast<std::size_t>(index)]
                   : nullptr;
    }
};

// What a run asks of the editor's shell. The editor's own shell shows the progress box and the
// message boxes; the tests give a fake.
class netlistShell {
public:
    virtual ~netlistShell() = default;
    // The progress box's text (opens the box when none is open).
    virtual void progressText(const std::string& text) = 0;
    // Asked between pages and parts; true when the user pressed Cancel.
    virtual bool cancelled(int percent) = 0;
    // A plain message line through the program's error reporter.
    virtual void message(int number, const std::string& text) = 0;
    // A task-modal message box: the number, its caption and its text.
    virtual void box(int number, const std::string& caption, const std::string& text) = 0;
};

// A shell without a screen (batch runs): message lines and boxes both go to the netlist reporter's
// error handler; there is no progress box and it is never cancelled. The editor's shell shows the
// boxes and the progress box itself.
class batchNetlistShell : public netlistShell {
public:
    void progressText(const std::string&) override {}
    bool cancelled(int) override { return false; }
    void message(int number, const std::string& text) override;
    void box(int number, const std::string& caption, const std::string& text) override;
};

// The accumulators a run keeps for its root design: the circuit-file commands and include files
// the writers add, and the node equivalences of a hierarchical run. Every run empties them first,
// so a second run on the same open design never finds the first run's entries.
struct netlistRootLists {
    std::vector<std::string> circuitCommands;
    std::vector<std::string> includeFiles;
    nodeEquivalenceMap equivalences;
    void clear() {
        circuitCommands.clear();
        includeFiles.clear();
        equivalences.clear();
    }
};

// What a writer receives: the design, the tool, the walked and named records and nets.
struct netlistRunData {
    netlistDesign& design;
    const netlistTool& tool;
    netlistShell& shell;
    connCtx& ctx;
    bool subcircuit = false;
    bool addOp = false;  // an ".OP" command for the simulation viewpoint
    std::int64_t stamp = 0;
    netlistRootLists* root = nullptr;
    // Appended only when the design is a top design (the lists are the root's).
    void addIncludeFile(const std::string& path);
    void addCircuitCommand(const std::string& text);
    // The markers that become ".ostle" statements (null: none) and their translation into netlist
    // names.
    const itemList* markers = nullptr;
    markerTranslator translateMarker;
    // Nets that get a resistor to ground in the netlist file, and the resistor's value.
    std::vector<const net*> floatingNets;
    std::string largeResistor = "{1/GMIN}";
    // Receives whether the programmable-logic side file changed (null: not asked).
    bool* pldChanged = nullptr;
    // A schematic-by-schematic run: the files and the alias client the whole hierarchy shares, the
    // design's subcircuit parameters ("PARAMS: ..."), and whether ".param" lines go to the circuit
    // file (the top design makes parameters global).
    hierNetlistOutput* hierOutput = nullptr;
    std::string designParameters;
    bool paramsGlobal = false;
};

// The base of every writer: one format each.
class netlist {
public:
    explicit netlist(const netlistTool& tool) : tool_(tool) {}
    virtual ~netlist() = default;
    netlist(const netlist&) = delete;
    netlist& operator=(const netlist&) = delete;
    const std::string& toolName() const { return tool_.name; }
    const std::string& netlistExtension() const { return tool_.ext; }
    const std::string* mapFile(int index) const { return tool_.mapFile(index); }
    const netlistTool& tool() const { return tool_; }
    // Writes the run's netlist files: 0 or a message number. A writer that fails leaves none of
    // its files partly written.
    virtual int write(netlistRunData& run) = 0;

private:
    const netlistTool& tool_;
};

// Makes the writer of the tool (null: the tool writes nothing).
using netlistWriterFactory = std::function<std::unique_ptr<netlist>(const netlistTool&)>;
// The writers of this folder: the flat simulator netlist for types 1, 2 and 7; null otherwise.
std::unique_ptr<netlist> standardNetlistWriter(const netlistTool& tool);

// One run's switches.
struct netlistRunOptions {
    bool write = true;
    bool subcircuit = false;
    bool expandHierarchy = true;
    bool report = true;
    bool addOp = false;
    bool pageRules = true;               // the pages' connection rules run with the walk (every run and the rule check)
    std::int64_t stamp = 0;              // 0: the run's own time stamp
    netlistWriterFactory writerFactory;  // empty: standardNetlistWriter
    netlistRootLists* root = nullptr;    // the root design's lists (emptied at the start); may be null
    const itemList* markers = nullptr;   // the hierarchy's markers for the ".ostle" statements
    markerTranslator translateMarker;
    bool* pldChanged = nullptr;  // whether the programmable-logic side file changed; may be null
    // A schematic-by-schematic run (see hiernetlist.h): null for a flat run.
    hierNetlistOutput* hierOutput = nullptr;
    std::string designParameters;
    bool paramsGlobal = false;
    // Opens the schematics of blocks, for a run that expands them (expandHierarchy); null: the
    // design's own (`netlistDesign::ownBlockSource`). A run that has neither reports every block
    // it meets (2500 with the block's file) and fails: a block left unexpanded would cut its nets
    // off.
    hierDesignSource* blockSource = nullptr;
};

// The netlister proper: the forward pass and the writer. Returns 0, 2453 (warnings only), 2431
// (cancelled) or a message number. `ctx` may be given to keep the records and nets (tests,
// benchmarks); otherwise the run uses its own.
int runNetlister(const netlistTool& tool, netlistDesign& design, netlistShell& shell, const netlistRunOptions& options,
                 connCtx* ctx = nullptr);

// The outcome of a run for the user: "Netlisting aborted.", "Netlist completed.", the warnings
// text and its "ERC Warning:" box, or the errors text and its "ERC:" box. `reported`: the netlist
// reporter reported something during the run.
void reportNetlistOutcome(netlistShell& shell, int status, bool reported);

// The change record of a run: its kind letter ('p', 'n', 'i', 'u'; 'e' for the rule check) and the
// record name (the tool name for 'i' and 'u', else empty).
char netlistRecordKind(int toolType, bool ruleCheck, const std::string& toolName, std::string& recordName);
// Adds or updates the design's record of the run: a new record gets the time, the existing one
// its status (and the time). True when the run clears the design's changed-since-netlisting flag
// (a simulator run with 0 or 2453).
bool recordNetlistRun(changeLog& log, int toolType, bool ruleCheck, const std::string& toolName, std::int64_t time,
                      int status);

// Creates the folder of a netlist file (and the folders above it) when missing: 0, or 2510
// reported through the shell.
int makeNetlistFolder(const std::string& netlistFile, netlistShell& shell);

// The path of the design's file with another extension (".cir"...); "<new>" stands for a design
// without a file.
std::string designFileWithExtension(const netlistDesign& design, const std::string& extension);
