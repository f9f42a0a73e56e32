// The terminal matching rules (kinds, moves, defaults by name or position) and the page: the
// subcircuit's text, Set Default Pin Names, Next's template, the refusal of an incomplete match
// and "View Library File".
#include "editor/libraries/subcktsym.h"
#include "editor/model/pindef.h"
#include "editor/symbols/wizards/matchpins.h"
#include "editor/symbols/wizards/tests/wizfixture.h"

namespace {

namespace m = matchPageIds;

// Checks terminal matching first on a bare terminalMatching value, then through the wizard page.
// The table tests start from the same four rows, where a leading ">" marks an optional terminal or
// a hidden pin and a tab separates a row's terminal from the pin it holds. The page tests lay down
// the whole script of key presses and message boxes on the responder before runPage, and read the
// symbol's attributes afterwards. They share the slot, the model library and the static record of
// editor starts, which the fixture sets up anew for each test.
terminalMatching fourRows() {
    terminalMatching t;
    t.rows = {"A", "B", ">VDD=$G_DPWR", ">VSS=$G_DGND"};
    t.pins = {"IN", "OUT", ">PWR", ">GND"};
    return t;
}

TEST(TerminalMatching, KindsAndMoves) {
    const struct {
        const char* what;
        // Both numbers count from 0 into fourRows: {0, 1} gives row A the pin OUT, so the row
        // becomes "A\tOUT".
        std::vector<std::pair<int, int>> clicks;  // (row, pin) in order
        std::vector<std::string> rows;
    } cases[] = {
        {"plain with plain", {{0, 1}}, {"A\tOUT", "B", ">VDD=$G_DPWR", ">VSS=$G_DGND"}},
        {"an optional terminal takes only a hidden pin",
         {{2, 0}, {2, 2}},
         {"A", "B", ">VDD=$G_DPWR\t>PWR", ">VSS=$G_DGND"}},
        {"a plain terminal takes no hidden pin", {{0, 3}}, {"A", "B", ">VDD=$G_DPWR", ">VSS=$G_DGND"}},
        {"a pin held moves to the new terminal", {{0, 0}, {1, 0}}, {"A", "B\tIN", ">VDD=$G_DPWR", ">VSS=$G_DGND"}},
        {"a row matched again gives up its pin", {{0, 0}, {0, 1}}, {"A\tOUT", "B", ">VDD=$G_DPWR", ">VSS=$G_DGND"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs fresh rows, because match changes them in place and what a click does
        // depends on the pins held already.
        terminalMatching t = fourRows();
        // A refused match shows only as an unchanged row: {2, 0} offers the plain pin IN to the
        // optional terminal and changes nothing, then {2, 2} gives it >PWR.
        for (const auto& [row, pin] : c.clicks) t.match(row, pin);
        // Comparing all four rows also proves that a pin is never held twice: after {0, 0}, {1, 0}
        // the pin IN stands in row B and row A is bare again.
        EXPECT_EQ(c.rows, t.rows);
    }
}

TEST(TerminalMatching, DefaultsByTemplateNamesOrByPosition) {
    const struct {
        const char* what;
        // Null means that the symbol has no template, which is a valid input to setDefaults.
        const char* templ;
        std::vector<std::string> pins;
        std::vector<std::string> rows;
    } cases[] = {
        {"every name a pin: by name",
         "X^@REFDES %OUT %IN %PWR %GND @MODEL",
         {"IN", "OUT", ">PWR", ">GND"},
         {"A\tOUT", "B\tIN", ">VDD=$G_DPWR\t>PWR", ">VSS=$G_DGND\t>GND"}},
        {"one unknown name: by position",
         "X^@REFDES %OUT %NOPE @MODEL",
         {"IN", "OUT", ">PWR", ">GND"},
         {"A\tIN", "B\tOUT", ">VDD=$G_DPWR\t>PWR", ">VSS=$G_DGND\t>GND"}},
        {"no template: by position",
         nullptr,
         {"IN", "OUT", ">PWR", ">GND"},
         {"A\tIN", "B\tOUT", ">VDD=$G_DPWR\t>PWR", ">VSS=$G_DGND\t>GND"}},
        {"rows past the last name stay as they were",
         "X^@REFDES %out",
         {"IN", "OUT", ">PWR", ">GND"},
         {"A\tOUT", "B", ">VDD=$G_DPWR", ">VSS=$G_DGND"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        terminalMatching t = fourRows();
        t.pins = c.pins;
        // By name, the nth %name goes to the nth row: %OUT to A, %IN to B, %PWR to >VDD. Case does
        // not count (%out finds OUT), and the template leaves out the ">" of a hidden pin. A
        // single name that is no pin, such as %NOPE, turns the whole match to position, so A gets
        // IN although %OUT was a good name.
        t.setDefaults(c.templ);
        EXPECT_EQ(c.rows, t.rows);
    }
}

TEST(TerminalMatching, PinEntriesFromTheTemplateThenThePins) {
    const subcktInterface ifc = parseSubcktLine(".subckt AMP INP INN OUT");
    std::unique_ptr<heldSymbol> amp = heldSymbol::fromRecord("AMP", subcktSymbolRecord("AMP", ifc));
    ASSERT_NE(nullptr, amp);
    setSymbolAttribute(*amp->symbol(), "TEMPLATE", "X^@REFDES %OUT %NONE %INN @MODEL");
    // The template's names come first in its own order, without %NONE, which is no pin; the pin it
    // does not mention, INP, follows.
    EXPECT_EQ((std::vector<std::string>{"OUT", "INN", "INP"}), terminalMatching::pinEntries(*amp->symbol()));
    subcktLibrary models;
    models.scanText(".subckt G A B OPTIONAL: VDD=$G_DPWR\n.ends\n");
    subcktCursor cursor = models.cursor();
    // The find also places the cursor on G, and terminalRows reads whichever subcircuit the cursor
    // stands on.
    ASSERT_NE(nullptr, cursor.find("G"));
    EXPECT_EQ((std::vector<std::string>{"A", "B", ">VDD=$G_DPWR"}), terminalMatching::terminalRows(cursor));
}

class MatchPage : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        modelPath = sandbox.file("amps.lib",
                                 "* amplifiers\n*$\n* a buffer\n.subckt BUF IN OUT\nE1 OUT 0 IN 0 1\n"
                                 ".ends BUF\n*$\n* the amplifier\n.subckt AMP P N O\nE1 O 0 P N 100\n.ends AMP\n");
        models = std::make_unique<subcktLibrary>(modelPath);
        // The symbol's pin names differ from AMP's terminals P, N and O, so a row like "P\tINP"
        // shows clearly which part is the terminal and which the pin.
        const subcktInterface ifc = parseSubcktLine(".subckt OPA INP INN OUT");
        slot = heldSymbol::fromRecord("AMP", subcktSymbolRecord("OPA", ifc));
        ASSERT_NE(nullptr, slot);
        started.clear();
        // The hook is a plain function pointer, so the lambda can capture nothing and writes to
        // the static list instead.
        mgrWizMatchPins::startEditor = [](const std::string&, int line, const std::string& file) {
            started.push_back(file + ":" + std::to_string(line));
            return 0;
        };
    }
    void TearDown() override {
        mgrWizMatchPins::startEditor = savedEditor;
        WizardTest::TearDown();
    }
    static inline std::vector<std::string> started;
    // Initialized when the fixture is constructed, which is before SetUp replaces the hook, so it
    // holds the real function for TearDown to put back.
    int (*savedEditor)(const std::string&, int, const std::string&) = mgrWizMatchPins::startEditor;
    std::string modelPath;
    std::unique_ptr<subcktLibrary> models;
    wizSymbolSlot slot;
};

TEST_F(MatchPage, DefaultsByPositionThenNextWritesTheTemplate) {
    std::vector<std::string> shown;
    mgrWizMatchPins page("AMP", models.get(), &slot);
    // The constructor alone has set both attributes, before any dialog runs.
    EXPECT_STREQ("AMP", symbolAttribute(*slot->symbol(), "MODEL"));
    EXPECT_STREQ("AMP", symbolAttribute(*slot->symbol(), "PART"));
    responder->onDialog("DLGWIZ_TEMPLATE_GEN")
        .call([&](HWND dlg) {
            for (int i = 0; i < static_cast<int>(SendDlgItemMessage(dlg, m::fileText, LB_GETCOUNT, 0, 0)); ++i) {
                char line[100] = {};
                SendDlgItemMessage(dlg, m::fileText, LB_GETTEXT, static_cast<WPARAM>(i),
                                   reinterpret_cast<LPARAM>(line));
                shown.push_back(line);
            }
        })
        .press(wizButtons::next)  // nothing matched yet: refused
        .press(m::viewFile)
        .press(m::setDefaults)  // the refusal took the template away: by position
        .press(wizButtons::next);
    responder->onMessageBox(IDOK, "Not all of the subcircuits terminals");
    EXPECT_EQ(wizNext, page.runPage(0));
    // The text starts at the comment after the "*$" marker and stops at AMP's own .ends line; the
    // marker and the BUF subcircuit stay out.
    EXPECT_EQ((std::vector<std::string>{"* the amplifier", ".subckt AMP P N O", "E1 O 0 P N 100", ".ends AMP"}), shown);
    EXPECT_EQ(1, boxesSaying("Not all of the subcircuits terminals are matched to symbol pins."));
    EXPECT_EQ(std::vector<std::string>{modelPath + ":8"}, started);
    // The pins stand in the order of the terminals P, N, O, which is the order the simulator reads
    // nodes in.
    EXPECT_STREQ("X^@REFDES %INP %INN %OUT @MODEL", symbolAttribute(*slot->symbol(), "TEMPLATE"));
    // The caller owns the page that nextPage returns.
    std::unique_ptr<mgrWizIf> next(page.nextPage());
    EXPECT_NE(nullptr, dynamic_cast<mgrWizSymbolDesc*>(next.get()));
}

TEST_F(MatchPage, AnIncompleteMatchLeavesNoTemplate) {
    slot->symbol()->pinAt(0)->name.setLayer(0);  // a pin whose name the symbol does not show
    mgrWizMatchPins page("AMP", models.get(), &slot);
    responder->onDialog("DLGWIZ_TEMPLATE_GEN")
        .select(m::pins, 0)  // the first terminal gets the first pin; two stay open
        .press(wizButtons::next)
        .press(wizButtons::cancel);
    responder->onMessageBox(IDOK, "Not all of the subcircuits terminals");
    EXPECT_EQ(wizCancel, page.runPage(0));
    EXPECT_EQ("P\tINP", page.matching.rows[0]);
    // Null means the attribute is absent, not empty: the refused Next must leave no half-made
    // template on the symbol.
    EXPECT_EQ(nullptr, symbolAttribute(*slot->symbol(), "TEMPLATE"));
    // The picture's copy shows every pin's name; the symbol itself is left as it was.
    ASSERT_NE(nullptr, page.display);
    EXPECT_EQ(layerPinName, page.display->symbol()->pinAt(0)->name.layer);
    EXPECT_EQ(0, slot->symbol()->pinAt(0)->name.layer);
}

}  // namespace
