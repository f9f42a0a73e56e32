// Buttons: push, default push, check boxes (two and three states, automatic or not), radio
// buttons, group boxes and owner-drawn buttons.
#include "platform/ui/ui_internal.h"

namespace ui::detail {

namespace {

// Implements the whole family of button controls in one class, with the type bits of the window
// style deciding behaviour and look at each use. Mouse and space key both move the pushed state
// through setPushed and end in click, which updates the automatic types and then notifies the
// parent. A mouse press is marked by tracking_ and lasts as long as the capture, whereas a
// keyboard press is a pushed state without tracking_. Notifications and focus changes run other
// code that may destroy the window, so alive() is tested before work goes on at several points.
class Button : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(HDC hdc) override;

private:
    DWORD type() const { return style() & BS_TYPEMASK; }
    // The types that hold a check state. For others setCheck does nothing and BM_GETCHECK returns
    // 0.
    bool isCheckType() const {
        const DWORD t = type();
        return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE ||
               t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
    }
    bool isRadio() const { return type() == BS_RADIOBUTTON || type() == BS_AUTORADIOBUTTON; }
    bool notifies() const { return (style() & BS_NOTIFY) != 0; }
    void setCheck(WPARAM state);
    void setPushed(bool pushed);
    void click();
    void uncheckGroupSiblings();

