// The Analysis and Tools commands of a design's window that lead into the netlister and the tools:
// Create Netlist, Create Subcircuit, Create LVS Netlist, Setup, Simulate, Edit Stimuli, Run Layout
// Editor, Back Annotate and its log. Each checks that the design is saved, saves the hierarchy
// when needed, clears the message viewer's list, shows its status texts, runs the netlist or tool
// operation, brings the message viewer forward on problems and saves the root design afterwards,
// since the runs record their status in it.
//
// What the bodies need of the program and the tools comes through `analysisCommandHost`, so that
// the result rules can be tested against a fake netlister and tool link. Results: 0 success, 1
// stopped early, or the operation's message number.
#pragma once

#include <string>

namespace analysiscmd {

constexpr int msgNetlistAborted = 2431;        // "Netlisting aborted."
constexpr int msgErcWarning = 2453;            // "ERC Warning:"
constexpr int msgDatabaseCheckAborted = 2638;  // "Database check aborted."
constexpr int msgUnableToStartApplication = 2641;
constexpr int msgNoUnprocessedBackAnnotation = 29452;  // "No unprocessed back annotation were found."
constexpr int msgBackAnnotationSuccessful = 29453;     // "Successful back annotation."

constexpr const char* textMustSave = "New draftworks must first be saved.";
constexpr const char* textMustSaveForNetlist = "New draftworks must be saved prior to netlisting";
constexpr const char* textMustSaveForStimuli = "New draftworks must be saved so that a stimulus library can be created";
constexpr const char* textRunningErc = "Running ERC...";
constexpr const char* textErcComplete = "ERC complete.";
constexpr const char* textCreatingNetlist = "Creating netlist...";
constexpr const char* textCreatingHierarchicalNetlist = "Creating hierarchical netlist...";
constexpr const char* textCreatingLvsNetlist = "Creating LVS netlist...";
constexpr const char* textNetlistComplete = "Netlist complete.";
constexpr const char* textNetlistAborted = "Netlisting aborted.";
constexpr const char* textDatabaseCheckAborted = "Morik database checking aborted.";
constexpr const char* textNoLayoutEditor = "No layout editor has been configured";
constexpr const char* textUpdateNetlist = "Do you want to update the netlist?    ";
constexpr const char* textUndefinedLayoutFormat = "Undefined layout format chosen: ";
constexpr const char* textLogNotFound = "Back annotation log not found: ";
constexpr const char* textNoSimulatorFile = "Not written yet (Create Netlist or Simulate writes it): ";
constexpr const char* textNoLayoutNetlist = "Not written yet (Create Layout Netlist writes it): ";
constexpr const char* textLogNotSupported = "Back annotation log not supported with ";
constexpr const char* textStartingStimulusEditor = "Starting Stimulus Editor...";
constexpr const char* textUnableToStartStimulusEditor = "Unable to start Stimulus Editor";
constexpr const char* textStartingLayoutEditor = "Starting Larkspan...";
constexpr const char* textHandingBoardOver = "Writing the board for pcb-rnd...";
constexpr const char* textNotPackaged =
    "Warning:  the schematic has not been packaged.  Do you want to package it?    ";
constexpr const char* textAppendPageNumber =
    "The Restricted Operation 'Append Page number to wire labels' option is enabled.\nThis option should not be "
    "enabled for draftworks that are to be simulated.\nUse Options\\Restricted Operations to disable this option.";
constexpr const char* textPortsWithoutStimulus =
    "There were %d top level input/bidirectional interface port(s) without stimulus.  Do you want to Run Wavor, "
    "Continue or Cancel?";

// The netlist flavours of `runCreateNetlist`: the simulator description's own type, the
// layout-versus-schematic type (6) and the subcircuit type (7), set for the run and put back.
// withParasitics: the simulator netlist of the signal-integrity description, the routed board's
// extracted lines of the chosen signals in it.
enum class netlistKind { simulator, lvs, subcircuit, layout, withParasitics };

}  // namespace analysiscmd

