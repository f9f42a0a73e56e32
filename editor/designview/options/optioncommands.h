// The Options menu's bodies for display and grid, pan and zoom and the design's restricted
// operations. Each runs its dialog on a record filled from the settings items (and the design), and
// on OK stores what the user changed; Cancel changes nothing. What they need of the program (the
// dialogs, repainting, the status bar's cursor pane, the edge-scroll controller) comes through
// `optionsHost` (editor/commandframe/optionshost.h), so that the tests give the dialogs' results
// directly.
#pragma once

#include "editor/commandframe/optionshost.h"

class schematic;

namespace optcmd {
// Display Options on the page's units ('i' without a page).
void displayOptions(optionsHost& host, char unit = 'i');
void panZoom(optionsHost& host);
// `shown` holds the two netlisting switches, its root the other three; nothing without a root.
void restrictedOperations(optionsHost& host, schematic* shown);
}  // namespace optcmd
