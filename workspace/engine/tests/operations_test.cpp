/*
 * Runs copy, move, archive and restore on real files in a sandbox and checks two results: what
 * lies on disk afterwards, and which records the client was sent. A test opens a folder as a
 * workspace, selects items by name, gives a client its answers and passes that client to the
 * operation, which has sent its records by the time it returns. The log grows across calls, so a
 * further run usually takes a fresh client. Some tests call createArchive or extractArchive
 * directly, to build or inspect an archive without a workspace.
 */
#include "workspace/engine/operations.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/sandbox.h"
#include "workspace/engine/archive.h"
#include "workspace/engine/workspace.h"

namespace fs = std::filesystem;

namespace {

using Status = DME_callBackStatus;

// A client that logs every record as "Action name" (name: %1, empty without an item) and
// answers from a script.
struct scriptedClient : callBack {
    std::vector<std::string> log;
    std::vector<std::string> targets;  // %4 + %3 of each record
    // Okay to every record unless a test replaces it, so a script has to name just the records it
    // wants to steer.
    std::function<Status::eType(const callBackRecord&)> answer = [](const callBackRecord&) { return Status::Okay; };
    // Read when the answer is Rename. They are members because the record is handed bare pointers
    // to their text, which must still be valid after notify returns; do not change them while an
    // operation runs.
    std::string renameDir, renameName;

    // The log and the target are taken before the answer is asked for, so targets holds the place
    // the engine proposed and not the one a Rename puts in its stead. An item name that is null or
    // empty adds no blank to the entry, which lets a test look for the bare action name.
    void notify(callBackRecord& r) override {
        log.push_back(std::string(r.action.getFileString()) +
                      (r.fileName && *r.fileName ? " " + std::string(r.fileName) : ""));
        targets.push_back(std::string(r.targetDir ? r.targetDir : "") + (r.targetName ? r.targetName : ""));
        r.answer = answer(r);
        if (r.answer == Status::Rename) {
            r.targetDir = renameDir.c_str();
            r.targetName = renameName.c_str();
        }
    }
    // Compares whole entries: "CopyingFile" alone does not match "CopyingFile top.sch". A test has
    // to give the item's name for a record that carries one, and leave it out for a record
    // without.
    int count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
    bool has(const std::string& entry) const { return count(entry) > 0; }
};

bool is(const callBackRecord& r, DME_callBackAction::eType a) { return r.action.value() == a; }

// Gives each test a workspace folder with two files at the top and one in a subfolder. The
// destination is only named, not made, so an operation must create it unless the test does so
// first.
class EngineOperations : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        src = sandbox.folder("ws");
        sandbox.file("ws/top.sch", "*version 9.1\ntop\n");
        sandbox.file("ws/notes.txt", "notes\n");
        sandbox.folder("ws/sub");
        sandbox.file("ws/sub/inner.sch", "*version 9.1\ninner\n");
        dest = sandbox / "dest";
    }
    // Takes ownership of the workspace that CreateWorkspace returns, so it is destroyed at the end
    // of the caller's scope. The tests open a new one after changing files on disk that the
    // workspace should find.
    std::unique_ptr<workspace> open(const std::string& path) {
        DME_Status status;
        return std::unique_ptr<workspace>(CreateWorkspace(status, path.c_str()));
    }
    // Replaces the current selection. Names are relative to the workspace folder, such as
    // "sub/inner.sch"; one that the workspace does not list yet is added by its full path. A
    // failed ASSERT here leaves this helper only, and the calling test goes on with whatever was
    // selected so far.
    void select(workspace* ws, const std::vector<std::string>& names) {
        ws->deselectAll();
        for (const std::string& n : names) {
            fileItem* i = ws->findItemByPath(n.c_str());
            if (!i) i = dynamic_cast<DesignWorkspace*>(ws)->addItem((src + "/" + n).c_str(), nullptr);
            ASSERT_NE(i, nullptr) << n;
            i->select();
        }
    }
    copyOptions options{DME_localizeEnum::IncludeLocal, false, false};
    std::string src, dest;
};

