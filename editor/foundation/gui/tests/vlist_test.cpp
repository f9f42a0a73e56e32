#include "editor/foundation/gui/vlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <strings.h>

#include "editor/foundation/gui/dialog.h"
#include "editor/foundation/gui/tests/dlgtest.h"
#include "platform/ui/resources.h"

namespace {

constexpr int kListId = 401;

// An owner that serves its items itself, as the library browsers do: positional (key = position)
// or keyed (keys 10, 17, 24, ...), with or without telling its count. It records what the control
// tells it.
struct ModelOwner {
    bool keyed = false;
    bool answersCount = true;
    std::vector<std::string> texts;
    std::vector<int> gone;       // 1724: rows that left the window
    int allGone = 0;             // 1725
    int selChanges = 0;          // LBN_SELCHANGE from the control
    std::vector<UINT> requests;  // every request, in order
    HWND destroyOnRowGone = 0;   // a window the owner destroys when a row leaves

    explicit ModelOwner(int count) {
        char text[32];
        for (int i = 0; i < count; ++i) {
            std::snprintf(text, sizeof text, "Item %04d", i);
            texts.emplace_back(text);
        }
    }
    int count() const { return static_cast<int>(texts.size()); }
    int keyOf(int i) const { return keyed ? 10 + 7 * i : i; }
    int indexOf(int item) const {
        if (keyed) return item >= 10 && (item - 10) % 7 == 0 && (item - 10) / 7 < count() ? (item - 10) / 7 : -1;
        return item >= 0 && item < count() ? item : -1;
    }
    LRESULT give(vlistReq* r, int i) {
        if (i < 0 || i >= count()) {
            r->status = -1;
            return 1;
        }
        r->status = 0;
        r->key = keyOf(i);
        r->position = i;
        r->text = texts[static_cast<std::size_t>(i)].data();
        return 1;
    }
    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) {
        const bool request = msg >= 1624 && msg <= 1636;
        auto* r = request ? reinterpret_cast<vlistReq*>(lParam) : nullptr;
        if (request) requests.push_back(msg);
        const int item = r ? (keyed ? r->key : r->position) : -1;
        switch (msg) {
        case vlnFirst: return give(r, 0);
        case vlnLast: return give(r, count() - 1);
        case vlnPrevious: return give(r, indexOf(item) < 0 ? -1 : indexOf(item) - 1);
        case vlnNext: return give(r, indexOf(item) < 0 ? -1 : indexOf(item) + 1);
        case vlnAt: return give(r, indexOf(r->key));
        case vlnGetItem: return give(r, indexOf(item));
        case vlnFindSelect: {
            // The first item from the start, wrapping round, that begins with the text.
            const std::string wanted = reinterpret_cast<const char*>(r->aux);
            for (int n = 0; n < count(); ++n) {
                const int i = (std::max(0, r->position) + n) % count();
                if (strncasecmp(texts[static_cast<std::size_t>(i)].c_str(), wanted.c_str(), wanted.size()) == 0)
                    return give(r, i);
            }
            return give(r, -1);
        }
        case vlnCount:
            if (answersCount) {
                r->status = 0;
                r->position = count();
            }
            return 1;
        case vlnPercent: {
            const int p = r->key;
            return give(r, p <= 0 ? 0 : p >= 100 ? count() - 1 : p * count() / 100);
        }
        case vlnGetTextLength: {
            const int i = indexOf(item);
            return i < 0 ? -1 : static_cast<LRESULT>(texts[static_cast<std::size_t>(i)].size());
        }
        case vlnRowGone:
            gone.push_back(static_cast<int>(lParam));
            if (destroyOnRowGone) DestroyWindow(destroyOnRowGone);
            return 1;
        case vlnAllRowsGone: ++allGone; return 1;
        case WM_COMMAND:
            if (HIWORD(wParam) == LBN_SELCHANGE && LOWORD(wParam) == kListId) ++selChanges;
            return 0;
        default: return -2;
        }
    }
};

ModelOwner* theOwner = nullptr;

