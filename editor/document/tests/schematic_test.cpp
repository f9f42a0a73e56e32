/*
 * Reads schematics put together from a constant header, change records and raw page blocks, then
 * checks the fields, the reported messages and the bytes that a save writes. Tests make their
 * variants by cutting a section out of the header, replacing its first lines, or placing other
 * records between "@status" and the pages. A report capture is created ahead of the read whose
 * messages it is to collect. Save tests read their own output again, so reader and writer are
 * checked against each other.
 */
#include "editor/document/schematic.h"
#include "editor/document/tests/documenttest.h"

#include "editor/foundation/zfile.h"
#include "editor/model/testing/capture.h"
#include "platform/base/atomicfile.h"
#include "platform/base/clock.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using testsupport::SandboxTest;

std::string slurp(const std::string& path) {
    std::string bytes;
    plat::readWholeFile(path, bytes);
    return bytes;
}

// A header with every section; the page data are two plain blocks that the design copies as
// bytes (pages are read only when asked for).
const char* const headerText =
    "*version 16.6 0\n"
    "u 42\n"
    "R? 5\n"
    "U? 3\n"
    "@libraries\n"
    "\"my lib\" [.slb,.plb]\n"
    "other [,.plb]\n"
    "@analysis\n"
    "TRAN 1 0 1u 1n\n"
    "@tessary\n"
    "LENGTH 5\n"
    "@targets\n"
    "t 1;7: a 0 u 13 0 0 0 hln 100 VALUE=10k\n"
    "@attributes\n"
    "a TITLE=Two pages\n"
    "a IMPL=\n"
    "@translators\n"
    "@setup\n"
    "unconnectedPins 1\n"
    "connectViaLabel 0\n"
    "connectViaLocalLabels 1\n"
    "NoStim4ExtIFPortsWarnings 1\n"
    "AutoGenStim4ExtIFPorts 0\n"
    "@index\n"
    "pageloc 1 0 20 first page\n"
    "pageloc 2 20 17 \n"
    "@status\n";

// The lengths must agree with the pageloc lines in the header: the first block is 17 + 3 = 20
// bytes and the second 17, which gives "1 0 20" and "2 20 17". Whoever edits a block has to adjust
// the index as well.
const char* const pagesText =
    "*page 1 0 0 0 iA\n@x\n"
    "*page 2 0 0 0 mB\n";

class Schematic : public doctest::documentTest {};

TEST_F(Schematic, ReadsHeaderAndSectionsAndWritesThemBack) {
    const std::string status = "c 126:00:01:00:00:00;1767225600\n";
    const std::string path = sandbox.file("two.sch", std::string(headerText) + status + pagesText);
    modeltest::reportCapture capture;
    schematic design;
    // The design's own libraries are not there: the design reads, and says so once per file.
    ASSERT_EQ(msgLibNotFound, design.read(path.c_str()));
    // "my lib" is listed with .slb and .plb and "other" with .plb alone, so three files are
    // missing although there are two library specs.
    ASSERT_EQ(3u, capture.messages.size()) << capture.messages[0] << capture.messages[1];
    EXPECT_EQ(0u, capture.messages[0].rfind("2935 Local library 'my lib.slb' not found for ", 0))
        << capture.messages[0];
    EXPECT_EQ(16, design.fileMajor);
    EXPECT_EQ(6, design.fileMinor);
    EXPECT_EQ(42u, design.nextId);
    ASSERT_EQ(2, design.pageCount());
    EXPECT_EQ("first page", design.findRecord(1)->title);
    EXPECT_EQ("", design.findRecord(2)->title);
    // Offsets in the index count from the start of the page data, not of the file; reading turns
    // them into file positions by adding dataOffset.
    EXPECT_EQ(design.dataOffset, design.findRecord(1)->offset);
    EXPECT_EQ(design.dataOffset + 20, design.findRecord(2)->offset);
    // The setup lines with value 1 set their flags; connectViaLabel and AutoGenStim4ExtIFPorts are
    // 0 and add none.
    EXPECT_EQ(setupUnconnectedPins | setupConnectViaLocalLabels | setupNoStimWarnings, design.setupFlags);
    // The file spells the name TITLE, so finding it as "title" shows that the look-up ignores
    // case.
    EXPECT_STREQ("Two pages", design.attributeValue("title"));
    ASSERT_TRUE(design.librarySpecs);
    EXPECT_EQ(2u, design.librarySpecs->size());
    EXPECT_EQ(1, design.targets->count());
    EXPECT_EQ(1767225600, design.changeTime);
    page* pg = nullptr;
    // A page that is in the index but not loaded yet gives 0 and a null pointer, so a caller has
    // to test both; a number outside the index gives an error.
    EXPECT_EQ(0, design.getPage(2, &pg));
    EXPECT_EQ(nullptr, pg);
    EXPECT_EQ(msgPageDoesNotExist, design.getPage(3, &pg));

    const std::string copy = sandbox.path() + "/copy.sch";
    // Saves, reads that copy and saves again: the two outputs must be identical, or a design would
    // drift with each save. This alone would miss a section lost the first time, so the last two
    // checks look for the section text and the unread pages in the first copy.
    ASSERT_EQ(0, design.save(copy.c_str()));
    const std::string first = slurp(copy);
    schematic again;
    ASSERT_EQ(msgLibNotFound, again.read(copy.c_str()));
    const std::string second = sandbox.path() + "/second.sch";
    ASSERT_EQ(0, again.save(second.c_str()));
    EXPECT_EQ(first, slurp(second));
    EXPECT_NE(std::string::npos, first.find("@analysis\nTRAN 1 0 1u 1n\n@tessary\nLENGTH 5\n@targets\n"));
    EXPECT_NE(std::string::npos, first.find(pagesText));
}

