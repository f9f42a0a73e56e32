// The check list (checklist.h): rows of a check box and a text, one selected row, disabled rows.
#include "platform/ui/checklist.h"

#include "platform/ui/ui_internal.h"

#include <algorithm>
#include <cstring>

namespace ui::detail {

namespace {

// Implements a list control that keeps its rows in a vector, each with text, check state, enabled
// flag and caller data. Messages enter through handle: program messages edit the rows directly,
// while mouse and keyboard input goes through userToggle and userSelectRow, which refuse disabled
// rows and tell the parent. Drawing and hit testing share rowRect and boxRect, both measured from
// top_, the first row shown. A notification can run parent code that alters or destroys the
// control, so its state is tested again before further use.
class CheckList : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(HDC hdc) override;
    bool userSelect(int index, bool doubleClick) override;
    int findItemText(const std::string& text) override;

private:
    struct Row {
        std::string text;
        UINT check = BST_UNCHECKED;
        bool enabled = true;
        LPARAM data = 0;
    };
    int count() const { return static_cast<int>(rows_.size()); }
    // Handlers cast wParam to int, so a negative or too large index is refused here before rows_
    // is indexed.
    bool valid(int i) const { return i >= 0 && i < count(); }
    // At least 16 pixels, so the 13-pixel box fits even with a small font; a font 20 high gives
    // 22.
    int rowHeight() const { return std::max(fontMetrics(font()).tmHeight + 2, 16); }
    // In client coordinates. Rows scrolled off the top get negative values: with top_ 3 and height
    // 16, row 1 spans -32 to -16.
    RECT rowRect(int i) const {
        RECT c;
        GetClientRect(hwnd_, &c);
        return RECT{0, (i - top_) * rowHeight(), c.right, (i - top_ + 1) * rowHeight()};
    }
    // Centred in height: a 16-pixel row has 3 spare pixels, halved to 1, so the box starts 1 below
    // the row's top.
    RECT boxRect(int i) const {
        const RECT r = rowRect(i);
        const int y = r.top + (rowHeight() - 13) / 2;
        return RECT{2, y, 15, y + 13};
    }
    // Only y decides the row. A negative y is refused first, because integer division rounds
    // toward zero and -5 / 16 would land on the top row.
    int rowAt(POINT pt) const {
        if (pt.y < 0) return -1;
        const int i = top_ + pt.y / rowHeight();
        return valid(i) ? i : -1;
    }
    UINT nextState(UINT now) const;
    // The user's change of a row's check, through the parent's veto.
    void userToggle(int i);
    void userSelectRow(int i);
    void ensureVisible(int i);

