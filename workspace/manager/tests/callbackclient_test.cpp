// The engine callback client's decisions, driven record by record through a scripted interface.
#include "workspace/manager/callbackclient.h"
#include "workspace/manager/opdialogs.h"

#include "workspace/engine/fileitem.h"
#include "workspace/engine/workspace.h"
#include "workspace/manager/tests/fakebridge.h"
#include "workspace/manager/tests/mgrtest.h"
#include "workspace/manager/tests/opfakes.h"

#include <filesystem>
#include <memory>

using namespace mgr;
namespace fs = std::filesystem;

namespace {

using A = DME_callBackAction;
using S = DME_callBackStatus;

// Fixture for the callback client tests. GoogleTest builds a new object for each TEST_F, so ui
// starts with empty answer queues and logs every time. A test queues answers in ui, hands a record
// to notify() and then reads the answer back from that same record.
class CallbackClient : public ManagerTest {
protected:
    // A record as an operation fills it: %1/%2 the source, %3/%4 the target.
    callBackRecord record(int action, const char* target = "a.sch", int current = 0, int total = 0) {
        // The source, the target and the other file sit in three different directories, so an
        // expected path such as '/dst/long.sch' also proves which pair of fields the client read.
        // current and total stay 0 unless a test sets them, which the client treats as an unknown
        // count.
        callBackRecord r;
        r.action = A(action);
        r.message = messageText;
        r.fileName = "a.sch";
        r.fileDir = "/src/";
        r.targetName = target;
        r.targetDir = "/dst/";
        r.otherName = "b.sch";
        r.otherDir = "/other/";
        r.current = current;
        r.total = total;
        return r;
    }
    // The same text is spelt out in the expected error box request and in the expected progress
    // status lines, so a change here has to be made there too.
    char messageText[32] = "the record's message";
    ScriptedCallbackUi ui;
};

// One record, the answer the user gives to it, and the outcome. The row does not say which dialog
// will be used; modeShown only tells whether it was the confirm dialog.
struct Row {
    const char* what;
    int action;
    int current, total;
    const char* target;
    int code;             // the scripted answer (confirm code, warning result or error box result)
    const char* newName;  // with a rename answer
    S::eType expected;
    const char* targetAfter;  // %3 after the answer
    int modeShown;            // the confirm dialog's mode, -1 when none was shown
};

}  // namespace