LRESULT ownerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (theOwner) {
        const LRESULT r = theOwner->handle(msg, wParam, lParam);
        if (r != -2) return r;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class VListTest : public dlgtest::DialogTest {
protected:
    void TearDown() override {
        if (owner) DestroyWindow(owner);  // the control frees its object with its window
        theOwner = nullptr;
        DialogTest::TearDown();
    }

    // The owner's window and a control of `rows` rows on it, started and loaded.
    void make(ModelOwner& model, int rows = 10, DWORD style = 0) {
        theOwner = &model;
        WNDCLASS wc;
        wc.lpfnWndProc = ownerProc;
        wc.lpszClassName = "VListTestOwner";
        RegisterClass(&wc);
        owner = CreateWindowEx(0, "VListTestOwner", "Browser", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 600, 0, 0,
                               0, nullptr);
        vlistClassAddUse(0);
        control = CreateWindowEx(0, vlistClassName, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10, 200, 100,
                                 owner, static_cast<HMENU>(kListId), 0, nullptr);
        ASSERT_NE(control, 0u);
        list = TrowVList::of(control);
        ASSERT_NE(list, nullptr);
        inner = list->innerList();
        rowHeight = static_cast<int>(SendMessage(control, vlmGetItemHeight, 0, 0));
        ASSERT_GT(rowHeight, 0);
        resize(rows);
        SendMessage(control, vlmStart, 0, 0);
        SendMessage(control, vlmReload, 0, 0);
        model.gone.clear();
        model.requests.clear();
    }
    void resize(int rows) { MoveWindow(control, 10, 10, 200, rows * rowHeight, TRUE); }

    // The texts of the rows on screen, as item numbers.
    std::vector<int> rows() const {
        std::vector<int> out;
        const int n = static_cast<int>(SendMessage(inner, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[64] = {};
            SendMessage(inner, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            out.push_back(std::atoi(text + 5));
        }
        return out;
    }
    static std::vector<int> range(int first, int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(first + i);
        return out;
    }
    int selectedRow() const { return static_cast<int>(SendMessage(inner, LB_GETCURSEL, 0, 0)); }
    int selection() const { return static_cast<int>(SendMessage(control, vlmGetCurSel, 0, 0)); }
    int barPosition() const { return GetScrollPos(inner, SB_VERT); }
    bool barShown() const { return (GetWindowLongPtr(inner, GWL_STYLE) & WS_VSCROLL) != 0; }
    void scroll(int code, int position = 0) {
        SendMessage(control, WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)), 0);
    }
    void key(UINT vk) { SendMessage(inner, WM_KEYDOWN, vk, 0); }
    LRESULT select(UINT how, int item) { return SendMessage(control, vlmSelect, how, item); }

    HWND owner = 0;
    HWND control = 0;
    HWND inner = 0;
    TrowVList* list = nullptr;
    int rowHeight = 0;
};

// ---- Positional items: 1,000 of them, 10 rows on screen -------------------------------------------

TEST_F(VListTest, StartAndReloadShowTheFirstPage) {
    ModelOwner model(1000);
    make(model);
    EXPECT_EQ(SendMessage(control, vlmVisibleRows, 0, 0), 10);
    EXPECT_EQ(SendMessage(control, vlmGetCount, 0, 0), 1000);
    EXPECT_FALSE(list->keyed());
    EXPECT_EQ(rows(), range(0, 10));
    EXPECT_EQ(selection(), -1);
    EXPECT_TRUE(barShown());
    EXPECT_EQ(barPosition(), 0);

    select(vlnAt, 4);
    const int before = model.allGone;
    EXPECT_EQ(SendMessage(control, vlmReload, 0, 0), 0);
    EXPECT_EQ(model.allGone, before + 1);  // the owner hears that every row went
    EXPECT_EQ(model.requests.back(), vlnNext);
    EXPECT_EQ(rows(), range(0, 10));
    EXPECT_EQ(selection(), -1);
    EXPECT_EQ(selectedRow(), -1);
}

TEST_F(VListTest, ThumbPositions) {
    ModelOwner model(1000);
    make(model);
    scroll(SB_THUMBPOSITION, 50);
    EXPECT_EQ(list->top(), 495);  // (1000 - 10 + 1) * 50 / 100
    EXPECT_EQ(rows(), range(495, 10));
    EXPECT_EQ(barPosition(), 49);
    // The same through the inner list's own bar.
    SendMessage(inner, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), 0);
    EXPECT_EQ(rows(), range(990, 10));
    EXPECT_EQ(list->top(), 990);
    EXPECT_EQ(barPosition(), 100);
    scroll(SB_THUMBPOSITION, 0);
    EXPECT_EQ(rows(), range(0, 10));
    EXPECT_EQ(barPosition(), 0);
    scroll(SB_THUMBPOSITION, 1);
    EXPECT_EQ(rows(), range(9, 10));
    EXPECT_EQ(barPosition(), 0);  // 9 * 100 / 991

    // A wide extent brings the horizontal bar, a narrow one takes it away.
    SendMessage(control, vlmSetHorizontalExtent, 1000, 0);
    EXPECT_EQ(SendMessage(control, vlmGetHorizontalExtent, 0, 0), 1000);
    EXPECT_NE(GetWindowLongPtr(inner, GWL_STYLE) & WS_HSCROLL, 0);
    SendMessage(control, vlmSetHorizontalExtent, 10, 0);
    EXPECT_EQ(GetWindowLongPtr(inner, GWL_STYLE) & WS_HSCROLL, 0);
    EXPECT_EQ(barPosition(), 0);
}

