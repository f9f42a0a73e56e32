/*
 * Checks the tree's rules as plain functions, with no window and no opened workspace. Selections
 * are built by hand from TreeNodeFacts and reduced by countSelection to SelectionCounts, which the
 * rules for commands, context menu and dragging take as input. The other tests cover the clipboard
 * text, the drop effect, the volume comparison, progress and file sizes, mostly as tables of input
 * and expected result.
 */
#include "workspace/manager/treemodel.h"

#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace mgr;

namespace {

// A present top-level file of the workspace; pass false for one that is not selected. The four
// builders set just the facts that make their kind, and tests then change single facts.
TreeNodeFacts top(bool sel = true) {
    TreeNodeFacts n;
    n.selected = sel;
    n.fileNode = n.present = n.topLevel = n.inWorkspace = true;
    return n;
}
TreeNodeFacts checkpoint() {
    TreeNodeFacts n;
    n.selected = n.fileNode = n.present = n.checkpoint = n.inWorkspace = true;
    return n;
}
// A dependency inside the workspace. The number in parent stands for the node above, so equal
// numbers mean the same parent.
TreeNodeFacts wksDep() {
    TreeNodeFacts n;
    n.selected = n.fileNode = n.present = n.isDependency = n.inWorkspace = true;
    n.parent = 1;
    n.parentPresentInWorkspace = true;
    return n;
}
// A dependency outside the workspace: inWorkspace stays unset. Different parent numbers are what
// the localize rows rely on.
TreeNodeFacts outDep(int parent, bool system = false) {
    TreeNodeFacts n;
    n.selected = n.fileNode = n.present = n.isDependency = true;
    n.systemLocality = system;
    n.parent = parent;
    n.parentPresentInWorkspace = true;
    return n;
}

}  // namespace

// Nine nodes, of which top(false) is the one not selected, so 8 are. The category, the missing
// file and the group add to no other count, which leaves one top-level file.
TEST(TreeSelection, CountsEveryKind) {
    TreeNodeFacts category;
    category.selected = true;  // counts only as selected
    TreeNodeFacts absent = top();
    absent.present = false;  // missing files count only as selected
    TreeNodeFacts group = top();
    group.subcategory = true;
    std::vector<TreeNodeFacts> nodes{category,  top(),           top(false), checkpoint(), wksDep(),
                                     outDep(1), outDep(1, true), absent,     group};
    SelectionCounts c = countSelection(nodes);
    EXPECT_EQ(c.selected, 8u);
    EXPECT_EQ(c.topFiles, 1u);
    EXPECT_EQ(c.checkpoints, 1u);
    EXPECT_EQ(c.wksDependencies, 1u);
    // The system dependency counts here as well as in its own count: 1 + 1 = 2.
    EXPECT_EQ(c.outsideDependencies, 2u);
    EXPECT_EQ(c.systemDependencies, 1u);
    // Both outside dependencies name parent 1, so there is one distinct parent to localize under.
    EXPECT_EQ(c.localizeParentCount, 1u);
    EXPECT_EQ(c.localizeParent, 1);
}

