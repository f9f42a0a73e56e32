// A design's window in the program: the view of one page of the design's document, hosting an
// editing window (`schWnd` with the schematic action manager). The editing window takes the view's
// mouse, key, scroll and paint messages; it is bound to the document's design and the view's page,
// and bound again when the document's design changes. Until it is bound (or without a page), the
// view draws the page itself, fitted to what the page shows (the whole sheet when it shows
// nothing). The command bodies work on this view; the design window's command table and its
// routing are added on top of it by `editDesignView` (editdesignview.h).
#pragma once

#include <memory>

#include "editor/commandframe/commandrow.h"
#include "platform/ui/frame.h"

class schematic;
class schState;
class schWnd;

// The document of a design's windows: the design it shows (one reference held by the document;
// null until bound). The program's document derives from it.
class designDocument : public ui::Document {
public:
    schematic* design = nullptr;
    // The design's folder, else the last folder used, else home: never the working folder.
    std::string saveAsFolder() const override;
};

class designPageView : public ui::View {
public:
    explicit designPageView(int pageNumber = 1);
    ~designPageView() override;
    // The design of the view's document (null without one).
    schematic* design() const;
    int pageNumber() const { return page_; }
    void setPageNumber(int n);
    void onDraw(HDC hdc) override;
    // Draws page `n` of `design` into a device context of `width` x `height` pixels, fitted;
    // 0, or the page's load result.
    static int drawPage(schematic& design, int n, HDC hdc, int width, int height);
    void onInitialUpdate() override;
    void onUpdate(ui::View* sender, LPARAM hint) override;
    void onActivateView(bool active) override;
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    schWnd* editing() const { return editing_.get(); }

    // The schematic editing state of the window (null without one).
    schState* editState() const;
    // Remembers the command Repeat runs and shows it on the status line.
    void setRepeatCommand(int id);
    int isInstanceEditing() const;
    // Draw > Repeat and a right double click: the remembered command posted to the main window,
    // run once more with the repeat flag set.
    bool repeatLast();
    int repeatFlag() const { return router_.repeatFlag(); }
    std::shared_ptr<bool> alive() const { return alive_; }
    // Shows page n of the document's design in this window.
    void showPage(int n);
    // The body of Draw > Repeat: repeatLast.
    static void repeatLastBody(ui::View& view, UINT id, int repeat);
    // The body of Draw > Wire, Bus and Rewire: the drawing mode, with its cross cursor.
    static void drawWithCursor(ui::View& view, UINT id, int repeat);

protected:
    void windowGone() override;
    // Called after each complete drawing of the page.
    virtual void pageWasDrawn() {}
    // The routing state of the window's commands (the table's window sets the lookup of its rows).
    commandRouter router_;

private:
    // Binds the editing window to the document's design on the view's page.
    void bindToDocument();
    int page_;
    std::unique_ptr<schWnd> editing_;
    // Set when the view was activated, cleared by the pointer moving over it: while set, the click
    // that activated the view is eaten (its press and release do not reach the editing window).
    bool activated_ = false;
    UINT eatenRelease_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The editing state of a design's window; null without one or for another kind of window.
schState* designStateOf(ui::View& view);
