// The Text, Lines and General pages of the default display properties dialog, driven headless
// through the frame: the common value rule, writing into every selected layer, size clamping and
// the none entry.
#include "editor/dialogs/tests/layerfixture.h"

#include "editor/dialogs/displaypages.h"
#include "editor/draw/layers.h"
#include "platform/ui/comctl.h"
#include "platform/ui/backend.h"
#include "platform/ui/paint.h"

#include <cstdio>

namespace {

// Drives the display properties dialog without a screen. Each fixture test first scripts its
// answers on the responder, then calls runModalHwnd, which runs the scripted steps while the
// dialog is open and ends with the pressed button. Inside the steps a test selects layers, acts on
// page 0 (General), 1 (Lines) or 2 (Text), and reads the dialog's working copies; the shared layer
// table takes the edits only on OK. The DisplayPageRules tests open no dialog and check the page
// templates and the size clamp directly.
class DisplayPages : public LayerDialogsTest {
protected:
    // Selects the layers in the frame's list as the user's clicks do.
    static void selectLayers(HWND dlg, std::initializer_list<int> layers) {
        const int n = static_cast<int>(SendDlgItemMessage(dlg, idLayerList, LB_GETCOUNT, 0, 0));
        // Index -1 clears every row of a multiple-selection list, so the layers of an earlier call
        // do not stay selected. Rows are then matched by their item data, the layer number, and
        // not by position.
        SendDlgItemMessage(dlg, idLayerList, LB_SETSEL, FALSE, -1);
        for (int layer : layers)
            for (int i = 0; i < n; ++i)
                if (SendDlgItemMessage(dlg, idLayerList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == layer)
                    SendDlgItemMessage(dlg, idLayerList, LB_SETSEL, TRUE, i);
        // LB_SETSEL sends no notification to the parent, so LBN_SELCHANGE is sent by hand; without
        // it the pages would go on showing the previous selection.
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(idLayerList, LBN_SELCHANGE),
                    static_cast<LPARAM>(GetDlgItem(dlg, idLayerList)));
    }
    static std::string text(HWND page, int id) {
        char buffer[128] = {};
        GetDlgItemText(page, id, buffer, sizeof buffer);
        return buffer;
    }
    static void typeInto(HWND page, int id, const char* t) {
        SetDlgItemText(page, id, t);  // the edit control reports EN_CHANGE
    }
};

TEST_F(DisplayPages, SizesFollowTheCommonValueAndAreWrittenIntoEverySelectedLayer) {
    mgrDefaultDisplayProperties d;
    // Heights are hundredths of an inch, so 8 is 0.08 inch. The two layers start with different
    // sizes, which leaves the selection without a common value and both size fields blank.
    theLayers().layer(LAYER_TEXT1).info.FontHeight = 8;
    theLayers().layer(LAYER_TEXT2).info.FontHeight = 10;
    // Scripted before the run because the box comes up in the middle of it, when the 30 inches
    // typed below are clamped.
    responder->onMessageBox(IDOK, "Font size in inch must be between 0.01 and 22.75.");
    responder->onDialog("#106")
        .call([&](HWND dlg) {
            // A failed ASSERT leaves only this lambda; the scripted Cancel still follows and
            // closes the dialog.
            ASSERT_NE(nullptr, dynamic_cast<mgrDefaultDisplayPropertiesText*>(d.page(2)));
            selectLayers(dlg, {LAYER_TEXT1, LAYER_TEXT2});
            HWND page = d.page(2)->window;
            EXPECT_EQ("", text(page, idPageInches));
            EXPECT_EQ("", text(page, idPageMillimetres));
            const std::int32_t before = d.working(LAYER_TEXT1).timeStamp;
            typeInto(page, idPageInches, "0.12");
            EXPECT_EQ(12, d.working(LAYER_TEXT1).info.FontHeight);
            EXPECT_EQ(12, d.working(LAYER_TEXT2).info.FontHeight);
            // Typing in one unit refreshes the other: 0.12 inch x 25.4 = 3.048 mm.
            EXPECT_EQ("3.048", text(page, idPageMillimetres));
            // Equal stamps pass too, since the edit may fall within the same clock tick as the
            // reading before it.
            EXPECT_GE(d.working(LAYER_TEXT1).timeStamp, before);
            // Leaving the field with 30 inches clamps to 22.75 and says so.
            typeInto(page, idPageInches, "30");
            // No real focus moves here, so the notification for leaving the field is sent by hand.
            // It brings the clamp: 30 inches would be 3000, above the limit of 2275, so 22.75 is
            // written back to the field and to both layers.
            SendMessage(page, WM_COMMAND, MAKEWPARAM(idPageInches, EN_KILLFOCUS), 0);
            EXPECT_EQ("22.75", text(page, idPageInches));
            EXPECT_EQ(2275, d.working(LAYER_TEXT2).info.FontHeight);
            EXPECT_EQ(10, theLayers().layer(LAYER_TEXT2).info.FontHeight) << "the table waits for OK";
        })
        .press(idDisplayCancel);
    // The run returns 0 for Cancel and 1 for OK.
    EXPECT_EQ(0, d.runModalHwnd(0));
}

TEST_F(DisplayPages, BrowseWritesTheFaceAndTheClampedSizeIntoEverySelectedLayer) {
    mgrDefaultDisplayProperties d;
    LOGFONT chosen;
    std::snprintf(chosen.lfFaceName, sizeof chosen.lfFaceName, "%s", "DejaVu Sans Mono");
    // The size is given in tenths of a point: 2000 / 10 / 72 = 2.777 inches, rounded to 278
    // hundredths. That is below the limit of 2275, so it is kept.
    responder->onFontDialog(chosen, 2000);  // 200 points: 2.78 inches
    responder->onDialog("#106")
        .call([&](HWND dlg) {
            selectLayers(dlg, {LAYER_TEXT1, LAYER_REFDES});
            // The click opens the font dialog, which the responder answers before SendMessage
            // returns, so the results can be checked straight away.
            SendMessage(GetDlgItem(d.page(2)->window, idPageBrowse), BM_CLICK, 0, 0);
            for (int layer : {LAYER_TEXT1, LAYER_REFDES}) {
                EXPECT_EQ("DejaVu Sans Mono", d.working(layer).info.FontName);
                EXPECT_EQ(278, d.working(layer).info.FontHeight);
            }
            EXPECT_EQ("2.78", text(d.page(2)->window, idPageInches));
        })
        .press(idDisplayCancel);
    d.runModalHwnd(0);
}

TEST_F(DisplayPages, NonTextLayersDisableTheFontControls) {
    mgrDefaultDisplayProperties d;
    responder->onDialog("#106")
        .call([&](HWND dlg) {
            selectLayers(dlg, {LAYER_WIRE, LAYER_BUS});
            HWND page = d.page(2)->window;
            for (int id : {idPageBrowse, idPageFontName, idPageInches, idPageMillimetres, idPageTextColour})
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id))) << id;
            EXPECT_EQ("", text(page, idPageFontName));
            // Selecting a text layer in the same open dialog must bring the controls back, which
            // shows that their state is worked out anew at each selection.
            selectLayers(dlg, {LAYER_TEXT1});
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, idPageBrowse)));
            EXPECT_EQ(theLayers().layer(LAYER_TEXT1).info.FontName, text(page, idPageFontName));
        })
        .press(idDisplayCancel);
    d.runModalHwnd(0);
}

