// The dialogs of the schematic editor's output commands: Print (`mgrPrint`, pages, scaling,
// orientation and the printer), Page Setup (`mgrPage`, the four margins, also opened by the symbol
// editor's Print dialog) and Export (`mgrSchExport`, the pages or the selected area written to a
// drawing exchange file). Print and Export show the page list of Select Page with one flag per page.
// What is printed or written is the commands' business; the dialogs show, check and hand back.
#pragma once

#include "editor/dialogs/pagedlg.h"
#include "editor/dialogs/symdefdlg.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace printdlg {
constexpr unsigned msgZoomOutOfRange = 13072;   // "Zoom must be between 10% and 400%"
constexpr unsigned msgExportFilter = 29318;     // "AutoCAD Files (*.dxf)|*.dxf|"
constexpr unsigned msgExportExtension = 29317;  // ".dxf"
constexpr unsigned msgExportNameNotLegal = 2662;
constexpr unsigned msgCannotOpenFile = 805;    // "Cannot open file: "
constexpr unsigned msgExporting = 29178;       // "Exporting..."
constexpr unsigned msgExportComplete = 29179;  // "Export complete. "
constexpr int zoomLowest = 10;
constexpr int zoomHighest = 400;
}  // namespace printdlg

// The print command's settings, copied whole into the Print dialog and out again.
struct printRecord {
    static constexpr int textSize = 100;
    std::uint32_t unit = 'i';        // 'i' inch, 'm' millimetre
    std::uint32_t scaling = 0;       // 1 auto-fit, 2 user zoom factor
    std::uint32_t orientation = 0;   // 1 landscape, 2 portrait
    std::uint32_t selectedOnly = 0;  // print only the selected area
    char printer[textSize] = {};     // "%s on %s" of device and port
    char zoom[textSize] = {};        // percent, decimal
    char left[textSize] = {}, top[textSize] = {}, right[textSize] = {}, bottom[textSize] = {};
};

// The zoom text read as a whole number the way the Print dialog reads it: leading blanks and a sign
// allowed, reading stops at the first other character, no digits give 0.
long zoomTextValue(const char* text);
// A margin as shown when the setting is empty: "0.50" on inch pages, "15" on millimetre pages.
const char* defaultMarginText(char unit);

enum schPrintControl : int {
    schPrintAutoFit = 101,
    schPrintUserZoom = 102,
    schPrintLandscape = 103,
    schPrintPortrait = 104,
    schPrintSelectedOnly = 201,
    schPrintZoom = 301,
    schPrintPages = 401,
    schPrintSelectAll = 501,
    schPrintPageSetup = 502,
    schPrintPrinterSelect = 503,
    schPrintPrinter = 601,
    schPrintIcon = 1001
};

// ---- Page Setup ---------------------------------------------------------------------------------------

// Its record is the symbol editor's `pageMarginsRecord`: margins[0..3] are left, top, right, bottom.
enum pageSetupControl : int {
    pageSetupLeft = 301,
    pageSetupTop = 302,
    pageSetupRight = 303,
    pageSetupBottom = 304,
    pageSetupUnitFirst = 601
};

class mgrPage : public dlgMgr {
public:
    explicit mgrPage(const pageMarginsRecord& record);
    int initDialog() override;
    int apply(int id) override;

    pageMarginsRecord record;
};

// Runs Page Setup over the dialog: 1 when OK stored the margins into `margins`. A `pageSetupRunner`,
// so the symbol editor's Print dialog opens the same one.
int runPageSetup(pageMarginsRecord& margins, dialog* over);

// ---- Print --------------------------------------------------------------------------------------------

class mgrPrint : public mgrSelPg {
public:
    mgrPrint(schematic* design, int currentPage, int selectionExists, const printRecord& record);
    // The same from the page titles (element n - 1 the title of page n).
    mgrPrint(const std::vector<std::string>& titles, int currentPage, int selectionExists, const printRecord& record);
    ~mgrPrint() override;

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    // The record and one flag per page (entryCount() words) into the caller's storage.
    void getResult(printRecord* recordOut, std::uint32_t* flagsOut) const;

    // The Page Setup dialog (default runPageSetup) and the printer setup (default the program's
    // printer choice, mgrPrinterSelect), each run over this dialog.
    pageSetupRunner pageSetup = runPageSetup;
    std::function<void(dialog* over)> printerSetup;

    const printRecord& record() const { return record_; }
    const std::vector<std::uint32_t>& pageFlags() const { return flags_; }
    int iconShown() const { return iconShown_; }  // 1 landscape, 2 portrait

private:
    void init(const printRecord& record, int selectionExists);
    void showIcon(bool landscape);
    void caretRowChanged();
    void runNested(int id);

    int selectionExists_ = 0;
    printRecord record_;
    std::vector<std::uint32_t> flags_;
    HICON portrait_ = 0;
    HICON landscape_ = 0;
    int iconShown_ = 0;
};

// ---- Export -------------------------------------------------------------------------------------------

enum schExportControl : int { schExportSelectedOnly = 201, schExportPages = 401, schExportSelectAll = 501 };

class mgrSchExport : public mgrSelPg {
public:
    mgrSchExport(schematic* design, int currentPage, int selectionExists);
    mgrSchExport(const std::vector<std::string>& titles, int currentPage, int selectionExists);

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    // One flag per page into out (entryCount() words).
    void getPageFlags(std::uint32_t* out) const;
    std::uint32_t selectedOnly = 0;  // in: a selection exists; out: the tick of 201

private:
    void okFromFlags();
    std::vector<std::uint32_t> flags_;
};

// The export command's file check: 0 when the name's extension is "dxf" (any case), else 2662.
unsigned checkExportFileName(const char* path);

std::vector<dlglayout::dialogLayout> printDialogLayouts();
void registerPrintDialogResources(HINSTANCE instance = 0);
