// The symbol browser page over a small library of rectangles: the name filter and its list text,
// the fit of a chosen symbol to the subcircuit (hidden pins and pins that float 'u'), the
// valid-symbols search and Next's copy for the matching page.
#include "editor/dialogs/libbrowsedlg.h"
#include "editor/libraries/subcktsym.h"
#include "editor/model/pindef.h"
#include "editor/symbols/wizards/symbrowse.h"
#include "editor/symbols/wizards/tests/wizfixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace b = browsePageIds;

// Each test gets a symbol library of four rectangles, written to disk and loaded back, which the
// browser sees as the editor's one open library. The model library holds GATE, with two pins and
// two optional terminals, so DZ is the symbol that fits it. Tests queue the dialog's steps on the
// responder first, then call runPage, which plays them; the page object outlives its dialog, so
// its chosen name and list can be checked afterwards.
class SymbolBrowser : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        const std::string path = sandbox.folder("libs") + "/shapes.slb";
        {
            // The writer lives in its own block, so it is gone before the file it wrote is loaded.
            ptSymLib text(path);
            for (const char* header : {".subckt D1 A K", ".subckt DZ A K OPTIONAL: VDD=$G_DPWR VSS=$G_DGND",
                                       ".subckt DAC A B C", ".subckt R1 A B"}) {
                const subcktInterface ifc = parseSubcktLine(header);
                // Eight characters are ".subckt ", and the name ends at the next blank: ".subckt
                // DZ A K ..." gives "DZ".
                std::string name = std::string(header).substr(8);
                name = name.substr(0, name.find(' '));
                // The optional terminals' pins are hidden: each has its net.
                std::unique_ptr<heldSymbol> made = heldSymbol::fromRecord(name, subcktSymbolRecord(name, ifc));
                ASSERT_NE(nullptr, made);
                for (const std::string& opt : ifc.optional) {
                    // "VDD=$G_DPWR" splits at index 3 into the pin VDD and its net $G_DPWR.
                    const std::size_t eq = opt.find('=');
                    made->symbol()->setImplicitPin(opt.substr(0, eq).c_str(), opt.substr(eq + 1).c_str(), false);
                }
                ASSERT_EQ(0, text.add(name, "", symbolRecordAs(*made->symbol(), name)));
            }
            ASSERT_EQ(0, text.writeBack());
        }
        ASSERT_EQ(0, library.load(path));
        shared = &library;
        // The hook is a plain function pointer, so the lambda cannot capture the fixture. It reads
        // the static pointer at each call, which lets a test swap the library by assigning shared.
        mgrWizSymBrowse::editorLibraries = [] { return std::vector<symlib*>{shared}; };
        models.scanText(".subckt GATE A B OPTIONAL: VDD=$G_DPWR VSS=$G_DGND\n.ends\n");
    }
    void TearDown() override {
        // The hook outlives the fixture. Left in place, it would hand later code a pointer to a
        // library that has been destroyed.
        mgrWizSymBrowse::editorLibraries = saved;
        WizardTest::TearDown();
    }
    static inline symlib* shared = nullptr;
    // Initialized when the fixture is constructed, so it holds the earlier hook before SetUp
    // replaces it.
    std::vector<symlib*> (*saved)() = mgrWizSymBrowse::editorLibraries;
    symlib library;
    subcktLibrary models;
    wizSymbolSlot slot;
};

TEST(BrowserTexts, NumbersAndNamesArePutInNotFormatted) {
    EXPECT_EQ("Make sure it has 2 pins and 2 hidden pins.",
              fillNumbers("Make sure it has %d pins and %d hidden pins.", {2, 2}));
    // A printf-style formatter would take "% o" in "100% of" as a conversion and use up the 7.
    // Here the lone percent sign stays as text.
    EXPECT_EQ("100% of 7", fillNumbers("100% of %d", {7}));
    // The inserted text is not scanned again, so a filter holding "%d" is shown as it was typed.
    EXPECT_EQ("Partial List - %d?", fillText("Partial List - %s", "%d?"));
}

