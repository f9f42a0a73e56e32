// The shape page (the rectangle and the square it gives the symbol, the shape library opened once
// and let go with the page, "Other" refused without it) and the footprint browser's filters over a
// footprint library of 1,000 entries made in the test.
#include "editor/symbols/wizards/fpbrowser.h"
#include "editor/symbols/wizards/shapepage.h"
#include "editor/symbols/wizards/tests/wizfixture.h"

#include "editor/draw/gprim.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/libraries/footprints.h"
#include "editor/libraries/symlib.h"

#include <algorithm>
#include <map>

namespace {

namespace s = selShapeIds;
namespace f = fpBrowserIds;

// Runs the shape page and the footprint browser through their dialogs. A test first writes
// libraries and settings into the sandbox, then queues the user's steps on responder, and only
// then calls runPage or runModalHwnd, which plays those steps; checks inside .call run while the
// dialog is open, the others after it closed. The page's claims on library files go through two
// hooks into this map, so a test can see how often a file was claimed and whether it was let go.
// The footprint list is built from the loaded settings and is lent to each browser by pointer.
std::map<std::string, int> claims;
// Counts per path, so a second opening of the same library would leave 2 here and not 1.
int countClaim(const std::string& path) {
    ++claims[path];
    return 1;
}
// Lowers the count but keeps the entry, which lets a test still read claims.begin() and find 0
// after the page is gone.
void countRelease(const std::string& path) { --claims[path]; }

class ShapeAndBrowser : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        lib = sandbox.folder("lib");
        // The map is global to the tests of this file, so counts left by the test before must go
        // first.
        claims.clear();
        mgrWizSelShape::claimFile = countClaim;
        mgrWizSelShape::releaseFile = countRelease;
        symbol = std::make_unique<libsymdef>("CHIP", nullptr, nullptr);
        // data only borrows the symbol; the fixture owns it and keeps it alive while a page works
        // on data.
        data.symbol = symbol.get();
    }
    void TearDown() override {
        // The settings were loaded into a store shared by the whole program; without the reset the
        // next test would start with this one's library paths.
        cfgStore::reset();
        WizardTest::TearDown();
    }
    // Makes the sandbox's lib folder the library path and puts the given lines under the footprint
    // section as they stand. "LIB1=big\n" names lib/big.flb; an empty string configures no
    // footprint library. It must run before the page or the list that reads the settings.
    void settings(const std::string& footprints) {
        const std::string path = sandbox.path() + "/settings.ini";
        testsupport::writeFile(path, "[KELBOR]\nLIBPATH=" + lib + "\n[LARKSPAN FOOTPRINTS]\n" + footprints);
        theCfgStore.load(path.c_str(), cfgStoreName);
    }
    std::string lib;
    symWizData data;
    std::unique_ptr<libsymdef> symbol;
};

TEST_F(ShapeAndBrowser, RectangleAndSquareBodies) {
    settings("");
    const struct {
        int radio;
        int kind;
        int y2;
        int height;
    } cases[] = {{s::rectangular, 0, 20, 30}, {s::square, 1, 50, 60}};
    // Both passes work on the same symbol, with a new page each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // No wizard.slb was written to the library folder, so the page reports it on each pass and
        // its "other" button stays disabled.
        responder->onMessageBox(IDOK, "Unable to open symbol library: wizard.slb");
        responder->onDialog("DLGWIZSELSHAPE")
            .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, s::other))); })
            .expectText(s::intro, selectShapeIntro)
            .check(c.radio)
            .press(wizButtons::next);
        mgrWizSelShape page(&data);
        EXPECT_EQ(wizNext, page.runPage(0));
        EXPECT_EQ(c.kind, data.shapeKind);
        // Still one graphic on the second pass: the square takes the place of the rectangle and is
        // not added to it.
        ASSERT_EQ(1u, symbol->body->graphics.size());
        box b{};
        symbol->body->graphics.front()->boundsBox(&b);
        EXPECT_EQ(10, b.x1);
        EXPECT_EQ(0, b.y1);
        EXPECT_EQ(60, b.x2);
        EXPECT_EQ(c.y2, b.y2);
        // The width takes in 10 on either side of the body, 10 + 50 + 10 = 70, while the height is
        // 10 more than the body's: 20 gives 30 and 50 gives 60.
        EXPECT_EQ(70, symbol->width);
        EXPECT_EQ(c.height, symbol->height);
        EXPECT_EQ(0, symbol->originX);
        EXPECT_EQ(10, symbol->originY);
    }
}

