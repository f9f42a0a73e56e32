// The commands the tool link sends: golden texts, batches split under the record limit, the
// viewer's checkpoint data, the stimulus editor's save and the layout tool's cross-selection.
#include "editor/tools/tests/toollinktest.h"
#include "editor/tools/toollink.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace toollinktest;

// Each tool has a target of its own, so the target of a post tells which tool it was meant for.
constexpr DWORD kViewer = 0x10, kWavor = 0x20, kFettle = 0x30, kMorik = 0x44, kXnf = 0x49, kSim = 0x50, kLayout = 0x70;

// Registers every tool as running before the link is made. Tests that change the settings call
// make() again before they use the link, and those that want a tool to be absent take its
// registration away.
class ToolCommandsTest : public linkFixture {
protected:
    void SetUp() override {
        port.add("Ostle;1", kViewer);
        port.add("Wavor;1", kWavor);
        port.add("Fettle;1", kFettle);
        port.add("Morik;1", kMorik);
        port.add("XNF2KL;1", kXnf);
        port.add("KelborAD;1", kSim);
        port.add("Larkspan;1", kLayout);
        make();
    }
    // Picks the posts for one target and keeps their order, which the tests rely on when a command
    // takes several records.
    std::vector<std::string> texts(DWORD target) const {
        std::vector<std::string> out;
        for (const auto& p : port.posts) {
            if (p.target == target) out.push_back(p.text);
        }
        return out;
    }
};

// The file part appears only when asked for and when there is a file name; the colour part only
// when the colour is neither null nor empty.
TEST(TraceNames, MadeAndSplit) {
    EXPECT_EQ("V(1)@\"a.dat\";;red", toolLink::traceName("V(1)", "a.dat", "red", true));
    EXPECT_EQ("V(1);;red", toolLink::traceName("V(1)", "a.dat", "red", false));
    EXPECT_EQ("V(1)@\"a.dat\"", toolLink::traceName("V(1)", "a.dat", nullptr, true));
    EXPECT_EQ("V(1)", toolLink::traceName("V(1)", "", "", true));
    std::string e, c;
    // Splitting takes off the colour alone; the file stays with the expression, so this is not the
    // full reverse of traceName().
    toolLink::splitTraceName("V(1)@\"a.dat\";;red", e, c);
    EXPECT_EQ("V(1)@\"a.dat\"", e);
    EXPECT_EQ("red", c);
    toolLink::splitTraceName("I(R1)", e, c);
    EXPECT_EQ("I(R1)", e);
    EXPECT_EQ("", c);
}

