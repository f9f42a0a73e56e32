// Text and Graphics Properties: the font-size and width rules, the changed and reset masks (Restore
// Defaults then OK), and both dialogs driven headless.
#include "editor/dialogs/tests/layerfixture.h"

#include "editor/dialogs/propdlg.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "platform/ui/comctl.h"

#include <cstdio>

namespace {

using PropertyDialogs = LayerDialogsTest;

// A typed size is stored as whole hundredths of an inch, and a part of a hundredth is dropped, not
// rounded: "0.125" is 12.5 hundredths and gives 12. The "0.29" row guards the conversion itself,
// because 0.29 * 100 in binary floating point falls just under 29 and a bare cast to int would
// give 28. Both ends of the range, 1 and 2275, are accepted. Text after the number, no text at
// all, or a number too large for a double counts as invalid, not as out of range.
TEST(FontSizes, InchesAreCheckedAndTakenInWholeHundredths) {
    const struct {
        const char* text;
        unsigned answer;
        int size;
    } cases[] = {{"0.125", 0, 12},
                 {" 0.125 ", 0, 12},
                 {"0.29", 0, 29},
                 {"0.01", 0, 1},
                 {"22.75", 0, 2275},
                 {"22.76", msgFontSizeRange, -1},
                 {"0", msgFontSizeRange, -1},
                 {"-1", msgFontSizeRange, -1},
                 {"0.125 in", msgFontSizeInvalid, -1},
                 {"", msgFontSizeInvalid, -1},
                 {"abc", msgFontSizeInvalid, -1},
                 {"1e400", msgFontSizeInvalid, -1}};
    for (const auto& c : cases) {
        // Starting from -1 lets the refused rows, which also expect -1, catch a check that reports
        // an error but still hands back a size.
        int size = -1;
        EXPECT_EQ(c.answer, checkInchText(c.text, &size)) << c.text;
        EXPECT_EQ(c.size, size) << c.text;
    }
}

// All three units meet in hundredths of an inch: 2.54 mm is 0.1 in, so 10, and 8 hundredths go
// back to 8 * 0.254 = 2.032 mm. Points are rounded to the nearest hundredth, unlike typed inches:
// 10 / 72 in is 13.9 hundredths and gives 14, and 12 / 72 in is 16.7 and gives 17.
TEST(FontSizes, MillimetresInchesAndPoints) {
    EXPECT_EQ(10, sizeFromMillimetres(2.54));
    EXPECT_EQ("0.10", inchText(sizeFromMillimetres(2.54)));
    EXPECT_EQ("0.08", inchText(8));
    EXPECT_EQ("2.032", millimetreText(8));
    EXPECT_EQ(14, sizeFromPointTenths(100));  // 10 points: 0.139 in
    EXPECT_EQ(17, sizeFromPointTenths(120));
}

// The values in the list equal their positions, so w can stand for both the record's width and the
// expected combo entry. The record keeps LineStyle 2 throughout; only what the controls show is
// forced to 0.
TEST(WidthRule, AWidthOtherThanTheThinnestForcesASolidLine) {
    const std::vector<int> widths = {0, 1, 2, 3, 4};
    displayInfo r;
    r.LineStyle = 2;
    for (int w : {1, 3, 4}) {
        r.LineWidth = w;
        const propertyControls c = showRecord(r, DM_ALL, propertyKind::graphic, widths);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(0, c.style) << w;
        EXPECT_FALSE(c.styleEnabled) << w;
    }
    // Back at the thinnest width the record's own style 2 shows again, so the forced solid line
    // was a matter of display and did not overwrite the record.
    r.LineWidth = 0;
    propertyControls c = showRecord(r, DM_ALL, propertyKind::graphic, widths);
    EXPECT_EQ(2, c.style);
    EXPECT_TRUE(c.styleEnabled);
    // A width between entries takes the nearest; a width outside the mask shows nothing.
    r.LineWidth = 7;
    EXPECT_EQ(4, showRecord(r, DM_ALL, propertyKind::graphic, widths).width);
    // The width is still 7 here, but with its mask bit cleared it is not a shared value and so
    // must not force a solid line: the style combo stays enabled even though it shows no entry.
    c = showRecord(r, DM_ALL & ~DM_LINEWIDTH & ~DM_LINESTYLE, propertyKind::graphic, widths);
    EXPECT_EQ(-1, c.width);
    EXPECT_EQ(-1, c.style);
    EXPECT_TRUE(c.styleEnabled);
    EXPECT_EQ(2, nearestValueIndex({0, 1, 2, 3, 4}, 2));
    // With no entries there is no nearest one, and -1 is the same "nothing selected" index that a
    // masked-out width gives.
    EXPECT_EQ(-1, nearestValueIndex({}, 2));
}

// A colour choice pairs a kind with a colour. A switched-off fill gives kind 1, and a switched-on
// frame gives kind 2 with its colour. With an empty mask the fill gives kind 0 instead, so "the
// items differ" stays distinct from "no fill", while the texts are left blank.
TEST(ShowRecord, SwitchedColoursAndTheNoColourEntry) {
    displayInfo r;
    r.Fill = 0;
    r.Frame = 1;
    r.FrameColor = 0x123456;
    const propertyControls c = showRecord(r, DM_ALL, propertyKind::text, {0, 1, 2, 3, 4});
    EXPECT_EQ((colourChoice{1, 0}), c.fill);
    EXPECT_EQ((colourChoice{2, 0x123456}), c.frame);
    const propertyControls none = showRecord(r, 0, propertyKind::text, {0, 1, 2, 3, 4});
    EXPECT_EQ((colourChoice{1, 0}), none.colour);
    EXPECT_EQ(0, none.fill.kind);
    EXPECT_EQ("", none.inches);
    EXPECT_EQ("", none.fontName);
}

TEST_F(PropertyDialogs, RestoreDefaultsThenOkResetsWhatWasNotTouchedAfterwards) {
    displayInfo record = theLayers().layer(LAYER_TEXT1).info;
    // The record is made to differ from the layer's defaults, so a restored value can be told from
    // one merely left alone.
    record.LineColor = 0x0000FF;
    record.FrameWidth = 0;
    propertyEdit e(propertyKind::text, record, DM_ALL, {LAYER_TEXT1});
    EXPECT_EQ(theLayers().layer(LAYER_TEXT1).description, e.layerText);
    propertyControls c = e.restoreDefaults();
    // After the restore the controls show the layer's colour, not the 0x0000FF placed in the
    // record.
    EXPECT_EQ((colourChoice{2, theLayers().layer(LAYER_TEXT1).info.LineColor}), c.colour);
    // The user then sets the frame width only.
    e.touched(idTextFrameWidth);
    c.width = 3;
    // touched() has to come before accept(): it takes the frame width out of the set to be reset,
    // so that the 3 chosen afterwards is applied as a change. An answer of 0 means that there is
    // no message to show.
    ASSERT_EQ(0u, e.accept(c, nullptr));
    EXPECT_EQ(DM_FRAMEWIDTH, e.changed);
    // A field is either changed or reset, not both. The text dialog's Restore Defaults covers the
    // bits in 0xFF82, and the one touched later leaves that set.
    EXPECT_EQ(0xFF82u & ~DM_FRAMEWIDTH, e.reset);
    EXPECT_EQ(3, e.result.FrameWidth);
    displayInfo out;
    displayMask changed = 0, reset = 0;
    // A dialog that has not been run still answers getResult with 1, and its changed mask is
    // empty.
    mgrTextProperties d(record, DM_ALL, {LAYER_TEXT1});
    EXPECT_EQ(1, d.getResult(&out, &changed, &reset));
    EXPECT_EQ(0u, changed);

    // Graphics: Restore Defaults covers 0x01fe; the colour chosen afterwards is applied.
    propertyEdit g(propertyKind::graphic, record, DM_ALL, {LAYER_ANN_GRAPHICS});
    c = g.restoreDefaults();
    g.touched(idGraphicColour);
    c.colour = {2, 0x00FF00};
    ASSERT_EQ(0u, g.accept(c, nullptr));
    EXPECT_EQ(DM_LINECOLOR, g.changed);
    EXPECT_EQ(0x01feu & ~DM_LINECOLOR, g.reset);
}

TEST_F(PropertyDialogs, OkMarksOnlyWhatDiffersAndNeverFillWithoutFill) {
    displayInfo record;
    record.LineColor = 0x0000FF;
    record.LineWidth = 2;
    record.ArrowEnds = 4;
    // With both flags false neither arrowheads nor fill may be edited. That is why the arrow ends
    // moved from 4 to 3 below, like the fill colour, leave the changed mask at 0.
    propertyEdit e(propertyKind::graphic, record, DM_ALL, {}, false, false);
    propertyControls c = e.initialControls();
    c.fill = {2, 0x00FF00};  // cannot happen on screen (the combo is disabled); ignored all the same
    c.arrowEnds = 3;
    ASSERT_EQ(0u, e.accept(c, nullptr));
    EXPECT_EQ(0u, e.changed);
    c.width = cfg_THICKLINESIZE.value;
    // The same edit is accepted a second time with another width, which shows that accept can be
    // repeated on controls altered since the last call.
    ASSERT_EQ(0u, e.accept(c, nullptr));
    EXPECT_EQ(DM_LINEWIDTH, e.changed);
    EXPECT_EQ(0u, e.changed & DM_FILL);

    // Items that did not share a colour: the first item's colour chosen is still applied to all.
    propertyEdit mixed(propertyKind::graphic, record, DM_ALL & ~DM_LINECOLOR, {});
    c = mixed.initialControls();
    // This is the very colour the record holds, so comparing the two would find no difference. The
    // cleared mask bit is what makes the choice count as a change.
    c.colour = {2, 0x0000FF};
    ASSERT_EQ(0u, mixed.accept(c, nullptr));
    EXPECT_EQ(DM_LINECOLOR, mixed.changed & DM_LINECOLOR);
}

TEST_F(PropertyDialogs, TextOkRefusesBadSizesAndTakesAQuarterOfAnEighth) {
    displayInfo record;
    record.FontHeight = 8;
    mgrTextProperties d(record, DM_ALL, {LAYER_TEXT1});
    // The box answers are queued in the order in which the script provokes them: first the range
    // message for 22.76, then the invalid input for "0.125 in". They and the dialog script must be
    // in place before runModalHwnd, which returns only once the dialog has closed.
    responder->onMessageBox(IDOK, "must be between 0.01 and 22.75");
    responder->onMessageBox(IDOK, "Invalid input for font size: 0.125 in");
    // The script follows the link between the two size fields: 2.54 typed as millimetres is 10
    // hundredths and rewrites the inches as 0.10. Each refused OK leaves the dialog open for the
    // next entry, and the last one, 0.125, is stored as 12.
    responder->onDialog("#159")
        .expectText(idTextInches, "0.08")
        .type(idTextMillimetres, "2.54")
        .expectText(idTextInches, "0.10")
        .type(idTextInches, "22.76")
        .press(idPropOk)
        .type(idTextInches, "0.125 in")
        .press(idPropOk)
        .call([](HWND dlg) { EXPECT_TRUE(IsWindowVisible(dlg)) << "still open"; })
        .type(idTextInches, "0.125")
        .press(idPropOk);
    EXPECT_EQ(idPropOk, d.runModalHwnd(0));
    displayInfo out;
    displayMask changed = 0, reset = 0;
    d.getResult(&out, &changed, &reset);
    EXPECT_EQ(12, out.FontHeight);
    EXPECT_EQ(DM_FONTHEIGHT, changed & DM_FONTHEIGHT);
    EXPECT_EQ(0u, changed & DM_FONTNAME);
    // Restore Defaults was not pressed, so nothing may be handed back as reset.
    EXPECT_EQ(0u, reset);

    mgrTextProperties cancelled(record, DM_ALL, {});
    responder->onDialog("#159").press(idPropCancel);
    EXPECT_EQ(idPropCancel, cancelled.runModalHwnd(0));
}

TEST_F(PropertyDialogs, BrowseTakesTheChosenFaceAndSizeAfterRestoreDefaults) {
    displayInfo record;
    record.FontName = "Arial";
    record.FontHeight = 8;
    mgrTextProperties d(record, DM_ALL, {LAYER_TEXT1});
    LOGFONT chosen;
    std::snprintf(chosen.lfFaceName, sizeof chosen.lfFaceName, "%s", "DejaVu Serif");
    // The size comes back from the font dialog in tenths of a point, apart from the LOGFONT: 120
    // is 12 points, 16.7 hundredths of an inch, shown as 0.17 and stored as 17.
    responder->onFontDialog(chosen, 120);  // 12 points
    responder->onDialog("#159")
        .press(idPropRestore)
        .press(idTextBrowse)
        .expectText(idTextFontName, "DejaVu Serif")
        .expectText(idTextInches, "0.17")
        .press(idPropOk);
    EXPECT_EQ(idPropOk, d.runModalHwnd(0));
    displayInfo out;
    displayMask changed = 0, reset = 0;
    d.getResult(&out, &changed, &reset);
    EXPECT_EQ("DejaVu Serif", out.FontName);
    EXPECT_EQ(17, out.FontHeight);
    EXPECT_EQ(DM_FONTNAME | DM_FONTHEIGHT, changed & (DM_FONTNAME | DM_FONTHEIGHT));
    // Browsing after a restore takes the face and the size out of the reset set; otherwise the
    // caller would be told both to apply them and to put them back to the defaults.
    EXPECT_EQ(0u, reset & (DM_FONTNAME | DM_FONTHEIGHT));
    EXPECT_NE(0u, reset & DM_LINECOLOR) << "the rest stays restored";
}

// An empty size is invalid input when checked as typed text, yet here it stands for selected items
// of different sizes. OK must let it through without a message and leave the font height out of
// the changed mask.
TEST_F(PropertyDialogs, TextWithMixedSizesKeepsThemWhenNoSizeIsGiven) {
    displayInfo record;
    mgrTextProperties d(record, DM_ALL & ~DM_FONTHEIGHT, {});
    responder->onDialog("#159").expectText(idTextInches, "").press(idPropOk);
    EXPECT_EQ(idPropOk, d.runModalHwnd(0));
    EXPECT_EQ(0u, d.state().changed & DM_FONTHEIGHT);
}

TEST_F(PropertyDialogs, GraphicsWidthDisablesTheStyleAndFillStaysOff) {
    displayInfo record;
    record.LineStyle = 1;
    // The last two flags allow arrowheads and fill, in that order. Here arrowheads may be edited
    // and fill may not.
    mgrGraphicProperties d(record, DM_ALL, {LAYER_ANN_GRAPHICS}, true, false);
    responder->onDialog("#158")
        .call([](HWND dlg) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, idGraphicFill)));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, idGraphicStyle)));
            EXPECT_EQ(1, SendDlgItemMessage(dlg, idGraphicStyle, CB_GETCURSEL, 0, 0));
            EXPECT_EQ(0, SendDlgItemMessage(dlg, idArrowEnds, CB_GETCURSEL, 0, 0)) << "no ends: the first entry";
        })
        .select(idGraphicWidth, 3)
        .call([](HWND dlg) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, idGraphicStyle)));
            EXPECT_EQ(0, SendDlgItemMessage(dlg, idGraphicStyle, CB_GETCURSEL, 0, 0));
        })
        .select(idGraphicWidth, 0)
        .call([](HWND dlg) { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, idGraphicStyle))); })
        .select(idArrowEnds, 3)  // both ends
        .press(idPropOk);
    EXPECT_EQ(idPropOk, d.runModalHwnd(0));
    displayInfo out;
    displayMask changed = 0, reset = 0;
    d.getResult(&out, &changed, &reset);
    EXPECT_EQ(3, out.ArrowEnds);
    // The style counts as changed although the user did not choose one: entry 3 of the widths
    // forced it from 1 to 0, and going back to entry 0 enables the combo again without bringing
    // the old style back. The width itself ends where it began and is not marked.
    EXPECT_EQ(DM_LINESTYLE | DM_ARROWENDS, changed);

    // With the flags the other way round, all three arrowhead combos are disabled and the fill is
    // enabled.
    mgrGraphicProperties noArrows(record, DM_ALL, {}, false, true);
    responder->onDialog("#158")
        .call([](HWND dlg) {
            for (int id : {idArrowEnds, idArrowType, idArrowSize}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id)));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, idGraphicFill)));
        })
        .press(idPropCancel);
    EXPECT_EQ(idPropCancel, noArrows.runModalHwnd(0));
}

TEST_F(PropertyDialogs, RestoreDefaultsButtonShowsTheLayersDefaults) {
    displayInfo record = theLayers().layer(LAYER_ANN_GRAPHICS).info;
    // A very thick line makes the effect of the button visible, since the width combo has to move
    // to its first entry.
    record.LineWidth = cfg_VERYTHICKLINESIZE.value;
    mgrGraphicProperties d(record, DM_ALL, {LAYER_ANN_GRAPHICS}, true, true);
    responder->onDialog("#158")
        .press(idPropRestore)
        .call([](HWND dlg) { EXPECT_EQ(0, SendDlgItemMessage(dlg, idGraphicWidth, CB_GETCURSEL, 0, 0)); })
        .press(idPropOk);
    EXPECT_EQ(idPropOk, d.runModalHwnd(0));
    // Nothing was touched after the restore, so the whole graphic set 0x01fe is reset. The width
    // now shown differs from the record's, but it is reported as reset and not as changed.
    EXPECT_EQ(0x01feu, d.state().reset);
    EXPECT_EQ(0u, d.state().changed);
}

}  // namespace
