// The subcircuit header scanner, the cursor's questions and group walk, and the templates made
// from a subcircuit's terminals and parameters.
#include "editor/symbols/wizards/subckthdr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/sandbox.h"

namespace {

// Turns netlist text into a list of subcircuit headers and checks what is read out of them. The
// tests pass text through scanned(), which returns the headers by value, so they outlive the
// library object; a subcktCursor then works on that vector by pointer, and the vector must stay
// alive while the cursor is used. Later tests walk the headers in groups of equal terminals, split
// them by which have symbols, and build TEMPLATE lines from terminal rows and header parameters.
std::vector<std::string> scanned(const std::string& text) {
    subcktLibrary lib;
    lib.scanText(text);
    return lib.headers();
}

// One header text with the answers a cursor should give for it.
struct headerCase {
    const char* what;
    const char* text;
    const char* name;
    // Counts required and optional terminals together: REG has IN, OUT and VDD, so 3, of which one
    // is optional.
    int terminals;
    int optional;
    // The terminals joined by single blanks, with '>' before each optional one and its "=net" part
    // kept.
    const char* marked;
};

// Terminals end at PARAMS: or TEXT:, and a ';' cuts the rest of its line. In X1 the '+' line still
// continues the header across the comment line, giving P Q R S. In R2 the second OPTIONAL: is
// dropped and not taken as a terminal, so A, B and C make 3.
TEST(SubcktHeader, ScannedHeadersAnswerNameTerminalsAndOptionals) {
    const headerCase cases[] = {
        {"upper-case keyword", ".SUBCKT OPAMP IN+ IN- OUT VCC VEE\nR1 IN+ 0 1k\n.ENDS\n", "OPAMP", 5, 0,
         "IN+ IN- OUT VCC VEE"},
        {"continuation after a comment line", ".subckt X1 P Q\n* between\n+ R S ; comment\nR1 P Q 1\n.ends\n", "X1", 4,
         0, "P Q R S"},
        {"optional terminal and parameter",
         ".subckt REG IN OUT OPTIONAL: VDD=$G_DPWR PARAMS: V = 5\nR1 IN OUT 1\n.ends\n", "REG", 3, 1,
         "IN OUT >VDD=$G_DPWR"},
        {"comment cut on the header line", ".subckt C1 A B ; C D\n\n; note\nR1 A B 1\n.ends C1\n", "C1", 2, 0, "A B"},
        {"a repeated optional keyword", ".subckt R2 A OPTIONAL: B optional: C=0\nR A B 1\n.ends\n", "R2", 3, 2,
         "A >B >C=0"},
        {"text parameters end the terminals", ".subckt T A B TEXT: F=x\nR A B 1\n.ends\n", "T", 2, 0, "A B"},
        {"tabs and carriage returns", ".subckt\tW\tA\tB\r\n+\tC\r\nR A B 1\r\n.ends\r\n", "W", 3, 0, "A B C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto headers = scanned(c.text);
        ASSERT_EQ(headers.size(), 1u);
        // Without an index the cursor stands on the first header.
        subcktCursor cur(&headers);
        EXPECT_TRUE(cur.valid());
        EXPECT_EQ(cur.name(), c.name);
        EXPECT_EQ(cur.terminalCount(), c.terminals);
        EXPECT_EQ(cur.optionalCount(), c.optional);
        EXPECT_EQ(cur.terminalText(true), c.marked);
    }
}

// Closing up "V = 5" to "V=5" makes each parameter one word. A header with a '*' anywhere is left
// as written, so "K = {2*X}" keeps its blanks.
TEST(SubcktHeader, BlanksAroundEqualsGoUnlessTheHeaderHoldsAStar) {
    auto plain = scanned(".subckt REG IN OUT PARAMS: V = 5 R  =  1k\nR1 IN OUT 1\n.ends\n");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_NE(plain[0].find("V=5 R=1k"), std::string::npos) << plain[0];
    auto star = scanned(".subckt G A B PARAMS: K = {2*X}\nR1 A B 1\n.ends\n");
    ASSERT_EQ(star.size(), 1u);
    EXPECT_NE(star[0].find("K = {2*X}"), std::string::npos) << star[0];
}

// A header is listed only once a further line that neither continues it nor is a comment has
// followed, so LAST on the final line and a header running to the end are left out, while E,
// closed by .ends at once, is listed. The keyword must start in the first column. After a header
// the lines up to .ends are body, which hides INNER. Skipping a .model must stop before a .subckt,
// or NEXT would be swallowed.
TEST(SubcktHeader, StatementsThatAreNotListed) {
    struct {
        const char* what;
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"a .subckt on the last line", ".subckt A X Y\nR X Y 1\n.ends\n.subckt LAST P Q", {"A"}},
        {"a .subckt whose header runs to the end", ".subckt A X Y\n+ Z\n* c\n", {}},
        {"a .model with continuations before a .subckt",
         ".model D1 D(IS=1e-14\n+ RS=1\n* note\n\n+ N=1)\n.subckt AFTER A B\nR A B 1\n.ends\n",
         {"AFTER"}},
        {"a .model whose continuation stops at a .subckt",
         ".MODEL Q1 NPN(BF=100)\n.SUBCKT NEXT A B C\nR A B 1\n.ENDS\n",
         {"NEXT"}},
        {"indented statements are passed over",
         " .subckt IND A B\nR A B 1\n.ends\n.subckt OK A\nR A 0 1\n.ends\n",
         {"OK"}},
        {"body lines are not read as headers", ".subckt OUTER A B\n.subckt INNER C\n.ends\n", {"OUTER"}},
        {"a header ended by .ends at once", ".subckt E A B\n.ends\n.subckt F C\nR C 0 1\n.ends\n", {"E", "F"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto headers = scanned(c.text);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < headers.size(); ++i) names.push_back(subcktCursor(&headers, i).name());
        // Comparing whole lists catches an extra header as well as a lost one, and the order of
        // the file.
        EXPECT_EQ(names, c.names);
    }
}

TEST(SubcktHeader, LongHeadersAndLinesAreReadWhole) {
    // A header far beyond a kilobyte, built from one physical line and many continuations.
    std::string text = ".subckt BIG";
    std::string expected;
    // The first physical line carries N0 to N399 and grows to about 1,900 characters.
    for (int i = 0; i < 400; ++i) {
        text += " N" + std::to_string(i);
        expected += (i ? " N" : "N") + std::to_string(i);
    }
    text += "\n";
    // Each continuation adds one terminal; its '+' must vanish and leave a single blank between
    // names.
    for (int i = 400; i < 800; ++i) {
        text += "+ N" + std::to_string(i) + "\n";
        expected += " N" + std::to_string(i);
    }
    text += "R1 N0 N1 1\n.ends\n";
    auto headers = scanned(text);
    ASSERT_EQ(headers.size(), 1u);
    subcktCursor cur(&headers);
    // 400 names from the first line and 400 from the continuations.
    EXPECT_EQ(cur.terminalCount(), 800);
    EXPECT_EQ(cur.terminalText(false), expected);
    // A name longer than any line buffer comes back whole.
    std::string longName(5000, 'N');
    headers = scanned(".subckt " + longName + " A\nR A 0 1\n.ends\n");
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(subcktCursor(&headers).name(), longName);
}

TEST(SubcktHeader, ScanReadsTheFileAndAMissingFileGivesNothing) {
    testsupport::Sandbox box;
    const std::string path = box.file("models.lib", "* models\n.subckt ONE A B\nR A B 1\n.ends\n");
    // The constructor given a path scans the file itself: the headers are there without a call of
    // scan().
    subcktLibrary lib(path);
    EXPECT_EQ(lib.path(), path);
    ASSERT_EQ(lib.headers().size(), 1u);
    subcktLibrary missing(box / "none.lib");
    // A file that cannot be read is reported by the return value, and the list stays empty.
    EXPECT_FALSE(missing.scan());
    EXPECT_TRUE(missing.headers().empty());
}

// G1 and G4 have the same terminals, G3 as many but with other names, G2 one more. That separates
// grouping by names from grouping by count alone.
const char* const groupLibrary =
    ".subckt G1 P Q\nR P Q 1\n.ends\n"
    ".subckt G2 P Q R\nR P Q 1\n.ends\n"
    ".subckt G3 X Y\nR X Y 1\n.ends\n"
    ".subckt G4 P Q\nR P Q 1\n.ends\n";

// G2 stands before G3 in the file but comes last, since three terminals sort after two. Among the
// groups of two, P Q comes first because G1 precedes G3.
TEST(SubcktHeader, GroupsComeByCountThenFirstOccurrenceMembersInFileOrder) {
    auto headers = scanned(groupLibrary);
    ASSERT_EQ(headers.size(), 4u);
    subcktCursor cur(&headers);
    std::vector<std::vector<std::string>> groups;
    // The value of one group is handed back to nextGroup to reach the next, and 0 ends the walk.
    for (int c = cur.firstGroup(); c; c = cur.nextGroup(c)) {
        subcktCursor member = cur;  // a copy walks on its own
        // The walk moves before it answers, so the member it starts on has to be taken first.
        std::vector<std::string> names{member.name()};
        while (member.nextInGroup()) names.push_back(member.name());
        groups.push_back(names);
    }
    const std::vector<std::vector<std::string>> expected{{"G1", "G4"}, {"G3"}, {"G2"}};
    EXPECT_EQ(groups, expected);
}

TEST(SubcktHeader, CountsFindAndNoGroups) {
    auto headers = scanned(groupLibrary);
    // Starts on G4, the last header and the last member of its group.
    subcktCursor cur(&headers, 3);
    // findCount gives the smallest terminal count that is not below its argument, or 0: the
    // library has counts 2 and 3, so 0 gives 2, 3 gives 3, and 4 gives 0.
    EXPECT_EQ(cur.findCount(0), 2);
    EXPECT_EQ(cur.findCount(3), 3);
    EXPECT_EQ(cur.findCount(4), 0);
    EXPECT_EQ(cur.position(), 3u);  // counting does not move
    // No later header shares P Q; the cursor answers 0 and stays where it was.
    EXPECT_EQ(cur.nextInGroup(), 0);
    EXPECT_EQ(cur.position(), 3u);
    EXPECT_EQ(cur.find("opamp"), nullptr);
    ASSERT_NE(cur.find("G3"), nullptr);
    // A find that succeeds moves the cursor, here from G4 to G3 at index 2.
    EXPECT_EQ(cur.position(), 2u);
    EXPECT_EQ(cur.find("g3"), nullptr);  // exact

    // One header without terminals and one line that is no header: neither makes a group.
    std::vector<std::string> none{".subckt NOTERM\n", "* not a header P Q\n"};
    subcktCursor empty(&none);
    EXPECT_EQ(empty.firstGroup(), 0);
    subcktCursor invalid(&none, 1);
    EXPECT_FALSE(invalid.valid());
    // On an entry that is no header the cursor answers with 0 and an empty text, so a caller need
    // not test valid() before these two.
    EXPECT_EQ(invalid.terminalCount(), 0);
    EXPECT_EQ(invalid.terminalText(true), "");
}

TEST(SubcktHeader, WorkingListLeavesOutSymbolsAndWithSymbolsTakesEachNameOnce) {
    subcktLibrary lib;
    lib.scanText(groupLibrary);
    // Case is ignored here, so "g1" takes out G1, unlike find(). The result is a reference, so lib
    // has to outlive it.
    auto& left = lib.withoutSymbols({"g1", "G3"});
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(subcktCursor(&left, 0).name(), "G2");
    EXPECT_EQ(subcktCursor(&left, 1).name(), "G4");
    std::vector<std::string> out{"kept"};
    lib.withSymbols({"G4", "g4", "G4", "NONE"}, out);
    // "kept" was there before, so four names added a single entry: the three spellings of G4 count
    // once and NONE matches nothing.
    ASSERT_EQ(out.size(), 2u);  // "g4" names the same subcircuit: it is listed once
    EXPECT_EQ(subcktCursor(&out, 1).name(), "G4");
}

// A row is a terminal, a tab and the pin matched to it. The template names the pins, not the
// terminals, in the order of the rows. A '>' row adds its pin to hiddenPins with the net after
// '=': VDD=$G_DPWR gives VCC that net, and GND without '=' gives VSS an empty one.
TEST(SubcktTemplate, RowsGivePinsInTerminalOrderAndHiddenPinNets) {
    const std::vector<std::string> rows{"IN\tA", "OUT\tY", ">VDD=$G_DPWR\t>VCC", ">GND\t>VSS"};
    auto t = buildSubcktTemplate(rows);
    EXPECT_EQ(t.text, "X^@REFDES %A %Y %VCC %VSS @MODEL");
    EXPECT_EQ(t.matched, 4);
    const std::vector<std::pair<std::string, std::string>> hidden{{"VCC", "$G_DPWR"}, {"VSS", ""}};
    EXPECT_EQ(t.hiddenPins, hidden);
    // OUT has no pin yet, so it is neither counted nor written into the template.
    auto partial = buildSubcktTemplate({"IN\tA", "OUT"});
    EXPECT_EQ(partial.matched, 1);
    EXPECT_EQ(partial.text, "X^@REFDES %A @MODEL");
}

// Each parameter becomes ?NAME|NAME=@NAME||NAME=default| after PARAMS:, with F0=1k filling in as
// ?F0|F0=@F0||F0=1k|.
TEST(SubcktTemplate, ParametersPassedThroughTheTemplate) {
    const std::string filt = ".subckt FILT IN OUT PARAMS: F0=1k Q=0.7\n";
    auto r = addSubcktParams("X^@REFDES %IN %OUT @MODEL", &filt);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.templateText, "X^@REFDES %IN %OUT @MODEL PARAMS: ?F0|F0=@F0||F0=1k| ?Q|Q=@Q||Q=0.7|");
    const std::vector<std::pair<std::string, std::string>> params{{"F0", "1k"}, {"Q", "0.7"}};
    EXPECT_EQ(r.params, params);
    EXPECT_TRUE(r.skipped.empty());

    // "A|B=1" is skipped because '|' is the separator of the template's own syntax. The TEXT:
    // entry is not passed on, and C= has no net, so it is absent from optionalNets.
    const std::string piped = ".subckt P A B OPTIONAL: VDD=$G_DPWR C= params: A|B=1 G=2 TEXT: T=x\n";
    r = addSubcktParams("X^@REFDES %A %B @model trailing", &piped);
    // @model is found in any case and written back as @MODEL; the text after it is dropped.
    EXPECT_EQ(r.templateText, "X^@REFDES %A %B @MODEL PARAMS: ?G|G=@G||G=2|");
    EXPECT_EQ(r.skipped, std::vector<std::string>{"A|B=1"});
    const std::vector<std::pair<std::string, std::string>> nets{{"VDD", "$G_DPWR"}};
    EXPECT_EQ(r.optionalNets, nets);

    // Without @MODEL there is no place to attach parameters: the template comes back unchanged and
    // params stays empty, although the header has two.
    r = addSubcktParams("X^@REFDES %A", &filt);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.templateText, "X^@REFDES %A");
    EXPECT_TRUE(r.params.empty());
    // A null header means nothing is known of the subcircuit, and the template is left as it is.
    r = addSubcktParams("X^@REFDES %A @MODEL", nullptr);
    EXPECT_EQ(r.templateText, "X^@REFDES %A @MODEL");
}

}  // namespace
