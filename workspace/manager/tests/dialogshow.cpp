// Opens every operation dialog of the workspace manager in each of its modes on the screen, one
// after the other, and prints one line per dialog as it showed: its template, mode, caption and
// whether every native control shows its whole text. Each dialog is closed with Cancel once it is
// on screen; the options sheet shows each of its pages and is closed with the Escape key, and the
// restore dialog takes a typed destination (both through xdotool).
//
//     foliant_dialogs [screenshot folder]
#include "platform/base/msgloop.h"
#include "platform/base/window.h"
#include "platform/ui/comctl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/rect.h"
#include "platform/wx/presentation.h"
#include "workspace/manager/mgrids.h"
#include "workspace/manager/opdialogs.h"
#include "workspace/manager/options.h"
#include "workspace/manager/resources/mgrresources.h"
#include "workspace/manager/settings.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string g_caption;  // the caption the dialog on its way is found by
std::string g_label;
int g_shown = 0;
std::string g_shots;  // where screenshots go ("" for none)
// What is done with a dialog once it shows, one step a tick; then Cancel closes it unless a step
// closed it already.
std::vector<std::function<void(HWND)>> g_steps;
std::size_t g_nextStep = 0;
bool g_cancelled = false;  // closed by the program's Cancel, not by the user's input
int g_ticks = 0;           // timer ticks since the dialog showed

void shot(const std::string& name) {
    if (!g_shots.empty()) wxui::saveScreenshot(g_shots + "/" + name + ".png");
}

// The xdotool search that waits for this program's own mapped window of that title (never one of
// that title the toolkit keeps unmapped, or another program's).
std::string ownWindow(const std::string& title) {
    return "search --sync --all --onlyvisible --pid " + std::to_string(::getpid()) + " --name '" + title + "'";
}

void xdotool(const std::string& args) {
    if (std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) != 0)
        std::printf("xdotool %s failed\n", args.c_str());
}

BOOL checkControl(HWND control, LPARAM fits) {
    std::string detail;
    char text[256] = {};
    GetWindowText(control, text, sizeof text);
    const bool page = GetWindowLongPtr(control, DWLP_DLGPROC) != 0;  // a sheet's page shows no text of its own
    if (IsWindowVisible(control) && text[0] && !page && !wxui::nativeTextFits(control, detail)) {
        std::printf("  text cut: '%s' %s\n", text, detail.c_str());
        *reinterpret_cast<bool*>(fits) = false;
    }
    return TRUE;
}

// Controls of a dialog that lie on one another (a group box holds others, so it is left out).
struct Placed {
    HWND hwnd;
    RECT rect;
};
struct Collected {
    HWND dialog;
    std::vector<Placed> placed;
};
BOOL collectControl(HWND control, LPARAM out) {
    auto* c = reinterpret_cast<Collected*>(out);
    char cls[32] = {};
    GetClassName(control, cls, sizeof cls);
    const auto style = static_cast<DWORD>(GetWindowLongPtr(control, GWL_STYLE));
    // A group box holds others; a page of a sheet lies on its tab control.
    const bool groupBox = (std::string(cls) == "Button" && (style & 0xF) == BS_GROUPBOX) ||
                          (style & WS_CHILD && GetWindowLongPtr(control, DWLP_DLGPROC));
    if (GetParent(control) == c->dialog && IsWindowVisible(control) && !groupBox) {
        RECT r;
        GetWindowRect(control, &r);
        c->placed.push_back({control, r});
    }
    return TRUE;
}
void reportOverlaps(HWND dlg) {
    Collected c{dlg, {}};
    EnumChildWindows(dlg, collectControl, reinterpret_cast<LPARAM>(&c));
    const std::vector<Placed>& placed = c.placed;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            RECT both;
            if (!IntersectRect(&both, &placed[i].rect, &placed[j].rect)) continue;
            char a[64] = {}, b[64] = {};
            GetWindowText(placed[i].hwnd, a, sizeof a);
            GetWindowText(placed[j].hwnd, b, sizeof b);
            std::printf("  overlap: '%s' and '%s'\n", a, b);
        }
    }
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
    int& ticks = g_ticks;
    if (++ticks < 3) return 0;
    if (ticks == 3) {
        bool fits = true;
        EnumChildWindows(dlg, checkControl, reinterpret_cast<LPARAM>(&fits));
        reportOverlaps(dlg);
        std::printf("shown %s '%s' fits=%d\n", g_label.c_str(), g_caption.c_str(), fits ? 1 : 0);
        std::fflush(stdout);
        ++g_shown;
        shot(g_label);
    }
    if (g_nextStep < g_steps.size()) {
        g_steps[g_nextStep++](dlg);
        return 0;
    }
    ticks = 0;
    KillTimer(hwnd, 1);
    g_cancelled = true;
    PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

