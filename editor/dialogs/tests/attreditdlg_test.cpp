// The attribute dialogs of placed items driven headless against parts on a page: the Attributes
// dialog through the model's edit command (the page read back after OK, after Cancel and after
// undo), its list settings, refusals on a page edited as an instance, deletion bringing the
// symbol's value back, Change Display; the view dialogs; Set Attribute Value; Edit Pin ERC;
// Reconcile Duplicate Attributes; Global Edit Attributes with its undo step. A value the item
// refuses keeps the dialogs open however often OK is pressed.
#include "editor/dialogs/attreditdlg.h"
#include "editor/dialogs/changedlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/editcommand.h"
#include "editor/model/pindef.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/testpackage.h"
#include "editor/model/testing/testsymbol.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace modeltest;

namespace {

// Drives the attribute dialogs by script and checks the page, list or pins they edit. The fixture
// puts part R1 on a page and installs its dialogs as the model's hook. A test queues input on the
// responder under a dialog template's name, and the message boxes it expects, before the call that
// opens the dialog, because that call returns only when the script has closed it. Page results are
// then read back by item id and, where undo matters, compared again after one undo. The design
// class here lets a test turn the page into an instance being edited.
class instanceDesign : public testDesign {
public:
    // Zero for ordinary editing. A test that wants instance rules sets it after its items are
    // built and committed.
    int instance = 0;
    int editingInstance() override { return instance; }
};

// Shared fixture: one part with a VALUE and a PKGREF, the installed dialogs and the list settings.
// Members are destroyed in reverse order, so whatever the page points to is declared before it.
class AttributeEdit : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        // The hook is global to the model, while the dialogs belong to this test, so the former
        // receiver is kept for TearDown to put back.
        previous = setAttributeDialogs(&dialogs);
        r1 = build.addPart("R", point{100, 100}, "R1");
        r1->attributes->append(attribute::attributeByName("VALUE", "1k"));
        r1->attributes->append(attribute::attributeById(ATTR_PKGREF, "R1"));
        // Closes the setup as a step of its own, so that one undo in a test takes back only what
        // the dialog did.
        pg.commitStep();
    }
    void TearDown() override {
        setAttributeDialogs(previous);
        // The list check boxes write these global settings. Without the reset, a test that clears
        // them would shorten the lists seen by later tests.
        cfg_attrshowsystem.setValue(1);
        cfg_attrshownonchange.setValue(1);
        DialogsTest::TearDown();
    }
    // The value of the part of that id as the page has it now ("(none)" without the attribute).
    std::string valueOn(std::uint32_t id, const char* name) {
        // Searches by id on every call, because an edit works on a version of the item and a
        // pointer taken earlier may no longer be the one on the page.
        schitem* item = pg.findItem(id);
        const attribute* a = item && item->attributes ? item->attributes->findByName(name) : nullptr;
        return a ? a->value : "(none)";
    }
    // Reads the list as displayed, so the five leading blanks of a row are part of the text that
    // tests compare.
    static std::vector<std::string> rows(HWND dlg) {
        std::vector<std::string> all;
        const int count = static_cast<int>(SendDlgItemMessage(dlg, edAtRows, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // LB_GETTEXT is given no buffer size, so a row has to fit in 255 characters and the
            // terminating null.
            char row[256] = {};
            SendDlgItemMessage(dlg, edAtRows, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row));
            all.push_back(row);
        }
        return all;
    }

    editorAttributeDialogs dialogs;
    attributeDialogs* previous = nullptr;
    testSymbol symbol;  // outlives the page and its history
    testPackage package;
    // Has to precede the page, whose constructor takes its address.
    instanceDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build{pg};
    part* r1 = nullptr;
};

