// The editor's do-not-show-again questions as a user meets them: File > Edit Library warns that
// editing a library loses the undo steps of the pages that show it; a tick in the box turns the
// warning off, the settings file keeps the choice, and the next start asks no more. Headless.
#include <string>

#include "editor/app/tests/apprun.h"
#include "editor/symbols/window/symbolview.h"
#include "editor/dialogs/questions.h"
#include "editor/foundation/cfgcatalogue.h"

namespace {

class DontShowAgain : public AppRunTest {
protected:
    bool startEditor() { return start({"-i", settings}); }
    // File > Edit Library; true when it opened a symbol window.
    bool editLibrary() {
        const std::size_t before = app->frame()->children().size();
        if (!app->frame()->routeCommand(4104)) return false;
        return app->frame()->children().size() > before && dynamic_cast<CSymView*>(app->frame()->activeView());
    }
    // The next question is answered with `button`, the box ticked or not.
    void answerQuestion(int button, bool tick) {
        responder->onDialog("DLGCHECK_2_LINE")
            .call(
                [tick](HWND dialog) { CheckDlgButton(dialog, mgrCheck::checkId, tick ? BST_CHECKED : BST_UNCHECKED); })
            .press(button);
    }
    std::string settings = sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n");
};

TEST_F(DontShowAgain, EditLibraryWarnsUntilTheBoxIsTickedAndTheSettingsKeepIt) {
    ASSERT_TRUE(startEditor());
    // Cancel: no symbol window; the box left empty keeps the warning.
    answerQuestion(IDCANCEL, false);
    EXPECT_FALSE(editLibrary());
    EXPECT_TRUE(responder->unused().empty()) << "the warning was shown";
    EXPECT_EQ(cfg_WarnUndoRedoSymlib.value, 1);
    // OK with the box ticked: the symbol window, and the warning is off from now on.
    answerQuestion(IDOK, true);
    EXPECT_TRUE(editLibrary());
    EXPECT_TRUE(responder->unused().empty());
    EXPECT_EQ(cfg_WarnUndoRedoSymlib.value, 0);
    stop();
    EXPECT_NE(sandbox.read("fixture.ini").find("WarnUndoRedoSymlib=OFF"), std::string::npos)
        << sandbox.read("fixture.ini");

    // The next start remembers: no question (an unexpected dialog fails the test).
    ASSERT_TRUE(startEditor());
    const std::size_t before = responder->events().size();
    EXPECT_TRUE(editLibrary());
    for (std::size_t i = before; i < responder->events().size(); ++i)
        EXPECT_EQ(responder->events()[i].find("DLGCHECK"), std::string::npos) << responder->events()[i];
}

}  // namespace
