// The change-order file: reading with stamps and markers, writing, preparing and the report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "editor/eco/ecofile.h"
#include "editor/eco/ecomessages.h"
#include "editor/eco/tests/ecotest.h"
#include "editor/foundation/zfile.h"
#include "testsupport/sandbox.h"

namespace {

using ecotest::show;
using ecotest::showAll;

struct heard {
    unsigned number;
    std::string text;
    std::string path;
    int line;
};

class listener : public ecoReporter {
public:
    std::vector<heard> got;
    void report(unsigned number, const std::string& text) override { got.push_back({number, text, "", 0}); }
    void reportAtLine(unsigned number, const std::string& text, const std::string& path, int line) override {
        got.push_back({number, text, path, line});
    }
};

class EcoFile : public testsupport::SandboxTest {
protected:
    // Inside the fixture and its tests this member hides the struct of the same name, so heard.got
    // there means the messages of this listener.
    listener heard;
    ecoReporter* before = nullptr;

    void SetUp() override {
        SandboxTest::SetUp();
        // The expected report spells out midnight of 1 January 2026, which is right for 1767225600
        // only in UTC.
        setenv("TZ", "UTC", 1);
        tzset();
        before = setEcoReporter(&heard);
    }
    void TearDown() override {
        setEcoReporter(before);
        zfilePool::destroyAll();
        SandboxTest::TearDown();
    }
    // Reads the text as a backward file with the lower limit `since`; the reader's result.
    int readText(trowECOReader& reader, const std::string& text, std::int64_t since = 0,
                 int dir = trowECOReader::backward) {
        // The file is named in.eco on each call, so a second text in one test replaces the first;
        // the test of failing records expects that name in the messages.
        const std::string path = sandbox.file("in.eco", text);
        EXPECT_EQ(0, reader.open(path.c_str(), "r"));
        const int rc = reader.read(dir, since);
        reader.close();
        return rc;
    }
};

const char* const header = "*Tellurow backwardECO\n";

TEST_F(EcoFile, AFileReadAndWrittenBackIsTheSameByteForByte) {
    const std::string fixture = std::string(SUITE_TEST_FIXTURES) + "/roundtrip.eco";
    trowECOReader reader;
    ASSERT_EQ(0, reader.open(fixture.c_str(), "r"));
    ASSERT_EQ(0, reader.read(trowECOReader::backward, 0));
    reader.close();
    EXPECT_EQ(20u, reader.all.size());
    EXPECT_EQ(17, reader.count()) << "group headers and the synchronization do not count";
    // Both stamps are above 4294967296, two to the power of 32, so they come through only if
    // stamps are read and kept in 64 bits.
    EXPECT_EQ(4294967396, reader.newestStamp);
    EXPECT_EQ(4294967300, reader.newestNetlistStamp);

    trowECOWriter writer(1);
    const std::string out = sandbox / "out.eco";
    ASSERT_EQ(0, writer.open(out.c_str(), "w"));
    // The writer gets copies, as both lists own their records. The comparison below would fail if
    // the writer's own stamp 1 replaced the stamps of the copies.
    for (const auto& r : reader.all) writer.all.push_back(r->clone());
    ASSERT_EQ(0, writer.writeAll(ecoBackwardHeader));
    ASSERT_EQ(0, writer.close());
    EXPECT_EQ(ecotest::fileText(fixture), ecotest::fileText(out));
}

TEST_F(EcoFile, RecordsAreTakenAfterTheLowerLimitAndGroupHeadersAlways) {
    const std::string text = std::string(header) +
                             "\n*ECOgroupheader 100\n90\n"
                             "*refrename 200\nR1 R2\n"
                             "*netrename 150\nN1 N2\nU1.1\nU2.1\n"
                             "*addnet 201\nN3\n"
                             "comment lines between records are skipped\n"
                             "*delcomp 300\nU7\n";
    struct limit {
        std::int64_t since;
        const char* taken;
        // Never below the limit: with 4294967296 it stays there, although the largest stamp in the
        // file is 300.
        std::int64_t newest;
    };
    // A record must be later than the limit, whatever its place in the file: with 200 the stamps
    // 200 and 150 fall out, 201 and 300 stay. The last limit would become 0 in 32 bits and let
    // everything in.
    const limit cases[] = {
        {0, "2 100 netlist=90\n8 200 ref=R1 ref2=R2\n10 150 net=N1 net2=N2 [U1.1,U2.1]\n18 201 net=N3\n4 300 ref=U7\n",
         300},
        // A record stamped at the limit is not taken; the older group header is.
        {200, "2 100 netlist=90\n18 201 net=N3\n4 300 ref=U7\n", 300},
        {300, "2 100 netlist=90\n", 300},
        {4294967296, "2 100 netlist=90\n", 4294967296},
    };
    for (const limit& c : cases) {
        trowECOReader reader;
        EXPECT_EQ(0, readText(reader, text, c.since)) << c.since;
        EXPECT_EQ(c.taken, showAll(reader.all)) << c.since;
        EXPECT_EQ(c.newest, reader.newestStamp) << c.since;
        EXPECT_EQ(90, reader.newestNetlistStamp);
        // The text has 15 lines, and those of records that are left out count too, so the number
        // is the same for each limit.
        EXPECT_EQ(15, reader.lineNumber);
    }
    EXPECT_TRUE(heard.got.empty());
}

TEST_F(EcoFile, ASynchronizationSetsAsideWhatCameBeforeIt) {
    trowECOReader reader;
    // The marker is stamped 500: U1 at 300 is set aside, while U2 at 600 stays, though it stands
    // before the marker in the file. The line with a single blank is passed over.
    EXPECT_EQ(0, readText(reader, std::string(header) +
                                      "*delcomp 300\nU1\n*delcomp 600\nU2\n*synchronized 500\n \n*addnet 700\nN1\n"));
    EXPECT_EQ("4 600 ref=U2\n3 500\n18 700 net=N1\n", showAll(reader.all));
    EXPECT_EQ("4 300 ref=U1\n", showAll(reader.discarded));

    // Every record stamped no later goes; a marker is dropped, not kept.
    reader.discardThrough(600);
    // The limit is inclusive, so U2 at exactly 600 goes and N1 at 700 remains. The marker is now
    // in neither list.
    EXPECT_EQ("18 700 net=N1\n", showAll(reader.all));
    EXPECT_EQ("4 300 ref=U1\n4 600 ref=U2\n", showAll(reader.discarded));
    // The records are named by pointer and move to the discarded list, which then owns them; a
    // null pointer among them is passed over.
    reader.discardRecords({reader.all.front().get(), nullptr});
    EXPECT_EQ("", showAll(reader.all));
    EXPECT_EQ(3u, reader.discarded.size());
}

TEST_F(EcoFile, AFileOfTheOtherDirectionIsReadButSaysSo) {
    // Reading goes on from the first line, whose "stamp" is no number.
    trowECOReader forward;
    // A backward header read as forward gives 1. The same line is then taken as a record, has no
    // number after its first word, and ends the reading before N1 is reached.
    EXPECT_EQ(1, readText(forward, std::string(header) + "*addnet 5\nN1\n", 0, trowECOReader::forward));
    EXPECT_EQ("", showAll(forward.all));
    ASSERT_EQ(1u, heard.got.size());
    EXPECT_EQ(ecomsg::noStamp, heard.got[0].number);
    EXPECT_EQ(1, heard.got[0].line);
    trowECOReader noHeader;
    // The result is 1 here too, but the first line is a valid record and is kept, so a nonzero
    // result does not mean that nothing was read.
    EXPECT_EQ(1, readText(noHeader, "*addnet 5\nN1\n"));
    EXPECT_EQ("18 5 net=N1\n", showAll(noHeader.all));
    trowECOReader caseless;
    EXPECT_EQ(0, readText(caseless, "*TELLUROW BACKWARDECO from the layout\n*addnet 5\nN1\n"));
    trowECOReader none;
    EXPECT_EQ(1, none.read(trowECOReader::backward, 0)) << "no file";
    EXPECT_EQ(1, readText(none, std::string(header), 0, trowECOReader::noDirection));
    EXPECT_EQ(ecomsg::cannotOpen, none.open((sandbox / "missing.eco").c_str(), "r"));
}

TEST_F(EcoFile, AFailingRecordStopsTheReadingAndIsReportedWithItsLine) {
    struct failing {
        std::string body;
        unsigned status;
        int line;
        const char* lineText;
        // What the reader holds afterwards: the complete records and, as the last one, the record
        // that failed, provided its stamp had been read.
        const char* kept;
    };
    const failing cases[] = {
        {"*addnet 5\nN1\n*refrename 6\nR1\n*addnet 7\nN2\n", ecomsg::noNewRef, 5, "R1", "18 5 net=N1\n8 6 ref=R1\n"},
        {"*addnet 5\nN1\n*rename 6\nR1 R2\n", ecomsg::invalidCommand, 4, "*rename 6", "18 5 net=N1\n1 6\n"},
        {"*addnet\nN1\n", ecomsg::noStamp, 2, "*addnet", ""},
        {"*delcomp 5\n" + std::string(150, 'U') + "\n", ecomsg::tooLong, 3, nullptr, "4 5\n"},
        {"junk\n" + std::string(1100, 'x') + "\n*addnet 5\nN1\n", ecomsg::tooLong, 3, nullptr, ""},
    };
    for (const failing& c : cases) {
        heard.got.clear();
        trowECOReader reader;
        EXPECT_EQ(static_cast<int>(c.status), readText(reader, header + c.body)) << c.body.substr(0, 40);
        EXPECT_EQ(c.kept, showAll(reader.all)) << c.body.substr(0, 40);
        ASSERT_EQ(1u, heard.got.size()) << "reported once: " << c.body.substr(0, 40);
        EXPECT_EQ(c.status, heard.got[0].number);
        EXPECT_EQ(c.line, heard.got[0].line);
        EXPECT_EQ(sandbox / "in.eco", heard.got[0].path);
        if (c.lineText) {
            EXPECT_EQ("Line #" + std::to_string(c.line) + " in " + (sandbox / "in.eco") + ":  " + c.lineText,
                      heard.got[0].text);
        }
        // The failing record is the last one kept and carries the message number; the two cases
        // that keep nothing have no record to look at.
        if (!reader.all.empty()) EXPECT_EQ(c.status, reader.all.back()->status);
    }
}

TEST_F(EcoFile, TheWriterStampsWhatItAddsAndPutsAGroupHeaderFirst) {
    trowECOWriter writer(1000);
    EXPECT_EQ(0, writer.addNetRename("N1", "N2", "U1.1,U2.2"));
    EXPECT_EQ(0, writer.addPinSwap("U1", "1", "2"));
    EXPECT_EQ(0, writer.addGateSwap("U1", "1", "U2", "4"));
    EXPECT_EQ(0, writer.addComponent("7400", "DIP14", "U5"));
    EXPECT_EQ(0, writer.deleteComponent("U6"));
    EXPECT_EQ(0, writer.addPinToNet("N1", "U1", "3", nullptr));
    EXPECT_EQ(0, writer.deletePinFromNet("N1", "U1", "4", nullptr));
    EXPECT_EQ(0, writer.addAttributeToNet("N1", "W", "2", nullptr));
    EXPECT_EQ(0, writer.changeNetAttributeValue("N1", "W", "3", nullptr));
    EXPECT_EQ(0, writer.deleteAttributeFromNet("N1", "W", nullptr));
    EXPECT_EQ(0, writer.changeFootprint("C1", "CK06"));
    EXPECT_EQ(0, writer.changeComponent("U1", "7402", "DIP14"));
    EXPECT_EQ(0, writer.addAttributeToComponent("R1", "TOL", "5"));
    EXPECT_EQ(0, writer.changeComponentAttributeValue("R1", "TOL", "1"));
    EXPECT_EQ(0, writer.addNet("N9"));
    EXPECT_EQ(0, writer.addNet(nullptr)) << "a missing argument adds nothing";
    // Fifteen records and no group header: the header is put in front when the file is written and
    // is not an element of this list.
    EXPECT_EQ(15u, writer.all.size());
    // This reaches the records already in the list as well: they were added under 1000, and all
    // come out with 2000.
    writer.setStamp(2000);

    const std::string out = sandbox / "fwd.eco";
    ASSERT_EQ(0, writer.open(out.c_str(), "w"));
    ASSERT_EQ(0, writer.writeAll(ecoForwardHeader));
    writer.close();
    EXPECT_EQ(
        "*Tellurow forwardECO\n"
        "\n*ECOgroupheader 2000\n0\n"
        "*netrename 2000\nN1 N2\nU1.1\nU2.2\n"
        "*pinswap 2000\nU1.1 U1.2\n"
        "*gateswap 2000\nU1.1 U2.4\n"
        "*addcomp 2000\n7400 DIP14 U5\n"
        "*delcomp 2000\nU6\n"
        "*addpintonet 2000\nN1 U1.3\n"
        "*delpinfromnet 2000\nN1 U1.4\n"
        "*addattrtonet 2000\nN1 W=2\n"
        "*changenetattrval 2000\nN1 W=3\n"
        "*delattrfromnet 2000\nN1 W\n"
        "*footprintchange 2000\nC1 CK06\n"
        "*compchange 2000\nU1 7402 DIP14\n"
        "*addattrtocomp 2000\nR1 TOL=5\n"
        "*changecompattrval 2000\nR1 TOL=1\n"
        "*addnet 2000\nN9\n",
        ecotest::fileText(out));
}

TEST_F(EcoFile, TheWriterLeavesOutAnIncompleteRecordAndSaysSo) {
    trowECOWriter writer(7);
    writer.addNet("N1");
    // Pushed straight into the list, because an add function such as addNet adds nothing when its
    // argument is missing.
    writer.all.push_back(std::make_unique<refRenameECO>(7, "R1", nullptr));
    writer.addNet("N2");
    const std::string out = sandbox / "part.eco";
    // A file that already begins with the header does not get it twice.
    sandbox.file("part.eco", "*Tellurow backwardECO\n");
    // "r+" keeps what the file holds, where "w" would empty it and leave no earlier header to
    // find.
    ASSERT_EQ(0, writer.open(out.c_str(), "r+"));
    // The result names the missing reference of R1, but writing goes on: N2, which comes after it,
    // is in the file.
    EXPECT_EQ(static_cast<int>(ecomsg::noNewRef), writer.writeAll(ecoBackwardHeader));
    writer.close();
    EXPECT_EQ("*Tellurow backwardECO\n\n*ECOgroupheader 7\n0\n*addnet 7\nN1\n*addnet 7\nN2\n", ecotest::fileText(out));
    trowECOWriter none;
    EXPECT_EQ(1, none.writeAll(ecoBackwardHeader));
}

// ---- Preparation ---------------------------------------------------------------------------

TEST_F(EcoFile, DeletionsMakeTheRecordsThatDependOnThemManual) {
    struct marking {
        const char* why;
        const char* body;
        const char* prepared;
    };
    // In the second case N1 is added again at 7, so the deletion of its pin, its attribute change
    // and the addition are all marked, while N2 is not. In the third no *addnet names N1, so the
    // pin deletion stays unmarked. In the last the deleted part is only the second of the swap,
    // which is enough.
    const marking cases[] = {
        {"a deleted component and an attribute added to it",
         "*delcomp 5\nU7\n*addattrtocomp 6\nU7 TOL=5\n*addattrtocomp 6\nU8 TOL=5\n",
         "4 5 ref=U7 manual\n17 6 ref=U7 name=TOL value=5 manual\n17 6 ref=U8 name=TOL value=5\n"},
        {"a pin deleted from a net that is added later",
         "*delpinfromnet 5\nN1 U2.3\n*changenetattrval 6\nN1 W=2\n*addnet 7\nN1\n*addnet 7\nN2\n",
         "6 5 ref=U2 net=N1 pin=3 manual\n11 6 net=N1 name=W value=2 manual\n18 7 net=N1 manual\n18 7 net=N2\n"},
        {"a pin deleted from a net that stays", "*delpinfromnet 5\nN1 U2.3\n*pinswap 6\nU2.1 U2.2\n",
         "6 5 ref=U2 net=N1 pin=3\n12 6 ref=U2 ref2=U2 pin=1 pin2=2\n"},
        {"a gate swap naming the deleted part second", "*delcomp 5\nU7\n*gateswap 6\nU1.1 U7.2\n",
         "4 5 ref=U7 manual\n13 6 ref=U1 ref2=U7 pin=1 pin2=2 manual\n"},
    };
    for (const marking& c : cases) {
        trowECOReader reader;
        ASSERT_EQ(0, readText(reader, std::string(header) + c.body)) << c.why;
        EXPECT_EQ(0, reader.prepare());
        EXPECT_EQ(c.prepared, showAll(reader.all)) << c.why;
    }
}

TEST_F(EcoFile, PreparingReducesAndOrdersDeletionsFirstAndAdditionsLast) {
    trowECOReader reader;
    // The renames R1 to R2 at 11 and R2 to R3 at 18 form a chain and become one from R1 to R3
    // stamped 18. The pins "U1.1 " and "U1 2" show that a trailing blank is dropped and that a
    // blank may stand for the point.
    ASSERT_EQ(0, readText(reader, std::string(header) + "\n*ECOgroupheader 5\n0\n"
                                                        "*ECOgroupheader 10\n0\n"
                                                        "*addnet 20\nN9\n"
                                                        "*refrename 11\nR1 R2\n"
                                                        "*footprintchange 12\nC1 CK06\n"
                                                        "*delattrfromcomp 13\nR5 TOL\n"
                                                        "*pinswap 14\nU1.1 U1.2\n"
                                                        "*delcomp 15\nU9\n"
                                                        "*changecompattrval 16\nR5 VALUE=1K\n"
                                                        "*addcomp 17\n7400 DIP14 U4\n"
                                                        "*refrename 18\nR2 R3\n"
                                                        "*compchange 19\nU2 7402 DIP14\n"
                                                        "*netrename 21\nN3 N4\nU1.1 \nU1 2\n"
                                                        "*addpintonet 31\nN4 U1.3\n"));
    EXPECT_EQ(0, reader.prepare());
    // The first number is the kind, the second the stamp. Neither alone gives the order: among the
    // deletions stamp 15 comes before 13, and the additions 20, 17 and 31 keep the order they had
    // in the file.
    EXPECT_EQ(
        "2 10 netlist=0\n"
        "4 15 ref=U9 manual\n"
        "5 13 ref=R5 name=TOL\n"
        "12 14 ref=U1 ref2=U1 pin=1 pin2=2\n"
        "15 19 ref=U2 type=7402 fp=DIP14\n"
        "8 18 ref=R1 ref2=R3\n"
        "10 21 net=N3 net2=N4 [U1.1,U1.2]\n"
        "14 12 ref=C1 fp=CK06\n"
        "9 16 ref=R5 name=VALUE value=1K\n"
        "18 20 net=N9\n"
        "16 17 ref=U4 type=7400 fp=DIP14\n"
        "20 31 ref=U1 net=N4 pin=3\n",
        showAll(reader.all));
    EXPECT_EQ(2, reader.reducedCount) << "the second group header and the second rename";
    // A record without pins leaves the pins of the net as they were.
    EXPECT_STREQ("U1.1,U1.2", reader.all[6]->pinList());
}

TEST_F(EcoFile, AdditionsStayWhereTheyAreWhenTheRecordsEndWithOne) {
    trowECOReader reader;
    ASSERT_EQ(0, readText(reader, std::string(header) +
                                      "*addnet 10\nN1\n*pinswap 11\nU1.1 U1.2\n*addcomp 12\n7400 DIP14 U4\n"));
    // The addition of N1 is still ahead of the pin swap afterwards, so code that uses prepared
    // records cannot count on every addition standing behind the changes.
    reader.prepare();
    EXPECT_EQ("18 10 net=N1\n12 11 ref=U1 ref2=U1 pin=1 pin2=2\n16 12 ref=U4 type=7400 fp=DIP14\n",
              showAll(reader.all));
}

TEST_F(EcoFile, ASynchronizationInTheFileDropsOlderRecordsWhenPrepared) {
    // The list is filled by hand, so the marker is first acted on in prepare(). N2 stands behind
    // the marker but is stamped 4, below 5, and goes: the stamp decides, not the place. The group
    // header stamped 1 stays.
    trowECO records;
    records.all.push_back(std::make_unique<groupHeaderECO>(1, 0));
    records.all.push_back(std::make_unique<delCompECO>(3, "U1"));
    records.all.push_back(std::make_unique<synchronizedECO>(5));
    records.all.push_back(std::make_unique<addNetECO>(6, "N1"));
    records.all.push_back(std::make_unique<addNetECO>(4, "N2"));
    records.prepare();
    EXPECT_EQ("2 1 netlist=0\n3 5\n18 6 net=N1\n", showAll(records.all));
}

// ---- Report --------------------------------------------------------------------------------

TEST_F(EcoFile, LongSentencesAreWrappedAndIndentedOnce) {
    const std::string hundred =
        "Swap gate on part U100 with pin# 14 and gate on part U200 with pin# 7 plus a few words.XXXXXXXXXXXYY";
    // The expected split rests on the exact length: the first line takes 70 characters, up to the
    // blank after "7", because the next blank is the 75th and lies beyond the 73 that fit. 30
    // characters remain.
    ASSERT_EQ(100u, hundred.size());
    const std::string wrapped = wrapEcoText(hundred, 1);
    // 8 blanks and 73 characters (the break after the blank at 72), then 16 blanks and the rest.
    EXPECT_EQ(std::string(8, ' ') + "Swap gate on part U100 with pin# 14 and gate on part U200 with pin# 7 \n" +
                  std::string(16, ' ') + "plus a few words.XXXXXXXXXXXYY\n",
              wrapped);
    struct wrap {
        std::string text;
        int level;
        std::string out;
    };
    // The room is 80 columns less the indentation, so 80 at level 0 and 72 at level 1. Further
    // lines stand one level deeper than the first, but no deeper after that: in the last case 79
    // letters and a comma fill the first line, and the 80 letters left split into 73 and 7, both
    // behind 8 blanks.
    const wrap cases[] = {
        {"short", 0, "short\n"},
        {std::string(72, 'a'), 1, std::string(8, ' ') + std::string(72, 'a') + "\n"},
        // No place to break: the first width + 1 characters.
        {std::string(75, 'a'), 1, std::string(8, ' ') + std::string(73, 'a') + "\n" + std::string(16, ' ') + "aa\n"},
        {std::string(70, 'a') + "," + std::string(20, 'b'), 0,
         std::string(70, 'a') + ",\n" + std::string(8, ' ') + std::string(20, 'b') + "\n"},
        {std::string(79, 'a') + "," + std::string(80, 'b'), 0,
         std::string(79, 'a') + ",\n" + std::string(8, ' ') + std::string(73, 'b') + "\n" + std::string(8, ' ') +
             std::string(7, 'b') + "\n"},
    };
    for (const wrap& c : cases) EXPECT_EQ(c.out, wrapEcoText(c.text, c.level)) << c.text;
}

TEST_F(EcoFile, TheReportIsAppendedWithItsTitleOnce) {
    trowECO records;
    records.all.push_back(std::make_unique<refRenameECO>(1, "R1", "R2"));
    records.all.push_back(std::make_unique<groupHeaderECO>(1, 0));
    records.all.push_back(std::make_unique<delCompECO>(1, "U1"));
    // The lists hold plain pointers to records that records.all owns, so they are valid only while
    // those records exist.
    records.automatic.push_back(records.all[0].get());
    records.automatic.push_back(records.all[1].get());  // no sentence: left out
    records.manual.push_back(records.all[2].get());
    const std::string path = sandbox / "d.blg";
    ASSERT_EQ(0, records.writeReport(path.c_str(), ecomsg::reportTitle, ecomsg::reportIncorporated, ecomsg::reportNote,
                                     1767225600));
    // With notApplied empty, the section on changes that could not be applied is left out
    // altogether.
    const std::string once =
        "*Tellurow Backward ECO Report\n"
        "\nBackward ECO's incorporated: Thu Jan  1 00:00:00 2026\n\n"
        "Beginning of automatic changes.\n"
        "        Rename component with ref R1 to R2.\n"
        "End of automatic changes.\n\n"
        "Beginning of manual changes required.\n"
        "Please make these changes, save the schematic and generate a layout netlist.\n"
        "        Delete component with ref U1.\n"
        "End of manual changes.\n\n";
    EXPECT_EQ(once, ecotest::fileText(path));
    ASSERT_EQ(0, records.writeReport(path.c_str(), ecomsg::reportTitle, ecomsg::reportIncorporated, ecomsg::reportNote,
                                     1767225600));
    // The second report repeats everything but the title, which is cut from the expected text by
    // its length.
    EXPECT_EQ(once + once.substr(std::string("*Tellurow Backward ECO Report\n").size()), ecotest::fileText(path));
    // A report that cannot be opened is not written.
    EXPECT_EQ(0, records.writeReport((sandbox / "no/such/folder/d.blg").c_str(), ecomsg::reportTitle,
                                     ecomsg::reportIncorporated, ecomsg::reportNote, 0));
}

}  // namespace
