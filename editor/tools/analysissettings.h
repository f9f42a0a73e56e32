// The six records of the analysis setup set that hold settings rather than one analysis: the
// simulator options, the library, include and stimulus-library files, the waveform viewer's data
// options, the digital implementation of simulated programmable logic, the optimizer-parameter
// value and the FPGA netlist settings. Only the options and the files write simulator commands;
// the netlisters and tool runs read the others through the set's accessors.
#pragma once

#include "editor/tools/analysissetup.h"
#include "runtime/pathname.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int msgBadOstleFormat = 2874;     // "Invalid Ostle format in analysis section: "
constexpr int msgBadInclFormat = 2887;      // "Invalid .LIB or .INCL format in analysis section:  "
constexpr int msgBadImplFormat = 2902;      // "Invalid Implementation setup format: "
constexpr int msgBadOptParamFormat = 2904;  // "Invalid Optimizer Parameters format: "
constexpr int msgBadXilinxFormat = 2925;    // "Invalid XILINX setup format: "

// Simulator options (".OPT"): seventeen switches and thirty-two valued options; only the valued
// options marked set are saved and written as commands.
class analysisSetupOPTIONS : public analysisSetup {
public:
    static constexpr int switchCount = 17;
    static constexpr int valueCount = 32;
    static const char* switchName(int i);    // null outside 0 to 16
    static const char* valueName(int i);     // null outside 0 to 31
    static const char* valueDefault(int i);  // null outside 0 to 31
    // The valued option that a name's message number (31801 + 2i) addresses; -1 for none.
    static int indexOfMessage(int number);

    analysisSetupOPTIONS();
    int switches[switchCount] = {};
    std::string values[valueCount];
    int valueSet[valueCount] = {};

    int setEnabled(int flag) override { return flag; }
    int isEnabled() const override { return 0; }
    int writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) override;
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;
};

// Library, include and stimulus-library files (".LIB", ".INC", ".STMLIB"). Each list holds file
// names, each in double quotes and followed by one blank; empty when there is none.
class analysisSetupINCL : public analysisSetup {
public:
    enum { stimulusList = 1, includeList = 2, libraryList = 0 };
    std::string includes, libraries, stimuli;

    // The names of a list: split at blanks, tabs and line feeds, double quotes honoured and removed.
    static std::vector<std::string> names(const std::string& list);
    // Adds a file to a list (1 stimulus, 2 include, any other value library) unless the list names
    // it already (without regard to case): 1 added, 0 already there.
    int addFile(const std::string& file, int kind);

    int setEnabled(int flag) override { return flag; }
    int isEnabled() const override { return 0; }
    int writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) override;
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;

private:
    std::string& list(int kind) { return kind == stimulusList ? stimuli : kind == includeList ? includes : libraries; }
};

// The waveform viewer's data options (".OSTLE").
class analysisSetupOstle : public analysisSetup {
public:
    analysisSetupOstle();    // auto-run, start-up and monitor from the configuration
    int csdf = 0;            // 1: text data file format
    int dataCollection = 0;  // 0 all (see collectAll), 1 at markers only, 2 none
    int collectAll = 1;      // with dataCollection 0: 1 all, 0 all but internal subcircuit data
    int autoRun = 1;         // 1: run the viewer after the simulation
    int startup = 2;         // 0 nothing, 1 selected markers, 2 all markers, 3 the last view
    int monitor = 0;         // 1: monitor waveforms while the simulation runs
    bool sameAs(const analysisSetupOstle& other) const;

    int setEnabled(int flag) override { return flag; }
    int isEnabled() const override { return 0; }
    int writeCommands(zfile&, const aliasClient&, const analysisReportContext&) override { return 0; }
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;
};

// The digital implementation of simulated programmable logic (".IMPL").
class analysisSetupIMPL : public analysisSetup {
public:
    analysisSetupIMPL();   // power and ground nodes from the configuration
    int implemented = 0;   // 1 when an implementation text is set
    int adLevel = 0;       // A/D interface: 0 system default, 1 to 4
    int timingMode = 0;    // 0 system default, 1 minimum, 2 typical, 3 maximum, 4 worst case
    std::string texts[3];  // implementation, power node, ground node

    int setEnabled(int flag) override { return flag; }
    int isEnabled() const override { return 1; }
    int writeCommands(zfile&, const aliasClient&, const analysisReportContext&) override { return 0; }
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;
};

// The optimizer-parameter value (".opt_param"): 0 or -1.
class analysisSetupOPTPARAM : public analysisSetup {
public:
    int value = 0;

    int setEnabled(int flag) override { return flag; }
    int isEnabled() const override { return 1; }
    int writeCommands(zfile&, const aliasClient&, const analysisReportContext&) override { return 0; }
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;
};

// The FPGA netlist settings. Target, family and netlist path are the design's, loaded into a copy
// for the FPGA settings dialog; the record saves the mode and the XNF file.
struct fpgaSettings {
    enum : std::uint8_t { functional = 1, timing = 2, userXnf = 3, functionalXblox = 4 };
    std::string target;  // "XILINX" when implemented as programmable logic
    std::string family;
    std::uint8_t mode = 0;
    std::string xnfFile;  // the user-specified XNF file (mode 3)
    pathName netlistPath;
};

// FPGA netlist settings (".XILINX").
class analysisSetupXILINX : public analysisSetup {
public:
    analysisSetupXILINX() { settings.mode = fpgaSettings::functional; }
    fpgaSettings settings;

    int setEnabled(int flag) override { return flag; }
    int isEnabled() const override { return 1; }
    int writeCommands(zfile&, const aliasClient&, const analysisReportContext&) override { return 0; }
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;
};