TEST_F(ToolCommandsTest, GoldenCommands) {
    // The result is not a uniform sign of success: sendMakeDatabase() and sendXnfAbort() give 0
    // here although their records went out, and sendCreatePart() to the viewer gives 1 with
    // nothing sent. Callers have to know the meaning for each command.
    struct row {
        std::function<long()> send;
        long result;
        DWORD target;
        std::vector<std::string> texts;
    };
    // The calls are wrapped in lambdas so that each runs inside the loop below, after the posts of
    // the row before it were cleared.
    std::vector<row> rows = {
        {[&] { return link->sendFileOpen("/d/a.dat", bitViewer); }, 1, kViewer, {"File Open\n/d/a.dat\nOK"}},
        {[&] { return link->closeInViewer("/d/a.dat"); }, 1, kViewer, {"File Close\n/d/a.dat\nOK"}},
        {[&] { return link->selectViewerWindow("/d/a.dat"); }, 1, kViewer, {"WINDOW SELECT_BY_FILE\n/d/a.dat"}},
        {[&] { return link->selectViewerWindow(nullptr); }, 0, kViewer, {}},
        {[&] { return link->restoreViewerDisplay(nullptr); },
         1,
         kViewer,
         {"Tools Display_Control\nRestore\nLAST SESSION\nExit"}},
        {[&] { return link->restoreViewerDisplay("mine"); },
         1,
         kViewer,
         {"Tools Display_Control\nRestore\nmine\nExit"}},
        {[&] { return link->addTrace("V(1)", "/d/a.dat", "red"); },
         1,
         kViewer,
         {"WINDOW SELECT_BY_FILE\n/d/a.dat", "Trace Add\nV(1);;red\nOK"}},
        {[&] { return link->deleteTrace("V(1)", "/d/a.dat"); },
         1,
         kViewer,
         {"Trace Select\nSearch\nV(1)\nEdit Delete"}},
        {[&] { return link->replaceTrace("V(1)", "red", "v(1)", "red", "/d/a.dat"); }, 0, kViewer, {}},
        {[&] { return link->replaceTrace("V(1)", "red", "V(2)", "blue", "/d/a.dat"); },
         1,
         kViewer,
         {"Trace Select\nSearch\nV(1)\nEdit Delete\nTrace Add\nV(2);;blue\nOK"}},
        {[&] { return link->sendFileOpenLib("/l/a.lib", bitModelEditor); }, 1, kFettle, {"File OpenLib\n/l/a.lib\nOK"}},
        {[&] { return link->sendGetPart("Q1", bitModelEditor); }, 1, kFettle, {"PART GET_PART\nQ1\nOK"}},
        {[&] { return link->sendCopyPart("Q1-X", "/l/a.lib", "Q1", bitModelEditor); },
         1,
         kFettle,
         {"PART COPY_PART\nQ1-X\n/l/a.lib\nQ1\nOK"}},
        {[&] { return link->sendCreatePart("Q2", bitModelEditor); }, 1, kFettle, {"PART CREATE_PART\nQ2\nOK"}},
        {[&] { return link->sendCreatePart("Q2", bitViewer); }, 1, kViewer, {}},
        {[&] { return link->sendSaveAsLib("/l/b.lib", 0x77); }, 1, 0x77, {"File SaveAsLib\n/l/b.lib\nOK"}},
        {[&] {
             // Each source is compiled by a record of its own before the database is asked for,
             // and names are quoted, so the blank in the second one does no harm.
             return link->sendMakeDatabase({"a.pld", "b pld.pld"}, "/d/top.sch", 1);
         },
         0,
         kMorik,
         {"Compile \"a.pld\"", "Compile \"b pld.pld\"", "MakeDatabase \"/d/top.sch\" 1 "}},
        {[&] { return link->sendPldAbort("/d/top.sch"); }, 1, kMorik, {"Abort \"/d/top.sch\""}},
        {[&] { return link->openInSynthesis("/d/a.pld"); }, 1, kMorik, {"File Open\n/d/a.pld\nOK"}},
        {[&] { return link->sendXnfAbort("/d/top.xnf"); }, 0, kXnf, {"Abort /d/top.xnf"}},
        {[&] { return link->sendSimulate("Simulate\n/d/a.cir\nOK", "/d/a.cir"); }, 1, kSim, {"Simulate\n/d/a.cir\nOK"}},
        {[&] { return link->requestBackAnnotation("/d/top.sch", "lay", "/d/top.was"); },
         0,
         kOwn,
         {"backannotate \"/d/top.sch\" lay \"/d/top.was\" "}},
        {[&] { return link->requestBackAnnotation("/d/top.sch", nullptr, "/d/top.was"); }, 1, kOwn, {}},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        port.posts.clear();
        EXPECT_EQ(rows[i].result, rows[i].send()) << i;
        EXPECT_EQ(rows[i].texts, texts(rows[i].target)) << i;
        // The row's texts are those of one target; comparing with the total count shows that no
        // other tool was sent anything.
        EXPECT_EQ(rows[i].texts.size(), port.posts.size()) << i;
        for (const auto& p : port.posts) EXPECT_EQ(IPC_COMMAND, p.code) << i;
    }
}

