// List views, report mode first: columns, items with sub-item texts, images, data and states,
// LVN_ITEMCHANGING / LVN_ITEMCHANGED for every state change, sorting, finding, hit testing, owner
// drawing (LVS_OWNERDRAWFIXED), and the virtual mode (LVS_OWNERDATA) in which the owner keeps the
// items and answers LVN_GETDISPINFO, LVN_ODCACHEHINT and LVN_ODFINDITEM while the control keeps
// the count and the states.
#include "platform/ui/ui_internal.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace ui::detail {

namespace {

// The state bits that setState may change and that LVM_INSERTITEM accepts; both drop other bits
// before storing.
constexpr UINT kStateBits =
    LVIS_FOCUSED | LVIS_SELECTED | LVIS_CUT | LVIS_DROPHILITED | LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK;

// Messages enter through handle, which passes them to handleMessage and then brings the scroll bar
// up to date. Items live in items_ or, in virtual mode, just as a count and a vector of states;
// count, stateOf and dataOf hide the difference. User input ends in userClick, and single state
// changes go through setState, which keeps the focus and selection rules. Notifications run the
// owner's code at once, and that code may delete items or destroy the window, so alive() and
// valid() have to be asked again before state is used after one.
class ListView : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(HDC hdc) override;
    bool userSelect(int index, bool doubleClick) override;
    int findItemText(const std::string& text) override;

private:
    // The position in columns_ decides which sub-item text a column shows and what hit testing
    // reports. The subItem, image and order fields are stored for LVM_GETCOLUMN to hand back.
    struct Column {
        int fmt = LVCFMT_LEFT;
        int cx = 60;
        std::string text;
        int subItem = 0;
        int image = 0;
        int order = 0;
    };
    // The vectors texts and callback run in parallel and must keep the same length, at least 1. A
    // true in callback means that the owner supplies this text through LVN_GETDISPINFO whenever it
    // is needed. There may be more texts than columns.
    struct Item {
        std::vector<std::string> texts{std::string()};
        std::vector<bool> callback{false};
        int image = 0;
        UINT state = 0;
        LPARAM data = 0;
        int indent = 0;
    };

    bool virtualMode() const { return (style() & LVS_OWNERDATA) != 0; }
    int count() const { return virtualMode() ? virtualCount_ : static_cast<int>(items_.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    // Owner-drawn rows are as high as the owner says (WM_MEASUREITEM, asked once per font).
    int rowHeight() const {
        // Zero means not measured, and the font decides: a font 16 pixels high gives rows of 20.
        if (measured_ > 0) return measured_;
        return fontMetrics(font()).tmHeight + 4;
    }
    void measureRows();
    // The column whose right border is within a few pixels of x in the header band, -1 when none.
    int dividerAt(int x) const;
    bool headerNotify(UINT code, int column, int width);
    int headerHeight() const {
        // The header is 2 pixels higher than a row and so grows with owner-measured rows. Views
        // other than report have none, and their rows start at y 0.
        return ((style() & LVS_TYPEMASK) == LVS_REPORT && !(style() & LVS_NOCOLUMNHEADER)) ? rowHeight() + 2 : 0;
    }
    int perPage() const {
        RECT r;
        GetClientRect(hwnd_, &r);
        // Counts whole rows: a client height of 200 with a header of 22 and rows of 20 gives 178 /
        // 20 = 8. The minimum of 1 keeps page keys moving in a very small window.
        return std::max(1, (static_cast<int>(r.bottom) - headerHeight()) / rowHeight());
    }
    RECT rowRect(int i) const {
        RECT r;
        GetClientRect(hwnd_, &r);
        // With a header of 22, rows of 20 and top_ 3, row 5 starts at 22 + 2 * 20 = 62. Rows
        // scrolled off the top get a smaller y than the header's bottom, which can be negative.
        const int y = headerHeight() + (i - top_) * rowHeight();
        int width = 0;
        for (const Column& c : columns_) width += c.cx;
        return RECT{0, y, std::max<int>(r.right, width), y + rowHeight()};
    }
    UINT stateOf(int i) const {
        // An index out of range has no state bits, so callers may pass -1 for "no item".
        if (!valid(i)) return 0;
        return virtualMode() ? virtualStates_[static_cast<std::size_t>(i)] : items_[static_cast<std::size_t>(i)].state;
    }
    LPARAM dataOf(int i) const { return (!virtualMode() && valid(i)) ? items_[static_cast<std::size_t>(i)].data : 0; }
    std::string textOf(int i, int sub);
    // Changes the state bits in mask; the change is announced (and may be refused) unless quiet.
    bool setState(int i, UINT state, UINT mask);
    void setAllStates(UINT state, UINT mask);
    void ensureVisible(int i);
    int hitTest(POINT pt, UINT& flags, int& sub) const;
    void userClick(int i, WPARAM keys);
    void userKey(UINT vk);
    void activate(int i);
    // The vertical bar follows the rows of a report: shown while they do not all fit.
    void syncScrollBar();
    LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // The message families handleMessage hands on; each answers nothing for a message not its own.
    std::optional<LRESULT> columnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> itemMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> selectionMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> viewMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> mouseMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // The values last given to the scroll bar. They start at -1, which no real count or page
    // equals, so the first sync goes through.
    int barCount_ = -1, barPage_ = -1, barTop_ = -1;
    // Rows that remain keep their states and new rows start with none. It has to follow a change
    // of virtualCount_, because stateOf checks the index against the count and then reads this
    // vector.
    void resizeStates() { virtualStates_.resize(static_cast<std::size_t>(std::max(virtualCount_, 0)), 0); }
    void deleteNotify(int i);
    int insertColumn(int at, const LVCOLUMN& c);
    void fillColumn(Column& col, const LVCOLUMN& c);

    std::vector<Column> columns_;
    std::vector<Item> items_;
    int virtualCount_ = 0;
    std::vector<UINT> virtualStates_;
    DWORD exStyle_ = 0;
    // Index of the first row shown; row positions are reckoned from it.
    int top_ = 0;
    // Where a Shift selection starts, or -1 for none. Inserting and deleting single items shifts
    // it so that it stays on its item.
    int mark_ = -1;
    // CLR_INVALID means that no colour was set; for the background and the text the system colour
    // is then looked up at each use.
    COLORREF bk_ = CLR_INVALID;
    COLORREF text_ = CLR_INVALID;
    COLORREF textBk_ = CLR_INVALID;
    // Indexed by the wParam of LVM_SETIMAGELIST, 0 to 2.
    HIMAGELIST images_[3] = {0, 0, 0};
    bool focused_ = false;
    // True from a left press in the rows until the release or the start of a drag; the release
    // sends NM_CLICK while it is still set.
    bool tracking_ = false;
    bool dragged_ = false;
    // The press position, shared by row clicks, where it tells a click from a drag, and divider
    // drags, where it is the origin of the width change.
    POINT down_{};
    int downItem_ = -1;
    // Row height given by the owner, 0 while it has not been asked or does not apply.
    int measured_ = 0;
    int sizing_ = -1;     // the column being sized by its divider
    int sizingFrom_ = 0;  // its width when the drag began
};

// Resetting to 0 first makes rowHeight fall back to the font for lists that are not owner-drawn
// reports.
void ListView::measureRows() {
    measured_ = 0;
    if (!(style() & LVS_OWNERDRAWFIXED) || (style() & LVS_TYPEMASK) != LVS_REPORT) return;
    MEASUREITEMSTRUCT mi;
    mi.CtlType = ODT_LISTVIEW;
    mi.CtlID = static_cast<UINT>(id());
    // The default height goes out with the question, so an owner that leaves the field alone gets
    // ordinary rows.
    mi.itemHeight = static_cast<UINT>(fontMetrics(font()).tmHeight + 4);
    SendMessage(parent(), WM_MEASUREITEM, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&mi));
    // At least 1, because rowHeight divides in perPage and hitTest, and because 0 would read as
    // not yet measured.
    measured_ = std::clamp(static_cast<int>(mi.itemHeight), 1, 1000);
}

// With widths 100, 0 and 80 the borders lie at 100, 100 and 180. For x 102 column 0 is near but so
// is its neighbour, so the search moves on and column 1, the hidden one, is returned.
int ListView::dividerAt(int x) const {
    int right = 0;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        right += columns_[c].cx;
        // The last of several borders in reach wins, so a column of width 0 can be pulled open.
        const bool near = std::abs(x - right) <= 4;
        const bool nextNear = c + 1 < columns_.size() && std::abs(x - (right + columns_[c + 1].cx)) <= 4;
        if (near && !nextNear) return static_cast<int>(c);
    }
    return -1;
}

