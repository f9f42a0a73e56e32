// The libraries the suite ships, read through the libraries' own readers: every definition loads
// without a message, the parts carry what the simulator and the board flow need, and the names
// the default settings give (markers, libraries) are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/libraries/footprints.h"
#include "editor/libraries/genericlib.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/netlist/layout/tedaxnetlist.h"
#include "platform/base/profile.h"
#include "testsupport/sandbox.h"

namespace {

std::string shipped(const std::string& name) { return std::string(SUITE_SHIPPED_DIR) + "/" + name; }

class ShippedLibraries : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        setLibraryReportHook([this](const libReport& r) { reports.push_back(std::to_string(r.id) + " " + r.text); });
    }
    void TearDown() override {
        setLibraryReportHook({});
        SandboxTest::TearDown();
    }
    // Every symbol of a library, loaded; a failure to read one fails the test.
    std::map<std::string, libsymdef*> loadAll(symlib& lib, const std::string& file) {
        std::map<std::string, libsymdef*> out;
        EXPECT_EQ(0, lib.load(shipped("lib/" + file))) << file;
        int cursor = 0;
        for (indexlib* e = lib.index().first(cursor); e; e = lib.index().next(cursor)) {
            int err = -1;
            libsymdef* s = lib.loadEntry(e, &err);
            EXPECT_NE(nullptr, s) << file << ": " << e->name;
            EXPECT_EQ(0, err) << file << ": " << e->name;
            if (s) out[e->name] = s;
        }
        EXPECT_TRUE(reports.empty()) << file << ": " << ::testing::PrintToString(reports);
        return out;
    }
    std::vector<std::string> reports;
};

std::string valueOf(const libsymdef* s, const char* name) {
    const char* v = s->attributes.getValueByName(name);
    return v ? v : "";
}
bool has(const libsymdef* s, const char* name) { return s->attributes.findByName(name) != nullptr; }

TEST_F(ShippedLibraries, StarterPartsSimulateAndPackage) {
    symlib lib;
    const auto symbols = loadAll(lib, "analog.slb");
    pkglib packages;
    ASSERT_EQ(0, packages.load(shipped("lib/analog.plb")));
    // The kinds of part a first circuit needs.
    for (const char* name : {"R", "C", "L", "VDC", "VAC", "VSIN", "VPULSE", "IDC", "IAC", "E", "G", "D", "QNPN", "QPNP",
                             "MNMOS", "MPMOS", "OPAMP", "SW"})
        EXPECT_TRUE(symbols.count(name)) << name;
    // The optimizer's parameter part: no circuit element, no template.
    ASSERT_TRUE(symbols.count("OPTPARAM"));
    EXPECT_EQ('r', symbols.at("OPTPARAM")->typeLetter());
    for (const auto& [name, s] : symbols) {
        SCOPED_TRACE(name);
        if (name == "OPTPARAM") continue;
        EXPECT_EQ('p', s->typeLetter());
        // A template whose device line names every pin, and a designator to number.
        const std::string tmpl = valueOf(s, "TEMPLATE");
        ASSERT_FALSE(tmpl.empty());
        EXPECT_NE(std::string::npos, tmpl.find("^@REFDES"));
        EXPECT_NE(std::string::npos, valueOf(s, "REFDES").find('?'));
        EXPECT_EQ(name, valueOf(s, "PART"));
        const pindefArray* pins = s->pinArray();
        ASSERT_TRUE(pins && pins->count() >= 2);
        std::set<std::string> numbers;
        for (int i = 0; i < pins->count(); ++i) {
            const pindef* p = pins->pinAt(i);
            EXPECT_NE(std::string::npos, tmpl.find(std::string("%") + p->getName())) << p->getName();
            // Wires drawn on the page's grid meet every pin.
            EXPECT_EQ(0, (p->x - s->origin().x) % 10) << p->getName();
            EXPECT_EQ(0, (p->y - s->origin().y) % 10) << p->getName();
            ASSERT_NE(nullptr, p->getPinNumber()) << p->getName();
            EXPECT_TRUE(numbers.insert(p->getPinNumber()).second) << "pin number twice: " << p->getPinNumber();
        }
        // Every template attribute is the part's own, so the netlist line is whole.
        for (std::size_t at = tmpl.find('@'); at != std::string::npos; at = tmpl.find('@', at + 1)) {
            std::size_t end = at + 1;
            while (end < tmpl.size() && (std::isalnum(static_cast<unsigned char>(tmpl[end])) || tmpl[end] == '_'))
                ++end;
            const std::string attribute = tmpl.substr(at + 1, end - at - 1);
            EXPECT_TRUE(has(s, attribute.c_str())) << attribute;
        }
        if (has(s, "SIMULATIONONLY")) continue;
        // A board part: its package type and a package of its name whose pins are the symbol's.
        const std::string type = valueOf(s, "PKGTYPE");
        EXPECT_FALSE(type.empty());
        pkgdef* package = nullptr;
        ASSERT_EQ(0, packages.loadPackage(name, &package));
        ASSERT_NE(nullptr, package);
        const packageView& view = *package;
        std::vector<std::string> laid = view.pinNumbersOf(type.c_str());
        EXPECT_EQ(numbers, std::set<std::string>(laid.begin(), laid.end())) << type;
        for (int i = 0; i < pins->count(); ++i) {
            std::string number;
            const pindef* p = pins->pinAt(i);
            EXPECT_EQ(0, package->pinNumberOf(type, "A", p->getName(), &number)) << p->getName();
            EXPECT_EQ(p->getPinNumber(), number) << p->getName();
        }
    }
    EXPECT_TRUE(reports.empty()) << ::testing::PrintToString(reports);
}

