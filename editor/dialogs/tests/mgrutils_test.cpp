// The shared choice lists and the pin form: each fill's table and chosen row, the layer list and
// layerFromChoice, the texts of a pin's letters, the library name list, and showPin completing a
// pin of an ordinary symbol but leaving an AKO symbol's pins alone with the form disabled.
#include "editor/dialogs/tests/dlgfixture.h"

#include "editor/dialogs/mgrutils.h"
#include "editor/draw/layers.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "runtime/textutil.h"
#include "testsupport/sandbox.h"

#include <cctype>

#include <fstream>
#include <string>

namespace {

// Checks the choice lists and the pin form, mostly without a window: with a null dialog the fill
// methods and showPin work on their data alone. A fill builds the entries of one list in mgrUtils
// and marks the row of the current letter or layer; the layer is later read back from that row's
// text. showPin first adds the attributes a pin lacks and then copies its state into a record or a
// form. For an AKO symbol it adds nothing, because the pins belong to the base.
class SharedLists : public DialogsTest {};

// Each row names the list a fill must use, the letter given, and the count and selection expected.
// Unknown letters fall back to row 0, while the letter 'l' empties the pin type list and leaves no
// selection (-1).
TEST_F(SharedLists, EachFillBuildsItsTableAndSelectsTheRowOfTheLetter) {
    using fill = void (mgrUtils::*)(dialog*, int, int);
    struct Case {
        const char* what;
        fill f;
        int list;
        int letter;
        int count;
        int selected;
        const char* selectedText;
    };
    const Case cases[] = {
        {"pin type", &mgrUtils::fillPinTypes, 0, 'k', 12, 3, "inv clock"},
        {"long pin type", &mgrUtils::fillPinTypes, 0, 's', 12, 10, "clock  (long)"},
        {"pin type not in the table", &mgrUtils::fillPinTypes, 0, 'q', 12, 0, "normal"},
        {"no pin type", &mgrUtils::fillPinTypes, 0, 0, 12, 0, "normal"},
        {"a line has no pin type", &mgrUtils::fillPinTypes, 0, 'l', 0, -1, nullptr},
        {"orientation", &mgrUtils::fillOrientations, 1, 'd', 4, 3, "down"},
        {"horizontal", &mgrUtils::fillHorizontalJust, 2, 'r', 3, 2, "right"},
        {"vertical", &mgrUtils::fillVerticalJust, 3, 'n', 3, 1, "normal"},
        {"ERC", &mgrUtils::fillErcTypes, 4, 'e', 8, 6, "open emitter"},
        {"float", &mgrUtils::fillFloatModes, 5, 'n', 3, 2, "UniqueNet"},
        {"float modelled off", &mgrUtils::fillFloatModes, 5, 'u', 3, 0, "Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh object for each case, so that no list filled by an earlier one can make a check
        // pass.
        mgrUtils u;
        (u.*c.f)(nullptr, c.letter, 0);
        const mgrUtils::choiceList& l = u.lists[c.list];
        EXPECT_EQ(c.count, l.count);
        EXPECT_EQ(c.selected, l.selected);
        // Without entries the selection is -1, which must not be used as an index.
        if (c.selectedText) {
            EXPECT_STREQ(c.selectedText, l.entries[l.selected].text);
        }
        // A second fill replaces the first (the fixture's leak check sees the old entries freed).
        (u.*c.f)(nullptr, 0, 0);
    }
}

// With every orientation text missing, the four entries show their letters instead and only the
// first one raises a box.
TEST_F(SharedLists, AMissingTextIsReportedOncePerFillAndTheLetterShown) {
    ui::clearResources();
    ui::registerStrings({{msgNoSuchString, "No such string in resource."}});
    // The text registered above followed by "h", the letter of the first entry whose text was not
    // found.
    responder->onMessageBox(IDOK, "No such string in resource.h");
    mgrUtils u;
    u.fillOrientations(nullptr, 'v', 0);
    ASSERT_EQ(4, u.lists[1].count);
    EXPECT_STREQ("h", u.lists[1].entries[0].text);
    EXPECT_STREQ("d", u.lists[1].entries[3].text);
    // The selection goes by the letter, so 'v' is still found in row 1 without its text.
    EXPECT_EQ(1, u.lists[1].selected);
    EXPECT_EQ(1u, responder->boxes().size());
}

// The list has 12 rows, and a 13th when the current layer is one it normally leaves out. Without
// that row a text on the hidden pins layer could not show its own layer and would be given
// another.
TEST_F(SharedLists, LayerListShowsARareLayerOnlyWhenItIsTheCurrentOne) {
    const std::string hidden = theLayers().layer(LAYER_HIDDENPINS).description;
    // Gives the row that shows the text, or -1.
    auto has = [](const mgrUtils& u, const std::string& text) {
        for (int i = 0; i < u.lists[0].count; ++i)
            if (text == u.lists[0].entries[i].text) return i;
        return -1;
    };
    mgrUtils onHidden;
    onHidden.fillLayers(nullptr, LAYER_HIDDENPINS, 0);
    // fillLayers uses list 0, which fillPinTypes fills too, so one mgrUtils object holds only one
    // of the two at a time.
    EXPECT_EQ(13, onHidden.lists[0].count);
    EXPECT_EQ(2, has(onHidden, hidden));  // in table order, after PINNO and PINNAME
    EXPECT_EQ(2, onHidden.lists[0].selected);
    EXPECT_EQ(LAYER_HIDDENPINS, onHidden.layerFromChoice());

    mgrUtils onText;
    onText.fillLayers(nullptr, LAYER_TEXT1, 0);
    EXPECT_EQ(12, onText.lists[0].count);
    EXPECT_EQ(-1, has(onText, hidden));
    EXPECT_EQ(LAYER_TEXT1, onText.layerFromChoice());
}

TEST_F(SharedLists, LayerFromChoiceReadsTheSelectedRowsText) {
    mgrUtils u;
    EXPECT_EQ(0, u.layerFromChoice());  // an empty list
    // Filled once; the cases below only move the selection by hand.
    u.fillLayers(nullptr, LAYER_ATTRIBUTES, 0);
    struct Case {
        int selected;
        int layer;
    };
    // Outside 0-17 the first row counts; a row within range but past the list's end is none.
    for (const Case& c : {Case{-1, LAYER_PINNO}, Case{18, LAYER_PINNO}, Case{1, LAYER_PINNAME},
                          Case{u.lists[0].count - 1, LAYER_SIM_VOLTAGES}, Case{u.lists[0].count, 0}}) {
        u.lists[0].selected = c.selected;
        EXPECT_EQ(c.layer, u.layerFromChoice()) << "row " << c.selected;
    }
    // The text compares without regard to case; a text that names no layer gives 0.
    u.lists[0].selected = 0;
    // Changed in place. The cast to unsigned char is needed because toupper is undefined for
    // negative values.
    for (char* p = u.lists[0].entries[0].text; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    EXPECT_EQ(LAYER_PINNO, u.layerFromChoice());
    // The list owns its texts as allocated arrays, so the old one is released and the new one
    // comes from strDup, not from a literal.
    delete[] u.lists[0].entries[0].text;
    u.lists[0].entries[0].text = strDup("no such layer");
    EXPECT_EQ(0, u.layerFromChoice());
}

// Absent and empty are not the same: a missing ERC reads as "x" and a missing FLOAT as "e", but an
// empty ERC is changed to "x" while an empty FLOAT stays empty and has no text.
TEST_F(SharedLists, TextsOfAPinsLetters) {
    pindef pin("A", 'k', nullptr);
    mgrUtils u;
    EXPECT_EQ("inv clock", u.pinTypeText(&pin));
    EXPECT_EQ("don't care", u.ercTypeText(&pin));  // no ERC attribute counts as "x"
    EXPECT_EQ("Error", u.floatModeText(&pin));     // no FLOAT attribute counts as "e"
    // Asking for the text of a missing ERC did not create the attribute.
    EXPECT_EQ(nullptr, pin.attributes->findById(ATTR_ERC));

    pin.type = 'l';
    EXPECT_EQ("", u.pinTypeText(&pin));
    pin.attributes->append(attribute::attributeById(ATTR_ERC, "", 0));
    // This call writes to the pin: the next line sees the "x" it stored.
    EXPECT_EQ("don't care", u.ercTypeText(&pin));
    EXPECT_STREQ("x", pin.attributes->findById(ATTR_ERC)->value);  // an empty ERC becomes "x"
    pin.attributes->findById(ATTR_ERC)->setValue("q");
    EXPECT_EQ("", u.ercTypeText(&pin));
    pin.attributes->append(attribute::attributeById(ATTR_FLOAT, "", 0));
    EXPECT_EQ("", u.floatModeText(&pin));  // an empty FLOAT matches no row
    pin.attributes->findById(ATTR_FLOAT)->setValue("r");
    EXPECT_EQ("RtoGND", u.floatModeText(&pin));
}

TEST_F(SharedLists, PartNamesMarkRepeatsAndAkoEntries) {
    // Index lines name the entries; each body is a small symbol record.
    struct entry {
        const char* field;  // name, aliases after commas, ":base" for an AKO entry
        const char* body;
        const char* tail;
    };
    const entry entries[] = {
        {"R", "*symbol R\nd resistor\n@type p\n@attributes\n@pins\n@graphics 40 20 0 10 10\n", ""},
        {"C,CAP", "*symbol C\nd capacitor\n@type p\n@attributes\n@pins\n@graphics 40 20 0 10 10\n", ""},
        {"RX,R", "*symbol RX\nd hidden\n@type p\n@attributes\n@pins\n@graphics 40 20 0 10 10\n", " b"},
        {"R2:R", "*symbol R2 ako R\nd variant\n@type p\n@attributes\n", ""}};
    std::string index, bodies;
    for (const entry& e : entries) {
        // The position is the length of the bodies so far, so the index line must be built before
        // the body is appended. The tail follows the size.
        index += std::string("symloc ") + e.field + " " + std::to_string(bodies.size()) + " " +
                 std::to_string(std::string(e.body).size()) + e.tail + "\n";
        bodies += e.body;
    }
    const std::string path = sandbox.path() + "/names.slb";
    std::ofstream(path) << "*version 16.6 0\n@index\n" << index << bodies;
    symlib lib;
    ASSERT_EQ(0, lib.load(path));
    mgrUtils u;
    // Must start as null with a count of 0, because fillPartNames frees the array it is given
    // before it builds the new one.
    choiceEntry* names = nullptr;
    int count = 0;
    // Four entries and two aliases make six rows. R is named twice, so its second row, from RX, is
    // shown in parentheses.
    EXPECT_EQ(6, u.fillPartNames(nullptr, 401, &lib, &names, &count, 1, 1));
    ASSERT_EQ(6, count);
    const char* expected[] = {"R", "C", "CAP", "RX", "(R)", "R2  (AKO R)"};
    for (int i = 0; i < count; ++i) EXPECT_STREQ(expected[i], names[i].text) << i;
    EXPECT_EQ(1, names[4].enabled);  // the repeat is flagged
    // Without AKO bases the AKO entry is a plain name; the old array is freed first.
    EXPECT_EQ(6, u.fillPartNames(nullptr, 401, &lib, &names, &count, 0, 0));
    EXPECT_STREQ("R2", names[5].text);
    // The caller owns the array and has to free it.
    freeChoices(names, count);
}

// --- showPin -----------------------------------------------------------------------------------

class ShowPin : public DialogsTest {
protected:
    // A new symbol for each test, since showPin adds attributes to the pins it shows.
    void SetUp() override {
        DialogsTest::SetUp();
        symbol = makeSampleSymbol();
    }
    // The pin still belongs to the symbol; callers must not delete it.
    pindef* pin(int i) { return symbol->body->pins.pinAt(i); }
    std::unique_ptr<libsymdef> symbol;
};

// showPin changes the symbol as well as the record: the missing pin number is added empty, ready
// to be displayed, and the missing ERC as "x" on layer 0.
TEST_F(ShowPin, APinOfAnOrdinarySymbolGetsItsPinAndErcAttributes) {
    mgrUtils u;
    pinFormRecord r;
    pindef* vcc = pin(1);  // hidden, on net VDD, no PIN and no ERC attribute
    u.showPin(vcc, symbol.get(), nullptr, &r, 0);
    const attribute* number = vcc->attributes->findById(ATTR_PIN);
    ASSERT_NE(nullptr, number);
    EXPECT_STREQ("", number->value);
    EXPECT_EQ(LAYER_PINNO, number->valueLayer);
    EXPECT_EQ(0, number->layer);  // the name is not shown
    const attribute* erc = vcc->attributes->findById(ATTR_ERC);
    ASSERT_NE(nullptr, erc);
    EXPECT_STREQ("x", erc->value);
    EXPECT_EQ(0, erc->valueLayer);
    EXPECT_STREQ("VCC", r.name);
    EXPECT_STREQ("VDD", r.net);
    EXPECT_STREQ("100", r.size);
    EXPECT_EQ(1, r.hidden);
    EXPECT_EQ('x', r.erc);
    EXPECT_EQ(1, r.modelled);
    EXPECT_EQ(symbol->pinArray(), r.pins);
    // Shown again, nothing more is added.
    const int attributes = vcc->attributes->count();
    u.showPin(vcc, symbol.get(), nullptr, &r, 0);
    EXPECT_EQ(attributes, vcc->attributes->count());
}

TEST_F(ShowPin, TheNewPinNumberSitsBesideThePinByItsDirection) {
    struct Case {
        int direction;
        point at;
    };
    // Offsets from the pin at (20, 30): 'h' gives +1, -2 and 'd' gives +2, +7, while 'u' gives -4,
    // -2 and 'v' gives +2, -3.
    for (const Case& c : {Case{'h', {21, 28}}, Case{'d', {22, 37}}, Case{'u', {16, 28}}, Case{'v', {22, 27}}}) {
        pindef p("P", 'n', nullptr);
        p.x = 20;
        p.y = 30;
        p.direction = c.direction;
        // The record may be null; the attributes are added all the same.
        mgrUtils().showPin(&p, symbol.get(), nullptr, nullptr, 0);
        const attribute* number = p.attributes->findById(ATTR_PIN);
        ASSERT_NE(nullptr, number);
        EXPECT_EQ(c.at.x, number->anchor.x) << static_cast<char>(c.direction);
        EXPECT_EQ(c.at.y, number->anchor.y) << static_cast<char>(c.direction);
    }
}

TEST_F(ShowPin, AHiddenPinWithoutANetGetsAnEmptyOneAndAModelledOffPinKeepsFloatError) {
    pindef* out = pin(2);  // FLOAT "u"
    out->hidden = 1;
    pinFormRecord r;
    mgrUtils().showPin(out, symbol.get(), nullptr, &r, 0);
    // The net of a hidden pin is kept on the symbol under the pin's name, not among the pin's own
    // attributes.
    const attribute* net = symbol->findImplicitPinAttr("OUT");
    ASSERT_NE(nullptr, net);
    EXPECT_STREQ("", net->value);
    // FLOAT "u" means modelled off, and the record splits it in two: the flag is 0 and the mode is
    // set to 'e', so the form has a valid choice if modelling is switched on.
    EXPECT_EQ(0, r.modelled);
    EXPECT_EQ('e', r.floatMode);
    EXPECT_STREQ("2", r.pinNumber);
    EXPECT_EQ('b', r.type);
}

// Shows one pin, then a second in the same open form, to prove that fields and enabled states
// follow the pin: the net field needs a hidden pin and the float list a modelled one.
TEST_F(ShowPin, TheFormShowsThePinAndFollowsItsState) {
    auto* d = new mgrSamplePin(symbol.get(), pin(1));
    responder->onDialog("DLGSAMPLEPIN")
        .expectText(pinFormName, "VCC")
        .expectText(pinFormNet, "VDD")
        .expectText(pinFormNumber, "")
        .expectText(pinFormSize, "100")
        .call([&](HWND dlg) {
            EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(dlg, pinFormHidden));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, pinFormNet)));
            EXPECT_EQ(GetFocus(), GetDlgItem(dlg, pinFormName));
            EXPECT_EQ(12, SendDlgItemMessage(dlg, pinFormType, CB_GETCOUNT, 0, 0));
            // VCC had no ERC; showPin gave it "x", which is row 0.
            EXPECT_EQ(0, SendDlgItemMessage(dlg, pinFormErc, CB_GETCURSEL, 0, 0));
            // The next pin without building the combos again: only their selections move.
            d->showPin(pin(2), symbol.get(), d, nullptr, 0);
            EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), IsDlgButtonChecked(dlg, pinFormHidden));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, pinFormNet)));
            EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), IsDlgButtonChecked(dlg, pinFormModelled));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, pinFormFloat)));
            EXPECT_EQ(1, SendDlgItemMessage(dlg, pinFormType, CB_GETCURSEL, 0, 0));  // bubble
            EXPECT_EQ(0, SendDlgItemMessage(dlg, pinFormErc, CB_GETCURSEL, 0, 0));   // its new ERC "x"
        })
        .expectText(pinFormName, "OUT")
        .expectText(pinFormNet, "")
        .press(IDCANCEL);
    d->runModalHwnd(0);
    delete d;
}

