// The symbol editor's Options menu: Display Options, Auto-Repeat and Pan && Zoom. Each runs its
// dialog on a record filled from the symbol editor's settings items and, after OK, stores a value
// only when the user changed it and it differs from the item, so that an item set back to the
// value loaded is not written at exit. What they need of the program (the dialogs, repainting, the
// status bar's cursor pane, the edge-scroll controller) comes through `symOptionsHost`, so that
// the tests give the dialogs' results directly.
#pragma once

#include "editor/commandframe/optionshost.h"

class symState;

class symOptionsHost : public optionsHost {
public:
    // The dialogs: true for OK with the record as the user left it.
    virtual bool runSymbolDisplay(symbolDisplayRecord& record, char unit);
    virtual bool runAutoRepeat(autoRepeatRecord& record, char unit);
};

namespace symoptcmd {
// The unit letter of the window's state: 'm' when it works in millimetres, else 'i'.
char unitOf(const symState* st);
// A grid change stores "GRIDSIZE" and "symgridsize" and repaints every editing window, as does
// the grid switched on or off; the cursor switch shows or hides the status bar's cursor pane.
void displayOptions(symOptionsHost& host, symState* st);
void autoRepeatOptions(symOptionsHost& host, symState* st);
// The zoom factor f is stored as "symZoomdelta" = (f - 1) x 100 rounded; a new edge-scroll step
// or delay is applied at once.
void panZoomOptions(symOptionsHost& host, symState* st);
}  // namespace symoptcmd
