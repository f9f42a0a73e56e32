#include "editor/app/editdesignview.h"

#include <vector>

#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/window/editview.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/base/window.h"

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

editDesignView::editDesignView() = default;

editDesignView::~editDesignView() = default;

void editDesignView::bindToDocument() {
    if (!hwnd()) return;
    if (!editing_) {
        editing_ = std::make_unique<schWnd>(0, hwnd(), hwnd(), nullptr, 0);
        attachEditWindow(hwnd(), editing_.get());
    }
    schState source(nullptr);
    source.design = design();
    source.pageNumber = pageNumber();
    editing_->bindDesign(nullptr, &source);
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
    readOnlyPageView::onUpdate(sender, hint);
}

LRESULT editDesignView::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (msg == kRefreshTitle) {
        if (editing_) editing_->refreshTitle();
        return 0;
    }
    // A click activates the view's frame and takes the focus first, as in any view.
    if (msg == WM_MOUSEACTIVATE) return readOnlyPageView::windowProc(msg, wParam, lParam);
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) readOnlyPageView::windowProc(msg, wParam, lParam);
    if (editing_ && forwardToEditWindow(editing_.get(), hwnd(), msg, wParam, lParam, &result)) {
        schState* st = editing_->schematicEditState();
        if (msg == WM_PAINT && pageDrawn && st && st->pg) pageDrawn(this);
        return result;
    }
    return readOnlyPageView::windowProc(msg, wParam, lParam);
}

void editDesignView::windowGone() {
    postTitleRefresh(document(), this);
    if (editing_) {
        attachEditWindow(hwnd(), nullptr);
        editing_.reset();
    }
    readOnlyPageView::windowGone();
}
