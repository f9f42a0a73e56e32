// A design's window in the program with its commands: the page view of designpageview.h, and the
// design window's command table (viewcommands.h) installed as its handlers. Every command of the
// window's menu, bar or keys runs in the command scope (the operation under way cancelled first,
// unless the command acts on it); the update rules answer for the commands of the design's menu.
#pragma once

#include "editor/designview/designpageview.h"
#include "editor/designview/viewcommands.h"

class editDesignView : public designPageView {
public:
    explicit editDesignView(int pageNumber = 1);
    // Called after each complete drawing of a page (the start-up measurement and the on-screen
    // tests watch it); null by default.
    static void (*pageDrawn)(editDesignView* view);
    // The close box closes the window's level of the design (closelevel.h).
    bool onCloseWindow() override;
    bool runCommand(UINT id) override;
    bool updateCommand(ui::CommandState& state) override;
    // What the update rules read, from this view's window, its frame and the configuration; worked
    // out once for a pass of the frame's questions (a selection of a whole page is walked once, not
    // once for each button of the bars).
    viewFacts facts() const;

protected:
    void pageWasDrawn() override;

private:
    // Runs a command by the view's handlers and then the frame layer's other targets.
    bool dispatch(UINT id);
    mutable viewFacts passFacts_;
    mutable unsigned factsPass_ = 0;  // the pass `passFacts_` was worked out in
};
