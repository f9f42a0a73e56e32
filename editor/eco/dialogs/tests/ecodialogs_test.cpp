// The back-annotation dialogs driven headless: the preview list's lists, selections and outcomes,
// printing and saving the list, the forward form's report, the board tool's translator through the
// real preview; the Back Annotate dialog's tool list, enabling, Browse and OK.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/dialogs/dlgresources.h"
#include "editor/document/schematic.h"
#include "editor/eco/dialogs/ecodialogs.h"
#include "editor/eco/ecomessages.h"
#include "editor/foundation/gui/foundation_resources.h"
#include "editor/foundation/zfile.h"
#include "editor/tools/tooldesc.h"
#include "platform/ui/backend.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"

namespace {

// A backward file: a group of deletions, changes and additions, a marker and an unknown keyword.
const char* const backwardText =
    "*Tellurow backwardECO\n"
    "\n"
    "*ECOgroupheader 100\n"
    "90\n"
    "*delcomp 100\n"
    "U7\n"
    "*refrename 100\n"
    "R1 R2\n"
    "*footprintchange 100\n"
    "C4 CK06\n"
    "*addcomp 100\n"
    "7400 DIP14 U10\n"
    "*addattrtocomp 100\n"
    "U10 TOL=5%\n"
    "*frobnicate 100\n"
    "X\n";

// The cast narrows the LRESULT so that the count compares directly with int literals in the tests.
int listCount(HWND dlg, int id) { return static_cast<int>(SendMessage(GetDlgItem(dlg, id), LB_GETCOUNT, 0, 0)); }

// LB_GETTEXT is given no buffer size, so the rows read here must stay under 256 characters with
// their terminator. The descriptions in these tests are far shorter.
std::string listText(HWND dlg, int id, int row) {
    char text[256] = {};
    SendMessage(GetDlgItem(dlg, id), LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    return text;
}

// Shared ground for the dialog tests: a sandbox folder, a responder that plays the user, and a
// reader that owns the records a dialog shows. The dialogs get a bare pointer to the reader, so
// each test deletes its dialog before the reader is replaced or TearDown drops it.
class EcoDialogs : public testsupport::SandboxTest {
protected:
    std::unique_ptr<ui::ScriptedResponder> responder;
    std::unique_ptr<trowECOReader> reader;
    std::vector<std::string> printed;  // the text of each file sent to the printer
    // The printer action found at SetUp. The hook is shared by the whole program, so TearDown puts
    // this one back; otherwise later tests would call a lambda holding a dead fixture.
    ecoTextFileAction beforePrinter;

    void SetUp() override {
        SandboxTest::SetUp();
        ui::resetForTests();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        responder = std::make_unique<ui::ScriptedResponder>();
        registerFoundationResources(0);
        registerDialogResources();
        registerEcoDialogResources();
        beforePrinter = setEcoListPrinter([this](const std::string& path) {
            printed.push_back(testsupport::readFile(path));
            return 1;
        });
    }
    void TearDown() override {
        // A scripted dialog or message box that was not shown fails the test here. This has to
        // come before the responder is reset, since the list lives in it.
        for (const std::string& e : responder->unused()) ADD_FAILURE() << "expected but not shown: " << e;
        setEcoListPrinter(beforePrinter);
        // The reader goes before the file pool is destroyed further down, because a reader can own
        // an open file.
        reader.reset();
        responder.reset();
        ui::resetForTests();
        zfilePool::destroyAll();
        SandboxTest::TearDown();
    }

    // Builds the records as a back annotation does: read from stamp 0, so that the records stamped
    // 100 are taken, then close, then prepare. The result of read is not checked, because the
    // default text ends in an unknown keyword that makes it fail after the good records are
    // stored. A second call replaces the reader, so references and dialogs from an earlier call
    // must be gone by then.
    trowECOReader& records(const std::string& text = backwardText) {
        const std::string path = sandbox.file("board.eco", text);
        reader = std::make_unique<trowECOReader>();
        EXPECT_EQ(0, reader->open(path.c_str(), "r"));
        reader->read(trowECOReader::backward, 0);
        reader->close();
        reader->prepare();
        return *reader;
    }
    // The list may hold only records that have a description, since describe can return null and a
    // string cannot be made from that. The one buffer is reused for every record, which works
    // because the text is copied into the vector before the next call.
    static std::vector<std::string> descriptions(const std::vector<ecoObj*>& list) {
        std::vector<std::string> out;
        char buffer[256];
        for (const ecoObj* r : list) out.push_back(r->describe(buffer, sizeof buffer));
        return out;
    }
};

// The default text gives one deletion (U7), two changes (the rename of R1 and the footprint of C4)
// and two additions (U10 and its TOL attribute). The group header and the unknown keyword are in
// none of the lists, so 1 + 2 + 2 = 5 entries start selected.
TEST_F(EcoDialogs, ThePreviewSortsTheRecordsIntoTheThreeListsAllSelected) {
    auto* d = new mgrECOLst(&records(), ecomsg::previewCaption, 0, 4237, 1, nullptr, nullptr, 0);
    // The counts are read before the dialog runs, so they must be ready once the object is
    // constructed.
    EXPECT_EQ(1, d->selectableCounts[mgrECOLst::deletion]);
    EXPECT_EQ(2, d->selectableCounts[mgrECOLst::change]);
    EXPECT_EQ(2, d->selectableCounts[mgrECOLst::addition]);
    responder->onDialog("DLGECOLIST_SCH")
        .call([](HWND dlg) {
            char title[128] = {};
            GetWindowText(dlg, title, sizeof title);
            EXPECT_STREQ("Back Annotate Preview", title);
            EXPECT_EQ(1, listCount(dlg, ecoListDeletions));
            EXPECT_EQ(2, listCount(dlg, ecoListChanges));
            EXPECT_EQ(2, listCount(dlg, ecoListAdditions));
            EXPECT_EQ("Delete component with ref U7.", listText(dlg, ecoListDeletions, 0));
            EXPECT_EQ("Rename component with ref R1 to R2.", listText(dlg, ecoListChanges, 0));
            // LB_GETSELCOUNT answers an error for a single-selection list, so matching it with the
            // row count proves both that the lists take several selections and that every row
            // starts selected.
            for (int id : {ecoListDeletions, ecoListChanges, ecoListAdditions})
                EXPECT_EQ(listCount(dlg, id), SendMessage(GetDlgItem(dlg, id), LB_GETSELCOUNT, 0, 0)) << id;
            // The last constructor argument, 0 here, starts the dialog with the file chosen as
            // output. The printing test passes 1 and starts with the printer.
            EXPECT_EQ(BST_UNCHECKED, SendMessage(GetDlgItem(dlg, ecoListPrinter), BM_GETCHECK, 0, 0));
            EXPECT_EQ(BST_CHECKED, SendMessage(GetDlgItem(dlg, ecoListFile), BM_GETCHECK, 0, 0));
        })
        .expectText(ecoListWarning, "")
        .press(IDOK);
    // The object outlives its window: the outcome and the selection are read after the modal run,
    // and the test deletes it itself.
    d->runModalHwnd(0);
    EXPECT_EQ(previewApply, d->outcome());
    std::vector<ecoObj*> left;
    d->unselectedRecords(&left);
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(5u, d->selected.size());
    delete d;
}

// Each row plays one way through the preview and gives the outcome and the records that must come
// back unselected. What comes back follows the prepared order: deletions, then changes, then
// additions.
TEST_F(EcoDialogs, UnselectedEntriesComeBackAsTheRecordsNotToApply) {
    // The script adds its steps to a dialog expectation made in the loop. The unselected list is
    // compared only for rows that end in previewApply, so the empty lists of Discard All and
    // Cancel are not checked.
    struct row {
        const char* what;
        std::function<void(ui::DialogScript&)> script;
        int outcome;
        std::vector<std::string> unselected;
    } rows[] = {
        {"one entry unselected",
         [](ui::DialogScript& s) {
             // LB_SETSEL takes the flag first and the row second. Row 1 of the changes is the
             // footprint of C4, because preparing puts renames before footprint changes.
             s.call([](HWND dlg) { SendMessage(GetDlgItem(dlg, ecoListChanges), LB_SETSEL, FALSE, 1); }).press(IDOK);
         },
         previewApply,
         {"Change packaging on the component with ref C4 to CK06."}},
        {"Unselect All then Apply",
         [](ui::DialogScript& s) { s.press(ecoListUnselectAll).press(IDOK); },
         previewApply,
         {"Delete component with ref U7.", "Rename component with ref R1 to R2.",
          "Change packaging on the component with ref C4 to CK06.",
          "Add component 7400 in a DIP14 package and ref U10.",
          "Add the attribute TOL=5% to the component with ref U10."}},
        {"Unselect All then Select All",
         [](ui::DialogScript& s) { s.press(ecoListUnselectAll).press(ecoListSelectAll).press(IDOK); },
         previewApply,
         {}},
        {"Discard All with everything selected",
         [](ui::DialogScript& s) { s.press(ecoListDiscardAll); },
         previewDiscardAll,
         {}},
        {"Cancel", [](ui::DialogScript& s) { s.press(IDCANCEL); }, previewCancel, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Every row reads the file again and gets a new dialog, so no selection carries over from
        // the row before. The delete at the end of the loop must come before the next records()
        // call, which frees the old reader.
        auto* d = new mgrECOLst(&records(), ecomsg::previewCaption, 0, 4237, 1, nullptr, nullptr, 0);
        ui::DialogScript& script = responder->onDialog("DLGECOLIST_SCH");
        r.script(script);
        d->runModalHwnd(0);
        EXPECT_EQ(r.outcome, d->outcome());
        if (r.outcome == previewApply) {
            std::vector<ecoObj*> left;
            d->unselectedRecords(&left);
            EXPECT_EQ(r.unselected, descriptions(left));
        }
        delete d;
    }
}

// Three presses of Print take the three ways out: the printer, a file that cannot be opened, and a
// file that can. The dialog must survive the failed one and be left with Cancel.
TEST_F(EcoDialogs, PrintingWritesOnlyRecordsWithADescriptionAndSavingAsksForTheFile) {
    auto* d = new mgrECOLst(&records(), ecomsg::previewCaption, 0, 4237, 1, nullptr, nullptr, 1);
    const std::string saved = sandbox.path() + "/preview.txt";
    const std::string nowhere = sandbox.path() + "/no/such/folder/preview.txt";
    // The answer for the message box and the two file name prompts are queued ahead, since they
    // come up while the list dialog's own script is running.
    responder->onMessageBox(IDOK, "Cannot open file: " + nowhere);
    responder->onDialog("DLGEDIT1").expectText(301, "").type(301, nowhere).press(IDOK);
    // The prompt comes up again with the name that failed, so the user can correct it rather than
    // type it anew.
    responder->onDialog("DLGEDIT1").expectText(301, nowhere).type(301, saved).press(IDOK);
    responder->onDialog("DLGECOLIST_SCH")
        .press(ecoListPrint)  // to the printer
        .check(ecoListFile)
        .press(ecoListPrint)  // to a file the folder of which is missing: said, the dialog stays
        .press(ecoListPrint)
        .press(IDCANCEL);
    d->runModalHwnd(0);
    const std::string expected =
        "Delete component with ref U7.\n"
        "Rename component with ref R1 to R2.\n"
        "Change packaging on the component with ref C4 to CK06.\n"
        "Add component 7400 in a DIP14 package and ref U10.\n"
        "Add the attribute TOL=5% to the component with ref U10.\n";
    // One entry shows that the two later presses went to the file and not to the printer as well.
    ASSERT_EQ(1u, printed.size());
    EXPECT_EQ(expected, printed[0]) << "no group header, no unknown keyword";
    EXPECT_EQ(expected, testsupport::readFile(saved));
    EXPECT_EQ(saved, d->listFile);
    EXPECT_EQ(0, d->outputToPrinter);
    delete d;
}

// The constructor arguments choose the form. Zeros and no forward records give the plain list,
// whose outcome stays 0 even after OK; a forward writer gives the form with the button that views
// the forward report.
TEST_F(EcoDialogs, ThePlainListHasNoSelectionAndTheForwardFormViewsItsReport) {
    auto* plain = new mgrECOLst(&records(), 0, 0, 0, 0, nullptr, nullptr, 0);
    responder->onDialog("DLGECOLIST").press(IDOK);
    plain->runModalHwnd(0);
    EXPECT_EQ(0, plain->outcome());
    delete plain;

    // The writer needs no file here: its add methods just append records, and the dialog makes the
    // report from them.
    trowECOWriter forward;
    forward.addComponent("7400", "DIP14", "U3");
    forward.addNet("CLK");
    std::vector<std::string> viewed;
    // The lambda fills a local vector, so the former viewer has to be put back before the test
    // returns.
    ecoTextFileAction beforeViewer = setEcoTextViewer([&](const std::string& path) {
        viewed.push_back(path + "\n" + testsupport::readFile(path));
        return 1;
    });
    auto* d = new mgrECOLst(&records(), 0, 0, 0, 0, &forward, nullptr, 0);
    // The path is copied out because it is still needed after the dialog is deleted, to see that
    // the file has gone. A find result of 0 on the name means that it begins with "bcolog".
    const std::string report = d->forwardReportPath;
    EXPECT_EQ(0u, std::filesystem::path(report).filename().string().find("bcolog"));
    EXPECT_TRUE(std::filesystem::exists(report));
    responder->onDialog("DLGECOLIST_PCB").press(ecoListViewForward).press(IDOK);
    d->runModalHwnd(0);
    EXPECT_EQ(previewApply, d->outcome());
    ASSERT_EQ(1u, viewed.size());
    EXPECT_EQ(report + "\nAdd component 7400 in a DIP14 package and ref U3.\nAdd a net CLK.\n", viewed[0]);
    delete d;
    EXPECT_FALSE(std::filesystem::exists(report)) << "the report goes with the dialog";
    setEcoTextViewer(beforeViewer);
}

// Runs the translator on a real design with the real preview installed. Row 0 of the changes, the
// rename of R1, is unselected, so it must turn up in the discarded section of the report written
// beside the design: d.sch gives d.blg.
TEST_F(EcoDialogs, TheBoardToolsTranslatorTakesTheUserChoiceFromThePreview) {
    setenv("TZ", "UTC", 1);
    // localtime_r need not look at TZ again by itself, so tzset makes the new zone take effect for
    // dates written in the report.
    tzset();
    ecoListPreview preview;
    ecoPreview* before = setEcoPreview(&preview);
    auto design = std::make_unique<schematic>();
    ASSERT_EQ(0, design->createNew((sandbox.path() + "/d.sch").c_str()));
    std::string text = backwardText;
    text.resize(text.find("*frobnicate"));  // an unknown keyword fails the reading
    const std::string path = sandbox.file("board.eco", text);
    {
        // The handle is given pointers to the design and the file, so both must outlive it. The
        // block ends the handle first and then the file, before the report is read.
        zfile file(pathName(path.c_str()), "r");
        ecoTranslatorHandle handle(design.get(), &file, "LARKSPAN");
        responder->onDialog("DLGECOLIST_SCH")
            .call([](HWND dlg) { SendMessage(GetDlgItem(dlg, ecoListChanges), LB_SETSEL, FALSE, 0); })
            .press(IDOK);
        int status = 0;
        handle.translator->translate(&status);
    }
    const std::string report = testsupport::readFile(sandbox.path() + "/d.blg");
    // The eight spaces match the indent that wrapEcoText gives text at level 1.
    EXPECT_NE(std::string::npos, report.find("Beginning of discarded changes.\n"
                                             "        Rename component with ref R1 to R2.\n"
                                             "End of discarded changes.\n"))
        << report;
    // The installed preview is a local object, so the former one is put back before it goes out of
    // scope.
    setEcoPreview(before);
    design.reset();
}

// ---- Back Annotate ----------------------------------------------------------------------------

class BackAnnotateDialog : public EcoDialogs {
protected:
    // The record holds pointers to these tools, which is why they are fixture members and outlive
    // the dialogs. PCAD is given no extension in SetUp and so stands for a tool without a change
    // file.
    toolDesc board{"LARKSPAN"}, pads{"PADS"}, pcad{"PCAD"};
    backAnnotateRecord record;

    void SetUp() override {
        EcoDialogs::SetUp();
        board.setEcoExt(".bco");
        pads.setEcoExt(".eco");
        record.tools = {&board, &pads, &pcad};
    }
};

bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != 0; }

// The caller's "pads" selects PADS, so the tool name is matched without regard to case. LARKSPAN
// is entry 0 and PADS entry 1.
TEST_F(BackAnnotateDialog, OffersTheToolsWithAChangeFileAndOpensTheFileOnOk) {
    std::snprintf(record.toolName, sizeof record.toolName, "pads");
    const std::string changes = sandbox.file("alu.eco", "*PADS-ECO*\n");
    auto* d = new mgrBkAnn(record);
    // The suggested file name is the design path with the extension of the tool: alu.sch and
    // ".eco" give alu.eco. The path must therefore be set before the dialog runs.
    d->designPath = sandbox.path() + "/alu.sch";
    responder->onMessageBox(IDOK, "Could not open ECO file");
    responder->onDialog("DLGBKANN")
        .call([](HWND dlg) {
            HWND combo = GetDlgItem(dlg, bkAnnFormat);
            EXPECT_EQ(2, SendMessage(combo, CB_GETCOUNT, 0, 0)) << "PCAD has no change file";
            EXPECT_EQ(1, SendMessage(combo, CB_GETCURSEL, 0, 0));
            EXPECT_TRUE(enabled(dlg, IDOK));
            EXPECT_TRUE(enabled(dlg, bkAnnBrowse));
        })
        .expectText(bkAnnFileName, changes)
        .type(bkAnnFileName, sandbox.path() + "/missing.eco")
        .press(IDOK)  // refused: the dialog stays
        .selectString(bkAnnFormat, "LARKSPAN")
        .type(bkAnnFileName, changes)
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    // OK copies the choice into the record. The typed name is taken as it stands: alu.eco is
    // opened although LARKSPAN's own extension is ".bco".
    EXPECT_STREQ("LARKSPAN", d->record().toolName);
    EXPECT_EQ(changes, d->record().fileName);
    ASSERT_TRUE(d->openedFile);
    char line[64] = {};
    // The opened file is handed over at its start, so the caller still reads the first line.
    EXPECT_STREQ("*PADS-ECO*", d->openedFile->readLine(line, sizeof line));
    delete d;
}

// With PCAD there is no extension to add, so the name is the design path without ".sch". Choosing
// a tool that has a change file then enables OK and Browse, and Browse puts the picked path in the
// field.
TEST_F(BackAnnotateDialog, ACallersToolWithoutAChangeFileStartsWithOkAndBrowseDisabled) {
    std::snprintf(record.toolName, sizeof record.toolName, "PCAD");
    const std::string chosen = sandbox.file("picked.bco", "x\n");
    auto* d = new mgrBkAnn(record);
    d->designPath = sandbox.path() + "/alu.sch";
    responder->onFileDialog(chosen);
    responder->onDialog("DLGBKANN")
        .call([](HWND dlg) {
            EXPECT_FALSE(enabled(dlg, IDOK));
            EXPECT_FALSE(enabled(dlg, bkAnnBrowse));
        })
        .expectText(bkAnnFileName, sandbox.path() + "/alu")
        .selectString(bkAnnFormat, "LARKSPAN")
        .call([](HWND dlg) {
            EXPECT_TRUE(enabled(dlg, IDOK));
            EXPECT_TRUE(enabled(dlg, bkAnnBrowse));
        })
        .press(bkAnnBrowse)
        .expectText(bkAnnFileName, chosen)
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    // Cancel must leave no file open, even though Browse had already picked one that exists.
    EXPECT_FALSE(d->openedFile);
    EXPECT_STREQ("PCAD", d->record().toolName) << "Cancel copies nothing";
    delete d;
}

}  // namespace
