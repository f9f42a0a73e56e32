// Tree views: items under items, expanded and collapsed, one caret selection (TVIS_SELECTED bits may
// also be set by the program on any item, which is how a program keeps a multiple selection: every
// item with the bit is drawn selected), text supplied on request, sorting, hit testing, images with
// overlays and state images, bold and cut items, and the notifications of the user's clicks, keys
// and drags.
#include "platform/ui/imagelist.h"
#include "platform/ui/ui_internal.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace ui::detail {

namespace {

// Keeps the items of a tree control in a map from handle to node, each node listing its children
// in order, and turns window messages into changes of it. handle() offers a message to the item,
// view and input families in turn and deals with the rest itself. Rows are not stored:
// visibleItems() walks the expanded branches anew, and painting, hit tests, scrolling and keys
// count in its indices. Notifications run the program's code, which may delete items or the
// window, hence the fresh lookups after them. Handles count up from 0x10001 across all trees,
// leaving 0 for no item.
HTREEITEM nextHandle() {
    static HTREEITEM next = 0x10000;
    return ++next;
}

// Two structures have to agree: a handle in roots_ or in a node's children has its entry in
// nodes_, and that entry's parent names the list it stands in, 0 for roots_. insert() and
// removeItem() change both sides together.
class TreeView : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The message families handle() hands on; each answers nothing for a message not its own.
    std::optional<LRESULT> itemMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> viewMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> inputMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void paint(HDC hdc) override;
    bool userSelect(int index, bool doubleClick) override;
    int findItemText(const std::string& text) override;

private:
    // A pointer to a node survives the adding of other items, since an unordered_map does not move
    // its elements, but not the removal of the item itself. Keep the handle, not the pointer,
    // across a notification.
    struct Node {
        HTREEITEM parent = 0;
        std::vector<HTREEITEM> children;
        std::string text;
        // When set, text is empty and textOf() asks the program each time the text is needed; the
        // answer is not kept.
        bool textCallback = false;
        int image = 0;
        int selectedImage = 0;
        // TVIS bits, with two indices packed in: the overlay image in bits 8 to 11 and the state
        // image in bits 12 to 15. State image 1 is therefore 0x1000, and index 0 means no image.
        UINT state = 0;
        int cChildren = 0;
        // Tells a count set by the program from the default 0. With a nonzero cChildren the item
        // gets a button and may be expanded while children is still empty, which is how children
        // are supplied on demand.
        bool childrenGiven = false;
        LPARAM data = 0;
    };

    // Gives null for 0 and for a handle already removed, so callers can use it as the test of
    // whether an item still exists.
    Node* node(HTREEITEM h) {
        auto it = nodes_.find(h);
        return it == nodes_.end() ? nullptr : &it->second;
    }
    // A nonzero parent must be known to exist: operator[] would otherwise add an empty node for
    // it, which TVM_GETCOUNT would count.
    std::vector<HTREEITEM>& siblingsOf(HTREEITEM parent) { return parent ? nodes_[parent].children : roots_; }
    int level(HTREEITEM h);
    std::vector<HTREEITEM> visibleItems();
    int rowOf(HTREEITEM h);
    RECT rowRect(int row) const;
    // A height set by the program wins. Otherwise the taller of text and images decides: a font of
    // height 13 gives 16, images of 16 pixels give 17, so the row is 17. It is worked out at each
    // call and so follows a change of font or image list.
    int itemHeight() const {
        if (itemHeight_ > 0) return itemHeight_;
        return std::max<int>(fontMetrics(font()).tmHeight + 3,
                             std::max(imageSize(normal_).cy, imageSize(stateImages_).cy) + 1);
    }
    std::string textOf(HTREEITEM h);
    void fillItem(HTREEITEM h, TVITEM& out);
    HTREEITEM insert(const TVINSERTSTRUCT& ins);
    void removeItem(HTREEITEM h);
    bool expand(HTREEITEM h, UINT code, bool byUser);
    bool select(HTREEITEM h, UINT action);
    void expandParents(HTREEITEM h);
    void ensureVisible(HTREEITEM h);
    void sortChildren(HTREEITEM parent, bool recurse, const std::function<bool(HTREEITEM, HTREEITEM)>& less);
    HTREEITEM hitTest(POINT pt, UINT& flags);
    void userKey(UINT vk);

    // Where the parts of an item's row go, left to right: state image, image, label.
    struct Parts {
        // Client x coordinates. Each part ends where the next begins, so a part that is absent has
        // no width: without a state image stateLeft equals iconLeft, and hitTest() can't answer
        // with it.
        int stateLeft = 0, iconLeft = 0, labelLeft = 0, labelRight = 0;
    };
    Parts partsOf(HTREEITEM h);
    HFONT labelFont(const Node& n);
    static SIZE imageSize(HIMAGELIST list);

    std::unordered_map<HTREEITEM, Node> nodes_;
    std::vector<HTREEITEM> roots_;
    // The item that select() last chose. Its TVIS_SELECTED bit is managed here, while the same bit
    // on other items belongs to the program and is left alone when the caret moves.
    HTREEITEM caret_ = 0;
    HTREEITEM dropHilite_ = 0;
    // Index in visibleItems() of the row drawn at the top of the window, neither a handle nor a
    // pixel offset.
    int top_ = 0;
    int indent_ = 19;
    // 0 means that itemHeight() works the height out from font and images.
    int itemHeight_ = 0;
    // Both lists stay the program's: this class draws from them but does not destroy them.
    HIMAGELIST normal_ = 0;
    HIMAGELIST stateImages_ = 0;
    // CLR_INVALID stands for the system colour, which paint() looks up at each drawing.
    COLORREF bk_ = CLR_INVALID;
    COLORREF textColor_ = CLR_INVALID;
    bool focused_ = false;
    bool dragging_ = false;
    // The point and item of the last left press, from which WM_MOUSEMOVE measures whether a drag
    // has begun.
    POINT down_{};
    HTREEITEM downItem_ = 0;
    HFONT bold_ = 0;  // the bold form of boldFrom_
    HFONT boldFrom_ = 0;
};

