// wxsheetdemo: the window layer's sheets, views and preview on screen, for the end-to-end test. A
// wizard of three pages comes first; then a window with a tree (suite icons, an overlay, a cut item,
// a bold item) and a check list; a check changed there writes a screenshot and opens the print
// preview of two pages. What happens goes to the --log file, one line an event; --errors sends
// standard error to a file.
//
//     wxsheetdemo --log FILE --screenshot FILE.png [--errors FILE]
#include "platform/wx/presentation.h"

#include "platform/ui/checklist.h"
#include "platform/ui/icons.h"
#include "platform/ui/paint.h"
#include "platform/ui/preview.h"
#include "platform/ui/propsheet.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::FILE* g_log = stdout;
std::string g_shot;
HWND g_main = 0, g_preview = 0;
// Starts at 0, which is no page number, so the first page shown counts as a change and is logged.
int g_previewPage = 0;
constexpr UINT_PTR kShotTimer = 1, kWatchTimer = 2;

// Flushed line by line, so that a process following the file sees each event as it happens.
void logLine(const std::string& line) {
    std::fprintf(g_log, "%s\n", line.c_str());
    std::fflush(g_log);
}

// Writes nothing when the window has no screen rectangle to give.
void logPlace(const std::string& what, HWND hwnd) {
    RECT r;
    if (wxui::screenRect(hwnd, r)) {
        logLine("at " + what + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
    }
}

// Serves all three wizard pages. Each page keeps its number, 1 to 3, in DWLP_USER, and the
// notifications read it back from there.
INT_PTR pageProc(HWND page, UINT msg, WPARAM, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        // For a property page, lParam of WM_INITDIALOG points to its PROPSHEETPAGE, whose own
        // lParam runWizard set to the page number.
        SetWindowLongPtr(page, DWLP_USER, reinterpret_cast<const PROPSHEETPAGE*>(lParam)->lParam);
        return TRUE;
    }
    if (msg != WM_NOTIFY) return FALSE;
    const auto* n = reinterpret_cast<const PSHNOTIFY*>(lParam);
    const int number = static_cast<int>(GetWindowLongPtr(page, DWLP_USER));
    if (n->hdr.code == PSN_SETACTIVE) {
        // Page 1 has no way back and page 3 offers Finish in place of Next; page 2 gets both Back
        // and Next.
        PropSheet_SetWizButtons(n->hdr.hwndFrom, number == 1   ? PSWIZB_NEXT
                                                 : number == 3 ? PSWIZB_BACK | PSWIZB_FINISH
                                                               : PSWIZB_BACK | PSWIZB_NEXT);
        // Places are logged once the buttons took their new state.
        PostMessage(g_main, WM_APP + 1, static_cast<WPARAM>(number), static_cast<LPARAM>(n->hdr.hwndFrom));
    }
    if (n->hdr.code == PSN_WIZFINISH) logLine("wizard finish");
    // A dialog procedure hands back a notification's result through DWLP_MSGRESULT and returns
    // TRUE. Zero accepts the page change or the finish.
    SetWindowLongPtr(page, DWLP_MSGRESULT, 0);
    return TRUE;
}

// Draws one filled band on each page, blue on the first and green on the second, so the pages can
// be told apart.
class TwoPages : public ui::Printable {
public:
    int pageCount(SIZE, int) override { return 2; }
    void drawPage(HDC hdc, const ui::PrintPage& page) override {
        HBRUSH b = CreateSolidBrush(page.number == 1 ? RGB(30, 90, 170) : RGB(40, 140, 60));
        // Scales with the page: an area of 1000 by 1200 gives a band from (100, 120) to (900,
        // 400).
        RECT r{page.area.cx / 10, page.area.cy / 10, page.area.cx * 9 / 10, page.area.cy / 3};
        FillRect(hdc, &r, b);
        DeleteObject(b);
    }
};

// PropertySheet is modal here, so the local arrays stay alive for as long as the wizard uses them.
void runWizard() {
    PROPSHEETPAGE pages[3];
    // These must match the names that registerTemplates builds.
    const char* names[] = {"WIZPAGE1", "WIZPAGE2", "WIZPAGE3"};
    for (int i = 0; i < 3; ++i) {
        pages[i].pszTemplate = names[i];
        pages[i].pfnDlgProc = pageProc;
        pages[i].lParam = i + 1;
    }
    PROPSHEETHEADER h;
    h.dwFlags = PSH_PROPSHEETPAGE | PSH_WIZARD;
    h.hwndParent = g_main;
    h.pszCaption = "New Symbol";
    h.nPages = 3;
    h.ppsp = pages;
    logLine("wizard ended " + std::to_string(PropertySheet(&h)));
}

