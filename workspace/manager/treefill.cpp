/*
 * Builds the tree shown for a workspace and the texts of its nodes. The tree is filled lazily: a
 * node that can be opened gets one placeholder child, and fillNode replaces it with the real
 * children read from the engine. The constructor fills the root through rebuild, by category for
 * view mode 0 and by name otherwise. insertFileNode decides the text, image, overlay and
 * placeholder of each file. The other functions read a clipboard text into a workspace with
 * selected items and collect the texts for the properties.
 */
#include "workspace/manager/treefill.h"

#include "workspace/engine/callback.h"
#include "workspace/engine/fileitem.h"
#include "workspace/engine/workspace.h"
#include "workspace/manager/treemodel.h"

#include <sys/stat.h>

#include <cctype>
#include <ctime>
#include <cstring>
#include <list>

namespace mgr {

namespace {

// Checkpoints are recognised by their file type string; a null item is not one.
bool isCheckpointItem(fileItem* item) { return item && std::strcmp(item->getFileType().getFileString(), "CHKPT") == 0; }

// Engine lists are the caller's to free.
struct OwnedList {
    // Frees the list at the end of the scope but leaves the items alone. Deleting a null list is
    // harmless, but looping over one is not, so users test it first.
    std::list<fileItem*>* list;
    ~OwnedList() { delete list; }
};

}  // namespace

// The workspace folder without its trailing separators (the root folder keeps its one).
static std::string folderOf(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}

// "/w/Amp/" gives "Amp" as the name and "/w/Amp" as the path.
std::string rootNodeText(const std::string& workspacePath) {
    const std::string path = folderOf(workspacePath);
    const size_t cut = path.find_last_of("/\\");
    std::string last = cut == std::string::npos ? path : path.substr(cut + 1);
    if (last.empty()) last = "/";  // the root folder has no last component
    // Paths are shown as they are spelt: letter case names another folder on this system.
    return "Workspace \"" + last + "\"  [ " + path + " ] ";
}

// Groups, checkpoints and files directly in the workspace folder show just their name; the rest
// get a location after it.
std::string fileNodeText(fileItem* item, const std::string& workspacePath) {
    // Without trailing separators, the length used for the cut below is exact.
    const std::string wsPath = folderOf(workspacePath);
    std::string text = item->getName();
    if (item->isSubcategory() || isCheckpointItem(item)) return text;
    if (item->isInWorkspace() && !item->isInSubdirectory()) return text;
    const std::string path = item->getPath();
    std::string location = path;
    // Skips the folder and one separator: with "/w/amp" (6 characters), "/w/amp/sub/x.cir" is cut
    // at 7 and shown as "./sub/x.cir".
    if (item->isInSubdirectory() && path.size() > wsPath.size() + 1) location = "./" + path.substr(wsPath.size() + 1);
    return text + "    [ " + location + " ]";
}

// Reads both n.item and n.parent, so they must be set before the call. Below the root or a
// category such a file is top-level; below another file node it is so only when that node is a
// subcategory that does not group dependencies.
bool isTopLevelFile(const WksNode& n) {
    if (n.kind != WksNodeKind::File || !n.item || !n.item->isInWorkspace() || isCheckpointItem(n.item)) return false;
    const WksNode* p = n.parent;
    if (!p || p->kind != WksNodeKind::File) return true;
    return p->item && !p->item->isDependencyGroup() && p->item->isSubcategory();
}

// The caller owns the workspace returned. The four results are written only on success, so after
// nullptr they keep their former values.
workspace* readClipboardPayload(const std::string& text, int& level, bool& checkpoints, bool& outputs, bool& cut) {
    ClipPayload p;
    if (!parseClipPayload(text, p)) return nullptr;
    DME_Status status;
    workspace* ws = OpenWorkspace(status, p.sourceWorkspace.c_str());
    if (!ws) return nullptr;
    // A path that is no longer in the workspace is passed over, and the call still succeeds.
    for (const std::string& path : p.paths)
        if (fileItem* item = ws->findItemByPath(path.c_str())) item->select();
    level = p.level;
    checkpoints = p.checkpoints;
    outputs = p.outputs;
    cut = p.cut;
    return ws;
}

// A null item gives empty texts. If the file cannot be found, name and location are still filled,
// the description holds the error, and size and date stay empty.
PropertiesTexts propertiesFor(fileItem* item) {
    PropertiesTexts t;
    if (!item) return t;
    t.name = item->getName();
    t.location = item->getPath();
    struct stat st {};
    if (::stat(item->getPath(), &st) != 0) {
        t.description = "Error: cannot locate file.";
        return t;
    }
    // Sizes are 64-bit all the way: files past 4 GB show their true size.
    t.size = std::to_string(sizeInKb(static_cast<std::uint64_t>(st.st_size))) + " KB";
    std::tm when{};
    const std::time_t mtime = st.st_mtime;
    char buffer[64] = {};
    if (localtime_r(&mtime, &when) && std::strftime(buffer, sizeof buffer, "%x,  %I:%M %p", &when)) t.modified = buffer;
    if (isCheckpointItem(item)) {
        t.description = item->getDescription() ? item->getDescription() : "";
    } else {
        char text[257] = {};
        item->getFileType().getMessageString(text, sizeof text);
        t.description = text;
    }
    return t;
}

bool isCheckpointNode(const WksNode& n) { return n.kind == WksNodeKind::File && isCheckpointItem(n.item); }

WksTree::WksTree(workspace* ws, int viewMode, callBack* cb) : ws_(ws), viewMode_(viewMode), callback_(cb) { rebuild(); }

// The returned reference stays valid while siblings are added, because each node has its own
// allocation; it ends when the parent's children are cleared.
WksNode& WksTree::appendNode(WksNode& parent, WksNodeKind kind, std::string text, int image) {
    auto node = std::make_unique<WksNode>();
    node->kind = kind;
    node->text = std::move(text);
    node->image = image;
    node->parent = &parent;
    parent.children.push_back(std::move(node));
    return *parent.children.back();
}

// Replaces the whole tree, so references to earlier nodes must not be used afterwards. Without a
// workspace, just the root remains.
void WksTree::rebuild() {
    root_ = std::make_unique<WksNode>();
    root_->kind = WksNodeKind::Root;
    root_->text = rootNodeText(ws_ ? ws_->getPath() : "");
    root_->image = kRootImage;
    fillNode(*root_);
    root_->expanded = true;
}

// Gets its placeholder without asking the engine again, since fillNode calls this only for
// categories that have items.
void WksTree::insertCategoryNode(WksNode& parent, int category) {
    DME_fileCategoryEnum c(category);
    char buffer[260] = {};
    c.getMessageString(buffer, sizeof buffer);
    WksNode& n = appendNode(parent, WksNodeKind::Category, buffer, kCategoryBase + category);
    n.category = category;
    appendNode(n, WksNodeKind::Placeholder, kPlaceholderText, kPlaceholderImage);
}

void WksTree::insertFileNode(WksNode& parent, fileItem* item) {
    const std::string wsPath = ws_->getPath();
    WksNode& n =
        appendNode(parent, WksNodeKind::File, fileNodeText(item, wsPath), kFileTypeBase + item->getFileType().value());
    n.item = item;
    fileItem* parentItem = parent.kind == WksNodeKind::File ? parent.item : nullptr;
    // Must follow the setting of n.item, which the test reads.
    const bool top = isTopLevelFile(n);
    const bool group = item->isSubcategory();
    const bool checkpoint = isCheckpointItem(item);
    // What is neither a group, a checkpoint nor a top-level file was reached through another file.
    n.isDependency = !group && !checkpoint && !top;
    if (!item->isPresent()) {
        if (top) {  // a top-level file that vanished from disk is not shown
            // The node was needed to tell whether it is top-level. It is the last child, so this
            // removes exactly that node, and n must not be used after it.
            parent.children.pop_back();
            return;
        }
        if (!group) n.overlay = 3;
    }
    // A dependency gets 1 inside the workspace and 2 outside, whether its file is present or not.
    // A present top-level file gets no overlay, and the 3 from above remains only on a missing
    // checkpoint.
    if ((!item->isPresent() || !top) && !group && !checkpoint) n.overlay = item->isInWorkspace() ? 1 : 2;
    dummyCallback quiet;
    // The placeholder is what makes a node look expandable, so a file without children gets none.
    if (item->isPresent() && item->hasChildren(parentItem, &quiet))
        appendNode(n, WksNodeKind::Placeholder, kPlaceholderText, kPlaceholderImage);
}

// Reads the children of one node anew; deeper levels keep their placeholders until they are filled
// in turn. It leaves node.expanded alone, which is up to the caller.
void WksTree::fillNode(WksNode& node) {
    // Drops the placeholder or the former children, so a second fill does not show them twice.
    // References to those children end here.
    node.children.clear();
    if (!ws_) return;
    if (node.kind == WksNodeKind::Root) {
        if (viewMode_ == 0) {
            for (int c = 0; c < static_cast<int>(DME_fileCategoryEnum::invalid); ++c) {
                DME_fileCategoryEnum category(c);
                if (!category.topLevel()) continue;
                OwnedList l{ws_->getItemsByCategory(category)};
                if (l.list && !l.list->empty()) insertCategoryNode(node, c);
            }
        } else {
            OwnedList l{ws_->getLocalItems()};
            if (l.list)
                for (fileItem* i : *l.list)
                    if (i->isPresent() && !i->isInSubdirectory()) insertFileNode(node, i);
        }
    } else if (node.kind == WksNodeKind::Category) {
        OwnedList l{ws_->getItemsByCategory(DME_fileCategoryEnum(node.category))};
        if (l.list)
            for (fileItem* i : *l.list)
                if (i->isPresent() && !i->isInSubdirectory()) insertFileNode(node, i);
    } else if (node.kind == WksNodeKind::File && node.item) {
        dummyCallback quiet;
        callBack* cb = callback_ ? callback_ : &quiet;
        // The engine is told which file this one was reached through; below the root or a category
        // there is none.
        fileItem* parentItem = node.parent && node.parent->kind == WksNodeKind::File ? node.parent->item : nullptr;
        OwnedList l{node.item->getChildren(cb, parentItem)};
        if (l.list)
            for (fileItem* i : *l.list) insertFileNode(node, i);
    }
}

// Throws the children away instead of hiding them, so the next fill shows the current state of the
// workspace.
void WksTree::collapseNode(WksNode& node) {
    node.children.clear();
    node.expanded = false;
    appendNode(node, WksNodeKind::Placeholder, kPlaceholderText, kPlaceholderImage);
}

// Tells whether the same item already occurs further up the branch. If A uses B and B uses A, the
// inner A is found here.
static bool hasAncestorWithItem(const WksNode& n) {
    if (n.kind != WksNodeKind::File) return false;
    for (const WksNode* p = n.parent; p; p = p->parent)
        if (p->kind == WksNodeKind::File && p->item == n.item) return true;
    return false;
}

// Fills each node before going down to its children. An item that repeats one above it is left
// unexpanded; otherwise files that use each other would make this recurse without end.
void WksTree::expandAll(WksNode& node) {
    fillNode(node);
    node.expanded = true;
    for (auto& child : node.children)
        if (!hasAncestorWithItem(*child)) expandAll(*child);
}

// Writes one line per node: two blanks per level, the text, "#" with the image number, and "+"
// with the overlay when it is not 0. The golden files of the tree tests depend on this form.
static void dumpNode(const WksNode& n, int depth, std::string& out) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += n.text;
    out += " #" + std::to_string(n.image);
    if (n.overlay) out += " +" + std::to_string(n.overlay);
    out += '\n';
    for (const auto& c : n.children) dumpNode(*c, depth + 1, out);
}

std::string WksTree::dump() const {
    std::string out;
    dumpNode(*root_, 0, out);
    return out;
}

}  // namespace mgr
