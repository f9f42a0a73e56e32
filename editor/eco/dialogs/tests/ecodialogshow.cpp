// Shows one back-annotation dialog on the screen, the preview list with a few records ("preview")
// or the Back Annotate dialog ("bkann"), checks that every native control shows its whole text and
// keeps inside the dialog clear of the others (group boxes aside), photographs it and closes it with
// Cancel. It prints "shown <name> <w>x<h> fits=<0|1> clear=<0|1> png=<path>".
//
//     editor_eco_backann_show <folder for the PNGs> <name suffix> <dialog>
#include "editor/dialogs/dlgresources.h"
#include "editor/dialogs/tests/dialogcheck.h"
#include "editor/eco/dialogs/ecodialogs.h"
#include "editor/eco/ecomessages.h"
#include "editor/foundation/gui/foundation_resources.h"
#include "editor/tools/tooldesc.h"
#include "platform/base/msgloop.h"
#include "platform/base/window.h"
#include "platform/ui/dialog.h"
#include "platform/wx/presentation.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string g_png, g_name, g_which;
bool g_good = false;

void inspect(HWND dlg) { g_good = dialogcheck::inspect(dlg, g_name, g_png); }

void showDialog() {
    if (g_which == "preview") {
        trowECOWriter records;
        records.deleteComponent("U7");
        records.addPinSwap("U1", "1", "2");
        records.changeFootprint("C4", "CK06");
        records.addComponent("74LS00", "SO14", "U12");
        records.addAttributeToComponent("U12", "TOL", "5%");
        auto* d = new mgrECOLst(&records, ecomsg::previewCaption, 0, 4237, 1, nullptr, nullptr, 1);
        d->runModalHwnd(0);
        delete d;
    } else {
        toolDesc board("LARKSPAN"), pads("PADS");
        board.setEcoExt(".bco");
        pads.setEcoExt(".eco");
        backAnnotateRecord record;
        record.tools = {&board, &pads};
        std::snprintf(record.toolName, sizeof record.toolName, "LARKSPAN");
        auto* d = new mgrBkAnn(record);
        d->designPath = "/home/user/designs/alu.sch";
        d->runModalHwnd(0);
        delete d;
    }
}

LRESULT helperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP) {
        // Inside the message loop, as the dialogs run in the editor.
        SetTimer(hwnd, 1, 200, nullptr);
        showDialog();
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
    const std::string folder = argc > 1 ? argv[1] : ".";
    const std::string suffix = argc > 2 ? argv[2] : "screen";
    g_which = argc > 3 ? argv[3] : "preview";
    g_name = g_which;
    g_png = folder + "/eco-" + g_which + "-" + suffix + ".png";
    // After the screen started: the layouts measure the font it draws with.
    registerFoundationResources(0);
    registerDialogResources();
    registerEcoDialogResources();
    WNDCLASS wc;
    wc.lpfnWndProc = helperProc;
    wc.lpszClassName = "EcoDialogShow";
    RegisterClass(&wc);
    HWND helper = CreateWindowEx(0, "EcoDialogShow", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    PostMessage(helper, WM_APP, 0, 0);
    wxui::runMessageLoop();
    DestroyWindow(helper);
    wxui::stop();
    return g_good ? 0 : 2;
}
