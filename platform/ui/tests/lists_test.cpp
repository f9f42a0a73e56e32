// Report list views with owner-drawn rows (the message viewer's list): row height from the owner,
// sorting by a header click, column widths dragged by their divider; and the check list of the
// checkpoint dialogs: three-state checks, disabled rows, a check change the owner refuses.
#include "platform/gfx/device.h"
#include "platform/ui/checklist.h"
#include "platform/ui/paint.h"
#include "platform/ui/tests/uitest.h"

#include <cstring>

using uitest::UiTest;

namespace {

// Each row of the fixture carries its index into this table as its lParam, so the table serves
// both as text and as sort key.
const char* const kTexts[] = {"warning", "error", "note", "fatal"};

// Receives the rows' lParam values, not their positions, and uses them as indexes into kTexts, so
// a sorted list may hold only values from 0 to 3. The order it gives is 1, 3, 2, 0.
int compareTexts(LPARAM a, LPARAM b, LPARAM) { return std::strcmp(kTexts[a], kTexts[b]); }

class OwnerDrawnListTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Set before makeDialog, so that the list can ask for the row height while it is being
        // created.
        uitest::log().handler = [this](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<INT_PTR> {
            if (m == WM_MEASUREITEM) {
                reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 18;
                return TRUE;
            }
            if (m == WM_DRAWITEM) {
                const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
                // The lParam identifies the row wherever sorting has moved it, so the order of
                // these entries is the order on screen.
                drawn.push_back(static_cast<int>(dis->itemData));
                tops.push_back(dis->rcItem.top);
                // The owner paints the row: the selected one in the highlight colour.
                HBRUSH b = CreateSolidBrush((dis->itemState & ODS_SELECTED) ? GetSysColor(COLOR_HIGHLIGHT)
                                                                            : RGB(250, 250, 240));
                FillRect(dis->hDC, &dis->rcItem, b);
                DeleteObject(b);
                return TRUE;
            }
            if (m != WM_NOTIFY) return std::nullopt;
            const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
            if (hdr->code == LVN_COLUMNCLICK) {
                const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lp);
                clicked.push_back(nm->iSubItem);
                // The list only reports the click; the owner does the sorting, from inside the
                // notification. The clicked column is recorded but does not affect the order.
                SendMessage(hdr->hwndFrom, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(compareTexts));
            }
            // Both header notifications reach the dialog. An end of tracking gets the prefix "end
            // ", so "1=100" and "end 1=100" are the change and the end of one drag.
            if (hdr->code == HDN_ITEMCHANGED || hdr->code == HDN_ENDTRACK) {
                const auto* nm = reinterpret_cast<const NMHEADER*>(lp);
                widths.push_back((hdr->code == HDN_ENDTRACK ? "end " : "") + std::to_string(nm->iItem) + "=" +
                                 std::to_string(nm->pitem->cxy));
            }
            return std::nullopt;
        };
        dlg = makeDialog({ui::control(
            "", 1000, WC_LISTVIEW, WS_TABSTOP | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, 0, 0, 220, 140)});
        list = GetDlgItem(dlg, 1000);
        const char* heads[] = {"Severity", "Origin", "Message Text"};
        for (int c = 0; c < 3; ++c) {
            LVCOLUMN col;
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.pszText = const_cast<char*>(heads[c]);
            // Three columns of 60 put the dividers at 60, 120 and 180, the positions the drags and
            // clicks below rely on.
            col.cx = 60;
            SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
        }
        for (int i = 0; i < 4; ++i) {
            LVITEM it;
            it.mask = LVIF_TEXT | LVIF_PARAM;
            it.iItem = i;
            it.pszText = const_cast<char*>(kTexts[i]);
            it.lParam = i;
            SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
        }
    }
    // Makes the list draw itself into a throwaway bitmap. The owner's handler runs during the
    // SendMessage, so drawn and tops are complete when this returns and hold this pass only.
    void paintAll() {
        drawn.clear();
        tops.clear();
        RECT client;
        GetClientRect(list, &client);
        HDC mem = plat::gfx::createMemoryDevice(client.right, client.bottom);
        SendMessage(list, WM_PRINTCLIENT, static_cast<WPARAM>(mem), PRF_CLIENT);
        DeleteDC(mem);
    }
    // One press, one move and one release, in the list's client coordinates. The single move means
    // that each drag produces one width change.
    void drag(int x0, int x1, int y) {
        SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y));
        SendMessage(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(x1), y));
        SendMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(x1), y));
    }
    HWND dlg = 0, list = 0;
    std::vector<int> drawn, tops, clicked;
    std::vector<std::string> widths;
};

