// The board netlist over a small board: a two-gate part, a part whose pinout names \RESET\, a part
// without a model standing in through a buffer device, and floating pins fixed by resistors.
#include "editor/tools/signal/boardnetlist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor/libraries/pkgdef.h"
#include "editor/libraries/tests/libfiles.h"
#include "editor/model/testing/testsymbol.h"
#include "editor/tools/tooldesc.h"
#include "testsupport/sandbox.h"

namespace {

using messages = std::vector<std::pair<int, std::string>>;

// Stands in for a design's libraries with two parts held in memory. The maps are public so that a
// test can damage an entry before it calls run(). The finders return pointers into the maps, which
// stay valid as long as the entry is not erased.
class fixtureLibraries : public boardLibraries {
public:
    std::map<std::string, boardSymbol> symbols;
    std::map<std::string, boardPackageDef> packages;

    fixtureLibraries() {
        // The letter after each pin name is its float mode. B has 'r', so an unconnected B is
        // fixed with a message naming the part and pin; A and Y have 'n' and produce no message.
        symbols["7400"] = {{{"TEMPLATE", "X^@REFDES %A %B %Y NAND2 R=@VALUE T=@TOLERANCE"}},
                           {{"A", 'n'}, {"B", 'r'}, {"Y", 'n'}}};
        // Each entry gives the layout pin number, the gate and the gate's pin. Pins 1 and 4 are
        // input A of gates A and B, so NET1 joins the two gates, while both B inputs (2 and 5)
        // stay off the nets.
        packages["7400"] = {
            {{"DIP",
              {{"1", "A", "A"}, {"2", "A", "B"}, {"3", "A", "Y"}, {"4", "B", "A"}, {"5", "B", "B"}, {"6", "B", "Y"}}}}};
        // VCC and CLK are absent from the pinout below, so no layout pin can connect them. VCC has
        // an ipin attribute naming VDD; CLK has mode 'e' and is the pin reported as "Fixed
        // floating pin U2.CLK".
        symbols["CTR"] = {{{"TEMPLATE", "X^@REFDES %RESETbar %Q %VCC %CLK CTR"}, {"ipin(VCC)", "VDD"}},
                          {{"RESETbar", 'n'}, {"Q", 'e'}, {"VCC", 'n'}, {"CLK", 'e'}}};
        packages["CTR"] = {{{"SO", {{"1", "", "\\RESET\\"}, {"2", "", "Q"}}}}};
    }
    // Null means that the part has no model. BUF8 is in neither map, so U3 takes this way and ends
    // in the alternate pin models.
    const boardSymbol* findSymbol(const std::string& name) const override {
        const auto it = symbols.find(name);
        return it == symbols.end() ? nullptr : &it->second;
    }
    const boardPackageDef* findPackageDef(const std::string& name) const override {
        const auto it = packages.find(name);
        return it == packages.end() ? nullptr : &it->second;
    }
};

// NET1 runs from U1 pin 1 (gate A) to U1 pin 4 (gate B) and U3, a part without a model; NET2
// from U2's \RESET\ pin to U1 pin 3; a pin that the pinout does not hold lies on NET2 too.
const char* const boardTln =
    "*NET1\n"
    "T1 U1.1 0 N1 0 len=300mil r=0.5 l=300n g=0 c=100p\n"
    "T2 N1 0 U1.4 0 len=300mil r=0.5 l=300n g=0 c=100p\n"
    "T3 N1 0 U3.2 0 len=300mil r=0.5 l=300n g=0 c=100p\n"
    "DEVICE U1.1 PIN1=U1.1\n"
    "DEVICE U1.4 PIN1=U1.4\n"
    "DEVICE U3.2 PIN1=U3.2\n"
    "*NET2\n"
    "T4 U2.1 0 U1.3 0 len=400mil r=0.6 l=310n g=0 c=110p\n"
    "DEVICE U2.1 PIN1=U2.1\n"
    "DEVICE U1.3 PIN1=U1.3\n"
    "DEVICE U2.9 PIN1=U2.9\n";

// U1's type DIP14X is not a library name: the line "DIP14*  7400" in PADS.pmp turns it into 7400.
// Its 1k and 0.05 are the value and tolerance that the template asks for. R9 has no type and is
// the fifth line, the number its note carries.
const char* const boardDump =
    "* reference type package\n"
    "U1 DIP14X,1k,0.05 DIP:1\n"
    "U2 CTR SO:2\n"
    "U3 BUF8 X\n"
    "R9\n";

// Owns all that one run needs: the input files in a sandbox, the libraries, the tool and the
// collected messages. Messages add up over runs, so each scenario makes its own object.
struct boardFiles {
    testsupport::Sandbox box;
    fixtureLibraries libraries;
    toolDesc tool;
    messages said;

