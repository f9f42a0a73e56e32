// The back-annotation runs on a design of the sandbox: the board tool's stamp rules and questions,
// a translator's run with the cross-reference around it, the save before the run, and the
// automatic offer through a post of the editor to itself (the bridge double of the tool link).
#include "editor/eco/backannrun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/eco/ecomessages.h"
#include "editor/eco/tests/ecotest.h"
#include "editor/tools/tests/toollinktest.h"
#include "testsupport/sandbox.h"

namespace {

using ecotest::listener;

// A translator that answers what it is told and counts its runs.
class fakeTranslator : public namedEcoTranslator {
public:
    int result = 0;
    int netlist = 0;
    int needsXref = 0;
    // Points at a counter held by the test, since the translator itself is moved into the run and
    // is out of the test's reach afterwards.
    int* runs = nullptr;
    fakeTranslator(schematic* d, const char* tool) : namedEcoTranslator(d, nullptr, tool) {}
    int translate(int* status) override {
        if (runs) ++*runs;
        if (status) *status = netlist;
        return result;
    }
    int needsCrossReference() override { return needsXref; }
};

// A run whose cross-reference reads and writes as told.
class scriptedRun : public ecoRun {
public:
    int readResult = 0;
    int writeResult = 0;
    int writes = 0;
    using ecoRun::ecoRun;

protected:
    int readCrossReference() override { return readResult; }
    // The write is counted before its result is returned, so a failing write still shows up in
    // writes and a test can tell it from a write that was not attempted.
    int writeCrossReference() override {
        ++writes;
        return writeResult;
    }
};

// Stands in for the editor around the runs: questions, boxes, saves, netlists and windows add a
// line to calls, in order, and the plain fields decide what the answers are. Tests compare that
// list whole or search it with saw, so the wording of the logged lines is part of what they check.
class fakeHost : public backAnnotationHost {
public:
    schematic* design = nullptr;
    std::string designFile;
    std::vector<std::string> calls;
    bool answer = true;
    bool described = true;
    bool topLevel = true;
    int translatorResult = 0;
    int translatorNetlist = 0;
    int runs = 0;
    unsigned noteSeen = 0;
    std::string format = "LARKSPAN";
    bool listed = true;

    void log(const std::string& c) { calls.push_back(c); }
    bool saw(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }

    schematic* findDesign(const std::string& f) override { return f == designFile ? design : nullptr; }
    bool toolDescribed(const std::string&) override { return described; }
    bool ask(int id, const std::string&) override {
        log("ask " + std::to_string(id));
        return answer;
    }
    void box(int id, const std::string& text) override { log("box " + std::to_string(id) + " " + text); }
    void status(schematic*, const std::string& text) override {
        if (!text.empty()) log("status " + text);
    }
    int saveDesign(schematic*) override {
        log("save");
        return 0;
    }
    int createNetlist(schematic*, const std::string& tool) override {
        log("netlist " + tool);
        return 0;
    }
    bool isTopLevelWindow(schematic*) override { return topLevel; }
    void showBackAnnotationReport(schematic*) override { log("report"); }
    void bringViewerToFront() override { log("viewer"); }
    std::unique_ptr<ecoRun> makeRun(schematic* d, zfile*, const std::string& tool,
                                    std::unique_ptr<trowECOReader> reader) override {
        // The reader's warning is noted at the moment the run is made, because the reader is not
        // passed on and goes away with this call; without a reader the note is 0.
        noteSeen = reader ? reader->warning : 0;
        auto t = std::make_unique<fakeTranslator>(d, tool.c_str());
        t->result = translatorResult;
        t->netlist = translatorNetlist;
        t->runs = &runs;
        return std::make_unique<ecoRun>(std::move(t), d, this);
    }
    schematic* currentWindowDesign() override { return design; }
    bool schematicListHolds(schematic*) override { return listed; }
    std::string layoutFormat() override { return format; }
};

class BackAnnotation : public testsupport::SandboxTest {
protected:
    listener heard;
    ecoReporter* before = nullptr;
    schematic design;
    fakeHost host;
    std::string file, bco;