TEST_F(ShowPin, AnAkoSymbolsPinIsShownWithNothingAddedAndTheFormDisabled) {
    libsymdef ako("AMP2", nullptr, nullptr);
    // Both symbols now refer to the same pins, so anything added through the AKO symbol would
    // appear in the base as well.
    ako.body = symbol->body;  // an AKO symbol shares its base's pins
    ako.akoBase = symbol.get();
    pindef* vcc = pin(1);
    // Both counts are taken before the form opens: the pin's own attributes and the symbol's,
    // where a net would be added.
    const int attributes = vcc->attributes->count();
    const int symbolAttributes = ako.attributes.count();
    vcc->hidden = 1;
    auto* d = new mgrSamplePin(&ako, pin(1));
    responder->onDialog("DLGSAMPLEPIN")
        .expectText(pinFormNet, "")  // the AKO symbol has no net attribute of its own
        .call([](HWND dlg) {
            // Every field and OK are disabled, and Cancel is the only way out.
            for (int id : {IDOK, 301, 302, 303, 304, 501, 401, 402, 403, 404, 405, 406, 201, 202, 203})
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDCANCEL)));
        })
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    // The record still shows the default "x" although no ERC attribute was created; the counts
    // below prove it.
    EXPECT_EQ('x', d->record().erc);
    delete d;
    EXPECT_EQ(attributes, vcc->attributes->count());
    EXPECT_EQ(symbolAttributes, ako.attributes.count());
    // The base belongs to the fixture, so the link is cut before ako is destroyed at the end of
    // the test.
    ako.akoBase = nullptr;
}

}  // namespace