    explicit boardFiles(const std::string& apm = "DEVICE BUF8\nFAMILY HC\nPIN 2 I\n", const char* toolName = "PADS",
                        const std::string& dump = boardDump)
        : tool(toolName) {
        box.file("board.tln", boardTln);
        box.file("board.dmp", dump);
        box.file("PADS.pmp", "DIP14*  7400\n");
        box.file("model.psm", "QNODE  U2.Q\n");
        // An empty text leaves the file out altogether, which is how a test asks for a missing
        // alternate model file.
        if (!apm.empty()) box.file("model.apm", apm);
    }
    // Builds the netlist object and generates the circuit, to board.net without transmission lines
    // or to board.pnt with them. The constructor's status goes to *status and the result of
    // generate() is returned, so the two kinds of failure can be checked apart.
    int run(int withoutLines, const char* family = nullptr, int* status = nullptr) {
        int made = 0;
        tlnBoardNetlist board(box / "model.cir", pathName((box / "board.tln").c_str()), "0mils",
                              box / (withoutLines ? "board.net" : "board.pnt"), &tool, "", &made, nullptr, withoutLines,
                              family, libraries, [this](int n, const std::string& t) { said.emplace_back(n, t); });
        // Copied before generate() runs, so it shows the outcome of construction alone.
        if (status) *status = made;
        const int result = board.generate();
        // The netlist object ends with this call, so its notes are copied out for the test to
        // read.
        notes = board.notes().skipped;
        return result;
    }
    std::vector<std::string> notes;
};

// When the update variable is set, the text is stored first and then read back, so the comparison
// holds by itself. Two tests check against board.net, so both must keep producing the same text.
void checkGolden(const std::string& text, const std::string& name) {
    const std::string golden = std::string(SUITE_TEST_FIXTURES) + "/board/" + name;
    if (std::getenv("NETLIST_GOLDEN_UPDATE")) testsupport::writeFile(golden, text);
    EXPECT_EQ(text, testsupport::readFile(golden)) << name;
}

TEST(BoardNetlist, BothFlowsMatchTheirGoldenFiles) {
    struct flow {
        int withoutLines;
        const char* circuit;
        const char* alias;
    };
    // The flow decides the file names: with lines the circuit is board.pnt and its alias file
    // board.pas, without them board.net and board.als.
    for (const flow& f : {flow{0, "board.pnt", "board.pas"}, flow{1, "board.net", "board.als"}}) {
        SCOPED_TRACE(f.circuit);
        boardFiles files;
        ASSERT_TRUE(files.box.ok());
        // An older circuit file is replaced whole, and no temporary file stays behind.
        files.box.file(f.circuit, std::string(10000, 'x'));
        EXPECT_EQ(files.run(f.withoutLines), 0);
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(files.box.path()))
            if (e.is_regular_file()) names.insert(e.path().filename().string());
        // The set must match exactly, so any stray file fails the test. model.cir is not in it:
        // its path is handed to the netlist, but no such file is written.
        EXPECT_EQ(names, (std::set<std::string>{"PADS.pmp", "board.dmp", "board.tln", "model.apm", "model.psm",
                                                f.circuit, f.alias}));
        checkGolden(files.box.read(f.circuit), f.circuit);
        checkGolden(files.box.read(f.alias), f.alias);
        // Both flows report the same four messages in this order. Pin B appears twice because each
        // gate of U1 has its own unconnected B.
        EXPECT_EQ(files.said, (messages{{2452, "No model available for component Part U3 Part type BUF8"},
                                        {2451, "Fixed floating pin part U1 pin number B"},
                                        {2451, "Fixed floating pin part U1 pin number B"},
                                        {2451, "Fixed floating pin U2.CLK"}}));
        // The dump's line without its type field and the pin the pinout lacks are passed over.
        ASSERT_EQ(files.notes.size(), 2u);
        EXPECT_NE(files.notes[0].find("R9"), std::string::npos);
        EXPECT_NE(files.notes[1].find("U2.9"), std::string::npos);
    }
}

