// Print, Page Setup and Export (see printdlg.h).
#include "editor/dialogs/printdlg.h"

#include "editor/dialogs/dlgpattern.h"
#include "editor/dialogs/libentrynames.h"
#include "editor/foundation/gui/commondlg.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/printersettings.h"
#include "platform/base/nocase.h"
#include "platform/ui/cursor.h"

#include <cctype>
#include <cstdio>
#include <cstring>

using namespace dlglayout;
using namespace printdlg;
using libentry::closeWith;

// Reads a leading whole number: blanks, one optional sign, then digits up to the first other
// character. "75%" gives 75, "12.5" gives 12, and null, empty or wordy text gives 0. For
// "99999999" the value stops growing at 999999, still far too large for mgrPrint::apply to accept.
long zoomTextValue(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long value = 0;
    // Bounded so that a long run of digits cannot overflow: anything that large is out of range.
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) value = value > 100000 ? value : value * 10 + (*p - '0');
    return negative ? -value : value;
}

// The unit 'm' means millimetres; any other unit is taken as inches.
const char* defaultMarginText(char unit) { return unit == 'm' ? "15" : "0.50"; }

// Returns 0 for an acceptable name, otherwise the id of the message to show. Only the last
// extension counts, in any letter case: "A.DXF" passes, "a.dxf.bak" does not.
unsigned checkExportFileName(const char* path) {
    const char* dot = path ? std::strrchr(path, '.') : nullptr;
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    // A dot before the last slash belongs to a directory: in "/out.dxf/plan" the dot is at 4 and
    // the slash at 8, so the name has no extension and is refused.
    if (!dot || (slash && slash > dot) || !plat::equalNoCase(dot + 1, "dxf")) return msgExportNameNotLegal;
    return 0;
}

// ---- Page Setup ---------------------------------------------------------------------------------------

mgrPage::mgrPage(const pageMarginsRecord& r) : dlgMgr(0), record(r) { setTemplate("DLGPAGE"); }

int mgrPage::initDialog() {
    if (record.unit == 'm')
        for (int i = 0; i < 4; ++i) setItemText(pageSetupUnitFirst + i, "mm");
    // The field ids are computed, so the four must stay consecutive from pageSetupLeft and in the
    // order of margins[]: left, top, right, bottom.
    for (int i = 0; i < 4; ++i) setItemText(pageSetupLeft + i, record.margins[i]);
    focusItem(pageSetupLeft);
    return 0;
}

// Takes the texts as typed, without checking that they are numbers; getItemText is told the size
// of each buffer.
int mgrPage::apply(int id) {
    if (id != IDOK) return 0;
    for (int i = 0; i < 4; ++i) getItemText(pageSetupLeft + i, record.margins[i], sizeof record.margins[i]);
    return 1;
}

// The dialog edits its own copy of the record, so after Cancel the caller's margins are untouched.
// Gives 1 for OK and otherwise whatever runModal returned.
int runPageSetup(pageMarginsRecord& margins, dialog* over) {
    auto* d = new mgrPage(margins);
    const int r = d->runModal(over);
    // Has to come before the delete, since the edited texts live in the dialog object. The unit is
    // not copied back because the dialog does not change it.
    if (r == IDOK) std::memcpy(margins.margins, d->record.margins, sizeof margins.margins);
    delete d;
    return r == IDOK ? 1 : r;
}

// ---- Print --------------------------------------------------------------------------------------------

mgrPrint::mgrPrint(schematic* design, int currentPage, int selectionExists, const printRecord& record)
    : mgrSelPg(design, currentPage) {
    init(record, selectionExists);
}

mgrPrint::mgrPrint(const std::vector<std::string>& titles, int currentPage, int selectionExists,
                   const printRecord& record)
    : mgrSelPg(titles, currentPage) {
    init(record, selectionExists);
}

// Shared end of both constructors. It runs after the mgrSelPg base is built because flags_ gets
// one entry per page from entryCount_.
void mgrPrint::init(const printRecord& record, int selectionExists) {
    setTemplate("DLGPRINT");
    record_ = record;
    selectionExists_ = selectionExists;
    flags_.assign(static_cast<std::size_t>(entryCount_), 0);
    // Both icons are loaded by the names that registerPrintDialogResources registers, so that
    // function has to run before a print dialog is created.
    portrait_ = LoadIcon(0, "PortIcon");
    landscape_ = LoadIcon(0, "LandIcon");
}

mgrPrint::~mgrPrint() {
    if (portrait_) DestroyIcon(portrait_);
    if (landscape_) DestroyIcon(landscape_);
}

