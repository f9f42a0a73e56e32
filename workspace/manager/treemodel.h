// The workspace tree view's headless rules: the selection counters and the command enabling they
// drive, the clipboard/drag payload, the drop effect, the progress percentage and the size text of
// the properties page. The tree window only gathers facts about its nodes and asks these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mgr {

// What the counting walk needs to know of one selected-or-not tree node.
struct TreeNodeFacts {
    bool selected = false;
    bool fileNode = false;                  // a node with a file item (kind 2)
    bool present = false;                   // the item is present
    bool subcategory = false;               // the item is a subcategory group
    bool topLevel = false;                  // isTopLevelFile holds for the node
    bool checkpoint = false;                // the item's file type is "CHKPT"
    bool isDependency = false;              // shown below another file as its dependency
    bool inWorkspace = false;               // the item lies inside the workspace
    bool systemLocality = false;            // the item's locality is System
    int parent = -1;                        // the parent node's id (-1: none)
    bool parentPresentInWorkspace = false;  // the parent node's item is present and in the workspace
};

struct SelectionCounts {
    unsigned selected = 0;
    unsigned topFiles = 0;
    unsigned checkpoints = 0;
    unsigned wksDependencies = 0;
    unsigned outsideDependencies = 0;
    unsigned systemDependencies = 0;
    unsigned localizeParentCount = 0;
    int localizeParent = -1;  // node id of the first outside dependency's workspace parent
};

// The recount over nodes in walk order.
SelectionCounts countSelection(const std::vector<TreeNodeFacts>& nodes);

// Commands of the tree view.
enum TreeCommand : unsigned {
    kCmdEditCopy = 57634,
    kCmdEditCut = 57635,
    kCmdEditDelete = 32775,
    kCmdEditDeleteNow = 32845,
    kCmdLocalize = 32824,
    kCmdGoToDefinition = 32825,
    kCmdEditPaste = 57637,
    kCmdWksCopy = 32776,
    kCmdWksMove = 32777,
    kCmdWksDelete = 32778,
    kCmdWksArchive = 32779,
    kCmdWksRestore = 32780,
    kCmdAddObject = 32784,
    kCmdByCategory = 32781,
    kCmdByName = 32782,
    kCmdRefresh = 32783,
    kCmdExpandItem = 32787,
    kCmdProperties = 32792,
    kCmdOpen = 32827,
    kCmdViewMessages = 32844,
};

struct EnableContext {
    SelectionCounts counts;
    bool systemLibraryWorkspace = false;
    bool clipboardOffersItems = false;
    bool openTest = false;  // the open test (needs the focus item's file type)
};

// Whether the command is enabled; false for a command the view does not handle.
bool commandEnabled(unsigned command, const EnableContext& ctx);
// Whether the context menu is shown for this selection.
bool contextMenuShown(const SelectionCounts& c, bool clipboardOffersItems);
// The open test's counter part (the focus item's type is checked by the caller).
bool openCountsAllow(const SelectionCounts& c);
// A drag starts only from top-level files and nothing else of the four kinds.
bool dragAllowed(const SelectionCounts& c);

// The clipboard and drag payload.
inline constexpr int kLevelNotChosen = 999;
struct ClipPayload {
    std::string sourceWorkspace;
    bool cut = false;
    int level = kLevelNotChosen;
    bool checkpoints = false;
    bool outputs = false;
    std::vector<std::string> paths;
};
std::string buildClipPayload(const ClipPayload& p);
// False unless the five header lines and at least one item line were read. Lines are of any length.
bool parseClipPayload(std::string_view text, ClipPayload& out);

// The drop effect.
enum class DropEffect { Copy, Move };
DropEffect dropEffect(bool sameVolume, bool ctrl, bool shift);
// Whether two paths lie on the same volume: a drive or network root is compared by its text (case
// ignored); other paths by the file system holding the nearest existing folder.
bool sameVolume(const std::string& sourcePath, const std::string& docPath);

// The progress percentage: (pos - lower) * 100 / (upper - lower), clamped to 0..100.
int progressPercent(long long pos, long long lower, long long upper);
std::string progressText(long long pos, long long lower, long long upper);

// The properties page's size in whole kilobytes: (size + 1000) / 1000, 0 for an empty file.
std::uint64_t sizeInKb(std::uint64_t bytes);

}  // namespace mgr
