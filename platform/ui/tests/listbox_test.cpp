// List boxes and combo boxes.
#include "platform/ui/controls.h"

#include "platform/base/system.h"
#include "platform/gfx/device.h"
#include "platform/ui/paint.h"
#include "platform/ui/responder.h"
#include "platform/ui/tests/uitest.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <unistd.h>

using uitest::log;
using uitest::UiTest;

namespace {

// Builds a notification line in the form the log keeps, so an expected sequence can be compared
// with the log as strings; cmd(401, 1) gives "COMMAND 401:1".
std::string cmd(int id, WORD code) { return "COMMAND " + std::to_string(id) + ":" + std::to_string(code); }

// Passes on the list's answer, the index at which the item landed. With LBS_SORT that need not be
// the end of the list.
LRESULT add(HWND list, const char* text) { return SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }

// Asks for the length first and sizes the buffer from it. A negative answer, as for a bad index,
// becomes "<err>", so a comparison fails with readable text instead of turning the error into a
// huge buffer size.
std::string itemText(HWND list, int i) {
    const LRESULT n = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n < 0) return "<err>";
    // One byte more than the text, because LB_GETTEXT also writes the terminating null; the resize
    // below drops it again.
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<std::size_t>(n));
    return s;
}

// Takes a snapshot of the texts in list order. An error from LB_GETCOUNT is negative, so the loop
// does not run and the result is empty.
std::vector<std::string> items(HWND list) {
    std::vector<std::string> out;
    const LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) out.push_back(itemText(list, i));
    return out;
}

// Clicks just inside the top left corner of item i, using the rectangle the list itself reports,
// so the tests do not depend on the font's height. Extra keys such as MK_SHIFT go with both
// messages, while MK_LBUTTON goes only with the press, since the button is already up at the
// release.
void clickItem(HWND list, int i, WPARAM keys = 0) {
    RECT r;
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM(static_cast<WORD>(r.left + 2), static_cast<WORD>(r.top + 1));
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    SendMessage(list, WM_LBUTTONUP, keys, at);
}

using ListBoxTest = UiTest;

TEST_F(ListBoxTest, MessagesThatFillFindAndSelect) {
    // LBS_SORT orders what LB_ADDSTRING adds, and LBS_USETABSTOPS is there for the LB_SETTABSTOPS
    // call near the end.
    HWND d = makeDialog({ui::listBox(401, 0, 0, 100, 80, LBS_SORT | WS_VSCROLL | LBS_USETABSTOPS)});
    HWND list = GetDlgItem(d, 401);
    for (const char* s : {"pear", "Apple", "banana", "apple pie"}) add(list, s);
    EXPECT_EQ((std::vector<std::string>{"Apple", "apple pie", "banana", "pear"}), items(list));
    // Index -1 appends, so "zz" lands at 4, behind the four sorted items.
    EXPECT_EQ(4, SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("zz")));
    EXPECT_EQ(0, SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("top")));  // no sorting here
    // Index 9 lies beyond the six items, so the insertion is refused and the count below stays at
    // 6.
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")));
    EXPECT_EQ(6, SendMessage(list, LB_GETCOUNT, 0, 0));
    // Finding: a prefix without regard to case, after the start index, wrapping.
    struct Find {
        UINT msg;
        int start;
        const char* text;
        LRESULT index;
    };
    // The list now holds top, Apple, apple pie, banana, pear, zz. The search begins one past the
    // start index: from 1 the first candidate is item 2, "apple pie"; from 2 it tries 3, 4, 5,
    // wraps to 0 and stops at 1, "Apple". The exact search wants the whole text, so "app" finds
    // nothing.
    const Find finds[] = {
        {LB_FINDSTRING, -1, "APP", 1},        {LB_FINDSTRING, 1, "app", 2},
        {LB_FINDSTRING, 2, "app", 1},         {LB_FINDSTRING, -1, "kiwi", LB_ERR},
        {LB_FINDSTRINGEXACT, -1, "APPLE", 1}, {LB_FINDSTRINGEXACT, -1, "app", LB_ERR},
    };
    for (const Find& f : finds) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(f.index, SendMessage(list, f.msg, static_cast<WPARAM>(f.start), reinterpret_cast<LPARAM>(f.text)));
    }
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_GETCURSEL, 0, 0));
    // LB_SELECTSTRING searches by prefix like LB_FINDSTRING and also selects the hit; "ban" finds
    // "banana" at 3. A failed search must leave the old selection alone, which the "kiwi" lines
    // check.
    EXPECT_EQ(3, SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ban")));
    EXPECT_EQ(3, SendMessage(list, LB_GETCURSEL, 0, 0));
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("kiwi")));
    EXPECT_EQ(3, SendMessage(list, LB_GETCURSEL, 0, 0));  // kept
    EXPECT_EQ(1, SendMessage(list, LB_GETSEL, 3, 0));
    // Deleting before the selection moves it; deleting it clears it.
    EXPECT_EQ(5, SendMessage(list, LB_DELETESTRING, 0, 0));
    // The selection belongs to the item, not to its index: with "top" gone, "banana" moves from 3
    // to 2 and stays selected.
    EXPECT_EQ(2, SendMessage(list, LB_GETCURSEL, 0, 0));
    SendMessage(list, LB_DELETESTRING, 2, 0);
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_GETCURSEL, 0, 0));
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_DELETESTRING, 9, 0));
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_SETCURSEL, 9, 0));
    // Index -1 clears the selection and still answers LB_ERR, so for this index the return value
    // does not mean failure.
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0));
    // Item data, rectangles, extent, tab stops.
    EXPECT_TRUE(SendMessage(list, LB_SETITEMDATA, 1, 0x1234));
    EXPECT_EQ(0x1234, SendMessage(list, LB_GETITEMDATA, 1, 0));
    const LRESULT h = SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
    EXPECT_GT(h, 0);
    RECT r;
    SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    // Items of one height are stacked from the top of the unscrolled list, so item 2 reaches from
    // 2 * h to 3 * h.
    EXPECT_EQ(2 * h, r.top);
    EXPECT_EQ(3 * h, r.bottom);
    SendMessage(list, LB_SETHORIZONTALEXTENT, 500, 0);
    EXPECT_EQ(500, SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0));
    int stops[2] = {40, 80};
    EXPECT_TRUE(SendMessage(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops)));
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(0, SendMessage(list, LB_GETCOUNT, 0, 0));
    // Nothing of this was the user's doing: no notifications.
    EXPECT_TRUE(uitest::linesStartingWith({"COMMAND 401:1", "COMMAND 401:2"}).empty());
    DestroyWindow(d);
}

