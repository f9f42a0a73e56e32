/*
 * Computes the tree view's decisions from plain values, without touching a window. A walk over
 * node facts becomes a SelectionCounts, and the enabling, menu and drag tests read those counts
 * plus a few flags. The payload writer and reader share one line format, five header lines in
 * fixed order and then one path a line, so a change to one needs the same change in the other. The
 * volume test supplies the first argument of the drop effect and is the one part that asks the
 * file system.
 */
#include "workspace/manager/treemodel.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace mgr {

SelectionCounts countSelection(const std::vector<TreeNodeFacts>& nodes) {
    SelectionCounts c;
    for (const TreeNodeFacts& n : nodes) {
        if (!n.selected) continue;
        ++c.selected;
        // Such a node counts as selected but in no kind, so selected can be above zero while every
        // other counter is zero.
        if (!n.fileNode || !n.present || n.subcategory) continue;
        // The kinds are exclusive and tested in this order: a top-level checkpoint file counts
        // under topFiles only.
        if (n.topLevel) {
            ++c.topFiles;
        } else if (n.checkpoint) {
            ++c.checkpoints;
        } else if (n.isDependency) {
            if (n.inWorkspace) {
                ++c.wksDependencies;
            } else {
                ++c.outsideDependencies;
                // Counts differences from the first parent, not distinct parents: parents 4, 4, 4
                // give 1, while 4, 7, 7 give 3. The localize command only asks whether the result
                // is exactly 1.
                if (c.localizeParent < 0 && n.parentPresentInWorkspace) {
                    c.localizeParentCount = 1;
                    c.localizeParent = n.parent;
                } else if (c.localizeParent >= 0 && c.localizeParent != n.parent) {
                    ++c.localizeParentCount;
                }
                if (n.systemLocality) ++c.systemDependencies;
            }
        }
    }
    return c;
}

static bool copyRule(const SelectionCounts& c) {
    return c.topFiles > 0 && c.checkpoints == 0 && c.wksDependencies == 0 && c.outsideDependencies == 0;
}

// Also holds for an empty selection, so callers test outsideDependencies themselves.
static bool onlyOutside(const SelectionCounts& c) {
    return c.topFiles == 0 && c.checkpoints == 0 && c.wksDependencies == 0 && c.systemDependencies == 0;
}

bool openCountsAllow(const SelectionCounts& c) {
    return c.selected == 1 && (c.topFiles == 1 || c.checkpoints == 1) && c.wksDependencies == 0 &&
           c.outsideDependencies == 0;
}

bool dragAllowed(const SelectionCounts& c) {
    return c.topFiles > 0 && c.checkpoints == 0 && c.wksDependencies == 0 && c.outsideDependencies == 0;
}

bool commandEnabled(unsigned command, const EnableContext& x) {
    const SelectionCounts& c = x.counts;
    const bool sys = x.systemLibraryWorkspace;
    switch (command) {
    case kCmdEditCopy: return copyRule(c);
    case kCmdEditCut:
    case kCmdEditDelete:
    case kCmdEditDeleteNow: return copyRule(c) && !sys;
    case kCmdLocalize: return c.outsideDependencies > 0 && c.localizeParentCount == 1 && onlyOutside(c);
    case kCmdGoToDefinition: return c.outsideDependencies == 1 && onlyOutside(c);
    case kCmdEditPaste: return x.clipboardOffersItems;
    case kCmdWksMove:
    case kCmdWksDelete: return !sys;
    case kCmdWksCopy:
    case kCmdWksArchive:
    case kCmdWksRestore:
    case kCmdAddObject:
    case kCmdByCategory:
    case kCmdByName:
    case kCmdRefresh:
    case kCmdViewMessages: return true;
    case kCmdExpandItem: return c.selected == 1;
    case kCmdProperties:
        return c.selected == 1 &&
               (c.topFiles == 1 || c.outsideDependencies == 1 || c.checkpoints == 1 || c.wksDependencies == 1);
    case kCmdOpen: return x.openTest && openCountsAllow(c);
    default: return false;
    }
}

bool contextMenuShown(const SelectionCounts& c, bool clipboardOffersItems) {
    if (clipboardOffersItems) return true;
    // One item of a kind is enough whatever else is selected: one checkpoint beside two workspace
    // dependencies shows the menu.
    if (c.topFiles == 1 || c.outsideDependencies == 1 || c.checkpoints == 1 || c.wksDependencies == 1) return true;
    if (c.topFiles > 0 && c.wksDependencies == 0 && c.outsideDependencies == 0) return true;
    return c.outsideDependencies > 0 && c.wksDependencies == 0 && c.topFiles == 0;
}