TEST_F(ShippedLibraries, PortsMarkersTitleAndShapes) {
    symlib ports, markers, title, shapes;
    const auto p = loadAll(ports, "port.slb");
    for (const char* name : {"GND", "AGND"}) {
        ASSERT_TRUE(p.count(name)) << name;
        EXPECT_EQ('g', p.at(name)->typeLetter());
        EXPECT_EQ("0", valueOf(p.at(name), "LABEL")) << "the simulator's ground is net 0";
    }
    for (const char* name : {"VCC", "VDD", "VEE", "VSS", "GLOBAL", "OFFPAGE", "IF_IN", "IF_OUT", "IF_BI"}) {
        ASSERT_TRUE(p.count(name)) << name;
        EXPECT_TRUE(has(p.at(name), "LABEL")) << name;
    }
    EXPECT_EQ('h', p.at("IF_IN")->typeLetter());
    // The port a pushed symbol's pin of a type other than input or output becomes.
    ASSERT_TRUE(p.count("interface"));
    EXPECT_EQ('h', p.at("interface")->typeLetter());
    EXPECT_TRUE(has(p.at("interface"), "LABEL"));
    // The stand-in of a symbol no library holds: there, and never offered for placing.
    ASSERT_TRUE(p.count("UNKNOWN"));
    EXPECT_TRUE(p.at("UNKNOWN")->flags & libdef::flagHidden);
    EXPECT_EQ("i", valueOf(p.at("IF_IN"), "ERC"));

    const auto m = loadAll(markers, "marker.slb");
    // The marker names of the settings' defaults.
    const std::map<std::string, std::string> kinds = {
        {"nodeMarker", "NODE"}, {"vdiffMarker", "VOLTAGEDIFF"}, {"iMarker", "CURRENT"}, {"VIEWPOINT", "VIEWPOINT"}};
    for (const auto& [name, kind] : kinds) {
        ASSERT_TRUE(m.count(name)) << name;
        EXPECT_EQ(kind, valueOf(m.at(name), "MARKERTYPE")) << name;
        EXPECT_EQ(1, m.at(name)->pinArray()->count()) << name;
    }
    EXPECT_EQ('e', m.at("nodeMarker")->typeLetter());
    EXPECT_EQ('v', m.at("VIEWPOINT")->typeLetter());
    // The view point lends the value it shows its place: on the voltages' layer, beside the arrow.
    const attribute* value = m.at("VIEWPOINT")->attributes.findByName("BIASVALUE");
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(LAYER_SIM_VOLTAGES, value->valueLayer);

    const auto t = loadAll(title, "title.slb");
    ASSERT_TRUE(t.count("TITLEBLK"));
    EXPECT_EQ('k', t.at("TITLEBLK")->typeLetter());

    const auto s = loadAll(shapes, "wizard.slb");
    EXPECT_GE(s.size(), 4u);
    for (const auto& [name, shape] : s) EXPECT_FALSE(shape->pinArray() && shape->pinArray()->count()) << name;
}