void mgrPrint::showIcon(bool landscape) {
    // Same codes as record_.orientation: 1 for landscape, 2 for portrait.
    iconShown_ = landscape ? 1 : 2;
    setIcon(schPrintIcon, landscape ? landscape_ : portrait_);
}

int mgrPrint::initDialog() {
    // The radio button ids are computed from the record: scaling 1 or 2 checks 101 or 102,
    // orientation 1 or 2 checks 103 or 104. Other values would hit the wrong control; orientation
    // 0, for example, gives 102, a scaling button.
    checkItem(static_cast<int>(100 + record_.scaling));
    checkItem(static_cast<int>(102 + record_.orientation));
    showIcon(isItemChecked(schPrintLandscape) != 0);
    setItemText(schPrintPrinter, record_.printer);
    setItemText(schPrintZoom, record_.zoom);
    // The box starts checked whenever a selection exists, whatever record_.selectedOnly held on
    // entry.
    if (selectionExists_) checkItem(schPrintSelectedOnly);
    else disableItem(schPrintSelectedOnly);
    fillPageList();
    // Pages count from 1 and rows from 0, so page 3 selects row 2. The range test covers an empty
    // list and a page number outside it.
    const int row = pageNumber - 1;
    if (row >= 0 && row < entryCount_) {
        listSelectItem(schPrintPages, row);
        listSetCaretIndex(schPrintPages, row);
        // Set by hand, because selecting a row from code does not send the notification that leads
        // to caretRowChanged.
        flags_[static_cast<std::size_t>(row)] = 1;
    }
    focusItem(schPrintPages);
    return 0;
}

// Updates only the row with the caret, which is enough because a click in a multiple-selection
// list toggles one row. Changes to several rows at once must set flags_ themselves, as Select All
// does.
void mgrPrint::caretRowChanged() {
    const int row = listCaretIndex(schPrintPages);
    if (row < 0 || row >= entryCount_) return;
    // The flag follows the row's selection: the click that chose it sets it, the next clears it.
    flags_[static_cast<std::size_t>(row)] = listIsSelected(schPrintPages, row) ? 1 : 0;
}

void mgrPrint::runNested(int id) {
    busy = 1;  // every command waits until the nested dialog is closed
    if (id == schPrintPageSetup) {
        pageMarginsRecord m;
        m.unit = static_cast<char>(record_.unit);
        // The order must match margins[] in the page setup record. Copying in uses the size of the
        // record's buffer and copying back uses printRecord::textSize, so the two sizes have to
        // stay equal.
        char* fields[4] = {record_.left, record_.top, record_.right, record_.bottom};
        for (int i = 0; i < 4; ++i) std::memcpy(m.margins[i], fields[i], sizeof m.margins[i]);
        // pageSetup is an optional hook; if it is unset or returns anything but 1, the margins
        // stay as they were.
        if (pageSetup && pageSetup(m, this) == 1)
            for (int i = 0; i < 4; ++i) std::memcpy(fields[i], m.margins[i], printRecord::textSize);
    } else {
        // A printerSetup hook, when set, replaces the built-in printer selection dialog.
        if (printerSetup) {
            printerSetup(this);
        } else {
            auto* select = new mgrPrinterSelect();
            select->runModal(this);
            delete select;
        }
        // The settings are reloaded however the nested dialog ended, as its result is not looked
        // at. Without settings the old printer text stays.
        if (printerSettings* p = appPrinterSettings()) {
            p->loadDefault();
            std::snprintf(record_.printer, sizeof record_.printer, "%s on %s", p->deviceName.c_str(),
                          p->portName.c_str());
        }
        setItemText(schPrintPrinter, record_.printer);
    }
    // Must be reached on every path: while busy is set, onCommand drops all commands, Cancel
    // included.
    busy = 0;
    bringToFront();
}

// Validates before writing anything, so a refused OK leaves record_ unchanged and the dialog open.
// The zoom is checked even when Auto-fit is chosen.
int mgrPrint::apply(int id) {
    if (id != IDOK) return 0;
    char zoom[printRecord::textSize];
    getItemText(schPrintZoom, zoom, sizeof zoom);
    const long factor = zoomTextValue(zoom);
    if (factor < zoomLowest || factor > zoomHighest) {
        errorBoxId(msgZoomOutOfRange, window);
        focusItem(schPrintZoom);
        return 0;
    }
    record_.scaling = isItemChecked(schPrintAutoFit) ? 1 : 2;
    record_.orientation = isItemChecked(schPrintLandscape) ? 1 : 2;
    record_.selectedOnly = isItemChecked(schPrintSelectedOnly) ? 1 : 0;
    // Keeps the text as typed rather than the parsed number, so "75%" is shown again as "75%".
    std::memcpy(record_.zoom, zoom, sizeof record_.zoom);
    return 1;
}

