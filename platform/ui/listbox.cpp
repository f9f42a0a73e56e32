// List boxes: single, multiple and extended selection, sorted, tab stops, item data, owner-drawn
// items of fixed or variable height, horizontal extent, caret and anchor, the LBN_ notifications
// of what the user did, keyboard input for the owner (WM_VKEYTOITEM / WM_CHARTOITEM), and the
// auto-scroll timer while the mouse drags above or below the list.
#include "platform/ui/ui_internal.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace ui::detail {

namespace {

// wParam of the WM_SYSTIMER that each tick brings; mouseMessage() compares against it and ignores
// a tick with another id.
constexpr UINT_PTR kDragTimer = 0xFFF0;
constexpr UINT kDragInterval = 100;

// Turns the timer callback into a WM_SYSTIMER sent to the list itself, so the tick is handled in
// mouseMessage() with the list's state at hand.
void dragTimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) { SendMessage(hwnd, WM_SYSTIMER, id, 0); }

// A list keeps its selection in one of two places: curSel_ for single selection, the selected flag
// of each item for multiple and extended. caret_, anchor_ and top_ are indexes into items_ and
// must be shifted whenever items come or go, which itemInserted(), itemRemoved() and
// itemsCleared() do. Messages from the program change the selection silently; the user's paths end
// in selChange().
class ListBox : public ItemsControl {
public:
    using ItemsControl::ItemsControl;

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The message families handle() hands on; each answers nothing for a message not its own.
    std::optional<LRESULT> selectionMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> viewMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> mouseMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> scrollMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void paint(HDC hdc) override;
    bool userSelect(int index, bool doubleClick) override;
    int findItemText(const std::string& text) override;

private:
    using Item = ListItem;

