// The board flow from the editor's host over an open design: Package numbers the five loose NAND
// gates into two packages; Create Layout Netlist writes the board tool's netlist in the format of
// the configured description, and pcb-rnd (the layout editor of this system) loads the Protel and
// EDIF netlists with every net and part.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "editor/designview/analysis/analysiscommands.h"
#include "editor/designview/analysis/boardcommands.h"
#include "editor/designview/launch.h"
#include "editor/designview/analysis/designanalysishost.h"
#include "editor/designview/testing/windowtest.h"
#include "editor/designview/tests/boardnets.h"
#include "editor/document/schematic.h"
#include "editor/designview/designnetlist.h"
#include "editor/eco/bomreport.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/tools/tooldesc.h"
#include "testsupport/screen.h"

namespace {

// The layout descriptions the suite ships, in the settings file a test loads.
constexpr const char* kInterfaces =
    "[Draftworks INTERFACES]\n"
    "PROTEL=EXT:.pro ECOEXT:.was\n"
    "EDIF=EXT:.edn\n"
    "PADS=EXT:.asc ECOEXT:.eco\n"
    "LARKSPAN=EXT:.lnl ECOEXT:.eco\n";

class BoardFlow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        for (const char* f : {"board/loose.sch", "board/nand.slb", "board/nand.plb"}) fixture(f);
        const std::string ini = sandbox.file("board.ini", std::string("[Draftworks]\nAUTOSAVE=0\n") + kInterfaces);
        theCfgStore.load(ini.c_str(), cfgStoreName);
        loadToolDescriptions();
        ASSERT_EQ(doc.read((sandbox / "loose.sch").c_str()), 0);
    }
    void TearDown() override {
        freeToolDescriptions();
        WindowTest::TearDown();
    }
    // The netlist of the format written by Create Layout Netlist: the command's result.
    int layoutNetlist(designAnalysisHost& host, const char* format) {
        cfg_LAYOUTFORMAT.assign(format);
        return createLayoutNetlist(host, std::string());
    }
    // The board pcb-rnd makes of the netlist with its importer `importer` (lihata text); "" when
    // it did not run.
    std::string boardOf(const std::string& netlist, const std::string& importer) {
        const std::string board = netlist + ".lht";
        const std::string command =
            "cd '" + sandbox.path() +
            "' && timeout 120 pcb-rnd --gui batch -c plugins/import_sch/import_fmt=" + importer +
            " -c 'plugins/import_sch/args=" + netlist + "' -c 'rc/action_string=ImportSch();SaveTo(LayoutAs," + board +
            ")' < /dev/null > '" + sandbox / "pcb-rnd.log" + "' 2>&1";
        if (std::system(command.c_str()) != 0) return "";
        return testsupport::readFile(board);
    }
    schematic doc;
};

schematic* newSchematic() { return new schematic; }

// Every net of the packaged loose gates with every terminal: both packages' parts are on the board.
void expectNetsAndParts(const std::string& board, const char* what) {
    EXPECT_EQ(boardtest::boardNets(board), boardtest::looseGateNets()) << what;
}

