// The symbol wizard's pin pages driven headless: Add Pins with its refusals, counts, name and
// number stepping and the electrical type guessed from the name or side; moving rows between and
// within sides; Review Pins refusing duplicated names; and the rules behind them.
#include "editor/symbols/wizards/chgpins.h"
#include "editor/symbols/wizards/pinpages.h"
#include "editor/symbols/wizards/tests/wizfixture.h"

#include "editor/draw/recdev.h"
#include "editor/draw/zrect.h"
#include "editor/libraries/symlib.h"

namespace {

namespace ids = addPinsIds;

// Checks the small naming and direction rules directly, then drives the pin dialogs against one
// symbol. The pages edit that symbol in place, so the tests read its pins after the page has run,
// and these edits stay even when the dialog ends with Cancel. The fixture owns the symbol while
// the wizard data only points at it, so a loop that makes a new symbol must set the pointer again.
// Message boxes and nested dialogs are scripted before the page runs, since they open in the
// middle of it. Two helper classes record the window's selection and measure upright text.
TEST(PinPageRules, ElectricalTypeGuessedFromNameOrSide) {
    const struct {
        const char* name;
        int side;
        int erc;
    } cases[] = {{"GND", sideRight, 'p'},  {"vcc2", sideLeft, 'p'}, {"VDD", sideTop, 'p'}, {"PWR", sideTop, 'p'},
                 {"I/O1", sideRight, 'b'}, {"i-o", sideLeft, 'b'},  {"IO", sideTop, 'b'},  {"IN", sideRight, 'i'},
                 {"out", sideLeft, 'o'},   {"A", sideLeft, 'i'},    {"A", sideRight, 'o'}, {"A", sideTop, 'x'},
                 {"A", sideBottom, 'x'}};
    // The name outranks the side: GND is 'p' even on the right and IN stays 'i' there, in either
    // case and with digits after it. Only a name that says nothing, like A, takes its type from
    // the side: 'i' left, 'o' right, 'x' top and bottom.
    for (const auto& c : cases) EXPECT_EQ(c.erc, guessErcType(c.name, c.side)) << c.name << " " << c.side;
}

TEST(PinPageRules, QuarterTurnsAndSides) {
    const char* letters = "hvud";
    // Rows are the direction turned from, columns the one turned to, so each entry is (t - f)
    // modulo 4: from 'h' to 'v' is 1 turn, from 'v' back to 'h' is 3.
    const int turns[4][4] = {{0, 1, 2, 3}, {3, 0, 1, 2}, {2, 3, 0, 1}, {1, 2, 3, 0}};
    for (int f = 0; f < 4; ++f)
        for (int t = 0; t < 4; ++t) EXPECT_EQ(turns[f][t], quarterTurnsBetween(letters[f], letters[t]));
    // An unknown letter gives no turn, and on the next line an unknown direction counts as the
    // left side; neither is an error.
    EXPECT_EQ(0, quarterTurnsBetween('x', 'h'));
    EXPECT_EQ(sideLeft, sideOfDirection('q'));
    for (int s = 0; s < 4; ++s) EXPECT_EQ(s, sideOfDirection(directionOfSide(s)));
    // Ten characters are below the limit of 11 and stay whole; eleven reach it and are cut to nine
    // and a "*", so a cut text is again ten long.
    EXPECT_EQ("ABCDEFGHIJ", cutText("ABCDEFGHIJ", 11, 9));
    EXPECT_EQ("ABCDEFGHI*", cutText("ABCDEFGHIJK", 11, 9));
}

TEST(PinPageRules, AddPinsTabStopsRiseAndKeepTheFullNameOutOfView) {
    // A stop left of the one before it leaves the list to put the text wherever the next stop
    // falls; the full name has to stay past the side list's width (18 characters, 72 units).
    const int n = static_cast<int>(std::size(addPinsIds::tabStops));
    for (int i = 1; i < n; ++i) EXPECT_LT(addPinsIds::tabStops[i - 1], addPinsIds::tabStops[i]);
    EXPECT_GT(addPinsIds::tabStops[n - 1], 18 * 4);  // four dialog units to a character
}

class PinPages : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        symbol = std::make_unique<libsymdef>("CHIP", nullptr, nullptr);
        data.symbol = symbol.get();
    }
    // Takes ownership of the page and deletes it before returning, so a test can look only at the
    // symbol afterwards. A test that needs the page itself, for nextPage, has to call runPage on
    // its own.
    int run(mgrWiz* page) {
        std::unique_ptr<mgrWiz> owned(page);
        return page->runPage(0);
    }
    pindef* pin(const char* name) { return symbol->findPinByName(name); }
    // Lists the pins in the symbol's order as "name/number" with blanks between. A pin without a
    // number gives "A/"; the null check is needed because a std::string cannot be built from a
    // null pointer.
    std::string names() {
        std::string s;
        for (int i = 0; i < symbol->body->pins.count(); ++i)
            s += std::string(i ? " " : "") + symbol->body->pins.pinAt(i)->getName() + "/" +
                 (symbol->body->pins.pinAt(i)->getPinNumber() ? symbol->body->pins.pinAt(i)->getPinNumber() : "");
        return s;
    }
    // Builds a script step that compares a whole list box with the expected rows. The step runs
    // later, while the dialog is open, so it holds its own copies of the arguments. On Add Pins a
    // row is the cut name, the number and the full name, with tabs between.
    static std::function<void(HWND)> rows(int list, std::vector<std::string> expected) {
        return [list, expected](HWND dlg) {
            const int n = static_cast<int>(SendDlgItemMessage(dlg, list, LB_GETCOUNT, 0, 0));
            std::vector<std::string> got;
            for (int i = 0; i < n; ++i) {
                char text[256] = {};
                SendDlgItemMessage(dlg, list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                got.push_back(text);
            }
            EXPECT_EQ(expected, got) << "list " << list;
        };
    }
    symWizData data;
    std::unique_ptr<libsymdef> symbol;
};

