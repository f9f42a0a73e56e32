// The room a window's scroll bars take inside its rectangle, as the screen shows them.
#pragma once

#include "platform/base/types.h"

namespace plat {

// Where the presentation draws a window's scroll bars inside the window's rectangle (a toolkit's
// scrolled window), the bars take `right` pixels at its right edge and `bottom` at its bottom:
// the client area (GetClientRect, WM_SIZE) is the window less that room, so what the window draws
// ends beside its bars instead of under them. A change sends WM_SIZE with the new client size and
// repaints the window. 0, 0 (the default, and always headless): the client area is the window.
void setScrollBarRoom(HWND hwnd, int right, int bottom);

}  // namespace plat