    const ItemMessages& itemMessages() const override;
    bool ownerDraw() const override { return (style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
    bool variable() const { return (style() & LBS_OWNERDRAWVARIABLE) != 0; }
    // An owner-drawn list without LBS_HASSTRINGS has nothing to search by text: userChar() then
    // asks the owner and findItemText() answers -1.
    bool hasStrings() const override { return !ownerDraw() || (style() & LBS_HASSTRINGS); }
    bool sorted() const override { return (style() & LBS_SORT) != 0; }
    void itemInserted(int index) override;
    void itemRemoved(int index) override;
    void itemsCleared() override;
    bool multiple() const { return (style() & LBS_MULTIPLESEL) != 0; }
    // With both styles set LBS_MULTIPLESEL wins, so multiple() and extended() are not true
    // together.
    bool extended() const { return (style() & LBS_EXTENDEDSEL) != 0 && !multiple(); }
    // Decides which of the two selection stores counts; test it before reading curSel_ or an
    // item's selected flag.
    bool anyMulti() const { return (style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
    bool notifies() const { return (style() & LBS_NOTIFY) != 0; }
    bool isSelected(int i) const {
        return anyMulti() ? (valid(i) && items_[static_cast<std::size_t>(i)].selected) : i == curSel_;
    }

    int heightOf(int i) const;
    RECT itemRect(int i) const;
    int itemAtY(int y, bool& outside) const;
    int visibleRows() const;
    void ensureVisible(int i);
    void setTop(int top);
    void updateScroll();
    void redrawItem(int i, UINT action);
    void drawItem(HDC hdc, int i, UINT action);
    void measureItem(int i);

    // Selection changes (no notification).
    bool selectSingle(int i);
    bool setItemSelected(int i, bool on);
    bool selectRange(int from, int to, bool clearOthers);
    void setCaret(int i);

    // The user's actions.
    void userClick(int i, WPARAM keys);
    void userKey(UINT vk);
    void userChar(unsigned char c);
    void dragStep(int direction);
    void selChange() {
        if (notifies()) command(LBN_SELCHANGE);
    }

    // -1 when nothing is selected. Lists with multiple or extended selection leave it alone and
    // use the item flags.
    int curSel_ = -1;
    // Stays 0 in an empty list, so check it with valid() before using it as an index.
    int caret_ = 0;
    // The fixed end of a Shift range; -1 until a click, a key or LB_SETANCHORINDEX sets it.
    int anchor_ = -1;
    // First row shown. itemRect() measures every row from here, so a change needs a full repaint;
    // setTop() does both.
    int top_ = 0;
    int itemHeight_ = 0;  // 0 until measured
    int columnWidth_ = 0;
    // Width in pixels that can be scrolled sideways; at 0 updateScroll() leaves the horizontal bar
    // alone.
    int extent_ = 0;
    // Pixels scrolled off at the left; itemRect() shifts the rows by it.
    int hOffset_ = 0;
    std::vector<int> tabStops_;  // dialog units x 4 (as given)
    // The bars the list was made with: the window's own style bit comes and goes with the range
    // (an empty or short list hides its bar), so it cannot tell whether the list has one.
    bool vBar_ = false;
    bool hBar_ = false;
    bool focused_ = false;
    // True from the button press until its release or the loss of the capture.
    bool tracking_ = false;
    // Whether the press or the drag has touched an item; the release sends LBN_SELCHANGE if so.
    bool clickHit_ = false;
    // -1 with the mouse above the list, 1 below it; 0 means that the drag timer is not running.
    int dragDirection_ = 0;
    DWORD locale_ = 0x0409;  // kept for LB_GETLOCALE
};

// At least 1 even when the owner measured an item as 0, so loops that add up rows move on and
// divisions by a height hold.
int ListBox::heightOf(int i) const {
    if (variable() && valid(i)) return std::max(1, items_[static_cast<std::size_t>(i)].height);
    return std::max(1, itemHeight_);
}

// Works in client coordinates by adding heights from top_, forwards or backwards, so rows scrolled
// out of view get a rectangle too. With rows of 16 and top_ 3, item 5 starts at y 32 and item 1 at
// y -32.
RECT ListBox::itemRect(int i) const {
    RECT client;
    GetClientRect(hwnd_, &client);
    int y = 0;
    if (i >= top_) {
        for (int k = top_; k < i; ++k) y += heightOf(k);
    } else {
        for (int k = i; k < top_; ++k) y -= heightOf(k);
    }
    // A row is as wide as the wider of client and extent. Client 100, extent 300 and offset 50
    // give left -50 and right 250.
    const int width = std::max<int>(client.right, extent_);
    return RECT{-hOffset_, y, width - hOffset_, y + heightOf(i)};
}

// Answers the nearest item even when the point misses, and reports the miss in `outside`. With
// three rows of 16 in a client 100 high, y 20 gives item 1, while y 60 gives item 2 with `outside`
// true. Above the client it is the row before top_, and in an empty list -1.
int ListBox::itemAtY(int y, bool& outside) const {
    RECT client;
    GetClientRect(hwnd_, &client);
    outside = y < 0 || y >= client.bottom;
    if (items_.empty()) return -1;
    if (y < 0) return std::max(0, top_ - 1);
    int at = 0;
    for (int i = top_; i < count(); ++i) {
        const int h = heightOf(i);
        if (y < at + h) return i;
        at += h;
    }
    outside = true;
    return count() - 1;
}

// Counts whole rows from top_ down: in a client 100 high, six rows of 16 end at 96 and the
// seventh, ending at 112, does not count. The answer is at least 1, so paging and scrolling by it
// still move in a very low window.
int ListBox::visibleRows() const {
    RECT client;
    GetClientRect(hwnd_, &client);
    int rows = 0, at = 0;
    for (int i = top_; i < count(); ++i) {
        at += heightOf(i);
        if (at > client.bottom) break;
        ++rows;
    }
    // No row to count from top_, so the number is worked out from the common height.
    if (items_.empty() || top_ >= count()) rows = client.bottom / std::max(1, itemHeight_);
    return std::max(1, rows);
}

// Scrolling goes through here, so top_ stays within range, the bar follows and the rows are
// repainted. With 20 rows of 16 in a client 100 high, six fit and the largest top is 14. With
// variable heights the last item itself may become the top.
void ListBox::setTop(int top) {
    int last = count() - 1;
    if (!variable()) {
        // A list of rows of one height stops scrolling when its last row shows at the bottom.
        RECT client;
        GetClientRect(hwnd_, &client);
        last = count() - std::max(1, static_cast<int>(client.bottom) / std::max(1, itemHeight_));
    }
    top = std::clamp(top, 0, std::max(0, last));
    if (top == top_) return;
    top_ = top;
    updateScroll();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// Scrolls as little as needed: an item above becomes the top row, an item below is brought up
// until its bottom fits.
void ListBox::ensureVisible(int i) {
    if (!valid(i)) return;
    if (i < top_) {
        setTop(i);
        return;
    }
    RECT client;
    GetClientRect(hwnd_, &client);
    int top = top_;
    // Where the bottom of item i would lie if t were the top row. In a client 48 high with rows of
    // 16, item 4 ends at 80, 64 and 48 for tops 0, 1 and 2, so 2 is taken. The search stops at i
    // itself, which covers an item taller than the client.
    auto bottomOf = [&](int t) {
        int y = 0;
        for (int k = t; k <= i; ++k) y += heightOf(k);
        return y;
    };
    while (top < i && bottomOf(top) > client.bottom) ++top;
    setTop(top);
}

// Must run after any change to the item count, the top row, a row height, the extent or the client
// size, since the range, page and position all come from these.
void ListBox::updateScroll() {
    const DWORD s = style();
    if (vBar_) {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((s & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
        si.nMin = 0;
        si.nMax = std::max(0, count() - 1);
        si.nPage = static_cast<UINT>(visibleRows());
        si.nPos = top_;
        // With every item in view the range shrinks to 0..0, which hides the bar, or disables it
        // under LBS_DISABLENOSCROLL.
        if (count() <= static_cast<int>(si.nPage)) si.nMax = 0;
        SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
    }
    if (hBar_ && extent_ > 0) {
        RECT client;
        GetClientRect(hwnd_, &client);
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((s & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
        si.nMin = 0;
        // The range includes its last value, hence the -1. Extent 300 in a client 100 wide gives
        // 0..299 with a page of 100, so the thumb stops at 200, the same limit WM_HSCROLL clamps
        // to.
        si.nMax = extent_ > client.right ? extent_ - 1 : 0;
        si.nPage = static_cast<UINT>(client.right);
        si.nPos = hOffset_;
        SetScrollInfo(hwnd_, SB_HORZ, &si, TRUE);
    }
}

// An owner-drawn item is left wholly to the parent through WM_DRAWITEM, which may run any code;
// callers that go on afterwards check alive(). `action` tells the owner why it is asked and has no
// effect on text items.
void ListBox::drawItem(HDC hdc, int i, UINT action) {
    const RECT r = itemRect(i);
    const bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    UINT state = 0;
    if (isSelected(i)) state |= ODS_SELECTED;
    if (focused_ && caret_ == i) state |= ODS_FOCUS;
    if (!enabled) state |= ODS_DISABLED;
    if (ownerDraw()) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = static_cast<UINT>(id());
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = action;
        dis.itemState = state;
        dis.hwndItem = hwnd_;
        dis.hDC = hdc;
        dis.rcItem = r;
        dis.itemData = valid(i) ? items_[static_cast<std::size_t>(i)].data : 0;
        SendMessage(parent(), WM_DRAWITEM, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&dis));
        return;
    }
    if (!valid(i)) return;
    const bool sel = (state & ODS_SELECTED) != 0;
    if (sel) fillRect(hdc, r, GetSysColor(COLOR_HIGHLIGHT));
    const COLORREF color = GetSysColor(!enabled ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const std::string& text = items_[static_cast<std::size_t>(i)].text;
    HGDIOBJ oldFont = SelectObject(hdc, font());
    // Text with tab stops: each tab moves to the next stop (dialog units, 32 apart by default).
    const SIZE du = dialogUnitsOf(hwnd_);
    // Text starts 2 pixels in, and tab stops are measured from this same origin.
    int x = r.left + 2;
    std::size_t from = 0;
    int stopIndex = 0;
    // Each turn draws the text up to the next tab and then moves x to a stop; the piece after the
    // last tab ends the loop.
    for (;;) {
        const std::size_t tab = text.find('\t', from);
        const std::string_view part =
            std::string_view(text).substr(from, tab == std::string::npos ? std::string::npos : tab - from);
        drawText(hdc, part, RECT{x, r.top, r.right, r.bottom}, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                 color);
        if (tab == std::string::npos) break;
        const int end = x + textWidth(font(), part);
        int next = 0;
        // Skips stops the text has already passed. If du.cx is 6, the default stops lie 48 pixels
        // apart, so text 60 pixels long goes on to 96. stopIndex carries over from tab to tab, and
        // its limit of 1000 ends the search when the stops do not grow, as with a single stop of
        // 0.
        do {
            int stopDu;
            if (!(style() & LBS_USETABSTOPS) || tabStops_.empty()) {
                stopDu = 32 * (stopIndex + 1);
            } else if (tabStops_.size() == 1) {
                // A single stop is a repeating distance: 20 gives 20, 40, 60.
                stopDu = tabStops_[0] * (stopIndex + 1);
            } else if (static_cast<std::size_t>(stopIndex) < tabStops_.size()) {
                stopDu = tabStops_[static_cast<std::size_t>(stopIndex)];
            } else {
                // Past the last given stop the default spacing goes on from it: stops 40 and 100
                // are followed by 132, then 164.
                stopDu = tabStops_.back() + 32 * (stopIndex + 1 - static_cast<int>(tabStops_.size()));
            }
            next = r.left + 2 + stopDu * du.cx / 4;
            ++stopIndex;
        } while (next <= end && stopIndex < 1000);
        x = next;
        from = tab + 1;
    }
    SelectObject(hdc, oldFont);
    if (state & ODS_FOCUS) DrawFocusRect(hdc, &r);
}

// Fills the background first, then draws rows from top_ until one starts below the client.
void ListBox::paint(HDC hdc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    FillRect(hdc, &client, backgroundBrush(WM_CTLCOLORLISTBOX, hdc, COLOR_WINDOW));
    if (items_.empty()) {
        if (ownerDraw() && focused_) drawItem(hdc, -1, ODA_FOCUS);
    } else {
        for (int i = top_; i < count(); ++i) {
            const RECT r = itemRect(i);
            if (r.top >= client.bottom) break;
            drawItem(hdc, i, ODA_DRAWENTIRE);
            // The owner's WM_DRAWITEM handler may have destroyed the list, in which case nothing
            // more of it may be touched.
            if (!alive()) return;
        }
    }
    // Drawn last so that the rows do not paint over the frame.
    if (style() & WS_BORDER) frameRect(hdc, client, GetSysColor(COLOR_3DSHADOW));
}

// A change of one item is drawn at once for an owner-drawn list (the owner sees ODA_SELECT or
// ODA_FOCUS, as it expects); others repaint through WM_PAINT.
void ListBox::redrawItem(int i, UINT action) {
    if (!redraw_ || !IsWindowVisible(hwnd_)) return;
    if (!ownerDraw() || (!valid(i) && !(items_.empty() && i == -1))) {
        if (valid(i)) {
            RECT r = itemRect(i);
            InvalidateRect(hwnd_, &r, TRUE);
        }
        return;
    }
    HDC hdc = GetDC(hwnd_);
    if (!hdc) return;
    RECT client;
    GetClientRect(hwnd_, &client);
    const RECT r = itemRect(i);
    // A row scrolled out of view is skipped, so the owner is not asked to draw it.
    if (r.bottom > 0 && r.top < client.bottom) drawItem(hdc, i, action);
    ReleaseDC(hwnd_, hdc);
}

// Asks the owner for one item's height; this matters just for LBS_OWNERDRAWVARIABLE. The common
// height is filled in beforehand, so an owner that does not answer leaves the item at that height.
void ListBox::measureItem(int i) {
    if (!variable() || !valid(i)) return;
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_LISTBOX;
    mis.CtlID = static_cast<UINT>(id());
    mis.itemID = static_cast<UINT>(i);
    mis.itemHeight = static_cast<UINT>(std::max(1, itemHeight_));
    mis.itemData = items_[static_cast<std::size_t>(i)].data;
    SendMessage(parent(), WM_MEASUREITEM, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&mis));
    // Checked again because the owner may have removed items while it was asked. The cap of 255 is
    // the limit LB_SETITEMHEIGHT also keeps.
    if (valid(i)) items_[static_cast<std::size_t>(i)].height = static_cast<int>(std::min<UINT>(mis.itemHeight, 255));
}

// Gives the item handling shared through ItemsControl the LB_ numbers to answer to. The table is
// static, so the returned reference stays good.
const ItemMessages& ListBox::itemMessages() const {
    static const ItemMessages messages = {
        ODT_LISTBOX,     LB_ADDSTRING,  LB_ADDFILE,         LB_INSERTSTRING, LB_DELETESTRING,
        LB_RESETCONTENT, LB_GETCOUNT,   LB_GETTEXT,         LB_GETTEXTLEN,   LB_GETITEMDATA,
        LB_SETITEMDATA,  LB_FINDSTRING, LB_FINDSTRINGEXACT, LB_INITSTORAGE,  LB_DIR,
        LB_ERR,          TRUE};
    return messages;
}

// Runs with the new item already in items_. Indexes at or after it move up by one, so that they go
// on naming the same items: a caret on 2 becomes 3 after an insertion at 1.
void ListBox::itemInserted(int index) {
    if (!anyMulti() && curSel_ >= index) ++curSel_;
    // The first item of an empty list takes the caret at 0, which must not move past it.
    if (caret_ >= index && count() > 1) ++caret_;
    if (anchor_ >= index) ++anchor_;
    measureItem(index);
    updateScroll();
    changed();
}

// Runs with the item already gone, so count() is the new number. Removing the selected item of a
// single-selection list leaves nothing selected; no neighbour takes its place.
void ListBox::itemRemoved(int i) {
    if (!anyMulti()) {
        if (curSel_ == i) curSel_ = -1;
        else if (curSel_ > i) --curSel_;
    }
    // A caret on the removed item keeps its index and so names the item that followed. If the last
    // item went there is none, and the caret steps back: with three items, removing item 2 moves
    // it from 2 to 1.
    if (caret_ > i || (caret_ == i && caret_ >= count())) caret_ = std::max(0, caret_ - 1);
    if (anchor_ == i) anchor_ = -1;
    else if (anchor_ > i) --anchor_;
    // Several items may have gone from under a scrolled list; the top must still name an existing
    // row.
    if (top_ >= count()) top_ = std::max(0, count() - 1);
    updateScroll();
    changed();
}

// Sets the indexes back to their starting values; the row height, the extent and the sideways
// offset are kept.
void ListBox::itemsCleared() {
    curSel_ = -1;
    caret_ = 0;
    anchor_ = -1;
    top_ = 0;
    updateScroll();
    changed();
}

// Moves the single selection, with -1 clearing it, and returns whether it changed, from which the
// user's paths decide on LBN_SELCHANGE. curSel_ is set before the redraws because drawItem() reads
// it: the old row must already count as unselected.
bool ListBox::selectSingle(int i) {
    if (i == curSel_) return false;
    const int old = curSel_;
    curSel_ = i;
    if (valid(old)) redrawItem(old, ODA_SELECT);
    if (valid(i)) {
        setCaret(i);
        redrawItem(i, ODA_SELECT);
    }
    tellControlChanged(hwnd_);
    return true;
}

// Changes and redraws one item, and leaves tellControlChanged() to the caller so that a change of
// many items is told once.
bool ListBox::setItemSelected(int i, bool on) {
    if (!valid(i)) return false;
    Item& it = items_[static_cast<std::size_t>(i)];
    if (it.selected == on) return false;
    it.selected = on;
    redrawItem(i, ODA_SELECT);
    return true;
}

// Takes the ends in either order and includes both: 5 and 2 select 2..5. Items outside are left as
// they are unless clearOthers is set.
bool ListBox::selectRange(int from, int to, bool clearOthers) {
    if (from > to) std::swap(from, to);
    bool any = false;
    for (int i = 0; i < count(); ++i) {
        const bool in = i >= from && i <= to;
        // `|=` calls setItemSelected() for each item even when `any` is already true; a
        // short-circuiting `||` would stop changing items after the first.
        if (in) any |= setItemSelected(i, true);
        else if (clearOthers) any |= setItemSelected(i, false);
    }
    if (any) tellControlChanged(hwnd_);
    return any;
}

// caret_ changes before the redraws, so the old row is drawn without the focus frame and the new
// one with it. Without the focus no row shows a frame and there is nothing to redraw.
void ListBox::setCaret(int i) {
    if (i == caret_) return;
    const int old = caret_;
    caret_ = i;
    if (focused_) {
        if (valid(old)) redrawItem(old, ODA_FOCUS);
        if (valid(i)) redrawItem(i, ODA_FOCUS);
    }
}

// Applies a button press to the selection but sends no LBN_SELCHANGE; that waits for the release
// in mouseMessage(). Under LBS_NOSEL the caret does not move either.
void ListBox::userClick(int i, WPARAM keys) {
    if (!valid(i) || (style() & LBS_NOSEL)) return;
    if (multiple()) {
        setItemSelected(i, !items_[static_cast<std::size_t>(i)].selected);
        anchor_ = i;
        tellControlChanged(hwnd_);
    } else if (extended()) {
        if (keys & MK_SHIFT) {
            if (anchor_ < 0) anchor_ = i;
            // The anchor stays put, so a later Shift click measures from the same item: with the
            // anchor at 2, clicks on 5 and then 3 select 2..5 and then 2..3. Ctrl with Shift keeps
            // what was selected outside the range.
            selectRange(anchor_, i, !(keys & MK_CONTROL));
        } else if (keys & MK_CONTROL) {
            setItemSelected(i, !items_[static_cast<std::size_t>(i)].selected);
            anchor_ = i;
            tellControlChanged(hwnd_);
        } else {
            selectRange(i, i, true);
            anchor_ = i;
        }
    } else {
        selectSingle(i);
    }
    setCaret(i);
    ensureVisible(i);
}

// Works out a target row from the caret, then applies it by the kind of list. With
// LBS_WANTKEYBOARDINPUT the owner sees the key first.
void ListBox::userKey(UINT vk) {
    if (style() & LBS_WANTKEYBOARDINPUT) {
        const LRESULT r =
            SendMessage(parent(), WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(vk), static_cast<WORD>(caret_)),
                        static_cast<LPARAM>(hwnd_));
        // -2 means that the owner has dealt with the key. An index moves the caret there and the
        // key then acts from that item; another negative answer leaves the key to the list.
        if (!alive() || r == -2) return;
        if (r >= 0 && valid(static_cast<int>(r))) setCaret(static_cast<int>(r));
    }
    if (items_.empty()) return;
    const int n = count();
    // A page is one row less than is visible, so one row of the old page stays in view: six rows
    // give a step of 5.
    const int page = std::max(1, visibleRows() - 1);
    int target = caret_;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    switch (vk) {
    case VK_UP:
    case VK_LEFT: target = caret_ - 1; break;
    case VK_DOWN:
    case VK_RIGHT: target = caret_ + 1; break;
    case VK_PRIOR: target = caret_ - page; break;
    case VK_NEXT: target = caret_ + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_SPACE:
        // Space toggles the caret item in a multiple-selection list, and with Ctrl in an extended
        // one; elsewhere it changes nothing.
        if (multiple() || (extended() && ctrl)) {
            if (valid(caret_)) {
                setItemSelected(caret_, !items_[static_cast<std::size_t>(caret_)].selected);
                anchor_ = caret_;
                tellControlChanged(hwnd_);
                selChange();
            }
        }
        return;
    default: return;
    }
    // Steps past either end stop at the last row there: caret 7 plus a page of 5 in a list of 10
    // gives 9.
    target = std::clamp(target, 0, n - 1);
    bool changedSel = false;
    // Moving keys shift just the caret here; the selection is toggled with Space.
    if (multiple()) {
        setCaret(target);
    } else if (extended()) {
        if (shift) {
            // With no anchor yet, the range starts at the caret's place before this move. Because
            // the others are cleared, moving back towards the anchor shrinks the range.
            if (anchor_ < 0) anchor_ = caret_;
            changedSel = selectRange(anchor_, target, true);
        } else if (!ctrl) {
            changedSel = selectRange(target, target, true);
            anchor_ = target;
        }
        setCaret(target);
    } else if (!(style() & LBS_NOSEL)) {
        changedSel = selectSingle(target);
        setCaret(target);
    }
    ensureVisible(target);
    // A single-selection list notifies just when the item changed, so Down on the last selected
    // row sends nothing; the multi-selection kinds notify for each moving key.
    if (changedSel || anyMulti()) selChange();
}

// With strings, looks for an item by the typed character, starting from the caret; without them
// the owner picks the item through WM_CHARTOITEM.
void ListBox::userChar(unsigned char c) {
    if (!hasStrings()) {
        if (!(style() & LBS_WANTKEYBOARDINPUT)) return;
        const LRESULT r =
            SendMessage(parent(), WM_CHARTOITEM, MAKEWPARAM(c, static_cast<WORD>(caret_)), static_cast<LPARAM>(hwnd_));
        // A negative answer ends the matter: either the owner has handled the character or no item
        // goes with it.
        if (!alive() || r < 0 || !valid(static_cast<int>(r))) return;
        const int i = static_cast<int>(r);
        const bool changedSel = !anyMulti() && selectSingle(i);
        setCaret(i);
        ensureVisible(i);
        if (changedSel || anyMulti()) selChange();
        return;
    }
    // Control characters such as Tab (9) or Enter (13) are not searched for. c is unsigned, so a
    // character above 127 does not pass for one.
    if (c < ' ') return;
    const char text[2] = {static_cast<char>(c), 0};
    const int i = find(caret_, text, false);
    if (i < 0) return;
    bool changedSel = false;
    // In an extended list the found item replaces the selection and becomes the anchor; in a
    // multiple-selection list just the caret goes there.
    if (extended()) {
        changedSel = selectRange(i, i, true);
        anchor_ = i;
    } else if (!multiple()) {
        changedSel = selectSingle(i);
    }
    setCaret(i);
    ensureVisible(i);
    if (changedSel || anyMulti()) selChange();
}

// One tick of auto-scroll: selects towards the row just beyond the view, and ensureVisible() does
// the scrolling. With top_ 0 and six rows visible, downwards means item 6, which makes 1 the new
// top.
void ListBox::dragStep(int direction) {
    if (items_.empty()) return;
    int target = direction < 0 ? top_ - 1 : std::min(count() - 1, top_ + visibleRows());
    // Going up from the first row gives -1, and the tick does nothing.
    if (!valid(target)) return;
    ensureVisible(target);
    if (!anyMulti()) selectSingle(target);
    else if (extended()) selectRange(anchor_ < 0 ? target : anchor_, target, true);
    setCaret(target);
}

// Plays the click through the window's own mouse messages, so selection rules, focus and
// notifications come out as for a real one. The item is scrolled into view first because itemAtY()
// reports a point beyond the client as outside.
bool ListBox::userSelect(int index, bool doubleClick) {
    if (!valid(index)) return false;
    ensureVisible(index);
    const RECT r = itemRect(index);
    // A point just inside the row: 2 pixels from its visible left edge, 1 below its top.
    const LPARAM at = MAKELPARAM(static_cast<WORD>(std::max<LONG>(r.left, 0) + 2), static_cast<WORD>(r.top + 1));
    SendMessage(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (IsWindow(hwnd_)) SendMessage(hwnd_, WM_LBUTTONUP, 0, at);
    if (doubleClick && IsWindow(hwnd_)) {
        SendMessage(hwnd_, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        if (IsWindow(hwnd_)) SendMessage(hwnd_, WM_LBUTTONUP, 0, at);
    }
    return true;
}

// Starts at the first item whatever the caret, and takes the first whose text begins with `text`,
// ignoring case.
int ListBox::findItemText(const std::string& text) {
    if (!hasStrings()) return -1;
    for (int i = 0; i < count(); ++i) {
        if (startsWithNoCase(items_[static_cast<std::size_t>(i)].text, text)) return i;
    }
    return -1;
}

// The selection: current item, selected items and ranges, selecting by text.
std::optional<LRESULT> ListBox::selectionMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case LB_SELECTSTRING: {
        const int i = find(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), false);
        if (i < 0) return LB_ERR;
        if (anyMulti()) {
            // Adds the found item to the selection; the others stay selected.
            setItemSelected(i, true);
        } else {
            selectSingle(i);
        }
        setCaret(i);
        ensureVisible(i);
        return i;
    }
    case LB_SETCURSEL: {
        if (anyMulti()) return LB_ERR;
        const int i = static_cast<int>(wParam);
        if (i == -1) {
            selectSingle(-1);
            // Clearing the selection answers LB_ERR although it succeeded; programs for this
            // platform expect that.
            return LB_ERR;
        }
        if (!valid(i)) return LB_ERR;
        selectSingle(i);
        ensureVisible(i);
        return i;
    }
    case LB_GETCURSEL:
        // There is no single current item here: the caret stands in for it once something is
        // selected, and 0 is answered otherwise.
        if (anyMulti()) {
            for (const Item& it : items_) {
                if (it.selected) return caret_;
            }
            return 0;
        }
        return valid(curSel_) ? curSel_ : LB_ERR;
    // The index is in lParam and the on/off switch in wParam, the other way round from
    // LB_SETCURSEL. Index -1 means all items and leaves caret and anchor where they are.
    case LB_SETSEL: {
        if (!anyMulti()) return LB_ERR;
        const int i = static_cast<int>(lParam);
        if (i == -1) {
            bool any = false;
            for (int k = 0; k < count(); ++k) any |= setItemSelected(k, wParam != 0);
            if (any) tellControlChanged(hwnd_);
            return LB_OKAY;
        }
        if (!valid(i)) return LB_ERR;
        if (setItemSelected(i, wParam != 0)) tellControlChanged(hwnd_);
        setCaret(i);
        anchor_ = i;
        return LB_OKAY;
    }
    case LB_GETSEL: {
        const int i = static_cast<int>(wParam);
        if (!valid(i)) return LB_ERR;
        return isSelected(i) ? 1 : 0;
    }
    case LB_GETSELCOUNT: {
        if (!anyMulti()) return LB_ERR;
        return static_cast<LRESULT>(
            std::count_if(items_.begin(), items_.end(), [](const Item& it) { return it.selected; }));
    }
    // Writes at most wParam indexes in ascending order and returns how many were found within that
    // limit.
    case LB_GETSELITEMS: {
        if (!anyMulti()) return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        const int max = static_cast<int>(wParam);
        int n = 0;
        for (int i = 0; i < count() && n < max; ++i) {
            if (items_[static_cast<std::size_t>(i)].selected) {
                if (out) out[n] = i;
                ++n;
            }
        }
        return n;
    }
    // Both forms include the two ends. LB_SELITEMRANGE has its switch in wParam and the ends
    // packed in lParam; LB_SELITEMRANGEEX tells on from off by their order, so 2 and 5 select 2..5
    // while 5 and 2 clear it.
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
        if (!anyMulti()) return LB_ERR;
        int first, last;
        bool on = true;
        if (msg == LB_SELITEMRANGE) {
            on = wParam != 0;
            first = LOWORD(static_cast<std::uintptr_t>(lParam));
            last = HIWORD(static_cast<std::uintptr_t>(lParam));
        } else {
            first = static_cast<int>(wParam);
            last = static_cast<int>(lParam);
            if (first > last) {
                on = false;
                std::swap(first, last);
            }
        }
        // Puts packed ends given backwards in order; the other form has been ordered above.
        if (first > last) std::swap(first, last);
        bool any = false;
        // Cut down to the items that exist; a range wholly past the end changes nothing and still
        // answers LB_OKAY.
        for (int i = std::max(0, first); i <= std::min(last, count() - 1); ++i) any |= setItemSelected(i, on);
        if (any) tellControlChanged(hwnd_);
        return LB_OKAY;
    }
    default: return std::nullopt;
    }
}

// What is shown and how: the top item, item rectangles and heights, tab stops, extents, caret, anchor, locale, count.
std::optional<LRESULT> ListBox::viewMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case LB_GETTOPINDEX: return top_;
    // setTop() may settle on a smaller index: asking for item 19 of 20 with six rows in view gives
    // 14.
    case LB_SETTOPINDEX: {
        const int i = static_cast<int>(wParam);
        if (!valid(i) && !(i == 0 && items_.empty())) return LB_ERR;
        setTop(i);
        return LB_OKAY;
    }
    case LB_GETITEMRECT: {
        const int i = static_cast<int>(wParam);
        // Index 0 is accepted for an empty list and gives the place where the first item would go.
        if ((!valid(i) && !(i == 0 && items_.empty())) || !lParam) return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = itemRect(i);
        return 1;
    }
    // The low word is the nearest item, the high word 1 when the point misses the rows; an empty
    // list answers 0xFFFF with 1.
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        const int i = itemAtY(GET_Y_LPARAM(lParam), outside);
        if (i < 0) return MAKELRESULT(0xFFFF, 1);
        return MAKELRESULT(static_cast<WORD>(i), outside ? 1 : 0);
    }
    // Heights run from 1 to 255. wParam picks the item in a variable-height list and is ignored
    // otherwise, where one height serves all rows.
    case LB_SETITEMHEIGHT: {
        const int h = LOWORD(static_cast<std::uintptr_t>(lParam));
        if (h <= 0 || h > 255) return LB_ERR;
        if (variable()) {
            const int i = static_cast<int>(wParam);
            if (!valid(i)) return LB_ERR;
            items_[static_cast<std::size_t>(i)].height = h;
        } else {
            itemHeight_ = h;
        }
        updateScroll();
        InvalidateRect(hwnd_, nullptr, TRUE);
        return LB_OKAY;
    }
    case LB_GETITEMHEIGHT: {
        if (variable()) {
            const int i = static_cast<int>(wParam);
            if (!valid(i)) return LB_ERR;
            return heightOf(i);
        }
        return std::max(1, itemHeight_);
    }
    // The array is copied, so the caller may free it. The stops are kept even without
    // LBS_USETABSTOPS, but drawItem() then ignores them, which the FALSE result tells. A count of
    // 0 brings back the default spacing.
    case LB_SETTABSTOPS: {
        tabStops_.clear();
        const int n = static_cast<int>(wParam);
        const auto* stops = reinterpret_cast<const int*>(lParam);
        if (n > 0 && !stops) return FALSE;
        for (int i = 0; i < n; ++i) tabStops_.push_back(stops[i]);
        InvalidateRect(hwnd_, nullptr, TRUE);
        return (style() & LBS_USETABSTOPS) ? TRUE : FALSE;
    }
    case LB_GETHORIZONTALEXTENT: return extent_;
    case LB_SETHORIZONTALEXTENT:
        // Capped while still unsigned, so that a huge value does not turn negative in the cast.
        extent_ = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFF));
        hOffset_ = std::clamp(hOffset_, 0, std::max(0, extent_));
        updateScroll();
        InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    case LB_SETCOLUMNWIDTH: columnWidth_ = static_cast<int>(wParam); return 0;
    case LB_SETCARETINDEX: {
        const int i = static_cast<int>(wParam);
        if (!valid(i)) return LB_ERR;
        setCaret(i);
        if (!LOWORD(static_cast<std::uintptr_t>(lParam))) ensureVisible(i);
        else if (i < top_) setTop(i);
        return LB_OKAY;
    }
    case LB_GETCARETINDEX: return caret_;
    case LB_SETANCHORINDEX: {
        const int i = static_cast<int>(wParam);
        // -1 is allowed and drops the anchor; the next Shift click or key then picks a new one.
        if (!valid(i) && i != -1) return LB_ERR;
        anchor_ = i;
        return LB_OKAY;
    }
    case LB_GETANCHORINDEX: return anchor_;
    case LB_SETLOCALE: {
        const DWORD old = locale_;
        locale_ = static_cast<DWORD>(wParam);
        return static_cast<LRESULT>(old);
    }
    case LB_GETLOCALE: return static_cast<LRESULT>(locale_);
    case LB_SETCOUNT:
        return LB_ERR;  // only for lists without data, which the suite does not make