// The digital and board starter parts: each a part to number, with its package type, a package of
// its name whose pins are the symbol's (every gate of a multi-gate package, and the power pins the
// symbol joins to the nets VCC and 0 as shared pins), its pins on the page's grid.
TEST_F(ShippedLibraries, DigitalAndBoardStarterPartsPackage) {
    struct shippedSet {
        const char* symbols;
        const char* packages;
        std::vector<std::string> names;
    };
    std::vector<std::string> headers;
    for (int n = 2; n <= 10; ++n) headers.push_back("HDR1X" + std::to_string(n));
    std::vector<std::string> boardNames = {"LED", "BUTTON"};
    boardNames.insert(boardNames.end(), headers.begin(), headers.end());
    const std::vector<shippedSet> sets = {
        {"digital.slb", "digital.plb", {"74HC00", "74HC02", "74HC04", "74HC08", "74HC32", "74HC74"}},
        {"board.slb", "board.plb", boardNames}};
    for (const shippedSet& set : sets) {
        SCOPED_TRACE(set.symbols);
        symlib lib;
        const auto symbols = loadAll(lib, set.symbols);
        pkglib packages;
        ASSERT_EQ(0, packages.load(shipped("lib/" + std::string(set.packages))));
        EXPECT_EQ(set.names.size(), symbols.size());
        for (const std::string& name : set.names) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(symbols.count(name));
            const libsymdef* s = symbols.at(name);
            EXPECT_EQ('p', s->typeLetter());
            EXPECT_EQ(name, valueOf(s, "PART"));
            EXPECT_NE(std::string::npos, valueOf(s, "REFDES").find('?'));
            const std::string type = valueOf(s, "PKGTYPE");
            ASSERT_FALSE(type.empty());
            pkgdef* package = nullptr;
            ASSERT_EQ(0, packages.loadPackage(name.c_str(), &package));
            ASSERT_NE(nullptr, package);
            const packageView& view = *package;
            std::vector<std::string> gates;
            ASSERT_EQ(0, view.gatesOf("", &gates));
            const std::vector<std::string> shared = view.sharedPinsOf(type.c_str());
            const pindefArray* pins = s->pinArray();
            ASSERT_TRUE(pins && pins->count() >= 2);
            std::set<std::string> laidOut;
            for (int i = 0; i < pins->count(); ++i) {
                const pindef* p = pins->pinAt(i);
                SCOPED_TRACE(p->getName());
                EXPECT_EQ(0, (p->x - s->origin().x) % 10);
                EXPECT_EQ(0, (p->y - s->origin().y) % 10);
                const bool power = std::find(shared.begin(), shared.end(), p->getName()) != shared.end();
                // A shared pin is a hidden pin on its net; every other pin is drawn.
                EXPECT_EQ(power, p->hidden != 0);
                if (power) {
                    const attribute* net =
                        s->attributes.findByName((std::string("ipin(") + p->getName() + ")").c_str());
                    ASSERT_NE(nullptr, net);
                    EXPECT_EQ(std::string(p->getName()) == "GND" ? "0" : "VCC", std::string(net->value));
                }
                for (const std::string& gate : gates) {
                    std::string number;
                    EXPECT_EQ(0, package->pinNumberOf(type, gate, p->getName(), &number)) << gate;
                    EXPECT_FALSE(number.empty()) << gate;
                    if (gate == gates.front()) EXPECT_EQ(p->getPinNumber(), number);
                    laidOut.insert(number);
                }
            }
            // The gates and the shared pins together take every pin of the package type once.
            const std::vector<std::string> numbers = view.pinNumbersOf(type.c_str());
            EXPECT_EQ(laidOut, std::set<std::string>(numbers.begin(), numbers.end()));
            EXPECT_EQ(numbers.size(), laidOut.size());
        }
    }
    EXPECT_TRUE(reports.empty()) << ::testing::PrintToString(reports);
}

