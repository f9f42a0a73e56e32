/*
 * Drives reporting operations against a scripted client and checks both directions: what the
 * client is told, and what its answer does to the operation. A report combines the current item,
 * the target path and the counters into a record and a message, hands it to notify, then reads the
 * answer back. The client copies each record during the call, because the message is cleared
 * afterwards. TestOperation fills in the required overrides and can set its target directly;
 * Visitor is the variant that reports no counters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workspace/engine/callback.h"
#include "workspace/engine/fileitem.h"

namespace {

// A client that records every notification and answers from a script.
struct RecordingClient : callBack {
    // Holds strings instead of the record's pointers, so the values outlive the notify call.
    struct Seen {
        int action;
        std::string message, fileName, fileDir, targetName, targetDir, otherName, otherDir, text;
        int current, total;
        // The answer found in the record before the client writes its own, which shows the default
        // it is offered.
        int answerBefore;
    };
    std::vector<Seen> seen;
    // A plain int, so that a test can also answer with a number that is no valid status.
    int answer = DME_callBackStatus::Okay;
    void notify(callBackRecord& r) override {
        // Only the message is guarded against null. The other texts go straight into std::string,
        // so a report has to pass empty text and not null for whatever it lacks.
        seen.push_back({r.action.value(), r.message ? r.message : "(null)", r.fileName, r.fileDir, r.targetName,
                        r.targetDir, r.otherName, r.otherDir, r.text, r.current, r.total, r.answer.value()});
        r.answer = answer;
    }
};

// An operation of the reporting family as the tests drive it.
struct TestOperation : reportingOperation {
    using reportingOperation::reportingOperation;
    bool resolveReference(std::string&, bool, int) override { return true; }
    bool acceptsItem(fileItem*) override { return true; }
    // Sets both together, because a report takes its file texts from the item and its target texts
    // from the path.
    void setItem(fileItem* item, const std::string& target) {
        setCurrentItem(item);
        targetPath = target;
    }
};

struct Visitor : TestOperation {
    using TestOperation::TestOperation;
    // Makes a report leave the counter inserts empty even when the counters have been set.
    bool countersInReports() const override { return false; }
};

WIN32_FIND_DATAA named(const char* name) {
    WIN32_FIND_DATAA d;
    setFindDataName(d, name);
    return d;
}

}  // namespace

TEST(EngineCallback, NewRecordAndFormatting) {
    callBackRecord r;
    EXPECT_EQ(r.action.value(), DME_callBackAction::invalid);
    EXPECT_EQ(r.message, nullptr);
    EXPECT_EQ(r.item, nullptr);
    EXPECT_EQ(r.fileName, nullptr);
    EXPECT_EQ(r.current, 0);
    // Okay is the starting value, so a client that writes no answer lets the operation go on.
    EXPECT_EQ(r.answer.value(), DME_callBackStatus::Okay);
    EXPECT_EQ(r.text, nullptr);

    // %1 stands for inserts[0] and %9 for inserts[8]. The format below also shows the edge cases:
    // %% gives one percent sign, while %x and a percent sign at the end stay as written.
    const char* inserts[9] = {"a.sch", "/d/", "b.sch", "/t/", "lib", "/l/", "7", "8", "free"};
    EXPECT_EQ(formatActionText("%1%2 %3%4 %5%6 %7/%8 %9 100%% %x %", inserts),
              "a.sch/d/ b.sch/t/ lib/l/ 7/8 free 100% %x %");
    // Null inserts become empty text, so the brackets close up.
    const char* missing[9] = {};
    EXPECT_EQ(formatActionText("[%1][%9]", missing), "[][]");
    EXPECT_EQ(formatActionText(nullptr, inserts), "");
}

TEST(EngineCallback, ReportFillsEveryInsert) {
    WIN32_FIND_DATAA d = named("top.sch"), o = named("amp.slb");
    DesignFileItem item(&d, "/ws/designs", nullptr);
    DesignFileItem other(&o, "/libs", nullptr);
    RecordingClient client;
    TestOperation op(&client);
    // The report splits this path after its last slash, into top.sch and /dest/out/.
    op.setItem(&item, "/dest/out/top.sch");
    op.setCurrent(3);
    op.setTotal(12);
    DME_callBackAction action(DME_callBackAction::OtherFileGoingHere);
    op.report(action, "why", &other);
    ASSERT_EQ(client.seen.size(), 1u);
    const auto& s = client.seen[0];
    EXPECT_EQ(s.action, DME_callBackAction::OtherFileGoingHere);
    EXPECT_EQ(
        s.message,
        "This operation is trying to copy both '/libs/amp.slb' and '/ws/designs/top.sch' to 'top.sch' in '/dest/out/'");
    EXPECT_EQ(s.fileName, "top.sch");
    EXPECT_EQ(s.fileDir, "/ws/designs/");
    EXPECT_EQ(s.targetName, "top.sch");
    EXPECT_EQ(s.targetDir, "/dest/out/");
    EXPECT_EQ(s.otherName, "amp.slb");
    EXPECT_EQ(s.otherDir, "/libs/");
    EXPECT_EQ(s.text, "why");
    EXPECT_EQ(s.current, 3);
    EXPECT_EQ(s.total, 12);
    EXPECT_EQ(s.answerBefore, DME_callBackStatus::Okay);
    EXPECT_EQ(op.record().message, nullptr);  // only during notify

    DME_callBackAction progress(DME_callBackAction::NumberOfFilesToProcess);
    // Null text and a null other item arrive at the client as empty strings.
    op.report(progress, nullptr, nullptr);
    EXPECT_EQ(client.seen.back().message, "Processing file 3 of 12");
    EXPECT_EQ(client.seen.back().otherName, "");
    EXPECT_EQ(client.seen.back().text, "");
}

TEST(EngineCallback, CancelStopsTheOperation) {
    RecordingClient client;
    client.answer = DME_callBackStatus::Cancel;
    TestOperation op(&client);
    EXPECT_FALSE(op.isCancelled());
    DME_callBackAction action(DME_callBackAction::CopyingFile);
    op.report(action, nullptr, nullptr);
    EXPECT_TRUE(op.isCancelled());

    // A second operation, so that its cancelled state can only come from this report. Reporting by
    // number returns true when the client cancels.
    TestOperation byNumber(&client);
    EXPECT_TRUE(byNumber.reportAction(DME_callBackAction::ScanningDependencies, "x", nullptr));
    EXPECT_TRUE(byNumber.isCancelled());

    // An answer that is not a single known bit is not Cancel.
    client.answer = 6;
    TestOperation odd(&client);
    EXPECT_FALSE(odd.reportAction(DME_callBackAction::ScanningDependencies, "x", nullptr));
    EXPECT_FALSE(odd.isCancelled());
}

TEST(EngineCallback, DummyCallbackAnswersOkay) {
    dummyCallback quiet;
    TestOperation op(&quiet);
    // Starts as Cancel, so the Okay checked below must have been written by the call.
    DME_callBackStatus answer(DME_callBackStatus::Cancel);
    op.reportItem(DME_callBackAction::FileExistsAtDestination, answer, nullptr, nullptr, "t");
    EXPECT_EQ(answer.value(), DME_callBackStatus::Okay);
    EXPECT_FALSE(op.isCancelled());
}

TEST(EngineCallback, MissingSymbolIsReportedOncePerText) {
    RecordingClient client;
    Visitor visitor(&client);
    WIN32_FIND_DATAA d = named("top.sch");
    DesignFileItem item(&d, "/ws", nullptr);
    // Set to a value other than zero, so the empty counters at the end of the test show that they
    // were left out.
    visitor.setCurrent(5);
    EXPECT_FALSE(visitor.reportAction(DME_callBackAction::CannotFindSymbol, "R_SMALL", &item));
    // Differs from the first text only in case, so it is not sent again. The return value is false
    // either way and tells only that nothing was cancelled.
    EXPECT_FALSE(visitor.reportAction(DME_callBackAction::CannotFindSymbol, "r_small", &item));
    EXPECT_FALSE(visitor.reportAction(DME_callBackAction::CannotFindSymbol, "C_BIG", &item));
    ASSERT_EQ(client.seen.size(), 2u);
    EXPECT_EQ(client.seen[0].message, "Cannot Find Symbol 'R_SMALL' in 'top.sch'");
    EXPECT_EQ(client.seen[1].text, "C_BIG");
    // This operation was given no target, which reaches the client as empty text.
    EXPECT_EQ(client.seen[0].targetName, "");
    // Out-of-range numbers report nothing.
    EXPECT_FALSE(visitor.reportAction(75, "x", &item));
    EXPECT_FALSE(visitor.reportAction(-3, "x", &item));
    EXPECT_FALSE(visitor.reportAction(900, "x", &item));
    EXPECT_EQ(client.seen.size(), 2u);
    // The visitor passes no counters.
    visitor.reportAction(DME_callBackAction::NumberOfFilesToProcess, nullptr, nullptr);
    // Both counter inserts are empty although the current one is 5; the blanks around them remain.
    EXPECT_EQ(client.seen.back().message, "Processing file  of ");
    EXPECT_EQ(client.seen.back().fileName, "");
}

TEST(EngineCallback, ReportAboutAnotherItemRestoresTheCurrentOne) {
    WIN32_FIND_DATAA a = named("a.sch"), b = named("b.sch");
    DesignFileItem first(&a, "/ws", nullptr);
    DesignFileItem second(&b, "/ws/sub", nullptr);
    RecordingClient client;
    client.answer = DME_callBackStatus::Rename;
    TestOperation op(&client);
    op.setItem(&first, "/dest/a.sch");
    DME_callBackStatus answer;
    // The item and target apply to this one report. The message takes b2.sch from the given path,
    // not b.sch from the item.
    op.reportItemTarget(DME_callBackAction::LockTargetFile, answer, &second, "/elsewhere/b2.sch", nullptr);
    EXPECT_EQ(answer.value(), DME_callBackStatus::Rename);
    EXPECT_EQ(client.seen.back().message, "Locking target file 'b2.sch' in '/elsewhere/'");
    EXPECT_EQ(client.seen.back().fileDir, "/ws/sub/");
    // Both must be put back afterwards, or later reports would name the wrong file; the
    // CopyingFile report below confirms it through the message.
    EXPECT_EQ(op.currentItem(), &first);
    EXPECT_EQ(op.currentTarget(), "/dest/a.sch");
    DME_callBackAction copying(DME_callBackAction::CopyingFile);
    client.answer = DME_callBackStatus::Okay;
    op.report(copying, nullptr, nullptr);
    EXPECT_EQ(client.seen.back().message, "Copying 'a.sch' to '/dest/'");
}

TEST(EngineCallback, ProgressTicksWrapAtEighty) {
    RecordingClient client;
    TestOperation op(&client);
    for (int i = 0; i < 80; ++i) op.progressTick();
    // One report for every fourth tick: 80 / 4 = 20.
    ASSERT_EQ(client.seen.size(), 20u);
    for (size_t i = 0; i < client.seen.size(); ++i) {
        // The first report shows 4 and the nineteenth 76; the twentieth reaches 80, which wraps to
        // 0.
        const int expected = static_cast<int>((i + 1) * 4) % 80;
        EXPECT_EQ(client.seen[i].action, DME_callBackAction::NumberOfFilesToProcess);
        EXPECT_EQ(client.seen[i].current, expected);
        EXPECT_EQ(client.seen[i].total, 80);
        EXPECT_EQ(client.seen[i].message, "Processing file " + std::to_string(expected) + " of 80");
    }
    EXPECT_EQ(op.record().current, 0);
}

TEST(EngineCallback, ReportedBeforeIgnoresCase) {
    // The client can be null because this test sends no report.
    TestOperation op(nullptr);
    // The question also records the text, so the first call answers false and the next one, in
    // other case, true.
    EXPECT_FALSE(op.reportedBefore("Lib.SLB"));
    EXPECT_TRUE(op.reportedBefore("lib.slb"));
    EXPECT_FALSE(op.reportedBefore("other"));
    // Null is recorded as empty text, which is why the empty string counts as reported in the next
    // line.
    EXPECT_FALSE(op.reportedBefore(nullptr));
    EXPECT_TRUE(op.reportedBefore(""));
}