TEST_F(BoardFlow, PackageThenProtelAndEdifNetlistsThatTheLayoutEditorLoads) {
    designAnalysisHost host(doc, newSchematic);
    ASSERT_FALSE(host.hasPackagingRecord());
    cfg_LAYOUTFORMAT.assign("PROTEL");
    ASSERT_EQ(host.packageWith(0), 0) << host.reports();
    EXPECT_TRUE(host.hasPackagingRecord());

    ASSERT_EQ(layoutNetlist(host, "PROTEL"), 0) << host.reports();
    std::string protel = sandbox.read("loose.pro");
    protel.erase(std::remove(protel.begin(), protel.end(), '\r'), protel.end());
    for (const char* text : {"[\nU1\n", "[\nU2\n", "(\nN1\nU1-3\n", "(\nIN\nU1-1\n"})
        EXPECT_NE(protel.find(text), std::string::npos) << text << "\n" << protel;
    ASSERT_EQ(layoutNetlist(host, "EDIF"), 0) << host.reports();
    const std::string edif = sandbox.read("loose.edn");
    EXPECT_NE(edif.find("(instance U2"), std::string::npos) << edif;

    if (std::system("command -v pcb-rnd > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pcb-rnd is not installed (scripts/deps.sh installs it)";
    const std::string fromProtel = boardOf(sandbox / "loose.pro", "protel_net");
    ASSERT_FALSE(fromProtel.empty()) << sandbox.read("pcb-rnd.log");
    expectNetsAndParts(fromProtel, "Protel");
    const std::string fromEdif = boardOf(sandbox / "loose.edn", "edif");
    ASSERT_FALSE(fromEdif.empty()) << sandbox.read("pcb-rnd.log");
    expectNetsAndParts(fromEdif, "EDIF");
}

// The board tool's netlist (a description of type 3) fills the design's cross-reference, which the
// command's save of the root writes beside it: Back Annotate reads the references through it.
TEST_F(BoardFlow, TheBoardToolsNetlistLeavesTheCrossReferenceBesideTheSavedDesign) {
    designAnalysisHost host(doc, newSchematic);
    cfg_LAYOUTFORMAT.assign("LARKSPAN");
    ASSERT_EQ(host.packageWith(0), 0) << host.reports();
    ASSERT_EQ(host.saveRoot(), 0);
    ASSERT_EQ(layoutNetlist(host, "LARKSPAN"), 0) << host.reports();
    EXPECT_NE(sandbox.read("loose.lnl").find("*component 7400 DIP14 U2"), std::string::npos);
    const std::string xrf = sandbox.read("loose.xrf");
    for (const char* gate : {"\tU1:A\t7400\tDIP14\n", "\tU1:D\t7400\tDIP14\n", "\tU2:A\t7400\tDIP14\n"})
        EXPECT_NE(xrf.find(gate), std::string::npos) << gate << xrf;
}

// A format without a description, and one without an extension, say so and write nothing.
TEST_F(BoardFlow, AnUndescribedFormatIsSaidAndNothingIsWritten) {
    struct recordingHost : designAnalysisHost {
        using designAnalysisHost::designAnalysisHost;
        void showError(int, const std::string& text) override { shown.push_back(text); }
        std::vector<std::string> shown;
    } host(doc, newSchematic);
    for (const char* format : {"NOSUCH", ""}) {
        host.shown.clear();
        EXPECT_EQ(layoutNetlist(host, format), 0);
        ASSERT_EQ(host.shown.size(), 1u) << format;
        EXPECT_EQ(host.shown[0], std::string("Undefined layout format chosen: ") + format);
    }
    EXPECT_EQ(host.packageWith(0), 1) << "the packager needs the layout format's description";
    EXPECT_EQ(sandbox.read("loose.pro"), "");
}

// The Browse Netlist command names a netlist not written yet instead of opening nothing.
TEST_F(BoardFlow, BrowseNetlistSaysWhenThereIsNoNetlistYet) {
    struct recordingHost : designAnalysisHost {
        using designAnalysisHost::designAnalysisHost;
        void showError(int, const std::string& text) override { shown.push_back(text); }
        int launchWithFile(const std::string& command, const std::string& file) override {
            launched.push_back(command + " " + file);
            return 0;
        }
        std::vector<std::string> shown, launched;
    } host(doc, newSchematic);
    cfg_LAYOUTFORMAT.assign("PROTEL");
    EXPECT_EQ(browseLayoutNetlist(host), 1);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], "Not written yet (Create Layout Netlist writes it): " + sandbox / "loose.pro");
    sandbox.file("loose.pro", "netlist");
    cfg_TEXTEDITCMD.assign("view");
    EXPECT_EQ(browseLayoutNetlist(host), 0);
    EXPECT_EQ(host.launched, (std::vector<std::string>{"view " + sandbox / "loose.pro"}));
}

// File > Reports' bill of materials of the packaged gates: the board tool's netlist of the design
// read into the report, one line of two 7400 packages (the five gates' packages U1 and U2).
TEST_F(BoardFlow, TheBillOfMaterialsCountsThePackages) {
    designAnalysisHost host(doc, newSchematic);
    cfg_LAYOUTFORMAT.assign("PROTEL");
    ASSERT_EQ(host.packageWith(0), 0) << host.reports();
    std::string reports, netlist;
    ASSERT_EQ(writeBillOfMaterialsNetlist(doc, nullptr, &reports, netlist), 0) << reports;
    EXPECT_EQ(netlist, sandbox / "loose.tmp");
    bomReport report;
    ASSERT_EQ(report.load(netlist, sandbox / "loose.sch"), 0) << testsupport::readFile(netlist);
    ASSERT_EQ(report.items.size(), 1u) << report.textReport();
    EXPECT_EQ(report.items[0]->partName, "7400");
    EXPECT_EQ(report.items[0]->refs, (std::vector<std::string>{"U1", "U2"})) << report.textReport();
}

// The shipped digital and board parts with resistors and a header (fixture board/starter.sch: two
// gates of a 74HC00, a 74HC74, two resistors, an LED and a five-pin header), read with the shipped
// libraries and maps along LIBPATH.
class StarterBoard : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        fixture("board/starter.sch");
        const std::string shippedLib = std::string(SUITE_TESTS_DIR) + "/../share/kelbor/lib";
        const std::string ini = sandbox.file(
            "board.ini", "[Draftworks]\nAUTOSAVE=0\n[KELBOR]\nLIBPATH=" + shippedLib +
                             "\n[Draftworks INTERFACES]\nPADS=EXT:.asc ECOEXT:.eco\nPCAD=EXT:.pnl\nPROTEL=EXT:.pro "
                             "ECOEXT:.was\nTANGO=EXT:.tng ECOEXT:.was\nCADSTAR=EXT:.cds ECOEXT:.eco\nSCICARDS=EXT:.sci "
                             "ECOEXT:.eco\nLARKSPAN=EXT:.lnl ECOEXT:.eco\nEDIF=EXT:.edn\nQUARO=EXT:.qnl\n");
        theCfgStore.load(ini.c_str(), cfgStoreName);
        loadToolDescriptions();
        ASSERT_EQ(doc.read((sandbox / "starter.sch").c_str()), 0);
    }
    void TearDown() override {
        freeToolDescriptions();
        WindowTest::TearDown();
    }
    schematic doc;
};

