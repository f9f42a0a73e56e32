// The sheet dialogs driven headless: Page Size's refusals and the page it changes, saved and read
// back; Page Settings' table rows, their refusals (pin-to-pin spacing, zones, metric increments),
// switching rows and Cancel undoing every edit of the visit.
#include "editor/dialogs/pagesizedlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/document/schematic.h"
#include "editor/model/page.h"
#include "editor/model/sheets.h"
#include "editor/model/zborder.h"
#include "platform/ui/dialog.h"

#include <array>
#include <string>

namespace {

bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != 0; }

// parseSize answers a message number, 0 for none, and sets the value even when it reports one.
// Inches are counted in hundredths and metric spacings in quarter millimeters, so "2.50" in 'm'
// gives 2.50 / 0.25 = 10.
TEST(SheetSizes, ParsedAndShownByUnit) {
    struct Case {
        const char* text;
        char unit;
        int value;
        int message;
    };
    // "12.345" is cut to 1234 and "2.54" to 10 besides their messages. "75.01" and "-1.5" pass
    // without one, since the limit of 75 inches and the test for a positive size are not applied
    // at this level.
    const Case cases[] = {{"12.345", 'i', 1234, 1206}, {"2.54", 'm', 10, 1207}, {"2.50", 'm', 10, 0},
                          {"75.01", 'i', 7501, 0},     {"-1.5", 'i', -150, 0},  {"0.1", 'i', 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int v = 0;
        EXPECT_EQ(c.message, parseSize(c.text, c.unit, &v));
        EXPECT_EQ(c.value, v);
    }
    // The whole part is filled to two digits and the sign is put in front of them, so -150 reads
    // "-01.50". The metric 10 is turned back into 10 * 0.25 = 2.50.
    EXPECT_EQ("08.50", sizeText(850, 'i'));
    EXPECT_EQ("-01.50", sizeText(-150, 'i'));
    EXPECT_EQ("02.50", sizeText(10, 'm'));
    // With the third argument true a metric value is a page size in whole millimeters and is shown
    // without decimals.
    EXPECT_EQ("297", sizeText(297, 'm', true));
    EXPECT_EQ("11.00", sizeText(1100, 'i', true));  // an inch page size stays in inches
}

class PageSizeDialog : public DialogsTest {};

TEST_F(PageSizeDialog, UserSizesAreCheckedAgainstTheLimits) {
    struct Case {
        int radio;
        const char* typed;
        const char* box;  // "" when accepted
        // The unit follows the radio button: hundredths of an inch for 106, whole millimeters for
        // 112. In refused cases the 0 is not compared.
        std::uint32_t width;
    };
    // The two limits are one length, 75 * 25.4 = 1905, and each unit is tried at its limit and
    // just above it.
    const Case cases[] = {{106, "75", "", 7500},
                          {106, "75.01", "exceeds limit of 75inches or 1905mm", 0},
                          {106, "12.345", "two decimal places:  12.345", 0},
                          {106, "0", "Must be greater than 0", 0},
                          {106, "", "Please specify page dimensions", 0},
                          {112, "1905", "", 1905},
                          {112, "1906", "exceeds limit", 0},
                          {112, "-3", "Must be greater than 0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        pageSizeRecord start;  // an A sheet
        auto* d = new mgrSize(start);
        auto& script = responder->onDialog("DLGSIZE")
                           .call([](HWND dlg) { EXPECT_FALSE(enabled(dlg, 301)); })
                           .check(c.radio)
                           .call([&](HWND dlg) {
                               // Choosing a user size enables the size field, which was disabled
                               // for the A sheet, and sets the unit label. The label is fetched by
                               // a lambda called on the spot, so the buffer stays local to the
                               // comparison.
                               EXPECT_TRUE(enabled(dlg, 301));
                               EXPECT_EQ(std::string(c.radio == 112 ? "mm" : "in"), [&] {
                                   char t[8] = {};
                                   GetDlgItemText(dlg, 601, t, sizeof t);
                                   return std::string(t);
                               }());
                           })
                           .setText(301, c.typed)
                           .setText(302, c.radio == 112 ? "800" : "8.5")
                           .press(IDOK);
        if (*c.box) {
            responder->onMessageBox(IDOK, c.box);
            // A refusal keeps the typed text in the field. The Cancel that follows must leave the
            // record at its starting letter.
            script.expectText(301, c.typed).press(IDCANCEL);
            EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
            EXPECT_EQ(std::uint32_t('A'), d->record().letter);
        } else {
            EXPECT_EQ(IDOK, d->runModalHwnd(0));
            // The case of the letter carries the unit of a user size: 'X' for inches, 'x' for
            // millimeters.
            EXPECT_EQ(std::uint32_t(c.radio == 112 ? 'x' : 'X'), d->record().letter);
            EXPECT_EQ(std::uint32_t(c.radio == 112 ? 'm' : 'i'), d->record().unit);
            EXPECT_EQ(c.width, d->record().width);
            EXPECT_EQ(std::uint32_t(c.radio == 112 ? 800 : 850), d->record().height);
        }
        delete d;
    }
}

TEST_F(PageSizeDialog, AFixedSheetKeepsTheUserSizeOfTheRecord) {
    // The dialog opens on a metric user size and then gets "junk" in the width field. Because a
    // fixed sheet is chosen before OK, that text is not refused, and the record keeps 400 by 300
    // while its letter becomes 'd'.
    pageSizeRecord start{'x', 'm', 400, 300};
    auto* d = new mgrSize(start);
    responder->onDialog("DLGSIZE")
        .expectText(301, "400")
        .expectText(302, "300")
        .expectText(601, "mm")
        .call([](HWND dlg) { EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 112)); })
        .setText(301, "junk")
        .check(101)
        .call([](HWND dlg) {
            EXPECT_FALSE(enabled(dlg, 301));
            EXPECT_FALSE(enabled(dlg, 302));
        })
        .check(110)  // A1
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(std::uint32_t('d'), d->record().letter);
    EXPECT_EQ(std::uint32_t('m'), d->record().unit);
    EXPECT_EQ(400u, d->record().width);
    EXPECT_EQ(300u, d->record().height);
    delete d;
    // A letter the dialog does not know ticks the A sheet.
    d = new mgrSize(pageSizeRecord{'Q', 'i', 0, 0});
    responder->onDialog("DLGSIZE")
        .call([](HWND dlg) { EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 101)); })
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(std::uint32_t('A'), d->record().letter);
    delete d;
}