    // ---- The user ---------------------------------------------------------------------------------
    default: return std::nullopt;
    }
}

// The mouse: clicks, drags that select and scroll (with the repeat timer), capture, double clicks.
std::optional<LRESULT> ListBox::mouseMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // The selection changes on the press, but the owner hears of it on the release, so a press and
    // its drag make one LBN_SELCHANGE.
    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd_) SetFocus(hwnd_);
        // Taking the focus sends LBN_SETFOCUS, and the owner may destroy the list in answer.
        if (!alive()) return 0;
        bool outside = false;
        const int i = itemAtY(GET_Y_LPARAM(lParam), outside);
        // The blank space below the last row counts as no item. The capture is still taken, so a
        // drag from there into the rows selects.
        clickHit_ = !outside && valid(i);
        if (clickHit_) userClick(i, wParam);
        SetCapture(hwnd_);
        tracking_ = true;
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!tracking_ || !(wParam & MK_LBUTTON)) return 0;
        const int y = GET_Y_LPARAM(lParam);
        RECT client;
        GetClientRect(hwnd_, &client);
        const int direction = y < 0 ? -1 : y >= client.bottom ? 1 : 0;
        if (direction != 0) {
            // The timer is started when the mouse leaves the client or changes sides. Starting it
            // again on each move would put off the next tick for as long as the mouse keeps
            // moving.
            if (dragDirection_ != direction) {
                dragDirection_ = direction;
                SetTimer(hwnd_, kDragTimer, kDragInterval, dragTimerProc);
            }
            return 0;
        }
        // Back inside the client the timer stops and the row under the mouse is followed again.
        if (dragDirection_) {
            KillTimer(hwnd_, kDragTimer);
            dragDirection_ = 0;
        }
        // Dragging does not toggle further items in a multiple-selection list.
        if (multiple()) return 0;
        bool outside = false;
        const int i = itemAtY(y, outside);
        if (!valid(i) || outside) return 0;
        if (extended()) selectRange(anchor_ < 0 ? i : anchor_, i, !(wParam & MK_CONTROL));
        else selectSingle(i);
        setCaret(i);
        // A press that began on blank space now has an item to report on release.
        clickHit_ = true;
        return 0;
    }
    // Sent by dragTimerProc(). A tick that comes after the drag has ended finds tracking_ or
    // dragDirection_ cleared and does nothing.
    case WM_SYSTIMER:
        if (wParam == kDragTimer && tracking_ && dragDirection_) {
            dragStep(dragDirection_);
            clickHit_ = clickHit_ || !items_.empty();
            return 0;
        }
        return 0;
    case WM_LBUTTONUP:
        if (!tracking_) return 0;
        // Cleared before ReleaseCapture(), whose WM_CAPTURECHANGED would otherwise look like a
        // drag being broken off.
        tracking_ = false;
        if (dragDirection_) {
            KillTimer(hwnd_, kDragTimer);
            dragDirection_ = 0;
        }
        if (GetCapture() == hwnd_) ReleaseCapture();
        // Sent once an item was touched, even if the selection is the same as before the press.
        if (clickHit_) selChange();
        clickHit_ = false;
        return 0;
    // Another window took the capture: the drag ends without LBN_SELCHANGE, the selection stays as
    // the drag left it, and a later release is ignored.
    case WM_CAPTURECHANGED:
        if (tracking_ && static_cast<HWND>(lParam) != hwnd_) {
            tracking_ = false;
            if (dragDirection_) KillTimer(hwnd_, kDragTimer);
            dragDirection_ = 0;
        }
        return 0;
    // Takes the place of the second press, so tracking_ is not set and the release after it sends
    // no further LBN_SELCHANGE.
    case WM_LBUTTONDBLCLK:
        if (notifies()) command(LBN_DBLCLK);
        return 0;
    default: return std::nullopt;
    }
}