TEST_F(SymbolBrowser, NameFilterListsAndValidityTexts) {
    // The controls can be read only while the dialog is up, so the steps copy their texts here for
    // the checks after runPage.
    std::string fullState, partialState, needs, validity, invalid;
    std::vector<std::string> filtered;
    mgrWizSymBrowse page("GATE", &models, &slot, std::string());
    auto text = [](HWND dlg, int id) {
        char t[300] = {};
        GetDlgItemText(dlg, id, t, sizeof t);
        return std::string(t);
    };
    responder->onDialog("DLGWIZ_SYMBOL_BROWSER")
        .call([&](HWND dlg) {
            fullState = text(dlg, b::listState);
            needs = text(dlg, b::needs);
            // Next starts disabled and becomes enabled once the chosen symbol fits, as the step
            // after picking DZ shows.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, wizButtons::next)));
        })
        .setText(b::name, "D?")
        .call([&](HWND dlg) {
            partialState = text(dlg, b::listState);
            filtered = longList::shown(dlg, b::entries);
            invalid = text(dlg, b::validity);  // D1, the first shown, has no hidden pins
        })
        .setText(b::name, "*")
        .expectText(b::listState, "Full List")
        .call([](HWND dlg) { EXPECT_TRUE(longList::pick(dlg, b::entries, "DZ", LBN_SELCHANGE)); })
        .call([&](HWND dlg) {
            validity = text(dlg, b::validity);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, wizButtons::next)));
            EXPECT_EQ("DZ", text(dlg, b::name));
            EXPECT_EQ("shapes.slb", text(dlg, b::library));
        })
        .press(wizButtons::next);
    EXPECT_EQ(wizNext, page.runPage(0));
    EXPECT_EQ("Full List", fullState);
    EXPECT_EQ("Partial List - D?", partialState);
    // The question mark stands for exactly one character, so DAC is left out.
    EXPECT_EQ((std::vector<std::string>{"D1", "DZ"}), filtered);
    EXPECT_EQ("Make sure it has 2 pins and 2 hidden pins.", needs);
    EXPECT_EQ("The selected symbol is invalid. It has\n  2 pins and\n  0 hidden pins.", invalid);
    EXPECT_EQ("The selected symbol is valid.", validity);
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ("GATE", slot->name());  // the copy is named after the subcircuit
    // The count includes hidden pins: A and K plus VDD and VSS.
    EXPECT_EQ(4, slot->symbol()->pinCount());
    // The caller owns the page that nextPage returns, so it is held here to be deleted.
    std::unique_ptr<mgrWizIf> next(page.nextPage());
    EXPECT_NE(nullptr, next);
}

TEST_F(SymbolBrowser, PinsThatFloatUDoNotCountAndValidSymbolsKeepsTheFits) {
    // Assigning an empty library drops GATE but keeps the object's address, which is what the page
    // is given.
    models = subcktLibrary();
    models.scanText(".subckt PAIR A B\n.ends\n");
    mgrWizSymBrowse page("PAIR", &models, &slot, std::string());
    responder->onDialog("DLGWIZ_SYMBOL_BROWSER").press(b::validOnly).press(wizButtons::cancel);
    EXPECT_EQ(wizCancel, page.runPage(0));
    // DZ drops out for its two hidden pins and DAC for its third pin; PAIR needs two pins and none
    // hidden.
    EXPECT_EQ((std::vector<std::string>{"D1", "R1"}), page.shownNames());
    EXPECT_EQ("D1", page.chosenName);

    // A third pin that floats 'u' leaves DAC with two counted pins: it fits too.
    library.loadSymbol("DAC")->pinAt(2)->setFloatMode('u');
    // The float mode was changed on the loaded symbol in memory, not in the file. The new page
    // sees it because the hook returns that same library object.
    mgrWizSymBrowse again("PAIR", &models, &slot, std::string());
    responder->onDialog("DLGWIZ_SYMBOL_BROWSER").press(b::validOnly).press(wizButtons::cancel);
    EXPECT_EQ(wizCancel, again.runPage(0));
    EXPECT_EQ((std::vector<std::string>{"D1", "DAC", "R1"}), again.shownNames());
}

TEST_F(SymbolBrowser, DescriptionSearchNewListWithinAndRestore) {
    std::string found;
    mgrWizSymBrowse page("GATE", &models, &slot, std::string());
    responder->onDialog("DLGWIZ_SYMBOL_BROWSER")
        .setText(b::searchText, "\"3-connection\"")
        .press(b::search)
        .call([&found](HWND dlg) {
            char t[100] = {};
            GetDlgItemText(dlg, b::listState, t, sizeof t);
            found = t;
        })
        .setText(b::searchText, "nothing")
        .selectString(b::operation, "Search within Symbol List")
        .press(b::search)
        .press(wizButtons::cancel);
    // The second search looks for "nothing" among the first search's results, here DAC alone, and
    // finds no match. Yes brings back that one-item list, not the full one.
    responder->onMessageBox(IDYES, "There were 0 matches\nDo you want to restore back to the previous list?");
    EXPECT_EQ(wizCancel, page.runPage(0));
    EXPECT_EQ("Found 1 items", found);
    EXPECT_EQ(std::vector<std::string>{"DAC"}, page.shownNames());  // restored to the list before
    EXPECT_EQ(2, page.listOperation);
}

TEST_F(SymbolBrowser, LibraryBrowserChoiceIsShownAndChosen) {
    mgrWizSymBrowse page("GATE", &models, &slot, std::string());
    // "R?" leaves DZ out of the list, so the choice made in the library browser has to be added to
    // it before it can be shown as chosen.
    responder->onDialog("DLGWIZ_SYMBOL_BROWSER").setText(b::name, "R?").press(b::libraries).press(wizButtons::next);
    responder->onDialog("DLGGETP").selectString(browserParts, "DZ").press(IDOK);
    EXPECT_EQ(wizNext, page.runPage(0));  // DZ fits GATE: Next was enabled
    EXPECT_EQ("DZ", page.chosenName);
    EXPECT_EQ((std::vector<std::string>{"DZ", "R1"}), page.shownNames());  // shown beside the filtered list
}

