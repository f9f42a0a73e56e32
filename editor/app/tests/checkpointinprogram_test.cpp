// File > Checkpoint in the program after Push and Pop in a window: the command is the program's (its
// application's command), on the design the active window shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/app/tests/apprun.h"
#include "editor/designview/file/checkpointcmd.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/editdesignview.h"
#include "editor/document/schematic.h"
#include "editor/document/schematiclist.h"
#include "editor/model/page.h"
#include "editor/window/edstate.h"

namespace {

class CheckpointInProgram : public AppRunTest {};

// Push into a block and Pop back in the same window: File > Checkpoint opens on the design the
// window shows again (not on the block's design the window left), and the program's document of
// that window is the top design's, so the dialog's close and save reach the right one.
TEST_F(CheckpointInProgram, AfterPushAndPopTheCommandActsOnTheDesignTheWindowShows) {
    for (const char* f : {"hier/hrc.slb", "hier/hrcblk.sch"}) fixture(f);
    const std::string top = fixture("hier/htop.sch");
    ASSERT_TRUE(start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n")}));
    ASSERT_TRUE(app->openDocumentFile(top));
    auto* view = dynamic_cast<editDesignView*>(app->frame()->activeView());
    ASSERT_NE(view, nullptr);
    schState* st = view->editState();
    schematic* root = st->design;
    std::vector<std::string> ran;
    setCheckpointDialogRunner([&](const std::string& path) { ran.push_back(path); });

    st->first.add(st->pg->findItem(2), 0);  // X1, a block of hrcblk.sch
    ASSERT_TRUE(view->runCommand(cmd::navigatePush));
    ASSERT_NE(st->design, root);
    ASSERT_TRUE(app->runCommand(ID_FILE_CHECKPOINT));
    ASSERT_TRUE(view->runCommand(cmd::navigatePop));
    ASSERT_EQ(st->design, root);
    ASSERT_TRUE(app->runCommand(ID_FILE_CHECKPOINT));

    EXPECT_EQ(ran, (std::vector<std::string>{sandbox / "hrcblk.sch", top}));
    EXPECT_EQ(app->currentDesign(), root);
    EXPECT_NE(app->documentOf(root), nullptr) << "the window's document holds the design it shows";
    EXPECT_EQ(app->designList()->findByPath(sandbox / "hrcblk.sch", nullptr), nullptr)
        << "the block's design went with the level left";
    setCheckpointDialogRunner({});
}

}  // namespace
