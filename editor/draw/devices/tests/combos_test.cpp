// The owner-drawn colour and arrow-head combos.
#include <gtest/gtest.h>

#include "editor/draw/devices/combos.h"
#include "editor/draw/devices/displaydlg.h"
#include "editor/draw/devices/markercolor.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/appshell.h"
#include "editor/draw/devices/tests/devtest.h"
#include "platform/gfx/device.h"
#include "platform/ui/comctl.h"
#include "platform/ui/paint.h"

namespace {

// Gives each test a fresh parent window with an owner-drawn drop-down list, which the test
// attaches to the combo class it examines.
class Combos : public devtest::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // The control classes must be registered before the combo box is created below.
        InitCommonControls();
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "ComboTestParent";
        RegisterClass(&wc);
        parent = CreateWindowEx(0, "ComboTestParent", "", WS_POPUP, 0, 0, 300, 200, 0, 0, 0, nullptr);
        // CBS_HASSTRINGS makes the list keep the item texts even though the program draws the
        // items itself.
        combo = CreateWindowEx(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 10,
                               10, 150, 120, parent, static_cast<HMENU>(100), 0, nullptr);
    }
    HWND parent = 0, combo = 0;
};

TEST_F(Combos, ColourEntriesAndSelection) {
    ASSERT_NE(0u, combo);
    CColorCombo c;
    COLORREF got = 0x123456;
    char name[16] = "unchanged";
    c.attach(combo);
    // An empty list has no selection, so -1 comes back and the preset values prove that neither
    // output was written.
    EXPECT_EQ(-1, c.getSelected(&got, name, sizeof name));  // nothing yet: outputs untouched
    EXPECT_EQ(0x123456u, got);
    EXPECT_STREQ("unchanged", name);
    c.fill();
    EXPECT_EQ(5, static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0)));
    // The buffer length of 4 leaves room for three characters and the terminator.
    EXPECT_EQ(0, c.getSelected(&got, name, 4));
    EXPECT_EQ(RGB(0, 0, 0), got);
    EXPECT_STREQ("Bla", name);  // cut to len - 1
    EXPECT_EQ(3, c.indexOfColour(RGB(0, 0, 255)));
    EXPECT_EQ(-1, c.indexOfColour(RGB(1, 2, 3)));
    // Five entries have indices 0 to 4, so 5 is the first one out of range.
    EXPECT_EQ(-1, c.colourAt(5, &got));
    // Emptied first, so that the count of 16 covers the basic colours alone.
    c.resetContent();
    c.fillBasicColours();
    ASSERT_EQ(16u, c.entries().size());
    EXPECT_EQ(RGB(128, 0, 0), c.entries()[1].colour);
    EXPECT_EQ(RGB(255, 255, 255), c.entries()[15].colour);
    EXPECT_EQ(CColorCombo::kindSwatch, c.entries()[0].kind);
    CColorCombo detached;
    // Without an attached window the result is -2, distinct from the -1 used for a failed lookup.
    EXPECT_EQ(-2, detached.addColor(0, "x", 3));
}

// Selection inverts the row but must leave the swatch alone, or the user would see the wrong
// colour for the chosen item.
TEST_F(Combos, ASelectedItemKeepsItsSwatchColour) {
    CColorCombo c;
    c.attach(combo);
    c.fill();
    // An off-screen bitmap exactly as large as the item rectangle, so that single pixels can be
    // read back.
    HDC mem = plat::gfx::createMemoryDevice(120, 18);
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_COMBOBOX;
    item.itemID = 1;  // Red
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = ODS_SELECTED;
    item.hDC = mem;
    item.rcItem = RECT{0, 0, 120, 18};
    c.drawItem(&item);
    plat::gfx::PixelView px;
    ASSERT_TRUE(plat::gfx::devicePixels(mem, px));
    EXPECT_EQ(RGB(255, 0, 0), px.colorAt(5, 9));  // the swatch
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // The point near the right edge lies outside the swatch and shows the row background: each
    // channel of the window colour subtracted from 255, so white turns black.
    EXPECT_EQ(RGB(255 - GetRValue(window), 255 - GetGValue(window), 255 - GetBValue(window)), px.colorAt(115, 1));
    DeleteDC(mem);
}