// Needs both controls to exist already. The image list has to be complete, overlay included,
// before the items that refer to it by index are added.
void fillViews(HWND tree, HWND checks) {
    HIMAGELIST images = ui::suiteImageList({"folder", "file-schematic", "file-symbol-library", "file-log"}, 16);
    // Overlay 1: a red dot in the lower-left corner.
    HDC screen = plat::gfx::createScreenDC();
    HBITMAP dot = CreateCompatibleBitmap(screen, 16, 16);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, dot);
    RECT all{0, 0, 16, 16}, mark{0, 9, 7, 16};
    HBRUSH key = CreateSolidBrush(ui::kSuiteIconKey), red = CreateSolidBrush(RGB(220, 0, 0));
    // The key colour fills everything but the dot; ImageList_AddMasked below turns that colour
    // into transparency.
    FillRect(dc, &all, key);
    FillRect(dc, &mark, red);
    DeleteObject(key);
    DeleteObject(red);
    // The bitmap has to leave the device context before the image list can read it.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteDC(screen);
    const int o = ImageList_AddMasked(images, dot, ui::kSuiteIconKey);
    DeleteObject(dot);
    // Puts the new image, at index o, into overlay slot 1, the slot that INDEXTOOVERLAYMASK(1)
    // names below.
    ImageList_SetOverlayImage(images, o, 1);
    SendMessage(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, static_cast<LPARAM>(images));
    auto add = [&](HTREEITEM parent, const char* text, int image, UINT state) {
        TVINSERTSTRUCT ins;
        ins.hParent = parent;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
        ins.item.pszText = const_cast<char*>(text);
        // The same picture for both states, so an item keeps its icon when it is selected.
        ins.item.iImage = ins.item.iSelectedImage = image;
        ins.item.state = state;
        ins.item.stateMask = 0xFFFF;
        return static_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
    };
    HTREEITEM root = add(TVI_ROOT, "Schematics", 0, 0);
    add(root, "amplifier.sch", 1, INDEXTOOVERLAYMASK(1) | TVIS_SELECTED);
    add(root, "parts.slb", 2, TVIS_CUT);
    add(root, "messages.mvl", 3, TVIS_BOLD);
    // Comes after the children are added, since an item without children has nothing to expand.
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(root));
    // Set ahead of the rows, because row 1 needs the third, indeterminate state.
    SendMessage(checks, CLM_SETCHECKSTYLE, BS_3STATE, 0);
    int row = 0;
    for (const char* t : {"Schematics", "Libraries", "Netlists", "Reports"}) {
        SendMessage(checks, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        // Leaves Schematics unchecked, Libraries indeterminate, Netlists checked and Reports
        // unchecked.
        SendMessage(checks, CLM_SETCHECK, static_cast<WPARAM>(row),
                    row == 1   ? BST_INDETERMINATE
                    : row == 2 ? BST_CHECKED
                               : BST_UNCHECKED);
        ++row;
    }
    // Row 3, Reports, is disabled, which gives the list one row of that kind.
    SendMessage(checks, CLM_ENABLE, 3, FALSE);
}