    WPARAM check_ = BST_UNCHECKED;
    bool pushed_ = false;
    bool focused_ = false;
    bool tracking_ = false;
    HANDLE image_ = 0;
};

// Brings the state into what the type can hold: values above BST_INDETERMINATE become checked, and
// so does indeterminate on anything but a three-state box.
void Button::setCheck(WPARAM state) {
    if (!isCheckType()) return;
    if (state > BST_INDETERMINATE) state = BST_CHECKED;
    if (state == BST_INDETERMINATE && type() != BS_3STATE && type() != BS_AUTO3STATE) state = BST_CHECKED;
    if (isRadio()) {
        // A checked radio button is where Tab stops in its group.
        const DWORD s = style();
        // Done even when the check state stays the same, so setting it again also puts the tab
        // stop right.
        SetWindowLongPtr(hwnd_, GWL_STYLE, state ? (s | WS_TABSTOP) : (s & ~WS_TABSTOP));
    }
    if (state != check_) {
        check_ = state;
        changed();
    }
}

// The early return makes each real change notify just once, however often mouse moves or key
// repeats ask for the same state.
void Button::setPushed(bool pushed) {
    if (pushed == pushed_) return;
    pushed_ = pushed;
    InvalidateRect(hwnd_, nullptr, TRUE);
    if (notifies()) command(pushed ? BN_HILITE : BN_UNHILITE);
}

// A group begins at a control with WS_GROUP and ends before the next one that has it. Going back,
// the test is on the current control, so the group's first member is still visited. Going forward
// it is on the next control, which already belongs to another group.
void Button::uncheckGroupSiblings() {
    HWND p = parent();
    if (!p) return;
    HWND h = hwnd_;
    // Walk the group both ways from this button.
    for (int dir = 0; dir < 2; ++dir) {
        HWND cur = h;
        for (;;) {
            if (dir == 0 && (GetWindowLongPtr(cur, GWL_STYLE) & WS_GROUP)) break;
            HWND next = GetWindow(cur, dir == 0 ? GW_HWNDPREV : GW_HWNDNEXT);
            if (!next) break;
            if (dir == 1 && (GetWindowLongPtr(next, GWL_STYLE) & WS_GROUP)) break;
            cur = next;
            // Only automatic radio buttons are cleared. The class test is needed because the same
            // style bits mean something else on other kinds of control.
            if ((GetWindowLongPtr(cur, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON && isClass(cur, WC_BUTTON)) {
                SendMessage(cur, BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
    }
}

void Button::click() {
    switch (type()) {
    case BS_AUTOCHECKBOX: setCheck(check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    case BS_AUTO3STATE:
        // Cycles from unchecked to checked to indeterminate and back to unchecked.
        setCheck(check_ == BST_UNCHECKED ? BST_CHECKED : check_ == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED);
        break;
    case BS_AUTORADIOBUTTON:
        // Clicking a radio button that is already checked changes nothing, but BN_CLICKED is still
        // sent below.
        if (check_ != BST_CHECKED) {
            uncheckGroupSiblings();
            setCheck(BST_CHECKED);
        }
        break;
    // Types that are not automatic keep their check state, and the owner sets it in answer to
    // BN_CLICKED.
    default: break;
    }
    command(BN_CLICKED);
}

LRESULT Button::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // Tells the dialog code what kind of button this is, so that it can move the default button
    // and handle radio groups. A group box answers as static and is not treated as a button.
    case WM_GETDLGCODE:
        switch (type()) {
        case BS_PUSHBUTTON:
        case BS_PUSHBOX:
        case BS_USERBUTTON:
        case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    case BM_GETCHECK: return isCheckType() ? static_cast<LRESULT>(check_) : 0;
    case BM_SETCHECK: setCheck(wParam); return 0;
    case BM_GETSTATE: return static_cast<LRESULT>(check_ | (pushed_ ? BST_PUSHED : 0) | (focused_ ? BST_FOCUS : 0));
    case BM_SETSTATE: setPushed(wParam != 0); return 0;
    case BM_SETSTYLE: {
        const DWORD s = style();
        // Only the type bits are taken from wParam, so visibility, tab stop and the other style
        // bits stay as they were.
        SetWindowLongPtr(hwnd_, GWL_STYLE, (s & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK));
        if (LOWORD(static_cast<std::uintptr_t>(lParam))) InvalidateRect(hwnd_, nullptr, TRUE);
        tellControlChanged(hwnd_);
        return 0;
    }
    case BM_CLICK:
        if (!IsWindowEnabled(hwnd_)) return 0;
        if (type() == BS_GROUPBOX) return 0;
        // Goes through the ordinary mouse path, so focus, highlight and notifications come as with
        // a real click. Point 0,0 lies inside the client area, as the release must to count.
        SendMessage(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        if (!alive()) return 0;
        SendMessage(hwnd_, WM_LBUTTONUP, 0, 0);
        return 0;
    case BM_GETIMAGE: return static_cast<LRESULT>(image_);
    // Returns the former handle and frees neither, so both remain the caller's to manage.
    case BM_SETIMAGE: {
        HANDLE old = image_;
        image_ = static_cast<HANDLE>(lParam);
        changed();
        return static_cast<LRESULT>(old);
    }
    case WM_LBUTTONDBLCLK:
        // These types report the second press of a double click on its own. As tracking_ is not
        // set, the release that follows is ignored. The other types fall through, so two fast
        // clicks work as two presses.
        if (isRadio() || type() == BS_OWNERDRAW || notifies()) {
            command(BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (type() == BS_GROUPBOX) return 0;
        if (GetFocus() != hwnd_) SetFocus(hwnd_);
        // Taking the focus runs handlers in this and other windows, and one of them may have
        // destroyed the button.
        if (!alive()) return 0;
        SetCapture(hwnd_);
        tracking_ = true;
        setPushed(true);
        return 0;
    case WM_LBUTTONUP: {
        if (!tracking_) return 0;
        // Cleared before the capture is released, so that the WM_CAPTURECHANGED this causes is not
        // taken for a cancelled press.
        tracking_ = false;
        // Must be read before setPushed(false). It is false when the pointer had been dragged off
        // the button, and then no click follows.
        const bool wasPushed = pushed_;
        if (GetCapture() == hwnd_) ReleaseCapture();
        setPushed(false);
        RECT r;
        GetClientRect(hwnd_, &r);
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        if (wasPushed && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) click();
        return 0;
    }
    case WM_MOUSEMOVE:
        if (tracking_) {
            RECT r;
            GetClientRect(hwnd_, &r);
            const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            // While the mouse is held, the button pops up when the pointer leaves it and goes down
            // again when it returns.
            setPushed(x >= r.left && x < r.right && y >= r.top && y < r.bottom);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Capture lost to another window cancels the press without a click. The lParam names the
        // window that gains it.
        if (tracking_ && static_cast<HWND>(lParam) != hwnd_) {
            tracking_ = false;
            setPushed(false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && type() != BS_GROUPBOX) {
            setPushed(true);
            return 0;
        }
        return DefWindowProc(hwnd_, msg, wParam, lParam);
    case WM_KEYUP:
        // Only a press that is still pending clicks, so a space key pressed in another control and
        // released here does nothing.
        if (wParam == VK_SPACE && pushed_) {
            setPushed(false);
            click();
            return 0;
        }
        return DefWindowProc(hwnd_, msg, wParam, lParam);
    case WM_SETFOCUS:
        focused_ = true;
        InvalidateRect(hwnd_, nullptr, TRUE);
        if (notifies()) command(BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        focused_ = false;
        // Losing the focus cancels a keyboard press. A mouse press is left to the capture
        // messages.
        if (pushed_ && !tracking_) setPushed(false);
        InvalidateRect(hwnd_, nullptr, TRUE);
        // The highlight notification sent just before may have led the parent to destroy this
        // window.
        if (notifies() && alive()) command(BN_KILLFOCUS);
        return 0;
    case WM_SETTEXT: {
        // The default handling stores the new text first, so that changed() reports and repaints
        // the new one.
        const LRESULT r = DefWindowProc(hwnd_, msg, wParam, lParam);
        changed();
        return r;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd_, nullptr, TRUE);
        if (!wParam && notifies()) command(BN_DISABLE);
        return 0;
    default: return Control::handle(msg, wParam, lParam);
    }
}

void Button::paint(HDC hdc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    const bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    const std::string text = windowText(hwnd_);
    HGDIOBJ oldFont = SelectObject(hdc, font());
    const COLORREF textColor = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);

    if (type() == BS_OWNERDRAW) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(id());
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (pushed_ ? ODS_SELECTED : 0) | (focused_ ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = hwnd_;
        dis.hDC = hdc;
        dis.rcItem = r;
        // The parent draws the whole item during this call, as dis lives on the stack and is gone
        // afterwards.
        SendMessage(parent(), WM_DRAWITEM, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&dis));
        SelectObject(hdc, oldFont);
        return;
    }

    FillRect(hdc, &r, backgroundBrush(WM_CTLCOLORBTN, hdc, COLOR_3DFACE));
    const std::string shown = text;
    switch (type()) {
    case BS_GROUPBOX: {
        const int th = fontMetrics(font()).tmHeight;
        // The frame starts at half the text height so that the caption sits on its top line: with
        // text 16 high, the line is 8 pixels down.
        RECT frame{r.left, r.top + th / 2, r.right, r.bottom};
        frameRect(hdc, frame, GetSysColor(COLOR_3DSHADOW));
        if (!text.empty()) {
            RECT tr{r.left + 8, r.top, r.right - 8, r.top + th};
            const int w = textWidth(font(), stripMnemonic(text));
            // Wipes the frame line behind the caption, so it must come after the frame and before
            // the text. The width is clipped where a long caption would reach past the right
            // margin.
            fillRect(hdc, RECT{tr.left - 2, tr.top, std::min<LONG>(tr.left + w + 2, tr.right), tr.bottom},
                     GetSysColor(COLOR_3DFACE));
            drawText(hdc, shown, tr, DT_LEFT | DT_TOP | DT_SINGLELINE, textColor);
        }
        break;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        const int box = 13;
        // Centres the 13-pixel box: in a client area 21 high it starts 4 pixels down.
        const int top = r.top + (r.bottom - r.top - box) / 2;
        const bool left = !(style() & BS_LEFTTEXT);
        RECT b = left ? RECT{r.left, top, r.left + box, top + box} : RECT{r.right - box, top, r.right, top + box};
        fillRect(hdc, b, GetSysColor(enabled ? COLOR_WINDOW : COLOR_3DFACE));
        frameRect(hdc, b, GetSysColor(COLOR_3DSHADOW));
        // The mark is a 7 x 7 square, 3 pixels in from each side, in text colour when checked and
        // in grey when indeterminate.
        if (check_ == BST_CHECKED) {
            RECT m{b.left + 3, b.top + 3, b.right - 3, b.bottom - 3};
            fillRect(hdc, m, GetSysColor(COLOR_WINDOWTEXT));
        } else if (check_ == BST_INDETERMINATE) {
            RECT m{b.left + 3, b.top + 3, b.right - 3, b.bottom - 3};
            fillRect(hdc, m, GetSysColor(COLOR_GRAYTEXT));
        }
        RECT tr = left ? RECT{b.right + 4, r.top, r.right, r.bottom} : RECT{r.left, r.top, b.left - 4, r.bottom};
        drawText(hdc, shown, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE, textColor);
        if (focused_) {
            RECT fr = tr;
            // The focus rectangle hugs the text, measured without its mnemonic mark, and ends at
            // the text area when the text is longer.
            fr.right = std::min<LONG>(fr.right, fr.left + textWidth(font(), stripMnemonic(text)) + 2);
            DrawFocusRect(hdc, &fr);
        }
        break;
    }
    default: {
        const bool isDefault = type() == BS_DEFPUSHBUTTON;
        drawEdge3D(hdc, r, pushed_);
        // Drawn after the 3D edge, whose outermost pixels it covers, to mark the default button.
        if (isDefault) frameRect(hdc, r, GetSysColor(COLOR_WINDOWFRAME));
        RECT tr = r;
        if (pushed_) OffsetRect(&tr, 1, 1);
        drawText(hdc, shown, tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE, textColor);
        if (focused_) {
            RECT fr{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
            DrawFocusRect(hdc, &fr);
        }
        break;
    }
    }
    SelectObject(hdc, oldFont);
}

}  // namespace

// CS_DBLCLKS is what makes Windows-style double click messages arrive, and WM_LBUTTONDBLCLK above
// relies on them.
void registerButtonClass() { ensureClass(WC_BUTTON, classProc<Button>, CS_DBLCLKS | CS_PARENTDC, COLOR_3DFACE); }

}  // namespace ui::detail
