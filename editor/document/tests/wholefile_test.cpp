// Designs written from the file formats by hand, opened by the plain document as a program opens
// them: a block's own symbol record, the legacy "@text" section, relative "lib" lines, a damaged
// page and a damaged index entry. A design is read whole or not saved at all, and a save with no
// change gives the file's own bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/document/tests/documenttest.h"
#include "editor/model/conductors.h"
#include "editor/model/pagelists.h"
#include "editor/model/testing/capture.h"
#include "testsupport/sandbox.h"

namespace {

const char* const libraryText =
    "*version 16.6 0\n"
    "@index\n"
    "symloc R 0 154\n"
    "*symbol R\n"
    "d resistor\n"
    "@type p 16.6\n"
    "@attributes\n"
    "a 0 sp 9 0 10 -2 hln 100 REFDES=R?\n"
    "@pins\n"
    "p 2 12 12 hln 100 1 n 0 10 h\n"
    "@graphics 40 20 0 10 10\n"
    "r 0 5 5 35 15\n";

const char* const headerText =
    "*version 16.6 0\n"
    "lib \"parts.slb\" 0\n"
    "u 70\n"
    "@libraries\n"
    "parts [.slb]\n"
    "@analysis\n"
    "@targets\n"
    "@attributes\n"
    "a TITLE=By hand\n"
    "@translators\n"
    "@setup\n"
    "unconnectedPins 0\n"
    "connectViaLabel 0\n"
    "connectViaLocalLabels 0\n"
    "NoStim4ExtIFPortsWarnings 0\n"
    "AutoGenStim4ExtIFPorts 0\n"
    "@index\n"
    "@INDEX@"
    "@status\n"
    "n 0 126:00:01:00:00:00;1767225600 e \n";

// Page 1: a part, a block with its own symbol record and a wire; the legacy text section.
const char* const firstPage =
    "*page 1 0 0 0 iB\n"
    "@ports\n"
    "@parts\n"
    "part 1 R 100 100 h\n"
    "a 0 ap 9 0 10 -2 hln 100 REFDES=R1\n"
    "block 5 blocksym5 500 300 h\n"
    "a 0 ap 9 0 0 0 hln 100 REFDES=HB1\n"
    "*symbol blocksym5\n"
    "d \n"
    "@type p\n"
    "@attributes\n"
    "a 0 sp 9 0 0 0 hln 100 REFDES=HB?\n"
    "@views\n"
    "a 0 u 13 0 0 0 hln 100 DEFAULT=filter.sch\n"
    "@pins\n"
    "p 2 2 70 hlb 2 IN l 0 20 h\n"
    "a 0 s 0 0 0 20 hln 100 ERC=i\n"
    "@graphics 100 40 0 0 10\n"
    "r 0 0 0 100 40\n"
    "*end blocksym\n"
    "@conn\n"
    "w 3\n"
    "a 0 sr 3 0 0 0 hln 100 LABEL=IN1\n"
    "s 300 320 480 320 4\n"
    "@junction\n"
    "@attributes\n"
    "a 0 s 0:13 0 0 0 hln 100 PAGETITLE=main\n"
    "@text\n"
    "s 6 100 500 hlb 100 A note from long ago\n"
    "@graphics\n";

const char* const secondPage =
    "*page 2 0 0 0 iB\n"
    "@ports\n"
    "@parts\n"
    "part 6 R 100 100 h\n"
    "a 0 ap 9 0 10 -2 hln 100 REFDES=R2\n"
    "@conn\n"
    "@junction\n"
    "@attributes\n"
    "@graphics\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The design of the pages, with an index that fits them.
std::string designText(const std::string& first, const std::string& second) {
    const std::string index = "pageloc 1 0 " + std::to_string(first.size()) + " main\npageloc 2 " +
                              std::to_string(first.size()) + " " + std::to_string(second.size()) + " second\n";
    return replaced(headerText, "@INDEX@", index) + first + second;
}

std::string withoutFirstLine(const std::string& text) { return text.substr(text.find('\n') + 1); }

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

class WholeFile : public doctest::documentTest {
protected:
    void SetUp() override {
        documentTest::SetUp();
        sandbox.file("design/parts.slb", libraryText);
    }
};

TEST_F(WholeFile, BlocksAndLegacyTextReadWithoutAnythingInstalledByTheProgram) {
    const std::string path = sandbox.file("design/top.sch", designText(firstPage, secondPage));
    modeltest::reportCapture capture;
    schematic design;
    ASSERT_EQ(0, design.read(path.c_str()));
    page* pg = nullptr;
    ASSERT_EQ(0, design.loadPage(1, &pg));
    ASSERT_NE(nullptr, pg);
    EXPECT_EQ(2, pg->parts.count());  // the part and the block
    EXPECT_EQ(1, pg->wires.count());
    EXPECT_EQ(1, pg->graphics.count());
    EXPECT_EQ(0, pg->state & PAGE_PARTIAL);
    ASSERT_EQ(0, design.loadPage(2, &pg));
    EXPECT_TRUE(capture.messages.empty()) << joined(capture.messages);
}

TEST_F(WholeFile, ASaveWithNoChangeKeepsTheFilesBytes) {
    const std::string original = designText(firstPage, secondPage);
    const std::string path = sandbox.file("design/top.sch", original);
    {
        schematic design;
        ASSERT_EQ(0, design.read(path.c_str()));
        for (int n = 1; n <= 2; ++n) {
            page* pg = nullptr;
            ASSERT_EQ(0, design.loadPage(n, &pg));
        }
        ASSERT_EQ(0, design.save(path.c_str()));
    }
    // Only the checksum of the header line is the save's own; the "u" counter, the relative
    // library name and every page are the file's.
    EXPECT_EQ(withoutFirstLine(original), withoutFirstLine(sandbox.read("design/top.sch")));
    const std::string once = sandbox.read("design/top.sch");
    {
        schematic again;
        ASSERT_EQ(0, again.read(path.c_str()));
        page* pg = nullptr;
        ASSERT_EQ(0, again.loadPage(1, &pg));
        ASSERT_EQ(0, again.save(path.c_str()));
    }
    EXPECT_EQ(once, sandbox.read("design/top.sch"));

    // Saved elsewhere, a library the relative name no longer finds is named by its full path.
    {
        schematic moved;
        ASSERT_EQ(0, moved.read(path.c_str()));
        sandbox.folder("elsewhere");
        ASSERT_EQ(0, moved.save((sandbox / "elsewhere/top.sch").c_str()));
    }
    EXPECT_NE(std::string::npos,
              sandbox.read("elsewhere/top.sch").find("lib \"" + (sandbox / "design/parts.slb") + "\" 0\n"));

    // Once the page with the legacy text is written, the text takes the next id.
    {
        schematic edited;
        ASSERT_EQ(0, edited.read(path.c_str()));
        page* pg = nullptr;
        ASSERT_EQ(0, edited.loadPage(1, &pg));
        pg->markModified(1);
        ASSERT_EQ(0, edited.save(path.c_str()));
    }
    const std::string written = sandbox.read("design/top.sch");
    EXPECT_NE(std::string::npos, written.find("\nu 71\n")) << written;
    EXPECT_EQ(std::string::npos, written.find("@text")) << written;
    EXPECT_NE(std::string::npos, written.find("@graphics\nt 70 ")) << written;
}

TEST_F(WholeFile, APageNotReadWholeIsNeverSaved) {
    struct damage {
        const char* what;
        std::string first;
    } cases[] = {
        {"a damaged part record", replaced(firstPage, "part 1 R 100 100 h", "part one R")},
        {"a section nobody knows", replaced(firstPage, "@conn\n", "@wiring\nx 1\n@conn\n")},
        {"a block record without its end", replaced(firstPage, "*end blocksym\n", "")},
    };
    for (const damage& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string original = designText(c.first, secondPage);
        const std::string path = sandbox.file("design/top.sch", original);
        modeltest::reportCapture capture;
        schematic design;
        ASSERT_EQ(0, design.read(path.c_str()));
        page* pg = nullptr;
        EXPECT_NE(0, design.loadPage(1, &pg));
        ASSERT_NE(nullptr, pg);
        EXPECT_NE(0, pg->state & PAGE_PARTIAL);
        capture.clear();
        // Neither over the design nor under a new name, edited or not.
        EXPECT_EQ(2801, design.save(path.c_str()));
        pg->markModified(1);
        EXPECT_EQ(2801, design.save((sandbox / "design/copy.sch").c_str()));
        EXPECT_EQ(original, sandbox.read("design/top.sch"));
        EXPECT_FALSE(std::filesystem::exists(sandbox / "design/copy.sch"));
        ASSERT_EQ(2u, capture.messages.size());
        EXPECT_NE(std::string::npos, capture.messages[0].find("page 1 of ")) << capture.messages[0];
    }
}

TEST_F(WholeFile, AnIndexEntryThatFitsNoFileIsMendedByTheRescan) {
    const std::string first = firstPage, second = secondPage;
    const std::string entry = "pageloc 2 " + std::to_string(first.size()) + " " + std::to_string(second.size());
    // Page 2's entry with a length or an offset past any file (or past a long).
    const std::string damaged[] = {
        "pageloc 2 " + std::to_string(first.size()) + " 999999999999999999999",
        "pageloc 2 " + std::to_string(first.size()) + " 9223372036854775807",
        "pageloc 2 99999999999999999999999 " + std::to_string(second.size()),
        "pageloc 2 9223372036854775800 " + std::to_string(second.size()),
    };
    for (const std::string& line : damaged) {
        SCOPED_TRACE(line);
        const std::string path = sandbox.file("design/top.sch", replaced(designText(first, second), entry, line));
        modeltest::reportCapture capture;
        schematic design;
        ASSERT_EQ(0, design.read(path.c_str()));
        page* pg = nullptr;
        EXPECT_EQ(2944, design.loadPage(2, &pg));
        ASSERT_NE(nullptr, pg);
        EXPECT_EQ(1, pg->parts.count());
        EXPECT_EQ(static_cast<long>(second.size()), design.findRecord(2)->length);
        EXPECT_TRUE(design.needsSave());
    }
}

// A page never visited whose index entry points at another page's block (here page 2 at page 3's)
// is not saved as that block's bytes: the save finds the entry wrong, reports it and takes each
// page from its own block.
TEST_F(WholeFile, APageCopiedUnreadIsTakenFromItsOwnBlock) {
    const std::string first = firstPage, second = secondPage;
    const std::string third =
        replaced(replaced(secondPage, "*page 2", "*page 3"), "part 6 R 100 100 h\na 0 ap 9 0 10 -2 hln 100 REFDES=R2",
                 "part 7 R 300 100 h\na 0 ap 9 0 10 -2 hln 100 REFDES=R3");
    const long at2 = static_cast<long>(first.size()), at3 = at2 + static_cast<long>(second.size());
    const std::string index = "pageloc 1 0 " + std::to_string(first.size()) + " main\npageloc 2 " +
                              std::to_string(at3) + " " + std::to_string(second.size()) + " second\npageloc 3 " +
                              std::to_string(at3) + " " + std::to_string(third.size()) + " third\n";
    const std::string path =
        sandbox.file("design/top.sch", replaced(headerText, "@INDEX@", index) + first + second + third);
    modeltest::reportCapture capture;
    {
        schematic design;
        ASSERT_EQ(0, design.read(path.c_str()));
        page* pg = nullptr;
        ASSERT_EQ(0, design.loadPage(1, &pg));
        pg->markModified(1);
        ASSERT_EQ(0, design.save(path.c_str()));
    }
    bool reported = false;
    for (const std::string& m : capture.messages) reported = reported || m.find("2944") != std::string::npos;
    EXPECT_TRUE(reported) << joined(capture.messages);
    const std::string written = sandbox.read("design/top.sch");
    EXPECT_NE(std::string::npos, written.find("REFDES=R2")) << written;
    EXPECT_EQ(written.find("REFDES=R3"), written.rfind("REFDES=R3")) << written;
    schematic again;
    ASSERT_EQ(0, again.read(path.c_str()));
    for (int n = 1; n <= 3; ++n) {
        page* pg = nullptr;
        EXPECT_EQ(0, again.loadPage(n, &pg)) << "page " << n;
        ASSERT_NE(nullptr, pg);
        EXPECT_EQ(n == 1 ? 2 : 1, pg->parts.count()) << "page " << n;
    }
    page* pg2 = nullptr;
    again.getPage(2, &pg2);
    pageItemListIter it(pg2->parts);
    EXPECT_EQ(6u, it.first()->itemId);
}

// Three pages whose index sends page 2 into the middle of page 1's block. Deleting or inserting
// a page renumbers the records before the damage is found; the rescan that mends the index then
// still gives each record the block of the page it named in the file, so a page deleted stays
// deleted and no page is saved under another's number or title.
TEST_F(WholeFile, APageChangeOnADamagedIndexKeepsEachPageWithItsOwnBlock) {
    const std::string first = firstPage, second = secondPage;
    const std::string third =
        replaced(replaced(secondPage, "*page 2", "*page 3"), "part 6 R 100 100 h\na 0 ap 9 0 10 -2 hln 100 REFDES=R2",
                 "part 7 R 300 100 h\na 0 ap 9 0 10 -2 hln 100 REFDES=R3");
    const long at2 = static_cast<long>(first.size()), at3 = at2 + static_cast<long>(second.size());
    const std::string index = "pageloc 1 0 " + std::to_string(first.size()) + " main\npageloc 2 40 " +
                              std::to_string(second.size()) + " second\npageloc 3 " + std::to_string(at3) + " " +
                              std::to_string(third.size()) + " third\n";
    const std::string original = replaced(headerText, "@INDEX@", index) + first + second + third;
    struct change {
        const char* what;
        std::function<void(schematic&)> apply;
        std::vector<std::pair<std::string, std::string>> pages;  // each page's title and its part, in order
    } changes[] = {
        {"page 1 deleted", [](schematic& d) { d.deletePage(1); }, {{"second", "REFDES=R2"}, {"third", "REFDES=R3"}}},
        {"a page inserted first",
         [](schematic& d) { d.insertPage(1, "added"); },
         {{"added", ""}, {"main", "REFDES=R1REFDES=HB1"}, {"second", "REFDES=R2"}, {"third", "REFDES=R3"}}},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        const std::string path = sandbox.file("design/top.sch", original);
        modeltest::reportCapture capture;
        {
            schematic design;
            ASSERT_EQ(0, design.read(path.c_str()));
            page* pg = nullptr;
            ASSERT_EQ(0, design.loadPage(1, &pg));
            c.apply(design);
            // The editor shows a page after the change: the first one.
            design.loadPage(1, &pg);
            ASSERT_EQ(0, design.save(path.c_str()));
        }
        schematic again;
        ASSERT_EQ(0, again.read(path.c_str()));
        ASSERT_EQ(static_cast<int>(c.pages.size()), again.pageCount());
        for (int n = 1; n <= again.pageCount(); ++n) {
            SCOPED_TRACE("page " + std::to_string(n));
            page* pg = nullptr;
            EXPECT_EQ(0, again.loadPage(n, &pg));
            ASSERT_NE(nullptr, pg);
            const auto& [title, part] = c.pages[n - 1];
            EXPECT_EQ(title, again.findRecord(n)->title);
            std::string refs;
            pageItemListIter it(pg->parts);
            for (schitem* item = it.first(); item; item = it.next())
                if (const attribute* a = item->findAttribute("REFDES")) refs += std::string("REFDES=") + a->value;
            EXPECT_EQ(part, refs);
        }
    }
}

// A design whose file names no library line (a new design) names a library of its own folder
// from there when saved, and one elsewhere by its full path.
TEST_F(WholeFile, ALibraryBesideTheDesignIsNamedFromItsFolder) {
    const std::string path =
        sandbox.file("design/top.sch", replaced(designText(firstPage, secondPage), "lib \"parts.slb\" 0\n", ""));
    {
        schematic design;
        ASSERT_EQ(0, design.read(path.c_str()));
        ASSERT_EQ(0, design.save((sandbox / "design/copy.sch").c_str()));
        sandbox.folder("elsewhere");
        ASSERT_EQ(0, design.save((sandbox / "elsewhere/copy.sch").c_str()));
    }
    EXPECT_NE(std::string::npos, sandbox.read("design/copy.sch").find("\nlib \"parts.slb\" 0\n"))
        << sandbox.read("design/copy.sch");
    EXPECT_NE(std::string::npos,
              sandbox.read("elsewhere/copy.sch").find("lib \"" + (sandbox / "design/parts.slb") + "\" 0\n"));
}

// A design whose file ends inside a page (a copy cut short) says which page was read only in
// part, and that the rest of it is missing, when the page is read.
TEST_F(WholeFile, APageCutShortSaysSoWhenRead) {
    const std::string full = designText(firstPage, secondPage);
    const std::string path = sandbox.file("design/top.sch", full.substr(0, full.size() - 60));
    modeltest::reportCapture capture;
    schematic design;
    ASSERT_EQ(0, design.read(path.c_str()));
    page* pg = nullptr;
    EXPECT_EQ(0, design.loadPage(1, &pg));
    EXPECT_TRUE(capture.messages.empty()) << joined(capture.messages);
    EXPECT_NE(0, design.loadPage(2, &pg));
    ASSERT_NE(nullptr, pg);
    EXPECT_NE(0, pg->state & PAGE_PARTIAL);
    bool told = false;
    for (const std::string& m : capture.messages)
        told = told || (m.find("page 2 of " + path) != std::string::npos && m.find("missing") != std::string::npos);
    EXPECT_TRUE(told) << joined(capture.messages);
}

// A design cut short at a line's end or inside a line, or holding a line far longer than a record
// can be, opens with its page read in part: the read says which page and why, and a save refuses
// the design, says why and that the file is kept, and leaves it as it was.
TEST_F(WholeFile, APageReadInPartSaysWhyWhenReadAndWhenSaved) {
    const std::string first = firstPage;
    auto single = [](const std::string& page) {
        return replaced(headerText, "@INDEX@", "pageloc 1 0 " + std::to_string(page.size()) + " main\n") + page;
    };
    const std::string whole = single(first);
    const struct {
        const char* what;
        std::string text;
        const char* why;
    } cases[] = {
        {"cut at a line's end", whole.substr(0, whole.find("@conn")), "the file ends inside it"},
        {"cut inside a line", whole.substr(0, whole.find("@conn") + 3), "the file ends inside it"},
        {"a 10 MB attribute", single(replaced(first, "REFDES=R1", "REFDES=R1" + std::string(10 << 20, 'x'))),
         "a line in it is longer than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = sandbox.file("design/top.sch", c.text);
        modeltest::reportCapture capture;
        schematic design;
        ASSERT_EQ(0, design.read(path.c_str()));
        page* pg = nullptr;
        EXPECT_NE(0, design.loadPage(1, &pg));
        const std::string said = "page 1 of " + path + " was read only in part (" + c.why;
        bool told = false;
        for (const std::string& m : capture.messages) told = told || m.find(said) != std::string::npos;
        EXPECT_TRUE(told) << joined(capture.messages);
        EXPECT_NE(std::string::npos, design.partialPageReason(1).find(c.why));
        capture.clear();
        EXPECT_EQ(2801, design.save(path.c_str()));
        ASSERT_FALSE(capture.messages.empty());
        EXPECT_NE(std::string::npos, capture.messages.back().find(said)) << capture.messages.back();
        EXPECT_NE(std::string::npos, capture.messages.back().find("the file is kept as it was"))
            << capture.messages.back();
        EXPECT_EQ(c.text, sandbox.read("design/top.sch"));
    }
}

}  // namespace
