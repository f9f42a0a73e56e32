// The workspace tree's nodes as the engine fills them, held apart from the window: the node texts,
// images and overlays, the fill of the root (by category or by name), of category and file nodes,
// expand-all with its cycle stop, and a text dump of the result. The tree window mirrors these nodes.
#pragma once

#include "workspace/engine/enums.h"

#include <memory>
#include <string>
#include <vector>

class fileItem;
class workspace;
struct callBack;

namespace mgr {

// The shared image list's layout: the file-type icons, then the category icons, then the seven
// extra icons (closed and open folder, closed and open workspace, two dependency overlays and the
// missing-file overlay).
inline constexpr int kFileTypeBase = 0;
inline constexpr int kCategoryBase = static_cast<int>(DME_fileTypeEnum::invalid);
inline constexpr int kExtraBase = kCategoryBase + static_cast<int>(DME_fileCategoryEnum::invalid);
inline constexpr int kRootImage = kExtraBase + 2;
inline constexpr int kPlaceholderImage = kExtraBase + 4;
inline constexpr const char* kPlaceholderText = "<place holder>";

enum class WksNodeKind { Root, Category, File, Placeholder };

struct WksNode {
    WksNodeKind kind = WksNodeKind::Placeholder;
    std::string text;
    int image = kPlaceholderImage;
    int overlay = 0;           // 0 none, 1 workspace dependency, 2 outside dependency, 3 missing
    int category = -1;         // a category node's category
    fileItem* item = nullptr;  // a file node's item (the workspace's)
    bool isDependency = false;
    bool expanded = false;
    WksNode* parent = nullptr;
    std::vector<std::unique_ptr<WksNode>> children;
};

// "Workspace "<last component>"  [ <path in lower case> ] ".
std::string rootNodeText(const std::string& workspacePath);
// The item's name, and for a file outside the workspace folder itself "    [ <location> ]".
std::string fileNodeText(fileItem* item, const std::string& workspacePath);
bool isTopLevelFile(const WksNode& node);
// Opens the payload's source workspace (a new object, the caller's) with every item the payload
// names selected; null when the workspace cannot be opened, a header line is missing or no item
// line was read.
workspace* readClipboardPayload(const std::string& text, int& level, bool& checkpoints, bool& outputs, bool& cut);
bool isCheckpointNode(const WksNode& node);

// The texts of a file's properties page. A file that cannot be found keeps empty size and time
// texts and says so in its description.
struct PropertiesTexts {
    std::string name, location, size, modified, description;
};
PropertiesTexts propertiesFor(fileItem* item);

class WksTree {
public:
    // viewMode 0: by category, 1: by name. The callback answers the dependency scans (may be null).
    WksTree(workspace* ws, int viewMode, callBack* scanCallback = nullptr);
    WksNode& root() { return *root_; }
    void rebuild();
    // Replaces the node's children with the engine's current ones.
    void fillNode(WksNode& node);
    // Resets the node to a single placeholder.
    void collapseNode(WksNode& node);
    // Fills and expands the node and its descendants, stopping at a repeated item (a cycle).
    void expandAll(WksNode& node);
    // One line per node: indentation of two blanks a level, text, "#image" and "+overlay".
    std::string dump() const;

private:
    WksNode& appendNode(WksNode& parent, WksNodeKind kind, std::string text, int image);
    void insertCategoryNode(WksNode& parent, int category);
    void insertFileNode(WksNode& parent, fileItem* item);
    workspace* ws_;
    int viewMode_;
    callBack* callback_;
    std::unique_ptr<WksNode> root_;
};

}  // namespace mgr