TEST_F(ToolCommandsTest, NoLinkNoCommand) {
    // With no registrations the link finds no tool at all.
    port.registered.clear();
    // These two still answer 1, while the calls after them answer 0, so a 1 from them does not
    // prove that a tool received the command.
    EXPECT_EQ(1, link->sendFileOpen("a", bitViewer));
    EXPECT_EQ(1, link->sendGetPart("Q1", bitModelEditor));
    EXPECT_EQ(0, link->openInViewer("a.dat", false));
    EXPECT_EQ(0, link->sendSimulate("x", "a.cir"));
    EXPECT_EQ(0, link->sendMakeDatabase({"a.pld"}, "top.sch", 0));
    EXPECT_EQ(0, link->addTrace("V(1)", "a.dat", nullptr));
    EXPECT_TRUE(port.posts.empty());
    EXPECT_TRUE(link->runningCircuits().empty());
}

TEST_F(ToolCommandsTest, TraceAddBatch) {
    link->beginBatch();
    // Inside a batch addTrace() only collects and answers 0; the flush sends the records and
    // closes the batch.
    for (const char* e : {"V(1)", "V(2)", "I(R1)", "V(3)"}) EXPECT_EQ(0, link->addTrace(e, "/d/a.dat", nullptr));
    EXPECT_EQ(1, link->flushTraceAdd());
    EXPECT_FALSE(link->batchOpen());
    EXPECT_EQ((std::vector<std::string>{"WINDOW SELECT_BY_FILE\n/d/a.dat", "Trace Add\nV(1)!V(2)!I(R1)!V(3)\nOK"}),
              texts(kViewer));

    // An expression beginning with '-' has a record of its own.
    port.posts.clear();
    link->beginBatch();
    link->addTrace("V(1)", "/d/a.dat", nullptr);
    // The leading '-' forces a new record, but the name after it may join that record: V(3) ends
    // up behind -V(2). The window is selected again before the second record.
    link->addTrace("-V(2)", "/d/a.dat", nullptr);
    link->addTrace("V(3)", "/d/a.dat", nullptr);
    link->flushTraceAdd();
    EXPECT_EQ((std::vector<std::string>{"WINDOW SELECT_BY_FILE\n/d/a.dat", "Trace Add\nV(1)\nOK",
                                        "WINDOW SELECT_BY_FILE\n/d/a.dat", "Trace Add\n-V(2)!V(3)\nOK"}),
              texts(kViewer));
}

TEST_F(ToolCommandsTest, BatchesStayUnderTheRecordLimit) {
    link->beginBatch();
    std::vector<std::string> names;
    // Three hundred long names are far more than one record holds, so the batch has to split.
    for (int i = 0; i < 300; ++i) names.push_back("V(NET_" + std::to_string(i) + "_LONG_NAME)");
    for (const auto& n : names) link->addTrace(n.c_str(), "/d/a.dat", "green");
    link->flushTraceAdd();
    std::string joined;
    int records = 0;
    for (const auto& t : texts(kViewer)) {
        // The added 1 stands for the terminating zero, which counts towards the limit.
        EXPECT_LT(t.size() + 1, toolLink::recordTextLimit);
        // Passes over the window selections that stand between the trace records.
        if (t.rfind("Trace Add\n", 0) != 0) continue;
        ++records;
        // Cuts out the names: 10 characters of "Trace Add\n" in front and 3 of "\nOK" behind. For
        // "Trace Add\nV(1)\nOK", 17 characters long, this takes 4 from position 10, which is
        // "V(1)". The '!' put between records restores the separator lost at the split.
        joined += (joined.empty() ? "" : "!") + t.substr(10, t.size() - 13);
    }
    EXPECT_GT(records, 5);
    std::string expected;
    // The names carry the colour but no file, since the window selected beforehand already settles
    // the file.
    for (const auto& n : names) expected += (expected.empty() ? "" : "!") + n + ";;green";
    EXPECT_EQ(expected, joined) << "every name once, in order";

    // Deletions: one Select and Shift_Selects, each record ended by Edit Delete.
    port.posts.clear();
    link->beginBatch();
    for (const auto& n : names) link->deleteTrace(n.c_str(), "/d/a.dat");
    link->flushTraceDelete();
    const auto deletes = texts(kViewer);
    EXPECT_GT(deletes.size(), 5u);
    int selected = 0;
    for (const auto& t : deletes) {
        EXPECT_LT(t.size() + 1, toolLink::recordTextLimit);
        // The last 11 characters are the command that does the deleting; a record without it would
        // select traces and leave them in place.
        EXPECT_EQ("Edit Delete", t.substr(t.size() - 11));
        // Each deleted name has one search of its own, so counting them over all the records must
        // give 300 again.
        for (std::size_t p = t.find("Search\n"); p != std::string::npos; p = t.find("Search\n", p + 1)) ++selected;
    }
    EXPECT_EQ(0u, deletes[0].rfind("Trace Select\nSearch\nV(NET_0_LONG_NAME)\nTrace Shift_Select", 0));
    EXPECT_EQ(300, selected);
}