TEST_F(ListBoxTest, UserClicksKeysAndCharactersNotify) {
    HWND d = makeDialog({ui::listBox(401, 0, 0, 100, 80), ui::pushButton("OK", IDOK, 120, 0, 40, 14)});
    HWND list = GetDlgItem(d, 401);
    for (const char* s : {"alpha", "beta", "gamma", "delta", "bravo"}) add(list, s);
    // The focus is moved to the button before the log is cleared, so the first click on the list
    // has to bring the focus back and report it.
    SetFocus(GetDlgItem(d, IDOK));
    log().lines.clear();
    clickItem(list, 1);
    clickItem(list, 1);  // a click on the selected item is still a selection change
    SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    // Down moves the selection from "beta" at 1 to "gamma" at 2, which is where the character
    // search below starts.
    SendMessage(list, WM_KEYDOWN, VK_DOWN, 0);
    SendMessage(list, WM_CHAR, 'b', 0);  // the next item after the caret beginning with b: bravo
    EXPECT_EQ(4, SendMessage(list, LB_GETCURSEL, 0, 0));
    // The search starts behind the current item 4, wraps to "alpha" and stops at "beta", index 1.
    // The capital letter shows that case does not matter.
    SendMessage(list, WM_CHAR, 'B', 0);  // and again, wrapping: beta
    EXPECT_EQ(1, SendMessage(list, LB_GETCURSEL, 0, 0));
    SendMessage(list, WM_KEYDOWN, VK_END, 0);
    SendMessage(list, WM_KEYDOWN, VK_DOWN, 0);  // nothing changes at the end: no notification
    SetFocus(GetDlgItem(d, IDOK));
    // In order: the focus arriving, two clicks, the double click, Down, 'b', 'B' and End, then the
    // focus leaving. Down on the last item adds no line.
    EXPECT_EQ((std::vector<std::string>{cmd(401, LBN_SETFOCUS), cmd(401, LBN_SELCHANGE), cmd(401, LBN_SELCHANGE),
                                        cmd(401, LBN_DBLCLK), cmd(401, LBN_SELCHANGE), cmd(401, LBN_SELCHANGE),
                                        cmd(401, LBN_SELCHANGE), cmd(401, LBN_SELCHANGE), cmd(401, LBN_KILLFOCUS)}),
              uitest::linesStartingWith({"COMMAND 401"}));
    EXPECT_EQ(4, SendMessage(list, LB_GETCURSEL, 0, 0));
    DestroyWindow(d);
}

