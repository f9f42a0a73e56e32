// The two dialogs of the reports: the Bill of Materials (the report's lines in a list with its
// column headings, Save As and Print) and the Report Setup (the BOMATTRS columns, the component
// description file and the form Save As writes).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/dialogs/dlglayout.h"
#include "editor/eco/bomreport.h"
#include "editor/foundation/gui/dlgmgr.h"

// Control ids.
constexpr int bomList = 401;
constexpr int bomSaveAs = 501;
constexpr int bomPrint = 502;
constexpr int bomHeadings[5] = {601, 602, 603, 604, 605};
constexpr int setupFormat = 301;
constexpr int setupDescriptions = 302;
constexpr int setupText = 101;
constexpr int setupDatabase = 102;

const dlglayout::dialogLayout& bomLayout();
const dlglayout::dialogLayout& reportSetupLayout();
// Registers both templates and the Reports dialog (after the screen started, as every dialog layout).
void registerReportDialogs(HINSTANCE instance = 0);

class mgrBOM : public dlgMgr {
public:
    // The list's tab stops (dialog units) and lines; the report answers Save As and Print.
    mgrBOM(bomReport& report, std::vector<int> tabStops, std::vector<std::string> lines);
    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int apply(int id) override;
    int onDrawItem(int id, DRAWITEMSTRUCT* item) override;

private:
    // Where a column after a tab stop begins, in pixels from the list's left edge.
    int columnX(int stop);
    bomReport& report_;
    std::vector<int> tabStops_;
    std::vector<std::string> lines_;
};

class mgrReportsSetup : public dlgMgr {
public:
    // `report`: the Reports dialog's report, made here on OK when it has none.
    explicit mgrReportsSetup(std::unique_ptr<bomReport>* report = nullptr);
    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int apply(int id) override;

private:
    std::unique_ptr<bomReport>* report_;
};

// The report's tab stops in the dialog: four per character of the column widths.
std::vector<int> bomTabStops();
// Runs the Bill of Materials dialog over the parent (bomReport::show).
int showBillOfMaterials(bomReport& report, HWND parent);
// Save As over the dialog: the path the user chooses, written in the form BOMOUTPUTTYPE names.
// 1 when written, 2 when nothing was chosen, or the writing's code.
int saveBillOfMaterials(bomReport& report);
// Prints the text report on the program's printer (nothing without one): 0 or 822.
int printBillOfMaterials(bomReport& report);
