// Scroll bars, spin, progress bar, tab control, tree view and list view.
#include "platform/ui/comctl.h"

#include "platform/gfx/device.h"
#include "platform/ui/responder.h"
#include "platform/ui/tests/uitest.h"

#include <cstdio>
#include <cstring>

using uitest::log;
using uitest::UiTest;

namespace {

// Drives the common controls with window messages and checks their replies, their state and what
// they tell their parent. Handlers placed in log().handler see the parent's messages: an empty
// optional leaves a message unanswered, a value answers it, and a refusal is passed through
// DWLP_MSGRESULT. The tree and list fixtures turn notifications into short strings, and the tests
// compare whole lists of them, so order and number matter as much as content. Events from
// preparing steps are cleared before the part under test.
std::string note(int id, UINT code) {
    return "NOTIFY " + std::to_string(id) + ":" + std::to_string(static_cast<int>(code));
}

// The colon after the id keeps a search for 90 from matching lines of control 900.
std::vector<std::string> notifies(int id) { return uitest::linesStartingWith({"NOTIFY " + std::to_string(id) + ":"}); }

using ScrollBarTest = UiTest;

TEST_F(ScrollBarTest, ControlRangeAndUserInput) {
    std::vector<std::pair<WORD, HWND>> scrolls;
    // Records the scroll code and the sending bar, then leaves the message unanswered.
    log().handler = [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<INT_PTR> {
        if (m == WM_VSCROLL) scrolls.emplace_back(LOWORD(wp), static_cast<HWND>(lp));
        return std::nullopt;
    };
    HWND d = makeDialog({ui::scrollBar(700, 0, 0, 10, 80, SBS_VERT)});
    HWND bar = GetDlgItem(d, 700);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = 95;
    EXPECT_EQ(90, SetScrollInfo(bar, SB_CTL, &si, TRUE));  // the last page starts at 90
    EXPECT_EQ(90, GetScrollPos(bar, SB_CTL));
    // The return value is the position before the call, 90; the -5 itself is clamped to 0, as the
    // next line shows.
    EXPECT_EQ(90, SetScrollPos(bar, SB_CTL, -5, TRUE));
    EXPECT_EQ(0, GetScrollPos(bar, SB_CTL));
    // Starting from -1 shows that both limits were really written.
    int lo = -1, hi = -1;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(0, lo);
    EXPECT_EQ(99, hi);
    SendMessage(bar, WM_KEYDOWN, VK_NEXT, 0);
    // The bar asks its parent; its own position moves only when the parent says so.
    EXPECT_EQ((std::vector<std::pair<WORD, HWND>>{{SB_PAGEDOWN, bar}, {SB_ENDSCROLL, bar}}), scrolls);
    EXPECT_EQ(0, GetScrollPos(bar, SB_CTL));
    DestroyWindow(d);
}

TEST_F(ScrollBarTest, WindowBarsFollowTheirRange) {
    HWND main = makeMainWindow();
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = 200;
    si.nPage = 50;
    SetScrollInfo(main, SB_VERT, &si, TRUE);
    EXPECT_TRUE(GetWindowLongPtr(main, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(151, SetScrollPos(main, SB_VERT, 500, TRUE) + 151);  // previous position 0
    // 500 is cut to the last full page: 200 - (50 - 1) = 151.
    EXPECT_EQ(151, GetScrollPos(main, SB_VERT));
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(main, SB_VERT, &si));
    EXPECT_EQ(50u, si.nPage);
    // With the range 0..0 there is nothing to scroll, so the style bit has to go although the call
    // does not mention the page.
    si.fMask = SIF_RANGE;
    si.nMax = 0;
    SetScrollInfo(main, SB_VERT, &si, TRUE);
    EXPECT_FALSE(GetWindowLongPtr(main, GWL_STYLE) & WS_VSCROLL);
    // The range is still empty, but this flag asks for the bar to stay.
    si.fMask = SIF_RANGE | SIF_DISABLENOSCROLL;
    SetScrollInfo(main, SB_VERT, &si, TRUE);
    EXPECT_TRUE(GetWindowLongPtr(main, GWL_STYLE) & WS_VSCROLL);
}

using ProgressTest = UiTest;

TEST_F(ProgressTest, RangePositionStepAndDrawing) {
    HWND d = makeDialog({ui::control("", 2001, PROGRESS_CLASS, 0, 0, 0, 100, 10)});
    HWND p = GetDlgItem(d, 2001);
    // The reply packs the previous range, here the default 0..100, with the low limit in the low
    // word.
    EXPECT_EQ(MAKELRESULT(0, 100), SendMessage(p, PBM_SETRANGE32, 10, 20));
    PBRANGE range;
    // TRUE asks for the low limit as the return value; the structure receives both.
    EXPECT_EQ(10, SendMessage(p, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)));
    EXPECT_EQ(20, range.iHigh);
    EXPECT_EQ(10, SendMessage(p, PBM_SETPOS, 50, 0));  // clamped to 20
    EXPECT_EQ(20, SendMessage(p, PBM_GETPOS, 0, 0));
    // Returns the position before the change, 20, and moves to 15.
    EXPECT_EQ(20, SendMessage(p, PBM_DELTAPOS, static_cast<WPARAM>(-5), 0));
    // Returns the former step, 10 by default. From 15 a step of 4 then leads to 19.
    EXPECT_EQ(10, SendMessage(p, PBM_SETSTEP, 4, 0));
    SendMessage(p, PBM_STEPIT, 0, 0);
    EXPECT_EQ(19, SendMessage(p, PBM_GETPOS, 0, 0));
    SendMessage(p, PBM_STEPIT, 0, 0);  // past the end: starts again
    // 19 + 4 = 23 is 3 past the upper limit of 20, and the bar goes on 3 above the lower limit of
    // 10.
    EXPECT_EQ(13, SendMessage(p, PBM_GETPOS, 0, 0));
    SendMessage(p, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessage(p, PBM_SETPOS, 50, 0);
    SendMessage(p, PBM_SETBARCOLOR, 0, RGB(255, 0, 0));
    RECT r;
    GetClientRect(p, &r);
    HDC mem = plat::gfx::createMemoryDevice(r.right, r.bottom);
    // Drawing into a memory device lets the test read pixels without a screen. At 50 of 0..100 the
    // left half is filled, so the pixel at one quarter has the bar colour and the one at three
    // quarters does not.
    SendMessage(p, WM_PRINTCLIENT, static_cast<WPARAM>(mem), PRF_CLIENT);
    plat::gfx::PixelView px;
    // An assertion, because px is of no use to the checks below if the pixels cannot be reached.
    ASSERT_TRUE(plat::gfx::devicePixels(mem, px));
    EXPECT_EQ(RGB(255, 0, 0), px.colorAt(r.right / 4, r.bottom / 2));
    EXPECT_NE(RGB(255, 0, 0), px.colorAt(r.right * 3 / 4, r.bottom / 2));
    DeleteDC(mem);
    DestroyWindow(d);
}

using SpinTest = UiTest;

TEST_F(SpinTest, BuddyNumberStepsAndNotifications) {
    std::vector<std::string> events;
    // The handler captures this by reference, so a later assignment changes its answer without a
    // new handler.
    int refuse = 0;
    log().handler = [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<INT_PTR> {
        if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == UDN_DELTAPOS) {
            const auto* nm = reinterpret_cast<NMUPDOWN*>(lp);
            events.push_back("delta " + std::to_string(nm->iPos) + " " + std::to_string(nm->iDelta));
            // The notification comes from the spin control; the answer belongs in the dialog,
            // which is its parent. TRUE marks the message as handled, so that the stored result
            // counts.
            SetWindowLongPtr(GetParent(nm->hdr.hwndFrom), DWLP_MSGRESULT, refuse);
            return TRUE;
        }
        if (m == WM_VSCROLL)
            events.push_back("vscroll " + std::to_string(LOWORD(wp)) + " " + std::to_string(HIWORD(wp)));
        return std::nullopt;
    };
    // The edit field has to come first in the template: UDS_AUTOBUDDY takes the control in front
    // of the spin as its buddy.
    HWND d = makeDialog({ui::editText(301, 0, 0, 60, 12),
                         ui::control("", 302, UPDOWN_CLASS,
                                     UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, 10, 12)});
    HWND edit = GetDlgItem(d, 301), spin = GetDlgItem(d, 302);
    EXPECT_EQ(edit, static_cast<HWND>(SendMessage(spin, UDM_GETBUDDY, 0, 0)));
    // The low word holds the maximum and the high word the minimum, so a fresh spin control runs
    // downwards.
    EXPECT_EQ(MAKELRESULT(0, 100), SendMessage(spin, UDM_GETRANGE, 0, 0));  // 100 (min) .. 0 (max)
    SendMessage(spin, UDM_SETRANGE32, 0, 2000);
    // One below 1000, so that the next step also shows the thousands separator in the buddy. The
    // reply is the previous position.
    EXPECT_EQ(0, SendMessage(spin, UDM_SETPOS32, 0, 999));
    char text[16];
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ("999", text);
    RECT r;
    GetClientRect(spin, &r);
    SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));  // the upper half: up
    SendMessage(spin, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ("1,000", text);
    // The delta notification still carries the old position, 999, with the step; the scroll
    // messages that follow carry the new one, 1000.
    EXPECT_EQ((std::vector<std::string>{"delta 999 1", "vscroll 4 1000", "vscroll 8 1000"}), events);
    // The user's own number in the buddy is where the next step starts.
    SetWindowText(edit, "7");
    events.clear();
    SendMessage(edit, WM_KEYDOWN, VK_DOWN, 0);  // the buddy's arrow keys step the spin
    // The step starts from the typed 7 and not from the 1000 stored before.
    EXPECT_EQ((std::vector<std::string>{"delta 7 -1", "vscroll 4 6", "vscroll 8 6"}), events);
    // The high word is an error flag; 0 says that the buddy's text was read as a number.
    EXPECT_EQ(MAKELRESULT(6, 0), SendMessage(spin, UDM_GETPOS, 0, 0));
    SetWindowText(edit, "seven");
    // Text that is no number sets the flag in the high word.
    EXPECT_EQ(1, HIWORD(static_cast<std::uintptr_t>(SendMessage(spin, UDM_GETPOS, 0, 0))));
    // The parent may refuse a step.
    SetWindowText(edit, "6");
    refuse = 1;
    // A refused step leaves the position at the typed 6.
    SendMessage(spin, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(6, SendMessage(spin, UDM_GETPOS32, 0, 0));
    DestroyWindow(d);
}

TEST_F(SpinTest, WrapsWithUdsWrap) {
    HWND d = makeDialog({ui::control("", 302, UPDOWN_CLASS, UDS_WRAP, 0, 0, 10, 12)});
    HWND spin = GetDlgItem(d, 302);
    // Maximum 3 in the low word, minimum 1 in the high word. Starting at 3, a step up must land on
    // 1, and the step down from there on 3 again.
    SendMessage(spin, UDM_SETRANGE, 0, MAKELPARAM(3, 1));
    SendMessage(spin, UDM_SETPOS, 0, MAKELPARAM(3, 0));
    SendMessage(spin, WM_KEYDOWN, VK_UP, 0);
    // Compares just the low word, which holds the position.
    EXPECT_EQ(1, LOWORD(static_cast<std::uintptr_t>(SendMessage(spin, UDM_GETPOS, 0, 0))));
    SendMessage(spin, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(3, LOWORD(static_cast<std::uintptr_t>(SendMessage(spin, UDM_GETPOS, 0, 0))));
    // The reply is the former base, 10. Base 8 is not supported, so the next call is refused with
    // 0.
    EXPECT_EQ(10, SendMessage(spin, UDM_SETBASE, 16, 0));
    EXPECT_EQ(0, SendMessage(spin, UDM_SETBASE, 8, 0));
    DestroyWindow(d);
}

using TabTest = UiTest;

TEST_F(TabTest, ItemsSelectionAndRefusal) {
    bool refuse = false;
    log().handler = [&](HWND h, UINT m, WPARAM, LPARAM lp) -> std::optional<INT_PTR> {
        if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == TCN_SELCHANGING) {
            // h is the dialog that received the notification. FALSE lets the change through, TRUE
            // stops it.
            SetWindowLongPtr(h, DWLP_MSGRESULT, refuse ? TRUE : FALSE);
            return TRUE;
        }
        return std::nullopt;
    };
    HWND d = makeDialog({ui::control("", 900, WC_TABCONTROL, WS_TABSTOP, 0, 0, 200, 100)});
    HWND tab = GetDlgItem(d, 900);
    for (const char* t : {"General", "Pins", "Display"}) {
        TCITEM item;
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<char*>(t);
        // The text's length serves as recognisable data: "Pins" must give 4 further down.
        item.lParam = static_cast<LPARAM>(std::strlen(t));
        // The current count as index puts each tab behind the last one.
        SendMessage(tab, TCM_INSERTITEM, static_cast<WPARAM>(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0)),
                    reinterpret_cast<LPARAM>(&item));
    }
    EXPECT_EQ(3, SendMessage(tab, TCM_GETITEMCOUNT, 0, 0));
    // The first tab inserted became the selection without a request.
    EXPECT_EQ(0, SendMessage(tab, TCM_GETCURSEL, 0, 0));
    char buf[16];
    TCITEM got;
    got.mask = TCIF_TEXT | TCIF_PARAM;
    got.pszText = buf;
    // Room for three characters and the terminator, so "Pins" has to come back as "Pin".
    got.cchTextMax = 4;
    SendMessage(tab, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&got));
    EXPECT_STREQ("Pin", buf);
    EXPECT_EQ(4, got.lParam);
    log().lines.clear();
    EXPECT_EQ(0, SendMessage(tab, TCM_SETCURSEL, 2, 0));  // quiet
    EXPECT_TRUE(notifies(900).empty());
    // Clicks tab i two pixels inside its own rectangle, so the helper does not depend on the
    // font's widths.
    auto c = [&](int i) {
        RECT r;
        SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        SendMessage(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(r.left + 2), 2));
        SendMessage(tab, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(r.left + 2), 2));
    };
    c(1);
    EXPECT_EQ(1, SendMessage(tab, TCM_GETCURSEL, 0, 0));
    refuse = true;
    c(0);
    EXPECT_EQ(1, SendMessage(tab, TCM_GETCURSEL, 0, 0));
    // The first click gives the question, the change and the click. The refused one lacks the
    // change but still reports the click, because the release is sent either way.
    EXPECT_EQ((std::vector<std::string>{note(900, TCN_SELCHANGING), note(900, TCN_SELCHANGE), note(900, NM_CLICK),
                                        note(900, TCN_SELCHANGING), note(900, NM_CLICK)}),
              notifies(900));
    RECT display{0, 0, 200, 100};
    // Turning the window rectangle into the display area and back has to give the starting
    // rectangle again.
    SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    SendMessage(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&display));
    EXPECT_EQ(0, display.top);
    EXPECT_EQ(200, display.right);
    // Tab 0 lies in front of the selected tab 1, so the selection keeps its tab and its index
    // drops to 0.
    SendMessage(tab, TCM_DELETEITEM, 0, 0);
    EXPECT_EQ(0, SendMessage(tab, TCM_GETCURSEL, 0, 0));
    DestroyWindow(d);
}

