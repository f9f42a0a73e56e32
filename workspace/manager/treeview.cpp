// The workspace tree view's window: a tree control over the view's client area, mirroring a WksTree.
#include "platform/gfx/gdi.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/comctl.h"
#include "platform/ui/cursor.h"
#include "platform/ui/icons.h"
#include "workspace/engine/fileitem.h"
#include "workspace/engine/workspace.h"
#include "workspace/manager/app.h"
#include "workspace/manager/callbackclient.h"
#include "workspace/manager/fileops.h"
#include "workspace/manager/viewerlink.h"
#include "workspace/manager/mainframe.h"
#include "workspace/manager/opdialogs.h"
#include "workspace/manager/treefill.h"

#include <algorithm>
#include <functional>
#include <map>

namespace mgr {

namespace {
constexpr int kTreeControlId = 1;
constexpr UINT kOverlayShift = 8;  // the overlay number sits in bits 8 to 11 of the item state
// The three overlay marks drawn into the lower left quarter of a node's icon: a workspace
// dependency (a green arrow), an outside dependency (a blue arrow) and a missing file (a red cross).
// They replace the last three images of the list and become overlays 1 to 3.
void setOverlayImages(HIMAGELIST list) {
    HDC dc = CreateCompatibleDC(0);
    HBITMAP strip = CreateCompatibleBitmap(dc, 48, 16);
    HGDIOBJ old = SelectObject(dc, strip);
    HBRUSH key = CreateSolidBrush(ui::kSuiteIconKey);
    RECT all{0, 0, 48, 16};
    FillRect(dc, &all, key);
    DeleteObject(key);
    const COLORREF colours[3] = {RGB(0, 150, 0), RGB(0, 70, 200), RGB(210, 0, 0)};
    for (int n = 0; n < 3; ++n) {
        const int x0 = n * 16;
        for (int i = 0; i < 7; ++i) {
            if (n < 2) {
                // An arrow pointing up and right, two pixels wide, with its head.
                SetPixel(dc, x0 + 1 + i, 14 - i, colours[n]);
                SetPixel(dc, x0 + 2 + i, 14 - i, colours[n]);
                if (i < 4) {
                    SetPixel(dc, x0 + 4 + i, 8, colours[n]);
                    SetPixel(dc, x0 + 8, 8 + i, colours[n]);
                }
            } else {
                SetPixel(dc, x0 + 1 + i, 9 + i, colours[n]);
                SetPixel(dc, x0 + 1 + i, 15 - i, colours[n]);
                SetPixel(dc, x0 + 2 + i, 9 + i, colours[n]);
                SetPixel(dc, x0 + 2 + i, 15 - i, colours[n]);
            }
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    const int first = kExtraBase + 4;
    for (int i = 2; i >= 0; --i) ImageList_Remove(list, first + i);
    if (ImageList_AddMasked(list, strip, ui::kSuiteIconKey) == first) {
        for (int n = 0; n < 3; ++n) ImageList_SetOverlayImage(list, first + n, n + 1);
    }
    DeleteObject(strip);
}

// The image list all tree views share, built on first use and kept for the program's life: the
// file-type icons, the category icons and the seven extra images, in the order the node images
// count on (kCategoryBase, kExtraBase).
HIMAGELIST sharedImageList() {
    static HIMAGELIST list = [] {
        std::vector<std::string> names;
        for (int t = 0; t < kCategoryBase; ++t)
            names.push_back(ui::suiteIconForResource(DME_fileTypeEnum(t).getIconID()));
        for (int c = 0; c < kExtraBase - kCategoryBase; ++c)
            names.push_back(ui::suiteIconForResource(DME_fileCategoryEnum(c).getIconID()));
        for (const char* extra :
             {"folder", "folder", "program-foliant", "program-foliant", "file-default", "file-default", "file-default"})
            names.push_back(extra);
        HIMAGELIST images = ui::suiteImageList(names, 16);
        if (images) setOverlayImages(images);
        return images;
    }();
    return list;
}

}  // namespace

CWksTreeView::CWksTreeView() {
    addCommands();
    openTreeViews().push_back(this);
}

void CWksTreeView::addCommands() {
    for (unsigned id : {kCmdEditCopy, kCmdEditCut, kCmdEditDelete, kCmdEditDeleteNow, kCmdLocalize, kCmdGoToDefinition,
                        kCmdEditPaste, kCmdWksCopy, kCmdWksMove, kCmdWksDelete, kCmdWksArchive, kCmdWksRestore,
                        kCmdAddObject, kCmdRefresh, kCmdExpandItem, kCmdProperties, kCmdOpen, kCmdViewMessages}) {
        onUpdateCommand(id, [this](ui::CommandState& s) {
            EnableContext x;
            x.counts = m_counts;
            x.systemLibraryWorkspace = m_systemLibraryWorkspace != 0;
            x.openTest = openTest();
            x.clipboardOffersItems = IsClipboardFormatAvailable(workspaceClipboardFormat()) != 0;
            s.enable(commandEnabled(s.id, x));
        });
    }
    onUpdateCommand(kCmdByCategory, [this](ui::CommandState& s) {
        s.enable(true);
        s.check = m_viewMode == 0 ? 1 : 0;
    });
    onUpdateCommand(kCmdByName, [this](ui::CommandState& s) {
        s.enable(true);
        s.check = m_viewMode == 1 ? 1 : 0;
    });
    onCommand(kCmdOpen, [this] { openFocusItem(); });
    onCommand(kCmdViewMessages, [this] { viewMessages(); });
    onCommand(kCmdProperties, [this] {
        const WksNode* n = focusNode();
        runPropertiesSheet(hwnd(), n && n->kind == WksNodeKind::File ? n->item : nullptr);
    });
    onCommand(kCmdEditCopy, [this] { editSelection(0); });
    onCommand(kCmdEditCut, [this] { editSelection(1); });
    onCommand(kCmdEditDelete, [this] { editSelection(2, true); });
    onCommand(kCmdEditDeleteNow, [this] { editSelection(2, false); });
    onCommand(kCmdLocalize, [this] { editSelection(3); });
    onCommand(kCmdEditPaste, [this] { pasteFromClipboard(); });
    onCommand(kCmdWksCopy, [this] { workspaceOperation(0); });
    onCommand(kCmdWksMove, [this] { workspaceOperation(1); });
    onCommand(kCmdWksDelete, [this] { workspaceOperation(2); });
    onCommand(kCmdWksArchive, [this] { workspaceOperation(3); });
    onCommand(kCmdWksRestore, [this] {
        CDesignMgrApp* app = CDesignMgrApp::get();
        CMainFrame* main = app ? app->frame() : nullptr;
        if (main && document()) main->restore(std::string(), document()->path());
    });
    onCommand(kCmdByCategory, [this] { setViewMode(0); });
    onCommand(kCmdByName, [this] { setViewMode(1); });
    onCommand(kCmdRefresh, [this] {
        HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
        if (auto* doc = dynamic_cast<CWksTreeDoc*>(document())) doc->rescanWorkspace();
        rebuildTree();
        SetCursor(old);
    });
    onCommand(kCmdExpandItem, [this] { expandItem(); });
    onCommand(kCmdAddObject, [this] { addObject(); });
    onCommand(kCmdGoToDefinition, [this] {
        const WksNode* n = focusNode();
        if (!n || n->kind != WksNodeKind::File || !n->item) return;
        std::string path = n->item->getPath();
        const std::size_t slash = path.find_last_of('/');
        if (slash == std::string::npos) return;
        const std::string name = path.substr(slash + 1);
        path.erase(slash + 1);
        if (CDesignMgrApp* app = CDesignMgrApp::get()) app->openWorkspaceFolder(path, name.c_str());
    });
}

// The caret item and everything below it are expanded; a file met again below itself (a design
// that depends on itself through another file) is not opened again.
void CWksTreeView::expandItem() {
    const HTREEITEM caret = static_cast<HTREEITEM>(SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!caret) return;
    SendMessage(m_tree, WM_SETREDRAW, FALSE, 0);
    std::vector<fileItem*> path;
    std::function<void(HTREEITEM)> expand = [&](HTREEITEM h) {
        TVITEM tv;
        tv.mask = TVIF_PARAM | TVIF_HANDLE;
        tv.hItem = h;
        if (!SendMessage(m_tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv))) return;
        const auto* node = reinterpret_cast<const WksNode*>(tv.lParam);
        if (!node || node->kind == WksNodeKind::Placeholder) return;
        fileItem* item = node->kind == WksNodeKind::File ? node->item : nullptr;
        if (item && std::find(path.begin(), path.end(), item) != path.end()) return;
        if (!SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LPARAM>(h))) return;
        SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(h));
        if (item) path.push_back(item);
        for (HTREEITEM c =
                 static_cast<HTREEITEM>(SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LPARAM>(h)));
             c; c = static_cast<HTREEITEM>(SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LPARAM>(c))))
            expand(c);
        if (item) path.pop_back();
    };
    expand(caret);
    SendMessage(m_tree, WM_SETREDRAW, TRUE, 0);
    SendMessage(m_tree, TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(caret));
    InvalidateRect(m_tree, nullptr, TRUE);
}

