// Netlist and simulation runs, and what follows when the tools report back: the editor's Create
// Netlist and Simulate, the unload of the waveform viewer's data, the save of model libraries that
// another tool holds modified, the simulator's completion (bias point, viewer, combined data),
// the viewer's start and readiness, and the follow-up of a parasitic extraction.
//
// `simulationRuns` drives the tools through the tool link and asks the editor for its designs and
// windows through `simHost`/`simDesign`, so that it runs without the program. When the simulator
// command starts the free batch simulator (ngspice.h), it runs as a program of its own and its end
// is seen by `pollSimulators`, which the program calls from its idle time.
#pragma once

#include "editor/document/simresults.h"
#include "editor/netlist/partrecords.h"
#include "editor/tools/ngspice.h"
#include "editor/tools/toollink.h"

#include <memory>
#include <string>
#include <vector>

class toolDesc;
class toolDescArray;

constexpr int msgMissingInterface = 1214;  // "Missing interface description "
constexpr int msgUnableToStartSimulation = 2603;
constexpr int msgBeingSimulated = 2611;    // "The schematic is currently being simulated"
constexpr int msgSimulatorRunning = 2615;  // "Kelbor is already running.    "
constexpr int msgUnableToUnloadData = 2617;
constexpr int msgLibraryNotSaved = 2618;       // a model library's holder did not save it in time
constexpr int msgMergeFailed = 2619;           // the merged waveform data could not be written
constexpr int msgUnableToStartDigital = 2642;  // "Unable to start Gavrin"
constexpr int msgSimulatorFailed = 2984;       // the batch simulator failed: its first error line follows
constexpr int msgTlnMissing = 2651;            // "Transmission line file (.tln) missing"
constexpr int msgPldCheckAborted = 2638;
constexpr int msgStartingSimulator = 29021;
constexpr int msgStartingViewer = 29022;
constexpr int msgNetlistComplete = 29023;
constexpr int msgSearchingMarkers = 29105;
constexpr int msgCheckingPld = 29116;
constexpr int msgStartingDigital = 29120;
constexpr int msgNetlistAbortedStatus = 29127;
constexpr int msgPldCheckAbortedStatus = 29133;
constexpr int msgReloadAfterExtraction = 29096;
constexpr int msgStartingSignalIntegrity = 29095;

// The files of one tool's run: the tool's circuit extension and its output extensions.
struct simToolFiles {
    std::string name;                          // "KELBOR", "TESSARY"
    std::string ext;                           // ".cir"
    std::string output, binaryData, textData;  // ".out", ".dat", ".csd"
    static simToolFiles of(const toolDesc& desc);
};

// What the runs read of a design's setups and signal-integrity settings.
struct simViewerFlags {
    bool monitor = false;  // start the viewer with the simulator
    bool csdf = false;     // text data instead of binary data
    bool autoRun = false;  // open the data in the viewer when the run ends
    int startup = 0;       // 1 resend view markers, 2 send the design's markers, 3 restore the display
};
struct simSignalSettings {
    bool present = false;
    bool combineData = false;
    bool autoWith = false, autoWithout = false;
    int opMode = 0;  // 1: external
};

// An open design, as the editor gives it (the root of its hierarchy).
class simDesign {
public:
    virtual ~simDesign() = default;
    virtual std::string path() const = 0;
    virtual std::string subcircuitPath() const { return {}; }
    virtual simulationResults& results() = 0;
    virtual simViewerFlags viewerFlags() const { return {}; }
    virtual simSignalSettings signalSettings() const { return {}; }
    // The netlist record says the last netlist is current.
    virtual bool netlistCurrent() const { return false; }
    // Writes the netlist for the tool: the netlister's status. *pldChanged: the programmable-logic
    // netlist changed.
    virtual int createNetlist(const simToolFiles& tool, bool subcircuit, bool* pldChanged) = 0;
    // Turns the bias-point detail setup off (the digital simulator has no bias point).
    virtual void disableBiasDetail() {}
    // Without a new netlist: the optimizer parameter file and the FPGA models. 0 goes on; -1 ends
    // the run silently; another value is reported and ends it.
    virtual int prepareModels(bool /*netlisted*/) { return 0; }
    // The model library files of the design's setups.
    virtual std::vector<std::string> modelLibraries() const { return {}; }
    // The board circuit from the layout data into `output`, with or without transmission lines:
    // 0 or a status.
    virtual int writeBoardCircuit(const std::string& /*output*/, bool /*withoutLines*/) { return 0; }
    // Replaces the simulate signals from the ".tln" file (every one, or only those selected
    // before): 0 or a status.
    virtual int selectSignalsFromLines(const std::string& /*tlnFile*/) { return 0; }
};