TEST_F(ToolCommandsTest, StimulusEditsInBatches) {
    // A time stamp makes the fake host treat a.stl as existing, so it is opened; b.stl has none
    // and is created with File New.
    host.times["/d/a.stl"] = 100;
    EXPECT_EQ(0, link->sendStimulusEdit("CLK", 1, "clock", "/d/a.stl", true));
    // A width of 8 is written as "D[8]", whereas width 1 leaves the bare name. The last argument
    // chooses between Stimulus New and Stimulus Get.
    EXPECT_EQ(0, link->sendStimulusEdit("D", 8, "bus", "/d/b.stl", false));
    EXPECT_EQ((std::vector<std::string>{"File Open\n/d/a.stl\nOK\nStimulus New\nCLK clock\nOK",
                                        "File New\n/d/b.stl\nOK\nStimulus Get\nD[8] bus\nOK\n"}),
              texts(kWavor));

    // A batch goes out as one record a file, and is cut before it reaches the limit.
    port.posts.clear();
    link->beginBatch();
    for (int i = 0; i < 40; ++i)
        link->sendStimulusEdit(("S" + std::to_string(i)).c_str(), 1, "signal", "/d/a.stl", false);
    EXPECT_EQ(1, link->flushStimulusEdit());
    const auto sent = texts(kWavor);
    // The forty edits arrive as forty records although they concern one file, and the last is a
    // complete command with its own File Open.
    ASSERT_EQ(40u, sent.size());
    EXPECT_EQ("File Open\n/d/a.stl\nOK\nStimulus Get\nS39 signal\nOK", sent.back());
}

TEST_F(ToolCommandsTest, StimulusEditorStartedWhenMissing) {
    port.registered.erase("Wavor;1");
    // The quotes keep the path with its blank together as a single argument.
    settings.stimulusEditorCommand = "\"/opt/w b/wavor\"";
    make();
    // The editor registers only once a start has been recorded, so the link has to look for it
    // again after starting it.
    port.onFind = [this](const std::string&) {
        if (!port.starts.empty()) port.add("Wavor;1", kWavor);
    };
    EXPECT_EQ(1, link->openInStimulusEditor("/d/new.stl"));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"/opt/w b/wavor"}}), port.starts);
    // The file is unknown to the host, so it is created and not opened.
    EXPECT_EQ((std::vector<std::string>{"File New\n/d/new.stl\nOK"}), texts(kWavor));
    EXPECT_EQ(0, link->openInStimulusEditor(nullptr));
}

