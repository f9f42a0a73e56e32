// The workspace view's file operations: what its selection hands to them, the dialogs before the
// workspace operations, the drag from one view to another, and bringing the tree up to date.
#include "platform/base/nocase.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/comctl.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgbox.h"
#include "workspace/engine/fileitem.h"
#include "workspace/engine/workspace.h"
#include "workspace/manager/app.h"
#include "workspace/manager/fileops.h"
#include "workspace/manager/mainframe.h"
#include "workspace/manager/mgrutil.h"
#include "workspace/manager/opdialogs.h"
#include "workspace/manager/treefill.h"
#include "workspace/manager/viewerlink.h"

#include <set>

namespace mgr {

// The list is built on the first call and holds plain pointers it does not own, so a view must
// leave it before it is destroyed. It is returned by reference, so callers change the one shared
// list.
std::vector<CWksTreeView*>& openTreeViews() {
    static std::vector<CWksTreeView*> views;
    return views;
}

// Built on first use and kept for the view's life. The file claims are looked up in that first
// call only, and are not set when there is no application, frame or endpoint at that moment.
CWksTreeView::OperationServices& CWksTreeView::services() {
    if (!m_services) {
        m_services = std::make_unique<OperationServices>();
        CDesignMgrApp* app = CDesignMgrApp::get();
        if (CMainFrame* frame = app ? app->frame() : nullptr)
            if (CIpcDesignMgr* ipc = frame->endpoint()) m_services->claims = bridgeFileClaims(ipc->id());
    }
    return *m_services;
}

namespace {

// Visits every item of the tree control in order.
template <class Fn>
void forEachItem(HWND tree, HTREEITEM first, const Fn& fn) {
    // Visits an item before its children, and its children before its next sibling. The sibling is
    // asked from h after fn has run, so fn must not delete the item it is given.
    for (HTREEITEM h = first; h;
         h = static_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LPARAM>(h)))) {
        fn(h);
        forEachItem(tree,
                    static_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LPARAM>(h))), fn);
    }
}

// The item's lParam carries the address of its tree node, which the control does not own. Null
// means the control did not answer, and state is then left untouched, so callers start it at 0.
WksNode* nodeOf(HWND tree, HTREEITEM h, UINT* state = nullptr) {
    TVITEM tv;
    tv.mask = TVIF_PARAM | TVIF_STATE | TVIF_HANDLE;
    tv.hItem = h;
    tv.stateMask = TVIS_SELECTED;
    if (!SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv))) return nullptr;
    if (state) *state = tv.state;
    return reinterpret_cast<WksNode*>(tv.lParam);
}

HTREEITEM rootItem(HWND tree) { return static_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); }

}  // namespace

// One item can stand under several nodes, for instance as a dependency of two designs. The set
// keeps its first appearance only, so the result has no duplicates and stays in tree order.
std::vector<fileItem*> CWksTreeView::selectedFiles() const {
    std::vector<fileItem*> files;
    std::set<fileItem*> seen;
    forEachItem(m_tree, rootItem(m_tree), [&](HTREEITEM h) {
        UINT state = 0;
        const WksNode* n = nodeOf(m_tree, h, &state);
        if (!(state & TVIS_SELECTED) || !n || n->kind != WksNodeKind::File || !n->item) return;
        // The same exclusion as in countSelection, so groups and absent items are never handed to
        // an operation.
        if (n->item->isSubcategory() || !n->item->isPresent()) return;
        if (seen.insert(n->item).second) files.push_back(n->item);
    });
    return files;
}

bool CWksTreeView::selectPath(const std::string& path) {
    HTREEITEM found = 0;
    forEachItem(m_tree, rootItem(m_tree), [&](HTREEITEM h) {
        const WksNode* n = nodeOf(m_tree, h);
        // The walk cannot be stopped early, so the test on found keeps the first match. Only items
        // already in the control can be found; a branch still holding its placeholder is not
        // filled for the search.
        if (!found && n && n->kind == WksNodeKind::File && n->item && plat::equalNoCase(n->item->getPath(), path))
            found = h;
    });
    if (found) SendMessage(m_tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(found));
    return found != 0;
}