TEST(BoardNetlist, FailuresOfTheInputs) {
    {
        SCOPED_TRACE("family not in the table");
        boardFiles files;
        int status = 0;
        // An unknown family is detected by the constructor, so the test looks at the status and
        // leaves the result of generate() aside.
        files.run(0, "XYZ", &status);
        EXPECT_EQ(status, 1);
    }
    {
        SCOPED_TRACE("no alternate model file for a part without a model");
        boardFiles files("");
        EXPECT_EQ(files.run(1), 2454);
        EXPECT_EQ(files.said.back().first, 2454);
    }
    {
        SCOPED_TRACE("a gate without a template");
        boardFiles files;
        // Without attributes the symbol has no TEMPLATE to write the gate from, and generate()
        // gives -1. The entry itself must stay, or the part would count as one without a model.
        files.libraries.symbols["7400"].attributes.clear();
        EXPECT_EQ(files.run(1), -1);
    }
    {
        SCOPED_TRACE("a tool whose dump is not known writes an empty circuit only");
        boardFiles files(std::string(), "FENNICK");
        EXPECT_EQ(files.run(1), 1);
        EXPECT_EQ(files.box.read("board.net"), "");
        EXPECT_EQ(files.said, (messages{{2445, "Unsupported PCB format specified"}}));
    }
    {
        SCOPED_TRACE("a package type the definition lacks, said once per type and part");
        boardFiles files("DEVICE BUF8\nFAMILY HC\nPIN 2 I\n", "PADS",
                         "U1 DIP14,1,2 QFP:1\nU2 dip14x,1,2 QFP\nU4 DIP14,1,2 SO\nU5 CTR\n");
        // U1 and U2 are both 7400 in QFP, so only U1 is reported; SO on U4 is a new pair. U5 gives
        // no package, which leaves two blanks in its message. U4 and U5 are reported although they
        // lie on no net. None of this makes the run fail.
        EXPECT_EQ(files.run(1), 0);
        EXPECT_EQ(files.said, (messages{{2450, "Invalid or undefined package type QFP Part U1 Part type 7400"},
                                        {2450, "Invalid or undefined package type SO Part U4 Part type 7400"},
                                        {2450, "Invalid or undefined package type  Part U5 Part type CTR"},
                                        {2451, "Fixed floating pin part U1 pin number B"},
                                        {2451, "Fixed floating pin part U2 pin number B"}}));
        // Without a package type the layout pin text is the pin and the part has one gate.
        const std::string net = files.box.read("board.net");
        // The name has no gate letter, since a part without a usable pinout cannot be divided into
        // gates.
        EXPECT_NE(net.find("X_U1 "), std::string::npos) << net;
        EXPECT_EQ(net.find("X_U1A"), std::string::npos) << net;
    }
}

}  // namespace

namespace {

TEST(BoardNetlist, LibrarySymbolsAndPackagesAsTheBoardReadsThem) {
    modeltest::testSymbol symbol;
    symbol.addDefault("TEMPLATE", "X^@REFDES %A %Y NAND2");
    symbol.addPin("A", 0, 0)->setFloatMode('r');
    symbol.addPin("Y", 0, 10)->setFloatMode('n');
    const boardSymbol s = boardSymbolOf(symbol);
    ASSERT_EQ(s.pins.size(), 2u);
    // Joins each pin's name and float letter into one string, so a single comparison covers names,
    // modes and pin order.
    EXPECT_EQ(s.pins[0].name + char(s.pins[0].floatType) + s.pins[1].name + char(s.pins[1].floatType), "ArYn");
    ASSERT_EQ(s.attributes.size(), 1u);
    EXPECT_EQ(s.attributes[0].second, "X^@REFDES %A %Y NAND2");

    testsupport::Sandbox box;
    // The numbers on a "p" line go to the gates in the order of the "g" line: "p I1 1,4" with
    // gates A,B makes pin 4 I1 of gate B. The "t" line lets two package types share one pinout.
    const std::string libraryPath =
        box.file("q.plb", libtest::libraryText({{"7400",
                                                 "*package 7400\n@types 4\ng NAND2 A,B\nw I1,O\n@pinout\n"
                                                 "t DIP14,so14\ng NAND2\np I1 1,4\np O 3,6\ns GND 7\n"}}));
    pkglib library;
    ASSERT_EQ(library.load(libraryPath), 0);
    pkgdef* package = nullptr;
    ASSERT_EQ(library.loadPackage("7400", &package), 0);
    const boardPackageDef def = boardPackageOf(*package);
    // The library spells it so14, so this also shows that the package type is matched without
    // regard to case.
    EXPECT_TRUE(def.hasPackageType("SO14"));
    EXPECT_FALSE(def.hasPackageType("QFP"));
    struct pinCase {
        const char* number;
        bool found;
        const char* gatePin;
    };
    // Pin 6 is the second number of "p O 3,6" and so gives B.O. Pin 7 appears only on the "s" line
    // and is not found as a gate pin, just like 99, which is nowhere in the package.
    for (const pinCase& c : {pinCase{"1", true, "A.I1"}, pinCase{"4", true, "B.I1"}, pinCase{"6", true, "B.O"},
                             pinCase{"7", false, ""}, pinCase{"99", false, ""}}) {
        std::string gate, pin;
        EXPECT_EQ(def.pinNumber("so14", c.number, gate, pin), c.found) << c.number;
        if (c.found) EXPECT_EQ(gate + "." + pin, c.gatePin) << c.number;
    }
}

}  // namespace

