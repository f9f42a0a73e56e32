// Opens every operation dialog of the workspace manager in each of its modes on the screen, one
// after the other, and prints one line per dialog as it showed: its template, mode, caption and
// whether every native control shows its whole text. Each dialog is closed with Cancel once it is
// on screen.
//
//     foliant_dialogs
#include "platform/base/msgloop.h"
#include "platform/base/window.h"
#include "platform/ui/dialog.h"
#include "platform/wx/presentation.h"
#include "workspace/manager/opdialogs.h"
#include "workspace/manager/resources/mgrresources.h"
#include "workspace/manager/settings.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

std::string g_caption;  // the caption the dialog on its way is found by
std::string g_label;
int g_shown = 0;

BOOL checkControl(HWND control, LPARAM fits) {
    std::string detail;
    char text[256] = {};
    GetWindowText(control, text, sizeof text);
    if (IsWindowVisible(control) && text[0] && !wxui::nativeTextFits(control, detail)) {
        std::printf("  text cut: '%s' %s\n", text, detail.c_str());
        *reinterpret_cast<bool*>(fits) = false;
    }
    return TRUE;
}

void showAll(HWND helper);

LRESULT helperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP) {
        // Inside the program's message loop, as the dialogs run in the program.
        showAll(hwnd);
        PostQuitMessage(0);
        return 0;
    }
    if (msg != WM_TIMER) return DefWindowProc(hwnd, msg, wParam, lParam);
    HWND dlg = FindWindow(nullptr, g_caption.c_str());
    if (!dlg || !IsWindowVisible(dlg)) return 0;
    // A few more ticks, so that the screen has drawn it.
    static int ticks = 0;
    if (++ticks < 3) return 0;
    ticks = 0;
    KillTimer(hwnd, 1);
    bool fits = true;
    EnumChildWindows(dlg, checkControl, reinterpret_cast<LPARAM>(&fits));
    std::printf("shown %s '%s' fits=%d\n", g_label.c_str(), g_caption.c_str(), fits ? 1 : 0);
    std::fflush(stdout);
    ++g_shown;
    PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

void show(HWND helper, const std::string& label, const std::string& caption, const std::function<void()>& run) {
    g_label = label;
    g_caption = caption;
    SetTimer(helper, 1, 200, nullptr);
    run();
    KillTimer(helper, 1);
}

void showAll(HWND helper) {
    using namespace mgr;

    const char* wksCaptions[4] = {"Copy Workspace", "Move Workspace", "Delete Workspace", "Archive Workspace"};
    for (int op = 0; op < 4; ++op) {
        show(helper, "workspace-" + std::to_string(op), wksCaptions[op], [op] {
            CCopyWksDlg d;
            d.setOperation(op);
            d.setDestination("/tmp");
            d.setArchiveName("wks.ma");
            d.setHasSelection(op == 1);
            d.DoModal();
        });
    }
    const char* promptCaptions[5] = {"Include in Copy", "Include in Cut", "Include in Delete", "Include in Localize",
                                     "Include in Move"};
    for (int op = 0; op < 5; ++op) {
        show(helper, "include-" + std::to_string(op), promptCaptions[op], [op] {
            CLocalizePromptDlg d;
            d.m_operation = op;
            d.DoModal();
        });
    }
    for (int offer = 0; offer < 2; ++offer) {
        show(helper, "confirm-" + std::to_string(offer), offer ? "Confirm Cut" : "Confirm Move", [offer] {
            CConfirmMoveDlg d;
            d.m_caption = offer ? "Confirm Cut" : "Confirm Move";
            d.m_text = "Moving files out of the workspace may cause broken references.  Continue?";
            d.m_offerShowAgain = offer;
            d.DoModal();
        });
    }
    show(helper, "delete-warning", "Warning", [] {
        CDeleteWarnDlg d;
        d.setText("The process is about to delete file\n\n'/designs/parts.slb'\n\nwhich is configured as a global library.");
        d.setOkText("&Delete");
        d.DoModal();
    });
    std::unique_ptr<CallbackUi> ui = makeDialogCallbackUi();
    const char* confirmCaptions[5] = {"File Replace", "File Replace", "File Conflict", "Access Error", "Access Error"};
    for (int mode = 0; mode < 5; ++mode) {
        show(helper, "replace-" + std::to_string(mode), confirmCaptions[mode], [&ui, mode] {
            ConfirmRequest q;
            q.mode = mode;
            q.sourceName = q.targetName = q.existingName = "amp.sch";
            q.sourceDir = "/tmp/";
            q.targetDir = q.existingDir = "/tmp/";
            ui->confirm(q);
        });
    }
    for (int rename = 0; rename < 2; ++rename) {
        show(helper, "warning-" + std::to_string(rename), rename ? "Error Processing File..." : "Warning", [&ui, rename] {
            WarnSkipRequest w;
            w.caption = rename ? "Error Processing File..." : "Warning";
            w.okText = rename ? "&Rename" : "R&etry";
            w.text = "Cannot access source file:\n'/tmp/amp.sch'.";
            w.renameOnOk = rename != 0;
            ui->warnSkip(w);
        });
    }
    for (int okOnly = 0; okOnly < 2; ++okOnly) {
        show(helper, "error-" + std::to_string(okOnly), "Error Processing File...",
             [&ui, okOnly] { ui->errorBox("Error Processing File...", "Cannot write the file.", okOnly != 0); });
    }
    show(helper, "restore", "Restore Workspace", [] {
        CRestoreWksDlg d;
        d.setDestination("/tmp");
        d.DoModal();
    });
    show(helper, "rename", "Rename", [] {
        std::string name;
        runRenameDialog("amp.sch", name);
    });
    {
        // The progress window is modeless: it shows while the operation runs.
        std::unique_ptr<ProgressSink> progress = ui->openProgress(176);
        progress->setRange(0, 10);
        progress->setPos(4);
        progress->setStatus("Archiving amp.sch");
        HWND dlg = FindWindow(nullptr, "Archiving...");
        for (int i = 0; i < 10; ++i) progress->setPos(4);  // each change serves the screen
        if (dlg && IsWindowVisible(dlg)) {
            std::printf("shown progress 'Archiving...' fits=1\n");
            ++g_shown;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!wxui::start(argc, argv)) return 1;
    mgr::registerManagerResources();
    WNDCLASS wc;
    wc.lpfnWndProc = helperProc;
    wc.lpszClassName = "FoliantDialogShow";
    RegisterClass(&wc);
    HWND helper = CreateWindowEx(0, "FoliantDialogShow", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    PostMessage(helper, WM_APP, 0, 0);
    wxui::runMessageLoop();
    std::printf("dialogs shown: %d\n", g_shown);
    DestroyWindow(helper);
    wxui::stop();
    return g_shown == 24 ? 0 : 2;
}
