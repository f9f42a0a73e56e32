// The RC design of the end-to-end simulation (ngspice_test.cpp) and its netlist for the simulator,
// written by the suite's netlister with the simulator's description and the design's setups.
#include "editor/netlist/docsource.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/netnaming.h"
#include "editor/netlist/testing/designgen.h"
#include "editor/tools/ngspice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// rcsetups_test.cpp
int rcTransientCommands(aliasClient& aliases, const std::string& scratch, std::string& out);

// Builds a divider whose result can be worked out by hand: 5 V across 1k over 3k settles OUT at 5
// * 3 / (1 + 3) = 3.75 V. The capacitor sees the two resistors in parallel, 750 ohms, so with 1u
// the time constant is 0.75 ms. A changed value shifts both figures.
int writeRcDesign(const std::string& path) {
    using nlgen::partSpec;
    // The outer list is the pages, here a single one. Parts are joined by net name alone, so R1,
    // R2 and C1 meet because each spells OUT the same way.
    const std::vector<std::vector<partSpec>> pages = {{
        {"V", "V1", {"IN", "0"}, {{"VALUE", "DC 5"}, {"TEMPLATE", nlgen::sourceTemplate}}},
        {"R", "R1", {"IN", "OUT"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
        {"R", "R2", {"OUT", "0"}, {{"VALUE", "3k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
        {"C", "C1", {"OUT", "0"}, {{"VALUE", "1u"}, {"TEMPLATE", nlgen::capacitorTemplate}}},
    }};
    return nlgen::writeDesign(path, pages);
}

namespace {

// The netlister's reports, kept for the test's failure text.
class keptReports : public netlistErrorHandler {
public:
    // Borrowed from the caller and appended to without a null check, so it must be a real string
    // that outlives the handler. It is not cleared here, so text from several runs adds up.
    std::string* out;
    explicit keptReports(std::string* o) : out(o) {}
    int report(const netlistMessage& m, const std::string&, viewerLink*) override {
        *out += std::to_string(m.number) + " " + m.objectName + ": " + m.text + "\n";
        return 1;
    }
    int reportText(unsigned number, const std::string& text, viewerLink*) override {
        *out += std::to_string(number) + " " + text + "\n";
        return 1;
    }
};

}  // namespace

// The symbol is defined before the top page that places DIV is written. It refers to its schematic
// as plain "div.sch", which is why the block goes into the same folder as the design. The first
// non-zero status ends the work and is returned.
int writeDividerDesign(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    nlgen::defineBlockSymbol("DIV", {"IN", "OUT"}, "div.sch");
    if (int rc = nlgen::writeDrawnBlock(folder + "/div.sch", 2, 2)) return rc;
    return nlgen::writeDrawnTop(path, {"DIV"}, 2);
}

// Returns the status of opening the design if that fails, otherwise the netlister's own. The
// settings file and the scratch file for the analysis commands both lie beside the design.
int netlistRcDesign(const std::string& path, std::string* reports, bool forTheSimulator) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    netlistTool tool;
    tool.name = "KELBOR";
    tool.settingsPath = folder + "/suite.ini";
    // The folder is captured by value, so the stored callback does not depend on the local string.
    tool.analysisCommands = [folder](aliasClient& aliases, std::string& out) {
        return rcTransientCommands(aliases, folder + "/setups.txt", out);
    };
    tool.hasWaveformSetup = false;  // the suite's default settings
    // Comes after the tool's own settings because the adaptation overrides some of them: it turns
    // the waveform setup off and may replace the name template.
    if (forTheSimulator) adaptToolForNgspice(tool);
    nlgen::openedDesign d;
    if (int rc = d.open(path)) return rc;
    keptReports kept(reports);
    // The reporter is shared and the handler lives on this stack frame, so it has to be taken out
    // again before returning. The early return above is harmless to this pairing only because it
    // comes before the handler is set.
    theNetlistReporter().setErrorHandler(&kept);
    batchNetlistShell shell;
    // Blocks below the design are opened as the editor opens them.
    documentDesignSource source(d.document(), d.design(), nlgen::newDocument);
    netlistRunOptions options;
    options.blockSource = &source;
    const int status = runNetlister(tool, d.design(), shell, options);
    theNetlistReporter().setErrorHandler(nullptr);
    return status;
}

namespace {

TEST(Ngspice, NetNamesTheSimulatorReadsWhole) {
    // The suite's default template makes names that start a comment in the simulator's lines.
    struct row {
        const char* design;
        const char* used;
    } rows[] = {{"", ngspiceNetTemplate}, {defaultNetTemplate, ngspiceNetTemplate}, {"NET%d", "NET%d"}};
    // An empty template and the suite's default are both replaced, while a template the design
    // chose itself, such as NET%d, is kept.
    for (const row& r : rows) {
        netlistTool tool;
        tool.nameTemplate = r.design;
        tool.hasWaveformSetup = true;
        adaptToolForNgspice(tool);
        EXPECT_EQ(tool.nameTemplate, r.used);
        EXPECT_FALSE(tool.hasWaveformSetup) << "the viewer's control line stops the simulator";
        // Checks a finished name and not just the template: NET%d with number 1 must come out
        // without a dollar sign.
        EXPECT_EQ(formatNameTemplate(tool.nameTemplate, 1, defaultNetTemplate).find('$'), std::string::npos);
    }
}

}  // namespace