TEST_F(ListBoxTest, WithoutNotifyStyleOnlyFocusIsReported) {
    // Made with ui::control and WS_TABSTOP as its only given style, so LBS_NOTIFY is not asked
    // for. The selection has to work as before, but without LBN_SELCHANGE or LBN_DBLCLK.
    HWND d = makeDialog(
        {ui::control("", 401, WC_LISTBOX, WS_TABSTOP, 0, 0, 100, 80), ui::pushButton("OK", IDOK, 120, 0, 40, 14)});
    HWND list = GetDlgItem(d, 401);
    add(list, "a");
    add(list, "b");
    SetFocus(GetDlgItem(d, IDOK));
    log().lines.clear();
    clickItem(list, 1);
    SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    // Up moves the selection from 1 to 0. That shows only in LB_GETCURSEL below, as the log must
    // hold nothing but the focus line.
    SendMessage(list, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ((std::vector<std::string>{cmd(401, LBN_SETFOCUS)}), uitest::linesStartingWith({"COMMAND 401"}));
    EXPECT_EQ(0, SendMessage(list, LB_GETCURSEL, 0, 0));
    clickItem(list, 1);
    EXPECT_EQ(1, SendMessage(list, LB_GETCURSEL, 0, 0));
    DestroyWindow(d);
}

TEST_F(ListBoxTest, MultipleAndExtendedSelection) {
    HWND d = makeDialog(
        {ui::listBox(401, 0, 0, 100, 80, LBS_MULTIPLESEL), ui::listBox(402, 110, 0, 100, 80, LBS_EXTENDEDSEL)});
    HWND multi = GetDlgItem(d, 401), ext = GetDlgItem(d, 402);
    for (const char* s : {"a", "b", "c", "d", "e"}) {
        add(multi, s);
        add(ext, s);
    }
    // Returns the selected indexes in the order the list gives them. The array has room for 8,
    // enough for the five items here, and a negative error answer is clamped to 0, so it yields an
    // empty vector instead of a reversed range.
    auto selected = [](HWND l) {
        int out[8] = {};
        const LRESULT n = SendMessage(l, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(out));
        return std::vector<int>(out, out + std::max<LRESULT>(n, 0));
    };
    // LB_SETCURSEL is for single-selection lists; here it must fail and select nothing.
    EXPECT_EQ(LB_ERR, SendMessage(multi, LB_SETCURSEL, 1, 0));
    EXPECT_EQ(0, SendMessage(multi, LB_GETCURSEL, 0, 0));  // nothing selected
    // LB_SETSEL takes the on/off flag in wParam and the index in lParam, the other way round from
    // what LB_GETSEL might suggest.
    EXPECT_EQ(LB_OKAY, SendMessage(multi, LB_SETSEL, TRUE, 3));
    // In a LBS_MULTIPLESEL list each plain click toggles its own item and leaves the others alone:
    // 3 is selected already, 1 is added, and 4 goes on and off again, which leaves 1 and 3.
    clickItem(multi, 1);
    clickItem(multi, 4);
    clickItem(multi, 4);  // toggles off again
    EXPECT_EQ((std::vector<int>{1, 3}), selected(multi));
    EXPECT_EQ(2, SendMessage(multi, LB_GETSELCOUNT, 0, 0));
    // The caret stays on the item clicked last, although that item is no longer selected.
    EXPECT_EQ(4, SendMessage(multi, LB_GETCARETINDEX, 0, 0));
    // Index -1 stands for all items.
    SendMessage(multi, LB_SETSEL, TRUE, -1);
    EXPECT_EQ(5, SendMessage(multi, LB_GETSELCOUNT, 0, 0));
    // With the first index greater than the last, the items from 1 to 3 are deselected; of the
    // five selected items 0 and 4 remain.
    SendMessage(multi, LB_SELITEMRANGEEX, 3, 1);  // reversed range: deselects
    EXPECT_EQ((std::vector<int>{0, 4}), selected(multi));

    // A plain click selects item 1 alone and makes it the anchor. Shift then selects from the
    // anchor to 3, Ctrl adds item 0 without touching the rest, and the next plain click replaces
    // everything with item 4.
    clickItem(ext, 1);
    clickItem(ext, 3, MK_SHIFT);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), selected(ext));
    clickItem(ext, 0, MK_CONTROL);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), selected(ext));
    clickItem(ext, 4);
    EXPECT_EQ((std::vector<int>{4}), selected(ext));
    // A single-selection list answers the multiple-selection messages with an error.
    HWND single = CreateWindowEx(0, WC_LISTBOX, "", WS_CHILD, 0, 0, 50, 50, d, static_cast<HMENU>(403), 0, nullptr);
    EXPECT_EQ(LB_ERR, SendMessage(single, LB_GETSELCOUNT, 0, 0));
    EXPECT_EQ(LB_ERR, SendMessage(single, LB_SETSEL, TRUE, 0));
    DestroyWindow(d);
}

