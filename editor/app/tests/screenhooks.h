// The on-screen tests' hooks, built into the program's test build only (draftwell_screentest, the
// program in the build's tests/draftwell/): with DRAFTWELL_TEST_DIR set, a log of what the editor
// shows ("<dir>/log.txt": the page drawn, the menus' states, the windows' titles, the page's pins
// and wires, the netlist of a design, the symbol window's pins) and, on the tests' requests
// ("<dir>/<name>.request", looked for every 200 ms), a screenshot, commands run, a save, an undo,
// a part placed, the file choosers held past their dialogs.
#pragma once

// Reads DRAFTWELL_TEST_DIR: true when the hooks are on (a page drawn is then logged).
bool screenHooksInstall();
// After the start-up: the requests are looked for and "started" is logged.
void screenHooksStart();
