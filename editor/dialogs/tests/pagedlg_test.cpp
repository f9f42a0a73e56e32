// The page dialogs driven headless: Create Page's number bounds, Page Info's cut title, the Select
// Page entries and answer, Delete Page's question, Where, and Copy Page's browser over real designs.
#include "editor/dialogs/pagedlg.h"

#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/dialogs/dlgpattern.h"
#include "editor/document/schematic.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {

using PageDialogs = DialogsTest;

// Each case builds its own dialog and script. The calls on the script only queue steps, and they
// are played while runModalHwnd runs, so everything expected must be queued before that call. With
// 4 offered, "1" and "4" are the two ends of the accepted range, while "0" and "5" lie just
// outside it.
TEST_F(PageDialogs, CreatePageTakesOneToThePageCountPlusOne) {
    // Three pages: the command offers 4; "0", 5 (count plus two) and no number are refused.
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {{"0", false}, {"5", false}, {"abc", false}, {"", false}, {"-1", false}, {"1", true}, {"4", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* d = new mgrNewPg(4);
        // The script is kept by reference because its ending depends on the case: accepted input
        // ends at OK, refused input needs further steps.
        auto& script = responder->onDialog("DLGNEWPG").expectText(newPageNumber, "4").type(newPageTitle, "Power");
        script.setText(newPageNumber, c.typed).press(IDOK);
        if (!c.accepted) {
            // A refusal leaves the dialog open, so the script checks that the window still exists
            // and then cancels. Without that last press nothing would end the modal run.
            responder->onMessageBox(IDOK, "Illegal page number");
            script.call([](HWND dlg) { EXPECT_TRUE(IsWindow(dlg)); }).press(IDCANCEL);
        }
        const int r = d->runModalHwnd(0);
        EXPECT_EQ(c.accepted ? IDOK : IDCANCEL, r);
        if (c.accepted) {
            // 81 bytes hold the longest title of 80 characters and its terminator, so "Power" must
            // be reported as copied whole.
            char title[81];
            int n = 0;
            EXPECT_EQ(copiedWhole, d->getResult(title, sizeof title, &n));
            EXPECT_STREQ("Power", title);
            EXPECT_EQ(std::atoi(c.typed), n);
        }
        delete d;
    }
}

TEST_F(PageDialogs, PageInfoCutsTheTitleAndKeepsTheFlag) {
    auto* d = new mgrEdPg("Inputs", 1);
    // 95 characters are 15 more than a title keeps, so the cut to 80 shows in the result.
    const std::string typed(95, 'x');
    responder->onDialog("DLGEDPG")
        .expectText(pageInfoTitle, "Inputs")
        .call([](HWND dlg) { EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, pageInfoSimOnly)); })
        .setText(pageInfoTitle, typed)
        .check(pageInfoSimOnly, BST_UNCHECKED)
        .press(IDOK);
    // The flag opens ticked from the constructor's 1 and is unticked by the script, so the 0 read
    // below can only come from the dialog's control.
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(std::string(80, 'x'), d->title);
    EXPECT_EQ(0u, d->simulationOnly);
    delete d;
}

TEST_F(PageDialogs, SelectPageEntriesAndAnswer) {
    const std::string full(80, 't');
    const std::vector<std::string> titles = {"Inputs", "", full, full + "more"};
    const std::vector<std::string> entries = selectPageEntries(titles);
    ASSERT_EQ(4u, entries.size());
    // An entry is the number right-aligned in two places, a tab, and the title padded with blanks
    // to 80 characters: "Inputs" has 6, so 74 blanks follow.
    EXPECT_EQ(" 1\tInputs" + std::string(74, ' '), entries[0]);
    EXPECT_EQ(" 2\t" + std::string(80, ' '), entries[1]);
    EXPECT_EQ(" 3\t" + full, entries[2]);                   // an 80-character title fills the column exactly
    // substr(2) drops the two-character page number, the one part in which entries 3 and 4 may
    // differ.
    EXPECT_EQ(entries[2].substr(2), entries[3].substr(2));  // a longer one is cut to the column
    // The Copy Page list uses another form: a blank instead of the tab, and no padding, so an
    // empty title leaves just the number and the blank.
    EXPECT_EQ((std::vector<std::string>{" 1 Inputs", " 2 "}), copyPageEntries({"Inputs", ""}));

    // OK without touching the list answers the page the dialog opened with.
    auto* d = new mgrSelPg(titles, 3);
    responder->onDialog("DLGSELPG")
        .call([](HWND dlg) {
            EXPECT_EQ(4, SendDlgItemMessage(dlg, selectPageList, LB_GETCOUNT, 0, 0));
            // Pages count from 1 and list rows from 0, so opening with page 3 selects row 2.
            EXPECT_EQ(2, SendDlgItemMessage(dlg, selectPageList, LB_GETCURSEL, 0, 0));
        })
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(3, d->pageNumber);
    delete d;

    // A double click chooses and closes.
    d = new mgrSelPg(titles, 1);
    // No OK press is queued: the double click alone has to end the run with IDOK. Row 3 answers
    // page 4.
    responder->onDialog("DLGSELPG").doubleClick(selectPageList, 3);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(4, d->pageNumber);
    delete d;
}

