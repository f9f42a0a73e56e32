/*
 * Runs the file, edit, save-as and printer dialogs against a scripted responder and checks what
 * they request, show and return. A test first queues the answers with onDialog, onFileDialog or
 * onMessageBox and only then runs the dialog, because the run blocks until those steps have closed
 * it. The file tests work in a small design folder made for each test. The printer tests write a
 * system profile and attach a settings object that records which printer the driver setup was
 * called for. The results are then read from the dialog object, the last message box or the
 * program-wide printer choice.
 */
#include "editor/foundation/gui/commondlg.h"

#include "editor/foundation/gui/sysenv.h"
#include "editor/foundation/gui/tests/dlgtest.h"
#include "messages/application.h"
#include "platform/base/profile.h"
#include "platform/ui/resources.h"
#include "runtime/filequeries.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {

using dlgtest::DialogTest;
namespace fs = std::filesystem;

// Fixture for the file and edit dialogs. The folder holds two .sch files and one .txt, so a
// listing by extension has to give 2 and not 3.
class CommonDialogs : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        main = makeMainWindow();
        // Dialogs run with owner 0 fall back on this window: RecordSetsUpTheSystemDialog passes 0
        // and expects the request to arrive with main as its owner.
        msgSetMainWindow(main);
        // The trailing slash is part of the value, since the tests form paths by appending a name
        // directly.
        folder = dir + "/design/";
        fs::create_directories(folder + "sub");
        for (const char* f : {"amp.sch", "filter.sch", "notes.txt"}) dlgtest::writeFile(folder + f, "x");
    }
    // Builds a record on the design folder. The strings are copied without a length check, so name
    // and extension must fit the record's arrays.
    openFileRecord record(const char* name, const char* extension, std::int32_t flags) {
        openFileRecord r;
        r.flags = flags;
        std::strcpy(r.fileName, name);
        std::strcpy(r.extension, extension);
        std::strcpy(r.directory, folder.c_str());
        return r;
    }
    HWND main = 0;
    std::string folder;
};

// The filter pairs the system dialog receives.
std::string filterBytes(const mgrOpen& m) {
    const char* f = m.systemRecord().lpstrFilter;
    // A null filter is kept apart from an empty one, which would come out as an empty string.
    if (!f) return "(none)";
    std::string out;
    // The filter is a run of NUL-terminated strings closed by an empty one, so the walk stops at
    // the first empty string. "A", "*.a" and the closing empty string come out as "A|*.a|".
    while (*f) {
        out += std::string(f) + "|";
        f += std::strlen(f) + 1;
    }
    return out;
}

TEST_F(CommonDialogs, FilterStringsBecomeNulSeparatedPairs) {
    // 9101 is deliberately left unregistered, to try an id without a string. 9102 starts with an
    // empty description, and 9103 lacks the closing bar.
    ui::registerStrings({{9100, "Schematics (*.sch)|*.sch|Libraries (*.slb)|*.slb|"},
                         {9102, "|*.sch|"},
                         {9103, "Schematics (*.sch)|*.sch"}});
    struct Case {
        int id;
        const char* pairs;
    };
    // Id 0 gives the built-in "All Files" pair. The unregistered id and the one with an empty
    // description give no filter at all, while the missing last bar of 9103 does no harm.
    for (const Case& c :
         {Case{0, "All Files (*.*)|*.*|"}, Case{9100, "Schematics (*.sch)|*.sch|Libraries (*.slb)|*.slb|"},
          Case{9101, "(none)"}, Case{9102, "(none)"}, Case{9103, "Schematics (*.sch)|*.sch|"}}) {
        mgrOpen m(".sch", nullptr, "Open", c.id, 1);
        EXPECT_EQ(filterBytes(m), c.pairs) << c.id;
    }
    mgrOpen m(".sch", nullptr, "Open", 0, 1);
    // The same bytes are read back with the parser of the ui layer, which shows that the pairs are
    // in the form that layer expects.
    const auto pairs = ui::parseFilterPairs(m.systemRecord().lpstrFilter);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, "All Files (*.*)");
    EXPECT_EQ(pairs[0].second, "*.*");
}

