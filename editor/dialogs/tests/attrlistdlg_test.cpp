// The attribute and pin list dialogs driven headless: layer questions when saving, new attributes
// placed 10 apart, deleting an override of an AKO base's attribute, the save question on OK; the
// pin list's refusals, FLOAT of a pin that is not modelled, Edit Attributes on copies, and Cancel
// putting the implicit-pin nets back.
#include "editor/dialogs/attrlistdlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/draw/layers.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"

#include <string>

namespace {

// Gives the text the tests pass to selectString for the layer list: a layer's description or, when
// that is empty, its name.
std::string layerText(int layer) {
    const layerProps& p = theLayers().layer(layer);
    return p.description.empty() ? p.name : p.description;
}

// Each test drives mgrAlist over one attrList reached through an attributeHolder. The holder
// stores the list's address, so the list is declared first and outlives it.
class AttributeList : public DialogsTest {
protected:
    void TearDown() override {
        // Tests leave their attributes in the list, so it is emptied here, while the base fixture
        // is still set up.
        list.deleteAll(0);
        DialogsTest::TearDown();
    }
    attrList list;
    attributeHolder holder{&list, 100, 'h', 'l', 'n'};
};

TEST_F(AttributeList, APinNameOnAnotherLayerAsksAndNoPutsItOnPinNumbers) {
    auto* d = new mgrAlist(&holder, nullptr);
    // Replies are queued in the order the saves ask: No for Pin, Yes for GAIN, Cancel for OFFSET.
    // The last two questions have the same text, so only their order tells the answers apart.
    responder->onMessageBox(IDNO, "This attribute normally goes on a predefined layer.  Override?");
    responder->onMessageBox(IDYES, "This layer is normally used for system attribute.  Use anyway?");
    responder->onMessageBox(IDCANCEL, "This layer is normally used for system attribute.  Use anyway?");
    // OFFSET never selects a layer; it inherits the pin-name layer chosen for GAIN, which is why
    // it is asked the same question. The name field is emptied before OK so that no unsaved edit
    // is pending when the dialog closes.
    responder->onDialog("DLGALIST")
        .type(attrName, "Pin")
        .type(attrValue, "7")
        .check(attrValueOnly)
        .selectString(attrLayer, layerText(LAYER_TEXT1))
        .press(attrSave)  // asked: No keeps the pin number's own layer
        .type(attrName, "GAIN")
        .type(attrValue, "10")
        .selectString(attrLayer, layerText(LAYER_PINNAME))
        .press(attrSave)  // a system layer for a free name: Yes
        .type(attrName, "OFFSET")
        .press(attrSave)  // Cancel abandons the save
        .type(attrName, "A=B")
        .press(attrSave)  // never saved, nothing said
        .setText(attrName, "")
        .press(IDOK);
    // The queued steps play inside this call. The dialog object survives it, and the test deletes
    // it.
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    // Four saves were pressed but two attributes remain, since OFFSET was cancelled and A=B was
    // refused. The lookup of "pin" finds what was typed as "Pin", so letter case does not matter.
    ASSERT_EQ(2, list.count());
    const attribute* pin = list.findByName("pin");
    ASSERT_NE(nullptr, pin);
    // Answering No replaced the selected text layer with the pin number layer. With attrValueOnly
    // checked only the value gets a layer, so the name's layer stays 0.
    EXPECT_EQ(LAYER_PINNO, pin->valueLayer);
    EXPECT_EQ(0, pin->layer);
    EXPECT_STREQ("7", pin->value);
    const attribute* gain = list.findByName("GAIN");
    ASSERT_NE(nullptr, gain);
    EXPECT_EQ(LAYER_PINNAME, gain->valueLayer);
}

TEST_F(AttributeList, NewAttributesOfOneRunArePlacedTenApart) {
    auto* d = new mgrAlist(&holder, nullptr);
    auto& s = responder->onDialog("DLGALIST");
    // The script is held by reference so that steps can be added in a loop. Each pass is a
    // separate save of a new name, and each new name should take the next position.
    for (const char* name : {"A1", "A2", "A3"}) s.type(attrName, name).type(attrValue, "v").press(attrSave);
    s.check(attrBoth).type(attrName, "A2").press(attrSave);  // an existing one keeps its place
    // Rows count from 0, so row 2 is the third attribute, shown as name=value. Saving A2 again
    // must neither add a row nor move A3.
    s.call([](HWND dlg) {
        char row[64];
        // LB_GETTEXT takes no buffer length, so the row text has to fit in the 64 characters.
        SendDlgItemMessage(dlg, attrRows, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(row));
        EXPECT_STREQ("A3=v", row);
    });
    s.press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));  // what Save did stays
    delete d;
    ASSERT_EQ(3, list.count());
    // Expected heights are 10, 20 and 30 in list order, all at x 0. If the second save of A2 had
    // placed it again, its height would no longer be 20.
    int y = 10;
    for (list2pNode* n = list.head; n; n = n->next, y += 10) {
        const attribute* a = list.at(n);
        EXPECT_EQ(0, a->anchor.x) << a->name();
        EXPECT_EQ(y, a->anchor.y) << a->name();
        EXPECT_TRUE(a->flags & ATTR_ELSEWHERE) << a->name();
    }
    EXPECT_EQ(LAYER_ATTRIBUTES, list.findByName("A2")->layer);  // both name and value
}