// The scroll bars and the wheel.
std::optional<LRESULT> ListBox::scrollMessage(UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_VSCROLL: setTop(scrolledTop(wParam, top_, count(), std::max(1, visibleRows() - 1))); return 0;
    case WM_HSCROLL: {
        RECT client;
        GetClientRect(hwnd_, &client);
        int off = hOffset_;
        switch (LOWORD(wParam)) {
        case SB_LINELEFT: off -= 8; break;
        case SB_LINERIGHT: off += 8; break;
        case SB_PAGELEFT: off -= client.right; break;
        case SB_PAGERIGHT: off += client.right; break;
        case SB_LEFT: off = 0; break;
        case SB_RIGHT: off = extent_; break;
        case SB_THUMBPOSITION:
        // extent_ is capped at 0x7FFF, so the thumb position fits in the 16 bits the message
        // carries.
        case SB_THUMBTRACK: off = HIWORD(wParam); break;
        default: break;
        }
        // The right end of the text stops at the right edge of the client: extent 300 in a client
        // 100 wide gives at most 200. SB_RIGHT relies on this cut.
        off = std::clamp(off, 0, std::max(0, extent_ - static_cast<int>(client.right)));
        if (off != hOffset_) {
            hOffset_ = off;
            updateScroll();
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
        return 0;
    }
    case WM_MOUSEWHEEL: {
        // The high word is signed: turning the wheel towards the user gives a negative delta.
        const short delta = static_cast<short>(HIWORD(wParam));
        // Three rows for each wheel notch of 120: a delta of -240 moves the top down by 6, and
        // setTop() keeps it in range.
        setTop(top_ - (delta / 120) * 3);
        return 0;
    }
    default: return std::nullopt;
    }
}

