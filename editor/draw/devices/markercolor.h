// The Marker Color dialog: a drop-down of the marker (waveform) colours in place of the template's
// placeholder combo; OK keeps the chosen item's index for the caller.
#pragma once

#include "editor/draw/devices/combos.h"
#include "editor/foundation/gui/dlgmgr.h"

constexpr int idMarkerColourCombo = 1068;

class mgrMarkerColor : public dlgMgr {
public:
    explicit mgrMarkerColor(const cfgStore* store = nullptr);
    int initDialog() override;
    int apply(int id) override;
    int onDrawItem(int id, DRAWITEMSTRUCT* item) override;
    int onMeasureItem(int id, MEASUREITEMSTRUCT* item) override;

    int selected = -1;  // the chosen item; -1 until set
    COstleColorCombo combo;
};
