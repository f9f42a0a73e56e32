// The results of simulating a design, kept at its root: the simulator's text output (".out"),
// which tells whether a bias-point solution exists and where it starts, and the bias-point values
// of the binary ".1op" file that pages show on wires and pins. Also the state of the design's
// simulation, and the output-variable text of a simulation marker in the simulator's names.
#pragma once

#include "editor/document/biaspoint.h"
#include "editor/foundation/zfile.h"

#include <memory>
#include <string>

// A file beside the design: its path with the extension replaced (or added).
std::string designSidePath(const std::string& designPath, const char* extension);

// Simulation states of a design.
enum simulationState {
    simNone = 0,  // no simulation known
    simLaunched = 1,
    simFailed = 2,  // failed, or no results
    simLoaded = 3,  // results loaded
    simStale = 4,   // the design changed after the simulation
};

constexpr int msgSimulationLaunched = 2832;
constexpr int msgSimulationFailed = 2833;

// The design's "s" change record, as the results note a simulation's outcome in it.
class simulationRecord {
public:
    virtual ~simulationRecord() = default;
    // Sets the record's status and time (now); with `create` a missing record is made first.
    // False when there is no record and none was to be made.
    virtual bool noteSimulation(int status, bool create) = 0;
};

// Netlist names of schematic names, as the design's alias client gives them.
class resultNameTranslator {
public:
    virtual ~resultNameTranslator() = default;
    // A net name, or with ':' a part pin, as its netlist node; false when it has no alias.
    virtual bool translateName(const std::string& name, std::string& out) const = 0;
    // An output variable ("V(OUT)", "VDB(A,B)") with its names translated; non-zero on failure.
    virtual int parseOutputVariable(const std::string& text, std::string& out) const = 0;
};

class simulationResults {
public:
    // `designPath` is the root design's file; the output files sit beside it.
    explicit simulationResults(std::string designPath, simulationRecord* record = nullptr);
    ~simulationResults();
    simulationResults(const simulationResults&) = delete;
    simulationResults& operator=(const simulationResults&) = delete;

    std::string outputPath() const;     // the design's path with ".out"
    std::string biasPointPath() const;  // with ".1op"

    // Opens the simulator output (the given path, else the design's ".out") and finds the
    // bias-point heading. 1 when the output was opened and searched; 0 when it is missing, empty
    // or unusable (the simulation then counts as failed).
    int readBiasPoint(const std::string* path = nullptr);
    // The bias-point values: cached unless `reload`; null when the ".1op" file is missing or
    // does not load.
    biasPointResults* biasResults(bool reload, int digits);
    // Lets the cached values go unless `keepCache` (the "BiasBackAnnotateCache" setting).
    void dropBiasResults(bool keepCache);

    // The open output file and the offset just after its bias-point heading (0 when it has none).
    zfile* resultsFile() const { return results_.get(); }
    long biasOffset() const { return biasOffset_; }
    bool hasSimulationResults() const { return (state_ == simFailed || state_ == simLoaded) && results_ != nullptr; }

    int state() const { return state_; }
    void setState(int state) { state_ = state; }
    // A run was launched: state 1, the record's status 2832 (made when missing).
    void simulationLaunched();
    // A run ended: state 2 and status 2833 when it failed, else state 3 and status 0.
    void simulationFinished(bool failed);
    // The design changed: results known so far are stale.
    void designModified() {
        if (state_ != simNone) state_ = simStale;
    }

    // The output-variable text of a marker expression in the simulator's names, or false (and
    // `out` empty) when it cannot be given: a bus "{A,B[1:0]}" gives "N(a) N(b1) ..." for each
    // member with an alias; "V(A,B)" the two node voltages "V(a) V(b)"; a net or pin name "N(a)".
    static bool markerOutputText(const std::string& expression, const resultNameTranslator* names, std::string& out);

private:
    void closeResults();

    std::string designPath_;
    simulationRecord* record_;
    std::unique_ptr<zfile> results_;
    long biasOffset_ = 0;
    int state_ = simNone;
    std::unique_ptr<biasPointResults> bias_;
};