// Saving in the stimulus editor waits for the file to change, within a limit of its own.
TEST_F(ToolCommandsTest, SaveAndCloseWaitsWithALimit) {
    // Marks the file as modified in the editor, which is what makes the link save before closing.
    port.flags["/d/a.stl"] = 1;
    host.times["/d/a.stl"] = 100;
    // The stamp changes during the third sleep, at 1500, so the wait ends after three turns of
    // 500. One sleep of 100 follows.
    clock.onSleep = [this] {
        if (clock.now == 1500) host.times["/d/a.stl"] = 101;
    };
    EXPECT_EQ(1, link->saveAndCloseInStimulusEditor("/d/a.stl"));
    EXPECT_EQ((std::vector<int>{500, 500, 500, 100}), clock.sleeps);
    EXPECT_EQ((std::vector<std::string>{"File Save\n/d/a.stl\nOK", "File Close\n/d/a.stl\nOK"}), texts(kWavor));

    // Never saved: twenty turns at most.
    clock = fakeClock();
    port.posts.clear();
    link->saveAndCloseInStimulusEditor("/d/a.stl");
    EXPECT_EQ(21u, clock.sleeps.size());
    // Twenty turns of 500 and the final 100 make 10,100.
    EXPECT_EQ(10100, clock.now);

    // Turns that take longer than their sleep end the wait sooner.
    clock = fakeClock();
    // Each turn now costs 500 + 2000 = 2500, so four turns use up 10,000 and the sleep of 100 is
    // the fifth. The limit is therefore on elapsed time as well as on the number of turns.
    clock.onSleep = [this] { clock.now += 2000; };
    link->saveAndCloseInStimulusEditor("/d/a.stl");
    EXPECT_EQ(5u, clock.sleeps.size());

    // Not modified: closed at once.
    clock = fakeClock();
    // Without the flag there is nothing to save: no File Save goes out and no waiting turn is
    // spent.
    port.flags.clear();
    port.posts.clear();
    link->saveAndCloseInStimulusEditor("/d/a.stl");
    EXPECT_EQ((std::vector<int>{100}), clock.sleeps);
    EXPECT_EQ((std::vector<std::string>{"File Close\n/d/a.stl\nOK"}), texts(kWavor));
}

TEST_F(ToolCommandsTest, ViewerCheckpointData) {
    settings.viewerAutoLoad = 1;
    settings.viewerPlotOption = 3;
    make();
    // Only data of designs below the opened one comes along: sub.sch lies in /d/top/, other.sch
    // does not.
    host.openDesigns = {"/d/top.sch", "/d/top/sub.sch", "/d/other.sch", "/d/top/held.sch"};
    // The viewer already holds this file, so it must not be opened a second time.
    port.holders["/d/top/held.dat"] = kViewer;
    EXPECT_EQ(1, link->openInViewer("/d/top.dat", false));
    EXPECT_EQ((std::vector<std::string>{"File Open\n/d/top.dat\nOK", "File Open\n/d/top/sub.dat\nOK"}), texts(kViewer));
    EXPECT_FALSE(link->multiFile()) << "with PlotOption 3 trace names carry no file";

    settings.viewerPlotOption = 1;
    make();
    port.posts.clear();
    // The checkpoint is opened first, and the data of the design it belongs to and of the design
    // below it are appended after it. The file already held is left out here as well.
    EXPECT_EQ(1, link->openInViewer("/d/top.chkpoint.1.dat", true));
    EXPECT_EQ((std::vector<std::string>{"File Open_Append\n/d/top.chkpoint.1.dat\nOK\nAll Sections\nOK",
                                        "File Append\n/d/top.dat\nOK\nAll Sections\nOK",
                                        "File Append\n/d/top/sub.dat\nOK\nAll Sections\nOK"}),
              texts(kViewer));
    EXPECT_TRUE(link->multiFile());
    // Several files now share one plot, so a trace name has to say which one it comes from.
    EXPECT_EQ("V(1)@\"/d/a.dat\"", toolLink::traceName("V(1)", "/d/a.dat", nullptr, link->multiFile()));

    settings.viewerAutoLoad = 0;
    make();
    port.posts.clear();
    link->openInViewer("/d/top.dat", false);
    // With automatic loading off, just the requested file goes out, though the same designs are
    // still open.
    EXPECT_EQ(1u, port.posts.size());
}

TEST_F(ToolCommandsTest, TextEditorGoesToTheLineOrStarts) {
    port.add("TextEdit;2", 0x80);
    // A window that already holds the file is told to go to the line, and no second editor is
    // started.
    port.holders["/d/a.cir"] = 0x80;
    EXPECT_EQ(0, link->openInTextEditor("/d/a.cir", 12));
    EXPECT_EQ((std::vector<std::string>{"GOTO 12"}), texts(0x80));
    EXPECT_TRUE(port.starts.empty());

    settings.textEditorCommand = "ted -n";
    make();
    link->openInTextEditor("/d/b c.cir", 7);
    // The command is split at its blank, but the file name is added afterwards as one argument, so
    // the blank in "b c.cir" survives. The line number follows as "/G7".
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"ted", "-n", "/d/b c.cir", "/G7"}}), port.starts);
}