// True when the owner answers nonzero. For HDN_BEGINTRACK and HDN_ITEMCHANGING the callers take
// that as a refusal; for the other codes they ignore it. The structures are on the stack and valid
// just for the length of the call.
bool ListView::headerNotify(UINT code, int column, int width) {
    HDITEM item;
    item.mask = HDI_WIDTH;
    item.cxy = width;
    NMHEADER nm;
    nm.iItem = column;
    nm.pitem = &item;
    return notify(nm.hdr, code) != 0;
}

// Stored text is returned directly; in virtual mode or for a callback text the owner is asked with
// LVN_GETDISPINFO. It returns a copy because the owner may change the item or reuse its own buffer
// later. Callers must expect the owner's code to have run.
std::string ListView::textOf(int i, int sub) {
    if (!valid(i) || sub < 0) return std::string();
    if (!virtualMode()) {
        const Item& it = items_[static_cast<std::size_t>(i)];
        if (static_cast<std::size_t>(sub) < it.texts.size() && !it.callback[static_cast<std::size_t>(sub)]) {
            return it.texts[static_cast<std::size_t>(sub)];
        }
        if (static_cast<std::size_t>(sub) >= it.texts.size()) return std::string();
    }
    char buffer[512] = {};
    NMLVDISPINFO di;
    di.item.mask = LVIF_TEXT;
    di.item.iItem = i;
    di.item.iSubItem = sub;
    di.item.pszText = buffer;
    di.item.cchTextMax = sizeof buffer;
    di.item.lParam = dataOf(i);
    notify(di.hdr, LVN_GETDISPINFO);
    // LPSTR_TEXTCALLBACK is a marker and not an address, so it must not be read as a string.
    if (!di.item.pszText || di.item.pszText == LPSTR_TEXTCALLBACK) return std::string();
    // The owner may either fill the buffer or point pszText at a string of its own. The buffer is
    // measured with a limit, in case it was filled to the end without a terminator.
    if (di.item.pszText == buffer) return std::string(buffer, strnlen(buffer, sizeof buffer));
    return std::string(di.item.pszText);
}

// Returns true when the item has the wanted state afterwards, also when nothing had to change,
// which sends no notification. It returns false for a bad index, a refusal, or a control or item
// that vanished on the way. A virtual list is not asked for permission and just hears
// LVN_ITEMCHANGED.
bool ListView::setState(int i, UINT state, UINT mask) {
    if (!valid(i)) return false;
    mask &= kStateBits;
    const UINT old = stateOf(i);
    // Bits outside mask survive: an item that is selected, given state and mask LVIS_FOCUSED, ends
    // up selected and focused.
    const UINT now = (old & ~mask) | (state & mask);
    if (now == old) return true;
    NMLISTVIEW nm;
    nm.iItem = i;
    nm.uNewState = now;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = dataOf(i);
    if (!virtualMode() && (notify(nm.hdr, LVN_ITEMCHANGING) || !alive())) return false;
    if (!valid(i)) return false;
    // One item has the focus; a single-selection list one selected item.
    if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED)) {
        for (int k = 0; k < count(); ++k) {
            // The inner call takes a bit away and adds none, so it does not come back into these
            // loops and the recursion stops one level down.
            if (k != i && (stateOf(k) & LVIS_FOCUSED)) setState(k, 0, LVIS_FOCUSED);
        }
    }
    if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (style() & LVS_SINGLESEL)) {
        for (int k = 0; k < count(); ++k) {
            if (k != i && (stateOf(k) & LVIS_SELECTED)) setState(k, 0, LVIS_SELECTED);
        }
    }
    if (!alive() || !valid(i)) return false;
    // The notifications above may have led the owner to change this very item. The result is
    // worked out again from the current bits, so that changes outside mask are not undone.
    const UINT before = stateOf(i);
    const UINT after = (before & ~mask) | (state & mask);
    if (virtualMode()) virtualStates_[static_cast<std::size_t>(i)] = after;
    else items_[static_cast<std::size_t>(i)].state = after;
    InvalidateRect(hwnd_, nullptr, TRUE);
    tellControlChanged(hwnd_);
    // The new state is stored before this goes out, so an owner that queries the item sees it.
    // Both fields hold the item's whole state and not just the bits that changed.
    nm.uOldState = before;
    nm.uNewState = after;
    notify(nm.hdr, LVN_ITEMCHANGED);
    return true;
}

// An ordinary list goes through setState, so the owner hears of each item that changes and may
// refuse it. A virtual list is changed in one pass without asking.
void ListView::setAllStates(UINT state, UINT mask) {
    if (!virtualMode()) {
        for (int i = 0; i < count(); ++i) setState(i, state, mask);
        return;
    }
    // A virtual list announces a change of every item once, with item -1.
    bool any = false;
    for (UINT& s : virtualStates_) {
        const UINT now = (s & ~mask) | (state & mask);
        any |= now != s;
        s = now;
    }
    if (!any) return;
    InvalidateRect(hwnd_, nullptr, TRUE);
    tellControlChanged(hwnd_);
    NMLISTVIEW nm;
    nm.iItem = -1;
    nm.uNewState = state & mask;
    nm.uChanged = LVIF_STATE;
    notify(nm.hdr, LVN_ITEMCHANGED);
}

