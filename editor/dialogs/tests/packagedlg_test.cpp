// Configure Tools, Package and Class Priorities: the chosen description and its extensions, the
// Package dialog's number checks and clamped choices, and the class priority edits.
#include "editor/dialogs/packagedlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/tools/tooldesc.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the tools, package and class priority dialogs from scripts and checks what they write back.
// A test fills the fixture's record, queues answers on the responder and then calls runModalHwnd,
// which uses them up. The dialogs return results in different ways: mgrTools is read through its
// own record() and also writes extensions into the toolDesc objects the record points to, while
// mgrAnno and mgrClassPr change the very record they were given. The tests therefore look at the
// fixture's record, or a copy of it, after those two.
class ToolsDialog : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        // The order matters: the tests select PADS as row 1 and index owned the same way.
        for (const char* name : {"LARKSPAN", "PADS"}) {
            owned.push_back(std::make_unique<toolDesc>(name));
            record.descriptions.push_back(owned.back().get());
        }
        owned[0]->setExt(".NET");
        owned[0]->setEcoExt(".ECO");
        owned[1]->setExt(".ASC");
        // Cleared after the extensions are set, so that a 1 found later can only come from the
        // dialog.
        for (auto& d : owned) d->dirty = 0;
        std::strcpy(record.commandLine, "larkspan -b");
    }
    // Owns the descriptions that the record refers to by bare pointer. Being declared first, it is
    // destroyed last, so those pointers do not outlive their objects.
    std::vector<std::unique_ptr<toolDesc>> owned;
    toolsRecord record;
};

TEST_F(ToolsDialog, TheChosenDescriptionTakesTheTypedExtensions) {
    // Lower case on purpose: the name still finds LARKSPAN, as the .NET and .ECO expected below
    // show.
    std::strcpy(record.layoutFormat, "larkspan");
    auto* d = new mgrTools(record);
    responder->onDialog("DLGTOOLS")
        .expectText(mgrTools::idNetlistExt, ".NET")
        .expectText(mgrTools::idEcoExt, ".ECO")
        .expectText(mgrTools::idCommandLine, "larkspan -b")
        .setText(mgrTools::idNetlistExt, ".XYZ")  // dropped: another description is chosen
        .select(mgrTools::idFormat, 1)
        .expectText(mgrTools::idNetlistExt, ".ASC")
        .expectText(mgrTools::idEcoExt, "")
        .setText(mgrTools::idEcoExt, ".eco.too.long.for.the.field")
        .setText(mgrTools::idCommandLine, "pads %f")
        .press(IDOK);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_STREQ("PADS", d->record().layoutFormat);
    EXPECT_STREQ("pads %f", d->record().commandLine);
    // The .XYZ typed before the selection changed reached neither description, and LARKSPAN is not
    // marked dirty.
    EXPECT_STREQ(".NET", owned[0]->EXT);
    EXPECT_EQ(0, owned[0]->dirty);
    EXPECT_STREQ(".eco.too.long.for.t", owned[1]->ECOEXT);  // 19 characters
    EXPECT_EQ(1, owned[1]->dirty);
    delete d;
}

TEST_F(ToolsDialog, AFormatThatNamesNoDescriptionOpensUnchosenAndOkEmptiesIt) {
    std::strcpy(record.layoutFormat, "GONE");
    auto* d = new mgrTools(record);
    // A selection of -1 means that no row is chosen.
    responder->onDialog("DLGTOOLS")
        .call([](HWND dlg) { EXPECT_EQ(-1, SendDlgItemMessage(dlg, mgrTools::idFormat, CB_GETCURSEL, 0, 0)); })
        .expectText(mgrTools::idNetlistExt, "")
        .press(IDOK);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_STREQ("", d->record().layoutFormat);
    // The command line does not depend on a chosen description, so it survives OK while the format
    // is emptied.
    EXPECT_STREQ("larkspan -b", d->record().commandLine);
    delete d;

    // Cancel leaves the descriptions alone.
    std::strcpy(record.layoutFormat, "PADS");
    d = new mgrTools(record);
    responder->onDialog("DLGTOOLS").setText(mgrTools::idNetlistExt, ".NEW").press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    EXPECT_STREQ(".ASC", owned[1]->EXT);
    delete d;
}

