// Shows page 1 of a design in an editing window on the screen and plays a recorded input on it:
// two wheel notches down with Ctrl (scrolling), one with Shift (sideways), two plain ones (zoom in
// about a point), the
// zoom-out key, Backspace (previous view). After each step it prints the view ("step <name>
// origin=x,y zoom=z thumbs=h,v paints=n"); pictures of the page as first shown and after the zoom
// are written (<folder>/<prefix>-page.png, <folder>/<prefix>-zoomed.png).
//
//     editor_window_show <design.sch> <folder for the PNGs> <prefix>
//
// With a fourth argument "clicks" it plays nothing: it prints "ready <x> <y>" (a screen point
// inside the page), waits for the user's (or xdotool's) double click there and prints the event
// codes it received other than moves ("events 0 3"), then ends; after 20 s without a double click
// it prints what it has.
//
// With "drag" it drags the part R2 by (30, 40) page units in three pointer moves as a move does:
// the part's ghost and the rubber-band wires (Z wires where the joined wires must turn) drawn in
// invert mode, prints "drag conflicts=<n> changed=<n>" and each changed segment ("segment x1,y1
// x2,y2"), and writes <folder>/<prefix>-drag.png with
// the feedback on the page, then takes the feedback away again, prints "restored yes" when the
// window's picture is the one before the drag (-before-drag.png, -after-drag.png), and ends.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/window/editview.h"
#include "editor/window/schwnd.h"
#include "editor/window/edstate.h"
#include "editor/window/rubberband.h"
#include "editor/window/tests/browseact.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "platform/base/msgloop.h"
#include "platform/base/window.h"
#include "platform/ui/controls.h"
#include "platform/wx/presentation.h"

namespace {

struct step {
    const char* name;
    UINT msg;
    WPARAM wParam;
    int x, y;  // client point of a wheel message
    const char* picture;
};

const step script[] = {
    {"shown", 0, 0, 0, 0, "page"},
    {"ctrl-wheel-down", WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-240)), 300, 200, nullptr},
    {"shift-wheel", WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-120)), 300, 200, nullptr},
    {"wheel-zoom", WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 250, 150, "zoomed"},
    {"key-zoom-out", WM_KEYDOWN, VK_SUBTRACT, 0, 0, nullptr},
    {"key-previous", WM_KEYDOWN, VK_BACK, 0, 0, nullptr},
};

HWND g_view = 0;
schWnd* g_window = nullptr;
browseAct* g_actions = nullptr;
std::string g_folder, g_prefix;
std::size_t g_next = 0;
int g_ticks = 0;
bool g_clicks = false;
bool g_drag = false;
page* g_page = nullptr;

// The drag mode: the rubber band of R2 shown on the window, pictured, and taken away again.
void showDrag(HWND hwnd) {
    if (++g_ticks < 4) return;
    KillTimer(hwnd, 1);
    part* lifted = nullptr;
    typedItemIter<part> it(&g_page->parts);
    for (part* p = it.first(); p; p = it.next()) {
        attribute* ref = p->findAttribute("REFDES");
        if (ref && std::string(ref->value) == "R2") lifted = p;
    }
    if (!lifted) {
        std::printf("drag no R2\n");
        PostQuitMessage(1);
        return;
    }
    const std::string before = g_folder + "/" + g_prefix + "-before-drag.png";
    wxui::saveScreenshot(before, g_view);
    g_window->activate();
    const point from = lifted->anchor;
    rbDragSession drag(1, 1, 10);
    collectRubberBand(drag, *g_page, {lifted});
    drag.begin(from, nullptr);
    // The rubber band alone, moved three times and taken away: drawn twice, the inverted
    // feedback leaves the picture as it was.
    g_window->device->beginDraw(1, nullptr, nullptr);
    for (point by : {point{10, 10}, point{20, 30}, point{30, 40}})
        drag.moveTo(g_window->device, point{from.x + by.x, from.y + by.y});
    drag.erase();
    g_window->device->endDraw(1, nullptr);
    const std::string after = g_folder + "/" + g_prefix + "-after-drag.png";
    wxui::saveScreenshot(after, g_view);
    std::ifstream a(before, std::ios::binary), b2(after, std::ios::binary);
    std::string pa((std::istreambuf_iterator<char>(a)), {}), pb((std::istreambuf_iterator<char>(b2)), {});
    std::printf("restored %s\n", !pa.empty() && pa == pb ? "yes" : "no");
    // The picture of the drag: the part's ghost with the rubber band.
    g_window->device->beginDraw(1, nullptr, nullptr);
    selection ghost(g_window);
    ghost.add(lifted, 0);
    box b;
    ghost.bounds(&b);
    ghost.refPoint = from;
    ghost.moveTo(point{from.x + 30, from.y + 40}, 1);
    ghost.paintGhost(g_window->device);
    drag.draw(g_window->device);
    std::vector<rbBaseObj*> changed;
    drag.collectChanged(changed);
    g_window->device->endDraw(1, nullptr);
    std::printf("drag conflicts=%zu changed=%zu\n", drag.conflicts.size(), changed.size());
    for (rbBaseObj* o : changed) std::printf("segment %d,%d %d,%d\n", o->x1, o->y1, o->x2, o->y2);
    const std::string png = g_folder + "/" + g_prefix + "-drag.png";
    std::printf("picture drag %s\n", wxui::saveScreenshot(png, g_view) ? png.c_str() : "-");
    g_window->device->beginDraw(1, nullptr, nullptr);
    drag.erase();
    ghost.eraseMoving();
    ghost.undraw();
    ghost.clear();
    g_window->device->endDraw(1, nullptr);
    std::fflush(stdout);
    PostQuitMessage(0);
}