// Add Object: a file chosen (from the workspace folder on) joins the workspace with the chosen
// dependencies, copied in from its own folder's workspace.
void CWksTreeView::addObject() {
    auto* doc = dynamic_cast<CWksTreeDoc*>(document());
    if (!doc || !doc->m_workspace) return;
    CAddObjectDlg dlg(doc->path(), hwnd());
    if (dlg.DoModal() != IDOK) return;
    FileOperations ops(doc->m_workspace, operationHost());
    if (ops.addFiles(dlg.pathName() + "\n", dlg.level())) {
        refreshAfterOperation();
        promptMessages(ops.lastOutcome().errors, ops.lastOutcome().warnings);
    }
}

void CWksTreeView::setSelected(HTREEITEM item, bool on) {
    TVITEM tv;
    tv.mask = TVIF_STATE | TVIF_HANDLE;
    tv.hItem = item;
    tv.stateMask = TVIS_SELECTED;
    tv.state = on ? TVIS_SELECTED : 0;
    SendMessage(m_tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&tv));
}

namespace {

HTREEITEM treeNext(HWND tree, UINT how, HTREEITEM from) {
    return static_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, how, static_cast<LPARAM>(from)));
}

// The items in tree order; only the children of expanded items when `expandedOnly`.
void collectItems(HWND tree, HTREEITEM first, bool expandedOnly, std::vector<HTREEITEM>& out) {
    for (HTREEITEM h = first; h; h = treeNext(tree, TVGN_NEXT, h)) {
        out.push_back(h);
        const UINT state =
            static_cast<UINT>(SendMessage(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(h), TVIS_EXPANDED));
        if (!expandedOnly || (state & TVIS_EXPANDED))
            collectItems(tree, treeNext(tree, TVGN_CHILD, h), expandedOnly, out);
    }
}