TEST_F(CommonDialogs, RecordSetsUpTheSystemDialog) {
    struct Case {
        std::int32_t flags;
        DWORD added;
    };
    // Each record flag adds exactly one system flag; the path-must-exist and hide-read-only flags
    // are there in every case.
    for (const Case& c :
         {Case{openPlain, 0}, Case{openNoReadOnlyReturn, OFN_NOREADONLYRETURN}, Case{openNoChangeDir, OFN_NOCHANGEDIR},
          Case{openFileMustExist, OFN_FILEMUSTEXIST}, Case{openSaveDialog, OFN_OVERWRITEPROMPT}}) {
        const openFileRecord r = record("amp", ".sch", c.flags);
        mgrOpen m("", &r, "Open", 0, 1);
        EXPECT_EQ(m.systemRecord().Flags, OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | c.added) << c.flags;
    }
    // Name "amp" and extension ".sch" are joined to "amp.sch", while the default extension is
    // handed over without its dot. The last constructor argument arrives as the filter index.
    const openFileRecord named = record("amp", ".sch", openPlain);
    mgrOpen m("", &named, "Open", 0, 2);
    EXPECT_STREQ(m.chosenPath(), "amp.sch");
    EXPECT_STREQ(m.systemRecord().lpstrDefExt, "sch");
    EXPECT_STREQ(m.systemRecord().lpstrInitialDir, folder.c_str());
    EXPECT_EQ(m.systemRecord().nFilterIndex, 2u);

    // A pattern starts the dialog with an empty name.
    const openFileRecord pattern = record("*.sch", ".sch", openPlain | openNoChangeDir);
    mgrOpen p("", &pattern, "Open", 0, 1);
    EXPECT_STREQ(p.chosenPath(), "");
    responder->onFileDialog([&](const ui::FileDialogRequest& request, ui::FileDialogAnswer& answer) {
        EXPECT_EQ(request.fileName, "");
        EXPECT_EQ(request.title, "Open");
        EXPECT_EQ(request.defaultExtension, "sch");
        EXPECT_FALSE(request.save);
        EXPECT_EQ(request.owner, main);
        // The answer is a bare name, so the full path expected below proves that the record's
        // folder is put in front of it.
        answer.path = "filter.sch";
        return true;
    });
    // 1 means a file was chosen, and the same value is left in result; a cancelled dialog gives 2.
    EXPECT_EQ(p.runCommonDialog(0), 1);
    EXPECT_EQ(p.result, 1);
    char path[260];
    ASSERT_NE(p.getPathText(path, sizeof path), nullptr);
    EXPECT_EQ(std::string(path), folder + "filter.sch");
    fileSpec chosen;
    p.getPath(chosen);
    EXPECT_EQ(chosen.path, folder + "filter.sch");
}

TEST_F(CommonDialogs, WithoutARecordTheCurrentFolderAndAnyFileThatExists) {
    // The folder must be current before the object is made, because without a record the
    // constructor's own record starts from the current folder.
    ASSERT_EQ(screenInfo::setWorkingDir(folder.c_str()), 1);
    mgrOpen m(".sch", nullptr, nullptr, 0, 1);
    EXPECT_EQ(std::string(m.record().directory), folder);
    EXPECT_STREQ(m.record().fileName, "*");
    EXPECT_STREQ(m.record().extension, ".sch");
    EXPECT_EQ(m.record().flags, openFileMustExist);
    EXPECT_TRUE(m.systemRecord().Flags & OFN_FILEMUSTEXIST);
    // Nothing chosen yet: the record's folder, name and extension.
    char path[260];
    ASSERT_NE(m.getPathText(path, sizeof path), nullptr);
    EXPECT_EQ(std::string(path), folder + "*.sch");
    // A path too long for the buffer is cut and not refused: 8 bytes hold 7 characters and the
    // terminating NUL, and the return value is still non-null.
    char small[8];
    ASSERT_NE(m.getPathText(small, sizeof small), nullptr);
    EXPECT_EQ(std::strlen(small), 7u);
    responder->cancelNext("file");
    EXPECT_EQ(m.runCommonDialog(main), 2);
}