// Removes the section that starts at `keyword` (up to the next "@" line) from the header.
std::string without(const std::string& text, const std::string& keyword) {
    // The newline makes the keyword match a whole line. The cut ends just after the newline before
    // the next "@", so the following section keeps its own keyword; text without the keyword comes
    // back unchanged.
    std::size_t at = text.find(keyword + "\n");
    if (at == std::string::npos) return text;
    std::size_t end = text.find("\n@", at + 1);
    return text.substr(0, at) + text.substr(end + 1);
}

TEST_F(Schematic, OptionalSectionsMayBeMissingRequiredOnesMayNot) {
    struct Case {
        const char* removed;
        int result;
        // Null when the section is optional; the read must then report nothing at all.
        const char* section;
    };
    const Case cases[] = {
        {"@libraries", 0, nullptr},
        {"@analysis", 0, nullptr},
        {"@tessary", 0, nullptr},
        {"@targets", 0, nullptr},
        {"@translators", 0, nullptr},
        {"@setup", 0, nullptr},
        {"@attributes", 2801, "@attributes"},
        {"@index", 2801, "@index"},
    };
    // The libraries are cut from the base text so that messages about missing files do not mix
    // with those under test. The "@libraries" case therefore reads this text as it is.
    const std::string full = without(headerText, "@libraries") + "c 126:00:01:00:00:00;1767225600\n" + pagesText;
    for (const Case& c : cases) {
        const std::string path = sandbox.file("m.sch", without(full, c.removed));
        modeltest::reportCapture capture;
        schematic design;
        EXPECT_EQ(c.result, design.read(path.c_str())) << c.removed;
        if (c.section) {
            // One message, not several: the read stops at the first required section it misses and
            // names that section.
            ASSERT_EQ(1u, capture.messages.size()) << c.removed;
            EXPECT_NE(std::string::npos, capture.messages[0].find(std::string("2801 in ") + c.section + " section"))
                << capture.messages[0];
        } else {
            EXPECT_TRUE(capture.messages.empty()) << c.removed;
        }
    }
    // "@status" is required too, and must be followed by the page data.
    {
        const std::string head = without(headerText, "@libraries");
        const std::string noStatus = head.substr(0, head.find("@status")) + pagesText;
        // Without it the index runs into the page data.
        const std::pair<std::string, const char*> texts[] = {{noStatus, "in @index section"},
                                                             {head + "c 126:00:01:00:00:00;1\n", "in @status section"}};
        for (const auto& [text, where] : texts) {
            const std::string path = sandbox.file("s.sch", text);
            modeltest::reportCapture capture;
            schematic design;
            EXPECT_EQ(2801, design.read(path.c_str()));
            ASSERT_EQ(1u, capture.messages.size());
            EXPECT_NE(std::string::npos, capture.messages[0].find(where)) << capture.messages[0];
        }
    }
}

TEST_F(Schematic, ADesignReadBelowABlockKeepsItsSections) {
    const std::string path =
        sandbox.file("child.sch", without(headerText, "@libraries") + "c 126:00:01:00:00:00;1767225600\n" + pagesText);
    schematic root;
    // Passing the root as parent makes this a design below a block. What it reads goes into
    // childTargets, while the list behind targets stays empty.
    schematic child(new attrList, &root);
    ASSERT_EQ(0, child.read(path.c_str()));
    EXPECT_EQ(1, child.childTargets.count());  // its own targets, apart from the root's
    EXPECT_EQ(0, child.targets->count());
    ASSERT_EQ(0, child.save((sandbox / "child2.sch").c_str()));
    // The save has to take the targets from childTargets; written from the empty targets list, the
    // section would lose its line.
    EXPECT_NE(std::string::npos, sandbox.read("child2.sch").find("@tessary\nLENGTH 5\n@targets\nt 1;7: "));
}

