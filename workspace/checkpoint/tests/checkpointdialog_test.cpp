// The checkpoint dialog driven headless: row texts, the working design behind a checkpoint copy,
// and the commands run through the scripted responder with a fake editor callback.
#include "workspace/checkpoint/checkpointdialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/base/clock.h"
#include "platform/base/msgloop.h"
#include "platform/base/runtimedir.h"
#include "platform/ui/backend.h"
#include "platform/ui/comctl.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"
#include "workspace/checkpoint/markstone.h"
#include "workspace/checkpoint/resources.h"
#include "workspace/checkpoint/tests/dialogtest.h"
#include "workspace/checkpoint/tests/fakeeditor.h"
#include "workspace/engine/checkpoint.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/workspace.h"

namespace fs = std::filesystem;
using namespace markstone;

namespace {

// Builds a file time from calendar fields: tm counts years from 1900 and months from 0, so March
// 2013 becomes 113 and 2. timegm reads the fields as UTC, whatever time zone the machine is set
// to.
FILETIME at(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return fileTimeFromSeconds(static_cast<long long>(timegm(&t)));
}

// Row numbers are padded with blanks to three places, directory numbers with zeros. Both the date
// and the time keep a fixed width by the same blank padding, so the columns line up.
TEST(CheckpointRows, NumbersDirectoriesDatesAndDescriptions) {
    EXPECT_EQ(formatCheckpointNumber(7), "  7");
    EXPECT_EQ(formatCheckpointNumber(120), "120");
    EXPECT_EQ(checkpointDirectoryName(7), "chkpoint.007");
    EXPECT_EQ(checkpointDirectoryName(42), "chkpoint.042");
    EXPECT_EQ(checkpointDirectoryName(120), "chkpoint.120");

    FILETIME t = at(2013, 3, 7, 14, 5);
    EXPECT_EQ(formatCheckpointTime(&t), " 3/ 7/2013, 14:05");
    t = at(2013, 11, 27, 9, 3);
    EXPECT_EQ(formatCheckpointTime(&t), "11/27/2013,  9:03");

    // The limit lies between 79 and 80 characters: 79 stay as they are, while 80 become 77 plus
    // "...", which is 80 again. The line is cut at its end first and shortened afterwards, as the
    // case with 85 characters and a second line shows.
    const std::string ninety(90, 'x');
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"Before the filter change", "Before the filter change"},
        {"First line\r\nsecond line", "First line"},
        {"First line\nsecond", "First line"},
        {ninety, std::string(77, 'x') + "..."},
        {std::string(80, 'y'), std::string(77, 'y') + "..."},
        {std::string(79, 'z'), std::string(79, 'z')},
        {std::string(85, 'w') + "\nnext", std::string(77, 'w') + "..."},
    };
    for (const auto& c : cases) EXPECT_EQ(firstDescriptionLine(c.in.c_str()), c.out) << c.in;
    EXPECT_EQ(firstDescriptionLine(nullptr), "");
}