TEST_F(CommonDialogs, ChosenNameThatCannotBeAFileIsReported) {
    const openFileRecord r = record("amp", ".sch", openSaveDialog | openNoChangeDir);
    mgrOpen m("", &r, "Save", 0, 1);
    responder->onFileDialog(folder + "a|b.sch");
    // The run itself succeeds with the bad name. It is judged only when the path is asked for,
    // which is why the message box is scripted after this line.
    ASSERT_EQ(m.runCommonDialog(0), 1);
    EXPECT_TRUE(responder->fileRequests().back().save);
    responder->onMessageBox(IDOK, "11051");
    char path[260] = "old";
    EXPECT_EQ(m.getPathText(path, sizeof path), nullptr);
    EXPECT_EQ(lastBox().text, "ERROR(QOCOMMN-11051):  The path is not a valid file name.");
    EXPECT_EQ(lastBox().owner, 0u);
    EXPECT_EQ(lastBox().type, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    // Every request for the path reports the bad name again, so getPath needs a second scripted
    // answer.
    responder->onMessageBox(IDOK, "11051");
    // Starts with a path so that the check below can show that a failure empties the caller's
    // fileSpec and does not leave the old value.
    fileSpec chosen("/previous");
    m.getPath(chosen);
    EXPECT_TRUE(chosen.path.empty());
}

TEST_F(CommonDialogs, Edit1OfSizeTenTakesTenCharactersAndReturnsNine) {
    // The size counts the terminating NUL in the returned text but not in the edit field. Of the
    // 12 characters typed the field accepts 10, "abcdefghij", and text() keeps 9, "abcdefghi".
    mgrEdit1 e("Part name:", "Rename", "R1", 10, 1);
    responder->onDialog("DLGEDIT1")
        .expectText(601, "Part name:")
        .expectText(301, "R1")
        .call([](HWND h) {
            char caption[32];
            GetWindowText(h, caption, sizeof caption);
            EXPECT_STREQ(caption, "Rename");
        })
        .type(301, "abcdefghijKL")
        .expectText(301, "abcdefghij")
        .press(IDOK);
    EXPECT_EQ(e.runModalHwnd(0), IDOK);
    EXPECT_STREQ(e.text(), "abcdefghi");

    // Cancel drops what was typed, and text() still gives the initial value.
    mgrEdit1 cancelled("Part name:", "Rename", "R1", 10, 0);
    responder->onDialog("DLGEDIT1").type(301, "X").press(IDCANCEL);
    EXPECT_EQ(cancelled.runModalHwnd(0), IDCANCEL);
    EXPECT_STREQ(cancelled.text(), "R1");
}

TEST_F(CommonDialogs, Edit1DialogsShareOnePlace) {
    {
        // The first dialog object is gone before the second is made, so the place 300, 200 must be
        // kept outside the objects.
        mgrEdit1 e("p", "t", "", 20, 0);
        responder->onDialog("DLGEDIT1")
            .call([](HWND h) { SetWindowPos(h, 0, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER); })
            .press(IDOK);
        e.runModalHwnd(0);
    }
    mgrEdit1 again("p", "t", "", 20, 0);
    responder->onDialog("DLGEDIT1")
        .call([](HWND h) {
            RECT r;
            GetWindowRect(h, &r);
            EXPECT_EQ(r.left, 300);
            EXPECT_EQ(r.top, 200);
        })
        .press(IDCANCEL);
    again.runModalHwnd(0);
}

TEST_F(CommonDialogs, SaveAsThroughTheSaveDialog) {
    savAsRecord r;
    std::strcpy(r.path, (folder + "amp.sch").c_str());
    r.flags = openNoChangeDir;
    // With a null title the request carries "Save As". The prompt and the last argument do not
    // show up in what the test sees.
    mgrSavAs s("not shown", nullptr, &r, 0, "unused");
    responder->onFileDialog([&](const ui::FileDialogRequest& request, ui::FileDialogAnswer& answer) {
        EXPECT_TRUE(request.save);
        EXPECT_EQ(request.title, "Save As");
        EXPECT_TRUE(request.flags & OFN_OVERWRITEPROMPT);
        answer.path = folder + "copy.sch";
        return true;
    });
    EXPECT_EQ(s.runStep(), 1);
    EXPECT_EQ(std::string(s.path()), folder + "copy.sch");

    // Cancelling keeps the path of the previous successful step.
    responder->cancelNext("file");
    EXPECT_EQ(s.runStep(), 2);
    EXPECT_EQ(std::string(s.path()), folder + "copy.sch");

    // A chosen name that cannot be a file gives no path.
    responder->onFileDialog(folder + "bad|name.sch");
    responder->onMessageBox(IDOK, "11051");
    // A bad name returns 2 just as Cancel does, but it also empties the path, so a caller cannot
    // rely on the earlier path after a 2.
    EXPECT_EQ(s.runStep(), 2);
    EXPECT_STREQ(s.path(), "");
}

TEST_F(CommonDialogs, SaveAsOfItsOwnStaysOpenForAnInvalidName) {
    savAsRecord r;
    std::strcpy(r.path, (folder + "amp.sch").c_str());
    mgrSavAs s("not shown", "Export", &r, 0, nullptr);
    // The file name alone has 154 characters, to show that the path is returned without being cut.
    const std::string longName = folder + std::string(150, 'n') + ".sch";
    // The script presses OK twice: the first, with "|" in the name, brings the message and leaves
    // the dialog open, and the second closes it. The prompt field 601 is expected to be empty
    // although a prompt was passed.
    responder->onDialog("DLGEDIT1")
        .expectText(601, "")
        .expectText(301, folder + "amp.sch")
        .setText(301, folder + "a|b.sch")
        .press(IDOK)
        .setText(301, longName)
        .press(IDOK);
    responder->onMessageBox(IDOK, "invalid character");
    EXPECT_EQ(s.runModalHwnd(0), IDOK);
    EXPECT_EQ(lastBox().text, "File name contains an invalid character: " + folder + "a|b.sch");
    EXPECT_EQ(std::string(s.path()), longName);  // a long path comes back whole
}

// An open dialog with its own template in place of the system one. The template is set in the
// constructor, so it is known before the dialog is run.
class fileForm : public mgrOpen {
public:
    fileForm(const openFileRecord* r) : mgrOpen("", r, "Pick a design", 0, 1) { setTemplate("DLGFILEFORM"); }
    int apply(int id) override {
        // The field has to be read here, while the window still exists; after the run only this
        // copy is left. Returning 1 lets OK close the dialog.
        if (id == IDOK) getItemText(301, typed, sizeof typed);
        return 1;
    }
    char typed[260] = {};
};

TEST_F(CommonDialogs, OwnFileFormListsFilesAndFolders) {
    using namespace ui;
    // The form works by control ids: 301 is the name field, 401 lists the files and 402 the
    // folders.
    registerDialog({"DLGFILEFORM",
                    "",
                    {0, 0, 220, 140},
                    {editText(301, 7, 7, 200, 12, ES_AUTOHSCROLL), listBox(401, 7, 24, 95, 80, WS_VSCROLL | WS_TABSTOP),
                     listBox(402, 110, 24, 95, 80, WS_VSCROLL | WS_TABSTOP), ltext("", 601, 7, 108, 200, 10),
                     defPushButton("OK", IDOK, 100, 122, 50, 14), pushButton("Cancel", IDCANCEL, 155, 122, 50, 14)}});
    const openFileRecord r = record("*", ".sch", openPlain);
    fileForm form(&r);
    responder->onDialog("DLGFILEFORM")
        .call([&](HWND h) {
            char caption[32];
            GetWindowText(h, caption, sizeof caption);
            EXPECT_STREQ(caption, "Pick a design");
            EXPECT_EQ(SendDlgItemMessage(h, 401, LB_GETCOUNT, 0, 0), 2);
            EXPECT_EQ(GetFocus(), GetDlgItem(h, 301));
        })
        .expectText(301, "*.sch")
        .type(301, "fil")
        .call([](HWND h) { EXPECT_EQ(SendDlgItemMessage(h, 401, LB_GETCURSEL, 0, 0), 1); })
        .selectString(402, "[sub]")
        .expectText(301, "sub/*.sch")
        .press(IDOK);
    EXPECT_EQ(form.runModalHwnd(0), 1);
    EXPECT_STREQ(form.typed, "sub/*.sch");

    openFileRecord missing = record("*", ".sch", openPlain);
    std::strcpy(missing.directory, (dir + "/missing/").c_str());
    fileForm broken(&missing);
    // A folder that does not exist is reported with a box, yet the dialog still opens and has to
    // be closed by the script.
    responder->onMessageBox(IDOK, "11030");
    responder->onDialog("DLGFILEFORM").press(IDCANCEL);
    EXPECT_EQ(broken.runModalHwnd(0), IDCANCEL);
}

// ---- Printer choice ------------------------------------------------------------------------------

class testPrinterSettings : public printerSettings {
public:
    // Takes over whatever printer the program would use now, so the tests can see a changed choice
    // through the settings object. Without a printer it returns false and leaves the names alone.
    bool loadDefault() override {
        printerName p;
        if (!programPrinter(p)) return false;
        deviceName = p.device;
        driverName = p.driver;
        portName = p.port;
        return true;
    }
    // Loads the printer first, so the recorded name is the one in force at the moment Setup was
    // pressed.
    void runDriverSetup(int) override {
        loadDefault();
        setupFor.push_back(deviceName);
    }
    std::vector<std::string> setupFor;
};

// Fixture with a profile of one default printer, one entry without a port and 21 plotters. That
// makes 22 usable printers, two more than the dialog lists.
class PrinterChoice : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        std::string profile = "[windows]\ndevice=Office Laser,laserdrv,LPT1:\n\n[devices]\n";
        profile += "Office Laser=laserdrv,LPT1:\nBroken=none\n";
        for (int i = 1; i <= 21; ++i)
            profile += "Plotter " + std::to_string(i) + "=plot,COM" + std::to_string(i) + ":\n";
        profilePath = plat::systemProfilePath();
        fs::create_directories(fs::path(profilePath).parent_path());
        dlgtest::writeFile(profilePath, profile);
        setAppPrinterSettings(&settings);
    }
    void TearDown() override {
        // The settings object is a member of the fixture and the printer choice is program-wide,
        // so both are detached here before the fixture goes; otherwise the next test would start
        // with them.
        setAppPrinterSettings(nullptr);
        setProgramPrinterChoice(nullptr);
        DialogTest::TearDown();
    }
    // "(none)" means that the program has made no choice of its own, even when the profile names a
    // default printer.
    std::string chosenDevice() {
        printerName p;
        return programPrinterChoice(p) ? p.device : "(none)";
    }
    testPrinterSettings settings;
    std::string profilePath;
};