TEST_F(AttributeEdit, OkAppliesTheSavedAttributesAsOneStepAndUndoPutsThemBack) {
    // Taken before the edit, since the checks afterwards find the part by id and not through r1.
    const std::uint32_t id = r1->itemId;
    responder->onDialog("DLGEDAT")
        .type(edAtName, "VALUE 10k")  // the text after the blank is not part of the name
        .type(edAtValue, "22k")
        .press(edAtSave)
        .type(edAtName, "TOL")
        .type(edAtValue, "5%")
        .press(edAtSave)
        .call([](HWND dlg) {
            const std::vector<std::string> shown = rows(dlg);
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ("     TOL=5%", shown.back());
        })
        .press(IDOK);
    // The whole script above runs inside this call. The result 1 means that OK ended the dialog.
    EXPECT_EQ(1, editCommand::editAttributes(&pg, r1, nullptr, "Edit Attributes"));
    EXPECT_EQ("22k", valueOn(id, "VALUE"));
    EXPECT_EQ("5%", valueOn(id, "TOL"));
    // The typed name "VALUE 10k" was cut to VALUE, so it changed the existing attribute and
    // created none under the full text.
    EXPECT_EQ("(none)", valueOn(id, "VALUE 10k"));
    EXPECT_EQ("Edit Attributes", pg.undoStepName());
    // A single undo reverts both saves, VALUE from 22k to 1k and TOL to absent, which shows that
    // they were one step.
    ASSERT_EQ(1, pg.undo());
    EXPECT_EQ("1k", valueOn(id, "VALUE"));
    EXPECT_EQ("(none)", valueOn(id, "TOL"));
}

// Save inside the dialog is provisional: both attributes are saved there, yet Cancel returns 0,
// changes nothing on the page and records no undo step.
TEST_F(AttributeEdit, CancelLeavesThePageAsItWas) {
    const std::uint32_t id = r1->itemId;
    responder->onDialog("DLGEDAT")
        .type(edAtName, "VALUE")
        .type(edAtValue, "22k")
        .press(edAtSave)
        .type(edAtName, "TOL")
        .type(edAtValue, "5%")
        .press(edAtSave)
        .press(IDCANCEL);
    EXPECT_EQ(0, editCommand::editAttributes(&pg, r1, nullptr));
    EXPECT_EQ("1k", valueOn(id, "VALUE"));
    EXPECT_EQ("(none)", valueOn(id, "TOL"));
    EXPECT_EQ("", pg.undoStepName());
}

TEST_F(AttributeEdit, OkWithATypedValueAsksToSaveIt) {
    const std::uint32_t id = r1->itemId;
    // No closes without the change.
    responder->onMessageBox(IDNO, "Save changes to current attribute?");
    responder->onDialog("DLGEDAT").type(edAtName, "VALUE").type(edAtValue, "3k3").press(IDOK);
    // Still 1 although the typed 3k3 was dropped: No refuses the text, not the OK.
    EXPECT_EQ(1, editCommand::editAttributes(&pg, r1, nullptr));
    EXPECT_EQ("1k", valueOn(id, "VALUE"));
    // Cancel keeps the dialog open; Yes saves.
    responder->onMessageBox(IDCANCEL, "Save changes to current attribute?");
    // Answers are used in the order queued. The first OK meets Cancel and the dialog stays; the
    // second meets Yes, which saves 4k7 and closes it.
    responder->onMessageBox(IDYES, "Save changes to current attribute?");
    responder->onDialog("DLGEDAT").type(edAtName, "VALUE").type(edAtValue, "4k7").press(IDOK).press(IDOK);
    // Looks the part up again, because the first edit was completed and r1 may be out of date.
    EXPECT_EQ(1, editCommand::editAttributes(&pg, pg.findItem(id), nullptr));
    EXPECT_EQ("4k7", valueOn(id, "VALUE"));
}

TEST_F(AttributeEdit, ARefusedValueKeepsTheDialogOpenHoweverOftenOkIsPressed) {
    const std::uint32_t id = r1->itemId;
    // Each of the three OK presses asks to save, is told Yes and then runs into the refusal, so
    // three questions and three refusals are queued.
    for (int i = 0; i < 3; ++i) responder->onMessageBox(IDYES, "Save changes to current attribute?");
    expectBoxes("Reference designators can not have spaces in them", 3);
    responder->onDialog("DLGEDAT")
        .type(edAtName, "PKGREF")
        .type(edAtValue, "U 1")
        .press(IDOK)
        .press(IDOK)
        .press(IDOK)
        .expectText(edAtValue, "U 1")  // the user's text stays
        .press(IDCANCEL);
    // Only the final Cancel gets out of the dialog, hence 0 and an untouched PKGREF.
    EXPECT_EQ(0, editCommand::editAttributes(&pg, r1, nullptr));
    EXPECT_EQ(3, boxesSaying("Reference designators can not have spaces in them"));
    EXPECT_EQ("R1", valueOn(id, "PKGREF"));
}

