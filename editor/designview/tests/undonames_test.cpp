// Edit > Undo and Redo of a design window name the step they take back and bring back.
#include <gtest/gtest.h>

#include <string>

#include "editor/commandframe/commandids.h"
#include "editor/designview/tests/commandfixture.h"
#include "editor/window/edstate.h"
#include "platform/ui/frame.h"

namespace {

// Edit > Undo and Redo name the step they take back and bring back: every step of a window's
// command is made through the one edit command, which names it.
class UndoNames : public CommandFixture {
protected:
    std::string text(UINT id) { return frame()->routeUpdate(id).text; }
};

TEST_F(UndoNames, UndoAndRedoShowTheNameOfTheirStep) {
    ASSERT_TRUE(open());
    EXPECT_EQ("&Undo\tCtrl+Z", text(cmd::editUndo));
    st->first.clear();
    st->first.add(item(1), 0);
    frame()->routeCommand(cmd::editRotate);
    EXPECT_EQ("&Undo Rotate\tCtrl+Z", text(cmd::editUndo));
    EXPECT_EQ("&Redo\tCtrl+Y", text(cmd::editRedo));
    frame()->routeCommand(cmd::editDelete);
    EXPECT_EQ("&Undo Delete\tCtrl+Z", text(cmd::editUndo));
    frame()->routeCommand(cmd::editUndo);
    EXPECT_EQ("&Undo Rotate\tCtrl+Z", text(cmd::editUndo));
    EXPECT_EQ("&Redo Delete\tCtrl+Y", text(cmd::editRedo));
    frame()->routeCommand(cmd::editUndo);
    EXPECT_EQ("&Undo\tCtrl+Z", text(cmd::editUndo)) << "nothing left to undo";
    EXPECT_EQ("&Redo Rotate\tCtrl+Y", text(cmd::editRedo));
}

}  // namespace
