// Tab controls: a row of tabs with text, image and data; the selection the user changes is
// announced with TCN_SELCHANGING (which the parent may refuse) and TCN_SELCHANGE.
#include "platform/ui/ui_internal.h"

#include <algorithm>
#include <cstring>

namespace ui::detail {

namespace {

// Runs a single row of tabs kept in items_, with cur_ as the selected index. Clicks, arrow keys
// and TCM_SETCURFOCUS all go through userChoose, which asks the parent before it changes cur_;
// TCM_SETCURSEL sets cur_ directly and sends no notification. itemRect supplies the geometry for
// hit testing, painting and TCM_GETITEMRECT, so the three agree. Inserting and deleting must move
// cur_ along with the items, since it is a plain index.
class Tab : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(HDC hdc) override;
    bool userSelect(int index, bool doubleClick) override;
    int findItemText(const std::string& text) override;

private:
    struct Item {
        std::string text;
        int image = -1;
        LPARAM data = 0;
        DWORD state = 0;
    };
    int count() const { return static_cast<int>(items_.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    // Used for the tab height while no fixed height has been set.
    int rowHeight() const { return fontMetrics(font()).tmHeight + 6; }
    RECT itemRect(int i) const;
    int hitTest(POINT pt) const;
    void userChoose(int i);
    void setItem(Item& item, const TCITEM& t);

    std::vector<Item> items_;
    int cur_ = -1;
    // While this is -1, TCM_GETCURFOCUS reports the selected tab instead.
    int focusItem_ = -1;
    HIMAGELIST images_ = 0;
    // Width and height count separately; 0 in one of them means that it follows the font or the
    // text.
    SIZE fixedSize_{0, 0};
    bool focused_ = false;
};

// Adds up the widths of the tabs before this one, from a margin of 2. With a fixed width of 50,
// tab 2 starts at 2 + 2 * 50 = 102. Otherwise a tab is its text without the mnemonic mark plus 12
// pixels. The index must be valid, because the item is read unchecked.
RECT Tab::itemRect(int i) const {
    int x = 2;
    for (int k = 0; k < i; ++k) {
        x += fixedSize_.cx > 0 ? fixedSize_.cx
                               : textWidth(font(), stripMnemonic(items_[static_cast<std::size_t>(k)].text)) + 12;
    }
    const int w = fixedSize_.cx > 0 ? fixedSize_.cx
                                    : textWidth(font(), stripMnemonic(items_[static_cast<std::size_t>(i)].text)) + 12;
    const int h = fixedSize_.cy > 0 ? fixedSize_.cy : rowHeight();
    return RECT{x, 0, x + w, h};
}

// A miss gives -1, which userChoose ignores.
int Tab::hitTest(POINT pt) const {
    for (int i = 0; i < count(); ++i) {
        const RECT r = itemRect(i);
        if (PtInRect(&r, pt)) return i;
    }
    return -1;
}

void Tab::userChoose(int i) {
    if (!valid(i)) return;
    focusItem_ = i;
    if (i == cur_) return;
    NMHDR hdr;
    // A nonzero answer keeps the old selection. The handler may also destroy the control, so
    // alive() is checked before any member is touched again.
    if (notify(hdr, TCN_SELCHANGING) || !alive()) return;  // refused
    cur_ = i;
    changed();
    // Sent after cur_ has changed, so a parent that asks for the selection here gets the new tab.
    notify(hdr, TCN_SELCHANGE);
}

// Plays a click two pixels inside the tab, so the parent sees the same notifications as from the
// mouse. True means that the tab exists, not that the parent accepted the change.
bool Tab::userSelect(int index, bool) {
    if (!valid(index)) return false;
    const RECT r = itemRect(index);
    const LPARAM at = MAKELPARAM(static_cast<WORD>(r.left + 2), static_cast<WORD>(r.top + 2));
    SendMessage(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The parent may have closed the window in answer to the press.
    if (IsWindow(hwnd_)) SendMessage(hwnd_, WM_LBUTTONUP, 0, at);
    return true;
}

int Tab::findItemText(const std::string& text) {
    for (int i = 0; i < count(); ++i) {
        if (startsWithNoCase(stripMnemonic(items_[static_cast<std::size_t>(i)].text), text)) return i;
    }
    return -1;
}

void Tab::setItem(Item& item, const TCITEM& t) {
    if ((t.mask & TCIF_TEXT) && t.pszText) item.text = t.pszText;
    if (t.mask & TCIF_IMAGE) item.image = t.iImage;
    if (t.mask & TCIF_PARAM) item.data = t.lParam;
    // Changes just the bits in the mask: state 5 with mask 1 and new value 0 becomes 4.
    if (t.mask & TCIF_STATE) item.state = (item.state & ~t.dwStateMask) | (t.dwState & t.dwStateMask);
}

LRESULT Tab::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case TCM_GETITEMCOUNT: return count();
    case TCM_INSERTITEM: {
        const auto* t = reinterpret_cast<const TCITEM*>(lParam);
        const int i = static_cast<int>(wParam);
        if (!t || i < 0) return -1;
        // An index past the end appends; a negative one was refused above.
        const int at = std::min(i, count());
        Item item;
        setItem(item, *t);
        items_.insert(items_.begin() + at, std::move(item));
        // Keeps the same tab selected when one is put in front of it: with cur_ 1, an insertion at
        // 0 makes it 2.
        if (cur_ >= at) ++cur_;
        // With nothing selected, tab 0 becomes the selection, and no notification is sent.
        if (cur_ < 0) cur_ = 0;
        changed();
        return at;
    }
    case TCM_SETITEM: {
        const auto* t = reinterpret_cast<const TCITEM*>(lParam);
        const int i = static_cast<int>(wParam);
        if (!t || !valid(i)) return FALSE;
        setItem(items_[static_cast<std::size_t>(i)], *t);
        changed();
        return TRUE;
    }
    case TCM_GETITEM: {
        auto* t = reinterpret_cast<TCITEM*>(lParam);
        const int i = static_cast<int>(wParam);
        if (!t || !valid(i)) return FALSE;
        const Item& item = items_[static_cast<std::size_t>(i)];
        if ((t->mask & TCIF_TEXT) && t->pszText && t->cchTextMax > 0) {
            // One byte is left for the terminator: "Pins" with cchTextMax 4 gives "Pin". The test
            // for cchTextMax > 0 keeps the subtraction from going negative.
            const std::size_t n = std::min<std::size_t>(item.text.size(), static_cast<std::size_t>(t->cchTextMax - 1));
            std::memcpy(t->pszText, item.text.data(), n);
            t->pszText[n] = '\0';
        }
        if (t->mask & TCIF_IMAGE) t->iImage = item.image;
        if (t->mask & TCIF_PARAM) t->lParam = item.data;
        if (t->mask & TCIF_STATE) t->dwState = item.state & t->dwStateMask;
        return TRUE;
    }
    case TCM_DELETEITEM: {
        const int i = static_cast<int>(wParam);
        if (!valid(i)) return FALSE;
        items_.erase(items_.begin() + i);
        // Deleting the selected tab leaves none selected; deleting one in front of it moves the
        // index down by one.
        if (cur_ == i) cur_ = -1;
        else if (cur_ > i) --cur_;
        if (focusItem_ >= count()) focusItem_ = -1;
        changed();
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        items_.clear();
        cur_ = focusItem_ = -1;
        changed();
        return TRUE;
    case TCM_GETCURSEL: return cur_;
    case TCM_SETCURSEL: {
        const int old = cur_;
        const int i = static_cast<int>(wParam);
        // A bad index leaves the selection alone. The same -1 also comes back as the old value
        // when nothing was selected.
        if (!valid(i)) return -1;
        cur_ = i;
        changed();
        return old;
    }
    case TCM_GETCURFOCUS: return focusItem_ >= 0 ? focusItem_ : cur_;
    case TCM_SETCURFOCUS:
        if (valid(static_cast<int>(wParam))) userChoose(static_cast<int>(wParam));
        return 0;
    case TCM_GETITEMRECT: {
        const int i = static_cast<int>(wParam);
        if (!valid(i) || !lParam) return FALSE;
        *reinterpret_cast<RECT*>(lParam) = itemRect(i);
        return TRUE;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info) return -1;
        const int i = hitTest(info->pt);
        info->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
        return i;
    }
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return 0;
        const int h = fixedSize_.cy > 0 ? fixedSize_.cy : rowHeight();
        if (wParam) {  // display area -> window rectangle
            // The two branches undo each other. With a tab height of 20, a top of 0 becomes 24 as
            // display area, and 24 becomes 24 - 22 - 2 = 0 on the way back.
            r->top -= h + 2;
            InflateRect(r, 2, 2);
        } else {
            r->top += h + 2;
            InflateRect(r, -2, -2);
        }
        return 0;
    }
    case TCM_SETITEMSIZE: {
        const LRESULT old = MAKELRESULT(static_cast<WORD>(fixedSize_.cx), static_cast<WORD>(fixedSize_.cy));
        // Width in the low word and height in the high word, the same packing as the returned old
        // size.
        fixedSize_ = SIZE{LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))};
        InvalidateRect(hwnd_, nullptr, TRUE);
        return old;
    }
    case TCM_GETROWCOUNT: return 1;
    case TCM_GETIMAGELIST: return static_cast<LRESULT>(images_);
    case TCM_SETIMAGELIST: {
        const HIMAGELIST old = images_;
        images_ = static_cast<HIMAGELIST>(lParam);
        return static_cast<LRESULT>(old);
    }
    case TCM_SETITEMEXTRA: return TRUE;
    case WM_LBUTTONDOWN: {
        const int i = hitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if ((style() & TCS_FOCUSONBUTTONDOWN) && GetFocus() != hwnd_) SetFocus(hwnd_);
        // Last step of the press, because the parent's handlers may destroy the control.
        userChoose(i);
        return 0;
    }
    case WM_LBUTTONUP: {
        NMHDR hdr;
        notify(hdr, NM_CLICK);
        return 0;
    }
    case WM_KEYDOWN: {
        // Stops at both ends without wrapping. With nothing selected either key leads to tab 0;
        // with no tabs the index is invalid and userChoose ignores it.
        if (wParam == VK_LEFT) userChoose(std::max(0, cur_ - 1));
        else if (wParam == VK_RIGHT) userChoose(std::min(count() - 1, cur_ + 1));
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        focused_ = msg == WM_SETFOCUS;
        InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    default: return Control::handle(msg, wParam, lParam);
    }
}

