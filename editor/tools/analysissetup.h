// Analysis setup records: one class per simulation analysis. A record keeps the settings of its
// analysis, reads and writes them as lines of the "@analysis" section of the schematic file, and
// writes its analysis command into the circuit file the simulator reads. The set
// (analysisset.h) owns one record of each kind and uses them only through this base class.
//
// Record lines: a header line of the record's keyword and its integers, then one continuation
// line "+<index> <text>" per non-empty text field. Text fields have no length limit.
#pragma once

#include <string>
#include <vector>

class aliasClient;
class zfile;

// Message numbers of the records.
constexpr int msgAnalysisSectionFormat = 2828;  // "Improper analysis section format "
constexpr int msgSourceDeviceMissing = 2840;    // "Source device does not exist:"
constexpr int msgBadACFormat = 2861;            // "Invalid AC/Noise format in analysis section: "
constexpr int msgBadTranFormat = 2862;          // "Invalid Transient/Fourier format in analysis section: "
constexpr int msgBadDCFormat = 2863;            // "Invalid DC/SENS format in analysis section: "
constexpr int msgBadMCFormat = 2864;            // "Invalid MC/WCASE format in analysis section: "
constexpr int msgBadSaveBiasFormat = 2865;      // "Invalid SAVEBIAS format in analysis section: "
constexpr int msgBadLoadBiasFormat = 2866;      // "Invalid LOADBIAS format in analysis section: "
constexpr int msgBadStepFormat = 2867;          // "Invalid STEP format in analysis section: "
constexpr int msgBadTempFormat = 2868;          // "Invalid TEMP format in analysis section: "
constexpr int msgBadTFFormat = 2872;            // "Invalid TF format in analysis section: "
constexpr int msgBadOPFormat = 2873;            // "Invalid OP format in analysis section: "
constexpr int msgBadSensFormat = 2880;          // "Invalid SENS format in analysis section:"
constexpr int msgCommandTooLong = 2919;         // "Analysis setup - line too long"
constexpr int msgCommandFieldMissing = 2920;    // "Analysis setup - missing field"

// Where the messages of reading and of the commands go: the design's message-viewer link and
// its name (handed to reportMessageAt, editor/netlist/aliasclient.h).
struct analysisReportContext {
    void* link = nullptr;
    std::string objectName;
};

// Lines of a schematic file read whole, whatever their length.
class analysisLines {
public:
    explicit analysisLines(zfile& file) : file_(file) {}
    // The next line. Raw: as it stands, its line ending kept. Otherwise lines beginning with "#",
    // Ctrl-Z or a line feed are skipped, the text is cut at its first CR or LF, and lines left
    // empty are skipped. False at the end of the file (or on a read error, kept in error()).
    bool next(std::string& line, bool raw);
    int error() const { return error_; }

private:
    zfile& file_;
    int error_ = 0;
};

class analysisSetup {
public:
    virtual ~analysisSetup() = default;

    // When the flag differs from the stored one, stores it and marks the record defined.
    virtual int setEnabled(int flag);
    virtual int isEnabled() const { return enabled_; }

    // The analysis command(s) into the circuit file; nothing when not enabled. Returns 0, a file
    // error (at once), or the first failure reported (after the command is written).
    virtual int writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) = 0;

    // `line` holds the record's header line (its ending may still be on it). Reads the header and
    // the continuation lines; `line` then holds the next line not consumed. False at the end of the
    // file. A format error sets `status` to the kind's message number and leaves in `line` the line
    // at which reading stopped.
    virtual bool readLine(analysisLines& lines, std::string& line, int& status) = 0;

    // The record lines; nothing when the record is not defined. 0 or the first file error.
    virtual int writeRecord(zfile& file) const = 0;

    bool isDefined() const { return defined_ != 0; }
    void setDefined() { defined_ = 1; }

protected:
    int defined_ = 0;
    int enabled_ = 0;
};