bool isSelectedItem(HWND tree, HTREEITEM h) {
    return (SendMessage(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(h), TVIS_SELECTED) & TVIS_SELECTED) != 0;
}

}  // namespace

void CWksTreeView::deselectAll() {
    std::vector<HTREEITEM> all;
    collectItems(m_tree, treeNext(m_tree, TVGN_ROOT, 0), false, all);
    for (HTREEITEM h : all) setSelected(h, false);
}

// Selects every expanded-tree item between the first two selected ones.
void CWksTreeView::selectRange() {
    std::vector<HTREEITEM> shown;
    collectItems(m_tree, treeNext(m_tree, TVGN_ROOT, 0), true, shown);
    bool open = false;
    for (HTREEITEM h : shown) {
        if (isSelectedItem(m_tree, h)) {
            if (open) return;
            open = true;
        } else if (open) {
            setSelected(h, true);
        }
    }
}

// The caret moved (arrow keys, clicks): the selection follows it; with Shift it spans from the
// focus item.
void CWksTreeView::onSelectionChanged(HTREEITEM item) {
    const bool shift = m_focusItem && item != m_focusItem && (GetKeyState(VK_SHIFT) & 0x8000);
    deselectAll();
    if (item) setSelected(item, true);
    if (shift) {
        setSelected(m_focusItem, true);
        selectRange();
    } else {
        m_focusItem = item;
    }
    recount();
}