// Adds checkpoint helpers to the shared dialog fixture. The sandbox, the scripted responder, the
// design path and run() come from the base class; a test queues its answers and dialog steps on
// the responder first and then calls run().
class CheckpointDialogTest : public fakeeditor::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Comes after the base set-up, which has to prepare the sandbox first. The file gives a
        // checkpoint something besides the design that a restore must bring back.
        sandbox.file("ws/notes.txt", "first notes\n");
    }
    void TearDown() override {
        DialogTest::TearDown();
        // These two are static members of the dialog class, so a value set by one test would
        // otherwise carry over into the next. The same holds for PATH, which belongs to the whole
        // process.
        CCheckPointDialog::setContext = nullptr;
        CCheckPointDialog::libraryWaitLimitMs = kLibraryWaitLimitMs;
        if (!savedPath.empty()) ::setenv("PATH", savedPath.c_str(), 1);
    }

    // The desktop's opener found first along PATH is one that ends with `code` (3: it found no
    // program for the file), as on a desktop where nothing shows text files.
    void useOpener(int code) {
        const std::string opener = sandbox.file("opener/xdg-open", "#!/bin/sh\nexit " + std::to_string(code) + "\n");
        // The script must be executable, or the search along PATH would pass over it.
        fs::permissions(opener, fs::perms::owner_all);
        // Remembers the path only once, so a second call in the same test does not take the
        // already changed PATH for the original.
        if (savedPath.empty()) savedPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        ::setenv("PATH", (sandbox / "opener" + ":" + savedPath).c_str(), 1);
    }
    // The PATH to put back in TearDown; empty as long as useOpener has not changed it.
    std::string savedPath;

    // Takes a checkpoint of every file of the workspace with a description, as the engine does.
    void takeCheckpoint(const std::string& description) {
        DME_Status status;
        std::unique_ptr<workspace> ws(OpenWorkspace(status, (sandbox / "ws").c_str()));
        // An ASSERT in a helper leaves only the helper, not the test that called it, so the test
        // goes on and then fails at its own checks as well.
        ASSERT_NE(ws, nullptr);
        for (const char* f : {"amp.sch", "amp.cir", "notes.txt"}) {
            // Selection decides what goes into the checkpoint; a file the workspace does not know
            // is skipped without an error.
            if (fileItem* item = ws->findItemByPath(f)) item->select();
        }
        ICheckPoint* made = nullptr;
        ASSERT_EQ(createCheckPoint(&made), 0);
        // The engine hands out a bare pointer, which is owned from here on so that a failing
        // create below does not leak it.
        std::unique_ptr<ICheckPoint> cp(made);
        copyOptions options{DME_localizeEnum::IncludeLocal};
        ASSERT_EQ(cp->create(design.c_str(), ws.get(), nullptr, &options), 0);
        // The description is set through the fileItem side of the same object, which ICheckPoint
        // does not offer directly, hence the cross cast. It is set after create has succeeded.
        dynamic_cast<fileItem*>(cp.get())->setDescription(description.c_str());
    }

    // The row travels in wParam, while the column and the buffer travel in the LVITEM. Texts over
    // 255 characters are cut, and a row that does not exist leaves the zeroed buffer, so the
    // result is "".
    static std::string listText(HWND dialog, int row, int column) {
        char buffer[256] = {};
        LVITEM item;
        item.iSubItem = column;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        SendDlgItemMessage(dialog, IDC_CPLIST, LVM_GETITEMTEXT, static_cast<WPARAM>(row),
                           reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
    static int rows(HWND dialog) {
        return static_cast<int>(SendDlgItemMessage(dialog, IDC_CPLIST, LVM_GETITEMCOUNT, 0, 0));
    }
    static bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
    static std::string status(HWND dialog) { return controlText(dialog, IDC_STATUS); }

    // The texts of the message boxes in the order they were shown.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : responder->boxes()) out.push_back(b.text);
        return out;
    }
};