TEST_F(OwnerDrawnListTest, RowsAreOwnerDrawnAtTheOwnersHeightAndSortByAHeaderClick) {
    paintAll();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), drawn);
    ASSERT_EQ(4u, tops.size());
    EXPECT_EQ(18, tops[1] - tops[0]);                                  // WM_MEASUREITEM's height
    // 90 is the middle of the second column, from 60 to 120 and well away from its dividers; a
    // height of 3 is within the header.
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(90, 3));  // on "Origin"
    SendMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(90, 3));
    EXPECT_EQ((std::vector<int>{1}), clicked);
    paintAll();
    EXPECT_EQ((std::vector<int>{1, 3, 2, 0}), drawn);  // error, fatal, note, warning
    DestroyWindow(dlg);
}

// A report whose rows do not all fit shows a vertical scroll bar over them, which follows the top
// row; once they fit again the bar goes.
TEST_F(OwnerDrawnListTest, AScrollBarShowsWhileTheRowsDoNotFit) {
    auto bar = [this] {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        GetScrollInfo(list, SB_VERT, &si);
        return si;
    };
    EXPECT_EQ(GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL, 0);
    // Adds 36 rows to the fixture's four, 40 in all. They are given no lParam of their own, and
    // this test does not sort.
    for (int i = 4; i < 40; ++i) {
        LVITEM it;
        it.mask = LVIF_TEXT;
        it.iItem = i;
        it.pszText = const_cast<char*>("more");
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
    }
    EXPECT_NE(GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL, 0);
    SCROLLINFO si = bar();
    // The scroll range counts rows from 0, so 40 rows end at 39, and nPage is the number of rows
    // shown at once.
    EXPECT_EQ(si.nMax, 39);
    EXPECT_GT(si.nPage, 1u);
    EXPECT_LT(si.nPage, 40u);
    SendMessage(list, WM_VSCROLL, SB_PAGEDOWN, 0);
    // One page down from the top makes the row after the first page the new top row, so the
    // position equals the page size.
    EXPECT_EQ(bar().nPos, static_cast<int>(si.nPage));
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL, 0);
    DestroyWindow(dlg);
}

TEST_F(OwnerDrawnListTest, ColumnWidthsFollowTheDividerAndNeverGoBelowZero) {
    drag(120, 160, 3);  // the border between Origin and Message Text
    // Column 1 started at 60 and its divider moved 40 to the right.
    EXPECT_EQ(100, SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0));
    drag(60, 0, 3);  // pulled past the left edge of Severity
    EXPECT_EQ(0, SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0));
    drag(1, 50, 3);  // a column of width 0 is pulled open again
    // The divider now lies at 0, on the left edge. Grabbing it at 1 must pick column 0, and the
    // width grows by the distance moved, 50 - 1.
    EXPECT_EQ(49, SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"1=100", "end 1=100", "0=0", "end 0=0", "0=49", "end 0=49"}), widths);
    EXPECT_TRUE(clicked.empty());  // dragging a divider is no column click
    DestroyWindow(dlg);
}

class CheckListTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Records the order of question, check change and selection change in one list, as the
        // tests compare the sequence and not just the counts.
        uitest::log().handler = [this](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<INT_PTR> {
            if (m == WM_COMMAND && HIWORD(wp) == CLBN_CHKCHANGE) events.push_back("changed");
            if (m == WM_COMMAND && HIWORD(wp) == LBN_SELCHANGE) events.push_back("sel");
            if (m != WM_NOTIFY) return std::nullopt;
            const auto* nm = reinterpret_cast<const NMCHECKLIST*>(lp);
            if (nm->hdr.code != CLN_CHECKCHANGING) return std::nullopt;
            events.push_back("asked " + std::to_string(nm->iItem) + " " + std::to_string(nm->uOldState) + "->" +
                             std::to_string(nm->uNewState));
            // The return value of a dialog procedure only says that the message was handled; the
            // answer itself goes through DWLP_MSGRESULT, where TRUE refuses the change.
            SetWindowLongPtr(dlg, DWLP_MSGRESULT, veto ? TRUE : FALSE);
            return TRUE;
        };
        dlg = makeDialog({ui::control("", 1008, WC_CHECKLIST, WS_TABSTOP | WS_VSCROLL, 0, 0, 150, 100)});
        list = GetDlgItem(dlg, 1008);
        for (const char* t : {"Schematics", "Libraries", "Netlists"})
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    }
    void clickBox(int row) {
        RECT r;
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        const LPARAM at = MAKELPARAM(8, static_cast<WORD>((r.top + r.bottom) / 2));
        // A high word of 1 means the point is on the check box, so the click cannot silently land
        // on the text. A failed ASSERT leaves only this helper, and the test goes on without the
        // click.
        ASSERT_EQ(1, HIWORD(static_cast<DWORD>(SendMessage(list, CLM_HITTEST, 0, at))));
        SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessage(list, WM_LBUTTONUP, 0, at);
    }
    // An error answer turns into a very large unsigned number here, so it matches none of the
    // three states.
    UINT check(int row) { return static_cast<UINT>(SendMessage(list, CLM_GETCHECK, static_cast<WPARAM>(row), 0)); }
    HWND dlg = 0, list = 0;
    bool veto = false;
    std::vector<std::string> events;
};