// What the commands need of the program, the netlister and the tools.
class analysisCommandHost {
public:
    virtual ~analysisCommandHost() = default;
    // The window's design has a file name; the root design's path ("" without one).
    virtual bool hasFileName() = 0;
    virtual std::string rootPath() = 0;
    // The window's design is its hierarchy's root.
    virtual bool isRoot() { return true; }
    // Shows the text and saves the design under a name: true when it has one afterwards.
    virtual bool saveUnderName(const std::string& text) = 0;
    // Saves the hierarchy: 0 goes on, anything else (a failure or the user's No) ends.
    virtual int saveHierarchy() = 0;
    // Saves the root design with its own path: 0 or an error.
    virtual int saveRoot() = 0;
    virtual void clearMessages() {}
    virtual void status(const std::string& /*text*/) {}
    virtual void bringViewerToFront() {}
    // A message number (and text) in an error box.
    virtual void showError(int /*id*/, const std::string& /*text*/) {}
    // Questions: Yes/No (true for Yes), OK/Cancel (true for OK), three buttons (0, 1, 2).
    virtual bool askYesNo(const std::string& /*text*/) { return false; }
    virtual bool askOkCancel(const std::string& /*text*/) { return false; }
    virtual int askThree(const std::string& /*text*/) { return 2; }
    // A question whose three buttons carry the words it asks with: the button pressed (0, 1, 2;
    // 2 also for Escape and the close box).
    virtual int askChoice(const std::string& /*text*/, const std::string& /*first*/, const std::string& /*second*/,
                          const std::string& /*third*/) {
        return 2;
    }
    // A configuration item's text ("simulator", "LAYOUTFORMAT", "LARKSPANCMD", "TEXTEDITCMD").
    virtual std::string setting(const std::string& key) = 0;
    // The digital-logic simulator's transient setup is enabled with a final time above 0.
    virtual bool transientReady() { return true; }
    // The Analysis Setup dialog: 0 confirmed, 1 cancelled.
    virtual int runSetupDialog(bool /*digital*/) { return 0; }
    // The netlister through the tool runs (`runCreateNetlist`) on the root design (or, for a
    // subcircuit, the window's design): its status. *fpgaParts: the run met FPGA sub-designs.
    virtual int createNetlist(analysiscmd::netlistKind kind, bool* fpgaParts) = 0;
    // The electrical rule check of the netlister on the root design: 0 when it found nothing,
    // 2453 for warnings only, else its error.
    virtual int ruleCheck() { return 0; }
    // After a netlist: the synthesis database check (batch flag set) and the FPGA merge.
    virtual int checkPldDatabase() { return 0; }
    virtual int mergeFpga() { return 0; }
    // The simulation run (netlist and simulator start): its status.
    virtual int simulate() { return 0; }
    // The same with the routed board's extracted parasitics (the signal-integrity description).
    virtual int simulateWithParasitics() { return analysiscmd::msgUnableToStartApplication; }
    // Top-level input and bidirectional interface ports without a stimulus, when the root's
    // restricted option asks for the warning; -1 when the option is off.
    virtual int portsWithoutStimulus() { return -1; }
    // The root's option to generate the stimuli of those ports is on; the generation itself into
    // the stimulus library: 0 or an error.
    virtual bool generatesPortStimuli() { return false; }
    virtual int generatePortStimuli(const std::string& /*library*/) { return 0; }
    // The root's option "Append Page number to wire labels" is on.
    virtual bool appendsPageNumbers() { return false; }
    // A stimulus editor program is reachable (through the tool link); without one the stimulus
    // library is edited as text.
    virtual bool stimulusEditorReachable() { return true; }
    // The stimulus editor linked or started: 0 or the start error. Told to open a file: 0 or error.
    virtual int startStimulusEditor() { return 0; }
    virtual int openInStimulusEditor(const std::string& /*file*/) { return 0; }
    // The root's include setup takes the file.
    virtual void includeFile(const std::string& /*file*/) {}
    // The program's design-file version numbers (written into a new stimulus library).
    virtual int formatMajor() { return 16; }
    virtual int formatMinor() { return 6; }
    // The layout tool description of that name exists: its netlist extension ("" when none).
    virtual bool layoutFormat(const std::string& /*name*/, std::string* /*ext*/) { return false; }
    virtual bool netlistCurrent(const std::string& /*tool*/) { return false; }
    virtual bool hasPackagingRecord() { return true; }
    virtual int package() { return 0; }
    // Runs an outside program with a file (`launchWithFile`): 0 or an error.
    virtual int launchWithFile(const std::string& /*command*/, const std::string& /*file*/) { return 0; }
    // The board for pcb-rnd written from the root design with the "LAYOUTFORMAT" description
    // (`writeBoardHandover`): the run's status; *file names the file.
    virtual int writeBoardHandover(std::string* /*file*/) { return 1; }
    // The layout editor linked or started through the tool link and told to open the file.
    virtual int startLayoutEditor(const std::string& /*command*/, const std::string& /*file*/) { return 0; }
    // The back-annotation run for the root design with the tool's name: its result.
    virtual int runBackAnnotation(const std::string& /*tool*/, const std::string& /*changeFile*/) { return 0; }
    // The Back Annotate dialog: false for Cancel.
    virtual bool chooseBackAnnotation(std::string* /*tool*/, std::string* /*changeFile*/) { return false; }
};