TEST_F(Schematic, BadHeadersFailOnVersion) {
    // Drops the first two lines by their length, so each case can supply its own. The literal must
    // stay equal to the start of headerText, or the cut falls in the middle of a line.
    const std::string rest = without(headerText, "@libraries").substr(std::string("*version 16.6 0\nu 42\n").size()) +
                             "c 126:00:01:00:00:00;1\n" + pagesText;
    const char* const heads[] = {
        "*version x\nu 1\n",                    // no version
        "*version 16.6 0\nlib \"a b\"\nu 1\n",  // a lib line of two words
        "*version 16.6 0\nu\n",                 // no id
        "",                                     // nothing at all
    };
    for (const char* head : heads) {
        const std::string path = sandbox.file("h.sch", std::string(head) + rest);
        modeltest::reportCapture capture;
        schematic design;
        EXPECT_EQ(2801, design.read(path.c_str())) << head;
        ASSERT_EQ(1u, capture.messages.size()) << head;
        EXPECT_NE(std::string::npos, capture.messages[0].find("in *version section")) << capture.messages[0];
    }
    // lib lines of three words are accepted and change nothing; a newer major version is said once.
    const std::string path = sandbox.file("v.sch", "*version 17.1.2 5\nlib \"x y.slb\" 7\nu 3\n" + rest);
    modeltest::reportCapture capture;
    schematic design;
    // A newer major version is a warning here: the message is reported but the read still returns
    // 0 and the design is usable.
    EXPECT_EQ(0, design.read(path.c_str()));
    EXPECT_EQ(17, design.fileMajor);
    EXPECT_EQ(2, design.filePatch);
    ASSERT_EQ(1u, capture.messages.size());
    EXPECT_EQ("2811 Current version is 16.6, schematic last modified by version 17.1", capture.messages[0]);
}

// The number after the semicolon is a record's time, and the states follow from comparing these
// times. Results at 100 with a change at 200 are stale, results at 300 are current. The first
// number of an "s" record separates finished runs (0) from launched (2832) and failed ones (2833).
TEST_F(Schematic, StateComesBackFromTheChangeRecords) {
    struct Case {
        const char* records;
        int simState;
        // Becomes 0 in a single case, where the netlist at 300 is later than the change at 200.
        // Simulation records do not clear it, and a design without records counts as modified.
        int modified;
    };
    const Case cases[] = {
        {"s 2832 x;100 e \n", simLaunched, 1},
        {"s 0 x;100 e \nc x;200\n", simStale, 1},  // changed after the results: stale
        {"s 0 x;300 e \nc x;200\n", simResults, 1},
        {"s 2833 x;100 e \n", simFailed, 1},
        {"n 0 x;300 e \nc x;200\n", simNone, 0},  // netlist after the last change
        {"n 0 x;100 e \nc x;200\n", simNone, 1},  // netlist before it
        {"", simNone, 1},
    };
    const std::string head = without(headerText, "@libraries");
    for (const Case& c : cases) {
        // The header ends with the "@status" line, so records appended here become the content of
        // that section.
        const std::string path = sandbox.file("st.sch", head + c.records + pagesText);
        schematic design;
        ASSERT_EQ(0, design.read(path.c_str())) << c.records;
        EXPECT_EQ(c.simState, design.simState) << c.records;
        EXPECT_EQ(c.modified, design.modified) << c.records;
    }
}

TEST_F(Schematic, SaveWritesAChangeRecordOnlyWhenThereIsAChange) {
    const std::string head = without(headerText, "@libraries");
    // A netlist record with no change record reads as unmodified, which is what lets the first
    // save below go without a "c" line.
    const std::string path = sandbox.file("c.sch", head + "n 0 x;300 e \n" + pagesText);
    {
        schematic design;
        ASSERT_EQ(0, design.read(path.c_str()));
        EXPECT_EQ(0, design.modified);
        ASSERT_EQ(0, design.save(path.c_str()));
        EXPECT_EQ(std::string::npos, slurp(path).find("\nc "));
        // Compares the whole flags value, so no other flag may remain set after the save.
        EXPECT_EQ(designInSync, design.flags);
        design.touch();  // now 1767225600
        ASSERT_EQ(0, design.save(path.c_str()));
    }
    // Including "*page" in the search pins the place as well: the change record is the last line
    // before the page data.
    EXPECT_NE(std::string::npos, slurp(path).find("\nc 126:00:01:00:00:00;1767225600\n*page"));
    // The kept "c" record takes the change time at every save.
    schematic design;
    ASSERT_EQ(0, design.read(path.c_str()));
    // Sixty seconds later the record has to read 00:01:00 and 1767225660, so both forms of the
    // time are renewed together.
    plat::advanceClock(60000);
    design.touch();
    ASSERT_EQ(0, design.save(path.c_str()));
    EXPECT_NE(std::string::npos, slurp(path).find("\nc 126:00:01:00:01:00;1767225660\n*page"));
}

}  // namespace
