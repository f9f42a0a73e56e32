// The Display Preferences dialog driven headless: the layer list, Apply, Restore All Defaults, OK
// and Cancel.
#include <gtest/gtest.h>

#include "editor/draw/devices/displaydlg.h"
#include "editor/draw/devices/tests/devtest.h"
#include "editor/foundation/gui/appshell.h"
#include "platform/ui/comctl.h"

namespace {

// Fixture that puts the layer table back to its defaults around each test and records the ids of
// device messages. The receiver lambda captures nothing, so it reaches the list only because the
// list is static.
class DisplayDialog : public devtest::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        InitCommonControls();
        registerDisplayDialogResources(resourceModule());
        theLayers().load("");  // the defaults, nothing marked
        previousReceiver = setDeviceMessageReceiver([](unsigned id, const char*) { messages.push_back(id); });
        // The list is static and outlives a test, so ids from an earlier test would otherwise show
        // up in this one.
        messages.clear();
    }
    void TearDown() override {
        // The receiver and the layer table live outside the fixture. Both are put back here, or an
        // Apply in one test would change what the next one starts from.
        setDeviceMessageReceiver(previousReceiver);
        theLayers().load("");
        DeviceTest::TearDown();
    }
    // The row of a layer in the list.
    static int rowOf(HWND dlg, int layer) {
        // Matches on the item data, since fixed layers are left out and a row number is not a
        // layer number. Answers -1 for a layer the list does not hold.
        const int n = static_cast<int>(SendDlgItemMessage(dlg, idLayerList, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            if (SendDlgItemMessage(dlg, idLayerList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == layer) return i;
        return -1;
    }
    // The page window has to exist, so this is called from script steps while the dialog is up. A
    // failed ASSERT leaves only this helper, not the test that called it.
    static void clickOnPage(mgrDefaultDisplayProperties& d, int id) {
        HWND page = d.page(0)->window;
        ASSERT_NE(0u, page);
        SendMessage(GetDlgItem(page, id), BM_CLICK, 0, 0);
    }
    static inline std::vector<unsigned> messages;
    deviceMessageReceiver previousReceiver = nullptr;
};

TEST_F(DisplayDialog, TheListLeavesOutTheFixedLayers) {
    mgrDefaultDisplayProperties d;
    responder->onDialog("#106")
        .call([&](HWND dlg) {
            EXPECT_EQ(LAYER_COUNT - 6, static_cast<int>(SendDlgItemMessage(dlg, idLayerList, LB_GETCOUNT, 0, 0)));
            for (int hidden : {0, 14, 18, 25, 27, 29}) EXPECT_EQ(-1, rowOf(dlg, hidden)) << hidden;
            EXPECT_EQ(3, static_cast<int>(SendDlgItemMessage(dlg, idLayerTabs, TCM_GETITEMCOUNT, 0, 0)));
            EXPECT_EQ(0, d.allDisplayFixed());  // nothing selected
            EXPECT_EQ(0, d.allPrintFixed());
            EXPECT_EQ("Custom Color...", d.customColourText);
            EXPECT_EQ("None", d.noneText);
        })
        .press(idDisplayCancel);
    EXPECT_EQ(0, d.runModalHwnd(0));
}

TEST_F(DisplayDialog, ApplyChangesAndMarksTheLayerTableCancelLeavesTheRest) {
    mgrDefaultDisplayProperties d;
    ASSERT_EQ(1, theLayers().layer(LAYER_WIRE).display);
    int wireRow = -1;
    // The steps are only queued here; they play when runModalHwnd runs at the end, so everything
    // they capture has to live until then.
    auto& script = responder->onDialog("#106");
    script.call([&](HWND dlg) {
        wireRow = rowOf(dlg, LAYER_WIRE);
        ASSERT_GE(wireRow, 0);
        SendDlgItemMessage(dlg, idLayerList, LB_SETSEL, TRUE, wireRow);
        // LB_SETSEL from a program sends no notification, so the dialog would not learn of the new
        // selection without this LBN_SELCHANGE.
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(idLayerList, LBN_SELCHANGE),
                    static_cast<LPARAM>(GetDlgItem(dlg, idLayerList)));
        ASSERT_EQ(1u, d.selectedLayers().size());
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d.page(0)->window, idLayerDisplay));
        clickOnPage(d, idLayerDisplay);  // display off
        EXPECT_EQ(0, d.working(LAYER_WIRE).display);
        EXPECT_EQ(1, theLayers().layer(LAYER_WIRE).display);  // nothing applied yet
    });
    script.press(idDisplayApply);
    script.call([&](HWND) {
        EXPECT_EQ(0, theLayers().layer(LAYER_WIRE).display);
        EXPECT_NE(0u, theLayers().changedWord(LAYER_WIRE));
        EXPECT_EQ(0u, theLayers().changedWord(LAYER_BUS));
        clickOnPage(d, idLayerPrint);  // print off, never applied
    });
    script.press(idDisplayCancel);
    EXPECT_EQ(0, d.runModalHwnd(0));
    EXPECT_EQ(0, theLayers().layer(LAYER_WIRE).display);  // the Apply stays
    EXPECT_EQ(1, theLayers().layer(LAYER_WIRE).print);    // the change after it is dropped
}