TEST_F(AttributeList, DeletingAnOverrideOfTheAkoBaseBringsTheBaseValueBack) {
    libsymdef base("BASE", nullptr, nullptr);
    base.attributes.append(attribute::attributeByName("VALUE", "10k"));
    libsymdef variant("VAR", nullptr, nullptr);
    // The base is a local object that the variant only points to; the link is cleared again at the
    // end of the test, before either symbol is destroyed.
    variant.akoBase = &base;
    attribute* own = attribute::attributeByName("VALUE", "22k");
    attribute* inherited = attribute::attributeByName("TOL", "5%");
    // ATTR_DERIVED is what marks TOL as inherited. VALUE is appended without it and so counts as
    // the variant's own override, although the base has the same name.
    inherited->flags |= ATTR_DERIVED;
    attribute* plain = attribute::attributeByName("NOTE", "x");
    // The order of appending fixes the rows: VALUE is row 0, the one the script selects.
    variant.attributes.append(own);
    variant.attributes.append(inherited);
    variant.attributes.append(plain);
    attributeHolder h{&variant.attributes, 100, 'h', 'l', 'n'};
    auto* d = new mgrAlist(&h, &variant);
    // The first box answers the delete of MISSING, the second the delete of "tol", which matches
    // TOL in spite of its case. Neither refusal closes the dialog or changes the list.
    responder->onMessageBox(IDOK, "There is no attribute of that name in the list");
    responder->onMessageBox(IDOK, "This is an AKO attribute and can be overridden, but not deleted");
    responder->onDialog("DLGALIST")
        .type(attrName, "MISSING")
        .press(attrDelete)
        .type(attrName, "tol")
        .press(attrDelete)
        .select(attrRows, 0)
        .expectText(attrName, "VALUE")
        .expectText(attrValue, "22k")
        .press(attrDelete)  // the override ends and the base's value shows again
        .expectText(attrName, "")
        .type(attrName, "NOTE")
        .press(attrDelete)  // no base attribute: removed
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
    // Of three attributes only NOTE is gone. VALUE went from 22k to the base's 10k and now carries
    // ATTR_DERIVED, so it has become an inherited attribute like TOL. The dialog ended with
    // Cancel, which does not undo deletes.
    EXPECT_EQ(2, variant.attributes.count());
    EXPECT_STREQ("10k", variant.attributes.findByName("VALUE")->value);
    EXPECT_TRUE(variant.attributes.findByName("VALUE")->flags & ATTR_DERIVED);
    EXPECT_EQ(nullptr, variant.attributes.findByName("NOTE"));
    variant.akoBase = nullptr;
}