// Every package type the shipped packages name has a footprint in the shipped maps of the nine
// layout tools that Run Layout Editor hands over, and pcb-rnd, reading them all from its own netlist form, places every
// one.
TEST_F(ShippedLibraries, EveryShippedPackageTypeHasAFootprintPcbRndPlaces) {
    std::map<std::string, std::string> footprints;  // package type (upper case) -> footprint
    std::string first;
    for (const char* tool : {"pads", "pcad", "protel", "tango", "cadstar", "scicards", "larkspan", "edif", "quaro"}) {
        std::ifstream in(shipped(std::string("lib/") + tool + ".xpk"));
        ASSERT_TRUE(in.good()) << tool;
        std::stringstream text;
        text << in.rdbuf();
        if (first.empty()) first = text.str();
        EXPECT_EQ(first, text.str()) << tool << ": one map for every tool";
    }
    std::istringstream lines(first);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string names, footprint;
        fields >> names >> footprint;
        std::istringstream each(names);
        for (std::string n; std::getline(each, n, ',');) {
            for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            footprints[n] = footprint;
        }
    }
    std::set<std::string> types;
    for (const char* file : {"analog.plb", "digital.plb", "board.plb"}) {
        pkglib packages;
        ASSERT_EQ(0, packages.load(shipped(std::string("lib/") + file)));
        int cursor = 0;
        for (indexlib* e = packages.index().first(cursor); e; e = packages.index().next(cursor)) {
            pkgdef* package = nullptr;
            ASSERT_EQ(0, packages.loadPackage(e->name.c_str(), &package)) << e->name;
            for (const auto& t : package->packageTypes)
                for (std::string n : t->nameList()) {
                    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    types.insert(n);
                }
        }
    }
    EXPECT_GE(types.size(), 20u);
    for (const std::string& type : types) EXPECT_TRUE(footprints.count(type)) << type << " has no footprint";
    // Every one is handed over: none would have pcb-rnd run more than its own generators.
    for (const auto& [type, footprint] : footprints) EXPECT_TRUE(pcbRndRunsNothing(footprint)) << footprint;

    if (std::system("command -v pcb-rnd > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pcb-rnd is not installed (scripts/deps.sh installs it)";
    std::string netlist = "tEDAx v1\nbegin netlist v1 footprints\n";
    int n = 0;
    for (const std::string& type : types)
        netlist += "footprint P" + std::to_string(++n) + " " + footprints[type] + "\n";
    netlist += "end netlist\n";
    const std::string tdx = sandbox.file("footprints.tdx", netlist);
    const std::string board = sandbox / "footprints.lht";
    const std::string command =
        "cd '" + sandbox.path() +
        "' && printf 'ImportSch(setup, tEDAx, footprints.tdx)\\nImportSch()\\nSaveTo(LayoutAs," + board +
        ")\\n' | timeout 120 pcb-rnd --gui batch > pcb-rnd.log 2>&1";
    ASSERT_EQ(0, std::system(command.c_str())) << sandbox.read("pcb-rnd.log");
    const std::string saved = sandbox.read("footprints.lht");
    std::set<std::string> placed;
    std::istringstream boardLines(saved);
    for (std::string line; std::getline(boardLines, line);) {
        const std::size_t at = line.find("refdes=");
        if (at != std::string::npos) placed.insert(line.substr(at + 7));
    }
    EXPECT_EQ(static_cast<std::size_t>(n), placed.size()) << sandbox.read("pcb-rnd.log");
}

// The package wizard's footprint Browse offers the shipped footprint library: the default settings
// name it, and it holds every package type the shipped packages name, with its pin count.
TEST_F(ShippedLibraries, TheFootprintLibraryHoldsEveryShippedPackageType) {
    char value[256] = {};
    ASSERT_GT(
        GetPrivateProfileString("LARKSPAN FOOTPRINTS", "LIB1", "", value, sizeof value, shipped("Kelbor.ini").c_str()),
        0u);
    pfplib footprints;
    ASSERT_EQ(0, footprints.load(shipped("lib/" + std::string(value) + ".flb"))) << value;
    EXPECT_TRUE(reports.empty()) << ::testing::PrintToString(reports);
    // Each package's types ("t" lines) and the highest pin number its pinout uses ("p" lines).
    int packages = 0;
    for (const char* library : {"analog.plb", "digital.plb", "board.plb"}) {
        std::ifstream in(shipped(std::string("lib/") + library));
        ASSERT_TRUE(in.good()) << library;
        std::vector<std::string> types;
        int highestPin = 0;
        auto check = [&] {
            for (const std::string& type : types) {
                auto* entry = dynamic_cast<indexpfp*>(footprints.index().find(type.c_str()));
                ASSERT_NE(nullptr, entry) << library << ": " << type;
                EXPECT_GE(entry->pinCount, highestPin) << type;
                ++packages;
            }
            types.clear();
            highestPin = 0;
        };
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("*package ", 0) == 0) check();
            std::istringstream words(line);
            std::string kind, first, second;
            words >> kind >> first >> second;
            if (kind == "t") {
                std::istringstream each(first);
                for (std::string t; std::getline(each, t, ',');) types.push_back(t);
            } else if (kind == "p" && !second.empty() && std::isdigit(static_cast<unsigned char>(second[0]))) {
                highestPin = std::max(highestPin, std::atoi(second.c_str()));
            }
        }
        check();
    }
    EXPECT_GT(packages, 20);
}

// The default settings name the shipped libraries in the form the editor reads back.
TEST_F(ShippedLibraries, DefaultSettingsNameTheShippedLibraries) {
    const std::string ini = shipped("Kelbor.ini");
    char value[256] = {};
    GetPrivateProfileString("Draftworks", "markerlib", "", value, sizeof value, ini.c_str());
    EXPECT_TRUE(std::filesystem::exists(shipped(std::string("lib/") + value))) << value;
    int libraries = 0;
    for (int n = 1;; ++n) {
        const std::string key = "LIB" + std::to_string(n);
        if (!GetPrivateProfileString("PART LIBS", key.c_str(), "", value, sizeof value, ini.c_str())) break;
        std::string symbol, package, shown;
        parseLibraryListEntry(value, &symbol, &package, &shown);
        EXPECT_TRUE(std::filesystem::exists(shipped("lib/" + symbol))) << value;
        if (!package.empty()) {
            EXPECT_TRUE(std::filesystem::exists(shipped("lib/" + package))) << value;
        }
        ++libraries;
    }
    EXPECT_EQ(5, libraries);
    EXPECT_TRUE(std::filesystem::exists(shipped("lib/starter.lib")));
}

}  // namespace
