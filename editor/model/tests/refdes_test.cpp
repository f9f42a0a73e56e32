/*
 * Checks the counters that turn templates such as "R?" into numbered names, in memory and through
 * a file. A counter is made the first time its template is expanded or read, and it holds the next
 * number to give out. Reading takes counters line by line until a line that is not one, and
 * writing puts them back in their order.
 */
#include "editor/model/refdes.h"

#include "editor/foundation/zfile.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RefdesCounters, ExpansionTable) {
    refdesCounters c;
    const std::pair<const char*, const char*> steps[] = {
        {"R?", "R1"},     {"R?", "R2"},     {"R?", "R3"}, {"r?", "r4"},  // one counter, the asked spelling
        {"U?A?", "U1A1"}, {"U?A?", "U2A2"}, {"J1", "J1"}, {"", ""},
    };
    for (const auto& [templ, want] : steps) EXPECT_EQ(want, c.expand(templ)) << templ;
    EXPECT_EQ(2u, c.counters().size()) << "templates without '?' make no counter";
    EXPECT_EQ("R?", c.counters()[0].templ);
    // The reset value outlives the call: "C?" has no counter yet and still starts at 100.
    c.resetAll(100);
    std::string out;
    EXPECT_EQ("R100", c.expand("R?", &out));
    EXPECT_EQ("R100", out);
    EXPECT_EQ("C100", c.expand("C?"));
}

class RefdesFile : public testsupport::SandboxTest {};

TEST_F(RefdesFile, ReadStopsAtTheSectionAndWritesBack) {
    const std::string longTemplate = std::string(150, 'Q') + "?";
    const std::string path = sandbox.file("counters.txt", "R? 5\n" + longTemplate + " 7\nU?A? 2\n@pages\nrest\n");
    refdesCounters c;
    {
        zfile in(pathName(path), "rt");
        // Room for 100 characters and the terminator, while the long template has 151.
        char line[101];
        int status = -1;
        char* stop = c.read(in, line, sizeof line, &status);
        ASSERT_NE(nullptr, stop);
        EXPECT_STREQ("@pages", stop);
        EXPECT_EQ(0, status);
    }
    ASSERT_EQ(3u, c.counters().size()) << "a template longer than 100 characters is read whole";
    EXPECT_EQ(longTemplate, c.counters()[1].templ);
    EXPECT_EQ("R5", c.expand("R?"));
    {
        zfile out(pathName(sandbox / "written.txt"), "wt");
        EXPECT_EQ(0, c.write(out));
    }
    // Expanding "R?" gave out 5, so 6 is written; the other two are unchanged.
    EXPECT_EQ("R? 6\n" + longTemplate + " 7\nU?A? 2\n", sandbox.read("written.txt"));
}

TEST_F(RefdesFile, ALineWithOneFieldEndsTheCounters) {
    const std::string path = sandbox.file("c.txt", "R? 5\nbroken\nC? 3\n");
    refdesCounters c;
    zfile in(pathName(path), "rt");
    char line[101];
    int status = -1;
    EXPECT_EQ(nullptr, c.read(in, line, sizeof line, &status));
    EXPECT_EQ(1u, c.counters().size());
}

}  // namespace