// Gives 0 x 0 for no list or a failed query, so that sums and maxima over it need no special case.
SIZE TreeView::imageSize(HIMAGELIST list) {
    int cx = 0, cy = 0;
    if (!list || !ImageList_GetIconSize(list, &cx, &cy)) return SIZE{0, 0};
    return SIZE{cx, cy};
}

// The bold font is made on first need and kept until the control's font changes or the window is
// destroyed. If it can't be made, the label falls back to the normal weight. The font returned
// remains owned here or by the control, so callers must not delete it.
HFONT TreeView::labelFont(const Node& n) {
    const HFONT base = effectiveFont(font());
    if (!(n.state & TVIS_BOLD)) return base;
    if (bold_ && boldFrom_ == base) return bold_;
    if (bold_) DeleteObject(bold_);
    LOGFONT lf;
    GetObject(base, sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    bold_ = CreateFontIndirect(&lf);
    boldFrom_ = base;
    return bold_ ? bold_ : base;
}

// With lines at the root, an indent of 19 and images 16 wide, an item one level down starts at (1
// + 1) * 19 = 38. A state image moves the icon to 54, and the label begins at 54 + 16 + 3 = 73.
// The measuring uses labelFont(), so a bold label comes out as wide as paint() draws it.
TreeView::Parts TreeView::partsOf(HTREEITEM h) {
    Parts p;
    Node* n = node(h);
    if (!n) return p;
    const int lineAtRoot = (style() & TVS_LINESATROOT) ? 1 : 0;
    int x = (level(h) + lineAtRoot) * indent_;
    p.stateLeft = x;
    if (stateImages_ && ((n->state & TVIS_STATEIMAGEMASK) >> 12) != 0) x += imageSize(stateImages_).cx;
    p.iconLeft = x;
    if (normal_) x += imageSize(normal_).cx + 3;
    p.labelLeft = x;
    const std::string text = textOf(h);
    // textOf() may have asked the program, whose handler can delete the item, so the old pointer
    // must not be used for the font.
    if (!(n = node(h))) return p;
    p.labelRight = x + textWidth(labelFont(*n), text) + 4;
    return p;
}

// Counts the parents above the item: 0 for a root item and also for an unknown handle.
int TreeView::level(HTREEITEM h) {
    int n = 0;
    for (Node* x = node(h); x && x->parent; x = node(x->parent)) ++n;
    return n;
}

// Visible here means that every ancestor is expanded, whether or not the row lies inside the
// window. The order is top to bottom, each item before its children. The walk costs time in
// proportion to the items shown, so loops should take the list once.
std::vector<HTREEITEM> TreeView::visibleItems() {
    std::vector<HTREEITEM> out;
    std::function<void(const std::vector<HTREEITEM>&)> walk = [&](const std::vector<HTREEITEM>& list) {
        for (HTREEITEM h : list) {
            out.push_back(h);
            Node* n = node(h);
            if (n && (n->state & TVIS_EXPANDED)) walk(n->children);
        }
    };
    walk(roots_);
    return out;
}

// Gives -1 for an unknown handle and for an item inside a collapsed branch.
int TreeView::rowOf(HTREEITEM h) {
    const auto v = visibleItems();
    auto it = std::find(v.begin(), v.end(), h);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

// Rows above top_ get negative coordinates. With top_ = 2 and a height of 17, row 3 spans 17 to 34
// and row 1 spans -17 to 0.
RECT TreeView::rowRect(int row) const {
    RECT client;
    GetClientRect(hwnd_, &client);
    const int h = itemHeight();
    return RECT{0, (row - top_) * h, client.right, (row - top_ + 1) * h};
}

// For callback text the program can fill the buffer offered or point pszText at a string of its
// own. Either way the result is copied with a bound on its length, 260 bytes for the buffer and
// 4096 for a foreign string. The request runs the program's code, so callers must look nodes up
// again afterwards.
std::string TreeView::textOf(HTREEITEM h) {
    Node* n = node(h);
    if (!n) return std::string();
    if (!n->textCallback) return n->text;
    char buffer[260] = {};
    NMTVDISPINFO di;
    di.item.mask = TVIF_TEXT;
    di.item.hItem = h;
    di.item.pszText = buffer;
    di.item.cchTextMax = sizeof buffer;
    di.item.lParam = n->data;
    notify(di.hdr, TVN_GETDISPINFO);
    if (!di.item.pszText || di.item.pszText == LPSTR_TEXTCALLBACK) return std::string();
    return std::string(di.item.pszText, strnlen(di.item.pszText, di.item.pszText == buffer ? sizeof buffer : 4096));
}

// Used to describe items in notifications. An unknown handle or 0 still gives a defined record,
// holding the handle with state and data at zero, as happens for the old item when there was no
// caret.
void TreeView::fillItem(HTREEITEM h, TVITEM& out) {
    out = TVITEM{};
    Node* n = node(h);
    out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    out.hItem = h;
    if (!n) return;
    out.state = n->state;
    out.stateMask = 0xFFFF;
    out.lParam = n->data;
}

// Returns 0 when the parent is unknown. The new item goes to the end unless hInsertAfter gives
// another place, and an hInsertAfter that is not among the siblings also means the end.
HTREEITEM TreeView::insert(const TVINSERTSTRUCT& ins) {
    HTREEITEM parent = ins.hParent;
    if (parent == TVI_ROOT) parent = 0;
    if (parent && !node(parent)) return 0;
    Node n;
    n.parent = parent;
    const TVITEM& item = ins.item;
    if (item.mask & TVIF_TEXT) {
        if (item.pszText == LPSTR_TEXTCALLBACK) n.textCallback = true;
        else if (item.pszText) n.text = item.pszText;
    }
    if (item.mask & TVIF_IMAGE) n.image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) n.selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_PARAM) n.data = item.lParam;
    // TVIS_SELECTED is dropped, so an item can't arrive selected; the bit is set later through
    // select() or TVM_SETITEM.
    if (item.mask & TVIF_STATE) n.state = item.state & item.stateMask & ~TVIS_SELECTED;
    if (item.mask & TVIF_CHILDREN) {
        n.cChildren = item.cChildren;
        n.childrenGiven = true;
    }
    const HTREEITEM h = nextHandle();
    // Copied now because the node is moved into the map before its place among the siblings is
    // sought.
    const std::string sortText = n.text;
    const bool callback = n.textCallback;
    nodes_[h] = std::move(n);
    std::vector<HTREEITEM>& sib = siblingsOf(parent);
    auto at = sib.end();
    if (ins.hInsertAfter == TVI_FIRST) {
        at = sib.begin();
    } else if (ins.hInsertAfter == TVI_SORT && !callback) {
        // Stops at the first sibling with a greater text, so equal texts keep the order of
        // insertion: "a" added after "m" goes before it, a second "m" behind. Siblings with
        // callback text are passed over, as their text is not held here.
        at = std::find_if(sib.begin(), sib.end(), [&](HTREEITEM s) {
            Node* x = node(s);
            return x && !x->textCallback && compareNoCase(x->text, sortText) > 0;
        });
    } else if (ins.hInsertAfter != TVI_LAST && ins.hInsertAfter != 0 && ins.hInsertAfter != TVI_SORT) {
        auto it = std::find(sib.begin(), sib.end(), ins.hInsertAfter);
        if (it != sib.end()) at = it + 1;
    }
    sib.insert(at, h);
    changed();
    return h;
}