TEST_F(ToolCommandsTest, LayoutSelectionSplitsWithClearSelection) {
    link->addLayoutSelection("/d/top.sch");
    // Two hundred pins do not fit in one record, so the selection is split while it is being
    // collected.
    for (int i = 0; i < 200; ++i) link->appendLayoutSelection(("U" + std::to_string(i) + ".12").c_str());
    link->flushLayoutSelection();
    EXPECT_FALSE(link->batchOpen());
    int selections = 0, clears = 0;
    std::string items;
    for (const auto& p : port.posts) {
        ASSERT_EQ(kLayout, p.target);
        EXPECT_LT(p.text.size() + 1, toolLink::recordTextLimit);
        if (p.code == IPC_COMMAND) {
            EXPECT_EQ("Clear_Selection \"/d/top.sch\"", p.text);
            // At the moment of a clear, as many selections as clears must have gone before, which
            // rules out two clears or two selections in a row.
            EXPECT_EQ(clears, selections) << "each record preceded by its own clear";
            ++clears;
        } else {
            // Selections travel under a code of their own, the same one that dispatch() accepts
            // from the layout tool at the end of the next test.
            EXPECT_EQ(33, p.code);
            EXPECT_EQ(0u, p.text.rfind("\"/d/top.sch\" U", 0));
            // The quoted design name takes 12 characters, so what is left starts with the blank
            // before the first pin. The expected text is built with that leading blank too.
            items += p.text.substr(12);
            ++selections;
        }
    }
    EXPECT_GT(selections, 1);
    EXPECT_EQ(clears, selections);
    std::string expected;
    for (int i = 0; i < 200; ++i) expected += " U" + std::to_string(i) + ".12";
    EXPECT_EQ(expected, items);

    // Only the design: nothing to select, nothing sent.
    port.posts.clear();
    link->addLayoutSelection("/d/top.sch");
    link->flushLayoutSelection();
    // One record still goes out, though no item was added.
    EXPECT_EQ(1u, port.posts.size());
}

TEST_F(ToolCommandsTest, SelectionFromTheLayoutTool) {
    host.openFiles = {"/d/top.sch"};
    // The words "component" and "net" set the kind for the names after them, which may be
    // separated by commas or blanks. A dot splits name and pin, so N1.3 becomes N1 with pin 3.
    EXPECT_EQ(0, link->selectFromLayout("/d/top.sch component U1,U2 net N1.3"));
    EXPECT_EQ(
        (std::vector<std::string>{"front()", "select(/d/top.sch,U1,,component)", "select(/d/top.sch,U2,,component)",
                                  "select(/d/top.sch,N1,3,net)", "status(3 item(s) selected on 1 page(s).)"}),
        host.calls);
    host.calls.clear();
    // A name with neither a kind in front nor a pin behind it selects nothing and gives 2634.
    EXPECT_EQ(2634, link->selectFromLayout("/d/top.sch U1"));
    EXPECT_EQ((std::vector<std::string>{"front()", "status(3 item(s) selected on 1 page(s).)"}), host.calls);
    host.calls.clear();
    // The design is not among the open files, so the request ends before the host is called at
    // all. The line of bare separators below ends just as early.
    EXPECT_EQ(2636, link->selectFromLayout("/d/none.sch U1.1"));
    EXPECT_EQ(2634, link->selectFromLayout(" ,"));
    EXPECT_TRUE(host.calls.empty());
    host.results["select"] = 7;
    // A pin needs no kind word: U9.2 does reach the host. The host's failure code becomes the
    // result, and the error call names the pin as "U9:2".
    EXPECT_EQ(7, link->selectFromLayout("\"/d/top.sch\" U9.2"));
    EXPECT_EQ("selectError(7,U9:2)", host.calls[2]);
    // Through the record code as the layout tool sends it.
    host.results.clear();
    EXPECT_EQ(0, link->dispatch(33, kLayout, "/d/top.sch component R1"));
}

}  // namespace
