// The file operations over two workspaces in the sandbox, with an interface that answers every
// question of the engine callback and a stand-in bridge and editor.
#include "workspace/manager/fileops.h"

#include "platform/ui/clipboard.h"
#include "platform/ui/responder.h"
#include "workspace/engine/fileitem.h"
#include "workspace/engine/library.h"
#include "workspace/manager/ipclink.h"
#include "workspace/manager/opdialogs.h"
#include "workspace/manager/settings.h"
#include "workspace/manager/trash.h"
#include "workspace/manager/treemodel.h"
#include "workspace/manager/tests/fakebridge.h"
#include "workspace/manager/tests/mgrtest.h"
#include "workspace/manager/tests/opfakes.h"
#include "workspace/engine/tests/handmadearchive.h"

#include <filesystem>

#include <functional>
#include <memory>

using namespace mgr;
namespace fs = std::filesystem;

namespace {

// Each test gets its own sandbox with two open workspaces: wksA, which holds a small design, and
// wksB, which mostly serves as the target. Questions from the engine go to the scripted ui, while
// dialogs and message boxes are answered by the responder.
class FileOps : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        responder = std::make_unique<ui::ScriptedResponder>();
        root = sandbox.path();
        // The design includes one file beside it and one outside the workspace, so a test can tell
        // local dependencies from outside ones.
        sandbox.file("wksA/top.cir", "* top\n.INCLUDE sub.cir\n.INCLUDE ../outside/ext.cir\nR1 1 2 10k\n");
        sandbox.file("wksA/sub.cir", "R2 2 0 1k\n");
        sandbox.file("wksA/notes.txt", "notes\n");
        sandbox.file("wksA/lib.slb", "");
        sandbox.file("outside/ext.cir", "R3 3 0 2k\n");
        sandbox.file("wksB/readme.txt", "b\n");
        // With both prompts off, editChoices answers from the settings without a dialog; the test
        // of the prompts switches them on again.
        settings().editConfirmLoc = 0;
        settings().editConfirmMove = 0;
        a = open("wksA");
        b = open("wksB");
        // The host keeps a plain pointer, so whatever is put here has to outlive the operations
        // that use it.
        host.callbackUi = &ui;
    }
    void TearDown() override {
        // The workspaces go first, while the ini context and the responder they were used with
        // still exist; the base class cleans up last.
        a.reset();
        b.reset();
        RemoveIniFileContext();
        responder.reset();
        ManagerTest::TearDown();
    }
    // A failed open is recorded but does not stop the test, so the result can be null. Tests that
    // add files to a workspace afterwards open it again, so that the new files have items.
    std::unique_ptr<workspace> open(const std::string& name) {
        DME_Status status;
        std::unique_ptr<workspace> ws(OpenWorkspace(status, (root + "/" + name).c_str()));
        EXPECT_NE(ws, nullptr);
        return ws;
    }
    // Looks the item up by its full path. A miss is recorded and null returned, so a caller that
    // dereferences the result needs its own ASSERT.
    fileItem* item(workspace* ws, const std::string& rel) {
        fileItem* i = ws->findItemByPath((root + "/" + rel).c_str());
        EXPECT_NE(i, nullptr) << rel;
        return i;
    }
    bool exists(const std::string& rel) { return fs::exists(root + "/" + rel); }

    std::unique_ptr<ui::ScriptedResponder> responder;
    std::string root;
    std::unique_ptr<workspace> a, b;
    ScriptedCallbackUi ui;
    OperationHost host;
};

}  // namespace

