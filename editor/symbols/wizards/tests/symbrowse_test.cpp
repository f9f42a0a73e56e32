// The symbol browser page over a small library of rectangles: the name filter and its list text,
// the fit of a chosen symbol to the subcircuit (hidden pins and pins that float 'u'), the
// valid-symbols search and Next's copy for the matching page.
#include "editor/dialogs/libbrowsedlg.h"
#include "editor/libraries/subcktsym.h"
#include "editor/model/pindef.h"
#include "editor/symbols/wizards/symbrowse.h"
#include "editor/symbols/wizards/tests/wizfixture.h"

namespace {

namespace b = browsePageIds;

class SymbolBrowser : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        const std::string path = sandbox.folder("libs") + "/shapes.slb";
        {
            ptSymLib text(path);
            for (const char* header : {".subckt D1 A K", ".subckt DZ A K OPTIONAL: VDD=$G_DPWR VSS=$G_DGND",
                                       ".subckt DAC A B C", ".subckt R1 A B"}) {
                const subcktInterface ifc = parseSubcktLine(header);
                std::string name = std::string(header).substr(8);
                name = name.substr(0, name.find(' '));
                // The optional terminals' pins are hidden: each has its net.
                std::unique_ptr<heldSymbol> made = heldSymbol::fromRecord(name, subcktSymbolRecord(name, ifc));
                ASSERT_NE(nullptr, made);
                for (const std::string& opt : ifc.optional) {
                    const std::size_t eq = opt.find('=');
                    made->symbol()->setImplicitPin(opt.substr(0, eq).c_str(), opt.substr(eq + 1).c_str(), false);
                }
                ASSERT_EQ(0, text.add(name, "", symbolRecordAs(*made->symbol(), name)));
            }
            ASSERT_EQ(0, text.writeBack());
        }
        ASSERT_EQ(0, library.load(path));
        shared = &library;
        mgrWizSymBrowse::editorLibraries = [] { return std::vector<symlib*>{shared}; };
        models.scanText(".subckt GATE A B OPTIONAL: VDD=$G_DPWR VSS=$G_DGND\n.ends\n");
    }
    void TearDown() override {
        mgrWizSymBrowse::editorLibraries = saved;
        WizardTest::TearDown();
    }
    static inline symlib* shared = nullptr;
    std::vector<symlib*> (*saved)() = mgrWizSymBrowse::editorLibraries;
    symlib library;
    subcktLibrary models;
    wizSymbolSlot slot;
};

TEST(BrowserTexts, NumbersAndNamesArePutInNotFormatted) {
    EXPECT_EQ("Make sure it has 2 pins and 2 hidden pins.", fillNumbers("Make sure it has %d pins and %d hidden pins.", {2, 2}));
    EXPECT_EQ("100% of 7", fillNumbers("100% of %d", {7}));
    EXPECT_EQ("Partial List - %d?", fillText("Partial List - %s", "%d?"));
}

TEST_F(SymbolBrowser, NameFilterListsAndValidityTexts) {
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
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, wizButtons::next)));
        })
        .setText(b::name, "D?")
        .call([&](HWND dlg) {
            partialState = text(dlg, b::listState);
            for (int i = 0; i < static_cast<int>(SendDlgItemMessage(dlg, b::entries, LB_GETCOUNT, 0, 0)); ++i) {
                char n[50] = {};
                SendDlgItemMessage(dlg, b::entries, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(n));
                filtered.push_back(n);
            }
            invalid = text(dlg, b::validity);  // D1, the first shown, has no hidden pins
        })
        .setText(b::name, "*")
        .expectText(b::listState, "Full List")
        .selectString(b::entries, "DZ")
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
    EXPECT_EQ((std::vector<std::string>{"D1", "DZ"}), filtered);
    EXPECT_EQ("Make sure it has 2 pins and 2 hidden pins.", needs);
    EXPECT_EQ("The selected symbol is invalid. It has\n  2 pins and\n  0 hidden pins.", invalid);
    EXPECT_EQ("The selected symbol is valid.", validity);
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ("GATE", slot->name());  // the copy is named after the subcircuit
    EXPECT_EQ(4, slot->symbol()->pinCount());
    std::unique_ptr<mgrWizIf> next(page.nextPage());
    EXPECT_NE(nullptr, next);
}

TEST_F(SymbolBrowser, PinsThatFloatUDoNotCountAndValidSymbolsKeepsTheFits) {
    models = subcktLibrary();
    models.scanText(".subckt PAIR A B\n.ends\n");
    mgrWizSymBrowse page("PAIR", &models, &slot, std::string());
    responder->onDialog("DLGWIZ_SYMBOL_BROWSER").press(b::validOnly).press(wizButtons::cancel);
    EXPECT_EQ(wizCancel, page.runPage(0));
    EXPECT_EQ((std::vector<std::string>{"D1", "R1"}), page.shownNames());
    EXPECT_EQ("D1", page.chosenName);

    // A third pin that floats 'u' leaves DAC with two counted pins: it fits too.
    library.loadSymbol("DAC")->pinAt(2)->setFloatMode('u');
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
    responder->onMessageBox(IDYES, "There were 0 matches\nDo you want to restore back to the previous list?");
    EXPECT_EQ(wizCancel, page.runPage(0));
    EXPECT_EQ("Found 1 items", found);
    EXPECT_EQ(std::vector<std::string>{"DAC"}, page.shownNames());  // restored to the list before
    EXPECT_EQ(2, page.listOperation);
}

TEST_F(SymbolBrowser, LibraryBrowserChoiceIsShownAndChosen) {
    mgrWizSymBrowse page("GATE", &models, &slot, std::string());
    responder->onDialog("DLGWIZ_SYMBOL_BROWSER").setText(b::name, "R?").press(b::libraries).press(wizButtons::next);
    responder->onDialog("DLGGETP").selectString(browserParts, "DZ").press(IDOK);
    EXPECT_EQ(wizNext, page.runPage(0));  // DZ fits GATE: Next was enabled
    EXPECT_EQ("DZ", page.chosenName);
    EXPECT_EQ((std::vector<std::string>{"DZ", "R1"}), page.shownNames());  // shown beside the filtered list
}

}  // namespace
