/*
 * Checks how numbered checkpoint folders of a design are made, described, restored, listed in a
 * journal and deleted, with real files in a sandbox. The checkpoints of ws/amp.sch live beside it
 * in the folder ws/amp as chkpoint.NNN. Creating and restoring both work on the items selected in
 * an open workspace, so a test opens one and selects files before it calls either. The deletion
 * test is steered by a callback that takes its answers from shared vectors, which are set again
 * before a scripted call.
 */
#include "workspace/engine/checkpoint.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "testsupport/sandbox.h"
#include "workspace/engine/workspace.h"

namespace fs = std::filesystem;

namespace {

class EngineCheckpoints : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        design = sandbox.file("ws/amp.sch", "*version 9.1\namp\n");
        sandbox.file("ws/amp.cir", "R1 1 2 10k\n");
    }
    // The status stays local, so a test learns nothing of why an open failed. The unique_ptr takes
    // over the raw pointer and deletes the workspace.
    std::unique_ptr<workspace> openWorkspace() {
        DME_Status status;
        return std::unique_ptr<workspace>(OpenWorkspace(status, (sandbox / "ws").c_str()));
    }
    std::string design;
};

TEST_F(EngineCheckpoints, NumbersFollowTheHighestAndStopAt999) {
    int n = 0;
    // The folder ws/amp does not exist yet, which is reported as an error and not as number 1.
    EXPECT_EQ(nextCheckpointNumber(design, n), chkNotDirectory);
    sandbox.folder("ws/amp/chkpoint.001");
    sandbox.folder("ws/amp/chkpoint.005");
    EXPECT_EQ(nextCheckpointNumber(design, n), 0);
    // The next number is the highest plus one, 5 + 1 = 6; the gap from 2 to 4 is not filled.
    EXPECT_EQ(n, 6);
    sandbox.folder("ws/amp/chkpoint.07");  // two digits: no checkpoint, but it counts here
    EXPECT_EQ(nextCheckpointNumber(design, n), 0);
    EXPECT_EQ(n, 8);

    auto ws = openWorkspace();
    ws->findItemByPath("amp.sch")->select();
    copyOptions options{DME_localizeEnum::IncludeNone};
    CheckPoint cp;
    // No number is passed in: create finds 8 itself from the folders on disk and pads it to three
    // digits.
    EXPECT_EQ(cp.create(design.c_str(), ws.get(), nullptr, &options), 0);
    EXPECT_STREQ(cp.getName(), "chkpoint.008");
    EXPECT_EQ(cp.getNumber(), 8);
    EXPECT_EQ(sandbox.read("ws/amp/chkpoint.008/amp.sch"), "*version 9.1\namp\n");

    sandbox.folder("ws/amp/chkpoint.999");
    CheckPoint full;
    // After 999 the next number would need a fourth digit, so create fails before a folder is
    // made.
    EXPECT_EQ(full.create(design.c_str(), ws.get(), nullptr, &options), chkCreateDirectoryError);
    EXPECT_FALSE(fs::exists(sandbox / "ws/amp/chkpoint.1000"));
}

