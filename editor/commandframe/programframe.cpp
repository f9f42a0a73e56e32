/*
 * Holds a pointer to the program's main frame, without owning it, and passes view activations on
 * to it.
 */
#include "editor/commandframe/programframe.h"

#include "platform/ui/frame.h"

namespace {
programFrame* g_programFrame = nullptr;
}  // namespace

programFrame* programFrameOf(const ui::View* view) {
    // A main frame that is no programFrame also gives null.
    return view && view->frame() ? dynamic_cast<programFrame*>(view->frame()->mainFrame()) : nullptr;
}

programFrame* theProgramFrame() { return g_programFrame; }

void setProgramFrame(programFrame* frame) { g_programFrame = frame; }

void draftwellViewActivated(ui::View* view, bool active) {
    if (g_programFrame) g_programFrame->viewActivated(view, active);
}