// Nothing is escaped, so a path must be non-empty and free of newlines: the reader splits at each
// newline and stops at an empty line.
std::string buildClipPayload(const ClipPayload& p) {
    std::string s;
    s += p.sourceWorkspace;
    s += '\n';
    s += p.cut ? "CUT\n" : "COPY\n";
    s += std::to_string(p.level);
    s += '\n';
    s += p.checkpoints ? "1\n" : "0\n";
    s += p.outputs ? "1\n" : "0\n";
    for (const std::string& path : p.paths) {
        s += path;
        s += '\n';
    }
    return s;
}

static bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// from_chars accepts neither leading blanks nor a plus sign, hence the skip. Text without a
// leading number, or a number out of range, leaves 0, and trailing text is ignored: " 12x" gives
// 12.
static long parseLong(std::string_view s) {
    long v = 0;
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    std::from_chars(s.data() + i, s.data() + s.size(), v);
    return v;
}

bool parseClipPayload(std::string_view text, ClipPayload& out) {
    // Clears what an earlier call left. On a false return, out still holds the lines read so far.
    out = ClipPayload{};
    // The payload block is NUL-terminated; nothing after the first NUL counts.
    if (size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    size_t pos = 0;
    int line = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) break;  // a line not followed by "\n" ends the reading
        std::string_view l = text.substr(pos, nl - pos);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        if (l.empty()) break;
        pos = nl + 1;
        switch (line++) {
        case 0: out.sourceWorkspace = std::string(l); break;
        case 1: out.cut = equalsIgnoringCase(l, "CUT"); break;
        case 2: out.level = static_cast<int>(parseLong(l)); break;
        case 3: out.checkpoints = parseLong(l) != 0; break;
        case 4: out.outputs = parseLong(l) != 0; break;
        default: out.paths.emplace_back(l); break;
        }
    }
    return line >= 5 && !out.paths.empty();
}

// On one volume only Ctrl matters and the default is a move; across volumes only Shift matters and
// the default is a copy.
DropEffect dropEffect(bool same, bool ctrl, bool shift) {
    if (same) return ctrl ? DropEffect::Copy : DropEffect::Move;
    return shift ? DropEffect::Move : DropEffect::Copy;
}

static bool isSep(char c) { return c == '/' || c == '\\'; }

// The textual root of a drive or network path ("D:", "//server"), empty for other paths.
static std::string textualRoot(const std::string& p) {
    if (p.size() >= 2 && isSep(p[0]) && isSep(p[1])) {
        // Stops at the server name, so "//server/a" and "//server/b" both give "//server" and
        // count as one volume.
        size_t i = 2;
        while (i < p.size() && !isSep(p[i])) ++i;
        return p.substr(0, i);
    }
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) return p.substr(0, 2);
    return {};
}

// The device of the nearest existing folder along the path; false when none exists.
static bool deviceOf(std::string p, dev_t& dev) {
    while (!p.empty()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) {
            dev = st.st_dev;
            return true;
        }
        size_t cut = p.find_last_of("/\\");
        if (cut == std::string::npos) break;
        // Drops the last component but keeps a leading slash: "/data/new" becomes "/data", then
        // "/".
        p.resize(cut == 0 ? 1 : cut);
        // "/" shortens to itself, so without this stop a failing stat on it would loop for ever.
        if (p == "/" && ::stat(p.c_str(), &st) != 0) break;
    }
    return false;
}

bool sameVolume(const std::string& src, const std::string& doc) {
    if (src.size() <= 2) return true;  // too short to name a volume
    std::string a = textualRoot(src), b = textualRoot(doc);
    for (char& ch : a)
        if (ch == '\\') ch = '/';
    for (char& ch : b)
        if (ch == '\\') ch = '/';
    // A drive or network path against a path without such a root compares unequal here, and the
    // file system is not asked.
    if (!a.empty() || !b.empty()) return equalsIgnoringCase(a, b);
    dev_t da{}, db{};
    if (!deviceOf(src, da) || !deviceOf(doc, db)) return false;
    return da == db;
}

int progressPercent(long long pos, long long lower, long long upper) {
    // An empty range would divide by zero below, so it reads as 0 percent.
    if (upper == lower) return 0;
    // The division truncates: 1 in a range of 0 to 3 gives 33. A position outside the range is
    // brought back by the clamp.
    long long pc = (pos - lower) * 100 / (upper - lower);
    return static_cast<int>(std::clamp(pc, 0LL, 100LL));
}

std::string progressText(long long pos, long long lower, long long upper) {
    return std::to_string(progressPercent(pos, lower, upper)) + "%";
}

std::uint64_t sizeInKb(std::uint64_t bytes) {
    if (bytes == 0) return 0;
    // 999 bytes give 1, and 1000 bytes give 2.
    return bytes / 1000 + 1;  // (size + 1000) / 1000 without overflow near the top of the range
}

}  // namespace mgr