// Gives each test a dialog with one tree and a log of the tree's notifications. Items are known in
// the log by their lParam, since handles differ from run to run. refuseExpand and refuseSelect are
// the answers to the two questions the tree asks; any nonzero value refuses.
class TreeViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Installed before the dialog is made, so notifications sent during creation are caught as
        // well.
        log().handler = [this](HWND h, UINT m, WPARAM, LPARAM lp) -> std::optional<INT_PTR> {
            if (m != WM_NOTIFY) return std::nullopt;
            const auto* hdr = reinterpret_cast<NMHDR*>(lp);
            // The same pointer viewed as the tree's structure. Each notification structure begins
            // with NMHDR, and the tree fields are read just in the cases where the code says that
            // they are there.
            const auto* tv = reinterpret_cast<const NMTREEVIEW*>(lp);
            switch (hdr->code) {
            case TVN_ITEMEXPANDING:
                events.push_back("expanding " + std::to_string(tv->itemNew.lParam) + " " + std::to_string(tv->action));
                SetWindowLongPtr(h, DWLP_MSGRESULT, refuseExpand);
                return TRUE;
            case TVN_ITEMEXPANDED: events.push_back("expanded " + std::to_string(tv->itemNew.lParam)); return TRUE;
            case TVN_SELCHANGING:
                events.push_back("selchanging " + std::to_string(tv->itemOld.lParam) + ">" +
                                 std::to_string(tv->itemNew.lParam) + " " + std::to_string(tv->action));
                SetWindowLongPtr(h, DWLP_MSGRESULT, refuseSelect);
                return TRUE;
            case TVN_SELCHANGED: events.push_back("selchanged " + std::to_string(tv->itemNew.lParam)); return TRUE;
            case TVN_DELETEITEM: events.push_back("delete " + std::to_string(tv->itemOld.lParam)); return TRUE;
            case TVN_GETDISPINFO: {
                // The answer is written into the buffer the control supplies, hence the cast;
                // cchTextMax keeps it within bounds.
                auto* di = const_cast<NMTVDISPINFO*>(reinterpret_cast<const NMTVDISPINFO*>(lp));
                std::snprintf(di->item.pszText, static_cast<std::size_t>(di->item.cchTextMax), "lazy %d",
                              static_cast<int>(di->item.lParam));
                return TRUE;
            }
            case TVN_BEGINDRAG: events.push_back("drag " + std::to_string(tv->itemNew.lParam)); return TRUE;
            default: return std::nullopt;
            }
        };
        dlg = makeDialog(
            {ui::control("", 1012, WC_TREEVIEW, WS_TABSTOP | TVS_HASBUTTONS | TVS_LINESATROOT, 0, 0, 150, 120)});
        tree = GetDlgItem(dlg, 1012);
    }
    // Returns the new handle, or 0 when the tree refuses. Without a fourth argument the item goes
    // behind its siblings.
    HTREEITEM add(HTREEITEM parent, const char* text, LPARAM data, HTREEITEM after = TVI_LAST) {
        TVINSERTSTRUCT ins;
        ins.hParent = parent;
        ins.hInsertAfter = after;
        ins.item.mask = TVIF_TEXT | TVIF_PARAM;
        ins.item.pszText = const_cast<char*>(text);
        ins.item.lParam = data;
        return static_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
    }
    // flag chooses the relation; h is the item to start from and stays 0 for questions about the
    // whole tree, such as the root or the caret.
    HTREEITEM next(UINT flag, HTREEITEM h = 0) {
        return static_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, flag, static_cast<LPARAM>(h)));
    }
    std::string text(HTREEITEM h) {
        char buf[32];
        TVITEM it;
        it.mask = TVIF_TEXT;
        it.hItem = h;
        it.pszText = buf;
        it.cchTextMax = sizeof buf;
        return SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it)) ? buf : "<none>";
    }
    HWND dlg = 0, tree = 0;
    std::vector<std::string> events;
    LONG_PTR refuseExpand = 0;
    LONG_PTR refuseSelect = 0;
};

