// The create-subcircuit page: its rows and selection rules, the symbols a sub-wizard writes for
// the selected subcircuits (template, parameters, optional nets), the generic sub-wizard run from
// the page, and Back's question.
#include "editor/libraries/genericlib.h"
#include "editor/libraries/subcktsym.h"
#include "editor/symbols/wizards/matchpins.h"
#include "editor/symbols/wizards/subcktpages.h"
#include "editor/symbols/wizards/symbrowse.h"
#include "editor/symbols/wizards/tests/wizfixture.h"

#include <filesystem>

namespace {

namespace s = subcktPageIds;
using row = subcktListRow;

// Takes subcircuits from model headers to finished symbols: a header is parsed, a rectangle record
// is generated from it, the TEMPLATE and parameters are added, and the sub-wizards write the
// result to the generated library, which the tests load again to check. The first tests call the
// row, selection and record functions directly. Those on the SubcircuitPage fixture run the page
// or a sub-wizard, and the dialog and message box answers must be queued on responder before the
// run. They share one subcktRun, holding the models and the library paths, and a count of library
// claims that must be back at 0 when a test ends.
const std::string fixture = std::string(SUITE_TEST_FIXTURES) + "/small.lib";

std::vector<std::string> texts(const std::vector<row>& rows) {
    std::vector<std::string> out;
    for (const row& r : rows) out.push_back(r.text);
    return out;
}

// Node names are compared with their case: LOWPASS with IN OUT GND and DIVIDER with in out gnd get
// a group each. The label passed in stands between count and names, so 2, " Nodes: " and A K give
// ">> 2 Nodes: A K".
TEST(SubcktListRows, FixtureGroupsWithTheirNodesAndAnEmptyRowAfterEach) {
    subcktLibrary lib(fixture);
    const std::vector<row> rows = subcktListRows(lib.headers(), " Nodes: ");
    const std::vector<std::string> expected{
        ">> 2 Nodes: A K",        "CLAMP",   "", ">> 3 Nodes: IN OUT GND",  "LOWPASS", "",
        ">> 3 Nodes: in out gnd", "DIVIDER", "", ">> 3 Nodes: INP INN OUT", "AMP100",  ""};
    EXPECT_EQ(expected, texts(rows));
    EXPECT_EQ(row::group, rows[0].kind);
    EXPECT_EQ(row::name, rows[1].kind);
    EXPECT_EQ(row::empty, rows[2].kind);
    EXPECT_TRUE(subcktListRows({}, " Nodes: ").empty());
}

TEST(SubcktListSelection, ClickRulesAndTidying) {
    // 0 group P Q, 1 A, 2 B, 3 empty, 4 group X Y, 5 C, 6 empty.
    const std::vector<row> rows{{row::group, ">> 2 Nodes: P Q"}, {row::name, "A"}, {row::name, "B"}, {row::empty, ""},
                                {row::group, ">> 2 Nodes: X Y"}, {row::name, "C"}, {row::empty, ""}};
    // Seven flags, one for each row above, with the given rows switched on.
    auto set = [](std::initializer_list<int> on) {
        std::vector<bool> v(7);
        for (int i : on) v[static_cast<std::size_t>(i)] = true;
        return v;
    };
    const struct {
        const char* what;
        std::vector<bool> afterToggle;  // the list's selection once the click toggled its row
        int clicked;
        std::vector<bool> expected;
    } cases[] = {
        {"a name alone", set({1}), 1, set({1})},
        {"a group row selects its group", set({0}), 0, set({0, 1, 2})},
        {"a group row unselected clears the list", set({1, 2}), 0, set({})},
        {"another group drops the first; its only name selects its group row", set({1, 5}), 5, set({4, 5})},
        {"an empty row is never selected", set({3}), 3, set({})},
        {"a name taken out of a whole group keeps the group row", set({0, 2}), 1, set({0, 2})},
        {"a group row left alone is dropped", set({0}), 2, set({})},
        {"the last name of a group selects the group row", set({1, 2}), 2, set({0, 1, 2})},
    };
    // The function gets the list after the click has toggled its row and tidies it. With A and C
    // selected and C clicked, C's group wins: A goes, and since C is the only name there, group
    // row 4 joins it. With B taken out last, group row 0 stands alone and is dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<bool> mine = c.afterToggle, other(3, true);
        subcktListClick(rows, mine, c.clicked, other);
        EXPECT_EQ(c.expected, mine);
        // Only the click on empty row 3 leaves the other list's three selected rows alone.
        EXPECT_EQ(c.clicked == 3 ? std::vector<bool>(3, true) : std::vector<bool>(3, false), other)
            << "a click on a row of one list clears the other";
    }
    // Group and empty rows are passed over even when selected, so rows 0 to 3 give just A and B.
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), subcktSelectedNames(rows, set({0, 1, 2, 3})));
}

