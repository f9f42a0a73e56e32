/*
 * Builds the graph of schematic files below a top design and looks after the designs opened for
 * its nodes; a separate union-find map gathers names declared equal. The graph has one node per
 * file, however many blocks name it, and grows breadth first, each expanded file appending those
 * its blocks name. Paths are therefore normalised before the look-up, and a link back to an
 * ancestor is refused, which keeps the graph free of cycles. Parent and child links are plain
 * pointers into the node list, so appending must not move the nodes. Opening, checking and dating
 * nodes work on the finished graph.
 */
#include "editor/netlist/hiertree.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/nets.h"
#include "editor/netlist/netlistreporter.h"
#include "platform/base/nocase.h"

namespace {

// Modification time in whole seconds, or 0 when the file cannot be read by stat, so a missing file
// compares as older than one with a normal date.
std::int64_t fileTime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<std::int64_t>(st.st_mtime);
}

std::string withExtension(std::string p, const std::string& ext) {
    const std::size_t slash = p.find_last_of('/');
    const std::size_t dot = p.rfind('.');
    // A dot counts only after the last slash: with ".sch", "/a.b/top" becomes "/a.b/top.sch" and
    // the folder's dot stays.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
    return p + ext;
}

bool isSchematicFile(const std::string& file) {
    if (file.empty() || file[0] == '*') return false;
    const std::string ext = std::filesystem::path(file).extension().string();
    return plat::equalNoCase(ext, ".sch");
}

// Whether the path is written as lexically_normal writes it: no empty, "." or ".." part (the root's
// separator aside) and no separator at its end.
bool writtenNormally(std::string_view p) {
    std::size_t i = !p.empty() && p[0] == '/' ? 1 : 0;
    if (i == p.size()) return true;
    for (;;) {
        const std::size_t slash = p.find('/', i);
        const std::string_view part = p.substr(i, slash == std::string_view::npos ? slash : slash - i);
        // An empty part covers both a doubled and a trailing slash: "a//b" and "a/" fail here,
        // "a/b" passes.
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        i = slash + 1;
    }
}

// True when `ancestor` is reached from `from` through parent links.
bool reachesUp(const hierNode* from, const hierNode* ancestor, std::vector<const hierNode*>& seen) {
    if (from == ancestor) return true;
    // A file used by several parents can be met along several paths; its parents are walked once,
    // which also ends the walk should the links ever form a loop.
    if (std::find(seen.begin(), seen.end(), from) != seen.end()) return false;
    seen.push_back(from);
    for (const hierNode* p : from->parents)
        if (reachesUp(p, ancestor, seen)) return true;
    return false;
}

void linkOnce(std::vector<hierNode*>& list, hierNode* n) {
    if (std::find(list.begin(), list.end(), n) == list.end()) list.push_back(n);
}

}  // namespace

// Both branches must give the same spelling, since nodes are matched by this text. The first joins
// strings without building path objects when both parts are already normal; the second resolves
// the rest, so "../lib/x.sch" in folder "/d/a" gives "/d/lib/x.sch". An absolute name ignores the
// folder.
std::string normalFilePath(const std::string& folder, const std::string& name) {
    if (!name.empty() && writtenNormally(name)) {
        if (name[0] == '/') return name;
        if (writtenNormally(folder)) {
            if (folder.empty()) return name;
            return folder.back() == '/' ? folder + name : folder + '/' + name;
        }
    }
    const std::filesystem::path given(name);
    return (given.is_absolute() ? given : std::filesystem::path(folder) / given).lexically_normal().string();
}

std::string folderOfFile(const std::string& file) {
    if (!file.empty() && file.back() != '/' && writtenNormally(file)) {
        const std::size_t slash = file.rfind('/');
        if (slash == std::string::npos) return std::string();
        // The root keeps its slash: the folder of "/x.sch" is "/", while a bare "x.sch" has an
        // empty folder.
        return slash == 0 ? std::string("/") : file.substr(0, slash);
    }
    return std::filesystem::path(file).parent_path().string();
}

// Returns the first error but goes on expanding the remaining nodes, so a failed build still
// leaves a partial tree. Without expansion only the top node exists and the tree is not marked
// complete.
int hierNetTree::build(const std::string& topFile, hierDesignSource& source, bool expand) {
    clear();
    this->source = &source;
    if (topFile.empty()) return 0;
    translatorText = source.translatorValue(toolName).substr(0, translatorTextLimit);
    // Most designs name no translator: their blocks are found by the default view, as the
    // flat run finds them.
    if (translatorText.empty()) translatorText = defaultTranslator;
    nodes.push_back(hierNode{topFile, std::string(), false, {}, {}});
    int error = 0;
    if (expand) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {  // nodes appended meanwhile are reached too
            // Other files stay in the tree as leaves: they are linked to their parents but never
            // searched for blocks.
            if (!isSchematicFile(nodes[i].file)) continue;
            const int rc = expandNode(nodes[i], source);
            if (rc && !error) error = rc;
        }
    }
    complete = expand && error == 0;
    return error;
}

