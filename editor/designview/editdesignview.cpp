#include "editor/designview/editdesignview.h"
#include "editor/designview/closelevel.h"
#include "editor/commandframe/viewrouting.h"

#include <algorithm>
#include <vector>

#include "editor/designview/filecommands.h"
#include "editor/designview/itemcommands.h"
#include "editor/designview/designcommands.h"
#include "editor/designview/editcommands.h"
#include "editor/designview/drawcommands.h"
#include "editor/commandframe/programframe.h"
#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/draw/recdev.h"
#include "editor/model/page.h"
#include "editor/window/actionmgr.h"
#include "editor/window/editview.h"
#include "editor/window/edstate.h"
#include "editor/window/schact.h"
#include "editor/window/schwnd.h"
#include "platform/base/window.h"
#include "platform/ui/paint.h"

namespace {

// Posted to a design's windows when the document's windows change: the frame layer has then
// numbered the frames ("name:n"), and each window's own title (with its view number) is put back.
constexpr UINT kRefreshTitle = WM_APP + 75;

void postTitleRefresh(ui::Document* doc, ui::View* except) {
    for (ui::View* v : doc ? doc->views() : std::vector<ui::View*>{}) {
        if (v != except && v->hwnd()) PostMessage(v->hwnd(), kRefreshTitle, 0, 0);
    }
}

}  // namespace

// The scope of one command: the window made current and, when asked, the operation under way
// cancelled (the cancel event); afterwards a repeatable command that ran is remembered.
class designCommandScope : public commandScopeHooks {
public:
    explicit designCommandScope(editDesignView& view) : view_(view), alive_(view.alive()) {}
    void before(bool cancel) override {
        schWnd* w = view_.editing();
        if (!w) return;
        w->makeCurrent();
        // The status line said what the last command or operation came to: a command that takes
        // over from it starts with an empty line (what it says itself then replaces it).
        if (cancel) w->clearStatus();
        if (cancel && w->actions() && view_.editState() && view_.editState()->actionState != 1)
            w->actions()->event(2, nullptr);
        // Idle, a text typed in place is committed first (Esc, which the key table makes this
        // cancel, ends the entry; a command such as Save takes the text with it).
        else if (cancel && w->actions()) w->actions()->refresh();
    }
    void after(bool bodyRan, UINT id) override {
        if (!*alive_) return;  // the command closed the window
        if (bodyRan) view_.setRepeatCommand(static_cast<int>(id));
        // The change mark follows what the command did to the design or page.
        if (schWnd* w = view_.editing()) w->refreshTitle();
    }

private:
    editDesignView& view_;
    std::shared_ptr<bool> alive_;
};

void (*editDesignView::pageDrawn)(editDesignView* view) = nullptr;

schematic* editDesignView::design() const {
    auto* doc = dynamic_cast<designDocument*>(document());
    return doc ? doc->design : nullptr;
}

void editDesignView::setPageNumber(int n) {
    page_ = n;
    if (hwnd()) InvalidateRect(hwnd(), nullptr, TRUE);
}

int editDesignView::drawPage(schematic& design, int n, HDC hdc, int width, int height) {
    page* pg = nullptr;
    if (int rc = design.loadPage(n, &pg)) return rc;
    if (!pg || width <= 0 || height <= 0) return 1;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (pg->extents(&left, &top, &right, &bottom)) {
        pg->getSheetSize(&right, &bottom, nullptr, nullptr);
        left = top = 0;
    }
    // A margin of a twentieth of the drawing on every side, never less than one grid step.
    const int margin = std::max(10, std::max(right - left, bottom - top) / 20);
    grODWin dev(0);
    dev.attachDC(hdc);
    dev.beginDraw(1, nullptr, nullptr);
    dev.viewOrigin = point{left - margin, top - margin};
    dev.pageWidth = dev.viewWidth = std::max(1, right - left + 2 * margin);
    dev.pageHeight = dev.viewHeight = std::max(1, bottom - top + 2 * margin);
    dev.viewportWidth = width;
    dev.viewportHeight = height;
    dev.applyMapping();
    {
        currentDeviceScope scope(&dev);
        dev.eraseBackground(nullptr);
        pg->draw(&dev, 0);
    }
    dev.endDraw(0, nullptr);
    return 0;
}

