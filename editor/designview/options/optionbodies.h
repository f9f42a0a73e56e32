// The rest of the design window's Options bodies (Auto-Repeat, Auto-Naming, Netlist Setting,
// Display Preferences) and the view's own bodies of the Analysis and Draw menus (bias display on
// and off, Insert Picture's file), with what they need of the program behind `optionBodiesHost`
// so that the tests give the dialogs' results directly. The design window's table names the bodies
// (`optbody`) that run these and those of optioncommands.h on a window.
#pragma once

#include <string>

#include "editor/designview/options/optioncommands.h"
#include "editor/dialogs/blockdlg.h"

class designPageView;
namespace ui {
class View;
}
class schematic;
class schState;

// What Display Results' Display Options shows and the user leaves.
struct biasOptionsRecord {
    int digits = 4;
    int saveAsDefault = 0;
    int warnWhenUpdating = 1;
};

class optionBodiesHost : public optionsHost {
public:
    virtual bool runBiasOptions(biasOptionsRecord& record);
    // The dialogs: true for OK with the record as the user left it.
    virtual bool runAutoRepeat(autoRepeatRecord& record, char unit);
    virtual bool runAutoNaming(autoNamingRecord& record);
    virtual bool runTranslators(std::vector<translatorEntry>& list);
    // The default display properties dialog (its answer does not matter to the caller).
    virtual void runDisplayProperties();
    // The window of the current view is drawn again.
    virtual void invalidateCurrentWindow() {}
};

namespace optcmd {
// The units letter of the state's page ('i' without one).
char unitOf(const schState* st);
void autoRepeat(optionBodiesHost& host, char unit);
// The state's next-label text and its design's reference-designator counters.
void autoNaming(optionBodiesHost& host, schState* st);
// The root design's translators edited on a copy; OK takes the copy over and, when a value
// changed, marks the root changed so that the design is saved with them. Nothing without a root.
void translators(optionBodiesHost& host, schematic* shown);
// Whatever the dialog's end, the HIDDENPINS layer's switches go into the design editor's keys.
void displayPreferences(optionBodiesHost& host);
// Analysis > Display Results on Schematic > Enable: turns "BiasBackAnnotate" over; on, the
// voltages layer is shown and the root design's ".1op" file (when there is one) is shown on the
// design's loaded pages; off, both result layers are hidden and the window drawn again.
void toggleBiasDisplay(optionBodiesHost& host, schState* st);
// Enable Voltage Display and Enable Current Display: the layer (33 or 32) shown and printed, or
// neither, in the global layer settings; every view repaints.
void toggleBiasLayer(int index);
// Show/Hide Selected Voltages (layer 33) or Currents (32): the selection's values of the layer
// are shown when not all of them are, else hidden, as one step; the results stay current. The
// number of items changed.
int showHideSelectedResults(schState* st, int layer);
// Analysis > Display Results on Schematic > Display Options: the design's digits for bias values
// and the warning option. OK stores the option when it changed, makes the digits the editor's
// default when asked and they differ, and gives a changed count to the design, whose bias values
// are then read again from the root's ".1op" file when there is one.
void biasDisplayOptions(optionBodiesHost& host, schState* st);
// The design path with ".1op" in place of its extension ("" for "").
std::string biasFileOf(const std::string& designPath);
}  // namespace optcmd

// Draw > Insert Picture's file: a repeated command places the file chosen last without asking;
// otherwise the file dialog asks ("" on Cancel) and its choice is remembered for the run.
class pictureChoice {
public:
    virtual ~pictureChoice() = default;
    std::string fileFor(int repeat, HWND owner);
    const std::string& last() const { return last_; }

protected:
    virtual std::string ask(HWND owner);

private:
    std::string last_;
};

// The program's part dialogs behind the model's hooks (installed once by the program through
// `installDesignWindowHooks`): "Edit Reference Designator" when a
// packaged part's reference designator is edited, "Optimizer Parameters" when an optimizer part
// is edited; the parameters the user leaves are written into the part on OK.
void installPartEditingDialogs();

// The bodies the design window's table names: Options, Display Results on Schematic and Draw >
// Insert Picture, each run with the window's editing state (nothing without one).
namespace optbody {
void displayOptions(ui::View& view, UINT id, int repeat);
void autoRepeat(ui::View& view, UINT id, int repeat);
void autoNaming(ui::View& view, UINT id, int repeat);
void panZoom(ui::View& view, UINT id, int repeat);
void restrictedOperations(ui::View& view, UINT id, int repeat);
void translators(ui::View& view, UINT id, int repeat);
void displayPreferences(ui::View& view, UINT id, int repeat);
void netlistSetting(ui::View& view, UINT id, int repeat);
void voltageDisplay(ui::View& view, UINT id, int repeat);
void currentDisplay(ui::View& view, UINT id, int repeat);
void selectedVoltages(ui::View& view, UINT id, int repeat);
void selectedCurrents(ui::View& view, UINT id, int repeat);
void resultsOptions(ui::View& view, UINT id, int repeat);
void resultsEnable(ui::View& view, UINT id, int repeat);
void insertPicture(ui::View& view, UINT id, int repeat);
}  // namespace optbody
