#include "editor/model/pageview.h"

namespace {
bool hasSize(const viewState& v) { return v.viewWidth > 0 && v.viewHeight > 0; }

// What the window shows of the page, as its device maps it. The view's extent is only what the
// zoom was asked to take in: the device keeps the zoom the same across and down, so a window of
// another shape than a fitted area shows more of the page on one side, and edits there are seen.
box shownArea(drawenv* device) {
    point origin, size;
    device->getView(&origin, &size, 0);
    return box{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
}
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
        page_->drawArea(device_, mode, shownArea(device_));
    } else {
        page_->draw(device_, mode);
    }
}

void pageView::pageChanged(page& pg, const pageChange& change) {
    if (&pg != page_) return;
    if (change.kind == pageChangeKind::closing) {
        page_ = nullptr;
        return;
    }
    if (!device_) return;
    const viewState& v = device_->view();
    if (change.wholePage) {
        box all = shownArea(device_);
        device_->invalidate(hasSize(v) ? &all : nullptr, 1);
        return;
    }
    const box visible = hasSize(v) ? shownArea(device_) : box{};
    for (box b : change.boxes) {
        if (hasSize(v) && !b.intersect(visible)) continue;
        device_->invalidate(&b, 1);
    }
}