// Scrolls as little as possible. With 8 rows a page and top_ 0, item 10 moves top_ to 10 - 8 + 1 =
// 3, which makes it the last whole row.
void ListView::ensureVisible(int i) {
    if (!valid(i)) return;
    if (i < top_) top_ = i;
    else if (i >= top_ + perPage()) top_ = i - perPage() + 1;
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// Takes client coordinates; the header and the space below the last row count as nowhere and give
// -1. With a header of 22, rows of 20 and top_ 3, y 65 is row 3 + 43 / 20 = 5. The sub-item is a
// column position and stays 0 to the right of the last column.
int ListView::hitTest(POINT pt, UINT& flags, int& sub) const {
    RECT client;
    GetClientRect(hwnd_, &client);
    sub = 0;
    if (pt.y < headerHeight() || pt.x < 0 || pt.x >= client.right || pt.y >= client.bottom) {
        flags = LVHT_NOWHERE;
        return -1;
    }
    const int i = top_ + (pt.y - headerHeight()) / rowHeight();
    if (!valid(i)) {
        flags = LVHT_NOWHERE;
        return -1;
    }
    int x = 0;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (pt.x < x + columns_[c].cx) {
            sub = static_cast<int>(c);
            break;
        }
        x += columns_[c].cx;
    }
    flags = LVHT_ONITEMLABEL;
    return i;
}

// Shared by the Enter key and the double click.
void ListView::activate(int i) {
    NMITEMACTIVATE nm;
    nm.iItem = i;
    nm.lParam = dataOf(i);
    notify(nm.hdr, LVN_ITEMACTIVATE);
}