int mgrPrint::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) {
        // Only the commands that would open another dialog or finish this one get the message; the
        // rest are ignored silently.
        if (id == schPrintPageSetup || id == schPrintPrinterSelect || id == IDOK)
            errorBoxId(msgNestedDialogOpen, window);
        return 0;
    }
    switch (id) {
    case schPrintPages:
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) caretRowChanged();
        return 0;
    case schPrintSelectedOnly:
        // Disabling the list leaves flags_ alone, so unchecking the box brings back the same page
        // choice. The result can therefore hold page flags together with selectedOnly.
        if (isItemChecked(schPrintSelectedOnly)) disableItem(schPrintPages);
        else enableItem(schPrintPages);
        return 0;
    case schPrintSelectAll:
        listSelectAll(schPrintPages, 1);
        flags_.assign(flags_.size(), 1);
        return 0;
    case schPrintLandscape: showIcon(true); return 0;
    case schPrintPortrait: showIcon(false); return 0;
    case schPrintPageSetup:
    case schPrintPrinterSelect: runNested(id); return 0;
    case IDOK: return apply(IDOK) ? closeWith(*this, IDOK) : 0;
    case IDCANCEL: return closeWith(*this, IDCANCEL);
    default: (void)lParam; return 0;
    }
}

// Either pointer may be null; flagsOut needs room for one value per page. Margins and printer name
// reach record_ as soon as their nested dialog closes, the other choices only when OK is accepted.
void mgrPrint::getResult(printRecord* recordOut, std::uint32_t* flagsOut) const {
    if (recordOut) *recordOut = record_;
    if (flagsOut)
        for (std::size_t i = 0; i < flags_.size(); ++i) flagsOut[i] = flags_[i];
}

// ---- Export -------------------------------------------------------------------------------------------

mgrSchExport::mgrSchExport(schematic* design, int currentPage, int selectionExists)
    : mgrSelPg(design, currentPage), selectedOnly(selectionExists ? 1 : 0) {
    setTemplate("DLGSCHEXPORT");
    flags_.assign(static_cast<std::size_t>(entryCount_), 0);
}

mgrSchExport::mgrSchExport(const std::vector<std::string>& titles, int currentPage, int selectionExists)
    : mgrSelPg(titles, currentPage), selectedOnly(selectionExists ? 1 : 0) {
    setTemplate("DLGSCHEXPORT");
    flags_.assign(static_cast<std::size_t>(entryCount_), 0);
}

int mgrSchExport::initDialog() {
    fillPageList();
    // Without a selection the area box cannot be used, so the first page is preselected to give OK
    // something to export. With one, the box is checked and no page is flagged.
    if (!selectedOnly) {
        disableItem(schExportSelectedOnly);
        if (entryCount_ > 0) {
            listSelectItem(schExportPages, 0);
            flags_[0] = 1;
        }
    } else {
        checkItem(schExportSelectedOnly);
    }
    focusItem(schExportPages);
    return 0;
}

// Only ever disables OK; callers enable it when something is chosen. With two pages flagged and
// one cleared, OK is left as it is.
void mgrSchExport::okFromFlags() {
    bool any = false;
    for (std::uint32_t f : flags_) any = any || f;
    if (!any && !isItemChecked(schExportSelectedOnly)) disableItem(IDOK);
}

// Until here selectedOnly tells whether a selection existed; from here on it holds the user's
// choice.
int mgrSchExport::apply(int id) {
    if (id != IDOK) return 0;
    selectedOnly = isItemChecked(schExportSelectedOnly) ? 1 : 0;
    return 1;
}