// The inner list's bar over 10,000 items: shown with the percentage range, and the wheel over the
// list moves its rows three lines a notch (half notches add up), loading them from the owner.
TEST_F(VListTest, WheelOverTheListMovesItsRowsAndBar) {
    ModelOwner model(10000);
    make(model);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(inner, SB_VERT, &si));
    EXPECT_TRUE(barShown());
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 100);
    EXPECT_EQ(si.nPos, 0);
    EXPECT_EQ(SendMessage(inner, LB_GETCOUNT, 0, 0), 10);  // only the rows on screen
    auto wheel = [&](int delta) {
        SendMessage(inner, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))), 0);
    };
    wheel(-120);
    EXPECT_EQ(rows(), range(3, 10));
    wheel(-60);
    EXPECT_EQ(rows(), range(3, 10));
    wheel(-60);
    EXPECT_EQ(rows(), range(6, 10));
    wheel(240);
    EXPECT_EQ(rows(), range(0, 10));
    wheel(120);  // at the start the rows stay
    EXPECT_EQ(rows(), range(0, 10));
    scroll(SB_THUMBTRACK, 50);
    wheel(-120 * 10);
    EXPECT_EQ(list->top(), 4995 + 30);
    EXPECT_EQ(barPosition(), 50);
    scroll(SB_BOTTOM);
    wheel(-120);
    EXPECT_EQ(rows(), range(9990, 10));
    EXPECT_EQ(barPosition(), 100);
}

// A short list's thumb is the share of its rows on screen: 10 of 30 rows take a page of 50 of the
// 20 rows' span, while the positions stay 0 to 100.
TEST_F(VListTest, ThumbIsTheShareOfTheRowsOnScreen) {
    ModelOwner model(30);
    make(model);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(inner, SB_VERT, &si));
    EXPECT_EQ(si.nPage, 50u);
    EXPECT_EQ(si.nMax, 149);
    scroll(SB_BOTTOM);
    EXPECT_EQ(barPosition(), 100);
    SendMessage(inner, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 50), 0);
    EXPECT_EQ(list->top(), 10);  // (30 - 10 + 1) * 50 / 100
    EXPECT_EQ(barPosition(), 47);
}

TEST_F(VListTest, LinesAtBothEnds) {
    ModelOwner model(1000);
    make(model);
    EXPECT_EQ(list->scrollUpOne(), -1);
    EXPECT_EQ(rows(), range(0, 10));
    scroll(SB_LINEDOWN);
    EXPECT_EQ(rows(), range(1, 10));
    EXPECT_EQ(model.gone, (std::vector<int>{0}));
    scroll(SB_LINEUP);
    EXPECT_EQ(rows(), range(0, 10));
    EXPECT_EQ(model.gone, (std::vector<int>{0, 10}));

    scroll(SB_BOTTOM);
    EXPECT_EQ(rows(), range(990, 10));
    model.gone.clear();
    EXPECT_EQ(list->scrollDownOne(), -1);  // one line down at the end keeps the page
    scroll(SB_LINEDOWN);
    EXPECT_EQ(rows(), range(990, 10));
    EXPECT_TRUE(model.gone.empty());
    EXPECT_EQ(barPosition(), 100);
    scroll(SB_TOP);
    EXPECT_EQ(rows(), range(0, 10));

    // Dragging past the bottom: the list box's timer moves the page while the last row is selected.
    select(vlnAt, 9);
    SendMessage(inner, WM_SYSTIMER, 0xFFF0, 0);
    EXPECT_EQ(rows(), range(1, 10));
    select(vlnAt, 1);
    SendMessage(inner, WM_SYSTIMER, 0xFFF0, 0);
    EXPECT_EQ(rows(), range(0, 10));
}