// Each row turns its nodes into counts and asks about one command. A row changes one thing against
// its neighbour, so a failure points to the rule that broke.
TEST(TreeSelection, EnablingRuleTable) {
    struct Row {
        const char* what;
        std::vector<TreeNodeFacts> nodes;
        bool sysLib;
        unsigned command;
        bool enabled;
    };
    // In a system library, the commands that would remove something from it are off, while copying
    // and archiving stay on. The rows for the "..." commands have no nodes because these work
    // without a selection. Localize needs outside dependencies of a single parent and nothing
    // else.
    const std::vector<Row> rows{
        {"copy of top files", {top(), top()}, false, kCmdEditCopy, true},
        {"copy with a checkpoint", {top(), checkpoint()}, false, kCmdEditCopy, false},
        {"copy with a dependency", {top(), wksDep()}, false, kCmdEditCopy, false},
        {"copy in a system library", {top()}, true, kCmdEditCopy, true},
        {"cut in a system library", {top()}, true, kCmdEditCut, false},
        {"delete in a system library", {top()}, true, kCmdEditDelete, false},
        {"shift+del", {top()}, false, kCmdEditDeleteNow, true},
        {"move... in a system library", {}, true, kCmdWksMove, false},
        {"delete... in a system library", {}, true, kCmdWksDelete, false},
        {"copy... in a system library", {}, true, kCmdWksCopy, true},
        {"archive... in a system library", {}, true, kCmdWksArchive, true},
        {"localize one parent", {outDep(1), outDep(1)}, false, kCmdLocalize, true},
        {"localize two parents", {outDep(1), outDep(2)}, false, kCmdLocalize, false},
        {"localize with a system dependency", {outDep(1), outDep(1, true)}, false, kCmdLocalize, false},
        {"localize with a top file", {outDep(1), top()}, false, kCmdLocalize, false},
        {"go to definition one", {outDep(1)}, false, kCmdGoToDefinition, true},
        {"go to definition two", {outDep(1), outDep(1)}, false, kCmdGoToDefinition, false},
        {"expand one", {top()}, false, kCmdExpandItem, true},
        {"expand two", {top(), top()}, false, kCmdExpandItem, false},
        {"properties of a dependency", {wksDep()}, false, kCmdProperties, true},
        {"properties of two", {top(), top()}, false, kCmdProperties, false},
        {"unknown command", {top()}, false, 1, false},
    };
    for (const Row& r : rows) {
        EnableContext x;
        x.counts = countSelection(r.nodes);
        x.systemLibraryWorkspace = r.sysLib;
        EXPECT_EQ(commandEnabled(r.command, x), r.enabled) << r.what;
    }
    // Paste and Open depend on more than the counts: the same selection is refused and then
    // accepted once the two flags are set.
    EnableContext x;
    x.counts = countSelection({top()});
    EXPECT_FALSE(commandEnabled(kCmdEditPaste, x));
    EXPECT_FALSE(commandEnabled(kCmdOpen, x));  // the open test failed on the item's type
    x.clipboardOffersItems = x.openTest = true;
    EXPECT_TRUE(commandEnabled(kCmdEditPaste, x));
    EXPECT_TRUE(commandEnabled(kCmdOpen, x));
    // The open test still holds here, so the refusal comes from the selection itself.
    x.counts = countSelection({checkpoint(), wksDep()});
    EXPECT_FALSE(commandEnabled(kCmdOpen, x));
}

// The menu needs a selection, and a mixed one is refused unless the second argument is set.
// Dragging needs top-level files alone.
TEST(TreeSelection, ContextMenuAndDrag) {
    EXPECT_TRUE(contextMenuShown(countSelection({top(), top()}), false));
    EXPECT_TRUE(contextMenuShown(countSelection({outDep(1), outDep(2)}), false));
    // Top-level files mixed with dependencies of two parents: neither the copy rule nor the
    // localize rule accepts this selection.
    EXPECT_FALSE(contextMenuShown(countSelection({top(), top(), outDep(1), outDep(2)}), false));
    EXPECT_TRUE(contextMenuShown(countSelection({top(), top(), outDep(1), outDep(2)}), true));
    EXPECT_FALSE(contextMenuShown(countSelection({}), false));
    EXPECT_TRUE(dragAllowed(countSelection({top(), top(), top()})));
    EXPECT_FALSE(dragAllowed(countSelection({top(), checkpoint()})));
}

// Writes a payload, reads it back, and then tries texts that must be refused. The header holds the
// source folder, CUT or COPY, the level, checkpoints and outputs, followed by one path per line.
TEST(TreeClipboard, BuildsAndParsesFiveHeaderLines) {
    ClipPayload p;
    p.sourceWorkspace = "/home/u/amp";
    p.cut = true;
    p.checkpoints = true;
    const std::string longPath = "/home/u/amp/" + std::string(2000, 'x') + ".sch";  // far past 263
    p.paths = {"/home/u/amp/top.sch", longPath};
    const std::string text = buildClipPayload(p);
    // 32 characters reach just past the header: 12 + 4 + 4 + 2 + 2 = 24, and then the first 8 of
    // the first path.
    EXPECT_EQ(text.substr(0, 32), "/home/u/amp\nCUT\n999\n1\n0\n/home/u/");
    ClipPayload q;
    ASSERT_TRUE(parseClipPayload(text, q));
    EXPECT_EQ(q.sourceWorkspace, p.sourceWorkspace);
    EXPECT_TRUE(q.cut);
    // The level was not set in p; it travels as 999 and comes back as kLevelNotChosen.
    EXPECT_EQ(q.level, kLevelNotChosen);
    EXPECT_TRUE(q.checkpoints);
    EXPECT_FALSE(q.outputs);
    EXPECT_EQ(q.paths, p.paths);

    struct Bad {
        const char* what;
        std::string text;
    };
    // A path counts only when its newline is there, so a text cut short is refused rather than
    // read with half a path. An empty line within the header ends the reading before the first
    // item.
    for (const Bad& b : std::vector<Bad>{{"five header lines, no item", "/w\nCOPY\n999\n0\n0\n"},
                                         {"four header lines", "/w\nCOPY\n999\n0\n"},
                                         {"item not ended by a newline", "/w\nCOPY\n999\n0\n0\n/w/a.sch"},
                                         {"empty line ends the reading", "/w\nCOPY\n\n0\n0\n/w/a.sch\n"},
                                         {"empty", ""}}) {
        EXPECT_FALSE(parseClipPayload(b.text, q)) << b.what;
    }
    // The 7 shows that a number other than 1 also switches checkpoints on.
    ASSERT_TRUE(parseClipPayload("/w\ncut\n2\n7\n0\n/w/a.sch\n\n/w/b.sch\n", q));
    EXPECT_TRUE(q.cut);  // case ignored
    EXPECT_EQ(q.level, 2);
    EXPECT_TRUE(q.checkpoints);
    EXPECT_EQ(q.paths, std::vector<std::string>{"/w/a.sch"});  // stops at the empty line
}