TEST_F(ShapeAndBrowser, ShapeLibraryOpenedOnceAndReleasedWithThePage) {
    settings("");
    // An index with the single entry TRI is enough for the page to list one shape.
    testsupport::writeFile(lib + "/wizard.slb", "*version 16.6 0\n@index\nsymloc TRI 0 0\n");
    // Kind 2 stands for a shape from the library, next to 0 for the rectangle and 1 for the
    // square; starting with it, the shape list is enabled as soon as the page shows.
    data.shapeKind = 2;
    {
        mgrWizSelShape page(&data);
        // Queues one script for each of the two runPage calls below.
        for (int showing = 0; showing < 2; ++showing)
            responder->onDialog("DLGWIZSELSHAPE")
                .call([](HWND dlg) {
                    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, s::shapes)));
                    EXPECT_EQ(1, SendDlgItemMessage(dlg, s::shapes, LB_GETCOUNT, 0, 0));
                })
                .press(wizButtons::back);
        EXPECT_EQ(wizBack, page.runPage(0));
        // The page keeps ownership; the bare pointer only serves to compare identity after the
        // second showing.
        symlib* first = page.shapeLibrary.get();
        EXPECT_EQ(wizBack, page.runPage(0));
        EXPECT_EQ(first, page.shapeLibrary.get());  // not opened again
        ASSERT_EQ(1u, claims.size());
        // One claim after two showings. The pointer comparison alone could be fooled by a new
        // library at the old address, the count cannot.
        EXPECT_EQ(1, claims.begin()->second);
    }
    EXPECT_EQ(0, claims.begin()->second);  // released when the page went
}

// Kinds 0 and 1 have fixed views whatever the bounds. For kind 2 a margin is taken from the longer
// side; the view keeps the near corner, moves the far one out by two margins, and the shift of one
// margin centres the shape. Bounds 10..60 by 0..20 are 50 wide: margin 5, far corner 60 + 10 = 70
// and 20 + 10 = 30. Empty bounds would give margin 0, which is raised to 2.
TEST(ShapePicture, ViewsOfTheBodies) {
    const struct {
        int kind;
        box bounds;
        box view;
        int shift;
    } cases[] = {
        {0, {}, {0, 0, 120, 200}, 0},
        {1, {}, {0, 0, 180, 180}, 0},
        {2, {10, 0, 60, 20}, {10, 0, 70, 30}, 5},  // a tenth of the wider side
        {2, {0, 0, 40, 90}, {0, 0, 58, 108}, 9},   // of the higher side
        {2, {-5, -5, 15, 5}, {-5, -5, 19, 9}, 2},  // at least 2
        {2, {0, 0, 0, 0}, {0, 0, 4, 4}, 2},
    };
    for (const auto& c : cases) {
        const shapePictureView v = shapePictureFor(c.kind, c.bounds);
        EXPECT_EQ(c.view.x1, v.view.x1) << c.kind;
        EXPECT_EQ(c.view.y1, v.view.y1) << c.kind;
        EXPECT_EQ(c.view.x2, v.view.x2) << c.kind << " " << c.bounds.x2;
        EXPECT_EQ(c.view.y2, v.view.y2) << c.kind << " " << c.bounds.y2;
        EXPECT_EQ(c.shift, v.shift.x);
        EXPECT_EQ(c.shift, v.shift.y);
    }
}

