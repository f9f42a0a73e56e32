/*
 * Checks the text helpers that quote file names on library statements and break long netlist
 * lines. In-memory helpers are run on strings directly, while the ones that write to a zfile go
 * through written(), which returns the text that reached the sandbox file. The expected strings
 * are spelled out in full, so a shift of one column, a lost blank or a second newline fails a
 * test.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/foundation/zfile.h"
#include "editor/netlist/libraryline.h"
#include "testsupport/sandbox.h"

namespace {

class LibraryLineTest : public testsupport::SandboxTest {
protected:
    // Runs the callable on a newly opened out.cir and returns the file's text. The inner scope
    // matters: the file must be closed before it is read back, and both the callable and close()
    // must give 0.
    template <typename Write>
    std::string written(Write write) {
        const std::string path = sandbox / "out.cir";
        {
            zfile file(pathName(path), "w");
            EXPECT_EQ(write(file), 0);
            EXPECT_EQ(file.close(), 0);
        }
        return testsupport::readFile(path);
    }
};

// The string is edited in place: outer blanks go, but the gap after the keyword and a final
// newline stay. A keyword with no name is left alone and gives false. The .TRAN row shows that
// quoting does not look at the keyword, so a caller has to ask isLibraryLine first.
TEST_F(LibraryLineTest, QuotingAndRecognition) {
    struct Case {
        const char* in;
        bool library;
        bool quotable;
        const char* out;
    } cases[] = {
        {"  .lib nom.lib\t", true, true, ".lib \"nom.lib\""},
        {".INC   my file.inc\n", true, true, ".INC   \"my file.inc\"\n"},
        {".STMLIB \"a b.stl\"", true, true, ".STMLIB \"a b.stl\""},
        {".lib", true, false, ".lib"},
        {".TRAN 1ns 10ns", false, true, ".TRAN \"1ns 10ns\""},
        {".library x", true, true, ".library \"x\""},
    };
    for (const Case& c : cases) {
        std::string line = c.in;
        EXPECT_EQ(isLibraryLine(line), c.library) << c.in;
        EXPECT_EQ(quoteLibraryFile(line), c.quotable) << c.in;
        EXPECT_EQ(line, c.out) << c.in;
    }
}

// Where a line breaks: before a blank, TAB or "{" whose word would pass column 78, counted from
// the line's start (a "\n" starts a line, a "\r" is a column); appended after what the text
// holds already.
TEST_F(LibraryLineTest, WrapBreaksBeforeTheWordThatPassesColumn78) {
    // Columns count from 0, so 79 characters still fit: 70 A's, a blank and 8 B's stay whole,
    // while 9 B's make 80 and break. The blank moves down with its word, hence the two blanks
    // after "+".
    const std::string a70(70, 'A'), a75(75, 'A'), a76(76, 'A'), a77(77, 'A'), a78(78, 'A');
    struct row {
        std::string text, expected;
    } rows[] = {
        {"", "\n"},
        {"abc\n", "abc\n"},
        {"X\n" + std::string(80, 'a'), "X\n" + std::string(80, 'a') + "\n"},
        {a70 + " " + std::string(8, 'B'), a70 + " " + std::string(8, 'B') + "\n"},
        {a70 + " " + std::string(9, 'B'), a70 + "\n+  " + std::string(9, 'B') + "\n"},
        {a75 + "{x+yyyy}", a75 + "\n+ {x+yyyy}\n"},
        {a78 + "\tB", a78 + "\n+ \tB\n"},
        {a77 + "\tB", a77 + "\tB\n"},  // 79 columns: whole
        {a78 + "{", a78 + "{\n"},
        {a78 + " " + std::string(77, 'B') + " C", a78 + "\n+  " + std::string(77, 'B') + "\n+  C\n"},
        {a76 + "\n" + std::string(76, 'B') + " CC", a76 + "\n" + std::string(76, 'B') + " CC\n"},
        {a77 + "\r BB", a77 + "\r\n+  BB\n"},
        {"R1  N1 N2 1k", "R1  N1 N2 1k\n"},
    };
    for (const row& r : rows) {
        std::string out = "kept\n";
        appendWrappedText(out, r.text);
        EXPECT_EQ(out, "kept\n" + r.expected) << r.text;
    }
}

TEST_F(LibraryLineTest, LongLinesWrapAndLongNamesSplit) {
    // Words after column 78 go to "+ " lines (whose "+ " is not counted).
    std::string text = ".PROBE";
    for (int i = 0; i < 20; ++i) text += " V(NODE" + std::to_string(i) + ")";
    // The first line holds 6 characters plus eight words of 9 with their blank, 78 in all; a ninth
    // word would make 87.
    const std::string wrapped = written([&](zfile& f) { return writeWrapped(f, text); });
    EXPECT_EQ(wrapped,
              ".PROBE V(NODE0) V(NODE1) V(NODE2) V(NODE3) V(NODE4) V(NODE5) V(NODE6) V(NODE7)\n"
              "+  V(NODE8) V(NODE9) V(NODE10) V(NODE11) V(NODE12) V(NODE13) V(NODE14) V(NODE15)\n"
              "+  V(NODE16) V(NODE17) V(NODE18) V(NODE19)\n");

    // A 300-character include: pieces of 132 characters, each quoted.
    const std::string name = "/" + std::string(290, 'd') + ".inc";
    const std::string out = written([&](zfile& f) { return writeIncludeLine(f, name); });
    std::string joined;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t end = out.find('\n', at);
        const std::string physical = out.substr(at, end - at);
        EXPECT_LE(physical.size(), 132u);
        EXPECT_EQ(physical.back(), '"');
        joined += physical;
        at = end + 1;
    }
    EXPECT_EQ(out.substr(0, 132), ".INC \"/" + std::string(124, 'd') + "\"");
    EXPECT_EQ(out.substr(132, 5), "\n+ \"d");
    // The pieces put together give the name back.
    std::string rebuilt;
    // Takes the text between each pair of quotes and skips what lies between pairs, the .INC and
    // the "+ " prefixes.
    for (std::size_t q = joined.find('"'); q != std::string::npos;) {
        std::size_t e = joined.find('"', q + 1);
        rebuilt += joined.substr(q + 1, e - q - 1);
        q = joined.find('"', e + 1);
    }
    EXPECT_EQ(rebuilt, name);

    // A plain library line is quoted; another line is wrapped.
    EXPECT_EQ(written([](zfile& f) { return writeLibraryLine(f, ".lib nom.lib\n"); }), ".lib \"nom.lib\"\n");
    // This text comes without a newline and gets one; the library line above brings its own and
    // gets no second.
    EXPECT_EQ(written([](zfile& f) { return writeLibraryLine(f, ".OPTIONS LIST"); }), ".OPTIONS LIST\n");
}

}  // namespace