TEST_F(TreeViewTest, StructureNavigationAndSorting) {
    HTREEITEM root = add(TVI_ROOT, "Workspace", 1);
    // The four insertions end up as first, a, mid, b: the two sorted ones by name, then one put at
    // the head and one directly behind a.
    HTREEITEM b = add(root, "b.sch", 3, TVI_SORT);
    HTREEITEM a = add(root, "A.sch", 2, TVI_SORT);
    HTREEITEM first = add(root, "zz first", 4, TVI_FIRST);
    HTREEITEM mid = add(root, "after a", 5, a);
    EXPECT_NE(0u, root);
    EXPECT_EQ(0u, add(12345, "orphan", 9));  // no such parent
    EXPECT_EQ(root, next(TVGN_ROOT));
    EXPECT_EQ(first, next(TVGN_CHILD, root));
    EXPECT_EQ(a, next(TVGN_NEXT, first));
    EXPECT_EQ(mid, next(TVGN_NEXT, a));
    EXPECT_EQ(b, next(TVGN_NEXT, mid));
    EXPECT_EQ(0u, next(TVGN_NEXT, b));
    EXPECT_EQ(mid, next(TVGN_PREVIOUS, b));
    EXPECT_EQ(root, next(TVGN_PARENT, a));
    // The root and its four children; the refused orphan must not be counted.
    EXPECT_EQ(5, SendMessage(tree, TVM_GETCOUNT, 0, 0));
    // Sorting by name moves "A.sch" to the front and "zz first" behind "b.sch".
    SendMessage(tree, TVM_SORTCHILDREN, FALSE, static_cast<LPARAM>(root));
    EXPECT_EQ(a, next(TVGN_CHILD, root));
    EXPECT_EQ(first, next(TVGN_NEXT, b));
    // Collapsed children are not visible.
    EXPECT_EQ(0u, next(TVGN_NEXTVISIBLE, root));
    RECT r;
    // TVM_GETITEMRECT expects the item's handle in the first bytes of the RECT it later fills. The
    // handle has to be written again before each call, because the rectangle overwrites it.
    std::memcpy(static_cast<void*>(&r), &a, sizeof a);
    // An item under a collapsed parent has no rectangle.
    EXPECT_FALSE(SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(root));
    EXPECT_EQ(a, next(TVGN_NEXTVISIBLE, root));
    std::memcpy(static_cast<void*>(&r), &a, sizeof a);
    ASSERT_TRUE(SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    TVHITTESTINFO hit;
    // A point just inside the text rectangle, so the hit must be on the label and not on the
    // button or the indent.
    hit.pt = POINT{r.left + 2, r.top + 1};
    EXPECT_EQ(a, static_cast<HTREEITEM>(SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))));
    EXPECT_TRUE(hit.flags & TVHT_ONITEMLABEL);
    EXPECT_EQ("A.sch", text(a));
    DestroyWindow(dlg);
}

