// The board-flow commands of a design's window: Tools > Package, Configure Layout Editor, Browse
// Netlist, View Package Definition, the layout highlight (Ctrl+K), Back Annotate with its dialogs,
// File > Reports, and the programmable-logic and FPGA commands. The netlist and tool runs behind
// them are the analysis commands' host (designanalysishost.h); what is the window's (dialogs,
// boxes, the status line, repaints) is here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"

class designAnalysisHost;
class designPageView;
class schematic;
namespace ui {
class View;
}
struct schState;

namespace boardcmd {
constexpr const char* textPackaging = "Packaging schematic...";
constexpr const char* textPackagingComplete = "Packaging complete.";
constexpr const char* textAnnotating = "Annotating schematic...";
constexpr const char* textAnnotationComplete = "Annotation complete.";
constexpr const char* textUnannotating = "Unannotating schematic...";
constexpr const char* textUnannotationComplete = "Unannotation complete.";
constexpr const char* textPackagingLost = "Any packaging information will be deleted.Continue?    ";
constexpr const char* textNoPackageInfo = "No part is selected with package info";
constexpr const char* textLibrariesReconfigured =
    "Warning:  libraries will be re-configured.  If you have used symbols specific to family %s, you will get "
    "'Symbol Not Found' errors and have to fix up the schematic.";
constexpr const char* textNoXilinxInterface = "XILINX is not one of the configured interfaces.";
constexpr const char* textNoXilinxSubdesigns =
    "This design does not contain any XILINX subdesigns.  Use Tools/FPGA Settings to specify the correct target and "
    "family.";
// The layout format whose change file is applied when its design is opened.
constexpr const char* autoBackAnnotationTool = "LARKSPAN";
}  // namespace boardcmd

// The board-flow commands as the design window's table names them, run on the window's design
// (nothing without one), with the window's analysis host over it where they netlist or ask.
namespace boardbody {
void package(ui::View& view, UINT id, int repeat);
void layoutNetlist(ui::View& view, UINT id, int repeat);
void backAnnotate(ui::View& view, UINT id, int repeat);
void runMorik(ui::View& view, UINT id, int repeat);
void runXactstep(ui::View& view, UINT id, int repeat);
void highlight(ui::View& view, UINT id, int repeat);
void fpgaSettings(ui::View& view, UINT id, int repeat);
void reports(ui::View& view, UINT id, int repeat);
void configureLayout(ui::View& view, UINT id, int repeat);
void browseNetlist(ui::View& view, UINT id, int repeat);
void runTessary(ui::View& view, UINT id, int repeat);
void findXilinxNet(ui::View& view, UINT id, int repeat);
void createAllXnf(ui::View& view, UINT id, int repeat);
void runOptimizer(ui::View& view, UINT id, int repeat);
void useOptimizedParams(ui::View& view, UINT id, int repeat);
void viewPackageDefinition(ui::View& view, UINT id, int repeat);
}  // namespace boardbody

// The change-order preview list of the board tool's translator: the program's dialog (installed
// once by the program through `installDesignWindowHooks`).
void installEcoPreview();

// Tools > Back Annotate on the window's design: the Back Annotate dialog (layout tool and change
// file), the tool's translator over the root (the board tool's preview list and ".blg" report),
// the log shown. The run's result.
// With a tool and a change file given (the tool link's request of a layout tool), no dialog and
// no save first: the run on that file, its log shown.
int backAnnotateCommand(designPageView& view, schState& st, designAnalysisHost& host, const std::string& tool = {},
                        const std::string& changeFile = {}, bool silent = false);

// Opening a root design with the board tool as the layout format ("LAYOUTFORMAT"): the change
// file the board tool left beside the design (its description's ECOEXT) is applied as Back
// Annotate applies it, without the dialog. The change file; "" when nothing applies (another
// format, no description of it, no such file).
std::string autoBackAnnotationFile(const schematic& design);
// 0 when nothing applies, else the run's result.
int autoBackAnnotate(designPageView& view, schState* st, designAnalysisHost& host);

