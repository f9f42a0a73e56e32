// Combo boxes: simple (edit and list), drop-down (edit and a list that drops) and drop-down list
// (selection field and a list that drops), sorted, item data, owner-drawn items of fixed or
// variable height, and the CBN_ notifications of what the user did. The edit field is a child
// EDIT with id 1001 whose notifications the combo box turns into its own.
#include "platform/ui/ui_internal.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace ui::detail {

namespace {

// Width of the strip at the right edge that layout() keeps clear of the edit field and paint()
// draws as the arrow button. A client area 100 wide leaves 84 for the field; simple boxes have no
// strip.
constexpr int kArrowWidth = 16;

// Items live in ItemsControl, and this class adds the field, the selection and the drop state.
// There is no list window: paint() draws rows only for the simple kind, the drop-down kinds just
// keep dropped_, and a picked row comes back through userSelect(). Each command() and SetFocus()
// can run program code that destroys the window, so alive() must be checked before members are
// used again.
class ComboBox : public ItemsControl {
public:
    using ItemsControl::ItemsControl;

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The message families handle() hands on; each answers nothing for a message not its own.
    std::optional<LRESULT> windowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> inputMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> comboMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void paint(HDC hdc) override;
    bool userSelect(int index, bool doubleClick) override;
    int findItemText(const std::string& text) override;

private:
    using Item = ListItem;