// Moves the demo along by messages: WM_APP runs the wizard, a changed check starts the screenshot
// timer, that timer opens the preview, and closing the preview ends the loop.
LRESULT mainProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_APP: {
        // Returns only when the wizard has ended, so the places of the views are logged after all
        // the wizard's lines.
        runWizard();
        HWND tree = GetDlgItem(h, 10), checks = GetDlgItem(h, 11);
        logPlace("tree", tree);
        logPlace("checks", checks);
        RECT r;
        // The rectangle is in the list's client coordinates; together with the "checks" place it
        // tells where a row is on screen.
        SendMessage(checks, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        logLine("row " + std::to_string(r.top) + " " + std::to_string(r.bottom));
        logLine("views ready");
        return 0;
    }
    // Arrives while the wizard is still open, through its modal loop. Only visible buttons get a
    // place, so a hidden Next or Finish is not listed.
    case WM_APP + 1: {
        const HWND sheet = static_cast<HWND>(lParam);
        for (auto [name, id] :
             {std::pair<const char*, int>{"next", ID_WIZNEXT}, {"back", ID_WIZBACK}, {"finish", ID_WIZFINISH}}) {
            HWND b = GetDlgItem(sheet, id);
            if (b && IsWindowVisible(b)) logPlace(name, b);
        }
        logLine("wizard page " + std::to_string(wParam));
        return 0;
    }
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const NMCHECKLIST*>(lParam);
        // Notifications of the tree come here too, so the fields beyond hdr are read only once the
        // code has matched.
        if (nm->hdr.code == CLN_CHECKCHANGING)
            logLine("check " + std::to_string(nm->iItem) + " " + std::to_string(nm->uNewState));
        return 0;
    }
    case WM_COMMAND:
        // The delay leaves time for the new check mark to be drawn. Another change within 400 ms
        // restarts the same timer, so a quick series gives one screenshot.
        if (HIWORD(wParam) == CLBN_CHKCHANGE) SetTimer(h, kShotTimer, 400, nullptr);
        return 0;
    case WM_TIMER:
        if (wParam == kShotTimer) {
            KillTimer(h, kShotTimer);
            logLine(wxui::saveScreenshot(g_shot) ? "screenshot written" : "screenshot failed");
            plat::gfx::PrintSetup setup;
            setup.dpi = 150;
            g_preview = ui::openPrintPreview(h, std::make_shared<TwoPages>(), setup, "Print Preview");
            SetTimer(h, kWatchTimer, 100, nullptr);
            // Posted, so the place of the button is logged from a later turn of the message loop.
            if (g_preview) PostMessage(h, WM_APP + 2, 0, 0);
        } else if (wParam == kWatchTimer) {
            ui::PreviewState st;
            // Polled every 100 ms. When no state can be had, the preview counts as closed and the
            // program ends.
            if (!ui::printPreviewState(g_preview, st)) {
                KillTimer(h, kWatchTimer);
                logLine("preview closed");
                PostQuitMessage(0);
            } else if (st.page != g_previewPage) {
                g_previewPage = st.page;
                logLine("preview page " + std::to_string(st.page) + " of " + std::to_string(st.pageCount));
            }
        }
        return 0;
    case WM_APP + 2:
        logPlace("preview-next", GetDlgItem(g_preview, static_cast<int>(AFX_ID_PREVIEW_NEXT)));
        logLine("preview ready");
        return 0;
    case WM_CLOSE: PostQuitMessage(0); return 0;
    default: return DefWindowProc(h, msg, wParam, lParam);
    }
}

void registerTemplates() {
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        ui::registerDialog(ui::DialogTemplate("WIZPAGE" + n, "Step " + n, {0, 0, 200, 100},
                                              {ui::ltext("Step " + n + " of the new symbol.", -1, 10, 10, 180, 10),
                                               ui::editText(100, 10, 30, 120, 12, WS_TABSTOP)}));
    }
}

}  // namespace

int main(int argc, char** argv) {
    wxui::start(argc, argv);
    std::string logPath, errPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option without a value after it fails this test and is reported as unknown.
        if ((a == "--log" || a == "--screenshot" || a == "--errors") && i + 1 < argc) {
            (a == "--log" ? logPath : a == "--screenshot" ? g_shot : errPath) = argv[++i];
        } else {
            std::fprintf(stderr, "wxsheetdemo: unknown argument \"%s\"\n", a.c_str());
            wxui::stop();
            return 2;
        }
    }
    if (!errPath.empty() && !std::freopen(errPath.c_str(), "w", stderr)) return 2;
    if (!logPath.empty() && !(g_log = std::fopen(logPath.c_str(), "w"))) return 2;
    registerTemplates();
    // The tree and the check list are created by class name below, so their classes must be
    // registered by then.
    ui::registerControlClasses();
    WNDCLASS wc;
    wc.lpfnWndProc = mainProc;
    wc.lpszClassName = "SheetDemoMain";
    // A system colour serves as a class brush when it is given as its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_3DFACE + 1));
    RegisterClass(&wc);
    g_main =
        CreateWindowEx(0, "SheetDemoMain", "Sheets and Views", WS_OVERLAPPEDWINDOW, 40, 40, 520, 300, 0, 0, 0, nullptr);
    // For a child window the menu argument is its id: 10 for the tree and 11 for the check list,
    // the numbers mainProc looks up.
    HWND tree = CreateWindowEx(0, WC_TREEVIEW, "",
                               WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                               10, 10, 240, 200, g_main, static_cast<HMENU>(10), 0, nullptr);
    HWND checks = CreateWindowEx(0, WC_CHECKLIST, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 270, 10, 220, 120, g_main,
                                 static_cast<HMENU>(11), 0, nullptr);
    fillViews(tree, checks);
    ShowWindow(g_main, wxui::startupShowCommand(SW_SHOWNORMAL));
    // Posted, so the wizard starts from inside the message loop, with the main window already
    // shown.
    PostMessage(g_main, WM_APP, 0, 0);
    const int code = wxui::runMessageLoop();
    logLine("exit " + std::to_string(code));
    wxui::stop();
    if (g_log != stdout) std::fclose(g_log);
    return code;
}
