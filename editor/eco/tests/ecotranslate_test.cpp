// The board tool's translator: the backward file read after the last back-annotation, the preview's
// outcomes (Cancel, Discard All, Apply with entries left unselected), the report, the change record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/eco/ecomessages.h"
#include "editor/eco/ecotranslate.h"
#include "editor/eco/tests/ecotest.h"
#include "editor/foundation/zfile.h"
#include "testsupport/sandbox.h"

namespace {

using ecotest::listener;
using ecotest::recordingDesign;

// The preview as a script: the outcome, and the descriptions of the records to leave unselected.
class scriptedPreview : public ecoPreview {
public:
    // Cancel unless a test says otherwise, so a test that sets nothing applies nothing.
    int outcome = previewCancel;
    // Compared with the whole description, so an entry must match it to the last character, full
    // stop included.
    std::vector<std::string> unselect;
    std::vector<std::string> shown;  // the descriptions offered, in list order
    unsigned caption = 0;
    int help = 0;
    int show(trowECOReader& records, unsigned captionId, unsigned, int helpId,
             std::vector<ecoObj*>* unselected) override {
        caption = captionId;
        help = helpId;
        for (const auto& r : records.all) {
            char buffer[2048];
            // A record may have no description, as null or as empty text. It is then not listed in
            // shown.
            const char* d = r->describe(buffer, sizeof buffer);
            const std::string text = d ? d : "";
            if (!text.empty()) shown.push_back(text);
            // The pointers handed back are borrowed from records, which goes on owning them.
            for (const std::string& u : unselect)
                if (text == u) unselected->push_back(r.get());
        }
        return outcome;
    }
};

class LarkspanTranslator : public testsupport::SandboxTest {
protected:
    listener heard;
    ecoReporter* beforeReporter = nullptr;
    ecoPreview* beforePreview = nullptr;
    scriptedPreview preview;
    // Stands in for the design's operations. Its inner design is never set here, so applied
    // records show up as calls and do not alter parts.
    recordingDesign ops;
    schematic design;
    std::string blg;

    void SetUp() override {
        SandboxTest::SetUp();
        // Fixes the zone, so that stamps turned into times do not depend on the machine running
        // the test.
        setenv("TZ", "UTC", 1);
        tzset();
        beforeReporter = setEcoReporter(&heard);
        beforePreview = setEcoPreview(&preview);
        ASSERT_EQ(0, design.createNew((sandbox.path() + "/design.sch").c_str()));
        // The report has the design's base name: design.sch gives design.blg. Several tests take
        // its absence as proof that nothing was reported.
        blg = sandbox.path() + "/design.blg";
    }
    void TearDown() override {
        setEcoReporter(beforeReporter);
        setEcoPreview(beforePreview);
        // The design is a member and outlives TearDown, so its cross-reference and file are
        // released here, before the pool they use is destroyed.
        design.xref.reset();
        design.file.reset();
        zfilePool::destroyAll();
        SandboxTest::TearDown();
    }
    static std::string fixture(const char* name) { return std::string(SUITE_TEST_FIXTURES) + "/" + name; }