// Builds a library that is only an index: entry i has i % 50 pins and is SMT when i divides by 3,
// otherwise THRU. FP990 thus has 40 pins and is SMT.
std::string footprintLibrary(int count, const char* prefix) {
    std::string index;
    for (int i = 0; i < count; ++i)
        index += "symloc " + std::string(prefix) + std::to_string(i) + " 0 0 " + std::to_string(i % 50) + " " +
                 (i % 3 == 0 ? "SMT" : "THRU") + "\n";
    return "*version 16.6 0\n@index\n" + index;
}

// The expected counts follow from the generator. Eight pins match 20 FP entries and SO8, 21 in
// all; zero pins match 20 and SO0. SMT keeps i = 0, 3 ... 999, which is 334, and SO0, SO3, SO6 and
// SO9. "FP99*" finds FP99 and FP990 to FP999, 11 entries. OK applies a changed filter and leaves
// the browser open; the last OK, with a picked name in the field, closes it.
TEST_F(ShapeAndBrowser, BrowserFiltersAThousandFootprints) {
    testsupport::writeFile(lib + "/big.flb", footprintLibrary(1000, "FP"));
    testsupport::writeFile(lib + "/small.flb", footprintLibrary(10, "SO"));
    settings("LIB1=big\nLIB2=small\n");
    pfpliblist list;
    list.buildFootprintList();
    // Makes a script step; the expected number is captured by value because the step runs later,
    // inside runModalHwnd.
    auto count = [](int expected) {
        return [expected](HWND dlg) { EXPECT_EQ(expected, longList::count(dlg, f::footprints)); };
    };
    // Pin counts cycle through 0..49: 20 of the big library's entries per count, and the small
    // library's SO0..SO9 have 0..9 pins; every third entry is SMT.
    responder->onDialog("DLGFPBROWSER")
        .expectText(f::filterMessage, "Full List")
        .expectText(f::pinFilter, "ALL")
        .call(count(1010))
        .type(f::pinFilter, "8")
        .press(IDOK)  // a new filter: the browser stays
        .call(count(21))
        .expectText(f::filterMessage, "Partial List - *")
        .type(f::pinFilter, "all")
        .press(IDOK)
        .call(count(1010))
        .expectText(f::filterMessage, "Full List")
        .type(f::pinFilter, "-4")
        .press(IDOK)  // a negative count filters on 0 pins
        .call(count(21))
        .type(f::pinFilter, "ALL")
        .press(IDOK)
        .select(f::technologyFilter, 1)  // SMT
        .call(count(334 + 4))
        .select(f::technologyFilter, 0)
        .press(f::unselectAll)
        .call(count(0))
        .expectText(f::filterMessage, "Partial List - *")
        .select(f::libraries, 1)  // the small library alone
        .call(count(10))
        .press(f::selectAll)
        .type(f::name, "FP99*")
        .press(IDOK)
        .call(count(11))
        .expectText(f::filterMessage, "Partial List - FP99*")
        .call([](HWND dlg) { EXPECT_TRUE(longList::pick(dlg, f::footprints, "FP990", LBN_SELCHANGE)); })
        .expectText(f::name, "FP990")
        .expectText(f::pins, "40")
        .expectText(f::technology, "SMT")
        .press(IDOK);
    mgrFPBrowser browser(&list);
    EXPECT_EQ(1, browser.runModalHwnd(0));
    EXPECT_STREQ("FP990", browser.chosenName());
    // The total of both libraries, untouched by the last filter, which left 11 rows in the list.
    EXPECT_EQ(1010, browser.entryCount);
}

