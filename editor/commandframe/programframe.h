// What the program's windows ask of the main frame they are shown in: whether a bar is shown, the
// repeat command's text on the status line, and a view's activation (the frame shows the bars of
// the window's kind). The program's main frame answers and installs itself while it exists.
#pragma once

#include "platform/base/types.h"

namespace ui {
class View;
}  // namespace ui

class programFrame {
public:
    virtual ~programFrame() = default;
    // 1 when the bar of that index is shown.
    virtual int isBarVisible(int index) const = 0;
    // The command a repeat would run, named on the status line (0: none, the line names nothing).
    virtual void showRepeatCommand(UINT id) = 0;
    // A view of the frame was activated or deactivated.
    virtual void viewActivated(ui::View* view, bool active) = 0;
};

// The main frame of the view's window as the program's; null without one.
programFrame* programFrameOf(const ui::View* view);
// The program's main frame (null before it is made and after it goes).
programFrame* theProgramFrame();
void setProgramFrame(programFrame* frame);
// Tells the program's main frame that a view was activated or deactivated (views call it).
void draftwellViewActivated(ui::View* view, bool active);
