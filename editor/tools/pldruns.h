// The editor's runs for programmable logic and FPGA blocks: the netlist check the synthesis tool
// asks for, the database check before a simulation and the tool's answers, the refresh of an FPGA
// design's XNF netlist, the vendor merge step that turns it into the ".xff" file, and the
// simulation models the XNF converter makes of the FPGA blocks.
//
// The runs drive the tools through the tool link; what belongs to the editor's documents and
// windows (open designs, saving, netlisting, questions, the status bar, the progress dialog, the
// message viewer) they ask of a `pldRunHost`. Designs are named by their file.
//
// The vendor merge program is an outside program: it is started from an argument vector (no
// shell), in the xff file's folder, and waited for while the progress dialog goes on. A run the
// user cancels ends the program and removes the files it was writing.
#pragma once

#include "editor/tools/toollink.h"

#include <functional>
#include <string>
#include <vector>

// Messages of the runs (texts: pldRunMessage).
constexpr int msgErcGeneral = 2402;            // "ERC:"
constexpr int msgNoPldNetlist = 2444;          // status only
constexpr int msgUnknownCheckTool = 2637;      // status only
constexpr int msgDatabaseCheckAborted = 2638;  // "Database check aborted."
constexpr int msgFpgaModelsCancelled = 2667;   // status only
constexpr int msgNoXilinxInterface = 2668;     // "XILINX is not one of the configured interfaces."
constexpr int msgXnfTranslationErrors = 2673;  // "Error(s) occured during XNF translation"
constexpr int msgXnfLater = 2674;              // "The XNF netlist is later than "
constexpr int msgNoXnfFile = 2675;             // "Cannot find XNF file "
constexpr int msgNoXffFile = 2678;             // "Unable to generate XFF file "
constexpr int msgMergeLogErrors = 2681;        // "There were %d errors in the XNFMERGE log file (%s)..."
constexpr int msgUnknownFamily = 2682;         // "This schematic specifies an unknown Xilinx Family "
constexpr int msgMergeNotStarted = 2700;       // "Unable to run XNFMERGE.EXE..."
constexpr int msgFamilyTooShort = 2701;        // "The Xilinx family name is too short for the merge: "
constexpr int msgNetlistComplete = 29023;      // "Netlist complete."
constexpr int msgStartingSynthesis = 29126;    // "Starting Morik..."
constexpr int msgCheckingDatabase = 29116;     // "Checking Morik database..."
constexpr int msgCheckingNetlist = 29128;      // "Checking netlist..."
constexpr int msgPldCheckAborted = 29133;      // "Morik database checking aborted."
constexpr int msgSyntaxOk = 29135;             // "Syntax check successful."
constexpr int msgSyntaxErrors = 29136;         // "Errors occurred during syntax check."
constexpr int msgDatabaseUpToDate = 29137;     // "Morik database up-to-date."
constexpr int msgDatabaseErrors = 29138;       // "Errors occurred during checking of Morik database."
constexpr int msgSaveAllChanges = 29168;       // "All changes will be saved.  Continue?"
constexpr int msgCreatingFpgaModels = 29181;   // "Creating FPGA simulation models..."
constexpr int msgCreatingFpgaModel = 29182;    // "Creating FPGA simulation model: '%s'"
constexpr int msgRenetlistFpga = 29185;        // question: netlist the changed FPGA designs again
constexpr int msgTimingModel = 29187;
constexpr int msgFunctionalModel = 29188;
constexpr int msgUserXnfModel = 29189;
constexpr int msgGeneratingXff = 29202;  // "Generating XFF file with XNFMERGE...\n%s"

// The text of one of the messages above; "" for another id.
const char* pldRunMessage(int id);

// Answers of the questions the runs ask.
enum pldAnswer : int { answerNo = 0, answerYes = 1, answerCancel = 2 };

// An FPGA design's settings (its "XILINX" setup record).
struct fpgaDesignSettings {
    int mode = 1;  // 1 functional, 2 timing, 3 user-specified XNF file, 4 X-BLOX
    std::string xnfFile;
};

// One FPGA block of a design: its kind ("XILINX") and implementation file.
struct fpgaBlock {
    std::string kind;
    std::string file;
};

