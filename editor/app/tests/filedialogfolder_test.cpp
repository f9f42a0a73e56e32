// Where File > Save As and File > Open start: the active design's folder, else the last folder a
// design was opened from or saved in (kept in the settings file, so a later start finds it), else
// the user's home; never the folder the program was started from.
#include <filesystem>
#include <string>

#include "editor/app/appids.h"
#include "editor/app/tests/apprun.h"
#include "editor/commandframe/commandids.h"
#include "platform/base/system.h"

namespace {

class FileDialogFolder : public AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        home_ = plat::getEnvOr("HOME");
        plat::putEnv("HOME", sandbox.folder("home"));
        settings = sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n");
    }
    void TearDown() override {
        AppRunTest::TearDown();
        plat::putEnv("HOME", home_);
    }
    // The folder the next file dialog starts in (the dialog cancelled).
    std::string startOf(UINT command) {
        responder->cancelNext("file");
        const std::size_t before = responder->fileRequests().size();
        EXPECT_TRUE(app->frame()->routeCommand(command));
        if (responder->fileRequests().size() != before + 1) return "(no file dialog)";
        return responder->fileRequests().back().initialFolder;
    }
    std::string settings;
    std::string home_;
};

TEST_F(FileDialogFolder, StartsInTheDesignsFolderElseTheLastUsedElseHome) {
    const std::string designs = sandbox.folder("designs");
    ASSERT_TRUE(start({"-i", settings}));
    // A first start, untitled: home, not the folder the program runs in.
    EXPECT_EQ(startOf(cmd::fileSaveAs), sandbox / "home");
    EXPECT_EQ(startOf(ID_FILE_OPEN_SCHEMATIC), sandbox / "home");

    // Saved into a folder: the design's folder, and the folder is kept.
    responder->onFileDialog(designs + "/rc.sch");
    ASSERT_TRUE(app->frame()->routeCommand(cmd::fileSaveAs));
    ASSERT_TRUE(std::filesystem::exists(designs + "/rc.sch"));
    EXPECT_EQ(startOf(ID_FILE_OPEN_SCHEMATIC), designs);
    EXPECT_NE(sandbox.read("fixture.ini").find("LastFolder=" + designs), std::string::npos);
    stop();

    // A later start on an untitled design: the last folder used.
    ASSERT_TRUE(start({"-i", settings}));
    EXPECT_EQ(startOf(cmd::fileSaveAs), designs);
    EXPECT_EQ(startOf(ID_FILE_OPEN_SCHEMATIC), designs);
    stop();

    // A last folder that has gone: home again.
    std::filesystem::remove_all(designs);
    ASSERT_TRUE(start({"-i", settings}));
    EXPECT_EQ(startOf(ID_FILE_OPEN_SCHEMATIC), sandbox / "home");
}

// A design from another folder open, that folder the last used (from File > Open, or the design
// named on the command line): the Save As of a new design starts there, not in the folder the
// program was started from.
TEST_F(FileDialogFolder, ANewDesignsSaveAsStartsInTheFolderLastUsedNotTheWorkingOne) {
    fixture("commands/cmd.slb");
    const std::string design = fixture("commands/c.sch");
    const std::string folder = sandbox.path();
    plat::setCurrentFolder(sandbox.folder("work"));
    for (const bool fromCommandLine : {false, true}) {
        SCOPED_TRACE(fromCommandLine ? "named on the command line" : "opened with File > Open");
        std::filesystem::remove(settings);
        settings = sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n");
        if (fromCommandLine) {
            ASSERT_TRUE(start({"-i", settings, design}));
        } else {
            ASSERT_TRUE(start({"-i", settings}));
            responder->onFileDialog(design);
            ASSERT_TRUE(app->frame()->routeCommand(ID_FILE_OPEN_SCHEMATIC));
        }
        ASSERT_TRUE(app->frame()->routeCommand(ID_FILE_NEW_SCHEMATIC));
        EXPECT_EQ(startOf(cmd::fileSaveAs), folder);
        stop();
    }
}

// Analysis > Simulate (F11) of an untitled design asks for its name first: that Save As starts where
// File > Save As does (home on a first start, else the last folder used), not in the folder the
// program was started from.
TEST_F(FileDialogFolder, TheNameAskedBeforeASimulationStartsWhereSaveAsDoes) {
    const std::string designs = sandbox.folder("designs");
    plat::setCurrentFolder(sandbox.folder("work"));
    for (const bool lastFolderSet : {false, true}) {
        SCOPED_TRACE(lastFolderSet ? "a last folder kept" : "a first start");
        std::filesystem::remove(settings);
        settings = sandbox.file("fixture.ini", std::string("[Draftworks]\nAUTOSAVE=0\n") +
                                                   (lastFolderSet ? "LastFolder=" + designs + "\n" : ""));
        ASSERT_TRUE(start({"-i", settings}));
        responder->onMessageBox(IDOK, "must first be saved");
        EXPECT_EQ(startOf(cmd::analysisSimulate), lastFolderSet ? designs : sandbox / "home");
        stop();
    }
}

}  // namespace