// The parts of a board pcb-rnd saved (lihata text): each subcircuit's refdes with its footprint.
std::map<std::string, std::string> boardParts(const std::string& board) {
    std::map<std::string, std::string> parts;
    std::istringstream in(board);
    std::string refdes, footprint;
    auto keep = [&] {
        if (!refdes.empty()) parts[refdes] = footprint;
        refdes.clear();
        footprint.clear();
    };
    for (std::string line; std::getline(in, line);) {
        const std::size_t text = line.find_first_not_of(' ');
        if (text == std::string::npos) continue;
        if (line.compare(text, 8, "ha:subc.") == 0) keep();
        else if (line.compare(text, 7, "refdes=") == 0) refdes = line.substr(text + 7);
        else if (line.compare(text, 10, "footprint=") == 0) footprint = line.substr(text + 10);
    }
    keep();
    return parts;
}

// The starter board packaged: U1 (gates A and B of the 74HC00), U2 (the 74HC74), R1, R2, D1, J1;
// the gates' power pins on VCC and 0 through the hidden pins.
const std::map<std::string, std::string> starterFootprints = {{"U1", "dip(14)"},  {"U2", "dip(14)"},
                                                              {"R1", "acy(400)"}, {"R2", "acy(400)"},
                                                              {"D1", "LED5"},     {"J1", "connector(1,5)"}};
const std::map<std::string, std::set<std::string>> starterNets = {
    {"VCC", {"J1-1", "R1-1", "U1-14", "U2-14", "U2-4", "U2-1"}},
    {"0", {"J1-2", "U1-7", "U2-7", "D1-2"}},
    {"IN", {"J1-3", "R1-2", "U1-1", "U1-2", "U2-3"}},
    {"N1", {"U1-3", "U1-4", "U1-5"}},
    {"N2", {"U1-6", "U2-2"}},
    {"OUT", {"J1-4", "U2-5", "R2-1"}},
    {"LEDA", {"R2-2", "D1-1"}},
    {"NQ", {"J1-5", "U2-6"}}};

// With the shipped maps every layout netlist carries, for every part, the footprint pcb-rnd
// resolves (in the field its format gives the footprint); the board tool's own netlist carries the
// package types as its format writes them.
TEST_F(StarterBoard, EveryLayoutNetlistCarriesTheFootprintsOfTheShippedMaps) {
    designAnalysisHost host(doc, newSchematic);
    cfg_LAYOUTFORMAT.assign("PROTEL");
    ASSERT_EQ(host.packageWith(1), 0) << host.reports();
    struct format {
        const char* name;
        const char* ext;
        std::vector<std::string> texts;
    };
    const std::vector<std::string> pcbRnd = {"dip(14)", "acy(400)", "LED5", "connector(1,5)"};
    const std::vector<format> formats = {
        {"PADS", ".asc", {"U1           dip(14)\n", "J1           connector(1,5)\n"}},
        {"PCAD", ".pnl", {"dip(14) = U2;\n", "LED5 = D1;\n"}},
        {"PROTEL", ".pro", {"[\nU1\ndip(14)\n", "[\nR2\nacy(400)\n"}},
        {"TANGO", ".tng", {"[\nU2\ndip(14)\n", "[\nJ1\nconnector(1,5)\n"}},
        {"CADSTAR", ".cds", {"/U1           74HC00\n", "U1           L dip(14)\n", "R1           L acy(400)\n"}},
        {"SCICARDS", ".sci", {"P4 U2 dip(14)\n", "P4 D1 LED5\n"}},
        {"EDIF", ".edn", {"(property PKGTYPE (string \"connector(1,5)\"))"}},
        {"QUARO", ".qnl", {"(property ModuleValue (string \"acy(400)\"))"}},
        {"LARKSPAN", ".lnl", {"*component 74HC00 DIP14 U1\n", "*component HDR1X5 HDR1X5 J1\n"}}};
    for (const format& f : formats) {
        SCOPED_TRACE(f.name);
        cfg_LAYOUTFORMAT.assign(f.name);
        ASSERT_EQ(createLayoutNetlist(host, std::string()), 0) << host.reports();
        std::string text = sandbox.read(std::string("starter") + f.ext);
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        for (const std::string& t : f.texts) EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
        if (std::string(f.name) == "LARKSPAN") continue;
        for (const std::string& footprint : pcbRnd) EXPECT_NE(text.find(footprint), std::string::npos) << footprint;
    }
}