TEST_F(PinPages, AddRefusesBadEntriesAndGuessesTypes) {
    // One box for each refused press of Add, in the order the script provokes them.
    for (const char* box : {"Pin name is required", "Blanks are not allowed", "Commas are not allowed in pin names",
                            "Pin Number is required", "Duplicate pin name\n\nGND"})
        responder->onMessageBox(IDOK, box);
    data.shapeKind = 2;
    responder->onDialog("DLGWIZBASADDPINS")
        .expectText(ids::name, "pin1")
        .expectText(ids::number, "1")
        .setText(ids::name, "")
        .press(ids::add)
        .type(ids::name, "A B")
        .press(ids::add)
        .type(ids::name, "A,B")
        .press(ids::add)
        .type(ids::name, "A")
        .setText(ids::number, "")
        .press(ids::add)
        .check(ids::leftRadio + sideRight)
        .type(ids::name, "GND")
        .type(ids::number, "7")
        .press(ids::add)
        .expectText(ids::name, "GND1")
        .expectText(ids::number, "8")
        .type(ids::name, "GND")
        .press(ids::add)  // a duplicate name
        .type(ids::name, "ABCDEFGHIJK")
        .press(ids::add)
        .call(rows(ids::leftList + sideRight, {"GND\t7\tGND", "ABCDEFGHI*\t8\tABCDEFGHIJK"}))
        .press(wizButtons::next);
    EXPECT_EQ(wizNext, run(new mgrWizAddPins(&data, 0)));
    // A refused Add uses up no number: GND took 7, the duplicate GND was turned away at 8, and the
    // next good pin still gets 8. The symbol keeps the full name that the list shows cut.
    EXPECT_EQ("GND/7 ABCDEFGHIJK/8", names());
    pindef* gnd = pin("GND");
    ASSERT_NE(nullptr, gnd);
    // The name decides here although the pin is on the right; the pin after it, whose name says
    // nothing, gets the right side's 'o'.
    EXPECT_EQ('p', gnd->getErcType());
    EXPECT_EQ(1, gnd->hidden);
    // 'u' is the direction of a pin on the right side.
    EXPECT_EQ('u', gnd->direction);
    EXPECT_EQ('o', pin("ABCDEFGHIJK")->getErcType());
    // the first place of the right side of a symbol of another shape
    EXPECT_EQ(symbol->width, gnd->x);
    EXPECT_EQ(10, gnd->y);
}

