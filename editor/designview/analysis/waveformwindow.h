// The results of a simulation in a window of the editor's own, drawn on the drawing layer: the
// waveform viewer of the suite does not exist on this system. One plot of the run's raw file (the
// transient run when there is one, else the AC sweep as magnitudes in dB, else the DC sweep), its
// node voltages, or those named, as traces against the sweep.
#pragma once

#include <string>
#include <vector>

#include "platform/base/window.h"

struct ngspicePlot;

struct waveformTrace {
    std::string name;  // "v(out)"
    std::vector<double> values;
};

struct waveformView {
    std::string title;  // the plot's name and the data file
    std::string xName;  // "time", "frequency", "v-sweep"
    bool logX = false;  // a frequency sweep is shown on a logarithmic axis
    std::vector<double> x;
    std::vector<waveformTrace> traces;
};

// The view of the raw file's plots: the first transient plot, else the first AC plot, else the
// first DC plot; with `wanted` (names without regard to case, "v(out)" or "out") only those
// traces, else every node voltage of the design's own nets (at most eight; a subcircuit's inner
// nodes are left out). Empty traces when the file holds none of them.
waveformView waveformsOf(const std::vector<ngspicePlot>& plots, const std::vector<std::string>& wanted,
                         const std::string& dataFile);

// Run Ostle (F12): the root design's data file in the waveform window, with the nets named (all
// when none). 0; 1 after a box when the design has no results yet.
class schematic;
int showDesignWaveforms(schematic& design, HWND owner, const std::vector<std::string>& nets = {});

// Markers > Show All and Show Selected: the program's trace link, installed at start in place of
// the suite's waveform viewer. A batch of added traces opens the waveform window of their data set
// with the node voltages they name ("V(OUT)": the net OUT); deletions change nothing there.
class markerTraceLink;
markerTraceLink& waveformTraceLink();

// Opens a window of the view (a second call for the same data file shows the same window with
// the new view). The window; 0 when it could not be made.
HWND openWaveformWindow(const waveformView& view, HWND owner);
// The view a waveform window shows; null for another window.
const waveformView* waveformViewOf(HWND window);