// The click mode: ends once a double click came, or after 20 s.
void watchClicks(HWND hwnd) {
    static int waited = 0;
    bool doubled = false;
    for (const browseAct::received& e : g_actions->events) doubled = doubled || e.code == 3;
    if (!doubled && ++waited < 80) return;
    std::string codes;
    for (const browseAct::received& e : g_actions->events) {
        if (e.code == 12 || e.code == 8) continue;
        codes += " " + std::to_string(e.code);
    }
    std::printf("events%s\n", codes.c_str());
    std::fflush(stdout);
    KillTimer(hwnd, 1);
    PostQuitMessage(0);
}

void report(const char* name) {
    point o, s;
    g_window->device->beginDraw(1, nullptr, nullptr);
    g_window->device->getView(&o, &s, 0);
    g_window->device->endDraw(1, nullptr);
    std::printf("step %s origin=%d,%d zoom=%d thumbs=%d,%d paints=%d\n", name, o.x, o.y, g_window->device->zoom,
                GetScrollPos(g_view, SB_HORZ), GetScrollPos(g_view, SB_VERT), g_actions->paints);
    std::fflush(stdout);
}

void play(const step& s) {
    if (s.msg == WM_MOUSEWHEEL) {
        POINT at{s.x, s.y};
        ClientToScreen(g_view, &at);
        PostMessage(g_view, WM_MOUSEWHEEL, s.wParam, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
    } else if (s.msg == WM_KEYDOWN) {
        PostMessage(g_view, WM_KEYDOWN, s.wParam, 1);
    }
}

LRESULT scriptProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_TIMER) return DefWindowProc(hwnd, msg, wParam, lParam);
    if (g_clicks) {
        watchClicks(hwnd);
        return 0;
    }
    if (g_drag) {
        showDrag(hwnd);
        return 0;
    }
    // Each step is played, then the screen gets a few ticks to show it before it is reported.
    if (++g_ticks < 4) return 0;
    g_ticks = 0;
    if (g_next > 0) {
        const step& done = script[g_next - 1];
        report(done.name);
        if (done.picture) {
            const std::string png = g_folder + "/" + g_prefix + "-" + done.picture + ".png";
            std::printf("picture %s %s\n", done.picture, wxui::saveScreenshot(png, g_view) ? png.c_str() : "-");
        }
    }
    if (g_next == std::size(script)) {
        KillTimer(hwnd, 1);
        PostQuitMessage(0);
        return 0;
    }
    play(script[g_next++]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <design.sch> <folder> <prefix>\n", argv[0]);
        return 2;
    }
    g_folder = argv[2];
    g_prefix = argv[3];
    g_clicks = argc > 4 && std::string(argv[4]) == "clicks";
    g_drag = argc > 4 && std::string(argv[4]) == "drag";
    if (!wxui::start(argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    schematic design;
    page* pg = nullptr;
    if (design.read(argv[1]) != 0 || design.loadPage(1, &pg) != 0 || !pg) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    cursorMgr cursors;
    g_page = pg;
    g_view = createEditView(0, WS_OVERLAPPEDWINDOW, 40, 40, 800, 600);
    SetWindowText(g_view, "Editing window");
    schWnd window(0, g_view, g_view, nullptr, 0);
    g_window = &window;
    attachEditWindow(g_view, &window);
    g_actions = new browseAct(&window, pg);
    window.setActions(g_actions);
    window.activate();
    setMeasuringDevice(window.device);
    window.setPageUnits(0, 10);
    window.updateScrollBars();
    ShowWindow(g_view, SW_SHOWNORMAL);
    SetFocus(g_view);

    WNDCLASS wc{};
    wc.lpfnWndProc = scriptProc;
    wc.lpszClassName = "WindowShowScript";
    RegisterClass(&wc);
    HWND helper = CreateWindowEx(0, "WindowShowScript", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    SetTimer(helper, 1, 250, nullptr);
    if (g_clicks) {
        POINT at{200, 150};
        ClientToScreen(g_view, &at);
        std::printf("ready %d %d\n", static_cast<int>(at.x), static_cast<int>(at.y));
        std::fflush(stdout);
    }
    const int code = wxui::runMessageLoop();
    attachEditWindow(g_view, nullptr);
    setMeasuringDevice(nullptr);
    DestroyWindow(g_view);
    DestroyWindow(helper);
    wxui::stop();
    return code;
}
