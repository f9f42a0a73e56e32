// The owner-drawn line combos: their entries and values, the nearest width, and what an entry
// draws (bars as high as twice the width, dashes with gaps, arrowheads where the ends say).
#include "editor/dialogs/tests/dlgfixture.h"

#include "editor/dialogs/linecombos.h"
#include "editor/foundation/cfgcatalogue.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/comctl.h"
#include "platform/ui/paint.h"

#include <algorithm>

namespace {

// Draws combo entries into an offscreen picture and checks them by counting black pixels. The
// fixture keeps an owner window; a test makes a combo in it, attaches the control to its
// lineSampleCombo object and then calls fill. drawEntry calls drawItem directly with a hand-made
// DRAWITEMSTRUCT, so neither a drop-down nor a paint message is needed. Ink per row gives the
// thickness of a line and ink per column shows where an arrowhead sits.
class LineCombos : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        InitCommonControls();
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "LineComboOwner";
        RegisterClass(&wc);
        owner = CreateWindowEx(0, "LineComboOwner", "owner", WS_POPUP, 0, 0, 300, 300, 0, 0, 0, nullptr);
    }
    void TearDown() override {
        // Destroying the owner also destroys the combos made in it, since they are its child
        // windows.
        DestroyWindow(owner);
        DialogsTest::TearDown();
    }
    // Returns the control's handle for tests that send it messages. The object is attached here
    // but left empty: the caller calls fill afterwards.
    HWND makeCombo(lineSampleCombo& c, int id) {
        HWND h = CreateWindowEx(0, WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 10,
                                10, 120, 200, owner, static_cast<HMENU>(id), 0, nullptr);
        c.attach(h);
        return h;
    }
    HWND owner = 0;
};

// An entry drawn into a 120 x 24 picture: black pixels per row and column, and the whole picture.
struct picture {
    std::vector<int> rows = std::vector<int>(24), columns = std::vector<int>(120);
    int black = 0;
    COLORREF corner = 0;
};

// Plays the part of the control asking its owner to draw one row, then counts the result. The
// sizes here must agree with those of picture.
picture drawEntry(const lineSampleCombo& combo, int index, bool selected = false) {
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 120, 24);
    HGDIOBJ old = SelectObject(dc, bmp);
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_COMBOBOX;
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = selected ? ODS_SELECTED : 0;
    dis.hwndItem = combo.handle();
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, 120, 24};
    // The row's value travels as the item data, as it would in a real draw request.
    dis.itemData = static_cast<ULONG_PTR>(combo.valueAt(index));
    combo.drawItem(&dis);
    picture p;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 120; ++x)
            if (GetPixel(dc, x, y) == RGB(0, 0, 0)) {
                ++p.rows[static_cast<std::size_t>(y)];
                ++p.columns[static_cast<std::size_t>(x)];
                ++p.black;
            }
    p.corner = GetPixel(dc, 0, 0);
    // A bitmap must not be deleted while selected into a device context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(0, screen);
    return p;
}

// For a horizontal line this is its thickness in pixels.
int rowsWithInk(const picture& p) {
    return static_cast<int>(std::count_if(p.rows.begin(), p.rows.end(), [](int n) { return n > 0; }));
}

TEST_F(LineCombos, WidthEntriesAreTheFiveWidthsDrawnAsBarsTwiceTheirValue) {
    CWidthCombo widths;
    makeCombo(widths, 1011);
    widths.fill();
    ASSERT_EQ(5, widths.count());
    EXPECT_EQ(lineWidthChoices(), (std::vector<int>{widths.valueAt(0), widths.valueAt(1), widths.valueAt(2),
                                                    widths.valueAt(3), widths.valueAt(4)}));
    EXPECT_EQ(cfg_VERYTHICKLINESIZE.value, widths.valueAt(4));
    for (int i = 0; i < 5; ++i) {
        const picture p = drawEntry(widths, i);
        // A width of 0 still has to show, hence at least one row; a width of 3 gives 6.
        EXPECT_EQ(std::max(1, 2 * widths.valueAt(i)), rowsWithInk(p)) << i;
        EXPECT_EQ(118, *std::max_element(p.rows.begin(), p.rows.end())) << "the sample spans the item less 2";
        EXPECT_EQ(GetSysColor(COLOR_WINDOW), p.corner);
    }
    EXPECT_EQ(3, widths.selectNearest(3));
    EXPECT_EQ(3, widths.selectedValue());
    // The bars above fit into 24 rows, so no width exceeds 12 and 40 lies beyond them all; the
    // last entry is taken.
    EXPECT_EQ(4, widths.selectNearest(40));
    // Selected: the entry is inverted, the bar shows in the window colour on black.
    const picture selected = drawEntry(widths, 4, true);
    // The count below takes the inverted background as black, which holds only for a white window
    // colour.
    if (GetSysColor(COLOR_WINDOW) == RGB(255, 255, 255)) {
        EXPECT_EQ(RGB(0, 0, 0), selected.corner);
        // All 2880 pixels are black except the bar, 118 wide and twice the width high.
        EXPECT_EQ(120 * 24 - 118 * std::max(1, 2 * widths.valueAt(4)), selected.black);
    }
}

