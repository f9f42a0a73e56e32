// What the options bodies of the program's windows (the design window's and the symbol window's)
// need of the program: the option dialogs, every view repainted, the status bar's cursor pane, the
// edge-scroll controller. `optionsHost` runs the real dialogs and does nothing else; `inProgram<Host>`
// gives a host the running program's answers. `optcmd::storeChanged` is the rule both windows store
// a setting by.
#pragma once

#include <cstdint>

#include "editor/dialogs/optiondlg.h"

class optionsHost {
public:
    virtual ~optionsHost() = default;
    // The dialogs: true for OK with the record as the user left it.
    virtual bool runDisplayOptions(schematicDisplayRecord& record, char unit);
    virtual bool runPanZoom(panZoomRecord& record);
    virtual bool runRestrictedOperations(restrictedOpsRecord& record);
    // Every view of every document is repainted.
    virtual void repaintAllViews() {}
    // The current window's status bar shows or hides its cursor-position pane.
    virtual void showCursorPane(bool /*on*/) {}
    // The edge-scroll controller's step (per cent of the window) and delay (milliseconds).
    virtual void setAutoPanStep(int /*percent*/) {}
    virtual void setAutoPanDelay(int /*milliseconds*/) {}
};

// What the running program does for an option host (the design window's and the symbol window's
// alike): every view of every document repainted, the current window's cursor pane, the edge
// scroller's step and delay. `inProgram<Host>` gives a host these.
void repaintProgramViews();
void showProgramCursorPane(bool on);
void setProgramAutoPanStep(int percent);
void setProgramAutoPanDelay(int milliseconds);

template <class Host>
class inProgram : public Host {
public:
    using Host::Host;
    void repaintAllViews() override { repaintProgramViews(); }
    void showCursorPane(bool on) override { showProgramCursorPane(on); }
    void setAutoPanStep(int percent) override { setProgramAutoPanStep(percent); }
    void setAutoPanDelay(int milliseconds) override { setProgramAutoPanDelay(milliseconds); }
};

namespace optcmd {
// Stores a value the user changed (it differs from what the dialog was given) when it differs from
// the item: the item's own rule keeps it unwritten when it comes back to the value loaded. True
// when stored.
template <class Item>
bool storeChanged(Item& item, std::int64_t given, std::int64_t chosen) {
    if (chosen == given || chosen == item.value) return false;
    item.setValue(static_cast<int>(chosen));
    return true;
}
}  // namespace optcmd