TEST_F(CheckpointDialogTest, ListsTheCheckpointsWithNumberDateAndFirstLine) {
    takeCheckpoint("Before the filter change\r\nwith the old values");
    takeCheckpoint(std::string(90, 'd'));
    // Shows after run() that the script step really ran; if the dialog never opened, the
    // expectations inside it would be skipped without failing.
    bool checked = false;
    responder->onDialog("#132")
        .call([&](HWND d) {
            checked = true;
            EXPECT_EQ(controlText(d, IDC_DESIGN), "Design: " + design + " : ");
            ASSERT_EQ(rows(d), 2);
            EXPECT_EQ(listText(d, 0, 0), "  1");
            EXPECT_EQ(listText(d, 1, 0), "  2");
            EXPECT_EQ(listText(d, 0, 2), "Before the filter change");
            EXPECT_EQ(listText(d, 1, 2), std::string(77, 'd') + "...");
            // The date column is "m/d/yyyy, h:mm" with month, day and hour in two places each.
            const std::string date = listText(d, 0, 1);
            // Ten characters of date, two for ", " and five of time make 17, which puts the
            // slashes at 2 and 5, the separator at 10 and the colon at 14. The test checks the
            // shape, as the actual time is that of the run.
            ASSERT_EQ(date.size(), 17u) << date;
            EXPECT_EQ(date[2], '/');
            EXPECT_EQ(date[5], '/');
            EXPECT_EQ(date.substr(10, 2), ", ");
            EXPECT_EQ(date[14], ':');
            EXPECT_EQ(status(d), "2 CheckPoints Found.");
            EXPECT_TRUE(enabled(d, IDC_JOURNAL));
            // No row is selected yet, so the commands that need one are off, while Journal is on
            // because the list is not empty.
            for (int id : {IDC_OPEN, IDC_DELETE, IDC_RESTORE, IDC_PROPERTIES}) EXPECT_FALSE(enabled(d, id)) << id;
        })
        .select(IDC_CPLIST, 1)
        .call([](HWND d) {
            for (int id : {IDC_OPEN, IDC_DELETE, IDC_RESTORE, IDC_PROPERTIES}) EXPECT_TRUE(enabled(d, id)) << id;
        })
        .press(IDC_OPEN)
        .press(IDCANCEL);
    run();
    EXPECT_TRUE(checked);
    // Open asks the editor to show the design copy inside the selected checkpoint.
    EXPECT_EQ(fakeeditor::editor().commands.back(), "1 " + (sandbox / "ws/amp/chkpoint.002/amp.sch"));
    EXPECT_EQ(fakeeditor::editor().commands.front(), "6 " + design);
}

// A missing or empty argument falls back to the stored path, and with no stored path either, no
// dialog is shown.
TEST_F(CheckpointDialogTest, DoModalWithoutAPathShowsNothingAndAnEmptyPathKeepsTheStoredOne) {
    CheckPointDialog none;
    none.DoModal();
    none.DoModal("");
    none.DoModal(static_cast<const char*>(nullptr));
    EXPECT_EQ(none.designPath(), nullptr);

    CheckPointDialog dialog(design.c_str(), &fakeeditor::callback);
    // The responder has no step for a dialog yet, and the check on its events below proves that
    // none was opened.
    dialog.DoModal("");
    EXPECT_STREQ(dialog.designPath(), design.c_str());
    EXPECT_TRUE(responder->events().empty());

    responder->onDialog("#132").expectText(IDC_STATUS, "0 CheckPoints Found.").press(IDCANCEL);
    // A design of its own without checkpoints: the count of 0 belongs to it, and the path given
    // here replaces the stored one.
    const std::string other = sandbox.file("ws/filter.sch", "*version 9.1\n");
    dialog.DoModal(other.c_str());
    EXPECT_STREQ(dialog.designPath(), other.c_str());
}

// prepareDesignPath returns 1 when the dialog can go on and 0 when it must not be shown. For
// ws/amp/chkpoint.001/amp.sch the home folder is ws/amp, and adding ".sch" gives the working
// design ws/amp.sch.
TEST_F(CheckpointDialogTest, ADesignCopyInsideACheckpointWorksOnTheWorkingDesign) {
    takeCheckpoint("one");
    const std::string copy = sandbox / "ws/amp/chkpoint.001/amp.sch";
    CCheckPointDialog d;
    d.callback = &fakeeditor::callback;

    d.designPath = design;  // not inside a checkpoint: unchanged
    EXPECT_EQ(d.prepareDesignPath(), 1);
    EXPECT_EQ(d.designPath, design);

    d.designPath = copy;  // the working design exists
    EXPECT_EQ(d.prepareDesignPath(), 1);
    EXPECT_EQ(d.designPath, design);
    EXPECT_TRUE(d.currentCheckpointFile.empty());

    // Missing: No shows no dialog; Yes brings the checkpoint's files back first.
    fs::remove(design);
    // Changed on purpose, so that the Yes case below can show that the other files of the
    // checkpoint come back along with the design.
    sandbox.file("ws/notes.txt", "changed\n");
    responder->onMessageBox(IDNO, "does not exist");
    d.designPath = copy;
    EXPECT_EQ(d.prepareDesignPath(), 0);
    EXPECT_FALSE(fs::exists(design));

    responder->onMessageBox(IDYES, "does not exist");
    // The path is set again because each call works on designPath in place.
    d.designPath = copy;
    EXPECT_EQ(d.prepareDesignPath(), 1);
    EXPECT_EQ(d.designPath, design);
    EXPECT_EQ(sandbox.read("ws/amp.sch"), "*version 9.1\namp\n");
    EXPECT_EQ(sandbox.read("ws/notes.txt"), "first notes\n");
    EXPECT_FALSE(fs::exists(sandbox / "ws/amp.dsc"));  // the checkpoint's description stays behind
    EXPECT_EQ(boxTexts().size(), 2u);                  // nothing but the two questions
}