void hierDesignSource::partsAndPortsPages(netlistDesign& design, std::vector<std::pair<int, page*>>& out) {
    // Pages are numbered from 1; a page that is not available is left out without renumbering
    // those after it.
    for (int n = 1; n <= design.pageCount(); ++n)
        if (page* pg = design.pageAt(n)) out.emplace_back(n, pg);
}

int hierNetTree::expandNode(hierNode& node, hierDesignSource& source) {
    if (translatorText.empty() || node.file.empty()) return msgNoSubschematic;
    std::vector<hierBlockRef> blocks;
    if (int rc = source.blocksUnder(node.file, translatorText, blocks)) return rc;
    const std::string folder = folderOfFile(node.file);
    int result = 0;
    for (const hierBlockRef& b : blocks) {
        const std::string file = normalFilePath(folder, b.file);
        hierNode* existing = nodeOfFile(file);
        if (existing) {
            std::vector<const hierNode*> seen;
            // With A over B over C, a block in C naming B is refused, because B is reached upwards
            // from C. If A also holds D and D names B, B is no ancestor of D and simply gains a
            // second parent. Comparing with the first node spares the walk for links to the top.
            if (existing == &node || existing == &nodes.front() || reachesUp(&node, existing, seen)) {
                const std::string text = b.instanceText + "  " + file;
                refusedLinks.push_back(text);
                theNetlistReporter().reportText(msgReferencesParent, text.c_str());
                // A refused link fails the result, yet the file's other blocks are still linked.
                result = msgReferencesParent;
                continue;
            }
        } else {
            // The node keeps the instance text of the first block that named the file; later
            // blocks only add links.
            nodes.push_back(hierNode{file, b.instanceText, false, {}, {}});
            existing = &nodes.back();
        }
        linkOnce(existing->parents, &node);
        linkOnce(node.children, existing);
    }
    return result;
}

namespace {

std::string foldedFile(const std::string& file) {
    std::string key = file;
    for (char& c : key) c = plat::foldAsciiCase(c);
    return key;
}

}  // namespace

hierNode* hierNetTree::nodeOfFile(const std::string& file) {
    // The nodes were emptied or replaced from outside since the last look-up: index them afresh.
    if (indexed_ > nodes.size()) {
        byFile_.clear();
        indexed_ = 0;
    }
    // Only nodes appended since the last call are indexed. The map holds positions under
    // case-folded paths, so names differing only in case find the same node.
    for (; indexed_ < nodes.size(); ++indexed_) byFile_[foldedFile(nodes[indexed_].file)] = indexed_;
    auto it = byFile_.find(foldedFile(file));
    return it == byFile_.end() ? nullptr : &nodes[it->second];
}

std::string hierNetTree::netlistPath(const hierNode& node) const { return withExtension(node.file, netlistExtension); }

bool hierNetTree::isOutOfDate(const hierNode& node) const {
    // The comparison is strict: a netlist written in the same second as its schematic counts as
    // current, and a missing netlist as out of date.
    return fileTime(withExtension(node.file, ".sch")) > fileTime(netlistPath(node));
}

int hierNetTree::countOutOfDate(std::vector<std::string>* names, const std::int64_t* limit) const {
    int count = 0;
    for (const hierNode& n : nodes) {
        // With a limit given, a netlist newer than that time is counted too, even if it is newer
        // than its schematic.
        const bool stale = isOutOfDate(n) || (limit && fileTime(netlistPath(n)) > *limit);
        if (!stale) continue;
        ++count;
        if (names) names->push_back(netlistPath(n));
    }
    return count;
}

namespace {

hierNode& topOf(hierNode& node) {
    hierNode* at = &node;
    std::vector<const hierNode*> seen;
    // Follows first parents only; the list of visited nodes ends the climb if the links loop.
    while (!at->parents.empty() && std::find(seen.begin(), seen.end(), at) == seen.end()) {
        seen.push_back(at);
        at = at->parents.front();
    }
    return *at;
}

}  // namespace

int hierNetTree::openNode(hierNode& node) {
    if (node.design) return 0;
    hierNode& top = topOf(node);
    // The top node borrows the design already held in topDesign instead of asking the source for
    // it; releaseNode makes the matching exception and never hands that design back.
    if (&top == &node && topDesign) {
        node.design = topDesign;
        return 0;
    }
    if (!source) return msgNoSubschematic;
    netlistDesign* d = nullptr;
    // The source works on a copy, so a failed open leaves the node's instance text and design
    // pointer untouched.
    std::string instance = node.instanceText;
    const int rc = source->openDesign(node.file, top.file, instance, d);
    if (rc) return rc;
    node.design = d;
    // The top design keeps the node as it is.
    if (d != topDesign) node.instanceText = instance;
    return 0;
}