TEST_F(PageSizeDialog, TheChosenSheetIsReadBackFromTheSavedDesign) {
    const std::string path = sandbox.path() + "/sized.sch";
    {
        // The design lives only in this block, so what is checked afterwards comes from the saved
        // file and not from the object that was edited.
        schematic design;
        ASSERT_EQ(0, design.createNew(path.c_str()));
        page* pg = design.insertPage(1, "one");
        ASSERT_NE(nullptr, pg);
        pg->addStandardAttributes();
        auto* d = new mgrSize(pageSizeOf(*pg));
        responder->onDialog("DLGSIZE").check(106).setText(301, "30.5").setText(302, "20").press(IDOK);
        ASSERT_EQ(IDOK, d->runModalHwnd(0));
        // The record belongs to the dialog, so it is applied to the page before the dialog is
        // deleted, and the page before the design is saved.
        EXPECT_EQ(1, applyPageSize(*pg, d->record()));
        delete d;
        ASSERT_EQ(0, design.save(path.c_str()));
    }
    schematic back;
    ASSERT_EQ(0, back.read(path.c_str()));
    page* pg = nullptr;
    ASSERT_EQ(0, back.loadPage(1, &pg));
    int w = 0, h = 0, letter = 0, unit = 0;
    pg->getSheetSize(&w, &h, &letter, &unit);
    // "30.5" and "20" were typed as inches, hence 3050 and 2000 in hundredths and the capital 'X'.
    EXPECT_EQ('X', letter);
    EXPECT_EQ('i', unit);
    EXPECT_EQ(3050, w);
    EXPECT_EQ(2000, h);
}