// A library file of symbols with a rectangle body and no pins, one for each name.
std::string rectangles(const std::vector<std::string>& names) {
    std::string index, bodies;
    for (const std::string& n : names) {
        const std::string body = "*symbol " + n + "\nd part " + n +
                                 "\n@type p\n@attributes\n@pins\n@graphics 40 20 0 10 10\nr 0 10 0 30 20\n";
        // Each index line gives a body's offset from the start of the bodies and its length, so it
        // must be built before the body is appended. A six-letter name makes a 94-byte body:
        // S10000 gets "0 94" and S10001 gets "94 94".
        index += "symloc " + n + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) + "\n";
        bodies += body;
    }
    return "*version 16.6 0\n@index\n" + index + bodies;
}

// The browser over a library of 10,000 symbols holds as many rows as over ten: those on screen. It
// still reaches every symbol: a name typed into the name field from the far end of the list, a
// letter typed in the list past the whole library, a double click on a row near the end.
TEST_F(SymbolBrowser, TenThousandSymbolsHoldOnlyTheVisibleRows) {
    std::vector<std::string> names;
    // The names run from S10000 to S19999, all equally long, so alphabetical and numeric order
    // agree. T1 then sorts last and is the one name a typed T can reach.
    for (int i = 0; i < 10000; ++i) names.push_back("S" + std::to_string(10000 + i));
    names.push_back("T1");
    const std::string folder = sandbox.folder("big");
    testsupport::writeFile(folder + "/ten.slb",
                           rectangles(std::vector<std::string>(names.begin(), names.begin() + 10)));
    testsupport::writeFile(folder + "/many.slb", rectangles(names));
    symlib ten, many;
    ASSERT_EQ(0, ten.load(folder + "/ten.slb"));
    ASSERT_EQ(0, many.load(folder + "/many.slb"));
    // The row counts start at -1, so a step that never ran cannot pass for an empty list.
    int visible = 0, rowsOfTen = -1, rowsOfMany = -1;
    for (symlib* lib : {&ten, &many}) {
        shared = lib;
        mgrWizSymBrowse page("GATE", &models, &slot, std::string());
        // Kept as a reference so that the large library can add its own steps before runPage plays
        // the script.
        auto& script = responder->onDialog("DLGWIZ_SYMBOL_BROWSER");
        script.call([&](HWND dlg) {
            // The control itself reports how many rows fit on screen, so the test does not depend
            // on the dialog's size or font.
            visible = static_cast<int>(SendDlgItemMessage(dlg, b::entries, vlmVisibleRows, 0, 0));
            (lib == &ten ? rowsOfTen : rowsOfMany) = page.listRows();
            // The count covers all the list's entries, unlike listRows, which is bounded by the
            // rows on screen.
            EXPECT_EQ(lib == &ten ? 10 : 10001, longList::count(dlg, b::entries));
        });
        if (lib == &many) {
            script.type(b::name, "S19998")
                .call([&](HWND dlg) {
                    EXPECT_EQ("S19998", longList::selected(dlg, b::entries));
                    EXPECT_EQ("S19998", page.chosenName);
                    EXPECT_LE(page.listRows(), visible);
                })
                .expectText(b::description, "part S19998")
                .call([](HWND dlg) { SetFocus(GetDlgItem(dlg, b::entries)); })
                .key('T')
                .call([&](HWND dlg) { EXPECT_EQ("T1", longList::selected(dlg, b::entries)); })
                .expectText(b::name, "T1")
                .call([&](HWND dlg) {
                    EXPECT_EQ("T1", page.chosenName);
                    // The double click chooses the symbol but leaves the page open: the steps
                    // after it still read the dialog's fields.
                    EXPECT_TRUE(longList::pick(dlg, b::entries, "S19990", LBN_DBLCLK));
                    EXPECT_LE(page.listRows(), visible);
                })
                .expectText(b::name, "S19990")
                .expectText(b::description, "part S19990");
        }
        // The list has the focus when Escape arrives, and the page must still close as cancelled.
        // The symbol chosen last stays in chosenName.
        script.call([](HWND dlg) { SetFocus(GetDlgItem(dlg, b::entries)); }).key(VK_ESCAPE);
        EXPECT_EQ(wizCancel, page.runPage(0));
        if (lib == &many) EXPECT_EQ("S19990", page.chosenName);
    }
    // With no visible rows, a list that held none would pass the comparisons below without proving
    // anything.
    ASSERT_GT(visible, 0);
    // If 25 rows fit on screen, the small library holds 10 and the large one 25; if 8 fit, both
    // hold 8.
    EXPECT_EQ(std::min(10, visible), rowsOfTen);
    EXPECT_EQ(visible, rowsOfMany) << "the rows on screen, not one a symbol";
}

}  // namespace
