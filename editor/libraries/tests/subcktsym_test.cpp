// Symbols from a model library: the device templates, the subcircuit symbol and the text-level
// symbol library that keeps them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

#include "editor/libraries/genericlib.h"
#include "editor/libraries/subcktsym.h"
#include "editor/libraries/symlib.h"
#include "testsupport/sandbox.h"

namespace {

std::string fixture(const std::string& name) {
    return testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/" + name);
}

const char ampModel[] =
    "* amplifier\n"
    ".SUBCKT AMP IN- IN+\n"
    "+ OUT OPTIONAL: VCC=V+ GND = 0\n"
    "E1 OUT 0 IN+ IN- 1E5\n"
    ".ENDS\n";

class SubcktSymbolTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        setLibraryReportHook([this](const libReport& r) { hooked.push_back(r.text); });
        loadTemplateOverrides("");
    }
    void TearDown() override {
        loadTemplateOverrides("");
        setLibraryReportHook({});
        SandboxTest::TearDown();
    }
    // The record of `name` in the symbol library file, read as text.
    std::string record(const std::string& library, const std::string& name) {
        ptSymLib lib(library);
        return lib.body(name).value_or("");
    }
    std::vector<std::string> hooked;
};

TEST_F(SubcktSymbolTest, AmpSubcircuitGivesTheGoldenSymbol) {
    const std::string models = sandbox.file("amp.lib", ampModel);
    const std::string symbols = sandbox / "amp.slb";
    ASSERT_EQ(symGenOk, generateModelSymbol(models, symbols, "AMP"));
    EXPECT_EQ(fixture("AMP.symbol"), record(symbols, "AMP"));
    // The written library is one the symbol library reads: pins where the record puts them.
    symlib lib;
    ASSERT_EQ(0, lib.load(symbols));
    libsymdef* amp = lib.loadSymbol("AMP");
    ASSERT_NE(nullptr, amp);
    for (const char* pin : {"IN-", "IN+", "OUT", "VCC", "GND"}) EXPECT_NE(nullptr, amp->findPinByName(pin)) << pin;
    // Generating again leaves one record of the name.
    ASSERT_EQ(symGenOk, generateModelSymbol(models, symbols, "amp"));
    ptSymLib again(symbols);
    EXPECT_EQ(1u, again.nodes().size());
}

TEST_F(SubcktSymbolTest, SubcircuitLineParsing) {
    auto ifc = parseSubcktLine(".SUBCKT X a b\tc OPTIONAL: vcc = 5 PARAMS: R=1K TEXT: T=xy");
    EXPECT_EQ(std::vector<std::string>({"A", "B", "C"}), ifc.nodes);
    EXPECT_EQ(std::vector<std::string>({"VCC=5"}), ifc.optional);
    EXPECT_EQ(std::vector<std::string>({"R=1K"}), ifc.params);
    EXPECT_EQ(std::vector<std::string>({"T=XY"}), ifc.text);
    // A keyword part that loses its "=" ends the parsing; a ";" ends the line.
    ifc = parseSubcktLine(".SUBCKT X 1 2 PARAMS: R 3 ; comment");
    EXPECT_EQ(std::vector<std::string>({"1", "2"}), ifc.nodes);
    EXPECT_TRUE(ifc.params.empty());

    std::string line;
    const std::string text = "* head\n.SUBCKT A 1 ; c\n* between\n\n+ 2\n+ 3\nR1 1 2 1\n";
    std::size_t pos = nextNetlistLine(text, 0, line);
    EXPECT_EQ(".SUBCKT A 1   2  3", line);  // the blank before ";", the "+" made a blank
    nextNetlistLine(text, pos, line);
    EXPECT_EQ("R1 1 2 1", line);
}

TEST_F(SubcktSymbolTest, WidthsFollowTheLongestNames) {
    struct Case {
        const char* line;
        const char* graphics;
    } cases[] = {
        {".SUBCKT S ABCD B C", "@graphics 80 30 0 10 10"},   // 44 + 35 = 79, rounded up
        {".SUBCKT S A", "@graphics 70 20 0 10 10"},          // no right side: 35 + 35
        {".SUBCKT S A B C D E", "@graphics 70 40 0 10 10"},  // three on the left
    };
    for (const auto& c : cases) {
        std::string rec = subcktSymbolRecord("S", parseSubcktLine(c.line));
        EXPECT_NE(std::string::npos, rec.find(std::string("\n") + c.graphics + "\n")) << c.line << "\n" << rec;
    }
}