TEST_F(FileOps, CopyThenPasteCopiesWithDependenciesAndKeepsTheClipboard) {
    // The three values are the dependency level, checkpoints and outputs, in the order in which
    // the payload below lists them.
    settings().edit[editCopy] = ActionInclude{1, 0, 0};
    FileOperations opsA(a.get(), host);
    opsA.m_collectedItems = {item(a.get(), "wksA/top.cir")};
    int level = -1;
    // Both start as true, so the two zeros in the payload show that editChoices really wrote them.
    bool checkpoints = true, outputs = true;
    ASSERT_TRUE(opsA.editChoices(0, level, checkpoints, outputs));  // the options, no dialog
    EXPECT_EQ(level, 1);
    const std::string payload = opsA.copyToClipboard(level, checkpoints, outputs, false);
    // The payload is plain text, one value a line: source workspace, verb, level, checkpoints,
    // outputs, then the selected paths. The dependency sub.cir is not listed; it is found from the
    // level when the payload is pasted.
    EXPECT_EQ(payload, root + "/wksA\nCOPY\n1\n0\n0\n" + root + "/wksA/top.cir\n");
    EXPECT_EQ(clipboardPayload(0), payload);

    FileOperations opsB(b.get(), host);
    // The 1 reports a paste that was carried out, not a number of files: sub.cir arrives along
    // with top.cir.
    EXPECT_EQ(opsB.pasteItems(clipboardPayload(0), false, false), 1);
    EXPECT_EQ(sandbox.read("wksB/sub.cir"), "R2 2 0 1k\n");
    EXPECT_TRUE(exists("wksB/top.cir"));
    EXPECT_TRUE(exists("wksA/top.cir"));
    EXPECT_EQ(clipboardPayload(0), payload);  // a copy can be pasted again
    EXPECT_TRUE(opsB.lastOutcome().ran);
    EXPECT_FALSE(opsB.lastOutcome().cancelled);
    // A copy opens its progress window with 174, where a cut uses 175.
    EXPECT_TRUE(ui.progressLog.front() == "open 174");
}

TEST_F(FileOps, CutThenPasteMovesAndEmptiesTheClipboard) {
    settings().edit[editCut] = ActionInclude{0, 0, 0};
    FileOperations opsA(a.get(), host);
    opsA.m_collectedItems = {item(a.get(), "wksA/notes.txt")};
    int level = -1;
    bool checkpoints = false, outputs = false;
    ASSERT_TRUE(opsA.editChoices(1, level, checkpoints, outputs));
    const std::string payload = opsA.copyToClipboard(level, checkpoints, outputs, true);
    // The verb is followed directly by the level, here 0, so the file moves without dependencies.
    EXPECT_NE(payload.find("\nCUT\n0\n"), std::string::npos);

    FileOperations opsB(b.get(), host);
    EXPECT_EQ(opsB.pasteItems(clipboardPayload(0), false, false), 1);
    EXPECT_EQ(sandbox.read("wksB/notes.txt"), "notes\n");
    EXPECT_FALSE(exists("wksA/notes.txt"));
    // The source file is gone after the move, so a second paste could find nothing; the clipboard
    // is emptied, and the empty text then makes pasteItems return 0.
    EXPECT_EQ(clipboardPayload(0), "");
    EXPECT_EQ(opsB.pasteItems(clipboardPayload(0), false, false), 0);  // nothing left to paste
    EXPECT_TRUE(ui.progressLog.front() == "open 175");
}

TEST_F(FileOps, CutConfirmationAndIncludePromptFromTheDialogs) {
    settings().editConfirmMove = 1;
    settings().editConfirmLoc = 1;
    // Level 1 with checkpoints and without outputs. The variables below start with other values,
    // so the results must come from these settings by way of the dialog.
    settings().edit[editCut] = ActionInclude{1, 1, 0};
    FileOperations ops(a.get(), host);
    // Dialog 162 asks whether to move the files at all, and 144 asks what to include. OK with the
    // check box cleared also switches off the first question for later cuts.
    responder->onDialog("#162").check(1088, BST_UNCHECKED).press(IDOK);  // "show again" cleared
    responder->onDialog("#144").press(IDOK);
    int level = -1;
    bool checkpoints = false, outputs = true;
    ASSERT_TRUE(ops.editChoices(1, level, checkpoints, outputs));
    EXPECT_EQ(level, 1);
    EXPECT_TRUE(checkpoints);
    EXPECT_FALSE(outputs);
    EXPECT_EQ(settings().editConfirmMove, 0);
    // Just the move question was switched off; the include prompt stays on and appears again for
    // the copy below.
    EXPECT_EQ(settings().editConfirmLoc, 1);
    // Cancel in the include prompt makes editChoices return false, upon which a caller must not go
    // on to fill the clipboard.
    responder->onDialog("#144").press(IDCANCEL);
    EXPECT_FALSE(ops.editChoices(0, level, checkpoints, outputs));
    EXPECT_TRUE(responder->unused().empty());
}