// A rectangle record for a subcircuit header, as the generator makes it, held as a symbol.
std::unique_ptr<heldSymbol> rectangleFor(const std::string& header) {
    const subcktInterface ifc = parseSubcktLine(header);
    // Cuts the 8 characters of ".subckt " and then everything from the next blank on, so the
    // header must be written with exactly one blank before the name.
    std::string name = header.substr(8);
    name = name.substr(0, name.find(' '));
    return heldSymbol::fromRecord(name, subcktSymbolRecord(name, ifc));
}

// In GATE the optional terminal becomes a pin in the template, and its net is stored as ipin(VDD).
// In PIPE, K=1|2 holds the template's separator '|', so K is reported as skipped while G still
// goes through.
TEST(SubcircuitSymbols, TemplateParametersAndOptionalNets) {
    const struct {
        const char* header;
        const char* templ;  // the made symbol's TEMPLATE
        std::vector<std::pair<std::string, std::string>> attributes;
        std::vector<std::string> skipped;
    } cases[] = {
        {".subckt FILT IN OUT PARAMS: F0=1k Q=0.7\n",
         "X^@REFDES %IN %OUT @MODEL PARAMS: ?F0|F0=@F0||F0=1k| ?Q|Q=@Q||Q=0.7|",
         {{"F0", "1k"}, {"Q", "0.7"}, {"PART", "FILT"}, {"MODEL", "FILT"}},
         {}},
        {".subckt GATE A Y OPTIONAL: VDD=$G_DPWR\n", "X^@REFDES %A %Y %VDD @MODEL", {{"ipin(VDD)", "$G_DPWR"}}, {}},
        {".subckt PIPE A B PARAMS: K=1|2 G=3\n",
         "X^@REFDES %A %B @MODEL PARAMS: ?G|G=@G||G=3|",
         {{"G", "3"}},
         {"K=1|2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        subcktLibrary models;
        // The scanner lists a header only when another line follows it, hence the added .ends.
        models.scanText(std::string(c.header) + ".ends\n");
        std::unique_ptr<heldSymbol> base = rectangleFor(c.header);
        ASSERT_NE(nullptr, base);
        std::vector<std::string> skipped;
        const std::string record = subcircuitSymbolRecord(*base->symbol(), base->name(), models, &skipped);
        // The record is read back into a symbol, so the checks see what a reader of the record
        // would get.
        std::unique_ptr<heldSymbol> back = heldSymbol::fromRecord(base->name(), record);
        ASSERT_NE(nullptr, back) << record;
        EXPECT_STREQ(c.templ, symbolAttribute(*back->symbol(), "TEMPLATE"));
        for (const auto& [name, value] : c.attributes) {
            const char* got = symbolAttribute(*back->symbol(), name.c_str());
            EXPECT_STREQ(value.c_str(), got ? got : "(none)") << name;
        }
        EXPECT_EQ(c.skipped, skipped);
        // Each parameter shows on a place of its own, away from the reference designator.
        std::vector<point> places;
        // The reference designator's place goes in first, so each parameter is compared with it
        // too.
        if (const attribute* refdes = back->symbol()->attributes.findById(ATTR_REFDES))
            places.push_back(refdes->anchor);
        for (const auto& [name, value] : c.attributes) {
            // These are not parameters of the subcircuit, so their places are not checked.
            if (name == "PART" || name == "MODEL" || name.rfind("ipin(", 0) == 0) continue;
            const attribute* a = back->symbol()->attributes.findByName(name.c_str());
            ASSERT_NE(nullptr, a) << name;
            for (const point& other : places)
                EXPECT_FALSE(a->anchor.x == other.x && a->anchor.y == other.y) << name << " over another text\n"
                                                                               << record;
            // Added after the check, so a parameter is compared with the earlier places and not
            // with itself.
            places.push_back(a->anchor);
        }
    }
}

TEST(SubcircuitSymbols, CopiesUnderANewNameAndPinCounts) {
    std::unique_ptr<heldSymbol> gate = rectangleFor(".subckt GATE A B OPTIONAL: VDD=$G_DPWR VSS=$G_DGND\n");
    ASSERT_NE(nullptr, gate);
    // The 4 counts the optional VDD and VSS too; the second number stays 0 until pins get a net of
    // their own, and becomes 2 when both have one.
    EXPECT_EQ(std::make_pair(4, 0), fittingPinCounts(*gate->symbol()));
    gate->symbol()->setImplicitPin("VDD", "$G_DPWR", false);  // a pin with a net of its own is hidden
    gate->symbol()->setImplicitPin("VSS", "$G_DGND", false);
    EXPECT_EQ(std::make_pair(4, 2), fittingPinCounts(*gate->symbol()));
    gate->symbol()->description = "a gate";
    std::unique_ptr<heldSymbol> copy = heldSymbol::copyOf(*gate->symbol(), "OTHER");
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ("a gate", copy->symbol()->description);
    EXPECT_EQ(std::make_pair(4, 2), fittingPinCounts(*copy->symbol()));  // the nets went with the record
    // Takes off the nets, as ipin(VDD) shows, but TEMPLATE has to survive.
    removeFreeAttributes(*copy->symbol());
    EXPECT_EQ(nullptr, symbolAttribute(*copy->symbol(), "ipin(VDD)"));
    EXPECT_NE(nullptr, symbolAttribute(*copy->symbol(), "TEMPLATE"));
}

// Gives the page and its sub-wizards a run setup with sandbox library paths and replaces the claim
// hooks by counters.
class SubcircuitPage : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        folder = sandbox.folder("libs");
        models = std::make_unique<subcktLibrary>(fixture);
        // The setup holds a plain pointer; the fixture's models member owns the library and must
        // outlive each wizard made from the setup.
        setup.models = models.get();
        setup.generatedLibrary = folder + "/generated.slb";
        setup.targetLibrary = folder + "/target.slb";
        claims = 0;
        // The hooks are plain function pointers, so the lambdas cannot capture the fixture; they
        // count in a static member instead.
        wizLibraryClaims::claim = [](const std::string&) {
            ++claims;
            return 1;
        };
        wizLibraryClaims::release = [](const std::string&) { --claims; };
    }
    void TearDown() override {
        // Checked for every test of the fixture: a claim not given back leaves a positive count, a
        // release without a claim a negative one.
        EXPECT_EQ(0, claims) << "every claim released";
        // The hooks are static and would otherwise still count here in tests that run later.
        wizLibraryClaims::claim = savedClaim;
        wizLibraryClaims::release = savedRelease;
        WizardTest::TearDown();
    }
    // Ends each row with '|', so a search for "|LOWPASS|" matches a whole row only, and an empty
    // row shows as a second '|' after the one before it.
    static std::string listText(HWND dlg, int id) {
        std::string all;
        const int n = static_cast<int>(SendDlgItemMessage(dlg, id, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[200] = {};
            SendDlgItemMessage(dlg, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            all += std::string(text) + "|";
        }
        return all;
    }
    static inline int claims = 0;
    // Read when the fixture is constructed, which is before SetUp replaces the hooks.
    int (*savedClaim)(const std::string&) = wizLibraryClaims::claim;
    void (*savedRelease)(const std::string&) = wizLibraryClaims::release;
    std::string folder;
    std::unique_ptr<subcktLibrary> models;
    subcktRun setup;
};

TEST_F(SubcircuitPage, GenericRectangleWritesOneSymbolPerSelectedSubcircuitAndTheListsFollow) {
    std::string before, after, afterWithout;
    // Both start with the opposite of the expected value, so a step that never ran makes the test
    // fail.
    bool buttonsBefore = true, buttonsAfter = false;
    mgrWizCrSubcktSym page(setup);
    responder->onDialog("DLGWIZ_CRSUBCKTSYM")
        .call([&](HWND dlg) {
            before = listText(dlg, s::without);
            buttonsBefore = IsWindowEnabled(GetDlgItem(dlg, s::generic)) != 0;
        })
        .select(s::without, 4)  // LOWPASS
        .call([&](HWND dlg) { buttonsAfter = IsWindowEnabled(GetDlgItem(dlg, s::generic)) != 0; })
        .press(s::generic)
        .call([&](HWND dlg) {
            after = listText(dlg, s::with);
            afterWithout = listText(dlg, s::without);
        })
        .press(wizButtons::cancel);
    // This dialog opens while the page's script is still at the press of the generic button; it
    // has to be queued before runPage all the same.
    responder->onDialog("DLGWIZ_SYM_DESC")
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, wizButtons::back))); })
        .setText(descPageIds::description, "first-order RC low-pass")
        .press(wizButtons::finish);
    // Cancel ends the page, but the symbol was written when the sub-wizard finished and stays in
    // the library, as the reading below shows.
    EXPECT_EQ(wizCancel, page.runPage(0));
    EXPECT_FALSE(buttonsBefore);
    EXPECT_TRUE(buttonsAfter);
    EXPECT_NE(std::string::npos, before.find("|LOWPASS|"));
    // The other list gains a whole group: the group row, the name and the closing empty row, which
    // gives the final "||".
    EXPECT_EQ(">> 3 Nodes: IN OUT GND|LOWPASS||", after);
    EXPECT_EQ(std::string::npos, afterWithout.find("LOWPASS"));

    // A new symlib reads the file from disk, so nothing the wizard still holds in memory can
    // answer for it.
    symlib back;
    ASSERT_EQ(0, back.load(setup.generatedLibrary));
    libsymdef* made = back.loadSymbol("LOWPASS");
    ASSERT_NE(nullptr, made);
    EXPECT_EQ("first-order RC low-pass", made->description);
    EXPECT_STREQ("X^@REFDES %IN %OUT %GND @MODEL PARAMS: ?R|R=@R||R=1k| ?C|C=@C||C=1u|",
                 made->attributes.getValueByName("TEMPLATE"));
    EXPECT_STREQ("1k", made->attributes.getValueByName("R"));
}