TEST_F(SubcktSymbolTest, DeviceTemplates) {
    const auto& rows = deviceSymbolTemplates();
    ASSERT_EQ(26u, rows.size());
    auto diode = expandDeviceTemplate(1, "DX", "D1N");
    ASSERT_TRUE(diode);
    EXPECT_EQ(0u, diode->find("*symbol DX\nd diode device\n@type p\n@attributes\na 0 u 0 0 0 0 hln 100 AREA=\n"
                              "a 0 sp 13 0 15 25 hln 100 MODEL=D1N\n"));
    EXPECT_FALSE(expandDeviceTemplate(99, "A", "B"));
    // Kind 20 finds the first of its two rows.
    EXPECT_NE(std::string::npos, expandDeviceTemplate(20, "T", "T")->find("d Transmission Line\n"));
    // Every row reads as a symbol with the row's pins.
    std::string lib = "*version 8.0 0\n@index\n";
    std::string bodies;
    for (const auto& row : rows) {
        std::string text = *expandDeviceTemplate(row.kind, row.name, "MOD");
        if (row.kind == 20 && std::string(row.name) == "trn1") continue;
        lib += "symloc " + std::string(row.name) + " " + std::to_string(bodies.size()) + " " +
               std::to_string(text.size()) + "\n";
        bodies += text;
    }
    symlib symbols;
    ASSERT_EQ(0, symbols.load(sandbox.file("t.slb", lib + bodies)));
    libsymdef* opamp7 = symbols.loadSymbol("opamp7");
    ASSERT_NE(nullptr, opamp7);
    for (const char* pin : {"OUT", "+", "-", "CI", "CO", "V+", "V-"}) EXPECT_NE(nullptr, opamp7->findPinByName(pin));
    libsymdef* npn = symbols.loadSymbol("npn");
    ASSERT_NE(nullptr, npn);
    EXPECT_NE(nullptr, npn->findPinByName("e"));
    EXPECT_EQ(20, npn->width);
    EXPECT_EQ(40, npn->height);
}

TEST_F(SubcktSymbolTest, GeneratesDeviceSymbolsWithOverrides) {
    const std::string models = sandbox.file("m.lib", fixture("models.lib"));
    const std::string symbols = sandbox / "m.slb";
    // An override of the diode from a template library.
    const std::string over =
        "*symbol diode\nd my diode `S of `M `x\n@type p\n@attributes\n@pins\n@graphics 30 20 0 10 10\n";
    const std::string templates =
        sandbox.file("tpl.slb", "*version 8.0 0\n@index\nsymloc DIODE 0 " + std::to_string(over.size()) + "\n" + over);
    ASSERT_EQ(symGenOk, generateModelSymbols(models, symbols, templates));
    ptSymLib lib(symbols);
    std::vector<std::string> names;
    for (auto n = lib.firstName(); n; n = lib.nextName()) names.push_back(*n);
    // The subcircuit's "*DEVICE=" comment gives it the opamp kind; every model has a device kind.
    EXPECT_EQ(std::vector<std::string>({"D1", "Q2N", "JN1", "MN1", "BUF"}), names);
    EXPECT_EQ("*symbol D1\nd my diode D1 of D1 `x\n@type p\n@attributes\n@pins\n@graphics 30 20 0 10 10\n",
              lib.body("D1").value_or(""));
    EXPECT_NE(std::string::npos, lib.body("BUF").value_or("").find("MODEL=BUF\n"));
}

TEST_F(SubcktSymbolTest, Results) {
    const std::string models = sandbox.file("amp.lib", ampModel);
    EXPECT_EQ(symGenNoModelLibrary, generateModelSymbols(sandbox / "none.lib", sandbox / "a.slb", ""));
    EXPECT_EQ(symGenNoModelLibrary, generateModelSymbol(sandbox / "none.lib", sandbox / "a.slb", "AMP"));
    EXPECT_EQ(symGenNoModel, generateModelSymbol(models, sandbox / "a.slb", "OTHER"));
    const std::string bad = sandbox.file("bad.slb", "not a library\n");
    EXPECT_EQ(symGenNoSymbolLibrary, generateModelSymbol(models, bad, "AMP"));
    EXPECT_EQ("not a library\n", sandbox.read("bad.slb"));
    // A subcircuit text without a ".SUBCKT" line (a model of unknown type) writes nothing.
    const std::string plain = sandbox.file("plain.lib", ".MODEL ODD FOO\n");
    const std::string untouched = sandbox.file("u.slb", "*version 8.0 0\n");
    EXPECT_EQ(symGenOk, generateModelSymbol(plain, untouched, "ODD"));
    EXPECT_EQ("*version 8.0 0\n", sandbox.read("u.slb"));
}

// Bodies over 4 KB survive a write-back whole; the hidden flag of a replaced record is kept; the
// library is replaced through a file of its own, never deleted first.
TEST_F(SubcktSymbolTest, WriteBackKeepsLongBodiesAndHiddenFlag) {
    std::string big = "*symbol BIG\nd big\n@type p\n@attributes\n";
    for (int i = 0; big.size() < 9000; ++i) big += "a 0 u 0 0 0 0 hln 100 A" + std::to_string(i) + "=value\n";
    const std::string small = "*symbol AMP\nd old\n";
    const std::string path = sandbox.file(
        "lib.slb", "*version 8.0 0\n@index\nsymloc BIG 0 " + std::to_string(big.size()) + "\nsymloc AMP " +
                       std::to_string(big.size()) + " " + std::to_string(small.size()) + " b\n" + big + small);
    const std::string models = sandbox.file("amp.lib", ampModel);
    ASSERT_EQ(symGenOk, generateModelSymbol(models, path, "AMP"));
    ptSymLib lib(path);
    ASSERT_EQ(2u, lib.nodes().size());
    EXPECT_EQ(big, lib.body("BIG").value_or(""));
    EXPECT_TRUE(lib.nodes()[1].hidden);
    EXPECT_EQ(fixture("AMP.symbol"), lib.body("AMP").value_or(""));
    const std::string written = sandbox.read("lib.slb");
    EXPECT_NE(std::string::npos, written.find("symloc AMP " + std::to_string(big.size()) + " "));
    EXPECT_NE(std::string::npos, written.find(" b\n"));
}

