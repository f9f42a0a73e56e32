// The periodic autosave: one pass writes every changed design once through its first view, leaves
// unchanged designs and their status bars alone, and the timer runs a pass per period, never
// inside another.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>

#include "editor/document/autosave.h"
#include "editor/document/schematic.h"
#include "editor/document/tests/documenttest.h"
#include "editor/document/tests/fakeshell.h"
#include "editor/foundation/cfgcatalogue.h"
#include "platform/base/clock.h"

namespace {

class Autosave : public doctest::documentTest {
protected:
    doctest::fakeShell shell;
    std::unique_ptr<schematic> changed, unchanged;
    doctest::fakeView firstOfChanged, secondOfChanged, viewOfUnchanged;

    void SetUp() override {
        documentTest::SetUp();
        changed = std::make_unique<schematic>();
        unchanged = std::make_unique<schematic>();
        ASSERT_EQ(0, changed->createNew((sandbox / "changed.sch").c_str()));
        ASSERT_EQ(0, unchanged->createNew((sandbox / "unchanged.sch").c_str()));
        changed->insertPage(1, "p");
        unchanged->insertPage(1, "p");
        changed->autosaveDirty = 1;
        unchanged->autosaveDirty = 0;
        shell.open = {changed.get(), unchanged.get()};
        // The changed design is shown in two windows.
        shell.views[changed.get()] = {&firstOfChanged, &secondOfChanged};
        shell.views[unchanged.get()] = {&viewOfUnchanged};
    }
    void TearDown() override {
        changed.reset();
        unchanged.reset();
        cfg_AUTOSAVE.restoreDefault();
        documentTest::TearDown();
    }
    bool exists(const char* name) { return std::ifstream(sandbox / name).good(); }
};

TEST_F(Autosave, APassWritesEachChangedDesignOnceThroughItsFirstView) {
    autosaveAll(shell);
    EXPECT_TRUE(exists("changed.scv"));
    EXPECT_EQ(0, changed->autosaveDirty);
    EXPECT_EQ((std::vector<std::string>{"Autosaving...", "Autosaving complete."}), firstOfChanged.statuses);
    EXPECT_EQ(1, firstOfChanged.waitCursors);
    EXPECT_TRUE(secondOfChanged.statuses.empty());
    // Unchanged since its last autosave: not written, its status bar untouched.
    EXPECT_FALSE(exists("unchanged.scv"));
    EXPECT_TRUE(viewOfUnchanged.statuses.empty());
    EXPECT_EQ(1, shell.symbolEditorSaves);
    // A second pass finds nothing changed.
    autosaveAll(shell);
    EXPECT_EQ(2u, firstOfChanged.statuses.size());
}

TEST_F(Autosave, OnlySchematicWindowsAreAskedAndFailuresAreReported) {
    firstOfChanged.schematicWindow = 0;  // another kind of window first
    autosaveAll(shell);
    EXPECT_FALSE(exists("changed.scv"));
    EXPECT_EQ(1, changed->autosaveDirty);
    firstOfChanged.schematicWindow = 1;
    // The copy's place is a folder: the write fails, is shown and reported, and stays due.
    ASSERT_EQ(0, ::mkdir((sandbox / "changed.scv").c_str(), 0700));
    autosaveAll(shell);
    ASSERT_EQ(2u, firstOfChanged.statuses.size());
    EXPECT_EQ("Errors occured during autosaving.", firstOfChanged.statuses[1]);
    EXPECT_EQ(1u, firstOfChanged.errors.size());
    EXPECT_EQ(1, changed->autosaveDirty);
}

TEST_F(Autosave, TheTimerRunsAPassPerPeriodAndNeverInsideOne) {
    cfg_AUTOSAVE.setValue(2);
    autosaveTimer timer;
    plat::advanceClock(119999);
    EXPECT_EQ(0, timer.tick(shell));
    // A tick that arrives during the pass (a message box pumps messages) is ignored.
    int inner = -1;
    firstOfChanged.onStatus = [&] {
        if (inner < 0) inner = timer.tick(shell);
        EXPECT_EQ(1, autosaveRunning());
    };
    plat::advanceClock(1);
    EXPECT_EQ(1, timer.tick(shell));
    EXPECT_EQ(0, inner);
    EXPECT_EQ(0, autosaveRunning());
    EXPECT_EQ(1, shell.symbolEditorSaves);
    plat::advanceClock(60000);
    EXPECT_EQ(0, timer.tick(shell));  // the period starts again at the pass
    plat::advanceClock(60000);
    EXPECT_EQ(1, timer.tick(shell));
    // Switched off: no pass however long.
    cfg_AUTOSAVE.setValue(0);
    plat::advanceClock(3600000);
    EXPECT_EQ(0, timer.tick(shell));
    EXPECT_EQ(2, shell.symbolEditorSaves);
}

}  // namespace

namespace {

// A change that gives the design no new change time (a text or graphics edit, a mend made while
// reading) still arms the autosave, and a child's arms its root's.
TEST_F(Autosave, EveryPageChangeArmsTheAutosave) {
    page* pg = nullptr;
    ASSERT_EQ(0, unchanged->getPage(1, &pg));
    ASSERT_NE(nullptr, pg);
    pg->markModified(0);
    EXPECT_EQ(1, unchanged->autosaveDirty);
    const mode_t mask = ::umask(022);
    autosaveAll(shell);
    ::umask(mask);
    EXPECT_TRUE(exists("unchanged.scv"));
    // Both copies are the user's alone, whatever the umask.
    for (const char* copy : {"unchanged.scv", "unchanged.xrv"}) {
        struct stat st {};
        ASSERT_EQ(0, ::stat((sandbox / copy).c_str(), &st)) << copy;
        EXPECT_EQ(0600u, st.st_mode & 0777u) << copy;
    }
}

}  // namespace