    std::vector<Row> rows_;
    // -1 means no selection. Inserts and deletes shift the index so that it stays with its row.
    int sel_ = -1;
    int top_ = 0;
    DWORD checkStyle_ = BS_AUTOCHECKBOX;
    bool focused_ = false;
};

// In BS_AUTO3STATE the states cycle 0, 1, 2, and 2 gives (2 + 1) % 3 = 0. A partly checked row
// becomes checked in the two-state styles but unchecked in BS_3STATE.
UINT CheckList::nextState(UINT now) const {
    switch (checkStyle_) {
    case BS_AUTO3STATE: return (now + 1) % 3;
    case BS_3STATE: return now == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED;
    default: return now == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    }
}

void CheckList::userToggle(int i) {
    if (!valid(i) || !rows_[static_cast<std::size_t>(i)].enabled) return;
    NMCHECKLIST nm;
    nm.iItem = i;
    nm.uOldState = rows_[static_cast<std::size_t>(i)].check;
    nm.uNewState = nextState(nm.uOldState);
    // The parent may delete rows or destroy the control while it answers, so both are tested after
    // the call and before rows_ is touched again.
    if (notify(nm.hdr, CLN_CHECKCHANGING) || !alive() || !valid(i)) return;
    rows_[static_cast<std::size_t>(i)].check = nm.uNewState;
    changed();
    command(CLBN_CHKCHANGE);
}

// Scrolls just far enough to show row i. With a page of 5 whole rows and top_ 0, row 7 gives top_
// = 7 - 5 + 1 = 3, so rows 3 to 7 show.
void CheckList::ensureVisible(int i) {
    RECT c;
    GetClientRect(hwnd_, &c);
    const int page = std::max(1, static_cast<int>(c.bottom) / rowHeight());
    if (i < top_) top_ = i;
    else if (i >= top_ + page) top_ = i - page + 1;
}

// Choosing the current row again sends nothing, so LBN_SELCHANGE marks a real change.
void CheckList::userSelectRow(int i) {
    if (!valid(i) || !rows_[static_cast<std::size_t>(i)].enabled || i == sel_) return;
    sel_ = i;
    ensureVisible(i);
    changed();
    command(LBN_SELCHANGE);
}

// Plays the click as mouse messages, so it takes the same path as a real one. The row is scrolled
// into view first because the handler finds it again from the coordinates.
bool CheckList::userSelect(int index, bool doubleClick) {
    if (!valid(index)) return false;
    ensureVisible(index);
    const RECT r = rowRect(index);
    // 24 pixels in lies beyond the box's click zone, which ends before x = 17, so this selects
    // without toggling.
    const LPARAM at = MAKELPARAM(static_cast<WORD>(r.left + 24), static_cast<WORD>(r.top + 2));
    SendMessage(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (IsWindow(hwnd_)) SendMessage(hwnd_, WM_LBUTTONUP, 0, at);
    if (doubleClick && IsWindow(hwnd_)) SendMessage(hwnd_, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    return true;
}

int CheckList::findItemText(const std::string& text) {
    for (int i = 0; i < count(); ++i) {
        if (startsWithNoCase(rows_[static_cast<std::size_t>(i)].text, text)) return i;
    }
    return -1;
}

LRESULT CheckList::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int i = static_cast<int>(wParam);
    switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        Row row;
        if (lParam) row.text = reinterpret_cast<const char*>(lParam);
        // LB_INSERTSTRING with an index outside 0 to count() appends instead of failing.
        int at = msg == LB_ADDSTRING || i < 0 || i > count() ? count() : i;
        rows_.insert(rows_.begin() + at, std::move(row));
        // A selection on row 2 moves to 3 when a row goes in at 2 or earlier; -1 is below every
        // position and stays.
        if (sel_ >= at) ++sel_;
        changed();
        return at;
    }
    case LB_DELETESTRING:
        if (!valid(i)) return LB_ERR;
        rows_.erase(rows_.begin() + i);
        if (sel_ == i) sel_ = -1;
        else if (sel_ > i) --sel_;
        changed();
        return count();
    case LB_RESETCONTENT:
        rows_.clear();
        sel_ = -1;
        top_ = 0;
        changed();
        return 0;
    case LB_GETCOUNT: return count();
    case LB_GETTEXTLEN: return valid(i) ? static_cast<LRESULT>(rows_[static_cast<std::size_t>(i)].text.size()) : LB_ERR;
    case LB_GETTEXT: {
        if (!valid(i) || !lParam) return LB_ERR;
        const std::string& t = rows_[static_cast<std::size_t>(i)].text;
        // The final NUL is copied too, so the caller's buffer must hold one byte more than
        // LB_GETTEXTLEN reports.
        std::memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
        return static_cast<LRESULT>(t.size());
    }
    case LB_GETCURSEL: return sel_;
    case LB_SETCURSEL:
        // An invalid index such as -1 clears the selection, yet the answer is still LB_ERR.
        sel_ = valid(i) ? i : -1;
        if (sel_ >= 0) ensureVisible(sel_);
        changed();
        return valid(i) ? i : LB_ERR;
    case LB_GETITEMDATA: return valid(i) ? rows_[static_cast<std::size_t>(i)].data : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid(i)) return LB_ERR;
        rows_[static_cast<std::size_t>(i)].data = lParam;
        return TRUE;
    case LB_SETHORIZONTALEXTENT: return 0;
    case LB_GETITEMRECT:
        if (!valid(i) || !lParam) return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = rowRect(i);
        return TRUE;
    case LB_ITEMFROMPOINT: {
        const int row = rowAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // A miss answers the last row, or 0 for an empty list, with 1 in the high word.
        return row < 0 ? MAKELONG(static_cast<WORD>(std::max(0, count() - 1)), 1) : row;
    }
    case CLM_SETCHECKSTYLE:
        if (wParam != BS_CHECKBOX && wParam != BS_AUTOCHECKBOX && wParam != BS_3STATE && wParam != BS_AUTO3STATE)
            return FALSE;
        // Checks already set are kept, so a row can remain partly checked under a two-state style.
        checkStyle_ = static_cast<DWORD>(wParam);
        return TRUE;
    case CLM_GETCHECKSTYLE: return checkStyle_;
    case CLM_SETCHECK:
        if (!valid(i) || lParam < 0 || lParam > static_cast<LPARAM>(BST_INDETERMINATE)) return FALSE;
        rows_[static_cast<std::size_t>(i)].check = static_cast<UINT>(lParam);
        changed();
        return TRUE;
    case CLM_GETCHECK: return valid(i) ? static_cast<LRESULT>(rows_[static_cast<std::size_t>(i)].check) : LB_ERR;
    case CLM_ENABLE:
        if (!valid(i)) return FALSE;
        rows_[static_cast<std::size_t>(i)].enabled = lParam != 0;
        // Disabling the selected row drops the selection without sending LBN_SELCHANGE.
        if (!lParam && sel_ == i) sel_ = -1;
        changed();
        return TRUE;
    case CLM_ISENABLED: return valid(i) && rows_[static_cast<std::size_t>(i)].enabled ? TRUE : FALSE;
    case CLM_HITTEST: {
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int row = rowAt(pt);
        if (row < 0) return MAKELONG(static_cast<WORD>(LB_ERR), 0);
        const RECT b = boxRect(row);
        // The click zone reaches 2 pixels past the box on either side, x 0 to 16. The mouse
        // handler tests the same bounds, so change both together.
        return MAKELONG(static_cast<WORD>(row), (pt.x >= b.left - 2 && pt.x < b.right + 2) ? 1 : 0);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // SetFocus runs focus handlers before it returns, and these may destroy the control.
        if (GetFocus() != hwnd_) SetFocus(hwnd_);
        if (!alive()) return 0;
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int row = rowAt(pt);
        if (row < 0 || !rows_[static_cast<std::size_t>(row)].enabled) return 0;
        const RECT b = boxRect(row);
        // The second press of a double click arrives as WM_LBUTTONDBLCLK and toggles as well, so a
        // double click on the box brings a two-state row back to where it was.
        if (pt.x >= b.left - 2 && pt.x < b.right + 2) userToggle(row);
        if (alive()) userSelectRow(row);
        if (msg == WM_LBUTTONDBLCLK && alive()) command(LBN_DBLCLK);
        return 0;
    }
    case WM_KEYDOWN: {
        // With no selection, Down starts at row 0, while Up yields -2 and changes nothing.
        int to = sel_;
        switch (wParam) {
        case VK_SPACE: userToggle(sel_); return 0;
        case VK_UP: to = sel_ - 1; break;
        case VK_DOWN: to = sel_ + 1; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = count() - 1; break;
        default: return 0;
        }
        // Disabled rows are stepped over.
        const int step = (wParam == VK_UP || wParam == VK_END) ? -1 : 1;
        while (valid(to) && !rows_[static_cast<std::size_t>(to)].enabled) to += step;
        // If the walk over disabled rows ran off an end, the index is invalid here and the
        // selection stays put.
        userSelectRow(to);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        focused_ = msg == WM_SETFOCUS;
        InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    case WM_VSCROLL: {
        RECT c;
        GetClientRect(hwnd_, &c);
        top_ = scrolledTop(wParam, top_, count(), std::max(1, static_cast<int>(c.bottom) / rowHeight()));
        InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    }
    default: return Control::handle(msg, wParam, lParam);
    }
}