TEST_F(ListBoxTest, KeyboardInputGoesToTheOwnerFirst) {
    HWND d = makeDialog({ui::listBox(401, 0, 0, 100, 80, LBS_WANTKEYBOARDINPUT)});
    HWND list = GetDlgItem(d, 401);
    for (const char* s : {"a", "b", "c"}) add(list, s);
    SendMessage(list, LB_SETCURSEL, 1, 0);
    // Pairs of the key and the caret index the list sent along, one for each question to the
    // owner.
    std::vector<std::pair<UINT, int>> asked;
    LRESULT answer = -1;
    // The handler holds answer by reference, so the assignments between the key messages below
    // decide what the owner replies to the next key.
    log().handler = [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<INT_PTR> {
        if (m == WM_VKEYTOITEM) {
            EXPECT_EQ(list, static_cast<HWND>(lp));
            // WM_VKEYTOITEM packs the key into the low word and the caret's index, as it was
            // before the key took effect, into the high word.
            asked.emplace_back(LOWORD(wp), HIWORD(wp));
            return answer;
        }
        return std::nullopt;
    };
    // The answer is still -1, which lets the list carry out its usual action: Down moves from 1 to
    // 2.
    SendMessage(list, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(2, SendMessage(list, LB_GETCURSEL, 0, 0));
    answer = -2;  // the owner did it all
    SendMessage(list, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(2, SendMessage(list, LB_GETCURSEL, 0, 0));
    // A reply of 0 or more names the item the usual action starts from. Down applied to item 0
    // ends at 1, whereas from the current item 2 it would have had nowhere to go.
    answer = 0;  // act on item 0
    SendMessage(list, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(1, SendMessage(list, LB_GETCURSEL, 0, 0));
    // The carets 1, 2 and 2 are those before each key. The second key was swallowed by the owner,
    // so the third question still reports 2.
    EXPECT_EQ((std::vector<std::pair<UINT, int>>{{VK_DOWN, 1}, {VK_UP, 2}, {VK_DOWN, 2}}), asked);
    DestroyWindow(d);
}

// An owner-drawn list whose owner paints each item in the colour kept as its data, and selected
// items in black.
class OwnerDrawTest : public UiTest {
protected:
    // Installs the owner's side before a test makes its dialog, because a fixed-height list sends
    // WM_MEASUREITEM while it is being created. Messages not handled here return nullopt and so
    // are left to the usual handling.
    void SetUp() override {
        UiTest::SetUp();
        log().handler = [this](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<INT_PTR> {
            if (m == WM_MEASUREITEM) {
                auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
                measured.push_back(static_cast<int>(mis->itemID));
                // Item 1 gets a height of its own, so a list that measures each item can be told
                // from one that uses a single height.
                mis->itemHeight = mis->itemID == 1 ? 20 : 10;
                return TRUE;
            }
            if (m == WM_DRAWITEM) {
                auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
                // Recorded as item:action:selected; "2:1:1" is item 2, drawn entire
                // (ODA_DRAWENTIRE is 1) and selected (ODS_SELECTED is 1).
                drawn.push_back(std::to_string(dis->itemID) + ":" + std::to_string(dis->itemAction) + ":" +
                                std::to_string(dis->itemState & ODS_SELECTED));
                // An itemID of -1 means there is no item to draw, as in an empty list, so the item
                // data must not be used as a colour.
                if (dis->itemID == static_cast<UINT>(-1)) return TRUE;
                HBRUSH b = CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(0, 0, 0)
                                                                            : static_cast<COLORREF>(dis->itemData));
                FillRect(dis->hDC, &dis->rcItem, b);
                DeleteObject(b);
                return TRUE;
            }
            if (m == WM_DELETEITEM) {
                // The data is copied out while the message is handled, since the structure is only
                // lent for the call.
                deleted.push_back(static_cast<ULONG_PTR>(reinterpret_cast<DELETEITEMSTRUCT*>(lp)->itemData));
                return TRUE;
            }
            return std::nullopt;
        };
    }
    // What the owner was asked for, in the order of the messages; tests clear drawn before a step
    // whose drawing they want to see alone.
    std::vector<int> measured;
    std::vector<std::string> drawn;
    std::vector<ULONG_PTR> deleted;
};

TEST_F(OwnerDrawTest, FixedItemsDrawThroughTheOwnerIntoAMemoryDevice) {
    // LBS_HASSTRINGS makes the list keep the texts itself, which leaves the item data free to
    // carry the colour.
    HWND d = makeDialog({ui::listBox(401, 0, 0, 60, 60, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS)});
    HWND list = GetDlgItem(d, 401);
    EXPECT_EQ((std::vector<int>{0}), measured);  // once, when the list is made
    EXPECT_EQ(10, SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    const COLORREF colors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (COLORREF c : colors) {
        const LRESULT i = add(list, "item");
        SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), c);
    }
    SendMessage(list, LB_SETCURSEL, 2, 0);
    RECT client;
    GetClientRect(list, &client);
    // The bitmap is as large as the client area and starts out white, a colour the owner does not
    // use, so an unpainted row would show.
    HDC mem = plat::gfx::createMemoryDevice(client.right, client.bottom, RGB(255, 255, 255));
    ASSERT_NE(0u, mem);
    // Drops whatever the earlier calls drew, so the next check sees only the WM_PRINTCLIENT pass.
    drawn.clear();
    SendMessage(list, WM_PRINTCLIENT, static_cast<WPARAM>(mem), PRF_CLIENT);
    EXPECT_EQ((std::vector<std::string>{"0:1:0", "1:1:0", "2:1:1"}), drawn);
    plat::gfx::PixelView px;
    ASSERT_TRUE(plat::gfx::devicePixels(mem, px));
    // Rows are 10 high, so 5, 15 and 25 are their middles. The third is black rather than blue
    // because item 2 is selected.
    EXPECT_EQ(RGB(255, 0, 0), px.colorAt(client.right / 2, 5));
    EXPECT_EQ(RGB(0, 255, 0), px.colorAt(client.right / 2, 15));
    EXPECT_EQ(RGB(0, 0, 0), px.colorAt(client.right / 2, 25));
    DeleteDC(mem);

    // The same drawing reaches the window's own buffer through WM_PAINT.
    ui::paintNow(d);
    const plat::gfx::PixelView own = ui::windowBuffer(list)->pixels();
    EXPECT_EQ(RGB(0, 255, 0), own.colorAt(client.right / 2, 15));
    // A selection change redraws the two items at once, as selection changes.
    drawn.clear();
    SendMessage(list, LB_SETCURSEL, 0, 0);
    // Action 2 is ODA_SELECT. The old item 2 is redrawn without the selection before the new item
    // 0 is redrawn with it.
    EXPECT_EQ((std::vector<std::string>{"2:2:0", "0:2:1"}), drawn);
    // No paintNow comes before this check: LB_SETCURSEL itself must already have changed the
    // window's buffer.
    EXPECT_EQ(RGB(0, 0, 0), ui::windowBuffer(list)->pixels().colorAt(client.right / 2, 5));
    // Owner-drawn items are announced when they go.
    SendMessage(list, LB_DELETESTRING, 1, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // Green goes first through LB_DELETESTRING; the reset then announces the remaining items in
    // list order, red and blue.
    EXPECT_EQ((std::vector<ULONG_PTR>{RGB(0, 255, 0), RGB(255, 0, 0), RGB(0, 0, 255)}), deleted);
    DestroyWindow(d);
}

TEST_F(OwnerDrawTest, VariableItemsAreMeasuredOneByOne) {
    // Without LBS_HASSTRINGS the lParam of LB_ADDSTRING is stored as the item's data and not read
    // as a text pointer.
    HWND d = makeDialog({ui::listBox(401, 0, 0, 60, 60, LBS_OWNERDRAWVARIABLE)});
    HWND list = GetDlgItem(d, 401);
    // With variable heights there is nothing to measure until an item exists; each one is measured
    // as it is added.
    EXPECT_TRUE(measured.empty());
    for (ULONG_PTR data : {11u, 12u, 13u}) SendMessage(list, LB_ADDSTRING, 0, static_cast<LPARAM>(data));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), measured);
    EXPECT_EQ(20, SendMessage(list, LB_GETITEMHEIGHT, 1, 0));
    RECT r;
    SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    // Item 2 starts below items 0 and 1, whose heights are 10 and 20.
    EXPECT_EQ(30, r.top);
    // Without strings the item is its data, and finding compares data.
    EXPECT_EQ(12, SendMessage(list, LB_GETITEMDATA, 1, 0));
    EXPECT_EQ(2, SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), 13));
    // Destroying the list announces every item.
    DestroyWindow(d);
    EXPECT_EQ((std::vector<ULONG_PTR>{11, 12, 13}), deleted);
}

