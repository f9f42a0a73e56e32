// A design window shown anew: a new mapping (zoom, pan, the wheel, Fit), another page or design
// bound to it, the user's Redraw, display settings that change every pixel, a run's results shown.
// This is the one place that damages such a window whole; an edit's change goes out as its page's
// change notice and damages only what changed.
#pragma once

#include "platform/base/types.h"

// The whole window (a null handle: nothing) is painted again; `erase` clears the background first.
void showAnew(HWND window, bool erase = true);
