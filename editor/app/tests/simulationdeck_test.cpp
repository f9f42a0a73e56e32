// What Simulate hands ngspice, in the program, headless: an RC divider (5 V over 1k and 3k, 1u on
// the output) set up through Analysis > Setup and Library and Include Files as a user sets it up,
// simulated by the program, and its results compared with those of the same circuit written by
// hand and run by ngspice. Interface ports on the top page, an include file, a Fourier analysis and
// a run that ngspice refuses.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/app/tests/simulating.h"
#include "editor/commandframe/commandids.h"
#include "editor/document/schematic.h"
#include "editor/draw/layers.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/tools/ngspice.h"
#include "editor/tools/ngspiceraw.h"
#include "platform/base/process.h"
#include "testsupport/sandbox.h"

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The shipped library of that name, as the build makes it.
std::string shippedLibrary(const std::string& name) {
    return (std::filesystem::path(SUITE_TESTS_DIR).parent_path() / "share" / "kelbor" / "lib" / name).string();
}

// THD's percentage in a listing's Fourier table; NaN without one.
double thdOf(const std::string& listing) {
    const std::size_t at = listing.find("THD:");
    return at == std::string::npos ? std::nan("") : std::strtod(listing.c_str() + at + 4, nullptr);
}

class SimulationDeck : public SimulatingAppTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
        fixture("sim/rc.slb");
    }

    // The RC design of the sim fixtures, its source's value `source`, R1's value `r1`, with the
    // shipped interface ports `ports` ({symbol, label}) each on a wire of its label (the design
    // connects by label).
    std::string writeDesign(const std::string& source, const std::string& r1,
                            const std::vector<std::pair<std::string, std::string>>& ports = {}) {
        std::string text = testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/sim/rc.sch");
        auto replace = [&text](const std::string& from, const std::string& to) {
            const std::size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) text.replace(at, from.size(), to);
        };
        replace("REFDES=V1\n", "REFDES=V1\na 0 sp 11 0 12 18 hln 100 VALUE=" + source + "\n");
        replace("REFDES=R1\na 0 sp 11 0 12 18 hln 100 VALUE=1k\n",
                "REFDES=R1\na 0 sp 11 0 12 18 hln 100 VALUE=" + r1 + "\n");
        if (!ports.empty()) {
            std::filesystem::copy_file(shippedLibrary("port.slb"), sandbox / "port.slb",
                                       std::filesystem::copy_options::overwrite_existing);
            replace("rc [.slb]\n", "rc [.slb]\nport [.slb]\n");
            std::string items, wires, joins;
            int id = 24, y = 100;
            for (const auto& [symbol, label] : ports) {
                const std::string at = "500 " + std::to_string(y);
                items += "port " + std::to_string(id + 1) + " " + symbol + " " + at +
                         " h\na 0 sr 3 0 0 0 hln 100 LABEL=" + label + "\n";
                wires += "w " + std::to_string(id) + "\na 0 sr 3 0 0 0 hln 100 LABEL=" + label + "\ns " + at + " 550 " +
                         std::to_string(y) + " " + std::to_string(id + 10) + "\n";
                joins += "j " + at + "\n+ s " + std::to_string(id + 1) + "\n+ w " + std::to_string(id) + "\n";
                id += 2;
                y += 50;
            }
            replace("@ports\n", "@ports\n" + items);
            replace("@junction\n", wires + "@junction\n" + joins);
        }
        // The page's length in the index: from its header to the end of the file.
        const std::size_t page = text.find("*page");
        const std::size_t loc = text.find("pageloc 1 0 ");
        const std::size_t end = text.find(' ', loc + 12);
        text.replace(loc + 12, end - loc - 12, std::to_string(text.size() - page));
        return sandbox.file("rc.sch", text);
    }
    bool startOn(const std::string& design, const std::string& settings = "") {
        return start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n" + settings), design});
    }
    bool simulate() { return app->frame()->routeCommand(cmd::analysisSimulate) && idleUntilDone(60000); }

    // A deck run by ngspice as it stands: its listing; `data` (when given) the raw file's path.
    std::string runByHand(const std::string& name, const std::string& deck, const std::string& data = "") {
        plat::StartOptions options;
        options.arguments = {"ngspice", "-b", "-o", sandbox / (name + ".out")};
        if (!data.empty()) options.arguments.insert(options.arguments.end(), {"-r", data});
        options.arguments.push_back(sandbox.file(name + ".cir", deck));
        options.folder = sandbox.path();
        plat::Process sim;
        int code = -1;
        if (sim.start(options) != 0 || !sim.waitForExit(60000, &code)) return {};
        return sandbox.read(name + ".out");
    }
    // The operating point of a deck written by hand: node (lower case) -> volts.
    std::map<std::string, double> handOperatingPoint(const std::string& deck) {
        runByHand("hand", deck, sandbox / "hand.raw");
        std::map<std::string, double> volts;
        for (const ngspiceNodeValue& v : ngspiceRawOperatingPoint(readNgspiceRaw(sandbox / "hand.raw")))
            volts[lower(v.name)] = v.volts;
        return volts;
    }
    // The operating point the program's run left beside the design (its ".1op" values as ngspice
    // gave them in the raw file): node (lower case) -> volts.
    std::map<std::string, double> runOperatingPoint() {
        std::map<std::string, double> volts;
        for (const ngspiceNodeValue& v : ngspiceRawOperatingPoint(readNgspiceRaw(sandbox / "rc.dat")))
            volts[lower(v.name)] = v.volts;
        return volts;
    }
    bool boxSaid(const std::string& text) const {
        for (const ui::ShownBox& b : responder->boxes())
            if (b.text.find(text) != std::string::npos) return true;
        return false;
    }
    std::string lastBox() const { return responder->boxes().empty() ? "no box" : responder->boxes().back().text; }
};