TEST_F(PinPages, AdvancedCountsAndBusNames) {
    // A count of 0 or one that is no number adds a single pin. A bus name stands for one pin, and
    // the name offered next drops the range: "D[0-7]" becomes "D". Asking for two of them brings
    // up the box but still adds the first pin, and leaves the name and number fields unstepped.
    const struct {
        const char* name;
        const char* count;
        const char* box;
        const char* pins;
        const char* nameAfter;
        const char* numberAfter;
    } cases[] = {{"A1", "3", nullptr, "A1/1 A2/2 A3/3", "A4", "4"},
                 {"A1", "0", nullptr, "A1/1", "A2", "2"},
                 {"A1", "x", nullptr, "A1/1", "A2", "2"},
                 {"A1", "101", "Too many pins to add at one time", "", "A1", "1"},
                 {"D[0-7]", "1", nullptr, "D[0-7]/1", "D", "2"},
                 {"D[0-7]", "2", "Can't add multiple pins with a pin name containing multiple signals\n\nD[0-7]",
                  "D[0-7]/1", "D[0-7]", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " x" + c.count);
        symbol = std::make_unique<libsymdef>("CHIP", nullptr, nullptr);
        data.symbol = symbol.get();
        // Only the cases that are to be refused announce a box.
        if (c.box) responder->onMessageBox(IDOK, c.box);
        auto& script = responder->onDialog("DLGWIZADVADDPINS")
                           .expectText(ids::count, "1")
                           .type(ids::name, c.name)
                           .type(ids::number, "1")
                           .type(ids::count, c.count)
                           .press(ids::add)
                           .expectText(ids::name, c.nameAfter)
                           .expectText(ids::number, c.numberAfter);
        // Too large a count adds nothing and is set back to 100, the most that one press may add;
        // this step joins the script only for that case.
        if (std::string(c.count) == "101") script.expectText(ids::count, "100");
        script.press(wizButtons::cancel);
        EXPECT_EQ(wizCancel, run(new mgrWizAddPins(&data, 1)));
        // The pins are there although the dialog was cancelled: each Add writes to the symbol at
        // once.
        EXPECT_EQ(c.pins, names());
    }
}

TEST_F(PinPages, DecrementingStepsNamesAndNumbersDown) {
    responder->onDialog("DLGWIZADVADDPINS")
        .type(ids::name, "Q9")
        .type(ids::number, "12")
        .type(ids::count, "2")
        .check(ids::nameDecrement)
        .check(ids::numberDecrement)
        .press(ids::add)
        .press(wizButtons::cancel);
    EXPECT_EQ(wizCancel, run(new mgrWizAddPins(&data, 1)));
    // Both fields step down between pins: the first takes the typed Q9 and 12, the second Q8 and
    // 11.
    EXPECT_EQ("Q9/12 Q8/11", names());
}

TEST_F(PinPages, RowsMoveCyclicallyBetweenAndWithinSides) {
    // The new pins appear on the left side, and with no number the middle column of their rows
    // stays empty.
    for (const char* n : {"A", "B", "C"}) symbol->body->pins.add(new pindef(n, 'n', nullptr));
    // Both the rows and the sides form rings: up from the top row leads to the bottom, and the
    // side before left is the bottom. A pin that arrives on another side goes in at the top of its
    // list, and the moved row stays selected, so the script can go on without selecting it again.
    responder->onDialog("DLGWIZBASADDPINS")
        .call(rows(ids::leftList, {"A\t\tA", "B\t\tB", "C\t\tC"}))
        .select(ids::leftList, 0)
        .press(ids::up)  // the top row goes to the bottom
        .call(rows(ids::leftList, {"B\t\tB", "C\t\tC", "A\t\tA"}))
        .press(ids::previousSide)  // left to bottom
        .call(rows(ids::leftList + sideBottom, {"A\t\tA"}))
        .press(ids::nextSide)  // bottom back to left, at the top
        .call(rows(ids::leftList, {"A\t\tA", "B\t\tB", "C\t\tC"}))
        .press(ids::down)
        .call(rows(ids::leftList, {"B\t\tB", "A\t\tA", "C\t\tC"}))
        .press(ids::nextSide)
        .call(rows(ids::leftList + sideTop, {"A\t\tA"}))
        .press(wizButtons::cancel);
    EXPECT_EQ(wizCancel, run(new mgrWizAddPins(&data, 0)));
    // Changing sides rewrites the pin's direction: A ended on the top side, which is 'd', while B
    // never left the left side and keeps 'h'.
    EXPECT_EQ('d', pin("A")->direction);
    EXPECT_EQ('h', pin("B")->direction);
}

