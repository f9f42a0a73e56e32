// Digital stimuli of a design's interface ports. A design simulated on its own may have input or
// bidirectional ports at its top level that nothing drives; each needs a digital stimulus. The
// check counts (and reports) the ports that lack one; the generation writes a default stimulus
// for each into the design's stimulus library (".stl"), which the simulation then includes.
#pragma once

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "editor/model/symitems.h"  // msgUnlabeledPort 2908 "Unlabeled port."

constexpr int msgNoPortStimulus = 2931;         // "There is no stimulus on Interface port '%s', schematic "
constexpr int msgUnlabeledPortStimulus = 2932;  // "Unabled to generate digital stimulus for unlabeled port."

// An interface port as the stimulus operations see it.
struct stimulusPort {
    std::string label;     // empty: the port has no label
    std::string netName;   // the netlist-safe net name (at most 100 characters)
    int width = 1;         // signals at the port's pin
    char ercType = 'i';    // 'i' input, 'b' bidirectional, others are passed over
    std::string stimulus;  // the port's stimulus text
    long x = 0, y = 0;
};

// What the operations need of the design.
class stimulusDesign {
public:
    virtual ~stimulusDesign() = default;
    virtual std::string designPath() const = 0;
    virtual std::string instanceName() const = 0;
    // The interface ports of every page.
    virtual std::vector<stimulusPort> interfacePorts() = 0;
    virtual int pageCount() const = 0;
    // The interface ports of one page, loading it when it is not loaded: 0 or an error.
    virtual int pagePorts(int page, std::vector<stimulusPort>& ports) = 0;
    // The port (of the page's list, by index) takes the stimulus; page and design become modified.
    virtual void givePortStimulus(int page, std::size_t port, const std::string& stimulus) = 0;
    // After the page's ports: writes it to its temporary page file when it was modified and unloads
    // it when it was loaded for this. 0 or an error.
    virtual int finishPage(int page) = 0;
    // Adds the file to the simulation's include and stimulus files (the root's analysis setups).
    virtual void addStimulusFile(const std::string& path) = 0;
    // A message with the design's instance name at a position.
    virtual void report(int number, const std::string& text, long x, long y) = 0;
    // The program's version for the header of a new file, and the time it is written at.
    virtual int versionMajor() const = 0;
    virtual int versionMinor() const = 0;
    virtual std::time_t now() const { return std::time(nullptr); }
};

// The names of the DIGITAL ".STIMULUS <name> STIM" definitions of the file that match the wildcard
// pattern (any case): 0 (no names when the file is missing), or 805 when it cannot be read.
int readStimulusNames(const std::string& path, const std::string& pattern, std::set<std::string>& names);

// The number of input and bidirectional interface ports without a stimulus (each net once);
// reports 2908 and 2931 when `report` is set. A null path means the design's ".stl". When the
// file cannot be read its error number is returned; `status` (when given) receives it, or 0, so
// callers can tell an error from a count.
int checkPortStimuli(stimulusDesign& design, const std::string* path, bool report, int* status = nullptr);

// Appends a default stimulus to the file for each labelled input or bidirectional port whose net
// has none yet (nor is in `nets`): 0 or the last error.
int writePortStimuli(stimulusDesign& design, const std::string* path, const std::set<std::string>& nets);

// The date and time of a stimulus file's header ("%a %X %x", C locale, local time).
std::string stimulusTimeText(std::time_t when);
