#include <gtest/gtest.h>

#include <utime.h>

#include <map>
#include <string>
#include <vector>

#include "editor/netlist/hiertree.h"
#include "editor/netlist/tests/netlistfake.h"
#include "testsupport/sandbox.h"

namespace {

// The editor's open-design list as the tree sees it: the blocks of each file.
class fakeSource : public hierDesignSource {
public:
    std::map<std::string, std::vector<hierBlockRef>> blocks;
    int blocksOf(const std::string& file, std::vector<hierBlockRef>& out) override {
        auto it = blocks.find(file);
        if (it == blocks.end()) return 2809;
        out = it->second;
        return 0;
    }
};

void setTime(const std::string& path, long t) {
    utimbuf times{t, t};
    ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

TEST(HierTree, ThreeLevelsOneNodePerFile) {
    testsupport::Sandbox box;
    const std::string top = box / "top.sch", mid = box / "mid.sch", leaf = box / "leaf.sch";
    fakeSource src;
    src.blocks[top] = {{"mid.sch", "X1"}, {"MID.sch", "X2"}, {"leaf.sch", "X3"}};
    src.blocks[mid] = {{"leaf.sch", "X1.U1"}};
    src.blocks[leaf] = {};
    hierNetTree tree;
    EXPECT_EQ(tree.build(top, src, true), 0);
    EXPECT_TRUE(tree.complete);
    ASSERT_EQ(tree.nodes.size(), 3u);
    EXPECT_EQ(tree.nodes[1].file, mid);
    EXPECT_EQ(tree.nodes[2].file, leaf);
    EXPECT_EQ(tree.nodes[2].parents.size(), 2u);  // used by top and by mid
    EXPECT_EQ(tree.nodes[0].children.size(), 2u);

    // Without expansion the tree holds the top node only; expanding it adds its files.
    hierNetTree flat;
    EXPECT_EQ(flat.build(top, src, false), 0);
    EXPECT_FALSE(flat.complete);
    ASSERT_EQ(flat.nodes.size(), 1u);
    EXPECT_EQ(flat.expandNode(flat.nodes[0], src), 0);
    EXPECT_EQ(flat.nodes.size(), 3u);

    // Out of date: schematic newer than its netlist; a missing netlist counts as time 0.
    for (const char* f : {"top.sch", "mid.sch", "leaf.sch", "top.net", "mid.net"}) box.file(f, "x");
    setTime(top, 1000);
    setTime(box / "top.net", 2000);
    setTime(mid, 3000);
    setTime(box / "mid.net", 2500);
    setTime(leaf, 1000);
    std::vector<std::string> names;
    EXPECT_EQ(tree.countOutOfDate(&names, nullptr), 2);
    EXPECT_EQ(names, (std::vector<std::string>{box / "mid.net", box / "leaf.net"}));
    const std::int64_t limit = 1500;
    EXPECT_EQ(tree.countOutOfDate(nullptr, &limit), 3);  // top's netlist is later than the limit
}

TEST(HierTree, AFileUsingADesignAboveItIs2463) {
    testsupport::Sandbox box;
    nltest::captureHandler capture;
    theNetlistReporter().setErrorHandler(&capture);
    const std::string top = box / "top.sch", mid = box / "mid.sch", leaf = box / "leaf.sch";
    fakeSource src;
    src.blocks[top] = {{"mid.sch", "X1"}};
    src.blocks[mid] = {{"leaf.sch", "X1.U1"}, {"mid.sch", "X1.SELF"}};
    src.blocks[leaf] = {{"mid.sch", "X1.U1.BACK"}, {"top.sch", "X1.U1.TOP"}};
    hierNetTree tree;
    EXPECT_EQ(tree.build(top, src, true), msgReferencesParent);
    EXPECT_FALSE(tree.complete);
    EXPECT_EQ(tree.nodes.size(), 3u);
    EXPECT_EQ(tree.refusedLinks,
              (std::vector<std::string>{"X1.SELF  " + mid, "X1.U1.BACK  " + mid, "X1.U1.TOP  " + top}));
    EXPECT_EQ(capture.count(msgReferencesParent), 3);
    // A file that cannot be opened stops nothing else but is the build's error.
    src.blocks.erase(leaf);
    src.blocks[mid] = {{"leaf.sch", "X1.U1"}};
    EXPECT_EQ(tree.build(top, src, true), 2809);
    theNetlistReporter().setErrorHandler(nullptr);
}

TEST(NodeEquivalence, GroupsWithGroundFirst) {
    // Groups come in the order of their first name ignoring case, so the ground group leads.
    nodeEquivalenceMap map;
    EXPECT_TRUE(map.join("A", "B"));
    EXPECT_TRUE(map.join("c", "0"));
    EXPECT_TRUE(map.join("D", "e"));
    EXPECT_TRUE(map.join("b", "D"));
    EXPECT_FALSE(map.join("a", "E"));  // one set already, names ignoring case
    EXPECT_TRUE(map.join("F", "F"));   // a set of one is no group
    EXPECT_EQ(map.groups(), (std::vector<std::string>{"0 c", "A B D e"}));
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(map.groups().empty());
}

}  // namespace
