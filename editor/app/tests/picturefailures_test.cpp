// Pictures that cannot be shown, headless: Draw > Insert Picture on a file that is not a bitmap
// though its name says so, and a design whose picture's file is gone. Each time the user is told
// in a box, and nothing half-made is placed.
#include <gtest/gtest.h>

#include <string>

#include "editor/app/tests/apprun.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/editdesignview.h"
#include "editor/model/page.h"
#include "editor/window/edstate.h"

namespace {

class PictureFailures : public AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        settings = sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n");
    }
    // A one-page design whose graphics are `graphics`.
    std::string design(const std::string& name, const std::string& graphics) {
        const std::string page =
            "*page 1 0 0 0 iB\n@ports\n@parts\n@conn\n@junction\n@attributes\n"
            "a 0 s 0:13 0 0 0 hln 100 PAGENO=1\n@graphics\n" +
            graphics;
        const std::string head =
            "*version 16.6 0\nu 40\n@libraries\n@analysis\n@tessary\n@targets\n@attributes\n"
            "@translators\n@setup\n@index\npageloc 1 0 " +
            std::to_string(page.size()) + " pictures\n@status\n";
        return sandbox.file(name, head + page);
    }
    std::string settings;
};

TEST_F(PictureFailures, APictureThatCannotBeReadIsSaidInABox) {
    // A design whose picture names a file that is not there.
    const std::string gone = design("gone.sch", "i 34 i b 0 0 300 200 \"" + (sandbox / "gone.bmp") + "\"\n");
    responder->onMessageBox(IDOK, "Error Processing Picture Data");
    ASSERT_TRUE(start({"-i", settings}));
    ASSERT_NE(app->openDocumentFile(gone), nullptr);
    for (const std::string& e : responder->unused()) ADD_FAILURE() << "not shown: " << e;
    stop();

    // Draw > Insert Picture on a text file named as a bitmap: the box, and nothing to place.
    const std::string text = sandbox.file("notes.bmp", "these are notes, not a picture\n");
    const std::string empty = design("empty.sch", "");
    ASSERT_TRUE(start({"-i", settings}));
    ASSERT_NE(app->openDocumentFile(empty), nullptr);
    auto* view = dynamic_cast<editDesignView*>(app->frame()->activeView());
    ASSERT_NE(view, nullptr);
    responder->onFileDialog(text);
    responder->onMessageBox(IDOK, "Error Reading in Graphics File");
    app->frame()->routeCommand(cmd::drawInsertPicture);
    for (const std::string& e : responder->unused()) ADD_FAILURE() << "not shown: " << e;
    EXPECT_NE(view->editState()->actionState, 8) << "nothing to place";
}

}  // namespace
