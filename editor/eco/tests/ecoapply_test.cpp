// Applying a backward change-order file to a design: stamp groups, the lists, the commits of the
// cross-reference between groups, what the design's cross-reference holds after, and the report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/document/xref.h"
#include "editor/eco/ecoapply.h"
#include "editor/eco/ecofile.h"
#include "editor/eco/ecomessages.h"
#include "editor/eco/tests/ecotest.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/liblist.h"
#include "testsupport/sandbox.h"

namespace {

using ecotest::showList;

using ecotest::heard;
using ecotest::listener;
using ecotest::recordingDesign;

// A quad two-input gate package: gates A to D, pins 1,2,3 / 4,5,6 / 9,10,8 / 12,13,11.
const char* const quadPackage =
    "*package 7400\n@types 4\ng NAND2 A,B,C,D\nw I1,I2\n@pinout\nt DIP14,SO14\ng NAND2\n"
    "p I1 1,4,9,12\np I2 2,5,10,13\np O 3,6,8,11\ns VCC 14\ns GND 7\n";

// Each test gets a design of its own, with its cross-reference opened from a sandbox copy so that
// commits leave the fixture file alone. The reporter, the libraries and the file pool outlive a
// test, so TearDown has to undo what SetUp put there.
class EcoApply : public testsupport::SandboxTest {
protected:
    listener heard;
    ecoReporter* before = nullptr;
    schematic design;

    void SetUp() override {
        SandboxTest::SetUp();
        // A fixed zone keeps the time line of the report equal to the golden file on every
        // machine; tzset makes the C library take up the new value.
        setenv("TZ", "UTC", 1);
        tzset();
        before = setEcoReporter(&heard);
        const std::string xrf = sandbox.file("design.xrf", ecotest::fileText(fixture("design.xrf")));
        design.xref = std::make_unique<xrefList>();
        ASSERT_EQ(0, design.xref->open(xrf.c_str(), 0));
        const std::string body = quadPackage;
        // The index line carries the length of the package text, computed from the body so that an
        // edit of quadPackage needs no change here.
        sandbox.file("q.plb", "*version 16.6 0\n@index\nsymloc 7400 0 " + std::to_string(body.size()) + "\n" + body);
        ASSERT_EQ(0, thePackageLibraries().addLibraryFrom("q.plb", false, false, sandbox.path().c_str()));
    }
    void TearDown() override {
        // The listener is a member of the fixture, so the earlier reporter must be back before the
        // fixture goes, or the global one would point to a destroyed object.
        setEcoReporter(before);
        design.xref.reset();
        theSymbolLibraries().clear();
        thePackageLibraries().clear();
        zfilePool::destroyAll();
        SandboxTest::TearDown();
    }
    static std::string fixture(const char* name) { return std::string(SUITE_TEST_FIXTURES) + "/" + name; }

