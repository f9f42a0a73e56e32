#include <gtest/gtest.h>

#include <utime.h>

#include <filesystem>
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

// The tree looks blocks up under the top design's translator for its tool, or the default view
// when the design names none; the setting is cut at 100 characters.
TEST(HierTree, BlocksAreLookedUpUnderTheDesignsTranslator) {
    struct viewSource : fakeSource {
        std::map<std::string, std::string> settings;  // tool name -> translator
        std::vector<std::string> asked;               // the translator of each lookup
        std::string translatorValue(const std::string& tool) override {
            auto it = settings.find(tool);
            return it == settings.end() ? std::string() : it->second;
        }
        int blocksUnder(const std::string& file, const std::string& translator,
                        std::vector<hierBlockRef>& out) override {
            asked.push_back(translator);
            return blocksOf(file, out);
        }
    };
    testsupport::Sandbox box;
    const std::string top = box / "top.sch", mid = box / "mid.sch";
    const std::string longView(120, 'V');
    struct row {
        const char* tool;
        std::string expected;
    };
    for (const row& r : {row{"SIMTOOL", "SIMVIEW"}, row{"OTHER", defaultTranslator}, row{"", defaultTranslator},
                         row{"LONG", longView.substr(0, 100)}}) {
        viewSource src;
        src.settings = {{"SIMTOOL", "SIMVIEW"}, {"LONG", longView}};
        src.blocks[top] = {{"mid.sch", "X1"}};
        src.blocks[mid] = {};
        hierNetTree tree;
        tree.toolName = r.tool;
        EXPECT_EQ(tree.build(top, src, true), 0) << r.tool;
        EXPECT_EQ(tree.translatorText, r.expected) << r.tool;
        EXPECT_EQ(src.asked, (std::vector<std::string>{r.expected, r.expected})) << r.tool;
        EXPECT_EQ(tree.nodes.size(), 2u) << r.tool;
    }
}

// A block's file from the using design's folder: what lexically_normal makes of the joined path,
// whether the texts are written plainly (taken as they stand) or not (taken apart).
TEST(HierTree, BlockFilesJoinAsTheNormalPathOfFolderAndName) {
    const char* const folders[] = {"/work/box",    "",      "/",    "box", "/work//box", "/work/./box",
                                   "/work/../box", "./box", "box/", "..",  "/work/box/."};
    const char* const names[] = {"blk.sch",
                                 "sub/blk.sch",
                                 "/abs/blk.sch",
                                 "../blk.sch",
                                 "./blk.sch",
                                 "sub//blk.sch",
                                 "sub/",
                                 "..",
                                 ".",
                                 "",
                                 "/abs/../blk.sch",
                                 "/"};
    for (const char* folder : folders) {
        for (const char* name : names) {
            const std::string expected = (std::filesystem::path(folder) / name).lexically_normal().string();
            EXPECT_EQ(normalFilePath(folder, name), expected) << "'" << folder << "' '" << name << "'";
        }
    }
    const char* const files[] = {
        "/work/box/top.sch", "top.sch", "/top.sch", "box/top.sch", "/work//top.sch", "/work/./top.sch", "box/", "/", "",
        "../top.sch"};
    for (const char* file : files)
        EXPECT_EQ(folderOfFile(file), std::filesystem::path(file).parent_path().string()) << "'" << file << "'";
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

namespace {

// The open-design list with reference counts: designs open before the walk stay open.
class countingSource : public fakeSource {
public:
    std::map<std::string, nltest::fakeDesign> designs;
    std::map<std::string, int> references;
    std::map<std::string, std::string> ownInstance;  // the instance an open design carries
    std::vector<std::string> checked;
    std::map<std::string, int> checkResult;
    int openDesign(const std::string& file, const std::string&, std::string& instanceText,
                   netlistDesign*& design) override {
        auto it = designs.find(file);
        if (it == designs.end()) return 2809;
        ++references[file];
        if (ownInstance.count(file)) instanceText = ownInstance[file];
        design = &it->second;
        return 0;
    }
    void releaseDesign(netlistDesign* design) override {
        for (auto& [file, d] : designs)
            if (&d == design) --references[file];
    }
    int checkDesign(netlistDesign& design, const std::string&) override {
        for (auto& [file, d] : designs)
            if (&d == &design) {
                checked.push_back(file);
                return checkResult[file];
            }
        return 0;
    }
};

TEST(HierTree, OpenReleaseAndCheckNodes) {
    testsupport::Sandbox box;
    const std::string top = box / "top.sch", mid = box / "mid.sch", leaf = box / "leaf.sch";
    countingSource src;
    src.blocks[top] = {{"mid.sch", "X1"}};
    src.blocks[mid] = {{"leaf.sch", "X1.U1"}};
    src.blocks[leaf] = {};
    src.designs[mid];
    src.designs[leaf];
    nltest::fakeDesign topDesign;
    hierNetTree tree;
    tree.topDesign = &topDesign;
    ASSERT_EQ(tree.build(top, src, true), 0);
    ASSERT_EQ(tree.nodes.size(), 3u);
    hierNode &topNode = tree.nodes[0], &midNode = tree.nodes[1], &leafNode = tree.nodes[2];

    // The top node is the run's design: never opened or released through the source.
    EXPECT_EQ(tree.openNode(topNode), 0);
    EXPECT_EQ(topNode.design, &topDesign);
    tree.releaseNode(topNode);
    EXPECT_EQ(topNode.design, nullptr);
    EXPECT_TRUE(src.references.empty());

    // An open design refreshes the node's instance text; release drops exactly one reference.
    src.ownInstance[mid] = "X9";
    EXPECT_EQ(tree.openNode(midNode), 0);
    EXPECT_EQ(midNode.instanceText, "X9");
    EXPECT_EQ(tree.openNode(midNode), 0);  // already held: no second reference
    EXPECT_EQ(src.references[mid], 1);
    tree.releaseNode(midNode);
    tree.releaseNode(midNode);
    EXPECT_EQ(src.references[mid], 0);

    // Checking the leaf checks it and then its parent, each once, and leaves nothing open.
    src.checkResult[mid] = 2453;
    EXPECT_EQ(tree.checkNode(leafNode), 2453);
    EXPECT_EQ(src.checked, (std::vector<std::string>{leaf, mid}));
    EXPECT_TRUE(leafNode.done && midNode.done);
    EXPECT_EQ(src.references[leaf], 0);
    EXPECT_EQ(src.references[mid], 0);
    EXPECT_EQ(tree.checkNode(leafNode), 0);  // all done: nothing checked again
    EXPECT_EQ(src.checked.size(), 2u);

    // A node whose file cannot be opened reports the open error.
    tree.clearDone();
    src.designs.erase(leaf);
    EXPECT_EQ(tree.checkNode(leafNode), 2809);

    // Without a translator text the node is only marked done.
    tree.clearDone();
    tree.translatorText.clear();
    EXPECT_EQ(tree.checkNode(midNode), msgNoSubschematic);
    EXPECT_TRUE(midNode.done);
}

}  // namespace