// Applies a click to the selection, for the mouse and, with made-up key flags, for the keyboard.
// Ctrl toggles one item, Shift selects from the mark to the item, and a plain click leaves the
// item as the selection. Single-selection lists treat all three as a plain click. A click on empty
// space clears the selection unless Ctrl or Shift is held.
void ListView::userClick(int i, WPARAM keys) {
    const bool single = (style() & LVS_SINGLESEL) != 0;
    if (!valid(i)) {
        if (!(keys & (MK_CONTROL | MK_SHIFT))) setAllStates(0, LVIS_SELECTED);
        return;
    }
    if (!single && (keys & MK_CONTROL)) {
        setState(i, (stateOf(i) & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
        setState(i, LVIS_FOCUSED, LVIS_FOCUSED);
        mark_ = i;
        return;
    }
    if (!single && (keys & MK_SHIFT) && mark_ >= 0) {
        // The mark may lie on either side: mark 5 and item 2 give the range 2 to 5. The mark
        // itself stays put, so a further Shift click extends from the same place.
        const int a = std::min(mark_, i), b = std::max(mark_, i);
        if (virtualMode()) {
            // A range in a virtual list: one change of everything, then the range at once.
            setAllStates(0, LVIS_SELECTED);
            if (!alive()) return;
            for (int k = a; k <= b; ++k) virtualStates_[static_cast<std::size_t>(k)] |= LVIS_SELECTED;
            InvalidateRect(hwnd_, nullptr, TRUE);
            tellControlChanged(hwnd_);
            NMLVODSTATECHANGE od;
            od.iFrom = a;
            od.iTo = b;
            od.uNewState = LVIS_SELECTED;
            notify(od.hdr, LVN_ODSTATECHANGED);
        } else {
            // Rows inside and outside the range are set in one pass; setState says nothing for
            // those already right, so the owner hears just of the differences.
            for (int k = 0; k < count(); ++k) setState(k, (k >= a && k <= b) ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
        setState(i, LVIS_FOCUSED, LVIS_FOCUSED);
        return;
    }
    for (int k = 0; k < count() && !virtualMode(); ++k) {
        if (k != i) setState(k, 0, LVIS_SELECTED);
    }
    if (virtualMode()) {
        for (int k = 0; k < count(); ++k) {
            if (k != i && (virtualStates_[static_cast<std::size_t>(k)] & LVIS_SELECTED)) setState(k, 0, LVIS_SELECTED);
        }
    }
    if (!alive()) return;
    // Selection and focus are set together, so the item announces one change and not two. It comes
    // after the others were deselected.
    setState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    mark_ = i;
    ensureVisible(i);
}

// The owner hears of the key first and may empty or destroy the list, so nothing is read before
// that notification returns.
void ListView::userKey(UINT vk) {
    NMLVKEYDOWN kd;
    kd.wVKey = static_cast<WORD>(vk);
    notify(kd.hdr, LVN_KEYDOWN);
    if (!alive() || count() == 0) return;
    // Gives -1 when no item has the focus. The arithmetic below allows for it: Down then goes to
    // item 0, and Up is held at 0.
    int focus = static_cast<int>(SendMessage(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    int target = focus;
    switch (vk) {
    case VK_UP: target = std::max(0, focus - 1); break;
    case VK_DOWN: target = std::min(count() - 1, focus + 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count() - 1; break;
    case VK_PRIOR: target = std::max(0, focus - perPage()); break;
    case VK_NEXT: target = std::min(count() - 1, focus + perPage()); break;
    case VK_RETURN: {
        NMHDR hdr;
        notify(hdr, NM_RETURN);
        // Enter activates the focused item and leaves the selection alone.
        if (alive() && focus >= 0) activate(focus);
        return;
    }
    default: return;
    }
    if (target < 0) target = 0;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // With Ctrl held the focus moves and the selection stays as it is. Ctrl is tested before Shift
    // and wins when both are down.
    if (ctrl) {
        setState(target, LVIS_FOCUSED, LVIS_FOCUSED);
        ensureVisible(target);
        return;
    }
    // Other moves act as a click on the target, so Shift extends from the mark and a plain arrow
    // key selects the one item.
    userClick(target, shift ? MK_SHIFT : 0);
}

// Selects by sending the control real mouse messages, so the owner sees the same notifications as
// for a user's click. True means that the click was made, not that the owner accepted the
// selection.
bool ListView::userSelect(int index, bool doubleClick) {
    if (!valid(index)) return false;
    // The row has to be on screen first: its rectangle depends on top_, and hitTest rejects points
    // outside the client area.
    ensureVisible(index);
    const RECT r = rowRect(index);
    const LPARAM at = MAKELPARAM(2, static_cast<WORD>(r.top + 1));
    SendMessage(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, at);
    // A handler of the press may have destroyed the window, so it is checked again before each
    // further message.
    if (IsWindow(hwnd_)) SendMessage(hwnd_, WM_LBUTTONUP, 0, at);
    if (doubleClick && IsWindow(hwnd_)) {
        SendMessage(hwnd_, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        if (IsWindow(hwnd_)) SendMessage(hwnd_, WM_LBUTTONUP, 0, at);
    }
    return true;
}

// Compares the first column, ignoring case, and returns the first row that begins with the text.
// For callback texts and virtual lists this asks the owner row by row.
int ListView::findItemText(const std::string& text) {
    for (int i = 0; i < count(); ++i) {
        if (startsWithNoCase(textOf(i, 0), text)) return i;
    }
    return -1;
}

// Call it while the item is still stored: the owner gets the item's data here, its last chance to
// release what that refers to.
void ListView::deleteNotify(int i) {
    NMLISTVIEW nm;
    nm.iItem = i;
    nm.lParam = dataOf(i);
    notify(nm.hdr, LVN_DELETEITEM);
}

// Takes over just the fields named in the mask, so LVM_SETCOLUMN can change one and keep the rest.
// A negative width becomes 0, and a null text keeps the old one.
void ListView::fillColumn(Column& col, const LVCOLUMN& c) {
    if (c.mask & LVCF_FMT) col.fmt = c.fmt;
    if (c.mask & LVCF_WIDTH) col.cx = std::max(0, c.cx);
    if ((c.mask & LVCF_TEXT) && c.pszText) col.text = c.pszText;
    if (c.mask & LVCF_SUBITEM) col.subItem = c.iSubItem;
    if (c.mask & LVCF_IMAGE) col.image = c.iImage;
    if (c.mask & LVCF_ORDER) col.order = c.iOrder;
}

int ListView::insertColumn(int at, const LVCOLUMN& c) {
    at = std::clamp(at, 0, static_cast<int>(columns_.size()));
    Column col;
    // These defaults come before fillColumn so that values from the caller, where given, replace
    // them.
    col.subItem = at;
    col.order = at;
    fillColumn(col, c);
    columns_.insert(columns_.begin() + at, col);
    // Items keep one text per column.
    if (at > 0) {
        for (Item& it : items_) {
            if (static_cast<std::size_t>(at) <= it.texts.size()) {
                it.texts.insert(it.texts.begin() + at, std::string());
                it.callback.insert(it.callback.begin() + at, false);
            }
        }
    }
    changed();
    return at;
}

// Almost any message can change the count, the page size or top_, so the bar is compared after
// each one instead of at every place that changes them. Painting and destruction are left out.
LRESULT ListView::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT r = handleMessage(msg, wParam, lParam);
    if (msg != WM_DESTROY && msg != WM_NCDESTROY && msg != WM_PAINT && alive() &&
        (style() & LVS_TYPEMASK) == LVS_REPORT)
        syncScrollBar();
    return r;
}

void ListView::syncScrollBar() {
    const int n = count(), page = perPage();
    if (n == barCount_ && page == barPage_ && top_ == barTop_) return;
    // Stored before SetScrollInfo, because showing or hiding the bar resizes the client area and
    // can bring messages back into handle. The nested sync then finds the same numbers and stops.
    barCount_ = n;
    barPage_ = page;
    barTop_ = top_;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // With 30 rows and 8 a page the range is 0 to 29 and the last position 22. When all rows fit,
    // the range shrinks to 0 and the bar goes away.
    si.nMax = n > page ? n - 1 : 0;
    si.nPage = static_cast<UINT>(page);
    si.nPos = top_;
    SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
}

// The columns of a report: inserting, deleting, their fields and widths.
std::optional<LRESULT> ListView::columnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case LVM_INSERTCOLUMN: {
        const auto* c = reinterpret_cast<const LVCOLUMN*>(lParam);
        return c ? insertColumn(static_cast<int>(wParam), *c) : -1;
    }
    case LVM_DELETECOLUMN: {
        const int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(columns_.size())) return FALSE;
        columns_.erase(columns_.begin() + i);
        for (Item& it : items_) {
            // The counterpart of insertColumn: deleting column 0 keeps the item's own text, and so
            // the vectors never become empty.
            if (i > 0 && static_cast<std::size_t>(i) < it.texts.size()) {
                it.texts.erase(it.texts.begin() + i);
                it.callback.erase(it.callback.begin() + i);
            }
        }
        changed();
        return TRUE;
    }
    case LVM_SETCOLUMN: {
        const auto* c = reinterpret_cast<const LVCOLUMN*>(lParam);
        const int i = static_cast<int>(wParam);
        if (!c || i < 0 || i >= static_cast<int>(columns_.size())) return FALSE;
        fillColumn(columns_[static_cast<std::size_t>(i)], *c);
        changed();
        return TRUE;
    }
    case LVM_GETCOLUMN: {
        auto* c = reinterpret_cast<LVCOLUMN*>(lParam);
        const int i = static_cast<int>(wParam);
        if (!c || i < 0 || i >= static_cast<int>(columns_.size())) return FALSE;
        const Column& col = columns_[static_cast<std::size_t>(i)];
        if (c->mask & LVCF_FMT) c->fmt = col.fmt;
        if (c->mask & LVCF_WIDTH) c->cx = col.cx;
        if ((c->mask & LVCF_TEXT) && c->pszText && c->cchTextMax > 0) {
            // Leaves room for the terminator: "Modified" into a buffer of 5 gives "Modi".
            const std::size_t n = std::min<std::size_t>(col.text.size(), static_cast<std::size_t>(c->cchTextMax - 1));
            std::memcpy(c->pszText, col.text.data(), n);
            c->pszText[n] = '\0';
        }
        if (c->mask & LVCF_SUBITEM) c->iSubItem = col.subItem;
        if (c->mask & LVCF_IMAGE) c->iImage = col.image;
        if (c->mask & LVCF_ORDER) c->iOrder = col.order;
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
        const int i = static_cast<int>(wParam);
        return (i >= 0 && i < static_cast<int>(columns_.size())) ? columns_[static_cast<std::size_t>(i)].cx : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
        const int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(columns_.size())) return FALSE;
        // The width is in the low word, and going through short keeps its sign. The two autosize
        // codes are negative, so 0xFFFF has to arrive as -1 to be recognised.
        int cx = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
            int widest =
                cx == LVSCW_AUTOSIZE_USEHEADER ? textWidth(font(), columns_[static_cast<std::size_t>(i)].text) : 0;
            // Reads the text of every row, which in a virtual list means a question to the owner
            // for each.
            for (int k = 0; k < count(); ++k) widest = std::max(widest, textWidth(font(), textOf(k, i)));
            // Painting insets the text by 4 pixels on both sides, so 8 of the 12 are used there
            // and 4 are spare.
            cx = widest + 12;
        }
        columns_[static_cast<std::size_t>(i)].cx = std::max(0, cx);
        changed();
        return TRUE;
    }
    default: return std::nullopt;
    }
}

// The items and their sub-item texts, images, data and indents.
std::optional<LRESULT> ListView::itemMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case LVM_GETITEMCOUNT: return count();
    case LVM_SETITEMCOUNT:
        if (virtualMode()) {
            virtualCount_ = std::max(0, static_cast<int>(wParam));
            resizeStates();
            // After a cut from 100 to 10 items a top_ of 50 becomes 9, so that the view still
            // begins on an existing row.
            if (top_ >= virtualCount_) top_ = std::max(0, virtualCount_ - 1);
            changed();
        } else {
            // For an ordinary list the number is a hint to reserve memory, capped at 100000; the
            // item count does not change.
            items_.reserve(std::min<WPARAM>(wParam, 100000));
        }
        return TRUE;
    case LVM_INSERTITEM: {
        const auto* lv = reinterpret_cast<const LVITEM*>(lParam);
        // Sub-item texts are set later with LVM_SETITEM or LVM_SETITEMTEXT. A virtual list refuses
        // too, because its items are the owner's.
        if (!lv || virtualMode() || lv->iSubItem != 0) return -1;
        Item it;
        // One text even when there are no columns yet, as code that reads texts[0] relies on it.
        it.texts.assign(std::max<std::size_t>(columns_.size(), 1), std::string());
        it.callback.assign(it.texts.size(), false);
        if (lv->mask & LVIF_TEXT) {
            if (lv->pszText == LPSTR_TEXTCALLBACK) it.callback[0] = true;
            else if (lv->pszText) it.texts[0] = lv->pszText;
        }
        if (lv->mask & LVIF_IMAGE) it.image = lv->iImage;
        if (lv->mask & LVIF_PARAM) it.data = lv->lParam;
        if (lv->mask & LVIF_INDENT) it.indent = lv->iIndent;
        const UINT state = (lv->mask & LVIF_STATE) ? (lv->state & lv->stateMask & kStateBits) : 0;
        int at = std::clamp(lv->iItem, 0, count());
        // In a sorted list the requested index is ignored. The scan stops at the first text that
        // belongs after the new one, so equal texts keep their order of insertion: "b" into "a",
        // "c" goes to 1. An item with a callback text has nothing stored to compare and keeps the
        // requested place.
        if ((style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) && !it.callback[0]) {
            const bool desc = (style() & LVS_SORTDESCENDING) != 0;
            at = 0;
            while (at < count()) {
                const int c = compareNoCase(items_[static_cast<std::size_t>(at)].texts[0], it.texts[0]);
                if (desc ? c < 0 : c > 0) break;
                ++at;
            }
        }
        items_.insert(items_.begin() + at, std::move(it));
        if (mark_ >= at) ++mark_;
        changed();
        NMLISTVIEW nm;
        nm.iItem = at;
        nm.lParam = dataOf(at);
        notify(nm.hdr, LVN_INSERTITEM);
        // The state is held back until the item exists and has been announced, then goes through
        // setState, so that the focus and single-selection rules apply to new items as well.
        if (state && alive()) setState(at, state, state);
        return at;
    }
    case LVM_DELETEITEM: {
        const int i = static_cast<int>(wParam);
        if (!valid(i)) return FALSE;
        if (virtualMode()) {
            --virtualCount_;
            // Removing the entry moves the states of the later rows up with their items. No
            // LVN_DELETEITEM is sent for a virtual list.
            virtualStates_.erase(virtualStates_.begin() + i);
        } else {
            deleteNotify(i);
            // The owner has just run and may have removed items or the window itself, so the index
            // is checked again before erasing.
            if (!alive() || !valid(i)) return FALSE;
            items_.erase(items_.begin() + i);
        }
        // With the mark on 5, deleting item 2 moves it to 4; deleting the marked item clears it.
        if (mark_ == i) mark_ = -1;
        else if (mark_ > i) --mark_;
        changed();
        return TRUE;
    }
    case LVM_DELETEALLITEMS: {
        if (!virtualMode()) {
            NMLISTVIEW nm;
            nm.iItem = -1;
            // A nonzero answer spares the owner the separate LVN_DELETEITEM for each item. The
            // items are removed either way.
            const bool quiet = notify(nm.hdr, LVN_DELETEALLITEMS) != 0;
            if (!alive()) return FALSE;
            if (!quiet) {
                for (int i = 0; i < count(); ++i) deleteNotify(i);
            }
            items_.clear();
        } else {
            virtualCount_ = 0;
            virtualStates_.clear();
        }
        top_ = 0;
        mark_ = -1;
        changed();
        return TRUE;
    }
    case LVM_GETITEM: {
        auto* lv = reinterpret_cast<LVITEM*>(lParam);
        if (!lv || !valid(lv->iItem)) return FALSE;
        if ((lv->mask & LVIF_TEXT) && lv->pszText && lv->cchTextMax > 0) {
            const std::string t = textOf(lv->iItem, lv->iSubItem);
            const std::size_t n = std::min<std::size_t>(t.size(), static_cast<std::size_t>(lv->cchTextMax - 1));
            std::memcpy(lv->pszText, t.data(), n);
            lv->pszText[n] = '\0';
        }
        // Fetching the text may have run the owner's code, so the item could be gone by now.
        if (!valid(lv->iItem)) return FALSE;
        if (lv->mask & LVIF_STATE) lv->state = stateOf(lv->iItem) & lv->stateMask;
        // For a virtual list the image, parameter and indent fields are left as the caller passed
        // them, since the control doesn't hold them.
        if (!virtualMode()) {
            const Item& it = items_[static_cast<std::size_t>(lv->iItem)];
            if (lv->mask & LVIF_IMAGE) lv->iImage = it.image;
            if (lv->mask & LVIF_PARAM) lv->lParam = it.data;
            if (lv->mask & LVIF_INDENT) lv->iIndent = it.indent;
        }
        return TRUE;
    }
    case LVM_SETITEM:
    case LVM_SETITEMTEXT: {
        auto* lv = reinterpret_cast<LVITEM*>(lParam);
        if (!lv) return FALSE;
        // LVM_SETITEMTEXT has the item in wParam and sets the text alone, whatever the structure's
        // own index and mask say.
        const int i = msg == LVM_SETITEMTEXT ? static_cast<int>(wParam) : lv->iItem;
        if (!valid(i)) return FALSE;
        const UINT mask = msg == LVM_SETITEMTEXT ? LVIF_TEXT : lv->mask;
        if (!virtualMode()) {
            Item& it = items_[static_cast<std::size_t>(i)];
            if (mask & LVIF_TEXT) {
                const std::size_t sub = static_cast<std::size_t>(std::max(lv->iSubItem, 0));
                // A sub-item beyond the stored texts extends both vectors together, so a text can
                // be set before its column is inserted.
                if (sub >= it.texts.size()) {
                    it.texts.resize(sub + 1);
                    it.callback.resize(sub + 1, false);
                }
                // The flag is set first because the next line depends on it: the callback marker
                // must not be copied as a string.
                it.callback[sub] = lv->pszText == LPSTR_TEXTCALLBACK;
                it.texts[sub] = (lv->pszText && !it.callback[sub]) ? lv->pszText : "";
            }
            if (mask & LVIF_IMAGE) it.image = lv->iImage;
            if (mask & LVIF_PARAM) it.data = lv->lParam;
            if (mask & LVIF_INDENT) it.indent = lv->iIndent;
            changed();
        }
        // States go through setState in both modes, so here the answer can be FALSE even though
        // other fields were already stored.
        if (mask & LVIF_STATE) return setState(i, lv->state, lv->stateMask) ? TRUE : FALSE;
        return TRUE;
    }
    case LVM_GETITEMTEXT: {
        auto* lv = reinterpret_cast<LVITEM*>(lParam);
        if (!lv || !lv->pszText || lv->cchTextMax <= 0) return 0;
        // A bad index gives an empty text, so the buffer is still terminated and the answer is 0.
        const std::string t = textOf(static_cast<int>(wParam), lv->iSubItem);
        const std::size_t n = std::min<std::size_t>(t.size(), static_cast<std::size_t>(lv->cchTextMax - 1));
        std::memcpy(lv->pszText, t.data(), n);
        lv->pszText[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    default: return std::nullopt;
    }
}

// States, selection, the selection mark, finding and sorting.
std::optional<LRESULT> ListView::selectionMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case LVM_SETITEMSTATE: {
        const auto* lv = reinterpret_cast<const LVITEM*>(lParam);
        if (!lv) return FALSE;
        const int i = static_cast<int>(wParam);
        // Index -1 addresses all items. The answer is then TRUE even if the owner refused some of
        // the changes.
        if (i == -1) {
            setAllStates(lv->state, lv->stateMask);
            return TRUE;
        }
        return setState(i, lv->state, lv->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE: return static_cast<LRESULT>(stateOf(static_cast<int>(wParam)) & static_cast<UINT>(lParam));
    case LVM_GETNEXTITEM: {
        const UINT flags = static_cast<UINT>(lParam);
        const UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
        const int start = static_cast<int>(wParam);
        const bool above = (flags & LVNI_ABOVE) != 0;
        if (flags & (LVNI_TOLEFT | LVNI_TORIGHT)) return -1;
        // The start item is left out, so -1 searches forward from item 0. With LVNI_ABOVE the
        // search runs back from start - 1.
        for (int i = above ? start - 1 : start + 1; i >= 0 && i < count(); i += above ? -1 : 1) {
            // The LVNI_ state flags have the same values as their LVIS_ counterparts, so they can
            // be compared directly. All the wanted bits must be set; with none wanted, the next
            // item matches.
            if ((stateOf(i) & want) == want) return i;
        }
        return -1;
    }
    case LVM_GETSELECTEDCOUNT: {
        int n = 0;
        for (int i = 0; i < count(); ++i) n += (stateOf(i) & LVIS_SELECTED) ? 1 : 0;
        return n;
    }
    case LVM_GETSELECTIONMARK: return mark_;
    case LVM_SETSELECTIONMARK: {
        const int old = mark_;
        mark_ = static_cast<int>(lParam);
        return old;
    }
    case LVM_FINDITEM: {
        const auto* fi = reinterpret_cast<const LVFINDINFO*>(lParam);
        if (!fi) return -1;
        const int start = static_cast<int>(wParam);
        // The control has no texts to search in this mode, so the owner's answer is returned as
        // the index found. The start passed on is the first item to look at, one after the
        // caller's.
        if (virtualMode()) {
            NMLVFINDITEM nm;
            nm.iStart = start + 1;
            nm.lvfi = *fi;
            return notify(nm.hdr, LVN_ODFINDITEM);
        }
        const int n = count();
        for (int k = 0; k < n; ++k) {
            // With 5 items and start 3, LVFI_WRAP gives the order 4, 0, 1, 2, 3; without it the
            // search ends after 4.
            const int i = start + 1 + k;
            if (i >= n && !(fi->flags & LVFI_WRAP)) break;
            const int at = i % std::max(n, 1);
            // A search by parameter takes precedence, and the string is then not looked at.
            if (fi->flags & LVFI_PARAM) {
                if (dataOf(at) == fi->lParam) return at;
                continue;
            }
            if ((fi->flags & (LVFI_STRING | LVFI_PARTIAL)) && fi->psz) {
                const std::string t = textOf(at, 0);
                const bool hit =
                    (fi->flags & LVFI_PARTIAL) ? startsWithNoCase(t, fi->psz) : compareNoCase(t, fi->psz) == 0;
                if (hit) return at;
            }
        }
        return -1;
    }
    case LVM_SORTITEMS: {
        const auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare || virtualMode()) return FALSE;
        const LPARAM sortParam = static_cast<LPARAM>(wParam);
        // The callback gets the data of two items, not their indexes. Whole items move, so states
        // and texts travel along, and equal items keep their order.
        std::stable_sort(items_.begin(), items_.end(),
                         [&](const Item& a, const Item& b) { return compare(a.data, b.data, sortParam) < 0; });
        changed();
        return TRUE;
    }
    default: return std::nullopt;
    }
}

// What is shown and how: scrolling, rectangles, hit testing, styles, colours, images.
std::optional<LRESULT> ListView::viewMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case LVM_ENSUREVISIBLE:
        if (!valid(static_cast<int>(wParam))) return FALSE;
        ensureVisible(static_cast<int>(wParam));
        return TRUE;
    case LVM_GETTOPINDEX: return top_;
    case LVM_GETCOUNTPERPAGE: return perPage();
    case LVM_SCROLL:
        // The distance is in pixels and becomes whole rows: 50 with rows of 20 moves 2, and the
        // remainder is dropped.
        top_ = std::clamp(top_ + static_cast<int>(lParam) / rowHeight(), 0, std::max(0, count() - 1));
        InvalidateRect(hwnd_, nullptr, TRUE);
        return TRUE;
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        const int i = static_cast<int>(wParam);
        if (!r || !valid(i)) return FALSE;
        // The caller puts the kind of rectangle wanted into left, so it has to be read before the
        // result overwrites it. Kinds other than label and icon get the whole row.
        const int code = r->left;
        RECT rr = rowRect(i);
        if (code == LVIR_LABEL && !columns_.empty()) rr.right = rr.left + columns_.front().cx;
        if (code == LVIR_ICON) rr.right = rr.left + rowHeight();
        *r = rr;
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info) return -1;
        int sub = 0;
        info->iItem = hitTest(info->pt, info->flags, sub);
        info->iSubItem = msg == LVM_SUBITEMHITTEST ? sub : 0;
        return info->iItem;
    }
    case LVM_REDRAWITEMS:
    case LVM_UPDATE: InvalidateRect(hwnd_, nullptr, TRUE); return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = exStyle_;
        // The mask says which bits may change, and 0 means all of them: style 0x21 with mask 0x01
        // and value 0 becomes 0x20.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        exStyle_ = (exStyle_ & ~mask) | (static_cast<DWORD>(lParam) & mask);
        changed();
        return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(exStyle_);
    case LVM_GETBKCOLOR: return static_cast<LRESULT>(bk_ == CLR_INVALID ? GetSysColor(COLOR_WINDOW) : bk_);
    case LVM_SETBKCOLOR:
        bk_ = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd_, nullptr, TRUE);
        return TRUE;
    case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(text_ == CLR_INVALID ? GetSysColor(COLOR_WINDOWTEXT) : text_);
    case LVM_SETTEXTCOLOR:
        text_ = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd_, nullptr, TRUE);
        return TRUE;
    case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(textBk_);
    case LVM_SETTEXTBKCOLOR:
        textBk_ = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd_, nullptr, TRUE);
        return TRUE;
    case LVM_GETIMAGELIST: return wParam < 3 ? static_cast<LRESULT>(images_[wParam]) : 0;
    case LVM_SETIMAGELIST: {
        // wParam is unsigned, so this one test also turns away negative kinds. The previous handle
        // is returned and not destroyed here.
        if (wParam >= 3) return 0;
        const HIMAGELIST old = images_[wParam];
        images_[wParam] = static_cast<HIMAGELIST>(lParam);
        changed();
        return static_cast<LRESULT>(old);
    }
    case LVM_GETSTRINGWIDTH: return lParam ? textWidth(font(), reinterpret_cast<const char*>(lParam)) : 0;
    default: return std::nullopt;
    }
}