// GoogleTest builds a new fixture for each test, so every test starts from a default record.
class PackageDialog : public DialogsTest {
protected:
    packageRecord record;
};

TEST_F(PackageDialog, NumbersAreCheckedInOrderAndARefusalKeepsWhatWasStoredBefore) {
    // Three different values, so that a kept one can be told from a typed one.
    record.refStart = 5;
    record.pageIncrement = 100;
    record.levelIncrement = 7;
    // The cases sit on the edges of the ranges: 61439 is the last number accepted and 61440 the
    // first refused, and 0 is valid for the page increment but not for the start. "12a" is refused
    // whole, not read as 12.
    const struct {
        const char* start;
        const char* page;
        const char* box;  // empty: accepted
    } cases[] = {{"0", "0", "Invalid number, must be between 1 and 61439."},
                 {"61440", "0", "Invalid number, must be between 1 and 61439."},
                 {"12a", "0", "Improper integer 12a"},
                 {"1", "61440", "Invalid number, must be between 0 and 61439."},
                 {"61439", "0", ""},
                 {"1", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.page);
        // The dialog writes into the record it is given, so each case works on a copy and the next
        // one starts from 5, 100 and 7 again.
        packageRecord r = record;
        auto* d = new mgrAnno(r);
        auto& script = responder->onDialog("DLGANNO")
                           .expectText(mgrAnno::idStart, "5")
                           .expectText(mgrAnno::idPageIncrement, "100")
                           .setText(mgrAnno::idStart, c.start)
                           .setText(mgrAnno::idPageIncrement, c.page)
                           .press(IDOK);
        // A refusal needs a box to answer and a Cancel to close the dialog that stays open. Both
        // can be added after the script was begun, as long as it is before runModalHwnd.
        if (*c.box) {
            responder->onMessageBox(IDOK, c.box);
            script.press(IDCANCEL);
        }
        const int result = d->runModalHwnd(0);
        if (*c.box) {
            EXPECT_EQ(IDCANCEL, result);
            // The starting designator refused: nothing stored; the page increment refused: the
            // starting designator before it stays stored.
            EXPECT_EQ(std::string(c.page) == "61440" ? 1 : 5, r.refStart);
        } else {
            EXPECT_EQ(IDOK, result);
            EXPECT_EQ(std::atoi(c.start), r.refStart);
            // An empty field keeps the value.
            EXPECT_EQ(*c.page ? 0 : 100, r.pageIncrement);
            // No case types into this field, so OK must give back the value it opened with.
            EXPECT_EQ(7, r.levelIncrement);
        }
        delete d;
    }
}

TEST_F(PackageDialog, UnknownChoicesOpenAsTheDefaultsAndOkStoresThem) {
    // Neither number matches a choice. The dialog opens on its defaults, and OK replaces 5 and 9
    // with the values of those defaults, 0 and 1.
    record.function = 5;
    record.scope = 9;
    auto* d = new mgrAnno(record);
    responder->onDialog("DLGANNO")
        .call([](HWND dlg) {
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, mgrAnno::idPackageAndAssign));
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, mgrAnno::idAllButUser));
            EXPECT_EQ(GetDlgItem(dlg, IDOK), GetFocus());
        })
        .press(IDOK);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(0u, record.function);
    EXPECT_EQ(1u, record.scope);
    delete d;

    d = new mgrAnno(record);
    responder->onDialog("DLGANNO").check(mgrAnno::idAssignOnly).check(mgrAnno::idOnlyUnpackaged).press(IDOK);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(1u, record.function);
    EXPECT_EQ(0u, record.scope);
    delete d;
}