TEST_F(CheckListTest, ThreeStateChecksAndTheOwnersVeto) {
    SendMessage(list, CLM_SETCHECKSTYLE, BS_3STATE, 0);
    SendMessage(list, CLM_SETCHECK, 1, BST_INDETERMINATE);  // quiet
    EXPECT_TRUE(events.empty());
    // The row is not selected yet, so this click logs "sel" as well; the later clicks on the same
    // row do not.
    clickBox(1);  // partly checked -> unchecked
    EXPECT_EQ(BST_UNCHECKED, check(1));
    clickBox(1);
    EXPECT_EQ(BST_CHECKED, check(1));
    veto = true;  // the row holds items that must stay: the owner refuses
    clickBox(1);
    EXPECT_EQ(BST_CHECKED, check(1));
    SendMessage(list, WM_KEYDOWN, VK_SPACE, 0);  // Space on the selected row asks too
    EXPECT_EQ(BST_CHECKED, check(1));
    // The two refused attempts, by mouse and by Space, each leave a question of 1->0 with no
    // "changed" behind it. Under BS_3STATE the partly checked state is not offered again: 2 goes
    // to 0, 0 to 1 and 1 back to 0.
    EXPECT_EQ((std::vector<std::string>{"asked 1 2->0", "changed", "sel", "asked 1 0->1", "changed", "asked 1 1->0",
                                        "asked 1 1->0"}),
              events);
    // BS_AUTO3STATE cycles through the three states.
    veto = false;
    SendMessage(list, CLM_SETCHECKSTYLE, BS_AUTO3STATE, 0);
    std::vector<UINT> seen;
    for (int k = 0; k < 3; ++k) {
        clickBox(0);
        seen.push_back(check(0));
    }
    // Row 0 starts unchecked, so three clicks pass through 1 and 2 and return to 0.
    EXPECT_EQ((std::vector<UINT>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}), seen);
    DestroyWindow(dlg);
}

TEST_F(CheckListTest, DisabledRowsIgnoreTheMouseAndTheKeysStepOverThem) {
    SendMessage(list, CLM_ENABLE, 1, FALSE);
    EXPECT_FALSE(SendMessage(list, CLM_ISENABLED, 1, 0));
    // The hit test in clickBox still finds the box of a disabled row; it is the click that must
    // change neither the check nor the selection.
    clickBox(1);
    EXPECT_EQ(BST_UNCHECKED, check(1));
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_GETCURSEL, 0, 0));
    SendMessage(list, LB_SETCURSEL, 0, 0);
    SendMessage(list, WM_KEYDOWN, VK_DOWN, 0);
    // Down from row 0 passes the disabled row 1 and stops at 2.
    EXPECT_EQ(2, SendMessage(list, LB_GETCURSEL, 0, 0));
    // A selection change by key may or may not be reported here, but no check change may be asked
    // for or made.
    EXPECT_TRUE(events.empty() || events == std::vector<std::string>{"sel"});
    // The disabled row is drawn grey.
    RECT r, client;
    SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    GetClientRect(list, &client);
    HDC mem = plat::gfx::createMemoryDevice(client.right, client.bottom);
    SendMessage(list, WM_PRINTCLIENT, static_cast<WPARAM>(mem), PRF_CLIENT);
    plat::gfx::PixelView px;
    ASSERT_TRUE(plat::gfx::devicePixels(mem, px));
    // The pixel is taken at the place clickBox uses, 8 from the left and halfway down the row, so
    // it lies in the check box.
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), px.colorAt(8, (r.top + r.bottom) / 2));
    DeleteDC(mem);
    // Texts and data are the list box's.
    char buf[32];
    // LB_GETTEXT answers with the length without the terminating null, 9 for "Libraries"; the
    // disabled row can still be read.
    EXPECT_EQ(9, SendMessage(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buf)));
    EXPECT_STREQ("Libraries", buf);
    // Row 7 does not exist among the three, and the check messages report that with the list box's
    // own error value.
    EXPECT_EQ(LB_ERR, SendMessage(list, CLM_GETCHECK, 7, 0));
    DestroyWindow(dlg);
}

}  // namespace