TEST_F(PageDialogs, DeletePageAsksOkOrCancel) {
    mgrDelPg ask;
    EXPECT_STREQ("Delete Page", ask.caption);
    responder->onMessageBox(IDOK, "Delete current schematic page?");
    // run() answers 1 for OK and 2 for Cancel and leaves the same number in result. The one object
    // is asked twice, so the second answer must replace the first.
    EXPECT_EQ(1, ask.run());
    responder->onMessageBox(IDCANCEL, "Delete current schematic page?");
    EXPECT_EQ(2, ask.run());
    EXPECT_EQ(2, ask.result);
}

TEST_F(PageDialogs, WhereShowsThePathAndTheLevels) {
    // Just the levels and the path are filled in, which is why the design field is expected to be
    // empty.
    whereRecord r;
    r.levels = {"TOP", "TOP/U1"};
    r.hierarchyPath = "/U1/U7";
    auto* d = new mgrWhere(r);
    responder->onDialog("DLGWHERE")
        .expectText(whereDesign, "")
        .expectText(wherePath, "/U1/U7")
        .call([](HWND dlg) { EXPECT_EQ(2, SendDlgItemMessage(dlg, whereLevels, LB_GETCOUNT, 0, 0)); })
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
}

// ---- Copy Page ----------------------------------------------------------------------------------

class CopyPageDialog : public DialogsTest {
protected:
    // A design of the given page titles saved at path.
    static std::unique_ptr<schematic> saved(const std::string& path, const std::vector<const char*>& titles) {
        auto d = std::make_unique<schematic>();
        EXPECT_EQ(0, d->createNew(path.c_str()));
        for (std::size_t i = 0; i < titles.size(); ++i) d->insertPage(static_cast<int>(i + 1), titles[i]);
        d->touch();
        EXPECT_EQ(0, d->save(path.c_str()));
        return d;
    }

    // Builds the callbacks through which the dialog opens and holds designs, each counting its
    // calls. They capture this, so they must not be used after the fixture is gone.
    pageSourceDesigns designs() {
        pageSourceDesigns s;
        s.open = [this](const std::string& path, schematic** out) {
            // Counted before the read, so an attempt that fails counts as an open too.
            ++opens;
            auto* d = new schematic();
            // On a failed read the new design is deleted here and *out stays untouched: the dialog
            // gets no design to hold and owes no release.
            if (int rc = d->read(path.c_str())) {
                delete d;
                return rc;
            }
            *out = d;
            return 0;
        };
        s.addRef = [this](schematic*) { ++addRefs; };
        s.release = [this](schematic* d) {
            ++releases;
            // The fixture's unique_ptr owns current, so deleting it here would free it twice.
            // Designs made by open have no other owner and end here.
            if (d != current.get()) delete d;
        };
        return s;
    }

    void SetUp() override {
        DialogsTest::SetUp();
        // The folder gets three .sch files, top, other and broken, and an empty subfolder. The
        // file counts of 3 and 0 in the tests rest on this.
        folder = sandbox / "designs";
        std::filesystem::create_directories(folder + "/sub");
        current = saved(folder + "/top.sch", {"Inputs", "Outputs"});
        other = saved(folder + "/other.sch", {"Clock", "Reset", "Power"});
        // Just the file is wanted, so the loaded copy is dropped and the tests can reach this
        // design through open alone.
        other.reset();
        sandbox.file("designs/broken.sch", "not a design\n");
    }

    std::string folder;
    std::unique_ptr<schematic> current, other;
    int opens = 0, addRefs = 0, releases = 0;
};