TEST_F(EngineOperations, CopyKeepsTheLayoutAndTimesAndReportsEachStep) {
    auto ws = open(src);
    select(ws.get(), {"top.sch", "sub/inner.sch"});
    struct stat before, after;
    // Taken before the copy, to have the source's own time to compare with. The comparison further
    // down is in whole seconds, since st_mtime carries no fraction.
    ASSERT_EQ(stat((src + "/sub/inner.sch").c_str(), &before), 0);
    scriptedClient client;
    ws->copySelected(&client, dest.c_str(), &options);
    EXPECT_EQ(sandbox.read("dest/top.sch"), "*version 9.1\ntop\n");
    EXPECT_EQ(sandbox.read("dest/sub/inner.sch"), "*version 9.1\ninner\n");
    // This file was never selected: a copy takes the selection, not the whole folder.
    EXPECT_FALSE(fs::exists(dest + "/notes.txt"));
    ASSERT_EQ(stat((dest + "/sub/inner.sch").c_str(), &after), 0);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
    ASSERT_FALSE(client.log.empty());
    EXPECT_EQ(client.log.front(), "BeginningCopy");
    EXPECT_EQ(client.log.back(), "FinishedCopy");
    EXPECT_EQ(client.count("CopyingFile top.sch"), 1);
    EXPECT_EQ(client.count("CopyingFile inner.sch"), 1);
    EXPECT_TRUE(client.has("NumberOfFilesToProcess"));
    // Lock and unlock must come in pairs for a copied file; a count of one each also rules out a
    // second pass over it.
    EXPECT_EQ(client.count("LockSourceFile top.sch"), 1);
    EXPECT_EQ(client.count("UnlockSourceFile top.sch"), 1);
}

TEST_F(EngineOperations, CollisionAnswers) {
    struct answerCase {
        Status::eType answer;
        std::string expectFile;  // what dest holds afterwards under the name given
        std::string name;
    } cases[] = {
        {Status::Keep, "old", "top.sch"},
        {Status::Overwrite, "*version 9.1\ntop\n", "top.sch"},
        {Status::Rename, "*version 9.1\ntop\n", "renamed.sch"},  // a name without extension gets the source's
    };
    // Each round rebuilds the destination with "old" in the way, because the round before may have
    // overwritten it or added renamed.sch. The workspace is opened anew as well, so no selection
    // is carried over.
    for (const answerCase& c : cases) {
        fs::remove_all(dest);
        sandbox.folder("dest");
        sandbox.file("dest/top.sch", "old");
        auto ws = open(src);
        select(ws.get(), {"top.sch"});
        scriptedClient client;
        client.renameDir = dest;
        client.renameName = "renamed";
        bool asked = false;
        client.answer = [&](const callBackRecord& r) {
            // The answer under test is given once and any later question gets Okay, so the outcome
            // rests on that single answer.
            if (is(r, DME_callBackAction::FileExistsAtDestination) && !asked) {
                asked = true;
                return c.answer;
            }
            return Status::Okay;
        };
        ws->copySelected(&client, dest.c_str(), &options);
        EXPECT_TRUE(client.has("FileExistsAtDestination top.sch")) << c.answer;
        EXPECT_EQ(sandbox.read("dest/" + c.name), c.expectFile) << c.answer;
        // Rename must leave the file that was in the way untouched, so two files are checked here:
        // renamed.sch with the source's text and top.sch with the old one.
        if (c.answer == Status::Rename) EXPECT_EQ(sandbox.read("dest/top.sch"), "old");
        if (c.answer == Status::Keep) EXPECT_FALSE(client.has("CopyingFile top.sch"));
    }
}

