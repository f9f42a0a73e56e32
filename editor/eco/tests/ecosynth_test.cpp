// Back-annotation from the synthesis tool: pages generated from the ".cnl" file, a second run
// replacing them, and failures (malformed file, a failure mid-run) leaving the design as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/eco/ecomessages.h"
#include "editor/eco/ecosynth.h"
#include "editor/eco/tests/boardrun.h"
#include "editor/eco/tests/ecotest.h"
#include "editor/foundation/zfile.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/pagefilefixture.h"
#include "editor/model/testing/testsymbol.h"
#include "testsupport/sandbox.h"

namespace {

using ecotest::listener;

// The design with symbols made in code.
class synthDesign : public schematic {
public:
    // findSymbol answers from this map, so a run can place parts without any symbol library.
    // Erasing an entry makes that symbol unknown to the design, which the test of failures uses
    // for "offpage".
    modeltest::symbolMap symbols;
    symdef* findSymbol(const char* name) override { return modeltest::findSymbolIn(symbols, name); }
};

// A connection runs on until its ";", so the ground connection spans two lines. It joins seven
// pins in all: two for CLK, two for ground, one for RST and two for N1. The signatures rename CLK
// to SYSCLK, the first of the two names given, and leave RST under its own name.
const char* const cnlText =
    "# made by the synthesis tool\n"
    "*HEADER*\n"
    "CreatedBy morik 2.1\n"
    "Database alu.db\n"
    "Speed -5\n"
    "*END HEADER*\n"
    "*PARTS*\n"
    "G1 NAND2 DIP14\n"
    "TIMING 3ns\n"
    "DRIVE (POWER) ;\n"
    "G2 NAND2 DIP14 ;\n"
    "R1 RES\n"
    "VALUE 10K\n"
    "MODEL RMOD ;\n"
    "*END PARTS*\n"
    "*CONNECTIONS*\n"
    "CLK G1:A G2:A ;\n"
    "(GROUND) R1:2\n"
    "  G2:B ;\n"
    "RST G1:B ;\n"
    "N1 G1:Y R1:1 *skipped ;\n"
    "*END CONNECTIONS*\n"
    "@signatures\n"
    "CLK* SYSCLK,X\n"
    "RST**\n";

class SynthesisBackAnnotation : public testsupport::SandboxTest {
protected:
    listener heard;
    ecoReporter* before = nullptr;
    // Held by pointer so that TearDown can destroy the design at a chosen moment, before the file
    // pool goes. The reference below points into it and must not be used after that.
    std::unique_ptr<synthDesign> owned = std::make_unique<synthDesign>();
    synthDesign& design = *owned;

    void SetUp() override {
        SandboxTest::SetUp();
        // The reporter is global. The one replaced is kept in before, and TearDown puts it back.
        before = setEcoReporter(&heard);
        // The pin names are what "G1:A" in the connectivity file refers to, and the "U?" default
        // gives the letter from which placed parts are numbered U1, U2 and so on.
        modeltest::testSymbol* nand = modeltest::addSymbol(design.symbols, "NAND2", 'p');
        nand->addPin("A", 0, 0, 'h');
        nand->addPin("B", 0, 10, 'h');
        nand->addPin("Y", 40, 5, 'u');
        nand->addDefault("REFDES", "U?");
        modeltest::testSymbol* res = modeltest::addSymbol(design.symbols, "RES", 'p');
        res->addPin("1", 0, 0, 'h');
        res->addPin("2", 40, 0, 'u');
        res->addDefault("REFDES", "R?");
        // The two port symbols have their single pin at the origin. The run needs both: "global"
        // for ground and the signature names, "offpage" for a plain net such as N1.
        modeltest::addSymbol(design.symbols, "global", 'g')->addPin("1", 0, 0, 'h');
        modeltest::addSymbol(design.symbols, "offpage", 'o')->addPin("1", 0, 0, 'h');
        ASSERT_EQ(0, design.createNew((sandbox.path() + "/alu.sch").c_str()));
        // The user's own page comes first.
        ASSERT_NE(nullptr, design.insertPage(1, "user page"));
        // Cleared after the edits of the setup, so that a later needsSave() tells only what the
        // run itself did.
        design.flags &= ~designNeedsSave;
    }
    void TearDown() override {
        setEcoReporter(before);
        owned.reset();  // its page files before the pool goes
        zfilePool::destroyAll();
        SandboxTest::TearDown();
    }

