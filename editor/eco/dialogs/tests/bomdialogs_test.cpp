// The Bill of Materials and Report Setup dialogs driven headless: the report's lines in the list
// with their tab stops, Save As in the form the settings name (the dialog stays open), Close; the
// setup's fields filled from the settings and written back on OK (the report described again in
// its order), nothing changed on Cancel; the Reports dialog that builds the report.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/dialogs/dlgresources.h"
#include "editor/eco/dialogs/bomdialogs.h"
#include "editor/eco/dialogs/reportsdlg.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/timestamp.h"
#include "platform/ui/backend.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"

namespace {

const std::string fixtures = BOM_FIXTURES;

class ReportDialogs : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ui::resetForTests();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        responder = std::make_unique<ui::ScriptedResponder>();
        registerDialogResources();
        registerReportDialogs();
        timeStamp::zeroTime = 1;
        cfg_BOMATTRS.fromString("@PKGTYPE,@VALUE,Desc: @DESC");
        cfg_COMPDESCFILE.fromString("parts");
        cfg_LIBPATH.fromString(fixtures.c_str());
        cfg_BOMOUTPUTTYPE.fromString("Text");
    }
    void TearDown() override {
        for (const std::string& e : responder->unused()) ADD_FAILURE() << "expected but not shown: " << e;
        responder.reset();
        ui::resetForTests();
        timeStamp::zeroTime = 0;
        cfg_BOMATTRS.fromString("@PKGTYPE,@VALUE");
        cfg_COMPDESCFILE.fromString("user.cdf");
        cfg_LIBPATH.fromString("");
        cfg_BOMOUTPUTTYPE.fromString("Text");
        SandboxTest::TearDown();
    }
    std::unique_ptr<ui::ScriptedResponder> responder;
};

std::string listText(HWND dlg, int index) {
    HWND list = GetDlgItem(dlg, bomList);
    const LRESULT n = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

TEST_F(ReportDialogs, BillOfMaterialsListsTheLinesAndSavesWithoutClosing) {
    bomReport report;
    ASSERT_EQ(report.load(fixtures + "design.lnl", "amp"), 0);
    const std::vector<std::string> lines = report.dialogLines();
    EXPECT_EQ(bomTabStops(), (std::vector<int>{36, 68, 132, 260}));
    cfg_BOMOUTPUTTYPE.fromString("Database");
    responder->onFileDialog(sandbox / "saved.db");
    responder->onDialog("DLGBOM")
        .call([&](HWND dlg) {
            char caption[64] = {};
            GetWindowText(dlg, caption, sizeof caption);
            EXPECT_STREQ(caption, "Bill of Materials");
            EXPECT_EQ(SendMessage(GetDlgItem(dlg, bomList), LB_GETCOUNT, 0, 0), static_cast<LRESULT>(lines.size()));
            for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(listText(dlg, static_cast<int>(i)), lines[i]);
            EXPECT_EQ(GetFocus(), GetDlgItem(dlg, bomList));
        })
        .expectText(bomHeadings[3], "Attributes")
        .press(bomSaveAs)
        .call([&](HWND) { EXPECT_EQ(sandbox.read("saved.db"), report.databaseText()); })
        .press(IDCANCEL);
    EXPECT_EQ(showBillOfMaterials(report, 0), IDCANCEL);
}

TEST_F(ReportDialogs, ReportSetupWritesTheSettingsOnOkOnly) {
    auto report = std::make_unique<bomReport>();
    ASSERT_EQ(report->load(fixtures + "design.lnl", "amp"), 0);
    std::vector<std::string> order;
    for (const auto& item : report->items) order.push_back(item->refs.front());

    // Cancel: nothing changes.
    responder->onDialog("DLGRPTSU")
        .expectText(setupFormat, "@PKGTYPE,@VALUE,Desc: @DESC")
        .expectText(setupDescriptions, "parts")
        .call([](HWND dlg) {
            EXPECT_EQ(SendMessage(GetDlgItem(dlg, setupText), BM_GETCHECK, 0, 0), BST_CHECKED);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 599)));
            EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));
        })
        .setText(setupFormat, "@VALUE")
        .press(IDCANCEL);
    auto* d = new mgrReportsSetup(&report);
    EXPECT_EQ(d->runModalHwnd(0), IDCANCEL);
    delete d;
    EXPECT_STREQ(cfg_BOMATTRS.value, "@PKGTYPE,@VALUE,Desc: @DESC");

    // OK: the settings written; the descriptions cleared from the settings stay loaded, the items
    // are described again with the new columns and keep their order.
    responder->onDialog("DLGRPTSU")
        .setText(setupFormat, "@VALUE")
        .setText(setupDescriptions, "")
        .check(setupDatabase)
        .press(IDOK);
    d = new mgrReportsSetup(&report);
    EXPECT_EQ(d->runModalHwnd(0), IDOK);
    delete d;
    EXPECT_STREQ(cfg_BOMATTRS.value, "@VALUE");
    EXPECT_STREQ(cfg_COMPDESCFILE.value, "");
    EXPECT_STREQ(cfg_BOMOUTPUTTYPE.value, "DATABASE");
    ASSERT_EQ(report->items.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(report->items[i]->refs.front(), order[i]);
    for (const auto& item : report->items)
        for (const auto& [name, value] : item->outputAttributes) EXPECT_EQ(name, "VALUE");
    EXPECT_EQ(report->items[2]->mfgId, "CRCW1K");

    // Without a report, OK makes one.
    std::unique_ptr<bomReport> none;
    responder->onDialog("DLGRPTSU").press(IDOK);
    d = new mgrReportsSetup(&none);
    EXPECT_EQ(d->runModalHwnd(0), IDOK);
    delete d;
    EXPECT_TRUE(none);
}

