// The file chooser by kind: the kind's filter and default extension, the all-files row for a kind
// the table lacks, the current file as the starting point, Cancel leaving the result alone.
#include "editor/dialogs/browsefile.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/foundation_resources.h"
#include "editor/foundation/gui/msgboxes.h"

#include <filesystem>
#include <string>

namespace {

// Remembers the working directory before a test and puts it back after, since a test that picks a
// file can move the process into the sandbox.
class BrowseForFile : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        start = std::filesystem::current_path();
        // The filter texts the tests compare come from these resources, and the title for id 40001
        // is added by hand below. Both must be registered before the first browseForFile call.
        registerFoundationResources();
        ui::registerStrings({{40001, "Choose a Model Library"}});
    }
    // A chosen file makes its folder the current one (the chooser's way): back before the
    // sandbox goes.
    void TearDown() override {
        std::filesystem::current_path(start);
        DialogsTest::TearDown();
    }
    std::filesystem::path start;
};

TEST_F(BrowseForFile, AModelLibraryOpensOnItsFilterAndExtension) {
    const std::string chosen = sandbox.path() + "/nom.lib";
    testsupport::writeFile(chosen, "* models\n");
    // The answer is queued before the call because browseForFile runs the chooser and returns only
    // when it has been answered.
    responder->onFileDialog(chosen);
    std::string result;
    // Kind 28 selects the model library row of the table. A chosen file makes the call return 1
    // and puts the full path in result.
    EXPECT_EQ(1, browseForFile({"", 0}, result, 28, 40001, browseOpen));
    EXPECT_EQ(chosen, result);
    ASSERT_EQ(1u, responder->fileRequests().size());
    const ui::FileDialogRequest& r = responder->fileRequests()[0];
    EXPECT_FALSE(r.save);
    EXPECT_EQ("Choose a Model Library", r.title);
    ASSERT_EQ(2u, r.filters.size());
    EXPECT_EQ("Model Libraries (*.lib)", r.filters[0].first);
    EXPECT_EQ("*.lib", r.filters[0].second);
    // The chooser is given the extension without its dot, while browseRequest below answers ".sch"
    // with the dot.
    EXPECT_EQ("lib", r.defaultExtension);
}

TEST_F(BrowseForFile, AKindTheTableLacksShowsAllFiles) {
    testsupport::writeFile(sandbox.path() + "/any.xyz", "x");
    responder->onFileDialog(sandbox.path() + "/any.xyz");
    std::string result;
    // A kind without a row does not fail: the chooser still opens, with one filter in place of the
    // two that kind 28 got.
    EXPECT_EQ(1, browseForFile({"", 0}, result, 31, 40001, browseOpen));
    const ui::FileDialogRequest& r = responder->fileRequests()[0];
    ASSERT_EQ(1u, r.filters.size());
    EXPECT_EQ("*.*", r.filters[0].second);
}

TEST_F(BrowseForFile, CancelLeavesTheResultAndTheCurrentFileIsTheStart) {
    responder->cancelNext("file");
    std::string result = "before";
    // Only the designs folder is created, never amp.sch, so the starting folder and name must come
    // from splitting this path and not from finding the file.
    const std::string current = sandbox.path() + "/designs/amp.sch";
    std::filesystem::create_directories(sandbox.path() + "/designs");
    EXPECT_EQ(0, browseForFile({current, 0}, result, 26, 40001, browseSave));
    EXPECT_EQ("before", result);
    const ui::FileDialogRequest& r = responder->fileRequests()[0];
    EXPECT_TRUE(r.save);
    EXPECT_EQ(sandbox.path() + "/designs", r.initialFolder);
    EXPECT_EQ("amp.sch", r.fileName);

    // browseRequest builds the request without opening a chooser. Here the name is split into
    // "amp" and ".sch", although the chooser above was shown "amp.sch" whole.
    const fileDialogRequest request = browseRequest({current, 0}, 26, browseSave);
    EXPECT_STREQ(".sch", request.extension);
    EXPECT_STREQ("amp", request.fileName);
    EXPECT_EQ(34, request.flags);
    // With the same kind and no current file, browseOpen gives 20 and mode 7 gives 6, so the flags
    // depend on the mode.
    EXPECT_EQ(20, browseRequest({}, 26, browseOpen).flags);
    EXPECT_EQ(6, browseRequest({}, 26, 7).flags);
}

TEST_F(BrowseForFile, EveryKindsDefaultExtensionIsOneItsFilterShows) {
    for (const fileTypeRecord& type : fileTypeTable) {
        SCOPED_TRACE(type.kind);
        char buffer[512];
        const std::string filter = loadResString(static_cast<unsigned>(type.filterId), buffer, sizeof buffer);
        // A table extension carries its dot, so ".lib" is looked up as "*.lib" in the filter text.
        // A new row whose extension and filter disagree fails here, with its kind in the trace.
        EXPECT_NE(filter.find(std::string("*") + type.extension), std::string::npos) << filter;
    }
    // The loop accepts an extension found anywhere in the filter text, so the exact default of
    // kind 13 is checked by value.
    const fileDialogRequest drill = browseRequest({}, 13, browseOpen);
    EXPECT_STREQ(".tdf", drill.extension);
}

}  // namespace