TEST_F(EngineCheckpoints, TheFirstCheckpointMakesItsHomeAndCopyResultsAreReported) {
    auto ws = openWorkspace();
    ws->findItemByPath("amp.sch")->select();
    ws->findItemByPath("amp.cir")->select();
    copyOptions options{DME_localizeEnum::IncludeLocal};
    ICheckPoint* made = nullptr;
    ASSERT_EQ(createCheckPoint(&made), 0);
    ASSERT_NE(made, nullptr);
    // The object from createCheckPoint belongs to the caller, who deletes it through the
    // interface.
    std::unique_ptr<ICheckPoint> cp(made);
    EXPECT_EQ(cp->create(design.c_str(), ws.get(), nullptr, &options), 0);
    EXPECT_TRUE(fs::is_directory(sandbox / "ws/amp/chkpoint.001"));
    EXPECT_EQ(sandbox.read("ws/amp/chkpoint.001/amp.cir"), "R1 1 2 10k\n");
    EXPECT_TRUE(hasCheckPoints(design.c_str()));

    // A description keeps the creation time it was written with.
    auto* entry = dynamic_cast<CheckPoint*>(cp.get());
    // The time is copied out of the pointer, so the later comparison uses the value from before
    // setDescription.
    const FILETIME taken = *entry->getFileTime();
    entry->setDescription("Before the filter change\n");
    // A second object built from the folder shows what was stored on disk, not what entry holds in
    // memory.
    CheckPoint reread(sandbox / "ws/amp/chkpoint.001");
    EXPECT_STREQ(reread.getDescription(), "Before the filter change\n");
    EXPECT_EQ(reread.getFileTime()->dwLowDateTime, taken.dwLowDateTime);
    EXPECT_EQ(reread.getFileTime()->dwHighDateTime, taken.dwHighDateTime);

    // A copy that does not complete (the client cancels it) is reported, not taken as success;
    // what was made stays for the client to remove.
    struct cancelling : callBack {
        void notify(callBackRecord& r) override {
            if (r.action.value() == DME_callBackAction::CopyingFile) r.answer = DME_callBackStatus::Cancel;
        }
    } stop;
    CheckPoint second;
    // chkpoint.001 exists by now, so this attempt gets number 2, and its folder is there although
    // the copy was cancelled.
    EXPECT_EQ(second.create(design.c_str(), ws.get(), &stop, &options), chkCopyIncomplete);
    EXPECT_TRUE(fs::is_directory(sandbox / "ws/amp/chkpoint.002"));

    // Restoring copies the checkpoint's selected files beside the design and reports the result.
    sandbox.file("ws/amp.cir", "changed\n");
    DME_Status status;
    // For a restore the workspace is opened on the checkpoint folder, because the selection names
    // the files to copy back from there.
    std::unique_ptr<workspace> inCheckpoint(OpenWorkspace(status, (sandbox / "ws/amp/chkpoint.001").c_str()));
    ASSERT_NE(inCheckpoint, nullptr);
    inCheckpoint->findItemByPath("amp.cir")->select();
    // ws/amp.cir still exists beside the design, so the restore asks about it, and only the
    // Overwrite answer lets the old text return.
    struct overwrite : callBack {
        void notify(callBackRecord& r) override {
            if (r.action.value() == DME_callBackAction::FileExistsAtDestination)
                r.answer = DME_callBackStatus::Overwrite;
        }
    } client;
    CheckPoint back;
    EXPECT_EQ(back.restore((sandbox / "ws/amp/chkpoint.001").c_str(), inCheckpoint.get(), &client, &options), 0);
    EXPECT_EQ(sandbox.read("ws/amp.cir"), "R1 1 2 10k\n");
}