    // Writes the text as alu.cnl beside alu.sch and runs the translator on it. The translator is
    // handed no file, so it has to find this one itself. Earlier messages are cleared first, so
    // heard holds those of the latest run only.
    int run(const std::string& cnl, synthesisSettings settings = {}) {
        sandbox.file("alu.cnl", cnl);
        heard.got.clear();
        MincEcoTranslator t(&design, nullptr, "MORIK");
        t.settings = settings;
        // An arbitrary value: this translator must leave the caller's status alone, on success and
        // on failure, and the check below holds for every run.
        int status = 5;
        const int rc = t.translate(&status);
        EXPECT_EQ(5, status);
        return rc;
    }

    // Gives null, after a failed expectation, when the page does not load.
    page* pageAt(int n) {
        page* pg = nullptr;
        EXPECT_EQ(0, design.loadPage(n, &pg));
        return pg;
    }
    // "REFDES symbol name=value..." of each part and "LABEL symbol" of each port, one a line.
    std::string contents(int n) {
        page* pg = pageAt(n);
        if (!pg) return "no page";
        std::string s;
        pageItemListIter parts(pg->parts);
        for (schitem* it = parts.first(); it; it = parts.next()) {
            auto* p = static_cast<part*>(it);
            s += std::string(p->getRefdes() ? p->getRefdes() : "?") + " " + p->getSymbolName();
            // This list fixes the order in the text, whatever order the part holds its attributes
            // in. R1 therefore shows MODEL before VALUE although the file gives VALUE first.
            for (const char* name : {"MODEL", "TIMING", "DRIVE", "VALUE"})
                if (attribute* a = p->findAttribute(name)) s += std::string(" ") + name + "=" + a->value;
            s += "\n";
        }
        pageItemListIter ports(pg->ports);
        for (schitem* it = ports.first(); it; it = ports.next()) {
            auto* p = static_cast<port*>(it);
            attribute* label = p->findAttribute("LABEL");
            s += std::string(label ? label->value : "?") + " " + p->getSymbolName() + "\n";
        }
        return s;
    }
    // The "-" stands for a page, an attribute list or a value that is not there, so a comparison
    // fails with readable text instead of a crash.
    std::string pageAttribute(int n, const char* name) {
        page* pg = pageAt(n);
        const char* v = pg && pg->pageAttributes ? pg->pageAttributes->getValueByName(name) : nullptr;
        return v ? v : "-";
    }
};

TEST_F(SynthesisBackAnnotation, AConnectivityFileGeneratesAPageOfPlacedPartsAndLabelledPorts) {
    ASSERT_EQ(0, run(cnlText));
    ASSERT_EQ(2, design.pageCount());
    EXPECT_EQ("Back annotated from morik 2.1 : alu.db", design.findRecord(2)->title);
    EXPECT_EQ("morik 2.1", pageAttribute(2, "CreatedBy"));
    EXPECT_EQ("alu.db", pageAttribute(2, "Database"));
    EXPECT_EQ("-5", pageAttribute(2, "Speed"));
    // G1 and G2 have no MODEL line and get *IGNORE*, while R1 keeps its RMOD. (POWER) turns into
    // $G_DPWR and (GROUND) into $G_DGND. There is one port for each connected pin, so the two pins
    // of CLK give two SYSCLK lines.
    EXPECT_EQ(
        "U1 NAND2 MODEL=*IGNORE* TIMING=3ns DRIVE=$G_DPWR\n"
        "U2 NAND2 MODEL=*IGNORE*\n"
        "R1 RES MODEL=RMOD VALUE=10K\n"
        "SYSCLK global\nSYSCLK global\n"
        "$G_DGND global\n$G_DGND global\n"
        "RST global\n"
        "N1 offpage\nN1 offpage\n",
        contents(2));
    // The names of the file are only used to find parts: G1 and G2 take the next free references
    // of their symbol, and the messages record which became which.
    EXPECT_EQ(
        "29418 Starting back annotation...\n"
        "29458 Adding G1 as U1\n"
        "29458 Adding G2 as U2\n"
        "29458 Adding R1 as R1\n"
        "29419 Back annotation ended.\n",
        heard.all());
    EXPECT_TRUE(design.needsSave());
    // Placed in a row from the spacing, each port at its pin.
    page* pg = pageAt(2);
    pageItemListIter parts(pg->parts);
    schitem* first = parts.first();
    schitem* second = parts.next();
    EXPECT_EQ(200, static_cast<part*>(first)->anchor.x);
    EXPECT_EQ(200, static_cast<part*>(first)->anchor.y);
    // A larger x with the same y puts the second part in the same row, to the right of the first.
    EXPECT_GT(static_cast<part*>(second)->anchor.x, 200);
    EXPECT_EQ(200, static_cast<part*>(second)->anchor.y);
}

// Each port is joined to the pin it was put on: the saved page holds the junctions, and the nets
// of the design reach the parts' pins under the ports' names.
TEST_F(SynthesisBackAnnotation, ThePortsAreJoinedToTheirPins) {
    ASSERT_EQ(0, run(cnlText));
    page* pg = pageAt(2);
    ASSERT_NE(nullptr, pg);
    pageItemListIter ports(pg->ports);
    int joined = 0;
    for (schitem* it = ports.first(); it; it = ports.next())
        joined += static_cast<port*>(it)->pinJunctions.head ? 1 : 0;
    // Seven is the number of pins in the connections: CLK 2, ground 2, RST 1, N1 2. A port merely
    // lying near its pin, without a junction, would lower the count.
    EXPECT_EQ(7, joined);
    ASSERT_EQ(0, design.save((sandbox / "alu.sch").c_str()));
    const std::string saved = sandbox.read("alu.sch");
    // The "j " directly after the section's heading means that at least one junction was written;
    // an empty section would not match.
    const std::size_t at = saved.find("@junction\nj ");
    EXPECT_NE(std::string::npos, at) << saved;
    // U2's output is in no connection of the file: a net of its own.
    EXPECT_EQ(
        "$G_DGND: U2.B R1.2\n"
        "$N_0001: U2.Y\n"
        "N1: U1.Y R1.1\n"
        "RST: U1.B\n"
        "SYSCLK: U1.A U2.A\n",
        ecotest::designNets(design));
}

TEST_F(SynthesisBackAnnotation, ASecondRunReplacesThePagesOfTheFirst) {
    ASSERT_EQ(0, run(cnlText));
    ASSERT_EQ(0, run(cnlText));
    EXPECT_EQ(2, design.pageCount()) << "one set of generated pages";
    EXPECT_EQ("user page", design.findRecord(1)->title);
    EXPECT_NE(std::string::npos, heard.all().find("29420 Deleting page 2\n")) << heard.all();
    // Numbering goes on from the first run: U1 and U2 were taken by the page being replaced, so
    // the new gates do not start at U1 again.
    EXPECT_NE(std::string::npos, contents(2).find("U3 NAND2")) << contents(2);
    // A file from another source keeps the earlier pages.
    std::string other = cnlText;
    // The first "alu.db" is the Database line, and both names are six characters long. With
    // another database the generated page has another source, so the alu.db page is not replaced
    // and three pages remain: the user's, alu.db's and cpu.db's.
    other.replace(other.find("alu.db"), 6, "cpu.db");
    ASSERT_EQ(0, run(other));
    EXPECT_EQ(3, design.pageCount());
}

TEST_F(SynthesisBackAnnotation, PartsBeyondAPageFillFurtherPagesWithTheSameTitleAndAttributes) {
    std::string cnl = "*HEADER*\nCreatedBy m\nDatabase d\n*END HEADER*\n*PARTS*\n";
    // Here the ";" ending a part stands on a line of its own, and the file has neither connections
    // nor signatures; both are accepted.
    for (int i = 0; i < 40; ++i) cnl += "P" + std::to_string(i) + " RES\n;\n";
    cnl += "*END PARTS*\n";
    synthesisSettings wide;
    // The wide spacing makes 40 parts overflow one page. The test asks only for more than two
    // pages in all, so it does not depend on how many fit on each.
    wide.placeX = 400;
    wide.placeY = 400;
    ASSERT_EQ(0, run(cnl, wide));
    ASSERT_GT(design.pageCount(), 2);
    int parts = 0;
    // Starts at 2 because page 1 is the user's. The sum over the generated pages must come to 40,
    // so a part dropped at a page break would show.
    for (int n = 2; n <= design.pageCount(); ++n) {
        EXPECT_EQ("Back annotated from m : d", design.findRecord(n)->title) << n;
        EXPECT_EQ("m", pageAttribute(n, "CreatedBy")) << n;
        pageItemListIter it(pageAt(n)->parts);
        for (schitem* p = it.first(); p; p = it.next()) ++parts;
    }
    EXPECT_EQ(40, parts);
}

TEST_F(SynthesisBackAnnotation, MalformedFilesAndFailuresMidRunLeaveTheDesignAsItWas) {
    // Leaves a generated page from the same source, one that a successful run would delete. Each
    // failing run must therefore fail before that page is lost, or put it back.
    ASSERT_EQ(0, run(cnlText));
    const std::string firstPage = contents(2);
    design.flags &= ~designNeedsSave;
    // Ids handed out during a failed run must be given back, so the counter is compared after
    // every row.
    const std::uint32_t nextId = design.nextId;
    struct row {
        std::string cnl;
        std::string said;  // a message the run gives before 2007
        // The spacing is used in both directions. The last row sets it to 1000000, so even a
        // single part fits on no page and its line is reported.
        int spacing = 200;
    } rows[] = {
        {"*PARTS*\nG1 NAND2\n*END PARTS*\n", "2005 Missing *HEADER* section\n"},
        {"*HEADER*\nDatabase alu.db\n*END HEADER*\n", "2005 Missing CreatedBy line\n"},
        {"*HEADER*\nCreatedBy morik 2.1\n*END HEADER*\n", "2005 Missing Database line\n"},
        {std::string(cnlText).replace(std::string(cnlText).find("R1 RES"), 6, "R1 CAP"), "3220 CAP\n"},
        {std::string(cnlText).replace(std::string(cnlText).find("R1:1"), 4, "R9:1"),
         "2005 Referenced part not found: R9:1\n"},
        {std::string(cnlText).replace(std::string(cnlText).find("R1:1"), 4, "R1-1"), "2005 Missing ':' in R1-1\n"},
        {std::string(cnlText).replace(std::string(cnlText).find("R1:1"), 4, "R1: "), "2005 Missing pinname in R1:\n"},
        {std::string(cnlText).replace(std::string(cnlText).find("R1:1"), 4, "R1:7"),
         "2005 Internal error - invalid pin offsetR1:7\n"},
        {"*HEADER*\nCreatedBy morik 2.1\nDatabase alu.db\n*END HEADER*\n*PARTS*\nLONELY\n*END PARTS*\n",
         "2005 LONELY\n"},
        {"*HEADER*\nCreatedBy morik 2.1\nDatabase alu.db\n*END HEADER*\n*PARTS*\nBIG RES ;\n*END PARTS*\n",
         "2005 BIG RES ;\n", 1000000},
    };
    // The first three rows lack part of the header. Those that alter R1:1 fail in the connections,
    // after the parts section has been read, which tests a failure in the middle of a run.
    for (const row& r : rows) {
        SCOPED_TRACE(r.cnl);
        synthesisSettings settings;
        settings.placeX = settings.placeY = r.spacing;
        // 2007 is both the result and a message with empty text, reported besides the message that
        // names the cause.
        EXPECT_EQ(2007, run(r.cnl, settings));
        EXPECT_NE(std::string::npos, heard.all().find(r.said)) << heard.all();
        EXPECT_NE(std::string::npos, heard.all().find("2007 \n")) << heard.all();
        EXPECT_EQ(std::string::npos, heard.all().find("29420")) << "no page was deleted";
        EXPECT_EQ(2, design.pageCount());
        EXPECT_EQ(firstPage, contents(2)) << "the earlier run's page is as it was";
        EXPECT_FALSE(design.needsSave());
        EXPECT_EQ(nextId, design.nextId);
    }
    // Missing port symbols.
    design.symbols.erase("offpage");
    // The file is the sound one from the start of the test; only the symbol that N1 needs is gone.
    EXPECT_EQ(2007, run(cnlText));
    EXPECT_NE(std::string::npos, heard.all().find("2005 Missing port symbol offpage\n")) << heard.all();
    EXPECT_EQ(2, design.pageCount());
}

TEST_F(SynthesisBackAnnotation, WithoutAConnectivityFileNothingHappens) {
    heard.got.clear();
    MincEcoTranslator t(&design, nullptr, "MORIK");
    // A null status is accepted. The result is 2005, but the message heard is 2495, and no page is
    // added.
    EXPECT_EQ(2005, t.translate(nullptr));
    EXPECT_EQ("29418 Starting back annotation...\n2495 \n", heard.all());
    EXPECT_EQ(1, design.pageCount());
}

}  // namespace
