/*
 * Expands templates against a fake part and compares the text, the status and the messages
 * reported on the way. A test gives the part attributes, and where needed a parent block and a
 * path, then calls the fixture's expand; the recorder meanwhile collects what the netlist reporter
 * is told. Part and recorder keep their contents between calls within one test, so rows that count
 * messages or need other attributes clear them first. Pin references such as %1 stay as they are
 * at this stage.
 */
#include "editor/netlist/templateexpand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/netlist/tests/templatefake.h"
#include "testsupport/sandbox.h"

namespace {

class TemplateExpand : public testsupport::SandboxTest {
protected:
    messageRecorder recorder;
    fakePart part;

    std::string expand(const std::string& tmpl, int* status = nullptr, std::size_t size = 4096,
                       const templateValueMap* map = nullptr) {
        std::string out;
        const int st = expandTemplate(part, tmpl, out, size, map, false);
        if (status) *status = st;
        return out;
    }
};

// The ^ operator becomes "!" followed by the part's path, which brings its own closing dot: an
// empty path gives "R!R1", the path "X1." gives "R!X1.R1".
TEST_F(TemplateExpand, ResistorOnTheTopLevelAndInsideABlock) {
    part.set("REFDES", "R1").set("VALUE", "10k");
    EXPECT_EQ(expand("R^@REFDES %1 %2 @VALUE"), "R!R1 %1 %2 10k");

    fakePart block;
    block.set("REFDES", "X1");
    part.up = &block;
    part.path = "X1.";
    EXPECT_EQ(expand("R^@REFDES %1 %2 @VALUE"), "R!X1.R1 %1 %2 10k");
    // Netlisted hierarchically, or for a layout, the path is left to the subcircuit.
    part.hierarchical = true;
    EXPECT_EQ(expand("R^@REFDES"), "R!R1");
    part.hierarchical = false;
    part.tool = tmplToolLayout;
    EXPECT_EQ(expand("R^@REFDES"), "R!R1");
    EXPECT_TRUE(recorder.messages.empty());
}

// "?" takes its first section when the attribute has a value and its second when it has none; "~"
// does the reverse. "#" without a value also drops everything after it, so "before #NOA|x| rest"
// ends at "before ". "&" without a value gives nothing and no message. The separator is whatever
// follows the name, so "?A,x,,y," works like "?A|x||y|".
TEST_F(TemplateExpand, Operators) {
    part.set("IC", "5").set("A", "x").set("BLANK", "   ").set("EMPTYREF", "&NOTHING");
    struct row {
        const char* tmpl;
        const char* expected;
    } rows[] = {
        {"?IC|IC=@IC|", "IC=5"},
        {"?NOIC|IC=@NOIC|", ""},
        {"?NOIC|a||b|", "b"},
        {"?IC|a||b|", "a"},
        {"~NOIC|a||b|", "a"},
        {"~IC|a||b|", "b"},
        {"~IC|a|", ""},
        {"#NOA|x| rest", ""},
        {"before #NOA|x| rest", "before "},
        {"#A|x| rest", "x rest"},
        {"&A-&NOA-", "x--"},
        {"?BLANK|set||unset|", "unset"},
        {"&BLANK.", "."},
        {"?EMPTYREF|yes||no|", "yes"},  // a value that expands to nothing is still a value
        {"50%", "50%"},
        {"@1 @ x", "@1 @ x"},
        {"%#*D %#A", "%#*D %#A"},   // '#' in pin mode is text
        {"&`A", "x"},               // no value map: the value stands
        {"\"q\\@A\"", "\"q\\x\""},  // a backslash in quotes is text
        {"%a\\b @A", "%a\\b x"},    // and in pin mode
        {"line\\nnext", "line\nnext"},
        {"?A,x,,y,", "x"},
        {"\xc3@A", "\xc3x"},
    };
    for (const row& r : rows) {
        int status = -1;
        EXPECT_EQ(expand(r.tmpl, &status), r.expected) << r.tmpl;
        EXPECT_EQ(status, 0) << r.tmpl;
    }
    EXPECT_TRUE(recorder.messages.empty());
}

// Each fault gives one message, and the text around it is still delivered. A space cannot be a
// separator, so "a ?A x|" loses only the operator and its name. A section left open runs to the
// end: "?A|open" gives "open".
TEST_F(TemplateExpand, MissingAttributeAndSyntaxErrors) {
    part.set("component", "RES").set("A", "x");
    struct row {
        const char* tmpl;
        const char* expected;
        int status;
        // Held apart from the status because the two can differ: a template ending in a backslash
        // returns tmplSyntaxError but reports tmplEndAfterBackslash.
        unsigned message;
        const char* text;
    } rows[] = {
        {"R @MISSING end", "R  end", tmplAttribute, tmplAttribute, "Part RES has no \"MISSING\" attribute"},
        {"?A", "", tmplSyntaxError, tmplSyntaxError, "End of string"},
        {"a ?A x|", "a  x|", tmplSyntaxError, tmplSyntaxError, "Bad separator ' ' (0x20)"},
        {"?A|open", "open", tmplSyntaxError, tmplSyntaxError, "End of string"},
        {"?A|a||b", "b", tmplSyntaxError, tmplSyntaxError, "End of string"},
        {"tail\\", "tail", tmplSyntaxError, tmplEndAfterBackslash, ""},
    };
    for (const row& r : rows) {
        recorder.messages.clear();
        int status = 0;
        EXPECT_EQ(expand(r.tmpl, &status), r.expected) << r.tmpl;
        EXPECT_EQ(status, r.status) << r.tmpl;
        ASSERT_EQ(recorder.messages.size(), 1u) << r.tmpl;
        EXPECT_EQ(recorder.messages[0].number, r.message) << r.tmpl;
        EXPECT_NE(recorder.messages[0].text.find(r.text), std::string::npos) << recorder.messages[0].text;
    }
}

// SELF refers to itself, A and B to each other. Both cycles must end with one message, and the
// rest of the template must still be expanded, which @V shows with "ok".
TEST_F(TemplateExpand, SelfReferenceGivesOneMessage) {
    part.set("SELF", "x@SELF").set("A", "@B").set("B", "@A").set("V", "ok");
    for (const char* tmpl : {"@SELF @V", "@A @V", "?A|yes||no| @V"}) {
        recorder.messages.clear();
        int status = 0;
        const std::string out = expand(tmpl, &status);
        EXPECT_EQ(status, tmplAttribute) << tmpl;
        ASSERT_EQ(recorder.messages.size(), 1u) << tmpl;
        EXPECT_EQ(recorder.messages[0].number, static_cast<unsigned>(tmplAttribute));
        // Cuts out the name the message must mention: in "@SELF @V" the space is at 5, so four
        // characters from position 1 give "SELF"; in "?A|yes||no| @V" the bar at 2 leaves "A".
        const std::string named = std::string(tmpl).substr(1, std::string(tmpl).find_first_of(" |") - 1);
        EXPECT_NE(recorder.messages[0].text.find(named), std::string::npos) << recorder.messages[0].text;
        EXPECT_NE(out.find("ok"), std::string::npos) << out;  // the rest is expanded
        EXPECT_TRUE(expansionStack().empty());
    }
}

// An escaped operator must stay text however often the result is read again. The literals double
// each backslash: "\\\\@X" is a template with two of them, where the first protects the second and
// @X is still expanded.
TEST_F(TemplateExpand, BackslashProtectsToTheEnd) {
    part.set("X", "xv").set("Y", "yv").set("ESC", "\\@X").set("OUTER", "[@ESC]");
    struct row {
        const char* tmpl;
        const char* expected;
    } rows[] = {
        {"\\@X", "@X"},
        {"@Y \\@X", "yv @X"},  // another pass runs: the escape still holds
        {"@Y @Y \\@X", "yv yv @X"},
        {"@ESC", "@X"},      // protected inside an attribute's value
        {"@OUTER", "[@X]"},  // and through two levels
        {"?Y|\\@X|", "@X"},  // a section is inserted, then its escape resolved once
        {"\\\\@X", "\\xv"},
        {"\\?X|a|", "?X|a|"},
    };
    for (const row& r : rows) {
        int status = -1;
        EXPECT_EQ(expand(r.tmpl, &status), r.expected) << r.tmpl;
        EXPECT_EQ(status, 0) << r.tmpl;
    }
}

// The scan returns the length of the name, at most 99, or -2 when it is longer and -1 when the
// text is empty or starts with a character no name can start with. It stops at the first foreign
// byte, so "ab_$9" followed by 0xe9 gives 5.
TEST_F(TemplateExpand, NamesOfNinetyNineAndAHundredCharacters) {
    const std::string name99 = "N" + std::string(98, 'a');
    const std::string name100 = "N" + std::string(99, 'a');
    std::string scanned;
    EXPECT_EQ(scanAttributeName(name99, scanned), 99);
    EXPECT_EQ(scanned, name99);
    EXPECT_EQ(scanAttributeName(name100, scanned), -2);
    EXPECT_EQ(scanAttributeName("", scanned), -1);
    EXPECT_EQ(scanAttributeName("9a", scanned), -1);
    EXPECT_EQ(scanAttributeName("ab_$9\xe9x", scanned), 5);
    part.set(name99, "v99").set(name100, "v100");
    EXPECT_EQ(expand("@" + name99 + " end"), "v99 end");
    EXPECT_EQ(expand("&" + name100), "&" + name100);  // not a name: the operator is text
}

// Puts a text in angle brackets, apart from two texts that reach the other answers a map can give:
// "none" is refused, and "empty" is translated to nothing.
class upperMap : public templateValueMap {
public:
    bool translate(const std::string& text, std::string& out) const override {
        if (text == "none") return false;
        if (text == "empty") {
            out.clear();
            return true;
        }
        out = "<" + text + ">";
        return true;
    }
};

TEST_F(TemplateExpand, ValueMapTranslatesBackquotedOperators) {
    upperMap map;
    part.set("V", "10k").set("N", "none").set("E", "empty");
    EXPECT_EQ(expand("@`V &V", nullptr, 4096, &map), "<10k> 10k");
    // N and E both hold values, but a backquoted operator goes by the map, where a refusal and an
    // empty translation alike count as no value. The plain ?N does not ask the map and finds one.
    EXPECT_EQ(expand("?`N|has||lacks| ?`E|has||lacks| ?N|has|", nullptr, 4096, &map), "lacks lacks has");
    // A backquote is text unless it follows an operator. After "@" it is taken away even when no
    // name comes next, so "@`" leaves "@".
    EXPECT_EQ(expand("x`1 @`", nullptr, 4096, &map), "x`1 @");
}

// In a flat netlist the parent's GAIN of 20 goes before the parameter's default of 1, while TAU,
// which the parent lacks, falls back to "1u". In a hierarchical one the parameter stays a
// reference in braces, and for a layout tool it is the bare name. An attribute of the part itself
// goes before the parameter.
TEST_F(TemplateExpand, SubcircuitParametersAndTheParentInstance) {
    fakePart block;
    block.set("GAIN", "20").set("ONLYUP", "up");
    part.up = &block;
    part.path = "X1.";
    part.parameters["GAIN"] = "1";
    part.parameters["TAU"] = "1u";
    EXPECT_EQ(expand("@GAIN @TAU @ONLYUP"), "20 1u up");
    part.hierarchical = true;
    EXPECT_EQ(expand("@GAIN &TAU"), "{GAIN} {TAU}");
    part.hierarchical = false;
    part.tool = tmplToolLayout;
    EXPECT_EQ(expand("@GAIN"), "GAIN");
    part.set("GAIN", "own");
    EXPECT_EQ(expand("@GAIN"), "own");

    std::string text;
    part.tool = 1;
    part.up = nullptr;
    EXPECT_TRUE(parameterValue(part, text, "@TAU", "1u"));
    EXPECT_EQ(text, "1u");
    EXPECT_FALSE(parameterValue(part, text, "TAU", ""));
}

// A symbol's template is split once and filled part by part; whatever a part holds, the text is
// the one the passes make.
TEST_F(TemplateExpand, ATemplateFilledPartByPartGivesWhatThePassesMake) {
    const std::string resistor = "R^@REFDES %1 %2 @VALUE";
    part.set("REFDES", "R1").set("VALUE", "10k");
    EXPECT_EQ(expand(resistor), "R!R1 %1 %2 10k");
    // The template text is unchanged, so whatever was kept from the first call must not bring back
    // R1 or 10k.
    part.set("REFDES", "R2").set("VALUE", "22k");
    EXPECT_EQ(expand(resistor), "R!R2 %1 %2 22k");

    fakePart block;
    block.set("REFDES", "X1").set("VALUE", "from the block").set("A", "z");
    struct row {
        const char* value;  // of VALUE; null: none
        const char* path;
        const char* expected;
    } rows[] = {
        {"@INNER", "", "R!R2 %1 %2 5k"},                 // a value with an operator is expanded
        {"a\\nb", "", "R!R2 %1 %2 a\nb"},                // and one with a backslash
        {"   ", "X1.", "R!X1.R2 %1 %2 from the block"},  // a blank value: the instance's
        {nullptr, "X1.", "R!X1.R2 %1 %2 from the block"},
        {"1k", "Y@A.", "R!Yz.R2 %1 %2 1k"},  // a path the second pass reads
        {"%#*D", "", "R!R2 %1 %2 %#*D"},
        {"\"q\"", "", "R!R2 %1 %2 \"q\""},
    };
    for (const row& r : rows) {
        // Without this the row that has no VALUE would still find the one set by the row before
        // it.
        part.attributes.clear();
        part.set("REFDES", "R2").set("INNER", "5k");
        if (r.value) part.set("VALUE", r.value);
        part.path = r.path;
        // The block is the parent only where a path is given. The blank and the missing VALUE are
        // then taken from it, and so is the A in "Y@A.", which the part does not have.
        part.up = *r.path ? &block : nullptr;
        EXPECT_EQ(expand(resistor), r.expected) << (r.value ? r.value : "(none)") << " " << r.path;
    }
    EXPECT_TRUE(recorder.messages.empty());

    // A missing value is reported once, as the passes report it.
    part.attributes.clear();
    part.up = nullptr;
    part.path.clear();
    part.set("REFDES", "R3").set("component", "RES");
    int status = 0;
    EXPECT_EQ(expand(resistor, &status), "R!R3 %1 %2 ");
    EXPECT_EQ(status, tmplAttribute);
    EXPECT_EQ(recorder.count(tmplAttribute), 1);
    recorder.messages.clear();

    // More templates than are kept split, then the first again; and a template that is the
    // caller's own text, filled or expanded the whole way.
    part.set("VALUE", "4k7");
    for (int i = 0; i < 40; ++i) {
        const std::string tmpl = "C" + std::to_string(i) + "^@REFDES @VALUE";
        EXPECT_EQ(expand(tmpl), "C" + std::to_string(i) + "!R3 4k7");
    }
    EXPECT_EQ(expand(resistor), "R!R3 %1 %2 4k7");
    std::string own = resistor;
    EXPECT_EQ(expandTemplate(part, own, own, 4096, nullptr, false), 0);
    EXPECT_EQ(own, "R!R3 %1 %2 4k7");
    part.set("VALUE", "@INNER").set("INNER", "5k");
    // The call above has replaced the template in this string with its result, so it is put back
    // before the next call.
    own = resistor;
    EXPECT_EQ(expandTemplate(part, std::string_view(own), own, 4096, nullptr, false), 0);
    EXPECT_EQ(own, "R!R3 %1 %2 5k");
    EXPECT_TRUE(recorder.messages.empty());
}

// An insertion that would pass the size is left out whole. With a size of 1000 the first 600
// characters fit, the second would make 1200, and so one BIG remains. The same holds for plain
// text: 5000 characters against 4096 give nothing.
TEST_F(TemplateExpand, OverflowIsReportedAndNothingIsCut) {
    part.set("BIG", std::string(600, 'b'));
    int status = 0;
    EXPECT_EQ(expand("@BIG@BIG", &status, 1000), std::string(600, 'b'));
    EXPECT_EQ(status, tmplBufferOverflow);
    EXPECT_EQ(recorder.count(tmplBufferOverflow), 1);
    recorder.messages.clear();
    EXPECT_EQ(expand(std::string(5000, 'z'), &status), "");
    EXPECT_EQ(status, tmplBufferOverflow);
    EXPECT_EQ(recorder.count(tmplBufferOverflow), 1);
}

}  // namespace