TEST_F(EngineCheckpoints, JournalMatchesTheGoldenText) {
    const std::string journal = sandbox / "amp.journal";
    EXPECT_EQ(createJournal(design.c_str(), journal.c_str()), 0);
    EXPECT_FALSE(fs::exists(journal)) << "no checkpoints, no journal";
    EXPECT_EQ(createJournal(nullptr, journal.c_str()), chkBadArguments);

    sandbox.folder("ws/amp/chkpoint.001");
    sandbox.folder("ws/amp/chkpoint.002");
    sandbox.folder("ws/amp/chkpoint.03");  // not a checkpoint: left out
    // The fixture descriptions are copied in as amp.dsc, which gives the journal fixed content to
    // compare with the golden file.
    fs::copy_file(std::string(SUITE_TEST_FIXTURES) + "/journal/amp.001.dsc", sandbox / "ws/amp/chkpoint.001/amp.dsc");
    fs::copy_file(std::string(SUITE_TEST_FIXTURES) + "/journal/amp.002.dsc", sandbox / "ws/amp/chkpoint.002/amp.dsc");
    ASSERT_EQ(createJournal(design.c_str(), journal.c_str()), 0);
    EXPECT_EQ(testsupport::readFile(journal),
              testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/journal/amp.journal"));
}

// Confirmation answers given in order; every question is logged.
std::vector<std::string> asked;
std::vector<ConfirmationType> answers;
// Once the answers run out, the rest is confirmDelete, so a test lists only the answers up to the
// last one that matters.
ConfirmationType scripted(std::string path) {
    asked.push_back(path);
    if (answers.empty()) return confirmDelete;
    const ConfirmationType a = answers.front();
    answers.erase(answers.begin());
    return a;
}

TEST_F(EngineCheckpoints, DeleteDirectoryTreeAsksEachTimeAndNeverFollowsLinks) {
    const std::string outside = sandbox.folder("outside");
    sandbox.file("outside/precious.txt", "keep me");
    const std::string tree = sandbox.folder("ws/amp/chkpoint.001");
    sandbox.file("ws/amp/chkpoint.001/amp.sch", "x");
    sandbox.folder("ws/amp/chkpoint.001/sub");
    sandbox.file("ws/amp/chkpoint.001/sub/a.txt", "a");
    // The link leads out of the tree: a deletion that followed it would remove precious.txt.
    fs::create_directory_symlink(outside, tree + "/link");

    EXPECT_EQ(DeleteDirectoryTree(sandbox / "missing", nullptr), chkDeleteError);
    EXPECT_EQ(DeleteDirectoryTree(tree + "/link", nullptr), chkDeleteError) << "a linked folder is refused";

    // Cancel at once: nothing goes. A later call asks again.
    asked.clear();
    answers = {confirmCancel};
    EXPECT_EQ(DeleteDirectoryTree(tree, scripted), 0);
    // One question proves that the cancel ended the walk; a second one would have found no answer
    // left and been told to delete.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(fs::exists(tree + "/amp.sch"));
    // Keep one file: it and the folders above it stay, the rest goes.
    asked.clear();
    answers = {confirmDelete, confirmKeep};  // the tree, then amp.sch (entries in name order)
    EXPECT_EQ(DeleteDirectoryTree(tree, scripted), 0);
    EXPECT_GT(asked.size(), 2u);
    EXPECT_TRUE(fs::exists(tree + "/amp.sch"));
    EXPECT_FALSE(fs::exists(tree + "/sub"));
    // is_symlink looks at the link itself, so this shows that the link was removed while its
    // target folder stayed.
    EXPECT_FALSE(fs::is_symlink(tree + "/link"));
    EXPECT_EQ(sandbox.read("outside/precious.txt"), "keep me");
    // Without a callback everything goes.
    EXPECT_EQ(DeleteDirectoryTree(tree, nullptr), 0);
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_EQ(sandbox.read("outside/precious.txt"), "keep me");

    // Removing by path: only checkpoint folders.
    sandbox.folder("ws/amp/chkpoint.004");
    sandbox.folder("ws/amp/other");
    CheckPoint cp;
    // The name is judged apart from existence: "other" exists but is no checkpoint name, while
    // chkpoint.009 has a proper name but no folder.
    EXPECT_EQ(cp.removeByPath((sandbox / "ws/amp/other").c_str(), nullptr), chkNotCheckpointDirectory);
    EXPECT_EQ(cp.removeByPath((sandbox / "ws/amp/chkpoint.009").c_str(), nullptr), chkNotDirectory);
    EXPECT_EQ(cp.removeByPath((sandbox / "ws/amp/chkpoint.004").c_str(), nullptr), 0);
    EXPECT_FALSE(fs::exists(sandbox / "ws/amp/chkpoint.004"));
    EXPECT_TRUE(fs::exists(sandbox / "ws/amp/other"));
}

}  // namespace