// One sweep block of a DC or parametric sweep.
struct analysisSweep {
    int enabled = 0;
    int sweepType = 0;     // 0 linear, 1 octave, 2 decade, 3 value list
    int variable = 0;      // 0 voltage source, 1 temperature, 2 current source, 3 model parameter, 4 global parameter
    std::string texts[8];  // name, model type, model name, parameter, start, end, increment, value list
};

// AC sweep and noise (".AC").
class analysisSetupAC : public analysisSetup {
public:
    analysisSetupAC();
    int sweepType = 1;  // 1 linear, 2 octave, 3 decade
    int noiseEnabled = 0;
    // points, start frequency, end frequency, noise output variable, noise input source, interval
    std::string texts[6];

    int writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) override;
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;
};

// DC sweep (".DC"): a primary and a nested sweep block.
class analysisSetupDC : public analysisSetup {
public:
    analysisSetupDC();
    analysisSweep blocks[2];

    int setEnabled(int flag) override;
    int isEnabled() const override { return blocks[0].enabled; }
    int writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) override;
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;
};

// Transient and Fourier (".TRAN").
class analysisSetupTRAN : public analysisSetup {
public:
    analysisSetupTRAN();
    int detailedBias = 0;
    int skipBias = 0;
    int fourierEnabled = 0;
    // print step, final time, no-print delay, step ceiling, Fourier centre frequency, Fourier
    // output variables, number of harmonics
    std::string texts[7];

    int writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) override;
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;
};

// Monte Carlo and worst case (".MC").
class analysisSetupMC : public analysisSetup {
public:
    analysisSetupMC();
    int analysis = 2;      // 2 Monte Carlo, 1 worst case
    int analysisType = 1;  // 1 AC, 2 DC, 3 transient
    int function = 1;      // 1 YMAX, 2 MAX, 3 MIN, 4 RISE_EDGE, 5 FALL_EDGE
    int mcList = 0;
    int mcOutput = 1;  // 1 none, 2 all, 3 first n, 4 every n, 5 runs list
    int wcOutputAll = 0;
    int wcVary = 1;       // 1 DEV, 2 LOT, 3 BOTH
    int wcDirection = 1;  // 1 HI, other LOW
    int wcList = 0;
    // runs, output variable, range low, range high, threshold, seed, output value, (kept), devices
    std::string texts[9];

    int writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) override;
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;
};

// Save bias point (".SAVEBIAS").
class analysisSetupSBIAS : public analysisSetup {
public:
    int noSubcktDC = 0;
    int noSubcktOP = 0;
    int noSubcktTran = 0;
    int repeat = 0;
    std::string texts[17];  // see the indices in the writer

    int writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) override;
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;
};

// Load bias point (".LOADBIAS").
class analysisSetupLBIAS : public analysisSetup {
public:
    std::string fileName;

    int writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) override;
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;
};

// Parametric sweep (".STEP"): one sweep block.
class analysisSetupPARAM : public analysisSetup {
public:
    analysisSetupPARAM();
    analysisSweep block;

    int setEnabled(int flag) override;
    int isEnabled() const override { return block.enabled; }
    int writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) override;
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;
};

// Temperature (".TEMP").
class analysisSetupTEMP : public analysisSetup {
public:
    std::string temperatures = "27";

    int writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) override;
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;
};

// Transfer function (".TF").
class analysisSetupTF : public analysisSetup {
public:
    std::string outputVariable;
    std::string inputSource;

    int writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) override;
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;
};

// Bias point detail (".OP"): enabled by default.
class analysisSetupOP : public analysisSetup {
public:
    analysisSetupOP() { enabled_ = 1; }

    int writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) override;
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;
};

// Sensitivity (".SENS").
class analysisSetupSENS : public analysisSetup {
public:
    std::string outputVariables;

    int writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) override;
    bool readLine(analysisLines& lines, std::string& line, int& status) override;
    int writeRecord(zfile& file) const override;
};