TEST_F(DisplayDialog, OkAppliesAndAnswersDifferentlyFromCancel) {
    mgrDefaultDisplayProperties d;
    int busRow = 0;  // the list holds the profile layers in layer order
    // A layer kept out of the list adds nothing, so the row is LAYER_BUS less the number of
    // left-out layers below it.
    for (int i = 0; i < LAYER_BUS; ++i) busRow += isProfileLayer(i) ? 1 : 0;
    responder->onDialog("#106")
        .select(idLayerList, busRow)  // as the user's click
        .call([&](HWND) {
            ASSERT_EQ(std::vector<int>{LAYER_BUS}, d.selectedLayers());
            clickOnPage(d, idLayerPrint);
        })
        .press(idDisplayOk);
    // OK answers 1 where Cancel answers 0, and it applies the working copy without Apply being
    // pressed first.
    EXPECT_EQ(1, d.runModalHwnd(0));
    EXPECT_EQ(0, theLayers().layer(LAYER_BUS).print);
    EXPECT_NE(0u, theLayers().changedWord(LAYER_BUS));
}

TEST_F(DisplayDialog, RestoreAsksAndResetsTheWorkingCopy) {
    mgrDefaultDisplayProperties d;
    auto& script = responder->onDialog("#106");
    script.call([&](HWND) {
        d.working(LAYER_WIRE).display = 0;
        d.working(LAYER_BUS).info.LineColor = 0x123456;
    });
    // The two box answers are used in order: No for the first press of Restore, Yes for the
    // second.
    responder->onMessageBox(IDNO, "originally installed values");
    script.press(idRestoreDefaults);
    script.call([&](HWND) { EXPECT_EQ(0, d.working(LAYER_WIRE).display); });  // No: nothing reset
    responder->onMessageBox(IDYES, "originally installed values");
    script.press(idRestoreDefaults);
    script.call([&](HWND) {
        EXPECT_EQ(1, d.working(LAYER_WIRE).display);
        // The table still holds the defaults loaded in SetUp, so its colour is the one a restored
        // working copy must show.
        EXPECT_EQ(theLayers().layer(LAYER_BUS).info.LineColor, d.working(LAYER_BUS).info.LineColor);
    });
    script.press(idDisplayCancel);
    EXPECT_EQ(0, d.runModalHwnd(0));
    // Restoring touches the working copy alone; after Cancel the layer table carries no change
    // mark.
    EXPECT_EQ(0u, theLayers().changedWord(LAYER_WIRE));
}

TEST_F(DisplayDialog, WhiteOutlinesOnPaperAreWarnedAboutOnce) {
    mgrDefaultDisplayProperties d;
    responder->onDialog("#106")
        .call([&](HWND) {
            // Three layers turn white, yet exactly one message is expected: the warning belongs to
            // the Apply, not to each layer.
            d.working(LAYER_WIRE).info.LineColor = 0xFFFFFF;
            d.working(LAYER_BUS).info.LineColor = 0xFFFFFF;
            d.working(LAYER_BACKGROUND).info.LineColor = 0xFFFFFF;
        })
        .press(idDisplayApply)
        .press(idDisplayCancel);
    d.runModalHwnd(0);
    EXPECT_EQ(std::vector<unsigned>{msgWhiteOutlines}, messages);
}

TEST_F(DisplayDialog, PredicatesOverTheSelection) {
    mgrDefaultDisplayProperties d;
    responder->onDialog("#106")
        .call([&](HWND dlg) {
            // Two rows are selected before the single notification, so the predicates are asked
            // about a mixed selection.
            for (int layer : {LAYER_BACKGROUND, LAYER_TEXT1})
                SendDlgItemMessage(dlg, idLayerList, LB_SETSEL, TRUE, rowOf(dlg, layer));
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(idLayerList, LBN_SELCHANGE),
                        static_cast<LPARAM>(GetDlgItem(dlg, idLayerList)));
            EXPECT_EQ(1, d.anyBackground());
            // The expected value is worked out from usesFont, so the check holds whichever of the
            // two layers has a font.
            EXPECT_EQ(usesFont(LAYER_TEXT1) || usesFont(LAYER_BACKGROUND), d.anyUsesFont());
            EXPECT_EQ(d.anyUsesFont(), d.anyUsesFontAgain());
            EXPECT_EQ(0, d.alwaysNo());
        })
        .press(idDisplayCancel);
    d.runModalHwnd(0);
}

}  // namespace