// Removes the item with its whole branch. TVN_DELETEITEM goes out first, while the node still
// exists, so the program receives the item's data and can free it; a parent is therefore reported
// before its children. The caret is just cleared, with no selection notification.
void TreeView::removeItem(HTREEITEM h) {
    Node* n = node(h);
    if (!n) return;
    NMTREEVIEW nm;
    nm.action = TVC_UNKNOWN;
    fillItem(h, nm.itemOld);
    notify(nm.hdr, TVN_DELETEITEM);
    if (!alive() || !(n = node(h))) return;
    // A copy, because each removal below erases its handle from the list of this node.
    const std::vector<HTREEITEM> kids = n->children;
    for (HTREEITEM k : kids) removeItem(k);
    // The notifications for the children may have removed this item or ended the window.
    if (!alive() || !(n = node(h))) return;
    std::vector<HTREEITEM>& sib = siblingsOf(n->parent);
    sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
    nodes_.erase(h);
    if (caret_ == h) caret_ = 0;
    if (dropHilite_ == h) dropHilite_ = 0;
}

// Returns true also when the item is already in the state asked for. A program's request sends
// notifications only until the item has been expanded once, while the user's actions send them
// each time. A nonzero answer to TVN_ITEMEXPANDING stops the change.
bool TreeView::expand(HTREEITEM h, UINT code, bool byUser) {
    Node* n = node(h);
    if (!n) return false;
    const bool expanded = (n->state & TVIS_EXPANDED) != 0;
    UINT action = code & 0x3;
    if (action == TVE_TOGGLE) action = expanded ? TVE_COLLAPSE : TVE_EXPAND;
    const bool reset = (code & TVE_COLLAPSERESET) != 0;
    if (action == TVE_EXPAND) {
        if (expanded) return true;
        // An item without children can be expanded only if the program declared some; the handler
        // of TVN_ITEMEXPANDING then has the chance to add them.
        if (n->children.empty() && !(n->childrenGiven && n->cChildren != 0)) return false;
    } else if (action == TVE_COLLAPSE) {
        // A collapse with reset goes on even for a collapsed item, since its children are still to
        // be removed.
        if (!expanded && !reset) return true;
    } else {
        return false;
    }
    // Clearing TVIS_EXPANDEDONCE, by a reset or through TVM_SETITEM, makes the next expansion by
    // the program ask again.
    const bool tell = byUser || !(n->state & TVIS_EXPANDEDONCE);
    if (tell) {
        NMTREEVIEW nm;
        nm.action = action;
        fillItem(h, nm.itemNew);
        // The handler may have deleted the item or the window, and then there is nothing left to
        // change.
        if (notify(nm.hdr, TVN_ITEMEXPANDING) || !alive() || !node(h)) return false;
    }
    n = node(h);
    if (action == TVE_EXPAND) {
        n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
        n->state &= ~TVIS_EXPANDED;
        // A caret inside the collapsed branch moves up to its item.
        for (HTREEITEM c = caret_; c; c = node(c) ? node(c)->parent : 0) {
            if (node(c) && node(c)->parent == h) {
                select(h, TVC_UNKNOWN);
                break;
            }
        }
        // Looked up again because the select() above sends notifications. The once bit is cleared
        // after the children are gone, so that the next expansion asks for them anew.
        if (reset && (n = node(h))) {
            const std::vector<HTREEITEM> kids = n->children;
            for (HTREEITEM k : kids) removeItem(k);
            if ((n = node(h))) n->state &= ~TVIS_EXPANDEDONCE;
        }
    }
    changed();
    if (tell && alive() && node(h)) {
        NMTREEVIEW nm;
        nm.action = action;
        fillItem(h, nm.itemNew);
        notify(nm.hdr, TVN_ITEMEXPANDED);
    }
    return true;
}

// Collects the ancestors from the item upwards and expands them in reverse, outermost first.
void TreeView::expandParents(HTREEITEM h) {
    std::vector<HTREEITEM> chain;
    for (Node* n = node(h); n && n->parent; n = node(n->parent)) chain.push_back(n->parent);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) expand(*it, TVE_EXPAND, false);
}