void CWksTreeView::promptMessages(bool errors, bool warnings) {
    // When both are set, the error text is used. The viewer comes forward only after the box is
    // closed.
    if (!errors && !warnings) return;
    // Captioned with the program's title (without one the box would read "Error", also for warnings).
    MessageBox(hwnd(), mgrText(errors ? 232 : 233).c_str(), mgrText(IDS_APP_TITLE).c_str(), MB_OK | MB_ICONINFORMATION);
    viewMessages();
}

// The link is opened once and reused by later calls. The returned pointer belongs to the view and
// is valid until a call with open false drops the link; null means there is no viewer, which
// callers must expect.
ViewerSink* CWksTreeView::messageViewerLink(bool open, bool clear) {
    if (!open) {
        m_viewerLink.reset();
        return nullptr;
    }
    // Only with the program joined to the bridge and a viewer registered there (open checks).
    CDesignMgrApp* app = CDesignMgrApp::get();
    auto* doc = dynamic_cast<CWksTreeDoc*>(document());
    if (!m_viewerLink && app && doc) m_viewerLink = WorkspaceViewerLink::open(app->m_settingsFile, doc->path());
    if (m_viewerLink && clear) m_viewerLink->clear();
    return m_viewerLink.get();
}

void CWksTreeView::viewMessages() {
    // Asks without clearing, so the messages of the last operation are still there to read.
    if (ViewerSink* link = messageViewerLink(true)) link->toFront();
}

void closeViewerLinks() {
    for (CWksTreeView* view : openTreeViews()) view->messageViewerLink(false);
}

workspace* CWksTreeView::operationWorkspace() const {
    auto* doc = dynamic_cast<CWksTreeDoc*>(document());
    return doc ? doc->m_workspace : nullptr;
}

// Building a host also clears the viewer's messages, so it is made once for each operation and
// before any of its messages are sent. The claims and viewer pointers are borrowed from this view.
OperationHost CWksTreeView::operationHost() {
    OperationHost host;
    host.owner = hwnd();
    host.claims = services().claims.get();
    host.viewer = messageViewerLink(true, true);
    return host;
}

void CWksTreeView::applyAfterDelete(AfterDelete after) {
    if (after == AfterDelete::CloseWindow) {
        // Posted rather than sent, so the running command returns before the window and this view
        // go away.
        if (frame()) PostMessage(frame()->hwnd(), WM_CLOSE, 0, 0);
    } else if (after != AfterDelete::Nothing) {
        refreshAfterOperation();
    }
}

void CWksTreeView::refreshAfterOperation() {
    // The rescan comes first because the nodes are filled from the engine's items; the other order
    // would show the state from before the operation. Node pointers taken earlier must not be used
    // after this call.
    if (auto* doc = dynamic_cast<CWksTreeDoc*>(document())) doc->rescanWorkspace();
    rebuildTree();
}

