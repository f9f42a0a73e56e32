// Static controls: text (left, centred, right, no wrap, simple), icons and bitmaps, rectangles,
// frames and etched lines, owner-drawn statics.
#include "platform/ui/cursor.h"
#include "platform/ui/ui_internal.h"

namespace ui::detail {

namespace {

class Static : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(HDC hdc) override;

private:
    DWORD type() const { return style() & SS_TYPEMASK; }
    HANDLE image_ = 0;
    HINSTANCE instance_ = 0;
};

LRESULT Static::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        instance_ = cs ? cs->hInstance : 0;
        if (type() == SS_ICON && cs && cs->lpszName && *cs->lpszName) {
            image_ = LoadIcon(instance_, cs->lpszName);
            if (!image_) image_ = LoadIcon(0, cs->lpszName);
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProc(hwnd_, msg, wParam, lParam);
        if (type() == SS_ICON && lParam) image_ = LoadIcon(instance_, reinterpret_cast<const char*>(lParam));
        changed();
        return r;
    }
    case STM_SETICON: {
        HANDLE old = image_;
        image_ = static_cast<HANDLE>(wParam);
        changed();
        return static_cast<LRESULT>(old);
    }
    case STM_GETICON:
        return static_cast<LRESULT>(image_);
    case STM_SETIMAGE: {
        HANDLE old = image_;
        image_ = static_cast<HANDLE>(lParam);
        changed();
        return static_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
        return static_cast<LRESULT>(image_);
    case WM_LBUTTONDOWN:
        if (style() & SS_NOTIFY) command(STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (style() & SS_NOTIFY) command(STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd_, nullptr, TRUE);
        if (style() & SS_NOTIFY) command(wParam ? STN_ENABLE : STN_DISABLE);
        return 0;
    default:
        return Control::handle(msg, wParam, lParam);
    }
}

void Static::paint(HDC hdc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    const DWORD t = type();
    if (t == SS_OWNERDRAW) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_STATIC;
        dis.CtlID = static_cast<UINT>(id());
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = IsWindowEnabled(hwnd_) ? 0 : ODS_DISABLED;
        dis.hwndItem = hwnd_;
        dis.hDC = hdc;
        dis.rcItem = r;
        SendMessage(parent(), WM_DRAWITEM, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&dis));
        return;
    }
    switch (t) {
    case SS_BLACKRECT: fillRect(hdc, r, GetSysColor(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: fillRect(hdc, r, GetSysColor(COLOR_3DSHADOW)); return;
    case SS_WHITERECT: fillRect(hdc, r, GetSysColor(COLOR_WINDOW)); return;
    case SS_BLACKFRAME: frameRect(hdc, r, GetSysColor(COLOR_WINDOWFRAME)); return;
    case SS_GRAYFRAME: frameRect(hdc, r, GetSysColor(COLOR_3DSHADOW)); return;
    case SS_WHITEFRAME: frameRect(hdc, r, GetSysColor(COLOR_WINDOW)); return;
    case SS_ETCHEDHORZ: fillRect(hdc, RECT{r.left, r.top, r.right, r.top + 1}, GetSysColor(COLOR_3DSHADOW)); return;
    case SS_ETCHEDVERT: fillRect(hdc, RECT{r.left, r.top, r.left + 1, r.bottom}, GetSysColor(COLOR_3DSHADOW)); return;
    case SS_ETCHEDFRAME: drawEdge3D(hdc, r, true); return;
    default: break;
    }
    FillRect(hdc, &r, backgroundBrush(WM_CTLCOLORSTATIC, hdc, COLOR_3DFACE));
    if (t == SS_ICON || t == SS_BITMAP) {
        // What an image looks like is the backend's; the layer marks where it is.
        if (image_) frameRect(hdc, r, GetSysColor(COLOR_3DSHADOW));
        return;
    }
    const std::string text = windowText(hwnd_);
    UINT format = DT_TOP;
    switch (t) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT | DT_SINGLELINE; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    if (style() & SS_NOPREFIX) format |= DT_NOPREFIX;
    if (style() & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    HGDIOBJ old = SelectObject(hdc, font());
    drawText(hdc, text, r, format, GetSysColor(IsWindowEnabled(hwnd_) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SelectObject(hdc, old);
}


}  // namespace

void registerStaticClass() { ensureClass(WC_STATIC, classProc<Static>, CS_DBLCLKS | CS_PARENTDC, COLOR_3DFACE); }

}  // namespace ui::detail