TEST_F(VListTest, PagesDownAndUp) {
    ModelOwner model(1000);
    make(model);
    scroll(SB_PAGEDOWN);
    EXPECT_EQ(rows(), range(10, 10));
    EXPECT_EQ(model.gone, range(0, 10));
    EXPECT_EQ(barPosition(), 1);  // 10 * 100 / 991
    EXPECT_EQ(SendMessage(control, vlmPageDown, 5, 0), 1);
    EXPECT_EQ(rows(), range(25, 10));
    scroll(SB_PAGEUP);
    EXPECT_EQ(rows(), range(15, 10));
    EXPECT_EQ(SendMessage(control, vlmPageUp, 90, 0), 1);  // stops at the first item
    EXPECT_EQ(rows(), range(0, 10));
    EXPECT_EQ(list->pageUp(0), -1);

    scroll(SB_THUMBPOSITION, 100);
    scroll(SB_PAGEDOWN);
    EXPECT_EQ(rows(), range(990, 10));
    EXPECT_EQ(list->pageDown(0), -1);
    SendMessage(control, vlmSetTopIndex, 0, 400);
    EXPECT_EQ(rows(), range(400, 10));
    EXPECT_EQ(SendMessage(control, vlmGetTopIndex, 0, 0), 400);
    SendMessage(control, vlmSetTopIndex, 0, 403);  // on the page: scrolled up to the top
    EXPECT_EQ(rows(), range(403, 10));
}

TEST_F(VListTest, KeysMoveTheSelection) {
    ModelOwner model(1000);
    make(model);
    key(VK_DOWN);  // nothing selected: arrows and paging do nothing
    EXPECT_EQ(selection(), -1);
    EXPECT_EQ(model.selChanges, 0);

    EXPECT_EQ(select(vlnAt, 500), 0);
    EXPECT_EQ(rows(), range(500, 10));
    EXPECT_EQ(selectedRow(), 0);
    key(VK_END);
    EXPECT_EQ(rows(), range(990, 10));
    EXPECT_EQ(selection(), 999);
    EXPECT_EQ(selectedRow(), 9);
    EXPECT_EQ(model.selChanges, 1);
    key(VK_HOME);
    EXPECT_EQ(rows(), range(0, 10));
    EXPECT_EQ(selection(), 0);
    EXPECT_EQ(selectedRow(), 0);
    key(VK_UP);  // the first item: nothing above it
    EXPECT_EQ(selection(), 0);

    key(VK_NEXT);  // row 0: to the last visible row
    EXPECT_EQ(selection(), 9);
    EXPECT_EQ(rows(), range(0, 10));
    key(VK_NEXT);  // the last row: a page on, the last row again
    EXPECT_EQ(rows(), range(9, 10));
    EXPECT_EQ(selection(), 18);
    key(VK_DOWN);  // the last row: one line on
    EXPECT_EQ(rows(), range(10, 10));
    EXPECT_EQ(selection(), 19);
    key(VK_PRIOR);  // the last row: to row 0
    EXPECT_EQ(selection(), 10);
    key(VK_PRIOR);  // row 0: a page back
    EXPECT_EQ(rows(), range(1, 10));
    EXPECT_EQ(selection(), 1);
    key(VK_UP);
    EXPECT_EQ(rows(), range(0, 10));
    EXPECT_EQ(selection(), 0);
    EXPECT_EQ(model.selChanges, 9);
}