// Form 3 localizes, 0 copies, 1 cuts, and other values delete. The selection is read before any
// refresh, because rebuilding the tree replaces the nodes it is read from.
void CWksTreeView::editSelection(int form, bool toTrash) {
    workspace* ws = operationWorkspace();
    if (!ws) return;
    FileOperations ops(ws, operationHost());
    if (form == 3) {
        // The outside dependencies selected below one design are copied in for it.
        fileItem* design = nullptr;
        std::vector<fileItem*> outside;
        forEachItem(m_tree, rootItem(m_tree), [&](HTREEITEM h) {
            UINT state = 0;
            const WksNode* n = nodeOf(m_tree, h, &state);
            if (!(state & TVIS_SELECTED) || !n || !n->item || !n->isDependency || n->item->isInWorkspace()) return;
            const WksNode* p = n->parent;
            // A dependency may hang below a group node; stepping over it reaches the file that
            // needs the dependency.
            if (p && p->item && p->item->isSubcategory()) p = p->parent;
            if (!p || p->kind != WksNodeKind::File || !p->item) return;
            // The first design met in tree order wins, and dependencies selected below another
            // design are left out. The localize command is enabled only with a single parent, so
            // normally none are.
            if (!design) design = p->item;
            if (p->item == design) outside.push_back(n->item);
        });
        if (!design) return;
        ops.localizeSelection(design, outside);
        refreshAfterOperation();
        promptMessages(ops.lastOutcome().errors, ops.lastOutcome().warnings);
        return;
    }
    int level = 0;
    bool checkpoints = false, outputs = false;
    if (!ops.editChoices(form, level, checkpoints, outputs)) return;
    // Set before the operations below, which take no file list as an argument.
    ops.m_collectedItems = selectedFiles();
    if (form == 0 || form == 1) {
        ops.copyToClipboard(level, checkpoints, outputs, form == 1);
        // A cut shows its files faded until they are pasted (the tree is rebuilt then) or a copy
        // replaces the cut.
        forEachItem(m_tree, rootItem(m_tree), [&](HTREEITEM h) {
            UINT state = 0;
            const WksNode* n = nodeOf(m_tree, h, &state);
            if (!n || n->kind != WksNodeKind::File) return;
            TVITEM tv;
            tv.mask = TVIF_STATE | TVIF_HANDLE;
            tv.hItem = h;
            // Limits the change to the cut bit, so the selection survives. Files outside the cut
            // get the bit cleared, which also removes the fading of an earlier cut.
            tv.stateMask = TVIS_CUT;
            tv.state = form == 1 && (state & TVIS_SELECTED) ? TVIS_CUT : 0;
            SendMessage(m_tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&tv));
        });
        return;
    }
    // The fourth argument is the one workspaceOperation takes from its dialog's scope choice; it
    // is false here because the files come from the selection.
    applyAfterDelete(ops.deleteFiles(level, checkpoints, outputs, false, toTrash));
}

void CWksTreeView::pasteFromClipboard() {
    workspace* ws = operationWorkspace();
    if (!ws) return;
    const std::string payload = clipboardPayload(hwnd());
    if (payload.empty()) return;
    FileOperations ops(ws, operationHost());
    // The first flag is the move that a drop derives from its keys. A paste passes false, and a
    // cut travels in the payload's own second line instead.
    if (ops.pasteItems(payload, false, false)) {
        refreshAfterOperation();
        promptMessages(ops.lastOutcome().errors, ops.lastOutcome().warnings);
    }
}

bool CWksTreeView::dropPayload(const std::string& payload, bool ctrl, bool shift) {
    auto* doc = dynamic_cast<CWksTreeDoc*>(document());
    ClipPayload p;
    // Parsing rejects a malformed payload and yields the source path for the tests below;
    // pasteItems still gets the raw text.
    if (!doc || !doc->m_workspace || !parseClipPayload(payload, p)) return false;
    const std::string here = withoutTrailingSeparators(doc->m_workspace->getPath());
    // A drop into the workspace it came from changes nothing.
    if (plat::equalNoCase(withoutTrailingSeparators(p.sourceWorkspace), here)) return false;
    const DropEffect effect = dropEffect(sameVolume(p.sourceWorkspace, here), ctrl, shift);
    FileOperations ops(doc->m_workspace, operationHost());
    // The move is passed apart from the payload, because beginDrag writes it as a copy before the
    // target and the keys are known.
    const bool pasted = ops.pasteItems(payload, effect == DropEffect::Move, true) != 0;
    if (pasted) {
        refreshAfterOperation();
        // The source shows what left it.
        for (CWksTreeView* v : openTreeViews()) {
            auto* other = dynamic_cast<CWksTreeDoc*>(v->document());
            if (v != this && other && other->m_workspace &&
                plat::equalNoCase(withoutTrailingSeparators(other->m_workspace->getPath()),
                                  withoutTrailingSeparators(p.sourceWorkspace)))
                v->refreshAfterOperation();
        }
        promptMessages(ops.lastOutcome().errors, ops.lastOutcome().warnings);
    }
    return pasted;
}