TEST_F(LineCombos, StylesDrawSolidDashedAndDottedLines) {
    CLineStyleCombo styles;
    makeCombo(styles, 1012);
    styles.fill();
    ASSERT_EQ(3, styles.count());
    const picture solid = drawEntry(styles, 0), dashed = drawEntry(styles, 1), dotted = drawEntry(styles, 2);
    EXPECT_EQ(1, rowsWithInk(solid));
    // The bound leaves a few pixels of margin at the ends; the dashed and dotted lines are only
    // compared with this one, not measured exactly.
    EXPECT_GE(solid.black, 115);
    EXPECT_LT(dashed.black, solid.black);
    EXPECT_GT(dashed.black, 0);
    EXPECT_LT(dotted.black, solid.black);
    EXPECT_GT(dotted.black, 0);
    EXPECT_EQ(2, styles.selectValue(2));
    // A value the list lacks is not replaced by a near one: the selection is cleared, so the style
    // chosen before is gone as well.
    EXPECT_EQ(-1, styles.selectValue(7));
    EXPECT_EQ(-1, styles.selectedValue());
}

TEST_F(LineCombos, ArrowheadsShowTheirTypeAndEnds) {
    CArrowHeadTypeCbo types;
    makeCombo(types, 1015);
    types.fill();
    ASSERT_EQ(4, types.count());
    EXPECT_EQ(1, types.valueAt(0));
    const picture filled = drawEntry(types, 0), hollow = drawEntry(types, 3), open = drawEntry(types, 2);
    EXPECT_GT(filled.black, hollow.black) << "a filled head";
    EXPECT_GT(rowsWithInk(filled), 5) << "the head is wider than the shaft";
    EXPECT_GT(rowsWithInk(open), 5);

    CArrowHeadStyleCbo ends;
    makeCombo(ends, 1014);
    ends.fill();
    // The values differ from the row numbers: row 0, the plain line, has the value 4. Code that
    // stores a choice must go through valueAt.
    EXPECT_EQ((std::vector<int>{4, 1, 2, 3}),
              (std::vector<int>{ends.valueAt(0), ends.valueAt(1), ends.valueAt(2), ends.valueAt(3)}));
    const picture plain = drawEntry(ends, 0), start = drawEntry(ends, 1), end = drawEntry(ends, 2),
                  both = drawEntry(ends, 3);
    EXPECT_EQ(1, rowsWithInk(plain));
    // The heads take a third of the width at either end.
    auto inkLeft = [](const picture& p) { return p.columns[30]; };
    auto inkRight = [](const picture& p) { return p.columns[90]; };
    EXPECT_GT(inkLeft(start), 1);
    EXPECT_EQ(1, inkRight(start));
    EXPECT_GT(inkRight(end), 1);
    EXPECT_EQ(1, inkLeft(end));
    EXPECT_GT(inkLeft(both), 1);
    EXPECT_GT(inkRight(both), 1);
}

TEST_F(LineCombos, EntriesGrowWithTheControlsFont) {
    CWidthCombo widths;
    HWND h = makeCombo(widths, 1011);
    MEASUREITEMSTRUCT mis;
    widths.measureItem(&mis);
    EXPECT_GE(static_cast<int>(mis.itemHeight), lineSampleCombo::kItemHeight);
    HFONT big = CreateFont(-30, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
    SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(big), FALSE);
    widths.measureItem(&mis);
    EXPECT_GT(static_cast<int>(mis.itemHeight), lineSampleCombo::kItemHeight);
    // The control does not own its font, so it is taken back before the font is deleted.
    SendMessage(h, WM_SETFONT, 0, FALSE);
    DeleteObject(big);
}

}  // namespace
