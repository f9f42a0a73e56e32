// Change-order records: reading, writing, sentences, comparison and reduction of every kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/eco/ecofile.h"
#include "editor/eco/ecomessages.h"
#include "editor/eco/ecorecord.h"
#include "editor/eco/tests/ecotest.h"
#include "editor/foundation/zfile.h"
#include "testsupport/sandbox.h"

namespace {

using ecotest::show;

// Gives the tests a directory to write records to and read them back from, and empties the file
// pool before that directory is torn down.
class EcoRecord : public testsupport::SandboxTest {
protected:
    void TearDown() override {
        zfilePool::destroyAll();
        SandboxTest::TearDown();
    }
    // Writes the record to a fresh file and returns the text found there. The result of write is
    // stored through rc when a caller passes one; a refused record shows as an empty string.
    std::string written(ecoObj& r, int* rc = nullptr) {
        const std::string path = sandbox / "w.eco";
        {
            // The block ends the writer's life, and close has already run, before the text is read
            // back. Reading earlier could miss output that is still buffered.
            zfile out(pathName(path.c_str()), "w");
            const int result = r.write(out);
            if (rc) *rc = result;
            out.close();
        }
        return ecotest::fileText(path);
    }
};

struct parseCase {
    const char* text;    // keyword line, body, pin lines and the next line
    // The first number is the code of the kind and the second the stamp. For example "8 5 ref=R12
    // ref2=R14" is a refrename with stamp 5, and the pin list, where there is one, stands in
    // brackets.
    const char* shown;   // the record read
    const char* writes;  // what the record writes
    // Reading a record has to go one line past its body, since a pin list ends only at the next
    // keyword line. This checks that the line is left for the next record; "<end>" means that none
    // followed.
    const char* next;    // the line left current
};

TEST_F(EcoRecord, EveryKindReadsItsBodyAndWritesItBack) {
    // What is written need not equal what was read: names come back in upper case, a tab becomes a
    // blank, a group header gets an empty line before it, and the body of *synchronized is dropped
    // for a single blank. A pin such as U2.3 is split at the point into reference U2 and pin 3.
    const parseCase cases[] = {
        {"*ECOgroupheader 200\n150\n*refrename 201\n", "2 200 netlist=150", "\n*ECOgroupheader 200\n150\n",
         "*refrename 201"},
        {"*synchronized 9\nanything at all\n*addnet 10\n", "3 9", "*synchronized 9\n \n", "*addnet 10"},
        {"*delcomp 4\nu9\n", "4 4 ref=U9", "*delcomp 4\nU9\n", "<end>"},
        {"*delattrfromcomp 5\nR1 tol\n", "5 5 ref=R1 name=TOL", "*delattrfromcomp 5\nR1 TOL\n", "<end>"},
        {"*delpinfromnet 6\nN3 U2.3\nU2.3\nu4.1\n*addnet 7\n", "6 6 ref=U2 net=N3 pin=3 [U2.3,U4.1]",
         "*delpinfromnet 6\nN3 U2.3\nU2.3\nU4.1\n", "*addnet 7"},
        {"*delattrfromnet 7\nN3 WIDTH\n", "7 7 net=N3 name=WIDTH", "*delattrfromnet 7\nN3 WIDTH\n", "<end>"},
        // Keywords ignore case.
        {"*REFRENAME 5\nR12 R14\n", "8 5 ref=R12 ref2=R14", "*refrename 5\nR12 R14\n", "<end>"},
        // Names and values are stored upper case.
        {"*changecompattrval 9\nR1 value=10k\n", "9 9 ref=R1 name=VALUE value=10K",
         "*changecompattrval 9\nR1 VALUE=10K\n", "<end>"},
        {"*netrename 10\nn5 VCC\nU1.14\n", "10 10 net=N5 net2=VCC [U1.14]", "*netrename 10\nN5 VCC\nU1.14\n", "<end>"},
        {"*changenetattrval 11\nVCC WIDTH=20\n", "11 11 net=VCC name=WIDTH value=20",
         "*changenetattrval 11\nVCC WIDTH=20\n", "<end>"},
        {"*pinswap 12\nU1.2 U1.3\n", "12 12 ref=U1 ref2=U1 pin=2 pin2=3", "*pinswap 12\nU1.2 U1.3\n", "<end>"},
        {"*gateswap 13\nU1.1\tU2.4\n", "13 13 ref=U1 ref2=U2 pin=1 pin2=4", "*gateswap 13\nU1.1 U2.4\n", "<end>"},
        {"*footprintchange 14\nC4 CK06\n", "14 14 ref=C4 fp=CK06", "*footprintchange 14\nC4 CK06\n", "<end>"},
        {"*compchange 15\nU6 74ls00 DIP14\n", "15 15 ref=U6 type=74LS00 fp=DIP14", "*compchange 15\nU6 74LS00 DIP14\n",
         "<end>"},
        {"*addcomp 16\n7400 DIP14 U10\n", "16 16 ref=U10 type=7400 fp=DIP14", "*addcomp 16\n7400 DIP14 U10\n", "<end>"},
        {"*addattrtocomp 17\nU10 TOL=5%\n", "17 17 ref=U10 name=TOL value=5%", "*addattrtocomp 17\nU10 TOL=5%\n",
         "<end>"},
        {"*addnet 18\nN20\n", "18 18 net=N20", "*addnet 18\nN20\n", "<end>"},
        {"*addattrtonet 19\nN20 WIDTH=12\n", "19 19 net=N20 name=WIDTH value=12", "*addattrtonet 19\nN20 WIDTH=12\n",
         "<end>"},
        // A pin list runs to the next keyword line, which is read next; trailing blanks go.
        {"*addpintonet 7\nN1 U1.3\nU1.3  \nU2.7\n*addnet 8\nN9\n", "20 7 ref=U1 net=N1 pin=3 [U1.3,U2.7]",
         "*addpintonet 7\nN1 U1.3\nU1.3\nU2.7\n", "*addnet 8"},
        // Stamps past 32 bits are read and written as they are.
        {"*addnet 4294967396\nN1\n", "18 4294967396 net=N1", "*addnet 4294967396\nN1\n", "<end>"},
    };
    for (const parseCase& c : cases) {
        ecotest::parsed p = ecotest::parseText(sandbox, c.text);
        // Stops the test here, because the checks below dereference the record.
        ASSERT_TRUE(p.record) << c.text;
        EXPECT_EQ(0u, p.status) << c.text;
        EXPECT_EQ(c.shown, show(*p.record)) << c.text;
        EXPECT_EQ(c.next, p.next) << c.text;
        EXPECT_EQ(c.writes, written(*p.record)) << c.text;
        // The copy is compared after the original has been written, so this also shows that
        // writing leaves the fields as they were.
        EXPECT_EQ(c.shown, show(*p.record->clone())) << "a copy says the same: " << c.text;
    }
}

TEST_F(EcoRecord, AMissingOrOverlongTokenIsRefusedWithItsMessage) {
    // At 100 characters this is over the limit both as a name and as a command word.
    const std::string longName(100, 'X');
    struct failing {
        std::string text;
        unsigned status;
    };
    // The status names the first field found missing in the order of the body. For *addcomp that
    // is type, footprint, reference, so "7400" alone gives noFootprint and "7400 DIP14" gives
    // noRef. A stamp must be a whole number that fits: 12x, -3 and a value of twenty nines are all
    // answered with noStamp. An attribute with nothing after its equals sign counts as one without
    // a value.
    const failing cases[] = {
        {"*refrename\nA B\n", ecomsg::noStamp},
        {"*refrename 12x\nA B\n", ecomsg::noStamp},
        {"*refrename 99999999999999999999\nA B\n", ecomsg::noStamp},
        {"*rename 5\nA B\n", ecomsg::invalidCommand},
        {"*refrename 5\n\n", ecomsg::noOldRef},
        {"*refrename 5\nA\n", ecomsg::noNewRef},
        {"*netrename 5\n \n", ecomsg::noOldNet},
        {"*netrename 5\nN1\n", ecomsg::noNewNet},
        {"*pinswap 5\nU1\n", ecomsg::noOldPin},
        {"*gateswap 5\nU1.2\n", ecomsg::noNewRef},
        {"*gateswap 5\nU1.2 U3\n", ecomsg::noNewPin},
        {"*addpintonet 5\nN1 U1\n", ecomsg::noPin},
        {"*delpinfromnet 5\nN1\n", ecomsg::noRef},
        {"*addcomp 5\n\n", ecomsg::noCompType},
        {"*addcomp 5\n7400\n", ecomsg::noFootprint},
        {"*addcomp 5\n7400 DIP14\n", ecomsg::noRef},
        {"*compchange 5\nU1\n", ecomsg::noCompType},
        {"*footprintchange 5\nU1\n", ecomsg::noFootprint},
        {"*delcomp 5\n\n", ecomsg::noRef},
        {"*addnet 5\n\n", ecomsg::noNet},
        {"*addattrtonet 5\nN1\n", ecomsg::noAttrName},
        {"*changenetattrval 5\nN1 WIDTH\n", ecomsg::noAttrValue},
        {"*delattrfromnet 5\nN1\n", ecomsg::noAttrName},
        {"*addattrtocomp 5\nU1 TOL=\n", ecomsg::noAttrValue},
        {"*delattrfromcomp 5\n\n", ecomsg::noRef},
        {"*ECOgroupheader 5\n\n", ecomsg::noStamp},
        {"*ECOgroupheader 5\n-3\n", ecomsg::noStamp},
        // A name longer than the format allows is refused, never cut or copied past its room.
        {"*refrename 5\nR1 " + longName + "\n", ecomsg::tooLong},
        {"*" + longName + " 5\nR1 R2\n", ecomsg::tooLong},
        {"*addnet 5\nN1\n" + std::string(2000, 'Y') + "\n", ecomsg::tooLong},  // the line after the body
        {"*addpintonet 5\nN1 U1.1\n" + std::string(1024, 'Y') + "\n", ecomsg::tooLong},
    };
    for (const failing& c : cases) {
        ecotest::parsed p = ecotest::parseText(sandbox, c.text);
        EXPECT_EQ(c.status, p.status) << c.text.substr(0, 60);
        // A fault in the keyword line can leave no record at all. Where there is one, it must
        // carry the same status as the parser handed back.
        if (c.status && p.record) EXPECT_EQ(c.status, p.record->status) << c.text.substr(0, 60);
    }
    // A blank keyword line has no command.
    ecoObj keyword;
    const std::string path = sandbox.file("blank.eco", " \t \nA B\n");
    zfile file(pathName(path.c_str()), "r");
    ecoLines in(&file);
    // parse works on the current line, so the first line has to be fetched beforehand.
    ASSERT_TRUE(in.next(nullptr));
    unsigned status = 0;
    EXPECT_EQ(nullptr, keyword.parse(in, &status));
    EXPECT_EQ(ecomsg::noCommand, status);
    file.close();
}

TEST_F(EcoRecord, ARecordWithAMissingFieldIsNotWrittenAndSaysWhy) {
    struct incomplete {
        std::unique_ptr<ecoObj> record;
        unsigned status;
    };
    // Each record lacks one field its kind has to write. A null pointer and an empty string count
    // alike, as the attribute with the value "" shows.
    std::vector<incomplete> cases;
    cases.push_back({std::make_unique<refRenameECO>(5, "A", nullptr), ecomsg::noNewRef});
    cases.push_back({std::make_unique<addCompECO>(5, "7400", nullptr, "U1"), ecomsg::noFootprint});
    cases.push_back({std::make_unique<addPinToNetECO>(5, "N1", "U1", nullptr, "U1.1"), ecomsg::noPin});
    cases.push_back({std::make_unique<changeCompAttrValECO>(5, "R1", "VALUE", ""), ecomsg::noAttrValue});
    cases.push_back({std::make_unique<pinSwapECO>(5, nullptr, "1", "U1", "2"), ecomsg::noOldRef});
    for (incomplete& c : cases) {
        int rc = 0;
        // The fields are checked before any output, so not even the keyword line reaches the file.
        EXPECT_EQ("", written(*c.record, &rc)) << show(*c.record);
        EXPECT_EQ(static_cast<int>(c.status), rc) << show(*c.record);
        // The code returned by write is also left in the record, where a caller can find it later.
        EXPECT_EQ(c.status, c.record->status) << show(*c.record);
    }
    ecoObj unknown(ecoUnknown, 5);
    // Starts at -1 so that the 0 below must have come from write.
    int rc = -1;
    EXPECT_EQ("", written(unknown, &rc));
    EXPECT_EQ(0, rc) << "an unknown kind has nothing to write";
}

TEST_F(EcoRecord, EveryKindDescribesItselfInOneSentence) {
    // Six pins, two more than a sentence shows.
    const char* six = "U1.1,U1.2,U2.7,R5.1,R6.2,R7.1";
    struct sentence {
        std::unique_ptr<ecoObj> record;
        // A null covers two situations: a kind that has no sentence even when complete, such as
        // the group header, and a record lacking a field its sentence names.
        const char* text;  // null: no sentence
    };
    std::vector<sentence> cases;
    cases.push_back({std::make_unique<groupHeaderECO>(1, 2), nullptr});
    cases.push_back({std::make_unique<synchronizedECO>(1), "Synchronized."});
    cases.push_back({std::make_unique<delCompECO>(1, "U9"), "Delete component with ref U9."});
    cases.push_back({std::make_unique<delAttrFromCompECO>(1, "R1", "TOL"),
                     "Delete the attribute TOL on the component with ref R1."});
    cases.push_back({std::make_unique<delPinFromNetECO>(1, "N3", "U2", "3", "U2.3,U4.1"),
                     "Delete pin U2.3 from net N3(U2.3,U4.1)."});
    cases.push_back(
        {std::make_unique<delAttrFromNetECO>(1, "N3", "WIDTH", nullptr), "Delete attribute WIDTH from net N3."});
    cases.push_back({std::make_unique<refRenameECO>(1, "R12", "R14"), "Rename component with ref R12 to R14."});
    cases.push_back({std::make_unique<changeCompAttrValECO>(1, "R1", "VALUE", "10K"),
                     "Change the attribute VALUE=10K on the component with ref R1."});
    // Six items: the first four and ",...)".
    cases.push_back(
        {std::make_unique<netRenameECO>(1, "N5", "VCC", six), "Rename net N5 to VCC(U1.1,U1.2,U2.7,R5.1,...)."});
    cases.push_back({std::make_unique<changeNetAttrValECO>(1, "VCC", "WIDTH", "20", "U1.14"),
                     "Change attribute WIDTH=20 on net VCC(U1.14)."});
    cases.push_back({std::make_unique<pinSwapECO>(1, "U1", "2", "U1", "3"), "Swap pin U1.2 and U1.3."});
    cases.push_back({std::make_unique<gateSwapECO>(1, "U1", "1", "U2", "4"),
                     "Swap gate on part U1 with pin# 1 and gate on part U2 with pin# 4."});
    cases.push_back({std::make_unique<footprintChangeECO>(1, "C4", "CK06"),
                     "Change packaging on the component with ref C4 to CK06."});
    cases.push_back({std::make_unique<compChangeECO>(1, "U6", "74LS00", "DIP14"),
                     "Change component with ref U6 to 74LS00 in a DIP14 package."});
    cases.push_back({std::make_unique<addCompECO>(1, "7400", "DIP14", "U10"),
                     "Add component 7400 in a DIP14 package and ref U10."});
    cases.push_back({std::make_unique<addAttrToCompECO>(1, "U10", "TOL", "5%"),
                     "Add the attribute TOL=5% to the component with ref U10."});
    cases.push_back({std::make_unique<addNetECO>(1, "N20"), "Add a net N20."});
    // Exactly four pins are shown in full, without the dots that a fifth would bring.
    cases.push_back({std::make_unique<addAttrToNetECO>(1, "N20", "WIDTH", "12", "U1.1,U1.2,U2.7,R5.1"),
                     "Add attribute WIDTH=12 to net N20(U1.1,U1.2,U2.7,R5.1)."});
    cases.push_back(
        {std::make_unique<addPinToNetECO>(1, "N1", "U1", "3", "U1.3,U2.7"), "Add pin U1.3 to net N1(U1.3,U2.7)."});
    // A field the sentence names is missing: no sentence.
    cases.push_back({std::make_unique<addPinToNetECO>(1, "N1", "U1", nullptr, "U1.3"), nullptr});
    // An empty new reference is treated like a missing one, so no half sentence is made.
    cases.push_back({std::make_unique<refRenameECO>(1, "R1", ""), nullptr});
    cases.push_back({std::make_unique<ecoObj>(ecoUnknown, 1), nullptr});
    for (const sentence& c : cases) {
        // Large enough for the longest sentence here; cutting has its own test below.
        char buffer[512];
        const char* got = c.record->describe(buffer, sizeof buffer);
        // The null answer is checked first, since a string comparison with the expected text would
        // have nothing to compare.
        if (!c.text) {
            EXPECT_EQ(nullptr, got) << show(*c.record);
            continue;
        }
        ASSERT_NE(nullptr, got) << show(*c.record);
        EXPECT_STREQ(c.text, got);
    }
}

TEST_F(EcoRecord, ASentenceIsCutToItsBufferAndThePinSummaryToItsRoom) {
    // Five pins, so even the widest buffer shows the list shortened to four.
    netRenameECO rename(1, "N5", "VCC", "U1.1,U1.2,U2.7,R5.1,R6.2");
    struct sized {
        // The whole buffer, terminator included: a size of 11 leaves 10 characters of text.
        int size;
        const char* text;
    };
    // "Rename net N5 to VCC." is 21 characters; the summary gets what is left.
    const sized cases[] = {
        {64, "Rename net N5 to VCC(U1.1,U1.2,U2.7,R5.1,...)."},
        {38, "Rename net N5 to VCC(U1.1,U1.2,...)."},  // room 17: cut back to a comma
        {30, "Rename net N5 to VCC(U1....)."},         // room 9: no comma fits, cut to 4 characters
        {22, "Rename net N5 to VCC."},                 // room 1: "...)" alone, the text cut after it
        {21, "Rename net N5 to VCC"},                  // the sentence alone does not fit: no summary
        {11, "Rename net"},
        {1, ""},
    };
    for (const sized& c : cases) {
        // The buffer is exactly as large as describe is told and holds no zero byte, so a text
        // without its terminator cannot pass for a finished one. In the row of size 22 the closing
        // dot is really the first dot of "...)", the rest of which is cut off.
        std::vector<char> buffer(static_cast<std::size_t>(c.size), '#');
        const char* got = rename.describe(buffer.data(), c.size);
        ASSERT_NE(nullptr, got) << c.size;
        EXPECT_STREQ(c.text, got) << c.size;
        // One byte always remains for the terminator.
        EXPECT_LE(static_cast<int>(std::string(got).size()), c.size - 1);
    }
    refRenameECO plain(1, "R12", "R14");
    // A kind without pins is cut the same way: 10 characters and the terminator fill the 11 bytes.
    char small[11];
    EXPECT_STREQ("Rename com", plain.describe(small, sizeof small));
}

TEST_F(EcoRecord, PinSummariesShowAtMostFourItems) {
    struct summary {
        const char* text;
        // Counts the terminator too, so text and dots together may take one character less.
        int room;
        const char* shown;
    };
    // The pins that fit are kept up to a comma and "...)" is added: "(U1.1,U1.2,...)" is 15
    // characters and just fits a room of 16. If no comma fits, the text is cut within the item: a
    // room of 8 leaves 3 characters, "(U1", before the 4 of "...)". Below that the room is not
    // kept, as a room of 3 still yields all 4 characters, and the caller has to cut them.
    const summary cases[] = {
        {"", 100, ""},
        {"U1.1", 100, "(U1.1)"},
        {"U1.1,U1.2,U2.7,R5.1", 100, "(U1.1,U1.2,U2.7,R5.1)"},
        {"U1.1,U1.2,U2.7,R5.1,R6.2", 100, "(U1.1,U1.2,U2.7,R5.1,...)"},
        {"U1.1,U1.2,U2.7,R5.1,R6.2", 16, "(U1.1,U1.2,...)"},
        {"U100.1", 8, "(U1...)"},
        {"U100.1", 3, "...)"},
    };
    for (const summary& c : cases) {
        ecoPinList pins;
        pins.text = c.text;
        EXPECT_EQ(c.shown, pins.summary(c.room)) << c.text << " in " << c.room;
    }
}

TEST_F(EcoRecord, RenamesInAPinListMatchTheListAsItWasAtTheStartOfTheirStamp) {
    struct rename {
        const char* from;
        const char* to;
        // Renames with the same stamp other than 0 belong to one group, and all of them are
        // matched against the list as it stood when the group began.
        std::int64_t stamp;
        const char* after;
    };
    struct chain {
        const char* text;
        std::vector<rename> steps;
    };
    const chain cases[] = {
        // U1 to U2 and then U2 to U3 in one group: the item that was U1 is not renamed twice.
        {"U1.1,U2.1,R1.2", {{"U1", "U2", 5, "U2.1,U2.1,R1.2"}, {"U2", "U3", 5, "U2.1,U3.1,R1.2"}}},
        // In two groups the second rename sees the first one's result.
        {"U1.1,U2.1", {{"U1", "U2", 5, "U2.1,U2.1"}, {"U2", "U3", 6, "U3.1,U3.1"}}},
        // Stamp 0 always takes the list as it is.
        {"U1.1,U2.1", {{"U1", "U2", 0, "U2.1,U2.1"}, {"U2", "U3", 0, "U3.1,U3.1"}}},
        // Only whole references before the point, in any case.
        {"U10.1,u1.2,U1", {{"U1", "U7", 5, "U10.1,U7.2,U1"}}},
    };
    for (const chain& c : cases) {
        // One record serves all the steps of a chain, because it has to remember the list from the
        // start of the stamp between calls. Its own reference X occurs in none of the lists and
        // plays no part.
        addPinToNetECO r(1, "N1", "X", "1", c.text);
        for (const rename& s : c.steps) {
            EXPECT_EQ(0, r.renamePinListRef(s.from, s.to, s.stamp));
            EXPECT_STREQ(s.after, r.pinList()) << c.text << " " << s.from << ">" << s.to;
        }
    }
    addPinToNetECO empty(1, "N1", "U1", "1", nullptr);
    // A pin kind whose list is missing answers 1, unlike a kind that has no pins by design, which
    // answers 0.
    EXPECT_EQ(1, empty.renamePinListRef("U1", "U2", 5));
    refRenameECO noPins(1, "A", "B");
    EXPECT_EQ(0, noPins.renamePinListRef("A", "B", 5)) << "a kind without pins has nothing to do";

    // setRef of the pin kinds renames inside the list too.
    addPinToNetECO pin(1, "N1", "U1", "3", "U1.3,U2.7");
    // The old reference U1 is looked up in the list and replaced there, so the record and its pins
    // stay in step; U2.7 belongs to another part and is left.
    pin.setRef("U9", 8);
    EXPECT_STREQ("U9.3,U2.7", pin.pinList());
}

TEST_F(EcoRecord, FinishingAPinListJoinsOrDropsItemsWrittenWithABlank) {
    addPinToNetECO stamped(5, "N1", "U1", "3", "U1 3,U2.7");
    // With a stamp the blank is turned into a point, so "U1 3" becomes U1.3.
    stamped.finishPinList();
    EXPECT_STREQ("U1.3,U2.7", stamped.pinList());
    addPinToNetECO unstamped(0, "N1", "U1", "3", "U1 3,U2.7,R1 1");
    // With stamp 0 the items written with a blank are removed instead: of three, only U2.7
    // remains.
    unstamped.finishPinList();
    EXPECT_STREQ("U2.7", unstamped.pinList());
}

TEST_F(EcoRecord, RecordsCompareByTheirKindsFieldsWithoutRegardToCase) {
    struct pair {
        std::unique_ptr<ecoObj> a, b;
        int sign;  // -1, 0, 1
    };
    std::vector<pair> cases;
    // Takes over both records, which the vector frees at the end of the test.
    auto add = [&cases](ecoObj* a, ecoObj* b, int sign) {
        cases.push_back({std::unique_ptr<ecoObj>(a), std::unique_ptr<ecoObj>(b), sign});
    };
    add(new refRenameECO(1, "r1", "R2"), new refRenameECO(9, "R1", "r2"), 0);  // stamps do not count
    add(new refRenameECO(1, "R1", "R2"), new refRenameECO(1, "R1", "R3"), -1);
    add(new netRenameECO(1, "N1", "N2", "A.1"), new netRenameECO(1, "N1", "N2", "B.1"), 0);  // pins do not count
    add(new pinSwapECO(1, "U1", "2", "U1", "3"), new pinSwapECO(1, "U1", "2", "U1", "4"), -1);
    // The first reference outranks its pin: U2 against U1 decides before 1 against 9 is looked at.
    add(new gateSwapECO(1, "U2", "1", "U1", "1"), new gateSwapECO(1, "U1", "9", "U1", "1"), 1);
    add(new addCompECO(1, "7400", "DIP14", "U1"), new addCompECO(1, "7400", "SO14", "U1"), -1);
    add(new compChangeECO(1, "U1", "7400", "DIP14"), new compChangeECO(1, "U1", "7400", "dip14"), 0);
    add(new footprintChangeECO(1, "C1", "CK06"), new footprintChangeECO(1, "C1", "CK05"), 1);
    add(new delCompECO(1, "U1"), new delCompECO(1, "U2"), -1);
    add(new addPinToNetECO(1, "N1", "U1", "1", nullptr), new addPinToNetECO(1, "N2", "U1", "1", nullptr), -1);
    // The pin decides here although the nets differ the other way: 1 comes before 2, while N9
    // would come after N1. The net therefore cannot be compared ahead of the pin.
    add(new delPinFromNetECO(1, "N9", "U1", "1", nullptr), new delPinFromNetECO(1, "N1", "U1", "2", nullptr), -1);
    add(new addAttrToNetECO(1, "N1", "W", "1", nullptr), new addAttrToNetECO(1, "N1", "W", "2", nullptr), -1);
    add(new changeNetAttrValECO(1, "N2", "W", "1", nullptr), new changeNetAttrValECO(1, "N1", "W", "1", nullptr), 1);
    add(new delAttrFromNetECO(1, "N1", "A", nullptr), new delAttrFromNetECO(1, "N1", "B", nullptr), -1);
    add(new addAttrToCompECO(1, "R1", "TOL", "5"), new addAttrToCompECO(1, "R1", "TOL", "5"), 0);
    add(new changeCompAttrValECO(1, "R2", "TOL", "5"), new changeCompAttrValECO(1, "R1", "TOL", "5"), 1);
    add(new delAttrFromCompECO(1, "R1", "A"), new delAttrFromCompECO(1, "R1", "B"), -1);
    add(new addNetECO(1, "N1"), new addNetECO(1, "n1"), 0);
    // Neither the stamp nor the netlist stamp counts, so two group headers are always equal to
    // compare.
    add(new groupHeaderECO(1, 5), new groupHeaderECO(2, 6), 0);
    add(new synchronizedECO(1), new synchronizedECO(2), 0);
    // A missing field ranks below a present one.
    add(new refRenameECO(1, "R1", nullptr), new refRenameECO(1, "R1", "R2"), -1);
    // Kinds apart: the other's code less this one's.
    add(new delCompECO(1, "U1"), new addNetECO(1, "N1"), ecoAddNet - ecoDelComp);
    for (const pair& c : cases) {
        const int d = c.a->compare(c.b.get());
        const int sign = d < 0 ? -1 : d > 0 ? 1 : 0;
        // Expected values of -1, 0 and 1 stand for a sign only, because a text comparison may
        // return a number of any size. Anything else is the difference of two kind codes and has
        // to match exactly.
        if (c.sign == -1 || c.sign == 0 || c.sign == 1) EXPECT_EQ(c.sign, sign) << show(*c.a) << " / " << show(*c.b);
        else EXPECT_EQ(c.sign, d) << show(*c.a) << " / " << show(*c.b);
    }
    delCompECO d(1, "U1");
    // A record ranks above no record at all.
    EXPECT_EQ(1, d.compare(nullptr));
}

// A setter answers 0 when it has stored the value and 1 when the kind has no such field or the
// value is null. Callers can thus offer a change to any kind and see whether it was taken.
TEST_F(EcoRecord, SettersAnswerOnlyForTheKindsOwnFields) {
    footprintChangeECO fp(1, "C1", "CK06");
    EXPECT_EQ(1, fp.setCompType("X")) << "a footprint change has no component type to set";
    EXPECT_EQ(nullptr, fp.compType());
    EXPECT_EQ(1, fp.setNet("N1"));
    EXPECT_EQ(1, fp.setRef(nullptr));
    EXPECT_EQ(0, fp.setRef("C2"));
    EXPECT_STREQ("C2", fp.ref());
    // Only a group header carries a netlist stamp; this kind answers 0.
    EXPECT_EQ(0, fp.netlistStamp());
    groupHeaderECO header(5, 77);
    EXPECT_EQ(77, header.netlistStamp());
    addCompECO add(1, "T", "F", "U1");
    // The placement is not a constructor argument, so a copy built from the fields alone would
    // lose it; clone must carry it over.
    add.setPlacement(1.5, 2.5, 90, 1.0, 1);
    auto copy = add.clone();
    EXPECT_EQ(1.5, copy->placement1());
    EXPECT_EQ(90, copy->placement3());
    EXPECT_EQ(1, copy->placement5());
    EXPECT_EQ(0, copy->status);
    // Records start as automatic, and reduction depends on that flag.
    EXPECT_EQ(1, copy->automatic);
}

// ---- Reduction -----------------------------------------------------------------------------

struct reduceCase {
    const char* why;
    // Plain pointers, because an initializer list cannot hold unique_ptr values to be moved out.
    // The test's container becomes their owner.
    std::vector<ecoObj*> records;  // the last one is reduced
    // In these cases 0 means nothing was done and 1 that only pin lists of earlier records were
    // replaced. With 2 the last record still stands beside what was folded. With 3 it is no longer
    // needed, its effect being in an earlier record or its new name equal to its old one.
    int result;
    // The last record is still listed even when the result is 3: reduce leaves its own record in
    // place, and taking it out is up to the caller.
    const char* after;  // the container's records afterwards (the reduced one included)
};

TEST_F(EcoRecord, ReductionFoldsEarlierRecordsOfTheFile) {
    // Records fold only into ones with a smaller stamp, and a record that absorbs a change takes
    // the newer stamp: the addition of U5 with stamp 1, renamed to U9 at 2, becomes an addition of
    // U9 with stamp 2. Synchronization and group headers go by position instead, so a deletion
    // with stamp 9 is dropped before a synchronization with stamp 5. When several records match,
    // the last match decides the result, which is why a net attribute added and then changed twice
    // gives 2 and not 3.
    std::vector<reduceCase> cases = {
        {"a rename to itself", {new refRenameECO(1, "A", "a")}, 3, "8 1 ref=A ref2=a\n"},
        {"A to B and then B to A",
         {new refRenameECO(1, "A", "B"), new refRenameECO(2, "B", "A")},
         3,
         "8 2 ref=A ref2=A\n"},
        {"a rename chain",
         {new refRenameECO(1, "U1", "U2"), new refRenameECO(2, "U2", "U3")},
         2,
         "8 2 ref=U1 ref2=U3\n"},
        {"an addition renamed adds the new name",
         {new addCompECO(1, "7400", "DIP14", "U5"), new refRenameECO(2, "U5", "U9")},
         3,
         "16 2 ref=U9 type=7400 fp=DIP14\n8 2 ref=U5 ref2=U9\n"},
        {"later records of the old name take the new one",
         {new changeCompAttrValECO(1, "A", "V", "1"), new addPinToNetECO(1, "N1", "A", "1", "A.1,B.2"),
          new delCompECO(1, "A"), new refRenameECO(2, "A", "B")},
         2,
         "9 2 ref=B name=V value=1\n20 2 ref=B net=N1 pin=1 [B.1,B.2]\n4 1 ref=A\n8 2 ref=A ref2=B\n"},
        {"records of one stamp are not earlier",
         {new refRenameECO(2, "U1", "U2"), new refRenameECO(2, "U2", "U3")},
         0,
         "8 2 ref=U1 ref2=U2\n8 2 ref=U2 ref2=U3\n"},
        {"a net rename chain",
         {new netRenameECO(1, "N1", "N2", nullptr), new netRenameECO(2, "N2", "N3", nullptr)},
         2,
         "10 2 net=N1 net2=N3\n"},
        {"an added net renamed",
         {new addNetECO(1, "N1"), new addAttrToNetECO(1, "N1", "W", "2", nullptr),
          new netRenameECO(2, "N1", "N2", nullptr)},
         3,
         "18 2 net=N2\n19 2 net=N2 name=W value=2\n10 2 net=N1 net2=N2\n"},
        {"a deletion of a renamed part deletes the old name",
         {new refRenameECO(1, "X", "A"), new addAttrToCompECO(1, "A", "TOL", "5"), new delCompECO(2, "A")},
         2,
         "4 2 ref=X\n"},
        {"a pin list of a net goes to its earlier records",
         {new delPinFromNetECO(1, "N1", "U1", "1", "U1.1,U2.1"), new netRenameECO(1, "N0", "N1", "U2.1"),
          new addNetECO(1, "N1"), new addPinToNetECO(2, "N1", "U3", "1", "U2.1,U3.1")},
         1,
         "6 1 ref=U1 net=N1 pin=1 [U2.1,U3.1]\n10 1 net=N0 net2=N1 [U2.1,U3.1]\n18 1 net=N1\n"
         "20 2 ref=U3 net=N1 pin=1 [U2.1,U3.1]\n"},
        {"an attribute deleted from a net",
         {new addAttrToNetECO(1, "N1", "W", "1", nullptr), new changeNetAttrValECO(1, "N2", "W", "1", nullptr),
          new delAttrFromNetECO(2, "n1", "w", nullptr)},
         2,
         "11 1 net=N2 name=W value=1\n7 2 net=n1 name=w\n"},
        {"an attribute deleted from a part",
         {new changeCompAttrValECO(1, "R1", "TOL", "1"), new delAttrFromCompECO(2, "R1", "TOL")},
         2,
         "5 2 ref=R1 name=TOL\n"},
        {"a net attribute added and changed",
         {new addAttrToNetECO(1, "N1", "W", "1", nullptr), new changeNetAttrValECO(2, "N1", "W", "5", nullptr)},
         3,
         "19 2 net=N1 name=W value=5\n11 2 net=N1 name=W value=5\n"},
        {"a net attribute changed twice; the last match decides",
         {new addAttrToNetECO(1, "N1", "W", "1", nullptr), new changeNetAttrValECO(1, "N1", "W", "2", nullptr),
          new changeNetAttrValECO(2, "N1", "W", "5", nullptr)},
         2,
         "19 2 net=N1 name=W value=5\n11 2 net=N1 name=W value=5\n"},
        {"a part attribute added and changed",
         {new addAttrToCompECO(1, "R1", "TOL", "1"), new changeCompAttrValECO(2, "R1", "TOL", "5")},
         3,
         "17 2 ref=R1 name=TOL value=5\n9 2 ref=R1 name=TOL value=5\n"},
        {"a part attribute changed twice",
         {new changeCompAttrValECO(1, "R1", "TOL", "1"), new changeCompAttrValECO(2, "R1", "TOL", "5")},
         2,
         "9 2 ref=R1 name=TOL value=5\n"},
        {"an added part takes the footprint",
         {new addCompECO(1, "7400", "DIP14", "U5"), new footprintChangeECO(2, "U5", "SO14")},
         3,
         "16 2 ref=U5 type=7400 fp=SO14\n14 2 ref=U5 fp=SO14\n"},
        {"a footprint changed twice",
         {new footprintChangeECO(1, "C4", "CK05"), new footprintChangeECO(2, "C4", "CK06")},
         2,
         "14 2 ref=C4 fp=CK06\n"},
        {"a synchronization keeps only the group headers before it",
         {new groupHeaderECO(1, 0), new delCompECO(9, "U1"), new addNetECO(1, "N1"), new synchronizedECO(5)},
         2,
         "2 1 netlist=0\n3 5\n"},
        {"a group header replaces the ones before it",
         {new groupHeaderECO(1, 0), new delCompECO(1, "U1"), new groupHeaderECO(9, 0), new groupHeaderECO(5, 3)},
         2,
         "4 1 ref=U1\n2 5 netlist=3\n"},
        {"the other kinds do nothing",
         {new pinSwapECO(1, "U1", "1", "U1", "2"), new pinSwapECO(2, "U1", "1", "U1", "2")},
         0,
         "12 1 ref=U1 ref2=U1 pin=1 pin2=2\n12 2 ref=U1 ref2=U1 pin=1 pin2=2\n"},
    };
    for (reduceCase& c : cases) {
        trowECO container;
        // The order in the container is the order of the file, and from here on the container
        // frees the records.
        for (ecoObj* r : c.records) container.all.emplace_back(r);
        // Stays usable after the move into the container, which holds the same object; the others
        // may be deleted by reduce.
        ecoObj* last = c.records.back();
        EXPECT_EQ(c.result, last->reduce(&container)) << c.why;
        // Compares the whole container, so a record wrongly removed or touched shows up as well as
        // a missing change.
        EXPECT_EQ(c.after, ecotest::showAll(container.all)) << c.why;
    }
    // A manual record, or one without a container, does nothing.
    trowECO container;
    // The pair would fold to U1 to U3 with the result 2, as in the rename chain above, so a 0
    // below comes from the flag or the null container and not from the records.
    container.all.push_back(std::make_unique<refRenameECO>(1, "U1", "U2"));
    container.all.push_back(std::make_unique<refRenameECO>(2, "U2", "U3"));
    container.all.back()->automatic = 0;
    EXPECT_EQ(0, container.all.back()->reduce(&container));
    // Set back so that the null container is the one remaining reason to do nothing.
    container.all.back()->automatic = 1;
    EXPECT_EQ(0, container.all.back()->reduce(nullptr));
    // Neither refused call may have removed the earlier rename.
    EXPECT_EQ(2u, container.all.size());
}

}  // namespace