    int run(const std::string& text, int* status) {
        const std::string path = sandbox.file("board.eco", text);
        zfile file(pathName(path.c_str()), "r");
        ecoTranslatorHandle handle(&design, &file, "Larkspan");
        // Has to come before translate, or the changes would go to the translator's own operations
        // instead of being recorded.
        handle.translator->setOperations(&ops);
        return handle.translator->translate(status);
    }
    int runFixture(int* status) { return run(ecotest::fileText(fixture("backward.eco")), status); }
};

TEST_F(LarkspanTranslator, CancelLeavesTheDesignAndItsChangeLogAlone) {
    // Translate is expected to set 0 or 1, so starting from 9 shows that it wrote the value.
    int status = 9;
    // 29452 is also the result when there is nothing to apply; here the status of 0 tells the two
    // apart.
    EXPECT_EQ(29452, runFixture(&status));
    EXPECT_EQ(0, status);
    EXPECT_EQ(29454u, preview.caption);
    EXPECT_EQ(4237, preview.help);
    EXPECT_FALSE(preview.shown.empty());
    EXPECT_TRUE(ops.calls.empty());
    EXPECT_TRUE(design.changes.records.empty());
    EXPECT_FALSE(design.needsSave());
    EXPECT_FALSE(std::filesystem::exists(blg));
    // Without a preview nothing is shown and the same holds.
    setEcoPreview(nullptr);
    EXPECT_EQ(29452, runFixture(&status));
    EXPECT_TRUE(design.changes.records.empty());
}

TEST_F(LarkspanTranslator, ApplyTakesTheSelectedRecordsAndDiscardsTheOthers) {
    preview.outcome = previewApply;
    preview.unselect = {"Rename component with ref R99 to R98."};
    int status = 9;
    EXPECT_EQ(0, runFixture(&status));
    EXPECT_EQ(0, status) << "records are left for a manual change";
    // The unselected rename must not reach the design, while a selected one arrives as a change of
    // pkgref.
    EXPECT_EQ(std::string::npos, ops.all().find("R99")) << ops.all();
    EXPECT_NE(std::string::npos, ops.all().find("set pkgref=R14 on R12")) << ops.all();
    const std::string report = ecotest::fileText(blg);
    const std::size_t discarded = report.find("Beginning of discarded changes.");
    ASSERT_NE(std::string::npos, discarded) << report;
    // The position matters, not just the presence: the text has to stand between the two markers
    // of the discarded section.
    const std::size_t renamed = report.find("Rename component with ref R99 to R98.");
    EXPECT_GT(renamed, discarded) << report;
    EXPECT_LT(renamed, report.find("End of discarded changes.")) << report;
    ASSERT_EQ(1u, design.changes.records.size());
    const changeRecord& r = *design.changes.records[0];
    EXPECT_EQ('b', r.kind);
    EXPECT_EQ("LARKSPAN", r.name);
    // The change record stores the newest stamp in the file, counting the discarded records, and
    // the next run uses it as its lower limit.
    EXPECT_EQ(200, r.extraTime) << "the newest record's stamp";
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(design.needsSave());

    // A second run offers only what is newer than the change record.
    preview.shown.clear();
    // The preview would still answer Apply. The result is 29452 because no stamp in the same file
    // is above 200, so nothing is offered.
    EXPECT_EQ(29452, runFixture(&status)) << "Cancel";
    EXPECT_TRUE(preview.shown.empty());
}

TEST_F(LarkspanTranslator, DiscardAllReportsEveryRecordAndMovesTheStamp) {
    preview.outcome = previewDiscardAll;
    int status = 9;
    EXPECT_EQ(0, runFixture(&status));
    // A status of 1 here, against 0 after Apply above, where records were left for a manual
    // change.
    EXPECT_EQ(1, status);
    EXPECT_TRUE(ops.calls.empty());
    const std::string report = ecotest::fileText(blg);
    const std::size_t begin = report.find("Beginning of discarded changes.");
    const std::size_t end = report.find("End of discarded changes.");
    ASSERT_NE(std::string::npos, begin) << report;
    ASSERT_NE(std::string::npos, end) << report;
    const std::string section = report.substr(begin, end - begin);
    // Only the first 30 characters of a description are looked for, so the rest of a long one may
    // be laid out differently in the report.
    for (const std::string& text : preview.shown)
        EXPECT_NE(std::string::npos, section.find(text.substr(0, 30))) << text << "\n" << report;
    EXPECT_EQ(std::string::npos, section.find("ECOgroupheader"));
    ASSERT_EQ(1u, design.changes.records.size());
    // Discarding counts as dealing with the records: the stamp moves to 200 just as with Apply, so
    // they are not offered again.
    EXPECT_EQ(200, design.changes.records[0]->extraTime);
}

TEST_F(LarkspanTranslator, AFileWithOnlyAGroupHeaderGivesNothingToApply) {
    preview.outcome = previewApply;
    int status = 9;
    // The header carries stamp 300 and, on its next line, 290. The change record must take 300, so
    // a header alone is enough to move the limit forward.
    EXPECT_EQ(29452, run("*Tellurow backwardECO\n\n*ECOgroupheader 300\n290\n", &status));
    EXPECT_EQ(1, status);
    EXPECT_TRUE(preview.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(blg));
    ASSERT_EQ(1u, design.changes.records.size()) << "the change record is written all the same";
    EXPECT_EQ(300, design.changes.records[0]->extraTime);
}

TEST_F(LarkspanTranslator, ACrossReferenceThatCannotBeCommittedEndsTheTranslation) {
    preview.outcome = previewApply;
    // Makes writeXref answer 801. The translator ends with its own number, 2003, and since no
    // change record is written, the same records can be offered again.
    ops.failWrite = 1;
    int status = 9;
    EXPECT_EQ(2003, runFixture(&status));
    EXPECT_EQ(0, status);
    EXPECT_FALSE(std::filesystem::exists(blg));
    EXPECT_TRUE(design.changes.records.empty());
    ASSERT_FALSE(heard.got.empty());
    EXPECT_EQ(2003u, heard.got.back().number);
    EXPECT_EQ("(end)", heard.got.back().text);
}

TEST_F(LarkspanTranslator, AReadingFailureIsTheResult) {
    preview.outcome = previewApply;
    int status = 9;
    // "x1" is not a number, so the rename has no stamp. The reader's error comes back unchanged,
    // before the preview is shown and without a change record.
    EXPECT_EQ(static_cast<int>(ecomsg::noStamp), run("*Tellurow backwardECO\n*refrename x1\nR1 R2\n", &status));
    EXPECT_TRUE(preview.shown.empty());
    EXPECT_TRUE(design.changes.records.empty());
}

}  // namespace
