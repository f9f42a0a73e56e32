/*
 * Exercises tlnFile, which reads transmission line records signal by signal and writes them as
 * netlist sections. The order of calls matters: each signal is read or skipped, its device pins
 * are kept, and the couplings come last because they name segments already read. Merging and
 * grouping follow, then the naming of pins, then the lines, vias and dummy resistors. The fixture
 * supplies a link that collects messages and a string table with known texts, so a test can check
 * both the model and what was reported about bad records.
 */
#include "editor/tools/signal/tlnfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "editor/netlist/viewerlink.h"
#include "runtime/strex.h"
#include "testsupport/sandbox.h"

namespace {

std::string fixture(const std::string& name) { return std::string(SUITE_TEST_FIXTURES) + "/tln/" + name; }

// Keeps the messages in the order they arrive, so a test can count them by id or require that
// there were none.
class fakeViewerLink : public viewerLink {
public:
    std::vector<viewerMessage> received;
    int sendMessage(const viewerMessage& m) override {
        received.push_back(m);
        return 1;
    }
};

// Gives the messages fixed texts, which lets a test compare a whole message such as "Zero length:
// SIG (T6)". An id outside these three reports that there is no text.
bool fakeTable(unsigned id, std::string& text) {
    switch (id) {
    case msgTlnRecordSkipped: text = "Record skipped:"; return true;
    case msgTlnZeroLength: text = "Zero length:"; return true;
    case msgTlnNoInductance: text = "No inductance:"; return true;
    default: return false;
    }
}

// Reads every signal and the couplings, as the netlist flows do.
// prepare: as the netlist flows do; otherwise the signals and couplings only.
void readAll(tlnFile& f, bool prepare = true) {
    if (prepare) {
        readAndPrepareTln(f);
        return;
    }
    // Bounds the signal names this helper can take; the test with very long names uses
    // nextSignal() without a buffer instead.
    char name[256];
    while (f.nextSignal(name, sizeof name)) {
        f.readSignal(name);
        // Moves the pins of the signal just read into the list for the whole file. It has to run
        // once per signal, before the next one is read.
        f.keepDevicePins();
    }
    // Couplings refer to segments by name, so they can be resolved only after the signals have
    // been read.
    f.readCouplings();
}

class TlnTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // The reader is set through a free function and outlives the fixture object, hence the
        // reset in TearDown.
        setStringTableReader(fakeTable);
    }
    void TearDown() override { setStringTableReader(nullptr); }

    struct result {
        std::string netlist;
        int status = 0;
    };

    // The whole flow on a fixture; net names by pin key.
    result writeNetlist(const std::string& name, const std::map<std::string, std::string>& nets = {},
                        const char* pmp = "") {
        // Receives 0 when the file was opened and -1 when it was not.
        int open = 0;
        tlnFile f(pathName(fixture(name)), "250mils", &link, &open, pmp);
        EXPECT_EQ(open, 0);
        readAll(f);
        for (auto& d : f.devicePins()) {
            // The key is the signal name, '^' and the pin, as in "DATA0^U1.3". Net names have to
            // be in place before nameDevicePins() runs; a pin without an entry in the map keeps
            // the name it has.
            const auto it = nets.find(d->pinKey);
            if (it != nets.end()) d->netName = it->second;
        }
        f.nameDevicePins();
        result r;
        const std::string out = sandbox / "si.cir";
        {
            // The scope closes the file before its text is read back.
            zfile file(pathName(out), "wt");
            int rc = f.writeLines(file);
            // The first failure is the one kept, but the later sections are still written, so a
            // refused line does not cut the netlist short.
            if (rc && !r.status) r.status = rc;
            rc = f.writeVias(file);
            if (rc && !r.status) r.status = rc;
            rc = f.writeDummyResistors(file);
            if (rc && !r.status) r.status = rc;
        }
        r.netlist = testsupport::readFile(out);
        return r;
    }

    fakeViewerLink link;
};

