/*
 * Tests the workspace tree and the texts made from its items against a real workspace on disk. The
 * fixture copies the sample workspace into the sandbox and opens it, and the tests build a WksTree
 * over it or call the text functions directly. Whole trees are compared as dumps with golden
 * files, while smaller tests follow single nodes, clipboard texts and file properties.
 */
#include "workspace/manager/treefill.h"

#include "testsupport/sandbox.h"
#include "workspace/engine/fileitem.h"
#include "workspace/engine/workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace mgr;

namespace {

// Holds an opened workspace for each test; ws owns it and dir is its folder without a trailing
// separator.
class TreeFill : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dir = sandbox.path() + "/amp";
        // Works on a copy because tests add and remove files in the folder. The base SetUp has to
        // run first, since the sandbox path is used here.
        fs::copy(std::string(SUITE_TEST_FIXTURES) + "/wks", dir, fs::copy_options::recursive);
        DME_Status status;
        ws.reset(OpenWorkspace(status, dir.c_str()));
        ASSERT_NE(ws, nullptr);
    }
    // The golden text with the sandbox's workspace path put in for "@WS@" (as it is spelt).
    std::string golden(const std::string& name) {
        std::ifstream in(std::string(SUITE_TEST_FIXTURES) + "/" + name);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        for (size_t at; (at = text.find("@WS@")) != std::string::npos;) text.replace(at, 4, dir);
        return text;
    }
    std::string dir;
    std::unique_ptr<workspace> ws;
};

}  // namespace

TEST_F(TreeFill, ByCategoryMatchesGolden) {
    WksTree tree(ws.get(), 0);
    tree.expandAll(tree.root());
    // With TREE_DUMP set, the tree is also printed, so it can be read whole or compared with the
    // golden file by hand.
    if (std::getenv("TREE_DUMP")) std::fputs(tree.dump().c_str(), stdout);
    EXPECT_EQ(tree.dump(), golden("tree-by-category.txt"));
}

TEST_F(TreeFill, ByNameMatchesGolden) {
    WksTree tree(ws.get(), 1);
    tree.expandAll(tree.root());
    if (std::getenv("TREE_DUMP")) std::fputs(tree.dump().c_str(), stdout);
    EXPECT_EQ(tree.dump(), golden("tree-by-name.txt"));
}

// Follows one category through its states: placeholder, filled, and collapsed back to one
// placeholder, so that the next fill asks the workspace again.
TEST_F(TreeFill, LazyFillAndTexts) {
    WksTree tree(ws.get(), 0);
    ASSERT_FALSE(tree.root().children.empty());
    WksNode& category = *tree.root().children.front();
    ASSERT_EQ(category.children.size(), 1u);  // unexpanded: one placeholder
    EXPECT_EQ(category.children.front()->text, kPlaceholderText);
    tree.fillNode(category);
    EXPECT_NE(category.children.front()->text, kPlaceholderText);
    tree.collapseNode(category);
    ASSERT_EQ(category.children.size(), 1u);
    EXPECT_EQ(category.children.front()->kind, WksNodeKind::Placeholder);

    // Paths as they are spelt: /home/u/amp would be another folder.
    EXPECT_EQ(rootNodeText("/Home/U/Amp"), "Workspace \"Amp\"  [ /Home/U/Amp ] ");
    EXPECT_EQ(rootNodeText("/"), "Workspace \"/\"  [ / ] ");
}

// Three cases: an item in a subfolder shows a path starting with "./", one outside the workspace
// shows its full path, and a local top-level file shows just its name.
TEST_F(TreeFill, DependencyTextsShowTheirLocation) {
    auto* dw = dynamic_cast<DesignWorkspace*>(ws.get());
    ASSERT_NE(dw, nullptr);
    fileItem* inner = dw->addItem((dir + "/sub/X.cir").c_str(), nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(fileNodeText(inner, ws->getPath()), "x.cir    [ ./sub/x.cir ]");
    fileItem* outside = dw->addItem((sandbox.path() + "/Lib/Ext.cir").c_str(), nullptr);
    ASSERT_NE(outside, nullptr);
    const std::string where = sandbox.path() + "/Lib/Ext.cir";
    EXPECT_EQ(fileNodeText(outside, ws->getPath()), "Ext.cir    [ " + where + " ]");
    fileItem* local = ws->findItemByPath("top.sch");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(fileNodeText(local, ws->getPath()), "top.sch");
}

TEST_F(TreeFill, ClipboardPayloadSelectsItsItems) {
    int level = 0;
    // Each flag starts as the opposite of what the text says, so a flag that the call forgot to
    // set would fail.
    bool checkpoints = false, outputs = true, cut = false;
    // gone.sch is not in the workspace and is skipped without failing the call. The other two come
    // back as README, then top.sch, so their order is not that of the text.
    const std::string text = dir + "\nCUT\n999\n1\n0\n" + dir + "/top.sch\n" + dir + "/README\n" + dir + "/gone.sch\n";
    std::unique_ptr<workspace> source(readClipboardPayload(text, level, checkpoints, outputs, cut));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(level, 999);
    EXPECT_TRUE(cut && checkpoints && !outputs);
    std::unique_ptr<std::list<fileItem*>> selected(source->getSelectedItems());
    std::string names;
    for (fileItem* i : *selected) names += std::string(i->getName()) + " ";
    EXPECT_EQ(names, "README top.sch ");
    // No item line, or a folder that is no workspace: nothing.
    EXPECT_EQ(readClipboardPayload(dir + "\nCOPY\n999\n0\n0\n", level, checkpoints, outputs, cut), nullptr);
    EXPECT_EQ(
        readClipboardPayload(dir + "/none\nCOPY\n999\n0\n0\n" + dir + "/top.sch\n", level, checkpoints, outputs, cut),
        nullptr);
}

TEST_F(TreeFill, PropertiesTexts) {
    fileItem* top = ws->findItemByPath("top.sch");
    ASSERT_NE(top, nullptr);
    PropertiesTexts t = propertiesFor(top);
    EXPECT_EQ(t.name, "top.sch");
    EXPECT_EQ(t.location, dir + "/top.sch");
    // The size is counted in units of 1000 bytes plus one: 5000000000 / 1000 + 1 = 5000001.
    EXPECT_EQ(t.size, std::to_string(fs::file_size(dir + "/top.sch") / 1000 + 1) + " KB");
    EXPECT_FALSE(t.modified.empty());
    EXPECT_FALSE(t.description.empty());
    // A file past 4 GB (sparse) shows its true size.
    const std::string big = dir + "/big.sch";
    { std::ofstream(big).put('x'); }
    // Extends the one-byte file to its full length without writing the data.
    fs::resize_file(big, 5000000000ULL);
    auto* dw = dynamic_cast<DesignWorkspace*>(ws.get());
    fileItem* bigItem = dw->addItem(big.c_str(), nullptr);
    ASSERT_NE(bigItem, nullptr);
    EXPECT_EQ(propertiesFor(bigItem).size, "5000001 KB");
    // The item outlives its file, so the properties must report the loss and leave the size empty.
    fs::remove(big);
    t = propertiesFor(bigItem);
    EXPECT_EQ(t.description, "Error: cannot locate file.");
    EXPECT_TRUE(t.size.empty());
}