// Without a key, the drop moves on the same volume and copies to another. Ctrl forces a copy and
// Shift a move on either.
TEST(TreeDrop, EffectTable) {
    struct Row {
        bool same, ctrl, shift;
        DropEffect effect;
    };
    for (const Row& r : std::vector<Row>{{true, false, false, DropEffect::Move},
                                         {true, true, false, DropEffect::Copy},
                                         {true, false, true, DropEffect::Move},
                                         {false, false, false, DropEffect::Copy},
                                         {false, true, false, DropEffect::Copy},
                                         {false, false, true, DropEffect::Move}})
        EXPECT_EQ(dropEffect(r.same, r.ctrl, r.shift), r.effect) << r.same << r.ctrl << r.shift;
}

class TreeVolume : public testsupport::SandboxTest {};

// For server paths, just the server name counts: letter case, the share and the kind of slash make
// no difference. Drive paths compare their letter, and real folders the file system they lie on.
TEST_F(TreeVolume, DrivesServersAndFolders) {
    EXPECT_TRUE(sameVolume("\\\\srvA\\share\\w", "\\\\SRVA\\other"));
    EXPECT_FALSE(sameVolume("\\\\srvA\\share\\w", "\\\\srvB\\share\\w"));
    EXPECT_TRUE(sameVolume("//srvA/share/w", "\\\\srva\\x"));
    EXPECT_TRUE(sameVolume("D:\\a", "d:/b"));
    EXPECT_FALSE(sameVolume("D:\\a", "E:\\a"));
    EXPECT_TRUE(sameVolume("D:", "/anything"));  // too short to name a volume
    const std::filesystem::path home = std::getenv("HOME");
    std::filesystem::create_directories(home / "a");
    std::filesystem::create_directories(home / "b");
    // The second folder does not exist yet, as with a drop target still to be made, so an existing
    // folder above it has to answer for it.
    EXPECT_TRUE(sameVolume((home / "a").string(), (home / "b" / "not-yet").string()));
    EXPECT_FALSE(sameVolume((home / "a").string(), "D:\\b"));
}

TEST(TreeProgress, PercentIsClamped) {
    struct Row {
        long long pos, lower, upper;
        int pc;
    };
    // The value is the share of the range: 30 in 20 to 40 is 10 of 20, so 50. An empty range gives
    // 0 instead of a division by zero, and the last row needs more than 32 bits.
    for (const Row& r : std::vector<Row>{{0, 0, 100, 0},
                                         {50, 0, 100, 50},
                                         {100, 0, 100, 100},
                                         {150, 0, 100, 100},
                                         {-5, 0, 100, 0},
                                         {30, 20, 40, 50},
                                         {7, 5, 5, 0},
                                         {3000000000LL, 0, 4000000000LL, 75}})
        EXPECT_EQ(progressPercent(r.pos, r.lower, r.upper), r.pc) << r.pos;
    EXPECT_EQ(progressText(150, 0, 100), "100%");
}

// Zero stays 0; other sizes are divided by 1000 and raised by one, so 1 gives 0 + 1 = 1 and 1000
// gives 1 + 1 = 2.
TEST(TreeProperties, SizeInKbIs64Bit) {
    EXPECT_EQ(sizeInKb(0), 0u);
    EXPECT_EQ(sizeInKb(1), 1u);
    EXPECT_EQ(sizeInKb(1000), 2u);
    EXPECT_EQ(sizeInKb(5000000000ULL), 5000001u);
    // The largest size must not wrap, as it would if a rounding amount were added before the
    // division.
    EXPECT_EQ(sizeInKb(UINT64_MAX), UINT64_MAX / 1000 + 1);
}
