// The Change dialogs driven headless: the display buttons and layers of Change Attribute round
// trip, renaming makes an attribute predefined, the layer questions, an item's refusal that never
// passes; Change Text's checks and letters; Change Pin's hidden net, modelled flag and the
// controls of a pin that may not change.
#include "editor/dialogs/changedlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/draw/layers.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"

#include <memory>
#include <string>

namespace {

// The text by which the tests pick a layer in the dialog's list: the description, or the name when
// the description is empty. It has to match what the list shows, or selectString finds no row.
std::string layerText(int layer) {
    const layerProps& p = theLayers().layer(layer);
    return p.description.empty() ? p.name : p.description;
}

class ChangeDialogs : public DialogsTest {
protected:
    // Runs the dialog without an owner window and deletes it, so it must be created with new and
    // not used afterwards. The scripted steps have to be queued before this call, and the tests
    // then check what was stored in the edited item.
    int run(dlgMgr* d) {
        const int r = d->runModalHwnd(0);
        delete d;
        return r;
    }
};

TEST_F(ChangeDialogs, BothIfDefinedIsStoredAsLayer27AndOpensAgainChecked) {
    std::unique_ptr<attribute> a(attribute::attributeByName("GAIN", "10"));
    responder->onDialog("DLGCHGA").expectText(chgAttrName, "GAIN").check(attrBothIfDefined).press(IDOK);
    EXPECT_EQ(IDOK, run(new mgrChgA(a.get(), nullptr, nullptr)));
    // The check box has no field of its own: it is stored as LAYER_VALUEDEF in layer, while the
    // value's own layer goes to valueLayer.
    EXPECT_EQ(LAYER_VALUEDEF, a->layer);
    EXPECT_EQ(LAYER_ATTRIBUTES, a->valueLayer);
    // A second dialog on the same attribute must derive the tick from the stored layer. It ends
    // with Cancel, since only the opening state matters here.
    responder->onDialog("DLGCHGA")
        .call([](HWND dlg) { EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, attrBothIfDefined)); })
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, run(new mgrChgA(a.get(), nullptr, nullptr)));
}

TEST_F(ChangeDialogs, RenamingToRefdesMakesItPredefinedAndAnotherLayerIsQuestioned) {
    std::unique_ptr<attribute> a(attribute::attributeByName("NOTE", "U1"));
    // Answering No does not refuse the OK: the dialog still closes with IDOK, but the layer picked
    // in the list is dropped for the one REFDES has in the table.
    responder->onMessageBox(IDNO, "This attribute normally goes on a predefined layer.  Override?");
    responder->onDialog("DLGCHGA")
        .type(chgAttrName, "REFDES")
        .check(attrValueOnly)
        .selectString(chgAttrLayer, layerText(LAYER_ATTRIBUTES))
        .press(IDOK);
    EXPECT_EQ(IDOK, run(new mgrChgA(a.get(), nullptr, nullptr)));
    EXPECT_TRUE(a->isPredefined());
    // Only the name was typed; the id follows from it, and the value "U1" is kept through the
    // change.
    EXPECT_EQ(ATTR_REFDES, a->id);
    EXPECT_EQ(LAYER_REFDES, a->valueLayer);  // No: the table's layer
    EXPECT_STREQ("U1", a->value);
}

TEST_F(ChangeDialogs, AFreeAttributeGoesOnTextLayersWithoutAQuestionNotOnSystemOnes) {
    std::unique_ptr<attribute> a(attribute::attributeByName("NOTE", "x"));
    responder->onDialog("DLGCHGA").check(attrValueOnly).selectString(chgAttrLayer, layerText(LAYER_TEXT2)).press(IDOK);
    EXPECT_EQ(IDOK, run(new mgrChgA(a.get(), nullptr, nullptr)));
    EXPECT_EQ(LAYER_TEXT2, a->valueLayer);
    // Checked before the second run, as the responder keeps the boxes it has seen and the next
    // part raises some.
    EXPECT_TRUE(responder->boxes().empty());
    // The same question is queued twice because OK is pressed twice. Cancel keeps the dialog open
    // with the layer still selected, and Yes then lets the second OK store it.
    responder->onMessageBox(IDCANCEL, "This layer is normally used for system attribute.  Use anyway?");
    responder->onMessageBox(IDYES, "This layer is normally used for system attribute.  Use anyway?");
    responder->onDialog("DLGCHGA")
        .selectString(chgAttrLayer, layerText(LAYER_REFDES))
        .press(IDOK)  // Cancel: stays
        .press(IDOK);
    EXPECT_EQ(IDOK, run(new mgrChgA(a.get(), nullptr, nullptr)));
    EXPECT_EQ(LAYER_REFDES, a->valueLayer);
}

