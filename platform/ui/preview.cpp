// Printing and the print preview (preview.h). The preview is a control of its own class made as a
// top-level window; its buttons are ordinary push buttons whose commands it handles itself. Pages
// are drawn once per size into memory pictures and kept until the size or the zoom changes.
#include "platform/ui/preview.h"

#include "platform/ui/ui_internal.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace ui {

// Millimetres become dots through 25.4 mm to the inch, with the fraction cut off: 210 x 297 mm
// upright with 10 mm margins at 600 dpi gives 190 / 25.4 * 600 = 4488 by 277 / 25.4 * 600 = 6543
// dots. Margins wider than the paper give 0 instead of a negative size, and openPrintPreview
// refuses such an area.
SIZE printableArea(const plat::gfx::PrintSetup& s) {
    double w = s.paperWidthMm, h = s.paperHeightMm;
    if (s.landscape) std::swap(w, h);
    w -= s.marginLeftMm + s.marginRightMm;
    h -= s.marginTopMm + s.marginBottomMm;
    return SIZE{static_cast<LONG>(std::max(0.0, w) / 25.4 * s.dpi), static_cast<LONG>(std::max(0.0, h) / 25.4 * s.dpi)};
}

int printPages(HDC printer, Printable& source, const plat::gfx::PrintSetup& setup, const std::string& docName) {
    if (!printer) return -1;
    const SIZE area{GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES)};
    // The device's own resolution wins over the setup's, so that `area` and `dpi` describe the
    // same dots; setup.dpi serves only when the device reports none.
    const int dpi = GetDeviceCaps(printer, LOGPIXELSX) > 0 ? GetDeviceCaps(printer, LOGPIXELSX) : setup.dpi;
    const int pages = source.pageCount(area, dpi);
    DOCINFO di;
    di.lpszDocName = docName.c_str();
    if (StartDoc(printer, &di) <= 0) return -1;
    for (int n = 1; n <= pages; ++n) {
        if (StartPage(printer) <= 0) {
            AbortDoc(printer);
            return -1;
        }
        // Mapping modes, clipping and selected objects that a page leaves behind are undone here,
        // so each page starts from the same device state.
        const int saved = SaveDC(printer);
        source.drawPage(printer, PrintPage{n, area, dpi, false});
        RestoreDC(printer, saved);
        if (EndPage(printer) <= 0) {
            AbortDoc(printer);
            return -1;
        }
    }
    if (EndDoc(printer) <= 0) return -1;
    return pages;
}

namespace detail {

namespace {

constexpr int kBarHeight = 30;
constexpr int kGap = 16;

// start() must run once after the window exists, because it makes the child buttons and reads the
// page count. From then on a button or key goes through command(), which changes page_, zoom_ or
// two_ and calls update(); that sets the buttons and invalidates the window, and paint() draws
// from the same fields.
class PrintPreview : public Control {
public:
    using Control::Control;
    // WM_DESTROY drops the pictures too; the map is emptied each time, so no device context is
    // deleted twice.
    ~PrintPreview() override { dropPictures(); }

    // The order matters: the page count depends on area_, and update() finds the buttons by their
    // ids, so they must have been made by then.
    void start(std::shared_ptr<Printable> source, const plat::gfx::PrintSetup& setup) {
        source_ = std::move(source);
        setup_ = setup;
        area_ = printableArea(setup);
        count_ = source_ ? source_->pageCount(area_, setup.dpi) : 0;
        makeButtons();
        update();
    }
    PreviewState state() const { return PreviewState{page_, twoPages() ? 2 : 1, zoom_, count_}; }

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(HDC hdc) override;

private:
    // two_ is what the user chose, this is what is in force: a pair shows at whole-page zoom and
    // with more than one page. Zooming in therefore shows a single page, and zooming back out
    // brings the pair back without touching two_.
    bool twoPages() const { return two_ && zoom_ == 0 && count_ > 1; }
    // Paper and printable area in dots.
    SIZE paper() const {
        const double w = setup_.landscape ? setup_.paperHeightMm : setup_.paperWidthMm;
        const double h = setup_.landscape ? setup_.paperWidthMm : setup_.paperHeightMm;
        return SIZE{static_cast<LONG>(w / 25.4 * setup_.dpi), static_cast<LONG>(h / 25.4 * setup_.dpi)};
    }
    double scale() const;  // screen pixels per dot
    void makeButtons();
    void update();
    void command(UINT id);
    void dropPictures();
    HDC picture(int page, int width, int height);