TEST_F(AttributeEdit, ClearedListSettingsHidePredefinedAndUnchangeableAttributes) {
    attribute* fixed = attribute::attributeByName("COST", "3");
    // Without this flag COST counts as unchangeable, so it is one of the rows that clearing the
    // check boxes removes.
    fixed->flags &= ~ATTR_CHANGEABLE;
    r1->attributes->append(fixed);
    responder->onDialog("DLGEDAT")
        .call([](HWND dlg) { EXPECT_EQ(4u, rows(dlg).size()); })  // REFDES, VALUE, PKGREF, COST
        .check(edAtSystem, BST_UNCHECKED)
        .check(edAtNonChangeable, BST_UNCHECKED)
        .call([](HWND dlg) { EXPECT_EQ(std::vector<std::string>{"     VALUE=1k"}, rows(dlg)); })
        .type(edAtName, "VALUE")
        .type(edAtValue, "2k")
        .press(edAtSave)
        .call([](HWND dlg) { EXPECT_EQ(std::vector<std::string>{"     VALUE=2k"}, rows(dlg)); })
        .type(edAtName, "GATE")
        .type(edAtValue, "A")
        .press(edAtSave)  // saved, with a warning that it will not be listed
        .call([](HWND dlg) { EXPECT_EQ(1u, rows(dlg).size()); })
        .press(IDCANCEL);
    // The queue is filled before the edit call below; it makes no difference that the script was
    // written first.
    expectBoxes("Warning: this is a system attribute and display of system attributes is disabled.");
    editCommand::editAttributes(&pg, r1, nullptr);
    // The check boxes take effect on the settings even though the dialog ended with Cancel.
    EXPECT_EQ(0, cfg_attrshowsystem.value);
    EXPECT_EQ(0, cfg_attrshownonchange.value);
}

TEST_F(AttributeEdit, AnInstancePageRefusesWhatOnlyAnnotationsMayDo) {
    port* p = build.addPort("GLOBAL", point{300, 300}, "VCC");
    attribute* extra = attribute::attributeByName("NOTE", "x");
    // Makes the attribute deletable as such, so that the refusal to delete comes from the instance
    // rule and not from a missing flag.
    extra->flags |= ATTR_DELETABLE;
    p->attributes->append(extra);
    pg.commitStep();
    // Switched only now, so the port and its attribute were added under the ordinary rules.
    design.instance = 1;
    expectBoxes("Attribute may be not added while editing an instance");
    expectBoxes("Only annotated attributes may be changed while editing an instance");
    expectBoxes("Only annotated attributes may be deleted while editing the instance");
    // Refused text remains unsaved text, so the dialog can ask about it later in the script; No
    // drops it.
    responder->onMessageBox(IDNO, "Save changes to current attribute?");
    responder->onDialog("DLGEDAT")
        .type(edAtName, "NEW")
        .type(edAtValue, "1")
        .press(edAtSave)  // 13040: a port gives no instance target
        .type(edAtName, "NOTE")
        .type(edAtValue, "y")
        .press(edAtSave)  // 13041
        .selectString(edAtRows, "     NOTE")
        .press(edAtDelete)  // 13039
        .press(IDCANCEL);
    editCommand::editAttributes(&pg, p, nullptr);
    // Adding, changing and deleting are each refused exactly once, each with its own message.
    EXPECT_EQ(1, boxesSaying("Attribute may be not added while editing an instance"));
    EXPECT_EQ(1, boxesSaying("Only annotated attributes may be changed while editing an instance"));
    EXPECT_EQ(1, boxesSaying("Only annotated attributes may be deleted while editing the instance"));
}