void CWksTreeView::showContextMenu(POINT screen) {
    TVHITTESTINFO hit;
    hit.pt = screen;
    ScreenToClient(m_tree, &hit.pt);
    const HTREEITEM item = static_cast<HTREEITEM>(SendMessage(m_tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    UINT state = 0;
    // A click on an item outside the selection makes it the selection; one on a selected item, or
    // on empty space, leaves the selection alone.
    if (item && nodeOf(m_tree, item, &state) && !(state & TVIS_SELECTED))
        SendMessage(m_tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(item));
    // The counters decide whether the menu is shown, so they must follow the selection just made.
    recount();
    const bool offered = IsClipboardFormatAvailable(workspaceClipboardFormat()) != 0;
    if (!contextMenuShown(m_counts, offered)) return;
    struct Entry {
        const char* text;
        UINT command;
    };
    static const Entry entries[] = {{"&Open", kCmdOpen},
                                    {"Cu&t", kCmdEditCut},
                                    {"&Copy", kCmdEditCopy},
                                    {"&Paste", kCmdEditPaste},
                                    {"&Delete", kCmdEditDelete},
                                    {"&Localize", kCmdLocalize},
                                    {"&Go To Definition", kCmdGoToDefinition},
                                    {"P&roperties", kCmdProperties}};
    HMENU menu = CreatePopupMenu();
    for (const Entry& e : entries) {
        ui::CommandState st;
        st.id = e.command;
        // A command that no handler answers is shown grayed, like a disabled one.
        const bool enabled = updateCommand(st) && st.enabled;
        AppendMenu(menu, MF_STRING | (enabled ? 0u : MF_GRAYED), e.command, e.text);
    }
    // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, so the
    // command runs after the menu is destroyed.
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, screen.x, screen.y, 0, hwnd(), nullptr));
    DestroyMenu(menu);
    if (chosen) runCommand(chosen);
}

void CWksTreeView::beginDrag(HTREEITEM item) {
    auto* doc = dynamic_cast<CWksTreeDoc*>(document());
    if (!doc || !doc->m_workspace) return;
    // The item under the mouse joins the selection when it was not part of it.
    UINT state = 0;
    if (nodeOf(m_tree, item, &state) && !(state & TVIS_SELECTED))
        SendMessage(m_tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(item));
    // The drag test reads the counters, so they are renewed after the selection may have changed.
    recount();
    if (!dragAllowed(m_counts)) return;
    ClipPayload p;
    p.sourceWorkspace = withoutTrailingSeparators(doc->m_workspace->getPath());
    p.level = kLevelNotChosen;
    for (fileItem* f : selectedFiles()) p.paths.push_back(f->getPath());
    if (p.paths.empty()) return;
    m_dragPayload = buildClipPayload(p);
    // The payload is on the clipboard as well, as a copy, for a paste elsewhere.
    if (OpenClipboard(hwnd())) {
        EmptyClipboard();
        // GHND fills the block with zeros, so the extra bytes end the text with a NUL. The reader
        // relies on this, as a block can be larger than was asked for.
        if (HGLOBAL block = GlobalAlloc(GHND, m_dragPayload.size() + 2)) {
            if (char* dst = static_cast<char*>(GlobalLock(block))) {
                std::copy(m_dragPayload.begin(), m_dragPayload.end(), dst);
                GlobalUnlock(block);
            }
            // Once the clipboard has accepted the block the system owns it, so it is not freed
            // here.
            SetClipboardData(workspaceClipboardFormat(), block);
        }
        CloseClipboard();
    }
    m_dragging = true;
    // With the capture, the button release reaches this view even when the mouse is over another
    // window.
    SetCapture(hwnd());
}