TEST_F(PackageDialog, SetupPrioritiesReplacesTheListOnlyWhenAccepted) {
    record.classes = {"DIP", "SOIC", "PLCC"};
    record.priorities = {"DIP", "SOIC"};
    auto* d = new mgrAnno(record);
    // Two scripts for the same dialog are used in the order queued: the first press of Setup
    // Priorities gets this one, which adds PLCC and cancels, and the second press gets the one
    // that accepts.
    responder->onDialog("DLGPRIORITIES").select(mgrClassPr::idClasses, 2).press(mgrClassPr::idAdd).press(IDCANCEL);
    responder->onDialog("DLGPRIORITIES")
        .expectText(mgrClassPr::idClassName, "DIP")
        .select(mgrClassPr::idClasses, 2)
        .expectText(mgrClassPr::idClassName, "PLCC")
        .press(mgrClassPr::idAdd)
        .press(IDOK);
    responder->onDialog("DLGANNO")
        .press(mgrAnno::idSetupPriorities)
        .call([this](HWND dlg) {
            // After the cancelled run the change flag is still 0 and the combo still has its two
            // rows.
            EXPECT_EQ(0u, record.prioritiesChanged);
            EXPECT_EQ(2, SendDlgItemMessage(dlg, mgrAnno::idPriorities, CB_GETCOUNT, 0, 0));
        })
        .press(mgrAnno::idSetupPriorities)
        .call([](HWND dlg) {
            // Accepting refills the combo at once, while the package dialog is still open, and
            // selects its first row.
            EXPECT_EQ(3, SendDlgItemMessage(dlg, mgrAnno::idPriorities, CB_GETCOUNT, 0, 0));
            EXPECT_EQ(0, SendDlgItemMessage(dlg, mgrAnno::idPriorities, CB_GETCURSEL, 0, 0));
        })
        .press(IDOK);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(1u, record.prioritiesChanged);
    EXPECT_EQ((std::vector<std::string>{"DIP", "SOIC", "PLCC"}), record.priorities);
    EXPECT_EQ(0, d->busy);
    delete d;
}

TEST_F(PackageDialog, AddMovesAClassToTheEndAndInsertKeepsOneEntry) {
    record.classes = {"DIP", "SOIC", "PLCC"};
    // classRow counts in record.classes and priorityRow in the starting list. Insert first removes
    // an entry of the same class: with DIP and row 2, taking out DIP leaves SOIC, PLCC, the row
    // becomes 1, and the result is SOIC, DIP, PLCC. Delete goes by the priority row alone, so row
    // 1 removes SOIC although DIP is the selected class.
    const struct {
        std::vector<std::string> start;
        int classRow;
        int priorityRow;
        int button;
        std::vector<std::string> want;
    } cases[] = {
        {{"DIP", "SOIC", "PLCC"}, 0, 0, mgrClassPr::idAdd, {"SOIC", "PLCC", "DIP"}},
        {{"DIP", "SOIC", "PLCC"}, 2, 0, mgrClassPr::idInsert, {"PLCC", "DIP", "SOIC"}},
        // The class lay above the selected row: the row moves up with it.
        {{"DIP", "SOIC", "PLCC"}, 0, 2, mgrClassPr::idInsert, {"SOIC", "DIP", "PLCC"}},
        {{"DIP", "SOIC"}, 2, 1, mgrClassPr::idInsert, {"DIP", "PLCC", "SOIC"}},
        {{"DIP", "SOIC", "PLCC"}, 0, 1, mgrClassPr::idDelete, {"DIP", "PLCC"}},
    };
    for (const auto& c : cases) {
        // Set again for each case, because an accepted dialog overwrites it.
        record.priorities = c.start;
        auto* d = new mgrClassPr(record);
        responder->onDialog("DLGPRIORITIES")
            .select(mgrClassPr::idClasses, c.classRow)
            .select(mgrClassPr::idPriorities, c.priorityRow)
            .press(c.button)
            .press(IDOK);
        ASSERT_EQ(IDOK, d->runModalHwnd(0));
        EXPECT_EQ(c.want, record.priorities);
        delete d;
    }

    // Delete at the top stays at row 0, twice.
    record.priorities = {"DIP", "SOIC"};
    auto* d = new mgrClassPr(record);
    // Three deletes for two entries: the last one meets an empty list and must do no harm.
    responder->onDialog("DLGPRIORITIES")
        .press(mgrClassPr::idDelete)
        .call([](HWND dlg) { EXPECT_EQ(0, SendDlgItemMessage(dlg, mgrClassPr::idPriorities, LB_GETCURSEL, 0, 0)); })
        .press(mgrClassPr::idDelete)
        .press(mgrClassPr::idDelete)
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    // The edits are made on a working list, which is empty by now; Cancel leaves the record with
    // both entries.
    EXPECT_TRUE(d->working().empty());
    EXPECT_EQ((std::vector<std::string>{"DIP", "SOIC"}), record.priorities);
    delete d;
}

}  // namespace