// Scrolls no further than needed. In a window 150 high with rows of 17, 8 rows fit; with top_ = 0,
// row 10 sets top_ to 10 - 8 + 1 = 3, so it becomes the last full row. The parents are expanded
// first, because a hidden item has no row.
void TreeView::ensureVisible(HTREEITEM h) {
    expandParents(h);
    const int row = rowOf(h);
    if (row < 0) return;
    RECT client;
    GetClientRect(hwnd_, &client);
    const int rows = std::max(1, static_cast<int>(client.bottom) / itemHeight());
    if (row < top_) top_ = row;
    else if (row >= top_ + rows) top_ = row - rows + 1;
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// Moves the caret; 0 takes it away. Choosing the caret item again succeeds without a notification,
// and a nonzero answer to TVN_SELCHANGING refuses the move. The selected bit is taken from the old
// caret alone, so a multiple selection must be cleared by the program.
bool TreeView::select(HTREEITEM h, UINT action) {
    if (h && !node(h)) return false;
    if (h == caret_) return true;
    NMTREEVIEW nm;
    nm.action = action;
    fillItem(caret_, nm.itemOld);
    fillItem(h, nm.itemNew);
    if (notify(nm.hdr, TVN_SELCHANGING) || !alive()) return false;
    if (h && !node(h)) return false;
    if (Node* old = node(caret_)) old->state &= ~TVIS_SELECTED;
    caret_ = h;
    if (Node* n = node(h)) n->state |= TVIS_SELECTED;
    if (h) ensureVisible(h);
    changed();
    // Filled again because the item's state has changed since TVN_SELCHANGING: it now carries
    // TVIS_SELECTED.
    fillItem(h, nm.itemNew);
    notify(nm.hdr, TVN_SELCHANGED);
    return true;
}

// Parent 0 sorts the root items. The sort is stable, so items that compare equal keep their order;
// recursion applies the same comparison to each branch below.
void TreeView::sortChildren(HTREEITEM parent, bool recurse, const std::function<bool(HTREEITEM, HTREEITEM)>& less) {
    if (parent && !node(parent)) return;
    std::vector<HTREEITEM>& kids = siblingsOf(parent);
    std::stable_sort(kids.begin(), kids.end(), less);
    if (recurse) {
        const std::vector<HTREEITEM> copy = kids;
        for (HTREEITEM k : copy) sortChildren(k, true, less);
    }
}

// A point outside the client area gives 0 and one or two side flags, for instance above and to the
// left together. Inside, the row follows from y, and x is compared with the parts from left to
// right, so the first limit not yet reached decides.
HTREEITEM TreeView::hitTest(POINT pt, UINT& flags) {
    RECT client;
    GetClientRect(hwnd_, &client);
    flags = 0;
    if (pt.y < 0) flags |= TVHT_ABOVE;
    if (pt.y >= client.bottom) flags |= TVHT_BELOW;
    if (pt.x < 0) flags |= TVHT_TOLEFT;
    if (pt.x >= client.right) flags |= TVHT_TORIGHT;
    if (flags) return 0;
    const auto v = visibleItems();
    const int row = top_ + pt.y / itemHeight();
    if (row < 0 || row >= static_cast<int>(v.size())) {
        flags = TVHT_NOWHERE;
        return 0;
    }
    const HTREEITEM h = v[static_cast<std::size_t>(row)];
    const int lineAtRoot = (style() & TVS_LINESATROOT) ? 1 : 0;
    const Parts parts = partsOf(h);
    const int x0 = parts.stateLeft;
    // The last indent step before the item belongs to its button. With lines at the root, an
    // indent of 19 and one level, x0 is 38: x below 19 is indent, 19 to 37 is button. The button
    // zone is reported even for an item that has no children.
    if (pt.x < x0 - indent_ + (lineAtRoot || level(h) ? 0 : indent_)) flags = TVHT_ONITEMINDENT;
    else if (pt.x < x0) flags = (style() & TVS_HASBUTTONS) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    else if (pt.x < parts.iconLeft) flags = TVHT_ONITEMSTATEICON;
    else if (pt.x < parts.labelLeft) flags = TVHT_ONITEMICON;
    else if (pt.x < parts.labelRight) flags = TVHT_ONITEMLABEL;
    else flags = TVHT_ONITEMRIGHT;
    return h;
}

// The program hears of the key first and may change the tree, so rows and caret are read only
// after that. Without a caret row is -1, which makes Down and Up both go to row 0. The page keys
// move by 10 rows whatever the window's height.
void TreeView::userKey(UINT vk) {
    NMTVKEYDOWN kd;
    kd.wVKey = static_cast<WORD>(vk);
    notify(kd.hdr, TVN_KEYDOWN);
    if (!alive()) return;
    const auto v = visibleItems();
    if (v.empty()) return;
    int row = caret_ ? rowOf(caret_) : -1;
    Node* n = node(caret_);
    switch (vk) {
    case VK_UP: row = std::max(0, row - 1); break;
    case VK_DOWN: row = std::min(static_cast<int>(v.size()) - 1, row + 1); break;
    case VK_HOME: row = 0; break;
    case VK_END: row = static_cast<int>(v.size()) - 1; break;
    case VK_PRIOR: row = std::max(0, row - 10); break;
    case VK_NEXT: row = std::min(static_cast<int>(v.size()) - 1, row + 10); break;
    case VK_LEFT:
        // Left first collapses an expanded item and moves to the parent only from a collapsed one;
        // Right likewise expands first and then enters the first child.
        if (n && (n->state & TVIS_EXPANDED)) {
            expand(caret_, TVE_COLLAPSE, true);
            return;
        }
        if (n && n->parent) select(n->parent, TVC_BYKEYBOARD);
        return;
    case VK_RIGHT:
        if (n && !(n->state & TVIS_EXPANDED)) {
            expand(caret_, TVE_EXPAND, true);
            return;
        }
        if (n && !n->children.empty()) select(n->children.front(), TVC_BYKEYBOARD);
        return;
    case VK_ADD:
        if (caret_) expand(caret_, TVE_EXPAND, true);
        return;
    case VK_SUBTRACT:
        if (caret_) expand(caret_, TVE_COLLAPSE, true);
        return;
    case VK_RETURN: {
        NMHDR hdr;
        notify(hdr, NM_RETURN);
        return;
    }
    default: return;
    }
    if (row >= 0) select(v[static_cast<std::size_t>(row)], TVC_BYKEYBOARD);
}

// Plays a click through the real mouse messages, so the same notifications follow as from the
// user. The index counts in visibleItems(), as the result of findItemText() does. The window is
// checked between messages because a handler may destroy it.
bool TreeView::userSelect(int index, bool doubleClick) {
    const auto v = visibleItems();
    if (index < 0 || index >= static_cast<int>(v.size())) return false;
    ensureVisible(v[static_cast<std::size_t>(index)]);
    // Taken again after ensureVisible(), which may have expanded or scrolled.
    const int row = rowOf(v[static_cast<std::size_t>(index)]);
    const RECT r = rowRect(row);
    const int x = partsOf(v[static_cast<std::size_t>(index)]).labelLeft + 3;
    const LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(r.top + 1));
    SendMessage(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (IsWindow(hwnd_)) SendMessage(hwnd_, WM_LBUTTONUP, 0, at);
    if (doubleClick && IsWindow(hwnd_)) {
        SendMessage(hwnd_, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        if (IsWindow(hwnd_)) SendMessage(hwnd_, WM_LBUTTONUP, 0, at);
    }
    return true;
}

// Matches the beginning of the text without regard to case, and looks at visible items alone: one
// in a collapsed branch is not found.
int TreeView::findItemText(const std::string& text) {
    const auto v = visibleItems();
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (startsWithNoCase(textOf(v[i]), text)) return static_cast<int>(i);
    }
    return -1;
}

// The items: inserting, deleting, expanding, selecting, walking the tree, their fields and states.
std::optional<LRESULT> TreeView::itemMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case TVM_INSERTITEM: {
        const auto* ins = reinterpret_cast<const TVINSERTSTRUCT*>(lParam);
        return ins ? static_cast<LRESULT>(insert(*ins)) : 0;
    }
    case TVM_DELETEITEM: {
        const auto h = static_cast<HTREEITEM>(lParam);
        if (h == 0 || h == TVI_ROOT) {
            // Handle 0 or TVI_ROOT empties the tree. The list is copied because removeItem()
            // erases from roots_ as it goes.
            const std::vector<HTREEITEM> all = roots_;
            for (HTREEITEM r : all) removeItem(r);
        } else {
            if (!node(h)) return FALSE;
            removeItem(h);
        }
        changed();
        return TRUE;
    }
    case TVM_EXPAND: return expand(static_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam), false) ? TRUE : FALSE;
    case TVM_SELECTITEM: {
        const auto h = static_cast<HTREEITEM>(lParam);
        switch (wParam & 0xFF) {
        case TVGN_CARET: return select(h, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_DROPHILITE:
            // The old item loses its mark before the new one gets it, so at most one item is
            // marked through this message. An unknown handle or 0 just clears the mark.
            if (Node* old = node(dropHilite_)) old->state &= ~TVIS_DROPHILITED;
            dropHilite_ = node(h) ? h : 0;
            if (Node* n = node(dropHilite_)) n->state |= TVIS_DROPHILITED;
            changed();
            return TRUE;
        case TVGN_FIRSTVISIBLE: {
            // Expands the parents first, as an item in a collapsed branch would have no row to put
            // at the top.
            ensureVisible(h);
            const int row = rowOf(h);
            if (row >= 0) top_ = row;
            InvalidateRect(hwnd_, nullptr, TRUE);
            return TRUE;
        }
        default: return FALSE;
        }
    }
    case TVM_GETNEXTITEM: {
        const auto h = static_cast<HTREEITEM>(lParam);
        Node* n = node(h);
        switch (wParam & 0xFF) {
        case TVGN_ROOT: return roots_.empty() ? 0 : static_cast<LRESULT>(roots_.front());
        case TVGN_CARET: return static_cast<LRESULT>(caret_);
        case TVGN_DROPHILITE: return static_cast<LRESULT>(dropHilite_);
        case TVGN_PARENT: return n ? static_cast<LRESULT>(n->parent) : 0;
        case TVGN_CHILD:
            if (h == 0 || h == TVI_ROOT) return roots_.empty() ? 0 : static_cast<LRESULT>(roots_.front());
            return (n && !n->children.empty()) ? static_cast<LRESULT>(n->children.front()) : 0;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            if (!n) return 0;
            const std::vector<HTREEITEM>& sib = siblingsOf(n->parent);
            auto it = std::find(sib.begin(), sib.end(), h);
            if ((wParam & 0xFF) == TVGN_NEXT)
                return (it != sib.end() && it + 1 != sib.end()) ? static_cast<LRESULT>(*(it + 1)) : 0;
            return (it != sib.end() && it != sib.begin()) ? static_cast<LRESULT>(*(it - 1)) : 0;
        }
        case TVGN_FIRSTVISIBLE: {
            const auto v = visibleItems();
            return top_ < static_cast<int>(v.size()) ? static_cast<LRESULT>(v[static_cast<std::size_t>(top_)]) : 0;
        }
        // The last item of the expanded tree, even if it lies below the window's bottom edge.
        case TVGN_LASTVISIBLE: {
            const auto v = visibleItems();
            return v.empty() ? 0 : static_cast<LRESULT>(v.back());
        }
        // Steps through expanded branches without regard to scrolling, so starting from TVGN_ROOT
        // and repeating this visits every item of visibleItems() once.
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
            const auto v = visibleItems();
            auto it = std::find(v.begin(), v.end(), h);
            if (it == v.end()) return 0;
            if ((wParam & 0xFF) == TVGN_NEXTVISIBLE) return it + 1 != v.end() ? static_cast<LRESULT>(*(it + 1)) : 0;
            return it != v.begin() ? static_cast<LRESULT>(*(it - 1)) : 0;
        }
        default: return 0;
        }
    }
    case TVM_GETITEM: {
        auto* item = reinterpret_cast<TVITEM*>(lParam);
        if (!item) return FALSE;
        Node* n = node(item->hItem);
        if (!n) return FALSE;
        if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            const std::string t = textOf(item->hItem);
            // Leaves room for the terminator: with cchTextMax = 4, "folder" is returned as "fol".
            const std::size_t len = std::min<std::size_t>(t.size(), static_cast<std::size_t>(item->cchTextMax - 1));
            std::memcpy(item->pszText, t.data(), len);
            item->pszText[len] = '\0';
        }
        // The text may have come from the program's handler, which can have deleted the item.
        if (!(n = node(item->hItem))) return FALSE;
        if (item->mask & TVIF_IMAGE) item->iImage = n->image;
        if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = n->selectedImage;
        if (item->mask & TVIF_PARAM) item->lParam = n->data;
        if (item->mask & TVIF_STATE) item->state = n->state & item->stateMask;
        if (item->mask & TVIF_CHILDREN) {
            // Without a count from the program the answer is 1 or 0, for having children or not,
            // and not their number.
            item->cChildren = n->childrenGiven ? n->cChildren : (n->children.empty() ? 0 : 1);
        }
        return TRUE;
    }
    case TVM_SETITEM: {
        const auto* item = reinterpret_cast<const TVITEM*>(lParam);
        if (!item) return FALSE;
        Node* n = node(item->hItem);
        if (!n) return FALSE;
        if (item->mask & TVIF_TEXT) {
            n->textCallback = item->pszText == LPSTR_TEXTCALLBACK;
            n->text = (item->pszText && !n->textCallback) ? item->pszText : "";
        }
        if (item->mask & TVIF_IMAGE) n->image = item->iImage;
        if (item->mask & TVIF_SELECTEDIMAGE) n->selectedImage = item->iSelectedImage;
        if (item->mask & TVIF_PARAM) n->data = item->lParam;
        // Bits outside stateMask are kept: 0x60 (expanded, expanded once) with state 0 and mask
        // 0x40 becomes 0x20. Setting TVIS_SELECTED this way neither moves the caret nor sends a
        // selection notification, which is what a multiple selection kept by the program relies
        // on.
        if (item->mask & TVIF_STATE) n->state = (n->state & ~item->stateMask) | (item->state & item->stateMask);
        if (item->mask & TVIF_CHILDREN) {
            n->cChildren = item->cChildren;
            n->childrenGiven = true;
        }
        changed();
        return TRUE;
    }
    case TVM_GETITEMSTATE: {
        Node* n = node(static_cast<HTREEITEM>(wParam));
        return n ? static_cast<LRESULT>(n->state & static_cast<UINT>(lParam)) : 0;
    }
    default: return std::nullopt;
    }
}