TEST_F(SubcircuitPage, BackAsksAndCancelKeepsThePage) {
    const struct {
        int answer;
        int outcome;
    } cases[] = {{IDCANCEL, wizCancel}, {IDOK, wizBack}};
    int asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        mgrWizCrSubcktSym page(setup);
        auto& script = responder->onDialog("DLGWIZ_CRSUBCKTSYM").press(wizButtons::back);
        // Cancel in the question returns to the page, which then needs another button to end;
        // after OK the page is already gone.
        if (c.answer == IDCANCEL) script.press(wizButtons::cancel);
        responder->onMessageBox(c.answer, "If you go back from this point");
        EXPECT_EQ(c.outcome, page.runPage(0));
        // The count covers all boxes since the test began, so it must be 1 after the first pass
        // and 2 after the second.
        EXPECT_EQ(++asked, boxesSaying("you will lose all the\nsubcircuit symbols"));
        // The caller owns the page that nextPage makes. It is the save page whichever way this one
        // ended.
        std::unique_ptr<mgrWizIf> next(page.nextPage());
        EXPECT_NE(nullptr, dynamic_cast<mgrWizSaveSymLib*>(next.get()));
    }
}

TEST_F(SubcircuitPage, AHeldGeneratedLibraryTakesNoSymbols) {
    // 0 refuses the claim. Since this replacement does not count, a release of the refused library
    // would bring claims to -1 and fail in TearDown.
    wizLibraryClaims::claim = [](const std::string&) { return 0; };
    genericSubWiz wizard(0, {"LOWPASS"}, setup);
    responder->onDialog("DLGWIZ_SYM_DESC").press(wizButtons::finish);
    responder->onMessageBox(IDOK, "The file is being used by another application " + setup.generatedLibrary);
    // The wizard still ends as finished: the refusal shows only in the message, in written being 0
    // and in the absent file.
    EXPECT_EQ(wizFinish, wizard.run());
    EXPECT_EQ(0, wizard.written);
    EXPECT_FALSE(std::filesystem::exists(setup.generatedLibrary));
}