TEST_F(AttributeList, OkAsksToSaveAChangedAttribute) {
    list.append(attribute::attributeByName("GAIN", "10"));
    auto* d = new mgrAlist(&holder, nullptr);
    // The same question comes twice, once for each press of OK. Cancel must leave the dialog open
    // with the typed 20 intact; Yes then stores it and lets OK finish.
    responder->onMessageBox(IDCANCEL, "Save changes to current attribute?");
    responder->onMessageBox(IDYES, "Save changes to current attribute?");
    responder->onDialog("DLGALIST")
        .select(attrRows, 0)
        .type(attrValue, "20")
        .press(IDOK)  // Cancel: still open
        .expectText(attrValue, "20")
        .press(IDOK);  // Yes: saved and closed
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    EXPECT_STREQ("20", list.findByName("GAIN")->value);

    // Nothing shown differs: OK closes without a question.
    d = new mgrAlist(&holder, nullptr);
    responder->onDialog("DLGALIST").select(attrRows, 0).press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
}

// The dialog edits clones of the sample symbol's pins, while implicit-pin nets live on the symbol
// itself. The sample has IN, VCC and OUT at indexes 0, 1 and 2, with VCC hidden on net VDD.
class PinList : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        symbol = makeSampleSymbol();
        // Clones are added in the symbol's order, so one index means the same pin in both arrays.
        for (int i = 0; i < symbol->body->pins.count(); ++i) copies.add(symbol->body->pins.pinAt(i)->clone());
    }
    void TearDown() override {
        // The fixture owns the clones, and whatever pointers the array holds after the dialog are
        // deleted here.
        for (int i = 0; i < copies.count(); ++i) delete copies.pinAt(i);
        DialogsTest::TearDown();
    }
    // Returns null when the symbol has no implicit-pin attribute for that name, which lets tests
    // tell a missing net from a wrong one.
    const char* net(const char* pin) {
        const attribute* a = symbol->findImplicitPinAttr(pin);
        return a ? a->value : nullptr;
    }
    std::unique_ptr<libsymdef> symbol;
    pindefArray copies;
    pinFormRecord form;
};

TEST_F(PinList, AnEmptyNameKeepsTheFirstPinShownAndSelected) {
    auto* d = new mgrPlist(&form, &copies, symbol.get());
    // The first box comes from trying to leave the pin with an empty name, the second from OK with
    // "IN 2". Both refusals keep pin 0 current.
    responder->onMessageBox(IDOK, "Pin name is required");
    responder->onMessageBox(IDOK, "Blanks are not allowed");
    responder->onDialog("DLGPLIST")
        .expectText(pinFormName, "IN")
        .setText(pinFormName, "")
        .select(pinListNames, 2)
        .call([](HWND dlg) { EXPECT_EQ(0, SendDlgItemMessage(dlg, pinListNames, LB_GETCURSEL, 0, 0)); })
        .type(pinFormName, "IN 2")
        .press(IDOK)
        .type(pinFormName, "INA")
        .select(pinListNames, 2)  // stored: the list shows the new name, OUT is shown
        .expectText(pinFormName, "OUT")
        .call([](HWND dlg) {
            char row[32];
            SendDlgItemMessage(dlg, pinListNames, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(row));
            EXPECT_STREQ("INA", row);
        })
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    // Counted from 0: OUT was the pin shown when OK was pressed.
    EXPECT_EQ(2, d->currentPin());
    delete d;
    EXPECT_STREQ("INA", copies.pinAt(0)->getName());
    EXPECT_STREQ("IN", symbol->body->pins.pinAt(0)->getName());  // the symbol's pins are the caller's to replace
}

TEST_F(PinList, APinThatIsNotModelledGetsFloatU) {
    auto* d = new mgrPlist(&form, &copies, symbol.get());
    // Unchecking the modelled box disables the float field, yet OK still writes a FLOAT of "u" for
    // the pin. The ERC choice is stored as a short code, here "output" as "o".
    responder->onDialog("DLGPLIST")
        .check(pinFormModelled, BST_UNCHECKED)
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, pinFormFloat))); })
        .type(pinFormNumber, "5")
        .selectString(pinFormErc, "output")
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    const pindef* in = copies.pinAt(0);
    EXPECT_STREQ("u", in->attributes->getValueById(ATTR_FLOAT));
    EXPECT_STREQ("5", in->attributes->getValueById(ATTR_PIN));
    EXPECT_STREQ("o", in->attributes->getValueById(ATTR_ERC));
}