TEST_F(CopyPageDialog, TheOwnDesignIsListedWithoutOpeningItAgain) {
    auto* d = new mgrCpyPg(current.get(), nullptr, designs());
    responder->onDialog("DLGCPYPG")
        .call([&](HWND dlg) {
            EXPECT_EQ(2, SendDlgItemMessage(dlg, copyPagePages, LB_GETCOUNT, 0, 0));
            // The first page is chosen from the start, so selecting row 1 as well gives the flags
            // {1, 1}.
            EXPECT_EQ(1, SendDlgItemMessage(dlg, copyPagePages, LB_GETSEL, 0, 0));
            EXPECT_EQ(3, SendDlgItemMessage(dlg, copyPageFiles, LB_GETCOUNT, 0, 0));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        })
        .select(copyPagePages, 1)
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(0, opens);
    EXPECT_EQ(1, addRefs);
    copyPageResult r;
    // Taking the result moves the dialog's reference to the caller, so deleting the dialog
    // afterwards must not release it. The counter is therefore read after the delete.
    d->takeResult(r);
    delete d;
    EXPECT_EQ(0, releases);  // the reference went to the caller
    EXPECT_EQ(current.get(), r.design);
    EXPECT_EQ(2, r.pageCount);
    EXPECT_EQ((std::vector<int>{1, 1}), r.flags);
    EXPECT_STREQ(".sch", r.extension);
}

TEST_F(CopyPageDialog, AnotherFileIsOpenedAndAnEmptyChoiceRefused) {
    auto* d = new mgrCpyPg(current.get(), nullptr, designs());
    // Both boxes are queued in the order they appear: first the OK with no page chosen, then the
    // selection of broken.sch.
    responder->onMessageBox(IDOK, "Illegal page number");
    responder->onMessageBox(IDOK);  // the reading's message for the file that is no design
    responder->onDialog("DLGCPYPG")
        .selectString(copyPageFiles, "other.sch")
        .call([&](HWND dlg) {
            EXPECT_EQ(3, SendDlgItemMessage(dlg, copyPagePages, LB_GETCOUNT, 0, 0));
            char text[40];
            SendDlgItemMessage(dlg, copyPagePages, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text));
            EXPECT_STREQ(" 3 Power", text);
        })
        .select(copyPagePages, 0)  // clears the first page's flag: nothing chosen
        .press(IDOK)
        .selectString(copyPageFiles, "broken.sch")
        .call([](HWND dlg) {
            // After a failed read no pages of the previous file may stay listed, and OK is
            // disabled because there is nothing to copy.
            EXPECT_EQ(0, SendDlgItemMessage(dlg, copyPagePages, LB_GETCOUNT, 0, 0));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        })
        .selectString(copyPageFiles, "other.sch")
        .select(copyPagePages, 2)
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    // The opens are other.sch, broken.sch and other.sch again, which has to be read anew because
    // its first copy was released.
    EXPECT_EQ(3, opens);
    EXPECT_EQ(2, releases);  // the own design and "other" listed before (the broken file was never held)
    // Page 1 is chosen again by default after the reopening, and the script adds row 2, the third
    // page.
    EXPECT_EQ((std::vector<int>{1, 0, 1}), d->flags());
    delete d;
    EXPECT_EQ(3, releases);  // the dialog's own reference goes with it
}

TEST_F(CopyPageDialog, TheParentFolderEntryMovesUp) {
    auto* d = new mgrCpyPg(nullptr, (folder + "/sub/").c_str(), designs());
    responder->onDialog("DLGCPYPG")
        .call([](HWND dlg) {
            // The subfolder is empty and no own design is given, so there is neither a file nor a
            // page to offer.
            EXPECT_EQ(0, SendDlgItemMessage(dlg, copyPageFiles, LB_GETCOUNT, 0, 0));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        })
        .selectString(copyPageFolders, "[..]")
        .expectText(copyPageName, "../*.sch")
        .doubleClick(copyPageFolders, 0)
        .call([&](HWND dlg) { EXPECT_EQ(3, SendDlgItemMessage(dlg, copyPageFiles, LB_GETCOUNT, 0, 0)); })
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    // Moving up removes the last folder from the path: "sub/" with ".." becomes the parent with
    // its closing slash, not a path ending in "sub/../".
    EXPECT_EQ(folder + "/", d->directory());
    delete d;
}

}  // namespace