void CheckList::paint(HDC hdc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    fillRect(hdc, client, GetSysColor(COLOR_WINDOW));
    HGDIOBJ old = SelectObject(hdc, font());
    for (int i = top_; i < count(); ++i) {
        const RECT r = rowRect(i);
        if (r.top >= client.bottom) break;
        const Row& row = rows_[static_cast<std::size_t>(i)];
        const RECT b = boxRect(i);
        const COLORREF ink = row.enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
        fillRect(
            hdc, b,
            row.check == BST_INDETERMINATE || !row.enabled ? GetSysColor(COLOR_3DFACE) : GetSysColor(COLOR_WINDOW));
        frameRect(hdc, b, GetSysColor(COLOR_3DSHADOW));
        if (row.check != BST_UNCHECKED) {
            const COLORREF mark = row.check == BST_INDETERMINATE ? GetSysColor(COLOR_3DSHADOW) : ink;
            // A tick: down from the left, then up to the right.
            for (int k = 0; k < 3; ++k) {
                // Relative to the box, the short arm runs from (3,5) to (5,7) and the long one on
                // to (9,3); k repeats both one pixel lower, for a stroke three pixels thick.
                for (int x = 0; x < 3; ++x) SetPixelV(hdc, b.left + 3 + x, b.top + 5 + x + k, mark);
                for (int x = 0; x < 5; ++x) SetPixelV(hdc, b.left + 5 + x, b.top + 7 - x + k, mark);
            }
        }
        RECT label{b.right + 4, r.top, r.right, r.bottom};
        const bool selected = i == sel_;
        if (selected) {
            RECT hl{label.left - 2, r.top, std::min<LONG>(r.right, label.left + textWidth(font(), row.text) + 2),
                    r.bottom};
            fillRect(hdc, hl, GetSysColor(COLOR_HIGHLIGHT));
            if (focused_) DrawFocusRect(hdc, &hl);
        }
        drawText(hdc, row.text, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                 selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
    }
    // The caller's DC gets its former font back, so it does not keep the control's font selected.
    SelectObject(hdc, old);
}

}  // namespace

void registerCheckListClass() {
    // Without CS_DBLCLKS the window would receive a second WM_LBUTTONDOWN instead of
    // WM_LBUTTONDBLCLK.
    ensureClass(WC_CHECKLIST, classProc<CheckList>, CS_DBLCLKS | CS_PARENTDC, COLOR_WINDOW);
}

}  // namespace ui::detail