void CWksTreeView::endDrag(LPARAM point, WPARAM keys) {
    // Cleared before the capture is released, so code run by the loss of the capture already sees
    // the drag as over.
    m_dragging = false;
    ReleaseCapture();
    // The captured mouse can be left of or above the view, where coordinates are negative. The
    // cast to short keeps the sign: 0xFFF6 becomes -10 rather than 65526.
    POINT pt{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    ClientToScreen(hwnd(), &pt);
    auto inside = [&pt](HWND w) {
        RECT r{};
        return w && IsWindowVisible(w) && GetWindowRect(w, &r) && pt.x >= r.left && pt.x < r.right && pt.y >= r.top &&
               pt.y < r.bottom;
    };
    // A drop on the view's own tree does nothing; the windows of the frame do not overlap once
    // tiled, and a view covered by this one is never the target.
    if (!inside(m_tree)) {
        for (CWksTreeView* v : openTreeViews()) {
            if (v == this || !inside(v->m_tree)) continue;
            // dropPayload takes the payload by reference, so it is cleared only after this loop.
            v->dropPayload(m_dragPayload, (keys & MK_CONTROL) != 0, (keys & MK_SHIFT) != 0);
            break;
        }
    }
    m_dragPayload.clear();
}

// Form 0 copies the workspace, 1 moves it, 2 deletes it and 3 archives it. Cancelling either
// dialog returns before any host is built, so the viewer keeps its messages.
void CWksTreeView::workspaceOperation(int form) {
    auto* doc = dynamic_cast<CWksTreeDoc*>(document());
    if (!doc || !doc->m_workspace) return;
    ProfileSettings& s = settings();
    if (form == 1 && s.wksConfirmMove) {
        CConfirmMoveDlg confirm;
        confirm.m_caption = mgrText(190);
        confirm.m_text = mgrText(188);
        if (confirm.DoModal(hwnd()) != IDOK) return;
        // Reached only after OK, so cancelling never turns the question off.
        if (!confirm.m_showAgain) s.wksConfirmMove = 0;
    }
    const std::string path = withoutTrailingSeparators(doc->m_workspace->getPath());
    CCopyWksDlg dlg(hwnd());
    // The same condition as dragAllowed, read from the counters of the last recount.
    dlg.setHasSelection(m_counts.topFiles > 0 && m_counts.checkpoints == 0 && m_counts.wksDependencies == 0 &&
                        m_counts.outsideDependencies == 0);
    dlg.setDestination(path);
    // For a workspace at "/w/Adder" the proposed name is "Adder." followed by text 204.
    if (form == 3) dlg.setArchiveName(lastComponent(path) + "." + mgrText(204));
    dlg.setOperation(form);
    if (dlg.DoModal() != IDOK) return;
    FileOperations ops(doc->m_workspace, operationHost());
    ops.m_collectedItems = selectedFiles();
    // A delete takes its own way because it may end in closing this window, which applyAfterDelete
    // handles.
    if (form == 2) {
        applyAfterDelete(ops.deleteFiles(dlg.localizeLevel(), dlg.checkpointsChecked(), dlg.outputsChecked(),
                                         dlg.scopeChoice() == 0, true));
        return;
    }
    copyOptions options{DME_localizeEnum(dlg.localizeLevel()), dlg.checkpointsChecked(), dlg.outputsChecked()};
    const OperationOutcome outcome = ops.workspaceOperation(form, dlg.scopeChoice(), options, dlg.m_destination);
    // A copy leaves this workspace's tree as it was, so only the other forms refresh.
    if (form != 0) refreshAfterOperation();
    // Warnings do not keep the destination from being opened; errors and a cancel do.
    if ((form == 0 || form == 1) && s.openDestCopy && !outcome.cancelled && !outcome.errors) {
        if (CDesignMgrApp* app = CDesignMgrApp::get()) app->openWorkspaceFolder(dlg.m_destination, nullptr);
    }
    promptMessages(outcome.errors, outcome.warnings);
}

void CWksTreeView::restoreFromArchive(const std::string& archive) {
    workspace* ws = operationWorkspace();
    if (!ws) return;
    FileOperations ops(ws, operationHost());
    const OperationOutcome outcome = ops.restoreFromArchive(archive);
    // Done whatever the outcome, since a restore that reports errors may still have written some
    // files.
    refreshAfterOperation();
    promptMessages(outcome.errors, outcome.warnings);
}

}  // namespace mgr