WksNode* CWksTreeView::focusNode() const {
    if (!m_focusItem || !m_model) return nullptr;
    TVITEM tv;
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = m_focusItem;
    if (!SendMessage(m_tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv))) return nullptr;
    return reinterpret_cast<WksNode*>(tv.lParam);
}

// One top-level file or checkpoint is selected and its type opens: a user file, an archive, a
// checkpoint, or a type with a tool in the settings file.
bool CWksTreeView::openTest() const {
    if (!openCountsAllow(m_counts)) return false;
    const WksNode* n = focusNode();
    if (!n || n->kind != WksNodeKind::File || !n->item) return false;
    const DME_fileTypeEnum& type = n->item->getFileType();
    const std::string name = type.getFileString();
    return name == "USER" || name == "MA" || name == "CHKPT" || type.getIniFileCommandString() != nullptr;
}

void CWksTreeView::openFocusItem() {
    WksNode* n = focusNode();
    if (n && (isTopLevelFile(*n) || isCheckpointNode(*n)))
        openItem(dynamic_cast<CWksTreeDoc*>(document()), n->item, hwnd());
}

// A double click on a node's icon, label or state icon opens a top-level file or a checkpoint
// instead of expanding it; elsewhere, or on another node, the control does what it does.
bool CWksTreeView::openNodeAtCursor() {
    TVHITTESTINFO hit;
    GetCursorPos(&hit.pt);
    ScreenToClient(m_tree, &hit.pt);
    SendMessage(m_tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (!hit.hItem || !(hit.flags & TVHT_ONITEM)) return false;
    TVITEM tv;
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = hit.hItem;
    if (!SendMessage(m_tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv))) return false;
    auto* node = reinterpret_cast<WksNode*>(tv.lParam);
    if (!node || !(isTopLevelFile(*node) || isCheckpointNode(*node))) return false;
    openItem(dynamic_cast<CWksTreeDoc*>(document()), node->item, hwnd());
    return true;
}

void CWksTreeView::setViewMode(int mode) {
    if (m_viewMode == mode) return;
    m_viewMode = mode;
    rebuildTree();
}

void CWksTreeView::recount() {
    std::vector<TreeNodeFacts> facts;
    std::map<const WksNode*, int> parentIds;
    std::vector<HTREEITEM> stack;
    if (HTREEITEM root = static_cast<HTREEITEM>(SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)))
        stack.push_back(root);
    while (!stack.empty()) {
        HTREEITEM h = stack.back();
        stack.pop_back();
        TVITEM tv;
        tv.mask = TVIF_STATE | TVIF_PARAM | TVIF_HANDLE;
        tv.hItem = h;
        tv.stateMask = TVIS_SELECTED;
        SendMessage(m_tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
        const auto* node = reinterpret_cast<const WksNode*>(tv.lParam);
        TreeNodeFacts f;
        f.selected = (tv.state & TVIS_SELECTED) != 0;
        if (node && node->kind == WksNodeKind::File && node->item) {
            fileItem* item = node->item;
            f.fileNode = true;
            f.present = item->isPresent();
            f.subcategory = item->isSubcategory();
            f.topLevel = isTopLevelFile(*node);
            f.checkpoint = isCheckpointNode(*node);
            f.isDependency = node->isDependency;
            f.inWorkspace = item->isInWorkspace();
            f.systemLocality = item->getLocality().value() == DME_Locality::System;
            if (const WksNode* p = node->parent) {
                f.parent = parentIds.emplace(p, static_cast<int>(parentIds.size())).first->second;
                f.parentPresentInWorkspace =
                    p->kind == WksNodeKind::File && p->item && p->item->isPresent() && p->item->isInWorkspace();
            }
        }
        facts.push_back(f);
        // Siblings after children, so the walk keeps the tree's order.
        if (HTREEITEM next =
                static_cast<HTREEITEM>(SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LPARAM>(h))))
            stack.push_back(next);
        if (HTREEITEM child =
                static_cast<HTREEITEM>(SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LPARAM>(h))))
            stack.push_back(child);
    }
    m_counts = countSelection(facts);
}

