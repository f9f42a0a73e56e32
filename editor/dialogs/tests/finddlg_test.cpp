// Find and Replace Part: the criteria come back in the order they went in, the refusals of OK,
// All Pages forcing Select All, and the symbol lookups and class rule of Replace Part.
#include "editor/dialogs/finddlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/libraries/liblist.h"
#include "editor/model/attribute.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Walks the linked list from its head and gives "name=value" strings, so one vector comparison
// checks names, values and order together.
std::vector<std::string> pairs(const searchCriteria& c) {
    std::vector<std::string> out;
    for (list2pNode* n = c.criteria->head; n; n = n->next)
        out.push_back(std::string(c.criteria->at(n)->name()) + "=" + c.criteria->at(n)->value);
    return out;
}

class FindDialog : public DialogsTest {};

// The last criterion is shown in the two edit fields and the others in the list box, so OK has to
// put the shown one back at its place at the end.
TEST_F(FindDialog, OkWithoutChangesGivesTheSameCriteriaInTheSameOrder) {
    searchCriteria mine;
    mine.addCriterion("PART", "7400");
    mine.addCriterion("Value", "10k");
    mine.selectAll = 1;
    searchCriteria copy(mine);
    // The copy has to keep the order too, not only the contents.
    EXPECT_EQ(pairs(mine), pairs(copy));
    auto* d = new mgrSrch(&mine);
    responder->onDialog("DLGSRCH")
        .call([](HWND dlg) {
            // Two criteria went in, but only PART=7400 is listed, because Value=10k is in the
            // fields.
            EXPECT_EQ(1, SendDlgItemMessage(dlg, mgrSrch::idCriteria, LB_GETCOUNT, 0, 0));
            char line[64] = {};
            // LB_GETTEXT is not told the size of the buffer, so the array has to be long enough
            // for the row.
            SendDlgItemMessage(dlg, mgrSrch::idCriteria, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
            EXPECT_STREQ("PART=7400", line);
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, mgrSrch::idSelectAll));
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, mgrSrch::idClearSelection));
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, mgrSrch::idCurrentPage));
        })
        .expectText(mgrSrch::idName, "Value")
        .expectText(mgrSrch::idValue, "10k")
        // Typed in another case, it is still the shown criterion, kept as stored.
        .setText(mgrSrch::idName, "VALUE")
        .press(IDOK);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    // The name was typed as "VALUE" but comes back as "Value", and the criteria do not count as
    // changed.
    EXPECT_EQ((std::vector<std::string>{"PART=7400", "Value=10k"}), pairs(d->criteria()));
    EXPECT_FALSE(d->changed());
    delete d;
}

// Runs three dialogs in turn: one edits the shown criterion, one starts empty and adds, one
// deletes all and enters a new criterion.
TEST_F(FindDialog, EditingTheShownCriterionAddingAndDeletingMarkTheCriteriaChanged) {
    searchCriteria mine;
    mine.addCriterion("A", "1");
    mine.addCriterion("B", "2");
    auto* d = new mgrSrch(&mine);
    // The fields show the last criterion, B=2, so only its value is replaced and A=1 stays as it
    // was.
    responder->onDialog("DLGSRCH").setText(mgrSrch::idValue, "3").press(IDOK);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ((std::vector<std::string>{"A=1", "B=3"}), pairs(d->criteria()));
    EXPECT_TRUE(d->changed());
    delete d;

    // A null pointer starts the dialog without criteria. REFDES=U1 enters through the Add button,
    // which then clears both fields, while PART=R is still in the fields at OK and is added after
    // it.
    d = new mgrSrch(nullptr);
    responder->onMessageBox(IDOK, "Please specify a name");
    responder->onDialog("DLGSRCH")
        .setText(mgrSrch::idValue, "x")
        .press(mgrSrch::idAddCriterion)  // refused: no name
        .setText(mgrSrch::idName, "REFDES")
        .setText(mgrSrch::idValue, "U1")
        .press(mgrSrch::idAddCriterion)
        .expectText(mgrSrch::idName, "")
        .expectText(mgrSrch::idValue, "")
        .setText(mgrSrch::idName, "PART")
        .setText(mgrSrch::idValue, "R")
        .press(IDOK);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ((std::vector<std::string>{"REFDES=U1", "PART=R"}), pairs(d->criteria()));
    EXPECT_TRUE(d->changed());
    delete d;

    d = new mgrSrch(&mine);
    responder->onDialog("DLGSRCH")
        .press(mgrSrch::idDeleteAll)
        .expectText(mgrSrch::idName, "")
        .setText(mgrSrch::idName, "C")
        .press(IDOK);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    // A name without a value is a valid criterion, so OK adds it with an empty value.
    EXPECT_EQ((std::vector<std::string>{"C="}), pairs(d->criteria()));
    EXPECT_TRUE(d->changed());
    delete d;
}

