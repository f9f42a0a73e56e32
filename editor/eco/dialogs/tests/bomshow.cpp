// Shows the Bill of Materials ("bom"), the Report Setup ("setup") or the Reports ("reports") dialog on the screen with
// the reports' fixture design and prints a line: its name, its size in pixels, whether every native control shows its
// whole text and whether the controls keep clear of each other and of the dialog's edges. The dialog is photographed
// (<folder>/<dialog>-<suffix>.png) and closed.
//
//     editor_eco_dialogs_show <folder for the PNGs> <name suffix> <bom|setup|reports>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor/dialogs/dlgresources.h"
#include "editor/dialogs/tests/dialogcheck.h"
#include "editor/eco/dialogs/bomdialogs.h"
#include "editor/eco/dialogs/reportsdlg.h"
#include "editor/foundation/cfgcatalogue.h"
#include "platform/base/msgloop.h"
#include "platform/base/window.h"
#include "platform/ui/dialog.h"
#include "platform/wx/presentation.h"
#include "testsupport/paths.h"

namespace {

std::string g_folder, g_suffix, g_which;
int g_shown = 0, g_good = 0;
std::unique_ptr<bomReport> g_report;

void inspect(HWND dlg) {
    ++g_shown;
    if (dialogcheck::inspect(dlg, g_which, g_folder + "/" + g_which + "-" + g_suffix + ".png")) ++g_good;
}

LRESULT helperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP) {
        SetTimer(hwnd, 1, 200, nullptr);
        if (g_which == "bom") {
            showBillOfMaterials(*g_report, 0);
        } else if (g_which == "reports") {
            auto* d = new mgrReports(reportsContext{});
            d->runModalHwnd(0);
            delete d;
        } else {
            auto* d = new mgrReportsSetup(&g_report);
            d->runModalHwnd(0);
            delete d;
        }
        KillTimer(hwnd, 1);
        PostQuitMessage(0);
        return 0;
    }
    if (msg != WM_TIMER) return DefWindowProc(hwnd, msg, wParam, lParam);
    dialogcheck::inspectTopDialogOnTick(hwnd, inspect);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!wxui::start(argc, argv)) return 1;
    g_folder = argc > 1 ? argv[1] : ".";
    g_suffix = argc > 2 ? argv[2] : "screen";
    g_which = argc > 3 ? argv[3] : "bom";
    cfg_BOMATTRS.fromString("@PKGTYPE,@VALUE,Desc: @DESC");
    cfg_COMPDESCFILE.fromString("parts");
    cfg_LIBPATH.fromString(BOM_FIXTURES);
    g_report = std::make_unique<bomReport>();
    if (g_report->load(std::string(BOM_FIXTURES) + "design.lnl", "amp.sch")) return 1;
    registerDialogResources();
    registerReportDialogs();
    WNDCLASS wc;
    wc.lpfnWndProc = helperProc;
    wc.lpszClassName = "ReportDialogsShow";
    RegisterClass(&wc);
    HWND helper = CreateWindowEx(0, "ReportDialogsShow", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    PostMessage(helper, WM_APP, 0, 0);
    wxui::runMessageLoop();
    std::printf("dialogs shown: %d, right: %d\n", g_shown, g_good);
    DestroyWindow(helper);
    wxui::stop();
    return g_shown == 1 && g_good == 1 ? 0 : 2;
}