TEST_F(AttributeEdit, DeletingAChangedAttributeBringsTheSymbolsValueBack) {
    // The part gets no VALUE of its own, so the 1k row that the dialog first shows comes from this
    // default.
    symbol.addDefault("VALUE", "1k");
    part* c1 = build.addPart("C", point{400, 100}, "C1");
    c1->setSymbol(&symbol, 1);
    const std::uint32_t id = c1->itemId;
    pg.commitStep();
    responder->onDialog("DLGEDAT")
        .selectString(edAtRows, "     VALUE=1k")
        .type(edAtValue, "2k")
        .press(edAtSave)
        .call([](HWND dlg) {
            const std::vector<std::string> shown = rows(dlg);
            EXPECT_NE(std::find(shown.begin(), shown.end(), "     VALUE=2k"), shown.end());
        })
        .selectString(edAtRows, "     VALUE=2k")
        .press(edAtDelete)
        .call([](HWND dlg) {
            const std::vector<std::string> shown = rows(dlg);
            EXPECT_NE(std::find(shown.begin(), shown.end(), "     VALUE=1k"), shown.end());
            EXPECT_EQ(std::find(shown.begin(), shown.end(), "     VALUE=2k"), shown.end());
        })
        .press(IDOK);
    // The value passes from 1k to 2k and back inside the dialog. The result is still 1, because OK
    // closed it, although the value ends where it began.
    EXPECT_EQ(1, editCommand::editAttributes(&pg, c1, nullptr));
    EXPECT_EQ("1k", valueOn(id, "VALUE"));
}

TEST_F(AttributeEdit, APackagedPartOffersItsGatesForGate) {
    package.gateTypes = {{"G", {"A", "B", "C", "D"}}};
    r1->bindPackage(&package);
    // The gate letter has to be one of the package's four; the script then moves from A to index
    // 2, which is C.
    r1->attributes->append(attribute::attributeById(ATTR_GATE, "A"));
    const std::uint32_t id = r1->itemId;
    responder->onDialog("DLGEDAT")
        .selectString(edAtRows, "     GATE")
        .call([](HWND dlg) {
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, edAtValue)));
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, edAtValueChoice)));
            EXPECT_EQ(4, SendDlgItemMessage(dlg, edAtValueChoice, CB_GETCOUNT, 0, 0));
        })
        .select(edAtValueChoice, 2)
        .press(edAtSave)
        .selectString(edAtRows, "     VALUE")
        .call([](HWND dlg) { EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, edAtValue))); })
        .press(IDOK);
    EXPECT_EQ(1, editCommand::editAttributes(&pg, r1, nullptr));
    EXPECT_EQ("C", valueOn(id, "GATE"));
    // Releases the part now on the page from the package, again by id because the edit may have
    // replaced r1.
    static_cast<part*>(pg.findItem(id))->bindPackage(nullptr);
}

TEST_F(AttributeEdit, ChangeDisplayRunsChangeAttributeOnACopy) {
    const std::uint32_t id = r1->itemId;
    // Pressing Display opens a second dialog while this one is still up. The two scripts are told
    // apart by template name, so both are queued beforehand.
    responder->onDialog("DLGEDAT").selectString(edAtRows, "     VALUE").press(edAtDisplay).press(IDOK);
    responder->onDialog("DLGCHGA").check(attrBoth).type(chgAttrValue, "6k8").press(IDOK);
    EXPECT_EQ(1, editCommand::editAttributes(&pg, r1, nullptr));
    const attribute* a = pg.findItem(id)->attributes->findByName("VALUE");
    ASSERT_NE(nullptr, a);
    EXPECT_STREQ("6k8", a->value);
    // The display choice has to reach the page together with the value: the attribute now has a
    // layer and is marked fixed.
    EXPECT_NE(0, a->layer);
    EXPECT_NE(0u, a->flags & ATTR_FIXED);
}