#include "editor/document/schematic.h"
#include "editor/tools/signal/boardlibs.h"

namespace {

// A design's own libraries answer by part name: its symbol with its attributes and its package's
// pinout; a name the libraries lack is null, and asked again is still null.
TEST(BoardNetlist, ADesignsLibrariesAnswerByPartName) {
    testsupport::Sandbox box;
    box.file("parts.slb",
             libtest::libraryText({{"DX",
                                    "*symbol DX\nd diode\n@type p\n@attributes\n"
                                    "a 0 sp 13 0 15 25 hln 100 MODEL=D1N\n@pins\n@graphics 40 20 0 10 10\n"}}));
    box.file("parts.plb", libtest::libraryText({{"7400",
                                                 "*package 7400\n@types 4\ng NAND2 A,B\nw I1,O\n@pinout\n"
                                                 "t DIP14\ng NAND2\np I1 1,4\np O 3,6\ns GND 7\n"}}));
    schematic design;
    ASSERT_EQ(0, design.setLibrarySpecs({"parts [.slb, .plb]"}));
    // The schematic is an empty file. It lies in the same folder as the two library files, and the
    // parts come from those alone.
    ASSERT_EQ(0, design.open(box.file("board.sch", "").c_str(), "rb"));
    ASSERT_EQ(0, design.loadLibraries());
    const designBoardLibraries libraries(design);
    const boardSymbol* diode = libraries.findSymbol("DX");
    ASSERT_NE(diode, nullptr);
    bool model = false;
    for (const auto& [name, value] : diode->attributes) model = model || (name == "MODEL" && value == "D1N");
    EXPECT_TRUE(model);
    // The same pointer must come back, so a symbol is converted on the first request and then
    // kept.
    EXPECT_EQ(libraries.findSymbol("DX"), diode);  // made once
    const boardPackageDef* nand = libraries.findPackageDef("7400");
    ASSERT_NE(nand, nullptr);
    std::string gate, pin;
    EXPECT_TRUE(nand->pinNumber("DIP14", "4", gate, pin));
    EXPECT_EQ(gate + "." + pin, "B.I1");
    // The second round makes sure that remembering a failed search does not turn it into an empty
    // symbol or package.
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(libraries.findSymbol("NOSUCH"), nullptr);
        EXPECT_EQ(libraries.findPackageDef("NOSUCH"), nullptr);
    }
}

}  // namespace

namespace {

// The board circuit as the signal-integrity panel asks for it: the routed board's transmission-line
// file and dump beside it; every message and passed-over record is one problem.
TEST(BoardNetlist, ABoardCircuitCountsItsProblems) {
    boardFiles files;
    // The request names only model.cir, and the line file and dump are looked for under that base
    // name. The files called board.tln and board.dmp would not be used.
    files.box.file("model.tln", boardTln);
    files.box.file("model.dmp", boardDump);
    boardCircuitRequest request;
    request.boardFile = files.box / "model.cir";
    request.output = files.box / "board.net";
    request.withoutLines = true;
    request.minLength = "0mils";
    request.layoutTool = &files.tool;
    messages said;
    const int problems =
        writeBoardCircuit(request, files.libraries, [&](int n, const std::string& t) { said.emplace_back(n, t); });
    // Four numbered messages and two passed-over records make six problems. The records arrive
    // through the same reporter, with 0 as their number, after the others.
    EXPECT_EQ(problems, static_cast<int>(said.size()));
    // The messages of the golden flow, then the short dump line and the pin the pinout lacks.
    EXPECT_EQ(said, (messages{{2452, "No model available for component Part U3 Part type BUF8"},
                              {2451, "Fixed floating pin part U1 pin number B"},
                              {2451, "Fixed floating pin part U1 pin number B"},
                              {2451, "Fixed floating pin U2.CLK"},
                              {0, "line 5: R9"},
                              {0, "pin U2.9: not in the pinout of SO"}}));
    checkGolden(files.box.read("board.net"), "board.net");
}

}  // namespace