CWksTreeView::~CWksTreeView() {
    auto& views = openTreeViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

// The tree control paints itself; the view never shows through.
void CWksTreeView::onDraw(HDC) {}

// Document changes reach the tree through rebuildTree only.
void CWksTreeView::onUpdate(View*, LPARAM) {}

void CWksTreeView::onInitialUpdate() {
    if (!m_tree) {
        RECT r{};
        GetClientRect(hwnd(), &r);
        m_tree = CreateWindowEx(
            0, WC_TREEVIEW, "",
            WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0,
            0, r.right - r.left, r.bottom - r.top, hwnd(), static_cast<HMENU>(kTreeControlId), 0, nullptr);
    }
    if (HIMAGELIST images = sharedImageList()) {
        SendMessage(m_tree, TVM_SETIMAGELIST, TVSIL_NORMAL, static_cast<LPARAM>(images));
    }
    m_viewMode = settings().initialView;
    if (document()) m_systemLibraryWorkspace = isSystemLibraryFolder(document()->path()) ? 1 : 0;
}

// Coming to the front, the tree shows the folder as it is now: files added, changed or removed
// by other programs meanwhile. Not while a dialog of the program is up or an operation runs: they
// hold the workspace's items and the tree's selection.
void CWksTreeView::onActivateView(bool active) {
    if (!active || !m_tree) return;
    if (!SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)) {
        rebuildTree();
        return;
    }
    const CDesignMgrApp* app = CDesignMgrApp::get();
    const CMainFrame* main = app ? app->frame() : nullptr;
    if (FileOperations::running() || (main && !IsWindowEnabled(main->hwnd()))) return;
    auto* doc = dynamic_cast<CWksTreeDoc*>(document());
    if (!doc || !doc->m_workspace) return;
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    doc->rescanWorkspace();
    refreshFromRoot();
    SetCursor(old);
}

namespace {

// The texts of the nodes from the root down to `item`: a node's place that outlives the tree's
// items.
std::vector<std::string> nodeTextPath(HWND tree, HTREEITEM item) {
    std::vector<std::string> texts;
    for (HTREEITEM h = item; h;
         h = static_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_PARENT, static_cast<LPARAM>(h)))) {
        char buffer[1024] = {};
        TVITEM tv;
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = h;
        tv.pszText = buffer;
        tv.cchTextMax = sizeof buffer;
        SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
        texts.insert(texts.begin(), buffer);
    }
    return texts;
}

// The item at a text path, expanding the nodes on the way when `expand`; null when a text is
// no longer there.
HTREEITEM itemAtTextPath(HWND tree, const std::vector<std::string>& texts, bool expand) {
    HTREEITEM h = static_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    for (std::size_t depth = 0; h && depth < texts.size(); ++depth) {
        while (h && nodeTextPath(tree, h).back() != texts[depth])
            h = static_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LPARAM>(h)));
        if (!h || depth + 1 == texts.size()) break;
        if (expand) SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(h));
        h = static_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LPARAM>(h)));
    }
    return h;
}

}  // namespace

// The tree built again from the rescanned workspace, with the nodes that were open opened again
// and the caret where it was, as far as those nodes are still there.
void CWksTreeView::refreshFromRoot() {
    std::vector<std::vector<std::string>> open;
    std::vector<HTREEITEM> all;
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM h) {
        for (; h; h = static_cast<HTREEITEM>(SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LPARAM>(h)))) {
            if (!(SendMessage(m_tree, TVM_GETITEMSTATE, static_cast<WPARAM>(h), TVIS_EXPANDED) & TVIS_EXPANDED))
                continue;
            open.push_back(nodeTextPath(m_tree, h));
            walk(static_cast<HTREEITEM>(SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LPARAM>(h))));
        }
    };
    walk(static_cast<HTREEITEM>(SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
    const std::vector<std::string> caret = m_focusItem ? nodeTextPath(m_tree, m_focusItem) : std::vector<std::string>();
    SendMessage(m_tree, WM_SETREDRAW, FALSE, 0);
    rebuildTree();
    for (const auto& texts : open)
        if (HTREEITEM h = itemAtTextPath(m_tree, texts, true))
            SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(h));
    if (!caret.empty())
        if (HTREEITEM h = itemAtTextPath(m_tree, caret, false))
            SendMessage(m_tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(h));
    SendMessage(m_tree, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_tree, nullptr, TRUE);
}