TEST_F(TreeViewTest, ExpansionNotifiesOnceByMessageAndAlwaysForTheUser) {
    HTREEITEM root = add(TVI_ROOT, "root", 1);
    add(root, "child", 2);
    HTREEITEM empty = add(TVI_ROOT, "empty", 3);
    // Opening, closing and opening again by message gives one pair of notifications, for the first
    // opening. The item without children is refused and adds nothing.
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(root));
    SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, static_cast<LPARAM>(root));
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(root));
    EXPECT_FALSE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(empty)));
    EXPECT_EQ((std::vector<std::string>{"expanding 1 2", "expanded 1"}), events);
    // EXPANDED follows the last call, while EXPANDEDONCE stays set from the first and is what
    // keeps later messages quiet.
    EXPECT_EQ(TVIS_EXPANDED | TVIS_EXPANDEDONCE,
              SendMessage(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(root), TVIS_EXPANDED | TVIS_EXPANDEDONCE));
    events.clear();
    // The keys act on the selected item, so root is selected first and the selection's own events
    // are thrown away.
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(root));
    events.clear();
    SendMessage(tree, WM_KEYDOWN, VK_LEFT, 0);  // the user collapses
    refuseExpand = 1;
    SendMessage(tree, WM_KEYDOWN, VK_RIGHT, 0);  // and is refused
    // The last number is the action: 1 for the collapse by the left key, 2 for the expansion by
    // the right key. The refused expansion has no "expanded" behind it.
    EXPECT_EQ((std::vector<std::string>{"expanding 1 1", "expanded 1", "expanding 1 2"}), events);
    EXPECT_EQ(0, SendMessage(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(root), TVIS_EXPANDED));
    // An item that says it has children can be expanded to fill it on demand.
    TVITEM it;
    it.mask = TVIF_CHILDREN;
    it.hItem = empty;
    // Claims children although none exist, so the earlier refusal to expand this item must turn
    // into success.
    it.cChildren = 1;
    SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
    refuseExpand = 0;
    EXPECT_TRUE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(empty)));
    DestroyWindow(dlg);
}

