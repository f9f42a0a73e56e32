/*
 * Joins one page to one drawing device: paint requests go out through the page's draw calls, and
 * the page's change notices come back as invalidated areas on the device.
 */
#include "editor/model/pageview.h"

namespace {
bool hasSize(const viewState& v) { return v.viewWidth > 0 && v.viewHeight > 0; }
}  // namespace

pageView::pageView(page* pg, drawenv* device) : page_(pg), device_(device) {
    if (page_) page_->subscribe(this);
}

pageView::~pageView() {
    if (page_) page_->unsubscribe(this);
}

void pageView::paint(const box* area, int mode) {
    if (!page_ || !device_) return;
    if (area) {
        page_->drawArea(device_, mode, *area);
    } else if (hasSize(device_->view())) {
        page_->drawArea(device_, mode, device_->shownArea());
    } else {
        page_->draw(device_, mode);
    }
}

void pageView::pageChanged(page& pg, const pageChange& change) {
    if (&pg != page_) return;
    if (change.kind == pageChangeKind::closing) {
        // Clearing the pointer keeps the destructor from unsubscribing, and paint from drawing, on
        // a page that has closed.
        page_ = nullptr;
        return;
    }
    if (!device_) return;
    const viewState& v = device_->view();
    if (change.wholePage) {
        box all = device_->shownArea();
        device_->invalidate(hasSize(v) ? &all : nullptr, 1);
        return;
    }
    // Without a view size the empty box is not consulted: the test below short-circuits and each
    // changed box is invalidated.
    const box visible = hasSize(v) ? device_->shownArea() : box{};
    for (box b : change.boxes) {
        if (hasSize(v) && !b.intersect(visible)) continue;
        device_->invalidate(&b, 1);
    }
}
