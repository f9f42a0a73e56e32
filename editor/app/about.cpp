/*
 * Fills in and draws an About box from a fixed dialog template. The constructor keeps copies of
 * the texts and the icon name, and initDialog later puts them into the items of the created
 * window. When there is a suite icon, initDialog also replaces the icon item's window procedure
 * with one that paints the pixels itself and hands other messages to the procedure it replaced.
 */
#include "editor/app/about.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ui/commdlg.h"
#include "platform/ui/icons.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"

using namespace dlglayout;

namespace {

constexpr int kIconSize = 32;
WNDPROC g_staticProc = nullptr;  // the static control's own procedure, for everything but paint

// Item 1001 shows the suite's icon itself: the static draws only the system's icons.
LRESULT aboutIconProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The user data points at the box's own iconName_, so the box must outlive this control's
    // painting.
    const auto* name = reinterpret_cast<const std::string*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (msg == WM_PAINT && name) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) {
            RECT r;
            GetClientRect(hwnd, &r);
            HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_3DFACE));
            FillRect(dc, &r, face);
            DeleteObject(face);
            // The pixels are four bytes each, row by row: x = 3, y = 2 starts at (2 * 32 + 3) * 4
            // = 268. An empty result leaves just the filled background.
            const std::vector<std::uint8_t> px = ui::suiteIconPixels(*name, kIconSize);
            const int ox = (r.right - kIconSize) / 2, oy = (r.bottom - kIconSize) / 2;
            for (int y = 0; y < kIconSize && !px.empty(); ++y)
                for (int x = 0; x < kIconSize; ++x) {
                    const std::uint8_t* p = &px[static_cast<std::size_t>((y * kIconSize + x) * 4)];
                    // There is no blending: a pixel with alpha below 128 is skipped and the dialog
                    // colour shows through.
                    if (p[3] >= 128) SetPixelV(dc, ox + x, oy + y, RGB(p[0], p[1], p[2]));
                }
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    return g_staticProc ? CallWindowProc(g_staticProc, hwnd, msg, wParam, lParam)
                        : DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

const dialogLayout& aboutLayout() {
    // Built on the first call and kept, so the returned reference stays valid. The gaps hold the
    // icon's column free, lining up the version and build under the product name.
    static const dialogLayout layout{"DLGABNS",
                                     "About",
                                     {{icon(idAboutIcon), message(idAboutProduct, 28, 1, "Kelbor Draftworks")},
                                      {gap(), message(idAboutVersion, 28, 1, kAboutVersionText)},
                                      {gap(), message(idAboutBuild, 28, 1, kAboutBuildNumber)}},
                                     {defButton("OK", IDOK)}};
    return layout;
}

mgrAboutPlain::mgrAboutPlain(const char* product, const char* caption, const char* iconName) : dlgMgr(0) {
    std::snprintf(product_, sizeof product_, "%s", product ? product : "");
    std::snprintf(caption_, sizeof caption_, "%s", caption ? caption : "");
    // An unrecognised name leaves iconName_ empty, which makes initDialog leave the icon item's
    // procedure alone.
    if (iconName && ui::isSuiteIcon(iconName)) iconName_ = iconName;
    setTemplate("DLGABNS");
}

mgrAboutPlain::~mgrAboutPlain() = default;

int mgrAboutPlain::initDialog() {
    setTitle(caption_);
    setItemText(idAboutProduct, product_);
    setItemText(idAboutVersion, kAboutVersionText);
    setItemText(idAboutBuild, kAboutBuildNumber);
    if (!iconName_.empty()) {
        if (HWND item = GetDlgItem(window, idAboutIcon)) {
            // Set before the procedure is swapped, so the first paint through aboutIconProc
            // already finds the name.
            SetWindowLongPtr(item, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&iconName_));
            const auto previous = reinterpret_cast<WNDPROC>(
                SetWindowLongPtr(item, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&aboutIconProc)));
            // If the item already has aboutIconProc, saving it here would make that procedure
            // forward messages to itself without end.
            if (previous != &aboutIconProc) g_staticProc = previous;
            InvalidateRect(item, nullptr, TRUE);
        }
    }
    return 1;
}