// Both items come from outside the workspace folder, so their own folders a and b are not rebuilt
// under the destination, and both are planned for dest/same.txt. The clash is between two sources
// of one run, which is a different question from a file already on disk.
TEST_F(EngineOperations, TwoFilesForOnePlaceAndAClientThatNeverSettles) {
    sandbox.file("a/same.txt", "first");
    sandbox.file("b/same.txt", "second");
    auto ws = open(src);
    auto* dw = dynamic_cast<DesignWorkspace*>(ws.get());
    ws->deselectAll();
    dw->addItem((sandbox / "a/same.txt").c_str(), nullptr)->select();
    dw->addItem((sandbox / "b/same.txt").c_str(), nullptr)->select();

    // Overwrite is no answer to another planned file: the question comes back, up to the bound,
    // and then the second file is left out.
    scriptedClient stubborn;
    stubborn.answer = [](const callBackRecord& r) {
        return is(r, DME_callBackAction::OtherFileGoingHere) ? Status::Overwrite : Status::Okay;
    };
    ws->copySelected(&stubborn, dest.c_str(), &options);
    // The exact count matters: fewer would give up on the client too early, more would let a
    // client that repeats itself hold the run for longer than the limit.
    EXPECT_EQ(stubborn.count("OtherFileGoingHere same.txt"), collisionQuestionLimit);
    EXPECT_EQ(sandbox.read("dest/same.txt"), "first");
    EXPECT_EQ(stubborn.log.back(), "FinishedCopy");

    // Rename settles it; the new name without extension gets the source's. (The finished copy
    // let go of the outside items, so they are named again.)
    fs::remove_all(dest);
    dw->addItem((sandbox / "a/same.txt").c_str(), nullptr)->select();
    dw->addItem((sandbox / "b/same.txt").c_str(), nullptr)->select();
    scriptedClient renaming;
    renaming.renameDir = dest;
    renaming.renameName = "other";
    renaming.answer = [](const callBackRecord& r) {
        return is(r, DME_callBackAction::OtherFileGoingHere) ? Status::Rename : Status::Okay;
    };
    ws->copySelected(&renaming, dest.c_str(), &options);
    // One question is enough, as dest/other.txt is neither planned for another file nor present on
    // disk.
    EXPECT_EQ(renaming.count("OtherFileGoingHere same.txt"), 1);
    EXPECT_EQ(sandbox.read("dest/same.txt"), "first");
    EXPECT_EQ(sandbox.read("dest/other.txt"), "second");
}

TEST_F(EngineOperations, TargetPathsOf259CharactersAreTooLong) {
    for (std::size_t length : {std::size_t{258}, std::size_t{259}}) {
        fs::remove_all(dest);
        // dest + "/" + name of the wanted total length.
        const std::string name = std::string(length - dest.size() - 1 - 4, 'n') + ".txt";
        // With a dest of 40 characters and a length of 258, the name is 213 times "n" plus ".txt",
        // 217 in all, and 40 + 1 + 217 gives 258. The subtraction is unsigned, so dest must stay
        // short enough to leave room for the name. The source path is two characters shorter than
        // the target, "ws" against "dest", so the target is the one that meets the limit.
        sandbox.file("ws/" + name, "x");
        auto ws = open(src);
        select(ws.get(), {name});
        scriptedClient client;
        ws->copySelected(&client, dest.c_str(), &options);
        EXPECT_EQ(client.has("FilenameTooLong " + name), length == 259) << length;
        EXPECT_EQ(fs::exists(dest + "/" + name), length == 258) << length;
        fs::remove(src + "/" + name);
    }
}