TEST_F(OwnerDrawTest, SortedItemsWithoutStringsAreComparedByTheOwner) {
    // A copy of the fixture's handler, taken before it is replaced, so that measuring, drawing and
    // deletion still reach it through the new one.
    auto base = log().handler;
    int compared = 0;
    log().handler = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> std::optional<INT_PTR> {
        if (m == WM_COMPAREITEM) {
            ++compared;
            const auto* c = reinterpret_cast<const COMPAREITEMSTRUCT*>(lp);
            // The item being added has no place in the list yet, so it is passed with index -1 and
            // only its data counts.
            EXPECT_EQ(static_cast<UINT>(-1), c->itemID1);
            return c->itemData1 < c->itemData2 ? -1 : c->itemData1 > c->itemData2 ? 1 : 0;
        }
        return base(h, m, wp, lp);
    };
    // Sorting without LBS_HASSTRINGS leaves the list with no text to compare, so it has to ask the
    // owner through WM_COMPAREITEM.
    HWND d = makeDialog({ui::listBox(401, 0, 0, 60, 60, LBS_OWNERDRAWFIXED | LBS_SORT)});
    HWND list = GetDlgItem(d, 401);
    for (ULONG_PTR v : {30u, 10u, 20u, 40u}) SendMessage(list, LB_ADDSTRING, 0, static_cast<LPARAM>(v));
    std::vector<LRESULT> order;
    for (int i = 0; i < 4; ++i) order.push_back(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    EXPECT_EQ((std::vector<LRESULT>{10, 20, 30, 40}), order);
    // How many comparisons it takes depends on how the list searches for the place, so only their
    // presence is checked.
    EXPECT_GT(compared, 0);
    DestroyWindow(d);
}

TEST_F(ListBoxTest, DraggingBelowTheListScrollsOnItsTimer) {
    // Puts the time in the test's hands: the scroll timer advances with the advanceClock calls
    // below, without real waiting.
    plat::driveClock(1000, 0);
    HWND d = makeDialog({ui::listBox(401, 0, 0, 80, 40)});
    HWND list = GetDlgItem(d, 401);
    for (int i = 0; i < 20; ++i) add(list, ("item " + std::to_string(i)).c_str());
    const LRESULT h = SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
    RECT client;
    GetClientRect(list, &client);
    // Whole rows that fit. The two assertions make sure that there are some and that items remain
    // below them to scroll to.
    const int rows = static_cast<int>(client.bottom / h);
    ASSERT_GT(rows, 0);
    ASSERT_LT(rows, 20);
    std::vector<UINT> seen;
    LONG_PTR old = GetWindowLongPtr(list, GWLP_WNDPROC);
    // A window procedure is a plain function pointer, so the lambda cannot capture anything; it
    // reaches the vector and the old procedure through these statics, which must be set before the
    // subclass goes in.
    static std::vector<UINT>* sink;
    static WNDPROC original;
    sink = &seen;
    original = reinterpret_cast<WNDPROC>(old);
    SetWindowLongPtr(list, GWLP_WNDPROC,
                     reinterpret_cast<LONG_PTR>(+[](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                         if (m == WM_SYSTIMER) sink->push_back(m);
                         // Everything is handed on, WM_SYSTIMER included, since the list does its
                         // scrolling in the original procedure.
                         return CallWindowProc(original, hw, m, wp, lp);
                     }));
    log().lines.clear();
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 1));
    // Five pixels below the client area, with the button held: the selection goes to the last
    // visible row and the timer takes over from there.
    SendMessage(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, static_cast<WORD>(client.bottom + 5)));
    for (int i = 0; i < 3; ++i) {
        plat::advanceClock(100);
        plat::pumpPending();
    }
    EXPECT_EQ(3u, seen.size());  // each tick reaches the list (and a subclass) as WM_SYSTIMER
    // From the last visible row, rows - 1, three ticks move the selection to rows + 2, and the top
    // item from 0 to 3. With 4 rows that is item 6 under a top item of 3.
    EXPECT_EQ(rows + 2, SendMessage(list, LB_GETCURSEL, 0, 0));
    EXPECT_EQ(3, SendMessage(list, LB_GETTOPINDEX, 0, 0));
    SendMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(2, static_cast<WORD>(client.bottom + 5)));
    plat::advanceClock(500);
    plat::pumpPending();
    EXPECT_EQ(3u, seen.size());  // the timer stopped with the button
    // The whole drag counts as one selection change, however many items it passed.
    EXPECT_EQ((std::vector<std::string>{cmd(401, LBN_SELCHANGE)}), uitest::linesStartingWith({"COMMAND 401:1"}));
    DestroyWindow(d);
}