// Analysis > Electrical Rule Check: the check's result (0 nothing found).
int electricalRuleCheck(analysisCommandHost& host);
// Analysis > Create Netlist.
int createNetlistCommand(analysisCommandHost& host);
// Tools > Create Subcircuit.
int createSubcircuitCommand(analysisCommandHost& host);
// Analysis > Create LVS Netlist.
int createLvsNetlistCommand(analysisCommandHost& host);
// Analysis > Setup (`runSetup`): 0 confirmed, 1 cancelled.
int runSetup(analysisCommandHost& host);
// Analysis > Simulate (`runSimulate`); withParasitics: the signal-integrity panel's "Simulate w/
// Parasitics", the same steps over the netlist with the extracted parasitics.
int runSimulate(analysisCommandHost& host, bool withParasitics = false);
// Analysis > Edit Stimuli: the root's stimulus library, made when missing, included and opened in
// the stimulus editor; or, when no stimulus editor is reachable, opened as text in the settings'
// text editor (and not included: ngspice reads no stimulus library).
int editStimuli(analysisCommandHost& host);
// A new stimulus library: the two comment lines naming the file, the time and the program's
// version. 0 or errno.
int writeStimulusLibrary(const std::string& path, int major, int minor);
// Tools > Create Layout Netlist (`createLayoutNetlist`) with the given or the configured format.
int createLayoutNetlist(analysisCommandHost& host, const std::string& format);
// Tools > Run Layout Editor. A "LARKSPANCMD" that starts pcb-rnd (its program named pcb-rnd, with
// or without a folder) is given the board in pcb-rnd's own netlist form, whatever the format:
// the hierarchy saved, packaging offered as Create Layout Netlist offers it, the board written
// (`writeBoardHandover`) and its file put in place of "%f" (`launchWithFile`).
int runLayoutEditor(analysisCommandHost& host);
// The command line starts pcb-rnd.
bool startsPcbRnd(const std::string& commandLine);
// Tools > Back Annotate (`backAnnotate`): a given tool and change file, or the dialog's.
int backAnnotate(analysisCommandHost& host, const std::string& tool, const std::string& changeFile, bool silent);
// Tools > Browse Back Annotation Log (`browseBackAnnotationLog`).
int browseBackAnnotationLog(analysisCommandHost& host);
// The command line that opens a text file: the settings' text editor ("TEXTEDITCMD"); without one
// the user's $VISUAL (else $EDITOR) in a terminal window, else the desktop's opener (xdg-open).
std::string textEditorCommand(const std::string& configured);
// Tools > Browse Netlist: the root's layout netlist (its path with the "LAYOUTFORMAT"
// description's extension) in the text editor, as Examine Netlist opens the simulator's. A file
// not written yet is said (1).
int browseLayoutNetlist(analysisCommandHost& host);
// Examine Netlist and Examine Output: the root's simulator netlist (".net") or listing (".out")
// in the text editor (`textEditorCommand`). A file not written yet is said (1).
int examineSimulatorFile(analysisCommandHost& host, const char* extension);
