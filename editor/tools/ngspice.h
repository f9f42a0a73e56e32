// The free circuit simulator that stands in for the suite's simulator on this system. It runs the
// suite's flat netlists in batch mode: its listing becomes the design's ".out" file, its raw file
// the data file, and the operating point of its listing the design's ".1op" bias-point file, so
// that the editor's bias display shows the simulator's own values.
//
// The simulator reads a "$" after a blank as the start of a comment; generated net names for it
// use a template without one.
#pragma once

#include "platform/base/process.h"

#include <memory>
#include <string>
#include <vector>

struct netlistTool;

// The simulator command by default, and the net-name template that the simulator reads whole.
constexpr const char* ngspiceCommand = "ngspice -b";
constexpr const char* ngspiceNetTemplate = "N_%04ld";

// Statuses of a finished run, as the suite's simulator reports them: 0 done, 5 failed.
constexpr int simStatusDone = 0;
constexpr int simStatusFailed = 5;

// True when a simulator command line starts this simulator (its program's file name).
bool isNgspiceCommand(const std::string& commandLine);

// The netlist description for this simulator: generated net names from its template where the
// design keeps the suite's default (or none), and no waveform-viewer line nor ".EXTERNAL" port
// lines (control lines the simulator refuses; the layout-versus-schematic netlist, which ngspice
// never reads, keeps its port lines). A template the design set itself stays. A simulation keeps
// the currents into the devices' terminals for the bias display. Global nets keep their names,
// declared by a ".global" line (the simulator reads "$G_..." after a blank as a comment).
void adaptToolForNgspice(netlistTool& tool);

// The argument vector of one batch run: the command split into words, then the listing, the raw
// data file and the circuit, each one argument.
std::vector<std::string> ngspiceArguments(const std::string& commandLine, const std::string& circuit,
                                          const std::string& output, const std::string& data);

// One operating-point value of the listing: a node's volts (or a pin's amperes).
struct ngspiceNodeValue {
    std::string name;
    double volts = 0;
};
// The node voltages of the first operating-point table of a listing (the bias point, or the
// initial solution of a transient run); branch currents are left out.
std::vector<ngspiceNodeValue> ngspiceOperatingPoint(const std::string& listing);
// The node voltages of the first operating point of a raw file's plots (currents left out).
struct ngspicePlot;
std::vector<ngspiceNodeValue> ngspiceRawOperatingPoint(const std::vector<ngspicePlot>& plots);
// One current of the operating point: the device as the simulator names it, the index of its
// terminal (the order of the nodes on the device's line) and the amperes flowing into it.
struct ngspiceTerminalCurrent {
    std::string device;
    int terminal = 0;
    double amps = 0;
};
// The terminal currents of the run's first operating point (the bias point, else the first point
// of a transient run): the branch currents of sources and inductors and the device currents that
// `.OPTIONS SAVECURRENTS` asks for. A device of two terminals gives its current into the first and
// the opposite into the second; a transistor each terminal's own.
std::vector<ngspiceTerminalCurrent> ngspiceRawCurrents(const std::vector<ngspicePlot>& plots);
// The currents into the part pins: the devices' terminals named as the design names its pins
// ("R1:1", "HB1.R10:2"), through the devices and pins of the run's alias file (a terminal is the
// pin the file lists at its place). Currents of devices the file does not know are left out.
std::vector<ngspiceNodeValue> pinCurrents(const std::vector<ngspiceTerminalCurrent>& currents,
                                          const std::string& aliasFile);
// Writes the values as a bias-point file (the format the bias display reads): node voltages, then
// the pin currents; true when written.
bool writeBiasPointFile(const std::string& path, const std::string& title, const std::vector<ngspiceNodeValue>& values,
                        const std::vector<ngspiceNodeValue>& currents = {});

// The first error the simulator wrote into its listing ("Error ...", "ERROR: ...", "... error"),
// with the line after it when that names what is at fault; for a bare "fatal error" the reason
// ngspice gave before it ("Undefined parameter [rtop] (Netlist line no. 3)"); empty when it wrote
// none.
std::string ngspiceFirstError(const std::string& listing);

// One run of the simulator as a program of its own, in the circuit's folder.
class ngspiceRun {
public:
    ngspiceRun(std::string circuit, std::string output, std::string data, std::string biasFile);
    // 0 or the start's errno value. `textData`: the data file is written as text.
    int start(const std::string& commandLine, bool textData = false);
    // True when the program has ended (then `status()` is final).
    bool ended();
    // Waits up to `timeoutMs` for the end; true when it has ended.
    bool waitForEnd(int timeoutMs);
    // After the end: 0 when the program succeeded (the operating point of its listing, when it
    // has one, written as the bias-point file with the pin currents of its raw file, named through
    // the alias file beside the circuit), else 5 (no bias-point file). A run whose listing
    // holds an error has failed whatever its exit code.
    int status() const { return status_; }
    // After a failed run: the first error line of its listing, or the exit code.
    const std::string& failure() const { return failure_; }
    const std::string& circuit() const { return circuit_; }
    const std::string& output() const { return output_; }

private:
    void finish(int exitCode);

    std::string circuit_, output_, data_, bias_;
    plat::Process process_;
    bool ended_ = false;
    int status_ = simStatusFailed;
    std::string failure_;
};