const char* const handDivider = "V1 IN 0 DC 5\nR1 IN OUT 1k\nR2 OUT 0 3k\nC1 OUT 0 1u\n";

// Interface ports on the top page: ngspice is given no ".EXTERNAL" line (it refuses them all), so
// the design simulates to the hand deck's bias point; another simulator's circuit lists each port
// with the direction its symbol gives.
TEST_F(SimulationDeck, InterfacePortsOnTheTopPageSimulateAndKeepTheirDirectionsForOtherSimulators) {
    const std::string design = writeDesign("DC 5", "1k", {{"IF_IN", "OUT"}, {"IF_OUT", "IN"}});
    ASSERT_TRUE(startOn(design));
    responder->onDialog("DLGSETUP").check(206).press(IDOK);  // Bias Point Detail
    ASSERT_TRUE(app->frame()->routeCommand(cmd::analysisSetup));
    ASSERT_TRUE(simulate());
    EXPECT_FALSE(boxSaid("simulation failed")) << lastBox();
    EXPECT_EQ(sandbox.read("rc.net").find(".EXTERNAL"), std::string::npos) << sandbox.read("rc.net");
    const std::map<std::string, double> hand =
        handOperatingPoint(std::string("divider\n") + handDivider + ".op\n.end\n");
    const std::map<std::string, double> run = runOperatingPoint();
    ASSERT_EQ(hand.size(), 2u);
    for (const auto& [node, volts] : hand) {
        ASSERT_TRUE(run.count(node)) << node << "\n" << sandbox.read("rc.cir") << sandbox.read("rc.out");
        EXPECT_NEAR(run.at(node), volts, 1e-9) << node;
    }
    stop();

    // Another simulator reads the suite's own form: the ports are listed, each with its direction.
    ASSERT_TRUE(startOn(design, "[KELBOR]\nKELBORCMD=othersim\nKELBORADCMD=othersim\n"));
    ASSERT_TRUE(app->frame()->routeCommand(cmd::analysisCreateNetlist));
    const std::string net = sandbox.read("rc.net");
    for (const char* line : {".EXTERNAL INPUT OUT\n", ".EXTERNAL OUTPUT IN\n"})
        EXPECT_NE(net.find(line), std::string::npos) << line << net;
}