int mgrSchExport::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    switch (id) {
    case schExportPages: {
        if (code != LBN_SELCHANGE) return 0;
        const int row = listCaretIndex(schExportPages);
        if (row < 0 || row >= entryCount_) return 0;
        flags_[static_cast<std::size_t>(row)] = listIsSelected(schExportPages, row) ? 1 : 0;
        if (flags_[static_cast<std::size_t>(row)]) {
            // Single pages and the selected area exclude each other, so choosing a page clears the
            // box.
            uncheckItem(schExportSelectedOnly);
            enableItem(IDOK);
        } else {
            okFromFlags();
        }
        return 0;
    }
    case schExportSelectAll:
        listSelectAll(schExportPages, 1);
        flags_.assign(flags_.size(), 1);
        uncheckItem(schExportSelectedOnly);
        // The list may be disabled from an earlier check of the area box.
        enableItem(schExportPages);
        enableItem(IDOK);
        return 0;
    case schExportSelectedOnly:
        if (isItemChecked(schExportSelectedOnly)) {
            // Clearing the flags along with the list selection keeps getPageFlags from reporting
            // pages while the area is exported.
            flags_.assign(flags_.size(), 0);
            listSelectAll(schExportPages, 0);
            disableItem(schExportPages);
            enableItem(IDOK);
        } else {
            enableItem(schExportPages);
            // Checking the box cleared the flags, so OK goes off here until a page is picked.
            okFromFlags();
        }
        return 0;
    case IDOK: return apply(IDOK) ? closeWith(*this, IDOK) : 0;
    case IDCANCEL: return closeWith(*this, IDCANCEL);
    default: (void)lParam; return 0;
    }
}

// The array must have room for one value per page; null is ignored.
void mgrSchExport::getPageFlags(std::uint32_t* out) const {
    if (!out) return;
    for (std::size_t i = 0; i < flags_.size(); ++i) out[i] = flags_[i];
}

// ---- Layouts and strings ------------------------------------------------------------------------------

namespace {
// The unit beside a margin: the template says "in", millimetre pages show "mm" there, so the label
// has room for the wider text.
cell unitLabel(int id) { return message(id, 4, 1, "in"); }
}  // namespace

// The dialog names must match those given to setTemplate. Both page lists need LBS_MULTIPLESEL,
// since the flags follow rows that are switched on and off one by one.
std::vector<dialogLayout> printDialogLayouts() {
    const std::vector<cell> okCancel = {defButton("OK", IDOK), button("Cancel", IDCANCEL)};
    return {
        {"DLGPRINT",
         "Print",
         {{label("Current Printer:"), message(schPrintPrinter, 48, 1).over(2)},
          {label("&Pages:"), gap(), gap()},
          {list(schPrintPages, 30, 10).with(LBS_MULTIPLESEL | LBS_USETABSTOPS),
           group("Scaling", {{radio("Auto-fit:  one schematic page per printer page", schPrintAutoFit, true)},
                             {radio("User-definable zoom factor:", schPrintUserZoom)},
                             {number(schPrintZoom, 6), label("%")}})
               .over(2)},
          {check("Only Print Selected Area", schPrintSelectedOnly),
           group("Orientation", {{radio("Lan&dscape", schPrintLandscape, true), icon(schPrintIcon)},
                                 {radio("P&ortrait", schPrintPortrait), gap()}})
               .over(2)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("Select &All", schPrintSelectAll),
          button("Page &Setup...", schPrintPageSetup), button("Pr&inter Select...", schPrintPrinterSelect)}},
        {"DLGPAGE",
         "Page Setup",
         {{group("Margins", {{label("Left:"), field(pageSetupLeft, 8), unitLabel(pageSetupUnitFirst)},
                             {label("Top:"), field(pageSetupTop, 8), unitLabel(pageSetupUnitFirst + 1)},
                             {label("Right:"), field(pageSetupRight, 8), unitLabel(pageSetupUnitFirst + 2)},
                             {label("Bottom:"), field(pageSetupBottom, 8), unitLabel(pageSetupUnitFirst + 3)}})}},
         okCancel},
        {"DLGSCHEXPORT",
         "Draftworks Export",
         {{label("&Pages:")},
          {list(schExportPages, 30, 10).with(LBS_MULTIPLESEL | LBS_USETABSTOPS)},
          {check("Selected Area Only", schExportSelectedOnly)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("Select &All", schExportSelectAll)}},
    };
}

// Has to run before these dialogs are used, as it supplies their layouts, icons and message texts.
// The zoom limits are written out in the message, so a change to zoomLowest or zoomHighest needs a
// change here too.
void registerPrintDialogResources(HINSTANCE instance) {
    ui::registerStrings(
        {{msgZoomOutOfRange, "Zoom must be between 10% and 400%"},
         {msgExportFilter, "AutoCAD Files (*.dxf)|*.dxf|"},
         {msgExportExtension, ".dxf"},
         {msgExportNameNotLegal, "Export file name specified is not legal for the intended application. "},
         {msgCannotOpenFile, "Cannot open file: "},
         {msgExporting, "Exporting..."},
         {msgExportComplete, "Export complete. "}},
        instance);
    ui::registerIconName("PortIcon", instance);
    ui::registerIconName("LandIcon", instance);
    for (const dialogLayout& l : printDialogLayouts()) registerLayout(l, instance);
}