// A letter typed in the list selects the next item beginning with it, wherever it is, and the owner
// hears of the new selection as of the other keys'; a letter nothing begins with changes nothing.
TEST_F(VListTest, TypedLetterSelectsTheNextItemAndTellsTheOwner) {
    ModelOwner model(1000);
    make(model);
    EXPECT_EQ(select(vlnAt, 500), 0);
    key('I');
    EXPECT_EQ(selection(), 501);
    EXPECT_EQ(model.selChanges, 1);
    key('Z');
    EXPECT_EQ(selection(), 501);
    EXPECT_EQ(model.selChanges, 1);
}

TEST_F(VListTest, SelectionScrolledOutAndBack) {
    ModelOwner model(1000);
    make(model);
    EXPECT_EQ(select(vlnAt, 3), 0);
    EXPECT_EQ(selectedRow(), 3);
    SetFocus(control);
    EXPECT_EQ(GetFocus(), inner);  // a visible row holds the selection: the inner list has the focus
    EXPECT_TRUE(list->flags() & TrowVList::flagHasFocus);

    scroll(SB_PAGEDOWN);
    EXPECT_EQ(rows(), range(10, 10));
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_EQ(selection(), 3);
    EXPECT_TRUE(list->flags() & TrowVList::flagKeepsFocus);
    EXPECT_EQ(GetFocus(), control);
    scroll(SB_LINEUP);
    scroll(SB_LINEUP);
    EXPECT_EQ(selectedRow(), -1);

    scroll(SB_PAGEUP);
    EXPECT_EQ(rows(), range(0, 10));
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_EQ(selection(), 3);
    EXPECT_FALSE(list->flags() & TrowVList::flagKeepsFocus);
    EXPECT_EQ(GetFocus(), inner);

    // Out of view, the keys start from the selected item.
    scroll(SB_THUMBPOSITION, 50);
    key(VK_DOWN);
    EXPECT_EQ(selection(), 4);
    EXPECT_EQ(rows(), range(4, 10));
    EXPECT_EQ(selectedRow(), 0);
}

// A selection out of view near the end: the page loaded around it ends at the last item, so the
// selection does not stand on its first row; the keys still move from the selection.
TEST_F(VListTest, KeysOnASelectionOutOfViewNeverMoveBackPastIt) {
    ModelOwner model(1000);
    make(model);
    struct Case {
        int selected;
        UINT vk;
        int expected;
    };
    const Case cases[] = {{997, VK_DOWN, 998}, {997, VK_RIGHT, 998}, {999, VK_DOWN, 999}, {997, VK_UP, 996},
                          {996, VK_NEXT, 999}, {999, VK_NEXT, 999},  {3, VK_DOWN, 4},     {500, VK_UP, 499}};
    for (const auto& c : cases) {
        EXPECT_EQ(select(vlnAt, c.selected), 0);
        scroll(SB_TOP);
        if (c.selected < 10) scroll(SB_BOTTOM);
        ASSERT_EQ(selectedRow(), -1) << c.selected;
        key(c.vk);
        EXPECT_EQ(selection(), c.expected) << c.selected << " key " << c.vk;
        EXPECT_GE(selectedRow(), 0) << c.selected << " key " << c.vk;
    }
}

TEST_F(VListTest, SelectRequests) {
    ModelOwner model(1000);
    make(model);
    EXPECT_EQ(select(vlnLast, 0), 0);
    EXPECT_EQ(selection(), 999);
    EXPECT_EQ(select(vlnNext, 999), -1);
    EXPECT_EQ(selection(), 999);
    EXPECT_EQ(select(vlnPrevious, 999), 0);
    EXPECT_EQ(selection(), 998);
    EXPECT_EQ(select(vlnFirst, 0), 0);
    EXPECT_EQ(selection(), 0);
    EXPECT_EQ(select(vlnNext, 0), 0);
    EXPECT_EQ(selection(), 1);
    EXPECT_EQ(select(vlnAt, 9), 0);
    EXPECT_EQ(select(vlnNext, 9), 0);  // the last row: one line down
    EXPECT_EQ(rows(), range(1, 10));
    EXPECT_EQ(selection(), 10);
    EXPECT_EQ(select(vlnAt, 1000), -1);
    EXPECT_EQ(select(vlnAt, -1), -1);  // -1 clears
    EXPECT_EQ(selection(), -1);
    EXPECT_EQ(selectedRow(), -1);

    vlistReq r;
    r.position = 7;
    EXPECT_EQ(SendMessage(control, vlmGetKey, 0, reinterpret_cast<LPARAM>(&r)), 7);
    char text[6];
    r.text = text;
    r.aux = sizeof text;
    EXPECT_EQ(SendMessage(control, vlmGetText, 0, reinterpret_cast<LPARAM>(&r)), 9);
    EXPECT_STREQ(text, "Item ");  // cut to the buffer
    EXPECT_EQ(SendMessage(control, vlmGetTextLength, 0, reinterpret_cast<LPARAM>(&r)), 9);
    RECT rect;
    r.aux = reinterpret_cast<std::intptr_t>(&rect);
    EXPECT_NE(SendMessage(control, vlmGetItemRect, 0, reinterpret_cast<LPARAM>(&r)), -1);
    r.position = 500;
    EXPECT_EQ(SendMessage(control, vlmGetItemRect, 0, reinterpret_cast<LPARAM>(&r)), -1);
}