    void SetUp() override {
        SandboxTest::SetUp();
        // The reporter is shared by the whole process, so the one replaced here is kept and
        // TearDown puts it back before heard is destroyed.
        before = setEcoReporter(&heard);
        file = sandbox / "design.sch";
        ASSERT_EQ(0, design.createNew(file.c_str()));
        bco = sandbox / "design.bco";
        host.design = &design;
        host.designFile = file;
    }
    void TearDown() override {
        setEcoReporter(before);
        design.file.reset();
    }
    void changes(const std::string& text) { sandbox.file("design.bco", text); }
    // Modification time in whole seconds. The structure starts zeroed, so a path that cannot be
    // examined gives 0.
    std::int64_t stampOf(const std::string& path) {
        struct stat st {};
        stat(path.c_str(), &st);
        return st.st_mtime;
    }
    // Records a layout netlist made at the given time and puts the design's own last change at 1,
    // before the 100 and 1000 used by the tests, so the netlist counts as current.
    void currentLayoutNetlist(std::int64_t time) {
        design.changes.append(std::make_unique<changeRecord>(time, nullptr, 'i', 0, "LARKSPAN", 0));
        design.changeTime = 1;
    }
    // The number under the group header, 150, is the time the tests compare against; the rename of
    // R12 to R14 is the single change that gives a run something to do.
    static constexpr const char* oneChange =
        "*Tellurow backwardECO\n*ECOgroupheader 200\n150\n*refrename 201\nR12 R14\n";
};

TEST_F(BackAnnotation, AFileAlreadyProcessedEndsSilently) {
    // Its records are newer than the record of the last file processed, the file itself is not.
    changes(oneChange);
    // The times have to be set after the file is written, as writing would move them to now. With
    // the file at 100 and the last processed one at 150, the file is not newer and is skipped.
    timeval t[2] = {{100, 0}, {100, 0}};
    ASSERT_EQ(0, utimes(bco.c_str(), t));
    design.changes.append(std::make_unique<changeRecord>(150, nullptr, 'b', 0, "LARKSPAN", 0));
    backAnnotationRuns runs(host, nullptr);
    EXPECT_EQ(0, runs.backAnnotate(file, "larkspan", bco));
    EXPECT_EQ(0, host.runs);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(150, design.changes.find('b', "LARKSPAN")->time);
    EXPECT_EQ(0, runs.busy());
}

TEST_F(BackAnnotation, AFileWithNothingNewOnlyAdvancesTheRecord) {
    changes("*Tellurow backwardECO\n*ECOgroupheader 200\n150\n");
    backAnnotationRuns runs(host, nullptr);
    EXPECT_EQ(0, runs.backAnnotate(file, "LARKSPAN", bco));
    changeRecord* b = design.changes.find('b', "LARKSPAN");
    ASSERT_NE(nullptr, b);
    // The new record carries the file's modification time, not the 150 inside the file.
    EXPECT_EQ(stampOf(bco), b->time);
    EXPECT_EQ(0, b->status);
    EXPECT_TRUE(design.needsSave());
    EXPECT_EQ(0, host.runs);
    // Read again: the records are not newer than the file now recorded, nothing runs.
    changes(oneChange);
    // Rewriting the file gave it a fresh time, so the record is pushed 100 seconds past it; the
    // file then counts as processed whatever the clock did between the two writes.
    b->setTime(stampOf(bco) + 100);
    EXPECT_EQ(0, runs.backAnnotate(file, "LARKSPAN", bco));
    EXPECT_EQ(0, host.runs);
}

TEST_F(BackAnnotation, QuestionsWhenLayoutAndSchematicMayDiffer) {
    struct row {
        std::int64_t layoutNetlist;  // 0: no current layout netlist
        int question;
        unsigned note;
    };
    for (const row& r : {row{0, backann::notInSyncPreview, backann::notInSyncNote},
                         row{1000, backann::notComparedPreview, backann::notComparedNote}}) {
        // An empty change list per round keeps records of the previous round from deciding whether
        // a question comes up.
        design.changes.clear();
        if (r.layoutNetlist) currentLayoutNetlist(r.layoutNetlist);  // newer than the file's netlist (150)
        changes(oneChange);
        backAnnotationRuns runs(host, nullptr);
        host.calls.clear();
        host.runs = 0;
        host.answer = false;  // Cancel: nothing runs
        EXPECT_EQ(0, runs.backAnnotate(file, "LARKSPAN", bco));
        EXPECT_EQ((std::vector<std::string>{"ask " + std::to_string(r.question)}), host.calls);
        EXPECT_EQ(0, host.runs);
        host.answer = true;
        host.calls.clear();
        // The same unchanged file goes through once the answer is yes, which also shows that
        // cancelling did not record it as processed.
        EXPECT_EQ(static_cast<int>(ecomsg::successful), runs.backAnnotate(file, "LARKSPAN", bco));
        EXPECT_EQ(r.note, host.noteSeen);
        EXPECT_TRUE(host.saw("report"));
        EXPECT_EQ(0, runs.busy());
    }
    // A layout netlist that the file was made from asks nothing.
    design.changes.clear();
    // Time 100 lies before the file's 150, so the file can have been made from this netlist; the
    // 1000 above could not have been its source.
    currentLayoutNetlist(100);
    host.calls.clear();
    backAnnotationRuns runs(host, nullptr);
    EXPECT_EQ(static_cast<int>(ecomsg::successful), runs.backAnnotate(file, "LARKSPAN", bco));
    EXPECT_EQ(0u, host.noteSeen);
    EXPECT_FALSE(host.saw("ask 29161") || host.saw("ask 29163"));
}

TEST_F(BackAnnotation, OutcomesShownOnATopLevelWindow) {
    currentLayoutNetlist(100);
    changes(oneChange);
    backAnnotationRuns runs(host, nullptr);
    struct row {
        int translator;
        bool viewer;
    };
    // The same file is tried three times, so a failed run must leave it unprocessed, or the second
    // round would return 0 without reaching the translator. The translator's result comes back
    // unchanged, and of these three just 2003 brings up the viewer.
    for (const row& r : {row{2003, true}, row{backann::couldNotStart, false}, row{29452, false}}) {
        host.calls.clear();
        host.translatorResult = r.translator;
        EXPECT_EQ(r.translator, runs.backAnnotate(file, "LARKSPAN", bco));
        EXPECT_EQ(r.viewer, host.saw("viewer")) << r.translator;
        EXPECT_FALSE(host.saw("report"));
    }
}

TEST_F(BackAnnotation, ReadErrorAndRefusals) {
    changes("*Tellurow backwardECO\n*refrename x1\nR1 R2\n");
    backAnnotationRuns runs(host, nullptr);
    // The refrename line holds x1 where a numeric stamp belongs, so reading stops with noStamp.
    EXPECT_EQ(static_cast<int>(ecomsg::noStamp), runs.backAnnotate(file, "LARKSPAN", bco));
    EXPECT_TRUE(host.saw("status Error reading backannotation file.  See message viewer."));
    EXPECT_EQ(1, runs.backAnnotate(file, "", bco));
    EXPECT_EQ(backann::designNotOpen, runs.backAnnotate(sandbox / "other.sch", "LARKSPAN", bco));
    // A missing change file is nothing to do for backAnnotate and gives 0, whereas
    // backAnnotateWith below, asked for one particular file, reports cannotOpen.
    EXPECT_EQ(0, runs.backAnnotate(file, "LARKSPAN", sandbox / "missing.bco"));
    host.described = false;
    EXPECT_EQ(0, runs.backAnnotate(file, "LARKSPAN", bco));
    EXPECT_TRUE(host.saw("box 2623 Undefined layout format chosen: LARKSPAN"));
    EXPECT_EQ(static_cast<int>(ecomsg::cannotOpen), runs.backAnnotateWith(file, "PADS", sandbox / "missing.eco"));
    // Refusals at different depths have to give the counter back; one left raised would block
    // later offers.
    EXPECT_EQ(0, runs.busy());
}

TEST_F(BackAnnotation, DecliningTheSaveCancelsAndLeavesTheCounter) {
    changes("changes\n");
    design.markNeedsSave();
    host.answer = false;
    backAnnotationRuns runs(host, nullptr);
    EXPECT_EQ(backann::cancelledByUser, runs.backAnnotateWith(file, "PADS", bco));
    EXPECT_EQ(0, runs.busy());
    EXPECT_EQ(0, host.runs);
    EXPECT_FALSE(host.saw("save"));
    // The synthesis tool's pages need no save first.
    EXPECT_EQ(0, runs.backAnnotateWith(file, "MORIK", bco));
    EXPECT_EQ(1, host.runs);
}

TEST_F(BackAnnotation, ANetlistAskedForByTheTranslator) {
    changes("changes\n");
    host.translatorNetlist = 1;
    backAnnotationRuns runs(host, nullptr);
    EXPECT_EQ(0, runs.backAnnotateWith(file, "PADS", bco));
    EXPECT_TRUE(host.saw("netlist PADS"));
    host.calls.clear();
    host.described = false;
    // The result 7 does not come back: with an undescribed tool the call shows the box, returns 0
    // and makes no netlist.
    host.translatorResult = 7;
    EXPECT_EQ(0, runs.backAnnotateWith(file, "PADS", bco));
    EXPECT_TRUE(host.saw("box 2623 Undefined layout format chosen: PADS"));
    EXPECT_FALSE(host.saw("netlist PADS"));
}

// The columns needs, read and write are fed to the run; the remaining ones are what must come out.
// A failed read replaces the result by 2004 and skips the translation, and a failed write replaces
// the translator's 5 by 2003 though the translation has been done.
TEST(EcoRun, CrossReferenceAroundTheTranslation) {
    listener heard;
    ecoReporter* before = setEcoReporter(&heard);
    struct row {
        int needs, read, write;
        int result, translations, writes, netlist;
        const char* heard;
    };
    const row rows[] = {
        {0, 1, 1, 5, 1, 0, 1, ""},                      // no cross-reference: translated as is
        {1, 0, 0, 5, 1, 1, 1, ""},                      // read, translated, written
        {1, 0, 1, 2003, 1, 1, 1, "2003 (end)\n"},       // written back even so, and said
        {1, 2883, 0, 2004, 0, 0, 0, "2004 (start)\n"},  // nothing translated, no netlist
    };
    for (const row& r : rows) {
        heard.got.clear();
        fakeHost host;
        int translations = 0;
        auto t = std::make_unique<fakeTranslator>(nullptr, "PADS");
        t->result = 5;
        t->netlist = 1;
        t->needsXref = r.needs;
        t->runs = &translations;
        scriptedRun run(std::move(t), nullptr, &host);
        run.readResult = r.read;
        run.writeResult = r.write;
        int netlist = 0;
        EXPECT_EQ(r.result, run.run(&netlist));
        EXPECT_EQ(r.translations, translations);
        EXPECT_EQ(r.writes, run.writes);
        EXPECT_EQ(r.netlist, netlist);
        EXPECT_EQ(r.heard, heard.all());
        // Compares two truths, so the box must appear in the 2004 row and must be absent in the
        // other three.
        EXPECT_EQ(r.result == 2004, host.saw("box 29466 " + std::string(backann::messageText(29466))));
    }
    setEcoReporter(before);
}

// ---- The automatic offer ----

class AutomaticOffer : public BackAnnotation {
protected:
    static constexpr DWORD kOwn = 0x400;
    toollinktest::fakeClock clock;
    toollinktest::fakePort port{&clock};
    // The editor's side of the link hands "BackAnnotate" to the runs, as the program does.
    struct linkHost : toollinktest::recordingHost {
        // Null until SetUp has built the runs, so no request may be executed before that.
        backAnnotationRuns* runs = nullptr;
        int backAnnotate(const std::string& d, const std::string& t, const std::string& c) override {
            return runs->backAnnotate(d, t.c_str(), c);
        }
    } editor;
    std::unique_ptr<toolLink> link;
    std::unique_ptr<backAnnotationRuns> runs;