TEST_F(DisplayPages, TheNoneEntryTurnsFillOffInEverySelectedLayer) {
    mgrDefaultDisplayProperties d;
    // Both layers get the same fill and colour; if they differed, there would be no common entry
    // for the list to show.
    theLayers().layer(LAYER_SYMBOLS).info.Fill = 1;
    theLayers().layer(LAYER_PORT).info.Fill = 1;
    theLayers().layer(LAYER_PORT).info.FillColor = 0x00FF00;
    theLayers().layer(LAYER_SYMBOLS).info.FillColor = 0x00FF00;
    responder->onDialog("#106")
        .call([&](HWND dlg) {
            selectLayers(dlg, {LAYER_SYMBOLS, LAYER_PORT});
            HWND page = d.page(1)->window;
            HWND fill = GetDlgItem(page, idPageFill);
            const int green = static_cast<int>(SendMessage(fill, CB_GETCURSEL, 0, 0));
            // Entry 0 is None, so a colour has an index above 0, and an empty selection (-1) fails
            // as well.
            EXPECT_GT(green, 0) << "the common colour shows";
            SendMessage(fill, CB_SETCURSEL, 0, 0);  // None
            // CB_SETCURSEL does not notify the parent, so the change is reported by hand, here and
            // for the width below.
            SendMessage(page, WM_COMMAND, MAKEWPARAM(idPageFill, CBN_SELCHANGE), static_cast<LPARAM>(fill));
            EXPECT_EQ(0, d.working(LAYER_SYMBOLS).info.Fill);
            EXPECT_EQ(0, d.working(LAYER_PORT).info.Fill);
            EXPECT_EQ(0, SendMessage(fill, CB_GETCURSEL, 0, 0)) << "the page shows None";
            // A width chosen is written as the line width of both.
            HWND width = GetDlgItem(page, idPageWidth);
            // In this list the entry's index is the width itself: entry 4 gives a LineWidth of 4.
            SendMessage(width, CB_SETCURSEL, 4, 0);
            SendMessage(page, WM_COMMAND, MAKEWPARAM(idPageWidth, CBN_SELCHANGE), static_cast<LPARAM>(width));
            EXPECT_EQ(4, d.working(LAYER_PORT).info.LineWidth);
            EXPECT_EQ(4, d.working(LAYER_SYMBOLS).info.LineWidth);
        })
        .press(idDisplayOk);
    EXPECT_EQ(1, d.runModalHwnd(0));
    // The table held 1 before the run, so 0 here shows that OK copied the working layers into it.
    EXPECT_EQ(0, theLayers().layer(LAYER_PORT).info.Fill);
}