// Tools > Run Layout Editor's hand-over from the command path: pcb-rnd (run in batch form, saving
// the board it made and ending) imports the board whole: every part placed with its footprint,
// every net with its pins, named as in the design.
TEST_F(StarterBoard, RunLayoutEditorHandsPcbRndEveryPartWithItsFootprintAndEveryNet) {
    if (std::system("command -v pcb-rnd > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pcb-rnd is not installed (scripts/deps.sh installs it)";
    // pcb-rnd in batch form: it reads its actions from the standard input, which ends at once.
    const std::string program =
        sandbox.file("bin/pcb-rnd", "#!/bin/sh\nexec pcb-rnd --gui batch \"$@\" < /dev/null > /dev/null 2>&1\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string board = sandbox / "starter.lht";
    designAnalysisHost host(doc, newSchematic);
    cfg_LAYOUTFORMAT.assign("PROTEL");
    ASSERT_EQ(host.packageWith(1), 0) << host.reports();
    cfg_LARKSPANCMD.assign((program +
                            " -c plugins/import_sch/import_fmt=tEDAx -c plugins/import_sch/args=%f -c "
                            "rc/action_string=ImportSch();SaveTo(LayoutAs," +
                            board + ")")
                               .c_str());
    ASSERT_EQ(runLayoutEditor(host), 0) << host.reports();
    const std::string handedOver = sandbox.read("starter.tdx");
    EXPECT_EQ(handedOver.rfind("tEDAx v1\nbegin netlist v1 starter\n", 0), 0u) << handedOver;
    EXPECT_NE(handedOver.find("footprint U1 dip(14)\n"), std::string::npos) << handedOver;
    EXPECT_NE(handedOver.find("device U2 74HC74\n"), std::string::npos) << handedOver;
    std::string saved;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !boardtest::boardNets(saved = testsupport::readFile(board)).empty(); }, 120000, 100))
        << "pcb-rnd saved no board\n"
        << handedOver;
    EXPECT_EQ(boardParts(saved), starterFootprints);
    EXPECT_EQ(boardtest::boardNets(saved), starterNets);
}

}  // namespace

namespace {

// The outside tools the suite starts but does not ship: a program not on this system is named
// with the setting that names it; one that is found gives no text.
TEST(OutsideTools, AMissingProgramIsNamedWithItsSetting) {
    EXPECT_EQ(missingToolText("Morik", "morik.exe -x", "MORIKCMD in [KELBOR]"),
              "Morik is not installed on this system: the program \"morik.exe\" was not found. The setting MORIKCMD in "
              "[KELBOR] names the program to start.");
    EXPECT_EQ(missingToolText("Shell", "sh -c true", "X"), "");
    EXPECT_EQ(missingToolText("Shell", "/bin/sh", "X"), "");
    EXPECT_NE(missingToolText("Nothing", "", "X"), "");
}

}  // namespace

#include "editor/designview/testing/designhost.h"
#include "editor/designview/editdesignview.h"
#include "editor/libraries/genericlib.h"
#include "editor/window/edstate.h"

namespace {

// The board flow through the design window's own commands, on the design window host.
class BoardWindow : public WindowTest {
protected:
    void TearDown() override {
        host.reset();
        WindowTest::TearDown();
    }
    // The host on the settings file.
    bool start(const std::string& settings) {
        host = std::make_unique<designHost>(settings);
        return host->frame() != nullptr;
    }
    std::unique_ptr<designHost> host;
    editDesignView* open(const std::vector<const char*>& files, const char* design, const std::string& more = "") {
        for (const char* f : files) fixture(std::string("board/") + f);
        const std::string ini = sandbox.file(
            "board.ini", std::string("[Draftworks]\nAUTOSAVE=0\nLAYOUTFORMAT=PROTEL\n") + kInterfaces + more);
        if (!start(ini)) return nullptr;
        if (!host->open(sandbox / design)) return nullptr;
        return host->activeView();
    }
};

// File > Reports on a design of two levels: the top's two gates and resistor, and twice the block
// whose child holds three gates and a resistor. Tools > Package numbers each use of the child on its
// own (the per-instance values of the saved design name both blocks), the eight gates fill two
// 7400 packages and the resistors are R1 to R3; the bill of materials saved from the Reports
// dialog counts them so, as a hand count does.
TEST_F(BoardWindow, TheBillOfMaterialsOfATwoLevelDesignCountsThePartsOfEveryBlock) {
    editDesignView* view =
        open({"twolevel.sch", "gates.sch", "nand.slb", "nand.plb", "res.slb", "res.plb"}, "twolevel.sch");
    ASSERT_NE(view, nullptr);
    responder->onDialog("DLGANNO").press(IDOK);
    ASSERT_TRUE(view->runCommand(32849));  // Tools > Package
    const std::string saved = sandbox.read("twolevel.sch");
    for (const char* target :
         {"t 1;3: a 0 s 0:13 0 0 0 hln 100 PKGREF=R1\n", "t 1;5:1;4: a 0 s 0:13 0 0 0 hln 100 PKGREF=R2\n",
          "t 1;6:1;4: a 0 s 0:13 0 0 0 hln 100 PKGREF=R3\n"})
        EXPECT_NE(saved.find(target), std::string::npos) << target << saved;

    responder->onDialog("DLGRPT").press(504).press(IDCANCEL);  // Save As, then Close
    responder->onFileDialog(sandbox / "twolevel.bom");
    ASSERT_TRUE(view->runCommand(4113));  // File > Reports
    const std::string text = sandbox.read("twolevel.bom");
    // The item lines: item number, count, Mfg ID, attributes and references.
    std::vector<std::string> items;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        std::istringstream words(line);
        std::string item, word;
        for (words >> item; words >> word;) item += " " + word;
        items.push_back(item);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"1 2 7400 DIP14 U1, U2", "2 3 R RC05 R1, R2, R3"})) << text;
}