TEST_F(CheckpointDialogTest, DeleteRemovesTheDirectoryAndSelectsTheNewLastRow) {
    takeCheckpoint("one");
    takeCheckpoint("two");
    takeCheckpoint("three");
    // Marks the copy in checkpoint 3 as open in the fake editor, which is what brings up the
    // second question.
    fakeeditor::editor().state[sandbox / "ws/amp/chkpoint.003/amp.sch"] = 1;
    // The answers follow the order of the questions: the first deletion asks two, for the
    // checkpoint and for its open copy, and the next two deletions ask one each.
    responder->onMessageBox(IDYES, "Delete checkpoint");
    responder->onMessageBox(IDYES, "It must be closed before deletion");
    responder->onMessageBox(IDYES, "Delete checkpoint");
    responder->onMessageBox(IDYES, "Delete checkpoint");
    responder->onDialog("#132")
        .select(IDC_CPLIST, 2)
        .press(IDC_DELETE)
        .call([&](HWND d) {
            EXPECT_FALSE(fs::exists(sandbox / "ws/amp/chkpoint.003"));
            ASSERT_EQ(rows(d), 2);
            EXPECT_EQ(status(d), "2 CheckPoints Found.");
            // The new last row is selected: Delete goes on with checkpoint 2.
            EXPECT_TRUE(enabled(d, IDC_DELETE));
        })
        .press(IDC_DELETE)
        .call([&](HWND d) {
            EXPECT_FALSE(fs::exists(sandbox / "ws/amp/chkpoint.002"));
            EXPECT_EQ(rows(d), 1);
        })
        .press(IDC_DELETE)
        .call([&](HWND d) {
            EXPECT_FALSE(fs::exists(sandbox / "ws/amp/chkpoint.001"));
            EXPECT_EQ(rows(d), 0);
            // With the last row gone Journal is switched off too, as there is nothing left to
            // write into it.
            for (int id : {IDC_OPEN, IDC_DELETE, IDC_RESTORE, IDC_PROPERTIES, IDC_JOURNAL})
                EXPECT_FALSE(enabled(d, id)) << id;
            EXPECT_EQ(status(d), "0 CheckPoints Found.");
        })
        .press(IDCANCEL);
    run();
    // The open copy was closed before its directory went.
    const auto& cmds = fakeeditor::editor().commands;
    EXPECT_NE(std::find(cmds.begin(), cmds.end(), "3 " + (sandbox / "ws/amp/chkpoint.003/amp.sch")), cmds.end());
    // Deleting checkpoints must leave the working design alone.
    EXPECT_TRUE(fs::exists(design));
}

// Answering No to closing the copy ends the deletion with the "in use" message, although the
// deletion itself was confirmed; the directory keeps its files.
TEST_F(CheckpointDialogTest, DeleteRefusedWhenTheOpenCopyStaysOpen) {
    takeCheckpoint("one");
    const std::string copy = sandbox / "ws/amp/chkpoint.001/amp.sch";
    fakeeditor::editor().state[copy] = 3;
    responder->onMessageBox(IDYES, "Delete checkpoint");
    responder->onMessageBox(IDNO, "It must be closed before deletion");
    responder->onMessageBox(IDOK, "cannot be deleted.  It is in use.");
    responder->onDialog("#132").select(IDC_CPLIST, 0).press(IDC_DELETE).press(IDCANCEL);
    run();
    EXPECT_TRUE(fs::exists(copy));
}

