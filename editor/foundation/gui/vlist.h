// TrowVList: the editor's list control for lists too long to load into a list box (the part,
// symbol and footprint browsers over whole libraries). The control window ("TrowVList") holds an
// inner LISTBOX (id 101) that only ever contains the rows visible on screen; the items stay with
// the owner (the dialog), which the control asks for the first, last, next, previous or n-th item
// whenever it needs a row, and tells when a row leaves the window. A dialog without an item source
// of its own hands the control an array of texts instead (dialog::vlistSetItems), which the
// control copies and serves itself. The vertical scroll bar (on the inner list) shows a percentage
// from 0 to 100, since the control never knows more than the visible rows.
//
// Two modes: positional (items 0 .. total - 1, total known; key = position) and keyed (items known
// by the 32-bit key the owner gives each; total may be unknown). The control is keyed when the
// owner does not answer the count request, or with style bit vlsKeyed.
//
// Requests to the control (SendMessage to the control window; "record" is a vlistReq* in lParam)
// and requests from the control to its owner (SendMessage to the owner, wParam = control id,
// lParam = the control's record, which the owner fills: status 0 and the item's key, position and
// text, or a non-zero status for "no such item") are numbered below.
#pragma once

#include "platform/ui/controls.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct choiceEntry;

inline constexpr const char* vlistClassName = "TrowVList";
constexpr int vlistInnerListId = 101;

// Style bits of the control beyond the list box's.
constexpr DWORD vlsColorToDefault = 0x4000;  // colour messages go to DefWindowProc of the inner list
constexpr DWORD vlsKeyed = 0x8000;           // keyed mode

// ---- Requests to the control ---------------------------------------------------------------------
enum : UINT {
    vlmReload = 1524,         // owner told 1725, rows emptied, total asked again, first page; 0
    vlmSelect = 1525,         // wParam how (vlnFirst..vlnAt), lParam item; 0, or -1
    vlmGetCurSel = 1526,      // the selection (-1 none)
    vlmGetText = 1527,        // record: key or position, text = buffer, aux = its size; length or -1
    vlmGetTextLength = 1528,  // record: key or position; the length the owner answers (1629)
    vlmGetCount = 1529,       // total (-1 unknown)
    vlmFindSelect = 1530,     // record: position = start, aux = text; found key/position, selected
    vlmFind = 1531,           // as 1530 without selecting; the record receives key, position, text
    vlmGetItemRect = 1532,    // record: key or position, aux = RECT*; -1 when not visible
    vlmGetKey = 1533,         // record: key or position; the item's key, or -1
    vlmSetItemData = 1534,    // record: key or position; the visible row's data = position
    vlmSetItemHeight = 1535,  // lParam height
    vlmGetItemHeight = 1536,
    vlmFindNoSelect = 1537,  // as 1530 without selecting (owner's 1625)
    vlmStart = 1538,         // range 0..100, total asked, mode decided, selection -1; 0
    vlmSetTabStops = 1539,   // wParam count, lParam int*
    vlmGetTopIndex = 1540,   // top position (positional) or the top row's key (keyed)
    vlmSetTopIndex = 1541,   // lParam item; 0, or -1
    vlmGetHorizontalExtent = 1542,
    vlmSetHorizontalExtent = 1543,  // wParam extent
    vlmRecount = 1544,              // total asked again (keyed: the page reloaded); 1, or -1
    vlmVisibleRows = 1545,
    vlmPageDown = 1546,  // wParam n: visible rows + n towards the end; 1
    vlmPageUp = 1547,    // wParam n: visible rows + n towards the start; 1
};

// ---- Requests from the control to its owner, and notifications -----------------------------------
enum : UINT {
    vlnFind = 1624,           // position = start, aux = text: the first item at or after start that
                              // begins with the text
    vlnFindSelect = 1625,     // as 1624 (find-and-select, typed characters)
    vlnFindAny = 1626,        // as 1624 (answered by the built-in items)
    vlnGetKey = 1627,         // key, position: the item's key
    vlnGetItem = 1628,        // key, position: the item's key and text
    vlnGetTextLength = 1629,  // key, position: the text's length as the message's result
    vlnFirst = 1630,
    vlnPrevious = 1631,  // the item before the one given
    vlnNext = 1632,      // the item after the one given
    vlnLast = 1633,
    vlnAt = 1634,           // key = position = the item wanted
    vlnCount = 1635,        // position = total
    vlnPercent = 1636,      // key = position = 0..100: the item at that part of the list
    vlnRowGone = 1724,      // wParam control id, lParam key or position of a row that left
    vlnAllRowsGone = 1725,  // wParam control id: every row left
};

