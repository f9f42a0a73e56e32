// The translator factory and the readers of the other layout tools' change files: for each file,
// the design operations called in order and the messages said, and the result.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "editor/eco/ecomessages.h"
#include "editor/eco/ecoreaders.h"
#include "editor/eco/ecosynth.h"
#include "editor/eco/ecotranslate.h"
#include "editor/eco/tests/ecotest.h"
#include "editor/foundation/zfile.h"
#include "testsupport/sandbox.h"

namespace {

using ecotest::listener;
using ecotest::recordingDesign;

// Puts a listener in place of the global reporter and a recordingDesign in place of the design, so
// that tests compare messages and operations as text, in the order they came. Both keep collecting
// over several runs within one test.
class EcoReaders : public testsupport::SandboxTest {
protected:
    listener heard;
    // The reporter installed before the test; TearDown puts it back because heard lives no longer
    // than the fixture.
    ecoReporter* before = nullptr;
    recordingDesign ops;

    void SetUp() override {
        SandboxTest::SetUp();
        before = setEcoReporter(&heard);
    }
    void TearDown() override {
        // Without this the global reporter would go on pointing at heard after the fixture is
        // destroyed.
        setEcoReporter(before);
        // The pool is emptied while the sandbox still stands, ahead of the base class's teardown.
        zfilePool::destroyAll();
        SandboxTest::TearDown();
    }