// The table runs through the lengths for one width before moving to the next width, from 6 by 6 to
// 10 by 10.
TEST_F(Combos, ArrowHeadSizes) {
    CArrowHeadSizeCbo a;
    a.attach(combo);
    const arrowSize* t = CArrowHeadSizeCbo::table();
    EXPECT_EQ(6, t[0].width);
    EXPECT_EQ(6, t[0].length);
    EXPECT_EQ(6, t[1].width);
    EXPECT_EQ(8, t[1].length);
    EXPECT_EQ(10, t[8].width);
    EXPECT_EQ(10, t[8].length);
    a.fill();
    arrowSize s{};
    ASSERT_TRUE(a.getSelection(&s));
    EXPECT_EQ(6, s.width);
    a.select(8, 10);
    // Width 8 is the second group of three and length 10 its third entry: 1 * 3 + 2 = 5.
    EXPECT_EQ(5, static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)));
    // An unknown size selects the first entry instead of leaving the list without a selection.
    a.select(7, 7);  // not in the table
    EXPECT_EQ(0, static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)));
    MEASUREITEMSTRUCT m;
    a.measureItem(&m);
    EXPECT_EQ(20u, m.itemHeight);
}

}  // namespace

namespace {

// Reuses the windows of Combos under a suite name of its own.
class MarkerColours : public Combos {};

TEST_F(MarkerColours, NoneThenTheConfiguredTraceColours) {
    // The setting is global, so it is saved here and put back at the end for the tests that
    // follow.
    const int kept = cfg_NUMTRACECOLORS.value;
    // Pairs of configured and shown counts: 3 is used as it is, while 20 is capped at 12.
    for (auto [configured, shown] : {std::pair{3, 3}, std::pair{20, 12}}) {
        cfg_NUMTRACECOLORS.value = configured;
        COstleColorCombo c;
        c.attach(combo);
        c.fill();
        // One more than the colours shown, because "None" occupies item 0.
        ASSERT_EQ(static_cast<std::size_t>(shown + 1), c.entries().size()) << configured;
        EXPECT_EQ("None", c.entries()[0].name);
        EXPECT_EQ(CColorCombo::kindName, c.entries()[0].kind);
        EXPECT_EQ("BRIGHTGREEN", c.entries()[1].name);
        EXPECT_EQ(CColorCombo::kindSwatch, c.entries()[1].kind);
        char name[32] = "x";
        COLORREF colour = 0;
        // "None" is a valid selection with index 0, but its name is returned as an empty string.
        EXPECT_EQ(0, c.getSelectedColour(&colour, name, sizeof name));  // "None"
        EXPECT_STREQ("", name);
        c.selectNextColour();  // nothing from "None"
        EXPECT_EQ(0, static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)));
        // With "None" at 0 the colours take items 1 to shown, which makes shown the index of the
        // last one.
        SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(shown), 0);
        c.selectNextColour();  // the last wraps to item 1
        EXPECT_EQ(1, c.getSelectedColour(&colour, name, sizeof name));
        EXPECT_STREQ("BRIGHTGREEN", name);
    }
    cfg_NUMTRACECOLORS.value = kept;
}

// OK stores the list index in selected, while Cancel leaves it at -1 even though an item had been
// picked.
TEST_F(MarkerColours, TheDialogKeepsTheChosenIndexOnOk) {
    registerDisplayDialogResources(resourceModule());
    mgrMarkerColor d;
    // The answer is scripted before the dialog opens, because runModalHwnd does not return until
    // the dialog closes.
    responder->onDialog("#153").select(idMarkerColourCombo, 2).press(IDOK);
    d.runModalHwnd(0);
    EXPECT_EQ(2, d.selected);
    mgrMarkerColor cancelled;
    responder->onDialog("#153").select(idMarkerColourCombo, 3).press(IDCANCEL);
    cancelled.runModalHwnd(0);
    EXPECT_EQ(-1, cancelled.selected);
}

// The list stands in for the template's placeholder: it is the first control the keyboard reaches,
// so arrow keys pick a colour as soon as the dialog opens.
TEST_F(MarkerColours, TheListIsTheFirstControlOfTheDialog) {
    // Registers the dialog resources before the dialog is run from them.
    registerDisplayDialogResources(resourceModule());
    mgrMarkerColor d;
    int first = 0;
    // The callback runs while the dialog is open. GetNextDlgTabItem with no starting control
    // returns the first tab stop, and the 0 in first would remain if the callback never ran.
    responder->onDialog("#153")
        .call([&](HWND dialog) { first = GetDlgCtrlID(GetNextDlgTabItem(dialog, 0, FALSE)); })
        .press(IDCANCEL);
    d.runModalHwnd(0);
    EXPECT_EQ(idMarkerColourCombo, first);
}

}  // namespace