TEST_F(PrinterChoice, ChoosingAListedPrinterChangesTheProgramsPrinterOnly) {
    // The profile is compared byte for byte at the end, to prove that the choice stays inside the
    // program and the system default is not rewritten.
    const std::string before = dlgtest::readFile(profilePath);
    mgrPrinterSelect select;
    responder->onDialog("DLGPRSETUP")
        .expectText(601, "Office Laser on LPT1:")
        .call([](HWND h) {
            EXPECT_EQ(IsDlgButtonChecked(h, 101), BST_CHECKED);
            // "Broken" has no driver and port; of the others the first 20 are listed.
            EXPECT_EQ(SendDlgItemMessage(h, 801, CB_GETCOUNT, 0, 0), 20);
            EXPECT_EQ(SendDlgItemMessage(h, 801, CB_GETCURSEL, 0, 0), 0);
        })
        .select(801, 2)
        .call([](HWND h) {
            EXPECT_EQ(IsDlgButtonChecked(h, 102), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(h, 101), BST_UNCHECKED);
        })
        .press(IDOK);
    EXPECT_EQ(select.runModalHwnd(0), 1);
    EXPECT_EQ(select.printers().size(), 20u);
    // Entry 0 is the default "Office Laser", so index 2 is "Plotter 2" on COM2.
    EXPECT_EQ(select.printers()[2].device, "Plotter 2");
    EXPECT_EQ(select.printers()[2].port, "COM2:");
    EXPECT_EQ(chosenDevice(), "Plotter 2");
    ASSERT_TRUE(settings.loadDefault());
    EXPECT_EQ(settings.deviceName, "Plotter 2");
    EXPECT_EQ(dlgtest::readFile(profilePath), before);
}

