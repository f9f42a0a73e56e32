#include "editor/designview/designpageview.h"

#include <algorithm>
#include <vector>

#include "editor/designview/edit/editcommands.h"
#include "editor/designview/draw/drawcommands.h"
#include "editor/commandframe/programframe.h"
#include "editor/commandframe/viewrouting.h"
#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/draw/recdev.h"
#include "editor/model/page.h"
#include "editor/window/actionmgr.h"
#include "editor/window/editview.h"
#include "editor/window/edstate.h"
#include "editor/window/schact.h"
#include "editor/window/schwnd.h"
#include "editor/window/showanew.h"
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

schematic* designPageView::design() const {
    auto* doc = dynamic_cast<designDocument*>(document());
    return doc ? doc->design : nullptr;
}

void designPageView::setPageNumber(int n) {
    page_ = n;
    showAnew(hwnd());
}

int designPageView::drawPage(schematic& design, int n, HDC hdc, int width, int height) {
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

void designPageView::onDraw(HDC hdc) {
    RECT r{};
    GetClientRect(hwnd(), &r);
    schematic* d = design();
    if (!d || drawPage(*d, page_, hdc, r.right - r.left, r.bottom - r.top) != 0) {
        FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return;
    }
    pageWasDrawn();
}

void designPageView::repeatLastBody(ui::View& view, UINT, int) {
    if (auto* v = dynamic_cast<designPageView*>(&view)) v->repeatLast();
}

void designPageView::drawWithCursor(ui::View& view, UINT id, int repeat) {
    auto* v = dynamic_cast<designPageView*>(&view);
    schState* st = v ? v->editState() : nullptr;
    if (!st) return;
    drawMode(st, id, repeat);
    // Draw > Wire, Bus and Rewire also show their drawing mode's cross cursor.
    auto* actions = v->editing_ ? dynamic_cast<schAct*>(v->editing_->actions()) : nullptr;
    if (!actions) return;
    if (st->actionState == 2 || st->actionState == 6) actions->setCursor(4);
    if (st->actionState == 4) actions->setCursor(3);
}

designPageView::designPageView(int pageNumber) : page_(pageNumber) {}

designPageView::~designPageView() { *alive_ = false; }

schState* designPageView::editState() const {
    return editing_ && editing_->kind == 0 && editing_->actions() ? editing_->schematicEditState() : nullptr;
}

void designPageView::setRepeatCommand(int id) {
    schState* st = editState();
    if (!st) return;
    st->toolCommand = id;
    if (programFrame* main = programFrameOf(this)) main->showRepeatCommand(static_cast<UINT>(id));
}

int designPageView::isInstanceEditing() const {
    schState* st = editState();
    return st && st->design && st->design->instanceEdit ? 1 : 0;
}

bool designPageView::repeatLast() {
    schState* st = editState();
    ui::MainFrame* main = frame() ? frame()->mainFrame() : nullptr;
    if (!st || !main) return false;
    return router_.repeat(st->toolCommand, [main](UINT id) { PostMessage(main->hwnd(), WM_COMMAND, id, 0); });
}

void designPageView::bindToDocument() {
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

void designPageView::showPage(int n) {
    setPageNumber(n);
    bindToDocument();
}

void designPageView::onInitialUpdate() {
    bindToDocument();
    postTitleRefresh(document(), nullptr);
}

void designPageView::onUpdate(ui::View* sender, LPARAM hint) {
    schState* st = editing_ ? editing_->schematicEditState() : nullptr;
    // A document that took another design (the untitled design of the start replaced) is shown
    // anew; otherwise the page is drawn again.
    if (!st || st->design != design()) {
        bindToDocument();
        return;
    }
    ui::View::onUpdate(sender, hint);
}

LRESULT designPageView::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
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
    // What the input starts (a double click's dialog) keeps the window until it returns.
    const int forwarded = editing_ ? forwardWhileBusy(*this, editing_.get(), msg, wParam, lParam, &result) : 0;
    if (forwarded < 0) return result;  // the window is gone
    if (forwarded) {
        // A right double click runs the remembered command again, after the window's own handling.
        if (msg == WM_RBUTTONDBLCLK) repeatLast();
        schState* st = editing_->schematicEditState();
        if (msg == WM_PAINT && st && st->pg) pageWasDrawn();
        return result;
    }
    return ui::View::windowProc(msg, wParam, lParam);
}

void designPageView::onActivateView(bool active) {
    activated_ = active;
    // The status line names what Repeat would run in this window (nothing when it has no such
    // command), not what another window ran last.
    if (active)
        if (programFrame* main = programFrameOf(this))
            main->showRepeatCommand(static_cast<UINT>(editState() ? editState()->toolCommand : 0));
    draftwellViewActivated(this, active);
}

void designPageView::windowGone() {
    postTitleRefresh(document(), this);
    if (editing_) {
        forgetCommandMemory(editState());
        attachEditWindow(hwnd(), nullptr);
        editing_.reset();
    }
    ui::View::windowGone();
}

schState* designStateOf(ui::View& view) {
    auto* v = dynamic_cast<designPageView*>(&view);
    return v ? v->editState() : nullptr;
}