// What is shown and how: counts, indent, images, rectangles, hit testing, sorting, heights, colours, label editing.
std::optional<LRESULT> TreeView::viewMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case TVM_GETCOUNT: return static_cast<LRESULT>(nodes_.size());
    case TVM_GETINDENT: return indent_;
    case TVM_SETINDENT:
        indent_ = std::max(static_cast<int>(wParam), 0);
        InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    case TVM_GETIMAGELIST: return static_cast<LRESULT>(wParam == TVSIL_STATE ? stateImages_ : normal_);
    case TVM_SETIMAGELIST: {
        HIMAGELIST& slot = wParam == TVSIL_STATE ? stateImages_ : normal_;
        const HIMAGELIST old = slot;
        slot = static_cast<HIMAGELIST>(lParam);
        changed();
        return static_cast<LRESULT>(old);
    }
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return FALSE;
        HTREEITEM h = 0;
        // The caller passes the item's handle in the first bytes of the rectangle, so it has to be
        // read before the result overwrites it.
        std::memcpy(&h, r, sizeof h);
        const int row = rowOf(h);
        // Fails for items in collapsed branches. A row that is merely scrolled away succeeds, with
        // coordinates outside the client area.
        if (row < 0) return FALSE;
        RECT rr = rowRect(row);
        if (wParam) {
            const Parts parts = partsOf(h);
            rr.left = parts.labelLeft;
            rr.right = parts.labelRight;
        }
        *r = rr;
        return TRUE;
    }
    case TVM_GETVISIBLECOUNT: {
        RECT client;
        GetClientRect(hwnd_, &client);
        return client.bottom / itemHeight();
    }
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info) return 0;
        info->hItem = hitTest(info->pt, info->flags);
        return static_cast<LRESULT>(info->hItem);
    }
    case TVM_SORTCHILDREN:
        sortChildren(static_cast<HTREEITEM>(lParam) == TVI_ROOT ? 0 : static_cast<HTREEITEM>(lParam), wParam != 0,
                     [this](HTREEITEM a, HTREEITEM b) { return compareNoCase(textOf(a), textOf(b)) < 0; });
        changed();
        return TRUE;
    case TVM_SORTCHILDRENCB: {
        const auto* cb = reinterpret_cast<const TVSORTCB*>(lParam);
        if (!cb || !cb->lpfnCompare) return FALSE;
        sortChildren(cb->hParent == TVI_ROOT ? 0 : cb->hParent, wParam != 0, [this, cb](HTREEITEM a, HTREEITEM b) {
            // The program's function gets the data values of the items, not their handles, and a
            // negative result puts the first before the second.
            return cb->lpfnCompare(node(a)->data, node(b)->data, cb->lParam) < 0;
        });
        changed();
        return TRUE;
    }
    case TVM_ENSUREVISIBLE:
        if (!node(static_cast<HTREEITEM>(lParam))) return FALSE;
        ensureVisible(static_cast<HTREEITEM>(lParam));
        return TRUE;
    case TVM_SETITEMHEIGHT: {
        const int old = itemHeight();
        // The cast to short lets -1 arrive as negative; zero and below return to the computed
        // height. The answer is the height in use before, even if that was computed.
        itemHeight_ = static_cast<int>(static_cast<short>(wParam));
        if (itemHeight_ <= 0) itemHeight_ = 0;
        InvalidateRect(hwnd_, nullptr, TRUE);
        return old;
    }
    case TVM_GETITEMHEIGHT: return itemHeight();
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR: {
        COLORREF& c = msg == TVM_SETBKCOLOR ? bk_ : textColor_;
        const COLORREF old = c;
        c = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd_, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    case TVM_GETBKCOLOR: return static_cast<LRESULT>(bk_);
    case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(textColor_);
    case TVM_EDITLABEL:
    case TVM_GETEDITCONTROL: return 0;
    case TVM_ENDEDITLABELNOW: return FALSE;
    default: return std::nullopt;
    }
}