TEST_F(FileOps, ADropPastesWithTheReceiversLevelAndCanBeForcedToAMove) {
    // A drop takes its level from the receiver's settings and not from the payload, so both
    // actions are set to 0 to keep dependencies out.
    settings().edit[editCopy] = ActionInclude{0, 0, 0};
    settings().edit[editCut] = ActionInclude{0, 0, 0};
    ClipPayload drag;
    drag.sourceWorkspace = root + "/wksA";
    drag.paths = {root + "/wksA/sub.cir"};
    FileOperations opsB(b.get(), host);
    // The first true marks the payload as a drop and the second forces a move, which is why
    // sub.cir disappears from wksA although nothing here asks for a cut.
    EXPECT_EQ(opsB.pasteItems(buildClipPayload(drag), true, true), 1);
    EXPECT_TRUE(exists("wksB/sub.cir"));
    EXPECT_FALSE(exists("wksA/sub.cir"));

    // Dropped files from a file manager come from the first file's folder.
    EXPECT_EQ(opsB.addFiles(root + "/outside/ext.cir\n", 0), 1);
    // The added file arrives in wksB while its source stays, so this way of adding copies.
    EXPECT_TRUE(exists("wksB/ext.cir"));
    EXPECT_TRUE(exists("outside/ext.cir"));
    // Text that is not in the payload format is turned down with 0.
    EXPECT_EQ(opsB.pasteItems("no payload", false, false), 0);
}

TEST_F(FileOps, LocalizeReplacesTheDesignByItsRewrittenCopy) {
    FileOperations ops(a.get(), host);
    fileItem* design = item(a.get(), "wksA/top.cir");
    ASSERT_NE(design, nullptr);
    // The tree asks a design for its dependencies when it shows them; that makes their items.
    dummyCallback quiet;
    // The caller owns the returned list and deletes it. The items made on the way stay with the
    // workspace, and without this call the lookup of ext.cir below would find none.
    delete design->getDependencies(&quiet, nullptr);
    fileItem* outside = item(a.get(), "outside/ext.cir");
    ASSERT_NE(outside, nullptr);
    // The file has an item because the design refers to it, yet it still counts as outside until
    // it is localized.
    EXPECT_FALSE(outside->isInWorkspace());
    ASSERT_TRUE(ops.localizeSelection(design, {outside}));
    EXPECT_EQ(sandbox.read("wksA/ext.cir"), "R3 3 0 2k\n");
    const std::string text = sandbox.read("wksA/top.cir");
    // The include has to name the local copy now. Both checks are needed: the old path must be
    // gone, and the file name must still be there.
    EXPECT_EQ(text.find("../outside"), std::string::npos) << text;
    EXPECT_NE(text.find("ext.cir"), std::string::npos) << text;
    // Searching backwards from position 0 can match just at the start, so this tests that the text
    // still begins with its first line.
    EXPECT_EQ(text.rfind("* top\n", 0), 0u);
    // No entry whose name starts with _dm may remain in the folder once the rewritten design is in
    // place.
    for (const auto& e : fs::directory_iterator(root + "/wksA"))
        EXPECT_NE(e.path().filename().string().rfind("_dm", 0), 0u) << e.path();
    EXPECT_TRUE(exists("outside/ext.cir"));
    EXPECT_EQ(ui.confirmRequests.size(), 0u);  // the copy onto itself asked nothing
}

TEST_F(FileOps, ArchiveAndRestore) {
    FileOperations ops(a.get(), host);
    copyOptions options{DME_localizeEnum::IncludeLocal, false, false};
    const std::string archive = root + "/wksA.ma";
    // Operation 3 archives, and the 0 after it takes the whole workspace, so m_collectedItems can
    // stay empty.
    const OperationOutcome made = ops.workspaceOperation(3, 0, options, archive);
    EXPECT_TRUE(made.ran);
    EXPECT_FALSE(made.errors);
    ASSERT_TRUE(exists("wksA.ma"));

    sandbox.folder("restored");
    std::unique_ptr<workspace> target = open("restored");
    FileOperations restore(target.get(), host);
    // The archive is unpacked into the folder of the workspace the operations were made for, which
    // is why an empty one is opened first.
    EXPECT_FALSE(restore.restoreFromArchive(archive).cancelled);
    EXPECT_EQ(sandbox.read("restored/sub.cir"), "R2 2 0 1k\n");
    EXPECT_EQ(sandbox.read("restored/notes.txt"), "notes\n");

    // Cancelled from the progress window: no archive is left behind.
    ui.pressCancel = true;
    const std::string second = root + "/second.ma";
    const OperationOutcome cancelled = ops.workspaceOperation(3, 0, options, second);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(exists("second.ma"));
}

