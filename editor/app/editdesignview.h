// A design's window in the program: the page view of the design's document hosting an editing
// window (`schWnd` with the schematic action manager). The editing window takes the view's mouse,
// key, scroll and paint messages; it is bound to the document's design and the view's page, and
// bound again when the document's design changes.
#pragma once

#include <memory>

#include "editor/app/readonlyview.h"

class schWnd;

class editDesignView : public readOnlyPageView {
public:
    editDesignView();
    ~editDesignView() override;
    void onInitialUpdate() override;
    void onUpdate(ui::View* sender, LPARAM hint) override;
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    schWnd* editing() const { return editing_.get(); }

protected:
    void windowGone() override;

private:
    // Binds the editing window to the document's design on the view's page.
    void bindToDocument();
    std::unique_ptr<schWnd> editing_;
};