HTREEITEM CWksTreeView::insertNode(HTREEITEM parent, WksNode& node) {
    TVINSERTSTRUCT ins;
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
    ins.item.pszText = node.text.data();
    ins.item.iImage = ins.item.iSelectedImage = node.image;
    ins.item.lParam = reinterpret_cast<LPARAM>(&node);
    ins.item.state =
        (node.kind == WksNodeKind::Root ? TVIS_BOLD : 0) | (static_cast<UINT>(node.overlay) << kOverlayShift);
    ins.item.stateMask = TVIS_BOLD | TVIS_OVERLAYMASK;
    return static_cast<HTREEITEM>(SendMessage(m_tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
}

void CWksTreeView::insertChildren(HTREEITEM parent, WksNode& node) {
    for (auto& child : node.children) insertChildren(insertNode(parent, *child), *child);
}

void CWksTreeView::deleteChildItems(HTREEITEM item) {
    while (HTREEITEM c =
               static_cast<HTREEITEM>(SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LPARAM>(item))))
        SendMessage(m_tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(c));
}

void CWksTreeView::rebuildTree() {
    if (!m_tree) return;
    auto* doc = dynamic_cast<CWksTreeDoc*>(document());
    // The control's items point into the model: they go before the model does.
    SendMessage(m_tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(TVI_ROOT));
    m_model.reset();
    m_focusItem = 0;
    m_counts = SelectionCounts{};
    if (!doc || !doc->m_workspace) return;
    m_model = std::make_unique<WksTree>(doc->m_workspace, m_viewMode);
    HTREEITEM root = insertNode(TVI_ROOT, m_model->root());
    insertChildren(root, m_model->root());
    SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(root));
}

LRESULT CWksTreeView::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        if (m_tree) MoveWindow(m_tree, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (m_tree) SetFocus(m_tree);
        return 0;
    case WM_LBUTTONUP:
        if (m_dragging) {
            endDrag(lParam, wParam);
            return 0;
        }
        break;
    case WM_CAPTURECHANGED: m_dragging = false; break;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr && hdr->hwndFrom == m_tree && hdr->code == NM_RETURN) {
            if (!openTest()) return 0;
            openFocusItem();
            return 1;
        }
        if (hdr && hdr->hwndFrom == m_tree && hdr->code == NM_DBLCLK) return openNodeAtCursor() ? 1 : 0;
        if (hdr && hdr->hwndFrom == m_tree && hdr->code == NM_RCLICK) {
            POINT pt{};
            GetCursorPos(&pt);
            showContextMenu(pt);
            return 1;
        }
        if (hdr && hdr->hwndFrom == m_tree && hdr->code == TVN_BEGINDRAG) {
            beginDrag(reinterpret_cast<NMTREEVIEW*>(lParam)->itemNew.hItem);
            return 0;
        }
        if (hdr && hdr->hwndFrom == m_tree && hdr->code == TVN_SELCHANGED) {
            onSelectionChanged(reinterpret_cast<NMTREEVIEW*>(lParam)->itemNew.hItem);
            return 0;
        }
        if (!hdr || hdr->hwndFrom != m_tree || hdr->code != TVN_ITEMEXPANDING || !m_model) break;
        auto* nm = reinterpret_cast<NMTREEVIEW*>(lParam);
        auto* node = reinterpret_cast<WksNode*>(nm->itemNew.lParam);
        if (!node) return 0;
        // Every expansion asks the engine again; a collapse throws the children away.
        deleteChildItems(nm->itemNew.hItem);
        if (nm->action & TVE_EXPAND) {
            m_model->fillNode(*node);
        } else {
            m_model->collapseNode(*node);
        }
        insertChildren(nm->itemNew.hItem, *node);
        if (!(nm->action & TVE_EXPAND)) {
            // So that the next expansion, whoever asks for it, is told again.
            TVITEM tv;
            tv.mask = TVIF_STATE | TVIF_HANDLE;
            tv.hItem = nm->itemNew.hItem;
            tv.stateMask = TVIS_EXPANDEDONCE;
            SendMessage(m_tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&tv));
        }
        return 0;  // expansion is always allowed
    }
    default: break;
    }
    return View::windowProc(msg, wParam, lParam);
}

}  // namespace mgr