TEST_F(PinPages, SpacersKeepAPlaceAndDeleteRemovesPins) {
    for (const char* n : {"A", "B"}) symbol->body->pins.add(new pindef(n, 'n', nullptr));
    // The spacer goes in before the selected row, so choosing B puts it between A and B.
    responder->onDialog("DLGWIZBASADDPINS")
        .select(ids::leftList, 1)
        .press(ids::insertSpace)
        .call(rows(ids::leftList, {"A\t\tA", "<space>\t \t<space0>", "B\t\tB"}))
        .select(ids::leftList, 0)
        .press(ids::remove)
        .call(rows(ids::leftList, {"<space>\t \t<space0>", "B\t\tB"}))
        .press(wizButtons::cancel);
    EXPECT_EQ(wizCancel, run(new mgrWizAddPins(&data, 0)));
    EXPECT_EQ(nullptr, pin("A"));
    // A spacer is a pin of the symbol like the others, with a name of its own, and can be found by
    // it.
    ASSERT_NE(nullptr, pin("<space0>"));
    // The spacer takes up one place of 10 units, which pushes B down by that much.
    EXPECT_EQ(pin("<space0>")->y + 10, pin("B")->y);
}

TEST_F(PinPages, ReviewRefusesDuplicatedNamesAndOpensChangePins) {
    for (const char* n : {"A", "B", "A"}) symbol->body->pins.add(new pindef(n, 'n', nullptr));
    // The box names the duplicated pin, so the test also fails if another name is reported.
    responder->onMessageBox(IDOK, "Please Fix before progressing to next screen\n\nDuplicate pin name\n\nA");
    // This dialog opens from inside the refused Next. It lists only the two pins named A and not
    // B; renaming the second to C is what lets the later Next pass.
    responder->onDialog("DLGWIZCHGPINS")
        .call([](HWND dlg) { EXPECT_EQ(2, SendDlgItemMessage(dlg, chgPinsIds::list, LB_GETCOUNT, 0, 0)); })
        .select(chgPinsIds::list, 1)
        .type(chgPinsIds::name, "C")
        .press(chgPinsIds::ok);
    responder->onDialog("DLGWIZREVPINS")
        .press(wizButtons::next)  // refused: the page stays, both rows chosen again
        .call([](HWND dlg) { EXPECT_EQ(2, SendDlgItemMessage(dlg, ids::reviewList, LB_GETSELCOUNT, 0, 0)); })
        .press(wizButtons::next);
    EXPECT_EQ(wizNext, run(new mgrWizReviewPins(&data)));
    EXPECT_NE(nullptr, pin("C"));
}

TEST_F(PinPages, AddMultipleLeadsToTheAdvancedPageInThePlaceOfTheBasicOne) {
    responder->onDialog("DLGWIZBASADDPINS").press(ids::addMultiple);
    // Held by a plain pointer and run directly, because nextPage has to be asked of the same page
    // after its dialog has closed.
    auto* basic = new mgrWizAddPins(&data, 0);
    EXPECT_EQ(wizNext, basic->runPage(0));
    std::unique_ptr<mgrWizIf> next(basic->nextPage());
    auto* advanced = dynamic_cast<mgrWizAddPins*>(next.get());
    ASSERT_NE(nullptr, advanced);
    // The advanced page declares that it takes the basic page's place, while the basic page
    // replaces nothing.
    EXPECT_EQ(1, advanced->replacesPrevious());
    EXPECT_EQ(0, basic->replacesPrevious());
    // The basic page goes first, so the advanced one must work without the page that created it.
    delete basic;
    // With the flag off, the advanced page leads on to Review Pins.
    advanced->addMultiple = 0;
    std::unique_ptr<mgrWizIf> review(advanced->nextPage());
    EXPECT_NE(nullptr, dynamic_cast<mgrWizReviewPins*>(review.get()));
}

}  // namespace