TEST_F(PinList, CancelPutsBackTheNetOfARenamedHiddenPin) {
    // The rest of the test depends on this starting net, so it stops here if the sample differs.
    ASSERT_STREQ("VDD", net("VCC"));
    auto* d = new mgrPlist(&form, &copies, symbol.get());
    // Leaving a pin stores it, and storing writes nets to the symbol while the dialog is still
    // open. Cancel therefore has real changes to undo: a net moved from VCC to VPWR and a new one
    // for OUT.
    responder->onDialog("DLGPLIST")
        .select(pinListNames, 1)
        .expectText(pinFormNet, "VDD")
        .type(pinFormName, "VPWR")
        .type(pinFormNet, "VDD2")
        .select(pinListNames, 0)  // stored: the net moves to the new name at once
        .call([&](HWND) {
            EXPECT_EQ(nullptr, net("VCC"));
            EXPECT_STREQ("VDD2", net("VPWR"));
        })
        .select(pinListNames, 2)
        .check(pinFormHidden)  // OUT becomes hidden on GND
        .type(pinFormNet, "GND")
        .select(pinListNames, 0)
        .call([&](HWND) { EXPECT_STREQ("GND", net("OUT")); })
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
    // The old name has its old net again, and both names added during the run are gone.
    EXPECT_STREQ("VDD", net("VCC"));
    EXPECT_EQ(nullptr, net("VPWR"));
    EXPECT_EQ(nullptr, net("OUT"));
    // Setting a net marks the symbol's pin of that name hidden; Cancel leaves the pins as they were.
    EXPECT_EQ(1, symbol->body->pins.pinAt(1)->hidden);
    EXPECT_EQ(0, symbol->body->pins.pinAt(2)->hidden);
}

TEST_F(PinList, EditAttributesWorksOnCopiesOfThePinsAttributes) {
    auto* d = new mgrPlist(&form, &copies, symbol.get());
    // Edit Attributes is pressed twice, and each press opens its own DLGALIST run, scripted below
    // in the same order.
    responder->onDialog("DLGPLIST")
        .type(pinFormNumber, "9")
        .press(pinFormAttributes)
        .press(pinFormAttributes)
        .press(IDOK);
    responder
        ->onDialog("DLGALIST")  // the first run: cancelled, nothing changes
        .type(attrName, "SWAP")
        .type(attrValue, "1")
        .press(attrSave)
        .press(IDCANCEL);
    responder->onDialog("DLGALIST")
        .call([](HWND dlg) {
            // PIN follows the form before the attributes are shown.
            const LRESULT n =
                SendDlgItemMessage(dlg, attrRows, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("PIN=9"));
            // The search returns -1 when no row matches; starting at -1 makes it cover the whole
            // list.
            EXPECT_GE(n, 0);
        })
        .type(attrName, "SLEW")
        .type(attrValue, "fast")
        .press(attrSave)
        .setText(attrName, "")
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    // SWAP was saved inside the first run, but Cancel there threw the copies away, unlike the
    // attribute list used alone, where saves survive Cancel. SLEW arrived because both its run and
    // the pin list ended with OK.
    const pindef* in = copies.pinAt(0);
    EXPECT_EQ(nullptr, in->attributes->findByName("SWAP"));
    EXPECT_STREQ("fast", in->attributes->getValueByName("SLEW"));
    EXPECT_STREQ("9", in->attributes->getValueById(ATTR_PIN));
}

TEST_F(PinList, AnAkoSymbolsPinsAreShownOnly) {
    libsymdef ako("VAR", nullptr, nullptr);
    // Having an akoBase is what makes the pin list read-only. The body is the sample symbol's own,
    // so the pins shown match the clones.
    ako.akoBase = symbol.get();
    ako.body = symbol->body;
    auto* d = new mgrPlist(&form, &copies, &ako);
    responder->onDialog("DLGPLIST")
        .call([](HWND dlg) {
            // OK and the name field are disabled, but moving between pins still works and Cancel
            // is the way out.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, pinFormName)));
        })
        .select(pinListNames, 1)
        .expectText(pinFormName, "VCC")
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
    ako.akoBase = nullptr;
    EXPECT_STREQ("VDD", net("VCC"));
}

}  // namespace