TEST_F(CallbackClient, DecisionTable) {
    // Mode 1 needs a known count with nothing left: 5 of 5 gives 1, while 2 of 5 and 0 of 0 both
    // give 0. A rename answer is completed before it is used, so "new" for target a.sch becomes
    // new.sch, but an empty new name turns into Keep and leaves the target name alone.
    const Row rows[] = {
        {"exists, count unknown: all six answers", A::FileExistsAtDestination, 0, 0, "a.sch", kCodeYes, "",
         S::Overwrite, "a.sch", 0},
        {"exists, one file left: three answers", A::FileExistsAtDestination, 5, 5, "a.sch", kCodeNo, "", S::Keep,
         "a.sch", 1},
        {"exists, several left", A::FileExistsAtDestination, 2, 5, "a.sch", kCodeNo, "", S::Keep, "a.sch", 0},
        {"rename without extension keeps .sch", A::FileExistsAtDestination, 0, 0, "a.sch", kCodeRename, "new",
         S::Rename, "new.sch", 0},
        {"rename with its own extension", A::FileExistsAtDestination, 0, 0, "a.sch", kCodeRename, "new.txt", S::Rename,
         "new.txt", 0},
        {"rename to nothing keeps the file", A::FileExistsAtDestination, 0, 0, "a.sch", kCodeRename, "", S::Keep,
         "a.sch", 0},
        {"the window closed", A::FileExistsAtDestination, 0, 0, "a.sch", kCodeClose, "", S::Cancel, "a.sch", 0},
        {"cancel code", A::FileExistsAtDestination, 0, 0, "a.sch", kCodeCancel, "", S::Cancel, "a.sch", 0},
        {"use existing", A::OtherFileGoingHere, 0, 0, "a.sch", kCodeUseExisting, "", S::Keep, "a.sch", 2},
        {"other file going here, rename", A::OtherFileGoingHere, 0, 0, "a.sch", kCodeRename, "b", S::Rename, "b.sch",
         2},
        {"name too long, renamed", A::FilenameTooLong, 0, 0, "long.sch", IDOK, "short", S::Rename, "short.sch", -1},
        {"name invalid, skipped", A::FilenameInvalid, 0, 0, "a:b.sch", kCodeSkip, "", S::Keep, "a:b.sch", -1},
        {"name invalid, cancelled", A::FilenameInvalid, 0, 0, "a:b.sch", IDCANCEL, "", S::Cancel, "a:b.sch", -1},
        {"name too long, empty name", A::FilenameTooLong, 0, 0, "long.sch", IDOK, "", S::Keep, "long.sch", -1},
        {"global library copy, continue", A::CopyingGlobalLibFile, 0, 0, "a.sch", IDOK, "", S::Okay, "a.sch", -1},
        {"global library copy, skip", A::CopyingGlobalLibFile, 0, 0, "a.sch", kCodeSkip, "", S::Keep, "a.sch", -1},
        {"global library move, cancel", A::MovingGlobalLibFile, 0, 0, "a.sch", IDCANCEL, "", S::Cancel, "a.sch", -1},
        {"cannot write, continue", A::CannotWriteFile, 0, 0, "a.sch", IDOK, "", S::Okay, "a.sch", -1},
        {"cannot delete, cancel", A::CannotDeleteFile, 0, 0, "a.sch", IDCANCEL, "", S::Cancel, "a.sch", -1},
        {"files not deleted: one OK button", A::FilesNotDeletedError, 0, 0, "a.sch", IDOK, "", S::Okay, "a.sch", -1},
        {"an error of another action", A::ErrorReadingFile, 0, 0, "a.sch", IDCANCEL, "", S::Cancel, "a.sch", -1},
        {"deleting a global library is fine", A::DeletingGlobalLibFile, 0, 0, "a.sch", 0, "", S::Okay, "a.sch", -1},
        {"a plain report asks nothing", A::BeginningCopy, 0, 0, "a.sch", 0, "", S::Okay, "a.sch", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The script and the client are new for each row because a cancel is remembered by the
        // client and would decide the rows after it.
        ScriptedCallbackUi script;
        // The same answer goes into all three queues, so whichever dialog the client opens finds
        // it.
        script.confirms.push_back({row.code, row.newName});
        script.warnings.push_back({row.code, row.newName});
        script.errors.push_back(row.code);
        CFileCallback cb(&script);
        callBackRecord r = record(row.action, row.target, row.current, row.total);
        cb.notify(r);
        EXPECT_EQ(r.answer.value(), S(row.expected).value());
        // The record carries a rename back to the operation: targetName itself is replaced. With
        // every other answer in the table it keeps the name it came with.
        EXPECT_STREQ(r.targetName, row.targetAfter);
        if (row.modeShown >= 0) {
            // A fatal check, because the next line indexes the vector and must not run when it is
            // empty.
            ASSERT_EQ(script.confirmRequests.size(), 1u);
            EXPECT_EQ(script.confirmRequests[0].mode, row.modeShown);
        } else {
            EXPECT_TRUE(script.confirmRequests.empty());
        }
        // Only a Cancel outcome marks the whole client as cancelled. Keep skips a single file and
        // lets the operation go on.
        EXPECT_EQ(cb.cancelled(), row.expected == S::Cancel);
    }
}

TEST_F(CallbackClient, QuestionTexts) {
    // No answers are queued in this test. It looks at what the client asks, not at what it does
    // with the reply, and one client serves all the records, so the request vectors grow from step
    // to step.
    CFileCallback cb(&ui);
    callBackRecord r = record(A::FilenameTooLong, "long.sch");
    cb.notify(r);
    ASSERT_EQ(ui.warnRequests.size(), 1u);
    EXPECT_EQ(ui.warnRequests[0].caption, "Error Processing File...");
    EXPECT_EQ(ui.warnRequests[0].okText, "&Rename");
    EXPECT_TRUE(ui.warnRequests[0].renameOnOk);
    EXPECT_EQ(ui.warnRequests[0].oldName, "long.sch");
    // Only the quoted path is looked for, so the rest of the wording may change. For a bad target
    // name it is the target path, while the global library question below names the source.
    EXPECT_NE(ui.warnRequests[0].text.find("'/dst/long.sch'"), std::string::npos);

    r = record(A::CopyingGlobalLibFile);
    cb.notify(r);
    EXPECT_EQ(ui.warnRequests[1].caption, "Warning");
    EXPECT_EQ(ui.warnRequests[1].okText, "&Copy");
    EXPECT_NE(ui.warnRequests[1].text.find("'/src/a.sch'"), std::string::npos);

    // The error boxes: actions 8 to 12 may go on or stop; the others only acknowledge.
    r = record(A::CannotReadFile);
    cb.notify(r);
    r = record(A::FilesNotDeletedCancel);
    cb.notify(r);
    ASSERT_EQ(ui.errorRequests.size(), 2u);
    // The pair holds the text and a flag that tells the two kinds of box apart: false for
    // CannotReadFile, true for FilesNotDeletedCancel.
    EXPECT_EQ(ui.errorRequests[0], std::make_pair(std::string("the record's message"), false));
    EXPECT_TRUE(ui.errorRequests[1].second);

    // The other file going to the same place is the one the question shows as existing.
    r = record(A::OtherFileGoingHere);
    cb.notify(r);
    ASSERT_EQ(ui.confirmRequests.size(), 1u);
    EXPECT_EQ(ui.confirmRequests[0].existingDir + ui.confirmRequests[0].existingName, "/other/b.sch");
    EXPECT_EQ(ui.confirmRequests[0].sourceDir + ui.confirmRequests[0].sourceName, "/src/a.sch");
}

TEST_F(CallbackClient, ToAllAnswersHoldForTheRestOfTheOperation) {
    CFileCallback cb(&ui);
    // A single answer is queued for two collisions. The second must be settled from what the
    // client remembered, which the request count of 1 confirms.
    ui.confirms.push_back({kCodeYesToAll, ""});
    callBackRecord r = record(A::FileExistsAtDestination);
    cb.notify(r);
    EXPECT_TRUE(r.answer == S::Overwrite);
    r = record(A::FileExistsAtDestination);
    cb.notify(r);
    EXPECT_TRUE(r.answer == S::Overwrite);
    EXPECT_EQ(ui.confirmRequests.size(), 1u);
    // Another file going to the same place is still asked about.
    ui.confirms.push_back({kCodeUseExisting, ""});
    r = record(A::OtherFileGoingHere);
    cb.notify(r);
    EXPECT_EQ(ui.confirmRequests.size(), 2u);
    EXPECT_TRUE(r.answer == S::Keep);

    ScriptedCallbackUi other;
    // The remembered answer belongs to the client object, so No To All needs a client of its own;
    // the first one would go on overwriting.
    CFileCallback keep(&other);
    other.confirms.push_back({kCodeNoToAll, ""});
    for (int i = 0; i < 3; ++i) {
        r = record(A::FileExistsAtDestination);
        keep.notify(r);
        EXPECT_TRUE(r.answer == S::Keep);
    }
    EXPECT_EQ(other.confirmRequests.size(), 1u);
}

TEST_F(CallbackClient, SelfCopyGoesToAFreshNameBesideTheSource) {
    // The trailing slash is needed: directory and name are joined without a separator, here and in
    // the expected temporary path below.
    const std::string dir = sandbox.path() + "/wks/";
    sandbox.file("wks/top.cir", "R1 1 0 1k\n");
    CFileCallback cb(&ui);
    cb.setSelfCopySource(dir + "TOP.CIR");  // compared without regard to case
    callBackRecord r = record(A::FileExistsAtDestination, "top.cir");
    // Source and target are now the same file, which makes this a copy onto itself. The record is
    // given pointers into dir, so dir must outlive its use.
    r.fileName = "top.cir";
    r.fileDir = dir.c_str();
    r.targetDir = dir.c_str();
    cb.notify(r);
    EXPECT_TRUE(r.answer == S::Rename);
    EXPECT_EQ(ui.asked(), 0);
    // After the rename selfCopySource() no longer returns the path that was set but the full path
    // of the temporary name, so the caller can find the copy afterwards.
    const std::string temporary = cb.selfCopySource();
    EXPECT_EQ(temporary, dir + r.targetName);
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(std::string(r.targetName).rfind("_dm", 0), 0u);
    EXPECT_FALSE(fs::exists(temporary));  // the name is free for the copy

    // Another source is an ordinary collision.
    CFileCallback plain(&ui);
    plain.setSelfCopySource(dir + "other.cir");
    r = record(A::FileExistsAtDestination, "top.cir");
    r.fileName = "top.cir";
    r.fileDir = dir.c_str();
    plain.notify(r);
    // Both clients share ui, so a count of 1 means that this collision was asked about and the
    // self copy before it was not.
    EXPECT_EQ(ui.confirmRequests.size(), 1u);
}

TEST_F(CallbackClient, ClaimsRetriesAndReleases) {
    FakeClaims claims;
    FakeViewer viewer;
    CFileCallback cb(&ui);
    cb.setClaims(&claims);
    cb.setViewerLink(&viewer);

    // A source held by another program: Retry after it let go goes on without a viewer message.
    claims.held.insert("/src/a.sch");
    ui.warnings.push_back({IDOK, ""});
    // The claim is dropped while the question is open, so the first attempt fails and the one
    // after Retry succeeds. A local struct cannot reach the variables of the test function, hence
    // the pointer member, which has to be set before the first notify().
    struct ReleasingUi : ScriptedCallbackUi {
        FakeClaims* claims = nullptr;
        WarnSkipAnswer warnSkip(const WarnSkipRequest& r) override {
            claims->held.clear();
            return ScriptedCallbackUi::warnSkip(r);
        }
    } releasing;
    releasing.claims = &claims;
    CFileCallback retry(&releasing);
    retry.setClaims(&claims);
    retry.setViewerLink(&viewer);
    callBackRecord r = record(A::LockSourceFile);
    retry.notify(r);
    EXPECT_TRUE(r.answer == S::Okay);
    ASSERT_EQ(releasing.warnRequests.size(), 1u);
    EXPECT_EQ(releasing.warnRequests[0].okText, "R&etry");
    EXPECT_NE(releasing.warnRequests[0].text.find("'/src/a.sch'"), std::string::npos);
    EXPECT_TRUE(viewer.messages.empty());

    // Still held: Skip keeps the file and tells the viewer; Cancel also counts as an error.
    claims.held.insert("/src/a.sch");
    ui.warnings = {{kCodeSkip, ""}};
    r = record(A::LockSourceFile);
    cb.notify(r);
    EXPECT_TRUE(r.answer == S::Keep);
    ASSERT_EQ(viewer.messages.size(), 1u);
    EXPECT_EQ(viewer.messages[0].text, "Cannot open 'a.sch' for input in '/src/'.");
    EXPECT_EQ(viewer.messages[0].severity, 2);
    EXPECT_EQ(viewer.messages[0].id, 6521);
    // The viewer message has severity 2, yet skipping the file leaves the error count at 0. The
    // counter follows the answer here, not the message.
    EXPECT_EQ(cb.m_sawErrors, 0);
    ui.warnings = {{IDCANCEL, ""}};
    r = record(A::LockSourceFile);
    cb.notify(r);
    EXPECT_TRUE(r.answer == S::Cancel);
    EXPECT_EQ(cb.m_sawErrors, 1);

    // A target held: the question in mode 4; Retry claims again, Use Existing keeps.
    ScriptedCallbackUi targetUi;
    FakeClaims targetClaims;
    CFileCallback target(&targetUi);
    target.setClaims(&targetClaims);
    targetClaims.held.insert("/dst/a.sch");
    // The target stays held throughout: the first claim fails and is answered with Retry, the
    // second fails too and is answered with Use Existing. That makes two questions and two logged
    // claims.
    targetUi.confirms = {{kCodeRetry, ""}, {kCodeUseExisting, ""}};
    r = record(A::LockTargetFile);
    target.notify(r);
    EXPECT_TRUE(r.answer == S::Keep);
    ASSERT_EQ(targetUi.confirmRequests.size(), 2u);
    EXPECT_EQ(targetUi.confirmRequests[0].mode, 4);
    EXPECT_EQ(std::count(targetClaims.log.begin(), targetClaims.log.end(), "claim 3 /dst/a.sch"), 2);

    // Releases name the source read-only and the target read-write.
    targetClaims.log.clear();
    r = record(A::UnlockSourceFile);
    target.notify(r);
    r = record(A::UnlockTargetFile);
    target.notify(r);
    EXPECT_EQ(targetClaims.log, (std::vector<std::string>{"release 1 /src/a.sch", "release 3 /dst/a.sch"}));

    // Without a bridge nothing is claimed and every claim succeeds.
    ScriptedCallbackUi quietUi;
    // setClaims() is not called on this client.
    CFileCallback unlinked(&quietUi);
    r = record(A::LockTargetFile);
    unlinked.notify(r);
    EXPECT_TRUE(r.answer == S::Okay);
    EXPECT_EQ(quietUi.asked(), 0);
}

TEST_F(CallbackClient, ViewerForwardingAndProgress) {
    // The first action of each severity that goes to the viewer and falls to the plain handling.
    int warning = -1, error = -1;
    for (int a = A::CannotFindSymbol; a < A::invalid; ++a) {
        const A action(a);
        // Left out are the actions with handling of their own, which would ask a question or
        // announce a library instead of only forwarding the message. The range test relies on the
        // order of the enumerators, and CannotFindPackage is let through although it lies inside
        // that range.
        if (!action.sendToMessageViewer() || a == A::Finished || a == A::DeletingFile || a == A::OverwritingFile ||
            (a >= A::DeletingGlobalLibFile && a <= A::FilenameInvalid && a != A::CannotFindPackage))
            continue;
        DME_severityLevel s;
        action.getSeverityLevel(s);
        if (s.value() == DME_severityLevel::Warning && warning < 0) warning = a;
        if (s.value() == DME_severityLevel::Error && error < 0) error = a;
    }
    ASSERT_GE(warning, 0);
    ASSERT_GE(error, 0);

    FakeViewer viewer;
    CFileCallback cb(&ui);
    cb.setViewerLink(&viewer);
    // The caption must be set before the window is shown, since it is passed along when the window
    // opens, as "open 174" shows.
    cb.setProgressCaption(174);
    cb.showProgress(true);
    EXPECT_EQ(ui.progressLog, (std::vector<std::string>{"open 174"}));

    // A total of 0 still gives the range 0 to 1, so the progress bar never gets an empty range.
    callBackRecord r = record(A::NumberOfFilesToProcess, "a.sch", 0, 0);
    cb.notify(r);
    // The position comes from current, giving "pos 3". The total of 9 in this record does not set
    // a new range.
    r = record(A::CopyingFile, "a.sch", 3, 9);
    cb.notify(r);
    r = record(warning);
    cb.notify(r);
    EXPECT_EQ(ui.progressLog, (std::vector<std::string>{"open 174", "range 0 1", "pos 0", "step 1", "pos 3",
                                                        "status the record's message", "status the record's message"}));
    // Three records were sent but only the warning reached the viewer; the file count and the copy
    // report stay in the progress window.
    ASSERT_EQ(viewer.messages.size(), 1u);
    EXPECT_EQ(viewer.messages[0].severity, 1);
    EXPECT_EQ(viewer.messages[0].id, A(warning).getFormatMessageID() + 6000);
    // With true the query also raises the viewer, but only when there is something to show: one
    // warning raises it once, and asking for errors with a count of 0 leaves it at 1.
    EXPECT_EQ(cb.hadWarnings(true), 1);
    EXPECT_EQ(viewer.raised, 1);
    EXPECT_EQ(cb.hadErrors(true), 0);
    EXPECT_EQ(viewer.raised, 1);

    // Going on after the error matters for the next step, because a cancelled client would answer
    // the collision without asking.
    ui.errors.push_back(IDOK);
    r = record(error);
    cb.notify(r);
    EXPECT_EQ(viewer.messages.back().severity, 2);
    EXPECT_EQ(cb.m_sawErrors, 1);

    // A renamed collision is not a message.
    ui.confirms.push_back({kCodeRename, "x"});
    const std::size_t before = viewer.messages.size();
    r = record(A::FileExistsAtDestination);
    cb.notify(r);
    EXPECT_EQ(viewer.messages.size(), before);

    r = record(A::Finished);
    cb.notify(r);
    EXPECT_FALSE(cb.progressShown());
    EXPECT_EQ(ui.progressOpen, 0);
}

TEST_F(CallbackClient, CancelFromTheProgressWindowStopsEverythingButReleases) {
    FakeViewer viewer;
    FakeClaims claims;
    CFileCallback cb(&ui);
    cb.setViewerLink(&viewer);
    cb.setClaims(&claims);
    cb.showProgress(true);
    // Pressing the button does nothing by itself. The client notices it at the next notify(),
    // which is why an ordinary copy report comes back as Cancel.
    ui.pressCancel = true;
    callBackRecord r = record(A::CopyingFile);
    cb.notify(r);
    EXPECT_TRUE(r.answer == S::Cancel);
    EXPECT_TRUE(cb.cancelled());
    EXPECT_FALSE(cb.progressShown());
    ASSERT_FALSE(viewer.messages.empty());
    EXPECT_EQ(viewer.messages.back().text, "Canceled.");
    // Marks where the later messages begin, so the count further down covers only those sent after
    // the cancel was announced.
    const std::size_t told = viewer.messages.size();

    r = record(A::FileExistsAtDestination);
    cb.notify(r);
    EXPECT_TRUE(r.answer == S::Cancel);
    EXPECT_EQ(ui.asked(), 0);
    // Releases must still get through after a cancel, otherwise the target would stay claimed. The
    // answer is therefore Okay and not Cancel.
    r = record(A::UnlockTargetFile);
    cb.notify(r);
    EXPECT_TRUE(r.answer == S::Okay);
    EXPECT_EQ(claims.log.back(), "release 3 /dst/a.sch");
    EXPECT_EQ(std::count_if(viewer.messages.begin() + static_cast<std::ptrdiff_t>(told), viewer.messages.end(),
                            [](const FakeViewer::Message& m) { return m.text == "Canceled."; }),
              0);

    // A Cancel answer tells the viewer once as well.
    ScriptedCallbackUi other;
    FakeViewer otherViewer;
    CFileCallback answered(&other);
    answered.setViewerLink(&otherViewer);
    other.confirms.push_back({kCodeClose, ""});
    r = record(A::FileExistsAtDestination);
    answered.notify(r);
    ASSERT_FALSE(otherViewer.messages.empty());
    EXPECT_EQ(otherViewer.messages.back().text, "Canceled.");
}

TEST_F(CallbackClient, DeletedLibrariesAreAnnouncedOnceWhenFinished) {
    sandbox.file("libs/first.slb", "");
    sandbox.file("libs/second.slb", "");
    sandbox.file("libs/plain.txt", "");
    DME_Status status;
    // The workspace is declared outside the block with the client, so the items looked up in it
    // are still valid when that client is destroyed.
    std::unique_ptr<workspace> ws(OpenWorkspace(status, (sandbox.path() + "/libs").c_str()));
    ASSERT_NE(ws, nullptr);
    fileItem* first = ws->findItemByPath((sandbox.path() + "/libs/first.slb").c_str());
    fileItem* second = ws->findItemByPath((sandbox.path() + "/libs/second.slb").c_str());
    fileItem* plain = ws->findItemByPath((sandbox.path() + "/libs/plain.txt").c_str());
    ASSERT_TRUE(first && second && plain);

    FakeBridge bridge;
    // Two programs are running, so each announcement is expected twice, with the program's number
    // in front of the text.
    bridge.running = {{"Draftworks", 11}, {"Larkspan", 22}};
    FakeClaims claims;
    {
        // The inner block fixes the moment at which the client is destroyed, because its
        // destructor sends whatever is still waiting.
        CFileCallback cb(&ui);
        cb.setClaims(&claims);
        // The text file between the two libraries shows that other files are left out and that the
        // libraries keep the order of their deletion.
        for (fileItem* item : {first, plain, second}) {
            callBackRecord r = record(A::DeletingFile);
            r.item = item;
            cb.notify(r);
        }
        EXPECT_TRUE(bridge.posts.empty());
        callBackRecord r = record(A::Finished);
        cb.notify(r);
        // Both deletions are gathered into one message, with each path in quotes.
        const std::string text =
            "LibraryDelete \"" + std::string(first->getPath()) + "\" \"" + second->getPath() + "\"";
        EXPECT_EQ(bridge.posts, (std::vector<std::string>{"11:" + text, "22:" + text}));
        // An overwritten library is a change, sent when the callback goes at the latest.
        r = record(A::OverwritingFile, "first.slb");
        r.item = first;
        cb.notify(r);
    }
    EXPECT_EQ(bridge.posts.size(), 4u);
    EXPECT_EQ(bridge.posts[2], "11:LibraryChange \"/dst/first.slb\"");

    // Without the bridge nothing is announced.
    bridge.posts.clear();
    {
        // The fake bridge still exists and its programs are still listed. What this client lacks
        // is the setClaims() call, and that alone keeps it silent.
        CFileCallback cb(&ui);
        callBackRecord r = record(A::DeletingFile);
        r.item = first;
        cb.notify(r);
    }
    EXPECT_TRUE(bridge.posts.empty());
}

TEST(CallbackNames, RenameValidationAndExtensions) {
    struct {
        const char* name;
        bool valid;
    } names[] = {{"", true},     {"plain", true}, {"with blank.sch", true}, {".hidden", false}, {"a:b", false},
                 {"a/b", false}, {"a\\b", false}, {"a*b", false},           {"a?b", false},     {"a\"b", false},
                 {"a<b", false}, {"a>b", false},  {"a|b", false},           {"trailing.", true}};
    // The empty name passes because it is dealt with later, as Keep. A dot is refused at the start
    // but accepted at the end.
    for (const auto& n : names) EXPECT_EQ(validNewFileName(n.name), n.valid) << n.name;

    EXPECT_EQ(withOldExtension("new", "old.sch"), "new.sch");
    EXPECT_EQ(withOldExtension("new.txt", "old.sch"), "new.txt");
    EXPECT_EQ(withOldExtension("new", "old"), "new");
    // An empty name must stay empty. Were it completed to ".sch", the client could no longer
    // recognise it as no new name and keep the file.
    EXPECT_EQ(withOldExtension("", "old.sch"), "");
    // The dot belongs to the directory, so the old name has no extension to hand on.
    EXPECT_EQ(withOldExtension("new", "dir.d/old"), "new");
}

TEST_F(CallbackClient, SizesAreSixtyFourBit) {
    EXPECT_EQ(kilobyteText(1), "1 KB");
    // The size is divided by 1000, rounded down, and one is added: 999 gives 0 + 1 and 1000 gives
    // 1 + 1. An empty file is the exception and shows 0 KB.
    EXPECT_EQ(kilobyteText(999), "1 KB");
    EXPECT_EQ(kilobyteText(1000), "2 KB");
    // 5368709120 bytes give 5368709 + 1. Cut to 32 bits the size would be 1073741824 and the text
    // "1073742 KB".
    EXPECT_EQ(kilobyteText(5ull << 30), "5368710 KB");  // past 4 GiB: the whole size counts
    sandbox.file("empty.sch", "");
    EXPECT_EQ(confirmFileFacts(sandbox.path() + "/empty.sch").size, "0 KB");
    // No file has this spelling, so the size is empty text, which differs from the "0 KB" of an
    // existing empty file.
    EXPECT_EQ(confirmFileFacts(sandbox.path() + "/EMPTY.sch").size, "");
    // The path as it is spelt: letter case names another file on this system.
    EXPECT_EQ(confirmFileFacts(sandbox.path() + "/Empty.SCH").location, "'" + sandbox.path() + "/Empty.SCH'");
}