TEST_F(TlnTest, GoldenNetlists) {
    const struct {
        const char* tln;
        const char* golden;
        std::map<std::string, std::string> nets;
    } cases[] = {
        {"pairs.tln", "pairs.cir", {{"DATA0^U1.3", "DATA0"}}},
        {"groups.tln", "groups.cir", {}},
        {"series.tln", "series.cir", {{"RST^U3.1", "RESET"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tln);
        const result r = writeNetlist(c.tln, c.nets);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.netlist, testsupport::readFile(fixture(c.golden)));
        // Searched for separately, because a golden file that held such a value itself would match
        // without complaint.
        EXPECT_EQ(r.netlist.find("inf"), std::string::npos);
        EXPECT_EQ(r.netlist.find("nan"), std::string::npos);
    }
    EXPECT_TRUE(link.received.empty());
}

TEST_F(TlnTest, ModelOfOneSignal) {
    int open = 0;
    // The threshold of 250 mils decides isLong below; the first segment is 0.0254 m, which is 1000
    // mils.
    tlnFile f(pathName(fixture("pairs.tln")), "250mils", &link, &open, "");
    char name[64];
    ASSERT_NE(f.nextSignal(name, sizeof name), nullptr);  // the comment before it is passed over
    EXPECT_STREQ(name, "DATA0");
    f.readSignal(name);
    ASSERT_EQ(f.segments().size(), 3u);
    const tlnSegment& t = *f.segments()[0];
    EXPECT_EQ(t.name, "");
    EXPECT_EQ(t.ends[0].node, "DATA0^A");
    EXPECT_EQ(t.ends[1].reference, "0");
    EXPECT_DOUBLE_EQ(t.length, 0.0254);
    // R, L and C are 1, 2 and 3 times the length of 0.0254, so they are totals for the segment and
    // not values per metre.
    EXPECT_DOUBLE_EQ(t.R, 0.0254);
    EXPECT_DOUBLE_EQ(t.L, 0.0508);
    EXPECT_DOUBLE_EQ(t.G, 0);
    // Compared with a tolerance, unlike its neighbours, since 3 times 0.0254 need not give exactly
    // the same double as 0.0762.
    EXPECT_NEAR(t.C, 0.0762, 1e-15);
    EXPECT_EQ(t.isLong, 1);
    EXPECT_EQ(f.segments()[1]->name, "T1");
    EXPECT_EQ(f.segments()[1]->ends[0].node, "DATA0^U1.3");
    ASSERT_EQ(f.vias().size(), 1u);
    EXPECT_DOUBLE_EQ(f.vias()[0]->capacitance, 2.5e-12);
    ASSERT_EQ(f.signalDevices().size(), 2u);
    // The key joins signal and pin, while the alias keeps the form "U1-3" of its own.
    EXPECT_EQ(f.signalDevices()[0]->pinKey, "DATA0^U1.3");
    EXPECT_EQ(f.signalDevices()[0]->alias, "U1-3");
    f.keepDevicePins();
    EXPECT_TRUE(f.signalDevices().empty());
    EXPECT_EQ(f.devicePins().size(), 2u);

    ASSERT_NE(f.nextSignal(name, sizeof name), nullptr);
    EXPECT_STREQ(name, "DATA1");
    // Moves past the records of DATA1 without adding its segments, and the signal itself does not
    // appear in signals() either.
    f.skipSignal();
    EXPECT_EQ(f.nextSignal(name, sizeof name), nullptr);  // the coupling lines follow
    EXPECT_EQ(f.readCouplings(), 0);
    EXPECT_EQ(f.couplings().size(), 0u);  // T3 and T4 were skipped: K1 and K2 name no segment read
    EXPECT_EQ(f.signals().size(), 1u);
    EXPECT_EQ(f.signals()[0].id, 1);
}

TEST_F(TlnTest, LongThresholdAndViaUnits) {
    // One segment lies exactly on the threshold and one a mil below it, which shows that the limit
    // itself counts as long. The vias give the capacitance in three forms: the plain 2.5 is taken
    // as picofarads, 1e-12 as farads, and 1p by its suffix. The lower-case "via" shows that the
    // case of the record word does not matter.
    const std::string path =
        sandbox.file("t.tln",
                     "*S\nT1 A 0 B 0 len=250mil r=0 l=1 g=0 c=1\nT2 B 0 C 0 len=249mil r=0 l=1 g=0 c=1\n"
                     "VIA X c=2.5\nVIA X c=1e-12\nvia Y c=1p\n");
    int open = 0;
    tlnFile f(pathName(path), "250mils", &link, &open, "");
    readAll(f, false);
    ASSERT_EQ(f.segments().size(), 2u);
    EXPECT_EQ(f.segments()[0]->isLong, 1);
    EXPECT_EQ(f.segments()[1]->isLong, 0);
    ASSERT_EQ(f.vias().size(), 3u);
    EXPECT_DOUBLE_EQ(f.vias()[0]->capacitance, 2.5e-12);
    EXPECT_DOUBLE_EQ(f.vias()[1]->capacitance, 1e-12);
    EXPECT_DOUBLE_EQ(f.vias()[2]->capacitance, 1e-12);
}

TEST_F(TlnTest, SignalIdsRestartForEachFile) {
    // The second round would begin at 4 if the numbering were shared between objects.
    for (int round = 0; round < 2; ++round) {
        int open = 0;
        tlnFile f(pathName(fixture("groups.tln")), "250mils", &link, &open, "");
        readAll(f, false);
        ASSERT_EQ(f.signals().size(), 3u);
        EXPECT_EQ(f.signals()[0].id, 1);
        EXPECT_EQ(f.signals()[2].id, 3);
        EXPECT_EQ(f.segments()[5]->signalId, 3);
    }
}

TEST_F(TlnTest, DuplicateCouplingsAndGroups) {
    int open = 0;
    tlnFile f(pathName(fixture("groups.tln")), "250mils", &link, &open, "");
    readAll(f, false);
    ASSERT_EQ(f.couplings().size(), 5u);  // K6 names a segment that does not exist
    // Argument 1 adds up couplings between the same two segments: K5 is folded into K3, so five
    // become four and K3 keeps its name and its place.
    f.mergeCouplings(1);
    ASSERT_EQ(f.couplings().size(), 4u);
    const tlnCoupling* k3 = f.couplings()[2];
    EXPECT_EQ(k3->name, "K3");
    // lm and cm are per unit length times TB0's length (200 mil), summed over K3 and K5.
    EXPECT_NEAR(k3->lm, (60e-9 + 5e-9) * 200 * 2.54e-5, 1e-20);
    EXPECT_NEAR(k3->cm, (12e-12 + 1e-12) * 200 * 2.54e-5, 1e-23);
    EXPECT_TRUE(f.groups().empty());  // grouping comes with sum 0
}

TEST_F(TlnTest, GroupingJoinsGroupsThatMeet) {
    // K1 joins TA with TB and K2 joins TC with TD, which makes two groups at first. K3 then
    // couples TB with TC, one from each, so the two must become one.
    const std::string path = sandbox.file("g.tln",
                                          "*S\nTA A 0 B 0 len=1 r=0 l=1 g=0 c=1\nTB B 0 C 0 len=1 r=0 l=1 g=0 c=1\n"
                                          "TC C 0 D 0 len=1 r=0 l=1 g=0 c=1\nTD D 0 E 0 len=1 r=0 l=1 g=0 c=1\n"
                                          "K1 TA TB lm=1 cm=1\nK2 TC TD lm=1 cm=1\nK3 TB TC lm=1 cm=1\n");
    int open = 0;
    tlnFile f(pathName(path), "250mils", &link, &open, "");
    readAll(f, false);
    f.mergeCouplings(0);
    ASSERT_EQ(f.groups().size(), 1u);
    std::vector<std::string> names;
    for (const tlnCoupling* k : f.groups()[0]) names.push_back(k->name);
    // The order counts as well: the members of the second group come before the coupling that
    // brought the two together.
    EXPECT_EQ(names, (std::vector<std::string>{"K1", "K2", "K3"}));
}

TEST_F(TlnTest, SeriesJoining) {
    int open = 0;
    tlnFile f(pathName(fixture("series.tln")), "250mils", &link, &open, "");
    readAll(f, false);
    // Couplings are merged before series joining, in this test as in the tests that group or
    // summarize.
    f.mergeCouplings(0);
    f.mergeSeries();
    std::vector<std::string> live;
    for (const auto& s : f.segments()) {
        // Segments that were joined stay in the list with their mark set, so code walking the list
        // has to pass over them. The segment made from them is added at the end, which is why
        // back() finds it below.
        if (!s->joined) live.push_back(s->name + ":" + s->ends[0].node + "-" + s->ends[1].node);
    }
    EXPECT_EQ(live, (std::vector<std::string>{"TR1:RST^U1.5-RST^U3.1", "TR2:RST^U3.1-RST^E", "T__P_002:CLK^D-CLK^A"}));
    const tlnSegment& joined = *f.segments().back();
    // Lengths add up to 180 mil, or 4.572e-3 m, and the capacitance is the total over that length,
    // about 2.286e-13 F.
    EXPECT_NEAR(joined.length, 180 * 2.54e-5, 1e-15);
    EXPECT_NEAR(joined.C, 50e-12 * 180 * 2.54e-5, 1e-22);
    // The vias of the shared nodes moved to the far ends.
    EXPECT_EQ(f.vias()[0]->node, "CLK^A");
    EXPECT_EQ(f.vias()[1]->node, "CLK^D");
}

TEST_F(TlnTest, PackageMapReplacesTokens) {
    int open = 0;
    tlnFile f(pathName(fixture("mapped.tln")), "250mils", &link, &open, fixture("mapped.pmp").c_str());
    readAll(f, false);
    ASSERT_EQ(f.segments().size(), 1u);
    EXPECT_EQ(f.segments()[0]->ends[0].node, "NET^U9.2");  // the line read last wins
    // The "0" node stays bare, whereas other node names get the signal name and '^' in front.
    EXPECT_EQ(f.segments()[0]->ends[0].reference, "0");
    // A reference node goes through the package map and gets the signal prefix just as a node
    // does.
    EXPECT_EQ(f.segments()[0]->ends[1].reference, "NET^R7");
    ASSERT_EQ(f.devicePins().size(), 1u);
    // The map applies to DEVICE records too, so the pin's key still equals the node of the segment
    // it sits on.
    EXPECT_EQ(f.devicePins()[0]->pinKey, "NET^U9.2");
    EXPECT_EQ(f.devicePins()[0]->alias, "U9.2");
}

TEST_F(TlnTest, DamagedRecordsAreSkippedAndZeroLengthRefused) {
    const result r = writeNetlist("damaged.tln");
    // Skipped: the short TLINE, T5 (len=zz), T7 (1e999), two VIAs, DEVICE, K1. Refused: T6.
    int skipped = 0, refused = 0;
    // Skipped records are reported while reading; the refusal of a zero length is a message of its
    // own and also becomes the status.
    for (const viewerMessage& m : link.received) {
        if (m.id() == static_cast<int>(msgTlnRecordSkipped)) ++skipped;
        if (m.id() == static_cast<int>(msgTlnZeroLength)) {
            ++refused;
            EXPECT_EQ(m.text(), "Zero length: SIG (T6)");
        }
    }
    EXPECT_EQ(skipped, 7);
    EXPECT_EQ(refused, 1);
    // The status is the id of the message, handed on by writeNetlist() as the first nonzero
    // result.
    EXPECT_EQ(r.status, static_cast<int>(msgTlnZeroLength));
    EXPECT_EQ(r.netlist.find("inf"), std::string::npos);
    EXPECT_EQ(r.netlist.find("nan"), std::string::npos);
    // The refused segment leaves no trace in the netlist, yet the last section is still there.
    EXPECT_EQ(r.netlist.find("T6"), std::string::npos);
    EXPECT_NE(r.netlist.find("** Dummy Resistors **"), std::string::npos);
}

TEST_F(TlnTest, EmptyAndMissingFiles) {
    const std::string empty = sandbox.file("empty.tln", "");
    {
        int open = 0;
        // No link is given here: an empty file has nothing to report, and opening it succeeds.
        tlnFile f(pathName(empty), "250mils", nullptr, &open, "");
        EXPECT_EQ(open, 0);
    }
    // The lambda gives both files a scope, so e.cir is closed by the time it is read back. The
    // statuses are combined with |=, which is enough here because only a nonzero result matters.
    const result r = [&] {
        int open = 0;
        tlnFile f(pathName(empty), "250mils", nullptr, &open, "");
        readAll(f);
        f.nameDevicePins();
        zfile out(pathName(sandbox / "e.cir"), "wt");
        int status = f.writeLines(out);
        status |= f.writeVias(out);
        status |= f.writeDummyResistors(out);
        return result{"", status};
    }();
    EXPECT_EQ(r.status, 0);
    // The section headings are written even when no record stands under them.
    EXPECT_EQ(sandbox.read("e.cir"),
              "\n\n** Coupled Lines\n\n\n** Uncoupled Lines\n\n\n** Vias **\n\n\n** Dummy Resistors **\n");

    int open = 0;
    // The object can be built on a file that does not exist. It then reports -1 and ok() of 0, and
    // nextSignal() gives null, so a reading loop ends at once.
    tlnFile missing(pathName(sandbox / "none.tln"), "250mils", nullptr, &open, "");
    EXPECT_EQ(open, -1);
    EXPECT_EQ(missing.ok(), 0);
    char name[16];
    EXPECT_EQ(missing.nextSignal(name, sizeof name), nullptr);
}

TEST_F(TlnTest, FailedWritesFailTheNetlist) {
    int open = 0;
    tlnFile f(pathName(fixture("pairs.tln")), "250mils", &link, &open, "");
    readAll(f);
    f.nameDevicePins();
    // The input opened a second time, for reading, serves as the file that refuses output. Each of
    // the three writers has to report the failure by itself.
    zfile readOnly(pathName(fixture("pairs.tln")), "rt");  // a file that cannot be written
    EXPECT_NE(f.writeLines(readOnly), 0);
    EXPECT_NE(f.writeVias(readOnly), 0);
    EXPECT_NE(f.writeDummyResistors(readOnly), 0);
}

TEST_F(TlnTest, SummaryAndSelection) {
    int open = 0;
    tlnFile f(pathName(fixture("pairs.tln")), "250mils", &link, &open, "");
    readAll(f, false);
    f.mergeCouplings(0);
    // The first argument picks the column to sort by, here the length, and the second asks for
    // descending order.
    const std::vector<tlnSummary> byLength = f.summarize(1, 1);
    ASSERT_EQ(byLength.size(), 2u);
    EXPECT_EQ(byLength[0].signalName, "DATA0");  // 1600 mil against 700 mil
    EXPECT_EQ(byLength[0].segmentCount, 3);
    EXPECT_NEAR(byLength[0].viaC, 2.5e-12, 1e-24);
    const double mil = 2.54e-5;
    const double lm = (50e-9 + 40e-9) * 300 * mil;
    const double cm = (10e-12 + 8e-12) * 300 * mil;
    // DATA0 has one segment of 1000 mil and two of 300 mil, hence 1600 mil in all. L and C are
    // summed over the three in the same way, with 0.0508 and 0.0762 coming from the first.
    const double L = 0.0508 + 2 * 300e-9 * 300 * mil;
    const double C = 0.0762 + 2 * 100e-12 * 300 * mil;
    // The figure is the root of the sum of two squares, the inductive ratio lm/L and the
    // capacitive ratio cm/C, each taken over the whole signal.
    EXPECT_NEAR(byLength[0].coupling, std::sqrt((lm / L) * (lm / L) + (cm / C) * (cm / C)), 1e-12);
    EXPECT_EQ(f.summarize(1, 0)[0].signalName, "DATA1");
    EXPECT_EQ(f.summarize(99, 0)[0].signalName, "DATA1");  // column 5: via capacitance, 1 pF first

    // The text after the name is ignored in matching, so "DATA0 12" stands for DATA0. Choosing the
    // first marks its coupled partner too and leaves the unrelated entry alone.
    std::vector<tlnSelectEntry> entries = {{"DATA0 12", "", 0}, {"DATA1 3", "", 0}, {"OTHER", "", 0}, {"", "", 0}};
    EXPECT_EQ(f.selectCoupled(0, entries), 0);
    EXPECT_EQ(entries[0].selected, 1);
    EXPECT_EQ(entries[1].selected, 1);
    EXPECT_EQ(entries[2].selected, 0);
    // The empty entry stands at 3, and 9 is past the end of the list; both are answered with -1.
    EXPECT_EQ(f.selectCoupled(3, entries), -1);
    EXPECT_EQ(f.selectCoupled(9, entries), -1);
}

TEST_F(TlnTest, SummaryWithoutInductance) {
    // With l=0 the inductive ratio would divide by zero, so it has to be left out. The two
    // segments give C = 2 + 2 = 4.
    const std::string path = sandbox.file("z.tln",
                                          "*S\nT1 A 0 B 0 len=1 r=0 l=0 g=0 c=2\nT2 C 0 D 0 len=1 r=0 l=0 g=0 c=2\n"
                                          "K1 T1 T2 lm=1 cm=1\n");
    int open = 0;
    tlnFile f(pathName(path), "250mils", &link, &open, "");
    readAll(f, false);
    f.mergeCouplings(0);
    const std::vector<tlnSummary> s = f.summarize(0, 0);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_DOUBLE_EQ(s[0].coupling, 1.0 / 4.0);  // only the capacitive ratio: cm 1 over C 4
}

}  // namespace

