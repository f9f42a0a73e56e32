/*
 * Runs the option dialogs, handing a record back only on OK, and passes repaint, cursor-pane and
 * edge-scroll requests to the program's objects where they exist.
 */
#include "editor/commandframe/optionshost.h"

#include <vector>

#include "editor/commandframe/commandcontext.h"
#include "editor/window/autopan.h"
#include "editor/window/showanew.h"
#include "platform/ui/frame.h"

bool optionsHost::runDisplayOptions(schematicDisplayRecord& record, char unit) {
    mgrDsply d(record, unit);
    // Any result but 1 returns before the record is assigned.
    if (d.runModalHwnd(0) != 1) return false;
    record = d.record();
    return true;
}

bool optionsHost::runPanZoom(panZoomRecord& record) {
    mgrPanZoom d(record);
    if (d.runModalHwnd(0) != 1) return false;
    record = d.record();
    return true;
}

bool optionsHost::runRestrictedOperations(restrictedOpsRecord& record) {
    mgrRestrictedOps d(record);
    if (d.runModalHwnd(0) != 1) return false;
    record = d.record();
    return true;
}

void repaintProgramViews() {
    commandContext* program = programContext();
    // Without a program context the loop runs over an empty list; a window without a view is
    // skipped.
    for (ui::ChildFrame* c : program ? program->windows() : std::vector<ui::ChildFrame*>{})
        if (c->view()) showAnew(c->view()->hwnd());
}

void showProgramCursorPane(bool on) {
    if (commandContext* program = programContext()) program->showCursorPosition(on);
}

void setProgramAutoPanStep(int percent) {
    // Without an edge scroller the step is dropped here, not kept for later.
    if (autoPan* a = edgeScroller()) a->setStep(percent);
}

void setProgramAutoPanDelay(int milliseconds) {
    if (autoPan* a = edgeScroller()) a->setDelay(milliseconds);
}
