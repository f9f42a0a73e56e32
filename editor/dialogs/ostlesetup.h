// The waveform viewer's setup sheet ("Ostle Setup Options"): the start-up page, the data-collection
// page and the checkpoint page, as the values their controls stand for and the rules that tie them
// together. The start-up page's "Monitor waveforms" and the data page's text format exclude each
// other; the data page's Voltages at "At Markers Only" disables Digital; the checkpoint page offers a
// window per working schematic only while open checkpoints are loaded automatically.
#pragma once

#include <string>

namespace ostleSetup {

// The choices of the five combos; Power, Digital and Noise have no "At Markers Only".
enum collect { all = 0, allButInternal = 1, atMarkers = 2, none = 3 };
constexpr const char* collectNames[4] = {"All", "All but Internal Subcircuits", "At Markers Only", "None"};

struct startPage {
    int autoRun = 0;    // 0 run after simulation, 1 monitor waveforms, 2 do not auto-run
    int atStartup = 1;  // 0 restore last session, 1 all markers, 2 selected markers, 3 none
    bool monitorEnabled = true;
};

struct dataPage {
    int textFormat = 0;  // -1 not available, 0 off, 1 on
    bool textFormatEnabled = true;
    int choice[5] = {all, all, all, all, all};  // Voltages, Currents, Power, Digital, Noise
    bool digitalEnabled = true;
    bool modified = false;
};

struct checkpointPage {
    int autoLoad = 0;    // -1 not available, 0 off, 1 on
    int windowMode = 2;  // 0 one window, 1 per working schematic with its checkpoints, 2 per schematic
    bool autoLoadEnabled = true;
    bool perWorkingEnabled = true;
};

class sheet {
public:
    startPage start;
    dataPage data;
    checkpointPage checkpoint;

    // Opening the pages: the data page's combos from the mask (the first set bit of each class, "All"
    // when none or when the class has no such entry), then the coupling rule; the start page's
    // monitor choice off while the text format is on; the checkpoint page by its auto-load state.
    void open(unsigned mask);
    // The start page's auto-run radios (0, 1, 2).
    void chooseAutoRun(int choice);
    // The text-format box clicked.
    void setTextFormat(bool on);
    // A combo's list closed on a choice (class 0..4, choice by collect).
    void chooseCollect(int cls, int choice);
    // The auto-load box clicked and the window radios.
    void setAutoLoad(bool on);
    void chooseWindowMode(int mode);
    // The data page accepted: one bit per class.
    unsigned mask() const;

private:
    void couple();
};

// Whether the class's combo offers the choice (only Voltages and Currents offer markers only).
bool offers(int cls, int choice);

}  // namespace ostleSetup