TEST_F(ChangeDialogs, NamesAreCheckedAndAnItemsRefusalNeverPasses) {
    part item;
    // The list is created only when the part has none, so the append below has a list to go to.
    if (!item.attributes) item.attributes = new attrList;
    attribute* a = attribute::attributeById(ATTR_PKGREF, "U1");
    item.attributes->append(a);
    expectBoxes("Invalid name");
    expectBoxes("Attribute names can not have equal signs");
    // Three presses of OK on the same bad value must give three refusals. The message says to
    // change the attribute or press OK, yet pressing OK again does not let the value through.
    expectBoxes("Reference designators can not have spaces in them", 3);
    // The first two refusals concern the name, so the value check is reached only once the name is
    // PKGREF again. The dialog then leaves by Cancel, the one way out while "U 1" stands.
    responder->onDialog("DLGCHGA")
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, chgAttrChangeable))); })
        .setText(chgAttrName, "")
        .press(IDOK)
        .type(chgAttrName, "A=B")
        .press(IDOK)
        .type(chgAttrName, "PKGREF")
        .type(chgAttrValue, "U 1")
        .press(IDOK)
        .press(IDOK)
        .press(IDOK)
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, run(new mgrChgA(a, &item, nullptr)));
    EXPECT_EQ(1, boxesSaying("Invalid name"));
    EXPECT_EQ(1, boxesSaying("Attribute names can not have equal signs"));
    EXPECT_EQ(3, boxesSaying("Reference designators can not have spaces in them.  Change attribute or press OK"));
    // The refused "U 1" was typed into the dialog only; the attribute keeps its value until an OK
    // is accepted.
    EXPECT_STREQ("U1", a->value);
}

TEST_F(ChangeDialogs, ChangeTextNeedsTextAndStoresTheLetters) {
    text t(LAYER_TEXT1);
    t.setString("old");
    // Three spaces are refused like an empty string, so the first OK stays in the dialog and the
    // second one stores the text.
    expectBoxes("You must specify text.");
    responder->onDialog("DLGCHGT")
        .type(chgTextString, "   ")
        .press(IDOK)
        .type(chgTextString, "new text")
        .setText(chgTextSize, "0")
        .select(chgTextOrientation, 1)
        .press(IDOK);
    EXPECT_EQ(IDOK, run(new mgrChgT(&t, 0)));
    EXPECT_EQ(1, boxesSaying("You must specify text."));
    EXPECT_STREQ("new text", t.str);
    // The size typed was 0, which is stored as 100.
    EXPECT_EQ(100, t.size);
    // The list row is an index into orientationCodes, and the text stores that row's letter, not
    // the index. The order of the table and of the list must therefore stay the same.
    EXPECT_EQ(orientationCodes[1].letter, t.orient);
    EXPECT_EQ(LAYER_TEXT1, t.layer);
    responder->onDialog("DLGCHGT")
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK))); })
        .press(IDCANCEL);
    // With 1 as the second argument the dialog opens with OK disabled, so Cancel is the way out.
    EXPECT_EQ(IDCANCEL, run(new mgrChgT(&t, 1)));
}