void editDesignView::onDraw(HDC hdc) {
    RECT r{};
    GetClientRect(hwnd(), &r);
    schematic* d = design();
    if (!d || drawPage(*d, page_, hdc, r.right - r.left, r.bottom - r.top) != 0) {
        FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return;
    }
    if (pageDrawn) pageDrawn(this);
}

editDesignView::editDesignView(int pageNumber) : page_(pageNumber) {
    // The file commands' texts.
    registerFileCommandStrings();
    // The editing window's mouse actions.
    schAct::installActions();
    // Esc only cancels the operation under way (through the scope).
    onCommand(kCancelCommand, [] {});
    // The item and part commands' dialog templates and strings.
    registerItemCommandResources();
    // The bodies the table's rows name.
    int count = 0;
    const viewCommand* rows = viewCommandTable(&count);
    for (int i = 0; i < count; ++i) {
        if (!rows[i].body) continue;
        const UINT id = rows[i].id;
        const commandBody body = rows[i].body;
        onCommand(id, [this, id, body] { body(*this, id, repeatFlag()); });
    }
}

void editDesignView::repeatLastBody(ui::View& view, UINT, int) {
    if (auto* v = dynamic_cast<editDesignView*>(&view)) v->repeatLast();
}

void editDesignView::drawWithCursor(ui::View& view, UINT id, int repeat) {
    auto* v = dynamic_cast<editDesignView*>(&view);
    schState* st = v ? v->editState() : nullptr;
    if (!st) return;
    drawMode(st, id, repeat);
    // Draw > Wire, Bus and Rewire also show their drawing mode's cross cursor.
    auto* actions = v->editing_ ? dynamic_cast<schAct*>(v->editing_->actions()) : nullptr;
    if (!actions) return;
    if (st->actionState == 2 || st->actionState == 6) actions->setCursor(4);
    if (st->actionState == 4) actions->setCursor(3);
}

editDesignView::~editDesignView() { *alive_ = false; }

schState* editDesignView::editState() const {
    return editing_ && editing_->kind == 0 && editing_->actions() ? editing_->schematicEditState() : nullptr;
}

viewFacts editDesignView::facts() const {
    viewFacts f = factsOfView(editing_.get());
    programFrame* main = programFrameOf(this);
    f.partBarVisible = main && main->isBarVisible(1);
    return f;
}

void editDesignView::setRepeatCommand(int id) {
    schState* st = editState();
    if (!st) return;
    st->toolCommand = id;
    if (programFrame* main = programFrameOf(this)) main->showRepeatCommand(static_cast<UINT>(id));
}

int editDesignView::isInstanceEditing() const {
    schState* st = editState();
    return st && st->design && st->design->instanceEdit ? 1 : 0;
}

bool editDesignView::repeatLast() {
    schState* st = editState();
    ui::MainFrame* main = frame() ? frame()->mainFrame() : nullptr;
    if (!st || !main) return false;
    return router_.repeat(st->toolCommand, [main](UINT id) { PostMessage(main->hwnd(), WM_COMMAND, id, 0); });
}

bool editDesignView::dispatch(UINT id) { return routeFromView(*this, id); }

bool editDesignView::runCommand(UINT id) {
    const viewCommand* c = findViewCommand(id);
    // Commands outside the design's menu, and those that run without a scope (Pop, Top, Close,
    // New Window), take the frame layer's routing alone.
    if (!c || (c->flags & cmdNoScope)) {
        if (id != kCancelCommand) return ui::View::runCommand(id);
    }
    schState* st = editState();
    designCommandScope scope(*this);
    const std::shared_ptr<bool> alive = alive_;
    return router_.route(id, st ? st->actionState : 0, scope, [this, alive](UINT i) {
        const bool handled = dispatch(i);
        if (handled && *alive) router_.bodyDone(i);
        return handled;
    });
}