// The editor's side of the runs.
class simHost {
public:
    virtual ~simHost() = default;
    // The open design of a file of it (its own file, or a side file: the same path with another
    // extension), as the root of its hierarchy; null when none is open.
    virtual simDesign* findDesign(const std::string& path) = 0;
    virtual void showMessage(int /*id*/, const std::string& /*text*/) {}
    virtual void statusText(const std::string& /*text*/) {}
    virtual void busy(bool /*on*/) {}
    // Yes/No/Cancel on a text.
    enum answer { answerCancel = 0, answerYes = 1, answerNo = 2 };
    virtual int ask(const std::string& /*text*/) { return answerNo; }
    // OK/Cancel on a catalogue message: true for OK.
    virtual bool confirm(int /*id*/) { return false; }
    // A window of the simulator run as a plain program ("GAVRIN" or "KELBOR1") exists.
    virtual bool simulatorWindowExists(bool /*digital*/) { return false; }
    // Starts a program of its own: 0 or an error.
    virtual int launchProgram(const std::vector<std::string>& /*arguments*/) { return 0; }
    // The programmable-logic database check of a simulation (the synthesis tool then starts the
    // simulator): its result.
    virtual int checkPldDatabase(simDesign&, bool /*pldChanged*/) { return 0; }
    // A model library file found along the library search path, empty when none.
    virtual std::string findLibrary(const std::string& name) { return name; }
    virtual void refreshWindows(simDesign&) {}
    // Shows the bias values on the design's pages (the root design's alias file, when there is
    // one, opened in its alias client first).
    virtual void showBias(simDesign&, biasPointResults&) {}
    virtual void resendViewMarkers(simDesign&) {}
    virtual void sendMarkersToViewer(simDesign&) {}
    // Opens a window on a design file: the design, null when none.
    virtual simDesign* openDesignWindow(const std::string& /*path*/) { return nullptr; }
    // A window is current and shows the design: the extraction's design has a window.
    virtual bool hasCurrentWindow(simDesign&) { return false; }
    virtual void bringMessagesToFront(simDesign&) {}
};

struct simRunSettings {
    std::string simulator = "KelborAD";          // "simulator": GAVRIN, KELBOR or the mixed one
    std::string analogCommand = ngspiceCommand;  // "KELBORCMD"
    std::string digitalCommand = "gavrin.exe";   // "GAVRINCMD"
    std::string mixedCommand = ngspiceCommand;   // "KELBORADCMD"
    std::string viewerCommand = "ostle.exe";     // "OSTLECMD"
    bool linkedSimulator = true;                 // "WINDOWSKELBOR"
    bool biasBackAnnotate = true;                // "BiasBackAnnotate"
    std::string layoutFormat = "LARKSPAN";       // "LAYOUTFORMAT"
    int biasDigits = 3;
    // Waits: the viewer letting go of the data file, a holder saving a model library.
    int unloadWaitMs = 20000;
    int librarySaveWaitMs = 60000;
};

// The settings from the editor's configuration items. A simulator command left at the stock
// "kelbor.exe" (a program this system has not) runs the batch simulator instead.
simRunSettings loadSimRunSettings();
// Whether Simulate runs ngspice with these settings: the command of the simulator they choose (the
// analog one for "KELBOR", the digital one for "GAVRIN", else the mixed one) starts ngspice.
bool simulatesWithNgspice(const simRunSettings& settings);

class simulationRuns {
public:
    // `tools` finds the descriptions ("KELBOR", "TESSARY", the layout tool's); null: none.
    simulationRuns(toolLink& link, toolLinkPort& port, toolLinkClock& clock, simHost& host, const toolDescArray* tools,
                   simRunSettings settings);
    ~simulationRuns();
    simulationRuns(const simulationRuns&) = delete;
    simulationRuns& operator=(const simulationRuns&) = delete;

    // ---- Runs ----
    int runCreateNetlist(simDesign& design, bool subcircuit, const simToolFiles& tool, bool* pldChanged);
    int simulate(simDesign* design, const simToolFiles& tool);
    int unloadViewerData(const std::string& dataFile);
    int saveModifiedModelLibraries(simDesign& design);

    // ---- Results ----
    int onSimulationComplete(const std::string& circuitFile, int status);
    int showBiasInformation(const std::string& biasFile);
    // The merged data file, or empty when nothing was merged (a claim refused or a copy failed).
    std::string mergeWaveformData(simDesign& design);
    int startViewerOnFile(const std::string& dataFile);
    int onViewerReady(const std::string& dataFile);
    int onParasiticsExtracted(const std::string& designFile, int status);

    // ---- Simulator runs of their own ----
    // Looks at the running batch simulations; each one that ended is completed. The number still
    // running.
    int pollSimulators();
    // Polls until none runs or `timeoutMs` passed: true when none runs.
    bool waitForSimulators(int timeoutMs);
    bool isSimulating(const std::string& circuit) const;

    // The description of a tool name, null when none.
    const toolDesc* tool(const char* name) const;
    const simRunSettings& settings() const { return settings_; }

private:
    struct simulatorChoice {
        const std::string* command;
        bool digital;
        int startMessage;
    };
    simulatorChoice choice() const;
    int startViewer();
    int startSimulator(simDesign& design, const simToolFiles& tool, const simulatorChoice& which,
                       const std::string& circuit, const std::string& output, const std::string& data);

    toolLink& link_;
    toolLinkPort& port_;
    toolLinkClock& clock_;
    simHost& host_;
    const toolDescArray* tools_;
    simRunSettings settings_;
    std::vector<std::unique_ptr<ngspiceRun>> runs_;
    bool viewerAbsent_ = false;
};