TEST_F(CheckpointDialogTest, PropertiesEditTheDescriptionAndLeaveItAloneWhenUnchanged) {
    takeCheckpoint("old text");
    const std::string dsc = sandbox / "ws/amp/chkpoint.001/amp.dsc";
    // The file's write time tells whether OK on an unchanged text wrote the description again,
    // which its content could not show.
    const auto before = fs::last_write_time(dsc);
    // The sheet's only page holds the fields.
    auto page = [](HWND sheet) { return PropSheet_GetCurrentPageHwnd(sheet); };
    // The three sheets are used up in this order: OK without a change, OK with a new text, and
    // Cancel with a text that must be dropped.
    responder->onDialog("CheckPoint Properties")
        .call([&](HWND sheet) {
            HWND p = page(sheet);
            EXPECT_EQ(controlText(p, IDC_PROP_NUMBER), "  1");
            EXPECT_EQ(controlText(p, IDC_PROP_DESIGN), design);
            EXPECT_EQ(controlText(p, IDC_PROP_DIRECTORY), sandbox / "ws/amp/chkpoint.001");
            EXPECT_EQ(controlText(p, IDC_DESCRIPTION), "old text");
            // Passes when the sheet has no Apply button as well as when it has a hidden one.
            EXPECT_FALSE(GetDlgItem(sheet, IDD_APPLYNOW) && IsWindowVisible(GetDlgItem(sheet, IDD_APPLYNOW)));
        })
        .press(IDOK);
    responder->onDialog("CheckPoint Properties")
        .call([&](HWND sheet) { SetDlgItemText(page(sheet), IDC_DESCRIPTION, "New first line\r\nmore"); })
        .press(IDOK);
    responder->onDialog("CheckPoint Properties")
        .call([&](HWND sheet) { SetDlgItemText(page(sheet), IDC_DESCRIPTION, "not kept"); })
        .press(IDCANCEL);
    // The sheet is opened by the button, then by a double click on the row, then by the button
    // again, so both ways in are covered.
    responder->onDialog("#132")
        .select(IDC_CPLIST, 0)
        .press(IDC_PROPERTIES)
        .call([&](HWND) { EXPECT_EQ(fs::last_write_time(dsc), before); })
        .doubleClick(IDC_CPLIST, 0)
        .call([&](HWND d) { EXPECT_EQ(listText(d, 0, 2), "New first line"); })
        .press(IDC_PROPERTIES)
        .call([&](HWND d) { EXPECT_EQ(listText(d, 0, 2), "New first line"); })
        .press(IDCANCEL);
    run();
    // Reads the description back from disk: the whole text is kept with its line break, while the
    // row shows its first line only.
    CheckPoint reread(sandbox / "ws/amp/chkpoint.001");
    EXPECT_STREQ(reread.getDescription(), "New first line\r\nmore");
}