// The mouse: clicks on the header and its dividers, on rows, drags and double clicks.
std::optional<LRESULT> ListView::mouseMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        // Moving the focus sends notifications, so the control may be gone when SetFocus returns.
        if (GetFocus() != hwnd_) SetFocus(hwnd_);
        if (!alive()) return 0;
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (pt.y >= 0 && pt.y < headerHeight() && msg == WM_LBUTTONDOWN) {
            if (const int c = dividerAt(pt.x); c >= 0) {
                // The owner can forbid sizing by answering nonzero. The drag state is set after
                // that, so a refused press leaves nothing to undo.
                if (headerNotify(HDN_BEGINTRACK, c, columns_[static_cast<std::size_t>(c)].cx) || !alive()) return 0;
                sizing_ = c;
                sizingFrom_ = columns_[static_cast<std::size_t>(c)].cx;
                down_ = pt;
                SetCapture(hwnd_);
                return 0;
            }
            int x = 0;
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                // Here x is the right edge of column c, so the first column whose edge lies beyond
                // the point was hit. Past the last column nothing is sent.
                x += columns_[c].cx;
                if (pt.x < x) {
                    NMLISTVIEW nm;
                    nm.iItem = -1;
                    nm.iSubItem = static_cast<int>(c);
                    notify(nm.hdr, LVN_COLUMNCLICK);
                    break;
                }
            }
            return 0;
        }
        UINT flags = 0;
        int sub = 0;
        const int i = hitTest(pt, flags, sub);
        if (msg == WM_RBUTTONDOWN) {
            // A right press on an unselected row selects it first, like a plain click. On a
            // selected row the selection stays, so a context menu can act on several items.
            if (valid(i) && !(stateOf(i) & LVIS_SELECTED)) userClick(i, 0);
            NMITEMACTIVATE nm;
            nm.iItem = i;
            nm.iSubItem = sub;
            nm.ptAction = pt;
            notify(nm.hdr, NM_RCLICK);
            return 0;
        }
        userClick(i, wParam);
        if (!alive()) return 0;
        tracking_ = true;
        dragged_ = false;
        down_ = pt;
        downItem_ = i;
        // With the capture the release reaches the control even when the button comes up outside
        // the window.
        SetCapture(hwnd_);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (sizing_ >= 0 && sizing_ < static_cast<int>(columns_.size())) {
            // Reckoned from the start of the drag and not from the last move, so no error adds up:
            // width 100, pressed at 102 and now at 130, gives 128.
            const int width = std::max(0, sizingFrom_ + GET_X_LPARAM(lParam) - down_.x);
            if (width != columns_[static_cast<std::size_t>(sizing_)].cx) {
                headerNotify(HDN_TRACK, sizing_, width);
                if (!alive()) return 0;
                // The owner may refuse each width. The check of sizing_ covers a drag that ended
                // while the owner was handling the message.
                if (!headerNotify(HDN_ITEMCHANGING, sizing_, width) && alive() && sizing_ >= 0) {
                    columns_[static_cast<std::size_t>(sizing_)].cx = width;
                    changed();
                    headerNotify(HDN_ITEMCHANGED, sizing_, width);
                }
            }
            return 0;
        }
        if (tracking_ && !dragged_ && valid(downItem_) && (wParam & MK_LBUTTON)) {
            const int dx = GET_X_LPARAM(lParam) - down_.x, dy = GET_Y_LPARAM(lParam) - down_.y;
            // A drag starts beyond 4 pixels: a move of 4 and 0 gives 16 and is still a click, 3
            // and 3 gives 18 and is a drag.
            if (dx * dx + dy * dy > 16) {
                dragged_ = true;
                // Tracking ends and the capture is released before LVN_BEGINDRAG, so the owner can
                // take the mouse for its own drag. The later release then sends no NM_CLICK.
                tracking_ = false;
                ReleaseCapture();
                NMLISTVIEW nm;
                nm.iItem = downItem_;
                nm.ptAction = down_;
                nm.lParam = dataOf(downItem_);
                notify(nm.hdr, LVN_BEGINDRAG);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (sizing_ >= 0) {
            const int c = sizing_;
            // Cleared before the notification, so messages that arrive meanwhile no longer see a
            // divider drag. The width itself was already applied during the moves.
            sizing_ = -1;
            if (GetCapture() == hwnd_) ReleaseCapture();
            if (c < static_cast<int>(columns_.size()))
                headerNotify(HDN_ENDTRACK, c, columns_[static_cast<std::size_t>(c)].cx);
            return 0;
        }
        if (tracking_) {
            tracking_ = false;
            if (GetCapture() == hwnd_) ReleaseCapture();
            NMITEMACTIVATE nm;
            // The click belongs to the item that was pressed, wherever the pointer is at the
            // release.
            nm.iItem = downItem_;
            nm.ptAction = down_;
            nm.uKeyFlags = static_cast<UINT>(wParam);
            notify(nm.hdr, NM_CLICK);
        }
        return 0;
    // The second press of a double click arrives as this message and not as WM_LBUTTONDOWN, so the
    // selection is not touched again and the release after it sends no second NM_CLICK. NM_DBLCLK
    // also goes out for empty space, with item -1, while activation needs a row.
    case WM_LBUTTONDBLCLK: {
        UINT flags = 0;
        int sub = 0;
        const int i = hitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, flags, sub);
        NMITEMACTIVATE nm;
        nm.iItem = i;
        nm.iSubItem = sub;
        notify(nm.hdr, NM_DBLCLK);
        if (alive() && valid(i)) activate(i);
        return 0;
    }
    default: return std::nullopt;
    }
}

