// A read-only view of one page of a design: the page drawn through the window device, fitted to
// what the page shows (the whole sheet when it shows nothing). It stands in the design's windows
// until the editing window takes its place; it edits nothing and keeps no state but the page
// number.
#pragma once

#include "platform/ui/frame.h"

class schematic;

// The document of a design's windows: the design it shows (one reference held by the document;
// null until bound). The program's document derives from it.
class designDocument : public ui::Document {
public:
    schematic* design = nullptr;
};

class readOnlyPageView : public ui::View {
public:
    explicit readOnlyPageView(int pageNumber = 1) : page_(pageNumber) {}
    // The design of the view's document (null without one).
    schematic* design() const;
    int pageNumber() const { return page_; }
    void setPageNumber(int n);
    void onDraw(HDC hdc) override;
    // The main frame shows the design bars while a design's window is active.
    void onActivateView(bool active) override;
    // Draws page `n` of `design` into a device context of `width` x `height` pixels, fitted;
    // 0, or the page's load result.
    static int drawPage(schematic& design, int n, HDC hdc, int width, int height);

    // Called after each complete drawing of a page (the start-up measurement and the on-screen
    // tests watch it); null by default.
    static void (*pageDrawn)(readOnlyPageView* view);

private:
    int page_;
};
