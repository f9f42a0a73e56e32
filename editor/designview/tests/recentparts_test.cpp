// The recent-part list: read from the settings file's "MRP LIST" section, kept without repeats
// (names compare without regard to case), the oldest dropped when full, written back as
// PART1, PART2, ... oldest first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/designview/draw/recentparts.h"
#include "editor/designview/testing/windowtest.h"
#include "editor/foundation/cfgcatalogue.h"
#include "testsupport/sandbox.h"

namespace {

// Drives the recent-part list through a real settings file in the sandbox. The fixture writes the
// file and loads it into the shared settings store, so this has to happen before a list is
// constructed, because the constructor takes its names from that store. Changes reach the file
// when the list is destroyed, which is why the write-back test closes a scope before reading the
// file again.
class RecentParts : public WindowTest {
protected:
    std::string load(const std::string& section) {
        const std::string path = sandbox.file("mrp.ini", "[Draftworks]\nAUTOSAVE=0\n[Draftworks MRP LIST]\n" + section);
        theCfgStore.load(path.c_str(), cfgStoreName);
        return path;
    }
};

TEST_F(RecentParts, TheListKeepsEachNameOnceAndTheNewestLast) {
    const std::string ten =
        "PART1=P1\nPART2=P2\nPART3=P3\nPART4=P4\nPART5=P5\nPART6=P6\nPART7=P7\nPART8=P8\nPART9=P9\nPART10=P10\n";
    struct row {
        const char* what;
        std::string section;
        std::vector<const char*> added;
        std::vector<std::string> names;
    };
    // With a limit of 2, A and B fill the list, so adding C drops A and leaves B, C.
    const row rows[] = {
        {"a gap ends the reading", "PART1=A\nPART3=C\n", {}, {"A"}},
        {"a name placed again moves to the end", "PART1=A\nPART2=B\nPART3=C\n", {"A"}, {"B", "C", "A"}},
        {"case is not compared; the last placement's case stays", "PART1=Res\nPART2=B\n", {"RES"}, {"B", "RES"}},
        {"an eleventh name drops the oldest",
         ten,
         {"P11"},
         {"P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10", "P11"}},
        {"the list length comes from the section", "MaxMRPListSize=2\nPART1=A\nPART2=B\n", {"C"}, {"B", "C"}},
        {"empty names are not taken", "", {"", "X"}, {"X"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        load(r.section);
        recentParts list;
        for (const char* name : r.added) list.add(name);
        EXPECT_EQ(r.names, list.names());
        // The list is still alive here; its destructor runs after the reset, at the end of the
        // iteration.
        cfgStore::reset();
    }
}

TEST_F(RecentParts, TheListIsWrittenBackOldestFirstOnlyWhenItChanged) {
    const std::string path = load("PART1=A\nPART2=B\n");
    const std::string before = testsupport::readFile(path);
    { recentParts untouched; }
    EXPECT_EQ(before, testsupport::readFile(path));
    {
        recentParts list;
        list.add("c");
        // A, B, c becomes B, c, a: "a" matches A without regard to case, so the old entry goes and
        // the new spelling is appended.
        list.add("a");
    }
    const std::string after = testsupport::readFile(path);
    const std::size_t b = after.find("PART1=B"), c = after.find("PART2=c"), a = after.find("PART3=a");
    ASSERT_NE(std::string::npos, b) << after;
    // A missing PART2 fails too, since npos is the largest value and cannot be less than a.
    EXPECT_TRUE(b < c && c < a && a != std::string::npos) << after;
    EXPECT_EQ(std::string::npos, after.find("PART4")) << after;
    theCfgStore.load(path.c_str(), cfgStoreName);
    recentParts reread;
    EXPECT_EQ((std::vector<std::string>{"B", "c", "a"}), reread.names());
}

}  // namespace