TEST_F(CheckpointDialogTest, RestoreClosesAndReopensTheDesignAndLeavesNoDescriptionFile) {
    takeCheckpoint("one");
    sandbox.file("ws/amp.sch", "*version 9.1\nchanged\n");
    sandbox.file("ws/notes.txt", "changed\n");
    fakeeditor::editor().state[design] = 3;  // open and modified
    // No to saving and No to a checkpoint of the working design: the changes are given up, and the
    // restore still goes on.
    responder->onMessageBox(IDNO, "You may want to save it");
    responder->onMessageBox(IDNO, "Do you want to create a checkpoint for the working Schematic");
    responder->onDialog("#132")
        .select(IDC_CPLIST, 0)
        .press(IDC_RESTORE)
        .expectText(IDC_STATUS, "1 CheckPoints Found.")
        .press(IDCANCEL);
    run();
    EXPECT_EQ(sandbox.read("ws/amp.sch"), "*version 9.1\namp\n");
    EXPECT_EQ(sandbox.read("ws/notes.txt"), "first notes\n");
    EXPECT_FALSE(fs::exists(sandbox / "ws/amp.dsc"));
    const auto& cmds = fakeeditor::editor().commands;
    // The last two commands close the design (3) and show it again (1), so its file is not open in
    // the editor while it is replaced.
    const std::vector<std::string> expected = {"2 " + (sandbox / "ws/amp/chkpoint.001/amp.sch"), "2 " + design,
                                               "3 " + design, "1 " + design};
    // Guards the next line, where end() - 4 would point before the start of a shorter list.
    ASSERT_GE(cmds.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(cmds.end() - 4, cmds.end()), expected);
}

TEST_F(CheckpointDialogTest, ACopyErrorDuringARestoreIsShownAndCancelStopsIt) {
    takeCheckpoint("one");
    // A folder where a file of the checkpoint goes: that file cannot be written.
    fs::remove(sandbox / "ws/notes.txt");
    sandbox.folder("ws/notes.txt");
    // The design is not open in the fake editor here, so the question about saving it does not
    // come up and this is the first box.
    responder->onMessageBox(IDNO, "Do you want to create a checkpoint");
    // The error box must name the file that failed; Cancel there leads to the closing message that
    // the restore was cancelled.
    responder->onMessageBox(IDCANCEL, "notes.txt");
    responder->onMessageBox(IDOK, "The restore was cancelled");
    responder->onDialog("#132").select(IDC_CPLIST, 0).press(IDC_RESTORE).press(IDCANCEL);
    run();
}

TEST_F(CheckpointDialogTest, TheJournalOpensInTheConfiguredEditorWithThePathAsOneArgument) {
    takeCheckpoint("one");
    const std::string out = sandbox / "editor-args.txt";
    // The script writes each argument in brackets on a line of its own, so an argument split at a
    // blank would show. It writes to a .part file and renames it at the end, so once the output
    // exists it is complete. The blanks in the script's own path test the quoting.
    const std::string script =
        sandbox.file("bin dir/fake editor.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"" + out +
                                                   ".part\"\nmv \"" + out + ".part\" \"" + out + "\"\n");
    fs::permissions(script, fs::perms::owner_all);
    // The program is quoted and followed by an option, so the command has to be split into the two
    // before the journal path is added.
    fakeeditor::editor().textEditor = "\"" + script + "\" --readonly";
    responder->onDialog("#132").press(IDC_JOURNAL).expectText(IDC_STATUS, "").press(IDCANCEL);
    run();
    // The editor is a process of its own that may still be running when the dialog has closed, so
    // its output is awaited for up to ten seconds.
    const std::uint64_t start = plat::tickMs();
    while (!fs::exists(out) && plat::tickMs() - start < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(out));
    const std::string journal = plat::runtimeFolder() + "/_DSNJNL_.TXT";
    EXPECT_EQ(sandbox.read("editor-args.txt"), "[--readonly]\n[" + journal + "]\n");
    std::ifstream in(journal);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The checkpoint's description must appear in the journal that was written.
    EXPECT_NE(text.find("one"), std::string::npos) << text;
}

TEST_F(CheckpointDialogTest, AnEditorThatCannotStartIsReportedAndTheViewerTried) {
    takeCheckpoint("one");
    useOpener(0);
    fakeeditor::editor().textEditor = sandbox / "no such editor";
    responder->onMessageBox(IDOK, "The specified file was not found.");
    responder->onDialog("#132").press(IDC_JOURNAL).press(IDCANCEL);
    run();
    // Stops the test here when no box was shown, since boxes()[0] would then read past the end.
    ASSERT_GE(responder->boxes().size(), 1u);
    EXPECT_EQ(responder->boxes()[0].text, "Could not launch text editor " + (sandbox / "no such editor") + " " +
                                              plat::runtimeFolder() + "/_DSNJNL_.TXT" +
                                              "The specified file was not found.");
}