// The record of every request that carries one, in both directions.
struct vlistReq {
    std::int32_t controlId = 0;
    std::int32_t status = 0;    // 0 answered; non-zero: no such item, or failure
    std::int32_t key = 0;       // keyed mode; the position in positional mode
    std::int32_t position = 0;  // position, start of a search, count, or percentage
    char* text = nullptr;       // the item's text (answers), or the caller's buffer (1527)
    std::intptr_t aux = 0;      // search text (char*), RECT*, item data, or 1527's buffer size
    HWND dialog = 0;            // the dialog that holds the control (client side)

    // Client operations: send to control `controlId` of `dialog`; each sets status -1 and returns
    // -1 without sending when the dialog or the control id is missing.
    LRESULT findString(const char* text, int start);        // 1531
    LRESULT getCurSel();                                    // 1526
    LRESULT getTopIndex();                                  // 1540
    LRESULT select(UINT how, int item);                     // 1525
    LRESULT getText(int position, char* buffer, int size);  // 1527
    LRESULT getCount();                                     // 1529
    LRESULT findNoSelect(const char* text, int start);      // 1537
    LRESULT setTabStops(int count, const int* stops);       // 1539
    LRESULT reload();                                       // 1524

private:
    bool ready();
    LRESULT send(UINT msg, WPARAM wParam);
};

class TrowVList {
public:
    enum : std::uint16_t {
        flagRowKeys = 1,  // rows carry their key as item data (always)
        flagKeyed = 2,
        flagKeepsFocus = 8,  // the control keeps the focus itself: no visible row selected
        flagHasFocus = 16,
    };

    // The control of a window; null when it has none (or it was destroyed).
    static TrowVList* of(HWND control);

    // The window procedure of the class.
    static LRESULT windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // The built-in item source: copies of the texts (null entries stay null).
    void setItems(const std::vector<const char*>& texts);
    // Answers a request from the built-in items (in positional terms): see vlist.cpp.
    LRESULT answer(UINT msg, WPARAM wParam, LPARAM lParam);
    // The first item from `start` (-1 counts as 0) that begins with `text` ignoring case; the
    // forward pass stops at the first item that sorts after the text, then the items before start
    // are tried. -1 when none.
    int findItem(const char* text, int start) const;

    // Movement (see vlist.cpp); -1 when the owner had no item to move to.
    int loadAt(int item, bool keepTop);
    int firstPage();
    int lastPage();
    int scrollDownOne() { return scrollOne(true); }
    int scrollUpOne() { return scrollOne(false); }
    int pageDown(int n) { return page(true, n); }
    int pageUp(int n) { return page(false, n); }

    // State, for the owner and tests.
    int total() const { return total_; }
    int top() const { return top_; }
    int selection() const { return selection_; }
    int visibleRows() const { return visibleRows_; }
    int loadedRows() const { return loadedRows_; }
    int rowHeight() const { return rowHeight_; }
    std::uint16_t flags() const { return flags_; }
    HWND innerList() const { return inner_; }
    bool keyed() const { return (flags_ & flagKeyed) != 0; }
    int itemCount() const { return static_cast<int>(items_.size()); }

    ~TrowVList();

private:
    TrowVList() = default;
    TrowVList(const TrowVList&) = delete;
    TrowVList& operator=(const TrowVList&) = delete;