TEST_F(EngineOperations, MoveDeletesSourcesOnlyAfterEveryCopySucceeded) {
    // One target cannot be written (a folder stands in its place): nothing is deleted.
    sandbox.folder("dest/notes.txt");
    {
        auto ws = open(src);
        select(ws.get(), {"top.sch", "notes.txt"});
        scriptedClient client;
        // Overwrite takes the run past the question about the existing target, so that the failure
        // comes from the writing itself.
        client.answer = [](const callBackRecord& r) {
            return is(r, DME_callBackAction::FileExistsAtDestination) ? Status::Overwrite : Status::Okay;
        };
        ws->moveSelected(&client, dest.c_str(), &options);
        EXPECT_TRUE(client.has("CannotWriteFile notes.txt"));
        // A single failed file holds back the deletion of all sources, even of top.sch, which had
        // no obstacle. Deleting as the files are copied would leave a half-moved design.
        EXPECT_TRUE(client.has("FilesNotDeletedError"));
        EXPECT_FALSE(client.has("DeletingSourceFiles"));
        EXPECT_TRUE(fs::exists(src + "/top.sch"));
        EXPECT_TRUE(fs::exists(src + "/notes.txt"));
        EXPECT_EQ(client.log.back(), "FinishedMove");
    }
    // Everything copied: the sources go, except the one the client keeps; a read-only source
    // goes too.
    fs::remove_all(dest);
    chmod((src + "/notes.txt").c_str(), 0444);
    auto ws = open(src);
    select(ws.get(), {"top.sch", "notes.txt", "sub/inner.sch"});
    scriptedClient client;
    client.answer = [](const callBackRecord& r) {
        // The action is tested first, so the name is turned into a string for DeletingFile records
        // alone; other records may carry a null name, which std::string must not be given.
        return is(r, DME_callBackAction::DeletingFile) && std::string(r.fileName) == "inner.sch" ? Status::Keep
                                                                                                 : Status::Okay;
    };
    ws->moveSelected(&client, dest.c_str(), &options);
    EXPECT_TRUE(client.has("DeletingSourceFiles"));
    EXPECT_FALSE(fs::exists(src + "/top.sch"));
    EXPECT_FALSE(fs::exists(src + "/notes.txt"));
    EXPECT_TRUE(fs::exists(src + "/sub/inner.sch"));
    EXPECT_EQ(sandbox.read("dest/notes.txt"), "notes\n");
    EXPECT_EQ(sandbox.read("dest/sub/inner.sch"), "*version 9.1\ninner\n");
    // Every copy is reported as a copy.
    EXPECT_FALSE(client.has("MovingFile top.sch"));
    EXPECT_TRUE(client.has("CopyingFile top.sch"));
}

TEST_F(EngineOperations, CancelAtTheStartCopiesNothing) {
    auto ws = open(src);
    select(ws.get(), {"top.sch"});
    scriptedClient client;
    // Cancel is the reply to every record, the opening one included. The closing record is still
    // sent, so a client can rely on it to end its display.
    client.answer = [](const callBackRecord&) { return Status::Cancel; };
    ws->copySelected(&client, dest.c_str(), &options);
    EXPECT_FALSE(fs::exists(dest + "/top.sch"));
    EXPECT_EQ(client.log.back(), "FinishedCopy");
}