TEST_F(AttributeEdit, EditViewsStartsWithDefaultAndAsksForAValue) {
    attrList views;
    const std::string dsl = sandbox.path() + "/amp.dsl";
    testsupport::writeFile(dsl, "x\n");
    expectBoxes("Please specify a Value");
    responder->onDialog("DLGEDVW")
        .expectText(edAtName, "DEFAULT")
        .expectText(edAtValueLabel, "Schematic or DSL File Name")
        .press(edAtSave)  // no file name: 13091
        .type(edAtValue, "amp.sch")
        .press(edAtSave)
        .type(edAtName, "SIM")
        .press(edAtBrowse)
        .expectText(edAtValue, dsl)
        .press(edAtSave)
        .press(IDOK);
    // The answer to the Browse button: the full path goes into the value field, from where Save
    // stores it under SIM.
    responder->onFileDialog(dsl);
    // The file dialog makes the chosen file's folder current, and the sandbox goes with the test.
    const std::filesystem::path folder = std::filesystem::current_path();
    auto* d = new mgrEdVw(&views, "Edit Views", 0);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    // Puts back the folder noted before the dialog ran, so later tests do not start in a deleted
    // directory.
    std::filesystem::current_path(folder);
    EXPECT_EQ(1, boxesSaying("Please specify a Value"));
    // The refused first Save added nothing, so only DEFAULT and SIM are there.
    ASSERT_EQ(2, views.count());
    EXPECT_STREQ("amp.sch", views.getValueByName("DEFAULT"));
    EXPECT_EQ(dsl, views.getValueByName("SIM"));
    views.deleteAll(0);
}

TEST_F(AttributeEdit, SelectViewRefusesAViewWithoutSchematic) {
    attrList views;
    views.append(attribute::attributeByName("DEFAULT", "amp.sch"));
    // Row 1 in the dialog. With "*" as its value it can be selected, but OK is disabled until row
    // 0 is chosen.
    views.append(attribute::attributeByName("PCB", "*"));
    responder->onDialog("DLGSELVW")
        .select(edAtRows, 1)
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK))); })
        .select(edAtRows, 0)
        .press(IDOK);
    auto* d = new mgrSelVw(&views, "Select View");
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    // The dialog object survives its modal run, so the chosen attribute is read from it before the
    // delete.
    ASSERT_NE(nullptr, d->current());
    EXPECT_STREQ("DEFAULT", d->current()->name());
    delete d;
    views.deleteAll(0);
}

TEST_F(AttributeEdit, SetAttributeValueKeepsTheOldValueWhenRefused) {
    attribute* a = r1->attributes->findByName("PKGREF");
    // The dialog takes the address of this pointer and so could put another attribute in its
    // place. The check at the end proves that it changed the value of the same one.
    attribute* slot = a;
    expectBoxes("Reference designators can not have spaces in them", 2);
    responder->onDialog("DLGEDIT1")
        .expectText(edAtNameLabel, "PKGREF")
        .type(edAtName, "U 2")
        .press(IDOK)
        .press(IDOK)
        .type(edAtName, "U2")
        .press(IDOK);
    // Two OK presses on "U 2" are refused and the dialog stays; "U2" is accepted, which sets
    // changed() to 1.
    auto* d = new mgrAttr(&slot, r1, 0, 0);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(1, d->changed());
    delete d;
    EXPECT_EQ(2, boxesSaying("Reference designators can not have spaces in them"));
    EXPECT_EQ(a, slot);
    EXPECT_STREQ("U2", a->value);
}

// The one-line editor through the model's hook: an item's Apply Attribute in an edit command.
TEST_F(AttributeEdit, ApplyAttributeThroughTheHookIsOneStepAndCancelLeavesNone) {
    const std::uint32_t id = r1->itemId;
    // Does one full round: queue the input, open a command, take the command's version of the item
    // and apply the attribute to that version.
    auto applyValue = [&](const char* typed, int button) {
        responder->onDialog("DLGEDIT1").type(edAtName, typed).press(button);
        editCommand command("Apply Attribute");
        schitem* version = command.versionOf(&pg, pg.findItem(id));
        attribute* a = version->attributes->findByName("VALUE");
        int removed = 0;
        // Commit depends on the dialog's outcome. After Cancel the command goes out of scope
        // uncommitted, so neither the page nor the undo history shows it.
        if (version->applyAttribute(&a, &removed, &pg, nullptr)) command.commit();
    };
    applyValue("5k", IDCANCEL);
    EXPECT_EQ("1k", valueOn(id, "VALUE"));
    EXPECT_EQ("", pg.undoStepName());
    // The same text as in the cancelled round, so the button alone accounts for the different
    // result.
    applyValue("5k", IDOK);
    EXPECT_EQ("5k", valueOn(id, "VALUE"));
    EXPECT_EQ("Apply Attribute", pg.undoStepName());
    ASSERT_EQ(1, pg.undo());
    EXPECT_EQ("1k", valueOn(id, "VALUE"));
}