namespace {

// A window that records what the pages do to its selection.
class selectionWindow : public symWizardLibraries {
public:
    // The symbol this window claims to display; null makes it a window that does not show the
    // wizard's symbol.
    libsymdef* shown = nullptr;
    std::vector<std::string> selected;  // the pins' names in the order they were selected
    int clears = 0;
    libsymdef* currentSymbol() override { return shown; }
    // Emptying the list as well as counting means that selected holds just the pins chosen since
    // the last clear, so a selection that was not renewed cannot pass for a fresh one.
    void clearSelection() override {
        ++clears;
        selected.clear();
    }
    void selectPin(pindef* pin) override { selected.push_back(pin->getName()); }
};

TEST_F(PinPages, SelectionMirroredInTheSymbolWindowWhileItShowsTheSymbol) {
    for (const char* n : {"A", "B", "C"}) symbol->body->pins.add(new pindef(n, 'n', nullptr));
    const struct {
        bool shown;
        // The pins are expected from the last row up: rows 0 and 2 give C, A, and Select All gives
        // C, B, A.
        std::vector<std::string> addPins;  // after selecting rows 0 and 2 of the left side
        std::vector<std::string> review;   // after Select All on Review Pins
    } cases[] = {{true, {"C", "A"}, {"C", "B", "A"}}, {false, {}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        selectionWindow window;
        window.shown = c.shown ? symbol.get() : nullptr;
        // The window lives only for this turn of the loop, so the pointer is taken back at its
        // end.
        data.state = &window;
        responder->onDialog("DLGWIZBASADDPINS")
            .select(ids::leftList, 2)
            .call([](HWND dlg) {  // row 0 added to the selection, as a control-click does
                SendDlgItemMessage(dlg, ids::leftList, LB_SETSEL, TRUE, 0);
                // LB_SETSEL sends no notification of its own, so the page learns of the change
                // only from this message.
                SendMessage(dlg, WM_COMMAND, MAKEWPARAM(ids::leftList, LBN_SELCHANGE),
                            static_cast<LPARAM>(GetDlgItem(dlg, ids::leftList)));
            })
            .call([&](HWND) { EXPECT_EQ(c.addPins, window.selected); })
            .press(wizButtons::cancel);
        EXPECT_EQ(wizCancel, run(new mgrWizAddPins(&data, 0)));
        responder->onDialog("DLGWIZREVPINS")
            .press(ids::selectAll)
            .call([&](HWND) { EXPECT_EQ(c.review, window.selected); })
            .press(ids::unselectAll)
            .call([&](HWND) { EXPECT_TRUE(window.selected.empty()); })
            .press(wizButtons::cancel);
        EXPECT_EQ(wizCancel, run(new mgrWizReviewPins(&data)));
        if (!c.shown) EXPECT_EQ(0, window.clears);  // another symbol's selection is left alone
        data.state = nullptr;
    }
}

}  // namespace

// A rectangle body laid out around long pin names: the names of pins facing each other across the
// body never run into each other, however narrow or low the body would be for the pins alone.
// Fixed metrics, and a text turned upright measured as a window measures it: its length along y.
class turningMeasurer : public nullDevice {
public:
    void textExtent(const char* text, int size, int angle, int* height, int* width, int* ascent, int* charWidth,
                    int* ascentAgain, int* descent, int* internalLeading, const fontSpec* fspec,
                    int fullWidth) override {
        nullDevice::textExtent(text, size, angle, height, width, ascent, charWidth, ascentAgain, descent,
                               internalLeading, fspec, fullWidth);
        // Angles are in tenths of a degree, so these are the two upright positions. A name 80 long
        // and 10 high is reported as 10 wide and 80 high. Either result may be left out by the
        // caller, so both are checked before the swap.
        if ((angle == 900 || angle == 2700) && height && width) std::swap(*height, *width);
    }
};

TEST_F(PinPages, RectangleLeavesRoomForFacingPinNames) {
    turningMeasurer measurer;
    // The measuring device is shared by the whole program; the previous one is kept to be put back
    // at the end.
    drawenv* before = setMeasuringDevice(&measurer);
    const struct {
        const char* what;
        int side;
        const char* name;
        int facing;
        const char* facingName;
        int shape;
    } cases[] = {{"left and right", sideLeft, "LONGINPUTNAME1", sideRight, "LONGOUTPUTNAME1", 0},
                 {"long left, short right", sideLeft, "VERYLONGINPUTNAME1", sideRight, "Q1", 0},
                 {"top and bottom", sideTop, "LONGTOPNAME1", sideBottom, "LONGBOTTOMNAME1", 0},
                 {"long bottom facing short names", sideTop, "T1", sideBottom, "LONGBOTTOMNAME1", 0},
                 {"long left, short right, a short top pin", sideLeft, "VERYLONGINPUTNAME1", sideRight, "Q1", 0},
                 {"top and bottom beside a short left side", sideTop, "LONGTOPNAME1", sideBottom, "LONGBOTTOMNAME1", 0},
                 {"top and bottom, square", sideTop, "LONGTOPNAME1", sideBottom, "LONGBOTTOMNAME1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        symbol = std::make_unique<libsymdef>("CHIP", nullptr, nullptr);
        data.symbol = symbol.get();
        data.shapeKind = c.shape;
        auto& script = responder->onDialog("DLGWIZADVADDPINS");
        // The wording of a case controls the script: "beside" adds a pin on the left, and "short
        // top pin" below adds one on the top. Rewording a description can therefore drop the extra
        // pin without any failure. Its number 21 keeps clear of 1 to 3 and 11 to 13, which the
        // main pins take.
        if (std::string(c.what).find("beside") != std::string::npos)
            script.check(ids::leftRadio).type(ids::name, "A").type(ids::number, "21").press(ids::add);
        if (std::string(c.what).find("short top pin") != std::string::npos)
            script.check(ids::leftRadio + sideTop).type(ids::name, "T").type(ids::number, "21").press(ids::add);
        // A count of 3 steps the final digit, so "Q1" gives Q1, Q2 and Q3 and each side has
        // several names to compare.
        script.check(ids::leftRadio + c.side)
            .type(ids::name, c.name)
            .type(ids::number, "1")
            .type(ids::count, "3")
            .press(ids::add)
            .check(ids::leftRadio + c.facing)
            .type(ids::name, c.facingName)
            .type(ids::number, "11")
            .type(ids::count, "3")
            .press(ids::add)
            .press(wizButtons::cancel);
        EXPECT_EQ(wizCancel, run(new mgrWizAddPins(&data, 1)));
        std::vector<box> near, far;
        for (int i = 0; i < symbol->body->pins.count(); ++i) {
            pindef* p = symbol->body->pins.pinAt(i);
            box b;
            p->name.layoutBox(&b, nullptr, nullptr, 0, 0);
            // Puts the corners in order, so that x2 and y2 are the far edges compared below
            // whichever way the text runs.
            b.normalize();
            const int s = sideOfDirection(p->direction);
            // The extra pin of some cases lies on neither of the two sides and is left out of both
            // lists.
            if (s == c.side) near.push_back(b);
            if (s == c.facing) far.push_back(b);
        }
        // Without these counts, empty lists would let the loops below pass with nothing compared.
        ASSERT_EQ(3u, near.size());
        ASSERT_EQ(3u, far.size());
        // Left and right names meet along x, top and bottom names along y.
        const bool across = c.side == sideLeft;
        // Every name is held against all three on the other side, not just the one opposite, and
        // touching edges count as a failure.
        for (const box& n : near)
            for (const box& f : far)
                EXPECT_LT(across ? n.x2 : n.y2, across ? f.x1 : f.y1)
                    << "a name ends at " << (across ? n.x2 : n.y2) << ", a facing one begins at "
                    << (across ? f.x1 : f.y1);
    }
    setMeasuringDevice(before);
}