TEST_F(SubcircuitPage, ASubWizardCancelledOrWithoutSymbolWritesNothing) {
    // No description dialog is queued, because the run must end at the message box.
    genericSubWiz none(0, {"NOSUCH"}, setup);
    responder->onMessageBox(IDOK, "The symbol for NOSUCH cannot be made");
    EXPECT_EQ(wizCancel, none.run());  // the generator knows no such subcircuit: no first page
    // Here the symbol can be made, but cancelling on the description page comes before any
    // writing.
    genericSubWiz cancelled(0, {"LOWPASS"}, setup);
    responder->onDialog("DLGWIZ_SYM_DESC").press(wizButtons::cancel);
    EXPECT_EQ(wizCancel, cancelled.run());
    EXPECT_FALSE(std::filesystem::exists(setup.generatedLibrary));
}

// Generic Rectangle on a subcircuit of 300 terminals: its call cannot be one TEMPLATE line, and the
// user is told so (before, the sub-wizard ended without a word); nothing is written.
TEST_F(SubcircuitPage, GenericRectangleOnThreeHundredTerminalsSaysWhy) {
    std::string header = ".SUBCKT WIDE";
    // Starts a continuation line at T1, T21 and so on to T281: 15 lines of 20 terminals, which the
    // scanner joins into one header.
    for (int i = 1; i <= 300; ++i) header += (i % 20 == 1 ? "\n+ T" : " T") + std::to_string(i);
    subcktLibrary wide(sandbox.file("wide.lib", header + "\nR1 T1 T2 1k\n.ENDS WIDE\n"));
    // Only the models differ; the copy keeps the library paths, so the check on setup's generated
    // library below holds for this run.
    subcktRun wideSetup = setup;
    wideSetup.models = &wide;
    genericSubWiz wizard(0, {"WIDE"}, wideSetup);
    responder->onMessageBox(IDOK, "The symbol for WIDE cannot be made: the call of its subcircuit");
    EXPECT_EQ(wizCancel, wizard.run());
    EXPECT_FALSE(std::filesystem::exists(setup.generatedLibrary));
}

}  // namespace