TEST_F(AttributeEdit, EditPinErcChangesOnlyAtCommit) {
    pindefArray pins;
    // Pins are listed in the order added: A is row 0 and Y row 1, the one the script changes.
    pins.add(new pindef("A", 'n', "1"));
    pins.add(new pindef("Y", 'n', "2"));
    responder->onDialog("DLGPERC")
        .select(402, 1)
        .expectText(edAtName, "Y")
        .selectString(edAtRows, "output")
        .call([](HWND dlg) {
            char row[64] = {};
            SendDlgItemMessage(dlg, 402, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(row));
            EXPECT_STREQ("Y\t= output", row);
        })
        .press(IDOK);
    // OK only notes the choice in the dialog object. The object is therefore kept after the run,
    // so that commit() can be called on it.
    auto* d = new mgrEdERC(&pins, "ignored", 0);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    // A type of zero is turned into 'x' before comparing, so this passes while the pin still has
    // no type, that is, before commit.
    EXPECT_EQ('x', pins.pinAt(1)->getErcType() ? pins.pinAt(1)->getErcType() : 'x');
    EXPECT_EQ(1, d->commit());
    EXPECT_EQ('o', pins.pinAt(1)->getErcType());
    delete d;
    // Read-only: shown, but OK is disabled.
    responder->onDialog("DLGPERC")
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK))); })
        .press(IDCANCEL);
    // The last argument 1 opens the dialog read-only.
    d = new mgrEdERC(&pins, "ignored", 1);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
    // The pins were made with new here and survive both dialogs, so the test deletes them itself.
    for (int i = 0; i < pins.count(); ++i) delete pins.pinAt(i);
}

// A part whose check warns that the label is in use, and refuses blanks.
class warningPart : public part {
public:
    // Two separate answers: the return value refuses (nonzero) or accepts (0), while *out carries
    // a notice in either case. "N 3" is refused; "N3" is accepted with the notice.
    unsigned checkAttributeValue(attribute* a, int, int* out) override {
        *out = msgLabelInUse;
        return std::string(a->value).find(' ') != std::string::npos ? unsigned(msgRefdesSpaces) : 0u;
    }
};

TEST_F(AttributeEdit, ReconcileNeverPassesARefusedValueAndWarnsOnceOtherwise) {
    warningPart item;
    // The part is on no page and may come without a list, which the appends below need.
    if (!item.attributes) item.attributes = new attrList;
    // Five OK presses are scripted: three on "N 3", each refused; one on "N3", which only warns;
    // and a last one that goes through.
    expectBoxes("Reference designators can not have spaces in them", 3);
    expectBoxes("This label is already in use on the page");
    attribute* a = attribute::attributeByName("NOTE", "");
    item.attributes->append(a);
    responder->onDialog("DLGDUPAT")
        .expectText(edAtName, "N1")
        .expectText(edAtNameLabel, "NOTE=")
        .type(edAtName, "N 3")
        .press(IDOK)
        .press(IDOK)
        .press(IDOK)  // refused every time
        .type(edAtName, "N3")
        .press(IDOK)  // a warning: said once
        .press(IDOK);
    auto* d = new mgrDupAt({"N1", "N2"}, 0, &item, a, 0, nullptr);
    // The warning holds the dialog open once, and a second OK on the same text closes it. A
    // refusal has no such way past.
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    EXPECT_EQ(3, boxesSaying("Reference designators can not have spaces in them.  Change attribute or press OK"));
    EXPECT_EQ(1, boxesSaying("This label is already in use on the page.  Change attribute"));
    EXPECT_STREQ("N3", a->value);

    // A listed value is no warning.
    responder->onDialog("DLGDUPAT").select(edAtRows, 1).expectText(edAtName, "N2").press(IDOK);
    // The part still reports its notice for "N2", but a value picked from the offered names is
    // accepted at the first OK.
    d = new mgrDupAt({"N1", "N2"}, 0, &item, a, 0, nullptr);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    // Still the one warning from the first run. The shorter text matches as well, since only part
    // of the message has to be given.
    EXPECT_EQ(1, boxesSaying("This label is already in use"));
    EXPECT_STREQ("N2", a->value);
}

