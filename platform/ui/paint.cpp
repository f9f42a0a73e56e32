// Window buffers, BeginPaint / GetDC, system colours and system metrics.
#include "platform/ui/ui_internal.h"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <vector>

namespace ui::detail {

namespace {

struct PaintState {
    std::unordered_map<HWND, std::unique_ptr<plat::gfx::ScreenBuffer>> buffers;
    // Windows whose buffer is the token one of a window its children cover (coveredByChildren).
    std::unordered_set<HWND> covered;
    std::array<COLORREF, 31> colors{};
    std::array<HBRUSH, 31> brushes{};
    bool colorsSet = false;
    int screenWidth = 1920;
    int screenHeight = 1080;
    int dpi = 96;
    ui::ScreenDialogFont dialogFont;
};

PaintState& ps() {
    static PaintState s;
    return s;
}

constexpr std::array<COLORREF, 31> kDefaultColors = {
    RGB(200, 200, 200),  // scroll bar
    RGB(58, 110, 165),   // desktop
    RGB(10, 36, 106),    // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(180, 180, 180),  // active border
    RGB(244, 247, 252),  // inactive border
    RGB(171, 171, 171),  // application workspace
    RGB(0, 120, 215),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(0, 0, 0),        // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3D dark shadow
    RGB(227, 227, 227),  // 3D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
    RGB(0, 0, 0),        // (unused index 25)
    RGB(0, 102, 204),    // hot light
    RGB(185, 209, 234),  // gradient active caption
    RGB(215, 228, 242),  // gradient inactive caption
    RGB(0, 120, 215),    // menu highlight
    RGB(240, 240, 240),  // menu bar
};

COLORREF sysColor(int index) {
    PaintState& s = ps();
    if (!s.colorsSet) {
        s.colors = kDefaultColors;
        s.colorsSet = true;
    }
    if (index < 0 || index >= static_cast<int>(s.colors.size())) return 0;
    return s.colors[static_cast<std::size_t>(index)];
}

void sweepBuffers() {
    auto& b = ps().buffers;
    for (auto it = b.begin(); it != b.end();) {
        if (!IsWindow(it->first) || plat::isRemoteHandle(it->first)) {
            ps().covered.erase(it->first);
            it = b.erase(it);
        } else {
            ++it;
        }
    }
}

// Whether the client areas of a window's visible children together cover its own client area
// (`width` by `height`). Every child draws its client area from a buffer of its own, so then
// nothing the window draws itself can be seen: a frame under its bars and client window, a client
// window under a maximised document window, a document window under its view. Past a few children
// (a dialog's controls) the window is taken as uncovered without looking.
bool coveredByChildren(HWND hwnd, int width, int height) {
    constexpr std::size_t mostChildren = 12;
    std::vector<RECT> parts;
    long long area = 0;
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        RECT own{};
        GetClientRect(c, &own);
        POINT a{0, 0}, b{own.right, own.bottom};
        ClientToScreen(c, &a);
        ClientToScreen(c, &b);
        ScreenToClient(hwnd, &a);
        ScreenToClient(hwnd, &b);
        const RECT r{std::max<LONG>(a.x, 0), std::max<LONG>(a.y, 0), std::min<LONG>(b.x, width),
                     std::min<LONG>(b.y, height)};
        if (r.left >= r.right || r.top >= r.bottom) continue;
        if (parts.size() == mostChildren) return false;
        parts.push_back(r);
        area += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    }
    // Overlaps only add to the sum: a sum short of the area leaves a hole whatever the layout.
    if (parts.empty() || area < static_cast<long long>(width) * height) return false;
    // Otherwise every cell of the grid the children's edges make must lie inside one of them.
    std::vector<LONG> xs{0, width}, ys{0, height};
    for (const RECT& r : parts) {
        xs.insert(xs.end(), {r.left, r.right});
        ys.insert(ys.end(), {r.top, r.bottom});
    }
    for (auto* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const bool inside = std::any_of(parts.begin(), parts.end(), [&](const RECT& r) {
                return r.left <= xs[i] && xs[i + 1] <= r.right && r.top <= ys[j] && ys[j + 1] <= r.bottom;
            });
            if (!inside) return false;
        }
    }
    return true;
}

}  // namespace

void forgetBuffer(HWND hwnd) {
    ps().buffers.erase(hwnd);
    ps().covered.erase(hwnd);
}

void resetPaint() {
    PaintState& s = ps();
    s.buffers.clear();
    s.covered.clear();
    s.colors = kDefaultColors;
    s.colorsSet = true;
    for (HBRUSH& b : s.brushes) {
        if (b) DeleteObject(b);
        b = 0;
    }
    s.dialogFont = {};
}

}  // namespace ui::detail

using ui::detail::ps;

