// The Reports dialog driven headless: the packaging question, the build done once, a failed
// netlist run closing the dialog with Display's id, warnings shown and the build going on, and the
// program's report dropped with the dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/dialogs/dlgresources.h"
#include "editor/eco/dialogs/bomdialogs.h"
#include "editor/eco/dialogs/reportsdlg.h"
#include "editor/foundation/cfgcatalogue.h"
#include "platform/ui/backend.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"

namespace {

// File names are appended to this directly, so the macro's path has to end with a separator.
const std::string fixtures = BOM_FIXTURES;

class ReportsDialog : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ui::resetForTests();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        responder = std::make_unique<ui::ScriptedResponder>();
        registerDialogResources();
        registerReportDialogs();
        registerReportsDialog();
        // These settings are global to the program, so TearDown puts values back for the tests
        // that follow.
        cfg_COMPDESCFILE.fromString("parts");
        cfg_LIBPATH.fromString(fixtures.c_str());
    }
    void TearDown() override {
        for (const std::string& e : responder->unused()) ADD_FAILURE() << "expected but not shown: " << e;
        responder.reset();
        ui::resetForTests();
        cfg_COMPDESCFILE.fromString("user.cdf");
        cfg_LIBPATH.fromString("");
        SandboxTest::TearDown();
    }

    // A context over the fixture netlist; the run answers `code`.
    reportsContext context(bool packaged, int code) {
        // The callbacks hold the fixture's address, so a dialog must be deleted within its test.
        // The two parameters are captured by value because the callbacks run after this method has
        // returned.
        reportsContext c;
        c.designPath = "amp";
        c.packaged = [packaged] { return packaged; };
        c.writeNetlist = [this, code](std::string& path) {
            ++runs;
            path = fixtures + "design.lnl";
            return code;
        };
        c.showNetlistMessages = [this] { ++messagesShown; };
        // The dialog stores its report through this pointer, which lets a test see when it exists
        // and when it is dropped.
        c.programReport = &report;
        c.show = [this](bomReport& r, HWND) {
            shownItems = static_cast<int>(r.items.size());
            ++shows;
            return IDCANCEL;
        };
        return c;
    }

    std::unique_ptr<ui::ScriptedResponder> responder;
    std::unique_ptr<bomReport> report;
    int runs = 0, messagesShown = 0, shows = 0, shownItems = 0;
};

// The context keeps saying that the design is not packaged, yet just two answers are queued: No to
// the first Display and Yes to the second. The third Display reuses the built report without
// asking, so the totals are one run and two shows.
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

// Save As is pressed, but the failed run still ends the dialog with Display's id. The counters are
// not reset between the two dialogs, so the final values of 1 cover both runs together.
TEST_F(ReportsDialog, AFailedRunClosesWithDisplayAndWarningsGoOn) {
    auto* d = new mgrReports(context(true, 2402));
    responder->onDialog("DLGRPT").press(reportsSaveAs);
    EXPECT_EQ(reportsDisplay, d->runModalHwnd(0));
    EXPECT_EQ(0, d->built());
    delete d;

    d = new mgrReports(context(true, reportsdlg::netlistWarningsOnly));
    responder->onDialog("DLGRPT").press(reportsDisplay).press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    EXPECT_EQ(1, messagesShown);
    EXPECT_EQ(1, shows);
    delete d;
}

}  // namespace