    // Runs the tool's translator over the text: its result.
    int run(const char* tool, const std::string& text) {
        const std::string path = sandbox.file("changes.eco", text);
        zfile file(pathName(path.c_str()), "r");
        ecoTranslatorHandle handle(nullptr, &file, tool);
        // The recorder has to be in place before translate, which reaches the design through it.
        handle.translator->setOperations(&ops);
        // Starts at a value other than 0, so that a reader storing a success code would show as
        // well.
        int status = 7;
        const int rc = handle.translator->translate(&status);
        EXPECT_EQ(7, status) << "the layout readers leave the status alone";
        return rc;
    }
};

TEST_F(EcoReaders, TheFactoryChoosesByToolNameWithoutRegardToCase) {
    struct row {
        const char* tool;
        // A reference is enough, since type_info objects last until the program ends.
        const std::type_info& type;
        int crossReference;
    } rows[] = {{"LARKSPAN", typeid(LarkspanEcoTranslator), 1}, {"larkspan", typeid(LarkspanEcoTranslator), 1},
                {"Pads", typeid(PadsEcoTranslator), 1},         {"PCAD", typeid(PcadEcoTranslator), 1},
                {"tango", typeid(TangoEcoTranslator), 1},       {"Protel", typeid(TangoEcoTranslator), 1},
                {"CADSTAR", typeid(CadstarEcoTranslator), 1},   {"SciCards", typeid(ScicardsEcoTranslator), 1},
                {"MORIK", typeid(MincEcoTranslator), 0},        {"ORCAD", typeid(unknownEcoTranslator), 1},
                {"", typeid(unknownEcoTranslator), 1}};
    for (const row& r : rows) {
        // A null file will do here: the choice rests on the tool name, and nothing is translated.
        ecoTranslatorHandle handle(nullptr, nullptr, r.tool);
        ASSERT_TRUE(handle.translator) << r.tool;
        EXPECT_EQ(r.type, typeid(*handle.translator)) << r.tool;
        // The caller's spelling is kept: "larkspan" stays in lower case although it picks the same
        // class as "LARKSPAN".
        EXPECT_EQ(r.tool, handle.translator->toolName);
        EXPECT_EQ(r.crossReference, handle.translator->needsCrossReference()) << r.tool;
    }
    // The tools without a change file say so and change nothing.
    EXPECT_EQ(2623, run("PCAD", ""));
    // A name that matches no tool still gets a translator. It returns the same 2623 as P-CAD but
    // says its own message.
    EXPECT_EQ(2623, run("whatever", ""));
    EXPECT_EQ("2623 P-CAD: no ECO available\n2623 Unknown format\n", heard.all());
    EXPECT_TRUE(ops.calls.empty());
}

// A rename that fails says why: a reference the design does not hold is named as such.
TEST_F(EcoReaders, TangoLinesRenamePackageReferences) {
    // Keyed by the text of the call: a failing call is still recorded, then answers with the given
    // code. The code picks the reason in the message, 2884 for a reference not in the design and
    // 2883 for a missing XRF file.
    ops.failing = {{"set pkgref=R5 on R4", 2884}, {"set pkgref=C2 on C1", 2883}};
    // The comment, the empty line and the lone R8 are passed over in silence. A tab or several
    // blanks separate the names, and the third word after C2 is ignored. The failure on R4 does
    // not stop the reading, so C1 is still tried, and the result is 2005.
    EXPECT_EQ(2005, run("PROTEL", "# a comment\nR7 R9\n\nR8\nR4\tR5\nC1  C2 extra\n"));
    EXPECT_EQ("set pkgref=R9 on R7\nset pkgref=R5 on R4\nset pkgref=C2 on C1\n", ops.all());
    EXPECT_EQ(
        "2005 Renaming part R4 to R5: part R4 is not in the design\n"
        "2005 Renaming part C1 to C2: No XRF file found\n",
        heard.all());
}

TEST_F(EcoReaders, ScicardsRenamesAndReportsTheKindsItCannotApply) {
    // The r1 line renames its first name to its second. "R1 U2" lacks the second name, and "R2 A
    // B" leads to neither a call nor a message. The S line is reported whole with 2001, while
    // "something else", with its small s, is ignored.
    EXPECT_EQ(2001, run("SCICARDS", "r1 U1 U9\nS U3 4 5\nR1 U2\nx net\nsomething else\nR2 A B\n"));
    EXPECT_EQ("set pkgref=U9 on U1\n", ops.all());
    EXPECT_EQ("2001 S U3 4 5\n", heard.all()) << "only the upper-case kind letters are unsupported functions";
}

TEST_F(EcoReaders, CadstarSectionsSwapGatesAndPinsAndRename) {
    // A .SWA_GAT line names two parts and the next line gives one pin on each, so U1 U2 with 1 4
    // swaps U1.1 and U2.4. When both names are the same part, as in U3 u3, the pins 9 and 12
    // select two gates within it. .REN_COM takes its names in pairs up to .END, so R5 R6 stay as
    // they are.
    const char* text =
        ".SWA_GAT U1 U2\n"
        "1 4\n"
        "2 5\n"  // a second pair of gate pins is not applied
        ".swa_gat U3 u3\n"
        "9 12\n"
        ".SWA_PIN U4 1 2\n"
        ".SWA_PIN U4 1\n"
        ".SWA_GAT U7\n"
        ".REN_COM\n"
        "R1 R2 R3 R4 .END R5 R6\n"
        "ignored line\n";
    // The two incomplete lines set the result to 2002, yet the sections before and after them are
    // still applied.
    EXPECT_EQ(2002, run("CADSTAR", text));
    EXPECT_EQ(
        "swap gates U1.1 U2.4\n"
        "swap gates of pins 9 12 of U3\n"
        "swap pins 1 2 of U4\n"
        "set pkgref=R2 on R1\n"
        "set pkgref=R4 on R3\n",
        ops.all());
    // The message repeats what follows the keyword, leading blank included, hence the two spaces
    // after the colon.
    EXPECT_EQ("2002 Bad .SWA_PIN line:  U4 1\n2002 Bad .SWA_GAT line:  U7\n", heard.all());
}

TEST_F(EcoReaders, CadstarFailuresAndAMissingCrossReference) {
    ops.failing = {{"swap gates U1.1 U2.4", 2891}, {"set pkgref=R2 on R1", 2884}};
    // A failed gate swap does not end the reading. A failed rename drops the rest of its own
    // section, here R3 R4, but the .swa_pin section after it is still carried out.
    EXPECT_EQ(2005, run("CADSTAR", ".swa_gat U1 U2\n1 4\n.ren_com\nR1 R2 R3 R4\n.swa_pin U4 1 2\n"));
    EXPECT_EQ("swap gates U1.1 U2.4\nset pkgref=R2 on R1\nswap pins 1 2 of U4\n", ops.all())
        << "the pairs after a failed rename are left";
    EXPECT_EQ("2005 Swapping gates 1 and 4 on part U1\n2005 Renaming part R1 to R2: part R1 is not in the design\n",
              heard.all());

    // Cleared so that the rename of R1 cannot fail with 2884 and hide the code for the missing
    // cross reference.
    ops.failing.clear();
    ops.noXref = 1;
    EXPECT_EQ(2883, run("CADSTAR", ".ren_com\nR1 R2\n"));
}

// The unpaired R3: R1 becomes R2, then the keyword where R3's partner should be is reported with
// its line.
TEST_F(EcoReaders, PadsUnpairedReferenceIsReportedWithItsLine) {
    EXPECT_EQ(2002, run("PADS", "*PADS-ECO*\n*RENPART*\nR1 R2\nR3\n*END*\n"));
    EXPECT_EQ("set pkgref=R2 on R1\n", ops.all());
    EXPECT_EQ("2002 line 5: Encountered keyword, expecting identifier\n", heard.all());
}

TEST_F(EcoReaders, PadsRemarksAreSkippedAndLineNumbersCountEveryLine) {
    // The lines end in a carriage return and a line feed, and the names must come out without the
    // former. *REMARK* hides the rest of its line, even behind a keyword.
    const char* text =
        "*PADS-ECO*\r\n"
        "\r\n"
        "*RENPART* *REMARK* pairs follow\r\n"
        "R1 R2\r\n"
        "*REMARK* R8 R9 are not renamed\r\n"
        "\r\n"
        "R3 R4\r\n"
        "*RENNET*\r\n"
        "*END*\r\n";
    EXPECT_EQ(2002, run("PADS", text));
    EXPECT_EQ("set pkgref=R2 on R1\nset pkgref=R4 on R3\n", ops.all());
    EXPECT_EQ("2002 line 9: Encountered keyword, expecting identifier\n", heard.all()) << "an empty *RENNET* section";
}

TEST_F(EcoReaders, PadsSectionsTheSchematicOnlyReports) {
    // The 0 after a net name in *NET* is not taken for a pin. *SPLITNET* lists a subnet's pins
    // last to first, so U1.2 U1.3 is reported as U1.3, U1.2.
    const char* text =
        "*PADS-ECO*\n"
        "*NET*\n*SIGNAL* CLK 0 U1.1 U2.3\n*SIGNAL* RST 0 U4.2\n"
        "*JOINNETS*\nN1 N2\n"
        "*DELPIN*\nU1.1 CLK\n"
        "*SPLITNET*\n*SIGNAL* N5 U1.2 U1.3\n*SIGNAL* N6 U2.2\n"
        "*RENNET*\nN7 N8\n"
        "*PART*\nITEMS\n74LS00 U9\n"
        "*DELPART*\nU3 U4\n"
        "*CHGPART*\nU5 7400 74LS00\n"
        "*END*\n";
    EXPECT_EQ(2001, run("PADS", text));
    EXPECT_TRUE(ops.calls.empty());
    EXPECT_EQ(
        "2001 Add pin U1.1 to net CLK\n"
        "2001 Add pin U2.3 to net CLK\n"
        "2001 Add pin U4.2 to net RST\n"
        "2001 Short nets N1 and N2\n"
        "2001 Delete pin U1.1 from net CLK\n"
        "2001 Splitting net N5: \n"
        "2001 Pin list for new subnet N5:\nU1.3\nU1.2\n\n"
        "2001 Pin list for new subnet N6:\nU2.2\n\n"
        "2001 Rename net N7 to N8\n"
        "2001 Add part type 74LS00 reference designator U9\n"
        "2001 Delete part U3\n"
        "2001 Delete part U4\n"
        "2001 Change part U5 from type 7400 to type 74LS00\n",
        heard.all());
}

TEST_F(EcoReaders, PadsMalformedSectionsSayWhatTheyExpected) {
    // The line number is that of the offending token, counted from 1. A third *SIGNAL* in
    // *SPLITNET* is refused only after the first two pin lists have been said.
    struct row {
        const char* text;
        const char* said;
    } rows[] = {
        {"*NET*\nCLK U1.1\n", "2002 line 2, A *SIGNAL* header line follows a *NET* statment\n"},
        {"*SPLITNET*\nN5 U1\n", "2002 line 2: Encountred N5, expecting *SIGNAL*\n"},
        {"*SPLITNET*\n*SIGNAL* A 1\n*SIGNAL* B 2\n*SIGNAL* C 3\n",
         "2001 Splitting net A: \n2001 Pin list for new subnet A:\n1\n\n2001 Pin list for new subnet B:\n2\n\n"
         "2002 line 4: Too many *SIGNAL* statements in *SPLITNET*\n"},
        {"*SPLITNET*\n*SIGNAL* *END*\n", "2002 line 2: Encountered keyword, expecting identifier\n"},
        {"*PART*\n*END*\n", "2002 line 2: Encountered keyword, expecting identifier\n"},
        {"*CHGPART*\nU1 A\n*END*\n", "2002 line 3: Encountered keyword, expecting identifier\n"},
        {"*SWPGATES*\n*END*\n", "2002 line 2: Encountered keyword, expecting identifier\n"},
        {"*SWPPINS*\n*END*\n", "2002 line 2: Encountered keyword, expecting identifier\n"},
        {"*SWPPINS*\nU1 U2 1.2\n", "2002 line 2: Encountered keyword, expecting identifier\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        // The listener keeps what it heard from the previous row, which would otherwise be
        // compared along with this one's messages.
        heard.got.clear();
        EXPECT_EQ(2002, run("PADS", r.text));
        EXPECT_EQ(r.said, heard.all());
    }
    // The empty sections that are allowed.
    heard.got.clear();
    // These four may be empty, unlike *RENNET* or *PART*, and the closing keyword needs no line
    // end after it.
    EXPECT_EQ(0, run("PADS", "*RENPART*\n*JOINNETS*\n*DELPIN*\n*DELPART*\n*END*"));
    EXPECT_EQ("", heard.all());
}

TEST_F(EcoReaders, PadsSwapsGatesAndPins) {
    ops.failing = {{"swap pins 3 4 of U2", 2891}, {"swap gates by name U5.A U6.B", 2884}};
    // In *SWPPINS* a name without a dot sets the part, and each dotted token after it is a pair of
    // pins on that part: U2 1.2 3.4 means pins 1 and 2, then 3 and 4.
    const char* text =
        "*SWPGATES*\nU1.A U1.B U5.A U6.B\nU7 U8\n"
        "*SWPPINS*\nU2 1.2 3.4\nU3 5.6\n"
        "*END*\n";
    // Both failures leave the later swaps to run, and the result is 2005.
    EXPECT_EQ(2005, run("PADS", text));
    EXPECT_EQ(
        "swap gates by name U1.A U1.B\n"
        "swap gates by name U5.A U6.B\n"
        "swap pins 1 2 of U2\n"
        "swap pins 3 4 of U2\n"
        "swap pins 5 6 of U3\n",
        ops.all())
        << "a pair of tokens without gates is passed over";
    EXPECT_EQ(
        "2005 Swapping gate on part U5 with pin# A with gate on part U6 with pin# B\n"
        "2891 \n"
        "2005 Pins 3 and 4 on part U2 not swapped\n",
        heard.all());
}

TEST_F(EcoReaders, PadsTokensLongerThanTheBufferAreReportedNotCut) {
    const std::string longName(300, 'R');
    // With the long token gone, R1 pairs with R2. R3 is left without a partner at the end of the
    // text and adds no second message.
    EXPECT_EQ(2002, run("PADS", "*RENPART*\n" + longName + " R1 R2 R3\n"));
    EXPECT_EQ("set pkgref=R2 on R1\n", ops.all()) << "the long token is passed over, the pairs after it read";
    ASSERT_EQ(1u, heard.got.size());
    EXPECT_EQ(2002u, heard.got[0].number);
    // The message quotes just the first 32 characters of the token, so its own length stays
    // bounded.
    EXPECT_EQ("line 2: token longer than 255 characters: " + std::string(32, 'R') + "...", heard.got[0].text);
    // A token of exactly 255 characters is a name like any other.
    ops.calls.clear();
    heard.got.clear();
    EXPECT_EQ(0, run("PADS", "*RENPART*\n" + std::string(255, 'A') + " B\n"));
    EXPECT_EQ("set pkgref=B on " + std::string(255, 'A') + "\n", ops.all());
}

}  // namespace