TEST_F(ChangeDialogs, AHiddenPinsNetIsTheSymbolsImplicitPinUntilItIsShownAgain) {
    std::unique_ptr<libsymdef> symbol = makeSampleSymbol();
    // The first pin of the sample symbol is the one named "IN", the name used for the lookups
    // below.
    pindef* in = symbol->body->pins.pinAt(0);
    responder->onDialog("DLGCHGP").press(IDOK);  // nothing changed: stored as it is
    EXPECT_EQ(IDOK, run(new mgrChgP(in, 0, symbol.get(), 1)));
    responder->onDialog("DLGCHGP").check(pinFormHidden).type(pinFormNet, "GND").press(IDOK);
    EXPECT_EQ(IDOK, run(new mgrChgP(in, 0, symbol.get(), 1)));
    EXPECT_EQ(1, in->hidden);
    // The net of a hidden pin is kept on the symbol, in an attribute found by the pin's name. Code
    // that renames or removes a pin has to keep the two in step.
    const attribute* net = symbol->findImplicitPinAttr("IN");
    ASSERT_NE(nullptr, net);
    EXPECT_STREQ("GND", net->value);
    responder->onDialog("DLGCHGP").check(pinFormHidden, BST_UNCHECKED).press(IDOK);
    EXPECT_EQ(IDOK, run(new mgrChgP(in, 0, symbol.get(), 1)));
    EXPECT_EQ(0, in->hidden);
    // Showing the pin again must also take the attribute away, or the symbol would still tie "IN"
    // to GND.
    EXPECT_EQ(nullptr, symbol->findImplicitPinAttr("IN"));
}

TEST_F(ChangeDialogs, EditAttributesReplacesThePinsAttributesOnOk) {
    std::unique_ptr<libsymdef> symbol = makeSampleSymbol();
    pindef* in = symbol->body->pins.pinAt(0);
    // The 7 is typed but not yet stored when the attribute list opens. The check after the nested
    // dialog proves that coming back does not refill the form from the pin and lose it.
    responder->onDialog("DLGCHGP")
        .type(pinFormNumber, "7")
        .press(pinFormAttributes)
        .expectText(pinFormNumber, "7")
        .press(IDOK);
    // Queued after the pin dialog's script although it runs in the middle of it: scripts are
    // matched by dialog name.
    responder->onDialog("DLGALIST")
        .type(attrName, "NOTE")
        .type(attrValue, "spare")
        .press(attrSave)
        .setText(attrName, "")
        .press(IDOK);
    EXPECT_EQ(IDOK, run(new mgrChgP(in, 0, symbol.get(), 1)));
    EXPECT_STREQ("spare", in->attributes->getValueByName("NOTE"));
    // The list edited in the nested dialog replaces the pin's attributes, so the number from the
    // form has to be in the final list beside the new NOTE.
    EXPECT_STREQ("7", in->attributes->getValueById(ATTR_PIN));
}

TEST_F(ChangeDialogs, ClearingModelledStoresFloatUAndAFixedPinKeepsItsType) {
    std::unique_ptr<libsymdef> symbol = makeSampleSymbol();
    pindef* in = symbol->body->pins.pinAt(0);
    // Ticking and clearing within one run must count as cleared, which is stored as the value "u"
    // and not by leaving the attribute out.
    responder->onDialog("DLGCHGP").check(pinFormModelled).check(pinFormModelled, BST_UNCHECKED).press(IDOK);
    EXPECT_EQ(IDOK, run(new mgrChgP(in, 0, symbol.get(), 1)));
    EXPECT_STREQ("u", in->attributes->getValueById(ATTR_FLOAT));
    const int type = in->type;
    expectBoxes("Pin name is required");
    expectBoxes("Blanks are not allowed");
    // This run passes 0 as the last argument, so the hidden, net and type controls are disabled.
    // The name can still be typed, and its checks still apply: first empty, then with a blank in
    // it.
    responder->onDialog("DLGCHGP")
        .call([](HWND dlg) {
            // The int casts give the braced list a single element type, which the loop needs to
            // deduce it.
            for (int id :
                 {int(pinFormHidden), int(pinFormNet), int(pinFormType), int(chgPinNetLabel), int(chgPinTypeLabel)})
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
        })
        .setText(pinFormName, "")
        .press(IDOK)  // 13043
        .type(pinFormName, "I N")
        .press(IDOK)  // 1208
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, run(new mgrChgP(in, 0, symbol.get(), 0)));
    EXPECT_EQ(1, boxesSaying("Pin name is required"));
    EXPECT_EQ(1, boxesSaying("Blanks are not allowed"));
    // Both names were refused and the dialog cancelled, so neither the empty name nor "I N"
    // reached the pin.
    EXPECT_STREQ("IN", in->getName());
    EXPECT_EQ(type, in->type);
}

}  // namespace