// The mouse and the keyboard: clicks, drags, double clicks, keys and typed characters.
std::optional<LRESULT> TreeView::inputMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        // Taking the focus sends messages that run the program's code, hence the check that the
        // control still lives.
        if (GetFocus() != hwnd_) SetFocus(hwnd_);
        if (!alive()) return 0;
        UINT flags = 0;
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const HTREEITEM h = hitTest(pt, flags);
        if (msg == WM_RBUTTONDOWN) {
            NMHDR hdr;
            // The right button does not move the caret. Unless the program answers NM_RCLICK with
            // nonzero, the parent gets WM_CONTEXTMENU with the point in screen coordinates.
            if (!notify(hdr, NM_RCLICK) && alive()) {
                POINT screen = pt;
                ClientToScreen(hwnd_, &screen);
                SendMessage(parent(), WM_CONTEXTMENU, static_cast<WPARAM>(hwnd_),
                            MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
            }
            return 0;
        }
        // Returns before the mouse is captured, so a press on a button starts no drag and its
        // release sends no NM_CLICK.
        if (h && (flags & TVHT_ONITEMBUTTON)) {
            expand(h, TVE_TOGGLE, true);
            return 0;
        }
        down_ = pt;
        downItem_ = h;
        dragging_ = false;
        SetCapture(hwnd_);
        if (h && (flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT))) select(h, TVC_BYMOUSE);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd_ && (wParam & MK_LBUTTON) && downItem_ && !dragging_ &&
            !(style() & TVS_DISABLEDRAGDROP)) {
            const int dx = GET_X_LPARAM(lParam) - down_.x, dy = GET_Y_LPARAM(lParam) - down_.y;
            // The mouse must move more than 4 pixels from the press: (4, 0) gives 16 and is still
            // a click, (3, 3) gives 18 and starts a drag.
            if (dx * dx + dy * dy > 16) {
                dragging_ = true;
                // Released before the notification, so that the handler of TVN_BEGINDRAG can
                // capture the mouse itself. The release of the button then finds no capture here
                // and sends no NM_CLICK.
                ReleaseCapture();
                NMTREEVIEW nm;
                nm.action = TVC_BYMOUSE;
                fillItem(downItem_, nm.itemNew);
                nm.ptDrag = down_;
                notify(nm.hdr, TVN_BEGINDRAG);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd_) {
            ReleaseCapture();
            if (!dragging_) {
                NMHDR hdr;
                notify(hdr, NM_CLICK);
            }
        }
        dragging_ = false;
        return 0;
    case WM_LBUTTONDBLCLK: {
        NMHDR hdr;
        if (!notify(hdr, NM_DBLCLK) && alive()) {
            UINT flags = 0;
            const HTREEITEM h = hitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, flags);
            // A double click on the item's images or label toggles it, unless the program answered
            // NM_DBLCLK with nonzero. The button zone is not part of TVHT_ONITEM.
            if (h && (flags & TVHT_ONITEM)) expand(h, TVE_TOGGLE, true);
        }
        return 0;
    }
    case WM_KEYDOWN: userKey(static_cast<UINT>(wParam)); return 0;
    case WM_CHAR:
        if (wParam > ' ') {
            // The next visible item beginning with the character.
            const auto v = visibleItems();
            const int start = caret_ ? rowOf(caret_) : -1;
            const char c[2] = {static_cast<char>(wParam), 0};
            // Begins after the caret and wraps round, trying the caret's own row last: from row 2
            // of 5 the order is 3, 4, 0, 1, 2. Without a caret start is -1, so row 0 comes first.
            // With no items the loop does not run, which avoids a division by zero.
            for (std::size_t k = 1; k <= v.size(); ++k) {
                const std::size_t i = static_cast<std::size_t>(start + static_cast<int>(k)) % v.size();
                if (startsWithNoCase(textOf(v[i]), c)) {
                    select(v[i], TVC_BYKEYBOARD);
                    break;
                }
            }
        }
        return 0;
    default: return std::nullopt;
    }
}