bool editDesignView::updateCommand(ui::CommandState& state) {
    const viewCommand* c = findViewCommand(state.id);
    // A command of the table without a body is greyed whatever its rule says.
    if (c && (c->noBody || !routeHasBody(*this, state.id))) {
        state.enable(false);
        return true;
    }
    if (!c || c->rule == 0) return ui::View::updateCommand(state);
    const viewFacts f = facts();
    const commandLook l = applyUpdateRule(c->rule, f);
    state.enable(l.enabled);
    if (l.check >= 0) state.setCheck(l.check);
    if (!l.text.empty()) state.setText(l.text);
    // Undo and Redo name the step they take back or bring back.
    if (state.id == cmd::editUndo) state.setText(undoRedoText(true, l.enabled ? f.undoName : ""));
    if (state.id == cmd::editRedo) state.setText(undoRedoText(false, l.enabled ? f.redoName : ""));
    return true;
}

void editDesignView::bindToDocument() {
    if (!hwnd()) return;
    if (!editing_) {
        editing_ = std::make_unique<schWnd>(0, hwnd(), hwnd(), nullptr, 0);
        attachEditWindow(hwnd(), editing_.get());
        measureTextsWith(editing_.get());
    }
    // The commands' memory of the state that goes is forgotten with it.
    forgetCommandMemory(editState());
    schState source(nullptr);
    source.design = design();
    source.pageNumber = pageNumber();
    editing_->bindDesign(nullptr, &source);
}

void editDesignView::showPage(int n) {
    setPageNumber(n);
    bindToDocument();
}

void editDesignView::onInitialUpdate() {
    bindToDocument();
    postTitleRefresh(document(), nullptr);
}

void editDesignView::onUpdate(ui::View* sender, LPARAM hint) {
    schState* st = editing_ ? editing_->schematicEditState() : nullptr;
    // A document that took another design (the untitled design of the start replaced) is shown
    // anew; otherwise the page is drawn again.
    if (!st || st->design != design()) {
        bindToDocument();
        return;
    }
    ui::View::onUpdate(sender, hint);
}

LRESULT editDesignView::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (msg == kRefreshTitle) {
        if (editing_) editing_->refreshTitle();
        return 0;
    }
    // A click activates the view's frame and takes the focus first, as in any view; the click that
    // only activated an inactive view goes no further.
    if (msg == WM_MOUSEACTIVATE) {
        const LRESULT answer = ui::View::windowProc(msg, wParam, lParam);
        if (answer != MA_ACTIVATE || !activated_) return answer;
        activated_ = false;
        return MA_ACTIVATEANDEAT;
    }
    if (msg == WM_MOUSEMOVE || (msg == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT)) activated_ = false;
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) {
        const bool eat = SendMessage(hwnd(), WM_MOUSEACTIVATE, static_cast<WPARAM>(GetParent(hwnd())),
                                     MAKELPARAM(HTCLIENT, msg)) == MA_ACTIVATEANDEAT;
        ui::View::windowProc(msg, wParam, lParam);
        eatenRelease_ = !eat ? 0 : msg == WM_LBUTTONDOWN ? WM_LBUTTONUP : WM_RBUTTONUP;
        if (eat) return 0;
    }
    if (msg != 0 && msg == eatenRelease_) {
        eatenRelease_ = 0;
        return 0;
    }
    if (editing_ && forwardToEditWindow(editing_.get(), hwnd(), msg, wParam, lParam, &result)) {
        // A right double click runs the remembered command again, after the window's own handling.
        if (msg == WM_RBUTTONDBLCLK) repeatLast();
        schState* st = editing_->schematicEditState();
        if (msg == WM_PAINT && pageDrawn && st && st->pg) pageDrawn(this);
        return result;
    }
    return ui::View::windowProc(msg, wParam, lParam);
}

void editDesignView::onActivateView(bool active) {
    activated_ = active;
    // The status line names what Repeat would run in this window (nothing when it has no such
    // command), not what another window ran last.
    if (active)
        if (programFrame* main = programFrameOf(this))
            main->showRepeatCommand(static_cast<UINT>(editState() ? editState()->toolCommand : 0));
    draftwellViewActivated(this, active);
}

bool editDesignView::onCloseWindow() { return closeWindowLevel(*this); }

void editDesignView::windowGone() {
    postTitleRefresh(document(), this);
    if (editing_) {
        forgetCommandMemory(editState());
        attachEditWindow(hwnd(), nullptr);
        editing_.reset();
    }
    ui::View::windowGone();
}