// Page Settings works on the process-wide table and the configuration: both are put back after
// each test.
class PageSettingsDialog : public DialogsTest {
protected:
    // The table is loaded from the configuration and copied before the A row is changed, so the
    // copy holds the state to restore.
    void SetUp() override {
        DialogsTest::SetUp();
        loadPageSizeTable();
        saved = pageSizeTable();
        // The A row as the tests expect it: 970 by 750, a spacing of 10, zoned 4 by 3.
        setSheetSize('A', 970, 750, 10);
        // The arguments come in the order getBorderMetrics returns them: style 1 is zoned, rounded
        // is 0, then 4 horizontal and 3 vertical zones. The 1 after the two margins of 20 makes
        // the horizontal labels numbers.
        setBorderMetrics('A', 1, 0, 4, 3, 20, 20, 1, 0, 0, 0);
    }
    void TearDown() override {
        // The copy has to be back in the table before it is stored, because storing writes
        // whatever the table holds at that moment. The other way round would leave a test's values
        // in the configuration.
        pageSizeTable() = saved;
        storePageSizeTable();
        DialogsTest::TearDown();
    }
    std::array<pageSizeEntry, 12> saved;
};

TEST_F(PageSettingsDialog, HorizontalZonesOfANarrowSheet) {
    struct Case {
        const char* zones;
        const char* box;
    };
    // For a sheet 9.70 inches wide, 1 and 9 are the ends of the accepted range, with 0 and 10 just
    // outside.
    const Case cases[] = {{"1", ""},
                          {"9", ""},
                          {"10", "The number of horizontal zones must be between 1 and 9 for the given width"},
                          {"0", "between 1 and 9 for the given width"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zones);
        auto* d = new mgrPgSet('A');
        // The script expects 4 zones at every opening, although the case before may have left 1 or
        // 9 in the table. The dialog therefore has to start from the configuration, which OK alone
        // does not change.
        auto& script = responder->onDialog("DLGPGSET")
                           .expectText(301, "09.70")
                           .expectText(302, "07.50")
                           .expectText(303, "00.10")
                           .expectText(304, "4")
                           .expectText(601, "in")
                           .call([](HWND dlg) {
                               EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 102));
                               EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 104));  // numbers
                           })
                           .setText(304, c.zones)
                           .press(IDOK);
        if (*c.box) {
            responder->onMessageBox(IDOK, c.box);
            script.expectText(304, c.zones).press(IDCANCEL);
            EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
        } else {
            EXPECT_EQ(IDOK, d->runModalHwnd(0));
            // Row 0 of the table is the A sheet. The table is checked here, not the configuration.
            EXPECT_EQ(std::atoi(c.zones), pageSizeTable()[0].hZones);
        }
        delete d;
    }
}