// Where the desktop's opener finds no program for text files it ends with an error: the dialog
// reports that the journal could not be shown, rather than nothing at all.
TEST_F(CheckpointDialogTest, AJournalViewerThatFailsIsReported) {
    takeCheckpoint("one");
    useOpener(3);
    responder->onMessageBox(IDOK, "Could not show the journal");
    responder->onDialog("#132")
        .press(IDC_JOURNAL)
        .call([this](HWND) {
            // The opener's end is looked at by the dialog's timer: served until the report shows.
            const std::uint64_t start = plat::tickMs();
            // Ends as soon as the report is shown, or after a minute at most. The messages must be
            // pumped here, as the dialog's timer cannot run while this step holds the thread.
            while (responder->boxes().empty() && plat::tickMs() - start < 60000) {
                plat::pumpPending(MSGF_DIALOGBOX);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        })
        .call([](HWND d) {
            char status[4096] = {};
            GetDlgItemText(d, IDC_STATUS, status, sizeof status);
            EXPECT_NE(std::string(status).find("no program is set to show text files"), std::string::npos) << status;
        })
        .press(IDCANCEL);
    run();
    // Exactly one box: the timer must not report the same failure again on a later tick.
    ASSERT_EQ(responder->boxes().size(), 1u);
    EXPECT_EQ(responder->boxes()[0].text, "Could not show the journal: xdg-open " + plat::runtimeFolder() +
                                              "/_DSNJNL_.TXT (no program is set to show text files).");
}

// The editor's settings file is damaged (random bytes) or a folder: the dialog names it when it
// opens and leaves it as it is.
TEST_F(CheckpointDialogTest, ADamagedSettingsFileIsNamed) {
    std::string noise(200, '\0');
    // A fixed pattern instead of real random numbers, so each run sees the same bytes: 5, 58, 111
    // and so on. As 53 is odd, no value repeats within the 200 bytes.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 53 + 5) % 256);
    const struct {
        std::string path;
        const char* said;
    } cases[] = {
        {sandbox.file("noise.ini", noise), " is damaged: "},
        {sandbox.folder("folder.ini"), " is a folder, not a settings file."},
    };
    // Both kinds go through the same steps: one message naming the path, after which the dialog
    // opens as usual.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        fakeeditor::editor().settingsFile = c.path;
        responder->onMessageBox(IDOK, "The settings file " + c.path + c.said);
        responder->onDialog("#132").press(IDCANCEL);
        run();
    }
    // The damaged file must still hold its original bytes after the dialog was used.
    EXPECT_EQ(sandbox.read("noise.ini"), noise);
}

// The dialog opened on a design that is not there says so, rather than a count of none.
TEST_F(CheckpointDialogTest, AMissingDesignIsNamed) {
    // Changed before run(), so the dialog opens on a path where no file exists.
    design = sandbox / "ws/gone.sch";
    responder->onDialog("#132").expectText(IDC_STATUS, "The design " + design + " was not found.").press(IDCANCEL);
    run();
}

TEST_F(CheckpointDialogTest, WithoutCheckpointsNoJournalIsWritten) {
    responder->onMessageBox(IDOK, "Could not create or write to journal file");
    responder->onDialog("#132")
        .call([](HWND d) { EnableWindow(GetDlgItem(d, IDC_JOURNAL), TRUE); })
        .press(IDC_JOURNAL)
        .press(IDCANCEL);
    run();
}

