// The Reports dialog (see reportsdlg.h).
#include "editor/eco/dialogs/reportsdlg.h"

#include "editor/eco/dialogs/bomdialogs.h"
#include "editor/foundation/gui/msgboxes.h"

#include <filesystem>
#include <system_error>

using namespace dlglayout;
using namespace reportsdlg;

// Runs a modal dialog whose report buttons share one report, built on first use. While built_ is
// 0, apply() calls buildReport(), then hands the report behind the caller's programReport pointer
// to the context's show, print or saveAs function; the constructor fills in those left empty. A
// failed netlist run ends the dialog, whereas a declined packaging question leaves it open with
// built_ still 0, so the next press asks again.
mgrReports::mgrReports(reportsContext context) : dlgMgr(0), context_(std::move(context)) {
    setTemplate("DLGRPT");
    if (!context_.show) context_.show = showBillOfMaterials;
    if (!context_.print) context_.print = printBillOfMaterials;
    if (!context_.saveAs) context_.saveAs = saveBillOfMaterials;
}

mgrReports::~mgrReports() {
    // The next Reports dialog builds afresh.
    if (context_.programReport) context_.programReport->reset();
}

int mgrReports::initDialog() {
    focusItem(reportsDisplay);
    return 0;
}

int mgrReports::buildReport() {
    // Without a packaged function the question is skipped. Declining returns 0 just as success
    // does, so callers must check built_ to tell them apart.
    if (context_.packaged && !context_.packaged() &&
        askYesNoId(msgNotPackaged, msgProductCaption, window, 1) != answerYes)
        return 0;
    std::string netlist;
    const int code = context_.writeNetlist ? context_.writeNetlist(netlist) : 0;
    // The netlist is the build's scratch file beside the design: gone once read, or once the run
    // failed.
    auto dropNetlist = [&netlist] {
        // The error_code overload keeps a failed removal from throwing out of the dialog.
        std::error_code ignored;
        if (!netlist.empty()) std::filesystem::remove(netlist, ignored);
    };
    if (code == netlistWarningsOnly) {
        if (context_.showNetlistMessages) context_.showNetlistMessages();
    } else if (code != 0) {
        dropNetlist();
        return code;
    }
    if (context_.programReport) {
        // Setup may already have made a report here before the first build; it is then loaded
        // into, not replaced.
        if (!*context_.programReport) *context_.programReport = std::make_unique<bomReport>();
        if (const int rc = (*context_.programReport)->load(netlist, context_.designPath))
            errorBoxIdAppend(static_cast<unsigned>(rc), nullptr);
    }
    dropNetlist();
    // Set also after a load that failed: Display, Print and Save As show what was read.
    built_ = 1;
    return 0;
}

int mgrReports::showReport() {
    // programReport may be null, in which case built_ can be 1 with no report to show, hence both
    // tests.
    bomReport* r = context_.programReport ? context_.programReport->get() : nullptr;
    return r && built_ ? context_.show(*r, window) : 0;
}

int mgrReports::printReport() {
    bomReport* r = context_.programReport ? context_.programReport->get() : nullptr;
    return r && built_ ? context_.print(*r) : 0;
}

int mgrReports::saveReportAs() {
    bomReport* r = context_.programReport ? context_.programReport->get() : nullptr;
    return r && built_ ? context_.saveAs(*r) : 0;
}

void mgrReports::runSetup() {
    // Setup gets the owning pointer itself, since its OK creates a report when there is none.
    auto* d = new mgrReportsSetup(context_.programReport);
    d->runModal(this);
    delete d;
}

int mgrReports::apply(int id) {
    switch (id) {
    case reportsDisplay:
    case reportsPrint:
    case reportsSaveAs:
        // With Save As pressed and a run answering 2402, the dialog ends with 501, Display's id,
        // not 504.
        if (!built_ && buildReport() != 0) {
            // The command brings the message viewer with the run's messages to the front.
            result = reportsDisplay;
            return -1;
        }
        focusItem(IDCANCEL);
        if (!built_) return 0;
        if (id == reportsDisplay) showReport();
        else if (id == reportsPrint) printReport();
        else saveReportAs();
        return 0;
    case reportsSetup: runSetup(); return 0;
    default: return 1;
    }
}

const dialogLayout& reportsLayout() {
    // Static, so the reference handed out stays valid after the call.
    static const dialogLayout layout{
        "DLGRPT",
        "Reports",
        {{label("Bill of Materials Report"), button("&Display", reportsDisplay), button("&Print...", reportsPrint),
          button("&Setup...", reportsSetup), button("Save &As...", reportsSaveAs)}},
        {button("&Close", IDCANCEL)},
        buttonPlace::below};
    return layout;
}

void registerReportsDialog(HINSTANCE instance) {
    ui::registerStrings({{msgNotPackaged, "Warning:  the schematic has not been packaged.  Continue?"},
                         {msgProductCaption, "Draftworks"}},
                        instance);
    registerLayout(reportsLayout(), instance);
}