LRESULT ListView::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Each family of messages answers its own; what none of them takes is handled here.
    for (auto family : {&ListView::columnMessage, &ListView::itemMessage, &ListView::selectionMessage,
                        &ListView::viewMessage, &ListView::mouseMessage}) {
        // The test is whether the family gave an answer, not what it is: an answer of 0 also ends
        // the search.
        if (const std::optional<LRESULT> r = (this->*family)(msg, wParam, lParam)) return *r;
    }
    switch (msg) {
    // In a dialog the arrow keys would otherwise move the focus between controls and not reach
    // userKey.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_DESTROY:
        if (!virtualMode()) {
            // The owner gets LVN_DELETEITEM here as well, so it can release item data when the
            // window closes without the items being deleted first.
            for (int i = 0; i < count(); ++i) deleteNotify(i);
        }
        return 0;
    case WM_KEYDOWN: userKey(static_cast<UINT>(wParam)); return 0;
    case WM_SETFONT: {
        // Control handles the message first, so that measureRows, which reads font(), works with
        // the new one and asks the owner again.
        const LRESULT r = Control::handle(msg, wParam, lParam);
        measureRows();
        return r;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        focused_ = msg == WM_SETFOCUS;
        // Selected rows and the focus rectangle look different without the focus, so everything is
        // repainted.
        InvalidateRect(hwnd_, nullptr, TRUE);
        NMHDR hdr;
        notify(hdr, focused_ ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    }
    case WM_VSCROLL:
        top_ = scrolledTop(wParam, top_, count(), perPage());
        InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    default: return Control::handle(msg, wParam, lParam);
    }
}