TEST_F(TreeViewTest, SelectionDeletionAndCallbackText) {
    HTREEITEM root = add(TVI_ROOT, "root", 1);
    HTREEITEM kid = add(root, "kid", 2);
    HTREEITEM grandKid = add(kid, "grand", 3);
    // The item lies two closed levels down, so the selection has to open root and then kid.
    EXPECT_TRUE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(grandKid)));
    EXPECT_EQ(grandKid, next(TVGN_CARET));
    // Selecting shows the item: its parents opened (quietly, by message).
    EXPECT_EQ(kid, next(TVGN_PARENT, grandKid));
    EXPECT_TRUE(SendMessage(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(root), TVIS_EXPANDED));
    refuseSelect = 1;
    // A refusal makes the message fail and leaves the caret where it was.
    EXPECT_FALSE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(root)));
    refuseSelect = 0;
    // The program's own marks: TVIS_SELECTED on other items leaves the caret alone.
    TVITEM mark;
    mark.mask = TVIF_STATE;
    mark.hItem = root;
    mark.state = TVIS_SELECTED;
    mark.stateMask = TVIS_SELECTED;
    SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&mark));
    EXPECT_EQ(TVIS_SELECTED, SendMessage(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(root), TVIS_SELECTED));
    EXPECT_EQ(grandKid, next(TVGN_CARET));
    // The openings fall between the question and the report of the selection. The 0 in "0>3" means
    // that nothing was selected before, and the last number is 0 for a change made by message.
    // Setting the mark on root adds no entry.
    EXPECT_EQ((std::vector<std::string>{"selchanging 0>3 0", "expanding 1 2", "expanded 1", "expanding 2 2",
                                        "expanded 2", "selchanged 3", "selchanging 3>1 0"}),
              events);
    events.clear();
    // Deleting kid also takes its child; the parent is reported first. The caret was on that
    // child, so it ends up empty.
    SendMessage(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(kid));
    EXPECT_EQ((std::vector<std::string>{"delete 2", "delete 3"}), events);
    EXPECT_EQ(0u, next(TVGN_CARET));
    EXPECT_EQ("<none>", text(kid));
    // Text the owner supplies.
    TVINSERTSTRUCT ins;
    ins.hParent = root;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    // No text is stored; the tree asks the owner each time it needs some, and the fixture builds
    // the answer from lParam 42.
    ins.item.pszText = LPSTR_TEXTCALLBACK;
    ins.item.lParam = 42;
    HTREEITEM lazy = static_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
    EXPECT_EQ("lazy 42", text(lazy));
    DestroyWindow(dlg);
}

