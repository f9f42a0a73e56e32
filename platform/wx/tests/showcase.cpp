/*
 * Builds two dialog templates and a painted window class, and turns the messages their procedures
 * receive into log lines. registerResources comes first, because the canvas and the dialogs are
 * then created by the names it registers. The canvas starts a dialog when it gets kOpenDialog or
 * kOpenColumns; the modal call returns inside that handler, which logs the result. Hooks and drag
 * state live in function-level statics that the window procedures share, so the code serves one
 * canvas at a time. dialogEvents and expectedSession let a caller compare the dialog's part of a
 * log with one fixed session.
 */
#include "platform/wx/tests/showcase.h"

#include "platform/ui/cursor.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <cstring>

namespace showcase {

namespace {

constexpr const char* kCanvasClass = "ShowcaseCanvas";
// Fires once per dialog: both procedures kill it on its first tick. kWatchTimer keeps ticking in
// the same columns dialog, so the two ids must differ.
constexpr UINT_PTR kShownTimer = 7;
constexpr UINT_PTR kWatchTimer = 8;

// createCanvas, runDialog and runColumnsDialog each replace the whole set. An empty function in it
// means that nobody listens, so callers test a member before calling it.
Hooks& hooks() {
    static Hooks h;
    return h;
}

void log(const std::string& line) {
    if (hooks().log) hooks().log(line);
}

// Takes at most 255 characters and the terminator; longer text is cut.
std::string itemText(HWND dialog, int id) {
    char buf[256];
    GetDlgItemText(dialog, id, buf, sizeof buf);
    return buf;
}

// Makes text such as "name=hello grid=1 layer=0". expectedSession spells out the same form, so the
// two change together.
std::string state(HWND dialog) {
    return "name=" + itemText(dialog, kNameEdit) + " grid=" + std::to_string(IsDlgButtonChecked(dialog, kGridCheck)) +
           " layer=" + std::to_string(SendDlgItemMessage(dialog, kLayerList, LB_GETCURSEL, 0, 0));
}

// Notification numbers are reused between control classes, so a code has a meaning only together
// with its control's id. A null result means that the pair is not logged.
const char* codeName(int id, WORD code) {
    if (id == kNameEdit && code == EN_CHANGE) return "EN_CHANGE";
    if (id == kLayerList && code == LBN_SELCHANGE) return "LBN_SELCHANGE";
    if (id == kLayerList && code == LBN_DBLCLK) return "LBN_DBLCLK";
    if (id != kNameEdit && id != kLayerList && code == BN_CLICKED) return "BN_CLICKED";
    return nullptr;
}

INT_PTR dialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        for (const char* layer : {"Wires", "Parts", "Text", "Grid"}) {
            SendDlgItemMessage(dlg, kLayerList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(layer));
        }
        // Choosing by message sends no LBN_SELCHANGE, so this first choice adds no notify line to
        // the log.
        SendDlgItemMessage(dlg, kLayerList, LB_SETCURSEL, 0, 0);
        // WM_INITDIALOG comes before the dialog is visible; the delay lets it appear before
        // dialogShown runs.
        SetTimer(dlg, kShownTimer, 300, nullptr);
        log("dialog init");
        return TRUE;
    case WM_TIMER:
        if (wParam == kShownTimer) {
            // Killed before the hook is called, or a hook that pumps messages could be entered
            // again by the next tick.
            KillTimer(dlg, kShownTimer);
            if (hooks().dialogShown) hooks().dialogShown(dlg);
        }
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        // Logged before the command is acted on, so "notify 501 BN_CLICKED" stands ahead of its
        // "apply" line.
        if (const char* name = codeName(id, code)) log("notify " + std::to_string(id) + " " + name);
        // Edit and list notifications end here. Enter and Escape pass, since they arrive as IDOK
        // and IDCANCEL with code 0, which equals BN_CLICKED.
        if (code != BN_CLICKED) return FALSE;
        if (id == kApplyButton) {
            log("apply " + state(dlg));
            if (hooks().apply) hooks().apply(dlg);
        } else if (id == IDOK) {
            log("end ok " + state(dlg));
            EndDialog(dlg, IDOK);
        } else if (id == IDCANCEL) {
            log("end cancel");
            EndDialog(dlg, IDCANCEL);
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

INT_PTR columnsProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        const int stop = kColumnStop;
        SendDlgItemMessage(dlg, kColumnList, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
        for (const std::string& row : columnRows()) {
            SendDlgItemMessage(dlg, kColumnList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
        }
        SetTimer(dlg, kShownTimer, 600, nullptr);
        return TRUE;  // the focus on OK, so that no focus mark is drawn in the list
    }
    case WM_TIMER:
        if (wParam == kShownTimer) {
            KillTimer(dlg, kShownTimer);
            if (hooks().columnsShown) hooks().columnsShown(dlg);
            // Watching starts after the hook has returned, so the first line shows the list as the
            // hook left it.
            SetTimer(dlg, kWatchTimer, 100, nullptr);
        } else if (wParam == kWatchTimer) {
            // Where the list is scrolled to and which row is chosen, each time either changes.
            static std::string last;
            // Polled every 100 ms, so several changes within one interval give one line. The
            // static text outlives the dialog: a second run logs only once its state differs from
            // the last one seen.
            const std::string now =
                "list top " + std::to_string(SendDlgItemMessage(dlg, kColumnList, LB_GETTOPINDEX, 0, 0)) + " sel " +
                std::to_string(SendDlgItemMessage(dlg, kColumnList, LB_GETCURSEL, 0, 0)) + " chosen " +
                std::to_string(SendDlgItemMessage(dlg, kColumnList, LB_GETSELCOUNT, 0, 0));
            if (now != last) log(now);
            last = now;
        }
        return TRUE;
    case WM_COMMAND:
        // Runs before EndDialog, so the hook can still read the controls. Cancel ends the dialog
        // without it.
        if (LOWORD(wParam) == IDOK && hooks().apply) hooks().apply(dlg);
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    default: return FALSE;
    }
}

// Client coordinates of the fixed and the moving corner; they hold a value only while `on` is set.
struct Drag {
    bool on = false;
    POINT from, to;
};

Drag& drag() {
    static Drag d;
    return d;
}

// Rubber band: drawn inverted outside WM_PAINT, so drawing it again takes it away.
void invertBand(HWND hwnd) {
    const Drag& d = drag();
    HDC dc = GetDC(hwnd);
    SetROP2(dc, R2_NOT);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Rectangle leaves out its right and bottom edge, hence the + 1: a drag from (20, 30) to (200,
    // 150) passes 201 and 151 and draws its edges at 200 and 150. Min and max allow a drag in any
    // direction.
    Rectangle(dc, std::min(d.from.x, d.to.x), std::min(d.from.y, d.to.y), std::max(d.from.x, d.to.x) + 1,
              std::max(d.from.y, d.to.y) + 1);
    SelectObject(dc, oldBrush);
    ReleaseDC(hwnd, dc);
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The whole client area is filled here because canvasProc answers WM_ERASEBKGND without
    // erasing.
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &rc, white);
    DeleteObject(white);
    for (int y = 10; y < rc.bottom; y += 20) {
        for (int x = 10; x < rc.right; x += 20) SetPixel(dc, x, y, RGB(160, 160, 160));
    }
    HPEN blue = CreatePen(PS_SOLID, 2, RGB(0, 70, 200));
    HBRUSH sky = CreateSolidBrush(RGB(200, 225, 255));
    // Only these first two calls return the context's own pen and brush. The later SelectObject
    // calls return objects made here, so their results are dropped.
    HGDIOBJ oldPen = SelectObject(dc, blue);
    HGDIOBJ oldBrush = SelectObject(dc, sky);
    Rectangle(dc, 30, 50, 170, 130);
    HPEN red = CreatePen(PS_SOLID, 3, RGB(200, 30, 30));
    SelectObject(dc, red);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, 210, 50, 330, 150);
    HPEN green = CreatePen(PS_SOLID, 2, RGB(20, 150, 60));
    SelectObject(dc, green);
    const POINT wire[] = {{40, 190}, {120, 190}, {120, 160}, {260, 160}, {260, 210}, {360, 210}};
    Polyline(dc, wire, 6);
    // The original objects go back first, since a pen or brush must not be deleted while it is
    // selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(blue);
    DeleteObject(sky);
    DeleteObject(red);
    DeleteObject(green);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const char* caption = "Painted through platform/gfx";
    TextOut(dc, 30, 20, caption, static_cast<int>(std::strlen(caption)));
    EndPaint(hwnd, &ps);
}

LRESULT canvasProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case kOpenDialog: {
        // Blocks until the dialog ends; messages for the canvas are still handled meanwhile by the
        // dialog's own loop.
        const INT_PTR r = runDialog(hwnd, hooks());
        log("dialog result " + std::to_string(r));
        if (hooks().canvasReady) hooks().canvasReady(hwnd);
        return 0;
    }
    case kOpenColumns:
        log("columns result " + std::to_string(runColumnsDialog(hwnd, hooks())));
        // Leads to WM_DESTROY, which posts the quit message and so ends the program's loop.
        DestroyWindow(hwnd);
        return 0;
    case WM_LBUTTONDOWN: {
        // The signed macros matter: with the mouse captured, a point left of or above the window
        // has negative coordinates.
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        log("canvas down " + std::to_string(p.x) + " " + std::to_string(p.y));
        SetCapture(hwnd);
        drag() = Drag{true, p, p};
        // Draws the first band, so that the first move has one to take away. Each inversion needs
        // its partner.
        invertBand(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (drag().on) {
            // Takes the old band away while `to` still holds its corner; changing `to` first would
            // leave the old outline behind.
            invertBand(hwnd);
            drag().to = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            invertBand(hwnd);
        }
        return 0;
    case WM_LBUTTONUP:
        if (drag().on) {
            // Uses the corner of the last move, where the band was drawn, and not the position of
            // the release.
            invertBand(hwnd);
            drag().on = false;
            ReleaseCapture();
            log("canvas up " + std::to_string(GET_X_LPARAM(lParam)) + " " + std::to_string(GET_Y_LPARAM(lParam)));
        }
        return 0;
    case WM_CHAR:
        if (wParam >= 0x20 && wParam < 0x7F) log(std::string("canvas char ") + static_cast<char>(wParam));
        if (wParam == 'm') {
            const int answer =
                MessageBox(hwnd, "Keep the drawing as it is?", "Keep drawing", MB_YESNO | MB_ICONQUESTION);
            log("box " + std::to_string(answer));
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            log("canvas close");
            DestroyWindow(hwnd);
        }
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void registerResources(bool multipleList) {
    // A label takes no focus, so its & letter leads to the control listed next. Keep each label
    // directly before its field.
    ui::registerDialog(
        {"DLGSHOWCASE",
         "Showcase Settings",
         {0, 0, 220, 132},
         {ui::ltext("&Name:", 601, 7, 9, 40, 8), ui::editText(kNameEdit, 50, 7, 163, 12, ES_AUTOHSCROLL),
          ui::autoCheckBox("&Grid visible", kGridCheck, 7, 26, 100, 10), ui::ltext("&Layer:", 602, 7, 44, 40, 8),
          ui::listBox(kLayerList, 50, 42, 100, 52, WS_VSCROLL | WS_TABSTOP | (multipleList ? LBS_EXTENDEDSEL : 0)),
          ui::pushButton("&Apply", kApplyButton, 160, 42, 53, 14, WS_TABSTOP),
          ui::defPushButton("OK", IDOK, 106, 111, 50, 14, WS_TABSTOP),
          ui::pushButton("Cancel", IDCANCEL, 163, 111, 50, 14, WS_TABSTOP)},
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER});
    // OK is listed first, which makes it the control that gets the initial focus. The second
    // heading starts at 7 + 60 = 67, the list's left edge plus the tab stop.
    ui::registerDialog(
        {"DLGCOLUMNS",
         "Showcase Columns",
         {0, 0, 200, 90},
         {ui::defPushButton("OK", IDOK, 143, 69, 50, 14, WS_TABSTOP), ui::ltext("Pin", kFirstHeading, 7, 7, 40, 8),
          ui::ltext("Signal", kSecondHeading, 7 + kColumnStop, 7, 60, 8),
          ui::listBox(kColumnList, 7, 18, 186, 46,
                      LBS_USETABSTOPS | WS_VSCROLL | WS_TABSTOP | (multipleList ? LBS_MULTIPLESEL : 0))},
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER});
    WNDCLASS wc;
    // Makes repeated calls harmless: a class name can be registered only once.
    if (!GetClassInfo(0, kCanvasClass, &wc)) {
        wc = WNDCLASS{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = canvasProc;
        wc.hCursor = LoadCursor(0, IDC_CROSS);
        wc.lpszClassName = kCanvasClass;
        RegisterClass(&wc);
    }
}

HWND createCanvas(const Hooks& h) {
    // Set before the window is made, because canvasProc already receives messages during creation.
    hooks() = h;
    drag() = Drag{};
    return CreateWindowEx(0, kCanvasClass, "Kelbor Showcase", WS_OVERLAPPEDWINDOW, 80, 60, 420, 260, 0, 0, 0, nullptr);
}

INT_PTR runDialog(HWND owner, const Hooks& h) {
    hooks() = h;
    return DialogBoxParam(0, "DLGSHOWCASE", owner, dialogProc, 0);
}

INT_PTR runColumnsDialog(HWND owner, const Hooks& h) {
    hooks() = h;
    return DialogBoxParam(0, "DLGCOLUMNS", owner, columnsProc, 0);
}

// Gives 12 rows: the three here, then "121\tD1" to "129\tD9".
std::vector<std::string> columnRows() {
    std::vector<std::string> rows = {"1\tCLK", "10000000\tRESET", "120\tD0"};
    // More rows than the list shows, so that it scrolls.
    for (int i = 1; i <= 9; ++i) rows.push_back(std::to_string(120 + i) + "\tD" + std::to_string(i));
    return rows;
}

std::vector<std::string> dialogEvents(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const std::string& line : log) {
        // rfind from position 0 matches only at the start of the line. "dialog init" and the
        // canvas lines are therefore left out.
        for (const char* prefix : {"notify ", "apply ", "end ", "dialog result "}) {
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line);
                break;
            }
        }
    }
    return out;
}

std::vector<std::string> expectedSession() {
    // One EN_CHANGE for each of the five letters of "hello".
    std::vector<std::string> e(5, "notify 301 EN_CHANGE");
    e.insert(e.end(), {"notify 101 BN_CLICKED", "notify 501 BN_CLICKED", "apply name=hello grid=1 layer=0",
                       "notify 1 BN_CLICKED", "end ok name=hello grid=1 layer=0", "dialog result 1"});
    return e;
}

}  // namespace showcase