// What the runs ask of the editor. Every operation does nothing by default and answers 0/false.
class pldRunHost {
public:
    virtual ~pldRunHost() = default;
    // Designs.
    virtual bool isDesignOpen(const std::string& /*design*/) { return false; }
    virtual bool hasUnsavedChanges(const std::string& /*design*/) { return false; }
    // Saves the design's changed child designs (asking 29109 when `ask`): 0 or a message number.
    virtual int saveChildDesigns(const std::string& /*design*/, bool /*ask*/) { return 0; }
    virtual int saveDesign(const std::string& /*design*/) { return 0; }
    virtual bool needsSave(const std::string& /*design*/) { return false; }
    virtual bool isNetlistCurrent(const std::string& /*design*/, const std::string& /*tool*/) { return false; }
    // The "EXT" of a tool description; "" when there is none (or it has none).
    virtual std::string toolExtension(const std::string& /*tool*/) { return {}; }
    virtual bool hasToolDescriptions() { return false; }
    // True when the design has a programmable-logic netlist; its files into *files.
    virtual bool pldFiles(const std::string& /*design*/, std::vector<std::string>* /*files*/) { return false; }
    // The simulator netlist of the design for a tool description (not as a subcircuit).
    virtual int createNetlist(const std::string& /*design*/, const std::string& /*tool*/, int /*pldChanged*/) {
        return 0;
    }
    // Starts the simulation that waited for the database check.
    virtual int startPendingSimulation(const std::string& /*design*/) { return 0; }
    // FPGA designs. prepareForNetlist: an unnamed design saved, the 29168 question, children
    // saved; non-zero stops the refresh.
    virtual int prepareForNetlist(const std::string& /*design*/) { return 0; }
    virtual std::string netlistFileName(const std::string& /*design*/, const std::string& /*tool*/) { return {}; }
    // The FPGA change check: the designs that changed since their last netlist.
    virtual std::vector<std::string> changedFpgaDesigns(const std::string& /*design*/) { return {}; }
    // The "XILINX" netlist: of the changed designs only (changedOnly), or of the design.
    virtual int createFpgaNetlist(const std::string& /*design*/, bool /*changedOnly*/, bool /*renetlistAll*/) {
        return 0;
    }
    virtual std::string designAttribute(const std::string& /*design*/, const std::string& /*name*/) { return {}; }
    virtual bool isDesignFile(const std::string& /*file*/) { return false; }
    virtual bool isImplementation(const std::string& /*design*/) { return false; }
    // The settings of the block's design, held open for the read.
    virtual fpgaDesignSettings fpgaSettings(const std::string& /*design*/, const std::string& /*blockFile*/) {
        return {};
    }
    // The newest ".xtf" result of an X-BLOX implementation; "" when none.
    virtual std::string newestXtf(const std::string& /*implementation*/) { return {}; }
    // Windows: a current window that is not embedded, in an editor that has its main window.
    virtual bool hasTopLevelWindow() { return false; }
    // Questions, boxes, the status bar ("" clears it), reports at the design and to the viewer.
    virtual int ask(int /*id*/, const std::string& /*text*/) { return answerYes; }
    virtual void box(int /*id*/, const std::string& /*text*/) {}
    virtual void status(const std::string& /*design*/, const std::string& /*text*/) {}
    virtual void report(const std::string& /*design*/, int /*id*/, const std::string& /*text*/) {}
    virtual void busy(bool /*on*/) {}
    virtual int openInTextEditor(const std::string& /*file*/) { return 0; }
    // The progress dialog. pump: 0 while it goes on, 1 when the user cancelled, 2 when it was
    // closed (by a tool's answer). A new text shows the dialog again when an answer closed it,
    // so that the next block of a run has a dialog to wait in.
    virtual void openProgress(const std::string& /*text*/) {}
    virtual bool progressShown() { return false; }
    virtual void progressText(const std::string& /*text*/) {}
    virtual void closeProgress() {}
    virtual void setProgressRunning(bool /*on*/) {}
    virtual int pumpProgress() { return 2; }
};

// Configuration of the runs.
struct pldRunSettings {
    std::string synthesisCommand = "morik.exe";           // "MORIKCMD"
    std::string converterCommand = "xnf2kl.exe";          // "XNF2KLCMD"
    std::string mergeCommand;                             // the FPGA configuration's "MRGCMDLINE"
    std::function<bool(const std::string&)> knownFamily;  // the FPGA configuration's families
};
// The settings from the configuration items and the loaded FPGA configuration.
pldRunSettings loadPldRunSettings();

class pldRuns {
public:
    pldRuns(toolLink& link, pldRunHost& host, toolLinkClock& clock, pldRunSettings settings);

    // Check state: 0 idle, 1 check running, 2 check running with a simulation pending.
    int checkState() const { return checkState_; }
    void setCheckState(int state) { checkState_ = state; }

    int checkPldNetlist(const std::string& designFile, const char* tool, int* pldChanged);
    int checkPldDatabase(const std::string& design, int pldChanged, int* out);
    int onPldDatabaseChecked(const std::string& file, int status);
    int onPldSyntaxChecked(const std::string& file, int status);
    int onPldCheckEnded(int flag);

    int refreshFpgaNetlist(const std::string& design, bool force, bool ask);
    // Number of errors in the merge log, -1, or a message number.
    int runXnfMerge(const std::string& design, const std::string& fpgaDesign, const std::string& xnf,
                    std::string* mergeLog, int* errors);
    int createFpgaModels(const std::string& design, const std::vector<fpgaBlock>& blocks);

    // Merge waits: checks of the output every 200 ms; after this many unchanged log sizes in a row
    // the log is read as it is.
    static constexpr int unchangedLogChecks = 25;

private:
    void say(const std::string& design, int id, const std::string& extra = {});

    toolLink& link_;
    pldRunHost& host_;
    toolLinkClock& clock_;
    pldRunSettings settings_;
    int checkState_ = 0;
};

// Counts the lines of a merge log that begin with "ERROR" (any case); a line longer than the
// reading buffer of 1,024 bytes counts as one more error and ends the reading. -1 when the log
// cannot be opened.
int countMergeLogErrors(const std::string& log);