TEST_F(TreeViewTest, ScriptedClicksAndDrags) {
    HTREEITEM root = add(TVI_ROOT, "root", 1);
    add(root, "one", 2);
    add(root, "two", 3);
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(root));
    events.clear();
    ui::ScriptedResponder r;
    ui::DialogTemplate t("DLGBROWSE", "Browse", {0, 0, 150, 120},
                         {ui::control("", 1012, WC_TREEVIEW, WS_TABSTOP | TVS_HASBUTTONS, 0, 0, 150, 100)});
    // Keeps the fixture's handler, because the new one replaces it and still passes notifications
    // on to it for recording.
    auto base = log().handler;
    log().handler = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> std::optional<INT_PTR> {
        if (m == WM_INITDIALOG) {
            HWND tv = GetDlgItem(h, 1012);
            TVINSERTSTRUCT ins;
            ins.hInsertAfter = TVI_LAST;
            ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
            ins.item.pszText = const_cast<char*>("top");
            ins.item.lParam = 10;
            // Inserted as already open, so the leaf can be seen and choosing it causes no
            // expansion events.
            ins.item.state = ins.item.stateMask = TVIS_EXPANDED;
            const auto top = static_cast<HTREEITEM>(SendMessage(tv, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
            // The leaf goes under the item just made. The state bit is left out of the mask, as
            // the leaf has nothing to open.
            ins.hParent = top;
            ins.item.mask = TVIF_TEXT | TVIF_PARAM;
            ins.item.pszText = const_cast<char*>("leaf");
            ins.item.lParam = 11;
            SendMessage(tv, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins));
            return TRUE;
        }
        // Gives the button press its chance to end the dialog before the recording handler sees
        // the message.
        if (auto done = uitest::endOnButtons(h, m, wp, lp)) return done;
        return base(h, m, wp, lp);
    };
    // "LEAF" has to find "leaf", so the search ignores case. The script then presses OK, which
    // ends the modal call below.
    r.onDialog("DLGBROWSE").selectString(1012, "LEAF").press(IDOK);
    log().lines.clear();
    EXPECT_EQ(IDOK, DialogBoxIndirectParam(0, &t, 0, uitest::loggingProc, 0));
    // The choice, then the items going with the dialog.
    EXPECT_EQ((std::vector<std::string>{"selchanging 0>11 1", "selchanged 11", "delete 10", "delete 11"}), events);
    // A drag from an item.
    events.clear();
    HTREEITEM one = next(TVGN_CHILD, root);
    RECT rr;
    // As above, the handle goes in through the rectangle's first bytes.
    std::memcpy(static_cast<void*>(&rr), &one, sizeof one);
    SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rr));
    SendMessage(tree, WM_LBUTTONDOWN, MK_LBUTTON,
                MAKELPARAM(static_cast<WORD>(rr.left + 2), static_cast<WORD>(rr.top + 1)));
    // The pointer moves 10 pixels across and 29 down with the button held, enough to start a drag.
    // The drag names the item that was pressed, not the one now under the pointer.
    SendMessage(tree, WM_MOUSEMOVE, MK_LBUTTON,
                MAKELPARAM(static_cast<WORD>(rr.left + 12), static_cast<WORD>(rr.top + 30)));
    EXPECT_EQ((std::vector<std::string>{"selchanging 0>2 1", "selchanged 2", "drag 2"}), events);
    DestroyWindow(dlg);
}