TEST_F(VListTest, ShrinkingTellsOfEveryRemovedRow) {
    ModelOwner model(1000);
    make(model);
    scroll(SB_THUMBPOSITION, 50);
    model.gone.clear();
    resize(7);
    EXPECT_EQ(SendMessage(control, vlmVisibleRows, 0, 0), 7);
    EXPECT_EQ(rows(), range(495, 7));
    EXPECT_EQ(model.gone, (std::vector<int>{504, 503, 502}));

    resize(10);  // room again: the page is loaded anew at its top
    EXPECT_EQ(rows(), range(495, 10));

    // Without LBS_NOINTEGRALHEIGHT a height between rows is cut to whole rows.
    MoveWindow(control, 10, 10, 200, 8 * rowHeight + rowHeight / 2, TRUE);
    RECT client;
    GetClientRect(control, &client);
    EXPECT_EQ(client.bottom, 8 * rowHeight);
    EXPECT_EQ(rows(), range(495, 8));
}

// ---- Keyed items with an unknown total ------------------------------------------------------------

TEST_F(VListTest, KeyedItemsWithUnknownTotal) {
    ModelOwner model(200);
    model.keyed = true;
    model.answersCount = false;
    make(model);
    EXPECT_TRUE(list->keyed());
    EXPECT_EQ(SendMessage(control, vlmGetCount, 0, 0), -1);
    EXPECT_EQ(rows(), range(0, 10));
    EXPECT_EQ(SendMessage(control, vlmGetTopIndex, 0, 0), 10);  // the top row's key
    EXPECT_EQ(barPosition(), 50);

    scroll(SB_THUMBPOSITION, 50);  // the owner's item at half the list
    EXPECT_EQ(rows(), range(100, 10));
    EXPECT_EQ(model.requests.front(), vlnPercent);
    EXPECT_EQ(barPosition(), 50);
    scroll(SB_THUMBPOSITION, 100);
    EXPECT_EQ(rows(), range(190, 10));
    EXPECT_EQ(list->scrollDownOne(), -1);
    model.gone.clear();
    scroll(SB_LINEUP);
    EXPECT_EQ(rows(), range(189, 10));
    EXPECT_EQ(model.gone, (std::vector<int>{model.keyOf(199)}));  // keys, not positions

    EXPECT_EQ(select(vlnAt, model.keyOf(50)), 0);
    EXPECT_EQ(selection(), model.keyOf(50));
    EXPECT_EQ(rows(), range(50, 10));
    key(VK_DOWN);
    EXPECT_EQ(selection(), model.keyOf(51));
    scroll(SB_PAGEDOWN);
    EXPECT_EQ(selectedRow(), -1);
    scroll(SB_PAGEUP);
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(select(vlnPrevious, model.keyOf(120)), 0);  // off the page: loaded there first
    EXPECT_EQ(selection(), model.keyOf(119));
    EXPECT_EQ(select(vlnNext, model.keyOf(199)), -1);
    key(VK_HOME);
    EXPECT_EQ(selection(), model.keyOf(0));
    EXPECT_EQ(rows(), range(0, 10));
    EXPECT_EQ(SendMessage(control, vlmRecount, 0, 0), 1);
    EXPECT_EQ(rows(), range(0, 10));
}

