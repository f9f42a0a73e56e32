/*
 * Checks how optimizer parameters are read from, written to and formatted out of the @params
 * section of a text file. Each test works in its own sandbox folder and compares exact file text
 * or the list read back with twoParams, so a change of format shows in both directions. Calls
 * answer 0 for success and -1 for failure, and the last test also checks what a failure leaves
 * behind.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "editor/netlist/optfile.h"
#include "testsupport/sandbox.h"

namespace {

// The third and fourth values change places in the file: RLOAD's 1k and 1.2k are written as "val
// 1.2k 1k". paramLines takes 1.2k when its flag is true and 1k when it is false.
optimizerParamList twoParams() {
    optimizerParamList list(2);
    list[0] = {"RLOAD", 1, "1k", "1.2k", "100", "10k", "0.01"};
    list[1] = {"gain stage", 0, "2", "3", "", "5", "0.1"};  // a name with a blank, an empty value
    return list;
}

TEST(OptFile, NewFileAndRoundTrip) {
    testsupport::Sandbox box;
    const std::string path = box / "d.opt";
    ASSERT_EQ(writeOptParams(path, twoParams()), 0);
    EXPECT_EQ(box.read("d.opt"),
              "* Version 1.0\n@params\nchanged\nparam RLOAD 1\nval 1.2k 1k 100 10k 0.01\n"
              "param \"gain stage\" 0\nval 3 2 \"\" 5 0.1\n");
    optimizerParamList back;
    ASSERT_EQ(readOptParams(path, back), 0);
    EXPECT_EQ(back, twoParams());
    EXPECT_EQ(paramLines(back, true), ".param RLOAD = 1.2k\n.param gain stage = 3\n");
    EXPECT_EQ(paramLines(back, false), ".param RLOAD = 1k\n.param gain stage = 2\n");
}

TEST(OptFile, ForeignSectionsStayByteForByte) {
    testsupport::Sandbox box;
    const std::string before = "* Version 1.0\r\n# the optimizer's comment\n\n@goals\ngoal A 1\n";
    const std::string after = "@specs\n\n# kept\nspec 1 2 3\n\t\n";
    const std::string path = box.file("d.opt", before + "@params\nchanged\nparam OLD 1\nval 1 2 3 4 5\n" + after);
    ASSERT_EQ(writeOptParams(path, twoParams()), 0);
    const std::string got = box.read("d.opt");
    EXPECT_EQ(got.substr(0, before.size()), before);
    EXPECT_EQ(got.substr(got.size() - after.size()), after);
    EXPECT_EQ(got.find("OLD"), std::string::npos);
    optimizerParamList back;
    ASSERT_EQ(readOptParams(path, back), 0);
    EXPECT_EQ(back, twoParams());
}

TEST(OptFile, ReadingStopsAtABrokenRecordAndFailuresKeepTheFile) {
    testsupport::Sandbox box;
    const std::string path =
        box.file("d.opt", "@params\nparam A 1\nval 1 2 3 4 5\nparam B 1\nval 1 2 3 4\nparam C 1\nval 1 2 3 4 5\n");
    optimizerParamList list;
    // B has four values where five are needed, so reading ends there with A alone and still
    // answers 0; the complete C behind it is not reached.
    ASSERT_EQ(readOptParams(path, list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "A");
    // A heading of three fields and a line of six after it are no parameter.
    ASSERT_EQ(readOptParams(box.file("next.opt", "@params\nchanged\n@ot RL 2\nvalx 1 2 3 4 5\n"), list), 0);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(readOptParams(path, list), 0);
    // Without a @params section the read fails, and the entry from the read before stays in the
    // list.
    EXPECT_EQ(readOptParams(box.file("none.opt", "@other\n"), list), -1);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(readOptParams(box / "missing.opt", list), -1);
    // The unclosed quote at the end gives no field.
    EXPECT_EQ(splitOptFields("  a \"b c\"\td \"open", 10), (std::vector<std::string>{"a", "b c", "d"}));
    EXPECT_EQ(splitOptFields("a b c d", 2), (std::vector<std::string>{"a", "b"}));
    // A write that cannot be put in place leaves the old file as it was.
    std::filesystem::create_directories(box / "ro");
    const std::string ro = box.file("ro/d.opt", "@params\nparam A 1\nval 1 2 3 4 5\n");
    std::filesystem::permissions(box / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root passes the permission check, so the write would succeed for it.
    if (::geteuid() != 0) {
        EXPECT_EQ(writeOptParams(ro, twoParams()), -1);
        EXPECT_EQ(box.read("ro/d.opt"), "@params\nparam A 1\nval 1 2 3 4 5\n");
    }
    std::filesystem::permissions(box / "ro", std::filesystem::perms::owner_all);
}

}  // namespace