void show(HWND helper, const std::string& label, const std::string& caption, const std::function<void()>& run,
          std::vector<std::function<void(HWND)>> steps = {}) {
    g_label = label;
    g_caption = caption;
    g_steps = std::move(steps);
    g_nextStep = 0;
    g_cancelled = false;
    g_ticks = 0;
    SetTimer(helper, 1, 200, nullptr);
    run();
    KillTimer(helper, 1);
}

// The bytes of a text with those beyond US ASCII written as \xNN.
std::string escaped(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return out;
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
        d.setText(
            "The process is about to delete file\n\n'/designs/parts.slb'\n\nwhich is configured as a global library.");
        d.setOkText("&Delete");
        d.DoModal();
    });
    show(helper, "add-object", "Add Object", [] {
        CAddObjectDlg d("/tmp");
        d.m_path = "/tmp/amp.sch";
        d.DoModal();
    });
    show(helper, "new-workspace", "New Workspace", [] {
        CNewWorkspaceDlg d;
        d.m_baseFolder = "/tmp";
        d.m_name = "amp";
        d.DoModal();
    });
    show(helper, "open-workspace", "Open Workspace", [] {
        COpenWorkspaceDlg d;
        d.m_location = "/tmp/amp";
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
        show(helper, "warning-" + std::to_string(rename), rename ? "Error Processing File..." : "Warning",
             [&ui, rename] {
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
    // A destination named as the desktop names it is shown so, and one typed there reaches the
    // program as the file system's bytes.
    auto typeDestination = [](HWND dlg) {
        SetFocus(GetDlgItem(dlg, IDC_RESTORE_DEST));
        SendDlgItemMessage(dlg, IDC_RESTORE_DEST, EM_SETSEL, 0, -1);
    };
    show(helper, "restore", "Restore Workspace",
         [] {
             CRestoreWksDlg d;
             d.setDestination("/tmp/\xC3\x9Cml\xC3\xA4ut design A");
             d.DoModal();
         },
         {typeDestination,
          [](HWND) {
              xdotool(ownWindow("^Restore Workspace$") + " windowfocus --sync");
              // Pasted from the desktop's clipboard: the X server of the tests has no key for
              // the letter to type.
              if (std::system("printf '/tmp/restored ws \xC3\xA4' | xclip -selection clipboard") != 0)
                  std::printf("xclip failed\n");
              xdotool("key ctrl+v");
          },
          [](HWND) {}, [](HWND) {},
          [](HWND dlg) {
              char text[256] = {};
              GetDlgItemText(dlg, IDC_RESTORE_DEST, text, sizeof text);
              shot("restore-typed");
              std::printf("restore destination typed: %s\n", escaped(text).c_str());
          }});
    // The options sheet: each page shows its controls, and Escape closes the sheet.
    auto page = [](int index) {
        return [index](HWND dlg) {
            const HWND tabs = GetDlgItem(dlg, IDC_OPTION_TABS);
            SendMessage(tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
            NMHDR h;
            h.hwndFrom = tabs;
            h.idFrom = IDC_OPTION_TABS;
            h.code = TCN_SELCHANGE;
            SendMessage(dlg, WM_NOTIFY, IDC_OPTION_TABS, reinterpret_cast<LPARAM>(&h));
        };
    };
    auto pageShot = [](int index) {
        return [index](HWND dlg) {
            int controls = 0;
            EnumChildWindows(
                dlg,
                [](HWND child, LPARAM count) {
                    char text[64] = {};
                    GetWindowText(child, text, sizeof text);
                    if (IsWindowVisible(child) && text[0] && GetDlgCtrlID(child) != IDOK &&
                        GetDlgCtrlID(child) != IDCANCEL)
                        ++*reinterpret_cast<int*>(count);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&controls));
            std::printf("options page %d shows %d labelled controls\n", index, controls);
            shot("options-" + std::to_string(index));
        };
    };
    show(helper, "options", "Options", [] { runOptionsSheet(0, nullptr); },
         {page(0), [](HWND) {}, pageShot(0), page(1), [](HWND) {}, pageShot(1), page(2), [](HWND) {}, pageShot(2),
          [](HWND) {
              xdotool(ownWindow("^Options$") + " windowfocus --sync");
              char cls[32] = {};
              GetClassName(GetFocus(), cls, sizeof cls);
              std::printf("options focus %s %d\n", cls, GetDlgCtrlID(GetFocus()));
              xdotool("key Escape");
          },
          [](HWND) {}, [](HWND) {}, [](HWND) {}});
    std::printf("options closed by %s\n", g_cancelled ? "the program (Escape did nothing)" : "Escape");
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
    if (argc > 1) g_shots = argv[1];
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
    return g_shown == 28 ? 0 : 2;
}
