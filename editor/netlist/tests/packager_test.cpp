// Packaging designs made in code: a table of scenarios, each packaged, saved, and read again from
// the saved file (the per-instance PKGREF and GATE each part shows then), with the run's result
// and the messages it gave.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/model/attribute.h"
#include "editor/model/pagelists.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/testsymbol.h"
#include "editor/netlist/hierrun.h"
#include "editor/netlist/packager.h"
#include "editor/netlist/schematicdesign.h"
#include "editor/netlist/testing/designgen.h"
#include "editor/netlist/tests/simrunfixture.h"

namespace {

using nlgen::partSpec;

// Four NAND gates A to D in DIP14: the package of every part whose PART is "7400".
class quadPackage : public netlistPackage {
public:
    explicit quadPackage(std::string library = "quad.plb") : library_(std::move(library)) {}
    std::string libraryFile() const override { return library_; }
    std::string defaultPackageType() const override { return "DIP14"; }
    std::vector<std::string> gateTypes(const std::string&) const override { return {"NAND"}; }
    bool hasPackageTypes() const override { return true; }
    int gateOfPin(const std::string&, const std::string&, const std::string&, std::string&) const override { return 0; }
    std::vector<std::string> sharedPins(const std::string&) const override { return {}; }
    int gateCount() const override { return 4; }
    // An empty type stands for the whole package and gives all four gates. A type other than NAND
    // is refused before gates is assigned, so the caller's list keeps what it held.
    int gatesOf(const std::string& type, std::vector<std::string>& gates) const override {
        if (!type.empty() && type != "NAND") return msgInvalidGateType;
        gates = {"A", "B", "C", "D"};
        return 0;
    }

private:
    std::string library_;
};

// Two NAND gates A and B and two inverters C and D: the package of every part whose PART is
// "7404X".
class mixedPackage : public quadPackage {
public:
    std::vector<std::string> gateTypes(const std::string&) const override { return {"NAND", "INV"}; }
    // This counts the gates of one type, not of the package: A and B for NAND, C and D for INV,
    // four together. A third gate of one type therefore needs a second package, even while gates
    // of the other type are free.
    int gateCount() const override { return 2; }
    // Unlike in quadPackage, an empty type is refused here, because the two types have different
    // gates and no list would fit both.
    int gatesOf(const std::string& type, std::vector<std::string>& gates) const override {
        if (type == "NAND") gates = {"A", "B"};
        else if (type == "INV") gates = {"C", "D"};
        else return msgInvalidGateType;
        return 0;
    }
};

class quadDesign : public schematicNetlistDesign {
public:
    using schematicNetlistDesign::schematicNetlistDesign;
    // The PART value alone selects the package, and a null answer means the part has none, as for
    // the "4011" that gate() fills in; such parts get a number but no gate. The pointers lead to
    // members of this design, so they are valid only as long as it lives.
    const netlistPackage* packageOf(const part* p) const override {
        const attribute* a = p && p->attributes ? p->attributes->findByName("PART") : nullptr;
        const std::string value = a && a->value ? a->value : "";
        // Only the presence of OTHERLIB counts, not its value. Both objects describe the same
        // gates and differ in the library file they name, which is what the msgDifferentPackages
        // scenario needs.
        if (value == "7400") return p->attributes->findByName("OTHERLIB") ? &otherQuad_ : &quad_;
        return value == "7404X" ? &mixed_ : nullptr;
    }

private:
    quadPackage quad_;
    quadPackage otherQuad_{"other.plb"};
    mixedPackage mixed_;
};

// One scenario: the pages, the mode and settings, the result, and every part's PKGREF:GATE
// afterwards by REFDES ("-" for none). Parts of symbol "L" have the reference prefix "U?"; those
// of "R" have none. PKGREF and GATE given in a fixture are the user's (marked fixed). The
// fixture's REFDES also goes into a TAG attribute, by which the results are read back.
struct scenario {
    // The name also becomes part of the test's name, with each character that is not a letter or
    // digit turned into an underscore, so two rows must still differ after that.
    const char* name;
    std::vector<std::vector<partSpec>> pages;
    int mode;
    packagingSettings settings;
    int result;
    // Parts left out here are not checked. The full-package row, for example, lists only X1 and X5
    // of its five parts.
    std::map<std::string, std::string> expected;
    // An empty map is the strict case: the run may then give no message at all. With entries, only
    // the listed numbers are counted and other messages pass unnoticed.
    std::map<int, int> messages;  // message number -> count
};

// The static counter gives every call its own nets (A1, B1, Y1, then A2, B2, Y2), so no two gates
// are connected by accident and packaging depends on the attributes alone. A PART given by the
// caller is kept; otherwise "4011" is put in front, for which quadDesign has no package. TAG is
// added last and holds the fixture's REFDES for readBack.
partSpec gate(const char* refdes, std::vector<std::pair<std::string, std::string>> attrs = {}) {
    static int net = 0;
    ++net;
    const std::string n = std::to_string(net);
    bool hasPart = false;
    for (const auto& a : attrs) hasPart = hasPart || a.first == "PART";
    if (!hasPart) attrs.insert(attrs.begin(), {"PART", "4011"});
    attrs.push_back({"TAG", refdes});
    return {"L", refdes, {"A" + n, "B" + n, "Y" + n}, std::move(attrs)};
}
std::vector<std::pair<std::string, std::string>> quad(std::vector<std::pair<std::string, std::string>> more = {}) {
    more.insert(more.begin(), {"PART", "7400"});
    return more;
}
std::vector<std::pair<std::string, std::string>> mixed(std::vector<std::pair<std::string, std::string>> more) {
    more.insert(more.begin(), {"PART", "7404X"});
    return more;
}

// The rows without a fixed gate show the filling order: in the fifth, X1 holds C, so X2, X3 and X4
// take A, B and D of U1 and X5 opens U2 at A. Page numbering shows in the second: with {1, 0, 100}
// the pages begin at U1, U101 and U201, and X4 continues with U202. ASecondRunChangesNothing takes
// the fifth row by its index, so a row inserted before it changes what that test packages.
const std::vector<scenario> scenarios = {
    {"three new parts number in list order",
     {{gate("X1"), gate("X2"), gate("X3")}},
     0,
     {},
     0,
     {{"X1", "U1:-"}, {"X2", "U2:-"}, {"X3", "U3:-"}},
     {}},
    {"each page starts at its own hundred",
     {{gate("X1")}, {gate("X2")}, {gate("X3"), gate("X4")}},
     0,
     {1, 0, 100},
     0,
     {{"X1", "U1:-"}, {"X2", "U101:-"}, {"X3", "U201:-"}, {"X4", "U202:-"}},
     {}},
    {"a kept reference and a new one",
     {{gate("X1", {{"PKGREF", "U7"}}), gate("X2")}},
     0,
     {},
     0,
     {{"X1", "U7:-"}, {"X2", "U1:-"}},
     {}},
    {"one reference twice fails the run",
     {{gate("X1", {{"PKGREF", "U7"}}), gate("X2", {{"PKGREF", "U7"}}), gate("X3")}},
     0,
     {},
     msgDuplicateRefdes,
     {{"X1", "U7:-"}, {"X2", "U7:-"}, {"X3", "-:-"}},
     {{msgDuplicateRefdes, 1}}},
    {"gates fill a package before the next opens",
     {{gate("X1", quad({{"GATE", "C"}})), gate("X2", quad()), gate("X3", quad()), gate("X4", quad()),
       gate("X5", quad())}},
     0,
     {},
     0,
     {{"X1", "U1:C"}, {"X2", "U1:A"}, {"X3", "U1:B"}, {"X4", "U1:D"}, {"X5", "U2:A"}},
     {}},
    {"a numbered part without gate takes its package's next gate",
     {{gate("X1", quad({{"PKGREF", "U5"}})), gate("X2", quad({{"PKGREF", "U5"}, {"GATE", "A"}}))}},
     0,
     {},
     0,
     {{"X1", "U5:B"}, {"X2", "U5:A"}},
     {}},
    {"a part after a numbered one starts from no number",
     {{gate("X1", quad({{"PKGREF", "U5"}, {"GATE", "A"}})), gate("X2", quad({{"PKGREF", "U5"}})),
       gate("X3", quad({{"GATE", "A"}}))}},
     0,
     {},
     0,
     {{"X1", "U5:A"}, {"X2", "U5:B"}, {"X3", "U1:A"}},
     {}},
    {"a full package has no gate left",
     {{gate("X1", quad({{"PKGREF", "U5"}, {"GATE", "A"}})), gate("X2", quad({{"PKGREF", "U5"}, {"GATE", "B"}})),
       gate("X3", quad({{"PKGREF", "U5"}, {"GATE", "C"}})), gate("X4", quad({{"PKGREF", "U5"}, {"GATE", "D"}})),
       gate("X5", quad({{"PKGREF", "U5"}}))}},
     0,
     {},
     msgDuplicateGate,
     {{"X1", "U5:A"}, {"X5", "U5:-"}},
     {{msgDuplicateGate, 1}}},
    {"one gate twice is reported",
     {{gate("X1", quad({{"PKGREF", "U5"}, {"GATE", "A"}})), gate("X2", quad({{"PKGREF", "U5"}, {"GATE", "A"}}))}},
     0,
     {},
     0,
     {{"X1", "U5:A"}, {"X2", "U5:A"}},
     {{msgDuplicateGate, 1}}},
    {"each gate type fills its own gates",
     {{gate("X1", mixed({{"GATETYPE", "INV"}})), gate("X2", mixed({{"GATETYPE", "NAND"}})),
       gate("X3", mixed({{"GATETYPE", "INV"}}))}},
     0,
     {},
     0,
     {{"X1", "U1:C"}, {"X2", "U1:A"}, {"X3", "U1:D"}},
     {}},
    {"a package of two gate types needs the part's gate type",
     {{gate("X1", mixed({})), gate("X2")}},
     0,
     {},
     msgNoGateType,
     {{"X1", "-:-"}, {"X2", "-:-"}},
     {{msgNoGateType, 1}}},
    {"a gate of another gate type is reported",
     {{gate("X1", mixed({{"GATETYPE", "INV"}, {"GATE", "A"}}))}},
     0,
     {},
     0,
     {{"X1", "U1:A"}},
     {{msgImproperGateType, 1}}},
    {"a free gate of a package read from another library",
     {{gate("X1", quad({{"PKGREF", "U1"}, {"GATE", "A"}})), gate("X2", quad({{"OTHERLIB", "1"}}))}},
     0,
     {},
     0,
     {{"X1", "U1:A"}, {"X2", "U1:B"}},
     {{msgDifferentPackages, 1}}},
    {"renumbering ignores every reference",
     {{gate("X1", {{"PKGREF", "U7"}}), gate("X2", {{"PKGREF", "U3"}})}},
     2,
     {},
     0,
     {{"X1", "U1:-"}, {"X2", "U2:-"}},
     {}},
    {"a symbol without reference prefix stays unpackaged",
     {{{"R", "R1", {"N1", "N2"}, {{"PART", "1k"}, {"TAG", "R1"}}}, gate("X1")}},
     0,
     {},
     0,
     {{"R1", "-:-"}, {"X1", "U1:-"}},
     {{msgNoSymbolRef, 1}}},
    {"a reference of digits only",
     {{gate("X1", {{"PKGREF", "77"}}), gate("X2")}},
     0,
     {},
     0,
     {{"X1", "77:-"}, {"X2", "U1:-"}},
     {{msgNoAlphaBase, 1}}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// scenario. Without it a failing row would be printed as raw bytes instead of by its name.
void PrintTo(const scenario& s, std::ostream* os) { *os << s.name; }

// The fixture serves both the table and the single tests below. GetParam may be called only from
// TEST_P, because a TEST_F run has no row set.
class Packager : public nltest::simRunTest, public ::testing::WithParamInterface<scenario> {
protected:
    Packager() : simRunTest("packager") {}

    // The design's symbols: "L" has the reference prefix "U?". The PKGREF and GATE drawn on the
    // parts are the user's (marked fixed); the values of earlier runs stay as they were.
    static void prepare(nlgen::openedDesign& d) {
        // The prefix is set on the symbol in memory, so every opened design needs it again before
        // packaging. The cast is unchecked and relies on the design having a symbol "L", which
        // holds as each packaged design contains at least one gate().
        static_cast<modeltest::testSymbol*>(d.document().findSymbol("L"))->addDefault("REFDES", "U?");
        // Instance attributes are passed over because they hold what an earlier run assigned.
        // Marking them fixed would turn those results into the user's own values, and the
        // second-run test would no longer show that the packager keeps its own.
        eachPart(d.document(), [](part& p) {
            for (int id : {ATTR_PKGREF, ATTR_GATE})
                if (attribute* a = p.attributes->findById(id); a && !a->isInstanceAttribute())
                    part::setAttributeFlag(a, ATTR_FIXED);
        });
    }
    template <class F>
    static void eachPart(schematic& doc, F f) {
        // Pages count from 1, and each is loaded before its part list is walked. A failed ASSERT
        // leaves only this helper: the test is marked failed, but the caller goes on with the
        // parts visited so far.
        for (int n = 1; n <= doc.pageCount(); ++n) {
            page* pg = nullptr;
            ASSERT_EQ(doc.loadPage(n, &pg), 0);
            partiter parts(&pg->parts);
            for (part* p = parts.first(); p; p = parts.next()) f(*p);
        }
    }
    // Every part's "PKGREF:GATE" as the design file holds them, by the REFDES the fixture gave
    // it (its TAG: the REFDES itself follows the package reference).
    std::map<std::string, std::string> readBack(const std::string& file) {
        // A newly opened design is used so that the values come from the saved file and not from
        // the objects the packager changed in memory.
        nlgen::openedDesign d;
        EXPECT_EQ(d.open(file), 0);
        std::map<std::string, std::string> out;
        eachPart(d.document(), [&](part& p) {
            auto value = [&](int id) {
                // A missing attribute, a null value and an empty one all read as "-", so the table
                // cannot tell them apart.
                const attribute* a = p.attributes->findById(id);
                return a && a->value && *a->value ? std::string(a->value) : std::string("-");
            };
            const attribute* r = p.attributes->findByName("TAG");
            // Parts without a TAG share the key "?", where a later one replaces an earlier one;
            // the block X1 is such a part. Parts to be checked therefore need different tags.
            out[r && r->value ? r->value : "?"] = value(ATTR_PKGREF) + ":" + value(ATTR_GATE);
        });
        return out;
    }
    // Packages the design in the file and saves it: the result.
    unsigned package(const std::string& file, int mode, const packagingSettings& settings) {
        nlgen::openedDesign d;
        // An error on opening is returned as the result, so it shows up as a mismatch with the
        // expected one.
        if (const int rc = d.open(file)) return static_cast<unsigned>(rc);
        // The prefix and the fixed marks must be in place before packageDesign reads the parts.
        // Without the prefix a part has no reference pattern, and without the marks a drawn PKGREF
        // would not count as the user's.
        prepare(d);
        quadDesign design(d.document());
        tool.name = "LARKSPAN";
        const unsigned r = packageDesign(design, mode, &tool, shell, settings);
        // The design is saved whatever the result was, since failing scenarios are read back too:
        // after the duplicate U7, the file must show X3 still as "-:-".
        EXPECT_EQ(d.document().save(file.c_str()), 0);
        return r;
    }
};

TEST_P(Packager, Scenario) {
    const scenario& s = GetParam();
    const std::string file = sandbox / "design.sch";
    ASSERT_EQ(nlgen::writeDesign(file, s.pages), 0);
    EXPECT_EQ(package(file, s.mode, s.settings), static_cast<unsigned>(s.result));
    const auto got = readBack(file);
    // The lookup is asserted before the iterator is used, so a part missing from the file ends the
    // test with its name instead of reading past the map's end.
    for (const auto& [refdes, value] : s.expected) {
        auto at = got.find(refdes);
        ASSERT_NE(at, got.end()) << refdes;
        EXPECT_EQ(at->second, value) << refdes;
    }
    for (const auto& [number, times] : s.messages)
        EXPECT_EQ(capture.count(static_cast<unsigned>(number)), times) << number;
    // The text names the later part first, each with its own library. The names X2 and X1 are
    // written out here, so another row giving this message would need the same parts and
    // libraries.
    for (const auto& m : capture.messages)
        if (m.number == msgDifferentPackages)
            EXPECT_EQ(m.text,
                      "Part 'X2' and 'X1' are both '7400's but use different package definions (other.plb and "
                      "quad.plb)");
    if (s.messages.empty())
        for (const auto& m : capture.messages) ADD_FAILURE() << m.number << " " << m.text;
}

// GoogleTest accepts only letters, digits and underscores in these names, so "the part's gate
// type" becomes "the_part_s_gate_type". The cast is needed because isalnum is undefined for
// negative char values.
INSTANTIATE_TEST_SUITE_P(Table, Packager, ::testing::ValuesIn(scenarios), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

// Packaging what was packaged keeps every result and writes the same design again.
// A design with a block packages: the packager opens the block's schematic for its parts.
TEST_F(Packager, ADesignWithABlockIsPackaged) {
    // The ports IN and OUT of pblk.sch carry the names of the block's pins, and the file lies in
    // the sandbox beside the design that uses it. The zero count of msgCannotFindSubschematic
    // below shows that it was found; R1 inside it takes no number from X2, which still gets U1.
    nlgen::defineBlockSymbol("PBLK", {"IN", "OUT"}, "pblk.sch");
    ASSERT_EQ(nlgen::writeDesign(
                  sandbox / "pblk.sch",
                  {{{"PORT", "IN", {}, {}}, {"PORT", "OUT", {}, {}}, {"R", "R1", {"IN", "OUT"}, {{"PART", "1k"}}}}}),
              0);
    const std::string file = sandbox / "design.sch";
    ASSERT_EQ(nlgen::writeDesign(file, {{{"PBLK", "X1", {"A", "B"}, {}}, gate("X2")}}), 0);
    EXPECT_EQ(package(file, 0, {}), 0u);
    EXPECT_EQ(capture.count(msgCannotFindSubschematic), 0);
    EXPECT_EQ(readBack(file)["X2"], "U1:-");
}

TEST_F(Packager, ASecondRunChangesNothing) {
    const std::string file = sandbox / "design.sch";
    // This row mixes one gate fixed by the user with four assigned ones, so the second run meets
    // both kinds.
    ASSERT_EQ(nlgen::writeDesign(file, scenarios[4].pages), 0);
    ASSERT_EQ(package(file, 0, {}), 0u);
    const std::string first = sandbox.read("design.sch");
    const auto values = readBack(file);
    ASSERT_EQ(package(file, 0, {}), 0u);
    EXPECT_EQ(readBack(file), values);
    // Comparing the bytes also catches what the map of values hides, such as attributes written
    // twice or in another order.
    EXPECT_EQ(sandbox.read("design.sch"), first);
}

// Reference patterns and numbers as the modes read them, on copies of one collected record.
TEST_F(Packager, ReferencePatternsAndNumbers) {
    const std::string file = sandbox / "design.sch";
    ASSERT_EQ(nlgen::writeDesign(file, {{gate("X1")}}), 0);
    nlgen::openedDesign d;
    ASSERT_EQ(d.open(file), 0);
    prepare(d);
    connCtx ctx;
    tool.type = toolPackager;
    ASSERT_EQ(collect(d.design(), ctx), 0);
    ASSERT_FALSE(ctx.parts.records.empty());
    struct row {
        int mode;
        const char* symref;
        const char* pkgref;
        int result;
        const char* pattern;
        long number;
        const char* refnum;
    };
    // In "U12?3B" the digits around the question mark are dropped, so U7B gives the pattern "U?B"
    // and the number 7. A reference with another base wins over the symbol: IC4 gives "IC" and 4.
    // "J" has no place for a number and is reported as fixed, yet its pattern is returned; the
    // number is -1 while the stored refnum is "0". Mode 2 does not look at PKGREF, so U7 gives no
    // number there, and an empty SYMREF is then an error.
    const std::vector<row> rows = {
        {0, "U?", "U7", 0, "U?", 7, "7"},
        {0, "U12?3B", "U7B", 0, "U?B", 7, "7"},
        {0, "U?", "", 0, "U?", -1, ""},
        {0, "U?", "IC4", 0, "IC", 4, "4"},
        {0, "U?", "u", 0, "U?", -1, ""},
        {0, "J", "", msgFixedReference, "J", -1, "0"},
        {0, "U?", "77", msgBadReference, "", -1, ""},
        {0, "", "", msgBadReference, "", -1, ""},
        {1, "U?", "", 0, "U?", -1, ""},
        {1, "U?", "U3", 0, "U?", 3, "3"},
        {2, "U?", "U7", 0, "U?", -1, ""},
        {2, "", "U7", msgBadReference, "", -1, ""},
    };
    for (const row& r : rows) {
        // Each row works on its own copy, because parseReference stores its answer in the record
        // and the next row would otherwise get the answer of this one.
        nlPartRec rec(*ctx.parts.records.front());
        rec.setAttr("SYMREF", r.symref);
        rec.setAttr("PKGREF", r.pkgref);
        // With no extra pairs left, the first call has to parse, and the size check below counts
        // only what parseReference added.
        rec.extraPairs.clear();
        std::string pattern;
        // No row expects 0, so a call that leaves the number unset is noticed.
        long number = 0;
        const std::string what = std::to_string(r.mode) + " " + r.symref + " " + r.pkgref;
        EXPECT_EQ(parseReference(r.mode, rec, pattern, number), r.result) << what;
        EXPECT_EQ(pattern, r.pattern) << what;
        EXPECT_EQ(number, r.number) << what;
        // A later call answers from what the first stored.
        EXPECT_EQ(parseReference(r.mode, rec, pattern, number), r.result) << what;
        EXPECT_EQ(number, r.number) << what;
        // Still two pairs after two calls: the second one must not store its answer again.
        EXPECT_EQ(rec.extraPairs.size(), 2u) << what;
        for (const nlPair& p : rec.extraPairs)
            if (p.name == "refnum") EXPECT_EQ(p.value, r.refnum) << what;
    }
}

}  // namespace
