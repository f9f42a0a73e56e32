/*
 * Runs the symbol editor's option dialogs and writes their results back to the settings items.
 * Each command fills a record from the items, keeps a copy, lets the host run the dialog on the
 * record, and after OK compares the two field by field. The host also carries out the side
 * effects, such as repainting, so the commands touch no window themselves.
 */
#include "editor/symbols/window/symoptions.h"

#include <cstdio>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/symbols/symstate.h"
#include "editor/window/schwnd.h"

// The dialog works on its own record, so on any result but 1 the caller's record stays as it was.
bool symOptionsHost::runSymbolDisplay(symbolDisplayRecord& record, char unit) {
    mgrDisp d(record, unit);
    if (d.runModalHwnd(0) != 1) return false;
    record = d.record();
    return true;
}

bool symOptionsHost::runAutoRepeat(autoRepeatRecord& record, char unit) {
    mgrRep d(record, unit);
    if (d.runModalHwnd(0) != 1) return false;
    record = d.record();
    return true;
}

namespace symoptcmd {

// A null state or a state without a window gives 'i', so the commands can be called with no symbol
// window.
char unitOf(const symState* st) { return st && st->window && st->window->metric ? 'm' : 'i'; }

void displayOptions(symOptionsHost& host, symState* st) {
    const char unit = unitOf(st);
    symbolDisplayRecord r;
    r.gridOn = cfg_GRIDON.value;
    // The three snap values come from the state when there is one, though OK stores them in the
    // settings items.
    r.snapToGrid = st ? st->hiddenSnapOption() : cfg_symSnapToGrid.value;
    r.gravity = static_cast<std::uint32_t>(cfg_gravity.value);
    r.stayOnGrid = st ? st->snapOption() : cfg_symStayOnGrid.value;
    r.cursorXY = cfg_symCursorXYOn.value;
    r.textStayOnGrid = st ? st->textSnapOption() : cfg_symTextStayOnGrid.value;
    r.gridSpacing = static_cast<std::uint32_t>(cfg_GRIDSIZE.value);
    r.textSpacing = static_cast<std::uint32_t>(cfg_TEXTGRIDSIZE.value);
    r.unit = static_cast<std::uint32_t>(unit);
    // Must be copied before the dialog runs, because the dialog changes r in place and the old
    // values would be lost.
    const symbolDisplayRecord given = r;
    if (!host.runSymbolDisplay(r, unit)) return;

    optcmd::storeChanged(cfg_symSnapToGrid, given.snapToGrid, r.snapToGrid);
    optcmd::storeChanged(cfg_gravity, given.gravity, r.gravity);
    optcmd::storeChanged(cfg_symStayOnGrid, given.stayOnGrid, r.stayOnGrid);
    optcmd::storeChanged(cfg_symTextStayOnGrid, given.textStayOnGrid, r.textStayOnGrid);
    optcmd::storeChanged(cfg_TEXTGRIDSIZE, given.textSpacing, r.textSpacing);
    if (optcmd::storeChanged(cfg_symCursorXYOn, given.cursorXY, r.cursorXY)) host.showCursorPane(r.cursorXY != 0);
    // Kept in a flag so that switching the grid and changing its spacing in one OK repaints once.
    bool repaint = optcmd::storeChanged(cfg_GRIDON, given.gridOn, r.gridOn);
    if (r.gridSpacing != given.gridSpacing) {
        // The window's grid and the symbol editor's own name one grid.
        optcmd::storeChanged(cfg_GRIDSIZE, given.gridSpacing, r.gridSpacing);
        // The old spacing was read from the other item, so -1, which no spacing equals, marks this
        // one as changed.
        optcmd::storeChanged(cfg_symgridsize, -1, r.gridSpacing);
        repaint = true;
    }
    if (repaint) host.repaintAllViews();
}

// The state supplies only the unit here; the values come from the settings items.
void autoRepeatOptions(symOptionsHost& host, symState* st) {
    const char unit = unitOf(st);
    autoRepeatRecord r;
    r.enabled = cfg_symAutoRpt.value;
    r.hOffset = cfg_symAutoRptX.value;
    r.vOffset = cfg_symAutoRptY.value;
    r.unit = static_cast<std::uint32_t>(unit);
    const autoRepeatRecord given = r;
    if (!host.runAutoRepeat(r, unit)) return;
    optcmd::storeChanged(cfg_symAutoRpt, given.enabled, r.enabled);
    optcmd::storeChanged(cfg_symAutoRptX, given.hOffset, r.hOffset);
    optcmd::storeChanged(cfg_symAutoRptY, given.vOffset, r.vOffset);
}

void panZoomOptions(symOptionsHost& host, symState*) {
    panZoomRecord r;
    r.autoPan = cfg_symAutoPan.value;
    r.hotZone = cfg_AutoPanSize.value;
    r.sensitivity = cfg_AutoPanSensitivity.value;
    // The item holds a percentage above 1: 50 is shown as a factor of 1.5.
    r.zoomFactor = 1.0 + cfg_symZoomdelta.value / 100.0;
    r.zoomFit = cfg_symViewfitpercent.value;
    r.coarseDelta = cfg_symCoarsePanDelta.value;
    r.fineDelta = cfg_symFinePanDelta.value;
    const panZoomRecord given = r;
    if (!host.runPanZoom(r)) return;
    optcmd::storeChanged(cfg_symAutoPan, given.autoPan, r.autoPan);
    if (optcmd::storeChanged(cfg_AutoPanSize, given.hotZone, r.hotZone)) host.setAutoPanStep(r.hotZone);
    if (optcmd::storeChanged(cfg_AutoPanSensitivity, given.sensitivity, r.sensitivity))
        host.setAutoPanDelay(r.sensitivity);
    // Factors are compared before converting back, so an untouched one never goes through the
    // rounding; 1.25 is stored as 25.
    if (r.zoomFactor != given.zoomFactor) optcmd::storeChanged(cfg_symZoomdelta, -1, zoomDeltaOf(r.zoomFactor));
    optcmd::storeChanged(cfg_symViewfitpercent, given.zoomFit, r.zoomFit);
    optcmd::storeChanged(cfg_symCoarsePanDelta, given.coarseDelta, r.coarseDelta);
    optcmd::storeChanged(cfg_symFinePanDelta, given.fineDelta, r.fineDelta);
}

}  // namespace symoptcmd
