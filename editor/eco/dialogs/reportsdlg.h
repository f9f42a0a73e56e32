// The Reports dialog: the entry to the bill of materials. Its first Display, Print or Save As
// builds the report (the board tool's layout netlist of the design, read into the program's
// report); Setup runs the Report Setup dialog. The netlist run and its messages are the command's,
// handed in as functions, since they need the tools and the message viewer of the program.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/eco/bomreport.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <functional>
#include <memory>
#include <string>

namespace reportsdlg {
constexpr unsigned msgNotPackaged = 23945;     // "Warning:  the schematic has not been packaged.  Continue?"
constexpr unsigned msgProductCaption = 29055;  // "Draftworks"
constexpr int netlistWarningsOnly = 2453;
}  // namespace reportsdlg

enum reportsControl : int { reportsDisplay = 501, reportsPrint = 502, reportsSetup = 503, reportsSaveAs = 504 };

// What the Reports dialog needs of the design and the program.
struct reportsContext {
    std::string designPath;  // the design's file
    // Whether the design has a packaging record.
    std::function<bool()> packaged;
    // Writes the layout netlist of the board tool ("LARKSPAN", type 4, extension ".tmp") and names
    // it: 0, 2453 (warnings only) or the run's code.
    std::function<int(std::string& netlistPath)> writeNetlist;
    // Shows the run's messages (the message list, the viewer brought to the front).
    std::function<void()> showNetlistMessages;
    // The program's report: built here when empty, dropped when the dialog goes.
    std::unique_ptr<bomReport>* programReport = nullptr;
    // Display, Print and Save As of a built report (defaults: the Bill of Materials dialog, the
    // program's printer, the save dialog).
    std::function<int(bomReport&, HWND over)> show;
    std::function<int(bomReport&)> print;
    std::function<int(bomReport&)> saveAs;
};

class mgrReports : public dlgMgr {
public:
    explicit mgrReports(reportsContext context);
    ~mgrReports() override;

    int initDialog() override;
    int apply(int id) override;

    // Builds the program's report: 0 (also when the user declined an unpackaged design, then
    // nothing was built), or the netlist run's code.
    int buildReport();
    int showReport();
    int printReport();
    int saveReportAs();
    void runSetup();

    int built() const { return built_; }

private:
    reportsContext context_;
    int built_ = 0;
};

const dlglayout::dialogLayout& reportsLayout();
void registerReportsDialog(HINSTANCE instance = 0);
