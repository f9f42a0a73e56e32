/*
 * Tests the settings records of an analysisSetupSet in three directions: section text read and
 * saved again, simulator commands generated from the records, and direct access through the set's
 * accessors and edit callbacks. Sections are given as text, written to a sandbox file, then read
 * by the same steps a design file goes through. Model lookup runs over small library files in the
 * sandbox and depends on a global configured search path, which its test resets before and after.
 * The last test passes the generated commands to ngspice and checks the computed voltage, and is
 * skipped where ngspice is not installed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/foundation/zfile.h"
#include "editor/netlist/aliasclient.h"
#include "editor/tools/analysisset.h"
#include "platform/base/process.h"
#include "testsupport/sandbox.h"

namespace {

// Being in an unnamed namespace, this class can share its name with a class in another test source
// without a clash.
class Reports {
public:
    // Installing returns the reporter that was active; it is kept so that nested or later users
    // find it again.
    Reports() {
        before_ = setMessageReporter([this](const ReportedMessage& m) { seen.push_back(m); });
    }
    ~Reports() { setMessageReporter(std::move(before_)); }
    std::vector<ReportedMessage> seen;

private:
    MessageReporter before_;
};

class AnalysisSettingsTest : public testsupport::SandboxTest {
protected:
    // Reads a section given as text; the line where reading stopped, or "<end>".
    std::string read(const std::string& text, analysisSetupSet& set) {
        const std::string path = sandbox.file("in.sec", text);
        zfile file(pathName(path), "r");
        analysisLines lines(file);
        std::string line;
        EXPECT_TRUE(lines.next(line, true));
        int status = -1;
        bool more = set.readSection(file, line, status, {nullptr, "design.sch"});
        EXPECT_EQ(status, 0);
        return more ? line : "<end>";
    }
    std::string section(analysisSetupSet& set, int* rc = nullptr) {
        const std::string path = sandbox / "out.sec";
        {
            zfile file(pathName(path), "w");
            int status = set.writeSection(file);
            if (rc) *rc = status;
            EXPECT_EQ(file.close(), 0);
        }
        return testsupport::readFile(path);
    }
    // Commands are produced from the records' present state and not from a saved section, so a
    // test can switch records on or off just before calling this.
    std::string commands(analysisSetupSet& set, int* rc = nullptr) {
        const std::string path = sandbox / "design.cir";
        {
            zfile circuit(pathName(path), "w");
            int status = set.writeCommands(circuit, nullptr, {});
            if (rc) *rc = status;
            EXPECT_EQ(circuit.close(), 0);
        }
        return testsupport::readFile(path);
    }
};

// Each record's lines read and written back byte for byte.
TEST_F(AnalysisSettingsTest, RecordsRoundTrip) {
    // The texts are already in the form the writer uses, since the comparison is exact: seventeen
    // switches in full, option values in index order, and further files of one kind on "+ " lines.
    // File names stand unquoted here even when they contain a blank. The second entry shows that a
    // record read with nothing but zeros still counts as defined and is written.
    const char* const sections[] = {
        "@analysis\n.OPT 1 0 0 1 0 0 0 0 0 0 0 0 0 0 1 0 0\nABSTOL 1nA\nRELTOL 0.01\nDISTRIBUTION GAUSS\n",
        "@analysis\n.OPT 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
        "@analysis\n.OSTLE 1 2 0 1 1 3\n",
        "@analysis\n.LIB nom.lib\n+ my parts.lib\n.INC /models/a.inc\n.STMLIB stim.stl\n+ more.stl\n",
        "@analysis\n.IMPL 1 4 3\n+0 PAL22V10\n+1 VCC_D\n+2 GND_D\n",
        "@analysis\n.opt_param -1\n",
        "@analysis\n.XILINX 2\n",
        "@analysis\n.XILINX 3\n+0 /designs/user.xnf\n",
    };
    for (const char* text : sections) {
        analysisSetupSet set;
        Reports reports;
        EXPECT_EQ(read(text, set), "<end>") << text;
        EXPECT_TRUE(reports.seen.empty()) << text;
        EXPECT_EQ(section(set), text);
    }
}

TEST_F(AnalysisSettingsTest, OptionsReaderAndCommands) {
    analysisSetupSet set;
    Reports reports;
    // A lower-case name is skipped, a numeric index names the option, a word with a dot is
    // passed over, and the transient record after the options is handed on.
    const std::string text =
        "@analysis\n.OPT 0 0 0 1\nRELTOL 0.01\nreltol 5\n25 0.02\nITL1.5 9\n17 300\n99 1\nGMIN\n.TRAN 1 0 0 0\n+1 "
        "5us\n";
    // RELTOL first becomes 0.01 and is then replaced by 0.02 through its index 25. Index 99 names
    // no option and GMIN has no value; neither causes a message.
    EXPECT_EQ(read(text, set), "<end>");
    EXPECT_TRUE(reports.seen.empty());
    auto* options = set.recordAs<analysisSetupOPTIONS>(analysisSetupSet::indexOPTIONS);
    EXPECT_EQ(options->values[25], "0.02");
    EXPECT_EQ(options->values[17], "300");
    EXPECT_EQ(options->valueSet[16], 0);
    EXPECT_EQ(set.tranFinalTime(), "5us");
    set.setEnabled(analysisSetupSet::indexOP, 0);
    // Options come out by index, not in the order read, so ITL1 (17) stands before RELTOL (25);
    // switches follow the values. The 0ns is the transient record's default, as only text 1 was
    // given.
    EXPECT_EQ(commands(set), ".tran 0ns 5us\n.OPTIONS ITL1=300\n.OPTIONS RELTOL=0.02\n.OPTIONS LIST\n");

    // The Part's own case: RELTOL set by name, LIST by the fourth switch.
    analysisSetupSet plain;
    read("@analysis\n.opt 0 0 0 1\nRELTOL 0.01\n.TEMP 1 40\n", plain);
    // Without this, the default operating point would add its own .OP command to the expected
    // text.
    plain.setEnabled(analysisSetupSet::indexOP, 0);
    EXPECT_EQ(commands(plain), ".OPTIONS RELTOL=0.01\n.OPTIONS LIST\n.TEMP 40\n");

    // Addressed by the message number of the name: 31801 + 2i.
    EXPECT_EQ(plain.optionValue(31851), "0.01");  // RELTOL, i = 25
    // An option that was never set answers with its default: 31801 is i = 0.
    EXPECT_EQ(plain.optionValue(31801), "1pA");   // ABSTOL's default
    EXPECT_EQ(plain.optionValue(31802), "");      // a default's number names no option
    // 31801 + 2 * 17 = 31835.
    plain.setOptionValue(31835, "2");             // ITL1, i = 17
    plain.setOptionValue(31851, "0.01");          // unchanged: not marked again
    // The four switches read are filled up to seventeen on writing. The .OP line is there because
    // switching the analysis off defined that record.
    EXPECT_EQ(section(plain),
              "@analysis\n.OPT 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0\nITL1 2\nRELTOL 0.01\n.TEMP 1 40\n.OP 0 \n");

    // A line beginning with "*" is the next object of the file: the record leaves it alone.
    analysisSetupSet star;
    EXPECT_EQ(read("@analysis\n.OPT 1\n*page 1\n", star), "*page 1");
}

TEST_F(AnalysisSettingsTest, FileListsAndTheirCommands) {
    analysisSetupSet set;
    // The second argument picks the list: 1 is stimuli, 2 is includes, and other values are
    // libraries. The result is 1 when the name was added and 0 when the list already had it.
    EXPECT_EQ(set.addSetupFile("parts.lib", 0), 1);
    EXPECT_EQ(set.addSetupFile("PARTS.LIB", 7), 0);  // any other kind is the library list; case ignored
    EXPECT_EQ(set.addSetupFile("my models.inc", 2), 1);
    EXPECT_EQ(set.addSetupFile("/stim/a.stl", 1), 1);
    EXPECT_EQ(set.addSetupFile("more.lib", 0), 1);
    auto* files = set.recordAs<analysisSetupINCL>(analysisSetupSet::indexINCL);
    EXPECT_EQ(files->libraries, "\"parts.lib\" \"more.lib\" ");
    EXPECT_EQ(files->includes, "\"my models.inc\" ");
    EXPECT_EQ(files->stimuli, "\"/stim/a.stl\" ");
    // An added file is saved with the design.
    EXPECT_EQ(section(set), "@analysis\n.LIB parts.lib\n+ more.lib\n.INC my models.inc\n.STMLIB /stim/a.stl\n");
    set.setEnabled(analysisSetupSet::indexOP, 0);
    // Commands put includes first, while the saved section starts with the libraries.
    EXPECT_EQ(commands(set),
              ".INC \"my models.inc\"\n.LIB \"parts.lib\"\n.LIB \"more.lib\"\n.STMLIB \"/stim/a.stl\"\n");

    // Reading appends to the list; a quoted name from a hand-edited file keeps one pair of quotes.
    analysisSetupSet again;
    // A second .LIB line adds to the list just as a "+" line does, and the extra blanks before
    // d.lib are dropped.
    read("@analysis\n.LIB a.lib\n.LIB \"b c.lib\"\n+   d.lib\n.INC\n", again);
    EXPECT_EQ(again.recordAs<analysisSetupINCL>(analysisSetupSet::indexINCL)->libraries,
              "\"a.lib\" \"b c.lib\" \"d.lib\" ");

    // A long file name is split into quoted pieces of 132 characters.
    analysisSetupSet longName;
    // The name has 1 + 200 + 4 = 205 characters. The first line holds six characters of command
    // and quote, 125 of the name and the closing quote, 132 in all; the other 80 go on the "+"
    // line.
    const std::string name = "/" + std::string(200, 'x') + ".lib";
    longName.addSetupFile(name, 0);
    longName.setEnabled(analysisSetupSet::indexOP, 0);
    const std::string out = commands(longName);
    EXPECT_EQ(out.substr(0, 131), ".LIB \"/" + std::string(124, 'x'));
    EXPECT_EQ(out, ".LIB \"/" + std::string(124, 'x') + "\"\n+ \"" + std::string(76, 'x') + ".lib\"\n");
}

// Each text has one faulty record followed by a good .TEMP, which must still be read. Exactly one
// message is expected, so a rejected continuation line such as "+3 x" must not be reported again
// as an unknown line. The include keywords have to match exactly: lower-case ".lib" and the longer
// ".LIBRARY" are both refused.
TEST_F(AnalysisSettingsTest, FormatErrorsAreReportedAndReadingGoesOn) {
    struct Case {
        const char* text;
        int number;
    } cases[] = {
        {"@analysis\n.OSTLE 1\n.TEMP 1 5\n", msgBadOstleFormat},
        {"@analysis\n.lib x.lib\n.TEMP 1 5\n", msgBadInclFormat},
        {"@analysis\n.LIBRARY x.lib\n.TEMP 1 5\n", msgBadInclFormat},
        {"@analysis\n.IMPL 1 2\n.TEMP 1 5\n", msgBadImplFormat},
        {"@analysis\n.IMPL 1 2 3\n+3 x\n.TEMP 1 5\n", msgBadImplFormat},
        {"@analysis\n.opt_param x\n.TEMP 1 5\n", msgBadOptParamFormat},
        {"@analysis\n.XILINX\n.TEMP 1 5\n", msgBadXilinxFormat},
        {"@analysis\n.XILINX 3\n+1 other.xnf\n.TEMP 1 5\n", msgBadXilinxFormat},
    };
    for (const Case& c : cases) {
        analysisSetupSet set;
        Reports reports;
        EXPECT_EQ(read(c.text, set), "<end>") << c.text;
        ASSERT_EQ(reports.seen.size(), 1u) << c.text;
        EXPECT_EQ(reports.seen[0].number, c.number) << c.text;
        EXPECT_EQ(set.recordAs<analysisSetupTEMP>(analysisSetupSet::indexTEMP)->temperatures, "5") << c.text;
    }
}

TEST_F(AnalysisSettingsTest, ViewerImplementationOptimizerAndFpgaAccessors) {
    analysisSetupSet set;
    // Defaults from the configuration.
    EXPECT_EQ(set.ostleAutoRun(), cfg_AUTORUNOSTLE.value);
    EXPECT_EQ(set.ostleStartup(), cfg_AUTOOSTLESHOW.value);
    EXPECT_EQ(set.ostleMonitor(), cfg_AUTOUPDOSTLE.value);
    EXPECT_EQ(set.ostleCollectAll(), 1);

    // A viewer dialog confirmed without a change leaves the record and the set as they were.
    EXPECT_EQ(set.editSetup(analysisSetupSet::indexOstle, [](analysisSetup&) { return 1; }), 0);
    EXPECT_FALSE(set.changed());
    EXPECT_FALSE(set.record(analysisSetupSet::indexOstle)->isDefined());
    EXPECT_EQ(set.editSetup(analysisSetupSet::indexOstle,
                            [](analysisSetup& r) {
                                static_cast<analysisSetupOstle&>(r).csdf = 1;
                                return 1;
                            }),
              1);
    EXPECT_TRUE(set.changed());
    EXPECT_EQ(set.ostleCsdf(), 1);

    analysisSetupSet other;
    // The distinct values 2 and 3 show that the second argument is the data collection and the
    // fifth the startup mode.
    other.setOstle(1, 2, 0, 0, 3, 1);
    EXPECT_TRUE(other.changed());
    EXPECT_EQ(other.ostleDataCollection(), 2);
    EXPECT_EQ(other.ostleStartup(), 3);
    EXPECT_EQ(other.ostleMonitor(), 1);

    // Implementation.
    std::string text = "untouched";
    int enabled = 0;
    EXPECT_FALSE(other.implEnabledAndText(text, &enabled));
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(text, "untouched");
    other.setImpl("GAL16V8", 1);
    EXPECT_TRUE(other.implEnabledAndText(text, nullptr));
    EXPECT_EQ(text, "GAL16V8");
    std::string power, ground, ad, timing;
    other.implTexts(power, ground);
    EXPECT_EQ(power, "$G_DPWR");
    EXPECT_EQ(ground, "$G_DGND");
    other.implNumbers(ad, timing);
    EXPECT_EQ(ad + "/" + timing, "0/0");

    // Optimizer parameter: no dialog; toggling alternates 0 and -1.
    EXPECT_EQ(other.editSetup(analysisSetupSet::indexOPTPARAM, nullptr), 1);
    EXPECT_EQ(other.toggleOptParam(), -1);
    EXPECT_EQ(other.toggleOptParam(), 0);

    // FPGA: a new record is functional; the XNF file counts in mode 3 only.
    EXPECT_EQ(other.xilinxFunctional(), 1);
    EXPECT_EQ(other.xilinxUserXnfFile(), nullptr);
    // This is a local copy; changes to it reach the set only through setFpgaSettings.
    fpgaSettings fpga = other.xilinxSettings();
    fpga.mode = fpgaSettings::timing;
    fpga.xnfFile = "top.xnf";
    other.setFpgaSettings(fpga);
    EXPECT_EQ(other.xilinxTiming(), 1);
    // The file name was stored with the settings, but the accessor returns null as long as the
    // mode is timing.
    EXPECT_EQ(other.xilinxUserXnfFile(), nullptr);
    fpga.mode = fpgaSettings::functionalXblox;
    other.setFpgaSettings(fpga);
    EXPECT_EQ(other.xilinxXblox(), 1);

    // Reading the header empties the XNF file.
    analysisSetupSet read2;
    // The second header replaces the mode and clears a.xnf, so a file name from an earlier record
    // cannot survive into one without a "+0" line.
    read("@analysis\n.XILINX 3\n+0 a.xnf\n.XILINX 2\n", read2);
    EXPECT_EQ(read2.xilinxTiming(), 1);
    EXPECT_EQ(read2.xilinxSettings().xnfFile, "");

    // The digital dialogs: options and parametric only.
    EXPECT_EQ(other.editSetupDigital(analysisSetupSet::indexTEMP, [](analysisSetup&, analysisSetupIMPL&) { return 1; }),
              0);
    analysisSetupSet digital;
    // The callback receives the implementation record as well. Changing its timing mode here adds
    // no .IMPL line: the section written below has the .OPT line alone.
    EXPECT_EQ(digital.editSetupDigital(analysisSetupSet::indexOPTIONS,
                                       [](analysisSetup& r, analysisSetupIMPL& impl) {
                                           static_cast<analysisSetupOPTIONS&>(r).switches[0] = 1;
                                           impl.timingMode = 4;
                                           return 1;
                                       }),
              1);
    EXPECT_TRUE(digital.changed());
    EXPECT_EQ(section(digital), "@analysis\n.OPT 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
}

// A section or a command that cannot be written is a failure, whatever record it stops at.
TEST_F(AnalysisSettingsTest, WriteFailuresAreReturned) {
    // Both records under test need content; a record with nothing to write could not run into the
    // failure.
    analysisSetupSet set;
    set.addSetupFile("parts.lib", 0);
    set.setOptionValue(31851, "0.01");
    set.setEnabled(analysisSetupSet::indexOP, 0);
    // The file has to exist, as it is opened for reading, which makes every write to it fail.
    const std::string path = sandbox.file("readonly.sec", "");
    for (int i : {int(analysisSetupSet::indexOPTIONS), int(analysisSetupSet::indexINCL)}) {
        zfile file(pathName(path), "r");
        EXPECT_NE(set.record(i)->writeRecord(file), 0) << i;
        EXPECT_NE(set.record(i)->writeCommands(file, aliasClient(aliasClient::Factory()), {}), 0) << i;
    }
    zfile file(pathName(path), "r");
    EXPECT_NE(set.writeCommands(file, nullptr, {}), 0);
}

TEST_F(AnalysisSettingsTest, ModelFilesAreFoundThroughTheFileLists) {
    // The configuration is global, so it is reset here and again at the end to keep the search
    // path from leaking into other tests.
    cfgStore::reset();
    sandbox.file("lib/parts.lib", "* parts\n.model DMOD D(IS=1n)\n.lib \"deep.lib\"\n");
    sandbox.file("lib/deep.lib", "* deep\n\n.SUBCKT OPAMP 1 2 3\n.ends\n");
    sandbox.file("lib/more.inc", ".model QMOD NPN\n");
    sandbox.file("lib/stim.stl", ".STIMULUS CLK DIGCLOCK\n");
    sandbox.file("lib/nom.lib", ".model NOMX D\n");
    // The path holds two folders separated by ";". The first does not exist, so each file is found
    // only if the search moves on to the second.
    cfg_LIBPATH.fromString((sandbox / "nowhere;" + sandbox / "lib").c_str());

    analysisSetupSet set;
    set.addSetupFile("parts.lib", 0);
    set.addSetupFile("more.inc", 2);
    set.addSetupFile("stim.stl", 1);
    int status = 0;
    // Model names match without regard to case: "dmod" finds DMOD.
    EXPECT_EQ(set.findModelFile("dmod", status), sandbox / "lib/parts.lib");
    EXPECT_EQ(status, 3);
    EXPECT_EQ(set.findModelFile("QMOD", status), sandbox / "lib/more.inc");
    EXPECT_EQ(status, 2);
    // OPAMP is in deep.lib, which the set does not list itself; parts.lib refers to it. Such
    // nested files are searched only when the last argument is 1.
    EXPECT_EQ(set.findModelFile("OPAMP", status), "");  // only with search-all
    EXPECT_EQ(status, 0);
    EXPECT_EQ(set.findModelFile("OPAMP", status, nullptr, 1), sandbox / "lib/deep.lib");
    EXPECT_EQ(status, 4);
    // nom.lib was never added to the set and is still searched.
    EXPECT_EQ(set.findModelFile("NOMX", status), sandbox / "lib/nom.lib");  // the default library
    // A type as third argument limits the search to stimulus files, which is why DMOD is not found
    // with it on the next line.
    EXPECT_EQ(set.findModelFile("CLK", status, "DIGCLOCK"), sandbox / "lib/stim.stl");
    EXPECT_EQ(set.findModelFile("DMOD", status, "DIGCLOCK"), "");  // stimuli only

    Reports reports;
    // A file that cannot be opened is reported but stays in the list, and the result is still 0.
    set.addSetupFile("gone.lib", 0);
    std::vector<std::string> list;
    EXPECT_EQ(set.collectLibraryFiles(list), 0);
    // A nested library follows the file that names it. Then come the remaining libraries, the
    // includes and the stimuli, with the default library last, so gone.lib precedes more.inc
    // although it was added later.
    EXPECT_EQ(list, (std::vector<std::string>{"parts.lib", "deep.lib", "gone.lib", "more.inc", "stim.stl", "nom.lib"}));
    ASSERT_EQ(reports.seen.size(), 1u);
    EXPECT_EQ(reports.seen[0].number, msgCannotOpenFile);
    EXPECT_EQ(reports.seen[0].text, "gone.lib");
    cfgStore::reset();
}

// The options and include commands as the simulator reads them.
TEST_F(AnalysisSettingsTest, CommandsRunInTheSimulator) {
    if (system("command -v ngspice > /dev/null 2>&1") != 0) GTEST_SKIP() << "ngspice is not installed";
    // The blank in the file name checks that the quotes in the .INC command are understood by the
    // simulator.
    sandbox.file("my models.inc", "* models\nR_R2 N3 0 1k\n");
    analysisSetupSet set;
    read("@analysis\n.OPT 0 0 0 0 0 0 0 0 0 1\nRELTOL 0.0001\nTNOM 30\n", set);
    set.addSetupFile(sandbox / "my models.inc", 2);
    const std::string cir = sandbox / "run.cir";
    {
        zfile circuit(pathName(cir), "w");
        const std::string netlist = "* RC\nV_V1 N1 0 DC 5\nR_R1 N1 N3 1k\nC_C1 N3 0 1n\n";
        circuit.write(netlist.data(), 1, netlist.size());
        EXPECT_EQ(set.writeCommands(circuit, nullptr, {}), 0);
        circuit.write(".END\n", 1, 5);
        // The circuit must be complete on disk before the simulator opens it.
        EXPECT_EQ(circuit.close(), 0);
    }
    const std::string written = testsupport::readFile(cir);
    // The comparison starts at the first .OPTIONS to leave out the netlist written by hand above.
    // The tenth switch gives NOPAGE, and .OP appears because the operating point was left at its
    // default.
    EXPECT_EQ(written.substr(written.find(".OPTIONS")),
              ".OPTIONS RELTOL=0.0001\n.OPTIONS TNOM=30\n.OPTIONS NOPAGE\n.OP \n.INC \"" + sandbox / "my models.inc" +
                  "\"\n.END\n");
    const std::string log = sandbox / "run.log";
    plat::Process ngspice;
    plat::StartOptions options;
    // The first argument is the program name; -b runs ngspice in batch mode and -o sends its
    // output to the log read below.
    options.arguments = {"ngspice", "-b", "-o", log, cir};
    options.folder = sandbox.path();
    ASSERT_EQ(ngspice.start(options), 0);
    int exitCode = -1;
    ASSERT_TRUE(ngspice.waitForExit(60000, &exitCode));
    const std::string output = testsupport::readFile(log);
    EXPECT_EQ(exitCode, 0) << output;
    // Leaving off the first letter matches both "Error" and "error".
    EXPECT_EQ(output.find("rror"), std::string::npos) << output;
    EXPECT_NE(output.find("TNOM = 30"), std::string::npos) << output;
    // The included resistor halves the node voltage: the file was read.
    EXPECT_NE(output.find("2.500000e+00"), std::string::npos) << output;
}

}  // namespace