namespace {

// The existing-symbol sub-wizard for two subcircuits of one group: a rectangle picked in the
// browser, its pins matched by position, one symbol per subcircuit with its own parameter value.
TEST_F(SubcircuitPage, ExistingSymbolGivesEachSubcircuitItsOwnParameters) {
    const std::string shapes = folder + "/shapes.slb";
    {
        // The block ends the writer before the library is loaded for the browser.
        ptSymLib text(shapes);
        ASSERT_EQ(0, text.add("BUF", "", subcktSymbolRecord("BUF", parseSubcktLine(".subckt BUF A Y"))));
        ASSERT_EQ(0, text.writeBack());
    }
    symlib library;
    ASSERT_EQ(0, library.load(shapes));
    // Static, so that the lambda below can reach the library without capturing anything.
    static symlib* browsed = nullptr;
    browsed = &library;
    // Kept to be put back after the run, since the replacement hands out a pointer to a library
    // that dies with this test.
    auto saved = mgrWizSymBrowse::editorLibraries;
    mgrWizSymBrowse::editorLibraries = [] { return std::vector<symlib*>{browsed}; };
    subcktLibrary filters;
    // Both have the same terminals and so form one group; they differ only in the value of G,
    // which must not leak from one symbol to the other.
    filters.scanText(".subckt F1 IN OUT PARAMS: G=1\n.ends\n.subckt F2 IN OUT PARAMS: G=2\n.ends\n");
    setup.models = &filters;

    existingSubWiz wizard(0, {"F1", "F2"}, setup);
    // The three dialogs come once for both subcircuits. Their symbols therefore share the pins and
    // the description.
    responder->onDialog("DLGWIZ_SYMBOL_BROWSER").setText(browsePageIds::name, "BUF").press(wizButtons::next);
    responder->onDialog("DLGWIZ_TEMPLATE_GEN").press(matchPageIds::setDefaults).press(wizButtons::next);
    responder->onDialog("DLGWIZ_SYM_DESC").setText(descPageIds::description, "a filter").press(wizButtons::finish);
    EXPECT_EQ(wizFinish, wizard.run());
    mgrWizSymBrowse::editorLibraries = saved;
    EXPECT_EQ(2, wizard.written);

    symlib back;
    ASSERT_EQ(0, back.load(setup.generatedLibrary));
    for (const char* name : {"F1", "F2"}) {
        SCOPED_TRACE(name);
        libsymdef* made = back.loadSymbol(name);
        ASSERT_NE(nullptr, made);
        // Takes the expected value from the digit in the name: F1 has G=1 and F2 has G=2.
        const std::string value = name[1] == '1' ? "1" : "2";
        // The pins are BUF's A and Y, standing for IN and OUT by position; only the default of G
        // changes from symbol to symbol.
        EXPECT_EQ("X^@REFDES %A %Y @MODEL PARAMS: ?G|G=@G||G=" + value + "|",
                  std::string(made->attributes.getValueByName("TEMPLATE")));
        EXPECT_STREQ(value.c_str(), made->attributes.getValueByName("G"));
        // MODEL is the subcircuit's own name, not that of the BUF shape it was made from.
        EXPECT_STREQ(name, made->attributes.getValueByName("MODEL"));
        EXPECT_EQ("a filter", made->description);
    }
}

}  // namespace
