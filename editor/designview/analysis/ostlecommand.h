// Analysis > Ostle Setup: the waveform viewer's setup of the design (the root design's analysis
// setup record) and the viewer's checkpoint options, edited in the three-page setup sheet. What it
// needs of the program (the sheet, the checkpoint options in the settings file) comes through
// `ostleSetupHost`, so that the tests give the sheet's answer directly.
#pragma once

#include <string>

#include "editor/dialogs/ostlesetupdlg.h"

class analysisSetupSet;
class designPageView;
namespace ui {
class View;
}
class schematic;
class schState;

class ostleSetupHost {
public:
    virtual ~ostleSetupHost() = default;
    HWND owner = 0;  // the window the sheet belongs to
    // The sheet on `values` (as the record gives them; the sheet opens its pages with `mask`): true
    // after OK with *out filled.
    virtual bool runSheet(ostleSetup::sheet& values, unsigned mask, ostleSheetResult* out);
    // The viewer's checkpoint options: auto-load and the window mode 1 to 3.
    virtual void readCheckpointOptions(int* autoLoad, int* windowMode);
    virtual void writeCheckpointOptions(int autoLoad, int windowMode);
};

namespace optcmd {
// What one run of the setup changed.
struct ostleOutcome {
    bool ok = false;             // the sheet ended with OK
    bool recordChanged = false;  // the setup record took new values
    bool resimulate = false;     // the text format or the mask changed: the design was touched
    bool checkpointWritten = false;
};
// The setup on `set` (the record of `root`); the root is touched when the text format or the
// data collection changed. An older record's collection is converted first; the converted form is
// stored only together with another change.
ostleOutcome ostleSetup(ostleSetupHost& host, analysisSetupSet& set, schematic* root);
// The body: the setups of the state's root design (its parent's when it has one); the lines and
// the design's needs-save flag change only when the record did.
int viewOstleSetup(ostleSetupHost& host, schState* st);
}  // namespace optcmd

// Analysis > Ostle Setup as the design window's table names it.
namespace optbody {
void ostleSetup(ui::View& view, UINT id, int repeat);
}  // namespace optbody