TEST_F(PageSettingsDialog, PinToPinSpacingAndMetricIncrements) {
    struct Case {
        char letter;
        const char* spacing;
        const char* box;
        int stored;
    };
    // Both units share the minimum of 10 units: "0.10" inch is 10 hundredths, and "2.50"
    // millimeters are 10 quarters. "0.09" gives 9 and is refused, while "2.54" falls between two
    // quarters.
    const Case cases[] = {{'A', "0.09", "Minimum pin to pin spacing is 10 units", 0},
                          {'A', "0.10", "", 10},
                          {'A', "0.105", "two decimal places:  0.105", 0},
                          {'a', "2.54", "size must be in .25 millimeter increments:  2.54", 0},
                          {'a', "2.50", "", 10},
                          {'a', "0", "Must be greater than 0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        auto* d = new mgrPgSet(c.letter);
        auto& script = responder->onDialog("DLGPGSET").setText(303, c.spacing).press(IDOK);
        if (*c.box) {
            responder->onMessageBox(IDOK, c.box);
            script.press(IDCANCEL);
            EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
        } else {
            EXPECT_EQ(IDOK, d->runModalHwnd(0));
            // pageSizeRow turns the letter into the table index, so 'A' and 'a' are checked in
            // different rows.
            EXPECT_EQ(c.stored, pageSizeTable()[pageSizeRow(c.letter)].pinToPin);
        }
        delete d;
    }
}

TEST_F(PageSettingsDialog, RowsSwitchStoreAndCancelUndoesTheVisit) {
    int w0 = 0, p2p0 = 0;
    // These values are read before the visit to compare with afterwards. Outputs that are not
    // wanted are passed as null.
    getSheetSize('b', &w0, nullptr, &p2p0, nullptr);
    setBorderMetrics('b', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0);  // rounded, the A row not
    auto* d = new mgrPgSet('b');
    // One box is queued for the whole visit: of the three row switches only the one with a spacing
    // of "0.05", 5 units, may be refused.
    responder->onMessageBox(IDOK, "Minimum pin to pin spacing");
    responder->onDialog("DLGPGSET")
        .expectText(601, "mm")
        .call([](HWND dlg) { EXPECT_EQ(7, SendDlgItemMessage(dlg, 401, CB_GETCURSEL, 0, 0)); })
        .call([](HWND dlg) { EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 201)); })
        .setText(301, "333")
        .select(401, 0)  // the A row: the metric row is stored first
        .expectText(301, "09.70")
        // The rounded tick is the row's own, never carried over from the row shown before.
        .call([](HWND dlg) { EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dlg, 201)); })
        .expectText(601, "in")
        .setText(303, "0.05")
        .select(401, 5)  // refused: the A row stays shown and selected
        .expectText(303, "0.05")
        .call([](HWND dlg) { EXPECT_EQ(0, SendDlgItemMessage(dlg, 401, CB_GETCURSEL, 0, 0)); })
        .check(101)  // outline: the row is shown again from the table
        .call([](HWND dlg) { EXPECT_FALSE(enabled(dlg, 304)); })
        .setText(303, "0.20")
        .select(401, 5)  // the user-defined inch row: its size is not edited here
        .call([](HWND dlg) { EXPECT_FALSE(enabled(dlg, 301)); })
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
    // Nothing of the visit stays: the table is the configuration's again, and that is unchanged.
    EXPECT_EQ(w0, pageSizeTable()[pageSizeRow('b')].width);
    // The last switch stored a spacing of "0.20", 20 units, in the A row, and the outline choice
    // had cleared its zones. Finding 10 and zoned again shows that Cancel also undoes rows already
    // left.
    EXPECT_EQ(10, pageSizeTable()[0].pinToPin);
    EXPECT_EQ(1u, pageSizeTable()[0].zoned);
    int w = 0, p2p = 0;
    getSheetSize('b', &w, nullptr, &p2p, nullptr);
    EXPECT_EQ(w0, w);
    EXPECT_EQ(p2p0, p2p);
}

TEST_F(PageSettingsDialog, OkKeepsTheVisitAndTheConfigurationTakesItWhenStored) {
    auto* d = new mgrPgSet('A');
    responder->onDialog("DLGPGSET")
        .setText(301, "10.50")
        .setText(304, "5")
        .setText(305, "0.25")
        .check(103)  // letters
        .check(110)  // vertical labels descending
        .check(201)
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    // The reference is to the process-wide table, so it stays good after the dialog is deleted.
    // "10.50" has become 1050 and "0.25" a margin of 25.
    const pageSizeEntry& a = pageSizeTable()[0];
    EXPECT_EQ(1050, a.width);
    EXPECT_EQ(5, a.hZones);
    EXPECT_EQ(25, a.hMargin);
    EXPECT_EQ(0u, a.hNumbers);
    EXPECT_EQ(1u, a.vDescending);
    EXPECT_EQ(1u, a.rounded);
    // OK changed the table alone. This call carries it to the configuration, from which the
    // getters below read.
    storePageSizeTable();
    // hl starts at 1 because 0 is expected for letters: starting from 0, the check would pass even
    // if nothing were written.
    int w = 0, style = 0, rounded = 0, hz = 0, hl = 1;
    getSheetSize('A', &w, nullptr, nullptr, nullptr);
    getBorderMetrics('A', &style, &rounded, &hz, nullptr, nullptr, nullptr, &hl, nullptr, nullptr, nullptr);
    EXPECT_EQ(1050, w);
    EXPECT_EQ(1, rounded);
    EXPECT_EQ(5, hz);
    EXPECT_EQ(0, hl);
}

}  // namespace