TEST_F(PrinterChoice, CancelAfterSetupPutsTheEarlierChoiceBack) {
    mgrPrinterSelect select;
    // Setup (501) has to work on the printer just selected, so the selection takes effect before
    // OK. Cancel must then undo it.
    responder->onDialog("DLGPRSETUP").select(801, 3).press(501).press(IDCANCEL);
    EXPECT_EQ(select.runModalHwnd(0), 0);
    EXPECT_EQ(settings.setupFor, std::vector<std::string>{"Plotter 3"});
    // The earlier state was "no choice", and that is restored too, not replaced by the default
    // printer's name.
    EXPECT_EQ(chosenDevice(), "(none)");

    // Setup without touching the choice sets up the program's printer as it is.
    printerName earlier{"Plotter 9", "plot", "COM9:"};
    setProgramPrinterChoice(&earlier);
    mgrPrinterSelect again;
    responder->onDialog("DLGPRSETUP").expectText(601, "Plotter 9 on COM9:").press(501).press(IDCANCEL);
    EXPECT_EQ(again.runModalHwnd(0), 0);
    EXPECT_EQ(settings.setupFor.back(), "Plotter 9");
    EXPECT_EQ(chosenDevice(), "Plotter 9");
}

TEST_F(PrinterChoice, DefaultPrinterRadioKeepsTheProgramsPrinter) {
    mgrPrinterSelect untouched;
    // OK with the default radio still checked returns 0, as Cancel does, and makes no choice; 1
    // comes back only when a listed printer was taken.
    responder->onDialog("DLGPRSETUP").press(IDOK);
    EXPECT_EQ(untouched.runModalHwnd(0), 0);
    EXPECT_EQ(chosenDevice(), "(none)");

    mgrPrinterSelect backToDefault;
    // Checking 101 after a selection overrides it, so the result is the same as if nothing had
    // been selected.
    responder->onDialog("DLGPRSETUP").select(801, 4).check(101).press(IDOK);
    EXPECT_EQ(backToDefault.runModalHwnd(0), 0);
    EXPECT_EQ(chosenDevice(), "(none)");
}

TEST_F(PrinterChoice, NoPrinterClosesAtOnce) {
    // The profile now names no default printer. A listed plotter is not enough, and the dialog
    // ends without any script being needed.
    dlgtest::writeFile(profilePath, "[devices]\nPlotter=plot,COM1:\n");
    mgrPrinterSelect select;
    EXPECT_EQ(select.runModalHwnd(0), 0);  // nothing shown
    setAppPrinterSettings(nullptr);
    mgrPrinterSelect withoutSettings;
    EXPECT_EQ(withoutSettings.runModalHwnd(0), 0);
}

}  // namespace
