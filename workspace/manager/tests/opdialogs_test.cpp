// The operation dialogs: what the workspace dialog decides at OK, its control states, and every
// dialog opened headless in each of its modes.
#include "workspace/manager/opdialogs.h"

#include "platform/ui/comctl.h"
#include "platform/ui/controls.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/responder.h"
#include "workspace/engine/fileitem.h"
#include "workspace/engine/workspace.h"
#include "workspace/manager/settings.h"
#include "workspace/manager/tests/mgrtest.h"

#include <filesystem>
#include <fstream>

using namespace mgr;
namespace fs = std::filesystem;

namespace {

// Tests queue the expected dialogs and message boxes on responder before the call that opens them,
// then let that call run the script. Questions passed in as an AskFn go through asker() instead,
// so the table tests open no window.
class OpDialogs : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        responder = std::make_unique<ui::ScriptedResponder>();
        // An earlier test may have left the process in a folder that is gone.
        fs::current_path(sandbox.path());
        // Read back from the system rather than copied from sandbox.path(), so that later
        // comparisons with fs::current_path() use the same spelling of the path.
        cwd = fs::current_path();
    }
    void TearDown() override {
        // cwd lies inside the sandbox, and a test may have replaced it with another folder there,
        // so the next test must choose its own current folder in SetUp().
        fs::current_path(cwd);
        // Undoes SetUp() in reverse: the responder goes first, then the base class resets the ui
        // layer it was made on.
        responder.reset();
        ManagerTest::TearDown();
    }
    // Answers the questions from a list and keeps which were asked.
    AskFn asker(std::vector<int> answers) {
        // The list is moved into the function, which is mutable because each question removes the
        // first answer. The function also holds this in order to write to asked, so it must not
        // outlive the fixture.
        return [this, answers = std::move(answers)](UINT id, const std::string&, UINT) mutable {
            asked.push_back(static_cast<int>(id));
            // A question beyond the list still gets an answer, so a table row runs to its end. The
            // extra id remains in asked and fails the comparison there.
            if (answers.empty()) return IDOK;
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
    }
    std::unique_ptr<ui::ScriptedResponder> responder;
    // Question ids in the order they were asked. asker() only appends, so a table test clears this
    // before each row.
    std::vector<int> asked;
    fs::path cwd;
};

// Holds at most 511 characters and cuts longer text, so a path compared through it has to be
// shorter than that. The zeroed buffer gives an empty string when nothing is written.
std::string text(HWND dlg, int id) {
    char b[512] = {};
    GetDlgItemText(dlg, id, b, sizeof b);
    return b;
}
// Like enabled(), this asks about the live window, so it belongs inside a call() step, while the
// dialog is open.
bool visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != 0; }
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != 0; }

}  // namespace