// An archive is put in place whole or not at all: a run cancelled from the progress window, or one
// in which a file could not be taken (a line past the scanners' limit), leaves the archive made
// before under that name byte for byte.
TEST_F(FileOps, ACancelledOrFailedArchiveKeepsTheEarlierArchive) {
    FileOperations ops(a.get(), host);
    copyOptions options{DME_localizeEnum::IncludeLocal, false, false};
    const std::string archive = root + "/wksA.ma";
    ASSERT_FALSE(ops.workspaceOperation(3, 0, options, archive).errors);
    // The bytes of the first good archive are the yardstick for both runs below.
    const std::string before = sandbox.read("wksA.ma");
    ASSERT_FALSE(before.empty());
    // Each case prepares its own obstacle just before its run. The long line has 1048576 + 10 =
    // 1048586 characters, a little more than the scanners accept.
    const struct {
        const char* what;
        std::function<void()> arrange;
    } runs[] = {
        {"cancelled", [this] { ui.pressCancel = true; }},
        {"a file that cannot be taken",
         [this] { sandbox.file("wksA/top.cir", "* top\n" + std::string((1u << 20) + 10, 'x') + "\n"); }},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        run.arrange();
        ops.workspaceOperation(3, 0, options, archive);
        ASSERT_TRUE(exists("wksA.ma"));
        // Comparing the whole content, and not just checking that the file exists, also catches an
        // archive that was cut short or written anew.
        EXPECT_EQ(sandbox.read("wksA.ma"), before);
    }
    // Nothing of the runs is left beside it.
    for (const auto& e : fs::directory_iterator(root))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A restore never writes through a link it finds in the destination: the question names the link
// and where it leads, shows the path as it is spelt, and Yes puts the restored file in the link's
// place while the file it led to stays as it was.
TEST_F(FileOps, ARestoreReplacesALinkInTheDestinationAndSaysSo) {
    FileOperations ops(a.get(), host);
    copyOptions options{DME_localizeEnum::IncludeLocal, false, false};
    const std::string archive = root + "/wksA.ma";
    ASSERT_FALSE(ops.workspaceOperation(3, 0, options, archive).errors);
    // The path returned here serves both as the target of the link and as the text the question
    // must show.
    const std::string victim = sandbox.file("Elsewhere/Victim.cir", "victim\n");
    sandbox.folder("Restored");
    // The link has the name of a file in the archive, so restoring sub.cir runs straight into it.
    fs::create_symlink(victim, root + "/Restored/sub.cir");
    std::unique_ptr<workspace> target = open("Restored");
    // The real dialogs replace the scripted interface here, because the wording the user sees is
    // what is being tested.
    std::unique_ptr<CallbackUi> dialogs = makeDialogCallbackUi();
    host.callbackUi = dialogs.get();
    auto textOf = [](HWND dlg, int id) {
        char b[4096] = {};
        GetDlgItemText(dlg, id, b, sizeof b);
        return std::string(b);
    };
    std::string message, size, where;
    // The texts are collected in a step before the button press, as the dialog's controls are gone
    // once it has closed.
    responder->onDialog("#501")
        .call([&](HWND dlg) {
            message = textOf(dlg, IDC_CB_MESSAGE) + " " + textOf(dlg, IDC_CB_LINE1);
            size = textOf(dlg, IDC_CB_SIZE_OLD);
            where = textOf(dlg, IDC_CB_WHERE_OLD);
        })
        .press(kConfirmButtons[0]);
    FileOperations restore(target.get(), host);
    EXPECT_FALSE(restore.restoreFromArchive(archive).cancelled);
    EXPECT_TRUE(responder->unused().empty());
    // Had the restore written through the link, this file would now hold the text of sub.cir.
    EXPECT_EQ(sandbox.read("Elsewhere/Victim.cir"), "victim\n");
    // is_symlink looks at the entry itself and does not follow it, so this shows that a plain file
    // has taken the link's place.
    EXPECT_FALSE(fs::is_symlink(root + "/Restored/sub.cir"));
    EXPECT_EQ(sandbox.read("Restored/sub.cir"), "R2 2 0 1k\n");
    EXPECT_NE(message.find("link"), std::string::npos) << message;
    EXPECT_NE(message.find(victim), std::string::npos) << message;
    EXPECT_EQ(size, "a link to '" + victim + "'");
    EXPECT_EQ(where, "'" + root + "/Restored/sub.cir'");
}

// Workspace > Archive into the workspace's own folder, where an earlier archive run was killed
// while it wrote: what that run left (its hidden unfinished file) is neither packed into the new
// archive nor left beside it.
TEST_F(FileOps, AnArchiveNeitherPacksNorKeepsWhatAKilledArchiveLeft) {
    // The leftover must carry the id of a process that has ended, so that it is recognised as
    // abandoned and not taken for the file of an archive run still at work.
    const pid_t ended = endedProcessId();
    ASSERT_GT(ended, 0);
    // The name is built from the archive's name, the process id and a further part. It belongs to
    // wksA.ma while the new archive is fresh.ma, so the clean-up must not depend on both having
    // the same name.
    const std::string left = ".wksA.ma." + std::to_string(ended) + ".UV12PQ34.tmp";
    sandbox.file("wksA/" + left, std::string(20000, 'u'));
    a = open("wksA");  // the workspace as a later start of the program reads it
    FileOperations ops(a.get(), host);
    copyOptions options{DME_localizeEnum::IncludeLocal, false, false};
    const OperationOutcome made = ops.workspaceOperation(3, 0, options, root + "/wksA/fresh.ma");
    EXPECT_FALSE(made.errors);
    ASSERT_TRUE(exists("wksA/fresh.ma"));
    // The leftover's name is searched for in the raw bytes of the new archive.
    EXPECT_EQ(sandbox.read("wksA/fresh.ma").find(left), std::string::npos) << "packed";
    EXPECT_FALSE(exists("wksA/" + left));
}

// A restore refuses an archive entry that would land outside the destination (climbing with "..",
// or absolute), and what the user is told names that entry; nothing of it is made.
TEST_F(FileOps, ARestoreRefusingAnEntryNamesIt) {
    sandbox.folder("Restored");
    std::unique_ptr<workspace> target = open("Restored");
    FakeViewer viewer;
    host.viewer = &viewer;
    // From the Restored folder the first entry would land one level up, in the sandbox root, and
    // the second ignores the destination altogether.
    for (const std::string entry : {"../escaped.cir", "/tmp/kelbor-absolute-entry.cir"}) {
        SCOPED_TRACE(entry);
        const std::string archive = sandbox.file("evil.ma", archiveNaming(entry));
        // Both records are emptied for each entry, so a message about the first cannot satisfy the
        // check for the second.
        ui.errorRequests.clear();
        viewer.messages.clear();
        FileOperations restore(target.get(), host);
        EXPECT_TRUE(restore.restoreFromArchive(archive).errors);
        // The entry may be named in an error box or in the viewer's messages; the test accepts
        // either, so the two are joined before the search.
        std::string told;
        for (const auto& [text, okOnly] : ui.errorRequests) told += text + "\n";
        for (const auto& m : viewer.messages) told += m.text + "\n";
        EXPECT_NE(told.find("'" + entry + "'"), std::string::npos) << told;
    }
    EXPECT_FALSE(exists("escaped.cir"));
    EXPECT_FALSE(fs::exists("/tmp/kelbor-absolute-entry.cir"));
}

TEST_F(FileOps, WorkspaceCopyAndMoveOfTheSelection) {
    FileOperations ops(a.get(), host);
    // Without dependencies just the selected file is taken, so sub.cir must not turn up in the
    // destination.
    copyOptions options{DME_localizeEnum::IncludeNone, false, false};
    ops.m_collectedItems = {item(a.get(), "wksA/notes.txt")};
    // Operation 0 copies and 1 moves; the second argument 1 limits the work to m_collectedItems.
    // The destination folder does not exist beforehand and is made by the operation.
    EXPECT_TRUE(ops.workspaceOperation(0, 1, options, root + "/copyDest").ran);
    EXPECT_TRUE(exists("copyDest/notes.txt"));
    EXPECT_FALSE(exists("copyDest/sub.cir"));
    ops.m_collectedItems = {item(a.get(), "wksA/notes.txt")};
    ops.workspaceOperation(1, 1, options, root + "/moveDest");
    EXPECT_TRUE(exists("moveDest/notes.txt"));
    EXPECT_FALSE(exists("wksA/notes.txt"));
}

TEST_F(FileOps, AClaimRefusedByAnotherHolderKeepsTheTarget) {
    FakeClaims claims;
    host.claims = &claims;
    // The claim is refused for the target path in wksB, although no file exists there yet.
    claims.held.insert(root + "/wksB/notes.txt");
    // The scripted answer to the question about the refused file: keep what the target has, which
    // here means that nothing is written.
    ui.confirms.push_back({kCodeUseExisting, ""});
    ClipPayload p;
    p.sourceWorkspace = root + "/wksA";
    p.level = 0;
    p.paths = {root + "/wksA/notes.txt", root + "/wksA/sub.cir"};
    FileOperations opsB(b.get(), host);
    // One refused file does not end the paste; sub.cir is still copied and the result remains 1.
    EXPECT_EQ(opsB.pasteItems(buildClipPayload(p), false, false), 1);
    EXPECT_FALSE(exists("wksB/notes.txt"));
    EXPECT_TRUE(exists("wksB/sub.cir"));
    bool askedLocked = false;
    // Mode 4 is the question for a target that is locked by another holder.
    for (const ConfirmRequest& r : ui.confirmRequests) askedLocked = askedLocked || r.mode == 4;
    EXPECT_TRUE(askedLocked);
}

TEST_F(FileOps, DeleteWithCheckpointsToTheTrash) {
    sandbox.file("wksA/amp.sch", "*version 16.6 1\n");
    sandbox.file("wksA/amp/chkpoint.001/amp.sch", "*version 16.6 1\n");
    sandbox.file("wksA/amp/chkpoint.001/amp.dsc", "first\n");
    sandbox.file("wksA/amp/chkpoint.002/amp.sch", "*version 16.6 1\n");
    // The workspace is read again so that the files written above have items.
    a = open("wksA");
    FileOperations ops(a.get(), host);
    ops.m_collectedItems = {item(a.get(), "wksA/amp.sch")};
    // The first true adds the checkpoints and the last one sends the files to the trash instead of
    // deleting them for good.
    EXPECT_EQ(ops.deleteFiles(0, true, false, false, true), AfterDelete::Refresh);
    EXPECT_TRUE(ops.failedDeletes().empty());
    EXPECT_FALSE(exists("wksA/amp.sch"));
    EXPECT_FALSE(exists("wksA/amp"));  // the emptied checkpoint folders and their parent
    EXPECT_TRUE(exists("wksA/top.cir"));

    // Each file is in the desktop's trash with the record a file manager restores it from.
    const std::string trash = trashFolderFor(root + "/wksA/top.cir");
    ASSERT_FALSE(trash.empty());
    // sandbox.read takes a path relative to the sandbox root, so the absolute trash path is
    // converted first.
    EXPECT_EQ(sandbox.read(fs::path(trash).lexically_relative(root).string() + "/files/amp.sch"), "*version 16.6 1\n");
    const std::string info =
        sandbox.read(fs::path(trash).lexically_relative(root).string() + "/info/amp.sch.trashinfo");
    // The record ends with the time of deletion, which differs from run to run, so just the text
    // up to it is compared.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + trashPathText(root + "/wksA/amp.sch") + "\nDeletionDate=", 0), 0u)
        << info;
    int trashed = 0;
    for (const auto& e : fs::directory_iterator(trash + "/files")) trashed += e.is_regular_file();
    // Three of the four files are called amp.sch: the design and one in each checkpoint. Without
    // unique names they would overwrite one another in the single files folder.
    EXPECT_EQ(trashed, 4);  // the design and the three checkpoint files (names made unique)
    // Moving files to the trash asks for no confirmation, unlike a permanent delete.
    EXPECT_TRUE(responder->boxes().empty());
}

TEST_F(FileOps, DeletePermanentlyAsksAndNoKeepsEverything) {
    FakeClaims claims;
    FakeBridge bridge;
    // Two applications are running under different ids, so that a notice about a deleted library
    // can be seen to reach both.
    bridge.running = {{"Draftworks", 11}, {"Larkspan", 22}};
    host.claims = &claims;
    FileOperations ops(a.get(), host);
    ops.m_collectedItems = {item(a.get(), "wksA/lib.slb"), item(a.get(), "wksA/notes.txt")};
    responder->onMessageBox(IDNO, "delete these 2 files");
    EXPECT_EQ(ops.deleteFiles(0, false, false, false, false), AfterDelete::Refresh);
    EXPECT_TRUE(exists("wksA/lib.slb"));
    EXPECT_TRUE(bridge.posts.empty());
    // The claims are taken before the question is asked, so No has to give them back: one release
    // for each of the two files.
    EXPECT_EQ(std::count_if(claims.log.begin(), claims.log.end(),
                            [](const std::string& l) { return l.rfind("release 3 ", 0) == 0; }),
              2);

    ops.m_collectedItems = {item(a.get(), "wksA/lib.slb")};
    responder->onMessageBox(IDYES, "delete this file from disk");
    ops.deleteFiles(0, false, false, false, false);
    EXPECT_FALSE(exists("wksA/lib.slb"));
    // The path is put in quotes inside the command, so that a path with spaces stays one argument.
    const std::string text = "LibraryDelete \"" + root + "/wksA/lib.slb\"";
    // The notice is posted after a library has been deleted; after No above, nothing was posted.
    EXPECT_EQ(bridge.posts, (std::vector<std::string>{"11:" + text, "22:" + text}));
    EXPECT_TRUE(responder->unused().empty());
}

TEST_F(FileOps, AFileHeldElsewhereStopsTheDelete) {
    FakeClaims claims;
    host.claims = &claims;
    claims.held.insert(root + "/wksA/notes.txt");
    FileOperations ops(a.get(), host);
    // The free file comes first on purpose. It survives as well, which shows that the claims are
    // settled for the whole selection before anything is deleted.
    ops.m_collectedItems = {item(a.get(), "wksA/sub.cir"), item(a.get(), "wksA/notes.txt")};
    responder->onMessageBox(IDOK, "in use by another application");
    EXPECT_EQ(ops.deleteFiles(0, false, false, false, true), AfterDelete::Nothing);
    EXPECT_TRUE(exists("wksA/sub.cir"));
    EXPECT_TRUE(exists("wksA/notes.txt"));
    // The claim on the refused file is released too, and that is the last thing logged.
    EXPECT_EQ(claims.log.back(), "release 3 " + root + "/wksA/notes.txt");
    EXPECT_TRUE(responder->unused().empty());
}

TEST_F(FileOps, FailedDeletionsAreReported) {
    FileOperations ops(a.get(), host);
    ops.m_collectedItems = {item(a.get(), "wksA/notes.txt"), item(a.get(), "wksA/sub.cir")};
    // The item has already been collected, so the delete still tries this path and fails on it.
    fs::remove(root + "/wksA/notes.txt");  // gone before the delete reaches it
    responder->onMessageBox(IDYES, "delete these 2 files");
    responder->onMessageBox(IDOK, "could not be deleted");
    ops.deleteFiles(0, false, false, false, false);
    // The list holds just the path that failed; the delete went on after it and removed sub.cir.
    EXPECT_EQ(ops.failedDeletes(), (std::vector<std::string>{root + "/wksA/notes.txt"}));
    EXPECT_FALSE(exists("wksA/sub.cir"));
    // The second box is the report, after the question, so the index below needs at least two
    // boxes.
    ASSERT_GE(responder->boxes().size(), 2u);
    EXPECT_NE(responder->boxes()[1].text.find(root + "/wksA/notes.txt"), std::string::npos);
    EXPECT_TRUE(responder->unused().empty());
}

TEST_F(FileOps, CancelAtAGlobalLibraryDeletesNothing) {
    // LIBPATH points at wksA and LIB1 names lib with the extension .slb, which together give
    // wksA/lib.slb and make it a global library.
    const std::string ini =
        sandbox.file("Kelbor.ini", "[KELBOR]\nLIBPATH=\"" + root + "/wksA\"\n[Part Libs]\nLIB1=lib [.slb]\n");
    sandbox.setEnv("KELBORINIPATH", ini);
    SetIniFileContext(ini.c_str(), nullptr);
    sandbox.file("wksA/amp.sch", "*version 16.6 1\n");
    sandbox.file("wksA/amp/chkpoint.001/amp.sch", "*version 16.6 1\n");
    // Reopened once the ini context and the design files are in place, so that the items are made
    // with both present.
    a = open("wksA");
    fileItem* lib = item(a.get(), "wksA/lib.slb");
    ASSERT_TRUE(isPartLib(lib));
    FileOperations ops(a.get(), host);
    // The design stands before the library, so its survival shows that the warning comes before
    // the first deletion and not when the library's turn comes.
    ops.m_collectedItems = {item(a.get(), "wksA/amp.sch"), lib};
    responder->onDialog("#176").press(IDCANCEL);
    EXPECT_EQ(ops.deleteFiles(0, true, false, false, true), AfterDelete::Nothing);
    EXPECT_TRUE(exists("wksA/amp.sch"));
    EXPECT_TRUE(exists("wksA/amp/chkpoint.001/amp.sch"));  // checkpoints stay too
    EXPECT_TRUE(exists("wksA/lib.slb"));

    // Skip leaves the library and deletes the rest.
    ops.m_collectedItems = {item(a.get(), "wksA/amp.sch"), item(a.get(), "wksA/lib.slb")};
    // Skip takes just the library out of the selection, where Cancel gives up the whole delete.
    responder->onDialog("#176").press(IDC_WARN_SKIP);
    ops.deleteFiles(0, false, false, false, true);
    EXPECT_FALSE(exists("wksA/amp.sch"));
    EXPECT_TRUE(exists("wksA/lib.slb"));
    EXPECT_TRUE(responder->unused().empty());
}

TEST_F(FileOps, DeletingTheLastFilesOffersToRemoveTheFolder) {
    FileOperations ops(b.get(), host);
    // This is the one file in wksB, so deleting it leaves the folder empty and brings up the offer
    // to remove it.
    ops.m_collectedItems = {item(b.get(), "wksB/readme.txt")};
    responder->onMessageBox(IDYES, "The directory is now empty");
    // With the folder gone there is nothing left to show, so the caller is told to close the
    // window; answering No leads to another result.
    EXPECT_EQ(ops.deleteFiles(0, false, false, false, true), AfterDelete::CloseWindow);
    EXPECT_FALSE(exists("wksB"));
    EXPECT_TRUE(responder->unused().empty());
}

TEST_F(FileOps, OpenWithToolSendsTheStartRequest) {
    FakeBridge bridge;
    fileItem* notes = item(a.get(), "wksA/sub.cir");
    // The ini key depends on the file's type, so it is asked from the item and used both for
    // writing the ini file and for the call.
    const char* key = notes->getFileType().getIniFileCommandString();
    ASSERT_NE(key, nullptr);
    const std::string ini = sandbox.file("Kelbor.ini", std::string("[KELBOR]\n") + key + "=/usr/bin/editor -w\n");
    std::string application;
    DWORD id = 0;
    EXPECT_EQ(openFileWithTool(key, notes->getPath(), ini, application, &id), toolDone);
    ASSERT_EQ(bridge.starts.size(), 1u);
    // The command is split after the program: the program is quoted on its own, and the file's
    // path follows the arguments from the ini file, here -w.
    EXPECT_EQ(bridge.starts[0], "\"/usr/bin/editor\" | -w " + root + "/wksA/sub.cir");
}

TEST_F(FileOps, DeletePermanentlyWithCheckpoints) {
    sandbox.file("wksA/amp.sch", "*version 16.6 1\n");
    sandbox.file("wksA/amp/chkpoint.001/amp.sch", "*version 16.6 1\n");
    sandbox.file("wksA/amp/chkpoint.001/amp.dsc", "first\n");
    a = open("wksA");
    FileOperations ops(a.get(), host);
    ops.m_collectedItems = {item(a.get(), "wksA/amp.sch")};
    // The question counts checkpoint files as well: the design plus two files in chkpoint.001 make
    // 3.
    responder->onMessageBox(IDYES, "delete these 3 files from disk");
    EXPECT_EQ(ops.deleteFiles(0, true, false, false, false), AfterDelete::Refresh);
    EXPECT_FALSE(exists("wksA/amp.sch"));
    EXPECT_FALSE(exists("wksA/amp"));
    // The trash is checked too, because a delete that moved the file there would pass the checks
    // above.
    EXPECT_FALSE(fs::exists(trashFolderFor(root + "/wksA/top.cir") + "/files/amp.sch"));  // gone for good
    EXPECT_TRUE(responder->unused().empty());
}

TEST_F(FileOps, WholeWorkspaceDeleteEmptiesTheFolderAndOffersToRemoveIt) {
    sandbox.file("wksB/notes.sch", "*version 16.6 1\n");
    sandbox.folder("wksB/sys_libs");  // the empty externals folder goes with the files
    b = open("wksB");
    FileOperations ops(b.get(), host);
    responder->onMessageBox(IDNO, "The directory is now empty");
    // The fourth argument takes the whole workspace, so no items are collected. After No the
    // emptied folder stays, and the caller has to rebuild its view and not close it.
    EXPECT_EQ(ops.deleteFiles(0, false, false, true, true), AfterDelete::Rebuild);
    EXPECT_TRUE(exists("wksB"));
    EXPECT_FALSE(exists("wksB/readme.txt"));
    EXPECT_FALSE(exists("wksB/notes.sch"));
    EXPECT_FALSE(exists("wksB/sys_libs"));
    EXPECT_TRUE(responder->unused().empty());
}