TEST_F(SubcktSymbolTest, WriteFailureIsAFailure) {
    const std::string models = sandbox.file("amp.lib", ampModel);
    const std::string path = sandbox.file("ro.slb", "*version 8.0 0\n");
    ASSERT_EQ(0, ::chmod(path.c_str(), 0444));
    EXPECT_EQ(symGenWriteFailed, generateModelSymbol(models, path, "AMP"));
    EXPECT_EQ("*version 8.0 0\n", sandbox.read("ro.slb"));
    ASSERT_FALSE(hooked.empty());
    EXPECT_NE(std::string::npos, hooked.back().find("it is either Read-Only"));
    ::chmod(path.c_str(), 0644);
}

TEST_F(SubcktSymbolTest, TextLibraryEdits) {
    ptSymLib lib(sandbox / "new.slb");
    ASSERT_EQ(0, lib.state());
    EXPECT_EQ("*version 8.0 0\n", sandbox.read("new.slb"));
    EXPECT_EQ(0, lib.add("A", "", "*symbol A\n"));
    EXPECT_EQ(-1, lib.add("a", "", "*symbol a\n"));
    EXPECT_EQ(0, lib.add("B", "second", "*symbol B\nd b\n"));
    EXPECT_EQ(10, lib.nodes()[1].offset);
    EXPECT_EQ(0, lib.remove("a"));
    EXPECT_EQ(-1, lib.remove("a"));
    EXPECT_EQ(0, lib.nodes()[0].offset);
    EXPECT_EQ("B", lib.lastName().value_or(""));
    ASSERT_EQ(0, lib.writeBack());
    EXPECT_EQ("*version 8.0 0\n@index\nsymloc B 0 14\n*symbol B\nd b\n", sandbox.read("new.slb"));
    // The index's offsets place the bodies when they lead to records: a line of a body that begins
    // with "*symbol" does not move the next body.
    const std::string a = "*symbol A\n*symbol-like line\n", b = "*symbol B\n";
    ptSymLib placed(sandbox.file("p.slb", "*version 8.0 0\n@index\nsymloc A 0 " + std::to_string(a.size()) +
                                              "\nsymloc B " + std::to_string(a.size()) + " " +
                                              std::to_string(b.size()) + "\n" + a + b));
    EXPECT_EQ(b, placed.body("B").value_or(""));
    // A length past the end of the file reads no body, and the library is not written over.
    const std::string damaged = "*version 8.0 0\n@index\nsymloc A 0 99999999999\n*symbol A\n";
    ptSymLib longer(sandbox.file("long.slb", damaged));
    EXPECT_FALSE(longer.body("A"));
    EXPECT_EQ(-1, longer.writeBack());
    EXPECT_EQ(damaged, sandbox.read("long.slb"));
    // A body that does not begin with "*symbol" is reported and kept.
    ptSymLib odd(sandbox.file("odd.slb", "*version 8.0 0\n@index\nsymloc X 0 4\n*symbol\n"));
    EXPECT_TRUE(odd.contains("x"));
}

}  // namespace

namespace {

// A subcircuit of 300 terminals (its header on continuation lines): its call does not fit on one
// TEMPLATE line the library reader takes, so no symbol is written and the caller is told why; the
// library stays readable. 100 terminals still fit and read back with a pin each.
TEST(SubcktSymbolWide, ACallTooLongForOneLineIsRefusedAndTheLibraryStaysReadable) {
    testsupport::Sandbox sandbox;
    auto header = [](const char* name, int terminals) {
        std::string h = std::string(".SUBCKT ") + name;
        for (int i = 1; i <= terminals; ++i) h += (i % 20 == 1 ? "\n+ T" : " T") + std::to_string(i);
        return h + "\nR1 T1 T2 1k\n.ENDS " + name + "\n";
    };
    const std::string models = sandbox.file("wide.lib", header("WIDE", 300) + header("HUNDRED", 100));
    const std::string symbols = sandbox / "wide.slb";
    ASSERT_EQ(symGenOk, generateModelSymbol(models, symbols, "HUNDRED"));
    EXPECT_EQ(symGenTooWide, generateModelSymbol(models, symbols, "WIDE"));
    symlib back;
    ASSERT_EQ(0, back.load(symbols));
    EXPECT_EQ(nullptr, back.index().find("WIDE")) << "nothing damaged written";
    libsymdef* hundred = back.loadSymbol("HUNDRED");
    for (const libReport& r : back.reports()) ADD_FAILURE() << r.id << " " << r.text;
    ASSERT_NE(nullptr, hundred);
    EXPECT_EQ(100, hundred->pinCount());
}

}  // namespace