LRESULT TreeView::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Each family of messages answers its own; what none of them takes is handled here.
    for (auto family : {&TreeView::itemMessage, &TreeView::viewMessage, &TreeView::inputMessage}) {
        if (const std::optional<LRESULT> r = (this->*family)(msg, wParam, lParam)) return *r;
    }
    switch (msg) {
    // Tells the dialog to leave the arrow keys and typed characters to the tree, where userKey()
    // and WM_CHAR need them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_DESTROY: {
        // The items are removed one by one, not dropped with the map, so that the program gets
        // TVN_DELETEITEM for them and can free their data.
        const std::vector<HTREEITEM> all = roots_;
        for (HTREEITEM h : all) removeItem(h);
    }
        if (bold_) DeleteObject(bold_);
        bold_ = 0;
        return 0;
    case WM_SETREDRAW: {
        // Changes made while drawing is locked are shown together when it is unlocked.
        const LRESULT r = Control::handle(msg, wParam, lParam);
        if (wParam) changed();
        return r;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        focused_ = msg == WM_SETFOCUS;
        InvalidateRect(hwnd_, nullptr, TRUE);
        NMHDR hdr;
        notify(hdr, focused_ ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    }
    case WM_VSCROLL: {
        RECT client;
        GetClientRect(hwnd_, &client);
        top_ = scrolledTop(wParam, top_, static_cast<int>(visibleItems().size()),
                           std::max(1, static_cast<int>(client.bottom) / itemHeight()));
        InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    }
    default: return Control::handle(msg, wParam, lParam);
    }
}