// An include file named in Library and Include Files is a line of its own in the circuit: the
// bias point after it runs, to the hand deck's values.
TEST_F(SimulationDeck, AnIncludeFileOfTheSetupIsALineOfItsOwn) {
    const std::string include = sandbox.file("extra.inc", "* extra models\n.model DX D\n");
    ASSERT_TRUE(startOn(writeDesign("DC 5", "1k")));
    responder->onDialog("DLGINCL").setText(301, "extra.inc").press(505).press(IDOK);
    ASSERT_TRUE(app->frame()->routeCommand(cmd::analysisLibraryAndIncludeFiles));
    responder->onDialog("DLGSETUP").check(206).press(IDOK);
    ASSERT_TRUE(app->frame()->routeCommand(cmd::analysisSetup));
    ASSERT_TRUE(simulate());
    const std::string circuit = sandbox.read("rc.cir");
    EXPECT_NE(circuit.find(".include \"" + include + "\"\n"), std::string::npos) << circuit;
    EXPECT_FALSE(boxSaid("simulation failed")) << lastBox();
    const std::map<std::string, double> hand =
        handOperatingPoint(std::string("divider\n.include \"") + include + "\"\n" + handDivider + ".op\n.end\n");
    const std::map<std::string, double> run = runOperatingPoint();
    ASSERT_EQ(hand.size(), 2u);
    for (const auto& [node, volts] : hand) {
        ASSERT_TRUE(run.count(node)) << node << "\n" << circuit << sandbox.read("rc.out");
        EXPECT_NEAR(run.at(node), volts, 1e-9) << node;
    }
}

// A Fourier analysis of 9 harmonics lists 9 harmonics after DC, as the simulator's own ".four" of a
// hand deck does, and gives its total harmonic distortion.
TEST_F(SimulationDeck, FourierOfNineHarmonicsGivesTheHandDecksDistortion) {
    const char* pulse = "PULSE(0 1 0 1u 1u 0.4m 1m)";
    ASSERT_TRUE(startOn(writeDesign(pulse, "1k")));
    responder->onDialog("DLGSETUP").press(512).press(IDOK);  // Transient...
    responder->onDialog("DLGTRAN")
        .setText(301, "10u")
        .setText(302, "5m")
        .check(203)
        .setText(305, "1k")
        .setText(306, "9")
        .setText(307, "V(OUT)")
        .press(IDOK);
    ASSERT_TRUE(app->frame()->routeCommand(cmd::analysisSetup));
    ASSERT_TRUE(simulate());
    EXPECT_FALSE(boxSaid("simulation failed")) << lastBox();
    const std::string listing = sandbox.read("rc.out");
    const std::string hand =
        runByHand("hand", std::string("divider\nV1 IN 0 ") + pulse +
                              "\nR1 IN OUT 1k\nR2 OUT 0 3k\nC1 OUT 0 1u\n.tran 10u 5m\n.four 1k v(out)\n.end\n");
    const double thd = thdOf(hand);
    ASSERT_FALSE(std::isnan(thd)) << hand;
    EXPECT_NE(listing.find("No. Harmonics: 10,"), std::string::npos) << "DC and nine harmonics\n" << listing;
    EXPECT_NEAR(thdOf(listing), thd, 1e-3 * thd) << listing;
}

// A run that ngspice refuses says why in the box the user sees, not only that ngspice failed.
TEST_F(SimulationDeck, ARefusedRunSaysNgspicesReason) {
    ASSERT_TRUE(startOn(writeDesign("DC 5", "{RTOP}")));
    responder->onDialog("DLGSETUP").check(206).press(IDOK);
    ASSERT_TRUE(app->frame()->routeCommand(cmd::analysisSetup));
    responder->onMessageBox(IDOK, "The simulation failed");
    ASSERT_TRUE(simulate());
    EXPECT_TRUE(boxSaid("Undefined parameter [rtop]")) << lastBox();
    EXPECT_TRUE(boxSaid("rc.out")) << "the listing is named: " << lastBox();
}

}  // namespace