    // The low two bits are one number, not flags: simple is 1, drop-down 2, drop-down list 3.
    // Compare the whole value, because testing the bit of CBS_DROPDOWN would also match
    // CBS_DROPDOWNLIST.
    DWORD kind() const { return style() & 0x3; }
    bool hasEdit() const { return kind() != CBS_DROPDOWNLIST; }
    bool simple() const { return kind() == CBS_SIMPLE; }
    const ItemMessages& itemMessages() const override;
    bool ownerDraw() const override { return (style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
    bool variable() const { return (style() & CBS_OWNERDRAWVARIABLE) != 0; }
    // Owner-drawn items without CBS_HASSTRINGS carry only their item data, so code that reads an
    // item's text asks this first.
    bool hasStrings() const override { return !ownerDraw() || (style() & CBS_HASSTRINGS); }
    bool sorted() const override { return (style() & CBS_SORT) != 0; }
    void itemInserted(int index) override;
    void itemRemoved(int index) override;
    void itemsCleared() override;

    void measure(int itemId);
    // Selects an item and shows its text in the field (no notification).
    void setSelection(int i);
    void setEditText(const std::string& text);
    void layout();
    void dropDown();
    void closeUp(bool ok);
    void userMove(int target);
    void keyDown(UINT vk, bool alt);

    // Index of the selected item, -1 for none. itemInserted() and itemRemoved() shift it so that
    // it keeps naming the same item.
    int curSel_ = -1;
    // Stays 0 for a drop-down list; many handlers test it to learn whether there is an edit field
    // to forward to.
    HWND edit_ = 0;
    // Changed only by dropDown() and closeUp(), and never set for a simple box.
    bool dropped_ = false;
    bool extendedUI_ = false;
    // Whether the parent has been told CBN_SETFOCUS. It covers the combo box and its edit field as
    // one, so focus moving between the two sends no notifications.
    bool focused_ = false;
    bool quietEdit_ = false;
    int itemHeight_ = 0;
    int fieldHeight_ = 0;
    // The height asked for at creation, kept because a drop-down box shrinks its window to the
    // field.
    int listHeight_ = 0;
    // The least width of the dropped list; 0 leaves it as wide as the control.
    int droppedWidth_ = 0;
    int extent_ = 0;
    int top_ = 0;
};

void ComboBox::setEditText(const std::string& text) {
    if (!edit_) return;
    // The EDIT reports EN_UPDATE and EN_CHANGE while its text is being set. The flag keeps those
    // from reaching the parent as CBN_EDITUPDATE and CBN_EDITCHANGE, which stand for typing by the
    // user.
    quietEdit_ = true;
    SetWindowText(edit_, text.c_str());
    SendMessage(edit_, EM_SETSEL, 0, -1);
    quietEdit_ = false;
}

// An index out of range clears the selection and empties the field: with 3 items, 5 gives curSel_
// -1.
void ComboBox::setSelection(int i) {
    curSel_ = valid(i) ? i : -1;
    if (hasEdit()) {
        setEditText(valid(i) && hasStrings() ? items_[static_cast<std::size_t>(i)].text : std::string());
    }
    changed();
}

// Asks the parent for a height through WM_MEASUREITEM; itemId -1 means the field. The record
// starts out with the current height, so a parent that does not answer changes nothing.
void ComboBox::measure(int itemId) {
    if (!ownerDraw()) return;
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_COMBOBOX;
    mis.CtlID = static_cast<UINT>(id());
    mis.itemID = static_cast<UINT>(itemId);
    mis.itemHeight = static_cast<UINT>(itemId == -1 ? fieldHeight_ : itemHeight_);
    if (itemId >= 0 && valid(itemId)) mis.itemData = items_[static_cast<std::size_t>(itemId)].data;
    SendMessage(parent(), WM_MEASUREITEM, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&mis));
    // The limit is applied while the value is still unsigned, so an enormous answer becomes 255
    // instead of a negative int. An answer of 0 keeps the old height.
    const int h = static_cast<int>(std::min<UINT>(mis.itemHeight, 255));
    if (h <= 0) return;
    if (itemId == -1) fieldHeight_ = h;
    else if (variable() && valid(itemId)) items_[static_cast<std::size_t>(itemId)].height = h;
    else itemHeight_ = h;
}

const ItemMessages& ComboBox::itemMessages() const {
    // Filled by position, so the entries must follow the field order of ItemMessages. It is static
    // because the caller gets a reference to it.
    static const ItemMessages messages = {
        ODT_COMBOBOX,       CB_ADDSTRING,   CB_ADDSTRING,    CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT,
        CB_GETCOUNT,        CB_GETLBTEXT,   CB_GETLBTEXTLEN, CB_GETITEMDATA,  CB_SETITEMDATA,  CB_FINDSTRING,
        CB_FINDSTRINGEXACT, CB_INITSTORAGE, CB_DIR,          CB_ERR,          CB_OKAY};
    return messages;
}

// Runs when the item is already in items_, since measure() looks it up there. With item 2
// selected, an insertion at 2 moves the selection to 3, and one at 3 leaves it alone.
void ComboBox::itemInserted(int index) {
    if (curSel_ >= index) ++curSel_;
    if (variable()) measure(index);
    changed();
}

// With item 3 selected, removing 1 gives 2 and removing 3 gives -1. The text in the edit field is
// left as it is.
void ComboBox::itemRemoved(int i) {
    if (curSel_ == i) curSel_ = -1;
    else if (curSel_ > i) --curSel_;
    changed();
}

void ComboBox::itemsCleared() {
    curSel_ = -1;
    top_ = 0;
    if (hasEdit()) setEditText("");
    changed();
}

// Places the edit field: a simple box gives it the full width and at most fieldHeight_, the others
// the full height less the arrow strip. paint() computes the same rectangle, so the two must
// change together.
void ComboBox::layout() {
    RECT r;
    GetClientRect(hwnd_, &r);
    if (!edit_) return;
    const int right = simple() ? r.right : std::max<int>(0, r.right - kArrowWidth);
    const int h = simple() ? std::min<int>(r.bottom, fieldHeight_) : r.bottom;
    MoveWindow(edit_, 0, 0, right, h, TRUE);
}

// CBN_DROPDOWN goes out before the state changes, so a parent can fill the list in its handler.
void ComboBox::dropDown() {
    if (simple() || dropped_) return;
    command(CBN_DROPDOWN);
    if (!alive()) return;
    dropped_ = true;
    changed();
}

// `ok` only chooses between CBN_SELENDOK and CBN_SELENDCANCEL; a cancel does not bring back the
// earlier selection. dropped_ is cleared before the parent is told, so a nested call from its
// handler returns at once.
void ComboBox::closeUp(bool ok) {
    if (simple() || !dropped_) return;
    dropped_ = false;
    changed();
    command(ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (alive()) command(CBN_CLOSEUP);
}

// Moves the selection for the keyboard. The target is clamped, and no CBN_SELCHANGE is sent when
// nothing moves: among 5 items, Page Down from 3 asks for 11 and lands on 4.
void ComboBox::userMove(int target) {
    if (items_.empty()) return;
    target = std::clamp(target, 0, count() - 1);
    if (target == curSel_) return;
    setSelection(target);
    command(CBN_SELCHANGE);
}

void ComboBox::keyDown(UINT vk, bool alt) {
    // These tests come before the plain arrow keys, so Alt with an arrow toggles the list and
    // leaves the selection alone. In a simple box both calls return without doing anything.
    if ((alt && (vk == VK_DOWN || vk == VK_UP)) || vk == VK_F4) {
        if (dropped_) closeUp(true);
        else dropDown();
        return;
    }
    if (dropped_ && (vk == VK_RETURN || vk == VK_ESCAPE)) {
        closeUp(vk == VK_RETURN);
        return;
    }
    // In the extended interface Down opens a closed list; once it is open, Down moves the
    // selection as usual.
    if (extendedUI_ && !dropped_ && !simple() && vk == VK_DOWN) {
        dropDown();
        return;
    }
    const int page = 8;
    switch (vk) {
    // With nothing selected, Up and Down both start at item 0.
    case VK_UP: userMove(curSel_ < 0 ? 0 : curSel_ - 1); break;
    case VK_DOWN: userMove(curSel_ < 0 ? 0 : curSel_ + 1); break;
    case VK_PRIOR: userMove(curSel_ - page); break;
    case VK_NEXT: userMove(curSel_ + page); break;
    case VK_HOME:
        if (!hasEdit()) userMove(0);
        break;
    case VK_END:
        if (!hasEdit()) userMove(count() - 1);
        break;
    default: break;
    }
}

// A click on a list row. The result tells whether the index was valid, so it is true even when a
// handler destroys the window on the way. A closed drop-down box goes through the full sequence:
// CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP. Unlike userMove(), picking the selected
// row again still sends CBN_SELCHANGE.
bool ComboBox::userSelect(int index, bool doubleClick) {
    if (!valid(index)) return false;
    if (GetFocus() != hwnd_ && GetFocus() != edit_) SetFocus(hwnd_);
    if (!alive()) return true;
    if (!simple()) dropDown();
    if (!alive()) return true;
    setSelection(index);
    command(CBN_SELCHANGE);
    if (!alive()) return true;
    if (simple()) {
        if (doubleClick) command(CBN_DBLCLK);
    } else {
        closeUp(true);
    }
    return true;
}

int ComboBox::findItemText(const std::string& text) { return hasStrings() ? find(-1, text.c_str(), false) : -1; }

// The window itself: creation, size, font, text, the edit field's and the list's notifications.
std::optional<LRESULT> ComboBox::windowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // Heights are settled first because the window size and layout() depend on them. With text 16
    // high the field is 22; a drop-down box created 120 high becomes 22 high and keeps 120 in
    // listHeight_.
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        itemHeight_ = fontMetrics(font()).tmHeight;
        fieldHeight_ = itemHeight_ + 6;
        // Fixed items share one height, asked for here before there are any items. Variable items
        // are measured one by one in itemInserted().
        if (style() & CBS_OWNERDRAWFIXED) {
            measure(-1);
            measure(0);
        } else if (variable()) {
            measure(-1);
        }
        listHeight_ = cs ? cs->cy : 0;
        if (hasEdit()) {
            DWORD es = WS_CHILD | WS_VISIBLE;
            if (style() & CBS_AUTOHSCROLL) es |= ES_AUTOHSCROLL;
            if (style() & CBS_UPPERCASE) es |= ES_UPPERCASE;
            if (style() & CBS_LOWERCASE) es |= ES_LOWERCASE;
            // Created with no size; layout() below places it.
            edit_ = CreateWindowEx(0, WC_EDIT, "", es, 0, 0, 0, 0, hwnd_, static_cast<HMENU>(ID_COMBO_EDIT),
                                   cs ? cs->hInstance : 0, nullptr);
            if (!edit_) return -1;
        }
        if (!simple() && cs) {
            SetWindowPos(hwnd_, 0, 0, 0, cs->cx, fieldHeight_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        layout();
        return 0;
    }
    case WM_SIZE: layout(); return 0;
    case WM_SETFONT:
        // The base class goes first, so that font() already gives the new font when the heights
        // are worked out again. Owner-drawn boxes keep the heights the parent chose.
        Control::handle(msg, wParam, lParam);
        if (edit_) SendMessage(edit_, WM_SETFONT, wParam, lParam);
        if (!ownerDraw()) {
            itemHeight_ = fontMetrics(font()).tmHeight;
            fieldHeight_ = itemHeight_ + 6;
            if (!simple()) {
                RECT r;
                GetClientRect(hwnd_, &r);
                SetWindowPos(hwnd_, 0, 0, 0, r.right, fieldHeight_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
        layout();
        return 0;
    case WM_DESTROY:
        for (int i = 0; i < count(); ++i) deleteItemNotify(i);
        return 0;
    case WM_SETTEXT: {
        const char* t = reinterpret_cast<const char*>(lParam);
        if (hasEdit()) {
            setEditText(t ? t : "");
            return TRUE;
        }
        // Without an edit field, setting the text means selecting the item that matches it. If
        // none does, the selection stays and CB_ERR is returned.
        const int i = find(-1, t ? t : "", true);
        if (i < 0) return CB_ERR;
        setSelection(i);
        return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (edit_) return SendMessage(edit_, msg, wParam, lParam);
        const std::string text = valid(curSel_) && hasStrings() ? items_[static_cast<std::size_t>(curSel_)].text : "";
        if (msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
        auto* buf = reinterpret_cast<char*>(lParam);
        if (!buf || wParam == 0) return 0;
        // wParam counts the NUL: "Hello" into a buffer of 4 copies "Hel" and returns 3. The check
        // above rules out 0, which would wrap around here.
        const std::size_t n = std::min<std::size_t>(text.size(), wParam - 1);
        std::memcpy(buf, text.data(), n);
        buf[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        // Enter and Escape are claimed only while the list is down, where they close it; otherwise
        // a dialog keeps them for its default and cancel buttons.
        if (dropped_ && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE)) {
            code |= DLGC_WANTMESSAGE;
        }
        return code;
    }
    case WM_COMMAND:
        if (edit_ && static_cast<HWND>(lParam) == edit_) {
            switch (HIWORD(wParam)) {
            case EN_SETFOCUS:
                if (!focused_) {
                    focused_ = true;
                    command(CBN_SETFOCUS);
                }
                break;
            case EN_KILLFOCUS: {
                // Focus that went to the combo box itself has not left it. On a real departure the
                // list is cancelled before CBN_KILLFOCUS is sent.
                HWND to = GetFocus();
                if (to != hwnd_ && to != edit_ && focused_) {
                    focused_ = false;
                    if (dropped_) closeUp(false);
                    if (alive()) command(CBN_KILLFOCUS);
                }
                break;
            }
            case EN_UPDATE:
                if (!quietEdit_) command(CBN_EDITUPDATE);
                break;
            case EN_CHANGE:
                if (!quietEdit_) command(CBN_EDITCHANGE);
                break;
            default: break;
            }
        }
        return 0;
    default: return std::nullopt;
    }
}

// Focus, keys, typed characters and clicks.
std::optional<LRESULT> ComboBox::inputMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFOCUS:
        // The edit field takes the focus on behalf of the box, and its EN_SETFOCUS then leads to
        // CBN_SETFOCUS, so none is sent here.
        if (edit_) {
            SetFocus(edit_);
            if (alive() && edit_) SendMessage(edit_, EM_SETSEL, 0, -1);
            return 0;
        }
        if (!focused_) {
            focused_ = true;
            InvalidateRect(hwnd_, nullptr, TRUE);
            command(CBN_SETFOCUS);
        }
        return 0;
    case WM_KILLFOCUS:
        // wParam is the window that gets the focus; a move to the box's own edit field is not a
        // loss.
        if (edit_ && static_cast<HWND>(wParam) == edit_) return 0;
        if (focused_ && static_cast<HWND>(wParam) != edit_) {
            focused_ = false;
            InvalidateRect(hwnd_, nullptr, TRUE);
            if (dropped_) closeUp(false);
            if (alive()) command(CBN_KILLFOCUS);
        }
        return 0;
    case WM_KEYDOWN: keyDown(static_cast<UINT>(wParam), false); return 0;
    case WM_SYSKEYDOWN:
        // Only Alt+Up and Alt+Down are taken. Other system keys, such as Alt+F4, must reach
        // DefWindowProc to keep their usual effect.
        if (wParam == VK_DOWN || wParam == VK_UP) {
            keyDown(static_cast<UINT>(wParam), true);
            return 0;
        }
        return DefWindowProc(hwnd_, msg, wParam, lParam);
    case WM_CHAR:
        // Typing a character in a drop-down list looks for an item by that character, with the
        // current selection as the starting index. Control characters are ignored.
        if (!hasEdit() && wParam >= ' ') {
            const char text[2] = {static_cast<char>(wParam), 0};
            const int i = find(curSel_, text, false);
            if (i >= 0) userMove(i);
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (GetFocus() != hwnd_ && GetFocus() != edit_) SetFocus(hwnd_);
        if (!alive() || simple()) return 0;
        // A click that closes the list counts as accepting, so the parent gets CBN_SELENDOK.
        if (dropped_) closeUp(true);
        else dropDown();
        return 0;
    default: return std::nullopt;
    }
}

// The combo box's own messages: selection, the drop-down, the edit field, heights, widths, the top item.
std::optional<LRESULT> ComboBox::comboMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case CB_GETCURSEL: return valid(curSel_) ? curSel_ : CB_ERR;
    // Selection by message sends no CBN_SELCHANGE. Passing -1 is the way to clear the selection,
    // and it returns CB_ERR like any other invalid index.
    case CB_SETCURSEL: {
        const int i = static_cast<int>(wParam);
        if (!valid(i)) {
            setSelection(-1);
            return CB_ERR;
        }
        setSelection(i);
        return i;
    }
    case CB_SELECTSTRING: {
        const int i = find(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), false);
        if (i < 0) return CB_ERR;
        setSelection(i);
        return i;
    }
    case CB_SHOWDROPDOWN:
        if (wParam) dropDown();
        else closeUp(false);
        return TRUE;
    case CB_GETDROPPEDSTATE: return (simple() || dropped_) ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lParam) return CB_ERR;
        RECT r;
        GetWindowRect(hwnd_, &r);
        // The rectangle starts at the top of the control, so it includes the field. It is never
        // smaller than the window itself.
        r.bottom = r.top + std::max<int>(listHeight_, r.bottom - r.top);
        if (droppedWidth_ > r.right - r.left) r.right = r.left + droppedWidth_;
        *reinterpret_cast<RECT*>(lParam) = r;
        return TRUE;
    }
    case CB_LIMITTEXT:
        if (!edit_) return CB_ERR;
        SendMessage(edit_, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        if (!edit_) return CB_ERR;
        return SendMessage(edit_, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
        if (!edit_) return CB_ERR;
        // Each half goes through short so that 0xFFFF becomes -1: start 0 with end 0xFFFF selects
        // all the text.
        SendMessage(edit_, EM_SETSEL,
                    static_cast<WPARAM>(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)))),
                    static_cast<LPARAM>(static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))));
        return TRUE;
    case CB_SETEXTENDEDUI: extendedUI_ = wParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return extendedUI_ ? TRUE : FALSE;
    // Accepts 1 to 255. Index -1 sets the field, a variable box sets the one item named, and a
    // fixed box ignores the index and sets the height shared by all items.
    case CB_SETITEMHEIGHT: {
        const int i = static_cast<int>(wParam);
        const int h = static_cast<int>(lParam);
        if (h <= 0 || h > 255) return CB_ERR;
        if (i == -1) {
            fieldHeight_ = h;
            RECT r;
            GetClientRect(hwnd_, &r);
            if (!simple()) SetWindowPos(hwnd_, 0, 0, 0, r.right, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            layout();
        } else if (variable()) {
            if (!valid(i)) return CB_ERR;
            items_[static_cast<std::size_t>(i)].height = h;
        } else {
            itemHeight_ = h;
        }
        InvalidateRect(hwnd_, nullptr, TRUE);
        return CB_OKAY;
    }
    case CB_GETITEMHEIGHT: {
        const int i = static_cast<int>(wParam);
        if (i == -1) return fieldHeight_;
        // An item whose height is still 0 is reported as 1, the same height paint() gives it.
        if (variable()) return valid(i) ? std::max(1, items_[static_cast<std::size_t>(i)].height) : CB_ERR;
        return itemHeight_;
    }
    case CB_GETTOPINDEX: return top_;
    case CB_SETTOPINDEX: {
        const int i = static_cast<int>(wParam);
        if (!valid(i)) return CB_ERR;
        top_ = i;
        return CB_OKAY;
    }
    case CB_GETHORIZONTALEXTENT: return extent_;
    case CB_SETHORIZONTALEXTENT: extent_ = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFF)); return 0;
    case CB_GETDROPPEDWIDTH: {
        RECT r;
        GetWindowRect(hwnd_, &r);
        return std::max<int>(droppedWidth_, r.right - r.left);
    }
    case CB_SETDROPPEDWIDTH: {
        droppedWidth_ = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFF));
        RECT r;
        GetWindowRect(hwnd_, &r);
        // Returns the width in effect: setting 60 on a control 100 wide answers 100.
        return std::max<int>(droppedWidth_, r.right - r.left);
    }
    default: return std::nullopt;
    }
}