// Offers a message to the shared item handling, then to each family in turn. An empty answer means
// "not mine", so a family that returns 0 has ended the matter and Control::handle() does not see
// that message.
LRESULT ListBox::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (LRESULT result = 0; handleItemMessage(msg, wParam, lParam, result)) return result;
    // Each family of messages answers its own; what none of them takes is handled here.
    for (auto family :
         {&ListBox::selectionMessage, &ListBox::viewMessage, &ListBox::mouseMessage, &ListBox::scrollMessage}) {
        if (const std::optional<LRESULT> r = (this->*family)(msg, wParam, lParam)) return *r;
    }
    switch (msg) {
    case WM_CREATE: {
        vBar_ = (style() & WS_VSCROLL) != 0;
        hBar_ = (style() & WS_HSCROLL) != 0;
        itemHeight_ = fontMetrics(font()).tmHeight;
        // A fixed-height owner is asked once, here, for all rows; a variable-height one is asked
        // by measureItem() as each item comes in. The font's height is offered as the default, and
        // an answer of 0 leaves it in force.
        if (style() & LBS_OWNERDRAWFIXED) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = ODT_LISTBOX;
            mis.CtlID = static_cast<UINT>(id());
            mis.itemHeight = static_cast<UINT>(itemHeight_);
            SendMessage(parent(), WM_MEASUREITEM, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&mis));
            if (mis.itemHeight > 0) itemHeight_ = static_cast<int>(std::min<UINT>(mis.itemHeight, 255));
        }
        updateScroll();
        return 0;
    }
    case WM_SETFONT: {
        // The base class goes first, so that font() below already gives the new font.
        Control::handle(msg, wParam, lParam);
        // An owner-drawn list keeps the height its owner chose.
        if (!ownerDraw()) itemHeight_ = fontMetrics(font()).tmHeight;
        updateScroll();
        return 0;
    }
    case WM_DESTROY:
        // Done while items_ is still filled, so each remaining item can be reported before the
        // list goes.
        for (int i = 0; i < count(); ++i) deleteItemNotify(i);
        return 0;
    // Tells a dialog to leave arrow keys and characters to the list instead of using them to move
    // the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // The page sizes of both bars depend on the client size.
    case WM_SIZE: updateScroll(); return 0;

    case WM_KEYDOWN: userKey(static_cast<UINT>(wParam)); return 0;
    case WM_CHAR: userChar(static_cast<unsigned char>(wParam)); return 0;
    case WM_SETFOCUS:
        focused_ = true;
        redrawItem(items_.empty() ? -1 : caret_, ODA_FOCUS);
        command(LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Cleared before the redraw, so that the caret row is drawn without its focus frame.
        focused_ = false;
        redrawItem(items_.empty() ? -1 : caret_, ODA_FOCUS);
        // An owner-drawn row was redrawn through the owner just above, and the list may not have
        // outlived that.
        if (alive()) command(LBN_KILLFOCUS);
        return 0;
    default: return Control::handle(msg, wParam, lParam);
    }
}

}  // namespace

// CS_DBLCLKS is what makes the window receive WM_LBUTTONDBLCLK, and with it lets the list send
// LBN_DBLCLK.
void registerListBoxClass() { ensureClass(WC_LISTBOX, classProc<ListBox>, CS_DBLCLKS | CS_PARENTDC, COLOR_WINDOW); }

}  // namespace ui::detail