// Each refusal leaves the dialog open with the typed text in place, which is why the script has to
// end with Cancel. The first OK finds nothing at all, the second a value without a name.
TEST_F(FindDialog, OkIsRefusedWithoutCriteriaOrWithAValueAlone) {
    auto* d = new mgrSrch(nullptr);
    responder->onMessageBox(IDOK, "Please enter search criteria or press CANCEL");
    responder->onMessageBox(IDOK, "Please specify a name");
    responder->onDialog("DLGSRCH")
        .press(IDOK)
        .setText(mgrSrch::idValue, "5")
        .press(IDOK)
        .expectText(mgrSrch::idValue, "5")
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;

    // Empty fields are accepted once criteria are listed; nothing is added.
    searchCriteria mine;
    mine.addCriterion("A", "1");
    mine.addCriterion("B", "2");
    d = new mgrSrch(&mine);
    // The fields held B=2, so emptying both takes that criterion away and leaves only the listed
    // A=1.
    responder->onDialog("DLGSRCH").setText(mgrSrch::idName, "").setText(mgrSrch::idValue, "").press(IDOK);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ((std::vector<std::string>{"A=1"}), pairs(d->criteria()));
    delete d;
}

// Goes to All Pages, back to Current Page and to All Pages again, to check that the two select
// buttons are disabled and enabled with it.
TEST_F(FindDialog, AllPagesForcesSelectAllAndDisablesBothSelectButtons) {
    searchCriteria mine;
    mine.addCriterion("A", "1");
    auto* d = new mgrSrch(&mine);
    responder->onDialog("DLGSRCH")
        .check(mgrSrch::idSelectNext)
        .check(mgrSrch::idAllPages)
        .call([](HWND dlg) {
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, mgrSrch::idSelectAll));
            // Select Next was checked just before, so All Pages has to clear it as well as check
            // Select All.
            EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dlg, mgrSrch::idSelectNext));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, mgrSrch::idSelectAll)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, mgrSrch::idSelectNext)));
        })
        .check(mgrSrch::idCurrentPage)
        .call([](HWND dlg) {
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, mgrSrch::idSelectAll)));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, mgrSrch::idSelectNext)));
        })
        .check(mgrSrch::idAllPages)
        .check(mgrSrch::idClearSelection, BST_UNCHECKED)
        .press(IDOK);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(1, d->criteria().allPages);
    // The record has to hold what All Pages forced, not the Select Next chosen earlier.
    EXPECT_EQ(1, d->criteria().selectAll);
    EXPECT_EQ(0, d->criteria().clearSelection);
    delete d;

    // Opened with all pages: both select buttons disabled from the start.
    searchCriteria all(mine);
    // Only the scope is set here; the tick on Select All is expected to come with it when the
    // dialog opens.
    all.allPages = 1;
    d = new mgrSrch(&all);
    responder->onDialog("DLGSRCH")
        .call([](HWND dlg) {
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, mgrSrch::idAllPages));
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, mgrSrch::idSelectAll));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, mgrSrch::idSelectNext)));
        })
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
}

// The classes are tested in the order port, part, annotation, viewpoint, marker, and the first one
// that holds just one of the two types gives the message. So 'p' with 'o' reports the port
// although the target is a part. Two types of one class, or two of no class such as 'x' and 'y',
// give 0.
TEST(SymbolClasses, EveryClassRefusesAnotherClassWithItsMessageInTableOrder) {
    const struct {
        int target, replacement;
        unsigned message;
    } cases[] = {{'p', 'r', 0},
                 {'o', 'h', 0},
                 {'a', 'k', 0},
                 {'v', 'j', 0},
                 {'e', 'e', 0},
                 {'p', 'o', msgReplacePort},  // port is tested first
                 {'p', 'a', msgReplacePart},
                 {'k', 'v', msgReplaceAnnotation},
                 {'j', 'e', msgReplaceViewpoint},
                 {'e', 'x', msgReplaceMarker},
                 {'x', 'y', 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.message, symbolClassMismatch(c.target, c.replacement)) << char(c.target) << char(c.replacement);
}

// A symbol library with a few symbols of the given types, in the sandbox.
std::string symbolLibrary(const std::vector<std::pair<std::string, char>>& symbols) {
    std::string index, bodies;
    for (const auto& [name, type] : symbols) {
        const std::string body =
            "*symbol " + name + "\nd x\n@type " + type + "\n@attributes\n@pins\n@graphics 40 20 0 10 10\n";
        // Offsets count from the first body, so the length of the index does not matter. R's body
        // has 64 characters, which puts C at 64 and VCC at 128.
        index += "symloc " + name + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) + "\n";
        bodies += body;
    }
    return "*version 16.6 0\n@index\n" + index + bodies;
}

