// What a window shows of a page: the page, and the device the window draws on with its view
// (zoom, scroll, visible area). A view subscribes to the page's change notice when it is made and
// leaves when it goes; it invalidates its device over each changed box that meets its visible
// area (all of it for a page-wide change), and the window repaints those areas with `paint`.
// Two windows on one page are two views: an edit through one is seen by both. Selection is not
// the view's: it stays in the items' highlight flags, which every view of the page shows alike.
#pragma once

#include "editor/model/page.h"

class pageView : public pageObserver {
public:
    pageView(page* pg, drawenv* device);
    ~pageView() override;
    pageView(const pageView&) = delete;
    pageView& operator=(const pageView&) = delete;

    page* shown() const { return page_; }
    drawenv* device() const { return device_; }
    // Draws what meets the area (null: the visible area, or the whole page when the view has no
    // size yet) on the view's device, through the page's spatial index.
    void paint(const box* area = nullptr, int mode = 0);
    void pageChanged(page& pg, const pageChange& change) override;

private:
    page* page_;
    drawenv* device_;
};