    std::shared_ptr<Printable> source_;
    plat::gfx::PrintSetup setup_;
    SIZE area_{0, 0};
    int count_ = 0;
    int page_ = 1;
    int zoom_ = 0;
    bool two_ = false;
    int scrollY_ = 0;
    // The size is kept as it was asked for, before picture() raises it to at least 1, so that the
    // same request matches again.
    struct Picture {
        int width = 0, height = 0;
        HDC dc = 0;
    };
    // Keyed by page number and owning the device contexts; each entry is freed with DeleteDC
    // before it leaves the map.
    std::map<int, Picture> pictures_;
};

struct ButtonDef {
    UINT id;
    const char* text;
};
constexpr ButtonDef kButtons[] = {
    {AFX_ID_PREVIEW_PRINT, "&Print..."},   {AFX_ID_PREVIEW_NEXT, "&Next Page"}, {AFX_ID_PREVIEW_PREV, "Pre&v Page"},
    {AFX_ID_PREVIEW_NUMPAGE, "&Two Page"}, {AFX_ID_PREVIEW_ZOOMIN, "Zoom &In"}, {AFX_ID_PREVIEW_ZOOMOUT, "Zoom &Out"},
    {AFX_ID_PREVIEW_CLOSE, "&Close"},
};

// Seven buttons, 78 wide at a pitch of 82, end at 574; paint() starts its label at 4 + 82 * 7 =
// 578, so the count and pitch here must agree with it.
void PrintPreview::makeButtons() {
    int x = 4;
    for (const ButtonDef& b : kButtons) {
        CreateWindowEx(0, WC_BUTTON, b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, 4, 78, 22, hwnd_,
                       static_cast<HMENU>(b.id), 0, nullptr);
        x += 82;
    }
}

// Called after each change of page, zoom or layout. The enabling conditions mirror the limits in
// command(), so a button is grey when its command would change nothing.
void PrintPreview::update() {
    auto enable = [&](UINT id, bool on) {
        if (HWND b = GetDlgItem(hwnd_, static_cast<int>(id))) EnableWindow(b, on ? TRUE : FALSE);
    };
    // The last page on view decides about going forward: with pages 4 and 5 of 5 side by side,
    // page_ is 4 but `last` is 5, and the button goes grey.
    const int last = page_ + (twoPages() ? 1 : 0);
    enable(AFX_ID_PREVIEW_NEXT, last < count_);
    enable(AFX_ID_PREVIEW_PREV, page_ > 1);
    enable(AFX_ID_PREVIEW_ZOOMIN, zoom_ < 2);
    enable(AFX_ID_PREVIEW_ZOOMOUT, zoom_ > 0);
    enable(AFX_ID_PREVIEW_NUMPAGE, count_ > 1 && zoom_ == 0);
    SetDlgItemText(hwnd_, static_cast<int>(AFX_ID_PREVIEW_NUMPAGE), two_ ? "&One Page" : "&Two Page");
    InvalidateRect(hwnd_, nullptr, TRUE);
    changed();
}

void PrintPreview::dropPictures() {
    for (auto& [n, p] : pictures_) DeleteDC(p.dc);
    pictures_.clear();
}

// Returns the page's picture at this size, drawing it on a miss. The context stays the property of
// pictures_: callers must not delete it, nor use it after dropPictures().
HDC PrintPreview::picture(int page, int width, int height) {
    auto it = pictures_.find(page);
    if (it != pictures_.end() && it->second.width == width && it->second.height == height) return it->second.dc;
    if (it != pictures_.end()) {
        DeleteDC(it->second.dc);
        pictures_.erase(it);
    }
    HDC dc = plat::gfx::createMemoryDevice(std::max(1, width), std::max(1, height), RGB(255, 255, 255));
    if (!dc) return 0;
    // The page's dots fill the picture.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, std::max<LONG>(1, area_.cx), std::max<LONG>(1, area_.cy), nullptr);
    SetViewportExtEx(dc, std::max(1, width), std::max(1, height), nullptr);
    const int saved = SaveDC(dc);
    source_->drawPage(dc, PrintPage{page, area_, setup_.dpi, true});
    RestoreDC(dc, saved);
    // Back to pixels, because paint() copies from the picture with BitBlt and gives the source
    // position and size in pixels.
    SetMapMode(dc, MM_TEXT);
    pictures_[page] = Picture{width, height, dc};
    return dc;
}

// Whole-page scale is the tighter of width and height after the bar and the gaps are taken off.
// For a 1000 x 800 client area and 4960 x 7015 dots of paper: 968 / 4960 = 0.195 and 738 / 7015 =
// 0.105, so 0.105; zoom steps 1 and 2 multiply that by 2 and 4. Paper without a size gives 0.
double PrintPreview::scale() const {
    RECT c;
    GetClientRect(hwnd_, &c);
    const SIZE p = paper();
    if (p.cx <= 0 || p.cy <= 0) return 0;
    const int n = twoPages() ? 2 : 1;
    const double w = (c.right - kGap * (n + 1)) / static_cast<double>(n), h = c.bottom - kBarHeight - 2.0 * kGap;
    // A window smaller than the bar and gaps makes w or h negative; the floor keeps the scale
    // positive.
    const double fit = std::max(0.0001, std::min(w / p.cx, h / p.cy));
    return fit * (zoom_ == 0 ? 1 : zoom_ == 1 ? 2 : 4);
}

void PrintPreview::command(UINT id) {
    switch (id) {
    case AFX_ID_PREVIEW_NEXT:
        // The limits are tested here as well as in update(), since the keyboard reaches this code
        // without passing through a button that may be grey.
        if (page_ + (twoPages() ? 1 : 0) < count_) ++page_;
        break;
    case AFX_ID_PREVIEW_PREV:
        if (page_ > 1) --page_;
        break;
    case AFX_ID_PREVIEW_NUMPAGE:
        two_ = !two_;
        // Going to two pages on the last one steps back, so that a full pair shows: page 5 of 5
        // becomes 4 and 5. twoPages() requires more than one page, so page_ cannot fall below 1.
        if (twoPages() && page_ == count_) --page_;
        dropPictures();
        break;
    case AFX_ID_PREVIEW_ZOOMIN:
        if (zoom_ < 2) ++zoom_;
        scrollY_ = 0;
        dropPictures();
        break;
    case AFX_ID_PREVIEW_ZOOMOUT:
        if (zoom_ > 0) --zoom_;
        scrollY_ = 0;
        dropPictures();
        break;
    case AFX_ID_PREVIEW_PRINT: {
        // The owner has to be fetched while the window still exists. The command is posted, so the
        // owner handles it from its message loop, after this call has unwound.
        HWND owner = GetWindow(hwnd_, GW_OWNER);
        DestroyWindow(hwnd_);
        if (owner) PostMessage(owner, WM_COMMAND, ID_FILE_PRINT, 0);
        return;
    }
    // Returns instead of breaking, because update() below works on the window that was just
    // destroyed.
    case AFX_ID_PREVIEW_CLOSE: DestroyWindow(hwnd_); return;
    default: return;
    }
    update();
    // A clicked button takes the focus; giving it back keeps Page Down, Escape and the other keys
    // arriving at this window's WM_KEYDOWN.
    if (alive()) SetFocus(hwnd_);
}

LRESULT PrintPreview::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) command(LOWORD(wParam));
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_NEXT: command(AFX_ID_PREVIEW_NEXT); break;
        case VK_PRIOR: command(AFX_ID_PREVIEW_PREV); break;
        case VK_HOME:
            page_ = 1;
            update();
            break;
        case VK_END:
            // With pairs the end is the last full pair: 4 for 5 pages. max() covers a count of 0.
            page_ = std::max(1, count_ - (twoPages() ? 1 : 0));
            update();
            break;
        case VK_ADD:
        case VK_OEM_PLUS: command(AFX_ID_PREVIEW_ZOOMIN); break;
        case VK_SUBTRACT:
        case VK_OEM_MINUS: command(AFX_ID_PREVIEW_ZOOMOUT); break;
        case VK_DOWN:
        case VK_UP:
            // At whole-page zoom there is nothing to scroll. Each press moves 40 pixels and stops
            // at 0 at the top; the pictures keep their size and stay cached.
            if (zoom_ > 0) {
                scrollY_ = std::max(0, scrollY_ + (wParam == VK_DOWN ? 40 : -40));
                InvalidateRect(hwnd_, nullptr, TRUE);
            }
            break;
        case VK_ESCAPE: command(AFX_ID_PREVIEW_CLOSE); break;
        default: break;
        }
        return 0;
    // Claims the arrows, Escape and the like for this window, which dialog-style keyboard handling
    // would otherwise take.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_SIZE:
        // The scale follows the client area, so the cached sizes no longer fit after a resize.
        dropPictures();
        InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN: SetFocus(hwnd_); return 0;
    case WM_CLOSE: DestroyWindow(hwnd_); return 0;
    case WM_DESTROY: dropPictures(); return 0;
    default: return Control::handle(msg, wParam, lParam);
    }
}