// The engine callback's answers by action and command.
TEST_F(CheckpointDialogTest, TheEngineCallbackAnswersByActionAndCommand) {
    CCheckPointDialog d;
    CFileCallback cb(&d);
    char message[] = "Cannot write file notes.txt";
    // Sends one notification with a fresh record and returns the answer that the callback wrote
    // into it, so no answer carries over from an earlier call.
    auto ask = [&](DME_callBackAction::eType action) {
        callBackRecord r;
        r.action = action;
        r.message = message;
        cb.notify(r);
        return r.answer;
    };
    // No command is running yet: a file that exists is overwritten and plain progress goes on,
    // both without a question.
    EXPECT_TRUE(ask(DME_callBackAction::FileExistsAtDestination) == DME_callBackStatus::Overwrite);
    EXPECT_TRUE(ask(DME_callBackAction::CopyingFile) == DME_callBackStatus::Okay);
    d.currentCommand = cmdOpen;
    EXPECT_TRUE(ask(DME_callBackAction::CannotWriteFile) == DME_callBackStatus::Okay);  // nothing asked

    d.currentCommand = cmdCreate;
    // While a checkpoint is being created an error is only announced: the box offers OK, yet the
    // engine is told to cancel and the dialog notes it in cancelled.
    responder->onMessageBox(IDOK, "The checkpoint could not be taken: Cannot write file notes.txt");
    EXPECT_TRUE(ask(DME_callBackAction::ErrorWritingFile) == DME_callBackStatus::Cancel);
    EXPECT_EQ(d.cancelled, 1);

    // During any restore (also after a checkpoint of the working design) the user decides.
    d.cancelled = 0;
    // The command is still cmdCreate from above, so this also shows that restoring takes
    // precedence over it.
    d.restoring = true;
    responder->onMessageBox(IDOK, "Cannot write file");
    // OK lets the engine go on after the error, while Cancel below stops it and sets cancelled.
    EXPECT_TRUE(ask(DME_callBackAction::CannotReadFile) == DME_callBackStatus::Okay);
    responder->onMessageBox(IDCANCEL, "Cannot write file");
    EXPECT_TRUE(ask(DME_callBackAction::FilenameTooLong) == DME_callBackStatus::Cancel);
    EXPECT_EQ(d.cancelled, 1);
}

// Waiting for the library context is bounded and serves the window meanwhile.
TEST_F(CheckpointDialogTest, TheLibraryWaitEndsAtItsLimitAndKeepsTheWindowServed) {
    // With a context function that never calls back, the wait can end only through its time limit,
    // which is shortened to keep the test quick.
    CCheckPointDialog::setContext = [](const char*, int (*)()) {};  // never tells
    CCheckPointDialog::libraryWaitLimitMs = 300;
    bool served = false;
    std::uint64_t took = 0;
    responder->onDialog("#132")
        .call([&](HWND d) {
            // A timer procedure must be a plain function, so the lambda cannot capture served; it
            // finds its address in the user data of the active window instead.
            SetTimer(d, 77, 10, [](HWND, UINT, UINT_PTR, DWORD) {
                // Runs only when the wait pumps.
                *reinterpret_cast<bool*>(GetWindowLongPtr(GetActiveWindow(), GWLP_USERDATA)) = true;
            });
            // Set after the timer was started, which is fine because the timer procedure runs only
            // once messages are pumped, and that happens first in the wait below.
            SetWindowLongPtr(d, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&served));
            const std::uint64_t start = plat::tickMs();
            // The dialog keeps the pointer to its object in DWLP_USER, which lets the test call
            // the restore directly on the open dialog.
            auto* self = reinterpret_cast<CCheckPointDialog*>(GetWindowLongPtr(d, DWLP_USER));
            self->currentCheckpointFile = sandbox / "ws/amp/chkpoint.009/amp.sch";
            self->restoreCheckpointFiles();
            took = plat::tickMs() - start;
            // Stopped as soon as the measurement is over, so ticks during the rest of the dialog
            // cannot set served.
            KillTimer(d, 77);
            EXPECT_TRUE(IsWindowEnabled(d));
        })
        .press(IDCANCEL);
    run();
    // At least the full limit shows that it really waited, and the generous upper bound leaves
    // room for a slow machine while still catching a wait without end.
    EXPECT_GE(took, 300u);
    EXPECT_LT(took, 5000u);
    EXPECT_TRUE(served);
}

}  // namespace