// Draws from top_ down to the first row beyond the window, using the same partsOf() and rowRect()
// as the hit tests, so what is drawn and what is clicked agree.
void TreeView::paint(HDC hdc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    fillRect(hdc, client, bk_ == CLR_INVALID ? GetSysColor(COLOR_WINDOW) : bk_);
    HGDIOBJ old = SelectObject(hdc, font());
    const auto v = visibleItems();
    const int lineAtRoot = (style() & TVS_LINESATROOT) ? 1 : 0;
    for (int row = top_; row < static_cast<int>(v.size()); ++row) {
        const RECT r = rowRect(row);
        if (r.top >= client.bottom) break;
        const HTREEITEM h = v[static_cast<std::size_t>(row)];
        Node* n = node(h);
        if (!n) continue;
        const int x = (level(h) + lineAtRoot) * indent_;
        if ((style() & TVS_HASBUTTONS) && (level(h) > 0 || lineAtRoot) &&
            (!n->children.empty() || (n->childrenGiven && n->cChildren != 0))) {
            const int cy = (r.top + r.bottom) / 2;
            // A box 9 pixels wide centred in the last indent step: with x = 19 and an indent of 19
            // it spans 6 to 15. The horizontal bar alone makes the minus of an expanded item; the
            // vertical bar added below makes the plus.
            RECT box{x - indent_ / 2 - 4, cy - 4, x - indent_ / 2 + 5, cy + 5};
            frameRect(hdc, box, GetSysColor(COLOR_3DSHADOW));
            fillRect(hdc, RECT{box.left + 2, cy, box.right - 2, cy + 1}, GetSysColor(COLOR_WINDOWTEXT));
            if (!(n->state & TVIS_EXPANDED))
                fillRect(hdc, RECT{box.left + 4, box.top + 2, box.left + 5, box.bottom - 2},
                         GetSysColor(COLOR_WINDOWTEXT));
        }
        const std::string text = textOf(h);
        const Parts parts = partsOf(h);
        // Both calls above may ask the program for text, so the node is looked up again before its
        // state is read.
        if (!(n = node(h))) continue;
        const bool selected = (n->state & TVIS_SELECTED) != 0;
        if (const UINT si = (n->state & TVIS_STATEIMAGEMASK) >> 12; stateImages_ && si) {
            const SIZE sz = imageSize(stateImages_);
            // The state index is used directly as the image index. As 0 means none, image 0 of the
            // state list is never drawn.
            ImageList_Draw(stateImages_, static_cast<int>(si), hdc, parts.stateLeft,
                           r.top + (r.bottom - r.top - sz.cy) / 2, ILD_TRANSPARENT);
        }
        if (normal_) {
            const SIZE sz = imageSize(normal_);
            const int image = selected ? n->selectedImage : n->image;
            // Cut items are ghosted: the image blended with the window colour.
            const UINT look = (n->state & TVIS_CUT) ? ILD_BLEND50 : ILD_TRANSPARENT;
            const COLORREF blend = (n->state & TVIS_CUT) ? GetSysColor(COLOR_WINDOW) : CLR_DEFAULT;
            // The overlay index sits in the same bits of the item state as in the drawing flags,
            // so it can be passed on without shifting.
            ImageList_DrawEx(normal_, image, hdc, parts.iconLeft, r.top + (r.bottom - r.top - sz.cy) / 2, 0, 0,
                             CLR_NONE, blend, look | (n->state & TVIS_OVERLAYMASK));
        }
        RECT label{parts.labelLeft, r.top, parts.labelRight, r.bottom};
        // The caret item loses its highlight when the focus leaves, unless TVS_SHOWSELALWAYS is
        // set. Other selected items and the drop target keep theirs regardless of focus.
        const bool highlighted =
            (n->state & (TVIS_SELECTED | TVIS_DROPHILITED)) &&
            (focused_ || (style() & TVS_SHOWSELALWAYS) || (n->state & TVIS_DROPHILITED) || h != caret_);
        if (highlighted) fillRect(hdc, label, GetSysColor(COLOR_HIGHLIGHT));
        const COLORREF tc = highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                        : (textColor_ == CLR_INVALID ? GetSysColor(COLOR_WINDOWTEXT) : textColor_);
        RECT tr = label;
        tr.left += 2;
        SelectObject(hdc, labelFont(*n));
        drawText(hdc, text, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, tc);
        // Puts the normal font back before the next row, and before a bold font still selected in
        // the device context could be replaced and deleted by labelFont().
        SelectObject(hdc, font());
        if (focused_ && h == caret_) DrawFocusRect(hdc, &label);
    }
    SelectObject(hdc, old);
}

}  // namespace

// CS_DBLCLKS is required for the window to receive WM_LBUTTONDBLCLK, on which NM_DBLCLK and the
// toggling by double click depend.
void registerTreeViewClass() { ensureClass(WC_TREEVIEW, classProc<TreeView>, CS_DBLCLKS | CS_PARENTDC, COLOR_WINDOW); }

}  // namespace ui::detail