// Gives each test a report list with two columns and a log of its notifications. Rows appear in
// the log by index, and states by their number: 1 is focused, 2 is selected, 3 is both. refuse is
// the answer to LVN_ITEMCHANGING, and nonzero keeps the old state.
class ListViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        log().handler = [this](HWND h, UINT m, WPARAM, LPARAM lp) -> std::optional<INT_PTR> {
            if (m != WM_NOTIFY) return std::nullopt;
            const auto* hdr = reinterpret_cast<NMHDR*>(lp);
            const auto* lv = reinterpret_cast<const NMLISTVIEW*>(lp);
            switch (hdr->code) {
            case LVN_ITEMCHANGING:
                events.push_back("changing " + std::to_string(lv->iItem) + " " + std::to_string(lv->uOldState) + ">" +
                                 std::to_string(lv->uNewState));
                SetWindowLongPtr(h, DWLP_MSGRESULT, refuse);
                return TRUE;
            case LVN_ITEMCHANGED:
                events.push_back("changed " + std::to_string(lv->iItem) + " " + std::to_string(lv->uNewState));
                return TRUE;
            case LVN_GETDISPINFO: {
                auto* di = const_cast<NMLVDISPINFO*>(reinterpret_cast<const NMLVDISPINFO*>(lp));
                // Names the row and column in the text, so a test can tell which cell the list
                // asked for.
                std::snprintf(di->item.pszText, static_cast<std::size_t>(di->item.cchTextMax), "row %d col %d",
                              di->item.iItem, di->item.iSubItem);
                return TRUE;
            }
            case LVN_ODCACHEHINT: {
                const auto* hint = reinterpret_cast<const NMLVCACHEHINT*>(lp);
                events.push_back("cache " + std::to_string(hint->iFrom) + ".." + std::to_string(hint->iTo));
                return TRUE;
            }
            case LVN_ODSTATECHANGED: {
                const auto* od = reinterpret_cast<const NMLVODSTATECHANGE*>(lp);
                events.push_back("range " + std::to_string(od->iFrom) + ".." + std::to_string(od->iTo));
                return TRUE;
            }
            case LVN_ODFINDITEM: {
                const auto* fi = reinterpret_cast<const NMLVFINDITEM*>(lp);
                // An answer no search would give by itself: seeing it come back proves that the
                // list used the owner's reply.
                SetWindowLongPtr(h, DWLP_MSGRESULT, fi->iStart + 100);
                return TRUE;
            }
            case LVN_DELETEITEM: events.push_back("delete " + std::to_string(lv->iItem)); return TRUE;
            case LVN_DELETEALLITEMS: events.push_back("deleteall"); return TRUE;
            case LVN_COLUMNCLICK: events.push_back("column " + std::to_string(lv->iSubItem)); return TRUE;
            case LVN_ITEMACTIVATE: events.push_back("activate " + std::to_string(lv->iItem)); return TRUE;
            case NM_CLICK: events.push_back("click " + std::to_string(lv->iItem)); return TRUE;
            case NM_DBLCLK: events.push_back("dblclick " + std::to_string(lv->iItem)); return TRUE;
            default: return std::nullopt;
            }
        };
    }
    HWND makeList(DWORD style) {
        dlg = makeDialog({ui::control("", 1001, WC_LISTVIEW, WS_TABSTOP | LVS_REPORT | style, 0, 0, 200, 150)});
        list = GetDlgItem(dlg, 1001);
        for (const char* c : {"Name", "Size"}) {
            LVCOLUMN col;
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.pszText = const_cast<char*>(c);
            col.cx = 80;
            // Index 99 is past the end, so the columns line up in the order of the loop.
            SendMessage(list, LVM_INSERTCOLUMN, 99, reinterpret_cast<LPARAM>(&col));
        }
        return list;
    }
    int add(const char* name, const char* size, LPARAM data) {
        LVITEM it;
        it.mask = LVIF_TEXT | LVIF_PARAM;
        // Far past the end, so the row is appended; the list's reply gives the real index, which
        // the second column's text needs.
        it.iItem = 1000;
        it.pszText = const_cast<char*>(name);
        it.lParam = data;
        const int i = static_cast<int>(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it)));
        LVITEM sub;
        sub.iSubItem = 1;
        sub.pszText = const_cast<char*>(size);
        SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
        return i;
    }
    std::string cell(int i, int sub) {
        char buf[32];
        LVITEM it;
        it.iSubItem = sub;
        it.pszText = buf;
        it.cchTextMax = sizeof buf;
        SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
        return buf;
    }
    // Index -1 applies the change to all rows. Just the bits in mask are touched.
    void setState(int i, UINT state, UINT mask) {
        LVITEM it;
        it.state = state;
        it.stateMask = mask;
        SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
    }
    void click(int i, WPARAM keys = 0) {
        RECT r;
        // LVM_GETITEMRECT reads the wanted part of the row from left before it fills the
        // rectangle.
        r.left = LVIR_BOUNDS;
        SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        // Five pixels from the left edge and one below the row's top, so the press lands in the
        // first column. keys adds modifiers such as MK_SHIFT.
        SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(5, static_cast<WORD>(r.top + 1)));
        SendMessage(list, WM_LBUTTONUP, keys, MAKELPARAM(5, static_cast<WORD>(r.top + 1)));
    }
    HWND dlg = 0, list = 0;
    std::vector<std::string> events;
    LONG_PTR refuse = 0;
};

TEST_F(ListViewTest, ReportItemsStatesAndSorting) {
    makeList(LVS_SHOWSELALWAYS);
    add("b.sch", "20", 2);
    add("a.sch", "10", 1);
    add("c.sch", "30", 3);
    EXPECT_EQ(3, SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    EXPECT_EQ("a.sch", cell(1, 0));
    EXPECT_EQ("30", cell(2, 1));
    SendMessage(list, LVM_SORTITEMS, 0,
                reinterpret_cast<LPARAM>(+[](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }));
    EXPECT_EQ("a.sch", cell(0, 0));
    // The second column has moved with its row: "20" belongs to b.sch.
    EXPECT_EQ("20", cell(1, 1));
    LVFINDINFO fi;
    // The search begins after row 1, so b.sch in row 1 can be found just by wrapping round. "B."
    // also needs the partial match and a comparison without case.
    fi.flags = LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP;
    fi.psz = "B.";
    EXPECT_EQ(1, SendMessage(list, LVM_FINDITEM, 1, reinterpret_cast<LPARAM>(&fi)));  // wraps
    fi.flags = LVFI_PARAM;
    fi.lParam = 3;
    // A start of -1 searches from the first row; the data 3 belongs to c.sch, now last.
    EXPECT_EQ(2, SendMessage(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&fi)));

    events.clear();
    setState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    refuse = 1;
    setState(2, LVIS_SELECTED, LVIS_SELECTED);
    refuse = 0;
    // The refused change of row 2 shows the question but no "changed" entry.
    EXPECT_EQ((std::vector<std::string>{"changing 1 0>3", "changed 1 3", "changing 2 0>2"}), events);
    EXPECT_EQ(1, SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // The search starts behind the given row, so the selected row 1 does not find itself.
    EXPECT_EQ(-1, SendMessage(list, LVM_GETNEXTITEM, 1, LVNI_SELECTED));
    EXPECT_EQ(1, SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0));
    setState(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(3, SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0));
    events.clear();
    SendMessage(list, LVM_DELETEITEM, 0, 0);
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    // The single deletion reports its row. Clearing the list announces itself first and then
    // reports the two rows that are left.
    EXPECT_EQ((std::vector<std::string>{"delete 0", "deleteall", "delete 0", "delete 1"}), events);
    DestroyWindow(dlg);
}