// Tools > FPGA Settings choosing a family: the design is implemented as XILINX logic and its
// libraries are the family's of the settings; choosing another family warns first, then the old
// family's libraries give way to the new one's.
TEST_F(BoardWindow, FpgaSettingsReconfigureTheLibrariesForTheFamilyChosen) {
    editDesignView* view = open({"loose.sch", "nand.slb", "nand.plb"}, "loose.sch",
                                "[XILINX]\nCMDLINE=dsgnmgr\nXC3000=xc3000\nXC4000=xc4000;xc4000io\n");
    ASSERT_NE(view, nullptr);
    for (const char* library : {"xc3000.slb", "xc4000.slb", "xc4000io.slb"}) {
        std::string bytes = testsupport::readFile(sandbox / "nand.slb");
        sandbox.file(library, bytes);
    }
    schematic& design = *view->editState()->design;
    auto libraries = [&design] {
        std::vector<std::string> specs, names;
        design.copyLibrarySpecs(specs);
        for (genericLib* l : design.symbolLibraries.libraries) {
            const std::string file = l->fileName();
            names.push_back(file.substr(file.rfind('/') + 1));
        }
        std::string all;
        for (const std::string& s : specs) all += s + ";";
        all += " loaded:";
        for (const std::string& n : names) all += " " + n;
        return all;
    };
    responder->onDialog("DLGFPGASETTINGS").check(201).selectString(402, "XC4000").press(IDOK);
    ASSERT_TRUE(view->runCommand(33049));  // Tools > FPGA Settings
    EXPECT_STREQ(design.attributeValue("FAMILY"), "XC4000");
    EXPECT_STREQ(design.implementationName(), "XILINX");
    EXPECT_EQ(libraries(), "nand [.slb,.plb];xc4000 [.slb];xc4000io [.slb]; loaded: nand.slb xc4000.slb xc4000io.slb");

    // Another family: the warning names the family whose symbols may be gone; OK switches.
    responder->onDialog("DLGFPGASETTINGS")
        .call([](HWND dialog) { EXPECT_EQ(IsDlgButtonChecked(dialog, 201), BST_CHECKED) << "the stored target shown"; })
        .selectString(402, "XC3000")
        .press(IDOK);
    responder->onMessageBox(IDOK, "symbols specific to family XC4000");
    ASSERT_TRUE(view->runCommand(33049));
    EXPECT_STREQ(design.attributeValue("FAMILY"), "XC3000");
    EXPECT_EQ(libraries(), "nand [.slb,.plb];xc3000 [.slb]; loaded: nand.slb xc3000.slb");
}

// Tools > Use Optimized Params switches the root's optimizer-parameter setup between the
// optimized and the initial values; the menu item is checked while the optimized ones are used.
TEST_F(BoardWindow, UseOptimizedParamsTogglesTheSetupAndItsCheck) {
    editDesignView* view = open({"loose.sch", "nand.slb", "nand.plb"}, "loose.sch");
    ASSERT_NE(view, nullptr);
    schematic& design = *view->editState()->design;
    auto setupLine = [&design] {
        for (const std::string& l : design.analysisLines)
            if (l.rfind(".opt_param", 0) == 0) return l;
        return std::string();
    };
    EXPECT_EQ(view->facts().optParamMode, 0);
    ASSERT_TRUE(view->runCommand(32860));  // Tools > Use Optimized Params
    EXPECT_EQ(setupLine(), ".opt_param -1");
    EXPECT_NE(view->facts().optParamMode, 0);
    EXPECT_TRUE(design.modified);
    ASSERT_TRUE(view->runCommand(32860));
    EXPECT_EQ(setupLine(), ".opt_param 0");
    EXPECT_EQ(view->facts().optParamMode, 0);
}

// Tools > Create All XNF on a design implemented as XILINX logic writes its XNF netlist (the
// folder named after the design); Run Optimizer writes the simulation netlist and, the optimizer
// not being installed here, names the program and the setting that names it.
TEST_F(BoardWindow, CreateAllXnfWritesTheNetlistAndRunOptimizerNamesTheMissingProgram) {
    editDesignView* view = open({"fpga.sch", "nand.slb", "nand.plb"}, "fpga.sch",
                                "[Draftworks INTERFACES]\nXILINX=EXT:.xnf\nKELBOR=EXT:.cir\n"
                                "[KELBOR]\nOPTIMIZERCMD=no-such-optimizer\n");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->runCommand(33020));  // Tools > Create All XNF
    const std::string xnf = sandbox.read("fpga/fpga.xnf");
    EXPECT_NE(xnf.find("U1"), std::string::npos) << xnf;

    responder->onMessageBox(IDOK, "the program \"no-such-optimizer\" was not found. The setting OPTIMIZERCMD");
    ASSERT_TRUE(view->runCommand(32859));  // Tools > Run Optimizer
    EXPECT_NE(sandbox.read("fpga.cir"), "");
}