void PrintPreview::paint(HDC hdc) {
    RECT c;
    GetClientRect(hwnd_, &c);
    fillRect(hdc, RECT{0, 0, c.right, kBarHeight}, GetSysColor(COLOR_3DFACE));
    fillRect(hdc, RECT{0, kBarHeight, c.right, c.bottom}, GetSysColor(COLOR_3DSHADOW));
    const int n = twoPages() ? 2 : 1;
    const std::string label =
        n == 2 ? "Pages " + std::to_string(page_) + "-" + std::to_string(page_ + 1) : "Page " + std::to_string(page_);
    HGDIOBJ old = SelectObject(hdc, font());
    drawText(hdc, label, RECT{4 + 82 * 7, 0, c.right - 4, kBarHeight},
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, GetSysColor(COLOR_BTNTEXT));
    SelectObject(hdc, old);
    const double s = scale();
    const SIZE p = paper();
    const int pw = static_cast<int>(p.cx * s), ph = static_cast<int>(p.cy * s);
    const int total = n * pw + (n - 1) * kGap;
    // Centres the page or pair, but never nearer to the left edge than the gap: a page 521 wide in
    // a 1000 pixel window starts at 239, while a zoomed page wider than the window starts at 16.
    int x = std::max(kGap, (static_cast<int>(c.right) - total) / 2);
    const int y = kBarHeight + kGap - scrollY_;
    const double ml = (setup_.landscape ? setup_.marginTopMm : setup_.marginLeftMm) / 25.4 * setup_.dpi * s;
    const double mt = (setup_.landscape ? setup_.marginRightMm : setup_.marginTopMm) / 25.4 * setup_.dpi * s;
    for (int k = 0; k < n && page_ + k <= count_; ++k) {
        fillRect(hdc, RECT{x + 4, y + 4, x + pw + 4, y + ph + 4}, RGB(40, 40, 40));
        fillRect(hdc, RECT{x, y, x + pw, y + ph}, RGB(255, 255, 255));
        frameRect(hdc, RECT{x, y, x + pw, y + ph}, RGB(0, 0, 0));
        // These sizes are also the cache key in picture(): a repaint at an unchanged scale reuses
        // the picture, and a new scale has the page drawn again.
        const int aw = static_cast<int>(area_.cx * s), ah = static_cast<int>(area_.cy * s);
        if (HDC pic = picture(page_ + k, aw, ah)) {
            BitBlt(hdc, x + static_cast<int>(ml), y + static_cast<int>(mt), aw, ah, pic, 0, 0, SRCCOPY);
        }
        x += pw + kGap;
    }
}

}  // namespace