TEST_F(ListViewTest, UserClicksKeysAndActivation) {
    makeList(LVS_SINGLESEL);
    // The temporary string lives until add returns, long enough for the pointer passed on.
    for (int i = 0; i < 4; ++i) add(("f" + std::to_string(i)).c_str(), "1", i);
    events.clear();
    click(1);
    click(2);
    // The second click: item 1 loses its selection, then item 2 takes selection and focus (the
    // focus leaving item 1 on the way).
    EXPECT_EQ((std::vector<std::string>{"changing 1 0>3", "changed 1 3", "click 1", "changing 1 3>1", "changed 1 1",
                                        "changing 2 0>3", "changing 1 1>0", "changed 1 0", "changed 2 3", "click 2"}),
              events);
    events.clear();
    SendMessage(list, WM_KEYDOWN, VK_DOWN, 0);
    // The down key moves the selection from row 2 to row 3, and the search from the top finds no
    // earlier one.
    EXPECT_EQ(3, SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    events.clear();
    SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));  // on the header: no item
    // The columns are 80 wide, so 90 falls in the second one. A press on the header reports the
    // column and no row.
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(90, 3));   // the header's second column
    EXPECT_EQ((std::vector<std::string>{"dblclick -1", "column 1"}), events);
    ui::ScriptedResponder r;
    ui::DialogTemplate t("DLGLIST", "List", {0, 0, 200, 150},
                         {ui::control("", 1001, WC_LISTVIEW, WS_TABSTOP | LVS_REPORT, 0, 0, 200, 120)});
    auto base = log().handler;
    log().handler = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> std::optional<INT_PTR> {
        if (m == WM_INITDIALOG) {
            HWND lv = GetDlgItem(h, 1001);
            LVCOLUMN col;
            col.mask = LVCF_WIDTH;
            col.cx = 100;
            SendMessage(lv, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
            for (const char* s : {"x", "y", "z"}) {
                LVITEM it;
                it.mask = LVIF_TEXT;
                // Past the end, so the rows keep the order x, y, z.
                it.iItem = 9;
                it.pszText = const_cast<char*>(s);
                SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
            }
            return TRUE;
        }
        // Tested before the fixture's handler, which also answers this code and would keep the
        // dialog open.
        if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == LVN_ITEMACTIVATE) {
            // Adding 100 puts the activated row into the dialog's result: 102 stands for row 2.
            EndDialog(h, 100 + reinterpret_cast<NMITEMACTIVATE*>(lp)->iItem);
            return TRUE;
        }
        return base(h, m, wp, lp);
    };
    r.onDialog("DLGLIST").doubleClick(1001, 2);
    EXPECT_EQ(102, DialogBoxIndirectParam(0, &t, 0, uitest::loggingProc, 0));
    DestroyWindow(dlg);
}

TEST_F(ListViewTest, VirtualModeAsksTheOwner) {
    makeList(LVS_OWNERDATA);
    // Sets the number of rows without storing any of them.
    SendMessage(list, LVM_SETITEMCOUNT, 5000, LVSICF_NOINVALIDATEALL);
    EXPECT_EQ(5000, SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    // The text comes from LVN_GETDISPINFO for a row that was not inserted.
    EXPECT_EQ("row 4321 col 1", cell(4321, 1));
    LVITEM it;
    it.mask = LVIF_TEXT;
    // An owner-data list holds no rows of its own, so an insertion is refused.
    EXPECT_EQ(-1, SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it)));
    events.clear();
    RECT client;
    GetClientRect(list, &client);
    HDC mem = plat::gfx::createMemoryDevice(client.right, client.bottom);
    // Painting makes the list announce which rows it is about to need, before it asks for their
    // text.
    SendMessage(list, WM_PRINTCLIENT, static_cast<WPARAM>(mem), PRF_CLIENT);
    DeleteDC(mem);
    const int perPage = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    // front() on an empty list would be undefined, so the test stops here if no hint came.
    ASSERT_FALSE(events.empty());
    // Both ends are included, so the hint covers one row more than fit completely.
    EXPECT_EQ("cache 0.." + std::to_string(perPage), events.front());
    events.clear();
    setState(7, LVIS_SELECTED, LVIS_SELECTED);
    setState(-1, 0, LVIS_SELECTED);
    click(2);
    // The shift click extends the selection from row 2, where the previous click left it, to row
    // 4.
    click(4, MK_SHIFT);
    // Every change of a virtual list is announced after the fact; a change of all items once with
    // item -1, a range once.
    EXPECT_EQ((std::vector<std::string>{"changed 7 2", "changed -1 0", "changed 2 3", "click 2", "changed -1 0",
                                        "range 2..4", "changed 2 2", "changed 4 3", "click 4"}),
              events);
    // Rows 2, 3 and 4. The earlier selection of row 7 was cleared by the change to all rows.
    EXPECT_EQ(3, SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0));
    LVFINDINFO fi;
    fi.flags = LVFI_STRING;
    fi.psz = "row 9";
    // A start of 9 means that the search begins at row 10, and the handler adds 100 to that.
    EXPECT_EQ(110, SendMessage(list, LVM_FINDITEM, 9, reinterpret_cast<LPARAM>(&fi)));
    DestroyWindow(dlg);
}

}  // namespace