TEST_F(VListTest, KeyedByStyleWithAKnownTotal) {
    ModelOwner model(50);
    model.keyed = true;
    make(model, 10, vlsKeyed);
    EXPECT_TRUE(list->keyed());
    EXPECT_EQ(SendMessage(control, vlmGetCount, 0, 0), 50);
    scroll(SB_THUMBPOSITION, 100);
    EXPECT_EQ(rows(), range(40, 10));
    EXPECT_EQ(barPosition(), 100);
    scroll(SB_THUMBPOSITION, 50);
    EXPECT_EQ(rows(), range(25, 10));
    EXPECT_EQ(list->top(), 20);  // (50 - 10 + 1) * 50 / 100
}

TEST_F(VListTest, FewItemsHideTheBar) {
    ModelOwner model(4);
    make(model);
    EXPECT_EQ(rows(), range(0, 4));
    EXPECT_FALSE(barShown());
    scroll(SB_BOTTOM);
    EXPECT_EQ(rows(), range(0, 4));  // the last page is the first
    ModelOwner none(0);
    DestroyWindow(owner);
    make(none, 10, LBS_DISABLENOSCROLL);
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(barShown());  // shown disabled
    SCROLLINFO si;
    si.fMask = SIF_POS;
    GetScrollInfo(inner, SB_VERT, &si);
    EXPECT_EQ(si.nPos, 0);
}

TEST_F(VListTest, OwnerMayDestroyTheControlWhileItScrolls) {
    ModelOwner model(20);
    make(model);
    model.destroyOnRowGone = control;
    scroll(SB_LINEDOWN);
    EXPECT_FALSE(IsWindow(control));
    EXPECT_EQ(model.gone, (std::vector<int>{0}));
}

TEST_F(VListTest, DestroyedControlAnswersNothing) {
    ModelOwner model(20);
    make(model);
    const int uses = vlistClassUses();
    DestroyWindow(control);
    EXPECT_EQ(TrowVList::of(control), nullptr);
    EXPECT_EQ(SendMessage(control, vlmGetCount, 0, 0), 0);
    vlistClassReleaseUse(0);
    EXPECT_EQ(vlistClassUses(), uses - 1);
}

// ---- The built-in item source, through a dialog ---------------------------------------------------

class VListDialogTest : public dlgtest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ui::registerDialog(ui::DialogTemplate{
            "DLGVLTEST",
            "Browser",
            {0, 0, 180, 120},
            {ui::control("", kListId, vlistClassName, WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 7, 7, 150, 80),
             ui::defPushButton("OK", IDOK, 7, 96, 50, 14)}});
        main = makeMainWindow();
        dlg.setTemplate("DLGVLTEST");
        dlg.run(main);
        ASSERT_NE(dlg.window, 0u);
        control = GetDlgItem(dlg.window, kListId);
        inner = TrowVList::of(control)->innerList();
    }
    void TearDown() override {
        if (IsWindow(dlg.window)) DestroyWindow(dlg.window);
        DialogTest::TearDown();
    }
    // The caller's array: freed as soon as the control has it.
    void setItems(const std::vector<const char*>& texts, int onlyEnabled = 0, int disabled = -1) {
        std::vector<choiceEntry> entries(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            entries[i].text = new char[std::strlen(texts[i]) + 1];
            std::strcpy(entries[i].text, texts[i]);
            entries[i].enabled = static_cast<int>(i) != disabled;
        }
        EXPECT_EQ(dlg.vlistSetItems(kListId, entries.data(), static_cast<int>(entries.size()), onlyEnabled), 1);
        for (choiceEntry& e : entries) delete[] e.text;
    }
    std::string selectedText() {
        char text[64];
        return dlg.vlistGetSelectedText(kListId, text, sizeof text) == 0 ? std::string(text) : std::string("<none>");
    }

    dialog dlg{1};
    HWND main = 0;
    HWND control = 0;
    HWND inner = 0;
};