void registerPrintPreviewClass() {
    ensureClass(kPrintPreviewClass, classProc<PrintPreview>, CS_DBLCLKS, COLOR_3DSHADOW);
}

}  // namespace detail

// Everything that can rule a preview out is checked before a window is made. The preview shares
// ownership of `source`, so the caller may let go of its own pointer after the call.
HWND openPrintPreview(HWND owner, std::shared_ptr<Printable> source, const plat::gfx::PrintSetup& setup,
                      const std::string& title) {
    detail::registerPrintPreviewClass();
    if (!source) return 0;
    const SIZE area = printableArea(setup);
    if (area.cx <= 0 || area.cy <= 0 || source->pageCount(area, setup.dpi) <= 0) return 0;
    RECT at{40, 40, 840, 700};
    if (owner) GetWindowRect(owner, &at);
    // Takes the owner's place and size but at least 640 x 480, which leaves room for the buttons
    // and the label after them: a 500 x 400 owner gets a 640 x 480 preview.
    HWND h = CreateWindowEx(0, kPrintPreviewClass, title.c_str(), WS_OVERLAPPEDWINDOW, at.left, at.top,
                            std::max<LONG>(at.right - at.left, 640), std::max<LONG>(at.bottom - at.top, 480), owner, 0,
                            0, nullptr);
    auto preview = detail::controlAs<detail::PrintPreview>(h);
    if (!preview) {
        if (h) DestroyWindow(h);
        return 0;
    }
    // Must come before ShowWindow, so that the first paint already has a source, a page count and
    // buttons.
    preview->start(std::move(source), setup);
    ShowWindow(h, SW_SHOW);
    SetFocus(h);
    return h;
}

bool printPreviewState(HWND preview, PreviewState& state) {
    auto p = detail::controlAs<detail::PrintPreview>(preview);
    if (!p) return false;
    state = p->state();
    return true;
}

}  // namespace ui