// The browser over a footprint library of 10,000 entries holds as many rows as over ten: those on
// screen. The list still reaches every footprint: a letter typed in the list goes past the whole
// library to the next footprint beginning with it, and a double click on a row near the end chooses
// it and closes the browser. A name typed into the name field and taken with Enter is the choice.
TEST_F(ShapeAndBrowser, BrowserOfTenThousandFootprintsHoldsOnlyTheVisibleRows) {
    testsupport::writeFile(lib + "/ten.flb", footprintLibrary(10, "FP"));
    testsupport::writeFile(lib + "/many.flb", footprintLibrary(10000, "FP"));
    testsupport::writeFile(lib + "/small.flb", footprintLibrary(10, "SO"));
    int visible = 0;
    // Opens a new browser over the named libraries, cancels it, and returns how many rows it held.
    // The row numbers are taken while the dialog is open.
    auto rowsOver = [&](const std::string& libraries, int expectedCount) {
        settings(libraries);
        pfpliblist list;
        list.buildFootprintList();
        // No real row count is -1, so a step that did not run cannot pass for a measurement.
        int rows = -1;
        mgrFPBrowser browser(&list);
        responder->onDialog("DLGFPBROWSER")
            .call([&](HWND dlg) {
                visible = static_cast<int>(SendDlgItemMessage(dlg, f::footprints, vlmVisibleRows, 0, 0));
                rows = browser.listRows();
                EXPECT_EQ(expectedCount, longList::count(dlg, f::footprints));
            })
            .press(IDCANCEL);
        EXPECT_EQ(2, browser.runModalHwnd(0));
        return rows;
    };
    const int rowsOfTen = rowsOver("LIB1=ten\n", 10);
    // This call has to come second: its settings stay loaded, and the list built below needs their
    // FP9998 and SO entries.
    const int rowsOfMany = rowsOver("LIB1=many\nLIB2=small\n", 10010);
    // With no visible row the comparisons below would prove nothing.
    ASSERT_GT(visible, 0);
    // Ten footprints need ten rows, or fewer when the window shows less than that.
    EXPECT_EQ(std::min(10, visible), rowsOfTen);
    EXPECT_EQ(visible, rowsOfMany) << "the rows on screen, not one a footprint";

    pfpliblist list;
    list.buildFootprintList();
    {
        mgrFPBrowser browser(&list);
        responder->onDialog("DLGFPBROWSER")
            .call([](HWND dlg) { SetFocus(GetDlgItem(dlg, f::footprints)); })
            .key('S')  // past every FP footprint
            .call([&](HWND dlg) {
                // SO0 has 0 pins, which the pins field shows as blank, and counts as SMT because 0
                // divides by 3.
                EXPECT_EQ("SO0", longList::selected(dlg, f::footprints));
                EXPECT_LE(browser.listRows(), visible);
            })
            .expectText(f::name, "SO0")
            .expectText(f::pins, "")
            .expectText(f::technology, "SMT")
            .key('S')  // the next one
            .call([](HWND dlg) { EXPECT_EQ("SO1", longList::selected(dlg, f::footprints)); })
            .expectText(f::name, "SO1")
            .call([&](HWND dlg) {
                // The double click closes the browser by itself, so the script needs no OK after
                // it.
                EXPECT_TRUE(longList::pick(dlg, f::footprints, "FP9998", LBN_DBLCLK));
                EXPECT_LE(browser.listRows(), visible);
            });
        EXPECT_EQ(1, browser.runModalHwnd(0));
        EXPECT_STREQ("FP9998", browser.chosenName());
    }
    {
        mgrFPBrowser browser(&list);
        // A full name ends the dialog at the first OK, whereas the pattern "FP99*" in the test
        // above only filtered the list.
        responder->onDialog("DLGFPBROWSER").type(f::name, "FP5000").press(IDOK);
        EXPECT_EQ(1, browser.runModalHwnd(0));
        EXPECT_STREQ("FP5000", browser.chosenName()) << "the name typed is the choice";
    }
    {
        // Escape: nothing chosen.
        mgrFPBrowser browser(&list);
        responder->onDialog("DLGFPBROWSER")
            .call([](HWND dlg) { SetFocus(GetDlgItem(dlg, f::footprints)); })
            .key(VK_ESCAPE);
        // Escape gives the same result, 2, as the Cancel button.
        EXPECT_EQ(2, browser.runModalHwnd(0));
    }
}

}  // namespace