TEST_F(ListBoxTest, DirectoryListing) {
    const std::string dir = sandbox.folder("dirlist");
    ASSERT_TRUE(plat::makeFolders(dir + "/sub"));
    // One name for each rule: a plain match, a match in capitals, another extension, and a match
    // hidden by its leading dot.
    for (const char* name : {"b.sch", "A.SCH", "c.txt", ".hidden.sch"}) std::ofstream(dir + "/" + name) << "x";
    HWND d = makeDialog({ui::listBox(401, 0, 0, 80, 40), ui::ltext("", 601, 0, 50, 80, 10)});
    std::string pathPattern = dir + "/*.sch";
    // DlgDirList writes into the path it is given, so it gets a writable, null-terminated copy;
    // afterwards only the pattern is left in it.
    std::vector<char> buf(pathPattern.begin(), pathPattern.end());
    buf.push_back('\0');
    ASSERT_TRUE(DlgDirList(d, buf.data(), 401, 601, DDL_DIRECTORY));
    EXPECT_STREQ("*.sch", buf.data());
    char label[512];
    GetDlgItemText(d, 601, label, sizeof label);
    EXPECT_EQ(dir + "/", std::string(label));
    // The pattern ignores case and the dot file is left out. Folders appear because of
    // DDL_DIRECTORY, in brackets behind the files, and need not match the pattern.
    EXPECT_EQ((std::vector<std::string>{"A.SCH", "b.sch", "[..]", "[sub]"}), items(GetDlgItem(d, 401)));
    SendDlgItemMessage(d, 401, LB_SETCURSEL, 3, 0);
    char chosen[64];
    // The result says whether the selection is a folder. Its brackets are taken off and a slash is
    // added, so the text can be put in front of another pattern.
    EXPECT_TRUE(DlgDirSelectEx(d, chosen, sizeof chosen, 401));
    EXPECT_STREQ("sub/", chosen);
    SendDlgItemMessage(d, 401, LB_SETCURSEL, 1, 0);
    // FALSE here means a plain file, not a failure; the name is filled in all the same.
    EXPECT_FALSE(DlgDirSelectEx(d, chosen, sizeof chosen, 401));
    EXPECT_STREQ("b.sch", chosen);
    std::string missing = dir + "/nothere/*.sch";
    std::vector<char> mbuf(missing.begin(), missing.end());
    mbuf.push_back('\0');
    EXPECT_FALSE(DlgDirList(d, mbuf.data(), 401, 601, 0));
    DestroyWindow(d);
}