namespace ui {

plat::gfx::ScreenBuffer* windowBuffer(HWND hwnd) {
    if (!IsWindow(hwnd) || plat::isRemoteHandle(hwnd)) return nullptr;
    auto& buffers = ps().buffers;
    if (buffers.size() > 64) detail::sweepBuffers();
    RECT r;
    GetClientRect(hwnd, &r);
    int w = std::max(1, static_cast<int>(r.right));
    int h = std::max(1, static_cast<int>(r.bottom));
    // A window its children cover keeps a buffer of one pixel: a window-sized one would be memory
    // and clearing for pixels no one sees. Uncovered again, it gets its whole buffer and paints it.
    auto& covered = ps().covered;
    const bool wasCovered = covered.count(hwnd) != 0;
    if (detail::coveredByChildren(hwnd, w, h)) {
        w = h = 1;
        covered.insert(hwnd);
    } else if (wasCovered) {
        covered.erase(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    auto& slot = buffers[hwnd];
    if (!slot) {
        slot = std::make_unique<plat::gfx::ScreenBuffer>(w, h, detail::sysColor(COLOR_WINDOW));
    } else if (slot->width() != w || slot->height() != h) {
        slot->resize(w, h, detail::sysColor(COLOR_WINDOW));
    }
    return slot.get();
}

void paintNow(HWND hwnd) {
    if (!IsWindow(hwnd)) return;
    UpdateWindow(hwnd);
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (IsWindowVisible(c)) paintNow(c);
    }
}

void setScreenMetrics(int width, int height, int dpi) {
    auto& s = ps();
    s.screenWidth = width;
    s.screenHeight = height;
    s.dpi = dpi;
    plat::gfx::setScreenMetrics(width, height, dpi);
}

void setScreenDialogFont(const std::string& face, int emPixels) {
    ps().dialogFont = face.empty() || emPixels <= 0 ? ScreenDialogFont{} : ScreenDialogFont{face, emPixels};
}

ScreenDialogFont screenDialogFont() { return ps().dialogFont; }

}  // namespace ui

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!paint) return 0;
    *paint = PAINTSTRUCT{};
    plat::gfx::ScreenBuffer* buffer = ui::windowBuffer(hwnd);
    if (!buffer) return 0;
    RECT area{};
    bool erase = false;
    const bool any = plat::takeUpdateRegion(hwnd, area, erase);
    HDC hdc = buffer->getDC();
    if (!hdc) return 0;
    if (!any) area = RECT{0, 0, 0, 0};
    IntersectClipRect(hdc, area.left, area.top, area.right, area.bottom);
    paint->hdc = hdc;
    paint->rcPaint = area;
    if (erase) paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (!paint || !paint->hdc) return FALSE;
    DeleteDC(paint->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    if (!hwnd) return plat::gfx::createScreenDC();
    plat::gfx::ScreenBuffer* buffer = ui::windowBuffer(hwnd);
    return buffer ? buffer->getDC() : 0;
}

HDC GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

int ReleaseDC(HWND, HDC hdc) { return hdc && DeleteDC(hdc) ? 1 : 0; }

COLORREF GetSysColor(int index) { return ui::detail::sysColor(index); }

HBRUSH GetSysColorBrush(int index) {
    auto& s = ps();
    if (index < 0 || index >= static_cast<int>(s.brushes.size())) return 0;
    HBRUSH& b = s.brushes[static_cast<std::size_t>(index)];
    if (!b || GetObjectType(b) != OBJ_BRUSH) b = CreateSolidBrush(ui::detail::sysColor(index));
    return b;
}

BOOL SetSysColors(int count, const int* indices, const COLORREF* colors) {
    if (count < 0 || (count > 0 && (!indices || !colors))) return FALSE;
    auto& s = ps();
    ui::detail::sysColor(0);  // defaults in place
    for (int i = 0; i < count; ++i) {
        const int idx = indices[i];
        if (idx < 0 || idx >= static_cast<int>(s.colors.size())) continue;
        s.colors[static_cast<std::size_t>(idx)] = colors[i];
        HBRUSH& b = s.brushes[static_cast<std::size_t>(idx)];
        if (b) DeleteObject(b);
        b = 0;
    }
    EnumWindows(
        [](HWND h, LPARAM) -> BOOL {
            if (!plat::isRemoteHandle(h)) SendMessage(h, WM_SYSCOLORCHANGE, 0, 0);
            return TRUE;
        },
        0);
    return TRUE;
}

int GetSystemMetrics(int index) {
    auto& s = ps();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
    case SM_CXVIRTUALSCREEN: return s.screenWidth;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CYMAXIMIZED:
    case SM_CYVIRTUALSCREEN: return s.screenHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 22;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_MOUSEPRESENT: return 1;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CMONITORS: return 1;
    default: return 0;
    }
}

UINT GetDoubleClickTime() { return 500; }