TEST_F(VListDialogTest, TypeAheadWrapsAround) {
    setItems({"Alpha", "Beta", "Bravo", "Charlie", "Delta"});
    EXPECT_EQ(dlg.vlistCount(kListId), 5);
    EXPECT_EQ(dlg.vlistSelectString(kListId, "br"), 2);
    EXPECT_EQ(selectedText(), "Bravo");
    SendMessage(inner, WM_KEYDOWN, 'A', 0);  // nothing after Bravo: from the start
    EXPECT_EQ(selectedText(), "Alpha");
    SendMessage(inner, WM_KEYDOWN, 'B', 0);
    EXPECT_EQ(selectedText(), "Beta");
    SendMessage(inner, WM_KEYDOWN, 'B', 0);
    EXPECT_EQ(selectedText(), "Bravo");
    SendMessage(inner, WM_KEYDOWN, 'B', 0);  // Charlie sorts after "b": wraps to Beta
    EXPECT_EQ(selectedText(), "Beta");
    SendMessage(inner, WM_KEYDOWN, 'Z', 0);
    EXPECT_EQ(selectedText(), "Beta");
}

TEST_F(VListDialogTest, BuiltInItemsAreCopiesOfTheCallersTexts) {
    setItems({"one", "two", "three"}, 1, 1);  // only enabled entries: "two" is left out
    EXPECT_EQ(dlg.vlistCount(kListId), 2);
    char text[32];
    EXPECT_EQ(dlg.vlistGetText(kListId, text, sizeof text, 1), 5);
    EXPECT_STREQ(text, "three");
    EXPECT_EQ(dlg.vlistGetText(kListId, text, sizeof text, 2), -1);
    EXPECT_EQ(dlg.vlistSetCurSel(kListId, 1), 1);
    EXPECT_EQ(selectedText(), "three");
    EXPECT_EQ(dlg.vlistSetCurSel(kListId, -2), -1);
    EXPECT_EQ(dlg.vlistSetCurSel(kListId, -1), -1);
    EXPECT_EQ(selectedText(), "<none>");

    // The text length goes through the dialog to the built-in items.
    vlistReq r;
    r.controlId = kListId;
    r.dialog = dlg.window;
    r.position = 1;
    EXPECT_EQ(SendMessage(control, vlmGetTextLength, 0, reinterpret_cast<LPARAM>(&r)), 5);
    EXPECT_EQ(r.getCount(), 2);
    EXPECT_EQ(r.findString("T", 0), 1);
    EXPECT_STREQ(r.text, "three");
    EXPECT_EQ(r.getCurSel(), -1);  // found without selecting
    EXPECT_EQ(r.select(vlnFirst, 0), 0);
    EXPECT_EQ(r.getCurSel(), 0);
    EXPECT_EQ(r.getText(0, text, sizeof text), 3);
    EXPECT_STREQ(text, "one");
    EXPECT_EQ(r.reload(), 0);
    EXPECT_EQ(r.getCurSel(), -1);

    vlistReq missing;
    EXPECT_EQ(missing.getCount(), -1);
    EXPECT_EQ(missing.status, -1);
}

TEST_F(VListDialogTest, EmptyArrayLeavesTheListEmpty) {
    setItems({});
    EXPECT_EQ(dlg.vlistCount(kListId), 0);
    EXPECT_EQ(SendMessage(inner, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(GetWindowLongPtr(inner, GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_EQ(dlg.vlistSelectString(kListId, "a"), -1);
    EXPECT_EQ(selectedText(), "<none>");
    EXPECT_EQ(dlg.vlistSetItems(999, nullptr, 0, 0), 0);  // no such control
}

TEST_F(VListDialogTest, BuiltInSearchStopsEarlyInUnsortedItems) {
    TrowVList* list = TrowVList::of(control);
    list->setItems({"Delta", "Alpha", nullptr, "Apple"});
    EXPECT_EQ(list->findItem("a", 0), -1);  // "Delta" sorts after "a": the pass stops there
    EXPECT_EQ(list->findItem("a", 1), 1);
    EXPECT_EQ(list->findItem("a", 2), 3);  // null items are passed over
    EXPECT_EQ(list->findItem("ap", -1), -1);
    EXPECT_EQ(list->findItem("d", 1), 0);  // wraps to the items before the start
    EXPECT_EQ(list->findItem(nullptr, 0), -1);
}

}  // namespace