// Runs the OK decision for copy and move without a dialog. Rows share one sandbox and their order
// matters: "missing, not made" must come before "missing, made", which creates the folder, and
// "relative, there" relies on the inner/x made by the row before it.
TEST_F(OpDialogs, CopyMoveValidationTable) {
    const std::string existing = sandbox.folder("dest");
    // Neither new nor deeper exists, so agreeing to make the destination has to create both
    // levels.
    const std::string missing = sandbox.path() + "/new/deeper";
    // The program's current folder is elsewhere: only the workspace's folder may count.
    const std::string workspace = sandbox.folder("Workspace");
    fs::current_path(sandbox.folder("elsewhere"));
    // Taken again after the move to elsewhere, because the loop checks that each call leaves the
    // program in this folder.
    cwd = fs::current_path();
    struct Case {
        const char* what;
        std::string destination;
        // In these rows level 3 brings question 239 about all libraries, while levels 0 and 1 pass
        // without it.
        int level;
        std::vector<int> answers;
        // Whether OK closes the dialog. Where it is false, result stays empty and is not compared.
        bool ends;
        std::vector<int> asked;
        std::string result;
    } cases[] = {
        {"existing folder", existing + "/", 1, {}, true, {}, existing},
        {"blanks around it", "  " + existing + "  ", 0, {}, true, {}, existing},
        {"empty", "   ", 1, {IDOK}, false, {170}, ""},
        {"missing, not made", missing, 1, {IDNO}, false, {194}, ""},
        {"missing, made", missing, 1, {IDYES}, true, {194}, missing},
        {"all libraries, confirmed", existing, 3, {IDOK}, true, {239}, existing},
        {"all libraries, refused", existing, 3, {IDCANCEL}, false, {239}, ""},
        {"a drive cannot be made", "D:\\designs", 0, {IDYES, IDOK}, false, {194, 137}, ""},
        // A relative destination is read from the workspace's folder once, and handed on whole.
        {"relative, made in the workspace", "inner/x", 0, {IDYES}, true, {194}, workspace + "/inner/x"},
        {"relative, there", "./inner/x/", 0, {}, true, {}, workspace + "/inner/x"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        // A marker no row can produce: it shows that a refused OK leaves the remembered
        // destination alone, while an accepted one overwrites it.
        std::string last = "before";
        const CopyWksOk r = copyWksOkCopyMove(c.destination, c.level, asker(c.answers), last, workspace);
        EXPECT_EQ(r.end, c.ends);
        // Compares ids, count and order. For D:\designs the user agrees to make the folder (194),
        // making it fails and 137 follows, so the expected list is 194, 137 and the dialog stays
        // open.
        EXPECT_EQ(asked, c.asked);
        if (c.ends) {
            EXPECT_EQ(r.destination, c.result);
            EXPECT_EQ(last, c.result);
            // By the time OK is accepted the folder must exist, whether it was there before or was
            // made after question 194.
            EXPECT_TRUE(fs::is_directory(c.result));
        } else {
            EXPECT_EQ(last, "before");
        }
        EXPECT_EQ(fs::current_path(), cwd);  // the program's folder stays where it was
    }
}

// The same approach for an archive file name. The extension is settled before the check for an
// existing file: "old" becomes old.ma, which is there, so question 242 is asked although the typed
// name itself does not exist.
TEST_F(OpDialogs, ArchiveValidationTable) {
    const std::string folder = sandbox.folder("arc");
    sandbox.file("arc/old.ma", "old");
    struct Case {
        const char* what;
        std::string destination;
        // True when the save dialog has already asked about replacing the file. The row with
        // old.ma then expects no second question 242.
        bool confirmed;
        std::vector<int> answers;
        bool ends;
        std::vector<int> asked;
        std::string result;
    } cases[] = {
        {"new name gets .ma", folder + "/wks", false, {}, true, {}, folder + "/wks.ma"},
        {"existing, replaced", folder + "/old.ma", false, {IDYES}, true, {242}, folder + "/old.ma"},
        {"existing, kept", folder + "/old", false, {IDNO}, false, {242}, ""},
        {"existing, the save dialog asked", folder + "/old.ma", true, {}, true, {}, folder + "/old.ma"},
        {"empty", " ", false, {IDOK}, false, {198}, ""},
        {"missing folder made", folder + "/sub/x.ma", false, {IDYES}, true, {194}, folder + "/sub/x.ma"},
        {"missing folder refused", folder + "/other/x.ma", false, {IDNO}, false, {194}, ""},
        {"relative, read from the workspace", "rel", false, {}, true, {}, folder + "/rel.ma"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        // Must be recorded before the call, to be compared with the state after it. For sub/x.ma
        // it is false and has to stay false, even though agreeing to 194 makes the folder sub.
        const bool there = !c.result.empty() && fs::exists(c.result);
        // The last argument is the folder that relative names are read from, so "rel" ends as
        // rel.ma inside arc.
        const CopyWksOk r = copyWksOkArchive(c.destination, 0, c.confirmed, asker(c.answers), folder);
        EXPECT_EQ(r.end, c.ends);
        EXPECT_EQ(asked, c.asked);
        if (c.ends) EXPECT_EQ(r.destination, c.result);
        // Nothing that looks like an archive is made before the archive is whole.
        if (!c.result.empty()) EXPECT_EQ(fs::exists(c.result), there);
    }
    EXPECT_EQ(sandbox.read("arc/old.ma"), "old");  // opening it to check never cuts it
}

TEST_F(OpDialogs, ControlStatesAndPresets) {
    // operation, selection, scope -> scope, selected scope, outputs, level
    struct {
        int op;
        bool sel;
        int scope;
        CopyWksStates want;
    } rows[] = {
        {0, false, 1, {0, false, false, true}},  {0, true, 1, {1, true, true, true}},
        {1, true, 0, {0, true, false, false}},   {1, true, 1, {1, true, true, true}},
        {2, false, 0, {0, false, false, false}}, {3, true, 0, {0, true, false, true}},
    };
    for (const auto& r : rows) {
        // Scope 1 needs a selection: asked for without one, it falls back to 0, as in the first
        // row. With scope 0 the level stays open for operations 0 and 3 but is closed for 1 and 2,
        // and the outputs are closed for all four.
        const CopyWksStates s = copyWksStates(r.op, r.sel, r.scope);
        EXPECT_EQ(s.scope, r.want.scope) << r.op;
        EXPECT_EQ(s.selectedScopeEnabled, r.want.selectedScopeEnabled) << r.op;
        EXPECT_EQ(s.outputsEnabled, r.want.outputsEnabled) << r.op;
        EXPECT_EQ(s.levelEnabled, r.want.levelEnabled) << r.op;
    }
    // The dialog tests below expect the same numbers in the real lists: four levels for operations
    // 0 and 3, two for 1 and 2.
    EXPECT_EQ(copyWksLevelChoices(0), 4);
    EXPECT_EQ(copyWksLevelChoices(1), 2);
    EXPECT_EQ(localizePromptChoices(3), 3);
    EXPECT_EQ(localizePromptChoices(1), 2);
    // The last destination is dropped when it names the workspace itself, and case does not count:
    // /W/A equals /w/a, so the field starts empty. In the next line the folders differ and /w/a is
    // proposed.
    EXPECT_EQ(copyWksInitialDestination(0, "/w/a", "/W/A", "/cwd", ""), "");
    EXPECT_EQ(copyWksInitialDestination(1, "/w/b", "/w/a", "/cwd", ""), "/w/a");
    // With no workspace folder the current folder stands in, and the last destination /w/a plays
    // no part for operation 2.
    EXPECT_EQ(copyWksInitialDestination(2, "", "/w/a", "/cwd", ""), "/cwd");
    EXPECT_EQ(copyWksInitialDestination(3, "/w/b", "", "/cwd", "b.ma"), "/w/b/b.ma");
    // The current folder already ends in a slash, and the archive name must be joined without
    // doubling it.
    EXPECT_EQ(copyWksInitialDestination(3, "", "", "/cwd/", "b.ma"), "/cwd/b.ma");

    CCopyWksDlg d;
    // Operations run from 0 to 3, so 4 is the first value past the end and must be refused.
    EXPECT_FALSE(d.setOperation(4));
    EXPECT_TRUE(d.setOperation(3));
    EXPECT_EQ(d.m_title, "Archive Workspace");
    d.setHasSelection(true);
    // Announcing a selection is enough to propose scope 1; nothing else sets it here.
    EXPECT_EQ(d.m_scope, 1);
}

// The four operations run in order within one test because state carries over: the copy leaves the
// last destination that the move then compares with its own folder.
TEST_F(OpDialogs, WorkspaceDialogOpensInEachOperation) {
    const std::string dest = sandbox.folder("dest");
    // The move list has two entries, so index 3 points past it. The box must then show no
    // selection (-1) instead of a wrong entry.
    settings().wks[wksMove].locVal = 3;  // longer than the move list: no entry selected
    const char* captions[4] = {"Copy Workspace", "Move Workspace", "Delete Workspace", "Archive Workspace"};
    const char* okTexts[4] = {"&Copy", "&Move", "&Delete", "&Archive"};
    const char* labels[4] = {"Des&tination:", "Des&tination:", "Location:", "Archive file &name:"};
    for (int op = 0; op < 4; ++op) {
        SCOPED_TRACE(op);
        CCopyWksDlg d;
        d.setOperation(op);
        d.setDestination(dest);
        d.setArchiveName("wks.ma");
        d.setHasSelection(op == 1);
        // A stored level of all libraries asks whether the simulation is current.
        if (op == 1) responder->onMessageBox(IDOK, "Simulation data must be current");
        responder->onDialog("#138")
            .call([&](HWND dlg) {
                char caption[64] = {};
                GetWindowText(dlg, caption, sizeof caption);
                EXPECT_STREQ(caption, captions[op]);
                EXPECT_EQ(text(dlg, IDOK), okTexts[op]);
                EXPECT_EQ(text(dlg, IDC_WKS_DEST_LABEL), labels[op]);
                EXPECT_FALSE(visible(dlg, IDC_WKS_ARCHIVE_NAME));
                EXPECT_EQ(visible(dlg, IDC_WKS_BROWSE), op != 2);
                EXPECT_EQ(SendDlgItemMessage(dlg, IDC_WKS_LEVEL, CB_GETCOUNT, 0, 0), op == 0 || op == 3 ? 4 : 2);
                if (op == 1) {
                    EXPECT_EQ(SendDlgItemMessage(dlg, IDC_WKS_LEVEL, CB_GETCURSEL, 0, 0), -1);
                    EXPECT_TRUE(enabled(dlg, IDC_WKS_OUTPUTS));  // the selection is proposed
                }
                if (op == 3) EXPECT_EQ(text(dlg, IDC_WKS_DEST), dest + "/wks.ma");
                // The copy sets the last destination: the move after it starts empty.
                if (op == 1) EXPECT_EQ(text(dlg, IDC_WKS_DEST), "");
                // An empty destination would bring question 170 and keep the dialog open, so copy
                // and move get a folder before OK is pressed.
                if (op <= 1) SetDlgItemText(dlg, IDC_WKS_DEST, dest.c_str());
            })
            .press(IDOK);
        EXPECT_EQ(d.DoModal(), IDOK);
        EXPECT_EQ(d.scopeChoice(), op == 1 ? 1 : 0);
    }
    // Delete and archive ran after the move, yet the remembered destination is still the folder
    // and not the dest/wks.ma of the archive.
    EXPECT_EQ(lastDestination(), dest);
    // Checks inside call() run only if their dialog opens. An empty list of unused scripts proves
    // that each one did, so no expectation was skipped silently.
    EXPECT_TRUE(responder->unused().empty());

    // Move of the whole workspace: the dependency list is closed until the selection is chosen.
    CCopyWksDlg move;
    move.setOperation(1);
    move.setHasSelection(true);
    // The steps run in order within one DoModal(), so both scopes are checked on the same open
    // dialog. Cancel ends it without a destination having to be valid.
    responder->onDialog("#138")
        .check(IDC_WKS_SCOPE_ALL)
        .call([](HWND dlg) {
            EXPECT_FALSE(enabled(dlg, IDC_WKS_LEVEL));
            EXPECT_FALSE(enabled(dlg, IDC_WKS_OUTPUTS));
        })
        .check(IDC_WKS_SCOPE_SEL)
        .call([](HWND dlg) {
            EXPECT_TRUE(enabled(dlg, IDC_WKS_LEVEL));
            EXPECT_TRUE(enabled(dlg, IDC_WKS_OUTPUTS));
        })
        .press(IDCANCEL);
    EXPECT_EQ(move.DoModal(), IDCANCEL);
}

TEST_F(OpDialogs, PromptConfirmationAndWarningDialogs) {
    const char* captions[5] = {"Include in Copy", "Include in Cut", "Include in Delete", "Include in Localize",
                               "Include in Move"};
    // The cut list has two entries, so a stored 2 is just past its last index, 1.
    settings().edit[editCut].locVal = 2;
    for (int op = 0; op < 5; ++op) {
        CLocalizePromptDlg d;
        d.m_operation = op;
        responder->onDialog("#144")
            .call([&](HWND dlg) {
                char caption[64] = {};
                GetWindowText(dlg, caption, sizeof caption);
                EXPECT_STREQ(caption, captions[op]);
                EXPECT_EQ(SendDlgItemMessage(dlg, IDC_LOC_LEVEL, CB_GETCOUNT, 0, 0), op == 0 || op == 3 ? 3 : 2);
            })
            .press(IDOK);
        EXPECT_EQ(d.DoModal(), IDOK);
        // Operation 4 must end at -1 as well, although the only level stored here is the one for
        // cut.
        if (op == 1 || op == 4) EXPECT_EQ(d.m_level, -1);  // the stored 2 is not in the cut list
    }

    CConfirmMoveDlg confirm;
    confirm.m_text = "Moving files out";
    confirm.m_caption = "Confirm Move";
    confirm.m_offerShowAgain = 0;
    responder->onDialog("#162")
        .expectText(IDC_CONFIRM_TEXT, "Moving files out")
        .call([](HWND dlg) { EXPECT_FALSE(visible(dlg, IDC_CONFIRM_SHOW_AGAIN)); })
        .press(IDCANCEL);
    EXPECT_EQ(confirm.DoModal(), IDCANCEL);

    CDeleteWarnDlg warn;
    warn.setText("about to delete");
    warn.setOkText("&Delete");
    // The button pressed becomes the result of DoModal(), so the caller can tell Skip from OK and
    // Cancel.
    responder->onDialog("#176").expectText(IDOK, "&Delete").press(IDC_WARN_SKIP);
    EXPECT_EQ(warn.DoModal(), IDC_WARN_SKIP);
    EXPECT_TRUE(responder->unused().empty());
}

TEST_F(OpDialogs, CallbackDialogsInEachMode) {
    std::unique_ptr<CallbackUi> ui = makeDialogCallbackUi();
    // The two files differ in size so that the old and new size fields cannot be mixed up
    // unnoticed: 1000 bytes against none.
    sandbox.file("src/a.sch", std::string(1000, 'x'));
    sandbox.file("dst/a.sch", "");
    // Visible buttons per mode, in the order of the six places.
    const std::vector<std::vector<std::string>> buttons = {
        {"&Yes", "Yes to &All", "&No", "No &to All", "&Rename", "Cancel"},
        {"&Yes", "&No", "&Rename"},
        {"&Use Existing", "&Rename", "Cancel"},
        {"&Use Existing", "&Rename", "Cancel"},
        {"&Use Existing", "&Rename", "R&etry", "Cancel"},
    };
    for (int mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE(mode);
        ConfirmRequest q;
        q.mode = mode;
        q.sourceName = q.targetName = q.existingName = "a.sch";
        q.sourceDir = sandbox.path() + "/src/";
        q.targetDir = q.existingDir = sandbox.path() + "/dst/";
        responder->onDialog("#501")
            .call([&](HWND dlg) {
                // Buttons fill the six places from the front and the rest must be hidden. Mode 1
                // has three, so places 3 to 5 may not show.
                for (std::size_t i = 0; i < 6; ++i) {
                    const bool shown = i < buttons[static_cast<std::size_t>(mode)].size();
                    EXPECT_EQ(visible(dlg, kConfirmButtons[i]), shown) << i;
                    // A place has no fixed meaning: the second one reads "Yes to All" in mode 0
                    // but "No" in mode 1.
                    if (shown) EXPECT_EQ(text(dlg, kConfirmButtons[i]), buttons[static_cast<std::size_t>(mode)][i]);
                }
                // 1000 bytes give 2 KB, which fits whole thousands plus one (1 + 1), while an
                // empty file stays at 0 KB.
                EXPECT_EQ(text(dlg, IDC_CB_SIZE_NEW), "2 KB");
                EXPECT_EQ(text(dlg, IDC_CB_SIZE_OLD), "0 KB");
                if (mode == 4) EXPECT_EQ(text(dlg, IDC_CB_LINE3), "Or close the file and choose Retry to replace it.");
            })
            .press(kConfirmButtons[0]);
        const ConfirmAnswer a = ui->confirm(q);
        // The same first button is pressed in each mode, so the answer code has to come from the
        // mode as well as the button.
        EXPECT_EQ(a.code, mode <= 1 ? kCodeYes : kCodeUseExisting);
    }

    // Rename: a refused name keeps the rename dialog open; the name given with OK is taken.
    ConfirmRequest q;
    q.targetName = "a.sch";
    responder->onDialog("#501").press(2004);
    // One script covers both attempts because the dialog stays open after ".bad". Had it closed,
    // the second setText() would have no dialog to work on.
    responder->onDialog("#508")
        .setText(IDC_RENAME_EDIT, ".bad")
        .press(IDOK)
        .setText(IDC_RENAME_EDIT, "good")
        .press(IDOK);
    responder->onMessageBox(IDOK, "Not a valid file name.");
    const ConfirmAnswer renamed = ui->confirm(q);
    EXPECT_EQ(renamed.code, kCodeRename);
    // The new name comes back exactly as typed; the extension of a.sch is not added to it.
    EXPECT_EQ(renamed.newName, "good");

    WarnSkipRequest w;
    w.caption = "Warning";
    w.text = "in use";
    w.okText = "R&etry";
    responder->onDialog("#510").expectText(IDOK, "R&etry").press(IDC_WARN_SKIP);
    EXPECT_EQ(ui->warnSkip(w).code, IDC_WARN_SKIP);

    responder->onDialog("#504")
        .call([](HWND dlg) {
            EXPECT_EQ(text(dlg, IDOK), "OK");
            EXPECT_FALSE(visible(dlg, IDCANCEL));
        })
        .press(IDOK);
    // The last argument asks for OK alone, which hides Cancel. The second call passes false, and
    // Cancel is then visible and can be returned.
    EXPECT_EQ(ui->errorBox("Error Processing File...", "gone", true), IDOK);
    responder->onDialog("#504").call([](HWND dlg) { EXPECT_TRUE(visible(dlg, IDCANCEL)); }).press(IDCANCEL);
    EXPECT_EQ(ui->errorBox("Error Processing File...", "cannot write", false), IDCANCEL);
    EXPECT_TRUE(responder->unused().empty());

    // The progress window: the percentage is clamped, Cancel is read once.
    std::unique_ptr<ProgressSink> progress = ui->openProgress(176);
    // ProgressSink gives no window handle, so the window is looked up by its title, which also
    // checks that caption id 176 gives this text.
    const HWND window = FindWindow(nullptr, "Archiving...");
    ASSERT_NE(window, 0u);
    progress->setRange(0, 4);
    // 3 of 4 is 3 * 100 / 4 = 75.
    progress->setPos(3);
    EXPECT_EQ(text(window, IDC_PROGRESS_PERCENT), "75%");
    progress->setPos(6);  // past the end: 100, never 150 taken modulo 100
    EXPECT_EQ(text(window, IDC_PROGRESS_PERCENT), "100%");
    progress->setStatus("Archiving amp.sch");
    EXPECT_EQ(text(window, IDC_PROGRESS_STATUS), "Archiving amp.sch");
    EXPECT_FALSE(progress->takeCancel());
    SendMessage(window, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(IsWindow(window));  // Cancel only sets the flag
    // Reading the flag also clears it, so one press of Cancel is reported once and the next call
    // returns false.
    EXPECT_TRUE(progress->takeCancel());
    EXPECT_FALSE(progress->takeCancel());
    // The window lives as long as its sink: destroying the sink has to close it.
    progress.reset();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(OpDialogs, PropertiesSheetShowsTheWholeSize) {
    // A sparse file past 4 GiB: its size shows whole, never cut to 32 bits.
    const std::string big = sandbox.file("wks/big.dat", "");
    // 5 * 2^30 + 1 is 5368709121 bytes. Cut to 32 bits it would be 1073741825, a clearly different
    // size on the page. The ull suffix is needed because 5 << 30 does not fit in an int.
    fs::resize_file(big, (5ull << 30) + 1);
    sandbox.file("wks/readme.txt", "x");
    DME_Status status;
    // Opened after both files are made, so that the workspace can find them. item is a plain
    // pointer obtained from ws, which therefore stays alive until the sheet has closed.
    std::unique_ptr<workspace> ws(OpenWorkspace(status, (sandbox.path() + "/wks").c_str()));
    ASSERT_NE(ws, nullptr);
    fileItem* item = ws->findItemByPath(big.c_str());
    ASSERT_NE(item, nullptr);
    responder->onDialog("big.dat Properties")
        .call([&](HWND sheet) {
            // The fields belong to the page inside the sheet, so looking them up on the sheet's
            // own window would miss them.
            HWND page = PropSheet_GetCurrentPageHwnd(sheet);
            EXPECT_EQ(text(page, IDC_PROP_NAME), "big.dat");
            EXPECT_EQ(text(page, IDC_PROP_LOCATION), big);
            // 5368709121 / 1000 is 5368709 and a remainder, shown as 5368710: a KB counts 1000
            // bytes here, and a started one counts.
            EXPECT_EQ(text(page, IDC_PROP_SIZE), "5368710 KB");
            EXPECT_FALSE(text(page, IDC_PROP_MODIFIED).empty());
        })
        .press(IDOK);
    runPropertiesSheet(0, item);
    EXPECT_TRUE(responder->unused().empty());
}

TEST_F(OpDialogs, RestoreValidationTableAndDialog) {
    sandbox.file("arc/wks.ma", "archive");
    // A folder with an archive's extension: a check that the path merely exists would accept it,
    // so the row expects 169 as for a missing file.
    sandbox.folder("arc/folder.ma");
    const std::string dest = sandbox.folder("dest");
    const std::string arc = sandbox.path() + "/arc";
    struct Case {
        const char* what;
        std::string archive, destination;
        std::vector<int> answers;
        bool ends;
        std::vector<int> asked;
        std::string archiveAfter, destinationAfter;
    } cases[] = {
        {"both there", arc + "/wks.ma", dest + "/", {}, true, {}, arc + "/wks.ma", dest},
        {"extension added", " " + arc + "/wks ", dest, {}, true, {}, arc + "/wks.ma", dest},
        {"no archive", arc + "/none.ma", dest, {IDOK}, false, {169}, "", ""},
        {"a folder is no archive", arc + "/folder.ma", dest, {IDOK}, false, {169}, "", ""},
        {"empty archive", "", dest, {IDOK}, false, {169}, "", ""},
        {"empty destination", arc + "/wks.ma", " ", {IDOK}, false, {170}, "", ""},
        {"destination made", arc + "/wks.ma", dest + "/new", {IDYES}, true, {194}, arc + "/wks.ma", dest + "/new"},
        {"destination refused", arc + "/wks.ma", dest + "/no", {IDNO}, false, {194}, "", ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        // Both fields are tidied before they are checked: " arc/wks " loses its blanks and gains
        // .ma, and dest/ loses its slash. The row that makes dest/new also leaves that folder
        // behind for later rows.
        const RestoreOk r = restoreWksOk(c.archive, c.destination, asker(c.answers));
        EXPECT_EQ(r.end, c.ends);
        EXPECT_EQ(asked, c.asked);
        if (c.ends) {
            EXPECT_EQ(r.archive, c.archiveAfter);
            EXPECT_EQ(r.destination, c.destinationAfter);
        }
    }
    // The archive is named after the last folder of the path and placed inside it; the closing
    // slash must not yield an empty name.
    EXPECT_EQ(restoreDefaultArchive("/designs/amp/"), "/designs/amp/amp.ma");

    CRestoreWksDlg d;
    d.setDestination(dest);
    // The preset dest/dest.ma does not exist, so the script replaces it before OK; otherwise
    // question 169 would keep the dialog open.
    responder->onDialog("#160")
        .expectText(IDC_RESTORE_ARCHIVE, dest + "/dest.ma")
        .setText(IDC_RESTORE_ARCHIVE, arc + "/wks")
        .press(IDOK);
    EXPECT_EQ(d.DoModal(), IDOK);
    // The typed name had no extension, so this shows that the dialog hands on the completed path
    // and not the raw text.
    EXPECT_EQ(d.getArchive(), arc + "/wks.ma");
    EXPECT_TRUE(responder->unused().empty());
}
