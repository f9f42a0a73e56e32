/*
 * Turns settings into dialog records and the edited records back into settings. The three
 * functions share one shape: fill a record, keep a copy of it, let the host run the dialog on the
 * record, then compare the two field by field after OK. Display and pan settings live only in the
 * configuration items, while the restricted operations are bits in the design's own flags and are
 * copied to the configuration afterwards.
 */
#include "editor/designview/options/optioncommands.h"

#include "editor/document/schematic.h"
#include "editor/document/setupflags.h"
#include "editor/foundation/cfgcatalogue.h"

namespace optcmd {

void displayOptions(optionsHost& host, char unit) {
    schematicDisplayRecord r;
    r.gridOn = cfg_GRIDON.value;
    r.spare = 0;
    r.orthogonal = cfg_orthogonal.value;
    r.stayOnGrid = cfg_stayOnGrid.value;
    r.rubberband = cfg_rubberband.value;
    r.cursorXY = cfg_cursorxyOn.value;
    r.textStayOnGrid = cfg_textStayOnGrid.value;
    r.gridSize = static_cast<std::uint32_t>(cfg_GRIDSIZE.value);
    r.textGridSize = static_cast<std::uint32_t>(cfg_TEXTGRIDSIZE.value);
    r.snapToPin = cfg_SnapToPin.value;
    r.gravity = static_cast<std::uint32_t>(cfg_SnapToPinGravity.value);
    r.unit = static_cast<std::uint32_t>(unit ? unit : 'i');
    // The copy must be taken before the dialog edits r, because it is the only record of what the
    // user was shown. Without it an untouched field could not be told from an edited one.
    const schematicDisplayRecord given = r;
    if (!host.runDisplayOptions(r, unit ? unit : 'i')) return;

    storeChanged(cfg_orthogonal, given.orthogonal, r.orthogonal);
    storeChanged(cfg_stayOnGrid, given.stayOnGrid, r.stayOnGrid);
    storeChanged(cfg_rubberband, given.rubberband, r.rubberband);
    storeChanged(cfg_textStayOnGrid, given.textStayOnGrid, r.textStayOnGrid);
    storeChanged(cfg_SnapToPin, given.snapToPin, r.snapToPin);
    storeChanged(cfg_SnapToPinGravity, given.gravity, r.gravity);
    // The text grid only places texts: nothing shown changes with it.
    storeChanged(cfg_TEXTGRIDSIZE, given.textGridSize, r.textGridSize);
    if (storeChanged(cfg_cursorxyOn, given.cursorXY, r.cursorXY)) host.showCursorPane(r.cursorXY != 0);
    bool repaint = storeChanged(cfg_GRIDON, given.gridOn, r.gridOn);
    // The size must differ both from what was shown and from the setting as it stands now. Shown
    // 10 and entered 20 stores 20 in both keys and repaints, but if the setting already became 20
    // meanwhile, nothing is written.
    if (r.gridSize != given.gridSize && static_cast<int>(r.gridSize) != cfg_GRIDSIZE.value) {
        // The two keys name one grid: the schematic editor's and the one new windows start with.
        cfg_GRIDSIZE.setValue(static_cast<int>(r.gridSize));
        cfg_schgridsize.setValue(static_cast<int>(r.gridSize));
        repaint = true;
    }
    if (repaint) host.repaintAllViews();
}

void panZoom(optionsHost& host) {
    panZoomRecord r;
    r.autoPan = cfg_autoPan.value;
    r.hotZone = cfg_AutoPanSize.value;
    r.sensitivity = cfg_AutoPanSensitivity.value;
    // The setting holds a delta and the dialog edits a factor, so the value is converted here and
    // converted back when stored.
    r.zoomFactor = zoomFactorOf(cfg_zoomdelta.value);
    r.zoomFit = cfg_viewfitpercent.value;
    r.coarseDelta = cfg_CoarsePanDelta.value;
    r.fineDelta = cfg_FinePanDelta.value;
    const panZoomRecord given = r;
    if (!host.runPanZoom(r)) return;
    storeChanged(cfg_autoPan, given.autoPan, r.autoPan);
    // The running edge scroll is told of a new value at once, and only when the user changed it;
    // storing the setting alone does not call it.
    if (r.hotZone != given.hotZone) {
        storeChanged(cfg_AutoPanSize, given.hotZone, r.hotZone);
        host.setAutoPanStep(r.hotZone);
    }
    if (r.sensitivity != given.sensitivity) {
        storeChanged(cfg_AutoPanSensitivity, given.sensitivity, r.sensitivity);
        host.setAutoPanDelay(r.sensitivity);
    }
    // The comparison is made on factors, so an untouched factor never sends the stored delta
    // through both conversions. The change is already decided here, so -1 takes the place of the
    // shown delta, which the record does not hold.
    if (r.zoomFactor != given.zoomFactor) storeChanged(cfg_zoomdelta, -1, zoomDeltaOf(r.zoomFactor));
    storeChanged(cfg_viewfitpercent, given.zoomFit, r.zoomFit);
    storeChanged(cfg_CoarsePanDelta, given.coarseDelta, r.coarseDelta);
    storeChanged(cfg_FinePanDelta, given.fineDelta, r.fineDelta);
}

void restrictedOperations(optionsHost& host, schematic* shown) {
    if (!shown) return;
    schematic* root = shown->root();
    if (!root) return;
    auto on = [](const schematic* d, unsigned bit) { return (d->setupFlags & bit) ? 1u : 0u; };
    restrictedOpsRecord r;
    r.wireLabelConnectivity = on(shown, setupConnectViaLabel);
    r.appendPageNumber = on(shown, setupConnectViaLocalLabels);
    r.unconnectedPinWarnings = on(root, setupUnconnectedPins);
    r.autoStimulus = on(root, setupAutoGenStim);
    r.noStimulusWarnings = on(root, setupNoStimWarnings);
    const restrictedOpsRecord given = r;
    if (!host.runRestrictedOperations(r)) return;
    // Only the one bit changes: flags 0101 with bit 0100 and value 0 become 0001. This lets both
    // groups of switches share one flags word when the shown schematic is itself the root.
    auto put = [](schematic* d, unsigned bit, std::uint32_t value) {
        d->setupFlags = value ? (d->setupFlags | bit) : (d->setupFlags & ~bit);
    };
    put(shown, setupConnectViaLabel, r.wireLabelConnectivity);
    put(shown, setupConnectViaLocalLabels, r.appendPageNumber);
    put(root, setupUnconnectedPins, r.unconnectedPinWarnings);
    put(root, setupAutoGenStim, r.autoStimulus);
    put(root, setupNoStimWarnings, r.noStimulusWarnings);
    // Only a changed switch makes the design differ from its file: an OK that changed nothing
    // leaves it as it was, so closing does not ask to save an unchanged design.
    const bool changed = r.wireLabelConnectivity != given.wireLabelConnectivity ||
                         r.appendPageNumber != given.appendPageNumber ||
                         r.unconnectedPinWarnings != given.unconnectedPinWarnings ||
                         r.autoStimulus != given.autoStimulus || r.noStimulusWarnings != given.noStimulusWarnings;
    // The root is touched even when only a switch of the shown schematic changed, since the change
    // state is kept in the root of the hierarchy.
    if (changed) root->touch();
    // The next new design starts with the last choice.
    cfg_ConnectLabels.setValue(static_cast<int>(r.wireLabelConnectivity));
    cfg_Locallabels.setValue(static_cast<int>(r.appendPageNumber));
    cfg_UnconnectedPinWarnings.setValue(static_cast<int>(r.unconnectedPinWarnings));
    cfg_AutoGenStim4ExtIFPorts.setValue(static_cast<int>(r.autoStimulus));
    cfg_NoStim4ExtIFPortsWarnings.setValue(static_cast<int>(r.noStimulusWarnings));
}

}  // namespace optcmd