// Lines of any length are read whole: a signal name, a segment record whose node names run past
// the old 1,024-byte line, a coupling naming such a segment, and a package map line as long; a
// comment line as long is still passed over as a whole.
TEST_F(TlnTest, LinesOfAnyLengthAreReadWhole) {
    const std::string signal(3000, 'S');
    const std::string node(2500, 'n');
    const std::string segment = "T" + std::string(1800, '9');
    const std::string longPin(2000, 'P');
    // The map turns the 2000-character pin name into U9, so a cut anywhere in that name would
    // leave the DEVICE record unmapped.
    const std::string map = sandbox.file("long.pmp", longPin + " U9\n");
    const std::string path =
        sandbox.file("long.tln", "* " + std::string(5000, 'c') + "\n*" + signal + "\n" + segment + " " + node +
                                     " 0 B 0 len=1 r=1 l=1 g=0 c=1\n" + "T2 B 0 C 0 len=1 r=1 l=1 g=0 c=1\nDEVICE " +
                                     longPin + " ALIAS" + longPin +
                                     "\n*Q\n"
                                     "T3 X 0 Y 0 len=1 r=1 l=1 g=0 c=1\nK1 " +
                                     segment + " T3 lm=1 cm=1\n");
    int open = 0;
    tlnFile f(pathName(path), "0mils", &link, &open, map.c_str());
    // This form needs no caller's buffer: the name is fetched in full with signalName()
    // afterwards.
    ASSERT_TRUE(f.nextSignal());
    EXPECT_EQ(f.signalName(), signal);
    f.readSignal(f.signalName().c_str());
    ASSERT_EQ(f.segments().size(), 2u);
    EXPECT_EQ(f.segments()[0]->name, segment);
    EXPECT_EQ(f.segments()[0]->ends[0].node, signal + "^" + node);
    ASSERT_EQ(f.signalDevices().size(), 1u);
    EXPECT_EQ(f.signalDevices()[0]->pinKey, signal + "^U9");
    f.keepDevicePins();
    ASSERT_TRUE(f.nextSignal());
    // T3 belongs to the second signal and must be read as well, since K1 needs both of its
    // segments to exist.
    f.readSignal(f.signalName().c_str());
    EXPECT_EQ(f.readCouplings(), 0);
    ASSERT_EQ(f.couplings().size(), 1u);
    EXPECT_EQ(f.couplings()[0]->first->name, segment);
    // Shows that no part of an overlong line was taken for a record of its own and dropped.
    EXPECT_EQ(f.skippedRecords(), 0);
    EXPECT_TRUE(link.received.empty());
}
