#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/netlist/hiernetlist.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/runfiles.h"
#include "platform/base/atomicfile.h"
#include "testsupport/sandbox.h"

namespace {

class RunFilesTest : public testsupport::SandboxTest {
protected:
    std::vector<std::string> filesIn(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(sandbox / folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// One design's section of a netlist file: long enough that a few of them fill the block the
// output writes out at a time.
std::string section(int design) {
    std::string text = ".SUBCKT B" + std::to_string(design) + "\n";
    for (int line = 0; line < 800; ++line)
        text += "R_R" + std::to_string(line) + " N" + std::to_string(line) + " N" + std::to_string(line + 1) + " 1k\n";
    return text + ".ENDS\n";
}

// The designs of a run append their sections to the one netlist file; what the output no longer
// holds is in the temporary file beside it, and the file is replaced only at commit.
TEST_F(RunFilesTest, AppendedSectionsGoToTheTemporaryFileAndReplaceTheFileAtCommit) {
    const std::string net = sandbox.file("out/top.net", "old netlist\n");
    const std::string cir = sandbox.file("out/top.cir", "old circuit\n");
    struct Case {
        const char* what;
        bool restart;  // the top design opens the file again for writing half-way
        bool commit;
    } cases[] = {
        {"committed", false, true},
        {"emptied half-way, then committed", true, true},
        {"never committed", false, false},
    };
    for (const Case& c : cases) {
        std::string expected;
        {
            hierNetlistOutput out;
            out.file(net, false) = "* top\n";
            expected = "* top\n";
            for (int design = 0; design < 40; ++design) {
                if (c.restart && design == 20) {
                    out.file(net, false) = "* again\n";
                    expected = "* again\n";
                    continue;
                }
                out.file(net, true) += section(design);
                expected += section(design);
                // The circuit file is written whole while the netlist file is open.
                if (design == 30) out.file(cir, false) = "* circuit\n";
            }
            ASSERT_GT(expected.size(), std::size_t(4) << 16) << c.what;
            // The output holds the last sections only; the file is the old one until the commit.
            EXPECT_LT(out.files.front().second.size(), std::size_t(2) << 16) << c.what;
            EXPECT_EQ(sandbox.read("out/top.net"), "old netlist\n") << c.what;
            if (c.commit) {
                std::string failed;
                int error = 0;
                ASSERT_EQ(out.commit(failed, error), 0) << c.what << ": " << failed;
            }
        }
        EXPECT_TRUE(sandbox.read("out/top.net") == (c.commit ? expected : "old netlist\n")) << c.what;
        EXPECT_EQ(sandbox.read("out/top.cir"), c.commit ? "* circuit\n" : "old circuit\n") << c.what;
        EXPECT_EQ(filesIn("out"), (std::vector<std::string>{"top.cir", "top.net"})) << c.what;
        sandbox.file("out/top.net", "old netlist\n");
        sandbox.file("out/top.cir", "old circuit\n");
    }
}

// A file that cannot be replaced fails the commit, naming it, whether the output found out while
// writing (a folder in the netlist file's place) or at the commit; no file changes.
TEST_F(RunFilesTest, AFileThatCannotBeReplacedFailsTheCommitAndChangesNothing) {
    const std::string net = sandbox / "out/top.net";
    const std::string als = sandbox.file("out/top.als", "old aliases\n");
    const std::string cir = sandbox.file("out/top.cir", "old circuit\n");
    std::filesystem::create_directories(net);  // a folder where the netlist file goes
    hierNetlistOutput out;
    out.file(cir, false) = "* circuit\n";
    out.file(net, false) = "* top\n";
    for (int design = 0; design < 20; ++design) out.file(net, true) += section(design);
    std::string failed;
    int error = 0;
    EXPECT_EQ(out.commit(failed, error), msgCannotOpenFile);
    EXPECT_EQ(failed, net);
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(sandbox.read("out/top.cir"), "old circuit\n");

    // A staged file that could not be made is the one named.
    std::filesystem::remove(net);
    hierNetlistOutput staged;
    staged.file(cir, false) = "* circuit\n";
    staged.stage(als, nullptr);
    failed.clear();
    EXPECT_EQ(staged.commit(failed, error), msgCannotOpenFile);
    EXPECT_EQ(failed, als);
    EXPECT_EQ(sandbox.read("out/top.cir"), "old circuit\n");
    EXPECT_EQ(sandbox.read("out/top.als"), "old aliases\n");
}

TEST_F(RunFilesTest, AFinishedFileIsAdoptedWholeByItsReplacement) {
    const std::string als = sandbox.file("out/top.als", "old aliases\n");
    const std::string written = sandbox.file("out/top.als.written", "aliases\t1\nend\t0\n");
    plat::ReplaceFile into;
    ASSERT_EQ(into.open(als), 0);
    // Nothing there to adopt: the replacement stays open and the old file as it was.
    EXPECT_EQ(adoptFile(sandbox / "out/missing", into), ENOENT);
    EXPECT_TRUE(into.isOpen());
    ASSERT_EQ(adoptFile(written, into), 0);
    EXPECT_FALSE(std::filesystem::exists(written));
    EXPECT_EQ(sandbox.read("out/top.als"), "old aliases\n");
    int error = 0;
    EXPECT_EQ(commitTogether({&into}, error), -1) << error;
    EXPECT_EQ(sandbox.read("out/top.als"), "aliases\t1\nend\t0\n");
    EXPECT_EQ(filesIn("out"), std::vector<std::string>{"top.als"});
}

}  // namespace