    void SetUp() override {
        BackAnnotation::SetUp();
        // The three refer to one another, so the order counts: the link is built on editor, the
        // runs take the link, and editor learns of the runs last. Members are destroyed in
        // reverse, so runs goes before the link it points to.
        link = std::make_unique<toolLink>(port, editor, clock, toolLinkSettings{}, kOwn);
        runs = std::make_unique<backAnnotationRuns>(host, link.get());
        editor.runs = runs.get();
    }
};

TEST_F(AutomaticOffer, PostsOneRequestWhileItIsPending) {
    EXPECT_EQ(0, runs->offerBackAnnotation());
    ASSERT_EQ(1u, port.posts.size());
    EXPECT_EQ(kOwn, port.posts[0].target);
    EXPECT_EQ("backannotate \"" + file + "\" LARKSPAN \"" + bco + "\" ", port.posts[0].text);
    EXPECT_EQ(1, runs->busy());
    EXPECT_EQ(1, runs->offerBackAnnotation());  // the window came up again meanwhile
    EXPECT_EQ(1u, port.posts.size());
    // The request arrives (no change file yet): the counter is back at 0, a new offer goes out.
    link->executeCommand(port.posts[0].text, kOwn);
    EXPECT_EQ(0, runs->busy());
    EXPECT_EQ(0, runs->offerBackAnnotation());
    EXPECT_EQ(2u, port.posts.size());
}

TEST_F(AutomaticOffer, AFailedSelfPostGivesTheCounterBack) {
    port.postResult = 0;  // the bridge took nothing
    EXPECT_NE(0, runs->offerBackAnnotation());
    EXPECT_EQ(0, runs->busy());
    port.postResult = 1;
    EXPECT_EQ(0, runs->offerBackAnnotation());
    // The fake port keeps the failed attempt in its list too, hence two posts after one success.
    EXPECT_EQ(2u, port.posts.size());
}

TEST_F(AutomaticOffer, NoOfferForAnotherLayoutToolOrAnUnlistedDesign) {
    host.format = "PADS";
    EXPECT_EQ(1, runs->offerBackAnnotation());
    // The format is compared without regard to case, so this call gets past the tool check and
    // ends at the list check, which gives 0 rather than 1.
    host.format = "larkspan";
    host.listed = false;
    EXPECT_EQ(0, runs->offerBackAnnotation());
    EXPECT_EQ(0, runs->busy());
    host.design = nullptr;
    EXPECT_EQ(1, runs->offerBackAnnotation());
    EXPECT_TRUE(port.posts.empty());
}

}  // namespace