void hierNetTree::releaseNode(hierNode& node) {
    if (node.design && node.design != topDesign && source) source->releaseDesign(node.design);
    node.design = nullptr;
}

// Checks the node and its direct parents, skipping those already done, and returns the first
// error. A node is marked done even when its check fails, so it is not tried again until
// clearDone.
int hierNetTree::checkNode(hierNode& node) {
    if (translatorText.empty()) {
        node.done = true;
        return msgNoSubschematic;
    }
    int result = 0;
    auto check = [&](hierNode& n) {
        n.done = true;
        const bool wasOpen = n.design != nullptr;
        int rc = wasOpen ? 0 : openNode(n);
        if (!rc && n.design && source) rc = source->checkDesign(*n.design, translatorText);
        // Only a design opened for this check is released; one that was open before stays open for
        // its user.
        if (!wasOpen) releaseNode(n);
        if (rc && !result) result = rc;
    };
    if (!node.done) check(node);
    for (hierNode* p : node.parents)
        if (p && !p->done) check(*p);
    return result;
}

void hierNetTree::clearDone() {
    for (hierNode& n : nodes) n.done = false;
}

// The index goes with the nodes, as its positions would otherwise point at nothing. The source,
// topDesign and translator text are kept.
void hierNetTree::clear() {
    nodes.clear();
    byFile_.clear();
    indexed_ = 0;
    refusedLinks.clear();
    complete = false;
}

// A root is marked by a negative parent; any other value is the position of the next entry up.
int nodeEquivalenceMap::root(int i) const {
    while (nodes_[static_cast<std::size_t>(i)].parent >= 0) i = nodes_[static_cast<std::size_t>(i)].parent;
    return i;
}

// Returns false only when both names are already in one set. Names are compared in upper case but
// kept as first spelled. After joining "a" with "b", joining "c" with "B" finds b's root, a, and
// hangs c under it.
bool nodeEquivalenceMap::join(const std::string& a, const std::string& b) {
    const std::string ka = upperText(a), kb = upperText(b);
    auto ia = entries_.find(ka);
    auto ib = entries_.find(kb);
    if (ia != entries_.end() && ib != entries_.end()) {
        const int ra = root(ia->second), rb = root(ib->second);
        if (ra == rb) return false;
        setNode& na = nodes_[static_cast<std::size_t>(ra)];
        setNode& nb = nodes_[static_cast<std::size_t>(rb)];
        // The lighter root goes under the heavier, which keeps the chains root() climbs short; on
        // a tie the second name's root wins.
        if (nb.weight >= na.weight) {
            na.parent = rb;
            nb.weight *= 2;
        } else {
            nb.parent = ra;
            na.weight *= 2;
        }
        return true;
    }
    if (ia == entries_.end()) {
        nodes_.push_back(setNode{a, ib != entries_.end() ? root(ib->second) : -1, 1});
        ia = entries_.emplace(ka, static_cast<int>(nodes_.size() - 1)).first;
        if (ib != entries_.end()) return true;
    }
    // A new name joined with itself gets one entry, not two; groups() later leaves out such a set
    // of one.
    if (ka == kb) return true;
    nodes_.push_back(setNode{b, root(ia->second), 1});
    entries_.emplace(kb, static_cast<int>(nodes_.size() - 1));
    return true;
}

std::vector<std::string> nodeEquivalenceMap::groups() const {
    // One pass to gather each set's names in map order, then "0" in front.
    std::map<int, std::vector<const std::string*>> byRoot;
    // Groups come out in the order their first member is met, not by root number.
    std::vector<int> order;
    for (const auto& [key, index] : entries_) {
        const int r = root(index);
        auto [it, added] = byRoot.try_emplace(r);
        if (added) order.push_back(r);
        it->second.push_back(&nodes_[static_cast<std::size_t>(index)].name);
    }
    std::vector<std::string> out;
    for (int r : order) {
        const auto& names = byRoot[r];
        if (names.size() < 2) continue;
        std::string text;
        for (const std::string* n : names) {
            // Names met as "$N", "0", "OUT" grow from "$N" to "0 $N" to "0 $N OUT".
            if (*n == "0") text = text.empty() ? "0" : "0 " + text;
            else text += (text.empty() ? "" : " ") + *n;
        }
        out.push_back(text);
    }
    return out;
}

void nodeEquivalenceMap::clear() {
    nodes_.clear();
    entries_.clear();
}
