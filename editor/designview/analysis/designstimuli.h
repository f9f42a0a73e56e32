// The digital stimuli of a root design's interface ports, over the open design: the ports of its
// pages (read when not loaded, and kept loaded when a port took a stimulus, so the next save writes
// them), the stimulus given as the port's STIMULUS attribute, findings through the check reporter.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "editor/document/portstimuli.h"

class port;
class schematic;

class designStimuli : public stimulusDesign {
public:
    explicit designStimuli(schematic& root) : root_(root) {}
    std::string designPath() const override;
    std::string instanceName() const override;
    std::vector<stimulusPort> interfacePorts() override;
    int pageCount() const override;
    int pagePorts(int page, std::vector<stimulusPort>& ports) override;
    void givePortStimulus(int page, std::size_t index, const std::string& stimulus) override;
    int finishPage(int page) override;
    // The library stays out of the simulation's include files: the circuit writer for ngspice
    // refuses a digital stimulus library, which would stop every later run.
    void addStimulusFile(const std::string&) override {}
    void report(int number, const std::string& text, long x, long y) override;
    int versionMajor() const override;
    int versionMinor() const override;

private:
    schematic& root_;
    int page_ = -1;             // the page whose ports were listed last (counted from 0)
    std::vector<port*> ports_;  // its interface ports, in the order listed
    std::set<int> loadedHere_;  // pages read for the listing (counted from 0)
    bool pageChanged_ = false;  // a port of the page took a stimulus
};
