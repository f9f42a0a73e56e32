// The periodic autosave of the open designs: the main window's timer calls autosaveTimer::tick;
// when the configured minutes ("AUTOSAVE", 0 off) have passed since the last pass, the first view
// of every open design writes its safety copy (".scv" and ".xrv" beside the design), and the
// symbol editor its library's.
#pragma once

#include <cstdint>

#include "editor/document/opendesigns.h"

constexpr int msgAutosaving = 29088;        // "Autosaving..."
constexpr int msgAutosaveComplete = 29089;  // "Autosaving complete."
constexpr int msgAutosaveErrors = 29090;    // "Errors occured during autosaving."

// A schematic window's autosave: only when the design changed since its last autosave, with the
// window's status bar and wait cursor; a failure is reported. 0 or the autosave's error.
int autosaveDesignWindow(schematic& design, designView& view);
// One pass over the open designs (the first view of each, so a design shown twice is written
// once), then the symbol editor.
void autosaveAll(openDesigns& shell);
// 1 while a pass runs (a message box shown during it lets timer ticks through).
int autosaveRunning();

class autosaveTimer {
public:
    autosaveTimer();  // the period starts now
    // One timer tick: 1 when a pass ran. Ticks during a pass are ignored.
    int tick(openDesigns& shell);

private:
    std::uint64_t lastPassMs_;
};