// Run Optimizer on a design with an optimizer part: the part's parameters go into the "@params"
// section of "<design>.opt" (the file's other lines kept) before the optimizer, missing here, is
// named; a ".opt" that cannot be written is said so and no optimizer is started.
TEST_F(BoardWindow, RunOptimizerWritesThePartsParametersIntoTheOptFileFirst) {
    fixture("partdialogs/pd.slb");
    fixture("partdialogs/opt.sch");
    sandbox.file("opt.opt", "* Version 1.0\n@others\nkept line\n");
    const std::string ini = sandbox.file("opt.ini", std::string("[Draftworks]\nAUTOSAVE=0\n") + kInterfaces +
                                                        "KELBOR=EXT:.cir\n[KELBOR]\nOPTIMIZERCMD=no-such-optimizer\n");
    ASSERT_TRUE(start(ini));
    ASSERT_TRUE(host->open(sandbox / "opt.sch"));
    auto* view = host->activeView();
    ASSERT_NE(view, nullptr);
    responder->onMessageBox(IDOK, "the program \"no-such-optimizer\" was not found");
    ASSERT_TRUE(view->runCommand(32859));  // Tools > Run Optimizer
    const std::string written = sandbox.read("opt.opt");
    for (const char* line : {"kept line\n", "@params\n", "param RLOAD "})
        EXPECT_NE(std::string::npos, written.find(line)) << line << "\n" << written;

    // A folder where the file should be: the box says so, and the optimizer is not asked for.
    std::remove((sandbox / "opt.opt").c_str());
    ::mkdir((sandbox / "opt.opt").c_str(), 0755);
    ::mkdir((sandbox / "opt.opt/x").c_str(), 0755);
    responder->onMessageBox(IDOK, "The optimizer's parameters could not be written");
    ASSERT_TRUE(view->runCommand(32859));
}

// Without XILINX sub-designs Create All XNF says so and writes nothing.
TEST_F(BoardWindow, CreateAllXnfWithoutXilinxSubdesignsSaysSo) {
    editDesignView* view =
        open({"loose.sch", "nand.slb", "nand.plb"}, "loose.sch", "[Draftworks INTERFACES]\nXILINX=EXT:.xnf\n");
    ASSERT_NE(view, nullptr);
    responder->onMessageBox(IDOK, "This design does not contain any XILINX subdesigns.");
    ASSERT_TRUE(view->runCommand(33020));
}

// Tools > Run Tessary: the signal-integrity panel over the design's settings (set up, all nets of the
// routed board); Extract writes the tool's control file with the board's signals and then, the
// tool not being installed here, names its program and the setting that names it. The settings
// the panel was opened on stay the design's.
TEST_F(BoardWindow, RunTessaryWritesTheControlFileAndNamesTheMissingTool) {
    editDesignView* view =
        open({"loose.sch", "nand.slb", "nand.plb"}, "loose.sch",
             "[Draftworks]\nLAYOUTFORMAT=LARKSPAN\n[Draftworks INTERFACES]\nLARKSPAN=EXT:.lnl ECOEXT:.eco\n"
             "[KELBOR]\nTESSARYCMD=no-such-tessary /FT/RC\n");
    ASSERT_NE(view, nullptr);
    cfg_LAYOUTFORMAT.assign("LARKSPAN");
    const std::string board = sandbox.file("loose.brd", ".signal IN\n.signal N1\n");
    responder->onDialog("DLGANNO").press(IDOK);
    ASSERT_TRUE(view->runCommand(32849));  // Tools > Package
    ASSERT_TRUE(view->runCommand(32850));  // Tools > Create Layout Netlist: the netlist the panel shows
    ASSERT_NE(sandbox.read("loose.lnl"), "");
    schematic& design = *view->editState()->design;
    design.tessaryLines = {"@tessary", "tesyarsetup=1", "mode=all", "pcbfile=" + board};
    design.hasTessary = 1;
    responder->onDialog("DLGTESSARY").press(501).press(IDCANCEL);  // Extract, then Cancel
    responder->onMessageBox(IDOK, "the program \"no-such-tessary\" was not found. The setting TESSARYCMD");
    ASSERT_TRUE(view->runCommand(32857));  // Tools > Run Tessary
    const std::string control = sandbox.read("loose.pdx");
    EXPECT_NE(control.find(board), std::string::npos) << control;
    EXPECT_NE(control.find("IN"), std::string::npos) << control;
    EXPECT_NE(control.find("N1"), std::string::npos) << control;
}