TEST_F(EngineOperations, ArchiveAndRestoreThroughPrivateFolders) {
    // A leftover of another run with the old fixed name is not touched.
    const std::string leftover = sandbox.folder("tmp/KBR1.TMP");
    sandbox.file("tmp/KBR1.TMP/keep.txt", "someone else's");
    auto ws = open(src);
    select(ws.get(), {"top.sch", "sub/inner.sch", "notes.txt"});
    const std::string archivePath = sandbox / "design.arc";
    scriptedClient client;
    ws->archiveSelected(&client, archivePath.c_str(), &options);
    EXPECT_TRUE(client.has("WritingArchive"));
    EXPECT_TRUE(client.has("DoneWritingArchive"));
    EXPECT_EQ(client.log.back(), "FinishedArchive");
    ASSERT_TRUE(fs::exists(archivePath));

    // Restores into a folder this test has not made, so the files found there can only come from
    // the archive.
    auto target = open(sandbox / "restored");
    scriptedClient restoring;
    target->restoreArchive(&restoring, archivePath.c_str(), &options);
    EXPECT_TRUE(restoring.has("ReadingArchive"));
    EXPECT_TRUE(restoring.has("DoneReadingArchive"));
    EXPECT_EQ(restoring.log.back(), "FinishedRestore");
    EXPECT_EQ(sandbox.read("restored/top.sch"), "*version 9.1\ntop\n");
    EXPECT_EQ(sandbox.read("restored/sub/inner.sch"), "*version 9.1\ninner\n");
    EXPECT_EQ(sandbox.read("restored/notes.txt"), "notes\n");

    // Only the leftover remains in the temporary folder: both runs removed their own folders.
    std::vector<std::string> inTemp;
    for (const auto& e : fs::directory_iterator(sandbox.tempFolder())) inTemp.push_back(e.path().filename());
    EXPECT_EQ(inTemp, std::vector<std::string>{"KBR1.TMP"});
    EXPECT_EQ(sandbox.read("tmp/KBR1.TMP/keep.txt"), "someone else's");

    // A restored file meeting one of the workspace asks; a damaged archive changes nothing.
    scriptedClient again;
    target->restoreArchive(&again, archivePath.c_str(), &options);
    EXPECT_TRUE(again.has("FileExistsAtDestination top.sch"));
    sandbox.file("bad.arc", "Something Else Entirely, 44 bytes or more......");
    // The restore before left the archive's own text here, so a wrongful overwrite could not be
    // seen. The new text makes one visible.
    sandbox.file("restored/top.sch", "changed");
    scriptedClient bad;
    target->restoreArchive(&bad, (sandbox / "bad.arc").c_str(), &options);
    EXPECT_TRUE(bad.has("Arch_AHeaderReadError"));
    EXPECT_FALSE(bad.has("CopyingFile top.sch"));
    EXPECT_EQ(sandbox.read("restored/top.sch"), "changed");
}

TEST_F(EngineOperations, KilledRunsLeaveNoWorkFoldersForTheNext) {
    // A process that has ended: its pid names no process now.
    const pid_t child = ::fork();
    // _exit and not exit: the child is a copy of the test process and must not run its exit
    // handlers or flush its buffered output a second time.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    // The wait also reaps the child. Until then its id would still belong to a zombie process and
    // would not count as free.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = "KBR." + std::to_string(child) + ".aB3dE9";
    // The parent of the test process stands for another run still at work: its id is in use, yet
    // is not the test's own. The folder name is KBR, the id and six characters, for example
    // KBR.4242.aB3dE9, and the id decides whether the folder may go.
    const std::string live = "KBR." + std::to_string(::getppid()) + ".xY7zQ2";
    sandbox.file("tmp/" + dead + "/top.sch", "left by a killed run");
    sandbox.file("tmp/" + live + "/top.sch", "a run going on");
    sandbox.file("tmp/KBR.notanumber/keep.txt", "not ours");

    auto ws = open(src);
    select(ws.get(), {"top.sch"});
    scriptedClient client;
    ws->archiveSelected(&client, (sandbox / "design.arc").c_str(), &options);
    EXPECT_TRUE(client.has("DoneWritingArchive"));
    EXPECT_FALSE(fs::exists(sandbox / ("tmp/" + dead)));
    EXPECT_TRUE(fs::exists(sandbox / ("tmp/" + live + "/top.sch")));
    EXPECT_TRUE(fs::exists(sandbox / "tmp/KBR.notanumber/keep.txt"));

    // A restore clears them too.
    sandbox.file("tmp/" + dead + "/top.sch", "left by a killed restore");
    auto target = open(sandbox / "restored");
    scriptedClient restoring;
    target->restoreArchive(&restoring, (sandbox / "design.arc").c_str(), &options);
    EXPECT_TRUE(restoring.has("DoneReadingArchive"));
    EXPECT_FALSE(fs::exists(sandbox / ("tmp/" + dead)));
}