void Tab::paint(HDC hdc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    fillRect(hdc, r, GetSysColor(COLOR_3DFACE));
    const int h = fixedSize_.cy > 0 ? fixedSize_.cy : rowHeight();
    // The body's edge is drawn before the tabs, so the selected tab, which reaches 2 pixels lower,
    // covers the line under it and looks joined to the body. The other tabs start 2 pixels lower
    // at the top.
    drawEdge3D(hdc, RECT{0, h, r.right, r.bottom}, false);
    HGDIOBJ old = SelectObject(hdc, font());
    for (int i = 0; i < count(); ++i) {
        RECT ir = itemRect(i);
        if (i == cur_) ir.bottom += 2;
        else ir.top += 2;
        fillRect(hdc, ir, GetSysColor(COLOR_3DFACE));
        drawEdge3D(hdc, ir, false);
        drawText(hdc, items_[static_cast<std::size_t>(i)].text, ir, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                 GetSysColor(COLOR_BTNTEXT));
        if (focused_ && i == cur_) {
            RECT fr = ir;
            InflateRect(&fr, -3, -3);
            DrawFocusRect(hdc, &fr);
        }
    }
    SelectObject(hdc, old);
}

}  // namespace

void registerTabClass() { ensureClass(WC_TABCONTROL, classProc<Tab>, CS_DBLCLKS | CS_PARENTDC, COLOR_3DFACE); }

}  // namespace ui::detail