// Ctrl+K, the layout highlight: the selected parts' references sent to the suite's board tool
// through the tool link. Only that tool takes a selection: with another layout format, or without
// the board tool running, the command says so. 0 when something was sent.
int highlightInLayout(designPageView& view, schState& st, designAnalysisHost& host);

// Tools > FPGA Settings: the design's XILINX setup in the FPGA Settings dialog (target, family,
// simulation model, the user's XNF file), stored in the design on OK. A new target is the
// design's implementation; a new family has the design's libraries reconfigured for it (the
// family's libraries of the FPGA configuration in place of the old family's), after a warning
// when the design had a family whose symbols it may use. 0, 1 for Cancel, or the failure.
int fpgaSettingsCommand(designPageView& view, schState& st);
// Its dialog over the design's setups with the configured FPGA families (fpgasettingscmd.cpp: the
// dialogs' and the FPGA configuration's headers cannot meet in one source); the target and family
// chosen on OK.
int fpgaSettingsDialog(designPageView& view, schematic& design, const std::vector<std::string>& families,
                       std::string* target, std::string* family);

// What a back-annotation may change in the root design (its instance values and its
// cross-reference), taken before the run and put back when the run fails half way, so that the
// design is as it was (the run saved it just before).
class backAnnotationSnapshot {
public:
    explicit backAnnotationSnapshot(schematic& root);
    ~backAnnotationSnapshot();
    backAnnotationSnapshot(const backAnnotationSnapshot&) = delete;
    backAnnotationSnapshot& operator=(const backAnnotationSnapshot&) = delete;
    // Puts the root's instance values and cross-reference back (the loaded pages of the root and
    // of the designs below show them anew).
    void restore();

private:
    schematic& root_;
    std::vector<class attribute*> targets_;  // owned copies
    std::string xref_;                       // the cross-reference's text, when it had a work file
    bool hadXref_ = false;
};

// File > Reports on the window's design: the Reports dialog over the root (its bill of materials
// from the board tool's netlist of the root, Report Setup, Display, Print and Save As).
int reportsCommand(designPageView& view, schState& st, designAnalysisHost& host);

// The XILINX sub-designs of the root: the root itself when it is implemented as XILINX logic,
// else each schematic file (".sch" or no extension; "*" names none) the XILINX implementations of
// the hierarchy name, once, found beside the root when relative.
std::vector<std::string> xilinxSubdesignFiles(schematic& root);

// The XILINX sub-design the user chooses among several (the Select Xilinx Sub Design dialog); ""
// for Cancel (fpgasettingscmd.cpp).
std::string chooseXilinxSubdesign(designPageView& view, const std::vector<std::string>& files);

// Tools > Find Xilinx Net: a net of a XILINX sub-design found by its name (the Find Xilinx Net
// dialog), selected and shown in a window of that design, the status line saying whether it was
// found (fpgasettingscmd.cpp). 0 when found, -1 otherwise.
int findXilinxNetCommand(designPageView& view, schState& st);

// Tools > Run Tessary: the signal-integrity panel over the root's "@tessary" settings (the layout
// netlist of the layout format, the routed board, the tool's setup), its buttons writing the
// tool's control file and starting the tool, or saying which program is missing; the settings
// stored in the design on OK (tessarycmd.cpp). 0, 1 when it stopped early or was cancelled.
int runTessaryCommand(designPageView& view, schState& st, designAnalysisHost& host);

// Tools > Package on the window's design: the Package dialog, the packager (or the numbering, or
// its removal) over the root, the root saved. 0, 1 when it stopped early, or the run's message.
int packageCommand(designPageView& view, schState& st, designAnalysisHost& host);

// The analysis host of a design's window over the design (its boxes, questions and status line).
std::unique_ptr<designAnalysisHost> makeWindowAnalysisHost(designPageView& view, schematic& design);

// The window's design just opened: its board tool's change file applied (boardcommands.h). 0 when
// nothing applies, else the back-annotation run's result.
int autoBackAnnotate(designPageView& view);
