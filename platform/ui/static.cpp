// Static controls: text (left, centred, right, no wrap, simple), icons and bitmaps, rectangles,
// frames and etched lines, owner-drawn statics.
#include "platform/ui/cursor.h"
#include "platform/ui/ui_internal.h"

#include <algorithm>
#include <string>

namespace ui::detail {

namespace {

// Draws a static control according to the type bits of its style, and keeps an image handle beside
// the window's text. Messages change the text or image_ and ask for a redraw; paint then decides
// what to show. Owner-drawn and plain shapes finish early in paint, while images and text share
// the background fill that follows. Mouse and enable events reach the parent just when SS_NOTIFY
// is set. Image handles are swapped and handed back, and the class does not destroy them.
class Static : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(HDC hdc) override;

private:
    DWORD type() const { return style() & SS_TYPEMASK; }
    HANDLE image_ = 0;
    // Kept from creation so that a later WM_SETTEXT can load an icon from the same module.
    HINSTANCE instance_ = 0;
};

LRESULT Static::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        instance_ = cs ? cs->hInstance : 0;
        // For an icon control the window's text is the name of the icon.
        if (type() == SS_ICON && cs && cs->lpszName && *cs->lpszName) {
            image_ = LoadIcon(instance_, cs->lpszName);
            // Not in the program's module: a second try with instance 0, which in Win32 stands for
            // the system's own icons.
            if (!image_) image_ = LoadIcon(0, cs->lpszName);
        }
        return 0;
    }
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETTEXT: {
        // The text is stored first, and this result is what the caller gets back after the icon
        // has been replaced.
        const LRESULT r = DefWindowProc(hwnd_, msg, wParam, lParam);
        if (type() == SS_ICON && lParam) image_ = LoadIcon(instance_, reinterpret_cast<const char*>(lParam));
        changed();
        return r;
    }
    // Here the handle comes in wParam, while STM_SETIMAGE carries it in lParam. Both return the
    // old handle to the caller.
    case STM_SETICON: {
        HANDLE old = image_;
        image_ = static_cast<HANDLE>(wParam);
        changed();
        return static_cast<LRESULT>(old);
    }
    case STM_GETICON: return static_cast<LRESULT>(image_);
    case STM_SETIMAGE: {
        HANDLE old = image_;
        image_ = static_cast<HANDLE>(lParam);
        changed();
        return static_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: return static_cast<LRESULT>(image_);
    case WM_LBUTTONDOWN:
        if (style() & SS_NOTIFY) command(STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (style() & SS_NOTIFY) command(STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        // The text colour depends on the enabled state, so the control must be drawn again.
        InvalidateRect(hwnd_, nullptr, TRUE);
        if (style() & SS_NOTIFY) command(wParam ? STN_ENABLE : STN_DISABLE);
        return 0;
    default: return Control::handle(msg, wParam, lParam);
    }
}

// The system's icons (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK) in the square at the
// top left of the control: a red disc with a cross, a blue disc with "?" or "i", a yellow triangle
// with "!". False for any other icon.
bool drawSystemIcon(HDC hdc, const RECT& area, const std::string& kind) {
    const bool hand = kind == "#32513", question = kind == "#32514", exclamation = kind == "#32515",
               asterisk = kind == "#32516";
    if (!hand && !question && !exclamation && !asterisk) return false;
    // The square's side is the shorter side of the area but at least 8, so in a tiny control the
    // icon can reach past the area.
    const int size = std::max<int>(8, std::min(area.right - area.left, area.bottom - area.top));
    const int x = area.left, y = area.top;
    const COLORREF fill = hand ? RGB(204, 32, 32) : exclamation ? RGB(246, 196, 40) : RGB(32, 96, 200);
    HPEN pen = CreatePen(PS_SOLID, 1, exclamation ? RGB(120, 90, 0) : fill);
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    const COLORREF mark = exclamation ? RGB(0, 0, 0) : RGB(255, 255, 255);
    // Stroke width of the marks: 4 for a 32-pixel icon, never under 2.
    const int bar = std::max(2, size / 8);
    if (exclamation) {
        const POINT triangle[3] = {{x + size / 2, y + 1}, {x + size - 1, y + size - 2}, {x, y + size - 2}};
        Polygon(hdc, triangle, 3);
        // Adding the whole bar after taking off half keeps the full width for odd values: bar 3
        // gives 1 to the left and 2 to the right of the middle. At size 32 the stroke runs from 9
        // to 21 and the dot below from 24 to 28.
        fillRect(hdc, RECT{x + size / 2 - bar / 2, y + size * 3 / 10, x + size / 2 - bar / 2 + bar, y + size * 2 / 3},
                 mark);
        fillRect(hdc,
                 RECT{x + size / 2 - bar / 2, y + size * 3 / 4, x + size / 2 - bar / 2 + bar, y + size * 3 / 4 + bar},
                 mark);
    } else {
        Ellipse(hdc, x, y, x + size, y + size);
        if (hand) {
            // Draws the cross as one-pixel columns, 8 to 23 at size 32. The second rectangle
            // mirrors the column at size - 1 - i, so both strokes grow together.
            for (int i = size / 4; i < size * 3 / 4; ++i) {
                fillRect(hdc, RECT{x + i, y + i - bar / 2, x + i + 1, y + i - bar / 2 + bar}, mark);
                fillRect(hdc, RECT{x + size - 1 - i, y + i - bar / 2, x + size - i, y + i - bar / 2 + bar}, mark);
            }
        } else if (asterisk) {
            // The "i": a square dot at a quarter of the height, then the stem down to three
            // quarters.
            fillRect(hdc, RECT{x + size / 2 - bar / 2, y + size / 4, x + size / 2 - bar / 2 + bar, y + size / 4 + bar},
                     mark);
            fillRect(hdc,
                     RECT{x + size / 2 - bar / 2, y + size * 2 / 5, x + size / 2 - bar / 2 + bar, y + size * 3 / 4},
                     mark);
        } else {
            // "?": a hook of three bars over a stem and a dot.
            const int l = x + size / 3, rgt = x + size * 2 / 3, top = y + size / 5;
            fillRect(hdc, RECT{l, top, rgt, top + bar}, mark);
            fillRect(hdc, RECT{rgt - bar, top, rgt, y + size / 2}, mark);
            // Runs from the stem's left edge to the hook's right edge, which joins the two.
            fillRect(hdc, RECT{x + size / 2 - bar / 2, y + size / 2 - bar, rgt, y + size / 2}, mark);
            fillRect(hdc,
                     RECT{x + size / 2 - bar / 2, y + size / 2 - bar, x + size / 2 - bar / 2 + bar, y + size * 2 / 3},
                     mark);
            fillRect(
                hdc,
                RECT{x + size / 2 - bar / 2, y + size * 3 / 4, x + size / 2 - bar / 2 + bar, y + size * 3 / 4 + bar},
                mark);
        }
    }
    // The old pen and brush go back first, because GDI objects must not be deleted while selected
    // into a device context.
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    return true;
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
        // The parent draws the whole control, background included. The structure lives on this
        // stack frame and is valid just during the call.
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
    // Covers the whole client area, so it has to come before the image or text.
    FillRect(hdc, &r, backgroundBrush(WM_CTLCOLORSTATIC, hdc, COLOR_3DFACE));
    if (t == SS_ICON || t == SS_BITMAP) {
        // The system's icons the layer draws itself; of other images it marks where they are.
        if (image_ && !(t == SS_ICON && drawSystemIcon(hdc, r, iconKind(reinterpret_cast<HICON>(image_)))))
            frameRect(hdc, r, GetSysColor(COLOR_3DSHADOW));
        return;
    }
    const std::string text = windowText(hwnd_);
    UINT format = DT_TOP;
    switch (t) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    // These two types stay on one line; the other text types wrap at words.
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT | DT_SINGLELINE; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    if (style() & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DT_VCENTER works just together with DT_SINGLELINE, so word wrapping is taken out again.
    if (style() & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    HGDIOBJ old = SelectObject(hdc, font());
    drawText(hdc, text, r, format, GetSysColor(IsWindowEnabled(hwnd_) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    // The device context gets its former font back, as the caller may go on drawing with it.
    SelectObject(hdc, old);
}

}  // namespace

void registerStaticClass() { ensureClass(WC_STATIC, classProc<Static>, CS_DBLCLKS | CS_PARENTDC, COLOR_3DFACE); }

}  // namespace ui::detail
