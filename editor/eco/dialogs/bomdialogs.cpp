/*
 * Lays out and runs the Bill of Materials dialog and the Report Setup dialog. The first takes the
 * report's tabbed lines as a snapshot, keeps them beside the list box and paints every row from
 * that copy, so headings and text are placed from one set of tab stops. Save As and Print go back
 * to the report itself, which must outlive the dialog. Report Setup edits the BOM settings and, on
 * OK, stores them before it refreshes or creates the caller's report. Both templates have to be
 * registered before a dialog that names them runs.
 */
#include "editor/eco/dialogs/bomdialogs.h"
#include "editor/eco/dialogs/reportsdlg.h"

#include "editor/dialogs/dlgpattern.h"
#include "editor/draw/devices/printer.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/commondlg.h"
#include "platform/base/nocase.h"
#include "platform/ui/paint.h"

#include <algorithm>

using namespace dlglayout;

const dialogLayout& bomLayout() {
    // Built on the first call and returned by reference afterwards. LBS_OWNERDRAWFIXED hands the
    // painting of rows to mgrBOM::onDrawItem, while LBS_HASSTRINGS lets the list still hold the
    // added strings.
    static const dialogLayout layout{
        "DLGBOM",
        "Bill of Materials",
        {{label("Item", bomHeadings[0]), label("Count", bomHeadings[1]), label("Mfg ID", bomHeadings[2]),
          label("Attributes", bomHeadings[3]), label("RefDes", bomHeadings[4])},
         {list(bomList, 80, 16).with(LBS_USETABSTOPS | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS).over(5)}},
        {button("&Save As...", bomSaveAs), button("&Print", bomPrint), defButton("Close", IDCANCEL)}};
    return layout;
}