TEST_F(EngineOperations, ARestoreBringsBackFilesAtAnyDepth) {
    // Seventy folders down, which an archive's names still hold.
    std::string deep = "tree";
    // Ends as "tree" followed by seventy times "/d", 144 characters, to which the file name adds
    // eight more.
    for (int i = 0; i < 70; ++i) deep += "/d";
    sandbox.file(deep + "/far.txt", "far down");
    sandbox.file("tree/near.txt", "near");
    archiveFile packed;
    ASSERT_EQ(createArchive(packed, (sandbox / "tree").c_str(), (sandbox / "deep.arc").c_str(), nullptr), archOk);
    auto target = open(sandbox / "restored");
    scriptedClient client;
    target->restoreArchive(&client, (sandbox / "deep.arc").c_str(), &options);
    EXPECT_EQ(client.log.back(), "FinishedRestore");
    EXPECT_EQ(sandbox.read("restored/near.txt"), "near");
    // Names in the archive are relative to the packed folder, so substr(4) drops the leading
    // "tree" and keeps "/d/d" and the rest.
    EXPECT_EQ(sandbox.read("restored" + deep.substr(4) + "/far.txt"), "far down");
}

TEST_F(EngineOperations, NamesWithLineFeedsAndControlBytesAreCopiedAndShownEscaped) {
    // The hex escape ends at the dot, which is no hex digit, so the name holds a single control
    // byte there.
    const std::string odd = "two\nlines\x1b.txt";
    sandbox.file("ws/" + odd, "odd name");
    struct step {
        const char* operation;
    } steps[] = {{"copy"}, {"move"}, {"restore"}};
    for (const step& s : steps) {
        SCOPED_TRACE(s.operation);
        fs::remove_all(dest);
        // Written again for each step, since the move takes the source away.
        sandbox.file("ws/" + odd, "odd name");
        auto ws = open(src);
        select(ws.get(), {odd});
        scriptedClient client;
        std::vector<std::string> messages;
        client.answer = [&](const callBackRecord& r) {
            messages.push_back(r.message ? r.message : "");
            return Status::Okay;
        };
        const std::string std_op = s.operation;
        if (std_op == "copy") {
            ws->copySelected(&client, dest.c_str(), &options);
        } else if (std_op == "move") {
            ws->moveSelected(&client, dest.c_str(), &options);
            EXPECT_FALSE(fs::exists(src + "/" + odd));
        } else {
            // One client serves both the archive and the restore, so the messages of both halves
            // are checked below.
            ws->archiveSelected(&client, (sandbox / "odd.arc").c_str(), &options);
            auto target = open(dest);
            target->restoreArchive(&client, (sandbox / "odd.arc").c_str(), &options);
        }
        EXPECT_EQ(sandbox.read("dest/" + odd), "odd name");
        bool named = false;
        for (const std::string& m : messages) {
            // Neither raw byte may reach a message, where it would break the line or steer a
            // terminal. The search after it looks for the escaped spelling, a backslash and a
            // letter, so that leaving the name out does not pass either.
            EXPECT_EQ(m.find_first_of("\n\x1b"), std::string::npos) << m;
            named = named || m.find("two\\nlines\\x1b.txt") != std::string::npos;
        }
        EXPECT_TRUE(named) << ::testing::PrintToString(client.log);
    }
}

TEST(EngineArchiveActions, EveryResultHasItsReport) {
    // The flag tells writing from reading: the same 0 ends in DoneWritingArchive with true and in
    // DoneReadingArchive with false.
    EXPECT_EQ(archiveResultAction(0, true), DME_callBackAction::DoneWritingArchive);
    EXPECT_EQ(archiveResultAction(0, false), DME_callBackAction::DoneReadingArchive);
    EXPECT_EQ(archiveResultAction(-13, false), DME_callBackAction::Arch_AHeaderReadError);
    EXPECT_EQ(archiveResultAction(-5, false), DME_callBackAction::Arch_ExplodeError);
    EXPECT_EQ(archiveResultAction(-22, false), DME_callBackAction::Arch_ArchOpenRError);
    EXPECT_EQ(archiveResultAction(-1, true), DME_callBackAction::Arch_SourceOpenError);
    EXPECT_EQ(archiveResultAction(-23, true), DME_callBackAction::ErrorWritingFile);
    EXPECT_EQ(archiveResultAction(7, false), DME_callBackAction::ErrorReadingFile);
}

}  // namespace

