// The program's tool link and simulation runs. Made at start-up: the link goes over the bridge when
// a bridge runs (the program then has a hidden receiving window for its records); without one the
// link is still there, its requests go nowhere and the editor works alone, so a simulator that runs
// as a program of its own (the batch simulator) still runs. The runs see the program's open
// designs through `simHost`/`simDesign`; Analysis > Simulate of a design's window calls
// `simulate`, and the program's idle time (and a short timer while runs are under way) calls
// `poll`, which completes the batch runs that ended.
#pragma once

#include <memory>
#include <string>

#include "editor/tools/toollink.h"
#include "platform/base/types.h"

class schematic;
class schematicListMgr;
class simulationRuns;
struct simToolFiles;
class toolLink;

// The link's calls into the editor as the program answers them (the open designs and their windows:
// linkrequests.h); those of the runs (a simulation complete, parasitics extracted, the waveform
// viewer) go to the runs.
class programLinkAnswers : public toolLinkHost {
public:
    simulationRuns* runs = nullptr;
    void onSimulationComplete(const std::string& file, int status) override;
    void onParasiticsExtracted(const std::string& file, int status) override;
    int startViewerOnFile(const std::string& file) override;
    int onViewerReady(const std::string& file) override;
};

class programSimulation {
public:
    // `designs` the program's open designs; `owner` the window boxes are shown over (0: none).
    // `useBridge`: link over the bridge when one runs. `answers` answers the link's calls into the
    // editor (the program's `programLinkRequests`).
    programSimulation(schematicListMgr& designs, HWND owner, bool useBridge,
                      std::unique_ptr<programLinkAnswers> answers);
    ~programSimulation();
    programSimulation(const programSimulation&) = delete;
    programSimulation& operator=(const programSimulation&) = delete;

    toolLink& link();
    simulationRuns& runs();
    // True when the link is connected to a running bridge.
    bool overBridge() const;

    // Simulate of the design's hierarchy (its root): the netlist when needed and the simulator
    // started; the runs' status.
    int simulate(schematic& design);
    // The same with the routed board's extracted parasitics: the signal-integrity description's
    // circuit (its ".tln" model of the chosen signals in the netlist) run by the simulator.
    int simulateWithParasitics(schematic& design);
    // Completes the batch runs that ended: the number still running.
    int poll();
    // The Analysis Setup dialog on the root's setups: 0 confirmed, 1 cancelled.
    int setupDialog(schematic& design, HWND owner, bool digital);
    // Library and Include Files on the root's file lists (the global ones are the settings'
    // library lines): 0 confirmed, 1 cancelled.
    static int includeFilesDialog(schematic& design, HWND owner);

    // The netlister's reports of the last netlist written for a simulation.
    const std::string& lastReports() const;

private:
    int simulateWith(schematic& design, const simToolFiles& tool);
    struct impl;
    std::unique_ptr<impl> impl_;
};