// Item messages are tried first, then the families in turn. They answer with an optional because 0
// is a valid result and must not be taken for "not mine".
LRESULT ComboBox::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (LRESULT result = 0; handleItemMessage(msg, wParam, lParam, result)) return result;
    // Each family of messages answers its own; what none of them takes is handled here.
    for (auto family : {&ComboBox::windowMessage, &ComboBox::inputMessage, &ComboBox::comboMessage}) {
        if (const std::optional<LRESULT> r = (this->*family)(msg, wParam, lParam)) return *r;
    }
    switch (msg) {
    default: return Control::handle(msg, wParam, lParam);
    }
}

void ComboBox::paint(HDC hdc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    const bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    FillRect(
        hdc, &r,
        backgroundBrush(hasEdit() ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX, hdc, enabled ? COLOR_WINDOW : COLOR_3DFACE));
    const RECT field{0, 0, simple() ? r.right : std::max<LONG>(0, r.right - kArrowWidth),
                     simple() ? std::min<LONG>(r.bottom, fieldHeight_) : r.bottom};
    if (!simple()) {
        RECT arrow{field.right, 0, r.right, r.bottom};
        fillRect(hdc, arrow, GetSysColor(COLOR_3DFACE));
        drawEdge3D(hdc, arrow, dropped_);
    }
    if (!hasEdit()) {
        if (ownerDraw()) {
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_COMBOBOX;
            dis.CtlID = static_cast<UINT>(id());
            // With no selection the -1 becomes 0xFFFFFFFF, which tells the parent to draw an empty
            // field.
            dis.itemID = static_cast<UINT>(curSel_);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState =
                ODS_COMBOBOXEDIT | (focused_ ? (ODS_SELECTED | ODS_FOCUS) : 0) | (enabled ? 0 : ODS_DISABLED);
            dis.hwndItem = hwnd_;
            dis.hDC = hdc;
            dis.rcItem = field;
            dis.itemData = valid(curSel_) ? items_[static_cast<std::size_t>(curSel_)].data : 0;
            SendMessage(parent(), WM_DRAWITEM, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&dis));
        } else if (valid(curSel_)) {
            if (focused_) fillRect(hdc, field, GetSysColor(COLOR_HIGHLIGHT));
            HGDIOBJ old = SelectObject(hdc, font());
            RECT tr = field;
            tr.left += 3;
            drawText(hdc, items_[static_cast<std::size_t>(curSel_)].text, tr,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                     GetSysColor(!enabled   ? COLOR_GRAYTEXT
                                 : focused_ ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_WINDOWTEXT));
            SelectObject(hdc, old);
        }
    }
    if (simple()) {
        // The list below the field.
        HGDIOBJ old = SelectObject(hdc, font());
        // The list starts one pixel below the field: a field 22 high puts the first row at 23.
        // Rows run from top_ until the bottom edge, where the last one may be cut off.
        int y = field.bottom + 1;
        for (int i = top_; i < count() && y < r.bottom; ++i) {
            const int h = variable() ? std::max(1, items_[static_cast<std::size_t>(i)].height) : itemHeight_;
            const RECT ir{0, y, r.right, y + h};
            const bool sel = i == curSel_;
            if (ownerDraw()) {
                DRAWITEMSTRUCT dis;
                dis.CtlType = ODT_COMBOBOX;
                dis.CtlID = static_cast<UINT>(id());
                dis.itemID = static_cast<UINT>(i);
                dis.itemAction = ODA_DRAWENTIRE;
                dis.itemState = (sel ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED);
                dis.hwndItem = hwnd_;
                dis.hDC = hdc;
                dis.rcItem = ir;
                dis.itemData = items_[static_cast<std::size_t>(i)].data;
                SendMessage(parent(), WM_DRAWITEM, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&dis));
                if (!alive()) return;
            } else {
                if (sel) fillRect(hdc, ir, GetSysColor(COLOR_HIGHLIGHT));
                RECT tr = ir;
                tr.left += 2;
                drawText(hdc, items_[static_cast<std::size_t>(i)].text, tr,
                         DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                         GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            }
            y += h;
        }
        SelectObject(hdc, old);
    }
    // Drawn last so that fills and owner-drawn items do not cover the border.
    frameRect(hdc, r, GetSysColor(COLOR_3DSHADOW));
}

}  // namespace

void registerComboBoxClass() { ensureClass(WC_COMBOBOX, classProc<ComboBox>, CS_DBLCLKS | CS_PARENTDC, COLOR_WINDOW); }

}  // namespace ui::detail