    static LRESULT innerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);
    // The vlm requests of handle(); nothing for any other message.
    std::optional<LRESULT> listRequest(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT create(const CREATESTRUCT* cs);
    LRESULT onKey(UINT vk, WPARAM wParam);
    LRESULT onScroll(WPARAM wParam);
    LRESULT onSelect(UINT how, int item);
    // Selects the row after (before) `row`, a line on (back) at the edge of the page.
    int selectNextTo(int row, bool down);
    LRESULT onFind(UINT msg, vlistReq* caller);
    LRESULT onCommand(WPARAM wParam, LPARAM lParam);
    LRESULT toOwnerItemMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    // An owner's answer, copied (its text is valid only while the request runs).
    struct Item {
        int key = 0;
        int position = 0;
        std::string text;
    };
    // Owner requests: true when the owner answered (status 0). send() uses the record as set.
    bool fetch(UINT msg, int key, int position, Item& out);
    bool send(UINT msg);
    LRESULT request(UINT msg);  // the owner's message result
    void tell(UINT msg, LPARAM lParam);

    // Rows of the inner list.
    int rowCount() const;
    int rowKey(int row) const;
    int rowPosition(int row) const;
    int rowItem(int row) const;             // key (keyed) or position
    int rowOf(int item) const;              // -1 when not on the page
    void addRow(int at, const Item& item);  // at row `at` (-1: the end)
    void removeRow(int row, bool notify);
    // Empties the inner list; the owner hears of it (1725) when rows were there, or always.
    void clearRows(bool always = false);
    void selectRow(int row);
    int selectedRow() const;
    void showSelection();  // selects the selected item's row when it is on the page
    void takeSelection();  // selection = the selected row's item (when a row is selected)
    void resetTopIndex();
    void fillForward();
    void fillBackward(bool lowerTop);
    void finishPage();
    // A new page that starts with the item (drawing off until endPage, which answers 0).
    void beginPage(const Item& first);
    int endPage();
    int percentPage(int percent);
    // One item on (down: after the last row) or back: the row at the other end leaves. A page
    // step keeps no row selected; a line step deselects a selected row that leaves.
    bool stepRow(bool down, bool paging);
    int scrollOne(bool down);
    // visible rows + n steps, stopping where the owner has no more items; -1 when none moved.
    int page(bool down, int n);

    void drawing(bool on);
    void layout(int itemHeight);
    void fitRows();
    void updateScrollBar();
    void applyScrollBar();
    void notifySelChange();
    int askCount();

    std::vector<char*> items_;  // built-in item source (owned copies)
    HINSTANCE instance_ = 0;
    int rowHeight_ = 1;
    int givenItemHeight_ = 0;  // what the owner answered to WM_MEASUREITEM
    int redrawCount_ = 1;
    std::uint16_t flags_ = flagRowKeys;
    HFONT font_ = 0;
    HWND hwnd_ = 0;
    int id_ = 0;
    HWND owner_ = 0;
    HWND inner_ = 0;
    WNDPROC innerOriginal_ = nullptr;
    int visibleRows_ = 0;
    DWORD style_ = 0;
    int top_ = 0;
    int loadedRows_ = 0;
    int total_ = -2;  // -1 unknown, -2 not asked yet
    vlistReq req_;
    int selection_ = -1;
    int horizontalBar_ = 0;
    std::vector<int> positions_;  // the position of each row's item, as the owner gave it
    // The vertical bar as the control last set it (the inner list resets its bars on changes).
    bool barSet_ = false;
    bool barShown_ = false;
    bool barEnabled_ = true;
    bool barEnabledNow_ = true;
    int barPos_ = 0;
    int barPage_ = 0;    // the thumb's size in percent of the list (0: the least)
    int wheelRest_ = 0;  // wheel turns short of a notch, kept for the next
    bool applyingBar_ = false;
    int depth_ = 0;      // messages of the control being handled, nested
    bool dead_ = false;  // the window is gone; the object goes when depth_ returns to 0
};

// The control's class "TrowVList" is registered with the first use and unregistered when the
// uses fall below 1 (declared with the dialog layer, dialog.h):
//   void vlistClassAddUse(HINSTANCE instance);
//   void vlistClassReleaseUse(HINSTANCE instance);
//   LRESULT vlistControlAnswer(HWND control, UINT msg, WPARAM wParam, LPARAM lParam);
// The number of uses now (tests).
int vlistClassUses();

// An owner's answer to a request of its control from items it keeps by position (0 .. count - 1),
// the texts read through `textAt` as the control asks for them, never copied into a list: what a
// browser over a whole library answers from its own index. -2 for a message that is not a
// request of the control (the owner's other messages).
LRESULT vlistAnswerByPosition(UINT msg, LPARAM lParam, int count, const std::function<const char*(int)>& textAt);