using ComboBoxTest = UiTest;

TEST_F(ComboBoxTest, DropDownListSelectsByMessageQuietlyAndByUserLoudly) {
    HWND d = makeDialog(
        {ui::comboBox(801, 0, 0, 100, 80, CBS_DROPDOWNLIST | CBS_SORT), ui::pushButton("OK", IDOK, 120, 0, 40, 14)});
    HWND combo = GetDlgItem(d, 801);
    log().lines.clear();  // the focus it got when the dialog showed
    for (const char* s : {"LPT1", "Printer B", "printer a"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(3, SendMessage(combo, CB_GETCOUNT, 0, 0));
    char buf[64];
    // Sorting ignores case, so "printer a" comes before "Printer B"; by byte values the capital P
    // would come first.
    SendMessage(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buf));
    EXPECT_STREQ("printer a", buf);
    EXPECT_EQ(CB_ERR, SendMessage(combo, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(2, SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("PRINTER B")));
    GetWindowText(combo, buf, sizeof buf);
    EXPECT_STREQ("Printer B", buf);
    EXPECT_EQ(CB_ERR, SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("x")));
    EXPECT_EQ(2, SendMessage(combo, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(0, SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("lpt1")));
    EXPECT_EQ(0, SendMessage(combo, CB_SETCURSEL, 0, 0));
    // Clearing answers CB_ERR although it works; the empty text on the next line is the real
    // evidence.
    EXPECT_EQ(CB_ERR, SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0));
    EXPECT_EQ(0, GetWindowTextLength(combo));
    EXPECT_TRUE(uitest::linesStartingWith({"COMMAND 801"}).empty());

    ui::ScriptedResponder r;  // the script's select is a user's choice
    ui::DialogTemplate t(
        "DLGPRSETUP", "Printer Select", {0, 0, 200, 100},
        {ui::comboBox(801, 10, 10, 150, 80, CBS_DROPDOWNLIST), ui::defPushButton("OK", IDOK, 10, 60, 50, 14)});
    // Replaces the handler for the second dialog, whose combo box is filled in WM_INITDIALOG so
    // that its items exist when the script runs. It has no CBS_SORT, so index 1 is "two" and Down
    // leads to "three".
    log().handler = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> std::optional<INT_PTR> {
        if (m == WM_INITDIALOG) {
            for (const char* s : {"one", "two", "three"})
                SendDlgItemMessage(h, 801, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            return TRUE;
        }
        return uitest::endOnButtons(h, m, wp, lp);
    };
    // These steps are only recorded here; they run inside the DialogBoxIndirectParam call below,
    // when the dialog of that name appears.
    r.onDialog("DLGPRSETUP")
        .select(801, 1)
        .key(VK_DOWN)
        .call([](HWND h) {
            char text[16];
            GetDlgItemText(h, 801, text, sizeof text);
            EXPECT_STREQ("three", text);
            SendDlgItemMessage(h, 801, WM_KEYDOWN, VK_F4, 0);
            EXPECT_EQ(TRUE, SendDlgItemMessage(h, 801, CB_GETDROPPEDSTATE, 0, 0));
        })
        .key(VK_RETURN)
        .press(IDOK);  // Enter closes the dropped list, not the dialog
    log().lines.clear();
    EXPECT_EQ(IDOK, DialogBoxIndirectParam(0, &t, 0, uitest::loggingProc, 0));
    // The script's select opens the list, changes the selection, accepts and closes. Down on the
    // closed list gives a lone CBN_SELCHANGE. F4 opens it and Enter accepts and closes, without a
    // change, before OK takes the focus away.
    EXPECT_EQ((std::vector<std::string>{cmd(801, CBN_SETFOCUS), cmd(801, CBN_DROPDOWN), cmd(801, CBN_SELCHANGE),
                                        cmd(801, CBN_SELENDOK), cmd(801, CBN_CLOSEUP), cmd(801, CBN_SELCHANGE),
                                        cmd(801, CBN_DROPDOWN), cmd(801, CBN_SELENDOK), cmd(801, CBN_CLOSEUP),
                                        cmd(801, CBN_KILLFOCUS)}),
              uitest::linesStartingWith({"COMMAND 801"}));
    DestroyWindow(d);
}

TEST_F(ComboBoxTest, DropDownEditTypingAndFocus) {
    HWND d = makeDialog(
        {ui::comboBox(801, 0, 0, 100, 80, CBS_DROPDOWN | CBS_AUTOHSCROLL), ui::editText(301, 0, 40, 60, 12)});
    HWND combo = GetDlgItem(d, 801);
    HWND edit = GetDlgItem(combo, ID_COMBO_EDIT);
    // The rest of the test types into this child window, so there is no point in going on without
    // it.
    ASSERT_NE(0u, edit);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
    // In a CBS_DROPDOWN box the text may be one that is not in the list; selecting an item then
    // overwrites it.
    SetWindowText(combo, "typed");
    char buf[32];
    GetWindowText(combo, buf, sizeof buf);
    EXPECT_STREQ("typed", buf);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    GetWindowText(combo, buf, sizeof buf);
    EXPECT_STREQ("first", buf);
    EXPECT_TRUE(SendMessage(combo, CB_LIMITTEXT, 4, 0));
    log().lines.clear();
    SetFocus(GetDlgItem(d, 301));
    SetFocus(combo);
    // The combo box does not keep the focus itself but hands it to its edit field.
    EXPECT_EQ(edit, GetFocus());
    SendMessage(edit, WM_CHAR, 'x', 0);
    SendMessage(edit, WM_CHAR, 'y', 0);
    SendMessage(edit, WM_CHAR, 'z', 0);
    SendMessage(edit, WM_CHAR, 'w', 0);
    SendMessage(edit, WM_CHAR, 'v', 0);  // over the limit
    GetWindowText(combo, buf, sizeof buf);
    // The typed letters have replaced "first" instead of joining it, and the fifth letter was
    // refused. It also leaves no update and change pair in the log, which holds four pairs below.
    EXPECT_STREQ("xyzw", buf);
    // Tab from the edit field goes on to the next control of the dialog.
    MSG tab;
    // Tab is the dialog's business, handled by IsDialogMessage from the message loop, so the
    // message is built by hand instead of being sent to the edit field.
    tab.hwnd = edit;
    tab.message = WM_KEYDOWN;
    tab.wParam = VK_TAB;
    EXPECT_TRUE(IsDialogMessage(d, &tab));
    EXPECT_EQ(GetDlgItem(d, 301), GetFocus());
    // The combo box had the focus since the dialog showed; it leaves and comes back once each.
    EXPECT_EQ((std::vector<std::string>{cmd(801, CBN_KILLFOCUS), cmd(801, CBN_SETFOCUS), cmd(801, CBN_EDITUPDATE),
                                        cmd(801, CBN_EDITCHANGE), cmd(801, CBN_EDITUPDATE), cmd(801, CBN_EDITCHANGE),
                                        cmd(801, CBN_EDITUPDATE), cmd(801, CBN_EDITCHANGE), cmd(801, CBN_EDITUPDATE),
                                        cmd(801, CBN_EDITCHANGE), cmd(801, CBN_KILLFOCUS)}),
              uitest::linesStartingWith({"COMMAND 801"}));
    // Down in the edit field selects the next item.
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second"));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    SendMessage(edit, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(1, SendMessage(combo, CB_GETCURSEL, 0, 0));
    GetWindowText(combo, buf, sizeof buf);
    EXPECT_STREQ("second", buf);
    // Emptying the list clears the edit field's text too.
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(0, GetWindowTextLength(combo));
    DestroyWindow(d);
}

TEST_F(ComboBoxTest, OwnerDrawnSelectionField) {
    std::vector<std::pair<int, UINT>> measured;
    std::vector<UINT> drawnStates;
    // Must be in place before makeDialog, because the measuring happens while the combo box is
    // created.
    log().handler = [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<INT_PTR> {
        if (m == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            measured.emplace_back(static_cast<int>(mis->itemID), mis->CtlType);
            mis->itemHeight = 18;
            return TRUE;
        }
        if (m == WM_DRAWITEM) {
            drawnStates.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lp)->itemState);
            return TRUE;
        }
        return std::nullopt;
    };
    HWND d = makeDialog({ui::comboBox(801, 0, 0, 100, 80, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS)});
    HWND combo = GetDlgItem(d, 801);
    // Two questions: index -1 for the selection field, then 0 for the list's items, which share
    // one height.
    EXPECT_EQ((std::vector<std::pair<int, UINT>>{{-1, ODT_COMBOBOX}, {0, ODT_COMBOBOX}}), measured);
    EXPECT_EQ(18, SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    HDC mem = plat::gfx::createMemoryDevice(100, 30);
    SendMessage(combo, WM_PRINTCLIENT, static_cast<WPARAM>(mem), PRF_CLIENT);
    DeleteDC(mem);
    // The list is closed, so only the selection field is drawn. The vector was not cleared before,
    // so the count also covers the steps from creation on.
    ASSERT_EQ(1u, drawnStates.size());
    EXPECT_TRUE(drawnStates[0] & ODS_COMBOBOXEDIT);
    DestroyWindow(d);
}

}  // namespace