TEST_F(DisplayPages, GeneralSwitchesAreThreeStateAndFixedLayersCannotChange) {
    mgrDefaultDisplayProperties d;
    // Hides the bus while the wire stays shown, so that selecting both gives a mixed Display box;
    // Print is alike for both and shows a plain check.
    theLayers().layer(LAYER_BUS).display = 0;
    responder->onDialog("#106")
        .call([&](HWND dlg) {
            HWND page = d.page(0)->window;
            selectLayers(dlg, {LAYER_GRID});
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, idPageDisplay)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, idPagePrint)));
            selectLayers(dlg, {LAYER_WIRE, LAYER_BUS});
            EXPECT_EQ(BST_INDETERMINATE, IsDlgButtonChecked(page, idPageDisplay));
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page, idPagePrint));
            // A click on the mixed box turns the switch on for both layers, and the next click
            // turns it off for both. The mixed state is only shown, not reached by these clicks.
            SendMessage(GetDlgItem(page, idPageDisplay), BM_CLICK, 0, 0);
            EXPECT_EQ(1, d.working(LAYER_BUS).display);
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page, idPageDisplay));
            SendMessage(GetDlgItem(page, idPageDisplay), BM_CLICK, 0, 0);
            EXPECT_EQ(0, d.working(LAYER_WIRE).display);
            EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(page, idPageDisplay));
        })
        .press(idDisplayCancel);
    d.runModalHwnd(0);
}

// The frame's template is drawn in fixed dialog units: its tab leaves a page 195 x 150 units, and
// dialog units follow the font, so a page that fits at one font fits at all.
TEST(DisplayPageRules, EveryPageFitsTheFramesTabAtEveryFont) {
    for (int em : {0, 13, 20}) {
        // Reset in each round, or the font of the round before would still be set; em 0 sets none
        // and measures with the template's own font.
        ui::resetForTests();
        if (em) ui::setScreenDialogFont("DejaVu Sans", em);
        for (const dlglayout::dialogLayout& page : displayPageLayouts()) {
            const ui::DialogTemplate t = displayPageTemplate(page);
            EXPECT_LE(t.rect.cx, 195) << page.name << " at " << em;
            EXPECT_LE(t.rect.cy, 150) << page.name << " at " << em;
            // Compared exactly, so a caption or frame style fails too: the page has to sit inside
            // the tab as a plain child.
            EXPECT_EQ(WS_CHILD | DS_CONTROL, t.style);
            // The caption travels as the text of the template's last control, so that control has
            // to stay last.
            EXPECT_EQ(page.caption, t.controls.back().text) << "the tab's caption";
        }
    }
    ui::resetForTests();
}

// The registered pages are the laid-out ones over the frame's plain ones, laid out at the dialog font
// of their first use: a font set after the registration is the one the pages are measured at.
TEST(DisplayPageRules, RegisteredPagesAreLaidOutAtTheFontOfTheirFirstUse) {
    ui::resetForTests();
    const HINSTANCE instance = ui::createResourceModule("displaypages");
    registerDisplayDialogResources(instance);
    // Registered after the frame's resources so that these pages take the place of the plain ones
    // of the same name.
    registerDisplayPages(instance);
    // Set between registration and the first lookup on purpose: pages measured at registration
    // would have the sizes of the earlier font and differ from the wanted ones below.
    ui::setScreenDialogFont("DejaVu Sans", 20);
    for (const dlglayout::dialogLayout& page : displayPageLayouts()) {
        const ui::DialogTemplate wanted = displayPageTemplate(page);
        // This lookup is the first use, the moment at which the page is laid out.
        const ui::DialogTemplate* found = ui::findDialog(instance, page.name.c_str());
        ASSERT_NE(nullptr, found) << page.name;
        EXPECT_EQ(wanted.rect.cx, found->rect.cx) << page.name;
        EXPECT_EQ(wanted.rect.cy, found->rect.cy) << page.name;
        EXPECT_EQ(wanted.style, found->style) << page.name;
        ASSERT_EQ(wanted.controls.size(), found->controls.size()) << page.name;
        EXPECT_EQ(page.caption, found->controls.back().text) << page.name << ": the tab's caption";
    }
    ui::resetForTests();
}

// The limits are 1 and 2275 hundredths, that is 0.01 and 22.75 inches: 0 rises to 1 and 3000 drops
// to 2275. The flag is still true when 12 is passed, so the last check shows that the function
// also clears it and does not only set it.
TEST(DisplayPageRules, ClampingAndCheckStates) {
    bool clamped = false;
    EXPECT_EQ(1, clampFontSize(0, &clamped));
    EXPECT_TRUE(clamped);
    EXPECT_EQ(2275, clampFontSize(3000, &clamped));
    EXPECT_TRUE(clamped);
    EXPECT_EQ(12, clampFontSize(12, &clamped));
    EXPECT_FALSE(clamped);
}

}  // namespace