// The signal-integrity panel's external mode (a routed board alone): Simulate w/o Parasitics
// writes the board's circuit from the layout data beside the board, its parts by the design's
// libraries; the board's problems (a pin with nothing on it) show, and No to going on stops
// before the simulation.
TEST_F(BoardWindow, RunTessaryExternalModeWritesTheBoardsCircuit) {
    // The design's libraries: its NAND2, and the board's part G2 (symbol and package of one name).
    auto library = [](const std::string& kind, const std::vector<std::pair<std::string, std::string>>& entries) {
        std::string index, bodies;
        for (const auto& [name, body] : entries) {
            index += kind + " " + name + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) + "\n";
            bodies += body;
        }
        return "*version 16.6 0\n@index\n" + index + bodies;
    };
    fixture("board/nand.slb");
    fixture("board/nand.plb");
    const std::string nand = sandbox.read("nand.slb");
    sandbox.file("nand.slb", library("symloc", {{"NAND2", nand.substr(nand.find("*symbol NAND2"))},
                                                {"G2",
                                                 "*symbol G2\nd gate\n@type p\n@attributes\n"
                                                 "a 0 sp 9 0 12 -4 hln 100 REFDES=U?\n"
                                                 "a 0 s 0 0 0 0 hln 100 TEMPLATE=X^@REFDES %A %Y GATE\n@pins\n"
                                                 "p 0 5 5 hln 100 A n 0 5 h\np 0 35 5 hrn 100 Y n 40 5 u\n"
                                                 "@graphics 40 10 0 0\nr 0 0 0 40 10\n"}}));
    const std::string packages = sandbox.read("nand.plb");
    sandbox.file("nand.plb", library("symloc", {{"7400", packages.substr(packages.find("*package 7400"))},
                                                {"G2",
                                                 "*package G2\n@types 2\ng G2 A,B\n@pinout\nt DIP8\ng G2\n"
                                                 "p A 1,3\np Y 2,4\n"}}));
    editDesignView* view = open({"loose.sch"}, "loose.sch", "[Draftworks]\nLAYOUTFORMAT=PADS\n");
    ASSERT_NE(view, nullptr);
    cfg_LAYOUTFORMAT.assign("PADS");
    // U1's gate A drives gate B over N1; B's output is on no signal.
    const std::string board = sandbox.file("routed.brd", "");
    sandbox.file("routed.dmp", "* reference type package\nU1 G2 DIP8:1\n");
    sandbox.file("routed.tln",
                 "*N1\nT1 U1.2 0 U1.3 0 len=300mil r=0.5 l=300n g=0 c=100p\n"
                 "DEVICE U1.2 PIN1=U1.2\nDEVICE U1.3 PIN1=U1.3\n");
    schematic& design = *view->editState()->design;
    design.tessaryLines = {"@tessary", "tesyarsetup=1", "opmode=1", "pcbfile=" + board};
    design.hasTessary = 1;
    // The pins on no signal are tied off and said; No to going on stops there.
    responder->onDialog("DLGTESSARY").press(503).press(IDCANCEL);  // Simulate w/o Parasitics
    responder->onMessageBox(IDOK, "Fixed floating pin U1.A");
    responder->onMessageBox(IDOK, "Fixed floating pin U1.Y");
    responder->onMessageBox(IDNO, "Simulation results may not be accurate. Continue anyway ?");
    ASSERT_TRUE(view->runCommand(32857));  // Tools > Run Tessary
    std::string circuit;
    for (const char c : sandbox.read("routed.net"))
        if (c != ' ' || (!circuit.empty() && circuit.back() != ' ')) circuit += c;
    EXPECT_NE(circuit.find("X_U1A $$P003 N1 GATE\n"), std::string::npos) << circuit;
    EXPECT_NE(circuit.find("X_U1B N1 $$P004 GATE\n"), std::string::npos) << circuit;
    EXPECT_NE(circuit.find("R__UC0001 $$P003 0 {1/GMIN}"), std::string::npos) << circuit;
}

// Tools > Find Xilinx Net on a design implemented as XILINX logic: the net named in the dialog
// is selected in the design's window; a name no net has selects nothing.
TEST_F(BoardWindow, FindXilinxNetSelectsTheNetNamed) {
    editDesignView* view =
        open({"fpga.sch", "nand.slb", "nand.plb"}, "fpga.sch", "[Draftworks INTERFACES]\nXILINX=EXT:.xnf\n");
    ASSERT_NE(view, nullptr);
    schState* st = view->editState();
    responder->onDialog("DLGNETXILINX").type(301, "N1").press(IDOK);
    ASSERT_TRUE(view->runCommand(33021));  // Tools > Find Xilinx Net
    EXPECT_GT(st->first.count(), 0);
    st->first.clear();
    responder->onDialog("DLGNETXILINX").type(301, "NOSUCH").press(IDOK);
    ASSERT_TRUE(view->runCommand(33021));
    EXPECT_EQ(st->first.count(), 0);
}

// Tools > Run XACTstep does everything up to starting the FPGA design manager: the hierarchy
// saved, the XNF netlist of the FPGA design written; the manager not being installed here, it
// names the program and the setting that names it.
TEST_F(BoardWindow, RunXactstepWritesTheXnfNetlistAndNamesTheMissingManager) {
    editDesignView* view = open({"fpga.sch", "nand.slb", "nand.plb"}, "fpga.sch",
                                "[Draftworks INTERFACES]\nXILINX=EXT:.xnf\n[XILINX]\nCMDLINE=no-such-dsgnmgr\n");
    ASSERT_NE(view, nullptr);
    responder->onMessageBox(IDOK, "the program \"no-such-dsgnmgr\" was not found. The setting CMDLINE in [XILINX]");
    ASSERT_TRUE(view->runCommand(33019));  // Tools > Run XACTstep
    EXPECT_NE(sandbox.read("fpga/fpga.xnf").find("U1"), std::string::npos);
}

}  // namespace