void ListView::paint(HDC hdc) {
    // Row height is asked at the latest here, before the header and rows are laid out. The
    // question goes to the owner, hence the check that follows.
    if (measured_ == 0 && (style() & LVS_OWNERDRAWFIXED)) measureRows();
    if (!alive()) return;
    RECT client;
    GetClientRect(hwnd_, &client);
    fillRect(hdc, client, bk_ == CLR_INVALID ? GetSysColor(COLOR_WINDOW) : bk_);
    HGDIOBJ old = SelectObject(hdc, font());
    const int hh = headerHeight();
    if (hh > 0) {
        int x = 0;
        for (const Column& c : columns_) {
            RECT r{x, 0, x + c.cx, hh};
            fillRect(hdc, r, GetSysColor(COLOR_3DFACE));
            drawEdge3D(hdc, r, false);
            RECT tr = r;
            InflateRect(&tr, -4, 0);
            drawText(hdc, c.text, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, GetSysColor(COLOR_BTNTEXT));
            x += c.cx;
        }
    }
    // One row more than a full page, so that a partly visible row at the bottom is drawn: top_ 3
    // with 8 a page gives 3 to 11. In an empty list last is -1 and the loop does not run.
    const int last = std::min(count() - 1, top_ + perPage());
    // Tells the owner which rows are about to be needed, so it can fetch them together before they
    // are asked for one by one.
    if (virtualMode() && top_ <= last) {
        NMLVCACHEHINT hint;
        hint.iFrom = top_;
        hint.iTo = last;
        notify(hint.hdr, LVN_ODCACHEHINT);
        if (!alive()) return;
    }
    for (int i = top_; i <= last; ++i) {
        const RECT r = rowRect(i);
        const UINT state = stateOf(i);
        // Without the focus the selection is not highlighted unless the style LVS_SHOWSELALWAYS
        // asks for it.
        const bool sel = (state & LVIS_SELECTED) && (focused_ || (style() & LVS_SHOWSELALWAYS));
        if ((style() & LVS_OWNERDRAWFIXED) && (style() & LVS_TYPEMASK) == LVS_REPORT) {
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_LISTVIEW;
            dis.CtlID = static_cast<UINT>(id());
            dis.itemID = static_cast<UINT>(i);
            dis.itemAction = ODA_DRAWENTIRE;
            // The owner is told of the selection even when the list lacks the focus, and decides
            // for itself how to show it; ODS_FOCUS is given just while the list has the focus.
            dis.itemState =
                ((state & LVIS_SELECTED) ? ODS_SELECTED : 0) | ((state & LVIS_FOCUSED) && focused_ ? ODS_FOCUS : 0);
            dis.hwndItem = hwnd_;
            dis.hDC = hdc;
            dis.rcItem = r;
            dis.itemData = static_cast<ULONG_PTR>(dataOf(i));
            SendMessage(parent(), WM_DRAWITEM, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&dis));
            if (!alive()) return;
            continue;
        }
        if (sel) fillRect(hdc, r, GetSysColor(COLOR_HIGHLIGHT));
        const COLORREF tc =
            sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : (text_ == CLR_INVALID ? GetSysColor(COLOR_WINDOWTEXT) : text_);
        int x = 0;
        // Without columns the item's own text is drawn across the client width, as if there were
        // one column.
        const std::size_t ncols = std::max<std::size_t>(columns_.size(), 1);
        for (std::size_t c = 0; c < ncols; ++c) {
            const int w = columns_.empty() ? client.right : columns_[c].cx;
            RECT tr{x + 4, r.top, x + w - 4, r.bottom};
            UINT align = DT_LEFT;
            if (!columns_.empty() && (columns_[c].fmt & LVCFMT_RIGHT)) align = DT_RIGHT;
            if (!columns_.empty() && (columns_[c].fmt & LVCFMT_CENTER)) align = DT_CENTER;
            drawText(hdc, textOf(i, static_cast<int>(c)), tr, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, tc);
            // textOf may have asked the owner, who can destroy the control in the middle of a row.
            if (!alive()) return;
            x += w;
        }
        if (focused_ && (state & LVIS_FOCUSED)) DrawFocusRect(hdc, &r);
    }
    // Puts back the font that was selected before, since the device context belongs to the caller.
    SelectObject(hdc, old);
}

}  // namespace

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all; without it a double click would be
// two plain presses and mouse activation would stop working.
void registerListViewClass() { ensureClass(WC_LISTVIEW, classProc<ListView>, CS_DBLCLKS | CS_PARENTDC, COLOR_WINDOW); }

}  // namespace ui::detail