const dialogLayout& reportSetupLayout() {
    static const dialogLayout layout{
        "DLGRPTSU",
        "Report Setup",
        {{group("Bill of Materials", {{label("Format:"), field(setupFormat, 40)},
                                      {label("Component Description File:"), field(setupDescriptions, 40)}})},
         {group("Print Output Format", {{radio("Text", setupText, true), radio("Database", setupDatabase)}})}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Help", 599)}};
    return layout;
}

void registerReportDialogs(HINSTANCE instance) {
    registerLayout(bomLayout(), instance);
    registerLayout(reportSetupLayout(), instance);
    registerReportsDialog(instance);
}

// Gives the start of columns two to five in horizontal dialog units, a quarter of an average
// character each. With widths 8, 8, 16 and 32 the stops are 36, 68, 132 and 260; the first column
// needs none.
std::vector<int> bomTabStops() {
    return {4 * bomItemWidth + 4, 4 * (bomItemWidth + bomCountWidth) + 4,
            4 * (bomItemWidth + bomCountWidth + bomMfgWidth) + 4,
            4 * (bomItemWidth + bomCountWidth + bomMfgWidth + bomAttrWidth) + 4};
}

mgrBOM::mgrBOM(bomReport& report, std::vector<int> tabStops, std::vector<std::string> lines)
    : dlgMgr(0), report_(report), tabStops_(std::move(tabStops)), lines_(std::move(lines)) {
    setTemplate("DLGBOM");
}

int mgrBOM::initDialog() {
    setTitle("Bill of Materials");
    listSetTabStops(bomList, static_cast<int>(tabStops_.size()), tabStops_.data());
    // Rows are added in the order of lines_, because onDrawItem uses the row number as an index
    // into that vector.
    for (const std::string& line : lines_) listAddString(bomList, line.c_str());
    // The headings stand over the list's columns: each one moved to its tab stop, no wider than
    // the room left above the list.
    RECT list{};
    POINT origin{};
    POINT end{};
    if (GetWindowRect(GetDlgItem(window, bomList), &list)) {
        origin = {list.left, list.top};
        end = {list.right, list.top};
        ScreenToClient(window, &origin);
        ScreenToClient(window, &end);
    }
    // Heading 0 stays where the template put it, so heading k pairs with stop k - 1.
    for (std::size_t k = 1; k < 5 && k - 1 < tabStops_.size(); ++k) {
        HWND heading = GetDlgItem(window, bomHeadings[k]);
        RECT r{};
        if (!heading || !GetWindowRect(heading, &r)) continue;
        POINT at{r.left, r.top};
        ScreenToClient(window, &at);
        const int x = origin.x + columnX(static_cast<int>(k - 1));
        // The width is cut at the list's right edge and kept at 1 or more, so a column that starts
        // beyond the edge does not get a negative width.
        const int width = std::max(1, std::min(static_cast<int>(r.right - r.left), static_cast<int>(end.x - x)));
        SetWindowPos(heading, 0, x, at.y, width, r.bottom - r.top, SWP_NOZORDER);
    }
    focusItem(bomList);
    return 0;
}

// Save As and Print keep the dialog open; Close ends it with 2.
int mgrBOM::onCommand(int id, WPARAM, LPARAM) {
    if (id == bomSaveAs) {
        saveBillOfMaterials(report_);
        return 0;
    }
    if (id == bomPrint) {
        printBillOfMaterials(report_);
        return 0;
    }
    if (id == IDCANCEL) {
        // result carries the dialog's outcome and is set before the window ends; the 1 given to
        // EndDialog is a separate value.
        result = IDCANCEL;
        EndDialog(window, 1);
        return 1;
    }
    return 0;
}

// MapDialogRect turns the stop into pixels for this dialog's font, so the window must exist. An
// index past the last stop counts as 0 and gives 3.
int mgrBOM::columnX(int stop) {
    RECT r{stop < static_cast<int>(tabStops_.size()) ? tabStops_[static_cast<std::size_t>(stop)] : 0, 0, 0, 0};
    MapDialogRect(window, &r);
    return r.left + 3;  // the list's border and the item's own margin
}

// The lines are drawn here, each column at its tab stop (the screen's own list would place tabs
// at stops of its own).
int mgrBOM::onDrawItem(int id, DRAWITEMSTRUCT* item) {
    if (id != bomList || !item || !item->hDC) return 0;
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    // Windows sends an item number of -1 for an empty list that has the focus. The range check
    // below then skips the text, but the background and focus rectangle are still drawn.
    const int index = static_cast<int>(item->itemID);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH back = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    FillRect(dc, &r, back);
    DeleteObject(back);
    if (index >= 0 && index < static_cast<int>(lines_.size())) {
        HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(item->hwndItem, WM_GETFONT, 0, 0)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const std::string& line = lines_[static_cast<std::size_t>(index)];
        std::size_t from = 0;
        int x = r.left + 2;
        // Cuts the line at its tabs: "1\t2\tM1" puts "1" at the left margin, "2" at the first stop
        // and "M1" at the second. The piece after the last tab ends the loop, and an empty piece
        // still advances a column.
        for (int column = 0;; ++column) {
            const std::size_t tab = line.find('\t', from);
            const std::string part = line.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
            TextOut(dc, x, r.top, part.c_str(), static_cast<int>(part.size()));
            if (tab == std::string::npos) break;
            from = tab + 1;
            // Taking 1 off columnX leaves the stop plus 2 pixels, the same margin as the first
            // column has inside the row.
            x = r.left + columnX(column) - 1;
        }
        // The list's font belongs to the list, so it is selected out again and not deleted.
        SelectObject(dc, old);
    }
    if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
    return 1;
}

int mgrBOM::apply(int id) {
    if (id == IDCANCEL || id == bomPrint) return onCommand(id, 0, 0);
    return 0;
}

// The pointer may be null, in which case OK stores the settings and touches no report.
mgrReportsSetup::mgrReportsSetup(std::unique_ptr<bomReport>* report) : dlgMgr(0), report_(report) {
    setTemplate("DLGRPTSU");
}

int mgrReportsSetup::initDialog() {
    setItemText(setupFormat, cfg_BOMATTRS.value);
    setItemText(setupDescriptions, cfg_COMPDESCFILE.value);
    // Any value other than "DATABASE", compared without case, shows as Text.
    checkItem(plat::equalNoCase(cfg_BOMOUTPUTTYPE.value, "DATABASE") ? setupDatabase : setupText);
    disableItem(599);  // the dialog has no help page
    focusItem(IDOK);
    return 0;
}

int mgrReportsSetup::onCommand(int id, WPARAM, LPARAM) {
    if (id == IDOK) {
        char text[1024];
        cfg_BOMATTRS.fromString(getItemText(setupFormat, text, sizeof text));
        cfg_COMPDESCFILE.fromString(getItemText(setupDescriptions, text, sizeof text));
        cfg_BOMOUTPUTTYPE.fromString(isItemChecked(setupDatabase) ? "DATABASE" : "TEXT");
        // The settings are stored by now, which matters because both applySettings and the
        // bomReport constructor read them.
        if (report_ && *report_) {
            bomReport& r = **report_;
            r.applySettings();
            if (r.grouped) r.describeAll();  // described again, in the order they had
        } else if (report_) {
            *report_ = std::make_unique<bomReport>();
        }
        result = IDOK;
        EndDialog(window, 1);
        return 1;
    }
    if (id == IDCANCEL) {
        result = IDCANCEL;
        EndDialog(window, 1);
        return 1;
    }
    return 0;
}

int mgrReportsSetup::apply(int id) {
    onCommand(id, 0, 0);
    return 0;
}

int showBillOfMaterials(bomReport& report, HWND parent) {
    // The lines are formatted once, before the window opens; the dialog does not ask the report
    // for them again.
    auto* d = new mgrBOM(report, bomTabStops(), report.dialogLines());
    const int r = d->runModalHwnd(parent);
    delete d;
    return r;
}

// The prompt names the current form, for example "Save BOM TEXT output as". A result of 0 from
// saveTo becomes 1 here, so that it differs from the 2 of a cancelled choice; an error such as
// 1034 passes through.
int saveBillOfMaterials(bomReport& report) {
    const std::string prompt = "Save BOM " + std::string(cfg_BOMOUTPUTTYPE.value) + " output as";
    savAsRecord record;
    auto* s = new mgrSavAs(prompt.c_str(), "Bill Of Materials:  Save As", &record, 0, nullptr);
    const int r = s->runStep();
    const std::string path = r == 1 ? s->path() : "";
    delete s;
    if (r != 1) return 2;
    const int w = report.saveTo(path);
    return w ? w : 1;
}

int printBillOfMaterials(bomReport& report) {
    return report.print([](const std::string& file, const std::string&) {
        gdiPrinterSettings* printer = thePrinterSettings();
        // Having no printer counts as success, so the user gets no error for it.
        if (!printer) return 0;
        // Document name: the string "Bill of Materials Report".
        return printer->printTextFile(file.c_str(), nullptr, 31274, 0, 0);
    });
}