// At namespace scope so that the receiver below can write to it without capturing anything.
std::string g_statusLine;

TEST_F(AttributeEdit, AnItemsNoticeGoesToTheStatusLine) {
    warningPart item;
    if (!item.attributes) item.attributes = new attrList;
    attribute* a = attribute::attributeByName("NOTE", "N1");
    item.attributes->append(a);
    attribute* slot = a;
    // The receiver is global like the dialogs hook, so the former one is kept and put back after
    // the run.
    const statusTextFn before = setAttributeStatusReceiver([](const char* text) { g_statusLine = text; });
    responder->onDialog("DLGEDIT1").type(edAtName, "N2").press(IDOK);
    auto* d = new mgrAttr(&slot, &item, 0, 0);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    setAttributeStatusReceiver(before);
    // In this dialog an accepted value with a notice raises no message box: one OK closes it and
    // the text goes to the receiver.
    EXPECT_EQ("This label is already in use on the page", g_statusLine);
    EXPECT_STREQ("N2", a->value);
}

// Adds nothing to the fixture; it gives the tests of Global Edit a suite name of their own.
class GlobalEdit : public AttributeEdit {};

TEST_F(GlobalEdit, RefusesAnEmptyNameThenSetsEveryItemAsOneUndoStep) {
    part* r2 = build.addPart("R", point{200, 100}, "R2");
    r2->attributes->append(attribute::attributeByName("VALUE", "2k"));
    // Left without a VALUE on purpose of the check below: the edit has to add the attribute here,
    // while on R1 and R2 it changes one.
    part* r3 = build.addPart("R", point{300, 100}, "R3");
    pg.commitStep();
    const std::uint32_t ids[3] = {r1->itemId, r2->itemId, r3->itemId};
    expectBoxes("Please specify a name");
    responder->onDialog("DLGGBLED")
        .press(IDOK)  // no name: refused

        .type(edAtName, "VALUE")
        .type(edAtValue, "47k")
        .press(IDOK);
    std::string status;
    // Returns the number of items updated. The refused first OK leaves the dialog open and changes
    // none of them.
    EXPECT_EQ(3, runGlobalEdit(&pg, {r1, r2, r3}, nullptr, &status));
    EXPECT_EQ(1, boxesSaying("Please specify a name"));
    EXPECT_EQ("3 item(s) updated", status);
    for (std::uint32_t id : ids) EXPECT_EQ("47k", valueOn(id, "VALUE"));
    EXPECT_EQ("Global Edit", pg.undoStepName());
    // One undo restores three different states: 1k, 2k and no attribute at all.
    ASSERT_EQ(1, pg.undo());
    EXPECT_EQ("1k", valueOn(ids[0], "VALUE"));
    EXPECT_EQ("2k", valueOn(ids[1], "VALUE"));
    EXPECT_EQ("(none)", valueOn(ids[2], "VALUE"));
}

TEST_F(GlobalEdit, BrowsePicksACollectedAttributeAndCancelChangesNothing) {
    // In this template the edAtSave button opens the selection dialog scripted below, and the
    // attribute picked there fills in both name and value.
    responder->onDialog("DLGGBLED")
        .press(edAtSave)
        .expectText(edAtName, "VALUE")
        .expectText(edAtValue, "1k")
        .press(IDCANCEL);
    responder->onDialog("DLGSELVW").selectString(edAtRows, "     VALUE").press(IDOK);
    std::string status;
    // Cancel gives -1, which cannot be mistaken for a count of items, and leaves the status text
    // empty.
    EXPECT_EQ(-1, runGlobalEdit(&pg, {r1}, nullptr, &status));
    EXPECT_EQ("", status);
    EXPECT_EQ("", pg.undoStepName());
}

}  // namespace
