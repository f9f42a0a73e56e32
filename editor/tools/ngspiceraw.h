// The raw data file ngspice writes (binary, or text with SPICE_ASCIIRAWFILE): one plot per
// analysis run, one after the other (a run per temperature appends its own).
#pragma once

#include <string>
#include <vector>

struct ngspicePlot {
    std::string name;                    // "Operating Point", "AC Analysis", "Transfer Function"...
    std::vector<std::string> variables;  // "frequency", "v(out)", "i(v_v1)"...
    bool complex = false;
    // values[variable][point]; the imaginary parts of a complex plot in imaginary.
    std::vector<std::vector<double>> values, imaginary;
    // The index of a variable (without regard to case); -1 when the plot has none.
    int find(const std::string& variable) const;
};

// The plots of the file; empty when it cannot be read. A plot cut short keeps the points it has.
std::vector<ngspicePlot> readNgspiceRaw(const std::string& path);
