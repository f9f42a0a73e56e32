// Shows one dialog on the screen, the sample ("sample-pin"), the do-not-show question
// ("check-4-line") or one of dlgshowmore.h, and prints a line: its name, its size in pixels, whether every native
// control shows its whole text and whether the controls keep clear of each other and of the dialog's edges. The dialog
// is photographed (<folder>/<dialog>-<suffix>.png) and closed with Cancel. One dialog a run: a second top-level dialog
// of the same process is not painted again under Xvfb here (the screen keeps the first one's pixels), which would spoil
// its picture.
//
//     editor_dialogs_sample <folder for the PNGs> <name suffix> <dialog>
#include "editor/dialogs/dlgresources.h"
#include "editor/dialogs/questions.h"
#include "editor/dialogs/tests/dialogcheck.h"
#include "editor/dialogs/tests/dlgshowmore.h"
#include "editor/dialogs/tests/designshow.h"
#include "editor/dialogs/tests/optionshow.h"
#include "editor/dialogs/tests/pageshow.h"
#include "editor/dialogs/tests/pkgshow.h"
#include "editor/dialogs/tests/propshow.h"
#include "editor/dialogs/tests/analysisshow.h"
#include "editor/dialogs/tests/sampledlg.h"
#include "editor/libraries/symlib.h"
#include "platform/base/msgloop.h"
#include "platform/base/window.h"
#include "platform/ui/dialog.h"
#include "platform/wx/presentation.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string g_folder, g_suffix, g_name, g_which;
int g_shown = 0, g_good = 0;

void inspect(HWND dlg) {
    ++g_shown;
    if (dialogcheck::inspect(dlg, g_name, g_folder + "/" + g_name + "-" + g_suffix + ".png")) ++g_good;
}

bool showOne(HWND helper, const std::string& which);

LRESULT helperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP) {
        // Inside the message loop, as the dialogs run in the editor.
        showOne(hwnd, g_which);
        PostQuitMessage(0);
        return 0;
    }
    if (msg != WM_TIMER) return DefWindowProc(hwnd, msg, wParam, lParam);
    dialogcheck::inspectTopDialogOnTick(hwnd, inspect);
    return 0;
}

void show(HWND helper, const std::string& name, const std::function<void()>& run) {
    g_name = name;
    SetTimer(helper, 1, 200, nullptr);
    run();
    KillTimer(helper, 1);
}

bool showOne(HWND helper, const std::string& which) {
    std::unique_ptr<libsymdef> symbol = makeSampleSymbol();
    if (which == "check-4-line") {
        show(helper, "check-4-line", [] {
            auto* q = new mgrCheck(msgCannotUndoLosesUndo, 0, 1);
            q->runModalHwnd(0);
            delete q;
        });
    } else if (which == "sample-pin") {
        show(helper, "sample-pin", [&] {
            auto* d = new mgrSamplePin(symbol.get(), symbol->body->pins.pinAt(0));
            d->runModalHwnd(0);
            delete d;
        });
    } else if (std::find(designDialogNames().begin(), designDialogNames().end(), which) != designDialogNames().end()) {
        show(helper, which, [&] { runDesignDialog(which); });
    } else if (std::find(analysisDialogNames().begin(), analysisDialogNames().end(), which) !=
               analysisDialogNames().end()) {
        show(helper, which, [&] { runAnalysisDialog(which); });
    } else if (std::find(optionDialogNames().begin(), optionDialogNames().end(), which) != optionDialogNames().end()) {
        show(helper, which, [&] { runOptionDialog(which); });
    } else {
        auto shown = [helper](const std::string& name, const std::function<void()>& run) { show(helper, name, run); };
        return showPropertyDialogs(which, shown) || showPageDialogs(which, shown) || showMoreDialogs(which, shown) ||
               showPackageEditDialogs(which, shown);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!wxui::start(argc, argv)) return 1;
    g_folder = argc > 1 ? argv[1] : ".";
    g_suffix = argc > 2 ? argv[2] : "screen";
    g_which = argc > 3 ? argv[3] : "sample-pin";
    // After the screen started: the layouts measure the font it draws with.
    registerDialogResources();
    dlglayout::registerLayout(samplePinLayout());
    WNDCLASS wc;
    wc.lpfnWndProc = helperProc;
    wc.lpszClassName = "DialogsSampleShow";
    RegisterClass(&wc);
    HWND helper = CreateWindowEx(0, "DialogsSampleShow", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    PostMessage(helper, WM_APP, 0, 0);
    wxui::runMessageLoop();
    std::printf("dialogs shown: %d, right: %d\n", g_shown, g_good);
    DestroyWindow(helper);
    wxui::stop();
    return g_shown == 1 && g_good == 1 ? 0 : 2;
}