// Gives the tests a real library file with two parts, one symbol of type 'g' and one of type 'k',
// so the dialog can look names up and compare their classes.
class ReplaceDialog : public DialogsTest {
protected:
    // The base goes first because it provides the sandbox. LIBPATH has to be set before
    // addLibrary, which gets only the bare file name.
    void SetUp() override {
        DialogsTest::SetUp();
        sandbox.folder("lib");
        sandbox.file("lib/parts.slb", symbolLibrary({{"R", 'p'}, {"C", 'p'}, {"VCC", 'g'}, {"TITLE", 'k'}}));
        cfg_LIBPATH.fromString((sandbox / "lib").c_str());
        ASSERT_EQ(0, libraries.addLibrary("parts.slb", false));
    }
    // The collection of symbol libraries and LIBPATH are global and outlive the test, so both are
    // emptied or the next test would start with parts.slb still there. The base is torn down last.
    void TearDown() override {
        libraries.libraries.clear();
        theSymbolLibraries().clear();
        cfg_LIBPATH.fromString("");
        DialogsTest::TearDown();
    }
    curlibs libraries;
};

// The second argument of the dialog is the number of selected parts: 3 starts it with Selected
// Parts Only, 0 with that choice disabled.
TEST_F(ReplaceDialog, WithPartsSelectedTheTargetIsDisabledAndOnlyTheSelectedAreReplaced) {
    replaceRecord r = replaceRecord::forCommand(&libraries);
    auto* d = new mgrRepl(&r, 3);
    responder->onDialog("DLGREPL")
        .call([](HWND dlg) {
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, mgrRepl::idSelectedOnly));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, mgrRepl::idTarget)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, mgrRepl::idTargetLabel)));
            EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dlg, mgrRepl::idKeepAttributes));
            EXPECT_EQ(GetDlgItem(dlg, mgrRepl::idReplacement), GetFocus());
        })
        .type(mgrRepl::idReplacement, "C")
        .press(IDOK);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    // In the record, scope 0 means the selected parts, 1 the current page and 2 all pages.
    EXPECT_EQ(0, d->record().scope);
    EXPECT_STREQ("C", d->record().replacement);
    delete d;

    // Without a selection: Selected Parts Only is disabled and Current Page Only checked; a page
    // scope needs a target.
    r = replaceRecord::forCommand(&libraries);
    d = new mgrRepl(&r, 0);
    // Queued for the first OK, when a replacement has been typed but the target is still empty.
    responder->onMessageBox(IDOK, "You must enter the name of the part to replace");
    responder->onDialog("DLGREPL")
        .call([](HWND dlg) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, mgrRepl::idSelectedOnly)));
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, mgrRepl::idCurrentPage));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, mgrRepl::idTarget)));
        })
        .expectText(mgrRepl::idTarget, "")
        .type(mgrRepl::idReplacement, "C")
        .press(IDOK)
        .type(mgrRepl::idTarget, "R")
        .check(mgrRepl::idAllPages)
        .check(mgrRepl::idKeepAttributes)
        .press(IDOK);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(2, d->record().scope);
    EXPECT_EQ(1, d->record().keepAttributes);
    EXPECT_STREQ("R", d->record().targetPart);
    delete d;
}

// VCC exists but is of another class than the part R, and NOSUCH is not in the library; both are
// refused and the target stays as typed. CAP* matches none of the four symbols and is still
// accepted.
TEST_F(ReplaceDialog, AnotherClassOrAnUnknownNameIsRefusedAndAWildcardNameIsAccepted) {
    replaceRecord r = replaceRecord::forCommand(&libraries);
    auto* d = new mgrRepl(&r, 0);
    responder->onMessageBox(IDOK, "Port symbols must be replaced by another port symbol");
    responder->onMessageBox(IDOK, "Part not found NOSUCH");
    responder->onDialog("DLGREPL")
        .type(mgrRepl::idTarget, "R")
        .type(mgrRepl::idReplacement, "VCC")
        .press(IDOK)
        .type(mgrRepl::idReplacement, "NOSUCH")
        .press(IDOK)
        .expectText(mgrRepl::idTarget, "R")
        .type(mgrRepl::idReplacement, "CAP*")
        .press(IDOK);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_STREQ("CAP*", d->record().replacement);
    // No scope was chosen in the script, so this is the Current Page Only that a dialog without a
    // selection starts with.
    EXPECT_EQ(1, d->record().scope);
    delete d;

    // A title block for a part: the part class is tested before the annotation class.
    d = new mgrRepl(&r, 0);
    // R has type 'p' and TITLE type 'k', so both the part and the annotation test would fail; only
    // the first of them is reported.
    responder->onMessageBox(IDOK, "Part symbols must be replaced by another part symbol");
    responder->onDialog("DLGREPL")
        .type(mgrRepl::idTarget, "R")
        .type(mgrRepl::idReplacement, "TITLE")
        .press(IDOK)
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
}

}  // namespace