namespace {

// A footprint the user picks for the 74HC74 of the starter board (SO14, the package's second name
// of its one package type) is the user's: Tools > Package keeps it whether the board was packaged
// before or not, whether it was picked in the reference dialog (a double click on the reference)
// or typed in the part's attribute list (Edit > Attributes). The layout netlist carries the
// footprint pcb-rnd resolves for it, and Run Layout Editor hands it over: pcb-rnd places the part on
// it, and the gates' package on theirs.
TEST_F(BoardWindow, PackageKeepsTheFootprintTheUserPicked) {
    if (std::system("command -v pcb-rnd > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pcb-rnd is not installed (scripts/deps.sh installs it)";
    const std::string program =
        sandbox.file("bin/pcb-rnd", "#!/bin/sh\nexec pcb-rnd --gui batch \"$@\" < /dev/null > /dev/null 2>&1\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string ini = sandbox.file(
        "starter.ini",
        "[Draftworks]\nAUTOSAVE=0\nLAYOUTFORMAT=PROTEL\n[KELBOR]\nLIBPATH=" + std::string(SUITE_TESTS_DIR) +
            "/../share/kelbor/lib\n[Draftworks INTERFACES]\nPROTEL=EXT:.pro ECOEXT:.was\n");
    ASSERT_TRUE(start(ini));
    const std::string starter = testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/board/starter.sch");
    struct row {
        const char* name;
        bool packagedBefore;
        bool referenceDialog;
    };
    for (const row& r : {row{"never-dialog", false, true}, row{"never-attributes", false, false},
                         row{"packaged-dialog", true, true}, row{"packaged-attributes", true, false}}) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(host->open(sandbox.file(std::string(r.name) + ".sch", starter)));
        auto* view = host->activeView();
        ASSERT_NE(view, nullptr);
        schState* st = view->editState();
        if (r.packagedBefore) {
            responder->onDialog("DLGANNO").press(IDOK);
            ASSERT_TRUE(view->runCommand(32849));  // Tools > Package
        }
        auto* flipFlop = dynamic_cast<part*>(st->pg->findItem(3));
        ASSERT_NE(flipFlop, nullptr);
        st->first.clear();
        if (r.referenceDialog) {
            st->first.addAttribute(flipFlop, flipFlop->attributes->findById(ATTR_REFDES), nullptr);
            responder->onDialog("DLGEDREF").selectString(402, "SO14").press(IDOK);
        } else {
            st->first.add(flipFlop, 0);
            responder->onDialog("DLGEDAT").type(301, "PKGTYPE").type(302, "SO14").press(501).press(IDOK);
        }
        ASSERT_TRUE(view->runCommand(32972));  // Edit > Attributes
        responder->onDialog("DLGANNO").press(IDOK);
        ASSERT_TRUE(view->runCommand(32849));  // Tools > Package
        // The references Package gave the flip-flop and the gates' package.
        flipFlop = dynamic_cast<part*>(st->pg->findItem(3));
        auto* gate = dynamic_cast<part*>(st->pg->findItem(1));
        ASSERT_TRUE(flipFlop && gate);
        const std::string picked = flipFlop->attributes->findById(ATTR_PKGREF)->value;
        const std::string other = gate->attributes->findById(ATTR_PKGREF)->value;
        ASSERT_NE(picked, other);
        // The design Package saved keeps the pick as the user's (the "x" mark): for the one instance
        // of the part where the design was packaged before.
        const std::string design = sandbox.read(std::string(r.name) + ".sch");
        EXPECT_NE(design.find(std::string(r.packagedBefore ? "t 1;3: " : "") + "a 0 x 0 0 0 0 hln 100 PKGTYPE=SO14\n"),
                  std::string::npos)
            << design;
        ASSERT_TRUE(view->runCommand(32850));  // Tools > Create Layout Netlist
        std::string protel = sandbox.read(std::string(r.name) + ".pro");
        protel.erase(std::remove(protel.begin(), protel.end(), '\r'), protel.end());
        EXPECT_NE(protel.find("[\n" + picked + "\nso(14)\n"), std::string::npos) << protel;
        EXPECT_NE(protel.find("[\n" + other + "\ndip(14)\n"), std::string::npos) << "the gates keep theirs\n" << protel;

        const std::string board = sandbox / (std::string(r.name) + ".lht");
        cfg_LARKSPANCMD.assign((program +
                                " -c plugins/import_sch/import_fmt=tEDAx -c plugins/import_sch/args=%f -c "
                                "rc/action_string=ImportSch();SaveTo(LayoutAs," +
                                board + ")")
                                   .c_str());
        ASSERT_TRUE(view->runCommand(32851));  // Tools > Run Layout Editor
        const std::string handedOver = sandbox.read(std::string(r.name) + ".tdx");
        EXPECT_NE(handedOver.find("footprint " + picked + " so(14)\n"), std::string::npos) << handedOver;
        std::string saved;
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return !boardtest::boardNets(saved = testsupport::readFile(board)).empty(); }, 120000, 100))
            << "pcb-rnd saved no board\n"
            << handedOver;
        const std::map<std::string, std::string> placed = boardParts(saved);
        EXPECT_EQ(placed.count(picked) ? placed.at(picked) : "", "so(14)");
        EXPECT_EQ(placed.count(other) ? placed.at(other) : "", "dip(14)");
    }
}

}  // namespace
