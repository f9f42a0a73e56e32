// In-place text entry of text boxes: a multi-line edit control laid over the box in the current
// editing window, in the box's font, taking what the user types until the entry is committed
// (a click outside, or Esc, which the control hands to its editing window). The text is the
// suite's Windows-1252: on the screen a character outside it is refused where it is typed.
#pragma once

#include "platform/base/window.h"

// Installs the window layer's editor as the text boxes' in-place editor (once is enough).
void installTextEntryEditor();
// The edit control of the entry under way; 0 when none is open.
HWND textEntryControl();