// The Reports dialog: the packaging question, the build done once, a failed netlist run closing
// the dialog with Display's id, warnings shown and the build going on, and the program's report
// dropped with the dialog.
class ReportsDialog : public ReportDialogs {
protected:
    // A context over the fixture netlist; the run answers `code`.
    reportsContext context(bool packaged, int code) {
        reportsContext c;
        c.designPath = "amp";
        c.packaged = [packaged] { return packaged; };
        c.writeNetlist = [this, code](std::string& path) {
            ++runs;
            path = sandbox.file("amp.tmp", testsupport::readFile(fixtures + "design.lnl"));
            return code;
        };
        c.showNetlistMessages = [this] { ++messagesShown; };
        c.programReport = &report;
        c.show = [this](bomReport& r, HWND) {
            shownItems = static_cast<int>(r.items.size());
            ++shows;
            return IDCANCEL;
        };
        return c;
    }

    bool netlistLeft() const { return std::filesystem::exists(sandbox / "amp.tmp"); }

    std::unique_ptr<bomReport> report;
    int runs = 0, messagesShown = 0, shows = 0, shownItems = 0;
};

TEST_F(ReportsDialog, NoToThePackagingQuestionBuildsNothingAndAsksAgain) {
    auto* d = new mgrReports(context(false, 0));
    responder->onMessageBox(IDNO, "has not been packaged");
    responder->onMessageBox(IDYES, "has not been packaged");
    responder->onDialog("DLGRPT")
        .press(reportsDisplay)
        .call([&](HWND) {
            EXPECT_EQ(0, runs);
            EXPECT_EQ(0, d->built());
        })
        .press(reportsDisplay)
        .call([&](HWND) {
            EXPECT_EQ(1, runs);
            EXPECT_EQ(1, shows);
            EXPECT_FALSE(netlistLeft()) << "the scratch netlist goes once read";
        })
        .press(reportsDisplay)  // the same report, no second run
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    EXPECT_EQ(1, runs);
    EXPECT_EQ(2, shows);
    EXPECT_GT(shownItems, 0);
    ASSERT_TRUE(report);
    delete d;
    EXPECT_FALSE(report);  // the next dialog builds afresh
}

TEST_F(ReportsDialog, AFailedRunClosesWithDisplayAndWarningsGoOn) {
    auto* d = new mgrReports(context(true, 2402));
    responder->onDialog("DLGRPT").press(reportsSaveAs);
    EXPECT_EQ(reportsDisplay, d->runModalHwnd(0));
    EXPECT_EQ(0, d->built());
    EXPECT_FALSE(netlistLeft()) << "a failed run leaves no netlist beside the design";
    delete d;

    d = new mgrReports(context(true, reportsdlg::netlistWarningsOnly));
    responder->onDialog("DLGRPT").press(reportsDisplay).press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    EXPECT_EQ(1, messagesShown);
    EXPECT_EQ(1, shows);
    delete d;
}

}  // namespace