namespace {

// The names an archive holds, in its order.
std::vector<std::string> archivedNames(const std::string& archivePath, const std::string& into) {
    // Unpacks the archive and walks the result, so folders would be listed too. The target must be
    // new for each call, or files of an earlier archive would be counted with this one's.
    fs::create_directories(into);
    archiveFile unpacked;
    EXPECT_EQ(extractArchive(unpacked, archivePath.c_str(), into.c_str()), archOk);
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(into)) names.push_back(fs::relative(e.path(), into).string());
    // A directory walk has no fixed order; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Archived again and again into the workspace's own folder (where the archive command puts it),
// all the workspace's files are packed each time, never the archive the run replaces.
TEST_F(EngineOperations, AnArchiveOfAllWorkspaceFilesNeverHoldsItsPredecessor) {
    fs::copy_file(std::string(SUITE_TEST_FIXTURES) + "/starter/starter.sch", src + "/starter.sch");
    const std::string archivePath = src + "/ws.arc";
    std::uintmax_t firstSize = 0;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // Opened again in every run, so that from the second run on the workspace can find the
        // ws.arc left by the one before.
        auto ws = open(src);
        ws->deselectAll();
        ws->selectWorkspaceItems();
        scriptedClient client;
        ws->archiveSelected(&client, archivePath.c_str(), &options);
        ASSERT_TRUE(client.has("DoneWritingArchive"));
        const std::vector<std::string> names = archivedNames(archivePath, sandbox / ("unpacked" + std::to_string(run)));
        // Neither ws.arc nor sub/inner.sch appears: this selection takes the files at the top of
        // the workspace and does not go down into subfolders.
        EXPECT_EQ(names, (std::vector<std::string>{"notes.txt", "starter.sch", "top.sch"}));
        if (run == 0) firstSize = fs::file_size(archivePath);
        // The same files must give the same size each time; an archive that took in its
        // predecessor would grow with every run.
        EXPECT_EQ(fs::file_size(archivePath), firstSize);
    }
}

// An archive's folder met by a link among the destination's folders: the restore writes nothing
// through it, says which file it could not write, and restores the rest.
TEST_F(EngineOperations, ARestoreWritesNothingThroughALinkAmongTheDestinationsFolders) {
    sandbox.file("packed/sub/evil.txt", "landed outside");
    sandbox.file("packed/deeper/sub/far.txt", "also outside");
    fs::copy_file(std::string(SUITE_TEST_FIXTURES) + "/starter/starter.sch", sandbox / "packed/starter.sch");
    archiveFile packed;
    ASSERT_EQ(createArchive(packed, (sandbox / "packed").c_str(), (sandbox / "evil.arc").c_str(), nullptr), archOk);
    const std::string outside = sandbox.folder("outside");
    // A real folder, so that the second link sits below it and not at the top. A check of the
    // first folder level alone would miss that one.
    sandbox.folder("restored/deeper");
    fs::create_directory_symlink(outside, sandbox / "restored/sub");
    fs::create_directory_symlink(outside, sandbox / "restored/deeper/sub");
    auto target = open(sandbox / "restored");
    scriptedClient client;
    target->restoreArchive(&client, (sandbox / "evil.arc").c_str(), &options);
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(client.has("CannotWriteFile evil.txt"));
    EXPECT_TRUE(client.has("CannotWriteFile far.txt"));
    // The link itself must survive: replacing it with a folder would also keep the outside empty,
    // but would change the user's tree.
    EXPECT_TRUE(fs::is_symlink(sandbox / "restored/sub"));
    EXPECT_TRUE(fs::exists(sandbox / "restored/starter.sch"));
}