    std::string instanceOf(const char* key) {
        std::string instance;
        // findInstance answers nonzero for an unknown key; the text is used only on 0.
        return design.xref->findInstance(key, &instance) ? "none" : instance;
    }
    std::string targetTexts() {
        std::string all;
        // Walks the list in its stored order, so the expected text fixes the order of the targets
        // too. The cast holds only while each element of the list is a targetAttr.
        for (list2pNode* n = design.targets->head; n; n = n->next) {
            auto* t = static_cast<targetAttr*>(design.targets->at(n));
            all += std::string(t->target) + " " + t->name() + "=" + t->value + "\n";
        }
        return all;
    }
};

TEST_F(EcoApply, ABackwardFileChangesTheDesignThroughItsCrossReference) {
    trowECOReader reader;
    ASSERT_EQ(0, reader.open(fixture("backward.eco").c_str(), "r"));
    // With 60 as the lower limit a record has to be stamped 61 or later to be taken; the group
    // header stamped 40 comes in regardless.
    ASSERT_EQ(0, reader.read(trowECOReader::backward, 60));
    reader.close();
    ASSERT_EQ(0, reader.prepare());
    // The rename stamped 50 is older than the limit; the group header stamped 40 came in and the
    // later header replaced it; the addition of U10 became one of U11; deletions come first,
    // renames and changes next, additions last.
    EXPECT_EQ(
        "4 200 ref=U7 manual\n"
        "12 100 ref=U1 ref2=U1 pin=1 pin2=2\n"
        "2 200 netlist=190\n"
        "13 200 ref=U1 ref2=U2 pin=4 pin2=1\n"
        "12 200 ref=U1 ref2=U2 pin=2 pin2=3\n"
        "8 100 ref=R12 ref2=R14\n"
        "8 200 ref=R99 ref2=R98\n"
        "10 200 net=N17 net2=NET_WITH_A_LONG_NAME_FOR_THE_LAYOUT [U11.3,U2.2,U5.1,U6.2,U7.3]\n"
        "9 100 ref=C4 name=VALUE value=22N\n"
        "14 200 ref=C4 fp=CK06\n"
        "17 200 ref=U7 name=TOL value=5% manual\n"
        "16 200 ref=U11 type=7400 fp=DIP14\n"
        "20 200 ref=U11 net=N17 pin=3 [U11.3,U2.2]\n",
        ecotest::showAll(reader.all));

    schematicEcoDesign real(design);
    recordingDesign spy;
    // The spy notes each call and passes it on to the real design, so one run yields both the
    // order of the calls and their effect on the cross-reference.
    spy.inner = &real;
    // The failed rename of R99 gives the result of the whole run, yet the records after it are
    // still applied. Preparing sorted by kind, so the stamps run 200, 100, 200, 100, 200, 100,
    // 200: six changes, hence six pairs of write and read below. The last group gets no commit
    // here.
    EXPECT_EQ(static_cast<int>(ecomsg::noXrfEntry), applyEcoRecords(reader, spy));
    // Each change of stamp commits the cross-reference first.
    EXPECT_EQ(
        "write xref\nread xref\n"
        "swap pins 1 2 of U1\n"
        "write xref\nread xref\n"
        "swap gates U1.4 U2.1\n"
        "write xref\nread xref\n"
        "set pkgref=R14 on R12\n"
        "write xref\nread xref\n"
        "set pkgref=R98 on R99\n"
        "write xref\nread xref\n"
        "set VALUE=22N on C4\n"
        "write xref\nread xref\n"
        "set pkgtype=CK06 on C4\n",
        spy.all());
    EXPECT_EQ(
        "12 100 ref=U1 ref2=U1 pin=1 pin2=2\n"
        "13 200 ref=U1 ref2=U2 pin=4 pin2=1\n"
        "8 100 ref=R12 ref2=R14\n"
        "9 100 ref=C4 name=VALUE value=22N\n"
        "14 200 ref=C4 fp=CK06\n",
        showList(reader.automatic));
    // The deletion and what depends on it, the swap across parts, the rename the design cannot
    // find and the additions are the user's.
    EXPECT_EQ(
        "4 200 ref=U7 manual\n"
        "12 200 ref=U1 ref2=U2 pin=2 pin2=3\n"
        "8 200 ref=R99 ref2=R98\n"
        "10 200 net=N17 net2=NET_WITH_A_LONG_NAME_FOR_THE_LAYOUT [U11.3,U2.2,U5.1,U6.2,U7.3]\n"
        "17 200 ref=U7 name=TOL value=5% manual\n"
        "16 200 ref=U11 type=7400 fp=DIP14\n"
        "20 200 ref=U11 net=N17 pin=3 [U11.3,U2.2]\n",
        showList(reader.manual));
    // In the prepared order index 6 is the rename of R99 and index 4 the swap of U1.2 with U2.3. A
    // failed record keeps its message number as status, which tells it from one that is manual by
    // its kind.
    EXPECT_EQ(ecomsg::noXrfEntry, reader.all[6]->status);
    EXPECT_EQ(0u, reader.all[4]->status) << "a swap across parts is manual without a failure";
    ASSERT_EQ(1u, heard.got.size());
    EXPECT_EQ(ecomsg::backAnnotationError, heard.got[0].number);
    EXPECT_EQ("No entry in XRF file", heard.got[0].text);

    // The caller commits the last group; the design's cross-reference holds the changes.
    ASSERT_EQ(0, design.writeXref());
    ASSERT_EQ(0, design.readXref());
    EXPECT_EQ("1;4:", instanceOf("U1A"));
    // Pin 4 belongs to gate B of the package and pin 1 to gate A, so swapping U1.4 with U2.1
    // exchanges instance 1;5:, which was U1B, with 1;6:, which was U2A.
    EXPECT_EQ("1;5:", instanceOf("U2A")) << "gate B of U1 became gate A of U2";
    EXPECT_EQ("1;6:", instanceOf("U1B"));
    EXPECT_EQ("1;7:", instanceOf("R14"));
    EXPECT_EQ("none", instanceOf("R12"));
    EXPECT_EQ("1;8:", instanceOf("C4"));
    EXPECT_EQ("1;9:", instanceOf("U7A")) << "the deletion was not applied";
    // The swap of pins 1 and 2 is kept under their names in the package, I1 and I2. The gate swap
    // leaves two targets on each of its instances, one for the part and one for the gate.
    EXPECT_EQ(
        "1;4: SWAP=I1 I2\n"
        "1;5: PKGREF=U2\n1;5: GATE=A\n1;6: PKGREF=U1\n1;6: GATE=B\n"
        "1;7: PKGREF=R14\n"
        "1;8: VALUE=22N\n"
        "1;8: PKGTYPE=CK06\n",
        targetTexts());
    EXPECT_TRUE(design.needsSave());

    // The report, appended to the design's ".blg", against its golden file.
    const std::string blg = sandbox / "design.blg";
    // The time is passed in, 1767225600 being midnight of 1 January 2026 in UTC, so the report can
    // be compared whole.
    ASSERT_EQ(0, reader.writeReport(blg.c_str(), ecomsg::reportTitle, ecomsg::reportIncorporated, ecomsg::reportNote,
                                    1767225600));
    EXPECT_EQ(ecotest::fileText(fixture("design.blg")), ecotest::fileText(blg));
}

TEST_F(EcoApply, ACommitBeforeAnyLookUpKeepsTheCrossReference) {
    // The first group only lists a deletion, so the list was never read when it is committed.
    trowECO records;
    records.all.push_back(std::make_unique<delCompECO>(100, "U7"));
    records.all.push_back(std::make_unique<refRenameECO>(200, "R12", "R14"));
    schematicEcoDesign real(design);
    EXPECT_EQ(0, applyEcoRecords(records, real));
    // The deletion of U7 makes no call, so the commit between stamps 100 and 200 comes before any
    // look-up. U1A and U7A, which the rename does not touch, show that this commit wrote the
    // complete list and not an empty one.
    EXPECT_EQ("1;7:", instanceOf("R14"));
    EXPECT_EQ("1;4:", instanceOf("U1A"));
    EXPECT_EQ("1;9:", instanceOf("U7A"));
}

TEST_F(EcoApply, TwoGroupsCommitTheCrossReferenceOnceBetweenThem) {
    trowECO records;
    records.all.push_back(std::make_unique<refRenameECO>(100, "A", "B"));
    records.all.push_back(std::make_unique<footprintChangeECO>(100, "C", "F"));
    records.all.push_back(std::make_unique<changeCompAttrValECO>(200, "B", "V", "1"));
    // Without an inner design the spy only notes the calls. The stamps 100, 100, 200 change once,
    // so one commit is expected, and none after the last group.
    recordingDesign spy;
    EXPECT_EQ(0, applyEcoRecords(records, spy));
    EXPECT_EQ("set pkgref=B on A\nset pkgtype=F on C\nwrite xref\nread xref\nset V=1 on B\n", spy.all());
    EXPECT_EQ(3u, records.automatic.size());
}

TEST_F(EcoApply, AFailedCommitEndsTheWholeApplication) {
    trowECO records;
    records.all.push_back(std::make_unique<refRenameECO>(100, "A", "B"));
    records.all.push_back(std::make_unique<changeCompAttrValECO>(200, "B", "V", "1"));
    recordingDesign spy;
    // Makes the write between stamps 100 and 200 fail. The read is then not tried, and the second
    // record never reaches the design.
    spy.failWrite = 1;
    EXPECT_EQ(static_cast<int>(ecomsg::cannotUpdate), applyEcoRecords(records, spy));
    EXPECT_EQ("set pkgref=B on A\nwrite xref\n", spy.all());
    ASSERT_EQ(1u, heard.got.size());
    EXPECT_EQ(ecomsg::cannotUpdate, heard.got[0].number);
    EXPECT_EQ("(end)", heard.got[0].text);
}

TEST_F(EcoApply, EachKindGoesToItsList) {
    struct kind {
        // Owned by no one until the loop hands it to records.all, so each case can serve only
        // once.
        ecoObj* record;
        const char* list;  // "automatic", "manual" or "not applied"
        const char* call;  // the design's operation, or ""
        int result;
    };
    // A swap between U1 and u1 counts as within one part, so part names are compared without
    // regard to case; between U1 and U2 it is manual. A gate swap is applied across parts as well.
    // Deletions and changes to nets all end in the manual list.
    const kind cases[] = {
        {new delCompECO(1, "U1"), "manual", "", 0},
        {new delAttrFromCompECO(1, "U1", "A"), "manual", "", 0},
        {new delPinFromNetECO(1, "N1", "U1", "1", nullptr), "manual", "", 0},
        {new delAttrFromNetECO(1, "N1", "A", nullptr), "manual", "", 0},
        {new refRenameECO(1, "U1", "U2"), "automatic", "set pkgref=U2 on U1\n", 0},
        {new changeCompAttrValECO(1, "U1", "V", "1"), "automatic", "set V=1 on U1\n", 0},
        {new netRenameECO(1, "N1", "N2", nullptr), "manual", "", 0},
        {new changeNetAttrValECO(1, "N1", "W", "1", nullptr), "manual", "", 0},
        {new pinSwapECO(1, "U1", "1", "u1", "2"), "automatic", "swap pins 1 2 of U1\n", 0},
        {new pinSwapECO(1, "U1", "1", "U2", "2"), "manual", "", 0},
        {new gateSwapECO(1, "U1", "1", "U2", "4"), "automatic", "swap gates U1.1 U2.4\n", 0},
        {new footprintChangeECO(1, "U1", "SO14"), "automatic", "set pkgtype=SO14 on U1\n", 0},
        {new compChangeECO(1, "U1", "7402", "DIP14"), "manual", "", 0},
        {new addCompECO(1, "7400", "DIP14", "U1"), "manual", "", 0},
        {new addAttrToCompECO(1, "U1", "T", "5"), "automatic", "set T=5 on U1\n", 0},
        {new addNetECO(1, "N1"), "manual", "", 0},
        {new addAttrToNetECO(1, "N1", "W", "1", nullptr), "manual", "", 0},
        {new addPinToNetECO(1, "N1", "U1", "1", nullptr), "manual", "", 0},
        // A record a handler cannot apply is listed, not lost.
        {new refRenameECO(1, "U1", nullptr), "not applied", "", 1},
        {new addNetECO(1, nullptr), "not applied", "", 1},
        {new ecoObj(ecoUnknown, 1), "not applied", "", ecomsg::syntaxError},
        {new groupHeaderECO(1, 0), "none", "", 0},
    };
    for (const kind& c : cases) {
        trowECO records;
        records.all.emplace_back(c.record);
        recordingDesign spy;
        EXPECT_EQ(c.result, applyEcoRecords(records, spy)) << ecotest::show(*c.record);
        EXPECT_EQ(c.call, spy.all()) << ecotest::show(*c.record);
        const std::string list = records.automatic.size()    ? "automatic"
                                 : records.manual.size()     ? "manual"
                                 : records.notApplied.size() ? "not applied"
                                                             : "none";
        EXPECT_EQ(c.list, list) << ecotest::show(*c.record);
    }
}

TEST_F(EcoApply, AManualRecordIsNeverAppliedAndTheReportListsWhatWasNotApplied) {
    trowECO records;
    records.all.push_back(std::make_unique<refRenameECO>(1, "U1", "U2"));
    // A rename would be applied by its kind; the cleared flag overrides that and sends the record
    // to the manual list.
    records.all.back()->automatic = 0;
    records.all.push_back(std::make_unique<refRenameECO>(1, "U3", nullptr));
    recordingDesign spy;
    // The 1 comes from the second rename, which lacks its new name; the manual one does not count
    // as a failure.
    EXPECT_EQ(1, applyEcoRecords(records, spy));
    EXPECT_EQ("", spy.all());
    const std::string blg = sandbox / "x.blg";
    ASSERT_EQ(0,
              records.writeReport(blg.c_str(), ecomsg::reportTitle, ecomsg::reportIncorporated, ecomsg::reportNote, 0));
    const std::string text = ecotest::fileText(blg);
    EXPECT_NE(std::string::npos, text.find("Beginning of manual changes required.\n"
                                           "Please make these changes, save the schematic and generate a layout "
                                           "netlist.\n        Rename component with ref U1 to U2.\n"));
    EXPECT_NE(std::string::npos, text.find("Beginning of changes that could not be applied.\n"));
}

}  // namespace
